#include "PlayDriver.h"

#include "framework/audio/AudioAudiere.h"
#include "framework/audio/Sound.h"
#include "framework/core/FileHelpers.h"
#include "framework/core/Log.h"
#include "framework/graphics/GraphicsInterface.h"
#include "framework/graphics/ImageDecoder.h"
#include "game/app/ResourceLoading.h"
#include "platform/Cursor.h"
#include "platform/EventSource.h"
#include "platform/Thread.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "tests/framework/graphics/ImageFixtures.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace fs = std::filesystem;

// What the driver puts between the game and the machine: the loading gate,
// the sound card's record of played sounds, and the log.
class PlayDriver::Hooks
{
public:
    explicit Hooks(PlayDriver& driver) : driver(driver) {}

    // The loading steps with a gate before the main-menu or the in-game phase.
    class GatedSteps : public ResourceLoadingSteps
    {
    public:
        explicit GatedSteps(PlayDriver& driver) : driver(driver) {}
        void LoadAllBuildingKindResources(bool mainMenuKinds) override
        {
            // Holds only when the phase and the chosen gate agree: true with BeforeMainMenu, or
            // false with BeforeInGame. In the two mixed cases the comparison is false and the
            // phase loads at once.
            if (mainMenuKinds == (driver.gate == Gate::BeforeMainMenu))
            {
                std::unique_lock<std::mutex> lock(driver.mutex);
                // With no hold asked for, this stays false and the wait below passes at once
                // without giving up the lock, so LoadingHeld never reports a stop that did not
                // happen.
                driver.loadingHeld = driver.holdLoading;
                // Script, game and loader all wait on this one condition variable with different
                // conditions, so notify_all is needed: notify_one could wake a thread whose
                // condition is still false and leave the right one asleep.
                driver.changed.notify_all();
                driver.changed.wait(lock, [this] { return !driver.holdLoading; });
                driver.loadingHeld = false;
            }
            ResourceLoadingSteps::LoadAllBuildingKindResources(mainMenuKinds);
        }

    private:
        PlayDriver& driver;
    };

    // The real audio path on the virtual sound card; every sound the game
    // plays is also noted by name.
    class RecordingAudio : public AudioAudiere
    {
    public:
        RecordingAudio(GameAppBase* app, std::shared_ptr<platform::AudioDevice> device,
                       PlayDriver& driver)
            : AudioAudiere(app, std::move(device)), driver(driver)
        {
        }
        void PlaySound(Sound* sound) override
        {
            // A null sound is not noted but still goes on to the base class. The lock covers only
            // the note and is released before the real playing starts.
            if (sound != nullptr)
            {
                std::lock_guard<std::mutex> lock(driver.mutex);
                driver.sounds.emplace_back(sound->GetName().c_str());
            }
            AudioAudiere::PlaySound(sound);
        }

    private:
        PlayDriver& driver;
    };

    // Keeps the game's log in memory for LogHas and LogLines. Write takes the driver's mutex,
    // which is not recursive, so a thread that already holds it must not log.
    class LogCopy : public LogSink
    {
    public:
        explicit LogCopy(PlayDriver& driver) : driver(driver) {}
        void Write(const String& text) override
        {
            std::lock_guard<std::mutex> lock(driver.mutex);
            driver.log.emplace_back(text.c_str());
        }
        void Open(const String&, bool) override {}

    private:
        PlayDriver& driver;
    };

    PlayDriver& driver;
    LogCopy logCopy{driver};
    // Game time in milliseconds. It is atomic because the game's thread moves it while other
    // threads may read it without the mutex.
    std::atomic<uint32_t> clock{100000};
    // The clock when the game last drew its frame.
    std::atomic<uint32_t> drawnAt{100000};
};

