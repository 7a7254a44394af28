/*
 * Loads small maps from a scratch folder and checks the tilesets they yield, both embedded and
 * read from TSX files, along with the errors raised when a tileset cannot be read. A test writes
 * its files first, loads the map, and then compares the map's tileset and layer lists. The two
 * lists are tied together: a collision group inside a tile is stored with that tile and copied
 * into the layer list as well. Several tests also fix what remains in the map after a load that
 * ended in an error.
 */
#include "tests/ReaderFixtures.hpp"
#include "testsupport/OpenCounter.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Map.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tiled {
namespace {

using testsupport::ExpectError;
using testsupport::OpenCounter;
using testsupport::ScratchDir;

// The firstgid and source on the root are bait: a reference must take both from the map. The text
// starts right after the opening parenthesis because an XML declaration must be the very first
// thing in a document.
const char* const DesertTsx = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.2" name="Desert" tilewidth="32" tileheight="32" spacing="1" margin="1" tilecount="48"
         columns="8" firstgid="7" source="elsewhere.tsx">
  <image source="tmw_desert_spacing.png" width="265" height="199"/>
  <tile id="3"><properties><property name="kind" value="sand"/></properties></tile>
</tileset>)";

TEST(Tilesets, EmbeddedTileset)
{
    ScratchDir dir;
    TTiledMap map;
    // Mixes valid elements with near misses. Element names must match in case, so Tile is skipped,
    // while attribute names need not, so FirstGID is read.
    testsupport::LoadMapText(dir, map, R"(<map>
      <tileset firstgid="1" name="Desert" tilewidth="32" tileheight="16" spacing="1" margin="2" tilecount="48" columns="8">
        <image source="desert.png" width="265" height="199"/>
        <properties><property name="a" value="1"/></properties><properties><property name="b" value="2"/></properties>
        <terraintypes><terrain name="sand" tile="1"/></terraintypes><Tile id="9"/><wangsets/>
      </tileset>
      <tileset FirstGID="5"/>
      <tileset/></map>)");
    ASSERT_EQ(map.Tilesets().size(), 3u);
    const TTileset& desert = map.Tilesets()[0];
    EXPECT_EQ(desert.FirstGID, 1);
    // An empty Source marks a tileset that is embedded in the map.
    EXPECT_TRUE(desert.Source.empty());
    EXPECT_EQ(desert.Name, "Desert");
    EXPECT_EQ(desert.TileWidth, 32);
    EXPECT_EQ(desert.TileHeight, 16);
    EXPECT_EQ(desert.Spacing, 1);
    EXPECT_EQ(desert.Margin, 2);
    EXPECT_EQ(desert.TileCount, 48);
    EXPECT_EQ(desert.Columns, 8);
    EXPECT_EQ(desert.TileOffset.ToString(), "0 0");
    EXPECT_EQ(desert.Image.Source, "desert.png");
    EXPECT_EQ(desert.Image.Width, 265);
    ASSERT_EQ(desert.Properties.size(), 2u) << "a second properties element adds to the first";
    EXPECT_EQ(desert.Properties[1].Name, "b");
    EXPECT_TRUE(desert.Tiles.empty()) << "<Tile> is not <tile>";
    // Empty although the input has a terrain: terrain types are turned into a wang set and not
    // stored in this list.
    EXPECT_TRUE(desert.TerrainTypes.empty());

    EXPECT_EQ(map.Tilesets()[1].FirstGID, 5) << "attribute names ignore case";
    EXPECT_EQ(map.Tilesets()[2].FirstGID, 1) << "firstgid defaults to 1";
    // Other numbers left out are 0; firstgid is the exception with its default of 1.
    EXPECT_EQ(map.Tilesets()[2].Columns, 0);
}

