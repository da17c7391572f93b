// The level script language: every word with its arguments, the lines that
// are skipped, the warnings, and the fitting of a script to its grid.
#include "game/scripts/LevelScript.h"
#include "framework/core/TextConversion.h"
#include "game/app/common/BuildingType.h"
#include "game/level/LevelFile.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace
{

// Widens the literal text before parsing. The returned commands form a stack: the last element is
// the first line of the script and the one that runs first, so with several lines commands[0] is
// the last line.
std::vector<CreatureCommand> Parse(const std::string& text)
{
    return ParseLevelScript(NarrowToWide(String(text.c_str())));
}

// Counts how often the warning text occurs in the whole captured log. Each search starts one
// character past the last hit, so no hit is counted twice; a script "dance\njump" gives 2.
int CountUnknown(const LogCapture& log)
{
    const std::string all = log.All();
    int count = 0;
    for (size_t at = all.find(UnknownScriptCommandWarning); at != std::string::npos;
         at = all.find(UnknownScriptCommandWarning, at + 1))
        ++count;
    return count;
}

using Check = std::function<void(const CreatureCommand&)>;

// One row of the word table: a single script line, the action it must build and a check of its
// arguments. The defaults shared by the rows are checked in the loop, so a check looks only at
// what its own word sets.
struct WordCase
{
    const char* line;
    int32_t action;
    // Must hold a callable, because calling an empty std::function throws; words without arguments
    // pass the do-nothing lambda instead.
    Check check;
};

// Gives a std::string, so that the comparisons go by content and a failure prints readable text. T
// below does the same for narrow strings.
std::string W(const WString& text)
{
    return WideToNarrow(text).c_str();
}

std::string T(const String& text)
{
    return text.c_str();
}

} // namespace

