// The pictures of every building kind, in the folders the game reads them from:
// "Images/Constructions/<Kind>/" with the still series "01", "02", ..., the construction
// frames "Construction/01", ..., the animation frames of kinds that move, the autumn and
// winter series of trees, and the construction panel's "ToBuild" and "ToBuildGray" icons.
// The game reads each series up to its first gap, so the numbers are contiguous. Then the
// extras some kinds ask for: the wheat field border, the tower's bullets, the ship's sails,
// the amusement park's balloons and flags, the UFO's parts, the cave's eyes and nest, the
// bridge railing and the raft.

#include "tools/make-demo-data/content/Content.h"
#include "tools/make-demo-data/writer/ImageFiles.h"
#include "tools/make-demo-data/writer/Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace demodata
{

namespace
{

enum class Form
{
    House, // walls and a roof
    Tree,  // trunk and crown
    Field, // flat patch with rows
    Heap,  // a pile
    Thing, // anything else: a labelled silhouette
};

struct Kind
{
    const char* name;
    int width, height; // of the still picture
    Form form;
    Rgba colour;
    int stills = 1;    // still pictures (upgrade levels; a tree's fourth is its stump)
    int animation = 0; // animation frames
    bool seasons = false;
};

constexpr Rgba kWall{185, 140, 90, 255};
constexpr Rgba kStone{150, 145, 135, 255};
constexpr Rgba kGreen{80, 150, 60, 255};
constexpr Rgba kPalm{70, 160, 90, 255};
constexpr Rgba kSpruce{40, 110, 70, 255};
constexpr Rgba kWheat{215, 185, 80, 255};
constexpr Rgba kJunk{120, 100, 80, 255};

// The bases and stand-ins (the field under the wheat, the ground under garbage and trees, the
// cauldron's dummy) are asked for like every kind; they get a plain picture.
constexpr Kind kKinds[] = {
    {"WheatFieldNoDraw", 128, 80, Form::Field, {150, 120, 70, 255}},
    {"GarbageBase", 96, 72, Form::Heap, {110, 90, 70, 255}},
    {"CauldronDummy", 96, 96, Form::Thing, {90, 90, 100, 255}},
    {"TreeBase", 96, 144, Form::Tree, {90, 140, 70, 255}},
    {"MainBuilding", 256, 220, Form::House, {200, 120, 70, 255}, 3},
    {"Hut", 128, 112, Form::House, kWall, 2},
    {"ModernHut", 128, 120, Form::House, {190, 150, 100, 255}},
    {"House", 160, 144, Form::House, {200, 160, 110, 255}},
    {"BigHouse", 192, 176, Form::House, {210, 170, 120, 255}},
    {"SavageHut", 128, 112, Form::House, {140, 100, 70, 255}},
    {"Windmill", 160, 200, Form::House, {220, 200, 160, 255}, 1, 4},
    {"Well", 80, 80, Form::Thing, kStone, 1, 4},
    {"Totem", 64, 128, Form::Thing, {170, 110, 60, 255}},
    {"Idol", 128, 160, Form::Thing, kStone},
    {"Flowerbed", 80, 56, Form::Field, {220, 120, 170, 255}, 1, 0, true},
    {"Statue", 80, 128, Form::Thing, {200, 200, 190, 255}},
    {"Brand", 64, 64, Form::Thing, {230, 120, 40, 255}, 1, 4},
    {"BrandDecor", 64, 64, Form::Thing, {230, 140, 60, 255}},
    {"Bush", 72, 56, Form::Tree, kGreen, 1, 0, true},
    {"ForesterHut", 144, 128, Form::House, {150, 110, 70, 255}, 2},
    {"PigFarm", 192, 160, Form::House, {190, 130, 110, 255}, 2},
    {"WheatFieldBase", 128, 80, Form::Field, {150, 120, 70, 255}},
    // ---- Special buildings: the growth frames are cut per cell (content/SpecialBuildings.cpp).
    {"WheatField", 128, 80, Form::Field, kWheat, 1, 0, true},
    {"BigWheatField", 192, 112, Form::Field, kWheat, 1, 0, true},
    {"Wheat", 64, 64, Form::Field, kWheat, 1, 4},
    {"Cauldron", 96, 96, Form::Thing, {90, 90, 100, 255}},
    {"Theatre", 224, 192, Form::House, {170, 80, 90, 255}},
    {"BathHouse", 192, 160, Form::House, {120, 170, 200, 255}},
    {"CocktailLounge", 160, 144, Form::House, {230, 150, 80, 255}},
    {"DragonNest", 192, 144, Form::Heap, {130, 110, 70, 255}},
    {"DefensiveTower", 112, 208, Form::House, kStone},
    {"Garbage", 96, 72, Form::Heap, kJunk},
    {"GarbageBig", 128, 96, Form::Heap, kJunk},
    {"GarbageVeryBig", 160, 120, Form::Heap, kJunk},
    {"Ship", 224, 192, Form::Thing, {140, 100, 60, 255}},
    {"Lunapark", 256, 224, Form::Thing, {220, 90, 140, 255}},
    {"Airship", 192, 160, Form::Thing, {200, 200, 210, 255}},
    {"UFO", 192, 144, Form::Thing, {170, 190, 200, 255}},
    {"Cave", 192, 160, Form::Heap, {110, 105, 100, 255}},
    {"Stonehenge", 224, 160, Form::Thing, kStone},
    {"Sphinx", 224, 176, Form::Thing, {210, 180, 120, 255}},
    {"RiverJam", 160, 96, Form::Heap, {130, 100, 70, 255}},
    {"Bridge", 192, 96, Form::Thing, {160, 120, 80, 255}},
    {"BridgePendant", 224, 112, Form::Thing, {160, 120, 80, 255}},
    {"BridgePendantWithoutShadow", 224, 112, Form::Thing, {160, 120, 80, 255}},
    {"LeaderHouse", 192, 176, Form::House, {190, 110, 80, 255}},
    {"MengirHouse", 176, 160, Form::House, kStone},
    {"SavageHutEnemy", 128, 112, Form::House, {120, 80, 60, 255}},
    {"BrokenIdol", 128, 128, Form::Heap, kStone},
    {"Raft", 128, 64, Form::Thing, {150, 110, 70, 255}},
    {"Mine", 160, 128, Form::Heap, {100, 90, 80, 255}},
    {"AppleTree", 96, 128, Form::Tree, {90, 160, 70, 255}, 1, 0, true},
    {"BerryBush", 80, 64, Form::Tree, {110, 140, 80, 255}, 1, 0, true},
    {"GoldField", 128, 80, Form::Heap, {220, 190, 70, 255}},
    {"GemVein", 128, 80, Form::Heap, {120, 160, 210, 255}},
    {"TreeForest1", 96, 144, Form::Tree, kGreen, 4, 0, true},
    {"TreeForest2", 112, 160, Form::Tree, kGreen, 4, 0, true},
    {"TreePalm1", 96, 160, Form::Tree, kPalm, 4, 0, true},
    {"TreePalm2", 96, 160, Form::Tree, kPalm, 4, 0, true},
    {"TreePalm3", 96, 160, Form::Tree, kPalm, 4, 0, true},
    {"TreePalm4", 96, 160, Form::Tree, kPalm, 4, 0, true},
    {"TreePalm5", 96, 160, Form::Tree, kPalm, 4, 0, true},
    {"TreePalm6", 96, 160, Form::Tree, kPalm, 4, 0, true},
    {"TreePalm7", 96, 160, Form::Tree, kPalm, 4, 0, true},
    {"TreeSpruce1", 80, 160, Form::Tree, kSpruce, 4, 0, true},
    {"TreeSpruce2", 96, 176, Form::Tree, kSpruce, 4, 0, true},
    {"TreeJungle1", 112, 160, Form::Tree, {60, 140, 60, 255}, 4, 0, true},
    {"TreeJungle2", 112, 160, Form::Tree, {60, 140, 60, 255}, 4, 0, true},
};

// stage: 0 still, 1..3 construction stages (a frame of poles, half walls, no roof), and the
// animation phase moves a part (sails, smoke, swaying crown).
Image DrawBuilding(Context& context, const Kind& kind, Rgba colour, int stage, int phase, bool grey,
                   const std::string& label)
{
    const int w = kind.width, h = kind.height;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (grey)
    {
        const int v = (colour.r + colour.g + colour.b) / 3;
        colour = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
                  static_cast<std::uint8_t>(v), 255};
    }
    Image image(w, h);
    // The ground the building stands on: an isometric diamond.
    image.FillPolygon({fw * 0.5f, fh * 0.62f, fw * 0.98f, fh * 0.8f, fw * 0.5f, fh * 0.98f,
                       fw * 0.02f, fh * 0.8f},
                      grey ? Rgba{110, 110, 110, 150} : Rgba{90, 120, 60, 150});
    const Rgba edge = Darker(colour, 0.5f);
    const float sway = static_cast<float>(phase % 4 - 2) * fw * 0.02f;
    switch (kind.form)
    {
    case Form::House:
    {
        const float top = stage == 0 ? fh * 0.45f : fh * (0.45f + 0.1f * (3 - stage));
        image.FillRoundRect(fw * 0.18f, top, fw * 0.64f, fh * 0.9f - top, 4, edge);
        image.FillRoundRect(fw * 0.18f + 2, top + 2, fw * 0.64f - 4, fh * 0.9f - top - 4, 3,
                            colour);
        if (stage == 0 || stage == 3)
        {
            const Rgba roof = grey ? Darker(colour, 0.3f) : Rgba{160, 70, 50, 255};
            image.FillPolygon(
                {fw * 0.5f + sway, fh * 0.06f, fw * 0.92f, top + 4, fw * 0.08f, top + 4},
                Darker(roof, 0.4f));
            image.FillPolygon(
                {fw * 0.5f + sway, fh * 0.1f, fw * 0.86f, top + 1, fw * 0.14f, top + 1}, roof);
        }
        image.FillRoundRect(fw * 0.44f, fh * 0.7f, fw * 0.12f, fh * 0.2f, 3, Darker(colour, 0.6f));
        break;
    }
    case Form::Tree:
    {
        image.FillRoundRect(fw * 0.44f, fh * 0.45f, fw * 0.12f, fh * 0.45f, 3,
                            Rgba{120, 80, 50, 255});
        const float grow = stage == 0 ? 1.0f : 0.4f + 0.2f * static_cast<float>(stage);
        image.FillEllipse(fw * 0.5f + sway, fh * 0.36f, fw * 0.42f * grow, fh * 0.3f * grow, edge);
        image.FillEllipse(fw * 0.5f + sway, fh * 0.36f, fw * 0.42f * grow - 2, fh * 0.3f * grow - 2,
                          colour);
        image.FillEllipse(fw * 0.42f + sway, fh * 0.28f, fw * 0.15f * grow, fh * 0.1f * grow,
                          WithAlpha(Lighter(colour, 0.4f), 150));
        break;
    }
    case Form::Field:
        image.FillPolygon({fw * 0.5f, fh * 0.3f, fw * 0.95f, fh * 0.62f, fw * 0.5f, fh * 0.94f,
                           fw * 0.05f, fh * 0.62f},
                          edge);
        for (int row = 0; row < 5; ++row)
        {
            const float t = 0.2f + 0.15f * static_cast<float>(row);
            image.FillEllipse(fw * (0.2f + t * 0.6f) + sway, fh * (0.45f + t * 0.25f), fw * 0.12f,
                              fh * 0.08f * (stage == 0 ? 1.0f : 0.5f), colour);
        }
        break;
    case Form::Heap:
        image.FillEllipse(fw * 0.5f, fh * 0.68f, fw * 0.42f, fh * 0.3f, edge);
        image.FillEllipse(fw * 0.5f, fh * 0.68f, fw * 0.42f - 2, fh * 0.3f - 2, colour);
        image.FillEllipse(fw * 0.4f, fh * 0.6f, fw * 0.15f, fh * 0.1f,
                          WithAlpha(Lighter(colour, 0.3f), 160));
        break;
    case Form::Thing:
        image.FillRoundRect(fw * 0.15f, fh * (0.25f + 0.1f * stage), fw * 0.7f,
                            fh * (0.65f - 0.1f * stage), fw * 0.1f, edge);
        image.FillRoundRect(fw * 0.15f + 2, fh * (0.25f + 0.1f * stage) + 2, fw * 0.7f - 4,
                            fh * (0.65f - 0.1f * stage) - 4, fw * 0.1f, colour);
        image.FillEllipse(fw * 0.5f + sway, fh * 0.2f, fw * 0.12f, fh * 0.08f, edge);
        break;
    }
    GlyphRasterizer& font = context.LabelFont();
    std::u32string chars(label.begin(), label.end());
    while (chars.size() > 2 && font.TextWidth(chars) > fw - 6)
        chars.pop_back();
    const std::string shown(chars.begin(), chars.end());
    image.DrawLabel(font, shown, fw / 2 + 1, fh * 0.8f + 1, {0, 0, 0, 150});
    image.DrawLabel(font, shown, fw / 2, fh * 0.8f, {255, 255, 240, 255});
    return image;
}

// The windmill's turning sails alone: the game draws them over the still picture.
Image DrawSails(const Kind& kind, int phase)
{
    Image image(kind.width, kind.height);
    const float cx = kind.width * 0.5f, cy = kind.height * 0.3f;
    const float length = kind.width * 0.42f, half = kind.width * 0.05f;
    const Rgba cloth{245, 240, 225, 255};
    for (int blade = 0; blade < 4; ++blade)
    {
        const float a = (blade * 90.0f + phase * 22.5f) * 3.14159265f / 180.0f;
        const float dx = std::cos(a), dy = std::sin(a);
        const float nx = -dy * half, ny = dx * half;
        image.FillPolygon({cx + nx * 0.3f, cy + ny * 0.3f, cx + dx * length + nx,
                           cy + dy * length + ny, cx + dx * length - nx, cy + dy * length - ny,
                           cx - nx * 0.3f, cy - ny * 0.3f},
                          Darker(cloth, 0.35f));
        image.FillPolygon(
            {cx + dx * length * 0.3f + nx * 0.7f, cy + dy * length * 0.3f + ny * 0.7f,
             cx + dx * length * 0.95f + nx * 0.8f, cy + dy * length * 0.95f + ny * 0.8f,
             cx + dx * length * 0.95f - nx * 0.8f, cy + dy * length * 0.95f - ny * 0.8f,
             cx + dx * length * 0.3f - nx * 0.7f, cy + dy * length * 0.3f - ny * 0.7f},
            cloth);
    }
    image.FillEllipse(cx, cy, half, half, Rgba{90, 60, 40, 255});
    return image;
}

void WritePng(Context& context, const std::string& name, const Image& image)
{
    context.data.Write(name + ".png", EncodePng(image, PngKind::Rgba));
}

std::string Numbered(const std::string& folder, int n)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", n);
    return folder + digits;
}

