#include "game/scripts/LevelNpcs.h"

#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"
#include "game/scripts/Npc.h"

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
