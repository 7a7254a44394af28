// The viewer's real window on an X display (run under xvfb-run, TMX_TEST_RENDERER naming SDL's
// renderer), driven by real input from xdotool: typing a path, drags, wheel steps, keys, a resize.
// After each action the window's pixels, read from the X server with ImageMagick's import, are
// compared with the map's picture worked out by copying texels from the tileset image, placed and
// zoomed by the integer rule: window pixel (x, y) shows map pixel
// (floor((x - ox) * den / num), floor((y - oy) * den / num)). The views are worked out by hand.
// The strip of controls along the top and the line along the bottom are left out. The frame
// clock is the test's, so that animated tiles show the frame of the time it sets.

#include "app/Application.hpp"
#include "app/MessageService.hpp"
#include "app/ViewerParts.hpp"
#include "app/frmMain.hpp"
#include "tests/ExactPixels.hpp"
#include "tests/SetFrameClock.hpp"
#include "testsupport/Folders.hpp"
#include "tiled/Map.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Last: X11's headers define None, Bool and more, which gtest's names must not meet.
#include <SDL_syswm.h>

namespace {

class CapturingMessages final : public app::TMessageService {
public:
    void ShowError(const std::string& text) override { Shown.push_back(text); }
    std::vector<std::string> Shown;
};

constexpr int ControlsStrip = 48; // the button, the path field and the closed layers panel
constexpr int StatusLine = 22;
constexpr uint32_t Background = 0xFFFFFFFFu;

// 40 x 30 cells of 16 pixels, every tile of the sheet somewhere, some flipped or mirrored.
const exact::TilesetSheet Sheet{4 * 17 + 1, 3 * 17 + 1, 16, 16, 1, 1};
constexpr int Columns = 40;
constexpr int Rows = 30;

std::vector<uint32_t> Cells(int seed)
{
    std::vector<uint32_t> cells;
    for (int k = 0; k < Columns * Rows; ++k) {
        const auto tile = static_cast<uint32_t>((k * 7 + seed) % 13); // 12 tiles and empty cells
        const uint32_t flags = k % 5 == 0 ? exact::FlipBit : k % 7 == 0 ? exact::MirrorBit : 0;
        cells.push_back(tile == 12 ? 0 : (tile + 1) | flags);
    }
    return cells;
}

struct TMapFixture {
    std::string File;
    exact::Picture Picture; // the whole map over the window's background
};

// Writes a map and its tileset image into `folder`; the image's texels are the sheet's, or their
// colours turned over with `inverted`.
TMapFixture WriteMap(const std::filesystem::path& folder, const std::string& name, int seed, bool inverted = false)
{
    std::filesystem::create_directories(folder);
    exact::Picture sheet = Sheet.Draw();
    if (inverted)
        for (uint32_t& texel : sheet.Pixels)
            texel ^= 0x00FFFFFFu;
    exact::SavePng(sheet, (folder / (name + ".png")).string());
    const std::vector<uint32_t> cells = Cells(seed);
    const std::string file = (folder / (name + ".tmx")).string();
    std::FILE* out = std::fopen(file.c_str(), "wb");
    const std::string text =
        exact::MapDocument(Columns, Rows, 16, 16,
                           Sheet.TilesetElement(1, name + ".png") + "\n" +
                               exact::LayerElement(cells, {{"width", Columns}, {"height", Rows}}));
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    exact::Picture picture(Columns * 16, Rows * 16, Background);
    exact::DrawLayer(picture, sheet, Sheet, 1, Columns, cells);
    return {file, picture};
}

// The real parts, but the frame clock is the test's: animations show the time it sets.
class ClockedParts final : public app::TViewerParts {
public:
    std::unique_ptr<app::TFrameClock> CreateFrameClock() override
    {
        return std::make_unique<apptest::SetFrameClock>(Now);
    }
    int64_t Now = 0;
};

class ViewerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string renderer = exact::RequestedRenderer();
        if (renderer.empty() || !std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display and TMX_TEST_RENDERER (run under xvfb-run)";
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer.c_str());
        FApplication.Start(FForm);
        ASSERT_FALSE(FApplication.Terminated());
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(FForm.Handle(), &info));
        FWindowId = std::to_string(info.info.x11.window);
        Pump(300);
    }
    void TearDown() override
    {
        if (FForm.Handle())
            FApplication.Finish(FForm);
    }

    void Pump(int milliseconds)
    {
        const uint64_t end = SDL_GetTicks64() + static_cast<uint64_t>(milliseconds);
        while (SDL_GetTicks64() < end)
            FApplication.ProcessMessages(FForm);
    }
    // Real X input through the X server's test extension, to the window under the pointer (moved
    // relative to the window): the server queues it for the window's next turns.
    void Xdotool(const std::string& arguments)
    {
        const std::string command = "xdotool " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        Pump(150);
    }
    void MoveTo(int x, int y) { Xdotool("mousemove --window " + FWindowId + " " + std::to_string(x) + " " + std::to_string(y)); }
    void Key(const std::string& key) { Xdotool("key " + key); }

    // The window's client area as the X server holds it.
    exact::Picture Screen()
    {
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(FForm.Handle(), &x, &y);
        const std::string file = (FDir.Path() / "screen.png").string();
        const std::string command = "import -window root -crop " + std::to_string(FForm.ClientWidth) + "x" +
                                    std::to_string(FForm.ClientHeight) + "+" + std::to_string(x) + "+" +
                                    std::to_string(y) + " +repage " + file;
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("import failed");
        return exact::LoadPng(file);
    }
    // Pixels of the screen that differ from `want`, the controls' strips left out.
    static exact::Difference Differ(const exact::Picture& got, const exact::Picture& want)
    {
        exact::Picture a = got;
        exact::Picture b = want;
        if (a.Width != b.Width || a.Height != b.Height)
            return {1, 1, "the window is " + std::to_string(a.Width) + "x" + std::to_string(a.Height)};
        for (exact::Picture* p : {&a, &b})
            for (int y = 0; y < p->Height; ++y)
                for (int x = 0; x < p->Width; ++x)
                    if (y < ControlsStrip || y >= p->Height - StatusLine)
                        p->At(x, y) = 0;
        return exact::Compare(a, b, false);
    }
    // Waits until the window shows `want` (at most `milliseconds`); the last difference.
    exact::Difference WaitFor(const exact::Picture& want, int milliseconds = 5000)
    {
        const uint64_t end = SDL_GetTicks64() + static_cast<uint64_t>(milliseconds);
        exact::Difference difference;
        do {
            Pump(30);
            difference = Differ(Screen(), want);
        } while (difference.Count != 0 && SDL_GetTicks64() < end);
        if (difference.Count != 0)
            exact::SavePng(Screen(), "./viewer_window_failed.png");
        return difference;
    }
    void ExpectShows(const TMapFixture& map, const gfx::TView& view, const char* after)
    {
        EXPECT_EQ(FForm.View(), view) << after;
        const exact::Difference d =
            WaitFor(exact::ThroughView(map.Picture, view, FForm.ClientWidth, FForm.ClientHeight, Background));
        EXPECT_EQ(d.Count, 0) << after << ": " << d.First;
    }
    void TypePath(const std::string& path)
    {
        MoveTo(300, 27);
        Xdotool("click 1");
        // Ctrl+A, so that what the field held goes with the first letter typed.
        Xdotool("keydown ctrl");
        Key("a");
        Xdotool("keyup ctrl");
        Xdotool("type --delay 1 '" + path + "'");
        Key("Return");
    }

    testsupport::ScratchDir FDir;
    CapturingMessages FMessages;
    app::TApplication FApplication{FMessages};
    ClockedParts FParts;
    app::TMainFrm FForm{FApplication, FParts};
    std::string FWindowId;
};