// The crown of a tree that the game draws over the whole tree while the tree still has wood,
// each layer the size of the whole picture so that they line up: 2 the crown, 3 its sunlit
// top, which the game sways in the wind and shakes under the axe.
Image DrawCrownLayer(const Kind& kind, Rgba colour, int layer)
{
    Image image(kind.width, kind.height);
    const float fw = static_cast<float>(kind.width), fh = static_cast<float>(kind.height);
    if (layer == 2)
    {
        image.FillEllipse(fw * 0.5f, fh * 0.36f, fw * 0.42f, fh * 0.3f, Darker(colour, 0.5f));
        image.FillEllipse(fw * 0.5f, fh * 0.36f, fw * 0.42f - 2, fh * 0.3f - 2, colour);
    }
    else
        image.FillEllipse(fw * 0.42f, fh * 0.28f, fw * 0.15f, fh * 0.1f,
                          WithAlpha(Lighter(colour, 0.4f), 150));
    return image;
}

// What a felled tree leaves: a cut trunk low on the picture, so that it stands where the
// tree stood.
Image DrawStump(Context& context, const Kind& kind)
{
    Image image(kind.width, kind.height);
    const float fw = static_cast<float>(kind.width), fh = static_cast<float>(kind.height);
    const Rgba bark{110, 75, 45, 255};
    image.FillRoundRect(fw * 0.38f, fh * 0.74f, fw * 0.24f, fh * 0.16f, 3, Darker(bark, 0.3f));
    image.FillRoundRect(fw * 0.38f + 2, fh * 0.74f + 2, fw * 0.24f - 4, fh * 0.16f - 4, 2, bark);
    image.FillEllipse(fw * 0.5f, fh * 0.74f, fw * 0.12f, fh * 0.04f, Rgba{215, 175, 120, 255});
    image.FillEllipse(fw * 0.5f, fh * 0.74f, fw * 0.05f, fh * 0.015f, Darker(bark, 0.1f));
    GlyphRasterizer& font = context.LabelFont();
    image.DrawLabel(font, "Stump", fw / 2 + 1, fh * 0.66f + 1, {0, 0, 0, 150});
    image.DrawLabel(font, "Stump", fw / 2, fh * 0.66f, {255, 255, 240, 255});
    return image;
}

