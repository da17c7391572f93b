#pragma once

// The application side the renderer asks for, for benchmarks that draw
// without a window: no window handle (the device renders all the same),
// windowed, active, and every request about the window ignored.

#include "framework/graphics/GraphicsHost.h"

namespace bench
{

class HeadlessGraphicsHost : public GraphicsHost
{
public:
    void* GetWindowHandle() override { return nullptr; }
    bool IsWindowed() const override { return true; }
    bool IsInactive() const override { return false; }
    bool IsNewWindowsVersion() const override { return false; }
    void SetViewport(const IntRect&) override {}
    void SetTextureMemory(int) override {}
    void SetWindowed(bool) override {}
    void SetWindowStyle(bool) override {}
    void PlaceWindow(int, int, bool) override {}
    void HideWindow() override {}
};

} // namespace bench
