// The profile list and "profiles.xml": the file's exact form, which profile
// becomes current, uids, deletion and keeping the players' data safe.
#include "game/app/career/PlayerProfiles.h"

#include "framework/core/Format.h"
#include "framework/core/Random.h"
#include "tests/game/app/career/ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using namespace profiletest;

namespace
{

// Items and flags are stored with their bits inverted: the anna profile holds all 32 item bits,
// written as 0, and flags 5, written as 4294967295 - 5 = 4294967290. Bob's element shows which
// attributes are left out for an untouched profile, such as the level counts and items, and which
// are still written, such as trophies and volumes. The text ends right after the closing root
// element, without a line end, and the comparison is byte for byte.
const char ProfilesGolden[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<Profiles currentID=\"0000ABCD\">\r\n"
    "  <Player name=\"Anna &amp; &quot;Bo&quot; \xD0\x96\" uid=\"0000ABCD\" "
    "numCareerLevelsCompleted=\"2\" currentCareerLevel=\"2\" itemsAcquired=\"0\" "
    "flags=\"4294967290\" trophies=\"1,2,3,4,5,6,7,8,9,10,11,36000\" isWindowed=\"true\" "
    "soundVolume=\"40\" musicVolume=\"70\" profileVersion=\"2\">\r\n"
    "    <CareerRecord levelName=\"1\" days=\"12\" scores=\"1099511627777\" "
    "isExpertResult=\"true\" />\r\n"
    "    <CareerRecord levelName=\"2\" days=\"30\" scores=\"0\" isExpertResult=\"false\" />\r\n"
    "    <SandboxRecord levelName=\"s1\" days=\"5\" scores=\"18446744073709551615\" "
    "isExpertResult=\"false\" />\r\n"
    "  </Player>\r\n"
    "  <Player name=\"Bob\" uid=\"89ABCDEF\" trophies=\"0,0,0,0,0,0,0,0,0,0,0,0\" "
    "isWindowed=\"false\" soundVolume=\"100\" musicVolume=\"100\" profileVersion=\"2\" />\r\n"
    "</Profiles>";

// An empty table means no trophy thresholds. Tests that need awards add entries to the fixture's
// table themselves.
Array<int> NoTrophyTable()
{
    return Array<int>();
}

// The owner of a profile list on a folder, as the application holds one.
struct Fixture
{
    // A uid is built from two random halves, the high one first: 0 and 0xABCD give 0000ABCD, then
    // 0x89AB and 0xCDEF give 89ABCDEF. The default script therefore covers two new profiles.
    explicit Fixture(const std::string& folder,
                     std::function<int(int)> random = Scripted({0, 0xABCD, 0x89AB, 0xCDEF}))
        : levels(MakeLevels({"1", "2", "3"}, {"s1"})),
          profiles(String(folder.c_str()), levels, table, host.careerFlow, host, std::move(random))
    {
    }
    // The member order matters. Members are built in the order they are declared, and the profile
    // list is constructed from levels, table and host, so it has to stay last. It is then also
    // destroyed before them.
    ProfileLevelNames levels;
    Array<int> table = NoTrophyTable();
    RecordingHost host;
    PlayerProfiles profiles;
};

// Builds in memory the two profiles that ProfilesGolden spells out, so a change here needs the
// same change there. An ASSERT that fails in this helper leaves the helper but not the calling
// test.
void FillGoldenProfiles(Fixture& f)
{
    bool created = false;
    PlayerProfile* anna = f.profiles.FindOrCreateProfile(u"Anna & \"Bo\" \u0416", created);
    ASSERT_TRUE(created);
    PlayerProfile* bob = f.profiles.FindOrCreateProfile(u"Bob", created);
    // These uids follow from the fixture's default script, so the golden text holds only if Anna
    // is created before Bob.
    ASSERT_EQ(anna->uid, 0x0000ABCDu);
    ASSERT_EQ(bob->uid, 0x89ABCDEFu);
    anna->numCareerLevelsCompleted = 2;
    anna->currentCareerLevel = 2;
    // All bits set and the small value 5 are the two ends of the inverted form: they appear in the
    // file as 0 and 4294967290.
    anna->itemsAcquired = 0xFFFFFFFFu;
    anna->flags = 5;
    for (int i = 0; i < 11; ++i)
        anna->trophies[i] = i + 1;
    // The twelfth trophy gets a value far above its neighbours, to show that a five-digit count
    // passes through the comma-separated list.
    anna->trophies[11] = 36000;
    LevelRecord record;
    record.days = 30;
    // Level index 1 is recorded before index 0. The record has no name at this point; the names
    // "1" and "2" in the file come from f.levels. Its score is left at the default, which the
    // golden text shows as 0.
    anna->SetCareerRecord(1, record, f.levels);
    record.days = 12;
    record.scores = 1099511627777ull;
    record.isExpertResult = true;
    anna->SetCareerRecord(0, record, f.levels);
    // The list order is first completion, not level order.
    std::swap(anna->careerRecords[0], anna->careerRecords[1]);
    // The index was filled before the records changed places, so its positions no longer match.
    // Loading builds a new one, which the round-trip test checks.
    anna->careerRecordIndex.RemoveAll();
    // A sandbox record is appended directly, without SetCareerRecord, so its level name has to be
    // given here.
    record.levelName = "s1";
    record.days = 5;
    // The largest 64-bit value, 18446744073709551615, would not survive a signed or floating-point
    // step on its way to the file and back.
    record.scores = UINT64_MAX;
    record.isExpertResult = false;
    anna->sandboxRecords.Add(record);
    bob->isWindowed = false;
    bob->musicVolume = 100;
    bob->soundVolume = 100;
    // Making a profile current puts its volumes on the host. The host values below have to be set
    // after this call, or it would overwrite them.
    f.profiles.SetCurrentProfile(anna);
    // Saving takes the present settings into the current profile.
    f.host.windowed = true;
    f.host.music = 70;
    f.host.sound = 40;
}

} // namespace

// Saves the profiles, compares the bytes, loads them in a second list and saves again. The second
// save shows that loading loses nothing the file holds and that the writer is stable.
TEST(ProfilesFile, WritesTheGoldenTextAndReadsItBackUnchanged)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    {
        Fixture f(folder);
        FillGoldenProfiles(f);
        ASSERT_TRUE(f.profiles.SavePlayerProfiles());
    }
    EXPECT_EQ(ReadAll(folder + "profiles.xml"), ProfilesGolden);
    // The temporary file is gone after a successful save, and there is no backup because no
    // earlier file was there to keep.
    EXPECT_FALSE(Exists(folder + "profiles.xml.tmp"));
    EXPECT_FALSE(Exists(folder + "profiles.xml.bak"));