void WriteKind(Context& context, const Kind& kind)
{
    const std::string base = std::string("Images/Constructions/") + kind.name + "/";
    // A tree's stills are the whole tree, its crown's two layers and, fourth, its stump: the
    // game shows that picture once the tree's wood is used up.
    const bool layered = kind.form == Form::Tree && kind.stills == 4;
    auto still = [&](const Rgba& colour, int i)
    {
        if (layered && i == 4)
            return DrawStump(context, kind);
        if (layered && i > 1)
            return DrawCrownLayer(kind, colour, i);
        return DrawBuilding(context, kind, Lighter(colour, 0.1f * (i - 1)), 0, 2, false, kind.name);
    };
    for (int i = 1; i <= kind.stills; ++i)
        WritePng(context, Numbered(base, i), still(kind.colour, i));
    for (int i = 1; i <= 3; ++i)
        WritePng(context, Numbered(base + "Construction/", i),
                 DrawBuilding(context, kind, kind.colour, i, 2, false, "Building"));
    for (int i = 1; i <= kind.animation; ++i)
        WritePng(context, Numbered(base + "Animation/", i),
                 std::string(kind.name) == "Windmill"
                     ? DrawSails(kind, i - 1)
                     : DrawBuilding(context, kind, kind.colour, 0, i - 1, false, kind.name));
    if (kind.seasons)
    {
        const Rgba fall{210, 130, 50, 255};
        const Rgba winter{235, 240, 250, 255};
        // A season's series stands in for the whole still series, stump included.
        for (int i = 1; i <= kind.stills; ++i)
        {
            WritePng(context, Numbered(base + "Fall/", i), still(Mix(kind.colour, fall, 0.7f), i));
            WritePng(context, Numbered(base + "Winter/", i),
                     still(Mix(kind.colour, winter, 0.7f), i));
        }
    }
    // The look of a site waiting to be built: the finished building as a pale ghost, in colour
    // when it can be built and grey when not.
    auto ghost = [&](bool grey)
    {
        Image image = DrawBuilding(context, kind, kind.colour, 0, 2, grey, "");
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
            {
                Rgba c = image.Get(x, y);
                c.a = static_cast<std::uint8_t>(c.a * 2 / 5);
                image.Set(x, y, c);
            }
        return image;
    };
    WritePng(context, base + "ToBuild", ghost(false));
    WritePng(context, base + "ToBuildGray", ghost(true));
}

