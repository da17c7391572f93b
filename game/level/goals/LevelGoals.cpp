#include "game/level/goals/LevelGoals.h"

#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "framework/text/TextUtils.h"
#include "game/decor/ScreenFade.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelPartOf.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/ScriptCharacterLink.h"
#include "game/level/goals/Goal.h"

#include <algorithm>

template class LevelPartOf<LevelGoals>;
template struct LevelPartFace<LevelGoals, LevelGoalsLink>;

bool IsGoalInvisible(const Goal* goal)
{
    return goal != nullptr && goal->IsInvisible();
}

LevelGoals::LevelGoals(LevelScreen& level) : level(level) {}

LevelGoals::~LevelGoals() = default;

void LevelGoals::Add(std::unique_ptr<Goal> goal)
{
    if (goal != nullptr)
        goals.push_back(std::move(goal));
}

Goal* LevelGoals::FindById(const String& id) const
{
    for (const std::unique_ptr<Goal>& goal : goals)
        if (goal->GetId().CompareNoCase(id) == 0)
            return goal.get();
    return nullptr;
}

void LevelGoals::Update()
{
    bool complete = true;
    for (size_t i = 0; i < goals.size(); ++i)
    {
        Goal* goal = goals[i].get();
        goal->Update();
        if (!goal->IsMetNow())
            complete = false;
        if (goal->GetStatus() == GoalStatus::JustMet)
            level.GetEventListeners().FireGoalEvent(GoalEvent::Completed, goal);
    }
    // The menu level's village is a backdrop: it has no goals and must never
    // end (its script keeps it from completing where scripts run).
    if (level.IsMenuLevel())
        complete = false;
    // ---- Script services: a script may hold the level open past its goals.
    if (LinkOf(level.GetFlow()).IsCompletionHeldByScript())
        complete = false;
    // While a fade is shown (the level coming in, or leaving) it waits.
    const ScreenFade* fade = LinkOf(level.GetFlow()).GetScreenFade();
    const bool fadeShown = fade != nullptr && fade->GetParent() != nullptr;
    if (complete && !LinkOf(level.GetFlow()).IsLevelCompleted() && !fadeShown)
    {
        LinkOf(level.GetFlow()).SetLevelCompleted(true);
        LogPrintf("Level '%s' is complete: every goal is met\n",
                  level.GetProperties().GetLevelName());
    }
}

void LevelGoals::AddFromRecords(const LevelFileData& data)
{
    for (const LevelElement& element : data.goals)
    {
        std::unique_ptr<Goal> goal = CreateGoalFromXml(element, level);
        if (goal == nullptr)
            LogPrintf("warning: level '%s': <%ls> in Goals is no kind of goal; skipped\n",
                      level.GetProperties().GetLevelName(), element.name);
        Add(std::move(goal));
    }
}

void LevelGoals::RemoveOrphans()
{
    // Only a script's activategoal starts such a goal: one that no script
    // names could never be met and would keep the level open.
    const auto orphan = [this](const std::unique_ptr<Goal>& goal)
    {
        return goal->IsDontAutoStart() && !goal->IsStarted() &&
               !LinkOf(level.GetNpcs()).IsGoalNamedByScript(*goal);
    };
    const size_t before = goals.size();
    goals.erase(std::remove_if(goals.begin(), goals.end(), orphan), goals.end());
    if (goals.size() != before)
        LogPrintf("Level '%s': %i goal(s) only a script could start were dropped\n",
                  level.GetProperties().GetLevelName(), static_cast<int>(before - goals.size()));
}

void LevelGoals::OnLevelShown()
{
    for (const std::unique_ptr<Goal>& goal : goals)
        goal->OnLevelShown();
}

const String& LevelGoals::GetIdOf(const Goal& goal) const
{
    return goal.GetId();
}

void LevelGoals::WriteSave(GameStateDump& dump) const
{
    dump.WriteInt(static_cast<int32_t>(goals.size()));
    for (const std::unique_ptr<Goal>& goal : goals)
    {
        dump.WriteInt(static_cast<int32_t>(goal->GetKind()));
        goal->WriteDump(dump);
    }
}

void LevelGoals::ReadSave(GameStateDump& dump)
{
    // Every goal block holds at least the kind and the base block's fixed part.
    constexpr int kMinimumGoalBytes = 4 + 2 + 2 + 1 + 2 + 1 + 1 + 1 + 4 + 1 + 2 + 1 + 1 + 1;
    const int32_t count = dump.ReadCount(kMinimumGoalBytes);
    // The goals join the level only when the whole list has been read, so a
    // damaged list leaves no half-restored goals behind (their listeners go
    // with them).
    std::vector<std::unique_ptr<Goal>> read;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t kind = 0;
        dump.ReadInt(kind);
        std::unique_ptr<Goal> goal = CreateGoalOfKind(kind, level);
        if (goal == nullptr)
            throw Exception(
                FormatString("Error reading game state dump: unknown goal kind %i.", kind));
        goal->ReadDump(dump);
        read.push_back(std::move(goal));
    }
    for (std::unique_ptr<Goal>& goal : read)
        Add(std::move(goal));
}
