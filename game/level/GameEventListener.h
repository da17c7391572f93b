#pragma once
// What happens on a level, as goals, tutorials, the heads-up display and level
// scripts hear of it: one operation per category of event, each with a small
// code and, for most categories, the object concerned. Every operation does
// nothing by default, so a listener overrides only the categories it wants.
// Listeners are called synchronously, in the order they were registered
// (GameEventListenerList).
#include <cstdint>

class LevelEntity;
class Building;
class Stovik;
class Enemy;
class Collectable;
class Goal;

class GameEventListener
{
public:
    GameEventListener() = default;
    virtual ~GameEventListener() = default;

    virtual void OnLevelEvent(int32_t /*code*/) {}
    virtual void OnEntityEvent(int32_t /*code*/, LevelEntity* /*entity*/) {}
    virtual void OnConstructionEvent(int32_t /*code*/, Building* /*building*/) {}
    virtual void OnHumanEvent(int32_t /*code*/, Stovik* /*villager*/) {}
    virtual void OnEnemyEvent(int32_t /*code*/, Enemy* /*enemy*/) {}
    virtual void OnItemEvent(int32_t /*code*/, Collectable* /*item*/) {}
    virtual void OnGoalEvent(int32_t /*code*/, Goal* /*goal*/) {}
};

// The event codes of each category; the comments give the names that event
// conditions use for them.
enum class EventCategory : int32_t
{
    Level = 0,
    Entity = 1,
    Construction = 2,
    Human = 3,
    Enemy = 4,
    Item = 5,
    Goal = 6
};

namespace LevelEvent
{
inline constexpr int32_t PuzzleSolved = 0;
}

namespace EntityEvent
{
inline constexpr int32_t Clicked = 0;
inline constexpr int32_t DragStarted = 1;
} // namespace EntityEvent

namespace ConstructionEvent
{
// Nothing fires Placing, Placed or Selected; conditions on them never fire.
inline constexpr int32_t Placing = 0;
inline constexpr int32_t Placed = 1;
inline constexpr int32_t Constructing = 2;
inline constexpr int32_t Constructed = 3;
inline constexpr int32_t Destroyed = 4;
inline constexpr int32_t Upgrading = 5;
inline constexpr int32_t Upgraded = 6;
inline constexpr int32_t Broken = 7;
inline constexpr int32_t Extinguished = 8;
inline constexpr int32_t Restored = 9;
inline constexpr int32_t Bought = 10;
// A hut's inhabitants were kicked away. It has no condition name: only goals
// listen for it.
inline constexpr int32_t KickedAway = 11;
inline constexpr int32_t Selected = 12;
inline constexpr int32_t Exhausted = 13;
inline constexpr int32_t Replenished = 14;
inline constexpr int32_t HOExplored = 15;
} // namespace ConstructionEvent

namespace HumanEvent
{
inline constexpr int32_t WishWasMet = 0;
inline constexpr int32_t MoveFinished = 1;
} // namespace HumanEvent

namespace EnemyEvent
{
inline constexpr int32_t Killed = 0;
}

namespace ItemEvent
{
inline constexpr int32_t PickingUp = 0;
}

namespace GoalEvent
{
inline constexpr int32_t Completed = 0;
}
