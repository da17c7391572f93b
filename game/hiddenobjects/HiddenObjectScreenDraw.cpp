// How the hidden-object screen draws: the screen the background, its
// children the objects and the buttons, the bar layer the button bar, and
// the scene layer over everything the money strip, the panel with its timer
// dots, the victory prompt, the miss marks, the stars, the tutorial arrow,
// the developer read-out and the praise picture.
#include "framework/core/Format.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Font.h"
#include "framework/text/TextTable.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/GameSettings.h"
#include "game/app/common/ItemType.h"
#include "game/app/common/MoneyFormat.h"
#include "game/app/resources/ResourceGroups.h"
#include "game/hiddenobjects/HiddenObjectSceneObject.h"
#include "game/hiddenobjects/HiddenObjectScreen.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace
{

uint8_t Byte(float v)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(v), 0, 255));
}

// A null picture measures 0, which callers must not divide by.
float Width(const Bitmap* image)
{
    return image != nullptr ? static_cast<float>(image->GetWidth()) : 0.0f;
}

float Height(const Bitmap* image)
{
    return image != nullptr ? static_cast<float>(image->GetHeight()) : 0.0f;
}

} // namespace

void HiddenObjectScreen::OnDraw(Canvas* canvas)
{
    if (background != nullptr)
        canvas->DrawImage(background, 0.0f, 0.0f);
}

// The bar stands on the bottom edge of the screen by its own height, so a taller picture reaches
// further up.
void HiddenObjectScreen::DrawBottomPanel(Canvas* canvas)
{
    Bitmap* bar = ScreenPicture(HiddenObjectScreenResources::ButtonsSubstrate,
                                "Images/HiddenObjects/ButtonsSubstrate");
    if (bar != nullptr)
        canvas->DrawImage(bar, 0.0f, static_cast<float>(services.GetScreenHeight()) - Height(bar));
}

