/*
 * Runs animation loading from end to end: a test writes an archive into its temporary folder, asks
 * the resource manager for it by name, then checks the textures, sequences, tags and captured log
 * lines. Other tests call Build, GetFrame, Draw or the PNG decoder directly. Many cases expect all
 * or nothing: one bad frame or texture index leaves the animation object in place but empty. The
 * log gathers lines over a whole test, so it is cleared before a load whose messages are checked
 * on their own.
 */
#include "AnimationFixtures.h"
#include "ImageFixtures.h"
#include "RecordingImageCanvas.h"

#include "framework/core/ResourceManager.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/ImageData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using fixtures::Bytes;
using fixtures::Entries;
using fixtures::FramePng;
using fixtures::Frames;
using fixtures::kSimpleDescriptor;
using fixtures::Text;
using fixtures::WriteZip;

namespace
{
// Reads the file byte by byte up to its end. A file that cannot be opened gives an empty result,
// just as an empty file does.
Bytes ReadAll(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    Bytes bytes;
    if (file == nullptr)
        return bytes;
    // An int, not a char, so that the byte FF stays distinct from EOF.
    int c;
    while ((c = std::fgetc(file)) != EOF)
        bytes.push_back(uint8_t(c));
    std::fclose(file);
    return bytes;
}

class AnimationTest : public ::testing::Test
{
protected:
    void SetUp() override { manager.rootFolder = String(folder.Root().c_str()); }

    // Joins without a separator, so Root() has to end in one. The expected log messages are built
    // from the same path.
    std::string PathOf(const std::string& name) const { return folder.Root() + name; }

    // Writes the archive first, since the manager reads it during Get. Use a new file name for
    // each load in a test: a name already asked for returns the animation built earlier.
    Animation* LoadArchive(const std::string& file, const Entries& entries)
    {
        WriteZip(PathOf(file), entries);
        return Get(file);
    }

    Animation* Get(const std::string& name)
    {
        return manager.GetAnimation(String(name.c_str()), String("level"));
    }

    // Members are destroyed in reverse order, so the manager goes first, while the log capture and
    // the folder still exist.
    TempFolder folder;
    LogCapture log;
    ResourceManager manager;
};

TEST_F(AnimationTest, ReadsFramesAndSequences)
{
    Animation* animation = LoadArchive("Anims/Walker.apk", Frames(2, kSimpleDescriptor));
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.All();
    ASSERT_EQ(animation->textures.GetCount(), 2);
    EXPECT_EQ(animation->textures[0]->GetWidth(), 8);
    // A frame comes out of an archive and has no file of its own to decode again, so it must not
    // count as reloadable.
    EXPECT_FALSE(animation->textures[0]->reloadable);
    ASSERT_EQ(animation->sequences.GetCount(), 1);
    AnimationSequence* walk = animation->FindSequence("Walk", false);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->fps, 10);
    ASSERT_EQ(walk->frames.GetCount(), 2);
    EXPECT_EQ(walk->frames[1].image, animation->textures[1]);
    // Two frames at 10 per second last 2 / 10 = 0.2 seconds.
    EXPECT_EQ(walk->GetDuration(), 0.2f);
    // The second argument turns on matching without regard to case; with false, WALK does not find
    // Walk.
    EXPECT_EQ(animation->FindSequence("WALK", false), nullptr);
    EXPECT_EQ(animation->FindSequence("WALK", true), walk);
    EXPECT_EQ(Get("Anims/Walker.apk"), animation);
    // Without its extension the name is another resource over the same file.
    Animation* again = Get("Anims/Walker");
    EXPECT_NE(again, animation);
    EXPECT_EQ(again->textures.GetCount(), 2);
    // An empty name gives null, whereas a missing file still gives an empty animation object.
    EXPECT_EQ(manager.GetAnimation("", "level"), nullptr);
}

TEST_F(AnimationTest, EntryNamesMatchWithoutRegardToCase)
{
    // Entries 0 and 1 are the pictures and entry 2 is the descriptor.
    Entries entries = Frames(2, kSimpleDescriptor);
    entries[0].first = "00.PNG";
    entries[2].first = "DESCRIPTOR.XML";
    // A name ending in .APK gets no second extension.
    Animation* animation = LoadArchive("Anims/Upper.APK", entries);
    EXPECT_TRUE(log.lines.empty()) << log.All();
    EXPECT_EQ(animation->textures.GetCount(), 2);
    EXPECT_NE(animation->FindSequence("walk", true), nullptr);
}

