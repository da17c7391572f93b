// What a building produces at the level's pay day, when its production
// stops, how a deposit is drawn down, and the people it needs for that.
#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingLevelRecords.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"

#include <cmath>

namespace
{

// The test is a range over BuildingType values, so a type numbered between Hut and SavageHut
// counts as a house here, gets the record's plain income in GetProductionAmount and can pass
// IsProductive.
bool IsHouse(int type)
{
    return type >= BuildingType::Hut && type <= BuildingType::SavageHut;
}

// The buildings whose production comes out of a finite deposit.
bool DrawsOnDeposit(int type)
{
    return type == BuildingType::AppleTree || type == BuildingType::GoldField ||
           type == BuildingType::GemVein || type == BuildingType::TreeBase;
}

// The buildings that need workers only while their deposit lasts.
bool WorksDeposit(int type)
{
    // The list is wider than DrawsOnDeposit by WheatFieldBase and BerryBush: they stop asking for
    // workers when resourceDeposit reaches zero, but TickProduction does not subtract from their
    // deposit.
    switch (type)
    {
    case BuildingType::WheatFieldBase:
    case BuildingType::AppleTree:
    case BuildingType::BerryBush:
    case BuildingType::GoldField:
    case BuildingType::GemVein:
    case BuildingType::TreeBase:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- people at the building

int Building::GetWorkersNeeded() const
{
    // These conditions outrank the state below: a burning or unfinished building asks for no
    // workers even while its state is Idle.
    if (Balance::GetBuildingKind(kindType).levels.GetCount() == 0 || isBurning || isBurnOut ||
        isConstructionRequired)
        return 0;
    const BuildingLevelParams* record = FindLevelRecord(kindType, upgradeLevel);
    // This set differs from IsOperational: Upgrade keeps its workers here, while WheatFieldIdle
    // and Regrow fall to the default and ask for none.
    switch (state)
    {
    case BuildingAction::Idle:
    case BuildingAction::Upgrade:
    case BuildingAction::UpgradeByOwnWorkers:
    case BuildingAction::ServeVisitors:
        break;
    default:
        return 0;
    }
    if (record == nullptr)
        return 0;
    // An emptied deposit brings the need to zero whatever the level record allows.
    if (WorksDeposit(type))
        return resourceDeposit > 0 ? record->maxWorkers : 0;
    if (type == BuildingType::UFO || type == BuildingType::Stonehenge ||
        type == BuildingType::BrokenIdol || type == BuildingType::Raft)
        return 0;
    return record->maxWorkers;
}

// The number depends on the job in hand. Most jobs are staffed from the level 0 record, an upgrade
// from the record of the level being built, and a state without building work gets zero.
int Building::GetConstructorsNeeded() const
{
    if (Balance::GetBuildingKind(kindType).levels.GetCount() == 0)
        return 0;
    // This is tested before the switch, so the PutOutFire case below is reached only when
    // isBurning is already false.
    if (isBurning && state == BuildingAction::PutOutFire)
        return Balance::FiremanMaxNumber;
    const BuildingLevelParams* first = FindLevelRecord(kindType, 0);
    const int firstConstructors = first != nullptr ? first->maxConstructors : 0;
    switch (state)
    {
    case BuildingAction::Construct:
    case BuildingAction::Repair:
    case BuildingAction::PutOutFire:
    case BuildingAction::RollBack:
        // The extra builders come on top of the level 0 figure: with 2 in the record and
        // extraBuilders at 1, the site asks for 3.
        return firstConstructors + extraBuilders;
    case BuildingAction::Upgrade:
    {
        // The target level sets the crew, not the current one. At the top level no next record is
        // found and the answer is zero.
        const BuildingLevelParams* next = FindLevelRecord(kindType, upgradeLevel + 1);
        return next != nullptr ? next->maxConstructors : 0;
    }
    case BuildingAction::Demolish:
    case BuildingAction::OpenCave:
    case BuildingAction::Harvest:
        return firstConstructors;
    default:
        return 0;
    }
}

// ---- production

bool Building::IsOperational() const
{
    return state == BuildingAction::Idle || state == BuildingAction::UpgradeByOwnWorkers ||
           state == BuildingAction::ServeVisitors || state == BuildingAction::WheatFieldIdle ||
           state == BuildingAction::Regrow;
}

void Building::SetActive(bool active)
{
    isActive = active;
    // An inactive building takes neither the hover tint nor the selection
    // pulse: it does not look as if it answered the mouse.
    noTint = !active;
    // The animation restarts from its first frame on each call, also when the flag does not
    // change.
    animTime = 0.0f;
    frameIndex = 0;
}

// The order of the tests decides the answer. A building with members in a non-working state
// returns false before fire or missing construction is looked at, so false alone does not mean
// that it produces; GetProductionAmount and TickProduction test the state themselves as well.
bool Building::IsProductionStopped() const
{
    const bool members = !this->members.IsEmpty();
    const bool working = IsOperational() || state == BuildingAction::Upgrade;
    if (!working && members)
        return false;
    // A theatre stands still until both worker counts agree, even if some members are present.
    if (type == BuildingType::Theatre && CountWorkers(true) != CountWorkers(false))
        return true;
    if (!working || isBurning || isBurnOut || isOffMap || isConstructionRequired)
        return true;
    if (members)
        return false;
    // Reached only by a working building without members. The listed types carry on unstaffed; the
    // others count as stopped.
    switch (type)
    {
    case BuildingType::MainBuilding:
    case BuildingType::Hut:
    case BuildingType::ModernHut:
    case BuildingType::House:
    case BuildingType::BigHouse:
    case BuildingType::SavageHut:
    case BuildingType::DefensiveTower:
    case BuildingType::Theatre:
    case BuildingType::BathHouse:
    case BuildingType::CocktailLounge:
    case BuildingType::DragonNest:
    case BuildingType::Cauldron:
        return false;
    default:
        return true;
    }
}

// The first group is productive by its type alone, whatever amount it yields. The entertainment
// buildings and the houses must also have a positive amount at this moment, so their answer
// changes with state, staff and population.
bool Building::IsProductive() const
{
    if (isConstructionRequired || isBurnOut)
        return false;
    switch (type)
    {
    case BuildingType::MainBuilding:
    case BuildingType::Well:
    case BuildingType::Totem:
    case BuildingType::Idol:
    case BuildingType::Flowerbed:
    case BuildingType::Statue:
    case BuildingType::Brand:
    case BuildingType::Bush:
        return true;
    case BuildingType::Theatre:
    case BuildingType::BathHouse:
    case BuildingType::CocktailLounge:
        return GetProductionAmount() > 0;
    default:
        return IsHouse(type) && GetProductionAmount() > 0;
    }
}

int Building::GetProducedResource() const
{
    switch (type)
    {
    case BuildingType::MainBuilding:
    case BuildingType::Hut:
    case BuildingType::ModernHut:
    case BuildingType::House:
    case BuildingType::BigHouse:
    case BuildingType::SavageHut:
    case BuildingType::Theatre:
    case BuildingType::BathHouse:
    case BuildingType::CocktailLounge:
    case BuildingType::GoldField:
        return ItemType::Gold;
    case BuildingType::ForesterHut:
    case BuildingType::TreeBase:
        return ItemType::Wood;
    case BuildingType::PigFarm:
    case BuildingType::WheatFieldBase:
    case BuildingType::AppleTree:
    case BuildingType::BerryBush:
        return ItemType::Food;
    case BuildingType::GemVein:
        return 4; // gems
    default:
        return ItemType::None;
    }
}

int Building::GetCapacity() const
{
    if (isBurnOut || isConstructionRequired)
        return 0;
    const BuildingLevelParams* record = NearestLevelRecord(kindType, upgradeLevel);
    int capacity = record != nullptr ? record->maxTenants : 0;
    // The economy's extra capacity goes to the main building alone, and is added even when no
    // level record is found.
    if (type == BuildingType::MainBuilding && level != nullptr)
        capacity += level->GetEconomy().GetExtraMainBuildingCapacity();
    return capacity;
}

// A base figure is chosen by type, raised by the production bonus, scaled by the work rate and
// finally capped by the deposit. The method changes nothing, so it serves both as a query for
// IsProductive and as the amount TickProduction books.
int Building::GetProductionAmount() const
{
    const bool working =
        (IsOperational() || state == BuildingAction::Upgrade) && !IsProductionStopped();
    const bool onItsOwn =
        ProducesWithoutWorkers() && !isConstructionRequired && !isBurning && !isBurnOut;
    // There are three ways past this point: regular work, a building that produces without
    // workers, or the Fireworks state. The last skips the fire and construction checks.
    if (!working && !onItsOwn && state != BuildingAction::Fireworks)
        return 0;

    const BuildingLevelParams* record = NearestLevelRecord(kindType, upgradeLevel);
    const int income = record != nullptr ? record->income : 0;
    int base = 0;
    switch (type)
    {
    case BuildingType::MainBuilding:
        // The calculator bonus is added per villager, not once: income 3, bonus 1 and 10 villagers
        // give 40.
        if (level != nullptr)
            base = (income + level->GetEconomy().GetItemBonuses().calculatorBonus) *
                   level->CountEntitiesOfKind(EntityVillager);
        break;
    case BuildingType::ForesterHut:
    case BuildingType::PigFarm:
        base = income * CountWorkers(true);
        break;
    case BuildingType::Theatre:
    case BuildingType::BathHouse:
    case BuildingType::CocktailLounge:
        if (level != nullptr)
            base = income * level->GetEconomy().GetResourceAmount(ItemType::People);
        break;
    default:
        base = IsHouse(type) ? income : 0;
        break;
    }
    // The fraction is dropped twice, first after the bonus and again after the work rate. Base 10
    // with a bonus of 0.25 gives 12.5, cut to 12; a work rate of 0.5 then makes it 6.
    int amount = static_cast<int>(
        GetWorkRate() * static_cast<float>(static_cast<int>((productionBonus + 1.0f) * base)));
    if (isDeposit && amount > resourceDeposit)
        amount = resourceDeposit;
    return amount;
}

// The amount is computed once and used for both the deposit and the economy. An amount below 1
// ends the tick before either is touched.
void Building::TickProduction(float factor)
{
    const bool working = (IsOperational() || state == BuildingAction::Upgrade) &&
                         !IsProductionStopped() && !isOffMap;
    if (!working && !ProducesWithoutWorkers() && state != BuildingAction::Fireworks)
        return;
    const int amount = GetProductionAmount();
    if (amount < 1)
        return;

    if (DrawsOnDeposit(type))
    {
        resourceDeposit -= amount;
        if (resourceDeposit == 0)
        {
            OnExhausted();
            // A building that still names this source first draws on it
            // no more: its workers look for another source.
            if (level != nullptr)
            {
                const std::vector<GridBuilding*> standing = level->GetBuildings();
                for (GridBuilding* entry : standing)
                {
                    auto* other = dynamic_cast<Building*>(entry);
                    if (other != nullptr && !other->linkedBuildings.IsEmpty() &&
                        other->linkedBuildings[0] == this)
                        other->Unlink(this);
                }
            }
        }
        const BuildingLevelParams* first = NearestLevelRecord(kindType, 0);
        const int full = first != nullptr ? first->resourceDeposit : 0;
        // The picture shows how much of the deposit is left; a deposit the
        // balance gives as empty has no stages to show.
        const int stages = type == BuildingType::AppleTree                                    ? 3
                           : type == BuildingType::GoldField || type == BuildingType::GemVein ? 4
                                                                                              : 0;
        if (stages > 0 && full > 0)
        {
            // The picture number rises as the deposit falls. With 4 stages, 60 left of 100 gives
            // 2.4, rounded up to 3, so picture 1; rounding up keeps the last picture for a deposit
            // that is truly empty.
            pictureOverride =
                stages -
                static_cast<int>(std::ceil(static_cast<float>(resourceDeposit) *
                                           static_cast<float>(stages) / static_cast<float>(full)));
            UpdateSprites();
        }
    }

    if (level == nullptr)
        return;
    AmountList produced(GetProducedResource(), amount);
    // The factor is applied after the deposit was reduced, so it alters what the economy receives
    // but not what the source loses.
    produced.Scale(factor);
    level->GetEconomy().ChangeResources(produced, this, false);
}
