#pragma once
// The running level as its effects see it: the tick list that runs them with
// the level's time step, the level's pause and block, and the few things an
// effect hands back to the level when it ends (a hint ring, a flying icon)
// or asks of it (where a building stands). The level owns one and hands it,
// not itself, to every effect and entity it runs.
#include "game/level/EffectsLevelHost.h"

#include <cstddef>
#include <vector>

class LevelScreen;

class LevelEffects final : public EffectsLevelHost
{
public:
    explicit LevelEffects(LevelScreen& level) : level(level) {}
    LevelEffects(const LevelEffects&) = delete;
    LevelEffects& operator=(const LevelEffects&) = delete;

    bool IsLevelRunning() override { return true; }
    void AddTickListener(LevelTickListener* listener) override;
    void RemoveTickListener(LevelTickListener* listener) override;
    bool IsGamePaused() override;
    bool AreUpdatesBlocked() override;
    void RemoveHighlight(HintRing* ring) override;
    void RemoveFlyingIcon(SparkleBurst* icon) override;
    bool GetBuildingFootprintRect(const Widget* widget, Rect* rect) override;

    // Ticks every listener with the level's time step; a listener may remove
    // itself, or another one, while it is ticked.
    void Tick(float dt);

private:
    LevelScreen& level;
    std::vector<LevelTickListener*> tickListeners;
    // The next listener of the running tick walk; removal moves it back so
    // that a listener may remove itself or another one while it is ticked.
    size_t tickCursor = 0;
};