TEST_F(ViewerWindowTest, DragsWheelStepsKeysAndResizesMoveAndZoomThePictureExactly)
{
    const TMapFixture map = WriteMap(FDir.Path() / "maps", "field", 0);
    TypePath(map.File);
    Pump(200);
    ASSERT_EQ(FForm.ShownFile(), map.File);
    ExpectShows(map, gfx::TView{0, 0, 1, 1}, "typing the path");

    MoveTo(400, 300);
    Xdotool("mousedown 1");
    MoveTo(420, 290);
    MoveTo(437, 281);
    Xdotool("mouseup 1");
    ExpectShows(map, gfx::TView{37, -19, 1, 1}, "a drag by (37, -19)");

    // Picture pixel (263, 219) under (300, 200) becomes 526 and 438 target pixels from the origin.
    MoveTo(300, 200);
    Xdotool("click 4");
    ExpectShows(map, gfx::TView{-226, -238, 2, 1}, "a wheel step in at (300, 200)");

    // At (500, 400): picture pixel (363, 319), at 1/2 181 and 159 target pixels from the origin.
    MoveTo(500, 400);
    Xdotool("click 5");
    Xdotool("click 5");
    ExpectShows(map, gfx::TView{319, 241, 1, 2}, "two wheel steps out at (500, 400)");

    // A tile is 8 target pixels at 1/2; the view moves right and down, the picture left and up.
    Key("Right");
    Key("Down");
    ExpectShows(map, gfx::TView{311, 233, 1, 2}, "the arrow keys");

    // 640 x 480 fits 1080 x 715 at 1, not at 2: centred at ((1080 - 640) / 2, (715 - 480) / 2).
    Key("f");
    ExpectShows(map, gfx::TView{220, 117, 1, 1}, "F");
    Key("1");
    ExpectShows(map, gfx::TView{0, 0, 1, 1}, "1");

    Xdotool("windowsize --sync " + FWindowId + " 800 600");
    Pump(300);
    ASSERT_EQ(FForm.ClientWidth, 800);
    ASSERT_EQ(FForm.ClientHeight, 600);
    ExpectShows(map, gfx::TView{0, 0, 1, 1}, "a resize");
    Key("f");
    ExpectShows(map, gfx::TView{80, 60, 1, 1}, "F in the resized window");
    EXPECT_TRUE(FMessages.Shown.empty());
}

