// The world map's frame: the travelling pin, the appear animation, scrolling,
// the pins under the mouse, the keys and the drawing of the map's layers.
#include "framework/app/KeyCodes.h"
#include "framework/core/IntRect.h"
#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Material.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/career/LevelsDescription.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/ApproachValue.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/TrophyTypes.h"
#include "game/app/worldmap/GlobalMapLevelPanel.h"
#include "game/app/worldmap/GlobalMapScreen.h"
#include "game/app/worldmap/GlobalMapStory.h"
#include "game/decor/SparkleRing.h"
#include "game/ui/AwardPopup.h"

#include <cmath>

namespace
{
constexpr float Pi = 3.14159265f;

// Indices into pinSequences, so the order has to match the order in which that array is filled.
// The first three are flags, the last two the poles under them.
enum PinSequence
{
    SequenceComplete = 0,
    SequenceUncomplete = 1,
    SequenceExpert = 2,
    SequencePinExpert = 3,
    SequencePinOther = 4,
};

// The rectangle of a pin on the screen, edges included.
bool InsidePin(const IntPoint& pin, float scroll, float x, float y)
{
    // Pins are kept in map pixels, so the scroll is taken off to compare with the mouse. The box
    // reaches from 23 left to 22 right of the pin's point and from 80 above to 4 below: a pin at
    // (500, 300) with scroll 200 is hit from x 277 to 322 and y 220 to 304.
    const float left = static_cast<float>(pin.x) - 23 - scroll;
    const float top = static_cast<float>(pin.y) - 80;
    return x >= left && x <= left + 45 && y >= top && y <= top + 84;
}

// Accepts a null frame, so callers can pass the result of GetFrame straight on.
void DrawFrame(Canvas* canvas, AnimationFrame* frame, float x, float y)
{
    if (frame)
        frame->Draw(canvas, x, y, Color::White());
}
} // namespace

void GlobalMapScreen::Update(float dt)
{
    // While the map zooms out of a level it stands still, objects included.
    if (state == GlobalMapState::EnterFromLevel)
        return;
    Widget::Update(dt);
}

void GlobalMapScreen::Draw(Canvas* canvas)
{
    Widget::Draw(canvas);
}

// Places the travelling pin on a cubic Bezier curve, in map pixels. It reads walkTime but leaves
// advancing it to OnUpdate, which does so after this call.
void GlobalMapScreen::UpdateWalk(float dt)
{
    if (!walking)
        return;
    const int32_t last = lastAvailableLevel;
    // The path control points are indexed by the level the path starts from: a walk to level 4
    // uses entry 3. For level 0 both ends are the same pin.
    const int32_t p = last - 1 < 0 ? 0 : last - 1;
    const Vector2 p0(LevelMapPosition(p));
    const Vector2 p3(LevelMapPosition(last));
    // A map file with fewer path control points than paths walks the missing
    // paths in a straight line.
    Vector2 p1 = p0;
    // With the inner points lying on the ends the line is straight but the speed still eases in
    // and out: at a quarter of the time the pin has covered about 16 percent of the way.
    Vector2 p2 = p3;
    if (p < wayNormals.GetCount())
    {
        p1 = Vector2(wayNormals[p].normal1);
        p2 = Vector2(wayNormals[p].normal2);
    }
    // Stays within 0 to 1, because OnUpdate ends the walk in the frame in which walkTime passes
    // WalkSeconds. Halfway, the four weights are 1/8, 3/8, 3/8 and 1/8.
    const float t = walkTime / WalkSeconds;
    const float u = 1 - t;
    const float a = u * u * u;
    const float b = 3 * u * u * t;
    const float c = 3 * u * t * t;
    const float d = t * t * t;
    travellingPin.x = static_cast<int32_t>(a * p0.x + b * p1.x + c * p2.x + d * p3.x);
    travellingPin.y = static_cast<int32_t>(a * p0.y + b * p1.y + c * p2.y + d * p3.y);
    // At most one footprint is left per frame, about ten a second, so a frame longer than a tenth
    // of a second leaves a single one.
    footprintTimer -= dt;
    if (footprintTimer <= 0)
    {
        footprints.Add(GlobalMapFootprint{travellingPin, 1.0f});
        footprintTimer = 0.1f;
    }
}

