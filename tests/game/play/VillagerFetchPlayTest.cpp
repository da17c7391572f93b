// A pile fetched in the program a player starts: a click on the berries of
// the first camp sends a villager, who walks over, takes them, carries them
// to the main building, and the stock the HUD shows rises by the pile's
// amount at the moment of the delivery. A pile clicked while every villager
// is busy waits, marked, until the first villager whose job is done comes
// for it.
#include "CareerLevels.h"
#include "PlayScript.h"

#include "game/app/common/ItemType.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/hud/Hud.h"
#include "game/hud/LevelHud.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "game/ui/AwardPopup.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/support/CarriedGoodsIcon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace play;

namespace
{

// Runs until the carrier has handed its load in and its fetch is over; the
// stock's rise in that frame, or -1 when the fetch never ended.
int StockRiseAtDelivery(PlayDriver& game, const LevelScreen& level, const Stovik& carrier,
                        int resource, int frameLimit)
{
    for (int frame = 0; frame < frameLimit; ++frame)
    {
        const int before = level.GetEconomy().GetResourceAmount(resource);
        if (!game.Frames(1))
            return -1;
        if (carrier.GetCurrentTask() != StovikTask::Fetch)
            return level.GetEconomy().GetResourceAmount(resource) - before;
    }
    return -1;
}

// Clicks the pile until a villager is sent for it (a click can land on a
// villager passing in front of it); false when none was after five clicks.
bool SendForPile(PlayDriver& game, Collectable& pile)
{
    for (int attempt = 0; attempt < 5 && pile.GetCarrier() == nullptr; ++attempt)
    {
        career::ClickOn(game, pile);
        game.RunUntil([&] { return pile.GetCarrier() != nullptr; }, 40);
    }
    return pile.GetCarrier() != nullptr;
}

// The villagers a pile the player marks can take at once: idle or chatting.
int FreeVillagers(const LevelScreen& level)
{
    int count = 0;
    for (const Stovik* villager : level.GetCreatures().GetVillagers())
    {
        const int32_t task = villager->GetCurrentTask();
        count += task == StovikTask::Idle || task == StovikTask::Talk ? 1 : 0;
    }
    return count;
}

// Every builder stands at its site: none is on its way, from where a pile
// could still call it off.
bool BuildersArrived(const LevelScreen& level)
{
    for (const Stovik* villager : level.GetCreatures().GetVillagers())
        if (villager->GetCurrentTask() == StovikTask::Build && !villager->GetTopCommand().atTarget)
            return false;
    return true;
}

// Each villager's task and action, for the message of a step that failed.
std::string Tasks(const LevelScreen& level)
{
    std::string list;
    for (const Stovik* villager : level.GetCreatures().GetVillagers())
        list += std::to_string(villager->GetCurrentTask()) + "/" +
                std::to_string(villager->GetCurrentAction()) + " ";
    return list;
}

} // namespace

TEST(VillagerFetchPlay, AClickedPileIsFetchedAndTheStockRisesByItsAmountOnDelivery)
{
    PlayDriver game("-level FirstCamp");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->GetLevelHud().GetDisplay(), nullptr);
    auto* berries = dynamic_cast<Collectable*>(level->FindEntityByName("berries"));
    ASSERT_NE(berries, nullptr);
    const int amount = berries->GetContents().GetAmount(ItemType::Food);
    ASSERT_GT(amount, 0);
    // The presses of the level's first second go to its hint overlay.
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));

    const Rect box = berries->GetRect();
    game.Click(static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h / 2));
    ASSERT_TRUE(game.RunUntil([&] { return berries->GetCarrier() != nullptr; }, 50));
    auto* carrier = dynamic_cast<Stovik*>(berries->GetCarrier());
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->GetCurrentTask(), StovikTask::Fetch);
    EXPECT_EQ(carrier->GetFetchTarget(), berries);

    // It walks over and takes the pile: the berries leave the ground and the
    // villager carries them, their picture over its head; the stock has not
    // changed yet.
    const int before = level->GetEconomy().GetResourceAmount(ItemType::Food);
    ASSERT_TRUE(game.RunUntil([&] { return level->FindEntityByName("berries") == nullptr; }, 3000));
    EXPECT_EQ(carrier->GetCurrentTask(), StovikTask::Fetch);
    game.Frames(40);
    CarriedGoodsIcon icon;
    EXPECT_EQ(icon.Shown(*carrier), ItemType::Food);
    EXPECT_EQ(level->GetEconomy().GetResourceAmount(ItemType::Food), before);
    EXPECT_TRUE(game.MatchesPicture("villager_carrying_pile"));

    // The delivery: in the frame the load goes, the stock takes all of it
    // and the HUD's counter pulses.
    const int rise = StockRiseAtDelivery(game, *level, *carrier, ItemType::Food, 3000);
    ASSERT_GE(rise, 0) << "the load never went";
    EXPECT_EQ(rise, amount);
    EXPECT_GE(level->GetEconomy().GetResourceAmount(ItemType::Food), before + amount);
    EXPECT_GT(level->GetEconomy().GetResourcePulse(ItemType::Food), 0.0f);
    EXPECT_NE(carrier->GetCurrentTask(), StovikTask::Fetch);
    game.Frames(60);
    EXPECT_TRUE(game.MatchesPicture("pile_delivered"));
}