TEST_F(ViewerWindowTest, ADroppedMapIsShownABadOneLeavesThePixelsAndTellsWhy)
{
    const TMapFixture first = WriteMap(FDir.Path() / "one", "first", 0);
    const TMapFixture second = WriteMap(FDir.Path() / "two", "second", 5);
    TypePath(first.File);
    ExpectShows(first, gfx::TView{0, 0, 1, 1}, "typing the path");

    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.file = SDL_strdup(second.File.c_str());
    drop.drop.windowID = SDL_GetWindowID(FForm.Handle());
    SDL_PushEvent(&drop);
    ExpectShows(second, gfx::TView{0, 0, 1, 1}, "dropping the second map");

    const std::string bad = FDir.Write("bad.tmx", "<map width=\"3\"");
    TypePath(bad);
    std::string readersWords;
    try {
        tiled::TTiledMap().LoadFromTMX(bad);
    } catch (const std::exception& e) {
        readersWords = e.what();
    }
    EXPECT_EQ(FMessages.Shown, std::vector<std::string>{readersWords});
    ExpectShows(second, gfx::TView{0, 0, 1, 1}, "a bad map typed");
    EXPECT_EQ(FForm.ShownFile(), second.File);
}

TEST_F(ViewerWindowTest, RewritingTheTilesetImageChangesTheWindowWithinASecond)
{
    const std::filesystem::path folder = FDir.Path() / "maps";
    const TMapFixture map = WriteMap(folder, "field", 3);
    TypePath(map.File);
    ExpectShows(map, gfx::TView{0, 0, 1, 1}, "typing the path");

    // Written beside and moved over the old one, as image editors save.
    const TMapFixture changed = WriteMap(FDir.Path() / "next", "field", 3, true);
    std::filesystem::rename(FDir.Path() / "next/field.png", folder / "field.png");
    const exact::Difference d = WaitFor(
        exact::ThroughView(changed.Picture, gfx::TView{}, FForm.ClientWidth, FForm.ClientHeight, Background), 1000);
    EXPECT_EQ(d.Count, 0) << d.First;
}

