// One profile: how a "Player" element reads, its records, flags, items and
// trophy progress.
#include "game/app/career/PlayerProfile.h"

#include "framework/text/XmlReader.h"
#include "game/app/career/LevelsDescription.h"
#include "tests/game/app/career/ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

using namespace profiletest;

namespace
{

// Reads the first "Player" element of the text; the result of ReadXml.
bool ReadPlayer(const std::string& xml, const ProfileLevelNames& levels, PlayerProfile& profile)
{
    // The reader works on bytes, so the text is copied without a terminating zero. The size has to
    // be set first, because the copy writes straight into the array's storage.
    Array<uint8_t> bytes;
    bytes.SetSize(static_cast<int>(xml.size()));
    std::memcpy(bytes.GetData(), xml.data(), xml.size());
    XmlReader reader(bytes);
    // Walks past the enclosing root until the first start element with the right name, whatever
    // its case. ReadXml then takes over with the reader standing on that element.
    while (reader.Read())
        if (reader.nodeType == XmlNodeStartElement && reader.name.CompareNoCase(u"player") == 0)
            return profile.ReadXml(reader, levels);
    // Records a failure of its own, since the false returned below would otherwise look like a
    // profile that was read and dropped.
    ADD_FAILURE() << "no Player element in " << xml;
    return false;
}

// One row of the reading table: the attributes are pasted into a lone Player element, and the
// outcome is the return value plus an optional look at the profile.
struct ReadCase
{
    const char* what;
    const char* attributes;
    bool accepted;
    // Null where the return value is the whole point of the case, as for the dropped versions.
    std::function<void(const PlayerProfile&)> check;
};

} // namespace

TEST(PlayerProfile, StartsWithTheInitialValues)
{
    PlayerProfile profile;
    EXPECT_EQ(profile.uid, 0u);
    EXPECT_TRUE(profile.showTutorialHO);
    EXPECT_EQ(profile.musicVolume, 100);
    EXPECT_EQ(profile.soundVolume, 100);
    EXPECT_FALSE(profile.isWindowed);
    EXPECT_EQ(profile.trophies.GetCount(), 12);
    EXPECT_EQ(profile.trophyGrades.GetCount(), 12);
    EXPECT_EQ(profile.levelTrophyCounters.GetCount(), 12);
    EXPECT_TRUE(profile.careerRecords.IsEmpty());
    EXPECT_EQ(profile.GetUidText(), String("00000000"));
}

