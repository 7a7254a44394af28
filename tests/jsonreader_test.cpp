// The JSON map reader where JSON says things its own way: properties in both forms, the older
// forms of per-tile data, members in any order, layers whose kind comes last, tilesets of either
// format from maps of either format, numbers that do not fit, and the state a load leaves.

#include "tests/ReaderFixtures.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tiled {
namespace {

using testsupport::ExpectError;
using testsupport::ScratchDir;

// Writes the text into the scratch directory and loads it by path, so tileset sources in the text
// are found relative to that directory. Returns the map for chained checks. Errors pass through to
// the caller, and a second call with the same name reuses the file name.
const TTiledMap& LoadJson(const ScratchDir& dir, TTiledMap& map, const std::string& text, const std::string& name = "m.tmj")
{
    map.LoadFromJSON(dir.Write(name, text));
    return map;
}

// Flattens each property to name=value:type, in list order, so one comparison covers count, order
// and all three fields. A property without a type ends in a bare colon.
std::vector<std::string> Texts(const std::vector<TProperty>& list)
{
    std::vector<std::string> texts;
    for (const TProperty& p : list)
        texts.push_back(p.Name + "=" + p.Value + ":" + p.AType);
    return texts;
}

TEST(JsonReader, PropertyValuesBecomeTextByTheirKind)
{
    ScratchDir dir;
    TTiledMap map;
    LoadJson(dir, map, R"({"type":"map","layers":[],"properties":[
        {"name":"s","type":"string","value":"a \"b\"\n\u00e9"},
        {"name":"i","type":"int","value":-42},
        {"name":"big","type":"int","value":18446744073709551615},
        {"name":"f","type":"float","value":2.50},
        {"name":"whole","type":"float","value":3.0},
        {"name":"tenth","type":"float","value":0.1},
        {"name":"huge","type":"float","value":1e400},
        {"name":"b","type":"bool","value":false},
        {"name":"c","type":"color","value":"#ff80c0ff"},
        {"name":"file","type":"file","value":"../a.png"},
        {"name":"o","type":"object","value":7},
        {"name":"k","type":"class","propertytype":"K","value":{"n":{"x":1.50,"s":"t"},"l":[true,null]}},
        {"name":"none","value":null},
        {"value":"no name"}]})");
    // Every value is stored as text, so 18446744073709551615 and 1e400 survive although no integer
    // or float field could hold them. Numbers take their short form, 2.50 as 2.5 and 3.0 as 3. A
    // class value becomes compact JSON on one line, null becomes empty text, and a property with
    // no name is kept with an empty one.
    EXPECT_EQ(Texts(map.Properties()),
              (std::vector<std::string>{"s=a \"b\"\n\xC3\xA9:string", "i=-42:int", "big=18446744073709551615:int", "f=2.5:float",
                                        "whole=3:float", "tenth=0.1:float", "huge=1e400:float", "b=false:bool",
                                        "c=#ff80c0ff:color", "file=../a.png:file", "o=7:object",
                                        R"(k={"n":{"x":1.5,"s":"t"},"l":[true,null]}:class)", "none=:", "=no name:"}));
}

TEST(JsonReader, OlderPropertiesAreAnObjectWithTheirTypesBeforeOrAfter)
{
    ScratchDir dir;
    TTiledMap map;
    // Values and types come in two separate objects that must be joined by name. The layer has its
    // types first, the map and the object have them last, so neither order may be relied on.
    LoadJson(dir, map, R"({"type":"map",
        "layers":[{"type":"objectgroup","propertytypes":{"hp":"int"},"properties":{"hp":3,"tag":"x"},
                   "objects":[{"properties":{"speed":1.5},"propertytypes":{"speed":"float"}}]}],
        "properties":{"title":"T","level":2},
        "propertytypes":{"level":"int","title":"string","absent":"bool"}})");
    // The order is that of "properties", not of the types. "absent" has a type but no value and
    // makes no property; "tag", in the layer below, has a value but no type and keeps an empty
    // one.
    EXPECT_EQ(Texts(map.Properties()), (std::vector<std::string>{"title=T:string", "level=2:int"}));
    EXPECT_EQ(Texts(map.Layers().at(0).Properties), (std::vector<std::string>{"hp=3:int", "tag=x:"}));
    EXPECT_EQ(Texts(map.Layers()[0].Objects.at(0).Properties), (std::vector<std::string>{"speed=1.5:float"}));
}

