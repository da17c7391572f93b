#pragma once
// Plays the real game as a player would, headless: the application object of
// the program, on the generated demo data, with SDL's dummy drivers, the
// software device and a virtual sound card. Input comes from a script: mouse
// moves, clicks, keys and typed text are queued as the machine's events and
// read by the game's own message pump at its next frame.
//
// The game runs on a thread of its own in lockstep with the script: it stops
// at the start of every frame until the script lets it go on, so between two
// frames the script can look at what the game shows (the widget tree, the
// log, the last drawn picture) without racing it. The clock is the driver's:
// every frame costs 10 ms of game time and the frame pacing's sleeps move the
// clock instead of waiting, so runs are repeatable and fast.
#include "framework/core/IntRect.h"
#include "framework/graphics/ImageData.h"
#include "game/app/MyGameApp.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform
{
class FakeEventSource;
class FakeCursorControl;
class VirtualAudioDevice;
} // namespace platform

class PlayDriver
{
public:
    // A fresh, empty user folder under the test's temporary folder; the
    // command line is what follows the program's name.
    explicit PlayDriver(const std::string& commandLine = std::string());
    ~PlayDriver();

    PlayDriver(const PlayDriver&) = delete;
    PlayDriver& operator=(const PlayDriver&) = delete;

    // Starts the game; returns at the start of its first frame.
    void Start();
    // Holds the loading thread before the main-menu phase until ReleaseLoading
    // (call before Start): the loading screen then shows a fixed count.
    void HoldLoadingBeforeMainMenu();
    // Holds it after the main-menu phase, before the in-game phase: the main
    // menu and the map run, and a level asked for waits behind its loading
    // band.
    void HoldLoadingBeforeInGame();
    void ReleaseLoading();
    // An untouched, calm screen's frames come farther apart, as in the
    // program (call before Start): a frame is then one picture, whose game
    // time passes in several updates of 10 ms. Without this every frame of an
    // untouched screen keeps its 10 ms, so that scripts count time in frames.
    void ShowCalmScreensAsTheGameDoes();
    // Runs the game from one of the demo's other settings, the game folder
    // "variants/<name>" beside the program (call before Start): the game
    // reads its settings from the folder it stands in.
    void UseSettingsVariant(const std::string& name);
    // The folder the game stands in: its data, its log and its templates.
    std::string GameFolder() const;
    // The loading thread waits at the gate.
    bool LoadingHeld() const;
    // Waits in real time, with the game held at a frame's start, until the
    // loading thread reaches the gate / has finished; false after `seconds`.
    // The frames that follow then see the same loading state on every run.
    bool WaitUntilLoadingHeld(int seconds);
    bool WaitUntilLoaded(int seconds);

    // Lets the game run this many frames; false when it ended meanwhile.
    bool Frames(int count);
    // The frames the game has started so far: how long a scenario played.
    int FramesRun() const;
    // The game's clock, in milliseconds: it moves by each frame's length.
    uint32_t GameTimeMs() const;
    // Runs frames until the condition holds at a frame's start; false when it
    // did not within the limit or the game ended.
    bool RunUntil(const std::function<bool()>& condition, int frameLimit);
    bool RunUntilLog(const std::string& piece, int frameLimit);
    // Runs until the game ends by itself; its exit code, or -1 when it did not.
    int RunToEnd(int frameLimit);
    // Draws the last frame once more and shows it, on the game's thread at
    // the game time it was drawn at, without a step of the game between:
    // the same moment drawn another way (a switch of how it draws changed
    // meanwhile). False when the game has ended.
    bool DrawAgain();

    // Input, read by the game at its next frame (a click moves the mouse and
    // lets one frame run first). Positions are the logical screen's (the
    // window shows it 1:1).
    void MoveMouse(int x, int y);
    void Click(int x, int y);
    // The same with the right button.
    void RightClick(int x, int y);
    // The left button pressed where the mouse is moved to (one frame to
    // arrive, one to press), and let go; each runs its frames.
    void PressMouse(int x, int y);
    void ReleaseMouse(int x, int y);
    // Presses at the first point, moves to the second in `steps` frames and
    // lets go there: a player dragging something across the screen.
    void Drag(int fromX, int fromY, int toX, int toY, int steps);
    void PressKey(int virtualKey);
    void Type(const std::string& utf8);
    void Close();

    // The picture of the last frame drawn, 1024 x 768, 32-bit.
    ImageData Capture();
    // The last frame drawn against the reviewed picture "golden/<name>.png"
    // of this test folder.
    testing::AssertionResult MatchesPicture(const std::string& name);
    // The part (x, y, width, height) of the last frame drawn against its
    // reviewed picture: for a screen whose other parts differ between runs.
    testing::AssertionResult MatchesPicturePart(const std::string& name, int x, int y, int width,
                                                int height);

    // The last frame drawn against another scenario's reviewed picture
    // "golden/<name>.png" everywhere but in the parts left out (x, y,
    // width, height): a run that must show what that one showed, but for
    // parts it draws otherwise by design. The picture is only read, never
    // rewritten.
    testing::AssertionResult MatchesPictureOutside(const std::string& name,
                                                   const std::vector<IntRect>& leftOut);

    MyGameApp& App();
    bool Ended() const;
    // Every log line so far, and whether one contains the piece.
    std::vector<std::string> LogLines() const;
    bool LogHas(const std::string& piece) const;
    // The names of the sounds the game asked the sound card to play.
    std::vector<std::string> SoundsPlayed() const;
    // The window shows the pointer of the game's cursor file
    // "Data/Images/Interface/Cursors/<name>.cur": its picture and hot spot.
    testing::AssertionResult ShowsCursor(const std::string& name) const;
    // The per-user folder of this game: profiles.xml and the saves.
    std::string UserDataFolder() const;
    std::string ReadUserFile(const std::string& name) const;
    // A file the user folder holds when the game starts (call before Start);
    // the name may lead through folders, which are made.
    void PlaceUserFile(const std::string& name, const std::string& text);

    class Hooks;

private:
    void GameThread();
    // Queues the press or release of the button (platform::EventButton) at
    // the point.
    void PushButton(int x, int y, bool down, int button);
    void OnFrameStart();

    std::string commandLine;
    std::string gameFolder;
    // The player's data folder of this run (the game's user data folder).
    TempFolder userFolder;
    std::string userRoot;
    // The folder the game chose for its user files, as it told the machine.
    std::string chosenUserFolder;
    uint32_t now = 100000;
    std::unique_ptr<platform::FakeEventSource> events;
    std::unique_ptr<platform::FakeCursorControl> cursors;
    std::shared_ptr<platform::VirtualAudioDevice> soundCard;
    std::unique_ptr<Hooks> hooks;
    std::unique_ptr<MyGameApp> app;
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable changed;
    int framesAllowed = 0;
    int framesRun = 0;
    // DrawAgain's request to the game's thread, and its answer.
    bool drawAgain = false;
    bool drawnAgain = false;
    bool atFrameStart = false;
    bool ended = false;
    int exitCode = -1;
    std::vector<std::string> log;
    std::vector<std::string> sounds;
    std::vector<std::pair<std::string, std::string>> userFiles;
    bool holdLoading = false;
    bool calmScreens = false;
    enum class Gate
    {
        BeforeMainMenu,
        BeforeInGame
    };
    Gate gate = Gate::BeforeMainMenu;
    bool loadingHeld = false;
};
