/*
 * Drives the start-up sequence from per-frame updates: splashes that fade in and hold, then a
 * progress page, then a fade to black that leads to a level or the main menu. OnUpdate advances
 * the state and OnDraw only reads it, apart from measuring percentTextX once. A splashIndex of 0
 * or more is the splash being shown, while -1 means that the progress page stands alone. Between
 * the two, splashesDone is set and the last splash dissolves over the page. The end of the
 * fade-out arrives in OnFadeFinished, which takes the screen out of the tree and starts what
 * follows. The free functions draw the progress page from a ProgressPage and keep no state, but
 * they need percentTextX measured beforehand.
 */
#include "game/app/screens/LoadingScreen.h"

#include "framework/core/Random.h"
#include "framework/graphics/Bitmap.h"
#include "framework/text/TextTable.h"
#include "framework/text/TextUtils.h"
#include "game/app/career/CareerFlow.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/CommonTexts.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/LoadingProgress.h"
#include "game/app/screens/MainMenuScreen.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kFadeSeconds = 0.7f;
// Alpha per second: at 2.0 a splash takes half a second to appear, and the last one as long to
// dissolve.
constexpr float kSplashFadeRate = 2.0f;
constexpr float kSplashHoldSeconds = 2.0f;
constexpr float kHintSeconds = 5.0f;
constexpr int kLoadingTextIndex = 28; // "LoadingScreen.Loading"

constexpr float kBarY = 620.0f;
constexpr float kBarWidth = 512.0f;
constexpr float kBarHeight = 92.0f;
// The band is placed relative to the bar's left edge, but kBandY is a page position: 653 - 620
// puts it 33 pixels below the top of the bar.
constexpr float kBandLeft = 22.0f;
constexpr float kBandLength = 463.0f;
constexpr float kBandY = 653.0f;
constexpr float kBandHeight = 36.0f;
constexpr float kPercentY = 656.0f;
constexpr float kHintY = 706.0f;

} // namespace

int32_t LoadingScreen::percentTextX = -1;

// The counts become doubles before subtracting, so a loaded count below the base gives a negative
// value that clamps to 0 instead of wrapping round as unsigned. With base 40, hand-set count 240
// and 100 loaded, the result is 60 / 200 = 0.3.
float ProgressFraction(uint32_t loadedCount, uint32_t resourceBase, int32_t handSetCount)
{
    const double span = static_cast<double>(handSetCount) - static_cast<double>(resourceBase);
    if (span <= 0.0)
        return 1.0f;
    const double done = static_cast<double>(loadedCount) - static_cast<double>(resourceBase);
    return static_cast<float>(std::clamp(done / span, 0.0, 1.0));
}

WString ProgressText(int percent)
{
    return FormatWide(u"%ls %i%%", GetCommonText(kLoadingTextIndex), percent);
}

int32_t CentredPercentTextX(ScreenPainter& painter, Font* font, int32_t width)
{
    return width / 2 - painter.GetTextWidth(font, ProgressText(100)) / 2;
}

