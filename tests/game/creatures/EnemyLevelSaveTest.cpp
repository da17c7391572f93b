// Raiders, emitters, farm animals, the dragon and the theatre's actor in a
// whole level save: they come back with their links to the buildings that
// keep them, the restored level writes the same bytes, and damaged records
// are refused.
#include "EnemyFixture.h"

#include "game/creatures/Dragon.h"
#include "game/creatures/LevelEnemies.h"
#include "game/creatures/Livestock.h"
#include "game/creatures/TheatreActor.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelLoading.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelSave.h"
#include "tests/support/SaveBytes.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The first place at or after `from` where the int32 value stands.
size_t Find(const std::vector<uint8_t>& bytes, int32_t value, size_t from = 0)
{
    uint8_t pattern[4];
    std::memcpy(pattern, &value, 4);
    // Each byte offset is tried, because one-byte flags in the records shift later numbers off
    // multiples of four. Writing the limit as i + 4 also copes with fewer than four bytes, where
    // size() - 4 would wrap around.
    for (size_t i = from; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, pattern, 4) == 0)
            return i;
    // The size of the buffer means the value was not found.
    return bytes.size();
}

// An empty command list gives -1, so two creatures can be compared without first checking that
// they have commands.
int TopTask(const Creature& creature)
{
    return creature.GetCommands().IsEmpty() ? -1 : creature.GetTopCommand().task;
}

// Adds saving and restoring to the raid village. A level is saved to bytes, the bytes go through a
// real file, and the restored level lives beside the original until the test ends, so the two can
// be compared object by object.
struct EnemyLevelSaveTest : RaidFixture
{
    ~EnemyLevelSaveTest() override
    {
        // A restored level may hang under a parent widget. It is taken out before it is destroyed,
        // so the parent keeps no pointer to it; the services it was built with belong to the base
        // fixture and are still alive here.
        for (auto& back : restored)
            if (back->GetParent() != nullptr)
                back->GetParent()->RemoveChild(back.get());
        restored.clear();
    }

    LevelScreen* Restore(const std::vector<uint8_t>& dump)
    {
        LevelStart start;
        start.name = "Camp";
        // The dump is wrapped as a save file and written to the temporary folder, so loading takes
        // the path from a file. The fixture owns the result and the caller gets a plain pointer,
        // or null if the save was refused.
        std::unique_ptr<LevelScreen> back = CreateLevelFromDump(
            services.Links(), start, folder.Write("Camp.sav", SaveFileBytes(dump)));
        if (back == nullptr)
            return nullptr;
        restored.push_back(std::move(back));
        return restored.back().get();
    }

    static std::vector<uint8_t> Saved(LevelScreen& from)
    {
        // Saving fills the level's own dump; the returned bytes are a separate vector that later
        // saves do not change.
        from.SaveLevelToDump();
        return DumpBytes(from.GetDump());
    }

    static Building* SameBuilding(const LevelScreen& back, const Building* was)
    {
        // Buildings of two levels are different objects, so they are matched by id. Entries that
        // are not a Building are skipped, and a null building finds nothing.
        for (GridBuilding* standing : back.GetBuildings())
            if (auto* building = dynamic_cast<Building*>(standing))
                if (was != nullptr && building->GetId() == was->GetId())
                    return building;
        return nullptr;
    }

    std::vector<std::unique_ptr<LevelScreen>> restored;
};

