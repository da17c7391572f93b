#pragma once
// The dragon of a DragonNest. It roams round its nest, gives rides to the
// villagers waiting at the nest, and hunts raiders: it runs at an enemy that
// comes within the enemy's detection radius and scares it off with a roar
// once close enough; each enemy it scares counts as killed. The player can
// pick it up and put it down on open ground.
#include "game/creatures/Creature.h"

#include <array>

class Enemy;
class Stovik;

namespace DragonTask
{
inline constexpr int32_t Roam = 0;
inline constexpr int32_t Resume = 1;
inline constexpr int32_t Remove = 2;
inline constexpr int32_t EnterNest = 11;
inline constexpr int32_t Disappear = 39;
inline constexpr int32_t Reappear = 40;
inline constexpr int32_t Chase = 41;
inline constexpr int32_t Ride = 42;
inline constexpr int32_t BackToRide = 43;
} // namespace DragonTask

namespace DragonAction
{
inline constexpr int32_t ArrivedInBuilding = 10;
inline constexpr int32_t Roam = 12;
inline constexpr int32_t PickUp = 47;
inline constexpr int32_t SetDown = 48;
inline constexpr int32_t Ride = 49;
inline constexpr int32_t RunHome = 50;
inline constexpr int32_t Roar = 51;
} // namespace DragonAction

class Dragon : public Creature
{
public:
    explicit Dragon(Building* nest);

    // At the centre of the nest: fades in over a second and walks in.
    void StartAtNest();
    // Chases the nearest enemy in reach that is not fleeing; false for none.
    bool LookForEnemy();
    // The chased enemy left the level.
    void OnTargetLeft(Enemy* enemy);

    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void DrawEntity(Canvas* canvas) override;
    void OnRelease(float x, float y, int button) override;
    void DragTo(float x, float y) override;
    bool CanBeDragged() override;
    bool CanDropHere() override;
    void OnLanded() override;
    void SetTask(int32_t task, LevelEntity* target) override;
    void OnCommandDone(const CreatureCommand& command) override;
    void ProcessCommand() override;
    void OnStep(int frame) override;
    void MoveStep(float dt) override;
    float GetMoveSpeed() override;
    AnimationSequence* GetCurrentAnimation() override;
    void OnAddedToLevel() override;
    void OnRemovedFromLevel() override;

    Building* GetNest() const { return nest; }
    void ClearNest() { nest = nullptr; }
    Stovik* GetRider() const { return rider; }

private:
    // The rider gets off, its Dino wish ends and it goes about its business.
    void SetRiderDown();
    void Roam();
    void Ride(CreatureCommand& top);
    void Chase(float dt);
    int FindRideCommand() const;
    void PushRoam();

    int idleVariant = 0;
    Building* nest;
    Building* dropTarget = nullptr;
    Enemy* targetEnemy = nullptr;
    Stovik* rider = nullptr;
    float replanTimer = 0.0f;
    AnimationSequence* drag = nullptr;
    // Idle_01, Idle_02, Walk, Run, ScareEnemy, MaleRun, FemaleRun by direction.
    std::array<std::array<AnimationSequence*, 4>, 7> sequences{};
};
