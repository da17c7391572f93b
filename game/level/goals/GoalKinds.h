#pragma once
// The sixteen goal kinds: eight about buildings (own, put out, repair,
// upgrade, solve puzzles, remove garbage, exhaust sources, kick away), and
// eight about resources, villagers, wishes, enemies, picked-up items and
// groups of other goals.
//
// Each kind lists its save fields once, in order, in DumpFields (Self is a
// const goal when writing; see game/level/DumpFields.h); its WriteDump and
// ReadDump run that list after the base's block.
#include "framework/core/AmountList.h"
#include "game/level/goals/Goal.h"

// ---- building kinds (BuildingGoals.cpp)

// At least count matching buildings stand on the level: any, those the
// player finished building ("construct"), or huts bought or cleared ("buy").
class OwnBuildingGoal final : public BuildingGoal
{
public:
    explicit OwnBuildingGoal(LevelScreen& level);
    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetProgressText() const override;
    void HighlightTargets(bool hovered) override;
    bool CountsBuilding(int32_t code, Building* building) const override;
    bool ParseAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override;
    void OnConstructionEvent(int32_t code, Building* building) override;

private:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    int how = 0; // 0 any, 1 construct, 2 buy
    bool result = false;
    bool dirty = true;
    int shown = 0;
    int counted = -1;
};

class PutOutFireGoal final : public BuildingGoal
{
public:
    explicit PutOutFireGoal(LevelScreen& level);
    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetProgressText() const override;
    bool IsCompleted() override { return extinguished >= count; }
    void OnConstructionEvent(int32_t code, Building* building) override;

private:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    int extinguished = 0;
};

class RepairBuildingGoal final : public BuildingGoal
{
public:
    explicit RepairBuildingGoal(LevelScreen& level);
    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetProgressText() const override;
    void HighlightTargets(bool hovered) override;
    bool CountsBuilding(int32_t code, Building* building) const override;
    bool IsCompleted() override { return repaired >= count; }
    void OnConstructionEvent(int32_t code, Building* building) override;

private:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    int repaired = 0;
    int shown = 0;
    int counted = -1;
};

class UpgradeBuildingGoal final : public BuildingGoal
{
public:
    explicit UpgradeBuildingGoal(LevelScreen& level);
    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetProgressText() const override;
    bool CountsBuilding(int32_t code, Building* building) const override;
    bool IsCompleted() override { return upgraded >= count; }
    void OnConstructionEvent(int32_t code, Building* building) override;

private:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    int upgraded = 0;
};

class SolvePuzzleGoal final : public GoalWithListener
{
public:
    explicit SolvePuzzleGoal(LevelScreen& level);
    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetDescription() const override;
    void OnLevelShown() override;
    bool ParseAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override { return solved >= count; }
    void OnLevelEvent(int32_t code) override;
    int GetPuzzleKind() const { return puzzleKind; }
    int GetSolved() const { return solved; }

private:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    int puzzleKind = -2;
    int count = 1;
    int solved = 0;
};

class RemoveGarbageGoal final : public GoalWithListener
{
public:
    explicit RemoveGarbageGoal(LevelScreen& level);
    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetProgressText() const override;
    void HighlightTargets(bool hovered) override;
    bool IsGarbageGoal() const override { return true; }
    bool ParseAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override { return removed >= count; }
    void OnConstructionEvent(int32_t code, Building* building) override;

private:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    int count = 0;
    String garbageId;
    int removed = 0;
    int shown = 0;
    int counted = -1;
};

class ExhaustSourcesGoal final : public GoalWithListener
{
public:
    explicit ExhaustSourcesGoal(LevelScreen& level);
    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetProgressText() const override;
    WString GetDescription() const override;
    void OnLevelShown() override;
    bool ParseAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override { return exhausted >= count; }
    void OnConstructionEvent(int32_t code, Building* building) override;
    int GetSourceKind() const { return sourceKind; }

private:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    String sourcesId;
    int count = 1;
    int exhausted = 0;
    int sourceKind = -2;
    int sourceResource = -1;
};

class KickAwayGoal final : public GoalWithListener
{
public:
    explicit KickAwayGoal(LevelScreen& level);
    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetProgressText() const override;
    WString GetDescription() const override;
    bool ParseAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override { return met; }
    void OnConstructionEvent(int32_t code, Building* building) override;

private:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    bool met = false;
    int hutKind;
    int count = 0;
    int kicked = 0;
    String buildingId;
};

// ---- resource, villager, enemy, item and group kinds (LevelGoals.cpp)

