#include "platform/graphics/Presenter.h"

#include "platform/graphics/GraphicsDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform
{

namespace
{

// Copies `rows` rows of `width` pixels from the back buffer (`stride` pixels
// a row) into the window's surface; nonzero when a conversion failed.
int CopyRows(const uint32_t* from, uint8_t* target, int width, int rows, int stride,
             const SDL_Surface& surface, bool sameOrder)
{
    if (!sameOrder)
        return SDL_ConvertPixels(width, rows, SDL_PIXELFORMAT_ARGB8888, from, stride * 4,
                                 surface.format->format, target, surface.pitch);
    // The rows are copied as they stand, not converted pixel by pixel.
    for (int y = 0; y < rows; ++y)
        std::memcpy(target + size_t(y) * size_t(surface.pitch), from + size_t(y) * size_t(stride),
                    size_t(width) * 4);
    return 0;
}

// The window keeps our byte order (its fourth byte unused or alpha).
bool SameOrder(const SDL_Surface& surface)
{
    const uint32_t format = surface.format->format;
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

} // namespace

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
    TakeBack();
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
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != presenter->windowId_)
        return 1;
    const auto what = event->window.event;
    // A window made another size gets a surface of that size, and a window
    // being destroyed is first hidden: either way its pixels are about to go,
    // and the back buffer takes back the picture while they are still there.
    if (what == SDL_WINDOWEVENT_SIZE_CHANGED || what == SDL_WINDOWEVENT_HIDDEN)
        presenter->TakeBack();
    if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_RESTORED ||
        what == SDL_WINDOWEVENT_SIZE_CHANGED)
        presenter->exposed_ = true;
    return 1;
}

bool Presenter::Lend(DeviceSurface& bb)
{
    if (lentTo_ != nullptr && lentTo_ != &bb)
        TakeBack();
    if (lentTo_ != nullptr)
    {
        if (WindowAlive())
            return true;
        // The window went without being hidden first (its video was shut
        // down): its pixels, and the picture in them, went with it.
        lentTo_->MovePixels(nullptr);
        lentTo_ = nullptr;
        lentSurface_ = nullptr;
        surfaceHolds_ = false;
        return false;
    }
    if (!WindowAlive() || renderer_ || SDL_GetRenderer(window_))
        return true;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if ((flags & SDL_WINDOW_SHOWN) == 0 || (flags & SDL_WINDOW_MINIMIZED) != 0)
        return true;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || !surface->pixels || SDL_MUSTLOCK(surface) || !SameOrder(*surface) ||
        surface->w != bb.Width() || surface->h != bb.Height() || surface->pitch != bb.Width() * 4)
        return true;
    auto* window = static_cast<uint32_t*>(surface->pixels);
    std::memcpy(window, bb.Pixels(), size_t(bb.Width()) * size_t(bb.Height()) * 4);
    bb.MovePixels(window);
    lentTo_ = &bb;
    lentSurface_ = surface;
    return true;
}

bool Presenter::TakeBack()
{
    if (lentTo_ == nullptr)
        return true;
    DeviceSurface& bb = *lentTo_;
    lentTo_ = nullptr;
    lentSurface_ = nullptr;
    surfaceHolds_ = false;
    const uint32_t* window = bb.MovePixels(nullptr);
    if (!WindowAlive())
        return false;
    std::memcpy(bb.Pixels(), window, size_t(bb.Width()) * size_t(bb.Height()) * 4);
    return true;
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
                     std::span<const IntRectLTRB> changedParts,
                     std::span<const RowClip> changedRows)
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
        changedParts = {};
    if (changedParts.empty())
        changedRows = {};
    if (!ShowOnSurface(bb, source, changedParts, changedRows) &&
        !ShowThroughRenderer(bb, source, changedParts))
        return false;
    shown_ = true;
    ++presents_;
    return true;
}

