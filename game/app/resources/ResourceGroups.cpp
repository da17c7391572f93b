/*
 * Fills fixed arrays of resource pointers, one record for each screen or part of a level, from
 * tables whose rows pair a slot number with a kind and a resource name. A load function hands its
 * table and a group name to RequestSlots, which queues the rows in a prefetch batch and then takes
 * the results row by row. The map layers are the exception: each is combined from two images
 * before it is stored. Releasing works on whole groups and then empties the record. The phase
 * functions string these calls together for the menu, the map and a level. All of it goes through
 * the shared ResourceListsManager pointer, which has to be set before the first load and still be
 * set when groups are released.
 */
#include "game/app/resources/ResourceGroups.h"

#include "framework/core/ResourceManager.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/app/resources/CombineImageWithAlpha.h"
#include "game/app/resources/CommonResources.h"
#include "game/app/resources/IngameResources.h"
#include "game/app/resources/ResourceGroupsRequests.h"

// Each function below reads this once into a local and works with that copy, so the null check and
// the later use agree. The atomic covers the pointer alone; the records themselves have no lock.
// Nothing here deletes the manager.
std::atomic<ResourceManager*> ResourceListsManager{nullptr};

// These records hold plain pointers. The code here never deletes through them: resources go away
// by group, through the manager, and the slots are then set to null.
LoadingScreenResources loadingScreenResources;
WidescreenResources widescreenResources;
MainMenuScreenResources mainMenuScreenResources;
GlobalMapScreenResources globalMapScreenResources;
HudResources hudResources;
HiddenObjectScreenResources hiddenObjectScreenResources;
LevelEndScreenResources levelEndScreenResources;

// A checked downcast: the type descriptor is asked first, which is what makes the static_cast
// valid. Null and resources of another kind both give null, so a caller needs just one test.
Bitmap* ResourceAsImage(ResourceBase* resource)
{
    return resource != nullptr && resource->IsKindOf(&Bitmap::typeDescriptor)
               ? static_cast<Bitmap*>(resource)
               : nullptr;
}

// Works as ResourceAsImage does, but a bitmap gives null here.
Animation* ResourceAsAnimation(ResourceBase* resource)
{
    return resource != nullptr && resource->IsKindOf(&Animation::typeDescriptor)
               ? static_cast<Animation*>(resource)
               : nullptr;
}

// Maps the kinds by name and not by number, so the two enumerations need not list their values in
// the same order. A new request kind needs a case both here and in RequestResource, or it would be
// prefetched as a plain image and then requested as null.
PrefetchKind ToPrefetchKind(SlotRequestKind kind)
{
    switch (kind)
    {
    case SlotRequestKind::Image:
        return PrefetchKind::Image;
    case SlotRequestKind::OptionalImage:
        return PrefetchKind::OptionalImage;
    case SlotRequestKind::Animation:
        return PrefetchKind::Animation;
    }
    // Reached just for a value outside the three enumerators.
    return PrefetchKind::Image;
}

// Image and OptionalImage differ solely in the last argument of GetBitmap, which is true for the
// optional kind. Animations have no optional form. A kind outside the three cases gives null.
ResourceBase* RequestResource(ResourceManager& manager, SlotRequestKind kind, const String& name,
                              const String& group)
{
    switch (kind)
    {
    case SlotRequestKind::Image:
        return manager.GetBitmap(name, group, false);
    case SlotRequestKind::OptionalImage:
        return manager.GetBitmap(name, group, true);
    case SlotRequestKind::Animation:
        return manager.GetAnimation(name, group);
    }
    return nullptr;
}

// Queues the rows without touching any slot. The range test is the same as in RequestSlots, so
// nothing is decoded that would not be taken afterwards: with 65 slots, a row for slot 64 is
// queued and one for slot 65 is passed over. The two tests must stay alike.
void PrefetchSlots(PrefetchBatch& batch, int slotCount, const SlotRequest* requests,
                   int requestCount, const char* group)
{
    const String groupName(group);
    for (int i = 0; i < requestCount; ++i)
    {
        const SlotRequest& request = requests[i];
        if (request.slot >= 0 && request.slot < slotCount)
            batch.Add(ToPrefetchKind(request.kind), String(request.name), groupName);
    }
}

