// The goal kinds whose targets are buildings.
#include "framework/core/TextConversion.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/CommonTexts.h"
#include "game/app/common/MoneyFormat.h"
#include "game/buildings/Building.h"
#include "game/buildings/HutBuilding.h"
#include "game/level/DumpFields.h"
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

template <typename Self, typename Io>
void OwnBuildingGoal::DumpFields(Self& self, Io& io)
{
    io.Int(self.how);
    io.Byte(self.result);
    io.Byte(self.dirty);
}

void OwnBuildingGoal::WriteDump(GameStateDump& dump) const
{
    BuildingGoal::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void OwnBuildingGoal::ReadDump(GameStateDump& dump)
{
    BuildingGoal::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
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

template <typename Self, typename Io>
void PutOutFireGoal::DumpFields(Self& self, Io& io)
{
    io.Int(self.extinguished);
}

void PutOutFireGoal::WriteDump(GameStateDump& dump) const
{
    BuildingGoal::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void PutOutFireGoal::ReadDump(GameStateDump& dump)
{
    BuildingGoal::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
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

template <typename Self, typename Io>
void RepairBuildingGoal::DumpFields(Self& self, Io& io)
{
    io.Int(self.repaired);
}

void RepairBuildingGoal::WriteDump(GameStateDump& dump) const
{
    BuildingGoal::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void RepairBuildingGoal::ReadDump(GameStateDump& dump)
{
    BuildingGoal::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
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

template <typename Self, typename Io>
void UpgradeBuildingGoal::DumpFields(Self& self, Io& io)
{
    io.Int(self.upgraded);
}

void UpgradeBuildingGoal::WriteDump(GameStateDump& dump) const
{
    BuildingGoal::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void UpgradeBuildingGoal::ReadDump(GameStateDump& dump)
{
    BuildingGoal::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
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

template <typename Self, typename Io>
void SolvePuzzleGoal::DumpFields(Self& self, Io& io)
{
    io.Int(self.puzzleKind);
    io.Int(self.count);
    io.Int(self.solved);
}

void SolvePuzzleGoal::WriteDump(GameStateDump& dump) const
{
    GoalWithListener::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void SolvePuzzleGoal::ReadDump(GameStateDump& dump)
{
    GoalWithListener::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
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

template <typename Self, typename Io>
void RemoveGarbageGoal::DumpFields(Self& self, Io& io)
{
    io.Int(self.count);
    io.Text(self.garbageId);
    io.Int(self.removed);
}

void RemoveGarbageGoal::WriteDump(GameStateDump& dump) const
{
    GoalWithListener::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void RemoveGarbageGoal::ReadDump(GameStateDump& dump)
{
    GoalWithListener::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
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

template <typename Self, typename Io>
void ExhaustSourcesGoal::DumpFields(Self& self, Io& io)
{
    io.Int(self.sourceKind);
    io.Int(self.sourceResource);
    io.Text(self.sourcesId);
    io.Int(self.count);
    io.Int(self.exhausted);
}

void ExhaustSourcesGoal::WriteDump(GameStateDump& dump) const
{
    GoalWithListener::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void ExhaustSourcesGoal::ReadDump(GameStateDump& dump)
{
    GoalWithListener::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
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
template <typename Self, typename Io>
void KickAwayGoal::DumpFields(Self& self, Io& io)
{
    io.Int(self.hutKind);
    io.Byte(self.met);
}

void KickAwayGoal::WriteDump(GameStateDump& dump) const
{
    GoalWithListener::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void KickAwayGoal::ReadDump(GameStateDump& dump)
{
    GoalWithListener::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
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
