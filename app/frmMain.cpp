#include "app/frmMain.hpp"

#include "app/Application.hpp"
#include "app/MapFiles.hpp"
#include "app/MapHover.hpp"
#include "app/MapInfo.hpp"
#include "app/MessageService.hpp"
#include "gfx/Canvas.hpp"
#include "gfx/Device.hpp"
#include "tiled/Paths.hpp"

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace app {

namespace {

constexpr const char* MapFile = ".\\testdata\\desert.tmx";
constexpr const char* AssetRoot = ".\\testdata\\";
constexpr int EngineMaxFPS = 4000;
constexpr const char* Title = "TMX Viewer";
// An editor's save may come as several changes (a new file written, then moved over the old):
// the map is read once they have stopped for this long.
constexpr uint64_t ReloadDelayMs = 100;

// The last part of a path, whichever separator comes before it.
std::string FileNameOf(const std::string& path)
{
    return path.substr(tiled::ExtractFilePath(path).size());
}

std::string MessageOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception.";
    }
}

} // namespace

TMainFrm::TMainFrm(TApplication& application, TViewerParts& parts) : TForm(application), FParts(parts)
{
    Left = 0;
    Top = 0;
    ClientWidth = 1080;
    ClientHeight = 715;
    Caption = Title;
    Resizable = true;
    OnCreate = [this] { FormCreate(); };
    OnDestroy = [this] { FormDestroy(); };
    OnPaint = [this] { FormPaint(); };

    Button2.Left = 16;
    Button2.Top = 16;
    Button2.Width = 97;
    Button2.Height = 22;
    Button2.Text = "Load Map";
    Button2.OnClick = [this] { Button2Click(); };
    AddButton(Button2);

    MapPath.Left = 121;
    MapPath.Top = 16;
    MapPath.Width = 400;
    MapPath.Height = 22;
    MapPath.Hint = "Map to open (TMX or JSON): type its path, press Enter";
    MapPath.OnEnter = [this] { OpenMap(MapPath.Text); };
    AddEdit(MapPath);

    DrawAsTiled.Left = 529;
    DrawAsTiled.Top = 17;
    DrawAsTiled.Text = "Draw as Tiled";
    DrawAsTiled.OnChange = [this] { PrepareRenderer(); };
    AddCheckBox(DrawAsTiled);
    OnDropFile = [this](const std::string& fileName) { OpenMap(fileName); };
    OnPanels = [this](std::vector<TControlRect>& taken) { DrawPanels(taken); };
    OnMouseDown = [this](int x, int y) { MouseDown(x, y); };
    OnMouseMove = [this](int x, int y) { MouseMove(x, y); };
    OnMouseWheel = [this](int x, int y, int steps) { MouseWheel(x, y, steps); };
    OnHover = [this](int x, int y) { Hover(x, y); };
    OnKeyDown = [this](SDL_Keycode key) { KeyDown(key); };

    SysTimer.Interval = 1;
    SysTimer.OnTimer = [this] { SysTimerTimer(); };
    AddTimer(SysTimer);
}

// A window the application never finished still frees what it made, in the same order.
TMainFrm::~TMainFrm()
{
    // Must run here: OnDestroy calls FormDestroy on this class's members, which are gone by the
    // time ~TForm runs.
    DestroyHandle();
}

void TMainFrm::FormCreate()
{
    FFMBridge = FParts.CreateBridge(Handle());
    FDeviceProvider = FFMBridge->CreateProvider();
    FScreenScale = FFMBridge->GetScreenScale();

    FEngineDevice = FDeviceProvider->CreateDevice();
    if (!FEngineDevice->Initialize()) {
        FailStart("Failed to initialize Device.");
        return;
    }

    FEngineCanvas = FDeviceProvider->CreateCanvas(*FEngineDevice);
    if (!FEngineCanvas->Initialize()) {
        FailStart("Failed to initialize Canvas.");
        return;
    }

    FMapControl = FParts.CreateMapControl(*FEngineDevice, *FEngineCanvas);
    FMapControl->AssetRoot(AssetRoot);

    FEngineTimer = FParts.CreateEngineTimer();
    FEngineTimer->OnTimer([this] { EngineFrame(); });
    FEngineTimer->OnProcess([this] { EngineStep(); });
    FEngineTimer->MaxFPS(EngineMaxFPS);

    FEngineTicks = 0;
    FFrameClock = FParts.CreateFrameClock();
}

void TMainFrm::FailStart(const char* message)
{
    Application().Messages().ShowError(message);
    Application().Terminate(EXIT_FAILURE);
}

// unique_ptr::reset clears the field before it frees the object.
void TMainFrm::FormDestroy()
{
    FShown = nullptr;
    FRenderer.reset();
    FFrameClock.reset();
    FEngineTimer.reset();
    FOpenedControl.reset();
    FMapControl.reset();
    FEngineCanvas.reset();
    FEngineDevice.reset();
    FDeviceProvider.reset();
    FFMBridge.reset();
}

void TMainFrm::FormPaint()
{
    FlushCanvas();
    if (!FEngineTimer)
        return;
    ReloadWhenChanged();
    FAnimationTime = FFrameClock->Milliseconds() - FShownSince;
    FEngineTimer->NotifyTick(true);
}

