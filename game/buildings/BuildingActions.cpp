// A building's timed actions: what each costs, how it starts, how it is
// cancelled or rolled back, and what its end does to the building.
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/TrophyTypes.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingLevelRecords.h"
#include "game/level/GameEventListener.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/level/StovikCodes.h"
#include "game/level/Worker.h"

namespace
{

// Runs a building through its timed actions, from the order to the effects of the finished work.
// StartAction takes the price worked out by GetCost, keeps it in paidCost, sets actionTime and
// moves the building into the new state. Cancel and RollBack enter through the same method but
// hand the payment back through Refund. When an action is over, OnEvent receives its code, puts
// the building back to rest through ResetState and applies what was achieved. The fields state,
// previousState, progress and paidCost tie these steps together, so the order in which they are
// read and overwritten matters.
bool IsLeisure(int type)
{
    return type >= BuildingType::Cauldron && type <= BuildingType::DragonNest;
}

// Leans on the order of the enumerators: a type placed between Well and Bush becomes decor, and
// with that counts for the trophy, is finished without the workers' voice and vanishes at once
// when demolished.
bool IsDecor(int type)
{
    return type >= BuildingType::Well && type <= BuildingType::Bush;
}

bool IsHouseType(int type)
{
    return type >= BuildingType::Hut && type <= BuildingType::SavageHut;
}

// The actions that are paid for and may be cancelled or rolled back while
// they run; the cost of any other state was never taken or is spent.
bool IsPaidAction(int state)
{
    // Demolish, Explore and Fireworks have no price in GetCost, so for them paidCost is empty and
    // a refund returns nothing.
    switch (state)
    {
    case BuildingAction::Construct:
    case BuildingAction::Repair:
    case BuildingAction::Upgrade:
    case BuildingAction::Demolish:
    case BuildingAction::Explore:
    case BuildingAction::OpenCave:
    case BuildingAction::PutOutFire:
    case BuildingAction::BuySavageHut:
    case BuildingAction::Harvest:
    case BuildingAction::HutSecondAction:
    case BuildingAction::Fireworks:
        return true;
    default:
        return false;
    }
}

// The building work that counts towards the level's construction score.
bool IsConstructionWork(int action)
{
    // StartAction adds to the score and Refund takes away from it by this same test, which keeps
    // the two in balance.
    return action == BuildingAction::Construct || action == BuildingAction::Repair ||
           action == BuildingAction::Upgrade || action == BuildingAction::Demolish ||
           action == BuildingAction::OpenCave;
}

int GoldAndWood(const AmountList& list)
{
    // Other resources are left out: 30 gold, 10 wood and 5 of something else count as 40.
    return list.GetAmount(ItemType::Gold) + list.GetAmount(ItemType::Wood);
}

float CostTime(int type, int level)
{
    const BuildingLevelParams* record = NearestLevelRecord(type, level);
    return record != nullptr ? record->costTime : 0.0f;
}

float IncomeTime(int type, int level)
{
    const BuildingLevelParams* record = NearestLevelRecord(type, level);
    return record != nullptr ? record->incomeTime : 0.0f;
}

} // namespace

void GetBuildingCost(AmountList& out, int type, int level)
{
    // An upgrade past the last level is never offered (CanUpgrade); should a
    // caller still ask, the answer is "nothing" rather than a read past the
    // type's records.
    const BuildingLevelParams* record = FindLevelRecord(type, level);
    out = record != nullptr ? record->cost : AmountList();
}

void Building::GetCost(AmountList& out, int action) const
{
    // Cleared first, so an action without a case below is free whatever the caller's list held.
    out = AmountList();
    switch (action)
    {
    case BuildingAction::Construct:
    case BuildingAction::OpenCave:
    case BuildingAction::Harvest:
        GetBuildingCost(out, kindType, upgradeLevel);
        break;
    case BuildingAction::Repair:
        GetBuildingCost(out, kindType, upgradeLevel);
        // Half the price of the level the building has now, so an upgraded one costs more or less
        // to repair as its record says.
        out.Scale(0.5f);
        break;
    case BuildingAction::Upgrade:
        // The price is filed under the level being reached: going from level 0 to 1 reads record
        // 1.
        GetBuildingCost(out, kindType, upgradeLevel + 1);
        break;
    case BuildingAction::PutOutFire:
    {
        // Every resource of the build cost counts, whatever it is, towards
        // one payment in gold or in wood.
        AmountList build;
        // Read from level 0, so upgrades do not change the price of a fire. With 30 gold, 25 wood
        // and a multiplier of 0.5, the sum 55 becomes 27.5 and is cut to 27 of the one resource.
        GetBuildingCost(build, kindType, 0);
        int sum = 0;
        for (int i = 0; i < build.GetCount(); ++i)
            sum += build[i].amount;
        const int resource = Balance::putOutFireRequireGold ? ItemType::Gold : ItemType::Wood;
        out.Add(resource,
                static_cast<int>(static_cast<float>(sum) * Balance::PutOutFireCostMultiplayer));
        break;
    }
    case BuildingAction::BuySavageHut:
    case BuildingAction::HutSecondAction:
        GetBuildingCost(out, kindType, 0);
        break;
    default:
        break;
    }
}

