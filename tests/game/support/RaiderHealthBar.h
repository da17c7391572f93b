#pragma once
// The health bar a raider shows while the pointer is over it, where the
// player sees it. A level the program loaded keeps its own bar pictures;
// where a slot is empty (a test without the game's files) a picture made in
// code stands in it for as long as this lives. The raider's overlay is drawn
// on a recording device, and the bar is read from how much of its filled
// picture covers the empty one.
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/resources/IngameResources.h"
#include "game/creatures/Enemy.h"
#include "tests/support/RecordingDevice.h"

#include <cmath>
#include <memory>

class RaiderHealthBar
{
public:
    RaiderHealthBar()
    {
        StandIn(IngameResources::ProgressBarEmpty, empty);
        StandIn(IngameResources::ProgressBarFull, full);
    }
    ~RaiderHealthBar()
    {
        if (empty != nullptr)
            ingameResources.slots[IngameResources::ProgressBarEmpty] = nullptr;
        if (full != nullptr)
            ingameResources.slots[IngameResources::ProgressBarFull] = nullptr;
    }

    RaiderHealthBar(const RaiderHealthBar&) = delete;
    RaiderHealthBar& operator=(const RaiderHealthBar&) = delete;

    // The share of the bar that shows filled, 0 to 1; -1 while the raider
    // shows no bar (the pointer is not over it). The share grows with the
    // health, though not in proportion to it: a bar is told from another by
    // order, and full from empty.
    float Filled(Enemy& raider)
    {
        device.RecordAfresh([&](Canvas* canvas) { raider.DrawOverlay(canvas); });
        const float whole = Area(ingameResources.Image(IngameResources::ProgressBarEmpty));
        if (whole <= 0.0f)
            return -1.0f;
        return Area(ingameResources.Image(IngameResources::ProgressBarFull)) / whole;
    }

private:
    void StandIn(int slot, std::unique_ptr<Bitmap>& picture)
    {
        if (ingameResources.slots[slot] != nullptr)
            return;
        picture = std::make_unique<Bitmap>();
        picture->width = picture->height = 40;
        ingameResources.slots[slot] = picture.get();
    }
    // The area the quads drawn with the picture cover.
    float Area(const Material* picture) const
    {
        float sum = 0.0f;
        for (const RecordingDevice::Quad& drawn : device.With(picture))
        {
            const CanvasQuad& q = drawn.quad;
            float twice = 0.0f;
            for (int i = 0; i < 4; ++i)
            {
                const int next = (i + 1) % 4;
                twice += q.x[i] * q.y[next] - q.x[next] * q.y[i];
            }
            sum += std::fabs(twice) / 2.0f;
        }
        return sum;
    }

    std::unique_ptr<Bitmap> empty;
    std::unique_ptr<Bitmap> full;
    RecordingDevice device;
};
