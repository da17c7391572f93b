/*
 * Checks the byte stream behind saved games, first in memory and then as a file. Values are
 * appended at a position and read back from it in the same order, with no type marks in between,
 * so reader and writer must agree on the sequence. The in-memory tests compare exact bytes and
 * then feed damaged ones to the readers, where fixed-size values and counts throw but strings come
 * back empty. The file tests use a temporary folder and cover the version word, replacement of an
 * older file and the refusal of unsuitable ones.
 */
#include "game/level/GameStateDump.h"

#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// Copies the whole stream, wherever the read position stands, and does not move it.
Bytes Contents(const GameStateDump& dump)
{
    return Bytes(dump.GetBytes().begin(), dump.GetBytes().end());
}

// A dump holding exactly these bytes, position 0 (as a restored save is).
void Fill(GameStateDump& dump, const Bytes& bytes)
{
    // Clearing first matters because writing starts at the current position, and rewinding last
    // because it ends behind the final byte.
    dump.Clear();
    dump.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
    dump.Rewind();
}

Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The files of one test in a folder of its own.
class DumpFiles : public testing::Test
{
protected:
    // Paths lie in the temporary folder, so tests can use the same file name without meeting each
    // other's files.
    String Path(const std::string& name) const { return folder.Path(name); }
    String WriteFile(const std::string& name, const Bytes& bytes) const
    {
        return folder.Write(name, bytes);
    }
    Bytes ReadFile(const std::string& name) const
    {
        const std::string bytes = folder.Read(name);
        return Bytes(bytes.begin(), bytes.end());
    }

    TempFolder folder;
};

// A save file: the version word, then `size - 2` bytes counting up.
Bytes SaveFile(size_t size, uint8_t versionLow = 0x15, uint8_t versionHigh = 0x00)
{
    // The size includes the version word, so SaveFile(120) has 118 bytes of content. The low byte
    // comes first: the default is the word 0x0015. Content values wrap after 255, and a size below
    // 2 still yields the two version bytes.
    Bytes bytes{versionLow, versionHigh};
    for (size_t i = 2; i < size; ++i)
        bytes.push_back(uint8_t(i));
    return bytes;
}

// Writes a sample of each kind and compares with a hand-written byte table, then reads that same
// table back. Checking both directions against fixed bytes catches a change that writer and reader
// make together, which a plain round trip would miss.
TEST(GameStateDumpTest, EveryValueKindIsLaidOutLittleEndianAndReadsBack)
{
    GameStateDump dump;
    AmountList list;
    list.Add(2, 30);
    list.Add(4, -1);
    dump.WriteByte(true).WriteByte(false).WriteByte('Q').WriteByte(uint8_t(0xAB));
    // WriteInt also takes a float and stores its 4-byte pattern, not a rounded number: 1.5f is
    // 0x3FC00000 and appears as 00 00 C0 3F.
    dump.WriteInt(int32_t(-2)).WriteInt(1.5f);
    dump.WritePair(Vector2(1.0f, -2.0f)).WritePair(IntPoint(3, -4));
    dump.WriteRect(Rect(0.5f, 2.0f, -1.0f, 0.0f)).WriteRect(IntRect(1, 2, 300, -5));
    dump.WriteString(String("abc")).WriteString(String());
    // The count of a wide string is in characters, each taking two bytes. These two characters
    // give a count of 2 followed by 4 bytes; an empty string is just a zero count.
    dump.WriteWString(WString(u"\u00e9\u20ac")).WriteWString(WString());
    WriteAmountEntry(dump, AmountEntry(5, 7));
    WriteAmountList(dump, list);

    const Bytes expected = {
        0x01, 0x00, 'Q',  0xAB,                         // bytes
        0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F, // -2, 1.5f
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, // (1, -2)
        0x03, 0x00, 0x00, 0x00, 0xFC, 0xFF, 0xFF, 0xFF, // (3, -4)
        0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x40, // 0.5, 2
        0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x00, 0x00, // -1, 0
        0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, // 1, 2
        0x2C, 0x01, 0x00, 0x00, 0xFB, 0xFF, 0xFF, 0xFF, // 300, -5
        0x03, 0x00, 'a',  'b',  'c',  0x00, 0x00,       // "abc", ""
        0x02, 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x00, 0x00, // wide "é€", wide ""
        0x05, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, // entry: id, then amount
        0x02, 0x00, 0x00, 0x00,                         // list count
        0x02, 0x00, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x00, // (2, 30)
        0x04, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, // (4, -1)
    };
    EXPECT_EQ(Contents(dump), expected);
    EXPECT_EQ(dump.GetPosition(), dump.GetSize());

    GameStateDump back;
    Fill(back, expected);
    // The starting values differ from the expected ones, as do the "x" strings below, so a read
    // that leaves its target alone is caught.
    bool yes = false, no = true;
    char c = 0;
    uint8_t raw = 0;
    int32_t i = 0;
    float f = 0;
    Vector2 v;
    IntPoint p;
    Rect r;
    IntRect ir;
    String s1("x"), s2("x");
    WString w1(u"x"), w2(u"x");
    AmountEntry entry;
    AmountList readList;
    back.ReadByte(yes).ReadByte(no).ReadByte(c).ReadByte(raw).ReadInt(i).ReadInt(f);
    back.ReadPair(v).ReadPair(p).ReadRect(r).ReadRect(ir);
    back.ReadString(s1).ReadString(s2).ReadWString(w1).ReadWString(w2);
    ReadAmountEntry(back, entry);
    ReadAmountList(back, readList);

    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    EXPECT_EQ(c, 'Q');
    EXPECT_EQ(raw, 0xAB);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, -4);
    EXPECT_EQ(r.x, 0.5f);
    EXPECT_EQ(r.y, 2.0f);
    EXPECT_EQ(r.w, -1.0f);
    EXPECT_EQ(r.h, 0.0f);
    EXPECT_EQ(ir.x, 1);
    EXPECT_EQ(ir.y, 2);
    EXPECT_EQ(ir.w, 300);
    EXPECT_EQ(ir.h, -5);
    EXPECT_EQ(s1, String("abc"));
    EXPECT_TRUE(s2.IsEmpty());
    EXPECT_EQ(w1, WString(u"\u00e9\u20ac"));
    EXPECT_TRUE(w2.IsEmpty());
    EXPECT_EQ(entry, AmountEntry(5, 7));
    ASSERT_EQ(readList.GetCount(), 2);
    EXPECT_EQ(readList[0], AmountEntry(2, 30));
    EXPECT_EQ(readList[1], AmountEntry(4, -1));
    // The readers together consumed exactly what the writers produced; a reader taking a byte too
    // many or too few would shift this.
    EXPECT_EQ(back.GetPosition(), back.GetSize());
}