TEST(LevelScriptTest, EveryWordBuildsItsCommand)
{
    const auto none = [](const CreatureCommand&) {};
    // The inner lambda copies the pointer, since the parameter is gone by the time the check runs.
    // The pointer itself stays valid because string literals live as long as the program.
    const auto text0 = [](const char* expected)
    { return [expected](const CreatureCommand& c) { EXPECT_EQ(T(c.texts[0]), expected); }; };
    // Expects the four floats of a position or an area. Numbers the line leaves out read as 0, so
    // "runto 3 4.5" is checked as 3, 4.5, 0, 0, and "kickAwayHumans 1.5 2 3" gets a height of 0.
    const auto rect = [](float a, float b, float cc, float d)
    {
        return [=](const CreatureCommand& c)
        {
            EXPECT_FLOAT_EQ(c.values[0], a);
            EXPECT_FLOAT_EQ(c.values[1], b);
            EXPECT_FLOAT_EQ(c.values[2], cc);
            EXPECT_FLOAT_EQ(c.values[3], d);
        };
    };
    const WordCase cases[] = {
        {"activategoal goal1", ScriptAction::ActivateGoal, text0("goal1")},
        {"hide", ScriptAction::Hide, none},
        {"showhiddenobject", ScriptAction::ShowHiddenObject, none},
        {"hidehiddenobject", ScriptAction::HideHiddenObject, none},
        {"createsphinx", ScriptAction::CreateSphinx, none},
        {"createBuilding Theatre 4 5 notConstructed", ScriptAction::CreateBuilding,
         [](const CreatureCommand& c)
         {
             // The name stays as written in texts[0], while ints[3] holds the type number found
             // for it. The next row writes "theatre" in small letters and must still build a
             // command, so the lookup ignores case.
             EXPECT_EQ(T(c.texts[0]), "Theatre");
             EXPECT_EQ(c.ints[0], 4);
             EXPECT_EQ(c.ints[1], 5);
             EXPECT_EQ(c.ints[2], ScriptBuildingState::NotConstructed);
             EXPECT_EQ(c.ints[3], BuildingType::Theatre);
         }},
        {"createBuilding theatre 0x10 010 ISBURNOUT", ScriptAction::CreateBuilding,
         [](const CreatureCommand& c)
         {
             EXPECT_EQ(c.ints[0], 16); // hexadecimal
             EXPECT_EQ(c.ints[1], 8);  // octal
             EXPECT_EQ(c.ints[2], ScriptBuildingState::BurntOut);
         }},
        {"growWheat field", ScriptAction::GrowWheat, text0("field")},
        {"patrol 5 6 3 2", ScriptAction::Patrol, rect(5, 6, 3, 2)},
        {"kickAwayHumans 1.5 2 3", ScriptAction::KickAwayHumans, rect(1.5f, 2, 3, 0)},
        {"panic 1 2 3 4", ScriptAction::Panic, rect(1, 2, 3, 4)},
        {"setSquaresVar lock 1 2 3 4", ScriptAction::SetSquaresVar,
         [](const CreatureCommand& c)
         {
             // The squares of this word are whole numbers and go to ints, as column, row, width
             // and height; the areas of patrol and panic go to the floats in values.
             EXPECT_EQ(W(c.wideTexts[0]), "lock");
             EXPECT_EQ(c.ints, (std::array<int32_t, 4>{1, 2, 3, 4}));
         }},
        {"panicAllEnemy", ScriptAction::PanicAllEnemy, none},
        {"popup !", ScriptAction::Popup,
         [](const CreatureCommand& c) { EXPECT_EQ(c.number, ScriptPopup::WantTalk); }},
        {"popup :)", ScriptAction::Popup, [](const CreatureCommand& c) { EXPECT_EQ(c.number, 2); }},
        {"popup :(", ScriptAction::Popup, [](const CreatureCommand& c) { EXPECT_EQ(c.number, 3); }},
        {"popup HELP", ScriptAction::Popup,
         [](const CreatureCommand& c) { EXPECT_EQ(c.number, 4); }},
        {"popup hurry", ScriptAction::Popup,
         [](const CreatureCommand& c) { EXPECT_EQ(c.number, 5); }},
        {"popup alarm", ScriptAction::Popup,
         [](const CreatureCommand& c) { EXPECT_EQ(c.number, 6); }},
        {"popup nohome", ScriptAction::Popup,
         [](const CreatureCommand& c) { EXPECT_EQ(c.number, 7); }},
        {"popup text Tutorial.Hello", ScriptAction::Popup,
         [](const CreatureCommand& c)
         {
             EXPECT_EQ(c.number, ScriptPopup::Text);
             EXPECT_EQ(T(c.texts[0]), "Tutorial.Hello");
             // "text" and "redtext" share one popup number, so the word itself is kept in texts[1]
             // to tell them apart.
             EXPECT_EQ(T(c.texts[1]), "text");
         }},
        {"popup redtext a b  c", ScriptAction::Popup,
         [](const CreatureCommand& c)
         {
             EXPECT_EQ(c.number, ScriptPopup::Text);
             EXPECT_EQ(T(c.texts[0]), "a b  c"); // the empty word keeps its blank
             EXPECT_EQ(T(c.texts[1]), "redtext");
         }},
        {"popup text", ScriptAction::Popup,
         [](const CreatureCommand& c) { EXPECT_EQ(c.number, 0); }},
        {"popup shout", ScriptAction::Popup,
         [](const CreatureCommand& c) { EXPECT_EQ(c.number, 0); }},
        {"runto 3 4.5", ScriptAction::RunTo, rect(3, 4.5f, 0, 0)},
        {"setdir Up", ScriptAction::SetDir,
         [](const CreatureCommand& c) { EXPECT_FLOAT_EQ(c.angle, 90.0f); }},
        {"setdir 45", ScriptAction::SetDir,
         [](const CreatureCommand& c) { EXPECT_FLOAT_EQ(c.angle, 45.0f); }},
        {"setdir left", ScriptAction::SetDir,
         [](const CreatureCommand& c) { EXPECT_FLOAT_EQ(c.angle, 180.0f); }},
        {"setdir DOWN", ScriptAction::SetDir,
         [](const CreatureCommand& c) { EXPECT_FLOAT_EQ(c.angle, 270.0f); }},
        {"setdir right", ScriptAction::SetDir,
         [](const CreatureCommand& c) { EXPECT_FLOAT_EQ(c.angle, 0.0f); }},
        {"setpos 7 8", ScriptAction::SetPos, rect(7, 8, 0, 0)},
        {"show", ScriptAction::Show, none},
        {"spawn", ScriptAction::Spawn, none},
        {"wait 2", CreatureAction::Wait,
         [](const CreatureCommand& c) { EXPECT_FLOAT_EQ(c.time, 2.0f); }},
        {"WAIT", CreatureAction::Wait,
         [](const CreatureCommand& c) { EXPECT_FLOAT_EQ(c.time, -1.0f); }},
        {"wait  5", CreatureAction::Wait, // the empty word between the blanks
         [](const CreatureCommand& c) { EXPECT_FLOAT_EQ(c.time, 0.0f); }},
        {"waitclick", ScriptAction::WaitClick, none},
        {"waithouse", ScriptAction::WaitHouse, none},
        {"waitgoal g2", ScriptAction::WaitGoal, text0("g2")},
        {"WaitTrigger Construction.Constructed.hut1", ScriptAction::WaitTrigger,
         [](const CreatureCommand& c)
         {
             EXPECT_EQ(T(c.texts[0]), "Construction.Constructed.hut1");
             // Parsing keeps only the trigger's text. The condition is made once a character runs
             // the script, so it must still be null here.
             EXPECT_EQ(c.condition, nullptr);
         }},
        {"linknpctogoal goal1", ScriptAction::LinkNpcToGoal, text0("goal1")},
        {"walkto 10 12", ScriptAction::WalkTo, rect(10, 12, 0, 0)},
        {"showDialogLeft Elder 300", ScriptAction::ShowDialogLeft,
         [](const CreatureCommand& c)
         {
             EXPECT_EQ(T(c.texts[0]), "Elder");
             EXPECT_EQ(c.number, 300);
         }},
        {"showDialogRight Chief", ScriptAction::ShowDialogRight,
         [](const CreatureCommand& c)
         {
             EXPECT_EQ(T(c.texts[0]), "Chief");
             // The number after the name is optional. Without it the command is still built, with
             // 0 in its place.
             EXPECT_EQ(c.number, 0);
         }},
        {"hideDialog All", ScriptAction::HideDialog, text0("All")},
        {"addDialogText Elder Tutorial.Line1", ScriptAction::AddDialogText,
         [](const CreatureCommand& c)
         {
             EXPECT_EQ(T(c.texts[0]), "Elder");
             EXPECT_EQ(W(c.wideTexts[0]), "Tutorial.Line1");
             // Without a third and fourth word the line has no trigger text, and the number stays
             // 0.
             EXPECT_EQ(T(c.texts[1]), "");
             EXPECT_EQ(c.number, 0);
         }},
        {"addDialogText Elder Key WAIT.Goal.Completed.g1 waitingDialog",
         ScriptAction::AddDialogText,
         [](const CreatureCommand& c)
         {
             // The leading "WAIT." is cut off and only the rest is kept as the trigger text. The
             // word after it turns the number from 0 to 1.
             EXPECT_EQ(T(c.texts[1]), "Goal.Completed.g1");
             EXPECT_EQ(c.number, 1);
         }},
        {"waitDialog All", ScriptAction::WaitDialog, text0("All")},
        {"pauseGame", ScriptAction::PauseGame, none},
        {"resumeGame", ScriptAction::ResumeGame, none},
        {"fixedConstructArea 1 2 3 4", ScriptAction::FixedConstructArea, rect(1, 2, 3, 4)},
        {"showHint Elder Tutorial.Hint", ScriptAction::ShowHint,
         [](const CreatureCommand& c)
         {
             EXPECT_EQ(T(c.texts[0]), "Elder");
             EXPECT_EQ(W(c.wideTexts[0]), "Tutorial.Hint");
         }},
        {"allowUserActions Build", ScriptAction::AllowUserActions, text0("Build")},
        {"levelCommand BeginStarvation", ScriptAction::LevelCommand,
         [](const CreatureCommand& c)
         {
             EXPECT_EQ(W(c.wideTexts[0]), "BeginStarvation");
             // The second argument may be missing here and is then empty, whereas setLevelVar with
             // only a name is dropped.
             EXPECT_EQ(W(c.wideTexts[1]), "");
         }},
        {"setLevelVar MaxUpgradeLevel 2", ScriptAction::SetLevelVar,
         [](const CreatureCommand& c)
         {
             EXPECT_EQ(W(c.wideTexts[0]), "MaxUpgradeLevel");
             // The value stays text; the parser does not turn "2" into a number.
             EXPECT_EQ(W(c.wideTexts[1]), "2");
         }},
        {"setEntityVar hut1 IsHidden true", ScriptAction::SetEntityVar,
         [](const CreatureCommand& c)
         {
             // The entity and the variable go to the narrow texts in the order of the line, and
             // the value goes to the wide ones.
             EXPECT_EQ(T(c.texts[0]), "hut1");
             EXPECT_EQ(T(c.texts[1]), "IsHidden");
             EXPECT_EQ(W(c.wideTexts[0]), "true");
         }},
        {"showArrow hut1", ScriptAction::ShowArrow, text0("hut1")},
        {"hideArrow hut1", ScriptAction::HideArrow, text0("hut1")},
        {"showHighlightRing hut1", ScriptAction::ShowHighlightRing, text0("hut1")},
        {"hideHighlightRing hut1", ScriptAction::HideHighlightRing, text0("hut1")},
        {"activateItem chest1", ScriptAction::ActivateItem, text0("chest1")},
        {"deactivateItem chest1", ScriptAction::DeactivateItem, text0("chest1")},
        {"ignoreTalkIdle TRUE", ScriptAction::IgnoreTalkIdle,
         [](const CreatureCommand& c) { EXPECT_EQ(c.ints[0], 1); }},
        {"ignoreTalkIdle no", ScriptAction::IgnoreTalkIdle,
         [](const CreatureCommand& c) { EXPECT_EQ(c.ints[0], 0); }},
        {"dropItems Food:5,Gold:3", ScriptAction::DropItems,
         [](const CreatureCommand& c) { EXPECT_EQ(W(c.wideTexts[0]), "Food:5,Gold:3"); }},
        {"setFlag Hut", ScriptAction::SetFlag, text0("Hut")},
        {"unsetFlag Hut", ScriptAction::UnsetFlag, text0("Hut")},
        {"waitFlag Hut", ScriptAction::WaitFlag, text0("Hut")},
        {"setDecorVisible tree1 true 1.5", ScriptAction::SetDecorVisible,
         [](const CreatureCommand& c)
         {
             EXPECT_EQ(T(c.texts[0]), "tree1");
             EXPECT_EQ(c.ints[0], 1);
             // The fade is written in seconds and kept in whole milliseconds: 1.5 becomes 1500.
             EXPECT_EQ(c.ints[1], 1500);
         }},
        {"setDecorVisible tree1 no", ScriptAction::SetDecorVisible,
         [](const CreatureCommand& c)
         {
             EXPECT_EQ(c.ints[0], 0);
             // A missing fade time counts as 0, but a missing true or no drops the whole line.
             EXPECT_EQ(c.ints[1], 0);
         }},
        {"SetInteractiveEntities a,b", ScriptAction::SetInteractiveEntities, text0("a,b")},
    };
    for (const WordCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        // A new capture for each row, so that a warning is counted against the line that caused
        // it.
        LogCapture log;
        const std::vector<CreatureCommand> commands = Parse(c.line);
        // Must stop the test on a failure, because commands[0] below would read past the end of an
        // empty vector.
        ASSERT_EQ(commands.size(), 1u);
        const CreatureCommand& command = commands[0];
        EXPECT_EQ(command.action, c.action);
        // The defaults every script command starts from.
        EXPECT_EQ(command.task, 0);
        EXPECT_EQ(command.target, nullptr);
        EXPECT_FALSE(command.isMove);
        EXPECT_EQ(command.tag, 0);
        c.check(command);
        EXPECT_EQ(CountUnknown(log), 0);
    }
}

