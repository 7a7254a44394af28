// The graphics layer drawn with SDL's software renderer and read back pixel by pixel.

#include "gfx/AtlasImage.hpp"
#include "gfx/Canvas.hpp"
#include "gfx/Device.hpp"
#include "gfx/Provider.hpp"
#include "gfx/SDLCanvas.hpp"
#include "tests/GfxTestSupport.hpp"
#include "testsupport/Folders.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

using gfx::TBlendingEffect;
using gfx::TQuad;
using gfxtest::ShowsTile;
using gfxtest::SoftwareTarget;
using gfxtest::TileTexel;

// Vertex colours multiply the texel, so opaque white leaves the picture unchanged. Draw uses it by
// default, and tests can compare target pixels with texels directly.
const gfx::TColorRect White = gfx::TColorRect::Solid(gfx::ColorWhite);

// Shared set-up for the tests that load pictures. The helpers write PNG files into the scratch
// folder and return their paths, since images get their pixels through LoadFromFile, and Draw puts
// a selection and its quad together.
class GfxTest : public testing::Test {
protected:
    // Two 4 x 4 tiles side by side: tile 1 is the region (4, 0)-(8, 4).
    std::string TwoTilesPng() const
    {
        // Repeated calls write the same picture to the same path, so a test may call this inside a
        // loop. The sheet is 8 x 4 pixels.
        const std::string path = (scratch.Path() / "tiles.png").string();
        gfxtest::TilesetPicture{.TileWidth = 4, .TileHeight = 4, .Columns = 2}.SaveAs(path);
        return path;
    }
    // A second call with the same name overwrites the first file. A test that needs two solid
    // pictures on disk at once must pass different names.
    std::string SolidPng(uint32_t colour, const std::string& name = "solid.png") const
    {
        const std::string path = (scratch.Path() / name).string();
        gfxtest::SavePng(gfxtest::MakeSurface(2, 2, colour).get(), path);
        return path;
    }
    static void Draw(gfx::TCustomCanvas& canvas, const gfx::TAtlasImage& image, const TQuad& mapping,
                     const TQuad& points, TBlendingEffect effect = TBlendingEffect::Normal,
                     const gfx::TColorRect& colours = White)
    {
        // The selection is canvas state that TexQuad reads, so it has to come first. Corner k of
        // the mapping goes to corner k of the points.
        canvas.UseImagePx(&image, mapping, 0);
        canvas.TexQuad(points, colours, effect);
    }

    // GoogleTest builds a new fixture for each test, so files never carry over from one test to
    // the next. As a member it also outlives the images and targets local to a test body.
    testsupport::ScratchDir scratch;
};

// There is no renderer until Initialize succeeds, and a second call returns false although the
// renderer from the first is there. False therefore does not by itself mean that the device is
// unusable.
TEST_F(GfxTest, SurfaceDeviceMakesOneRenderer)
{
    auto surface = gfxtest::MakeSurface(4, 4);
    auto device = gfx::CreateSurfaceDevice(surface.get());
    EXPECT_EQ(device->Renderer(), nullptr);
    ASSERT_TRUE(device->Initialize());
    EXPECT_NE(device->Renderer(), nullptr);
    EXPECT_FALSE(device->Initialize());
}

// Creation with a null target still returns an object that can be called; the failure shows at
// Initialize. It passes on down the chain: a canvas made for the failed device refuses to
// initialise too.
TEST_F(GfxTest, DevicesWithoutTargetHaveNoRenderer)
{
    EXPECT_FALSE(gfx::CreateSurfaceDevice(nullptr)->Initialize());
    EXPECT_FALSE(gfx::CreateWindowDevice(nullptr)->Initialize());
    auto provider = gfx::CreateWindowProvider(nullptr);
    auto device = provider->CreateDevice();
    EXPECT_FALSE(device->Initialize());
    EXPECT_FALSE(provider->CreateCanvas(*device)->Initialize());
}

