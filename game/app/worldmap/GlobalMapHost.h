#pragma once
// What the world map needs of the rest of the game. The application object
// implements GlobalMapHost; the map asks it for the current profile's
// progress, its pictures, sounds, the cursor, the level flow and the widget
// manager, and it makes the map's parts that live with other screens (the
// screen fade, the level panel, the pin ring, the award popup, the story).
// Every operation has a harmless default, and a part that is not made (a null
// pointer) is simply left out, so the map runs with as much of the game as
// exists.
#include "framework/core/Array.h"
#include "framework/core/Color.h"
#include "framework/core/IntPoint.h"
#include "framework/core/IntRect.h"
#include "framework/core/String.h"

#include <cstdint>
#include <memory>

class Animation;
class Canvas;
class FadeListener;
class GlobalMapScreen;
class GraphicsInterface;
class InputListener;
class Material;
class SoundChannel;
class Widget;
class WidgetManager;

// The pictures of the world-map group and the in-game group that the map
// draws; null where a picture is missing.
struct GlobalMapImages
{
    Material* fog[3] = {};          // "FogWar_01".."03", slots 0 to 2 of the world-map group
    Material* map[3] = {};          // the three map layers, slots 3 to 5
    Material* overlay[3] = {};      // the three region overlays, slots 6 to 8
    Material* wayPoint = nullptr;   // footprints, slot 15
    Animation* flags = nullptr;     // the pins, slot 17
    Material* hiddenObject[3] = {}; // "HO_Airship", "HO_Ship", "HO_Lunapark", slots 21 to 23
    Material* seaWave = nullptr;    // the coast waves' picture
    Material* clouds[3] = {};       // in-game slots 0 to 2, "Cloud_01".."03"
    Animation* water = nullptr;     // in-game slot 169, "Animation/Effects/FX_Water"
};

// The screen fade of the map's transitions (it reports to the listener the
// host was given when it made the fade).
class GlobalMapFade
{
public:
    virtual ~GlobalMapFade() = default;
    virtual void FadeIn(Color color, float seconds, int32_t id, bool removeWhenFinished) = 0;
    virtual void FadeOut(Color color, float seconds, int32_t id, bool removeWhenFinished) = 0;
    // A fade with a parent counts as running.
    virtual bool IsRunning() const = 0;
    // Its parent removes it.
    virtual void Stop() = 0;
};

// The level panel over the map: Play, Back, the rank bar and the zooms.
class GlobalMapPanel
{
public:
    virtual ~GlobalMapPanel() = default;
    virtual Widget* GetWidget() = 0;
    virtual bool IsLeaving() const = 0;
    virtual bool IsTrophiesDialogShown() const = 0;
    virtual void StartPlay() = 0;
    virtual void StartZoomIn(float x, float y) = 0;
    virtual void StartZoomOut(float x, float y) = 0;
    virtual void ClearArrows() = 0;
    // The score the rank bar shows becomes the profile's total, so that the
    // next showing counts up from there.
    virtual void ResetShownScore() = 0;
};

// The sparkles around the newest pin. The map adds the widget as its child
// and draws it itself (the tree's draw of the ring does nothing).
class GlobalMapPinRing
{
public:
    virtual ~GlobalMapPinRing() = default;
    virtual Widget* GetWidget() = 0;
    virtual void Hide() = 0;
    virtual void DrawOwned(Canvas* canvas) = 0;
};

class GlobalMapAwardPopup
{
public:
    virtual ~GlobalMapAwardPopup() = default;
    // The popup has a parent.
    virtual bool IsShown() const = 0;
    virtual void ShowTrophy(int type, bool gold) = 0;
};

// The story dialogs and tutorial arrows of the map's stages.
class GlobalMapStory
{
public:
    virtual ~GlobalMapStory() = default;
    // The map is shown: the dialog manager joins the panel, the lists empty.
    virtual void OnMapShown() = 0;
    // The map is hidden: the dialog manager leaves its parent.
    virtual void OnMapHidden() = 0;
    // The lines of the stage just opened are queued.
    virtual void QueueStageLines() = 0;
    virtual void Step(float dt) = 0;
    // A line is queued or shown.
    virtual bool IsPending() const = 0;
};

class GlobalMapHost
{
public:
    virtual ~GlobalMapHost() = default;

