// Random fires: on a level that allows fires, now and then a house or a
// worked farm that no well protects catches fire by itself.
#include "game/buildings/LevelFires.h"
#include "framework/core/Random.h"
#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingAction.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelPartOf.h"
#include "game/level/LevelScreen.h"

#include <cmath>
#include <utility>

void LevelFires::Update(float dt)
{
    if (!fireAvailable)
        return;
    if (!timerDrawn)
    {
        nextRandomFire = Balance::RandomFireAppearPeriod.GetRandom();
        timerDrawn = true;
    }
    nextRandomFire -= dt;
    if (nextRandomFire > 0.0f)
        return;
    nextRandomFire = Balance::RandomFireAppearPeriod.GetRandom();
    std::vector<Building*> candidates = CollectCandidates();
    const int n = static_cast<int>(candidates.size());
    // A fire never breaks out under a line of talk; the timer is drawn anew
    // all the same.
    if (n == 0 || level.GetDialogs().IsActive())
        return;
    // Oldest last finished action first (a plain exchange sort, so that equal
    // times keep the order it gives them).
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (candidates[j]->GetLastEventTime() < candidates[i]->GetLastEventTime())
                std::swap(candidates[i], candidates[j]);
    int index = 0;
    if (level.GetClocks().GetLevelTime() <= Balance::RandomFireAppearPeriod.max)
    {
        index = RandomInt(n);
    }
    else
    {
        // Leans towards the front of the list: the buildings left alone the
        // longest burn most often.
        const float r = Random01();
        index = static_cast<int>(static_cast<float>(n) * (1.0f - std::sin(4.0f / (r + 1.28f))));
    }
    if (index >= n)
        index = n - 1;
    candidates[static_cast<size_t>(index)]->SetOnFire();
}

void LevelFires::RestoreNextRandomFire(float seconds)
{
    nextRandomFire = seconds;
    // A level saved before its clocks first ran has no timer yet.
    timerDrawn = nextRandomFire > 0.0f;
}

void LevelFires::FinishBuildingsForLevelEnd()
{
    // Finishing an action may add or take away buildings: the walk is over
    // the list as it stood.
    for (GridBuilding* gridBuilding : std::vector<GridBuilding*>(level.GetBuildings()))
    {
        auto* building = dynamic_cast<Building*>(gridBuilding);
        if (building == nullptr)
            continue;
        building->HideInfo();
        // What runs ends at once, and every fire is put out.
        if (!building->IsOperational())
            building->OnEvent(building->GetState());
        // A fire the stock cannot pay to put out is left as it is: finishing
        // an action that never started would apply another one's result.
        if (building->IsBurning() && building->StartAction(BuildingAction::PutOutFire, false))
            building->OnEvent(building->GetState());
    }
}

std::vector<Building*> LevelFires::CollectCandidates() const
{
    // A building that finished an action within the last longest period is
    // spared: its people have just been at work there.
    const float spared = Balance::RandomFireAppearPeriod.max;
    const float levelTime = level.GetClocks().GetLevelTime();
    std::vector<Building*> candidates;
    for (GridBuilding* listed : level.GetBuildings())
    {
        auto* building = dynamic_cast<Building*>(listed);
        if (building == nullptr || !building->CanBeRobbed())
            continue;
        const float last = building->GetLastEventTime();
        if (last <= 0.0f || levelTime - last > spared)
            candidates.push_back(building);
    }
    return candidates;
}

template class LevelPartOf<LevelFires>;
template struct LevelPartFace<LevelFires, RandomFiresLink>;