TEST(Tilesets, ExternalTilesetTakesFirstGidAndSourceFromTheMap)
{
    ScratchDir dir;
    dir.Write("b.tsx", DesertTsx);
    TTiledMap map;
    // The first reference contradicts the file on name and tile width and has a tile of its own,
    // so the checks show which side wins. The second has no firstgid, although the file's root
    // does.
    testsupport::LoadMapText(dir, map, R"(<map>
      <tileset firstgid="49" source="b.tsx" name="ignored" tilewidth="99"><tile id="1"/></tileset>
      <tileset source="b.tsx"/>
      <tileset firstgid="101" source="b.tsx"/></map>)");
    ASSERT_EQ(map.Tilesets().size(), 3u);
    const TTileset& first = map.Tilesets()[0];
    EXPECT_EQ(first.FirstGID, 49);
    EXPECT_EQ(first.Source, "b.tsx");
    EXPECT_EQ(first.Name, "Desert");
    EXPECT_EQ(first.TileWidth, 32);
    EXPECT_EQ(first.Spacing, 1);
    EXPECT_EQ(first.Columns, 8);
    EXPECT_EQ(first.Image.Source, "tmw_desert_spacing.png");
    ASSERT_EQ(first.Tiles.size(), 1u) << "children of the referencing element are not read";
    EXPECT_EQ(first.Tiles[0].Id, 3);

    // The result is the default 1, not the 7 on the file's root.
    EXPECT_EQ(map.Tilesets()[1].FirstGID, 1) << "the TSX root's own firstgid is not read";
    EXPECT_EQ(map.Tilesets()[2].FirstGID, 101);
    EXPECT_EQ(map.Tilesets()[2].Name, first.Name);
    EXPECT_EQ(map.Tilesets()[2].Tiles.size(), first.Tiles.size());
}

