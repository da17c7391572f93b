/*
 * Checks the loaders that fill global resource records with pointers from a resource manager, and
 * the release functions that empty those records again. The fixture supplies the manager, a folder
 * for picture files, a request recorder and a log, and a typical test writes files, runs a loader
 * and then looks at slots, groups, request order or log lines. Two tables of cases run the same
 * check over many records. The records and ResourceListsManager are global state, so a test that
 * plants fake pointers or swaps the manager has to undo that itself. The last test compares a
 * whole phase decoded on one thread with the same phase decoded on four.
 */
#include "tests/game/app/resources/ResourceGroupsTestSupport.h"

#include "framework/core/ResourceListener.h"
#include "framework/graphics/Animation.h"
#include "game/app/common/ItemType.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace groupstest;

namespace
{
// A loader over the global records, with a view of its record's slots.
struct LoaderCase
{
    // Shown through SCOPED_TRACE, so that a failure inside a shared loop tells which record it
    // came from.
    const char* name;
    std::function<void()> load;
    // Points at the slot array inside the global record itself, not at a copy. A case therefore
    // sees what the loader writes later, and a test can plant values through it.
    ResourceBase** slots;
    int slotCount;
};

// The lambdas capture nothing and name the global records directly, so the returned cases stay
// usable after this function ends.
std::vector<LoaderCase> AllLoaders()
{
    return {
        {"loading screen", [] { LoadLoadingScreenResources(loadingScreenResources); },
         loadingScreenResources.slots, LoadingScreenResources::kSlotCount},
        {"widescreen", [] { LoadWidescreenResources(widescreenResources); },
         widescreenResources.slots, WidescreenResources::kSlotCount},
        {"main menu", [] { LoadMainMenuScreenResources(mainMenuScreenResources); },
         mainMenuScreenResources.slots, MainMenuScreenResources::kSlotCount},
        {"world map", [] { LoadGlobalMapScreenResources(globalMapScreenResources); },
         globalMapScreenResources.slots, GlobalMapScreenResources::kSlotCount},
        {"hud", [] { LoadHudResources(hudResources); }, hudResources.slots,
         HudResources::kSlotCount},
        {"hidden objects", [] { LoadHiddenObjectScreenResources(hiddenObjectScreenResources); },
         hiddenObjectScreenResources.slots, HiddenObjectScreenResources::kSlotCount},
        {"level end", [] { LoadLevelEndScreenResources(levelEndScreenResources); },
         levelEndScreenResources.slots, LevelEndScreenResources::kSlotCount},
        {"humans",
         []
         {
             // Both values of the second argument run as one load, so the snapshots taken around
             // the case cover the slots filled by either call.
             LoadHumanResources(humanResources, true, false);
             LoadHumanResources(humanResources, false, false);
         },
         humanResources.slots, HumanResources::kSlotCount},
        {"ingame", [] { LoadIngameResources(ingameResources); }, ingameResources.slots,
         IngameResources::kSlotCount},
    };
}

struct UnloaderCase
{
    // Besides labelling failures, this is the group name passed to Held, so it has to match the
    // group the loader really uses.
    const char* group;
    std::function<void()> load;
    std::function<void()> release;
    ResourceBase** slots;
    int slotCount;
};

// Covers the records that have a release function in this table. The loading screen and widescreen
// records appear in AllLoaders but have no entry here.
std::vector<UnloaderCase> AllUnloaders()
{
    return {
        {"MAIN_MENU_SCREEN", [] { LoadMainMenuScreenResources(mainMenuScreenResources); },
         [] { ReleaseMainMenuScreenResources(mainMenuScreenResources); },
         mainMenuScreenResources.slots, MainMenuScreenResources::kSlotCount},
        {"GLOBALMAPSCREEN", [] { LoadGlobalMapScreenResources(globalMapScreenResources); },
         [] { ReleaseGlobalMapScreenResources(globalMapScreenResources); },
         globalMapScreenResources.slots, GlobalMapScreenResources::kSlotCount},
        {"HUD", [] { LoadHudResources(hudResources); }, [] { ReleaseHudResources(hudResources); },
         hudResources.slots, HudResources::kSlotCount},
        {"HIDDENOBJECTSCREEN", [] { LoadHiddenObjectScreenResources(hiddenObjectScreenResources); },
         [] { ReleaseHiddenObjectScreenResources(hiddenObjectScreenResources); },
         hiddenObjectScreenResources.slots, HiddenObjectScreenResources::kSlotCount},
        {"LEVELENDSCREEN", [] { LoadLevelEndScreenResources(levelEndScreenResources); },
         [] { ReleaseLevelEndScreenResources(levelEndScreenResources); },
         levelEndScreenResources.slots, LevelEndScreenResources::kSlotCount},
        {"HUMANS",
         []
         {
             LoadHumanResources(humanResources, true, false);
             LoadHumanResources(humanResources, false, false);
         },
         [] { ReleaseHumanResources(humanResources); }, humanResources.slots,
         HumanResources::kSlotCount},
        {"INGAME", [] { LoadIngameResources(ingameResources); },
         [] { ReleaseIngameResources(ingameResources); }, ingameResources.slots,
         IngameResources::kSlotCount},
    };
}

std::vector<ResourceBase*> Snapshot(ResourceBase** slots, int count)
{
    // Copies the pointers, not the resources. A second load can overwrite the slots without
    // changing the earlier snapshot, and comparing two snapshots compares object identity slot by
    // slot.
    return std::vector<ResourceBase*>(slots, slots + count);
}

int CountFilled(ResourceBase** slots, int count)
{
    int filled = 0;
    // The comparison adds 1 for a filled slot and 0 for a null one, so slots holding {a, null, b}
    // give 2.
    for (int i = 0; i < count; ++i)
        filled += slots[i] != nullptr;
    return filled;
}

// Counts unload notifications and ignores the other two events. The world-map layer test attaches
// one to each source bitmap to see that it gives up its device copy exactly once.
class UnloadCounter : public ResourceListener
{
public:
    void OnResourceDestroyed(ResourceBase*) override {}
    void OnResourceReloaded(ResourceBase*) override {}
    void OnResourceUnloaded(ResourceBase*) override { ++unloaded; }
    int unloaded = 0;
};
} // namespace