// Tile 0 of the sheet plays tile 1 for 100 ms, then tile 2 for 100 ms. The editor shows a frame
// until the time is past its end (its --advance-animations): tile 1 from 0 to 100 included, tile 2
// from 101 to 200, tile 1 again from 201. The cells hold the animated tile, turned some ways, among
// still ones; the picture is copied texel by texel with the frame's tile in its cells.
TEST_F(ViewerWindowTest, AnimatedTilesDrawnAsTiledShowEachFrameAtItsTimeOnTheWindowsClock)
{
    std::vector<uint32_t> cells;
    for (int k = 0; k < Columns * Rows; ++k) {
        const uint32_t flags = k % 4 == 1 ? exact::FlipBit : k % 4 == 2 ? exact::MirrorBit : 0;
        cells.push_back(k % 3 == 0 ? 1u | flags : static_cast<uint32_t>(4 + k % 8));
    }
    const std::filesystem::path folder = FDir.Path() / "maps";
    std::filesystem::create_directories(folder);
    const exact::Picture sheet = Sheet.Draw();
    exact::SavePng(sheet, (folder / "sheet.png").string());
    std::string tileset = Sheet.TilesetElement(1, "sheet.png");
    tileset.insert(tileset.rfind("</tileset>"), "<tile id=\"0\"><animation><frame tileid=\"1\" duration=\"100\"/>"
                                                "<frame tileid=\"2\" duration=\"100\"/></animation></tile>");
    const std::string file = (folder / "animated.tmx").string();
    std::FILE* out = std::fopen(file.c_str(), "wb");
    const std::string text = exact::MapDocument(Columns, Rows, 16, 16,
                                                tileset + "\n" + exact::LayerElement(cells, {{"width", Columns}, {"height", Rows}}));
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    const auto pictureAt = [&](uint32_t frameTile) {
        std::vector<uint32_t> shown = cells;
        for (uint32_t& cell : shown)
            if ((cell & 0x1FFFFFFFu) == 1)
                cell = (cell & ~0x1FFFFFFFu) | (frameTile + 1);
        TMapFixture map{file, exact::Picture(Columns * 16, Rows * 16, Background)};
        exact::DrawLayer(map.Picture, sheet, Sheet, 1, Columns, shown);
        return map;
    };

    FParts.Now = 7000;
    TypePath(file);
    ASSERT_EQ(FForm.ShownFile(), file);
    MoveTo(537, 26);
    Xdotool("click 1");
    ASSERT_TRUE(FForm.DrawAsTiled.Checked);
    struct Step {
        int64_t time; // since the map was shown
        uint32_t tile;
    };
    for (const Step& step : {Step{0, 1}, Step{100, 1}, Step{101, 2}, Step{150, 2}, Step{200, 2}, Step{201, 1},
                             Step{1150, 2}}) {
        FParts.Now = 7000 + step.time;
        ExpectShows(pictureAt(step.tile), gfx::TView{0, 0, 1, 1}, ("at " + std::to_string(step.time) + " ms").c_str());
        EXPECT_EQ(FForm.AnimationTime(), step.time);
    }
    EXPECT_TRUE(FMessages.Shown.empty());
    EXPECT_TRUE(FForm.ReloadError().empty()) << FForm.ReloadError();
}

} // namespace
