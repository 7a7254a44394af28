/*
 * Creates the parent folders, replaces the file with exactly the given bytes, untranslated, and
 * throws if the stream has failed after the write.
 */
#include "tools/mktestdata/Generator.hpp"

#include <fstream>
#include <stdexcept>

namespace mktestdata {

void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace mktestdata