TEST_F(AnimationTest, FrameScanStopsAtTheFirstGapAndAtTheEntryCount)
{
    Entries gap = Frames(4, kSimpleDescriptor);
    gap.erase(gap.begin() + 2); // 00, 01, 03 and the descriptor
    // The scan goes by number, so 03 is not reached although it is in the archive.
    EXPECT_EQ(LoadArchive("Gap.apk", gap)->textures.GetCount(), 2);

    // Five frames and the descriptor are six entries: indices 0 to 4 are tried.
    EXPECT_EQ(LoadArchive("Five.apk", Frames(5, kSimpleDescriptor))->textures.GetCount(), 5);

    // Other entries count too, but only numbered frames are read.
    Entries extra = Frames(2, kSimpleDescriptor);
    // Now there are four entries, so indices 0 to 2 may be tried; 02 is absent and the scan ends
    // with two textures.
    extra.emplace_back("readme.txt", Text("hello"));
    EXPECT_EQ(LoadArchive("Extra.apk", extra)->textures.GetCount(), 2);
}

TEST_F(AnimationTest, ArchiveProblemsLogTheirWarningsAndLeaveTheAnimationEmpty)
{
    struct Case
    {
        const char* file;
        // The %s is replaced by the full path of the file before the comparison.
        const char* message;
    };
    WriteFixtureText(folder.Root(), "NotAZip.apk", "this is no archive");
    WriteZip(PathOf("NoFrames.apk"), {{"Descriptor.xml", Text(kSimpleDescriptor)}});
    WriteZip(PathOf("NoDescriptor.apk"), {{"00.png", FramePng(1)}, {"01.png", FramePng(2)}});
    // A valid archive cut in half loses its central directory.
    WriteZip(PathOf("Whole.apk"), Frames(2, kSimpleDescriptor));
    Bytes whole = ReadAll(PathOf("Whole.apk"));
    // Only the first 60 bytes are written, while the zip directory sits at the end of a file, so
    // opening fails.
    WriteFixtureFile(folder.Root(), "Truncated.apk", Bytes(whole.begin(), whole.begin() + 60));
    // A frame image cut short: the archive is whole, the picture is not.
    Bytes cutFrame = FramePng(1);
    // The cut is made before zipping, so the entry inflates and passes its checksum, and only the
    // PNG decoder can object.
    cutFrame.resize(cutFrame.size() / 2);
    WriteZip(PathOf("CutFrame.apk"), {{"00.png", cutFrame},
                                      {"01.png", FramePng(2)},
                                      {"Descriptor.xml", Text(kSimpleDescriptor)}});
    const Case cases[] = {
        {"Missing.apk", "WARNING: Animation file not exists: '%s'.\n"},
        {"NotAZip.apk", "WARNING: Can not open animation file: '%s'.\n"},
        {"Truncated.apk", "WARNING: Can not open animation file: '%s'.\n"},
        {"NoFrames.apk", "WARNING: No textures found in animation file: '%s'.\n"},
        {"NoDescriptor.apk", "WARNING: Descriptor not found in animation file: '%s'.\n"},
        {"CutFrame.apk", "WARNING: Can not decode frame 0 of animation '%s'.\n"},
    };
    for (const Case& c : cases)
    {
        // Without this, a warning from an earlier row could still be in the log when the next one
        // is checked.
        log.lines.clear();
        Animation* animation = Get(c.file);
        // Even a missing file gives an object; callers see the failure as empty arrays and a log
        // line, not as null.
        ASSERT_NE(animation, nullptr) << c.file;
        EXPECT_TRUE(animation->textures.IsEmpty()) << c.file;
        EXPECT_TRUE(animation->sequences.IsEmpty()) << c.file;
        EXPECT_EQ(animation->FindSequence("Walk", true), nullptr);
        std::string expected = c.message;
        expected.replace(expected.find("%s"), 2, PathOf(c.file));
        EXPECT_TRUE(log.HasLine(expected)) << c.file << ": " << log.All();
    }
}

