/*
 * Runs the in-level heads-up display: it owns the buttons and the goals panel, picks tooltips and
 * draws the level's state anew on each call. OnShow attaches the widgets, and OnHide detaches them
 * without destroying them. In between, OnUpdate advances the timers and two slide factors, and
 * then the tooltips and the layout that depend on them. The drawing methods read those values and
 * the economy, clocks and properties of the level, and leave them unchanged apart from a latch for
 * the resource counters. Clicks come back through OnButtonClicked, where the button id selects the
 * menu or a game speed.
 */
#include "game/hud/Hud.h"

#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/GraphicsInterface.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "framework/text/TextUtils.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/Balance.h"
#include "game/app/common/CommonTexts.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/GameSettings.h"
#include "game/app/common/MoneyFormat.h"
#include "game/app/widgets/ImageButton.h"
#include "game/buildings/LevelFires.h"
#include "game/decor/SparkleBurst.h"
#include "game/hud/GoalsPanel.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelView.h"

#include <algorithm>
#include <cmath>

namespace
{

// These codes index the picture names in PanelIconName and go unchanged to the level's economy, so
// their values and the order of that table have to change together.
constexpr int kFood = 0;
constexpr int kGold = 1;
constexpr int kWood = 2;

// The common texts of the tooltips.
constexpr int kPerDayText = 43;
constexpr int kGoldTipText = 55;
constexpr int kWoodTipText = 56;
constexpr int kFoodTipText = 57;
constexpr int kExpertTimeText = 58;
constexpr int kExpertStarText = 59;

// The developer switches the HUD reads.
constexpr int kDeveloperOverlaySwitch = 0;
constexpr int kHideInterfaceSwitch = 7;

// Centred both ways.
constexpr int kCentred = 15;
const Color kTipTextColour(97, 63, 15);

// One tooltip: the mouse area that brings it up, which background picture it uses, and the top
// left corner where that picture is drawn.
struct TipRow
{
    Rect region;
    bool medium;
    float x, y;
};
// The rows follow the HudTooltip constants, because both the hit test and the drawing use the
// constant as the row number. The regions here only seed tipRegions, which OnShow may change for a
// level; the picture positions are read straight from this table.
const TipRow kTips[HudTooltip::Count] = {
    {Rect(452, 0, 158, 47), true, 416, 40}, {Rect(692, 0, 126, 39), true, 646, 34},
    {Rect(832, 0, 126, 39), true, 786, 34}, {Rect(0, 90, 32, 266), false, 31, 180},
    {Rect(0, 0, 84, 85), true, 81, 0},
};

// How long a gain text shows, and its alpha over that time.
constexpr float kGainShowSeconds = 1.6f;
// Takes the seconds since the text appeared: 0.3 s fading in, 1 s at full strength, 0.3 s fading
// out. At 0.15 the alpha is 127, at 1.0 it is 255, and at 1.45 it is back to 127. The clamp has to
// come before the cast, since converting a negative float to an unsigned type is undefined.
uint8_t GainAlpha(float x)
{
    float a = 255.0f;
    if (x < 0.3f)
        a = x / 0.3f * 255.0f;
    else if (x >= 1.3f)
        a = (1.0f - (x - 1.3f) / 0.3f) * 255.0f;
    return static_cast<uint8_t>(std::clamp(a, 0.0f, 255.0f));
}

// Every index outside Slow to Fast ends up as the very fast multiplier, so callers check with
// IsSpeedIndex before they pass on a stored index or a button id.
float SpeedMultiplier(int index)
{
    switch (index)
    {
    case GameSpeedIndex::Slow:
        return Balance::GameSpeedMultiplierSlow;
    case GameSpeedIndex::Normal:
        return Balance::GameSpeedMultiplierNormal;
    case GameSpeedIndex::Fast:
        return Balance::GameSpeedMultiplierFast;
    default:
        return Balance::GameSpeedMultiplierVeryFast;
    }
}

bool IsSpeedIndex(int index)
{
    return index >= GameSpeedIndex::Slow && index <= GameSpeedIndex::VeryFast;
}

float Sine(int degrees)
{
    float s = 0, c = 0;
    SinCosDegrees(degrees, s, c);
    return s;
}

uint8_t AlphaOf(float factor)
{
    return static_cast<uint8_t>(std::clamp(factor, 0.0f, 1.0f) * 255.0f);
}

} // namespace