TEST(JsonReader, OlderTilesAreKeyedByIdWithTheirPropertiesApart)
{
    ScratchDir dir;
    TTiledMap map;
    // One tile's data is spread over three objects keyed by the id as text. Tile 10 has to be put
    // together from all three, tile 2 from two, and tile 4 appears in "tiles" alone.
    LoadJson(dir, map, R"({"type":"map","layers":[],"tilesets":[{"firstgid":1,"name":"old",
        "tileproperties":{"10":{"door":true},"2":{"hp":5}},
        "tilepropertytypes":{"10":{"door":"bool"},"2":{"hp":"int"}},
        "tiles":{"10":{"animation":[{"tileid":3,"duration":50}]},"4":{"probability":0.5}}}]})");
    const std::vector<TTile>& tiles = map.Tilesets().at(0).Tiles;
    ASSERT_EQ(tiles.size(), 3u);
    // Tiles come out in numeric order of id: 2, 4, 10. The file names 10 first, and sorting the
    // keys as text would put "10" before "2", so the keys have to be compared as numbers.
    EXPECT_EQ(tiles[0].Id, 2);
    EXPECT_EQ(Texts(tiles[0].Properties), (std::vector<std::string>{"hp=5:int"}));
    EXPECT_EQ(tiles[1].Id, 4);
    EXPECT_EQ(tiles[1].Probability, 0.5f);
    EXPECT_EQ(tiles[2].Id, 10);
    EXPECT_EQ(Texts(tiles[2].Properties), (std::vector<std::string>{"door=true:bool"}));
    ASSERT_EQ(tiles[2].Animation.size(), 1u);
    EXPECT_EQ(tiles[2].Animation[0].TileId, 3);
}

// A tileset whose tile 1 has a collision group, and two layers, in either order of the members.
std::string MapWithCollision(bool tilesetsFirst)
{
    const std::string layers = R"("layers":[{"type":"tilelayer","name":"ground","data":[1]},{"type":"imagelayer","name":"sky"}])";
    const std::string tilesets = R"("tilesets":[{"firstgid":1,"tiles":[{"id":1,
        "objectgroup":{"draworder":"index","name":"shape","objects":[{"id":1,"width":4}],"type":"objectgroup"}}]}])";
    // "type" is always last, so the reader has seen the layers and tilesets before it reaches the
    // member that says this is a map.
    return "{" + (tilesetsFirst ? tilesets + "," + layers : layers + "," + tilesets) + R"(,"type":"map"})";
}

TEST(JsonReader, CollisionGroupsComeBeforeTheMapsLayersWhereverTheTilesetsStand)
{
    for (const bool tilesetsFirst : {false, true}) {
        SCOPED_TRACE(tilesetsFirst ? "tilesets first" : "layers first");
        ScratchDir dir;
        TTiledMap map;
        LoadJson(dir, map, MapWithCollision(tilesetsFirst));
        // Two layers are in the text; the third is the collision group of the tile, placed ahead
        // of them. When the layers come first in the file, it still has to end up in front.
        ASSERT_EQ(map.Layers().size(), 3u);
        EXPECT_EQ(map.Layers()[0].Name, "shape");
        EXPECT_EQ(map.Layers()[0].LayerType, TLayerType::ltObjectGroup);
        EXPECT_EQ(map.Layers()[0].DrawOrder, TObjectsDrawOrder::odoIndex);
        EXPECT_EQ(map.Layers()[1].Name, "ground");
        EXPECT_EQ(map.Layers()[2].Name, "sky");
        // The group is also kept with its tile, objects included, besides standing in the map's
        // layer list.
        const TTile& tile = map.Tilesets().at(0).Tiles.at(0);
        ASSERT_EQ(tile.ObjectGroup.size(), 1u);
        EXPECT_EQ(tile.ObjectGroup[0].Objects.at(0).Width, 4.0f);
    }
}