TEST_F(GroupsTest, EveryLoaderCalledTwiceKeepsItsPointersAndMakesNothingNew)
{
    // The fog pictures are optional and their slots stay null when no file exists. Writing one
    // puts a filled optional slot under the twice-loaded check as well.
    data.WriteImage("Images/Interface/GlobalMap/FogWar_01");
    data.WriteImage("Images/Items/Pack/Gold1");
    for (const LoaderCase& loader : AllLoaders())
    {
        SCOPED_TRACE(loader.name);
        loader.load();
        const std::vector<ResourceBase*> first = Snapshot(loader.slots, loader.slotCount);
        // Read after the first load, because the claim is about the second one: it must leave this
        // count where it is. The absolute value does not matter, as earlier cases in the loop have
        // already raised it.
        const int made = manager.loadedCount;
        // Without this, a loader that filled nothing would pass the comparison below with two
        // equal rows of nulls.
        EXPECT_GT(CountFilled(loader.slots, loader.slotCount), 0);

        loader.load();
        EXPECT_EQ(Snapshot(loader.slots, loader.slotCount), first);
        EXPECT_EQ(manager.loadedCount, made);
    }
    // The combined world-map layers are not counted as made by a getter: the
    // second load must have found the first ones in the group.
    for (int slot = GlobalMapScreenResources::WorldLayers; slot < 9; ++slot)
    {
        ResourceBase* layer = globalMapScreenResources.slots[slot];
        ASSERT_NE(layer, nullptr);
        // Looks the layer up by its own name in the screen's group and expects the same object,
        // which ties the record's pointer to the one the manager holds.
        EXPECT_EQ(Held("GLOBALMAPSCREEN", NameOf(layer)), layer);
    }
}

TEST_F(GroupsTest, WorldMapItemSlotsWithoutPicturesAreEmptiedEvenWhenTheyHeldSomething)
{
    // A stale pointer from an earlier run of the record must not survive.
    static ResourceBase stale;
    // Every slot starts non-null, so a null found after the load proves that the loader wrote it.
    // Starting from an empty record, a loader that skipped those slots would pass too.
    for (ResourceBase*& slot : globalMapScreenResources.slots)
        slot = &stale;

    LoadGlobalMapScreenResources(globalMapScreenResources);

    // Item codes map to slots from 26 on, so code 0 is slot 26 and code 7 is slot 33. These eight
    // have no picture, and both the raw slot and the accessor must say so.
    for (int code = 0; code < 8; ++code)
    {
        EXPECT_EQ(globalMapScreenResources.slots[26 + code], nullptr) << "code " << code;
        EXPECT_EQ(globalMapScreenResources.ItemImage(code), nullptr);
    }
    // Codes 8 to 29 do have pictures. Together with the eight empty ones that makes a table of 30,
    // so 30 is the first code past its end and -1 lies just before its start. The accessor must
    // answer null for both instead of reading a neighbouring slot.
    for (int code = 8; code < 30; ++code)
        EXPECT_NE(globalMapScreenResources.ItemImage(code), nullptr) << "code " << code;
    EXPECT_EQ(globalMapScreenResources.ItemImage(30), nullptr) << "outside the table";
    EXPECT_EQ(globalMapScreenResources.ItemImage(-1), nullptr);
    EXPECT_EQ(NameOf(globalMapScreenResources.ItemImage(ItemType::ItemBoots)),
              "Images/Interface/NewItemDialog/ItemBoots");
    // The same slot is read through both typed accessors. The one that fits returns the resource
    // and the other returns null, so a caller cannot take an animation for a bitmap.
    EXPECT_NE(globalMapScreenResources.Anim(GlobalMapScreenResources::Flags), nullptr);
    EXPECT_EQ(globalMapScreenResources.Image(GlobalMapScreenResources::Flags), nullptr)
        << "an animation slot is no image";
}

