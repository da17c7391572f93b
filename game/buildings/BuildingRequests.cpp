// What a building asks the player for (a BuildingRequest code) and how a
// request is carried out when the player answers it through the icon over
// the building. The rules that weigh a villager offered for the work, and
// the requests only villagers can meet (wishes, workers, residents, piles),
// belong to the villagers' side and answer nothing here yet.
#include "game/buildings/Building.h"

#include "game/app/common/Balance.h"
#include "game/level/LevelScreen.h"

namespace
{

// Sites of these types cannot be cancelled or rolled back by the player.
bool KeepsItsSite(int type)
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

} // namespace

bool Building::CanAffordAction(int action) const
{
    if (level == nullptr)
        return false;
    AmountList cost;
    GetCost(cost, action);
    return level->CanAfford(cost * -1.0f);
}

bool Building::GetNeededTask(int& task, Creature* creature)
{
    task = 0;
    if (!isActive || isHidden)
        return false;
    // (A villager under a blocking timed effect is answered by the villagers'
    // side; so is every rule that weighs an offered villager.)
    const bool reachable = BordersArea(0);
    if (!IsOperational() && state != BuildingAction::RollBack)
    {
        if (creature != nullptr)
            return false;
        if (KeepsItsSite(type) || state == BuildingAction::Fireworks ||
            state == BuildingAction::OpenCave || state == BuildingAction::Explore)
            return true;
        // The level's CanCancelConstruction switch is on unless a script
        // turns it off; no script can yet.
        const bool buildWork =
            state == BuildingAction::Construct || state == BuildingAction::Upgrade;
        task = buildWork && type != BuildingType::WheatFieldBase ? 2 : 1;
        return true;
    }
    if (isBurnOut)
    {
        task = 13;
        return reachable && CanAffordAction(BuildingAction::Repair);
    }
    if (isBurning)
    {
        task = 14;
        return reachable && CanAffordAction(BuildingAction::PutOutFire);
    }
    if (isConstructionRequired)
    {
        task = 17;
        const BuildingKindBalance& kind = Balance::GetBuildingKind(kindType);
        const bool instant = kind.levels.GetCount() > 0 && kind.levels[0].costTime <= 0.0f;
        return (reachable || instant) && CanAffordAction(BuildingAction::Construct);
    }
    // (A gold pile the building dropped, request 23, comes with the piles.)
    if (type == BuildingType::MainBuilding && level != nullptr &&
        level->GetItemBonuses().fireworksOwned && fireworksCooldown < 0.0f)
    {
        task = 28;
        return true;
    }
    // (The leisure buildings' wishes, 3 to 7, the workers of a ForesterHut
    // or PigFarm, 9, and a home for an offered villager, 10, come with the
    // villagers.)
    if (isRuin)
    {
        task = 16;
        return reachable && CanAffordAction(BuildingAction::Construct);
    }
    if (CanUpgrade())
    {
        task = 15;
        return reachable && CanAffordAction(BuildingAction::Upgrade);
    }
    if (isDeposit && resourceDeposit < 1 &&
        (type == BuildingType::WheatFieldBase || type == BuildingType::AppleTree))
    {
        task = 8;
        return false;
    }
    if ((isDeposit && resourceDeposit > 0) ||
        (type == BuildingType::GemVein && pictureOverride != 4))
    {
        task = 8;
        return reachable && CanAffordAction(BuildingAction::Harvest);
    }
    return false;
}

void Building::OnCreatureEvent(int request, Creature* creature)
{
    // (Every answer for an offered villager, and the requests that call
    // villagers, dismiss them or mark a pile, come with the villagers.)
    if (creature != nullptr)
        return;
    switch (request)
    {
    case 1:
        StartAction(BuildingAction::Cancel, false);
        break;
    case 2:
        StartAction(BuildingAction::RollBack, false);
        break;
    case 8:
        StartAction(BuildingAction::Harvest, true);
        break;
    case 13:
        StartAction(BuildingAction::Repair, true);
        break;
    case 14:
        StartAction(BuildingAction::PutOutFire, true);
        break;
    case 15:
        StartAction(BuildingAction::Upgrade, true);
        break;
    case 16:
    case 17:
        StartAction(BuildingAction::Construct, true);
        break;
    case 18:
        StartAction(BuildingAction::Demolish, true);
        break;
    case 28:
        StartAction(BuildingAction::Fireworks, true);
        break;
    default:
        break;
    }
    if (request != 9 && request != 12 && level != nullptr)
        actionRequested = true;
}
