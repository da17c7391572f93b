#pragma once
// What the level effects need of the running level. The level core
// implements it and installs it while a level screen exists; until then the
// silent default says that no level runs, so effects in the widget tree are
// never ticked, hint rings stay where they are and nothing is paused.
//
// LevelTickListener is the level's clock for effects: listeners registered in
// the running level's tick list are ticked with the level's time step (the
// frame time multiplied by the game speed), also while the level's widget
// update is blocked.
#include "framework/core/Rect.h"

class SparkleBurst;
class SparkleRing;
class Widget;

class LevelTickListener
{
public:
    virtual ~LevelTickListener() = default;
    virtual void Tick(float dt) = 0;
};

class EffectsLevelHost
{
public:
    virtual ~EffectsLevelHost() = default;

    // A level screen is running and ticks its listeners.
    virtual bool IsLevelRunning() { return false; }
    // The running level's tick list. The level must allow a listener to be
    // removed (and deleted later) from inside its own Tick.
    virtual void AddTickListener(LevelTickListener* listener) { (void)listener; }
    virtual void RemoveTickListener(LevelTickListener* listener) { (void)listener; }
    // LevelScreen::IsGamePaused (the level script's pause) and
    // LevelScreen::AreUpdatesBlocked (a modal presentation).
    virtual bool IsGamePaused() { return false; }
    virtual bool AreUpdatesBlocked() { return false; }

    // LevelHintOverlay::RemoveHighlight: detaches a faded-out hint ring and
    // hands it to the widget manager's deferred deletion.
    virtual void RemoveHighlight(SparkleRing* ring) { (void)ring; }
    // The HUD drops the first entry of its flying-icon list that is `icon`
    // (the icon has already left its parent and is queued for deletion).
    virtual void RemoveFlyingIcon(SparkleBurst* icon) { (void)icon; }

    // The drawn footprint rectangle (pixels) of the building that `widget`
    // is; false when it is not a building of the running level.
    virtual bool GetBuildingFootprintRect(const Widget* widget, Rect* rect)
    {
        (void)widget, (void)rect;
        return false;
    }
};

// The host the effects use.
EffectsLevelHost& GetEffectsLevelHost();
// Replaces it (the level when it starts, tests with a double); null restores
// the silent default. The object must outlive its installation.
void SetEffectsLevelHost(EffectsLevelHost* host);
