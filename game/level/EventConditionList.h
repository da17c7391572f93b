#pragma once
// The level's event conditions: it makes them by name, registers each with
// the level's listeners, owns them until they are removed or the level goes,
// finds them by id (creature commands store a wait as the condition's id) and
// saves and restores them.
//
// The listener list must outlive this list (declare it first in the owner):
// conditions still listed at the end are unregistered and destroyed here.
#include "game/level/EventCondition.h"
#include "game/level/GameEventListenerList.h"

#include "framework/core/Array.h"

class GameStateDump;

class EventConditionList
{
public:
    // A new level's list: the condition id counter starts again at 0.
    EventConditionList(GameEventListenerList& listeners, const EventConditionObjectNames& names);
    ~EventConditionList();
    EventConditionList(const EventConditionList&) = delete;
    EventConditionList& operator=(const EventConditionList&) = delete;

    // The condition for the name, appended here and to the listener list; null
    // for a name that is not in the vocabulary (the caller asks again later).
    EventCondition* CreateEventCondition(const String& name);
    // Unregisters and destroys a listed condition; null or an unlisted one is
    // ignored.
    void RemoveEventCondition(EventCondition* condition);
    // -1 for null.
    static int32_t GetEventConditionId(const EventCondition* condition);
    // Null for a negative id or when no listed condition has it.
    EventCondition* FindEventConditionById(int32_t id) const;

    int GetCount() const { return conditions.GetCount(); }
    EventCondition* operator[](int i) const { return conditions[i]; }

    // int32 count, then per condition in list order its name and its block.
    void WriteDump(GameStateDump& dump) const;
    // Makes every stored condition again by name and lets it read its block.
    // A count the dump cannot hold or a name outside the vocabulary is a
    // damaged save: it throws, and the conditions made so far stay listed
    // (they go with the level).
    void ReadDump(GameStateDump& dump);

private:
    GameEventListenerList& listeners;
    const EventConditionObjectNames& names;
    // Owned.
    Array<EventCondition*> conditions;
};
