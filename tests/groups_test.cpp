// Group layers in both formats: a group's own layer before its children, depth first in document
// order, each layer naming its group; tiles' collision groups marked as no layers of the map; and
// the bound on how deep groups go.

#include "tests/ReaderFixtures.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tiled {
namespace {

using testsupport::ExpectError;
using testsupport::ScratchDir;

// One map, written by hand in each format.
const char* const GroupsTmx = R"(<map width="2" height="1" tilewidth="8" tileheight="8">
 <tileset firstgid="1" name="t" tilewidth="8" tileheight="8">
  <tile id="0"><objectgroup><object id="9"/></objectgroup></tile>
 </tileset>
 <layer name="a"/>
 <group name="g" opacity="0.5" visible="0" offsetx="2" offsety="3">
  <properties><property name="p" value="1"/></properties>
  <objectgroup name="b"/>
  <group name="h"><imagelayer name="c"/><tileset name="not read here"/></group>
  <layer name="d"/>
 </group>
 <layer name="e"/>
</map>)";

// "layers" before "type", as the editor writes a group.
const char* const GroupsJson = R"({"type":"map","width":2,"height":1,"tilewidth":8,"tileheight":8,
 "layers":[{"type":"tilelayer","name":"a"},
  {"layers":[{"type":"objectgroup","name":"b"},
             {"layers":[{"type":"imagelayer","name":"c"}],"name":"h","type":"group"},
             {"type":"tilelayer","name":"d"}],
   "name":"g","offsetx":2,"offsety":3,"opacity":0.5,"properties":[{"name":"p","value":"1"}],
   "type":"group","visible":false},
  {"type":"tilelayer","name":"e"}],
 "tilesets":[{"firstgid":1,"name":"t","tilewidth":8,"tileheight":8,
              "tiles":[{"id":0,"objectgroup":{"objects":[{"id":9}]}}]}]})";

struct ExpectedLayer {
    const char* Name;
    TLayerType Type;
    int32_t Parent;
    bool Collision;
};

TEST(Groups, LayersFollowTheirGroupDepthFirstAndNameIt)
{
    using T = TLayerType;
    // The tileset's collision group comes first in both formats: the TMX file has its tileset first.
    const ExpectedLayer expected[] = {
        {"", T::ltObjectGroup, -1, true}, {"a", T::ltLayer, -1, false}, {"g", T::ltGroup, -1, false},
        {"b", T::ltObjectGroup, 2, false}, {"h", T::ltGroup, 2, false}, {"c", T::ltImageLayer, 4, false},
        {"d", T::ltLayer, 2, false},       {"e", T::ltLayer, -1, false},
    };
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "JSON" : "TMX");
        ScratchDir dir;
        TTiledMap map;
        if (json)
            map.LoadFromJSON(dir.Write("m.tmj", GroupsJson));
        else
            map.LoadFromTMX(dir.Write("m.tmx", GroupsTmx));
        const std::vector<TLayer>& layers = map.Layers();
        ASSERT_EQ(layers.size(), std::size(expected));
        for (std::size_t i = 0; i < layers.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(layers[i].Name, expected[i].Name);
            EXPECT_EQ(layers[i].LayerType, expected[i].Type);
            EXPECT_EQ(layers[i].Parent, expected[i].Parent);
            EXPECT_EQ(layers[i].IsTileCollisionGroup, expected[i].Collision);
        }
        const TLayer& group = layers[2];
        EXPECT_EQ(group.Opacity, 0.5f);
        EXPECT_FALSE(group.Visible);
        EXPECT_EQ(group.OffsetX, 2);
        EXPECT_EQ(group.OffsetY, 3);
        EXPECT_EQ(group.DrawOrder, TObjectsDrawOrder::odoIndex);
        ASSERT_EQ(group.Properties.size(), 1u);
        EXPECT_EQ(group.Properties[0].Name, "p");
        EXPECT_TRUE(layers[4].Visible) << "a group's own visibility, not its parent's";
        EXPECT_EQ(layers[4].Opacity, 1.0f);
        ASSERT_EQ(map.Tilesets().size(), 1u);
        const std::vector<TLayer>& collision = map.Tilesets()[0].Tiles.at(0).ObjectGroup;
        ASSERT_EQ(collision.size(), 1u);
        EXPECT_TRUE(collision[0].IsTileCollisionGroup);
        EXPECT_EQ(collision[0].Parent, -1);
    }
}

