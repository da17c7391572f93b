/*
 * Runs a timer on a hidden level entity and turns its expiry into resources on one grid square.
 * Joining the level fixes the square, loads the countdown from the delay and registers the emitter
 * with LevelCollectables; OnUpdate then runs the countdown down, calls Emit and either draws the
 * next wait or stops. The dump pair saves the settings together with the running timer, so a
 * restored emitter goes on in mid-wait.
 */
#include "game/collectables/CollectableEmitter.h"

#include "framework/core/Exception.h"
#include "game/app/common/ItemType.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace
{

const char kDumpReadError[] = "Error reading game state dump.";

// Clamps each end on its own and passes them on in the order given: (-5, 2000000) becomes (-5,
// 1000000).
IntRange Bounded(const IntRange& range)
{
    auto bound = [](int value)
    { return std::clamp(value, -CollectableEmitter::MaxBound, CollectableEmitter::MaxBound); };
    return IntRange(bound(range.min), bound(range.max));
}

} // namespace

void CollectableEmitter::SetCount(const IntRange& range)
{
    count = Bounded(range);
}

void CollectableEmitter::SetPeriod(const IntRange& range)
{
    period = Bounded(range);
}

CollectableEmitter::CollectableEmitter() : LevelEntity(EntityCollectableEmitter)
{
    Widget::SetVisible(false);
    SetHitTestable(false);
    selectable = false;
}

void CollectableEmitter::OnAddedToLevel()
{
    LevelEntity::OnAddedToLevel();
    if (level == nullptr)
        return;
    // Position and delay are read here once, so both must be set before the entity joins; a later
    // SetDelay does not touch the running countdown.
    square = level->GetGrid().GetSquareAtPoint(mapPosition);
    countdown = static_cast<float>(delay);
    stopped = false;
    level->GetCollectables().AddEmitter(this);
}

void CollectableEmitter::OnRemovedFromLevel()
{
    if (level != nullptr)
        level->GetCollectables().RemoveEmitter(this);
    LevelEntity::OnRemovedFromLevel();
}

void CollectableEmitter::OnUpdate(float dt)
{
    LevelEntity::OnUpdate(dt);
    // Returning before the countdown is touched freezes it, so the wait goes on from the same
    // value afterwards.
    if (inactive || level == nullptr || LinkOf(level->GetFlow()).IsGamePaused() ||
        level->GetEventListeners().IsBeforeFirstEntityEvent())
        return;
    // An emitter stops here only for want of a period; if it is given one later, it waits a fresh
    // period before its next drop.
    if (stopped)
    {
        if (HasPeriod())
        {
            countdown = static_cast<float>(period.GetRandom());
            stopped = false;
        }
        return;
    }
    countdown -= dt;
    if (countdown > 0.0f)
        return;
    Emit();
    if (HasPeriod())
        countdown = static_cast<float>(period.GetRandom());
    else
        stopped = true;
}

void CollectableEmitter::Emit()
{
    if (resourceType < ItemType::Food || resourceType > 4 || level == nullptr || square == nullptr)
        return;
    int n = count.GetRandom();
    if (n < 1)
        return;
    // Rounds up to a multiple of 5: 7 gives 11 / 5 = 2 and so 10, while 5 gives 9 / 5 = 1 and
    // stays 5.
    n = (n + 4) / 5 * 5;
    if (Collectable* pile = Collectable::FirstOnSquare(square))
    {
        pile->SetContents(AmountList(resourceType, n));
        return;
    }
    auto* pile = new Collectable(square, nullptr);
    pile->SetContents(AmountList(resourceType, n));
    pile->SetMapPosition(mapPosition);
    level->AddEntity(pile);
}

void CollectableEmitter::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    LevelEntity::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    dump.WriteByte(inactive);
    dump.WriteInt(int32_t(count.min));
    dump.WriteInt(int32_t(count.max));
    dump.WriteInt(int32_t(period.min));
    dump.WriteInt(int32_t(period.max));
    dump.WriteInt(int32_t(delay));
    dump.WriteInt(countdown);
    dump.WriteByte(stopped);
    dump.WriteInt(int32_t(resourceType));
    dump.WriteInt(int32_t(square != nullptr ? square->column : 0));
    dump.WriteInt(int32_t(square != nullptr ? square->row : 0));
}

void CollectableEmitter::ReadDump(GameStateDump& dump, bool identityOnly)
{
    LevelEntity::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    // Filled in the order WriteDump puts them: count min and max, period min and max, then the
    // delay.
    int32_t values[5] = {};
    dump.ReadByte(inactive);
    for (int32_t& value : values)
        dump.ReadInt(value);
    dump.ReadInt(countdown);
    dump.ReadByte(stopped);
    int32_t type = 0;
    int32_t column = 0;
    int32_t row = 0;
    dump.ReadInt(type);
    dump.ReadInt(column);
    dump.ReadInt(row);
    SetCount(IntRange(values[0], values[1]));
    SetPeriod(IntRange(values[2], values[3]));
    delay = values[4];
    resourceType = type;
    // An infinite countdown would never run down, and a NaN would fail the > 0 test in OnUpdate
    // and end the wait at once.
    if (!std::isfinite(countdown))
        throw Exception(kDumpReadError);
    if (level != nullptr)
    {
        // A square outside the grid is refused rather than folded onto the
        // grid's first square.
        LevelSquare* saved = level->GetGrid().FindSquare(column, row);
        if (saved == nullptr)
            throw Exception(kDumpReadError);
        square = saved;
    }
}
