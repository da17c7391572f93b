#pragma once
// The pigs and chickens of a PigFarm. They graze in the farm's pen for a
// while, walk out through its door and roam the squares round the farm,
// where raiders may carry them off. Without a working swineherd most of them
// fade away until the farm is staffed again; when the farm burns they run
// out, and when it is removed they fade away for good. The player can pick
// one up and drop it into its farm or elsewhere.
#include "game/creatures/Creature.h"

#include <array>

class Enemy;

namespace LivestockKind
{
inline constexpr int Swine = 0;
inline constexpr int Chicken = 1;
} // namespace LivestockKind

namespace LivestockTask
{
inline constexpr int32_t Roam = 0;
inline constexpr int32_t Resume = 1;
inline constexpr int32_t Remove = 2;
inline constexpr int32_t Graze = 4;
inline constexpr int32_t EnterBuilding = 11;
inline constexpr int32_t FleeFire = 14;
inline constexpr int32_t EnemyComing = 35;
inline constexpr int32_t EnemyGaveUp = 36;
inline constexpr int32_t CarriedOff = 37;
inline constexpr int32_t DroppedByEnemy = 38;
inline constexpr int32_t Disappear = 39;
inline constexpr int32_t Reappear = 40;
} // namespace LivestockTask

// The task codes every animal kind of a building understands alike.
namespace ResidentTask
{
inline constexpr int32_t Remove = 2;
inline constexpr int32_t Hide = 39;
inline constexpr int32_t Show = 40;
} // namespace ResidentTask

namespace LivestockAction
{
inline constexpr int32_t ArrivedInBuilding = 10;
inline constexpr int32_t Graze = 11;
inline constexpr int32_t Roam = 12;
} // namespace LivestockAction

class Livestock : public Creature
{
public:
    // The farm passes "Swine" or "Chicken" as the name.
    Livestock(const WString& name, int kind, Building* farm);

    // At a random point of the pen, fading in after `delay` seconds hidden.
    void StartAtFarm(float delay);

    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void DrawEntity(Canvas* canvas) override;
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
    float GetSpeedFactor() override;
    AnimationSequence* GetCurrentAnimation() override;
    void OnAddedToLevel() override;
    void OnRemovedFromLevel() override;

    int GetLivestockKind() const { return kind; }
    Building* GetFarm() const { return farm; }
    // The farm is going: nothing may reach it any more.
    void ClearFarm() { farm = nullptr; }
    Enemy* GetHunter() const { return hunter; }
    void SetHunter(Enemy* enemy) { hunter = enemy; }
    void ClearHunter() { hunter = nullptr; }
    bool StaysOnEmptyFarm() const { return staysOnEmptyFarm; }
    void SetStaysOnEmptyFarm(bool stays) { staysOnEmptyFarm = stays; }
    // The farm's pen point at fractions (0..1, 0..1) of the pen.
    Vector2 PenPoint(float fx, float fy) const;
    // The farm has a swineherd at work.
    bool FarmIsStaffed() const;

private:
    // The hunter lets go of this animal and goes back to its way points.
    void SendHunterBack();
    void LeaveFarm(int32_t task);
    void Roam();
    void Graze(CreatureCommand& top);

    int kind;
    int idleVariant = 0;
    Building* farm;
    Building* dropTarget = nullptr;
    Enemy* hunter = nullptr;
    bool staysOnEmptyFarm = false;
    AnimationSequence* drag = nullptr;
    // Idle_01, Idle_02, Walk, Work by direction.
    std::array<std::array<AnimationSequence*, 4>, 4> sequences{};
};