TEST(JsonReader, ALayerKeepsOnlyWhatItsKindReads)
{
    ScratchDir dir;
    TTiledMap map;
    // Every kind given every member; "type" comes last, as the editor writes it.
    const std::string everything = R"("data":[5],"draworder":"index","image":"a.png","imagewidth":8,
        "objects":[{"id":1}],"x":3,"y":4,"offsetx":1,"opacity":0.5,"visible":false,"name":"n",)";
    LoadJson(dir, map, R"({"type":"map","layers":[{)" + everything + R"("type":"tilelayer"},{)" + everything +
                           R"("type":"objectgroup"},{)" + everything + R"("type":"imagelayer"},
        {"type":"group","layers":[{"type":"tilelayer","name":"inside"}]},
        {"type":"objectgroup"},{"type":"imagelayer","image":"b.png","transparentcolor":"#ff00ff"}]})");
    ASSERT_EQ(map.Layers().size(), 7u);
    const TLayer& tiles = map.Layers()[0];
    EXPECT_EQ(tiles.LayerType, TLayerType::ltLayer);
    EXPECT_EQ(tiles.Data.Data, (std::vector<int32_t>{5}));
    EXPECT_EQ(tiles.Data.Encoding, TEncodingType::etCSV);
    EXPECT_EQ(tiles.DrawOrder, TObjectsDrawOrder::odoIndex);
    EXPECT_TRUE(tiles.Objects.empty());
    EXPECT_EQ(tiles.Image.Source, "");
    EXPECT_EQ(tiles.X, 0);
    EXPECT_EQ(tiles.OffsetX, 1);
    EXPECT_EQ(tiles.Opacity, 0.5f);
    EXPECT_FALSE(tiles.Visible);
    const TLayer& objects = map.Layers()[1];
    EXPECT_EQ(objects.LayerType, TLayerType::ltObjectGroup);
    EXPECT_TRUE(objects.Data.Data.empty());
    EXPECT_EQ(objects.Data.Encoding, TEncodingType::etNone);
    EXPECT_EQ(objects.Objects.size(), 1u);
    EXPECT_EQ(objects.DrawOrder, TObjectsDrawOrder::odoIndex);
    EXPECT_EQ(objects.Image.Width, 0);
    EXPECT_EQ(objects.Y, 0);
    const TLayer& image = map.Layers()[2];
    EXPECT_EQ(image.LayerType, TLayerType::ltImageLayer);
    EXPECT_TRUE(image.Data.Data.empty());
    EXPECT_TRUE(image.Objects.empty());
    EXPECT_EQ(image.Image.Source, "a.png");
    EXPECT_EQ(image.Image.Width, 8);
    EXPECT_EQ(image.Image.Trans, 0xFF0000FFu) << "the TMX image's default";
    EXPECT_EQ(image.X, 3);
    EXPECT_EQ(image.Y, 4);
    // The group, then the layer inside it; defaults where nothing is given.
    EXPECT_EQ(map.Layers()[3].LayerType, TLayerType::ltGroup);
    EXPECT_EQ(map.Layers()[4].Name, "inside");
    EXPECT_EQ(map.Layers()[4].Parent, 3);
    EXPECT_EQ(map.Layers()[5].DrawOrder, TObjectsDrawOrder::odoTopDown);
    EXPECT_EQ(map.Layers()[5].Opacity, 1.0f);
    EXPECT_TRUE(map.Layers()[5].Visible);
    EXPECT_EQ(map.Layers()[6].Image.Trans, 0xFFFF00FFu);
}

