#pragma once
#include "framework/app/AppGraphicsHost.h"
#include "framework/app/AppServices.h"
#include "framework/app/BorderDrawer.h"
#include "framework/app/InputListener.h"
#include "framework/core/Array.h"
#include "framework/core/IntPoint.h"
#include "framework/core/IntRect.h"
#include "framework/core/Log.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "framework/core/WString.h"
#include "platform/EventTranslator.h"

#include <cstdint>
#include <memory>

class AudioInterface;
class Canvas;
class GraphicsInterface;
struct ImageData;
class Material;
class ResourceManager;
class WidgetManager;

// The application object: exactly one exists, made by the entry point as the
// game's subclass. It owns the window and the devices, runs the program, paces
// the frame loop, hands window input to the input listeners, keeps the log
// sinks and the mouse cursor state.
class GameAppBase : public LogWriter
{
public:
    // The name the game window's class is registered under.
    static constexpr const char* kWindowClassName = "ZORERARIVIRI_FRAMEWORK_WINDOW";

    explicit GameAppBase(AppServices services = AppServices::Default());
    ~GameAppBase() override;
    GameAppBase(const GameAppBase&) = delete;
    GameAppBase& operator=(const GameAppBase&) = delete;

    // Initialize, MainLoop, OnMainLoopExit and Uninitialize inside the last
    // handler of the program, which reports an uncaught error in a message box;
    // after such an error Uninitialize does not run. Returns exitCode.
    int Run();

    virtual void Quit();
    void QuitWithCode(int code);
    virtual void OnMainLoopExit() {}
    virtual void Update(float dt);
    virtual void Draw();
    virtual void DrawBorders(Canvas* canvas, const IntRect& left, const IntRect& right,
                             const IntRect& top, const IntRect& bottom);
    virtual void Present();
    virtual void DrawAndCapture(const IntRect& source, const IntPoint& size, ImageData& out);
    virtual void SetWindowed(bool windowed);
    virtual void Initialize();
    virtual void Uninitialize();
    virtual void MainLoop();
    virtual void OnDeactivate() {}
    virtual void OnActivate() {}
    virtual void Tick();

    void SystemInitialize();
    void SystemUninitialize();
    // Makes the game window, windowed or full screen as `windowed` says; a
    // window that exists already is destroyed first.
    void CreateGameWindow();
    void UpdateClientRect();
    void PumpMessages();
    // The window procedure: one message of the window, as Windows would send it.
    void WindowProc(const platform::WindowMessage& message);

    int FindArgument(const char* text) const;
    int FindArgument(const String& text) const;
    // The LogWriter: the text goes to every sink of logSinks, in order.
    void WriteLog(const String& text) override;

    // The mouse in game units; with clamp, inside the logical screen.
    IntPoint GetCursorPosition(bool clamp) const;
    IntPoint GetCursorScreenPosition() const;
    // Draw `image` (its `rect`, whole when rect's width is 0) as the mouse
    // cursor; null goes back to the platform cursor.
    void SetCustomCursor(const Rect& rect, const Vector2& hotspot, Material* image);
    void ShowCursor(bool show);
    void SetCursorHandle(const platform::Cursor* handle);

    // The broadcasts to every input listener, in list order.
    void OnChar(int code);
    void OnKeyDown(int key);
    void OnKeyUp(int key);
    void OnMouseMove(int32_t x, int32_t y);
    void OnMouseDown(int32_t x, int32_t y, int button);
    void OnMouseUp(int32_t x, int32_t y, int button);
    void OnMouseWheel(int delta);
    void AddInputListener(InputListener* listener);
    void RemoveInputListener(InputListener* listener);

    // Splits an 8-bit command line: every byte of 33..126 belongs to an
    // argument, every other byte separates; quotes mean nothing.
    static void SplitCommandLine(const String& commandLine, Array<String>& out);
    // The game coordinate of a client pixel: the viewport's corner taken off,
    // times the scale, rounded half away from zero; not clamped.
    int32_t ClientToGameX(int32_t px) const;
    int32_t ClientToGameY(int32_t py) const;

    // The time step the next frame's update receives.
    static float GetFrameTimeStep();

    platform::Window* GetWindow() const { return window.get(); }
    // What the graphics device is given to reach the window and the viewport.
    AppGraphicsHost& GetGraphicsHost() { return graphicsHost; }
    platform::EventSource& GetEventSource() const { return *events; }
    const AppServices& GetServices() const { return services; }
    // The devices and managers this object owns; null outside
    // SystemInitialize..SystemUninitialize (the devices) or
    // Initialize..Uninitialize (the widget and resource managers).
    GraphicsInterface* GetGraphics() const { return graphics.get(); }
    AudioInterface* GetAudio() const { return audio.get(); }
    ResourceManager* GetResources() const { return resources.get(); }
    WidgetManager* GetWidgets() const { return widgets.get(); }

