/*
 * Checks that a block's fields, listed once, can be both written to a game state dump and read
 * back from it. The same Fields function runs with a DumpWriter or a DumpReader, so both
 * directions share one order. The writer's bytes are compared with those of the dump's own calls,
 * then read back into a block that already holds other values. The last tests give the reader data
 * that ends too early and expect an exception. A dump that was just written is rewound before it
 * is read.
 */
#include "game/level/DumpFields.h"

#include "framework/core/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

Bytes Contents(const GameStateDump& dump)
{
    return Bytes(dump.GetBytes().begin(), dump.GetBytes().end());
}

// A record with its own block, as a villager's timed effect has.
struct Tagged
{
    int32_t tag = 0;
    void Write(GameStateDump& dump) const { dump.WriteInt(tag); }
    static Tagged Read(GameStateDump& dump)
    {
        Tagged record;
        dump.ReadInt(record.tag);
        return record;
    }
};

// A block of every kind of field, listed once for both directions.
struct Block
{
    bool flag = false;
    uint8_t small = 0;
    int32_t number = 0;
    float fraction = 0.0f;
    Vector2 point;
    String text;
    WString wide;
    AmountList amounts;
    std::vector<int32_t> ids;
    Array<int> values;
    Array<String> names;
    Array<Tagged> records;

    // Self becomes const Block when writing and Block when reading, so one body serves both. The
    // order of the calls is the layout of the dump: moving a line changes the bytes for both
    // directions at once.
    template <typename Self, typename Io>
    static void Fields(Self& self, Io& io)
    {
        io.Byte(self.flag).Byte(self.small).Int(self.number).Int(self.fraction);
        io.Pair(self.point).Text(self.text).Text(self.wide).Amounts(self.amounts).Ids(self.ids);
        io.Ints(self.values).Texts(self.names);
        // Both directions make this same call, so the writer is handed the reading function as
        // well.
        io.Records(self.records, 4, [](GameStateDump& dump) { return Tagged::Read(dump); });
    }
};

// Each field gets a value other than its default, so a field that is skipped on the way out or
// back shows up as a difference.
Block Filled()
{
    Block block;
    block.flag = true;
    block.small = 7;
    block.number = -12345;
    block.fraction = 2.5f;
    block.point = Vector2(3.0f, -4.0f);
    block.text = "camp";
    block.wide = WString(u"hut");
    block.amounts.Add(1, 20);
    block.amounts.Add(2, 5);
    block.ids = {4, 9};
    block.values.Add(6);
    block.names.Add(String("a"));
    block.names.Add(String("bc"));
    block.records.Add(Tagged{11});
    block.records.Add(Tagged{12});
    return block;
}

} // namespace

TEST(DumpFields, TheWriterPutsTheBytesTheDumpsOwnCallsPut)
{
    const Block block = Filled();
    GameStateDump byHand;
    byHand.WriteByte(block.flag).WriteByte(block.small).WriteInt(block.number);
    byHand.WriteInt(block.fraction).WritePair(block.point).WriteString(block.text);
    byHand.WriteWString(block.wide);
    WriteAmountList(byHand, block.amounts);
    // A list is its count followed by its elements: 2, 4, 9 for the ids, then 1, 6 for the values.
    // Names and records below follow the same pattern.
    byHand.WriteInt(int32_t(2)).WriteInt(int32_t(4)).WriteInt(int32_t(9));
    byHand.WriteInt(int32_t(1)).WriteInt(int32_t(6));
    byHand.WriteInt(int32_t(2)).WriteString(String("a")).WriteString(String("bc"));
    byHand.WriteInt(int32_t(2)).WriteInt(int32_t(11)).WriteInt(int32_t(12));

    GameStateDump listed;
    DumpWriter writer(listed);
    Block::Fields(block, writer);
    EXPECT_EQ(Contents(listed), Contents(byHand));
}

TEST(DumpFields, TheReaderGivesBackWhatTheWriterPut)
{
    const Block block = Filled();
    GameStateDump dump;
    DumpWriter writer(dump);
    Block::Fields(block, writer);
    dump.Rewind();

    Block back;
    // Each list starts with something in it, so a reader that appended would end with three ids
    // instead of two.
    back.amounts.Add(3, 99); // replaced, not added to
    back.ids = {1};
    back.values.Add(1);
    back.names.Add(String("old"));
    back.records.Add(Tagged{1});
    DumpReader reader(dump);
    Block::Fields(back, reader);
    // Nothing may be left over: equal values alone would not show that the reader stopped short of
    // the end.
    EXPECT_EQ(dump.GetRemaining(), 0);
    EXPECT_EQ(back.flag, block.flag);
    EXPECT_EQ(back.small, block.small);
    EXPECT_EQ(back.number, block.number);
    EXPECT_EQ(back.fraction, block.fraction);
    EXPECT_EQ(back.point.x, block.point.x);
    EXPECT_EQ(back.point.y, block.point.y);
    EXPECT_EQ(back.text, block.text);
    EXPECT_EQ(back.wide, block.wide);
    ASSERT_EQ(back.amounts.GetCount(), 2);
    EXPECT_EQ(back.amounts.GetAmount(1), 20);
    EXPECT_EQ(back.amounts.GetAmount(2), 5);
    EXPECT_EQ(back.ids, block.ids);
    ASSERT_EQ(back.values.GetCount(), 1);
    EXPECT_EQ(back.values[0], 6);
    ASSERT_EQ(back.names.GetCount(), 2);
    EXPECT_EQ(back.names[0], String("a"));
    EXPECT_EQ(back.names[1], String("bc"));
    ASSERT_EQ(back.records.GetCount(), 2);
    EXPECT_EQ(back.records[0].tag, 11);
    EXPECT_EQ(back.records[1].tag, 12);
}

TEST(DumpFields, RecordsCutShortLeaveTheListAsItWas)
{
    GameStateDump dump;
    dump.WriteInt(int32_t(2)).WriteInt(int32_t(11)).WriteInt(int32_t(12));
    const Bytes whole = Contents(dump);
    GameStateDump cut;
    // Dropping the last byte leaves the count of 2 and the first record whole and cuts into the
    // second, so reading fails partway through the list.
    cut.WriteBytes(whole.data(), static_cast<int>(whole.size()) - 1);
    cut.Rewind();

    Array<Tagged> records;
    records.Add(Tagged{5});
    DumpReader reader(cut);
    EXPECT_THROW(reader.Records(records, 1, [](GameStateDump& d) { return Tagged::Read(d); }),
                 Exception);
    // Record 11 could be read before the failure, yet the list still holds only its old record 5:
    // the new records must replace it only once all of them have been read.
    ASSERT_EQ(records.GetCount(), 1);
    EXPECT_EQ(records[0].tag, 5);
}

TEST(DumpFields, ACountTheBlockCannotHoldIsTheReadError)
{
    GameStateDump dump;
    // The count promises 1000 ids but a single number follows. The reader has to report this with
    // the dump's own Exception, not with some other error from trying to make room for them.
    dump.WriteInt(int32_t(1000)).WriteInt(int32_t(1));
    dump.Rewind();
    std::vector<int32_t> ids = {8};
    DumpReader reader(dump);
    EXPECT_THROW(reader.Ids(ids), Exception);
}