// Each line here lacks at least one argument its word needs. Such a line gives neither a command
// nor a message, unlike an unknown word, which is reported. A bare "wait" is not in the list
// because it is valid: it builds a wait with the time -1.
TEST(LevelScriptTest, WordsWithoutTheirArgumentsAreDroppedSilently)
{
    const char* const lines[] = {
        "activategoal",
        "createBuilding Theatre 4",
        "growWheat",
        "popup",
        "setdir",
        "waitgoal",
        "WaitTrigger",
        "linknpctogoal",
        "showDialogLeft",
        "showDialogRight",
        "hideDialog",
        "addDialogText Elder",
        "waitDialog",
        "showHint Elder",
        "allowUserActions",
        "levelCommand",
        "setLevelVar Name",
        "setEntityVar a b",
        "showArrow",
        "hideArrow",
        "showHighlightRing",
        "hideHighlightRing",
        "activateItem",
        "deactivateItem",
        "ignoreTalkIdle",
        "dropItems",
        "setFlag",
        "unsetFlag",
        "waitFlag",
        "setDecorVisible tree1",
        "SetInteractiveEntities",
    };
    for (const char* line : lines)
    {
        SCOPED_TRACE(line);
        LogCapture log;
        EXPECT_TRUE(Parse(line).empty());
        // Compares the whole log and not just the unknown-word warning, so a message of another
        // kind would fail too.
        EXPECT_EQ(log.All(), "");
    }
}

