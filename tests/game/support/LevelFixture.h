#pragma once
// What the level tests set up again and again: the balance a test loads and
// puts back when it ends, buildings and sites standing on a level, and the
// stock the level holds.
//
// The balance is global to the game, so a test that changes it must leave the
// defaults behind for the next one: BalanceScope does that in its destructor,
// whether the test passes, fails or stops at an ASSERT.
#include "game/app/common/Balance.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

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

// A site the level file gives ("isConstructionRequired"), placed with its
// anchor at the square: it waits for builders.
inline Building* PlaceSiteOnLevel(LevelScreen& level, int type, int column, int row)
{
    Building* building = CreateBuilding(type).release();
    level.AddEntity(building);
    LevelElement element;
    element.attributes.push_back(XmlAttribute{u"isConstructionRequired", u"true"});
    building->ReadXml(element);
    EXPECT_TRUE(building->PlaceAt(column, row));
    building->FinishPlacement();
    return building;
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

// The construction part of the level's score, as the level-end screen shows
// it (the constructions count times "ScoresConstructionsBonusFactor").
inline int ConstructionScorePart(const LevelScreen& level)
{
    int parts[LevelEconomy::ScorePartCount] = {};
    level.GetEconomy().GetScoreComponents(parts);
    return parts[4];
}