TEST(GameStateDumpTest, ClearKeepsTheStorageAndWritingAppends)
{
    GameStateDump dump;
    uint8_t block[300] = {};
    dump.WriteBytes(block, 1);
    EXPECT_EQ(dump.GetBytes().GetCapacity(), 256);
    // The second write brings the total to 257 bytes, one more than the first 256 hold, so the
    // storage grows to 512.
    dump.WriteBytes(block, 256);
    EXPECT_EQ(dump.GetBytes().GetCapacity(), 512);

    dump.Clear();
    EXPECT_EQ(dump.GetSize(), 0);
    EXPECT_EQ(dump.GetPosition(), 0);
    EXPECT_EQ(dump.GetBytes().GetCapacity(), 512);

    // Writing after Clear begins at offset 0 again: 4 bytes and 1 byte give size 5, with no old
    // zeros in front.
    dump.WriteInt(int32_t(7)).WriteByte(uint8_t(1));
    EXPECT_EQ(dump.GetSize(), 5);
    EXPECT_EQ(dump.GetPosition(), 5);
}

TEST(GameStateDumpTest, WritingInsideTheStreamCutsItAtTheWrite)
{
    GameStateDump dump;
    Fill(dump, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    int32_t first;
    // Moves the position to 4, so the next write lands on the fifth byte. That byte is replaced
    // and the five behind it are cut off, leaving 5 of the 10.
    dump.ReadInt(first);
    dump.WriteByte(uint8_t(0xEE));
    EXPECT_EQ(Contents(dump), (Bytes{1, 2, 3, 4, 0xEE}));
    EXPECT_EQ(dump.GetPosition(), 5);
}

// An int needs 4 bytes and the stream has 3. The target keeps its old value, but the remaining
// bytes count as consumed.
TEST(GameStateDumpTest, AFixedReadPastTheEndThrowsAndLeavesThePositionAtTheEnd)
{
    GameStateDump dump;
    Fill(dump, {1, 2, 3});
    int32_t value = 99;
    try
    {
        dump.ReadInt(value);
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.GetMessage().c_str(), "Error reading game state dump.");
    }
    EXPECT_EQ(value, 99);
    EXPECT_EQ(dump.GetPosition(), 3);

    // Strings behave differently from fixed-size values: with nothing left to read, the target is
    // emptied and no exception is thrown.
    String text("old");
    EXPECT_NO_THROW(dump.ReadString(text));
    EXPECT_TRUE(text.IsEmpty());
}

