// The pictures the game application asks for by name: loading screen, letterbox fillers, main
// menu, the shared dialogs and widgets, the world map, the heads-up display, the level-end and
// hidden-object screens, villagers' icons, items and particles. Sizes follow the places that
// draw them where those are fixed (buttons' hit rectangles, strips' frame sizes, the progress
// bar's parts); elsewhere they are plausible. Buildings and level pictures come with the
// subsystems that define them.

#include "tools/make-demo-data/content/Content.h"
#include "tools/make-demo-data/writer/ImageFiles.h"
#include "tools/make-demo-data/writer/Pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace demodata
{

namespace
{

constexpr Rgba kWood{170, 120, 70, 255};
constexpr Rgba kLeaf{90, 150, 70, 255};
constexpr Rgba kSky{90, 140, 200, 255};
constexpr Rgba kStone{140, 135, 125, 255};
constexpr Rgba kGold{225, 180, 60, 255};
constexpr Rgba kRed{190, 70, 60, 255};
constexpr Rgba kWarm{255, 220, 160, 255};

class PictureList
{
public:
    void Add(std::string name, int w, int h, Look look, Rgba colour, int columns = 1, int rows = 1)
    {
        descs.push_back({std::move(name), w, h, look, colour, columns, rows});
    }
    // A numbered run: format holds one %i or %02i.
    void Series(const char* format, int first, int last, int w, int h, Look look, Rgba colour)
    {
        for (int i = first; i <= last; ++i)
        {
            char name[160];
            std::snprintf(name, sizeof name, format, i);
            Add(name, w, h, look, colour);
        }
    }
    std::vector<PictureDesc> descs;
};

void LoadingAndFrame(PictureList& p)
{
    p.Add("Images/Interface/LoadingScreen/LoadingLogo", 1024, 768, Look::Backdrop, kSky);
    p.descs.back().caption = "Tumbleroot";
    p.Add("Images/Interface/Widescreen/LeftFiller", 128, 768, Look::Backdrop, kWood);
    p.Add("Images/Interface/Widescreen/RightFiller", 128, 768, Look::Backdrop, kWood);
    p.Add("Images/Interface/Video_Dialog", 1024, 120, Look::Panel, {240, 230, 200, 220});
}

// The progress bar: its frame is the part (0, 0, 512, 92); the empty band below it, from
// y = 92 and 36 high, is used from x = 22 to 485 and fills the frame's slot.
// The sheet of the heads-up display: rows 0-61 the top strip (resources, day, menu), rows
// 63-224 the bottom panel (goals and buildings); row 62 is left clear between them.
Image HudSheet()
{
    // ---- HUD: the top strip (rows 0-61) holds the day dial's corner and the wells of the money,
    // wood and food counters where the HUD draws them; the bottom panel (rows 63-224, drawn from
    // y 607 of the screen) is clear above a band that carries the menu button, the four speed
    // buttons and the goals' shelf.
    Image image(1024, 225);
    image.FillRoundRect(0, 0, 1024, 44, 12, Darker(kWood, 0.5f));
    image.FillRoundRect(3, 3, 1018, 38, 10, kWood);
    image.VerticalGradient(8, 5, 1008, 14, WithAlpha(Lighter(kWood, 0.35f), 120),
                           WithAlpha(kWood, 0));
    image.FillRoundRect(0, 0, 64, 62, 14, Darker(kWood, 0.5f));     // behind the day dial
    image.FillRoundRect(448, 4, 150, 36, 12, Darker(kWood, 0.35f)); // money
    for (int slot = 0; slot < 2; ++slot)                            // wood, food
        image.FillRoundRect(700.0f + slot * 140.0f, 4, 112, 32, 12, Darker(kWood, 0.35f));
    const float band = 63 + 95; // screen y 702
    image.FillRoundRect(0, band, 1024, 225 - band, 14, Darker(kWood, 0.5f));
    image.FillRoundRect(3, band + 3, 1018, 225 - band - 3, 12, kWood);
    image.FillRoundRect(655, 63 + 55, 369, 225 - 63 - 55, 16, Darker(kWood, 0.5f)); // goal shelf
    image.FillRoundRect(659, 63 + 59, 361, 225 - 63 - 59, 14, kWood);
    image.FillRoundRect(318, band + 28, 174, 34, 10, Darker(kWood, 0.35f)); // speed buttons
    return image;
}

// The action icons over buildings: cells of 60 x 60, a row of icons and below it the same icons
// greyed for a request that cannot be met now. Each icon is a small badge in the middle of its
// cell, so that the progress pie it stands on shows round it.
Image ActionIcons()
{
    Image image(960, 240);
    const Rgba hues[] = {kSky, kLeaf, kGold, kRed, kWood, {180, 120, 220, 255}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 16; ++column)
        {
            Rgba colour = hues[(column + row / 2 * 3) % 6];
            if (row % 2 == 1)
            {
                const int v = (colour.r + colour.g + colour.b) / 3;
                colour = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
                          static_cast<std::uint8_t>(v), 255};
            }
            const float cx = column * 60.0f + 30.0f, cy = row * 60.0f + 30.0f;
            image.FillEllipse(cx, cy, 14, 14, Darker(colour, 0.5f));
            image.FillEllipse(cx, cy, 12, 12, colour);
            // A mark that tells the icons apart: one dot per column, in a ring.
            const float angle = column * 0.3927f;
            image.FillEllipse(cx + 6.0f * std::sin(angle), cy - 6.0f * std::cos(angle), 3, 3,
                              Lighter(colour, 0.6f));
        }
    return image;
}

// The pie of a running action: the full picture is cut into quarter wedges round its centre,
// so both are square and the same size; the empty one is the dark dish the pie fills.
Image ProgressPie(bool full)
{
    Image image(48, 48);
    if (full)
        image.FillEllipse(24, 24, 22, 22, kLeaf);
    else
    {
        image.FillEllipse(24, 24, 24, 24, Darker(kStone, 0.5f));
        image.FillEllipse(24, 24, 22, 22, Darker(kStone, 0.2f));
    }
    return image;
}

Image ProgressBar()
{
    Image image(512, 128);
    image.FillRoundRect(0, 20, 512, 60, 26, Darker(kWood, 0.5f));
    image.FillRoundRect(4, 24, 504, 52, 22, kWood);
    // The bar as drawn full; the lower band is the empty groove that the
    // game lays over the part not yet filled.
    image.FillRoundRect(20, 31, 472, 40, 16, {60, 40, 25, 255});
    image.FillRoundRect(22, 33, 464, 36, 16, kGold);
    image.FillRoundRect(26, 37, 456, 12, 6, WithAlpha(Lighter(kGold, 0.5f), 170));
    image.FillRoundRect(22, 92, 464, 36, 16, {60, 40, 25, 255});
    return image;
}

void MainMenu(PictureList& p)
{
    const char* folder = "Local/Images/Interface/MainMenu/";
    struct Button
    {
        const char* name;
        int w, h;
        const char* caption;
    };
    // Sized to their hit rectangles.
    const Button buttons[] = {{"ButtonPlay", 177, 103, "Play"},
                              {"ButtonOptions", 193, 63, "Options"},
                              {"ButtonChangePlayer", 164, 61, "Players"},
                              {"ButtonExit", 78, 44, "Exit"}};
    for (const Button& b : buttons)
    {
        p.Add(std::string(folder) + b.name + "_normal", b.w, b.h, Look::Button, kLeaf);
        p.descs.back().caption = b.caption;
        p.Add(std::string(folder) + b.name + "_pressed", b.w, b.h, Look::Button,
              Darker(kLeaf, 0.3f));
        p.descs.back().caption = b.caption;
        p.Add(std::string(folder) + b.name + "_over", b.w, b.h, Look::Button, Lighter(kLeaf, 0.3f));
        p.descs.back().caption = b.caption;
    }
    p.Add("Local/Images/Interface/MainMenu/GameName", 512, 160, Look::Panel, kGold);
    p.descs.back().caption = "Tumbleroot";
    p.Add("Images/Interface/MainMenu/Panel", 420, 520, Look::Panel, kWood);
    p.Add("Images/Interface/MainMenu/PalmTop", 300, 200, Look::Shape, kLeaf);
    p.Series("Images/Interface/MainMenu/PalmLeave_%02i", 1, 9, 120, 60, Look::Shape, kLeaf);
    p.Add("Images/Interface/MainMenu/Characters", 400, 420, Look::Shape, {200, 150, 110, 255});
    const char* parts[] = {"DinoEye1", "DinoEye2", "DinoEyelid", "DinoEyesSubstrate", "DinoHead",
                           "DinoPaw1", "DinoPaw2", "HeroEyelid", "HeroHand1",         "HeroHand2"};
    for (const char* part : parts)
        p.Add(std::string("Images/Interface/MainMenu/") + part, 64, 48, Look::Shape,
              {120, 170, 90, 255});
    p.Add("Images/Interface/Profiles/Dialog", 480, 400, Look::Panel, kWood);
    p.Add("Images/Interface/Profiles/Profile_selected", 320, 32, Look::Bar, kGold);
    p.Add("Images/Interface/Profiles/Profile_over", 320, 32, Look::Bar, WithAlpha(kWarm, 160));
    p.Add("Local/Images/Interface/Profiles/Caption", 300, 48, Look::Panel, kRed);
    p.descs.back().caption = "Players";
    p.Add("Local/Images/Interface/EnterNameCaption", 300, 48, Look::Panel, kRed);
    p.descs.back().caption = "Enter your name";
}

void SharedDialogs(PictureList& p)
{
    p.Add("Images/Interface/OptionDialog/Dialog", 480, 380, Look::Panel, kWood);
    p.Add("Local/Images/Interface/OptionDialog/Caption", 300, 48, Look::Panel, kRed);
    p.descs.back().caption = "Options";
    // ---- Credits: the credits' box (508 x 596) with the 40 pixels of frame the dialog draws
    // round it.
    p.Add("Images/Interface/Credits/Dialog", 588, 676, Look::Panel, kWood);
    p.Add("Local/Images/Interface/Credits/Caption", 300, 48, Look::Panel, kRed);
    p.descs.back().caption = "Credits";
    // The dialogs' buttons: four states of 144 x 64 down (normal, pressed, disabled, over);
    // the caption is laid in (8, 20, 126, 41) of a state.
    p.Add("Images/Interface/OptionDialog/IlluminateButton", 144, 256, Look::Strip, kWood, 1, 4);
    p.descs.back().labelled = false;
    p.Add("Images/Interface/OptionDialog/SliderBar", 260, 20, Look::Bar, kStone);
    p.Add("Images/Interface/OptionDialog/SliderPin_active", 28, 32, Look::Icon, kGold);
    p.Add("Images/Interface/OptionDialog/SliderPin_inactive", 28, 32, Look::Icon, kStone);
    // Frames of 40 x 40: two buttons across, four states down.
    p.Add("Images/Interface/OptionDialog/SliderButtons", 80, 160, Look::Strip, kLeaf, 2, 4);
    p.Add("Images/Hud/ConstructionTipSmall", 200, 60, Look::Panel, {250, 240, 210, 240});
    p.Add("Images/Hud/ConstructionTipMedium", 260, 110, Look::Panel, {250, 240, 210, 240});
    p.Add("Images/Interface/QuestionDialog", 440, 240, Look::Panel, kWood);
    p.Add("Images/Interface/TutorialArrow", 64, 64, Look::Shape, kRed);
    p.Add("Images/Characters/DialogCloud", 600, 160, Look::Panel, {250, 250, 245, 240});
    p.Add("Images/Characters/FrameRight", 180, 200, Look::Panel, kWood);
    p.Add("Images/Characters/FrameLeft", 180, 200, Look::Panel, kWood);
    p.Add("Images/Characters/WaitingPoint", 16, 16, Look::Icon, kGold);
    // The story characters: a portrait that fits the frame and the faces laid over it.
    const std::pair<const char*, Rgba> characters[] = {{"Hero", {200, 150, 100, 255}},
                                                       {"Rainbow", {220, 140, 190, 255}},
                                                       {"BullSpear", {150, 110, 80, 255}},
                                                       {"HeadFamily2", {180, 160, 120, 255}}};
    for (const auto& [name, colour] : characters)
    {
        const std::string folder = std::string("Images/Characters/") + name + "/";
        p.Add(folder + "Portrait", 160, 180, Look::Shape, colour);
        for (const char* face : {"Happy", "Sad", "Smile", "Wonder"})
            p.Add(folder + face, 160, 180, Look::Particle, WithAlpha(Lighter(colour, 0.3f), 90));
        p.Add(folder + "ClosedEyes", 160, 180, Look::Particle, WithAlpha(Darker(colour, 0.3f), 90));
        p.Add(folder + "Talk1", 160, 180, Look::Particle, WithAlpha(Darker(colour, 0.4f), 60));
        p.Add(folder + "Talk2", 160, 180, Look::Particle, WithAlpha(Darker(colour, 0.2f), 60));
    }
    p.Add("Images/Characters/Unknown", 160, 180, Look::Shape, kStone);
    // The glow laid over the main menu's village where a building shines.
    p.Add("Levels/menu/Background_highlight", 256, 256, Look::Particle, {255, 240, 190, 200});
    p.Add("Images/Interface/NewItemDialog/Dialog", 440, 320, Look::Panel, kWood);
    p.Add("Local/Images/Interface/NewItemDialog/Caption", 300, 48, Look::Panel, kRed);
    p.descs.back().caption = "New item";
    p.Add("Local/Images/Interface/NewItemDialog/Wow", 200, 80, Look::Panel, kGold);
    p.descs.back().caption = "Wow!";
    p.Add("Images/Interface/NewItemDialog/Glow", 256, 256, Look::Particle, kWarm);
    // The award's glow behind the dialog is drawn with alpha, the burst of glows around it
    // additively.
    p.Add("Images/Interface/NewItemDialog/Glow2", 256, 256, Look::Glow, {255, 250, 200, 200});
    p.Add("Images/Interface/NewItemDialog/DialogInfo", 360, 200, Look::Panel, kWood);
    p.Add("Images/Interface/TextBox", 324, 32, Look::Bar, {245, 235, 205, 255});
    p.Add("Images/Interface/TextBoxCursor", 2, 20, Look::Bar, {60, 40, 20, 255});
    p.Add("Images/Interface/CheckBox_normal", 42, 45, Look::Icon, kStone);
    p.Add("Images/Interface/CheckBox_checked", 42, 45, Look::Icon, kLeaf);
    p.Add("Images/Interface/CheckBox_normal_over", 42, 45, Look::Icon, Lighter(kStone, 0.3f));
    p.Add("Images/Interface/CheckBox_checked_over", 42, 45, Look::Icon, Lighter(kLeaf, 0.3f));
    p.Add("Images/Interface/Trophies/ReceiveDialog", 349, 161, Look::Panel, kWood);
    p.Add("Images/Interface/Trophies/Dialog", 600, 440, Look::Panel, kWood);
    p.Add("Images/Interface/GameMenu/Dialog", 400, 420, Look::Panel, kWood);
    p.Add("Local/Images/Interface/GameMenu/Caption", 300, 48, Look::Panel, kRed);
    p.descs.back().caption = "Game menu";
    // Four states of 220 x 48 each, down.
    p.Add("Images/Interface/GameMenu/CyanButton", 220, 192, Look::Strip, {70, 170, 190, 255}, 1, 4);
    p.descs.back().labelled = false;
    p.Add("Images/Interface/GameMenu/GreenButton", 220, 192, Look::Strip, kLeaf, 1, 4);
    p.descs.back().labelled = false;
    const char* bubbles[] = {"bubble1", "bubble1r", "bubble2", "bubble2r", "bubble3", "bubble3r"};
    for (const char* b : bubbles)
        p.Add(std::string("Images/Interface/Bubbles/") + b, 120, 80, Look::Panel,
              {250, 250, 245, 240});
}

void WorldMapParts(PictureList& p)
{
    const char* g = "Images/Interface/GlobalMap/";
    auto add = [&](const char* name, int w, int h, Look look, Rgba c, int cols = 1, int rows = 1)
    { p.Add(std::string(g) + name, w, h, look, c, cols, rows); };
    add("ScrollArrow", 48, 64, Look::Shape, kGold);
    // Wide enough for the two arrows at x 149 and 769 and the five slots between them.
    add("InventoryPanel", 840, 100, Look::Panel, kWood);
    p.descs.back().labelled = false;
    add("InventorySlot", 64, 64, Look::Panel, Darker(kWood, 0.2f));
    // Frames (0, 0, 60, 70) and (60, 0, 60, 70), with rows for pressed, disabled and over.
    add("InventoryButtons", 120, 280, Look::Strip, kGold, 2, 4);
    // Four-frame vertical strips; the game writes their captions.
    add("ButtonSmall", 104, 236, Look::Strip, kLeaf, 1, 4);
    p.descs.back().labelled = false;
    add("ButtonBig", 135, 308, Look::Strip, kLeaf, 1, 4);
    p.descs.back().labelled = false;
    add("WayPoint", 12, 8, Look::Icon, {120, 80, 40, 255});
    add("RankPortret", 80, 80, Look::Icon, kGold);
    add("SeaWaveGlobalMap", 128, 32, Look::Particle, {255, 255, 255, 180});
    add("HO_Airship", 120, 100, Look::Shape, kStone);
    add("HO_Ship", 120, 100, Look::Shape, kWood);
    add("HO_Lunapark", 120, 100, Look::Shape, kRed);
    add("RankBarEmpty", 240, 40, Look::Bar, kStone);
    add("RankBarFull", 180, 14, Look::Bar, kGold);
    // The Trophy button sits on it, 60 pixels in from its left edge.
    add("TrophiesPanel", 300, 70, Look::Panel, kWood);
    p.descs.back().labelled = false;
    p.Series("Images/Interface/GlobalMap/FogWar_%02i", 1, 3, 300, 200, Look::Particle,
             {255, 255, 255, 220});
    const char* items[] = {"ItemBoots",   "ItemRecipesBook",  "ItemExtinguisher", "ItemEgg",
                           "ItemSaw",     "ItemKitchenSpoon", "ItemWineBottle",   "ItemDuck",
                           "ItemParfume", "ItemCalculator",   "ItemThermos",      "ItemFireworks",
                           "ItemWhell",   "ItemDrill",        "ItemMask",         "ItemWatch",
                           "ItemGlove",   "ItemBinoculars",   "ItemMagnifier",    "ItemShovel",
                           "ItemAxe",     "ItemGoldStatuette"};
    for (const char* item : items)
        p.Add(std::string("Images/Interface/NewItemDialog/") + item, 64, 64, Look::Icon, kGold);
}

void Hud(PictureList& p)
{
    const char* h = "Images/Hud/";
    auto add = [&](const char* name, int w, int hh, Look look, Rgba c, int cols = 1, int rows = 1)
    { p.Add(std::string(h) + name, w, hh, look, c, cols, rows); };
    add("MenuButton", 144, 176, Look::Strip, kWood, 1, 4); // four states of 144 x 44
    p.descs.back().labelled = false;
    add("DayProgressBarFull", 106, 106, Look::Icon, kGold); // turned about its centre
    add("ExpertBarEmpty_Top", 60, 62, Look::Panel, kStone);
    add("ExpertBarEmpty_Top_wide", 48, 40, Look::Panel, kStone);
    add("ExpertBarEmpty_Bottom", 32, 40, Look::Panel, kStone);
    add("ExpertBarFull", 20, 200, Look::Bar, kGold);
    add("ExpertBarFull_Head", 20, 12, Look::Bar, Lighter(kGold, 0.3f));
    add("ExpertStar", 40, 40, Look::Icon, kGold);
    add("GameSpeedButtons", 160, 80, Look::Strip, kLeaf, 4, 4);
    add("HudBottom_wideLeft", 128, 162, Look::Panel, kWood);
    add("HudBottom_wideRight", 128, 162, Look::Panel, kWood);
    add("ConstructionInfoCloud", 300, 140, Look::Panel, {250, 245, 225, 240});
    // Two figures of 45 x 45: a worker and a tenant.
    p.Add("Images/Hud/ConstructionInfoHumans", 90, 45, Look::Strip, kWarm, 2, 1);
    add("ConstructionTip", 300, 120, Look::Panel, {250, 240, 210, 240});
    add("ConstructionTipRed", 300, 120, Look::Panel, {240, 180, 170, 240});
    add("ConstructionTipArrow", 24, 16, Look::Shape, {250, 240, 210, 240});
    add("GoalButton", 112, 108, Look::Panel, kWood); // drawn at (-1, -4) of a 110 x 104 badge
    add("GoalTip", 260, 120, Look::Panel, {250, 240, 210, 240});
    add("GoalStar", 24, 24, Look::Icon, kGold);
    const char* goalIcons[] = {"GoalIcon_EnemySavage", "GoalIcon_Humans", "GoalIcon_WishAny",
                               "GoalIcon_Forest", "GoalIcon_Chest"};
    for (const char* icon : goalIcons)
        add(icon, 48, 48, Look::Icon, kSky);
    add("HudTopGold", 200, 60, Look::Panel, kGold);
    // The HUD's own pictures carry no name: they stand side by side with its texts and counters.
    const char* unnamed[] = {"DayProgressBarFull",
                             "ExpertBarEmpty_Top",
                             "ExpertBarEmpty_Top_wide",
                             "ExpertBarEmpty_Bottom",
                             "ExpertBarFull",
                             "ExpertBarFull_Head",
                             "ExpertStar",
                             "GameSpeedButtons",
                             "HudBottom_wideLeft",
                             "HudBottom_wideRight",
                             "GoalButton",
                             "GoalStar",
                             "GoalIcon_EnemySavage",
                             "GoalIcon_Humans",
                             "GoalIcon_WishAny",
                             "GoalIcon_Forest",
                             "GoalIcon_Chest"};
    for (PictureDesc& desc : p.descs)
        for (const char* name : unnamed)
            if (desc.name == std::string(h) + name)
                desc.labelled = false;
}

void Screens(PictureList& p)
{
    const char* levelEnd[] = {
        "Dialog",        "Expert",   "ExpertTapes",       "Stripe",          "IconResources",
        "IconHappiness", "IconStar", "IconHiddenObjects", "IconConstruction"};
    for (const char* name : levelEnd)
    {
        bool icon = std::string(name).rfind("Icon", 0) == 0;
        p.Add(std::string("Images/Interface/LevelEnd/") + name, icon ? 48 : 300, icon ? 48 : 120,
              icon ? Look::Icon : Look::Panel, icon ? kGold : kWood);
    }
    // The won level's falling flowers: eight cells of 60 x 60, four across and two down.
    p.Add("Images/Interface/LevelEnd/Flowers", 240, 120, Look::Particles, {255, 150, 200, 255}, 4,
          2);
    p.Add("Images/Interface/LevelEnd/Dialog", 560, 480, Look::Panel, kWood);
    p.Add("Local/Images/Interface/LevelEnd/WellDoneSmall", 260, 70, Look::Panel, kGold);
    const char* ho[] = {"ObjectPanel",       "TimePoint",          "MouseDownEmpty",
                        "ButtonHint_Normal", "ButtonHint_Pressed", "ButtonHint_Disabled",
                        "ButtonHint_Over",   "ButtonMenu",         "ButtonsSubstrate"};
    for (const char* name : ho)
        p.Add(std::string("Images/HiddenObjects/") + name, 120, 60, Look::Button, kStone);
    p.Add("Images/HiddenObjects/ObjectPanel", 1024, 130, Look::Panel, kWood);
    // The glow and the beams of a hidden-object place that appears are drawn additively.
    p.Add("Images/Constructions/Airship/BlurGlow", 256, 256, Look::Glow, kWarm);
    p.Add("Images/Constructions/MengirHouse/BlurGlow", 256, 256, Look::Glow, kWarm);
    p.Add("Images/Particles/BeamShowHO", 64, 256, Look::Glow, kWarm);
}

// ---- Game menu and level end: the pictures at the sizes the two screens lay
// them out at, and the big caption's letters with the file that names them.
const char* const kLetterFolder = "Local/Images/Interface/LevelEnd/Letters/";

// The level-end caption of the text lists, so that the letters always cover it.
std::string LevelEndCaption(const Context& context)
{
    std::ifstream in(context.inputs / "text" / "game.txt");
    const std::string key = "LevelEnd.BigCaption\t";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size());
    throw std::runtime_error("text lists: no LevelEnd.BigCaption");
}