// Gives back what paidCost holds. It tells by state which action is being dropped, so callers must
// run it before they change state; a resting state would fail the check and return nothing.
void Building::Refund()
{
    if (!IsPaidAction(state))
        return;
    // paidCost is kept as it was charged, with negative amounts: a cost of 30 gold and 10 wood is
    // stored as -30 and -10 and comes back here as +30 and +10.
    const AmountList refund = paidCost * -1.0f;
    // Cleared first: a refund is given once, however often the action is
    // cancelled.
    paidCost = AmountList();
    if (level == nullptr)
        return;
    level->GetEconomy().ChangeResources(refund, nullptr, false);
    // Mirrors the score added at the start: that same 30 gold and 10 wood had added 40, so 40 is
    // taken off.
    if (IsConstructionWork(state))
        level->GetEconomy().AddConstructionScore(-GoldAndWood(refund));
}

// Starts an action, or stops the running one for Cancel and RollBack. Returns false when the price
// cannot be met. Without a level there is no economy to ask, and the action starts uncharged.
bool Building::StartAction(int action, bool callWorkers)
{
    GameServices* services = level != nullptr ? &level->GetServices() : nullptr;

    if (action == BuildingAction::Cancel)
    {
        StopPulse();
        if (services != nullptr)
            services->PlaySound("Sounds/BreakWork");
        Refund();
        // Kept because ResetState overwrites state, while the clean-up below depends on what was
        // interrupted.
        const int was = state;
        ResetState();
        progress = 0.0f;
        StartDust(-1);
        // The people at work on the action leave with it.
        switch (was)
        {
        case BuildingAction::Construct:
            EvictResidents(true);
            // A site the player ordered goes away; a site the level file
            // gave stays, waiting for builders.
            if (!isConstructionRequired && !isRuin)
            {
                RemoveFromMap(true);
                return true;
            }
            // ResetState may have chosen ServeVisitors or WheatFieldIdle. An unbuilt site must be
            // Idle instead, since DrawPictureLook shows the site look for that state alone.
            state = BuildingAction::Idle;
            break;
        case BuildingAction::Repair:
        case BuildingAction::Upgrade:
        case BuildingAction::Demolish:
        case BuildingAction::OpenCave:
        case BuildingAction::PutOutFire:
        case BuildingAction::Harvest:
            EvictResidents(true);
            break;
        case BuildingAction::ServeVisitors:
            DismissWorkers(true, false);
            break;
        default:
            break;
        }
        return true;
    }
    if (action == BuildingAction::RollBack)
    {
        if (services != nullptr)
            services->PlaySound("Sounds/BreakWork");
        Refund();
        selfRunning = true;
        // Unlike Cancel, a roll-back leaves progress and actionTime as they are, so it begins
        // where the work had got to. previousState keeps the interrupted action for OnEvent and
        // for the drawing.
        previousState = state;
        state = BuildingAction::RollBack;
        return true;
    }

    AmountList cost;
    GetCost(cost, action);
    const AmountList payment = cost * -1.0f;
    // The economy is asked before anything changes, so a refusal leaves money, state and paidCost
    // alone.
    if (level != nullptr && !level->GetEconomy().CanAfford(payment))
        return false;
    // An empty payment is stored too, replacing what an earlier action left, so that a later
    // Refund cannot pay out for the wrong work.
    paidCost = payment;
    if (level != nullptr && !payment.IsZero())
        level->GetEconomy().ChangeResources(payment, this, false);
    if (level != nullptr && IsConstructionWork(action))
        level->GetEconomy().AddConstructionScore(GoldAndWood(cost));

    switch (action)
    {
    case BuildingAction::Construct:
    case BuildingAction::Repair:
    case BuildingAction::OpenCave:
        if (services != nullptr)
            services->PlaySound("Sounds/BuildingPlaced");
        // The time comes from level 0 even for a repair, though GetCost charges that by
        // upgradeLevel. With no building time, or no record at all, the action is marked
        // selfRunning until OnEvent clears the flag.
        actionTime = CostTime(kindType, 0);
        if (actionTime <= 0.0f)
            selfRunning = true;
        break;
    case BuildingAction::Upgrade:
        // The family steps out while the builders are at work.
        if (IsHouseType(type))
            EvictResidents(false);
        actionTime = CostTime(kindType, upgradeLevel + 1);
        break;
    case BuildingAction::UpgradeByOwnWorkers:
        // Takes as long as a regular upgrade, but has no price, adds no score, fires no starting
        // event and lets the residents stay in.
        actionTime = CostTime(kindType, upgradeLevel + 1);
        selfRunning = true;
        break;
    case BuildingAction::Demolish:
        DismissWorkers(true, false);
        actionTime = CostTime(kindType, 0);
        // GarbageBase keeps its full building time; for other types a time of 20 with a factor of
        // 0.5 becomes 10.
        if (type != BuildingType::GarbageBase)
            actionTime *= Balance::DestroyBuildingTimeFactor;
        if (actionTime == 0.0f)
            selfRunning = true;
        break;
    case BuildingAction::Explore:
        actionTime = 4.0f;
        selfRunning = true;
        break;
    case BuildingAction::PutOutFire:
        actionTime = Balance::PutOutFireCostTime;
        break;
    case BuildingAction::BuySavageHut:
        actionTime = Balance::SavageHutPurchasingTime;
        selfRunning = true;
        break;
    case BuildingAction::Harvest:
        actionTime = IncomeTime(kindType, upgradeLevel);
        break;
    case BuildingAction::Regrow:
        actionTime = Balance::GrowBerriesTime;
        selfRunning = true;
        break;
    case BuildingAction::HutSecondAction:
        actionTime = IncomeTime(kindType, 0);
        selfRunning = true;
        break;
    case BuildingAction::Fireworks:
        StartFireworks();
        actionTime = Balance::FireworkBoostTime;
        selfRunning = true;
        break;
    default:
        break;
    }

    previousState = state;
    state = action;
    // An action ordered while a roll-back runs takes up the work the
    // roll-back has not yet undone.
    if (previousState != BuildingAction::RollBack)
        progress = 0.0f;

    // Listeners are told once state, actionTime and progress are set, so they find the building
    // already at work.
    if (level != nullptr && action == BuildingAction::Construct)
        level->GetEventListeners().FireConstructionEvent(ConstructionEvent::Constructing, this);
    if (level != nullptr && action == BuildingAction::Upgrade)
        level->GetEventListeners().FireConstructionEvent(ConstructionEvent::Upgrading, this);
    if (callWorkers)
        CallWorkersForAction();
    return true;
}

