#pragma once
// What a creature does next. Every walker of a level (villager, scripted
// character, enemy, animal, decor) runs the top record of its command stack:
// a command names an action, how long it lasts or where it walks to, the task
// that pushed it and what it is about. Commands are plain values: the stack
// copies them on push and pop and they own only their texts.
//
// The two code vocabularies below are shared by every creature kind. Each
// kind handles the actions and tasks it knows and ignores the others.
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "framework/core/WString.h"

#include <array>
#include <cstdint>

class EventCondition;
class GameStateDump;
class LevelEntity;
class LevelScreen;

// What a command does while it is on top (the field `action`). Codes 2 to 55
// belong to the kinds; only those the base and several kinds share are named.
namespace CreatureAction
{
inline constexpr int32_t Wait = 0;
// The creature is invisible while the command runs.
inline constexpr int32_t Hidden = 1;
inline constexpr int32_t FadeIn = 2;
inline constexpr int32_t FadeOut = 3;
inline constexpr int32_t Walk = 4;
inline constexpr int32_t Run = 5;
// The action of a blank command.
inline constexpr int32_t Blank = 6;
inline constexpr int32_t Strike = 7;
inline constexpr int32_t Remove = 8;
inline constexpr int32_t Celebrate = 15;
// A walk that pauses for a few seconds while the level's script pause is on.
inline constexpr int32_t PausableWalk = 18;
inline constexpr int32_t NewcomerRun = 24;
inline constexpr int32_t Talk = 25;
inline constexpr int32_t Eat = 30;
inline constexpr int32_t SitDown = 31;
inline constexpr int32_t Sit = 32;
inline constexpr int32_t StandUp = 33;
inline constexpr int32_t FarmerIdle = 34;
inline constexpr int32_t WorkA = 35;
inline constexpr int32_t WorkB = 36;
inline constexpr int32_t WishBuilding = 37;
inline constexpr int32_t AdmireBuilding = 38;
inline constexpr int32_t Bath = 42;
inline constexpr int32_t Cocktail = 43;
inline constexpr int32_t Theatre = 44;
// The first and last code of the script words.
inline constexpr int32_t FirstScriptWord = 56;
inline constexpr int32_t LastScriptWord = 107;
} // namespace CreatureAction

// Why a command is there (the field `task`); 0 is every kind's idle task.
namespace CreatureTask
{
inline constexpr int32_t Idle = 0;
} // namespace CreatureTask

struct CreatureCommand
{
    // The blank command: action 6, no time limit, nothing else.
    CreatureCommand() = default;
    CreatureCommand(int32_t task, LevelEntity* target, bool atTarget, int32_t action, float time,
                    int32_t tag, bool isMove, float x, float y);

    // Every field in a fixed order; the three references as the level's ids
    // (-1 for none). With every text empty that is 86 bytes.
    void Write(GameStateDump& dump) const;
    // Reads into a blank command. The references are looked up among the
    // entities and conditions the level already holds; an id that names
    // nothing leaves the reference null. A read past the end throws the
    // dump's read error.
    static CreatureCommand Read(GameStateDump& dump, LevelScreen* level);

    // Adding a field here means adding it to Write and Read too.
    int32_t action = CreatureAction::Blank;
    // Seconds left for a command that stays; -1 for no limit.
    float time = -1.0f;
    int32_t task = CreatureTask::Idle;
    // What the command is about; not owned.
    LevelEntity* target = nullptr;
    bool atTarget = false;
    // Walks to `point` (level screen coordinates) instead of counting time.
    bool isMove = false;
    Vector2 point;
    // The kind's own mark on the command; the base never reads it.
    int32_t tag = 0;
    int32_t number = 0;
    std::array<int32_t, 4> ints{};
    // Degrees; commands that count level time keep their start time here.
    float angle = 0.0f;
    std::array<float, 4> values{};
    // The event the command waits for; not owned.
    EventCondition* condition = nullptr;
    std::array<String, 2> texts;
    std::array<WString, 2> wideTexts;
    // A second entity the kind's logic needs; not owned.
    LevelEntity* other = nullptr;
};

// One entry of a creature's timed effects: a kind (whose meaning the creature
// kind gives), the seconds left (-1: not running) and the blocking byte, which
// is 0 for an effect that blocks the creature and 1 for one that does not.
struct TimedEffect
{
    TimedEffect() = default;
    // `blocking` is the stored byte: 0 blocks, 1 does not.
    TimedEffect(int32_t kind, float time, uint8_t blocking)
        : kind(kind), time(time), blocking(blocking)
    {
    }
    bool IsBlocking() const { return blocking == 0; }

    // kind, time, blocking byte: 9 bytes.
    void Write(GameStateDump& dump) const;
    static TimedEffect Read(GameStateDump& dump);

    int32_t kind = 0;
    float time = -1.0f;
    uint8_t blocking = 1;
};

// The level's id of an entity for the save (-1 for none).
int32_t EntityLinkId(const LevelEntity* entity);
// The entity of the level with that id, or null (also for -1 or no level).
LevelEntity* FindEntityLink(LevelScreen* level, int32_t id);
// The same, only when the entity is a T; a save that names an entity of
// another kind there is damaged and gets null rather than a wrong type.
template <class T>
T* FindEntityLinkOf(LevelScreen* level, int32_t id)
{
    return dynamic_cast<T*>(FindEntityLink(level, id));
}