void TMainFrm::SysTimerTimer()
{
    Invalidate();
}

// The control's map is shown whether the load succeeds or not: blank after a failure, as the
// control then is. The failure goes on to the application's handling.
void TMainFrm::Button2Click()
{
    if (!FMapControl)
        return;
    try {
        FMapControl->LoadFromFile(MapFile);
    } catch (...) {
        Show(FMapControl.get(), MapFile, false);
        throw;
    }
    Show(FMapControl.get(), MapFile, false);
}

void TMainFrm::OpenMap(const std::string& fileName)
{
    if (!FEngineCanvas || !FEngineTimer)
        return;
    try {
        LoadOpened(fileName);
    } catch (...) {
        Application().Messages().ShowError(MessageOf(std::current_exception()));
        return;
    }
    Show(FOpenedControl.get(), fileName, false);
}

void TMainFrm::LoadOpened(const std::string& fileName)
{
    std::unique_ptr<tiled::TTiledMapControl> control = FParts.CreateMapControl(*FEngineDevice, *FEngineCanvas);
    control->AssetRoot(tiled::ExtractFilePath(fileName));
    control->LoadFromFile(fileName, tiled::DetectMapFormat(tiled::NativePath(fileName)));
    // The earlier control's map may be the one shown until now.
    if (FShown == FOpenedControl.get())
        FShown = nullptr;
    FOpenedControl = std::move(control);
}

// `keepView`: the same map read again, which keeps its view and the time of its animations.
void TMainFrm::Show(tiled::TTiledMapControl* control, const std::string& fileName, bool keepView)
{
    FShown = control;
    FShownFile = fileName;
    ++FShowGeneration;
    FReloadError.clear();
    SetCaption(control->Map().Active() ? FileNameOf(fileName) + " - " + Title : Title);
    if (!keepView) {
        FShownSince = FFrameClock->Milliseconds();
        FView = {};
    }
    FLayerChoices.Reset(control->Map(), keepView);
    FDescription = control->Map().Active() ? DescribeMap(control->Map(), FileNameOf(fileName)) : std::string();
    FRenderer.reset();
    PrepareRenderer();
    FollowShownFiles();
}

void TMainFrm::PrepareRenderer()
{
    if (!DrawAsTiled.Checked || !FShown || !FShown->Map().Active()) {
        FRenderer.reset();
        return;
    }
    if (FRenderer)
        return;
    auto renderer = std::make_unique<tiled::TTiledRenderer>(*FEngineDevice);
    const std::string file = tiled::NativePath(FShownFile);
    try {
        renderer->LoadFromFile(file, tiled::DetectMapFormat(file), tiled::NativePath(FShown->AssetRoot()));
    } catch (...) {
        FReloadError = MessageOf(std::current_exception());
        return;
    }
    FRenderer = std::move(renderer);
}

void TMainFrm::DrawPanels(std::vector<TControlRect>& taken)
{
    if (!FShown || !FShown->Map().Active())
        return;
    DrawLayersPanel(FShown->Map(), FLayerChoices, ClientWidth, ClientHeight, taken);
    const std::string& hover = HoverText();
    DrawStatusLine(hover.empty() ? FDescription : FDescription + "    " + hover, FReloadError, ClientWidth, ClientHeight,
                   taken);
}

void TMainFrm::FollowShownFiles()
{
    FReloadDue = 0;
    if (FShown && FShown->Map().Active())
        FWatch.Watch(FilesNamedBy(FShown->Map(), FShownFile, FShown->AssetRoot()));
    else
        FWatch.Watch({});
}

// A failed read leaves the map shown as it was, and says why in the window: a box would come
// again with every save of a file that is still being worked on.
void TMainFrm::ReloadWhenChanged()
{
    const uint64_t now = SDL_GetTicks64();
    if (FWatch.Changed())
        FReloadDue = now + ReloadDelayMs;
    if (FReloadDue == 0 || now < FReloadDue)
        return;
    FReloadDue = 0;
    try {
        LoadOpened(FShownFile);
    } catch (...) {
        FReloadError = MessageOf(std::current_exception());
        return;
    }
    Show(FOpenedControl.get(), FShownFile, true);
}

void TMainFrm::EngineFrame()
{
    if (!FEngineCanvas->BeginScene())
        return;
    try {
        DrawScene();
        FEngineTimer->Process();
    } catch (...) {
        // Closes the scene on an exception too, so each successful BeginScene gets its EndScene.
        FEngineCanvas->EndScene();
        throw;
    }
    FEngineCanvas->EndScene();
}

void TMainFrm::EngineStep()
{
    ++FEngineTicks;
}

void TMainFrm::DrawScene()
{
    if (!FShown)
        return;
    if (FRenderer) {
        DrawAsTiledEditorDoes();
        return;
    }
    if (FShown->LayerVisibility() != FLayerChoices.Overrides())
        FShown->LayerVisibility(FLayerChoices.Overrides());
    FShown->View(FView);
    FShown->TargetSize(ClientWidth, ClientHeight);
    FShown->Render();
}

