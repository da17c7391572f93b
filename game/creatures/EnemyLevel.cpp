// The level's lists of raiders, emitters, animals, dragons and actors, the
// enemy event, and the emitters a level file places.
#include "game/creatures/EnemyLevel.h"

#include "game/creatures/Dragon.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/EnemyEmitter.h"
#include "game/creatures/Livestock.h"
#include "game/creatures/TheatreActor.h"
#include "game/level/EntityLists.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"

void LevelScreen::AddEnemy(Enemy* enemy)
{
    AddOnce(enemies, enemy);
}

void LevelScreen::RemoveEnemy(Enemy* enemy)
{
    RemoveFrom(enemies, enemy);
}

void LevelScreen::AddEnemyEmitter(EnemyEmitter* emitter)
{
    AddOnce(enemyEmitters, emitter);
}

void LevelScreen::RemoveEnemyEmitter(EnemyEmitter* emitter)
{
    RemoveFrom(enemyEmitters, emitter);
}

void LevelScreen::AddLivestock(Livestock* animal)
{
    AddOnce(livestock, animal);
}

void LevelScreen::RemoveLivestock(Livestock* animal)
{
    RemoveFrom(livestock, animal);
}

void LevelScreen::AddDragon(Dragon* dragon)
{
    AddOnce(dragons, dragon);
}

void LevelScreen::RemoveDragon(Dragon* dragon)
{
    RemoveFrom(dragons, dragon);
}

void LevelScreen::AddTheatreActor(TheatreActor* actor)
{
    AddOnce(theatreActors, actor);
}

void LevelScreen::RemoveTheatreActor(TheatreActor* actor)
{
    RemoveFrom(theatreActors, actor);
}

void LevelScreen::FireEnemyEvent(int32_t code, Enemy* enemy)
{
    eventListeners.FireEnemyEvent(code, enemy);
}

void LevelScreen::SetEnemyEmittersActive(const String& name, bool active)
{
    for (EnemyEmitter* emitter : enemyEmitters)
        if (emitter->GetName().CompareNoCase(name) == 0)
            emitter->SetNeedActivate(!active);
}

void LevelScreen::PanicAllEnemies()
{
    // Fleeing can drop loot on the level, which never changes this list, but
    // a copy keeps the walk safe all the same.
    const std::vector<Enemy*> all = enemies;
    for (Enemy* enemy : all)
        if (!enemy->IsFleeing())
            enemy->SetTask(EnemyTask::Flee, nullptr);
}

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