    // The random script is empty: both uids come from the file and differ, so loading needs no new
    // ones.
    Fixture again(folder, Scripted({}));
    again.profiles.LoadPlayerProfiles();
    ASSERT_EQ(again.profiles.GetCount(), 2);
    const PlayerProfile& anna = *again.profiles.Get(0);
    EXPECT_EQ(again.profiles.GetCurrentProfile(), &anna);
    EXPECT_EQ(anna.itemsAcquired, 0xFFFFFFFFu);
    EXPECT_EQ(anna.flags, 5u);
    EXPECT_EQ(anna.careerRecords[0].scores, 1099511627777ull);
    EXPECT_EQ(anna.sandboxRecords[0].scores, UINT64_MAX);
    // The index is not in the file. Both entries show that loading rebuilt it from the records in
    // their file order.
    EXPECT_EQ(anna.careerRecordIndex[0], 0);
    EXPECT_EQ(anna.careerRecordIndex[1], 1);
    // The log opens with the lone reset that clearing the current profile gives, then shows the
    // loaded profile being applied. The window switch appears because the new host starts out full
    // screen.
    EXPECT_EQ(again.host.Log(), "reset shown score;music 70;sound 40;windowed;reset shown score;");

    // Saving copies the host's settings into the current profile. The bytes match again because
    // loading has just given this host the same volumes and window mode.
    ASSERT_TRUE(again.profiles.SavePlayerProfiles());
    EXPECT_EQ(ReadAll(folder + "profiles.xml"), ProfilesGolden);
}