// Every character of the caption once, in the order it first comes.
std::string LevelEndLetters(const std::string& caption)
{
    std::string letters;
    for (char c : caption)
        if (letters.find(c) == std::string::npos)
            letters.push_back(c);
    return letters;
}

// Letters of both cases would share a file name on a case-blind file system.
std::string LetterImageName(char letter)
{
    char name[16];
    std::snprintf(name, sizeof name, "Letter%02X", static_cast<unsigned char>(letter));
    return name;
}

void WriteLevelEndLetters(Context& context, const std::string& caption)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Letters>\n";
    for (char letter : LevelEndLetters(caption))
    {
        const std::string name = letter == ' ' ? "Space" : LetterImageName(letter);
        const std::string shown = letter == '&'   ? "&amp;"
                                  : letter == '"' ? "&quot;"
                                  : letter == '<' ? "&lt;"
                                                  : std::string(1, letter);
        // Lower-case letters sit a little lower, as on a line of handwriting.
        const int offsetY = std::islower(static_cast<unsigned char>(letter)) ? 6 : 0;
        xml += "  <Letter name=\"" + shown + "\" image=\"" + name + "\" offsetX=\"2\" offsetY=\"" +
               std::to_string(offsetY) + "\"/>\n";
    }
    xml += "</Letters>\n";
    context.data.WriteText(std::string(kLetterFolder) + "Letters.xml", xml);
    // The space is a picture of nothing that only takes its room.
    WritePng(context.data, std::string(kLetterFolder) + "Space", Image(20, 64));
}

