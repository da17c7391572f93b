#include "game/app/screens/WaitingScreen.h"

#include "game/app/common/GameServices.h"
#include "game/app/screens/LoadingScreen.h"

WaitingScreen::WaitingScreen(GameServices& services, ScreensHost& host)
    : services(services), host(host), fade(host.MakeFade(this)), resourceBase(host.GetLoadedCount())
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
    if (!host.IsLoaderFinished())
        return;
    if (!host.IsInGameResourcesLoaded())
        host.LoadInGameResources();
    loadingFinished = true;
}

void WaitingScreen::OnUpdate(float dt)
{
    elapsed += dt;
    if (loadingFinished && !fade->IsRunning())
        fade->FadeOut(Color::Black(), 0.5f, 0, true);
}

void WaitingScreen::OnDraw(Canvas* canvas)
{
    ProgressPage page;
    page.width = host.GetLogicalWidth();
    page.height = host.GetLogicalHeight();
    page.floatCentre = false;
    page.loadedCount = host.GetLoadedCount();
    page.resourceBase = resourceBase;
    page.handSetCount = host.GetNumTotalResources();
    page.elapsed = elapsed;
    page.showTime = host.IsCheatsEnabled();
    DrawProgressPage(host, canvas, page, nullptr);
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