TEST(JsonReader, ObjectsOfEveryKind)
{
    ScratchDir dir;
    TTiledMap map;
    dir.Write("t.tj", R"({"object":{"name":"from the template"},"type":"template"})");
    LoadJson(dir, map, R"({"type":"map","layers":[{"type":"objectgroup","objects":[
        {"id":1,"name":"r","type":"area","x":1.25,"y":-2,"width":10,"height":5,"rotation":45,"visible":false},
        {"id":2,"ellipse":true},
        {"id":3,"point":true,"x":4},
        {"id":4,"polygon":[{"x":0,"y":0},{"x":32.5,"y":-1}]},
        {"id":5,"polyline":[{"x":1,"y":2}],"ellipse":false},
        {"id":6,"gid":2147483649,"text":{"text":"hi","wrap":true}},
        {"id":7,"template":"t.tj"}]}]})");
    const std::vector<TTiledObject>& o = map.Layers().at(0).Objects;
    ASSERT_EQ(o.size(), 7u);
    EXPECT_EQ(o[0].Name, "r");
    EXPECT_EQ(o[0].Type_, "area");
    EXPECT_EQ(o[0].X, 1.25f);
    EXPECT_EQ(o[0].Y, -2.0f);
    EXPECT_EQ(o[0].Rotation, 45.0f);
    EXPECT_FALSE(o[0].Visible);
    EXPECT_EQ(o[0].Primitive, TTileObjectPrimitive::topRectangle);
    EXPECT_TRUE(o[1].Visible);
    EXPECT_EQ(o[1].Primitive, TTileObjectPrimitive::topEllipse);
    EXPECT_EQ(o[2].Primitive, TTileObjectPrimitive::topPoint);
    EXPECT_EQ(o[3].Primitive, TTileObjectPrimitive::topPoligon);
    ASSERT_EQ(o[3].Points.size(), 2u);
    EXPECT_EQ(o[3].Points[1].X, 32.5f);
    EXPECT_EQ(o[3].Points[1].Y, -1.0f);
    EXPECT_EQ(o[4].Primitive, TTileObjectPrimitive::topPolyLine);
    EXPECT_EQ(static_cast<uint32_t>(o[5].GId), 0x80000001u);
    EXPECT_EQ(o[5].Primitive, TTileObjectPrimitive::topText);
    EXPECT_EQ(o[5].Text.Text, "hi");
    EXPECT_TRUE(o[5].Text.Wrap);
    EXPECT_EQ(o[6].Id, 7);
    EXPECT_EQ(o[6].Template, "t.tj");
    EXPECT_EQ(o[6].Name, "from the template");
}

TEST(JsonReader, AMemberWrittenTwiceKeepsTheLastValue)
{
    ScratchDir dir;
    TTiledMap map;
    // A repeat replaces and does not append: cells [1] and then [2,3] must leave two cells, not
    // three. Polygon and polyline share one list of points, so the later member sets both the
    // shape and the points, and the polygon's single point is gone.
    LoadJson(dir, map, R"({"width":1,"type":"map","width":2,"layers":[{"type":"tilelayer","data":[1],"data":[2,3]},)"
                       R"({"type":"objectgroup","objects":[{"polygon":[{"x":1,"y":1}],"polyline":[{"x":2,"y":3},{"x":4,"y":5}]}]}]})");
    EXPECT_EQ(map.Width(), 2);
    EXPECT_EQ(map.Layers().at(0).Data.Data, (std::vector<int32_t>{2, 3}));
    const TTiledObject& shape = map.Layers().at(1).Objects.at(0);
    EXPECT_EQ(shape.Primitive, TTileObjectPrimitive::topPolyLine);
    EXPECT_EQ(shape.Points, (std::vector<TPoint2f>{{2, 3}, {4, 5}}));
}

