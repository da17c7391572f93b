// Drawing a collectable: the chest's animation or the pile's picture with
// its pop-in and click shudder, the glint, the amount label, the check mark,
// the drop hint and the cannot-reach icon.
#include "framework/core/SineTable.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Font.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ItemType.h"
#include "game/app/common/MoneyFormat.h"
#include "game/collectables/Collectable.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace
{

// Drops the fraction before clamping, so 127.5 becomes 127, while -3 becomes 0 and 300 becomes
// 255. Callers rely on the clamp for ramps that run past full opacity.
uint8_t Byte(float value)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

// The angle is cut to a whole degree before the lookup, so anything driven by it moves in
// one-degree steps.
float Cosine(float degrees)
{
    float s = 0.0f;
    float c = 0.0f;
    SinCosDegrees(static_cast<int>(degrees), s, c);
    return c;
}

float Sine(float degrees)
{
    float s = 0.0f;
    float c = 0.0f;
    SinCosDegrees(static_cast<int>(degrees), s, c);
    return s;
}

// A pop-in scale past 1.1 swings back, so that the picture overshoots and
// settles.
float Folded(float scale)
{
    // Both branches give 1.1 at the turning point, so the size doesn't jump; a raw 1.2 is drawn at
    // 1.0.
    return scale > 1.1f ? 2.2f - scale : scale;
}

// The click shudder: a swell of up to 15 % over the shudder's length.
float ShudderScale(float g)
{
    // The product 4g(1 - g) is 0 at both ends and 1 at g = 0.5, so the scale starts and ends at 1
    // and peaks at 1.15.
    return 1.0f + 0.15f * 4.0f * g * (1.0f - g);
}

// Expects a scale from ShudderScale and maps 1 to 1.15 onto an added grey of 0 to about 100. It
// leaves the colour mode changed, so the caller must hold a CanvasStateGuard.
void SetShudderTint(Canvas* canvas, float scale)
{
    const uint8_t v = Byte((scale - 1.0f) / 0.15f * 100.0f);
    canvas->SetSecondaryColor(Color(v, v, v, 255));
    canvas->SetColorMode(ColorModeAddSecondary);
}

void DrawFrame(Canvas* canvas, const AnimationSequence* sequence, int index, Vector2 anchor,
               Color colour)
{
    // An empty sequence has to leave here, because the clamp below would otherwise get an upper
    // bound of -1.
    if (sequence == nullptr || sequence->frames.GetCount() == 0)
        return;
    index = std::clamp(index, 0, sequence->frames.GetCount() - 1);
    sequence->frames[index].Draw(canvas, anchor.x, anchor.y, colour);
}

} // namespace

void Collectable::DrawEntity(Canvas* canvas)
{
    // DrawTwinkle and DrawMarks use the level without testing it again and depend on this check.
    if (canvas == nullptr || level == nullptr || !showPicture)
        return;
    const Color ambient = level->GetProperties().GetAmbientColor();
    // Moves a channel three quarters of the way to 255, so a dark level only tints the picture
    // slightly: 100 becomes 216 and 0 becomes 191.
    auto lift = [](uint8_t c) { return Byte(c + (255.0f - c) * 0.75f); };
    const Color colour(lift(ambient.red), lift(ambient.green), lift(ambient.blue),
                       Byte(alpha * 255.0f));

    if (isChest)
        DrawChest(canvas, colour);
    else
        DrawPile(canvas, colour);
    DrawTwinkle(canvas);
    DrawMarks(canvas);
}

