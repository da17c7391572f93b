// The goal kinds that count resources, villagers, wishes, enemies and
// picked-up items, and the group of goals.
#include "game/level/goals/GoalKinds.h"
#include "framework/core/TextConversion.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/CommonTexts.h"
#include "game/app/common/ItemType.h"
#include "game/app/common/MoneyFormat.h"
#include "game/app/common/ValueParsers.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingRequest.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/LevelEnemies.h"
#include "game/creatures/Stovik.h"
#include "game/level/DumpFields.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/LevelGoals.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr int kHumansNeededText = 49;  // "Hud.Goal.HumansNeeded"
constexpr int kEnemiesNeededText = 50; // "Hud.Goal.EnemiesNeeded"
constexpr int kWishesNeededText = 51;  // "Hud.Goal.WishesNeeded"
// The position of "Food" in the name list of MeetWishesGoal::ParseAttribute; the two must change
// together.
constexpr int kFoodWish = 4;
// The codes of the human event of a met wish and the enemy event of a beaten
// enemy.
constexpr int32_t kWishWasMetEvent = 0;
constexpr int32_t kEnemyKilledEvent = 0;

bool Is(const WString& name, const char16_t* attribute)
{
    return CompareNoCase(name, attribute) == 0;
}

// The index of the text in the list, ignoring case; -1 when absent.
int IndexOfName(const WString& value, std::initializer_list<const char16_t*> names)
{
    // Callers store the position as the number of the wish, enemy or worker, so the order of the
    // names they pass carries meaning and new names can't be put in the middle.
    int i = 0;
    for (const char16_t* name : names)
    {
        if (Is(value, name))
            return i;
        ++i;
    }
    return -1;
}

// "<amount> <resource>" of the first entry of a resource goal.
WString AmountsDescription(const WString& shortTitle, const AmountList& amounts)
{
    // Further entries of the list still have to be reached for the goal to be met, but are not
    // named in the text.
    if (!shortTitle.empty())
        return shortTitle;
    if (amounts.GetCount() == 0)
        return WString();
    return FormatWide(u"%ls %ls", FormatMoney(amounts[0].amount, true),
                      ItemDisplayName(amounts[0].id));
}

// The blink of one candidate of a goal's targets: a wanted one blinks (in
// step with the others while the goal's HUD entry is hovered), one that is
// no longer wanted stops.
void Blink(LevelEntity& entity, bool wanted, bool hovered)
{
    // SetBlinking is called only when something differs, so this can run every frame without
    // restarting a blink. An entity already blinking is set again only when its synced state no
    // longer equals hovered, as when the pointer enters or leaves the HUD entry.
    if (wanted && (!entity.IsBlinking() || entity.IsBlinkSynced() != hovered))
        entity.SetBlinking(true, hovered);
    else if (!wanted && entity.IsBlinking())
        entity.SetBlinking(false, false);
}

} // namespace

// ---- Income and CollectResources

template <typename Self, typename Io>
void AmountsGoal::DumpFields(Self& self, Io& io)
{
    io.Amounts(self.amounts);
}