TEST_F(GroupsTest, MainMenuDisabledButtonImagesAreNeverLoaded)
{
    LoadMainMenuScreenResources(mainMenuScreenResources);
    for (int slot = 0; slot < MainMenuScreenResources::kSlotCount; ++slot)
    {
        // Each of these is the third slot in a run of four: 2, 6, 10 and 14.
        const bool disabled = slot == 2 || slot == 6 || slot == 10 || slot == 14;
        // Checks both directions at once. Slot 2 must be null, giving true == true, and slot 3
        // must be filled, giving false == false.
        EXPECT_EQ(mainMenuScreenResources.slots[slot] == nullptr, disabled) << "slot " << slot;
    }
}

TEST_F(GroupsTest, WorldMapLayerIsThePictureWithItsMaskAsAlphaKeptInTheScreensGroup)
{
    // Layer 1: a 3 x 2 picture and its mask. Layer 2: the mask is one pixel
    // narrower. Layers 3 to 6 are missing: both placeholders, same size.
    data.WriteTga("Images/Interface/GlobalMap/WorldMap1", 3, 2, 24,
                  [](int x, int y) {
                      // The first two bytes carry the pixel's own position, so a shifted, flipped
                      // or transposed copy shows up in the comparison below.
                      return std::vector<uint8_t>{uint8_t(x), uint8_t(y), 200};
                  });
    data.WriteTga("Images/Interface/GlobalMap/WorldMapWaterMask1", 3, 2, 24,
                  [](int x, int y) {
                      // Only the first byte varies, from 100 at (0, 0) to 112 at (2, 1), and it
                      // differs for all six pixels. The constant 1 and 2 make it visible if alpha
                      // were taken from another channel.
                      return std::vector<uint8_t>{uint8_t(100 + x + 10 * y), 1, 2};
                  });
    data.WriteTga("Images/Interface/GlobalMap/WorldMap2", 3, 2, 24,
                  [](int, int) {
                      return std::vector<uint8_t>{1, 2, 3};
                  });
    data.WriteTga("Images/Interface/GlobalMap/WorldMapWaterMask2", 2, 2, 24,
                  [](int, int) {
                      return std::vector<uint8_t>{1, 2, 3};
                  });

    // Loading both sources ahead of the screen gives the test their pointers and lets it attach
    // listeners before the loader runs. A listener set afterwards would miss the unload it is
    // meant to count.
    Bitmap* picture = manager.GetBitmapByName("Images/Interface/GlobalMap/WorldMap1");
    Bitmap* mask = manager.GetBitmapByName("Images/Interface/GlobalMap/WorldMapWaterMask1");
    UnloadCounter pictureListener, maskListener;
    picture->SetListener(&pictureListener);
    mask->SetListener(&maskListener);

    LoadGlobalMapScreenResources(globalMapScreenResources);

    Bitmap* layer = globalMapScreenResources.Image(3);
    ASSERT_NE(layer, nullptr);
    // The layer shares its name with the source picture but is a separate object. The group tells
    // them apart: the source sits in the empty group, the layer in GLOBALMAPSCREEN.
    EXPECT_NE(layer, picture);
    EXPECT_EQ(NameOf(layer), "Images/Interface/GlobalMap/WorldMap1");
    EXPECT_EQ(layer->GetGroup(), String("GLOBALMAPSCREEN"));
    EXPECT_EQ(layer->GetFormat(), PixelFormatA8R8G8B8);
    // The file under the layer's name holds just the colour bytes, while its alpha came from a
    // second file, so the finished layer cannot be had again by reading that one file.
    EXPECT_FALSE(layer->reloadable);
    // An assertion and not an expectation, because the loop below indexes into the pixels. It
    // reads up to byte 23, which needs all 24 bytes to be there.
    ASSERT_EQ(layer->GetPixels().GetCount(), 3 * 2 * 4);
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 3; ++x)
        {
            // Four bytes per pixel and rows without padding: pixel (2, 1) starts at (1 * 3 + 2) *
            // 4 = 20, and its alpha must be 100 + 2 + 10 = 112.
            const uint8_t* p = layer->GetPixels().At((y * 3 + x) * 4);
            EXPECT_EQ(p[0], x);
            EXPECT_EQ(p[1], y);
            EXPECT_EQ(p[2], 200);
            EXPECT_EQ(p[3], 100 + x + 10 * y);
        }
    }
    EXPECT_EQ(pictureListener.unloaded, 1) << "the source drops its device copy";
    EXPECT_EQ(maskListener.unloaded, 1);

    EXPECT_EQ(globalMapScreenResources.slots[4], nullptr) << "mask of another size";
    // A refused layer must leave nothing behind in the group either; a null slot alone would not
    // show that.
    EXPECT_EQ(Held("GLOBALMAPSCREEN", "Images/Interface/GlobalMap/WorldMap2"), nullptr);
    // Layer n sits in slot n + 2, so these are layers 3 to 6, made from placeholders.
    for (int slot = 5; slot <= 8; ++slot)
        EXPECT_NE(globalMapScreenResources.slots[slot], nullptr) << "slot " << slot;

    // Released with the group; the sources stay in the empty group.
    ReleaseGlobalMapScreenResources(globalMapScreenResources);
    EXPECT_EQ(Held("GLOBALMAPSCREEN", "Images/Interface/GlobalMap/WorldMap1"), nullptr);
    EXPECT_EQ(Held("", "Images/Interface/GlobalMap/WorldMap1"), picture);
    EXPECT_EQ(Held("", "Images/Interface/GlobalMap/WorldMapWaterMask1"), mask);
    // The listeners are locals, but the bitmaps stay with the fixture's manager after this
    // function returns. Detaching them keeps the bitmaps from calling listeners that no longer
    // exist.
    picture->SetListener(nullptr);
    mask->SetListener(nullptr);
}