TEST(PlayerProfile, ReadingRules)
{
    // Three career levels, no sandbox levels (the game never has any).
    const ProfileLevelNames levels = MakeLevels({"1", "2", "3"});
    // A level index is clamped to 0..count-1 but a completed count to 0..count, so with three
    // levels "99" reads as level 2 and "7" as 3 completed. With an empty list the index becomes -1
    // and the count 0. A uid of the wrong length leaves 0 without rejecting the profile, whereas a
    // version other than 2 rejects it; a missing version does not.
    const ReadCase cases[] = {
        {"version 2 with a name only", R"(name="Anna" profileVersion="2")", true,
         [](const PlayerProfile& p)
         {
             EXPECT_EQ(p.name, WString(u"Anna"));
             EXPECT_EQ(p.uid, 0u);
         }},
        {"another version is dropped", R"(name="Anna" profileVersion="3")", false, nullptr},
        {"version 1 is dropped", R"(profileVersion="1" name="Anna")", false, nullptr},
        {"no version is accepted", R"(name="Anna")", true, nullptr},
        {"uid of eight characters", R"(uid="0000abCD")", true,
         [](const PlayerProfile& p) { EXPECT_EQ(p.uid, 0xABCDu); }},
        {"uid of six characters", R"(uid="ABCDEF")", true,
         [](const PlayerProfile& p) { EXPECT_EQ(p.uid, 0u); }},
        {"uid of nine characters", R"(uid="0ABCDEF12")", true,
         [](const PlayerProfile& p) { EXPECT_EQ(p.uid, 0u); }},
        {"attribute names ignore case", R"(UID="89ABCDEF" NAME="Bo")", true,
         [](const PlayerProfile& p)
         {
             // This value is above the signed 32-bit maximum, so it shows that the uid is read as
             // unsigned.
             EXPECT_EQ(p.uid, 0x89ABCDEFu);
             EXPECT_EQ(p.name, WString(u"Bo"));
         }},
        {"current level at the count", R"(currentCareerLevel="3")", true,
         [](const PlayerProfile& p) { EXPECT_EQ(p.currentCareerLevel, 2); }},
        {"current level far above", R"(currentCareerLevel="99")", true,
         [](const PlayerProfile& p) { EXPECT_EQ(p.currentCareerLevel, 2); }},
        {"current level inside", R"(currentCareerLevel="1")", true,
         [](const PlayerProfile& p) { EXPECT_EQ(p.currentCareerLevel, 1); }},
        {"current level below zero", R"(currentCareerLevel="-4")", true,
         [](const PlayerProfile& p) { EXPECT_EQ(p.currentCareerLevel, 0); }},
        {"completed above the count", R"(numCareerLevelsCompleted="7")", true,
         [](const PlayerProfile& p) { EXPECT_EQ(p.numCareerLevelsCompleted, 3); }},
        {"completed at the count", R"(numCareerLevelsCompleted="3")", true,
         [](const PlayerProfile& p) { EXPECT_EQ(p.numCareerLevelsCompleted, 3); }},
        {"completed below zero", R"(numCareerLevelsCompleted="-1")", true,
         [](const PlayerProfile& p) { EXPECT_EQ(p.numCareerLevelsCompleted, 0); }},
        {"sandbox level with the empty list", R"(currentSandboxLevel="0")", true,
         [](const PlayerProfile& p) { EXPECT_EQ(p.currentSandboxLevel, -1); }},
        {"sandbox completed with the empty list", R"(numSandboxLevelsCompleted="5")", true,
         [](const PlayerProfile& p) { EXPECT_EQ(p.numSandboxLevelsCompleted, 0); }},
        {"items and flags are complemented", R"(itemsAcquired="0" flags="4294967290")", true,
         [](const PlayerProfile& p)
         {
             // The file holds the bitwise inverse of both masks: "0" stands for all 32 bits set,
             // and 4294967290 is 0xFFFFFFFA, whose inverse is 5.
             EXPECT_EQ(p.itemsAcquired, 0xFFFFFFFFu);
             EXPECT_EQ(p.flags, 5u);
         }},
        {"short trophy list is padded", R"(trophies="4,,6")", true,
         [](const PlayerProfile& p)
         {
             // The empty entry between the commas counts as 0 and keeps its place, so the 6 lands
             // at index 2. The count is asserted first because index 11 is read below.
             ASSERT_EQ(p.trophies.GetCount(), 12);
             EXPECT_EQ(p.trophies[0], 4);
             EXPECT_EQ(p.trophies[1], 0);
             EXPECT_EQ(p.trophies[2], 6);
             EXPECT_EQ(p.trophies[11], 0);
             EXPECT_EQ(p.trophyGrades.GetCount(), 12);
         }},
        {"empty trophy list is padded", R"(trophies="")", true,
         [](const PlayerProfile& p) { EXPECT_EQ(p.trophies.GetCount(), 12); }},
        {"longer trophy list is kept", R"(trophies="1,2,3,4,5,6,7,8,9,10,11,12,13,14")", true,
         [](const PlayerProfile& p)
         {
             // Padding sets a minimum and never cuts, so the list may be longer than the number of
             // trophy types. Code that indexes by type can't take the list's length as the type
             // limit.
             ASSERT_EQ(p.trophies.GetCount(), 14);
             EXPECT_EQ(p.trophies[13], 14);
         }},
        {"bools and volumes",
         R"(isWindowed="TRUE" showTutorialHO="False" soundVolume="40" musicVolume="0x10")", true,
         [](const PlayerProfile& p)
         {
             // Booleans are read without regard to case, and numbers may be written in
             // hexadecimal: "0x10" is 16.
             EXPECT_TRUE(p.isWindowed);
             EXPECT_FALSE(p.showTutorialHO);
             EXPECT_EQ(p.soundVolume, 40);
             EXPECT_EQ(p.musicVolume, 16);
         }},
    };
    for (const ReadCase& c : cases)
    {
        // The checks in the lambdas don't name their case, so the trace adds it to whatever fails
        // inside this pass.
        SCOPED_TRACE(c.what);
        PlayerProfile profile;
        const std::string xml = std::string("<Profiles><Player ") + c.attributes + " /></Profiles>";
        EXPECT_EQ(ReadPlayer(xml, levels, profile), c.accepted);
        // An empty std::function throws when called, so rows without a check must skip it.
        if (c.check)
            c.check(profile);
    }
}