void AmountsGoal::WriteDump(GameStateDump& dump) const
{
    // The base block goes first and ReadDump mirrors it; the kinds below keep the same pattern.
    Goal::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void AmountsGoal::ReadDump(GameStateDump& dump)
{
    Goal::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
}

bool AmountsGoal::ParseAttribute(const WString& name, const WString& value)
{
    if (!Is(name, u"count"))
        return Goal::ParseAttribute(name, value);
    // Here "count" is a list of resources with amounts, not a plain number, and it replaces any
    // list read before.
    amounts = ParseResourceList(value);
    return true;
}

bool AmountsGoal::IsCompleted()
{
    // Every entry must be reached at the same time: with 10 of one resource and 5 of another asked
    // for, holding 12 and 4 is not enough. An empty list is met at once. Nothing is remembered
    // between frames, so the goal can become unmet again when an amount drops.
    for (int i = 0; i < amounts.GetCount(); ++i)
        if (GetCurrentAmount(amounts[i].id) < amounts[i].amount)
            return false;
    return true;
}

WString AmountsGoal::GetProgressText() const
{
    if (amounts.GetCount() == 0)
        return WString();
    // The remaining count covers the first entry alone, in line with the description. The amount
    // is read live, so no cached count is needed.
    return RemainText(amounts[0].amount, GetCurrentAmount(amounts[0].id));
}

WString AmountsGoal::GetDescription() const
{
    return AmountsDescription(GetShortTitle(), amounts);
}

int IncomeGoal::GetCurrentAmount(int id) const
{
    // Compares against the income of the economy, where CollectResourcesGoal compares against the
    // amounts held.
    return level.GetEconomy().GetIncome().GetAmount(id);
}

// An item outside the stock's seven ids reads as none held.
int CollectResourcesGoal::GetCurrentAmount(int id) const
{
    return level.GetEconomy().GetResourceAmount(id);
}

bool CollectResourcesGoal::AsksFor(int resource) const
{
    // A resource missing from the list is expected to read as amount 0, so it is not asked for.
    return GetAmounts().GetAmount(resource) > 0;
}

void CollectResourcesGoal::HighlightTargets(bool hovered)
{
    // Once the goal is met this is false, and the calls to Blink below then stop blinking instead
    // of starting it.
    const bool open = !IsMetNow();
    // Piles of one resource that a villager can reach from the main
    // building; one marked for collection is on its way already.
    for (Collectable* item : level.GetCollectables().GetItems())
    {
        // A pile with mixed contents, without a square or in an area other than 0 is passed over
        // and its blinking left untouched.
        const AmountList& contents = item->GetContents();
        const LevelSquare* square = item->GetSquare();
        if (contents.GetCount() != 1 || square == nullptr || square->area != 0 ||
            !AsksFor(contents[0].id))
            continue;
        Blink(*item, open && !item->IsMarked(), hovered);
    }
    // Deposits of the resource that ask for gatherers.
    for (GridBuilding* standing : level.GetBuildings())
    {
        // The list holds grid buildings of several classes; the cast gives null for those that are
        // not a Building.
        auto* deposit = dynamic_cast<Building*>(standing);
        if (deposit == nullptr || !deposit->IsDeposit() ||
            deposit->GetBuildingType() == BuildingType::TreeBase ||
            !AsksFor(deposit->GetProducedResource()))
            continue;
        // GetNeededTask reports through this variable, so it starts as None: a deposit for which
        // no task is filled in does not blink.
        int task = BuildingRequest::None;
        const bool needed = deposit->GetNeededTask(task, nullptr);
        // Hovering the HUD entry widens the choice. A deposit whose task is Harvest then blinks
        // even if GetNeededTask says that nothing is needed now; without hovering, both must hold.
        Blink(*deposit, open && (needed || hovered) && task == BuildingRequest::Harvest, hovered);
    }
}

// ---- Population

PopulationGoal::PopulationGoal(LevelScreen& level) : Goal(GoalKind::Population, level) {}

template <typename Self, typename Io>
void PopulationGoal::DumpFields(Self& self, Io& io)
{
    // The current number is saved too, so the progress text is right after a restore before the
    // goal is next evaluated.
    io.Int(self.count);
    io.Int(self.current);
}

void PopulationGoal::WriteDump(GameStateDump& dump) const
{
    Goal::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void PopulationGoal::ReadDump(GameStateDump& dump)
{
    Goal::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
}

bool PopulationGoal::ParseAttribute(const WString& name, const WString& value)
{
    if (!Is(name, u"count"))
        return Goal::ParseAttribute(name, value);
    count = WideToInt(value);
    return true;
}

bool PopulationGoal::IsCompleted()
{
    // The villager count is kept in a field because GetProgressText only reads it. It is refreshed
    // while Update evaluates the goal, and stands still once the goal is locked.
    current = static_cast<int>(level.GetCreatures().GetVillagers().size());
    return current >= count;
}

WString PopulationGoal::GetProgressText() const
{
    return RemainText(count, current);
}

WString PopulationGoal::GetDescription() const
{
    if (!GetShortTitle().empty())
        return GetShortTitle();
    return FormatWide(u"%i %ls", count, GetCommonText(kHumansNeededText));
}

// ---- MeetWishes

MeetWishesGoal::MeetWishesGoal(LevelScreen& level) : GoalWithListener(GoalKind::MeetWishes, level)
{
}

template <typename Self, typename Io>
void MeetWishesGoal::DumpFields(Self& self, Io& io)
{
    // The met wishes can't be recounted from the restored level, so the count itself has to be
    // saved.
    io.Int(self.wish);
    io.Int(self.count);
    io.Int(self.met);
}

void MeetWishesGoal::WriteDump(GameStateDump& dump) const
{
    GoalWithListener::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void MeetWishesGoal::ReadDump(GameStateDump& dump)
{
    GoalWithListener::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
}

bool MeetWishesGoal::ParseAttribute(const WString& name, const WString& value)
{
    // A wish name that is not in the list gives -1, the same value that stands for no particular
    // wish.
    if (Is(name, u"count"))
        count = WideToInt(value);
    else if (Is(name, u"wish"))
        wish = IndexOfName(value, {u"Bath", u"Theatre", u"Bar", u"Dino", u"Food"});
    else
        return GoalWithListener::ParseAttribute(name, value);
    return true;
}

bool MeetWishesGoal::CountsMetWish(int metWish) const
{
    // Without a particular wish, all but Food count. With "Bar", stored as 2, only a met wish 2
    // counts; food counts only when the goal names it.
    return wish == -1 ? metWish != kFoodWish : wish == metWish;
}

void MeetWishesGoal::OnWishMet(int metWish)
{
    if (!CountsMetWish(metWish))
        return;
    // The HUD does not follow this at once: shown trails behind counted until CatchUpShown lets it
    // move.
    ++met;
    counted = met;
}

void MeetWishesGoal::OnHumanEvent(int32_t code, Stovik* villager)
{
    // The villager tells which of its wishes was met; the other human
    // events (a walk finished) are no wish.
    if (code == kWishWasMetEvent && villager != nullptr)
        OnWishMet(villager->GetLastWishMet());
}

bool MeetWishesGoal::CountsWish(int32_t code, Stovik* villager) const
{
    (void)code, (void)villager;
    return true;
}

WString MeetWishesGoal::GetProgressText() const
{
    // Uses the shown count, so the number drops when the icon arrives and not when the wish is
    // met.
    return RemainText(count, shown);
}

void MeetWishesGoal::HighlightTargets(bool hovered)
{
    (void)hovered;
    // There is nothing to blink; the highlight call is used as a frame step that lets the shown
    // count catch up. Update makes this call each frame only for a visible goal that is started
    // and not locked.
    CatchUpShown(shown, counted);
}

WString MeetWishesGoal::GetDescription() const
{
    if (!GetShortTitle().empty())
        return GetShortTitle();
    return FormatWide(u"%i %ls", count, GetCommonText(kWishesNeededText));
}

// ---- KillEnemies

KillEnemiesGoal::KillEnemiesGoal(LevelScreen& level)
    : GoalWithListener(GoalKind::KillEnemies, level)
{
}

template <typename Self, typename Io>
void KillEnemiesGoal::DumpFields(Self& self, Io& io)
{
    // Both filters are saved as list positions, so reordering the names in ParseAttribute would
    // change what an existing save asks for.
    io.Int(self.enemyClass);
    io.Int(self.enemyType);
    io.Int(self.count);
    io.Int(self.killed);
}

void KillEnemiesGoal::WriteDump(GameStateDump& dump) const
{
    GoalWithListener::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void KillEnemiesGoal::ReadDump(GameStateDump& dump)
{
    GoalWithListener::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
}

bool KillEnemiesGoal::ParseAttribute(const WString& name, const WString& value)
{
    // A count of 0 or less becomes 1, so at least one enemy is asked for. An unknown class or type
    // name gives -1 and lifts that filter.
    if (Is(name, u"count"))
        count = std::max(WideToInt(value), 1);
    else if (Is(name, u"enemyClass"))
        enemyClass = IndexOfName(value, {u"Robber", u"Incendiary", u"Wizard"});
    else if (Is(name, u"enemyType"))
        enemyType = IndexOfName(value, {u"Bear", u"Ogre", u"Zombie", u"Fireraiser"});
    else
        return GoalWithListener::ParseAttribute(name, value);
    return true;
}

bool KillEnemiesGoal::CountsEnemy(int enemyClassOf, int enemyTypeOf) const
{
    // Both filters must pass. With class "Robber" (0) and type "Ogre" (1), an enemy 0/1 counts and
    // 0/2 does not; with no type given, both do.
    return (enemyClass == -1 || enemyClass == enemyClassOf) &&
           (enemyType == -1 || enemyType == enemyTypeOf);
}

void KillEnemiesGoal::OnEnemyKilled(int enemyClassOf, int enemyTypeOf)
{
    if (CountsEnemy(enemyClassOf, enemyTypeOf))
        ++killed;
}

void KillEnemiesGoal::OnEnemyEvent(int32_t code, Enemy* enemy)
{
    // Other enemy events and a missing enemy are ignored, as class and type can be read only from
    // the enemy itself.
    if (code == kEnemyKilledEvent && enemy != nullptr)
        OnEnemyKilled(enemy->GetEnemyClass(), enemy->GetEnemyType());
}

void KillEnemiesGoal::HighlightTargets(bool hovered)
{
    // Every raider still attacking, whatever the goal counts.
    const bool open = !IsMetNow();
    // A fleeing raider stops blinking, and so do all of them once the goal is met.
    for (Enemy* enemy : level.GetEnemies().GetRaiders())
        Blink(*enemy, open && !enemy->IsFleeing(), hovered);
}

WString KillEnemiesGoal::GetProgressText() const
{
    // Unlike the wishes, the kills are shown as soon as they are counted.
    return RemainText(count, killed);
}

WString KillEnemiesGoal::GetDescription() const
{
    if (!GetShortTitle().empty())
        return GetShortTitle();
    return FormatWide(u"%i %ls", count, GetCommonText(kEnemiesNeededText));
}

// ---- GetWorkers

GetWorkersGoal::GetWorkersGoal(LevelScreen& level) : Goal(GoalKind::GetWorkers, level) {}

template <typename Self, typename Io>
void GetWorkersGoal::DumpFields(Self& self, Io& io)
{
    io.Int(self.workerType);
    io.Int(self.count);
    io.Int(self.current);
}

void GetWorkersGoal::WriteDump(GameStateDump& dump) const
{
    Goal::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void GetWorkersGoal::ReadDump(GameStateDump& dump)
{
    Goal::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
}

bool GetWorkersGoal::ParseAttribute(const WString& name, const WString& value)
{
    // The added 1 moves the list positions to worker types 1 to 7, from "Woodcutter" to "Farmer",
    // and turns the -1 of an unknown name into 0, which takes any profession.
    if (Is(name, u"count"))
        count = WideToInt(value);
    else if (Is(name, u"workerType"))
        workerType = 1 + IndexOfName(value, {u"Woodcutter", u"Swinerhead", u"Gatherer", u"Builder",
                                             u"Fireman", u"Cleaner", u"Farmer"});
    else
        return Goal::ParseAttribute(name, value);
    return true;
}

bool GetWorkersGoal::IsCompleted()
{
    // The profession each worker type selects; type 0 takes any profession.
    static constexpr int kProfessionOfType[8] = {0, 3, 5, 4, 2, 1, 6, 7};
    std::vector<int> professions;
    level.GetCreatures().GetProfessions(professions);
    int n = 0;
    for (int profession : professions)
    {
        // The range check also guards the table access, whose index must stay within 1 to 7 here.
        // "Builder" is type 4 and selects profession 2. Profession 0 does not count when any
        // profession will do.
        const bool matches = workerType <= 0 || workerType > 7
                                 ? profession != 0
                                 : profession == kProfessionOfType[workerType];
        if (matches)
            ++n;
        // The running number is stored at every step because the loop can leave early. With a
        // count of 2 and three matching workers it returns at the second, so current stops at 2.
        current = n;
        if (n >= count)
            return true;
    }
    return false;
}

WString GetWorkersGoal::GetProgressText() const
{
    return RemainText(count, current);
}

// ---- PickupItems

PickupItemsGoal::PickupItemsGoal(LevelScreen& level)
    : GoalWithListener(GoalKind::PickupItems, level)
{
}

template <typename Self, typename Io>
void PickupItemsGoal::DumpFields(Self& self, Io& io)
{
    // The picked count is saved since a picked-up item can't be counted again later. itemType
    // serves the description; picking up is matched by name.
    io.Int(self.itemType);
    io.Int(self.count);
    io.Int(self.picked);
    io.Text(self.itemsId);
}

void PickupItemsGoal::WriteDump(GameStateDump& dump) const
{
    GoalWithListener::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void PickupItemsGoal::ReadDump(GameStateDump& dump)
{
    GoalWithListener::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
}

bool PickupItemsGoal::ParseAttribute(const WString& name, const WString& value)
{
    // At least one item is asked for. Without an itemsId the filter stays empty and every
    // picked-up item counts.
    if (Is(name, u"count"))
        count = std::max(1, WideToInt(value));
    else if (Is(name, u"itemsId"))
        itemsId = WideToNarrow(value);
    else
        return GoalWithListener::ParseAttribute(name, value);
    return true;
}

void PickupItemsGoal::OnItemPickedUp(const String& name)
{
    // Case is ignored, and several items may share the name: each pickup adds one.
    if (GoalNamePasses(itemsId, name))
        ++picked;
}

void PickupItemsGoal::OnItemEvent(int32_t code, Collectable* item)
{
    // An event without an item is passed on with an empty name, which counts only for a goal that
    // has no itemsId.
    if (code == ItemEvent::PickingUp)
        OnItemPickedUp(item != nullptr ? item->GetName() : String());
}

WString PickupItemsGoal::GetProgressText() const
{
    return RemainText(count, picked);
}

WString PickupItemsGoal::GetDescription() const
{
    if (!GetShortTitle().empty())
        return GetShortTitle();
    // Not a localised text: the format stands as it is.
    return FormatWide(u"Pick up %i %ls", count, ItemDisplayName(itemType));
}

// ---- GroupOfGoals

GoalGroup::GoalGroup(LevelScreen& level) : Goal(GoalKind::GroupOfGoals, level) {}

template <typename Self, typename Io>
void GoalGroup::DumpFields(Self& self, Io& io)
{
    // Members are saved by id rather than by pointer, so they can be looked up again among the
    // goals of the restored level.
    io.Int(self.completedMembers);
    io.Texts(self.memberIds);
}

void GoalGroup::WriteDump(GameStateDump& dump) const
{
    Goal::WriteDump(dump);
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void GoalGroup::ReadDump(GameStateDump& dump)
{
    Goal::ReadDump(dump);
    DumpReader reader(dump);
    DumpFields(*this, reader);
}

bool GoalGroup::ParseAttribute(const WString& name, const WString& value)
{
    if (!Is(name, u"goals"))
        return Goal::ParseAttribute(name, value);
    // The ids are separated by spaces and not checked here, so a group may name goals that come
    // later in the level file.
    memberIds = SplitString(WideToNarrow(value), " ");
    return true;
}

bool GoalGroup::IsCompleted()
{
    // Members only just met count from the next frame: their status moves
    // to Met then.
    int n = 0;
    // Members are looked up anew on each evaluation. An id that finds no goal adds nothing to n
    // but still belongs to the total, so the group can't be met while it is missing. An id listed
    // twice counts twice on both sides.
    for (int i = 0; i < memberIds.GetCount(); ++i)
        if (const Goal* member = level.GetGoals().FindById(memberIds[i]))
            if (member->GetStatus() == GoalStatus::Met)
                ++n;
    // Three ids with two members Met give 2 against 3, so the group stays open. An empty list
    // gives 0 against 0 and is met at once. A member that becomes unmet takes the group back with
    // it unless the group is locked.
    completedMembers = counted = n;
    return completedMembers == memberIds.GetCount();
}

WString GoalGroup::GetProgressText() const
{
    return RemainText(memberIds.GetCount(), shown);
}

void GoalGroup::HighlightTargets(bool hovered)
{
    CatchUpShown(shown, counted);
    // Groups that name themselves or each other would otherwise pass the
    // call round for ever.
    if (highlighting)
        return;
    // Set before the members are called: if group A names B and B names A, the call goes from A to
    // B and back to A, where the check above ends it.
    highlighting = true;
    // The members get the group's hovered state directly, past their own RunHighlightStep, so even
    // an invisible or unstarted member receives the call.
    for (int i = 0; i < memberIds.GetCount(); ++i)
        if (Goal* member = level.GetGoals().FindById(memberIds[i]))
            member->HighlightTargets(hovered);
    // Must be cleared again, or the group would never pass a later call to its members.
    highlighting = false;
}
