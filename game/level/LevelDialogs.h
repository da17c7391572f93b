#pragma once
// The level's dialogs: the dialog manager the level owns, and the level as
// that manager sees it (DialogLevel.h): the manager's relays to the level's
// construction and goal events, its event conditions, its clock and block,
// and the popups of the level's script characters.
#include "game/level/DialogLevel.h"
#include "game/level/LevelWidgets.h"

#include <memory>
#include <vector>

class BuildingsLink;
class EventConditionObjectNames;
class LevelScreen;

class LevelDialogs final : public DialogLevel
{
public:
    // The names are those the level's event conditions compare; a dialog line
    // waits for a building by its entity name or its type's name.
    LevelDialogs(LevelScreen& level, const EventConditionObjectNames& names,
                 const BuildingsLink& buildings);
    // The manager leaves the level's event listeners as it goes.
    ~LevelDialogs() override;
    LevelDialogs(const LevelDialogs&) = delete;
    LevelDialogs& operator=(const LevelDialogs&) = delete;

    DialogManager* GetManager() const { return manager.get(); }
    // A dialog is open over the level.
    bool IsActive() const;

    // DialogLevel.
    void AddDialogListener(DialogManagerLink* listener) override;
    void RemoveDialogListener(DialogManagerLink* listener) override;
    DialogEventCondition* CreateEventCondition(const String& name) override;
    void RemoveEventCondition(DialogEventCondition* condition) override;
    void DropDraggedEntity() override;
    bool IsUpdateBlocked() override;
    float GetClock() override;
    void ShowNpcPopup(const String& character, int kind) override;

private:
    struct Relay;

    LevelScreen& level;
    const EventConditionObjectNames& names;
    const BuildingsLink& buildings;
    // The dialog managers that listen to the level's events.
    std::vector<std::unique_ptr<Relay>> relays;
    // Made last, as it may join the listeners at once.
    LevelWidget<DialogManager> manager;
};
