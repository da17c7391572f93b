#pragma once
// What the level effects need of the running level. The level's effects
// object (LevelEffects) implements it for a running level and is handed to
// the effects the level makes; until a level exists
// this class itself is the silent default, which the program gives the
// effects made outside a level (the world map's pin ring): it says that no
// level runs, so such effects are never ticked, rings stay where they are and
// nothing is paused.
//
// LevelTickListener is the level's clock for effects: listeners registered in
// the running level's tick list are ticked with the level's time step (the
// frame time multiplied by the game speed), also while the level's widget
// update is blocked.
#include "framework/core/Rect.h"

class HintRing;
class SparkleBurst;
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
    // The level script's pause (the level's flow) and
    // LevelScreen::AreUpdatesBlocked (a modal presentation).
    virtual bool IsGamePaused() { return false; }
    virtual bool AreUpdatesBlocked() { return false; }

    // LevelHintOverlay::RemoveHighlight: detaches a faded-out hint ring and
    // hands it to the widget manager's deferred deletion.
    virtual void RemoveHighlight(HintRing* ring) { (void)ring; }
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
