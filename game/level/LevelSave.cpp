// Writing a running level into its save dump. The dump is one fixed
// sequence of sections, the same as LevelRestore.cpp reads:
//
//  1. the layout signature          11. creation records of every entity list
//  2. the level's own values        12. marker 14820
//  3. marker 72365                  13. the entities' states, same lists and order
//  4. the script flags              14. marker 62935
//  5. the goals                     15. hint arrows
//  6. the event conditions          16. hint highlights
//  7. every square (no count)       17. the cauldron's and the theatre's places
//  8. the arrival points            18. the dialog manager
//  9. the way points                19. the input filter
// 10. marker 87983
//
// Entities travel in two passes: first, per list, a record of what makes the
// entity again with its identity block, then the state of each; links
// between entities are their ids.
#include "game/level/LevelSave.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/common/GameServices.h"
#include "game/level/BuildingPartLinks.h"
#include "game/level/EconomyLink.h"
#include "game/level/HintRing.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelGoalsLink.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelPointer.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelSaveBlock.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/level/LevelView.h"
#include "game/level/ScriptFlagsLink.h"
#include "game/level/VillagerLink.h"

const std::array<int32_t, LevelScreen::SaveSignatureCount> LevelScreen::SaveSignature = {
    5, 25, 3, 4, 15, 68, 7, 22, 19, 29, 44, 108, 24, 8, 24, 25, 10, 16, 5, 9, 11, 16, 16, 16};

namespace
{

void WriteColor(GameStateDump& out, const Color& colour)
{
    out.WriteByte(uint8_t(colour.blue))
        .WriteByte(uint8_t(colour.green))
        .WriteByte(uint8_t(colour.red))
        .WriteByte(uint8_t(colour.alpha));
}

} // namespace

void LevelScreen::SaveLevelToDump()
{
    dump.Clear();
    dump.WriteInt(int32_t(SaveSignatureCount));
    for (int32_t value : SaveSignature)
        dump.WriteInt(value);
    WriteLevelState(dump);
    dump.WriteInt(int32_t(levelsave::kStateMarker));
    const std::vector<String>& scriptFlags = LinkOf(*scriptServices).GetFlags();
    dump.WriteInt(static_cast<int32_t>(scriptFlags.size()));
    for (const String& flag : scriptFlags)
        dump.WriteString(flag);
    LinkOf(*goals).WriteSave(dump);
    eventConditions.WriteDump(dump);
    for (const LevelSquare& square : grid.GetSquares())
    {
        dump.WriteInt(int32_t(square.bonusCorn))
            .WriteByte(square.buildable)
            .WriteInt(int32_t(square.roadTile))
            .WriteByte(square.forbidden)
            .WriteByte(square.notForConstruction)
            .WriteInt(int32_t(square.roadBits));
    }
    const std::vector<IntPoint>& arrivalPoints = properties->GetArrivalPoints();
    dump.WriteInt(static_cast<int32_t>(arrivalPoints.size()));
    for (const IntPoint& point : arrivalPoints)
        dump.WritePair(point);
    const std::vector<LevelProperties::NamedPoint>& wayPoints = properties->GetWayPoints();
    dump.WriteInt(static_cast<int32_t>(wayPoints.size()));
    for (const LevelProperties::NamedPoint& point : wayPoints)
        dump.WriteString(point.name).WritePair(point.point);
    dump.WriteInt(int32_t(levelsave::kSquaresMarker));
    WriteCreationRecords(dump);
    dump.WriteInt(int32_t(levelsave::kRecordsMarker));
    WriteEntityStates(dump);
    dump.WriteInt(int32_t(levelsave::kStatesMarker));
    WriteHints(dump);
    WriteTail(dump);
}

void LevelScreen::WriteLevelState(GameStateDump& out) const
{
    const EconomyLink::SavedValues& economyValues = LinkOf(*economy).Saved();
    const LevelProperties& props = *properties;
    const LevelProperties::Day& day = props.GetDay();
    out.WriteInt(clocks.GetLevelTime())
        .WriteInt(clocks.GetTotalTime())
        .WriteInt(clocks.GetPlayedTime())
        .WriteInt(props.GetExpertTime());
    for (int id = 0; id < LevelEconomy::SlotCount; ++id)
        WriteAmountEntry(out, AmountEntry{id, economy->GetResourceAmount(id)});
    out.WriteInt(int32_t(props.GetDecorSetting())).WriteInt(int32_t(props.GetRoadsSetting()));
    WriteColor(out, props.GetAmbientColor());
    WriteColor(out, props.GetAmbientColorLight());
    out.WriteInt(props.GetWaterAlpha())
        .WriteInt(int32_t(day.phase))
        .WriteByte(props.DoesChangeDayTime())
        .WriteInt(day.phaseTimer)
        .WriteByte(props.IsAmbientColorSet())
        .WriteInt(int32_t(economyValues.leisureCount))
        .WriteByte(LinkOf(*creatures).CanVillagersWish())
        .WriteInt(int32_t(economyValues.hiddenObjectScore))
        .WriteInt(int32_t(economyValues.constructionScore));
    out.WriteInt(static_cast<int32_t>(day.colours.size()))
        .WriteInt(static_cast<int32_t>(day.lengths.size()))
        .WriteInt(static_cast<int32_t>(day.changeTimes.size()));
    for (const Color& colour : day.colours)
        WriteColor(out, colour);
    for (float length : day.lengths)
        out.WriteInt(length);
    for (float change : day.changeTimes)
        out.WriteInt(change);
    out.WriteByte(expertNoticePlayed).WriteInt(economyValues.lastResourceSoundTime);
    // The seagull, forest and bird calls.
    for (const LevelSound::BackgroundCall& call : sound->GetBackgroundCalls())
        out.WriteByte(call.on).WriteInt(call.timer);
    out.WriteByte(props.IsNightMode())
        .WriteInt(int32_t(props.GetRainProbability()))
        .WriteInt(economyValues.dayFraction)
        .WriteInt(int32_t(economyValues.dayCount))
        .WriteInt(LinkOf(*fires).GetNextRandomFire())
        .WriteInt(int32_t(economyValues.extraMainBuildingCapacity))
        .WriteString(sound->GetBackgroundName())
        .WriteRect(props.GetConstructionArea())
        .WriteInt(int32_t(economyValues.maxUpgradeLevel))
        .WriteByte(props.CanDemolishBuildings())
        .WriteByte(pointer->CanCancelConstruction())
        .WriteWString(pointer->GetAllowDropCreaturesTo())
        .WriteByte(LinkOf(*flow).IsCompletionHeldByScript())
        .WriteByte(LinkOf(*flow).GetPauseBand())
        .WriteByte(LinkOf(*flow).IsGamePaused())
        .WriteByte(eventListeners.IsBeforeFirstEntityEvent());
    for (int count : sound->GetAmbientRefCounts())
        out.WriteInt(int32_t(count));
}

