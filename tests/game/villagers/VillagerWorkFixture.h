#pragma once
// A level with a main building, buildings placed on it and villagers whose
// task changes are recorded. The recording villager plays the part of the
// villager's task logic the way the buildings rely on it: a task to a
// building replaces its plan by one command aimed there, and the building
// takes it in (tasks 3, 4, 5 and 7) or queues it (task 10).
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
#include <utility>
#include <vector>

inline const char* const kVillagerWorkBalance =
    "<?xml version=\"1.0\"?>\n"
    "<Balance>\n"
    "<Constructions>\n"
    "  <MainBuilding squaresOccupied=\"3 3\" maxTenants=\"0\"/>\n"
    "  <House squaresOccupied=\"2 2\" cost=\"Wood:5\" costTime=\"10\" maxConstructors=\"2\" "
    "maxTenants=\"2\"><Upgrade cost=\"Wood:20\" costTime=\"6\" maxConstructors=\"1\" "
    "maxTenants=\"3\"/></House>\n"
    "  <Hut squaresOccupied=\"2 2\" costTime=\"10\" maxConstructors=\"2\"/>\n"
    "  <ForesterHut squaresOccupied=\"2 2\" maxWorkers=\"2\" costTime=\"5\" "
    "maxConstructors=\"2\"/>\n"
    "  <PigFarm squaresOccupied=\"2 2\" maxWorkers=\"1\"/>\n"
    "  <Cauldron squaresOccupied=\"2 2\" maxWorkers=\"2\"/>\n"
    "  <Theatre squaresOccupied=\"3 2\" maxWorkers=\"2\"/>\n"
    "  <BathHouse squaresOccupied=\"2 2\" maxWorkers=\"2\"/>\n"
    "  <CocktailLounge squaresOccupied=\"2 2\" maxWorkers=\"2\"/>\n"
    "  <DragonNest squaresOccupied=\"2 2\" maxWorkers=\"1\"/>\n"
    "  <Statue squaresOccupied=\"1 1\" costTime=\"5\" maxConstructors=\"1\"/>\n"
    "  <Stonehenge squaresOccupied=\"2 2\" costTime=\"5\" maxConstructors=\"2\"/>\n"
    "  <GoldField squaresOccupied=\"2 2\" resourceDeposit=\"30\" maxWorkers=\"1\" "
    "maxConstructors=\"1\" incomeTime=\"4\"/>\n"
    "  <AppleTree squaresOccupied=\"1 1\" resourceDeposit=\"10\" maxWorkers=\"1\" "
    "maxConstructors=\"1\" incomeTime=\"4\"/>\n"
    "  <WheatFieldBase squaresOccupied=\"2 2\" costTime=\"5\" maxConstructors=\"1\"/>\n"
    "  <Bridge squaresOccupied=\"2 2\" costTime=\"5\" maxConstructors=\"1\"/>\n"
    "</Constructions>\n"
    "</Balance>\n";

class RecordingVillager : public Stovik
{
public:
    explicit RecordingVillager(Building* home = nullptr) : Stovik(WString(u"Mister X"), 0, home) {}

    void SetTask(int32_t task, LevelEntity* target) override
    {
        tasks.emplace_back(task, target);
        // The panic goes above the plan, marked: the villager stays on the
        // lists of the building it worked at.
        if (task == StovikTask::FirePanic)
        {
            PushCommand(CreatureCommand(task, nullptr, false, StovikAction::Panic, -1.0f,
                                        StovikTag::FirePanic, false, 0.0f, 0.0f));
            return;
        }
        ClearCommands();
        CreatureCommand command(task, target, arrive, CreatureAction::Wait, -1.0f, 0, false, 0.0f,
                                0.0f);
        if (task != StovikTask::Idle || target != nullptr)
            PushCommand(command);
        if (auto* building = dynamic_cast<Building*>(target))
        {
            if (task == StovikTask::GoHome || task == StovikTask::Work ||
                task == StovikTask::Visit || task == StovikTask::Build)
                building->AddMember(this);
            if (task == StovikTask::Queue)
                building->AddToQueue(this);
        }
    }
    // The task of the last call; -1 for none.
    int32_t LastTask() const { return tasks.empty() ? -1 : tasks.back().first; }
    LevelEntity* LastTarget() const { return tasks.empty() ? nullptr : tasks.back().second; }
    // Gives the villager a command of the task without recording it.
    void Put(int32_t task, LevelEntity* target, bool atTarget = true,
             int32_t action = CreatureAction::Wait)
    {
        ClearCommands();
        PushCommand(CreatureCommand(task, target, atTarget, action, -1.0f, 0, false, 0.0f, 0.0f));
        if (auto* building = dynamic_cast<Building*>(target))
            if (task == StovikTask::GoHome || task == StovikTask::Work ||
                task == StovikTask::Visit || task == StovikTask::Build)
                building->AddMember(this);
    }
    void SetProductivityForTest(float value) { productivity = value; }
    void AddEffect(int32_t kind, float time)
    {
        const bool blocks =
            kind == EffectFirePanic || kind == EffectStrike || kind == EffectHomeless;
        GetTimedEffects().Add(TimedEffect(kind, time, blocks ? 0 : 1));
    }

    std::vector<std::pair<int32_t, LevelEntity*>> tasks;
    // Whether a task given puts the villager at its target at once.
    bool arrive = true;
};

struct VillagerWorkFixture : testing::Test
{
    VillagerWorkFixture()
    {
        // The game's interface layer, put on the screen with the level: the
        // buildings' sparkles hang in it, where a test finds them.
        level.GetLevelHud().SetUp();
        services.widgets.AddChild(&level);
        main = Place(BuildingType::MainBuilding, 12, 17);
    }
    ~VillagerWorkFixture() override { services.widgets.RemoveChild(&level); }

    // A building on the level, the villagers' ways round it known.
    Building* Place(int type, int column, int row)
    {
        Building* building = PlaceOnLevel(level, type, column, row);
        level.UpdateReachableAreas();
        return building;
    }
    // A site the level file gives: it waits for builders.
    Building* PlaceSite(int type, int column, int row)
    {
        Building* building = PlaceSiteOnLevel(level, type, column, row);
        level.UpdateReachableAreas();
        return building;
    }
    // A burnt-out building the level file gives: it waits for its repair.
    Building* PlaceBurntOut(int type, int column, int row)
    {
        Building* building = PlaceBurntOutOnLevel(level, type, column, row);
        level.UpdateReachableAreas();
        return building;
    }
    RecordingVillager* AddVillager(float x, float y, Building* home = nullptr)
    {
        auto* villager = new RecordingVillager(home);
        level.AddEntity(villager);
        villager->SetMapPosition(x, y);
        villager->SetMoveSpeed(Balance::HumanMovementSpeed);
        return villager;
    }
    // A villager standing on the square.
    RecordingVillager* AddVillagerAt(int column, int row)
    {
        const Vector2 point = level.GetGrid().GridToScreen(static_cast<float>(column) + 0.5f,
                                                           static_cast<float>(row) + 0.5f);
        return AddVillager(point.x, point.y);
    }

    LogCapture logs;
    FakeGameServices services;
    LevelScreen level{services.Links()};
    Building* main = nullptr;
    // After the level: it is made under the defaults, and the test's balance
    // goes before the level does.
    BalanceScope balance{kVillagerWorkBalance};
};