// The widgets are created here but join the tree only in OnShow. The HUD covers the whole screen,
// so it is made not hit-testable itself; its buttons report to it as their listener.
Hud::Hud(LevelScreen& level) : level(level), services(level.GetServices())
{
    SetRect(0, 0, float(services.GetScreenWidth()), float(services.GetScreenHeight()));
    SetHitTestable(false);
    for (int i = 0; i < SpeedButtonCount; ++i)
    {
        // The ids run from 1 to 4 to match GameSpeedIndex, which leaves 0 for the menu button. Of
        // the rectangle only the size lasts, because UpdateLayout sets the position again.
        auto button = std::make_unique<ImageButton>(services, i + 1, this);
        button->SetRect(285.0f + 40.0f * float(i), 735, 40, 20);
        speedButtons[static_cast<size_t>(i)] = std::move(button);
    }
    menuButton = std::make_unique<ImageButton>(services, MenuButtonId, this);
    menuButton->SetText(TextTable::GetWide(u"Hud.Button.Menu"),
                        services.GetFont("Fonts/TrebuchetMSBold10"));
    menuButton->SetHitRect(Rect(10, 4, 130, 38), true);
    // Wood, then food: the counters stand in this order from the left.
    counterTypes = {kWood, kFood};
    // Starting with true keeps both counters on the strip from the first frame, even while the
    // amount and the income are zero.
    counterShown.assign(counterTypes.size(), true);
    for (int tip = 0; tip < HudTooltip::Count; ++tip)
        tipRegions[static_cast<size_t>(tip)] = kTips[tip].region;
    goalsPanel = std::make_unique<GoalsPanel>(*this);
}

// Detaching happens in the body, before the members are destroyed: the buttons and the goals panel
// belong to unique_ptr members and must be out of the child list by then. The border drawer is
// removed only if OnHide has not done so already.
Hud::~Hud()
{
    if (borderDrawerAdded)
        services.RemoveBorderDrawer(this);
    // The icons still under way are children; they go with the HUD.
    for (SparkleBurst* icon : flyingIcons)
    {
        // The icon leaves its parent first, so that no child list keeps a pointer to a deleted
        // widget.
        if (icon->GetParent() != nullptr)
            icon->GetParent()->RemoveChild(icon);
        delete icon;
    }
    flyingIcons.clear();
    RemoveAllChildren(false, false);
}

const char* Hud::PanelIconName(int type)
{
    static const char* const names[] = {"Images/Items/Food_Panel", "Images/Items/Gold_Panel",
                                        "Images/Items/Wood_Panel"};
    return type >= 0 && type < 3 ? names[type] : nullptr;
}

Bitmap* Hud::Image(const char* name) const
{
    return name != nullptr ? services.GetImage(name) : nullptr;
}

Font* Hud::FontNamed(const char* name) const
{
    return services.GetFont(name);
}

ImageButton* Hud::GetSpeedButton(int index) const
{
    return index >= 0 && index < SpeedButtonCount ? speedButtons[static_cast<size_t>(index)].get()
                                                  : nullptr;
}

void Hud::OnShow()
{
    if (!borderDrawerAdded)
    {
        services.AddBorderDrawer(this);
        borderDrawerAdded = true;
    }
    const int speed = level.GetSettings().GetGameSpeedIndex();
    Bitmap* strip = Image("Images/Hud/GameSpeedButtons");
    for (int i = 0; i < SpeedButtonCount; ++i)
    {
        ImageButton* button = speedButtons[static_cast<size_t>(i)].get();
        // Scripts that narrow what the player may click never stop the clock.
        button->SetFilterExempt(true);
        button->SetImageStrip(strip, Rect(40.0f * float(i), 0, 40, 20));
        button->SetChecked(button->GetId() == speed);
        AddChild(button);
    }
    // A stored index outside 1 to 4 leaves the game speed as it is, and none of the buttons is
    // checked, because no id matches it.
    if (IsSpeedIndex(speed))
        LinkOf(level.GetFlow()).SetGameSpeed(SpeedMultiplier(speed));
    if (level.GetProperties().GetExpertTime() <= 0.0f)
    {
        // Without an expert time neither the bar nor the star is drawn, so their hover regions
        // become empty rectangles off the screen and their tooltips do not come up over nothing.
        tipRegions[HudTooltip::ExpertBar] = Rect(-1, -1, 0, 0);
        tipRegions[HudTooltip::ExpertStar] = Rect(-1, -1, 0, 0);
    }
    menuButton->SetImage(Image("Images/Hud/MenuButton"), true);
    menuButton->SetPosition(6, 713);
    AddChild(menuButton.get());
    AddChild(goalsPanel.get());
    goalsPanel->SetPosition(667, 670);
    // Places everything for the current hide factor at once, so the widgets do not stand at their
    // resting positions for a frame before the slide begins.
    UpdateLayout();
}