TEST(PlayerProfile, RecordsAreReadAndIndexedByLevelName)
{
    const ProfileLevelNames levels = MakeLevels({"a", "b", "c"});
    // A record right after an unknown child with content, and one after an
    // unknown empty child, are both read.
    const std::string xml = R"(<Profiles><Player name="P" profileVersion="2">
  <CareerRecord levelName="c" days="9" scores="18446744073709551615" isExpertResult="true" />
  <Notes><Note text="x" /></Notes><CareerRecord levelName="a" days="3" scores="" future="1" />
  <Extra /><SandboxRecord levelName="s" days="1" scores="5" isExpertResult="false"></SandboxRecord>
  <CareerRecord levelName="gone" days="1" scores="0" />
</Player><Player name="Next" /></Profiles>)";
    PlayerProfile profile;
    ASSERT_TRUE(ReadPlayer(xml, levels, profile));
    // The record for "gone" is kept although the list has no such level, so a level missing from
    // the list does not cost the player its result.
    ASSERT_EQ(profile.careerRecords.GetCount(), 3);
    EXPECT_EQ(profile.careerRecords[0].scores, UINT64_MAX);
    EXPECT_TRUE(profile.careerRecords[0].isExpertResult);
    EXPECT_EQ(profile.careerRecords[1].levelName, String("a"));
    EXPECT_EQ(profile.careerRecords[1].days, 3);
    // An empty score reads as 0, and the unknown attribute beside it does not disturb the record.
    EXPECT_EQ(profile.careerRecords[1].scores, 0u);
    ASSERT_EQ(profile.sandboxRecords.GetCount(), 1);
    EXPECT_EQ(profile.sandboxRecords[0].scores, 5u);

    // The index has one entry per listed level, holding the position of its record or -1. Here "a"
    // is at 1, "b" has none and "c" is at 0; the record at position 2 belongs to no listed level
    // and is not referred to.
    ASSERT_EQ(profile.careerRecordIndex.GetCount(), 3);
    EXPECT_EQ(profile.careerRecordIndex[0], 1);
    EXPECT_EQ(profile.careerRecordIndex[1], -1);
    EXPECT_EQ(profile.careerRecordIndex[2], 0);

    LevelRecord record;
    EXPECT_TRUE(profile.GetCareerRecord(2, record, levels));
    EXPECT_EQ(record.days, 9);
    // False covers both a listed level without a record and an index off either end of the list,
    // so callers need no range check before asking.
    EXPECT_FALSE(profile.GetCareerRecord(1, record, levels));
    EXPECT_FALSE(profile.GetCareerRecord(-1, record, levels));
    EXPECT_FALSE(profile.GetCareerRecord(3, record, levels));
    // The sandbox score of 5 is left out of the total; adding it would wrap the sum round to 4.
    EXPECT_EQ(profile.GetTotalScore(), UINT64_MAX);
}