// Draws percentTextX as it stands, so the caller must see that it has been measured; at -1 the
// text would start at the left edge.
void DrawProgressPage(GameServices& services, ScreensHost& host, ScreenPainter& painter,
                      Canvas* canvas, const ProgressPage& page, const WString* hint)
{
    Bitmap* logo = host.GetLoadingLogo();
    Bitmap* bar = services.GetImage(kProgressBarImageName);
    Font* font = services.GetFont(kScreensFontName);
    const float w = static_cast<float>(page.width);
    const float h = static_cast<float>(page.height);

    if (logo != nullptr)
    {
        const int32_t halfW = logo->GetWidth() / 2;
        const int32_t halfH = logo->GetHeight() / 2;
        // The two ways of centring part only when the logo is larger than an odd page: width 1025
        // with a logo of 1100 gives -37.5, cut to -37, against 512 - 550 = -38.
        const int32_t x =
            page.floatCentre ? static_cast<int32_t>(w / 2.0f - halfW) : page.width / 2 - halfW;
        const int32_t y =
            page.floatCentre ? static_cast<int32_t>(h / 2.0f - halfH) : page.height / 2 - halfH;
        painter.DrawImage(canvas, logo, static_cast<float>(x), static_cast<float>(y));
    }

    const float p = ProgressFraction(page.loadedCount, page.resourceBase, page.handSetCount);
    if (bar != nullptr)
    {
        const float x0 =
            static_cast<float>(static_cast<int32_t>(w / 2.0f - bar->GetWidth() / 2 + 2));
        // The strip at the top of the image is drawn whole, then the part not yet reached is
        // covered with the band stored below it, from row 92. At p = 0.25 the cover starts 115.75
        // pixels into the band and is 347.25 long. Source and target move by the same offset, so
        // the cover's picture stays in place while it shrinks.
        painter.DrawImagePart(canvas, Rect(0, 0, kBarWidth, kBarHeight), bar,
                              Rect(x0, kBarY, kBarWidth, kBarHeight));
        const float filled = p * kBandLength;
        const float rest = (1.0f - p) * kBandLength;
        painter.DrawImagePart(canvas, Rect(kBandLeft + filled, kBarHeight, rest, kBandHeight), bar,
                              Rect(x0 + kBandLeft + filled, kBandY, rest, kBandHeight));
    }

    // The cast cuts the fraction off, so 0.999 still reads 99%.
    painter.DrawText(font, canvas, ProgressText(static_cast<int>(p * 100.0f)),
                     static_cast<float>(LoadingScreen::percentTextX), kPercentY, Color::White());

    if (hint != nullptr && !hint->IsEmpty())
    {
        const int32_t x = page.width / 2 - painter.GetTextWidth(font, *hint) / 2;
        painter.DrawText(font, canvas, *hint, static_cast<float>(x), kHintY, Color::White());
    }

    if (page.showTime)
        painter.DrawText(font, canvas, FormatWide(u"Time: %0.1f", page.elapsed), 475.0f, 15.0f,
                         Color::White());
}

LoadingScreen::LoadingScreen(GameServices& services, CareerFlow& career, ScreensHost& host,
                             const LoadingProgress& progress, ScreenPainter& painter)
    : services(services), career(career), host(host), progress(progress), painter(painter),
      fade(services, this)
{
    SetRect(0.0f, 0.0f, static_cast<float>(services.GetScreenWidth()),
            static_cast<float>(services.GetScreenHeight()));
    // Only the first three hints trade places with the last two; the draws
    // come in this order so that a seeded generator gives the same order.
    for (int i = 0; i < 10; ++i)
    {
        // Swapping keeps hintOrder a permutation, so no hint comes up twice. A first draw of a =
        // 1, b = 4 turns 0 1 2 3 4 into 0 4 2 3 1.
        const int a = RandomInt(3);
        const int b = 3 + RandomInt(2);
        std::swap(hintOrder[a], hintOrder[b]);
    }
}

LoadingScreen::~LoadingScreen()
{
    // Leave the tree while this class's OnHide still runs, so that the border
    // list and the splash bitmaps are let go of.
    if (GetParent() != nullptr)
        GetParent()->RemoveChild(this);
}

// Asked afresh on each use, because the answer changes while the screen is up.
bool LoadingScreen::AreAssetsReady()
{
    return host.GetLoadingLogo() != nullptr && services.GetFont(kScreensFontName) != nullptr &&
           services.GetImage(kProgressBarImageName) != nullptr;
}

void LoadingScreen::OnShow()
{
    services.AddBorderDrawer(this);
    auto& splashes = host.GetSplashImages();
    // A missing splash file shows the placeholder rather than nothing.
    for (int i = 0; i < splashes.GetCount(); ++i)
        splashes[i].bitmap = services.LoadImage(splashes[i].image, "SPLASH", false);
    // Without splashes splashIndex stays -1, and the progress page is the first thing shown.
    if (splashes.GetCount() > 0)
    {
        splashIndex = 0;
        lastSplash = splashes.GetCount() == 1;
    }
    SetFocus();
}