TEST_F(GroupsTest, UnloaderReleasesItsGroupOnlyAndEmptiesTheRecord)
{
    // Belongs to the empty group, so releasing any of the groups in the table must leave this very
    // pointer in place.
    Bitmap* common = manager.GetBitmapByName("Images/Particles/ItemStars");
    for (const UnloaderCase& unloader : AllUnloaders())
    {
        SCOPED_TRACE(unloader.group);
        unloader.load();
        ASSERT_GT(CountFilled(unloader.slots, unloader.slotCount), 0);
        std::string someName;
        // Leading slots can be null, as the fog slots are without their files, so this walks on
        // until a slot yields a name.
        for (int i = 0; i < unloader.slotCount && someName.empty(); ++i)
            someName = NameOf(unloader.slots[i]);
        // Establishes that the name can be found in this group before the release. Otherwise
        // finding nothing afterwards would prove nothing.
        ASSERT_NE(Held(unloader.group, someName), nullptr);

        unloader.release();
        EXPECT_EQ(CountFilled(unloader.slots, unloader.slotCount), 0);
        EXPECT_EQ(Held(unloader.group, someName), nullptr);
        EXPECT_EQ(Held("", "Images/Particles/ItemStars"), common);

        // A record may be filled again after it was emptied.
        unloader.load();
        EXPECT_GT(CountFilled(unloader.slots, unloader.slotCount), 0);
        unloader.release();
    }
}

