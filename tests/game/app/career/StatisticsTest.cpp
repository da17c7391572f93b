// The play log "stats.xml" and the report script made from it.
#include "game/app/career/PlayStatistics.h"

#include "tests/game/app/career/ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace profiletest;

namespace
{

// Builds services that need no real machine. The opened list is captured by pointer, so it has to
// outlive each PlayStatistics that uses the result. The device information and template folder are
// left unset; tests that need them add them.
PlayStatistics::Services TestServices(std::vector<int> random, std::vector<std::string>* opened)
{
    PlayStatistics::Services services;
    services.randomInt = Scripted(std::move(random));
    services.openDocument = [opened](const String& path)
    {
        opened->push_back(path.c_str());
        return true;
    };
    // A processor speed of 0 stands for unknown: the second golden session has no cpuMhz
    // attribute, while a memory size of 0 is written as 0.
    services.processorMhz = [] { return 0; };
    services.totalMemory = [] { return uint64_t(0); };
    return services;
}

Array<uint8_t> Bytes(const std::string& text)
{
    Array<uint8_t> bytes;
    bytes.SetSize(static_cast<int>(text.size()));
    // For an empty text the array may have no storage, and memcpy must not be given a null pointer
    // even for zero bytes.
    if (!text.empty())
        std::memcpy(bytes.GetData(), text.data(), text.size());
    return bytes;
}

// The byte order mark stands once at the start of the log, not before each session. The line end
// between the sessions comes with the second one, since a log ends directly after its last closing
// element. The second session has no levels and an id of zeros from its empty random script.
const char TwoSessionsGolden[] =
    "\xEF\xBB\xBF<session id=\"000100020A0B0C0D\" cpuMhz=\"2400\" memMb=\"8197\" "
    "videoAdapter=\"Soft Renderer\" videoMemMb=\"64\" loadingTime=\"3.5\">\r\n"
    "  <level player=\"Jo &quot;x&quot; &lt;/script&gt;\" exitReason=\"VICTORY\" "
    "levelName=\"1\" loadingTime=\"1.5\" avarageFps=\"59.9\" gameplayTime=\"120.0\" "
    "dragUsedPercent=\"33.3%\" numberOfStrikes=\"3\" avarageStrikeTime=\"3.3\">\r\n"
    "    <hiddenObjects exitReason=\"COMPLETED\" playTime=\"42.1\" usedHints=\"2\">\r\n"
    "      <object name=\"Cup\" searchTime=\"3.0\" hintUsed=\"true\" />\r\n"
    "      <object name=\"Key &amp; Lock\" searchTime=\"7.7\" hintUsed=\"false\" />\r\n"
    "    </hiddenObjects>\r\n"
    "    <hiddenObjects exitReason=\"QUIT\" playTime=\"0.5\" usedHints=\"0\" />\r\n"
    "  </level>\r\n"
    "  <level player=\"\" exitReason=\"QUITGAME\" levelName=\"2\" loadingTime=\"0.0\" "
    "avarageFps=\"0.0\" gameplayTime=\"0.0\" dragUsedPercent=\"0.0%\" numberOfStrikes=\"0\" "
    "avarageStrikeTime=\"0.0\" />\r\n"
    "</session>\r\n"
    "<session id=\"0000000000000000\" memMb=\"0\" videoAdapter=\"\" videoMemMb=\"0\" "
    "loadingTime=\"0.0\"></session>";

void WriteFirstRun(const std::string& folder, std::vector<std::string>* opened)
{
    // Four random numbers of 16 bits form the session id in the order drawn: 1, 2, 0x0A0B and
    // 0x0C0D give 000100020A0B0C0D.
    PlayStatistics::Services services = TestServices({1, 2, 0x0A0B, 0x0C0D}, opened);
    services.processorMhz = [] { return 2400; };
    // The memory is given in bytes and written in whole megabytes: 8192 + 5 gives 8197, and the
    // extra 12345 bytes are dropped.
    services.totalMemory = [] { return (uint64_t(8192 + 5) << 20) + 12345; };
    // The blanks and the tab around the adapter name are there to be trimmed; the golden text has
    // the bare name.
    services.deviceInfo = [] { return StatsDeviceInfo{u"  Soft Renderer \t", 64}; };
    PlayStatistics stats(true, String(folder.c_str()), services);
    stats.StartStatsSession(3.5f);
    stats.StartStatsSession(9.0f); // once per run

    LevelStats level;
    level.playerName = u"Jo \"x\" </script>";
    level.levelName = "1";
    level.loadingTime = 1.5f;
    level.averageFps = 59.94f;
    level.gameplayTime = 120.04f;
    // The share of drags is 1 of 1 + 2 actions, written as 33.3%. The average strike time is 10.0
    // / 3, written as 3.3.
    level.villagersDragged = 1;
    level.buildingClicks = 2;
    level.strikes = 3;
    level.totalStrikeTime = 10.0f;
    HiddenObjectStatsSession scene;
    scene.exitReason = u"COMPLETED";
    scene.playTime = 42.06f;
    scene.usedHints = 2;
    scene.objects.Add(HiddenObjectStatsObject{u"Cup", 3.0f, true});
    scene.objects.Add(HiddenObjectStatsObject{u"Key & Lock", 7.7f, false});
    level.hiddenObjectSessions.Add(scene);
    // This scene has no objects, so its element closes itself instead of enclosing a list.
    HiddenObjectStatsSession left;
    left.exitReason = u"QUIT";
    left.playTime = 0.5f;
    level.hiddenObjectSessions.Add(left);
    stats.WriteLevelStats(PlayStatistics::ExitVictory, level);

    LevelStats quit;
    quit.levelName = "2";
    // Five clicks and no drag give 0.0%. There are no strikes either, and the average must come
    // out as 0.0 rather than as the result of dividing by zero.
    quit.buildingClicks = 5;
    stats.WriteLevelStats(PlayStatistics::ExitQuitGame, quit);
    stats.EndStatsSession();
}

} // namespace

