/*
 * Turns the goal elements of a level file into objects, evaluates them frame by frame and carries
 * them through saves. CreateGoalFromXml picks the class by element name, feeds it the attributes
 * and starts it unless it has to wait. From then on Update compares IsCompleted with the previous
 * result, and a change moves the status and starts waiting goals. The listener layer ties a goal's
 * place in the level's listener list to its start, completion, restore and destruction, and the
 * building layer adds filters shared by building goals. Save blocks go base first and are read
 * back in the same order.
 */
#include "game/level/goals/Goal.h"

#include "framework/core/Exception.h"
#include "framework/core/TextConversion.h"
#include "framework/text/TextTable.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/CommonTexts.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/MoneyFormat.h"
#include "game/app/common/ValueParsers.h"
#include "game/buildings/Building.h"
#include "game/level/DumpFields.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelHudLink.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/GoalKinds.h"
#include "game/level/goals/LevelGoals.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr int kRemainTextIndex = 48; // "Hud.Goal.Remain"

// The position of a name is its kind number: CreateGoalFromXml uses the index of the matching name
// as the kind. The order must therefore stay that of the GoalKind constants.
const char* const kKindNames[GoalKind::Count] = {
    "OwnBuilding",    "Income",         "CollectResources", "Population",
    "PutOutFire",     "RepairBuilding", "UpgradeBuilding",  "SolvePuzzle",
    "RemoveGarbage",  "MeetWishes",     "KillEnemies",      "GetWorkers",
    "ExhaustSources", "PickupItems",    "GroupOfGoals",     "KickAway",
};

bool Is(const WString& name, const char16_t* attribute)
{
    return CompareNoCase(name, attribute) == 0;
}

// The happiness level a building has reached (0, 1 Happy, 2 VeryHappy).
int HappinessLevelOf(const Building& building)
{
    return building.GetHappinessLevel();
}

} // namespace

const char* GoalKindName(int kind)
{
    return kind >= 0 && kind < GoalKind::Count ? kKindNames[kind] : nullptr;
}

WString GoalBuildingDisplayName(int type)
{
    return TextTable::GetWide(WString(u"Hud.BuildingName.") + BuildingTypeWideName(type));
}

bool GoalNamePasses(const String& filter, const String& name)
{
    return filter.IsEmpty() || filter.CompareNoCase(name) == 0;
}

// ---- Goal

Goal::Goal(int kind, LevelScreen& level) : level(level), kind(kind) {}

Goal::~Goal() = default;

template <typename Self, typename Io>
void Goal::DumpFields(Self& self, Io& io)
{
    // Writer and reader share these calls, so their order is the save layout; moving or inserting
    // a field shifts everything read after it. hovered is left out because the HUD entry sets it
    // anew each frame.
    io.Text(self.title).Text(self.shortTitle).Byte(self.invisible).Text(self.id);
    io.Byte(self.hideWhenCompleted).Byte(self.started).Byte(self.locked);
    // When writing, the local only carries the value out; when reading, Int overwrites it and the
    // check below decides whether it may become the status.
    int32_t savedStatus = static_cast<int32_t>(self.status);
    io.Int(savedStatus);
    // The writer's instantiation drops this branch, since its Self is const and the assignment
    // would not compile. A saved 3 is still accepted, while 4 or -1 throws before the cast.
    if constexpr (Io::kReading)
    {
        // Only the four statuses exist; anything else is a damaged save.
        if (savedStatus < 0 || savedStatus > static_cast<int32_t>(GoalStatus::JustUnmet))
            throw Exception("Error reading game state dump: unknown goal status.");
        self.status = static_cast<GoalStatus>(savedStatus);
    }
    io.Byte(self.triggerStyle).Text(self.startsAfterGoalId).Byte(self.dontAutoStart);
    io.Byte(self.lastResult).Byte(self.highlighted);
}

