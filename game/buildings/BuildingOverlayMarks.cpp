// The small marks of a building's overlay pass: the hearts of a happier
// home, the sleep icon, the stopped mark, the warning that villagers cannot
// reach the building, the drop marker under a dragged animal, the hourglass
// of work nobody does, the check mark of a pile the player has marked and
// the tips of the resident buttons.
#include "game/buildings/Building.h"
#include "game/buildings/BuildingActionButton.h"
#include "game/buildings/BuildingGlow.h"

#include "framework/core/SineTable.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Font.h"
#include "game/app/common/Balance.h"
#include "game/app/common/CommonTexts.h"
#include "game/app/common/GameServices.h"
#include "game/collectables/Collectable.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "game/level/Worker.h"

#include <algorithm>
#include <cmath>

using building_glow::AlphaByte;
using building_glow::PopAlpha;
using building_glow::PopScale;

namespace
{

// These numbers are looked up through GetCommonText and must stay in step with the entries there.
constexpr int kCannotPassText = 40;
constexpr int kFireHumanText = 41;
constexpr const char* kTipFont = "Fonts/TrebuchetMSBold10";

// The picture must not be null, so callers test it first. Returning a float keeps the halves exact
// when a picture has an odd width.
float Width(const Bitmap* picture)
{
    return static_cast<float>(picture->GetWidth());
}

float Height(const Bitmap* picture)
{
    return static_cast<float>(picture->GetHeight());
}

// A label that fades in over a quarter second once its hover time passed
// the appear time.
uint8_t TipAlpha(float time)
{
    // A time 0.1 past the appear time gives 102, and 0.25 past it reaches 255. Only the upper end
    // is limited here, so callers first turn away times below InfoAppearTime.
    return AlphaByte(
        std::min(255.0f, std::trunc((time - Balance::InfoAppearTime) * 255.0f * 4.0f)));
}

// Decorations and the Lunapark stand where nobody needs to walk.
bool NeedsNoPath(int type)
{
    // The second test depends on the order of the type values: a type placed between Well and Bush
    // counts as a decoration here and in HitTest.
    return type == BuildingType::Lunapark ||
           (type >= BuildingType::Well && type <= BuildingType::Bush);
}

} // namespace

Vector2 Building::InterfaceCentre() const
{
    // Cut to whole pixels after adding the offset: x = 10 and w = 45 give 32, not 32.5.
    return Vector2(std::trunc(interfaceRect.w / 2.0f + interfaceRect.x),
                   std::trunc(interfaceRect.h / 2.0f + interfaceRect.y));
}

void Building::DrawHappinessHearts(Canvas* canvas)
{
    if (smileTime <= 0.0f)
        return;
    // Happiness level 1 has its own heart; all other levels share the second picture.
    Bitmap* heart = level->GetServices().GetImage(happinessLevel == 1
                                                      ? "Images/Constructions/HappinessFlying1"
                                                      : "Images/Constructions/HappinessFlying2");
    if (heart == nullptr)
        return;
    for (const SmileParticle& particle : smileParticles)
    {
        // A particle that has not yet risen above its starting height is not drawn.
        if (particle.y <= 0.0f)
            continue;
        float a = 1.0f;
        // The height is taken as a share of the particle's fade height. A particle without a fade
        // height counts as fully risen and so ends up transparent, which also avoids dividing by
        // zero.
        const float risen = particle.fade > 0.0f ? particle.y / particle.fade : 1.0f;
        // The heart keeps its full strength for the first 70 percent of the way; at 85 percent it
        // is half transparent.
        if (risen > 0.7f)
            a *= 1.0f - (risen - 0.7f) / 0.3f;
        // Past a smile time of 2 all hearts dim together on top of their own fade: 2.25 halves
        // them and 2.5 makes them vanish.
        if (smileTime > 2.0f)
            a *= 1.0f - (smileTime - 2.0f) / 0.5f;
        // particle.y counts upwards from the middle of the interface rectangle, so it is
        // subtracted from a coordinate that grows downwards.
        canvas->DrawImageColored(heart, Color(255, 255, 255, AlphaByte(a * 255.0f)), particle.x,
                                 interfaceRect.h / 2.0f - particle.y);
    }
}

void Building::DrawSleepIcon(Canvas* canvas)
{
    if (isOffMap || !IsOperational() || GetCapacity() <= 0)
        return;
    // One sleeping member is enough for the icon. The plan is tested first, so the task and action
    // are compared only for a member that has one.
    const bool asleep = std::any_of(members.begin(), members.end(),
                                    [](const Worker* member)
                                    {
                                        return member->HasPlan() &&
                                               member->GetCurrentTask() == StovikTask::GoHome &&
                                               member->GetCurrentAction() == StovikAction::Hidden;
                                    });
    if (!asleep)
        return;
    if (Bitmap* icon = level->GetServices().GetImage("Images/Constructions/IconSleep"))
        canvas->DrawImage(icon, rect.w / 2.0f - Width(icon) / 2.0f, -10.0f);
}