// The order of the blocks is the stacking order, since later drawing covers earlier. A block whose
// picture or font is missing is skipped without stopping the rest.
void HiddenObjectScreen::DrawScene(Canvas* canvas)
{
    const float screenWidth = static_cast<float>(services.GetScreenWidth());
    Bitmap* strip = ScreenPicture(HiddenObjectScreenResources::HudTopGold, "Images/Hud/HudTopGold");
    if (strip != nullptr)
        canvas->DrawImage(strip, screenWidth - Width(strip), -1.0f);
    // A resource pulse of 0 gives scale 1, the resting size. The same value drives both the icon
    // and the amount, so they swell together.
    const float pulse = level.GetEconomy().GetResourcePulse(ItemType::Gold) + 1.0f;
    if (Bitmap* icon = services.GetImage("Images/Items/Gold_Panel"))
    {
        CanvasStateGuard state(canvas);
        // The secondary colour follows the pulse: black at rest, and 100 per channel at a pulse of
        // 0.5.
        const uint8_t v = Byte((pulse - 1.0f) * 200.0f);
        canvas->SetSecondaryColor(Color(v, v, v, 255));
        canvas->SetColorMode(2);
        canvas->ScaleAround(pulse, pulse, 454.0f + icon->GetWidth() / 2,
                            -3.0f + icon->GetHeight() / 2);
        canvas->DrawImage(icon, 454.0f, -3.0f);
        canvas->SetColorMode(0);
    }
    if (Font* font = services.GetFont("Fonts/Resource"))
    {
        const WString money =
            FormatMoney(level.GetEconomy().GetResourceAmount(ItemType::Gold), true);
        const int width = font->GetTextWidth(money);
        CanvasStateGuard state(canvas);
        // The amount is right-aligned at x 589, so the centre to scale around depends on the text
        // width and moves left as the number grows longer.
        canvas->ScaleAround(pulse, pulse, 589.0f - width / 2, 5.0f + font->height / 2);
        font->DrawText(canvas, money, 589.0f - width, 5.0f, Color::White());
    }
    for (int i = 0; i < kPanelSlots; ++i)
        if (panel[static_cast<size_t>(i)].state != PanelSlotEmpty)
            DrawPanelSlot(canvas, panel[static_cast<size_t>(i)], i);

    Font* small = services.GetFont("Fonts/TrebuchetMSBold10");
    if (leaveOnClick && small != nullptr)
    {
        const WString tip = TextTable::Get("Hud.HOTip.ClickToExit");
        float s = 0.0f, c = 0.0f;
        // The angle advances 250 degrees per unit of visitTime, so one swing takes 1.44 units and
        // the prompt's scale moves between 1.0 and 1.5.
        SinCosDegrees(static_cast<int>(visitTime * 250.0f), s, c);
        const float scale = 1.25f + 0.25f * s;
        CanvasStateGuard state(canvas);
        canvas->ScaleAround(scale, scale, 512.0f, 690.0f);
        const float x = 512.0f - small->GetTextWidth(tip) / 2;
        const float y = 690.0f - small->height / 2;
        // The half-transparent black copy goes first, one pixel right and down of the white one,
        // and so becomes its shadow.
        small->DrawText(canvas, tip, x, y, Color::Black(127));
        small->DrawText(canvas, tip, x - 1.0f, y - 1.0f, Color::White());
    }
    if (Bitmap* mark = ScreenPicture(HiddenObjectScreenResources::MouseDownEmpty,
                                     "Images/HiddenObjects/MouseDownEmpty"))
    {
        for (const HiddenObjectMissMark& m : missMarks)
        {
            // The guard is made anew for each mark, so that one mark's scaling does not carry over
            // to the next.
            CanvasStateGuard state(canvas);
            // As t runs from 0 to 1 the mark grows from nothing to full size while its alpha falls
            // to 0; at t 0.25 it has a quarter of its size and alpha 191.
            canvas->ScaleAround(m.t, m.t, m.x, m.y);
            canvas->DrawImageColored(
                mark, Color(level.GetProperties().GetAmbientColor(), Byte((1.0f - m.t) * 255.0f)),
                m.x - Width(mark) / 2.0f, m.y - Height(mark) / 2.0f);
        }
    }
    if (Bitmap* star = services.GetImage("Images/Particles/HumanStarHappy"))
    {
        for (const HiddenObjectStar& s : stars)
        {
            CanvasStateGuard state(canvas);
            canvas->SetBlendMode(2);
            // Brightness climbs from 0 to 1 until t 0.3, then falls back to 0 at t 1. It sets size
            // and colour together while alpha stays 255: at t 0.15, b is 0.5, the scale 0.125 and
            // the colour (125, 118, 22).
            const float b = s.t < 0.3f ? s.t / 0.3f : 1.0f - (s.t - 0.3f) / 0.7f;
            canvas->ScaleAround(0.25f * b, 0.25f * b, s.x, s.y);
            canvas->DrawImageRotatedCentered(star,
                                             Color(Byte(250 * b), Byte(236 * b), Byte(45 * b), 255),
                                             s.x, s.y, s.t * 50.0f);
        }
    }
    DrawTutorialArrow(canvas);
    if (level.GetSettings().IsDeveloperSwitchOn(0) && small != nullptr)
    {
        const WString lines[4] = {
            Format(u"FPS: %0.1f", level.GetSettings().GetFps()),
            Format(u"Video memory: %0.3f Mb",
                   (level.GetSettings().GetTextureBytes() / 1024) / 1024.0f),
            Format(u"Sound volume: %i", level.GetProfiles().GetSoundVolume()),
            Format(u"Music volume: %i", level.GetProfiles().GetMusicVolume())};
        for (int i = 0; i < 4; ++i)
            small->DrawText(canvas, lines[i], 126.0f, 22.0f + 20.0f * i, Color::White());
    }
    DrawPraise(canvas);
}

