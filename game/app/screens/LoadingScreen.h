#pragma once
// The first screen: the splash images of the version settings one after
// another, then the progress page (logo, bar, percentage and a rotating hint)
// until the main screens exist, then a fade to black and on to the "-level"
// level or the main menu. Made once by the application, which owns it; it is
// shown once and stays allocated until shut-down.
#include "framework/app/BorderDrawer.h"
#include "framework/gui/FadeListener.h"
#include "framework/gui/Widget.h"
#include "game/app/screens/ScreensHost.h"
#include "game/decor/ScreenFade.h"

#include <cstdint>

class Font;
class CareerFlow;
class LoadingProgress;
class GameServices;

// The common font of the progress pages and the menu's welcome line, and the
// common progress-bar image.
inline constexpr const char* kScreensFontName = "Fonts/TrebuchetMSBold10";
inline constexpr const char* kProgressBarImageName = "Images/Interface/LoadingScreen/ProgressBar";

class LoadingScreen : public Widget, public FadeListener, public BorderDrawer
{
public:
    static constexpr int kHintCount = 5;

    // All three must outlive the screen. The profiles come from the host when
    // the screen ends: they are read only after the screen is made.
    LoadingScreen(GameServices& services, CareerFlow& career, ScreensHost& host,
                  const LoadingProgress& progress, ScreenPainter& painter);
    ~LoadingScreen() override;

    // The main screens exist: the screen may move on once its splashes are over.
    void AllowContinue() { continueAllowed = true; }
    // The logo, the common font and the progress-bar image are all loaded.
    bool AreAssetsReady();

    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    void OnHide() override;
    void OnKeyDown(int key) override;
    void OnMouseDown(float x, float y, int button) override;
    void OnFadeFinished(int32_t direction, int32_t id) override;
    void DrawBorders(Canvas* canvas, const IntRect& leftBar, const IntRect& rightBar) override;

    // The x of every progress display's percentage, so that the text stands
    // where it would stand centred at 100 % for every value; -1 until the
    // loading screen has measured it.
    static int32_t percentTextX;

    bool AreSplashesDone() const { return splashesDone; }
    // The one fade the screen reuses for every transition.
    ScreenFade& GetFade() { return fade; }

private:
    GameServices& services;
    CareerFlow& career;
    ScreensHost& host;
    const LoadingProgress& progress;
    ScreenPainter& painter;
    float elapsed = 0.0f;
    ScreenFade fade;
    float holdTimer = 0.0f;
    bool skip = false;
    int32_t splashIndex = -1;
    float splashAlpha = 0.0f;
    bool lastSplash = false;
    bool splashesDone = false;
    bool continueAllowed = false;
    bool fadingOut = false;
    uint32_t resourceBase = 0;
    bool fadeInPending = true;
    int32_t hintOrder[kHintCount] = {0, 1, 2, 3, 4};
    int32_t hintPosition = 0;
    float hintTimer = 0.0f;
};

// The progress page the loading screen, the waiting screen and the level
// start share: the logo centred, the bar at y 620 filling from the left over
// 463 pixels, the percentage at LoadingScreen::percentTextX, y 656, and with
// the developer switch the elapsed time. `hint` (when not null) is drawn
// centred at y 706.
struct ProgressPage
{
    int32_t width = 1024;
    int32_t height = 768;
    // The loading screen centres with float halves truncated, the waiting
    // screen with integer halves (the same on an even screen).
    bool floatCentre = false;
    uint32_t loadedCount = 0;
    uint32_t resourceBase = 0;
    int32_t handSetCount = 0;
    float elapsed = 0.0f;
    bool showTime = false;
};

// (loaded - base) / (hand-set - base) in 0..1; a hand-set count at or below
// the base (a settings file without the counts) gives a full bar rather than
// a division by zero.
float ProgressFraction(uint32_t loadedCount, uint32_t resourceBase, int32_t handSetCount);
// The percentage text, "<Loading> <n>%".
WString ProgressText(int percent);
// W div 2 - width of the 100 % text div 2.
int32_t CentredPercentTextX(ScreenPainter& painter, Font* font, int32_t width);
// The logo comes from the host, the font and the bar from the common
// resources; each part is left out while its resource is missing.
void DrawProgressPage(GameServices& services, ScreensHost& host, ScreenPainter& painter,
                      Canvas* canvas, const ProgressPage& page, const WString* hint);
