#pragma once
// The level's random fires: on a level that allows fires, now and then a
// house or a worked farm that no well protects catches fire by itself. The
// level owns this part and runs it with its played time; once the level is
// won, it finishes what the buildings run and puts their fires out.
#include "game/level/BuildingPartLinks.h"

#include <vector>

class Building;
class LevelScreen;

class LevelFires final : public RandomFiresLink
{
public:
    explicit LevelFires(LevelScreen& level) : level(level) {}
    LevelFires(const LevelFires&) = delete;
    LevelFires& operator=(const LevelFires&) = delete;

    void SetFireAvailable(bool available) override { fireAvailable = available; }
    bool IsFireAvailable() const { return fireAvailable; }
    void Update(float dt) override;
    float GetNextRandomFire() const override { return nextRandomFire; }
    void RestoreNextRandomFire(float seconds) override;
    void FinishBuildingsForLevelEnd() override;

private:
    std::vector<Building*> CollectCandidates() const;

    LevelScreen& level;
    bool fireAvailable = true;
    float nextRandomFire = 0.0f;
    // The first timer is drawn when the clocks first run on a level with
    // fires, so that a level without them draws nothing for it.
    bool timerDrawn = false;
};
