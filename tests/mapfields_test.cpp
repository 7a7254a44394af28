// The map's own fields beyond its size and tiles, in both formats: hexagonal and staggered
// geometry, and what the editor writes about the document.

#include "tests/ReaderFixtures.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tiled {
namespace {

using testsupport::ScratchDir;

// One geometry written in both formats, with the values that either must give. Tmx and Json have
// to say the same thing, since a single set of expectations serves both.
struct Geometry {
    const char* Tmx; // the map element's attributes
    const char* Json; // the map object's members, "type" and "layers" added
    TMapOrientation Orientation;
    // 0 where the file gives no length or one that is no whole number.
    int32_t HexSideLength;
    TStaggerAxis Axis;
    TStaggerIndex Index;
};

TEST(MapFields, HexagonalAndStaggeredGeometry)
{
    using O = TMapOrientation;
    using A = TStaggerAxis;
    using I = TStaggerIndex;
    // The defaults are axis y and index odd, the same as the second case expects, so only the
    // cases with x and even prove that these two are read at all. Keywords must match in case: "X"
    // and "Even" give the defaults. A side length of 6.5 gives 0 and not 6, whether it is an XML
    // attribute or a JSON number.
    const Geometry cases[] = {
        {R"(orientation="hexagonal" hexsidelength="14" staggeraxis="x" staggerindex="even")",
         R"("orientation":"hexagonal","hexsidelength":14,"staggeraxis":"x","staggerindex":"even")", O::moHexagonal, 14,
         A::saX, I::siEven},
        {R"(orientation="hexagonal" hexsidelength="6" staggeraxis="y" staggerindex="odd")",
         R"("orientation":"hexagonal","hexsidelength":6,"staggeraxis":"y","staggerindex":"odd")", O::moHexagonal, 6,
         A::saY, I::siOdd},
        {R"(orientation="staggered" staggeraxis="x" staggerindex="even")",
         R"("orientation":"staggered","staggeraxis":"x","staggerindex":"even")", O::moStaggered, 0, A::saX, I::siEven},
        // Absent, and text that is no keyword or number: the defaults.
        {R"(orientation="hexagonal")", R"("orientation":"hexagonal")", O::moHexagonal, 0, A::saY, I::siOdd},
        {R"(orientation="hexagonal" hexsidelength="6.5" staggeraxis="X" staggerindex="Even")",
         R"("orientation":"hexagonal","hexsidelength":6.5,"staggeraxis":"X","staggerindex":"Even")", O::moHexagonal, 0,
         A::saY, I::siOdd},
    };
    for (const Geometry& c : cases) {
        for (const bool json : {false, true}) {
            SCOPED_TRACE(json ? c.Json : c.Tmx);
            ScratchDir dir;
            // A new map for every run, so no value can be left over from the case or format
            // before.
            TTiledMap map;
            // The JSON members are joined on after a comma, so a case's Json must not be empty;
            // the TMX attributes could be.
            if (json)
                map.LoadFromJSON(dir.Write("m.tmj", std::string(R"({"type":"map","layers":[],)") + c.Json + "}"));
            else
                map.LoadFromTMX(dir.Write("m.tmx", std::string("<map ") + c.Tmx + "/>"));
            EXPECT_EQ(map.Orientation(), c.Orientation);
            EXPECT_EQ(map.HexSideLength(), c.HexSideLength);
            EXPECT_EQ(map.StaggerAxis(), c.Axis);
            EXPECT_EQ(map.StaggerIndex(), c.Index);
        }
    }
}

TEST(MapFields, WhatTheEditorWritesAboutTheDocument)
{
    // Both texts carry the same values, so one set of expectations checks both readers.
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "JSON" : "TMX");
        ScratchDir dir;
        TTiledMap map;
        if (json)
            map.LoadFromJSON(dir.Write("m.tmj", R"({"type":"map","layers":[],"class":"level","parallaxoriginx":-8.5,
                "parallaxoriginy":16,"nextlayerid":12,"nextobjectid":345,"tiledversion":"1.10.2"})"));
        else
            map.LoadFromTMX(dir.Write("m.tmx", R"(<map class="level" parallaxoriginx="-8.5" parallaxoriginy="16"
                nextlayerid="12" nextobjectid="345" tiledversion="1.10.2"/>)"));
        const TMapParameters& p = map.Parameters();
        EXPECT_EQ(p.Class, "level");
        // Both origins have an exact float form, so plain equality is enough. The second is
        // written as a whole number and must still arrive in a float field.
        EXPECT_EQ(p.ParallaxOriginX, -8.5f);
        EXPECT_EQ(p.ParallaxOriginY, 16.0f);
        // The next ids are taken as written, not worked out from the content: this map has no
        // layers and still reports 12.
        EXPECT_EQ(p.NextLayerId, 12);
        EXPECT_EQ(p.NextObjectId, 345);
        // Kept as text, since a version with two dots is no number.
        EXPECT_EQ(p.TiledVersion, "1.10.2");
    }
}

TEST(MapFields, ASecondLoadStartsFromTheDefaults)
{
    ScratchDir dir;
    TTiledMap map;
    // Every value here differs from its default, so one that survived the second load would show.
    map.LoadFromTMX(dir.Write("a.tmx", R"(<map orientation="hexagonal" hexsidelength="3" staggeraxis="x" staggerindex="even"
        class="c" nextobjectid="4" tiledversion="1.9"/>)"));
    map.LoadFromTMX(dir.Write("b.tmx", "<map/>"));
    EXPECT_EQ(map.Parameters().Class, "");
    EXPECT_EQ(map.Parameters().NextObjectId, 0);
    EXPECT_EQ(map.Parameters().TiledVersion, "");
    EXPECT_EQ(map.Orientation(), TMapOrientation::moHexagonal) << "orientation changes only where a file names one";
    EXPECT_EQ(map.HexSideLength(), 0);
    // Axis and index are keywords like orientation, but they do go back to their defaults: x
    // becomes y, and even becomes odd.
    EXPECT_EQ(map.StaggerAxis(), TStaggerAxis::saY);
    EXPECT_EQ(map.StaggerIndex(), TStaggerIndex::siOdd);
}

} // namespace
} // namespace tiled