void GlobalMapScreen::UpdateAppear(float dt)
{
    const bool popupShown = awardPopup->IsShown();
    if (!appearing || state != GlobalMapState::Idle || popupShown)
        return;
    appearTime += dt;
    // The else branch runs in the first frame at or past 0.25 s; the flag it sets then sends later
    // frames in here to wait for the burst.
    if (appearSoundPlayed || appearTime < 0.25f)
    {
        if (!burstStarted && appearTime >= 1.1f)
        {
            burstStarted = true;
            burst.timer = 1.0f;
            if (lastAvailableLevel >= 0 && lastAvailableLevel < pins.GetCount())
                burst.centre = Vector2(pins[lastAvailableLevel].position);
            // Particles start together at the centre. OnUpdate moves them from there by direction,
            // which is in radians, while rotation is in degrees.
            for (GlobalMapBurstParticle& particle : burst.particles)
            {
                particle.position = burst.centre;
                particle.rotation = RandomFloat(0, 360);
                particle.direction = RandomFloat(0, 2 * Pi);
            }
            ShowNewPinRing();
        }
    }
    else
    {
        appearSoundPlayed = true;
        services.PlaySound("Sounds/goalChecked");
    }
    if (appearTime >= AppearSeconds)
        appearing = false;
}

// Changes the scroll velocity but not the scroll itself; OnUpdate applies the velocity and keeps
// the result within the map.
void GlobalMapScreen::UpdateScrollInput(float dt)
{
    const float screenWidth = GetWidth();
    const float screenHeight = GetHeight();
    const float maxScroll = GetMapWidth() - screenWidth;
    WidgetManager* manager = GetManager();
    const IntPoint mouse = manager ? manager->GetMousePosition() : IntPoint();
    const IntPoint cursor = services.GetCursorPosition(false);
    const float mx = static_cast<float>(mouse.x);
    const float my = static_cast<float>(mouse.y);
    const float cx = static_cast<float>(cursor.x);
    const float cy = static_cast<float>(cursor.y);
    const bool inactive = services.IsAppInactive();
    const bool inEdgeBand = 0 <= my && my < screenHeight - 100;

    // The band is 50 pixels wide and leaves out the bottom 100 pixels of the screen. The cursor
    // tests apply to the keys as well as to the mouse. A drag skips both edge branches and reaches
    // the third one.
    if (((mx <= 50 && inEdgeBand) || leftKeyHeld) && !rightKeyHeld && !inactive && 0 <= cx &&
        cx <= screenWidth && cy > 100 && !dragging && scroll > 0)
    {
        // Marks scrolling by the mouse alone; the held key has its own flag, and UpdateArrows
        // looks at both.
        scrollingLeft = !leftKeyHeld;
        // The fading in OnUpdate works against this. At 60 frames a second 25 is added per frame
        // and the speed settles near 500, below the limit; at 30 frames a second 50 is added and
        // the limit takes hold.
        scrollVelocity -= dt * EdgeAcceleration;
        if (scrollVelocity < -MaxScrollSpeed)
            scrollVelocity = -MaxScrollSpeed;
    }
    else if (((screenWidth - mx <= 50 && inEdgeBand) || rightKeyHeld) && !leftKeyHeld &&
             !inactive && 0 < cx && cx < screenWidth && cy > 100 && !dragging && scroll < maxScroll)
    {
        scrollingRight = !rightKeyHeld;
        scrollVelocity += dt * EdgeAcceleration;
        if (scrollVelocity > MaxScrollSpeed)
            scrollVelocity = MaxScrollSpeed;
    }
    else if (dragging)
    {
        // The map follows the pointer: 10 pixels to the right take 80 off the velocity. The drag
        // point then moves along, so the next frame counts just the new movement. MaxScrollSpeed
        // does not bound this branch.
        scrollVelocity -= static_cast<float>(mouse.x - dragPosition.x) * 8;
        dragPosition.x = mouse.x;
    }
    if (mx > screenWidth || mx < 0)
    {
        dragging = false;
        services.SetCursor(kCursorStandard);
    }
}

