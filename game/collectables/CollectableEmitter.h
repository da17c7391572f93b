#pragma once
// An invisible spot that drops a resource pile on its square again and
// again: after a start delay, then after every period drawn from a range, it
// adds a random amount of one resource to the pile lying there, or starts a
// new pile. Nothing drops before the player's first click in the level.
#include "framework/core/IntRange.h"
#include "game/level/LevelEntity.h"

struct LevelSquare;

class CollectableEmitter : public LevelEntity
{
public:
    CollectableEmitter();

    void SetInactive(bool flag) { inactive = flag; }
    bool IsInactive() const { return inactive; }
    // The resource code it drops (0 to 4; any other code drops nothing).
    void SetResourceType(int type) { resourceType = type; }
    // The amount of one drop before it is raised to a multiple of 5.
    // Bounds beyond +-MaxBound are brought to it, so that drawing from the
    // range cannot overflow.
    void SetCount(const IntRange& range);
    // Seconds between drops; without both bounds above 0 it drops once.
    void SetPeriod(const IntRange& range);
    static constexpr int MaxBound = 1000000;
    void SetDelay(int seconds) { delay = seconds; }
    float GetCountdown() const { return countdown; }
    bool IsStopped() const { return stopped; }
    LevelSquare* GetSquare() const { return square; }

    // One drop onto the square.
    void Emit();

    void OnUpdate(float dt) override;
    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;
    void OnAddedToLevel() override;
    void OnRemovedFromLevel() override;

private:
    bool HasPeriod() const { return period.min > 0 && period.max > 0; }

    bool inactive = false;
    int resourceType = 1;
    IntRange count;
    IntRange period;
    int delay = 0;
    LevelSquare* square = nullptr;
    float countdown = 0.0f;
    bool stopped = false;
};
