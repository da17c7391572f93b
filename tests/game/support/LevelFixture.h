#pragma once
// What the level tests set up again and again: the balance a test loads and
// puts back when it ends, buildings and sites standing on a level, the stock
// the level holds, villagers at work in their professions and the income the
// buildings bring.
//
// The balance is global to the game, so a test that changes it must leave the
// defaults behind for the next one: BalanceScope does that in its destructor,
// whether the test passes, fails or stops at an ASSERT.
#include "game/app/common/Balance.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/decor/BuildingEffect.h"
#include "game/level/EconomyLink.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The balance the test loads for as long as the object lives; the game's
// defaults again when it goes, together with whatever the test set by hand.
class BalanceScope
{
public:
    // The game's defaults from the start, whatever an earlier test left.
    BalanceScope() { Balance::RestoreDefaults(); }
    // The balance of the XML text, loaded at once.
    explicit BalanceScope(const std::string& xml) { Load(xml); }
    ~BalanceScope() { Balance::RestoreDefaults(); }
    BalanceScope(const BalanceScope&) = delete;
    BalanceScope& operator=(const BalanceScope&) = delete;

    // Loads the balance of the XML text, as the game loads its
    // "BalanceSettings.xml".
    void Load(const std::string& xml) { Balance::Load(folder.Write("BalanceSettings.xml", xml)); }
    // Loads the balance file at the path (the built game data's, say).
    void LoadFile(const String& path) { Balance::Load(path); }

private:
    TempFolder folder;
};

// The made building added to the level and placed with its anchor at the
// square, as a player's finished order stands; the level owns it.
inline Building* PlaceOnLevel(LevelScreen& level, std::unique_ptr<Building> made, int column,
                              int row)
{
    Building* building = made.release();
    level.AddEntity(building);
    EXPECT_TRUE(building->PlaceAt(column, row));
    building->FinishPlacement();
    return building;
}

// A building of the type on the level, placed with its anchor at the square.
inline Building* PlaceOnLevel(LevelScreen& level, int type, int column, int row)
{
    return PlaceOnLevel(level, CreateBuilding(type), column, row);
}

// Reads the attributes into the building as the level file's element of the
// building gives them ({u"isBurnOut", u"true"}: a burnt-out building).
inline void ReadLevelAttributes(Building& building, std::initializer_list<XmlAttribute> attributes)
{
    LevelElement element;
    element.attributes.assign(attributes.begin(), attributes.end());
    building.ReadXml(element);
}

// A building as the level file gives it, with the element's attributes,
// placed with its anchor at the square.
inline Building* PlaceFromLevelFile(LevelScreen& level, int type, int column, int row,
                                    std::initializer_list<XmlAttribute> attributes)
{
    Building* building = CreateBuilding(type).release();
    level.AddEntity(building);
    ReadLevelAttributes(*building, attributes);
    EXPECT_TRUE(building->PlaceAt(column, row));
    building->FinishPlacement();
    return building;
}

// A site the level file gives ("isConstructionRequired"), placed with its
// anchor at the square: it waits for builders.
inline Building* PlaceSiteOnLevel(LevelScreen& level, int type, int column, int row)
{
    return PlaceFromLevelFile(level, type, column, row, {{u"isConstructionRequired", u"true"}});
}

// A burnt-out building the level file gives ("isBurnOut"), placed with its
// anchor at the square: it waits for its repair.
inline Building* PlaceBurntOutOnLevel(LevelScreen& level, int type, int column, int row)
{
    return PlaceFromLevelFile(level, type, column, row, {{u"isBurnOut", u"true"}});
}

// The level's stock of the three goods the buildings cost.
inline void StockLevel(LevelScreen& level, int food, int gold, int wood)
{
    level.GetEconomy().SetResourceAmount(ItemType::Food, food);
    level.GetEconomy().SetResourceAmount(ItemType::Gold, gold);
    level.GetEconomy().SetResourceAmount(ItemType::Wood, wood);
}

// The entities of the class on the level, in the level's order.
template <class T>
std::vector<T*> EntitiesOn(const LevelScreen& level)
{
    std::vector<T*> found;
    for (LevelEntity* entity : level.GetEntities())
        if (auto* typed = dynamic_cast<T*>(entity))
            found.push_back(typed);
    return found;
}

// The flames a burning building shows, where the player sees them: the one
// fire on the level over the middle of the building's footprint (null: none
// there, or more than one).
inline BuildingEffect* FlamesOver(const LevelScreen& level, const Building& building)
{
    BuildingEffect* found = nullptr;
    for (BuildingEffect* effect : EntitiesOn<BuildingEffect>(level))
    {
        const int kind = effect->GetEffectKind();
        if (kind != BuildingEffect::Fire && kind != BuildingEffect::TreeFire)
            continue;
        const Vector2 offset = effect->GetMapPosition() - building.GetMapPosition();
        if (std::abs(offset.x) >= 1.0f || std::abs(offset.y - 1.0f) >= 1.0f)
            continue;
        if (found != nullptr)
            return nullptr;
        found = effect;
    }
    return found;
}

