/*
 * Passes the graphics device's questions and requests on to the application and its window,
 * keeping only the texture memory figure itself. Calls that need the window fetch it afresh,
 * because the application can replace or drop it; while there is none, the handle is null and
 * window requests do nothing.
 */
#include "framework/app/AppGraphicsHost.h"

#include "framework/app/GameAppBase.h"

void* AppGraphicsHost::GetWindowHandle()
{
    platform::Window* window = app.GetWindow();
    return window != nullptr ? window->NativeHandle() : nullptr;
}

bool AppGraphicsHost::IsWindowed() const
{
    return app.windowed;
}

bool AppGraphicsHost::IsInactive() const
{
    return app.inactive;
}

bool AppGraphicsHost::IsNewWindowsVersion() const
{
    return app.newWindowsVersion;
}

void AppGraphicsHost::SetViewport(const IntRect& viewport)
{
    // Only stored here: the mouse scale follows at the next UpdateClientRect, such as the one that
    // ends PlaceWindow.
    app.viewport = viewport;
}

void AppGraphicsHost::SetTextureMemory(int bytes)
{
    textureMemory = bytes;
}

void AppGraphicsHost::SetWindowed(bool windowed)
{
    app.SetWindowed(windowed);
}

void AppGraphicsHost::SetWindowStyle(bool windowed)
{
    platform::Window* window = app.GetWindow();
    if (window == nullptr)
        return;
    if (windowed)
    {
        // A windowed game keeps its caption and boxes but loses the sizing
        // frame once a mode is set: the picture has the mode's size.
        window->SetFullscreen(false);
        window->SetBordered(true);
        window->SetResizable(false);
        return;
    }
    window->SetFullscreen(true);
    window->Show();
    window->BringToFront();
}

void AppGraphicsHost::PlaceWindow(int clientWidth, int clientHeight, bool windowed)
{
    platform::Window* window = app.GetWindow();
    if (window == nullptr)
        return;
    if (windowed)
    {
        window->SetClientSize(clientWidth, clientHeight);
        window->Centre();
        window->Show();
    }
    // Needed in full screen too, since the scale depends on the viewport: 800 game units across
    // 1600 pixels give 0.5.
    app.UpdateClientRect();
}

void AppGraphicsHost::HideWindow()
{
    if (platform::Window* window = app.GetWindow())
        window->Hide();
}
