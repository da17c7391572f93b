// What the buildings' recruiting and the villagers' wishes read of the level,
// the new residents of homes, and the crowd map the idle walkers spread out
// by.
#include "framework/core/Random.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/Balance.h"
#include "game/app/common/TrophyTypes.h"
#include "game/buildings/Building.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelParts.h"
#include "game/level/LevelScreen.h"
#include "game/level/ScriptCharacterLink.h"
#include "game/level/StovikCodes.h"

#include <vector>

namespace
{
// The economy's resource slot that AddResidents raises by one for each villager it creates.
constexpr int kPeopleSlot = 6;

bool IsSiteState(int state)
{
    switch (state)
    {
    case BuildingAction::Construct:
    case BuildingAction::Repair:
    case BuildingAction::Upgrade:
    case BuildingAction::Demolish:
    case BuildingAction::OpenCave:
    case BuildingAction::PutOutFire:
        return true;
    default:
        return false;
    }
}
} // namespace

// A cooldown may end a little below zero: 0.01 left and a dt of 0.016 give -0.006, which later
// calls leave alone.
void LevelCreatures::Update(float dt)
{
    for (float& cooldown : wishCooldowns)
        if (cooldown > 0.0f)
            cooldown -= dt;
    UpdateVillagerFlags();
}

// Both flags are worked out afresh on each call, so they are only as recent as the last Update.
void LevelCreatures::UpdateVillagerFlags()
{
    someVillagerIdle = false;
    villagerWorksAtBusySite = false;
    for (Stovik* villager : villagers)
    {
        // Without commands there is no top command to read; such a villager counts for neither
        // flag.
        if (villager->GetCommands().IsEmpty())
            continue;
        const CreatureCommand& top = villager->GetTopCommand();
        if (top.task == StovikTask::Idle || top.task == StovikTask::Talk)
            someVillagerIdle = true;
        // A site counts as busy with at least two creatures inside and only while it is in one of
        // the site states, so a lone builder does not set the flag.
        if (top.task == StovikTask::Build)
            if (auto* site = dynamic_cast<Building*>(top.target))
                if (site->CountCreaturesInside(false) > 1 && IsSiteState(site->GetState()))
                    villagerWorksAtBusySite = true;
    }
}

float LevelCreatures::GetWishCooldown(int wish) const
{
    if (wish < 0 || wish >= static_cast<int>(wishCooldowns.size()))
        return 0.0f;
    return wishCooldowns[static_cast<size_t>(wish)];
}

// Seconds are added to what is left, not set: 5 left and 10 added make 15. A wish out of range is
// ignored here and reads as 0 in GetWishCooldown.
void LevelCreatures::AddWishCooldown(int wish, float seconds)
{
    if (wish < 0 || wish >= static_cast<int>(wishCooldowns.size()))
        return;
    wishCooldowns[static_cast<size_t>(wish)] += seconds;
}

// Only finds the villager; the caller must set the home and stop the homeless timer, or the next
// call would find the same one again. Null means that somebody new has to be made, and converted
// is true only for a former scripted character.
Stovik* LevelCreatures::TakeArrivingVillager(bool& converted)
{
    // A villager left homeless is the first to move in.
    converted = false;
    for (Stovik* villager : villagers)
        if (villager->HasTimedEffect(EffectHomeless))
            return villager;
    // Then a scripted character waiting for a house becomes the newcomer;
    // its script goes on after the wait.
    Stovik* villager = LinkOf(level.GetNpcs()).TakeVillagerWaitingForHouse();
    if (villager == nullptr)
        return nullptr;
    villager->SetCanWish(villagersCanWish);
    converted = true;
    return villager;
}

// Places count from 0 here, so two newly made villagers for the main building get genders 0 and 1.
void LevelCreatures::AddStoviks(int count, Building* home, bool appearAtHome)
{
    AddResidents(count, home, appearAtHome, 0);
}

void LevelCreatures::EvictResidents(Building& home)
{
    // The residents are gathered first because RemoveResident changes the list that the index runs
    // over.
    std::vector<Stovik*> living;
    for (int i = 0; i < home.GetResidentCount(); ++i)
        if (auto* villager = dynamic_cast<Stovik*>(home.GetResident(i)))
            living.push_back(villager);
    for (Stovik* villager : living)
    {
        villager->SetHome(nullptr);
        home.RemoveResident(villager);
        // This timer is what TakeArrivingVillager looks for, so the evicted are housed before
        // anyone new is made.
        villager->StartTimer(EffectHomeless);
    }
}

