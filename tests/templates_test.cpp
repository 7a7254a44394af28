// Objects placed from templates, in maps and templates of both formats: what an instance keeps and
// what it takes, a tile template's tileset and gid, each template file read once, and templates
// that are missing, malformed or name templates themselves.

#include "tests/ReaderFixtures.hpp"
#include "testsupport/OpenCounter.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace tiled {
namespace {

using testsupport::ExpectError;
using testsupport::OpenCounter;
using testsupport::ScratchDir;

// Two tileset files: one the map names, one only the tile template names (from its own folder).
void WriteTilesets(const ScratchDir& dir)
{
    // The image is 2 tiles wide and 3 high, which agrees with the 6 tiles stated. That count
    // matters to the tests below: a map with this tileset at gid 1 uses gids 1 to 6, so the next
    // tileset added starts at 7.
    dir.Write("other.tsx", R"(<tileset name="other" tilewidth="8" tileheight="8" tilecount="6" columns="2">
 <image source="tiles.png" width="16" height="24"/></tileset>)");
    // This file lies in tpl/, beside the templates, which name it as plain "tiles.tsx". It is
    // found only if that name is resolved from the template's folder and not from the map's.
    dir.Write("tpl/tiles.tsx", R"(<tileset name="tiles" tilewidth="8" tileheight="8" tilecount="4" columns="2">
 <image source="tiles.png" width="16" height="16"/></tileset>)");
}

// A tile template (tile 3 of tiles.tsx, mirrored) and an ellipse template, in either format.
void WriteTemplates(const ScratchDir& dir, bool json)
{
    // The gid 2147483651 is 0x80000003: the top bit is the mirror flag and the rest is 3, which
    // with a firstgid of 1 is the third tile, local id 2. The id 77 and the position 5, 6 belong
    // to the template alone. The instances made from it in the large test give their own, so none
    // of these numbers may turn up there.
    if (json) {
        dir.Write("tpl/a.tj", R"({"object":{"gid":2147483651,"height":8,"id":77,"name":"tn","properties":[
            {"name":"a","type":"string","value":"1"},{"name":"b","type":"string","value":"2"}],"rotation":30,
            "type":"tt","visible":false,"width":16,"x":5,"y":6},
            "tileset":{"firstgid":1,"source":"tiles.tsx"},"type":"template"})");
        dir.Write("tpl/b.tj", R"({"object":{"ellipse":true,"height":12,"name":"bn","width":10},"type":"template"})");
        return;
    }
    dir.Write("tpl/a.tx", R"(<template><tileset firstgid="1" source="tiles.tsx"/>
 <object name="tn" type="tt" gid="2147483651" width="16" height="8" rotation="30" visible="0" x="5" y="6" id="77">
  <properties><property name="a" value="1"/><property name="b" value="2"/></properties>
 </object></template>)");
    dir.Write("tpl/b.tx", R"(<template><object name="bn" width="10" height="12"><ellipse/></object></template>)");
}

// The same five instances in either format, naming templates with the extension `ext`.
std::string MapText(bool json, const std::string& ext)
{
    // The raw strings are broken off at each template name to splice `ext` in, so a map of one
    // format can name templates of the other. This text lists the tilesets after the layers while
    // the TMX text has them before, and both must end in the same gids.
    if (json)
        return R"({"type":"map","width":4,"height":4,"tilewidth":8,"tileheight":8,"layers":[{"type":"objectgroup","objects":[
            {"id":1,"template":"tpl/a.)" + ext + R"(","x":1,"y":2},
            {"id":2,"template":"tpl/a.)" + ext + R"(","name":"mine","width":3,"x":1,"y":2,"properties":[
                {"name":"b","type":"string","value":"9"},{"name":"c","type":"string","value":"3"}]},
            {"id":3,"template":"tpl/b.)" + ext + R"(","x":1,"y":2,"width":4,"height":5},
            {"id":4,"template":"tpl/b.)" + ext + R"(","x":1,"y":2,"width":4,"height":0,"polygon":[{"x":0,"y":0},{"x":1,"y":1}]},
            {"id":5,"template":"tpl/b.)" + ext + R"("}]}],
            "tilesets":[{"firstgid":1,"source":"other.tsx"}]})";
    return R"(<map width="4" height="4" tilewidth="8" tileheight="8">
 <tileset firstgid="1" source="other.tsx"/>
 <objectgroup>
  <object id="1" template="tpl/a.)" + ext + R"(" x="1" y="2"/>
  <object id="2" template="tpl/a.)" + ext + R"(" name="mine" width="3" x="1" y="2">
   <properties><property name="b" value="9"/><property name="c" value="3"/></properties></object>
  <object id="3" template="tpl/b.)" + ext + R"(" x="1" y="2" width="4" height="5"/>
  <object id="4" template="tpl/b.)" + ext + R"(" x="1" y="2" width="4" height="0"><polygon points="0,0 1,1"/></object>
  <object id="5" template="tpl/b.)" + ext + R"("/>
 </objectgroup></map>)";
}

