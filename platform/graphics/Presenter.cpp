#include "platform/graphics/Presenter.h"

#include "platform/graphics/GraphicsDevice.h"

#include <SDL.h>

namespace platform
{

Presenter::Presenter(SDL_Window* window) : window_(window)
{
    if (!window_)
        return;
    windowId_ = SDL_GetWindowID(window_);
    SDL_AddEventWatch(&Presenter::WatchEvents, this);
    // The window may already have a renderer (its owner draws the black fill
    // after a mode change through it); share it rather than make a second one.
    renderer_ = SDL_GetRenderer(window_);
    if (!renderer_)
    {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        ownRenderer_ = renderer_ != nullptr;
    }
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

bool Presenter::Show(const DeviceSurface& bb, const IntRectLTRB& source, bool changed)
{
    if (!renderer_ || !WindowAlive() || SDL_GetRenderer(window_) != renderer_)
        return false;
    int w = source.right - source.left;
    int h = source.bottom - source.top;
    if (w <= 0 || h <= 0)
        return false;
    if (!changed && shown_ && !exposed_.exchange(false) && texture_ && textureWidth_ == w &&
        textureHeight_ == h)
        return true;
    shown_ = false;
    if (!texture_ || textureWidth_ != w || textureHeight_ != h)
    {
        if (texture_)
            SDL_DestroyTexture(texture_);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, w, h);
        textureWidth_ = w;
        textureHeight_ = h;
        if (!texture_)
            return false;
    }
    const uint32_t* first = bb.Pixels() + size_t(source.top) * bb.Width() + source.left;
    SDL_UpdateTexture(texture_, nullptr, first, bb.Width() * 4);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    shown_ = true;
    return true;
}

} // namespace platform
