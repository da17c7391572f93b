// Trophies earned in a level in the program a player starts: the first chest
// a player opens earns the chest trophy, whose award stops the level until
// it is clicked away; a restart takes back what the level added; a trophy
// already earned before the level started is not awarded again.
#include "PlayScript.h"

#include "game/app/career/PlayerProfile.h"
#include "game/app/common/Balance.h"
#include "game/collectables/Collectable.h"
#include "game/level/LevelScreen.h"
#include "game/ui/AwardPopup.h"
#include "game/ui/GameMenuDialog.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>

using namespace play;

namespace
{

constexpr int kChestTrophy = 10;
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
    for (Collectable* item : level.GetCollectables())
        if (item->IsChest())
            return item;
    return nullptr;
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
    AwardPopup* popup = level->GetAwardPopup();
    ASSERT_TRUE(game.RunUntil([&] { return popup->IsShown(); }, 5));
    EXPECT_TRUE(popup->IsTrophy());
    EXPECT_TRUE(level->AreUpdatesBlockedNow());
    const PlayerProfile* ann = game.App().GetCurrentProfile();
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->trophies[kChestTrophy], 1);
    EXPECT_EQ(ann->trophyGrades[kChestTrophy], 1);
    ASSERT_TRUE(game.RunUntil([&] { return popup->GetFade() == 1.0f; }, 120));
    game.Frames(30);
    EXPECT_TRUE(game.MatchesPicture("level_trophy_award"));

    // A click once it has hung for a second takes it away; the level runs on.
    const float clickable = Balance::DialogNewItemMaxHangTime - Balance::DialogNewItemMinHangTime;
    ASSERT_TRUE(game.RunUntil([&] { return popup->GetHang() <= clickable; }, 120));
    game.Click(512, 400);
    ASSERT_TRUE(game.RunUntil([&] { return !popup->IsShown(); }, 60));
    EXPECT_FALSE(level->AreUpdatesBlockedNow());

    // The level played again from the game menu's Restart: what it added
    // is taken back.
    game.PressKey(platform::Key::Escape);
    auto* menu = dynamic_cast<GameMenuDialog*>(level->GetGameMenu());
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
    EXPECT_FALSE(level->GetAwardPopup()->IsShown());
    EXPECT_EQ(ann->trophies[kChestTrophy], 2);
    EXPECT_EQ(ann->trophyGrades[kChestTrophy], 1);
}
