// The level files of the main-menu level and of every career level of Levels.xml, their
// background pictures and the four road sheets. Each level is laid out on the game's grid of
// 25 x 29 squares, of which only those on the 1024 x 768 screen and outside its margins take
// roads and buildings; the layout is checked here as it is made, so that a change that puts a
// building on a road or off the screen stops the generator instead of making a broken level.

#include "tools/make-demo-data/content/Content.h"
#include "tools/make-demo-data/writer/ImageFiles.h"
#include "tools/make-demo-data/writer/Random.h"
#include "tools/make-demo-data/writer/Xml.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace demodata
{

namespace
{

// The level grid's geometry: the screen step of one column and of one row, the screen point of
// grid corner (0, 0) and the bounding box of a square.
constexpr int kColumns = 25, kRows = 29;
constexpr int kUx = 54, kUy = 15, kVx = -25, kVy = 31;
constexpr int kOriginX = 200, kOriginY = -248;
constexpr int kBoxW = 79, kBoxH = 46;

// Top-left corner of a square's bounding box.
int BoxX(int c, int r)
{
    return kOriginX + c * kUx + r * kVx + kVx;
}
int BoxY(int c, int r)
{
    return kOriginY + c * kUy + r * kVy;
}
std::string Centre(int c, int r)
{
    return Join({BoxX(c, r) + kBoxW / 2, BoxY(c, r) + kBoxH / 2});
}

// Whether the game lets roads and buildings onto a square: on the screen and outside the
// margins (the border strips and the corner under the heads-up display).
bool IsOpen(int c, int r)
{
    if (c < 0 || r < 0 || c >= kColumns || r >= kRows || (c == 0 && r == 0))
        return false;
    const int x = BoxX(c, r), y = BoxY(c, r);
    if (y + kBoxH < 2 || x + kBoxW < 2 || y > 766 || x > 1022)
        return false;
    return !(y < 60 || x < 40 || y + kBoxH > 754 || x + kBoxW > 1019 ||
             (x + kBoxW > 614 && y + kBoxH > 640));
}

enum Ground : char
{
    Free = '.',
    Road = 'R',
    Blocked = '#',
    Closed = 'x', // not for construction
    Taken = 'B',  // under a building
};

struct Placed
{
    std::string type, id;
    int column, row;
    std::vector<std::pair<std::string, std::string>> attributes = {};
};

// One level being laid out: the ground of every square and what stands where.
class Layout
{
public:
    Layout()
    {
        for (auto& row : ground)
            row.fill(Free);
    }

    Ground At(int c, int r) const { return ground[r][c]; }

    // A straight road along a row or a column over every open square of the run that holds
    // (c, r).
    void RoadAlongRow(int c, int r) { Run(c, r, 1, 0); }
    void RoadAlongColumn(int c, int r) { Run(c, r, 0, 1); }

    void Mark(int c, int r, Ground g, std::vector<std::pair<int, int>>& list)
    {
        if (!IsOpen(c, r) || ground[r][c] != Free)
            return;
        ground[r][c] = g;
        list.push_back({c, r});
    }

    // Places a building of w x h squares at the free spot nearest to (c, r) whose footprint is
    // open, free and off the roads, and which keeps a free square between it and the others.
    Placed Place(const std::string& type, const std::string& id, int w, int h, int c, int r)
    {
        for (int distance = 0; distance < 12; ++distance)
            for (int dr = -distance; dr <= distance; ++dr)
                for (int dc = -distance; dc <= distance; ++dc)
                {
                    if (std::max(std::abs(dc), std::abs(dr)) != distance)
                        continue;
                    if (Fits(c + dc, r + dr, w, h))
                    {
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x)
                                ground[r + dr + y][c + dc + x] = Taken;
                        return {type, id, c + dc, r + dr};
                    }
                }
        throw std::runtime_error("level layout: no room for " + type + " near " +
                                 std::to_string(c) + " " + std::to_string(r));
    }

    std::vector<std::pair<int, int>> roads, blocked, closed, bonus;

private:
    void Run(int c, int r, int dc, int dr)
    {
        if (!IsOpen(c, r))
            throw std::runtime_error("level layout: a road starts off the screen");
        while (IsOpen(c - dc, r - dr))
            c -= dc, r -= dr;
        for (; IsOpen(c, r); c += dc, r += dr)
            if (ground[r][c] == Free)
            {
                ground[r][c] = Road;
                roads.push_back({c, r});
            }
            else if (ground[r][c] != Road)
                break;
    }

    bool Fits(int c, int r, int w, int h) const
    {
        for (int y = -1; y <= h; ++y)
            for (int x = -1; x <= w; ++x)
            {
                const bool inside = x >= 0 && y >= 0 && x < w && y < h;
                const int sc = c + x, sr = r + y;
                if (inside && (!IsOpen(sc, sr) || ground[sr][sc] != Free))
                    return false;
                // Keep a ring of ground round each building, roads allowed.
                if (!inside && sc >= 0 && sr >= 0 && sc < kColumns && sr < kRows &&
                    ground[sr][sc] == Taken)
                    return false;
            }
        return true;
    }

    std::array<std::array<Ground, kColumns>, kRows> ground;
};

// One level of the demo: its look, its roads and what stands on it.
struct LevelDesign
{
    const char* name;
    const char* setting; // decorSetting and the road sheet
    Rgba grass, dark;    // the background's ground, top and bottom
    int roadRow, roadColumn, secondRoadRow;
    int pondColumn, pondRow; // the blocked ground, -1: none
    const char* extra;       // "sea": waves and sea sounds; "night": night mode; "rain"
};

// The names are those of Levels.xml (content/GameData.cpp) plus the main-menu level.
constexpr LevelDesign kLevels[] = {
    {"menu", "Forest", {104, 150, 70, 255}, {70, 110, 50, 255}, 14, 13, -1, 6, 18, ""},
    {"FirstCamp", "Spring", {120, 170, 80, 255}, {80, 125, 60, 255}, 14, 9, -1, 16, 9, ""},
    {"RiverBend", "Forest", {96, 140, 72, 255}, {60, 100, 55, 255}, 12, 14, 18, 7, 17, ""},
    {"BerryHills", "Fall", {170, 140, 70, 255}, {120, 95, 55, 255}, 16, 11, -1, 15, 8, "rain"},
    {"PigValley", "Spring", {130, 165, 85, 255}, {95, 125, 60, 255}, 13, 16, 19, 8, 10, ""},
    {"StoneCircle",
     "Snow",
     {215, 222, 230, 255},
     {165, 175, 190, 255},
     15,
     12,
     -1,
     17,
     12,
     "night"},
    {"DragonCoast",
     "Tropic",
     {210, 190, 130, 255},
     {150, 140, 100, 255},
     14,
     10,
     -1,
     16,
     17,
     "sea"},
    // ---- Game menu and level end: a level won as soon as it is shown (its
    // goal asks for the food it starts with), for the level-end screen.
    {"Harvest", "Spring", {140, 175, 90, 255}, {100, 130, 65, 255}, 14, 9, -1, 16, 9, ""},
    // ---- Scripts: a storyteller whose script uses every word of the language.
    {"Storyteller", "Forest", {110, 155, 75, 255}, {75, 115, 55, 255}, 18, 14, -1, -1, -1, ""},
    // ---- Special buildings: every special kind stands and works.
    {"Wheatlands", "Spring", {150, 175, 90, 255}, {105, 130, 65, 255}, 14, 12, -1, -1, -1, ""},
    // ---- Arrivals: a hut for sale and a stranger waiting for a house; newcomers move in
    // when the player buys it.
    {"Newcomers", "Spring", {125, 168, 84, 255}, {85, 122, 58, 255}, 14, 9, -1, 16, 9, ""},
    // ---- Credits: the career's ending, won as soon as it is shown (its goal asks for the food
    // it starts with); the credits follow its level-end caption.
    {"game_end", "Fall", {175, 135, 80, 255}, {125, 90, 55, 255}, 14, 9, -1, 16, 9, ""},
    // ---- Hidden-object building: a camp beside a fairground, whose scene the
    // player buys and explores.
    {"Fairground", "Spring", {125, 168, 85, 255}, {85, 122, 62, 255}, 14, 9, -1, -1, -1, ""},
    // ---- Building effects: a windmill to build with one pig farm in its reach and one out of
    // it, both waiting for their swineherds.
    {"Millstream", "Spring", {128, 170, 82, 255}, {88, 124, 60, 255}, 14, 9, -1, 16, 9, ""},
    // ---- Fire: a fire-raiser walks in along the road and sets the house beside it alight; its
    // people run out.
    {"Emberfield", "Fall", {165, 150, 80, 255}, {118, 102, 58, 255}, 14, 9, -1, -1, -1, ""},
    // ---- Random fires: a house beside the well, which the well keeps from catching fire,
    // and the camp's hut, which nothing protects.
    {"Firebreak", "Fall", {165, 150, 80, 255}, {118, 100, 58, 255}, 14, 9, -1, 16, 9, ""},
    // ---- Building kinds: the kinds no other level shows, side by side.
    {"Wonders", "Tropic", {200, 185, 125, 255}, {150, 135, 95, 255}, 14, 9, -1, -1, -1, ""},
    // ---- Building overlay: a hut's site that rocks wall in, which no villager can reach.
    {"Islet", "Spring", {126, 168, 84, 255}, {86, 123, 61, 255}, 14, 9, -1, -1, -1, ""},
    // ---- Water: the level named "9", whose waterfall runs down its slope and its foot in
    // strips that show through its background.
    {"9", "Tropic", {190, 185, 130, 255}, {140, 135, 95, 255}, 10, 9, -1, -1, -1, ""},
    // ---- Water: a camp by a lake that shows through its background.
    {"Lakeside", "Spring", {150, 185, 100, 255}, {105, 140, 72, 255}, 14, 9, -1, -1, -1, ""},
    // ---- Input filter: a camp whose script lets the player do nothing but pick things up.
    {"Pickers", "Spring", {130, 170, 86, 255}, {90, 125, 62, 255}, 14, 9, -1, -1, -1, ""},
};

// The footprints of the kinds placed here, as the balance file gives them.
struct Footprint
{
    const char* type;
    int w, h;
};
constexpr Footprint kFootprints[] = {
    {"MainBuilding", 4, 4},
    {"Hut", 2, 2},
    {"ForesterHut", 2, 2},
    {"PigFarm", 3, 3},
    {"WheatField", 2, 2},
    {"TreeForest1", 1, 1},
    {"BerryBush", 1, 1},
    {"Totem", 1, 1},
    {"Bush", 1, 1},
    {"Flowerbed", 1, 1},
    {"Well", 1, 1},
    {"AppleTree", 1, 1},
    {"Windmill", 2, 2},
    {"House", 3, 3},
    {"Theatre", 3, 3},
    {"DefensiveTower", 2, 2},
    {"Statue", 1, 1},
    {"GoldField", 2, 2},
    {"ModernHut", 2, 2},
    {"CocktailLounge", 2, 2},
    {"Idol", 2, 2},
    {"DragonNest", 3, 3},
    {"SavageHut", 2, 2},
    {"Lunapark", 4, 4},
    // ---- Career: PigValley, StoneCircle and DragonCoast
    {"BigHouse", 3, 3},
    {"BathHouse", 3, 3},
};
// ---- Career: BerryHills's mine, and the hidden-object places of BerryHills (the wrecked
// airship), Newcomers (the ship that brought them) and StoneCircle (the UFO).
constexpr Footprint kCareerFootprints[] = {
    {"Mine", 2, 2}, {"Airship", 3, 3}, {"UFO", 3, 3}, {"Ship", 3, 3}};
// ---- Special buildings
constexpr Footprint kSpecialFootprints[] = {
    {"BigWheatField", 3, 3}, {"Cauldron", 2, 2},    {"LeaderHouse", 2, 2},
    {"Garbage", 1, 1},       {"GarbageBig", 2, 2},  {"Cave", 2, 2},
    {"TreePalm1", 1, 1},     {"TreeSpruce1", 1, 1}, {"BridgePendant", 2, 2},
};

// ---- Building kinds: kinds the balance gives no footprint, which stand on 2 x 2 squares.
constexpr const char* kWonderKinds[] = {
    "Stonehenge", "Sphinx", "MengirHouse", "BrokenIdol", "GemVein",  "GarbageVeryBig", "Raft",
    "Bridge",     "Brand",  "BrandDecor",  "Wheat",      "RiverJam", "SavageHutEnemy",
};

Footprint FootprintOf(const std::string& type)
{
    for (const Footprint& f : kFootprints)
        if (type == f.type)
            return f;
    for (const Footprint& f : kSpecialFootprints)
        if (type == f.type)
            return f;
    // ---- Career: BerryHills
    for (const Footprint& f : kCareerFootprints)
        if (type == f.type)
            return f;
    for (const char* kind : kWonderKinds)
        if (type == kind)
            return {kind, 2, 2};
    throw std::runtime_error("level layout: no footprint for " + type);
}

std::string SquareText(const std::vector<std::pair<int, int>>& squares)
{
    std::string text;
    for (const auto& [c, r] : squares)
        text += (text.empty() ? "" : " ") + std::to_string(c) + " " + std::to_string(r);
    return text;
}

void SquareList(XmlText& xml, const char* element, const std::vector<std::pair<int, int>>& list)
{
    if (!list.empty())
        xml.Element(element, {{"count", std::to_string(list.size())}}, SquareText(list));
}

// The background: the ground in the level's colours, darker blocked ground, the faint outline
// of every square a building may stand on and the level's name, so that a screenshot shows
// which level and which grid square is which.
void WriteBackground(Context& context, const LevelDesign& design, const Layout& layout)
{
    Image image(1024, 768);
    image.VerticalGradient(0, 0, 1024, 768, design.grass, design.dark);
    Random random(0x1e7e1u + static_cast<std::uint32_t>(design.name[0]) * 131u);
    image.AddNoise(random, 10);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
        {
            const float x = static_cast<float>(BoxX(c, r)), y = static_cast<float>(BoxY(c, r));
            // The square's corners in its box: grid corners (c, r), (c+1, r), (c+1, r+1), (c, r+1).
            const std::vector<float> diamond = {x + 25, y,      x + 79, y + 15,
                                                x + 54, y + 46, x,      y + 31};
            if (layout.At(c, r) == Blocked)
                image.FillPolygon(diamond, Darker(design.dark, 0.45f));
            else if (IsOpen(c, r))
            {
                const std::vector<float> inner = {x + 25, y + 2,  x + 76, y + 15,
                                                  x + 54, y + 44, x + 3,  y + 31};
                image.FillPolygon(diamond, WithAlpha(Darker(design.grass, 0.12f), 255));
                image.FillPolygon(inner, design.grass);
            }
        }
    image.DrawLabel(context.LabelFont(), design.name, 512, 40, {255, 255, 255, 230});
    // The water and input-filter levels, which each show one thing, keep their pictures
    // smaller: the whole data is written at every build.
    const std::string name = design.name;
    const bool showcase = name == "9" || name == "Lakeside" || name == "Pickers";
    WriteJpeg(context.data, "Levels/" + name + "/Background", image, showcase ? 60 : 85);
    // ---- Water: on level "9" the waterfall's long fall down the slope and its foot are holes
    // in the background, through which its strips show; the waterfall's rocks stand over the
    // foot's strips, and the water between them is dark.
    if (std::string(design.name) == "9")
    {
        Image mask(1024, 768, {255, 255, 255, 255});
        for (int i = 0; i <= 40; ++i)
        {
            const float t = static_cast<float>(i) / 40;
            mask.FillEllipse(1060 - 640 * t, 200 + 320 * t, 46, 46, {0, 0, 0, 255});
        }
        mask.FillRect(322, 494, 215, 274, {0, 0, 0, 255});
        WritePng(context.data, "Levels/9/Background_", mask, PngKind::Grey);
        Image rocks(215, 275, {20, 50, 90, 90});
        rocks.FillRect(0, 0, 28, 275, {120, 115, 105, 255});
        rocks.FillRect(187, 0, 28, 275, {120, 115, 105, 255});
        WritePng(context.data, "Levels/9/Background_waterfall", rocks);
    }
    // ---- Water: the lake of "Lakeside" is a hole in the background, through which the water
    // animation shows.
    if (std::string(design.name) == "Lakeside")
    {
        Image mask(1024, 768, {255, 255, 255, 255});
        mask.FillEllipse(720, 590, 130, 55, {0, 0, 0, 255});
        WritePng(context.data, "Levels/Lakeside/Background_", mask, PngKind::Grey);
    }
}

// ---- Scripts: the storyteller of the demo level "Storyteller". He asks to be clicked, tells
// the story in the character dialogs with the chief, patrols until the flag "go" is set, then
// walks through every other word of the script language; the last ones keep him busy for
// good.
void WriteStoryteller(XmlText& xml)
{
    const char* const script = R"(
; The storyteller of the camp.
setpos 13 19
setdir down
show
ignoreTalkIdle false
hidehiddenobject
fixedConstructArea 0 0 25 29
allowUserActions All
setLevelVar DoNotCompleteLevel false
linknpctogoal story
popup !
waitclick
popup :)
showDialogLeft BullSpear 420
showDialogRight HeadFamily2 420
addDialogText BullSpear Story.Welcome
addDialogText HeadFamily2 Story.Reply
waitDialog All
hideDialog HeadFamily2
hideDialog All
showHint BullSpear Story.Hint
activategoal story
showArrow Entity.firstHut
showHighlightRing Entity.firstHut
setFlag told
patrol 12 21 2 2
waitFlag go
hideArrow Entity.firstHut
hideHighlightRing Entity.firstHut
unsetFlag told
walkto 13 12
runto 12 13
popup text Story.Bubble
wait 1
popup redtext Story.Bubble
setEntityVar firstHut IsActive true
SetInteractiveEntities All
activateItem chest
deactivateItem chest
dropItems Food:5
setDecorVisible stone1 true 1
setSquaresVar lock 2 26 1 1
setSquaresVar unlock 2 26 1 1
createBuilding Totem 4 24
createsphinx
showhiddenobject
pauseGame
showDialogLeft BullSpear 420
addDialogText BullSpear Story.Pause
waitDialog BullSpear
hideDialog BullSpear
resumeGame
WaitTrigger Goal.Completed.huts
waitgoal huts
levelCommand BeginStarvation
kickAwayHumans 0 0 2 2
panicAllEnemy
spawn
hide
wait 2
show
panic 12 12 2 2
waithouse
growWheat field
)";
    xml.Open("Npc", {{"id", "BullSpear"}, {"class", "bullSpear"}, {"position", "600 420"}});
    xml.Element("script", {}, script);
    xml.Close();
    // ---- Career: Storyteller: a listener who wants the rest of the story.
    // Once the first part is told he asks to be clicked, and the click lets
    // the storyteller go on.
    const char* const listener = R"(
