/*
 * Fills one global table, indexed by building kind, with the pictures of each kind, and empties it
 * again. A load reads the numbered series and single pictures first, then requests extra slots or
 * borrows frames from a related kind, which it loads beforehand if necessary. Prefetch batches
 * queue pictures for decoding shortly before they are read. The loaded flag in a record turns
 * repeated requests into no-ops until the release resets it, and without a resource manager no
 * pictures are read.
 */
#include "game/app/resources/BuildingKindResources.h"

#include "framework/core/Format.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/Bitmap.h"
#include "game/app/resources/IngameResources.h"
#include "game/app/resources/ResourceGroups.h"
#include "game/app/resources/ResourceGroupsRequests.h"

#include <iterator>
#include <memory>

// The records hold plain pointers to bitmaps obtained from the resource manager, so they have to
// be emptied when the manager releases the buildings group.
BuildingKindResources buildingKindResources[BuildingKindCount];

namespace
{
// The kinds of the main menu's village, loaded in the main-menu phase.
const int kPreloadedKinds[] = {
    BuildingType::MainBuilding, BuildingType::Hut,           BuildingType::Flowerbed,
    BuildingType::Bush,         BuildingType::ForesterHut,   BuildingType::PigFarm,
    BuildingType::WheatField,   BuildingType::BigWheatField, BuildingType::Wheat,
    BuildingType::Cauldron,     BuildingType::AppleTree,     BuildingType::TreeForest1,
    BuildingType::TreeForest2,  BuildingType::TreePalm1,     BuildingType::TreePalm2,
    BuildingType::TreePalm3,    BuildingType::TreePalm4,     BuildingType::TreePalm5,
    BuildingType::TreePalm6,    BuildingType::TreePalm7,     BuildingType::TreeSpruce1,
    BuildingType::TreeSpruce2,
};

// Two decimal digits cover every series; no kind has more than 99 pictures in
// one, and the reading stops there.
constexpr int kMaxSeriesLength = 99;

// A series' length is known only once it is read, so its pictures are
// decoded ahead this many at a time.
constexpr int kSeriesPrefetch = 8;

// Valid for 0 to 99: 7 gives "07" and 42 gives "42", while 100 would produce a character that is
// not a digit.
String SeriesName(const String& prefix, int i)
{
    const char digits[3] = {char('0' + i / 10), char('0' + i % 10), 0};
    return prefix + String(digits);
}

// Queues up to eight pictures starting at number first, cut off at 99: a start at 97 queues only
// 97, 98 and 99. They are requested as optional because the series may end anywhere within the
// eight.
void PrefetchSeries(PrefetchBatch& batch, const String& prefix, int first)
{
    const String group(ResourceGroupName::Buildings);
    for (int i = first; i < first + kSeriesPrefetch && i <= kMaxSeriesLength; ++i)
        batch.Add(PrefetchKind::OptionalImage, SeriesName(prefix, i), group);
}

// Reads prefix + "01", "02", ... into the series until the first missing image.
void ReadSeries(ResourceManager& manager, const String& prefix, Array<Bitmap*>& series)
{
    const String group(ResourceGroupName::Buildings);
    PrefetchBatch batch(manager);
    for (int i = 1; i <= kMaxSeriesLength; ++i)
    {
        // True for 1, 9, 17 and so on, just before the first picture of each group of eight is
        // read. A series of ten pictures queues 1 to 8, then 9 to 16, and ends when 11 is missing.
        if ((i - 1) % kSeriesPrefetch == 0)
            PrefetchSeries(batch, prefix, i);
        Bitmap* image = manager.GetBitmap(SeriesName(prefix, i), group, true);
        // The first gap ends the series: with 01, 02 and 04 present, only two pictures are taken.
        if (image == nullptr)
            return;
        // Pictures are appended, so the caller must pass an empty list for picture 01 to land at
        // index 0.
        series.Add(image);
    }
}

// The single pictures of a kind, in the order they are read.
const char* const kSinglePictures[] = {"BurnOut", "ToBuild",     "ToBuildGray",
                                       "PitSign", "PitSignGray", "01_Mask"};

// The result can be null, as in ReadSeries; the record's field then simply stays null.
Bitmap* ReadSingle(ResourceManager& manager, const String& folder, const char* name)
{
    return manager.GetBitmap(folder + String(name), String(ResourceGroupName::Buildings), true);
}

// The trailing slash matters, because callers append series folders and picture names directly.
String BuildingFolder(int kind)
{
    return Format("Images/Constructions/%hs/", BuildingTypeName(kind));
}

// What LoadBuildingImages reads for every season, as far as it can be told
// before reading: the first pictures of each series and the single ones.
void PrefetchBuildingImages(PrefetchBatch& batch, int kind)
{
    // Queues 46 names for a kind: numbers 01 to 08 of five series and the six single pictures.
    // ReadSeries queues the later numbers itself once it gets that far.
    const String base = BuildingFolder(kind);
    for (const char* series : {"Winter/", "Fall/", "", "Animation/", "Construction/"})
        PrefetchSeries(batch, base + String(series), 1);
    for (const char* single : kSinglePictures)
        batch.Add(PrefetchKind::OptionalImage, base + String(single),
                  String(ResourceGroupName::Buildings));
}

constexpr SlotRequestKind Img = SlotRequestKind::Image;
constexpr SlotRequestKind Opt = SlotRequestKind::OptionalImage;
constexpr SlotRequestKind Anim = SlotRequestKind::Animation;

// A row gives the slot to fill, the way to request it and the resource name. The slot numbers
// belong to the list that LoadExtras passes along with the table: humanResources for the pig farm
// and the dragon nest, ingameResources for the plain numbers in the tables further down. Passing a
// table with the other list would fill the wrong slots.
const SlotRequest kPigFarmExtras[] = {
    {HumanResources::Pig, Anim, "Animation/Animals/Pig"},
    {HumanResources::Chicken, Anim, "Animation/Animals/Chicken"},
};
const SlotRequest kDragonNestExtras[] = {
    {HumanResources::Dino, Anim, "Animation/Animals/Dino"},
    {HumanResources::DinoWithStovik, Anim, "Animation/Animals/DinoWithStovik"},
};
const SlotRequest kWheatFieldExtras[] = {
    {36, Img, "Images/Constructions/WheatField/WheatFieldBorder"},
};
const SlotRequest kDefensiveTowerExtras[] = {
    {126, Img, "Images/Constructions/Bullets"},
};
const SlotRequest kShipExtras[] = {
    {150, Img, "Images/Constructions/Ship/sail1"},
    {151, Img, "Images/Constructions/Ship/sail2"},
    {152, Img, "Images/Constructions/Ship/sail3"},
    {153, Img, "Images/Constructions/Ship/sail4"},
};
// Balloon picture n goes to slot 154 + n, so 00 is at 154 and 09 at 163. Unlike the other tables,
// this one requests its pictures as optional.
const SlotRequest kLunaparkExtras[] = {
    {154, Opt, "Images/Constructions/Lunapark/Balloons/00"},
    {155, Opt, "Images/Constructions/Lunapark/Balloons/01"},
    {156, Opt, "Images/Constructions/Lunapark/Balloons/02"},
    {157, Opt, "Images/Constructions/Lunapark/Balloons/03"},
    {158, Opt, "Images/Constructions/Lunapark/Balloons/04"},
    {159, Opt, "Images/Constructions/Lunapark/Balloons/05"},
    {160, Opt, "Images/Constructions/Lunapark/Balloons/06"},
    {161, Opt, "Images/Constructions/Lunapark/Balloons/07"},
    {162, Opt, "Images/Constructions/Lunapark/Balloons/08"},
    {163, Opt, "Images/Constructions/Lunapark/Balloons/09"},
    {164, Opt, "Images/Constructions/Lunapark/Flags/01"},
    {165, Opt, "Images/Constructions/Lunapark/Flags/02"},
    {166, Opt, "Images/Constructions/Lunapark/GlowSmall"},
};
const SlotRequest kUfoExtras[] = {
    {79, Img, "Images/Constructions/UFO/Flying"},  {80, Img, "Images/Constructions/UFO/Shadow1"},
    {81, Img, "Images/Constructions/UFO/Shadow2"}, {82, Img, "Images/Constructions/UFO/Support"},
    {83, Img, "Images/Constructions/UFO/Light"},   {84, Img, "Images/Constructions/UFO/ForLight"},
};
const SlotRequest kCaveExtras[] = {
    {137, Img, "Images/Constructions/Cave/EyesNormal"},
    {138, Img, "Images/Constructions/Cave/EyesScared"},
    {139, Img, "Images/Constructions/Cave/Nest"},
};
const SlotRequest kBridgeExtras[] = {
    {55, Img, "Images/Constructions/BridgePendant/Railing"},
};
// ReadSeries asks only for names that end in two digits, so it does not pick up this picture with
// its trailing underscore.
const SlotRequest kRaftExtras[] = {
    {37, Img, "Images/Constructions/Raft/01_"},
};

// The garbage heaps show the construction frames of the smaller heap and its
// still image after their own. Only what the source kind has is taken: a
// source with fewer frames, or without still images for this season, gives
// fewer borrowed pictures rather than reading past its lists.
void BorrowGarbageFrames(BuildingKindResources& target, const BuildingKindResources& source,
                         int frameCount, int season)
{
    // A source without construction frames lends nothing at all, not even its still image.
    if (source.constructionFrames.IsEmpty())
        return;
    // The borrowed frames follow whatever the target already holds, so the target's own series has
    // to be read before this call.
    for (int i = 0; i < frameCount && i < source.constructionFrames.GetCount(); ++i)
        target.constructionFrames.Add(source.constructionFrames[i]);
    const Array<Bitmap*>& still = source.StillImages(season);
    if (!still.IsEmpty())
        target.constructionFrames.Add(still[0]);
}

// Runs after the kind's own pictures are in and its record is marked loaded. The borrowing cases
// call back into LoadBuildingKindResources, but the chains are short and end: GarbageVeryBig needs
// GarbageBig, which needs Garbage, and the two wheat kinds need WheatField, none of which leads
// back.
void LoadExtras(ResourceManager& manager, int kind, int season)
{
    const char* humans = ResourceGroupName::Humans;
    const char* ingame = ResourceGroupName::Ingame;
    BuildingKindResources& record = buildingKindResources[kind];
    switch (kind)
    {
    case BuildingType::PigFarm:
        RequestSlots(manager, humanResources.slots, kPigFarmExtras, humans);
        break;
    case BuildingType::WheatFieldBase:
    case BuildingType::BigWheatField:
        // Does nothing when WheatField is loaded already, in which case it keeps the season it was
        // first loaded for. Otherwise this also brings in the border picture in slot 36.
        LoadBuildingKindResources(BuildingType::WheatField, season);
        // Replaces this kind's own animation frames, whereas the garbage heaps append to theirs.
        // Both records then point to the same bitmaps.
        record.animationFrames = buildingKindResources[BuildingType::WheatField].animationFrames;
        break;
    case BuildingType::WheatField:
        RequestSlots(manager, ingameResources.slots, kWheatFieldExtras, ingame);
        break;
    case BuildingType::DragonNest:
        RequestSlots(manager, humanResources.slots, kDragonNestExtras, humans);
        break;
    case BuildingType::DefensiveTower:
        RequestSlots(manager, ingameResources.slots, kDefensiveTowerExtras, ingame);
        break;
    case BuildingType::GarbageBig:
        LoadBuildingKindResources(BuildingType::Garbage, season);
        BorrowGarbageFrames(record, buildingKindResources[BuildingType::Garbage], 2, season);
        break;
    case BuildingType::GarbageVeryBig:
        LoadBuildingKindResources(BuildingType::GarbageBig, season);
        // GarbageBig's list starts with its own frames and ends with what it borrowed from
        // Garbage. With two own frames, the third one taken here is therefore already a frame of
        // Garbage.
        BorrowGarbageFrames(record, buildingKindResources[BuildingType::GarbageBig], 3, season);
        break;
    case BuildingType::Ship:
        RequestSlots(manager, ingameResources.slots, kShipExtras, ingame);
        break;
    case BuildingType::Lunapark:
        RequestSlots(manager, ingameResources.slots, kLunaparkExtras, ingame);
        break;
    case BuildingType::UFO:
        RequestSlots(manager, ingameResources.slots, kUfoExtras, ingame);
        break;
    case BuildingType::Cave:
        RequestSlots(manager, ingameResources.slots, kCaveExtras, ingame);
        break;
    case BuildingType::BridgePendant:
    case BuildingType::BridgePendantWithoutShadow:
        RequestSlots(manager, ingameResources.slots, kBridgeExtras, ingame);
        break;
    case BuildingType::Raft:
        RequestSlots(manager, ingameResources.slots, kRaftExtras, ingame);
        break;
    default:
        break;
    }
}
} // namespace

