/*
 * Runs the real main window under SDL's dummy video driver and checks what it draws, shows and
 * frees. RecordingParts is handed to the form in place of its usual factory; the bridge, provider,
 * device and canvas it leads to wrap real ones, write their making and freeing to one shared log,
 * and can be told to fail. The fixtures build on each other: one sets the driver, the next adds a
 * scratch folder, a form and helpers that write maps, paint a frame or run the message loop. Time
 * for animations comes from a clock the tests set, while waits for file changes use real time.
 */
#include "app/Application.hpp"
#include "app/MessageService.hpp"
#include "app/ViewerParts.hpp"
#include "app/frmMain.hpp"
#include "gfx/Canvas.hpp"
#include "gfx/Device.hpp"
#include "tests/SetFrameClock.hpp"
#include "testsupport/ExpectError.hpp"
#include "testsupport/Folders.hpp"
#include "testsupport/Surfaces.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Map.hpp"
#include "tiled/MapFormat.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Keeps error texts in a list instead of opening a box, so that a test can check both the wording
// and the number of messages.
class CapturingMessages final : public app::TMessageService {
public:
    void ShowError(const std::string& text) override { Shown.push_back(text); }
    std::vector<std::string> Shown;
};

// How the injected graphics objects behave.
struct Behaviour {
    // The recording objects hold a reference to this struct and read it at each call, so a flag
    // counts from the moment it is set. With a flag at false the call fails without reaching the
    // real object.
    bool DeviceInitializes = true;
    bool CanvasInitializes = true;
    bool SceneBegins = true;
    // Makes the canvas throw from TexQuad, that is, in the middle of a scene that has already
    // begun.
    bool QuadThrows = false;
};

// Passes calls on to a real device and logs its own lifetime. Initialize can be made to fail
// before the real device is touched.
class RecordingDevice final : public gfx::TCustomDevice {
public:
    // Takes over the real device. The log and the behaviour are only referred to and must outlive
    // this object, since the destructor still writes to the log.
    RecordingDevice(Log& log, const Behaviour& behaviour, std::unique_ptr<gfx::TCustomDevice> inner)
        : FLog(log), FBehaviour(behaviour), FInner(std::move(inner))
    {
        FLog.push_back("device made");
    }
    ~RecordingDevice() override { FLog.push_back("device freed"); }
    bool Initialize() override { return FBehaviour.DeviceInitializes && FInner->Initialize(); }
    SDL_Renderer* Renderer() const override { return FInner->Renderer(); }
    SDL_Surface* SoftwareTarget() const override { return FInner->SoftwareTarget(); }

private:
    Log& FLog;
    const Behaviour& FBehaviour;
    std::unique_ptr<gfx::TCustomDevice> FInner;
};

// Draws through the real canvas and counts what the map control hands it.
class RecordingCanvas final : public gfx::TCustomCanvas {
public:
    RecordingCanvas(Log& log, const Behaviour& behaviour, std::unique_ptr<gfx::TCustomCanvas> inner)
        : FLog(log), FBehaviour(behaviour), FInner(std::move(inner))
    {
        FLog.push_back("canvas made");
    }
    ~RecordingCanvas() override { FLog.push_back("canvas freed"); }
    // As with the device, a refusal here leaves the real canvas uninitialized, because the second
    // operand is then not evaluated.
    bool Initialize() override { return FBehaviour.CanvasInitializes && FInner->Initialize(); }
    // A refused scene returns before any counter changes. ScenesBegun therefore holds just the
    // scenes passed on to the real canvas, which is what ScenesEnded is compared with.
    bool BeginScene() override
    {
        if (!FBehaviour.SceneBegins)
            return false;
        ++ScenesBegun;
        // Reset at the start and not at the end of a scene, so that the count of the last frame
        // can still be read once the frame is over.
        QuadsInScene = 0;
        return FInner->BeginScene();
    }
    void EndScene() override
    {
        // Counted before the call is passed on, and whether or not a scene was begun, so that an
        // EndScene without a BeginScene shows up as a difference.
        ++ScenesEnded;
        FInner->EndScene();
    }
    void UseImagePx(const gfx::TAtlasImage* image, const gfx::TQuad& mapping, int textureIndex) override
    {
        FInner->UseImagePx(image, mapping, textureIndex);
    }
    void TexQuad(const gfx::TQuad& points, const gfx::TColorRect& colors, gfx::TBlendingEffect effect) override
    {
        // Throws before counting and drawing, so a refused quad adds nothing to QuadsInScene.
        if (FBehaviour.QuadThrows)
            throw std::runtime_error("quad refused");
        ++QuadsInScene;
        FInner->TexQuad(points, colors, effect);
    }
    void SetView(const gfx::TView& view) override { FInner->SetView(view); }

    int ScenesBegun = 0;
    int ScenesEnded = 0;
    // Quads of the current scene or, between frames, of the last one begun. The maps here use one
    // quad per tile drawn, so tests read it as a number of tiles.
    int QuadsInScene = 0;

private:
    Log& FLog;
    const Behaviour& FBehaviour;
    std::unique_ptr<gfx::TCustomCanvas> FInner;
};

