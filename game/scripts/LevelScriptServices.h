#pragma once
// What level scripts steer on the running level: flags, level and entity
// variables, which entities react to the player, the level command, the
// villagers sent out of a rectangle and the decor faded in or out. Names of
// entities, flags and variables are compared ignoring case, and a name that
// matches nothing changes nothing. The level owns this part and its flags,
// which the level's save writes; the other switches the scripts set stay on
// the level, which its frame, its buildings and its save read.
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "game/level/ScriptFlagsLink.h"

#include <utility>
#include <vector>

class LevelScreen;

class LevelScriptServices final : public ScriptFlagsLink
{
public:
    explicit LevelScriptServices(LevelScreen& level) : level(level) {}
    LevelScriptServices(const LevelScriptServices&) = delete;
    LevelScriptServices& operator=(const LevelScriptServices&) = delete;

    // The only command is "BeginStarvation": every villager not housed in the
    // main building starts to strike.
    void ExecuteLevelCommand(const WString& command);
    // SetVariable on the entities of that name, or on all of them for "All".
    void SetEntityVar(const String& entityName, const String& variable, const WString& value);
    // The level's flags, kept lower-cased in the order they were first set.
    void SetFlag(const String& name);
    void UnsetFlag(const String& name);
    bool HasFlag(const String& name) const;
    // ScriptFlagsLink.
    const std::vector<String>& GetFlags() const override { return flags; }
    void RestoreFlags(std::vector<String> saved) override { flags = std::move(saved); }
    // "MaxUpgradeLevel", "CanDemolishBuildings", "CanCancelConstruction",
    // "AllowDropCreaturesTo", "Precipitations", "DoNotCompleteLevel" and
    // "HumansCanWish"; any other name does nothing.
    void SetLevelVar(const WString& name, const WString& value);
    // "All", or a list of names joined by "," (pieces are not trimmed): the
    // named entities react to the player, every other entity does not.
    void SetInteractiveEntities(const String& names);
    // The rectangle (grid units) villagers are sent out of: unbuilt sites
    // stop waiting for builders and the villagers standing in it leave it.
    void KickAwayVillagers(const Rect& area);
    // Fades the decor of that name in or out over the seconds given.
    void FadeDecor(const String& name, bool visible, float seconds);

private:
    LevelScreen& level;
    std::vector<String> flags;
};