setpos 8 17
setdir down
show
waitFlag told
popup !
waitclick
popup :)
setFlag go
)";
    xml.Open("Npc", {{"id", "Listener"}, {"class", "headFamily1"}, {"position", "560 380"}});
    xml.Element("script", {}, listener);
    xml.Close();
}

// The goals of each level, one block per level (the main menu's village has none).
void WriteGoals(XmlText& xml, const std::string& level)
{
    if (level == "menu")
        return;
    xml.Open("Goals");
    // ---- Game menu and level end: won as soon as it is shown.
    if (level == "Harvest")
    {
        xml.Empty("CollectResources", {{"id", "food"}, {"count", "Food:50"}});
    }
    // ---- Credits: the career's ending, won as soon as it is shown.
    else if (level == "game_end")
    {
        xml.Empty("CollectResources", {{"id", "food"}, {"count", "Food:50"}});
    }
    // ---- Scripts
    // ---- Career: Storyteller: the second hut is the site the player orders
    // once the story is told; its people make the six the story asks for.
    else if (level == "Storyteller")
    {
        xml.Empty("OwnBuilding", {{"id", "huts"}, {"kind", "Hut"}, {"count", "2"}});
        xml.Empty("Population", {{"id", "story"}, {"count", "6"}, {"dontAutoStart", "true"}});
    }
    // ---- Career: FirstCamp. The tribe's first camp teaches the two things a chief does: a
    // click on a pile sends a villager for it, a click on a site sends builders. The berries
    // are fetched, a second hut is built, and its family makes the camp six.
    else if (level == "FirstCamp")
    {
        xml.Empty("PickupItems", {{"id", "berries"},
                                  {"itemsId", "berries"},
                                  {"count", "1"},
                                  {"shortTitle", "Goal.FirstCamp.Berries"}});
        xml.Empty("OwnBuilding",
                  {{"id", "huts"}, {"kind", "Hut"}, {"how", "construct"}, {"count", "1"}});
        xml.Empty("Population", {{"id", "people"}, {"count", "6"}});
    }
    // ---- Career: RiverBend. The village by the river wants wood: two woodcutters for the
    // forester hut, the big house built for the families coming down the river, and a stock
    // of wood for the winter.
    else if (level == "RiverBend")
    {
        xml.Empty("GetWorkers",
                  {{"id", "woodcutters"}, {"workerType", "Woodcutter"}, {"count", "2"}});
        xml.Empty("OwnBuilding",
                  {{"id", "house"}, {"kind", "House"}, {"how", "construct"}, {"count", "1"}});
        xml.Empty("Population", {{"id", "people"}, {"count", "13"}});
        xml.Empty("CollectResources", {{"id", "wood"}, {"count", "Wood:40"}});
    }
    // ---- Career: BerryHills. In the rainy hills a hut has caught fire: firemen put it out
    // before it burns down, gatherers pick the berry bushes, the chest is opened and the wood
    // by the road fetched.
    else if (level == "BerryHills")
    {
        xml.Empty("PutOutFire", {{"id", "fire"}, {"kind", "Hut"}, {"count", "1"}});
        xml.Empty("GetWorkers", {{"id", "gatherers"}, {"workerType", "Gatherer"}, {"count", "2"}});
        xml.Empty("PickupItems",
                  {{"id", "finds"}, {"count", "2"}, {"shortTitle", "Goal.BerryHills.Finds"}});
        // The wrecked airship is searched.
        xml.Empty("SolvePuzzle", {{"id", "wreck"}, {"count", "1"}});
    }
    // ---- Career: PigValley
    // The valley lives on its pigs: a swineherd at the farm brings the pork in, the first hut
    // is made bigger for the farmers, and a windmill is put up.
    else if (level == "PigValley")
    {
        xml.Empty("Income", {{"id", "pork"}, {"count", "Food:4"}});
        xml.Empty("UpgradeBuilding", {{"id", "biggerHut"}, {"kind", "Hut"}, {"upgrades", "1"}});
        xml.Empty("OwnBuilding", {{"id", "mill"}, {"kind", "Windmill"}, {"how", "construct"}});
    }
    // ---- Career: StoneCircle
    // A winter night at the stone circle: the burnt hut is rebuilt, the old leader's men are
    // driven from his house, and the frozen bathers get their bath.
    else if (level == "StoneCircle")
    {
        xml.Empty("RepairBuilding", {{"id", "rebuilt"}, {"kind", "ModernHut"}});
        xml.Empty("KickAway", {{"id", "leader"}, {"kind", "LeaderHouse"}});
        xml.Empty("MeetWishes", {{"id", "bath"}, {"wish", "Bath"}, {"count", "2"}});
        // The UFO is dug up, lands and is searched.
        xml.Empty("SolvePuzzle", {{"id", "visitors"}, {"count", "1"}});
    }
    // ---- Career: DragonCoast
    // The last stand on the coast: the raiders are beaten off and the villagers get their
    // show, both at once to hold the coast.
    else if (level == "DragonCoast")
    {
        xml.Empty("KillEnemies", {{"id", "raid"}, {"enemyClass", "Robber"}, {"count", "1"}});
        xml.Empty("MeetWishes", {{"id", "show"}, {"wish", "Theatre"}, {"count", "2"}});
        xml.Empty("GroupOfGoals", {{"id", "coast"}, {"goals", "raid show"}});
        // The rider who asks for a flight gets it on the dragon's back.
        xml.Empty("MeetWishes", {{"id", "ride"}, {"wish", "Dino"}, {"count", "1"}});
        // The drinker who asks for a cocktail gets it at the lounge.
        xml.Empty("MeetWishes", {{"id", "drink"}, {"wish", "Cocktail"}, {"count", "1"}});
    }
    // ---- Special buildings: Wheatlands
    else if (level == "Wheatlands")
    {
        // The farmers' valley after a hard winter: clear away the rubbish the snow left, sow
        // the new field, and hold the raiders off with the tower.
        xml.Empty("RemoveGarbage", {{"id", "rubbish"}, {"count", "2"}});
        // Once a cleaner and a farmer have been at work, those goals stay met.
        xml.Empty("GetWorkers", {{"id", "cleaner"},
                                 {"workerType", "Cleaner"},
                                 {"count", "1"},
                                 {"triggerStyle", "true"}});
        xml.Empty(
            "GetWorkers",
            {{"id", "farmer"}, {"workerType", "Farmer"}, {"count", "1"}, {"triggerStyle", "true"}});
        xml.Empty("KillEnemies", {{"id", "raiders"}, {"enemyClass", "Robber"}, {"count", "1"}});
        // ---- Career: Wheatlands: the hungry villager eats at the cauldron.
        xml.Empty("MeetWishes", {{"id", "meal"}, {"wish", "Food"}, {"count", "1"}});
    }
    // ---- Career: Newcomers
    // A stranger and his homeless companion wait for a home: the player buys
    // the hut for sale, which brings them and one more newcomer into the
    // village, and fells the two oaks beside the road for their fields.
    else if (level == "Newcomers")
    {
        xml.Empty("OwnBuilding",
                  {{"id", "bought"}, {"kind", "SavageHut"}, {"how", "buy"}, {"count", "1"}});
        xml.Empty("Population", {{"id", "people"}, {"count", "7"}});
        xml.Empty("ExhaustSources", {{"id", "oaks"}, {"count", "2"}});
        // The hold of the ship that brought them is searched.
        xml.Empty("SolvePuzzle", {{"id", "voyage"}, {"count", "1"}});
    }
    // ---- Career: Fairground
    // The camp beside the fairground: the player buys a look round the fair,
    // finds what its scene lists, and has the house the takings pay for built.
    else if (level == "Fairground")
    {
        xml.Empty("SolvePuzzle", {{"id", "fair"}, {"count", "1"}});
        xml.Empty("OwnBuilding",
                  {{"id", "house"}, {"kind", "House"}, {"how", "construct"}, {"count", "1"}});
    }
    // ---- Building effects: a stock the farms take long to fill, so that the level runs on.
    else if (level == "Millstream" || level == "Islet")
    {
        xml.Empty("CollectResources", {{"id", "stock"}, {"count", "Food:5000"}});
    }
    // ---- Fire: a stock out of reach, so that the level runs on.
    else if (level == "Emberfield")
    {
        xml.Empty("CollectResources", {{"id", "stock"}, {"count", "Food:5000"}});
    }
    // ---- Random fires, building kinds, water and the input filter: a stock nothing here fills,
    // so that the level runs on.
    else if (level == "Firebreak" || level == "Wonders" || level == "9" || level == "Lakeside" ||
             level == "Pickers")
    {
        xml.Empty("CollectResources", {{"id", "stock"}, {"count", "Gold:5000"}});
    }
    else
    {
        throw std::runtime_error("level layout: no goals for " + level);
    }
    xml.Close();
}

