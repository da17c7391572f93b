#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace platform
{

struct WindowDesc
{
    std::string title; // UTF-8
    int width = 640;   // client area
    int height = 480;
    bool fullscreen = false;
    int iconId = 0; // 0: none
};

struct DisplayMode
{
    int bitsPerPixel = 32;
    int width = 0;
    int height = 0;
};

// The game's one top-level window. Windowed it has a caption, a sizing frame
// and minimise and maximise boxes and starts hidden; full screen it covers the
// display from (0, 0) and starts visible.
class Window
{
public:
    // The window class that every game window belongs to. Registering it
    // starts the machine's video system, which windows, events and cursors
    // need; every successful registration is matched by one unregistration.
    static bool RegisterClass(const std::string& className);
    static void UnregisterClass();
    static bool IsClassRegistered();

    // Null on failure; LastError tells why.
    static std::unique_ptr<Window> Create(const WindowDesc& desc);
    static std::string LastError();

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The SDL_Window*, for the graphics device's presenter.
    void* NativeHandle() const;
    SDL_Window* GetSdlWindow() const { return window; }

    // The application pointer, kept as the window's user data under the class name.
    void SetUserData(void* data);
    void* GetUserData() const;

    void Show();
    void Hide();
    bool IsVisible() const;
    void BringToFront();
    void Minimize();
    void Restore();

    void SetTitle(const std::string& utf8);
    std::string GetTitle() const;

    void SetClientSize(int width, int height);
    void GetClientSize(int& width, int& height) const;
    // The client area's top-left corner in screen pixels.
    void SetPosition(int x, int y);
    void GetPosition(int& x, int& y) const;
    void Centre();

    // Full screen over the whole desktop (desktop true) or in a display mode
    // of the client size; false when the machine refuses.
    bool SetFullscreen(bool fullscreen, bool desktop = true);
    bool IsFullscreen() const;
    // Pictures a second the display the window is on shows: its own rate,
    // kAssumedRefreshRate when a display tells none, 0 without a display.
    int RefreshRate() const;
    static constexpr int kAssumedRefreshRate = 60;
    void SetBordered(bool bordered);
    // Queues the request to close that the user makes with the close box.
    void PostCloseRequest();
    void SetResizable(bool resizable);

private:
    explicit Window(SDL_Window* window) : window(window) {}
    SDL_Window* window;
};

// The primary display's current mode; false when it cannot be read (a zero
// mode is left in place).
bool GetDesktopDisplayMode(DisplayMode& mode);

} // namespace platform
