// The end of the career in the program a player starts: the last career
// level ends, the ending level comes and is won at once, its level-end
// caption hands over to the credits, and their Ok goes on to the world map.
#include "PlayScript.h"

#include "game/app/widgets/ImageButton.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/ui/CreditsDialog.h"
#include "game/ui/LevelEndScreen.h"
#include "game/ui/LevelFlow.h"

#include <gtest/gtest.h>

#include <string>

using namespace play;

namespace
{

// Ann has played every career level but the last, and stands before it.
const char* const kAnnBeforeTheLastLevel =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Profiles currentID=\"0000A001\">\n"
    "  <Player name=\"Ann\" uid=\"0000A001\" numCareerLevelsCompleted=\"9\" "
    "currentCareerLevel=\"9\" trophies=\"0,0,0,0,0,0,0,0,0,0,0,0\" isWindowed=\"false\" "
    "soundVolume=\"100\" musicVolume=\"90\" profileVersion=\"2\"/>\n"
    "</Profiles>\n";

// The credits' Ok button, in the middle of its caption.
constexpr Spot kCreditsOk{440 + 72, 602 + 20};

} // namespace

TEST(CreditsPlay, TheLastLevelsEndBringsTheCreditsAndTheirOkTheWorldMap)
{
    PlayDriver game("-level DragonCoast");
    game.PlaceUserFile("profiles.xml", kAnnBeforeTheLastLevel);
    LevelScreen* last = StartLevel(game);
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->GetFlow().IsGameEndLevel());
    // The last career level ends the way a won one does once its box is
    // left: the application records it and, the career being over, starts
    // the ending.
    last->GetFlow().StartTransition(LevelFlow::TransitionLastLevel);
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            const LevelScreen* level = game.App().GetRunningLevel();
            return level != nullptr && level->GetProperties().GetLevelName() == String("game_end");
        },
        300));
    LevelScreen* ending = game.App().GetRunningLevel();
    EXPECT_TRUE(ending->GetFlow().IsGameEndLevel());
    // Its one goal is met from the start: it is won once shown, and the
    // level-end caption comes, to hand over to the credits instead of the box.
    ASSERT_TRUE(game.RunUntil([&] { return ending->GetFlow().IsLevelCompleted(); }, 300));
    LevelEndScreen* screen = nullptr;
    ASSERT_TRUE(game.RunUntil(
        [&] { return (screen = ShownOnScreen<LevelEndScreen>(game)) != nullptr; }, 10));
    CreditsDialog* credits = WaitForTheCredits(game, 1500);
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(credits->IsShown());
    game.Frames(60);
    EXPECT_TRUE(game.MatchesPicture("credits"));
    // The box of the level end never came.
    EXPECT_EQ(screen->GetFade(), 0.0f);

    game.Click(kCreditsOk.x, kCreditsOk.y);
    game.Frames(1);
    EXPECT_FALSE(credits->IsShown());
    EXPECT_TRUE(game.RunUntil(
        [&]
        {
            return game.App().GetRunningLevel() == nullptr &&
                   ScreenInWindow<GlobalMapScreen>(game) != nullptr;
        },
        500));
    const std::string profiles = game.ReadUserFile("profiles.xml");
    EXPECT_NE(profiles.find("levelName=\"DragonCoast\""), std::string::npos) << profiles;
    for (const std::string& line : game.LogLines())
    {
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
        EXPECT_EQ(line.find("no level runs"), std::string::npos) << line;
    }
}