void Collectable::DrawChest(Canvas* canvas, Color colour)
{
    // With 8 frames, progress 0.5 gives frame 4 and progress 1 is held at 7. An empty sequence
    // yields -1, which DrawFrame never uses because it returns first.
    auto frameAt = [](const AnimationSequence* sequence, float progress)
    {
        if (sequence == nullptr)
            return 0;
        const int frames = sequence->frames.GetCount();
        // Progress 1 would name the frame past the last one.
        return std::min(static_cast<int>(static_cast<float>(frames) * progress), frames - 1);
    };
    switch (chestState)
    {
    case ChestState::Opening:
        DrawFrame(canvas, openSequence, frameAt(openSequence, openProgress), hotspot, colour);
        return;
    case ChestState::Closed:
        DrawFrame(canvas, openSequence, 0, hotspot, colour);
        return;
    case ChestState::Emptied:
        DrawFrame(canvas, emptySequence, 0, hotspot, colour);
        return;
    // Only an idle chest goes on to the code below, so the shudder is not drawn in the other
    // states.
    case ChestState::Idle:
        break;
    }
    const int frame = isMarked || collected ? 0 : frameAt(idleSequence, idleProgress);
    // The shudder takes its pivot from frame 0, so without frames the plain draw is used, which
    // then draws nothing.
    if (shudderClock <= 0.0f || idleSequence == nullptr || idleSequence->frames.GetCount() == 0)
    {
        DrawFrame(canvas, idleSequence, frame, hotspot, colour);
        return;
    }
    const float g = shudderClock / ChestShudderSeconds;
    const float scale = ShudderScale(g);
    // The pivot comes from the first frame, whichever frame is drawn, at its middle and three
    // quarters of the way down, so the chest swells mostly upwards.
    const AnimationFrame& first = idleSequence->frames[0];
    const float px = hotspot.x + first.offset.x + first.rectangle.w / 2.0f;
    const float py = hotspot.y + first.offset.y + first.rectangle.h * 3.0f / 4.0f;
    CanvasStateGuard guard(canvas);
    canvas->ScaleAround(scale, scale, px, py);
    SetShudderTint(canvas, scale);
    DrawFrame(canvas, idleSequence, frame, hotspot, colour);
    Color over = colour;
    // Replaces the entity's alpha for the emptied picture laid over the chest: g = 1 gives 155, g
    // = 0.5 gives 77.
    over.alpha = Byte(g * 155.0f);
    DrawFrame(canvas, emptySequence, 0, hotspot, over);
}

void Collectable::DrawPile(Canvas* canvas, Color colour)
{
    if (pileImage == nullptr)
        return;
    float scale = 1.0f;
    // Until RunTime() passes 2 the pop-in is ignored and the pile is drawn at full size.
    if (popGrowing && RunTime() > 2.0f)
    {
        scale = Folded(popScale);
        // Uses the raw popScale, not the folded one: 0.2 gives 0, 0.6 gives about 127 and 1.0
        // gives 255. Beyond that Byte holds it at 255, so the pile stays opaque while it swings
        // back.
        colour.alpha = Byte((popScale - 0.2f) * 1.25f * 255.0f);
    }
    const float w = GetWidth();
    const float h = GetHeight();
    CanvasStateGuard guard(canvas);
    if (shudderClock > 0.0f)
    {
        const float shudder = ShudderScale(shudderClock / PileShudderSeconds);
        scale *= shudder;
        // The tint takes the shudder alone; the combined scale would let the pop-in change the
        // brightness too.
        SetShudderTint(canvas, shudder);
    }
    canvas->ScaleAround(scale, scale, w / 2.0f, h / 2.0f);
    // Truncating keeps the centred picture on whole pixels before scaling: a spare width of 17
    // gives 8, not 8.5.
    canvas->DrawImageColored(pileImage, colour,
                             std::trunc((w - static_cast<float>(pileImage->GetWidth())) / 2.0f),
                             std::trunc((h - static_cast<float>(pileImage->GetHeight())) / 2.0f));
}

void Collectable::DrawTwinkle(Canvas* canvas)
{
    // Only the first entry decides whether a pile glints.
    const bool goldPile = !isChest && contents.GetCount() > 0 && contents[0].id == ItemType::Gold;
    const bool openChest =
        isChest && (chestState == ChestState::Opening || chestState == ChestState::Idle);
    if (collected || !(goldPile || openChest) || twinkleClock <= 0.0f)
        return;
    Bitmap* stars = level->GetServices().GetImage("Images/Particles/ItemStars");
    if (stars == nullptr)
        return;
    // Clock 0 gives 0, 1 gives 255 and 2 gives 0 again. The value drives both the brightness and
    // the size, which peaks at 1.35.
    const float a = (1.0f - (Cosine(twinkleClock * 180.0f) + 1.0f) / 2.0f) * 255.0f;
    // The image is a strip of four frames side by side, so twinkleFrame must stay within 0 to 3.
    const float frameWidth = static_cast<float>(stars->GetWidth() / 4);
    const float frameHeight = static_cast<float>(stars->GetHeight());
    const float scale = a / 255.0f * 1.35f;
    CanvasStateGuard guard(canvas);
    canvas->ScaleAround(scale, scale, twinkleX, twinkleY);
    canvas->SetBlendMode(BlendAdditive);
    // With additive blending the glint fades through its colour: black adds nothing to the picture
    // below.
    const uint8_t v = Byte(a);
    // twinkleSpin 0 turns the star by -90 degrees per clock unit, 1 by +90.
    canvas->DrawImagePartRotated(
        Rect(-frameWidth / 2.0f, -frameHeight / 2.0f, frameWidth, frameHeight),
        Rect(frameWidth * static_cast<float>(twinkleFrame), 0.0f, frameWidth, frameHeight), stars,
        Color(v, v, v, 255), twinkleX, twinkleY,
        twinkleClock * 90.0f * static_cast<float>(2 * twinkleSpin - 1));
}

