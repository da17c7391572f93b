// The built game with its play statistics switched on, as testers run it: a
// level started from the command line and played for some seconds is
// recorded in "stats.xml" with the machine's graphics device and the level's
// own figures.
#include "tests/support/TempFolder.h"
#include "tests/support/XmlSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

} // namespace

TEST(StatisticsRun, ALevelPlayedForSomeSecondsIsRecordedWithTheDeviceAndItsFrameRate)
{
    const fs::path built = TUMBLEROOT_GAME;
    ASSERT_TRUE(fs::exists(built)) << built;
    TempFolder folder;
    // The game in a folder of its own, its data linked there but for the
    // version settings, which switch the statistics on.
    const fs::path game = folder.Folder() / "game" / "tumbleroot";
    fs::create_directories(game.parent_path());
    fs::copy_file(built, game);
    const fs::path data = game.parent_path() / "Data";
    fs::copy(built.parent_path() / "Data", data,
             fs::copy_options::recursive | fs::copy_options::create_hard_links);
    std::string settings = ReadFile(data / "Version.xml");
    const size_t at = settings.find("submitStats=\"false\"");
    ASSERT_NE(at, std::string::npos) << "the demo settings no longer say submitStats=\"false\"";
    settings.replace(at, 19, "submitStats=\"true\"");
    fs::remove(data / "Version.xml");
    WriteFile(data / "Version.xml", settings);
    // The report page is opened at the end: a stand-in for the desktop's opener.
    const fs::path bin = folder.Folder() / "bin";
    fs::create_directories(bin);
    WriteFile(bin / "xdg-open", "#!/bin/sh\nexit 0\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const fs::path userData = folder.Folder() / "user";
    const fs::path player = userData / "ZorerarIviri" / "Tumbleroot";
    fs::create_directories(player);

    // Closed 600 frames after loading: more than 5 s of the level at the
    // game's frame rate, so that its frame rate is sampled.
    const std::string command =
        "cd '" + game.parent_path().string() + "' && timeout 300 env PATH='" + bin.string() + ":" +
        std::getenv("PATH") + "' XDG_DATA_HOME='" + userData.string() +
        "' TUMBLEROOT_QUIT_AFTER_FRAMES=600 '" + game.string() + "' -level Millstream";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string stats = ReadFile(player / "stats.xml");
    ASSERT_NE(stats.find("<session"), std::string::npos) << stats;
    // The software device the game draws with describes itself.
    EXPECT_EQ(FirstAttribute(stats, "session", "videoAdapter"), "Software rasteriser") << stats;
    EXPECT_GT(std::atoi(FirstAttribute(stats, "session", "videoMemMb").c_str()), 0) << stats;
    // The level left by closing the game, with the mean of its frame-rate
    // samples: the game drew some frames a second.
    EXPECT_EQ(FirstAttribute(stats, "level", "exitReason"), "QUITGAME") << stats;
    EXPECT_GT(std::atof(FirstAttribute(stats, "level", "avarageFps").c_str()), 1.0) << stats;
    // Nobody dragged or clicked anything, and nobody went on strike.
    EXPECT_EQ(FirstAttribute(stats, "level", "dragUsedPercent"), "0.0%") << stats;
    EXPECT_EQ(FirstAttribute(stats, "level", "numberOfStrikes"), "0") << stats;
}