// Forgets the pointers without releasing the bitmaps, which is done through the manager. The
// preload mark is deliberately not touched here, so a kind stays assigned to its loading phase
// after a release.
void BuildingKindResources::Reset()
{
    images.RemoveAll();
    animationFrames.RemoveAll();
    constructionFrames.RemoveAll();
    winterImages.RemoveAll();
    fallImages.RemoveAll();
    burnOut = toBuild = toBuildGray = pitSign = pitSignGray = mask = nullptr;
    loaded = false;
    sitePicturesReleased = false;
}

// A season without pictures of its own falls back to the default series. The result may still be
// empty, so check before taking an element; it refers to the record's own list and changes with
// it.
const Array<Bitmap*>& BuildingKindResources::StillImages(int season) const
{
    if (season == BuildingSeason::Snow && !winterImages.IsEmpty())
        return winterImages;
    if (season == BuildingSeason::Fall && !fallImages.IsEmpty())
        return fallImages;
    return images;
}

// Appends to the lists without looking at the loaded flag, so it needs an empty record; a second
// call on the same one would double every series. LoadBuildingKindResources makes that check for
// its callers.
void LoadBuildingImages(BuildingKindResources& record, int kind, int season)
{
    ResourceManager* manager = ResourceListsManager.load();
    if (manager == nullptr)
        return;
    const String base = BuildingFolder(kind);
    const bool allSeasons = season == BuildingSeason::AllSeasons;

    // A snow or autumn level shows its own series when the kind has one and
    // the default one otherwise; loading every season reads all three.
    bool winterFound = false;
    bool fallFound = false;
    if (allSeasons || season == BuildingSeason::Snow)
    {
        ReadSeries(*manager, base + String("Winter/"), record.winterImages);
        winterFound = !record.winterImages.IsEmpty();
    }
    if (allSeasons || season == BuildingSeason::Fall)
    {
        ReadSeries(*manager, base + String("Fall/"), record.fallImages);
        fallFound = !record.fallImages.IsEmpty();
    }
    // With AllSeasons neither comparison holds, so the default series is read even if Winter and
    // Fall gave pictures. For Snow with winter pictures it is skipped and images stays empty;
    // StillImages then has nothing to return for another season.
    if (!(season == BuildingSeason::Snow && winterFound) &&
        !(season == BuildingSeason::Fall && fallFound))
        ReadSeries(*manager, base, record.images);
    ReadSeries(*manager, base + String("Animation/"), record.animationFrames);
    ReadSeries(*manager, base + String("Construction/"), record.constructionFrames);

    // Paired by position with kSinglePictures: the first name fills burnOut, the last one mask.
    Bitmap** singles[] = {&record.burnOut, &record.toBuild,     &record.toBuildGray,
                          &record.pitSign, &record.pitSignGray, &record.mask};
    // Catches a differing length only; a changed order in one of the two lists would compile and
    // put pictures into the wrong fields.
    static_assert(std::size(singles) == std::size(kSinglePictures));
    for (size_t i = 0; i < std::size(singles); ++i)
        *singles[i] = ReadSingle(*manager, base, kSinglePictures[i]);
    // Set even if some or all pictures were missing, so they are not searched for again before a
    // Reset.
    record.loaded = true;
}