namespace
{

// One file text and what loading must make of it. The count is taken after profiles have been
// dropped, and the index refers to that shorter list.
struct CurrentCase
{
    const char* what;
    const char* file;
    int count;
    int current; // index in the list, -1 for none
};

} // namespace

// A profile matches by currentID or by the exact "current" name, the last match wins, and without
// a match the first profile in the list is taken. A missing or malformed id reads as 0, and so
// does a missing uid, so the two match each other. In the case with currentID 00000001 and current
// "B", A matches by uid, then B by name, and B stays current.
TEST(ProfilesFile, WhichProfileBecomesCurrent)
{
    // Several cases also vary the case of element names: PROFILES, player and PLAYER are accepted
    // like the usual spelling, while the value of "current" is compared with its case.
    const CurrentCase cases[] = {
        {"uid 0 matches a missing currentID",
         R"(<Profiles><Player name="A" uid="00000001"/><Player name="B" profileVersion="2"/></Profiles>)",
         2, 1},
        {"currentID of seven characters reads as 0",
         R"(<Profiles currentID="0000001"><Player name="A" uid="00000001"/><Player name="B"/></Profiles>)",
         2, 1},
        {"currentID picks its uid",
         R"(<Profiles currentID="00000002"><Player name="A" uid="00000001"/><Player name="B" uid="00000002"/></Profiles>)",
         2, 1},
        {"current name compared exactly",
         R"(<PROFILES current="anna"><Player name="Anna" uid="00000001"/><Player name="anna" uid="00000002"/></PROFILES>)",
         2, 1},
        {"no exact name match: the first",
         R"(<Profiles current="ANNA"><Player name="Anna" uid="00000001"/><Player name="anna" uid="00000002"/></Profiles>)",
         2, 0},
        {"a later match replaces an earlier one",
         R"(<Profiles currentID="00000001" current="B"><player name="A" uid="00000001"/><PLAYER name="B" uid="00000002"/></Profiles>)",
         2, 1},
        {"a dropped profile is not counted",
         R"(<Profiles currentID="00000002"><Player name="A" uid="00000001"/><Player name="B" uid="00000002" profileVersion="1"/></Profiles>)",
         1, 0},
        {"another root: nothing", R"(<Players><Player name="A"/></Players>)", 0, -1},
        {"an empty root: nothing", R"(<Profiles/>)", 0, -1},
        {"records do not end the list",
         R"(<Profiles currentID="00000003"><Player name="A" uid="00000001"><CareerRecord levelName="1"/></Player><Player name="C" uid="00000003"/></Profiles>)",
         2, 1},
    };
    for (const CurrentCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TempFolder fresh;
        const std::string folder = fresh.Root();
        WriteAll(folder + "profiles.xml", c.file);
        Fixture f(folder);
        f.profiles.LoadPlayerProfiles();
        // The count has to be fatal: the next check uses c.current as an index into the list.
        ASSERT_EQ(f.profiles.GetCount(), c.count);
        EXPECT_EQ(f.profiles.GetCurrentProfile(),
                  c.current < 0 ? nullptr : f.profiles.Get(c.current));
    }
}

TEST(ProfilesFile, MissingFileLoadsNothingAndWritesNoBackup)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    Fixture f(folder);
    f.profiles.LoadPlayerProfiles();
    EXPECT_EQ(f.profiles.GetCount(), 0);
    EXPECT_EQ(f.profiles.GetCurrentProfile(), nullptr);
    // Saving an empty list with no file on disk counts as success and creates nothing.
    EXPECT_TRUE(f.profiles.SavePlayerProfiles());
    EXPECT_FALSE(Exists(folder + "profiles.xml"));
    EXPECT_FALSE(Exists(folder + "profiles.xml.bak"));
}