void Hud::OnHide()
{
    // Icons that are taken out of the tree stop on the level's clock and
    // would never arrive: a HUD shown again would wait for them for ever
    // before it marked a goal. They are dropped instead.
    for (SparkleBurst* icon : flyingIcons)
    {
        RemoveChild(icon);
        if (WidgetManager* widgets = services.GetWidgets())
            widgets->DeleteLater(icon);
        else
            delete icon;
    }
    flyingIcons.clear();
    // The buttons and the goals panel are only detached; their unique_ptr members keep them alive
    // for the next OnShow.
    RemoveAllChildren(false, false);
    if (borderDrawerAdded)
    {
        services.RemoveBorderDrawer(this);
        // Clearing the flag lets the next OnShow register again and keeps the destructor from
        // removing the drawer a second time.
        borderDrawerAdded = false;
    }
}

// Menu and speed buttons share one id range: 0 opens the menu, 1 to 4 set a speed, and other ids
// are ignored.
void Hud::OnButtonClicked(ButtonBase* button)
{
    if (button == nullptr)
        return;
    const int id = button->GetId();
    if (id == MenuButtonId)
        LinkOf(level.GetFlow()).ShowGameMenu();
    else if (IsSpeedIndex(id))
        SetSpeed(id);
}

// The speed is kept in three places that have to agree: the running level, the settings that
// OnShow reads the next time, and the checked state of the buttons, of which just the matching one
// stays checked.
void Hud::SetSpeed(int index)
{
    LinkOf(level.GetFlow()).SetGameSpeed(SpeedMultiplier(index));
    level.GetSettings().SetGameSpeedIndex(index);
    for (const auto& button : speedButtons)
        button->SetChecked(button->GetId() == index);
}

// Takes the position in the row, not the speed index: 0 is the button with id 1, which is Slow. A
// position outside the row does nothing.
void Hud::ClickButton(int index)
{
    if (ImageButton* button = GetSpeedButton(index))
        OnButtonClicked(button);
}

// The icon is held twice, as a child and in flyingIcons. Until RemoveFlyingIcon takes it off the
// list, the HUD is the one that deletes it in OnHide or the destructor. The goal is stored only as
// a tag for HasFlyingIcons to compare.
void Hud::FlyIcon(int x0, int y0, int x1, int y1, Goal* goal)
{
    auto* icon = new SparkleBurst(level.GetEffects());
    icon->SetPath(x0, y0, x1, y1);
    icon->Start();
    icon->target = goal;
    AddChild(icon);
    flyingIcons.push_back(icon);
}

bool Hud::HasFlyingIcons(const Goal* goal) const
{
    if (goal == nullptr)
        return !flyingIcons.empty();
    return std::any_of(flyingIcons.begin(), flyingIcons.end(),
                       [goal](const SparkleBurst* icon) { return icon->target == goal; });
}

// Drops only the pointer and neither detaches nor deletes the icon. It must run before the icon is
// freed, as OnHide and the destructor touch every icon still listed. An icon that is not in the
// list is ignored.
void Hud::RemoveFlyingIcon(SparkleBurst* icon)
{
    auto found = std::find(flyingIcons.begin(), flyingIcons.end(), icon);
    if (found != flyingIcons.end())
        flyingIcons.erase(found);
}

void Hud::OnUpdate(float dt)
{
    twinkleTimer += dt;
    // The sparkle shows only while the timer is above zero, so a restart between -15 and -10 gives
    // a rest of 10 to 15 seconds and then 2 seconds of sparkle. The initial value of 10 makes the
    // first update start with a rest. The new spot near the star is chosen here, while the sparkle
    // is invisible.
    if (twinkleTimer > 2.0f)
    {
        twinkleTimer = RandomFloat(-15, -10);
        twinkleX = 26 + RandomFloat(-20, 20);
        twinkleY = 29 + RandomFloat(-20, 20);
    }
    // The same scheme for the flash of the star: 8 to 10 seconds of rest, then 2 seconds of flash.
    flashTimer += dt;
    if (flashTimer > 2.0f)
        flashTimer = RandomFloat(-10, -8);
    clock += dt;
    // Both factors take one second for the full way and stay within 0 to 1. They differ at the
    // start of a level, where hideFactor is 1 and barsFactor 0: the HUD slides in without black
    // bars. After 0.25 s the hide factor is 0.75 and the top strip still stands 112.5 pixels too
    // high.
    if (LinkOf(level.GetFlow()).IsGamePaused() ||
        level.GetSettings().IsDeveloperSwitchOn(kHideInterfaceSwitch))
    {
        barsFactor = std::min(barsFactor + dt, 1.0f);
        hideFactor = std::min(hideFactor + dt, 1.0f);
    }
    else
    {
        barsFactor = std::max(barsFactor - dt, 0.0f);
        hideFactor = std::max(hideFactor - dt, 0.0f);
    }
    UpdateTooltips(dt);
    UpdateLayout();
}

