#include "framework/app/GameAppBase.h"

#include "framework/audio/AudioInterface.h"
#include "framework/core/Exception.h"
#include "framework/core/FileHelpers.h"
#include "framework/core/Format.h"
#include "framework/core/MathUtils.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/TextConversion.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/GraphicsInterface.h"
#include "framework/graphics/Material.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "platform/FileSystem.h"
#include "platform/Window.h"

#include <algorithm>
#include <exception>

namespace
{

GameAppBase* application = nullptr;
bool errorShown = false;

// The time step of the previous frame, handed to the next frame's update.
float frameTimeStep = 0.0f;

bool IsArgumentByte(unsigned char c)
{
    return c >= 33 && c <= 126;
}

// The maker and product names become folder names under the user's data
// folder; a name that could climb out of it or hide itself falls back to the
// framework's default.
bool IsSafeFolderName(const String& name)
{
    if (name.IsEmpty() || name[0] == '.')
        return false;
    for (int i = 0; i < name.GetLength(); ++i)
    {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':')
            return false;
    }
    return true;
}

int32_t RoundToInt(float value)
{
    return static_cast<int32_t>(Round(value));
}

} // namespace

GameAppBase* GetApp()
{
    return application;
}

bool IsErrorShown()
{
    return errorShown;
}

void SetErrorShown(bool shown)
{
    errorShown = shown;
}

float GameAppBase::GetFrameTimeStep()
{
    return frameTimeStep;
}

GameAppBase::GameAppBase(AppServices givenServices) : services(std::move(givenServices))
{
    // A test may replace a few services only; the rest are the machine's own.
    AppServices defaults = AppServices::Default();
    auto fill = [](auto& service, auto& fallback)
    {
        if (!service)
            service = std::move(fallback);
    };
    fill(services.clock, defaults.clock);
    fill(services.sleep, defaults.sleep);
    fill(services.errorBox, defaults.errorBox);
    fill(services.seedRandom, defaults.seedRandom);
    fill(services.commandLine, defaults.commandLine);
    fill(services.executablePath, defaults.executablePath);
    fill(services.getCurrentFolder, defaults.getCurrentFolder);
    fill(services.setCurrentFolder, defaults.setCurrentFolder);
    fill(services.appDataFolder, defaults.appDataFolder);
    fill(services.setUserDataFolder, defaults.setUserDataFolder);
    fill(services.desktopMode, defaults.desktopMode);
    fill(services.registerWindowClass, defaults.registerWindowClass);
    fill(services.unregisterWindowClass, defaults.unregisterWindowClass);
    fill(services.createWindow, defaults.createWindow);

    events = services.events;
    cursors = services.cursors;
    if (cursors == nullptr)
    {
        ownedCursors = std::make_unique<platform::SdlCursorControl>();
        cursors = ownedCursors.get();
    }

    application = this;
    SetLogWriter(this);
    platform::IgnoreFileSizeLimitSignal();
    // One application runs per process; its first frame starts from a step of 0.
    frameTimeStep = 0.0f;

    String drive;
    String folder;
    SplitPath(services.executablePath(), &drive, &folder, &executableName, nullptr);
    executableFolder = drive + folder;
    if (!executableFolder.IsEmpty())
        services.setCurrentFolder(executableFolder);
    ParseCommandLine();
}

GameAppBase::~GameAppBase()
{
    // After an unhandled error Uninitialize did not run: the devices, the
    // window and the class still exist and go here, in the same order.
    DeleteWidgetManager();
    resources.reset();
    if (graphics != nullptr || audio != nullptr || window || classRegistered)
        SystemUninitialize();
    SetLogWriter(nullptr);
    if (application == this)
        application = nullptr;
}