namespace
{

// The game's application object with the driver's frame hook.
class PlayedGame : public MyGameApp
{
public:
    PlayedGame(GameMachine machine, std::function<void()> onFrame, std::function<void()> onDraw,
               LogSink* logCopy)
        : MyGameApp(std::move(machine)), onFrame(std::move(onFrame)), onDraw(std::move(onDraw))
    {
        // The sink belongs to Hooks. The driver destroys the application before Hooks, so the
        // pointer stays valid for the application's whole life.
        logSinks.Add(logCopy);
    }
    void Tick() override
    {
        // Armed once per Tick and cleared by the first Update. If a Tick makes three updates, only
        // the first reaches onFrame, so the three together use one permit and count as one frame.
        frameStarts = true;
        MyGameApp::Tick();
    }
    void Update(float dt) override
    {
        // A calm frame updates several times for its one picture: the
        // driver's frame is the picture's, and starts with its first update.
        if (std::exchange(frameStarts, false))
            onFrame();
        MyGameApp::Update(dt);
    }
    void Draw() override
    {
        // The time is noted before the drawing, so DrawAgain can later set the clock back to
        // exactly what this picture was drawn with.
        onDraw();
        MyGameApp::Draw();
    }

private:
    std::function<void()> onFrame;
    std::function<void()> onDraw;
    bool frameStarts = false;
};

} // namespace

PlayDriver::PlayDriver(const std::string& commandLine)
    : commandLine(commandLine), gameFolder(fs::path(TUMBLEROOT_DATA_DIR).parent_path().string()),
      userRoot(userFolder.Root()), events(std::make_unique<platform::FakeEventSource>()),
      cursors(std::make_unique<platform::FakeCursorControl>()),
      soundCard(std::make_shared<platform::VirtualAudioDevice>()),
      hooks(std::make_unique<Hooks>(*this))
{
}

PlayDriver::~PlayDriver()
{
    if (thread.joinable())
    {
        // A loader still waiting at the gate could never finish, so it is let go before the game
        // is asked to close.
        ReleaseLoading();
        if (!Ended())
        {
            Close();
            if (RunToEnd(3000) < 0)
            {
                // A game that would not close: end its loop from here, while
                // it waits at a frame's start.
                std::unique_lock<std::mutex> lock(mutex);
                // Quitting is done from this thread, so the game must be standing still at a
                // frame's start. The lock is held meanwhile and must be dropped before RunToEnd,
                // which takes it again.
                changed.wait(lock, [this] { return atFrameStart || ended; });
                if (!ended)
                    app->QuitWithCode(99);
                lock.unlock();
                RunToEnd(100);
            }
        }
        thread.join();
    }
    // The application goes first, by hand: mutex, log and sounds are declared after app and would
    // otherwise be destroyed before it, while its shutdown may still write to the log sink.
    app.reset();
}

void PlayDriver::UseSettingsVariant(const std::string& name)
{
    // Appends to the current folder, so a second call would nest one variant inside the other.
    // ShowsCursor also looks for its cursor files under the folder set here.
    gameFolder = (fs::path(gameFolder) / "variants" / name).string();
}

std::string PlayDriver::GameFolder() const
{
    return gameFolder;
}

void PlayDriver::ShowCalmScreensAsTheGameDoes()
{
    calmScreens = true;
}

void PlayDriver::HoldLoadingBeforeMainMenu()
{
    std::lock_guard<std::mutex> lock(mutex);
    holdLoading = true;
    gate = Gate::BeforeMainMenu;
}

void PlayDriver::HoldLoadingBeforeInGame()
{
    std::lock_guard<std::mutex> lock(mutex);
    holdLoading = true;
    gate = Gate::BeforeInGame;
}

void PlayDriver::ReleaseLoading()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Only lifts the hold. The loader clears loadingHeld itself once it wakes, so LoadingHeld can
    // stay true for a moment after this returns.
    holdLoading = false;
    changed.notify_all();
}

bool PlayDriver::LoadingHeld() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return loadingHeld;
}

