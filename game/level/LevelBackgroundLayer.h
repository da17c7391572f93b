#pragma once
// The level's background picture. As a widget under the level it draws the
// picture beneath everything; the level's own drawing calls DrawBackground
// between its lowest draw layer and the ground, so that the water animation
// seen through the transparent parts of the picture lies over that layer.
// The levels named "1" and "9" have animated waterfalls of their own.
#include "framework/core/Rect.h"
#include "framework/gui/Widget.h"

class Bitmap;
class Canvas;
class LevelScreen;

class LevelBackgroundLayer : public Widget
{
public:
    explicit LevelBackgroundLayer(LevelScreen& level);

    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnHide() override;
    // The second pass, drawn by the level.
    void DrawBackground(Canvas* canvas);
    // A strip of the waterfall texture scrolling down by `offset` pixels,
    // turned by `angle` about the rectangle's centre; the edged form takes
    // its left 20 pixels from the texture's last columns.
    void DrawWaterStrip(Canvas* canvas, const Rect& rect, float angle, int grey, float offset,
                        bool edged);

private:
    void ApplyZoom(Canvas* canvas) const;
    void DrawTiled(Canvas* canvas, Bitmap* picture) const;
    bool IsLevelNamed(const char* name) const;
    Bitmap* WaterTexture() const;

    LevelScreen& level;
    float time = 0.0f;
};