TEST_F(GroupsTest, WithoutAManagerGuardedLoadersAndUnloadersLeaveRecordsAsTheyAre)
{
    // An address that no loader would store. Any write to a slot, even of null, therefore shows up
    // as a difference.
    static ResourceBase sentinel;
    std::vector<LoaderCase> loaders = AllLoaders();
    for (const LoaderCase& loader : loaders)
    {
        for (int i = 0; i < loader.slotCount; ++i)
            loader.slots[i] = &sentinel;
    }
    static Bitmap sentinelImage;
    // Hut is given a picture and the loaded flag by hand, to show later that the table's reset
    // clears both. House is left alone and must still be unloaded after the calls made without a
    // manager.
    buildingKindResources[BuildingType::Hut].toBuild = &sentinelImage;
    buildingKindResources[BuildingType::Hut].loaded = true;
    // Set to null after the cases and records are prepared and before any loader runs, so all the
    // calls that follow take the path without a manager.
    ResourceListsManager = nullptr;

    for (const LoaderCase& loader : loaders)
        loader.load();
    // These entry points are not in the case table, so they are called here directly. The request
    // count below covers them too.
    LoadNpcAnimation(humanResources, 3);
    LoadBuildingKindResources(BuildingType::House, 2);
    LoadAllBuildingKindResources(false);
    for (const UnloaderCase& unloader : AllUnloaders())
        unloader.release();
    EXPECT_EQ(recorder.requests, 0) << "nothing was requested";

    for (const LoaderCase& loader : loaders)
    {
        SCOPED_TRACE(loader.name);
        for (int i = 0; i < loader.slotCount; ++i)
            EXPECT_EQ(loader.slots[i], &sentinel) << "slot " << i;
        // The records are global, so the planted pointers are removed once they have been checked.
        for (int i = 0; i < loader.slotCount; ++i)
            loader.slots[i] = nullptr;
    }
    EXPECT_FALSE(buildingKindResources[BuildingType::House].loaded);

    // The building table's reset does not depend on the manager.
    ReleaseBuildingResources();
    EXPECT_EQ(buildingKindResources[BuildingType::Hut].toBuild, nullptr);
    EXPECT_FALSE(buildingKindResources[BuildingType::Hut].loaded);
}

TEST_F(GroupsTest, HiddenObjectScreenImagesAreRequestedScreenFirstThenBuildingImages)
{
    // Listed in slot order, because the last loop compares names[slot] with the slot itself. The
    // order of the requests is a different one and is built separately below.
    const char* names[] = {
        "Images/HiddenObjects/ObjectPanel",
        "Images/HiddenObjects/TimePoint",
        "Images/HiddenObjects/MouseDownEmpty",
        "Images/Constructions/Airship/BlurGlow",
        "Images/Constructions/MengirHouse/BlurGlow",
        "Images/Particles/BeamShowHO",
        "Images/HiddenObjects/ButtonHint_Normal",
        "Images/HiddenObjects/ButtonHint_Pressed",
        "Images/HiddenObjects/ButtonHint_Disabled",
        "Images/HiddenObjects/ButtonHint_Over",
        "Images/HiddenObjects/ButtonMenu",
        "Images/HiddenObjects/ButtonsSubstrate",
        "Images/Hud/HudTopGold",
    };
    std::vector<RequestRecorder::Candidate> watched;
    for (const char* name : names)
        watched.push_back({"HIDDENOBJECTSCREEN", name});
    recorder.Watch(watched);

    LoadHiddenObjectScreenResources(hiddenObjectScreenResources);
    recorder.Finish(manager);

    std::vector<std::string> expected;
    // Slot numbers in the order they must be requested. The fourth request is slot 6,
    // ButtonHint_Normal, while slots 3 to 5, the two glow pictures and the beam, come at the end.
    for (int slot : {0, 1, 2, 6, 7, 8, 9, 10, 11, 12, 3, 4, 5})
        expected.push_back(std::string("HIDDENOBJECTSCREEN|") + names[slot]);
    EXPECT_EQ(recorder.order, expected);
    // Equals the number of watched names, so the loader asked for nothing beyond them.
    EXPECT_EQ(recorder.requests, 13);
    for (int slot = 0; slot < 13; ++slot)
        EXPECT_EQ(NameOf(hiddenObjectScreenResources.slots[slot]), names[slot]);
}

TEST_F(GroupsTest, MainMenuPalmLeavesAreRequestedLast)
{
    std::vector<RequestRecorder::Candidate> watched;
    for (int i = 1; i <= 9; ++i)
        watched.push_back(
            {"MAIN_MENU_SCREEN", "Images/Interface/MainMenu/PalmLeave_0" + std::to_string(i)});
    // Watched last but expected first, so a recorder that merely echoed its watch list would fail.
    watched.push_back({"MAIN_MENU_SCREEN", "Images/Interface/MainMenu/HeroHand2"});
    recorder.Watch(watched);

    LoadMainMenuScreenResources(mainMenuScreenResources);
    recorder.Finish(manager);

    // Nine leaves and the hand make ten. The size has to be settled first because entries 0 and 9
    // are indexed next.
    ASSERT_EQ(recorder.order.size(), 10u);
    EXPECT_EQ(recorder.order[0], "MAIN_MENU_SCREEN|Images/Interface/MainMenu/HeroHand2");
    EXPECT_EQ(recorder.order[9], "MAIN_MENU_SCREEN|Images/Interface/MainMenu/PalmLeave_09");
    EXPECT_EQ(recorder.requests, 40) << "44 slots less the four disabled images";
}