// Gets its device and canvas from the real window provider and hands each out inside a recording
// wrapper.
class RecordingProvider final : public gfx::TGraphicsDeviceProvider {
public:
    // `canvas` is a reference to a pointer owned by RecordingParts: CreateCanvas writes through
    // it, which is how a test gets at a canvas made several layers down.
    RecordingProvider(Log& log, const Behaviour& behaviour, RecordingCanvas*& canvas, SDL_Window* window)
        : FLog(log), FBehaviour(behaviour), FCanvas(canvas), FInner(gfx::CreateWindowProvider(window))
    {
        FLog.push_back("provider made");
    }
    ~RecordingProvider() override { FLog.push_back("provider freed"); }
    std::unique_ptr<gfx::TCustomDevice> CreateDevice() override
    {
        return std::make_unique<RecordingDevice>(FLog, FBehaviour, FInner->CreateDevice());
    }
    std::unique_ptr<gfx::TCustomCanvas> CreateCanvas(gfx::TCustomDevice& device) override
    {
        auto canvas = std::make_unique<RecordingCanvas>(FLog, FBehaviour, FInner->CreateCanvas(device));
        // A plain pointer for the tests to look through. Ownership goes to the caller with the
        // return, so the pointer holds good just as long as the caller keeps the canvas.
        FCanvas = canvas.get();
        return canvas;
    }

private:
    Log& FLog;
    const Behaviour& FBehaviour;
    RecordingCanvas*& FCanvas;
    std::unique_ptr<gfx::TGraphicsDeviceProvider> FInner;
};

// The first object made for a window and the last one freed. It does no graphics work of its own
// and just carries the log, the behaviour, the canvas pointer and the window on to the provider.
class RecordingBridge final : public app::TGraphicsBridge {
public:
    RecordingBridge(Log& log, const Behaviour& behaviour, RecordingCanvas*& canvas, SDL_Window* window)
        : FLog(log), FBehaviour(behaviour), FCanvas(canvas), FWindow(window)
    {
        FLog.push_back("bridge made");
    }
    ~RecordingBridge() override { FLog.push_back("bridge freed"); }
    std::unique_ptr<gfx::TGraphicsDeviceProvider> CreateProvider() override
    {
        return std::make_unique<RecordingProvider>(FLog, FBehaviour, FCanvas, FWindow);
    }
    // A constant, so that no display's own scale enters into the results.
    float GetScreenScale() override { return 1.0f; }

private:
    Log& FLog;
    const Behaviour& FBehaviour;
    RecordingCanvas*& FCanvas;
    SDL_Window* FWindow;
};

// A real map control that differs only in logging its lifetime; it loads and draws through the
// base class, on the recording device and canvas.
class RecordingMapControl final : public tiled::TTiledMapControl {
public:
    RecordingMapControl(Log& log, gfx::TCustomDevice& device, gfx::TCustomCanvas& canvas)
        : TTiledMapControl(device, canvas), FLog(log)
    {
        FLog.push_back("map control made");
    }
    ~RecordingMapControl() override { FLog.push_back("map control freed"); }

private:
    Log& FLog;
};

// The engine's own timer with its lifetime logged; settings such as MaxFPS and Speed are those of
// the base class.
class RecordingTimer final : public gfx::TMultimediaTimer {
public:
    explicit RecordingTimer(Log& log) : FLog(log) { FLog.push_back("engine timer made"); }
    ~RecordingTimer() override { FLog.push_back("engine timer freed"); }

private:
    Log& FLog;
};

// The factory given to the form. It owns the log and the flags that the objects it makes refer to,
// and keeps plain pointers to some of those objects for the tests. It must therefore outlive the
// form: tests declare it first, so that it is destroyed after it.
class RecordingParts final : public app::TViewerParts {
public:
    std::unique_ptr<app::TGraphicsBridge> CreateBridge(SDL_Window* window) override
    {
        return std::make_unique<RecordingBridge>(Events, Behave, Canvas, window);
    }
    std::unique_ptr<tiled::TTiledMapControl> CreateMapControl(gfx::TCustomDevice& device,
                                                              gfx::TCustomCanvas& canvas) override
    {
        auto control = std::make_unique<RecordingMapControl>(Events, device, canvas);
        // Opened and reloaded maps get controls of their own through this same method. Keeping
        // just the first lets tests tell Load Map's control from the later ones.
        if (!MapControl)
            MapControl = control.get(); // the window's first: Load Map's
        return control;
    }
    std::unique_ptr<gfx::TMultimediaTimer> CreateEngineTimer() override
    {
        auto timer = std::make_unique<RecordingTimer>(Events);
        Timer = timer.get();
        return timer;
    }
    // The clock follows Now, so a test moves animation time by assigning to it and no real time
    // has to pass.
    std::unique_ptr<app::TFrameClock> CreateFrameClock() override { return std::make_unique<apptest::SetFrameClock>(Now); }

    Log Events;
    Behaviour Behave;
    RecordingCanvas* Canvas = nullptr;
    // Load Map's control, whichever control the window shows at the moment.
    RecordingMapControl* MapControl = nullptr;
    RecordingTimer* Timer = nullptr;
    int64_t Now = 0;
};

// The window is made by SDL's dummy video driver: no display needed, a software renderer.
// Set before any member of a derived fixture brings SDL's video up.
class ViewerTest : public ::testing::Test {
protected:
    // The last argument overwrites a driver already set in the environment, so a developer's own
    // setting does not bring up a real window.
    ViewerTest() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};

// Six objects made and the same six freed in exactly the opposite order. Each is freed before the
// ones it was made from: the map control, for one, refers to the device and the canvas and so goes
// before both.
const Log FullLifetime = {"bridge made",      "provider made",     "device made",  "canvas made",
                          "map control made", "engine timer made", "engine timer freed", "map control freed",
                          "canvas freed",     "device freed",      "provider freed",     "bridge freed"};

