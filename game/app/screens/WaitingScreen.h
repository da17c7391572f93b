#pragma once
// The progress page without hints, shown when a new career starts while the
// in-game resources are still loading; once loading has finished it fades to
// black and starts the intro. The application owns it; the main menu makes
// it on first need and adds the same object again whenever it needs it.
#include "framework/gui/FadeListener.h"
#include "framework/gui/Widget.h"
#include "game/app/screens/ScreensHost.h"
#include "game/decor/ScreenFade.h"

#include <cstdint>

class GameServices;
class LoadingProgress;
class WaitingScreen : public Widget, public FadeListener
{
public:
    // All four must outlive the screen.
    WaitingScreen(GameServices& services, ScreensHost& host, const LoadingProgress& progress,
                  ScreenPainter& painter);
    ~WaitingScreen() override;

    // Called once by the application on the first frame after the loading
    // thread has finished.
    void OnLoadingFinished() { loadingFinished = true; }

    void OnShow() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnFadeFinished(int32_t direction, int32_t id) override;

    // The one fade the screen reuses for every transition.
    ScreenFade& GetFade() { return fade; }

private:
    GameServices& services;
    ScreensHost& host;
    const LoadingProgress& progress;
    ScreenPainter& painter;
    bool loadingFinished = false;
    float elapsed = 0.0f;
    ScreenFade fade;
    uint32_t resourceBase = 0;
};
