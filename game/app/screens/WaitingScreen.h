#pragma once
// The progress page without hints, shown when a new career starts while the
// in-game resources are still loading; once loading has finished it fades to
// black and starts the intro. The application owns it; the main menu makes
// it on first need and adds the same object again whenever it needs it.
#include "framework/gui/FadeListener.h"
#include "framework/gui/Widget.h"
#include "game/app/screens/ScreensHost.h"

#include <cstdint>
#include <memory>

class GameServices;
class WaitingScreen : public Widget, public FadeListener
{
public:
    WaitingScreen(GameServices& services, ScreensHost& host);
    ~WaitingScreen() override;

    // Called once by the application on the first frame after the loading
    // thread has finished.
    void OnLoadingFinished() { loadingFinished = true; }
    bool IsLoadingFinished() const { return loadingFinished; }

    void OnShow() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnFadeFinished(int32_t direction, int32_t id) override;

private:
    GameServices& services;
    ScreensHost& host;
    bool loadingFinished = false;
    float elapsed = 0.0f;
    std::unique_ptr<ScreenFader> fade;
    uint32_t resourceBase = 0;
};
