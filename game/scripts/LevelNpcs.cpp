/*
 * Keeps the level's list of characters, answers lookups by name, goal and pending script command,
 * and carries the characters through a save and back. Saving takes two passes over the same list:
 * WriteRecords puts down the count, classes and identity blocks, then WriteStates the rest.
 * Restoring mirrors this through NpcRestore, whose ReadRecords must run before ReadStates.
 * Characters from a level file instead come in through AddNpcsFromRecords.
 */
#include "game/scripts/LevelNpcs.h"

#include "framework/core/Exception.h"
#include "framework/text/TextUtils.h"
#include "game/creatures/Stovik.h"
#include "game/level/EntityLists.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelPartOf.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/scripts/LevelScript.h"
#include "game/scripts/Npc.h"

#include <memory>

namespace
{

// The class number and the smallest identity block.
constexpr int kMinimumRecordBytes = 4 + 2 + 4 + 8 + 5;

// The saved characters, owned here until they join the level.
class NpcRestore final : public LevelSaveBlock::Restore
{
public:
    explicit NpcRestore(LevelScreen& level) : level(level) {}

    // Fills made with bare pointers in saved order while npcs keeps ownership, so an exception on
    // a bad class or a damaged dump frees the characters read so far.
    void ReadRecords(GameStateDump& in, std::vector<LevelEntity*>& made) override
    {
        const int32_t count = in.ReadCount(kMinimumRecordBytes);
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t npcClass = 0;
            in.ReadInt(npcClass);
            // The class picks the character's animations and sounds.
            if (npcClass < 0 || npcClass >= NpcClass::Count)
                throw Exception(FormatString(
                    "Error reading game state dump: character class %i is out of range.",
                    npcClass));
            auto npc = std::make_unique<Npc>(npcClass);
            npc->ReadDump(in, true);
            made.push_back(npc.get());
            npcs.push_back(std::move(npc));
        }
    }

    // State blocks carry no class or name, so they are matched to characters by position alone:
    // the loop must follow the order in which ReadRecords built them.
    void ReadStates(GameStateDump& in) override
    {
        for (std::unique_ptr<Npc>& npc : npcs)
        {
            // Ownership leaves the unique_ptr before the character joins the level, and its state
            // is read only once it is there.
            Npc* added = npc.release();
            level.AddEntity(added);
            added->ReadDump(in, false);
        }
        npcs.clear();
    }

private:
    LevelScreen& level;
    std::vector<std::unique_ptr<Npc>> npcs;
};

} // namespace

template class LevelPartOf<LevelNpcs>;
template struct LevelPartFace<LevelNpcs, ScriptCharacterLink>;
template struct LevelPartFace<LevelNpcs, LevelSaveBlock>;

void LevelNpcs::Add(Npc* npc)
{
    AddOnce(npcs, npc);
}

void LevelNpcs::Remove(Npc* npc)
{
    RemoveFrom(npcs, npc);
}

// LevelGoals::RemoveOrphans drops an unstarted goal that does not start by itself when this
// returns false, so the scripts must be parsed before that runs.
bool LevelNpcs::IsGoalNamedByScript(const Goal& goal) const
{
    for (const Npc* npc : npcs)
    {
        // A linked goal is pointed at: it must stay while the link does.
        if (npc->IsGoalLinked(&goal))
            return true;
        for (const CreatureCommand& command : npc->GetCommands())
            if ((command.action == ScriptAction::ActivateGoal ||
                 command.action == ScriptAction::LinkNpcToGoal) &&
                CompareNoCase(command.texts[0], goal.GetId()) == 0)
                return true;
    }
    return false;
}

Npc* LevelNpcs::Find(const String& name) const
{
    // Walking backwards makes the latest of several equal names win: with "Ann", "Bob", "ann" in
    // the list, looking up "Ann" gives the third.
    for (auto it = npcs.rbegin(); it != npcs.rend(); ++it)
        if (CompareNoCase((*it)->GetName(), name) == 0)
            return *it;
    return nullptr;
}

void LevelNpcs::ShowPopup(const String& character, int kind)
{
    // The last character of that name speaks.
    if (Npc* npc = Find(character))
        npc->ShowPopup(kind, String(), false);
}

Stovik* LevelNpcs::TakeVillagerWaitingForHouse()
{
    // The level's entity order, as the characters joined it.
    for (LevelEntity* entity : level.GetEntities())
    {
        auto* npc = dynamic_cast<Npc*>(entity);
        const CreatureCommand* wait = npc != nullptr ? npc->GetPendingWait() : nullptr;
        if (wait == nullptr || wait->action != ScriptAction::WaitHouse)
            continue;
        // A waiting character that yields no villager does not end the search; the next one
        // waiting for a house is tried.
        if (Stovik* villager = npc->SpawnVillager())
            return villager;
    }
    return nullptr;
}

void LevelNpcs::WriteRecords(GameStateDump& out) const
{
    out.WriteInt(static_cast<int32_t>(npcs.size()));
    for (const Npc* npc : npcs)
    {
        out.WriteInt(int32_t(npc->GetNpcClass()));
        npc->WriteDump(out, true);
    }
}

void LevelNpcs::WriteStates(GameStateDump& out) const
{
    // No count is written here, since the one from WriteRecords serves both passes; the list must
    // not change between them.
    for (const Npc* npc : npcs)
        npc->WriteDump(out, false);
}

std::unique_ptr<LevelSaveBlock::Restore> LevelNpcs::StartRestore()
{
    return std::make_unique<NpcRestore>(level);
}

int AddNpcsFromRecords(LevelScreen& level, const LevelFileData& data)
{
    int made = 0;
    for (const LevelNpcRecord& record : data.npcs)
    {
        auto* npc = new Npc(record.characterClass);
        npc->SetName(record.id);
        npc->SetClassName(record.classText);
        npc->SetMapPosition(static_cast<float>(record.position.x),
                            static_cast<float>(record.position.y));
        // On the level first: the script is fitted to the level's grid.
        level.AddEntity(npc);
        npc->ParseScript(record.script);
        ++made;
    }
    return made;
}
