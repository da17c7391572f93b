#pragma once

// What the renderer needs of the application that owns it: the window and the
// flags it reads, the figures it writes back, and the window-mode switch it
// calls to bring a lost device back. The application implements it (or an
// adapter does); tests use a recording double.

#include "framework/core/IntRect.h"

class GraphicsHost
{
public:
    virtual ~GraphicsHost() = default;

    // The SDL window the device presents into, or null to render without one.
    virtual void* GetWindowHandle() = 0;
    virtual bool IsWindowed() const = 0;
    // Another application is active.
    virtual bool IsInactive() const = 0;
    // Windows versions that stretch a letterboxed picture themselves draw it
    // scaled instead; we keep the flag so both paths stay available.
    virtual bool IsNewWindowsVersion() const = 0;
    // Where the game picture lies on the screen, in desktop pixels.
    virtual void SetViewport(const IntRect& viewport) = 0;
    virtual void SetTextureMemory(int bytes) = 0;
    // The application's window-mode switch; it calls SetMode again, which
    // resets the device.
    virtual void SetWindowed(bool windowed) = 0;
    // Windowed: caption, system menu, minimise and maximise boxes. Full screen:
    // popup with a system menu, shown and brought to the front.
    virtual void SetWindowStyle(bool windowed) = 0;
    // Windowed: centre a window of this client size on the screen. Always: fill
    // the client area black and recompute the client rectangle and input scale.
    virtual void PlaceWindow(int clientWidth, int clientHeight, bool windowed) = 0;
    virtual void HideWindow() = 0;
};
