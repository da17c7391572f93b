// The pictures the special building kinds cut to their own sizes: the wheat field's growth
// stages (one grid square's bounding box each, since the field draws every cell on its own) and
// its fence,
// the tower's bullet strip (one stone per upgrade level, four across) and the pendant bridge's
// railing (the bridge's own size: it is drawn over the bridge from its top-left corner, so
// only its front edge is painted).
#include "tools/make-demo-data/content/Content.h"
#include "tools/make-demo-data/writer/ImageFiles.h"
#include "tools/make-demo-data/writer/Pictures.h"

#include <string>

namespace demodata
{

namespace
{

// One grid square's bounding box on the demo levels.
constexpr int kCellW = 79, kCellH = 46;
constexpr int kStages = 5;

// Stage 0 bare furrows, 1 and 2 shoots, 3 green wheat, 4 ripe gold.
Image DrawWheatCell(int stage)
{
    const float w = static_cast<float>(kCellW), h = static_cast<float>(kCellH);
    Image image(kCellW, kCellH);
    const Rgba soil{120, 85, 50, 255};
    image.FillPolygon({w * 0.5f, 0.0f, w, h * 0.5f, w * 0.5f, h, 0.0f, h * 0.5f},
                      Darker(soil, 0.2f));
    image.FillPolygon({w * 0.5f, 2.0f, w - 3.0f, h * 0.5f, w * 0.5f, h - 2.0f, 3.0f, h * 0.5f},
                      soil);
    const Rgba shoot{110, 170, 60, 255};
    const Rgba ripe{225, 190, 70, 255};
    const Rgba colour = stage >= 4 ? ripe : (stage == 3 ? Mix(shoot, ripe, 0.25f) : shoot);
    const float tall = stage <= 0 ? 0.0f : 2.0f + 3.0f * static_cast<float>(stage);
    // Four furrows across the diamond, planted along their length.
    for (int row = 0; row < 4; ++row)
    {
        const float t = 0.2f + 0.2f * static_cast<float>(row);
        const float x0 = w * (0.5f - t * 0.5f) + w * 0.1f, y0 = h * (0.5f + t * 0.5f) - h * 0.45f;
        for (int k = 0; k < 5; ++k)
        {
            const float x = x0 + static_cast<float>(k) * w * 0.1f;
            const float y = y0 + static_cast<float>(k) * h * 0.1f;
            if (stage == 0)
            {
                image.FillEllipse(x, y, 3.0f, 1.5f, Darker(soil, 0.35f));
                continue;
            }
            image.FillRoundRect(x - 1.5f, y - tall, 3.0f, tall, 1.0f, Darker(colour, 0.25f));
            image.FillEllipse(x, y - tall, 1.5f + 0.6f * static_cast<float>(stage),
                              1.0f + 0.4f * static_cast<float>(stage), colour);
        }
    }
    return image;
}

// A low wattle fence round a 2 x 2 field: the game draws it 34 pixels left of and 4 above the
// field's picture, whose cells (centred in the 128 x 80 still) spread two squares each way.
Image DrawFieldBorder()
{
    Image image(226, 134);
    const float cx = 113.0f, cy = 67.0f, rx = 84.0f, ry = 49.0f;
    const Rgba wattle{150, 110, 60, 255};
    const float corners[5][2] = {
        {cx, cy - ry}, {cx + rx, cy}, {cx, cy + ry}, {cx - rx, cy}, {cx, cy - ry}};
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k <= 60; ++k)
        {
            const float t = static_cast<float>(k) / 60.0f;
            const float x = corners[side][0] + (corners[side + 1][0] - corners[side][0]) * t;
            const float y = corners[side][1] + (corners[side + 1][1] - corners[side][1]) * t;
            image.FillEllipse(x, y, 2.2f, 1.6f, Darker(wattle, 0.3f));
            if (k % 10 == 0)
                image.FillRoundRect(x - 1.5f, y - 7.0f, 3.0f, 8.0f, 1.0f, wattle);
        }
    return image;
}

// Four stones, bigger and lighter with each upgrade level.
Image DrawBullets()
{
    Image image(64, 16);
    for (int level = 0; level < 4; ++level)
    {
        const Rgba stone = Lighter({110, 105, 95, 255}, 0.12f * static_cast<float>(level));
        const float r = 3.5f + static_cast<float>(level);
        image.FillEllipse(8.0f + 16.0f * static_cast<float>(level), 8.0f, r, r,
                          Darker(stone, 0.4f));
        image.FillEllipse(8.0f + 16.0f * static_cast<float>(level), 8.0f, r - 1.0f, r - 1.0f,
                          stone);
    }
    return image;
}

// Posts and two ropes along the bridge's front edge, on the bridge picture's frame.
Image DrawRailing(int width, int height)
{
    Image image(width, height);
    const Rgba wood{110, 75, 45, 255};
    const Rgba rope{200, 170, 120, 255};
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The front edge runs from the left corner down to the bottom corner of the footprint.
    const float x0 = w * 0.06f, y0 = h * 0.62f, x1 = w * 0.5f, y1 = h * 0.94f;
    for (int post = 0; post <= 6; ++post)
    {
        const float t = static_cast<float>(post) / 6.0f;
        const float x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
        image.FillRoundRect(x - 2.0f, y - 22.0f, 4.0f, 22.0f, 1.5f, wood);
    }
    for (int line = 0; line < 2; ++line)
    {
        const float lift = line == 0 ? 19.0f : 10.0f;
        for (int k = 0; k <= 120; ++k)
        {
            const float t = static_cast<float>(k) / 120.0f;
            const float x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t - lift;
            image.FillEllipse(x, y, 1.3f, 1.3f, rope);
        }
    }
    return image;
}

void Write(Context& context, const std::string& name, const Image& image)
{
    context.data.Write(name + ".png", EncodePng(image, PngKind::Rgba));
}

} // namespace

void WriteSpecialBuildings(Context& context)
{
    for (int stage = 0; stage < kStages; ++stage)
        Write(context, "Images/Constructions/WheatField/Animation/0" + std::to_string(stage + 1),
              DrawWheatCell(stage));
    Write(context, "Images/Constructions/WheatField/WheatFieldBorder", DrawFieldBorder());
    Write(context, "Images/Constructions/Bullets", DrawBullets());
    // The bridge's pictures are 224 x 112 (content/Buildings.cpp).
    Write(context, "Images/Constructions/BridgePendant/Railing", DrawRailing(224, 112));
}

} // namespace demodata