TEST_F(GroupsTest, MissingRequiredImagesArePlaceholdersLoggedOnceEachAndOptionalOnesStayNull)
{
    LoadGlobalMapScreenResources(globalMapScreenResources);
    // Optional pictures: with no file the slots stay null and, as checked at the end, the log does
    // not mention them.
    for (int slot = GlobalMapScreenResources::FogWar; slot < 3; ++slot)
        EXPECT_EQ(globalMapScreenResources.slots[slot], nullptr);
    // A required picture whose file is missing still gives a usable bitmap, 128 pixels wide, so
    // callers get no null here.
    Bitmap* arrow = globalMapScreenResources.Image(GlobalMapScreenResources::ScrollArrow);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetWidth(), 128);
    int arrowLines = 0, fogLines = 0;
    for (const std::string& line : log.lines)
    {
        // Compares the whole line, newline included, so a message with other wording is not
        // counted. The fog check searches for a substring instead, since no line of any kind may
        // name those pictures.
        arrowLines += line == "error: 'Images/Interface/GlobalMap/ScrollArrow': Image file "
                              "not found.\n";
        fogLines += line.find("FogWar") != std::string::npos;
    }
    EXPECT_EQ(arrowLines, 1);
    EXPECT_EQ(fogLines, 0);
}

TEST_F(GroupsTest, WhileQuittingTheLoadersStoreTheNullsTheManagerGives)
{
    LoadHudResources(hudResources);
    // The HUD record must be filled before quitting begins. That makes the zero count below mean
    // that old pointers were overwritten, not that the record was empty all along.
    ASSERT_NE(hudResources.slots[0], nullptr);
    quitting = true;
    LoadHudResources(hudResources);
    LoadGlobalMapScreenResources(globalMapScreenResources);
    EXPECT_EQ(CountFilled(hudResources.slots, HudResources::kSlotCount), 0);
    EXPECT_EQ(CountFilled(globalMapScreenResources.slots, GlobalMapScreenResources::kSlotCount), 0);
}

TEST_F(GroupsTest, InGamePhaseReleaseEmptiesEveryInGameRecordAndTheBuildingTable)
{
    // Runs before the in-game phase because it marks the kinds to be preloaded, and Hut's mark is
    // checked both before and after the release.
    LoadMainMenuPhaseResources(false);
    LoadInGamePhaseResources(false);
    EXPECT_NE(hudResources.slots[0], nullptr);
    EXPECT_NE(humanResources.slots[HumanResources::Pig], nullptr);
    EXPECT_TRUE(buildingKindResources[BuildingType::Cave].loaded);
    EXPECT_TRUE(buildingKindResources[BuildingType::Hut].preload);

    ReleaseInGamePhaseResources();
    EXPECT_EQ(CountFilled(humanResources.slots, HumanResources::kSlotCount), 0);
    EXPECT_EQ(CountFilled(ingameResources.slots, IngameResources::kSlotCount), 0);
    EXPECT_EQ(CountFilled(hudResources.slots, HudResources::kSlotCount), 0);
    EXPECT_EQ(
        CountFilled(hiddenObjectScreenResources.slots, HiddenObjectScreenResources::kSlotCount), 0);
    EXPECT_EQ(CountFilled(levelEndScreenResources.slots, LevelEndScreenResources::kSlotCount), 0);
    // Covers the whole table, including kinds that the main-menu phase had already loaded.
    for (int kind = 0; kind < BuildingKindCount; ++kind)
        EXPECT_FALSE(buildingKindResources[kind].loaded) << "kind " << kind;
    // The mark outlives the release: loaded says what is in memory now, while preload says what
    // the phases should load ahead.
    EXPECT_TRUE(buildingKindResources[BuildingType::Hut].preload);
    EXPECT_NE(mainMenuScreenResources.slots[0], nullptr) << "not an in-game group";
}