// The order is device, then canvas, then scene. The canvas is made before its device has a
// renderer, so it has to look for the renderer when it initialises, not when it is created.
TEST_F(GfxTest, CanvasNeedsAnInitialisedDeviceAndInitialisesOnce)
{
    auto surface = gfxtest::MakeSurface(4, 4);
    auto device = gfx::CreateSurfaceDevice(surface.get());
    auto canvas = gfx::CreateCanvas(*device);
    EXPECT_FALSE(canvas->Initialize());
    EXPECT_FALSE(canvas->BeginScene());
    // The refused attempt above must not count as the canvas's one initialisation: the same canvas
    // object succeeds once the device is ready.
    ASSERT_TRUE(device->Initialize());
    EXPECT_TRUE(canvas->Initialize());
    EXPECT_FALSE(canvas->Initialize());
    EXPECT_TRUE(canvas->BeginScene());
    canvas->EndScene();
}

// The corner exchanges that flip and mirror a tile.
TEST(Addressing, FlipAndMirrorExchangeQuadCorners)
{
    // Corners run clockwise from the top left: top left, top right, bottom right, bottom left.
    // FromRect takes a width and height, so the right edge is 1 + 10 = 11 and the bottom 2 + 20 =
    // 22. Flip exchanges corners 0 with 3 and 1 with 2; Mirror exchanges 0 with 1 and 2 with 3.
    const TQuad q = TQuad::FromRect(1, 2, 10, 20);
    EXPECT_EQ(q, (TQuad{{1, 2}, {11, 2}, {11, 22}, {1, 22}}));
    EXPECT_EQ(q.Flip(), (TQuad{{1, 22}, {11, 22}, {11, 2}, {1, 2}}));
    EXPECT_EQ(q.Mirror(), (TQuad{{11, 2}, {1, 2}, {1, 22}, {11, 22}}));
    // Both: the tile turned by 180 degrees, whichever comes first.
    EXPECT_EQ(q.Flip().Mirror(), (TQuad{{11, 22}, {1, 22}, {1, 2}, {11, 2}}));
    EXPECT_EQ(q.Flip().Mirror(), q.Mirror().Flip());
}

// One way of turning a mapping, with its expected result in two forms: Flip and Mirror for upright
// rectangles, checked tile by tile, and From for shapes where only the corners are compared.
struct MappingCase {
    const char* Name;
    TQuad (*Turn)(const TQuad&);
    bool Flip;
    bool Mirror;
    int From[4]; // the source corner each destination corner shows, in corner order
};

// From follows from the corner exchanges. For "both", Flip gives {3, 2, 1, 0}, and Mirror then
// swaps the first two and the last two entries, which gives {2, 3, 0, 1}.
const MappingCase MappingCases[] = {
    {"plain", [](const TQuad& q) { return q; }, false, false, {0, 1, 2, 3}},
    {"flip", [](const TQuad& q) { return q.Flip(); }, true, false, {3, 2, 1, 0}},
    {"mirror", [](const TQuad& q) { return q.Mirror(); }, false, true, {1, 0, 3, 2}},
    {"both", [](const TQuad& q) { return q.Flip().Mirror(); }, true, true, {2, 3, 0, 1}},
};

// A quad whose corners run right to left or bottom to top turns the picture as a mapping would.
TEST_F(GfxTest, CornerKOfTheQuadTakesCornerKOfTheMapping)
{
    struct Positions {
        const char* Name;
        TQuad Points;
        bool Flip;
        bool Mirror;
    };
    // All three cover the same 4 x 4 pixels at (2, 3); they differ in which corner comes first.
    // FromLTRB(6, 3, 2, 7) has its left edge at 6 and its right edge at 2, so corner 0 lies at the
    // top right.
    const Positions positions[] = {
        {"left to right", TQuad::FromLTWH(2, 3, 4, 4), false, false},
        {"right to left", TQuad::FromLTRB(6, 3, 2, 7), false, true},
        {"bottom to top", TQuad::FromLTRB(2, 7, 6, 3), true, false},
    };
    for (const Positions& p : positions)
        for (const MappingCase& c : MappingCases) {
            SCOPED_TRACE(std::string(p.Name) + ", " + c.Name);
            SoftwareTarget target(10, 10);
            gfx::TAtlasImage image(*target.Device, true);
            ASSERT_TRUE(image.LoadFromFile(TwoTilesPng()));
            ASSERT_TRUE(target.Canvas->BeginScene());
            Draw(*target.Canvas, image, c.Turn(TQuad::FromLTWH(4, 0, 4, 4)), p.Points);
            target.Canvas->EndScene();
            // Turning the mapping and turning the quad cancel out, hence the exclusive or. A
            // mirrored mapping on the right-to-left quad gives true != true, which is false: the
            // tile appears unmirrored.
            EXPECT_TRUE(ShowsTile(target, 2, 3, 4, 4, 0, 1, c.Flip != p.Flip, c.Mirror != p.Mirror));
            // Exactly 4 x 4 pixels differ from the empty background, so nothing spills outside the
            // quad.
            EXPECT_EQ(target.CountOtherThan(0), 16);
        }
}