// An empty list is saved as no file at all. No backup is made, because the file was read whole and
// the player's deletion is the only difference.
TEST(ProfilesFile, SavingAnEmptyListDeletesTheFile)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    WriteAll(folder + "profiles.xml", R"(<Profiles><Player name="A" uid="00000001"/></Profiles>)");
    Fixture f(folder);
    f.profiles.LoadPlayerProfiles();
    f.profiles.DeleteProfile(f.profiles.Get(0));
    EXPECT_TRUE(f.profiles.SavePlayerProfiles());
    EXPECT_FALSE(Exists(folder + "profiles.xml"));
    EXPECT_FALSE(Exists(folder + "profiles.xml.bak"));
}

TEST(ProfilesFile, DamagedFileIsKeptAsBackupBeforeItIsRewritten)
{
    // The text breaks off inside C's uid. A and B are complete before that point and must be
    // loaded, B with its record, while C must not appear half read.
    const std::string damaged =
        "<Profiles currentID=\"00000002\">\r\n"
        "  <Player name=\"A\" uid=\"00000001\" profileVersion=\"2\" />\r\n"
        "  <Player name=\"B\" uid=\"00000002\" profileVersion=\"2\">\r\n"
        "    <CareerRecord levelName=\"1\" days=\"3\" scores=\"40\" isExpertResult=\"true\" />\r\n"
        "  </Player>\r\n"
        "  <Player name=\"C\" uid=\"0000";
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    WriteAll(folder + "profiles.xml", damaged);
    Fixture f(folder);
    f.profiles.LoadPlayerProfiles();
    ASSERT_EQ(f.profiles.GetCount(), 2);
    EXPECT_EQ(f.profiles.GetCurrentProfile(), f.profiles.Get(1));
    EXPECT_EQ(f.profiles.Get(1)->careerRecords.GetCount(), 1);

    ASSERT_TRUE(f.profiles.SavePlayerProfiles());
    // The backup has to equal the damaged bytes exactly, including the cut-off part that the
    // loaded list does not hold.
    EXPECT_EQ(ReadAll(folder + "profiles.xml.bak"), damaged);
    const std::string rewritten = ReadAll(folder + "profiles.xml");
    EXPECT_NE(rewritten.find("name=\"B\" uid=\"00000002\""), std::string::npos);
    EXPECT_EQ(rewritten.find("name=\"C\""), std::string::npos);

    // Only the first rewrite keeps a copy: the backup stays the damaged file.
    ASSERT_TRUE(f.profiles.SavePlayerProfiles());
    EXPECT_EQ(ReadAll(folder + "profiles.xml.bak"), damaged);
}

// Each text holds something that loading does not take over: a profile of version 1, a foreign
// root, or no XML at all. With the last two the list is empty, so saving removes "profiles.xml"
// and the backup is the copy that remains.
TEST(ProfilesFile, DroppedVersionAndForeignRootAreKeptAsBackup)
{
    const char* files[] = {
        R"(<Profiles><Player name="Old" profileVersion="1"/><Player name="New"/></Profiles>)",
        R"(<Something><Player name="A"/></Something>)",
        "not xml at all",
    };
    for (const char* file : files)
    {
        SCOPED_TRACE(file);
        const TempFolder fresh;
        const std::string folder = fresh.Root();
        WriteAll(folder + "profiles.xml", file);
        Fixture f(folder);
        f.profiles.LoadPlayerProfiles();
        EXPECT_TRUE(f.profiles.SavePlayerProfiles());
        EXPECT_EQ(ReadAll(folder + "profiles.xml.bak"), file);
    }
}

