/*
 * Gives tests a folder that lives as long as its ScratchDir object, and paths into the source
 * tree. The constructor makes the folder, Write fills it and the destructor deletes it, so a path
 * returned by Write is of use only while the object lives.
 */
#include "testsupport/Folders.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace testsupport {

// mkdtemp makes a folder no one else has, under TMPDIR when it is set.
ScratchDir::ScratchDir()
{
    // mkdtemp replaces the X's in place, so the pattern must be writable and afterwards holds the
    // real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "tmxtest.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::Write(const std::string& relative, std::string_view content) const
{
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file.string();
}

std::string SourceDir() { return TMX_SOURCE_DIR; }

std::string TestData(const std::string& relative) { return std::string(TMX_SOURCE_DIR) + "/testdata/" + relative; }

} // namespace testsupport