void Collectable::DrawMarks(Canvas* canvas)
{
    GameServices& services = level->GetServices();
    const float w = GetWidth();
    const float h = GetHeight();

    // The amount label gives way to the check mark once markPhase leaves 0. It shows the first
    // entry only.
    if (IsHovered() && markPhase == 0 && !isChest && contents.GetCount() > 0 &&
        contents[0].id != ItemType::ItemEgg)
    {
        if (Font* font = services.GetFont("Fonts/Goal"))
        {
            const WString text = FormatMoney(contents[0].amount, true);
            font->DrawText(canvas, text,
                           w / 2.0f - static_cast<float>(font->GetTextWidth(text)) / 2.0f,
                           static_cast<float>(labelOffset - 24), Color::White());
        }
    }

    if (markPhase > 0 && !isChest)
    {
        if (Bitmap* mark = services.GetImage("Images/Items/Pack/CheckMark"))
        {
            const float cx = w / 2.0f + 2.0f;
            // The mark follows labelOffset at half the label's rate: an offset of -10 lifts the
            // label by 10 and the mark by 5.
            const float cy = h / 2.0f - 28.0f + static_cast<float>(labelOffset) / 2.0f;
            const float scale = Folded(markScale);
            CanvasStateGuard guard(canvas);
            canvas->ScaleAround(scale, scale, cx - 3.0f, cy + 18.0f);
            canvas->DrawImageColored(
                mark, Color(255, 255, 255, Byte((markScale - 0.2f) * 1.25f * 255.0f)),
                cx - static_cast<float>(mark->GetWidth()) / 2.0f,
                cy - static_cast<float>(mark->GetHeight()) / 2.0f);
        }
    }

    if (dropHint)
    {
        if (Bitmap* hint = services.GetImage("Images/Constructions/DropHere"))
        {
            const float x = w / 2.0f - static_cast<float>(hint->GetWidth()) / 2.0f;
            const float height = static_cast<float>(hint->GetHeight());
            CanvasStateGuard guard(canvas);
            // For a busy villager the hint is grey and still, 10 above the entity. Otherwise it
            // bobs between 0 and 20 above it, one cycle per 1.44 units of level time.
            if (dropHintBusy)
            {
                canvas->SetColorMode(ColorModeGrey);
                canvas->DrawImage(hint, x, -height - 10.0f);
            }
            else
                canvas->DrawImage(
                    hint, x,
                    -height + Sine(level->GetClocks().GetLevelTime() * 250.0f) * 10.0f - 10.0f);
        }
    }

    if (!reachable && glowAlpha > 0.0f)
    {
        if (Bitmap* icon = services.GetImage("Images/Constructions/IconCannotConstruct"))
        {
            // The first tenth of the pulse covers the swell and the rest the slow return: 0.05
            // gives 90 degrees and scale 1.1, 0.1 gives 180 and 1.2, 0.55 gives 270 and 1.1 again.
            const float angle = glowPulse < 0.1f ? glowPulse / 0.1f * 180.0f
                                                 : (glowPulse - 0.1f) / 0.9f * 180.0f + 180.0f;
            const float scale = (1.0f - (Cosine(angle) + 1.0f) / 2.0f) * 0.2f + 1.0f;
            const float iw = static_cast<float>(icon->GetWidth());
            const float ih = static_cast<float>(icon->GetHeight());
            const uint8_t v = Byte((scale - 1.0f) * 255.0f);
            CanvasStateGuard guard(canvas);
            canvas->ScaleAround(scale, scale, iw / 2.0f, ih / 2.0f);
            canvas->SetSecondaryColor(Color(v, v, v, 255));
            canvas->SetColorMode(ColorModeAddSecondary);
            canvas->DrawImageColored(icon, Color(255, 255, 255, Byte(glowAlpha * 255.0f)), 0.0f,
                                     0.0f);
        }
    }
}