void LoadingScreen::OnHide()
{
    // Measured here as well as in OnDraw, because the progress page may never have been drawn when
    // loading finishes during the splashes, and the later progress displays still need the value.
    if (AreAssetsReady())
        percentTextX = CentredPercentTextX(painter, services.GetFont(kScreensFontName),
                                           static_cast<int32_t>(rect.w));
    auto& splashes = host.GetSplashImages();
    for (int i = 0; i < splashes.GetCount(); ++i)
    {
        if (splashes[i].bitmap == nullptr)
            continue;
        services.ReleaseImage(splashes[i].bitmap);
        // The entry must not keep pointing at a released resource.
        splashes[i].bitmap = nullptr;
    }
    services.RemoveBorderDrawer(this);
}

void LoadingScreen::OnKeyDown(int key)
{
    (void)key;
    // Ends only the hold time. A press during the fade-in is remembered and drops the hold of that
    // splash altogether.
    skip = true;
}

void LoadingScreen::OnMouseDown(float x, float y, int button)
{
    (void)x;
    (void)y;
    (void)button;
    skip = true;
}

void LoadingScreen::OnUpdate(float dt)
{
    elapsed += dt;
    // Kept so that the update which ends the dissolve does not also start the fade-out at the
    // bottom.
    const int32_t indexBefore = splashIndex;

    if (splashIndex < 0)
    {
        hintTimer += dt;
        // The hints stop at the last one and do not start over.
        if (hintTimer > kHintSeconds && hintPosition < kHintCount - 1)
        {
            ++hintPosition;
            hintTimer = 0.0f;
        }
    }

    if (fadeInPending)
    {
        fade.FadeIn(Color::Black(), kFadeSeconds, 0, true);
        // The bar counts from what is loaded at this moment; after splashes the base is taken
        // again.
        resourceBase = progress.GetLoadedResourceCount();
        fadeInPending = false;
    }

    auto& splashes = host.GetSplashImages();
    if (splashIndex >= 0 && !splashesDone)
    {
        Bitmap* current =
            splashIndex < splashes.GetCount() ? splashes[splashIndex].bitmap : nullptr;
        // While the splash is still appearing, nothing below this block runs, so neither a key
        // press nor finished loading cuts the fade-in short.
        if (splashAlpha < 0.999f)
        {
            if (current != nullptr)
                splashAlpha = std::min(splashAlpha + kSplashFadeRate * dt, 1.0f);
            return;
        }
        if (!skip && holdTimer < kSplashHoldSeconds)
        {
            holdTimer += dt;
            return;
        }
        if (lastSplash)
        {
            splashesDone = true;
            // Resources loaded behind the splashes are left out of the bar: with 60 loaded by now
            // and a hand-set count of 260, it starts at 0% rather than at 23%.
            resourceBase = progress.GetLoadedResourceCount();
            if (continueAllowed)
            {
                // Everything is ready already, so the last splash goes straight to black;
                // fadingOut keeps it from dissolving into the progress page meanwhile.
                fade.FadeOut(Color::Black(), kFadeSeconds, 0, true);
                fadingOut = true;
            }
        }
        else
        {
            // The next splash starts transparent over this one, and clearing skip makes each press
            // count for one splash only.
            ++splashIndex;
            splashAlpha = 0.0f;
            holdTimer = 0.0f;
            skip = false;
            lastSplash = splashIndex >= splashes.GetCount() - 1;
        }
    }

    if (splashIndex >= 0 && splashesDone)
    {
        // The splash stays opaque until the page beneath it can be drawn.
        if (splashAlpha > 0.0f && !fadingOut && AreAssetsReady())
        {
            splashAlpha -= kSplashFadeRate * dt;
            if (splashAlpha <= 0.0f)
            {
                splashAlpha = 0.0f;
                splashIndex = -1;
            }
        }
    }

    // Waits for a running fade to end, since the one fade object serves both directions.
    if (indexBefore < 0 && continueAllowed && !fade.IsRunning())
        fade.FadeOut(Color::Black(), kFadeSeconds, 0, true);
}

