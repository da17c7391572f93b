// Making a level again from its save: the sections in the order LevelSave.cpp
// writes them. Everything read from the save that later indexes a table or
// names an entity is checked here; a value no level could have written is a
// damaged save, and the restore fails with the dump's read error rather than
// keeping a half-sound level.
#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/GameServices.h"
#include "game/level/BuildingPartLinks.h"
#include "game/level/EconomyLink.h"
#include "game/level/HintRing.h"
#include "game/level/LevelDecorLink.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelGoalsLink.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelLoading.h"
#include "game/level/LevelPointer.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelSave.h"
#include "game/level/LevelSaveBlock.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/level/ScriptFlagsLink.h"
#include "game/level/VillagerLink.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kSeasonCount = 5;
constexpr int kLastRoadTile = 7;
constexpr int kArrowBytes = 2 + 8 + 4 + 1 + 4 + 4 + 4;
constexpr int kRingBytes = 3 + 3 * 4;

[[noreturn]] void Damaged(const String& what)
{
    throw Exception(String("Error reading game state dump: ") + what);
}

float ReadFinite(GameStateDump& in, const char* what)
{
    float value = 0.0f;
    in.ReadInt(value);
    if (!std::isfinite(value))
        Damaged(FormatString("%s is not a number.", what));
    return value;
}

int32_t ReadInRange(GameStateDump& in, int32_t low, int32_t high, const char* what)
{
    int32_t value = 0;
    in.ReadInt(value);
    if (value < low || value > high)
        Damaged(FormatString("%s %i is out of range.", what, value));
    return value;
}

Color ReadColor(GameStateDump& in)
{
    uint8_t b = 0, g = 0, r = 0, a = 0;
    in.ReadByte(b).ReadByte(g).ReadByte(r).ReadByte(a);
    return Color(r, g, b, a);
}

void ExpectMarker(GameStateDump& in, int32_t marker, bool& ok)
{
    int32_t value = 0;
    in.ReadInt(value);
    if (value != marker)
    {
        LogPrintf("error: the save's section marker %i is %i\n", marker, value);
        ok = false;
    }
}

// Nothing on a running level keeps spare buildings: a save that holds any
// was not written by a level.
void ExpectNoSpareBuildings(GameStateDump& in)
{
    const int32_t count = in.ReadCount(1);
    if (count != 0)
        Damaged(FormatString("it holds %i spare buildings, which no level keeps.", count));
}

} // namespace

bool LevelScreen::LoadLevelFromDump()
{
    TRACE_BEGIN
    // The restore list is only for the links of this restore.
    struct ForgetRestored
    {
        std::vector<LevelEntity*>& list;
        ~ForgetRestored() { list.clear(); }
    } forget{restoredEntities};

    restoredFromDump = true;
    SetSize(1024, 768);
    int32_t count = 0;
    dump.ReadInt(count);
    if (count != SaveSignatureCount)
    {
        LogPrintf("error: the save's layout signature has %i values, not %i\n", count,
                  SaveSignatureCount);
        return false;
    }
    for (int32_t expected : SaveSignature)
    {
        int32_t value = 0;
        dump.ReadInt(value);
        if (value != expected)
        {
            LogPrintf("error: the save is of another layout (signature value %i, not %i)\n", value,
                      expected);
            return false;
        }
    }
    ReadLevelState(dump);
    bool ok = true;
    ExpectMarker(dump, levelsave::kStateMarker, ok);
    if (!ok)
        return false;

    const int32_t flagCount = dump.ReadCount(2);
    std::vector<String> scriptFlags;
    for (int32_t i = 0; i < flagCount; ++i)
    {
        String flag;
        dump.ReadString(flag);
        scriptFlags.push_back(flag);
    }
    LinkOf(*scriptServices).RestoreFlags(std::move(scriptFlags));
    LinkOf(*goals).ReadSave(dump);
    eventConditions.ReadDump(dump);
    for (LevelSquare& square : grid.GetSquares())
    {
        int32_t value = 0;
        dump.ReadInt(value);
        square.bonusCorn = value;
        dump.ReadByte(square.buildable);
        // Both pick pieces of the roads picture.
        square.roadTile = ReadInRange(dump, -1, kLastRoadTile, "a square's road tile");
        dump.ReadByte(square.forbidden).ReadByte(square.notForConstruction);
        square.roadBits = ReadInRange(dump, 0, RoadAllBits, "a square's road bits");
    }
    const int32_t arrivals = dump.ReadCount(8);
    properties->ClearArrivalPoints();
    for (int32_t i = 0; i < arrivals; ++i)
    {
        IntPoint point;
        dump.ReadPair(point);
        properties->AddArrivalPoint(point);
    }
    const int32_t ways = dump.ReadCount(2 + 8);
    for (int32_t i = 0; i < ways; ++i)
    {
        LevelProperties::NamedPoint point;
        dump.ReadString(point.name).ReadPair(point.point);
        properties->AddWayPoint(point.name, point.point);
    }
    ExpectMarker(dump, levelsave::kSquaresMarker, ok);
    if (!ok)
        return false;
    ReadEntities(dump);
    ReadHints(dump);
    ReadTail(dump);
    return true;
    TRACE_END("LevelScreen::LoadLevelFromDump")
}

