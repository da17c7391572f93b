// Frame animations (".apk"). The framework's own: the hourglass the interface shows while
// something is busy, with the sequences "Rotate" (one turn a second) and "Static".

#include "tools/make-demo-data/writer/Animations.h"
#include "tools/make-demo-data/content/Content.h"

#include <cmath>
#include <functional>
#include <vector>

namespace demodata
{

namespace
{

using Shape = std::function<bool(float, float)>; // in the hourglass's own coordinates

Image DrawHourglass(int size, float degrees)
{
    Image image(size, size);
    const float c = size / 2.0f;
    const float angle = degrees * 3.14159265f / 180.0f;
    const float cs = std::cos(angle), sn = std::sin(angle);
    auto layer = [&](const Shape& inside, Rgba colour)
    {
        image.FillShape(
            0, 0, size, size,
            [&](float px, float py)
            {
                // Turn the sample back into the upright hourglass.
                float dx = px - c, dy = py - c;
                return inside(dx * cs + dy * sn, -dx * sn + dy * cs);
            },
            colour);
    };
    auto glass = [](float grow)
    {
        return [grow](float x, float y) {
            return std::fabs(y) <= 11 + grow &&
                   std::fabs(x) <= 1.5f + grow + 7.0f * std::fabs(y) / 11;
        };
    };
    layer(glass(1.0f), {40, 60, 90, 255});
    layer(glass(0.0f), {200, 230, 255, 170});
    layer([&](float x, float y) { return y > -5 && y < 0 && glass(-0.5f)(x, y); },
          {235, 190, 70, 255});
    layer([&](float x, float y) { return y > 6 && glass(-0.5f)(x, y); }, {235, 190, 70, 255});
    layer([](float x, float y) { return std::fabs(x) < 0.6f && y >= 0 && y <= 7; },
          {235, 190, 70, 255});
    layer([](float x, float y)
          { return std::fabs(x) <= 11 && std::fabs(y) >= 11 && std::fabs(y) <= 14; },
          {120, 70, 30, 255});
    layer([](float x, float y)
          { return std::fabs(std::fabs(x) - 9.5f) <= 1 && std::fabs(y) <= 11; },
          {150, 95, 45, 255});
    return image;
}

void WriteHourglass(Context& context)
{
    constexpr int kSize = 32, kFrames = 12;
    std::vector<Image> frames;
    std::vector<int> textures;
    for (int i = 0; i < kFrames; ++i)
    {
        frames.push_back(DrawHourglass(kSize, i * 360.0f / kFrames));
        textures.push_back(i);
    }
    std::vector<SequenceDesc> sequences = {
        WholeFrames("Rotate", kFrames, textures, kSize, kSize, kSize / 2.0f, kSize / 2.0f),
        WholeFrames("Static", 15, {0}, kSize, kSize, kSize / 2.0f, kSize / 2.0f),
    };
    WriteAnimation(context.data, "Animation/Interface/IconHourglass", frames, sequences);
}

} // namespace

void WriteAnimations(Context& context)
{
    WriteHourglass(context);
}

} // namespace demodata
