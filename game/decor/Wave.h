#pragma once
// A wave sprite at a level's water edge: it rolls in and fades in a
// four-second cycle, under everything standing on the ground. The sea form
// travels farther than the coast form. The picture and the motion are those
// of the world map's waves.
#include "game/level/LevelEntity.h"

#include <cstdint>

class Wave : public LevelEntity
{
public:
    // coast 0 is the sea form ("SeaWave"), 1 the coast form ("CoastWave").
    // The cycle starts at a random point.
    Wave(float rotation, int32_t coast);

    float GetRotation() const { return rotation; }
    int32_t GetCoast() const { return coast; }
    float GetPhase() const { return phase; }

    void OnUpdate(float dt) override;
    void OnMoved() override;
    void OnAddedToLevel() override;
    void DrawEntity(Canvas* canvas) override;

private:
    float rotation;
    int32_t coast;
    float phase;
};
