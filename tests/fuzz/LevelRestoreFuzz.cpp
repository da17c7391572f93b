// Feeds arbitrary bytes to a level's restore, as a damaged, foreign or
// hand-made save file would hand them over: the restore either rebuilds a
// level that saves and runs, or is refused (false or the dump's read error)
// without a crash, a hang or a leak, and deletes every entity it made that
// never joined the level.
#include "FuzzSupport.h"
#include "framework/core/Exception.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/CollectableEmitter.h"
#include "game/creatures/Dragon.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/EnemyEmitter.h"
#include "game/creatures/FlyingDecor.h"
#include "game/creatures/Livestock.h"
#include "game/creatures/MovingDecor.h"
#include "game/creatures/Stovik.h"
#include "game/creatures/TheatreActor.h"
#include "game/decor/ButterflySwarm.h"
#include "game/decor/DecorEntity.h"
#include "game/decor/LightflySwarm.h"
#include "game/decor/Wave.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "game/level/goals/Goal.h"
#include "game/scripts/LevelScriptServices.h"
#include "game/scripts/Npc.h"
#include "tests/support/FakeGameServices.h"

#include <string>

namespace
{

Building* Place(LevelScreen& level, int type, int column, int row, const char* name)
{
    Building* building = CreateBuilding(type).release();
    building->SetName(name);
    level.AddEntity(building);
    if (building->PlaceAt(column, row))
        building->FinishPlacement();
    return building;
}

// The dump of an empty level and of one with buildings in several states,
// villagers, a condition, a flag and hints, as seeds.
std::string SavedLevel(bool filled)
{
    FakeGameServices services;
    LevelScreen level(services.Links());
    if (filled)
    {
        Place(level, BuildingType::MainBuilding, 2, 2, "main");
        Building* home = Place(level, BuildingType::House, 8, 4, "home");
        home->SetDrawState(BuildingAction::Construct, BuildingAction::Idle, 0.5f, 10.0f);
        Place(level, BuildingType::PigFarm, 14, 8, "farm")->SetOnFire();
        level.GetEconomy().SetResourceAmount(1, 120);
        level.GetScriptServices().SetFlag("door");
        level.GetProperties().AddWayPoint("gate", IntPoint(10, 20));
        level.GetDialogs().CreateEventCondition(String("Enemy.Killed"));
        level.GetHintOverlay()->AddArrow("Entity.home,90");
        level.GetHintOverlay()->AddHighlight("Entity.farm");
        level.GetHintOverlay()->AddHighlight("10,20,30,40");
        // ---- scripts: a character patrolling while it waits on a trigger.
        auto* npc = new Npc(NpcClass::BullSpear);
        npc->SetName("teller");
        level.AddEntity(npc);
        npc->ParseScript(u"popup text Story.Bubble\npatrol 3 3 2 2\n"
                         u"WaitTrigger Goal.Completed.g1\nwaitclick");
        npc->OnLevelStart();
        // Villagers: one at home, one talking to another later in the list.
        auto* resident = new Stovik(WString(u"Ada"), 1, home);
        level.AddEntity(resident);
        resident->SetMapPosition(level.GetGrid().GridToScreen(10.5f, 12.5f));
        auto* partner = new Stovik(WString(u"Bo"), 0, nullptr);
        level.AddEntity(partner);
        partner->SetMapPosition(level.GetGrid().GridToScreen(11.5f, 13.5f));
        resident->SetTask(StovikTask::Talk, partner);
        for (int i = 0; i < 5; ++i)
            level.Update(0.1f);
    }
    level.SaveLevelToDump();
    const Array<uint8_t>& bytes = level.GetDump().GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

// ---- Decor: a level with one entity of every saved decor list.
std::string SavedDecorLevel()
{
    FakeGameServices services;
    LevelScreen level(services.Links());
    auto* decor = new DecorEntity(nullptr);
    decor->SetMapPosition(Vector2(300.0f, 300.0f));
    level.AddEntity(decor);
    decor->FadeOut(2.0f);
    auto* flyer = new FlyingDecor(nullptr);
    level.AddEntity(flyer);
    flyer->StartWandering();
    auto* animal = new MovingDecor(nullptr);
    level.AddEntity(animal);
    animal->SetRoamArea(400.0f, 400.0f, 2, 2);
    animal->PlaceAtRandomSpot();
    level.AddEntity(new LightflySwarm(4, 40, 30, 50, 50, 1.0f, 0.5f));
    level.AddEntity(new ButterflySwarm(3, 40, 30, 20, 30, 1.0f, 1.0f, nullptr, true));
    auto* wave = new Wave(15.0f, 1);
    wave->SetMapPosition(Vector2(200.0f, 500.0f));
    level.AddEntity(wave);
    for (int i = 0; i < 5; ++i)
        level.Update(0.1f);
    level.SaveLevelToDump();
    const Array<uint8_t>& bytes = level.GetDump().GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

// ---- Enemies: a level with a creature of every list from dragons to
// enemy emitters, each kept by its building where it has one.
std::string SavedEnemyLevel()
{
    FakeGameServices services;
    LevelScreen level(services.Links());
    Place(level, BuildingType::MainBuilding, 2, 2, "main");
    Building* farm = Place(level, BuildingType::PigFarm, 10, 4, "farm");
    Building* nest = Place(level, BuildingType::DragonNest, 4, 12, "nest");
    Building* theatre = Place(level, BuildingType::Theatre, 12, 12, "theatre");
    for (int kind : {LivestockKind::Swine, LivestockKind::Chicken})
    {
        auto* animal = new Livestock(WString(u"Swine"), kind, farm);
        level.AddEntity(animal);
        farm->AdoptAnimal(animal);
        animal->StartAtFarm(0.5f);
    }
    auto* dragon = new Dragon(nest);
    level.AddEntity(dragon);
    nest->AdoptAnimal(dragon);
    dragon->StartAtNest();
    auto* actor = new TheatreActor(theatre);
    level.AddEntity(actor);
    theatre->AdoptAnimal(actor);
    actor->PlaceAtTheatre(true, false);
    level.AddEntity(new EnemyEmitter());
    level.GetProperties().AddWayPoint("gate", IntPoint(300, 300));
    auto* raider = new Enemy(0, EnemyType::Ogre, true);
    level.AddEntity(raider);
    Array<IntPoint> points;
    points.Add(IntPoint(300, 300));
    raider->StartAtEmitter(IntPoint(600, 500), points);
    raider->TakeDamage(1.0f);
    for (int i = 0; i < 5; ++i)
        level.Update(0.1f);
    level.SaveLevelToDump();
    const Array<uint8_t>& bytes = level.GetDump().GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

// ---- Collectables: a pile dropped by a building, a marked pile, a chest and
// a pile emitter.
std::string SavedCollectableLevel()
{
    FakeGameServices services;
    LevelScreen level(services.Links());
    Building* farm = Place(level, BuildingType::PigFarm, 10, 4, "farm");
    struct
    {
        int column, row, resource;
        Building* owner;
        bool chest, marked;
    } const piles[] = {{12, 8, 0, farm, false, false},
                       {14, 9, 2, nullptr, false, true},
                       {6, 14, 1, nullptr, true, false}};
    for (const auto& p : piles)
    {
        auto* pile = new Collectable(level.GetGrid().GetSquare(p.column, p.row), p.owner);
        pile->SetContents(AmountList(p.resource, 20));
        if (p.chest)
            pile->MakeChest();
        pile->SetMapPosition(level.GetGrid().GridToScreen(p.column + 0.5f, p.row + 0.5f));
        level.AddEntity(pile);
        if (p.marked)
            pile->SetMarked(true);
    }
    auto* emitter = new CollectableEmitter();
    emitter->SetResourceType(1);
    emitter->SetCount(IntRange(5, 10));
    emitter->SetPeriod(IntRange(2, 3));
    emitter->SetMapPosition(level.GetGrid().GridToScreen(3.5f, 20.5f));
    level.AddEntity(emitter);
    for (int i = 0; i < 5; ++i)
        level.Update(0.1f);
    level.SaveLevelToDump();
    const Array<uint8_t>& bytes = level.GetDump().GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::InstallDiscardLog();
    fuzzsupport::WriteSeeds(*argc, *argv,
                            {SavedLevel(false), SavedLevel(true), SavedDecorLevel(),
                             SavedEnemyLevel(), SavedCollectableLevel()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    FakeGameServices services;
    LevelScreen level(services.Links());
    level.GetDump().WriteBytes(data, static_cast<int>(size));
    level.GetDump().Rewind();
    bool restored = false;
    try
    {
        restored = level.LoadLevelFromDump();
    }
    catch (const Exception&)
    {
    }
    if (!restored)
        return 0;
    // A level the restore accepted is one the game runs and saves again.
    level.SetUpAfterLoad();
    for (int i = 0; i < 3; ++i)
        level.Update(0.1f);
    level.SaveLevelToDump();
    return 0;
}