TEST(Tilesets, ExternalPathsAreRelativeToTheMapFolderWithEitherSeparator)
{
    // tsxFile is relative to the scratch folder, source to the map's folder, maps. So
    // ../shared/b.tsx in maps/level.tmx leads to shared/b.tsx. Backslashes count as separators
    // even where the system does not treat them so, and both kinds may be mixed in one path.
    const struct {
        const char* tsxFile;
        const char* source;
    } cases[] = {
        {"maps/tiles/b.tsx", "tiles/b.tsx"},
        {"maps/tiles/b.tsx", "tiles\\b.tsx"},
        {"maps/tiles/deep/b.tsx", "tiles\\deep/b.tsx"},
        {"shared/b.tsx", "../shared/b.tsx"},
        {"shared/b.tsx", "..\\shared\\b.tsx"},
        {"maps/b.tsx", "b.tsx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ScratchDir dir;
        dir.Write(c.tsxFile, DesertTsx);
        TTiledMap map;
        testsupport::LoadMapText(dir, map, std::string(R"(<map><tileset firstgid="2" source=")") + c.source + "\"/></map>",
                                 "maps/level.tmx");
        ASSERT_EQ(map.Tilesets().size(), 1u);
        EXPECT_EQ(map.Tilesets()[0].Name, "Desert");
        // Separators are changed for opening the file only; the stored Source keeps its
        // backslashes.
        EXPECT_EQ(map.Tilesets()[0].Source, c.source) << "kept as written";
    }
}

TEST(Tilesets, TileOffset)
{
    // A missing coordinate is 0, and a later tileoffset replaces an earlier one. Integers may have
    // a leading blank and may be hexadecimal with a dollar sign, so $10 is 16.
    const struct {
        const char* children;
        const char* offset;
    } cases[] = {
        {R"(<tileoffset x="-4" y="8"/>)", "-4 8"},
        {"", "0 0"},
        {R"(<tileoffset x="5"/>)", "5 0"},
        {R"(<tileoffset Y="6"/>)", "0 6"},
        {R"(<tileoffset/>)", "0 0"},
        {R"(<tileoffset x="$10" y=" -2"/>)", "16 -2"},
        {R"(<tileoffset x="1" y="2"/><tileoffset x="3" y="4"/>)", "3 4"},
        {R"(<TileOffset x="1" y="2"/>)", "0 0"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        TTiledMap map;
        testsupport::LoadMapText(dir, map, std::string("<map><tileset>") + c.children + "</tileset></map>");
        EXPECT_EQ(map.Tilesets().at(0).TileOffset.ToString(), c.offset) << c.children;
    }
}

TEST(Tilesets, TileOffsetThatIsNoIntegerRaisesAndKeepsWhatWasStored)
{
    // x is stored before y is read. With x="4" y="2.5" the 4 therefore stays and the offset is 4
    // 0, but with x="a" the valid y is never reached and it is 0 0. An empty value is an error,
    // unlike a missing one, and so is a trailing blank, unlike a leading one.
    const struct {
        const char* element;
        const char* message;
        const char* offset;
    } cases[] = {
        {R"(<tileoffset x="a" y="2"/>)", "'a' is not a valid integer value", "0 0"},
        {R"(<tileoffset x="4" y="2.5"/>)", "'2.5' is not a valid integer value", "4 0"},
        {R"(<tileoffset x="" y="1"/>)", "'' is not a valid integer value", "0 0"},
        {R"(<tileoffset x="1" y="2 "/>)", "'2 ' is not a valid integer value", "1 0"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        TTiledMap map;
        SCOPED_TRACE(c.element);
        ExpectError<ConvertError>(
            [&] { testsupport::LoadMapText(dir, map, std::string("<map><tileset name=\"t\">") + c.element + "</tileset></map>"); },
            c.message);
        // The tileset enters the map's list before its children are read, which is why the name is
        // still there after the error.
        ASSERT_EQ(map.Tilesets().size(), 1u) << "the tileset stays with what was read";
        EXPECT_EQ(map.Tilesets()[0].Name, "t");
        EXPECT_EQ(map.Tilesets()[0].TileOffset.ToString(), c.offset) << c.element;
    }
}

TEST(Tilesets, TilesAndAnimations)
{
    ScratchDir dir;
    TTiledMap map;
    // The tile count of 4 is no limit: id 99999 is accepted. The unknown element inside the
    // animation is passed over.
    testsupport::LoadMapText(dir, map, R"(<map><tileset tilecount="4">
        <tile id="5" terrain="0,0,,1" probability="0.25">
          <properties><property name="solid" value="true" type="bool"/></properties>
          <image source="five.png" width="8"/>
          <animation><frame tileid="3" duration="100"/><frame tileid="4" duration="150"/><other/></animation>
          <animation><frame duration="50"/></animation>
        </tile>
        <tile id="2"><animation/></tile>
        <tile id="99999" terrain="1,2,3,4" probability="x"/>
      </tileset></map>)");
    const std::vector<TTile>& tiles = map.Tilesets().at(0).Tiles;
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0].Id, 5);
    // An empty field between commas is -1, no terrain, whereas 0 is the first terrain.
    EXPECT_EQ(tiles[0].Terrain.ToString(), "0 0 -1 1");
    EXPECT_EQ(tiles[0].Probability, 0.25f);
    ASSERT_EQ(tiles[0].Properties.size(), 1u);
    EXPECT_EQ(tiles[0].Properties[0].AType, "bool");
    EXPECT_EQ(tiles[0].Image.Source, "five.png");
    const std::vector<TFrame>& frames = tiles[0].Animation;
    // Two frames from the first animation and one from the second. The element named other adds
    // none.
    ASSERT_EQ(frames.size(), 3u) << "a second animation adds its frames";
    EXPECT_EQ(frames[0].TileId, 3);
    EXPECT_EQ(frames[0].Duration, 100);
    EXPECT_EQ(frames[1].TileId, 4);
    EXPECT_EQ(frames[1].Duration, 150);
    EXPECT_EQ(frames[2].TileId, 0);
    EXPECT_EQ(frames[2].Duration, 50);

    EXPECT_EQ(tiles[1].Id, 2) << "ids are stored in file order, not sorted";
    EXPECT_TRUE(tiles[1].Animation.empty());
    EXPECT_EQ(tiles[1].Terrain.ToString(), "0 0 0 0") << "no terrain attribute leaves the corners at 0";
    // A tile's probability is 0 when it is missing, unlike a wang colour's, which is then 1.
    EXPECT_EQ(tiles[1].Probability, 0.0f);
    EXPECT_EQ(tiles[2].Id, 99999);
    // The text x is no number, yet it gives 0 without an error. A bad integer, as in a terrain
    // list, ends the load instead.
    EXPECT_EQ(tiles[2].Probability, 0.0f);
}

TEST(Tilesets, BadTerrainEndsTheLoadWithTheTileInItsList)
{
    ScratchDir dir;
    TTiledMap map;
    ExpectError<ConvertError>(
        [&] { testsupport::LoadMapText(dir, map, R"(<map><tileset><tile id="1" terrain="0,a,0,0"/></tileset></map>)"); },
        "'a' is not a valid integer value");
    // The tile is put into the list before its terrain is parsed, so it is still found there after
    // the error.
    ASSERT_EQ(map.Tilesets().at(0).Tiles.size(), 1u);
    EXPECT_EQ(map.Tilesets()[0].Tiles[0].Terrain.ToString(), "0 0 0 0");
}

TEST(Tilesets, CollisionGroupsJoinTheLayerListWhereTheTilesetStands)
{
    ScratchDir dir;
    dir.Write("ext.tsx", R"(<tileset><tile id="0"><objectgroup name="ext"><object/></objectgroup></tile></tileset>)");
    TTiledMap map;
    // Tilesets stand between two layers, so the position of their groups shows. One tile has two
    // groups, and the last tileset comes from a file: its group must land at the reference, just
    // as an embedded one does.
    testsupport::LoadMapText(dir, map, R"(<map>
      <layer name="before"/>
      <tileset>
        <tile id="1"><objectgroup name="c1" draworder="index"><object x="1"/><object x="2"/></objectgroup></tile>
        <tile id="2"><objectgroup name="c2"/><objectgroup name="c3"/></tile>
      </tileset>
      <tileset firstgid="10" source="ext.tsx"/>
      <layer name="after"/></map>)");
    std::vector<std::string> names;
    for (const TLayer& layer : map.Layers())
        names.push_back(layer.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"before", "c1", "c2", "c3", "ext", "after"}));

    const TTile& tile = map.Tilesets().at(0).Tiles.at(0);
    ASSERT_EQ(tile.ObjectGroup.size(), 1u);
    const TLayer& group = tile.ObjectGroup[0];
    EXPECT_EQ(group.LayerType, TLayerType::ltObjectGroup);
    EXPECT_EQ(group.DrawOrder, TObjectsDrawOrder::odoIndex);
    ASSERT_EQ(group.Objects.size(), 2u);
    EXPECT_EQ(group.Objects[1].X, 2.0f);
    // Layer 1 is c1, the same group as in the tile above, with both its objects.
    EXPECT_EQ(map.Layers()[1].Objects.size(), 2u);
    EXPECT_EQ(map.Tilesets()[0].Tiles.at(1).ObjectGroup.size(), 2u);
    EXPECT_EQ(map.Tilesets().at(1).Tiles.at(0).ObjectGroup.at(0).Name, "ext");

    // The two records are copies: changing one leaves the other.
    map.Layers()[1].Objects.clear();
    EXPECT_EQ(map.Tilesets()[0].Tiles[0].ObjectGroup[0].Objects.size(), 2u);
}