// Works with two indices: hoveredTip is the region the mouse is in, shownTip the tooltip being
// drawn. The second outlives the first while the tooltip fades out, so the text does not vanish at
// once.
void Hud::UpdateTooltips(float dt)
{
    IntPoint mouse;
    if (WidgetManager* widgets = services.GetWidgets())
        mouse = widgets->GetMousePosition();
    const auto inside = [&](int tip)
    { return tipRegions[static_cast<size_t>(tip)].Contains(float(mouse.x), float(mouse.y)); };
    if (hoveredTip >= 0 && !inside(hoveredTip))
        hoveredTip = -1;
    // A new region is taken only when the old tooltip has faded completely. Moving from the money
    // to the wood fades one out before the other fades in, and even a return to the same region
    // waits for that.
    if (hoveredTip < 0 && shownTip < 0)
        for (int tip = 0; tip < HudTooltip::Count; ++tip)
            if (inside(tip))
            {
                hoveredTip = shownTip = tip;
                break;
            }
    // While the level is held or paused a visible tooltip fades out with the mouse still on it. A
    // region picked up in that time is dropped again in the same update with the alpha at 0, so
    // the tooltip comes back once the hold ends.
    const bool held = level.AreUpdatesBlocked() || LinkOf(level.GetFlow()).IsGamePaused();
    if (hoveredTip >= 0 && tipAlpha < 1.0f && !held)
        tipAlpha = std::min(tipAlpha + TipFadePerSecond * dt, 1.0f);
    else if ((hoveredTip < 0 || held) && shownTip >= 0)
    {
        tipAlpha -= TipFadePerSecond * dt;
        if (tipAlpha <= 0.0f)
        {
            tipAlpha = 0.0f;
            shownTip = hoveredTip = -1;
        }
    }
}

// The offset is the one DrawBottomPanel applies to its picture, so the widgets stay on the panel
// while it slides. Fully hidden, the speed buttons stand at 735 + 170 = 905.
void Hud::UpdateLayout()
{
    const float o = BottomHideDistance * hideFactor;
    for (int i = 0; i < SpeedButtonCount; ++i)
        speedButtons[static_cast<size_t>(i)]->SetPosition(325.0f + 40.0f * float(i), 735.0f + o);
    menuButton->SetPosition(6, 713.0f + o);
    goalsPanel->SetPosition(667, 670.0f + o);
}

WString Hud::GetTipText(int tip) const
{
    const auto income = [&](int textIndex, int type)
    {
        const int perDay = level.GetEconomy().GetIncome().GetAmount(type);
        // Only a gain needs a plus sign in the format; a negative amount prints its own minus, and
        // zero shows without a sign.
        const char16_t* format = perDay >= 1 ? u"%ls +%i %ls" : u"%ls %i %ls";
        return FormatWide(format, GetCommonText(textIndex), perDay, GetCommonText(kPerDayText));
    };
    switch (tip)
    {
    case HudTooltip::Money:
        return income(kGoldTipText, kGold);
    case HudTooltip::Wood:
        return income(kWoodTipText, kWood);
    case HudTooltip::Food:
        return income(kFoodTipText, kFood);
    case HudTooltip::ExpertBar:
        return GetCommonText(kExpertTimeText);
    case HudTooltip::ExpertStar:
        return GetCommonText(kExpertStarText);
    default:
        return WString();
    }
}

// ---- drawing

