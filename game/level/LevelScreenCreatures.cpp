// The level's creatures: the lists that every walker and every villager join
// and leave, the path search they share, and the villagers a level file names.
#include "game/level/EntityLists.h"
#include "game/level/LevelScreen.h"

#include "framework/core/Random.h"
#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/creatures/Stovik.h"

#include <algorithm>

void LevelScreen::AddCreature(Creature* creature)
{
    AddOnce(creatures, creature);
}

void LevelScreen::RemoveCreature(Creature* creature)
{
    RemoveFrom(creatures, creature);
}

void LevelScreen::AddVillager(Stovik* villager)
{
    AddOnce(villagers, villager);
}

void LevelScreen::RemoveVillager(Stovik* villager)
{
    RemoveFrom(villagers, villager);
}

bool LevelScreen::FindCreaturePath(Array<Vector2>& path, const Vector2& from, const Vector2& to,
                                   const GridBuilding* passA, const GridBuilding* passB)
{
    if (pathSearch == nullptr)
        pathSearch = std::make_unique<PathSearch>(grid);
    return pathSearch->FindPath(path, from, to, passA, passB);
}

void LevelScreen::AddNamedVillagers()
{
    auto* home = dynamic_cast<Building*>(mainBuilding);
    if (home == nullptr)
        return;
    for (size_t i = 0; i < humanRecords.size(); ++i)
    {
        const NamedPoint& record = humanRecords[i];
        // The main building's own people take the names first.
        auto* villager = static_cast<int>(i) < home->GetResidentCount()
                             ? dynamic_cast<Stovik*>(home->GetResident(static_cast<int>(i)))
                             : nullptr;
        if (villager == nullptr)
        {
            // A homeless villager or a character waiting for a house is taken
            // before anybody new is made, as for any home. The record's place
            // among the main building's people keeps its second a woman
            // although the newcomers come one at a time.
            const int before = home->GetResidentCount();
            AddResidents(1, home, true, static_cast<int>(i));
            if (home->GetResidentCount() > before)
                villager = dynamic_cast<Stovik*>(home->GetResident(before));
            if (villager == nullptr)
                continue;
        }
        if (!record.name.IsEmpty())
            villager->SetName(record.name);
        villager->SetMoveSpeed(Balance::HumanMovementSpeed);
        villager->SetMapPosition(static_cast<float>(record.point.x),
                                 static_cast<float>(record.point.y));
        villager->SetTask(CreatureTask::Idle, nullptr);
        villager->PushCommand(CreatureCommand(CreatureTask::Idle, nullptr, false,
                                              CreatureAction::Wait, RandomFloat(0.5f, 3.0f), 0,
                                              false, 0.0f, 0.0f));
        villager->ProcessCommand();
    }
}

void LevelScreen::StartCreatures()
{
    // A creature may leave the level or bring others while it starts.
    const std::vector<Creature*> starting = creatures;
    for (Creature* creature : starting)
        if (std::find(creatures.begin(), creatures.end(), creature) != creatures.end())
            creature->OnLevelStart();
}
