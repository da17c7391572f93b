// Frames per second of the demo levels in the game itself: the real
// application on the demo data beside the built program, each level started
// as "-level <name>" starts it, drawn by the software device at 1024 x 768,
// first with one drawing thread and then with one per core. The goal is 100
// frames per second on every level with one drawing thread (pinned to one
// core: `taskset -c 7 bench_BusiestLevel`): each level's ratio to it comes
// last on its line, and the slowest level's last of all. The level with the
// most entities is named as the busiest. The frames run back to back (the
// game's frame pacing is given a clock that never waits), so a figure is the
// cost of a frame: update, drawing and presenting. A level is waited for until
// it opens, however long a loaded machine takes to load it: what ends the wait
// is the game's own word, never a budget of frames or seconds (the level
// running with its fade-in done, or the game giving up: the main menu shown
// in the level's place, or the game ending). A level that
// does not open or is not measured in full is named as such, no busiest level
// is named from the others, and the program exits with 1.
// Usage: SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy bench_BusiestLevel [level ...]
// (default: every demo level). Figures only.
#include "framework/graphics/GraphicsD3D8.h"
#include "framework/gui/Widget.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/MyGameApp.h"
#include "game/app/screens/LoadingScreen.h"
#include "game/app/screens/MainMenuScreen.h"
#include "game/level/LevelScreen.h"
#include "game/ui/LevelFlow.h"
#include "tests/support/WidgetSearch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWarmFrames = 100;
constexpr int kMeasuredFrames = 300;
constexpr double kGoalFramesPerSecond = 100.0;
// While a level loads, a line on stderr every this many seconds tells that
// the wait goes on (it has no end of its own).
constexpr double kLoadingNoticeSeconds = 60.0;

struct Figures
{
    bool ran = false;
    size_t entities = 0;
    double framesPerSecond = 0.0;
    int framesMeasured = 0;
    std::string problem; // why the level was not measured in full
};

// The game with a look at every frame's start.
class MeasuredGame : public MyGameApp
{
public:
    MeasuredGame(GameMachine machine, std::function<void(MyGameApp&)> onFrame)
        : MyGameApp(std::move(machine)), onFrame(std::move(onFrame))
    {
    }
    void Update(float dt) override
    {
        onFrame(*this);
        MyGameApp::Update(dt);
    }

private:
    std::function<void(MyGameApp&)> onFrame;
};

// Why the game will not open the level it was started with, or null while it
// still may. The loading screen leaves when the game starts the level, and
// that start is done in the first frame that begins with the in-game
// resources loaded: with the screen gone (`loadingScreenSeen`: it was shown
// before), a whole frame run since those resources were loaded
// (`loadedBeforeFrame`; the loader thread may finish them between a frame's
// update and its end, the start then waits for the next frame) and still no
// level, the level's file could not be made into a level. The main menu
// shown in the level's place is the other way out. (A loader that fails
// without the menu's resources ends the game, which ends the wait too.)
const char* GaveUp(MyGameApp& game, bool loadingScreenSeen, bool loadedBeforeFrame)
{
    if (!FindChildren<MainMenuScreen>(game.GetWidgets()).empty())
        return "the game showed its main menu instead of the level";
    if (loadingScreenSeen && FindChildren<LoadingScreen>(game.GetWidgets()).empty() &&
        loadedBeforeFrame && game.GetRunningLevel() == nullptr)
        return "the game started it and has no level (the log tells why)";
    return nullptr;
}

Figures MeasureLevel(const std::string& level, int threads, const fs::path& userFolder)
{
    fs::remove_all(userFolder);
    fs::create_directories(userFolder);
    const Clock::time_point origin = Clock::now();
    bool measuring = false;

    GameMachine machine;
    AppServices& services = machine.app;
    services.clock = [origin]
    {
        return uint32_t(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - origin).count());
    };
    // While loading the game waits for its loader thread as it always does;
    // once the level runs, frames follow each other without a pause.
    services.sleep = [&measuring](uint32_t ms)
    {
        if (!measuring)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    services.commandLine = [level] { return String(("tumbleroot -level " + level).c_str()); };
    services.executablePath = [] { return String(TUMBLEROOT_GAME); };
    services.appDataFolder = [userFolder] { return String(userFolder.string().c_str()); };
    services.errorBox = [](const String& text, const String& caption)
    { std::fprintf(stderr, "error box: %s: %s\n", caption.c_str(), text.c_str()); };
    services.createGraphics = [threads](GameAppBase& app) -> GraphicsInterface*
    {
        GraphicsD3D8Options options;
        options.system.rasterThreads = threads;
        return new GraphicsD3D8(&app, app.GetGraphicsHost(), options);
    };

    Figures figures;
    int measured = -kWarmFrames;
    bool opened = false;
    bool loadingScreenSeen = false;
    bool inGameLoaded = false; // at the end of the frame before
    double nextNotice = kLoadingNoticeSeconds;
    Clock::time_point start;
    auto finish = [&](const LevelScreen* running)
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        figures.framesMeasured = std::max(measured, 0);
        figures.entities = running != nullptr ? running->GetEntities().size() : 0;
        figures.framesPerSecond =
            seconds > 0.0 && measured > 0 ? figures.framesMeasured / seconds : 0.0;
    };
    auto onFrame = [&](MyGameApp& game)
    {
        if (figures.ran || !figures.problem.empty())
            return; // quitting
        const LevelScreen* running = game.GetRunningLevel();
        const bool inLevel = running != nullptr && !running->IsMenuLevel();
        if (!opened)
        {
            if (!FindChildren<LoadingScreen>(game.GetWidgets()).empty())
                loadingScreenSeen = true;
            if (inLevel && !running->GetFlow().IsFadeRunning())
            {
                opened = true;
                measuring = true;
            }
            else if (const char* why = GaveUp(game, loadingScreenSeen, inGameLoaded))
            {
                figures.problem = std::string("did not open: ") + why;
                game.QuitWithCode(1);
                return;
            }
            else
            {
                inGameLoaded = game.IsInGameResourcesLoaded();
                const double waited = std::chrono::duration<double>(Clock::now() - origin).count();
                if (waited >= nextNotice)
                {
                    std::fprintf(stderr, "  (%s, %d thread(s): still loading after %.0f s)\n",
                                 level.c_str(), threads, waited);
                    nextNotice += kLoadingNoticeSeconds;
                }
                return;
            }
        }
        if (!inLevel)
        {
            // Won, lost or left: what was measured is reported, not dropped.
            finish(nullptr);
            figures.problem = "left the level after " + std::to_string(figures.framesMeasured) +
                              " of " + std::to_string(kMeasuredFrames) + " measured frames";
            game.QuitWithCode(1);
            return;
        }
        if (measured == 0)
            start = Clock::now();
        if (measured == kMeasuredFrames)
        {
            finish(running);
            figures.ran = true;
            game.QuitWithCode(0);
        }
        ++measured;
    };
    MeasuredGame game(std::move(machine), onFrame);
    game.Run();
    if (!figures.ran && figures.problem.empty())
        figures.problem = opened ? "the game ended after " + std::to_string(std::max(measured, 0)) +
                                       " of " + std::to_string(kMeasuredFrames) + " measured frames"
                                 : "the game ended before the level opened";
    return figures;
}