namespace
{
// Polls in real time while the game's clock stands still. The condition is tested before the time,
// so it gets at least one try even with a limit of 0 seconds.
bool WaitFor(const std::function<bool()>& condition, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
} // namespace

bool PlayDriver::WaitUntilLoadingHeld(int seconds)
{
    return WaitFor([this] { return LoadingHeld(); }, seconds);
}

bool PlayDriver::WaitUntilLoaded(int seconds)
{
    // A loader held at the gate has not finished, so with a hold in force this waits out its time
    // and returns false; call ReleaseLoading first.
    return WaitFor([this] { return app->IsLoaderFinished(); }, seconds);
}

void PlayDriver::Start()
{
    GameMachine machine;
    AppServices& services = machine.app;
    services.clock = [this] { return hooks->clock.load(); };
    services.sleep = [this](uint32_t ms)
    {
        // The game's clock takes the whole wait at once. A sleep of 20 ms adds 20 here and, while
        // the loader is at work, costs 20 * 100 = 2000 microseconds of real time, which is 2 ms.
        // The null test covers sleeps made while the application is still being constructed.
        hooks->clock += ms;
        // Waits for the loading thread are bounded in game time: a tenth of
        // it passes for real, so that the thread can get on meanwhile. Once
        // it has finished, or while it waits at the gate, nothing runs
        // beside the game, and a frame's rest is a step of the game's clock
        // only.
        if (app == nullptr || (!app->IsLoaderFinished() && !LoadingHeld()))
            std::this_thread::sleep_for(std::chrono::microseconds(ms * 100));
    };
    // The seed the game offers is ignored and 1 is used instead, so random choices do not vary
    // with the seed from run to run.
    services.seedRandom = [](uint32_t) { SeedRandom(1); };
    services.commandLine = [this] { return String(("tumbleroot " + commandLine).c_str()); };
    services.executablePath = [this]
    { return String((fs::path(gameFolder) / "tumbleroot").c_str()); };
    services.appDataFolder = [this] { return String(userRoot.c_str()); };
    // Files a test placed beforehand appear in the user folder as soon as the
    // game has chosen it, before it reads anything from there.
    services.setUserDataFolder = [this](const String& folder)
    {
        // The folder has to exist before the placed files are written into it.
        MakePath(folder);
        SetUserDataFolder(folder);
        {
            std::lock_guard<std::mutex> lock(mutex);
            chosenUserFolder = folder.c_str();
        }
        for (const auto& [name, text] : userFiles)
        {
            // A file may lie in a folder of its own (a profile's saves).
            const fs::path path = fs::path(folder.c_str()) / name;
            std::error_code ignored;
            fs::create_directories(path.parent_path(), ignored);
            std::ofstream file(path, std::ios::binary);
            file << text;
        }
    };
    // Boxes go to the log under a fixed prefix instead of waiting for somebody to press a button;
    // a test finds them with LogHas.
    services.errorBox = [this](const String& text, const String& caption)
    {
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(std::string("error box: ") + caption.c_str() + ": " + text.c_str());
    };
    // A desktop larger than the game's window, as a player's would be, so
    // that the windowed mode can be chosen (SDL's dummy display is exactly
    // 1024 x 768).
    services.desktopMode = [](platform::DisplayMode& mode)
    {
        mode = platform::DisplayMode{32, 1920, 1080};
        return true;
    };
    services.events = events.get();
    services.cursors = cursors.get();
    services.createAudio = [this](GameAppBase& game) -> AudioInterface*
    { return new Hooks::RecordingAudio(&game, soundCard, *this); };
    machine.loadingSteps = std::make_unique<Hooks::GatedSteps>(*this);
    machine.messageBox = [this](const WString& text, const WString&, bool)
    {
        std::string narrow;
        // Units outside ASCII become a question mark, so a character stored as a surrogate pair
        // gives two of them.
        for (char16_t c : text)
            narrow.push_back(c < 128 ? char(c) : '?');
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back("message box: " + narrow);
    };
    machine.shellOpen = [this](const String& command)
    {
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(std::string("shell: ") + command.c_str());
        return true;
    };
    app = std::make_unique<PlayedGame>(
        std::move(machine), [this] { OnFrameStart(); },
        [this] { hooks->drawnAt = hooks->clock.load(); }, &hooks->logCopy);
    // Set before the thread starts, so the game's first frame already runs with the chosen pacing.
    if (!calmScreens)
        app->calmPacing = false;
    // The thread uses app straight away, so it starts only after app is assigned. The wait then
    // returns with the game stopped at its first frame, or already ended if it never got that far.
    thread = std::thread([this] { GameThread(); });
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return atFrameStart || ended; });
}

void PlayDriver::GameThread()
{
    const int code = app->Run();
    platform::ReleaseThreadState();
    std::lock_guard<std::mutex> lock(mutex);
    // The exit code is stored before ended is seen, both under the lock, so whoever sees ended
    // also reads the right code. Start, Frames and DrawAgain all accept ended in their waits and
    // would otherwise sleep on after the last frame.
    exitCode = code;
    ended = true;
    atFrameStart = false;
    changed.notify_all();
}