// Finds the central-directory record of an entry and returns its offset.
size_t CentralRecordOf(const Bytes& zip, const std::string& name)
{
    // The fixed part of a central record is 46 bytes, with the name directly after it. The loop
    // bound keeps both the signature and the name comparison inside the data. Local headers carry
    // another signature and are passed over, although they hold the same name.
    for (size_t i = 0; i + 46 + name.size() <= zip.size(); ++i)
    {
        if (zip[i] == 0x50 && zip[i + 1] == 0x4b && zip[i + 2] == 0x01 && zip[i + 3] == 0x02 &&
            std::memcmp(&zip[i + 46], name.data(), name.size()) == 0)
            return i;
    }
    // Zero can mean not found because the archive starts with a local header, so no central record
    // lies at offset 0.
    return 0;
}

// Stores the value low byte first, the order zip uses: 0x7ffffff0 becomes f0 ff ff 7f. The caller
// makes sure that four bytes exist at the offset.
void Put32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

TEST_F(AnimationTest, EntriesThatCannotBeReadWholeAreRefused)
{
    WriteZip(PathOf("Source.apk"), Frames(2, kSimpleDescriptor));
    const Bytes source = ReadAll(PathOf("Source.apk"));
    const size_t record = CentralRecordOf(source, "01.png");
    ASSERT_NE(record, 0u);

    // An entry that claims 2 GB is not read at all.
    Bytes huge = source;
    // Offset 24 of a central record holds the uncompressed size. The compressed data itself stays
    // as it was.
    Put32(huge, record + 24, 0x7ffffff0u);
    WriteFixtureFile(folder.Root(), "Huge.apk", huge);
    // One that claims a little more than it holds ends early.
    Bytes longer = source;
    // Puts the four bytes together low byte first. Each is widened before its shift, because a
    // plain byte would become a signed int and a shift by 24 could reach its sign bit.
    uint32_t size = uint32_t(longer[record + 24]) | uint32_t(longer[record + 25]) << 8 |
                    uint32_t(longer[record + 26]) << 16 | uint32_t(longer[record + 27]) << 24;
    // Inflating yields 100 bytes fewer than announced, so the reader must notice the early end and
    // not accept a partly filled buffer.
    Put32(longer, record + 24, size + 100);
    WriteFixtureFile(folder.Root(), "Longer.apk", longer);
    // Damaged compressed data fails its inflate or its checksum.
    Bytes damaged = source;
    // Offset 42 points to the entry's local header. The field has four bytes, but the low two are
    // enough while the archive stays below 64 KB.
    const uint32_t localHeader = uint32_t(source[record + 42]) | uint32_t(source[record + 43]) << 8;
    // The data follows 30 fixed header bytes and the 6 letters of 01.png; WriteZip adds no extra
    // field. The first 4 data bytes are left alone and the next 20 are changed.
    for (size_t i = localHeader + 30 + 6 + 4; i < localHeader + 30 + 6 + 24; ++i)
        damaged[i] ^= 0x5a;
    WriteFixtureFile(folder.Root(), "Damaged.apk", damaged);

    for (const char* file : {"Huge.apk", "Longer.apk", "Damaged.apk"})
    {
        log.lines.clear();
        Animation* animation = Get(file);
        // Only entry 01.png was altered, yet frame 00.png must not survive on its own.
        EXPECT_TRUE(animation->textures.IsEmpty()) << file;
        EXPECT_TRUE(log.HasLine("WARNING: Can not read contents of animation file: '" +
                                PathOf(file) + "'.\n"))
            << file << ": " << log.All();
    }
}

TEST_F(AnimationTest, ATextureIndexPastTheImagesEmptiesTheWholeAnimation)
{
    const std::string good = R"(<a><Sequence name="s"><Frame texture="4"/></Sequence></a>)";
    // With five images the valid indices are 0 to 4, so 4 is the last good one and the 5 used
    // below is the first bad one.
    EXPECT_EQ(LoadArchive("Good.apk", Frames(5, good))->sequences.GetCount(), 1);
    const std::string bad = R"(<a><Sequence name="ok"><Frame texture="0"/></Sequence>
        <Sequence name="s"><Frame texture="5"/></Sequence></a>)";
    log.lines.clear();
    Animation* animation = LoadArchive("Bad.apk", Frames(5, bad));
    // The sequence named ok comes first and is valid by itself, but it is dropped along with the
    // bad one.
    EXPECT_TRUE(animation->sequences.IsEmpty());
    EXPECT_TRUE(animation->textures.IsEmpty());
    // This refusal is silent: a caller can tell it only by the empty arrays.
    EXPECT_TRUE(log.lines.empty()) << log.All();
    const std::string negative = R"(<a><Sequence name="s"><Frame texture="-1"/></Sequence></a>)";
    EXPECT_TRUE(LoadArchive("Negative.apk", Frames(2, negative))->sequences.IsEmpty());
}

