#pragma once
// What the level's core asks of its goals, a part that stands above it
// (LevelParts.h): the frame's update, the set-up once the level is shown or
// made from its file, the ids that event conditions name, and the goals'
// section of the level save.
#include "framework/core/String.h"
#include "game/level/LevelParts.h"

class GameStateDump;
class Goal;
class LevelGoals;
struct LevelFileData;

class LevelGoalsLink
{
public:
    // Updates every goal, announces those just met and marks the level
    // complete when all are met (never the menu level, whose village runs
    // for ever).
    virtual void Update() = 0;
    // The goals of the file's "Goals" elements, in their order; an element
    // that is no kind of goal is logged and skipped.
    virtual void AddFromRecords(const LevelFileData& data) = 0;
    // Drops the goals only a level script could start when no script names
    // them.
    virtual void RemoveOrphans() = 0;
    // The level is shown: every goal may show itself.
    virtual void OnLevelShown() = 0;
    virtual const String& GetIdOf(const Goal& goal) const = 0;
    // The goal list of the save: int32 count, then per goal its kind and
    // block. Reading appends the goals to the level; a damaged list (a kind
    // outside 0..15, a count the bytes cannot hold, a block cut short) throws
    // the dump's read error and adds no goal at all.
    virtual void WriteSave(GameStateDump& dump) const = 0;
    virtual void ReadSave(GameStateDump& dump) = 0;

protected:
    ~LevelGoalsLink() = default;
};

// The link of its part (LevelParts.h), made beside the part's class.
template <>
struct LinkOfPart<LevelGoals>
{
    using Type = LevelGoalsLink;
};
extern template struct LevelPartFace<LevelGoals, LevelGoalsLink>;
// A goal the player does not see (null is not one): the villagers cheer
// only for goals the player sees met.
bool IsGoalInvisible(const Goal* goal);