// Puts the building into the state it rests in between actions. A leisure building rests by
// serving, so it also needs the time of a round. progress is left alone, and the callers set it to
// zero themselves.
void Building::ResetState()
{
    if (IsLeisure(type))
    {
        state = BuildingAction::ServeVisitors;
        actionTime = IncomeTime(kindType, upgradeLevel);
    }
    else if (type == BuildingType::WheatFieldBase)
        state = BuildingAction::WheatFieldIdle;
    else
        state = BuildingAction::Idle;
}

bool Building::CanUpgrade() const
{
    if (type == BuildingType::MainBuilding)
        return false;
    // A negative limit means there is none. With a limit of 1, a building at level 0 passes and
    // one at level 1 is refused.
    if (level != nullptr && level->GetEconomy().GetMaxUpgradeLevel() >= 0 &&
        upgradeLevel >= level->GetEconomy().GetMaxUpgradeLevel())
        return false;
    // Levels count from 0, so three records end at level 2: from level 1 the test is 2 < 3, from
    // level 2 it is 3 < 3 and fails.
    return upgradeLevel + 1 < Balance::GetBuildingKind(kindType).levels.GetCount();
}

void Building::StopPulse()
{
    pulsing = false;
    pulseValue = 0.2f;
    pulseTime = 0.0f;
}