// Slots that no row names keep their old value, while a named slot is overwritten with whatever
// the manager returns, null included. If two rows name the same slot, both are requested and the
// later one stays. The array must really have slotCount entries, since that number is the sole
// guard on the write.
void RequestSlots(ResourceManager& manager, ResourceBase** slots, int slotCount,
                  const SlotRequest* requests, int requestCount, const char* group)
{
    const String groupName(group);
    // The whole list is decoded ahead on the decoding threads, and taken in
    // the list's order.
    PrefetchBatch batch(manager);
    PrefetchSlots(batch, slotCount, requests, requestCount, group);
    for (int i = 0; i < requestCount; ++i)
    {
        const SlotRequest& request = requests[i];
        // A row out of range is skipped by itself; the rows after it are still handled.
        if (request.slot < 0 || request.slot >= slotCount)
            continue;
        slots[request.slot] =
            RequestResource(manager, request.kind, String(request.name), groupName);
    }
}

namespace
{
constexpr SlotRequestKind Img = SlotRequestKind::Image;
constexpr SlotRequestKind Opt = SlotRequestKind::OptionalImage;
constexpr SlotRequestKind Anim = SlotRequestKind::Animation;

// A row gives slot, kind and name. The group is not in the row but comes from the load function,
// so one table fills one group.
const SlotRequest kLoadingScreenRequests[] = {
    {0, Img, "Images/Interface/LoadingScreen/LoadingLogo"},
};

const SlotRequest kWidescreenRequests[] = {
    {0, Img, "Images/Interface/Widescreen/LeftFiller"},
    {1, Img, "Images/Interface/Widescreen/RightFiller"},
};

// The palm leaves are requested last.
const SlotRequest kMainMenuRequests[] = {
    {0, Img, "Local/Images/Interface/MainMenu/ButtonPlay_normal"},
    {1, Img, "Local/Images/Interface/MainMenu/ButtonPlay_pressed"},
    {3, Img, "Local/Images/Interface/MainMenu/ButtonPlay_over"},
    {4, Img, "Local/Images/Interface/MainMenu/ButtonOptions_normal"},
    {5, Img, "Local/Images/Interface/MainMenu/ButtonOptions_pressed"},
    {7, Img, "Local/Images/Interface/MainMenu/ButtonOptions_over"},
    {8, Img, "Local/Images/Interface/MainMenu/ButtonChangePlayer_normal"},
    {9, Img, "Local/Images/Interface/MainMenu/ButtonChangePlayer_pressed"},
    {11, Img, "Local/Images/Interface/MainMenu/ButtonChangePlayer_over"},
    {12, Img, "Local/Images/Interface/MainMenu/ButtonExit_normal"},
    {13, Img, "Local/Images/Interface/MainMenu/ButtonExit_pressed"},
    {15, Img, "Local/Images/Interface/MainMenu/ButtonExit_over"},
    {16, Img, "Images/Interface/Profiles/Dialog"},
    {17, Img, "Images/Interface/Profiles/Profile_selected"},
    {18, Img, "Images/Interface/Profiles/Profile_over"},
    {19, Img, "Local/Images/Interface/Profiles/Caption"},
    {20, Img, "Local/Images/Interface/EnterNameCaption"},
    {21, Img, "Images/Interface/MainMenu/Panel"},
    {22, Img, "Images/Interface/MainMenu/PalmTop"},
    {32, Img, "Local/Images/Interface/MainMenu/GameName"},
    {33, Img, "Images/Interface/MainMenu/Characters"},
    {34, Img, "Images/Interface/MainMenu/DinoEye1"},
    {35, Img, "Images/Interface/MainMenu/DinoEye2"},
    {36, Img, "Images/Interface/MainMenu/DinoEyelid"},
    {37, Img, "Images/Interface/MainMenu/DinoEyesSubstrate"},
    {38, Img, "Images/Interface/MainMenu/DinoHead"},
    {39, Img, "Images/Interface/MainMenu/DinoPaw1"},
    {40, Img, "Images/Interface/MainMenu/DinoPaw2"},
    {41, Img, "Images/Interface/MainMenu/HeroEyelid"},
    {42, Img, "Images/Interface/MainMenu/HeroHand1"},
    {43, Img, "Images/Interface/MainMenu/HeroHand2"},
    {23, Img, "Images/Interface/MainMenu/PalmLeave_01"},
    {24, Img, "Images/Interface/MainMenu/PalmLeave_02"},
    {25, Img, "Images/Interface/MainMenu/PalmLeave_03"},
    {26, Img, "Images/Interface/MainMenu/PalmLeave_04"},
    {27, Img, "Images/Interface/MainMenu/PalmLeave_05"},
    {28, Img, "Images/Interface/MainMenu/PalmLeave_06"},
    {29, Img, "Images/Interface/MainMenu/PalmLeave_07"},
    {30, Img, "Images/Interface/MainMenu/PalmLeave_08"},
    {31, Img, "Images/Interface/MainMenu/PalmLeave_09"},
};

// These are optional, unlike the rest of the map's images, and take slots 0 to 2 ahead of the
// layers.
const SlotRequest kGlobalMapFogRequests[] = {
    {0, Opt, "Images/Interface/GlobalMap/FogWar_01"},
    {1, Opt, "Images/Interface/GlobalMap/FogWar_02"},
    {2, Opt, "Images/Interface/GlobalMap/FogWar_03"},
};

// One slot made out of two images. SlotRequest names a single resource, so these layers cannot go
// through RequestSlots.
struct MapLayer
{
    // Used as an index without a range test, so it must lie within the global map record.
    int slot;
    // Also the name under which the finished layer is looked up on a repeated load.
    const char* picture;
    const char* mask;
};

// Fills slots 3 to 8, between the fog and the plain map images. The first three rows take a water
// mask as alpha, the overlays a region mask.
const MapLayer kGlobalMapLayers[] = {
    {3, "Images/Interface/GlobalMap/WorldMap1", "Images/Interface/GlobalMap/WorldMapWaterMask1"},
    {4, "Images/Interface/GlobalMap/WorldMap2", "Images/Interface/GlobalMap/WorldMapWaterMask2"},
    {5, "Images/Interface/GlobalMap/WorldMap3", "Images/Interface/GlobalMap/WorldMapWaterMask3"},
    {6, "Images/Interface/GlobalMap/WorldMapOverlay1",
     "Images/Interface/GlobalMap/WorldMapRegions1"},
    {7, "Images/Interface/GlobalMap/WorldMapOverlay2",
     "Images/Interface/GlobalMap/WorldMapRegions2"},
    {8, "Images/Interface/GlobalMap/WorldMapOverlay3",
     "Images/Interface/GlobalMap/WorldMapRegions3"},
};

// Slots 9 to 25, following the layers. Slot 17 is the one animation among them.
const SlotRequest kGlobalMapRequests[] = {
    {9, Img, "Images/Interface/GlobalMap/ScrollArrow"},
    {10, Img, "Images/Interface/GlobalMap/InventoryPanel"},
    {11, Img, "Images/Interface/GlobalMap/InventorySlot"},
    {12, Img, "Images/Interface/GlobalMap/InventoryButtons"},
    {13, Img, "Images/Interface/GlobalMap/ButtonSmall"},
    {14, Img, "Images/Interface/GlobalMap/ButtonBig"},
    {15, Img, "Images/Interface/GlobalMap/WayPoint"},
    {16, Img, "Images/Interface/GlobalMap/RankPortret"},
    {17, Anim, "Animation/Interface/GlobalMap/Flags"},
    {18, Img, "Images/Interface/NewItemDialog/DialogInfo"},
    {19, Img, "Images/Interface/Trophies/ReceiveDialog"},
    {20, Img, "Images/Interface/GlobalMap/SeaWaveGlobalMap"},
    {21, Img, "Images/Interface/GlobalMap/HO_Airship"},
    {22, Img, "Images/Interface/GlobalMap/HO_Ship"},
    {23, Img, "Images/Interface/GlobalMap/HO_Lunapark"},
    {24, Img, "Images/Interface/GlobalMap/RankBarEmpty"},
    {25, Img, "Images/Interface/GlobalMap/RankBarFull"},
};

// Item codes 8 to 29, in code order.
const SlotRequest kGlobalMapItemRequests[] = {
    {26 + 8, Img, "Images/Interface/NewItemDialog/ItemBoots"},
    {26 + 9, Img, "Images/Interface/NewItemDialog/ItemRecipesBook"},
    {26 + 10, Img, "Images/Interface/NewItemDialog/ItemExtinguisher"},
    {26 + 11, Img, "Images/Interface/NewItemDialog/ItemEgg"},
    {26 + 12, Img, "Images/Interface/NewItemDialog/ItemSaw"},
    {26 + 13, Img, "Images/Interface/NewItemDialog/ItemKitchenSpoon"},
    {26 + 14, Img, "Images/Interface/NewItemDialog/ItemWineBottle"},
    {26 + 15, Img, "Images/Interface/NewItemDialog/ItemDuck"},
    {26 + 16, Img, "Images/Interface/NewItemDialog/ItemParfume"},
    {26 + 17, Img, "Images/Interface/NewItemDialog/ItemCalculator"},
    {26 + 18, Img, "Images/Interface/NewItemDialog/ItemThermos"},
    {26 + 19, Img, "Images/Interface/NewItemDialog/ItemFireworks"},
    {26 + 20, Img, "Images/Interface/NewItemDialog/ItemWhell"},
    {26 + 21, Img, "Images/Interface/NewItemDialog/ItemDrill"},
    {26 + 22, Img, "Images/Interface/NewItemDialog/ItemMask"},
    {26 + 23, Img, "Images/Interface/NewItemDialog/ItemWatch"},
    {26 + 24, Img, "Images/Interface/NewItemDialog/ItemGlove"},
    {26 + 25, Img, "Images/Interface/NewItemDialog/ItemBinoculars"},
    {26 + 26, Img, "Images/Interface/NewItemDialog/ItemMagnifier"},
    {26 + 27, Img, "Images/Interface/NewItemDialog/ItemShovel"},
    {26 + 28, Img, "Images/Interface/NewItemDialog/ItemAxe"},
    {26 + 29, Img, "Images/Interface/NewItemDialog/ItemGoldStatuette"},
    {56, Img, "Images/Interface/Trophies/Dialog"},
    {57, Img, "Images/Interface/GlobalMap/TrophiesPanel"},
    {58, Anim, "Animation/Interface/Trophies"},
};

// The last four rows, slots 25 to 28, are game menu pictures. They are requested into the HUD's
// group and so are released together with it.
const SlotRequest kHudRequests[] = {
    {0, Img, "Images/Hud/Hud"},
    {1, Img, "Images/Hud/MenuButton"},
    {2, Img, "Images/Hud/DayProgressBarFull"},
    {3, Img, "Images/Hud/ExpertBarEmpty_Top"},
    {4, Img, "Images/Hud/GameSpeedButtons"},
    {5, Img, "Images/Hud/ExpertStar"},
    {6, Img, "Images/Hud/ExpertBarFull"},
    {7, Img, "Images/Hud/ExpertBarEmpty_Bottom"},
    {8, Img, "Images/Hud/ExpertBarFull_Head"},
    {9, Img, "Images/Hud/ExpertBarEmpty_Top_wide"},
    {10, Img, "Images/Hud/HudBottom_wideLeft"},
    {11, Img, "Images/Hud/HudBottom_wideRight"},
    {12, Img, "Images/Hud/ConstructionInfoCloud"},
    {13, Img, "Images/Hud/ConstructionInfoHumans"},
    {14, Img, "Images/Hud/ConstructionTip"},
    {15, Img, "Images/Hud/ConstructionTipRed"},
    {16, Img, "Images/Hud/ConstructionTipArrow"},
    {17, Img, "Images/Hud/GoalButton"},
    {18, Img, "Images/Hud/GoalTip"},
    {19, Img, "Images/Hud/GoalStar"},
    {20, Img, "Images/Hud/GoalIcon_EnemySavage"},
    {21, Img, "Images/Hud/GoalIcon_Humans"},
    {22, Img, "Images/Hud/GoalIcon_WishAny"},
    {23, Img, "Images/Hud/GoalIcon_Forest"},
    {24, Img, "Images/Hud/GoalIcon_Chest"},
    {25, Img, "Images/Interface/GameMenu/Dialog"},
    {26, Img, "Local/Images/Interface/GameMenu/Caption"},
    {27, Img, "Images/Interface/GameMenu/CyanButton"},
    {28, Img, "Images/Interface/GameMenu/GreenButton"},
};

// The screen's own images first, then those of the buildings.
const SlotRequest kHiddenObjectRequests[] = {
    {0, Img, "Images/HiddenObjects/ObjectPanel"},
    {1, Img, "Images/HiddenObjects/TimePoint"},
    {2, Img, "Images/HiddenObjects/MouseDownEmpty"},
    {6, Img, "Images/HiddenObjects/ButtonHint_Normal"},
    {7, Img, "Images/HiddenObjects/ButtonHint_Pressed"},
    {8, Img, "Images/HiddenObjects/ButtonHint_Disabled"},
    {9, Img, "Images/HiddenObjects/ButtonHint_Over"},
    {10, Img, "Images/HiddenObjects/ButtonMenu"},
    {11, Img, "Images/HiddenObjects/ButtonsSubstrate"},
    {12, Img, "Images/Hud/HudTopGold"},
    {3, Img, "Images/Constructions/Airship/BlurGlow"},
    {4, Img, "Images/Constructions/MengirHouse/BlurGlow"},
    {5, Img, "Images/Particles/BeamShowHO"},
};

const SlotRequest kLevelEndRequests[] = {
    {0, Img, "Images/Interface/LevelEnd/Dialog"},
    {1, Img, "Images/Interface/LevelEnd/Expert"},
    {2, Img, "Images/Interface/LevelEnd/ExpertTapes"},
    {3, Img, "Local/Images/Interface/LevelEnd/WellDoneSmall"},
    {4, Img, "Images/Interface/LevelEnd/Flowers"},
    {5, Img, "Images/Interface/LevelEnd/Stripe"},
    {6, Img, "Images/Interface/LevelEnd/IconResources"},
    {7, Img, "Images/Interface/LevelEnd/IconHappiness"},
    {8, Img, "Images/Interface/LevelEnd/IconStar"},
    {9, Img, "Images/Interface/LevelEnd/IconHiddenObjects"},
    {10, Img, "Images/Interface/LevelEnd/IconConstruction"},
};

// One world-map layer: the picture with its mask as alpha, kept in the
// screen's group so that it goes with it. The sources stay in the empty group
// and drop their device copies. A layer made by an earlier call that the group
// still holds is taken again instead of made twice, so a second load neither
// changes the record nor adds to the group.
ResourceBase* LoadMapLayer(ResourceManager& manager, const MapLayer& layer)
{
    // The finished layer is filed under this group, which is how ReleaseGlobalMapScreenResources
    // reaches it.
    const String group(ResourceGroupName::GlobalMapScreen);
    const String pictureName(layer.picture);
    // Both sources are fetched on each call, even when the finished layer turns out to exist
    // already.
    Bitmap* picture = manager.GetBitmapByName(pictureName);
    Bitmap* mask = manager.GetBitmapByName(String(layer.mask));

    // The lookup uses the picture's name but the screen's group. The source is fetched outside
    // that group, so it is not mistaken for the finished layer.
    Bitmap* combined =
        ResourceAsImage(manager.Find(&Bitmap::typeDescriptor, pictureName, group, true));
    // While the manager is quitting no new layer is made. One that was found is still returned;
    // otherwise the result is null.
    if (combined == nullptr && !manager.IsQuitting())
    {
        combined = CombineImageWithAlpha(picture, mask);
        // A combination that failed is not added to the group, and the slot then receives null.
        if (combined != nullptr)
            manager.AddToGroup(group, combined);
    }
    // Has to follow the combining, which takes both sources as input. Each is tested separately
    // because either fetch may have given null.
    if (picture != nullptr)
        picture->NotifyUnloaded();
    if (mask != nullptr)
        mask->NotifyUnloaded();
    return combined;
}
} // namespace

