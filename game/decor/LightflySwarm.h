#pragma once
// Glowing fireflies wandering inside a box of the level; a fly the mouse
// pointer touches darts off towards the middle of the box.
#include "framework/core/Array.h"
#include "game/decor/Firefly.h"
#include "game/level/LevelEntity.h"

class LightflySwarm : public LevelEntity
{
public:
    LightflySwarm(int count, int width, int height, int speedMin, int speedMax, float glowPeriod,
                  float glowFloor);

    const Array<Firefly>& GetFlies() const { return flies; }
    Array<Firefly>& GetFlies() { return flies; }
    int GetCount() const { return count; }
    int GetBoxWidth() const { return width; }
    int GetBoxHeight() const { return height; }
    int GetSpeedMin() const { return speedMin; }
    int GetSpeedMax() const { return speedMax; }
    float GetGlowPeriod() const { return glowPeriod; }
    float GetGlowFloor() const { return glowFloor; }

    void OnUpdate(float dt) override;
    void OnMoved() override;
    void OnAddedToLevel() override;
    void DrawEntity(Canvas* canvas) override;

private:
    int count;
    int width;
    int height;
    float glowFloor;
    float glowPeriod;
    int speedMin;
    int speedMax;
    Array<Firefly> flies;
};
