#include "platform/graphics/Presenter.h"

#include "platform/graphics/GraphicsDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform
{

Presenter::Presenter(SDL_Window* window) : window_(window)
{
    if (!window_)
        return;
    windowId_ = SDL_GetWindowID(window_);
    SDL_AddEventWatch(&Presenter::WatchEvents, this);
    // The window may already have a renderer: share it rather than make a
    // second one. Otherwise one is made only when the picture must be stretched.
    renderer_ = SDL_GetRenderer(window_);
}

Presenter::~Presenter()
{
    if (window_)
        SDL_DelEventWatch(&Presenter::WatchEvents, this);
    // A window destroyed before us took its renderer and textures with it (its
    // owner destroys the renderer first, as SDL requires); touch nothing then.
    if (!WindowAlive() || SDL_GetRenderer(window_) != renderer_)
        return;
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (ownRenderer_)
        SDL_DestroyRenderer(renderer_);
}

int Presenter::WatchEvents(void* self, ::SDL_Event* event)
{
    auto* presenter = static_cast<Presenter*>(self);
    if (event->type == SDL_WINDOWEVENT && event->window.windowID == presenter->windowId_ &&
        (event->window.event == SDL_WINDOWEVENT_EXPOSED ||
         event->window.event == SDL_WINDOWEVENT_RESTORED ||
         event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        presenter->exposed_ = true;
    return 1;
}

bool Presenter::WindowAlive() const
{
    return window_ && SDL_WasInit(SDL_INIT_VIDEO) && windowId_ != 0 &&
           SDL_GetWindowFromID(windowId_) == window_;
}

bool Presenter::Serves(SDL_Window* window) const
{
    return window == window_ && (!window || WindowAlive());
}

bool Presenter::Show(const DeviceSurface& bb, const IntRectLTRB& source, bool changed,
                     const IntRectLTRB* changedPart)
{
    if (!WindowAlive())
        return false;
    const int w = source.right - source.left;
    const int h = source.bottom - source.top;
    if (w <= 0 || h <= 0)
        return false;
    const bool exposed = exposed_.exchange(false);
    if (!changed && shown_ && !exposed &&
        (surfaceHolds_ || (texture_ && textureWidth_ == w && textureHeight_ == h)))
        return true;
    shown_ = false;
    if (exposed)
        surfaceHolds_ = false;
    if (!changed)
        changedPart = nullptr;
    if (!ShowOnSurface(bb, source, changedPart) && !ShowThroughRenderer(bb, source, changedPart))
        return false;
    shown_ = true;
    ++presents_;
    return true;
}

bool Presenter::ShowOnSurface(const DeviceSurface& bb, const IntRectLTRB& source,
                              const IntRectLTRB* changedPart)
{
    // A window with a renderer belongs to it; the two must not both draw into it.
    if (renderer_ || SDL_GetRenderer(window_))
        return false;
    const int w = source.right - source.left;
    const int h = source.bottom - source.top;
    // The window's own pixels (shared memory on X11) rather than a texture
    // of a renderer SDL would make behind it: only the part copied is sent.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface)
        return false;
    const uint32_t format = surface->format->format;
    // The window keeps our byte order (its fourth byte unused or alpha).
    const bool sameOrder = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    const bool stretched = surface->w != w || surface->h != h;
    // A picture of another size than the window is stretched here, and only
    // where it changed, rather than by a renderer: a software renderer would
    // scale and send the whole window for every picture.
    if (stretched && !sameOrder)
        return false;
    if (stretched && !stretch_.Fits(w, h, surface->w, surface->h))
    {
        stretch_.SetSizes(w, h, surface->w, surface->h);
        surfaceHolds_ = false;
    }
    // The part of the window to write.
    SDL_Rect part{0, 0, surface->w, surface->h};
    if (surfaceHolds_ && changedPart)
    {
        // The changed part in the source rectangle's own coordinates.
        const int left = std::max(changedPart->left, source.left) - source.left;
        const int top = std::max(changedPart->top, source.top) - source.top;
        const int right = std::min(changedPart->right, source.right) - source.left;
        const int bottom = std::min(changedPart->bottom, source.bottom) - source.top;
        if (left >= right || top >= bottom)
            return true; // the pixels shown are the pixels of this frame
        IntRectLTRB window{left, top, right, bottom};
        if (stretched)
            window = stretch_.TargetPart(window);
        if (window.left >= window.right || window.top >= window.bottom)
            return true;
        part = SDL_Rect{window.left, window.top, window.right - window.left,
                        window.bottom - window.top};
    }
    surfaceHolds_ = false;
    const uint32_t* first =
        bb.Pixels() + size_t(source.top) * size_t(bb.Width()) + size_t(source.left);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    int converted = 0;
    if (stretched)
    {
        stretch_.Run(first, size_t(bb.Width()) * 4, pixels, size_t(surface->pitch),
                     IntRectLTRB{part.x, part.y, part.x + part.w, part.y + part.h});
    }
    else
    {
        first += size_t(part.y) * size_t(bb.Width()) + size_t(part.x);
        auto* target = pixels + size_t(part.y) * size_t(surface->pitch) +
                       size_t(part.x) * surface->format->BytesPerPixel;
        if (sameOrder)
        {
            // The rows are copied as they stand, not converted pixel by pixel.
            for (int y = 0; y < part.h; ++y)
                std::memcpy(target + size_t(y) * size_t(surface->pitch),
                            first + size_t(y) * size_t(bb.Width()), size_t(part.w) * 4);
        }
        else
        {
            converted = SDL_ConvertPixels(part.w, part.h, SDL_PIXELFORMAT_ARGB8888, first,
                                          bb.Width() * 4, format, target, surface->pitch);
        }
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (converted != 0 || SDL_UpdateWindowSurfaceRects(window_, &part, 1) != 0)
        return false;
    surfaceHolds_ = true;
    textureHolds_ = false;
    pixelsCopied_ += uint64_t(part.w) * uint64_t(part.h);
    return true;
}

bool Presenter::ShowThroughRenderer(const DeviceSurface& bb, const IntRectLTRB& source,
                                    const IntRectLTRB* changedPart)
{
    surfaceHolds_ = false;
    if (!renderer_)
    {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        ownRenderer_ = renderer_ != nullptr;
    }
    if (!renderer_ || SDL_GetRenderer(window_) != renderer_)
        return false;
    const int w = source.right - source.left;
    const int h = source.bottom - source.top;
    // The texture keeps the picture shown last: a frame that changed part of
    // it uploads that part.
    SDL_Rect part{0, 0, w, h};
    if (!texture_ || textureWidth_ != w || textureHeight_ != h)
    {
        if (texture_)
            SDL_DestroyTexture(texture_);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, w, h);
        textureWidth_ = w;
        textureHeight_ = h;
        textureHolds_ = false;
        if (!texture_)
            return false;
    }
    if (textureHolds_ && changedPart)
    {
        const int left = std::max(changedPart->left, source.left) - source.left;
        const int top = std::max(changedPart->top, source.top) - source.top;
        const int right = std::min(changedPart->right, source.right) - source.left;
        const int bottom = std::min(changedPart->bottom, source.bottom) - source.top;
        part = left < right && top < bottom ? SDL_Rect{left, top, right - left, bottom - top}
                                            : SDL_Rect{0, 0, 0, 0};
    }
    textureHolds_ = false;
    if (part.w > 0)
    {
        const uint32_t* first = bb.Pixels() + size_t(source.top + part.y) * size_t(bb.Width()) +
                                size_t(source.left + part.x);
        if (SDL_UpdateTexture(texture_, &part, first, bb.Width() * 4) != 0)
            return false;
    }
    textureHolds_ = true;
    // The copy covers the whole window: no clear is needed under it.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    pixelsCopied_ += uint64_t(part.w) * uint64_t(part.h);
    return true;
}

} // namespace platform
