// Frame animations (".apk"). The hourglass the interface shows while something is busy, with
// the sequences "Rotate" (one turn a second) and "Static"; and the animations of the game's
// screens whose sequence names the game looks up: the world map's pins, the trophies, the
// world-map birds and fish, the chest, the enemy's hammer, the cauldron, the level-complete
// flash and the water. Villagers and creatures come with the subsystems that animate them.

#include "tools/make-demo-data/writer/Animations.h"
#include "tools/make-demo-data/content/Content.h"
#include "tools/make-demo-data/writer/Pictures.h"
#include "tools/make-demo-data/writer/Random.h"

#include <cmath>
#include <functional>
#include <string>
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

// The pins of the world map: a flag on a pole whose foot is the anchor, so the pin stands on
// its level's map position. One image per kind of pin.
void WriteMapFlags(Context& context)
{
    struct Pin
    {
        const char* sequence;
        Rgba flag;
    };
    const Pin pins[] = {{"Complete", {80, 170, 70, 255}},
                        {"Uncomplete", {200, 60, 50, 255}},
                        {"Expert", {230, 185, 50, 255}},
                        {"PinExpert", {250, 215, 90, 255}},
                        {"PinOther", {90, 140, 210, 255}}};
    constexpr int kW = 46, kH = 84, kFrames = 4;
    std::vector<Image> frames;
    std::vector<SequenceDesc> sequences;
    for (const Pin& pin : pins)
    {
        std::vector<int> textures;
        for (int f = 0; f < kFrames; ++f)
        {
            Image image(kW, kH);
            image.FillEllipse(23, 80, 10, 3.5f, {0, 0, 0, 90}); // shadow at the foot
            image.FillRoundRect(21, 10, 4, 71, 2, {90, 60, 30, 255});
            float wave = 3.0f * std::sin(f * 3.14159f / 2);
            image.FillPolygon({25, 12, 44, 16 + wave, 25, 34}, Darker(pin.flag, 0.4f));
            image.FillPolygon({25, 14, 41, 17 + wave, 25, 31}, pin.flag);
            image.FillEllipse(23, 9, 4, 4, {240, 220, 150, 255});
            textures.push_back(static_cast<int>(frames.size()));
            frames.push_back(std::move(image));
        }
        sequences.push_back(WholeFrames(pin.sequence, 6, textures, kW, kH, 23, 80));
    }
    WriteAnimation(context.data, "Animation/Interface/GlobalMap/Flags", frames, sequences);
}

// The trophies: five sheets (outline, gold, gold under the mouse, silver, silver under the
// mouse) of twelve cups, one frame per trophy number, each frame a part of its sheet.
void WriteTrophies(Context& context)
{
    struct Sheet
    {
        const char* sequence;
        Rgba cup;
    };
    const Sheet sheets[] = {{"Outline", {90, 80, 70, 160}},
                            {"Gold/Normal", {225, 180, 60, 255}},
                            {"Gold/Over", {250, 215, 110, 255}},
                            {"Silver/Normal", {185, 190, 200, 255}},
                            {"Silver/Over", {225, 230, 240, 255}}};
    constexpr int kCell = 64, kColumns = 4, kRows = 3;
    GlyphRasterizer& font = context.LabelFont();
    std::vector<Image> frames;
    std::vector<SequenceDesc> sequences;
    for (const Sheet& sheet : sheets)
    {
        Image image(kCell * kColumns, kCell * kRows);
        SequenceDesc seq{sheet.sequence, 15, {}, {}};
        for (int t = 0; t < kColumns * kRows; ++t)
        {
            float x = static_cast<float>(t % kColumns * kCell),
                  y = static_cast<float>(t / kColumns * kCell);
            image.FillPolygon({x + 14, y + 8, x + 50, y + 8, x + 42, y + 36, x + 22, y + 36},
                              Darker(sheet.cup, 0.35f));
            image.FillPolygon({x + 16, y + 10, x + 48, y + 10, x + 41, y + 34, x + 23, y + 34},
                              sheet.cup);
            image.FillRoundRect(x + 29, y + 35, 6, 12, 2, Darker(sheet.cup, 0.2f));
            image.FillRoundRect(x + 18, y + 46, 28, 10, 3, Darker(sheet.cup, 0.3f));
            image.DrawLabel(font, std::to_string(t), x + 32, y + 21, {255, 255, 255, 255});
            seq.frames.push_back({static_cast<int>(frames.size()), static_cast<int>(x),
                                  static_cast<int>(y), kCell, kCell, -kCell / 2.0f, -kCell / 2.0f});
        }
        frames.push_back(std::move(image));
        sequences.push_back(std::move(seq));
    }
    WriteAnimation(context.data, "Animation/Interface/Trophies", frames, sequences);
}

// A few frames of one picture that bobs and turns, for the small animations of decor, items
// and effects; each named sequence gets its own run of frames.
struct SimpleAnimation
{
    const char* name;
    int width, height;
    Look look;
    Rgba colour;
    std::vector<const char*> sequences;
    int frames;
    int fps;
};

