#pragma once
// A village for the raider and animal tests: a balance with the enemy kinds
// and the buildings they meet, a level on which buildings stand, and helpers
// that run entities for a while.
#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/creatures/Dragon.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/EnemyEmitter.h"
#include "game/creatures/LevelEnemies.h"
#include "game/creatures/Livestock.h"
#include "game/creatures/TheatreActor.h"
#include "game/level/GameEventListener.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

inline const char* const kRaidBalance =
    "<?xml version=\"1.0\"?>\n"
    "<Balance>\n"
    "<NumSpawnedPigs>2,1</NumSpawnedPigs>\n"
    "<NumSpawnedChickens>1,1</NumSpawnedChickens>\n"
    "<MinAnimalsOnEmptyFarm>1</MinAnimalsOnEmptyFarm>\n"
    "<Enemies>\n"
    "  <Savage StolenResourcesCount=\"5 8\" MovementSpeed=\"30\" Health=\"3\" SpeedRunAway=\"40\"\n"
    "          SpeedRunAwayInPanic=\"60\" DetectionRadius=\"150\" PanicRadius=\"60\"/>\n"
    "  <Ogre StolenResourcesCount=\"4 4\" MovementSpeed=\"20\" Health=\"6\" SpeedRunAway=\"30\"\n"
    "          SpeedRunAwayInPanic=\"50\" DetectionRadius=\"150\" PanicRadius=\"60\"/>\n"
    "  <Zombie StolenResourcesCount=\"2 2\" MovementSpeed=\"20\" Health=\"4\" SpeedRunAway=\"30\"\n"
    "          SpeedRunAwayInPanic=\"50\" DetectionRadius=\"150\" PanicRadius=\"60\"/>\n"
    "  <Fireraiser StolenResourcesCount=\"1 3\" MovementSpeed=\"25\" Health=\"2\"\n"
    "          SpeedRunAway=\"35\" SpeedRunAwayInPanic=\"55\" DetectionRadius=\"150\"\n"
    "          PanicRadius=\"60\"/>\n"
    "</Enemies>\n"
    "<Constructions>\n"
    "  <MainBuilding squaresOccupied=\"3 3\" maxTenants=\"4\"/>\n"
    "  <PigFarm squaresOccupied=\"3 3\" maxWorkers=\"1\"/>\n"
    "  <Theatre squaresOccupied=\"3 2\" maxWorkers=\"3\"/>\n"
    "  <DragonNest squaresOccupied=\"3 3\" maxWorkers=\"1\"/>\n"
    "</Constructions>\n"
    "</Balance>\n";

// Counts the enemy events of the level.
struct EnemyEventCounter : GameEventListener
{
    void OnEnemyEvent(int32_t code, Enemy* enemy) override
    {
        events.push_back(code);
        last = enemy;
    }
    std::vector<int32_t> events;
    Enemy* last = nullptr;
};

struct RaidFixture : testing::Test
{
    RaidFixture()
    {
        services.widgets.AddChild(&level);
        level.GetEventListeners().Add(&counter);
    }
    ~RaidFixture() override
    {
        level.GetEventListeners().Remove(&counter);
        services.widgets.RemoveChild(&level);
    }

    Building* Place(int type, int column, int row)
    {
        return PlaceOnLevel(level, type, column, row);
    }
    // An emitter read from the attributes of a level file's element.
    EnemyEmitter* Emitter(std::vector<XmlAttribute> attributes)
    {
        LevelElement element;
        element.name = WString(u"EnemyEmitter");
        element.attributes = std::move(attributes);
        auto* emitter = new EnemyEmitter();
        emitter->ReadXml(element);
        level.AddEntity(emitter);
        return emitter;
    }
    // An enemy sent in at the grid point with no way points.
    Enemy* Raider(int type, float column, float row, bool canStealLivestock = false)
    {
        auto* enemy = new Enemy(0, type, canStealLivestock);
        level.AddEntity(enemy);
        const Vector2 at = level.GetGrid().GridToScreen(column, row);
        enemy->StartAtEmitter(IntPoint(int(at.x), int(at.y)), Array<IntPoint>());
        return enemy;
    }

    // The creatures a building keeps, as they stand on the level: the
    // animals of a farm, the dragon of a nest (null: none), the actor of a
    // theatre (null: none).
    std::vector<Livestock*> AnimalsOf(const Building* farm) const
    {
        std::vector<Livestock*> found;
        for (Livestock* animal : level.GetEnemies().GetLivestock())
            if (animal->GetFarm() == farm)
                found.push_back(animal);
        return found;
    }
    Dragon* DragonOf(const Building* nest) const
    {
        for (Dragon* dragon : level.GetEnemies().GetDragons())
            if (dragon->GetNest() == nest)
                return dragon;
        return nullptr;
    }
    TheatreActor* ActorOf(const Building* theatre) const
    {
        for (TheatreActor* actor : level.GetEnemies().GetTheatreActors())
            if (actor->GetTheatre() == theatre)
                return actor;
        return nullptr;
    }

    // Runs the creature's frames for that long.
    static void Run(Creature* creature, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            creature->OnUpdate(0.05f);
    }

    LogCapture logs;
    TempFolder folder;
    FakeGameServices services;
    LevelScreen level{services.Links()};
    EnemyEventCounter counter;
    // After the level: it is made under the defaults, and the test's balance
    // goes before the level does.
    BalanceScope balance{kRaidBalance};
};