TEST(PlayerProfile, CompletingALevelTwiceKeepsOneRecordWithTheLaterValues)
{
    const ProfileLevelNames levels = MakeLevels({"a", "b"});
    PlayerProfile profile;
    LevelRecord first;
    first.days = 10;
    first.scores = 500;
    first.isExpertResult = true;
    // The caller leaves levelName unset. SetCareerRecord fills it from the list by index, which
    // the name checks below rely on.
    profile.SetCareerRecord(1, first, levels);
    LevelRecord second;
    second.days = 8;
    second.scores = 700;
    profile.SetCareerRecord(1, second, levels);
    profile.SetCareerRecord(0, first, levels);
    profile.SetCareerRecord(5, first, levels); // outside the list: ignored

    ASSERT_EQ(profile.careerRecords.GetCount(), 2);
    // Records stand in the order in which their levels were first set, not in level order, so "b"
    // comes before "a". Positions therefore have to be looked up through the index.
    EXPECT_EQ(profile.careerRecords[0].levelName, String("b"));
    EXPECT_EQ(profile.careerRecords[0].days, 8);
    EXPECT_EQ(profile.careerRecords[0].scores, 700u);
    // The new record replaces the old one whole. The second result never sets the expert flag, so
    // the one earned earlier is gone.
    EXPECT_FALSE(profile.careerRecords[0].isExpertResult);
    EXPECT_EQ(profile.careerRecords[1].levelName, String("a"));
    // 700 for "b" and 500 for "a"; the replaced 500 of "b" no longer counts.
    EXPECT_EQ(profile.GetTotalScore(), 1200u);

    LevelRecord out;
    ASSERT_TRUE(profile.GetCareerRecord(1, out, levels));
    EXPECT_EQ(out.scores, 700u);
}

TEST(PlayerProfile, RecordIndexTakesTheFirstLevelOfTheName)
{
    Array<LevelRecord> records;
    LevelRecord record;
    record.levelName = "x";
    records.Add(record);
    record.levelName = "y";
    records.Add(record);
    Array<String> names;
    // The records are "x" at 0 and "y" at 1. The repeated "x" checks that a record is tied to the
    // first level of its name, and "z" has no record at all.
    for (const char* name : {"y", "x", "x", "z"})
        names.Add(String(name));
    Array<int32_t> index;
    // A leftover entry, which the rebuild has to discard: the result must have four entries, not
    // five.
    index.Add(77);
    PlayerProfile::RebuildRecordIndex(records, index, names);
    ASSERT_EQ(index.GetCount(), 4);
    EXPECT_EQ(index[0], 1);
    EXPECT_EQ(index[1], 0);
    EXPECT_EQ(index[2], -1);
    EXPECT_EQ(index[3], -1);
}

// A flag's number is its bit modulo 32, so 36 falls on bit 4. An item's bit is its number minus 8,
// again modulo 32: 8 is bit 0, 39 is bit 31, 40 is bit 0 again and 7 wraps back to bit 31.
TEST(PlayerProfile, FlagsAndItemsWrapAtThirtyTwoBits)
{
    PlayerProfile profile;
    profile.SetFlag(3, true);
    profile.SetFlag(36, true); // bit 4
    EXPECT_TRUE(profile.HasFlag(3));
    EXPECT_TRUE(profile.HasFlag(4));
    EXPECT_EQ(profile.flags, 0x18u);
    profile.SetFlag(3, false);
    EXPECT_EQ(profile.flags, 0x10u);

    profile.SetItem(8, true);  // bit 0
    profile.SetItem(39, true); // bit 31
    profile.SetItem(7, true);  // bit 31 again (-1 modulo 32)
    EXPECT_EQ(profile.itemsAcquired, 0x80000001u);
    EXPECT_TRUE(profile.HasItem(40)); // bit 0
    profile.SetItem(39, false);
    // Items 7 and 39 share bit 31, so clearing one clears the other.
    EXPECT_FALSE(profile.HasItem(7));
}

namespace
{

// One call of AddTrophyProgress: the state before it, the level's situation, and the counter,
// grade and host requests expected after it. Grades are 0 for none, 1 for silver and 2 for gold.
struct TrophyCase
{
    const char* what;
    int type;
    int counter;
    int grade;
    int amount;
    bool running;
    bool won;
    // Compared with both the lifetime counter and the level's own, which start equal and so must
    // end equal.
    int expectedCounter;
    int expectedGrade;
    const char* expectedLog;
};

} // namespace

