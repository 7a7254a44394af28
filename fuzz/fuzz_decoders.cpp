// The layer-data decoders fed directly. The first byte picks the decoder (its low three bits),
// whether the input is one element's text or several chunks split at '|' (bit 3) and how many
// cells the element's size would say (the high four bits, times 16). The rest is the input: the
// text of a `data` element for Base64 and CSV, the compressed bytes themselves for zlib, gzip and
// zstd (Base64 in front of them would only lengthen the fuzzer's way to the decompressor), and
// Base64 text of zlib bytes once, for the way a map takes. Two more take a whole document, a JSON
// map or a TMX file, and read it with its cell text taken out before the parser sees it and with
// all of it in place: the two readings must be the same, errors included.
#include "testsupport/CellTextReadings.hpp"
#include "tiled/Decode.hpp"
#include "tiled/Errors.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using tiled::TCompressionType;
using tiled::TEncodingType;

enum Decoder : uint8_t { Base64, Base64ZLib, ZLib, GZip, Zstd, Csv, JsonCells, XmlCells, Count };

// Cells already in the list, as a layer with several `data` children has them.
const std::vector<int32_t> Earlier = {7, 8, 9};

tiled::TDataDecoder MakeDecoder(Decoder decoder)
{
    switch (decoder) {
    case Base64:
        return {TEncodingType::etBase64, TCompressionType::ctNone, Earlier.size()};
    case Base64ZLib:
    case ZLib:
        return {TEncodingType::etBase64, TCompressionType::ctZLib, Earlier.size()};
    case GZip:
        return {TEncodingType::etBase64, TCompressionType::ctGZip, Earlier.size()};
    case Zstd:
        return {TEncodingType::etBase64, TCompressionType::ctZstd, Earlier.size()};
    case Csv:
    case JsonCells:
    case XmlCells:
    case Count:
        break;
    }
    return {TEncodingType::etCSV, TCompressionType::ctNone, Earlier.size()};
}

void Decode(Decoder decoder, tiled::TDataDecoder& dataDecoder, std::string_view input, std::size_t expectedCells,
            std::vector<int32_t>& cells)
{
    if (decoder == ZLib || decoder == GZip || decoder == Zstd)
        dataDecoder.DecodeCompressed(input, expectedCells, cells);
    else
        dataDecoder.DecodeText(tiled::TrimControl(input), expectedCells, cells);
}

// An appending decoder keeps what the list held, error or not.
void CheckKeptEarlier(Decoder decoder, const std::vector<int32_t>& cells)
{
    if (decoder == Csv)
        return; // CSV replaces the list
    if (cells.size() < Earlier.size() || !std::equal(Earlier.begin(), Earlier.end(), cells.begin()))
        std::abort();
}

// The cells the element made, its chunks' included: those that the decoder counted on top of the
// earlier ones, and within the limit.
void CheckCounted(Decoder decoder, const tiled::TDataDecoder& dataDecoder, const std::vector<std::vector<int32_t>>& lists)
{
    std::size_t made = 0;
    for (const auto& list : lists)
        made += list.size();
    // The earlier cells are still in the first list, unless one CSV text replaced them.
    if (lists.size() > 1 || decoder != Csv)
        made -= Earlier.size();
    if (Earlier.size() + made != dataDecoder.Decoded() || dataDecoder.Decoded() > tiled::MaxDecodedCells)
        std::abort();
}

// The document after a comment that makes it as large as the files whose cell text the XML layer
// takes out.
std::string LargeXml(std::string_view document) { return "<!--" + std::string(16 * 1024, ' ') + "-->" + std::string(document); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto decoder = static_cast<Decoder>((data[0] & 7) % Count);
    const bool chunks = (data[0] & 8) != 0;
    const std::size_t expectedCells = static_cast<std::size_t>(data[0] >> 4) * 16;
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    if (decoder == JsonCells) {
        using testsupport::JsonCellReading;
        if (JsonCellReading::Of(input, tiled::JsonCellText::TakenOut) != JsonCellReading::Of(input, tiled::JsonCellText::Kept))
            std::abort();
        return 0;
    }
    if (decoder == XmlCells) {
        const std::string document = chunks ? LargeXml(input) : std::string(input);
        if (testsupport::XmlTextReading::ByReader(document) != testsupport::XmlTextReading::ByPugixml(document))
            std::abort();
        return 0;
    }

    tiled::TDataDecoder dataDecoder = MakeDecoder(decoder);
    std::vector<std::vector<int32_t>> lists{Earlier};
    try {
        if (!chunks) {
            Decode(decoder, dataDecoder, input, expectedCells, lists.front());
        } else {
            for (;;) {
                const std::size_t bar = std::min(input.find('|'), input.size());
                Decode(decoder, dataDecoder, input.substr(0, bar), expectedCells, lists.emplace_back());
                if (bar == input.size())
                    break;
                input.remove_prefix(bar + 1);
            }
        }
    } catch (const tiled::Error&) {
        // Corrupt data, bad numbers and data past the limit fail with a message.
        CheckKeptEarlier(decoder, lists.front());
        return 0;
    }
    CheckKeptEarlier(decoder, lists.front());
    CheckCounted(decoder, dataDecoder, lists);
    return 0;
}
