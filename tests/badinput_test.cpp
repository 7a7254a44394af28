// Every kind of bad TMX input the reader must survive.

#include "tests/BadInputTable.hpp"
#include "tests/ReaderFixtures.hpp"

namespace tiled {
namespace {

using testsupport::Base64;
using testsupport::CellBytes;
using testsupport::Compress;
using testsupport::ScratchDir;
using testsupport::Wrapper;
using testsupport::ZstdCompress;

// Feeds broken or odd TMX maps and TSX tilesets to the reader and states, one table row per case,
// whether the load succeeds or which kind of error it raises and with what text. The helpers wrap
// a fragment in a small document and return it as a list of path and content pairs; Rows builds
// the table from those lists, and the test at the end passes it to ExpectEveryRowAsStated. A row
// can carry a check on the map, and error rows use it too, to pin down what was read before the
// failure.
const std::string TmxRootError = "Root element of TMX file must be <map>";
const std::string TsxRootError = "Root element of TSX file must be <tileset>";

// The file is always m.tmx, so a row built on this must name m.tmx as the path to load. A
// std::string also keeps zero bytes in the content: the PNG row passes its length of 16, since a
// bare literal would end at the first zero.
std::vector<File> Map(std::string xml) { return {{"m.tmx", std::move(xml)}}; }

// Both parts are pasted in without escaping, so data can also be markup: the chunk row passes
// whole chunk elements through it. A stray ampersand would make the XML itself faulty instead of
// the layer data.
std::string LayerXml(std::string_view attributes, std::string_view data)
{
    return "<layer name=\"l\"><data " + std::string(attributes) + ">" + std::string(data) + "</data></layer>";
}

std::vector<File> MapWithData(std::string_view attributes, std::string_view data, std::string_view mapAttributes = "")
{
    return Map("<map " + std::string(mapAttributes) + ">" + LayerXml(attributes, data) + "</map>");
}

// The last row built on this fixes the order of work: a point is added before its coordinates are
// converted. "0,0 1,1" with two trailing spaces splits into a third, empty point, so the
// conversion fails on '' and three points remain.
std::vector<File> MapWithObject(std::string_view shape)
{
    return Map("<map><objectgroup><object>" + std::string(shape) + "</object></objectgroup></map>");
}

// Takes several sibling elements too, as the FirstGID row needs three. In the ChunkRenderRect
// rows, 4 columns put tile 5 in column 1 of row 1, so sizes of -32 and -16 give the corner -32,
// -16 and stay negative as width and height. With 0 columns no column can be computed, and the
// rect is all zeros.
std::vector<File> MapWithTileset(std::string_view tileset)
{
    return Map("<map>" + std::string(tileset) + "</map>");
}

// tsxPath names the file to create, while the map always asks for bad.tsx, so the path has to be a
// form of that name. The folder row passes it with a trailing slash and expects the error for a
// directory.
std::vector<File> WithTsx(std::string tsxPath, std::string tsx)
{
    // With the layer after the tileset, a failed tileset can be seen to stop the reading: the
    // empty TSX row expects no layers at all.
    return {{"m.tmx", R"(<map><tileset firstgid="1" source="bad.tsx"/><layer/></map>)"},
            {std::move(tsxPath), std::move(tsx)}};
}

// A row gives a name, the files, the path to load, the outcome, the error text (empty where the
// map loads) and, where needed, a check on the map. The rows outlive this function, so checks that
// use a local vector capture it by value; a reference would dangle once Rows returns.
std::vector<Row> Rows()
{
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < 25; ++i)
        values.push_back(i + 1);
    const std::string bytes = CellBytes(values); // 100 bytes
    // Reused whole, damaged and cut short. Dropping its last 4 bytes removes just the checksum,
    // and that row still expects all 25 cells, whereas a checksum that is present but wrong raises
    // an error.
    const std::string zlib = Compress(bytes);
    std::string badChecksum = zlib;
    // A zlib stream ends in a four-byte Adler-32 checksum, so this damages no compressed data. XOR
    // with a nonzero value changes the byte whatever it was.
    badChecksum.back() = static_cast<char>(badChecksum.back() ^ 0x55);
    std::string badHeader = zlib;
    // The low four bits of a zlib stream's first byte name the method, and 8 means deflate. With 9
    // the header is refused before anything is inflated, hence the row's expectation of no cells.
    badHeader[0] = 0x09;
    const std::vector<int32_t> all(values.begin(), values.end());
    // 16 cells are 64 of the 100 bytes. A wrong checksum is noticed at the end of the stream, and
    // this much is expected to be kept; the last 9 cells, 36 bytes, are lost with the error.
    const std::vector<int32_t> firstBlock(all.begin(), all.begin() + 16);

