#pragma once
// The viewer's one window: a "Load Map" button over the map, redrawn continuously. It makes the
// graphics objects, the map control and the engine timer when created and frees them in the
// reverse order when destroyed.

#include "app/Bridge.hpp"
#include "app/Form.hpp"
#include "app/ViewerParts.hpp"
#include "gfx/Timer.hpp"
#include "render/Control.hpp"

#include <cstdint>
#include <memory>

namespace app {

class TMainFrm : public TForm {
public:
    TMainFrm(TApplication& application, TViewerParts& parts);
    ~TMainFrm() override;

    TButton Button2;
    TTimer SysTimer;

    void FormCreate();
    void FormDestroy();
    void FormPaint();
    void SysTimerTimer();
    void Button2Click();

private:
    void EngineFrame();
    void EngineStep();
    void DrawScene();
    void FailStart(const char* message);

    TViewerParts& FParts;
    std::unique_ptr<TGraphicsBridge> FFMBridge;
    float FScreenScale = 0.0f; // the interface names it, though nothing reads it
    std::unique_ptr<gfx::TGraphicsDeviceProvider> FDeviceProvider;
    std::unique_ptr<gfx::TCustomDevice> FEngineDevice;
    std::unique_ptr<gfx::TCustomCanvas> FEngineCanvas;
    std::unique_ptr<gfx::TMultimediaTimer> FEngineTimer;
    int32_t FEngineTicks = 0; // the interface names it, though nothing reads it
    std::unique_ptr<tiled::TTiledMapControl> FMapControl;
};

} // namespace app