// Whether the villager, asked as the level asks it when a wish period ends,
// wishes for something: for the question every chance is certain, every wish
// as likely and none needs a building, so that any villager free to wish
// does. A wish it makes stays.
inline bool WouldWish(Stovik& villager)
{
    const float jobless = Balance::JoblessHumanWishAppearChance;
    const float worked = Balance::WorkedHumanWishAppearChance;
    const bool onlyJobless = Balance::onlyJoblessHaveWishes;
    const bool needBuilding = Balance::wishesRequireBuilding;
    const Array<float> priority = Balance::HumanWishPriority;
    Balance::JoblessHumanWishAppearChance = 1.0f;
    Balance::WorkedHumanWishAppearChance = 1.0f;
    Balance::onlyJoblessHaveWishes = false;
    Balance::wishesRequireBuilding = false;
    Balance::HumanWishPriority = Array<float>();
    for (int wish = 0; wish < WishNone; ++wish)
        Balance::HumanWishPriority.Add(1.0f);
    villager.RunWishCheck();
    Balance::JoblessHumanWishAppearChance = jobless;
    Balance::WorkedHumanWishAppearChance = worked;
    Balance::onlyJoblessHaveWishes = onlyJobless;
    Balance::wishesRequireBuilding = needBuilding;
    Balance::HumanWishPriority = priority;
    for (int32_t kind = EffectTheatreWish; kind <= EffectFoodWishDelay; ++kind)
        if (villager.HasTimedEffect(kind))
            return true;
    return false;
}

// The construction part of the level's score, as the level-end screen shows
// it (the constructions count times "ScoresConstructionsBonusFactor").
inline int ConstructionScorePart(const LevelScreen& level)
{
    int parts[LevelEconomy::ScorePartCount] = {};
    level.GetEconomy().GetScoreComponents(parts);
    return parts[4];
}

// ---- Villagers at work and the income of the buildings
//
// The workplaces that dress a villager in each profession, and the buildings
// that bring the income, stand on the lowest rows of the grid. A test
// balance that sets them up holds these records among its <Constructions>.
inline const char* const kWorkplaceRecords =
    "  <BathHouse squaresOccupied=\"2 2\"/>\n"
    "  <GoldField squaresOccupied=\"2 2\" resourceDeposit=\"100\" maxWorkers=\"8\"/>\n"
    "  <ForesterHut squaresOccupied=\"2 2\" maxWorkers=\"8\"/>\n"
    "  <AppleTree squaresOccupied=\"1 1\" resourceDeposit=\"100\" maxWorkers=\"8\"/>\n"
    "  <PigFarm squaresOccupied=\"2 2\" maxWorkers=\"8\" income=\"1\"/>\n"
    "  <Stonehenge squaresOccupied=\"2 2\" maxConstructors=\"8\"/>\n"
    "  <WheatFieldBase squaresOccupied=\"2 2\" maxConstructors=\"8\"/>\n"
    "  <BigHouse squaresOccupied=\"1 1\" income=\"1\"/>\n";

// Where each profession works: the kind of its workplace, the task a
// villager is sent there with, and the action the workplace runs for it
// (none: the workplace stands idle, its workers at work).
struct Workplace
{
    int kind;
    int32_t task;
    int action;
};
inline constexpr Workplace kWorkplaces[OutfitCount] = {
    {-1, StovikTask::Idle, BuildingAction::Idle}, // the idlers stand about
    {BuildingType::BathHouse, StovikTask::Build, BuildingAction::PutOutFire},
    {BuildingType::GoldField, StovikTask::Work, BuildingAction::Idle},
    {BuildingType::ForesterHut, StovikTask::Work, BuildingAction::Idle},
    {BuildingType::AppleTree, StovikTask::Work, BuildingAction::Idle},
    {BuildingType::PigFarm, StovikTask::Work, BuildingAction::Idle},
    {BuildingType::Stonehenge, StovikTask::Build, BuildingAction::OpenCave},
    {BuildingType::WheatFieldBase, StovikTask::Build, BuildingAction::Construct},
};
// Each workplace on the lowest row, in the order of the professions.
inline constexpr int kWorkplaceRow = 26;
inline int WorkplaceColumn(int profession)
{
    return 1 + (profession - 1) * 3;
}

// The workplace of a profession (the villager's outfit, StovikOutfit) on the
// level: a building of its kind, placed once and running its action (a
// burning one is on fire); null for the idlers.
inline Building* WorkplaceOf(LevelScreen& level, int profession)
{
    if (profession <= OutfitIdler || profession >= OutfitCount)
        return nullptr;
    const Workplace& workplace = kWorkplaces[profession];
    for (GridBuilding* standing : level.GetBuildings())
        if (auto* building = dynamic_cast<Building*>(standing))
            if (building->GetBuildingType() == workplace.kind)
                return building;
    Building* building =
        PlaceOnLevel(level, workplace.kind, WorkplaceColumn(profession), kWorkplaceRow);
    if (workplace.action == BuildingAction::PutOutFire)
        building->SetOnFire();
    if (workplace.action != BuildingAction::Idle)
    {
        EXPECT_TRUE(building->StartAction(workplace.action, false));
    }
    return building;
}

