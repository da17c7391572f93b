#include "game/creatures/EnemySave.h"

#include "framework/core/Exception.h"
#include "game/buildings/Building.h"
#include "game/creatures/Dragon.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/EnemyEmitter.h"
#include "game/creatures/Livestock.h"
#include "game/creatures/TheatreActor.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelScreen.h"

namespace
{

const char kDumpReadError[] = "Error reading game state dump.";

Building* ReadBuildingLink(GameStateDump& in, LevelScreen& level)
{
    int32_t id = -1;
    in.ReadInt(id);
    return dynamic_cast<Building*>(level.FindEntityOfKindById(id, EntityBuilding));
}

} // namespace

bool WriteEnemyOrAnimalRecord(const LevelEntity& entity, GameStateDump& out)
{
    switch (entity.GetKind())
    {
    case EntityDragon:
        out.WriteInt(EntityLinkId(static_cast<const Dragon&>(entity).GetNest()));
        return true;
    case EntityTheatreActor:
        out.WriteInt(EntityLinkId(static_cast<const TheatreActor&>(entity).GetTheatre()));
        return true;
    case EntityLivestock:
    {
        const auto& animal = static_cast<const Livestock&>(entity);
        out.WriteInt(EntityLinkId(animal.GetFarm()));
        out.WriteInt(int32_t(animal.GetLivestockKind()));
        return true;
    }
    case EntityEnemy:
    {
        const auto& enemy = static_cast<const Enemy&>(entity);
        out.WriteInt(int32_t(enemy.GetEnemyClass()));
        out.WriteInt(int32_t(enemy.GetEnemyType()));
        out.WriteByte(enemy.CanStealLivestock());
        return true;
    }
    case EntityEnemyEmitter:
        return true;
    default:
        return false;
    }
}

LevelEntity* ReadEnemyOrAnimalRecord(int kind, GameStateDump& in, LevelScreen& level)
{
    switch (kind)
    {
    case EntityDragon:
        return new Dragon(ReadBuildingLink(in, level));
    case EntityTheatreActor:
        return new TheatreActor(ReadBuildingLink(in, level));
    case EntityLivestock:
    {
        Building* farm = ReadBuildingLink(in, level);
        int32_t animal = 0;
        in.ReadInt(animal);
        if (animal != LivestockKind::Swine && animal != LivestockKind::Chicken)
            throw Exception(kDumpReadError);
        return new Livestock(WString(animal == LivestockKind::Swine ? u"Swine" : u"Chicken"),
                             animal, farm);
    }
    case EntityEnemy:
    {
        int32_t enemyClass = 0;
        int32_t type = 0;
        bool canSteal = false;
        in.ReadInt(enemyClass).ReadInt(type).ReadByte(canSteal);
        if (enemyClass < 0 || enemyClass >= EnemyClass::Count || type < 0 ||
            type >= EnemyType::Count)
            throw Exception(kDumpReadError);
        return new Enemy(enemyClass, type, canSteal);
    }
    case EntityEnemyEmitter:
        return new EnemyEmitter();
    default:
        return nullptr;
    }
}

void RejoinKeeper(LevelEntity& entity)
{
    Building* keeper = nullptr;
    if (auto* dragon = dynamic_cast<Dragon*>(&entity))
        keeper = dragon->GetNest();
    else if (auto* actor = dynamic_cast<TheatreActor*>(&entity))
        keeper = actor->GetTheatre();
    else if (auto* animal = dynamic_cast<Livestock*>(&entity))
        keeper = animal->GetFarm();
    if (keeper != nullptr)
        keeper->AdoptAnimal(static_cast<Creature*>(&entity));
}
