/*
 * Loads and releases two groups of level resources, "HUMANS" and "INGAME", each into a flat array
 * of slots in its record. Tables pair a slot number with a kind and a resource name; a loader
 * first announces its tables to a PrefetchBatch and then requests them in order. Some slots are
 * afterwards filled from others, for female villagers, red icons and missing pack stages, so
 * several slots may hold the same resource and the order of these steps matters. All loaders take
 * the manager from ResourceListsManager and leave the record alone while it is null.
 */
#include "game/app/resources/IngameResources.h"

#include "framework/core/ResourceManager.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "game/app/resources/ResourceGroupsRequests.h"

#include <cstdio>
#include <string>

// The loaders and release functions below work on the record passed to them and do not touch these
// two by name.
HumanResources humanResources;
IngameResources ingameResources;

namespace
{
// Short names for the table rows, which read: slot in the record, kind of request, resource name.
// The slot numbers are plain literals, so they must be kept in step with the record's own slot
// constants by hand.
constexpr SlotRequestKind Img = SlotRequestKind::Image;
constexpr SlotRequestKind Opt = SlotRequestKind::OptionalImage;
constexpr SlotRequestKind Anim = SlotRequestKind::Animation;

// ---------------------------------------------------------------------------
// "HUMANS"

const SlotRequest kVillagerMaleRequests[] = {
    {14, Anim, "Animation/Peoples/Idler/IdlersCommercial"},
    {0, Anim, "Animation/Peoples/Idler/Male"},
    {2, Anim, "Animation/Peoples/Builder/Male"},
    {10, Anim, "Animation/Peoples/Fireman/Male"},
    {4, Anim, "Animation/Peoples/Woodcutter/Male"},
    {12, Anim, "Animation/Peoples/Swineherd/Male"},
    {6, Anim, "Animation/Peoples/FoodCollector/Male"},
    {8, Anim, "Animation/Peoples/Farmer/Male"},
};

// Each female set has the odd slot right after the male set of the same work: the woodcutters are
// 4 and 5, the swineherds 12 and 13. LoadHumanResources relies on this pairing when it lets both
// sexes share one animation. Slot 14 in the male table stands outside the pairs.
const SlotRequest kVillagerFemaleRequests[] = {
    {1, Anim, "Animation/Peoples/Idler/Female"},
    {3, Anim, "Animation/Peoples/Builder/Female"},
    {5, Anim, "Animation/Peoples/Woodcutter/Female"},
    {13, Anim, "Animation/Peoples/Swineherd/Female"},
    {7, Anim, "Animation/Peoples/FoodCollector/Female"},
    {11, Anim, "Animation/Peoples/Fireman/Female"},
    {9, Anim, "Animation/Peoples/Farmer/Female"},
};

// A table of its own because slot 57 is loaded along with the villagers, while its neighbours 53
// to 56 and 58 are loaded with the icons in the other part.
const SlotRequest kHappyStarRequest[] = {
    {57, Img, "Images/Particles/HumanStarHappy"},
};

// Indexed by NPC number, which does not follow the file names: number 0 is "NPC3-3" and number 12
// is "NPC3-1". Number 1 uses the same animation as the female idler in slot 1. Reordering the list
// changes which figure a number shows.
const char* const kNpcAnimations[HumanResources::kNpcCount] = {
    "Animation/Peoples/NPC3-3", "Animation/Peoples/Idler/Female", "Animation/Peoples/OldManLantern",
    "Animation/Peoples/NPC1-2", "Animation/Peoples/NPC1-3",       "Animation/Peoples/NPC1-4",
    "Animation/Peoples/NPC1-5", "Animation/Peoples/NPC2",         "Animation/Peoples/NPC2-2",
    "Animation/Peoples/NPC2-3", "Animation/Peoples/NPC2-4",       "Animation/Peoples/NPC2-5",
    "Animation/Peoples/NPC3-1", "Animation/Peoples/NPC3-2",
};

// The three bubbles take every second slot from 59, and the picture with the "r" suffix follows
// each one: bubble2 is 61 and bubble2r is 62. The plain ones are requested first, so the row order
// differs from the slot order.
const SlotRequest kHumanIconRequests[] = {
    {29, Anim, "Animation/Enemies/Savage/Male"},    {54, Img, "Images/Peoples/EnemyWarning01"},
    {55, Img, "Images/Peoples/EnemyWarning02"},     {56, Img, "Images/Peoples/EnemyWarning03"},
    {53, Img, "Images/Particles/EnemyStrike"},      {34, Img, "Images/Peoples/IconNoFood"},
    {35, Img, "Images/Peoples/IconWantTheatre"},    {36, Img, "Images/Peoples/IconWantBath"},
    {37, Img, "Images/Peoples/IconWantCocktail"},   {38, Img, "Images/Peoples/IconWantDino"},
    {39, Img, "Images/Peoples/IconWantFood"},       {40, Img, "Images/Peoples/IconPanic"},
    {41, Img, "Images/Peoples/IconHappy"},          {42, Img, "Images/Peoples/IconNoDrag"},
    {43, Img, "Images/Peoples/IconTalk"},           {44, Img, "Images/Peoples/ThoughtBubble"},
    {45, Img, "Images/Peoples/IconNpcTalk"},        {46, Img, "Images/Peoples/IconNpcWantTalk"},
    {47, Img, "Images/Peoples/TalkText"},           {48, Img, "Images/Peoples/TalkAngry"},
    {49, Img, "Images/Peoples/TalkGood"},           {50, Img, "Images/Peoples/TalkCaution"},
    {51, Img, "Images/Peoples/TalkHappy"},          {52, Img, "Images/Peoples/TalkHeart"},
    {58, Img, "Images/Peoples/DragShadow"},         {59, Img, "Images/Interface/Bubbles/bubble1"},
    {61, Img, "Images/Interface/Bubbles/bubble2"},  {63, Img, "Images/Interface/Bubbles/bubble3"},
    {60, Img, "Images/Interface/Bubbles/bubble1r"}, {62, Img, "Images/Interface/Bubbles/bubble2r"},
    {64, Img, "Images/Interface/Bubbles/bubble3r"},
};

// ---------------------------------------------------------------------------
// "INGAME", in request order

const SlotRequest kCauldronRequests[] = {
    {6, Anim, "Animation/Items/Cauldron"},
    {38, Img, "Images/Particles/CauldronCoals"},
    {7, Anim, "Animation/Interface/IconHourglass"},
};

// The smoke pictures are requested in pairs by number but stored by series: WorkSmoke0 to 2 are
// slots 43 to 45, ConstructSmoke0 to 2 are 46 to 48. Code that steps through a series can thus add
// the number to its first slot.
const SlotRequest kEffectRequests[] = {
    {43, Opt, "Images/Particles/WorkSmoke0"},
    {46, Opt, "Images/Particles/ConstructSmoke0"},
    {44, Opt, "Images/Particles/WorkSmoke1"},
    {47, Opt, "Images/Particles/ConstructSmoke1"},
    {45, Opt, "Images/Particles/WorkSmoke2"},
    {48, Opt, "Images/Particles/ConstructSmoke2"},
    {0, Opt, "Images/Props/Common/Cloud_01"},
    {1, Opt, "Images/Props/Common/Cloud_02"},
    {2, Opt, "Images/Props/Common/Cloud_03"},
    {3, Opt, "Images/Props/Common/CloudSplay_01"},
    {4, Opt, "Images/Props/Common/CloudSplay_02"},
    {5, Opt, "Images/Props/Common/CloudSplay_03"},
    {50, Img, "Images/Particles/Snow"},
    {51, Img, "Images/Particles/RainDrop"},
    {52, Img, "Images/Particles/Fire"},
    {53, Img, "Images/Particles/Smoke"},
    {54, Img, "Images/Particles/FireLight"},
    {167, Img, "Images/Particles/CircleRain"},
    {168, Img, "Images/Particles/SeaWave"},
    {115, Img, "Images/Constructions/ActionIcons"},
    {169, Anim, "Animation/Effects/FX_Water"},
};

// Item codes 0 food, 1 gold, 2 wood, 4 gem, 5 happiness.
const SlotRequest kSmallIconRequests[] = {
    {8, Img, "Images/Items/Food_Small"},  {9, Img, "Images/Items/Gold_Small"},
    {10, Img, "Images/Items/Wood_Small"}, {13, Img, "Images/Items/Happiness_ToolTip"},
    {12, Img, "Images/Items/Gem_Small"},
};

// The icon sizes lie seven slots apart, and the item code is added to the start of each: wood,
// code 2, is 10 small, 17 red, 24 big and 31 on the panel. The red rows replace copies of the
// small icons, so this table has to be requested after those copies are made.
const SlotRequest kIconRequests[] = {
    {15, Img, "Images/Items/Food_Small_Red"},
    {16, Img, "Images/Items/Gold_Small_Red"},
    {17, Img, "Images/Items/Wood_Small_Red"},
    {22, Img, "Images/Items/Food_Big"},
    {23, Img, "Images/Items/Gold_Big"},
    {24, Img, "Images/Items/Wood_Big"},
    {29, Img, "Images/Items/Food_Panel"},
    {30, Img, "Images/Items/Gold_Panel"},
    {31, Img, "Images/Items/Wood_Panel"},
    {110, Img, "Images/Items/Gold_Flying"},
    {56, Img, "Images/Grid/DecorRadius1"},
    {57, Img, "Images/Grid/DecorRadius2"},
    {58, Img, "Images/Grid/DecorRadius3"},
    {59, Img, "Images/Grid/DecorRadius4"},
    {60, Img, "Images/Grid/DecorRadius5"},
    {61, Img, "Images/Grid/DecorRadius6"},
    {62, Img, "Images/Grid/DecorRadius7"},
    {63, Img, "Images/Grid/DecorRadius8"},
    {64, Img, "Images/Grid/DecorRadius9"},
    {65, Opt, "Images/Props/Common/Levels/Leaves/1"},
    {66, Opt, "Images/Props/Common/Levels/Leaves/2"},
    {67, Opt, "Images/Props/Common/Levels/Leaves/3"},
    {68, Opt, "Images/Props/Common/Levels/Leaves/4"},
    {69, Opt, "Images/Props/Common/Levels/Leaves/5"},
    {70, Opt, "Images/Props/Common/Levels/Leaves/6"},
    {71, Opt, "Images/Props/Common/Levels/Leaves/7"},
    {72, Opt, "Images/Props/Common/Levels/Leaves/8"},
    {73, Opt, "Images/Props/Common/Levels/Leaves/9"},
    {74, Opt, "Images/Props/Common/Levels/Leaves/10"},
    {75, Opt, "Images/Props/Common/Levels/Leaves/11"},
    {85, Img, "Images/Items/Pack/CheckMark"},
    {108, Anim, "Animation/Items/Chest_New"},
    {109, Anim, "Animation/Interface/CursorHammer"},
    {111, Anim, "Animation/Effects/FX_LevelComplete_Flash"},
};

// The four pack series, each requested stage by stage.
struct PackSeries
{
    // Stage n of the series lives at firstSlot + n, so kPackStageCount slots in a row from here
    // belong to it.
    int firstSlot;
    // A printf format that must take exactly one int, the stage number.
    const char* format;
};
const PackSeries kPackSeries[] = {
    {IngameResources::PackGold, "Images/Items/Pack/Gold%i"},
    {IngameResources::PackWood, "Images/Items/Pack/Wood%i"},
    {IngameResources::PackFood, "Images/Items/Pack/Food%i"},
    {IngameResources::PackMeat, "Images/Items/Pack/Meat%i"},
};

// The selection frames are requested green and red in turn but stored by colour: green 1 to 4 in
// slots 118 to 121, red 1 to 4 in 122 to 125, so the red frame of a size is four slots after the
// green one. None of these slots occurs in the other request tables.
const SlotRequest kOverlayRequests[] = {
    {106, Opt, "Images/Constructions/Cave/Egg"},
    {39, Img, "Images/Particles/LightCompleted2"},
    {40, Img, "Images/Particles/LightGoalComplete"},
    {41, Img, "Images/Particles/LightFireWork"},
    {42, Img, "Images/Props/Common/LightBug"},
    {49, Img, "Images/Particles/WaterfallSmoke"},
    {76, Img, "Images/Grid/DebugGridRed"},
    {77, Img, "Images/Grid/DebugGridGreen"},
    {78, Img, "Images/Grid/DebugGridYellow"},
    {112, Img, "Images/Constructions/IconDisabled"},
    {113, Img, "Images/Constructions/IconCannotConstruct"},
    {114, Img, "Images/Constructions/Star"},
    {116, Img, "Images/Constructions/ProgressBarEmpty"},
    {117, Img, "Images/Constructions/ProgressBarFull"},
    {118, Img, "Images/Constructions/SelectionGreen1"},
    {122, Img, "Images/Constructions/SelectionRed1"},
    {119, Img, "Images/Constructions/SelectionGreen2"},
    {123, Img, "Images/Constructions/SelectionRed2"},
    {120, Img, "Images/Constructions/SelectionGreen3"},
    {124, Img, "Images/Constructions/SelectionRed3"},
    {121, Img, "Images/Constructions/SelectionGreen4"},
    {125, Img, "Images/Constructions/SelectionRed4"},
    {127, Img, "Images/Constructions/DropHere"},
    {128, Img, "Images/Constructions/HumanButton"},
    {129, Img, "Images/Constructions/IconSleep"},
    {130, Img, "Images/Constructions/IconSpecialEvent"},
    {131, Img, "Images/Constructions/Happiness1"},
    {132, Img, "Images/Constructions/Happiness2"},
    {133, Img, "Images/Constructions/HappinessSign1"},
    {134, Img, "Images/Constructions/HappinessSign2"},
    {135, Img, "Images/Constructions/HappinessFlying1"},
    {136, Img, "Images/Constructions/HappinessFlying2"},
    {140, Img, "Images/Constructions/PitSign"},
    {141, Img, "Images/Constructions/PitSignGray"},
    {142, Img, "Images/Constructions/PitSignBridge"},
    {143, Img, "Images/Constructions/Pit1x1"},
    {144, Img, "Images/Constructions/Pit2x2"},
    {145, Img, "Images/Constructions/Pit3x2"},
    {146, Img, "Images/Constructions/Pit3x3"},
    {147, Img, "Images/Constructions/Fence2x2"},
    {148, Img, "Images/Constructions/Fence3x2"},
    {149, Img, "Images/Constructions/Fence3x3"},
    {170, Img, "Images/Particles/waterfall_water"},
    {171, Img, "Images/Peoples/HumanFootstep"},
    {172, Img, "Images/Peoples/EnemyFootstep"},
    {173, Img, "Images/Peoples/DinoFootstep"},
    {174, Img, "Images/Peoples/PigFootstep"},
    {175, Img, "Images/Peoples/ChickenFootstep"},
};

// Puts the stage number into the series format: stage 2 of the gold series gives
// "Images/Items/Pack/Gold2". A name longer than 63 characters would be cut off there, still with
// its terminating zero.
std::string PackStageName(const PackSeries& series, int stage)
{
    char name[64];
    std::snprintf(name, sizeof name, series.format, stage);
    return name;
}

// A stage of a pack series that is missing shows the stage before it; stage
// 0 has none before it and stays empty.
void LoadPackStages(ResourceManager& manager, IngameResources& record)
{
    const String group(ResourceGroupName::Ingame);
    // A batch separate from the one in LoadIngameResources, because these names are built at run
    // time and stand in no request table.
    PrefetchBatch batch(manager);
    // Stage by stage across the four series, the same order in which the requests below are made.
    for (int stage = 0; stage < IngameResources::kPackStageCount; ++stage)
    {
        for (const PackSeries& series : kPackSeries)
            batch.Add(PrefetchKind::OptionalImage, String(PackStageName(series, stage).c_str()),
                      group);
    }
    for (int stage = 0; stage < IngameResources::kPackStageCount; ++stage)
    {
        for (const PackSeries& series : kPackSeries)
        {
            // The last argument lets a missing picture come back as null, which is what the
            // fallback below tests for.
            record.slots[series.firstSlot + stage] =
                manager.GetBitmap(String(PackStageName(series, stage).c_str()), group, true);
        }
        // Without this, stage 0 would look at firstSlot - 1, a slot that does not belong to the
        // series.
        if (stage == 0)
            continue;
        for (const PackSeries& series : kPackSeries)
        {
            // A reference to the slot itself, so that the assignment below changes the record.
            // Because stages go upwards, the slot before has already had its own fallback: with
            // Gold1 and Gold2 both missing, slot 1 takes Gold0 and slot 2 then takes it from slot
            // 1.
            ResourceBase*& slot = record.slots[series.firstSlot + stage];
            if (slot == nullptr)
                slot = record.slots[series.firstSlot + stage - 1];
        }
    }
}
} // namespace