// Ends the given action, which comes in as a parameter because state is reset early on. The
// action's own effects come first, then a shared part for villagers, figures, links and pictures,
// and last the event. Demolish and ServeVisitors return before the shared part.
void Building::OnEvent(int action)
{
    progress = 0.0f;
    actionRequested = false;
    StopPulse();
    // A serving round or a roll-back completes no work, so neither moves lastEventTime or cures a
    // burnt-out building: a repair that was rolled back leaves isBurnOut set.
    if (action != BuildingAction::ServeVisitors && action != BuildingAction::RollBack)
    {
        lastEventTime = level != nullptr ? level->GetClocks().GetLevelTime() : 0.0f;
        isBurnOut = false;
        // Lowers the fire alarm and stops the flames as well.
        if (isBurning)
            PutOutFire();
    }
    selfRunning = false;
    ResetState();
    // The action is over: nothing of its cost is left to give back.
    if (action != BuildingAction::RollBack)
        paidCost = AmountList();

    // A copy of the pointer, used by fire as well, keeps the steps below on the same level even if
    // a call changes the field.
    LevelScreen* const onLevel = level;
    GameServices* services = onLevel != nullptr ? &onLevel->GetServices() : nullptr;
    auto fire = [onLevel, this](int32_t code)
    {
        if (onLevel != nullptr)
            onLevel->GetEventListeners().FireConstructionEvent(code, this);
    };

    switch (action)
    {
    case BuildingAction::Construct:
        if (services != nullptr)
        {
            services->PlaySound("Sounds/ConstructionFinish");
            if (IsDecor(type) && !onLevel->IsMenuLevel())
                onLevel->GetProfiles().AddTrophyProgress(TrophyType::Decor, 1);
        }
        // The bath and the lounge start their sound a moment after the
        // builders' fanfare.
        if (type == BuildingType::BathHouse || type == BuildingType::CocktailLounge)
            soundDelay = 0.001f;
        else
            PlayWorkSound(false);
        isRuin = false;
        wasConstructed = true;
        lastDropTime = onLevel != nullptr ? onLevel->GetClocks().GetLevelTime() : 0.0f;
        // Has to be read before the next step clears it.
        if (isConstructionRequired)
            noTint = false;
        isConstructionRequired = false;
        if (type == BuildingType::Idol)
            MakeButterflies(50);
        if (type == BuildingType::Bridge || type == BuildingType::BridgePendant ||
            type == BuildingType::BridgePendantWithoutShadow)
            SetBlocking(false);
        StartDust(0);
        SpawnFeeBonus();
        ShowSiteEffect();
        break;
    case BuildingAction::Upgrade:
        // Raised before the shared part, which looks up range, damage and pictures by the new
        // level.
        ++upgradeLevel;
        if (onLevel != nullptr && onLevel->GetClocks().GetRunTime() > 1.0f)
        {
            // DrawFrontMarks pops the newest star while this time is above 0, so a tiny value
            // starts the effect. The scale begins at 0.2, where PopAlpha is fully transparent.
            upgradeEffectTime = 0.001f;
            upgradeEffectScale = 0.2f;
            StartUpgradeSparkle();
        }
        StartDust(0);
        SpawnFeeBonus();
        break;
    case BuildingAction::UpgradeByOwnWorkers:
        ++upgradeLevel;
        break;
    case BuildingAction::Demolish:
        // Sent before the removal, as the building may not exist afterwards. For the same reason
        // this case returns instead of going on to the shared part, which touches its fields.
        fire(ConstructionEvent::Destroyed);
        fadeOutTime = 0.0f;
        // Replaces the state ResetState chose. DrawPictureLook then fades the pit by fadeOutTime,
        // which has just been set to 0, fully visible.
        state = BuildingAction::BeingRemoved;
        PlayWorkFinishVoice();
        if (ambientHolds[AmbientGarbage])
        {
            ambientHolds[AmbientGarbage] = false;
            if (onLevel != nullptr)
                onLevel->GetSound().ChangeAmbientSound(0, false);
        }
        // Decor goes at once; anything else leaves its picture fading where
        // it stood (the update removes it). The building may be gone after
        // this call.
        RemoveFromMap(IsDecor(type));
        return;
    case BuildingAction::Explore:
        PlayWorkFinishVoice();
        break;
    case BuildingAction::OpenCave:
        PlayWorkFinishVoice();
        if (onLevel != nullptr)
            onLevel->GetEventListeners().FireLevelEvent(0);
        break;
    case BuildingAction::PutOutFire:
        // The alarm and the flames went with the fire at the start of this
        // event.
        if (happinessLevel > 0)
            happyGlow = true;
        if (type == BuildingType::Theatre)
            GiveLoneAnimalTask(40);
        EndWorkersFright();
        PlayWorkFinishVoice();
        if (services != nullptr && !onLevel->IsMenuLevel())
            onLevel->GetProfiles().AddTrophyProgress(TrophyType::Bucket, 1);
        break;
    case BuildingAction::ServeVisitors:
        EndServingRound();
        return;
    case BuildingAction::Repair:
        if (type == BuildingType::DragonNest || type == BuildingType::Theatre)
            GiveLoneAnimalTask(40);
        UpdateHappinessLevel(false);
        StartDust(0);
        if (type == BuildingType::Mine)
            MakeMineSmoke();
        break;
    case BuildingAction::BuySavageHut:
    case BuildingAction::HutSecondAction:
        StartDust(0);
        break;
    case BuildingAction::Harvest:
    {
        Worker* carrier = nullptr;
        // carrier is filled in by reference and may stay null. The load and the Fetch task are
        // given before the shared part sends people out.
        const AmountList pile = TakeHarvest(carrier);
        fire(ConstructionEvent::Exhausted);
        // The worker who brought the crop in takes it to the store himself.
        if (carrier != nullptr && !pile.IsZero())
        {
            carrier->SetCarried(pile);
            carrier->SetTask(StovikTask::Fetch, nullptr);
        }
        PlayWorkFinishVoice();
        break;
    }
    case BuildingAction::Regrow:
        if (const BuildingLevelParams* record = NearestLevelRecord(kindType, 0))
            resourceDeposit = record->resourceDeposit;
        pictureOverride = 0;
        UpdateSprites();
        break;
    case BuildingAction::Fireworks:
        StopFireworks();
        break;
    case BuildingAction::RollBack:
        ResetState();
        progress = 0.0f;
        StartDust(-1);
        // A site given by the level waits for builders again, which calls for Idle, just as after
        // Cancel.
        if (previousState == BuildingAction::Construct && isConstructionRequired)
            state = BuildingAction::Idle;
        break;
    default:
        break;
    }

    OnActionEndedForVillagers(action);
    switch (action)
    {
    case BuildingAction::Construct:
        ReleaseConstructionPictures();
        if (!IsDecor(type))
            PlayWorkFinishVoice();
        CheerNearbyIdlers();
        break;
    case BuildingAction::Repair:
        PlayWorkFinishVoice();
        break;
    case BuildingAction::Upgrade:
        if (onLevel != nullptr && onLevel->GetClocks().GetRunTime() > 1.0f)
            PlayWorkFinishVoice();
        CheerNearbyIdlers();
        break;
    default:
        break;
    }
    // The builders (and anybody idle inside) go about their business.
    EvictResidents(true);
    // Looked up with the level just reached, so an upgrade brings its own range and damage.
    // givenBonus, below, is read from level 0 and does not follow upgrades.
    if (const BuildingLevelParams* record = NearestLevelRecord(kindType, upgradeLevel))
    {
        range = record->range;
        damage = record->damage;
    }
    if (const BuildingLevelParams* record = NearestLevelRecord(kindType, 0))
        givenBonus = record->givenBonus;
    switch (action)
    {
    case BuildingAction::UpgradeByOwnWorkers:
    case BuildingAction::PutOutFire:
    case BuildingAction::Cancel:
    case BuildingAction::RollBack:
        break;
    default:
        if (GetWorkersNeeded() == 0)
            DismissWorkers(true, false);
        break;
    }
    RecomputeLinks();
    UpdateSprites();

    // Fired last, so listeners see the building with its level, figures, links and pictures up to
    // date.
    switch (action)
    {
    case BuildingAction::Construct:
        fire(ConstructionEvent::Constructed);
        break;
    case BuildingAction::Repair:
        fire(ConstructionEvent::Restored);
        break;
    case BuildingAction::Upgrade:
    case BuildingAction::UpgradeByOwnWorkers:
        fire(ConstructionEvent::Upgraded);
        break;
    case BuildingAction::PutOutFire:
        fire(ConstructionEvent::Extinguished);
        break;
    default:
        break;
    }
}
