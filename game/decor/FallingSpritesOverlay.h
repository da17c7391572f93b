#pragma once
// The full-screen layer of the level-won show: it dims the screen and the
// letterbox bars to alpha 50 over one second and, unless told only to dim,
// lets 50 flowers fall and spin across the screen without end, each
// starting once the one before it has fallen 15.36 pixels further.
#include "framework/app/BorderDrawer.h"
#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "framework/gui/Widget.h"

class GameServices;

struct FallingSprite
{
    float vx = 0, vy = 0; // pixels per second
    float x = 0, y = 0;   // centre
    float rotation = 0;   // degrees
    float spinSpeed = 0;  // degrees per second
    bool active = false;
    Rect source; // the cell of the flower sheet
};

class FallingSpritesOverlay : public Widget, public BorderDrawer
{
public:
    static constexpr int kSpriteCount = 50;

    FallingSpritesOverlay(GameServices& services, bool dimOnly);
    // Leaves the border drawer list if it is still on it.
    ~FallingSpritesOverlay() override;

    void OnShow() override;
    void OnHide() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void DrawBorders(Canvas* canvas, const IntRect& leftBar, const IntRect& rightBar) override;

    const FallingSprite& GetSprite(int i) const { return sprites[i]; }
    float GetDim() const { return dim; }

private:
    void ResetSprites();
    Color DimColor() const;

    GameServices& services;
    bool dimOnly = false;
    FallingSprite sprites[kSpriteCount];
    float dim = 0;
    bool registered = false;
};
