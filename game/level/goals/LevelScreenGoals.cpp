// The level's goals: the list, the frame's goal update and completion, and
// what the goals read of the level.
#include "framework/core/Log.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/decor/ScreenFade.h"
#include "game/level/LevelScreen.h"
#include "game/level/ScriptCharacterLink.h"

#include <algorithm>

void LevelScreen::AddGoal(std::unique_ptr<Goal> goal)
{
    if (goal != nullptr)
        goals.push_back(std::move(goal));
}

bool LevelScreen::IsGoalInvisible(const Goal* goal)
{
    return goal != nullptr && goal->IsInvisible();
}

Goal* LevelScreen::FindGoalById(const String& id) const
{
    for (const std::unique_ptr<Goal>& goal : goals)
        if (goal->GetId().CompareNoCase(id) == 0)
            return goal.get();
    return nullptr;
}

void LevelScreen::UpdateGoals(float dt)
{
    (void)dt;
    bool complete = true;
    for (size_t i = 0; i < goals.size(); ++i)
    {
        Goal* goal = goals[i].get();
        goal->Update();
        if (!goal->IsMetNow())
            complete = false;
        if (goal->GetStatus() == GoalStatus::JustMet)
            eventListeners.FireGoalEvent(GoalEvent::Completed, goal);
    }
    // The menu level's village is a backdrop: it has no goals and must never
    // end (its script keeps it from completing where scripts run).
    if (menuLevel)
        complete = false;
    // ---- Script services: a script may hold the level open past its goals.
    if (kept.doNotCompleteLevel)
        complete = false;
    // While a fade is shown (the level coming in, or leaving) it waits.
    const bool fadeShown = screenFade != nullptr && screenFade->GetParent() != nullptr;
    if (complete && !levelCompleted && !fadeShown)
    {
        levelCompleted = true;
        LogPrintf("Level '%s' is complete: every goal is met\n", levelName);
    }
}

void LevelScreen::RemoveOrphanGoals()
{
    // Only a script's activategoal starts such a goal: one that no script
    // names could never be met and would keep the level open.
    const auto orphan = [this](const std::unique_ptr<Goal>& goal)
    {
        return goal->IsDontAutoStart() && !goal->IsStarted() &&
               !LinkOf(GetNpcs()).IsGoalNamedByScript(*goal);
    };
    const size_t before = goals.size();
    goals.erase(std::remove_if(goals.begin(), goals.end(), orphan), goals.end());
    if (goals.size() != before)
        LogPrintf("Level '%s': %i goal(s) only a script could start were dropped\n", levelName,
                  static_cast<int>(before - goals.size()));
}

int LevelScreen::GetGoalResourceCount(int id) const
{
    return GetResourceAmount(id);
}

int LevelScreen::GetGoalIncome(int id) const
{
    return income.GetAmount(id);
}

int LevelScreen::GetGoalVillagerCount() const
{
    return static_cast<int>(GetCreatures().GetVillagers().size());
}

void LevelScreen::GetGoalVillagerProfessions(std::vector<int>& professions) const
{
    professions.clear();
    for (const Stovik* villager : GetCreatures().GetVillagers())
        professions.push_back(villager->GetOutfit());
}