void WriteLevel(Context& context, const LevelDesign& design)
{
    const std::string extra = design.extra;
    const bool menu = std::string(design.name) == "menu";
    Layout layout;
    layout.RoadAlongRow(design.roadColumn, design.roadRow);
    layout.RoadAlongColumn(design.roadColumn, design.roadRow);
    if (design.secondRoadRow >= 0)
        layout.RoadAlongRow(design.roadColumn, design.secondRoadRow);
    if (design.pondColumn >= 0)
        for (int dr = 0; dr < 3; ++dr)
            for (int dc = 0; dc < 3 - (dr == 2); ++dc)
                layout.Mark(design.pondColumn + dc, design.pondRow + dr, Blocked, layout.blocked);
    // A strip along the road's near end stays open ground: the villagers come in there.
    layout.Mark(design.roadColumn + 1, design.roadRow - 1, Closed, layout.closed);
    layout.Mark(design.roadColumn + 2, design.roadRow - 1, Closed, layout.closed);

    // ---- Scripts: the storyteller's sphinx rises on these squares.
    const bool storyteller = std::string(design.name) == "Storyteller";
    if (storyteller)
        for (int r = 11; r < 16; ++r)
            for (int c = 6; c < 11; ++c)
                layout.Mark(c, r, Closed, layout.closed);
    std::vector<Placed> buildings;
    auto place = [&](const char* type, const char* id, int c, int r)
    {
        const Footprint f = FootprintOf(type);
        buildings.push_back(layout.Place(type, id, f.w, f.h, c, r));
    };
    const int c0 = design.roadColumn, r0 = design.roadRow;
    place("MainBuilding", "", c0 + 1, r0 + 1);
    if (menu)
    {
        // The named buildings the main menu's village grows from, all of kinds
        // whose pictures the main-menu phase loads: the menu level starts
        // while the loading thread is still at the other kinds.
        place("Hut", "hut", c0 - 5, r0 + 1);
        place("ForesterHut", "foresthut", c0 + 5, r0 - 4);
        place("PigFarm", "pigfarm", c0 - 6, r0 - 5);
        place("TreeForest1", "tree", c0 + 6, r0 + 2);
        place("Bush", "kust", c0 - 2, r0 + 6);
        place("Flowerbed", "pole1", c0 - 2, r0 - 2);
        place("Flowerbed", "pole2", c0 + 2, r0 - 2);
        place("Bush", "bush1", c0 - 3, r0 + 3);
        place("Bush", "bush2", c0 + 3, r0 + 6);
        place("Flowerbed", "klumba1", c0 - 4, r0 - 2);
        place("Flowerbed", "klumba2", c0 + 4, r0 + 3);
    }
    else
    {
        place("Hut", "firstHut", c0 - 4, r0 + 1);
        place("WheatField", "", c0 - 4, r0 - 4);
        place("AppleTree", "", c0 + 5, r0 - 2);
        place("Well", "", c0 + 4, r0 + 5);
    }
    if (std::string(design.name) == "RiverBend")
    {
        // A grown village of many kinds: an upgraded hut, sites waiting to be built, and a
        // hut on fire.
        const std::pair<std::string, std::string> site{"isConstructionRequired", "true"};
        place("Windmill", "mill", c0 + 3, r0 - 5);
        place("ForesterHut", "", c0 - 8, r0 - 2);
        place("Theatre", "", c0 + 6, r0 + 2);
        place("DefensiveTower", "", c0 - 1, r0 - 7);
        place("Statue", "", c0 - 2, r0 + 3);
        place("Totem", "", c0 + 2, r0 - 2);
        place("GoldField", "", c0 - 7, r0 + 3);
        place("TreeForest1", "", c0 + 8, r0 - 4);
        place("BerryBush", "", c0 - 2, r0 - 3);
        place("Flowerbed", "", c0 + 1, r0 + 4);
        place("Hut", "upgradedHut", c0 - 6, r0 + 6);
        buildings.back().attributes.push_back({"upgrade", "1"});
        place("House", "houseSite", c0 + 2, r0 + 7);
        buildings.back().attributes.push_back(site);
        place("CocktailLounge", "loungeSite", c0 - 4, r0 + 9);
        buildings.back().attributes.push_back(site);
        place("Idol", "idolSite", c0 + 7, r0 + 6);
        buildings.back().attributes.push_back(site);
        place("ModernHut", "burningHut", c0 - 5, r0 - 7);
        buildings.back().attributes.push_back({"isBurning", "true"});
    }
    // ---- Career: FirstCamp. The site of the camp's second hut, across the road.
    if (std::string(design.name) == "FirstCamp")
    {
        place("Hut", "hutSite", c0 + 4, r0 + 2);
        buildings.back().attributes.push_back({"isConstructionRequired", "true"});
    }
    // ---- Career: BerryHills. A hut on fire up the hill, two berry bushes, and the hills'
    // gold field and mine with a totem, a bush, a flowerbed and a tree about the camp.
    if (std::string(design.name) == "BerryHills")
    {
        place("Hut", "burningHut", c0 - 1, r0 - 7);
        buildings.back().attributes.push_back({"isBurning", "true"});
        place("BerryBush", "berryBush1", c0 + 3, r0 - 3);
        place("BerryBush", "berryBush2", c0 + 5, r0 - 3);
        place("GoldField", "goldField", c0 - 7, r0 + 3);
        place("Mine", "mine", c0 + 7, r0 + 2);
        place("Totem", "totem", c0 + 2, r0 - 2);
        place("Bush", "", c0 - 2, r0 + 4);
        place("Flowerbed", "", c0 + 1, r0 + 5);
        place("TreeForest1", "", c0 + 7, r0 - 5);
        // The airship that came down in the hills, whose wreck the player searches.
        place("Airship", "airship", c0 - 6, r0 - 4);
    }
    // ---- Enemies and animals: the coast keeps pigs, a dragon and a theatre, which raiders
    // come for.
    if (std::string(design.name) == "DragonCoast")
    {
        place("PigFarm", "farm", c0 - 6, r0 - 5);
        place("DragonNest", "nest", c0 + 5, r0 - 5);
        place("Theatre", "theatre", c0 + 5, r0 + 3);
    }
    // ---- Career: DragonCoast: the lounge and a big house of the coast village.
    if (std::string(design.name) == "DragonCoast")
    {
        place("CocktailLounge", "lounge", c0 - 2, r0 - 6);
        place("BigHouse", "bigHouse", c0 - 6, r0 + 5);
    }
    // ---- Career: PigValley: the pig farm by the pond, a windmill to build beside it, and the
    // farmers' houses.
    if (std::string(design.name) == "PigValley")
    {
        place("PigFarm", "farm", c0 + 5, r0 + 1);
        place("Windmill", "mill", c0 - 1, r0 - 5);
        buildings.back().attributes.push_back({"isConstructionRequired", "true"});
        place("House", "house", c0 - 6, r0 - 5);
        place("BigHouse", "bigHouse", c0 - 5, r0 + 6);
    }
    // ---- Career: StoneCircle: the hut that burnt in the cold, the old leader's house, the
    // bath house, and the idol and statue of the circle.
    if (std::string(design.name) == "StoneCircle")
    {
        place("ModernHut", "burntHut", c0 + 5, r0 - 4);
        buildings.back().attributes.push_back({"isBurnOut", "true"});
        place("LeaderHouse", "leaderHouse", c0 - 5, r0 - 6);
        place("BathHouse", "bath", c0 + 5, r0 + 2);
        place("Idol", "idol", c0 - 1, r0 - 7);
        place("Statue", "statue", c0 + 2, r0 - 3);
        // The UFO buried in the snow: dug up by a builder, it lands, and the player
        // searches it.
        place("UFO", "ufo", c0 - 7, r0 + 3);
    }
    // ---- Special buildings: a sown field and one to sow, the cauldron, the tower, a hut to buy
    // and a leader's house, garbage with goods in it, the cave, trees and a bridge to build.
    if (std::string(design.name) == "Wheatlands")
    {
        const std::pair<std::string, std::string> site{"isConstructionRequired", "true"};
        place("WheatField", "fieldSite", c0 - 8, r0 - 3);
        buildings.back().attributes.push_back(site);
        place("BigWheatField", "bigField", c0 - 3, r0 + 5);
        place("Cauldron", "cauldron", c0 + 1, r0 - 3);
        place("DefensiveTower", "tower", c0 + 6, r0 - 6);
        place("SavageHut", "savageHut", c0 + 7, r0 + 2);
        place("LeaderHouse", "leaderHouse", c0 + 9, r0 - 3);
        place("Garbage", "garbage", c0 - 1, r0 - 6);
        buildings.back().attributes.push_back({"resourcesCount", "Gold:5,Wood:3"});
        buildings.back().attributes.push_back({"questItem", "ItemBoots"});
        place("GarbageBig", "bigGarbage", c0 + 4, r0 - 7);
        place("Cave", "cave", c0 - 7, r0 + 3);
        place("TreePalm1", "palm", c0 + 8, r0 - 2);
        place("TreeSpruce1", "spruce", c0 - 6, r0 - 7);
        place("TreeForest1", "", c0 - 9, r0 + 1);
        place("BridgePendant", "bridge", c0, r0 - 9);
        buildings.back().attributes.push_back(site);
    }
    // ---- Building effects: the windmill's site, whose reach is three squares round it once
    // it stands; the near farm stands inside that reach, the far one below the road, well out
    // of it.
    if (std::string(design.name) == "Millstream")
    {
        place("Windmill", "mill", c0 + 2, r0 - 9);
        buildings.back().attributes.push_back({"isConstructionRequired", "true"});
        place("PigFarm", "nearFarm", c0 + 5, r0 - 9);
        place("PigFarm", "farFarm", c0 + 6, r0 + 1);
    }
    // ---- Fire: the house beside the road's far end, where the fire-raiser comes in.
    if (std::string(design.name) == "Emberfield")
        place("House", "house", c0 + 6, r0 - 4);
    // ---- Random fires: the house in the well's reach (two squares round it).
    if (std::string(design.name) == "Firebreak")
        place("House", "guardedHouse", c0 + 5, r0 + 5);
    // ---- Building kinds: every kind no other level shows, round the camp.
    if (std::string(design.name) == "Wonders")
    {
        const int spots[][2] = {{-8, -6}, {-4, -7}, {0, -8}, {4, -8}, {8, -7}, {-9, -2}, {9, -3},
                                {-9, 3},  {9, 2},   {-6, 6}, {-2, 8}, {2, 9},  {5, -4}};
        // The huts whose dwellers the player drives away, the heap with goods in it and the
        // jam in the river carry names to be found by.
        const std::pair<std::string, const char*> names[] = {{"MengirHouse", "mengirHouse"},
                                                             {"SavageHutEnemy", "enemyHut"},
                                                             {"GarbageVeryBig", "bigHeap"},
                                                             {"RiverJam", "riverJam"}};
        int i = 0;
        for (const char* kind : kWonderKinds)
        {
            const char* id = "";
            for (const auto& [named, name] : names)
                if (named == kind)
                    id = name;
            place(kind, id, c0 + spots[i][0], r0 + spots[i][1]);
            if (std::string(kind) == "GarbageVeryBig")
                buildings.back().attributes.push_back({"resourcesCount", "Gold:8,Food:6"});
            ++i;
        }
    }
    // ---- Building overlay: the walled-in site; its ring of rocks leaves it no walkable
    // neighbour.
    if (std::string(design.name) == "Islet")
    {
        place("Hut", "walledSite", c0 + 6, r0 - 7);
        buildings.back().attributes.push_back({"isConstructionRequired", "true"});
        const Placed& site = buildings.back();
        for (int r = site.row - 1; r <= site.row + 2; ++r)
            for (int c = site.column - 1; c <= site.column + 2; ++c)
                layout.Mark(c, r, Blocked, layout.blocked);
    }
    // ---- Career: Storyteller: the site of the second hut.
    if (storyteller)
    {
        place("Hut", "hutSite", c0 + 4, r0 - 4);
        buildings.back().attributes.push_back({"isConstructionRequired", "true"});
    }
    // ---- Arrivals: the hut for sale stands across the road from the main building.
    const bool newcomers = std::string(design.name) == "Newcomers";
    if (newcomers)
        place("SavageHut", "savageHut", c0 + 5, r0 + 2);
    // ---- Career: Newcomers: two oaks to fell beside the road, of a kind no
    // other level shows, whose balance gives them their wood.
    if (newcomers)
    {
        buildings.push_back(layout.Place("TreeForest2", "oak1", 1, 1, c0 + 3, r0 - 3));
        buildings.push_back(layout.Place("TreeForest2", "oak2", 1, 1, c0 - 1, r0 - 3));
        // The old ship that brought them, aground up the river, whose hold the player
        // searches.
        place("Ship", "ship", c0 + 4, r0 - 7);
    }
    // ---- Hidden-object building: the fairground stands across the road from
    // the main building.
    if (std::string(design.name) == "Fairground")
        place("Lunapark", "fair", c0 + 5, r0 - 6);
    // ---- Career: Fairground: the site of the house the fair's takings pay for.
    if (std::string(design.name) == "Fairground")
    {
        place("House", "houseSite", c0 - 3, r0 - 4);
        buildings.back().attributes.push_back({"isConstructionRequired", "true"});
    }
    // Bonus corn lies beside the road on free ground.
    for (int dc = -3; dc <= 3 && layout.bonus.size() < 3; ++dc)
    {
        const int c = c0 + dc, r = r0 + 1;
        if (IsOpen(c, r) && layout.At(c, r) == Free)
            layout.bonus.push_back({c, r});
    }

    XmlText xml;
    xml.Declaration();
    XmlAttributes root = {{"backgroundImage", std::string("Levels/") + design.name + "/Background"},
                          {"decorSetting", design.setting},
                          {"roadsSetting", design.setting},
                          {"soundForest", "Yes"},
                          {"soundBird", "Yes"},
                          {"expertTime", "600"},
                          {"initialResources", "Food:50,Gold:30,Wood:60"}};
    if (extra == "sea")
    {
        root.push_back({"soundSea", "Yes"});
        root.push_back({"soundSeagull", "Yes"});
        root.push_back({"waterAlpha", "80"});
    }
    if (extra == "night")
    {
        root.push_back({"nightMode", "true"});
        root.push_back({"ambientColor", "170 180 220 255"});
    }
    if (extra == "rain")
        root.push_back({"rainProbability", "100"});
    // ---- Water: the lake seen through the background of "Lakeside"; the sound of level "9"'s
    // waterfall.
    if (std::string(design.name) == "Lakeside")
        root.push_back({"waterAlpha", "90"});
    if (std::string(design.name) == "9")
        root.push_back({"soundWaterfall", "Yes"});
    // ---- Decor: snow on the snowy level.
    if (std::string(design.name) == "StoneCircle")
        root.push_back({"rainProbability", "60"});
    xml.Open("Map", root);
    xml.Comment(" Grid squares are \"column row\" on the 25 x 29 grid; positions are screen "
                "points. ");
    SquareList(xml, "Roads", layout.roads);
    SquareList(xml, "ForbiddenSquares", layout.blocked);
    SquareList(xml, "NotForConstructionSquares", layout.closed);
    SquareList(xml, "BonusCornSquares", layout.bonus);

    for (const Placed& b : buildings)
    {
        XmlAttributes attributes = {{"type", b.type}, {"square", Join({b.column, b.row})}};
        if (!b.id.empty())
            attributes.push_back({"id", b.id});
        for (const auto& [name, value] : b.attributes)
            attributes.push_back({name, value});
        xml.Empty("Building", attributes);
    }

    // Where new villagers walk in (both ends of the main road) and where the first ones stand.
    int firstC = kColumns, lastC = -1;
    for (const auto& [c, r] : layout.roads)
        if (r == design.roadRow)
            firstC = std::min(firstC, c), lastC = std::max(lastC, c);
    const int firstR = design.roadRow, lastR = design.roadRow;
    xml.Empty("StoviksEmitter", {{"border", "left"}, {"position", Centre(firstC, firstR)}});
    xml.Empty("StoviksEmitter", {{"border", "right"}, {"position", Centre(lastC, lastR)}});
    xml.Empty("Human", {{"id", "chief"}, {"position", Centre(c0, r0)}});
    xml.Empty("Human", {{"position", Centre(c0 - 1, r0)}});
    xml.Empty("WayPoint", {{"id", "gate"}, {"position", Centre(firstC, firstR)}});
    xml.Empty("WayPoint", {{"id", "square"}, {"position", Centre(c0, r0)}});
    xml.Empty("WayPoint", {{"id", "far"}, {"position", Centre(lastC, lastR)}});

    xml.Empty("Decor", {{"name", "Common.Bush1"}, {"position", Centre(c0 - 2, r0 - 3)}});
    xml.Empty("Decor",
              {{"name", "Common.Stone1"}, {"position", Centre(c0 + 3, r0 + 3)}, {"scale", "0.8"}});
    xml.Empty("Decor", {{"name", "Common.Butterfly"}, {"position", Centre(c0, r0 - 3)}});
    if (!menu)
    {
        xml.Empty(
            "CollectableResources",
            {{"resourceType", "Wood"}, {"count", "10"}, {"position", Centre(c0 + 2, r0 - 1)}});
        xml.Empty("ItemsChest",
                  {{"position", Centre(c0 - 2, r0 + 4)}, {"resourcesCount", "Gold:15"}});
    }
    // ---- collectables: the first camp has piles of every kind to pick up and a gold vein
    // that drops once the player has clicked in the level.
    if (std::string(design.name) == "FirstCamp")
    {
        xml.Empty("CollectableResources", {{"resourceType", "Food"},
                                           {"count", "60"},
                                           {"position", Centre(c0 + 3, r0 - 4)},
                                           {"id", "berries"}});
        xml.Empty(
            "CollectableResources",
            {{"resourceType", "Gold"}, {"count", "25"}, {"position", Centre(c0 - 2, r0 - 1)}});
        xml.Empty("CollectableResourcesEmitter", {{"resourceType", "Gold"},
                                                  {"count", "7"},
                                                  {"period", "20 30"},
                                                  {"delay", "1"},
                                                  {"position", Centre(c0 + 6, r0 + 2)},
                                                  {"id", "goldVein"}});
    }
    // ---- Enemies and animals: raiders come in at the near end of the road, away from the
    // dragon's nest, walk to the village square and take what they can.
    if (std::string(design.name) == "DragonCoast")
        xml.Empty("EnemyEmitter", {{"id", "raiders"},
                                   {"position", Centre(firstC, firstR)},
                                   {"type", "Bear"},
                                   {"class", "Robber"},
                                   {"enemyId", "raider"},
                                   {"enemyCanStealLivestock", "true"},
                                   {"period", "30 45"},
                                   {"delay", "3"},
                                   {"wayPoints", "gate,square"}});
    // ---- Special buildings: raiders come in at the far end of the road and make for a spot
    // at the foot of the tower before they turn to the village square, so that the tower has
    // them in reach.
    if (std::string(design.name) == "Wheatlands")
    {
        xml.Empty("WayPoint", {{"id", "towerFoot"}, {"position", Centre(c0 + 6, r0 - 3)}});
        xml.Empty("EnemyEmitter", {{"id", "raiders"},
                                   {"position", Centre(lastC, lastR)},
                                   {"type", "Bear"},
                                   {"class", "Robber"},
                                   {"enemyId", "raider"},
                                   {"period", "60 90"},
                                   {"delay", "3"},
                                   {"wayPoints", "towerFoot,square"}});
    }
    // ---- Fire: a fire-raiser comes in at the far end of the road, soon after the start, and
    // walks to the village square.
    if (std::string(design.name) == "Emberfield")
        xml.Empty("EnemyEmitter", {{"id", "fireraisers"},
                                   {"position", Centre(lastC, lastR)},
                                   {"type", "Fireraiser"},
                                   {"class", "Incendiary"},
                                   {"enemyId", "fireraiser"},
                                   {"period", "600 900"},
                                   {"delay", "3"},
                                   {"wayPoints", "square"}});
    if (extra == "sea")
    {
        xml.Empty("SeaWave", {{"rotation", "20"}, {"position", "900 650"}});
        xml.Empty("CoastWave", {{"rotation", "20"}, {"position", "860 600"}});
    }
    if (extra == "night")
        xml.Empty("Decor", {{"name", "Common.LightFly"}, {"position", Centre(c0, r0 + 4)}});
    // ---- Decor: the rainy hills show decor of every kind, waves at their pond and heavy
    // rain; the snowy circle snows.
    if (std::string(design.name) == "BerryHills")
    {
        const int pc = design.pondColumn, pr = design.pondRow;
        auto decor = [&](const char* name, XmlAttributes more)
        {
            XmlAttributes attributes = {{"name", name}};
            attributes.insert(attributes.end(), more.begin(), more.end());
            xml.Empty("Decor", attributes);
        };
        decor("Levels.07_Tree", {{"position", Centre(c0 - 5, r0 - 6)}});
        decor("Common.Effect.SunBeam.01", {{"position", Centre(c0 + 8, r0 - 8)}});
        decor("Common.Effect.Rainbow", {{"position", "780 160"}, {"id", "rainbow"}});
        decor("Common.CampfireBig", {{"position", Centre(c0 - 3, r0 + 3)}});
        decor("Common.CampfireSmall", {{"position", Centre(c0 + 4, r0 + 5)}});
        decor("Common.Windmill",
              {{"position", Centre(c0 - 6, r0 + 1)}, {"rotation", "5"}, {"scale", "0.9"}});
        decor("Common.Lamp", {{"position", Centre(c0 + 2, r0 - 4)}});
        decor("Meadow.Rabbit", {{"position", Centre(c0 - 4, r0 - 2)},
                                {"radiusX", "3"},
                                {"radiusY", "3"},
                                {"count", "2"}});
        decor("Pond.Frog",
              {{"position", Centre(pc - 1, pr + 1)}, {"radiusX", "2"}, {"radiusY", "2"}});
        decor("Rocks.Lizard",
              {{"position", Centre(c0 + 6, r0 + 4)}, {"radiusX", "2"}, {"radiusY", "2"}});
        decor("Beach.Crab",
              {{"position", Centre(c0 + 7, r0 - 3)}, {"radiusX", "2"}, {"radiusY", "1"}});
        decor("Lake.Fish.Carp",
              {{"position", Centre(pc + 1, pr + 1)}, {"radiusX", "1"}, {"radiusY", "1"}});
        decor("Sea.Fish.FlyingFish",
              {{"position", Centre(pc + 1, pr)}, {"radiusX", "1"}, {"radiusY", "1"}});
        decor("Sky.Seagull", {{"count", "2"}});
        decor("Sky.Cloud", {{"position", "0 120"}, {"scale", "1.2"}});
        decor("Sky.CloudSplay", {{"position", "0 700"}});
        decor("Meadow.Butterfly", {{"position", Centre(c0 - 2, r0 - 5)},
                                   {"count", "4"},
                                   {"radiusX", "80"},
                                   {"radiusY", "50"},
                                   {"speedmin", "30"},
                                   {"speedmax", "45"}});
        decor("Common.LightFly", {{"position", Centre(c0 + 3, r0 + 6)}, {"count", "8"}});
        decor("River.Waterfall", {{"position", Centre(pc, pr + 3)},
                                  {"count", "6"},
                                  {"radiusX", "60"},
                                  {"radiusY", "12"}});
        xml.Empty("SeaWave", {{"rotation", "15"}, {"position", Centre(pc + 1, pr + 2)}});
        xml.Empty("CoastWave", {{"position", Centre(pc + 2, pr + 1)}});
    }

    // ---- Scripts: the storyteller and his script, one command of every word.
    if (storyteller)
        WriteStoryteller(xml);
    // ---- Arrivals: a stranger who leaves a homeless companion on the square and walks up
    // and down the road until a house is free; then he moves in and is gone.
    if (newcomers)
    {
        const std::string square = std::to_string(c0 + 2) + " " + std::to_string(r0 - 1);
        const std::string script =
            "\nsetpos " + square + "\nshow\nspawn\npatrol " + square + " 2 1\nwaithouse\nhide\n";
        xml.Open("Npc",
                 {{"id", "Stranger"}, {"class", "farmer"}, {"position", Centre(c0 + 2, r0 - 1)}});
        xml.Element("script", {}, script);
        xml.Close();
    }

    // ---- Career: StoneCircle and DragonCoast: two villagers of the village square ask for
    // the bath (the theatre on the coast) as soon as the level starts; an old woman brings
    // the news and stays on the square.
    if (std::string(design.name) == "StoneCircle" || std::string(design.name) == "DragonCoast")
    {
        const bool circle = std::string(design.name) == "StoneCircle";
        const char* const first = circle ? "bather1" : "fan1";
        const char* const second = circle ? "bather2" : "fan2";
        xml.Empty("Human", {{"id", first}, {"position", Centre(c0 + 1, r0 - 1)}});
        xml.Empty("Human", {{"id", second}, {"position", Centre(c0 + 2, r0 - 1)}});
        const std::string square = std::to_string(c0 - 1) + " " + std::to_string(r0 - 1);
        const std::string wish = circle ? "Bath" : "Theatre";
        std::string script = "\nsetpos " + square + "\nshow\nsetEntityVar " + first + " Wish " +
                             wish + "\nsetEntityVar " + second + " Wish " + wish + "\n";
        // ---- Career: DragonCoast: and a third wants a flight on the dragon, a fourth a drink
        // at the lounge.
        if (!circle)
        {
            xml.Empty("Human", {{"id", "rider"}, {"position", Centre(c0 + 3, r0 - 1)}});
            script += "setEntityVar rider Wish Dino\n";
            xml.Empty("Human", {{"id", "drinker"}, {"position", Centre(c0 + 4, r0 - 1)}});
            script += "setEntityVar drinker Wish Cocktail\n";
        }
        script += "patrol " + square + " 2 1\n";
        xml.Open("Npc",
                 {{"id", "Herald"}, {"class", "farmer"}, {"position", Centre(c0 - 1, r0 - 1)}});
        xml.Element("script", {}, script);
        xml.Close();
    }

    // ---- Career: Wheatlands: a villager is hungry from the start and asks for food (the
    // cook's script gives him the wish; the cook stays hidden), so that the cauldron is used
    // within the level's first minute.
    if (std::string(design.name) == "Wheatlands")
    {
        xml.Empty("Human", {{"id", "hungry"}, {"position", Centre(c0 - 2, r0 - 1)}});
        xml.Open("Npc",
                 {{"id", "Cook"}, {"class", "farmer"}, {"position", Centre(c0 + 2, r0 - 2)}});
        xml.Element("script", {}, "\nhide\nsetEntityVar hungry Wish Food\n");
        xml.Close();
    }

    // ---- Input filter: the warden, out of sight, lets the player only pick things up; the
    // camp's wood pile is there to pick.
    if (std::string(design.name) == "Pickers")
    {
        xml.Open("Npc",
                 {{"id", "Warden"}, {"class", "farmer"}, {"position", Centre(c0 + 2, r0 - 2)}});
        xml.Element("script", {}, "\nhide\nallowUserActions PickupItems\n");
        xml.Close();
    }

    WriteGoals(xml, design.name);
    xml.Close();
    context.data.WriteText(std::string("Levels/") + design.name + ".xml", xml.Text());
    WriteBackground(context, design, layout);
}

