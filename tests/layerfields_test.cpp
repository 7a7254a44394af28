// The fields every kind of layer has besides name, opacity, visibility and offsets, in both
// formats: id, class, tint, parallax, locked, the offsets as written, an image layer's repeat and an
// object group's colour.

#include "tests/ReaderFixtures.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tiled {
namespace {

using testsupport::ScratchDir;

struct LayerFields {
    const char* Element; // TMX element; the JSON "type" is told by it
    const char* Tmx;     // its attributes
    const char* Json;    // the JSON layer's members besides "type"
    int32_t Id;
    const char* Class;
    uint32_t Tint;
    float ParallaxX, ParallaxY;
    bool Locked;
    int32_t OffsetX; // the integer rule
    float ExactOffsetX;
    bool RepeatX, RepeatY;
    uint32_t ObjectColor = 0;
};

const char* JsonType(std::string_view element)
{
    if (element == "layer")
        return "tilelayer";
    return element == "group" ? "group" : element.data();
}

TEST(LayerFields, EveryKindReadsThemInBothFormats)
{
    const LayerFields cases[] = {
        // Absent: parallax 1, no tint, nothing locked.
        {"layer", "", "", 0, "", 0, 1.0f, 1.0f, false, 0, 0.0f, false, false},
        {"layer", R"(id="7" class="ground" tintcolor="#80ff0000" parallaxx="0.5" parallaxy="2" locked="1" offsetx="10.5")",
         R"("id":7,"class":"ground","tintcolor":"#80ff0000","parallaxx":0.5,"parallaxy":2,"locked":true,"offsetx":10.5)",
         7, "ground", 0x80FF0000u, 0.5f, 2.0f, true, 0, 10.5f, false, false},
        // Six hex digits are an opaque colour; an offset that is whole fits both fields.
        {"objectgroup", R"(id="3" tintcolor="#00ff00" offsetx="-4" color="#80a0a0a4")",
         R"("id":3,"tintcolor":"#00ff00","offsetx":-4,"color":"#80a0a0a4")", 3, "", 0xFF00FF00u, 1.0f, 1.0f, false, -4,
         -4.0f, false, false, 0x80A0A0A4u},
        {"imagelayer", R"(repeatx="1" repeaty="0" parallaxx="0")", R"("repeatx":true,"repeaty":false,"parallaxx":0)", 0,
         "", 0, 0.0f, 1.0f, false, 0, 0.0f, true, false},
        {"group", R"(id="9" class="c" locked="1" offsetx="2.25" parallaxy="0.75")",
         R"("id":9,"class":"c","locked":true,"offsetx":2.25,"parallaxy":0.75)", 9, "c", 0, 1.0f, 0.75f, true, 0, 2.25f,
         false, false},
        // Repeating is an image layer's alone; text that is no number or colour gives the default.
        {"layer", R"(repeatx="1" parallaxx="abc" tintcolor="red")", R"("repeatx":true)", 0, "", 0, 1.0f, 1.0f, false, 0,
         0.0f, false, false},
    };
    for (const LayerFields& c : cases) {
        for (const bool json : {false, true}) {
            SCOPED_TRACE(std::string(c.Element) + " " + (json ? c.Json : c.Tmx));
            ScratchDir dir;
            TTiledMap map;
            if (json) {
                const std::string members = *c.Json ? std::string(c.Json) + "," : std::string();
                map.LoadFromJSON(dir.Write("m.tmj", R"({"type":"map","layers":[{)" + members + R"("type":")" +
                                                        JsonType(c.Element) + R"("}]})"));
            } else {
                map.LoadFromTMX(dir.Write("m.tmx", std::string("<map><") + c.Element + " " + c.Tmx + "/></map>"));
            }
            ASSERT_EQ(map.Layers().size(), 1u);
            const TLayer& layer = map.Layers()[0];
            EXPECT_EQ(layer.Id, c.Id);
            EXPECT_EQ(layer.Class, c.Class);
            EXPECT_EQ(layer.TintColor, c.Tint);
            EXPECT_EQ(layer.ParallaxX, c.ParallaxX);
            EXPECT_EQ(layer.ParallaxY, c.ParallaxY);
            EXPECT_EQ(layer.Locked, c.Locked);
            EXPECT_EQ(layer.OffsetX, c.OffsetX);
            EXPECT_EQ(layer.ExactOffsetX, c.ExactOffsetX);
            EXPECT_EQ(layer.ExactOffsetY, 0.0f);
            EXPECT_EQ(layer.RepeatX, c.RepeatX);
            EXPECT_EQ(layer.RepeatY, c.RepeatY);
            EXPECT_EQ(layer.ObjectColor, c.ObjectColor);
            // The model's own colour field is set by nothing, an object group's colour included.
            EXPECT_EQ(layer.Color, 0u);
        }
    }
}

} // namespace
} // namespace tiled
