// Trophies earned in a level in the program a player starts: the first chest
// a player opens earns the chest trophy, whose award stops the level until
// it is clicked away; a restart takes back what the level added; a trophy
// already earned before the level started is not awarded again. A level won
// within its expert time counts towards the expert trophy, which the world
// map awards when the player comes back to it.
#include "CareerLevels.h"
#include "PlayScript.h"

#include "game/app/career/PlayerProfile.h"
#include "game/app/common/Balance.h"
#include "game/app/worldmap/GlobalMapScreen.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/ui/AwardPopup.h"
#include "game/ui/DialogManager.h"
#include "game/ui/GameMenuDialog.h"
#include "game/ui/LevelFlow.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>

using namespace play;

namespace
{

constexpr int kChestTrophy = 10;
constexpr int kExpertTrophy = 11;
// The game menu's Restart, below its Continue.
constexpr Spot kGameMenuRestart{525, 256};

// Ann before the second career level, with these trophy counters.
std::string AnnWithTrophies(const char* counters)
{
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<Profiles currentID=\"0000A001\">\n"
                       "  <Player name=\"Ann\" uid=\"0000A001\" numCareerLevelsCompleted=\"1\" "
                       "currentCareerLevel=\"1\" trophies=\"") +
           counters +
           "\" isWindowed=\"false\" soundVolume=\"100\" musicVolume=\"90\" "
           "profileVersion=\"2\"/>\n"
           "</Profiles>\n";
}

Collectable* FindChest(const LevelScreen& level)
{
    for (Collectable* item : level.GetCollectables().GetItems())
        if (item->IsChest())
            return item;
    return nullptr;
}

// A click takes an award away once it has hung for the shortest time.
float ClickableHang()
{
    return Balance::DialogNewItemMaxHangTime - Balance::DialogNewItemMinHangTime;
}

// A click in the middle of the award's dialog.
void ClickOnAward(PlayDriver& game, const AwardPopup& popup)
{
    const Rect box = popup.GetBox();
    game.Click(static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h / 2));
}

// The player's click marks the chest for a villager to open: that counts.
void MarkChest(PlayDriver& game, const LevelScreen& level)
{
    Collectable* chest = FindChest(level);
    ASSERT_NE(chest, nullptr);
    const Rect box = chest->GetRect();
    game.Click(static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h / 2));
    game.Frames(1);
}

} // namespace

TEST(TrophiesPlay, TheFirstChestEarnsItsTrophyInTheLevelAndARestartTakesItBack)
{
    PlayDriver game("-level FirstCamp");
    game.PlaceUserFile("profiles.xml", AnnWithTrophies("0,0,0,0,0,0,0,0,0,0,0,0"));
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    MarkChest(game, *level);

    // The award comes up at once and holds the level while it is shown.
    AwardPopup* popup = level->GetFlow().GetAwardPopup();
    ASSERT_TRUE(game.RunUntil([&] { return popup->IsShown(); }, 5));
    EXPECT_TRUE(popup->IsTrophy());
    EXPECT_TRUE(level->AreUpdatesBlocked());
    const PlayerProfile* ann = game.App().GetCurrentProfile();
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->trophies[kChestTrophy], 1);
    EXPECT_EQ(ann->trophyGrades[kChestTrophy], 1);
    ASSERT_TRUE(game.RunUntil([&] { return popup->GetFade() == 1.0f; }, 120));
    game.Frames(30);
    EXPECT_TRUE(game.MatchesPicture("level_trophy_award"));

    // A click before it has hung for a second leaves it up and the level held.
    ASSERT_GT(popup->GetHang(), ClickableHang());
    ClickOnAward(game, *popup);
    game.Frames(5);
    EXPECT_TRUE(popup->IsShowing());
    EXPECT_TRUE(level->AreUpdatesBlocked());

    // A click once it has hung for a second takes it away; the level runs on.
    ASSERT_TRUE(game.RunUntil([&] { return popup->GetHang() <= ClickableHang(); }, 120));
    game.Click(512, 400);
    ASSERT_TRUE(game.RunUntil([&] { return !popup->IsShown(); }, 60));
    EXPECT_FALSE(level->AreUpdatesBlocked());

    // The level played again from the game menu's Restart: what it added
    // is taken back.
    game.PressKey(platform::Key::Escape);
    auto* menu = level->GetFlow().GetGameMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(game.RunUntil(
        [&] { return menu->IsShown() && menu->GetFade() == GameMenuDialog::kRestingFade; }, 300));
    game.Click(kGameMenuRestart.x, kGameMenuRestart.y);
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            const LevelScreen* running = game.App().GetRunningLevel();
            return running != nullptr && running != level && PlayedLevelReady(game);
        },
        kLoadingFrameLimit));
    EXPECT_EQ(ann->trophies[kChestTrophy], 0);
    for (const std::string& line : game.LogLines())
        EXPECT_EQ(line.find("not shown"), std::string::npos) << line;
}