void GameAppBase::SplitCommandLine(const String& commandLine, Array<String>& out)
{
    const char* text = commandLine.c_str();
    const int length = commandLine.GetLength();
    int i = 0;
    while (i < length)
    {
        while (i < length && !IsArgumentByte(static_cast<unsigned char>(text[i])))
            ++i;
        const int start = i;
        while (i < length && IsArgumentByte(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > start)
            out.Add(String(text + start, i - start));
    }
}

void GameAppBase::ParseCommandLine()
{
    SplitCommandLine(services.commandLine(), arguments);
    savedFolder = services.getCurrentFolder();
    platform::DisplayMode mode;
    if (services.desktopMode(mode))
    {
        desktopBitsPerPixel = mode.bitsPerPixel;
        desktopWidth = mode.width;
        desktopHeight = mode.height;
    }
    // The graphics device reads newWindowsVersion; every machine we run on
    // counts as a current one. The 1 ms timer resolution is the clock's own.
    newWindowsVersion = true;
}

int GameAppBase::Run()
{
    startTime = services.clock();
    lastInputMs = startTime;
    try
    {
        Initialize();
        MainLoop();
        OnMainLoopExit();
        Uninitialize();
    }
    catch (AssertionFailedException& e)
    {
        e.Print();
        const String text = Format("Expression:  %s\nFile: %s\nLine: %i\n\nOccured:\n%s",
                                   e.GetMessage(), e.file, e.line, e.GetTrace());
        ReportFailure(text, "Assertion failed");
    }
    catch (Exception& e)
    {
        SetErrorShown(true);
        e.Print();
        ReportFailure("Message:\n  " + e.GetMessage() + "\n\nOccured:\n" + e.GetTrace(),
                      "Unhandled exception");
    }
    catch (const std::exception& e)
    {
        // Errors of the C++ library (memory exhausted, a bad container use)
        // are reported like ours rather than ending the program silently.
        SetErrorShown(true);
        LogPrintf("error: %s\n", e.what());
        ReportFailure(String("Message:\n  ") + e.what() + "\n\nOccured:\n", "Unhandled exception");
    }
    return exitCode;
}

void GameAppBase::ReportFailure(const String& text, const String& caption)
{
    // The box may not show (no display, no desktop session): the error box
    // also writes its text to the log and to standard error, and the exit
    // code tells whoever started the program.
    services.errorBox(text, caption);
    if (exitCode == 0)
        exitCode = 1;
}

void GameAppBase::Initialize()
{
    TRACE_BEGIN
    services.seedRandom(services.clock() & 0xffff);
    SystemInitialize();
    ResetFrameStatistics();
    // Made before any screen, the manager is the first of the input
    // listeners it joins.
    widgets = std::make_unique<WidgetManager>(this);
    widgets->SetRect(Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
    resources = std::make_unique<ResourceManager>([this] { return quitting; });
    TRACE_END("GameAppBase::Initialize")
}

void GameAppBase::Uninitialize()
{
    TRACE_BEGIN
    DeleteWidgetManager();
    resources.reset();
    TextTable::Clear();
    SystemUninitialize();
    logSinks.Remove(&fileLogSink);
    TRACE_END("GameAppBase::Uninitialize")
}

void GameAppBase::DeleteWidgetManager()
{
    widgets.reset();
}

std::unique_ptr<ResourceManager> GameAppBase::TakeResources()
{
    return std::move(resources);
}

void GameAppBase::AdoptGraphics(std::unique_ptr<GraphicsInterface> device)
{
    graphics = std::move(device);
}

void GameAppBase::AdoptResources(std::unique_ptr<ResourceManager> manager)
{
    resources = std::move(manager);
}

void GameAppBase::AdoptWidgetManager(std::unique_ptr<WidgetManager> manager)
{
    widgets = std::move(manager);
}

void GameAppBase::SystemInitialize()
{
    TRACE_BEGIN
    String company = companyName;
    String product = productName;
    const bool badCompany = !company.IsEmpty() && !IsSafeFolderName(company);
    const bool badProduct = !product.IsEmpty() && !IsSafeFolderName(product);
    if (badCompany)
        company = "ZorerarIviri";
    if (badProduct)
        product = "Product";
    String userFolder = executableFolder;
    if (!company.IsEmpty() && !product.IsEmpty())
    {
        const String appData = services.appDataFolder();
        if (!appData.IsEmpty())
            userFolder = Format("%s/%s/%s/", appData, company, product);
    }
    services.setUserDataFolder(userFolder);

    const String logFolder = writeLogToGameFolder ? executableFolder : userFolder;
    fileLogSink.Open(logFolder + executableName + ".log.txt", false);
    if (!logSinks.Contains(&fileLogSink))
        logSinks.Add(&fileLogSink);
    if (!earlyLog.IsEmpty())
    {
        // What was logged before the log had a file (the version settings
        // are read in the constructor) is written first.
        fileLogSink.Write(earlyLog);
        earlyLog = String();
    }
    if (badCompany)
        LogPrintf("warning: maker name \"%s\" cannot name a folder; using \"%s\"\n", companyName,
                  company);
    if (badProduct)
        LogPrintf("warning: product name \"%s\" cannot name a folder; using \"%s\"\n", productName,
                  product);

    if (!services.registerWindowClass(kWindowClassName))
    {
        // The reason (no display, a driver that shows nothing) is what the
        // player needs to read.
        const std::string reason = platform::Window::LastError();
        throw Exception(reason.empty() ? String("RegisterClass() failed.")
                                       : "RegisterClass() failed: " + String(reason.c_str()));
    }
    classRegistered = true;
    if (events == nullptr)
    {
        ownedEvents = std::make_unique<platform::SdlEventSource>();
        events = ownedEvents.get();
    }

    // The factories hand over what they make.
    if (services.createGraphics)
        graphics.reset(services.createGraphics(*this));
    if (services.createAudio)
        audio.reset(services.createAudio(*this));
    TRACE_END("GameAppBase::SystemInitialize")
}

void GameAppBase::SystemUninitialize()
{
    graphics.reset();
    audio.reset();
    window.reset();
    if (ownedEvents)
    {
        events = nullptr;
        ownedEvents.reset();
    }
    if (classRegistered)
        services.unregisterWindowClass();
    classRegistered = false;
    if (!savedFolder.IsEmpty())
        services.setCurrentFolder(savedFolder);
}

void GameAppBase::CreateGameWindow()
{
    window.reset();
    platform::WindowDesc desc;
    desc.title = WideToUtf8(windowTitle).c_str();
    desc.width = width < 1 ? 640 : width;
    desc.height = height < 1 ? 480 : height;
    desc.fullscreen = !windowed;
    desc.iconId = iconId;
    window = services.createWindow(desc);
    if (!window)
        throw Exception("CreateWindowEx() failed.");
    if (windowed)
        window->BringToFront();
    window->SetUserData(this);
    const int refresh = window->RefreshRate();
    displayFrameTime = refresh > 0 ? 1.0f / static_cast<float>(refresh) : 0.0f;
}

void GameAppBase::UpdateClientRect()
{
    if (!window)
        return;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    window->GetPosition(x, y);
    window->GetClientSize(w, h);
    clientRect = IntRect(x, y, w, h);
    // Before a mode has set the viewport the whole client area shows the
    // logical screen; dividing by the empty viewport would give an infinite scale.
    const int viewWidth = viewport.w > 0 ? viewport.w : clientRect.w;
    const int viewHeight = viewport.h > 0 ? viewport.h : clientRect.h;
    scale.x = viewWidth > 0 ? static_cast<float>(width) / static_cast<float>(viewWidth) : 1.0f;
    scale.y = viewHeight > 0 ? static_cast<float>(height) / static_cast<float>(viewHeight) : 1.0f;
}

void GameAppBase::MainLoop()
{
    while (!quitting)
        Tick();
}

void GameAppBase::Quit()
{
    // A failure that already asked to end keeps its code when the window
    // is closed afterwards.
    if (!quitting)
        exitCode = 0;
    quitting = true;
}

void GameAppBase::QuitWithCode(int code)
{
    quitting = true;
    exitCode = code;
}

void GameAppBase::Tick()
{
    const uint32_t t0 = services.clock();
    runTimeMs = t0 - startTime;
    const bool wasPaced = pacedFrame;
    if (wasPaced)
    {
        // The calm frame before was shown once for several 10 ms frames: their
        // game time passes in their steps, what is left over with the next
        // frame's, so that the game moves as it would at 100 frames a second
        // and only the pictures come farther apart.
        const float owed = pacedTime + frameTimeStep;
        const int steps = std::max(1, static_cast<int>(owed / activeFrameTime));
        pacedTime = std::max(0.0f, owed - static_cast<float>(steps) * activeFrameTime);
        for (int i = 0; i < steps && !quitting; ++i)
        {
            askDisplay = i == 0 && !displayWaitedOn;
            Update(activeFrameTime);
        }
    }
    else
    {
        pacedTime = 0.0f;
        askDisplay = !displayWaitedOn;
        Update(frameTimeStep);
    }
    askDisplay = true;
    displayWaitedOn = false;
    Draw();
    Present();
    if (graphics != nullptr && graphics->LastPresentUnchanged())
        ++unchangedFrames;
    else
        unchangedFrames = 0;
    const bool calm = calmPacing && graphics != nullptr && t0 - lastInputMs >= calmAfterMs;
    pacedFrame = false;

    const uint32_t elapsed = services.clock() - t0;
    float dt = static_cast<float>(elapsed) * 0.001f;
    if (dt >= maxTimeStep)
    {
        dt = maxTimeStep;
    }
    else if (lowCpuMode)
    {
        // While the loading thread works the main thread leaves it most of
        // the machine: it sleeps twice its own frame.
        uint32_t rest = elapsed * 2;
        if (rest > 250)
            rest = 250;
        if (rest != 0)
        {
            services.sleep(rest);
            dt = static_cast<float>(elapsed) * 0.001f + static_cast<float>(rest) * 0.001f;
        }
    }
    else
    {
        const bool idle = unchangedFrames >= idleAfterFrames;
        float frame = inactive ? inactiveFrameTime : (idle ? idleFrameTime : activeFrameTime);
        if (calm && frame < calmFrameTime)
            frame = calmFrameTime;
        pacedFrame = calm && !inactive && frame > activeFrameTime;
        if (frame < displayFrameTime)
            frame = displayFrameTime;
        if (frame > dt)
        {
            // Computed in single precision and truncated: a 4 ms frame sleeps
            // 5 ms, since 0.01f - 0.004f is 0.0059999996.
            uint32_t rest = static_cast<uint32_t>((frame - dt) * 1000.0f);
            if (pacedFrame)
            {
                // Calm pictures keep to a steady beat rather than to a rest
                // after each: a wait that overran (a loaded machine wakes
                // late) shortens the next, so that they still come 30 a
                // second. A frame that fell behind the beat starts it anew.
                const double beat = static_cast<double>(frame) * 1000.0;
                const double now = static_cast<double>(t0) + static_cast<double>(elapsed);
                calmBeat = wasPaced ? calmBeat + beat : static_cast<double>(t0) + beat;
                if (calmBeat < now || calmBeat > now + beat)
                    calmBeat = static_cast<double>(t0) + beat;
                rest = static_cast<uint32_t>(std::max(0.0, calmBeat - now));
            }
            // A calm frame is long: input that comes meanwhile ends the wait,
            // so that the first move or click after a quiet spell is answered
            // at once, and the frame is as long as it lasted.
            if (calm && events != nullptr && events->WaitForEvent(rest))
            {
                dt = std::min(frame, static_cast<float>(services.clock() - t0) * 0.001f);
                displayWaitedOn = true;
            }
            else
            {
                services.sleep(rest);
                dt = frame;
            }
        }
    }
    frameTimeStep = dt;
}

void GameAppBase::ResetFrameStatistics()
{
    fps = 0.0f;
    averageFps = 0.0f;
    minFps = 99999.0f;
    maxFps = 0.0f;
    fpsFrames = 0;
    fpsMilliseconds = 0;
    fpsTotalFrames = 0;
    fpsTotalMilliseconds = 0;
    fpsSampleTime = services.clock();
}

void GameAppBase::UpdateFrameStatistics()
{
    const uint32_t now = services.clock();
    ++fpsFrames;
    fpsMilliseconds += now - fpsSampleTime;
    fpsSampleTime = now;
    if (fpsMilliseconds <= 200)
        return;
    fpsTotalFrames += fpsFrames;
    fpsTotalMilliseconds += fpsMilliseconds;
    fps = static_cast<float>(fpsFrames) * 1000.0f / static_cast<float>(fpsMilliseconds);
    fpsFrames = 0;
    fpsMilliseconds = 0;
    averageFps =
        static_cast<float>(fpsTotalFrames) * 1000.0f / static_cast<float>(fpsTotalMilliseconds);
    if (fps < minFps)
        minFps = fps;
    if (fps > maxFps)
        maxFps = fps;
}

void GameAppBase::Update(float dt)
{
    TRACE_BEGIN
    PumpMessages();
    UpdateFrameStatistics();
    if (widgets != nullptr)
        widgets->Update(dt);
    if (audio != nullptr)
    {
        if (inactive || minimized)
        {
            if (!audioPaused)
            {
                audio->Pause();
                audioPaused = true;
            }
        }
        else if (audioPaused)
        {
            audio->Resume();
            audioPaused = false;
        }
        audio->Update(dt);
    }
    TRACE_END("GameAppBase::Update")
}

void GameAppBase::Draw()
{
    TRACE_BEGIN
    if (graphics == nullptr || minimized || modeChanging)
        return;
    drawing = true;
    graphics->BeginFrame();
    if (widgets != nullptr)
        widgets->Draw();
    if (viewport.x > 0 || viewport.y > 0)
    {
        const int32_t left = RoundToInt(static_cast<float>(viewport.x) * scale.x);
        const int32_t right =
            RoundToInt(static_cast<float>(clientRect.w - viewport.w - viewport.x) * scale.x);
        const int32_t top = RoundToInt(static_cast<float>(viewport.y) * scale.y);
        const int32_t bottom =
            RoundToInt(static_cast<float>(clientRect.h - viewport.h - viewport.y) * scale.y);
        Canvas canvas(this);
        DrawBorders(&canvas, IntRect(0, 0, left, height), IntRect(width + left, 0, right, height),
                    IntRect(0, 0, width, top), IntRect(0, height + top, width, bottom));
        canvas.Finish();
    }
    graphics->EndFrame();
    drawing = false;
    TRACE_END("GameAppBase::Draw")
}

void GameAppBase::DrawBorders(Canvas* canvas, const IntRect& left, const IntRect& right,
                              const IntRect& top, const IntRect& bottom)
{
    if (canvas == nullptr)
        return;
    const Color black(0, 0, 0, 255);
    auto fill = [canvas, &black](const IntRect& bar)
    {
        canvas->DrawImageStretched(nullptr, black, static_cast<float>(bar.x),
                                   static_cast<float>(bar.y), static_cast<float>(bar.w),
                                   static_cast<float>(bar.h));
    };
    if (left.w > 0)
        fill(left);
    if (right.w > 0)
        fill(right);
    if (top.h > 0)
        fill(top);
    if (bottom.h > 0)
        fill(bottom);
}

void GameAppBase::Present()
{
    if (graphics == nullptr)
        return;
    graphics->Present();
}

void GameAppBase::DrawAndCapture(const IntRect& source, const IntPoint& size, ImageData& out)
{
    if (graphics == nullptr)
        return;
    Draw();
    graphics->CaptureRect(out, source, size);
}

void GameAppBase::SetWindowed(bool newWindowed)
{
    windowed = newWindowed;
    modeChanging = true;
    if (graphics != nullptr)
        graphics->SetMode(width, height, &windowed);
    if (widgets != nullptr)
        widgets->SetRect(Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
    modeChanging = false;
}

int GameAppBase::FindArgument(const char* text) const
{
    for (int i = 0; i < arguments.GetCount(); ++i)
    {
        if (arguments[i] == text)
            return i;
    }
    return -1;
}

int GameAppBase::FindArgument(const String& text) const
{
    return FindArgument(text.c_str());
}

void GameAppBase::WriteLog(const String& text)
{
    // Until the log file is known, messages are kept (up to a bound) to be
    // written to it first.
    if (!logSinks.Contains(&fileLogSink) && earlyLog.GetLength() < kEarlyLogLimit)
        earlyLog += text;
    for (LogSink* sink : logSinks)
        sink->Write(text);
}

int32_t GameAppBase::ClientToGameX(int32_t px) const
{
    return RoundToInt(static_cast<float>(px - viewport.x) * scale.x);
}

int32_t GameAppBase::ClientToGameY(int32_t py) const
{
    return RoundToInt(static_cast<float>(py - viewport.y) * scale.y);
}

IntPoint GameAppBase::GetCursorScreenPosition() const
{
    int32_t x = 0;
    int32_t y = 0;
    if (events != nullptr)
        events->GetCursorScreenPosition(x, y);
    return IntPoint(x, y);
}

IntPoint GameAppBase::GetCursorPosition(bool clamp) const
{
    const IntPoint screen = GetCursorScreenPosition();
    int32_t x = ClientToGameX(screen.x - clientRect.x);
    int32_t y = ClientToGameY(screen.y - clientRect.y);
    if (clamp)
    {
        x = x < 0 ? 0 : (x > width - 1 ? width - 1 : x);
        y = y < 0 ? 0 : (y > height - 1 ? height - 1 : y);
    }
    return IntPoint(x, y);
}

IntRect GameAppBase::GetGameArea() const
{
    if (viewport.w <= 0 || viewport.h <= 0)
        return clientRect;
    return IntRect(clientRect.x + viewport.x, clientRect.y + viewport.y, viewport.w, viewport.h);
}

void GameAppBase::ChooseWindowCursor()
{
    const IntPoint position = GetCursorScreenPosition();
    if (GetGameArea().Contains(position.x, position.y))
    {
        if (customCursor != nullptr)
        {
            cursors->SetNoCursor();
            return;
        }
        if (cursorHandle != nullptr)
        {
            cursors->SetCursor(cursorHandle);
            return;
        }
    }
    cursors->SetCursor(nullptr);
}

void GameAppBase::SetCustomCursor(const Rect& rect, const Vector2& hotspot, Material* image)
{
    if (image != nullptr)
    {
        customCursorRect = rect;
        if (rect.w == 0.0f)
        {
            customCursorRect = Rect(0.0f, 0.0f, static_cast<float>(image->GetWidth()),
                                    static_cast<float>(image->GetHeight()));
        }
        customCursorHotspot = hotspot;
    }
    if (cursorVisible && image != customCursor)
    {
        if (customCursor != nullptr && image == nullptr && !systemCursorShown)
        {
            cursors->ShowSystemCursor(true);
            systemCursorShown = true;
        }
        else if (customCursor == nullptr && image != nullptr && systemCursorShown)
        {
            cursors->ShowSystemCursor(false);
            systemCursorShown = false;
        }
    }
    customCursor = image;
}

void GameAppBase::ShowCursor(bool show)
{
    if (cursorVisible == show)
        return;
    cursorVisible = show;
    if (customCursor != nullptr)
        return;
    if (systemCursorShown != show)
    {
        cursors->ShowSystemCursor(show);
        systemCursorShown = show;
    }
}

void GameAppBase::SetCursorHandle(const platform::Cursor* handle)
{
    if (handle == cursorHandle)
        return;
    cursorHandle = handle;
    cursors->SetCursor(handle);
}

void GameAppBase::PumpMessages()
{
    if (events == nullptr)
        return;
    platform::Event event;
    std::vector<platform::WindowMessage> messages;
    while (askDisplay ? events->PollEvent(event) : events->PollReadEvent(event))
    {
        messages.clear();
        platform::TranslateEvent(event, messages);
        for (const platform::WindowMessage& message : messages)
            WindowProc(message);
    }
    events->GetKeyboardState(keyboardState);
}

void GameAppBase::WindowProc(const platform::WindowMessage& message)
{
    using platform::MessageId;
    const int32_t x = ClientToGameX(message.x);
    const int32_t y = ClientToGameY(message.y);
    // Whatever the player does, and whatever happens to the window, is shown
    // at once: the screen is no longer calm.
    lastInputMs = services.clock();
    switch (message.id)
    {
    case MessageId::Move:
        UpdateClientRect();
        break;
    case MessageId::Size:
        minimized = message.wParam == platform::SizeKind::Minimized;
        // Maximising the window asks for full screen. Some window managers
        // report a maximise while the mode is being set or the window is
        // already full screen; toggling then would flip the mode back.
        if (message.wParam == platform::SizeKind::Maximized && !modeChanging && windowed)
        {
            if (window)
                window->Restore();
            SetWindowed(!windowed);
        }
        UpdateClientRect();
        break;
    case MessageId::Paint:
        if (!IsErrorShown())
            Draw();
        break;
    case MessageId::Close:
        Quit();
        break;
    case MessageId::ActivateApp:
        inactive = message.wParam == 0;
        if (inactive)
            OnDeactivate();
        else
            OnActivate();
        break;
    case MessageId::SetCursor:
        ChooseWindowCursor();
        break;
    case MessageId::KeyDown:
        OnKeyDown(static_cast<int>(message.wParam));
        break;
    case MessageId::KeyUp:
        OnKeyUp(static_cast<int>(message.wParam));
        break;
    case MessageId::Char:
        OnChar(static_cast<int>(message.wParam));
        break;
    case MessageId::SysKeyDown:
        if (message.wParam == 13)
            SetWindowed(!windowed);
        break;
    case MessageId::SysKeyUp:
        break;
    case MessageId::MouseMove:
        OnMouseMove(x, y);
        break;
    case MessageId::LeftButtonDown:
    case MessageId::RightButtonDown:
    case MessageId::MiddleButtonDown:
    {
        const int button = message.id == MessageId::LeftButtonDown    ? 1
                           : message.id == MessageId::RightButtonDown ? 2
                                                                      : 3;
        if (events != nullptr)
            events->SetMouseCapture(true);
        OnMouseDown(x, y, button);
        break;
    }
    case MessageId::LeftButtonUp:
    case MessageId::RightButtonUp:
    case MessageId::MiddleButtonUp:
    {
        const int button = message.id == MessageId::LeftButtonUp    ? 1
                           : message.id == MessageId::RightButtonUp ? 2
                                                                    : 3;
        if (events != nullptr)
            events->SetMouseCapture(false);
        OnMouseUp(x, y, button);
        break;
    }
    case MessageId::MouseWheel:
        OnMouseWheel(static_cast<int16_t>(message.wParam >> 16) / 120);
        break;
    }
}

void GameAppBase::AddInputListener(InputListener* listener)
{
    inputListeners.Add(listener);
}

void GameAppBase::RemoveInputListener(InputListener* listener)
{
    inputListeners.Remove(listener);
}

// Listeners may join or leave while input is being handed out (a screen made
// or deleted by a click), so the list is walked by index and re-read each step.
#define BROADCAST(call)                                                                            \
    for (int i = 0; i < inputListeners.GetCount(); ++i)                                            \
        inputListeners[i]->call;

void GameAppBase::OnChar(int code)
{
    BROADCAST(OnChar(code))
}

void GameAppBase::OnKeyDown(int key)
{
    BROADCAST(OnKeyDown(key))
}

void GameAppBase::OnKeyUp(int key)
{
    BROADCAST(OnKeyUp(key))
}

void GameAppBase::OnMouseMove(int32_t x, int32_t y)
{
    BROADCAST(OnMouseMove(x, y))
}

void GameAppBase::OnMouseDown(int32_t x, int32_t y, int button)
{
    BROADCAST(OnMouseDown(x, y, button))
}

void GameAppBase::OnMouseUp(int32_t x, int32_t y, int button)
{
    BROADCAST(OnMouseUp(x, y, button))
}

void GameAppBase::OnMouseWheel(int delta)
{
    BROADCAST(OnMouseWheel(delta))
}

#undef BROADCAST