TEST_F(EnemyLevelSaveTest, RaidersAnimalsDragonAndActorComeBackWithTheirBuildings)
{
    Building* farm = Place(BuildingType::PigFarm, 4, 4);
    farm->SpawnResidents(true);
    Building* nest = Place(BuildingType::DragonNest, 12, 4);
    nest->SpawnResidents(true);
    Building* theatre = Place(BuildingType::Theatre, 4, 12);
    theatre->SpawnResidents(true);
    // The way point comes first, since the emitter below refers to it by the name "gate".
    level.GetProperties().AddWayPoint(String("gate"), IntPoint(700, 300));
    Emitter({{u"position", u"1000 300"},
             {u"delay", u"30"},
             {u"period", u"100"},
             {u"type", u"Ogre"},
             {u"enemyId", u"ogre"},
             {u"wayPoints", u"gate"}});
    Place(BuildingType::MainBuilding, 12, 12);
    Enemy* raider = Raider(EnemyType::Bear, 20.0f, 20.0f, true);
    // The two raiders take different damage, 1 and 2.5, so that their speed factors differ and a
    // mix-up between them would show.
    raider->TakeDamage(1.0f);
    Enemy* wounded = Raider(EnemyType::Zombie, 18.0f, 6.0f);
    wounded->TakeDamage(2.5f);
    // Half a second moves creatures and countdown off their starting values. It is far below the
    // emitter's delay of 30, so the raiders remain the two placed here.
    for (int i = 0; i < 5; ++i)
        level.Update(0.1f);
    // These counts make sure there is something of each kind to save and keep the indexed
    // comparisons below within range.
    ASSERT_EQ(level.GetEnemies().GetLivestock().size(), 3u);
    ASSERT_EQ(level.GetEnemies().GetDragons().size(), 1u);
    ASSERT_EQ(level.GetEnemies().GetTheatreActors().size(), 1u);
    ASSERT_EQ(level.GetEnemies().GetRaiders().size(), 2u);
    ASSERT_EQ(level.GetEnemies().GetEmitters().size(), 1u);

    const std::vector<uint8_t> first = Saved(level);
    LevelScreen* back = Restore(first);
    ASSERT_NE(back, nullptr) << logs.All();

    ASSERT_EQ(back->GetEnemies().GetDragons().size(), 1u);
    Building* backNest = SameBuilding(*back, nest);
    ASSERT_NE(backNest, nullptr);
    // The link must lead to the nest of the restored level, not to the original one, which is
    // still alive.
    EXPECT_EQ(back->GetEnemies().GetDragons()[0]->GetNest(), backNest);

    ASSERT_EQ(back->GetEnemies().GetTheatreActors().size(), 1u);
    Building* backTheatre = SameBuilding(*back, theatre);
    EXPECT_EQ(back->GetEnemies().GetTheatreActors()[0]->GetTheatre(), backTheatre);

    ASSERT_EQ(back->GetEnemies().GetLivestock().size(), 3u);
    Building* backFarm = SameBuilding(*back, farm);
    // Creatures are paired by index, so this also requires the lists to come back in their saved
    // order.
    for (size_t i = 0; i < 3; ++i)
    {
        const Livestock* was = level.GetEnemies().GetLivestock()[i];
        const Livestock* is = back->GetEnemies().GetLivestock()[i];
        EXPECT_EQ(is->GetFarm(), backFarm) << i;
        EXPECT_EQ(is->GetId(), was->GetId()) << i;
        EXPECT_EQ(is->GetLivestockKind(), was->GetLivestockKind()) << i;
        EXPECT_EQ(is->StaysOnEmptyFarm(), was->StaysOnEmptyFarm()) << i;
        EXPECT_EQ(TopTask(*is), TopTask(*was)) << i;
    }

    ASSERT_EQ(back->GetEnemies().GetRaiders().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        Enemy* was = level.GetEnemies().GetRaiders()[i];
        Enemy* is = back->GetEnemies().GetRaiders()[i];
        EXPECT_EQ(is->GetEnemyType(), was->GetEnemyType()) << i;
        EXPECT_EQ(is->CanStealLivestock(), was->CanStealLivestock()) << i;
        EXPECT_FLOAT_EQ(is->GetSpeedFactor(), was->GetSpeedFactor()) << i;
        EXPECT_EQ(is->IsFleeing(), was->IsFleeing()) << i;
        EXPECT_FLOAT_EQ(is->GetMapPosition().x, was->GetMapPosition().x) << i;
    }
    // The one wounded more walks slower.
    EXPECT_LT(back->GetEnemies().GetRaiders()[1]->GetSpeedFactor(),
              back->GetEnemies().GetRaiders()[0]->GetSpeedFactor());
    ASSERT_EQ(back->GetEnemies().GetEmitters().size(), 1u);
    EXPECT_FLOAT_EQ(back->GetEnemies().GetEmitters()[0]->GetCountdown(),
                    level.GetEnemies().GetEmitters()[0]->GetCountdown());

    // The restored level writes exactly what it read, and plays on without
    // its buildings making a second set of creatures.
    EXPECT_EQ(Saved(*back), first);
    // These two seconds come after the byte comparison because they change the state that was
    // compared.
    for (int i = 0; i < 20; ++i)
        back->Update(0.1f);
    // The buildings are asked for residents again; they must recognise the restored creatures as
    // theirs and leave the counts as they are.
    backFarm->SpawnResidents(false);
    backNest->SpawnResidents(false);
    backTheatre->SpawnResidents(false);
    EXPECT_EQ(back->GetEnemies().GetLivestock().size(), 3u);
    EXPECT_EQ(back->GetEnemies().GetDragons().size(), 1u);
    EXPECT_EQ(back->GetEnemies().GetTheatreActors().size(), 1u);

    // The emitter lets out raiders that bear the id it was saved with.
    EnemyEmitter* emitter = back->GetEnemies().GetEmitters()[0];
    const size_t raiders = back->GetEnemies().GetRaiders().size();
    // At most 100 seconds are run, more than the emitter's delay of 30, and the loop stops at the
    // first newcomer. Updating the emitter alone keeps the other raiders from leaving and
    // upsetting the count.
    for (int step = 0; step < 1000 && back->GetEnemies().GetRaiders().size() == raiders; ++step)
        emitter->OnUpdate(0.1f);
    ASSERT_EQ(back->GetEnemies().GetRaiders().size(), raiders + 1);
    // The newcomer stands last in the list. Its name comes from the enemyId "ogre", not from the
    // type "Ogre".
    EXPECT_EQ(back->GetEnemies().GetRaiders().back()->GetName(), String("ogre"));
}