TEST(LevelScriptTest, LinesCommentsAndUnknownWords)
{
    struct Case
    {
        const char* text;
        // In the order of the script, first line first, which is the reverse of the order in the
        // vector.
        std::vector<int32_t> actionsTopFirst;
        // Counts lines, not words: "  ;x show" is one unknown command, although "show" alone would
        // be valid.
        int unknown;
    };
    const Case cases[] = {
        // wait, a comment, an empty line and a popup, joined by CR LF.
        {"wait 2\r\n; comment\r\n\r\npopup !", {CreatureAction::Wait, ScriptAction::Popup}, 0},
        // Blanks before ";" make no comment.
        {"  ;x show", {}, 1},
        {"waitclick\nwaitclicks\nWait", {ScriptAction::WaitClick, CreatureAction::Wait}, 1},
        // A tab stays inside the word.
        {"hide\tnow\nshow", {ScriptAction::Show}, 1},
        {"dance\njump\n", {}, 2},
        {"   \n\r\n", {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        LogCapture log;
        const std::vector<CreatureCommand> commands = Parse(c.text);
        std::vector<int32_t> topFirst;
        // Walks from the top of the stack down. "waitclick\nwaitclicks\nWait" is stored as Wait,
        // WaitClick and comes out here as WaitClick, Wait.
        for (auto it = commands.rbegin(); it != commands.rend(); ++it)
            topFirst.push_back(it->action);
        EXPECT_EQ(topFirst, c.actionsTopFirst);
        EXPECT_EQ(CountUnknown(log), c.unknown);
    }
    // The wait of the first case is on top with its time.
    const std::vector<CreatureCommand> first = Parse(cases[0].text);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_FLOAT_EQ(first.back().time, 2.0f);
    // The front of the vector is the bottom of the stack, hence the last line of the script.
    EXPECT_EQ(first.front().number, ScriptPopup::WantTalk);
}

// Both createBuilding lines have all their arguments, so they are not dropped silently: the type
// lookup refuses them, and each logs the same warning as an unknown word. The "show" after them
// proves that parsing goes on.
TEST(LevelScriptTest, AnUnknownBuildingTypeIsSkippedWithTheWarning)
{
    LogCapture log;
    const std::vector<CreatureCommand> commands =
        Parse("createBuilding Castle 2 2\ncreateBuilding Any 2 2\nshow");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].action, ScriptAction::Show);
    EXPECT_EQ(CountUnknown(log), 2);
}