// Loads a single NPC into its slot in the record. A number outside 0 to kNpcCount - 1 is ignored
// and leaves every slot as it was, which is what allows the loop in LoadHumanResources to run one
// past the end.
void LoadNpcAnimation(HumanResources& record, int npc)
{
    ResourceManager* manager = ResourceListsManager.load();
    if (manager == nullptr || npc < 0 || npc >= HumanResources::kNpcCount)
        return;
    record.slots[HumanResources::Npcs + npc] =
        manager->GetAnimation(String(kNpcAnimations[npc]), String(ResourceGroupName::Humans));
}

// Loads one of two halves: with part true the villager animations and the happy star, with part
// false the NPCs and the icons. A full record needs both calls. The memory-saving setting drops
// the female sets from the first half and all NPCs from the second; the icons are loaded either
// way.
void LoadHumanResources(HumanResources& record, bool part, bool memoryEfficient)
{
    ResourceManager* manager = ResourceListsManager.load();
    if (manager == nullptr)
        return;
    const char* group = ResourceGroupName::Humans;
    PrefetchBatch batch(*manager);
    if (part)
    {
        // The tables are announced under the same conditions as they are requested further down,
        // so a change to one of the two lists belongs in the other as well.
        PrefetchSlots(batch, record.slots, kVillagerMaleRequests, group);
        if (!memoryEfficient)
            PrefetchSlots(batch, record.slots, kVillagerFemaleRequests, group);
        PrefetchSlots(batch, record.slots, kHappyStarRequest, group);
        RequestSlots(*manager, record.slots, kVillagerMaleRequests, group);
        // The male sets must already be in their slots here, since this copies the pointers they
        // hold at this moment. Roles go up in steps of two, so slot 0 is copied to 1, 2 to 3 and
        // finally 12 to 13.
        if (memoryEfficient)
        {
            // One animation for both sexes saves the female sets' memory.
            for (int role = HumanResources::Idler; role <= HumanResources::Swineherd; role += 2)
                record.slots[role + 1] = record.slots[role];
        }
        else
            RequestSlots(*manager, record.slots, kVillagerFemaleRequests, group);
        RequestSlots(*manager, record.slots, kHappyStarRequest, group);
        return;
    }
    // In the memory-saving mode the NPC slots are not touched here at all; LoadNpcAnimation can
    // still fetch them one at a time.
    if (!memoryEfficient)
    {
        for (const char* npc : kNpcAnimations)
            batch.Add(PrefetchKind::Animation, String(npc), String(group));
    }
    PrefetchSlots(batch, record.slots, kHumanIconRequests, group);
    if (!memoryEfficient)
    {
        // Number 14 is asked for too and loads nothing.
        for (int npc = 0; npc <= HumanResources::kNpcCount; ++npc)
            LoadNpcAnimation(record, npc);
    }
    RequestSlots(*manager, record.slots, kHumanIconRequests, group);
}

