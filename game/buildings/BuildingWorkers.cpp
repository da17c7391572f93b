// The building's side of the villagers' work: the lists of villagers it has
// taken in, the counts it works by, the request with which it says what it
// wants next, and how it calls workers and builders and sends them away.
#include "framework/core/Random.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingRequest.h"
#include "game/collectables/Collectable.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelPointer.h"
#include "game/level/LevelScreen.h"
#include "game/level/PathSearch.h"
#include "game/level/StovikCodes.h"
#include "game/level/VillagerLink.h"
#include "game/level/WeightedVillager.h"
#include "game/level/Worker.h"

#include <algorithm>
#include <vector>

namespace
{

// Null and repeats are dropped here, so a villager stands at most once in each list and the counts
// below never take one twice.
void AddOnce(Array<Worker*>& list, Worker* villager)
{
    if (villager != nullptr && !list.Contains(villager))
        list.Add(villager);
}

// A villager who is not on the list is ignored, so callers need not ask first. One removal is
// enough because AddOnce lets nobody in twice.
void RemoveFrom(Array<Worker*>& list, Worker* villager)
{
    const int index = list.IndexOf(villager);
    if (index >= 0)
        list.RemoveAt(index);
}

int TopTask(const Worker* villager)
{
    return villager->GetCurrentTask();
}

// This leans on the order of the type values: whatever lies from Hut to SavageHut, both ends
// included, counts as a house, so a new type placed between them becomes one too.
bool IsHouseType(int type)
{
    return type >= BuildingType::Hut && type <= BuildingType::SavageHut;
}

// Buildings the player may not cancel or roll back while they act.
bool KeepsItsAction(int type)
{
    switch (type)
    {
    case BuildingType::Sphinx:
    case BuildingType::BrokenIdol:
    case BuildingType::UFO:
    case BuildingType::Raft:
    case BuildingType::Stonehenge:
    case BuildingType::Bridge:
    case BuildingType::BridgePendant:
    case BuildingType::BridgePendantWithoutShadow:
    case BuildingType::LeaderHouse:
    case BuildingType::MengirHouse:
    case BuildingType::SavageHutEnemy:
        return true;
    default:
        return false;
    }
}

// The priority of taking a builder from a site, by the site's action.
float StealPriority(int state)
{
    // RequestWorker takes from the site with the highest number, so a fire gives up its builders
    // last. The numbers stand a whole step apart because a builder still walking gets 0.5 more
    // there: a walker to a Repair has 9.5 and still ranks below an Upgrade's 10.
    switch (state)
    {
    case BuildingAction::Construct:
        return 8.0f;
    case BuildingAction::Repair:
        return 9.0f;
    case BuildingAction::Upgrade:
        return 10.0f;
    case BuildingAction::Demolish:
        return 11.0f;
    case BuildingAction::OpenCave:
        return 12.0f;
    case BuildingAction::PutOutFire:
        return 7.0f;
    default:
        // Zero means that the site gives up nobody: RequestWorker skips it. Harvest and the
        // actions not listed above end here.
        return 0.0f;
    }
}

} // namespace

// ---- lists

void Building::AddMember(Worker* villager)
{
    AddOnce(members, villager);
}

// The keeper is dropped along with the membership, so that the building does not go on pointing at
// a villager who has left it.
void Building::RemoveMember(Worker* villager)
{
    RemoveFrom(members, villager);
    if (keeper == villager)
        keeper = nullptr;
}

void Building::AddToQueue(Worker* villager)
{
    AddOnce(visitorQueue, villager);
}

void Building::RemoveFromQueue(Worker* villager)
{
    RemoveFrom(visitorQueue, villager);
}

void Building::RemoveVisitor(Worker* villager)
{
    RemoveFrom(visitors, villager);
}

// Clears a villager out of the whole level. Each building is visited, not just the one he works
// at, because he may be member, queued guest, visitor or resident of different ones. The pointer
// must still be good, as his entity is read on the way.
void Building::ForgetVillager(LevelScreen& onLevel, Worker* villager)
{
    for (GridBuilding* listed : onLevel.GetBuildings())
        if (auto* building = dynamic_cast<Building*>(listed))
        {
            building->RemoveMember(villager);
            building->RemoveFromQueue(villager);
            building->RemoveVisitor(villager);
            building->RemoveResident(&villager->GetEntity());
            if (building->GetDraggedOver() == villager)
                building->SetDraggedOver(nullptr);
        }
}

