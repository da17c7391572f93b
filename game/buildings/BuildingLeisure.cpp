// The leisure buildings' side of the villagers' wishes: which wish each
// serves, whether a wisher waits for it, calling the wishers nearest first,
// and letting the queue in one by one. Also the villagers' share of every
// building's frame.
#include "game/app/common/Balance.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingLevelRecords.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelEnemiesLink.h"
#include "game/level/LevelScreen.h"
#include "game/level/PathSearch.h"
#include "game/level/StovikCodes.h"
#include "game/level/VillagerLink.h"
#include "game/level/Worker.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

constexpr float kCallDelay = 5.0f;

// The wish delays a call pushes back: each type its own entry (a WishKind)
// and the ones listed after it.
struct CallCascade
{
    int type;
    std::array<int, 5> wishes;
    int count;
};
constexpr CallCascade kCascades[] = {
    {BuildingType::Theatre, {WishTheatre, WishBath, WishCocktail, WishDino, WishFood}, 5},
    {BuildingType::BathHouse, {WishBath, WishCocktail, WishDino, WishFood, 0}, 4},
    {BuildingType::CocktailLounge, {WishCocktail, WishDino, WishFood, 0, 0}, 3},
    {BuildingType::DragonNest, {WishDino, WishFood, 0, 0, 0}, 2},
    {BuildingType::Cauldron, {WishFood, 0, 0, 0, 0}, 1},
};

// A villager the building's call reaches: it carries the building's wish
// (the Cauldron also hunger and strike), is not blocked unless on strike, and
// is not already on its way in.
bool IsWisher(const Worker* villager, int type, int effect)
{
    const bool wants = villager->HasTimedEffect(effect) ||
                       (type == BuildingType::Cauldron && (villager->HasTimedEffect(EffectHunger) ||
                                                           villager->HasTimedEffect(EffectStrike)));
    if (!wants)
        return false;
    if (villager->HasBlockingEffect() && !villager->HasTimedEffect(EffectStrike))
        return false;
    const int32_t task = villager->GetCurrentTask();
    return task != StovikTask::Visit && task != StovikTask::Queue && task != StovikTask::RideDragon;
}

// The building's queue moves up: the first `places` in line go in, the
// others keep waiting at its door.
void MoveQueueUp(Building& building, int places)
{
    for (int i = 0; i < places && !building.GetVisitorQueue().IsEmpty(); ++i)
    {
        Worker* next = building.GetVisitorQueue()[0];
        building.RemoveFromQueue(next);
        next->SetTask(StovikTask::Visit, &building);
    }
    const Array<Worker*> waiting = building.GetVisitorQueue();
    for (Worker* villager : waiting)
        villager->SetTask(StovikTask::Queue, &building);
}

} // namespace

int Building::ServedWishEffect(int buildingType)
{
    switch (buildingType)
    {
    case BuildingType::Cauldron:
        return EffectFoodWish;
    case BuildingType::Theatre:
        return EffectTheatreWish;
    case BuildingType::BathHouse:
        return EffectBathWish;
    case BuildingType::CocktailLounge:
        return EffectCocktailWish;
    case BuildingType::DragonNest:
        return EffectDinoWish;
    default:
        return 0;
    }
}

