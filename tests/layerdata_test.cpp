/*
 * Checks how tile cells are read from `data` elements and their chunks as CSV, `tile` elements, or
 * Base64 that is plain or compressed with zlib, gzip or zstd. Small helpers build map text, load
 * it through a scratch directory and compare the resulting layer, while the tests of the cell
 * limit and of byte-by-byte damage also drive TDataDecoder directly. For damaged streams the
 * expected cells come from a separate plain read with zlib or zstd, so the reader has to agree
 * with the library on what fails and what is kept. The table of cell forms is shared between tests
 * by index, and the huge streams past the limit are built once and reused.
 */
#include "tests/ReaderFixtures.hpp"
#include "tiled/Decode.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <optional>
#include <set>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

namespace tiled {
namespace {

using testsupport::Base64;
using testsupport::CellBytes;
using testsupport::Compress;
using testsupport::ExpectError;
using testsupport::ScratchDir;
using testsupport::Wrapper;
using testsupport::ZstdCompress;

// Takes unsigned values so that cells with high flag bits can be written in hex; the cast keeps
// the 32 bits as they are. 0x80000003u, for example, becomes -2147483645, which is how the model
// holds it.
std::vector<int32_t> Cells(std::initializer_list<uint32_t> values)
{
    std::vector<int32_t> cells;
    for (uint32_t v : values)
        cells.push_back(static_cast<int32_t>(v));
    return cells;
}

// Puts four bytes together with the lowest first, whatever the byte order of the machine. Going
// through unsigned char matters: a byte of 0x80 or more would otherwise be sign-extended and fill
// the higher bytes with ones. The caller must make sure that at + 4 does not pass the end.
uint32_t CellFromBytes(const std::string& bytes, std::size_t at)
{
    const auto b = [&](std::size_t i) { return uint32_t{static_cast<unsigned char>(bytes[at + i])}; };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

// Works on its own copy, so the sound stream can be damaged again at the next position. XOR with a
// mask that is not zero always changes the byte, and the default mask inverts all eight bits. `at`
// must lie inside the string.
std::string Flip(std::string s, std::size_t at, unsigned char mask = 0xFF)
{
    s[at] = static_cast<char>(s[at] ^ mask);
    return s;
}

// Loads a map holding one layer with the given inside and returns that layer.
TLayer LoadLayer(std::string_view layerXml, std::string_view mapSize = R"(width="4" height="4")")
{
    // The map text goes through the same load path as a map on disk. The default map size of 4 x 4
    // also gives the decoder a cell count to expect, so tests that care about that count pass
    // their own `mapSize`, which may be empty.
    ScratchDir dir;
    TTiledMap map;
    testsupport::LoadMapText(dir, map, "<map " + std::string(mapSize) + ">" + std::string(layerXml) + "</map>");
    // Not a fatal check, because ASSERT cannot be used in a function that returns a value. The
    // next line therefore returns an empty layer when the list is empty instead of indexing into
    // it.
    EXPECT_EQ(map.Layers().size(), 1u);
    return map.Layers().empty() ? TLayer{} : map.Layers()[0];
}

// Both strings are put into the XML unescaped, which lets a case pass CDATA, child elements or
// several attributes. A quote or an angle bracket in them becomes part of the markup.
std::string DataElement(std::string_view attributes, std::string_view inside)
{
    return "<layer><data " + std::string(attributes) + ">" + std::string(inside) + "</data></layer>";
}

TEST(LayerData, LayerAttributesAndDefaults)
{
    // With no attributes at all, the defaults show: full opacity, visible, no offset, and a data
    // list without a single cell.
    const TLayer plain = LoadLayer("<layer/>");
    EXPECT_EQ(plain.LayerType, TLayerType::ltLayer);
    EXPECT_TRUE(plain.Name.empty());
    EXPECT_EQ(plain.Opacity, 1.0f);
    EXPECT_TRUE(plain.Visible);
    EXPECT_EQ(plain.OffsetX, 0);
    EXPECT_TRUE(plain.Data.Data.empty());

    // The size of 9 x 9 differs from the map's, so a reader that took it would be noticed below.
    // The offset "$10" is a hexadecimal integer and reads as 16.
    const TLayer full = LoadLayer(R"(<layer name="Ground" width="9" height="9" opacity="0.25" visible="0"
        offsetx="-3" offsety="$10"><properties><property name="p" value="v"/></properties></layer>)");
    EXPECT_EQ(full.Name, "Ground");
    EXPECT_EQ(full.Opacity, 0.25f);
    EXPECT_FALSE(full.Visible);
    EXPECT_EQ(full.OffsetX, -3);
    EXPECT_EQ(full.OffsetY, 16);
    EXPECT_EQ(full.Width, 0) << "a layer's own width is not read";
    EXPECT_EQ(full.Height, 0);
    ASSERT_EQ(full.Properties.size(), 1u);
    EXPECT_EQ(full.Properties[0].Value, "v");

    // Values that do not parse fall back to the default instead of ending the load: "half" gives
    // opacity 1 and "1.5", not being an integer, gives offset 0. This is unlike CSV cells, where a
    // bad number raises.
    const TLayer odd = LoadLayer(R"(<layer opacity="half" visible="false" offsetx="1.5"/>)");
    EXPECT_EQ(odd.Opacity, 1.0f);
    EXPECT_TRUE(odd.Visible) << "only the text \"0\" is false";
    EXPECT_EQ(odd.OffsetX, 0);
}

// One row for each way of writing cells and for the tolerated oddities of each. The encoding and
// compression stored in the model are checked beside the cells, since they are recorded even where
// they have no effect, as with a compression named on CSV data.
TEST(LayerData, EveryEncodingDecodesToCells)
{
    // The same six values in two shapes: the cells expected in the model and the 24 bytes that the
    // Base64 rows encode. They must be changed together. Two of them carry high flag bits, so a
    // loss of sign or of the top byte shows.
    const std::vector<int32_t> cells = Cells({1, 2, 0x80000003u, 0x40000004u, 0, 7});
    const std::string bytes = CellBytes({1, 2, 0x80000003u, 0x40000004u, 0, 7});
    // In CSV, line breaks vanish even inside a number, so "1\n2," is the cell 12. Base64 skips
    // characters outside its alphabet and a "=" in the middle. Bytes that do not fill a cell are
    // dropped: 6 bytes give one cell, 11 give two. The two zstd frames are split after byte 10,
    // inside the third cell, so bytes must carry over from one frame to the next.
    const struct {
        std::string name;
        std::string attributes;
        std::string inside;
        TEncodingType encoding;
        TCompressionType compression;
        // Without an encoding only `tile` children count, and text is ignored, even when a
        // compression is named. A missing, unreadable or too large gid (4294967296) still takes up
        // a cell, as 0. Element names respect letter case: `Tile` adds nothing.
        std::vector<int32_t> expected;
    } cases[] = {
        {"csv in rows", R"(encoding="csv")", "\n  1,2,3,\n4,5,6\n  ", TEncodingType::etCSV, TCompressionType::ctNone, Cells({1, 2, 3, 4, 5, 6})},
        {"csv rows indented", R"(encoding="csv")", "\n    1,2,3,\n    4,5,6\n  ", TEncodingType::etCSV, TCompressionType::ctNone, Cells({1, 2, 3, 4, 5, 6})},
        {"csv crlf", R"(encoding="csv")", "1,2,\r\n3", TEncodingType::etCSV, TCompressionType::ctNone, Cells({1, 2, 3})},
        {"csv flags", R"(encoding="csv")", "2147483649,3221225473,4294967295,$1F", TEncodingType::etCSV, TCompressionType::ctNone, Cells({0x80000001u, 0xC0000001u, 0xFFFFFFFFu, 31})},
        {"csv line breaks inside pieces", R"(encoding="csv")", "1\n2,\r\n3\r\n,4", TEncodingType::etCSV, TCompressionType::ctNone, Cells({12, 3, 4})},
        {"csv signs and hex", R"(encoding="csv")", "-1,+2, 3,$A,0x1f,4294967295,00000000007", TEncodingType::etCSV, TCompressionType::ctNone, Cells({0xFFFFFFFFu, 2, 3, 10, 31, 0xFFFFFFFFu, 7})},
        {"csv ignores tiles", R"(encoding="csv")", R"(5<tile gid="9"/>)", TEncodingType::etCSV, TCompressionType::ctNone, Cells({5})},
        {"csv with compression", R"(encoding="csv" compression="zlib")", "1,2", TEncodingType::etCSV, TCompressionType::ctZLib, Cells({1, 2})},
        {"base64", R"(encoding="base64")", "AQAAAAIAAAA=", TEncodingType::etBase64, TCompressionType::ctNone, Cells({1, 2})},
        {"base64 over lines", R"(encoding="base64")", "\n   AQAA\n   AAIA\n   AAA=\n  ", TEncodingType::etBase64, TCompressionType::ctNone, Cells({1, 2})},
        {"base64 six bytes", R"(encoding="base64")", "AQAAAAIA", TEncodingType::etBase64, TCompressionType::ctNone, Cells({1})},
        {"base64 junk", R"(encoding="base64")", "A!Q=A\tA*AA I-AAAA.", TEncodingType::etBase64, TCompressionType::ctNone, Cells({1, 2})},
        {"base64 cdata", R"(encoding="base64")", "<![CDATA[AQAA]]>AAIAAAA=", TEncodingType::etBase64, TCompressionType::ctNone, Cells({1, 2})},
        {"base64 flags", R"(encoding="base64")", Base64(bytes), TEncodingType::etBase64, TCompressionType::ctNone, cells},
        {"zlib literal", R"(encoding="base64" compression="zlib")", "eJxjZGBgYAJiAAAYAAQ=", TEncodingType::etBase64, TCompressionType::ctZLib, Cells({1, 2})},
        {"zlib", R"(encoding="base64" compression="zlib")", "\n  " + Base64(Compress(bytes)) + "\n", TEncodingType::etBase64, TCompressionType::ctZLib, cells},
        {"gzip", R"(encoding="base64" compression="gzip")", Base64(Compress(bytes, Wrapper::GZip)), TEncodingType::etBase64, TCompressionType::ctGZip, cells},
        {"zlib odd length", R"(encoding="base64" compression="zlib")", Base64(Compress(bytes.substr(0, 11))), TEncodingType::etBase64, TCompressionType::ctZLib, Cells({1, 2})},
        {"zlib empty stream", R"(encoding="base64" compression="zlib")", Base64(Compress("")), TEncodingType::etBase64, TCompressionType::ctZLib, {}},
        {"zstd", R"(encoding="base64" compression="zstd")", "\n  " + Base64(ZstdCompress(bytes)) + "\n", TEncodingType::etBase64, TCompressionType::ctZstd, cells},
        {"zstd without stated size", R"(encoding="base64" compression="zstd")", Base64(ZstdCompress(bytes, false, false)), TEncodingType::etBase64, TCompressionType::ctZstd, cells},
        {"zstd with checksum", R"(encoding="base64" compression="zstd")", Base64(ZstdCompress(bytes, true)), TEncodingType::etBase64, TCompressionType::ctZstd, cells},
        {"zstd two frames", R"(encoding="base64" compression="zstd")", Base64(ZstdCompress(bytes.substr(0, 10)) + ZstdCompress(bytes.substr(10))), TEncodingType::etBase64, TCompressionType::ctZstd, cells},
        {"zstd odd length", R"(encoding="base64" compression="zstd")", Base64(ZstdCompress(bytes.substr(0, 11))), TEncodingType::etBase64, TCompressionType::ctZstd, Cells({1, 2})},
        {"zstd empty frame", R"(encoding="base64" compression="zstd")", Base64(ZstdCompress("")), TEncodingType::etBase64, TCompressionType::ctZstd, {}},
        {"zstd no text", R"(encoding="base64" compression="zstd")", "", TEncodingType::etBase64, TCompressionType::ctZstd, {}},
        {"compression alone", R"(compression="zlib")", Base64(Compress(bytes)), TEncodingType::etNone, TCompressionType::ctZLib, {}},
        {"empty compression is none", R"(encoding="base64" compression="")", "AQAAAAIAAAA=", TEncodingType::etBase64, TCompressionType::ctNone, Cells({1, 2})},
        {"empty encoding is none", R"(encoding="")", R"(<tile gid="8"/>)", TEncodingType::etNone, TCompressionType::ctNone, Cells({8})},
        {"elements", "", R"(<tile gid="1"/><tile/><tile gid="3"/>)", TEncodingType::etNone, TCompressionType::ctNone, Cells({1, 0, 3})},
        {"element flags", "", R"(<tile gid="2147483649"/><tile gid="x"/><tile gid="4294967296"/><Tile gid="5"/><other gid="6"/>)", TEncodingType::etNone, TCompressionType::ctNone, Cells({0x80000001u, 0, 0})},
        {"elements ignore text", "", R"(1,2<tile gid="4"/>3)", TEncodingType::etNone, TCompressionType::ctNone, Cells({4})},
        {"nothing", "", "", TEncodingType::etNone, TCompressionType::ctNone, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TLayer layer = LoadLayer(DataElement(c.attributes, c.inside));
        EXPECT_EQ(layer.Data.Encoding, c.encoding);
        EXPECT_EQ(layer.Data.Compression, c.compression);
        EXPECT_EQ(layer.Data.Data, c.expected);
    }
}

TEST(LayerData, EveryCompressionGivesTheCellsOfItsCsvTwin)
{
    // 300 cells with zeros, slowly changing ids and flags, alone and together. Cell 13 is 13 / 7 %
    // 40 + 1 = 2 with the top bit, 0x80000002; cell 221 divides by both 13 and 17 and becomes
    // 0xC0000020.
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < 300; ++i)
        values.push_back(i % 11 == 0 ? 0 : (i / 7 % 40 + 1) | (i % 13 == 0 ? 0x80000000u : 0) | (i % 17 == 0 ? 0x40000000u : 0));
    std::string csv;
    for (uint32_t v : values)
        csv += (csv.empty() ? "" : ",") + std::to_string(v);
    // The CSV reading is first proved against the source values, cell by cell, and only then
    // serves as the reference for the binary forms. A fault in CSV is thus not mistaken for one in
    // decompression.
    const std::vector<int32_t> twin = LoadLayer(DataElement(R"(encoding="csv")", csv)).Data.Data;
    ASSERT_EQ(twin.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(static_cast<uint32_t>(twin[i]), values[i]) << "cell " << i;

    const std::string bytes = CellBytes(values);
    // Zstd appears twice under the same attributes: the file says nothing about whether the frame
    // states its decoded size, so the reader has to cope with both kinds by looking at the stream.
    const std::pair<std::string, std::string> forms[] = {
        {R"(encoding="base64")", Base64(bytes)},
        {R"(encoding="base64" compression="zlib")", Base64(Compress(bytes))},
        {R"(encoding="base64" compression="gzip")", Base64(Compress(bytes, Wrapper::GZip))},
        {R"(encoding="base64" compression="zstd")", Base64(ZstdCompress(bytes))},
        {R"(encoding="base64" compression="zstd")", Base64(ZstdCompress(bytes, false, false))},
    };
    // The map's size is what the decoders expect: exact, too small, or not given.
    for (const char* mapSize : {R"(width="20" height="15")", R"(width="4" height="4")", ""}) {
        for (const auto& [attributes, text] : forms) {
            SCOPED_TRACE(attributes + " in a map " + mapSize);
            EXPECT_EQ(LoadLayer(DataElement(attributes, text), mapSize).Data.Data, twin);
        }
    }
}

// Values of the two attributes respect letter case, so "CSV" and "ZSTD" are unknown, while
// attribute names do not: `Encoding` is found first and wins over the later `encoding`. When both
// values are unknown, the encoding is the one reported. An unknown compression ends the load even
// where no encoding would make use of it.
TEST(LayerData, UnknownEncodingsAndCompressionsEndTheLoadNamingThem)
{
    const struct {
        std::string inside; // of the map
        std::string message;
    } cases[] = {
        {DataElement(R"(encoding="base32")", "AQAAAA=="), R"(Unsupported layer data encoding "base32")"},
        {DataElement(R"(encoding="xml")", R"(<tile gid="8"/>)"), R"(Unsupported layer data encoding "xml")"},
        {DataElement(R"(encoding="CSV")", "1,2"), R"(Unsupported layer data encoding "CSV")"},
        {DataElement(R"(Encoding="base32" encoding="csv")", "1,2"), R"(Unsupported layer data encoding "base32")"},
        {DataElement(R"(encoding="base64" compression="lz4")", "AQAAAA=="), R"(Unsupported layer data compression "lz4")"},
        {DataElement(R"(compression="lz4")", R"(<tile gid="8"/>)"), R"(Unsupported layer data compression "lz4")"},
        {DataElement(R"(encoding="csv" compression="ZSTD")", "1,2"), R"(Unsupported layer data compression "ZSTD")"},
        {DataElement(R"(encoding="base32" compression="lz4")", ""), R"(Unsupported layer data encoding "base32")"},
        {R"(<imagelayer><image source="a.png"><data encoding="base32">AQAAAA==</data></image></imagelayer>)",
         R"(Unsupported layer data encoding "base32")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inside);
        ScratchDir dir;
        TTiledMap map;
        ExpectError<FormatError>(
            [&] { testsupport::LoadMapText(dir, map, R"(<map width="4" height="4">)" + c.inside + "</map>"); },
            c.message);
        // A load that throws leaves the map inactive, although layers read before the error may
        // still be in its list, as later tests check.
        EXPECT_FALSE(map.Active());
    }
}

// A failing zstd stream adds no cells at all, not even those of a sound first frame before a
// broken second one. Zlib and gzip behave otherwise: they keep the cells of the blocks before the
// failure, as the tests further down show.
TEST(LayerData, BrokenZstdStreamsFailWithZstdsOwnTextAndAddNothing)
{
    std::string bytes;
    // Every ninth value is a varying product and the rest are small repeating numbers, so the
    // stream holds material that compresses and material that does not.
    for (uint32_t i = 0; i < 400; ++i)
        bytes += CellBytes({i % 9 == 0 ? i * 977u : i % 5});
    const std::string zstd = ZstdCompress(bytes);
    // With the checksum turned on, the last bytes of the frame are that checksum. Flipping the
    // final byte therefore leaves the blocks sound and fails only the comparison at the end.
    const std::string checked = ZstdCompress(bytes, true);
    const struct {
        std::string name;
        std::string stream;
        const char* compression;
        std::string message;
    } cases[] = {
        {"truncated half", zstd.substr(0, zstd.size() / 2), "zstd", "Src size is incorrect"},
        {"truncated by one byte", zstd.substr(0, zstd.size() - 1), "zstd", "Src size is incorrect"},
        {"three bytes", zstd.substr(0, 3), "zstd", "Src size is incorrect"},
        {"second frame truncated", zstd + zstd.substr(0, zstd.size() / 2), "zstd", "Src size is incorrect"},
        {"second frame without stated size truncated",
         zstd + ZstdCompress(bytes, false, false).substr(0, zstd.size() / 2), "zstd", "Src size is incorrect"},
        {"bad magic", Flip(zstd, 0), "zstd", "Unknown frame descriptor"},
        {"bad checksum", Flip(checked, checked.size() - 1), "zstd", "Restored data doesn't match checksum"},
        {"zlib given as zstd", Compress(bytes), "zstd", "Unknown frame descriptor"},
        {"gzip given as zstd", Compress(bytes, Wrapper::GZip), "zstd", "Unknown frame descriptor"},
        {"zstd given as zlib", zstd, "zlib", "data error"},
        {"zstd given as gzip", zstd, "gzip", "data error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        TTiledMap map;
        const std::string data =
            DataElement(std::string(R"(encoding="base64" compression=")") + c.compression + "\"", Base64(c.stream));
        ExpectError<DecompressionError>(
            [&] { testsupport::LoadMapText(dir, map, R"(<map width="20" height="20">)" + data + "</map>"); }, c.message);
        EXPECT_FALSE(map.Active());
        // The layer is put in the list before its data is decoded, so it is found there after the
        // error. The size check is fatal because the next line indexes the list.
        ASSERT_EQ(map.Layers().size(), 1u);
        EXPECT_TRUE(map.Layers()[0].Data.Data.empty());
    }
}

// The size of a zstd frame's header, by the frame format (RFC 8878, section 3.1.1.1).
std::size_t ZstdFrameHeaderSize(const std::string& frame)
{
    // The descriptor is the byte after the four of the magic number; at() throws if the frame is
    // shorter. With a descriptor of 0x60, the size flag is 1 and the single-segment bit is set, so
    // the header is 4 + 1 + 0 + 0 + 2 = 7 bytes.
    const auto descriptor = static_cast<unsigned char>(frame.at(4));
    const unsigned sizeFlag = descriptor >> 6;
    const bool singleSegment = (descriptor >> 5) & 1;
    static constexpr std::size_t dictionaryIdBytes[] = {0, 1, 2, 4};
    static constexpr std::size_t contentSizeBytes[] = {0, 2, 4, 8};
    // A size flag of 0 has two meanings, which the table alone cannot express: no size field in
    // general, but a field of one byte in a single-segment frame. A single-segment frame in turn
    // has no window byte.
    return 4 + 1 + (singleSegment ? 0 : 1) + dictionaryIdBytes[descriptor & 3] +
           (sizeFlag == 0 && singleSegment ? 1 : contentSizeBytes[sizeFlag]);
}

// Every text zstd has for its errors.
std::set<std::string> ZstdErrorTexts()
{
    // Starts at 1 because code 0 means no error. The codes have gaps, so the loop simply tries
    // each number below the maximum, and the set keeps a text that comes up more than once a
    // single time.
    std::set<std::string> texts;
    for (int code = 1; code < ZSTD_error_maxCode; ++code)
        texts.insert(ZSTD_getErrorString(static_cast<ZSTD_ErrorCode>(code)));
    return texts;
}

// zstd's one-call decoder and its streaming one check a broken block in another order and may
// name another of its faults; they agree on whether it fails and on what a sound stream holds.
TEST(LayerData, EveryDamagedZstdBlockByteFailsWhereZstdsOneCallDecoderFails)
{
    const std::set<std::string> zstdTexts = ZstdErrorTexts();
    std::string bytes;
    for (uint32_t i = 0; i < 160; ++i)
        bytes += CellBytes({i % 7 == 0 ? i * 977u : i % 5});
    // Counts damaged streams that were refused. Without the check at the end, the test could pass
    // with every change going unnoticed by both decoders.
    int failures = 0;
    for (const bool checksum : {false, true}) {
        const std::string stream = ZstdCompress(bytes, checksum);
        // Starting after the header leaves the magic number, window and stated size as written, so
        // only blocks and the optional checksum are damaged.
        for (std::size_t at = ZstdFrameHeaderSize(stream); at < stream.size(); ++at) {
            for (unsigned char mask : {0x01, 0x80, 0xFF}) {
                const std::string damaged = Flip(stream, at, mask);
                // 1 MiB for a stream whose sound content is 640 bytes, so the one-call decoder has
                // ample room to write into.
                std::string decoded(1 << 20, '\0');
                const std::size_t size = ZSTD_decompress(decoded.data(), decoded.size(), damaged.data(), damaged.size());
                std::vector<int32_t> expected;
                // zstd returns errors as very large size_t values. The test for an error has to
                // stand in the loop condition, or the loop would take such a value for a length
                // and read far past the buffer. On failure `expected` thus stays empty.
                for (std::size_t i = 0; !ZSTD_isError(size) && i + 4 <= size; i += 4)
                    expected.push_back(static_cast<int32_t>(CellFromBytes(decoded, i)));
                std::optional<std::string> error;
                std::vector<int32_t> cells = {-7}; // entries already in the list stay in front
                try {
                    TDataDecoder(TEncodingType::etBase64, TCompressionType::ctZstd).DecodeText(Base64(damaged), 160, cells);
                } catch (const DecompressionError& e) {
                    error = e.what();
                }
                ASSERT_EQ(cells.front(), -7);
                cells.erase(cells.begin());
                ASSERT_EQ(error.has_value(), ZSTD_isError(size) != 0) << "byte " << at << " mask " << int{mask};
                if (error) {
                    ++failures;
                    // The wording need not equal that of the one-call decoder, only be one of
                    // zstd's own texts, so an error text made up by the reader would be caught.
                    ASSERT_TRUE(zstdTexts.contains(*error)) << *error;
                }
                // Holds for failures too: `expected` is empty then, so this also proves that a
                // refused stream adds nothing behind the entry that was already there.
                ASSERT_EQ(cells, expected) << "byte " << at << " mask " << int{mask};
            }
        }
    }
    EXPECT_GT(failures, 0);
}

// The cells in the forms a `data` element or chunk holds them, each with its attributes.
struct CellForm {
    std::string name;
    std::string attributes;
    // A plain function pointer, so the table can hold named functions and lambdas, but only
    // lambdas without captures. The result goes straight into the element, unescaped.
    std::string (*encode)(const std::vector<uint32_t>&);
};

// Breaks the line after every second cell and puts no comma after the last, since that would leave
// an empty piece, which raises. {1, 2, 3} becomes a line break, "1,2,", a line break, "3" and a
// final line break.
std::string CsvRows(const std::vector<uint32_t>& cells)
{
    std::string text = "\n";
    for (std::size_t i = 0; i < cells.size(); ++i)
        text += std::to_string(cells[i]) + (i + 1 < cells.size() ? "," : "") + (i % 2 == 1 ? "\n" : "");
    return text + "\n";
}

// A zero is written as a `tile` without a gid, so the cells come out right only if the reader
// counts such an element as a cell of its own.
std::string TileElements(const std::vector<uint32_t>& cells)
{
    std::string text;
    for (uint32_t cell : cells)
        text += cell == 0 ? "<tile/>" : "<tile gid=\"" + std::to_string(cell) + "\"/>";
    return text;
}

// The order matters. ManyDataElementsAndChunksKeepEveryCell picks entries 1 to 5 as the forms that
// append and entry 2 as zlib, so CSV, which replaces the list, has to stay first and a new form
// cannot be put in the middle without changing that test.
const CellForm CellForms[] = {
    {"csv", R"(encoding="csv")", CsvRows},
    {"base64", R"(encoding="base64")", [](const std::vector<uint32_t>& c) { return Base64(CellBytes(c)); }},
    {"zlib", R"(encoding="base64" compression="zlib")",
     [](const std::vector<uint32_t>& c) { return Base64(Compress(CellBytes(c))); }},
    {"gzip", R"(encoding="base64" compression="gzip")",
     [](const std::vector<uint32_t>& c) { return Base64(Compress(CellBytes(c), Wrapper::GZip)); }},
    {"zstd", R"(encoding="base64" compression="zstd")",
     [](const std::vector<uint32_t>& c) { return Base64(ZstdCompress(CellBytes(c))); }},
    {"elements", "", TileElements},
};

// Adds the line breaks and indentation of a formatted file around the content, so each test with
// chunks also covers white space before and after encoded text, and blank text between the chunks
// themselves.
std::string Chunk(std::string_view attributes, std::string_view inside)
{
    return "\n   <chunk " + std::string(attributes) + ">\n" + std::string(inside) + "\n   </chunk>";
}

// The map's 600 cells match no chunk used with it, so a chunk filled or cut to the map's size
// would be noticed.
constexpr std::string_view InfiniteMap = R"(width="30" height="20" infinite="1")";

// Three chunks of different sizes, one of them at negative coordinates, are read in each of the
// six forms. The cells must come out the same whichever form carries them.
TEST(LayerData, ChunksAreReadInEveryFormIntoTheirRecordsInDocumentOrder)
{
    const std::vector<uint32_t> first = {1, 2, 0, 0x80000003u, 4, 0}; // 3 x 2, left of and above the origin
    const std::vector<uint32_t> second = {5, 0x40000006u};             // 2 x 1
    const std::vector<uint32_t> third = {7, 0, 0, 8};                  // 2 x 2
    for (const CellForm& form : CellForms) {
        SCOPED_TRACE(form.name);
        const TLayer layer = LoadLayer("<layer><data " + form.attributes + ">" +
                                           Chunk(R"(x="-3" y="-2" width="3" height="2")", form.encode(first)) +
                                           Chunk(R"(x="16" y="0" width="2" height="1")", form.encode(second)) +
                                           Chunk(R"(X="$10" y="-16" width="2" height="2")", form.encode(third)) +
                                           "\n  </data></layer>",
                                       InfiniteMap);
        // Cells of chunks go only into the chunk records. The layer's own list stays empty, even
        // for CSV, where the blank text around the chunks could otherwise be taken for a piece.
        EXPECT_TRUE(layer.Data.Data.empty());
        ASSERT_EQ(layer.Data.Chunks.size(), 3u);
        const TChunk& a = layer.Data.Chunks[0];
        EXPECT_EQ(a.X, -3);
        EXPECT_EQ(a.Y, -2);
        EXPECT_EQ(a.Width, 3);
        EXPECT_EQ(a.Height, 2);
        EXPECT_EQ(a.Data, Cells({1, 2, 0, 0x80000003u, 4, 0}));
        const TChunk& b = layer.Data.Chunks[1];
        EXPECT_EQ(b.X, 16);
        EXPECT_EQ(b.Y, 0);
        EXPECT_EQ(b.Width, 2);
        EXPECT_EQ(b.Height, 1);
        EXPECT_EQ(b.Data, Cells({5, 0x40000006u}));
        const TChunk& c = layer.Data.Chunks[2];
        EXPECT_EQ(c.X, 16) << "attribute names ignore letter case, values follow the integer rule";
        EXPECT_EQ(c.Y, -16);
        EXPECT_EQ(c.Data, Cells({7, 0, 0, 8}));
    }
}

// The declared size is a statement about the map, not a limit: a 2 x 2 chunk keeps its 3 cells
// unpadded and another keeps all 6 uncut. Code that uses chunks therefore cannot rely on the list
// holding width times height cells.
TEST(LayerData, ChunkCellsAreKeptAsReadWhateverTheChunkSizeSays)
{
    const std::vector<uint32_t> fewer = {1, 2, 3};
    const std::vector<uint32_t> more = {1, 2, 3, 4, 5, 6};
    for (const CellForm& form : CellForms) {
        SCOPED_TRACE(form.name);
        const TLayer layer = LoadLayer("<layer><data " + form.attributes + ">" +
                                           Chunk(R"(x="0" y="0" width="2" height="2")", form.encode(fewer)) +
                                           Chunk(R"(x="2" y="0" width="2" height="2")", form.encode(more)) +
                                           Chunk("", form.encode(fewer)) + "\n  </data></layer>",
                                       InfiniteMap);
        ASSERT_EQ(layer.Data.Chunks.size(), 3u);
        EXPECT_EQ(layer.Data.Chunks[0].Data, Cells({1, 2, 3}));
        EXPECT_EQ(layer.Data.Chunks[1].Data, Cells({1, 2, 3, 4, 5, 6}));
        // A chunk without attributes still gets a record, with position and size zero, and its
        // cells are read like those of the others.
        const TChunk& bare = layer.Data.Chunks[2];
        EXPECT_EQ(bare.X, 0);
        EXPECT_EQ(bare.Width, 0);
        EXPECT_EQ(bare.Height, 0);
        EXPECT_EQ(bare.Data, Cells({1, 2, 3}));
    }
}

TEST(LayerData, TextBesideChunksIsDecodedUnlessItIsOnlyTheLayoutBetweenThem)
{
    // Blank text between chunks is no empty CSV piece; text that is there is read as before.
    const TLayer blank = LoadLayer(R"(<layer><data encoding="csv">)" + Chunk("", "1,2") + "\n \t </data></layer>");
    EXPECT_TRUE(blank.Data.Data.empty());
    ASSERT_EQ(blank.Data.Chunks.size(), 1u);
    // The text before and after the chunk is joined before it is split: "7," and "8" make "7,8".
    // Read separately, "7," would end in an empty piece and raise.
    const TLayer csv = LoadLayer(R"(<layer><data encoding="csv">7,)" + Chunk("", "1,2") + "8</data></layer>");
    EXPECT_EQ(csv.Data.Data, Cells({7, 8}));
    EXPECT_EQ(csv.Data.Chunks.size(), 1u);
    const TLayer elements = LoadLayer(R"(<layer><data><tile gid="9"/>)" + Chunk("", R"(<tile gid="1"/>)") + "</data></layer>");
    EXPECT_EQ(elements.Data.Data, Cells({9}));
    ASSERT_EQ(elements.Data.Chunks.size(), 1u);
    EXPECT_EQ(elements.Data.Chunks[0].Data, Cells({1}));
}

// An error inside a chunk ends the whole load, as it does for a layer without chunks. An empty CSV
// chunk is an error too, unlike the blank text between chunks, which is skipped.
TEST(LayerData, ChunksFailAsWholeLayerDataFailsAndKeepTheChunksBeforeThem)
{
    const std::string bytes = CellBytes({1, 2, 3, 4});
    const struct {
        std::string attributes;
        std::string good;   // the first chunk's inside
        std::string broken; // the second chunk's
        std::string message;
    } cases[] = {
        {R"(encoding="csv")", "5,6", "1,,3", "'' is not a valid integer value"},
        {R"(encoding="csv")", "5,6", "", "'' is not a valid integer value"},
        {R"(encoding="base64" compression="zlib")", Base64(Compress(bytes)), Base64(Flip(Compress(bytes), 0)),
         "data error"},
        {R"(encoding="base64" compression="zstd")", Base64(ZstdCompress(bytes)),
         Base64(ZstdCompress(bytes).substr(0, 9)), "Src size is incorrect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes + " " + c.broken);
        ScratchDir dir;
        TTiledMap map;
        const std::string text = "<map " + std::string(InfiniteMap) + "><layer><data " + c.attributes + ">" +
                                 Chunk("", c.good) + Chunk("", c.broken) + "</data></layer></map>";
        // The common Error type is asked for because the rows fail in different ways: a bad CSV
        // piece raises ConvertError, a damaged stream DecompressionError.
        ExpectError<Error>([&] { testsupport::LoadMapText(dir, map, text); }, c.message);
        EXPECT_FALSE(map.Active());
        ASSERT_EQ(map.Layers().size(), 1u);
        // The failing chunk has its record as well, since that is made before its cells are
        // decoded. What the first chunk had read stays in place.
        ASSERT_EQ(map.Layers()[0].Data.Chunks.size(), 2u);
        EXPECT_FALSE(map.Layers()[0].Data.Chunks[0].Data.empty());
    }
}

TEST(LayerData, CellCountIsWhatTheDataHoldsNotTheMapSize)
{
    // The map is 4 x 4: nothing pads or truncates the list to 16 cells.
    for (const std::size_t count : {1u, 6u, 16u, 40u}) {
        // Starts with the first cell so that each further one can bring its own comma and none is
        // left at the end. The counts go below, exactly to and beyond the 16 cells of the map.
        std::string csv = "1";
        for (std::size_t i = 1; i < count; ++i)
            csv += "," + std::to_string(i + 1);
        EXPECT_EQ(LoadLayer(DataElement(R"(encoding="csv")", csv)).Data.Data.size(), count);
        std::vector<uint32_t> values(count, 5);
        EXPECT_EQ(LoadLayer(DataElement(R"(encoding="base64")", Base64(CellBytes(values)))).Data.Data.size(), count);
    }
}

// The order of `data` elements matters when encodings are mixed. Base64 adds to what is there, so
// the cells 1 and 2 end up side by side; CSV starts the list anew, so only 7 and 8 remain.
TEST(LayerData, LaterDataElementsAddToTheListAndCsvReplacesIt)
{
    const TLayer added = LoadLayer(R"(<layer><data encoding="base64">AQAAAA==</data><data encoding="base64">AgAAAA==</data></layer>)");
    EXPECT_EQ(added.Data.Data, Cells({1, 2}));
    const TLayer replaced = LoadLayer(R"(<layer><data encoding="base64">AQAAAA==</data><data encoding="csv">7,8</data></layer>)");
    EXPECT_EQ(replaced.Data.Data, Cells({7, 8}));
}

// Each compressed `data` child once doubled the list's room and then shrank it to fit, copying
// every cell before it twice: 100,000 children took nearly two minutes.
TEST(LayerData, ManyDataElementsAndChunksKeepEveryCell)
{
    constexpr uint32_t Children = 100000;
    const CellForm& zlibForm = CellForms[2];
    // Runs through 1 to 7 and is never zero, so a cell that was made but not filled in cannot pass
    // for a right one, and neighbours that changed places are noticed.
    const auto cell = [](uint32_t i) { return i % 7 + 1; };
    std::string elements;
    std::string chunks;
    for (uint32_t i = 0; i < Children; ++i) {
        // The index runs from 1 to 5 and so passes over CSV at index 0, which would throw away the
        // cells of the elements before it. Each child names its own encoding, so one list is
        // filled by changing decoders.
        const CellForm& form = CellForms[1 + i % 5]; // every form that appends
        elements += "<data " + form.attributes + ">" + form.encode({cell(i)}) + "</data>";
        // The chunk's x is its own number, which lets the check below tell a missing or displaced
        // record from a wrong cell. The braces around cell(i) make a list of one cell, not a list
        // of that length.
        chunks += Chunk("x=\"" + std::to_string(i) + R"(" width="1" height="1")", zlibForm.encode({cell(i)}));
    }
    // The map size suggests a single cell while 100,000 arrive, so the list has to grow far past
    // the expected size.
    const TLayer layer = LoadLayer("<layer>" + elements + "</layer>", R"(width="1" height="1")");
    ASSERT_EQ(layer.Data.Data.size(), Children);
    for (uint32_t i = 0; i < Children; ++i)
        ASSERT_EQ(layer.Data.Data[i], static_cast<int32_t>(cell(i))) << i;

    const TLayer infinite =
        LoadLayer("<layer><data " + zlibForm.attributes + ">" + chunks + "</data></layer>", InfiniteMap);
    ASSERT_EQ(infinite.Data.Chunks.size(), Children);
    for (uint32_t i = 0; i < Children; ++i) {
        ASSERT_EQ(infinite.Data.Chunks[i].X, static_cast<int32_t>(i));
        ASSERT_EQ(infinite.Data.Chunks[i].Data, Cells({cell(i)})) << i;
    }
}

// 67108864 cells of four bytes are 268435456 bytes, which is 256 MiB. The number is spelled out
// here, so a change of the limit has to be made in this text as well.
constexpr std::string_view TooLarge = "Layer data decodes to more than 256 MiB (67108864 cells)";

// The limit counts the cells of one element, its chunks' and the layer's earlier elements'
// included; the decoder is told of those earlier cells, so that the edge is reached cheaply.
// Eight cells fit when eight are left; with seven, two or none left, every form fails: where the
// end shows after the cells are in (CSV, Base64, a stream that fits its room) and where a stream
// outgrows the room it may have (zlib after libdeflate, zstd without a stated size).
TEST(LayerData, EveryFormFailsPastTheLimitOfDecodedCells)
{
    const std::vector<uint32_t> eight = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::string bytes = CellBytes(eight);
    const struct {
        std::string name;
        TEncodingType encoding;
        TCompressionType compression;
        std::string text; // empty: `tile` elements
        // The size hint handed to the decoder: 8 is exact, 1 is too small and 0 means nothing is
        // known. The pair of zlib rows differs only in this, as the hint decides how much room the
        // first attempt gets.
        std::size_t expectedCells;
    } forms[] = {
        {"csv", TEncodingType::etCSV, TCompressionType::ctNone, "1,2,3,4,5,6,7,8", 8},
        {"base64", TEncodingType::etBase64, TCompressionType::ctNone, Base64(bytes), 8},
        {"zlib sized", TEncodingType::etBase64, TCompressionType::ctZLib, Base64(Compress(bytes)), 8},
        {"zlib unsized", TEncodingType::etBase64, TCompressionType::ctZLib, Base64(Compress(bytes)), 1},
        {"gzip", TEncodingType::etBase64, TCompressionType::ctGZip, Base64(Compress(bytes, Wrapper::GZip)), 0},
        {"zstd", TEncodingType::etBase64, TCompressionType::ctZstd, Base64(ZstdCompress(bytes)), 0},
        {"zstd unsized", TEncodingType::etBase64, TCompressionType::ctZstd,
         Base64(ZstdCompress(bytes, false, false)), 1},
        {"elements", TEncodingType::etNone, TCompressionType::ctNone, "", 0},
    };
    for (const auto& form : forms) {
        for (const std::size_t left : {8, 7, 2, 0}) {
            SCOPED_TRACE(form.name + ", cells left: " + std::to_string(left));
            // The third argument is the count of cells decoded earlier. With 7 left, it is
            // 67108857, and the eight new cells make 67108865, one too many.
            TDataDecoder decoder(form.encoding, form.compression, MaxDecodedCells - left);
            std::vector<int32_t> cells;
            const auto decode = [&] {
                // An empty text marks the row of `tile` elements, which reach the decoder one cell
                // at a time through AppendTile and so meet the limit cell by cell.
                if (form.text.empty()) {
                    for (uint32_t cell : eight)
                        decoder.AppendTile(cells, static_cast<int32_t>(cell));
                } else {
                    decoder.DecodeText(form.text, form.expectedCells, cells);
                }
            };
            if (left < eight.size()) {
                ExpectError<DecompressionError>(decode, TooLarge);
                // Looks at the capacity, not the size: the memory taken must also stay near what
                // the limit allows. With no cells left, room for at most two may have been
                // reserved when the error is raised.
                EXPECT_LE(cells.capacity(), left + 2);
                continue;
            }
            decode();
            EXPECT_EQ(cells, Cells({1, 2, 3, 4, 5, 6, 7, 8}));
            // Reaching the limit exactly is allowed; only the cell after it fails. The count
            // includes the cells the decoder was told of at the start.
            EXPECT_EQ(decoder.Decoded(), MaxDecodedCells);
        }
    }
}

// Six cells are left and each text holds four. The first call fits and leaves two, so the second
// fails although it writes to a fresh list: the count lives in the decoder, not in the list's
// length.
TEST(LayerData, ChunksOfOneElementShareTheLimit)
{
    const std::string text = Base64(Compress(CellBytes({1, 2, 3, 4})));
    TDataDecoder decoder(TEncodingType::etBase64, TCompressionType::ctZLib, MaxDecodedCells - 6);
    std::vector<int32_t> first;
    std::vector<int32_t> second;
    decoder.DecodeText(text, 4, first);
    EXPECT_EQ(first, Cells({1, 2, 3, 4}));
    ExpectError<DecompressionError>([&] { decoder.DecodeText(text, 4, second); }, TooLarge);
}

// Zeros compress about a thousandfold with deflate, and far more with zstd: a stream of one cell
// past the limit is a few hundred kilobytes. Built once, without keeping the zeros.
struct PastTheLimit {
    std::string zlib;
    std::string gzip;
    std::string zstdUnsized;
    std::string halfZstd; // one cell more than half the limit
};

// The function's static is built at the first call and handed out by reference, so a run that
// leaves out the test using it does not pay for it, and no later use compresses the zeros again.
const PastTheLimit& StreamsPastTheLimit()
{
    static const PastTheLimit streams = [] {
        PastTheLimit s;
        // One cell more than the limit, 268435460 bytes of zeros. This is the smallest whole
        // number of cells that has to fail.
        std::string zeros(MaxDecodedCells * 4 + 4, '\0');
        s.zlib = Base64(Compress(zeros));
        s.gzip = Base64(Compress(zeros, Wrapper::GZip));
        s.zstdUnsized = Base64(ZstdCompress(zeros, false, false));
        // Shrinks the same buffer instead of allocating another. 134217732 bytes are 33554433
        // cells: one such element is well within the limit, but two make 67108866, which is two
        // cells over.
        zeros.resize(MaxDecodedCells * 2 + 4);
        s.halfZstd = Base64(ZstdCompress(zeros));
        return s;
    }();
    return streams;
}

// The full path through a map file, where the decoder is not told of earlier cells but has to
// count them. The row with two halves fails only if the count is carried from one `data` element
// to the next within the layer.
TEST(LayerData, MapsWhoseDataDecodesPastTheLimitFailNamingIt)
{
    const PastTheLimit& streams = StreamsPastTheLimit();
    const std::string zlib = R"(encoding="base64" compression="zlib")";
    const std::string zstd = R"(encoding="base64" compression="zstd")";
    const std::string half = "<data " + zstd + ">" + streams.halfZstd + "</data>";
    const struct {
        std::string name;
        std::string layer;
        std::string mapSize;
    } cases[] = {
        {"zlib, a map smaller than its data", DataElement(zlib, streams.zlib), R"(width="1" height="1")"},
        {"gzip", DataElement(R"(encoding="base64" compression="gzip")", streams.gzip), ""},
        {"zstd without a stated size", DataElement(zstd, streams.zstdUnsized), ""},
        {"two data elements of half", "<layer>" + half + half + "</layer>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        TTiledMap map;
        ExpectError<DecompressionError>(
            [&] { testsupport::LoadMapText(dir, map, "<map " + c.mapSize + ">" + c.layer + "</map>"); }, TooLarge);
        EXPECT_FALSE(map.Active());
    }
}

TEST(LayerData, LargeStreamsKeepEveryCell)
{
    // Longer than any first guess of the room needed, and with two bytes left over that belong to
    // no cell; cells that hardly compress, and runs that compress a thousandfold.
    std::vector<uint32_t> scattered;
    // 70,000 cells in 14 runs of 5,000 equal ones. The other list is a product that wraps modulo
    // 2^32, which is well defined for unsigned numbers, and so has hardly any repetition.
    std::vector<uint32_t> runs;
    for (uint32_t i = 0; i < 70000; ++i) {
        scattered.push_back(i * 2654435761u);
        runs.push_back(i / 5000 + 1);
    }
    for (const std::vector<uint32_t>* values : {&scattered, &runs}) {
        // 280,002 bytes: the 70,000 cells and two bytes that have to be dropped without an error
        // and without a further cell.
        const std::string bytes = CellBytes(*values) + "\x01\x02";
        const std::pair<std::string, std::string> forms[] = {
            {"zlib", Base64(Compress(bytes))},
            {"gzip", Base64(Compress(bytes, Wrapper::GZip))},
            {"zstd", Base64(ZstdCompress(bytes))},
            {"zstd", Base64(ZstdCompress(bytes, false, false))},
        };
        for (const char* mapSize : {R"(width="280" height="250")", R"(width="4" height="4")", ""}) {
            for (const auto& [keyword, text] : forms) {
                SCOPED_TRACE(keyword + " in a map " + mapSize + (values == &runs ? ", runs" : ", scattered"));
                const TLayer layer =
                    LoadLayer(DataElement("encoding=\"base64\" compression=\"" + keyword + "\"", text), mapSize);
                // Fatal, because std::equal below walks the decoded list by the length of the
                // source values and would run past the end of a shorter one.
                ASSERT_EQ(layer.Data.Data.size(), values->size());
                EXPECT_TRUE(std::equal(values->begin(), values->end(), layer.Data.Data.begin(),
                                       [](uint32_t v, int32_t c) { return static_cast<int32_t>(v) == c; }));
            }
        }
    }
}

TEST(LayerData, CsvPiecesThatAreNoTileIdRaiseAndKeepTheEntriesBeforeThem)
{
    // Spaces before a number are accepted, but spaces after it and a tab before it are not. The
    // quoted piece in the message shows what is left after line breaks are removed: "\n\t4" is
    // reported as a tab and a 4.
    const struct {
        std::string text;
        std::string message;
        std::vector<int32_t> stored; // the leading entries already converted
        // The list has one entry for each piece of the text, even after a failure: "1,2," has
        // three pieces, so its length is 3 with 1 and 2 filled in. An empty text counts as one
        // empty piece.
        std::size_t length;
    } cases[] = {
        {"1,2,", "''", {1, 2}, 3},
        {"", "''", {}, 1},
        {"1,,3", "''", {1}, 3},
        {"1,x,3", "'x'", {1}, 3},
        {"1,2,3,\n\t4,5,6", "'\t4'", {1, 2, 3}, 6},
        {"1 ,2", "'1 '", {}, 2},
        {"4294967296", "'4294967296'", {}, 1},
        {"1,4294967296,2", "'4294967296'", {1}, 3},
        {"99999999999999999999,1", "'99999999999999999999'", {}, 2},
        {"7,\n,8", "''", {7}, 3},
        {"5,6 ,7", "'6 '", {5}, 3},

        {"-2147483649", "'-2147483649'", {}, 1},
        {"1.0", "'1.0'", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScratchDir dir;
        TTiledMap map;
        // The empty layer in front puts the failing one at index 1, which shows that the layers
        // before it stay in the list as well.
        ExpectError<ConvertError>(
            [&] { testsupport::LoadMapText(dir, map, "<map><layer/>" + DataElement(R"(encoding="csv")", c.text) + "</map>"); },
            c.message + " is not a valid integer value");
        EXPECT_FALSE(map.Active());
        ASSERT_EQ(map.Layers().size(), 2u) << "the failing layer stays in the list";
        const std::vector<int32_t>& data = map.Layers()[1].Data.Data;
        EXPECT_EQ(data.size(), c.length);
        // Compares only the entries converted before the bad piece; the values of the remaining
        // ones are not part of what is tested.
        EXPECT_TRUE(std::equal(c.stored.begin(), c.stored.end(), data.begin()));
    }
}

// Compressed data read the plain way: 64-byte blocks, each adding its whole entries, stopping after
// the first short block; an error ends the read and the entries of the blocks handed over before
// it stay. The reader under test must agree with this for any stream.
struct BlockRead {
    std::vector<int32_t> cells;
    // Unset when the read ended normally, which includes input that simply stops early. Cells may
    // be present together with an error.
    std::optional<std::string> error;
};

BlockRead ReadInBlocks(const std::string& compressed, int windowBits)
{
    BlockRead result;
    // Zeroed, so zlib uses its own allocation functions and sees no input yet. The input is
    // attached after the set-up.
    z_stream s{};
    inflateInit2(&s, windowBits);
    // zlib's input pointer is not const in its default declaration, which makes the const_cast
    // necessary; inflate only reads from it.
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    s.avail_in = static_cast<uInt>(compressed.size());
    for (;;) {
        unsigned char block[64];
        s.next_out = block;
        s.avail_out = sizeof block;
        // Set anew for each block. If the stream ended exactly at the edge of the last block, the
        // next call reports the end again without writing, which gives an empty block and ends the
        // loop.
        int status = Z_OK;
        // Z_BUF_ERROR: no progress is possible, the input has ended.
        while (s.avail_out > 0 && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            status = inflate(&s, Z_NO_FLUSH);
            // Z_NEED_DICT is positive in zlib, yet it counts as a failure here and yields the text
            // "need dictionary". A test for negative values would miss it and the loop would not
            // make progress.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                // Returning here drops the block being filled. With 100 bytes and a bad checksum,
                // the first 64 bytes have given 16 cells, and the other 36 are lost.
                result.error = zError(status);
                inflateEnd(&s);
                return result;
            }
        }
        const std::size_t n = sizeof block - s.avail_out;
        // A block holds a multiple of four bytes, so no cell spans two blocks; only the last,
        // short block can have bytes left over. The top byte is made unsigned before the shift by
        // 24, which would otherwise push it into the sign bit of an int.
        for (std::size_t i = 0; i + 4 <= n; i += 4)
            result.cells.push_back(static_cast<int32_t>(block[i] | block[i + 1] << 8 | block[i + 2] << 16 |
                                                        static_cast<uint32_t>(block[i + 3]) << 24));
        // A short block means the end of the stream or of the input. Truncated data is therefore
        // no error and keeps its whole cells, even those of the short block.
        if (n < sizeof block)
            break;
    }
    inflateEnd(&s);
    return result;
}

// `mapSize`: the map's width and height attributes, which the reader takes as the expected size.
BlockRead ReadWithReader(const std::string& compressed, const char* keyword, std::string_view mapSize)
{
    ScratchDir dir;
    TTiledMap map;
    BlockRead result;
    // Only DecompressionError becomes part of the result; an exception of another type leaves the
    // function and fails the test.
    try {
        testsupport::LoadMapText(dir, map, "<map " + std::string(mapSize) + ">" +
                                               DataElement(std::string("encoding=\"base64\" compression=\"") +
                                                               keyword + "\"",
                                                           Base64(compressed)) +
                                               "</map>");
    } catch (const DecompressionError& error) {
        result.error = error.what();
        EXPECT_FALSE(map.Active());
    }
    // Read after an error as well: the map outlives the exception, and the layer it was reading
    // still holds the cells handed over before the failure.
    if (!map.Layers().empty())
        result.cells = map.Layers()[0].Data.Data;
    return result;
}

// A gzip member whose header carries its own checksum (FHCRC), right or damaged; zlib checks it.
std::string GzipWithHeaderChecksum(const std::string& bytes, bool damaged)
{
    const std::string plain = Compress(bytes, Wrapper::GZip);
    // Assumes the plain ten-byte header without optional fields, so the checksum can be put right
    // behind it. The flag in byte 3 has to be set before the checksum is taken, because it covers
    // that byte too.
    std::string header = plain.substr(0, 10);
    header[3] = static_cast<char>(header[3] | 0x02);
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(header.data()), 10));
    // Only the low 16 bits of the CRC are stored, low byte first. The damaged variant flips one
    // bit of the second byte and leaves the rest of the member sound.
    header += static_cast<char>(crc & 0xFF);
    header += static_cast<char>(((crc >> 8) & 0xFF) ^ (damaged ? 1 : 0));
    return header + plain.substr(10);
}

TEST(LayerData, BrokenStreamsKeepTheEntriesOfTheBlocksBeforeTheFailure)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "cell " + std::to_string(i * 7919 % 1000) + ";";
    // 1,000 bytes are exactly 250 cells, or 15 full blocks and one of 40 bytes. That is also the
    // size of the 25 x 10 map used below.
    const std::string bytes = text.substr(0, 1000);
    const std::string zlib = Compress(bytes);
    const std::string gzip = Compress(bytes, Wrapper::GZip);
    // 128 bytes fill two blocks exactly and 100 bytes fill one and part of another, so the bad
    // checksum is met at different places relative to the edge of a block.
    const std::string exactBlocks = Compress(bytes.substr(0, 128));
    const std::string nearBlocks = Compress(bytes.substr(0, 100));

    const struct {
        std::string name;
        std::string stream;
        bool gzip;
        std::optional<std::string> error; // nullopt: no error
        // Left out where the number depends on how the stream was compressed or on when zlib
        // notices the fault; the cells are then checked only against the plain block read.
        std::optional<std::size_t> entries;
    } cases[] = {
        {"whole", zlib, false, std::nullopt, 250},
        {"truncated early", zlib.substr(0, 12), false, std::nullopt, std::nullopt},
        {"truncated half", zlib.substr(0, zlib.size() / 2), false, std::nullopt, std::nullopt},
        {"no checksum", zlib.substr(0, zlib.size() - 4), false, std::nullopt, 250},
        {"header only", zlib.substr(0, 2), false, std::nullopt, 0},
        {"empty", "", false, std::nullopt, 0},
        {"bad header", Flip(zlib, 0), false, "data error", 0},
        {"bad header check", Flip(zlib, 1, 0x01), false, "data error", 0},
        {"bad checksum", Flip(zlib, zlib.size() - 1), false, "data error", std::nullopt},
        {"bad checksum after 100 bytes", Flip(nearBlocks, nearBlocks.size() - 1), false, "data error", 16},
        {"bad checksum after 128 bytes", Flip(exactBlocks, exactBlocks.size() - 2), false, "data error", std::nullopt},
        {"corrupt middle", Flip(zlib, zlib.size() / 2), false, std::nullopt, std::nullopt},
        {"corrupt early", Flip(zlib, 3, 0x30), false, std::nullopt, std::nullopt},
        {"gzip declared zlib", gzip, false, "data error", 0},
        {"zlib declared gzip", zlib, true, "data error", 0},
        {"gzip whole", gzip, true, std::nullopt, 250},
        {"gzip truncated", gzip.substr(0, gzip.size() / 2), true, std::nullopt, std::nullopt},
        {"gzip bad crc", Flip(gzip, gzip.size() - 6), true, "data error", std::nullopt},
        {"preset dictionary", Compress(bytes, Wrapper::ZLib, testsupport::BestCompression, "cell 123;"), false, "need dictionary", 0},
        {"trailing junk", zlib + "junk", false, std::nullopt, 250},
        {"gzip header checksum", GzipWithHeaderChecksum(bytes, false), true, std::nullopt, 250},
        {"gzip bad header checksum", GzipWithHeaderChecksum(bytes, true), true, "data error", 0},
    };
    // 250 cells: the stream fits; 4 x 4: it does not; none: no size to expect.
    for (const char* mapSize : {R"(width="25" height="10")", R"(width="4" height="4")", ""}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name + " in a map " + mapSize);
            // zlib's window setting: 15 reads the zlib wrapper, and adding 16 makes it accept only
            // gzip. Data in the other wrapper must fail, as the rows with a wrongly declared
            // format expect.
            const BlockRead expected = ReadInBlocks(c.stream, c.gzip ? 15 + 16 : 15);
            const BlockRead actual = ReadWithReader(c.stream, c.gzip ? "gzip" : "zlib", mapSize);
            // The "corrupt" rows may or may not fail, by what the flipped bit does to the stream.
            if (c.name.rfind("corrupt", 0) != 0) {
                // Both checks are needed. This one pins the text that the table states; the one
                // below compares with zlib for the rows whose outcome the table leaves open.
                EXPECT_EQ(actual.error, c.error);
            }
            EXPECT_EQ(actual.error, expected.error);
            EXPECT_EQ(actual.cells, expected.cells);
            if (c.entries) {
                EXPECT_EQ(actual.cells.size(), *c.entries);
            }
        }
    }
}

// Deflate data (RFC 1951) written bit by bit: values least significant bit first, Huffman
// codewords most significant bit first.
class DeflateWriter {
public:
    void Bits(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            Bit((value >> i) & 1u);
    }
    // Goes from the top bit down, the reverse of Bits(). Mixing the two up yields a stream that
    // still has the right length but other symbols.
    void Codeword(uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            Bit((code >> i) & 1u);
    }
    // A block header: the last block or not, and its type (0 stored, 1 fixed codes, 2 dynamic).
    void Header(bool last, int type)
    {
        Bits(last ? 1 : 0, 1);
        Bits(static_cast<uint32_t>(type), 2);
    }
    // A literal/length symbol of the fixed code, and a distance symbol (five bits).
    void FixedSymbol(int symbol)
    {
        // The codewords of each range follow one another: 'A' (65) is 0x71 in 8 bits, 256 is seven
        // zero bits and 285 is 0xC5 in 8 bits. 286 and 287 get the codewords 0xC6 and 0xC7, which
        // exist although they have no meaning, and that is what the tests need.
        if (symbol < 144)
            Codeword(0x30 + static_cast<uint32_t>(symbol), 8);
        else if (symbol < 256)
            Codeword(0x190 + static_cast<uint32_t>(symbol - 144), 9);
        else if (symbol < 280)
            Codeword(static_cast<uint32_t>(symbol - 256), 7);
        else
            Codeword(0xC0 + static_cast<uint32_t>(symbol - 280), 8);
    }
    // Takes 0 to 31, although 30 and 31 stand for no distance, so that invalid streams can be
    // written too.
    void FixedDistance(int symbol) { Codeword(static_cast<uint32_t>(symbol), 5); }
    // Pads the last byte with zero bits.
    std::string Bytes() const { return bits_ % 8 == 0 ? out_ : out_ + static_cast<char>(partial_); }

private:
    void Bit(uint32_t bit)
    {
        // Fills each byte from its lowest bit up. The position comes from the count before it is
        // raised; when the eighth bit is in, the byte moves to the output and the next starts from
        // zero.
        partial_ = static_cast<unsigned char>(partial_ | bit << (bits_ % 8));
        if (++bits_ % 8 == 0) {
            out_ += static_cast<char>(partial_);
            partial_ = 0;
        }
    }
    // Holds only complete bytes. Bits of an unfinished one wait in `partial_`, so the stream has
    // to be taken through Bytes(), which adds them.
    std::string out_;
    unsigned char partial_ = 0;
    // The number of bits written so far, not the bits waiting; its remainder by 8 is the place of
    // the next one.
    int bits_ = 0;
};

// A dynamic-code block of literal 'A', then a match of length 3 at distance 1 when `distanceBit`
// is given (the one bit of a distance code of one or two codewords), then the end of the block.
// Literal/length code: symbols 0 to 253 of 8 bits and 254 to 257 of 9 (complete); `lengthCodes`
// and `distanceCodes` are the counts the header declares, extra ones of length zero, and
// `distanceLengths` the lengths of the first distance codes.
void DynamicBlock(DeflateWriter& w, bool last, int lengthCodes, int distanceCodes,
                  std::vector<int> distanceLengths, std::optional<uint32_t> distanceBit)
{
    w.Header(last, 2);
    // The header stores the counts less their minimum, 257 and 1, in five bits each. 287 and 288
    // length codes and 31 and 32 distance codes can therefore be written, though they exceed what
    // zlib accepts.
    w.Bits(static_cast<uint32_t>(lengthCodes - 257), 5);
    w.Bits(static_cast<uint32_t>(distanceCodes - 1), 5);
    // 18 lengths are sent of the 19 possible, stored less 4. The list below has to go on to symbol
    // 1, which stands last in it; only the one after that, 15, can be left out.
    w.Bits(18 - 4, 4);
    // The code length code: lengths 0, 1, 8 and 9, two bits each (codewords 00, 01, 10, 11).
    for (int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1})
        w.Bits(symbol == 0 || symbol == 1 || symbol == 8 || symbol == 9 ? 2 : 0, 3);
    // Knows the lengths 0, 1 and 8 and writes whatever else it is given as 9, so callers may pass
    // no lengths but these four.
    const auto length = [&](int bits) { w.Codeword(bits == 0 ? 0 : bits == 1 ? 1 : bits == 8 ? 2 : 3, 2); };
    for (int symbol = 0; symbol < lengthCodes; ++symbol)
        length(symbol < 254 ? 8 : symbol < 258 ? 9 : 0);
    // Fills up with zero lengths to the count the header declares. With 30 codes and {1, 1}, 28
    // unused ones follow, and the number of lengths in the stream matches its header.
    distanceLengths.resize(static_cast<std::size_t>(distanceCodes));
    for (int bits : distanceLengths)
        length(bits);
    // The 8-bit codewords start at 0 and go in the order of the symbols, so the codeword of a
    // literal is its own value.
    w.Codeword('A', 8);
    if (distanceBit) {
        // The 9-bit codewords follow the 254 shorter ones and start at 254 * 2 = 508 for symbol
        // 254. Symbol 257 is 511, and the end of the block, 256, is 510.
        w.Codeword(508 + 257 - 254, 9); // length 3
        w.Bits(*distanceBit, 1);
    }
    w.Codeword(508 + 256 - 254, 9); // end of block
}

// A fixed-code block of 'A' and a match at distance 1 of the length that `lengthSymbol` has (258
// for 285; none for 286 and 287, which libdeflate reads as 258).
void FixedRunBlock(DeflateWriter& w, int lengthSymbol)
{
    // Marked as the last block, so it can only close a stream; the cases with two blocks write
    // theirs in front of it.
    w.Header(true, 1);
    w.FixedSymbol('A');
    w.FixedSymbol(lengthSymbol);
    w.FixedDistance(0);
    w.FixedSymbol(256);
}

std::string ZlibStream(const std::string& deflate, std::string_view content)
{
    // `content` is what the stream should decode to. The caller must pass exactly that, or the
    // checksum would fail and hide the fault under test.
    const uint32_t adler = static_cast<uint32_t>(
        adler32(1, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    // The two header bytes read as one number, 0x7801 = 30721, are a multiple of 31, as zlib
    // demands. The checksum follows the data with its highest byte first.
    std::string stream = "\x78\x01" + deflate;
    for (int shift = 24; shift >= 0; shift -= 8)
        stream += static_cast<char>((adler >> shift) & 0xFF);
    return stream;
}

// A gzip member whose header names a file, as gzip writes one.
std::string GzipStream(const std::string& deflate, std::string_view content)
{
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    // The length is given because the header contains zero bytes, at which a plain C string would
    // end. Byte 3 is the flag that announces a file name.
    std::string stream("\x1F\x8B\x08\x08\0\0\0\0\0\xFF", 10);
    // Ten characters from a name of nine: the zero that ends the literal is copied too, as it
    // closes the name in the header.
    stream += std::string("layer.bin", 10) + deflate;
    // The checksum and then the uncompressed size, each with its lowest byte first, the opposite
    // of the zlib wrapper.
    for (const uint32_t value : {crc, static_cast<uint32_t>(content.size())})
        for (int shift = 0; shift < 32; shift += 8)
            stream += static_cast<char>((value >> shift) & 0xFF);
    return stream;
}

bool LibdeflateInflates(const std::string& stream, bool gzip)
{
    libdeflate_decompressor* const decompressor = libdeflate_alloc_decompressor();
    // 131072 bytes, more than the 40252 of the longest stream tried here, so a false result does
    // not come from a lack of room.
    std::string out(1 << 17, '\0');
    std::size_t produced = 0; // without it, libdeflate expects the room to be filled exactly
    const libdeflate_result result =
        gzip ? libdeflate_gzip_decompress(decompressor, stream.data(), stream.size(), out.data(), out.size(), &produced)
             : libdeflate_zlib_decompress(decompressor, stream.data(), stream.size(), out.data(), out.size(), &produced);
    libdeflate_free_decompressor(decompressor);
    return result == LIBDEFLATE_SUCCESS;
}

// libdeflate reads what zlib calls a data error: reserved symbols of the fixed codes, more codes
// than have a meaning, and the unused codeword of an incomplete distance code. Each of these
// streams has a right checksum, so only those rules tell the two apart.
TEST(LayerData, StreamsThatOnlyLibdeflateReadsFailAsZlibSays)
{
    const std::string run(259, 'A');
    const auto fixedRun = [](int lengthSymbol) {
        DeflateWriter w;
        FixedRunBlock(w, lengthSymbol);
        return w.Bytes();
    };
    // 40,249 bytes of 'A', then a match of 3 whose distance symbol is `distanceSymbol`.
    const std::string far(40252, 'A');
    const auto farMatch = [](int distanceSymbol) {
        DeflateWriter w;
        w.Header(true, 1);
        w.FixedSymbol('A');
        // Each round is a match of 258 bytes at distance 1. With the first 'A', that makes 1 + 156
        // * 258 = 40249 bytes, enough to lie behind the far distance used next.
        for (int i = 0; i < 156; ++i) {
            w.FixedSymbol(285);
            w.FixedDistance(0);
        }
        w.FixedSymbol(257);
        w.FixedDistance(distanceSymbol);
        // Distance symbol 29 is followed by 13 extra bits; with all of them zero, the distance is
        // 24577, which still lies within the bytes already written.
        w.Bits(0, 13);
        w.FixedSymbol(256);
        return w.Bytes();
    };
    const auto dynamic = [](int lengthCodes, int distanceCodes, std::vector<int> distanceLengths,
                            std::optional<uint32_t> distanceBit) {
        DeflateWriter w;
        DynamicBlock(w, true, lengthCodes, distanceCodes, std::move(distanceLengths), distanceBit);
        return w.Bytes();
    };
    // Blocks before the last one are walked to find where they end.
    const auto afterStoredBlock = [](int lengthSymbol) {
        DeflateWriter w;
        w.Header(false, 0);
        w.Bits(0, 5); // to the byte boundary
        // A stored block gives its length and then the same 16 bits inverted, here 3 and 0xFFFC.
        // Both have to start at a byte boundary, hence the five padding bits after the three of
        // the header.
        w.Bits(3, 16);
        w.Bits(0xFFFF ^ 3, 16);
        for (char c : std::string("AAA"))
            w.Bits(static_cast<unsigned char>(c), 8);
        FixedRunBlock(w, lengthSymbol);
        return w.Bytes();
    };
    const auto afterDynamicBlock = [](int lengthSymbol) {
        DeflateWriter w;
        // Decodes to four 'A', one literal and a match of three, so this case's content is "AAAA"
        // followed by the run of 259.
        DynamicBlock(w, false, 258, 2, {1, 1}, 0u);
        FixedRunBlock(w, lengthSymbol);
        return w.Bytes();
    };
    const struct {
        std::string name;
        std::string stream;
        bool gzip;
        std::optional<std::string> error; // nullopt: no error
        // Follows from the 64-byte blocks. 259 bytes give 64 whole cells. A failure after 40249
        // bytes leaves 628 full blocks, or 10048 cells, while the sound stream of 40252 bytes
        // gives 10063.
        std::size_t entries;
    } cases[] = {
        {"fixed code, length symbol 285", ZlibStream(fixedRun(285), run), false, std::nullopt, 64},
        {"fixed code, length symbol 286", ZlibStream(fixedRun(286), run), false, "data error", 0},
        {"fixed code, length symbol 287", ZlibStream(fixedRun(287), run), false, "data error", 0},
        {"gzip, fixed code, length symbol 285", GzipStream(fixedRun(285), run), true, std::nullopt, 64},
        {"gzip, fixed code, length symbol 287", GzipStream(fixedRun(287), run), true, "data error", 0},
        {"fixed code, distance symbol 29", ZlibStream(farMatch(29), far), false, std::nullopt, 10063},
        {"fixed code, distance symbol 30", ZlibStream(farMatch(30), far), false, "data error", 10048},
        {"fixed code, distance symbol 31", ZlibStream(farMatch(31), far), false, "data error", 10048},
        {"286 length and 30 distance codes", ZlibStream(dynamic(286, 30, {1, 1}, 0u), "AAAA"), false, std::nullopt, 1},
        {"287 length codes", ZlibStream(dynamic(287, 2, {1, 1}, std::nullopt), "A"), false, "data error", 0},
        {"288 length and 32 distance codes", ZlibStream(dynamic(288, 32, {1, 1}, 0u), "AAAA"), false, "data error", 0},
        {"31 distance codes", ZlibStream(dynamic(258, 31, {1, 1}, std::nullopt), "A"), false, "data error", 0},
        {"empty distance code, not read", ZlibStream(dynamic(258, 1, {0}, std::nullopt), "A"), false, std::nullopt, 0},
        {"empty distance code, read", ZlibStream(dynamic(258, 1, {0}, 0u), "AAAA"), false, "data error", 0},
        {"one distance codeword, read", ZlibStream(dynamic(258, 1, {1}, 0u), "AAAA"), false, std::nullopt, 1},
        {"one distance codeword, unused one read", ZlibStream(dynamic(258, 1, {1}, 1u), "AAAA"), false, "data error", 0},
        {"stored block, then length symbol 285", ZlibStream(afterStoredBlock(285), "AAA" + run), false, std::nullopt, 65},
        {"stored block, then length symbol 286", ZlibStream(afterStoredBlock(286), "AAA" + run), false, "data error", 0},
        {"dynamic block, then length symbol 285", ZlibStream(afterDynamicBlock(285), "AAAA" + run), false, std::nullopt, 65},
        {"dynamic block, then length symbol 287", ZlibStream(afterDynamicBlock(287), "AAAA" + run), false, "data error", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each stream is one that libdeflate inflates whole, so the reader must not take its word.
        EXPECT_TRUE(LibdeflateInflates(c.stream, c.gzip));
        // The plain zlib read is checked against the table first, so the table states what zlib
        // really does before the reader is compared with it.
        const BlockRead expected = ReadInBlocks(c.stream, c.gzip ? 15 + 16 : 15);
        EXPECT_EQ(expected.error, c.error);
        EXPECT_EQ(expected.cells.size(), c.entries);
        // Room for every stream (libdeflate is asked only when the expected size holds it), and no size.
        for (const char* mapSize : {R"(width="101" height="100")", ""}) {
            // The larger map has 10100 cells, just above the 10063 of the longest stream.
            const BlockRead actual = ReadWithReader(c.stream, c.gzip ? "gzip" : "zlib", mapSize);
            EXPECT_EQ(actual.error, expected.error) << mapSize;
            EXPECT_EQ(actual.cells, expected.cells) << mapSize;
        }
    }

    // Damage to a fixed-code stream of long matches turns symbol 285 into 286 or 287 and distance
    // 0 into 30 or 31 among others; the checksum holds where the bytes stay the same.
    const std::string stream = ZlibStream(farMatch(29), far);
    int failures = 0;
    // Passes over the two header bytes, so the damage falls on the fixed-code data and the
    // checksum.
    for (std::size_t at = 2; at < stream.size(); ++at) {
        for (unsigned char mask : {0x01, 0x02, 0x40, 0x80, 0xFF}) {
            const std::string damaged = Flip(stream, at, mask);
            const BlockRead expected = ReadInBlocks(damaged, 15);
            BlockRead actual;
            try {
                // Calls the decoder directly, without a file or a map. The expected 10100 cells
                // leave room for the undamaged content.
                TDataDecoder(TEncodingType::etBase64, TCompressionType::ctZLib).DecodeText(Base64(damaged), 10100, actual.cells);
            } catch (const DecompressionError& error) {
                actual.error = error.what();
            }
            failures += expected.error.has_value();
            ASSERT_EQ(actual.error, expected.error) << "byte " << at << " mask " << int{mask};
            ASSERT_EQ(actual.cells, expected.cells) << "byte " << at << " mask " << int{mask};
        }
    }
    EXPECT_GT(failures, 0);
}

TEST(LayerData, EveryDamagedByteAgreesWithTheBlockReader)
{
    std::string bytes;
    for (uint32_t i = 0; i < 160; ++i)
        bytes += CellBytes({i % 7 == 0 ? i * 977u : i % 5});
    for (Wrapper wrapper : {Wrapper::ZLib, Wrapper::GZip}) {
        const std::string stream = Compress(bytes, wrapper);
        const TCompressionType compression = wrapper == Wrapper::ZLib ? TCompressionType::ctZLib : TCompressionType::ctGZip;
        // Starts at byte 0, so damaged headers are covered too, unlike in the zstd test. The block
        // reader decides for each change whether it is an error and which cells survive.
        for (std::size_t at = 0; at < stream.size(); ++at) {
            for (unsigned char mask : {0x01, 0x80, 0xFF}) {
                const std::string damaged = Flip(stream, at, mask);
                // The wrapper's enum value is passed on as zlib's window setting, so its numbers
                // have to keep the meaning they have there.
                const BlockRead expected = ReadInBlocks(damaged, static_cast<int>(wrapper));
                // With the cells expected, without, and with too few expected.
                for (const std::size_t expectedCells : {160u, 0u, 10u}) {
                    BlockRead actual;
                    actual.cells = {-7}; // entries already in the list stay in front
                    try {
                        TDataDecoder(TEncodingType::etBase64, compression).DecodeText(Base64(damaged), expectedCells,
                                                                                      actual.cells);
                    } catch (const DecompressionError& error) {
                        actual.error = error.what();
                    }
                    ASSERT_EQ(actual.cells.front(), -7);
                    // Taking the first entry out again lets the rest be compared directly with the
                    // block reader's cells, which start from an empty list.
                    actual.cells.erase(actual.cells.begin());
                    ASSERT_EQ(actual.error, expected.error)
                        << "byte " << at << " mask " << int{mask} << " expecting " << expectedCells;
                    ASSERT_EQ(actual.cells, expected.cells)
                        << "byte " << at << " mask " << int{mask} << " expecting " << expectedCells;
                }
            }
        }
    }
}

TEST(LayerData, ImagesReadTheirAttributesAndEmbeddedData)
{
    ScratchDir dir;
    TTiledMap map;
    testsupport::LoadMapText(dir, map, R"(<map><imagelayer>
        <image format="png" source="a.png" trans="ff00ff" width="64" height="32">
          <data encoding="base64">AQAAAAIAAAA=</data><data encoding="base64">AwAAAA==</data>
        </image></imagelayer>
      <imagelayer><image/></imagelayer>
      <imagelayer><image trans="#10203040" width="w"/></imagelayer></map>)");
    ASSERT_EQ(map.Layers().size(), 3u);
    const TImage& full = map.Layers()[0].Image;
    EXPECT_EQ(full.Format, "png");
    EXPECT_EQ(full.Source, "a.png");
    // Six hex digits get a full alpha byte in front, with or without "#": ff00ff becomes
    // 0xFFFF00FF. The eight digits of the third image are taken as they stand.
    EXPECT_EQ(full.Trans, 0xFFFF00FFu);
    EXPECT_EQ(full.Width, 64);
    EXPECT_EQ(full.Height, 32);
    EXPECT_EQ(full.Data.Encoding, TEncodingType::etBase64);
    // The `data` elements of an image add up as those of a layer do: 1 and 2 from the first, 3
    // from the second.
    EXPECT_EQ(full.Data.Data, Cells({1, 2, 3}));

    const TImage& bare = map.Layers()[1].Image;
    // 0xFF0000FF is what a missing `trans` leaves behind, so the field cannot tell an image
    // without one from an image that names this very colour.
    EXPECT_EQ(bare.Trans, 0xFF0000FFu);
    EXPECT_TRUE(bare.Source.empty() && bare.Data.Data.empty());
    EXPECT_EQ(map.Layers()[2].Image.Trans, 0x10203040u);
    EXPECT_EQ(map.Layers()[2].Image.Width, 0);
}

// The second element does not merge with the first: attributes it lacks go back to their defaults.
// Only the source "b.png" is given, so format, colour and size of the first image are gone.
TEST(LayerData, ASecondImageElementOverwritesEveryAttribute)
{
    ScratchDir dir;
    TTiledMap map;
    testsupport::LoadMapText(dir, map, R"(<map><tileset>
        <image format="png" source="a.png" trans="#00ff00" width="64" height="32"/>
        <image source="b.png"/></tileset></map>)");
    ASSERT_EQ(map.Tilesets().size(), 1u);
    const TImage& image = map.Tilesets()[0].Image;
    EXPECT_EQ(image.Source, "b.png");
    EXPECT_TRUE(image.Format.empty());
    EXPECT_EQ(image.Trans, 0xFF0000FFu);
    EXPECT_EQ(image.Width, 0);
    EXPECT_EQ(image.Height, 0);
}

} // namespace
} // namespace tiled