void Hud::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    const float screenWidth = float(services.GetScreenWidth());
    const float screenHeight = float(services.GetScreenHeight());
    // The bars are drawn first, so the HUD parts lie over them. barsFactor also rises when the
    // developer switch hides the interface, which is why the letterbox is asked for separately. At
    // 0.25 a quarter of each bar has entered the screen.
    if (barsFactor > 0.0f && LinkOf(level.GetFlow()).HasPauseLetterbox())
    {
        const float b = Balance::DialogBlackBorderHeight;
        canvas->DrawImageStretched(nullptr, Color::Black(), 0, -b * (1 - barsFactor), screenWidth,
                                   b);
        canvas->DrawImageStretched(nullptr, Color::Black(), 0, screenHeight - b * barsFactor,
                                   screenWidth, b);
    }
    DrawTopStrip(canvas);
    DrawDayDial(canvas);
    if (level.GetProperties().GetExpertTime() > 0.0f)
    {
        DrawExpertBar(canvas);
        DrawExpertStar(canvas);
    }
    DrawBottomPanel(canvas);
    DrawInfoLabels(canvas);
    DrawTooltip(canvas);
    if (level.GetSettings().IsDeveloperSwitchOn(kDeveloperOverlaySwitch))
        DrawDeveloperOverlay(canvas);
}

void Hud::DrawTopStrip(Canvas* canvas)
{
    CanvasStateGuard guard(canvas);
    // The shift holds until the guard ends with the method, so the gain texts and the resource
    // counters called below slide along with the strip.
    canvas->Translate(0, -TopHideDistance * hideFactor);
    if (Bitmap* sheet = Image("Images/Hud/Hud"))
        canvas->DrawImagePart(Rect(0, 0, 1024, 62), sheet, Rect(0, -1, 1024, 62));

    // The money: the gold icon and the amount pulse together.
    const float p = level.GetEconomy().GetResourcePulse(kGold) + 1.0f;
    if (Bitmap* icon = Image("Images/Items/Gold_Panel"))
    {
        CanvasStateGuard iconGuard(canvas);
        const float w = float(icon->GetWidth()), h = float(icon->GetHeight());
        canvas->ScaleAround(p, p, 454 + w / 2, -3 + h / 2);
        // The pulse also brightens the icon: a pulse of 0.5 gives scale 1.5 and adds 100 to each
        // colour channel.
        const int v = static_cast<int>((p - 1) * 200);
        canvas->SetSecondaryColor(Color(v, v, v, 255));
        canvas->SetColorMode(ColorModeAddSecondary);
        canvas->DrawImage(icon, 454, -3);
    }
    if (Font* font = FontNamed("Fonts/Resource"))
    {
        const WString money = FormatMoney(level.GetEconomy().GetResourceAmount(kGold), true);
        const float width = float(font->GetTextWidth(money));
        CanvasStateGuard textGuard(canvas);
        // The amount is right-aligned at 589, so the centre of its scaling moves with the width of
        // the text; that way it grows around its own middle.
        canvas->ScaleAround(p, p, 589 - width / 2, 5 + float(font->height) / 2);
        font->DrawText(canvas, money, 589 - width, 5, Color::White());
    }
    DrawGainText(canvas, kGold, 589, 39);
    DrawResourceCounters(canvas);
}

// The economy's value is the time left, which is turned into the time shown for GainAlpha: 1.45 s
// left is 0.15 s shown, at half strength. With nothing left, or 1.6 s or more left, no text is
// drawn. The text ends at the given right edge.
void Hud::DrawGainText(Canvas* canvas, int type, float right, float y)
{
    const float shown = kGainShowSeconds - level.GetEconomy().GetResourceGainShow(type);
    if (!(shown > 0.0f) || level.GetEconomy().GetResourceGainShow(type) <= 0.0f)
        return;
    Font* font = FontNamed("Fonts/Goal");
    if (font == nullptr)
        return;
    const WString text = FormatWide(u"+%i", level.GetEconomy().GetResourceGain(type));
    font->DrawText(canvas, text, right - float(font->GetTextWidth(text)), y,
                   Color::White(GainAlpha(shown)));
}

void Hud::DrawResourceCounters(Canvas* canvas)
{
    float x = 560;
    const float y = -7;
    for (size_t i = 0; i < counterTypes.size(); ++i)
    {
        const int type = counterTypes[i];
        // The flag latches: a counter that has been shown stays when its amount and income drop to
        // zero. The position advances only for a shown counter, so there are no gaps; with both
        // shown, wood stands at 700 and food at 840.
        if (level.GetEconomy().GetResourceAmount(type) != 0 ||
            level.GetEconomy().GetIncome().GetAmount(type) != 0 || counterShown[i])
        {
            counterShown[i] = true;
            x += 140;
            DrawCounter(canvas, x, y, Image(PanelIconName(type)),
                        level.GetEconomy().GetResourceAmount(type),
                        level.GetEconomy().GetResourcePulse(type) + 1.0f);
        }
        DrawGainText(canvas, type, x + 100, 35);
    }
}

