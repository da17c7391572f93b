/*
 * Makes event conditions from names, registers each with the level's listeners and keeps it until
 * removal or the end of the level. A condition sits in two lists, owned by this one and only
 * referenced by the listener list, so both have to change together. Saving stores the names
 * because loading sends them through the same creation path before each condition reads its own
 * block.
 */
#include "game/level/EventConditionList.h"

#include "game/level/GameStateDump.h"

#include "framework/core/Exception.h"

EventConditionList::EventConditionList(GameEventListenerList& listeners,
                                       const EventConditionObjectNames& names)
    : listeners(listeners), names(names)
{
    EventCondition::ResetIdCounter();
}

EventConditionList::~EventConditionList()
{
    for (EventCondition* condition : conditions)
    {
        // Unregistering comes before the delete, so the listener list is not left with a pointer
        // to a destroyed condition.
        listeners.Remove(condition);
        delete condition;
    }
}

EventCondition* EventConditionList::CreateEventCondition(const String& name)
{
    EventCondition* condition = EventCondition::Create(name, names);
    if (!condition)
        return nullptr;
    conditions.Add(condition);
    listeners.Add(condition);
    return condition;
}

void EventConditionList::RemoveEventCondition(EventCondition* condition)
{
    // Only a pointer found in the list gets as far as the delete below.
    int index = condition ? conditions.IndexOf(condition) : -1;
    if (index < 0)
        return;
    listeners.Remove(condition);
    conditions.RemoveAt(index);
    delete condition;
}

int32_t EventConditionList::GetEventConditionId(const EventCondition* condition)
{
    return condition ? condition->GetId() : -1;
}

EventCondition* EventConditionList::FindEventConditionById(int32_t id) const
{
    // The -1 that GetEventConditionId gives for null turns back into null here.
    if (id < 0)
        return nullptr;
    for (EventCondition* condition : conditions)
        if (condition->GetId() == id)
            return condition;
    return nullptr;
}

void EventConditionList::WriteDump(GameStateDump& dump) const
{
    dump.WriteInt(int32_t(conditions.GetCount()));
    for (const EventCondition* condition : conditions)
    {
        dump.WriteString(condition->GetName());
        condition->WriteDump(dump);
    }
}

void EventConditionList::ReadDump(GameStateDump& dump)
{
    // Each entry takes at least its name's count, the fired byte and the id.
    const int32_t n = dump.ReadCount(2 + 1 + 4);
    for (int32_t i = 0; i < n; ++i)
    {
        String name;
        dump.ReadString(name);
        EventCondition* condition = CreateEventCondition(name);
        if (!condition)
            throw Exception(String("Error reading game state dump: unknown event condition \"") +
                            name + "\".");
        // Creation handed out a fresh id; the block replaces it with the saved one, so ids stored
        // elsewhere still find their condition.
        condition->ReadDump(dump);
    }
}
