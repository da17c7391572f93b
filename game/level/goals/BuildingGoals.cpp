// The goal kinds whose targets are buildings.
#include "framework/core/TextConversion.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/CommonTexts.h"
#include "game/app/common/MoneyFormat.h"
#include "game/buildings/Building.h"
#include "game/buildings/HutBuilding.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/GoalKinds.h"

#include <algorithm>

namespace
{

bool Is(const WString& name, const char16_t* attribute)
{
    return CompareNoCase(name, attribute) == 0;
}

// The buildings of the level, in the order they took their squares.
template <typename Visit>
void ForEachBuilding(const LevelScreen& level, const Visit& visit)
{
    for (GridBuilding* standing : level.GetBuildings())
        if (auto* building = dynamic_cast<Building*>(standing))
            if (!visit(*building))
                return;
}

// Whether a construction of it has been finished.
bool WasConstructedByPlayer(const Building& building)
{
    return building.WasConstructed();
}

// Whether it is a hut that was bought or whose dwellers were kicked away; the
// huts' own class keeps that flag.
bool IsAcquiredHut(const Building& building)
{
    const auto* hut = dynamic_cast<const HutBuilding*>(&building);
    return hut != nullptr && hut->IsAcquired();
}

} // namespace

// ---- OwnBuilding

OwnBuildingGoal::OwnBuildingGoal(LevelScreen& level) : BuildingGoal(GoalKind::OwnBuilding, level) {}

void OwnBuildingGoal::WriteDump(GameStateDump& dump) const
{
    BuildingGoal::WriteDump(dump);
    dump.WriteInt(how);
    dump.WriteByte(result);
    dump.WriteByte(dirty);
}

void OwnBuildingGoal::ReadDump(GameStateDump& dump)
{
    BuildingGoal::ReadDump(dump);
    dump.ReadInt(how);
    dump.ReadByte(result);
    dump.ReadByte(dirty);
}

bool OwnBuildingGoal::ParseAttribute(const WString& name, const WString& value)
{
    if (!Is(name, u"how"))
        return BuildingGoal::ParseAttribute(name, value);
    how = Is(value, u"construct") ? 1 : Is(value, u"buy") ? 2 : 0;
    return true;
}

void OwnBuildingGoal::OnConstructionEvent(int32_t code, Building* building)
{
    // Whatever happened to whichever building, the count may have changed.
    (void)code, (void)building;
    dirty = true;
}

bool OwnBuildingGoal::IsCompleted()
{
    if (!dirty)
        return result;
    dirty = false;
    int n = 0;
    result = false;
    ForEachBuilding(level,
                    [&](const Building& building)
                    {
                        if (!MatchesBuilding(building, false))
                            return true;
                        if (how == 1 && !WasConstructedByPlayer(building))
                            return true;
                        if (how == 2 && !IsAcquiredHut(building))
                            return true;
                        ++n;
                        result = n >= count;
                        return !result;
                    });
    progress = counted = n;
    return result;
}

WString OwnBuildingGoal::GetProgressText() const
{
    if (noRemainsText || count < 2 || shown >= count)
        return WString();
    return RemainText(count, shown);
}

void OwnBuildingGoal::HighlightTargets(bool hovered)
{
    (void)hovered;
    CatchUpShown(shown, counted);
}

bool OwnBuildingGoal::CountsBuilding(int32_t code, Building* building) const
{
    (void)code;
    return building != nullptr && MatchesBuilding(*building, false);
}

// ---- PutOutFire

PutOutFireGoal::PutOutFireGoal(LevelScreen& level) : BuildingGoal(GoalKind::PutOutFire, level) {}

void PutOutFireGoal::WriteDump(GameStateDump& dump) const
{
    BuildingGoal::WriteDump(dump);
    dump.WriteInt(extinguished);
}

void PutOutFireGoal::ReadDump(GameStateDump& dump)
{
    BuildingGoal::ReadDump(dump);
    dump.ReadInt(extinguished);
}

void PutOutFireGoal::OnConstructionEvent(int32_t code, Building* building)
{
    // A fire put out too late still counts: the burnt-out building matches.
    if (code != ConstructionEvent::Extinguished || building == nullptr ||
        !MatchesBuilding(*building, true))
        return;
    ++extinguished;
    progress = extinguished;
}

WString PutOutFireGoal::GetProgressText() const
{
    return RemainText(count, extinguished);
}

// ---- RepairBuilding

RepairBuildingGoal::RepairBuildingGoal(LevelScreen& level)
    : BuildingGoal(GoalKind::RepairBuilding, level)
{
}

void RepairBuildingGoal::WriteDump(GameStateDump& dump) const
{
    BuildingGoal::WriteDump(dump);
    dump.WriteInt(repaired);
}

void RepairBuildingGoal::ReadDump(GameStateDump& dump)
{
    BuildingGoal::ReadDump(dump);
    dump.ReadInt(repaired);
}