std::vector<std::string> DemoLevels()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator(fs::path(TUMBLEROOT_GAME).parent_path() / "Data" / "Levels", error))
    {
        if (entry.path().extension() == ".xml" && entry.path().stem() != "menu")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> levels(argv + 1, argv + argc);
    if (levels.empty())
        levels = DemoLevels();
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const fs::path userFolder =
        fs::temp_directory_path() / ("tumbleroot-bench-" + std::to_string(std::random_device()()));

    std::printf("demo levels in the game, %d frames each at 1024 x 768 (software device); "
                "each level waited for until it opens\n",
                kMeasuredFrames);
    std::printf("  %-14s %9s %14s %14s %16s\n", "level", "entities",
                ("fps, " + std::to_string(cores) + " threads").c_str(), "fps, 1 thread",
                "1 thread / 100");
    std::string busiest;
    size_t most = 0;
    Figures busiestFigures[2];
    std::string slowest;
    double slowestFigure = 0.0;
    std::vector<std::string> unmeasured;
    for (const std::string& level : levels)
    {
        const Figures one = MeasureLevel(level, 1, userFolder);
        const Figures all = MeasureLevel(level, cores, userFolder);
        if (!one.ran || !all.ran)
        {
            for (const Figures* f : {&one, &all})
                if (!f->ran)
                    std::printf("  %-14s NOT MEASURED with %d thread(s): %s (%.1f fps over %d "
                                "frames)\n",
                                level.c_str(), f == &one ? 1 : cores, f->problem.c_str(),
                                f->framesPerSecond, f->framesMeasured);
            unmeasured.push_back(level);
            continue;
        }
        std::printf("  %-14s %9zu %14.1f %14.1f %16.2f\n", level.c_str(), one.entities,
                    all.framesPerSecond, one.framesPerSecond,
                    one.framesPerSecond / kGoalFramesPerSecond);
        if (slowest.empty() || one.framesPerSecond < slowestFigure)
        {
            slowest = level;
            slowestFigure = one.framesPerSecond;
        }
        if (one.entities > most)
        {
            most = one.entities;
            busiest = level;
            busiestFigures[0] = one;
            busiestFigures[1] = all;
        }
    }
    std::error_code ignored;
    fs::remove_all(userFolder, ignored);
    if (!unmeasured.empty())
    {
        // The busiest level may be among them: naming one of the others would
        // report a lighter level's figures against the goal.
        std::printf("FAILED: %zu level(s) not measured in full:", unmeasured.size());
        for (const std::string& level : unmeasured)
            std::printf(" %s", level.c_str());
        std::printf("; no busiest level is named\n");
        std::fprintf(stderr, "bench_BusiestLevel: %zu level(s) not measured in full\n",
                     unmeasured.size());
        return 1;
    }
    if (busiest.empty())
    {
        std::printf("FAILED: no level measured\n");
        return 1;
    }
    std::printf("busiest level: %s, %zu entities: %.1f frames per second on one thread, %.1f on "
                "%d\n",
                busiest.c_str(), most, busiestFigures[0].framesPerSecond,
                busiestFigures[1].framesPerSecond, cores);
    std::printf("slowest level with one drawing thread: %s, %.1f frames per second; ratio to the "
                "goal of %.0f: %.2f (%s)\n",
                slowest.c_str(), slowestFigure, kGoalFramesPerSecond,
                slowestFigure / kGoalFramesPerSecond,
                slowestFigure >= kGoalFramesPerSecond ? "every level meets it"
                                                      : "not every level meets it");
    return 0;
}
