/*
 * Checks that commands, timed effects and whole creature blocks come back from a GameStateDump as
 * they were written, and that cut or impossible data ends in an error. A dump is written, rewound
 * and then read in the order of writing; nothing remaining at the end shows that the reader took
 * just what the writer gave. A creature is saved in two parts, chosen by a flag, and the part for
 * true goes first. The tests that build a block by hand follow the layout of the false part: name,
 * five numbers, a flag byte, the commands after their count, the effects after theirs.
 */
#include "CreatureFixture.h"

#include "framework/core/Exception.h"
#include "game/level/GameStateDump.h"

namespace
{
// Reads a block into a fresh creature of the level; the error text, or empty.
std::string ReadInto(Creature& creature, GameStateDump& dump)
{
    try
    {
        creature.ReadDump(dump, false);
    }
    catch (const Exception& error)
    {
        // The text is copied into the returned string, so it outlives the exception.
        return error.GetMessage().c_str();
    }
    return std::string();
}
} // namespace

TEST_F(CreatureLevelFixture, EmptyCommandTakes86BytesAndReadsBack)
{
    // The fields get mostly different values other than zero, so one that is skipped or read out
    // of order shows up below.
    CreatureCommand command(3, nullptr, true, CreatureAction::Walk, 2.5f, 9, true, 10.5f, -4.0f);
    command.number = 12;
    command.angle = 45.0f;
    command.ints = {1, 2, 3, 4};
    command.values = {0.5f, 1.5f, 2.5f, 3.5f};
    GameStateDump dump;
    command.Write(dump);
    // Pins the layout for a command without texts or links. A field added to both Write and Read
    // would still round-trip, but it would change this size.
    EXPECT_EQ(dump.GetSize(), 86);
    dump.Rewind();
    const CreatureCommand read = CreatureCommand::Read(dump, &level);
    EXPECT_EQ(read.action, CreatureAction::Walk);
    EXPECT_EQ(read.task, 3);
    EXPECT_EQ(read.tag, 9);
    EXPECT_EQ(read.time, 2.5f);
    EXPECT_TRUE(read.atTarget);
    EXPECT_TRUE(read.isMove);
    EXPECT_EQ(read.point, Vector2(10.5f, -4.0f));
    EXPECT_EQ(read.number, 12);
    EXPECT_EQ(read.angle, 45.0f);
    EXPECT_EQ(read.ints, command.ints);
    EXPECT_EQ(read.values, command.values);
    EXPECT_EQ(read.target, nullptr);
    EXPECT_EQ(read.other, nullptr);
    EXPECT_EQ(read.condition, nullptr);
    EXPECT_EQ(dump.GetRemaining(), 0);
}

TEST_F(CreatureLevelFixture, CommandKeepsItsTextsAndEntityLinks)
{
    TestCreature* friendOnLevel = Add(100.0f, 100.0f);
    CreatureCommand command;
    command.texts = {String("Hint.Text"), String("")};
    command.wideTexts = {WString(u"name"), WString(u"value")};
    command.target = friendOnLevel;
    GameStateDump dump;
    command.Write(dump);
    dump.Rewind();
    // The link is found again through the level passed in, so the very same creature comes back.
    const CreatureCommand read = CreatureCommand::Read(dump, &level);
    EXPECT_EQ(read.texts[0], String("Hint.Text"));
    EXPECT_EQ(read.wideTexts[1], WString(u"value"));
    EXPECT_EQ(read.target, friendOnLevel);
    // An id that names nothing on the level gives no link.
    dump.Rewind();
    const CreatureCommand elsewhere = CreatureCommand::Read(dump, nullptr);
    EXPECT_EQ(elsewhere.target, nullptr);
}

// The effects lie back to back, so the second one reads correctly only if the first took exactly
// its nine bytes.
TEST(CreatureSave, TimedEffectsAreNineBytesEach)
{
    GameStateDump dump;
    TimedEffect(2, 20.0f, 1).Write(dump);
    TimedEffect(19, -1.0f, 0).Write(dump);
    EXPECT_EQ(dump.GetSize(), 18);
    dump.Rewind();
    const TimedEffect first = TimedEffect::Read(dump);
    const TimedEffect second = TimedEffect::Read(dump);
    EXPECT_EQ(first.kind, 2);
    EXPECT_EQ(first.time, 20.0f);
    EXPECT_FALSE(first.IsBlocking());
    EXPECT_EQ(second.kind, 19);
    EXPECT_TRUE(second.IsBlocking());
}