// A quad that is no axis-aligned rectangle is drawn as two triangles; each corner still takes its
// own corner of the mapping.
TEST_F(GfxTest, ADiamondTakesTheMappingCornerByCorner)
{
    // Listed in corner order, clockwise, so that an entry of MappingCase::From can index this
    // array directly.
    const uint32_t quadrants[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00}; // TL, TR, BR, BL
    auto picture = gfxtest::MakeSurface(4, 4);
    // The bottom row uses index 3 on the left and 2 on the right because the order is clockwise,
    // not row by row.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            gfxtest::PixelRef(picture.get(), x, y) = quadrants[y < 2 ? (x < 2 ? 0 : 1) : (x < 2 ? 3 : 2)];
    const std::string png = (scratch.Path() / "quadrants.png").string();
    gfxtest::SavePng(picture.get(), png);
    // Corner 0 is the top point, 1 the right, 2 the bottom and 3 the left.
    const TQuad diamond = {{8, 0}, {16, 8}, {8, 16}, {0, 8}};
    // One pixel near each corner, well inside its quadrant. With the plain mapping the centre of
    // pixel (13, 8) lies 7/8 along the picture's width and 3/16 down its height, which is texel
    // (3, 0) in the top right quadrant.
    const int nearCorner[4][2] = {{8, 2}, {13, 8}, {8, 13}, {2, 8}};
    for (const MappingCase& c : MappingCases) {
        SCOPED_TRACE(c.Name);
        SoftwareTarget target(16, 16);
        gfx::TAtlasImage image(*target.Device, true);
        ASSERT_TRUE(image.LoadFromFile(png));
        ASSERT_TRUE(target.Canvas->BeginScene());
        Draw(*target.Canvas, image, c.Turn(TQuad::FromLTWH(0, 0, 4, 4)), diamond);
        target.Canvas->EndScene();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(target.Pixel(nearCorner[k][0], nearCorner[k][1]), quadrants[c.From[k]]) << "corner " << k;
    }
}