// The amount is right-aligned at x + 102, so its digits grow to the left towards the icon. Pulsing
// needs both a scale above 1 and the balance switch; otherwise icon and text are drawn at normal
// size and brightness.
void Hud::DrawCounter(Canvas* canvas, float x, float y, Bitmap* icon, int amount, float scale)
{
    const bool scaled = scale > 1.0f && Balance::scaleResources;
    if (icon != nullptr)
    {
        CanvasStateGuard guard(canvas);
        const float w = float(icon->GetWidth()), h = float(icon->GetHeight());
        if (scaled)
        {
            canvas->ScaleAround(scale, scale, x + 24, y + 24);
            const int v = static_cast<int>((scale - 1) * 200);
            canvas->SetSecondaryColor(Color(v, v, v, 255));
            canvas->SetColorMode(ColorModeAddSecondary);
        }
        canvas->DrawImage(icon, x + 19 - w / 2, y + 24 - h / 2);
    }
    if (Font* font = FontNamed("Fonts/Resource"))
    {
        const WString text = FormatMoney(amount, true);
        const float width = float(font->GetTextWidth(text));
        CanvasStateGuard guard(canvas);
        if (scaled)
            canvas->ScaleAround(scale, scale, x + 83 - width / 2, y + 12 + float(font->height) / 2);
        font->DrawText(canvas, text, x + 102 - width, y + 10, Color::White());
    }
}

void Hud::DrawDayDial(Canvas* canvas)
{
    CanvasStateGuard guard(canvas);
    canvas->Translate(0, -TopHideDistance * hideFactor);
    canvas->DrawImage(Image("Images/Hud/ExpertBarEmpty_Top"), 0, 0);
    if (Bitmap* dial = Image("Images/Hud/DayProgressBarFull"))
    {
        // The offset of -53 puts the turning point inside the picture rather than at its corner.
        // The angle runs from -125 degrees at the start of the day over -42.5 at half to 40 at its
        // end.
        const Rect local(-53, -53, float(dial->GetWidth()), float(dial->GetHeight()));
        canvas->DrawImageRotated(dial, 27, 29, local,
                                 40.0f - 165.0f * (1.0f - level.GetEconomy().GetDayFraction()));
    }
}

void Hud::DrawExpertBar(Canvas* canvas)
{
    const float e = level.GetProperties().GetExpertTime();
    const float t = level.GetClocks().GetPlayedTime();
    // Once the expert time is over the bar leaves to the left at 20 pixels per second, up to 55
    // pixels after 2.75 seconds. Before that the difference is negative and the clamp keeps the
    // bar in place.
    const float slide = std::clamp(20.0f * (t - e), 0.0f, 55.0f);
    CanvasStateGuard guard(canvas);
    canvas->Translate(-120.0f * hideFactor - slide, 0);
    Bitmap* full = Image("Images/Hud/ExpertBarFull");
    canvas->DrawImage(Image("Images/Hud/ExpertBarEmpty_Bottom"), 0, 87);
    if (full == nullptr)
        return;
    // The division relies on OnDraw, which calls this only for an expert time above zero.
    const float f = std::min(t / e, 1.0f);
    const float h = float(full->GetHeight()), w = float(full->GetWidth());
    const float used = h * f, left = h * (1 - f);
    if (left > 0)
    {
        // The bar empties from the top: the used part is cut off both in the picture and on the
        // screen, so the rest does not move. With a height of 200 and a quarter of the time gone,
        // the lower 150 pixels are drawn from y = 154. The head rides on that edge until 212
        // pixels are used up.
        canvas->DrawImagePart(Rect(0, used, w, left), full, Rect(3, used + 104, w, left));
        if (used < 212)
            canvas->DrawImage(Image("Images/Hud/ExpertBarFull_Head"), 3, used + 100);
    }
}