TEST_F(CreatureLevelFixture, CreatureBlockRoundTrips)
{
    TestCreature* saved = Add(300.0f, 400.0f);
    saved->SetMoveSpeed(40.0f);
    saved->SetFacingAngle(135.0f);
    // A creature starts somewhere into its animation.
    const float clock = saved->GetAnimationClock();
    // The fade command is removed again inside the helper, so only the opacity of 0.5 stays and
    // the command count below is not affected.
    saved->FollowFadeOut(0.5f);
    saved->SetMirrored(true);
    saved->PushCommand(WalkTo(450.0f, 410.0f));
    saved->PushCommand(WaitFor(2.0f));
    saved->GetTimedEffects().Add(TimedEffect(20, 30.0f, 1));
    GameStateDump dump;
    saved->WriteDump(dump, true);
    saved->WriteDump(dump, false);
    dump.Rewind();

    TestCreature* restored = Add(0.0f, 0.0f);
    // Guards the later comparison: if the fresh creature happened to have the same clock, a read
    // that skipped it would go unnoticed.
    ASSERT_NE(restored->GetAnimationClock(), clock);
    restored->ReadDump(dump, true);
    EXPECT_EQ(ReadInto(*restored, dump), "");
    EXPECT_EQ(dump.GetRemaining(), 0);
    EXPECT_EQ(restored->GetTypeName(), WString(u"Test"));
    EXPECT_EQ(restored->GetFacingAngle(), 135.0f);
    EXPECT_EQ(restored->GetAnimationClock(), clock);
    EXPECT_EQ(restored->GetOpacity(), 0.5f);
    // Drawn, it is the saved creature's picture again: flipped (its left
    // corners drawn right of its right ones), as faint and as placed.
    auto picture = Picture(10, 20);
    auto show = Showing(picture.get());
    saved->animation = show.get();
    // The sequence is a field of the test class that the base knows nothing of, so both creatures
    // are given the same one by hand before drawing.
    restored->animation = show.get();
    RecordingDevice device;
    const std::vector<RecordingDevice::Quad> before = DrawnQuads(device, *saved);
    const std::vector<RecordingDevice::Quad> after = DrawnQuads(device, *restored);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_GT(after[0].quad.x[0], after[0].quad.x[3]);
    EXPECT_EQ(after[0].Left(), before[0].Left());
    EXPECT_EQ(after[0].Top(), before[0].Top());
    EXPECT_EQ(after[0].GetColor().alpha, before[0].GetColor().alpha);
    EXPECT_EQ(restored->GetMapPosition(), Vector2(300.0f, 400.0f));
    // The wait each creature starts with is at index 0, the walk at 1 and the two-second wait on
    // top, so the order of pushing is kept.
    ASSERT_EQ(restored->GetCommands().GetCount(), 3);
    EXPECT_EQ(restored->GetCommands()[1].point, Vector2(450.0f, 410.0f));
    EXPECT_EQ(restored->GetTopCommand().time, 2.0f);
    ASSERT_EQ(restored->GetTimedEffects().GetCount(), 1);
    EXPECT_EQ(restored->GetTimedEffects()[0].kind, 20);
}

TEST_F(CreatureLevelFixture, TruncatedBlockFailsCleanlyAndKeepsThePlan)
{
    TestCreature* saved = Add(300.0f, 400.0f);
    saved->PushCommand(WalkTo(450.0f, 410.0f));
    saved->GetTimedEffects().Add(TimedEffect(20, 30.0f, 1));
    GameStateDump full;
    saved->WriteDump(full, false);
    const Array<uint8_t>& bytes = full.GetBytes();
    // Cuts the block at 0, 5, 10 and so on, each time short of its full length, so every read must
    // run out of data. A new creature per cut keeps one failure from affecting the next.
    for (int cut = 0; cut < bytes.GetCount(); cut += 5)
    {
        GameStateDump dump;
        dump.WriteBytes(bytes.GetData(), cut);
        dump.Rewind();
        TestCreature* restored = Add(0.0f, 0.0f);
        EXPECT_EQ(ReadInto(*restored, dump), "Error reading game state dump.") << cut;
        // Even a failed read must leave a command in the list, never an empty plan.
        EXPECT_GE(restored->GetCommands().GetCount(), 1) << cut;
    }
}

TEST_F(CreatureLevelFixture, CountsTheSaveCannotHoldAreRefused)
{
    GameStateDump dump;
    dump.WriteWString(WString(u"Test"));
    for (int i = 0; i < 5; ++i)
        dump.WriteInt(0.0f);
    dump.WriteByte(false);
    // A count far beyond the data that follows must fail, and the creature keeps the single
    // command it started with.
    dump.WriteInt(int32_t(1000000)); // commands
    dump.Rewind();
    TestCreature* restored = Add(0.0f, 0.0f);
    EXPECT_EQ(ReadInto(*restored, dump), "Error reading game state dump.");
    EXPECT_EQ(restored->GetCommands().GetCount(), 1);

    GameStateDump negative;
    negative.WriteWString(WString(u"Test"));
    for (int i = 0; i < 5; ++i)
        negative.WriteInt(0.0f);
    negative.WriteByte(false);
    negative.WriteInt(int32_t(0));  // no commands: the bottom wait comes back
    // A negative count must be refused too, not taken as an empty list. The command part before it
    // is valid, so the read gets as far as this number.
    negative.WriteInt(int32_t(-3)); // effects
    negative.Rewind();
    EXPECT_EQ(ReadInto(*restored, negative), "Error reading game state dump.");
}

TEST_F(CreatureLevelFixture, SaveWithoutCommandsGetsTheBottomWait)
{
    GameStateDump dump;
    dump.WriteWString(WString(u"Test"));
    for (int i = 0; i < 5; ++i)
        dump.WriteInt(0.0f);
    dump.WriteByte(false);
    dump.WriteInt(int32_t(0));
    dump.WriteInt(int32_t(0));
    dump.Rewind();
    TestCreature* restored = Add(0.0f, 0.0f);
    EXPECT_EQ(ReadInto(*restored, dump), "");
    // Zero commands is valid input, unlike the counts refused above: the read succeeds and the
    // list is filled with one Wait, so there is a top command to ask for.
    ASSERT_EQ(restored->GetCommands().GetCount(), 1);
    EXPECT_EQ(restored->GetTopCommand().action, CreatureAction::Wait);
}
