#pragma once
// Whole files read into memory, for the parsers that want all of a document at once.

#include <cstddef>
#include <memory>
#include <string>

namespace tiled {

struct FileText {
    std::unique_ptr<char[]> data;
    std::size_t size = 0; // the file's bytes; `spare` zero bytes follow them
};

// Reads the whole of a regular file, followed by `spare` zero bytes (a terminator, or the padding
// a parser reads past the end). FileError names the file and the reason.
FileText ReadFileText(const std::string& fileName, std::size_t spare);

} // namespace tiled
