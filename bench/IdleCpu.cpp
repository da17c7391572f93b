// Processor time of the idle game: the built game is started headless (SDL's
// dummy drivers) on the demo data beside it, left to load and settle, and its
// CPU time (all threads, user and system) is read over a window of frames in
// which nobody touches it, with the frames it ran and the pictures it sent to
// its window meanwhile (counted by a small library loaded into it,
// bench/idle/ShownPictures.cpp): a share of a core is only comparable at a
// like picture rate, and on a loaded machine the CPU time per picture is the
// steadier figure. The peer, measured the same way in the same run with the
// rounds interleaved, is a bare SDL loop at the game's frame rate (100 frames
// a second) that polls events and presents an unchanged 1024 × 768 picture
// each frame: what a frame costs before any game runs.
//
//   bench_IdleCpu [seconds] [rounds] [screen]
//
// The screen: "menu" (the default) measures the main menu, whose village is
// alive (palms sway and villagers walk, so its frames really change); "map"
// the world map, opened by a click on the menu's Play for a player with four
// career levels won; any other name the level of that name, started with
// "-level <name>". TUMBLEROOT_IDLE_GAME names another build of the game to
// measure, and TUMBLEROOT_IDLE_BEFORE a build to measure beside it in the
// same rounds (say, the one before a change). Figures only; the ratio to the
// screen's limit (2 % of a core for the menu, 10 % for the map and a level)
// is printed last. TUMBLEROOT_IDLE_VIDEO=x11 shows the game on the X server of
// DISPLAY instead of headless.
#include "ProcessCpu.h"

#include <SDL.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kMenuLimitPercent = 2.0;
constexpr double kScreenLimitPercent = 10.0;
constexpr int kFramesPerSecond = 100;
// The menu's Play, in the window's pixels, and when it is clicked: after the
// loading, before the measuring.
constexpr int kPlayX = 910;
constexpr int kPlayY = 559;
constexpr int kMapClickMs = 10000;
const char* const kMapPlayer =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Profiles currentID=\"0000A001\">\n"
    "  <Player name=\"Ann\" uid=\"0000A001\" numCareerLevelsCompleted=\"4\" "
    "currentCareerLevel=\"4\" trophies=\"0,0,0,0,0,0,0,0,0,0,0,0\" isWindowed=\"false\" "
    "soundVolume=\"100\" musicVolume=\"90\" profileVersion=\"2\"/>\n"
    "</Profiles>\n";

// The bare loop of the peer, run in a child process.
int RunPeer()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("peer", 0, 0, 1024, 768, 0);
    SDL_Surface* screen = window ? SDL_GetWindowSurface(window) : nullptr;
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!screen || !picture)
        return 1;
    SDL_FillRect(picture, nullptr, 0xFF336699u);
    for (;;)
    {
        const Uint32 start = SDL_GetTicks();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                return 0;
        SDL_BlitSurface(picture, nullptr, screen, nullptr);
        SDL_UpdateWindowSurface(window);
        const Uint32 spent = SDL_GetTicks() - start;
        if (spent < 1000 / kFramesPerSecond)
            SDL_Delay(1000 / kFramesPerSecond - spent);
    }
}

// What a measured game is given beyond its command line: the file its frame
// and picture counts go to (none for the peer) and a click to make.
struct Harness
{
    std::string counts;
    std::string click;
};

