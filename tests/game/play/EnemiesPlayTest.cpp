// Raiders in the program a player starts: on the coast a raider comes in at
// the far end of the road, walks to the village square and takes gold from
// the main building; the player's hammer beats it, and it flees, dropping
// its loot, and leaves the level. The farm's animals and the nest's dragon
// live there meanwhile.
#include "PlayScript.h"

#include "game/app/common/ItemType.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/Dragon.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/EnemyEmitter.h"
#include "game/creatures/LevelEnemies.h"
#include "game/creatures/Livestock.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <string>

using namespace play;

namespace
{

Enemy* FirstRaider(const LevelScreen* level)
{
    return level->GetEnemies().GetRaiders().empty() ? nullptr : level->GetEnemies().GetRaiders()[0];
}

// Where the player strikes a raider: its body, a little above its feet.
Spot Body(const Enemy& raider)
{
    const Vector2 feet = raider.GetMapPosition();
    return Spot{static_cast<int>(feet.x), static_cast<int>(feet.y) - 30};
}

int CountPiles(const LevelScreen* level)
{
    int piles = 0;
    for (LevelEntity* entity : level->GetEntities())
        piles += dynamic_cast<Collectable*>(entity) != nullptr ? 1 : 0;
    return piles;
}

} // namespace

TEST(EnemiesPlay, ARaiderTakesGoldIsBeatenWithTheHammerAndFleesWithoutIt)
{
    PlayDriver game("-level DragonCoast");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->GetEnemies().GetEmitters().size(), 1u);
    EXPECT_FALSE(level->GetEnemies().GetLivestock().empty());
    EXPECT_EQ(level->GetEnemies().GetDragons().size(), 1u);
    const int piles = CountPiles(level);

    // The emitter's warning, then the raider walks in along the road.
    ASSERT_TRUE(game.RunUntil([&] { return FirstRaider(level) != nullptr; }, 2000));
    Enemy* raider = FirstRaider(level);
    EXPECT_EQ(raider->GetEnemyType(), EnemyType::Bear);
    ASSERT_TRUE(game.Frames(300));
    EXPECT_TRUE(game.MatchesPicture("raider_arrives"));

    // At the main building it takes gold and turns for home with it.
    const int gold = level->GetEconomy().GetResourceAmount(ItemType::Gold);
    ASSERT_GT(gold, 0);
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            return FirstRaider(level) == raider && !raider->GetCommands().IsEmpty() &&
                   raider->GetTopCommand().task == EnemyTask::RunHome;
        },
        4000));
    const int taken = raider->GetStolenGoods().GetAmount(ItemType::Gold);
    EXPECT_GT(taken, 0);
    EXPECT_EQ(level->GetEconomy().GetResourceAmount(ItemType::Gold), gold - taken);
    ASSERT_TRUE(game.Frames(60));
    EXPECT_TRUE(game.MatchesPicture("raider_runs_with_loot"));

    // Blows of the hammer beat it (it heals a little between them): it takes
    // the hammer no more, flees and drops the gold.
    for (int blow = 0; blow < 6 && raider->IsHitTestable(); ++blow)
    {
        const Spot at = Body(*raider);
        game.MoveMouse(at.x, at.y);
        ASSERT_TRUE(game.Frames(2));
        game.Click(at.x, at.y);
        ASSERT_TRUE(game.Frames(2));
    }
    ASSERT_FALSE(raider->IsHitTestable());
    EXPECT_TRUE(raider->IsFleeing());
    EXPECT_TRUE(raider->GetStolenGoods().IsZero());
    EXPECT_EQ(CountPiles(level), piles + 1);
    ASSERT_TRUE(game.Frames(30));
    EXPECT_TRUE(game.MatchesPicture("raider_beaten"));

    // It runs off the level; the next one is a while away.
    ASSERT_TRUE(game.RunUntil([&] { return FirstRaider(level) != raider; }, 4000));
    EXPECT_EQ(level->GetEconomy().GetResourceAmount(ItemType::Gold), gold - taken);
    for (const std::string& line : game.LogLines())
    {
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
    }
}