void RepairBuildingGoal::OnConstructionEvent(int32_t code, Building* building)
{
    if (code != ConstructionEvent::Restored || building == nullptr ||
        !MatchesBuilding(*building, false))
        return;
    ++repaired;
    counted = progress = repaired;
}

WString RepairBuildingGoal::GetProgressText() const
{
    return RemainText(count, shown);
}

void RepairBuildingGoal::HighlightTargets(bool hovered)
{
    (void)hovered;
    CatchUpShown(shown, counted);
}

bool RepairBuildingGoal::CountsBuilding(int32_t code, Building* building) const
{
    (void)code;
    return building != nullptr && MatchesBuilding(*building, false);
}

// ---- UpgradeBuilding

UpgradeBuildingGoal::UpgradeBuildingGoal(LevelScreen& level)
    : BuildingGoal(GoalKind::UpgradeBuilding, level)
{
}

void UpgradeBuildingGoal::WriteDump(GameStateDump& dump) const
{
    BuildingGoal::WriteDump(dump);
    dump.WriteInt(upgraded);
}

void UpgradeBuildingGoal::ReadDump(GameStateDump& dump)
{
    BuildingGoal::ReadDump(dump);
    dump.ReadInt(upgraded);
}

void UpgradeBuildingGoal::OnConstructionEvent(int32_t code, Building* building)
{
    // The filter asks for the wanted upgrade level, so upgrades below it
    // do not count.
    if (code != ConstructionEvent::Upgraded || building == nullptr ||
        !MatchesBuilding(*building, false))
        return;
    ++upgraded;
    progress = upgraded;
}

WString UpgradeBuildingGoal::GetProgressText() const
{
    return RemainText(count, upgraded);
}

bool UpgradeBuildingGoal::CountsBuilding(int32_t code, Building* building) const
{
    (void)code;
    return building != nullptr && MatchesBuilding(*building, false);
}

// ---- SolvePuzzle

SolvePuzzleGoal::SolvePuzzleGoal(LevelScreen& level)
    : GoalWithListener(GoalKind::SolvePuzzle, level)
{
}

void SolvePuzzleGoal::WriteDump(GameStateDump& dump) const
{
    GoalWithListener::WriteDump(dump);
    dump.WriteInt(puzzleKind);
    dump.WriteInt(count);
    dump.WriteInt(solved);
}

void SolvePuzzleGoal::ReadDump(GameStateDump& dump)
{
    GoalWithListener::ReadDump(dump);
    dump.ReadInt(puzzleKind);
    dump.ReadInt(count);
    dump.ReadInt(solved);
}

bool SolvePuzzleGoal::ParseAttribute(const WString& name, const WString& value)
{
    if (!Is(name, u"count"))
        return GoalWithListener::ParseAttribute(name, value);
    count = WideToInt(value);
    return true;
}

void SolvePuzzleGoal::OnLevelShown()
{
    // The level's first hidden-object building names the puzzle.
    ForEachBuilding(level,
                    [&](const Building& building)
                    {
                        const int type = building.GetBuildingType();
                        if (type < BuildingType::Ship || type > BuildingType::Cave)
                            return true;
                        puzzleKind = type;
                        return false;
                    });
}

void SolvePuzzleGoal::OnLevelEvent(int32_t code)
{
    if (code == LevelEvent::PuzzleSolved)
        ++solved;
}

WString SolvePuzzleGoal::GetDescription() const
{
    if (!GetShortTitle().empty())
        return GetShortTitle();
    if (puzzleKind < 0)
        return WString();
    return FormatWide(u"%ls", GoalBuildingDisplayName(puzzleKind));
}

// ---- RemoveGarbage

RemoveGarbageGoal::RemoveGarbageGoal(LevelScreen& level)
    : GoalWithListener(GoalKind::RemoveGarbage, level)
{
}

void RemoveGarbageGoal::WriteDump(GameStateDump& dump) const
{
    GoalWithListener::WriteDump(dump);
    dump.WriteInt(count);
    dump.WriteString(garbageId);
    dump.WriteInt(removed);
}

void RemoveGarbageGoal::ReadDump(GameStateDump& dump)
{
    GoalWithListener::ReadDump(dump);
    dump.ReadInt(count);
    dump.ReadString(garbageId);
    dump.ReadInt(removed);
}

bool RemoveGarbageGoal::ParseAttribute(const WString& name, const WString& value)
{
    if (Is(name, u"count"))
        count = WideToInt(value);
    else if (Is(name, u"garbageId"))
        garbageId = WideToNarrow(value);
    else
        return GoalWithListener::ParseAttribute(name, value);
    return true;
}

void RemoveGarbageGoal::OnConstructionEvent(int32_t code, Building* building)
{
    if (code != ConstructionEvent::Destroyed || building == nullptr ||
        building->GetBuildingType() != BuildingType::GarbageBase ||
        !GoalNamePasses(garbageId, building->GetName()))
        return;
    ++removed;
    counted = removed;
    // The flying icon to the goal's HUD entry joins with the entry.
}