pid_t Start(const std::vector<std::string>& args, const fs::path& folder, const fs::path& userData,
            const Harness& harness)
{
    // Whatever this process still holds for stdout must not be written twice.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (chdir(folder.c_str()) != 0)
        _exit(127);
    // Headless unless TUMBLEROOT_IDLE_VIDEO names SDL's video driver to use
    // ("x11" under the DISPLAY given, an Xvfb of 1024x768 for the goal's
    // figure): a window on a real server costs its copy to the server too.
    const char* video = std::getenv("TUMBLEROOT_IDLE_VIDEO");
    setenv("SDL_VIDEODRIVER", video != nullptr && *video != 0 ? video : "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_DATA_HOME", userData.c_str(), 1);
    if (!harness.counts.empty())
    {
        setenv("LD_PRELOAD", TUMBLEROOT_IDLE_SHIM, 1);
        setenv("TUMBLEROOT_IDLE_COUNTS", harness.counts.c_str(), 1);
    }
    if (!harness.click.empty())
        setenv("TUMBLEROOT_IDLE_CLICK", harness.click.c_str(), 1);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// The frames and pictures counted so far in a counts file.
struct Counts
{
    uint64_t frames = 0;
    uint64_t pictures = 0;
};

Counts ReadCounts(const volatile uint64_t* shared)
{
    if (shared == nullptr)
        return {};
    return {shared[0], shared[1]};
}

// One measured window of a process: the share of a core it used (negative
// when it ended early) and the frames and pictures it made per second
// (negative when not counted).
struct Figures
{
    double share = -1.0;
    double framesPerSecond = -1.0;
    double picturesPerSecond = -1.0;

    // Processor milliseconds per picture shown; negative when unknown.
    double MsPerPicture() const
    {
        return share >= 0 && picturesPerSecond > 0 ? share * 10.0 / picturesPerSecond : -1.0;
    }
};

// Measures a process over `seconds`, after `settle` seconds. `counted`: the
// game, whose frames and pictures are counted; `userFiles` go into its user
// folder first.
Figures Measure(const std::vector<std::string>& args, const fs::path& folder,
                const fs::path& userData, double settle, double seconds, bool counted,
                const std::string& click,
                const std::vector<std::pair<fs::path, std::string>>& userFiles)
{
    fs::remove_all(userData);
    fs::create_directories(userData);
    for (const auto& [name, text] : userFiles)
    {
        fs::create_directories((userData / name).parent_path());
        std::ofstream(userData / name, std::ios::binary) << text;
    }
    Harness harness;
    harness.click = click;
    volatile uint64_t* shared = nullptr;
    if (counted)
    {
        harness.counts = (userData / "shown-pictures").string();
        const int file = open(harness.counts.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (file >= 0 && ftruncate(file, 2 * sizeof(uint64_t)) == 0)
        {
            void* memory =
                mmap(nullptr, 2 * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
            if (memory != MAP_FAILED)
                shared = static_cast<volatile uint64_t*>(memory);
        }
        if (file >= 0)
            close(file);
    }
    const pid_t pid = Start(args, folder, userData, harness);
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    Figures figures;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0)
    {
        const double c0 = CpuSeconds(pid);
        const Counts n0 = ReadCounts(shared);
        const Clock::time_point t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double c1 = CpuSeconds(pid);
        const Counts n1 = ReadCounts(shared);
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        if (c0 >= 0 && c1 >= 0)
            figures.share = (c1 - c0) / wall * 100.0;
        if (shared != nullptr && n1.frames > n0.frames)
        {
            figures.framesPerSecond = double(n1.frames - n0.frames) / wall;
            figures.picturesPerSecond = double(n1.pictures - n0.pictures) / wall;
        }
        kill(pid, SIGTERM);
    }
    waitpid(pid, &status, 0);
    if (shared != nullptr)
        munmap(const_cast<uint64_t*>(shared), 2 * sizeof(uint64_t));
    return figures;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1.0 : values[values.size() / 2];
}

// The machine's load over the last 1, 5 and 15 minutes: figures taken on a
// shared machine compare only at a like load.
std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void PrintGame(const char* name, const Figures& f)
{
    std::printf("%s %.2f %% of a core, %.1f frames and %.1f pictures a second, %.2f ms a picture",
                name, f.share, f.framesPerSecond, f.picturesPerSecond, f.MsPerPicture());
}

// The median of one figure over the rounds that measured it.
template <typename Pick>
double MedianOf(const std::vector<Figures>& rounds, Pick pick)
{
    std::vector<double> values;
    for (const Figures& f : rounds)
        if (pick(f) >= 0)
            values.push_back(pick(f));
    return Median(values);
}

void PrintMedians(const char* name, const std::vector<Figures>& rounds)
{
    std::printf("%s: %.2f %% of a core, %.1f frames and %.1f pictures a second, %.2f ms of "
                "processor time a picture\n",
                name, MedianOf(rounds, [](const Figures& f) { return f.share; }),
                MedianOf(rounds, [](const Figures& f) { return f.framesPerSecond; }),
                MedianOf(rounds, [](const Figures& f) { return f.picturesPerSecond; }),
                MedianOf(rounds, [](const Figures& f) { return f.MsPerPicture(); }));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--peer") == 0)
        return RunPeer();
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5.0;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string screen = argc > 3 && std::strcmp(argv[3], "menu") != 0 ? argv[3] : "";
    const bool map = screen == "map";
    const std::string level = map ? "" : screen;
    // The map is opened by a click once the menu is there, and is calm two
    // seconds later.
    const double settle = map ? kMapClickMs / 1000.0 + 6.0 : 8.0;
    const double limit = screen.empty() ? kMenuLimitPercent : kScreenLimitPercent;
    std::vector<std::pair<fs::path, std::string>> userFiles;
    std::string click;
    if (map)
    {
        userFiles.emplace_back(fs::path("ZorerarIviri") / "Tumbleroot" / "profiles.xml",
                               kMapPlayer);
        click = std::to_string(kPlayX) + " " + std::to_string(kPlayY) + " " +
                std::to_string(kMapClickMs);
    }

    // Another build of the game beside the same data (say, the one before a
    // change) may be named in TUMBLEROOT_IDLE_GAME.
    const char* other = std::getenv("TUMBLEROOT_IDLE_GAME");
    const fs::path game = other ? fs::absolute(other) : fs::path(TUMBLEROOT_GAME);
    if (!fs::exists(game) || !fs::exists(game.parent_path() / "Data"))
    {
        std::printf("the game or its demo data is missing beside %s\n", game.string().c_str());
        return 1;
    }
    std::vector<std::string> gameArgs{game.string()};
    if (!level.empty())
        gameArgs.insert(gameArgs.end(), {"-level", level});
    const std::vector<std::string> peerArgs{fs::canonical("/proc/self/exe").string(), "--peer"};
    const fs::path userData =
        fs::temp_directory_path() / ("tumbleroot-idle-bench-" + std::to_string(getpid()));

    const char* beforeName = std::getenv("TUMBLEROOT_IDLE_BEFORE");
    std::vector<std::string> beforeArgs = gameArgs;
    if (beforeName)
        beforeArgs[0] = fs::absolute(beforeName).string();

    std::vector<Figures> ours;
    std::vector<Figures> peer;
    std::vector<Figures> before;
    const auto measureGame = [&](const std::vector<std::string>& args) {
        return Measure(args, game.parent_path(), userData, settle, seconds, true, click, userFiles);
    };
    for (int round = 0; round < rounds; ++round)
    {
        // The build measured first in a round comes out a few per cent
        // dearer (it follows the other build, or the bare loop's busy core):
        // the two builds take turns at going first.
        const bool beforeFirst = beforeName != nullptr && round % 2 == 1;
        Figures b;
        if (beforeFirst)
            b = measureGame(beforeArgs);
        const Figures g = measureGame(gameArgs);
        if (beforeName != nullptr && !beforeFirst)
            b = measureGame(beforeArgs);
        const Figures p =
            Measure(peerArgs, game.parent_path(), userData, 1.0, seconds, false, "", {});
        std::printf("round %d: ", round + 1);
        PrintGame("game", g);
        std::printf("; bare SDL loop %.2f %% of a core", p.share);
        if (g.share >= 0)
            ours.push_back(g);
        if (p.share >= 0)
            peer.push_back(p);
        if (beforeName)
        {
            std::printf("; ");
            PrintGame("the build before", b);
            if (b.share >= 0)
                before.push_back(b);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    fs::remove_all(userData);
    if (ours.empty() || peer.empty())
    {
        std::printf("a process ended before it was measured\n");
        return 1;
    }
    const auto share = [](const Figures& f) { return f.share; };
    const double g = MedianOf(ours, share);
    const double p = MedianOf(peer, share);
    std::printf("idle %s over %.0f s, median of %d rounds; load %s\n",
                map ? "world map" : (level.empty() ? "main menu" : ("level " + level).c_str()),
                seconds, rounds, LoadAverage().c_str());
    PrintMedians("game", ours);
    std::printf("bare SDL loop at %d fps: %.2f %% of a core\n", kFramesPerSecond, p);
    if (!before.empty())
    {
        PrintMedians("the build before", before);
        std::printf("now / before: %.2f\n", g / MedianOf(before, share));
    }
    std::printf("game / bare loop: %.2f\n", p > 0 ? g / p : 0.0);
    std::printf("ratio to the limit of %.0f %% of a core: %.3f\n", limit, g / limit);
    return 0;
}