// An arrow lights up when the input and the actual movement agree and there is map left on that
// side. When neither test applies, for example at a velocity of exactly zero with the key held,
// the glow keeps its last value.
void GlobalMapScreen::UpdateArrows(float dt)
{
    const float maxScroll = GetMapWidth() - GetWidth();
    const bool leftActive = scrollingLeft || leftKeyHeld || dragging;
    if (leftActive && scroll > 0 && scrollVelocity < 0)
        leftGlow = true;
    if (!leftActive || scrollVelocity > 0)
        leftGlow = false;
    const bool rightActive = scrollingRight || rightKeyHeld || dragging;
    if (rightActive && scroll < maxScroll && scrollVelocity > 0)
        rightGlow = true;
    if (!rightActive || scrollVelocity < 0)
        rightGlow = false;

    // The scale grows while it is below 1.2 and shrinks while it is above 0.2; the last branch
    // puts back a step that went below 0.2.
    auto animate = [dt](float& scale, bool glow)
    {
        if (glow && scale < 1.2f)
            ApproachValue(scale, 1.1f, true, dt * 1.6f);
        else if (!glow && scale > 0.2f)
            ApproachValue(scale, 1.1f, false, dt * 1.6f);
        else if (scale < 0.2f)
            scale = 0.2f;
    };
    animate(leftArrowScale, leftGlow);
    animate(rightArrowScale, rightGlow);
}

