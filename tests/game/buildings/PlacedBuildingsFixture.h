#pragma once
// A level with a balance whose kinds have the footprints, ranges, bonuses and
// happiness values the placement, range, fire and save tests rely on.
#include "game/buildings/Building.h"
#include "game/hud/LevelHud.h"
#include "game/level/LevelScreen.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// Every kind not named keeps the default one-level record (a 0 x 0
// footprint, which stands as 2 x 2, and no range).
inline const char* const kPlacedBuildingsBalance =
    "<?xml version=\"1.0\"?>\n"
    "<Balance><Constructions>\n"
    "  <MainBuilding squaresOccupied=\"3 3\"/>\n"
    "  <House squaresOccupied=\"2 2\" happinessThreshold=\"2,4\"><Upgrade/><Upgrade/></House>\n"
    "  <Hut squaresOccupied=\"2 2\" happinessThreshold=\"3\"/>\n"
    "  <Well squaresOccupied=\"1 1\" range=\"2\"/>\n"
    "  <Statue squaresOccupied=\"1 1\" range=\"2\" happiness=\"2\"/>\n"
    "  <Flowerbed squaresOccupied=\"1 1\" range=\"1\" happiness=\"1\"/>\n"
    "  <Windmill squaresOccupied=\"2 2\" range=\"3\" givenBonus=\"0.25\"/>\n"
    "  <PigFarm squaresOccupied=\"2 2\"/>\n"
    "  <Totem squaresOccupied=\"3 1\"/>\n"
    "  <Theatre squaresOccupied=\"3 2\"/>\n"
    "  <Ship squaresOccupied=\"4 3\"/>\n"
    "  <GoldField squaresOccupied=\"2 2\" resourceDeposit=\"30\"/>\n"
    "  <AppleTree squaresOccupied=\"1 1\" resourceDeposit=\"10\"/>\n"
    "  <ForesterHut squaresOccupied=\"2 2\" range=\"3\"/>\n"
    "</Constructions></Balance>\n";

struct PlacedBuildingsFixture : testing::Test
{
    PlacedBuildingsFixture()
    {
        // The game's interface layer, put on the screen with the level: the
        // buildings' sparkles hang in it, where a test finds them.
        level.GetLevelHud().SetUp();
        services.widgets.AddChild(&level);
    }
    ~PlacedBuildingsFixture() override { services.widgets.RemoveChild(&level); }

    // A building of the type on the level, placed with its anchor at the square.
    Building* Place(int type, int column, int row)
    {
        return PlaceOnLevel(level, type, column, row);
    }
    // A building of the type on the level, not placed.
    Building* Make(int type)
    {
        Building* building = CreateBuilding(type).release();
        level.AddEntity(building);
        return building;
    }
    bool OnLevel(const LevelEntity* entity) const
    {
        const auto& all = level.GetEntities();
        return std::find(all.begin(), all.end(), entity) != all.end();
    }

    LogCapture logs;
    TempFolder folder;
    FakeGameServices services;
    LevelScreen level{services.Links()};
    // After the level: it is made under the defaults, and the test's balance
    // goes before the level does.
    BalanceScope balance{kPlacedBuildingsBalance};
};