// A save goes through "profiles.xml.tmp", so a failure while making that file cannot touch the old
// one. The list in memory is kept as well, and a later save succeeds with B in it.
TEST(ProfilesFile, FailedWriteLeavesTheOldFileInPlace)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    const std::string old = R"(<Profiles><Player name="A" uid="00000001"/></Profiles>)";
    WriteAll(folder + "profiles.xml", old);
    Fixture f(folder);
    f.profiles.LoadPlayerProfiles();
    bool created = false;
    f.profiles.FindOrCreateProfile(u"B", created);
    // The temporary file cannot be made: the save fails and says so.
    std::filesystem::create_directory(folder + "profiles.xml.tmp");
    EXPECT_FALSE(f.profiles.SavePlayerProfiles());
    EXPECT_EQ(ReadAll(folder + "profiles.xml"), old);
    // The directory has to go before the next save, since it occupies the temporary file's name.
    std::filesystem::remove(folder + "profiles.xml.tmp");
    EXPECT_TRUE(f.profiles.SavePlayerProfiles());
    EXPECT_NE(ReadAll(folder + "profiles.xml").find("name=\"B\""), std::string::npos);
}

// A has no uid and B's is malformed, so both read as 0 like D's; C and E share 7. A keeps 0 and C
// keeps 7 as the first of their kind, and B, D and E get new uids. The current profile is still
// chosen by the uid as read: D was the last to read as 0, so it is current even though its uid was
// replaced.
TEST(ProfilesFile, RepeatedUidsGetFreshOnesAndTheFirstKeepsItsFolder)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    WriteAll(folder + "profiles.xml", R"(<Profiles>
<Player name="A"/><Player name="B" uid="bad"/><Player name="C" uid="00000007"/>
<Player name="D" uid="00000000"/><Player name="E" uid="00000007"/></Profiles>)");
    // A fixed seed makes the replacement uids the same on each run.
    SeedRandom(1234);
    Fixture f(folder, RandomInt);
    f.profiles.LoadPlayerProfiles();
    ASSERT_EQ(f.profiles.GetCount(), 5);
    EXPECT_EQ(f.profiles.Get(0)->uid, 0u);
    EXPECT_EQ(f.profiles.Get(2)->uid, 7u);
    std::set<uint32_t> uids;
    for (int i = 0; i < f.profiles.GetCount(); ++i)
        uids.insert(f.profiles.Get(i)->uid);
    EXPECT_EQ(uids.size(), 5u);
    // Without "currentID" every uid-0 profile matched; the last one won.
    EXPECT_EQ(f.profiles.GetCurrentProfile(), f.profiles.Get(3));
}

TEST(ProfilesFile, MakeProfileUidIsNeverZeroNorRepeated)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    {
        // Scripted halves: 0 and a uid already taken are passed over.
        Fixture f(folder, Scripted({0x12, 0x34, 0, 0, 0x12, 0x34, 0x5, 0x6}));
        bool created = false;
        EXPECT_EQ(f.profiles.FindOrCreateProfile(u"first", created)->uid, 0x00120034u);
        EXPECT_EQ(f.profiles.MakeProfileUid(), 0x00050006u);
    }
    {
        // A generator stuck at 0 still ends.
        Fixture f(folder, [](int) { return 0; });
        // Drawing again would never end with this generator, so the result must come from a
        // fallback, here the free uid 1.
        EXPECT_EQ(f.profiles.MakeProfileUid(), 1u);
    }
    SeedRandom(42);
    Fixture f(folder, RandomInt);
    std::set<uint32_t> uids;
    bool created = false;
    for (int i = 0; i < 3000; ++i)
    {
        // Each name is new, so each call must create a profile, and its uid is checked against all
        // those given out before.
        const uint32_t uid = f.profiles.FindOrCreateProfile(Format(u"player %i", i), created)->uid;
        ASSERT_TRUE(created);
        ASSERT_NE(uid, 0u);
        ASSERT_TRUE(uids.insert(uid).second) << "uid " << uid << " twice";
    }
}