// Fills each of the count places with a homeless villager or a waiting character if there is one,
// and otherwise with a new villager. firstPlace is the number of the first place filled, which
// matters only for genders in the main building.
void LevelCreatures::AddResidents(int count, Building* home, bool appearAtHome, int firstPlace)
{
    if (home == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        bool converted = false;
        if (Stovik* found = TakeArrivingVillager(converted))
        {
            found->SetHome(home);
            home->AddResident(found);
            found->StopTimer(EffectHomeless, 0, false);
            if (converted)
                found->WalkToNewHome();
            // Someone found leaves the people count and the trophy alone. EvictResidents does not
            // lower that count, so housing the homeless again must not raise it.
            continue;
        }
        int32_t gender = RandomInt(2);
        // The first two people of the main building are a man and a woman.
        const int place = firstPlace + i;
        // With firstPlace 1 and i 0 the place is 1, which gives gender 1 and the female default
        // name.
        if (home->GetBuildingType() == BuildingType::MainBuilding && place < 2)
            gender = place;
        // The size is taken before the newcomer is made: a need of 10 is met when the eleventh
        // arrives.
        AwardPeopleTrophy(static_cast<int>(villagers.size()));
        auto* villager = new Stovik(
            gender == 0 ? Stovik::DefaultMaleName : Stovik::DefaultFemaleName, gender, home);
        level.AddEntity(villager);
        home->AddResident(villager);
        villager->SetCanWish(villagersCanWish);
        level.GetEconomy().SetResourceAmount(kPeopleSlot,
                                             level.GetEconomy().GetResourceAmount(kPeopleSlot) + 1);
        // Newcomers walk in one after the other, a second apart.
        if (appearAtHome)
            villager->AppearAtHome();
        else
            villager->ArriveAtNewHome(static_cast<float>(i));
    }
}

// A tribe that grows past the balance's needs earns the people trophy, silver
// and then gold, once each, in the player's own levels.
void LevelCreatures::AwardPeopleTrophy(int villagerCount)
{
    PlayerProfiles& profiles = level.GetProfiles();
    // There may be no grades to write to, and either table may be too short for this trophy; in
    // those cases nothing is awarded. The need table holds the silver needs first and the gold
    // needs TrophyTypeCount entries further on.
    Array<int32_t>* grades = profiles.GetTrophyGrades();
    if (level.IsMenuLevel() || grades == nullptr || TrophyType::Stovik >= grades->GetCount() ||
        TrophyTypeCount + TrophyType::Stovik >= TrophyNeedTable.GetCount())
        return;
    int32_t& grade = (*grades)[TrophyType::Stovik];
    // Gold is tested first, so a tribe that already meets both needs goes straight to grade 2 with
    // one step of progress. The tests on grade keep a later call from awarding the same grade
    // again.
    if (villagerCount >= TrophyNeedTable[TrophyTypeCount + TrophyType::Stovik] && grade < 2)
    {
        grade = 2;
        profiles.AddTrophyProgress(TrophyType::Stovik, 1);
    }
    else if (villagerCount >= TrophyNeedTable[TrophyType::Stovik] && grade < 1)
    {
        grade = 1;
        profiles.AddTrophyProgress(TrophyType::Stovik, 1);
    }
}

// With homes set, only buildings with a capacity above zero are filled, otherwise only those
// without.
void LevelCreatures::PopulateBuildings(bool homes)
{
    // A building may add entities while it is filled.
    const std::vector<GridBuilding*> listed = level.GetBuildings();
    for (GridBuilding* gridBuilding : listed)
        if (auto* building = dynamic_cast<Building*>(gridBuilding))
            if ((building->GetCapacity() > 0) == homes)
                building->PopulateAtStart();
}

// Homes come first, then the named villagers, so that both are there when the buildings without
// capacity are filled.
void LevelCreatures::PopulateFreshLevel()
{
    PopulateBuildings(true);
    AddNamedVillagers();
    PopulateBuildings(false);
}

// The setting is also kept for villagers who come later, as AddResidents and TakeArrivingVillager
// pass it on to them.
void LevelCreatures::SetCanWish(bool can)
{
    villagersCanWish = can;
    for (Stovik* villager : villagers)
        villager->SetCanWish(can);
}

void LevelCreatures::ClearCrowding()
{
    const LevelGrid& grid = level.GetGrid();
    crowding.assign(static_cast<size_t>(grid.GetSquareCount()), 0.0f);
}

void LevelCreatures::AddCrowding(int column, int row, float amount)
{
    const LevelGrid& grid = level.GetGrid();
    if (column < 0 || row < 0 || column >= grid.GetWidth() || row >= grid.GetHeight())
        return;
    // Squares are stored row by row: on a grid 40 wide, column 3 of row 2 has index 2 * 40 + 3 =
    // 83.
    const size_t index = static_cast<size_t>(row * grid.GetWidth() + column);
    // A map that does not fit the grid, such as one not yet filled, is sized and zeroed first;
    // without this the index could lie past its end.
    if (crowding.size() != static_cast<size_t>(grid.GetSquareCount()))
        ClearCrowding();
    crowding[index] += amount;
}

// Gives one outfit per villager in list order, so duplicates stay and can be counted.
void LevelCreatures::GetProfessions(std::vector<int>& professions) const
{
    professions.clear();
    for (const Stovik* villager : villagers)
        professions.push_back(villager->GetOutfit());
}