// Leaves the record as it was when there is no manager. No counts are written in this call, so a
// row added to the table needs no change here; the other load functions that use a single table
// follow the same pattern.
void LoadLoadingScreenResources(LoadingScreenResources& record)
{
    if (ResourceManager* manager = ResourceListsManager.load())
        RequestSlots(*manager, record.slots, kLoadingScreenRequests,
                     ResourceGroupName::LoadingScreen);
}

void LoadWidescreenResources(WidescreenResources& record)
{
    if (ResourceManager* manager = ResourceListsManager.load())
        RequestSlots(*manager, record.slots, kWidescreenRequests, ResourceGroupName::Widescreen);
}

// Each of the four buttons spans four slots and fills three of them: button b uses 4b, 4b + 1 and
// 4b + 3. Options, with b = 1, fills 4, 5 and 7, and slot 6 keeps what it held.
void LoadMainMenuScreenResources(MainMenuScreenResources& record)
{
    if (ResourceManager* manager = ResourceListsManager.load())
        RequestSlots(*manager, record.slots, kMainMenuRequests, ResourceGroupName::MainMenuScreen);
}

// Runs in four steps: fog, combined layers, plain images, items. With no manager it returns before
// touching a slot.
void LoadGlobalMapScreenResources(GlobalMapScreenResources& record)
{
    ResourceManager* manager = ResourceListsManager.load();
    if (manager == nullptr)
        return;
    const char* group = ResourceGroupName::GlobalMapScreen;
    RequestSlots(*manager, record.slots, kGlobalMapFogRequests, group);
    {
        // The inner block ends this batch before the next RequestSlots call sets up its own, yet
        // keeps it alive while the layers are taken.
        PrefetchBatch batch(*manager);
        // All twelve sources, two for each of the six layers, are queued before the first one is
        // taken. Merging the two loops would queue each pair just before it is needed and lose the
        // head start.
        for (const MapLayer& layer : kGlobalMapLayers)
        {
            batch.Add(PrefetchKind::Image, String(layer.picture), String());
            batch.Add(PrefetchKind::Image, String(layer.mask), String());
        }
        for (const MapLayer& layer : kGlobalMapLayers)
            record.slots[layer.slot] = LoadMapLayer(*manager, layer);
    }
    RequestSlots(*manager, record.slots, kGlobalMapRequests, group);
    // Item codes 0 to 7 have no row in the item table, so the request below would not write their
    // slots. Clearing the whole range first makes them null, and it must come before that request
    // or it would wipe the pictures just stored.
    for (int code = 0; code < GlobalMapScreenResources::kItemCodeCount; ++code)
        record.slots[GlobalMapScreenResources::Items + code] = nullptr;
    RequestSlots(*manager, record.slots, kGlobalMapItemRequests, group);
}

