// The scripted characters' part of the level's save: one creation record per
// character (its class number and identity block), then, after the other
// creatures, the state of each.
#include "framework/core/Exception.h"
#include "framework/text/TextUtils.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelScreen.h"
#include "game/scripts/Npc.h"

namespace
{
// The class number and the smallest identity block.
constexpr int kMinimumRecordBytes = 4 + 2 + 4 + 8 + 5;
} // namespace

void LevelScreen::WriteNpcRecords(GameStateDump& out) const
{
    out.WriteInt(static_cast<int32_t>(npcs.size()));
    for (const Npc* npc : npcs)
    {
        out.WriteInt(int32_t(npc->GetNpcClass()));
        npc->WriteDump(out, true);
    }
}

void LevelScreen::WriteNpcStates(GameStateDump& out) const
{
    for (const Npc* npc : npcs)
        npc->WriteDump(out, false);
}

std::vector<std::unique_ptr<Npc>> LevelScreen::ReadNpcRecords(GameStateDump& in)
{
    std::vector<std::unique_ptr<Npc>> made;
    const int32_t count = in.ReadCount(kMinimumRecordBytes);
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t npcClass = 0;
        in.ReadInt(npcClass);
        // The class picks the character's animations and sounds.
        if (npcClass < 0 || npcClass >= NpcClass::Count)
            throw Exception(FormatString(
                "Error reading game state dump: character class %i is out of range.", npcClass));
        auto npc = std::make_unique<Npc>(npcClass);
        npc->ReadDump(in, true);
        restoredEntities.push_back(npc.get());
        made.push_back(std::move(npc));
    }
    return made;
}

void LevelScreen::ReadNpcStates(GameStateDump& in, std::vector<std::unique_ptr<Npc>>& made)
{
    for (std::unique_ptr<Npc>& npc : made)
    {
        Npc* added = npc.release();
        AddEntity(added);
        added->ReadDump(in, false);
    }
    made.clear();
}