void PlayDriver::OnFrameStart()
{
    // Each frame's 10 ms pass before the stop, so the script already sees the new frame's time
    // while the game waits here.
    hooks->clock += 10;
    std::unique_lock<std::mutex> lock(mutex);
    ++framesRun;
    atFrameStart = true;
    changed.notify_all();
    for (;;)
    {
        // Runs on the game's thread and sleeps until there is a permit or a request to redraw. A
        // redraw is served first and loops back, so it uses no permit and starts no frame.
        changed.wait(lock, [this] { return framesAllowed > 0 || drawAgain; });
        if (!drawAgain)
            break;
        drawAgain = false;
        // Drawing may log, which takes the lock. What is drawn may move with
        // the clock (the raft bobs on the water): it is set back to the
        // frame's draw for the while.
        lock.unlock();
        // Suppose this frame began at 100050 and the last picture was drawn at 100040: the clock
        // goes back to 100040 for the redraw and then returns to 100050. Draw notes the time again
        // through its hook, but it is the same value, so repeated redraws show the same moment.
        const uint32_t frameStart = hooks->clock.exchange(hooks->drawnAt.load());
        app->Draw();
        app->Present();
        hooks->clock = frameStart;
        lock.lock();
        drawnAgain = true;
        changed.notify_all();
    }
    // Both changes happen under the lock, so Frames can never see the last permit gone while
    // atFrameStart is still true from the frame just let go.
    --framesAllowed;
    atFrameStart = false;
}

bool PlayDriver::DrawAgain()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return atFrameStart || ended; });
    if (ended)
        return false;
    drawAgain = true;
    // The old answer is cleared before the game is woken; otherwise a second call would take the
    // first call's answer for its own and return too early.
    drawnAgain = false;
    changed.notify_all();
    changed.wait(lock, [this] { return drawnAgain || ended; });
    return drawnAgain;
}

bool PlayDriver::Frames(int count)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (ended)
        return false;
    framesAllowed += count;
    changed.notify_all();
    // The loading gate is waited on too: a held loader never blocks the frames.
    changed.wait(lock, [this] { return (framesAllowed == 0 && atFrameStart) || ended; });
    return !ended;
}

int PlayDriver::FramesRun() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Counts frames started, including the one now waiting: 1 right after Start, and 4 after a
    // further Frames(3).
    return framesRun;
}

uint32_t PlayDriver::GameTimeMs() const
{
    return hooks->clock.load();
}

bool PlayDriver::RunUntil(const std::function<bool()>& condition, int frameLimit)
{
    // The condition is tested once more than frames are run. With a limit of 2 that is test,
    // frame, test, frame, test; with 0 it is a single test. No lock is held during the test, so a
    // condition may call LogHas or App.
    for (int i = 0; i <= frameLimit; ++i)
    {
        if (Ended())
            return false;
        if (condition())
            return true;
        if (i < frameLimit && !Frames(1))
            return false;
    }
    return false;
}

bool PlayDriver::RunUntilLog(const std::string& piece, int frameLimit)
{
    return RunUntil([&] { return LogHas(piece); }, frameLimit);
}

int PlayDriver::RunToEnd(int frameLimit)
{
    for (int i = 0; i < frameLimit && Frames(1);)
        ++i;
    std::lock_guard<std::mutex> lock(mutex);
    return ended ? exitCode : -1;
}

void PlayDriver::MoveMouse(int x, int y)
{
    platform::Event event;
    event.type = platform::EventType::MouseMotion;
    event.x = x;
    event.y = y;
    // The fake source's cursor position is set along with the queued event, so both name the same
    // place. Input is queued without the driver's mutex, relying on the game standing still
    // between calls to Frames.
    events->cursorX = x;
    events->cursorY = y;
    events->Push(event);
}

void PlayDriver::Click(int x, int y)
{
    // The widget tree works out what the mouse is over once a frame, and a
    // button goes to what it was over: the mouse arrives a frame before it
    // presses, as a player's hand would.
    MoveMouse(x, y);
    Frames(1);
    // Press and release are only queued here. They take effect in the next frame the script runs,
    // so a check made right after Click still sees the old state.
    PushButton(x, y, true, platform::EventButton::Left);
    PushButton(x, y, false, platform::EventButton::Left);
}