// The names in list order, so that one comparison checks the number of layers and their order
// together.
std::vector<std::string> LayerNames(const TTiledMap& map)
{
    std::vector<std::string> names;
    for (const TLayer& layer : map.Layers())
        names.push_back(layer.Name);
    return names;
}

// A small map may name one large file hundreds of times; reading it each time made 4 GB of a
// 1.4 MB file. Each reference still gets a tileset of its own, and the collision groups join the
// layer list each time, as if the file had been read again.
TEST(Tilesets, AFileNamedSeveralTimesIsReadOncePerLoadAndCopiedForEachReference)
{
    ScratchDir dir;
    const std::string tsx = dir.Write("shared.tsx", R"(<tileset name="shared" tilewidth="8">
      <tile id="4"><objectgroup name="wall"><object x="1"/></objectgroup></tile>
      <tile id="5"><objectgroup name="door"/></tile></tileset>)");
    // The folder stays empty but has to exist: the system resolves sub/.. step by step and would
    // fail on a missing sub.
    std::filesystem::create_directories(dir.Path() / "sub");
    // Three spellings of one file. They must be recognised as the same one, or the count of opens
    // below would be higher than 1.
    const std::string mapFile = dir.Write("m.tmx", R"(<map>
      <layer name="before"/>
      <tileset firstgid="1" source="shared.tsx"/>
      <layer name="between"/>
      <tileset firstgid="101" source="./shared.tsx"/>
      <tileset firstgid="201" source="sub/..\shared.tsx"/>
      <layer name="after"/></map>)");
    const OpenCounter counter(tsx);
    // Checked before loading, since the counts below mean something only while the file is being
    // watched.
    ASSERT_TRUE(counter.Watching());
    TTiledMap map;
    map.LoadFromTMX(mapFile);
    EXPECT_EQ(counter.Opens(), 1);

    EXPECT_EQ(LayerNames(map), (std::vector<std::string>{"before", "wall", "door", "between", "wall", "door", "wall",
                                                         "door", "after"}));
    // Layer 4 is the wall of the second reference: before, wall, door and between come ahead of
    // it. Its object must have been copied along with it.
    EXPECT_EQ(map.Layers()[4].Objects.at(0).X, 1.0f);
    const struct {
        int32_t firstGid;
        const char* source;
    } expected[] = {{1, "shared.tsx"}, {101, "./shared.tsx"}, {201, "sub/..\\shared.tsx"}};
    ASSERT_EQ(map.Tilesets().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const TTileset& tileset = map.Tilesets()[i];
        EXPECT_EQ(tileset.FirstGID, expected[i].firstGid);
        EXPECT_EQ(tileset.Source, expected[i].source);
        EXPECT_EQ(tileset.Name, "shared");
        EXPECT_EQ(tileset.TileWidth, 8);
        ASSERT_EQ(tileset.Tiles.size(), 2u);
        EXPECT_EQ(tileset.Tiles[0].ObjectGroup.at(0).Name, "wall");
    }
    // Copies: a change to one record leaves the others.
    map.Tilesets()[0].Tiles[0].ObjectGroup[0].Objects.clear();
    // Layer 1 is the wall of the first reference. One change is made in the tileset list and one
    // in the layer list, and the second reference must show neither.
    map.Layers()[1].Name = "changed";
    EXPECT_EQ(map.Tilesets()[1].Tiles[0].ObjectGroup[0].Objects.size(), 1u);
    EXPECT_EQ(map.Layers()[4].Name, "wall");

    // Once per load: the next load reads the file again, so that a changed file is seen.
    map.LoadFromTMX(mapFile);
    // This relies on Opens() starting afresh after each call: with a running total, the same 1
    // would mean that the second load had not opened the file.
    EXPECT_EQ(counter.Opens(), 1);
    // Three again, not six: a load replaces the tilesets of the previous one.
    EXPECT_EQ(map.Tilesets().size(), 3u);
}

