// The people and animals a building houses: filling a home with its
// residents, sending out the people inside, and the request of a right
// click on a home or a workplace.
#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingRequest.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "game/level/VillagerLink.h"
#include "game/level/Worker.h"

#include <vector>

namespace
{
// This tests a range of the enum with both ends included, so a type placed between Hut and
// SavageHut counts as a house.
bool IsHouseType(int type)
{
    return type >= BuildingType::Hut && type <= BuildingType::SavageHut;
}
} // namespace

// Tops the home up instead of filling it anew: with a capacity of 4 and 1 resident it asks for 3.
// A building that is full, or has no capacity, goes on to SpawnAnimals instead.
void Building::SpawnResidents(bool startIdle)
{
    const int missing = GetCapacity() - residents.GetCount();
    if (missing >= 1)
    {
        if (level != nullptr)
            LinkOf(level->GetCreatures()).AddStoviks(missing, this, startIdle);
        return;
    }
    // ---- Enemies and animals
    SpawnAnimals(startIdle);
}

void Building::PopulateAtStart()
{
    // A burning building passes this check and still gets its residents; only the worker request
    // below is withheld from it.
    if (!IsOperational() || isConstructionRequired || isBurnOut)
        return;
    if (Balance::maximumFillPigFarmOnStart && !isBurning &&
        (type == BuildingType::PigFarm || type == BuildingType::ForesterHut))
    {
        RequestWorker(false, true);
        if (!members.IsEmpty())
        {
            // The first worker starts where it was going.
            members[0]->SkipWalk();
        }
    }
    SpawnResidents(true);
}

// Only villagers who report IsIdle are given the new task; the others keep what they are doing.
void Building::EvictResidents(bool panic)
{
    const int32_t task = panic ? StovikTask::NextJob : StovikTask::Idle;
    // The loop walks a copy, so a SetTask that changes members cannot upset the iteration.
    const Array<Worker*> copy = members;
    for (Worker* member : copy)
        if (member->IsIdle())
            member->SetTask(task, this);
    if (level == nullptr)
        return;
    // The second pass searches the whole level, which reaches villagers working here who are not
    // in members.
    const std::vector<Worker*> villagers = LinkOf(level->GetCreatures()).GetWorkers();
    for (Worker* villager : villagers)
        if (villager->IsWorkingAt(this) && villager->IsIdle())
            villager->SetTask(task, this);
}

bool Building::GetResidentTask(int& request) const
{
    request = BuildingRequest::None;
    if (!IsOperational() || members.IsEmpty())
        return false;
    // The construction and fire conditions bind only these two workplaces; the house branch below
    // does not repeat them.
    if ((type == BuildingType::ForesterHut || type == BuildingType::PigFarm) &&
        !isConstructionRequired && !isBurning && !isBurnOut)
    {
        request = BuildingRequest::DismissOne;
        return true;
    }
    if (IsHouseType(type))
    {
        request = BuildingRequest::EvictAll;
        return true;
    }
    return false;
}

void Building::OnActionEndedForVillagers(int action)
{
    const bool menu = level != nullptr && level->IsMenuLevel();
    const bool leisure = type >= BuildingType::Theatre && type <= BuildingType::DragonNest;
    // ---- Enemies and animals
    if (action == BuildingAction::Repair)
        TellAnimalsRepaired();
    switch (action)
    {
    case BuildingAction::Construct:
    case BuildingAction::Repair:
        SpawnResidents(false);
        if (GetWorkersNeeded() > 0 && !leisure && !menu)
            RequestWorker(false, false);
        break;
    case BuildingAction::Upgrade:
        // Unlike the Construct and Repair case, this asks for a worker without consulting
        // GetWorkersNeeded.
        if ((type == BuildingType::ForesterHut || type == BuildingType::PigFarm) && !menu)
            RequestWorker(false, false);
        // If the upgrade raised the capacity from 2 to 4, a home with 2 residents asks for 2 more.
        SpawnResidents(false);
        break;
    case BuildingAction::UpgradeByOwnWorkers:
        SpawnResidents(false);
        break;
    default:
        break;
    }
}

void Building::ReleaseVillagers()
{
    if (GetCapacity() > 0 && level != nullptr)
        LinkOf(level->GetCreatures()).EvictResidents(*this);
    DismissWorkers(true, false);
    // This must run before the lists are emptied below, because it finds the villagers through
    // members.
    EvictResidents(true);
    if (level == nullptr)
        return;
    // The level may delete the building once it is off the map: a plan that
    // still names it would point at nothing.
    const std::vector<Worker*> villagers = LinkOf(level->GetCreatures()).GetWorkers();
    // Every villager of the level is told, since one can have this building in its plan without
    // being in any of its lists.
    for (Worker* villager : villagers)
        villager->ForgetBuilding(this);
    members.RemoveAll();
    visitorQueue.RemoveAll();
    visitors.RemoveAll();
    keeper = nullptr;
}
