// The save records and blocks of raiders and their emitters: what is written
// comes back, and a record naming a kind that cannot be is refused.
#include "EnemyFixture.h"

#include "framework/core/Exception.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/ItemType.h"
#include "game/creatures/EnemySave.h"
#include "game/creatures/LevelEnemies.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelProperties.h"
#include "tests/support/RecordingDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

// Writes the entity as a level save does (record, identity, state) and makes
// it again from what was written.
template <class T>
std::unique_ptr<T> RoundTrip(LevelScreen& level, const T& entity)
{
    GameStateDump dump;
    EXPECT_TRUE(WriteEnemyOrAnimalRecord(entity, dump));
    entity.WriteDump(dump, true);
    entity.WriteDump(dump, false);
    dump.Rewind();
    std::unique_ptr<T> made(
        dynamic_cast<T*>(ReadEnemyOrAnimalRecord(entity.GetKind(), dump, level)));
    EXPECT_NE(made, nullptr);
    if (made != nullptr)
    {
        made->ReadDump(dump, true);
        made->ReadDump(dump, false);
        EXPECT_EQ(dump.GetRemaining(), 0);
    }
    return made;
}

// The state the entity writes to a save, byte for byte: a copy that comes
// back from a save whole writes the same again, and so goes on where the
// original would (the same exit, the next way point, the same health left).
template <class T>
std::vector<uint8_t> SavedState(const T& entity)
{
    GameStateDump dump;
    entity.WriteDump(dump, false);
    return std::vector<uint8_t>(dump.GetBytes().begin(), dump.GetBytes().end());
}

TEST_F(RaidFixture, AnEnemyMidRaidComesBackFromTheSave)
{
    level.GetEconomy().SetResourceAmount(ItemType::Gold, 40);
    auto* enemy = new Enemy(2, EnemyType::Zombie, true);
    level.AddEntity(enemy);
    Array<IntPoint> points;
    points.Add(IntPoint(300, 200));
    points.Add(IntPoint(250, 260));
    enemy->StartAtEmitter(IntPoint(600, 500), points);
    enemy->TakeDamage(1.5f);
    std::unique_ptr<Enemy> copy = RoundTrip(level, *enemy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetEnemyClass(), 2);
    EXPECT_EQ(copy->GetEnemyType(), EnemyType::Zombie);
    EXPECT_TRUE(copy->CanStealLivestock());
    EXPECT_EQ(copy->GetWayPoints().GetCount(), 2);
    EXPECT_EQ(copy->GetWayPoints()[1].y, 260);
    EXPECT_EQ(copy->GetCommands().GetCount(), enemy->GetCommands().GetCount());
    EXPECT_EQ(copy->GetTopCommand().task, EnemyTask::WayPoints);
    EXPECT_EQ(SavedState(*copy), SavedState(*enemy));
}

TEST_F(RaidFixture, AnEmitterComesBackWithItsCountdownButNoPhase)
{
    level.GetProperties().AddWayPoint(String("gate"), IntPoint(700, 300));
    EnemyEmitter* emitter = Emitter({{u"position", u"1000 300"},
                                     {u"delay", u"3"},
                                     {u"period", u"20 40"},
                                     {u"type", u"Ogre"},
                                     {u"enemyId", u"ogre"},
                                     {u"wayPoints", u"GATE,nowhere"},
                                     {u"allowManyEnemies", u"false"}});
    for (int step = 0; step < 70; ++step)
        emitter->OnUpdate(0.05f);
    ASSERT_TRUE(emitter->IsLeadPhase());
    std::unique_ptr<EnemyEmitter> copy = RoundTrip(level, *emitter);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetEnemyType(), 1);
    EXPECT_FLOAT_EQ(copy->GetCountdown(), emitter->GetCountdown());
    EXPECT_EQ(SavedState(*copy), SavedState(*emitter));
    ASSERT_EQ(copy->GetWayPoints().GetCount(), 1);
    EXPECT_EQ(copy->GetWayPoints()[0].x, 700);
    // A running phase is not part of the save.
    EXPECT_FALSE(copy->IsLeadPhase());
    // On the level it still lets one enemy out at a time: its countdown
    // holds while its next phase runs.
    level.RemoveEntity(emitter, true);
    EnemyEmitter* running = copy.release();
    level.AddEntity(running);
    // No warning runs either: drawn, it shows no marker and sounds none.
    const size_t warnings = services.Only("sound Sounds/EnemyWarning").size();
    RecordingDevice device;
    {
        Canvas canvas(&device, 1024, 768);
        running->DrawOverlay(&canvas);
        canvas.Finish();
    }
    EXPECT_TRUE(device.quads.empty());
    EXPECT_EQ(services.Only("sound Sounds/EnemyWarning").size(), warnings);
    for (int step = 0; step < 1200 && !running->IsLeadPhase(); ++step)
        running->OnUpdate(0.05f);
    ASSERT_TRUE(running->IsLeadPhase());
    const float held = running->GetCountdown();
    running->OnUpdate(0.05f);
    EXPECT_FLOAT_EQ(running->GetCountdown(), held);
    // What it lets out bears the id it was saved with.
    const size_t raiders = level.GetEnemies().GetRaiders().size();
    for (int step = 0; step < 1200 && level.GetEnemies().GetRaiders().size() == raiders; ++step)
        running->OnUpdate(0.05f);
    ASSERT_EQ(level.GetEnemies().GetRaiders().size(), raiders + 1);
    EXPECT_EQ(level.GetEnemies().GetRaiders().back()->GetName(), String("ogre"));
}

TEST_F(RaidFixture, RecordsOfImpossibleKindsAreRefused)
{
    struct Case
    {
        const char* name;
        int kind;
        int32_t a, b;
    };
    const Case cases[] = {
        {"enemy type 4", EntityEnemy, 0, 4},
        {"enemy class -1", EntityEnemy, -1, 0},
        {"animal kind 2", EntityLivestock, -1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameStateDump dump;
        dump.WriteInt(c.a).WriteInt(c.b).WriteByte(false);
        dump.Rewind();
        EXPECT_THROW(ReadEnemyOrAnimalRecord(c.kind, dump, level), Exception);
    }
    GameStateDump empty;
    EXPECT_EQ(ReadEnemyOrAnimalRecord(EntityVillager, empty, level), nullptr);
}

} // namespace