// ---- counts

int Building::CountWorkers(bool activeOnly) const
{
    // Only the work of a standing building (or one being upgraded in use)
    // counts as work; builders are inside, not at work.
    if (!IsOperational() && state != BuildingAction::Upgrade)
        return 0;
    // Busy members are the workers; the idle ones are left to CountCreaturesInside. With
    // activeOnly a member must also be working at this very building, so progress counts those,
    // while checks for a vacant place pass false and count whoever has been taken in.
    int count = 0;
    for (const Worker* member : members)
    {
        // A member whose task is GoHome counts even while he is idle, which is what lets the
        // MoveIn request compare this count with the capacity of a house.
        const bool busy = !member->IsIdle() || TopTask(member) == StovikTask::GoHome;
        if (busy && (!activeOnly || member->IsWorkingAt(this)))
            ++count;
    }
    return count;
}

// The builders' side of the count: members that are idle in the sense of IsIdle. OnUpdate asks
// with true to see who moves the action forward; the checks against GetConstructorsNeeded ask with
// false, so that no more hands are called than the site has taken in.
int Building::CountCreaturesInside(bool atBuildingOnly) const
{
    int count = 0;
    for (const Worker* member : members)
        if (member->IsIdle() && (!atBuildingOnly || member->IsWorkingAt(this)))
            ++count;
    return count;
}

// The average productivity, not the sum, because AdvanceAction multiplies it by the number of
// builders present. Two builders of 1.0 and 2.0 give 1.5 here and 3.0 there; returning the sum
// would count the crew twice.
float Building::GetConstructionRate() const
{
    if (IsOperational())
        return 1.0f;
    float sum = 0.0f;
    int count = 0;
    for (const Worker* member : members)
        if (member->IsWorkingAt(this) && member->IsIdle())
        {
            sum += member->GetProductivity();
            ++count;
        }
    // With nobody to average the rate is 1, which avoids dividing by zero and lets a self-running
    // site, counted as one builder, go on at plain speed.
    return count > 0 ? sum / static_cast<float>(count) : 1.0f;
}

// The same average as GetConstructionRate, taken over the members who are not idle, and again 1
// when there are none.
float Building::GetWorkRate() const
{
    float sum = 0.0f;
    int count = 0;
    for (const Worker* member : members)
        if (member->IsWorkingAt(this) && !member->IsIdle())
        {
            sum += member->GetProductivity();
            ++count;
        }
    return count > 0 ? sum / static_cast<float>(count) : 1.0f;
}

// ---- the request

bool Building::HasFoodForMeal() const
{
    return level != nullptr && level->GetEconomy().GetResourceAmount(0) >= Balance::HumanGluttony;
}

