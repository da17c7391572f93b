// The built game killed at random moments: whatever moment it dies at, every
// file in the player's folder is either as it was before the run or as a
// whole run leaves it, and a file the run makes is either whole or not there.
// The runs keep play statistics, so that besides the profiles and their
// backup the run writes the statistics log and the report page at its end.
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <regex>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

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

// A profiles file as an older build wrote it, with a profile of a later
// version that this build cannot read: a whole run rewrites it in the present
// form without that profile, and keeps the old file as the backup first.
const char kOldProfiles[] = "<Profiles currentID=\"00000007\">\n"
                            "<Player name=\"Keeper\" uid=\"00000007\" profileVersion=\"2\"/>\n"
                            "<Player name=\"Later\" uid=\"00000009\" profileVersion=\"99\"/>\n"
                            "</Profiles>\n";
// The backup an earlier save left; a whole run replaces it with kOldProfiles.
const char kOldBackup[] = "<Profiles currentID=\"00000007\">\n"
                          "<Player name=\"Keeper\" uid=\"00000007\" profileVersion=\"1\"/>\n"
                          "</Profiles>\n";
// One session of an earlier run; a whole run appends its own.
const char kOldStats[] = "\xEF\xBB\xBF<session id=\"0000000100000001\" memMb=\"1024\" "
                         "videoAdapter=\"\" videoMemMb=\"0\" loadingTime=\"1.0\">\r\n</session>";

// Every file under a folder by its relative path, with its bytes.
using FolderFiles = std::map<std::string, std::string>;

FolderFiles ReadFolder(const fs::path& folder)
{
    FolderFiles files;
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    }
    return files;
}

// A file written under another name and renamed over its place when whole:
// a run that dies leaves it behind, nothing reads it, and the next write
// starts it afresh.
bool IsScratch(const std::string& relativePath)
{
    for (const fs::path& part : fs::path(relativePath))
    {
        const std::string name = part.string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
            return true;
    }
    return false;
}

