// The creatures a building keeps: the PigFarm's pigs and chickens, the
// Theatre's actor and the DragonNest's dragon. The building lists them; the
// level's enemies' part makes them and tells them what befalls the building.
#include "game/buildings/Building.h"
#include "game/level/LevelEnemiesLink.h"
#include "game/level/LevelScreen.h"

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
    if (level != nullptr)
        LinkOf(level->GetEnemies()).SpawnAnimals(*this, animals, startIdle);
}

void Building::TellAnimalsOnFire()
{
    if (level != nullptr)
        LinkOf(level->GetEnemies()).TellAnimalsOnFire(*this, animals);
}

void Building::TellAnimalsBurntOut()
{
    if (level != nullptr)
        LinkOf(level->GetEnemies()).TellAnimalsBurntOut(*this, animals);
}

void Building::TellAnimalsRepaired()
{
    if (level != nullptr)
        LinkOf(level->GetEnemies()).TellAnimalsRepaired(*this, animals);
}

void Building::ReleaseAnimals()
{
    if (level != nullptr)
        LinkOf(level->GetEnemies()).ReleaseAnimals(animals);
    else
        animals.RemoveAll();
}

void Building::UpdateAnimals()
{
    if (level != nullptr)
        LinkOf(level->GetEnemies()).UpdateAnimals(*this, animals);
}