void Building::AttractWishers()
{
    const int effect = ServedWishEffect(type);
    if (level == nullptr || effect == 0 || anchorSquare == nullptr)
        return;
    struct Candidate
    {
        Worker* villager;
        float weight;
    };
    std::vector<Candidate> candidates;
    for (Worker* villager : LinkOf(level->GetCreatures()).GetWorkers())
        if (IsWisher(villager, type, effect))
            candidates.push_back({villager, 0.0f});
    for (const CallCascade& cascade : kCascades)
        if (cascade.type == type)
            for (int i = 0; i < cascade.count; ++i)
                LinkOf(level->GetCreatures())
                    .AddWishCooldown(cascade.wishes[static_cast<size_t>(i)], kCallDelay);

    const float c = static_cast<float>(anchorSquare->column);
    const float r = static_cast<float>(anchorSquare->row);
    const Vector2 meeting =
        type == BuildingType::Cauldron
            ? level->GetGrid().GridToScreen(c, r)
            : level->GetGrid().GridToScreen(c + static_cast<float>(footprintWidth) / 2.0f,
                                            r + static_cast<float>(footprintHeight) / 2.0f);
    const int meals = Balance::HumanGluttony > 0
                          ? level->GetEconomy().GetResourceAmount(0) / Balance::HumanGluttony
                          : 0;
    const bool shortOfFood =
        type == BuildingType::Cauldron && meals < static_cast<int>(candidates.size());
    for (Candidate& candidate : candidates)
    {
        Worker* villager = candidate.villager;
        const LevelSquare* under = villager->GetSquare();
        Array<Vector2> path;
        if (LinkOf(level->GetCreatures())
                .FindCreaturePath(path, villager->GetEntity().GetMapPosition(), meeting,
                                  under != nullptr ? under->building : nullptr, this))
            candidate.weight =
                PathSearch::GetPathLengthTo(path, villager->GetEntity().GetMapPosition());
        else
            candidate.weight = Distance(villager->GetEntity().GetMapPosition(), meeting);
        if (shortOfFood)
        {
            if (villager->HasTimedEffect(EffectStrike))
                candidate.weight -= 4000.0f;
            else if (villager->HasTimedEffect(EffectHunger))
                candidate.weight -= 2000.0f;
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.weight < b.weight; });
    for (const Candidate& candidate : candidates)
    {
        if (type == BuildingType::Cauldron && !HasFoodForMeal())
            break;
        const bool full =
            CountWorkers(false) >= GetWorkersNeeded() || type == BuildingType::DragonNest;
        candidate.villager->SetTask(full ? StovikTask::Queue : StovikTask::Visit, this);
    }
}

void Building::UpdateVillagerDuties()
{
    if (level == nullptr)
        return;
    // A farm's keeper who left is replaced by the first of its workers.
    if (type == BuildingType::PigFarm && keeper == nullptr && CountWorkers(true) > 0)
        for (Worker* member : members)
            if (member->GetCurrentTask() == StovikTask::Work)
            {
                member->SetTask(StovikTask::Idle, nullptr);
                member->SetTask(StovikTask::Work, this);
                break;
            }

    // ---- Enemies and animals
    UpdateAnimals();
    const int effect = ServedWishEffect(type);
    if (effect == 0)
        return;
    wantedByWisher = false;
    if (!IsProductionStopped())
        for (Worker* villager : LinkOf(level->GetCreatures()).GetWorkers())
            if (IsWisher(villager, type, effect) && villager->GetLeisureBuilding() != this)
            {
                wantedByWisher = true;
                break;
            }

    if (state == BuildingAction::ServeVisitors && type != BuildingType::DragonNest &&
        !visitorQueue.IsEmpty() && CountWorkers(false) < GetWorkersNeeded())
        MoveQueueUp(*this, 1);
}

void Building::RefillDeposit(bool blocking)
{
    if (const BuildingLevelParams* record = NearestLevelRecord(kindType, 0))
        resourceDeposit = record->resourceDeposit;
    pictureOverride = 0;
    UpdateSprites();
    if (!blocking)
        return;
    SetBlocking(true);
    hoverTint = true;
    SetHitTestable(true);
}

