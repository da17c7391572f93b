// The game's own data files, read once at start-up: the levels list (a short career), the
// balance settings (every list the game reads by index, the building, item and enemy tables),
// the props library, the distortion presets and the world map's
// way. The pictures the props name are written here too, so that every name
// in these files points at a file. The level files of these levels are
// written by content/Levels.cpp, which keeps the same names.

#include "tools/make-demo-data/content/Content.h"
#include "tools/make-demo-data/writer/Pictures.h"
#include "tools/make-demo-data/writer/Xml.h"

#include <cmath>
#include <string>
#include <vector>

namespace demodata
{

namespace
{

// The career: name, world-map pin, music and the features each level allows. The first levels
// introduce the village step by step, so they switch the harder features off.
struct CareerLevel
{
    const char* name;
    int mapX, mapY;
    const char* music;
    bool fire, wishes, foodBoost;
};

constexpr CareerLevel kCareer[] = {
    {"FirstCamp", 260, 560, "Music0", false, false, false},
    {"RiverBend", 560, 470, "Music1", false, true, false},
    {"BerryHills", 860, 540, "Music2", true, true, false},
    {"Newcomers", 1150, 450, "Music3", true, true, false},
    {"Storyteller", 1420, 520, "Music4", true, true, false},
    {"Fairground", 1700, 430, "music5", true, true, true},
    {"PigValley", 1980, 500, "Music0", true, true, true},
    {"Wheatlands", 2250, 420, "Music1", true, true, true},
    {"StoneCircle", 2520, 500, "Music2", true, true, true},
    {"DragonCoast", 2780, 380, "Music3", true, true, true},
};

void WriteLevels(Context& context)
{
    XmlText xml;
    xml.Declaration();
    xml.Comment(" The career in playing order. The main-menu level \"menu\" and the ending "
                "\"game_end\" are started by name and are not listed. ");
    xml.Open("Levels");
    std::string previous;
    for (const CareerLevel& level : kCareer)
    {
        auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
        xml.Empty("Level", {{"name", level.name},
                            {"unlock", previous},
                            {"mapPos", Join({level.mapX, level.mapY})},
                            {"nameMusic", level.music},
                            {"fireAvailable", flag(level.fire)},
                            {"roadAvailable", "true"},
                            {"hungerAvailable", flag(level.fire)},
                            {"wishesAvailable", flag(level.wishes)},
                            {"foodBoostAvailable", flag(level.foodBoost)}});
        previous = level.name;
    }
    xml.Close();
    context.data.WriteText("Levels.xml", xml.Text());
}

// Building kinds with their place in the village: cost, time to build, workers and tenants,
// income, the footprint and the hot rectangle of their picture. Kinds not listed keep the
// game's defaults.
struct KindBalance
{
    const char* kind;
    const char* cost;
    int costTime, workers, tenants, income, incomeTime, squaresX, squaresY;
    const char* upgradeCost; // empty: no upgrade
};

constexpr KindBalance kKinds[] = {
    {"MainBuilding", "Wood:0", 0, 0, 0, 5, 20, 4, 4, "Wood:40,Gold:20"},
    {"Hut", "Wood:10", 8, 0, 2, 2, 10, 2, 2, "Wood:20,Food:10"},
    {"ModernHut", "Wood:25,Food:10", 12, 0, 3, 0, 0, 2, 2, ""},
    {"House", "Wood:40,Gold:10", 15, 0, 4, 0, 0, 3, 3, ""},
    {"BigHouse", "Wood:60,Gold:30", 20, 0, 6, 0, 0, 3, 3, ""},
    {"Windmill", "Wood:30,Gold:10", 15, 2, 0, 4, 10, 2, 2, ""},
    {"Well", "Wood:15", 8, 1, 0, 0, 0, 1, 1, ""},
    {"Totem", "Wood:20,Gold:5", 10, 0, 0, 0, 0, 1, 1, ""},
    {"Idol", "Gold:40", 15, 0, 0, 0, 0, 2, 2, ""},
    {"Flowerbed", "Food:5", 4, 0, 0, 0, 0, 1, 1, ""},
    {"Statue", "Gold:25", 10, 0, 0, 0, 0, 1, 1, ""},
    {"Bush", "Wood:5", 3, 0, 0, 0, 0, 1, 1, ""},
    {"ForesterHut", "Wood:15", 10, 2, 0, 3, 12, 2, 2, "Wood:25,Gold:5"},
    {"PigFarm", "Wood:25,Food:10", 12, 2, 0, 4, 15, 3, 3, "Wood:30,Gold:10"},
    {"WheatField", "Wood:10", 6, 1, 0, 3, 12, 2, 2, ""},
    {"BigWheatField", "Gold:20", 10, 2, 0, 6, 12, 3, 3, ""},
    {"Cauldron", "Wood:20,Food:20", 10, 1, 0, 0, 0, 2, 2, ""},
    {"Theatre", "Wood:60,Gold:40", 20, 2, 0, 0, 0, 3, 3, ""},
    {"BathHouse", "Wood:50,Gold:30", 18, 1, 0, 0, 0, 3, 3, ""},
    {"CocktailLounge", "Wood:40,Gold:30", 16, 1, 0, 0, 0, 2, 2, ""},
    {"DragonNest", "Wood:50,Food:50", 20, 1, 0, 0, 0, 3, 3, ""},
    {"DefensiveTower", "Wood:40,Gold:20", 15, 1, 0, 0, 0, 2, 2, ""},
    {"AppleTree", "Wood:5", 5, 1, 0, 2, 10, 1, 1, ""},
    {"BerryBush", "Wood:5", 5, 1, 0, 2, 10, 1, 1, ""},
    {"GoldField", "Wood:20", 10, 2, 0, 3, 15, 2, 2, ""},
    {"Mine", "Wood:40", 15, 2, 0, 5, 15, 2, 2, ""},
    // ---- Special buildings: the kinds that stand on the demo level "Wheatlands".
    {"LeaderHouse", "Wood:0", 8, 0, 3, 0, 0, 2, 2, ""},
    {"Garbage", "Wood:0", 4, 0, 0, 0, 0, 1, 1, ""},
    {"GarbageBig", "Wood:0", 6, 0, 0, 0, 0, 2, 2, ""},
    {"Cave", "Wood:5", 6, 0, 0, 0, 0, 2, 2, ""},
    {"TreePalm1", "Wood:0", 5, 1, 0, 2, 10, 1, 1, ""},
    {"TreeSpruce1", "Wood:0", 5, 1, 0, 2, 10, 1, 1, ""},
    {"BridgePendant", "Wood:10", 6, 0, 0, 0, 0, 2, 2, ""},
    // ---- Arrivals: a hut for sale houses three once bought.
    {"SavageHut", "Gold:10", 5, 0, 3, 0, 0, 2, 2, ""},
    // ---- Special buildings: the fairground stands on the 4 x 4 squares the level layouts give
    // it; it is there from the start, nothing to build.
    {"Lunapark", "Wood:0", 0, 0, 0, 0, 0, 4, 4, ""},
    // ---- Career: the wrecked airship and the ship aground stand there from the start; the UFO
    // lies buried and a builder digs it up before it lands.
    {"Airship", "Wood:0", 0, 0, 0, 0, 0, 3, 3, ""},
    {"Ship", "Wood:0", 0, 0, 0, 0, 0, 3, 3, ""},
    {"UFO", "Wood:20", 6, 0, 0, 0, 0, 3, 3, ""},
    // ---- Career: Newcomers: an oak is felled by one woodcutter in a few seconds.
    {"TreeForest2", "Wood:0", 4, 1, 0, 2, 10, 1, 1, ""},
};

// ---- Special buildings: values of a kind beyond the village table above. The tower's reach
// in squares round its footprint, the blow of its bullet, its reload in seconds (read as
// incomeTime) and how much faster than the plain speed its bullet flies. One blow beats a
// raider (health 3); an ogre (health 6) heals between two blows and wants the hammer too.
struct KindExtra
{
    const char* kind;
    const char* name;
    const char* value;
};

constexpr KindExtra kKindExtras[] = {
    {"DefensiveTower", "range", "3"},
    {"DefensiveTower", "damage", "3"},
    {"DefensiveTower", "incomeTime", "2"},
    {"DefensiveTower", "speed", "1.5"},
    // ---- Happiness: decor cheers the houses within its reach (squares round its footprint)
    // by its points; a house is happy once its points reach the first of its thresholds and
    // very happy at the second. A statue with flowers beside it cheers a hut; the bigger the
    // house, the more its people ask for. A single bush or flowerbed is not enough.
    {"Totem", "range", "2"},
    {"Totem", "happiness", "2"},
    {"Flowerbed", "range", "2"},
    {"Flowerbed", "happiness", "1"},
    {"Bush", "range", "2"},
    {"Bush", "happiness", "1"},
    {"Statue", "range", "3"},
    {"Statue", "happiness", "3"},
    {"Idol", "range", "3"},
    {"Idol", "happiness", "4"},
    // ---- Building effects: a windmill makes the pig farms within its reach half as
    // productive again.
    {"Windmill", "range", "3"},
    {"Windmill", "givenBonus", "0.5"},
    // ---- Random fires: a well keeps the buildings within its reach from catching fire.
    {"Well", "range", "2"},
    {"Hut", "happinessThreshold", "3,6"},
    {"ModernHut", "happinessThreshold", "3,6"},
    {"House", "happinessThreshold", "4,8"},
    // ---- Fire: a fire-raiser passing within this many pixels sets a house alight.
    {"House", "radiusForFireraiser", "160"},
    {"BigHouse", "happinessThreshold", "5,10"},
};

// ---- Career: deposits. What a berry bush, an apple tree and a gold field hold for a harvest
// (the gatherers of the career's first levels pick them), and the wood standing in an oak, which
// a woodcutter fells when the player clicks it.
struct KindDeposit
{
    const char* kind;
    int deposit;
};
constexpr KindDeposit kDeposits[] = {
    {"BerryBush", 20}, {"AppleTree", 20}, {"GoldField", 30}, {"TreeForest2", 10}};

// ---- Fees: what a finished upgrade leaves in a pile beside the building.
constexpr KindExtra kUpgradeFees[] = {{"Hut", "feeBonus", "Gold:5"}};

// ---- Building kinds: the huts that stand only on the demo level "Wonders" keep the game's
// footprint, cost and times; the balance gives them only the dwellers who move in once the
// player has freed them.
constexpr KindExtra kWonderTenants[] = {{"MengirHouse", "maxTenants", "3"},
                                        {"SavageHutEnemy", "maxTenants", "2"}};

void WriteBalance(Context& context)
{
    XmlText xml;
    xml.Declaration();
    xml.Comment(" Tuning of the demo career. A value not given keeps the game's default. ");
    xml.Open("BalanceSettings");
    xml.Empty("Debug", {{"bonusDropWay", "bonusOnBuildingAndGrass"},
                        {"soundVolume", "1"},
                        {"musicVolume", "0.8"},
                        {"returnAfterInterrupt", "true"},
                        {"doFlyResourcesFromHuman", "true"}});
    auto value = [&](const char* key, const std::string& text) { xml.Element(key, {}, text); };
    // Day and night: red, green and blue of dawn, day, dusk and night, three
    // values a phase.
    value("DayColors", "255,204,153,255,255,255,255,160,122,119,119,204");
    value("DayTimesLength", "30,120,30,60");
    value("DayTimesChangeTime", "5,5,5,5");
    // ---- Random fires: a house catches fire by itself every five to six minutes of play, so
    // that the short plays of the demo levels see a fire only where they wait for one.
    value("RandomFireAppearPeriod", "300 360");
    value("TradeFoodSellGive", "10,20,50");
    value("TradeFoodSellGet", "5,11,30");
    value("TradeWoodSellGive", "10,20,50");
    value("TradeWoodSellGet", "6,13,35");
    value("TradeFoodBuyGive", "6,13,35");
    value("TradeFoodBuyGet", "10,20,50");
    value("TradeWoodBuyGive", "7,15,40");
    value("TradeWoodBuyGet", "10,20,50");
    value("FoodIconQuantityRatio", "1,5,10,25");
    value("WoodIconQuantityRatio", "1,5,10,25");
    value("GoldIconQuantityRatio", "1,5,10,25");
    value("HumanTalkPriority", "3,2,1");
    value("HumanWishPriority", "1,1,1,1,2");
    // Lists are separated by commas. Each trophy: the silver, then the gold threshold.
    const char* trophies[][2] = {
        {"TrophyCocktailNeed", "10,30"}, {"TrophyBathNeed", "10,30"},
        {"TrophyTheatreNeed", "10,30"},  {"TrophyDinoNeed", "5,15"},
        {"TrophAxeNeed", "50,150"},      {"TrophyStovikNeed", "20,60"},
        {"TrophyEnemyNeed", "10,40"},    {"TrophyDecorNeed", "15,45"},
        {"TrophyFoodNeed", "500,2000"},  {"TrophyBucketNeed", "10,30"},
        {"TrophyChestNeed", "1,3"},      {"TrophyExpertNeed", "3,6"},
    };
    for (const auto& trophy : trophies)
        value(trophy[0], trophy[1]);
    value("NumSpawnedPigs", "2,3,4");
    value("NumSpawnedChickens", "2,3,4");
    value("BuildingShiningBright", "40,80,120");
    // The player ranks on the world map: the total score at which each next rank begins.
    value("GlobalMapScoreUpgradeValues", "5000,15000,35000,70000,120000");
    value("LevelRadiusFogWar", "170");
    value("RoadCost", "Wood:1");
    value("HumanTheatreWishReward", "Gold:5");
    value("HumanBathWishReward", "Gold:4");
    value("HumanCocktailWishReward", "Gold:4");
    value("HumanDinoWishReward", "Gold:6");
    value("HumanFoodWishReward", "Food:3");
    value("BigWheatFieldConstructionCost", "Gold:20");
    // ---- Career: BerryHills. Firemen who come in time put a fire out in a few seconds of
    // the level, before the building has burnt down.
    value("PutOutFireCostTime", "12");
    // A building that can be upgraded shows its next look pulsing under the pointer.
    value("ShowPossibleUpgrading", "true");

    xml.Open("Constructions");
    for (const KindBalance& k : kKinds)
    {
        XmlAttributes attributes = {{"cost", k.cost},
                                    {"costTime", std::to_string(k.costTime)},
                                    {"maxConstructors", "2"},
                                    {"squaresOccupied", Join({k.squaresX, k.squaresY})}};
        if (k.workers > 0)
            attributes.push_back({"maxWorkers", std::to_string(k.workers)});
        if (k.tenants > 0)
            attributes.push_back({"maxTenants", std::to_string(k.tenants)});
        // ---- Career: deposits
        for (const KindDeposit& d : kDeposits)
            if (std::string(k.kind) == d.kind)
                attributes.push_back({"resourceDeposit", std::to_string(d.deposit)});
        if (k.income > 0)
        {
            attributes.push_back({"income", std::to_string(k.income)});
            attributes.push_back({"incomeTime", std::to_string(k.incomeTime)});
        }
        // ---- Special buildings: the extras of the kind.
        for (const KindExtra& extra : kKindExtras)
            if (std::string(extra.kind) == k.kind)
                attributes.push_back({extra.name, extra.value});
        if (*k.upgradeCost == 0)
            xml.Empty(k.kind, attributes);
        else
        {
            xml.Open(k.kind, attributes);
            XmlAttributes upgrade = {{"cost", k.upgradeCost},
                                     {"costTime", std::to_string(k.costTime * 2)}};
            for (const KindExtra& fee : kUpgradeFees)
                if (std::string(fee.kind) == k.kind)
                    upgrade.push_back({fee.name, fee.value});
            xml.Empty("Upgrade", upgrade);
            xml.Close();
        }
    }
    for (const KindExtra& tenants : kWonderTenants)
        xml.Empty(tenants.kind, {{tenants.name, tenants.value}});
    xml.Close();

    // Each quest item's value: the factor its bonus applies (a speed, a
    // reward, a wish's weight; the Calculator's whole gold pieces added to an
    // income), shown to the player as a percentage. The items that only
    // switch something on, or do nothing in a level, keep 1.
    const std::pair<const char*, const char*> items[] = {
        {"ItemBoots", "1.5"},      {"ItemRecipesBook", "1"},  {"ItemExtinguisher", "1.5"},
        {"ItemEgg", "1"},          {"ItemSaw", "1.25"},       {"ItemKitchenSpoon", "1.5"},
        {"ItemWineBottle", "1.5"}, {"ItemRubberDuck", "1.5"}, {"ItemParfume", "1"},
        {"ItemCalculator", "1"},   {"ItemThermos", "2"},      {"ItemFireworks", "1"},
        {"ItemWhell", "2"},        {"ItemDrill", "1.5"},      {"ItemMask", "1.5"},
        {"ItemWatch", "1.5"},      {"ItemGlove", "2"},        {"ItemBinoculars", "1"},
        {"ItemMagnifier", "1"},    {"ItemShovel", "1.5"},     {"ItemAxe", "1.5"},
        {"ItemGoldStatuette", "1"}};
    xml.Open("Items");
    for (const auto& [item, value] : items)
        xml.Empty(item, {{"Value", value}});
    xml.Close();

    xml.Open("Enemies");
    xml.Empty("Savage", {{"StolenResourcesCount", "3 8"},
                         {"MovementSpeed", "60"},
                         {"Health", "3"},
                         {"SpeedRunAway", "90"},
                         {"SpeedRunAwayInPanic", "140"},
                         {"DetectionRadius", "150"},
                         {"PanicRadius", "100"},
                         {"FireRadius", "0"}});
    xml.Empty("Ogre", {{"StolenResourcesCount", "5 12"},
                       {"MovementSpeed", "45"},
                       {"Health", "6"},
                       {"SpeedRunAway", "70"},
                       {"SpeedRunAwayInPanic", "110"},
                       {"DetectionRadius", "150"},
                       {"PanicRadius", "100"},
                       {"FireRadius", "0"}});
    xml.Empty("Zombie", {{"StolenResourcesCount", "2 6"},
                         {"MovementSpeed", "35"},
                         {"Health", "4"},
                         {"SpeedRunAway", "50"},
                         {"SpeedRunAwayInPanic", "80"},
                         {"DetectionRadius", "120"},
                         {"PanicRadius", "80"},
                         {"FireRadius", "0"}});
    xml.Empty("Fireraiser", {{"StolenResourcesCount", "0 0"},
                             {"MovementSpeed", "70"},
                             {"Health", "2"},
                             {"SpeedRunAway", "100"},
                             {"SpeedRunAwayInPanic", "150"},
                             {"DetectionRadius", "150"},
                             {"PanicRadius", "100"},
                             {"FireRadius", "60"}});
    xml.Close();

    xml.Close();
    context.data.WriteText("BalanceSettings.xml", xml.Text());
}

// Props: the decorations levels place by name. Their pictures live in the resource group the
// level loads them in, under "Images/Decor/".
struct PropDesc
{
    const char* name;
    const char* image; // without extension; empty: none
    int width, height;
    Rgba colour;
    const char* type; // empty: a still decoration
    int zorder;
    const char* extra; // "speed", "lightspeed"/"alfa" or "additive" given below
};

constexpr Rgba kBush{80, 140, 60, 255};
constexpr Rgba kRock{130, 125, 115, 255};
// ---- Special buildings
constexpr Rgba kBowl{170, 120, 70, 255};
constexpr Rgba kBowlRest{110, 90, 70, 255};
constexpr Rgba kSnowRest{225, 232, 240, 255};

constexpr PropDesc kProps[] = {
    {"Common.Bush1", "Images/Decor/Bush1", 64, 48, kBush, "", 0, ""},
    {"Common.Bush2", "Images/Decor/Bush2", 80, 56, kBush, "", 0, ""},
    {"Common.Stone1", "Images/Decor/Stone1", 48, 36, kRock, "", 0, ""},
    {"Common.Stone2", "Images/Decor/Stone2", 72, 48, kRock, "", 0, ""},
    {"Common.Flowers", "Images/Decor/Flowers", 40, 28, {220, 120, 170, 255}, "", 0, ""},
    {"Common.Log", "Images/Decor/Log", 80, 32, {140, 95, 55, 255}, "", 0, ""},
    {"Common.Campfire", "Images/Decor/Campfire", 48, 48, {230, 130, 50, 255}, "shining", 1, ""},
    {"Common.Effect.SunBeam",
     "Images/Decor/SunBeam",
     128,
     256,
     {255, 245, 200, 140},
     "",
     10,
     "additive"},
    {"Common.Effect.Rainbow",
     "Images/Decor/Rainbow",
     256,
     128,
     {200, 160, 255, 160},
     "",
     10,
     "additive"},
    {"Common.Butterfly",
     "Images/Decor/Butterfly",
     24,
     20,
     {250, 200, 80, 255},
     "flying",
     5,
     "speed"},
    {"Common.Rabbit", "Images/Decor/Rabbit", 32, 28, {200, 190, 170, 255}, "moving", 0, "speed"},
    {"Common.LightFly",
     "Images/Decor/LightFly",
     16,
     16,
     {255, 255, 160, 255},
     "lightfly",
     6,
     "light"},
    // ---- Special buildings: the cauldron's bowls and what they stand on, plain and snowy.
    {"Desert.Misc.CauldronBowl.01", "Images/Decor/CauldronBowl01", 22, 12, kBowl, "", 0, ""},
    {"Desert.Misc.CauldronBowl.02", "Images/Decor/CauldronBowl02", 22, 12, kBowl, "", 0, ""},
    {"Desert.Misc.CauldronBowl.03", "Images/Decor/CauldronBowl03", 22, 12, kBowl, "", 0, ""},
    {"Desert.Misc.CauldronBowlProp.01", "Images/Decor/BowlProp01", 30, 16, kBowlRest, "", 0, ""},
    {"Desert.Misc.CauldronBowlProp.02", "Images/Decor/BowlProp02", 30, 16, kBowlRest, "", 0, ""},
    {"Desert.Misc.CauldronBowlProp.03", "Images/Decor/BowlProp03", 30, 16, kBowlRest, "", 0, ""},
    {"Desert.Misc.CauldronBowlPropSnow.01", "Images/Decor/BowlPropSnow01", 30, 16, kSnowRest, "", 0,
     ""},
    {"Desert.Misc.CauldronBowlPropSnow.02", "Images/Decor/BowlPropSnow02", 30, 16, kSnowRest, "", 0,
     ""},
    {"Desert.Misc.CauldronBowlPropSnow.03", "Images/Decor/BowlPropSnow03", 30, 16, kSnowRest, "", 0,
     ""},
};

void WriteProps(Context& context)
{
    XmlText xml;
    xml.Declaration();
    xml.Open("Props");
    for (const PropDesc& p : kProps)
    {
        XmlAttributes attributes = {{"name", p.name},
                                    {"image", p.image},
                                    {"origin", Join({p.width / 2, p.height - 4})},
                                    {"zorder", std::to_string(p.zorder)}};
        if (*p.type != 0)
            attributes.push_back({"type", p.type});
        const std::string extra = p.extra;
        if (extra == "additive")
        {
            attributes.push_back({"additive", "true"});
            attributes.push_back({"noAmbientLight", "true"});
        }
        else if (extra == "speed")
        {
            attributes.push_back({"speed", "40 10"});
            attributes.push_back({"offsetFlying", "30"});
        }
        else if (extra == "light")
        {
            attributes.push_back({"lightspeed", "0.8"});
            attributes.push_back({"alfa", "0.9"});
            attributes.push_back({"additive", "true"});
        }
        xml.Empty("Decor", attributes);
        // An additive prop's picture fades to black (the blend adds the colour and leaves out
        // the alpha).
        const bool additive = extra == "additive" || extra == "light";
        WritePicture(context, {p.image, p.width, p.height,
                               additive        ? Look::Glow
                               : p.zorder >= 5 ? Look::Particle
                                               : Look::Shape,
                               p.colour});
    }
    // ---- Decor: a prop of every kind the levels know, with its animation where it has one
    // (Animation/Decor/*, written with the other animations).
    struct KindProp
    {
        const char* name;
        XmlAttributes attributes;
        const char* image; // written here; empty: none
        int width, height;
        Rgba colour;
    };
    const KindProp kinds[] = {
        {"Common.Effect.SunBeam.01",
         {{"type", "shining"}, {"origin", "64 250"}, {"zorder", "1"}},
         "Images/Decor/SunBeamShining",
         128,
         256,
         {255, 240, 190, 150}},
        {"Common.CampfireBig",
         {{"type", "campfire"}, {"origin", "24 40"}},
         "Images/Decor/CampfireWood",
         48,
         44,
         {120, 80, 50, 255}},
        {"Common.CampfireSmall",
         {{"type", "campfiresmall"}, {"origin", "16 26"}},
         "Images/Decor/CampfireWoodSmall",
         32,
         28,
         {120, 80, 50, 255}},
        {"Levels.07_Tree", {{"origin", "110 196"}}, "Images/Decor/BigTree", 220, 200, kBush},
        {"Common.Lamp",
         {{"origin", "12 60"}, {"lightImage", "Images/Decor/LampLight"}},
         "Images/Decor/Lamp",
         24,
         64,
         {90, 80, 70, 255}},
        {"Common.Windmill", {{"animation", "Animation/Decor/Windmill"}}, "", 0, 0, {}},
        {"Meadow.Rabbit",
         {{"type", "moving"}, {"animation", "Animation/Decor/Rabbit"}, {"speed", "30 40"}},
         "",
         0,
         0,
         {}},
        {"Pond.Frog",
         {{"type", "moving"}, {"animation", "Animation/Decor/Frog"}, {"speed", "20 30"}},
         "",
         0,
         0,
         {}},
        {"Rocks.Lizard",
         {{"type", "moving"}, {"animation", "Animation/Decor/Lizard"}, {"speed", "40 50"}},
         "",
         0,
         0,
         {}},
        {"Beach.Crab",
         {{"type", "moving"}, {"animation", "Animation/Decor/Crab"}, {"speed", "15 25"}},
         "",
         0,
         0,
         {}},
        {"Lake.Fish.Carp",
         {{"type", "moving"}, {"animation", "Animation/Decor/Fish"}, {"speed", "15 20"}},
         "",
         0,
         0,
         {}},
        {"Sea.Fish.FlyingFish",
         {{"type", "moving"}, {"animation", "Animation/Decor/FlyingFishJump"}, {"speed", "30 40"}},
         "",
         0,
         0,
         {}},
        {"Sky.Seagull",
         {{"type", "flying"}, {"animation", "Animation/Decor/Sea-Gull"}, {"speed", "60 90"}},
         "",
         0,
         0,
         {}},
        {"Sky.Cloud", {{"type", "flying"}, {"speed", "10 20"}}, "", 0, 0, {}},
        {"Sky.CloudSplay", {{"type", "flying"}, {"speed", "8 12"}}, "", 0, 0, {}},
        {"Meadow.Butterfly",
         {{"type", "lightfly"}, {"animation", "Animation/Decor/Butterfly"}, {"offsetFlying", "20"}},
         "",
         0,
         0,
         {}},
        {"Common.Effect.Butterfly",
         {{"type", "lightfly"}, {"animation", "Animation/Decor/Butterfly"}, {"offsetFlying", "20"}},
         "",
         0,
         0,
         {}},
        {"River.Waterfall", {{"type", "lightfly"}}, "", 0, 0, {}},
    };
    for (const KindProp& prop : kinds)
    {
        XmlAttributes attributes = {{"name", prop.name}};
        if (*prop.image != 0)
            attributes.push_back({"image", prop.image});
        attributes.insert(attributes.end(), prop.attributes.begin(), prop.attributes.end());
        xml.Empty("Decor", attributes);
        if (*prop.image != 0)
            WritePicture(context, {prop.image, prop.width, prop.height, Look::Shape, prop.colour});
    }
    // The lamp's light on night levels is drawn with alpha blending (the lamp is no additive
    // prop): a glow that fades to transparent.
    WritePicture(context, {"Images/Decor/LampLight", 24, 64, Look::Particle, {255, 220, 140, 255}});

    xml.Close();
    context.data.WriteText("Props.xml", xml.Text());
}

// The waving meshes of flags, tails, ropes and ribbons, by the names their users ask for.
void WriteDistortionPresets(Context& context)
{
    struct Preset
    {
        const char* name;
        int gridX, gridY;
        double amplitudeX, frequencyX, lengthX, amplitudeY, frequencyY, lengthY;
    };
    const Preset presets[] = {
        {"Default", 8, 8, 0.01, 1.0, 1.0, 0.01, 1.0, 1.0},
        {"ShipTails", 12, 4, 0.0, 0.0, 1.0, 0.04, 2.0, 0.7},
        {"LunaparkFlagTails", 10, 4, 0.0, 0.0, 1.0, 0.05, 2.5, 0.6},
        {"ParachuteTails", 8, 8, 0.02, 1.2, 1.0, 0.03, 1.5, 0.8},
        {"RopeTails", 4, 12, 0.04, 1.5, 0.8, 0.0, 0.0, 1.0},
        {"TapesTails", 12, 4, 0.0, 0.0, 1.0, 0.06, 3.0, 0.5},
    };
    XmlText xml;
    xml.Declaration();
    xml.Open("DistortionPresets");
    for (const Preset& p : presets)
        xml.Empty(p.name, {{"gridSize", Join({p.gridX, p.gridY})},
                           {"amplitudeX", Number(p.amplitudeX)},
                           {"frequencyX", Number(p.frequencyX)},
                           {"lengthX", Number(p.lengthX)},
                           {"phaseOffsetX", "0"},
                           {"amplitudeY", Number(p.amplitudeY)},
                           {"frequencyY", Number(p.frequencyY)},
                           {"lengthY", Number(p.lengthY)},
                           {"phaseOffsetY", "0.5"}});
    xml.Close();
    context.data.WriteText("DistortionPresets.xml", xml.Text());
}

// The world map's way: a point under every career level's pin (the fog clears around them),
// the two control points of the curve walked from each level to the next, two hidden-object
// pins and the map's moving objects.
void WriteGlobalMap(Context& context)
{
    XmlText xml;
    xml.Declaration();
    xml.Open("GlobalMap");
    for (const CareerLevel& level : kCareer)
        xml.Empty("Point", {{"mapPos", Join({level.mapX, level.mapY})}, {"radius", "150"}});
    for (std::size_t i = 0; i + 1 < std::size(kCareer); ++i)
    {
        const CareerLevel& a = kCareer[i];
        const CareerLevel& b = kCareer[i + 1];
        const int dx = (b.mapX - a.mapX) / 3;
        const int bend = i % 2 == 0 ? -60 : 60;
        xml.Empty("WayNormal", {{"normal1", Join({a.mapX + dx, a.mapY + bend})},
                                {"normal2", Join({b.mapX - dx, b.mapY + bend})}});
    }
    // The career's hidden-object places, in the order the map draws them: the airship by
    // BerryHills, the ship by Newcomers, the fairground by its camp.
    xml.Empty("HObject", {{"mapPos", "930 330"}});
    xml.Empty("HObject", {{"mapPos", "1230 560"}});
    xml.Empty("HObject", {{"mapPos", "1760 560"}});
    xml.Empty("Object", {{"name", "SunBeam"}, {"mapPos", "300 0"}, {"rotation", "-70"}});
    xml.Empty("Object", {{"name", "SunBeam"}, {"mapPos", "1400 0"}, {"rotation", "-80"}});
    xml.Empty("Object", {{"name", "SunBeam"}, {"mapPos", "2500 0"}, {"rotation", "-65"}});
    xml.Empty(
        "Object",
        {{"name", "Seagull"}, {"mapPos", "700 200"}, {"speed", "40 70"}, {"spawnRect", "400 200"}});
    xml.Empty(
        "Object",
        {{"name", "Cloud"}, {"mapPos", "0 100"}, {"speed", "8 15"}, {"spawnRect", "3072 200"}});
    // Waves rolling onto the shore, turned along it; a few of them in the first view of the map.
    for (const int mapX : {260, 620, 1010, 1480, 1950, 2400, 2850})
    {
        const float x = static_cast<float>(mapX);
        const float slope = (WorldMapShoreY(x + 1.0f) - WorldMapShoreY(x - 1.0f)) / 2.0f;
        const int degrees = static_cast<int>(std::lround(std::atan(slope) * 180.0 / 3.14159265));
        xml.Empty("Object",
                  {{"name", "CoastWave"},
                   {"mapPos", Join({mapX, static_cast<int>(std::lround(WorldMapShoreY(x))) + 4})},
                   {"rotation", std::to_string(degrees)}});
    }
    xml.Close();
    context.data.WriteText("GlobalMap.xml", xml.Text());
}

} // namespace

void WriteGameData(Context& context)
{
    WriteLevels(context);
    WriteBalance(context);
    WriteProps(context);
    WriteDistortionPresets(context);
    // ---- Hidden objects
    WriteHiddenObjectScenes(context);
    WriteGlobalMap(context);
}

} // namespace demodata
