// The creatures a building keeps: the PigFarm's pigs and chickens, the
// Theatre's actor and the DragonNest's dragon. The building lists them; this
// part makes them when the building fills its residents and tells them when
// it burns, is repaired or leaves the map. Also the raiders a defensive
// tower finds, hits and follows.
#include "framework/core/Random.h"
#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/creatures/Dragon.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/LevelEnemies.h"
#include "game/creatures/Livestock.h"
#include "game/creatures/TheatreActor.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <utility>

namespace
{

// The sum of a per-upgrade-level list over the levels 0 to `upgradeLevel`.
int SumUpTo(const Array<int>& perLevel, int upgradeLevel)
{
    // The list holds what each upgrade level adds, not totals: with {2, 1, 1}, level 0 gives 2 and
    // level 1 gives 3. A level past the end of the list adds nothing more.
    int sum = 0;
    for (int i = 0; i <= upgradeLevel && i < perLevel.GetCount(); ++i)
        sum += perLevel[i];
    return sum;
}

// The task of the command now running, or -1 when the creature has no commands.
int TopTask(const Creature& creature)
{
    return creature.GetCommands().IsEmpty() ? -1 : creature.GetTopCommand().task;
}

} // namespace

// May be called again for a building that already has residents: the nest and the theatre get one
// creature only while their list is empty, and the farm is topped up to the number its upgrade
// level calls for.
void LevelEnemies::SpawnAnimals(Building& keeper, Array<Creature*>& animals, bool startIdle)
{
    const int type = keeper.GetBuildingType();
    if (type == BuildingType::DragonNest && animals.IsEmpty())
    {
        auto* dragon = new Dragon(&keeper);
        level.AddEntity(dragon);
        dragon->StartAtNest();
        animals.Add(dragon);
    }
    else if (type == BuildingType::Theatre && animals.IsEmpty())
    {
        auto* actor = new TheatreActor(&keeper);
        level.AddEntity(actor);
        actor->PlaceAtTheatre(startIdle, keeper.IsConstructionRequired());
        animals.Add(actor);
    }
    else if (type == BuildingType::PigFarm)
    {
        // Slot 0 counts pigs and slot 1 chickens. The spawning loop below indexes both arrays by
        // the kind itself, so LivestockKind::Swine must stay 0 and LivestockKind::Chicken 1.
        int count[2] = {0, 0};
        for (Creature* animal : animals)
            if (const auto* kept = dynamic_cast<Livestock*>(animal))
                ++count[kept->GetLivestockKind() == LivestockKind::Swine ? 0 : 1];
        const int upgradeLevel = keeper.GetUpgradeLevel();
        const int wanted[2] = {SumUpTo(Balance::NumSpawnedPigs, upgradeLevel),
                               SumUpTo(Balance::NumSpawnedChickens, upgradeLevel)};
        // Makes only what is lacking: with 2 pigs kept and 3 wanted, one pig is added. A farm with
        // more than wanted loses none.
        for (int kind : {LivestockKind::Swine, LivestockKind::Chicken})
            for (int i = count[kind]; i < wanted[kind]; ++i)
            {
                auto* animal = new Livestock(
                    WString(kind == LivestockKind::Swine ? u"Swine" : u"Chicken"), kind, &keeper);
                // The animal must join the level before StartAtFarm, because Livestock::SetTask
                // does nothing without a level. The random delay of up to 3 keeps a new herd from
                // fading in all at once.
                level.AddEntity(animal);
                animal->StartAtFarm(RandomFloat(0.0f, 3.0f));
                animals.Add(animal);
            }
        // Shuffles the whole list, old animals included, so those chosen to stay below are a
        // random mix of pigs and chickens instead of the first ones made. Each call therefore
        // chooses afresh.
        const int n = animals.GetCount();
        for (int i = 0; i + 1 < n; ++i)
            std::swap(animals[i], animals[i + RandomInt(n - i)]);
        for (int i = 0; i < n; ++i)
            if (auto* animal = dynamic_cast<Livestock*>(animals[i]))
            {
                animal->SetStaysOnEmptyFarm(i < Balance::MinAnimalsOnEmptyFarm);
                // Made before it was chosen to stay, it may already have
                // begun to fade for want of a swineherd: it comes back.
                if (animal->StaysOnEmptyFarm() && TopTask(*animal) == LivestockTask::Disappear)
                    animal->SetTask(LivestockTask::Reappear, nullptr);
            }
    }
}

