/*
 * Holds the puffs by value with the settings they share; the entity hooks update, place and draw
 * them, and GetPuffs gives a read-only view.
 */
#pragma once
// Mist puffs rising and turning at the foot of a waterfall.
#include "framework/core/Array.h"
#include "game/level/LevelEntity.h"

class WaterfallSpray : public LevelEntity
{
public:
    struct SprayPuff
    {
        float x = 0.0f;
        float y = 0.0f;
        int spin = 1; // +1 or -1
        // Radians.
        float angle = 0.0f;
        // Seconds; the puff moves and is drawn while age is below this.
        float life = 0.0f;
        float age = 0.0f;
        float alpha = 0.0f;
        float clock = 0.0f;
        float riseSpeed = 0.0f;
        // The point to which an expired puff returns.
        float homeX = 0.0f;
        float homeY = 0.0f;
        float startScale = 0.0f;
        float scale = 0.0f;
        // Sideways offset from homeX, chosen once and kept through respawns.
        float jitter = 0.0f;
        int variant = 0;
    };

    // count puffs spread over width, rising from within height.
    WaterfallSpray(int count, float width, float height);

    const Array<SprayPuff>& GetPuffs() const { return puffs; }

    void OnUpdate(float dt) override;
    void OnMoved() override;
    void OnAddedToLevel() override;
    void DrawEntity(Canvas* canvas) override;

private:
    float clock = 0.0f;
    float spinSpeed = 0.05f;
    float meanStartScale = 0.8f;
    float endScale = 1.1f;
    bool active = true;
    bool respawn = true;
    bool additive = false;
    float width;
    float height;
    Array<SprayPuff> puffs;
};
