#include "game/collectables/LevelCollectables.h"

#include "framework/core/Log.h"
#include "game/app/common/ItemType.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/CollectableEmitter.h"
#include "game/level/LevelFile.h"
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
    const IntPoint cell =
        level.GetGrid().ScreenToSquare(static_cast<float>(point.x), static_cast<float>(point.y));
    LevelSquare* square = level.GetGrid().FindSquare(cell.x, cell.y);
    if (square == nullptr)
        LogPrintf("warning: level '%s': <%s> at %i %i lies off the grid; skipped\n",
                  level.GetLevelName(), element, point.x, point.y);
    return square;
}

} // namespace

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
    for (const LevelPileEmitterRecord& record : data.pileEmitters)
    {
        auto* emitter = new CollectableEmitter();
        emitter->SetResourceType(record.resource);
        emitter->SetCount(record.amount);
        if (record.periodGiven)
            emitter->SetPeriod(record.period);
        if (record.delayGiven)
            emitter->SetDelay(record.delay);
        emitter->SetName(record.id);
        if (record.needActivate)
            emitter->SetInactive(true);
        emitter->SetMapPosition(PointOf(record.position));
        level.AddEntity(emitter);
        ++added;
    }
    return added;
}