void WriteExtras(Context& context)
{
    const Rgba sail{240, 235, 220, 255};
    const Rgba metal{170, 180, 190, 255};
    const PictureDesc extras[] = {
        {"Images/Constructions/Ship/sail1", 64, 96, Look::Shape, sail},
        {"Images/Constructions/Ship/sail2", 64, 96, Look::Shape, sail},
        {"Images/Constructions/Ship/sail3", 48, 80, Look::Shape, sail},
        {"Images/Constructions/Ship/sail4", 48, 80, Look::Shape, sail},
        {"Images/Constructions/Lunapark/Flags/01", 48, 32, Look::Shape, {220, 60, 60, 255}},
        {"Images/Constructions/Lunapark/Flags/02", 48, 32, Look::Shape, {60, 120, 220, 255}},
        {"Images/Constructions/Lunapark/GlowSmall", 32, 32, Look::Glow, {255, 240, 180, 255}},
        {"Images/Constructions/UFO/Flying", 192, 96, Look::Shape, metal},
        {"Images/Constructions/UFO/Shadow1", 160, 48, Look::Particle, {0, 0, 0, 120}},
        {"Images/Constructions/UFO/Shadow2", 120, 36, Look::Particle, {0, 0, 0, 120}},
        {"Images/Constructions/UFO/Support", 96, 64, Look::Shape, metal},
        {"Images/Constructions/UFO/Light", 128, 192, Look::Glow, {180, 255, 200, 160}},
        {"Images/Constructions/UFO/ForLight", 64, 32, Look::Particle, {200, 255, 220, 200}},
        {"Images/Constructions/Cave/EyesNormal", 48, 24, Look::Shape, {250, 240, 120, 255}},
        {"Images/Constructions/Cave/EyesScared", 48, 24, Look::Shape, {250, 160, 100, 255}},
        {"Images/Constructions/Cave/Nest", 96, 64, Look::Shape, {150, 120, 80, 255}},
        {"Images/Constructions/Cave/Egg", 32, 40, Look::Icon, {240, 230, 200, 255}},
        {"Images/Constructions/Raft/01_", 128, 64, Look::Shape, {150, 110, 70, 255}},
    };
    for (const PictureDesc& d : extras)
        WritePicture(context, d);
    const Rgba balloons[] = {{230, 70, 70, 255},
                             {70, 150, 230, 255},
                             {240, 200, 60, 255},
                             {120, 200, 90, 255},
                             {200, 110, 220, 255}};
    for (int i = 0; i < 10; ++i)
    {
        char name[80];
        std::snprintf(name, sizeof name, "Images/Constructions/Lunapark/Balloons/%02d", i);
        WritePicture(context, {name, 24, 32, Look::Icon, balloons[i % 5]});
    }
}

} // namespace

void WriteBuildings(Context& context)
{
    for (const Kind& kind : kKinds)
        WriteKind(context, kind);
    WriteExtras(context);
    // ---- Special buildings
    WriteSpecialBuildings(context);
}

} // namespace demodata