void Building::DrawStoppedMark(Canvas* canvas)
{
    // The last condition hides the mark while an operational building is busy. One that is not
    // operational may show it in any state.
    if (!IsProductionStopped() || isDeposit || isOffMap || GetWorkersNeeded() <= 0 ||
        (IsOperational() && state != BuildingAction::Idle))
        return;
    Bitmap* mark = level->GetServices().GetImage("Images/Constructions/IconDisabled");
    if (mark == nullptr)
        return;
    // The same position and shift that DrawActionIcon uses beside a pie, then 45 pixels lower, so
    // mark and icon do not share a centre.
    const Vector2 p = ProgressCentre(Balance::ConstrProgressBarPercentOffset,
                                     Balance::ConstrProgressBarPixelOffset, 1.0f);
    // The mark's alpha is the reverse of the icon's, so the mark fades away as the action icon
    // appears.
    canvas->DrawImageColored(mark, Color(255, 255, 255, AlphaByte(255.0f - PopAlpha(iconGlow))),
                             p.x - 30.0f, p.y - 30.0f + 45.0f);
}

void Building::DrawUnreachableWarning(Canvas* canvas)
{
    // The time test also keeps the value given to TipAlpha from being negative. A refused click
    // without an icon raises infoTime to exactly this limit in OnRelease, which brings the warning
    // up without the usual wait.
    if (BordersArea(0) || infoTime < Balance::InfoAppearTime || NeedsNoPath(type))
        return;
    int request = 0;
    // Only the request number counts, not the returned answer: a building whose request cannot be
    // met now still gets the warning.
    GetNeededTask(request, nullptr);
    if (request == 0)
        return;
    GameServices& services = level->GetServices();
    Bitmap* icon = services.GetImage("Images/Constructions/IconCannotConstruct");
    if (icon == nullptr)
        return;
    const uint8_t a = TipAlpha(infoTime);
    const Vector2 c = InterfaceCentre();
    CanvasStateGuard guard(canvas);
    const float t = bouncePhase;
    // OnRelease starts the phase at -0.25, so the warning stands still for a moment before it
    // pulses. Outside 0 to 1 it is drawn plainly.
    if (t > 0.0f && t < 1.0f)
    {
        // A short dip and a long swing back: the warning pulses while the
        // pointer rests on the building.
        const float degrees = t < 0.1f ? t / 0.1f * 180.0f : (t - 0.1f) / 0.9f * 180.0f + 180.0f;
        // The scale climbs from 1 to 1.2 by t = 0.1 and falls back to 1 at t = 1.
        const float s =
            (1.0f - (std::cos(degrees * 3.14159265f / 180.0f) + 1.0f) / 2.0f) * 0.2f + 1.0f;
        canvas->ScaleAround(s, s, c.x, c.y);
        // The pulse brightens the picture along with its size: at the peak of 1.2 about 51 is
        // added to each colour channel.
        const uint8_t b = AlphaByte((s - 1.0f) * 255.0f);
        canvas->SetSecondaryColor(Color(b, b, b, 255));
        canvas->SetColorMode(ColorModeAddSecondary);
    }
    canvas->DrawImageColored(icon, Color(255, 255, 255, a), c.x - Width(icon) / 2.0f,
                             c.y - Height(icon) / 2.0f);
    // Without the font the icon alone still gives the warning.
    if (Font* font = services.GetFont(kTipFont))
    {
        const WString text = GetCommonText(kCannotPassText);
        font->DrawText(canvas, text, c.x - static_cast<float>(font->GetTextWidth(text)) / 2.0f,
                       c.y + Height(icon) / 2.0f - 3.0f, Color(255, 0, 0, a));
    }
}

void Building::DrawDropMarker(Canvas* canvas)
{
    if (!dropMarkShown || !CanInteract())
        return;
    Bitmap* marker = level->GetServices().GetImage("Images/Constructions/DropHere");
    if (marker == nullptr)
        return;
    const float x = rect.w / 2.0f - Width(marker) / 2.0f;
    if (dropRefused)
    {
        // A refused marker stands still in grey. The guard keeps the grey mode from reaching the
        // marks drawn after it.
        CanvasStateGuard guard(canvas);
        canvas->SetColorMode(ColorModeGrey);
        canvas->DrawImage(marker, x, -Height(marker) - 10.0f);
        return;
    }
    // Where the animal may go the marker bobs.
    float s = 0.0f, c = 0.0f;
    // The level clock turns the angle by 250 degrees per unit of time, so one swing takes 1.44
    // units and moves the marker 10 pixels either way.
    SinCosDegrees(static_cast<int>(level->GetClocks().GetLevelTime() * 250.0f), s, c);
    canvas->DrawImage(marker, x, -Height(marker) + s * 10.0f - 10.0f);
}