void GameMenuAndLevelEnd(PictureList& p, const std::string& caption)
{
    // The menu's box is 283 x 348; its picture reaches 27 and 35 beyond it.
    p.Add("Images/Interface/GameMenu/Dialog", 337, 418, Look::Panel, kWood);
    // The caption stands between the box's top and the first button.
    p.Add("Local/Images/Interface/GameMenu/Caption", 200, 22, Look::Panel, kRed);
    p.descs.back().caption = "Game menu";
    // The level-end box is 345 x 305; its picture reaches 47 and 39 beyond it.
    p.Add("Images/Interface/LevelEnd/Dialog", 439, 383, Look::Panel, kWood);
    p.Add("Local/Images/Interface/LevelEnd/WellDoneSmall", 240, 44, Look::Panel, kGold);
    p.descs.back().caption = "Well done!";
    p.Add("Images/Interface/LevelEnd/Stripe", 318, 26, Look::Bar, {90, 60, 35, 200});
    p.descs.back().labelled = false;
    // The ribbon behind the Next button that the expert star lands on, and
    // its tapes hanging below the box.
    p.Add("Images/Interface/LevelEnd/Expert", 190, 70, Look::Panel, kRed);
    p.descs.back().labelled = false;
    p.Add("Images/Interface/LevelEnd/ExpertTapes", 40, 90, Look::Panel, kRed);
    p.descs.back().labelled = false;
    for (const char* icon :
         {"IconResources", "IconHappiness", "IconStar", "IconHiddenObjects", "IconConstruction"})
        p.Add(std::string("Images/Interface/LevelEnd/") + icon, 30, 30, Look::Icon, kGold);
    for (char letter : LevelEndLetters(caption))
    {
        if (letter == ' ')
            continue;
        p.Add(std::string(kLetterFolder) + LetterImageName(letter), 46, 64, Look::Panel, kGold);
        p.descs.back().caption = std::string(1, letter);
    }
}