TEST(GameStateDumpTest, StoredStringsStopAtAZeroAndEmptyOnesTakeTwoBytes)
{
    GameStateDump dump;
    // Three strings in a row: an empty one, one of 4 bytes with a zero as its third, and a wide
    // one of 2 characters ending in a zero. The text stops at the zero, but the position moves by
    // the full stored length, from 2 to 8 and from 8 to 14. Otherwise the next read would begin
    // inside the old string.
    Fill(dump, {0x00, 0x00, 0x04, 0x00, 'a', 'b', 0x00, 'c', 0x02, 0x00, 'x', 0x00, 0x00, 0x00});
    String empty("old"), cut, wide;
    WString wideCut;
    dump.ReadString(empty);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(dump.GetPosition(), 2);
    dump.ReadString(cut);
    EXPECT_EQ(cut, String("ab"));
    EXPECT_EQ(dump.GetPosition(), 8);
    dump.ReadWString(wideCut);
    EXPECT_EQ(wideCut, WString(u"x"));
    EXPECT_EQ(dump.GetPosition(), 14);
}

// The length field has 16 bits. 70000 - 65536 = 4464, which is 0x1170 and is stored as 70 11.
TEST(GameStateDumpTest, ALongStringKeepsItsLengthModulo65536)
{
    std::string text(70000, 'a');
    // A repeating alphabet instead of a single letter shows which part of the text was kept: the
    // first 4464 characters.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    GameStateDump dump;
    dump.WriteString(String(text.c_str()));
    // The characters written match the shortened count. If all 70000 followed, the next value in
    // the stream would be read from the middle of the text.
    ASSERT_EQ(dump.GetSize(), 2 + 4464);
    EXPECT_EQ(dump.GetBytes()[0], 0x70);
    EXPECT_EQ(dump.GetBytes()[1], 0x11);

    GameStateDump back;
    Fill(back, Contents(dump));
    String read;
    back.ReadString(read);
    EXPECT_EQ(std::string(read.c_str()), text.substr(0, 4464));

    WString wide(70000, u'\u00e9');
    dump.Clear();
    dump.WriteWString(wide);
    ASSERT_EQ(dump.GetSize(), 2 + 2 * 4464);
    dump.Rewind();
    WString wideRead;
    dump.ReadWString(wideRead);
    EXPECT_EQ(wideRead, WString(4464, u'\u00e9'));
}

TEST(GameStateDumpTest, ReadingAListAppendsWithoutMergingOrDroppingZeros)
{
    GameStateDump dump;
    // Count and entries are written one at a time to put a repeated id and a zero amount into the
    // stream exactly as they are.
    dump.WriteInt(int32_t(3));
    WriteAmountEntry(dump, AmountEntry(1, 5));
    WriteAmountEntry(dump, AmountEntry(1, 6));
    WriteAmountEntry(dump, AmountEntry(2, 0));
    GameStateDump back;
    Fill(back, Contents(dump));

    // Starts with one entry, which must survive in front of the three that are read. Ids 1 and 1
    // stay separate, so the result has 4 entries.
    AmountList list(1, 100);
    ReadAmountList(back, list);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list[0], AmountEntry(1, 100));
    EXPECT_EQ(list[1], AmountEntry(1, 5));
    EXPECT_EQ(list[2], AmountEntry(1, 6));
    EXPECT_EQ(list[3], AmountEntry(2, 0));
}

// Damaged dumps: each read fails cleanly, never past the stream's bytes and
// never allocating for a length the stream cannot hold.
struct Corruption
{
    const char* name;
    Bytes bytes;
    std::function<void(GameStateDump&)> read;
    bool throws;
    // Where the read must leave the position: the end of the stream for values and strings, right
    // behind the count (4) when a count is refused.
    int positionAfter;
};

