#include "tests/ReaderFixtures.hpp"
#include "tiled/Decode.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <zlib.h>

namespace tiled {
namespace {

using testsupport::Base64;
using testsupport::CellBytes;
using testsupport::Compress;
using testsupport::ExpectError;
using testsupport::ScratchDir;
using testsupport::Wrapper;

std::vector<int32_t> Cells(std::initializer_list<uint32_t> values)
{
    std::vector<int32_t> cells;
    for (uint32_t v : values)
        cells.push_back(static_cast<int32_t>(v));
    return cells;
}

// Loads a map holding one layer with the given inside and returns that layer.
TLayer LoadLayer(std::string_view layerXml)
{
    ScratchDir dir;
    TTiledMap map;
    testsupport::LoadMapText(dir, map, "<map width=\"4\" height=\"4\">" + std::string(layerXml) + "</map>");
    EXPECT_EQ(map.Layers().size(), 1u);
    return map.Layers().empty() ? TLayer{} : map.Layers()[0];
}

std::string DataElement(std::string_view attributes, std::string_view inside)
{
    return "<layer><data " + std::string(attributes) + ">" + std::string(inside) + "</data></layer>";
}

TEST(LayerData, LayerAttributesAndDefaults)
{
    const TLayer plain = LoadLayer("<layer/>");
    EXPECT_EQ(plain.LayerType, TLayerType::ltLayer);
    EXPECT_TRUE(plain.Name.empty());
    EXPECT_EQ(plain.Opacity, 1.0f);
    EXPECT_TRUE(plain.Visible);
    EXPECT_EQ(plain.OffsetX, 0);
    EXPECT_TRUE(plain.Data.Data.empty());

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

    const TLayer odd = LoadLayer(R"(<layer opacity="half" visible="false" offsetx="1.5"/>)");
    EXPECT_EQ(odd.Opacity, 1.0f);
    EXPECT_TRUE(odd.Visible) << "only the text \"0\" is false";
    EXPECT_EQ(odd.OffsetX, 0);
}

TEST(LayerData, EveryEncodingDecodesToCells)
{
    const std::vector<int32_t> cells = Cells({1, 2, 0x80000003u, 0x40000004u, 0, 7});
    const std::string bytes = CellBytes({1, 2, 0x80000003u, 0x40000004u, 0, 7});
    const struct {
        std::string name;
        std::string attributes;
        std::string inside;
        TEncodingType encoding;
        TCompressionType compression;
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
        {"compression alone", R"(compression="zlib")", Base64(Compress(bytes)), TEncodingType::etNone, TCompressionType::ctZLib, {}},
        {"elements", "", R"(<tile gid="1"/><tile/><tile gid="3"/>)", TEncodingType::etNone, TCompressionType::ctNone, Cells({1, 0, 3})},
        {"element flags", "", R"(<tile gid="2147483649"/><tile gid="x"/><tile gid="4294967296"/><Tile gid="5"/><other gid="6"/>)", TEncodingType::etNone, TCompressionType::ctNone, Cells({0x80000001u, 0, 0})},
        {"elements ignore text", "", R"(1,2<tile gid="4"/>3)", TEncodingType::etNone, TCompressionType::ctNone, Cells({4})},
        {"unknown encoding", R"(encoding="xml")", R"(<tile gid="8"/>)", TEncodingType::etNone, TCompressionType::ctNone, Cells({8})},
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

TEST(LayerData, CellCountIsWhatTheDataHoldsNotTheMapSize)
{
    // The map is 4 x 4: nothing pads or truncates the list to 16 cells.
    for (const std::size_t count : {1u, 6u, 16u, 40u}) {
        std::string csv = "1";
        for (std::size_t i = 1; i < count; ++i)
            csv += "," + std::to_string(i + 1);
        EXPECT_EQ(LoadLayer(DataElement(R"(encoding="csv")", csv)).Data.Data.size(), count);
        std::vector<uint32_t> values(count, 5);
        EXPECT_EQ(LoadLayer(DataElement(R"(encoding="base64")", Base64(CellBytes(values)))).Data.Data.size(), count);
    }
}

TEST(LayerData, LaterDataElementsAddToTheListAndCsvReplacesIt)
{
    const TLayer added = LoadLayer(R"(<layer><data encoding="base64">AQAAAA==</data><data encoding="base64">AgAAAA==</data></layer>)");
    EXPECT_EQ(added.Data.Data, Cells({1, 2}));
    const TLayer replaced = LoadLayer(R"(<layer><data encoding="base64">AQAAAA==</data><data encoding="csv">7,8</data></layer>)");
    EXPECT_EQ(replaced.Data.Data, Cells({7, 8}));
}

TEST(LayerData, LargeStreamsKeepEveryCell)
{
    // Longer than any inflate buffer, and with two bytes left over that belong to no cell.
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < 70000; ++i)
        values.push_back(i * 2654435761u);
    const std::string bytes = CellBytes(values) + "\x01\x02";
    for (Wrapper wrapper : {Wrapper::ZLib, Wrapper::GZip}) {
        const char* keyword = wrapper == Wrapper::ZLib ? "zlib" : "gzip";
        SCOPED_TRACE(keyword);
        const TLayer layer = LoadLayer(DataElement(std::string("encoding=\"base64\" compression=\"") + keyword + "\"",
                                                   Base64(Compress(bytes, wrapper))));
        ASSERT_EQ(layer.Data.Data.size(), values.size());
        EXPECT_TRUE(std::equal(values.begin(), values.end(), layer.Data.Data.begin(),
                               [](uint32_t v, int32_t c) { return static_cast<int32_t>(v) == c; }));
    }
}

TEST(LayerData, CsvPiecesThatAreNoTileIdRaiseAndKeepTheEntriesBeforeThem)
{
    const struct {
        std::string text;
        std::string message;
        std::vector<int32_t> stored; // the leading entries already converted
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
        ExpectError<ConvertError>(
            [&] { testsupport::LoadMapText(dir, map, "<map><layer/>" + DataElement(R"(encoding="csv")", c.text) + "</map>"); },
            c.message + " is not a valid integer value");
        EXPECT_FALSE(map.Active());
        ASSERT_EQ(map.Layers().size(), 2u) << "the failing layer stays in the list";
        const std::vector<int32_t>& data = map.Layers()[1].Data.Data;
        EXPECT_EQ(data.size(), c.length);
        EXPECT_TRUE(std::equal(c.stored.begin(), c.stored.end(), data.begin()));
    }
}

// Compressed data read the plain way: 64-byte blocks, each adding its whole entries, stopping after
// the first short block; an error ends the read and the entries of the blocks handed over before
// it stay. The reader under test must agree with this for any stream.
struct BlockRead {
    std::vector<int32_t> cells;
    std::optional<std::string> error;
};

BlockRead ReadInBlocks(const std::string& compressed, int windowBits)
{
    BlockRead result;
    z_stream s{};
    inflateInit2(&s, windowBits);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    s.avail_in = static_cast<uInt>(compressed.size());
    for (;;) {
        unsigned char block[64];
        s.next_out = block;
        s.avail_out = sizeof block;
        int status = Z_OK;
        // Z_BUF_ERROR: no progress is possible, the input has ended.
        while (s.avail_out > 0 && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            status = inflate(&s, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                result.error = zError(status);
                inflateEnd(&s);
                return result;
            }
        }
        const std::size_t n = sizeof block - s.avail_out;
        for (std::size_t i = 0; i + 4 <= n; i += 4)
            result.cells.push_back(static_cast<int32_t>(block[i] | block[i + 1] << 8 | block[i + 2] << 16 |
                                                        static_cast<uint32_t>(block[i + 3]) << 24));
        if (n < sizeof block)
            break;
    }
    inflateEnd(&s);
    return result;
}

BlockRead ReadWithReader(const std::string& compressed, const char* keyword)
{
    ScratchDir dir;
    TTiledMap map;
    BlockRead result;
    try {
        testsupport::LoadMapText(dir, map, "<map>" + DataElement(std::string("encoding=\"base64\" compression=\"") +
                                                                   keyword + "\"", Base64(compressed)) + "</map>");
    } catch (const DecompressionError& error) {
        result.error = error.what();
        EXPECT_FALSE(map.Active());
    }
    if (!map.Layers().empty())
        result.cells = map.Layers()[0].Data.Data;
    return result;
}

std::string Flip(std::string s, std::size_t at, unsigned char mask = 0xFF)
{
    s[at] = static_cast<char>(s[at] ^ mask);
    return s;
}

TEST(LayerData, BrokenStreamsKeepTheEntriesOfTheBlocksBeforeTheFailure)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "cell " + std::to_string(i * 7919 % 1000) + ";";
    const std::string bytes = text.substr(0, 1000);
    const std::string zlib = Compress(bytes);
    const std::string gzip = Compress(bytes, Wrapper::GZip);
    const std::string exactBlocks = Compress(bytes.substr(0, 128));
    const std::string nearBlocks = Compress(bytes.substr(0, 100));

    const struct {
        std::string name;
        std::string stream;
        bool gzip;
        std::optional<std::string> error; // nullopt: no error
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BlockRead expected = ReadInBlocks(c.stream, c.gzip ? 15 + 16 : 15);
        const BlockRead actual = ReadWithReader(c.stream, c.gzip ? "gzip" : "zlib");
        // The "corrupt" rows may or may not fail, by what the flipped bit does to the stream.
        if (c.name.rfind("corrupt", 0) != 0) {
            EXPECT_EQ(actual.error, c.error);
        }
        EXPECT_EQ(actual.error, expected.error);
        EXPECT_EQ(actual.cells, expected.cells);
        if (c.entries) {
            EXPECT_EQ(actual.cells.size(), *c.entries);
        }
    }
}

TEST(LayerData, EveryDamagedByteAgreesWithTheBlockReader)
{
    std::string bytes;
    for (uint32_t i = 0; i < 160; ++i)
        bytes += CellBytes({i % 7 == 0 ? i * 977u : i % 5});
    for (Wrapper wrapper : {Wrapper::ZLib, Wrapper::GZip}) {
        const std::string stream = Compress(bytes, wrapper);
        for (std::size_t at = 0; at < stream.size(); ++at) {
            for (unsigned char mask : {0x01, 0x80, 0xFF}) {
                const std::string damaged = Flip(stream, at, mask);
                const BlockRead expected = ReadInBlocks(damaged, static_cast<int>(wrapper));
                BlockRead actual;
                actual.cells = {-7}; // entries already in the list stay in front
                try {
                    AppendInflatedEntries(damaged, wrapper == Wrapper::ZLib ? InflateFormat::ZLib : InflateFormat::GZip,
                                          actual.cells);
                } catch (const DecompressionError& error) {
                    actual.error = error.what();
                }
                ASSERT_EQ(actual.cells.front(), -7);
                actual.cells.erase(actual.cells.begin());
                ASSERT_EQ(actual.error, expected.error) << "byte " << at << " mask " << int{mask};
                ASSERT_EQ(actual.cells, expected.cells) << "byte " << at << " mask " << int{mask};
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
    EXPECT_EQ(full.Trans, 0xFFFF00FFu);
    EXPECT_EQ(full.Width, 64);
    EXPECT_EQ(full.Height, 32);
    EXPECT_EQ(full.Data.Encoding, TEncodingType::etBase64);
    EXPECT_EQ(full.Data.Data, Cells({1, 2, 3}));

    const TImage& bare = map.Layers()[1].Image;
    EXPECT_EQ(bare.Trans, 0xFF0000FFu);
    EXPECT_TRUE(bare.Source.empty() && bare.Data.Data.empty());
    EXPECT_EQ(map.Layers()[2].Image.Trans, 0x10203040u);
    EXPECT_EQ(map.Layers()[2].Image.Width, 0);
}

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