// The map is written to the top of the scratch folder, since the names in its text, such as
// "tpl/a.tx" and "other.tsx", are relative to the map file. Both templates and tilesets must be on
// disk before this is called.
void Load(TTiledMap& map, const ScratchDir& dir, bool jsonMap, const std::string& text)
{
    if (jsonMap)
        map.LoadFromJSON(dir.Write("m.tmj", text));
    else
        map.LoadFromTMX(dir.Write("m.tmx", text));
}

// What one instance must look like after the load, in the order the objects stand in the map text.
// One table serves the four pairings of map and template format, so a difference between the
// readers shows up as a failure in some of them.
struct Expected {
    int32_t Id;
    const char* Name;
    const char* Type;
    float X, Y, Width, Height, Rotation;
    // Flag bits included. With the top bit set the number does not fit a signed 32-bit integer, so
    // the object's gid is cast to uint32_t before the two are compared.
    uint32_t GId;
    bool Visible;
    TTileObjectPrimitive Primitive;
    // The number of points only; their coordinates are not compared.
    std::size_t Points;
    std::vector<std::string> Properties; // name=value
};

// Turns properties into "name=value" texts in list order, without sorting or dropping repeats. A
// comparison of the results therefore checks the order of a merge too, and would show a property
// that was added twice instead of being replaced.
std::vector<std::string> Texts(const std::vector<TProperty>& list)
{
    std::vector<std::string> texts;
    for (const TProperty& p : list)
        texts.push_back(p.Name + "=" + p.Value);
    return texts;
}

// The values are those of the Tiled editor's export of the TMX map with the TX templates, but
// for the order of merged properties (the editor sorts them by name): the instance's own first.
TEST(Templates, InstancesKeepWhatTheyHaveAndTakeTheRestInEveryFormat)
{
    using P = TTileObjectPrimitive;
    // Tile 3 of tiles.tsx, which joins the map at 1 + other.tsx's 6 tiles: gid 7 + 2, mirrored.
    const uint32_t tile = 0x80000000u | 9u;
    // The size goes as a pair. Object 2 gives width 3 and no height, and object 4 gives 4 x 0;
    // both end with the template's size, 16 x 8 and 10 x 12. Object 3 gives 4 x 5, both above
    // zero, and keeps it. Object 4 also keeps its own polygon of 2 points although the template is
    // an ellipse. Object 2's "b=9" replaces the template's "b=2", and only "a=1" is added behind
    // its own properties.
    const Expected expected[] = {
        {1, "tn", "tt", 1, 2, 16, 8, 30, tile, false, P::topRectangle, 0, {"a=1", "b=2"}},
        {2, "mine", "tt", 1, 2, 16, 8, 30, tile, false, P::topRectangle, 0, {"b=9", "c=3", "a=1"}},
        {3, "bn", "", 1, 2, 4, 5, 0, 0, true, P::topEllipse, 0, {}},
        {4, "bn", "", 1, 2, 10, 12, 0, 0, true, P::topPoligon, 2, {}},
        {5, "bn", "", 0, 0, 10, 12, 0, 0, true, P::topEllipse, 0, {}},
    };
    for (const bool jsonMap : {false, true}) {
        for (const bool jsonTemplates : {false, true}) {
            SCOPED_TRACE(std::string(jsonMap ? "JSON" : "TMX") + " map, " + (jsonTemplates ? "JSON" : "XML") + " templates");
            // A new folder and a new map for each pairing, so no template or tileset of an earlier
            // round can be picked up.
            ScratchDir dir;
            WriteTilesets(dir);
            WriteTemplates(dir, jsonTemplates);
            const std::string ext = jsonTemplates ? "tj" : "tx";
            TTiledMap map;
            Load(map, dir, jsonMap, MapText(jsonMap, ext));
            const std::vector<TTiledObject>& objects = map.Layers().at(0).Objects;
            // This has to stop the test, not just record a failure: the loop runs over the objects
            // read and indexes `expected` with the same number, so a surplus object would read
            // past the table.
            ASSERT_EQ(objects.size(), std::size(expected));
            for (std::size_t i = 0; i < objects.size(); ++i) {
                SCOPED_TRACE(i);
                const TTiledObject& o = objects[i];
                const Expected& e = expected[i];
                EXPECT_EQ(o.Id, e.Id);
                EXPECT_EQ(o.Name, e.Name);
                EXPECT_EQ(o.Type_, e.Type);
                EXPECT_EQ(o.X, e.X);
                EXPECT_EQ(o.Y, e.Y);
                EXPECT_EQ(o.Width, e.Width);
                EXPECT_EQ(o.Height, e.Height);
                EXPECT_EQ(o.Rotation, e.Rotation);
                EXPECT_EQ(static_cast<uint32_t>(o.GId), e.GId);
                EXPECT_EQ(o.Visible, e.Visible);
                EXPECT_EQ(o.Primitive, e.Primitive);
                EXPECT_EQ(o.Points.size(), e.Points);
                EXPECT_EQ(Texts(o.Properties), e.Properties);
                // The name is kept as the map wrote it, even after the merge. Objects 0 and 1 come
                // from template a, the rest from b.
                EXPECT_EQ(o.Template, "tpl/" + std::string(i < 2 ? "a." : "b.") + ext);
            }
            // The map names one tileset. The second comes from template a, and its two instances
            // must share it instead of adding it twice.
            ASSERT_EQ(map.Tilesets().size(), 2u);
            EXPECT_EQ(map.Tilesets()[1].Name, "tiles");
            EXPECT_EQ(map.Tilesets()[1].FirstGID, 7);
            EXPECT_EQ(map.Tilesets()[1].Source, "tpl/tiles.tsx") << "named as from the map's folder";
        }
    }
}