TEST_F(AnimationTest, DescriptorDefaults)
{
    const std::string descriptor = R"(<?xml version="1.0"?>
<Animation>
  <!-- every default -->
  <sequence NAME="  Idle  "><frame/>
    <Frame Texture="1" rectangle="1 2 5 6" offset="3 4"/>
    <Frame rectangle="1 2 3" offset="7" bounds="1 2 3"/>
    <Frame bounds="0.5 1.5 2.5 3.5" offset="-1.5 2.25"/>
  </sequence>
  <Sequence name="Zero" fps="0"><Frame/></Sequence>
  <Sequence name="Letters" fps="abc"><Frame/></Sequence>
  <Sequence name="Negative" fps="-5"><Frame/></Sequence>
  <Sequence name="Fast" fps="24"><Frame/></Sequence>
  <Sequence><Frame/></Sequence>
  <Sequence name="   "><Frame/></Sequence>
  <Sequence name="Empty"></Sequence>
  <Sequence name="EmptyToo"/>
  <Sequence name="Skips"><Extra><Frame texture="9"/></Extra>text<Frame/></Sequence>
</Animation>)";
    Animation* animation = LoadArchive("Defaults.apk", Frames(2, descriptor));
    EXPECT_TRUE(log.lines.empty()) << log.All();
    // Of the ten sequences six remain. The one without a name, the one with a blank name and the
    // two without frames are dropped.
    ASSERT_EQ(animation->sequences.GetCount(), 6);
    AnimationSequence* idle = animation->sequences[0];
    // The name is trimmed, and the lower-case sequence tag and upper-case NAME attribute are
    // recognised all the same.
    EXPECT_EQ(idle->name, String("Idle"));
    EXPECT_EQ(idle->fps, 15);
    ASSERT_EQ(idle->frames.GetCount(), 4);
    const AnimationFrame& bare = idle->frames[0];
    EXPECT_EQ(bare.texture, 0);
    EXPECT_EQ(bare.rectangle, IntRect(0, 0, 1, 1));
    EXPECT_EQ(bare.offset, Vector2(0, 0));
    EXPECT_EQ(bare.bounds, Rect(0, 0, 1, 1));
    EXPECT_EQ(idle->frames[1].texture, 1);
    EXPECT_EQ(idle->frames[1].rectangle, IntRect(1, 2, 5, 6));
    // Without bounds of its own, a frame takes its position from the offset, 3 4, and its size
    // from the last two numbers of the rectangle, 5 6.
    EXPECT_EQ(idle->frames[1].bounds, Rect(3, 4, 5, 6));
    // Too few numbers give the defaults.
    EXPECT_EQ(idle->frames[2].rectangle, IntRect(0, 0, 1, 1));
    // A lone 7 is not taken as x with a default y; the whole offset falls back to zero.
    EXPECT_EQ(idle->frames[2].offset, Vector2(0, 0));
    EXPECT_EQ(idle->frames[2].bounds, Rect(0, 0, 1, 1));
    EXPECT_EQ(idle->frames[3].offset, Vector2(-1.5f, 2.25f));
    // Bounds that are given are used as they stand, with no offset added.
    EXPECT_EQ(idle->frames[3].bounds, Rect(0.5f, 1.5f, 2.5f, 3.5f));

    const char* names[] = {"Zero", "Letters", "Negative", "Fast", "Skips"};
    // Zero, letters and a negative rate all fall back to 15, as does a missing one; only 24 is
    // taken over.
    const int fps[] = {15, 15, 15, 24, 15};
    for (int i = 0; i < 5; ++i)
    {
        // Index 0 is Idle, checked above, so the table starts at sequence 1.
        EXPECT_EQ(animation->sequences[i + 1]->name, String(names[i]));
        EXPECT_EQ(animation->sequences[i + 1]->fps, fps[i]);
    }
    // The frame nested inside Extra is skipped with its parent. Had it been read, its texture
    // index 9 would have emptied the animation.
    EXPECT_EQ(animation->FindSequence("Skips", false)->frames.GetCount(), 1);
}

