/*
 * Saves and restores the five creature lists in two passes. WriteRecords puts down, list by list,
 * a count and then for each creature the data its constructor needs, followed by its identity
 * block; WriteStates then adds the remaining state without counts. Restore mirrors this:
 * ReadRecords builds the creatures and keeps them in its own lists, and ReadStates hands them to
 * the level one by one and reads their state. Both passes take lists and members in the same
 * order, since the states carry nothing that says whose they are.
 */
#include "game/creatures/EnemySave.h"

#include "framework/core/Exception.h"
#include "game/buildings/Building.h"
#include "game/creatures/Dragon.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/EnemyEmitter.h"
#include "game/creatures/LevelEnemies.h"
#include "game/creatures/Livestock.h"
#include "game/creatures/TheatreActor.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelScreen.h"

#include <utility>

namespace
{

const char kDumpReadError[] = "Error reading game state dump.";

// The entity kind of each saved list, in the save's order.
constexpr int kListKinds[enemysave::ListCount] = {EntityDragon, EntityTheatreActor, EntityLivestock,
                                                  EntityEnemy, EntityEnemyEmitter};
// The identity block of an entity: name count, id, position and five bytes.
constexpr int kIdentityBytes = 2 + 4 + 8 + 5;
// The smallest record of each list with its identity block.
constexpr int kRecordBytes[enemysave::ListCount] = {
    4 + kIdentityBytes, 4 + kIdentityBytes, 8 + kIdentityBytes, 9 + kIdentityBytes, kIdentityBytes};

// The level's creatures of one saved list, in the order they joined it.
std::vector<const LevelEntity*> ListOf(const LevelScreen& level, int list)
{
    std::vector<const LevelEntity*> out;
    // Each list holds pointers to a different class, so the lambda is generic and push_back
    // converts each pointer to the common base.
    auto add = [&out](const auto& entities)
    {
        for (const auto* entity : entities)
            out.push_back(entity);
    };
    switch (kListKinds[list])
    {
    case EntityDragon:
        add(level.GetEnemies().GetDragons());
        break;
    case EntityTheatreActor:
        add(level.GetEnemies().GetTheatreActors());
        break;
    case EntityLivestock:
        add(level.GetEnemies().GetLivestock());
        break;
    case EntityEnemy:
        add(level.GetEnemies().GetRaiders());
        break;
    // Emitters are the only kind of kListKinds left here; a kind added to that table needs its own
    // case, or the emitters would be saved in its place.
    default:
        add(level.GetEnemies().GetEmitters());
        break;
    }
    return out;
}

// The level looks the id up among buildings, so the building must be findable there before the
// records are read. An entity that is not a Building ends as null through the cast, and the
// creature is then made without a link.
Building* ReadBuildingLink(GameStateDump& in, LevelScreen& level)
{
    int32_t id = -1;
    in.ReadInt(id);
    return dynamic_cast<Building*>(level.FindEntityOfKindById(id, EntityBuilding));
}

} // namespace

// The kind alone decides the static_cast, so an entity's kind must agree with its class. The
// fields written here must match ReadEnemyOrAnimalRecord in order and size.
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
        // Two int32 and this byte make the 9 bytes that kRecordBytes counts for an enemy ahead of
        // its identity block.
        out.WriteByte(enemy.CanStealLivestock());
        return true;
    }
    case EntityEnemyEmitter:
        // True although nothing is written: an emitter needs no record, because its identity block
        // and state hold all that is saved of it.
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
        // The check comes before the object is made, so a bad number throws with nothing
        // allocated. The type name is then derived from the number, the only form of it in the
        // save.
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

// Tries the three kept classes in turn; enemies and emitters match none of them and stay without a
// keeper, as does an animal whose link was null.
void RejoinKeeper(LevelEntity& entity)
{
    Building* keeper = nullptr;
    if (auto* dragon = dynamic_cast<Dragon*>(&entity))
        keeper = dragon->GetNest();
    else if (auto* actor = dynamic_cast<TheatreActor*>(&entity))
        keeper = actor->GetTheatre();
    else if (auto* animal = dynamic_cast<Livestock*>(&entity))
        keeper = animal->GetFarm();
    // The keeper is set only after one of the casts above succeeded, so the entity is a Creature
    // here and the static cast holds.
    if (keeper != nullptr)
        keeper->AdoptAnimal(static_cast<Creature*>(&entity));
}

namespace enemysave
{

void WriteRecords(const LevelScreen& level, GameStateDump& out)
{
    for (int list = 0; list < ListCount; ++list)
    {
        const std::vector<const LevelEntity*> entities = ListOf(level, list);
        // The count is written for an empty list too, because ReadRecords expects one for each of
        // the five lists.
        out.WriteInt(static_cast<int32_t>(entities.size()));
        for (const LevelEntity* entity : entities)
        {
            // The record goes before the identity block: the reader must construct the object
            // before that object can read its own identity.
            WriteEnemyOrAnimalRecord(*entity, out);
            entity->WriteDump(out, true);
        }
    }
}

// The lists are collected anew here, so they must not change between WriteRecords and this call,
// or states would reach the wrong creatures.
void WriteStates(const LevelScreen& level, GameStateDump& out)
{
    for (int list = 0; list < ListCount; ++list)
        for (const LevelEntity* entity : ListOf(level, list))
            entity->WriteDump(out, false);
}

Restore::Restore(LevelScreen& level) : level(level) {}

// Defined here, where LevelEntity is a complete type, as the unique_ptrs need it to be when they
// delete creatures that never joined the level.
Restore::~Restore() = default;

void Restore::ReadRecords(GameStateDump& in, std::vector<LevelEntity*>& made)
{
    for (int list = 0; list < ListCount; ++list)
    {
        // Passes the smallest size of one record in this list; for an enemy that is 9 + 19 = 28
        // bytes.
        const int32_t count = in.ReadCount(kRecordBytes[list]);
        for (int32_t i = 0; i < count; ++i)
        {
            // Owned from the moment it exists, so an exception while reading its identity deletes
            // it.
            std::unique_ptr<LevelEntity> entity(
                ReadEnemyOrAnimalRecord(kListKinds[list], in, level));
            entity->ReadDump(in, true);
            // The plain pointer is taken before the move on the next line, which leaves `entity`
            // null.
            made.push_back(entity.get());
            lists[list].push_back(std::move(entity));
        }
    }
}

void Restore::ReadStates(GameStateDump& in)
{
    for (std::vector<std::unique_ptr<LevelEntity>>& list : lists)
    {
        for (std::unique_ptr<LevelEntity>& owned : list)
        {
            // Ownership is given up just before the level takes the entity. Should a later read
            // throw, this list still owns only those that have not joined, and its destructor
            // deletes no creature of the level.
            LevelEntity* entity = owned.release();
            level.AddEntity(entity);
            entity->ReadDump(in, false);
            RejoinKeeper(*entity);
        }
        // Only null pointers are left in the list by now.
        list.clear();
    }
}

} // namespace enemysave
