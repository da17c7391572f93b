#pragma once
// A self-contained full-screen firework of expanding rings of dots: a new
// burst every 0.2 to 1 second for as long as its owner calls Update, each
// lasting one second and fading over its second half. The owner passes the
// dot and glow pictures (no resource list loads pictures of its own for it);
// a missing picture is left out of the drawing.
#include "framework/core/Array.h"
#include "framework/core/Color.h"

class Canvas;
class Material;

struct FireworkDot
{
    float x = 0, y = 0;
    float radius = 0;
    float sin = 0, cos = 0;
    float maxRadius = 0;
};

struct FireworkBurst
{
    Array<FireworkDot> dots{32};
    float x = 0, y = 0; // centre
    float t = 0;        // 0 to 1
    Color color = Color::White();
};

class FireworksEffect
{
public:
    static constexpr int kDotCount = 80;

    FireworksEffect(Material* dotImage = nullptr, Material* glowImage = nullptr)
        : dotImage(dotImage), glowImage(glowImage)
    {
    }

    void Reset();
    void Update(float dt);
    void Draw(Canvas& canvas);

    const Array<FireworkBurst>& GetBursts() const { return bursts; }
    float GetCountdown() const { return countdown; }

private:
    void AddBurst();

    Array<FireworkBurst> bursts{32};
    float countdown = 0;
    Material* dotImage = nullptr;
    Material* glowImage = nullptr;
};