void LoadingScreen::OnDraw(Canvas* canvas)
{
    const Rect whole(0.0f, 0.0f, rect.w, rect.h);
    // Black until the first update has started the fade-in, so that no picture shows before it.
    if (fadeInPending)
    {
        painter.FillRect(canvas, whole, Color::Black());
        return;
    }

    auto& splashes = host.GetSplashImages();
    // Also drawn while the last splash dissolves, as the layer beneath it.
    if (splashIndex < 0 || splashesDone)
    {
        if (splashes.GetCount() == 0 && host.GetLoadingLogo() == nullptr)
            painter.FillRect(canvas, whole, Color::Black());
        if (AreAssetsReady())
        {
            if (percentTextX < 0)
                percentTextX = CentredPercentTextX(painter, services.GetFont(kScreensFontName),
                                                   static_cast<int32_t>(rect.w));
            ProgressPage page;
            page.width = static_cast<int32_t>(rect.w);
            page.height = static_cast<int32_t>(rect.h);
            page.floatCentre = true;
            page.loadedCount = progress.GetLoadedResourceCount();
            page.resourceBase = resourceBase;
            page.handSetCount = host.GetNumCommonResources();
            page.elapsed = elapsed;
            page.showTime = host.IsCheatsEnabled();
            WString hint;
            // hintOrder holds 0 to 4 and the text keys run from 1 to 5. At a full bar the hint
            // stays empty, and the page leaves it out.
            if (ProgressFraction(page.loadedCount, resourceBase, page.handSetCount) < 1.0f)
                hint = TextTable::GetByString(
                    FormatString("LoadMessage.%i", hintOrder[hintPosition] + 1));
            DrawProgressPage(services, host, painter, canvas, page, &hint);
        }
        if (splashIndex < 0)
            return;
    }
    if (splashIndex >= splashes.GetCount())
        return;

    // The layer under a splash that is still appearing: black for the first, the previous splash
    // for the others, which gives a cross-fade.
    if (!splashesDone && splashAlpha < 1.0f)
    {
        if (splashIndex == 0)
            painter.FillRect(canvas, whole, Color::Black());
        else
            painter.DrawImage(canvas, splashes[splashIndex - 1].bitmap, 0.0f, 0.0f);
    }
    Bitmap* current = splashes[splashIndex].bitmap;
    if (current != nullptr)
        painter.DrawImageColored(canvas, current,
                                 Color::White(static_cast<int>(splashAlpha * 255.0f)), 0.0f, 0.0f);
}

void LoadingScreen::OnFadeFinished(int32_t direction, int32_t id)
{
    (void)id;
    // Only direction 2, the end of the fade-out, moves on; the opening fade-in must not end the
    // screen.
    if (direction != 2)
        return;
    // Leaving the tree comes first, so that OnHide has released the splashes and measured
    // percentTextX before the level or the menu starts.
    if (GetParent() != nullptr)
        GetParent()->RemoveChild(this);
    const int32_t level = host.GetLevelOption();
    // A negative level option means that none was asked for, and the main menu follows with its
    // music.
    if (level >= 0)
    {
        career.StartOptionLevel(level);
        return;
    }
    services.PlayMusic(services.GetMusic("Sounds/MusicMainMenu"));
    ShowMainMenu(services, host, progress);
}

// Reached through the border registration that OnShow makes and OnHide withdraws.
void LoadingScreen::DrawBorders(Canvas* canvas, const IntRect& leftBar, const IntRect& rightBar)
{
    painter.FillRect(canvas, Rect(leftBar), Color::Black());
    painter.FillRect(canvas, Rect(rightBar), Color::Black());
}
