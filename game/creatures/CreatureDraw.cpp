// How a creature draws itself: its afterimages, the fading picture of the
// animation it left, its body (mirrored when it looks the other way), the
// light drawn additively over it and the marker above it while a carried
// villager hangs over it.
#include "game/creatures/Creature.h"

#include "framework/core/SineTable.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>

namespace
{
constexpr int kBlendAdditive = 2;
constexpr int kColorModeAddSecondary = 2;

// int(alpha), as the opacity products are truncated.
Color WithAlpha(const Color& colour, float alpha)
{
    return Color(colour, static_cast<int>(std::clamp(alpha, 0.0f, 255.0f)));
}

// The frame with its anchor at (x, y); mirrored, the picture is flipped about
// the anchor so that its right edge lies where its left edge would be.
void DrawFrame(Canvas* canvas, const AnimationFrame& frame, float x, float y, Color colour,
               bool mirrored)
{
    if (!mirrored)
    {
        frame.Draw(canvas, x, y, colour);
        return;
    }
    CanvasStateGuard guard(canvas);
    canvas->ScaleAround(-1.0f, 1.0f, x, y);
    frame.Draw(canvas, x, y, colour);
}
} // namespace

void Creature::DrawEntity(Canvas* canvas)
{
    if (canvas == nullptr || level == nullptr)
        return;
    const Color colour = WithAlpha(level->GetProperties().GetAmbientColor(), opacity * 255.0f);
    for (const CreatureTrace& trace : traces)
    {
        if (trace.frame == nullptr)
            continue;
        const Vector2 at = trace.position - GetPosition();
        trace.frame->Draw(canvas, at.x, at.y,
                          WithAlpha(colour, static_cast<float>(colour.alpha) * trace.opacity));
    }

    AnimationSequence* anim = GetCurrentAnimation();
    AnimationFrame* frame = anim != nullptr ? anim->GetFrame(animationClock, true) : nullptr;
    const bool held = carrying || landing;
    if (Balance::CreaturesAnimationSmoothFactor > 0.01f && !held && lastDrawnAnimation != nullptr &&
        lastDrawnAnimation != anim && lastDrawnFrame != nullptr)
    {
        fadeFrame = lastDrawnFrame;
        fadeProgress = 0.0f;
    }
    lastDrawnAnimation = anim;
    lastDrawnFrame = held ? nullptr : frame;

    if (fadeFrame != nullptr)
        DrawFrame(canvas, *fadeFrame, hotspot.x, hotspot.y,
                  WithAlpha(colour, opacity * 255.0f * (1.0f - fadeProgress)), mirrored);
    if (frame != nullptr)
        DrawFrame(canvas, *frame, hotspot.x, hotspot.y, colour, mirrored);
    if (AnimationFrame* light = GetLightFrame(true))
    {
        CanvasStateGuard guard(canvas);
        if (canvas->GetColorMode() == kColorModeAddSecondary)
            canvas->SetColorMode(0);
        canvas->SetBlendMode(kBlendAdditive);
        light->Draw(canvas, hotspot.x, hotspot.y, Color::White());
    }
    if (showMarker)
        DrawMarker(canvas);
}

void Creature::DrawMarker(Canvas* canvas)
{
    Bitmap* marker = level->GetServices().GetImage("Images/Constructions/DropHere");
    if (marker == nullptr)
        return;
    const float x = GetWidth() / 2.0f - static_cast<float>(marker->GetWidth()) / 2.0f;
    const float y = -static_cast<float>(marker->GetHeight()) - 10.0f;
    CanvasStateGuard guard(canvas);
    if (markerSteady)
    {
        // A creature busy with something else would not take the dropped
        // villager: the marker stands still and grey, as on a building.
        canvas->SetColorMode(ColorModeGrey);
        canvas->DrawImage(marker, x, y);
        return;
    }
    float s = 0.0f;
    float c = 0.0f;
    SinCosDegrees(static_cast<int>(level->GetClocks().GetLevelTime() * 250.0f), s, c);
    canvas->DrawImage(marker, x, y + s * 10.0f);
}

void Creature::DrawWithDragShadow(Canvas* canvas, Bitmap* shadow)
{
    if (!IsInDragState())
    {
        Creature::DrawEntity(canvas);
        return;
    }
    canvas->PushState();
    if (shadow != nullptr)
    {
        const Vector2 at = mapPosition - GetPosition();
        canvas->DrawImage(shadow, at.x - static_cast<float>(shadow->GetWidth()) / 2.0f,
                          at.y + 40.0f - static_cast<float>(shadow->GetHeight()) / 2.0f);
    }
    Creature::DrawEntity(canvas);
    canvas->PopState();
}
