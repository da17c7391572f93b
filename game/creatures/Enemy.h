#pragma once
// A raider sent by an EnemyEmitter. It walks the emitter's way points, goes
// for the main building and steals one resource there (or, when it may, an
// animal it passes outside its farm), then runs back to where it came in and
// leaves the level with its loot. A Fireraiser sets buildings on fire on its
// way. Clicks, towers, the dragon and the level script drive it off: beaten
// to zero health it drops its loot where it stands and flees.
#include "framework/core/AmountList.h"
#include "framework/core/Array.h"
#include "framework/core/IntPoint.h"
#include "game/creatures/Creature.h"

#include <array>

class BuildingEffect;
class Dragon;
class EnemyEmitter;
class Livestock;
class ParticleEmitter;
struct EnemyKindBalance;

// 0 Robber, 1 Incendiary, 2 Wizard; the class reaches the goals' filters and
// changes nothing of the enemy itself.
namespace EnemyClass
{
inline constexpr int Count = 3;
} // namespace EnemyClass

namespace EnemyType
{
inline constexpr int Bear = 0; // type name "Savage"
inline constexpr int Ogre = 1;
inline constexpr int Zombie = 2;
inline constexpr int Fireraiser = 3; // type name "Firestarter"
inline constexpr int Count = 4;
} // namespace EnemyType

namespace EnemyTask
{
inline constexpr int32_t Steal = 30;
inline constexpr int32_t WayPoints = 31;
inline constexpr int32_t RunHome = 32;
inline constexpr int32_t Flee = 33;
inline constexpr int32_t TakeLivestock = 34;
} // namespace EnemyTask

namespace EnemyAction
{
inline constexpr int32_t ResumeTask = 16;
inline constexpr int32_t StealHere = 18;
inline constexpr int32_t WayPointReached = 52;
inline constexpr int32_t TakeAnimal = 54;
inline constexpr int32_t StandScared = 55;
} // namespace EnemyAction

class Enemy : public Creature
{
public:
    static constexpr int HitEmitterCount = 3;
    // The Enemy trophy of the player's profile.
    // How close an animal outside its farm must be to tempt the enemy, and
    // how close it must come to take it.
    static constexpr float LivestockSightDistance = 80.0f;
    static constexpr float LivestockReachDistance = 15.0f;
    // The food an animal is worth to a thief.
    static int FoodWorth(int livestockKind);

    // A type or class outside its range is taken as 0, so that the tables
    // read by it are never read outside.
    Enemy(int enemyClass, int type, bool canStealLivestock);
    ~Enemy() override;

    // Called once by the emitter after the enemy joined the level.
    void StartAtEmitter(const IntPoint& start, const Array<IntPoint>& wayPoints);
    // A hit by a click or a tower; at zero health the enemy is announced as
    // killed (once) and flees.
    void TakeDamage(float amount);
    // The carried animals reappear at their farms (leaving the level) or are
    // dropped where the enemy is.
    void DropStolenLivestock(bool leavingLevel);

    // ---- entity and creature
    void OnUpdate(float dt) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;
    void OnAddedToLevel() override;
    void OnRemovedFromLevel() override;
    void DrawEntity(Canvas* canvas) override;
    void DrawOverlay(Canvas* canvas) override;
    void OnClick(float x, float y, int button) override;
    void OnRelease(float x, float y, int button) override;
    void SetTask(int32_t task, LevelEntity* target) override;
    void ProcessCommand() override;
    void OnStep(int frame) override;
    void MoveStep(float dt) override;
    float GetMoveSpeed() override;
    float GetSpeedFactor() override;
    AnimationSequence* GetCurrentAnimation() override;

    // ---- state
    int GetEnemyClass() const { return enemyClass; }
    int GetEnemyType() const { return type; }
    bool CanStealLivestock() const { return canStealLivestock; }
    float GetHealth() const { return health; }
    const AmountList& GetStolenGoods() const { return stolen; }
    AmountList& GetStolenGoods() { return stolen; }
    const Array<IntPoint>& GetWayPoints() const { return wayPoints; }
    bool IsFleeing() const;
    EnemyEmitter* GetEmitter() const { return emitter; }
    void SetEmitter(EnemyEmitter* source) { emitter = source; }
    Livestock* GetTargetLivestock() const { return targetLivestock; }
    void ClearTargetLivestock() { targetLivestock = nullptr; }
    void RemoveCarried(Livestock* animal);
    // The dragons that chose this enemy as their target.
    void AddChasingDragon(Dragon* dragon);
    void RemoveChasingDragon(Dragon* dragon);
    const EnemyKindBalance& GetBalance() const;

private:
    void TakeLoot(int item, int wanted);
    void LeaveLevel();
    void SetFireOnTheWay();
    void LookForLivestock();
    void RemoveHitEmitters();

    Array<Dragon*> chasingDragons;
    AmountList stolen;
    float health;
    float maxHealth;
    int enemyClass;
    int type;
    bool canStealLivestock;
    bool beaten = false;
    bool trophyCounted = false;
    IntPoint exitPoint;
    Array<IntPoint> wayPoints;
    int wayPointIndex = 0;
    Livestock* targetLivestock = nullptr;
    Array<Livestock*> carried;
    EnemyEmitter* emitter = nullptr;
    std::array<std::array<AnimationSequence*, 4>, 4> sequences{};
    float hitFlash = 0.0f;
    float strikeTimer = 0.0f;
    AnimationSequence* hammer = nullptr;
    std::array<ParticleEmitter*, HitEmitterCount> hitEmitters{};
    float growlTimer;
    float growlClock = 0.0f;
    bool hovered = false;
    // The burning torch of the Savage and the Fireraiser: an entity of the
    // level, which clears this pointer when it deletes it. Not saved: a
    // restored enemy walks without one.
    BuildingEffect* torch = nullptr;
    int torchDirection = -1;
    void LightTorch();
    void PlaceTorchForDirection();
    void PutOutTorch();
    // The hammer pointer over the enemy: the frame shown at t seconds into
    // its sequence, and the window's own pointer again.
    void ShowHammer(float t) const;
    void HideHammer() const;
    float HammerFrameTime(int frame) const;
};