TEST(LevelScriptTest, HugeScriptsAndFadesAreCut)
{
    std::string text;
    // Goes 50 lines over the limit. The result must have exactly the limit's size, with one
    // message about the rest.
    for (int i = 0; i < MaxScriptCommands + 50; ++i)
        text += "show\n";
    LogCapture log;
    EXPECT_EQ(Parse(text).size(), static_cast<size_t>(MaxScriptCommands));
    EXPECT_NE(log.All().find("the rest is ignored"), std::string::npos);

    // One line for each odd fade time. As the vector is a stack, the results below come in
    // reverse: fades[0] belongs to "nan", the last line, and fades[2] to "1e30".
    const std::vector<CreatureCommand> fades =
        Parse("setDecorVisible a true 1e30\nsetDecorVisible a true -4\nsetDecorVisible a true nan");
    ASSERT_EQ(fades.size(), 3u);
    EXPECT_EQ(fades[0].ints[1], 0);                         // nan
    EXPECT_EQ(fades[1].ints[1], 0);                         // below zero
    // 1e30 seconds has to be limited before it becomes an integer, since converting a float that
    // does not fit is undefined in C++.
    EXPECT_EQ(fades[2].ints[1], MaxScriptFadeMilliseconds); // past an hour
}

// Validation treats the words in two ways. A building with its square off the grid is removed,
// while walk targets, areas and locked squares are pulled back onto the grid and kept.
TEST(LevelScriptTest, ValidationKeepsTheScriptOnTheGrid)
{
    // 20 columns and 10 rows, so the last valid square is column 19, row 9, while the far edge of
    // an area may reach 20 and 10.
    const ScriptGrid grid{20, 10};
    // Empty braces set an array to zeros, so a row also checks that the numbers its word does not
    // use stay 0.
    struct Case
    {
        const char* line;
        bool kept;
        std::array<float, 4> values;
        std::array<int32_t, 4> ints;
        // The value ValidateLevelScript returns. It counts commands, not numbers: "walkto 1e30 -3"
        // has both coordinates changed and still gives 1.
        int warnings;
    };
    // Areas are cut at both edges. "patrol -5 8 100 1e30" starts at 0, 8 and ends at 20, 10, which
    // leaves a size of 20 by 2. "unlock -5 -5 6 7" keeps its far edge at -5 + 6 = 1 and -5 + 7 =
    // 2, so its size shrinks to 1 by 2. A start past the right edge stops at 20 with width 0, a
    // negative width becomes 0, and "nan" or "inf" as a start gives 0. The rows with 2147483647
    // make start plus size overflow 32 bits.
    const Case cases[] = {
        {"createBuilding Theatre 3 4", true, {}, {3, 4, 0, BuildingType::Theatre}, 0},
        {"createBuilding Theatre 20 4", false, {}, {}, 1},
        {"createBuilding Theatre -1 4", false, {}, {}, 1},
        {"createBuilding Theatre 3 2147483647", false, {}, {}, 1},
        {"walkto 5 5", true, {5, 5, 0, 0}, {}, 0},
        {"walkto 1e30 -3", true, {19, 0, 0, 0}, {}, 1},
        {"runto nan 2", true, {0, 2, 0, 0}, {}, 1},
        {"setpos 25 9", true, {19, 9, 0, 0}, {}, 1},
        {"patrol 2 2 3 3", true, {2, 2, 3, 3}, {}, 0},
        {"patrol -5 8 100 1e30", true, {0, 8, 20, 2}, {}, 1},
        {"panic inf 1 1 1", true, {0, 1, 0, 1}, {}, 1},
        {"kickAwayHumans 18 0 5 5", true, {18, 0, 2, 5}, {}, 1},
        {"fixedConstructArea 0 0 1e9 1e9", true, {0, 0, 20, 10}, {}, 1},
        {"setSquaresVar lock 2 3 2 3", true, {}, {2, 3, 2, 3}, 0},
        {"setSquaresVar unlock -5 -5 6 7", true, {}, {0, 0, 1, 2}, 1},
        {"setSquaresVar lock 2147483647 0 2147483647 1", true, {}, {20, 0, 0, 1}, 1},
        {"setSquaresVar lock 0 0 -4 2", true, {}, {0, 0, 0, 2}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        LogCapture log;
        // Not const, because validation changes the numbers and removes commands in place.
        std::vector<CreatureCommand> commands = Parse(c.line);
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(ValidateLevelScript(commands, grid), c.warnings);
        ASSERT_EQ(commands.size(), c.kept ? 1u : 0u);
        if (!c.kept)
        {
            EXPECT_NE(log.All().find("off the grid; skipped"), std::string::npos);
            // A removed command leaves nothing to compare, and commands[0] would not exist.
            continue;
        }
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(commands[0].values[i], c.values[i]) << i;
            EXPECT_EQ(commands[0].ints[i], c.ints[i]) << i;
        }
    }
}

