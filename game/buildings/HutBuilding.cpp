/*
 * Keeps one flag, acquired, in front of the base building: while it is false, production,
 * capacity, robbery, demolition and upgrades are all refused. An unacquired hut offers a single
 * task through GetNeededTask; the request comes back in OnCreatureEvent, which starts the matching
 * action, and OnEvent sets the flag when it receives that action. The building type picks the
 * request and the action together, so the two choices must stay in step. Both flags are saved with
 * the full state and left out of the identity block.
 */
#include "game/buildings/HutBuilding.h"

#include "framework/core/TextConversion.h"
#include "game/app/common/Balance.h"
#include "game/app/common/ValueParsers.h"
#include "game/buildings/BuildingRequest.h"
#include "game/level/GameEventListener.h"
#include "game/level/GameEventListenerList.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"

DEFINE_OBJECT_TYPE(HutBuilding, Building, nullptr);

HutBuilding::HutBuilding(int type) : Building(type)
{
    // Only a hut for sale lights up under the pointer.
    hoverTint = type != BuildingType::SavageHut;
}

int HutBuilding::OfferedRequest() const
{
    return GetBuildingType() == BuildingType::SavageHut ? BuyRequest : FreeRequest;
}

int HutBuilding::OfferedAction() const
{
    return GetBuildingType() == BuildingType::SavageHut ? BuildingAction::BuySavageHut
                                                        : BuildingAction::HutSecondAction;
}

int HutBuilding::GetProducedResource() const
{
    return acquired ? Building::GetProducedResource() : -1;
}

int HutBuilding::GetProductionAmount() const
{
    return acquired ? Building::GetProductionAmount() : 0;
}

int HutBuilding::GetCapacity() const
{
    return acquired ? Building::GetCapacity() : 0;
}

bool HutBuilding::CanBeRobbed() const
{
    return acquired && Building::CanBeRobbed();
}

bool HutBuilding::IsDemolishable() const
{
    return acquired && Building::IsDemolishable();
}

// With three levels in the balance, an acquired hut at level 1 may climb (1 + 1 < 3) and one at
// level 2 may not (2 + 1 = 3).
bool HutBuilding::CanUpgrade() const
{
    // An acquired hut climbs the balance's levels; the script's cap does not
    // apply to it.
    return acquired &&
           GetUpgradeLevel() + 1 < Balance::GetBuildingKind(GetKindType()).levels.GetCount();
}

bool HutBuilding::GetNeededTask(int& request, Worker* candidate)
{
    request = BuildingRequest::None;
    if (!IsActive())
        return false;
    // Only a question without a candidate gets the offer; asked about a particular worker, the hut
    // leaves the answer to Building. The request is filled in before the cost and the border are
    // checked, so callers must not use it when the result is false.
    if (!acquired && !notForSale && !IsBurnOut() && !IsBurning() && !IsConstructionRequired() &&
        IsOperational() && candidate == nullptr)
    {
        request = OfferedRequest();
        AmountList cost;
        GetCost(cost, OfferedAction());
        cost.Scale(-1);
        return level != nullptr && level->GetEconomy().CanAfford(cost) && BordersArea(0);
    }
    return Building::GetNeededTask(request, candidate);
}

// A request that does not fit the hut's type, such as BuyRequest on a hut that is freed, goes to
// Building.
void HutBuilding::OnCreatureEvent(int request, Worker* villager)
{
    if (request == FreeRequest && GetBuildingType() != BuildingType::SavageHut)
        StartAction(BuildingAction::HutSecondAction, false);
    else if (request == BuyRequest && GetBuildingType() == BuildingType::SavageHut)
        StartAction(BuildingAction::BuySavageHut, false);
    else
        Building::OnCreatureEvent(request, villager);
    SetActionRequested(true);
}

void HutBuilding::OnEvent(int action)
{
    if (action == BuildingAction::BuySavageHut || action == BuildingAction::HutSecondAction)
    {
        // Set before the calls below, because GetCapacity answers 0 and GetProducedResource -1
        // until the hut is acquired.
        acquired = true;
        SetPictureOverride(-1);
        UpdateSprites();
        SpawnResidents(false);
        SetSubclassFlag(true);
        if (level != nullptr)
            level->GetEventListeners().FireConstructionEvent(action == BuildingAction::BuySavageHut
                                                                 ? ConstructionEvent::Bought
                                                                 : ConstructionEvent::KickedAway,
                                                             this);
    }
    Building::OnEvent(action);
}

// At level 1 the picture is 5 before the hut is acquired and 1 after.
void HutBuilding::OnPlacementFinished()
{
    // An unacquired hut shows the picture four places after its level's.
    SetPictureOverride(acquired ? GetUpgradeLevel() : GetUpgradeLevel() + 4);
    UpdateSprites();
}

void HutBuilding::SetVariable(const String& variable, const String& value)
{
    if (variable.CompareNoCase("NotForSale") == 0)
    {
        notForSale = ParseBool(NarrowToWide(value));
        return;
    }
    Building::SetVariable(variable, value);
}

// An absent attribute leaves notForSale as it was.
void HutBuilding::ReadXml(const LevelElement& element)
{
    if (const WString* value = element.FindAttribute(u"notForSale"))
        notForSale = ParseBool(*value);
    Building::ReadXml(element);
}

void HutBuilding::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    if (!identityOnly)
        dump.WriteByte(notForSale).WriteByte(acquired);
    Building::WriteDump(dump, identityOnly);
}

void HutBuilding::ReadDump(GameStateDump& dump, bool identityOnly)
{
    // Reads in the order WriteDump writes, ahead of the base's data; changing one side alone
    // shifts everything read after it.
    if (!identityOnly)
        dump.ReadByte(notForSale).ReadByte(acquired);
    Building::ReadDump(dump, identityOnly);
}
