#pragma once
// The villager as the buildings see it: the worker, builder, visitor and
// resident they take in, send and house. The villager itself stands above
// the buildings (game/creatures/Stovik.h) and implements this view; the
// buildings keep their people as workers and never see the whole villager.
//
// What a building reads in its frame (home, carried goods, work speed) are
// plain fields here; what the villager decides itself (its tasks, timed
// effects and command stack) it answers through the calls below.
#include "framework/core/AmountList.h"

#include <cstdint>

class Building;
class LevelEntity;
struct LevelSquare;

class Worker
{
public:
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // The villager as an entity of the level: its id, name, position,
    // visibility and marks.
    LevelEntity& GetEntity() { return entity; }
    const LevelEntity& GetEntity() const { return entity; }

    // 0 male, 1 female.
    int32_t GetGender() const { return gender; }
    // Null while homeless.
    Building* GetHome() const { return home; }
    void SetHome(Building* building) { home = building; }
    // The work-speed factor the buildings average into their rates.
    float GetProductivity() const { return productivity; }
    // Goods a building hands over to be taken to the store.
    void SetCarried(const AmountList& goods) { carried = goods; }
    // The workplace a builder goes back to when its site is done.
    void SetReturnBuilding(Building* building) { returnBuilding = building; }
    // The leisure building it is on its way to or in.
    Building* GetLeisureBuilding() const { return leisureBuilding; }

    // ---- tasks: a StovikTask code aimed at a building or entity, or none
    virtual void SetTask(int32_t task, LevelEntity* target) = 0;
    // False while the command stack is empty.
    virtual bool HasPlan() const = 0;
    // The top command's task and action (0 with an empty stack), what it
    // is about and whether the villager has got there.
    virtual int32_t GetCurrentTask() const = 0;
    virtual int32_t GetCurrentAction() const = 0;
    virtual LevelEntity* GetCurrentTarget() const = 0;
    // A second entity the top command names (the source a worker fetches
    // from); null for none.
    virtual LevelEntity* GetCurrentSecondTarget() const = 0;
    virtual bool IsAtCurrentTarget() const = 0;
    // A walk is on top of the stack: the villager stands at once where the
    // walks lead and the command under them starts. A building that fills
    // itself as the level starts puts its first worker at its place so.
    virtual void SkipWalk() = 0;
    // Removes the commands of a task from the stack (leave: also the
    // building they bound the villager to).
    virtual void DropTaskCommands(int32_t task, bool leave) = 0;
    // The villager's plan no longer names the building, which leaves the
    // level.
    virtual void ForgetBuilding(const Building* building) = 0;

    // ---- what the buildings weigh a villager by
    // The topmost command not tied to a pointer carries a free task.
    virtual bool IsIdle() const = 0;
    // A timed effect blocks the villager (fire panic, strike, homeless).
    virtual bool HasBlockingEffect() const = 0;
    // Not blocked, not carried, and at the building its command aims at.
    virtual bool IsWorkingAt(const Building* building) const = 0;
    // The only idle villager of the level, which a balance switch keeps
    // from work.
    virtual bool IsLastIdleVillager() const = 0;
    // The square it stands on; null off the grid.
    virtual LevelSquare* GetSquare() const = 0;

    // ---- timed effects, by TimedEffectKind
    virtual void StartTimer(int32_t kind) = 0;
    virtual void StopTimer(int32_t kind, int32_t expired, bool quiet) = 0;
    virtual bool HasTimedEffect(int32_t kind) const = 0;

protected:
    // `self` is the villager's own entity.
    Worker(LevelEntity& self, int32_t gender, Building* home)
        : entity(self), gender(gender), home(home)
    {
    }
    ~Worker() = default;

private:
    LevelEntity& entity;

protected:
    int32_t gender;
    Building* home;
    float productivity = 1.0f;
    AmountList carried;
    Building* returnBuilding = nullptr;
    Building* leisureBuilding = nullptr;
};
