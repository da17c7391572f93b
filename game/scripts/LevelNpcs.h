#pragma once
// The level's scripted characters: the list of those on the level (it does
// not own them: they are entities of the level, and each joins and leaves
// the list itself), what the level and its goals ask of them, and their
// block of the level's save: one creation record per character (its class
// number and identity block), then, after the other creatures, the state of
// each. The level owns this part.
#include "game/level/LevelSaveBlock.h"
#include "game/level/ScriptCharacterLink.h"

#include <vector>

class LevelScreen;
class Npc;
struct LevelFileData;

class LevelNpcs final : public LevelSaveBlock, public ScriptCharacterLink
{
public:
    explicit LevelNpcs(LevelScreen& level) : level(level) {}
    LevelNpcs(const LevelNpcs&) = delete;
    LevelNpcs& operator=(const LevelNpcs&) = delete;

    void Add(Npc* npc);
    void Remove(Npc* npc);
    // The last character of that name (ignoring case) to join, or null.
    Npc* Find(const String& name) const;

    bool IsGoalNamedByScript(const Goal& goal) const override;
    void ShowPopup(const String& character, int kind) override;
    Stovik* TakeVillagerWaitingForHouse() override;

    // List 4 of the level save.
    void WriteRecords(GameStateDump& out) const override;
    void WriteStates(GameStateDump& out) const override;
    std::unique_ptr<Restore> StartRestore() override;

private:
    LevelScreen& level;
    std::vector<Npc*> npcs;
};

// The scripted characters of a level file: each "Npc" record becomes a
// character on the level with its script read. Returns the number of
// characters made.
int AddNpcsFromRecords(LevelScreen& level, const LevelFileData& data);
