// Which villager fetches a pile the player marked: idle and chatting people
// first, then builders still on their way to a site that others work at, and
// only when nobody else is free, someone taken from work (wood cutters before
// food gatherers). Nearer villagers weigh more. The villagers' part chooses,
// as it keeps the villagers: a pile knows neither villagers nor buildings.
#include "game/app/common/Balance.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/level/PathSearch.h"
#include "game/level/StovikCodes.h"
#include "game/level/WeightedVillager.h"

#include <algorithm>
#include <vector>

namespace
{

bool HasLeisureWish(const Stovik& villager)
{
    return villager.HasTimedEffect(EffectBathWish) || villager.HasTimedEffect(EffectCocktailWish) ||
           villager.HasTimedEffect(EffectTheatreWish) || villager.HasTimedEffect(EffectDinoWish);
}

} // namespace

void LevelCreatures::ChooseFetcher(Collectable& pile)
{
    std::vector<WeightedVillager> free;
    std::vector<WeightedVillager> onTheWay;
    std::vector<WeightedVillager> working;
    for (Stovik* villager : villagers)
    {
        if (villager->GetCommands().IsEmpty())
            continue;
        const CreatureCommand& top = villager->GetTopCommand();
        if (top.task == StovikTask::Idle)
            free.push_back(
                {villager, top.action == StovikAction::Walk || top.action == StovikAction::Wait
                               ? 400.0f
                               : 300.0f});
        else if (top.task == StovikTask::Talk)
            free.push_back({villager, 150.0f});
        else if (top.task == StovikTask::Build && !top.atTarget)
            onTheWay.push_back({villager, 100.0f});
        else if (top.task == StovikTask::Work)
        {
            const auto* workplace = dynamic_cast<const Building*>(top.target);
            const int product = workplace != nullptr ? workplace->GetProducedResource() : -1;
            working.push_back({villager, product == ItemType::Wood   ? 100.0f
                                         : product == ItemType::Food ? 50.0f
                                                                     : 10.0f});
        }
    }
    for (WeightedVillager& candidate : free)
        if (HasLeisureWish(*VillagerOf(candidate.villager)))
            candidate.weight *= 0.5f;

    // Nearer villagers weigh more; one with no way there drops out.
    const Rect& rect = pile.GetRect();
    const Vector2 goal(rect.x + rect.w / 2.0f, rect.y + rect.h - 4.0f);
    auto weighByWalk = [&](std::vector<WeightedVillager>& list)
    {
        for (size_t i = list.size(); i-- > 0;)
        {
            Stovik* villager = VillagerOf(list[i].villager);
            const LevelSquare* under = villager->GetSquare();
            Array<Vector2> path;
            if (!FindCreaturePath(path, villager->GetMapPosition(), goal,
                                  under != nullptr ? under->building : nullptr, nullptr))
            {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            const float length = PathSearch::GetPathLengthTo(path, villager->GetMapPosition());
            list[i].weight /= std::max(length, 1.0f);
        }
        SortByFallingWeight(list);
    };
    weighByWalk(free);
    weighByWalk(onTheWay);

    if (!free.empty())
    {
        free.front().villager->SetTask(StovikTask::Fetch, &pile);
        return;
    }
    // A builder is taken off its way only when the site keeps someone.
    for (const WeightedVillager& candidate : onTheWay)
    {
        const auto* site =
            dynamic_cast<const Building*>(VillagerOf(candidate.villager)->GetTopCommand().target);
        if (site != nullptr && site->CountCreaturesInside(false) > 1)
        {
            candidate.villager->SetTask(StovikTask::Fetch, &pile);
            return;
        }
    }
    if (pile.GetCarrier() != nullptr || Balance::oneHumanShouldNotWork || working.empty())
        return;
    for (Stovik* villager : villagers)
        if (villager->IsIdle())
            return;
    SortByFallingWeight(working);
    Stovik* chosen = VillagerOf(working.front().villager);
    chosen->SetReturnBuilding(dynamic_cast<Building*>(chosen->GetTopCommand().target));
    chosen->SetTask(StovikTask::Fetch, &pile);
}

void ReleaseFetcher(LevelEntity* carrier, Collectable* pile, bool sendAway)
{
    auto* villager = dynamic_cast<Stovik*>(carrier);
    if (villager == nullptr || villager->GetFetchTarget() != pile)
        return;
    // A villager on its way finds nothing there and goes on with its plan.
    villager->ForgetFetchTarget(pile);
    if (sendAway)
        villager->SetTask(StovikTask::NextJob, nullptr);
}