// A creature whose building is gone (an animal walking off a sold farm)
// comes back without one.
TEST_F(EnemyLevelSaveTest, AnAnimalWithoutAFarmComesBackWithoutOne)
{
    // The null farm is the state to be saved. The level takes the animal over with AddEntity.
    auto* stray = new Livestock(WString(u"Chicken"), LivestockKind::Chicken, nullptr);
    level.AddEntity(stray);
    stray->SetMapPosition(level.GetGrid().GridToScreen(6.5f, 6.5f));
    const std::vector<uint8_t> first = Saved(level);
    LevelScreen* back = Restore(first);
    ASSERT_NE(back, nullptr) << logs.All();
    ASSERT_EQ(back->GetEnemies().GetLivestock().size(), 1u);
    EXPECT_EQ(back->GetEnemies().GetLivestock()[0]->GetFarm(), nullptr);
    EXPECT_EQ(back->GetEnemies().GetLivestock()[0]->GetLivestockKind(), LivestockKind::Chicken);
    EXPECT_EQ(Saved(*back), first);
}

// Records cut short, of kinds that cannot be, or counting more creatures
// than the save holds: the restore is refused with the dump's read error and
// nothing of it stays alive (the sanitizers see any leak).
TEST_F(EnemyLevelSaveTest, DamagedCreatureRecordsAreRefused)
{
    // A level with one raider and nothing else: the records are eight empty
    // lists' counts, then the raider's count, class, type and flag.
    Raider(EnemyType::Ogre, 10.0f, 10.0f, true);
    const std::vector<uint8_t> raider = Saved(level);
    const size_t records = Find(raider, levelsave::kSquaresMarker) + 4;
    // Seven counts of four bytes precede the one for the raiders, which puts it 28 bytes after the
    // marker.
    const size_t enemyCount = records + 7 * 4;
    // Find returns the given offset only if the value 1 stands right there. Should the layout
    // change, the test stops here instead of damaging some other field below.
    ASSERT_EQ(Find(raider, 1, enemyCount), enemyCount);
    const size_t raiderStates = Find(raider, levelsave::kRecordsMarker, records) + 4;
    const size_t raiderEnd = Find(raider, levelsave::kStatesMarker, raiderStates);

    // One farm animal alone: its count, farm id and kind.
    LevelScreen farmLevel{services.Links()};
    farmLevel.AddEntity(new Livestock(WString(u"Swine"), LivestockKind::Swine, nullptr));
    const std::vector<uint8_t> animal = Saved(farmLevel);
    const size_t animalCount = Find(animal, levelsave::kSquaresMarker) + 4 + 6 * 4;
    ASSERT_EQ(Find(animal, 1, animalCount), animalCount);

    // The bytes are taken by value, so each case damages its own copy and the good save stays
    // whole for the next one.
    auto put = [](std::vector<uint8_t> bytes, size_t at, int32_t value)
    {
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    auto cut = [](const std::vector<uint8_t>& bytes, size_t size)
    { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(size)); };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Offsets count from the list's count. For the raider, +4 is the class and +8 the type; 4 for
    // the count plus 9 for class, type and flag ends that record, and 3 more bytes cut into the
    // number after it. For the animal, +4 is the farm id and +8 the kind.
    const std::vector<Case> cases = {
        {"enemy class 9", put(raider, enemyCount + 4, 9)},
        {"enemy type -2", put(raider, enemyCount + 8, -2)},
        {"a million enemies", put(raider, enemyCount, 1000000)},
        {"cut in the enemy's record", cut(raider, enemyCount + 6)},
        {"cut in the enemy's identity", cut(raider, enemyCount + 4 + 9 + 3)},
        {"cut in the enemy's state", cut(raider, raiderStates + 12)},
        {"cut before the states' end", cut(raider, raiderEnd - 1)},
        {"animal kind 5", put(animal, animalCount + 8, 5)},
        {"two animals saved as one", put(animal, animalCount, 2)},
    };
    for (const Case& c : cases)
    {
        // The log is emptied for each case, so a message left by an earlier one cannot satisfy the
        // counts below.
        logs.lines.clear();
        EXPECT_EQ(Restore(c.bytes), nullptr) << c.name;
        EXPECT_GE(logs.Count("Error reading game state dump"), 1) << c.name << "\n" << logs.All();
        EXPECT_GE(logs.Count("is not restored"), 1) << c.name;
    }
    // The undamaged saves still restore, which ties the refusals above to the damage and shows
    // that the failed attempts left nothing in the way.
    ASSERT_NE(Restore(raider), nullptr) << logs.All();
    ASSERT_NE(Restore(animal), nullptr) << logs.All();
}

} // namespace
