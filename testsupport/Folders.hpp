#pragma once
// Shared helpers for the tests and fuzz targets: a scratch folder, and files written into it.

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh, empty folder of its own under the system's temporary folder (TMPDIR), removed with
// everything in it when the object dies.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Writes `content` to `relative` (folders made as needed) and returns the full path.
    std::string Write(const std::string& relative, std::string_view content) const;

private:
    std::filesystem::path path_;
};

// The project's source folder and a file in its testdata folder.
std::string SourceDir();
std::string TestData(const std::string& relative);

} // namespace testsupport