// A failed start must free what had been made by then, in reverse order, and go no further: no
// canvas after a failed device, and no map control or timer after a failed canvas.
TEST_F(ViewerTest, StartFailureShowsOneMessageMakesNothingMoreAndExitsNonZero)
{
    struct Case {
        bool deviceInitializes;
        bool canvasInitializes;
        std::string message;
        Log lifetime;
    };
    const Case cases[] = {
        {false, true, "Failed to initialize Device.",
         {"bridge made", "provider made", "device made", "device freed", "provider freed", "bridge freed"}},
        {true, false, "Failed to initialize Canvas.",
         {"bridge made", "provider made", "device made", "canvas made", "canvas freed", "device freed",
          "provider freed", "bridge freed"}},
    };
    for (const Case& c : cases) {
        CapturingMessages messages;
        app::TApplication application(messages);
        RecordingParts parts;
        parts.Behave.DeviceInitializes = c.deviceInitializes;
        parts.Behave.CanvasInitializes = c.canvasInitializes;
        // Declared after the parts, so that it is destroyed before them while their log can still
        // be written to.
        app::TMainFrm form(application, parts);

        EXPECT_NE(application.Run(form), 0) << c.message;
        // Comparing the whole list also proves that there was just one message.
        EXPECT_EQ(messages.Shown, std::vector<std::string>{c.message});
        EXPECT_EQ(parts.Events, c.lifetime);
        // After a failed start the form is left without a window.
        EXPECT_EQ(form.Handle(), nullptr);
    }
}

TEST_F(ViewerTest, ClosingTearsDownInReverseOrderOfCreation)
{
    CapturingMessages messages;
    app::TApplication application(messages);
    RecordingParts parts;
    app::TMainFrm form(application, parts);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Queued before Run, so that the loop finds the quit event waiting and returns instead of
    // running on for a user to close the window.
    SDL_PushEvent(&quit);

    EXPECT_EQ(application.Run(form), 0);
    EXPECT_TRUE(messages.Shown.empty());
    // Compared while the form still exists: Run itself must have freed everything by the time it
    // returns, and not leave it to the form's destructor.
    EXPECT_EQ(parts.Events, FullLifetime);
}

// Runs the viewer from a scratch folder, which stands for the folder it is started from.
class LoadedViewerTest : public ViewerTest {
protected:
    void SetUp() override
    {
        // Load Map opens testdata/desert.tmx relative to the current folder. That folder belongs
        // to the whole process, so it is kept here and put back for the tests that follow.
        FPreviousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(FDir.Path());
    }
    // Runs before the fixture's members are destroyed, so the process has left the scratch folder
    // by the time FDir goes.
    void TearDown() override { std::filesystem::current_path(FPreviousDirectory); }

    // Makes the window without entering the message loop, so that a test decides when frames and
    // messages happen. The behaviour is copied first because making the window already calls the
    // Initialize methods that read it. The canvas pointer is checked because Frame reads its
    // counters.
    void Start(const Behaviour& behaviour = {})
    {
        FParts.Behave = behaviour;
        FApplication.Start(FForm);
        ASSERT_NE(FParts.Canvas, nullptr);
    }
    // Presses Load Map, which reads testdata/desert.tmx and takes no file name.
    void Click() { FForm.Click(FForm.Button2); }
    // Paints once and returns the number of tiles drawn in that frame.
    int Frame()
    {
        // Paints directly, without the message loop. If the scene is refused, the count returned
        // is the one left from before, since just a scene that begins resets it.
        FForm.Repaint();
        return FParts.Canvas->QuadsInScene;
    }

    // A map of 4 x 2 cells of 32 x 32 pixels whose first `filled` cells hold a tile, with its
    // tileset image beside it.
    void WriteMap(const std::string& relative, int filled) const
    {
        // With `filled` at 3 this gives "1,1,1,0,0,0,0,0": id 1 is the only tile, and 0 is an
        // empty cell that draws no quad. The number of filled cells is thus the number Frame
        // should return.
        std::string cells;
        for (int k = 0; k < 8; ++k)
            cells += std::string(k ? "," : "") + (k < filled ? "1" : "0");
        // The tileset has a margin of 1, so its one 32 x 32 tile needs an image of 1 + 32 + 1 = 34
        // pixels each way.
        FDir.Write(relative, R"(<map orientation="orthogonal" width="4" height="2" tilewidth="32" tileheight="32">)"
                             R"(<tileset firstgid="1" tilewidth="32" tileheight="32" margin="1" spacing="1">)"
                             R"(<image source="sand.png" width="34" height="34"/></tileset>)"
                             R"(<layer name="ground" width="4" height="2"><data encoding="csv">)" +
                                 cells + "</data></layer></map>");
        // Goes into the map's own folder, because the tileset names the image without a path. A
        // rewrite of the map thus also rewrites its image.
        WriteImage(std::filesystem::path(relative).parent_path() / "sand.png", 0xFFE8C878);
    }
    void WriteImage(const std::filesystem::path& relative, uint32_t color) const
    {
        testsupport::SavePng(testsupport::MakeSurface(34, 34, color).get(), (FDir.Path() / relative).string());
    }
    // The path Load Map reads, below the scratch folder that SetUp makes current.
    void WriteDesert(int filled) const { WriteMap("testdata/desert.tmx", filled); }
    std::string Title() const { return SDL_GetWindowTitle(FForm.Handle()); }
    // Counted from the log, which is never cleared, so this includes Load Map's control and those
    // that have been freed since.
    int ControlsMade() const { return static_cast<int>(std::count(FParts.Events.begin(), FParts.Events.end(), "map control made")); }
    int ControlsFreed() const { return static_cast<int>(std::count(FParts.Events.begin(), FParts.Events.end(), "map control freed")); }
    // Runs the message loop until `done` holds, for at most three seconds of real time.
    template <typename Done>
    bool PumpUntil(Done done)
    {
        // Measured in real time, since the frame clock stands still until a test moves it. The
        // limit ends the wait when the awaited change never comes.
        const uint64_t end = SDL_GetTicks64() + 3000;
        while (!done() && SDL_GetTicks64() < end)
            FApplication.ProcessMessages(FForm);
        // Asks once more, so a condition that came true in the last pass before the limit still
        // counts. `done` is called many times and must not change anything.
        return done();
    }