void Building::EndServingRound()
{
    if (level == nullptr)
        return;
    const auto& bonuses = level->GetEconomy().GetItemBonuses();

    if (type == BuildingType::Theatre)
    {
        if (animals.GetCount() == 1)
            LinkOf(level->GetEnemies()).SetAnimalTask(*animals[0], 0, nullptr);
        for (int seat = 0; seat < 3; ++seat)
            LinkOf(level->GetCreatures()).SetTheatreSeat(seat, nullptr);
        const Array<Worker*> audience = members;
        for (Worker* villager : audience)
        {
            RemoveMember(villager);
            villager->StopTimer(EffectTheatreWish, 0, false);
            villager->DropTaskCommands(StovikTask::Visit, true);
            villager->SetTask(StovikTask::Smile, nullptr);
        }
        const AmountList reward = Balance::HumanTheatreWishReward *
                                  (static_cast<float>(audience.GetCount()) * bonuses.maskBonus);
        if (!reward.IsZero())
            SpawnCollectables(reward, false);
        if (!visitorQueue.IsEmpty())
            MoveQueueUp(*this, GetWorkersNeeded());
        return;
    }

    // The bath, the lounge, the cauldron and the nest serve one visitor a
    // round: the bath and the lounge when the visit is over, the cauldron
    // when a meal is eaten, the nest when its dragon sets a rider down.
    const bool cauldron = type == BuildingType::Cauldron;
    int wish = 0;
    AmountList reward;
    switch (type)
    {
    case BuildingType::BathHouse:
        wish = EffectBathWish;
        reward = Balance::HumanBathWishReward * bonuses.rubberDuckBonus;
        break;
    case BuildingType::CocktailLounge:
        wish = EffectCocktailWish;
        reward = Balance::HumanCocktailWishReward * bonuses.wineBottleBonus;
        break;
    case BuildingType::DragonNest:
        wish = EffectDinoWish;
        reward = Balance::HumanDinoWishReward;
        break;
    case BuildingType::Cauldron:
        wish = EffectFoodWish;
        reward = Balance::HumanFoodWishReward;
        break;
    default:
        return;
    }
    if (members.IsEmpty())
        return;
    // At the cauldron the one whose meal is over has left its place; the
    // others still eat at theirs.
    Worker* visitor = members[0];
    if (cauldron)
        for (Worker* member : members)
            if (LinkOf(level->GetCreatures()).GetEatingPlace(0) != member &&
                LinkOf(level->GetCreatures()).GetEatingPlace(1) != member &&
                LinkOf(level->GetCreatures()).GetEatingPlace(2) != member)
            {
                visitor = member;
                break;
            }
    RemoveMember(visitor);
    const bool menu = level->IsMenuLevel();
    if (cauldron)
    {
        // A meal ends hunger and a strike, and counts as the food wish met
        // (a hungry villager whose wish has lapsed has it met all the same).
        visitor->StopTimer(EffectStrike, 0, true);
        visitor->StopTimer(EffectHunger, 0, true);
        if (!menu)
        {
            if (!visitor->HasTimedEffect(EffectFoodWish))
                visitor->StartTimer(EffectFoodWish);
            visitor->StopTimer(EffectFoodWish, 0, false);
        }
    }
    else
        visitor->StopTimer(wish, 0, false);
    if (!reward.IsZero())
        SpawnCollectables(reward, false);
    visitor->DropTaskCommands(StovikTask::Visit, true);
    // Only a meal made with the recipes book is a joy worth a smile.
    if (menu || (cauldron && !bonuses.recipesBookOwned))
        visitor->SetTask(visitor->IsIdle() ? StovikTask::NextJob : StovikTask::Resume, nullptr);
    else
        visitor->SetTask(StovikTask::Smile, nullptr);
    if (cauldron && level->GetEconomy().GetResourceAmount(ItemType::Food) < Balance::HumanGluttony)
    {
        // Nothing left to eat: the queue is sent away hungry.
        const Array<Worker*> waiting = visitorQueue;
        for (int i = waiting.GetCount() - 1; i >= 0; --i)
        {
            Worker* villager = waiting[i];
            villager->DropTaskCommands(StovikTask::Queue, true);
            villager->SetTask(villager->IsIdle() ? StovikTask::NextJob : StovikTask::Resume,
                              nullptr);
        }
    }
    else if (!visitorQueue.IsEmpty())
        // None go in at the nest: its dragon fetches its riders.
        MoveQueueUp(*this, type == BuildingType::DragonNest ? 0 : 1);
    // Nobody left to cook for: the fire under the pot dies down.
    if (cauldron && members.IsEmpty() && visitorQueue.IsEmpty())
        StopSteam();
}

void Building::EndWishesForLastOfKind()
{
    int wish = 0;
    switch (type)
    {
    case BuildingType::Theatre:
        wish = EffectTheatreWish;
        break;
    case BuildingType::BathHouse:
        wish = EffectBathWish;
        break;
    case BuildingType::CocktailLounge:
        wish = EffectCocktailWish;
        break;
    case BuildingType::DragonNest:
        wish = EffectDinoWish;
        break;
    default:
        return;
    }
    if (level == nullptr)
        return;
    for (GridBuilding* standing : level->GetBuildings())
    {
        const auto* other = dynamic_cast<const Building*>(standing);
        if (other != nullptr && other != this && other->type == type)
            return;
    }
    // Nothing on the level can grant the wish any more.
    const std::vector<Worker*> villagers = LinkOf(level->GetCreatures()).GetWorkers();
    for (Worker* villager : villagers)
        if (villager->HasTimedEffect(wish))
            villager->StopTimer(wish, 1, true);
}