    // Incomplete data is cut to whole cells of 4 bytes. Ten Base64 characters carry 60 bits, so 7
    // bytes and one cell; seven carry 42 bits, so 5 bytes and again one cell; 10 inflated bytes
    // give two cells and drop two bytes. The declared map size neither limits nor pads the cells.
    return {
        // --- the map file ---
        {"missing file", {}, "missing.tmx", Outcome::FileError, "Cannot open file \"{dir}/missing.tmx\". No such file or directory"},
        {"empty file", Map(""), "m.tmx", Outcome::FormatError, TmxRootError},
        {"text that is not XML", Map("This is not a map.\n"), "m.tmx", Outcome::FormatError, TmxRootError},
        {"binary that is not XML", Map(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), "m.tmx", Outcome::FormatError, TmxRootError},
        {"markup that is not XML", Map("<<>>"), "m.tmx", Outcome::XmlError, "{dir}/m.tmx: XML parse error: Could not determine tag type at offset 1"},
        {"truncated XML", Map(R"(<map width="2" height="1"><layer><data encoding="csv">1,)"), "m.tmx", Outcome::XmlError,
         "{dir}/m.tmx: XML parse error: Start-end tags mismatch at offset 55"},
        {"root Map", Map("<Map/>"), "m.tmx", Outcome::FormatError, TmxRootError},
        {"root tileset", Map(R"(<tileset name="t"/>)"), "m.tmx", Outcome::FormatError, TmxRootError},
        // --- layer data ---
        {"bad CSV token", MapWithData(R"(encoding="csv")", "1,two,3"), "m.tmx", Outcome::ConvertError, "'two' is not a valid integer value",
         [](const TTiledMap& m) { EXPECT_EQ(CellsOf(m).at(0), 1); }},
        {"CSV with fewer cells than the map", MapWithData(R"(encoding="csv")", "1,2", R"(width="3" height="2")"), "m.tmx", Outcome::Loads, "",
         [](const TTiledMap& m) { ExpectCells(m, {1, 2}); }},
        {"CSV with more cells than the map", MapWithData(R"(encoding="csv")", "1,2,3,4,5,6", R"(width="2" height="2")"), "m.tmx", Outcome::Loads, "",
         [](const TTiledMap& m) { ExpectCells(m, {1, 2, 3, 4, 5, 6}); }},
        {"Base64 with junk and whitespace", MapWithData(R"(encoding="base64")", "\n\t AQ*AA\r\n  AA IAA~AA= ==\n"), "m.tmx", Outcome::Loads, "",
         [](const TTiledMap& m) { ExpectCells(m, {1, 2}); }},
        {"Base64 of ten characters", MapWithData(R"(encoding="base64")", "AQAAAAIAAA"), "m.tmx", Outcome::Loads, "",
         [](const TTiledMap& m) { ExpectCells(m, {1}); }},
        {"Base64 of seven characters", MapWithData(R"(encoding="base64")", "AQAAAAI"), "m.tmx", Outcome::Loads, "",
         [](const TTiledMap& m) { ExpectCells(m, {1}); }},
        {"corrupt zlib header", MapWithData(R"(encoding="base64" compression="zlib")", Base64(badHeader)), "m.tmx",
         Outcome::DecompressionError, "data error", [](const TTiledMap& m) { ExpectCells(m, {}); }},
        {"corrupt zlib checksum", MapWithData(R"(encoding="base64" compression="zlib")", Base64(badChecksum)), "m.tmx",
         Outcome::DecompressionError, "data error", [firstBlock](const TTiledMap& m) { ExpectCells(m, firstBlock); }},
        {"truncated zlib", MapWithData(R"(encoding="base64" compression="zlib")", Base64(zlib.substr(0, zlib.size() - 4))), "m.tmx",
         Outcome::Loads, "", [all](const TTiledMap& m) { ExpectCells(m, all); }},
        {"zlib cut in half", MapWithData(R"(encoding="base64" compression="zlib")", Base64(zlib.substr(0, zlib.size() / 2))), "m.tmx",
         Outcome::Loads, "", [all](const TTiledMap& m) {
             // How many cells come out depends on where the cut falls in the compressed stream, so
             // the row asks for fewer than 25 and for a matching prefix, not for a fixed count.
             const std::vector<int32_t> cells = CellsOf(m);
             EXPECT_LT(cells.size(), all.size());
             EXPECT_TRUE(std::equal(cells.begin(), cells.end(), all.begin()));
         }},
        {"gzip data declared as zlib", MapWithData(R"(encoding="base64" compression="zlib")", Base64(Compress(bytes, Wrapper::GZip))),
         "m.tmx", Outcome::DecompressionError, "data error"},
        {"zlib data declared as gzip", MapWithData(R"(encoding="base64" compression="gzip")", Base64(zlib)), "m.tmx",
         Outcome::DecompressionError, "data error"},
        {"zlib with a preset dictionary", MapWithData(R"(encoding="base64" compression="zlib")", Base64(Compress(bytes, Wrapper::ZLib, testsupport::BestCompression, "dict"))),
         "m.tmx", Outcome::DecompressionError, "need dictionary"},
        {"inflated length no multiple of 4", MapWithData(R"(encoding="base64" compression="zlib")", Base64(Compress(bytes.substr(0, 10)))),
         "m.tmx", Outcome::Loads, "", [](const TTiledMap& m) { ExpectCells(m, {1, 2}); }},
        {"zlib in a map of 2^31-1 by 2^31-1 cells", MapWithData(R"(encoding="base64" compression="zlib")", Base64(zlib),
                                                               R"(width="2147483647" height="2147483647")"),
         "m.tmx", Outcome::Loads, "", [all](const TTiledMap& m) { ExpectCells(m, all); }},
        {"zstd in a map of 2^31-1 by 2^31-1 cells", MapWithData(R"(encoding="base64" compression="zstd")", Base64(ZstdCompress(bytes)),
                                                               R"(width="2147483647" height="2147483647")"),
         "m.tmx", Outcome::Loads, "", [all](const TTiledMap& m) { ExpectCells(m, all); }},
        // A frame that says it holds 2^40 bytes and holds 8, in one raw block.
        {"zstd frame claiming a terabyte", MapWithData(R"(encoding="base64" compression="zstd")",
                                                      Base64(std::string("\x28\xB5\x2F\xFD\xE0\0\0\0\0\0\x01\0\0\x41\0\0", 16) +
                                                             bytes.substr(0, 8))),
         "m.tmx", Outcome::DecompressionError, "Frame requires too much memory for decoding",
         [](const TTiledMap& m) { ExpectCells(m, {}); }},
        {"unknown encoding", MapWithData(R"(encoding="base32")", "AQAAAA=="), "m.tmx", Outcome::FormatError,
         R"(Unsupported layer data encoding "base32")"},
        {"chunks of 2^31-1 by 2^31-1 and of negative size",
         MapWithData(R"(encoding="base64" compression="zlib")",
                     R"(<chunk x="-2147483648" y="2147483647" width="2147483647" height="2147483647">)" + Base64(zlib) +
                         R"(</chunk><chunk width="-4" height="-4">)" + Base64(zlib) + "</chunk>"),
         "m.tmx", Outcome::Loads, "", [all](const TTiledMap& m) {
             const std::vector<TChunk>& chunks = m.Layers().at(0).Data.Chunks;
             ASSERT_EQ(chunks.size(), 2u);
             EXPECT_EQ(chunks[0].X, INT32_MIN);
             // The cells follow from the data alone: neither the huge size of this chunk nor the
             // negative one of the next changes how many are read.
             EXPECT_EQ(chunks[0].Data, all);
             EXPECT_EQ(chunks[1].Width, -4);
             EXPECT_EQ(chunks[1].Data, all);
         }},
        // --- map attributes ---
        {"width and height 0", MapWithData(R"(encoding="csv")", "1", R"(width="0" height="0")"), "m.tmx", Outcome::Loads, "",
         [](const TTiledMap& m) { EXPECT_EQ(m.Width(), 0); ExpectCells(m, {1}); }},
        {"negative width and height", MapWithData(R"(encoding="csv")", "1", R"(width="-5" height="-1")"), "m.tmx", Outcome::Loads, "",
         [](const TTiledMap& m) { EXPECT_EQ(m.Width(), -5); EXPECT_EQ(m.Height(), -1); ExpectCells(m, {1}); }},
        {"width and height 2^31-1", MapWithData(R"(encoding="csv")", "1,2", R"(width="2147483647" height="2147483647")"), "m.tmx", Outcome::Loads, "",
         [](const TTiledMap& m) { EXPECT_EQ(m.Width(), 2147483647); EXPECT_EQ(m.Height(), 2147483647); ExpectCells(m, {1, 2}); }},
        {"attribute names in mixed case", Map(R"(<map WIDTH="3" TileHeight="8"><layer NAME="a" Visible="0"><data Encoding="csv">5</data></layer></map>)"),
         "m.tmx", Outcome::Loads, "", [](const TTiledMap& m) {
             // Attribute names match in any case, so none of these falls back to a default.
             EXPECT_EQ(m.Width(), 3);
             EXPECT_EQ(m.TileHeight(), 8);
             EXPECT_EQ(m.Layers().at(0).Name, "a");
             EXPECT_FALSE(m.Layers()[0].Visible);
             ExpectCells(m, {5});
         }},
        {"element names in the wrong case", Map(R"(<map><Layer/><TileSet/><ObjectGroup/><IMAGELAYER/><layer><Data encoding="csv">x</Data></layer></map>)"),
         "m.tmx", Outcome::Loads, "", [](const TTiledMap& m) {
             // Element names must match exactly, so the four misspelt elements before the layer
             // are passed over. The Data element is skipped too: its x would otherwise raise an
             // error, as 'two' does in the CSV row.
             EXPECT_EQ(m.Layers().size(), 1u);
             EXPECT_TRUE(m.Tilesets().empty());
             ExpectCells(m, {});
         }},
        // --- tilesets ---
        {"missing TSX", Map(R"(<map><tileset source="none.tsx"/></map>)"), "m.tmx", Outcome::FileError,
         "Cannot open file \"{dir}/none.tsx\". No such file or directory", [](const TTiledMap& m) { EXPECT_TRUE(m.Tilesets().empty()); }},
        {"empty TSX", WithTsx("bad.tsx", ""), "m.tmx", Outcome::FormatError, TsxRootError,
         [](const TTiledMap& m) { EXPECT_TRUE(m.Tilesets().empty()); EXPECT_TRUE(m.Layers().empty()); }},
        {"TSX that is not XML", WithTsx("bad.tsx", R"(<tileset name=)"), "m.tmx", Outcome::XmlError,
         "{dir}/bad.tsx: XML parse error: Error parsing element attribute at offset 14", [](const TTiledMap& m) { EXPECT_TRUE(m.Tilesets().empty()); }},
        {"TSX whose root is map", WithTsx("bad.tsx", "<map/>"), "m.tmx", Outcome::FormatError, TsxRootError,
         [](const TTiledMap& m) { EXPECT_TRUE(m.Tilesets().empty()); }},
        {"TSX path pointing at a folder", WithTsx("bad.tsx/", ""), "m.tmx", Outcome::FileError, "Cannot open file \"{dir}/bad.tsx\". Is a directory",
         [](const TTiledMap& m) { EXPECT_TRUE(m.Tilesets().empty()); }},
        {"tile id far beyond the tile count", MapWithTileset(R"(<tileset tilecount="4" columns="2"><tile id="2000000000"/></tileset>)"),
         "m.tmx", Outcome::Loads, "", [](const TTiledMap& m) { EXPECT_EQ(m.Tilesets().at(0).Tiles.at(0).Id, 2000000000); }},
        {"animation frame without tileid", MapWithTileset(R"(<tileset><tile id="1"><animation><frame duration="80"/></animation></tile></tileset>)"),
         "m.tmx", Outcome::Loads, "", [](const TTiledMap& m) {
             const TFrame& frame = m.Tilesets().at(0).Tiles.at(0).Animation.at(0);
             // A missing tileid reads as 0, and the frame is kept with its duration.
             EXPECT_EQ(frame.TileId, 0);
             EXPECT_EQ(frame.Duration, 80);
         }},
        {"tilesets with FirstGID out of order",
         MapWithTileset(R"(<tileset name="a" firstgid="1"/><tileset name="b" firstgid="100"/><tileset name="c" firstgid="50"/>)"),
         "m.tmx", Outcome::Loads, "", [](const TTiledMap& m) {
             // File order counts, not the nearest FirstGID: the tilesets start at 1, 100 and 50,
             // so 60 belongs to a although c starts at 50, and 120 to c although b starts at 100.
             // Sorting them while reading would change both answers.
             EXPECT_EQ(m.GIDToTileset(60)->Name, "a");
             EXPECT_EQ(m.GIDToTileset(120)->Name, "c");
         }},
        {"map with no tilesets", MapWithData(R"(encoding="csv")", "1,2", R"(width="2" height="1")"), "m.tmx", Outcome::Loads, "",
         [](const TTiledMap& m) {
             // Cells may hold ids that no tileset covers; the lookup then answers with null, so
             // callers must test the result.
             EXPECT_EQ(m.GIDToTileset(1), nullptr);
             EXPECT_EQ(m.GIDToTileset(0), nullptr);
         }},
        {"Columns 0", MapWithTileset(R"(<tileset tilewidth="32" tileheight="32" columns="0"/>)"), "m.tmx", Outcome::Loads, "",
         [](const TTiledMap& m) { EXPECT_EQ(m.Tilesets().at(0).ChunkRenderRect(3), (TIntRect{0, 0, 0, 0})); }},
        {"negative tile sizes", MapWithTileset(R"(<tileset tilewidth="-32" tileheight="-16" columns="4"/>)"), "m.tmx", Outcome::Loads, "",
         [](const TTiledMap& m) { EXPECT_EQ(m.Tilesets().at(0).ChunkRenderRect(5), (TIntRect{-32, -16, -32, -16})); }},
        // --- points ---
        {"points with a bad number", MapWithObject(R"(<polygon points="0,0 a,1"/>)"), "m.tmx", Outcome::ConvertError,
         "'a' is not a valid floating point value"},
        {"points with a single coordinate", MapWithObject(R"(<polyline points="5"/>)"), "m.tmx", Outcome::ConvertError,
         "'' is not a valid floating point value"},
        {"points with trailing spaces", MapWithObject(R"(<polygon points="0,0 1,1  "/>)"), "m.tmx", Outcome::ConvertError,
         "'' is not a valid floating point value",
         [](const TTiledMap& m) { EXPECT_EQ(m.Layers().at(0).Objects.at(0).Points.size(), 3u); }},
    };
}

// The whole table runs as one test, so a new case needs a row and no test of its own.
TEST(BadInput, EveryRowLoadsOrRaisesAsStated)
{
    ExpectEveryRowAsStated(Rows());
}

} // namespace
} // namespace tiled