// The statistics hold what differs from run to run (a random session id, the
// loading time): their attribute values are left out of the comparison, their
// names, elements and order are not. A level's save holds the level's clocks
// and random timers: a whole one has the version word and the size a whole
// run's save has. Every other file is compared byte for byte.
std::string Comparable(const std::string& relativePath, const std::string& bytes)
{
    // A level save holds the level as it was when it was written (the
    // villagers walk about at random, so even its size differs between runs):
    // a whole save is known by its signature at the start and the end block
    // every save closes with (no open dialog, no input filter, as in the
    // runs here); a cut-off one loses the end.
    if (relativePath.size() > 4 && relativePath.compare(relativePath.size() - 4, 4, ".sav") == 0)
        return bytes.size() < 8 ? bytes : bytes.substr(0, 2) + bytes.substr(bytes.size() - 5);
    if (relativePath != "stats.xml" && relativePath != "html/stats.js")
        return bytes;
    static const std::regex escapedValue(R"(=\\"[^"\\]*\\")");
    static const std::regex value(R"(="[^"]*")");
    return std::regex_replace(std::regex_replace(bytes, escapedValue, "=\\\"\\\""), value, "=\"\"");
}

// A copy of the game and its demo data with the statistics switched on, a
// report template beside it, and a stand-in for the desktop's document opener
// (the game opens the report page at its end).
class GameCopy
{
public:
    GameCopy()
    {
        fs::create_directories(root / "game");
        const fs::path game = TUMBLEROOT_GAME;
        fs::copy_file(game, root / "game" / "tumbleroot");
        fs::copy(game.parent_path() / "Data", root / "game" / "Data", fs::copy_options::recursive);
        const fs::path version = root / "game" / "Data" / "Version.xml";
        std::string settings = ReadFile(version);
        const size_t at = settings.find("submitStats=\"false\"");
        if (at != std::string::npos)
            settings.replace(at, 19, "submitStats=\"true\"");
        WriteFile(version, settings);
        switchedOn = at != std::string::npos;

        fs::create_directories(root / "game" / "html" / "parts");
        WriteFile(root / "game" / "html" / "index.html", "<html><script src=\"stats.js\">");
        WriteFile(root / "game" / "html" / "parts" / "report.css", "body { margin: 0 }");

        fs::create_directories(root / "bin");
        WriteFile(root / "bin" / "xdg-open", "#!/bin/sh\nexit 0\n");
        fs::permissions(root / "bin" / "xdg-open", fs::perms::owner_all);
        userData = root / "user";
        playerFolder = userData / "ZorerarIviri" / "Tumbleroot";
    }

    // A fresh player folder with the files of an earlier run.
    void PrepareFolder() const
    {
        fs::remove_all(userData);
        fs::create_directories(playerFolder);
        WriteFile(playerFolder / "profiles.xml", kOldProfiles);
        WriteFile(playerFolder / "profiles.xml.bak", kOldBackup);
        WriteFile(playerFolder / "stats.xml", kOldStats);
    }

    // How a run ends: killed `delay` after the run's `killAtChange`-th change
    // in the player's folder, or `killAfter` after its start, or neither.
    struct Kill
    {
        int killAtChange = 0;
        std::chrono::microseconds delay{0};
        std::chrono::milliseconds killAfter{0};
    };
    struct Outcome
    {
        bool exitedCleanly = false;
        int changes = 0; // the changes seen in the player's folder
    };

    Outcome Run(const Kill& how) const
    {
        const std::string path = (root / "bin").string() + ":" + std::getenv("PATH");
        const std::string program = (root / "game" / "tumbleroot").string();
        const int changes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(changes, 0);
        inotify_add_watch(changes, playerFolder.c_str(),
                          IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM |
                              IN_DELETE);
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0)
        {
            setenv("XDG_DATA_HOME", userData.c_str(), 1);
            setenv("TUMBLEROOT_QUIT_AFTER_FRAMES", "60", 1);
            setenv("PATH", path.c_str(), 1);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, 1);
            dup2(devNull, 2);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        Outcome outcome;
        int status = 0;
        bool killed = false;
        while (waitpid(child, &status, WNOHANG) == 0)
        {
            pollfd wait{changes, POLLIN, 0};
            poll(&wait, 1, 5);
            alignas(inotify_event) char events[4096];
            for (ssize_t n; (n = read(changes, events, sizeof(events))) > 0;)
            {
                for (ssize_t at = 0; at < n;)
                {
                    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                    ++outcome.changes;
                }
            }
            const auto elapsed = std::chrono::steady_clock::now() - start;
            const bool atChange = how.killAtChange > 0 && outcome.changes >= how.killAtChange;
            const bool atTime = how.killAfter.count() > 0 && elapsed >= how.killAfter;
            // A run that hangs is ended too; the test then fails on its files
            // or its exit code.
            if (!killed && (atChange || atTime || elapsed > std::chrono::minutes(5)))
            {
                if (atChange)
                    std::this_thread::sleep_for(how.delay);
                kill(child, SIGKILL);
                killed = true;
            }
        }
        close(changes);
        outcome.exitedCleanly = !killed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return outcome;
    }

    TempFolder folder;
    fs::path root = folder.Folder();
    fs::path userData;
    fs::path playerFolder;
    bool switchedOn = false;
};

// Each file after a killed run against the same file before the run and
// after a whole run.
void ExpectOldOrNew(const FolderFiles& before, const FolderFiles& whole, const FolderFiles& killed,
                    const std::string& context)
{
    std::set<std::string> paths;
    for (const FolderFiles* files : {&before, &whole, &killed})
        for (const auto& file : *files)
            paths.insert(file.first);
    for (const std::string& path : paths)
    {
        if (IsScratch(path))
            continue;
        const auto old = before.find(path);
        const auto made = whole.find(path);
        const auto found = killed.find(path);
        if (found == killed.end())
        {
            EXPECT_TRUE(old == before.end()) << path << " is gone; " << context;
            continue;
        }
        const bool isOld = old != before.end() && old->second == found->second;
        const bool isNew = made != whole.end() &&
                           Comparable(path, made->second) == Comparable(path, found->second);
        EXPECT_TRUE(isOld || isNew)
            << path << " is neither its old nor its new version; " << context << ":\n"
            << found->second;
    }
}

} // namespace