TEST(VillagerFetchPlay, APileMarkedWhileEveryoneIsBusyIsFetchedByTheFirstVillagerFree)
{
    PlayDriver game("-level FirstCamp");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    // The berries stay where they are: picking them up would win the camp,
    // and the villagers would drop everything to celebrate.
    Collectable* wood = career::PileOf(*level, ItemType::Wood);
    Collectable* gold = career::PileOf(*level, ItemType::Gold);
    Collectable* chest = career::Chest(*level);
    Building* site = career::NamedBuilding(*level, "hutSite");
    ASSERT_NE(wood, nullptr);
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(site, nullptr);
    const int amount = gold->GetContents().GetAmount(ItemType::Gold);
    ASSERT_GT(amount, 0);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    ASSERT_TRUE(career::ChooseHighestSpeed(game, *level));

    // The chest, opened, spills its gold beside it (its trophy is clicked
    // away first).
    const int inChest = chest->GetContents().GetAmount(ItemType::Gold);
    ASSERT_GT(inChest, 0);
    career::ClickOn(game, *chest);
    ASSERT_TRUE(game.RunUntil([&] { return level->GetFlow().GetAwardPopup()->IsShown(); }, 20));
    ASSERT_TRUE(career::AcceptAward(game, *level->GetFlow().GetAwardPopup()));
    Collectable* spilled = nullptr;
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            for (Collectable* pile : level->GetCollectables().GetItems())
                if (!pile->IsChest() && pile->GetContents().GetAmount(ItemType::Gold) == inChest)
                    spilled = pile;
            return spilled != nullptr;
        },
        200));

    // Everyone is put to work: the hut site calls its builders; once they
    // stand at the site (a builder on its way could still be called off),
    // the wood and the spilled gold get a carrier each.
    ASSERT_TRUE(career::ClickUntil(game, *site,
                                   [&] { return site->GetState() == BuildingAction::Construct; }));
    ASSERT_TRUE(game.RunUntil([&] { return BuildersArrived(*level); }, 3000)) << Tasks(*level);
    ASSERT_TRUE(SendForPile(game, *wood)) << "tasks " << Tasks(*level);
    ASSERT_TRUE(SendForPile(game, *spilled)) << "tasks " << Tasks(*level);
    ASSERT_EQ(site->GetState(), BuildingAction::Construct);
    ASSERT_EQ(FreeVillagers(*level), 0) << "tasks " << Tasks(*level);

    // The camp's gold clicked now finds nobody: it waits, marked, on the
    // level's list of piles to fetch.
    career::ClickOn(game, *gold);
    game.Frames(2);
    EXPECT_TRUE(gold->IsMarked());
    EXPECT_EQ(gold->GetCarrier(), nullptr) << "tasks " << Tasks(*level);
    const std::vector<Collectable*>& waiting = level->GetCollectables().GetPickUpList();
    EXPECT_NE(std::find(waiting.begin(), waiting.end(), gold), waiting.end());

    // The first villager whose job is done goes for it.
    ASSERT_TRUE(game.RunUntil([&] { return gold->GetCarrier() != nullptr; }, 3000))
        << "tasks " << Tasks(*level);
    auto* carrier = dynamic_cast<Stovik*>(gold->GetCarrier());
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->GetCurrentTask(), StovikTask::Fetch);
    EXPECT_EQ(carrier->GetFetchTarget(), gold);

    // It takes the gold: the pile leaves the level and the gold shows over
    // the carrier's head; at the delivery the stock rises by all of it.
    const std::vector<Collectable*>& lying = level->GetCollectables().GetItems();
    ASSERT_TRUE(game.RunUntil(
        [&] { return std::find(lying.begin(), lying.end(), gold) == lying.end(); }, 3000));
    CarriedGoodsIcon icon;
    EXPECT_TRUE(game.RunUntil([&] { return icon.Shown(*carrier) == ItemType::Gold; }, 100));
    EXPECT_EQ(std::find(waiting.begin(), waiting.end(), gold), waiting.end());
    const int rise = StockRiseAtDelivery(game, *level, *carrier, ItemType::Gold, 3000);
    ASSERT_GE(rise, 0) << "the load never went; tasks " << Tasks(*level);
    EXPECT_EQ(rise, amount);
}
