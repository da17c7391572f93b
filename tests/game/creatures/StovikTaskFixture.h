#pragma once
// A small village for the villager's task and command tests: a balance whose
// kinds want workers, builders and visitors, a level with those buildings
// placed on its grid, villagers made on it, and a short written form of a
// villager's command stack that the tables compare.
#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/creatures/Stovik.h"
#include "game/hud/LevelHud.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline const char* const kVillageBalance =
    "<?xml version=\"1.0\"?>\n"
    "<Balance><Constructions>\n"
    "  <MainBuilding squaresOccupied=\"3 3\" maxTenants=\"4\"/>\n"
    "  <Hut squaresOccupied=\"2 2\" maxTenants=\"2\" maxConstructors=\"2\"/>\n"
    "  <House squaresOccupied=\"2 2\" maxTenants=\"2\" maxConstructors=\"2\"/>\n"
    "  <ForesterHut squaresOccupied=\"2 2\" maxWorkers=\"2\"/>\n"
    "  <PigFarm squaresOccupied=\"3 3\" maxWorkers=\"1\"/>\n"
    "  <Windmill squaresOccupied=\"2 2\"/>\n"
    "  <Cauldron squaresOccupied=\"2 2\" maxWorkers=\"3\" incomeTime=\"4\"/>\n"
    "  <Theatre squaresOccupied=\"3 2\" maxWorkers=\"3\"/>\n"
    "  <BathHouse squaresOccupied=\"2 2\" maxWorkers=\"2\"/>\n"
    "  <CocktailLounge squaresOccupied=\"2 2\" maxWorkers=\"2\"/>\n"
    "</Constructions></Balance>\n";

// A villager whose carried goods a test may set.
class TestVillager : public Stovik
{
public:
    using Stovik::Stovik;
    AmountList& Carried() { return carried; }
    void SetHungry() { timedEffects.Add(TimedEffect(EffectHunger, 20.0f, 1)); }
    void SetStriking() { timedEffects.Add(TimedEffect(EffectStrike, 20.0f, 0)); }
};

struct VillageFixture : testing::Test
{
    VillageFixture()
    {
        // The idle poses are chosen by chance; the tables want the stand.
        Balance::JoblessIdle2Chance = 0.0f;
        Balance::JoblessIdle3Chance = 0.0f;
        // The game's interface layer, put on the screen with the level: the
        // buildings' sparkles hang in it, where a test finds them.
        level.GetLevelHud().SetUp();
        services.widgets.AddChild(&level);
    }
    ~VillageFixture() override { services.widgets.RemoveChild(&level); }

    Building* Place(int type, int column, int row)
    {
        return PlaceOnLevel(level, type, column, row);
    }
    // A site the level file gives, whose construction has started.
    Building* Site(int type, int column, int row)
    {
        Building* building = PlaceSiteOnLevel(level, type, column, row);
        EXPECT_TRUE(building->StartAction(BuildingAction::Construct, false));
        return building;
    }
    // A villager standing at the grid point (the level owns it).
    TestVillager* Villager(float column, float row, int gender = 0)
    {
        auto* villager = new TestVillager(WString(u"Mister X"), gender, nullptr);
        level.AddEntity(villager);
        villager->SetMoveSpeed(Balance::HumanMovementSpeed);
        const Vector2 at = level.GetGrid().GridToScreen(column, row);
        villager->SetMapPosition(at.x, at.y);
        return villager;
    }
    Vector2 Grid(const Vector2& point) const
    {
        return level.GetGrid().ScreenToGrid(point.x, point.y);
    }

    LogCapture logs;
    FakeGameServices services;
    LevelScreen level{services.Links()};
    // After the level: it is made under the defaults, and the test's balance
    // goes before the level does.
    BalanceScope balance{kVillageBalance};
};

// The stack from the bottom as "task:action" words; "@" marks a command at
// its target, and a run of walking commands of one task and action is one
// word ending in "*".
inline std::string Plan(const Stovik& villager)
{
    std::string out;
    const Array<CreatureCommand>& commands = villager.GetCommands();
    for (int i = 0; i < commands.GetCount(); ++i)
    {
        const CreatureCommand& c = commands[i];
        if (c.isMove && i > 0 && commands[i - 1].isMove && commands[i - 1].task == c.task &&
            commands[i - 1].action == c.action)
            continue;
        if (!out.empty())
            out += ' ';
        out += std::to_string(c.task) + ":" + std::to_string(c.action);
        if (c.atTarget)
            out += '@';
        if (c.isMove)
            out += '*';
    }
    return out;
}
