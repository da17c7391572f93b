#include "game/buildings/DefensiveTowerBuilding.h"
#include "game/creatures/Enemy.h"
#include "game/level/GameEventListener.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"
#include "tests/game/support/RaiderHealthBar.h"

#include <vector>

namespace
{
constexpr const char* kTowerBalance =
    "<?xml version=\"1.0\"?>\n"
    "<Balance>\n"
    "<Enemies>\n"
    "  <Savage StolenResourcesCount=\"5 8\" MovementSpeed=\"30\" Health=\"3\" SpeedRunAway=\"40\"\n"
    "          SpeedRunAwayInPanic=\"60\" DetectionRadius=\"150\" PanicRadius=\"60\"/>\n"
    "</Enemies>\n"
    "<Constructions>\n"
    "  <DefensiveTower squaresOccupied=\"2 2\" range=\"2\" incomeTime=\"3\" speed=\"1\"\n"
    "                  damage=\"2\"/>\n"
    "</Constructions></Balance>\n";

// Counts the level's enemy events (0: killed).
struct KillCounter : GameEventListener
{
    void OnEnemyEvent(int32_t code, Enemy* enemy) override
    {
        if (code == 0)
            killed.push_back(enemy);
    }
    std::vector<Enemy*> killed;
};

struct TowerFixture : PlacedBuildingsFixture
{
    TowerFixture()
    {
        balance.Load(kTowerBalance);
        tower = static_cast<DefensiveTowerBuilding*>(Place(BuildingType::DefensiveTower, 10, 10));
        level.GetEventListeners().Add(&kills);
    }
    ~TowerFixture() override { level.GetEventListeners().Remove(&kills); }

    // A raider standing on the square, its way out far off the level.
    Enemy* EnemyAt(int column, int row)
    {
        auto* enemy = new Enemy(0, EnemyType::Bear, false);
        level.AddEntity(enemy);
        enemy->SetMapPosition(level.GetGrid().GridToScreen(static_cast<float>(column) + 0.5f,
                                                           static_cast<float>(row) + 0.5f));
        return enemy;
    }
    // The tower's bullet, where it flies: on the level.
    TowerBullet* Bullet() const
    {
        const std::vector<TowerBullet*> bullets = EntitiesOn<TowerBullet>(level);
        return bullets.size() == 1 ? bullets[0] : nullptr;
    }
    // Lets the tower's shot fly until it lands.
    void LandTheShot()
    {
        TowerBullet* bullet = Bullet();
        ASSERT_NE(bullet, nullptr);
        ASSERT_TRUE(bullet->IsFlying());
        bullet->OnUpdate(bullet->GetDistance() / TowerBullet::Speed + 0.01f);
        ASSERT_FALSE(bullet->IsFlying());
    }

    DefensiveTowerBuilding* tower = nullptr;
    KillCounter kills;
};
} // namespace

TEST_F(TowerFixture, ItShootsAtEnemiesInItsRangeRectangleOnly)
{
    ASSERT_EQ(tower->GetRange(), 2);
    Enemy* far = EnemyAt(14, 10);
    EXPECT_FALSE(tower->IsInRange(*far));
    tower->OnUpdate(0.01f);
    EXPECT_EQ(tower->GetTarget(), nullptr);
    ASSERT_NE(Bullet(), nullptr);
    EXPECT_FALSE(Bullet()->IsFlying());

    Enemy* near = EnemyAt(8, 13);
    EXPECT_TRUE(tower->IsInRange(*near));
    tower->OnUpdate(0.01f);
    EXPECT_EQ(tower->GetTarget(), near);
    EXPECT_TRUE(Bullet()->IsFlying());
    // It reloads for three seconds before the next shot.
    LandTheShot();
    tower->OnUpdate(2.9f);
    EXPECT_FALSE(Bullet()->IsFlying());
    tower->OnUpdate(0.2f);
    EXPECT_TRUE(Bullet()->IsFlying());
}

TEST_F(TowerFixture, AFleeingEnemyIsSkippedForTheNextOneInTheList)
{
    Enemy* fleeing = EnemyAt(9, 9);
    fleeing->SetTask(EnemyTask::Flee, nullptr);
    Enemy* staying = EnemyAt(12, 12);
    tower->OnUpdate(0.01f);
    EXPECT_EQ(tower->GetTarget(), staying);
}