// A new villager of the level standing on the building's anchor square,
// given the task there as the building's own call gives it: a builder (task
// Build) works on the running action at once, a worker (task Work) on the
// standing building. Another task, or leaving the level, takes it out of the
// building again.
inline Stovik* VillagerAtWork(LevelScreen& level, Building* building, int32_t task)
{
    auto* villager = new Stovik(WString(u"Mister X"), 0, nullptr);
    level.AddEntity(villager);
    villager->SetMoveSpeed(Balance::HumanMovementSpeed);
    const LevelSquare* anchor = building->GetAnchorSquare();
    EXPECT_NE(anchor, nullptr) << "the building stands on the grid";
    const Vector2 at =
        anchor != nullptr
            ? level.GetGrid().GridToScreen(float(anchor->column) + 0.5f, float(anchor->row) + 0.5f)
            : Vector2();
    villager->SetMapPosition(at.x, at.y);
    villager->SetTask(task, building);
    // Where the level put it elsewhere, it walks over.
    for (int step = 0; step < 2000 && !villager->IsWorkingAt(building); ++step)
        villager->MoveStep(0.05f);
    EXPECT_TRUE(villager->IsWorkingAt(building)) << "arrived";
    return villager;
}

// As many builders at the building's running action (task Build), each
// arrived.
inline std::vector<Stovik*> SendBuilders(LevelScreen& level, Building* building, int count)
{
    std::vector<Stovik*> builders;
    for (int i = 0; i < count; ++i)
        builders.push_back(VillagerAtWork(level, building, StovikTask::Build));
    return builders;
}

// As many workers at the standing building (task Work), each arrived.
inline std::vector<Stovik*> SendWorkers(LevelScreen& level, Building* building, int count)
{
    std::vector<Stovik*> workers;
    for (int i = 0; i < count; ++i)
        workers.push_back(VillagerAtWork(level, building, StovikTask::Work));
    return workers;
}

// The villagers leave the level (and so the buildings they were at).
inline void SendAway(LevelScreen& level, const std::vector<Stovik*>& villagers)
{
    for (Stovik* villager : villagers)
        level.RemoveEntity(villager, true);
}

// The villagers of the level are these, one for each profession in the
// order given: the ones there before leave the level; each new one stands at
// its workplace and is sent to work there as the buildings send their
// people (an idler just stands).
inline void SetVillagers(LevelScreen& level, const std::vector<int>& professions)
{
    const std::vector<Stovik*> leaving = level.GetCreatures().GetVillagers();
    for (Stovik* villager : leaving)
        level.RemoveEntity(villager, true);
    for (int profession : professions)
    {
        Building* workplace = WorkplaceOf(level, profession);
        auto* villager = new Stovik(WString(u"Mister X"), 0, nullptr);
        level.AddEntity(villager);
        // On the workplace's anchor square; idlers stand above the rows.
        const bool idler = workplace == nullptr;
        const Vector2 at =
            level.GetGrid().GridToScreen(idler ? 12.5f : float(WorkplaceColumn(profession)) + 0.5f,
                                         idler ? 21.5f : float(kWorkplaceRow) + 0.5f);
        villager->SetMapPosition(at.x, at.y);
        if (workplace != nullptr)
            villager->SetTask(kWorkplaces[profession].task, workplace);
        EXPECT_EQ(villager->GetOutfit(), profession);
    }
}

// The income of the level: what the buildings on it add at the next pay
// day, recorded as the level's frame records it. Gold comes from small
// houses of income 1, food from keepers at the pig farm, 1 each (villagers:
// they take the place of the level's others); the other resources bring
// nothing here.
inline void SetIncome(LevelScreen& level, const std::map<int, int>& income)
{
    // Gold: a house on each of as many squares of the two rows above the
    // workplaces' row.
    std::vector<Building*> houses;
    for (GridBuilding* standing : level.GetBuildings())
        if (auto* building = dynamic_cast<Building*>(standing))
            if (building->GetBuildingType() == BuildingType::BigHouse)
                houses.push_back(building);
    const auto gold = income.find(ItemType::Gold);
    const size_t wanted = gold == income.end() ? 0 : size_t(std::max(gold->second, 0));
    while (houses.size() > wanted)
    {
        houses.back()->RemoveFromMap(true);
        houses.pop_back();
    }
    for (size_t i = houses.size(); i < wanted; ++i)
        houses.push_back(
            PlaceOnLevel(level, BuildingType::BigHouse, int(i % 24), 23 + int(i / 24)));
    // Food: as many keepers at the pig farm.
    const auto food = income.find(ItemType::Food);
    SetVillagers(
        level, std::vector<int>(food == income.end() ? 0 : size_t(food->second), OutfitSwineherd));
    LinkOf(level.GetEconomy()).UpdateIncome();
    for (int id = 0; id < LevelEconomy::SlotCount; ++id)
    {
        const auto asked = income.find(id);
        EXPECT_EQ(level.GetEconomy().GetIncome().GetAmount(id),
                  asked == income.end() ? 0 : asked->second)
            << "income of " << id;
    }
}