// Each run adds its own top-level session element after the existing text. The log is therefore a
// sequence of elements without a declaration, not a document with one root.
TEST(Statistics, TwoRunsAppendTwoSessionsWithoutADeclaration)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    std::vector<std::string> opened;
    WriteFirstRun(folder, &opened);
    {
        PlayStatistics second(true, String(folder.c_str()), TestServices({}, &opened));
        second.StartStatsSession(0.0f);
        // The application closes the session at exit; the destructor does
        // it for one left open.
    }
    EXPECT_EQ(ReadAll(folder + "stats.xml"), TwoSessionsGolden);
    // Writing the log opens no document; that is left to the report.
    EXPECT_TRUE(opened.empty());
}

// A session is in the log only once it is whole: a run that dies during a
// long session (more levels than a write buffer holds) leaves the earlier
// sessions as they were, without half a session after them.
TEST(Statistics, TheLogOnDiskNeverHoldsAnOpenSession)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    std::vector<std::string> opened;
    WriteFirstRun(folder, &opened);
    const std::string earlier = ReadAll(folder + "stats.xml");
    PlayStatistics stats(true, String(folder.c_str()), TestServices({}, &opened));
    stats.StartStatsSession(0.0f);
    LevelStats level;
    level.playerName = u"Player";
    level.levelName = "7";
    for (int i = 0; i < 200; ++i)
        stats.WriteLevelStats(u"QUITGAME", level);
    // After 200 levels the file must still equal its earlier content byte for byte, so the open
    // session has to be held elsewhere until EndStatsSession.
    EXPECT_EQ(ReadAll(folder + "stats.xml"), earlier);
    stats.EndStatsSession();
    const std::string after = ReadAll(folder + "stats.xml");
    EXPECT_EQ(after.substr(0, earlier.size()), earlier);
    // The closing element is ten characters long and has to be the very end of the file.
    EXPECT_EQ(after.substr(after.size() - 10), "</session>");
}

// The first constructor argument is the switch. With false, the whole usual sequence of calls,
// including the report, has to leave no file and open nothing.
TEST(Statistics, NothingIsWrittenWhenSwitchedOff)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    std::vector<std::string> opened;
    PlayStatistics stats(false, String(folder.c_str()), TestServices({}, &opened));
    stats.StartStatsSession(1.0f);
    stats.WriteLevelStats(PlayStatistics::ExitRestart, LevelStats());
    stats.EndStatsSession();
    stats.WriteStatsHtml(u"P");
    EXPECT_FALSE(Exists(folder + "stats.xml"));
    EXPECT_TRUE(opened.empty());
}

// A level belongs inside a session element, so one reported before StartStatsSession is dropped,
// and it does not create the log either.
TEST(Statistics, LevelsBeforeTheSessionAreNotWritten)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    std::vector<std::string> opened;
    PlayStatistics stats(true, String(folder.c_str()), TestServices({}, &opened));
    stats.WriteLevelStats(PlayStatistics::ExitRestart, LevelStats());
    EXPECT_FALSE(Exists(folder + "stats.xml"));
}

// Each line of the log becomes one quoted piece, and the pieces are joined with plus signs. A line
// feed, with or without a carriage return before it, ends a piece, while a lone carriage return is
// kept as an escape. The tab and U+2028 become numeric escapes, and the last piece gets a line end
// the text did not have. In the player name the less-than sign of the closing script tag is
// escaped, so that an HTML parser cannot take it for the end of the script.
TEST(Statistics, ScriptGolden)
{
    const std::string xml = "\xEF\xBB\xBF<a x=\"&quot;\">\r\n"
                            "C:\\path\\file\n"
                            "\"q\"\rlone\r\n"
                            "\te\xE2\x80\xA8nd";
    const std::string expected =
        "var xml=\"\xEF\xBB\xBF<a x=\\\"&quot;\\\">\\n\" +\r\n"
        "        \"C:\\\\path\\\\file\\n\" +\r\n"
        "        \"\\\"q\\\"\\rlone\\n\" +\r\n"
        "        \"\\u0009e\\u2028nd\\n\";\n"
        "var playerName=\"Jo \\\"x\\\" \\u003C/script>\\\\ \xC3\xA9\\u000A\";\n";
    EXPECT_EQ(PlayStatistics::MakeStatsScript(Bytes(xml), u"Jo \"x\" </script>\\ \u00E9\n"),
              expected);
}

