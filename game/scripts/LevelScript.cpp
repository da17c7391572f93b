// Reading a level script into commands, and fitting them to the level's grid.
#include "game/scripts/LevelScript.h"

#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/BuildingType.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace
{

using Words = Array<WString>;

// The words after the command word: w(1) is the first argument.
class Line
{
public:
    // Only a reference to the words is kept, so a Line must not outlive the array it reads.
    // ParseLevelScript makes one as a temporary for a single build call and refills the same array
    // for the next script line.
    explicit Line(const Words& words) : words(words) {}

    // An empty word counts as present. Two blanks after the command word make word 1 empty, so
    // Has(1) is true while HasText(1) is false. Only the upper end is tested: n must not be
    // negative.
    bool Has(int n) const { return n < words.GetCount(); }
    // Present and not empty.
    bool HasText(int n) const { return Has(n) && !words[n].IsEmpty(); }
    const WString& Wide(int n) const
    {
        // One shared empty string stands in for a missing word, so a builder can read an optional
        // argument without testing for it first and the returned reference stays valid.
        static const WString empty;
        return Has(n) ? words[n] : empty;
    }
    // Narrow text keeps the low byte of every unit.
    String Text(int n) const { return WideToNarrow(Wide(n)); }
    // Read like "%i" from the start of the word: "0x" hexadecimal, a leading
    // "0" octal; no number reads 0 and a number past the int range stops at
    // its end.
    int32_t Int(int n) const
    {
        // The copy keeps the characters alive: Text returns a temporary that is gone at the end of
        // this statement.
        const std::string text = Text(n).c_str();
        errno = 0;
        const long long value = std::strtoll(text.c_str(), nullptr, 0);
        // Clamping in 64 bits before the cast keeps a large number from wrapping: "3000000000"
        // becomes 2147483647, not a negative value.
        return static_cast<int32_t>(std::clamp<long long>(
            value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }
    // Read like "%f" from the start of the word; no number reads 0.
    float Float(int n) const
    {
        const std::string text = Text(n).c_str();
        // strtof also accepts "nan" and "inf", and a number too large for a float comes back
        // infinite. A builder can therefore store values that are not finite; ValidateLevelScript
        // replaces those in coordinates and angles.
        return std::strtof(text.c_str(), nullptr);
    }
    bool Is(int n, const char16_t* word) const
    {
        // A missing word matches nothing, so a builder's test of an optional word falls through to
        // its default.
        return Has(n) && words[n].CompareNoCase(word) == 0;
    }
    int Count() const { return words.GetCount(); }

private:
    const Words& words;
};

// Fills the command from the line; false drops the line.
using Builder = bool (*)(const Line& w, CreatureCommand& c);

bool NoArguments(const Line&, CreatureCommand&)
{
    return true;
}

// For words that mean nothing without a name: a missing or empty first argument drops the line.
// TextPresent differs only in letting an empty word through.
bool TextNeeded(const Line& w, CreatureCommand& c)
{
    if (!w.HasText(1))
        return false;
    c.texts[0] = w.Text(1);
    return true;
}

bool TextPresent(const Line& w, CreatureCommand& c)
{
    if (!w.Has(1))
        return false;
    c.texts[0] = w.Text(1);
    return true;
}

// Up to four decimals; missing ones stay 0.
bool FourValues(const Line& w, CreatureCommand& c)
{
    for (int i = 0; i < 4; ++i)
        if (w.Has(i + 1))
            c.values[static_cast<size_t>(i)] = w.Float(i + 1);
    return true;
}

// A point as column and row, in the order ValidateLevelScript clips them: "walkto 5 7" gives
// values[0] = 5 and values[1] = 7. A missing number leaves its value as the command was
// constructed.
bool TwoValues(const Line& w, CreatureCommand& c)
{
    for (int i = 0; i < 2; ++i)
        if (w.Has(i + 1))
            c.values[static_cast<size_t>(i)] = w.Float(i + 1);
    return true;
}

bool CreateBuildingWord(const Line& w, CreatureCommand& c)
{
    if (!w.HasText(1) || !w.HasText(2) || !w.HasText(3))
        return false;
    // The type name is resolved while reading, so a command that gets into the stack already has a
    // valid type number in ints[3]. The name in texts[0] also serves the warning in
    // ValidateLevelScript.
    const int type = ParseBuildingType(w.Wide(1));
    if (type < 0 || IsInvalidBuildingType(type))
    {
        // A type no building has would make nothing: the line is treated as
        // a word the script does not know.
        LogPrintf("%s", UnknownScriptCommandWarning);
        return false;
    }
    c.texts[0] = w.Text(1);
    c.ints[0] = w.Int(2);
    c.ints[1] = w.Int(3);
    // A missing or unknown fourth word is no error; it means AsGiven.
    c.ints[2] = w.Is(4, u"notConstructed") ? ScriptBuildingState::NotConstructed
                : w.Is(4, u"isBurnOut")    ? ScriptBuildingState::BurntOut
                                           : ScriptBuildingState::AsGiven;
    c.ints[3] = type;
    return true;
}

// The name takes word 1, so the numbers are shifted by two: "setSquaresVar name 3 4 2 5" gives
// ints 3, 4, 2, 5, which ValidateLevelScript treats as start column, start row, width and height.
// No line is dropped here, even one without a name.
bool SetSquaresVarWord(const Line& w, CreatureCommand& c)
{
    c.wideTexts[0] = w.Wide(1);
    for (int i = 0; i < 4; ++i)
        if (w.Has(i + 2))
            c.ints[static_cast<size_t>(i)] = w.Int(i + 2);
    return true;
}

bool PopupWord(const Line& w, CreatureCommand& c)
{
    if (!w.Has(1))
        return false;
    // The order is tied to ScriptPopup: a word's code is its index plus one, so "hurry" at index 4
    // gives 5, Hurry. A new kind must keep that match, and the loop bound below must follow the
    // array's length.
    static const char16_t* const kinds[] = {u"!",     u":)",    u":(",    u"help",
                                            u"hurry", u"alarm", u"nohome"};
    c.number = ScriptPopup::None;
    for (int i = 0; i < 7; ++i)
        if (w.Is(1, kinds[i]))
            c.number = i + 1;
    // Neither "text" nor "redtext" is in the list above, so without a second word the number stays
    // None. The command is still kept, as it is for an unknown kind.
    if ((w.Is(1, u"text") || w.Is(1, u"redtext")) && w.Has(2))
    {
        c.number = ScriptPopup::Text;
        WString key = w.Wide(2);
        // The line was cut at blanks, so the words are joined again: "popup text Good day all"
        // gives the key "Good day all". Doubled blanks survive too, because the empty word between
        // them adds its own blank.
        for (int i = 3; i < w.Count(); ++i)
            key += u" " + w.Wide(i);
        c.texts[0] = WideToNarrow(key);
        // Keeps which of the two words was used, in the script's own letter case, since both share
        // the kind Text.
        c.texts[1] = w.Text(1);
    }
    return true;
}

bool SetDirWord(const Line& w, CreatureCommand& c)
{
    if (!w.Has(1))
        return false;
    // Degrees, counted from right through up. A word that is neither a direction nor a number
    // reads as 0, the same as "right"; "nan" or "inf" passes here and is replaced in
    // ValidateLevelScript.
    c.angle = w.Is(1, u"right")  ? 0.0f
              : w.Is(1, u"up")   ? 90.0f
              : w.Is(1, u"left") ? 180.0f
              : w.Is(1, u"down") ? 270.0f
                                 : w.Float(1);
    return true;
}

bool WaitWord(const Line& w, CreatureCommand& c)
{
    if (w.Has(1))
        c.time = w.Float(1);
    return true;
}

bool WaitTriggerWord(const Line& w, CreatureCommand& c)
{
    // The condition is cleared at parse time, so the command starts with only the name in
    // texts[0]. A line without a name is dropped.
    c.condition = nullptr;
    return TextNeeded(w, c);
}

bool DialogSideWord(const Line& w, CreatureCommand& c)
{
    if (!w.Has(1))
        return false;
    c.texts[0] = w.Text(1);
    c.number = w.Has(2) ? w.Int(2) : 0;
    return true;
}

bool AddDialogTextWord(const Line& w, CreatureCommand& c)
{
    if (!w.Has(1) || !w.Has(2))
        return false;
    c.texts[0] = w.Text(1);
    c.wideTexts[0] = w.Wide(2);
    // The third word counts only with the prefix "wait.", which is cut off: "wait.door" leaves
    // "door" in texts[1]. Any other word there is ignored, so it can fill the place when only the
    // fourth word is wanted.
    if (w.Has(3) && w.Text(3).CompareNoCase("wait.", 5) == 0)
        c.texts[1] = String(w.Text(3).c_str() + 5);
    if (w.Is(4, u"waitingDialog"))
        c.number = 1;
    return true;
}

bool WaitDialogWord(const Line& w, CreatureCommand& c)
{
    c.number = 0;
    return TextPresent(w, c);
}

bool ShowHintWord(const Line& w, CreatureCommand& c)
{
    if (!w.Has(1) || !w.Has(2))
        return false;
    c.texts[0] = w.Text(1);
    c.wideTexts[0] = w.Wide(2);
    return true;
}

bool LevelCommandWord(const Line& w, CreatureCommand& c)
{
    if (!w.Has(1))
        return false;
    c.wideTexts[0] = w.Wide(1);
    // The second argument is optional: Wide gives an empty string when it is missing.
    c.wideTexts[1] = w.Wide(2);
    return true;
}

bool SetLevelVarWord(const Line& w, CreatureCommand& c)
{
    if (!w.Has(1) || !w.Has(2))
        return false;
    c.wideTexts[0] = w.Wide(1);
    c.wideTexts[1] = w.Wide(2);
    return true;
}

bool SetEntityVarWord(const Line& w, CreatureCommand& c)
{
    if (!w.Has(1) || !w.Has(2) || !w.Has(3))
        return false;
    c.texts[0] = w.Text(1);
    c.texts[1] = w.Text(2);
    c.wideTexts[0] = w.Wide(3);
    return true;
}

bool TrueFlagWord(const Line& w, CreatureCommand& c)
{
    if (!w.Has(1))
        return false;
    // Only "true", in any letter case, sets the flag; "1" or "yes" gives 0.
    c.ints[0] = w.Is(1, u"true") ? 1 : 0;
    return true;
}

bool DropItemsWord(const Line& w, CreatureCommand& c)
{
    if (!w.Has(1))
        return false;
    c.wideTexts[0] = w.Wide(1);
    return true;
}

bool SetDecorVisibleWord(const Line& w, CreatureCommand& c)
{
    if (!w.HasText(1) || !w.Has(2))
        return false;
    c.texts[0] = w.Text(1);
    c.ints[0] = w.Is(2, u"true") ? 1 : 0;
    c.ints[1] = 0;
    if (w.Has(3))
    {
        // Seconds past an hour, below zero or no number at all would not fit
        // the whole milliseconds the fade keeps.
        const double ms = static_cast<double>(w.Float(3)) * 1000.0;
        const double limit = MaxScriptFadeMilliseconds;
        // Infinity and NaN become 0, not the limit. Finite times are clamped: "5000" seconds is
        // 5000000 ms and is kept as 3600000, while "-2" becomes 0.
        const double kept = std::isfinite(ms) ? std::clamp(ms, 0.0, limit) : 0.0;
        // This also catches NaN, which compares unequal to everything.
        if (kept != ms)
            LogPrintf("warning: level script: setDecorVisible fade of '%s' seconds is clipped to "
                      "%i ms\n",
                      w.Text(3), static_cast<int>(kept));
        c.ints[1] = static_cast<int32_t>(kept);
    }
    return true;
}

// One script word: its spelling, the action code put into the command, and the builder that checks
// and stores its arguments. ParseLevelScript searches these rows by word and ActionName by code,
// so a new word needs one row here, plus a case in ValidateLevelScript if it carries squares.
struct Word
{
    const char16_t* word;
    int32_t action;
    Builder build;
};

// In the order the first word is compared with them.
const Word kWords[] = {
    {u"activategoal", ScriptAction::ActivateGoal, TextNeeded},
    {u"hide", ScriptAction::Hide, NoArguments},
    {u"showhiddenobject", ScriptAction::ShowHiddenObject, NoArguments},
    {u"hidehiddenobject", ScriptAction::HideHiddenObject, NoArguments},
    {u"createsphinx", ScriptAction::CreateSphinx, NoArguments},
    {u"createBuilding", ScriptAction::CreateBuilding, CreateBuildingWord},
    {u"growWheat", ScriptAction::GrowWheat, TextNeeded},
    {u"patrol", ScriptAction::Patrol, FourValues},
    {u"kickAwayHumans", ScriptAction::KickAwayHumans, FourValues},
    {u"panic", ScriptAction::Panic, FourValues},
    {u"setSquaresVar", ScriptAction::SetSquaresVar, SetSquaresVarWord},
    {u"panicAllEnemy", ScriptAction::PanicAllEnemy, NoArguments},
    {u"popup", ScriptAction::Popup, PopupWord},
    {u"runto", ScriptAction::RunTo, TwoValues},
    {u"setdir", ScriptAction::SetDir, SetDirWord},
    {u"setpos", ScriptAction::SetPos, TwoValues},
    {u"show", ScriptAction::Show, NoArguments},
    {u"spawn", ScriptAction::Spawn, NoArguments},
    {u"wait", CreatureAction::Wait, WaitWord},
    {u"waitclick", ScriptAction::WaitClick, NoArguments},
    {u"waithouse", ScriptAction::WaitHouse, NoArguments},
    {u"waitgoal", ScriptAction::WaitGoal, TextNeeded},
    {u"WaitTrigger", ScriptAction::WaitTrigger, WaitTriggerWord},
    {u"linknpctogoal", ScriptAction::LinkNpcToGoal, TextNeeded},
    {u"walkto", ScriptAction::WalkTo, TwoValues},
    {u"showDialogLeft", ScriptAction::ShowDialogLeft, DialogSideWord},
    {u"showDialogRight", ScriptAction::ShowDialogRight, DialogSideWord},
    {u"hideDialog", ScriptAction::HideDialog, TextPresent},
    {u"addDialogText", ScriptAction::AddDialogText, AddDialogTextWord},
    {u"waitDialog", ScriptAction::WaitDialog, WaitDialogWord},
    {u"pauseGame", ScriptAction::PauseGame, NoArguments},
    {u"resumeGame", ScriptAction::ResumeGame, NoArguments},
    {u"fixedConstructArea", ScriptAction::FixedConstructArea, FourValues},
    {u"showHint", ScriptAction::ShowHint, ShowHintWord},
    {u"allowUserActions", ScriptAction::AllowUserActions, TextPresent},
    {u"levelCommand", ScriptAction::LevelCommand, LevelCommandWord},
    {u"setLevelVar", ScriptAction::SetLevelVar, SetLevelVarWord},
    {u"setEntityVar", ScriptAction::SetEntityVar, SetEntityVarWord},
    {u"showArrow", ScriptAction::ShowArrow, TextPresent},
    {u"hideArrow", ScriptAction::HideArrow, TextPresent},
    {u"showHighlightRing", ScriptAction::ShowHighlightRing, TextPresent},
    {u"hideHighlightRing", ScriptAction::HideHighlightRing, TextPresent},
    {u"activateItem", ScriptAction::ActivateItem, TextPresent},
    {u"deactivateItem", ScriptAction::DeactivateItem, TextPresent},
    {u"ignoreTalkIdle", ScriptAction::IgnoreTalkIdle, TrueFlagWord},
    {u"dropItems", ScriptAction::DropItems, DropItemsWord},
    {u"setFlag", ScriptAction::SetFlag, TextPresent},
    {u"unsetFlag", ScriptAction::UnsetFlag, TextPresent},
    {u"waitFlag", ScriptAction::WaitFlag, TextNeeded},
    {u"setDecorVisible", ScriptAction::SetDecorVisible, SetDecorVisibleWord},
    {u"SetInteractiveEntities", ScriptAction::SetInteractiveEntities, TextNeeded},
};

// Finds the script word for an action code, for warnings. A code without a row, such as
// PatrolStep, gives "?".
const char* ActionName(int32_t action)
{
    for (const Word& word : kWords)
        if (word.action == action)
        {
            // Static, so that the returned pointer outlives the call. The next call on the same
            // thread overwrites it, so the name must be used before asking for another.
            static thread_local String name;
            name = WideToNarrow(WString(word.word));
            return name.c_str();
        }
    return "?";
}

} // namespace

// Each line is split into words, looked up in kWords and passed to that row's builder. Accepted
// commands are collected in script order and reversed once at the end, so the command to run first
// can be taken from the back.
std::vector<CreatureCommand> ParseLevelScript(const WString& text)
{
    std::vector<CreatureCommand> commands;
    Array<WString> pieces;
    SplitWide(pieces, text, u"\r\n");
    Words words;
    bool cut = false;
    for (const WString& piece : pieces)
    {
        // A comment begins with ";" in its very first place.
        if (piece.IsEmpty() || piece[0] == u';')
            continue;
        // Only the blank parts words: two blanks give an empty word between
        // them, and a tab stays inside its word.
        SplitWide(words, TrimWide(piece), u" ");
        if (words.IsEmpty())
            continue;
        // The first word is compared ignoring case, and an unknown one costs only its own line. A
        // ";" after leading blanks is not seen as a comment above, so such a line ends up here as
        // an unknown word.
        const Word* found = nullptr;
        for (const Word& word : kWords)
            if (words[0].CompareNoCase(word.word) == 0)
            {
                found = &word;
                break;
            }
        if (found == nullptr)
        {
            LogPrintf("%s", UnknownScriptCommandWarning);
            continue;
        }
        // Every command starts from the same values; the builder sets only the fields its word
        // uses and leaves the others as constructed.
        CreatureCommand command(CreatureTask::Idle, nullptr, false, found->action, -1.0f, 0, false,
                                0.0f, 0.0f);
        if (!found->build(Line(words), command))
            continue;
        // Tested after the build, so dropped lines do not use up the limit. A script with exactly
        // 1000 usable commands is not cut; the warning needs one more.
        if (static_cast<int>(commands.size()) >= MaxScriptCommands)
        {
            cut = true;
            break;
        }
        commands.push_back(std::move(command));
    }
    if (cut)
        LogPrintf("warning: level script: more than %i commands; the rest is ignored\n",
                  MaxScriptCommands);
    // The first line ends on top.
    std::reverse(commands.begin(), commands.end());
    return commands;
}

namespace
{

// Clips a value into [low, high]; a value that is no number becomes `low`.
bool ClipFloat(float& value, float low, float high)
{
    // Infinities go to `low` as well, even positive ones. The caller must pass low <= high, which
    // std::clamp requires.
    const float kept = std::isfinite(value) ? std::clamp(value, low, high) : low;
    const bool changed = kept != value;
    value = kept;
    return changed;
}

// A rectangle (start, size) on one axis clipped into [0, limit].
bool ClipSpanFloat(float& start, float& size, float limit)
{
    if (!std::isfinite(start) || !std::isfinite(size))
    {
        start = 0.0f;
        size = 0.0f;
        return true;
    }
    // Both ends are clipped and the size is taken from what is left: with limit 10, start 8 and
    // size 5 become 8 and 2, and start -2 and size 5 become 0 and 3.
    const float from = std::clamp(start, 0.0f, limit);
    const float to = std::clamp(start + size, 0.0f, limit);
    const bool changed = from != start || to - from != size;
    start = from;
    size = to - from;
    return changed;
}

bool ClipSpanInt(int32_t& start, int32_t& size, int limit)
{
    // In 64 bits: start + size of two int32 values may not fit 32.
    const int64_t from = std::clamp<int64_t>(start, 0, limit);
    // Using `from` as the lower bound keeps the size from going negative: start 5 with size -3
    // becomes size 0. A start past the limit, such as 12 of 10, also ends as an empty span, at 10.
    const int64_t to = std::clamp<int64_t>(int64_t(start) + int64_t(size), from, limit);
    const bool changed = from != start || to - from != size;
    start = static_cast<int32_t>(from);
    size = static_cast<int32_t>(to - from);
    return changed;
}

} // namespace

int ValidateLevelScript(std::vector<CreatureCommand>& commands, const ScriptGrid& grid)
{
    int warnings = 0;
    // A point must lie on a square, so on 20 columns it stops at 19, whereas a rectangle's far
    // edge may reach 20. The max keeps the upper bound from falling below 0 on an empty grid.
    const float lastColumn = static_cast<float>(std::max(grid.columns - 1, 0));
    const float lastRow = static_cast<float>(std::max(grid.rows - 1, 0));
    const auto warn = [&](const CreatureCommand& c, const char* what)
    {
        LogPrintf("warning: level script: %s %s\n", ActionName(c.action), what);
        ++warnings;
    };
    // Kept commands are moved over in their old order, so the top of the stack stays at the back.
    std::vector<CreatureCommand> kept;
    kept.reserve(commands.size());
    for (CreatureCommand& c : commands)
    {
        switch (c.action)
        {
        case ScriptAction::CreateBuilding:
            if (c.ints[0] < 0 || c.ints[1] < 0 || c.ints[0] >= grid.columns ||
                c.ints[1] >= grid.rows)
            {
                LogPrintf("warning: level script: createBuilding %s at square (%i, %i) is off "
                          "the grid; skipped\n",
                          c.texts[0], c.ints[0], c.ints[1]);
                ++warnings;
                // Continues the loop over the commands, not just the switch, so this command never
                // reaches push_back.
                continue;
            }
            break;
        case ScriptAction::RunTo:
        case ScriptAction::WalkTo:
        case ScriptAction::SetPos:
        {
            // Each axis is clipped in its own statement. Joined directly with ||, a clipped column
            // would leave the row unclipped.
            const bool x = ClipFloat(c.values[0], 0.0f, lastColumn);
            const bool y = ClipFloat(c.values[1], 0.0f, lastRow);
            if (x || y)
                warn(c, "reaches off the grid; clipped to it");
            break;
        }
        case ScriptAction::Patrol:
        case ScriptAction::Panic:
        case ScriptAction::KickAwayHumans:
        case ScriptAction::FixedConstructArea:
        {
            const bool x =
                ClipSpanFloat(c.values[0], c.values[2], static_cast<float>(grid.columns));
            const bool y = ClipSpanFloat(c.values[1], c.values[3], static_cast<float>(grid.rows));
            if (x || y)
                warn(c, "rectangle reaches off the grid; clipped to it");
            break;
        }
        case ScriptAction::SetSquaresVar:
        {
            const bool x = ClipSpanInt(c.ints[0], c.ints[2], grid.columns);
            const bool y = ClipSpanInt(c.ints[1], c.ints[3], grid.rows);
            if (x || y)
                warn(c, "rectangle reaches off the grid; clipped to it");
            break;
        }
        case ScriptAction::SetDir:
            // Only infinities and NaN are replaced; a finite angle such as 720 passes unchanged.
            if (!std::isfinite(c.angle))
            {
                warn(c, "angle is no number; 0 is taken");
                c.angle = 0.0f;
            }
            break;
        default:
            break;
        }
        kept.push_back(std::move(c));
    }
    // The old list now holds moved-from commands; the swap hands the caller the kept ones and lets
    // the old ones go with the local vector.
    commands.swap(kept);
    return warnings;
}
