#pragma once
#include "framework/core/String.h"
#include "platform/Cursor.h"
#include "platform/EventSource.h"
#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <memory>

class AudioInterface;
class GameAppBase;
class GraphicsInterface;

// The machine as the application base sees it: clock, sleep, message box,
// folders, window, events, cursor and the two devices. Each is replaceable, so
// the frame loop, the error reports and the window procedure run in tests
// without a display; Default() gives the real ones.
struct AppServices
{
    // Milliseconds of a 1 ms clock; wraps at 2^32.
    std::function<uint32_t()> clock;
    std::function<void(uint32_t milliseconds)> sleep;
    std::function<void(const String& text, const String& caption)> errorBox;
    std::function<void(uint32_t seed)> seedRandom;

    // The process's 8-bit command line, split by the application.
    std::function<String()> commandLine;
    std::function<String()> executablePath;
    std::function<String()> getCurrentFolder;
    std::function<void(const String& folder)> setCurrentFolder;
    std::function<String()> appDataFolder;
    std::function<void(const String& folder)> setUserDataFolder;
    std::function<bool(platform::DisplayMode& mode)> desktopMode;

    std::function<bool(const String& className)> registerWindowClass;
    std::function<void()> unregisterWindowClass;
    // Null on failure.
    std::function<std::unique_ptr<platform::Window>(const platform::WindowDesc& desc)> createWindow;

    // Not owned. Null: the application reads the machine's own, made when the
    // window class is registered.
    platform::EventSource* events = nullptr;
    platform::CursorControl* cursors = nullptr;

    // The devices, owned by the application once made. A factory that is not
    // set leaves its device null.
    std::function<GraphicsInterface*(GameAppBase& app)> createGraphics;
    std::function<AudioInterface*(GameAppBase& app)> createAudio;

    static AppServices Default();
};