void LoadHudResources(HudResources& record)
{
    if (ResourceManager* manager = ResourceListsManager.load())
        RequestSlots(*manager, record.slots, kHudRequests, ResourceGroupName::Hud);
}

void LoadHiddenObjectScreenResources(HiddenObjectScreenResources& record)
{
    if (ResourceManager* manager = ResourceListsManager.load())
        RequestSlots(*manager, record.slots, kHiddenObjectRequests,
                     ResourceGroupName::HiddenObjectScreen);
}

void LoadLevelEndScreenResources(LevelEndScreenResources& record)
{
    if (ResourceManager* manager = ResourceListsManager.load())
        RequestSlots(*manager, record.slots, kLevelEndRequests, ResourceGroupName::LevelEndScreen);
}

// With no manager this returns early and the slots keep their pointers. The group must be the one
// the record was loaded with, and slotCount the real length of the array.
void ReleaseResourceGroup(const char* group, ResourceBase** slots, int slotCount)
{
    ResourceManager* manager = ResourceListsManager.load();
    if (manager == nullptr)
        return;
    manager->ReleaseGroup(String(group));
    // The record must not go on pointing at resources of a group that has been released. This also
    // lets later code tell an unloaded slot by its null.
    for (int i = 0; i < slotCount; ++i)
        slots[i] = nullptr;
}