void LoadBuildingKindResources(int kind, int season)
{
    ResourceManager* manager = ResourceListsManager.load();
    // The record stays unloaded when there is no manager, so a later call can still fill it.
    if (manager == nullptr || kind < 0 || kind >= BuildingKindCount)
        return;
    BuildingKindResources& record = buildingKindResources[kind];
    // The season is not compared: a kind loaded for Snow is not loaded again for Fall until its
    // record has been reset.
    if (record.loaded)
        return;
    // The order matters: the extras may append borrowed frames, which have to come after the
    // kind's own.
    LoadBuildingImages(record, kind, season);
    LoadExtras(*manager, kind, season);
}

void LoadBuildingKindResources(int kind)
{
    // Reads the winter, fall and default series together, so the record can serve a level of any
    // season.
    LoadBuildingKindResources(kind, BuildingSeason::AllSeasons);
}

void LoadAllBuildingKindResources(bool preloadOnly)
{
    // The marks remain set, so a later call with preloadOnly false passes over these kinds and
    // takes the others. The call for the main-menu phase therefore has to come first.
    if (preloadOnly)
    {
        for (int kind : kPreloadedKinds)
            buildingKindResources[kind].preload = true;
    }
    // The kinds' pictures are decoded ahead all together, so that the
    // decoding threads always have work while the kinds are read in turn.
    std::unique_ptr<PrefetchBatch> batch;
    if (ResourceManager* manager = ResourceListsManager.load())
        batch = std::make_unique<PrefetchBatch>(*manager);
    // Without a manager the batch is null and this loop is skipped; the loads below then return at
    // once.
    for (int kind = 0; batch && kind < BuildingKindCount; ++kind)
    {
        const BuildingKindResources& record = buildingKindResources[kind];
        // A kind can be loaded before its phase, because another one borrowed from it; decoding
        // its pictures ahead again would be wasted work.
        if (record.preload == preloadOnly && !record.loaded)
            PrefetchBuildingImages(*batch, kind);
    }
    // The numeric order of the kinds is not important: a borrowing kind loads its source itself,
    // and the loop finds that source loaded when it gets there.
    for (int kind = 0; kind < BuildingKindCount; ++kind)
    {
        if (buildingKindResources[kind].preload == preloadOnly)
            LoadBuildingKindResources(kind, BuildingSeason::AllSeasons);
    }
}

// Releases the buildings group only; the slots that LoadExtras filled under the humans and in-game
// groups are not touched.
void ReleaseBuildingResources()
{
    if (ResourceManager* manager = ResourceListsManager.load())
        manager->ReleaseGroup(String(ResourceGroupName::Buildings));
    // Emptied even without a manager. This also clears the loaded flags, so the next request for a
    // kind reads its pictures anew.
    for (BuildingKindResources& record : buildingKindResources)
        record.Reset();
}