    // The order of these members matters: the form refers to the application and the parts, and
    // the application to the messages. Members are destroyed from last to first, so the form goes
    // while all that it refers to, the log included, is still there.
    testsupport::ScratchDir FDir;
    std::filesystem::path FPreviousDirectory;
    CapturingMessages FMessages;
    app::TApplication FApplication{FMessages};
    RecordingParts FParts;
    app::TMainFrm FForm{FApplication, FParts};
};

TEST_F(LoadedViewerTest, MakesTheWindowAndSetsUpTheControlAndTimer)
{
    Start();
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(FForm.Handle(), &width, &height);
    EXPECT_EQ(width, 1080);
    EXPECT_EQ(height, 715);
    // Fixed when the window is made, before any map is loaded.
    EXPECT_EQ(FParts.MapControl->AssetRoot(), ".\\testdata\\");
    EXPECT_EQ(FParts.Timer->MaxFPS(), 4000);
    EXPECT_DOUBLE_EQ(FParts.Timer->Speed(), 60.0);
}

// Nothing here calls Repaint, so the frames counted are those the message loop brings about. How
// many fit into twenty passes depends on timing, hence a lower bound and no exact number.
TEST_F(LoadedViewerTest, TheWindowTimerKeepsFramesComing)
{
    Start();
    for (int i = 0; i < 20; ++i)
        FApplication.ProcessMessages(FForm);
    EXPECT_GE(FParts.Canvas->ScenesBegun, 5);
    // Holds between passes because a frame is painted whole within one pass.
    EXPECT_EQ(FParts.Canvas->ScenesEnded, FParts.Canvas->ScenesBegun);
    EXPECT_TRUE(FMessages.Shown.empty());
}

// The scratch folder is still empty, so the click finds no file. The failure must end in one
// message, with the program and its frames going on.
TEST_F(LoadedViewerTest, MissingMapShowsTheFileErrorAndDrawsNothing)
{
    Start();
    Click();
    // Asserted, because the next check reads the first element.
    ASSERT_EQ(FMessages.Shown.size(), 1u);
    // The box shows the reader's own message for the missing file.
    testsupport::ExpectError<tiled::FileError>([] { tiled::TTiledMap().LoadFromTMX(".\\testdata\\desert.tmx"); },
                                               FMessages.Shown[0]);
    EXPECT_FALSE(FApplication.Terminated());
    // Taken after the click, so that the difference of one belongs to the single frame painted
    // below.
    const int scenesBefore = FParts.Canvas->ScenesBegun;
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(FParts.Canvas->ScenesBegun, scenesBefore + 1) << "frames go on";
}

// Load Map differs here from opening a map: after a failed load its control is blank, whereas a
// failed OpenMap leaves the shown map in place.
TEST_F(LoadedViewerTest, FailedLoadAfterAGoodOneStopsDrawingTheOldMap)
{
    Start();
    WriteDesert(3);
    Click();
    ASSERT_EQ(Frame(), 3);
    // The file breaks off inside its first tag, so it is found but cannot be read as a map.
    FDir.Write("testdata/desert.tmx", "<map width=\"4\"");
    Click();
    EXPECT_EQ(FMessages.Shown.size(), 1u);
    EXPECT_EQ(Frame(), 0);
    EXPECT_FALSE(FApplication.Terminated());
}

// If a load added to what the control already held, the second click would draw 2 + 5 = 7 tiles
// and the third 10 or more.
TEST_F(LoadedViewerTest, EveryClickReadsTheFileAgainWithoutDoubling)
{
    Start();
    WriteDesert(2);
    Click();
    EXPECT_EQ(Frame(), 2);
    WriteDesert(5);
    Click();
    EXPECT_EQ(Frame(), 5);
    // The file has not changed, and reading it again must give the same picture.
    Click();
    EXPECT_EQ(Frame(), 5);
    EXPECT_TRUE(FMessages.Shown.empty());
}

// The map has a single tile, so the first quad throws with the scene open. The scene must be
// closed on the way out, or the next frame would begin one inside another.
TEST_F(LoadedViewerTest, AFrameThatFailsStillEndsItsSceneAndShowsTheError)
{
    Behaviour throwing;
    throwing.QuadThrows = true;
    Start(throwing);
    WriteDesert(1);
    Click();
    // Its result is of no interest: the quad throws before it is counted.
    Frame();
    EXPECT_EQ(FMessages.Shown, std::vector<std::string>{"quad refused"});
    EXPECT_EQ(FParts.Canvas->ScenesEnded, FParts.Canvas->ScenesBegun);
    EXPECT_FALSE(FApplication.Terminated());
}