// Chunks and points go one by one into lists that grow by doubling, and each Base64 chunk through
// the one decoder of its layer: 100,000 of each load at once, every one kept in file order.
TEST(JsonReader, ManyChunksAndPointsKeepEveryOne)
{
    constexpr int Count = 100000;
    // Gives 1 to 7 in turn: i = 6 gives 7 and i = 7 gives 1 again. Neighbouring chunks always
    // differ, so one that is lost, doubled or decoded into its neighbour shows up.
    const auto cell = [](int i) { return static_cast<uint32_t>(i % 7 + 1); };
    std::string chunks;
    std::string points;
    for (int i = 0; i < Count; ++i) {
        const std::string comma = i > 0 ? "," : "";
        chunks += comma + R"({"x":)" + std::to_string(i) + R"(,"width":1,"height":1,"data":")" +
                  testsupport::Base64(testsupport::CellBytes({cell(i)})) + "\"}";
        points += comma + R"({"x":)" + std::to_string(i) + R"(,"y":-1})";
    }
    ScratchDir dir;
    TTiledMap map;
    // "encoding" follows the chunks, so the reader meets 100,000 strings before it learns that
    // they are Base64.
    LoadJson(dir, map, R"({"type":"map","infinite":true,"layers":[{"type":"tilelayer","chunks":[)" + chunks +
                           R"(],"encoding":"base64"},{"type":"objectgroup","objects":[{"polygon":[)" + points + "]}]}]}");
    const std::vector<TChunk>& read = map.Layers().at(0).Data.Chunks;
    // The sizes are asserted before the loop indexes both lists.
    ASSERT_EQ(read.size(), static_cast<std::size_t>(Count));
    const std::vector<TPoint2f>& shape = map.Layers().at(1).Objects.at(0).Points;
    ASSERT_EQ(shape.size(), static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // ASSERT and not EXPECT, so a fault early in the lists stops at the first bad index and
        // does not print up to 100,000 failures.
        ASSERT_EQ(read[at].X, i);
        ASSERT_EQ(read[at].Data, (std::vector<int32_t>{static_cast<int32_t>(cell(i))})) << i;
        ASSERT_EQ(shape[at], (TPoint2f{static_cast<float>(i), -1.0f})) << i;
    }
}

TEST(JsonReader, VersionIsTextWhetherStringOrNumber)
{
    ScratchDir dir;
    TTiledMap map;
    EXPECT_EQ(LoadJson(dir, map, R"({"type":"map","version":1.2})").Version(), "1.2");
    // As a string the version keeps its last zero. Written as a number, 1.10 would lose it, since
    // number text is given in its shortest form.
    EXPECT_EQ(LoadJson(dir, map, R"({"type":"map","version":"1.10"})").Version(), "1.10");
}

// The tileset every test below names, in both formats.
const char* const Tsx = R"(<tileset name="t" tilewidth="8" tileheight="4" spacing="1" margin="2" tilecount="6" columns="3">
 <tileoffset x="-1" y="2"/>
 <properties><property name="p" type="int" value="5"/></properties>
 <image source="t.png" width="26" height="10"/>
 <tile id="3" terrain="0,,1,2" probability="0.25"><animation><frame tileid="4" duration="70"/></animation></tile>
</tileset>)";
// Must describe the same tileset as the TSX text above, as one function checks both. The formats
// differ in form: the empty second entry of the TSX terrain is -1 here, and the image is spread
// over three members of the tileset itself. A change to one text needs the same change in the
// other and in ExpectTheTileset.
const char* const Tsj = R"({"type":"tileset","name":"t","tilewidth":8,"tileheight":4,"spacing":1,"margin":2,"tilecount":6,
 "columns":3,"tileoffset":{"x":-1,"y":2},"properties":[{"name":"p","type":"int","value":5}],
 "image":"t.png","imagewidth":26,"imageheight":10,
 "tiles":[{"id":3,"terrain":[0,-1,1,2],"probability":0.25,"animation":[{"tileid":4,"duration":70}]}]})";

