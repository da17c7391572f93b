#pragma once
// The records of kept resource pointers that screens and level objects draw
// from, one global record per resource group, with the loaders that fill them
// and the unloaders that release the group and empty them again. Drawing code
// never looks a resource up by name: it reads one slot of a record.
//
// A slot is valid only until its group is released; a slot that the loader
// left empty (an optional image whose file is missing, a slot no loader
// fills) is null, and every reader accepts null. The slot numbers are binding
// where others index a record (item tables, button state sets, runs).
#include <atomic>
#include <cstdint>

class Animation;
class Bitmap;
class ResourceBase;
class ResourceManager;

// The resource manager of every group loader and unloader. Null until the
// common resources are loaded; it is written by the loading thread and read
// by the main thread's letterbox drawer, hence atomic.
extern std::atomic<ResourceManager*> ResourceListsManager;

// Group names, compared exactly by the resource manager.
namespace ResourceGroupName
{
inline constexpr const char* LoadingScreen = "LOADING_SCREEN";
inline constexpr const char* Widescreen = "WIDESCREEN";
inline constexpr const char* MainMenuScreen = "MAIN_MENU_SCREEN";
inline constexpr const char* GlobalMapScreen = "GLOBALMAPSCREEN";
inline constexpr const char* Humans = "HUMANS";
inline constexpr const char* Ingame = "INGAME";
inline constexpr const char* Buildings = "BUILDINGS";
inline constexpr const char* Hud = "HUD";
inline constexpr const char* HiddenObjectScreen = "HIDDENOBJECTSCREEN";
inline constexpr const char* LevelEndScreen = "LEVELENDSCREEN";
} // namespace ResourceGroupName

// The slot's resource as an image or an animation; null for an empty slot, a
// slot of the other kind or a slot number outside the record (readers index
// some records with codes read from data files).
Bitmap* ResourceAsImage(ResourceBase* resource);
Animation* ResourceAsAnimation(ResourceBase* resource);

template <int N>
struct ResourceRecord
{
    static constexpr int kSlotCount = N;

    Bitmap* Image(int slot) const
    {
        return slot >= 0 && slot < N ? ResourceAsImage(slots[slot]) : nullptr;
    }
    Animation* Anim(int slot) const
    {
        return slot >= 0 && slot < N ? ResourceAsAnimation(slots[slot]) : nullptr;
    }
    void Clear()
    {
        for (ResourceBase*& slot : slots)
            slot = nullptr;
    }

    // Not owned: the resource manager owns every resource.
    ResourceBase* slots[N] = {};
};

// "LOADING_SCREEN": the logo of the loading, waiting and level-start screens.
struct LoadingScreenResources : ResourceRecord<1>
{
    enum Slot : int
    {
        LoadingLogo = 0
    };
};

// "WIDESCREEN": the side fillers of the letterbox drawer.
struct WidescreenResources : ResourceRecord<2>
{
    enum Slot : int
    {
        LeftFiller = 0,
        RightFiller = 1
    };
};

// "MAIN_MENU_SCREEN". Slots 0 to 15 are four buttons of four images each in
// the button state order normal, pressed, disabled, over; the disabled images
// (2, 6, 10, 14) are never loaded.
struct MainMenuScreenResources : ResourceRecord<44>
{
    enum Slot : int
    {
        ButtonPlay = 0,
        ButtonOptions = 4,
        ButtonChangePlayer = 8,
        ButtonExit = 12,
        ProfilesDialog = 16,
        ProfileSelected = 17,
        ProfileOver = 18,
        ProfilesCaption = 19,
        EnterNameCaption = 20,
        Panel = 21,
        PalmTop = 22,
        PalmLeaves = 23, // nine leaves, 23 to 31
        GameName = 32,
        Characters = 33,
        DinoEye1 = 34,
        DinoEye2 = 35,
        DinoEyelid = 36,
        DinoEyesSubstrate = 37,
        DinoHead = 38,
        DinoPaw1 = 39,
        DinoPaw2 = 40,
        HeroEyelid = 41,
        HeroHand1 = 42,
        HeroHand2 = 43,
    };
    static constexpr int kPalmLeafCount = 9;
};

// "GLOBALMAPSCREEN". Slots 26 to 55 are the item pictures indexed by item
// code (26 + code); codes 0 to 7 have none.
struct GlobalMapScreenResources : ResourceRecord<59>
{
    enum Slot : int
    {
        FogWar = 0,        // three, 0 to 2, optional
        WorldLayers = 3,   // the three map pictures with their water as alpha
        OverlayLayers = 6, // the three overlays with their regions as alpha
        ScrollArrow = 9,
        InventoryPanel = 10,
        InventorySlot = 11,
        InventoryButtons = 12,
        ButtonSmall = 13,
        ButtonBig = 14,
        WayPoint = 15,
        RankPortret = 16,
        Flags = 17, // animation
        NewItemDialogInfo = 18,
        TrophyReceiveDialog = 19,
        SeaWave = 20,
        HiddenObjectAirship = 21,
        HiddenObjectShip = 22,
        HiddenObjectLunapark = 23,
        RankBarEmpty = 24,
        RankBarFull = 25,
        Items = 26, // 26 + item code, codes 0 to 29
        TrophiesDialog = 56,
        TrophiesPanel = 57,
        Trophies = 58, // animation
    };
    static constexpr int kItemCodeCount = 30;
    Bitmap* ItemImage(int itemCode) const
    {
        return itemCode >= 0 && itemCode < kItemCodeCount ? Image(Items + itemCode) : nullptr;
    }
};