// The order of the steps matters: input changes the velocity, the velocity moves the scroll, the
// scroll is clamped, a leaving panel may then pull it to its target, and the arrows are judged
// last from the final values.
void GlobalMapScreen::OnUpdate(float dt)
{
    const int count = GetLevelsDescription().careerLevels.GetCount();
    const int32_t last = lastAvailableLevel;

    // The award waits until the map is idle, and clearing the flag first makes one request show
    // one award. A missing or short grade list counts as not gold.
    if (expertAwardPending && !IsBusy())
    {
        expertAwardPending = false;
        Array<int32_t>* grades = profiles.GetTrophyGrades();
        const bool gold = grades && grades->GetCount() > 11 && (*grades)[11] == 2;
        awardPopup->ShowTrophy(TrophyType::Expert, gold);
    }

    UpdateWalk(dt);

    // Runs backwards because a dead footprint is overwritten by the last one, which has already
    // been aged in this pass. The list does not keep its order.
    for (int i = footprints.GetCount() - 1; i >= 0; --i)
    {
        footprints[i].life -= dt;
        if (footprints[i].life <= 0)
        {
            footprints[i] = footprints.Last();
            footprints.SetSize(footprints.GetCount() - 1);
        }
    }

    story->Update(dt);

    // These flags live for one frame. UpdateScrollInput sets them again below, so when it is not
    // called the arrows fade back.
    scrollingLeft = scrollingRight = false;
    // OnKeyDown ignores keys while this is set, so it takes keys from the first update on.
    firstFrame = false;
    seaClock += dt;

    // Positions are worked out anew from the centre, not added up, so the spread does not depend
    // on the frame rate. The particles fly out over an ellipse of 30 by 20 pixels: with the timer
    // at 0.5, one of direction 0 is 15 pixels to the right.
    if (burst.timer > 0)
    {
        burst.timer -= dt;
        const float p = (1 - burst.timer) / 1.0f;
        for (GlobalMapBurstParticle& particle : burst.particles)
            particle.position = Vector2(burst.centre.x + std::cos(particle.direction) * p * 30,
                                        burst.centre.y + std::sin(particle.direction) * p * 20);
    }

    // The walk waits for a queued story line, except on the first stage,
    // whose line comes after the new pin has appeared.
    const bool storyPending = story->IsPending();
    const bool popupShown = awardPopup->IsShown();
    if (walkPending && !IsBusy() && (!storyPending || profiles.GetCareerLevelsCompleted() == 1) &&
        !popupShown)
    {
        // An interruption pauses this wait without starting it over. OnDraw blinks the newly
        // opened area by the same counter.
        walkWait += dt;
        if (walkWait > WalkWaitSeconds)
        {
            walkPending = false;
            walkWait = 0;
            walking = true;
            walkTime = 0;
        }
    }

    if (walking && !IsBusy())
    {
        walkTime += dt;
        if (walkTime > WalkSeconds)
        {
            walking = false;
            walkTime = 0;
            if (!appearing)
            {
                // An index equal to the count has no career level, so a walk that ends there
                // brings no new pin: of 50 levels, index 49 appears and 50 does not.
                appearing = last < count;
                appearTime = 0;
                burstStarted = false;
            }
        }
    }

    UpdateAppear(dt);

    seagullTimer -= dt;
    if (seagullTimer < 0)
    {
        seagullTimer = RandomFloat(10, 20);
        services.PlaySound("Sounds/BackgroundSeagull");
    }

    // Input is shut off here, but the velocity left over still moves the map below.
    const bool panelLeaving = panel->IsLeaving();
    if (state == GlobalMapState::Idle && !panelLeaving && !panel->IsTrophiesDialogShown())
        UpdateScrollInput(dt);

    scroll += scrollVelocity * dt;
    // The inertia fades by a twentieth every frame, whatever the frame's length.
    scrollVelocity -= scrollVelocity / 20;
    // The upper bound is applied first, so a map narrower than the screen ends at 0, not at a
    // negative scroll.
    const float maxScroll = GetMapWidth() - GetWidth();
    if (scroll > maxScroll)
        scroll = maxScroll;
    if (scroll < 0)
        scroll = 0;

    // The target follows the scroll in normal play, so a target set from elsewhere holds only
    // while the panel is leaving.
    if (!panelLeaving)
        scrollTarget = scroll;
    else if (scroll != scrollTarget)
    {
        if (scrollTarget > scroll)
        {
            // The speed falls with the distance left: 262.5 pixels a second at 100 pixels. The
            // extra 5 keeps it above 12.5, so the target is reached and not just approached, and
            // the test below stops it from being passed.
            scroll += ((scrollTarget - scroll) + 5) * dt * 2.5f;
            if (scroll >= scrollTarget)
                scroll = scrollTarget;
        }
        else
        {
            scroll += ((scrollTarget - scroll) - 5) * dt * 2.5f;
            if (scroll <= scrollTarget)
                scroll = scrollTarget;
        }
    }

    for (GlobalMapMarker& pin : pins)
        pin.time += dt;

    UpdateArrows(dt);
}

// Leaving is handled before entering, so one call can move from one pin to another. Leaving also
// drops the selection, which is why a press that slides off its pin starts no level. The cursor is
// left alone during a drag.
void GlobalMapScreen::UpdateHover(float x, float y)
{
    if (hoveredLevel >= 0 && hoveredLevel < pins.GetCount() &&
        !InsidePin(pins[hoveredLevel].position, scroll, x, y))
    {
        hoveredLevel = -1;
        selectedLevel = -1;
        if (!dragging)
            services.SetCursor(kCursorStandard);
    }
    // The hovered pin keeps the mouse while it is inside, even where another pin overlaps it.
    if (hoveredLevel >= 0)
        return;
    const int count = GetLevelsDescription().careerLevels.GetCount();
    // Bounded by the levels reached, the levels that exist and the pins loaded. The hidden-object
    // places come after the level pins, and the level count keeps them out. Where pins overlap,
    // the lowest level wins.
    for (int i = 0; i <= lastAvailableLevel && i < count && i < pins.GetCount(); ++i)
    {
        if (!InsidePin(pins[i].position, scroll, x, y))
            continue;
        services.PlaySound("Sounds/MouseEnter");
        hoveredLevel = i;
        if (!dragging)
            services.SetCursor(kCursorOver);
        break;
    }
}

