#include "fuzz/FuzzSupport.hpp"

#include "gfx/Canvas.hpp"
#include "gfx/Device.hpp"
#include "gfx/Surface.hpp"
#include "render/Control.hpp"
#include "render/TiledRenderer.hpp"
#include "tiled/Errors.hpp"
#include "tiled/MapFormat.hpp"
#include "testsupport/Folders.hpp"
#include "tools/MapJson.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#ifndef TMX_TESTDATA_DIR
#error "TMX_TESTDATA_DIR names the project's test data"
#endif

namespace tiled {
// The control keeps its map to itself; the targets dump it after the control loaded it.
struct TControlAccess {
    static const TTiledMap& Map(const TTiledMapControl& control) { return *control.FTiledMap; }
};
} // namespace tiled

namespace fuzzing {
namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz harness: %s\n", what.c_str());
    std::abort();
}

// Small, whatever the map's size: quads outside it are dropped by the canvas or clipped by SDL,
// after the control has done all its work for them.
constexpr int FrameSize = 64;

// The surface, renderer and canvas live as long as the process, as the viewer's device and
// canvas outlive every map it loads; each input gets a control of its own.
struct TFrame {
    gfx::SurfacePtr Surface{SDL_CreateRGBSurfaceWithFormat(0, FrameSize, FrameSize, 32, SDL_PIXELFORMAT_ARGB8888)};
    std::unique_ptr<gfx::TCustomDevice> Device;
    std::unique_ptr<gfx::TCustomCanvas> Canvas;

    TFrame()
    {
        if (!Surface)
            Fail(std::string("no surface: ") + SDL_GetError());
        Device = gfx::CreateSurfaceDevice(Surface.get());
        Canvas = Device->Initialize() ? gfx::CreateCanvas(*Device) : nullptr;
        if (!Canvas || !Canvas->Initialize())
            Fail(std::string("no software renderer: ") + SDL_GetError());
    }
};

TFrame& Frame()
{
    static TFrame frame;
    return frame;
}

const testsupport::ScratchDir& Folder()
{
    static const testsupport::ScratchDir folder;
    return folder;
}

// The renderer that draws as the editor does has arithmetic the control lacks (every
// orientation, layer offsets, objects turned and scaled, images repeated, animations): it reads
// the map on its own and draws it through a view at 1:1 and one zoomed far out, so that a map's
// far corners are walked too, with shapes outlined and animations advanced.
void DrawAsTheEditor(TFrame& frame, const std::string& mapFile)
{
    tiled::TTiledRenderer renderer(*frame.Device);
    try {
        renderer.LoadFromFile(mapFile, tiled::DetectMapFormat(mapFile), PrivateFolder());
    } catch (const tiled::Error&) {
        return;
    }
    const tiled::TDrawChoices choices{.Time = 1234, .Shapes = true};
    for (const gfx::TView& view : {gfx::TView{}, gfx::TView{FrameSize / 2, FrameSize / 2, 1, 64}}) {
        if (!frame.Canvas->BeginScene())
            Fail("the canvas cannot begin a scene");
        renderer.Render(*frame.Canvas, view, FrameSize, FrameSize, {}, choices);
        frame.Canvas->EndScene();
    }
}

} // namespace

const std::string& PrivateFolder()
{
    static const std::string path = Folder().Path().string() + "/";
    return path;
}

std::string WriteFile(const std::string& relative, std::string_view bytes)
{
    return Folder().Write(relative, bytes);
}

void CopyTestData(const std::string& extension, bool flat)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TMX_TESTDATA_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != extension)
            continue;
        const std::filesystem::path to =
            PrivateFolder() /
            (flat ? entry.path().filename() : std::filesystem::relative(entry.path(), TMX_TESTDATA_DIR));
        std::error_code error;
        std::filesystem::create_directories(to.parent_path(), error);
        std::filesystem::copy_file(entry.path(), to, std::filesystem::copy_options::overwrite_existing, error);
        if (error)
            Fail("cannot copy " + entry.path().string() + ": " + error.message());
    }
}

void LoadDumpAndDraw(const std::string& mapFile)
{
    TFrame& frame = Frame();
    tiled::TTiledMapControl control(*frame.Device, *frame.Canvas);
    control.AssetRoot(PrivateFolder());
    try {
        control.LoadFromFile(mapFile);
    } catch (const tiled::Error&) {
        // A malformed map fails with a message; what matters is that nothing else goes wrong.
    }
    if (tiled::MapToJson(tiled::TControlAccess::Map(control)).empty())
        Fail("empty dump");
    if (!frame.Canvas->BeginScene())
        Fail("the canvas cannot begin a scene");
    control.Render();
    frame.Canvas->EndScene();
    DrawAsTheEditor(frame, mapFile);
}

} // namespace fuzzing