// "HUD".
struct HudResources : ResourceRecord<29>
{
    enum Slot : int
    {
        Hud = 0,
        MenuButton,
        DayProgressBarFull,
        ExpertBarEmptyTop,
        GameSpeedButtons,
        ExpertStar,
        ExpertBarFull,
        ExpertBarEmptyBottom,
        ExpertBarFullHead,
        ExpertBarEmptyTopWide,
        HudBottomWideLeft, // 10
        HudBottomWideRight,
        ConstructionInfoCloud,
        ConstructionInfoHumans,
        ConstructionTip,
        ConstructionTipRed,
        ConstructionTipArrow,
        GoalButton,
        GoalTip,
        GoalStar,
        GoalIconEnemySavage, // 20
        GoalIconHumans,
        GoalIconWishAny,
        GoalIconForest,
        GoalIconChest,
        GameMenuDialog,
        GameMenuCaption,
        GameMenuCyanButton,
        GameMenuGreenButton, // 28
    };
};

// "HIDDENOBJECTSCREEN".
struct HiddenObjectScreenResources : ResourceRecord<13>
{
    enum Slot : int
    {
        ObjectPanel = 0,
        TimePoint = 1,
        MouseDownEmpty = 2,
        AirshipBlurGlow = 3,
        MengirHouseBlurGlow = 4,
        BeamShowHO = 5,
        ButtonHint = 6, // four state images, 6 to 9
        ButtonMenu = 10,
        ButtonsSubstrate = 11,
        HudTopGold = 12,
    };
};

// "LEVELENDSCREEN".
struct LevelEndScreenResources : ResourceRecord<11>
{
    enum Slot : int
    {
        Dialog = 0,
        Expert,
        ExpertTapes,
        WellDoneSmall,
        Flowers,
        Stripe,
        IconResources,
        IconHappiness,
        IconStar,
        IconHiddenObjects,
        IconConstruction, // 10
    };
};

extern LoadingScreenResources loadingScreenResources;
extern WidescreenResources widescreenResources;
extern MainMenuScreenResources mainMenuScreenResources;
extern GlobalMapScreenResources globalMapScreenResources;
extern HudResources hudResources;
extern HiddenObjectScreenResources hiddenObjectScreenResources;
extern LevelEndScreenResources levelEndScreenResources;

// Empties every record of every group, the common, in-game and building ones
// included, and forgets the records' resource manager. The records outlive
// the application object; the application calls this when its resource
// manager goes, so that no record keeps pointers into it for a later one.
void ForgetAllResourceRecords();

// The loaders fill the whole record in the group's name; asking again for
// what the group already holds gives the same pointers. While
// ResourceListsManager is null they do nothing.
void LoadLoadingScreenResources(LoadingScreenResources& record);
void LoadWidescreenResources(WidescreenResources& record);
void LoadMainMenuScreenResources(MainMenuScreenResources& record);
void LoadGlobalMapScreenResources(GlobalMapScreenResources& record);
void LoadHudResources(HudResources& record);
void LoadHiddenObjectScreenResources(HiddenObjectScreenResources& record);
void LoadLevelEndScreenResources(LevelEndScreenResources& record);

// The unloaders release the group (deleting its resources) and empty the
// record. While ResourceListsManager is null they do nothing.
void ReleaseMainMenuScreenResources(MainMenuScreenResources& record);
void ReleaseGlobalMapScreenResources(GlobalMapScreenResources& record);
void ReleaseHudResources(HudResources& record);
void ReleaseHiddenObjectScreenResources(HiddenObjectScreenResources& record);
void ReleaseLevelEndScreenResources(LevelEndScreenResources& record);

// The loading phases' calls on the global records, in their order. The
// application decides when a phase runs and keeps its done flags; these only
// make the calls. With memory-efficient loading the building kinds are not
// loaded ahead (each building loads its own kind).
void LoadMainMenuPhaseResources(bool memoryEfficient);
void LoadGlobalMapPhaseResources();
void LoadInGamePhaseResources(bool memoryEfficient);
// Releases "HUMANS", "BUILDINGS", "INGAME", "HUD", "HIDDENOBJECTSCREEN" and
// "LEVELENDSCREEN" in this order and empties their records.
void ReleaseInGamePhaseResources();
