// The layer-data decoders fed directly. The first byte picks the decoder, the rest is its input:
// the text of a `data` element for Base64 and CSV, the compressed bytes themselves for zlib and
// gzip (Base64 in front of them would only lengthen the fuzzer's way to the inflater).
#include "tiled/Decode.hpp"
#include "tiled/Errors.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum Decoder : uint8_t { Base64, ZLib, GZip, Csv, Count };

// Cells already in the list, as a layer with several `data` children has them.
const std::vector<int32_t> Earlier = {7, 8, 9};

// An appending decoder keeps what the list held, error or not.
void CheckKeptEarlier(const std::vector<int32_t>& cells)
{
    if (cells.size() < Earlier.size() || !std::equal(Earlier.begin(), Earlier.end(), cells.begin()))
        std::abort();
}

void DecodeBase64Both(std::string_view input, std::vector<int32_t>& cells)
{
    const std::string_view text = tiled::TrimControl(input);
    tiled::AppendBase64Entries(text, cells);
    CheckKeptEarlier(cells);
    // Decoding to bytes first gives the same entries.
    std::vector<int32_t> again;
    tiled::AppendByteEntries(tiled::DecodeBase64(text), again);
    if (!std::equal(again.begin(), again.end(), cells.begin() + static_cast<std::ptrdiff_t>(Earlier.size()),
                    cells.end()))
        std::abort();
}

void Inflate(std::string_view input, tiled::InflateFormat format, std::vector<int32_t>& cells)
{
    try {
        tiled::AppendInflatedEntries(input, format, cells);
    } catch (const tiled::DecompressionError&) {
        CheckKeptEarlier(cells);
        throw;
    }
    CheckKeptEarlier(cells);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto decoder = static_cast<Decoder>(data[0] % Count);
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<int32_t> cells = Earlier;
    try {
        switch (decoder) {
        case Base64:
            DecodeBase64Both(input, cells);
            break;
        case ZLib:
            Inflate(input, tiled::InflateFormat::ZLib, cells);
            break;
        case GZip:
            Inflate(input, tiled::InflateFormat::GZip, cells);
            break;
        case Csv:
            tiled::ReadCsvEntries(tiled::TrimControl(input), cells); // replaces the list
            break;
        case Count:
            break;
        }
    } catch (const tiled::Error&) {
        // Corrupt data and bad numbers fail with a message.
    }
    return 0;
}