// The first gid and the source are parameters because they come from the map; the rest comes from
// the tileset's own text. The ASSERT lines leave only this function, so a caller goes on to its
// next tileset after a failure.
void ExpectTheTileset(const TTileset& t, int32_t firstGid, const std::string& source)
{
    EXPECT_EQ(t.FirstGID, firstGid);
    EXPECT_EQ(t.Source, source);
    EXPECT_EQ(t.Name, "t");
    EXPECT_EQ(t.TileWidth, 8);
    EXPECT_EQ(t.TileHeight, 4);
    EXPECT_EQ(t.Spacing, 1);
    EXPECT_EQ(t.Margin, 2);
    EXPECT_EQ(t.TileCount, 6);
    EXPECT_EQ(t.Columns, 3);
    EXPECT_EQ(t.TileOffset.Data, (std::array<int32_t, 2>{-1, 2}));
    EXPECT_EQ(Texts(t.Properties), (std::vector<std::string>{"p=5:int"}));
    EXPECT_EQ(t.Image.Source, "t.png");
    EXPECT_EQ(t.Image.Width, 26);
    EXPECT_EQ(t.Image.Height, 10);
    EXPECT_EQ(t.Image.Trans, 0xFF0000FFu);
    ASSERT_EQ(t.Tiles.size(), 1u);
    EXPECT_EQ(t.Tiles[0].Id, 3);
    EXPECT_EQ(t.Tiles[0].Terrain.Data, (std::array<int32_t, 4>{0, -1, 1, 2}));
    EXPECT_EQ(t.Tiles[0].Probability, 0.25f);
    ASSERT_EQ(t.Tiles[0].Animation.size(), 1u);
    EXPECT_EQ(t.Tiles[0].Animation[0].TileId, 4);
    EXPECT_EQ(t.Tiles[0].Animation[0].Duration, 70);
}

TEST(JsonReader, TilesetFilesOfEitherFormatFromMapsOfEitherFormat)
{
    ScratchDir dir;
    dir.Write("sets/t.tsx", Tsx);
    dir.Write("sets/t.tsj", Tsj);
    dir.Write("sets/t.json", Tsj);
    TTiledMap map;
    // The second source uses a backslash. The file must still be found, while the stored Source
    // keeps the text exactly as the map wrote it.
    testsupport::LoadMapText(dir, map, R"(<map><tileset firstgid="1" source="sets/t.tsj"/>
        <tileset firstgid="7" source="sets\t.json"/><tileset firstgid="13" source="sets/t.tsx"/></map>)");
    ASSERT_EQ(map.Tilesets().size(), 3u);
    ExpectTheTileset(map.Tilesets()[0], 1, "sets/t.tsj");
    ExpectTheTileset(map.Tilesets()[1], 7, "sets\\t.json");
    ExpectTheTileset(map.Tilesets()[2], 13, "sets/t.tsx");

    // The second entry has no "firstgid" and is expected to get 1. Its "name" loses to the one in
    // the tileset file, since ExpectTheTileset wants "t".
    LoadJson(dir, map, R"({"type":"map","tilesets":[{"firstgid":1,"source":"sets/t.tsx"},{"source":"sets/t.tsj","name":"ignored"},
        {"firstgid":9,"source":"sets/t.json"}]})");
    ASSERT_EQ(map.Tilesets().size(), 3u);
    ExpectTheTileset(map.Tilesets()[0], 1, "sets/t.tsx");
    ExpectTheTileset(map.Tilesets()[1], 1, "sets/t.tsj");
    ExpectTheTileset(map.Tilesets()[2], 9, "sets/t.json");
}

TEST(JsonReader, AnEmbeddedTilesetIsReadLikeItsFile)
{
    ScratchDir dir;
    TTiledMap map;
    std::string embedded = Tsj;
    // The 16 characters of "type":"tileset" are swapped for a first gid, so the embedded form has
    // no "type" and must be read without one. The expected source is empty because no file is
    // involved.
    embedded.replace(embedded.find(R"("type":"tileset")"), 16, R"("firstgid":21)");
    LoadJson(dir, map, R"({"type":"map","tilesets":[)" + embedded + "]}");
    ASSERT_EQ(map.Tilesets().size(), 1u);
    ExpectTheTileset(map.Tilesets()[0], 21, "");
}

