// Frames per second of the demo levels in the game itself: the real
// application on the demo data beside the built program, each level started
// as "-level <name>" starts it, drawn by the software device at 1024 x 768,
// first with one drawing thread and then with one per core. The level with
// the most entities is the busiest; its figures are the ones the goal (100
// frames per second on all cores) is about. The frames run back to back (the
// game's frame pacing is given a clock that never waits), so a figure is the
// cost of a frame: update, drawing and presenting. A level is waited for as
// long as it loads (up to a generous limit) and measured however slow its
// frames are; one that does not open, leaves its level or ends the game
// before its frames are measured is reported with what was measured.
// Usage: SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy bench_BusiestLevel [level ...]
// (default: every demo level). Figures only.
#include "framework/graphics/GraphicsD3D8.h"
#include "game/app/MyGameApp.h"
#include "game/level/LevelScreen.h"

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
// A level that has not opened after this long is reported as such.
constexpr double kOpenSeconds = 600.0;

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
            if (inLevel && !running->IsFadeRunning())
            {
                opened = true;
                measuring = true;
            }
            else if (std::chrono::duration<double>(Clock::now() - origin).count() > kOpenSeconds)
            {
                figures.problem = "did not open within " + std::to_string(int(kOpenSeconds)) + " s";
                game.QuitWithCode(1);
                return;
            }
            else
                return;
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

    std::printf("demo levels in the game, %d frames each at 1024 x 768 (software device)\n",
                kMeasuredFrames);
    std::printf("  %-14s %9s %14s %14s\n", "level", "entities", "fps, 1 thread",
                ("fps, " + std::to_string(cores) + " threads").c_str());
    std::string busiest;
    size_t most = 0;
    Figures busiestFigures[2];
    std::vector<std::string> unmeasured;
    for (const std::string& level : levels)
    {
        const Figures one = MeasureLevel(level, 1, userFolder);
        const Figures all = MeasureLevel(level, cores, userFolder);
        if (!one.ran || !all.ran)
        {
            // Reported with what was measured, and left out of the busiest.
            for (const Figures* f : {&one, &all})
                if (!f->ran)
                    std::printf("  %-14s NOT MEASURED with %d thread(s): %s (%.1f fps over %d "
                                "frames)\n",
                                level.c_str(), f == &one ? 1 : cores, f->problem.c_str(),
                                f->framesPerSecond, f->framesMeasured);
            unmeasured.push_back(level);
            continue;
        }
        std::printf("  %-14s %9zu %14.1f %14.1f\n", level.c_str(), one.entities,
                    one.framesPerSecond, all.framesPerSecond);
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
        std::printf("levels not measured in full (%zu):", unmeasured.size());
        for (const std::string& level : unmeasured)
            std::printf(" %s", level.c_str());
        std::printf("\n");
    }
    if (busiest.empty())
        return 1;
    std::printf("busiest level: %s, %zu entities: %.1f frames per second on one thread, %.1f on "
                "%d (goal: 100 on all cores)\n",
                busiest.c_str(), most, busiestFigures[0].framesPerSecond,
                busiestFigures[1].framesPerSecond, cores);
    return 0;
}
