// A hidden-object place in the program a player starts: on the demo level
// "Fairground" a click on the fairground buys its first pack, the level zooms
// into it, the scene opens, its listed objects are found, and the click after
// the victory zooms back out to the same level, running again, with the
// rewards in the stock and the next pack on offer.
#include "HiddenObjectSteps.h"
#include "PlayScript.h"

#include "game/app/common/ItemType.h"
#include "game/buildings/HiddenObjectBuilding.h"
#include "game/hiddenobjects/HiddenObjectSceneObject.h"
#include "game/hiddenobjects/HiddenObjectScreen.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelView.h"
#include "game/ui/LevelFlow.h"

#include <gtest/gtest.h>

using namespace play;

namespace
{

HiddenObjectBuilding* FindPlace(const LevelScreen& level)
{
    for (GridBuilding* standing : level.GetBuildings())
        if (auto* place = dynamic_cast<HiddenObjectBuilding*>(standing))
            return place;
    return nullptr;
}

} // namespace

TEST(HiddenObjectBuildingPlay, AClickOnThePlaceZoomsIntoItsSceneAndTheVictoryZoomsBack)
{
    PlayDriver game("-level Fairground");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    HiddenObjectBuilding* place = FindPlace(*level);
    ASSERT_NE(place, nullptr);
    HiddenObjectScreen* scene = place->GetScene();
    ASSERT_NE(scene, nullptr);
    // Past the hint overlay's first second.
    game.Frames(150);
    EXPECT_TRUE(game.MatchesPicture("hidden_object_place"));

    // The click buys the first pack; four seconds of exploring follow.
    const int gold = level->GetEconomy().GetResourceAmount(ItemType::Gold);
    const int price = place->GetExploreCost().GetAmount(ItemType::Gold);
    ASSERT_GT(price, 0);
    const Rect& rect = place->GetInterfaceRect();
    game.Click(static_cast<int>(place->GetX() + rect.x + rect.w / 2),
               static_cast<int>(place->GetY() + rect.y + rect.h / 2));
    ASSERT_TRUE(game.RunUntil([&] { return place->GetState() == BuildingAction::Explore; }, 50));
    EXPECT_EQ(level->GetEconomy().GetResourceAmount(ItemType::Gold), gold - price);

    // Half-way through the zoom the fairground fills the darkening screen.
    ASSERT_TRUE(game.RunUntil([&] { return level->GetView().GetZoomProgress() > 0.0f; }, 1000));
    ASSERT_TRUE(game.RunUntil([&] { return level->GetView().GetZoomProgress() >= 0.5f; }, 200));
    EXPECT_TRUE(game.MatchesPicture("hidden_object_place_zoom"));

    ASSERT_TRUE(
        game.RunUntil([&] { return game.App().GetActiveHiddenObjectScreen() == scene; }, 300));
    EXPECT_TRUE(level->AreUpdatesBlocked());
    ASSERT_TRUE(game.RunUntil([&] { return AllListingsShown(*scene); }, 500));
    game.Frames(10);
    EXPECT_TRUE(game.MatchesPicture("hidden_object_place_scene"));

    // The listed objects are found one by one until the pack is won.
    HiddenObjectSceneObject* first = ShownListing(*scene);
    ASSERT_NE(first, nullptr);
    ClickMiddleOf(game, first->GetRect());
    EXPECT_TRUE(game.RunUntil([&] { return first->found; }, 5));
    ASSERT_TRUE(FindEverything(game, *scene, 20000));
    ASSERT_TRUE(IsVisitWon(*scene));
    EXPECT_FALSE(place->IsExplorePaid());

    // The next click leaves; the same level zooms back out and runs again.
    const int goldInScene = level->GetEconomy().GetResourceAmount(ItemType::Gold);
    game.Click(512, 500);
    ASSERT_TRUE(
        game.RunUntil([&] { return game.App().GetActiveHiddenObjectScreen() == nullptr; }, 500));
    ASSERT_TRUE(game.RunUntil([&] { return !level->GetFlow().IsFadeRunning(); }, 500));
    EXPECT_EQ(game.App().GetRunningLevel(), level);
    EXPECT_FALSE(level->AreUpdatesBlocked());
    EXPECT_FLOAT_EQ(level->GetView().GetZoomProgress(), 0.0f);
    EXPECT_GE(level->GetEconomy().GetResourceAmount(ItemType::Gold), goldInScene);
    EXPECT_GT(level->GetEconomy().GetResourceAmount(ItemType::Gold), gold - price);
    EXPECT_EQ(SavedSceneOf(*scene).pack, 1);
    int request = 0;
    place->GetNeededTask(request, nullptr);
    EXPECT_EQ(request, HiddenObjectBuilding::ExploreRequest);
    // The pointer off the main building, whose hover would light it.
    game.MoveMouse(600, 650);
    game.Frames(50);
    EXPECT_TRUE(game.MatchesPicture("hidden_object_place_back"));
}