TEST(GameStateDumpTest, DamagedDumpsFailCleanly)
{
    const Corruption table[] = {
        {"empty stream, byte",
         {},
         [](GameStateDump& d)
         {
             uint8_t b;
             d.ReadByte(b);
         },
         true,
         0},
        {"pair cut short", Bytes(7, 1),
         [](GameStateDump& d)
         {
             // A pair takes 8 bytes and the stream holds 7.
             Vector2 v;
             d.ReadPair(v);
         },
         true, 7},
        {"rect cut short", Bytes(15, 1),
         [](GameStateDump& d)
         {
             IntRect r;
             d.ReadRect(r);
         },
         true, 15},
        {"string count cut short",
         {0x05},
         [](GameStateDump& d)
         {
             // Even the 2-byte length is incomplete here. The old text must go all the same.
             String s("old");
             d.ReadString(s);
             EXPECT_TRUE(s.IsEmpty());
         },
         false,
         1},
        {"string count beyond the bytes",
         {0x05, 0x00, 'a', 'b', 'c'},
         [](GameStateDump& d)
         {
             // Five characters are announced and three are there. The string comes back empty
             // rather than partly filled, and the three bytes are consumed.
             String s("old");
             d.ReadString(s);
             EXPECT_TRUE(s.IsEmpty());
         },
         false,
         5},
        {"largest string count on a short stream",
         {0xFF, 0xFF, 'a'},
         [](GameStateDump& d)
         {
             String s;
             d.ReadString(s);
             EXPECT_TRUE(s.IsEmpty());
         },
         false,
         3},
        {"wide count beyond the bytes",
         {0x03, 0x00, 'a', 0, 'b', 0, 'c'},
         [](GameStateDump& d)
         {
             // Three wide characters need 6 bytes but 5 follow, so the last one is incomplete.
             WString s(u"old");
             d.ReadWString(s);
             EXPECT_TRUE(s.IsEmpty());
         },
         false,
         7},
        {"negative list count",
         {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 1, 0, 0, 0},
         [](GameStateDump& d)
         {
             AmountList l;
             ReadAmountList(d, l);
         },
         true,
         4},
        {"huge list count",
         {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 1, 0, 0, 0},
         [](GameStateDump& d)
         {
             // The count is the largest int32_t. Multiplied by the 8 bytes of an entry it would
             // overflow 32 bits, so a check done that way could wrongly let it pass.
             AmountList l;
             ReadAmountList(d, l);
         },
         true,
         4},
        {"list count beyond the stored entries",
         {0x02, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
         [](GameStateDump& d)
         {
             // Two entries need 16 bytes and 8 remain. The count is refused before the first entry
             // is read, as the position of 4 shows.
             AmountList l;
             ReadAmountList(d, l);
         },
         true,
         4},
        {"count of 7-byte records beyond the bytes", Join({3, 0, 0, 0}, Bytes(20, 0)),
         [](GameStateDump& d) { d.ReadCount(7); }, true, 4},
    };
    for (const Corruption& c : table)
    {
        SCOPED_TRACE(c.name);
        GameStateDump dump;
        Fill(dump, c.bytes);
        if (c.throws)
            EXPECT_THROW(c.read(dump), Exception);
        else
            EXPECT_NO_THROW(c.read(dump));
        EXPECT_EQ(dump.GetPosition(), c.positionAfter);
        // Reading, even when it fails, must not alter the stream.
        EXPECT_EQ(Contents(dump), c.bytes);
    }
}

// The accepting side of the limit: three records of 7 bytes need 21, exactly what follows the
// count. One byte fewer is the refused case in the table above. The position of 4 shows that
// ReadCount consumes the count and none of the records.
TEST(GameStateDumpTest, ACountThatTheBytesCanHoldIsAccepted)
{
    GameStateDump dump;
    Bytes bytes{3, 0, 0, 0};
    bytes.resize(4 + 21);
    Fill(dump, bytes);
    EXPECT_EQ(dump.ReadCount(7), 3);
    EXPECT_EQ(dump.GetPosition(), 4);
}

TEST_F(DumpFiles, TheSaveFileIsTheVersionWordFollowedByTheWholeStream)
{
    GameStateDump dump;
    dump.WriteInt(int32_t(0x01020304)).WriteString(String("hi"));
    ASSERT_TRUE(dump.WriteToFile(Path("level.sav")));
    // The version word exists in the file but not in the stream in memory, so file offsets are 2
    // higher than dump positions.
    EXPECT_EQ(ReadFile("level.sav"), (Bytes{0x15, 0x00, 4, 3, 2, 1, 2, 0, 'h', 'i'}));
    // The data is first written under this temporary name; after a successful save nothing of it
    // may be left behind.
    EXPECT_FALSE(std::filesystem::exists(folder.Folder() / "level.sav.tmp"));

    // Saving again replaces the old file whole.
    dump.Clear();
    dump.WriteByte(uint8_t(9));
    ASSERT_TRUE(dump.WriteToFile(Path("level.sav")));
    // The new content is shorter than the old, so leftover bytes from the first save would show
    // here.
    EXPECT_EQ(ReadFile("level.sav"), (Bytes{0x15, 0x00, 9}));
}

TEST_F(DumpFiles, AFailedSaveIsReportedAndKeepsThePreviousFile)
{
    const Bytes previous = SaveFile(120);
    WriteFile("level.sav", previous);
    // The temporary file cannot be made where a folder of its name stands.
    std::filesystem::create_directory(folder.Folder() / "level.sav.tmp");
    GameStateDump dump;
    dump.WriteInt(int32_t(1));
    LogCapture log;
    EXPECT_FALSE(dump.WriteToFile(Path("level.sav")));
    EXPECT_NE(log.All().find("Error: Could not write save file"), std::string::npos) << log.All();
    // The old save must come through byte for byte, since for the player it is the last usable
    // one.
    EXPECT_EQ(ReadFile("level.sav"), previous);

    // A folder that does not exist leads to a failed save too, reported through the return value
    // and not by an exception.
    EXPECT_FALSE(dump.WriteToFile(Path("missing/level.sav")));
}

TEST_F(DumpFiles, ASaveFileIsReadBackWhole)
{
    GameStateDump dump;
    // Forty ints make 160 bytes, 162 with the version word, which clears the 100-byte minimum a
    // file needs to be accepted.
    for (int i = 0; i < 40; ++i)
        dump.WriteInt(int32_t(i * 1000));
    ASSERT_TRUE(dump.WriteToFile(Path("level.sav")));

    GameStateDump back;
    ASSERT_TRUE(back.ReadFromFile(Path("level.sav")));
    EXPECT_EQ(Contents(back), Contents(dump));
    EXPECT_EQ(back.GetPosition(), 0);
    int32_t value;
    // Both reads go into the same variable, so what remains is the second int, 1 * 1000. It also
    // shows that the version word is not part of what is read.
    back.ReadInt(value).ReadInt(value);
    EXPECT_EQ(value, 1000);
}

TEST_F(DumpFiles, ShortWrongOrOversizedFilesAreRefused)
{
    struct Case
    {
        const char* name;
        Bytes file;
        bool accepted;
        const char* log;
    };
    // The limit lies between 99 and 100 bytes, version word included, and size is judged before
    // version. A file that is too short is refused without a log line, while a wrong version is
    // logged. The version bytes 00 15 read low byte first give 0x1500, not 0x0015.
    const Case table[] = {
        {"99 bytes", SaveFile(99), false, ""},
        // Too short to be a save at all: the version is not even looked at.
        {"99 bytes of another version", SaveFile(99, 20, 0), false, ""},
        {"100 bytes", SaveFile(100), true, ""},
        {"version 20", SaveFile(200, 20, 0), false, "Error: Incorrect save file version.\n"},
        {"version word big-endian", SaveFile(200, 0, 0x15), false,
         "Error: Incorrect save file version.\n"},
        {"empty", {}, false, ""},
    };
    for (const Case& c : table)
    {
        SCOPED_TRACE(c.name);
        GameStateDump dump;
        // Gives the dump some content beforehand, so the size of 0 after a refusal proves that the
        // old stream was emptied and not simply left as it was.
        dump.WriteInt(int32_t(5));
        LogCapture log;
        EXPECT_EQ(dump.ReadFromFile(WriteFile("level.sav", c.file)), c.accepted);
        EXPECT_EQ(log.All(), c.log);
        if (c.accepted)
        {
            EXPECT_EQ(dump.GetSize(), int(c.file.size()) - 2);
            EXPECT_EQ(Contents(dump), Bytes(c.file.begin() + 2, c.file.end()));
        }
        else
            EXPECT_EQ(dump.GetSize(), 0);
    }

    GameStateDump dump;
    LogCapture log;
    // A file that is not there is an ordinary refusal: false is returned and nothing is logged.
    EXPECT_FALSE(dump.ReadFromFile(Path("absent.sav")));
    EXPECT_EQ(log.All(), "");

    // A huge file is refused before anything is allocated for it.
    WriteFile("huge.sav", SaveFile(100));
    // Stretches a file that would be accepted to one byte over the limit. Its version word stays
    // correct, which leaves the size as the reason for refusal.
    std::filesystem::resize_file(folder.Folder() / "huge.sav", GameStateDump::kMaximumFileSize + 1);
    EXPECT_FALSE(dump.ReadFromFile(Path("huge.sav")));
    EXPECT_NE(log.All().find("is too large"), std::string::npos) << log.All();
    EXPECT_EQ(dump.GetSize(), 0);
}

} // namespace