// As the TMX reader leaves it for a root that is not a map or a file that is not XML, whichever
// member of the root tells, and wherever the walk finds the text is no JSON.
TEST(JsonReader, ARootErrorOrTextThatIsNoJsonLeavesTheMapAsItWasButInactive)
{
    ScratchDir dir;
    TTiledMap map;
    // Gives the map one layer, one property and a width of 3, none of which the texts below would
    // leave in place if any of their content were stored.
    testsupport::LoadMapText(dir, map, R"(<map width="3"><layer name="old"/><properties><property name="p"/></properties></map>)");
    // Every text fails, for different reasons: a root of the wrong type, with or without a cell
    // that does not fit, a broken number in a proper map, no "type" at all, an array as root, and
    // a stray letter after a member. The map is shared by all rounds, so what was loaded first
    // must survive each of them.
    for (const char* text : {R"({"width":9,"layers":[{"type":"imagelayer"}],"type":"tileset"})",
                             R"({"width":9,"layers":[{"type":"tilelayer","data":[1,-1]}],"type":"tileset"})",
                             R"({"width":9,"layers":[{"type":"tilelayer","data":[1,2a]}],"type":"map"})",
                             R"({"width":9,"properties":[]})", "[]", "{\"type\":\"map\" x"}) {
        SCOPED_TRACE(text);
        // The base class is expected because the rows fail in different ways; the state afterwards
        // is what has to be the same.
        EXPECT_THROW(map.LoadFromJSON(dir.Write("sub/m.tmj", text)), Error);
        EXPECT_FALSE(map.Active());
        EXPECT_EQ(map.SourceRoot(), dir.Path().string() + "/sub/") << "set before the file is read";
        EXPECT_EQ(map.Width(), 3);
        ASSERT_EQ(map.Layers().size(), 1u);
        EXPECT_EQ(map.Layers()[0].Name, "old");
        EXPECT_EQ(map.Properties().size(), 1u);
    }
}

TEST(JsonReader, AFailureAfterTheRootCheckLeavesWhatWasReadInEmptiedLists)
{
    ScratchDir dir;
    TTiledMap map;
    testsupport::LoadMapText(dir, map, R"(<map width="3"><tileset name="old"/><layer name="old"/></map>)");
    ExpectError<ConvertError>(
        [&] {
            // The order of members matters: "height" and the first cell come before the bad 2.5,
            // "tilesets" and "width" after it. The root's type is right, so the old content is
            // already cleared when the error comes.
            LoadJson(dir, map, R"({"height":2,"layers":[{"type":"tilelayer","name":"new","data":[1,2.5]}],
                "tilesets":[{"name":"never read"}],"type":"map","width":4})");
        },
        "'2.5' is not a valid integer value");
    EXPECT_FALSE(map.Active());
    // Read before the failure, so it stays. The width of 4 comes after it and is never reached,
    // which leaves the default 0 and not the old 3.
    EXPECT_EQ(map.Height(), 2);
    EXPECT_EQ(map.Width(), 0) << "the map's defaults are stored before its members are read";
    EXPECT_TRUE(map.Tilesets().empty());
    ASSERT_EQ(map.Layers().size(), 1u);
    EXPECT_EQ(map.Layers()[0].Name, "new");
    EXPECT_EQ(map.Layers()[0].Data.Data, (std::vector<int32_t>{1}));

    // A tileset file that is not JSON is a failure of the map's load, as a TSX file that is not XML.
    dir.Write("bad.tsj", "{");
    // The layer stands before the tilesets in the text, so it is already stored when the tileset
    // file fails to parse.
    EXPECT_THROW(LoadJson(dir, map, R"({"layers":[{"type":"imagelayer","name":"kept"}],"tilesets":[{"source":"bad.tsj"}],"type":"map"})"),
                 JsonError);
    ASSERT_EQ(map.Layers().size(), 1u);
    EXPECT_EQ(map.Layers()[0].Name, "kept");

    // The same map object recovers: a good load after two failures makes it active again, with no
    // trace of the layer named "kept".
    LoadJson(dir, map, R"({"type":"map","layers":[{"type":"imagelayer"}]})");
    EXPECT_TRUE(map.Active());
    EXPECT_EQ(map.Layers().size(), 1u) << "a second load replaces the lists";
}

// Numbers that do not fit their field: the field's default where the TMX reader takes one for
// text that does not convert, the conversion error where it is strict.
struct Fit {
    // `what` labels the row in failure output. `field` returns double, which holds every int32_t
    // and float exactly, so one table serves fields of both types.
    const char* what;
    std::string json;
    std::function<double(const TTiledMap&)> field;
    double expected;
};