TEST(TrophiesPlay, ATrophyEarnedBeforeTheLevelIsNotAwardedAgain)
{
    PlayDriver game("-level FirstCamp");
    // The file keeps the counters only: the level grades them as it starts.
    game.PlaceUserFile("profiles.xml", AnnWithTrophies("0,0,0,0,0,0,0,0,0,0,1,0"));
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    const PlayerProfile* ann = game.App().GetCurrentProfile();
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->trophyGrades[kChestTrophy], 1);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    MarkChest(game, *level);
    game.Frames(60);
    EXPECT_FALSE(level->GetFlow().GetAwardPopup()->IsShown());
    EXPECT_EQ(ann->trophies[kChestTrophy], 2);
    EXPECT_EQ(ann->trophyGrades[kChestTrophy], 1);
}

TEST(TrophiesPlay, ALevelWonInItsExpertTimeHasTheMapAwardTheExpertTrophy)
{
    PlayDriver game;
    // Two wins within the expert time before (the first level played twice):
    // the next one earns the expert trophy's silver.
    game.PlaceUserFile("profiles.xml", AnnWithTrophies("0,0,0,0,0,0,0,0,0,0,0,2"));
    game.Start();
    ASSERT_TRUE(game.WaitUntilLoaded(kLoadingSeconds));
    ASSERT_TRUE(game.RunUntil([&] { return ScreenInWindow<MainMenuScreen>(game) != nullptr; },
                              kLoadingFrameLimit));
    game.Frames(100);
    game.Click(kMenuPlay.x, kMenuPlay.y);
    ASSERT_TRUE(
        game.RunUntil([&] { return ScreenInWindow<GlobalMapScreen>(game) != nullptr; }, 500));
    auto* map = ScreenInWindow<GlobalMapScreen>(game);
    ASSERT_NE(map, nullptr);
    AwardPopup& award = map->GetAwardPopup();

    // The map's Play starts the next level, which the player wins in time.
    LevelScreen* level = career::PlayNextLevelFromMap(game);
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(award.IsShown());
    ASSERT_TRUE(career::WinRiverBend(game, *level));
    ASSERT_LE(level->GetClocks().GetPlayedTime(), level->GetProperties().GetExpertTime());
    const PlayerProfile* ann = game.App().GetCurrentProfile();
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->trophies[kExpertTrophy], 3);
    EXPECT_EQ(ann->trophyGrades[kExpertTrophy], 1);
    // The level gives no award of its own for it.
    EXPECT_FALSE(level->GetFlow().GetAwardPopup()->IsShown());
    ASSERT_TRUE(career::LeaveLevelEnd(game, *level));

    // Back on the map, once it has zoomed out of the level, the award comes
    // up with the trophy; the walk to the newly opened pin and the story
    // wait for it.
    ASSERT_TRUE(game.RunUntil([&] { return award.IsShown(); }, 300));
    // It came up during the frame before this look, which is 10 ms of the
    // driver's clock.
    const uint32_t shownAt = game.GameTimeMs() - 10;
    EXPECT_TRUE(award.IsTrophy());
    ASSERT_TRUE(game.RunUntil([&] { return award.GetFade() == 1.0f; }, 60));
    ASSERT_GT(award.GetHang(), ClickableHang());
    ClickOnAward(game, award);
    game.Frames(5);
    EXPECT_TRUE(award.IsShowing()) << "a click before the shortest hang took the award away";
    // Its dismiss hint is in once a click would take it.
    ASSERT_TRUE(game.RunUntil([&] { return award.GetHang() <= ClickableHang() - 0.5f; }, 200));
    EXPECT_TRUE(award.IsShowing());
    EXPECT_TRUE(map->walkPending);
    EXPECT_FALSE(map->walking);
    EXPECT_FALSE(map->GetDialogs().IsActive());
    EXPECT_TRUE(game.MatchesPicture("map_expert_award"));

    // Left alone it stays for its longest hang, then fades out and goes; the
    // map goes on with its story or its walk.
    ASSERT_TRUE(game.RunUntil([&] { return !award.IsShowing(); }, 600));
    EXPECT_GE(game.GameTimeMs() - shownAt,
              static_cast<uint32_t>(Balance::DialogNewItemMaxHangTime * 1000.0f));
    ASSERT_TRUE(game.RunUntil([&] { return !award.IsShown(); }, 60));
    EXPECT_TRUE(game.RunUntil([&] { return map->walking || map->GetDialogs().IsActive(); }, 500));
    EXPECT_EQ(ann->trophies[kExpertTrophy], 3);
    EXPECT_TRUE(career::LogIsClean(game));
}
