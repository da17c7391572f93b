/*
 * Writes the level's collectables and emitters to a dump and builds them again from it in two
 * passes. The first pass carries what is needed to create each entity, the second its full state,
 * matched to the entity by position in the list alone. On restore the order is ReadRecords, Join,
 * ReadStates, with ownership passing to the level in the middle step.
 */
#include "game/collectables/CollectableSave.h"

#include "game/collectables/Collectable.h"
#include "game/collectables/CollectableEmitter.h"
#include "game/collectables/LevelCollectables.h"
#include "game/collectables/PileOwner.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelScreen.h"

namespace
{

// The identity block of an entity: name count, id, position and five bytes.
constexpr int kIdentityBytes = 2 + 4 + 8 + 5;
constexpr int kCollectableRecordBytes = 3 * 4 + kIdentityBytes;

} // namespace

namespace collectablesave
{

void WriteRecords(const LevelScreen& level, GameStateDump& out)
{
    const std::vector<Collectable*>& items = level.GetCollectables().GetItems();
    out.WriteInt(static_cast<int32_t>(items.size()));
    for (const Collectable* item : items)
    {
        const LevelSquare* square = item->GetSquare();
        out.WriteInt(int32_t(square != nullptr ? square->column : -1));
        out.WriteInt(int32_t(square != nullptr ? square->row : -1));
        // PileOwner is no LevelEntity, so the cast goes across to the building's entity side to
        // reach its id; a pile without an owner casts to null.
        out.WriteInt(LevelScreen::GetEntityId(dynamic_cast<const LevelEntity*>(item->GetOwner())));
        item->WriteDump(out, true);
    }
    const std::vector<CollectableEmitter*>& spots = level.GetCollectables().GetEmitters();
    out.WriteInt(static_cast<int32_t>(spots.size()));
    for (const CollectableEmitter* emitter : spots)
        emitter->WriteDump(out, true);
}

// Writes no counts or ids, so the lists must hold the same entities in the same order as when
// WriteRecords ran.
void WriteStates(const LevelScreen& level, GameStateDump& out)
{
    for (const Collectable* item : level.GetCollectables().GetItems())
        item->WriteDump(out, false);
    for (const CollectableEmitter* emitter : level.GetCollectables().GetEmitters())
        emitter->WriteDump(out, false);
}

Restore::Restore(LevelScreen& level) : level(level) {}

// Defined here because deleting through the unique_ptr members needs the complete types, which the
// header only declares.
Restore::~Restore() = default;

void Restore::ReadRecords(GameStateDump& in, std::vector<LevelEntity*>& made)
{
    // A record takes at least 12 + 19 = 31 bytes, so a count of 100 needs 3100 bytes left in the
    // dump.
    const int32_t itemCount = in.ReadCount(kCollectableRecordBytes);
    for (int32_t i = 0; i < itemCount; ++i)
    {
        int32_t column = 0, row = 0, ownerId = -1;
        in.ReadInt(column).ReadInt(row).ReadInt(ownerId);
        // A square outside the grid is none: the pile then takes the square
        // under its map position when it joins the level, as it did when it
        // was made there.
        LevelSquare* square = level.GetGrid().FindSquare(column, row);
        // The buildings must be on the level by now: an id that finds none leaves the pile without
        // an owner.
        auto* owner = dynamic_cast<PileOwner*>(level.FindEntityOfKindById(ownerId, EntityBuilding));
        auto item = std::make_unique<Collectable>(square, owner);
        item->ReadDump(in, true);
        // The raw pointer is taken before the move empties item; the entity itself stays at the
        // same address.
        made.push_back(item.get());
        collectables.push_back(std::move(item));
    }
    const int32_t emitterCount = in.ReadCount(kIdentityBytes);
    for (int32_t i = 0; i < emitterCount; ++i)
    {
        auto emitter = std::make_unique<CollectableEmitter>();
        emitter->ReadDump(in, true);
        made.push_back(emitter.get());
        emitters.push_back(std::move(emitter));
    }
}

// Emptying both owning lists makes a second call do nothing, which lets ReadStates call it
// unconditionally. The joined lists keep the record order for the states.
void Restore::Join()
{
    for (std::unique_ptr<Collectable>& owned : collectables)
    {
        joinedCollectables.push_back(owned.release());
        level.AddEntity(joinedCollectables.back());
    }
    collectables.clear();
    for (std::unique_ptr<CollectableEmitter>& owned : emitters)
    {
        joinedEmitters.push_back(owned.release());
        level.AddEntity(joinedEmitters.back());
    }
    emitters.clear();
}

void Restore::ReadStates(GameStateDump& in)
{
    // States must come after joining: an emitter's OnAddedToLevel resets its countdown and stopped
    // flag and would overwrite the values read.
    Join();
    for (Collectable* item : joinedCollectables)
        item->ReadDump(in, false);
    for (CollectableEmitter* emitter : joinedEmitters)
        emitter->ReadDump(in, false);
    joinedCollectables.clear();
    joinedEmitters.clear();
}

} // namespace collectablesave