TEST(KilledGame, LeavesEveryFileOfThePlayerOldOrNew)
{
    using std::chrono::milliseconds;
    const auto testStart = std::chrono::steady_clock::now();
    const GameCopy game;
    ASSERT_TRUE(game.switchedOn) << "the demo settings no longer say submitStats=\"false\"";

    // A whole run first: it gives the new versions, how long a run takes and
    // how many changes it makes in the player's folder.
    game.PrepareFolder();
    const FolderFiles before = ReadFolder(game.playerFolder);
    const auto runStart = std::chrono::steady_clock::now();
    const GameCopy::Outcome whole = game.Run({});
    ASSERT_TRUE(whole.exitedCleanly);
    const auto length =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - runStart);
    const FolderFiles after = ReadFolder(game.playerFolder);
    // The whole run writes every kind of file the test is about; the report
    // page is new.
    for (const char* path : {"profiles.xml", "profiles.xml.bak", "stats.xml", "html/index.html",
                             "html/parts/report.css", "html/stats.js"})
    {
        ASSERT_TRUE(after.count(path)) << path;
        const auto old = before.find(path);
        EXPECT_TRUE(old == before.end() || old->second != after.at(path)) << path;
    }
    // The main menu's village runs when the window closes: it is saved too.
    EXPECT_TRUE(std::any_of(after.begin(), after.end(),
                            [](const auto& file)
                            {
                                const std::string& path = file.first;
                                return path.size() > 4 &&
                                       path.compare(path.size() - 4, 4, ".sav") == 0;
                            }))
        << "the whole run wrote no level save";
    ASSERT_GT(whole.changes, 0);

    // Runs killed while they write, just after a randomly chosen change in the
    // player's folder, and one at a random moment of the whole run. A run costs
    // as long as the game takes to load, so the runs are as many as fit in
    // the time this test is given (at least three).
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    // The changes are taken in a shuffled order, each at most once.
    std::vector<int> changes(static_cast<size_t>(whole.changes));
    std::iota(changes.begin(), changes.end(), 1);
    std::shuffle(changes.begin(), changes.end(), random);
    // Most writes take microseconds: half the kills come at once, the others
    // within a few milliseconds.
    std::uniform_int_distribution<long> delay(-3000, 3000);
    std::uniform_int_distribution<long> moment(1, std::max<long>(2, length.count()));
    const auto budget = std::chrono::seconds(50);
    int runs = 0;
    for (; runs < 12; ++runs)
    {
        const auto spent = std::chrono::steady_clock::now() - testStart;
        if (runs >= 3 && spent + length > budget)
            break;
        GameCopy::Kill how;
        std::string context;
        if (runs == 0)
        {
            how.killAfter = milliseconds(moment(random));
            context = "killed after " + std::to_string(how.killAfter.count()) + " ms of " +
                      std::to_string(length.count());
        }
        else
        {
            how.killAtChange = changes[static_cast<size_t>(runs - 1) % changes.size()];
            how.delay = std::chrono::microseconds(std::max(0L, delay(random)));
            context = "killed " + std::to_string(how.delay.count()) + " us after change " +
                      std::to_string(how.killAtChange) + " of " + std::to_string(whole.changes);
        }
        game.PrepareFolder();
        game.Run(how);
        ExpectOldOrNew(before, after, ReadFolder(game.playerFolder),
                       context + " (seed " + std::to_string(seed) + ")");
    }
    RecordProperty("killedRuns", runs);
}
