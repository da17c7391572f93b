// Processor time of the idle game: the built game is started headless (SDL's
// dummy drivers) on the demo data beside it, left to load and settle, and its
// CPU time (all threads, user and system) is read over a window of frames in
// which nobody touches it. The peer, measured the same way in the same run
// with the rounds interleaved, is a bare SDL loop at the game's frame rate
// (100 frames a second) that polls events and presents an unchanged
// 1024 × 768 picture each frame: what a frame costs before any game runs.
//
//   bench_IdleCpu [seconds] [rounds] [level]
//
// Without a level the main menu is measured (its village is alive: palms
// sway and villagers walk, so its frames really change); with one, the game
// is started with "-level <level>". TUMBLEROOT_IDLE_GAME names another build of
// the game to measure, and TUMBLEROOT_IDLE_BEFORE a build to measure beside it in
// the same rounds (say, the one before a change). Figures only; the ratio to the limit of
// 2 % of a core is printed last.
#include <SDL.h>

#include <fcntl.h>
#include <signal.h>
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

constexpr double kLimitPercent = 2.0;
constexpr int kFramesPerSecond = 100;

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

double CpuSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name may hold spaces: the fields are counted after its ')'.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

pid_t Start(const std::vector<std::string>& args, const fs::path& folder, const fs::path& userData)
{
    // Whatever this process still holds for stdout must not be written twice.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (chdir(folder.c_str()) != 0)
        _exit(127);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_DATA_HOME", userData.c_str(), 1);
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

// The share of a core a process used over `seconds`, after `settle` seconds;
// negative when it ended early.
double Measure(const std::vector<std::string>& args, const fs::path& folder,
               const fs::path& userData, double settle, double seconds)
{
    fs::remove_all(userData);
    fs::create_directories(userData);
    const pid_t pid = Start(args, folder, userData);
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    double share = -1.0;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0)
    {
        const double c0 = CpuSeconds(pid);
        const Clock::time_point t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double c1 = CpuSeconds(pid);
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        if (c0 >= 0 && c1 >= 0)
            share = (c1 - c0) / wall * 100.0;
        kill(pid, SIGTERM);
    }
    waitpid(pid, &status, 0);
    return share;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--peer") == 0)
        return RunPeer();
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5.0;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string level = argc > 3 ? argv[3] : "";
    const double settle = 8.0;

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

    std::vector<double> ours;
    std::vector<double> peer;
    std::vector<double> before;
    for (int round = 0; round < rounds; ++round)
    {
        const double g = Measure(gameArgs, game.parent_path(), userData, settle, seconds);
        const double p = Measure(peerArgs, game.parent_path(), userData, 1.0, seconds);
        std::printf("round %d: game %.2f %%, bare SDL loop %.2f %% of a core", round + 1, g, p);
        if (g >= 0)
            ours.push_back(g);
        if (p >= 0)
            peer.push_back(p);
        if (beforeName)
        {
            const double b = Measure(beforeArgs, game.parent_path(), userData, settle, seconds);
            std::printf(", the build before %.2f %%", b);
            if (b >= 0)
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
    const double g = Median(ours);
    const double p = Median(peer);
    std::printf("idle %s over %.0f s, median of %d rounds: game %.2f %%, bare SDL loop at %d fps "
                "%.2f %% of a core\n",
                level.empty() ? "main menu" : ("level " + level).c_str(), seconds, rounds, g,
                kFramesPerSecond, p);
    if (!before.empty())
        std::printf("the build before: %.2f %% of a core; now / before: %.2f\n", Median(before),
                    g / Median(before));
    std::printf("game / bare loop: %.2f\n", p > 0 ? g / p : 0.0);
    std::printf("ratio to the limit of %.0f %% of a core: %.3f\n", kLimitPercent,
                g / kLimitPercent);
    return 0;
}