// Draws one slot in layers: the plate, the object's picture, then the timer dots. The slot's state
// decides how far down the function gets, and all coordinates after the first Translate are
// relative to the slot's row.
void HiddenObjectScreen::DrawPanelSlot(Canvas* canvas, const HiddenObjectPanelSlot& slot, int index)
{
    const float pulse = Balance::PulseFoundObjectTime;
    const float flight = Balance::FlyingFoundObjectTime;
    CanvasStateGuard state(canvas);
    canvas->Translate(0.0f, 136.0f * index - 1.0f);
    bool glow = false;
    HiddenObjectSceneObject* object = slot.object;
    // The plate glows only while the found object is still in activeObjects. The glow holds at 50
    // through the pulse and the flight, then fades to 0 over HideFoundObjectTime.
    if (object != nullptr && object->found &&
        std::find(activeObjects.begin(), activeObjects.end(), object) != activeObjects.end())
    {
        float g = 50.0f;
        if (object->foundTime > pulse + flight)
            g = (1.0f - (object->foundTime - pulse - flight) / Balance::HideFoundObjectTime) *
                50.0f;
        canvas->SetSecondaryColor(Color(Byte(g), Byte(g), Byte(g), 255));
        canvas->SetColorMode(2);
        glow = true;
    }
    const bool sliding = slot.state == PanelSlotSlidingIn || slot.state == PanelSlotLeaving ||
                         slot.state == PanelSlotLeavingExpired;
    // slideOffset counts only in the three sliding states, so a value left over in another state
    // cannot displace the plate.
    const float slide = sliding ? slot.slideOffset : 0.0f;
    if (Bitmap* back = ScreenPicture(HiddenObjectScreenResources::ObjectPanel,
                                     "Images/HiddenObjects/ObjectPanel"))
        canvas->DrawImage(back, slide - 1.0f, 0.0f);
    if (glow)
        canvas->SetColorMode(0);
    // While sliding in or leaving expired, the plate travels without a picture. A null object also
    // ends here, which lets the code below use object without another check.
    if (object == nullptr || slot.state == PanelSlotSlidingIn ||
        slot.state == PanelSlotLeavingExpired)
        return;
    if (Bitmap* picture = object->GetInterfaceImage())
    {
        const float w = Width(picture);
        const float h = Height(picture);
        CanvasStateGuard pictureState(canvas);
        // Fits the picture into 88 by 88 and never enlarges it: 176 by 88 is drawn at 0.5, 40 by
        // 40 at 1.
        float s = std::min({1.0f, w > 0.0f ? 88.0f / w : 1.0f, h > 0.0f ? 88.0f / h : 1.0f});
        int alphaByte = 255;
        if (slot.state == PanelSlotPopping || slot.state == PanelSlotExpiring)
        {
            // Above 1.1 the scale is mirrored, so 1.2 is drawn as 1.0, which gives a small
            // overshoot. Alpha is 0 at scale 0.2, 127 at 0.6 and full from 1.0 on.
            s *= slot.scale <= 1.1f ? slot.scale : 2.2f - slot.scale;
            alphaByte = Byte((slot.scale - 0.2f) * 1.25f * 255.0f);
        }
        Vector2 c(57.0f, 69.0f);
        // A leaving slot carries its picture along by the same offset as the plate.
        if (slot.state == PanelSlotLeaving)
            c.x += slide;
        if (slot.state == PanelSlotFound)
        {
            // Over a stateTime of 0.75 the flash fades from 150 to 0, while the parabola swells
            // the picture to 1.2 times its size at the halfway point and back again.
            const float u = slot.stateTime / 0.75f;
            const uint8_t g = Byte((1.0f - u) * 150.0f);
            canvas->SetSecondaryColor(Color(g, g, g, 255));
            canvas->SetColorMode(2);
            s *= 1.0f + 0.2f * (4.0f * u - 4.0f * u * u);
        }
        canvas->ScaleAround(s, s, c.x, c.y);
        canvas->Translate(slot.shakeOffset.x, slot.shakeOffset.y);
        canvas->DrawImageColored(picture, Color::White(alphaByte),
                                 c.x - static_cast<float>(picture->GetWidth() / 2),
                                 c.y - static_cast<float>(picture->GetHeight() / 2));
        canvas->SetColorMode(0);
    }
    if (slot.state == PanelSlotFound || slot.state == PanelSlotLeaving)
        return;
    Bitmap* dot =
        ScreenPicture(HiddenObjectScreenResources::TimePoint, "Images/HiddenObjects/TimePoint");
    // The test on timeTotal also protects the division below.
    if (dot == nullptr || slot.timeTotal <= 0.0f)
        return;
    // The time left is shown as up to five dots, rounded up. With timeTotal 20 and timeLeft 9, v
    // is 2.25, so three dots are drawn and each stands for a period of 4.
    const float v = slot.timeLeft * 5.0f / slot.timeTotal;
    const int k = static_cast<int>(std::ceil(v));
    const float period = slot.timeTotal / 5.0f;
    for (int d = 0; d < k; ++d)
    {
        float a = 255.0f;
        // Once the object is found, the dots fade out in the first half of the pulse, stay
        // invisible in the second half and are no longer drawn after it.
        if (object->foundTime > 0.0f)
        {
            if (object->foundTime > pulse)
                break;
            const float u = object->foundTime / pulse;
            a = u < 0.5f ? (1.0f - u / 0.5f) * 255.0f : 0.0f;
        }
        // The tutorial's gate multiplies in here: at 0 the dots are invisible, and they fade in as
        // it rises to 1.
        a = static_cast<float>(static_cast<int>(a * panelGate));
        float sd = 1.0f;
        const float dx = 16.0f * d + 16.0f;
        if (d == k - 1)
        {
            // Only the last dot is animated, and r is the time it still has. For v 2.25 and period
            // 4 that is 0.25 * 4 = 1. When v is a whole number, r is the full period.
            const float r = std::fabs(1.0f - (static_cast<float>(k) - v)) * period;
            if (r < 0.5f)
            {
                // In its last 0.5 the dot swells from 0.5 to 1.5 while fading out; at r 0.25 it
                // has scale 1.0 and alpha of at most 127.
                sd = (0.5f - r) * 2.0f + 0.5f;
                a = std::min(a, 2.0f * r * 255.0f);
            }
            else if (period / 2.0f - 0.5f < r && r < period / 2.0f)
            {
                float sn = 0.0f, cs = 0.0f;
                // Just after half its period the dot shrinks smoothly: the angle goes from 0 to 90
                // degrees, so the scale goes from 1 to 0.5, the size it then keeps until the final
                // burst.
                SinCosDegrees(static_cast<int>((period / 2.0f - r) * 180.0f), sn, cs);
                sd = 0.5f + 0.5f * cs;
            }
            else if (r <= period / 2.0f - 0.5f)
                sd = 0.5f;
        }
        CanvasStateGuard dotState(canvas);
        canvas->ScaleAround(sd, sd, dx + dot->GetWidth() / 2, 117.0f + dot->GetHeight() / 2);
        canvas->DrawImageColored(dot, Color::White(Byte(a)), dx, 117.0f);
    }
}