void ReleaseMainMenuScreenResources(MainMenuScreenResources& record)
{
    ReleaseResourceGroup(ResourceGroupName::MainMenuScreen, record.slots, record.kSlotCount);
}

// Takes the combined layers along, because LoadMapLayer adds them to this group. Their source
// images were fetched outside it and are not part of this release.
void ReleaseGlobalMapScreenResources(GlobalMapScreenResources& record)
{
    ReleaseResourceGroup(ResourceGroupName::GlobalMapScreen, record.slots, record.kSlotCount);
}

void ReleaseHudResources(HudResources& record)
{
    ReleaseResourceGroup(ResourceGroupName::Hud, record.slots, record.kSlotCount);
}

// The two building glows and the beam picture were requested into this group as well, so they go
// with the screen.
void ReleaseHiddenObjectScreenResources(HiddenObjectScreenResources& record)
{
    ReleaseResourceGroup(ResourceGroupName::HiddenObjectScreen, record.slots, record.kSlotCount);
}

void ReleaseLevelEndScreenResources(LevelEndScreenResources& record)
{
    ReleaseResourceGroup(ResourceGroupName::LevelEndScreen, record.slots, record.kSlotCount);
}

// Besides the menu's own pictures this loads the villagers and the level's general resources ahead
// of time. With memory-efficient loading the building kinds are left out.
void LoadMainMenuPhaseResources(bool memoryEfficient)
{
    if (!memoryEfficient)
        LoadAllBuildingKindResources(true);
    LoadHumanResources(humanResources, true, memoryEfficient);
    LoadIngameResources(ingameResources);
    LoadMainMenuScreenResources(mainMenuScreenResources);
}