void Goal::WriteDump(GameStateDump& dump) const
{
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void Goal::ReadDump(GameStateDump& dump)
{
    // The flags are set directly, without Start or Complete. What those do beyond setting flags
    // has to be made up by the overrides, as GoalWithListener::ReadDump does for its listener.
    DumpReader reader(dump);
    DumpFields(*this, reader);
}

WString Goal::GetProgressText() const
{
    return WString();
}

WString Goal::GetDescription() const
{
    return shortTitle.empty() ? title : shortTitle;
}

void Goal::Start()
{
    started = true;
}

void Goal::Complete()
{
    // Only the flag changes: Update then stops calling IsCompleted and derives the status from
    // lastResult, so a goal locked while met stays Met.
    locked = true;
}

bool Goal::CountsWish(int32_t code, Stovik* villager) const
{
    (void)code, (void)villager;
    return false;
}

bool Goal::CountsBuilding(int32_t code, Building* building) const
{
    (void)code, (void)building;
    return false;
}

bool Goal::ParseAttribute(const WString& name, const WString& value)
{
    // Titles are keys of the text table and are resolved once, here. Overrides test their own
    // names first and pass the rest down, so false from this base means that no class in the chain
    // knew the name.
    if (Is(name, u"title"))
        title = TextTable::GetWide(value);
    else if (Is(name, u"shortTitle"))
        shortTitle = TextTable::GetWide(value);
    else if (Is(name, u"id"))
        id = WideToNarrow(value);
    else if (Is(name, u"triggerStyle"))
        triggerStyle = ParseBool(value);
    else if (Is(name, u"hideWhenCompleted"))
        hideWhenCompleted = ParseBool(value);
    else if (Is(name, u"startsAfterGoalId"))
        startsAfterGoalId = WideToNarrow(value);
    else if (Is(name, u"dontAutoStart"))
        dontAutoStart = ParseBool(value);
    else if (Is(name, u"invisible"))
        invisible = ParseBool(value);
    else
        return false;
    return true;
}

void Goal::Update()
{
    // A goal that is not started or is locked goes straight to the last line and takes its status
    // from the stored result.
    if (started && !locked)
    {
        const bool result = IsCompleted();
        // Only a change of result gives the one-frame statuses. Results of false, true, true,
        // false in successive frames give Unmet, JustMet, Met, JustUnmet.
        if (result != lastResult)
        {
            lastResult = result;
            // Locking happens before RunHighlightStep below, which then sees a locked goal and
            // switches its highlight off in this same frame. A goal started by the loop is
            // evaluated in this pass if it stands later in the list, otherwise in the next frame.
            if (result)
            {
                if (triggerStyle)
                    Complete();
                // Every goal waiting for this one starts in this same frame.
                for (const std::unique_ptr<Goal>& other : level.GetGoals().GetAll())
                    if (other.get() != this && !other->started &&
                        !other->startsAfterGoalId.IsEmpty() &&
                        other->startsAfterGoalId.CompareNoCase(id) == 0)
                        other->Start();
                status = GoalStatus::JustMet;
            }
            else
            {
                status = GoalStatus::JustUnmet;
                // Not for the goals that flicker while the level settles.
                if (!invisible && level.GetClocks().GetRunTime() > 1.0f)
                    level.GetServices().PlaySound("Sounds/goalUnchecked");
            }
            RunHighlightStep();
            // Leaving here keeps the last line from replacing JustMet or JustUnmet in the frame
            // that set it.
            return;
        }
        RunHighlightStep();
    }
    status = lastResult ? GoalStatus::Met : GoalStatus::Unmet;
}

void Goal::RunHighlightStep()
{
    if (!invisible && started && !locked)
    {
        // Repeated every frame, so that targets which appear or change, and a change of hovered,
        // are picked up.
        highlighted = true;
        HighlightTargets(hovered);
    }
    else if (highlighted)
    {
        // The flag makes the switching off happen once, in the first step after the goal stops
        // qualifying.
        highlighted = false;
        HighlightTargets(false);
    }
}

WString Goal::RemainText(int target, int shown) const
{
    // A met goal keeps its count while icons still fly to the HUD.
    if (IsMetNow() && !LinkOf(level.GetLevelHud()).HasFlyingIcons(nullptr))
        return WString();
    // With a target of 5 and 2 shown the text says 3. A target of 1 gives no text, as there is no
    // count worth showing.
    if (target > 1 && shown < target)
        return FormatWideChecked(GetCommonText(kRemainTextIndex),
                                 FormatMoney(target - shown, true));
    return WString();
}

void Goal::CatchUpShown(int& shown, int counted) const
{
    // The icons flying to this goal hold the shown count back until they
    // arrive.
    if (shown < counted && !LinkOf(level.GetLevelHud()).HasFlyingIcons(this))
    {
        // The shown count jumps to the counted one in a single step and never moves down here.
        shown = counted;
        LinkOf(level.GetLevelHud()).PulseGoalBadge(this);
    }
}

// ---- GoalWithListener

GoalWithListener::GoalWithListener(int kind, LevelScreen& level) : Goal(kind, level)
{
    // The base constructor has already stored the kind, so asking for it is valid this early.
    if (!ListensOnlyWhileStarted())
        level.GetEventListeners().Add(this);
}

GoalWithListener::~GoalWithListener()
{
    // The list was given a pointer to this object, so the goal must leave it before it is gone.
    // This runs even if Complete or ReadDump took the listener out earlier.
    level.GetEventListeners().Remove(this);
}

bool GoalWithListener::ListensOnlyWhileStarted() const
{
    return GetKind() == GoalKind::MeetWishes || GetKind() == GoalKind::KillEnemies;
}

void GoalWithListener::Start()
{
    // The old flag is read before the base sets it: a second Start must not add the listener
    // twice, and a locked goal must not join again.
    const bool wasStarted = IsStarted();
    Goal::Start();
    if (ListensOnlyWhileStarted() && !wasStarted && !IsLocked())
        level.GetEventListeners().Add(this);
}

void GoalWithListener::Complete()
{
    level.GetEventListeners().Remove(this);
    Goal::Complete();
}

void GoalWithListener::ReadDump(GameStateDump& dump)
{
    // The base block comes first because started and locked decide what follows. The constructor
    // has already added the listener of the other kinds, so those need a change only when locked.
    Goal::ReadDump(dump);
    // A locked goal no longer listens: its listener left when it completed,
    // and the restored level is as the saved one was.
    if (IsLocked())
        level.GetEventListeners().Remove(this);
    else if (ListensOnlyWhileStarted() && IsStarted())
        level.GetEventListeners().Add(this);
}

// ---- BuildingGoal

BuildingGoal::BuildingGoal(int kind, LevelScreen& level) : GoalWithListener(kind, level) {}

template <typename Self, typename Io>
void BuildingGoal::DumpFields(Self& self, Io& io)
{
    // These fields follow the base block directly, and progress is saved with the settings.
    io.Int(self.buildingKind).Text(self.buildingId).Int(self.upgrades).Int(self.count);
    io.Int(self.incomeBonus).Int(self.happinessLevel).Byte(self.noRemainsText).Int(self.progress);
    io.Ints(self.services);
}

void BuildingGoal::WriteDump(GameStateDump& dump) const
{
    GoalWithListener::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void BuildingGoal::ReadDump(GameStateDump& dump)
{
    GoalWithListener::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
}

WString BuildingGoal::GetDescription() const
{
    if (!GetShortTitle().empty())
        return GetShortTitle();
    const WString name = GoalBuildingDisplayName(buildingKind);
    // A count of 1 gives the bare building name, a count of 3 puts "3" in front of it.
    if (count < 2)
        return FormatWide(u"%ls", name);
    return FormatWide(u"%i %ls", count, name);
}

bool BuildingGoal::ParseAttribute(const WString& name, const WString& value)
{
    if (Is(name, u"kind"))
    {
        // Wheat is tested first, so a wheat type can't fall into the tree branch whatever its
        // number. MatchesBuilding compares types for equality, so the goal has to hold the group
        // type.
        int type = ParseBuildingType(value);
        // Wheat fields and trees carry their group type as their type.
        if (type == BuildingType::WheatField || type == BuildingType::BigWheatField)
            type = BuildingType::WheatFieldBase;
        else if (type > BuildingType::TreeBase)
            type = BuildingType::TreeBase;
        buildingKind = type;
    }
    else if (Is(name, u"buildingId"))
        buildingId = WideToNarrow(value);
    else if (Is(name, u"upgrades"))
        upgrades = WideToInt(value);
    else if (Is(name, u"count"))
        count = std::max(1, WideToInt(value));
    else if (Is(name, u"incomeBonus"))
        incomeBonus = WideToInt(value);
    else if (Is(name, u"services"))
    {
        // A repeated attribute replaces the earlier list. Unknown entries and duplicates are
        // dropped, so each service stands in the list once.
        services.RemoveAll();
        for (const WString& piece : SplitWide(value, u","))
        {
            const int type = ParseBuildingType(piece);
            if (type != BuildingType::None && services.IndexOf(type) < 0)
                services.Add(type);
        }
    }
    else if (Is(name, u"noRemainsText"))
        noRemainsText = ParseBool(value);
    else if (Is(name, u"happinessLevel"))
    {
        // A value other than the two names asks for level 0, the lowest one.
        if (Is(value, u"Happy"))
            happinessLevel = 1;
        else if (Is(value, u"VeryHappy"))
            happinessLevel = 2;
        else
            happinessLevel = 0;
    }
    else
        return GoalWithListener::ParseAttribute(name, value);
    return true;
}

bool BuildingGoal::MatchesBuilding(const Building& building, bool includeBurntOut) const
{
    // The filters are joined by "and": the first that fails rejects the building. Filters left at
    // their defaults let finished buildings of any type and name through.
    if (building.IsOffMap() || building.IsConstructionRequired() || building.IsRuin())
        return false;
    if (building.IsBurnOut() && !includeBurntOut)
        return false;
    if (buildingKind != BuildingType::Any && buildingKind != building.GetBuildingType())
        return false;
    if (!GoalNamePasses(buildingId, building.GetName()))
        return false;
    if (building.GetUpgradeLevel() < upgrades)
        return false;
    // The bonus is a fraction while the goal holds percent: 0.25 becomes 25 and passes an
    // incomeBonus of 25 but not 26. Part percents are cut off, not rounded.
    if (FloatToIntTruncated(building.GetProductionBonus() * 100.0f) < incomeBonus)
        return false;
    return HappinessLevelOf(building) >= happinessLevel;
}

// ---- factory and save list

std::unique_ptr<Goal> CreateGoalOfKind(int kind, LevelScreen& level)
{
    switch (kind)
    {
    case GoalKind::OwnBuilding:
        return std::make_unique<OwnBuildingGoal>(level);
    case GoalKind::Income:
        return std::make_unique<IncomeGoal>(level);
    case GoalKind::CollectResources:
        return std::make_unique<CollectResourcesGoal>(level);
    case GoalKind::Population:
        return std::make_unique<PopulationGoal>(level);
    case GoalKind::PutOutFire:
        return std::make_unique<PutOutFireGoal>(level);
    case GoalKind::RepairBuilding:
        return std::make_unique<RepairBuildingGoal>(level);
    case GoalKind::UpgradeBuilding:
        return std::make_unique<UpgradeBuildingGoal>(level);
    case GoalKind::SolvePuzzle:
        return std::make_unique<SolvePuzzleGoal>(level);
    case GoalKind::RemoveGarbage:
        return std::make_unique<RemoveGarbageGoal>(level);
    case GoalKind::MeetWishes:
        return std::make_unique<MeetWishesGoal>(level);
    case GoalKind::KillEnemies:
        return std::make_unique<KillEnemiesGoal>(level);
    case GoalKind::GetWorkers:
        return std::make_unique<GetWorkersGoal>(level);
    case GoalKind::ExhaustSources:
        return std::make_unique<ExhaustSourcesGoal>(level);
    case GoalKind::PickupItems:
        return std::make_unique<PickupItemsGoal>(level);
    case GoalKind::GroupOfGoals:
        return std::make_unique<GoalGroup>(level);
    case GoalKind::KickAway:
        return std::make_unique<KickAwayGoal>(level);
    default:
        return nullptr;
    }
}

std::unique_ptr<Goal> CreateGoalFromXml(const LevelElement& element, LevelScreen& level)
{
    // An element name that matches no kind leaves -1, for which the factory returns null.
    int kind = -1;
    for (int k = 0; k < GoalKind::Count && kind < 0; ++k)
        if (CompareNoCase(element.name, NarrowToWide(kKindNames[k])) == 0)
            kind = k;
    std::unique_ptr<Goal> goal = CreateGoalOfKind(kind, level);
    if (goal == nullptr)
        return nullptr;
    for (const XmlAttribute& attribute : element.attributes)
        goal->ParseAttribute(attribute.name, attribute.value);
    // This has to follow the attributes, which set both conditions. Start is virtual, so a
    // MeetWishes or KillEnemies goal joins the listeners here.
    if (!goal->IsDontAutoStart() && goal->GetStartsAfterGoalId().IsEmpty())
        goal->Start();
    return goal;
}
