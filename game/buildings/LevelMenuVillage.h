#pragma once
// The village behind the main menu: it is built up as far as the player's
// career has come, and its villagers pick their work from a fixed list of
// named buildings, so that the menu shows a village at work. The menu's
// level owns this part (every level has one; only the menu's sets it up).
#include "game/level/BuildingPartLinks.h"

class Building;
class LevelScreen;

class LevelMenuVillage final : public MenuVillageLink
{
public:
    explicit LevelMenuVillage(LevelScreen& level) : level(level) {}
    LevelMenuVillage(const LevelMenuVillage&) = delete;
    LevelMenuVillage& operator=(const LevelMenuVillage&) = delete;

    // The stage 0..7 of the profile's career.
    int GetCareerStage() const;
    void SetUp(bool restored) override;
    // Where an idle villager of the menu level works next (null for
    // nowhere).
    Building* PickNamedWorkTarget() const;

private:
    LevelScreen& level;
    // The career stage the village was built up to (-1 before).
    int careerStage = -1;
};
