// Start-up time of the built game on the demo data beside it: from the moment
// the process is started to the moment its log says the main menu's common
// resources are loaded. The game runs headless (SDL's dummy drivers) with a
// fresh per-user folder each run; the log goes beside the program, as the
// demo data's version settings ask, and is written line by line, so watching
// the file sees the line within a poll interval (half a millisecond) of its
// writing. The processor time the game has used by then (all its threads) is
// read from /proc at that moment. Usage: bench_StartUp [runs] [other-game]  (default 9 runs;
// the median is the figure). With another build of the game (a copy of an
// earlier build, with the demo data or a link to it beside it), the two run
// in turn, one run each per round, and the ratio of their medians is printed
// last: a before/after comparison on a machine whose load changes.
#include "ProcessCpu.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kGoalSeconds = 0.6;
constexpr const char* kLoadedLine = " common resources loaded.";

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool LogSaysLoaded(const std::vector<fs::path>& logs)
{
    for (const fs::path& log : logs)
    {
        std::error_code error;
        if (fs::exists(log, error) && ReadFile(log).find(kLoadedLine) != std::string::npos)
            return true;
    }
    return false;
}

struct RunResult
{
    // To the line; negative when the game ended without writing it.
    double seconds = -1.0;
    // Processor time of the game to the line (all its threads).
    double processorSeconds = -1.0;
};

// One run, the game started directly (no shell) so that its processor time
// can be read when the line appears.
RunResult OneRun(const fs::path& game, const fs::path& userData)
{
    fs::remove_all(userData);
    fs::create_directories(userData);
    const std::vector<fs::path> logs{game.parent_path() / "tumbleroot.log.txt",
                                     userData / "ZorerarIviri" / "Tumbleroot" /
                                         "tumbleroot.log.txt",
                                     userData / "ZorerarIviri" / "Product" / "tumbleroot.log.txt"};
    for (const fs::path& log : logs)
        fs::remove(log);

    RunResult result;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return result;
    if (pid == 0)
    {
        setenv("XDG_DATA_HOME", userData.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Enough frames for the main menu's loading to end well before the
        // game closes itself.
        setenv("TUMBLEROOT_QUIT_AFTER_FRAMES", "400", 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    bool ended = false;
    while (true)
    {
        const bool endedBefore = ended;
        if (LogSaysLoaded(logs))
        {
            result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (!endedBefore)
                result.processorSeconds = CpuSeconds(pid);
            break;
        }
        if (endedBefore)
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended)
        waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::printf("  (the game ended with status %d)\n", status);
    return result;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1.0 : values[values.size() / 2];
}

struct Runs
{
    const char* label;
    fs::path game;
    std::vector<double> times;
    std::vector<double> processorTimes;

    double Median()
    {
        std::sort(times.begin(), times.end());
        return ::Median(times);
    }
};

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::vector<Runs> games{{"this build", TUMBLEROOT_GAME, {}, {}}};
    if (argc > 2)
        games.push_back({"other build", fs::absolute(argv[2]), {}, {}});
    for (const Runs& game : games)
    {
        if (!fs::exists(game.game) || !fs::exists(game.game.parent_path() / "Data"))
        {
            std::printf("the game or its demo data is missing beside %s\n",
                        game.game.string().c_str());
            return 1;
        }
    }
    const fs::path userData =
        fs::temp_directory_path() / ("tumbleroot-startup-bench-" + std::to_string(std::rand()));

    for (int run = 0; run < runs; ++run)
    {
        for (Runs& game : games)
        {
            const RunResult result = OneRun(game.game, userData);
            if (result.seconds < 0)
            {
                std::printf("run %d, %s: the log never said the common resources were loaded\n",
                            run + 1, game.label);
                continue;
            }
            std::printf("run %d, %s: %.3f s (processor %.3f s)\n", run + 1, game.label,
                        result.seconds, result.processorSeconds);
            game.times.push_back(result.seconds);
            if (result.processorSeconds >= 0)
                game.processorTimes.push_back(result.processorSeconds);
        }
    }
    fs::remove_all(userData);
    for (const Runs& game : games)
    {
        if (game.times.empty())
            return 1;
    }
    for (Runs& game : games)
    {
        const double median = game.Median();
        std::printf("%s: start to the main menu's resources loaded: median %.3f s of %zu runs "
                    "(min %.3f, max %.3f), processor time by then median %.3f s; "
                    "%u processors; goal <= %.1f s: %s\n",
                    game.label, median, game.times.size(), game.times.front(), game.times.back(),
                    ::Median(game.processorTimes), std::thread::hardware_concurrency(),
                    kGoalSeconds, median <= kGoalSeconds ? "met" : "not met");
    }
    if (games.size() == 2)
        std::printf("this build / other build: %.3f\n", games[0].Median() / games[1].Median());
    return 0;
}
