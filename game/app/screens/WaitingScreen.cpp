#include "game/app/screens/WaitingScreen.h"

#include "game/app/common/GameServices.h"
#include "game/app/common/LoadingProgress.h"
#include "game/app/screens/LoadingScreen.h"

WaitingScreen::WaitingScreen(GameServices& services, ScreensHost& host,
                             const LoadingProgress& progress, ScreenPainter& painter)
    : services(services), host(host), progress(progress), painter(painter), fade(services, this),
      resourceBase(progress.GetLoadedResourceCount())
{
}

WaitingScreen::~WaitingScreen()
{
    if (GetParent() != nullptr)
        GetParent()->RemoveChild(this);
}

void WaitingScreen::OnShow()
{
    // The application tells this screen only of a loader that finishes while
    // it is shown. A loader already finished (in memory-efficient mode it
    // stops after the main-menu phase) would otherwise leave the screen
    // waiting for ever: the missing phase is loaded here instead.
    if (!progress.HasLoadingThreadEnded())
        return;
    if (!progress.HasInGameResources())
        host.LoadInGamePhase();
    loadingFinished = true;
}

void WaitingScreen::OnUpdate(float dt)
{
    elapsed += dt;
    if (loadingFinished && !fade.IsRunning())
        fade.FadeOut(Color::Black(), 0.5f, 0, true);
}

void WaitingScreen::OnDraw(Canvas* canvas)
{
    ProgressPage page;
    page.width = services.GetScreenWidth();
    page.height = services.GetScreenHeight();
    page.floatCentre = false;
    page.loadedCount = progress.GetLoadedResourceCount();
    page.resourceBase = resourceBase;
    page.handSetCount = progress.GetNumTotalResources();
    page.elapsed = elapsed;
    page.showTime = host.IsCheatsEnabled();
    DrawProgressPage(services, host, painter, canvas, page, nullptr);
}

void WaitingScreen::OnFadeFinished(int32_t direction, int32_t id)
{
    (void)id;
    if (direction != 2)
        return;
    if (GetParent() != nullptr)
        GetParent()->RemoveChild(this);
    host.PlayVideoScene(0);
}
