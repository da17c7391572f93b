// The career flow's decisions, with real player profiles whose saves are
// files under a temporary folder: which level a start means, where saves
// live, what follows a completed, left or restarted level, and the career's
// last level. The application's part is the services double, which logs
// what the flow asks of it.
#include "game/app/career/CareerFlow.h"

#include "framework/core/Exception.h"
#include "framework/core/WString.h"
#include "game/app/career/PlayerProfile.h"
#include "game/level/LevelScreen.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/support/LevelsListScope.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

using Log = FakeGameServices::Log;

// The services double as a stage whose level runs from its making to its
// release.
struct Stage : FakeGameServices
{
    void MakeLevel(const LevelStart& start, bool gameEnd) override
    {
        FakeGameServices::MakeLevel(start, gameEnd);
        levelRunning = true;
    }
    void ReleaseLevel() override
    {
        FakeGameServices::ReleaseLevel();
        levelRunning = false;
    }
};

// A three-level career played in a temporary folder, whose starts make
// their level at once.
struct CareerFlowTest : testing::Test
{
    CareerFlowTest()
    {
        services.profileLevelNames = MakeProfileLevelNames(GetLevelsDescription());
        services.startsWait = false;
    }
    // The current player at `current` with `completed` levels behind it.
    PlayerProfile& Player(int current, int completed)
    {
        PlayerProfile& player = services.Profile();
        player.currentCareerLevel = current;
        player.numCareerLevelsCompleted = completed;
        return player;
    }
    // A save in the current player's folder, under the temporary one.
    std::string SaveOf(const char* level)
    {
        const String folder = services.playerProfiles.GetSaveFolder(services.Profile());
        return std::string(folder.c_str()) + "/" + level + ".sav";
    }
    // A career level started and running, with nothing logged yet.
    void Playing(int level)
    {
        career.StartLevel({.index = level, .kind = LevelKind::Career});
        services.log.clear();
    }

    TempFolder temp;
    WorkingFolder inside{temp.Folder()};
    LevelsListScope levels{"Camp", "River", "Hills"};
    Stage services;
    CareerFlow& career = services.careerFlow;
};