void VillagersAndItems(PictureList& p)
{
    const char* icons[] = {"IconNoFood",    "IconWantTheatre", "IconWantBath",   "IconWantCocktail",
                           "IconWantDino",  "IconWantFood",    "IconPanic",      "IconHappy",
                           "IconNoDrag",    "IconTalk",        "IconNpcTalk",    "IconNpcWantTalk",
                           "TalkText",      "TalkAngry",       "TalkGood",       "TalkCaution",
                           "TalkHappy",     "TalkHeart",       "EnemyWarning01", "EnemyWarning02",
                           "EnemyWarning03"};
    for (const char* icon : icons)
        p.Add(std::string("Images/Peoples/") + icon, 40, 40, Look::Icon, kSky);
    p.Add("Images/Peoples/ThoughtBubble", 64, 56, Look::Panel, {250, 250, 245, 240});
    p.Add("Images/Peoples/DragShadow", 48, 20, Look::Particle, {0, 0, 0, 140});
    const char* steps[] = {"HumanFootstep", "EnemyFootstep", "DinoFootstep", "PigFootstep",
                           "ChickenFootstep"};
    for (const char* step : steps)
        p.Add(std::string("Images/Peoples/") + step, 12, 8, Look::Particle, {60, 40, 20, 160});

    const char* items[] = {
        "Food_Small",     "Gold_Small",     "Wood_Small",     "Gem_Small",  "Happiness_ToolTip",
        "Food_Small_Red", "Gold_Small_Red", "Wood_Small_Red", "Food_Big",   "Gold_Big",
        "Wood_Big",       "Food_Panel",     "Gold_Panel",     "Wood_Panel", "Gold_Flying"};
    for (const char* item : items)
    {
        std::string name = item;
        bool big = name.find("Big") != std::string::npos;
        Rgba c = name.rfind("Gold", 0) == 0   ? kGold
                 : name.rfind("Wood", 0) == 0 ? kWood
                 : name.rfind("Food", 0) == 0 ? kRed
                                              : kSky;
        if (name.find("_Red") != std::string::npos)
            c = Mix(c, kRed, 0.6f);
        p.Add("Images/Items/" + name, big ? 48 : 28, big ? 48 : 28, Look::Icon, c);
    }
    p.Add("Images/Items/Pack/CheckMark", 24, 24, Look::Icon, kLeaf);
    p.Series("Images/Items/Pack/Gold%i", 0, 4, 48, 40, Look::Shape, kGold);
    p.Series("Images/Items/Pack/Wood%i", 0, 4, 48, 40, Look::Shape, kWood);
    p.Series("Images/Items/Pack/Food%i", 0, 4, 48, 40, Look::Shape, kRed);
    p.Series("Images/Items/Pack/Meat%i", 0, 4, 48, 40, Look::Shape, {170, 80, 70, 255});
}