// One press can both select a pin and begin a drag; OnMouseUp decides which it was. The hover is
// refreshed first because the map may have scrolled under a resting mouse.
void GlobalMapScreen::OnMouseDown(float x, float y, int button)
{
    if (state != GlobalMapState::Idle || button != 1)
        return;
    UpdateHover(x, y);
    if (hoveredLevel >= 0)
        selectedLevel = hoveredLevel;
    if (y < GetHeight() - 100)
    {
        dragPosition = IntPoint(static_cast<int>(x), static_cast<int>(y));
        dragging = true;
        // Grabbing the map stops its inertia.
        scrollVelocity = 0;
        services.SetCursor(kCursorDrag);
    }
}

void GlobalMapScreen::OnMouseMove(float x, float y)
{
    if (state == GlobalMapState::Idle)
        UpdateHover(x, y);
}

void GlobalMapScreen::OnMouseUp(float x, float y, int button)
{
    if (button != 1)
        return;
    UpdateHover(x, y);
    dragging = false;
    services.SetCursor(kCursorStandard);
    // The level opens if the release is over the pin that was pressed. UpdateHover above has
    // already cleared the selection if the pointer left that pin.
    if (selectedLevel >= 0 && selectedLevel == hoveredLevel)
    {
        ResetFadeForZoom(false);
        currentLevel = selectedLevel;
        panel->StartPlay();
    }
    else
        selectedLevel = -1;
}

void GlobalMapScreen::OnKeyDown(int key)
{
    if (state != GlobalMapState::Idle || firstFrame || panel->IsLeaving())
        return;
    // The second arrow key is ignored while the first is held, so these handlers never set both
    // flags.
    if (key == platform::Key::Left && !rightKeyHeld)
        leftKeyHeld = true;
    else if (key == platform::Key::Right && !leftKeyHeld)
        rightKeyHeld = true;
    else if (key == platform::Key::Escape)
        SetState(GlobalMapState::BackToMenu);
}

// Taken in any state, unlike key presses: a key let go while the map is busy would otherwise stay
// held.
void GlobalMapScreen::OnKeyUp(int key)
{
    if (key == platform::Key::Left)
        leftKeyHeld = false;
    else if (key == platform::Key::Right)
        rightKeyHeld = false;
}

void GlobalMapScreen::DrawMapLayer(Canvas* canvas, Material* const layer[3])
{
    // Every layer lies where the three map pictures lie.
    const float w1 = images.map[0] ? static_cast<float>(images.map[0]->GetWidth()) : 0;
    const float w2 = images.map[1] ? static_cast<float>(images.map[1]->GetWidth()) : 0;
    // With pictures 1024 wide and scroll 300 the layers start at -300, 724 and 1748. A missing map
    // picture counts as zero width and the next one moves up.
    const float xs[3] = {-scroll, w1 - scroll, w1 + w2 - scroll};
    for (int i = 0; i < 3; ++i)
        if (layer[i])
            canvas->DrawImage(layer[i], xs[i], 0);
}

void GlobalMapScreen::DrawSea(Canvas* canvas)
{
    Animation* water = images.water;
    if (!water || water->sequences.GetCount() == 0)
        return;
    AnimationFrame* frame = water->sequences[0]->GetFrame(seaClock, true);
    if (!frame || !frame->image)
        return;
    const float w = static_cast<float>(frame->rectangle.w);
    const float h = static_cast<float>(frame->rectangle.h);
    // A tile of two pixels or less would have nothing left once its border
    // is cut off (and would divide by zero).
    if (w <= 2 || h <= 2)
        return;
    // The outer pixel on each side of the tile is cut off, and the tiles are laid w - 2 apart to
    // match, so they meet without the border.
    const Rect source(static_cast<float>(frame->rectangle.x) + 1,
                      static_cast<float>(frame->rectangle.y) + 1, w - 2, h - 2);
    // Rounded up so the last column covers the edge: a map 3072 wide with tiles of 128 needs 3072
    // / 126, or 25 columns. The whole map is tiled, not just the part on the screen.
    const int columns = static_cast<int>(std::ceil(GetMapWidth() / (w - 2)));
    const int rows = static_cast<int>(std::ceil(GetHeight() / (h - 2)));
    CanvasStateGuard guard(canvas);
    // The fraction of the scroll is dropped to keep the tiles on whole pixels.
    canvas->Translate(-static_cast<float>(static_cast<int>(scroll)), 0);
    canvas->SetBlendMode(BlendAlpha);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            canvas->DrawImagePartColored(source,
                                         Rect(static_cast<float>(i) * (w - 2),
                                              static_cast<float>(j) * (h - 2), w - 2, h - 2),
                                         frame->image, Color(255, 255, 255, 178));
}

