// How a villager is drawn: its body at the villager scale (lifted, with its
// shadow and swing, while carried), the water it threw at a fire, and over
// everything the icon or speech bubble above its head and the sign that it
// may not be put down where it is carried.
#include "game/creatures/Stovik.h"

#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "game/app/common/Balance.h"
#include "game/app/resources/IngameResources.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace
{
// The picture of a head icon or bubble number; null for none.
Bitmap* IconPicture(int32_t number)
{
    using H = HumanResources;
    // Picture numbers are matched one by one here first, so a number named below keeps its own
    // picture even if it also lies in the carried-item range tested after the switch.
    switch (number)
    {
    case StovikIcon::TalkBubble:
        return humanResources.Image(H::IconTalk);
    case StovikIcon::ThoughtBubble:
        return humanResources.Image(H::ThoughtBubble);
    case StovikIcon::TalkText:
    case StovikIcon::TalkAngry:
    case StovikIcon::TalkGood:
    case StovikIcon::TalkCaution:
    case StovikIcon::TalkHappy:
    case StovikIcon::TalkHeart:
        // The six talk contents share one offset, so the pictures from H::TalkText on must stand
        // in the same order as the icon numbers: two past StovikIcon::TalkText fetches two past
        // H::TalkText.
        return humanResources.Image(H::TalkText + number - StovikIcon::TalkText);
    case StovikIcon::WantBath:
        return humanResources.Image(H::IconWantBath);
    case StovikIcon::WantTheatre:
        return humanResources.Image(H::IconWantTheatre);
    case StovikIcon::WantCocktail:
        return humanResources.Image(H::IconWantCocktail);
    case StovikIcon::WantDino:
        return humanResources.Image(H::IconWantDino);
    case StovikIcon::WantFood:
        return humanResources.Image(H::IconWantFood);
    case StovikIcon::NoFood:
        return humanResources.Image(H::IconNoFood);
    case StovikIcon::Panic:
        return humanResources.Image(H::IconPanic);
    case StovikIcon::DecorHappy:
        return ingameResources.Image(IngameResources::Happiness1);
    case StovikIcon::Happy:
        return ingameResources.Image(IngameResources::Happiness2);
    default:
        break;
    }
    if (number >= StovikIcon::CarriedItem &&
        number < StovikIcon::CarriedItem + StovikIcon::CarriedItemCount)
        return ingameResources.Image(IngameResources::SmallIcons + number -
                                     StovikIcon::CarriedItem);
    return nullptr;
}

// The grow-and-settle scale: up to 1.1, then back towards 1.
float SettledScale(float scale)
{
    // The two halves meet at 1.1, so the size never jumps: a raw 1.15 gives 1.05 and a raw 1.2
    // gives 1. Past 2.2 the result is negative, which DrawScaledAbout refuses to draw.
    return scale <= 1.1f ? scale : 2.2f - scale;
}

// The rectangle is given at full size and the canvas does the scaling, so the point stays put
// while the picture grows or shrinks around it.
void DrawScaledAbout(Canvas* canvas, Bitmap* picture, const Rect& rect, float scale,
                     const Vector2& about, bool mirrored)
{
    // The test comes before mirroring changes the sign, so callers pass a positive scale and ask
    // for the flip with the flag alone.
    if (picture == nullptr || scale <= 0.0f)
        return;
    CanvasStateGuard guard(canvas);
    // A negative horizontal scale flips the picture over to the other side
    // of the point.
    canvas->ScaleAround(mirrored ? -scale : scale, scale, about.x, about.y);
    canvas->DrawImageStretched(picture, Color::White(), rect.x, rect.y, rect.w, rect.h);
}
} // namespace

// The body and the thrown water share one scale about the hotspot. DrawOverlay works outside that
// scale, so its offsets are not shrunk with the villager.
void Stovik::DrawEntity(Canvas* canvas)
{
    if (canvas == nullptr || level == nullptr)
        return;
    {
        CanvasStateGuard guard(canvas);
        const float humanScale = Balance::HumanScale;
        if (IsInDragState())
        {
            const float s = humanScale * GetDragScale();
            canvas->ScaleAround(s, s, hotspot.x, hotspot.y);
            // The shadow is drawn before the canvas is turned, so it stays level while the body
            // swings, and before the body, so it lies underneath.
            if (Bitmap* shadow = humanResources.Image(HumanResources::DragShadow))
            {
                const float below = gender == 1 ? 45.0f : 50.0f;
                const float w = static_cast<float>(shadow->GetWidth());
                const float h = static_cast<float>(shadow->GetHeight());
                canvas->DrawImage(shadow, hotspot.x - w / 2.0f,
                                  hotspot.y + below - h / 2.0f - 10.0f);
            }
            // The pivot lies above the hotspot, so the carried body swings like something hung
            // from that point.
            const Vector2 pivot =
                hotspot + (gender == 1 ? Vector2(7.0f, -43.0f) : Vector2(2.0f, -53.0f));
            canvas->RotateAround(GetSwingAngle(), pivot.x, pivot.y);
        }
        else
            canvas->ScaleAround(humanScale, humanScale, hotspot.x, hotspot.y);
        Creature::DrawEntity(canvas);

        for (const WaterDrop& drop : waterDrops)
        {
            // A direction outside the table falls back to 0, which keeps the array index in
            // bounds.
            const size_t d = drop.direction >= 0 && drop.direction < StovikAnimations::Directions
                                 ? static_cast<size_t>(drop.direction)
                                 : 0;
            AnimationSequence* water = animations.water[d];
            if (water == nullptr)
                continue;
            // The drop's time is what it has left, so it is turned into time elapsed: with a
            // duration of 0.8 and 0.2 left, the frame at 0.6 is taken.
            const AnimationFrame* frame = water->GetFrame(water->GetDuration() - drop.time, false);
            if (frame == nullptr)
                continue;
            // Drops are kept in map coordinates; their distance from the villager's map position
            // is carried over to the hotspot.
            const Vector2 at = hotspot + (drop.position - mapPosition);
            frame->Draw(canvas, at.x, at.y, level->GetProperties().GetAmbientColor());
        }
    }
}