// The level's income (Income) or stock (CollectResources) holds at least
// every listed amount.
// A goal over a list of resource amounts ("count"), each of which the level
// must reach; the kinds differ only in what they read of the level.
class AmountsGoal : public Goal
{
public:
    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetProgressText() const override;
    WString GetDescription() const override;
    bool ParseAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override;
    const AmountList& GetAmounts() const { return amounts; }

protected:
    AmountsGoal(int kind, LevelScreen& level) : Goal(kind, level) {}
    virtual int GetCurrentAmount(int id) const = 0;

private:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    AmountList amounts;
};

// The buildings' income at the next pay day.
class IncomeGoal final : public AmountsGoal
{
public:
    explicit IncomeGoal(LevelScreen& level) : AmountsGoal(GoalKind::Income, level) {}

private:
    int GetCurrentAmount(int id) const override;
};

// The level's stock.
class CollectResourcesGoal final : public AmountsGoal
{
public:
    explicit CollectResourcesGoal(LevelScreen& level)
        : AmountsGoal(GoalKind::CollectResources, level)
    {
    }
    // Piles of the main area and deposits of an asked-for resource blink.
    void HighlightTargets(bool hovered) override;

private:
    int GetCurrentAmount(int id) const override;
    bool AsksFor(int resource) const;
};

class PopulationGoal final : public Goal
{
public:
    explicit PopulationGoal(LevelScreen& level);
    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetProgressText() const override;
    WString GetDescription() const override;
    bool ParseAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override;

private:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    int count = 0;
    int current = 0;
};

// Met wishes: any kind but Food (wish -1), or one kind.
class MeetWishesGoal final : public GoalWithListener
{
public:
    explicit MeetWishesGoal(LevelScreen& level);
    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetProgressText() const override;
    WString GetDescription() const override;
    void HighlightTargets(bool hovered) override;
    bool CountsWish(int32_t code, Stovik* villager) const override;
    bool ParseAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override { return met >= count; }
    void OnHumanEvent(int32_t code, Stovik* villager) override;
    // The counting rule: wish -1 takes every met wish but Food (4).
    bool CountsMetWish(int metWish) const;
    // A villager's wish of this kind was met (what the human event brings).
    void OnWishMet(int metWish);

private:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    int wish = -1;
    int count = 0;
    int met = 0;
    int shown = 0;
    int counted = -1;
};

class KillEnemiesGoal final : public GoalWithListener
{
public:
    explicit KillEnemiesGoal(LevelScreen& level);
    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetProgressText() const override;
    WString GetDescription() const override;
    bool ParseAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override { return killed >= count; }
    void OnEnemyEvent(int32_t code, Enemy* enemy) override;
    // Every enemy that does not flee blinks.
    void HighlightTargets(bool hovered) override;
    // The class and type filters (-1 any).
    bool CountsEnemy(int enemyClassOf, int enemyTypeOf) const;
    // An enemy of this class and type was beaten (what the enemy event brings).
    void OnEnemyKilled(int enemyClassOf, int enemyTypeOf);
    int GetCount() const { return count; }

private:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    int enemyClass = -1;
    int enemyType = -1;
    int count = 1;
    int killed = 0;
};

class GetWorkersGoal final : public Goal
{
public:
    explicit GetWorkersGoal(LevelScreen& level);
    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetProgressText() const override;
    bool ParseAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override;
    int GetCurrent() const { return current; }

private:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    int workerType = 0;
    int count = 0;
    int current = 0;
};

class PickupItemsGoal final : public GoalWithListener
{
public:
    explicit PickupItemsGoal(LevelScreen& level);
    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetProgressText() const override;
    WString GetDescription() const override;
    bool ParseAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override { return picked >= count; }
    void OnItemEvent(int32_t code, Collectable* item) override;
    // A collectable of this name was picked up (what the item event brings).
    void OnItemPickedUp(const String& name);

private:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    String itemsId;
    int count = 1;
    int picked = 0;
    int itemType = -1;
    // Kept with the goal's fields though no rule reads it yet.
    [[maybe_unused]] bool isChest = false;
};

// Met when every member goal (named by id) is met; a member only just met
// counts from the next frame.
class GoalGroup final : public Goal
{
public:
    explicit GoalGroup(LevelScreen& level);
    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetProgressText() const override;
    void HighlightTargets(bool hovered) override;
    bool ParseAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override;
    const Array<String>& GetMemberIds() const { return memberIds; }

private:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    Array<String> memberIds;
    int completedMembers = 0;
    int shown = 0;
    int counted = -1;
    bool highlighting = false;
};
