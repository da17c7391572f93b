#pragma once
#include "framework/graphics/GraphicsHost.h"

class GameAppBase;

// The application as the graphics device sees it: the window it presents
// into, the flags it reads, the viewport it writes back, and the window
// placement and style it asks for when it applies a mode.
class AppGraphicsHost final : public GraphicsHost
{
public:
    explicit AppGraphicsHost(GameAppBase& app) : app(app) {}

    void* GetWindowHandle() override;
    bool IsWindowed() const override;
    bool IsInactive() const override;
    bool IsNewWindowsVersion() const override;
    void SetViewport(const IntRect& viewport) override;
    void SetTextureMemory(int bytes) override;
    void SetWindowed(bool windowed) override;
    void SetWindowStyle(bool windowed) override;
    void PlaceWindow(int clientWidth, int clientHeight, bool windowed) override;
    void HideWindow() override;

    int GetTextureMemory() const { return textureMemory; }

private:
    GameAppBase& app;
    int textureMemory = 0;
};
