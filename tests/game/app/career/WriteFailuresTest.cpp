// Every file the game writes, against a file layer made to fail on purpose: a
// file that cannot be opened, a failing write, a full disk, a failing flush,
// a failing rename, a failing copy. In each case the old file stays byte for
// byte, the failure is reported, and nothing half written replaces it.
#include "framework/core/Log.h"
#include "game/app/career/PlayStatistics.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/level/GameStateDump.h"
#include "platform/FileSystem.h"
#include "tests/game/app/career/ProfileTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

using namespace profiletest;
using platform::FileFault;

namespace
{

// Makes the file layer fail on purpose while profiles, saves, statistics, the report page and the
// log are written, and checks what is left on disk. The parameterised tests mostly follow one
// path: write a good file, remember its bytes, arm one fault for that file name inside a short
// block, write again, then compare. The fault is state of the file layer and not of the object
// under test. The block must therefore end before a test expects a later write to succeed.
// Expectations print the case's text, so a failure tells which fault was armed.
struct FaultCase
{
    // Serves as failure message and, through FaultName, as the test's name, so it must be unique
    // within its table.
    const char* what;
    FileFault fault;
};

// The faults every writer must survive.
const FaultCase kWriteFaults[] = {
    {"the file cannot be opened", FileFault::Open}, {"every write fails", FileFault::Write},
    {"the disk is full", FileFault::DiskFull},      {"the flush to disk fails", FileFault::Sync},
    {"the rename fails", FileFault::Rename},
};

// Test names may hold letters, digits and underscores only, so "the copy's writes fail" becomes
// "the_copy_s_writes_fail". Texts that differ just in punctuation would collide, and the framework
// rejects duplicate names.
std::string FaultName(const testing::TestParamInfo<FaultCase>& info)
{
    std::string name = info.param.what;
    // The cast matters: std::isalnum is undefined for a negative char.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Injected for one test, cleared whatever happens.
class ScopedFault
{
public:
    // The fault is aimed by part of a path. Tests pass a bare file name although the file lies in
    // a temporary folder.
    ScopedFault(FileFault fault, const std::string& pathPart)
    {
        platform::InjectFileFault(fault, pathPart);
    }
    // The call names no fault or path, so it cannot pick out this guard's own; keep one guard
    // alive at a time.
    ~ScopedFault() { platform::ClearFileFaults(); }
    // A copy would clear the fault when it dies, while the first guard still needs it.
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;
};

class ProfilesHost : public RecordingHost
{
};

// The profiles with everything they depend on, over a given folder. Two of these on the same
// folder, one after the other, stand for two runs of the game.
struct ProfilesOnDisk
{
    explicit ProfilesOnDisk(const std::string& folder)
        : levels(MakeLevels({"1", "2"})),
          profiles(String(folder.c_str()), levels, table, host.careerFlow, host,
                   Scripted({0, 7, 0, 9, 0, 11}))
    {
    }
    // The order of these members is a rule: profiles is built from levels, table and host, so it
    // must come after them. It is then also destroyed before them.
    ProfileLevelNames levels;
    Array<int> table;
    ProfilesHost host;
    PlayerProfiles profiles;
};

class ProfilesWrite : public testing::TestWithParam<FaultCase>
{
};

TEST_P(ProfilesWrite, KeepsTheOldFileAndReportsTheFailure)
{
    const FaultCase& c = GetParam();
    const TempFolder fresh;
    // File names are joined straight onto this text, so the tests rely on Root() ending with a
    // separator.
    const std::string folder = fresh.Root();
    const std::string path = folder + "profiles.xml";
    {
        // The block ends the first object before the second one opens the same folder.
        ProfilesOnDisk first(folder);
        bool created = false;
        first.profiles.FindOrCreateProfile(u"Old", created);
        ASSERT_TRUE(first.profiles.SavePlayerProfiles());
    }
    const std::string old = ReadAll(path);
    // Without this, a file that never held the profile would make the later byte comparison prove
    // nothing.
    ASSERT_NE(old.find("Old"), std::string::npos);

    ProfilesOnDisk second(folder);
    // Loading comes first, so the new profile is added to what is already on disk.
    second.profiles.LoadPlayerProfiles();
    bool created = false;
    second.profiles.FindOrCreateProfile(u"New", created);
    // Started after the good save, so the count below covers the failing one.
    LogCapture log;
    {
        ScopedFault fault(c.fault, "profiles.xml");
        EXPECT_FALSE(second.profiles.SavePlayerProfiles()) << c.what;
    }
    EXPECT_EQ(ReadAll(path), old) << c.what;
    // The new content goes through a ".tmp" file beside the target, and a failure must not leave
    // that behind.
    EXPECT_FALSE(Exists(path + ".tmp")) << c.what;
    EXPECT_GE(log.Count("profiles.xml"), 1) << c.what << "\n" << log.All();
    // Once the fault is gone the next save goes through.
    EXPECT_TRUE(second.profiles.SavePlayerProfiles());
    // The profile added before the failed save is still held in memory and reaches the disk now.
    EXPECT_NE(ReadAll(path).find("New"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Faults, ProfilesWrite, testing::ValuesIn(kWriteFaults), FaultName);

// A damaged file is copied to ".bak" before it is replaced; when that copy
// fails, the damaged file must not be replaced either, and the backup an
// earlier save kept stays whole.
const FaultCase kBackupFaults[] = {
    {"the copy fails", FileFault::Copy},
    {"the copy cannot open its target", FileFault::Open},
    {"the copy's writes fail", FileFault::Write},
    {"the disk is full during the copy", FileFault::DiskFull},
};

class ProfilesBackup : public testing::TestWithParam<FaultCase>
{
};

TEST_P(ProfilesBackup, AFailedBackupLeavesTheDamagedFileInPlace)
{
    const FaultCase& c = GetParam();
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    const std::string path = folder + "profiles.xml";
    // Cut off inside the second player's name: the first player is complete, but the document is
    // not.
    const std::string damaged =
        "<Profiles><Player name=\"A\" uid=\"00000001\" profileVersion=\"2\"/><Player name=\"B";
    WriteAll(path, damaged);
    // Differs from the damaged text, so an overwritten backup cannot pass for an untouched one.
    const std::string earlierBackup =
        "<Profiles><Player name=\"A\" uid=\"00000001\" profileVersion=\"2\"/></Profiles>";
    WriteAll(path + ".bak", earlierBackup);
    ProfilesOnDisk f(folder);
    f.profiles.LoadPlayerProfiles();
    LogCapture log;
    {
        // The fault is aimed at the backup, not at the profiles file, and the save as a whole must
        // still fail.
        ScopedFault fault(c.fault, "profiles.xml.bak");
        EXPECT_FALSE(f.profiles.SavePlayerProfiles()) << c.what;
    }
    EXPECT_EQ(ReadAll(path), damaged) << c.what;
    EXPECT_EQ(ReadAll(path + ".bak"), earlierBackup) << c.what;
    EXPECT_GE(log.Count("profiles.xml"), 1) << c.what;
    EXPECT_TRUE(f.profiles.SavePlayerProfiles());
    // The failed save did not forget the damage: the retry makes the backup after all, now with
    // the damaged bytes in place of the older backup.
    EXPECT_EQ(ReadAll(path + ".bak"), damaged);
}

INSTANTIATE_TEST_SUITE_P(Faults, ProfilesBackup, testing::ValuesIn(kBackupFaults), FaultName);

class SaveDumpWrite : public testing::TestWithParam<FaultCase>
{
};

TEST_P(SaveDumpWrite, KeepsTheOldSaveAndReportsTheFailure)
{
    const FaultCase& c = GetParam();
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    const std::string path = folder + "save.dat";
    GameStateDump first;
    first.WriteInt(1).WriteInt(2);
    ASSERT_TRUE(first.WriteToFile(String(path.c_str())));
    const std::string old = ReadAll(path);

    GameStateDump second;
    // A hundred numbers against the two in the old save, so even a partly overwritten file would
    // differ.
    for (int i = 0; i < 100; ++i)
        second.WriteInt(i);
    LogCapture log;
    {
        ScopedFault fault(c.fault, "save.dat");
        EXPECT_FALSE(second.WriteToFile(String(path.c_str()))) << c.what;
    }
    EXPECT_EQ(ReadAll(path), old) << c.what;
    EXPECT_FALSE(Exists(path + ".tmp")) << c.what;
    // Exactly one line here, where the profiles test accepts one or more.
    EXPECT_EQ(log.Count("save.dat"), 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveDumpWrite, testing::ValuesIn(kWriteFaults), FaultName);

// The statistics are appended session by session: a session that cannot be
// written whole is taken out again, and the sessions before it stay.
const FaultCase kAppendFaults[] = {
    {"the file cannot be opened", FileFault::Open},
    {"every write fails", FileFault::Write},
    {"the disk is full", FileFault::DiskFull},
    {"the close fails", FileFault::Sync},
};

class StatisticsWrite : public testing::TestWithParam<FaultCase>
{
};

// Fixed answers in place of the random source and the machine's data, and openDocument claims
// success without opening anything. Tests then depend on nothing outside their folder.
PlayStatistics::Services QuietStatistics()
{
    PlayStatistics::Services services;
    services.randomInt = [](int) { return 1; };
    services.openDocument = [](const String&) { return true; };
    services.processorMhz = [] { return 1000; };
    services.totalMemory = [] { return uint64_t(1) << 30; };
    return services;
}

TEST_P(StatisticsWrite, KeepsTheEarlierSessionsAndReportsTheFailure)
{
    const FaultCase& c = GetParam();
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    const std::string path = folder + "stats.xml";
    {
        PlayStatistics first(true, String(folder.c_str()), QuietStatistics());
        first.StartStatsSession(1.0f);
        first.EndStatsSession();
    }
    const std::string old = ReadAll(path);
    ASSERT_NE(old.find("<session"), std::string::npos);

    LogCapture log;
    {
        // Armed before the object is built, so the whole session runs under the fault, from start
        // to end.
        ScopedFault fault(c.fault, "stats.xml");
        PlayStatistics second(true, String(folder.c_str()), QuietStatistics());
        second.StartStatsSession(2.0f);
        LevelStats level;
        level.playerName = u"Player";
        second.WriteLevelStats(u"quit", level);
        second.EndStatsSession();
    }
    // The session calls return nothing that is checked, so the unchanged bytes and the log line
    // are the whole evidence.
    EXPECT_EQ(ReadAll(path), old) << c.what;
    EXPECT_GE(log.Count("stats.xml"), 1) << c.what << "\n" << log.All();
}

INSTANTIATE_TEST_SUITE_P(Faults, StatisticsWrite, testing::ValuesIn(kAppendFaults), FaultName);

// The report page's template is copied whole or not at all: a copy that
// stops halfway would otherwise stand for the player's copy from then on and
// never be completed.
TEST(StatisticsReport, ATemplateCopiedHalfIsNotKept)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    const std::string templateFolder = fresh.Root() + "template";
    // Creates the template folder and its subfolder in one call, so the copy has to descend a
    // level.
    std::filesystem::create_directories(templateFolder + "/parts");
    WriteAll(templateFolder + "/index.html", "<html></html>");
    WriteAll(templateFolder + "/parts/report.css", "body {}");
    PlayStatistics::Services services = QuietStatistics();
    services.templateFolder = String(templateFolder.c_str());
    PlayStatistics stats(true, String(folder.c_str()), services);
    stats.StartStatsSession(1.0f);
    stats.EndStatsSession();
    {
        // Hits one file in the subfolder, so the rest of the template can still be copied before
        // or after it.
        ScopedFault fault(FileFault::Copy, "report.css");
        stats.WriteStatsHtml(u"P");
    }
    // The whole target folder must be gone, not just the file that failed.
    EXPECT_FALSE(std::filesystem::exists(folder + "html"));
    stats.WriteStatsHtml(u"P");
    EXPECT_EQ(ReadAll(folder + "html/index.html"), "<html></html>");
    EXPECT_EQ(ReadAll(folder + "html/parts/report.css"), "body {}");
}

class LogFileWrite : public testing::TestWithParam<FaultCase>
{
};

TEST_P(LogFileWrite, KeepsTheEarlierLinesAndGoesToStandardError)
{
    const FaultCase& c = GetParam();
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    const std::string path = folder + "game.log.txt";
    FileLogSink sink;
    sink.Open(String(path.c_str()), false);
    sink.Write("first line\n");
    // Read while the sink is still in use: a line must be on disk as soon as Write returns.
    const std::string old = ReadAll(path);
    ASSERT_EQ(old, "first line\n");

    // Capture has to start before the failing write, since that is when the sink falls back to
    // standard error.
    testing::internal::CaptureStderr();
    {
        // The open fault is armed long after Open returned and must still make the write fail, so
        // opening the file has to be part of writing.
        ScopedFault fault(c.fault, "game.log.txt");
        sink.Write("a second line that does not fit\n");
    }
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadAll(path), old) << c.what;
    EXPECT_TRUE(sink.HasFailed()) << c.what;
    // The lost line itself is passed on, and the next check wants the file's name with it.
    EXPECT_NE(error.find("a second line that does not fit"), std::string::npos) << c.what;
    EXPECT_NE(error.find("game.log.txt"), std::string::npos) << c.what;
    sink.Write("back\n");
    EXPECT_FALSE(sink.HasFailed());
    // Recovery needs no new Open. The line lost in between is not written later: "back" follows
    // the old text directly.
    EXPECT_EQ(ReadAll(path), old + "back\n");
}

const FaultCase kLogFaults[] = {
    {"the file cannot be opened", FileFault::Open},
    {"every write fails", FileFault::Write},
    {"the disk is full", FileFault::DiskFull},
};

INSTANTIATE_TEST_SUITE_P(Faults, LogFileWrite, testing::ValuesIn(kLogFaults), FaultName);

TEST(LogFileWrite, AFolderThatCannotBeWrittenNeverStopsTheLog)
{
    FileLogSink sink;
    // The folder does not exist, so this failure comes from the real file system and not from an
    // injected fault.
    sink.Open("/nonexistent-folder-of-tumbleroot/game.log.txt", false);
    testing::internal::CaptureStderr();
    sink.Write("still told\n");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("still told"), std::string::npos);
}

} // namespace
