#pragma once
// The HUD's flying icon: 17 glints that fly together along curved paths from
// where a resource was gained to the goal panel, wobbling across the path,
// and then take themselves out of the tree. It runs on the level's clock (a
// tick listener of the running level while attached).
#include "framework/core/Array.h"
#include "framework/core/Color.h"
#include "framework/gui/Widget.h"
#include "game/level/EffectsLevelHost.h"

#include <cstdint>

class Material;

struct BurstParticle
{
    float x = 0, y = 0;
    float startX = 0, startY = 0;
    float controlX = 0, controlY = 0;
    float wobbleX = 0, wobbleY = 0;
    float previousX = 0, previousY = 0;
    float phase = 0;
    float rotationSpeed = 0;
    int32_t spin = 1;
    float rotation = 0; // degrees
    float life = 0;
    float age = 0;
    float alpha = 0;
    float initialScale = 0;
    float scale = 0;
};

class SparkleBurst : public Widget, public LevelTickListener
{
public:
    // The level outlives the burst.
    explicit SparkleBurst(EffectsLevelHost& level);
    ~SparkleBurst() override;

    void SetPath(int x0, int y0, int x1, int y1);
    void Start();

    void Tick(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    void OnHide() override;

    // Set by the HUD (the goal the icon flies to); never read here.
    void* target = nullptr;

    bool IsActive() const { return active; }
    float GetClock() const { return clock; }
    const Array<BurstParticle>& GetParticles() const { return particles; }
    Color GetColor() const { return color; }

private:
    EffectsLevelHost& level;
    float clock = 0;
    float duration = 0;
    float life = 0;
    int32_t count = 0;
    float startX = 0, startY = 0;
    float endX = 0, endY = 0;
    float rotationSpeed = 0;
    float scale = 0, scaleJitter = 0, endScale = 0;
    float startAlpha = 0, endAlpha = 0;
    Color color = Color::White();
    Material* texture = nullptr;
    bool active = false;
    bool additive = false;
    Array<BurstParticle> particles{32};
    EffectsLevelHost* registeredWith = nullptr;
};
