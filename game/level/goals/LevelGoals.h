#pragma once
// The level's goals: its objectives in the order of the level file, which
// this part owns. Every frame updates them, and the level is complete once
// every goal is met.
#include "framework/core/String.h"
#include "game/level/LevelGoalsLink.h"

#include <memory>
#include <vector>

class GameStateDump;
class Goal;
class LevelScreen;
struct LevelFileData;

class LevelGoals final : public LevelGoalsLink
{
public:
    explicit LevelGoals(LevelScreen& level);
    ~LevelGoals();
    LevelGoals(const LevelGoals&) = delete;
    LevelGoals& operator=(const LevelGoals&) = delete;

    // Null is ignored.
    void Add(std::unique_ptr<Goal> goal);
    const std::vector<std::unique_ptr<Goal>>& GetAll() const { return goals; }
    // The first goal whose id equals the text ignoring case; null for none.
    Goal* FindById(const String& id) const;

    // LevelGoalsLink.
    void Update() override;
    void AddFromRecords(const LevelFileData& data) override;
    void RemoveOrphans() override;
    void OnLevelShown() override;
    const String& GetIdOf(const Goal& goal) const override;
    void WriteSave(GameStateDump& dump) const override;
    void ReadSave(GameStateDump& dump) override;

private:
    LevelScreen& level;
    // Goals leave the level's listeners when they go, before the list does.
    std::vector<std::unique_ptr<Goal>> goals;
};