TEST(PlayerProfile, AddTrophyProgress)
{
    // Silver at 10 and gold at 20 for every type.
    Array<int> table;
    // The first twelve entries are the silver thresholds by type and the next twelve the gold
    // ones, so type 3 reads entries 3 and 15.
    for (int i = 0; i < 24; ++i)
        table.Add(i < 12 ? 10 : 20);
    // An award is requested when the grade rises, except that type 5 asks on each addition and
    // shows silver unless its grade is gold. A won level stops progress for types other than 11,
    // but only while a level is running. Without a running level the counter and grade still
    // advance silently. Counters stop at 36000: 35990 plus 100 gives 36000, and adding INT32_MAX
    // to 30000 must not wrap to a negative number.
    const TrophyCase cases[] = {
        {"below silver", 0, 0, 0, 5, true, false, 5, 0, ""},
        {"reaches silver", 0, 5, 0, 5, true, false, 10, 1, "award 0 silver;"},
        {"reaches gold from silver", 3, 10, 1, 10, true, false, 20, 2, "award 3 gold;"},
        {"jumps to gold", 2, 0, 0, 25, true, false, 25, 2, "award 2 gold;"},
        {"gold stays gold", 0, 25, 2, 1, true, false, 26, 2, ""},
        {"silver kept below gold", 0, 12, 1, 1, true, false, 13, 1, ""},
        {"type 5 always reports", 5, 25, 2, 1, true, false, 26, 2, "award 5 gold;"},
        {"type 5 reports without a grade", 5, 0, 0, 1, true, false, 1, 0, "award 5 silver;"},
        {"expert trophy goes to the map", 11, 0, 0, 10, true, false, 10, 1, "expert award on map;"},
        {"won level blocks progress", 0, 5, 0, 5, true, true, 5, 0, ""},
        {"won level lets the expert trophy through", 11, 0, 0, 20, true, true, 20, 2,
         "expert award on map;"},
        {"without a level nothing is shown", 0, 5, 0, 5, false, false, 10, 1, ""},
        {"won flag without a level does not block", 0, 5, 0, 5, false, true, 10, 1, ""},
        {"capped at 36000", 1, 35990, 2, 100, true, false, 36000, 2, ""},
        {"stays at 36000", 1, 36000, 2, 1, true, false, 36000, 2, ""},
        {"no overflow", 1, 30000, 2, INT32_MAX, true, false, 36000, 2, ""},
        {"type 12 ignored though the list is longer", 12, 0, 0, 50, true, false, 0, 0, ""},
        {"negative type ignored", -1, 0, 0, 50, true, false, 0, 0, ""},
    };
    for (const TrophyCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlayerProfile profile;
        // Makes type 12 a valid index into this list, so the case proves that the type is checked
        // against the twelve types and not against the list's length.
        profile.trophies.SetSize(14); // a file gave more than twelve
        RecordingHost host;
        host.levelRunning = c.running;
        host.levelWon = c.won;
        // Types outside the range have no slot in the grade and level arrays, so presetting or
        // checking them by type would read and write out of bounds.
        const bool inRange = c.type >= 0 && c.type < 12;
        if (inRange)
        {
            profile.trophies[c.type] = c.counter;
            profile.levelTrophyCounters[c.type] = c.counter;
            profile.trophyGrades[c.type] = c.grade;
        }
        profile.AddTrophyProgress(c.type, c.amount, table, host.levelRunning, host.levelWon, host);
        EXPECT_EQ(host.Log(), c.expectedLog);
        if (inRange)
        {
            EXPECT_EQ(profile.trophies[c.type], c.expectedCounter);
            EXPECT_EQ(profile.levelTrophyCounters[c.type], c.expectedCounter);
            EXPECT_EQ(profile.trophyGrades[c.type], c.expectedGrade);
        }
        else
        {
            // An ignored type must leave the surplus entries alone. The expected counter and grade
            // of such a row are not compared.
            EXPECT_EQ(profile.trophies[12], 0);
            EXPECT_EQ(profile.trophies[13], 0);
        }
    }
}