// Tells what the building wants next and returns whether that can be granted now. The request is
// filled in even when the answer is false, and UpdateCauldronAmbient reads just the request. A
// null candidate asks on behalf of the building itself, any other asks for that villager. The
// tests run in order of precedence and the first that fits decides, so moving one changes what the
// building offers.
bool Building::GetNeededTask(int& request, Worker* candidate)
{
    request = BuildingRequest::None;
    if (!isActive || isHidden)
        return false;
    const bool area = BordersArea(0);
    auto affords = [this](int action)
    {
        AmountList cost;
        GetCost(cost, action);
        // The cost is asked with its sign turned. A building without a level counts every action
        // as affordable.
        return level == nullptr || level->GetEconomy().CanAfford(cost * -1.0f);
    };

    if (candidate != nullptr && candidate->HasBlockingEffect())
    {
        // A villager under a blocking effect is turned away everywhere but at a Cauldron, and
        // there he is taken only with EffectStrike. This comes before the tests for fire and
        // building work, so none of them is reached for him.
        if (type != BuildingType::Cauldron || !candidate->HasTimedEffect(EffectStrike))
            return false;
        request = BuildingRequest::Food;
        return HasFoodForMeal() && area;
    }

    // A building under work is settled entirely in this block. A villager may join the running
    // action; without one the choice is between cancelling and rolling back. A site already
    // rolling back passes on to the tests below.
    if (!IsOperational() && state != BuildingAction::RollBack)
    {
        const bool cancelOff = level != nullptr && !level->GetPointer().CanCancelConstruction();
        if (candidate != nullptr || (state == BuildingAction::Construct && cancelOff))
        {
            if (candidate == nullptr)
                return false;
            switch (state)
            {
            case BuildingAction::Construct:
            case BuildingAction::Repair:
            case BuildingAction::Upgrade:
            case BuildingAction::Demolish:
            case BuildingAction::OpenCave:
            case BuildingAction::PutOutFire:
            case BuildingAction::Harvest:
                request = BuildingRequest::Workers;
                // Those taken in are compared with those needed: a site that needs two and has two
                // refuses a third.
                return area && CountCreaturesInside(false) < GetConstructorsNeeded();
            default:
                request = BuildingRequest::None;
                return false;
            }
        }
        if (KeepsItsAction(type) || state == BuildingAction::Fireworks ||
            state == BuildingAction::OpenCave || state == BuildingAction::Explore)
            request = BuildingRequest::None;
        else if ((state == BuildingAction::Construct || state == BuildingAction::Upgrade) &&
                 type != BuildingType::WheatFieldBase)
            request = BuildingRequest::RollBack;
        else
            request = BuildingRequest::Cancel;
        // The answer is true even where the request was left at None above, so a caller has to
        // look at the request as well.
        return true;
    }

    if (isBurnOut)
    {
        request = BuildingRequest::Repair;
        return area && affords(BuildingAction::Repair);
    }
    if (isBurning)
    {
        request = BuildingRequest::PutOutFire;
        return area && affords(BuildingAction::PutOutFire);
    }
    if (isConstructionRequired)
    {
        request = BuildingRequest::Construct;
        const BuildingLevelParams* first = Balance::GetBuildingKind(kindType).levels.GetCount() > 0
                                               ? &Balance::GetBuildingKind(kindType).levels[0]
                                               : nullptr;
        // A first level that takes no time, or a kind without any levels, may be built away from
        // the area; it still has to be affordable.
        const bool free = first == nullptr || first->costTime <= 0.0f;
        return (area || free) && affords(BuildingAction::Construct);
    }
    // The gold of the pile the building dropped last: a villager fetches it.
    if (droppedPile != nullptr && droppedPile->GetContents().GetCount() > 0 &&
        droppedPile->GetContents()[0].id == ItemType::Gold && Balance::BonusCanGrabByBuildingHit)
    {
        // Only the first item of the pile is looked at, so gold lying second does not raise this
        // request.
        request = BuildingRequest::TakeGold;
        return area;
    }
    // The cooldown has to fall below zero; at exactly zero the fireworks are still held back.
    // Neither the area nor a cost is asked for.
    if (type == BuildingType::MainBuilding && level != nullptr &&
        level->GetEconomy().GetItemBonuses().fireworksOwned && fireworksCooldown < 0.0f)
    {
        request = BuildingRequest::Fireworks;
        return true;
    }
    if (type == BuildingType::Cauldron &&
        (candidate == nullptr || candidate->HasTimedEffect(EffectFoodWish) ||
         candidate->HasTimedEffect(EffectHunger)))
    {
        // Without a candidate the meal is granted only while a villager wishes for it, yet the
        // request already reads Food. A candidate who has neither the wish nor the hunger skips
        // this block.
        request = BuildingRequest::Food;
        return (wantedByWisher || candidate != nullptr) && HasFoodForMeal() && area;
    }
    struct LeisureOffer
    {
        int type;
        int effect;
        int request;
    };
    // Ties each leisure building to the wish it fulfils and the request it makes. A new one needs
    // its row here and its case in OnCreatureEvent.
    static constexpr LeisureOffer kOffers[] = {
        {BuildingType::Theatre, EffectTheatreWish, BuildingRequest::Theatre},
        {BuildingType::BathHouse, EffectBathWish, BuildingRequest::Bath},
        {BuildingType::CocktailLounge, EffectCocktailWish, BuildingRequest::Cocktail},
        {BuildingType::DragonNest, EffectDinoWish, BuildingRequest::DinoRide},
    };
    for (const LeisureOffer& offer : kOffers)
        if (type == offer.type && (candidate == nullptr || candidate->HasTimedEffect(offer.effect)))
        {
            request = offer.request;
            return (wantedByWisher || candidate != nullptr) && area;
        }
    if ((type == BuildingType::ForesterHut || type == BuildingType::PigFarm) &&
        !isConstructionRequired && !isBurnOut && !isBurning)
    {
        request = BuildingRequest::Workers;
        // When no villager is offered, somebody must be obtainable: an idle villager or one at a
        // busy site, the same two sources that RequestWorker draws on.
        const bool someoneFree =
            level != nullptr && (LinkOf(level->GetCreatures()).IsSomeVillagerIdle() ||
                                 LinkOf(level->GetCreatures()).IsVillagerAtBusySite());
        // These two types always leave here, even when full, so the Upgrade request further down
        // never comes up for them. The hut's upgrade is started from the Workers case of
        // OnCreatureEvent instead.
        return (someoneFree || candidate != nullptr) && area &&
               CountWorkers(false) < GetWorkersNeeded();
    }
    // A SavageHut takes residents only once it is bought, which the hut's
    // own logic decides.
    if (candidate != nullptr && IsHouseType(type) && type != BuildingType::SavageHut)
    {
        request = BuildingRequest::MoveIn;
        return area && CountWorkers(false) < GetCapacity();
    }
    if (isRuin)
    {
        // A ruin is restored at the price of Construct, and OnCreatureEvent starts that same
        // action for it.
        request = BuildingRequest::Restore;
        return area && affords(BuildingAction::Construct);
    }
    // Upgrading goes before harvesting: a building that can be upgraded offers that even while it
    // cannot be paid for.
    if (CanUpgrade())
    {
        request = BuildingRequest::Upgrade;
        return area && affords(BuildingAction::Upgrade);
    }
    if (isDeposit && resourceDeposit < 1 &&
        (type == BuildingType::WheatFieldBase || type == BuildingType::AppleTree))
    {
        // A used-up field or apple tree still names Harvest as what it is for, but refuses it
        // until the deposit holds something again.
        request = BuildingRequest::Harvest;
        return false;
    }
    // A GemVein needs no deposit; its picture tells whether it is spent. UpdateHarvestStage counts
    // four stages, so at progress 0.5 the picture is 4 - ceil(2.0) = 2, at 0.99 it is 3, and 4
    // belongs to the full progress of 1.
    if ((isDeposit && resourceDeposit > 0) ||
        (type == BuildingType::GemVein && pictureOverride != 4))
    {
        request = BuildingRequest::Harvest;
        return area && affords(BuildingAction::Harvest);
    }
    return false;
}