TEST_F(LoadedViewerTest, AFrameWhoseSceneCannotBeginDrawsNothing)
{
    Behaviour refusing;
    refusing.SceneBegins = false;
    Start(refusing);
    WriteDesert(4);
    Click();
    // Refused scenes never reset the counter, so a 0 means that no quad has reached the canvas
    // since it was made.
    EXPECT_EQ(Frame(), 0);
    // EndScene must not be called for a scene that did not begin.
    EXPECT_EQ(FParts.Canvas->ScenesEnded, 0);
    EXPECT_TRUE(FMessages.Shown.empty());
}

// The reader's own message for a file that fails to load.
std::string LoadError(const std::string& fileName)
{
    // Loads the file the way the form is expected to, with the format detected from its name, so
    // tests can compare messages without repeating their wording. A file that loads gives an empty
    // string.
    try {
        tiled::TTiledMap map;
        tiled::LoadMap(map, fileName, tiled::DetectMapFormat(fileName));
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Opens a map of five tiles after Load Map's of three, typed into the field or dropped on the
// window, and checks that it is shown by a control of its own.
class OpeningViewerTest : public LoadedViewerTest, public ::testing::WithParamInterface<bool> {};

// Both ways in must end the same, so just the opening step depends on the parameter. The maps have
// three and five tiles so that a frame tells which one is shown.
TEST_P(OpeningViewerTest, OpensAMapInAControlOfItsOwnWithItsFolderAsAssetRoot)
{
    const bool dropped = GetParam();
    Start();
    WriteDesert(3);
    Click();
    ASSERT_EQ(Frame(), 3);
    const std::string file = (FDir.Path() / "maps/five.tmx").string();
    WriteMap("maps/five.tmx", 5);
    if (dropped) {
        SDL_Event drop{};
        drop.type = SDL_DROPFILE;
        // SDL leaves it to the receiver of a drop event to release the name with SDL_free, so it
        // has to be allocated by SDL and cannot point into the string.
        drop.drop.file = SDL_strdup(file.c_str());
        drop.drop.windowID = SDL_GetWindowID(FForm.Handle());
        SDL_PushEvent(&drop);
        // The drop is handled when the loop gets to the event, so the test waits for the file to
        // become the shown one. The typed path below takes effect within the call.
        ASSERT_TRUE(PumpUntil([&] { return FForm.ShownFile() == file; }));
    } else {
        FForm.MapPath.Text = file;
        // Stands for the Enter key: setting the text alone opens nothing.
        FForm.MapPath.OnEnter();
    }
    EXPECT_EQ(Frame(), 5);
    EXPECT_TRUE(FMessages.Shown.empty());
    // The opened map must not take over Load Map's control, which keeps its own map and asset
    // root.
    EXPECT_NE(FForm.ShownControl(), FParts.MapControl);
    // The path already ends in a slash and the root adds a backslash, so what is expected ends in
    // "maps/\".
    EXPECT_EQ(FForm.ShownControl()->AssetRoot(), (FDir.Path() / "maps/").string() + "\\");
    EXPECT_EQ(Title(), "five.tmx - TMX Viewer");
    EXPECT_EQ(ControlsMade(), 2) << "Load Map's control and the one for opened maps";
}

INSTANTIATE_TEST_SUITE_P(TypedOrDropped, OpeningViewerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Dropped" : "Typed"; });

// A map is read into a new control, which takes the old one's place only if the read succeeds. A
// failure is therefore seen just in the message.
TEST_F(LoadedViewerTest, AFailedOpenShowsItsMessageAndLeavesTheShownMapAsItWas)
{
    Start();
    WriteDesert(3);
    Click();
    WriteMap("maps/good.tmx", 5);
    FForm.OpenMap((FDir.Path() / "maps/good.tmx").string());
    ASSERT_EQ(Frame(), 5);
    const tiled::TTiledMapControl* shown = FForm.ShownControl();
    const std::string broken = FDir.Write("maps/broken.tmx", "<map width=\"4\"");
    const std::string missing = (FDir.Path() / "maps/missing.tmj").string();
    // One file exists but breaks off in its first tag; the other does not exist and has the
    // extension of Tiled's JSON maps.
    for (const std::string& bad : {broken, missing}) {
        // Emptied for each file, so that the comparison below covers the messages of this one
        // alone.
        FMessages.Shown.clear();
        FForm.OpenMap(bad);
        EXPECT_EQ(FMessages.Shown, std::vector<std::string>{LoadError(bad)}) << bad;
        EXPECT_EQ(FForm.ShownControl(), shown);
        EXPECT_EQ(Frame(), 5);
        EXPECT_EQ(Title(), "good.tmx - TMX Viewer");
    }
    // Two are left alive, Load Map's and the one showing good.tmx. A control kept from a failed
    // load would make it three or four.
    EXPECT_EQ(ControlsMade() - ControlsFreed(), 2) << "the controls of the failed loads are gone";
    EXPECT_FALSE(FApplication.Terminated());
}

// Going back from an opened map to Load Map's must bring back the first control rather than make
// another.
TEST_F(LoadedViewerTest, LoadMapShowsItsOwnControlAgainBlankAfterAFailure)
{
    Start();
    WriteMap("maps/five.tmx", 5);
    FForm.OpenMap((FDir.Path() / "maps/five.tmx").string());
    WriteDesert(2);
    Click();
    EXPECT_EQ(FForm.ShownControl(), FParts.MapControl);
    EXPECT_EQ(Frame(), 2);
    EXPECT_EQ(Title(), "desert.tmx - TMX Viewer");
    FDir.Write("testdata/desert.tmx", "<map");
    Click();
    EXPECT_EQ(FMessages.Shown.size(), 1u);
    // The control stays but is empty, and the title loses its file name along with the map.
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Title(), "TMX Viewer");
}

TEST_F(LoadedViewerTest, TheWindowIsResizable)
{
    Start();
    EXPECT_NE(SDL_GetWindowFlags(FForm.Handle()) & SDL_WINDOW_RESIZABLE, 0u);
}

// After OpenMap the test only changes files and runs the loop. That a new picture appears shows
// that the form itself noticed the change and read the map again.
TEST_F(LoadedViewerTest, TheShownMapIsReadAgainWhenItsFilesChangeAndKeptWhenTheReadFails)
{
    Start();
    const std::string file = (FDir.Path() / "maps/map.tmx").string();
    WriteMap("maps/map.tmx", 2);
    FForm.OpenMap(file);
    ASSERT_EQ(Frame(), 2);

    WriteMap("maps/map.tmx", 6);
    // Waits on the tiles of a painted frame and not on the control, so the reread map must also
    // have been drawn.
    EXPECT_TRUE(PumpUntil([&] { return FParts.Canvas->QuadsInScene == 6; })) << "the map file rewritten";
    // A new image leaves the number of tiles at 6, so the sign of a reread is that another control
    // is shown. The old pointer is just compared, never followed, as its control may be gone by
    // then.
    const tiled::TTiledMapControl* before = FForm.ShownControl();
    WriteImage("maps/sand.png", 0xFF102030);
    EXPECT_TRUE(PumpUntil([&] { return FForm.ShownControl() != before; })) << "its tileset image rewritten";

    // An editor's save: another file written, then moved over the map.
    const std::string broken = FDir.Write("maps/map.tmx.part", "<map width=");
    // The map's name now belongs to another file. Following must go by the path, or it would stay
    // with the file that was replaced.
    std::filesystem::rename(broken, file);
    EXPECT_TRUE(PumpUntil([&] { return !FForm.ReloadError().empty(); }));
    EXPECT_EQ(FForm.ReloadError(), LoadError(file));
    // The failed read keeps the map with six tiles, and the error goes to ReloadError instead of a
    // message box.
    EXPECT_EQ(Frame(), 6) << "what was shown stays";
    EXPECT_TRUE(FMessages.Shown.empty()) << "no box for a file being worked on";
    EXPECT_EQ(FForm.ShownFile(), file);

    // After a failed read the file must still be followed, so that the next good save is picked up
    // and clears the error.
    WriteMap("maps/map.tmx", 4);
    EXPECT_TRUE(PumpUntil([&] { return FParts.Canvas->QuadsInScene == 4; }));
    EXPECT_TRUE(FForm.ReloadError().empty());
}

// The other files lie in the same folder as the map, and one of them is even a PNG, but the map
// names neither.
TEST_F(LoadedViewerTest, AChangeToAnotherFileOfTheFolderReadsNothing)
{
    Start();
    WriteMap("maps/map.tmx", 2);
    FForm.OpenMap((FDir.Path() / "maps/map.tmx").string());
    const tiled::TTiledMapControl* shown = FForm.ShownControl();
    FDir.Write("maps/notes.txt", "not the map");
    WriteImage("maps/other.png", 0xFF000000);
    // There is no event to wait for when nothing should happen, so the loop runs for a fixed time
    // and the control must still be the same one.
    const uint64_t end = SDL_GetTicks64() + 400;
    while (SDL_GetTicks64() < end)
        FApplication.ProcessMessages(FForm);
    EXPECT_EQ(FForm.ShownControl(), shown);
}

// The time is counted from the moment of opening, at 5000: 5250 - 5000 = 250, then 6000 - 5000 =
// 1000. Now is set before OpenMap, which takes its starting point from it.
TEST_F(LoadedViewerTest, AnimationsPlayFromTheFrameClockFromWhenTheMapIsShown)
{
    Start();
    FParts.Now = 5000;
    WriteMap("maps/map.tmx", 2);
    FForm.OpenMap((FDir.Path() / "maps/map.tmx").string());
    FParts.Now = 5250;
    Frame();
    EXPECT_EQ(FForm.AnimationTime(), 250);
    FParts.Now = 6000;
    Frame();
    EXPECT_EQ(FForm.AnimationTime(), 1000);

    // Read again, the map plays on; another map starts from its first frame.
    WriteMap("maps/map.tmx", 3);
    ASSERT_TRUE(PumpUntil([&] { return FParts.Canvas->QuadsInScene == 3; }));
    // Now still stands at 6000. A reread that started afresh would give 0 here.
    EXPECT_EQ(FForm.AnimationTime(), 1000);
    // The same path as before: opening it by hand starts the animations over, even though a reread
    // of that file does not.
    FForm.OpenMap((FDir.Path() / "maps/map.tmx").string());
    Frame();
    EXPECT_EQ(FForm.AnimationTime(), 0);
}

} // namespace

// Ticks must override the visibility given in the file without being written back to it.
TEST_F(LoadedViewerTest, TheLayerBoxesChooseTheMapControlsLayersAndLeaveTheFile)
{
    Start();
    // "ground" fills all 8 cells, "top", hidden in the file, 3 of them.
    const std::string text = R"(<map orientation="orthogonal" width="4" height="2" tilewidth="32" tileheight="32">)"
                             R"(<tileset firstgid="1" tilewidth="32" tileheight="32" margin="1" spacing="1">)"
                             R"(<image source="sand.png" width="34" height="34"/></tileset>)"
                             R"(<layer name="ground" width="4" height="2"><data encoding="csv">1,1,1,1,1,1,1,1</data></layer>)"
                             R"(<layer name="top" width="4" height="2" visible="0"><data encoding="csv">1,0,1,0,0,0,1,0</data></layer>)"
                             R"(</map>)";
    const std::string file = FDir.Write("maps/layers.tmx", text);
    WriteImage("maps/sand.png", 0xFFE8C878);
    FForm.OpenMap(file);
    ASSERT_EQ(Frame(), 8);
    struct Step {
        int layer;
        bool shown;
        int tiles;
    };
    // Each step builds on the one before, beginning with 8 tiles of ground alone: showing top
    // gives 8 + 3 = 11, hiding ground leaves 3, hiding top as well leaves 0, and showing ground
    // again gives 8.
    for (const Step& step : {Step{1, true, 11}, Step{0, false, 3}, Step{1, false, 0}, Step{0, true, 8}}) {
        FForm.LayerChoices().Tick(step.layer, step.shown);
        EXPECT_EQ(Frame(), step.tiles) << "layer " << step.layer << (step.shown ? " shown" : " hidden");
    }
    // Read in binary so that the comparison is byte for byte, line ends included.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

// Here the map file itself never changes. Its tileset lies in a file of its own and its object
// takes its name from a template, and a change to either must cause a reread.
TEST_F(LoadedViewerTest, ATilesetOrTemplateTheMapNamesIsFollowed)
{
    Start();
    // Rewrites the tileset with another value for one property and the rest as it was, so the
    // value tells which version has been read.
    const auto tileset = [&](const std::string& kind) {
        FDir.Write("maps/tiles/sand.tsx",
                   R"(<tileset name="sand" tilewidth="32" tileheight="32" margin="1" spacing="1">)"
                   R"(<image source="sand.png" width="34" height="34"/>)"
                   R"(<tile id="0"><properties><property name="kind" value=")" + kind + R"("/></properties></tile>)"
                   R"(</tileset>)");
    };
    const auto objectTemplate = [&](const std::string& name) {
        FDir.Write("maps/sign.tx", R"(<template><object name=")" + name + R"(" width="8" height="8"/></template>)");
    };
    tileset("sand");
    objectTemplate("sign");
    // Beside the tileset file and not the map, since "sand.png" is named from within
    // tiles/sand.tsx.
    WriteImage("maps/tiles/sand.png", 0xFFE8C878);
    const std::string file =
        FDir.Write("maps/map.tmx", R"(<map orientation="orthogonal" width="4" height="2" tilewidth="32" tileheight="32">)"
                                   R"(<tileset firstgid="1" source="tiles/sand.tsx"/>)"
                                   R"(<layer name="ground" width="4" height="2"><data encoding="csv">1,1,1,1,1,1,1,1</data></layer>)"
                                   R"(<objectgroup name="things"><object id="1" template="sign.tx" x="4" y="4"/></objectgroup>)"
                                   R"(</map>)");
    FForm.OpenMap(file);
    // Goes through ShownControl at each call and returns a copy, because a reread may replace the
    // control and leave a kept reference pointing at a freed map.
    const auto kind = [&] { return FForm.ShownControl()->Map().Tilesets()[0].Tiles[0].Properties[0].Value; };
    // Layer 1 is the object group, after the tile layer at 0. The object in the map has no name of
    // its own, so what is read here comes from the template.
    const auto objectName = [&] { return FForm.ShownControl()->Map().Layers()[1].Objects[0].Name; };
    ASSERT_EQ(kind(), "sand");
    ASSERT_EQ(objectName(), "sign");

    // The two files are changed one after the other, each with its own wait, so that one reread
    // cannot stand in for both.
    tileset("dune");
    EXPECT_TRUE(PumpUntil([&] { return kind() == "dune"; })) << "the tileset rewritten";
    objectTemplate("notice");
    EXPECT_TRUE(PumpUntil([&] { return objectName() == "notice"; })) << "the template rewritten";
    EXPECT_EQ(FForm.ShownFile(), file);
    EXPECT_TRUE(FForm.ReloadError().empty());
}

// Maps of 4 x 4 cells in each orientation: tile 0 everywhere but cell (2, 1), which holds tile 3
// (property kind = water); a layer "top" offset 32 pixels right holds tile 2 (kind = rock) in cell
// (0, 0). Each pixel was worked out by hand from the orientation's layout: the centre of cell
// (2, 1) and, on the orthogonal map, a pixel of the top layer's cell (0, 0) once it is moved.
TEST_F(LoadedViewerTest, HoveringTellsTheCellUnderThePointerAndItsTilesProperties)
{
    Start();
    struct Case {
        std::string name;
        std::string attributes;
        int tileWidth;
        int tileHeight;
        // Whether the map is drawn by the layout Tiled uses, layer offsets included, or by the
        // control's own, which ignores them.
        bool asTiled;
        int x;
        int y;
        std::string text;
    };
    const std::string water = "cell (2, 1): ground, tile 3 of sheet: kind = water";
    // On the orthogonal map the same pixel (40, 5) is asked for both ways: without offsets it lies
    // in ground's cell (1, 0), with them in the moved top layer. The map is 4 * 32 = 128 pixels
    // wide, so x = 128 is the first pixel outside it and gives no text.
    const Case cases[] = {
        // At 1:1 the cell (2, 1) spans x 64..95 and y 32..63; the control puts no layer offset.
        {"orthogonal", R"(orientation="orthogonal")", 32, 32, false, 70, 40, water},
        {"orthogonal", R"(orientation="orthogonal")", 32, 32, false, 40, 5, "cell (1, 0): ground, tile 0 of sheet"},
        {"orthogonal", R"(orientation="orthogonal")", 32, 32, false, 128, 5, ""},
        {"orthogonal", R"(orientation="orthogonal")", 32, 32, true, 70, 40, water},
        // Drawn as Tiled, the top layer lies 32 pixels right: (40, 5) is 8 pixels into its cell (0, 0).
        {"orthogonal", R"(orientation="orthogonal")", 32, 32, true, 40, 5, "cell (0, 0): top, tile 2 of sheet: kind = rock"},
        // Column 0, row 0's top corner at x = 4 rows x 16; cell (2, 1)'s at (64 + 16, 24).
        {"isometric", R"(orientation="isometric")", 32, 16, true, 80, 32, water},
        // Rows 8 apart, the odd ones 16 to the right: cell (2, 1) from (80, 8), cell (1, 2) from (32, 16).
        {"staggered", R"(orientation="staggered" staggeraxis="y" staggerindex="odd")", 32, 16, true, 96, 16, water},
        {"staggered", R"(orientation="staggered" staggeraxis="y" staggerindex="odd")", 32, 16, true, 48, 24,
         "cell (1, 2): ground, tile 0 of sheet"},
        // Rows (32 + 16) / 2 = 24 apart, the odd ones 14 to the right: cell (2, 1) from (70, 24).
        {"hexagonal", R"(orientation="hexagonal" hexsidelength="16" staggeraxis="y" staggerindex="odd")", 28, 32, true,
         84, 40, water},
    };
    for (const Case& c : cases) {
        const std::string tw = std::to_string(c.tileWidth);
        const std::string th = std::to_string(c.tileHeight);
        // Ids in the data start at firstgid 1, one above the tile number. Cell (2, 1) is entry 1 *
        // 4 + 2 = 6, counted from 0, and holds 4, which is tile 3; the 3 at the start of the top
        // layer is tile 2.
        const std::string file = FDir.Write(
            "maps/" + c.name + ".tmx",
            R"(<map )" + c.attributes + R"( width="4" height="4" tilewidth=")" + tw + R"(" tileheight=")" + th + R"(">)" +
                R"(<tileset firstgid="1" name="sheet" tilewidth=")" + tw + R"(" tileheight=")" + th + R"(">)" +
                R"(<image source="sheet.png" width=")" + std::to_string(4 * c.tileWidth) + R"(" height=")" + th +
                R"("/><tile id="2"><properties><property name="kind" value="rock"/></properties></tile>)"
                R"(<tile id="3"><properties><property name="kind" value="water"/></properties></tile></tileset>)"
                R"(<layer name="ground" width="4" height="4"><data encoding="csv">1,1,1,1,1,1,4,1,1,1,1,1,1,1,1,1</data></layer>)"
                R"(<layer name="top" width="4" height="4" offsetx="32"><data encoding="csv">3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0</data></layer>)"
                R"(</map>)");
        // Four tiles side by side in this case's tile size, 112 x 32 for the hexagonal one. All
        // cases share the one file name, so it is rewritten before the map is opened.
        testsupport::SavePng(testsupport::MakeSurface(4 * c.tileWidth, c.tileHeight, 0xFF808080).get(),
                             (FDir.Path() / "maps/sheet.png").string());
        FForm.OpenMap(file);
        FForm.DrawAsTiled.Checked = c.asTiled;
        // Run by hand after the field is set, as with the path field's OnEnter.
        FForm.DrawAsTiled.OnChange();
        FForm.OnHover(c.x, c.y);
        Frame();
        EXPECT_EQ(FForm.HoverText(), c.text) << c.name << (c.asTiled ? " as Tiled" : "") << " at " << c.x << ", " << c.y;
        EXPECT_TRUE(FForm.ReloadError().empty()) << FForm.ReloadError();
    }
    EXPECT_TRUE(FMessages.Shown.empty());

    // Through the view: two wheel steps in about the corner make 3:1, where (210, 120) is map pixel (70, 40).
    FForm.OpenMap((FDir.Path() / "maps/orthogonal.tmx").string());
    // The last case left the box ticked, so it is cleared to have the control's own drawing again.
    FForm.DrawAsTiled.Checked = false;
    FForm.DrawAsTiled.OnChange();
    // The wheel turns about (0, 0), so that corner stays in place and a window pixel becomes a map
    // pixel by plain division: 210 / 3 = 70 and 120 / 3 = 40.
    FForm.OnMouseWheel(0, 0, 2);
    FForm.OnHover(210, 120);
    EXPECT_EQ(FForm.HoverText(), water);
    // A position outside the picture must clear the text of the cell hovered before.
    FForm.OnHover(-1, -1);
    EXPECT_EQ(FForm.HoverText(), "");
}