TEST_F(TowerFixture, TheBulletArrivesAfterItsFlightAndTheReloadPausesDuringAnUpgrade)
{
    Enemy* enemy = EnemyAt(8, 13);
    tower->OnUpdate(0.01f);
    TowerBullet* bullet = Bullet();
    ASSERT_NE(bullet, nullptr);
    ASSERT_TRUE(bullet->IsFlying());
    const float flight = bullet->GetDistance() / TowerBullet::Speed;
    bullet->OnUpdate(flight * 0.9f);
    EXPECT_TRUE(bullet->IsFlying());
    bullet->OnUpdate(flight * 0.2f);
    EXPECT_FALSE(bullet->IsFlying());

    // The reload shows as the building's progress.
    tower->OnUpdate(1.0f);
    const float reloaded = tower->GetProgress();
    EXPECT_GT(reloaded, 0.0f);
    tower->SetDrawState(BuildingAction::Upgrade, BuildingAction::Idle, 0.0f, 10.0f);
    tower->OnUpdate(1.0f);
    // Back at rest after the upgrade, the reload goes on from where it was.
    tower->SetDrawState(BuildingAction::Idle, BuildingAction::Upgrade, 0.0f, 0.0f);
    tower->OnUpdate(0.001f);
    EXPECT_NEAR(tower->GetProgress(), reloaded, 0.001f);
    // No second shot while reloading; the enemy gone, nothing is targeted.
    level.RemoveEntity(enemy, true);
    EXPECT_EQ(tower->GetTarget(), nullptr);
}

// The bullet lands on the enemy it was fired at with the tower's damage; at
// no health left the enemy is killed once, flees and is not shot again.
TEST_F(TowerFixture, ItsBulletsWoundAndThenDriveOffTheEnemy)
{
    Enemy* enemy = EnemyAt(8, 13);
    ASSERT_EQ(enemy->GetBalance().health, 3);
    ASSERT_FLOAT_EQ(enemy->GetSpeedFactor(), 1.0f);
    // The player's pointer rests on it, its health bar showing.
    RaiderHealthBar bar;
    enemy->OnMouseEnter();
    const float full = bar.Filled(*enemy);
    ASSERT_FLOAT_EQ(full, 1.0f);
    tower->OnUpdate(0.01f);
    ASSERT_EQ(tower->GetTarget(), enemy);
    LandTheShot();
    // Two of its three points gone, it walks on at a third of its speed.
    EXPECT_FLOAT_EQ(enemy->GetSpeedFactor(), 1.0f / 3.0f);
    EXPECT_GT(bar.Filled(*enemy), 0.0f);
    EXPECT_LT(bar.Filled(*enemy), full);
    EXPECT_FALSE(enemy->IsFleeing());
    EXPECT_TRUE(kills.killed.empty());

    tower->OnUpdate(3.5f);
    tower->OnUpdate(0.01f);
    LandTheShot();
    // Its bar shows nothing left.
    EXPECT_EQ(bar.Filled(*enemy), 0.0f);
    EXPECT_TRUE(enemy->IsFleeing());
    ASSERT_EQ(kills.killed.size(), 1u);
    EXPECT_EQ(kills.killed[0], enemy);

    // Fled, it is let go: reloaded, the tower holds its fire.
    tower->OnUpdate(3.5f);
    tower->OnUpdate(0.01f);
    EXPECT_FALSE(Bullet()->IsFlying());
    EXPECT_EQ(kills.killed.size(), 1u);
}

// A shot whose enemy left the level while the bullet flew hits nobody.
TEST_F(TowerFixture, ABulletWhoseEnemyLeftHitsNobody)
{
    Enemy* gone = EnemyAt(8, 13);
    Enemy* other = EnemyAt(12, 12);
    tower->OnUpdate(0.01f);
    ASSERT_EQ(tower->GetTarget(), gone);
    level.RemoveEntity(gone, true);
    LandTheShot();
    EXPECT_FLOAT_EQ(other->GetSpeedFactor(), 1.0f);
    EXPECT_TRUE(kills.killed.empty());
}
