// What the dialogs over a running level ask of the application: the player
// profiles are the application's own, and a level transition asked while no
// level runs is logged and does nothing.
#include "game/app/LevelDialogHost.h"

#include "tests/game/app/MyGameAppTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

// Starts a real application object on a prepared user folder. The profiles file has to be written
// before Initialize, since the application takes its players from there.
struct HostFixture : ::testing::Test
{
    HostFixture()
    {
        std::filesystem::create_directories(temp.Folder() / "Data");
        const auto user = temp.Folder() / "appdata" / "ZorerarIviri" / "Product";
        std::filesystem::create_directories(user);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement. Its currentID names the second player, which is why Bob is active at the
        // start.
        std::ofstream(user / "profiles.xml")
            << "<Profiles currentID=\"00000002\"><Player name=\"Ann\" uid=\"00000001\" "
               "profileVersion=\"2\"/><Player name=\"Bob\" uid=\"00000002\" "
               "profileVersion=\"2\"/></Profiles>";
        test.machine.appData = (temp.Folder() / "appdata").string();
        test.machine.commandLine = "game.exe";
        app = test.MakeApp();
        app->realProfiles = true;
        app->Initialize();
    }
    // Shuts the application down while the machine, the working folder and the temporary folder
    // still exist. Members go in reverse order, so the application is destroyed first.
    ~HostFixture() override { app->Uninitialize(); }

    TempFolder temp;
    // Takes its folder from the member above, so it must stay declared after it.
    WorkingFolder inside{temp.Folder()};
    GameTestMachine test;
    std::unique_ptr<TestGameApp> app;
};

TEST_F(HostFixture, TheProfilesAreTheApplicationsAndATransitionWithoutALevelIsOnlyLogged)
{
    LevelDialogHost host(*app);
    const std::vector<PlayerProfile*> profiles = host.GetProfiles();
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0]->name, WString(u"Ann"));
    EXPECT_EQ(host.GetActiveProfile(), app->GetCurrentProfile());
    EXPECT_EQ(host.GetActiveProfile(), profiles[1]);
    // The change made through the dialog host must show in the application, which proves that both
    // use the same list.
    host.SetActiveProfile(profiles[0]);
    EXPECT_EQ(app->GetCurrentProfile(), profiles[0]);
    // Starts as true so that the later false can only come from the call. "BOB" finds the player
    // "Bob", so names are matched without regard to case and no third player is made.
    bool created = true;
    EXPECT_EQ(host.FindOrCreateProfile(WString(u"BOB"), created), profiles[1]);
    EXPECT_FALSE(created);

    ASSERT_EQ(app->GetRunningLevel(), nullptr);
    host.StartLevelTransition(6, 0);
    EXPECT_NE(test.log.Text().find("level transition 6 (0) asked while no level runs"),
              std::string::npos)
        << test.log.Text();
}

} // namespace