TEST_F(GroupsTest, LoadingPhasesCallTheLoadersInTheirOrder)
{
    data.WriteImage("Images/Constructions/MainBuilding/01");
    data.WriteImage("Images/Constructions/House/01");
    // A few names stand for each loader. BUILDINGS and HUMANS have two each, because parts of
    // those groups load at different points: in the first run the idlers come before the buildings
    // and the savage after them.
    const std::vector<RequestRecorder::Candidate> watched = {
        {"BUILDINGS", "Images/Constructions/MainBuilding/01"},
        {"BUILDINGS", "Images/Constructions/House/01"},
        {"HUMANS", "Animation/Peoples/Idler/IdlersCommercial"},
        {"HUMANS", "Animation/Enemies/Savage/Male"},
        {"INGAME", "Animation/Items/Cauldron"},
        {"MAIN_MENU_SCREEN", "Local/Images/Interface/MainMenu/ButtonPlay_normal"},
        {"GLOBALMAPSCREEN", "Images/Interface/GlobalMap/ScrollArrow"},
        {"HUD", "Images/Hud/Hud"},
        {"HIDDENOBJECTSCREEN", "Images/HiddenObjects/ObjectPanel"},
        {"LEVELENDSCREEN", "Images/Interface/LevelEnd/Dialog"},
    };
    recorder.Watch(watched);
    LoadInGamePhaseResources(false);
    recorder.Finish(manager);
    EXPECT_EQ(recorder.order, (std::vector<std::string>{
                                  "HUMANS|Animation/Peoples/Idler/IdlersCommercial",
                                  "INGAME|Animation/Items/Cauldron",
                                  "BUILDINGS|Images/Constructions/MainBuilding/01",
                                  "BUILDINGS|Images/Constructions/House/01",
                                  "HUMANS|Animation/Enemies/Savage/Male",
                                  "HUD|Images/Hud/Hud",
                                  "HIDDENOBJECTSCREEN|Images/HiddenObjects/ObjectPanel",
                                  "LEVELENDSCREEN|Images/Interface/LevelEnd/Dialog",
                              }))
        << "before the main-menu phase has marked its kinds, every kind is unmarked";

    // Lets go of what the first run loaded, so that the second run has to request the buildings,
    // humans and in-game pictures anew.
    ReleaseInGamePhaseResources();
    recorder.Watch(watched);
    LoadMainMenuPhaseResources(false);
    LoadGlobalMapPhaseResources();
    recorder.Finish(manager);
    // House and Savage are watched but absent: the main-menu phase loads MainBuilding and leaves
    // those two to the in-game phase.
    EXPECT_EQ(recorder.order,
              (std::vector<std::string>{
                  "BUILDINGS|Images/Constructions/MainBuilding/01",
                  "HUMANS|Animation/Peoples/Idler/IdlersCommercial",
                  "INGAME|Animation/Items/Cauldron",
                  "MAIN_MENU_SCREEN|Local/Images/Interface/MainMenu/ButtonPlay_normal",
                  "GLOBALMAPSCREEN|Images/Interface/GlobalMap/ScrollArrow",
              }));
}

TEST_F(GroupsTest, MemoryEfficientPhasesLoadNoBuildingKindAndNoCharacterAhead)
{
    LoadMainMenuPhaseResources(true);
    LoadInGamePhaseResources(true);
    for (int kind = 0; kind < BuildingKindCount; ++kind)
    {
        // With true passed to both phases a kind is neither loaded nor marked, so no later phase
        // finds a mark to act on.
        EXPECT_FALSE(buildingKindResources[kind].loaded) << "kind " << kind;
        EXPECT_FALSE(buildingKindResources[kind].preload) << "kind " << kind;
    }
    for (int npc = 0; npc < HumanResources::kNpcCount; ++npc)
        EXPECT_EQ(humanResources.NpcAnimation(npc), nullptr) << "npc " << npc;
    EXPECT_EQ(humanResources.slots[HumanResources::Builder + 1],
              humanResources.slots[HumanResources::Builder]);
    // The flag holds back buildings and characters, not the screen records: the HUD and in-game
    // pictures are still there.
    EXPECT_NE(hudResources.slots[HudResources::Hud], nullptr);
    EXPECT_NE(ingameResources.slots[IngameResources::Footsteps + 4], nullptr);
}