// Carries out a request that GetNeededTask named. A null villager means that the building acts by
// itself and calls for hands; otherwise that villager is sent. The conditions of GetNeededTask are
// not tested again in the switch.
void Building::OnCreatureEvent(int request, Worker* villager)
{
    GameServices* services = level != nullptr ? &level->GetServices() : nullptr;
    auto act = [this, villager](int action)
    {
        // The action starts before the villager gets his task, so that he is sent to a site whose
        // state is already the new one.
        StartAction(action, villager == nullptr);
        if (villager != nullptr)
            villager->SetTask(StovikTask::Build, this);
    };
    switch (request)
    {
    case BuildingRequest::Cancel:
        // Cancelling and rolling back belong to a call without a villager; one dropped on the
        // building changes nothing here.
        if (villager == nullptr)
            StartAction(BuildingAction::Cancel, false);
        break;
    case BuildingRequest::RollBack:
        if (villager == nullptr)
            StartAction(BuildingAction::RollBack, false);
        break;
    case BuildingRequest::Food:
    case BuildingRequest::Theatre:
    case BuildingRequest::Cocktail:
    case BuildingRequest::Bath:
    case BuildingRequest::DinoRide:
        if (villager != nullptr)
        {
            // A guest who finds all places taken waits in the queue: with two needed and two
            // counted, the third queues. A DragonNest sends everyone to the queue first.
            const bool full =
                CountWorkers(false) >= GetWorkersNeeded() || type == BuildingType::DragonNest;
            villager->SetTask(full ? StovikTask::Queue : StovikTask::Visit, this);
        }
        else
        {
            AttractWishers();
            if (services != nullptr && (type == BuildingType::DragonNest ||
                                        (type == BuildingType::Cauldron &&
                                         (!members.IsEmpty() || !visitorQueue.IsEmpty()))))
                services->PlaySound("Sounds/ShowProgressBar");
        }
        if (!members.IsEmpty() || !visitorQueue.IsEmpty())
            RestartSteam();
        break;
    case BuildingRequest::Harvest:
        act(BuildingAction::Harvest);
        break;
    case BuildingRequest::Workers:
        if (villager != nullptr)
            villager->SetTask(IsOperational() ? StovikTask::Work : StovikTask::Build, this);
        else
        {
            if (services != nullptr)
                services->PlaySound("Sounds/ForesterHutIn");
            RequestWorker(true, false);
            // A ForesterHut starts its own upgrade once more villagers are at work than its level:
            // one at level 0, three at level 2, and none from level 3 on.
            if (type == BuildingType::ForesterHut && CanUpgrade() && upgradeLevel < 3 &&
                CountWorkers(true) > upgradeLevel)
                StartAction(BuildingAction::UpgradeByOwnWorkers, true);
        }
        break;
    case BuildingRequest::MoveIn:
        if (villager != nullptr)
            villager->SetTask(StovikTask::GoHome, this);
        break;
    case BuildingRequest::EvictAll:
        if (villager == nullptr)
        {
            // The flags are panic and onlyOne: all the workers are sent to their next job, then
            // the residents go too.
            DismissWorkers(true, false);
            EvictResidents(true);
        }
        break;
    case BuildingRequest::DismissOne:
        if (villager == nullptr)
            DismissWorkers(true, true);
        break;
    case BuildingRequest::Repair:
        act(BuildingAction::Repair);
        break;
    case BuildingRequest::PutOutFire:
        act(BuildingAction::PutOutFire);
        break;
    case BuildingRequest::Upgrade:
        act(BuildingAction::Upgrade);
        break;
    case BuildingRequest::Restore:
    case BuildingRequest::Construct:
        act(BuildingAction::Construct);
        break;
    case BuildingRequest::Demolish:
        act(BuildingAction::Demolish);
        break;
    case BuildingRequest::TakeGold:
    case BuildingRequest::TakePile:
    case BuildingRequest::TakePile2:
        // The three requests share the one pile the building remembers. A villager is sent to
        // fetch it; without one the pile is just marked.
        if (droppedPile != nullptr)
        {
            if (villager != nullptr)
                villager->SetTask(StovikTask::Fetch, droppedPile);
            else
                droppedPile->SetMarked(true);
        }
        break;
    case BuildingRequest::Fireworks:
        if (villager == nullptr)
            StartAction(BuildingAction::Fireworks, true);
        break;
    default:
        break;
    }
    // This depends on the kind of request and not on its success, so a request that changed
    // nothing sets it as well.
    if (request != BuildingRequest::Workers && request != BuildingRequest::DismissOne &&
        level != nullptr)
        actionRequested = true;
}