// A new profile takes its window mode and volumes from the host. It does not become current by
// being created, and looking up a name ignores case, so "aNNA" finds Anna and creates nothing.
TEST(ProfilesFile, FindOrCreateProfile)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    Fixture f(folder);
    f.host.windowed = true;
    f.host.music = 30;
    f.host.sound = 60;
    bool created = false;
    PlayerProfile* anna = f.profiles.FindOrCreateProfile(u"Anna", created);
    EXPECT_TRUE(created);
    EXPECT_EQ(anna->uid, 0x0000ABCDu);
    EXPECT_TRUE(anna->isWindowed);
    EXPECT_EQ(anna->musicVolume, 30);
    EXPECT_EQ(anna->soundVolume, 60);
    EXPECT_EQ(f.profiles.GetCurrentProfile(), nullptr);
    // The log is read before the second lookup, so the one reset belongs to the creation.
    EXPECT_EQ(f.host.Log(), "reset map progress;");
    EXPECT_EQ(f.profiles.FindOrCreateProfile(u"aNNA", created), anna);
    EXPECT_FALSE(created);
    EXPECT_EQ(f.profiles.GetCount(), 1);
}

TEST(ProfilesFile, SetCurrentProfileAppliesVolumesAndWindowMode)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    Fixture f(folder);
    bool created = false;
    PlayerProfile* p = f.profiles.FindOrCreateProfile(u"P", created);
    p->musicVolume = 10;
    p->soundVolume = 20;
    p->isWindowed = false;
    // Creating the profile has already logged a reset of the map progress. It is cleared so that
    // the comparisons below see SetCurrentProfile alone.
    f.host.lines.clear();
    // Same mode on a running application: no switch.
    f.profiles.SetCurrentProfile(p);
    EXPECT_EQ(f.host.Log(), "music 10;sound 20;reset shown score;");
    // At start-up the switch creates the window even in the same mode.
    f.host.lines.clear();
    f.host.initialized = false;
    f.profiles.SetCurrentProfile(p);
    EXPECT_EQ(f.host.Log(), "music 10;sound 20;full screen;reset shown score;");
    f.host.lines.clear();
    // With no profile there are no settings to apply: the host keeps its volumes and mode, and the
    // shown score is still reset.
    f.profiles.SetCurrentProfile(nullptr);
    EXPECT_EQ(f.host.Log(), "reset shown score;");
    EXPECT_EQ(f.profiles.GetCurrentProfile(), nullptr);
}

// A profile's folder is named after its uid as eight upper-case hexadecimal digits. Deleting the
// profile removes that folder with its subfolders, but a link inside it is removed as a link, and
// the files it points to stay.
TEST(ProfilesFile, DeleteProfileRemovesItsFolderWithoutFollowingLinks)
{
    namespace fs = std::filesystem;
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    const std::string outside = fresh.Root() + "outside";
    fs::create_directories(outside);
    WriteAll(outside + "/keep.txt", "keep");

    Fixture f(folder);
    bool created = false;
    PlayerProfile* anna = f.profiles.FindOrCreateProfile(u"Anna", created);
    PlayerProfile* bob = f.profiles.FindOrCreateProfile(u"Bob", created);
    const std::string annaFolder = folder + "0000ABCD";
    const std::string bobFolder = folder + "89ABCDEF";
    fs::create_directories(annaFolder + "/deeper");
    WriteAll(annaFolder + "/1.sav", "save");
    fs::create_directory_symlink(outside, annaFolder + "/link");
    fs::create_directories(bobFolder);
    WriteAll(bobFolder + "/1.sav", "bob");
    // Anna is made current so that the deletion also has to clear the current profile.
    f.profiles.SetCurrentProfile(anna);

    f.profiles.DeleteProfile(anna);
    EXPECT_FALSE(Exists(annaFolder));
    EXPECT_EQ(ReadAll(outside + "/keep.txt"), "keep");
    EXPECT_EQ(f.profiles.GetCurrentProfile(), nullptr);
    ASSERT_EQ(f.profiles.GetCount(), 1);
    // Bob's pointer still refers to the same profile after Anna has left the list.
    EXPECT_EQ(f.profiles.Get(0), bob);
    EXPECT_EQ(ReadAll(bobFolder + "/1.sav"), "bob");

    f.profiles.DeleteProfile(nullptr);
    PlayerProfile stranger;
    // The stranger carries Bob's uid, so a deletion that went by uid instead of by membership in
    // the list would remove Bob's folder.
    stranger.uid = 0x89ABCDEF;
    f.profiles.DeleteProfile(&stranger); // not in the list: nothing
    EXPECT_EQ(f.profiles.GetCount(), 1);
    EXPECT_TRUE(Exists(bobFolder));
}

