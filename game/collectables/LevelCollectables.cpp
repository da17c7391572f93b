/*
 * Places a level file's collectables on the level and keeps the lists through which the rest of
 * the game reaches them. AddCollectablesFromRecords sets up each entity and hands it to the level;
 * an emitter then enters its list from its own OnAddedToLevel. SetActive walks the lists of items
 * and emitters by name, while the save methods pass the level on to collectablesave, which writes
 * those two lists in their current order. The pick-up list is kept apart and is not written there.
 */
#include "game/collectables/LevelCollectables.h"

#include "framework/core/Log.h"
#include "game/app/common/ItemType.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/CollectableEmitter.h"
#include "game/collectables/CollectableSave.h"
#include "game/level/EntityLists.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelPartOf.h"
#include "game/level/LevelParts.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

namespace
{

Vector2 PointOf(const IntPoint& point)
{
    return Vector2(static_cast<float>(point.x), static_cast<float>(point.y));
}

// The square under a map point; a point off the grid takes no square of it
// (the entity then lies nowhere and is left out).
LevelSquare* SquareUnder(LevelScreen& level, const IntPoint& point, const char* element)
{
    // The cell is worked out first and looked up second, because FindSquare answers null for a
    // cell outside the grid, and that null is what tells the caller to skip the record.
    const IntPoint cell =
        level.GetGrid().ScreenToSquare(static_cast<float>(point.x), static_cast<float>(point.y));
    LevelSquare* square = level.GetGrid().FindSquare(cell.x, cell.y);
    if (square == nullptr)
        LogPrintf("warning: level '%s': <%s> at %i %i lies off the grid; skipped\n",
                  level.GetProperties().GetLevelName(), element, point.x, point.y);
    return square;
}

} // namespace

// Every entity gets its name, position and settings before AddEntity, since joining the level may
// already read them. The result counts only entities really added: three pile records with one off
// the grid give 2.
int AddCollectablesFromRecords(LevelScreen& level, const LevelFileData& data)
{
    int added = 0;
    for (const LevelCollectableRecord& record : data.collectables)
    {
        LevelSquare* square = SquareUnder(level, record.position, "CollectableResources");
        if (square == nullptr)
            continue;
        auto* pile = new Collectable(square, nullptr);
        pile->SetContents(AmountList(record.resource, record.amount));
        pile->SetMapPosition(PointOf(record.position));
        pile->SetName(record.id);
        // The flag is only ever switched on here; a record that needs no activation leaves the
        // entity's own default.
        if (record.needActivate)
            pile->SetInactive(true);
        level.AddEntity(pile);
        ++added;
    }
    for (const LevelChestRecord& record : data.chests)
    {
        LevelSquare* square = SquareUnder(level, record.position, "ItemsChest");
        if (square == nullptr)
            continue;
        auto* chest = new Collectable(square, nullptr);
        chest->SetName(record.id);
        chest->SetContents(record.contents);
        chest->MakeChest();
        if (record.questItem != ItemType::None)
            chest->SetContents(AmountList(record.questItem, 1));
        chest->SetMapPosition(PointOf(record.position));
        if (record.needActivate)
            chest->SetInactive(true);
        level.AddEntity(chest);
        ++added;
    }
    // Emitters go through no grid check here and so are all counted; each looks up its square from
    // its map position when it joins.
    for (const LevelPileEmitterRecord& record : data.pileEmitters)
    {
        auto* emitter = new CollectableEmitter();
        emitter->SetResourceType(record.resource);
        emitter->SetCount(record.amount);
        if (record.periodGiven)
            emitter->SetPeriod(record.period);
        // Without a given delay the member's 0 stands, and the first drop falls due on the first
        // update that counts time. With 30 the countdown starts at 30 seconds.
        if (record.delayGiven)
            emitter->SetDelay(record.delay);
        emitter->SetName(record.id);
        if (record.needActivate)
            emitter->SetInactive(true);
        emitter->SetMapPosition(PointOf(record.position));
        // Must stay last: OnAddedToLevel copies the delay into the countdown and takes the square
        // from the position, so values set afterwards would miss both.
        level.AddEntity(emitter);
        ++added;
    }
    return added;
}

// Explicit instantiations: the members of both templates are generated here for LevelCollectables.
template class LevelPartOf<LevelCollectables>;
template struct LevelPartFace<LevelCollectables, LevelSaveBlock>;

void LevelCollectables::Add(Collectable* item)
{
    AddOnce(items, item);
}

// Leaves the pick-up list alone; a marked item has to leave that one through RemoveFromPickUpList.
void LevelCollectables::Remove(Collectable* item)
{
    RemoveFrom(items, item);
}

void LevelCollectables::AddToPickUpList(Collectable* item)
{
    AddOnce(pickUpList, item);
}

void LevelCollectables::RemoveFromPickUpList(Collectable* item)
{
    RemoveFrom(pickUpList, item);
}

void LevelCollectables::AddEmitter(CollectableEmitter* emitter)
{
    AddOnce(emitters, emitter);
}

void LevelCollectables::RemoveEmitter(CollectableEmitter* emitter)
{
    RemoveFrom(emitters, emitter);
}

void LevelCollectables::SetActive(const String& name, bool active)
{
    // Activating a collectable can add sparkles but never changes the lists;
    // copies keep the walk safe all the same.
    const std::vector<Collectable*> named = items;
    for (Collectable* item : named)
        if (item->GetName().CompareNoCase(name) == 0)
            item->SetInactive(!active);
    // An emitter that is switched off keeps its countdown, so one with 12 seconds left still waits
    // those 12 after it is switched on again.
    const std::vector<CollectableEmitter*> spots = emitters;
    for (CollectableEmitter* emitter : spots)
        if (emitter->GetName().CompareNoCase(name) == 0)
            emitter->SetInactive(!active);
}

LevelEntity* LevelCollectables::FindLinkById(int32_t id) const
{
    // Negative ids stand for no link, so they end the search before an entity could match one.
    if (id < 0)
        return nullptr;
    // Searches all entities of the level, not just the lists kept here, because the link may name
    // a villager.
    for (LevelEntity* entity : level.GetEntities())
        if (entity->GetId() == id)
            return entity;
    return nullptr;
}

void LevelCollectables::FireEvent(int32_t code, Collectable* item)
{
    level.GetEventListeners().FireItemEvent(code, item);
}

void LevelCollectables::WriteRecords(GameStateDump& out) const
{
    collectablesave::WriteRecords(level, out);
}

void LevelCollectables::WriteStates(GameStateDump& out) const
{
    collectablesave::WriteStates(level, out);
}

// Each call starts with empty lists of its own. The object keeps a reference to the level, so it
// must not outlive it.
std::unique_ptr<LevelSaveBlock::Restore> LevelCollectables::StartRestore()
{
    return std::make_unique<collectablesave::Restore>(level);
}
