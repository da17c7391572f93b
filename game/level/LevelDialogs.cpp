/*
 * Joins dialog managers to the level they run over. Each listening manager gets a relay, which
 * sits among the level's event listeners and turns building and goal pointers into the names the
 * manager waits for. In the other direction, the manager's requests for conditions, clock, block
 * state and popups are passed on to the level's parts. The level's listener list holds plain
 * pointers to the relays owned here, so a relay has to leave that list before it is destroyed.
 */
#include "game/level/LevelDialogs.h"

#include "game/app/common/BuildingType.h"
#include "game/level/BuildingPartLinks.h"
#include "game/level/EventConditionObjectNames.h"
#include "game/level/LevelPointer.h"
#include "game/level/LevelScreen.h"
#include "game/level/ScriptCharacterLink.h"

namespace
{

// Static, so the reference handed out stays valid after the call.
const String& EmptyName()
{
    static const String empty;
    return empty;
}

} // namespace

// Hands the construction and goal events of the level to one dialog manager,
// which waits for them by entity name and goal id.
struct LevelDialogs::Relay : GameEventListener
{
    Relay(const LevelDialogs& dialogs, DialogManagerLink* manager)
        : dialogs(dialogs), manager(manager)
    {
    }

    void OnConstructionEvent(int32_t code, Building* building) override
    {
        if (building == nullptr)
        {
            manager->OnConstructionEvent(code, EmptyName(), EmptyName());
            return;
        }
        // A wait names a building by its entity name or its type name.
        manager->OnConstructionEvent(
            code, dialogs.names.GetBuildingName(building),
            String(BuildingTypeName(dialogs.buildings.GetType(*building))));
    }
    void OnGoalEvent(int32_t code, Goal* goal) override
    {
        manager->OnGoalEvent(code, goal != nullptr ? dialogs.names.GetGoalId(goal) : EmptyName());
    }

    const LevelDialogs& dialogs;
    DialogManagerLink* manager;
};

LevelDialogs::LevelDialogs(LevelScreen& level, const EventConditionObjectNames& names,
                           const BuildingsLink& buildings)
    : level(level), names(names), buildings(buildings)
{
    // The manager receives this object while it is still being built; until the call returns,
    // manager is null and IsActive answers false.
    manager = MakeLevelDialogManager(level.GetServices(), level.GetSettings(), this);
}

LevelDialogs::~LevelDialogs()
{
    // The manager goes first: leaving the listeners calls RemoveDialogListener, which still needs
    // the relays.
    manager.reset();
    relays.clear();
}

bool LevelDialogs::IsActive() const
{
    return manager != nullptr && LinkOf(*manager).IsActive();
}

void LevelDialogs::AddDialogListener(DialogManagerLink* listener)
{
    if (listener == nullptr)
        return;
    // A second relay for the same manager would deliver each event to it twice.
    for (const auto& relay : relays)
        if (relay->manager == listener)
            return;
    // Held by pointer, so a relay keeps its address when the vector grows.
    relays.push_back(std::make_unique<Relay>(*this, listener));
    level.GetEventListeners().Add(relays.back().get());
}

void LevelDialogs::RemoveDialogListener(DialogManagerLink* listener)
{
    for (auto it = relays.begin(); it != relays.end(); ++it)
        if ((*it)->manager == listener)
        {
            level.GetEventListeners().Remove(it->get());
            relays.erase(it);
            return;
        }
}

DialogEventCondition* LevelDialogs::CreateEventCondition(const String& name)
{
    return level.GetEventConditions().CreateEventCondition(name);
}

void LevelDialogs::RemoveEventCondition(DialogEventCondition* condition)
{
    EventConditionList& conditions = level.GetEventConditions();
    for (int i = 0; i < conditions.GetCount(); ++i)
    {
        EventCondition* listed = conditions[i];
        if (static_cast<DialogEventCondition*>(listed) == condition)
        {
            // Removal shifts the list, so the walk ends here rather than going on with a stale
            // index.
            conditions.RemoveEventCondition(listed);
            return;
        }
    }
}

void LevelDialogs::DropDraggedEntity()
{
    level.GetPointer().DropDraggedEntity();
}

bool LevelDialogs::IsUpdateBlocked()
{
    return level.AreUpdatesBlocked();
}

float LevelDialogs::GetClock()
{
    return level.GetClocks().GetLevelTime();
}

void LevelDialogs::ShowNpcPopup(const String& character, int kind)
{
    LinkOf(level.GetNpcs()).ShowPopup(character, kind);
}
