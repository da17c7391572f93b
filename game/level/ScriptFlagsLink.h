#pragma once
// What the level's save asks of the flags its level scripts set, which the
// level's part of the scripts' services keeps (LevelParts.h).
#include "framework/core/String.h"
#include "game/level/LevelParts.h"

#include <vector>

class LevelScriptServices;

class ScriptFlagsLink
{
public:
    // The flags, lower-cased, in the order they were first set.
    virtual const std::vector<String>& GetFlags() const = 0;
    // The flags of a save, as they were written.
    virtual void RestoreFlags(std::vector<String> flags) = 0;

protected:
    ~ScriptFlagsLink() = default;
};

// The link of its part (LevelParts.h), made beside the part's class.
template <>
struct LinkOfPart<LevelScriptServices>
{
    using Type = ScriptFlagsLink;
};
extern template struct LevelPartFace<LevelScriptServices, ScriptFlagsLink>;