void LevelScreen::ReadLevelState(GameStateDump& in)
{
    LevelProperties& props = *properties;
    const float levelTime = ReadFinite(in, "the level time");
    const float totalTime = ReadFinite(in, "the total time");
    const float playedTime = ReadFinite(in, "the played time");
    clocks.Restore(levelTime, totalTime, playedTime);
    props.SetExpertTime(ReadFinite(in, "the expert time"));
    for (int slot = 0; slot < LevelEconomy::SlotCount; ++slot)
    {
        AmountEntry entry;
        ReadAmountEntry(in, entry);
        if (entry.id != slot)
            Damaged(FormatString("stock slot %i holds resource %i.", slot, entry.id));
        economy->SetResourceAmount(slot, entry.amount);
    }
    // The season picks the buildings' pictures.
    props.SetDecorSetting(ReadInRange(in, 0, kSeasonCount - 1, "the season"));
    int32_t roadsSetting = 0;
    in.ReadInt(roadsSetting);
    props.SetRoadsSetting(roadsSetting);
    const Color ambientColor = ReadColor(in);
    const Color ambientColorLight = ReadColor(in);
    props.SetWaterAlpha(ReadFinite(in, "the water alpha"));
    LevelProperties::Day day;
    int32_t phase = 0;
    in.ReadInt(phase);
    bool doChangeDayTime = true;
    in.ReadByte(doChangeDayTime);
    props.SetDoChangeDayTime(doChangeDayTime);
    day.phaseTimer = ReadFinite(in, "the day phase timer");
    bool ambientColorSet = false;
    in.ReadByte(ambientColorSet);
    props.RestoreAmbientColors(ambientColor, ambientColorLight, ambientColorSet);
    EconomyLink::SavedValues& economyValues = LinkOf(*economy).Saved();
    in.ReadInt(economyValues.leisureCount);
    bool villagersCanWish = true;
    in.ReadByte(villagersCanWish);
    LinkOf(*creatures).SetCanWish(villagersCanWish);
    in.ReadInt(economyValues.hiddenObjectScore).ReadInt(economyValues.constructionScore);
    // The frame update reads the three lists by one phase index.
    const int32_t colours = in.ReadCount(4);
    int32_t lengths = 0, changes = 0;
    in.ReadInt(lengths).ReadInt(changes);
    if (colours < 1 || lengths != colours || changes != colours)
        Damaged(FormatString("the day cycle has %i colours, %i lengths and %i change times.",
                             colours, lengths, changes));
    if (phase < 0 || phase >= colours)
        Damaged(FormatString("day phase %i is not one of %i.", phase, colours));
    if (in.GetRemaining() / 12 < colours)
        Damaged("the day cycle runs past its end.");
    day.phase = phase;
    for (int32_t i = 0; i < colours; ++i)
        day.colours.push_back(ReadColor(in));
    for (int32_t i = 0; i < colours; ++i)
        day.lengths.push_back(ReadFinite(in, "a day length"));
    for (int32_t i = 0; i < colours; ++i)
        day.changeTimes.push_back(ReadFinite(in, "a day change time"));
    props.RestoreDay(std::move(day));
    in.ReadByte(expertNoticePlayed);
    economyValues.lastResourceSoundTime = ReadFinite(in, "the resource sound time");
    LevelSound::BackgroundCalls calls;
    static const char* const kCallTimers[LevelSound::BackgroundCallCount] = {
        "the seagull timer", "the forest timer", "the bird timer"};
    for (int i = 0; i < LevelSound::BackgroundCallCount; ++i)
    {
        LevelSound::BackgroundCall& call = calls[static_cast<size_t>(i)];
        in.ReadByte(call.on);
        call.timer = ReadFinite(in, kCallTimers[i]);
    }
    sound->RestoreBackgroundCalls(calls);
    bool nightMode = false;
    in.ReadByte(nightMode);
    props.SetNightMode(nightMode);
    props.SetRainProbability(ReadInRange(in, 0, 100, "the rain probability"));
    economyValues.dayFraction = ReadFinite(in, "the day fraction");
    in.ReadInt(economyValues.dayCount);
    LinkOf(*fires).RestoreNextRandomFire(ReadFinite(in, "the next random fire"));
    economyValues.extraMainBuildingCapacity =
        ReadInRange(in, 0, 1 << 20, "the main building's extra places");
    String background;
    in.ReadString(background);
    if (!background.IsEmpty())
        sound->LoadBackgroundImages(background);
    IntRect constructionArea;
    in.ReadRect(constructionArea);
    props.SetConstructionArea(constructionArea);
    in.ReadInt(economyValues.maxUpgradeLevel);
    bool canDemolishBuildings = true;
    in.ReadByte(canDemolishBuildings);
    props.SetCanDemolishBuildings(canDemolishBuildings);
    bool canCancelConstruction = true;
    in.ReadByte(canCancelConstruction);
    pointer->SetCanCancelConstruction(canCancelConstruction);
    WString allowDropCreaturesTo;
    in.ReadWString(allowDropCreaturesTo);
    pointer->SetAllowDropCreaturesTo(allowDropCreaturesTo);
    LevelFlowLink& levelFlow = LinkOf(*flow);
    bool completionHeld = false;
    in.ReadByte(completionHeld);
    levelFlow.SetCompletionHeldByScript(completionHeld);
    bool pauseBand = false;
    in.ReadByte(pauseBand);
    levelFlow.SetPauseBand(pauseBand);
    bool paused = false;
    in.ReadByte(paused);
    bool beforeFirst = true;
    in.ReadByte(beforeFirst);
    eventListeners.SetBeforeFirstEntityEvent(beforeFirst);
    // The script's pause swallows the player's clicks until it resumes.
    levelFlow.SetScriptPaused(paused);
    if (paused)
        levelFlow.PauseGame(pauseBand); // ---- Script services
    LevelSound::AmbientCounts counts{};
    for (int& refCount : counts)
        refCount = ReadInRange(in, 0, 1 << 20, "an ambient sound count");
    sound->RestoreAmbientRefCounts(counts);
}

