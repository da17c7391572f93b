#pragma once
// A few stars that twinkle at random places over a rectangle (a dialog's
// buttons or caption). The dialog owns it and calls Update and Draw every
// frame; stars keep at least 20 pixels apart on one axis where they can.
#include "framework/core/Array.h"
#include "framework/core/Rect.h"
#include "framework/core/Vector2.h"

class Bitmap;
class Canvas;

struct TwinkleSparkle
{
    float timer = 0; // seconds; negative while waiting to appear
    Vector2 position;
    int angle = 0; // degrees
};

class TwinkleRect
{
public:
    static constexpr float kCycleSeconds = 1.5f;
    static constexpr int kPlacementTries = 501;

    // Every timer starts at 10, so every star starts over in the first update.
    TwinkleRect(float x, float y, float w, float h, int count, float minDelay, float maxDelay);

    // Moves the rectangle; every star starts over in the next update.
    void SetRect(float x, float y, float w, float h);
    void Update(float dt);
    // "Images/Particles/ItemStars", first of its four frames, in grey of
    // `brightness`; nothing without the image.
    void Draw(Canvas& canvas, int brightness);
    // The same with the star strip given by the owner (a dialog takes it from
    // the game's services); nothing when it is null.
    void Draw(Canvas& canvas, int brightness, Bitmap* image);

    const Array<TwinkleSparkle>& GetSparkles() const { return sparkles; }
    const Rect& GetRect() const { return rect; }

private:
    void Restart(int index);

    Rect rect;
    Array<TwinkleSparkle> sparkles{32};
    float minDelay = 0, maxDelay = 0;
};
