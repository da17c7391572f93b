#pragma once
// The dialog manager (game/ui, above the level) and the running level ask
// each other through these two classes: the manager what it needs of the
// level (DialogLevel, which the level implements), the level what it needs
// of the manager it owns (DialogManagerLink, which the manager implements).
#include "framework/core/String.h"
#include "game/level/DialogEventCondition.h"

class DialogManagerLink;
class GameStateDump;
class Widget;

// What the manager needs of the running level; the level implements it. The
// world map's manager (and every manager made without a level) has none: it
// then keeps its own clock, turns event lines into click lines and asks
// nothing of a level.
class DialogLevel
{
public:
    virtual ~DialogLevel() = default;
    // The manager joins and leaves the level's event listeners; the level
    // then calls OnConstructionEvent and OnGoalEvent.
    virtual void AddDialogListener(DialogManagerLink* manager) = 0;
    virtual void RemoveDialogListener(DialogManagerLink* manager) = 0;
    // CreateEventCondition of the level: null when the name forms no valid
    // condition. The level keeps it until RemoveEventCondition.
    virtual DialogEventCondition* CreateEventCondition(const String& name) = 0;
    virtual void RemoveEventCondition(DialogEventCondition* condition) = 0;
    virtual void DropDraggedEntity() = 0;
    virtual bool IsUpdateBlocked() = 0;
    // The level's clock in seconds (the bubble's pulse follows it).
    virtual float GetClock() = 0;
    // Npc::ShowPopup(kind, empty text) of the level's last Npc of that name
    // (compared ignoring case); nothing when there is none.
    virtual void ShowNpcPopup(const String& character, int kind) = 0;
};

class DialogManagerLink
{
public:
    // A line is being spoken.
    virtual bool IsActive() const = 0;
    // The level's construction and goal events, by the names dialog lines
    // wait for (DialogManager::OnConstructionEvent).
    virtual void OnConstructionEvent(int event, const String& entityName,
                                     const String& typeName) = 0;
    virtual void OnGoalEvent(int event, const String& goalId) = 0;
    // The manager's block of the level's save (DialogManager::WriteDump).
    virtual void WriteDump(GameStateDump& dump, bool hiddenObjectScreenActive) const = 0;
    virtual void ReadDump(GameStateDump& dump) = 0;
    // The manager is the widget that shows the lines over the level.
    virtual Widget& GetWidget() = 0;

protected:
    ~DialogManagerLink() = default;
};
