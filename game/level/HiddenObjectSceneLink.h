#pragma once
// What a hidden-object place on the level (a building) asks of its scene, a
// screen of the hidden-object scenes that stand above the buildings: the
// level's part LevelHiddenObjects keeps one screen per scene file
// (LevelParts.h), and the place reaches its screen through this link.
#include "framework/core/AmountList.h"
#include "framework/core/String.h"

class GameStateDump;
class HiddenObjectScreen;
class LevelHiddenObjects;
class WidgetManager;

// What the place that owns the scene keeps of its progress: the screen sets
// these at a victory, the place reads them for its offer and its save.
struct HiddenObjectSceneProgress
{
    bool fullyExplored = false;
    bool packBought = false;
    AmountList nextPrice;
};

class HiddenObjectSceneLink
{
public:
    // The screen itself, for those above the buildings that show or test it.
    virtual HiddenObjectScreen* GetScreen() = 0;
    virtual HiddenObjectSceneProgress& GetProgress() = 0;
    // The current pack's price becomes the next price the place offers.
    virtual void PriceCurrentPack() = 0;
    // A visit runs: the screen is in the widget tree.
    virtual bool IsOpen() const = 0;
    // Starts a visit: the screen joins the widget tree.
    virtual void Open(WidgetManager& widgets) = 0;
    virtual void Close() = 0;
    // The place's save record of the scene (HiddenObjectScreen::SaveToDump).
    virtual void SaveToDump(GameStateDump& dump) const = 0;
    virtual void LoadFromDump(GameStateDump& dump) = 0;

protected:
    ~HiddenObjectSceneLink() = default;
};

// The scene of that scene file, made on first use; defined beside the part's
// class.
HiddenObjectSceneLink& SceneOf(LevelHiddenObjects& part, const String& scenePath);