void PlayDriver::RightClick(int x, int y)
{
    MoveMouse(x, y);
    Frames(1);
    PushButton(x, y, true, platform::EventButton::Right);
    PushButton(x, y, false, platform::EventButton::Right);
}

void PlayDriver::PushButton(int x, int y, bool down, int button)
{
    platform::Event event;
    event.x = x;
    event.y = y;
    event.button = button;
    event.type = down ? platform::EventType::MouseButtonDown : platform::EventType::MouseButtonUp;
    events->Push(event);
}

void PlayDriver::PressMouse(int x, int y)
{
    MoveMouse(x, y);
    Frames(1);
    PushButton(x, y, true, platform::EventButton::Left);
    Frames(1);
}

void PlayDriver::ReleaseMouse(int x, int y)
{
    PushButton(x, y, false, platform::EventButton::Left);
    Frames(1);
}

void PlayDriver::Drag(int fromX, int fromY, int toX, int toY, int steps)
{
    PressMouse(fromX, fromY);
    // With 0 steps or fewer the loop would not run, and the button would be let go without the
    // mouse having moved to the second point.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing keeps the path even and ends it exactly on the target: from
        // 100 to 110 in 4 steps gives 102, 105, 107 and 110. The whole drag takes steps + 3
        // frames.
        MoveMouse(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
        Frames(1);
    }
    ReleaseMouse(toX, toY);
}

void PlayDriver::PressKey(int virtualKey)
{
    platform::Event event;
    event.key = virtualKey;
    event.type = platform::EventType::KeyDown;
    events->Push(event);
    event.type = platform::EventType::KeyUp;
    events->Push(event);
}

void PlayDriver::Type(const std::string& utf8)
{
    platform::Event event;
    event.type = platform::EventType::TextInput;
    // The whole text travels in one event, and no key presses are queued with it.
    event.text = utf8;
    events->Push(event);
}

void PlayDriver::Close()
{
    platform::Event event;
    event.type = platform::EventType::WindowClose;
    // Only asks, as a player's click on the window's close button would; frames must still run for
    // the game to read it and end.
    events->Push(event);
}

ImageData PlayDriver::Capture()
{
    ImageData image;
    // Without an application or a graphics device the image is returned as it was constructed, and
    // MatchesPicturePart turns that down by its size and format.
    if (app && app->GetGraphics() != nullptr)
        app->GetGraphics()->CaptureRect(image, IntRect(0, 0, 1024, 768), IntPoint(1024, 768));
    return image;
}

testing::AssertionResult PlayDriver::MatchesPicture(const std::string& name)
{
    return MatchesPicturePart(name, 0, 0, 1024, 768);
}

testing::AssertionResult PlayDriver::MatchesPictureOutside(const std::string& name,
                                                           const std::vector<IntRect>& leftOut)
{
    const ImageData image = Capture();
    const std::string golden = std::string(TUMBLEROOT_TEST_DIR) + "/golden/" + name + ".png";
    ImageData expected;
    if (!LoadPngImage(golden.c_str(), expected))
        return testing::AssertionFailure() << "missing " << golden;
    const int bpp = GetBytesPerPixel(expected.format);
    if (image.width != expected.width || image.height != expected.height ||
        image.format != PixelFormatA8R8G8B8 || (bpp != 3 && bpp != 4))
        return testing::AssertionFailure()
               << "the picture drawn and " << golden << " differ in size";
    auto left = [&leftOut](int x, int y)
    {
        return std::any_of(leftOut.begin(), leftOut.end(),
                           [x, y](const IntRect& r)
                           { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; });
    };
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // Both hold blue, green, red (and alpha) bytes.
            const uint8_t* drawn = &image.pixels[(y * image.width + x) * 4];
            // The stored picture may have 3 or 4 bytes per pixel while the capture has 4. Pixel
            // (2, 1) of a 1024 wide picture is number 1026, at byte 4104 in the capture and 3078
            // in a 3-byte picture. Only the three colour bytes are compared, never alpha.
            const uint8_t* want = expected.pixels.At((y * expected.width + x) * bpp);
            if (left(x, y) || std::equal(drawn, drawn + 3, want))
                continue;
            if (differing++ == 0)
                firstX = x, firstY = y;
        }
    if (differing == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << differing << " pixels outside the parts left out differ "
           << "from " << golden << "; the first at " << firstX << "," << firstY;
}