// A road sheet: 6 x 4 tiles of one square's bounding box. Tiles 0..15 (the first four columns
// of each row) are the plain pieces, one for each set of neighbours that carry a road; the
// two right columns hold the halves of the two-square straight pieces.
void WriteRoadSheet(Context& context, const char* name, Rgba dirt, Rgba edge)
{
    // Which neighbours the plain tile t joins: bit 1 next column, 2 previous row, 4 previous
    // column, 8 next row (the inverse of the table the road drawing picks tiles from).
    constexpr int kTileOfNeighbours[16] = {1, 13, 14, 7, 12, 2, 4, 8, 15, 6, 3, 10, 5, 9, 11, 0};
    int neighboursOfTile[16] = {};
    for (int m = 0; m < 16; ++m)
        neighboursOfTile[kTileOfNeighbours[m]] = m;

    Image sheet(6 * kBoxW, 4 * kBoxH);
    // In a square's box: its centre, and the steps of half a column and half a row. A road
    // piece is a small square round the centre with an arm to the middle of every edge whose
    // neighbour carries a road, as wide as that small square.
    const float cx = 39.5f, cy = 23.0f;
    const float ux = kUx / 2.0f, uy = kUy / 2.0f, vx = kVx / 2.0f, vy = kVy / 2.0f;
    auto tile = [&](int column, int row, int neighbours, bool paved)
    {
        const float ox = column * kBoxW + cx, oy = row * kBoxH + cy;
        for (int pass = 0; pass < 2; ++pass)
        {
            const Rgba colour = pass == 0 ? edge : dirt;
            const float a = pass == 0 ? 0.62f : 0.48f; // of half a square
            auto point = [&](float su, float sv, std::vector<float>& out)
            {
                out.push_back(ox + su * ux + sv * vx);
                out.push_back(oy + su * uy + sv * vy);
            };
            std::vector<float> centre;
            point(-a, -a, centre);
            point(a, -a, centre);
            point(a, a, centre);
            point(-a, a, centre);
            sheet.FillPolygon(centre, colour);
            // Edges: next column (+u), previous row (-v), previous column (-u), next row (+v).
            const float along[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
            for (int e = 0; e < 4; ++e)
            {
                if (!(neighbours & (1 << e)))
                    continue;
                const float du = along[e][0], dv = along[e][1];
                // Across the arm: the other axis.
                const float wu = dv != 0 ? a : 0, wv = du != 0 ? a : 0;
                std::vector<float> arm;
                point(-wu, -wv, arm);
                point(du - wu, dv - wv, arm);
                point(du + wu, dv + wv, arm);
                point(wu, wv, arm);
                sheet.FillPolygon(arm, colour);
            }
        }
        if (paved)
            for (int i = -2; i <= 2; ++i)
                sheet.FillEllipse(ox + i * 7.0f, oy + (i % 2) * 3.0f, 3, 2, Darker(dirt, 0.25f));
    };
    for (int t = 0; t < 16; ++t)
        tile(t % 4, t / 4, neighboursOfTile[t], false);
    // Two-square pieces: tiles 4, 5, 16, 17 lie along a row (joining next and previous
    // column), 10, 11, 22, 23 along a column.
    for (int t : {4, 5, 16, 17})
        tile(t % 6, t / 6, 1 | 4, true);
    for (int t : {10, 11, 22, 23})
        tile(t % 6, t / 6, 2 | 8, true);
    WritePng(context.data, std::string("Images/Grid/") + name, sheet, PngKind::Rgba);
}

} // namespace

void WriteLevelFiles(Context& context)
{
    for (const LevelDesign& design : kLevels)
        WriteLevel(context, design);
    WriteRoadSheet(context, "RoadsForest", {150, 115, 75, 255}, {110, 80, 50, 255});
    WriteRoadSheet(context, "RoadsRock", {160, 155, 145, 255}, {110, 105, 100, 255});
    WriteRoadSheet(context, "RoadsSnow", {235, 240, 248, 255}, {170, 180, 200, 255});
    WriteRoadSheet(context, "RoadsDesert", {225, 200, 140, 255}, {175, 150, 100, 255});
}

} // namespace demodata
