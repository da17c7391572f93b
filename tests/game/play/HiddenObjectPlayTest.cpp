// A hidden-object scene in the program a player starts: a developer's
// "-scene" opens one over the "-level" level; clicking the listed objects
// finds them, the hint points at one, finding all wins, and the next click
// returns to the level with the rewards in its stock. The game menu's keys
// work in a scene as in the level.
#include "HiddenObjectSteps.h"
#include "PlayScript.h"

#include "game/app/common/ItemType.h"
#include "game/hiddenobjects/HiddenObjectSceneObject.h"
#include "game/hiddenobjects/HiddenObjectScreen.h"
#include "game/hiddenobjects/HintButton.h"
#include "game/hiddenobjects/LevelHiddenObjects.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "game/ui/GameMenuDialog.h"
#include "game/ui/LevelFlow.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace play;

TEST(HiddenObjectPlay, ASceneOpensOverTheLevelItsObjectsAreFoundAndFindingAllWins)
{
    PlayDriver game("-level FirstCamp -scene Lunapark");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    HiddenObjectScreen* screen = nullptr;
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            screen = game.App().GetActiveHiddenObjectScreen();
            return screen != nullptr;
        },
        500));
    EXPECT_TRUE(level->AreUpdatesBlocked());
    ASSERT_TRUE(game.RunUntil([&] { return AllListingsShown(*screen); }, 500));
    game.Frames(10);
    EXPECT_TRUE(game.MatchesPicture("hidden_object_scene"));
    const int gold = level->GetEconomy().GetResourceAmount(ItemType::Gold);

    // Two listed objects are found by clicking them.
    for (int i = 0; i < 2; ++i)
    {
        HiddenObjectSceneObject* object = ShownListing(*screen);
        ASSERT_NE(object, nullptr);
        ClickMiddleOf(game, object->GetRect());
        EXPECT_TRUE(game.RunUntil([&] { return object->found; }, 5));
        game.Frames(20);
    }

    // The hint, once charged, points at a listed object.
    HintButton* hint = FindShown<HintButton>(screen);
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return !hint->IsDisabled(); }, 1000));
    game.Frames(5);
    game.Click(static_cast<int>(hint->GetX() + hint->GetWidth() / 2),
               static_cast<int>(hint->GetY() + hint->GetHeight() / 2));
    HiddenObjectSceneObject* pointed = nullptr;
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            for (const HiddenObjectPanelSlot& slot : screen->GetPanel())
                if (slot.object != nullptr && slot.object->hintUsed)
                    pointed = slot.object;
            return pointed != nullptr;
        },
        5));
    ASSERT_TRUE(game.RunUntil([&] { return pointed->GetHighlightTime() > 0.0f; }, 300));
    EXPECT_TRUE(pointed->hintUsed);

    // Every listed object in turn, until the pack is won.
    ASSERT_TRUE(FindEverything(game, *screen, 20000));
    ASSERT_TRUE(IsVisitWon(*screen));
    EXPECT_EQ(SavedSceneOf(*screen).pack, 1);
    EXPECT_EQ(level->GetHiddenObjects().GetSessions()[0].usedHints, 1);

    // The next click leaves, where no object is: no miss; the level zooms
    // back with the rewards in its stock.
    const auto misses = [&]
    {
        const std::vector<std::string> sounds = game.SoundsPlayed();
        return std::count_if(sounds.begin(), sounds.end(),
                             [](const std::string& sound)
                             { return sound.find("invalidAction") != std::string::npos; });
    };
    const auto missesBefore = misses();
    game.Click(512, 500);
    game.Frames(1);
    EXPECT_EQ(misses(), missesBefore);
    ASSERT_TRUE(
        game.RunUntil([&] { return game.App().GetActiveHiddenObjectScreen() == nullptr; }, 500));
    EXPECT_EQ(screen->GetParent(), nullptr);
    EXPECT_FALSE(level->AreUpdatesBlocked());
    EXPECT_GT(level->GetEconomy().GetResourceAmount(ItemType::Gold), gold);
    EXPECT_TRUE(game.RunUntil([&] { return !level->GetFlow().IsFadeRunning(); }, 500));
}

TEST(HiddenObjectPlay, EscapePAndPauseOpenTheGameMenuOverAnOpenScene)
{
    PlayDriver game("-level FirstCamp -scene Lunapark");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    HiddenObjectScreen* screen = nullptr;
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            screen = game.App().GetActiveHiddenObjectScreen();
            return screen != nullptr;
        },
        500));
    ASSERT_TRUE(game.RunUntil([&] { return AllListingsShown(*screen); }, 500));
    auto* menu = level->GetFlow().GetGameMenu();
    ASSERT_NE(menu, nullptr);
    for (int key : {platform::Key::Escape, platform::Key::P, platform::Key::Pause})
    {
        SCOPED_TRACE(key);
        ASSERT_FALSE(menu->IsShown());
        game.PressKey(key);
        ASSERT_TRUE(game.RunUntil(
            [&] { return menu->IsShown() && menu->GetFade() == GameMenuDialog::kRestingFade; },
            300));
        // Continue gives the scene back, still open, once the menu has
        // faded away.
        game.Click(kGameMenuContinue.x, kGameMenuContinue.y);
        ASSERT_TRUE(game.RunUntil([&] { return menu->GetParent() == nullptr; }, 300));
        EXPECT_EQ(game.App().GetActiveHiddenObjectScreen(), screen);
    }
}