namespace
{
// The records and the log after the main-menu phase, written out: each slot's
// and each building picture's name, group, size and pixels, then the log and
// the count.
std::string DescribeMainMenuPhase(const std::string& root, int decodeThreads)
{
    // Clearing at the start and at the end makes each call independent of earlier ones, which a
    // comparison of two results relies on. The manager below is a local one that takes the place
    // of the fixture's.
    ClearAllRecords();
    ResourceManager manager;
    manager.rootFolder = root.c_str();
    manager.decodeThreads = decodeThreads;
    ResourceListsManager = &manager;
    LogCapture log;
    LoadMainMenuPhaseResources(false);

    std::string seen;
    auto describe = [&](const ResourceBase* resource)
    {
        if (resource == nullptr)
        {
            // A null gets its own line, so a picture that moved to a neighbouring slot changes the
            // text even when the set of pictures is the same.
            seen += "null\n";
            return;
        }
        seen += resource->GetName().c_str();
        seen += " [" + std::string(resource->GetGroup().c_str()) + "]";
        // Gives null for a resource that is not an image, which is then described by name and
        // group alone. The cast only serves the function's parameter type; the resource is just
        // read.
        if (const Bitmap* bitmap = ResourceAsImage(const_cast<ResourceBase*>(resource)))
        {
            seen += " " + std::to_string(bitmap->GetWidth()) + "x" +
                    std::to_string(bitmap->GetHeight());
            // The bytes as they are: a number per byte made this test spend
            // most of its time writing text.
            const Array<uint8_t>& pixels = bitmap->GetPixels();
            seen += " ";
            // The length is passed explicitly because pixel bytes may be zero, and an append that
            // stopped at a terminator would drop the rest.
            seen.append(reinterpret_cast<const char*>(pixels.GetData()), size_t(pixels.GetCount()));
        }
        seen += "\n";
    };
    for (ResourceBase* slot : mainMenuScreenResources.slots)
        describe(slot);
    for (ResourceBase* slot : humanResources.slots)
        describe(slot);
    for (ResourceBase* slot : ingameResources.slots)
        describe(slot);
    for (const BuildingKindResources& kind : buildingKindResources)
    {
        // The series and the single pictures are visited in a fixed order, so two descriptions can
        // differ only through what was loaded.
        for (const Array<Bitmap*>* series : {&kind.images, &kind.winterImages, &kind.fallImages,
                                             &kind.animationFrames, &kind.constructionFrames})
        {
            for (const Bitmap* image : *series)
                describe(image);
        }
        for (const Bitmap* single : {kind.burnOut, kind.toBuild, kind.toBuildGray, kind.pitSign,
                                     kind.pitSignGray, kind.mask})
            describe(single);
    }
    // The log goes in whole and in order, so decoding on several threads must also report the same
    // errors in the same sequence.
    seen += "count " + std::to_string(manager.loadedCount) + "\nlog:\n" + log.All();
    // The local manager is destroyed on return, so neither the global pointer nor the records may
    // keep referring to it. The caller has to set the global pointer again.
    ResourceListsManager = nullptr;
    ClearAllRecords();
    return seen;
}
} // namespace

TEST_F(GroupsTest, TheMainMenuPhaseDecodedAheadIsTheOneLoadedOneByOne)
{
    // Series of several lengths (a long one passes the pictures decoded ahead
    // at first), a damaged picture, missing ones (every other name).
    for (int i = 1; i <= 19; ++i)
    {
        // Pads to two digits, so 9 becomes "09" and 10 stays "10".
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        // Picture i is i pixels wide and carries i in its first byte, so two frames put in each
        // other's place differ in both size and content.
        data.WriteTga("Images/Constructions/Hut/" + number, i, 2, 24,
                      [i](int x, int y) {
                          return std::vector<uint8_t>{uint8_t(i), uint8_t(x), uint8_t(y)};
                      });
    }
    data.WriteImage("Images/Constructions/MainBuilding/01", 40);
    data.WriteImage("Images/Constructions/MainBuilding/Construction/01", 50);
    data.WriteImage("Images/Constructions/TreePalm1/Winter/01", 60);
    data.WriteImage("Images/Constructions/MainBuilding/ToBuild", 70);
    data.WriteImage("Local/Images/Interface/MainMenu/ButtonPlay_normal", 80);
    data.WriteImage("Images/Interface/MainMenu/PalmLeave_03", 90);
    data.WriteImage("Images/Items/Pack/Gold0", 100);
    // The file exists but its content is no picture, which leads to a different log message from a
    // missing file.
    std::ofstream(data.folder / "Images/Interface/MainMenu/Panel.tga", std::ios::binary)
        << "not a picture";

    const std::string oneByOne = DescribeMainMenuPhase(data.Root(), 1);
    // These three checks make sure that the reference contains the end of the long series, the
    // unreadable picture and a missing one. Two descriptions that both lacked them would compare
    // equal and prove little.
    EXPECT_NE(oneByOne.find("Images/Constructions/Hut/19 [BUILDINGS] 19x2"), std::string::npos);
    EXPECT_NE(oneByOne.find("Panel.tga': the image could not be read"), std::string::npos);
    EXPECT_NE(oneByOne.find("'Images/Interface/MainMenu/DinoHead': Image file not found"),
              std::string::npos);
    // Thread timing varies from run to run, so one matching pass could be luck. The assertion
    // stops at the first round that differs.
    for (int round = 0; round < 5; ++round)
        ASSERT_EQ(DescribeMainMenuPhase(data.Root(), 4), oneByOne) << "round " << round;
    // DescribeMainMenuPhase leaves this pointer null, so the fixture's own manager is put back.
    ResourceListsManager = &manager;
}