bool Presenter::ShowOnSurface(const DeviceSurface& bb, const IntRectLTRB& source,
                              std::span<const IntRectLTRB> changedParts,
                              std::span<const RowClip> changedRows)
{
    // A window with a renderer belongs to it; the two must not both draw into it.
    if (renderer_ || SDL_GetRenderer(window_))
        return false;
    const int w = source.right - source.left;
    const int h = source.bottom - source.top;
    // Lent pixels show the whole back buffer as it stands, nothing else.
    if (lentTo_ != nullptr && (lentTo_ != &bb || w != bb.Width() || h != bb.Height() ||
                               source.left != 0 || source.top != 0))
        TakeBack();
    const bool lent = lentTo_ != nullptr;
    // The window's own pixels (shared memory on X11) rather than a texture
    // of a renderer SDL would make behind it: only the parts copied are sent.
    // While they are lent the surface is not asked for again: asking would
    // make a new one in place of one gone stale, and free the pixels lent.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = lent ? lentSurface_ : SDL_GetWindowSurface(window_);
    if (!surface)
        return false;
    const bool sameOrder = SameOrder(*surface);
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
    // The parts of the window to write.
    windowParts_.clear();
    if (surfaceHolds_ && !changedParts.empty())
    {
        for (const IntRectLTRB& changed : changedParts)
        {
            // The changed part in the source rectangle's own coordinates.
            IntRectLTRB part{std::max(changed.left, source.left) - source.left,
                             std::max(changed.top, source.top) - source.top,
                             std::min(changed.right, source.right) - source.left,
                             std::min(changed.bottom, source.bottom) - source.top};
            if (part.left >= part.right || part.top >= part.bottom)
                continue;
            if (stretched)
                part = stretch_.TargetPart(part);
            if (part.left < part.right && part.top < part.bottom)
                windowParts_.push_back(
                    SDL_Rect{part.left, part.top, part.right - part.left, part.bottom - part.top});
        }
        if (windowParts_.empty())
            return true; // the pixels shown are the pixels of this frame
    }
    else
    {
        windowParts_.push_back(SDL_Rect{0, 0, surface->w, surface->h});
        changedRows = {};
    }
    surfaceHolds_ = false;
    if (lent)
    {
        // The picture is in the window's pixels already: it is only sent.
        if (SDL_UpdateWindowSurfaceRects(window_, windowParts_.data(), int(windowParts_.size())) ==
            0)
        {
            surfaceHolds_ = true;
            textureHolds_ = false;
            return true;
        }
        // The surface went stale unannounced: the picture is taken back,
        // and copied whole into the window's new pixels.
        TakeBack();
        return ShowOnSurface(bb, source, {}, {});
    }
    const uint32_t* first =
        bb.Pixels() + size_t(source.top) * size_t(bb.Width()) + size_t(source.left);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    int converted = 0;
    uint64_t copied = 0;
    const int bytesPerPixel = surface->format->BytesPerPixel;
    auto into = [&](int x, int y)
    { return pixels + size_t(y) * size_t(surface->pitch) + size_t(x) * size_t(bytesPerPixel); };
    auto from = [&](int x, int y) { return first + size_t(y) * size_t(bb.Width()) + size_t(x); };
    for (const SDL_Rect& part : windowParts_)
    {
        if (stretched)
        {
            stretch_.Run(first, size_t(bb.Width()) * 4, pixels, size_t(surface->pitch),
                         IntRectLTRB{part.x, part.y, part.x + part.w, part.y + part.h});
            copied += uint64_t(part.w) * uint64_t(part.h);
            continue;
        }
        if (changedRows.empty())
        {
            converted |= CopyRows(from(part.x, part.y), into(part.x, part.y), part.w, part.h,
                                  bb.Width(), *surface, sameOrder);
            copied += uint64_t(part.w) * uint64_t(part.h);
            continue;
        }
        // Only what was drawn again: the part's rows narrowed to their
        // changed intervals (beside a swaying tree's outline, and between
        // the banks of the map's fog, the window already shows these very
        // pixels).
        for (const RowClip& clip : changedRows)
            for (int y = part.y; y < part.y + part.h; ++y)
            {
                const size_t row = size_t(y + source.top);
                if (row >= clip.left.size())
                    break;
                const int x0 = std::max(part.x, clip.left[row] - source.left);
                const int x1 = std::min(part.x + part.w - 1, clip.right[row] - source.left);
                if (x0 > x1)
                    continue;
                converted |= CopyRows(from(x0, y), into(x0, y), x1 - x0 + 1, 1, bb.Width(),
                                      *surface, sameOrder);
                copied += uint64_t(x1 - x0 + 1);
            }
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (converted != 0 ||
        SDL_UpdateWindowSurfaceRects(window_, windowParts_.data(), int(windowParts_.size())) != 0)
        return false;
    surfaceHolds_ = true;
    textureHolds_ = false;
    pixelsCopied_ += copied;
    return true;
}

bool Presenter::ShowThroughRenderer(const DeviceSurface& bb, const IntRectLTRB& source,
                                    std::span<const IntRectLTRB> changedParts)
{
    surfaceHolds_ = false;
    if (!renderer_)
    {
        // A renderer may make the window again, and its pixels with it.
        TakeBack();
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
    if (textureHolds_ && !changedParts.empty())
    {
        // One upload of the bounds of the changed parts.
        IntRectLTRB changed = changedParts.front();
        for (const IntRectLTRB& c : changedParts)
            changed = {std::min(changed.left, c.left), std::min(changed.top, c.top),
                       std::max(changed.right, c.right), std::max(changed.bottom, c.bottom)};
        const int left = std::max(changed.left, source.left) - source.left;
        const int top = std::max(changed.top, source.top) - source.top;
        const int right = std::min(changed.right, source.right) - source.left;
        const int bottom = std::min(changed.bottom, source.bottom) - source.top;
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
