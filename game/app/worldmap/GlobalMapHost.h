#pragma once
// What the world map needs of the game beyond the game's services (which
// give it the completed career levels, the trophy grades, the items, the
// profile flags and the decor's animations): the rest of the current
// profile's progress, the pictures of the world-map group, the map file, the
// loading of the world-map group and the few questions and steps of the level
// flow that only the map asks. The application object implements it.
#include "framework/core/Array.h"
#include "framework/core/IntRect.h"
#include "framework/core/String.h"

#include <cstdint>

class Animation;
class Bitmap;
class GraphicsInterface;
class Material;
class Widget;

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

    // The level panel's pictures of the world-map group.
    static constexpr int ItemCount = 30;
    Bitmap* scrollArrow = nullptr;      // slot 9
    Bitmap* inventoryPanel = nullptr;   // slot 10
    Bitmap* inventorySlot = nullptr;    // slot 11
    Bitmap* inventoryButtons = nullptr; // slot 12, both arrows side by side
    Bitmap* buttonSmall = nullptr;      // slot 13, a 4-frame strip
    Bitmap* buttonBig = nullptr;        // slot 14, a 4-frame strip
    Bitmap* rankBarEmpty = nullptr;     // slot 24
    Bitmap* rankBarFull = nullptr;      // slot 25
    Bitmap* trophiesPanel = nullptr;    // slot 57
    Bitmap* items[ItemCount] = {};      // slot 26 + item code
};

class GlobalMapHost
{
public:
    virtual ~GlobalMapHost() = default;

    // The current profile's career level (none: level 0).
    virtual int32_t GetCurrentCareerLevel() = 0;
    // The profile has a career record for the level with the expert result.
    virtual bool IsExpertResult(int level) = 0;
    // The profile's twelve trophy counters; null without a profile.
    virtual Array<int32_t>* GetTrophyCounters() = 0;
    // The profile's total score; 0 without a profile.
    virtual uint64_t GetTotalScore() = 0;

    // Pictures and the map file.
    virtual GlobalMapImages GetGlobalMapImages() = 0;
    // An image of the group "DECOR"; null when missing.
    virtual Material* GetDecorImage(const String& name) = 0;
    virtual String GetGlobalMapFilePath() = 0;
    // The rank tooltip's picture, "Images/Hud/GoalTip" of the heads-up
    // display's group: null while that group is not loaded.
    virtual Bitmap* GetRankTipImage() = 0;
    // Where the loading screen put its percentage, which the map's waiting
    // bar shares; the loading screen sets it at start-up.
    virtual int32_t GetPercentTextX() = 0;
    // The device the map's snapshot is drawn and captured with (null: the
    // snapshot is an empty picture), and the viewport it is read from.
    virtual GraphicsInterface* GetSnapshotGraphics() = 0;
    virtual IntRect GetSnapshotViewport() = 0;

    // Loading of the world-map group.
    virtual void LoadGlobalMapGroup() = 0;
    virtual void UnloadGlobalMapGroup() = 0;
    virtual bool IsGlobalMapGroupLoaded() = 0;
    // The loading thread has finished (with or without the world-map group).
    // The main thread's wait for the loading thread.
    virtual void SleepWhileLoading(uint32_t milliseconds) = 0;

    // The running level beyond the career flow.
    // The zoom into the level just started.
    virtual void StartLevelZoomTransition() = 0;
    // The running level's background layer while the level screen has a
    // parent; the map is put right before it.
    virtual Widget* GetLevelBackgroundLayer() = 0;
};