TEST(LevelScriptTest, TheDemoStorytellerUsesEveryWord)
{
    // The data folder macro must be a string literal, since it is joined to the path at compile
    // time.
    const LevelFileData data = ReadLevelFile(String(TUMBLEROOT_DATA_DIR "/Levels/Storyteller.xml"));
    // The storyteller, beside the listener who lets him go on.
    ASSERT_EQ(data.npcs.size(), 2u);
    const auto teller =
        std::find_if(data.npcs.begin(), data.npcs.end(),
                     [](const LevelNpcRecord& npc) { return npc.id == String("BullSpear"); });
    // Checked before the iterator is used, because reading through end() is undefined.
    ASSERT_NE(teller, data.npcs.end());
    EXPECT_EQ(teller->characterClass, 7);
    LogCapture log;
    std::vector<CreatureCommand> commands = ParseLevelScript(teller->script);
    // The grid size is written out here and not taken from the level data, so it has to follow if
    // the demo level changes size. A result of 0 means that no command had to be moved or removed.
    EXPECT_EQ(ValidateLevelScript(commands, ScriptGrid{25, 29}), 0);
    EXPECT_EQ(log.All(), "");
    // A set holds each action once however often the script uses it, so the counts below are 0 or
    // 1.
    std::set<int32_t> used;
    for (const CreatureCommand& command : commands)
        used.insert(command.action);
    // Walks the whole range of script word numbers. A word added to the range fails here until the
    // demo script uses it. This also catches a demo line dropped for a missing argument, which the
    // empty log above would not show.
    for (int32_t action = CreatureAction::FirstScriptWord; action <= CreatureAction::LastScriptWord;
         ++action)
    {
        // These two lie inside the range, but no word in the table above builds them; they are
        // steps of a running patrol or panic.
        if (action != ScriptAction::PatrolStep && action != ScriptAction::PanicStep)
        {
            EXPECT_EQ(used.count(action), 1u) << action;
        }
    }
    // Wait is an action of CreatureAction and not of ScriptAction, so it is checked by itself.
    EXPECT_EQ(used.count(CreatureAction::Wait), 1u);
}