// A JSON map lists its tilesets after its layers: their collision groups move before the map's
// layers, and the groups those name move with them.
TEST(Groups, ParentsFollowTheLayersThatCollisionGroupsMove)
{
    ScratchDir dir;
    TTiledMap map;
    map.LoadFromJSON(dir.Write("m.tmj", R"({"type":"map","layers":[
        {"type":"group","name":"g","layers":[{"type":"tilelayer","name":"x"}]}],
        "tilesets":[{"tiles":[{"id":0,"objectgroup":{}},{"id":1,"objectgroup":{}}]},
                    {"firstgid":9,"tiles":[{"id":0,"objectgroup":{}}]}]})"));
    ASSERT_EQ(map.Layers().size(), 5u);
    EXPECT_EQ(map.Layers()[3].Name, "g");
    EXPECT_EQ(map.Layers()[4].Name, "x");
    EXPECT_EQ(map.Layers()[4].Parent, 3);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(map.Layers()[i].IsTileCollisionGroup) << i;
}

TEST(Groups, AJsonLayerOfAnotherKindKeepsNoLayersOfItsOwn)
{
    ScratchDir dir;
    TTiledMap map;
    map.LoadFromJSON(dir.Write("m.tmj", R"({"type":"map","layers":[
        {"layers":[{"type":"tilelayer","name":"dropped"},{"layers":[],"type":"group"}],"name":"o","type":"objectgroup"},
        {"type":"tilelayer","name":"after"}]})"));
    ASSERT_EQ(map.Layers().size(), 2u);
    EXPECT_EQ(map.Layers()[0].Name, "o");
    EXPECT_EQ(map.Layers()[1].Name, "after");
    EXPECT_EQ(map.Layers()[1].Parent, -1);
}

std::string NestedGroupsTmx(int depth)
{
    std::string text = "<map>";
    for (int i = 0; i < depth; ++i)
        text += "<group>";
    text += "<layer name=\"deepest\"/>";
    for (int i = 0; i < depth; ++i)
        text += "</group>";
    return text + "</map>";
}

TEST(Groups, AThousandLevelsLoadAndOneMoreFails)
{
    ScratchDir dir;
    TTiledMap map;
    map.LoadFromTMX(dir.Write("ok.tmx", NestedGroupsTmx(1000)));
    ASSERT_EQ(map.Layers().size(), 1001u);
    EXPECT_EQ(map.Layers().back().Name, "deepest");
    EXPECT_EQ(map.Layers().back().Parent, 999);
    EXPECT_EQ(map.Layers()[0].Parent, -1);
    EXPECT_EQ(map.Layers()[500].Parent, 499);

    ExpectError<FormatError>([&] { map.LoadFromTMX(dir.Write("deep.tmx", NestedGroupsTmx(1001))); },
                             "Group layers are nested deeper than 1000 levels");
    EXPECT_FALSE(map.Active());
    // A bomb far past the bound fails the same way, without recursing into it.
    ExpectError<FormatError>([&] { map.LoadFromTMX(dir.Write("bomb.tmx", NestedGroupsTmx(100000))); },
                             "Group layers are nested deeper than 1000 levels");
}

// A JSON group is two levels of JSON, whose own bound of 1024 levels comes first: the root is level
// 1, its "layers" 2, group k's object 3 + 2k. Group 511's object, past the bound, starts after the
// 24 characters before the first group and 511 groups' 26.
TEST(Groups, JsonGroupsNestAsDeepAsJsonAllows)
{
    const auto nested = [](int depth) {
        std::string text = R"({"type":"map","layers":[)";
        for (int i = 0; i < depth; ++i)
            text += R"({"type":"group","layers":[)";
        text += R"({"type":"tilelayer","name":"deepest"})";
        for (int i = 0; i < depth; ++i)
            text += "]}";
        return text + "]}";
    };
    ScratchDir dir;
    TTiledMap map;
    map.LoadFromJSON(dir.Write("ok.tmj", nested(500)));
    ASSERT_EQ(map.Layers().size(), 501u);
    EXPECT_EQ(map.Layers().back().Parent, 499);
    for (const int depth : {1001, 100000}) {
        const std::string file = dir.Write("deep.tmj", nested(depth));
        ExpectError<JsonError>([&] { map.LoadFromJSON(file); },
                               file + ": JSON parse error: The JSON document was too deep (too many nested objects "
                                      "and arrays) at offset 13310");
        EXPECT_FALSE(map.Active());
    }
}

} // namespace
} // namespace tiled
