#include "platform/Window.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>

namespace platform
{
namespace
{

std::string registeredClass;
int registrations = 0;
std::string lastError;
// Video started by the desktop-mode query and kept running for the window
// class: stopping and restarting it at once made SDL fail to reach a freshly
// started X server and fall back to its invisible offscreen driver.
bool desktopQueryHoldsVideo = false;

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string DescribeDisplays()
{
    const std::string x11 = EnvironmentValue("DISPLAY");
    const std::string wayland = EnvironmentValue("WAYLAND_DISPLAY");
    std::string text = x11.empty() ? "DISPLAY is not set" : "DISPLAY is \"" + x11 + "\"";
    text += wayland.empty() ? ", WAYLAND_DISPLAY is not set"
                            : ", WAYLAND_DISPLAY is \"" + wayland + "\"";
    return text;
}

// SDL falls back to drivers that show nothing when no display can be
// reached; the game would then run on with no window at all. Those drivers
// are accepted only when SDL_VIDEODRIVER names them (tests, CI).
bool IsInvisibleDriver(const char* driver)
{
    return driver != nullptr &&
           (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

bool DriverWasAskedFor(const char* driver)
{
    const std::string wanted = EnvironmentValue("SDL_VIDEODRIVER");
    if (wanted.empty() || driver == nullptr)
        return false;
    // SDL_VIDEODRIVER may list several drivers separated by commas.
    size_t start = 0;
    while (start <= wanted.size())
    {
        size_t end = wanted.find(',', start);
        if (end == std::string::npos)
            end = wanted.size();
        if (SDL_strcasecmp(wanted.substr(start, end - start).c_str(), driver) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Starts SDL's video; false with the reason in lastError when no display can
// be opened or SDL chose a driver that shows nothing without being asked to.
bool StartVideo()
{
    lastError.clear();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        lastError = std::string("no display could be opened (") + SDL_GetError() + "; " +
                    DescribeDisplays() + ")";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsInvisibleDriver(driver) && !DriverWasAskedFor(driver))
    {
        lastError = std::string("no display could be opened: SDL chose its \"") + driver +
                    "\" video driver, which shows no window (" + DescribeDisplays() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

const char* UserDataKey()
{
    return registeredClass.empty() ? "window" : registeredClass.c_str();
}

} // namespace

bool Window::RegisterClass(const std::string& className)
{
    if (!StartVideo())
        return false;
    registeredClass = className;
    ++registrations;
    return true;
}

void Window::UnregisterClass()
{
    if (registrations == 0)
        return;
    --registrations;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (registrations == 0 && desktopQueryHoldsVideo)
    {
        desktopQueryHoldsVideo = false;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool Window::IsClassRegistered()
{
    return registrations > 0;
}

std::unique_ptr<Window> Window::Create(const WindowDesc& desc)
{
    if (registrations == 0)
    {
        lastError = "the window class is not registered";
        return nullptr;
    }
    Uint32 flags = 0;
    int x = SDL_WINDOWPOS_UNDEFINED;
    int y = SDL_WINDOWPOS_UNDEFINED;
    if (desc.fullscreen)
    {
        flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_SHOWN;
        x = 0;
        y = 0;
    }
    else
    {
        flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* window = SDL_CreateWindow(desc.title.c_str(), x, y, desc.width, desc.height, flags);
    if (window == nullptr)
    {
        lastError = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(window));
}

std::string Window::LastError()
{
    return lastError;
}

Window::~Window()
{
    // The graphics device presents through a renderer of this window. SDL
    // keeps watching a renderer's window until the renderer is destroyed, so
    // it has to go first.
    if (SDL_Renderer* renderer = SDL_GetRenderer(window))
        SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

void* Window::NativeHandle() const
{
    return window;
}

void Window::SetUserData(void* data)
{
    SDL_SetWindowData(window, UserDataKey(), data);
}

void* Window::GetUserData() const
{
    return SDL_GetWindowData(window, UserDataKey());
}

void Window::Show()
{
    SDL_ShowWindow(window);
}

void Window::Hide()
{
    SDL_HideWindow(window);
}

bool Window::IsVisible() const
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
}

void Window::BringToFront()
{
    SDL_RaiseWindow(window);
}

void Window::Minimize()
{
    SDL_MinimizeWindow(window);
}

void Window::Restore()
{
    SDL_RestoreWindow(window);
}

void Window::SetTitle(const std::string& utf8)
{
    SDL_SetWindowTitle(window, utf8.c_str());
}

std::string Window::GetTitle() const
{
    const char* title = SDL_GetWindowTitle(window);
    return title != nullptr ? title : "";
}

void Window::SetClientSize(int width, int height)
{
    SDL_SetWindowSize(window, width, height);
}

void Window::GetClientSize(int& width, int& height) const
{
    SDL_GetWindowSize(window, &width, &height);
}

void Window::SetPosition(int x, int y)
{
    SDL_SetWindowPosition(window, x, y);
}

void Window::GetPosition(int& x, int& y) const
{
    SDL_GetWindowPosition(window, &x, &y);
}

void Window::Centre()
{
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

bool Window::SetFullscreen(bool fullscreen, bool desktop)
{
    Uint32 flags = 0;
    if (fullscreen)
        flags = desktop ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;
    if (fullscreen && !desktop)
    {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        SDL_DisplayMode wanted{};
        wanted.w = width;
        wanted.h = height;
        SDL_DisplayMode closest{};
        const int display = SDL_GetWindowDisplayIndex(window);
        if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &wanted, &closest) != nullptr)
            SDL_SetWindowDisplayMode(window, &closest);
    }
    if (SDL_SetWindowFullscreen(window, flags) != 0)
    {
        lastError = SDL_GetError();
        return false;
    }
    return true;
}

int Window::RefreshRate() const
{
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    // Some X servers (a virtual one among them) tell no rate: the common one
    // is taken. The dummy driver shows nothing to anyone and has none.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "dummy") == 0)
        return 0;
    return kAssumedRefreshRate;
}

bool Window::IsFullscreen() const
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetBordered(bool bordered)
{
    SDL_SetWindowBordered(window, bordered ? SDL_TRUE : SDL_FALSE);
}

void Window::SetResizable(bool resizable)
{
    SDL_SetWindowResizable(window, resizable ? SDL_TRUE : SDL_FALSE);
}

void Window::PostCloseRequest()
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&event);
}

bool GetDesktopDisplayMode(DisplayMode& mode)
{
    mode = DisplayMode{};
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (started && !StartVideo())
        return false;
    SDL_DisplayMode desktop{};
    const bool ok = SDL_GetDesktopDisplayMode(0, &desktop) == 0;
    if (ok)
    {
        mode.bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(desktop.format));
        if (mode.bitsPerPixel == 24 && SDL_BYTESPERPIXEL(desktop.format) == 4)
            mode.bitsPerPixel = 32;
        mode.width = desktop.w;
        mode.height = desktop.h;
    }
    // Kept running for the window class that follows (it is stopped when the
    // class is unregistered); with no class to come it is stopped now.
    if (started && ok)
        desktopQueryHoldsVideo = true;
    else if (started)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

} // namespace platform
