// The animations of everything that walks on a level: the villagers in their seven outfits
// (male and female), their leisure animations, the non-player characters, the enemy and the
// animals. Sequence names are those the creatures look up: a four-direction set ends in "/0"
// (right) to "/3" (down) and a sequence that faces the player ends in "/4".
//
// Every file draws its figure once per direction and stride (two strides a direction, five
// directions) and its sequences reuse those frame images, so a file holds ten small pictures
// however many sequences name them.

#include "tools/make-demo-data/content/Content.h"
#include "tools/make-demo-data/writer/Animations.h"
#include "tools/make-demo-data/writer/Pictures.h"

#include <cmath>
#include <string>
#include <vector>

namespace demodata
{

namespace
{

enum class Body
{
    Person,
    Pig,
    Chicken,
    Dino,
};

struct Figure
{
    Body body;
    int width, height;
    Rgba colour; // clothes or hide
    Rgba accent; // hair, hat or crest
    bool female;
};

// direction 0 right, 1 up (away), 2 left, 3 down (towards), 4 straight at the player.
Image DrawFigure(const Figure& f, int direction, int stride)
{
    Image image(f.width, f.height);
    const float w = static_cast<float>(f.width), h = static_cast<float>(f.height);
    const Rgba edge = Darker(f.colour, 0.5f);
    const float facing = direction == 0 ? 1.0f : direction == 2 ? -1.0f : 0.0f;
    const float step = stride == 0 ? -1.0f : 1.0f;
    // The shadow under the feet.
    image.FillEllipse(w / 2, h - 4, w * 0.3f, 3, {0, 0, 0, 70});
    switch (f.body)
    {
    case Body::Person:
    {
        const Rgba skin{230, 185, 140, 255};
        // Legs, swinging with the stride.
        image.FillRoundRect(w / 2 - 7 + step * 2, h * 0.66f, 5, h * 0.3f, 2, Darker(skin, 0.2f));
        image.FillRoundRect(w / 2 + 2 - step * 2, h * 0.66f, 5, h * 0.3f, 2, Darker(skin, 0.2f));
        // Body: a tunic (a dress reaches lower).
        image.FillRoundRect(w / 2 - 11, h * 0.36f, 22, h * (f.female ? 0.42f : 0.34f), 6, edge);
        image.FillRoundRect(w / 2 - 10, h * 0.37f, 20, h * (f.female ? 0.4f : 0.32f) - 1, 5,
                            f.colour);
        // Arms.
        image.FillRoundRect(w / 2 - 15, h * 0.4f - step * 2, 5, h * 0.24f, 2, skin);
        image.FillRoundRect(w / 2 + 10, h * 0.4f + step * 2, 5, h * 0.24f, 2, skin);
        // Head, hair, eyes towards where the figure looks.
        const float hx = w / 2 + facing * 2, hy = h * 0.24f;
        image.FillEllipse(hx, hy, 10, 11, Darker(skin, 0.3f));
        image.FillEllipse(hx, hy, 9, 10, skin);
        if (direction == 1)
            image.FillEllipse(hx, hy, 9, 9, f.accent); // the back of the head
        else
        {
            image.FillEllipse(hx, hy - 7, 9, 4, f.accent);
            if (direction != 2)
                image.FillEllipse(hx + 3 + facing * 2, hy, 1.5f, 2, {40, 30, 20, 255});
            if (direction != 0)
                image.FillEllipse(hx - 3 + facing * 2, hy, 1.5f, 2, {40, 30, 20, 255});
        }
        if (f.female)
            image.FillEllipse(hx - facing * 7, hy + 2, 3, 8, f.accent);
        break;
    }
    case Body::Pig:
    case Body::Chicken:
    case Body::Dino:
    {
        const bool side = direction == 0 || direction == 2;
        const float bodyW = side ? w * 0.34f : w * 0.24f;
        const float cy = h * 0.58f;
        // Four (or two) legs.
        for (int leg = -1; leg <= 1; leg += 2)
            image.FillRoundRect(w / 2 + leg * bodyW * 0.5f - 2 + step * leg, cy, 4, h * 0.36f - 4,
                                2, edge);
        image.FillEllipse(w / 2, cy, bodyW + 1, h * 0.22f + 1, edge);
        image.FillEllipse(w / 2, cy, bodyW, h * 0.22f, f.colour);
        const float headX = side ? w / 2 + facing * bodyW : w / 2;
        const float headY = f.body == Body::Pig ? cy - h * 0.05f : cy - h * 0.25f;
        const float headR = f.body == Body::Dino ? h * 0.16f : h * 0.14f;
        if (direction != 1)
        {
            image.FillEllipse(headX, headY, headR + 1, headR + 1, edge);
            image.FillEllipse(headX, headY, headR, headR, f.colour);
            image.FillEllipse(headX + facing * headR * 0.4f, headY - headR * 0.2f, 1.5f, 2,
                              {30, 20, 20, 255});
        }
        // Snout, comb or crest.
        image.FillEllipse(headX + facing * headR, headY - (f.body == Body::Pig ? 0 : headR),
                          headR * 0.4f, headR * 0.3f, f.accent);
        break;
    }
    }
    return image;
}

// The frame images of a figure: direction d and stride s is image 2d + s.
std::vector<Image> FigureFrames(const Figure& f)
{
    std::vector<Image> frames;
    for (int d = 0; d < 5; ++d)
        for (int s = 0; s < 2; ++s)
            frames.push_back(DrawFigure(f, d, s));
    return frames;
}

class SequenceSet
{
public:
    explicit SequenceSet(const Figure& f) : figure(f) {}