// A mapping that is no rectangle, selected after one that is, is what a rectangular quad then
// shows: the whole picture, each quadrant on a quarter of the quad, not the earlier selection.
TEST_F(GfxTest, ARectangleDrawnWithATurnedMappingShowsThatMapping)
{
    // Unlike in the diamond test, the colours here are indexed row by row: texel (1, 2) gives 2 /
    // 2 * 2 + 1 / 2 = 2, the bottom left quadrant.
    const uint32_t quadrants[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    auto picture = gfxtest::MakeSurface(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            gfxtest::PixelRef(picture.get(), x, y) = quadrants[y / 2 * 2 + x / 2];
    const std::string png = (scratch.Path() / "quadrants.png").string();
    gfxtest::SavePng(picture.get(), png);
    SoftwareTarget target(16, 8);
    gfx::TAtlasImage image(*target.Device, true);
    ASSERT_TRUE(image.LoadFromFile(png));
    ASSERT_TRUE(target.Canvas->BeginScene());
    // This selects just the top left quadrant and fills the left half of the target. Were that
    // source rectangle still in use for the next quad, the right half would be a single colour.
    Draw(*target.Canvas, image, TQuad::FromLTWH(0, 0, 2, 2), TQuad::FromLTWH(0, 0, 8, 8));
    // The whole picture with its corners moved on by one: the quad's top left corner takes the
    // picture's top right, and so on round.
    const TQuad quarterTurn = {{4, 0}, {4, 4}, {0, 4}, {0, 0}};
    Draw(*target.Canvas, image, quarterTurn, TQuad::FromLTWH(8, 0, 8, 8));
    target.Canvas->EndScene();
    int shown[4] = {};
    // Only the right half is counted, by colour and not by position. Its 64 pixels must split
    // evenly, 16 for each quadrant.
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x)
            for (int q = 0; q < 4; ++q)
                shown[q] += target.Pixel(x, y) == quadrants[q];
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(shown[q], 16) << "quadrant " << q;
}

TEST_F(GfxTest, MappingIsInTexturePixelsAndStretchesToTheQuad)
{
    SoftwareTarget target(8, 8);
    gfx::TAtlasImage image(*target.Device, true);
    ASSERT_TRUE(image.LoadFromFile(TwoTilesPng()));
    ASSERT_TRUE(target.Canvas->BeginScene());
    Draw(*target.Canvas, image, TQuad::FromLTWH(4, 0, 4, 4), TQuad::FromLTWH(0, 0, 8, 8));
    target.Canvas->EndScene();
    // Four texels stretch over eight pixels, so each covers a 2 x 2 block: pixel (5, 3) shows
    // texel (2, 1) of the tile.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(target.Pixel(x, y), TileTexel(0, 1, x / 2, y / 2)) << x << "," << y;
}

// Colours are 0xAARRGGBB with straight alpha, meaning that the colour channels are not multiplied
// by alpha beforehand. Target is what the surface holds before the quad is drawn.
struct BlendCase {
    const char* Name;
    uint32_t Target;
    uint32_t Texel;
    uint32_t VertexColour;
    TBlendingEffect Effect;
    uint32_t Expected;
};

TEST_F(GfxTest, NormalBlendingIsSourceOverWithStraightAlpha)
{
    // Half red over half blue, worked through: the alpha is 128 + 128 * 127 / 255, about 192 or
    // 0xC0. Red is 255 * 128 / 192 = 170 or 0xAA, and blue gets the remaining third, 85 or 0x55.
    // The division by the resulting alpha is what keeps the result straight.
    const BlendCase cases[] = {
        {"opaque texel covers", 0xFF0000FF, 0xFF11AA22, 0xFFFFFFFF, TBlendingEffect::Normal, 0xFF11AA22},
        {"half red over blue", 0xFF0000FF, 0x80FF0000, 0xFFFFFFFF, TBlendingEffect::Normal, 0xFF80007F},
        {"transparent texel leaves target", 0xFF0000FF, 0x00FF0000, 0xFFFFFFFF, TBlendingEffect::Normal,
         0xFF0000FF},
        {"vertex alpha scales texel alpha", 0xFF0000FF, 0xFFFF0000, 0x80FFFFFF, TBlendingEffect::Normal,
         0xFF80007F},
        {"vertex colour multiplies texel", 0xFF000000, 0xFFFFFFFF, 0xFF8040FF, TBlendingEffect::Normal,
         0xFF8040FF},
        {"None replaces", 0xFF0000FF, 0x80FF0000, 0xFFFFFFFF, TBlendingEffect::None, 0x80FF0000},
        // Worked out by hand with the rounded formula (see compositing_test's SourceOver).
        {"alpha 254 over opaque stays opaque", 0xFF0000FF, 0xFEFF0000, 0xFFFFFFFF, TBlendingEffect::Normal,
         0xFFFE0001},
        {"translucent over empty keeps its colour and alpha", 0x00000000, 0x0F102030, 0xFFFFFFFF,
         TBlendingEffect::Normal, 0x0F102030},
        {"half red over half blue", 0x800000FF, 0x80FF0000, 0xFFFFFFFF, TBlendingEffect::Normal, 0xC0AA0055},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SoftwareTarget target(2, 2, c.Target);
        gfx::TAtlasImage image(*target.Device, true);
        ASSERT_TRUE(image.LoadFromFile(SolidPng(c.Texel)));
        ASSERT_TRUE(target.Canvas->BeginScene());
        Draw(*target.Canvas, image, TQuad::FromLTWH(0, 0, 2, 2), TQuad::FromLTWH(0, 0, 2, 2), c.Effect,
             gfx::TColorRect::Solid(c.VertexColour));
        target.Canvas->EndScene();
        // Picture and target are both a single colour, so one pixel stands for the whole quad.
        EXPECT_EQ(target.Pixel(1, 1), c.Expected);
    }
}

TEST_F(GfxTest, QuadsSharingATextureAreOneDrawCall)
{
    SoftwareTarget target(40, 40);
    gfx::TAtlasImage image(*target.Device, true);
    ASSERT_TRUE(image.LoadFromFile(TwoTilesPng()));
    ASSERT_TRUE(target.Canvas->BeginScene());
    // Tiles fill a 10 x 10 grid without gaps. The integer division comes before the
    // multiplication: i = 37 lands at x = 7 * 4 = 28, y = 3 * 4 = 12.
    for (int i = 0; i < 100; ++i)
        Draw(*target.Canvas, image, TQuad::FromLTWH(0, 0, 4, 4), TQuad::FromLTWH(i % 10 * 4.0f, i / 10 * 4.0f, 4, 4));
    target.Canvas->EndScene();
    EXPECT_EQ(target.Canvas->DrawCallCount(), 1u);
    EXPECT_TRUE(ShowsTile(target, 36, 36, 4, 4, 0, 0));
    EXPECT_EQ(target.CountOtherThan(0), 40 * 40);
}

TEST_F(GfxTest, ATextureOrEffectChangeStartsANewDrawCall)
{
    SoftwareTarget target(20, 4);
    gfx::TAtlasImage a(*target.Device, true);
    gfx::TAtlasImage b(*target.Device, true);
    ASSERT_TRUE(a.LoadFromFile(TwoTilesPng()));
    ASSERT_TRUE(b.LoadFromFile(SolidPng(0xFF123456)));
    const TQuad all = TQuad::FromLTWH(0, 0, 2, 2);
    // The five quads form four runs: a and a, then b, then a, then a with another effect. The
    // later quads of a may not join the first run, since that would change the drawing order.
    ASSERT_TRUE(target.Canvas->BeginScene());
    Draw(*target.Canvas, a, all, TQuad::FromLTWH(0, 0, 4, 4));
    Draw(*target.Canvas, a, all, TQuad::FromLTWH(4, 0, 4, 4));
    Draw(*target.Canvas, b, all, TQuad::FromLTWH(8, 0, 4, 4));
    Draw(*target.Canvas, a, all, TQuad::FromLTWH(12, 0, 4, 4));
    Draw(*target.Canvas, a, all, TQuad::FromLTWH(16, 0, 4, 4), TBlendingEffect::None);
    target.Canvas->EndScene();
    EXPECT_EQ(target.Canvas->DrawCallCount(), 4u);
    EXPECT_EQ(target.Pixel(9, 1), 0xFF123456u);
    // Both pixels sit at the same place within their quads, so returning to the first texture must
    // show the same texel again.
    EXPECT_EQ(target.Pixel(13, 1), target.Pixel(1, 1));
    EXPECT_EQ(target.CountOtherThan(0), 20 * 4);
}

TEST_F(GfxTest, OnlyTheOutermostEndSceneSubmits)
{
    SoftwareTarget target(4, 4);
    gfx::TAtlasImage image(*target.Device, true);
    ASSERT_TRUE(image.LoadFromFile(TwoTilesPng()));
    // If this call lowered the nesting depth, the two BeginScene calls below would bring it to
    // just one, and the inner EndScene would already submit.
    target.Canvas->EndScene(); // unmatched: ignored
    ASSERT_TRUE(target.Canvas->BeginScene());
    ASSERT_TRUE(target.Canvas->BeginScene());
    Draw(*target.Canvas, image, TQuad::FromLTWH(0, 0, 4, 4), TQuad::FromLTWH(0, 0, 4, 4));
    target.Canvas->EndScene();
    EXPECT_EQ(target.Canvas->DrawCallCount(), 0u);
    EXPECT_EQ(target.CountOtherThan(0), 0);
    target.Canvas->EndScene();
    EXPECT_EQ(target.Canvas->DrawCallCount(), 1u);
    EXPECT_TRUE(ShowsTile(target, 0, 0, 4, 4, 0, 0));
}

// Select makes a selection that cannot be drawn. It is a std::function because the lambdas capture
// the test's local tile, which a plain function pointer could not do.
struct SelectionCase {
    const char* Name;
    std::function<void(gfx::TCustomCanvas&, const gfx::TAtlasImage& loaded, const gfx::TAtlasImage& empty)> Select;
};

TEST_F(GfxTest, AQuadWithoutTextureIsNotDrawnAndTheOthersAre)
{
    const TQuad tile = TQuad::FromLTWH(0, 0, 4, 4);
    // The sheet is 4 pixels high, so the region starting at y = 4 lies wholly outside it.
    const SelectionCase cases[] = {
        {"no image", [&](auto& canvas, auto&, auto&) { canvas.UseImagePx(nullptr, tile, 0); }},
        {"image without texture", [&](auto& canvas, auto&, auto& empty) { canvas.UseImagePx(&empty, tile, 0); }},
        {"texture index 1", [&](auto& canvas, auto& loaded, auto&) { canvas.UseImagePx(&loaded, tile, 1); }},
        {"texture index -1", [&](auto& canvas, auto& loaded, auto&) { canvas.UseImagePx(&loaded, tile, -1); }},
        {"region below the texture",
         [&](auto& canvas, auto& loaded, auto&) { canvas.UseImagePx(&loaded, TQuad::FromLTWH(0, 4, 4, 4), 0); }},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SoftwareTarget target(8, 4);
        gfx::TAtlasImage loaded(*target.Device, true);
        gfx::TAtlasImage empty(*target.Device, true);
        ASSERT_TRUE(loaded.LoadFromFile(TwoTilesPng()));
        ASSERT_TRUE(target.Canvas->BeginScene());
        // A good quad goes first and leaves a valid selection behind. If a bad selection were
        // merely ignored, the next TexQuad would reuse this one and 32 pixels would be covered
        // instead of 16.
        Draw(*target.Canvas, loaded, tile, TQuad::FromLTWH(4, 0, 4, 4));
        c.Select(*target.Canvas, loaded, empty);
        target.Canvas->TexQuad(TQuad::FromLTWH(0, 0, 4, 4), White, TBlendingEffect::Normal);
        target.Canvas->EndScene();
        EXPECT_TRUE(ShowsTile(target, 4, 0, 4, 4, 0, 0));
        EXPECT_EQ(target.CountOtherThan(0), 16);
    }
}

// The quad comes before BeginScene and has to be dropped, not queued. The empty scene afterwards
// would bring a queued quad to light.
TEST_F(GfxTest, NothingIsDrawnOutsideAScene)
{
    SoftwareTarget target(4, 4);
    gfx::TAtlasImage image(*target.Device, true);
    ASSERT_TRUE(image.LoadFromFile(TwoTilesPng()));
    Draw(*target.Canvas, image, TQuad::FromLTWH(0, 0, 4, 4), TQuad::FromLTWH(0, 0, 4, 4));
    ASSERT_TRUE(target.Canvas->BeginScene());
    target.Canvas->EndScene();
    EXPECT_EQ(target.Canvas->DrawCallCount(), 0u);
    EXPECT_EQ(target.CountOtherThan(0), 0);
}

TEST_F(GfxTest, ATextureReleasedInASceneIsDrawnFirst)
{
    SoftwareTarget target(8, 4);
    gfx::TAtlasImage image(*target.Device, true);
    ASSERT_TRUE(image.LoadFromFile(TwoTilesPng()));
    ASSERT_TRUE(target.Canvas->BeginScene());
    Draw(*target.Canvas, image, TQuad::FromLTWH(0, 0, 4, 4), TQuad::FromLTWH(0, 0, 4, 4));
    // Loading again replaces the texture that the waiting quad still refers to, so that quad has
    // to be submitted before the old texture goes. This accounts for one of the two draw calls;
    // EndScene makes the other.
    ASSERT_TRUE(image.LoadFromFile(SolidPng(0xFF123456)));
    Draw(*target.Canvas, image, TQuad::FromLTWH(0, 0, 2, 2), TQuad::FromLTWH(4, 0, 4, 4));
    target.Canvas->EndScene();
    EXPECT_EQ(target.Canvas->DrawCallCount(), 2u);
    EXPECT_TRUE(ShowsTile(target, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(target.Pixel(6, 2), 0xFF123456u);
}

TEST_F(GfxTest, LoadFromFileChoosesTheFormatByExtension)
{
    SoftwareTarget target(1, 1);
    gfx::TAtlasImage image(*target.Device, true);
    // The upper-case extension checks that letter case does not matter when the format is chosen.
    const std::string bmp = (scratch.Path() / "picture.BMP").string();
    ASSERT_EQ(SDL_SaveBMP(gfxtest::MakeSurface(5, 3, 0xFF00FF00).get(), bmp.c_str()), 0);
    for (const std::string& file : {TwoTilesPng(), bmp}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(image.LoadFromFile(file));
        EXPECT_EQ(image.TextureCount(), 1);
        EXPECT_NE(image.Texture(0), nullptr);
        EXPECT_EQ(image.Texture(1), nullptr);
    }
    // The image now holds the BMP, the last file loaded, so its size has replaced that of the 8 x
    // 4 sheet.
    EXPECT_EQ(image.Width(0), 5);
    EXPECT_EQ(image.Height(0), 3);
}

TEST_F(GfxTest, AFileThatCannotBeDecodedLeavesNoTexture)
{
    std::filesystem::create_directories(scratch.Path() / "folder.png");
    // The content is a valid PNG; the extension alone makes the load fail.
    std::filesystem::copy_file(TwoTilesPng(), scratch.Path() / "tiles.dat");
    scratch.Write("garbage.png", "not a picture at all");
    scratch.Write("empty.png", "");
    // Neither is opened as a file: the FIFO, which nobody writes to, would block for ever.
    ASSERT_EQ(::mkfifo((scratch.Path() / "fifo.png").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", scratch.Path() / "zero.png");
    const char* cases[] = {"missing.png", "tiles.dat", "garbage.png", "empty.png", "folder.png", "fifo.png", "zero.png", ""};
    for (const char* name : cases) {
        SCOPED_TRACE(name);
        SoftwareTarget target(1, 1);
        gfx::TAtlasImage image(*target.Device, true);
        // A good picture is loaded first, so the checks below show that a failed load also drops
        // the earlier texture instead of keeping it.
        ASSERT_TRUE(image.LoadFromFile(TwoTilesPng()));
        // An empty name is passed on as an empty path. Joined to the scratch path it would name
        // the folder itself, which is a different case.
        EXPECT_FALSE(image.LoadFromFile(*name ? (scratch.Path() / name).string() : std::string()));
        EXPECT_EQ(image.TextureCount(), 0);
        EXPECT_EQ(image.Texture(0), nullptr);
        EXPECT_EQ(image.Width(0), 0);
    }
}

// The PNG is valid and the device has a surface, but Initialize is never called, so the missing
// renderer is what makes the load fail.
TEST_F(GfxTest, AnImageOnADeviceWithoutRendererLoadsNothing)
{
    auto surface = gfxtest::MakeSurface(1, 1);
    auto device = gfx::CreateSurfaceDevice(surface.get());
    gfx::TAtlasImage image(*device, true);
    EXPECT_FALSE(image.LoadFromFile(TwoTilesPng()));
    EXPECT_EQ(image.TextureCount(), 0);
}

} // namespace