void Particles(PictureList& p)
{
    // Drawn with alpha blending: the snow, the rain's rings, the sea's waves and the
    // waterfall's spray.
    for (const char* name : {"WaterfallSmoke", "Snow", "CircleRain", "SeaWave"})
        p.Add(std::string("Images/Particles/") + name, 32, 32, Look::Particle, kWarm);
    // Drawn additively (the blend adds the colour and leaves out the alpha), so they fade to
    // black: the particle presets' stars, strikes and lights, the glints of gem veins and of
    // the sparkle rings and bursts, and the water strips of the waterfall levels.
    for (const char* name :
         {"EnemyStrike", "HumanStarHappy", "LightCompleted2", "LightGoalComplete", "LightFireWork"})
        p.Add(std::string("Images/Particles/") + name, 32, 32, Look::Glow, kWarm);
    p.Add("Images/Particles/FireLight", 64, 64, Look::Glow, {255, 160, 80, 255});
    // Sheets cut into frames: stars and rain drops are strips (4 and 5 frames), the cauldron's
    // coals cells of 9 x 9, fire cells of 16 x 16 and smoke cells of 32 x 32. The twinkling
    // stars over piles, dialogs and the level end, the coals and the flames are drawn
    // additively; rain and smoke with alpha.
    p.Add("Images/Particles/ItemStars", 128, 32, Look::GlowCells, kWarm, 4, 1);
    p.Add("Images/Particles/CauldronCoals", 54, 9, Look::GlowCells, {255, 140, 60, 255}, 6, 1);
    p.Add("Images/Particles/Fire", 64, 32, Look::GlowCells, {255, 200, 120, 255}, 4, 2);
    p.Add("Images/Particles/RainDrop", 40, 24, Look::Particles, {200, 220, 255, 220}, 5, 1);
    p.Add("Images/Particles/Smoke", 128, 64, Look::Particles, {220, 220, 220, 230}, 4, 2);
    p.Series("Images/Particles/WorkSmoke%i", 0, 2, 32, 32, Look::Particle, {230, 230, 230, 200});
    p.Series("Images/Particles/ConstructSmoke%i", 0, 2, 48, 48, Look::Particle,
             {200, 180, 150, 200});
    p.Series("Images/Props/Common/Cloud_%02i", 1, 3, 256, 128, Look::Particle,
             {255, 255, 255, 200});
    p.Series("Images/Props/Common/CloudSplay_%02i", 1, 3, 256, 128, Look::Particle,
             {40, 40, 60, 90});
    // ---- Decor: five 22-pixel fireflies side by side.
    p.Add("Images/Props/Common/LightBug", 110, 22, Look::GlowCells, {255, 255, 150, 255}, 5, 1);
    p.Series("Images/Props/Common/Levels/Leaves/%i", 1, 11, 16, 12, Look::Shape, kLeaf);
    p.Add("Images/Props/Common/SunRay_01", 128, 512, Look::Glow, {255, 250, 200, 120});
    p.descs.back().labelled = false;
}