    // One sequence facing one way, of `frames` frames: strides alternate, or
    // stand still.
    void Add(const std::string& name, int direction, bool moving = true, int fps = 8,
             int frames = 4)
    {
        const int a = 2 * direction, b = moving ? a + 1 : a;
        std::vector<int> textures;
        for (int i = 0; i < frames; ++i)
            textures.push_back(i % 2 == 0 ? a : b);
        sequences.push_back(WholeFrames(name, fps, textures, figure.width, figure.height,
                                        figure.width / 2.0f, figure.height - 4.0f));
    }
    // The four directions "name/0" to "name/3".
    void Directions(const std::string& name, bool moving = true, int frames = 4)
    {
        for (int d = 0; d < 4; ++d)
            Add(name + "/" + std::to_string(d), d, moving, 8, frames);
    }
    void Write(Context& context, const std::string& resource) const
    {
        WriteAnimation(context.data, resource, FigureFrames(figure), sequences);
    }

private:
    Figure figure;
    std::vector<SequenceDesc> sequences;
};

constexpr Rgba kHairDark{70, 45, 30, 255};
constexpr Rgba kHairRed{170, 80, 40, 255};

struct Outfit
{
    const char* folder;
    Rgba colour;
};

// What each outfit's file holds beyond walking, running and being carried.
void OutfitSequences(SequenceSet& set, const std::string& folder)
{
    set.Add("Drag/4", 4, false);
    set.Directions("Walk");
    set.Directions("Run");
    if (folder == "Idler")
    {
        set.Directions("Idle_01", false);
        set.Directions("Idle_02", false);
        set.Add("Idle_01/4", 4, false);
        set.Add("Idle_02/4", 4, false);
        set.Add("Idle_04/4", 4, false);
        set.Add("NewStovikDrag/4", 4, false);
        set.Directions("NewStovikRun");
        set.Add("Strike/4", 4);
        set.Add("Strike_NoHome/4", 4);
        for (int d : {4, 3, 0})
            set.Add("Idle_Eat/" + std::to_string(d), d);
        set.Add("Yahoo/4", 4);
        set.Add("Cheer/4", 4);
        for (int d : {0, 3})
        {
            set.Add("Idle_03/Start/" + std::to_string(d), d, false);
            set.Add("Idle_03/Cycle/" + std::to_string(d), d, false);
        }
        return;
    }
    if (folder == "Farmer")
    {
        set.Add("Work_02/0", 0);
        set.Add("Work_02/3", 3);
        set.Add("FoodCollect/Start", 4);
        set.Add("FoodCollect/Idle", 4, false);
        return;
    }
    // The woodcutter's stroke shakes the tree on the swing's fifth frame.
    set.Directions("Work", true, folder == "Woodcutter" ? 8 : 4);
    if (folder == "Builder")
        set.Directions("Clean");
    if (folder == "Fireman")
        set.Directions("Water");
    if (folder == "Woodcutter" || folder == "FoodCollector" || folder == "Swineherd")
        set.Directions("Idle_01", false);
}

void WriteVillagers(Context& context)
{
    const Outfit outfits[] = {
        {"Idler", {150, 120, 80, 255}},      {"Builder", {200, 150, 60, 255}},
        {"Woodcutter", {90, 130, 60, 255}},  {"FoodCollector", {190, 90, 80, 255}},
        {"Farmer", {210, 190, 110, 255}},    {"Fireman", {200, 70, 50, 255}},
        {"Swineherd", {160, 110, 140, 255}},
    };
    for (const Outfit& outfit : outfits)
        for (bool female : {false, true})
        {
            Figure figure{Body::Person, 48, 72, outfit.colour, female ? kHairRed : kHairDark,
                          female};
            if (female)
                figure.colour = Lighter(outfit.colour, 0.15f);
            SequenceSet set(figure);
            OutfitSequences(set, outfit.folder);
            set.Write(context, std::string("Animation/Peoples/") + outfit.folder +
                                   (female ? "/Female" : "/Male"));
        }

    // The leisure file: visits to the bath, the lounge and the theatre, and the actor.
    SequenceSet leisure(Figure{Body::Person, 48, 72, {120, 90, 170, 255}, kHairDark, false});
    for (const char* who : {"Male/", "Female/"})
    {
        const std::string w = who;
        leisure.Add(w + "Bath", 4, false);
        leisure.Add(w + "Coctail", 4);
        for (int seat = 1; seat <= 3; ++seat)
            leisure.Add(w + "Theatre" + std::to_string(seat), seat == 2 ? 1 : 4, false);
    }
    leisure.Add("NPC_Theatre/Idle", 4, false);
    leisure.Add("NPC_Theatre/Dance", 4);
    leisure.Write(context, "Animation/Peoples/Idler/IdlersCommercial");
}

// The characters the level scripts place: walking, running and standing in every direction,
// and the idle turn towards the player.
void WriteCharacters(Context& context)
{
    struct Character
    {
        const char* name;
        Rgba colour, accent;
        bool female;
    };
    const Character characters[] = {
        {"NPC3-3", {120, 160, 90, 255}, kHairDark, false},
        {"OldManLantern", {110, 100, 140, 255}, {220, 220, 220, 255}, false},
        {"NPC1-2", {190, 110, 70, 255}, kHairDark, false},
        {"NPC1-3", {170, 140, 90, 255}, kHairRed, false},
        {"NPC1-4", {130, 90, 60, 255}, kHairDark, false},
        {"NPC1-5", {200, 170, 120, 255}, {230, 230, 230, 255}, false},
        {"NPC2", {210, 120, 160, 255}, kHairRed, true},
        {"NPC2-2", {150, 170, 210, 255}, kHairDark, true},
        {"NPC2-3", {220, 180, 100, 255}, kHairRed, true},
        {"NPC2-4", {170, 200, 150, 255}, kHairDark, true},
        {"NPC2-5", {200, 140, 110, 255}, {230, 230, 230, 255}, true},
        {"NPC3-1", {100, 130, 170, 255}, kHairDark, false},
        {"NPC3-2", {180, 90, 60, 255}, {60, 60, 60, 255}, false},
    };
    for (const Character& c : characters)
    {
        SequenceSet set(Figure{Body::Person, 48, 72, c.colour, c.accent, c.female});
        set.Directions("Run");
        set.Directions("Walk");
        set.Directions("Idle_01", false);
        set.Add("Idle_02/4", 4, false);
        set.Add("Drag/4", 4, false);
        set.Write(context, std::string("Animation/Peoples/") + c.name);
    }
}

void WriteEnemy(Context& context)
{
    SequenceSet set(Figure{Body::Person, 52, 76, {110, 70, 50, 255}, {40, 30, 20, 255}, false});
    set.Directions("Run_with_Bag");
    set.Directions("Walk_with_Fakel");
    set.Directions("Run_from_Enemy");
    set.Directions("EnemyScare", false);
    set.Add("Drag/4", 4, false);
    set.Write(context, "Animation/Enemies/Savage/Male");
}

void WriteAnimals(Context& context)
{
    const std::pair<const char*, Figure> livestock[] = {
        {"Animation/Animals/Pig",
         {Body::Pig, 56, 44, {235, 170, 170, 255}, {220, 130, 140, 255}, false}},
        {"Animation/Animals/Chicken",
         {Body::Chicken, 32, 36, {245, 240, 230, 255}, {220, 50, 40, 255}, false}},
    };
    for (const auto& [name, figure] : livestock)
    {
        SequenceSet set(figure);
        set.Add("Drag/4", 4, false);
        set.Directions("Idle_01", false);
        set.Directions("Idle_02", false);
        set.Directions("Walk");
        set.Directions("Work");
        set.Write(context, name);
    }
    const Figure dino{Body::Dino, 128, 96, {110, 170, 100, 255}, {230, 120, 60, 255}, false};
    SequenceSet set(dino);
    set.Add("Drag/4", 4, false);
    set.Directions("Idle_01", false);
    set.Directions("Idle_02", false);
    set.Directions("Walk");
    set.Directions("Run");
    set.Directions("ScareEnemy");
    set.Write(context, "Animation/Animals/Dino");
    SequenceSet ridden(Figure{Body::Dino, 128, 96, dino.colour, {200, 150, 60, 255}, false});
    ridden.Directions("FemaleRun");
    ridden.Directions("MaleRun");
    ridden.Write(context, "Animation/Animals/DinoWithStovik");
}

} // namespace

void WriteCreatures(Context& context)
{
    WriteVillagers(context);
    WriteCharacters(context);
    WriteEnemy(context);
    WriteAnimals(context);
}

} // namespace demodata
