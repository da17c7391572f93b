/*
 * Draws the level's picture in two passes. OnDraw lays it down unblended as a base under the
 * level's zoom; DrawBackground then draws the moving water and the picture once more on top, so
 * the water shows only where the picture is transparent. OnUpdate feeds one running time, which
 * both passes turn into scroll offsets for the waterfalls, while the tiled water takes its frame
 * from the level's background clock. Canvas guards keep blend modes and zoom from leaking into
 * later drawing.
 */
#include "game/level/LevelBackgroundLayer.h"

#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "game/app/common/GameServices.h"
#include "game/app/resources/IngameResources.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/level/LevelView.h"

#include <cmath>
#include <cstring>

namespace
{

// The diagonal waterfall of level "9", from its top to its foot.
const Vector2 kDiagonalStrips[4] = {{974, 100}, {737, 197}, {500, 294}, {263, 391}};

} // namespace

LevelBackgroundLayer::LevelBackgroundLayer(LevelScreen& level) : level(level)
{
    hitTestable = false;
}

void LevelBackgroundLayer::OnUpdate(float dt)
{
    Widget::OnUpdate(dt);
    time += dt;
}

void LevelBackgroundLayer::OnHide()
{
    RemoveAllChildren(true, true);
}

// The whole name has to match, so "19" does not count as "9".
bool LevelBackgroundLayer::IsLevelNamed(const char* name) const
{
    return std::strcmp(level.GetProperties().GetLevelName().c_str(), name) == 0;
}

Bitmap* LevelBackgroundLayer::WaterTexture() const
{
    return level.GetServices().GetImage("Images/Particles/waterfall_water");
}

// Changes the canvas transform and does not undo it, so the caller must hold a CanvasStateGuard,
// as OnDraw does. DrawBackground does not call this and draws under the transform it is handed.
void LevelBackgroundLayer::ApplyZoom(Canvas* canvas) const
{
    // The same scale as the level's entities, so that the picture and what
    // stands on it stay together at any maximum zoom.
    if (level.GetView().GetZoomProgress() > 0.0f)
    {
        const float scale = level.GetView().GetZoomScale();
        canvas->ScaleAround(scale, scale, level.GetView().GetZoomCenter().x,
                            level.GetView().GetZoomCenter().y);
    }
}

void LevelBackgroundLayer::DrawTiled(Canvas* canvas, Bitmap* picture) const
{
    const int w = picture->GetWidth();
    const int h = picture->GetHeight();
    // An empty picture would make the divisions below divide by zero.
    if (w <= 0 || h <= 0)
        return;
    // Rounded up so that the last tile covers the remainder: a layer 1000 wide with a picture 300
    // wide takes 4 columns, the last from 900 to 1200.
    const int columns = static_cast<int>(std::ceil(GetWidth() / float(w)));
    const int rows = static_cast<int>(std::ceil(GetHeight() / float(h)));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            canvas->DrawImage(picture, float(i * w), float(j * h));
}

void LevelBackgroundLayer::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    CanvasStateGuard guard(canvas);
    ApplyZoom(canvas);
    if (Bitmap* background = level.GetSound().GetBackgroundImage())
    {
        canvas->SetBlendMode(BlendNone);
        DrawTiled(canvas, background);
    }
    if (IsLevelNamed("9"))
    {
        if (Bitmap* water = WaterTexture())
        {
            CanvasStateGuard inner(canvas);
            canvas->SetBlendMode(BlendAdditive);
            const Color colour(level.GetProperties().GetAmbientColor(), 125);
            const float w = float(water->GetWidth());
            const float h = float(water->GetHeight());
            // Moving the source up by 70 texture pixels a second makes the water run down. The
            // second layer runs 1.3 times as fast, at 91, so the two slide over each other instead
            // of moving as one sheet.
            canvas->DrawImagePartColored(Rect(0, time * -70.0f, w, h), Rect(322, 494, 215, 275),
                                         water, colour);
            canvas->DrawImagePartColored(Rect(0, time * -70.0f * 1.3f, w, h),
                                         Rect(322, 494, 215, 275), water, colour);
        }
        canvas->DrawImage(level.GetSound().GetWaterfallImage(), 322, 494);
    }
}

