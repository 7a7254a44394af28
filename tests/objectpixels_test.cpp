// Image layers, tile objects and animated tiles drawn by the renderer that draws as the Tiled
// editor does, against the editor's own picture of the same map (tmxrasterizer --no-smoothing) on
// our maps of testdata/objects: repeated, translucent, tinted and clipped image layers; tile
// objects of every alignment, size, flip and quarter turn on orthogonal and isometric maps, hidden
// ones, in groups and in both draw orders; animated tiles at several times. Colours are compared
// premultiplied.

#include "tests/EditorPicture.hpp"
#include "tests/ExactPixels.hpp"
#include "testsupport/Folders.hpp"

#include "render/TiledRenderer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using editor::EditorPicture;
using editor::ExpectClose;

std::string ObjectMap(const std::string& name)
{
    return testsupport::TestData("objects/" + name + ".tmx");
}

struct Drawn {
    exact::Picture Picture;
    tiled::TPictureFrame Frame;
    bool Animated = false;
};

// The renderer's picture through `view`, at `time`, on a transparent surface of the size given.
Drawn OurPicture(const std::string& map, int width, int height, int64_t time = 0, const gfx::TView& view = {})
{
    exact::SurfaceTarget target(width, height, 0);
    tiled::TTiledRenderer renderer(target.Device());
    renderer.LoadFromFile(map, tiled::TMapFormat::mfTMX, testsupport::TestData("objects/"));
    target.Canvas().BeginScene();
    const bool animated = renderer.Render(target.Canvas(), view, width, height, {}, {time, false});
    target.Canvas().EndScene();
    return {target.Read(), renderer.Frame(), animated};
}

class ObjectPixelsTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!editor::HaveRasterizer())
            GTEST_SKIP() << "tmxrasterizer (Debian package tiled) is not installed: no reference pictures";
    }
    testsupport::ScratchDir scratch;
};

TEST_F(ObjectPixelsTest, ImageLayersAndTileObjectsDrawAsTheEditorDrawsThem)
{
    for (const char* name : {"image-layers", "tile-objects", "isometric-objects", "animation"}) {
        SCOPED_TRACE(name);
        const exact::Picture want = EditorPicture(ObjectMap(name), "", scratch);
        const Drawn got = OurPicture(ObjectMap(name), want.Width, want.Height);
        ExpectClose(got.Picture, want);
        EXPECT_EQ(got.Frame.Width, want.Width);
        EXPECT_EQ(got.Frame.Height, want.Height);
    }
}

// The editor's --advance-animations: frame 0 up to its duration included, the next one after it,
// the animation starting over after its last frame. Tile 0 shows its frames for 100, 250 and 50
// ms, tile 5 for 40 and 40.
TEST_F(ObjectPixelsTest, AnimatedTilesShowTheFrameOfTheTimeAsked)
{
    const std::string map = ObjectMap("animation");
    const exact::Picture first = EditorPicture(map, "--advance-animations 0", scratch);
    const struct {
        int64_t Time;
        bool AsAtFirst; // both tiles at frame 0 (tile 5 has come round to it again at 100)
    } cases[] = {{100, true}, {101, false}, {375, false}, {1000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Time);
        const exact::Picture want = EditorPicture(map, "--advance-animations " + std::to_string(c.Time), scratch);
        const Drawn got = OurPicture(map, want.Width, want.Height, c.Time);
        ExpectClose(got.Picture, want);
        EXPECT_TRUE(got.Animated);
        EXPECT_EQ(exact::Compare(want, first).Count == 0, c.AsAtFirst);
    }
}

// A view that shows no animated tile draws nothing that changes with the time, and says so; one
// that shows one says it does. The map is 40 cells wide; its animated tiles (a cell and a tile
// object) stand at its left end.
TEST(AnimationInView, RenderSaysWhetherWhatItDrewIsAnimated)
{
    testsupport::ScratchDir scratch;
    std::string cells(40 * 2 * 2, '0');
    for (std::size_t i = 1; i < cells.size(); i += 2)
        cells[i] = ',';
    cells.back() = ' ';
    cells[0] = '1';
    const std::string map = scratch.Write(
        "wide.tmx",
        R"(<map orientation="orthogonal" width="40" height="2" tilewidth="16" tileheight="16">)"
        R"(<tileset firstgid="1" name="a" tilewidth="20" tileheight="28" spacing="1" margin="1" tilecount="8" columns="4">)"
        R"(<image source="pieces.png" width="85" height="59"/><tile id="0"><animation><frame tileid="1" duration="100"/>)"
        R"(<frame tileid="2" duration="100"/></animation></tile></tileset>)"
        R"(<layer name="cells" width="40" height="2"><data encoding="csv">)" + cells + R"(</data></layer>)"
        R"(<objectgroup name="objects"><object gid="1" x="20" y="32"/><object gid="3" x="600" y="32"/></objectgroup></map>)");
    exact::SurfaceTarget target(64, 32, 0);
    tiled::TTiledRenderer renderer(target.Device());
    renderer.LoadFromFile(map, tiled::TMapFormat::mfTMX, testsupport::TestData("objects/"));
    EXPECT_TRUE(renderer.HasAnimations());
    const auto animated = [&](int32_t originX) {
        target.Canvas().BeginScene();
        const bool result = renderer.Render(target.Canvas(), {originX, 0, 1, 1}, 64, 32);
        target.Canvas().EndScene();
        return result;
    };
    EXPECT_TRUE(animated(0));
    EXPECT_FALSE(animated(-320));
    EXPECT_FALSE(animated(-576));
}