TEST(JsonReader, ANumberThatDoesNotFitGivesTheDefaultWhereTmxDoes)
{
    // The return type is spelled out because a lambda would otherwise return a copy of the whole
    // layer; the same goes for the tileset below.
    const auto layer = [](const TTiledMap& m) -> const TLayer& { return m.Layers().at(0); };
    const auto tileset = [](const TTiledMap& m) -> const TTileset& { return m.Tilesets().at(0); };
    // Shared by six rows, with one bad number in each field: fractions for the ids and the first
    // gid, 1e10 and 4294967296 beyond int32_t, and 1e39 beyond float. As every row loads all of
    // them, none may stop the load.
    const std::string tiles = R"({"type":"map","tilesets":[{"firstgid":2.5,"tilewidth":1e10,"tiles":[{"id":-0.5,
        "probability":1e39,"animation":[{"tileid":1.5,"duration":4294967296}]}]}]})";
    // The default is 0 in every row but "firstgid", where it is 1. "map height, whole" is the
    // counter-check: 3.0 is taken as 3 right after a width that was refused. An object's x of
    // -1e39 gives 0, not minus infinity, and a gid of -1 gives 0, not its bit pattern.
    const Fit fits[] = {
        {"map width", R"({"type":"map","width":10.5,"height":3.0})", [](const TTiledMap& m) { return m.Width(); }, 0},
        {"map height, whole", R"({"type":"map","width":10.5,"height":3.0})", [](const TTiledMap& m) { return m.Height(); }, 3},
        {"image layer x", R"({"type":"map","layers":[{"type":"imagelayer","x":-1.5}]})", [&](const TTiledMap& m) { return layer(m).X; }, 0},
        {"offsety", R"({"type":"map","layers":[{"type":"objectgroup","offsety":2147483648}]})",
         [&](const TTiledMap& m) { return layer(m).OffsetY; }, 0},
        {"object id", R"({"type":"map","layers":[{"type":"objectgroup","objects":[{"id":0.5}]}]})",
         [&](const TTiledMap& m) { return layer(m).Objects.at(0).Id; }, 0},
        {"object x", R"({"type":"map","layers":[{"type":"objectgroup","objects":[{"x":-1e39}]}]})",
         [&](const TTiledMap& m) { return layer(m).Objects.at(0).X; }, 0},
        {"object gid", R"({"type":"map","layers":[{"type":"objectgroup","objects":[{"gid":-1}]}]})",
         [&](const TTiledMap& m) { return layer(m).Objects.at(0).GId; }, 0},
        {"firstgid", tiles, [&](const TTiledMap& m) { return tileset(m).FirstGID; }, 1},
        {"tilewidth", tiles, [&](const TTiledMap& m) { return tileset(m).TileWidth; }, 0},
        {"tile id", tiles, [&](const TTiledMap& m) { return tileset(m).Tiles.at(0).Id; }, 0},
        {"probability", tiles, [&](const TTiledMap& m) { return tileset(m).Tiles.at(0).Probability; }, 0},
        {"frame tileid", tiles, [&](const TTiledMap& m) { return tileset(m).Tiles.at(0).Animation.at(0).TileId; }, 0},
        {"frame duration", tiles, [&](const TTiledMap& m) { return tileset(m).Tiles.at(0).Animation.at(0).Duration; }, 0},
        {"image width", R"({"type":"map","layers":[{"type":"imagelayer","image":"a.png","imagewidth":0.5}]})",
         [&](const TTiledMap& m) { return layer(m).Image.Width; }, 0},
    };
    for (const Fit& fit : fits) {
        SCOPED_TRACE(fit.what);
        ScratchDir dir;
        // A fresh map for each row, so that a value left by an earlier load cannot pass for the
        // default.
        TTiledMap map;
        // Not guarded by any catch: a conversion error thrown here, instead of the default being
        // taken, fails the test.
        LoadJson(dir, map, fit.json);
        EXPECT_EQ(fit.field(map), fit.expected);
    }
}

} // namespace
} // namespace tiled