void LevelBackgroundLayer::DrawBackground(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    // The water is an in-game animation, which the common lookup does not
    // search.
    Animation* water = ingameResources.Anim(IngameResources::WaterEffect);
    if (water == nullptr)
        water = level.GetServices().GetAnimation("Animation/Effects/FX_Water");
    if (level.GetSound().HasBackgroundAlpha() && water != nullptr &&
        water->sequences.GetCount() > 0)
    {
        AnimationFrame* frame =
            water->sequences[0]->GetFrame(level.GetClocks().GetBackgroundTime(), true);
        if (frame != nullptr && frame->image != nullptr)
        {
            const IntRect& r = frame->rectangle;
            // Leaves a one-pixel border of the frame out of the tile: a 64x64 frame gives 62x62. A
            // frame of 2 pixels or less leaves no size, which the test below catches before the
            // division.
            const Rect source(float(r.x + 1), float(r.y + 1), float(r.w - 2), float(r.h - 2));
            if (!level.GetSound().HadSplayImage() && source.w > 0 && source.h > 0)
            {
                const int columns = static_cast<int>(std::ceil(GetWidth() / source.w));
                const int rows = static_cast<int>(std::ceil(GetHeight() / source.h));
                CanvasStateGuard guard(canvas);
                canvas->SetBlendMode(BlendAlpha);
                // The alpha goes from 0..1 to 0..255, rounded: 0.5 gives 128.
                const Color colour(
                    255, 255, 255,
                    static_cast<int>(std::round(level.GetProperties().GetWaterAlpha() * 255.0f)));
                if (!IsLevelNamed("9"))
                    for (int j = 0; j < rows; ++j)
                        for (int i = 0; i < columns; ++i)
                            canvas->DrawImagePartColored(
                                source,
                                Rect(float(i) * source.w, float(j) * source.h, source.w, source.h),
                                frame->image, colour);
            }
        }
        // Four strips, each 237 left of and 97 below the one before, form the slope. Pass 0
        // scrolls at 25 pixels a second and pass 1, edged, at 31.25. They are drawn before the
        // picture, which therefore covers their borders.
        if (IsLevelNamed("9"))
            if (Bitmap* strip = WaterTexture())
                for (int k = 0; k < 2; ++k)
                    for (const Vector2& point : kDiagonalStrips)
                        DrawWaterStrip(canvas,
                                       Rect(point.x, point.y, float(strip->GetWidth()),
                                            float(strip->GetHeight())),
                                       292.0f, 125, (float(k) * 0.25f + 1.0f) * time * 25.0f,
                                       k == 1);
        if (Bitmap* background = level.GetSound().GetBackgroundImage())
            DrawTiled(canvas, background);
    }
    if (IsLevelNamed("1"))
    {
        const Rect strips[2] = {Rect(0, 0, 225, 132), Rect(285, 0, 102, 135)};
        for (const Rect& rect : strips)
        {
            DrawWaterStrip(canvas, rect, 0.0f, 112, time * 70.0f, false);
            DrawWaterStrip(canvas, rect, 0.0f, 112, time * 70.0f * 1.3f, true);
        }
        canvas->DrawImage(level.GetSound().GetWaterfallImage(), 0, 0);
    }
    else if (IsLevelNamed("9"))
    {
        // The same rectangle as in OnDraw: this pass has drawn the picture over that waterfall if
        // the level has background alpha, so the water and its image go on top again.
        const Rect rect(322, 494, 215, 275);
        DrawWaterStrip(canvas, rect, 0.0f, 125, time * 70.0f, false);
        DrawWaterStrip(canvas, rect, 0.0f, 125, time * 70.0f * 1.3f, true);
        canvas->DrawImage(level.GetSound().GetWaterfallImage(), 322, 494);
    }
}

// Cuts the strip in two at the scroll position and draws the halves swapped, so the texture seems
// to run down endlessly without reading past row h. An edged strip must be wider than 20 pixels,
// or its right part has no width.
void LevelBackgroundLayer::DrawWaterStrip(Canvas* canvas, const Rect& rect, float angle, int grey,
                                          float offset, bool edged)
{
    Bitmap* texture = WaterTexture();
    if (canvas == nullptr || texture == nullptr || rect.h <= 0.0f)
        return;
    const float w = rect.w;
    const float h = rect.h;
    const float tw = float(texture->GetWidth());
    // Wraps the offset into 0..h, also for negative ones: with h 275, an offset of 300 gives 25
    // and one of -10 gives 265.
    const float m = offset - h * std::floor(offset / h);
    const float cx = rect.x + w / 2.0f;
    const float cy = rect.y + h / 2.0f;
    CanvasStateGuard guard(canvas);
    canvas->SetBlendMode(BlendAdditive);
    const Color colour(grey, grey, grey, 255);
    // Destinations are relative to the pivot (cx, cy), hence the -w / 2 and -h / 2 below; both
    // halves turn about the same centre and stay joined at any angle.
    auto piece = [&](const Rect& source, const Rect& destination)
    { canvas->DrawImagePartRotated(destination, source, texture, colour, cx, cy, angle); };
    if (!edged)
    {
        // With h 275 and m 25, rows 250..275 fill the top 25 pixels and rows 0..250 follow below
        // them.
        piece(Rect(0, h - m, w, m), Rect(-w / 2, -h / 2, w, m));
        piece(Rect(0, 0, w, h - m), Rect(-w / 2, -h / 2 + m, w, h - m));
        return;
    }
    // The same vertical split, with the columns shifted right by 20, so an edged strip laid over a
    // plain one does not repeat its pattern in place.
    piece(Rect(tw - 20, h - m, 20, m), Rect(-w / 2, -h / 2, 20, m));
    piece(Rect(tw - 20, 0, 20, h - m), Rect(-w / 2, -h / 2 + m, 20, h - m));
    piece(Rect(0, h - m, w - 20, m), Rect(-w / 2 + 20, -h / 2, w - 20, m));
    piece(Rect(0, 0, w - 20, h - m), Rect(-w / 2 + 20, -h / 2 + m, w - 20, h - m));
}