TEST_F(AnimationTest, TagsGetOnePointPerFrame)
{
    const std::string descriptor = R"(<a><Sequence name="s">
        <Frame/><Tag name=" hand ">1 2 3 4 5</Tag><Frame/><Frame/><Frame/>
        <Tag name="foot">1 2 3 4 5 6 7 8 9 10</Tag>
        <Tag name="empty"/><Tag>7 8</Tag><Tag name="bare"></Tag>
      </Sequence></a>)";
    Animation* animation = LoadArchive("Tags.apk", Frames(1, descriptor));
    EXPECT_TRUE(log.lines.empty()) << log.All();
    ASSERT_EQ(animation->sequences.GetCount(), 1);
    AnimationSequence* s = animation->sequences[0];
    ASSERT_EQ(s->frames.GetCount(), 4);
    // Five tags are written, but the one without a name is dropped, so bare ends up at index 3.
    ASSERT_EQ(s->tags.GetCount(), 4);
    EXPECT_EQ(s->tags[0].name, String("hand"));
    // Five numbers make two points; the unpaired 5 is ignored and the remaining frames get zero
    // points. The tag stands after the first frame yet has four points, so frames that follow a
    // tag count too.
    const Vector2 hand[] = {{1, 2}, {3, 4}, {0, 0}, {0, 0}};
    ASSERT_EQ(s->tags[0].points.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s->tags[0].points[i], hand[i]) << i;
    // Ten numbers make five points, but the sequence has four frames, so the pair 9 10 is left
    // out.
    ASSERT_EQ(s->tags[1].points.GetCount(), 4);
    EXPECT_EQ(s->tags[1].points[3], Vector2(7, 8));
    EXPECT_EQ(s->tags[2].name, String("empty"));
    EXPECT_EQ(s->tags[2].points[0], Vector2(0, 0));
    EXPECT_EQ(s->tags[3].name, String("bare"));
}

TEST_F(AnimationTest, BrokenDescriptorsNeverCrash)
{
    // Rows turn into std::string from a plain pointer, so the one with a zero byte ends in front
    // of it. The file names below carry the row number, so a row added ahead of the fifth would
    // shift Broken4.
    const char* descriptors[] = {
        "",
        "<a><Sequence name=\"s\"><Frame/>",                   // document ends inside
        "<a><Sequence name=\"s\"><Frame texture=\"0\"",       // inside a tag
        "<a><Sequence name=\"s\"><Tag name=\"t\">1 2",        // inside a tag's text
        "<a><Sequence name=\"s\"><Frame/></Sequence><b",      // broken after a sequence
        "\xff\xfe<\x00",                                      // odd bytes
        "<a><Sequence name=\"s\"><Extra><Frame/></Sequence>", // unclosed child
    };
    int i = 0;
    for (const char* descriptor : descriptors)
    {
        const std::string file = "Broken" + std::to_string(i++) + ".apk";
        Animation* animation = LoadArchive(file, Frames(1, descriptor));
        ASSERT_NE(animation, nullptr);
        // Whether a broken document keeps any sequence is left open here, but one that is kept
        // must have at least one frame.
        for (AnimationSequence* s : animation->sequences)
            EXPECT_FALSE(s->frames.IsEmpty());
    }
    // The sequence closed before the document broke is kept.
    EXPECT_EQ(Get("Broken4.apk")->sequences.GetCount(), 1);
}