// The background is the map's own colour where it has one (the window's otherwise), put down
// before the canvas draws over it.
void TMainFrm::DrawAsTiledEditorDoes()
{
    const uint32_t background = FRenderer->Map().BackgroundColor();
    if ((background >> 24) != 0) {
        SDL_Renderer* renderer = FEngineDevice->Renderer();
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(background >> 16), static_cast<Uint8>(background >> 8),
                               static_cast<Uint8>(background), static_cast<Uint8>(background >> 24));
        SDL_RenderFillRect(renderer, nullptr);
        SDL_RenderFlush(renderer);
    }
    tiled::TDrawChoices choices;
    choices.Time = FAnimationTime;
    FRenderer->Render(*FEngineCanvas, FView, ClientWidth, ClientHeight, FLayerChoices.Overrides(), choices);
    FEngineCanvas->SetView({});
}

void TMainFrm::MouseDown(int x, int y)
{
    FDragX = x;
    FDragY = y;
    FDragView = FView;
}

// The picture follows the pointer exactly: its move since the press, added to the origin then.
void TMainFrm::MouseMove(int x, int y)
{
    FView = Panned(FDragView, int64_t{x} - FDragX, int64_t{y} - FDragY);
}

void TMainFrm::MouseWheel(int x, int y, int steps)
{
    FView = ZoomedAt(FView, x, y, steps);
}

void TMainFrm::Hover(int x, int y)
{
    FHoverX = x;
    FHoverY = y;
}

// The pointer's pixel goes back through the view to the picture's pixel: with "Draw as Tiled" to
// the renderer's picture, whose layers each find their cell (their offsets apart), in every
// orientation; otherwise to the control's map pixels, laid out orthogonally as it draws them.
const std::string& TMainFrm::HoverText()
{
    // Asked every frame: the key is compared in place, and copied only when it changed.
    if (FHoverKey.X == FHoverX && FHoverKey.Y == FHoverY && FHoverKey.View == FView && FHoverKey.Shown == FShown &&
        FHoverKey.Renderer == FRenderer.get() && FHoverKey.Generation == FShowGeneration &&
        FHoverKey.Overrides == FLayerChoices.Overrides())
        return FHoverText;
    FHoverKey = {FHoverX, FHoverY, FView, FShown, FRenderer.get(), FShowGeneration, FLayerChoices.Overrides()};
    FHoverText.clear();
    if (FHoverX < 0 || !FShown || !FShown->Map().Active())
        return FHoverText;
    const int64_t x = gfx::FloorDiv((int64_t{FHoverX} - FView.OriginX) * FView.ZoomDen, FView.ZoomNum);
    const int64_t y = gfx::FloorDiv((int64_t{FHoverY} - FView.OriginY) * FView.ZoomDen, FView.ZoomNum);
    const tiled::TTiledMap& map = FRenderer ? FRenderer->Map() : FShown->Map();
    const std::vector<bool> drawn = tiled::DrawnLayers(map, FLayerChoices.Overrides());
    if (FRenderer) {
        FHoverText = DescribeHover(map, drawn, [&](std::size_t layer) { return FRenderer->CellUnder(layer, x, y); });
    } else if (map.Orientation() == tiled::TMapOrientation::moOrthogonal) {
        const tiled::TGridGeometry grid(map);
        FHoverText = DescribeHover(map, drawn, [&](std::size_t) { return std::optional(grid.CellAt(x, y)); });
    }
    return FHoverText;
}

// The arrow keys move the view over the map, one tile of it on screen at a time: the picture
// goes the other way.
void TMainFrm::KeyDown(SDL_Keycode key)
{
    const tiled::TTiledMap* map = FShown ? &FShown->Map() : nullptr;
    const auto onScreen = [&](int32_t size) {
        return std::max<int64_t>(1, gfx::FloorDiv(int64_t{std::max(size, 1)} * FView.ZoomNum, FView.ZoomDen));
    };
    const int64_t tileWidth = onScreen(map ? map->TileWidth() : 1);
    const int64_t tileHeight = onScreen(map ? map->TileHeight() : 1);
    switch (key) {
    case SDLK_LEFT:
        FView = Panned(FView, tileWidth, 0);
        break;
    case SDLK_RIGHT:
        FView = Panned(FView, -tileWidth, 0);
        break;
    case SDLK_UP:
        FView = Panned(FView, 0, tileHeight);
        break;
    case SDLK_DOWN:
        FView = Panned(FView, 0, -tileHeight);
        break;
    case SDLK_1:
    case SDLK_KP_1:
        FView = {};
        break;
    case SDLK_f:
        FView = Fitted(ShownPicture(), ClientWidth, ClientHeight);
        break;
    default:
        break;
    }
}

TPictureRect TMainFrm::ShownPicture() const
{
    if (FRenderer) {
        const tiled::TPictureFrame frame = FRenderer->Frame();
        return {0, 0, frame.Width, frame.Height};
    }
    return FShown && FShown->Map().Active() ? MapPicture(FShown->Map()) : TPictureRect{};
}

} // namespace app