void LevelScreen::ReadEntities(GameStateDump& in)
{
    // Made entities are owned by each block's restore until they join the
    // level, so a damaged save leaves none behind.
    // ---- 1. buildings (game/buildings/LevelBuildings.cpp)
    const std::unique_ptr<LevelSaveBlock::Restore> madeBuildings =
        SaveBlockOf(*buildingsPart).StartRestore();
    madeBuildings->ReadRecords(in, restoredEntities);
    // ---- 2 to 17: each list's records in order (made, then
    // ReadDump(in, true), then kept in restoredEntities).
    ExpectNoSpareBuildings(in);
    // ---- 3. villagers: their homes are found once the buildings stand
    // (game/creatures/LevelCreaturesSave.cpp).
    const std::unique_ptr<LevelSaveBlock::Restore> madeVillagers =
        SaveBlockOf(GetCreatures()).StartRestore();
    madeVillagers->ReadRecords(in, restoredEntities);
    // ---- 4. scripted characters
    const std::unique_ptr<LevelSaveBlock::Restore> madeNpcs = SaveBlockOf(GetNpcs()).StartRestore();
    madeNpcs->ReadRecords(in, restoredEntities);
    // ---- Enemies: lists 5 to 9 (game/creatures/EnemySave.cpp)
    const std::unique_ptr<LevelSaveBlock::Restore> madeCreatures =
        SaveBlockOf(GetEnemies()).StartRestore();
    madeCreatures->ReadRecords(in, restoredEntities);
    // ---- 10 and 11. Piles, chests and pile emitters
    // (game/collectables/CollectableSave.cpp)
    const std::unique_ptr<LevelSaveBlock::Restore> madeCollectables =
        SaveBlockOf(GetCollectables()).StartRestore();
    madeCollectables->ReadRecords(in, restoredEntities);
    // ---- Decor: lists 12 to 17 (game/creatures/DecorSaveBlock.cpp)
    const std::unique_ptr<LevelSaveBlock::Restore> madeDecor =
        SaveBlockOf(GetDecor()).StartRestore();
    madeDecor->ReadRecords(in, restoredEntities);
    bool ok = true;
    ExpectMarker(in, levelsave::kRecordsMarker, ok);
    if (!ok)
        Damaged("the entity records end in the wrong place.");

    // The saved sound counts already hold what the entities raise again as
    // they are placed (a burning building's alarm).
    const LevelSound::AmbientCounts savedRefCounts = sound->GetAmbientRefCounts();
    madeBuildings->ReadStates(in);
    // ---- 3. villagers: all join before any reads its state, so that a
    // command may name a villager later in the list.
    madeVillagers->Join();
    // A villager sent for a pile names it in its plan: the piles are on the
    // level before the villagers read their states.
    madeCollectables->Join();
    // ---- Arrivals: after their states, the buildings' villager lists in
    // their saved order.
    madeVillagers->ReadStates(in);
    // ---- 4 to 17: their entities join the level here, list by list (most
    // with AddEntity and then ReadDump(in, false); the piles have joined
    // above and only read their states here).
    // ---- 4. scripted characters (after the villagers)
    madeNpcs->ReadStates(in);
    // ---- Enemies: after the characters
    madeCreatures->ReadStates(in);
    // ---- Piles, chests and pile emitters: before the decor
    madeCollectables->ReadStates(in);
    // ---- Decor
    madeDecor->ReadStates(in);
    sound->RestoreAmbientRefCounts(savedRefCounts);
    ExpectMarker(in, levelsave::kStatesMarker, ok);
    if (!ok)
        Damaged("the entity states end in the wrong place.");
}

