// A pile fetched in the program a player starts: a click on the berries of
// the first camp sends a villager, who walks over, takes them, carries them
// to the main building, and the stock the HUD shows rises by the pile's
// amount at the moment of the delivery.
#include "PlayScript.h"

#include "game/collectables/Collectable.h"
#include "game/creatures/Stovik.h"
#include "game/creatures/StovikCodes.h"
#include "game/decor/ItemType.h"
#include "game/hud/Hud.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

using namespace play;

TEST(VillagerFetchPlay, AClickedPileIsFetchedAndTheStockRisesByItsAmountOnDelivery)
{
    PlayDriver game("-level FirstCamp");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->GetHeadsUpDisplay(), nullptr);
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
    // villager carries them; the stock has not changed yet.
    const int before = level->GetResourceAmount(ItemType::Food);
    ASSERT_TRUE(game.RunUntil(
        [&] { return carrier->GetCarried().GetAmount(ItemType::Food) == amount; }, 3000));
    EXPECT_EQ(level->FindEntityByName("berries"), nullptr);
    game.Frames(40);
    EXPECT_TRUE(game.MatchesPicture("villager_carrying_pile"));

    // The delivery: in the frame the load goes, the stock takes all of it
    // and the HUD's counter pulses.
    int stockBefore = level->GetResourceAmount(ItemType::Food);
    bool delivered = false;
    for (int frame = 0; frame < 3000 && !delivered; ++frame)
    {
        stockBefore = level->GetResourceAmount(ItemType::Food);
        ASSERT_TRUE(game.Frames(1));
        delivered = carrier->GetCarried().GetAmount(ItemType::Food) == 0;
    }
    ASSERT_TRUE(delivered);
    EXPECT_EQ(level->GetResourceAmount(ItemType::Food), stockBefore + amount);
    EXPECT_GE(level->GetResourceAmount(ItemType::Food), before + amount);
    EXPECT_GT(level->GetResourcePulse(ItemType::Food), 0.0f);
    EXPECT_NE(carrier->GetCurrentTask(), StovikTask::Fetch);
    game.Frames(60);
    EXPECT_TRUE(game.MatchesPicture("pile_delivered"));
}