void LevelInterface(PictureList& p)
{
    p.Series("Images/Grid/DecorRadius%i", 1, 9, 64, 32, Look::Particle, {120, 220, 120, 120});
    p.Add("Images/Grid/DebugGridRed", 64, 32, Look::Particle, {255, 0, 0, 160});
    p.Add("Images/Grid/DebugGridGreen", 64, 32, Look::Particle, {0, 255, 0, 160});
    p.Add("Images/Grid/DebugGridYellow", 64, 32, Look::Particle, {255, 255, 0, 160});
    const char* c = "Images/Constructions/";
    auto add = [&](std::string name, int w, int h, Look look, Rgba colour)
    { p.Add(c + name, w, h, look, colour); };
    add("IconDisabled", 40, 40, Look::Icon, kRed);
    add("IconCannotConstruct", 40, 40, Look::Icon, kRed);
    add("Star", 24, 24, Look::Icon, kGold);
    for (int i = 1; i <= 4; ++i)
    {
        add("SelectionGreen" + std::to_string(i), 64 * i, 32 * i, Look::Particle,
            {80, 220, 80, 140});
        add("SelectionRed" + std::to_string(i), 64 * i, 32 * i, Look::Particle, {230, 60, 60, 140});
    }
    add("DropHere", 64, 40, Look::Icon, kLeaf);
    // ---- Resident buttons: four frames of 40 x 50 below each other (normal, pressed, disabled,
    // over), as the resident buttons over a forester hut or a pig farm cut them.
    p.Add(std::string(c) + "HumanButton", 40, 200, Look::Strip, kSky, 1, 4);
    add("IconSleep", 32, 32, Look::Icon, kSky);
    // Six cells of 50 x 50, one for each kind of event a building calls for.
    p.Add(std::string(c) + "IconSpecialEvent", 300, 50, Look::Strip, kGold, 6, 1);
    add("Happiness1", 32, 32, Look::Icon, kGold);
    add("Happiness2", 32, 32, Look::Icon, kGold);
    add("HappinessSign1", 32, 32, Look::Icon, kLeaf);
    add("HappinessSign2", 32, 32, Look::Icon, kLeaf);
    add("HappinessFlying1", 24, 24, Look::Icon, kGold);
    add("HappinessFlying2", 24, 24, Look::Icon, kGold);
    add("PitSign", 40, 48, Look::Shape, kWood);
    add("PitSignGray", 40, 48, Look::Shape, kStone);
    add("PitSignBridge", 40, 48, Look::Shape, kWood);
    add("Pit1x1", 64, 32, Look::Shape, {110, 80, 50, 255});
    add("Pit2x2", 128, 64, Look::Shape, {110, 80, 50, 255});
    add("Pit3x2", 160, 80, Look::Shape, {110, 80, 50, 255});
    add("Pit3x3", 192, 96, Look::Shape, {110, 80, 50, 255});
    add("Fence2x2", 128, 80, Look::Shape, kWood);
    add("Fence3x2", 160, 96, Look::Shape, kWood);
    add("Fence3x3", 192, 112, Look::Shape, kWood);
}

} // namespace

