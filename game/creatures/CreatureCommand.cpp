/*
 * Writes commands and timed effects into a save and reads them back. The save carries no field
 * names, so each Write and its Read must go through the fields in the same order and change
 * together. Pointers cannot be saved: EntityLinkId turns an entity into its id and FindEntityLink
 * turns the id back. The level must therefore hold its entities and conditions before a command is
 * read.
 */
#include "game/creatures/CreatureCommand.h"

#include "game/level/EventCondition.h"
#include "game/level/EventConditionList.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelScreen.h"

CreatureCommand::CreatureCommand(int32_t task, LevelEntity* target, bool atTarget, int32_t action,
                                 float time, int32_t tag, bool isMove, float x, float y)
    : action(action), time(time), task(task), target(target), atTarget(atTarget), isMove(isMove),
      point(x, y), tag(tag)
{
}

void CreatureCommand::Write(GameStateDump& dump) const
{
    dump.WriteInt(action);
    dump.WriteInt(task);
    dump.WriteInt(tag);
    dump.WriteInt(time);
    dump.WriteByte(atTarget);
    dump.WriteByte(isMove);
    dump.WritePair(point);
    dump.WriteInt(number);
    dump.WriteInt(angle);
    // The two arrays are interleaved (ints[0], values[0], ints[1] and so on), and Read repeats
    // that pattern.
    for (int i = 0; i < 4; ++i)
    {
        dump.WriteInt(ints[i]);
        dump.WriteInt(values[i]);
    }
    for (int j = 0; j < 2; ++j)
    {
        dump.WriteString(texts[j]);
        dump.WriteWString(wideTexts[j]);
    }
    dump.WriteInt(EntityLinkId(target));
    dump.WriteInt(EntityLinkId(other));
    dump.WriteInt(EventConditionList::GetEventConditionId(condition));
}

CreatureCommand CreatureCommand::Read(GameStateDump& dump, LevelScreen* level)
{
    CreatureCommand command;
    dump.ReadInt(command.action);
    dump.ReadInt(command.task);
    dump.ReadInt(command.tag);
    dump.ReadInt(command.time);
    dump.ReadByte(command.atTarget);
    dump.ReadByte(command.isMove);
    dump.ReadPair(command.point);
    dump.ReadInt(command.number);
    dump.ReadInt(command.angle);
    for (int i = 0; i < 4; ++i)
    {
        dump.ReadInt(command.ints[i]);
        dump.ReadInt(command.values[i]);
    }
    for (int j = 0; j < 2; ++j)
    {
        dump.ReadString(command.texts[j]);
        dump.ReadWString(command.wideTexts[j]);
    }
    // The ids are read even without a level, so that the dump stands at the next record
    // afterwards.
    int32_t targetId = -1;
    int32_t otherId = -1;
    int32_t conditionId = -1;
    dump.ReadInt(targetId);
    dump.ReadInt(otherId);
    dump.ReadInt(conditionId);
    command.target = FindEntityLink(level, targetId);
    command.other = FindEntityLink(level, otherId);
    if (level != nullptr)
        command.condition = level->GetEventConditions().FindEventConditionById(conditionId);
    return command;
}

void TimedEffect::Write(GameStateDump& dump) const
{
    dump.WriteInt(kind);
    dump.WriteInt(time);
    dump.WriteByte(blocking);
}

TimedEffect TimedEffect::Read(GameStateDump& dump)
{
    TimedEffect entry;
    dump.ReadInt(entry.kind);
    dump.ReadInt(entry.time);
    dump.ReadByte(entry.blocking);
    return entry;
}

int32_t EntityLinkId(const LevelEntity* entity)
{
    return entity != nullptr ? entity->GetId() : -1;
}

// A linear search that returns the first match. Negative ids are refused before the loop, so the
// -1 written for an empty reference comes back as null.
LevelEntity* FindEntityLink(LevelScreen* level, int32_t id)
{
    if (level == nullptr || id < 0)
        return nullptr;
    for (LevelEntity* entity : level->GetEntities())
        if (entity->GetId() == id)
            return entity;
    return nullptr;
}
