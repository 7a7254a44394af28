// The Tiled editor's own reading of a map as a second, independent source. For each of our maps
// and each real map saved by the editor, the editor exports the map as JSON with its tilesets
// embedded and its templates detached; our reading of the original and our JSON reader's reading
// of the export must then agree field by field, but for the ways the export itself changes a map.
// Those are listed once, below, each with its reason.

#include "testsupport/Folders.hpp"
#include "testsupport/ModelComparison.hpp"
#include "tiled/MapFormat.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef TMX_SHARED_DIR
#error "TMX_SHARED_DIR names the folder of the real maps"
#endif

namespace {

namespace fs = std::filesystem;
using testsupport::Allowance;
using testsupport::Leeway;

// What Tiled 1.8.2's `--export-map json --embed-tilesets --detach-templates` changes in a map.
const Allowance TiledExport[] = {
    {"Tilesets[*].FirstGID", Leeway::AnyValue,
     "the export numbers the tilesets afresh, each after the last one's tiles"},
    {"*", Leeway::SameTile, "gids (cells, tile objects) follow the renumbered tilesets"},
    {"Layers[*].Data.Encoding", Leeway::AnyValue,
     "the editor keeps one layer data format for a map, the last layer's it read, and writes every layer in it"},
    {"Layers[*].Data.Compression", Leeway::AnyValue,
     "the editor keeps one layer data format for a map, the last layer's it read, and writes every layer in it"},
    {"Tilesets[*].Source", Leeway::Dropped, "--embed-tilesets writes every tileset into the map"},
    {"*.Image.Source", Leeway::SameFile, "image paths are written relative to the exported file"},
    {"*Properties[*].Value", Leeway::SameFile, "file properties are written relative to the exported file"},
    {"Layers[*].Image.Width", Leeway::Dropped, "Tiled 1.8 writes no size for an image layer's image"},
    {"Layers[*].Image.Height", Leeway::Dropped, "Tiled 1.8 writes no size for an image layer's image"},
    {"*.Objects[*].Template", Leeway::Dropped, "--detach-templates merges each template into its objects"},
    {"*Properties[*].AType", Leeway::Matching, "TMX leaves out the type of a string property; JSON names it",
     R"("")", R"("string")"},
    {"*Properties[*].Value", Leeway::SameNumber, "the editor writes a float in the shortest form that reads back"},
    {"Tilesets[*].Tiles[*].Terrain", Leeway::Dropped,
     "the editor turns terrain types and tiles' terrain corners into a wang set and writes no terrain"},
    {"Tilesets[*].TileCount", Leeway::FilledIn, "the editor counts the tiles of a tileset that states no count"},
    {"Tilesets[*].Columns", Leeway::FilledIn, "the editor works out the columns of a tileset that states none"},
    {"*Objects[*].Id", Leeway::FilledIn, "the editor gives every object without an id one"},
    {"Layers[*].Id", Leeway::FilledIn, "the editor gives every layer without an id one"},
    {"NextObjectId", Leeway::FilledIn, "the editor counts the ids it has given"},
    {"NextLayerId", Leeway::FilledIn, "the editor counts the ids it has given"},
    {"*Objects[*].Width", Leeway::FilledIn, "a tile object without a size takes its tile's"},
    {"*Objects[*].Height", Leeway::FilledIn, "a tile object without a size takes its tile's"},
    // What Tiled 1.9 and later added, which 1.8 does not know and drops.
    {"Class", Leeway::Dropped, "classes came with Tiled 1.9"},
    {"*.Class", Leeway::Dropped, "classes came with Tiled 1.9"},
    {"*Objects[*].Type_", Leeway::Dropped, "an object's class in \"class\" came with Tiled 1.9"},
    {"Tilesets[*].Tiles[*].Type_", Leeway::Dropped, "a tile's class in \"class\" came with Tiled 1.9"},
    {"Tilesets[*].TileRenderSize", Leeway::Dropped, "tile render sizes came with Tiled 1.9"},
    {"Tilesets[*].FillMode", Leeway::Dropped, "fill modes came with Tiled 1.9"},
    {"Tilesets[*].Tiles[*].ImageRect", Leeway::Dropped, "tiles cut from an image by a rectangle came with Tiled 1.9"},
    {"*Properties[*].PropertyType", Leeway::Dropped,
     "the editor keeps no property type it finds no definition of, and the definitions live in a project"},
    // What 1.8 knows and writes into a plain export, but not with --embed-tilesets or
    // --detach-templates (either of which makes it export a changed copy of the map).
    {"Layers[*].Locked", Leeway::Dropped, "the export's copy of the map keeps no layer's lock"},
    {"Layers[*].RepeatX", Leeway::Dropped, "the export's copy of the map keeps no image layer's repeat"},
    {"Layers[*].RepeatY", Leeway::Dropped, "the export's copy of the map keeps no image layer's repeat"},
    {"Version", Leeway::AnyValue, "the export is in the format of Tiled 1.8"},
    {"TiledVersion", Leeway::AnyValue, "the export names the editor that wrote it"},
};

// What the export changes in one map only, by the map's path ("realmaps/iso/iso.tmx").
struct MapAllowance {
    std::string_view Map;
    Allowance Rule;
};

const MapAllowance TiledExportOfMap[] = {
    // The images were not copied with these maps (see their README): the editor cuts no tiles from
    // an image it cannot load, and writes no size for it.
    {"realmaps/iso/iso.tmx", {"Tilesets[*].TileCount", Leeway::Dropped, "the tileset image is missing"}},
    {"realmaps/racing/racing.tmx", {"Tilesets[*].Tiles[*].Image.Width", Leeway::Dropped, "the tile images are missing"}},
    {"realmaps/racing/racing.tmx", {"Tilesets[*].Tiles[*].Image.Height", Leeway::Dropped, "the tile images are missing"}},
    // Our render test maps: an image that is not there on purpose, and chunks of 4 x 4 cells, which
    // the editor keeps and writes as its own blocks of 16 x 16 (the pixel tests compare the cells'
    // pictures with the editor's).
    {"testdata/render/missing-*", {"Tilesets[*].TileCount", Leeway::Dropped, "the tileset image is missing"}},
    {"testdata/render/missing-*", {"Tilesets[*].Tiles[*].Image.Width", Leeway::Dropped, "a tile image is missing"}},
    {"testdata/render/missing-*", {"Tilesets[*].Tiles[*].Image.Height", Leeway::Dropped, "a tile image is missing"}},
    {"testdata/render/infinite-*", {"Layers[*].Data.Chunks*", Leeway::AnyValue, "the editor writes chunks of 16 x 16"}},
    // An image layer placed by x and y alone, as older editors wrote it: the editor reads the
    // position as its offsets too. The model keeps what the file says; the renderer applies the
    // editor's reading (InheritedOf), and the pixel tests hold it to the editor's picture.
    {"testdata/objects/image-layers.tmx", {"Layers[*].OffsetX", Leeway::AnyValue, "the editor takes an image layer's x for its offset"}},
    {"testdata/objects/image-layers.tmx", {"Layers[*].OffsetY", Leeway::AnyValue, "the editor takes an image layer's y for its offset"}},
    {"testdata/objects/image-layers.tmx", {"Layers[*].ExactOffsetX", Leeway::AnyValue, "the editor takes an image layer's x for its offset"}},
    {"testdata/objects/image-layers.tmx", {"Layers[*].ExactOffsetY", Leeway::AnyValue, "the editor takes an image layer's y for its offset"}},
    // Tiles animated by The Mana World's convention, properties "animation-frameN" and
    // "animation-delayN" (in hundredths of a second), which the editor turns into animations.
    {"realmaps/sot-goldenfields/maps/goldenfields/main.tmx",
     {"Tilesets[*].Tiles[*].Animation*", Leeway::FilledIn, "animation properties turned into an animation"}},
    // Without sub-rectangles (Tiled 1.9) each tile of the collection is its whole 64 x 48 image,
    // and the editor makes a collection's tile size that of its largest tile.
    {"testdata/format/tilesets.tm*", {"Tilesets[1].TileWidth", Leeway::Matching, "tiles are whole images", "32", "64"}},
    {"testdata/format/tilesets.tm*", {"Tilesets[1].TileHeight", Leeway::Matching, "tiles are whole images", "32", "48"}},
    // A class property without members, whose class the editor has no definition of, comes back
    // as an empty string.
    {"testdata/format/objects.tm*",
     {"Layers[0].Objects[0].Properties[\"empty\"].Value", Leeway::Matching, "an empty class", "\"{}\"", "\"\""}},
    {"testdata/format/objects.tm*",
     {"Layers[0].Objects[0].Properties[\"empty\"].AType", Leeway::Matching, "an empty class", "\"class\"",
      "\"string\""}},
};

struct MapFile {
    std::string relative; // "testdata/desert.tmx", "realmaps/iso/iso.tmx"
    fs::path path;
};

void PrintTo(const MapFile& m, std::ostream* out) { *out << m.relative; }

std::string TestName(const testing::TestParamInfo<MapFile>& info)
{
    std::string name = info.param.relative.substr(info.param.relative.find('/') + 1);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

std::string ReadText(const fs::path& p)
{
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The maps under `root`/`folder`: TMX and JSON files, but JSON tilesets.
std::vector<MapFile> MapsIn(const fs::path& root, const std::string& folder)
{
    std::vector<MapFile> maps;
    if (!fs::is_directory(root / folder))
        return maps;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        const fs::path& p = entry.path();
        const std::string ext = p.extension().string();
        if (!entry.is_regular_file() || (ext != ".tmx" && ext != ".tmj" && ext != ".json"))
            continue;
        if (ext == ".json" && ReadText(p).find("\"layers\"") == std::string::npos)
            continue;
        maps.push_back({fs::relative(p, root).string(), p});
    }
    std::sort(maps.begin(), maps.end(), [](const MapFile& a, const MapFile& b) { return a.relative < b.relative; });
    return maps;
}

const fs::path SharedDir = TMX_SHARED_DIR;

std::vector<MapFile> RealMaps()
{
    std::vector<MapFile> maps = MapsIn(SharedDir, "realmaps");
    const std::vector<MapFile> more = MapsIn(SharedDir, "realmaps2");
    maps.insert(maps.end(), more.begin(), more.end());
    return maps;
}

std::string Quoted(const std::string& s)
{
    std::string out = "'";
    for (const char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The editor's export of `map` into `folder`; fails the test when the editor cannot make one.
fs::path Export(const fs::path& map, const fs::path& folder)
{
    // The editor keeps settings and a runtime folder; each run gets its own, in the scratch folder.
    fs::create_directories(folder / "config");
    fs::create_directory(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all);
    const fs::path out = folder / "export.tmj";
    const std::string command = "env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=" + Quoted((folder / "config").string()) +
                                " XDG_RUNTIME_DIR=" + Quoted((folder / "runtime").string()) +
                                " tiled --export-map json --embed-tilesets --detach-templates " +
                                Quoted(map.string()) + " " + Quoted(out.string()) + " >" +
                                Quoted((folder / "tiled.log").string()) + " 2>&1";
    const int status = std::system(command.c_str());
    if (status != 0 || !fs::is_regular_file(out))
        ADD_FAILURE() << "the Tiled editor (Debian package tiled) did not export " << map << ", status " << status
                      << ":\n"
                      << ReadText(folder / "tiled.log");
    return out;
}

std::vector<Allowance> AllowancesFor(const MapFile& map)
{
    std::vector<Allowance> rules(std::begin(TiledExport), std::end(TiledExport));
    for (const MapAllowance& m : TiledExportOfMap)
        if (testsupport::GlobMatches(m.Map, map.relative))
            rules.push_back(m.Rule);
    return rules;
}

void ExpectSameReading(const MapFile& file)
{
    const fs::path& map = file.path;
    testsupport::ScratchDir scratch;
    const fs::path exported = Export(map, scratch.Path());
    if (testing::Test::HasFailure())
        return;
    tiled::TTiledMap ours;
    tiled::TTiledMap theirs;
    tiled::LoadMap(ours, map.string(), tiled::MapFormatByName(map.string()));
    theirs.LoadFromJSON(exported.string());

    const std::vector<Allowance> rules = AllowancesFor(file);
    std::map<const Allowance*, int> allowed;
    std::ostringstream unallowed;
    int failures = 0;
    for (const testsupport::Difference& d : testsupport::CompareModels(ours, theirs, rules)) {
        if (d.AllowedBy) {
            ++allowed[d.AllowedBy];
        } else if (++failures <= 60) {
            unallowed << "\n  " << ToString(d);
        }
    }
    if (failures > 60)
        unallowed << "\n  ... and " << failures - 60 << " more";
    EXPECT_EQ(failures, 0) << "our reading of " << map << " (first) and of Tiled's export (second) differ:"
                           << unallowed.str();
    for (const auto& [rule, count] : allowed)
        std::cout << "allowed " << count << " x " << rule->Path << ": " << rule->Reason << "\n";
}

class OwnMap : public testing::TestWithParam<MapFile> {};

TEST_P(OwnMap, ReadsAsTiledReadsIt) { ExpectSameReading(GetParam()); }

INSTANTIATE_TEST_SUITE_P(TestData, OwnMap, testing::ValuesIn(MapsIn(testsupport::SourceDir(), "testdata")), TestName);

class RealMap : public testing::TestWithParam<MapFile> {};

TEST_P(RealMap, ReadsAsTiledReadsIt) { ExpectSameReading(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Shared, RealMap, testing::ValuesIn(RealMaps()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RealMap);

TEST(RealMaps, AreThere)
{
    for (const char* folder : {"realmaps", "realmaps2"})
        if (!fs::is_directory(SharedDir / folder))
            GTEST_SKIP() << "no real maps to compare with Tiled's reading: " << (SharedDir / folder)
                         << " is not a folder (configure with -DTMX_SHARED_DIR=FOLDER)";
    EXPECT_EQ(RealMaps().size(), 25u);
}

} // namespace
