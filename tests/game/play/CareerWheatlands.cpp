// The career's farmers' valley as a player wins it: the fastest game speed
// from the HUD, a click on the cauldron's icon (the villager who asks for
// food comes to eat), clicks on the two heaps of rubbish (a cleaner clears
// each), a click on the chest the small heap leaves (the boots in it are the
// player's), a click on the field site (a farmer sows it), and the tower
// beats the raider who comes for the village square. Nothing else is
// touched: the game's state is read to know where things stand.
#include "CareerLevels.h"

#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingIconButton.h"
#include "game/buildings/DefensiveTowerBuilding.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"
#include "game/ui/LevelFlow.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The frames the whole play may take: goals met in well under a minute of
// game time at the top speed.
constexpr int kWinFrameLimit = 2500;

// What the player clicks, and the work the click sets going.
struct Job
{
    const char* building;
    int action;
};
constexpr Job kJobs[] = {
    {"garbage", BuildingAction::Demolish},
    {"bigGarbage", BuildingAction::Demolish},
    {"fieldSite", BuildingAction::Construct},
};

// Frames the boots' chest may still take, once the level is won, to give the
// item it was opened for: its shudder lasts well under a second.
constexpr int kChestOpening = 100;

// The job still waits for the player's click: the building stands and its
// work has not begun (a refused click, with nobody free to come, is tried
// again later). A heap being cleared waits for nothing: a click on its spot
// would land on what it spills.
bool Waiting(const LevelScreen& level, const Job& job)
{
    const Building* building = career::NamedBuilding(level, job.building);
    if (building == nullptr || building->GetState() == job.action ||
        building->GetState() == BuildingAction::BeingRemoved)
        return false;
    return job.action != BuildingAction::Construct || building->IsConstructionRequired();
}

// The chest with the boots the small heap spills where it stood, while it
// lies unopened; null before the heap is cleared and once it is opened. It
// falls on a random spot, where the heap's other goods or its cleaner may lie
// over it.
const Collectable* UnopenedBootsChest(const LevelScreen& level)
{
    for (const LevelEntity* entity : level.GetEntities())
        if (const auto* chest = dynamic_cast<const Collectable*>(entity))
            if (chest->IsChest() && chest->GetContents().GetAmount(ItemType::ItemBoots) > 0 &&
                chest->IsReachable() && !chest->IsMarked() && !chest->IsCollected())
                return chest;
    return nullptr;
}

// Where the play stands, for a failure's message: the goals not met yet, and
// what the hungry villager is doing and the cauldron holds.
std::string Standing(const LevelScreen& level)
{
    std::string text = "; goals open:";
    for (const auto& goal : level.GetGoals().GetAll())
        if (goal && !goal->IsMetNow())
            text += std::string(" ") + goal->GetId().c_str();
    if (const auto* hungry = dynamic_cast<const Stovik*>(level.FindEntityByName("hungry")))
    {
        text += "; the hungry villager's commands (task/action/target):";
        for (const CreatureCommand& command : hungry->GetCommands())
            text += " " + std::to_string(command.task) + "/" + std::to_string(command.action) +
                    "/" + (command.target ? command.target->GetName().c_str() : "-");
        text += "; last wish met " + std::to_string(hungry->GetLastWishMet());
    }
    text += "; food " + std::to_string(level.GetEconomy().GetResourceAmount(0));
    return text;
}

// The hungry villager has not eaten and is not on its way to the cauldron: a
// raider's fright, for one, makes it drop the walk there.
bool StillHungry(const LevelScreen& level)
{
    const auto* hungry = dynamic_cast<const Stovik*>(level.FindEntityByName("hungry"));
    if (hungry == nullptr || hungry->GetLastWishMet() == WishFood)
        return false;
    for (const CreatureCommand& command : hungry->GetCommands())
        if (command.task == StovikTask::Visit)
            return false;
    return true;
}

} // namespace

testing::AssertionResult career::WinWheatlands(PlayDriver& game, LevelScreen& level)
{
    if (testing::AssertionResult fast = ChooseHighestSpeed(game, level); !fast)
        return fast;
    auto* tower = dynamic_cast<DefensiveTowerBuilding*>(level.FindEntityByName("tower"));
    if (tower == nullptr)
        return testing::AssertionFailure() << "no tower on the level";
    for (const Job& job : kJobs)
        if (NamedBuilding(level, job.building) == nullptr)
            return testing::AssertionFailure() << "no " << job.building << " on the level";
    // The villager who asks for food brings up the cauldron's icon.
    const Building* cauldron = NamedBuilding(level, "cauldron");
    if (cauldron == nullptr)
        return testing::AssertionFailure() << "no cauldron on the level";
    if (!play::ClickIconButton(game, *cauldron, 300))
        return testing::AssertionFailure() << "the cauldron never called the hungry";
    int frames = 0;
    while (!level.GetFlow().IsLevelCompleted())
    {
        if (frames >= kWinFrameLimit)
            return testing::AssertionFailure()
                   << "the goals were not met in " << frames << " frames" << Standing(level);
        for (const Job& job : kJobs)
            if (Waiting(level, job))
            {
                ClickOn(game, *NamedBuilding(level, job.building), 0.5f);
                frames += 4;
            }
        if (const Collectable* chest = UnopenedBootsChest(level))
        {
            const int before = game.FramesRun();
            ClickUncovered(game, *chest, [&] { return chest->IsMarked() || chest->IsCollected(); });
            frames += game.FramesRun() - before;
        }
        // As a player would, the cauldron is called again while its icon shows
        // and the hungry villager has not come.
        const BuildingIconButton* call = FindFirst<BuildingIconButton>(cauldron);
        if (StillHungry(level) && call != nullptr && call->IsShown() && call->GetAppear() >= 1.0f)
        {
            play::ClickIconButton(game, *cauldron, 1);
            frames += 4;
        }
        if (!game.Frames(20))
            return testing::AssertionFailure() << "the game ended";
        frames += 20;
    }
    // The chest the small heap spilled was opened: its boots are the
    // player's for good.
    if (!game.RunUntil([&] { return level.GetProfiles().HasItem(ItemType::ItemBoots); },
                       kChestOpening))
        return testing::AssertionFailure()
               << "the boots never reached the player"
               << (UnopenedBootsChest(level) != nullptr ? ": their chest lies unopened" : "");
    // Both heaps are cleared (their pictures may still be fading), the field
    // is being sown or sown (the goal asks for a farmer at work, not for the
    // whole field), the hungry villager has eaten, and the raider met the
    // tower.
    for (const char* heap : {"garbage", "bigGarbage"})
    {
        const Building* left = NamedBuilding(level, heap);
        if (left != nullptr && left->GetState() != BuildingAction::BeingRemoved)
            return testing::AssertionFailure() << heap << " is still there";
    }
    const Building* field = NamedBuilding(level, "fieldSite");
    if (field->IsConstructionRequired() && field->GetState() != BuildingAction::Construct)
        return testing::AssertionFailure() << "nobody sows the field";
    const auto* hungry = dynamic_cast<const Stovik*>(level.FindEntityByName("hungry"));
    if (hungry == nullptr || hungry->GetLastWishMet() != WishFood)
        return testing::AssertionFailure()
               << "the hungry villager has not eaten" << Standing(level);
    if (const auto* raider = dynamic_cast<const Enemy*>(tower->GetTarget());
        raider != nullptr && raider->IsHitTestable())
        return testing::AssertionFailure() << "the tower's raider was not beaten";
    return testing::AssertionSuccess();
}