TEST_F(AnimationTest, BuildingAgainReplacesWhatWasBuilt)
{
    Animation animation;
    Array<Array<uint8_t>> frames;
    Array<uint8_t> frame;
    for (uint8_t b : FramePng(1))
        frame.Add(b);
    frames.Add(frame);
    Array<uint8_t> descriptor;
    for (char c : std::string(R"(<a><Sequence name="x"><Frame/></Sequence></a>)"))
        descriptor.Add(uint8_t(c));
    // The second call has to discard the results of the first, or the counts below would be 2.
    animation.Build(frames, descriptor);
    animation.Build(frames, descriptor);
    EXPECT_EQ(animation.textures.GetCount(), 1);
    EXPECT_EQ(animation.sequences.GetCount(), 1);
    // The frame must point to the texture of the latest build, not to the one that was replaced.
    EXPECT_EQ(animation.sequences[0]->frames[0].image, animation.textures[0]);
}

TEST_F(AnimationTest, UndecodableFrameEmptiesTheAnimation)
{
    Entries entries = Frames(2, kSimpleDescriptor);
    // Entry 1 is the second picture. The first decodes well, and still the animation must end up
    // without any texture.
    entries[1].second.resize(entries[1].second.size() / 2);
    Animation* animation = LoadArchive("Cut.apk", entries);
    EXPECT_TRUE(animation->textures.IsEmpty());
    EXPECT_TRUE(animation->sequences.IsEmpty());
}

TEST_F(AnimationTest, GetFrameWrapsOrHolds)
{
    AnimationSequence sequence;
    sequence.fps = 15;
    // With no frames there is nothing to return, so the result is null; the loop below expects a
    // frame for any time at all.
    EXPECT_EQ(sequence.GetFrame(0.0f, true), nullptr);
    sequence.frames.SetSize(10);
    struct Case
    {
        float t;
        bool loop;
        // The expected index, or -1 where any index inside the array will do.
        int frame;
    };
    // Ten frames at 15 per second last about 0.667 seconds. Looping at 0.7 leaves 0.033, times 15
    // is 0.5, so frame 0; at -0.1 it wraps to 0.567, times 15 is 8.5, so frame 8. Without looping,
    // times before the start give frame 0 and times past the end give frame 9. At 2.0 exactly
    // three runs have passed, which gives frame 0 again. Huge, infinite and NaN times must not
    // lead outside the array.
    const Case cases[] = {
        {0.0f, true, 0},
        {0.0f, false, 0},
        {0.7f, true, 0},
        {0.7f, false, 9},
        {-0.1f, true, 8},
        {-0.1f, false, 0},
        {0.5f, true, 7},
        {0.5f, false, 7},
        {2.0f, true, 0},
        {-2.0f, true, 0},
        {1.0e30f, false, 9},
        {-1.0e30f, false, 0},
        {1.0e30f, true, -1},
        {std::numeric_limits<float>::infinity(), true, -1},
        {std::numeric_limits<float>::quiet_NaN(), false, -1},
    };
    for (const Case& c : cases)
    {
        AnimationFrame* frame = sequence.GetFrame(c.t, c.loop);
        ASSERT_NE(frame, nullptr);
        // The returned pointer refers into the frames array, so its distance from the first
        // element is the index.
        const int index = int(frame - sequence.frames.At(0));
        if (c.frame >= 0)
        {
            EXPECT_EQ(index, c.frame) << c.t << " " << c.loop;
        }
        else
        {
            EXPECT_TRUE(index >= 0 && index < 10) << c.t;
        }
    }
    EXPECT_FLOAT_EQ(sequence.GetDuration(), 10.0f / 15.0f);
    // A rate of zero must give a duration of 0 rather than a division by zero.
    sequence.fps = 0;
    EXPECT_EQ(sequence.GetDuration(), 0.0f);
}