TEST(ProfilesFile, TrophyProgressGoesToTheCurrentProfile)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    Fixture f(folder);
    // Twelve thresholds of 3 are followed by twelve of 6. Progress 3 for trophy 4 reaches the
    // lower value but not the higher one, so one silver award is expected. The entries are added
    // after the fixture was built, and the award depends on the list seeing them.
    for (int i = 0; i < 24; ++i)
        f.table.Add(i < 12 ? 3 : 6);
    f.profiles.AddTrophyProgress(0, 5); // no profile: nothing
    bool created = false;
    PlayerProfile* p = f.profiles.FindOrCreateProfile(u"P", created);
    f.profiles.SetCurrentProfile(p);
    f.host.lines.clear();
    f.host.levelRunning = true;
    f.profiles.AddTrophyProgress(4, 3);
    EXPECT_EQ(p->trophies[4], 3);
    EXPECT_EQ(f.host.Log(), "award 4 silver;");
}

TEST(ProfilesFile, TheCurrentPlayersProgressItemsGradesAndFlagsAreReadThroughTheList)
{
    const TempFolder fresh;
    Fixture f(fresh.Root());
    // No profile: nothing completed, owned or flagged, no grades, and a flag
    // set is dropped.
    EXPECT_EQ(f.profiles.GetCareerLevelsCompleted(), 0);
    EXPECT_FALSE(f.profiles.HasItem(9));
    EXPECT_EQ(f.profiles.GetTrophyGrades(), nullptr);
    f.profiles.SetFlag(3, true);
    EXPECT_FALSE(f.profiles.HasFlag(3));

    bool created = false;
    PlayerProfile* p = f.profiles.FindOrCreateProfile(u"P", created);
    f.profiles.SetCurrentProfile(p);
    p->numCareerLevelsCompleted = 4;
    p->SetItem(9, true);
    EXPECT_EQ(f.profiles.GetCareerLevelsCompleted(), 4);
    EXPECT_TRUE(f.profiles.HasItem(9));
    EXPECT_FALSE(f.profiles.HasItem(8));
    // The address is compared, not the content: callers get the grades inside the profile itself,
    // so the pointer is tied to that profile.
    EXPECT_EQ(f.profiles.GetTrophyGrades(), &p->trophyGrades);
    f.profiles.SetFlag(3, true);
    // The flag is read from the profile and through the list, to show that both see the same
    // state.
    EXPECT_TRUE(p->HasFlag(3));
    EXPECT_TRUE(f.profiles.HasFlag(3));
    f.profiles.SetFlag(3, false);
    EXPECT_FALSE(f.profiles.HasFlag(3));
}

// No profile is current here. The setters reach the host without one, in the order of the calls,
// and the getters return what the host now has.
TEST(ProfilesFile, TheVolumesAndWindowModeAreTheHostsAppliedAtOnce)
{
    const TempFolder fresh;
    Fixture f(fresh.Root());
    f.host.lines.clear();
    f.profiles.SetMusicVolume(40);
    f.profiles.SetSoundVolume(70);
    f.profiles.SetWindowed(true);
    EXPECT_EQ(f.host.Log(), "music 40;sound 70;windowed;");
    EXPECT_EQ(f.profiles.GetMusicVolume(), 40);
    EXPECT_EQ(f.profiles.GetSoundVolume(), 70);
    EXPECT_TRUE(f.profiles.IsWindowed());
}
