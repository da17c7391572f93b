/*
 * Stands in for the operating system and the devices, so that tests can run the application base
 * with no real time, window or sound. FakeMachine hands out a table of callbacks that read and
 * write its own fields: a test sets those fields before a run and reads the records after it. The
 * recording devices and the listener turn the calls they override into lines of text, and a
 * graphics and an audio device given the same vector share one ordered list. The machine and those
 * vectors must outlive the application that uses them.
 */
#pragma once
// A machine for the application base without a display: a clock that moves
// only when told, a sleep that records and advances it, a message box that
// records, and the fake event source and cursor.
#include "framework/app/GameAppBase.h"
#include "framework/audio/AudioInterface.h"
#include "framework/graphics/GraphicsInterface.h"
#include "platform/Cursor.h"
#include "platform/EventSource.h"

#include <string>
#include <vector>

// One message box, kept as copies of its texts so that it can be checked after the application is
// gone.
struct ErrorBox
{
    std::string text;
    std::string caption;
};

struct FakeMachine
{
    // Milliseconds. It starts well above zero so that a test can place a start time before it: now
    // - 1000 is 4000 and does not wrap.
    uint32_t now = 5000;
    std::vector<uint32_t> sleeps;
    std::vector<ErrorBox> boxes;
    std::vector<std::string> currentFolders;
    std::string userFolder;
    std::string appData;
    std::string commandLine = "game.exe";
    // Set to false before the run to make registerWindowClass fail.
    bool classRegisters = true;
    int classRegistrations = 0;
    int classUnregistrations = 0;
    platform::FakeEventSource events;
    platform::FakeCursorControl cursors;

    // The callbacks capture this machine by address, so it must stay where it is while the
    // application lives. The graphics and audio factories are not set here; a test that wants a
    // device adds them to the result, and may replace other callbacks too.
    AppServices Services()
    {
        AppServices s;
        s.clock = [this] { return now; };
        // Time passes by exactly what was asked, so 4 ms of work and a sleep of 5 move the clock
        // by 9.
        s.sleep = [this](uint32_t ms)
        {
            sleeps.push_back(ms);
            now += ms;
        };
        s.errorBox = [this](const String& text, const String& caption) {
            boxes.push_back({text.c_str(), caption.c_str()});
        };
        s.seedRandom = [](uint32_t) {};
        s.commandLine = [this] { return String(commandLine.c_str()); };
        s.executablePath = [] { return String("/opt/tumbleroot/game.exe"); };
        // Gives the same folder whatever setCurrentFolder was told, so a restore shows as the last
        // entry of currentFolders.
        s.getCurrentFolder = [] { return String("/home/player/"); };
        s.setCurrentFolder = [this](const String& folder)
        { currentFolders.push_back(folder.c_str()); };
        s.appDataFolder = [this] { return String(appData.c_str()); };
        s.setUserDataFolder = [this](const String& folder) { userFolder = folder.c_str(); };
        s.desktopMode = [](platform::DisplayMode& mode)
        {
            mode = platform::DisplayMode{32, 1920, 1080};
            return true;
        };
        // Counts only registrations that succeed, so that the count can be held against the
        // unregistrations.
        s.registerWindowClass = [this](const String&)
        {
            if (classRegisters)
                ++classRegistrations;
            return classRegisters;
        };
        s.unregisterWindowClass = [this] { ++classUnregistrations; };
        // The window is null, which the application reports as a failed creation.
        s.createWindow = [](const platform::WindowDesc&)
        { return std::unique_ptr<platform::Window>(); };
        s.events = &events;
        s.cursors = &cursors;
        return s;
    }
};

// A graphics device that records the calls of the frame.
class RecordingGraphics : public GraphicsInterface
{
public:
    // Keeps a reference: the vector must outlive the device, whose destructor still writes to it.
    explicit RecordingGraphics(std::vector<std::string>& calls) : calls(calls) {}
    ~RecordingGraphics() override { calls.push_back("delete graphics"); }
    // The request is written down before the answer changes it, so a refused switch still reads as
    // full screen in the list while the caller finds windowed set.
    void SetMode(int width, int height, bool* windowed) override
    {
        calls.push_back("SetMode " + std::to_string(width) + "x" + std::to_string(height) +
                        (*windowed ? " windowed" : " full screen"));
        if (refuseFullScreen)
            *windowed = true;
    }
    void BeginFrame() override { calls.push_back("BeginFrame"); }
    void EndFrame() override { calls.push_back("EndFrame"); }
    void Present() override { calls.push_back("Present"); }
    // One entry a quad, from corners 0 and 2, cut to whole numbers; a null texture makes it a
    // fill. The colour is in decimal: opaque black, 0xFF000000, reads 4278190080.
    void DrawQuads(Material* texture, int count, const CanvasQuad* quads) override
    {
        for (int i = 0; i < count; ++i)
        {
            const CanvasQuad& q = quads[i];
            calls.push_back(
                std::string(texture ? "image" : "fill") + " " + std::to_string(int(q.x[0])) + "," +
                std::to_string(int(q.y[0])) + " to " + std::to_string(int(q.x[2])) + "," +
                std::to_string(int(q.y[2])) + " argb " + std::to_string(q.color.ToARGB()));
        }
    }

    std::vector<std::string>& calls;
    bool refuseFullScreen = false;
};

// An audio device that records pauses, resumes and updates.
class RecordingAudio : public AudioInterface
{
public:
    explicit RecordingAudio(std::vector<std::string>& calls) : calls(calls) {}
    ~RecordingAudio() override { calls.push_back("delete audio"); }
    void Pause() override { calls.push_back("Pause"); }
    void Resume() override { calls.push_back("Resume"); }
    // The step is left out, so the entry reads the same however long the frame took.
    void Update(float) override { calls.push_back("AudioUpdate"); }

    std::vector<std::string>& calls;
};

// Records everything the application broadcasts.
class RecordingListener : public InputListener
{
public:
    void OnChar(int code) override { log.push_back("char " + std::to_string(code)); }
    void OnKeyDown(int key) override { log.push_back("down " + std::to_string(key)); }
    void OnKeyUp(int key) override { log.push_back("up " + std::to_string(key)); }
    void OnMouseMove(int32_t x, int32_t y) override
    {
        log.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    }
    void OnMouseDown(int32_t x, int32_t y, int button) override
    {
        log.push_back("press " + std::to_string(x) + " " + std::to_string(y) + " " +
                      std::to_string(button));
    }
    void OnMouseUp(int32_t x, int32_t y, int button) override
    {
        log.push_back("release " + std::to_string(x) + " " + std::to_string(y) + " " +
                      std::to_string(button));
    }
    void OnMouseWheel(int delta) override { log.push_back("wheel " + std::to_string(delta)); }

    std::vector<std::string> log;
};
