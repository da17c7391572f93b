#pragma once
// Butterflies with ground shadows around a spot of the level: they fly,
// land together, rest, and take off again when the mouse pointer or a
// villager comes near or when they have rested long enough.
#include "framework/core/Array.h"
#include "game/level/LevelEntity.h"

#include <array>

class AnimationSequence;
struct PropDefinition;

class ButterflySwarm : public LevelEntity
{
public:
    struct Butterfly
    {
        float x = 0.0f; // around the swarm's origin
        float y = 0.0f;
        float heading = 0.0f;
        float targetX = 0.0f;
        float targetY = 0.0f;
        float targetHeading = 0.0f;
        float spotX = 0.0f; // the last place reached
        float spotY = 0.0f;
        int kind = 0; // 0..2
        float speed = 0.0f;
        int resting = 0;
        float flightTime = 0.0f; // the limit of the current flight or rest
        float clock = 0.0f;
        float wingPhase = 0.0f;
        bool wantsToLand = false;
        bool takingOff = false;
    };
    static constexpr int SequenceCount = 24;

    // radiusX and radiusY are the swarm's full extent; `saved` says whether
    // the level's save keeps it (swarms that buildings make are not kept).
    ButterflySwarm(int count, int radiusX, int radiusY, int speedMin, int speedMax,
                   float glowPeriod, float glowFloor, const PropDefinition* prop, bool saved);

    const Array<Butterfly>& GetButterflies() const { return butterflies; }
    Array<Butterfly>& GetButterflies() { return butterflies; }
    int GetCount() const { return count; }
    int GetHalfWidth() const { return halfWidth; }
    int GetHalfHeight() const { return halfHeight; }
    int GetSpeedMin() const { return speedMin; }
    int GetSpeedMax() const { return speedMax; }
    float GetGlowPeriod() const { return glowPeriod; }
    float GetGlowFloor() const { return glowFloor; }
    const PropDefinition* GetProp() const { return prop; }
    bool IsSaved() const { return saved; }

    void OnUpdate(float dt) override;
    void OnMoved() override;
    void OnAddedToLevel() override;
    void DrawEntity(Canvas* canvas) override;

private:
    void NewTarget(Butterfly& b, bool landing) const;
    bool SomeoneNear(const Butterfly& b) const;

    int count;
    int halfWidth;
    int halfHeight;
    float glowFloor;
    float glowPeriod;
    int speedMin;
    int speedMax;
    Array<Butterfly> butterflies;
    std::array<AnimationSequence*, SequenceCount> sequences{};
    float flightHeight = 0.0f;
    const PropDefinition* prop;
    bool saved;
};
