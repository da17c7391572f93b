// What a building asks of a villager the player drops on it: a first form
// that knows the sites, the fires and the ruins that want hands and the
// workplaces that want workers. The buildings' full villager side (leisure,
// homes, piles) replaces it.
#include "game/buildings/Building.h"

#include "game/creatures/Stovik.h"
#include "game/creatures/StovikCodes.h"

namespace
{
// The requests a building hands a dropped villager.
constexpr int32_t kRequestNone = 0;
constexpr int32_t kRequestJoin = 9;
constexpr int32_t kRequestRepair = 13;
constexpr int32_t kRequestPutOut = 14;
constexpr int32_t kRequestConstruct = 17;
} // namespace

bool Building::GetNeededTask(int32_t& task, Stovik* villager)
{
    (void)villager;
    task = kRequestNone;
    const bool wantsHands = CountCreaturesInside(false) < GetConstructorsNeeded();
    if (isBurning)
        task = kRequestPutOut;
    else if (isBurnOut)
        task = kRequestRepair;
    else if (isConstructionRequired && state == BuildingAction::Idle)
        task = kRequestConstruct;
    else if (!IsOperational() && wantsHands)
        task = kRequestJoin;
    else if ((type == BuildingType::ForesterHut || type == BuildingType::PigFarm) &&
             IsOperational() && CountWorkers(false) < GetWorkersNeeded())
        task = kRequestJoin;
    return task != kRequestNone;
}

void Building::OnCreatureEvent(int32_t task, Stovik* villager)
{
    if (villager == nullptr)
        return;
    int action = -1;
    switch (task)
    {
    case kRequestJoin:
        villager->SetTask(IsOperational() ? StovikTask::Work : StovikTask::Build, this);
        return;
    case kRequestRepair:
        action = BuildingAction::Repair;
        break;
    case kRequestPutOut:
        action = BuildingAction::PutOutFire;
        break;
    case kRequestConstruct:
        action = BuildingAction::Construct;
        break;
    default:
        return;
    }
    // A fire is fought at once; other work starts only when it is paid.
    if (action == BuildingAction::PutOutFire && state == BuildingAction::PutOutFire)
    {
        villager->SetTask(StovikTask::Build, this);
        return;
    }
    if (StartAction(action, false))
        villager->SetTask(StovikTask::Build, this);
}
