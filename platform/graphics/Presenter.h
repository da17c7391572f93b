#pragma once

// Shows the back buffer in an SDL window: the picture (or a source rectangle of
// it) is copied into a streaming texture and stretched over the whole window.
// Private to the graphics device.

#include "platform/graphics/GraphicsTypes.h"

#include <atomic>
#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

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

    // True while this presenter shows into that very window (a window made
    // again at the same address is another window).
    bool Serves(SDL_Window* window) const;
    // False when the window cannot show anything (no renderer); the device goes on.
    // `changed` false: the picture is the one shown last time; it is neither
    // uploaded nor presented again, unless the window was exposed (uncovered,
    // restored) since and needs its picture back.
    bool Show(const DeviceSurface& backBuffer, const IntRectLTRB& source, bool changed = true);

private:
    // The window still exists: checked through its id, never through the
    // pointer, which dangles once the window's owner has destroyed it.
    bool WindowAlive() const;

    SDL_Window* window_;
    uint32_t windowId_ = 0;
    SDL_Renderer* renderer_ = nullptr;
    bool ownRenderer_ = false;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool shown_ = false;
    // Set by the event watch when the window reports it must be painted again.
    std::atomic<bool> exposed_{false};
    static int WatchEvents(void* self, ::SDL_Event* event);
};

} // namespace platform