void Hud::DrawExpertStar(Canvas* canvas)
{
    const float e = level.GetProperties().GetExpertTime();
    const float t = level.GetClocks().GetPlayedTime();
    CanvasStateGuard guard(canvas);
    canvas->Translate(0, -TopHideDistance * hideFactor);
    float s = 1;
    int alpha = 255;
    // The balance value is the share of the expert time, counted from its end, in which the star
    // throbs. The sine turns 200 degrees per second, so the size swings between 0.95 and 1.05
    // about every 1.8 seconds.
    const float blinkStart = (1 - Balance::ExpertStarBlinkTime) * e;
    if (t < e && t - blinkStart > 0)
        s = 1 + 0.05f * Sine(static_cast<int>(200 * (t - blinkStart)));
    // After the expert time the star swells and fades out over two seconds: one second later it
    // has double size and an alpha of 127. Its size goes on growing, but at alpha 0 it is no
    // longer drawn.
    if (t > e)
    {
        s = 1 + (t - e);
        alpha = static_cast<int>(std::clamp((1 - (t - e) / 2) * 255.0f, 0.0f, 255.0f));
    }
    Bitmap* star = Image("Images/Hud/ExpertStar");
    if (alpha != 0 && star != nullptr)
    {
        CanvasStateGuard starGuard(canvas);
        if (flashTimer > 0)
        {
            // At 90 degrees per second the two seconds cover half a turn, so the squared sine
            // starts at 0, peaks at 1 s with 80 added per channel, and returns to 0 without a
            // jump.
            const float q = Sine(static_cast<int>(90 * flashTimer));
            const int v = static_cast<int>(80 * q * q);
            canvas->SetSecondaryColor(Color(v, v, v, 255));
            canvas->SetColorMode(ColorModeAddSecondary);
        }
        const float w = float(star->GetWidth()), h = float(star->GetHeight());
        canvas->ScaleAround(s, s, 26, 29);
        canvas->DrawImageRotatedColored(star, Color::White(alpha), 26, 29,
                                        Rect(-w / 2, -h / 2, w, h), 16.0f * std::sin(0.3f * clock));
    }
    Bitmap* twinkle = Image("Images/Particles/ItemStars");
    if (twinkleTimer > 0 && twinkle != nullptr)
    {
        const float q = Sine(static_cast<int>(90 * twinkleTimer));
        const float b = 255 * q * q;
        const float w = float(twinkle->GetWidth()), h = float(twinkle->GetHeight());
        CanvasStateGuard twinkleGuard(canvas);
        // The size follows the same squared sine, up to 0.75 after one second, so the sparkle
        // grows from nothing and shrinks back. Only the first quarter of the picture's width is
        // drawn, centred on the chosen spot.
        canvas->ScaleAround(0.75f * b / 255, 0.75f * b / 255, twinkleX, twinkleY);
        canvas->SetBlendMode(BlendAdditive);
        canvas->DrawImagePartRotated(Rect(-w / 8, -h / 2, w / 4, h), Rect(0, 0, w / 4, h), twinkle,
                                     Color::White(), twinkleX, twinkleY, 45 * twinkleTimer);
    }
}

void Hud::DrawBottomPanel(Canvas* canvas)
{
    CanvasStateGuard guard(canvas);
    canvas->Translate(0, BottomHideDistance * hideFactor);
    if (Bitmap* sheet = Image("Images/Hud/Hud"))
        canvas->DrawImagePart(Rect(0, 63, 1024, 162), sheet, Rect(0, 607, 1024, 162));
}

void Hud::DrawInfoLabels(Canvas* canvas)
{
    // The labels are left out as soon as the view starts to zoom.
    if (level.GetView().GetZoomProgress() > 0.0f)
        return;
    for (LevelEntity* entity : level.GetEntities())
    {
        if (!entity->IsVisible())
            continue;
        CanvasStateGuard guard(canvas);
        // Each entity draws its label relative to its own position; the guard undoes the shift
        // before the next one.
        canvas->Translate(entity->GetX(), entity->GetY());
        entity->DrawInfo(canvas);
    }
}

void Hud::DrawTooltip(Canvas* canvas)
{
    // Tests shownTip rather than hoveredTip, so a tooltip is still drawn while it fades after the
    // mouse has left.
    if (shownTip < 0)
        return;
    const TipRow& row = kTips[shownTip];
    Bitmap* background =
        Image(row.medium ? "Images/Hud/ConstructionTipMedium" : "Images/Hud/ConstructionTipSmall");
    const uint8_t a = AlphaOf(tipAlpha);
    float width = 0;
    if (background != nullptr)
    {
        canvas->DrawImageColored(background, Color::White(a), row.x, row.y);
        width = float(background->GetWidth());
    }
    if (Font* font = FontNamed("Fonts/TrebuchetMSBold10"))
        font->DrawTextInRect(GetTipText(shownTip), Rect(row.x + 11, row.y + 14, width - 22, 47),
                             canvas, Color(kTipTextColour, a), kCentred, 0.0f);
}

