// The collectables of a career level in the program a player starts: the
// first camp shows its piles and its chest; the gold vein drops nothing until
// the player's first click on something in the level, then drops its gold;
// the clicked chest earns the chest trophy, opens and spills its gold beside it.
#include "PlayScript.h"

#include "game/app/common/Balance.h"
#include "game/app/common/ItemType.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/CollectableEmitter.h"
#include "game/collectables/LevelCollectables.h"
#include "game/level/LevelScreen.h"
#include "game/ui/AwardPopup.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/support/PilePictures.h"

#include <gtest/gtest.h>

using namespace play;

namespace
{

Collectable* FindChest(const LevelScreen* level)
{
    for (Collectable* item : level->GetCollectables().GetItems())
        if (item->IsChest())
            return item;
    return nullptr;
}

int GoldOn(const LevelSquare* square)
{
    const Collectable* pile = Collectable::FirstOnSquare(square);
    return pile != nullptr ? pile->GetContents().GetAmount(ItemType::Gold) : 0;
}

} // namespace

TEST(CollectablesPlay, TheCampShowsItsPilesAndChestAndTheVeinDropsAfterTheFirstClick)
{
    PlayDriver game("-level FirstCamp");
    ASSERT_NE(StartLevel(game), nullptr);
    LevelScreen* level = game.App().GetRunningLevel();
    ASSERT_EQ(level->GetCollectables().GetItems().size(), 4u);
    ASSERT_EQ(level->GetCollectables().GetEmitters().size(), 1u);
    const CollectableEmitter* vein = level->GetCollectables().GetEmitters()[0];
    EXPECT_EQ(vein->GetName(), String("goldVein"));
    int pictures = 0;
    PilePictures piles;
    for (Collectable* item : level->GetCollectables().GetItems())
        pictures += piles.Shown(*item) >= 0 || item->IsChest() ? 1 : 0;
    EXPECT_EQ(pictures, 4);

    // Nothing has been clicked: the vein waits however long the level runs.
    game.Frames(300);
    EXPECT_EQ(GoldOn(vein->GetSquare()), 0);
    EXPECT_TRUE(game.MatchesPicture("level_collectables"));

    Collectable* chest = FindChest(level);
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->GetChestState(), ChestState::Idle);
    const Rect box = chest->GetRect();
    game.Click(static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h / 2));
    // The player's first chest earns the chest trophy: its award holds the
    // level until it is clicked away.
    AwardPopup* award = level->GetFlow().GetAwardPopup();
    ASSERT_TRUE(game.RunUntil([&] { return award->IsShown(); }, 5));
    const float clickable = Balance::DialogNewItemMaxHangTime - Balance::DialogNewItemMinHangTime;
    ASSERT_TRUE(game.RunUntil([&] { return award->GetHang() <= clickable; }, 200));
    game.Click(512, 400);
    ASSERT_TRUE(game.RunUntil([&] { return !award->IsShown(); }, 60));
    EXPECT_TRUE(game.RunUntil([&] { return GoldOn(vein->GetSquare()) == 10; }, 300));
    // The chest spilled its 15 gold on a square beside it and fades away.
    EXPECT_TRUE(game.RunUntil([&] { return chest->IsCollected(); }, 100));
    int spilled = 0;
    for (const Collectable* item : level->GetCollectables().GetItems())
        spilled += item->GetContents().GetAmount(ItemType::Gold) == 15 ? 1 : 0;
    EXPECT_EQ(spilled, 1);
}