void LevelScreen::WriteCreationRecords(GameStateDump& out) const
{
    // 1. buildings: the type, then the identity block
    // (game/buildings/LevelBuildings.cpp).
    SaveBlockOf(*buildingsPart).WriteRecords(out);
    // 2. spare buildings: nothing on a level keeps any.
    out.WriteInt(int32_t(0));
    // Each list below writes its count and, per entity, the record fields
    // named here, then the entity's identity block (WriteDump(out, true)).
    // ---- 3. villagers: int32 gender, int32 id of the home building
    // (game/creatures/LevelCreaturesSave.cpp)
    SaveBlockOf(GetCreatures()).WriteRecords(out);
    // ---- 4. scripted characters: int32 class number
    SaveBlockOf(GetNpcs()).WriteRecords(out);
    // ---- Enemies: lists 5 to 9, the dragons, theatre actors, livestock,
    // enemies and enemy emitters (game/creatures/EnemySave.cpp)
    SaveBlockOf(GetEnemies()).WriteRecords(out);
    // ---- 10 and 11. Piles, chests and pile emitters
    // (game/collectables/CollectableSave.cpp)
    SaveBlockOf(GetCollectables()).WriteRecords(out);
    // ---- 12 to 17. Decor: still, flying and moving decor, firefly and
    // butterfly swarms, waves (game/creatures/DecorSaveBlock.cpp)
    SaveBlockOf(GetDecor()).WriteRecords(out);
}

void LevelScreen::WriteEntityStates(GameStateDump& out) const
{
    SaveBlockOf(*buildingsPart).WriteStates(out);
    // ---- 3. villagers
    SaveBlockOf(GetCreatures()).WriteStates(out);
    // ---- 4. scripted characters (after the villagers' states)
    SaveBlockOf(GetNpcs()).WriteStates(out);
    // ---- Enemies: lists 5 to 9
    SaveBlockOf(GetEnemies()).WriteStates(out);
    // ---- Piles, chests and pile emitters: lists 10 and 11
    SaveBlockOf(GetCollectables()).WriteStates(out);
    // ---- Decor
    SaveBlockOf(GetDecor()).WriteStates(out);
}

void LevelScreen::WriteHints(GameStateDump& out) const
{
    if (hintOverlay == nullptr)
    {
        out.WriteInt(int32_t(0)).WriteInt(int32_t(0));
        return;
    }
    const auto& arrows = hintOverlay->GetArrows();
    out.WriteInt(static_cast<int32_t>(arrows.size()));
    for (const LevelHintOverlay::Arrow& arrow : arrows)
        hintOverlay->WriteArrow(out, arrow);
    const auto& rings = hintOverlay->GetHighlights();
    out.WriteInt(static_cast<int32_t>(rings.size()));
    for (const HintRing* ring : rings)
    {
        out.WriteString(ring->name);
        ring->WriteDump(out);
    }
}

void LevelScreen::WriteTail(GameStateDump& out) const
{
    LinkOf(GetCreatures()).WritePlaces(out);
    // ---- Hidden objects: the lines of an open scene's tutorial are not saved.
    if (dialogs != nullptr && dialogs->GetManager() != nullptr)
        LinkOf(*dialogs->GetManager())
            .WriteDump(out, view->GetActiveHiddenObjectScreen() != nullptr);
    else
        out.WriteInt(int32_t(0));
    const WidgetManager* widgets = services.GetWidgets();
    const bool filterOn = widgets != nullptr && widgets->IsInputFilterOn();
    out.WriteByte(filterOn);
    if (!filterOn)
        return;
    bool allow1 = true, allow2 = true, allow3 = true;
    widgets->GetInputFilterButtons(allow1, allow2, allow3);
    out.WriteInt(static_cast<int32_t>(widgets->GetInputFilterMask()))
        .WriteByte(allow1)
        .WriteByte(allow2)
        .WriteByte(allow3);
}

int32_t LevelScreen::GetEntityId(const LevelEntity* entity)
{
    return entity != nullptr ? entity->GetId() : -1;
}