// Tilesets are matched by the file they lead to, not by spelling: the map's
// "./tpl/../tpl/tiles.tsx" and the template's "tiles.tsx" are one file.
TEST(Templates, ATileTemplateUsesTheMapsTilesetOfTheSameFile)
{
    ScratchDir dir;
    WriteTilesets(dir);
    WriteTemplates(dir, false);
    TTiledMap map;
    map.LoadFromTMX(dir.Write("m.tmx", R"(<map>
 <tileset firstgid="1" source="other.tsx"/><tileset firstgid="20" source="./tpl/../tpl/tiles.tsx"/>
 <objectgroup><object template="tpl/a.tx"/><object template="tpl/a.tx" gid="5"/></objectgroup></map>)"));
    ASSERT_EQ(map.Tilesets().size(), 2u) << "no tileset is added";
    // Template gid 3 less its firstgid 1 is local id 2; added to the map's firstgid 20 that is 22,
    // with the mirror bit carried over unchanged.
    EXPECT_EQ(static_cast<uint32_t>(map.Layers()[0].Objects[0].GId), 0x80000000u | 22u);
    // Gid 5 is neither moved to another tileset nor given the template's mirror bit.
    EXPECT_EQ(map.Layers()[0].Objects[1].GId, 5) << "an instance's own gid is the map's already";
}

// A map without tilesets gets them from its templates, in the order the objects first need them. A
// gid then depends on the tile counts of the tilesets added before, so a wrong count would shift
// the later ones.
TEST(Templates, TilesetsAddedForTemplatesFollowOneAnother)
{
    ScratchDir dir;
    WriteTilesets(dir);
    WriteTemplates(dir, false);
    // Without "tilecount" the count comes from the image: 24 x 16 pixels of 8 x 8 tiles hold 6.
    dir.Write("c.tsx", R"(<tileset name="c" tilewidth="8" tileheight="8"><image source="c.png" width="24" height="16"/></tileset>)");
    // The firstgid 5 holds inside this template only. Gid 6 less 5 is local id 1, which becomes 2
    // in the map, where the tileset starts at 1.
    dir.Write("c.tx", R"(<template><tileset firstgid="5" source="c.tsx"/><object gid="6"/></template>)");
    TTiledMap map;
    map.LoadFromTMX(dir.Write("m.tmx", R"(<map><objectgroup>
 <object template="c.tx"/><object template="tpl/a.tx"/><object template="c.tx"/></objectgroup></map>)"));
    ASSERT_EQ(map.Tilesets().size(), 2u);
    EXPECT_EQ(map.Tilesets()[0].Name, "c");
    EXPECT_EQ(map.Tilesets()[0].FirstGID, 1) << "the first tileset of a map without any";
    // 1 plus the 6 tiles of c. The mirrored tile with local id 2 therefore has gid 9, as checked
    // below.
    EXPECT_EQ(map.Tilesets()[1].FirstGID, 7);
    const std::vector<TTiledObject>& o = map.Layers()[0].Objects;
    EXPECT_EQ(o[0].GId, 2);
    EXPECT_EQ(static_cast<uint32_t>(o[1].GId), 0x80000000u | 9u);
    // The third object finds the tileset that the first one added, so it gets the same gid.
    EXPECT_EQ(o[2].GId, 2);
}

TEST(Templates, EachTemplateFileIsReadOncePerLoad)
{
    ScratchDir dir;
    WriteTilesets(dir);
    WriteTemplates(dir, false);
    std::string objects;
    // Each round names b.tx in two spellings. Reading it once for the whole map means telling
    // files apart by where they are, not by the text of the attribute.
    for (int i = 0; i < 50; ++i)
        objects += R"(<object template="tpl/b.tx"/><object template="./tpl/b.tx"/><object template="tpl/a.tx"/>)";
    const std::string file = dir.Write("m.tmx", "<map><objectgroup>" + objects + "</objectgroup></map>");
    // The counters start after the files are written and before the load, so that the opens made
    // by writing them are not counted.
    const OpenCounter b((dir.Path() / "tpl/b.tx").string());
    const OpenCounter a((dir.Path() / "tpl/a.tx").string());
    const OpenCounter tiles((dir.Path() / "tpl/tiles.tsx").string());
    // A count means something only while the file is being watched, so the test stops here if a
    // counter is not at work.
    ASSERT_TRUE(a.Watching() && b.Watching() && tiles.Watching());
    TTiledMap map;
    map.LoadFromTMX(file);
    EXPECT_EQ(b.Opens(), 1);
    EXPECT_EQ(a.Opens(), 1);
    EXPECT_EQ(tiles.Opens(), 1);
    ASSERT_EQ(map.Layers()[0].Objects.size(), 150u);
    // Objects come in threes, and 148 is 3 x 49 + 1: the middle one of the last round, which uses
    // the "./tpl/b.tx" spelling.
    EXPECT_EQ(map.Layers()[0].Objects[148].Name, "bn");
    map.LoadFromTMX(file);
    // One is expected again, not two: the check takes Opens() to start over after it is called, so
    // this is a single new open by the second load.
    EXPECT_EQ(b.Opens(), 1) << "and again by the next load";
}

// A template's object that names a template is taken as it is: no loop, however the files name
// one another.
TEST(Templates, TemplatesNamedByTemplatesAreNotFollowed)
{
    // Three objects in two shapes of loop: self.tx names itself, while x.tj and y.tj name each
    // other. Following either would never end.
    ScratchDir dir;
    dir.Write("self.tx", R"(<template><object name="self" template="self.tx"/></template>)");
    dir.Write("x.tj", R"({"type":"template","object":{"name":"x","template":"y.tj"}})");
    dir.Write("y.tj", R"({"type":"template","object":{"name":"y","template":"x.tj","type":"t"}})");
    TTiledMap map;
    map.LoadFromTMX(dir.Write("m.tmx", R"(<map><objectgroup>
 <object template="self.tx"/><object template="x.tj"/><object template="y.tj"/></objectgroup></map>)"));
    const std::vector<TTiledObject>& o = map.Layers()[0].Objects;
    EXPECT_EQ(o[0].Name, "self");
    EXPECT_EQ(o[1].Name, "x");
    // y.tj has the type "t", so it would show here if x.tj's own template had been merged.
    EXPECT_EQ(o[1].Type_, "") << "nothing from y.tj";
    EXPECT_EQ(o[2].Name, "y");
    // The instance keeps the name the map gave it; the "y.tj" inside the template does not replace
    // it.
    EXPECT_EQ(o[1].Template, "x.tj");
}

// Templates named by a tileset file are relative to it; its tile's own copy of the collision
// group is merged too.
TEST(Templates, ATilesetFilesCollisionObjectsUseTemplatesBesideIt)
{
    // The template exists only in sets/, beside the tileset file, so looking for it from the map's
    // folder would fail the load.
    ScratchDir dir;
    dir.Write("sets/shape.tx", R"(<template><object name="wall" width="8" height="8"><ellipse/></object></template>)");
    dir.Write("sets/walls.tsx", R"(<tileset name="walls" tilewidth="8" tileheight="8">
 <tile id="0"><objectgroup><object template="shape.tx" x="1"/></objectgroup></tile></tileset>)");
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "JSON" : "TMX");
        TTiledMap map;
        if (json)
            map.LoadFromJSON(dir.Write("m.tmj", R"({"type":"map","layers":[{"type":"tilelayer","name":"l"}],
                "tilesets":[{"firstgid":1,"source":"sets/walls.tsx"},{"firstgid":5,"source":"sets/walls.tsx"}]})"));
        else
            map.LoadFromTMX(dir.Write("m.tmx", R"(<map><tileset firstgid="1" source="sets/walls.tsx"/>
 <tileset firstgid="5" source="sets/walls.tsx"/><layer name="l"/></map>)"));
        // The same tileset file is used twice, at gids 1 and 5, and each use puts its tile's
        // collision group in front of the map's own layers: 2 + 1 = 3, with "l" last.
        ASSERT_EQ(map.Layers().size(), 3u);
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const TTiledObject& inLayers = map.Layers()[i].Objects.at(0);
            EXPECT_EQ(inLayers.Name, "wall");
            EXPECT_EQ(inLayers.Primitive, TTileObjectPrimitive::topEllipse);
            EXPECT_EQ(inLayers.X, 1.0f);
            // The collision group is held twice, as a layer and inside the tile. Merging one copy
            // does not change the other, so both are looked at.
            const TTiledObject& inTile = map.Tilesets()[i].Tiles.at(0).ObjectGroup.at(0).Objects.at(0);
            EXPECT_EQ(inTile.Name, "wall");
            EXPECT_EQ(inTile.Width, 8.0f);
        }
        EXPECT_EQ(map.Layers()[2].Name, "l");
    }
}

// Here the layers are read before the tilesets. Tile 3's collision group then goes in at index 0
// and pushes the object group to index 1, so an instance remembered by its old index would be
// looked for in the wrong layer.
TEST(Templates, AJsonMapsTemplateInstancesFollowTheLayersCollisionGroupsMove)
{
    ScratchDir dir;
    // This also writes a.tj, whose tileset file is not there. The map uses only b.tj, which needs
    // no tileset.
    WriteTemplates(dir, true);
    TTiledMap map;
    map.LoadFromJSON(dir.Write("m.tmj", R"({"type":"map","layers":[{"type":"objectgroup","objects":[{"template":"tpl/b.tj"}]}],
        "tilesets":[{"firstgid":1,"tiles":[{"id":3,"objectgroup":{}}]}]})"));
    ASSERT_EQ(map.Layers().size(), 2u);
    EXPECT_TRUE(map.Layers()[0].IsTileCollisionGroup);
    EXPECT_EQ(map.Layers()[1].Objects.at(0).Name, "bn");
}

// An own gid settles only the tile. The name, type, size, rotation and properties must still come
// from the template, in both map formats and both template formats.
TEST(Templates, AnInstanceWithAGidOfItsOwnTakesTheRestOfItsTemplate)
{
    ScratchDir dir;
    dir.Write("t.tsx", R"(<tileset name="t" tilewidth="8" tileheight="8" tilecount="4" columns="2"/>)");
    dir.Write("tpl.tx", R"(<template><tileset firstgid="1" source="t.tsx"/>
<object name="Tpl" type="tt" width="16" height="16" rotation="10" gid="2">
<properties><property name="p" value="v"/></properties></object></template>)");
    dir.Write("tpl.tj", R"({"type":"template","tileset":{"firstgid":1,"source":"t.tsx"},
"object":{"name":"Tpl","type":"tt","width":16,"height":16,"rotation":10,"gid":2,"properties":[{"name":"p","type":"string","value":"v"}]}})");
    for (const char* ext : {"tx", "tj"}) {
        SCOPED_TRACE(ext);
        const std::string name = std::string("tpl.") + ext;
        TTiledMap tmx;
        tmx.LoadFromTMX(dir.Write("m.tmx", R"(<map><tileset firstgid="1" source="t.tsx"/><objectgroup>
<object id="1" template=")" + name + R"(" x="3" y="4" gid="3"/></objectgroup></map>)"));
        TTiledMap json;
        json.LoadFromJSON(dir.Write("m.tmj", R"({"type":"map","layers":[{"type":"objectgroup","objects":[
{"id":1,"template":")" + name + R"(","x":3,"y":4,"gid":3}]}],"tilesets":[{"firstgid":1,"source":"t.tsx"}]})"));
        for (const TTiledMap* map : {&tmx, &json}) {
            const TTiledObject& o = map->Layers().at(0).Objects.at(0);
            // The template's gid is 2, so a 3 shows that the instance's own number won and was not
            // renumbered.
            EXPECT_EQ(o.GId, 3); // its own
            EXPECT_EQ(o.Name, "Tpl");
            EXPECT_EQ(o.Type_, "tt");
            // Neither the instance nor the template says anything about visibility, so this is the
            // default.
            EXPECT_TRUE(o.Visible);
            EXPECT_EQ(o.Primitive, TTileObjectPrimitive::topRectangle);
            EXPECT_EQ(o.Width, 16.0f);
            EXPECT_EQ(o.Height, 16.0f);
            EXPECT_EQ(o.Rotation, 10.0f);
            ASSERT_EQ(o.Properties.size(), 1u);
            EXPECT_EQ(o.Properties[0].Name, "p");
            EXPECT_EQ(o.Properties[0].Value, "v");
        }
    }
}