TEST_F(CareerFlowTest, SavesLiveInThePlayersFolderWhileAPlayerAndNoEndingIsThere)
{
    EXPECT_TRUE(career.GetSavePath(false, 0, false).IsEmpty()) << "no player";
    Player(1, 1);
    const struct
    {
        const char* what;
        bool sandbox;
        int index;
        bool menu;
        std::string expected;
    } cases[] = {
        {"a career level", false, 2, false, SaveOf("Hills")},
        {"the player's level", false, -1, false, SaveOf("River")},
        {"the menu's level", false, 0, true, SaveOf("menu")},
        {"past the career", false, 3, false, ""},
        {"the empty sandbox", true, 0, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(career.GetSavePath(c.sandbox, c.index, c.menu).c_str()), c.expected)
            << c.what;

    EXPECT_FALSE(career.SaveExists(false, 2, false));
    temp.Write(SaveOf("Hills"), "saved");
    EXPECT_TRUE(career.SaveExists(false, 2, false));
    // The closing level has no save, and saves nothing.
    career.StartLevel({.kind = LevelKind::GameEnd});
    EXPECT_TRUE(career.GetSavePath(false, 2, false).IsEmpty());
    EXPECT_FALSE(career.SaveExists(false, 2, false));
}

TEST_F(CareerFlowTest, AStartMakesTheLevelItMeansAndMovesThePlayerThere)
{
    Player(1, 1);
    const struct
    {
        const char* what;
        LevelRequest request;
        Log expected;
        int current; // the player's level afterwards
    } cases[] = {
        {"the player's level", {.index = -1, .kind = LevelKind::Career}, {"MakeLevel River"}, 1},
        {"another career level", {.index = 2, .kind = LevelKind::Career}, {"MakeLevel Hills"}, 2},
        {"no save to continue",
         {.index = 0, .kind = LevelKind::Career, .fromSave = true},
         {"MakeLevel Camp"},
         0},
        {"the menu's level", {.kind = LevelKind::Menu}, {"MakeLevel menu"}, 0},
        {"the closing level", {.kind = LevelKind::GameEnd}, {"MakeLevel game_end end"}, 0},
        {"the closing level has no save",
         {.kind = LevelKind::GameEnd, .fromSave = true},
         {"MakeLevel game_end end"},
         0},
    };
    for (const auto& c : cases)
    {
        services.log.clear();
        career.StartLevel(c.request);
        EXPECT_EQ(services.Only("MakeLevel"), c.expected) << c.what;
        EXPECT_EQ(services.Profile().currentCareerLevel, c.current) << c.what;
        EXPECT_EQ(career.IsCareerLevel(), c.request.kind == LevelKind::Career) << c.what;
        EXPECT_EQ(career.IsMenuLevel(), c.request.kind == LevelKind::Menu) << c.what;
    }
    // The running level goes before the next is made.
    services.log.clear();
    career.StartLevel({.index = 1, .kind = LevelKind::Career});
    EXPECT_EQ(services.Only("Level"),
              (Log{"StartLevel 1 1 0 0", "ReleaseLevel", "MakeLevel River"}));
}

TEST_F(CareerFlowTest, ASaveIsRestoredAndOneThatCannotBeStartsTheLevelAfresh)
{
    Player(1, 1);
    temp.Write(SaveOf("River"), "saved");
    career.StartLevel({.index = 1, .kind = LevelKind::Career, .fromSave = true});
    EXPECT_EQ(services.Only("Level"),
              (Log{"StartLevelFromSave 1 1 0", "RestoreLevel River " + SaveOf("River"),
                   "MakeLevel River"}));
    services.savesRestore = true;
    services.log.clear();
    career.StartLevel({.index = 1, .kind = LevelKind::Career, .fromSave = true});
    EXPECT_EQ(services.Only("Level"),
              (Log{"StartLevelFromSave 1 1 0", "RestoreLevel River " + SaveOf("River")}));
}

TEST_F(CareerFlowTest, AnIndexOutsideTheCareerIsRefusedAndTheStartWaitsWhenAsked)
{
    Player(1, 1);
    EXPECT_THROW(career.StartLevel({.index = 3, .kind = LevelKind::Career}), ArgumentException);
    EXPECT_EQ(services.Profile().currentCareerLevel, 1);
    // The application keeps a start that must wait and hands it back later.
    services.startsWait = true;
    services.log.clear();
    career.StartLevel({.index = 2, .kind = LevelKind::Career});
    EXPECT_EQ(services.log, Log{"StartLevel 2 1 0 0"});
    EXPECT_EQ(services.Profile().currentCareerLevel, 1);
}

TEST_F(CareerFlowTest, OnlyThePlayersPlaceAtTheCareersEndIsTheLastLevel)
{
    EXPECT_FALSE(career.IsLastCareerLevelCurrent()) << "no player";
    for (int current : {0, 1, 2})
    {
        Player(current, current);
        EXPECT_EQ(career.IsLastCareerLevelCurrent(), current == 2) << current;
    }
    const LevelsListScope none({});
    EXPECT_FALSE(career.IsLastCareerLevelCurrent()) << "no career";
}

TEST_F(CareerFlowTest, AWonLevelIsRecordedItsSaveGoesAndTheMapOrTheEndingFollows)
{
    // A level short of the end: the map comes behind the level, which goes
    // when its fade ends.
    PlayerProfile& player = Player(1, 1);
    Playing(1);
    temp.Write(SaveOf("River"), "saved");
    career.OnLevelLeaving(true);
    career.OnLevelTransitionEnded(LevelFlow::TransitionBackToMap, true);
    EXPECT_EQ(services.log,
              (Log{"stats VICTORY", "SavePlayerProfiles", "ShowGlobalMap 1 1", "ReleaseLevel"}));
    EXPECT_FALSE(std::filesystem::exists(temp.PathOf(SaveOf("River"))));
    EXPECT_EQ(player.numCareerLevelsCompleted, 2);
    EXPECT_EQ(player.currentCareerLevel, 2);

    // The last level: the closing level follows, and the map after that.
    Playing(2);
    ASSERT_TRUE(career.IsLastCareerLevelCurrent());
    career.OnLevelTransitionEnded(LevelFlow::TransitionLastLevel, true);
    EXPECT_EQ(services.log, (Log{"stats VICTORY", "SavePlayerProfiles", "ReleaseLevel",
                                 "StartLevel -1 0 0 1", "MakeLevel game_end end"}));
    EXPECT_EQ(player.numCareerLevelsCompleted, 3);
    EXPECT_EQ(player.currentCareerLevel, 2);
    // The credits over, the closing level ends on the map.
    services.log.clear();
    career.OnLevelTransitionEnded(LevelFlow::TransitionLastLevel, true);
    EXPECT_EQ(services.log,
              (Log{"stats VICTORY", "SavePlayerProfiles", "ReleaseLevel", "ShowGlobalMap 1 0"}));
}

TEST_F(CareerFlowTest, LeavingOrRestartingAnUnwonLevelSavesOrReplaysIt)
{
    Player(1, 1);
    Playing(1);
    career.OnLevelTransitionEnded(LevelFlow::TransitionMainMenu, false);
    EXPECT_EQ(services.log, (Log{"stats QUITGAME", "WriteLevelSave " + SaveOf("River"),
                                 "SavePlayerProfiles", "ReleaseLevel", "ShowMainMenu"}));
    EXPECT_TRUE(std::filesystem::is_directory(temp.PathOf(services.Profile().GetUidText().c_str())))
        << "the player's folder is made for the save";

    Playing(1);
    career.OnLevelTransitionEnded(LevelFlow::TransitionRestart, false);
    EXPECT_EQ(services.log,
              (Log{"stats RESTART", "ReleaseLevel", "StartLevel 1 1 0 0", "MakeLevel River"}));
}

TEST_F(CareerFlowTest, TheLevelOptionIsPlayedByADefaultPlayerWhenThereIsNone)
{
    career.StartOptionLevel(2);
    ASSERT_NE(services.playerProfiles.GetCurrentProfile(), nullptr);
    EXPECT_EQ(services.playerProfiles.GetCurrentProfile()->name, WString(u"Default"));
    EXPECT_EQ(services.playerProfiles.GetCurrentProfile()->currentCareerLevel, 2);
    EXPECT_EQ(services.Only("MakeLevel"), Log{"MakeLevel Hills"});
}

} // namespace