// Fills the whole "INGAME" record. The icon steps in the middle depend on their order: clear,
// small icons, copy to red, then the real red icons. The other tables fill slots that no second
// table names.
void LoadIngameResources(IngameResources& record)
{
    ResourceManager* manager = ResourceListsManager.load();
    if (manager == nullptr)
        return;
    const char* group = ResourceGroupName::Ingame;
    // Takes all five fixed tables before the first request; the pack stages are announced later by
    // LoadPackStages.
    PrefetchBatch batch(*manager);
    PrefetchSlots(batch, record.slots, kCauldronRequests, group);
    PrefetchSlots(batch, record.slots, kEffectRequests, group);
    PrefetchSlots(batch, record.slots, kSmallIconRequests, group);
    PrefetchSlots(batch, record.slots, kIconRequests, group);
    PrefetchSlots(batch, record.slots, kOverlayRequests, group);
    RequestSlots(*manager, record.slots, kCauldronRequests, group);
    // Clears the icon slots so that item codes without a picture hold null and not something left
    // from an earlier load. Code 3, for one, has no small icon. It has to come before the icon
    // requests, which it would wipe out.
    for (int slot = IngameResources::SmallIcons; slot < IngameResources::WheatFieldBorder; ++slot)
        record.slots[slot] = nullptr;
    RequestSlots(*manager, record.slots, kEffectRequests, group);
    RequestSlots(*manager, record.slots, kSmallIconRequests, group);
    // Gives every item code a red icon by default, namely its small one. The next table then
    // overwrites food, gold and wood in slots 15 to 17 with real red pictures, while gem, code 4,
    // keeps the picture of slot 12 in slot 19 too.
    for (int code = 0; code < IngameResources::kIconCodeCount; ++code)
        record.slots[IngameResources::RedIcons + code] =
            record.slots[IngameResources::SmallIcons + code];
    RequestSlots(*manager, record.slots, kIconRequests, group);
    LoadPackStages(*manager, record);
    RequestSlots(*manager, record.slots, kOverlayRequests, group);
}

// Covers both halves of LoadHumanResources and single NPCs from LoadNpcAnimation, since all of
// them are requested in this one group.
void ReleaseHumanResources(HumanResources& record)
{
    ReleaseResourceGroup(ResourceGroupName::Humans, record.slots, record.kSlotCount);
}

// The pack stages are requested in the same group as the tables, so this one call covers them too.
void ReleaseIngameResources(IngameResources& record)
{
    ReleaseResourceGroup(ResourceGroupName::Ingame, record.slots, record.kSlotCount);
}
