// The built game killed at random moments: whatever moment it dies at, the
// player's files are each either as they were before the run or as a whole
// run leaves them, never anything in between.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <signal.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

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

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// A profiles file as an older build wrote it: a whole run rewrites it in the
// present form, so the old and the new version differ.
const char kOldProfiles[] = "<Profiles currentID=\"00000007\">\n"
                            "<Player name=\"Keeper\" uid=\"00000007\" profileVersion=\"2\"/>\n"
                            "</Profiles>\n";

struct GameRun
{
    fs::path userData;
    fs::path playerFolder;
};

GameRun Prepare(const fs::path& root)
{
    fs::remove_all(root);
    GameRun run{root / "user", root / "user" / "ZorerarIviri" / "Tumbleroot"};
    fs::create_directories(run.playerFolder);
    WriteFile(run.playerFolder / "profiles.xml", kOldProfiles);
    return run;
}

// Starts the game; kills it with SIGKILL after `killAfter` (never when zero)
// and waits for it. True when it ended by itself with exit code 0.
bool RunGame(const GameRun& run, std::chrono::milliseconds killAfter)
{
    const pid_t child = fork();
    if (child == 0)
    {
        setenv("XDG_DATA_HOME", run.userData.c_str(), 1);
        setenv("TUMBLEROOT_QUIT_AFTER_FRAMES", "60", 1);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execl(TUMBLEROOT_GAME, TUMBLEROOT_GAME, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (killAfter.count() > 0)
    {
        std::this_thread::sleep_for(killAfter);
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(KilledGame, LeavesEveryFileOfThePlayerOldOrNew)
{
    const fs::path root = fs::path(testing::TempDir()) / "tumbleroot_kill";
    // A whole run first: it shows the new version and how long a run takes.
    const GameRun whole = Prepare(root);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunGame(whole, std::chrono::milliseconds(0)));
    const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    const std::string newProfiles = ReadFile(whole.playerFolder / "profiles.xml");
    ASSERT_NE(newProfiles, kOldProfiles);

    // A bounded number of runs, each killed at a random moment of the run.
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(1, std::max<long>(2, length.count()));
    constexpr int kRuns = 12;
    for (int i = 0; i < kRuns; ++i)
    {
        const GameRun run = Prepare(root);
        const long killAfter = moment(random);
        RunGame(run, std::chrono::milliseconds(killAfter));
        const std::string profiles = ReadFile(run.playerFolder / "profiles.xml");
        EXPECT_TRUE(profiles == kOldProfiles || profiles == newProfiles)
            << "killed after " << killAfter << " ms (seed " << seed << "):\n"
            << profiles;
        // A backup, when there is one, is a whole copy of the old file.
        const fs::path backup = run.playerFolder / "profiles.xml.bak";
        if (fs::exists(backup))
        {
            EXPECT_EQ(ReadFile(backup), kOldProfiles) << "killed after " << killAfter << " ms";
        }
    }
    fs::remove_all(root);
}