TEST(Templates, BadTemplatesFailTheLoadNamingTheFile)
{
    ScratchDir dir;
    // Messages about a file give its full path, although the map names it relative to its folder.
    const std::string root = dir.Path().string() + "/";
    dir.Write("map.tx", "<map/>");
    dir.Write("tileset.tj", R"({"type":"tileset"})");
    dir.Write("array.tj", "[]");
    dir.Write("broken.tx", "<template>");
    dir.Write("embedded.tx", R"(<template><tileset firstgid="1" name="inside"/><object gid="1"/></template>)");
    // Gid 3 is below the only firstgid, 10, so no tileset can hold it. The file t.tsx is not
    // written, and the error expected is still the one about the gid.
    dir.Write("stray.tx", R"(<template><tileset firstgid="10" source="t.tsx"/><object gid="3"/></template>)");
    // Opening a FIFO for reading normally waits until somebody writes to it. The reader has to
    // notice that this is no regular file, or the load would hang instead of failing.
    ASSERT_EQ(::mkfifo((dir.Path() / "pipe.tx").c_str(), 0600), 0);
    const struct {
        const char* name;
        std::string message;
        bool aboutItsGid = false; // an instance with a gid of its own never uses the template's
    } cases[] = {
        {"missing.tx", "Cannot open file \"" + root + "missing.tx\". No such file or directory"},
        {"pipe.tx", "Cannot open file \"" + root + "pipe.tx\". Not a regular file"},
        {"map.tx", "Root element of TX file must be <template>"},
        {"tileset.tj", "Root of JSON template file must be a template object"},
        {"array.tj", "Root of JSON template file must be a template object"},
        {"embedded.tx", root + "embedded.tx: a template's tileset must be a tileset file"},
        {"stray.tx", root + "stray.tx: the template's tile 3 is in none of its tilesets", true},
    };
    // An instance that gives its own gid still needs the rest of its template: it fails alike.
    for (const char* own : {"", R"( gid="1")"}) {
        // Seven cases run without an own gid and six with one, since stray.tx is left out the
        // second time. Embedded.tx stays in: its tileset is refused whether or not the template's
        // gid is used.
        for (const auto& c : cases) {
            if (c.aboutItsGid && *own)
                continue;
            SCOPED_TRACE(std::string(c.name) + own);
            TTiledMap map;
            ExpectError<Error>(
                [&] {
                    // The "\"" closes the template attribute; `own` brings its own leading space,
                    // so the text stays well-formed when it is empty.
                    map.LoadFromTMX(dir.Write("m.tmx", std::string(R"(<map><objectgroup><object template=")") +
                                                           c.name + "\"" + own + "/></objectgroup></map>"));
                },
                c.message);
            // A failed load must not leave a half-read map that counts as active.
            EXPECT_FALSE(map.Active());
        }
    }
    // The unclosed <template> is an error of the XML itself, so it is checked by its own exception
    // type, without comparing the message.
    TTiledMap map;
    EXPECT_THROW(map.LoadFromTMX(dir.Write("m.tmx", R"(<map><objectgroup><object template="broken.tx"/></objectgroup></map>)")),
                 XmlError);
}

} // namespace
} // namespace tiled
