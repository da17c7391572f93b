#pragma once
// A small RGBA picture with the few drawing operations the procedural pictures need. Shapes are
// drawn with 4 x 4 supersampling so that edges are smooth and hit tests on alpha see a clean
// outline. Everything is integer or plain float arithmetic: the same bytes on every run.

#include <cstdint>
#include <string_view>
#include <vector>

namespace demodata
{

struct Rgba
{
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

Rgba Mix(Rgba a, Rgba b, float t);
Rgba WithAlpha(Rgba c, std::uint8_t alpha);
Rgba Lighter(Rgba c, float amount);
Rgba Darker(Rgba c, float amount);

class Random;
class GlyphRasterizer;

class Image
{
public:
    Image() = default;
    Image(int width, int height, Rgba fill = {0, 0, 0, 0});

    int Width() const { return width; }
    int Height() const { return height; }
    Rgba Get(int x, int y) const;
    void Set(int x, int y, Rgba c);
    // Source-over blending with straight alpha, the colour scaled by coverage (0..1).
    void Blend(int x, int y, Rgba c, float coverage = 1.0f);
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }

    void Fill(Rgba c);
    void FillRect(int x, int y, int w, int h, Rgba c);
    void VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom);
    // inside(x, y) is asked at the corners of the pixels of the box; where the four corners
    // agree the pixel is taken as wholly in or out, elsewhere it is sampled 4 x 4 (pixel
    // centres at +0.5). Shapes thinner than a pixel may be missed; ours are not.
    template <typename Inside>
    void FillShape(int x, int y, int w, int h, const Inside& inside, Rgba c);
    void FillRoundRect(float x, float y, float w, float h, float radius, Rgba c);
    void StrokeRoundRect(float x, float y, float w, float h, float radius, float thickness, Rgba c);
    void FillEllipse(float cx, float cy, float rx, float ry, Rgba c);
    void FillPolygon(const std::vector<float>& xy, Rgba c);
    void AddNoise(Random& random, int amount);
    // Centred text, for labels that tell a viewer which picture this is.
    void DrawLabel(GlyphRasterizer& font, std::string_view text, float cx, float cy, Rgba c);
    void Blit(const Image& source, int x, int y);

private:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // RGBA, top row first
};

template <typename Inside>
void Image::FillShape(int x, int y, int w, int h, const Inside& inside, Rgba c)
{
    constexpr int kSub = 4;
    const int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    const int x1 = x + w < width ? x + w : width, y1 = y + h < height ? y + h : height;
    if (x1 <= x0 || y1 <= y0)
        return;
    std::vector<char> top(static_cast<std::size_t>(x1 - x0 + 1)), bottom(top.size());
    for (int px = x0; px <= x1; ++px)
        top[static_cast<std::size_t>(px - x0)] =
            inside(static_cast<float>(px), static_cast<float>(y0));
    for (int py = y0; py < y1; ++py)
    {
        for (int px = x0; px <= x1; ++px)
            bottom[static_cast<std::size_t>(px - x0)] =
                inside(static_cast<float>(px), static_cast<float>(py + 1));
        for (int px = x0; px < x1; ++px)
        {
            std::size_t i = static_cast<std::size_t>(px - x0);
            int corners = top[i] + top[i + 1] + bottom[i] + bottom[i + 1];
            if (corners == 4 && inside(px + 0.5f, py + 0.5f))
            {
                Blend(px, py, c);
                continue;
            }
            if (corners == 0 && !inside(px + 0.5f, py + 0.5f))
                continue;
            int hits = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx)
                    hits += inside(px + (sx + 0.5f) / kSub, py + (sy + 0.5f) / kSub) ? 1 : 0;
            if (hits)
                Blend(px, py, c, static_cast<float>(hits) / (kSub * kSub));
        }
        top.swap(bottom);
    }
}

} // namespace demodata