void WriteSimpleAnimation(Context& context, const SimpleAnimation& a)
{
    std::vector<Image> frames;
    std::vector<SequenceDesc> sequences;
    for (std::size_t s = 0; s < a.sequences.size(); ++s)
    {
        std::vector<int> textures;
        for (int f = 0; f < a.frames; ++f)
        {
            PictureDesc desc;
            desc.name = std::string(a.name) + "/" + a.sequences[s];
            desc.width = a.width;
            desc.height = a.height;
            desc.look = a.look;
            desc.colour =
                Mix(a.colour, Rgba{255, 255, 255, a.colour.a},
                    0.25f * std::sin(f * 6.28318f / a.frames) + 0.1f * static_cast<float>(s));
            Image picture = DrawPicture(context, desc);
            // The picture moves up and down by a pixel or two through the run.
            Image frame(a.width, a.height);
            frame.Blit(picture, 0,
                       static_cast<int>(std::lround(2 * std::sin(f * 6.28318f / a.frames))));
            textures.push_back(static_cast<int>(frames.size()));
            frames.push_back(std::move(frame));
        }
        sequences.push_back(WholeFrames(a.sequences[s], a.fps, textures, a.width, a.height,
                                        a.width / 2.0f, a.height * 0.8f));
    }
    WriteAnimation(context.data, a.name, frames, sequences);
}

// The water under the levels and the world map: tiles that repeat seamlessly, their ripples
// moving through one period over the frames.
void WriteWater(Context& context)
{
    constexpr int kSize = 128, kFrames = 8;
    std::vector<Image> frames;
    std::vector<int> textures;
    for (int f = 0; f < kFrames; ++f)
    {
        Image image(kSize, kSize);
        const float phase = f * 6.28318f / kFrames;
        const float k = 6.28318f / kSize;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                float v = std::sin(x * k * 2 + phase) + std::sin(y * k * 3 - phase) +
                          0.5f * std::sin((x + y) * k * 4 + 2 * phase);
                float t = 0.5f + v / 5;
                image.Set(x, y, Mix(Rgba{40, 100, 170, 255}, Rgba{110, 180, 230, 255}, t));
            }
        textures.push_back(f);
        frames.push_back(std::move(image));
    }
    WriteAnimation(context.data, "Animation/Effects/FX_Water", frames,
                   {WholeFrames("Water", 8, textures, kSize, kSize, 0, 0)});
}

} // namespace

void WriteAnimations(Context& context)
{
    WriteHourglass(context);
    WriteMapFlags(context);
    WriteTrophies(context);
    WriteWater(context);
    const SimpleAnimation simple[] = {
        {"Animation/Decor/Sea-Gull",
         48,
         24,
         Look::Shape,
         {245, 245, 240, 255},
         {"Move", "Shadow"},
         6,
         10},
        {"Animation/Decor/Flying_Fish", 40, 24, Look::Shape, {90, 150, 200, 255}, {"Move"}, 6, 10},
        {"Animation/Items/Chest_New",
         50,
         50,
         Look::Shape,
         {150, 100, 50, 255},
         {"Empty", "Idle_Open", "Open"},
         4,
         8},
        {"Animation/Interface/CursorHammer",
         40,
         40,
         Look::Shape,
         {140, 130, 120, 255},
         {"Default"},
         6, // the raider's hammer pointer strikes at frame 4
         10},
        {"Animation/Items/Cauldron",
         64,
         64,
         Look::Shape,
         {80, 80, 90, 255},
         {"Full", "Empty"},
         4,
         8},
        // The fireworks' flash, drawn additively: it fades to black.
        {"Animation/Effects/FX_LevelComplete_Flash",
         128,
         128,
         Look::Glow,
         {255, 250, 210, 255},
         {"Default"}, // the particle presets look the flash up by this name
         8,
         15},
    };
    for (const SimpleAnimation& a : simple)
        WriteSimpleAnimation(context, a);
    // ---- Decor: the animals' walks, hops and rests in four directions, the butterflies'
    // wings and shadows of three kinds, a fish, a flying fish's 25-frame jump and a windmill.
    auto directions = [](std::initializer_list<const char*> moves)
    {
        std::vector<std::string> names;
        for (const char* move : moves)
            for (int d = 0; d < 4; ++d)
                names.push_back(std::string(move) + "/" + std::to_string(d));
        return names;
    };
    std::vector<std::string> wings;
    for (int k = 1; k <= 3; ++k)
        for (const char* part : {"RGB", "Shadow"})
            for (int d = 0; d < 4; ++d)
                wings.push_back("0" + std::to_string(k) + "/" + part + "/" + std::to_string(d));
    struct DecorAnimation
    {
        const char* name;
        int width, height;
        Rgba colour;
        std::vector<std::string> sequences;
        int frames;
    };
    const DecorAnimation decor[] = {
        {"Animation/Decor/Rabbit",
         28,
         24,
         {200, 190, 170, 255},
         directions({"Walk", "Idle", "Idle_01", "Run"}),
         4},
        {"Animation/Decor/Frog",
         20,
         16,
         {90, 170, 70, 255},
         directions({"Walk", "Idle", "Idle_01", "Run"}),
         4},
        {"Animation/Decor/Lizard", 30, 12, {160, 150, 60, 255}, directions({"Walk", "Idle"}), 4},
        {"Animation/Decor/Crab", 24, 16, {220, 90, 60, 255}, directions({"Walk", "Idle"}), 4},
        {"Animation/Decor/Fish", 28, 14, {230, 150, 60, 255}, {"Default"}, 6},
        {"Animation/Decor/FlyingFishJump", 40, 24, {90, 150, 200, 255}, {"Default"}, 25},
        {"Animation/Decor/Butterfly", 18, 14, {250, 200, 80, 255}, wings, 4},
        {"Animation/Decor/Windmill", 64, 96, {170, 130, 90, 255}, {"Default"}, 8},
    };
    for (const DecorAnimation& a : decor)
    {
        std::vector<const char*> names;
        for (const std::string& name : a.sequences)
            names.push_back(name.c_str());
        WriteSimpleAnimation(
            context, {a.name, a.width, a.height, Look::Shape, a.colour, names, a.frames, 10});
    }
}

} // namespace demodata