float WorldMapShoreY(float mapX)
{
    return 560.0f + 60.0f * std::sin(mapX / 170.0f) + 30.0f * std::sin(mapX / 53.0f);
}

namespace
{

// The water of the waterfall levels' strips, drawn additively as it scrolls down and wraps:
// falling streaks of light that run on from the picture's bottom row to its top one; its
// outer columns stay dark, so that a strip has soft edges.
void WaterfallWater(Context& context)
{
    constexpr int kW = 256, kH = 288;
    constexpr float kTwoPi = 6.28318f;
    Image water(kW, kH, {0, 0, 0, 255});
    for (int x = 4; x < kW - 4; ++x)
    {
        const float across = std::sin((x - 4) * 3.14159f / (kW - 8));
        const float streak = 0.55f + 0.45f * std::sin(x * 0.37f) * std::sin(x * 0.11f + 1.0f);
        for (int y = 0; y < kH; ++y)
        {
            const float fall = 0.6f + 0.4f * std::sin(y * kTwoPi * 2 / kH + x * 0.5f);
            const float t = across * streak * fall;
            water.Set(x, y,
                      {static_cast<std::uint8_t>(150 * t), static_cast<std::uint8_t>(200 * t),
                       static_cast<std::uint8_t>(240 * t), 255});
        }
    }
    WritePng(context.data, "Images/Particles/waterfall_water", water);
}

// The world map: three pictures side by side (1024 x 768 each, 3072 wide in all), each with a
// water mask (grey: 0 where the animated water shows through, 255 on land) and an overlay of
// opened land with its regions mask (grey: region number x 5, so region k is drawn once k
// levels are done; 255 is never drawn). The pictures are 24-bit: the game combines their
// colours with the masks and a picture with its own alpha would come out wrong.
void WorldMap(Context& context)
{
    constexpr int kW = 1024, kH = 768;
    GlyphRasterizer big(FontPackageFolder() / "DejaVuSans-Bold.ttf", 40);
    for (int part = 1; part <= 3; ++part)
    {
        // y of the shore at the picture's x; the shore runs on across the
        // pictures' seams.
        auto coast = [part](float x)
        { return WorldMapShoreY(x + static_cast<float>((part - 1) * kW)); };
        Image picture(kW, kH), water(kW, kH), overlay(kW, kH), regions(kW, kH);
        picture.VerticalGradient(0, 0, kW, kH, {150, 190, 110, 255}, {110, 160, 90, 255});
        picture.FillShape(0, 0, kW, kH, [&](float x, float y) { return y > coast(x); },
                          {60, 120, 180, 255});
        picture.FillShape(0, 0, kW, kH,
                          [&](float x, float y) { return y > coast(x) - 12 && y <= coast(x); },
                          {230, 210, 150, 255});
        char title[32];
        std::snprintf(title, sizeof title, "World map %d", part);
        picture.DrawLabel(big, title, kW / 2.0f, 300, {60, 80, 40, 255});
        water.Fill({255, 255, 255, 255});
        water.FillShape(0, 0, kW, kH, [&](float x, float y) { return y > coast(x); },
                        {0, 0, 0, 255});
        overlay.VerticalGradient(0, 0, kW, kH, {120, 200, 90, 255}, {90, 170, 70, 255});
        for (int i = 0; i < 12; ++i) // trees of the opened land
            overlay.FillEllipse(60.0f + i * 85, 200.0f + 90 * ((i * 7) % 4), 30, 22,
                                {50, 120, 40, 255});
        regions.Fill({255, 255, 255, 255});
        for (int half = 0; half < 2; ++half)
        {
            std::uint8_t value = static_cast<std::uint8_t>(((part - 1) * 2 + half + 1) * 5);
            regions.FillShape(half * kW / 2, 0, kW / 2, kH,
                              [&](float x, float y) { return y < coast(x) - 12 && x >= 0; },
                              {value, value, value, 255});
        }
        std::string g = "Images/Interface/GlobalMap/";
        std::string n = std::to_string(part);
        WriteJpeg(context.data, g + "WorldMap" + n, picture, 80);
        WritePng(context.data, g + "WorldMapWaterMask" + n, water, PngKind::Grey);
        WriteJpeg(context.data, g + "WorldMapOverlay" + n, overlay, 80);
        WritePng(context.data, g + "WorldMapRegions" + n, regions, PngKind::Grey);
    }
}

} // namespace