// Applies at most one effect, the appearance, the flash of the level before it or the hover, then
// draws the pole and the flag over it. The guard undoes the effect before the next pin.
void GlobalMapScreen::DrawPin(Canvas* canvas, int index)
{
    const GlobalMapMarker& pin = pins[index];
    const float x = static_cast<float>(pin.position.x) - scroll;
    const float y = static_cast<float>(pin.position.y);
    const bool walkingToIt = walkPending || walking;

    CanvasStateGuard guard(canvas);
    if (pin.kind == GlobalMapMarkerNext && appearing)
    {
        const float t = appearTime;
        // One hop: the offset is 0 at 0.25 s, 60 pixels up at 0.675 s and 0 again at 1.1 s, where
        // the squash takes over.
        if (t >= 0.25f && t < 1.1f)
            canvas->Translate(0, (1 - (1 + std::cos(2 * Pi * (1.1f - t) / 0.85f)) / 2) * -60);
        else if (t >= 1.1f && t < 1.6f)
        {
            // Rises from 0 to 1 by 1.35 s and falls back by 1.6 s. At its peak the pin is 15
            // percent wider and 30 percent lower, scaled around its own point so that the point
            // stays put.
            const float s = t < 1.35f ? std::sin(Pi / 2 * (t - 1.1f) / 0.25f)
                                      : std::sin(Pi / 2 * (1.6f - t) / 0.25f);
            canvas->ScaleAround(1 + 0.15f * s, 1 - 0.3f * s, x, y);
        }
    }
    else if (appearing && appearTime < AppearSeconds && index == lastAvailableLevel - 1)
    {
        // Two sine waves over 1.6 s with the negative halves cut off give two flashes, brightest
        // at 0.2 s and 1.0 s.
        int g = static_cast<int>(std::sin(4 * Pi * appearTime / 1.6f) * 50);
        g = g < 0 ? 0 : g;
        canvas->SetColorMode(ColorModeAddSecondary);
        canvas->SetSecondaryColor(Color(g, g, g, 255));
    }
    else if ((index == hoveredLevel || index == selectedLevel) && pin.kind <= GlobalMapMarkerNext)
    {
        // A pressed pin shrinks and a hovered one grows; the selection wins when both hold.
        const float s = index == selectedLevel ? 0.9f : 1.1f;
        canvas->ScaleAround(s, s, x, y);
        canvas->SetColorMode(ColorModeAddSecondary);
        canvas->SetSecondaryColor(Color(50, 50, 50, 255));
    }

    if (pin.kind == GlobalMapMarkerHiddenObject)
    {
        // Only three places have pictures; a fourth shows nothing.
        if (pin.number >= 0 && pin.number < 3 && images.hiddenObject[pin.number])
            canvas->DrawImage(images.hiddenObject[pin.number], x, y);
        return;
    }
    if (pin.kind > GlobalMapMarkerNext)
        return;

    // The next level's pin is not drawn at its place before the walk is over. OnDraw draws it on
    // the way instead.
    const bool poleDrawn = pin.kind != GlobalMapMarkerNext || !walkingToIt;
    AnimationSequence* pole =
        pinSequences[pin.kind == GlobalMapMarkerExpert ? SequencePinExpert : SequencePinOther];
    if (poleDrawn && pole && pole->frames.GetCount() > 0)
        DrawFrame(canvas, &pole->frames[0], x, y);

    if (pin.kind == GlobalMapMarkerNext && walkingToIt)
        return;
    const int sequence = pin.kind == GlobalMapMarkerCompleted ? SequenceComplete
                         : pin.kind == GlobalMapMarkerExpert  ? SequenceExpert
                                                              : SequenceUncomplete;
    if (AnimationSequence* flag = pinSequences[sequence])
        DrawFrame(canvas, flag->GetFrame(pin.time, true), x, y);
}

