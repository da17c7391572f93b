#pragma once
// A defensive tower: built and idle, it watches a rectangle of squares round
// its footprint and fires its one bullet at the first enemy standing there
// that is not fleeing, then reloads. Range, reload, bullet speed and damage
// follow its upgrade level.
#include "game/buildings/Building.h"

#include <memory>
#include <vector>

class DefensiveTowerBuilding;
class ParticleEmitter;

// The tower's bullet: it flies from the tower to the enemy, spinning, homing
// while the enemy moves, and strikes on arrival.
class TowerBullet final : public LevelEntity
{
    DECLARE_OBJECT_TYPE(TowerBullet)

public:
    // Pixels per second at a speed factor of 1.
    static constexpr float Speed = 500.0f;

    explicit TowerBullet(DefensiveTowerBuilding* owner);

    bool IsFlying() const { return flying; }
    float GetDistance() const { return distance; }
    float GetTravelled() const { return travelled; }
    // Sets off towards the aim point (relative to the tower's map point).
    void Launch(float speed);
    void Aim(float x, float y);

    void OnUpdate(float dt) override;
    void OnMoved() override;
    void DrawEntity(Canvas* canvas) override;

private:
    DefensiveTowerBuilding* owner;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    bool flying = false;
    float aimX = 0.0f;
    float aimY = 0.0f;
    float travelled = 0.0f;
    float distance = 0.0f;
    float speedFactor = 1.0f;
    float spin = 0.0f;
};

class DefensiveTowerBuilding final : public Building
{
    DECLARE_OBJECT_TYPE(DefensiveTowerBuilding)

public:
    DefensiveTowerBuilding();
    ~DefensiveTowerBuilding() override;

    // The enemy of the latest shot while it is still on the level; null
    // before the first shot and once it has gone.
    LevelEntity* GetTarget() const;
    // Whether the enemy stands where the tower can reach it.
    bool IsInRange(const LevelEntity& enemy) const;
    // The bullet arrived: the target takes the tower's damage.
    void OnBulletArrived();

    void OnUpdate(float dt) override;
    void OnAddedToLevel() override;
    void OnRemovedFromLevel() override;
    void SetMapPosition(float x, float y) override;
    using LevelEntity::SetMapPosition;

private:
    void AimAt(const LevelEntity& enemy);
    void Fire(LevelEntity& enemy);

    LevelEntity* target = nullptr;
    // Owned until it joins the level, which then deletes it when the tower
    // leaves.
    TowerBullet* bullet = nullptr;
    std::unique_ptr<TowerBullet> spareBullet;
    float reloadTime = 0.0f;
    std::unique_ptr<ParticleEmitter> launchEffect;
};