    String companyName = "ZorerarIviri";
    String productName = "Product";
    WString windowTitle;
    String language = "english";
    String executableFolder;
    String executableName;
    Array<String> arguments;
    Array<InputListener*> inputListeners;
    Array<LogSink*> logSinks;
    int32_t width = 800;
    int32_t height = 600;
    int32_t bitsPerPixel = 0;
    IntRect clientRect;
    IntRect viewport;
    Vector2 scale = Vector2(1.0f, 1.0f);
    bool windowed = true;
    bool vsync = false;
    bool inactive = false;
    bool modeChanging = false;
    float maxTimeStep = 0.1f;
    float activeFrameTime = 0.01f;
    float inactiveFrameTime = 1.0f / 30.0f;
    // Frames that show nothing new for `idleAfterFrames` in a row: the screen is idle and
    // frames come at `idleFrameTime` until one shows something again.
    float idleFrameTime = 1.0f / 30.0f;
    // The shortest frame: the display shows no more than one picture per
    // refresh, so frames that come faster are drawn for nobody. Set from the
    // window's display when the window is made; 0 (no display) sets no bound.
    float displayFrameTime = 0.0f;
    int32_t idleAfterFrames = 10;
    int32_t unchangedFrames = 0;
    // A calm screen: nobody has given input for `calmAfterMs`, however much of
    // the picture moves (drifting clouds and rain change most of it, and 30
    // pictures a second show them as smoothly as 100). Its pictures come
    // `calmFrameTime` apart at the shortest; the game time between two of
    // them passes in 10 ms updates as on a busy screen, so nothing moves
    // otherwise than at 100 frames a second. Any input or a window change
    // brings the usual frames back. `calmPacing` false: a calm screen keeps
    // the usual frames. Every screen keeps 30 pictures a second while calm:
    // a palm swaying or a villager walking at fewer moves in jerks; what a
    // calm frame costs comes down by drawing only what moved.
    bool calmPacing = true;
    uint32_t calmAfterMs = 2000;
    float calmFrameTime = 1.0f / 30.0f;
    uint32_t lastInputMs = 0;
    bool lowCpuMode = false;
    uint32_t runTimeMs = 0;
    bool cursorVisible = true;
    Material* customCursor = nullptr;
    Rect customCursorRect;
    Vector2 customCursorHotspot;
    float fps = 0.0f;
    float averageFps = 0.0f;
    float minFps = 0.0f;
    float maxFps = 0.0f;
    FileLogSink fileLogSink;
    uint8_t keyboardState[256] = {};
    int32_t exitCode = 0;
    uint32_t startTime = 0;
    bool drawing = false;
    bool quitting = false;
    bool minimized = false;
    bool audioPaused = false;
    bool systemCursorShown = true;
    uint32_t fpsSampleTime = 0;
    int32_t fpsFrames = 0;
    uint32_t fpsMilliseconds = 0;
    int64_t fpsTotalFrames = 0;
    int64_t fpsTotalMilliseconds = 0;
    int32_t iconId = 0;
    String savedFolder;
    int32_t desktopBitsPerPixel = 0;
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    bool newWindowsVersion = true;
    bool writeLogToGameFolder = false;
    const platform::Cursor* cursorHandle = nullptr;

protected:
    void ParseCommandLine();
    void ResetFrameStatistics();
    void UpdateFrameStatistics();
    void ChooseWindowCursor();
    // The part of the screen that shows the logical screen, in screen pixels.
    IntRect GetGameArea() const;
    void DeleteWidgetManager();
    // Hands the resource manager to the caller: a subclass whose loading
    // thread still uses it at shut-down keeps it alive past Uninitialize.
    std::unique_ptr<ResourceManager> TakeResources();
    // A bench that drives the widget tree without Initialize (the tests'
    // screen benches) hands over the device and the managers it made; they
    // then go as Initialize's own would.
    void AdoptGraphics(std::unique_ptr<GraphicsInterface> device);
    void AdoptResources(std::unique_ptr<ResourceManager> manager);
    void AdoptWidgetManager(std::unique_ptr<WidgetManager> manager);
    // Logs the text of an unhandled error, shows it in the error box and sets
    // a non-zero exit code.
    void ReportFailure(const String& text, const String& caption);

private:
    static constexpr int kEarlyLogLimit = 256 * 1024;
    String earlyLog;
    AppServices services;
    AppGraphicsHost graphicsHost{*this};
    // Torn down in a fixed order by Uninitialize (or the destructor): the
    // widgets first, which may still hold resources, then the resources,
    // then the devices they were made on.
    std::unique_ptr<GraphicsInterface> graphics;
    std::unique_ptr<AudioInterface> audio;
    std::unique_ptr<ResourceManager> resources;
    std::unique_ptr<WidgetManager> widgets;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::EventSource> ownedEvents;
    std::unique_ptr<platform::CursorControl> ownedCursors;
    platform::EventSource* events = nullptr;
    platform::CursorControl* cursors = nullptr;
    bool classRegistered = false;
    // The last frame was a calm one, drawn for several 10 ms frames of game
    // time, and the game time its updates still owe.
    bool pacedFrame = false;
    float pacedTime = 0.0f;
    // Whether this update asks the display for new events (each ask costs
    // the connection to it a few calls). Between two pictures it is asked
    // once: by the calm frame's wait for input, which leaves what came
    // meanwhile read, or else by the first update; the updates after that
    // follow one another without a pause and take what was read already.
    bool askDisplay = true;
    bool displayWaitedOn = false;
    // When the next calm picture is due, on the clock.
    double calmBeat = 0.0;
};

// The one application object, or null.
GameAppBase* GetApp();

// Set when an unhandled error has been reported; from then on paint messages
// no longer draw.
bool IsErrorShown();
void SetErrorShown(bool shown);
