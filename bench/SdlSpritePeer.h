#pragma once

// The peer the sprite benchmarks compare against: SDL's own software renderer
// drawing alpha-blended sprites into an ARGB surface of the frame's size, on
// the calling thread. The sprites, their places and the way each frame is
// drawn (clear, one copy per sprite, flush) are the same for every benchmark
// that measures sprites, so that their figures compare like with like.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace bench
{

// A soft round blob with a coloured gradient, as sprites of a level look
// (ARGB words): solid in the middle, fading to clear at the rim.
inline std::vector<uint32_t> BlobPixels(int index, int size)
{
    std::vector<uint32_t> px(size_t(size) * size);
    const float half = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            float dx = (x + 0.5f - half) / half;
            float dy = (y + 0.5f - half) / half;
            float d = std::sqrt(dx * dx + dy * dy);
            int a = d >= 1.0f ? 0 : (d < 0.7f ? 255 : int((1.0f - d) / 0.3f * 255.0f));
            int r = (x * 4 + index * 30) & 255;
            int g = (y * 4 + index * 70) & 255;
            int b = (index * 40 + 100) & 255;
            px[size_t(y) * size + x] =
                (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
        }
    return px;
}

struct SpritePlace
{
    int x;
    int y;
    int texture;
};

// `count` sprites of `drawSize` pixels at pseudo-random whole-pixel places that
// leave `margin` pixels free at the right (room for a frame's shift), four in
// a row sharing a texture out of `textures`, as a batching canvas sees them.
inline std::vector<SpritePlace> SpritePlaces(int count, int drawSize, int width, int height,
                                             int textures, int margin = 0)
{
    std::vector<SpritePlace> places;
    uint32_t seed = 12345;
    auto next = [&]()
    {
        seed = seed * 214013u + 2531011u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < count; ++i)
    {
        const int x = int(next() % uint32_t(width - drawSize - margin));
        const int y = int(next() % uint32_t(height - drawSize));
        places.push_back({x, y, (i / 4) % textures});
    }
    return places;
}

class SdlSpritePeer
{
public:
    // One texture per entry of `textures`, each `texSize` square; `linear`
    // asks SDL to scale with its linear filter.
    SdlSpritePeer(int width, int height, const std::vector<std::vector<uint32_t>>& textures,
                  int texSize, bool linear)
    {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!target_)
            return;
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        if (!renderer_)
            return;
        for (const std::vector<uint32_t>& px : textures)
        {
            SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STATIC, texSize, texSize);
            if (!tex)
                continue;
            SDL_UpdateTexture(tex, nullptr, px.data(), texSize * 4);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            if (linear)
                SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
            textures_.push_back(tex);
        }
        if (textures_.size() != textures.size())
        {
            Free();
            return;
        }
    }
    ~SdlSpritePeer() { Free(); }
    SdlSpritePeer(const SdlSpritePeer&) = delete;
    SdlSpritePeer& operator=(const SdlSpritePeer&) = delete;

    // False when SDL could not make its renderer; Error says why.
    bool Ok() const { return renderer_ != nullptr; }
    static const char* Error() { return SDL_GetError(); }

    // One frame: the background, then every sprite moved `shift` pixels right.
    void Frame(const std::vector<SpritePlace>& places, int drawSize, int shift)
    {
        SDL_SetRenderDrawColor(renderer_, 40, 60, 30, 255);
        SDL_RenderClear(renderer_);
        for (const SpritePlace& p : places)
        {
            SDL_Rect dst{p.x + shift, p.y, drawSize, drawSize};
            SDL_RenderCopy(renderer_, textures_[size_t(p.texture)], nullptr, &dst);
        }
        SDL_RenderFlush(renderer_);
    }

    const uint32_t* Pixels() const { return static_cast<const uint32_t*>(target_->pixels); }
    // Words per row.
    int Pitch() const { return target_->pitch / 4; }

private:
    void Free()
    {
        for (SDL_Texture* t : textures_)
            SDL_DestroyTexture(t);
        textures_.clear();
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        if (target_)
            SDL_FreeSurface(target_);
        target_ = nullptr;
    }

    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<SDL_Texture*> textures_;
};

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct PictureDifference
{
    int maxChannel = 0;
    double meanChannel = 0;
};

// How far two pictures of `width` x `height` differ in red, green and blue
// (alpha is left out: SDL's surface keeps what the blend leaves there).
inline PictureDifference ComparePictures(const uint32_t* a, int pitchA, const uint32_t* b,
                                         int pitchB, int width, int height)
{
    PictureDifference d;
    double sum = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = a[size_t(y) * pitchA + x];
            const uint32_t q = b[size_t(y) * pitchB + x];
            for (int c = 0; c < 24; c += 8)
            {
                const int delta = std::abs(int((p >> c) & 255) - int((q >> c) & 255));
                d.maxChannel = std::max(d.maxChannel, delta);
                sum += delta;
            }
        }
    d.meanChannel = sum / (double(width) * height * 3);
    return d;
}

} // namespace bench
