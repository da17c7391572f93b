// The creatures a building keeps: the PigFarm's pigs and chickens, the
// Theatre's actor and the DragonNest's dragon. The building makes them when
// it fills its residents and tells them when it burns, is repaired or leaves
// the map.
#include "framework/core/Random.h"
#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/creatures/Dragon.h"
#include "game/creatures/Livestock.h"
#include "game/creatures/TheatreActor.h"
#include "game/level/LevelScreen.h"

#include <utility>

namespace
{

// The sum of a per-upgrade-level list over the levels 0 to `upgradeLevel`.
int SumUpTo(const Array<int>& perLevel, int upgradeLevel)
{
    int sum = 0;
    for (int i = 0; i <= upgradeLevel && i < perLevel.GetCount(); ++i)
        sum += perLevel[i];
    return sum;
}

int TopTask(const Creature& creature)
{
    return creature.GetCommands().IsEmpty() ? -1 : creature.GetTopCommand().task;
}

} // namespace

void Building::RemoveAnimal(Creature* animal)
{
    for (int i = animals.GetCount() - 1; i >= 0; --i)
        if (animals[i] == animal)
            animals.RemoveAt(i);
}

void Building::AdoptAnimal(Creature* animal)
{
    for (Creature* known : animals)
        if (known == animal)
            return;
    if (animal != nullptr)
        animals.Add(animal);
}

void Building::SpawnAnimals(bool startIdle)
{
    if (level == nullptr)
        return;
    if (type == BuildingType::DragonNest && animals.IsEmpty())
    {
        auto* dragon = new Dragon(this);
        level->AddEntity(dragon);
        dragon->StartAtNest();
        animals.Add(dragon);
    }
    else if (type == BuildingType::Theatre && animals.IsEmpty())
    {
        auto* actor = new TheatreActor(this);
        level->AddEntity(actor);
        actor->PlaceAtTheatre(startIdle, isConstructionRequired);
        animals.Add(actor);
    }
    else if (type == BuildingType::PigFarm)
    {
        int count[2] = {0, 0};
        for (Creature* animal : animals)
            if (const auto* kept = dynamic_cast<Livestock*>(animal))
                ++count[kept->GetLivestockKind() == LivestockKind::Swine ? 0 : 1];
        const int wanted[2] = {SumUpTo(Balance::NumSpawnedPigs, upgradeLevel),
                               SumUpTo(Balance::NumSpawnedChickens, upgradeLevel)};
        for (int kind : {LivestockKind::Swine, LivestockKind::Chicken})
            for (int i = count[kind]; i < wanted[kind]; ++i)
            {
                auto* animal = new Livestock(
                    WString(kind == LivestockKind::Swine ? u"Swine" : u"Chicken"), kind, this);
                level->AddEntity(animal);
                animal->StartAtFarm(RandomFloat(0.0f, 3.0f));
                animals.Add(animal);
            }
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

void Building::TellAnimalsOnFire()
{
    if (type == BuildingType::PigFarm)
    {
        const Array<Creature*> kept = animals;
        for (Creature* animal : kept)
            animal->SetTask(LivestockTask::FleeFire, nullptr);
    }
    else if (type == BuildingType::Theatre && animals.GetCount() == 1)
        animals[0]->SetTask(TheatreActorTask::Hide, nullptr);
}

void Building::TellAnimalsBurntOut()
{
    if (type == BuildingType::DragonNest && animals.GetCount() == 1)
        animals[0]->SetTask(DragonTask::Disappear, nullptr);
}

void Building::TellAnimalsRepaired()
{
    if ((type == BuildingType::DragonNest || type == BuildingType::Theatre) &&
        animals.GetCount() == 1)
        animals[0]->SetTask(ResidentTask::Show, nullptr);
}

void Building::ReleaseAnimals()
{
    const Array<Creature*> kept = animals;
    animals.RemoveAll();
    for (Creature* creature : kept)
    {
        if (auto* animal = dynamic_cast<Livestock*>(creature))
        {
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
            if (level != nullptr)
                level->RemoveEntity(actor, true);
        }
    }
}

void Building::UpdateAnimals()
{
    if (type == BuildingType::Theatre && !members.IsEmpty() && !IsProductionStopped() &&
        animals.GetCount() == 1 && TopTask(*animals[0]) != TheatreActorTask::Dance)
        animals[0]->SetTask(TheatreActorTask::Dance, nullptr);
    if (type != BuildingType::PigFarm)
        return;
    const bool staffed = CountWorkers(true) > 0;
    const Array<Creature*> kept = animals;
    for (Creature* creature : kept)
    {
        auto* animal = dynamic_cast<Livestock*>(creature);
        if (animal == nullptr)
            continue;
        const bool hidden = TopTask(*animal) == LivestockTask::Disappear;
        if (staffed && hidden)
            animal->SetTask(LivestockTask::Reappear, nullptr);
        else if (!staffed && !hidden && !animal->StaysOnEmptyFarm())
            animal->SetTask(LivestockTask::Disappear, nullptr);
    }
}
