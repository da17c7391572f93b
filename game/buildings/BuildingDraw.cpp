// The picture of one building: its look in each state (placed, waiting to be
// built, under construction, being upgraded, repaired, demolished, burnt
// out), the pit and fence of a site, its pit sign, and the marks on its
// front corner (upgrade stars, happiness sign, the glints of a gem vein).
// Everything here reads the building; nothing changes it.
#include "game/buildings/Building.h"

#include "framework/core/Log.h"
#include "framework/core/MathUtils.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/buildings/BuildingRequest.h"
#include "game/level/LevelPointer.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace
{

// Draws one building in coordinates local to its rectangle, choosing the look from its state.
// DrawEntity sets up the bounce after a click and hands over to DrawPictureLook, where the first
// branch that fits picks the site, the construction stages, the burnt look, the upgrade cross-fade
// or the normal look. DrawFrontMarks then lays stars, happiness sign and glints on top. The colour
// passed along carries the tint and the building's own transparency, while progress and actionTime
// drive the fades. Scaling and colour modes are set between PushState and PopState, which must
// stay paired.
constexpr float kTwoPi = 6.28318530717959f;
constexpr float kShudderLength = 0.4f;
// The flash of a finished action lasts as long as its dust burst.
constexpr float kDustFlashTime = 2.0f;

uint8_t AlphaByte(float value)
{
    // The clamp comes first because converting a float outside the byte's range is undefined in
    // C++. 300 gives 255, -5 gives 0 and 127.9 is cut to 127.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

// The scale and alpha of a mark that pops in: it overshoots to 1.1 and
// settles back, and is transparent at the resting value 0.2.
float PopScale(float v, float peak)
{
    // Past the peak the value is mirrored, so a growing v brings the size down again. With a peak
    // of 1.1, v = 1.2 gives 1.0; the star passes 1.7 and is back at 1.0 when v is 2.4.
    return v <= peak ? v : 2.0f * peak - v;
}
uint8_t PopAlpha(float v)
{
    // Uses v as it is, not mirrored: 0.2 gives 0, 0.6 about 127, and from 1.0 on the mark is
    // opaque, so it stays solid while its size settles.
    return AlphaByte((v - 0.2f) * 1.25f * 255.0f);
}

// Callers pass computed indexes such as upgradeLevel + k - n unchecked. A null list or an index
// out of range gives null, which the drawing code takes as no picture.
Bitmap* Entry(const Array<Bitmap*>* list, int index)
{
    if (list == nullptr || index < 0 || index >= list->GetCount())
        return nullptr;
    return (*list)[index];
}

bool IsGarbage(int type)
{
    // Leans on the order of the enumerators. In the stage drawing these types fade for longer and
    // show no pit while being demolished.
    return type >= BuildingType::GarbageBase && type <= BuildingType::GarbageVeryBig;
}

// Kinds that restore a ruin or stand without a pit of their own.
bool BuildsWithoutPit(int type)
{
    return type == BuildingType::WheatFieldNoDraw || type == BuildingType::UFO ||
           type == BuildingType::Stonehenge || type == BuildingType::BrokenIdol ||
           type == BuildingType::Raft;
}

void DrawScaledAboutCentre(Canvas* canvas, Bitmap* shown, Color colour, float x, float y, float s)
{
    canvas->PushState();
    canvas->ScaleAround(s, s, x + shown->GetWidth() / 2.0f, y + shown->GetHeight() / 2.0f);
    canvas->DrawImageColored(shown, colour, x, y);
    canvas->PopState();
}

} // namespace

Color Building::BaseColour() const
{
    // A mine keeps its own colours and other types take the level's ambient light. The alpha goes
    // with the tint: a fixed 150 off the map, otherwise the building's own, so 0.5 becomes 128.
    Color tint = type == BuildingType::Mine ? Color(255, 255, 255)
                                            : level->GetProperties().GetAmbientColorLight();
    if (isOffMap)
        return Color(tint, 150);
    return Color(tint, static_cast<uint8_t>(std::clamp(std::round(alpha * 255.0f), 0.0f, 255.0f)));
}

// Finds where a picture must start, relative to rect, to sit in the middle of the footprint. With
// the centre at 300, rect.x at 200 and a width of 61, the half is cut to 30 and x becomes 70.
// Without a picture the centre itself comes out.
Vector2 Building::FootprintCentrePosition(const Bitmap* shown) const
{
    const Vector2 centre = FootprintCentre();
    const int halfW = shown != nullptr ? shown->GetWidth() / 2 : 0;
    const int halfH = shown != nullptr ? shown->GetHeight() / 2 : 0;
    return Vector2(std::trunc(centre.x - rect.x - static_cast<float>(halfW)),
                   std::trunc(centre.y - rect.y - static_cast<float>(halfH)));
}

// Centres on rect, not on the footprint as FootprintCentrePosition does. A picture larger than
// rect gets a negative start: 120 wide on 100 begins at -10.
void Building::DrawCentred(Canvas* canvas, Bitmap* shown, Color colour)
{
    if (shown == nullptr)
        return;
    const float x = std::trunc((rect.w - static_cast<float>(shown->GetWidth())) / 2.0f);
    const float y = std::trunc((rect.h - static_cast<float>(shown->GetHeight())) / 2.0f);
    canvas->DrawImageColored(shown, colour, x, y);
}

// Places the pair by the size of from alone. fade runs from 0 to 1 and replaces the alpha of
// colour. Without a second picture the first is drawn plainly in colour, so callers may pass a
// next level that does not exist.
void Building::CrossFadeCentred(Canvas* canvas, Bitmap* from, Bitmap* to, Color colour, float fade)
{
    if (from == nullptr)
        return;
    if (to == nullptr)
    {
        DrawCentred(canvas, from, colour);
        return;
    }
    const float x = std::trunc((rect.w - static_cast<float>(from->GetWidth())) / 2.0f);
    const float y = std::trunc((rect.h - static_cast<float>(from->GetHeight())) / 2.0f);
    canvas->DrawMaskedImage(from, 0, to, Color(colour, AlphaByte(fade * 255.0f)), x, y);
}

void Building::DrawEntity(Canvas* canvas)
{
    if (canvas == nullptr || level == nullptr)
        return;
    if (isHidden || alpha < 1.0f / 255.0f)
        return;

    // The bounce after a click: the building swells from its bottom centre
    // and brightens, then settles.
    const bool shudder = shudderTime > 0.0f;
    if (shudder)
    {
        // t goes from 0 to 1 as shudderTime falls from 0.4 to 0, and the parabola below rises from
        // 0 to 1 and back. At shudderTime 0.2 the scale is 1.05 and the added brightness about
        // 100; at both ends the effect is nil.
        const float t = 1.0f - shudderTime / kShudderLength;
        const float s = 1.0f + 0.05f * (4.0f * t - 4.0f * t * t);
        const uint8_t b = AlphaByte(std::trunc((s - 1.0f) / 0.05f * 100.0f));
        canvas->PushState();
        canvas->SetSecondaryColor(Color(b, b, b, 255));
        canvas->SetColorMode(ColorModeAddSecondary);
        canvas->ScaleAround(s, s, rect.w / 2.0f, rect.h);
    }

    if (picture == nullptr)
    {
        if (!missingPictureLogged)
        {
            LogPrintf("warning: building %hs has no picture for level %i\n",
                      BuildingTypeName(kindType), upgradeLevel);
            missingPictureLogged = true;
        }
        // A zero-size building has no outline to show.
        if (rect.w > 0.0f && rect.h > 0.0f)
        {
            canvas->DrawRect(Rect(0.0f, 0.0f, rect.w, rect.h), Color(0, 0, 255, 128).Darken());
            canvas->Finish();
        }
    }
    else
        DrawPictureLook(canvas, BaseColour());

    if (shudder)
    {
        // The bounce is undone before the front marks, so stars and signs do not swell with the
        // building.
        canvas->PopState();
        canvas->SetColorMode(ColorModeModulate);
    }
    if (state != BuildingAction::BeingRemoved)
        DrawFrontMarks(canvas);
}

// The first branch that fits wins, so their order matters: the site and the stages come before the
// burnt looks, and a burnt building being demolished is drawn by DrawConstructionStages.
// DrawEntity calls this with picture set, so the branches use it without a test.
void Building::DrawPictureLook(Canvas* canvas, Color colour)
{
    TakeBackConstructionPictures();
    // A waiting site is known by the flag together with Idle, which is why StartAction and OnEvent
    // force that state after a dropped construction.
    const bool site = isConstructionRequired && state == BuildingAction::Idle;
    if (state == BuildingAction::Construct && type == BuildingType::WheatFieldBase)
        DrawCentred(canvas, picture, colour);
    else if (state == BuildingAction::Regrow)
    {
        // The berries grow back over the action's last second.
        const float p = progress * actionTime - (actionTime - 1.0f);
        // p stays at or below 0 until one second is left. With an actionTime of 30 and progress
        // 0.98 it is 29.4 - 29 = 0.4, an alpha of about 102.
        if (p > 0.0f)
            canvas->DrawMaskedImage(picture, 0,
                                    Entry(pictureList, 0) ? Entry(pictureList, 0) : picture,
                                    Color(colour, AlphaByte(p * 255.0f)), 0.0f, 0.0f);
        else
            DrawCentred(canvas, picture, colour);
    }
    else if (state == BuildingAction::BeingRemoved && pitPicture != nullptr &&
             type != BuildingType::UFO && type != BuildingType::Stonehenge &&
             type != BuildingType::BrokenIdol && type != BuildingType::Raft)
    {
        // fadeOutTime goes from 0, where the pit has its full alpha, to 1, where it is gone; at
        // 0.25 an alpha of 255 becomes 191.
        const Color faded(colour, AlphaByte(colour.alpha * (1.0f - fadeOutTime)));
        if (type == BuildingType::GarbageBase)
            DrawCentred(canvas, pitPicture, faded);
        else
        {
            const Vector2 at = FootprintCentrePosition(pitPicture);
            canvas->DrawImageColored(pitPicture, faded, at.x, at.y);
        }
    }
    else if (site)
        DrawSiteLook(canvas, colour, toBuildPicture != nullptr || fencePicture != nullptr);
    else if (state == BuildingAction::Construct || state == BuildingAction::Demolish ||
             (state == BuildingAction::RollBack && previousState == BuildingAction::Construct))
        DrawConstructionStages(canvas, colour);
    else if (isBurnOut && burnOutPicture != nullptr)
    {
        // isBurnOut stays set until OnEvent ends the repair, so the burnt picture is still the one
        // to fade: its share shrinks from 1 to 0 as progress grows.
        if (state == BuildingAction::Repair)
            CrossFadeCentred(canvas, picture, burnOutPicture, colour,
                             1.0f - std::clamp(progress, 0.0f, 1.0f));
        else
            DrawCentred(canvas, burnOutPicture, colour);
    }
    else if (isBurnOut)
        DrawDarkenedLook(canvas, colour);
    else if (state == BuildingAction::BuySavageHut || state == BuildingAction::HutSecondAction)
        CrossFadeCentred(canvas, picture, Entry(pictureList, upgradeLevel), colour, progress);
    else if (state == BuildingAction::Upgrade || state == BuildingAction::UpgradeByOwnWorkers ||
             (state == BuildingAction::RollBack && previousState == BuildingAction::Upgrade))
        DrawUpgradeCrossFade(canvas, colour);
    else if (type == BuildingType::Raft)
    {
        // The raft bobs on the water by up to two pixels.
        if (Bitmap* water = level->GetServices().GetImage("Images/Constructions/Raft/01_"))
            canvas->DrawImage(water, 162.0f, 50.0f);
        // In milliseconds: at 0.0007 radians each, one swing takes about nine seconds. The inner
        // cosine shifts the angle by no more than 0.0001.
        const float t = static_cast<float>(level->GetServices().GetMilliseconds());
        const float x = std::trunc((rect.w - static_cast<float>(picture->GetWidth())) / 2.0f);
        canvas->DrawImageColored(picture, colour, x,
                                 2.0f * std::cos(std::cos(t) * 0.0001f + t * 0.0007f));
    }
    else
        DrawNormalLook(canvas, colour);
}

// Shows the step the work has reached as a cross-fade between two neighbouring pictures, from and
// to, over the pit. n is the highest step and k the current one. Construction climbs from the
// first stage to the finished picture; demolition and roll-back choose the same pair and then swap
// it, so the lower step replaces the higher.
void Building::DrawConstructionStages(Canvas* canvas, Color colour)
{
    const Array<Bitmap*>& stages = buildingKindResources[kindType].constructionFrames;
    const int c = stages.GetCount();
    const bool demolish = state == BuildingAction::Demolish;
    const bool rollback = state == BuildingAction::RollBack;
    int n = c;
    // Demolition first goes back through the upgrade looks: three stages at level 2 give five
    // steps. A burnt-out building has no such looks and goes straight from its burnt picture to
    // the first stage.
    if (demolish)
        n = isBurnOut ? 0 : c + upgradeLevel;
    if (c == 0)
        n = 0;
    const float p = progress;
    int k = 0;
    // Demolition counts down while progress counts up: with n = 4, progress 0 gives k = 4, 0.5
    // gives 2 and values near 1 give 0. Construction with n = 3 starts at 1 and reaches 2 at
    // progress 0.4. The upper limit matters at the far end, where the product is n + 1.
    if (demolish)
        k = std::min(static_cast<int>((1.0f - p) * static_cast<float>(n + 1)), n);
    else if (rollback)
        k = std::min(static_cast<int>(p * static_cast<float>(n + 1)), n);
    else
        k = std::min(static_cast<int>(static_cast<float>(n) * p) + 1, n);
    k = std::max(k, 0);
    // Stages are numbered from 1 here, which leaves 0 for the bare ground. Numbers outside the
    // list give null.
    auto stage = [&](int i) { return i >= 1 && i <= c ? stages[i - 1] : nullptr; };

    Bitmap* from = nullptr;
    if (k == 0)
        from = c > 0 ? stage(1) : nullptr;
    else if ((demolish || rollback) && k > c)
        from = Entry(pictureList, upgradeLevel + k - n - 1);
    else
        from = stage(k);
    Bitmap* to = nullptr;
    // The top step joins the stages to what stands there when whole. With three stages at level 1,
    // demolition starts at k = 4 with picture as to and the level 0 look as from, and after the
    // swap the first gives way to the second.
    if (k == n)
    {
        if (isRuin)
            to = Entry(pictureList, 0);
        else if (isBurnOut && burnOutPicture != nullptr)
            to = burnOutPicture;
        else
            to = picture;
    }
    else if (demolish || rollback)
        to = k < c ? stage(k + 1) : Entry(pictureList, upgradeLevel + k - n);
    else
        to = stage(k + 1);
    if (demolish || rollback)
        std::swap(from, to);

    // Each step fades into the next over its last second (five for garbage).
    const int m = n + 1 - (state == BuildingAction::Construct ? 1 : 0);
    float a = 1.0f;
    if (m > 0 && actionTime > 0.0f)
    {
        // The fade may not be longer than the step itself, so short actions use the whole step.
        // With an actionTime of 12 and three steps, a step lasts 4 seconds; at progress 0.3, f is
        // 0.9, 0.4 seconds are left and a becomes 0.6.
        const float length = std::min(IsGarbage(type) ? 5.0f : 1.0f, actionTime / m);
        float f = static_cast<float>(m) * p;
        if (f > 1.0f)
            f -= std::floor(f);
        const float left = actionTime / m * (1.0f - f);
        // From 200 seconds on the fade is stretched tenfold, so an ordinary stage takes ten
        // seconds to change instead of one.
        const float q = actionTime >= 200.0f ? left / (10.0f * length) : left / length;
        a = 1.0f - std::clamp(q, 0.0f, 1.0f);
    }
    // a is worked out for work going forward, so a roll-back uses the remainder as the weight of
    // its new picture.
    const float stageAlpha = rollback ? (1.0f - a) * 255.0f : a * 255.0f;
    const Color stageColour(colour, AlphaByte(stageAlpha));
    Color pitColour = colour;
    // The pit fades out exactly as the finished picture comes in. With no stages at all, a
    // construction keeps a = 1 and shows the finished picture at once with no pit.
    if (to == picture)
        pitColour = Color(colour, AlphaByte(colour.alpha * (1.0f - a)));
    if (rollback && k == 0)
        pitColour = Color(colour, AlphaByte(colour.alpha * a));

    // Near the end of a roll-back the fence takes over from the pit: its alpha is what the pit's
    // lacks of 255, so it is absent under a solid pit and full once the pit is gone.
    if (rollback && progress < 0.2f && fencePicture != nullptr)
    {
        const Vector2 at = FootprintCentrePosition(fencePicture);
        canvas->DrawImageColored(fencePicture, Color(pitColour, 255 - pitColour.alpha), at.x, at.y);
    }
    const bool pitShown = demolish ? !IsGarbage(type) : !isRuin && !BuildsWithoutPit(type);
    if (pitPicture != nullptr && pitShown)
    {
        const Vector2 at = FootprintCentrePosition(pitPicture);
        canvas->DrawImageColored(pitPicture, pitColour, at.x, at.y);
    }
    // With one picture missing there is nothing to blend, so the remaining one fades by itself:
    // from goes out as to would have come in.
    if (from != nullptr && to != nullptr)
        canvas->DrawMaskedImage(from, 0, to, stageColour, 0.0f, 0.0f);
    else if (from != nullptr)
        canvas->DrawImageColored(from, Color(colour, AlphaByte(255.0f - stageAlpha)), 0.0f, 0.0f);
    else if (to != nullptr)
        canvas->DrawImageColored(to, stageColour, 0.0f, 0.0f);
}

// Gives the strength, on the scale of 0 to 255, with which a finished look shimmers over a site.
// It is 0 when the balance turns blinking off or blinkPhase is not above 0, and callers use that
// as the test for drawing at all.
float Building::BlinkAlpha() const
{
    if (!Balance::notConstructedBuildingBlinkThenMouseIsOver || blinkPhase <= 0.0f)
        return 0.0f;
    const float w = blinkHold * Balance::NotConstructedBuildingAppearSpeed;
    float s = 0.0f, c = 0.0f;
    SinCosDegrees(static_cast<int>(w * 200.0f), s, c);
    const FloatRange& range = Balance::NotConstructedBuildingAlphaRange;
    // The cosine moves the value between the ends of the range, starting at the maximum. With a
    // range of 0.2 to 0.6, a cosine of 0, a base alpha of 255 and blinkPhase 0.5, the result is
    // 0.4 * 255 * 0.5 = 51.
    return Lerp(range.min, range.max, (c + 1.0f) / 2.0f) * BaseColour().alpha * blinkPhase;
}

void Building::DrawBlink(Canvas* canvas, Color colour, Bitmap* shown)
{
    const float blink = BlinkAlpha();
    if (blink <= 0.0f || shown == nullptr)
        return;
    canvas->DrawImageColored(shown, Color(colour, AlphaByte(blink)), 0.0f, 0.0f);
}

void Building::DrawPitSign(Canvas* canvas, Color colour)
{
    // A site never asks for anything yet (requests come with the worker
    // logic), so the grey sign shows whenever the balance asks for it.
    Bitmap* sign = Balance::ShowPitSignGray ? pitSignGrayPicture : pitSignPicture;
    if (sign == nullptr)
        return;
    // The sign is centred over the hotspot with its lower edge 12 pixels beneath it: a sign 40
    // high starts 28 above.
    canvas->DrawImageColored(sign, colour,
                             std::trunc(hotspot.x - static_cast<float>(sign->GetWidth()) / 2.0f),
                             std::trunc(hotspot.y - static_cast<float>(sign->GetHeight()) + 12.0f));
}

// Draws a place that waits to be built on. withToBuild tells whether there is a to-build picture
// or a fence; without either, the pit stands in for it. The finished look then shimmers on top by
// way of DrawBlink.
void Building::DrawSiteLook(Canvas* canvas, Color colour, bool withToBuild)
{
    if (type == BuildingType::WheatFieldNoDraw)
        return;
    if (!withToBuild)
    {
        if (pitPicture != nullptr)
        {
            if (type == BuildingType::Stonehenge)
                DrawCentred(canvas, pitPicture, colour);
            else
                canvas->DrawImageColored(
                    pitPicture, colour,
                    std::trunc(hotspot.x - static_cast<float>(pitPicture->GetWidth()) / 2.0f),
                    std::trunc(hotspot.y - static_cast<float>(pitPicture->GetHeight()) / 2.0f));
        }
        if (type != BuildingType::Stonehenge)
            DrawPitSign(canvas, colour);
        DrawBlink(canvas, colour, picture);
        // The windmill's blink needs a second picture, as its first animation frame is not part of
        // picture itself.
        if (BlinkAlpha() > 0.0f && type == BuildingType::Windmill)
            DrawBlink(canvas, colour,
                      Entry(&buildingKindResources[BuildingType::Windmill].animationFrames, 0));
        return;
    }

    Vector2 offset(0.0f, 0.0f);
    if (type == BuildingType::WheatFieldBase && footprintWidth == 2 && footprintHeight == 2)
        offset = Vector2(-25.0f, 1.0f);
    Color toBuildColour = colour;
    // For these two types the to-build picture gives way as the finished one shimmers in: a blink
    // of 51 leaves it 204. With blinking turned off it is drawn solid, whatever alpha colour
    // brings.
    if (type == BuildingType::BrokenIdol || type == BuildingType::Raft)
    {
        if (!Balance::notConstructedBuildingBlinkThenMouseIsOver)
            toBuildColour = Color(colour, 255);
        else if (BlinkAlpha() > 0.0f)
            toBuildColour = Color(colour, AlphaByte(255.0f - BlinkAlpha()));
    }
    if (toBuildGrayPicture != nullptr && Balance::ShowPitSignGray)
        canvas->DrawImageColored(toBuildGrayPicture, toBuildColour, offset.x, offset.y);
    else if (toBuildPicture != nullptr)
        canvas->DrawImageColored(toBuildPicture, toBuildColour, offset.x, offset.y);
    else if (fencePicture != nullptr)
    {
        const Vector2 at = FootprintCentrePosition(fencePicture);
        canvas->DrawImageColored(fencePicture, toBuildColour, at.x, at.y);
    }
    if (type != BuildingType::BrokenIdol)
        DrawPitSign(canvas, colour);
    // Here the blink is also tied to a building that is active and can be interacted with. Some
    // kinds swap picture for another entry; if their list is too short, Entry gives null and
    // DrawBlink draws nothing.
    if (CanInteract() && isActive)
    {
        Bitmap* shown = picture;
        if (kindType == BuildingType::BigWheatField)
            shown = Entry(&buildingKindResources[kindType].animationFrames, 3);
        else if (type == BuildingType::Windmill)
            shown = Entry(&buildingKindResources[BuildingType::Windmill].images, 1);
        DrawBlink(canvas, colour, shown);
    }
}

void Building::DrawDarkenedLook(Canvas* canvas, Color colour)
{
    // A higher value is darker, so hovering lightens the ruin from 200 to 150. Selection overrides
    // both: the sine moves the factor between 0.75 and 1, which pulses the value between 150 and
    // 200 about every 0.8 seconds.
    float v = IsHovered() ? 150.0f : 200.0f;
    if (level->GetPointer().GetSelectedEntity() == this)
        v = std::trunc((std::sin(level->GetClocks().GetLevelTime() * 8.0f) * 0.125f + 0.875f) *
                       200.0f);
    canvas->PushState();
    canvas->SetColorMode(ColorModeGrey | ColorModeBlendSecondary);
    canvas->SetSecondaryColor(Color(0, 0, 0, AlphaByte(v)));
    DrawCentred(canvas, picture, colour);
    DrawCentred(canvas, framePicture, colour);
    canvas->PopState();
}

void Building::DrawUpgradeCrossFade(Canvas* canvas, Color colour)
{
    float fade = 0.0f;
    if (Balance::ShowUpgradeInConstruction)
    {
        // The old and the new look flick three times over the second half.
        constexpr float band = 0.1666f;
        if (progress >= 0.5f)
        {
            // Three bands of 0.1666 fall just short of the half, so at progress 1 the division
            // gives 3 and has to be held at 2. The middle band runs backwards: at progress 0.75
            // the new look is about half shown and on its way out.
            const int s = std::min(static_cast<int>((progress - 0.5f) / band), 2);
            const float start = 0.5f + band * static_cast<float>(s);
            const float x = std::clamp((progress - start) / band * 255.0f, 0.0f, 255.0f);
            fade = s == 1 ? 255.0f - x : x;
        }
    }
    else
    {
        // The new look comes in over the last two seconds: with an actionTime of 20 and progress
        // 0.95, one second is left and fade is 127.5. Before that it is 0.
        const float left = actionTime - actionTime * progress;
        fade = left < 2.0f ? (2.0f - left) / 2.0f * 255.0f : 0.0f;
    }
    // A roll-back names the pictures the other way round and uses the opposite weight, so the same
    // progress stands for the same mix. Without a next level, picture fades into itself.
    if (state == BuildingAction::RollBack)
        CrossFadeCentred(canvas, nextLevelPicture != nullptr ? nextLevelPicture : picture, picture,
                         colour, (255.0f - fade) / 255.0f);
    else
        CrossFadeCentred(canvas, picture, nextLevelPicture, colour, fade / 255.0f);
}

void Building::DrawNormalLook(Canvas* canvas, Color colour)
{
    // A finished action flashes the building bright and swells it a little
    // while its dust bursts; a bridge lies in the river and stays as it is.
    const bool bridge = type == BuildingType::Bridge || type == BuildingType::BridgePendant ||
                        type == BuildingType::BridgePendantWithoutShadow;
    const bool flash = dustRunning && !bridge;
    if (flash)
    {
        canvas->PushState();
        // The glow falls from 70 to 0 over two seconds, the swelling from 1.02 to 1 over the first
        // 0.6. At 0.3 seconds r is 0.15, the scale 1.01 and the glow 59.
        const float r = dustElapsed / kDustFlashTime;
        const uint8_t b = AlphaByte((1.0f - r) * 70.0f);
        if (r < 0.3f)
        {
            const float s = 1.0f + 0.02f * (1.0f - r / 0.3f);
            canvas->ScaleAround(s, s, rect.w / 2.0f, rect.h);
        }
        canvas->SetSecondaryColor(Color(b, b, b, 255));
        canvas->SetColorMode(ColorModeAddSecondary);
    }
    // A place revealed by the script comes out of a white glare.
    if (revealRunning)
    {
        canvas->PushState();
        // A duration of 0 counts as finished, which avoids a division by zero and shows no glare.
        const float ratio = revealDuration > 0.0f ? revealClock / revealDuration : 1.0f;
        const uint8_t b = AlphaByte(std::trunc((1.0f - std::clamp(ratio, 0.0f, 1.0f)) * 255.0f));
        canvas->SetSecondaryColor(Color(b, b, b, 255));
        canvas->SetColorMode(ColorModeAddSecondary);
        // The building grows solid as the glare fades: a quarter of the way through, b is 191 and
        // the alpha 64. Since colour itself is changed, the upgrade offer, railing and frame drawn
        // later fade in with it.
        colour = Color(colour, static_cast<uint8_t>(255 - b));
    }
    DrawCentred(canvas, picture, colour);
    if (revealRunning)
        canvas->PopState();
    DrawUpgradeOffer(canvas, colour);
    if (type == BuildingType::Bridge && isRuin)
        if (Bitmap* railing =
                level->GetServices().GetImage("Images/Constructions/BridgePendant/Railing"))
        {
            const float x = std::trunc((rect.w - static_cast<float>(picture->GetWidth())) / 2.0f);
            const float y = std::trunc((rect.h - static_cast<float>(picture->GetHeight())) / 2.0f);
            canvas->DrawImageColored(railing, colour, x + 84.0f, y + 42.0f);
        }
    if (flash)
        canvas->PopState();
    // Drawn after the flash has been popped, so the frame neither swells nor brightens with the
    // building.
    DrawCentred(canvas, framePicture, colour);
}

void Building::DrawUpgradeOffer(Canvas* canvas, Color colour)
{
    // The next look pulses over the current one while the pointer offers
    // the upgrade.
    if (!Balance::ShowPossibleUpgrading || blinkTime <= 0.0f)
        return;
    int request = 0;
    // Asked after the cheap checks above, so the building's needs are looked up just while there
    // is a blink to draw.
    GetNeededTask(request, nullptr);
    if (request != BuildingRequest::Upgrade)
        return;
    // One pulse for each whole unit of blinkTime, from 0 up to 150 at the half and back. The next
    // look thus covers at most about 0.59 of the current one.
    const float pulse = (1.0f - (std::cos(kTwoPi * blinkTime) + 1.0f) / 2.0f) * 150.0f;
    CrossFadeCentred(canvas, picture, nextLevelPicture, colour, pulse / 255.0f);
}

// Places the marks by squares of the grid, found from the anchor and the footprint's size, and
// subtracts rect to get local coordinates. A square that cannot be found leaves out its mark, and
// without an anchor nothing is drawn, the glints included.
void Building::DrawFrontMarks(Canvas* canvas)
{
    if (anchorSquare == nullptr)
        return;
    GameServices& services = level->GetServices();
    LevelGrid& grid = level->GetGrid();
    const bool starred = type != BuildingType::PigFarm && type != BuildingType::ForesterHut &&
                         type != BuildingType::MainBuilding && type != BuildingType::SavageHut;
    Bitmap* star = services.GetImage("Images/Constructions/Star");
    if (starred && star != nullptr && upgradeLevel > 0)
    {
        const LevelSquare* corner =
            grid.FindSquare(anchorSquare->column, anchorSquare->row + footprintHeight - 1);
        if (corner != nullptr)
        {
            const float bx = std::trunc(corner->x - rect.x + 10.0f);
            const float by = std::trunc(corner->y - rect.y + 10.0f);
            const bool popping = upgradeEffectTime > 0.0f && upgradeEffectTime < 1.0f;
            // Stars step 18 pixels right and 7 down, so the third sits at 36 and 14. While the
            // newest one pops it is left out here, as the block below draws it scaled; otherwise
            // it would show twice.
            for (int i = 0; i < upgradeLevel; ++i)
                if (!(popping && i == upgradeLevel - 1))
                    canvas->DrawImage(star, bx + 18.0f * i, by + 7.0f * i);
            if (upgradeEffectTime > 0.0f && upgradeEffectTime <= 1.0f)
            {
                const int i = upgradeLevel - 1;
                DrawScaledAboutCentre(
                    canvas, star, Color(255, 255, 255, PopAlpha(upgradeEffectScale)),
                    bx + 18.0f * i, by + 7.0f * i, PopScale(upgradeEffectScale, 1.7f));
            }
        }
    }

    if (happinessLevel > 0)
    {
        // The second level keeps the first sign until happyGlow is set; any higher level gets the
        // second sign at once.
        const bool first = happinessLevel == 1 || (happinessLevel == 2 && !happyGlow);
        Bitmap* sign = services.GetImage(first ? "Images/Constructions/HappinessSign1"
                                               : "Images/Constructions/HappinessSign2");
        const LevelSquare* corner = grid.FindSquare(anchorSquare->column + footprintWidth - 1,
                                                    anchorSquare->row + footprintHeight - 1);
        if (sign != nullptr && corner != nullptr)
        {
            const Vector2 box = grid.GetSquareBox();
            const float x = std::trunc(corner->x + box.x / 2.0f -
                                       static_cast<float>(sign->GetWidth()) / 2.0f - rect.x);
            const float y = std::trunc(corner->y + box.y / 2.0f -
                                       static_cast<float>(sign->GetHeight()) / 2.0f - rect.y);
            // One value drives both size and alpha, so at 0.2 the sign is small and invisible, and
            // at 1.0 it is solid and full size.
            DrawScaledAboutCentre(canvas, sign, Color(255, 255, 255, PopAlpha(happyGlowValue)), x,
                                  y, PopScale(happyGlowValue, 1.1f));
        }
    }

    if (type == BuildingType::GemVein && pictureOverride != 4 && sparkles.GetCount() > 0)
    {
        Bitmap* light = services.GetImage("Images/Particles/LightCompleted2");
        if (light == nullptr)
            return;
        for (int i = 0; i < sparkles.GetCount(); ++i)
        {
            const Glint& glint = sparkles[i];
            if (glint.phase <= 4.0f)
                continue;
            // A glint stays dark up to phase 4 and then flares once: 4.5 gives the full 100 and 5
            // is dark again.
            const uint8_t g = AlphaByte(std::trunc(
                (1.0f - (std::cos(kTwoPi * (glint.phase - 4.0f)) + 1.0f) / 2.0f) * 100.0f));
            canvas->PushState();
            canvas->SetBlendMode(BlendAdditive);
            // Additive light should carry its own grey and nothing more; a secondary colour still
            // being added would brighten the whole rectangle of the picture. The change ends with
            // PopState.
            if (canvas->GetColorMode() == ColorModeAddSecondary)
                canvas->SetColorMode(ColorModeModulate);
            canvas->ScaleAround(0.65f, 0.65f, glint.x, glint.y);
            canvas->DrawImageColored(light, Color(g, g, g, 255),
                                     glint.x - static_cast<float>(light->GetWidth()) / 2.0f,
                                     glint.y - static_cast<float>(light->GetHeight()) / 2.0f);
            canvas->PopState();
        }
    }
}
