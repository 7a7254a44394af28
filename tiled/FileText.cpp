/*
 * Reads a whole file into memory, turning a failed read into a FileError.
 */
#include "tiled/FileText.hpp"

#include "files/RegularFile.hpp"
#include "tiled/Errors.hpp"

#include <optional>
#include <utility>

namespace tiled {

FileText ReadFileText(const std::string& fileName, std::size_t spare)
{
    std::string reason;
    std::optional<files::TFileBytes> bytes = files::ReadRegularFile(fileName, reason, spare);
    if (!bytes)
        throw FileError("Cannot open file \"" + fileName + "\". " + reason);
    // Ownership of the buffer moves to the caller; its bytes are not copied.
    return {std::move(bytes->Data), bytes->Size};
}

} // namespace tiled