void Stovik::DrawHeadIcon(Canvas* canvas, const Vector2& head)
{
    // An icon on its way out hides the current one until it is cleared, so the two are never drawn
    // together.
    const int32_t shown = iconLeaving != StovikIcon::None ? iconLeaving : icon;
    Bitmap* picture = IconPicture(shown);
    if (picture == nullptr || iconScale <= 0.0f)
        return;
    float s = SettledScale(iconScale);
    // The hunger icon jumps to 1.2 times its size at 0.1 s and eases back
    // by 1 s, once in every 1.5 s.
    if (shown == StovikIcon::NoFood && hungerIconClock > 0.0f && hungerIconClock < 1.0f)
    {
        const float degrees = hungerIconClock < 0.1f
                                  ? hungerIconClock / 18.0f
                                  : (hungerIconClock - 0.1f) / 0.9f * 180.0f + 180.0f;
        // Below 0.1 s the angle is under one degree and is cut to 0, leaving the size alone. At
        // 0.1 s it is 180 degrees, factor 1.2; at 0.55 s it is 270, factor 1.1.
        const float a = std::trunc(degrees) * 3.14159265f / 180.0f;
        s *= 1.0f + 0.2f * (1.0f - (std::cos(a) + 1.0f) / 2.0f);
    }
    const float w = static_cast<float>(picture->GetWidth());
    const float h = static_cast<float>(picture->GetHeight());
    DrawScaledAbout(canvas, picture, Rect(head.x - w / 2.0f, head.y - h / 2.0f, w, h), s, head,
                    false);
}

void Stovik::DrawBubble(Canvas* canvas, const Vector2& head)
{
    const int32_t shown = bubbleLeaving != StovikIcon::None ? bubbleLeaving : bubble;
    Bitmap* picture = IconPicture(shown);
    if (picture == nullptr || bubbleScale <= 0.0f)
        return;
    const float s = SettledScale(bubbleScale);
    // The bubble grows from a point a little below the head's centre, not from its own middle.
    const Vector2 about(head.x, head.y + 10.0f);
    const float w = static_cast<float>(picture->GetWidth());
    const float h = static_cast<float>(picture->GetHeight());
    // A talker that looks left or down has its bubble on its right.
    const int direction = GetDirectionIndex();
    const bool right =
        GetCurrentAction() == CreatureAction::Talk && (direction == 2 || direction == 3);
    // This is always the place on the left; mirroring about the head carries it to the same
    // distance on the right.
    const Rect left(head.x - 10.0f - w, head.y - h / 2.0f, w, h);
    DrawScaledAbout(canvas, picture, left, s, about, right);
    // The content sits in the middle of the bubble, on the bubble's side.
    Bitmap* content = bubbleContent >= StovikIcon::TalkText && bubbleContent <= StovikIcon::WantFood
                          ? IconPicture(bubbleContent)
                          : nullptr;
    if (content == nullptr)
        return;
    const float cw = static_cast<float>(content->GetWidth());
    const float ch = static_cast<float>(content->GetHeight());
    // Content taller than 19 is shrunk to that height, so 38 gives 0.5; smaller content is not
    // enlarged.
    const float fit = ch > 0.0f ? std::min(1.0f, 19.0f / ch) : 1.0f;
    // This must match where the bubble lands: with a width of 40, its middle is 30 to either side
    // of the head.
    const float centreX = right ? head.x + 10.0f + w / 2.0f : head.x - 10.0f - w / 2.0f;
    const Vector2 centre(centreX, head.y);
    // The content is never mirrored, so its picture still reads the right way round in a flipped
    // bubble.
    DrawScaledAbout(canvas, content, Rect(centre.x - cw / 2.0f, centre.y - ch / 2.0f, cw, ch),
                    fit * s, centre, false);
}

void Stovik::DrawOverlay(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    const Vector2 head = GetHeadPoint();
    DrawHeadIcon(canvas, head);
    DrawBubble(canvas, head);
    if (carrying && !dropAllowed)
        if (Bitmap* refused = ingameResources.Image(IngameResources::IconCannotConstruct))
        {
            const float w = static_cast<float>(refused->GetWidth());
            const float h = static_cast<float>(refused->GetHeight());
            const float up = gender == 1 ? 39.0f : 53.0f;
            // Half the height at scale 0.75 is added so that the sign's lower edge, not its
            // middle, rests at the chosen height. For a height of 40 and an offset of 39, the
            // centre is 54 above the hotspot.
            const Vector2 centre(hotspot.x + 7.0f, hotspot.y - up - h * 0.75f / 2.0f);
            DrawScaledAbout(canvas, refused, Rect(centre.x - w / 2.0f, centre.y - h / 2.0f, w, h),
                            0.75f, centre, false);
        }
}
