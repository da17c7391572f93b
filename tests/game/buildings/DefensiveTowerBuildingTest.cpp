#include "game/buildings/DefensiveTowerBuilding.h"
#include "game/creatures/Creature.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"

namespace
{
constexpr const char* kTowerBalance =
    "<?xml version=\"1.0\"?>\n"
    "<Balance><Constructions>\n"
    "  <DefensiveTower squaresOccupied=\"2 2\" range=\"2\" incomeTime=\"3\" speed=\"1\"/>\n"
    "</Constructions></Balance>\n";

// An enemy standing on a square; fleeing, it runs away from the tower.
class StandingEnemy final : public Creature
{
public:
    StandingEnemy() : Creature(EntityEnemy, u"Savage", false) {}
    void Flee()
    {
        CreatureCommand command;
        command.task = 33;
        PushCommand(command);
    }
    AnimationSequence* GetCurrentAnimation() override { return nullptr; }
};

struct TowerFixture : PlacedBuildingsFixture
{
    TowerFixture()
    {
        Balance::Load(folder.Write("TowerBalance.xml", kTowerBalance));
        tower = static_cast<DefensiveTowerBuilding*>(Place(BuildingType::DefensiveTower, 10, 10));
    }
    StandingEnemy* EnemyAt(int column, int row)
    {
        auto* enemy = new StandingEnemy();
        level.AddEntity(enemy);
        enemy->SetMapPosition(
            level.GridToScreen(static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f));
        return enemy;
    }

    DefensiveTowerBuilding* tower = nullptr;
};
} // namespace

TEST_F(TowerFixture, ItShootsAtEnemiesInItsRangeRectangleOnly)
{
    ASSERT_EQ(tower->GetRange(), 2);
    StandingEnemy* far = EnemyAt(14, 10);
    EXPECT_FALSE(tower->IsInRange(*far));
    tower->OnUpdate(0.01f);
    EXPECT_EQ(tower->GetTarget(), nullptr);
    EXPECT_FALSE(tower->GetBullet()->IsFlying());

    StandingEnemy* near = EnemyAt(8, 13);
    EXPECT_TRUE(tower->IsInRange(*near));
    tower->OnUpdate(0.01f);
    EXPECT_EQ(tower->GetTarget(), near);
    EXPECT_TRUE(tower->GetBullet()->IsFlying());
    EXPECT_FLOAT_EQ(tower->GetReloadTime(), 3.0f);
}

TEST_F(TowerFixture, AFleeingEnemyIsSkippedForTheNextOneInTheList)
{
    StandingEnemy* fleeing = EnemyAt(9, 9);
    fleeing->Flee();
    StandingEnemy* staying = EnemyAt(12, 12);
    tower->OnUpdate(0.01f);
    EXPECT_EQ(tower->GetTarget(), staying);
}

TEST_F(TowerFixture, TheBulletArrivesAfterItsFlightAndTheReloadPausesDuringAnUpgrade)
{
    StandingEnemy* enemy = EnemyAt(8, 13);
    tower->OnUpdate(0.01f);
    TowerBullet* bullet = tower->GetBullet();
    ASSERT_TRUE(bullet->IsFlying());
    const float flight = bullet->GetDistance() / TowerBullet::Speed;
    bullet->OnUpdate(flight * 0.9f);
    EXPECT_TRUE(bullet->IsFlying());
    bullet->OnUpdate(flight * 0.2f);
    EXPECT_FALSE(bullet->IsFlying());

    tower->OnUpdate(1.0f);
    const float reload = tower->GetReloadTime();
    EXPECT_LT(reload, 3.0f);
    tower->SetDrawState(BuildingAction::Upgrade, BuildingAction::Idle, 0.0f, 10.0f);
    tower->OnUpdate(1.0f);
    EXPECT_FLOAT_EQ(tower->GetReloadTime(), reload);
    // No second shot while reloading; the enemy gone, nothing is targeted.
    level.RemoveEntity(enemy, true);
    EXPECT_EQ(tower->GetTarget(), nullptr);
}
