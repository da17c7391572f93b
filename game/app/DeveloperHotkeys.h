#pragma once
// Keyboard shortcuts for developers and testers: move between career levels,
// restart, reload or win a level, add villagers and resources, change the game
// speed and the volumes, and switch the developer read-outs on and off. Made
// only when the version settings enable cheats. Not a widget: it hears every
// key press the application broadcasts, beside the widget manager, and never
// consumes one.
#include "framework/app/InputListener.h"
#include "framework/core/AmountList.h"

#include <cstdint>
#include <memory>

class CareerFlow;
class GameServices;
class GameSettings;
class PlayerProfiles;

// What the hotkeys act on beyond the game's services and the profiles: the
// developer switches, the running level and its heads-up display, and the
// world map. The game application implements it; while no level runs the
// level's operations are never reached (the hotkeys check HasRunningLevel).
class DeveloperHotkeysHost
{
public:
    virtual ~DeveloperHotkeysHost() = default;

    // Sets one of the ten developer switches, 0 to 9 (read through

    // Whether the running level takes developer keys: not the main-menu
    // level, updates not blocked, its transition fade not running.
    virtual bool IsMenuLevel() = 0;
    virtual bool AreLevelUpdatesBlocked() = 0;
    virtual bool IsLevelFadeRunning() = 0;
    virtual bool IsCareerLevel() = 0;
    virtual int32_t GetCurrentSandboxLevel() = 0;
    virtual int32_t GetCareerLevelCount() = 0;

    // Into the running level.
    virtual void ClickHudButton(int index) = 0;
    // The level's extra dwelling capacity += places, then that many villagers
    // at the level's main building.
    virtual void AddVillagers(int count) = 0;
    virtual void ChangeResources(const AmountList& amounts) = 0;
    virtual void SetLevelWon() = 0;
    // Won and win handled, so that the winning sequence is skipped, and the
    // end-of-level transition (6) at once.
    virtual void SkipToLevelEnd() = 0;

    // The world map screen is in the tree.
    virtual bool IsGlobalMapShown() = 0;
    // Takes the map out of the tree and shows it again (ShowGlobalMap(false,
    // false)), so that it rebuilds its pins.
    virtual void ReshowGlobalMap() = 0;
    // Deletes the main-menu level's save of the current profile when it exists.
    virtual void DeleteMenuLevelSave() = 0;
};

class DeveloperHotkeys : public InputListener
{
public:
    // Joins the application's input listeners. Everything it is given must
    // outlive it; the switch keys toggle the settings' developer switches.
    DeveloperHotkeys(GameServices& services, CareerFlow& career, GameSettings& settings,
                     DeveloperHotkeysHost& host, PlayerProfiles& profiles);
    ~DeveloperHotkeys() override;
    DeveloperHotkeys(const DeveloperHotkeys&) = delete;
    DeveloperHotkeys& operator=(const DeveloperHotkeys&) = delete;

    // The hotkeys exist only with the version settings' cheatsEnabled; null
    // otherwise.
    static std::unique_ptr<DeveloperHotkeys>
    CreateIfEnabled(bool cheatsEnabled, GameServices& services, CareerFlow& career,
                    GameSettings& settings, DeveloperHotkeysHost& host, PlayerProfiles& profiles);

    // Windows virtual-key codes.
    void OnKeyDown(int key) override;

private:
    bool InLevelMode();
    void OnLevelKey(int key);
    void OnGlobalMapKey(int key);
    void Toggle(int index);
    int32_t GetCurrentCareerLevel() const;

    GameServices& services;
    CareerFlow& career;
    GameSettings& settings;
    DeveloperHotkeysHost& host;
    PlayerProfiles& profiles;
};
