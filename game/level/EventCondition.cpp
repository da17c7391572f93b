/*
 * Turns a dotted name such as Construction.Placed.Mill into a condition object that remembers that
 * a matching event has happened. Parse looks the pieces up in a fixed vocabulary, and Create makes
 * the class for the category found. The event handlers compare the event code first and then,
 * where the event has an object, its name through Match. A save keeps the fired flag and an id
 * drawn from a shared counter.
 */
#include "game/level/EventCondition.h"

#include "game/level/GameStateDump.h"

#include "framework/core/Exception.h"

#include <climits>
#include <vector>

namespace
{

// The next id to hand out; ReadDump raises it past restored ids.
int32_t idCounter = 0;

// The vocabulary: per category its name and its event names by code. A null
// name is a code that no condition can name.
struct CategoryNames
{
    EventCategory category;
    const char* name;
    std::vector<const char*> events;
};

// An event's place in its list is its code: Construction.Selected is 12 only because the null at
// 11 holds a place. Inserting, removing or moving a name changes the codes of others.
const std::vector<CategoryNames>& Vocabulary()
{
    static const std::vector<CategoryNames> vocabulary = {
        {EventCategory::Level, "Level", {"PuzzleSolved"}},
        {EventCategory::Entity, "Entity", {"Clicked", "DragStarted"}},
        {EventCategory::Construction,
         "Construction",
         {"Placing", "Placed", "Constructing", "Constructed", "Destroyed", "Upgrading", "Upgraded",
          "Broken", "Extinguished", "Restored", "Bought", nullptr, "Selected", "Exhausted",
          "Replenished", "HOExplored"}},
        {EventCategory::Human, "Human", {"WishWasMet", "MoveFinished"}},
        {EventCategory::Enemy, "Enemy", {"Killed"}},
        {EventCategory::Item, "Item", {"PickingUp"}},
        {EventCategory::Goal, "Goal", {"Completed"}},
    };
    return vocabulary;
}

// The pieces between the dots, as many as the grammar looks at.
std::vector<String> SplitAtDots(const String& name, size_t most)
{
    std::vector<String> pieces;
    const char* text = name.c_str();
    int start = 0;
    for (int i = 0;; ++i)
    {
        if (text[i] != '.' && text[i] != '\0')
            continue;
        pieces.emplace_back(text + start, i - start);
        // With a limit of 3, anything after a third dot is dropped. An empty name gives one empty
        // piece, which Parse refuses.
        if (text[i] == '\0' || pieces.size() == most)
            break;
        start = i + 1;
    }
    return pieces;
}

} // namespace

// Needs a known category and event, compared ignoring case, and writes to out only on success.
bool EventConditionName::Parse(const String& name, EventConditionName& out)
{
    std::vector<String> pieces = SplitAtDots(name, 3);
    if (pieces.size() < 2)
        return false;
    for (const CategoryNames& category : Vocabulary())
    {
        if (pieces[0].CompareNoCase(category.name) != 0)
            continue;
        for (size_t code = 0; code < category.events.size(); ++code)
        {
            const char* event = category.events[code];
            if (!event || pieces[1].CompareNoCase(event) != 0)
                continue;
            out.category = category.category;
            out.code = static_cast<int32_t>(code);
            // A missing or empty third piece leaves the filter empty, which Match takes as any
            // object. Level events carry no object, so a third piece is ignored there.
            out.objectName = pieces.size() > 2 && category.category != EventCategory::Level
                                 ? pieces[2]
                                 : String();
            return true;
        }
        return false;
    }
    return false;
}

EventCondition::EventCondition(const String& name, int32_t code, const String& objectName,
                               const EventConditionObjectNames& names)
    : name(name), id(idCounter++), code(code), objectName(objectName), names(names)
{
}

// Returns null when the name does not parse, otherwise a new object that passes to the caller.
EventCondition* EventCondition::Create(const String& name, const EventConditionObjectNames& names)
{
    EventConditionName parsed;
    if (!EventConditionName::Parse(name, parsed))
        return nullptr;
    const String& filter = parsed.objectName;
    switch (parsed.category)
    {
    case EventCategory::Level:
        return new LevelEventCondition(name, parsed.code, filter, names);
    case EventCategory::Entity:
        return new EntityEventCondition(name, parsed.code, filter, names);
    case EventCategory::Construction:
        return new ConstructionEventCondition(name, parsed.code, filter, names);
    case EventCategory::Human:
        return new HumanEventCondition(name, parsed.code, filter, names);
    case EventCategory::Enemy:
        return new EnemyEventCondition(name, parsed.code, filter, names);
    case EventCategory::Item:
        return new ItemEventCondition(name, parsed.code, filter, names);
    case EventCategory::Goal:
        return new GoalEventCondition(name, parsed.code, filter, names);
    }
    return nullptr;
}

// The name is not written, so a condition must be created from its name before ReadDump restores
// its state. Both use the same order, flag then id.
void EventCondition::WriteDump(GameStateDump& dump) const
{
    dump.WriteByte(fired).WriteInt(id);
}

void EventCondition::ReadDump(GameStateDump& dump)
{
    bool storedFired;
    int32_t storedId;
    dump.ReadByte(storedFired).ReadInt(storedId);
    // The counter must be able to pass the id, or later conditions would
    // share ids with restored ones.
    if (storedId < 0 || storedId == INT32_MAX)
        throw Exception("Error reading game state dump.");
    fired = storedFired;
    id = storedId;
    // A restored id of 7 with the counter at 3 moves it to 8; a counter already past the id stays.
    if (idCounter < id + 1)
        idCounter = id + 1;
}

// Ids start at 0 again, so conditions that still exist could share ids with new ones.
void EventCondition::ResetIdCounter()
{
    idCounter = 0;
}

// An empty filter accepts the event whatever its object; with a filter, a null name never matches.
// A failed match leaves the flag alone, so a condition that has fired stays fired.
void EventCondition::Match(const String* eventObjectName)
{
    if (objectName.IsEmpty() ||
        (eventObjectName && eventObjectName->CompareNoCase(objectName) == 0))
        fired = true;
}

void LevelEventCondition::OnLevelEvent(int32_t eventCode)
{
    if (CodeMatches(eventCode))
        fired = true;
}

// An event without an entity passes a null name, which only a condition without a filter accepts.
// The handlers below do the same with their objects.
void EntityEventCondition::OnEntityEvent(int32_t eventCode, LevelEntity* entity)
{
    if (CodeMatches(eventCode))
        Match(entity ? &names.GetEntityName(entity) : nullptr);
}

void ConstructionEventCondition::OnConstructionEvent(int32_t eventCode, Building* building)
{
    if (CodeMatches(eventCode))
        Match(building ? &names.GetBuildingName(building) : nullptr);
}

void HumanEventCondition::OnHumanEvent(int32_t eventCode, Stovik* villager)
{
    if (CodeMatches(eventCode))
        Match(villager ? &names.GetVillagerName(villager) : nullptr);
}

void EnemyEventCondition::OnEnemyEvent(int32_t eventCode, Enemy* enemy)
{
    if (CodeMatches(eventCode))
        Match(enemy ? &names.GetEnemyName(enemy) : nullptr);
}

void ItemEventCondition::OnItemEvent(int32_t eventCode, Collectable* item)
{
    if (CodeMatches(eventCode))
        Match(item ? &names.GetItemName(item) : nullptr);
}

// The filter is compared with the goal's id, not a name.
void GoalEventCondition::OnGoalEvent(int32_t eventCode, Goal* goal)
{
    if (CodeMatches(eventCode))
        Match(goal ? &names.GetGoalId(goal) : nullptr);
}
