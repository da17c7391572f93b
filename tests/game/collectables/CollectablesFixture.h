#pragma once
// A level with the pile thresholds of the balance file and helpers that put
// piles, chests and emitters on its squares.
#include "game/app/common/Balance.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/CollectableEmitter.h"
#include "game/level/LevelScreen.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

inline const char* const kCollectablesBalance =
    "<?xml version=\"1.0\"?>\n"
    "<Balance>\n"
    "  <FoodIconQuantityRatio>10,50,100</FoodIconQuantityRatio>\n"
    "  <GoldIconQuantityRatio>1,2,3,4,5,6</GoldIconQuantityRatio>\n"
    "</Balance>\n";

struct CollectablesFixture : testing::Test
{
    CollectablesFixture() { services.widgets.AddChild(&level); }
    ~CollectablesFixture() override { services.widgets.RemoveChild(&level); }

    // The centre of a square, where piles are put.
    Vector2 Centre(int column, int row) const
    {
        const LevelSquare* square = level.GetGrid().GetSquare(column, row);
        const Vector2 box = level.GetGrid().GetSquareBox();
        return Vector2(square->x + box.x / 2.0f, square->y + box.y / 2.0f);
    }
    Collectable* Pile(int column, int row, int type, int amount)
    {
        auto* pile = new Collectable(level.GetGrid().GetSquare(column, row), nullptr);
        pile->SetContents(AmountList(type, amount));
        pile->SetMapPosition(Centre(column, row));
        level.AddEntity(pile);
        return pile;
    }
    Collectable* Chest(int column, int row, const AmountList& contents)
    {
        auto* chest = new Collectable(level.GetGrid().GetSquare(column, row), nullptr);
        chest->SetContents(contents);
        chest->MakeChest();
        chest->SetMapPosition(Centre(column, row));
        level.AddEntity(chest);
        return chest;
    }
    bool OnLevel(const LevelEntity* entity) const
    {
        const auto& all = level.GetEntities();
        return std::find(all.begin(), all.end(), entity) != all.end();
    }
    // Runs the level's frames for the seconds, 10 ms at a time.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.01f)
            level.Update(0.01f);
    }
    // The player's first click in the level, which starts its clocks.
    void FirstClick() { level.GetEventListeners().FireEntityEvent(EntityEvent::Clicked, nullptr); }
    int Sounds(const std::string& name) const
    {
        return static_cast<int>(services.Only("sound " + name).size());
    }

    LogCapture logs;
    FakeGameServices services;
    LevelScreen level{services.Links()};
    // After the level: it is made under the defaults, and the test's balance
    // goes before the level does.
    BalanceScope balance{kCollectablesBalance};
};
