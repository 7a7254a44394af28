#pragma once
// The viewer's one window: a "Load Map" button over the map, redrawn continuously. It makes the
// graphics objects, the map control and the engine timer when created and frees them in the
// reverse order when destroyed.
//
// Beside the button: a field to type a map's path into (Enter opens it), and the window takes a
// map file dropped on it. Opened maps are loaded by a map control of their own, with the map's
// folder as its asset root; a load that fails shows its message and leaves the window as it was.
// The shown map's files are followed: when one changes on disk the map is read again. A drag moves
// the picture, the wheel zooms it about the pointer, the arrow keys move it by a tile, "1" puts it
// back at 1:1 in the top-left corner and "F" fits the whole of it to the window.

#include "app/Bridge.hpp"
#include "app/FileWatch.hpp"
#include "app/Form.hpp"
#include "app/FrameClock.hpp"
#include "app/MapPanels.hpp"
#include "app/ViewNavigation.hpp"
#include "app/ViewerParts.hpp"
#include "gfx/Timer.hpp"
#include "render/Control.hpp"
#include "render/TiledRenderer.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace app {

class TMainFrm : public TForm {
public:
    TMainFrm(TApplication& application, TViewerParts& parts);
    ~TMainFrm() override;

    TButton Button2;
    TEdit MapPath;
    // Off: the map control draws the shown map. On: the renderer that draws as the Tiled editor
    // does, on the map's background colour.
    TCheckBox DrawAsTiled;
    TTimer SysTimer;

    void FormCreate();
    void FormDestroy();
    void FormPaint();
    void SysTimerTimer();
    void Button2Click();

    // Loads `fileName` (TMX or JSON) by the control for opened maps and shows it; a failure shows
    // its message in a box and changes nothing.
    void OpenMap(const std::string& fileName);
    // The control whose map is shown, null before the first load; its file as given.
    const tiled::TTiledMapControl* ShownControl() const { return FShown; }
    const std::string& ShownFile() const { return FShownFile; }
    // Why the shown map's file could not be read again when it last changed; empty once it was.
    const std::string& ReloadError() const { return FReloadError; }
    // Milliseconds of the frame clock since the shown map was first shown, as of the last frame:
    // the time its animations are at.
    int64_t AnimationTime() const { return FAnimationTime; }
    // Which layers of the shown map the window shows; the panel's boxes change it.
    TLayerChoices& LayerChoices() { return FLayerChoices; }
    // Where the shown picture lies in the window and at which zoom.
    const gfx::TView& View() const { return FView; }
    // The cell under the pointer and its tile, as the line at the bottom tells it; empty while
    // the pointer is over no cell of the shown map.
    const std::string& HoverText();

private:
    void EngineFrame();
    void EngineStep();
    void DrawScene();
    void FailStart(const char* message);
    // Loads into a new control for opened maps; it replaces the earlier one only when it loaded.
    void LoadOpened(const std::string& fileName);
    void Show(tiled::TTiledMapControl* control, const std::string& fileName, bool keepView);
    void FollowShownFiles();
    void ReloadWhenChanged();
    void DrawPanels(std::vector<TControlRect>& taken);
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseWheel(int x, int y, int steps);
    void Hover(int x, int y);
    void KeyDown(SDL_Keycode key);
    TPictureRect ShownPicture() const;
    // Loads the shown map into the renderer when "Draw as Tiled" asks for it; a failure says why
    // in the window and leaves the map control drawing.
    void PrepareRenderer();
    void DrawAsTiledEditorDoes();

    TViewerParts& FParts;
    std::unique_ptr<TGraphicsBridge> FFMBridge;
    float FScreenScale = 0.0f; // the interface names it, though nothing reads it
    std::unique_ptr<gfx::TGraphicsDeviceProvider> FDeviceProvider;
    std::unique_ptr<gfx::TCustomDevice> FEngineDevice;
    std::unique_ptr<gfx::TCustomCanvas> FEngineCanvas;
    std::unique_ptr<gfx::TMultimediaTimer> FEngineTimer;
    int32_t FEngineTicks = 0; // the interface names it, though nothing reads it
    std::unique_ptr<tiled::TTiledMapControl> FMapControl;

    std::unique_ptr<tiled::TTiledMapControl> FOpenedControl;
    std::unique_ptr<TFrameClock> FFrameClock;
    tiled::TTiledMapControl* FShown = nullptr;
    std::string FShownFile;
    int64_t FShownSince = 0;
    int64_t FAnimationTime = 0;
    TFileWatch FWatch;
    // SDL ticks at which a change seen on disk is read; 0: none pending.
    uint64_t FReloadDue = 0;
    std::string FReloadError;
    TLayerChoices FLayerChoices;
    gfx::TView FView;
    // Where a drag began, and the view's origin then.
    int FDragX = 0;
    int FDragY = 0;
    gfx::TView FDragView;
    std::unique_ptr<tiled::TTiledRenderer> FRenderer; // of the shown map, while DrawAsTiled is on
    std::string FDescription; // of the shown map, for the line at the bottom
    // The pointer's place over the map (x < 0: elsewhere), and the hover text worked out for it,
    // which stays until the pointer, the view, the map or its layers' boxes change.
    int FHoverX = -1;
    int FHoverY = -1;
    struct THoverKey {
        int X = -1;
        int Y = -1;
        gfx::TView View;
        const void* Shown = nullptr;
        const void* Renderer = nullptr;
        uint64_t Generation = 0;
        tiled::TLayerVisibility Overrides;
    };
    THoverKey FHoverKey;
    std::string FHoverText;
    uint64_t FShowGeneration = 0; // counts the maps shown and read again
};

} // namespace app
