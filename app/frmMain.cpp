/*
 * Assembles the viewer from a bridge, device, canvas, map control and engine timer, and keeps it
 * redrawing. SysTimer invalidates the form, the paint pass calls FormPaint, and that ticks the
 * engine timer, whose OnTimer callback draws the map between BeginScene and EndScene. The button
 * loads a map into the control for later frames to draw.
 */
#include "app/frmMain.hpp"

#include "app/Application.hpp"
#include "app/MessageService.hpp"
#include "gfx/Canvas.hpp"
#include "gfx/Device.hpp"

#include <cstdlib>

namespace app {

namespace {

constexpr const char* MapFile = ".\\testdata\\desert.tmx";
constexpr const char* AssetRoot = ".\\testdata\\";
constexpr int EngineMaxFPS = 4000;

} // namespace

TMainFrm::TMainFrm(TApplication& application, TViewerParts& parts) : TForm(application), FParts(parts)
{
    Left = 0;
    Top = 0;
    ClientWidth = 1080;
    ClientHeight = 715;
    Caption = "TMX Viewer";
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

    // Due again 1 ms after each firing, so while it is enabled IdleTimeout never exceeds 1 ms.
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
    // On failure the parts made so far stay until FormDestroy, where resetting those never made
    // does nothing.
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
}

void TMainFrm::FailStart(const char* message)
{
    Application().Messages().ShowError(message);
    Application().Terminate(EXIT_FAILURE);
}

// unique_ptr::reset clears the field before it frees the object.
void TMainFrm::FormDestroy()
{
    // The timer goes first because its callbacks use the canvas and the map control.
    FEngineTimer.reset();
    FMapControl.reset();
    FEngineCanvas.reset();
    FEngineDevice.reset();
    FDeviceProvider.reset();
    FFMBridge.reset();
}

void TMainFrm::FormPaint()
{
    FlushCanvas();
    if (FEngineTimer)
        FEngineTimer->NotifyTick(true);
}

void TMainFrm::SysTimerTimer()
{
    Invalidate();
}

void TMainFrm::Button2Click()
{
    // There is no control after a failed start; a load that throws ends in Dispatch's error box.
    if (FMapControl)
        FMapControl->LoadFromFile(MapFile);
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
    FMapControl->Render();
}

} // namespace app
