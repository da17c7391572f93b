#pragma once
// A named wait for one game event. Level scripts and the dialog manager make
// conditions from names such as "Construction.Constructed.Mill1" (category,
// event and optionally the name of the object concerned, joined by dots) and
// poll IsFired each frame. A condition latches: once it has seen its event it
// stays fired until it is removed.
#include "game/level/DialogEventCondition.h"
#include "game/level/EventConditionObjectNames.h"
#include "game/level/GameEventListener.h"

#include "framework/core/String.h"

#include <cstdint>

class GameStateDump;

// A condition name taken apart. Parse is false for a name with fewer than two
// pieces, or whose category or event is not in the vocabulary (both compared
// ignoring case). The third piece, when there is one, is the object filter;
// later pieces are ignored, so an object name cannot hold a dot. Level events
// take no filter.
struct EventConditionName
{
    static bool Parse(const String& name, EventConditionName& out);

    EventCategory category = EventCategory::Level;
    int32_t code = 0;
    String objectName;
};

class EventCondition : public GameEventListener, public DialogEventCondition
{
public:
    ~EventCondition() override = default;
    EventCondition(const EventCondition&) = delete;
    EventCondition& operator=(const EventCondition&) = delete;

    // Builds the condition of the name's category, or null for a name that is
    // not in the vocabulary. The condition takes the next id of the process-
    // wide counter.
    static EventCondition* Create(const String& name, const EventConditionObjectNames& names);

    virtual bool IsFired() const { return fired; }
    // The dialog manager polls the same latch.
    bool HasFired() override { return IsFired(); }
    // The condition's own block: fired as a byte, then the id.
    virtual void WriteDump(GameStateDump& dump) const;
    // Reads fired and id, and raises the id counter past the id so that later
    // conditions get fresh ids. A negative id, or one the counter cannot pass,
    // is a damaged save and throws the dump read error.
    virtual void ReadDump(GameStateDump& dump);

    const String& GetName() const { return name; }
    int32_t GetId() const { return id; }
    virtual EventCategory GetCategory() const = 0;

    // The counter the ids come from; a new level sets it back to 0.
    static void ResetIdCounter();

    EventCondition(const String& name, int32_t code, const String& objectName,
                   const EventConditionObjectNames& names);

protected:
    // An event of the awaited code concerned the named object (null when
    // there was none): an empty filter takes any object.
    void Match(const String* eventObjectName);
    bool CodeMatches(int32_t eventCode) const { return eventCode == code; }

    String name;
    int32_t id;
    bool fired = false;
    int32_t code;
    String objectName;
    const EventConditionObjectNames& names;
};

class LevelEventCondition final : public EventCondition
{
public:
    using EventCondition::EventCondition;
    EventCategory GetCategory() const override { return EventCategory::Level; }
    void OnLevelEvent(int32_t code) override;
};

class EntityEventCondition final : public EventCondition
{
public:
    using EventCondition::EventCondition;
    EventCategory GetCategory() const override { return EventCategory::Entity; }
    void OnEntityEvent(int32_t code, LevelEntity* entity) override;
};

class ConstructionEventCondition final : public EventCondition
{
public:
    using EventCondition::EventCondition;
    EventCategory GetCategory() const override { return EventCategory::Construction; }
    void OnConstructionEvent(int32_t code, Building* building) override;
};

class HumanEventCondition final : public EventCondition
{
public:
    using EventCondition::EventCondition;
    EventCategory GetCategory() const override { return EventCategory::Human; }
    void OnHumanEvent(int32_t code, Stovik* villager) override;
};

class EnemyEventCondition final : public EventCondition
{
public:
    using EventCondition::EventCondition;
    EventCategory GetCategory() const override { return EventCategory::Enemy; }
    void OnEnemyEvent(int32_t code, Enemy* enemy) override;
};

class ItemEventCondition final : public EventCondition
{
public:
    using EventCondition::EventCondition;
    EventCategory GetCategory() const override { return EventCategory::Item; }
    void OnItemEvent(int32_t code, Collectable* item) override;
};

class GoalEventCondition final : public EventCondition
{
public:
    using EventCondition::EventCondition;
    EventCategory GetCategory() const override { return EventCategory::Goal; }
    void OnGoalEvent(int32_t code, Goal* goal) override;
};
