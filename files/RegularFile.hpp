#pragma once
// Reading a file that a map names, whatever it names: only regular files are opened, opening
// never waits for a FIFO's writer, and reading stops at the size the file had when it was
// opened, so a device such as /dev/zero or a file that keeps growing cannot make it endless.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace files {

struct TFileBytes {
    // Size bytes of the file, then the spare bytes asked for, set to 0: a terminator for parsers
    // that want one, or the padding a parser reads past the end.
    std::unique_ptr<char[]> Data;
    std::size_t Size = 0;
};

// The whole content of `fileName`. Returns nothing and puts the reason in `reason` when the file
// cannot be opened or read: the system's text, "Is a directory" for a folder, and "Not a regular
// file" for a device, FIFO or socket. A buffer that cannot be had raises std::bad_alloc.
// With a `limit`, at most that many bytes from the start: enough to tell what the file holds.
std::optional<TFileBytes> ReadRegularFile(const std::string& fileName, std::string& reason, std::size_t spare = 1,
                                          std::size_t limit = SIZE_MAX);

} // namespace files