void Hud::DrawDeveloperOverlay(Canvas* canvas)
{
    Font* font = FontNamed("Fonts/TrebuchetMSBold10");
    if (font == nullptr)
        return;
    float y = 92;
    // Each call moves down 20 pixels. Both outcomes of the fire check print exactly one line, so
    // the lines below keep their places.
    const auto line = [&](const WString& text)
    {
        font->DrawText(canvas, text, 36, y, Color::White());
        y += 20;
    };
    line(FormatWide(u"Level name: %hs", level.GetProperties().GetLevelName().c_str()));
    if (level.GetFires().IsFireAvailable())
        line(FormatWide(u"Next fire: %.0f", double(level.GetFires().GetNextRandomFire())));
    else
        line(WString(u"Next fire: NONE"));
    line(FormatWide(u"FPS: %0.1f", double(level.GetSettings().GetFps())));
    const int seconds = static_cast<int>(level.GetClocks().GetPlayedTime());
    // Minutes are not carried into hours: 3725 seconds show as 62:05.
    line(FormatWide(u"Time: %02i:%02i", seconds / 60, seconds % 60));
    line(FormatWide(u"Video memory: %0.3f Mb",
                    (level.GetSettings().GetTextureBytes() / 1024) / 1024.0));
    line(FormatWide(u"Bitmap memory: %0.3f Mb", (BitmapMemory.load() / 1024) / 1024.0));
    line(FormatWide(u"Sound volume: %i", level.GetProfiles().GetSoundVolume()));
    line(FormatWide(u"Music volume: %i", level.GetProfiles().GetMusicVolume()));
}

// Draws in the areas left and right of the level with the same slide offsets and bar factors as
// OnDraw, so the side pictures move together with the HUD they adjoin.
void Hud::DrawBorders(Canvas* canvas, const IntRect& leftArea, const IntRect& rightArea)
{
    if (canvas == nullptr)
        return;
    // ---- Side pictures: they fade out as the world map's picture covers
    // the level while its level panel zooms, and are gone while a
    // hidden-object scene is shown instead of the level.
    int c = 255;
    const int cover = LinkOf(level.GetFlow()).GetPanelCoverAlpha();
    // A negative cover means there is nothing to fade for and leaves the pictures opaque. A cover
    // of 200 leaves an alpha of 55, and the limit of 255 keeps the result from going below zero.
    if (cover >= 0)
        c = 255 - std::min(cover, 255);
    if (level.GetView().GetActiveHiddenObjectScreen() != nullptr)
        c = 0;
    if (barsFactor > 0.0f && LinkOf(level.GetFlow()).HasPauseLetterbox())
    {
        const float b = Balance::DialogBlackBorderHeight;
        for (const IntRect& area : {leftArea, rightArea})
        {
            canvas->DrawImageStretched(nullptr, Color::Black(c), float(area.x),
                                       float(area.y) - b * (1 - barsFactor), float(area.w), b);
            canvas->DrawImageStretched(nullptr, Color::Black(c), float(area.x),
                                       float(area.y + area.h) - b * barsFactor, float(area.w), b);
        }
    }
    {
        // This guard has its own block so that the upward shift is undone before the bottom
        // pictures are shifted down; otherwise the two offsets would add up.
        CanvasStateGuard guard(canvas);
        canvas->Translate(0, -TopHideDistance * hideFactor);
        if (Bitmap* top = Image("Images/Hud/ExpertBarEmpty_Top_wide"))
            canvas->DrawImageColored(top, Color::White(c),
                                     float(leftArea.x + leftArea.w - top->GetWidth()), 0);
    }
    CanvasStateGuard guard(canvas);
    canvas->Translate(0, BottomHideDistance * hideFactor);
    // The left pictures are aligned to the right edge of their area and the right one to the left
    // edge of its own, so they meet the level whatever the width of the areas.
    if (Bitmap* left = Image("Images/Hud/HudBottom_wideLeft"))
        canvas->DrawImageColored(left, Color::White(c),
                                 float(leftArea.x + leftArea.w - left->GetWidth()),
                                 float(leftArea.y + leftArea.h - left->GetHeight()));
    if (Bitmap* right = Image("Images/Hud/HudBottom_wideRight"))
        canvas->DrawImageColored(right, Color::White(c), float(rightArea.x),
                                 float(rightArea.y + rightArea.h - right->GetHeight()));
}