// ---- calling and sending away

void Building::CallWorkersForAction()
{
    // An action that needs workers but no builders gets them without stealing. Everything else
    // goes to AssignWorkers, which returns at once when no builder is needed.
    if (GetConstructorsNeeded() == 0 && GetWorkersNeeded() > 0)
        RequestWorker(false, false);
    else
        AssignWorkers();
}

// Looks for workers in a fixed order: those of linked deposits, then one free villager, then, if
// allowSteal is set, a builder from another site. unnamedOnly spares villagers who have a name
// during the search for a free one.
void Building::RequestWorker(bool allowSteal, bool unnamedOnly)
{
    if (level == nullptr || !BordersArea(0))
        return;
    const int needed = GetWorkersNeeded();
    bool moved = false;
    for (Building* linked : linkedBuildings)
    {
        if (!linked->IsDeposit() || linked->CountWorkers(true) <= 0)
            continue;
        // A copy, because a new task may take the member off the linked building's list while the
        // loop runs.
        const Array<Worker*> copy = linked->GetMembers();
        for (Worker* member : copy)
        {
            // Counted afresh before each move, so the transfer stops as soon as the last place is
            // filled.
            if (CountWorkers(false) >= needed)
                return;
            if (TopTask(member) == StovikTask::Work)
            {
                member->SetTask(StovikTask::Work, this);
                moved = true;
            }
        }
    }
    auto qualifies = [this](Worker* villager, bool nameTest)
    {
        if (!villager->HasPlan())
            return false;
        const int32_t task = villager->GetCurrentTask();
        // Someone building at this very place counts as free, since he can stay on as its worker.
        // The last idle villager is never taken by this test.
        const bool free = task == StovikTask::Idle || task == StovikTask::Talk ||
                          (task == StovikTask::Build && villager->GetCurrentTarget() == this);
        return free && !villager->IsLastIdleVillager() && !villager->HasBlockingEffect() &&
               (!nameTest || villager->GetEntity().GetName().IsEmpty());
    };
    // A copy: a villager given a task may change the level's lists.
    const std::vector<Worker*> villagers = LinkOf(level->GetCreatures()).GetWorkers();
    // Without allowSteal a villager is called only to an empty building: with one worker counted
    // and three needed, nobody is added here. With it, one is called unless the linked deposits
    // already gave some.
    if (CountWorkers(false) == 0 || (allowSteal && !moved))
        for (Worker* villager : villagers)
            if (qualifies(villager, unnamedOnly))
            {
                villager->SetTask(StovikTask::Work, this);
                moved = true;
                break;
            }
    if (allowSteal && !moved)
    {
        Worker* best = nullptr;
        float bestPriority = 0.0f;
        for (Worker* villager : villagers)
        {
            if (!villager->HasPlan() || villager->HasBlockingEffect())
                continue;
            auto* site = dynamic_cast<Building*>(villager->GetCurrentTarget());
            // A site must keep at least one builder, so only those with two or more are robbed.
            if (villager->GetCurrentTask() != StovikTask::Build || site == nullptr ||
                site->CountCreaturesInside(false) <= 1)
                continue;
            float priority = StealPriority(site->GetState());
            if (priority <= 0.0f)
                continue;
            // Between sites with the same action the builder who has not arrived yet is taken
            // first, as no work stops: 8.5 against 8 for Construct.
            if (!villager->IsAtCurrentTarget())
                priority += 0.5f;
            if (priority > bestPriority)
            {
                best = villager;
                bestPriority = priority;
            }
        }
        if (best != nullptr)
            best->SetTask(StovikTask::Work, this);
    }
    // With this balance setting the two workplaces are filled up to their need rather than by one
    // villager a call. Named villagers are taken here too, whatever unnamedOnly says.
    if (Balance::maximumFillPigFarm &&
        (type == BuildingType::PigFarm || type == BuildingType::ForesterHut))
        for (Worker* villager : villagers)
        {
            if (CountWorkers(false) >= needed)
                break;
            if (qualifies(villager, false))
                villager->SetTask(StovikTask::Work, this);
        }
}