void LevelEnemies::TellAnimalsOnFire(Building& keeper, const Array<Creature*>& animals)
{
    if (keeper.GetBuildingType() == BuildingType::PigFarm)
    {
        // Walks a copy, so a change to the building's list while the tasks run cannot upset the
        // loop.
        const Array<Creature*> kept = animals;
        for (Creature* animal : kept)
            animal->SetTask(LivestockTask::FleeFire, nullptr);
    }
    else if (keeper.GetBuildingType() == BuildingType::Theatre && animals.GetCount() == 1)
        animals[0]->SetTask(TheatreActorTask::Hide, nullptr);
}

// Only the dragon reacts here; the theatre's actor was already told to hide when the fire began.
void LevelEnemies::TellAnimalsBurntOut(Building& keeper, const Array<Creature*>& animals)
{
    if (keeper.GetBuildingType() == BuildingType::DragonNest && animals.GetCount() == 1)
        animals[0]->SetTask(DragonTask::Disappear, nullptr);
}

void LevelEnemies::TellAnimalsRepaired(Building& keeper, const Array<Creature*>& animals)
{
    if ((keeper.GetBuildingType() == BuildingType::DragonNest ||
         keeper.GetBuildingType() == BuildingType::Theatre) &&
        animals.GetCount() == 1)
        animals[0]->SetTask(ResidentTask::Show, nullptr);
}

void LevelEnemies::ReleaseAnimals(Array<Creature*>& animals)
{
    // The caller's list is emptied first and the loop works on the copy, so the building holds
    // none of these creatures while they are being dismissed.
    const Array<Creature*> kept = animals;
    animals.RemoveAll();
    for (Creature* creature : kept)
    {
        if (auto* animal = dynamic_cast<Livestock*>(creature))
        {
            // The farm link is cut before the task is set; otherwise the Remove command would call
            // back into the farm's RemoveAnimal.
            animal->ClearFarm();
            animal->SetTask(LivestockTask::Remove, nullptr);
        }
        else if (auto* dragon = dynamic_cast<Dragon*>(creature))
        {
            dragon->ClearNest();
            dragon->SetTask(DragonTask::Remove, nullptr);
        }
        else if (auto* actor = dynamic_cast<TheatreActor*>(creature))
        {
            // An actor without a stage has nothing to play: it goes too.
            actor->ClearTheatre();
            level.RemoveEntity(actor, true);
        }
    }
}

void LevelEnemies::UpdateAnimals(Building& keeper, const Array<Creature*>& animals)
{
    const int type = keeper.GetBuildingType();
    // The test for a running Dance keeps repeated updates from starting the dance over.
    if (type == BuildingType::Theatre && !keeper.GetMembers().IsEmpty() &&
        !keeper.IsProductionStopped() && animals.GetCount() == 1 &&
        TopTask(*animals[0]) != TheatreActorTask::Dance)
        animals[0]->SetTask(TheatreActorTask::Dance, nullptr);
    if (type != BuildingType::PigFarm)
        return;
    // The same count that Livestock::FarmIsStaffed uses. The two must agree, or an animal brought
    // back here would at once send itself away again.
    const bool staffed = keeper.CountWorkers(true) > 0;
    const Array<Creature*> kept = animals;
    for (Creature* creature : kept)
    {
        auto* animal = dynamic_cast<Livestock*>(creature);
        if (animal == nullptr)
            continue;
        // Tasks are given only when the state has to change: hidden animals return to a staffed
        // farm, and visible ones leave an unstaffed farm unless they were chosen to stay.
        const bool hidden = TopTask(*animal) == LivestockTask::Disappear;
        if (staffed && hidden)
            animal->SetTask(LivestockTask::Reappear, nullptr);
        else if (!staffed && !hidden && !animal->StaysOnEmptyFarm())
            animal->SetTask(LivestockTask::Disappear, nullptr);
    }
}

void LevelEnemies::SetAnimalTask(Creature& animal, int32_t task, LevelEntity* target)
{
    animal.SetTask(task, target);
}

// Returns the first match in list order, not the nearest raider. Fleeing raiders are never
// returned, and null means that none qualifies.
LevelEntity* LevelEnemies::FindRaider(const std::function<bool(const LevelEntity&)>& inReach) const
{
    for (Enemy* enemy : raiders)
        if (inReach(*enemy) && !enemy->IsFleeing())
            return enemy;
    return nullptr;
}

// Compares addresses without reading the entity passed in.
bool LevelEnemies::IsRaider(const LevelEntity* entity) const
{
    return entity != nullptr && std::find(raiders.begin(), raiders.end(), entity) != raiders.end();
}

void LevelEnemies::DamageRaider(LevelEntity& raider, float damage)
{
    if (auto* enemy = dynamic_cast<Enemy*>(&raider))
        enemy->TakeDamage(damage);
}
