// The game as a player starts it on the demo data: it loads everything it
// announces, and a close ends it cleanly.
#include "PlayScript.h"

#include <gtest/gtest.h>

using namespace play;

namespace
{

TEST(StartUpPlay, LoadsEverythingAndClosesWithExitCodeZero)
{
    PlayDriver game;
    game.Start();
    ASSERT_TRUE(game.RunUntilLog("all resources loaded", kLoadingFrameLimit));
    EXPECT_FALSE(game.LogHas("Failed opening"));
    game.Close();
    EXPECT_EQ(0, game.RunToEnd(1000));
}

} // namespace