// A JSON map lists its tilesets after its layers, and the collision groups of each move before
// them: the copies for a second reference were once taken from where the first file's groups had
// been, which by then held the map's own layers.
TEST(Tilesets, AJsonMapNamingAFileTwiceCopiesItsCollisionGroupsNotItsLayers)
{
    ScratchDir dir;
    dir.Write("shared.tsx", R"(<tileset name="shared"><tile id="4"><objectgroup name="wall"/></tile>
      <tile id="5"><objectgroup name="door"/></tile></tileset>)");
    TTiledMap map;
    map.LoadFromJSON(dir.Write("m.tmj", R"({"type":"map","layers":[{"type":"tilelayer","name":"ground"},
        {"type":"imagelayer","name":"sky"}],
        "tilesets":[{"firstgid":1,"source":"shared.tsx"},{"firstgid":11,"source":"shared.tsx"}]})"));
    // The first reference puts wall and door ahead of ground and sky. The second puts its copies
    // after those but still ahead of the map's layers, so positions noted while the file was read
    // no longer hold.
    EXPECT_EQ(LayerNames(map), (std::vector<std::string>{"wall", "door", "wall", "door", "ground", "sky"}));
}

// A source may climb out of the map's folder to anything on the machine: /dev/zero gave an
// endless read, a FIFO without a writer a load that never returned.
TEST(Tilesets, ASourceThatIsNoRegularFileFailsAtOnce)
{
    ScratchDir dir;
    // The pipe has no writer, and an ordinary open for reading would block until one came. If the
    // check for a regular file were lost, this test would hang instead of failing.
    ASSERT_EQ(::mkfifo((dir.Path() / "pipe.tsx").c_str(), 0600), 0);
    // Up from the map's folder to the root, one "../" per folder.
    const std::filesystem::path folders = dir.Path().relative_path();
    std::string up;
    for (auto depth = std::distance(folders.begin(), folders.end()); depth > 0; --depth)
        up += "../";
    for (const std::string& source : {up + "dev/zero", std::string("pipe.tsx")}) {
        SCOPED_TRACE(source);
        TTiledMap map;
        const std::string mapFile = dir.Write("m.tmx", "<map><tileset firstgid=\"1\" source=\"" + source + "\"/></map>");
        // The message holds the map's folder and the source joined as written, with the ../ steps
        // left in.
        ExpectError<FileError>([&] { map.LoadFromTMX(mapFile); },
                               "Cannot open file \"" + dir.Path().string() + "/" + source + "\". Not a regular file");
        EXPECT_TRUE(map.Tilesets().empty());
    }
}