void GlobalMapScreen::DrawPins(Canvas* canvas)
{
    for (int i = 0; i < pins.GetCount(); ++i)
        DrawPin(canvas, i);
}

void GlobalMapScreen::OnDraw(Canvas* canvas)
{
    if (!canvas)
        return;
    {
        CanvasStateGuard guard(canvas);
        canvas->SetBlendMode(BlendNone);
        DrawMapLayer(canvas, images.map);
    }
    DrawSea(canvas);
    DrawMapLayer(canvas, images.map);

    const int32_t last = lastAvailableLevel;
    const bool blinking = walkPending && walkWait < WalkWaitSeconds;
    // While the newest area blinks, the steady pass stops one level short and the second pass
    // draws the newest on its own.
    const int32_t opened = blinking ? last - 1 : last;
    if (opened > 0)
    {
        CanvasStateGuard guard(canvas);
        canvas->SetBlendMode(BlendNone);
        // The overlay's alpha is a level mark, not transparency: five steps per level, compared
        // with the levels opened. For level 3, pixels with alpha up to 15 are drawn. The mark tops
        // out at 255, from level 51 on.
        canvas->SetAlphaTest(AlphaTestLessEqual, static_cast<uint8_t>(std::min(opened * 5, 255)));
        DrawMapLayer(canvas, images.overlay);
    }
    if (blinking && last > 0)
    {
        CanvasStateGuard guard(canvas);
        canvas->SetBlendMode(BlendNone);
        canvas->SetAlphaTest(AlphaTestEqual, static_cast<uint8_t>(std::min(last * 5, 255)));
        canvas->SetColorMode(ColorModeAddSecondary);
        canvas->SetSecondaryColor(Color(0, 0, 0, 255));
        // Shown during the first half of each second, so the two-second wait gives two blinks.
        if (std::sin(2 * Pi * walkWait) > 0)
            DrawMapLayer(canvas, images.overlay);
    }

    // Having a parent is the sign that the ring is shown. Its position is in map pixels, so the
    // scroll is taken off, and it lies under the footprints and the pins.
    if (pinRing->GetParent())
    {
        CanvasStateGuard guard(canvas);
        canvas->Translate(pinRing->GetX() - scroll, pinRing->GetY());
        pinRing->OnDraw(canvas);
    }

    if (Material* mark = images.wayPoint)
    {
        const float w = static_cast<float>(mark->GetWidth());
        const float h = static_cast<float>(mark->GetHeight());
        for (const GlobalMapFootprint& footprint : footprints)
        {
            // Life runs from 1 to 0 and becomes the opacity: 0.5 gives 127.
            int alpha = static_cast<int>(footprint.life / 1.0f * 255);
            alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
            canvas->DrawImageColored(mark, Color(255, 255, 255, alpha),
                                     static_cast<float>(footprint.position.x) - scroll - w / 2,
                                     static_cast<float>(footprint.position.y) - h / 2);
        }
    }

    DrawPins(canvas);

    // Drawn last so that the moving pin passes over the standing ones. The flag's time runs from 0
    // to 1 over the whole walk.
    if (walking)
    {
        const float x = static_cast<float>(travellingPin.x) - scroll;
        const float y = static_cast<float>(travellingPin.y);
        AnimationSequence* pole = pinSequences[SequencePinOther];
        if (pole && pole->frames.GetCount() > 0)
            DrawFrame(canvas, &pole->frames[0], x, y);
        if (AnimationSequence* flag = pinSequences[SequenceUncomplete])
            DrawFrame(canvas, flag->GetFrame(walkTime / WalkSeconds, true), x, y);
    }
}