WString RemoveGarbageGoal::GetProgressText() const
{
    return RemainText(count, shown);
}

void RemoveGarbageGoal::HighlightTargets(bool hovered)
{
    (void)hovered;
    CatchUpShown(shown, counted);
}

// ---- ExhaustSources

ExhaustSourcesGoal::ExhaustSourcesGoal(LevelScreen& level)
    : GoalWithListener(GoalKind::ExhaustSources, level)
{
}

void ExhaustSourcesGoal::WriteDump(GameStateDump& dump) const
{
    GoalWithListener::WriteDump(dump);
    dump.WriteInt(sourceKind);
    dump.WriteInt(sourceResource);
    dump.WriteString(sourcesId);
    dump.WriteInt(count);
    dump.WriteInt(exhausted);
}

void ExhaustSourcesGoal::ReadDump(GameStateDump& dump)
{
    GoalWithListener::ReadDump(dump);
    dump.ReadInt(sourceKind);
    dump.ReadInt(sourceResource);
    dump.ReadString(sourcesId);
    dump.ReadInt(count);
    dump.ReadInt(exhausted);
}

bool ExhaustSourcesGoal::ParseAttribute(const WString& name, const WString& value)
{
    if (Is(name, u"count"))
        count = std::max(1, WideToInt(value));
    else if (Is(name, u"sourcesId"))
        sourcesId = WideToNarrow(value);
    else
        return GoalWithListener::ParseAttribute(name, value);
    return true;
}

void ExhaustSourcesGoal::OnLevelShown()
{
    if (sourcesId.IsEmpty())
        return;
    // The named source gives the kind shown in the HUD. Its produced
    // resource (the icon style) comes from the production rules, which are
    // not in yet.
    ForEachBuilding(level,
                    [&](const Building& building)
                    {
                        if (sourcesId.CompareNoCase(building.GetName()) != 0)
                            return true;
                        sourceKind = building.GetBuildingType();
                        return false;
                    });
}

void ExhaustSourcesGoal::OnConstructionEvent(int32_t code, Building* building)
{
    // No type test: without a name every exhausted building counts.
    if (code != ConstructionEvent::Exhausted || building == nullptr ||
        !GoalNamePasses(sourcesId, building->GetName()))
        return;
    ++exhausted;
}

WString ExhaustSourcesGoal::GetProgressText() const
{
    return RemainText(count, exhausted);
}

WString ExhaustSourcesGoal::GetDescription() const
{
    if (!GetShortTitle().empty() || sourceKind < 0 || IsInvalidBuildingType(sourceKind))
        return GetShortTitle();
    return FormatWide(u"%i %ls", count, GoalBuildingDisplayName(sourceKind));
}

// ---- KickAway

KickAwayGoal::KickAwayGoal(LevelScreen& level)
    : GoalWithListener(GoalKind::KickAway, level), hutKind(BuildingType::LeaderHouse)
{
}

// The save keeps only the kind and whether the goal is met: a goal restored
// unmet needs a single kick of a hut of its kind.
void KickAwayGoal::WriteDump(GameStateDump& dump) const
{
    GoalWithListener::WriteDump(dump);
    dump.WriteInt(hutKind);
    dump.WriteByte(met);
}

void KickAwayGoal::ReadDump(GameStateDump& dump)
{
    GoalWithListener::ReadDump(dump);
    dump.ReadInt(hutKind);
    dump.ReadByte(met);
}

bool KickAwayGoal::ParseAttribute(const WString& name, const WString& value)
{
    if (Is(name, u"kind"))
        hutKind = ParseBuildingType(value);
    else if (Is(name, u"count"))
        count = WideToInt(value);
    else if (Is(name, u"buildingId"))
        buildingId = WideToNarrow(value);
    else
        return GoalWithListener::ParseAttribute(name, value);
    return true;
}

void KickAwayGoal::OnConstructionEvent(int32_t code, Building* building)
{
    if (code != ConstructionEvent::KickedAway || building == nullptr ||
        building->GetBuildingType() != hutKind || !GoalNamePasses(buildingId, building->GetName()))
        return;
    ++kicked;
    if (kicked >= count)
        met = true;
}

WString KickAwayGoal::GetProgressText() const
{
    if (GetStatus() == GoalStatus::Met || GetStatus() == GoalStatus::JustMet)
        return WString();
    if (count > 1 && kicked < count)
        return FormatWideChecked(GetCommonText(48), FormatMoney(count - kicked, true));
    return WString();
}

WString KickAwayGoal::GetDescription() const
{
    if (!GetShortTitle().empty())
        return GetShortTitle();
    if (hutKind < 0)
        return WString();
    return FormatWide(u"%ls", GoalBuildingDisplayName(hutKind));
}
