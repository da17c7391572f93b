#pragma once
// What the level's core and its goals ask of the level's scripted
// characters, a part that stands above them (LevelParts.h).
#include "framework/core/String.h"
#include "game/level/LevelParts.h"

class Goal;
class LevelNpcs;
class Stovik;

class ScriptCharacterLink
{
public:
    // A goal that only a script starts is kept while a character's script
    // still names it to start or to link, or a character links it.
    virtual bool IsGoalNamedByScript(const Goal& goal) const = 0;
    // The last character of that name shows the popup of that kind.
    virtual void ShowPopup(const String& character, int kind) = 0;
    // A character whose script waits for a house becomes a villager, the
    // newcomer of a new home (its script goes on after the wait); null when
    // none waits.
    virtual Stovik* TakeVillagerWaitingForHouse() = 0;

protected:
    ~ScriptCharacterLink() = default;
};

// The link of its part (LevelParts.h), made beside the part's class.
template <>
struct LinkOfPart<LevelNpcs>
{
    using Type = ScriptCharacterLink;
};
extern template struct LevelPartFace<LevelNpcs, ScriptCharacterLink>;
