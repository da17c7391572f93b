#pragma once
// The level script language: the text of a scripted character's "script"
// element, one command per line, becomes the character's command stack. The
// first line ends on top of the stack, so it runs first.
//
// Reading is in two steps. ParseLevelScript knows only the words: it cuts the
// text into lines and words, skips comments and logs every first word that
// is no command. ValidateLevelScript then fits the commands to the level they
// run on: a script must never reach outside its level, so squares and
// rectangles off the grid are skipped or clipped to it, each with a warning.
#include "framework/core/WString.h"
#include "game/creatures/CreatureCommand.h"

#include <cstdint>
#include <vector>

// The action codes of the script words (the field `action`).
namespace ScriptAction
{
inline constexpr int32_t ActivateGoal = 56;
// The character's own steps while it patrols or panics; no word makes them.
inline constexpr int32_t PatrolStep = 57;
inline constexpr int32_t PanicStep = 58;
inline constexpr int32_t Panic = 59;
inline constexpr int32_t Patrol = 60;
inline constexpr int32_t Popup = 61;
inline constexpr int32_t RunTo = 62;
inline constexpr int32_t KickAwayHumans = 63;
inline constexpr int32_t Hide = 64;
inline constexpr int32_t SetDir = 65;
inline constexpr int32_t SetPos = 66;
inline constexpr int32_t Show = 67;
inline constexpr int32_t Spawn = 68;
inline constexpr int32_t WaitClick = 69;
inline constexpr int32_t WaitHouse = 70;
inline constexpr int32_t WaitGoal = 71;
inline constexpr int32_t WaitTrigger = 72;
inline constexpr int32_t WalkTo = 73;
inline constexpr int32_t ShowDialogRight = 74;
inline constexpr int32_t ShowDialogLeft = 75;
inline constexpr int32_t HideDialog = 76;
inline constexpr int32_t AddDialogText = 77;
inline constexpr int32_t WaitDialog = 78;
inline constexpr int32_t ShowHiddenObject = 79;
inline constexpr int32_t HideHiddenObject = 80;
inline constexpr int32_t PauseGame = 81;
inline constexpr int32_t ResumeGame = 82;
inline constexpr int32_t FixedConstructArea = 83;
inline constexpr int32_t ShowHint = 84;
inline constexpr int32_t AllowUserActions = 85;
inline constexpr int32_t LevelCommand = 86;
inline constexpr int32_t SetLevelVar = 87;
inline constexpr int32_t SetEntityVar = 88;
inline constexpr int32_t ShowArrow = 89;
inline constexpr int32_t HideArrow = 90;
inline constexpr int32_t ShowHighlightRing = 91;
inline constexpr int32_t HideHighlightRing = 92;
inline constexpr int32_t ActivateItem = 93;
inline constexpr int32_t DeactivateItem = 94;
inline constexpr int32_t IgnoreTalkIdle = 95;
inline constexpr int32_t DropItems = 96;
inline constexpr int32_t SetFlag = 97;
inline constexpr int32_t UnsetFlag = 98;
inline constexpr int32_t WaitFlag = 99;
inline constexpr int32_t LinkNpcToGoal = 100;
inline constexpr int32_t SetDecorVisible = 101;
inline constexpr int32_t SetInteractiveEntities = 102;
inline constexpr int32_t CreateSphinx = 103;
inline constexpr int32_t CreateBuilding = 104;
inline constexpr int32_t GrowWheat = 105;
inline constexpr int32_t PanicAllEnemy = 106;
inline constexpr int32_t SetSquaresVar = 107;
} // namespace ScriptAction

// "createBuilding" keeps its request in the command until it runs: `texts`
// [0] the type name, `ints` [0] and [1] the column and row, [2] one of these
// and [3] the building type number.
namespace ScriptBuildingState
{
inline constexpr int32_t AsGiven = 0;
inline constexpr int32_t NotConstructed = 1;
inline constexpr int32_t BurntOut = 2;
} // namespace ScriptBuildingState

// The popup kinds of "popup" (the field `number`).
namespace ScriptPopup
{
inline constexpr int32_t None = 0;
inline constexpr int32_t WantTalk = 1;
inline constexpr int32_t Smile = 2;
inline constexpr int32_t Panic = 3;
inline constexpr int32_t Help = 4;
inline constexpr int32_t Hurry = 5;
inline constexpr int32_t Alarm = 6;
inline constexpr int32_t NoHome = 7;
inline constexpr int32_t Talking = 8;
inline constexpr int32_t Text = 9;
} // namespace ScriptPopup

// The log line of a first word that is no command.
inline constexpr const char* UnknownScriptCommandWarning = "warning: Unknown script command.\n";

// A script with more command lines than this keeps only the first ones: the
// stack of a character stays of a size its level can run and save.
inline constexpr int MaxScriptCommands = 1000;
// The longest fade "setDecorVisible" takes, in milliseconds (an hour).
inline constexpr int32_t MaxScriptFadeMilliseconds = 3600 * 1000;

// The command stack of the script, bottom first: the last line at index 0,
// the first line at the back (the top). Lines that are no command are logged
// and skipped; known words whose arguments are missing are dropped silently.
std::vector<CreatureCommand> ParseLevelScript(const WString& text);

// The grid a script runs on.
struct ScriptGrid
{
    int columns = 0;
    int rows = 0;
};

// Fits the parsed commands to the grid: a building off the grid is skipped,
// squares, points and rectangles reaching outside it are clipped into it,
// and values that are no numbers are refused; each with a warning that
// names the word. Returns the number of warnings written.
int ValidateLevelScript(std::vector<CreatureCommand>& commands, const ScriptGrid& grid);