// A final line end does not start another piece, so "a" and "b" with line ends give two pieces,
// while an empty line in the middle gives a piece of its own. A carriage return at the very end
// has no line feed after it and is kept, followed by the added line end.
TEST(Statistics, ScriptLineEnds)
{
    struct Case
    {
        const char* text;
        // The expected value of the xml variable alone; the check adds the text before and after
        // it.
        const char* pieces;
    } cases[] = {
        {"a\nb\n", "\"a\\n\" +\r\n        \"b\\n\""},
        {"a\r\nb\r\n", "\"a\\n\" +\r\n        \"b\\n\""},
        {"a\n\nb", "\"a\\n\" +\r\n        \"\\n\" +\r\n        \"b\\n\""},
        {"a\r", "\"a\\r\\n\""},
        {"\r\n", "\"\\n\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PlayStatistics::MakeStatsScript(Bytes(c.text), u""),
                  std::string("var xml=") + c.pieces + ";\nvar playerName=\"\";\n");
    }
}

// The report needs a log from this run, so a session is started and ended first. The template is
// copied to "html", the script is made from the log's bytes as they are on disk, and the page in
// the copy is opened, not the one in the template folder.
TEST(Statistics, ReportCopiesTheTemplateWritesTheScriptAndOpensThePage)
{
    namespace fs = std::filesystem;
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    const std::string templateFolder = fresh.Root() + "template";
    fs::create_directories(templateFolder);
    WriteAll(templateFolder + "/index.html", "<html></html>");

    std::vector<std::string> opened;
    PlayStatistics::Services services = TestServices({}, &opened);
    services.templateFolder = String(templateFolder.c_str());
    PlayStatistics stats(true, String(folder.c_str()), services);
    stats.StartStatsSession(1.0f);
    stats.EndStatsSession();
    stats.WriteStatsHtml(u"Anna");

    EXPECT_EQ(ReadAll(folder + "html/index.html"), "<html></html>");
    const std::string log = ReadAll(folder + "stats.xml");
    EXPECT_EQ(ReadAll(folder + "html/stats.js"),
              PlayStatistics::MakeStatsScript(Bytes(log), u"Anna"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], folder + "html/index.html");

    // The player's copy is kept once it exists.
    WriteAll(folder + "html/index.html", "changed");
    stats.WriteStatsHtml(u"Anna");
    EXPECT_EQ(ReadAll(folder + "html/index.html"), "changed");
}

TEST(Statistics, ReportWithoutALogOpensNothing)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    std::vector<std::string> opened;
    {
        // No session this run: there is no log to show.
        PlayStatistics stats(true, String(folder.c_str()), TestServices({}, &opened));
        stats.WriteStatsHtml(u"P");
    }
    {
        // An empty log.
        PlayStatistics stats(true, String(folder.c_str()), TestServices({}, &opened));
        stats.StartStatsSession(0.0f);
        stats.EndStatsSession();
        // The log is emptied after the session has ended, so the refusal has to come from what is
        // on disk when the report is made, not from whether a session was written.
        WriteAll(folder + "stats.xml", "");
        stats.WriteStatsHtml(u"P");
    }
    EXPECT_TRUE(opened.empty());
}

// A directory with the script's name makes writing it fail. The page is still handed to
// openDocument once, so a failed script does not hold back the report.
TEST(Statistics, ReportIsOpenedEvenWhenTheScriptCannotBeWritten)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    std::filesystem::create_directories(folder + "html/stats.js");
    std::vector<std::string> opened;
    PlayStatistics stats(true, String(folder.c_str()), TestServices({}, &opened));
    stats.StartStatsSession(0.0f);
    stats.EndStatsSession();
    stats.WriteStatsHtml(u"P");
    EXPECT_EQ(opened.size(), 1u);
}

// A directory takes the place of the log, so it cannot be opened as a file. The whole sequence of
// calls has to run through without a session, the report opens nothing, and the directory is left
// as it was.
TEST(Statistics, ALogThatCannotBeOpenedIsSkippedQuietly)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    std::filesystem::create_directories(folder + "stats.xml");
    std::vector<std::string> opened;
    PlayStatistics stats(true, String(folder.c_str()), TestServices({}, &opened));
    stats.StartStatsSession(0.0f);
    stats.WriteLevelStats(PlayStatistics::ExitVictory, LevelStats());
    stats.EndStatsSession();
    stats.WriteStatsHtml(u"P");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder + "stats.xml"));
}