// Images named by their whole path, as the editor writes those outside the map's tree: a tileset's
// and an image layer's are drawn from there.
TEST_F(ObjectPixelsTest, ImagesNamedByTheirWholePathAreDrawn)
{
    const std::string map = scratch.Write(
        "whole-paths.tmx",
        R"(<map orientation="orthogonal" width="3" height="2" tilewidth="20" tileheight="28">)"
        R"(<tileset firstgid="1" name="a" tilewidth="20" tileheight="28" spacing="1" margin="1" tilecount="8" columns="4">)"
        R"(<image source=")" + testsupport::TestData("objects/pieces.png") + R"(" width="85" height="59"/></tileset>)"
        R"(<imagelayer name="sky" offsetx="3" offsety="2"><image source=")" + testsupport::TestData("objects/sky.png") +
        R"("/></imagelayer><layer name="cells" width="3" height="2"><data encoding="csv">1,2,3,4,5,6</data></layer>)"
        R"(<objectgroup name="objects"><object gid="7" x="10" y="40"/></objectgroup></map>)");
    const exact::Picture want = EditorPicture(map, "", scratch);
    const Drawn got = OurPicture(map, want.Width, want.Height);
    ExpectClose(got.Picture, want);
    int drawn = 0;
    for (const uint32_t p : got.Picture.Pixels)
        drawn += (p >> 24) != 0;
    EXPECT_GT(drawn, 60 * 56 / 2);
}

// A map without rows has a picture without area: its tile objects, even those whose tile would
// reach across its top edge, show nothing (they were filed in a grid of no cells, out of bounds).
TEST(ObjectsWithoutAPicture, AMapWithoutRowsDrawsNoObject)
{
    const testsupport::ScratchDir scratch;
    const std::string map = scratch.Write(
        "no-rows.tmx",
        R"(<map orientation="orthogonal" width="3" tilewidth="20" tileheight="28">)"
        R"(<tileset firstgid="1" name="a" tilewidth="20" tileheight="28" spacing="1" margin="1" tilecount="8" columns="4">)"
        R"(<image source=")" + testsupport::TestData("objects/pieces.png") + R"(" width="85" height="59"/></tileset>)"
        R"(<objectgroup name="objects"><object gid="1" x="10" y="20"/><object gid="2" x="0" y="0" width="40" )"
        R"(height="40" rotation="90"/><object x="5" y="-5" width="10" height="10"/></objectgroup></map>)");
    exact::SurfaceTarget target(64, 64, 0);
    tiled::TTiledRenderer renderer(target.Device());
    renderer.LoadFromFile(map, tiled::TMapFormat::mfTMX, "");
    EXPECT_EQ(renderer.Frame().Height, 0);
    for (const gfx::TView& view : {gfx::TView{}, gfx::TView{32, 32, 1, 2}}) {
        target.Canvas().BeginScene();
        renderer.Render(target.Canvas(), view, 64, 64, {}, {0, true});
        target.Canvas().EndScene();
        const exact::Picture drawn = target.Read();
        for (const uint32_t p : drawn.Pixels)
            ASSERT_EQ(p, 0u);
    }
}

// Rotations by other angles than quarter turns, scaled and flipped too: each pixel whose centre lies
// in the turned rectangle shows the texel under its centre, as the editor's fixed-point sampler
// finds it.
TEST_F(ObjectPixelsTest, RotatedObjectsDrawAsTheEditorDrawsThem)
{
    const std::string map = ObjectMap("rotated-objects");
    const exact::Picture want = EditorPicture(map, "", scratch);
    int drawn = 0;
    for (const uint32_t p : want.Pixels)
        drawn += (p >> 24) != 0;
    EXPECT_GT(drawn, 3000);
    ExpectClose(OurPicture(map, want.Width, want.Height).Picture, want);
}

// Through a view the picture is placed and zoomed exactly: target pixel (x, y) shows the editor's
// pixel (floor((x - ox) x den / num), floor((y - oy) x den / num)).
TEST_F(ObjectPixelsTest, AViewPlacesAndZoomsTheEditorsPicture)
{
    const struct {
        const char* Map;
        gfx::TView View;
    } cases[] = {{"image-layers", {-30, 7, 3, 1}}, {"tile-objects", {5, -4, 1, 2}}, {"isometric-objects", {-90, -20, 2, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Map);
        const int width = 140, height = 100;
        const exact::Picture want = exact::ThroughView(EditorPicture(ObjectMap(c.Map), "", scratch), c.View, width, height);
        ExpectClose(OurPicture(ObjectMap(c.Map), width, height, 0, c.View).Picture, want);
    }
}

} // namespace