TEST(Tilesets, TsxThatCannotBeReadAddsNoTileset)
{
    // An empty file gets the same message as a wrong root element. Tileset with a capital is a
    // wrong root too, since element names must match in case.
    const struct {
        const char* name;
        const char* tsx; // nullptr: no such file
        std::string message; // "{dir}" stands for the map's folder
    } cases[] = {
        {"missing", nullptr, "Cannot open file \"{dir}/tiles/b.tsx\". No such file or directory"},
        {"root map", "<map/>", "Root element of TSX file must be <tileset>"},
        {"root Tileset", "<Tileset/>", "Root element of TSX file must be <tileset>"},
        {"empty", "", "Root element of TSX file must be <tileset>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        // A null pointer leaves the file out, while an empty string writes an empty file; the two
        // rows expect different messages.
        if (c.tsx)
            dir.Write("tiles/b.tsx", c.tsx);
        TTiledMap map;
        std::string message = c.message;
        // The scratch folder's path is known only at run time, so it is filled in here. Rows whose
        // message has no placeholder are left as they are.
        if (const auto at = message.find("{dir}"); at != std::string::npos)
            message.replace(at, 5, dir.Path().string());
        ExpectError<Error>(
            [&] { testsupport::LoadMapText(dir, map, R"(<map><tileset name="a"/><tileset source="tiles\b.tsx"/></map>)"); },
            message);
        // Tileset a, read before the failing reference, stays. The failing one leaves no
        // half-filled entry, unlike an embedded tileset with a bad value, which keeps its place in
        // the list.
        EXPECT_EQ(map.Tilesets().size(), 1u);
        // The earlier tileset is still there, but the map does not count as loaded.
        EXPECT_FALSE(map.Active());
    }
}

} // namespace
} // namespace tiled