void Building::DrawHourglass(Canvas* canvas)
{
    const float phi = cycleTime;
    // A cycle has two halves: from 0 to 1 the glass turns, and past 1 the standing sequence plays.
    AnimationSequence* sequence = phi <= 1.0f ? hourglassRotate : hourglassStatic;
    if (sequence == nullptr || sequence->frames.IsEmpty() || PopAlpha(highlightValue) == 0)
        return;
    const int n = sequence->frames.GetCount();
    // The phase within its half picks the frame: with 20 frames, a cycle time of 1.5 gives frame
    // 10 of the standing sequence. Exactly 1 gives frame 0 of the turning one.
    int index = static_cast<int>(static_cast<float>(n) * (phi < 1.0f ? phi : phi - 1.0f));
    // A phase outside the two halves falls back to the first frame instead of reading past the
    // list.
    if (index >= n || index < 0)
        index = 0;
    const AnimationFrame& frame = sequence->frames[index];
    const Vector2 c = InterfaceCentre();
    const float s = PopScale(highlightValue);
    // The scaling is done around the frame's own middle, because frames may differ in offset and
    // size.
    const float fx = c.x + frame.offset.x + static_cast<float>(frame.rectangle.w) / 2.0f;
    const float fy = c.y + frame.offset.y + static_cast<float>(frame.rectangle.h) / 2.0f;
    CanvasStateGuard guard(canvas);
    canvas->ScaleAround(s, s, fx, fy);
    frame.Draw(canvas, c.x, c.y, Color(255, 255, 255, PopAlpha(highlightValue)));
}

void Building::DrawBonusCheckMark(Canvas* canvas)
{
    // The mark belongs to the pile but is drawn by the building, and only when the balance lets a
    // click on the building pick the pile up.
    if (droppedPile == nullptr || !droppedPile->IsMarked() || !Balance::BonusCanGrabByBuildingHit)
        return;
    Bitmap* mark = level->GetServices().GetImage("Images/Items/Pack/CheckMark");
    if (mark == nullptr)
        return;
    Color colour = level->GetProperties().GetAmbientColor();
    // As with the action icon, the mark is opaque during the hold time and follows iconGlow
    // otherwise.
    if (iconHoldTime <= 0.0f)
        colour = Color(colour, PopAlpha(iconGlow));
    canvas->DrawImageColored(mark, colour,
                             std::trunc(interfaceRect.w / 2.0f) + interfaceRect.x - 10.0f,
                             interfaceRect.y - 40.0f);
}

void Building::DrawResidentTips(Canvas* canvas)
{
    if (residentButtons.empty() || !CanInteract())
        return;
    GameServices& services = level->GetServices();
    Bitmap* tip = services.GetImage("Images/Hud/ConstructionTipSmall");
    Bitmap* figure = services.GetImage("Images/Constructions/HumanButton");
    Font* font = services.GetFont(kTipFont);
    // The font is not required here: without it the tips are still drawn, just with no text.
    if (tip == nullptr || figure == nullptr)
        return;
    const WString text = GetCommonText(kFireHumanText);
    for (const ResidentButtonPointer& button : residentButtons)
    {
        // Each button keeps its own hover time, so its tip appears and fades in independently of
        // the others.
        if (button->GetHoverTime() < Balance::InfoAppearTime)
            continue;
        const uint8_t a = TipAlpha(button->GetHoverTime());
        const Vector2 at = button->GetPosition();
        // The tip starts 10 pixels to the right of the button's figure, with its middle an eighth
        // of the way down the figure.
        const float x = std::trunc(at.x + Width(figure) + 10.0f);
        const float y = std::trunc(at.y + Height(figure) / 8.0f - Height(tip) / 2.0f);
        canvas->DrawImageColored(tip, Color(255, 255, 255, a), x, y);
        if (font != nullptr)
            font->DrawText(canvas, text,
                           x + Width(tip) / 2.0f -
                               static_cast<float>(font->GetTextWidth(text)) / 2.0f + 5.0f,
                           y + Height(tip) / 2.0f - static_cast<float>(font->height) / 2.0f,
                           Color(97, 63, 15, a));
    }
}