// Finds builders in three steps, each more costly to the rest of the village: free villagers up to
// the number needed, then one on his way to another site, then one from a workplace. The last two
// are tried only while the site has nobody at all.
void Building::AssignWorkers()
{
    if (level == nullptr || !BordersArea(0) ||
        CountCreaturesInside(false) >= GetConstructorsNeeded() || anchorSquare == nullptr)
        return;
    std::vector<WeightedVillager> freeList;
    std::vector<WeightedVillager> walkingList;
    std::vector<WeightedVillager> workerList;
    const std::vector<Worker*> villagers = LinkOf(level->GetCreatures()).GetWorkers();
    for (Worker* villager : villagers)
    {
        // The plan is checked before the task, action and target are read from it.
        if (villager->HasBlockingEffect() || !villager->HasPlan())
            continue;
        const int32_t task = villager->GetCurrentTask();
        const int32_t action = villager->GetCurrentAction();
        LevelEntity* target = villager->GetCurrentTarget();
        // The weights set who is preferred before distance is counted: idle villagers who wait or
        // walk, then other idle ones, then those talking.
        if (task == StovikTask::Idle)
            freeList.push_back(
                {villager,
                 action == StovikAction::Wait || action == StovikAction::Walk ? 400.0f : 300.0f});
        else if (task == StovikTask::Talk)
            freeList.push_back({villager, 150.0f});
        else if (task == StovikTask::Build && target != this && !villager->IsAtCurrentTarget())
            walkingList.push_back({villager, 100.0f});
        else if (task == StovikTask::Work)
        {
            auto* workplace = dynamic_cast<Building*>(target);
            const int produced = workplace != nullptr ? workplace->GetProducedResource() : -1;
            // A higher weight is given up sooner: producers of resource 2 first, then of resource
            // 0, then the others. A workplace that is not a Building yields -1 and so gets 10.
            workerList.push_back({villager, produced == 2   ? 100.0f
                                            : produced == 0 ? 50.0f
                                                            : 10.0f});
        }
    }
    // A villager with a wish is halved once, however many wishes he has, so 400 becomes 200. The
    // loop relies on the wish effects being numbered in a row from EffectTheatreWish to
    // EffectFoodWish.
    for (WeightedVillager& entry : freeList)
        for (int effect = EffectTheatreWish; effect <= EffectFoodWish; ++effect)
            if (entry.villager->HasTimedEffect(effect))
            {
                entry.weight *= 0.5f;
                break;
            }
    // The middle of the footprint, not the anchor: three squares wide from column 4 gives 5.5.
    const Vector2 centre = level->GetGrid().GridToScreen(
        static_cast<float>(anchorSquare->column) + static_cast<float>(footprintWidth) * 0.5f,
        static_cast<float>(anchorSquare->row) + static_cast<float>(footprintHeight) * 0.5f);
    auto byDistance = [this, &centre](std::vector<WeightedVillager>& list)
    {
        // Runs from the back, so that erasing an entry does not shift those still to be visited.
        for (size_t i = list.size(); i-- > 0;)
        {
            Worker* villager = list[i].villager;
            const LevelSquare* under = villager->GetSquare();
            const GridBuilding* standing = under != nullptr ? under->building : nullptr;
            Array<Vector2> path;
            if (!LinkOf(level->GetCreatures())
                     .FindCreaturePath(path, villager->GetEntity().GetMapPosition(), centre,
                                       standing, this))
            {
                // A villager who cannot reach the site is struck off, or he would be given a task
                // he cannot walk to.
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // Measured from the villager: a straight walk is a path of one
            // point.
            const float length =
                PathSearch::GetPathLengthTo(path, villager->GetEntity().GetMapPosition());
            // Nearness can outweigh the kind: a waiting villager of 400 at length 100 gets 4, a
            // talker of 150 at length 30 gets 5 and goes first. Lengths below 1 count as 1, which
            // also rules out dividing by zero.
            list[i].weight /= length > 1.0f ? length : 1.0f;
        }
        SortByFallingWeight(list);
    };
    byDistance(freeList);
    byDistance(walkingList);
    for (const WeightedVillager& entry : freeList)
    {
        if (CountCreaturesInside(false) >= GetConstructorsNeeded())
            break;
        entry.villager->SetTask(StovikTask::Build, this);
    }
    // One builder is enough to get going, so nobody is pulled away from other work once the site
    // has any.
    if (CountCreaturesInside(false) > 0)
        return;
    for (const WeightedVillager& entry : walkingList)
    {
        auto* site = dynamic_cast<Building*>(entry.villager->GetCurrentTarget());
        // A walker is redirected only if his old site keeps someone, and only one is taken.
        if (site != nullptr && site->CountCreaturesInside(false) > 1)
        {
            entry.villager->SetTask(StovikTask::Build, this);
            return;
        }
    }
    if (CountCreaturesInside(false) > 0 || Balance::oneHumanShouldNotWork || workerList.empty())
        return;
    // While any villager is idle and unblocked, no workplace is robbed.
    for (Worker* villager : villagers)
        if (villager->IsIdle() && !villager->HasBlockingEffect())
            return;
    SortByFallingWeight(workerList);
    Worker* chosen = workerList.front().villager;
    // It goes back to its workplace when the site is done.
    chosen->SetReturnBuilding(dynamic_cast<Building*>(chosen->GetCurrentTarget()));
    // This has to follow the line above: the new task makes this building the target, and the old
    // workplace could no longer be read.
    chosen->SetTask(StovikTask::Build, this);
}

// Sends the workers away, or just one of them. Idle members, who are the builders, stay; panic
// decides whether those leaving look for their next job or turn idle.
void Building::DismissWorkers(bool panic, bool onlyOne)
{
    const int32_t task = panic ? StovikTask::NextJob : StovikTask::Idle;
    // A copy, since RemoveMember shortens the list during the loop.
    const Array<Worker*> copy = members;
    for (Worker* member : copy)
    {
        if (member->IsIdle())
            continue;
        // When one is to go from a PigFarm, the keeper is passed over as long as another member is
        // there; alone, he goes himself.
        if (onlyOne && type == BuildingType::PigFarm && member == keeper && members.GetCount() >= 2)
            continue;
        RemoveMember(member);
        member->SetTask(task, this);
        if (onlyOne)
            break;
    }
    if (!onlyOne && level != nullptr)
    {
        // The second round catches villagers who work here without being on the member list.
        const std::vector<Worker*> villagers = LinkOf(level->GetCreatures()).GetWorkers();
        for (Worker* villager : villagers)
            if (villager->IsWorkingAt(this) && !villager->IsIdle())
                villager->SetTask(task, this);
    }
    // The progress starts over even when only one worker was sent away.
    progress = 0.0f;
}