void LoadGlobalMapPhaseResources()
{
    LoadGlobalMapScreenResources(globalMapScreenResources);
}

// Repeats two loads of the menu phase, since ReleaseInGamePhaseResources drops both records and a
// level started after it cannot count on the menu's load.
void LoadInGamePhaseResources(bool memoryEfficient)
{
    LoadHumanResources(humanResources, true, memoryEfficient);
    LoadIngameResources(ingameResources);
    // The menu phase makes this call with true, the level with false. Memory-efficient loading
    // skips both calls.
    if (!memoryEfficient)
        LoadAllBuildingKindResources(false);
    // The second part of the same record: the call above loaded the villagers, this one adds the
    // other characters and the icons.
    LoadHumanResources(humanResources, false, memoryEfficient);
    LoadHudResources(hudResources);
    LoadHiddenObjectScreenResources(hiddenObjectScreenResources);
    LoadLevelEndScreenResources(levelEndScreenResources);
}

// Also drops the villagers, buildings and general resources that the menu phase had loaded. The
// records of the main menu and the global map are left alone.
void ReleaseInGamePhaseResources()
{
    ReleaseHumanResources(humanResources);
    ReleaseBuildingResources();
    ReleaseIngameResources(ingameResources);
    ReleaseHudResources(hudResources);
    ReleaseHiddenObjectScreenResources(hiddenObjectScreenResources);
    ReleaseLevelEndScreenResources(levelEndScreenResources);
}

// Empties the records without releasing any group. Groups that should be released must be released
// before this call, because the release functions do nothing once the manager pointer is null.
void ForgetAllResourceRecords()
{
    loadingScreenResources.Clear();
    widescreenResources.Clear();
    mainMenuScreenResources.Clear();
    globalMapScreenResources.Clear();
    hudResources.Clear();
    hiddenObjectScreenResources.Clear();
    levelEndScreenResources.Clear();
    humanResources.Clear();
    ingameResources.Clear();
    // Iterates by reference, so Reset acts on the shared array's own entries and not on copies.
    for (BuildingKindResources& kind : buildingKindResources)
        kind.Reset();
    commonResources = CommonResources();
    // Stored last, so a thread that reads this null also sees the cleared records. A load that has
    // already read the old pointer carries on with it, so this must not run alongside one. Later
    // loads do nothing until a manager is set again.
    ResourceListsManager.store(nullptr);
}
