// The level's lists of raiders, emitters, animals, dragons and actors, the
// enemy event, and the emitters a level file places.
#include "game/creatures/LevelEnemies.h"

#include "game/creatures/Dragon.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/EnemyEmitter.h"
#include "game/creatures/EnemySave.h"
#include "game/creatures/Livestock.h"
#include "game/creatures/TheatreActor.h"
#include "game/level/EntityLists.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelPartOf.h"
#include "game/level/LevelScreen.h"

// Explicit instantiations: the templates' members are compiled in this file, where LevelEnemies is
// a complete type.
template class LevelPartOf<LevelEnemies>;
template struct LevelPartFace<LevelEnemies, LevelEnemiesLink>;
template struct LevelPartFace<LevelEnemies, LevelSaveBlock>;

void LevelEnemies::Add(Enemy* enemy)
{
    AddOnce(raiders, enemy);
}

void LevelEnemies::Remove(Enemy* enemy)
{
    RemoveFrom(raiders, enemy);
}

void LevelEnemies::Add(EnemyEmitter* emitter)
{
    AddOnce(emitters, emitter);
}

void LevelEnemies::Remove(EnemyEmitter* emitter)
{
    RemoveFrom(emitters, emitter);
}

void LevelEnemies::Add(Livestock* animal)
{
    AddOnce(livestock, animal);
}

// Has to accept an animal that is no longer listed: the Remove command in
// Livestock::ProcessCommand calls it just before RemoveEntity, and Livestock::OnRemovedFromLevel
// calls it as well.
void LevelEnemies::Remove(Livestock* animal)
{
    RemoveFrom(livestock, animal);
}

void LevelEnemies::Add(Dragon* dragon)
{
    AddOnce(dragons, dragon);
}

void LevelEnemies::Remove(Dragon* dragon)
{
    RemoveFrom(dragons, dragon);
}

void LevelEnemies::Add(TheatreActor* actor)
{
    AddOnce(theatreActors, actor);
}

void LevelEnemies::Remove(TheatreActor* actor)
{
    RemoveFrom(theatreActors, actor);
}

void LevelEnemies::FireEvent(int32_t code, Enemy* enemy)
{
    level.GetEventListeners().FireEnemyEvent(code, enemy);
}

// Acts on every emitter whose name matches, ignoring case, so several emitters sharing a name
// switch together. The flag is inverted on the way: activating passes false to SetNeedActivate. A
// name that matches nothing changes nothing.
void LevelEnemies::SetEmittersActive(const String& name, bool active)
{
    for (EnemyEmitter* emitter : emitters)
        if (emitter->GetName().CompareNoCase(name) == 0)
            emitter->SetNeedActivate(!active);
}

void LevelEnemies::PanicAll()
{
    // Fleeing can drop loot on the level, which never changes this list, but
    // a copy keeps the walk safe all the same.
    const std::vector<Enemy*> all = raiders;
    // Enemies already fleeing are passed over, so a second panic does not restart their flight.
    for (Enemy* enemy : all)
        if (!enemy->IsFleeing())
            enemy->SetTask(EnemyTask::Flee, nullptr);
}

void LevelEnemies::WriteRecords(GameStateDump& out) const
{
    enemysave::WriteRecords(level, out);
}

void LevelEnemies::WriteStates(GameStateDump& out) const
{
    enemysave::WriteStates(level, out);
}

std::unique_ptr<LevelSaveBlock::Restore> LevelEnemies::StartRestore()
{
    return std::make_unique<enemysave::Restore>(level);
}

// Each emitter reads its element before it joins the level, so it is already configured when
// AddEntity sees it. The level then holds the entity; this function keeps no pointer to it.
int AddEnemyEmittersFromRecords(LevelScreen& level, const LevelFileData& data)
{
    int added = 0;
    for (const LevelElement& element : data.enemyEmitters)
    {
        auto* emitter = new EnemyEmitter();
        emitter->ReadXml(element);
        level.AddEntity(emitter);
        ++added;
    }
    return added;
}