void LevelScreen::ReadHints(GameStateDump& in)
{
    const int32_t arrowCount = in.ReadCount(kArrowBytes);
    for (int32_t i = 0; i < arrowCount; ++i)
    {
        LevelHintOverlay::Arrow arrow;
        if (hintOverlay != nullptr)
        {
            hintOverlay->ReadArrow(in, arrow);
            hintOverlay->AppendArrow(std::move(arrow));
        }
    }
    const int32_t ringCount = in.ReadCount(2 + kRingBytes);
    for (int32_t i = 0; i < ringCount; ++i)
    {
        String place;
        in.ReadString(place);
        const size_t before = hintOverlay != nullptr ? hintOverlay->GetHighlights().size() : 0;
        if (hintOverlay != nullptr)
            hintOverlay->AddHighlight(place);
        if (hintOverlay != nullptr && hintOverlay->GetHighlights().size() > before)
        {
            hintOverlay->GetHighlights().back()->ReadDump(in);
            continue;
        }
        // The ring's entity is gone: its block is read and dropped.
        LinkOf(*decor).MakeHintRing(0.0f, 0.0f)->ReadDump(in);
    }
}

void LevelScreen::ReadTail(GameStateDump& in)
{
    LinkOf(GetCreatures()).ReadPlaces(in);
    if (dialogs != nullptr && dialogs->GetManager() != nullptr)
        LinkOf(*dialogs->GetManager()).ReadDump(in);
    in.ReadByte(inputFilterSaved);
    if (!inputFilterSaved)
        return;
    int32_t mask = 0;
    in.ReadInt(mask);
    inputFilterMask = static_cast<uint32_t>(mask);
    for (bool& allowed : inputFilterButtons)
        in.ReadByte(allowed);
}

void LevelScreen::ApplySavedInputFilter()
{
    if (!inputFilterSaved)
        return;
    if (WidgetManager* widgets = services.GetWidgets())
        widgets->SetInputFilter(true, inputFilterButtons[0], inputFilterButtons[1],
                                inputFilterButtons[2], inputFilterMask);
}

LevelEntity* LevelScreen::FindEntityById(int32_t id) const
{
    if (id < 0)
        return nullptr;
    for (LevelEntity* entity : restoredEntities)
        if (entity->GetId() == id)
            return entity;
    return nullptr;
}

LevelEntity* LevelScreen::FindEntityOfKindById(int32_t id, int kind) const
{
    LevelEntity* entity = FindEntityById(id);
    return entity != nullptr && entity->GetKind() == kind ? entity : nullptr;
}

std::unique_ptr<LevelScreen> CreateLevelFromDump(const LevelLinks& links, const LevelStart& start,
                                                 const String& path,
                                                 const std::function<void(LevelScreen&)>& finish)
{
    std::unique_ptr<LevelScreen> level = MakeLevelForStart(links, start);
    if (!level->GetDump().ReadFromFile(path))
    {
        LogPrintf("error: level '%s' is not restored: '%s' is not a save it can read\n", start.name,
                  path);
        return nullptr;
    }
    bool restored = false;
    try
    {
        restored = level->LoadLevelFromDump();
    }
    catch (const Exception& e)
    {
        e.Print();
    }
    if (!restored)
    {
        LogPrintf("error: level '%s' is not restored: its save '%s' is damaged or of another "
                  "layout\n",
                  start.name, path);
        return nullptr;
    }
    if (finish)
        finish(*level);
    if (WidgetManager* manager = links.services.GetWidgets())
        manager->AddChild(level.get());
    level->SetUpAfterLoad();
    return level;
}