TEST_F(AnimationTest, FramesDrawTheirPartAtTheOffsetClippedToTheImage)
{
    const std::string descriptor = R"(<a><Sequence name="s">
        <Frame rectangle="2 1 4 2" offset="-3 -4"/>
        <Frame rectangle="6 -1 4 4" offset="0 0"/>
        <Frame rectangle="20 20 4 4"/></Sequence></a>)";
    Animation* animation = LoadArchive("Draw.apk", Frames(1, descriptor));
    ASSERT_EQ(animation->sequences.GetCount(), 1);
    AnimationSequence* s = animation->sequences[0];
    RecordingImageCanvas canvas;
    for (const AnimationFrame& frame : s->frames)
        frame.Draw(&canvas, 100.0f, 50.0f, Color::White(200));
    // Three frames give two draws: the third rectangle starts at 20 20, wholly outside the 8 x 4
    // image, and draws nothing.
    ASSERT_EQ(canvas.draws.size(), 2u);
    EXPECT_EQ(canvas.draws[0].image, animation->textures[0]);
    EXPECT_EQ(canvas.draws[0].source, Rect(2, 1, 4, 2));
    // The offset is added to the drawing position: 100 - 3 = 97 and 50 - 4 = 46.
    EXPECT_EQ(canvas.draws[0].destination, Rect(97, 46, 4, 2));
    EXPECT_EQ(canvas.draws[0].colour, Color::White(200));
    // The 8 x 4 image keeps columns 6-7 and rows 0-2 of the second rectangle.
    EXPECT_EQ(canvas.draws[1].source, Rect(6, 0, 2, 3));
    // Cutting away row -1 also moves the target down by one, from 50 to 51, so the visible part
    // stays where it would have been.
    EXPECT_EQ(canvas.draws[1].destination, Rect(100, 51, 2, 3));
}

// Counts the notices of destruction and unloading and ignores reloads. A resource keeps a pointer
// to its listener, so the listener has to live until the resource is gone or is given another.
class RecordingListener : public ResourceListener
{
public:
    void OnResourceDestroyed(ResourceBase*) override { ++destroyed; }
    void OnResourceReloaded(ResourceBase*) override {}
    void OnResourceUnloaded(ResourceBase*) override { ++unloaded; }
    int destroyed = 0;
    int unloaded = 0;
};

TEST_F(AnimationTest, UnloadingTellsTheListenersAndDeletesEverything)
{
    Animation* animation = LoadArchive("Unload.apk", Frames(2, kSimpleDescriptor));
    RecordingListener animationListener;
    RecordingListener frameListener;
    animation->SetListener(&animationListener);
    animation->textures[0]->SetListener(&frameListener);
    animation->NotifyUnloaded();
    EXPECT_EQ(animationListener.unloaded, 1);
    // Unloading deletes the textures, so the frame's listener hears of a destruction while the
    // animation itself lives on.
    EXPECT_EQ(frameListener.destroyed, 1);
    EXPECT_TRUE(animation->textures.IsEmpty());
    EXPECT_TRUE(animation->sequences.IsEmpty());
    // Destroying the animation sends the unload notice once more, although it is already empty,
    // which makes two. The release must come before the local listeners go out of scope.
    manager.Release(animation);
    EXPECT_EQ(animationListener.unloaded, 2);
    EXPECT_EQ(animationListener.destroyed, 1);
}

TEST_F(AnimationTest, SixteenBitGreyFramesKeepTheirSamples)
{
    fixtures::PngSpec pngLayout;
    pngLayout.width = 2;
    pngLayout.height = 1;
    pngLayout.colorType = PNG_COLOR_TYPE_GRAY;
    pngLayout.bitDepth = 16;
    // Two samples of two bytes each, high byte first as PNG stores them: 0x1234 and 0xabcd.
    pngLayout.samples = {0x12, 0x34, 0xab, 0xcd};
    const Bytes png = fixtures::WritePng(pngLayout);
    Array<uint8_t> bytes;
    for (uint8_t b : png)
        bytes.Add(b);
    ImageData image;
    ASSERT_TRUE(LoadPngFromMemory(bytes, image));
    EXPECT_EQ(image.format, 7);
    // Two pixels of two bytes. The bytes keep their PNG order and are not reduced to 8 bits.
    ASSERT_EQ(image.pixels.GetCount(), 4);
    EXPECT_EQ(image.pixels[0], 0x12);
    EXPECT_EQ(image.pixels[3], 0xcd);

    // Short data ends the decode, as does an empty Array.
    Array<uint8_t> cut;
    // The closing IEND chunk takes 12 bytes, so losing 20 also cuts into the chunk before it.
    for (int i = 0; i < bytes.GetCount() - 20; ++i)
        cut.Add(bytes[i]);
    EXPECT_FALSE(LoadPngFromMemory(cut, image));
    EXPECT_FALSE(LoadPngFromMemory(Array<uint8_t>(), image));
    // A frame that cannot be decoded gives null, not a placeholder picture.
    EXPECT_EQ(DecodePngFrame(Array<uint8_t>()), nullptr);
}
} // namespace