void WriteImages(Context& context)
{
    PictureList list;
    LoadingAndFrame(list);
    MainMenu(list);
    SharedDialogs(list);
    WorldMapParts(list);
    Hud(list);
    Screens(list);
    VillagersAndItems(list);
    Particles(list);
    LevelInterface(list);
    const std::string caption = LevelEndCaption(context);
    GameMenuAndLevelEnd(list, caption);
    // A later entry of the same name replaces an earlier one (a few get their proper size
    // after a loop that made them all alike).
    std::vector<PictureDesc> unique;
    for (const PictureDesc& desc : list.descs)
    {
        auto same = [&](const PictureDesc& s) { return s.name == desc.name; };
        auto found = std::find_if(unique.begin(), unique.end(), same);
        if (found != unique.end())
            *found = desc;
        else
            unique.push_back(desc);
    }
    // Dialog backgrounds, panels, speech clouds and tips carry the game's own words; a label
    // of the picture's name would show through them.
    for (PictureDesc& desc : unique)
    {
        const std::string name = ShortName(desc.name);
        for (const char* part : {"Dialog", "Panel", "Cloud", "Tip", "Frame", "bubble"})
            if (desc.look == Look::Panel && name.find(part) != std::string::npos)
                desc.labelled = false;
    }
    for (const PictureDesc& desc : unique)
        WritePicture(context, desc);
    WritePng(context.data, "Images/Interface/LoadingScreen/ProgressBar", ProgressBar());
    WritePng(context.data, "Images/Constructions/ActionIcons", ActionIcons());
    WritePng(context.data, "Images/Constructions/ProgressBarEmpty", ProgressPie(false));
    WritePng(context.data, "Images/Constructions/ProgressBarFull", ProgressPie(true));
    WritePng(context.data, "Images/Hud/Hud", HudSheet());
    WorldMap(context);
    WaterfallWater(context);
    WriteLevelEndLetters(context, caption);
}

} // namespace demodata