testing::AssertionResult PlayDriver::MatchesPicturePart(const std::string& name, int x, int y,
                                                        int width, int height)
{
    const ImageData image = Capture();
    if (image.width != 1024 || image.height != 768 || image.format != PixelFormatA8R8G8B8)
        return testing::AssertionFailure() << "no picture was captured";
    // A part may touch the edge: x 1000 with width 24 ends at 1024 and passes, width 25 does not.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > image.width ||
        y + height > image.height)
        return testing::AssertionFailure() << "the part lies outside the picture";
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(width) * size_t(height));
    fixtures::PngSpec png;
    png.width = width;
    png.height = height;
    png.colorType = 2; // RGB
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
        {
            const uint8_t* bgra = &image.pixels[(row * image.width + column) * 4];
            // Builds opaque values with red above green above blue: the bytes 10, 20, 30 (hex)
            // become ff302010. The same pixel goes into the PNG samples as 30, 20, 10, ready for
            // the writer passed to MatchesGoldenImage below.
            pixels.push_back(0xff000000u | uint32_t(bgra[2]) << 16 | uint32_t(bgra[1]) << 8 |
                             bgra[0]);
            png.samples.insert(png.samples.end(), {bgra[2], bgra[1], bgra[0]});
        }
    const std::string golden = std::string(TUMBLEROOT_TEST_DIR) + "/golden/" + name + ".png";
    return MatchesGoldenImage(golden, width, height, pixels,
                              [&png](const std::string& path)
                              {
                                  const fixtures::Bytes bytes = fixtures::WritePng(png);
                                  std::ofstream file(path, std::ios::binary);
                                  file.write(reinterpret_cast<const char*>(bytes.data()),
                                             std::streamsize(bytes.size()));
                                  return bool(file);
                              });
}

MyGameApp& PlayDriver::App()
{
    // Valid only after Start, since app is null before it.
    return *app;
}

bool PlayDriver::Ended() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return ended;
}

std::vector<std::string> PlayDriver::LogLines() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Returns a copy made under the lock, because the game's threads may add lines while the
    // caller reads.
    return log;
}

bool PlayDriver::LogHas(const std::string& piece) const
{
    std::lock_guard<std::mutex> lock(mutex);
    for (const std::string& line : log)
        if (line.find(piece) != std::string::npos)
            return true;
    return false;
}

std::vector<std::string> PlayDriver::SoundsPlayed() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return sounds;
}

std::string PlayDriver::UserDataFolder() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return chosenUserFolder;
}

void PlayDriver::PlaceUserFile(const std::string& name, const std::string& text)
{
    // Files are written in the order they were added, so of two with the same name the later one's
    // text remains.
    userFiles.emplace_back(name, text);
}

testing::AssertionResult PlayDriver::ShowsCursor(const std::string& name) const
{
    const fs::path path =
        fs::path(gameFolder) / "Data" / "Images" / "Interface" / "Cursors" / (name + ".cur");
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    platform::CursorImage wanted;
    std::string error;
    if (!platform::ParseCursorFile(bytes.data(), bytes.size(), wanted, error))
        return testing::AssertionFailure() << path.string() << ": " << error;
    const platform::Cursor* shown = cursors->current;
    if (shown == nullptr)
        return testing::AssertionFailure() << "the window shows the standard arrow";
    const platform::CursorImage& image = shown->GetImage();
    if (image.width != wanted.width || image.height != wanted.height ||
        image.hotspotX != wanted.hotspotX || image.hotspotY != wanted.hotspotY ||
        image.rgba != wanted.rgba)
        return testing::AssertionFailure() << "the window shows another pointer than " << name;
    return testing::AssertionSuccess();
}

std::string PlayDriver::ReadUserFile(const std::string& name) const
{
    std::ifstream file(fs::path(UserDataFolder()) / name, std::ios::binary);
    std::stringstream text;
    // A file that cannot be opened gives empty text, so the result does not tell a missing file
    // from an empty one.
    text << file.rdbuf();
    return text.str();
}