void HiddenObjectScreen::DrawTutorialArrow(Canvas* canvas)
{
    // Only the front arrow is drawn; the others wait until AdvanceTutorialArrow removes it.
    if (!tutorialActive || tutorialArrows.empty())
        return;
    Bitmap* arrow = services.GetImage("Images/Interface/TutorialArrow");
    if (arrow == nullptr)
        return;
    const HiddenObjectTutorialArrow& first = tutorialArrows.front();
    const float w = Width(arrow);
    const float h = Height(arrow);
    const float turn = first.angle + 90.0f;
    const float radians = turn * 3.14159265f / 180.0f;
    // The gap between the tip and the marked point swings between 15 and 35 pixels. An arrow with
    // angle 180 has turn 270, so its tip is moved right of the point; angle 0 moves it left, angle
    // 270 above.
    const float d = std::fabs(std::cos(3.0f * visitTime)) * 20.0f + 15.0f;
    const Vector2 tip(first.position.x - std::sin(radians) * d,
                      first.position.y - std::cos(radians) * d);
    // Squash and stretch: sx runs from 1.0 to 1.14 while sy shrinks from 1.0 to about 0.82.
    float sx = 1.0f + 0.07f * std::cos((visitTime + 0.5f) * 6.0f) + 0.07f;
    float sy = 1.0f - (sx - 1.0f) * 1.3f;
    // The scaling works along the screen axes, so an arrow lying on its side needs the two factors
    // exchanged. The exact comparison holds because 0 + 90 and 180 + 90 have no rounding error.
    if (turn == 90.0f || turn == 270.0f)
        std::swap(sx, sy);
    CanvasStateGuard state(canvas);
    canvas->ScaleAround(sx, sy, tip.x, tip.y - h / 2.0f);
    // The rectangle places the bottom centre of the picture on the tip, which keeps that point
    // fixed at every turn.
    canvas->DrawImageRotatedColored(arrow, Color::White(Byte(arrowAlpha * 255.0f)), tip.x, tip.y,
                                    Rect(-w / 2.0f, -h, w, h), turn);
}

void HiddenObjectScreen::DrawPraise(Canvas* canvas)
{
    Bitmap* picture =
        services.GetImage(praiseKind == 1 ? "Local/Images/Interface/NewItemDialog/Caption"
                                          : "Local/Images/Interface/NewItemDialog/Wow");
    if (picture == nullptr)
        return;
    // The same mirrored overshoot as in the panel slots: the drawn size peaks at 1.1, and a
    // praiseScale of 1.2 is drawn as 1.0.
    const float s = praiseScale <= 1.1f ? praiseScale : 2.2f - praiseScale;
    const uint8_t a = Byte((praiseScale - 0.2f) * 1.25f * 255.0f);
    // Visibility depends on praiseScale alone, as praiseOn is not read here. The picture stays
    // hidden while the scale rests at 0.2.
    if (a == 0)
        return;
    CanvasStateGuard state(canvas);
    const float h = Height(picture);
    canvas->ScaleAround(s, s, static_cast<float>(praisePos.x), praisePos.y + h);
    canvas->DrawImageColored(picture, Color::White(a),
                             static_cast<float>(praisePos.x - picture->GetWidth() / 2),
                             static_cast<float>(praisePos.y - picture->GetHeight() / 2));
}
