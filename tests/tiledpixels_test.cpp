// The renderer that draws as the Tiled editor does, against the editor's own picture of the same
// map: tmxrasterizer --no-smoothing, run here on our maps of testdata/render (every orientation
// and stagger setting, render orders, groups with opacity, offsets and tint and a hidden group,
// large and turned tiles, an image collection, infinite maps). Colours are compared premultiplied.

#include "tests/EditorPicture.hpp"
#include "tests/ExactPixels.hpp"
#include "testsupport/Folders.hpp"

#include "render/TiledRenderer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using editor::EditorPicture;
using editor::ExpectClose;

// The renderer's picture through `view`, on a transparent surface of `width` x `height`.
exact::Picture OurPicture(const std::string& map, const gfx::TView& view, int width, int height,
                          const tiled::TLayerVisibility& visibility = {}, tiled::TPictureFrame* frame = nullptr)
{
    exact::SurfaceTarget target(width, height, 0);
    tiled::TTiledRenderer renderer(target.Device());
    renderer.LoadFromFile(map, tiled::TMapFormat::mfTMX, testsupport::TestData("render/"));
    if (frame)
        *frame = renderer.Frame();
    target.Canvas().BeginScene();
    renderer.Render(target.Canvas(), view, width, height, visibility);
    target.Canvas().EndScene();
    return target.Read();
}

class TiledPixelsTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!editor::HaveRasterizer())
            GTEST_SKIP() << "tmxrasterizer (Debian package tiled) is not installed: no reference pictures";
    }
    testsupport::ScratchDir scratch;
};

const char* const Maps[] = {
    "orthogonal-right-down", "orthogonal-right-up", "orthogonal-left-down", "orthogonal-left-up",
    "isometric", "staggered-x-odd", "staggered-x-even", "staggered-y-odd", "staggered-y-even",
    "hexagonal-x-odd", "hexagonal-x-even", "hexagonal-y-odd", "hexagonal-y-even",
    "groups", "collection", "infinite-orthogonal", "infinite-isometric", "missing-orthogonal", "missing-isometric",
};

TEST_F(TiledPixelsTest, EveryMapDrawsAsTheEditorDrawsIt)
{
    for (const char* name : Maps) {
        SCOPED_TRACE(name);
        const std::string map = testsupport::TestData(std::string("render/") + name + ".tmx");
        const exact::Picture want = EditorPicture(map, "", scratch);
        tiled::TPictureFrame frame;
        ExpectClose(OurPicture(map, {}, want.Width, want.Height, {}, &frame), want);
        EXPECT_EQ(frame.Width, want.Width);
        EXPECT_EQ(frame.Height, want.Height);
    }
}

// Through a view, target pixel (x, y) shows the editor's picture's pixel
// (floor((x - ox) x den / num), floor((y - oy) x den / num)).
TEST_F(TiledPixelsTest, AViewPlacesAndZoomsTheEditorsPicture)
{
    const struct {
        const char* Map;
        gfx::TView View;
    } cases[] = {
        {"isometric", {-7, 5, 2, 1}},   {"isometric", {3, -4, 1, 2}},  {"hexagonal-y-odd", {11, 2, 3, 1}},
        {"groups", {-30, -9, 1, 4}},    {"orthogonal-left-up", {0, 0, 8, 1}}, {"staggered-x-even", {5, 5, 1, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Map) + " at " + std::to_string(c.View.ZoomNum) + "/" + std::to_string(c.View.ZoomDen));
        const std::string map = testsupport::TestData(std::string("render/") + c.Map + ".tmx");
        const int width = 120, height = 90;
        const exact::Picture want = exact::ThroughView(EditorPicture(map, "", scratch), c.View, width, height);
        ExpectClose(OurPicture(map, c.View, width, height), want);
    }
}

// Overrides of the file's visibility, against the editor's own options for the same choice. Layer
// indices of groups.tmx: 0 Base, 1 Outer (group), 2 Inner, 3 Nested (group), 4 Deep, 5 Hidden
// (group, hidden), 6 Under hidden, 7 Hidden layer (hidden).
TEST_F(TiledPixelsTest, VisibilityOverridesHideAndShowLayersAndGroups)
{
    using tiled::TLayerShow;
    const std::string map = testsupport::TestData("render/groups.tmx");
    const struct {
        const char* Name;
        tiled::TLayerVisibility Visibility;
        const char* EditorOptions;
    } cases[] = {
        {"everything shown", std::vector<TLayerShow>(8, TLayerShow::Shown), "--ignore-visibility"},
        {"a hidden group hides its children", {TLayerShow::FromFile, TLayerShow::Hidden},
         "--hide-layer Inner --hide-layer Deep"},
        {"a shown layer in a hidden group stays hidden",
         {TLayerShow::FromFile, TLayerShow::FromFile, TLayerShow::Hidden, TLayerShow::FromFile, TLayerShow::FromFile,
          TLayerShow::FromFile, TLayerShow::Shown},
         "--hide-layer Inner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const exact::Picture want = EditorPicture(map, c.EditorOptions, scratch);
        ExpectClose(OurPicture(map, {}, want.Width, want.Height, c.Visibility), want);
    }
}

} // namespace
