#pragma once

// Shows the back buffer in an SDL window. The picture (or the source rectangle
// of it) goes straight into the window's own surface: copied when it is as big
// as the window, stretched over it otherwise; a frame that changed only part of
// the picture copies or stretches and shows that part alone. A shown window
// whose surface is laid out as the back buffer (same size and byte order, rows
// end to end) lends the back buffer its pixels, and the device draws straight
// into them: nothing is copied, the window is only told which parts changed.
// Where the window has no surface of a usable format the picture goes into a
// streaming texture stretched over the whole window by a renderer. Private to
// the graphics device.

#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/Stretch.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform
{

class DeviceSurface;
struct RowClip;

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
    // `changedParts`, when not empty, hold every pixel of the back buffer
    // that differs from the picture shown last (right and bottom exclusive).
    // `changedRows`, when given with them, narrows them row by row: a pixel
    // outside every clip's intervals is as it was shown (the clips share no
    // pixel). A picture copied 1:1 then copies those intervals of the parts
    // alone (the window is still told of the parts as rectangles).
    bool Show(const DeviceSurface& backBuffer, const IntRectLTRB& source, bool changed = true,
              std::span<const IntRectLTRB> changedParts = {},
              std::span<const RowClip> changedRows = {});
    // Lends `backBuffer` the window's own pixels when it can show them as
    // they stand (the picture in it is carried over), and keeps lending them
    // while it can. False when the back buffer lost its picture: its lent
    // pixels went with a window that was gone before it could be told.
    bool Lend(DeviceSurface& backBuffer);
    // The back buffer draws into its own pixels again, the picture carried
    // over from the window's (false when that could not be: the window is
    // gone). Done before anything may take the window's pixels away.
    bool TakeBack();
    // How many pictures went to the window, and how many pixels were copied
    // for them (for tests and benchmarks).
    uint64_t Presents() const { return presents_; }
    uint64_t PixelsCopied() const { return pixelsCopied_; }

private:
    // The window still exists: checked through its id, never through the
    // pointer, which dangles once the window's owner has destroyed it.
    bool WindowAlive() const;
    // The picture straight into the window's surface, stretched to the
    // window's size if need be; false when that cannot be.
    bool ShowOnSurface(const DeviceSurface& backBuffer, const IntRectLTRB& source,
                       std::span<const IntRectLTRB> changedParts,
                       std::span<const RowClip> changedRows);
    bool ShowThroughRenderer(const DeviceSurface& backBuffer, const IntRectLTRB& source,
                             std::span<const IntRectLTRB> changedParts);

    SDL_Window* window_;
    uint32_t windowId_ = 0;
    SDL_Renderer* renderer_ = nullptr;
    bool ownRenderer_ = false;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool shown_ = false;
    // The window surface holds the picture shown last (cleared when anything
    // else may have drawn into the window).
    bool surfaceHolds_ = false;
    bool textureHolds_ = false; // likewise the texture
    // The back buffer drawing into the window's pixels, and the surface
    // that holds them (neither while nothing is lent).
    DeviceSurface* lentTo_ = nullptr;
    SDL_Surface* lentSurface_ = nullptr;
    Stretch stretch_;
    std::vector<SDL_Rect> windowParts_; // kept from picture to picture
    uint64_t presents_ = 0;
    uint64_t pixelsCopied_ = 0;
    // Set by the event watch when the window reports it must be painted again.
    std::atomic<bool> exposed_{false};
    static int WatchEvents(void* self, ::SDL_Event* event);
};

} // namespace platform
