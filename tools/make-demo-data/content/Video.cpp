// The intro scenes' movies and the trailer a demo setting plays at exit: short Ogg Theora
// clips, one per scene file the game plays. Each is a small animated picture (a sky in the
// scene's own colour, a sun crossing it, hills and the scene's name), far below the size up to
// which the player reads a movie into memory.

#include "tools/make-demo-data/content/Content.h"
#include "tools/make-demo-data/writer/OggFiles.h"
#include "tools/make-demo-data/writer/Random.h"

#include <cmath>
#include <string>

namespace demodata
{

namespace
{

struct SceneClip
{
    const char* file; // under Video/
    const char* title;
    Rgba sky;
};

constexpr SceneClip kScenes[] = {
    {"Scene1", "Scene 1", {90, 150, 230, 255}}, {"Scene1.5", "Scene 1.5", {120, 170, 220, 255}},
    {"Scene2", "Scene 2", {40, 50, 110, 255}},  {"Scene3", "Scene 3", {200, 120, 80, 255}},
    {"Scene4", "Scene 4", {80, 160, 110, 255}}, {"Scene5", "Scene 5", {150, 150, 170, 255}},
    {"Scene6", "Scene 6", {230, 170, 90, 255}}, {"Trailer", "Trailer", {60, 120, 90, 255}},
};

// Multiples of 16, as the player shows the whole decoded picture; 4:3 like the screen.
constexpr int kWidth = 256, kHeight = 192, kFps = 12, kFrames = 24;

Image DrawFrame(const SceneClip& scene, int index, GlyphRasterizer& font)
{
    float t = static_cast<float>(index) / (kFrames - 1);
    Image frame(kWidth, kHeight);
    frame.VerticalGradient(0, 0, kWidth, kHeight, Lighter(scene.sky, 0.3f),
                           Darker(scene.sky, 0.2f));
    frame.FillEllipse(20 + t * (kWidth - 40), 50 - 25 * std::sin(t * 3.14159f), 16, 16,
                      {255, 230, 120, 255});
    frame.FillShape(0, 0, kWidth, kHeight,
                    [](float x, float y) { return y > 140 + 12 * std::sin(x / 30.0f); },
                    {70, 130, 60, 255});
    frame.FillShape(0, 0, kWidth, kHeight,
                    [t](float x, float y) { return y > 160 + 8 * std::sin(x / 18.0f + t * 6); },
                    {50, 100, 45, 255});
    frame.DrawLabel(font, scene.title, kWidth / 2.0f + 1, 101, {0, 0, 0, 160});
    frame.DrawLabel(font, scene.title, kWidth / 2.0f, 100, {255, 255, 255, 255});
    return frame;
}

} // namespace

void WriteVideo(Context& context)
{
    GlyphRasterizer font(FontPackageFolder() / "DejaVuSans-Bold.ttf", 24);
    for (const SceneClip& scene : kScenes)
    {
        std::string name = std::string("Video/") + scene.file + ".ogv";
        TheoraWriter writer(kWidth, kHeight, kFps, 32,
                            static_cast<int>(SeedFromName(name) & 0x7fffffff));
        for (int i = 0; i < kFrames; ++i)
            writer.AddFrame(DrawFrame(scene, i, font), i == kFrames - 1);
        context.data.Write(name, writer.Finish());
    }
}

} // namespace demodata