// A level starts with the grades its counters earned and its own progress
// at 0; a restart takes back only what that level added.
TEST(PlayerProfile, ALevelStartGradesTheCountersAndARestartTakesBackItsProgress)
{
    Array<int> table;
    for (int i = 0; i < 24; ++i)
        table.Add(i < 12 ? 10 : 20);
    PlayerProfile profile;
    profile.trophies[0] = 12;    // silver
    profile.trophies[1] = 25;    // gold
    profile.trophies[2] = 3;     // none
    // Far below the silver threshold of 10, yet grade 1 is expected, because this type does not
    // use the table here.
    profile.trophies[5] = 1;     // the people trophy's grade is its counter
    // Its counter is 0, which alone would give no grade; the start may raise a grade but keeps a
    // higher one.
    profile.trophyGrades[3] = 2; // never lowered
    // Progress left from an earlier level, which the start must clear. Otherwise a later undo
    // would subtract it as well.
    profile.levelTrophyCounters[0] = 7;
    profile.StartLevelTrophies(table);
    EXPECT_EQ(profile.trophyGrades[0], 1);
    EXPECT_EQ(profile.trophyGrades[1], 2);
    EXPECT_EQ(profile.trophyGrades[2], 0);
    EXPECT_EQ(profile.trophyGrades[3], 2);
    EXPECT_EQ(profile.trophyGrades[5], 1);
    for (int t = 0; t < PlayerProfile::TrophyTypeCount; ++t)
        EXPECT_EQ(profile.levelTrophyCounters[t], 0) << t;

    RecordingHost host;
    // Type 2 goes from 3 to 7 and type 11 from 0 to 1, with 4 and 1 noted as this level's share.
    // The undo subtracts those shares, giving 3 and 0 again; types 0 and 1 have a share of 0 and
    // stay put.
    profile.AddTrophyProgress(2, 4, table, true, false, host);
    profile.AddTrophyProgress(11, 1, table, true, false, host);
    profile.UndoLevelTrophyProgress();
    EXPECT_EQ(profile.trophies[0], 12);
    EXPECT_EQ(profile.trophies[1], 25);
    EXPECT_EQ(profile.trophies[2], 3);
    EXPECT_EQ(profile.trophies[11], 0);
}

// Missing thresholds count as unreachable instead of being read past the table's end. Type 0 has
// its silver entry but no gold one, so 5 gives silver and no more; type 7 has neither and stays
// ungraded.
TEST(PlayerProfile, TrophyTableShorterThanTheTypesNeverGrades)
{
    Array<int> table;
    table.Add(1); // silver of type 0 only
    PlayerProfile profile;
    RecordingHost host;
    host.levelRunning = true;
    profile.AddTrophyProgress(0, 5, table, host.levelRunning, host.levelWon, host);
    profile.AddTrophyProgress(7, 5, table, host.levelRunning, host.levelWon, host);
    EXPECT_EQ(profile.trophyGrades[0], 1);
    EXPECT_EQ(profile.trophyGrades[7], 0);
    EXPECT_EQ(host.Log(), "award 0 silver;");
}

TEST(PlayerProfile, LevelNamesComeFromTheLevelsList)
{
    LevelsDescription list;
    LevelDescription level;
    for (const char* name : {"1", "2"})
    {
        level.name = name;
        list.careerLevels.Add(level);
    }
    ProfileLevelNames names = MakeProfileLevelNames(list);
    // The names are copied even while the list is not marked as loaded, so a filled career list
    // does not by itself mean loaded.
    EXPECT_FALSE(names.loaded);
    ASSERT_EQ(names.career.GetCount(), 2);
    EXPECT_EQ(names.career[1], String("2"));
    EXPECT_TRUE(names.sandbox.IsEmpty());
    list.levelsLoaded = true;
    // The flag follows levelsLoaded. It is taken when the names are made, which is why the set is
    // built again here.
    EXPECT_TRUE(MakeProfileLevelNames(list).loaded);
}
