#pragma once

// Shows the back buffer in an SDL window: the picture (or a source rectangle of
// it) is copied into a streaming texture and stretched over the whole window.
// Private to the graphics device.

#include "platform/graphics/GraphicsTypes.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform
{

class DeviceSurface;

class Presenter
{
public:
    explicit Presenter(SDL_Window* window);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    SDL_Window* Window() const { return window_; }
    // False when the window cannot show anything (no renderer); the device goes on.
    bool Show(const DeviceSurface& backBuffer, const IntRectLTRB& source);

private:
    SDL_Window* window_;
    SDL_Renderer* renderer_ = nullptr;
    bool ownRenderer_ = false;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
};

} // namespace platform