    // The current profile (none: nothing completed, level 0).
    virtual int32_t GetCareerLevelsCompleted() { return 0; }
    virtual int32_t GetCurrentCareerLevel() { return 0; }
    // The profile has a career record for the level with the expert result.
    virtual bool IsExpertResult(int level)
    {
        (void)level;
        return false;
    }
    // The profile's twelve trophy counters and grades; null without a profile.
    virtual Array<int32_t>* GetTrophyCounters() { return nullptr; }
    virtual Array<int32_t>* GetTrophyGrades() { return nullptr; }

    // Pictures and the map file.
    virtual GlobalMapImages GetImages() { return {}; }
    // ResourceManager::GetAnimation(name, "DECOR").
    virtual Animation* GetDecorAnimation(const String& name)
    {
        (void)name;
        return nullptr;
    }
    // An image of the group "DECOR".
    virtual Material* GetDecorImage(const String& name)
    {
        (void)name;
        return nullptr;
    }
    virtual String GetMapFilePath() { return "Data/GlobalMap.xml"; }

    // Sounds ("Sounds/..." names of the common resources), the cursor kinds
    // of the game (1 standard, 2 drag, 3 over) and the mouse.
    virtual void PlaySound(const String& name) { (void)name; }
    // A new channel of the sound, owned by the caller; null without audio.
    virtual SoundChannel* CreateSoundChannel(const String& name)
    {
        (void)name;
        return nullptr;
    }
    virtual void SetCursor(int kind) { (void)kind; }
    // GameAppBase::GetCursorPosition without clamping.
    virtual IntPoint GetCursorPosition() { return IntPoint(); }
    virtual bool IsAppInactive() { return false; }
    virtual void AddInputListenerFirst(InputListener* listener) { (void)listener; }
    virtual void RemoveInputListener(InputListener* listener) { (void)listener; }
    virtual WidgetManager* GetWidgetManager() { return nullptr; }
    // The device the snapshot is drawn and captured with, and the viewport.
    virtual GraphicsInterface* GetGraphics() { return nullptr; }
    virtual IntRect GetViewport() { return IntRect(); }

    // Loading of the world-map group.
    virtual bool IsMemoryEfficientLoading() { return false; }
    virtual void LoadGlobalMapResources() {}
    virtual void UnloadGlobalMapResources() {}
    virtual bool IsGlobalMapResourcesLoaded() { return true; }
    // The loading thread has finished (with or without the world-map group).
    virtual bool HasLoaderFinished() { return true; }
    virtual void SleepMilliseconds(uint32_t milliseconds) { (void)milliseconds; }

    // The level flow.
    virtual void StartLevel(int index, bool career, bool isMenu, bool isEnd)
    {
        (void)index, (void)career, (void)isMenu, (void)isEnd;
    }
    virtual void StartLevelFromSave(int index, bool career, bool isMenu)
    {
        (void)index, (void)career, (void)isMenu;
    }
    // LevelScreen::StartTransition(2, 0) on the level just started.
    virtual void StartLevelZoomTransition() {}
    virtual void ShowMainMenu() {}
    // A level screen exists (attached or not) / has been won.
    virtual bool HasLevelScreen() { return false; }
    virtual bool IsLevelWon() { return false; }
    // The running level's background layer while the level screen has a
    // parent; the map is put right before it.
    virtual Widget* GetLevelBackgroundLayer() { return nullptr; }

    // The parts of other screens; null leaves the part out.
    virtual std::unique_ptr<GlobalMapFade> CreateFade(FadeListener& listener)
    {
        (void)listener;
        return nullptr;
    }
    virtual std::unique_ptr<GlobalMapPanel> CreatePanel(GlobalMapScreen& map)
    {
        (void)map;
        return nullptr;
    }
    // Free size 60 x 40, drawn by its owner, not a hint-overlay ring.
    virtual std::unique_ptr<GlobalMapPinRing> CreatePinRing() { return nullptr; }
    virtual std::unique_ptr<GlobalMapAwardPopup> CreateAwardPopup() { return nullptr; }
    virtual std::unique_ptr<GlobalMapStory> CreateStory(GlobalMapScreen& map)
    {
        (void)map;
        return nullptr;
    }
};
