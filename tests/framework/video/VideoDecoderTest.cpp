/*
 * Generated movies and hand-built planes go through VideoDecoder, and the frame counts, states and
 * pixels that come back are checked. The movie tests take the SmallMovie recipe, change it, hand
 * the bytes from WriteMovie (sometimes padded, cut or damaged) to WriteFile and open the returned
 * path. The order is then Open, DecodeNextFrame, and a look at the picture through GetFrame or
 * ConvertToRgb, with IsFinished telling the end from a refused packet. Conversion tests can skip
 * the file and fill a YuvFrame for the static ConvertToRgb. The tests share one temporary folder,
 * where the running test's name keeps their files apart.
 */
#include "framework/video/VideoDecoder.h"

#include "TheoraWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Puts the running test's suite and name in front of `name`, so two tests can both ask for
// "movie.ogv". The same name asked twice within one test gives the same path. It must be called
// while a test runs, because current_test_info() is null otherwise.
std::string TempPath(const std::string& name)
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string test = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : test)
    {
        // Parameterized tests have slashes in both names: "Layouts/VideoLayoutTest" and
        // "PlaysThreeFramesThenReportsTheEnd/VideoOnly". Left in, they would point into subfolders
        // instead of naming one file.
        if (c == '/')
        {
            c = '_';
        }
    }
    // One folder for the program's run, removed when it ends.
    static const TempFolder folder;
    return folder.PathOf(test + "_" + name);
}

// Replaces whatever an earlier call left under this name, so loops can reuse one file. A failed
// write is reported with EXPECT because ASSERT macros return without a value and do not compile in
// a function that returns a string.
std::string WriteFile(const std::string& name, const Bytes& bytes)
{
    const std::string path = TempPath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffer, so a late write error still shows in good(),
    // and the decoder that opens the path next finds the whole file.
    out.close();
    EXPECT_TRUE(out.good()) << path;
    return path;
}

fixture::MovieSpec SmallMovie()
{
    fixture::MovieSpec recipe;
    recipe.width = 32;
    recipe.height = 32;
    // 25/2 is 12.5 frames per second: a rate that shows whether the denominator is used, and that
    // a float holds exactly.
    recipe.fpsNumerator = 25;
    recipe.fpsDenominator = 2;
    recipe.frameCount = 3;
    return recipe;
}

// Decodes until the decoder says no, for at most `limit` frames, and returns how many came.
int PlayOut(VideoDecoder& decoder, int limit = 100)
{
    int frames = 0;
    // The limit is tested first, so no frame beyond it is decoded. A false from the decoder can
    // also mean a refused packet, so tests that care about the end check IsFinished() afterwards.
    while (frames < limit && decoder.DecodeNextFrame())
    {
        ++frames;
    }
    return frames;
}

// Gives the current picture as tightly packed words, with pixel (row, column) at row * width +
// column. Words the decoder does not write stay 0.
std::vector<std::uint32_t> Convert(const VideoDecoder& decoder, int width, int height)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
    // The pitch is in bytes, four for each pixel, while the width and height are in pixels.
    decoder.ConvertToRgb(pixels.data(), width * 4, width, height);
    return pixels;
}

// ---------------------------------------------------------------------------------------
// Playing whole movies

struct LayoutCase
{
    // Becomes the last part of the test's name, so it may hold only characters that GoogleTest
    // accepts there: letters, digits and underscores.
    const char* name;
    fixture::AudioTrack audio;
};

// GoogleTest finds this through the argument's namespace when it prints a parameter. Without it
// the struct would be shown as raw bytes, including the value of a pointer.
void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.name;
}

class VideoLayoutTest : public testing::TestWithParam<LayoutCase>
{
};

// Gives the offset of the first match, or bytes.size() when there is none, so a missing text
// compares as later than one that was found.
std::size_t Find(const Bytes& bytes, const std::string& text)
{
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    return static_cast<std::size_t>(at - bytes.begin());
}

// Follows one decoder through its whole life. The frame number is -1 after opening, runs 0, 1, 2
// with the frames, stays at 2 at the end and returns to -1 on Close().
TEST_P(VideoLayoutTest, PlaysThreeFramesThenReportsTheEnd)
{
    fixture::MovieSpec recipe = SmallMovie();
    recipe.audio = GetParam().audio;
    const Bytes movie = fixture::WriteMovie(recipe);
    if (recipe.audio != fixture::AudioTrack::None)
    {
        // The streams' identification headers are in the order the case says.
        const bool vorbisFirst = Find(movie, "vorbis") < Find(movie, "theora");
        // Checks the generated file rather than the decoder: if the writer mixed up the stream
        // order, the two audio cases would test the same thing.
        ASSERT_EQ(vorbisFirst, recipe.audio == fixture::AudioTrack::VorbisFirst);
    }
    const std::string path = WriteFile("movie.ogv", movie);

    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path.c_str()));
    EXPECT_FALSE(decoder.IsStreaming());
    EXPECT_EQ(decoder.GetFrameNumber(), -1);

    int width = 0;
    int height = 0;
    float fps = 0.0f;
    decoder.GetInfo(width, height, fps);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 32);
    EXPECT_FLOAT_EQ(fps, 12.5f);

    for (int frame = 0; frame < 3; ++frame)
    {
        ASSERT_TRUE(decoder.DecodeNextFrame()) << "frame " << frame;
        EXPECT_EQ(decoder.GetFrameNumber(), frame);
        EXPECT_FALSE(decoder.IsFinished());
    }
    // The recipe keeps the default 4:2:0 layout, so a 32 x 32 luma plane comes with chroma planes
    // of 32 / 2 = 16 in each direction.
    const VideoDecoder::YuvFrame& decoded = decoder.GetFrame();
    EXPECT_EQ(decoded.yWidth, 32);
    EXPECT_EQ(decoded.yHeight, 32);
    EXPECT_EQ(decoded.uvWidth, 16);
    EXPECT_EQ(decoded.uvHeight, 16);

    // The end is discovered by the call that finds no more frames. After the third frame
    // IsFinished() is still false, and this fourth call turns it true without moving the frame
    // number.
    EXPECT_FALSE(decoder.DecodeNextFrame());
    EXPECT_TRUE(decoder.IsFinished());
    EXPECT_EQ(decoder.GetFrameNumber(), 2);
    // Once finished it stays finished.
    EXPECT_FALSE(decoder.DecodeNextFrame());
    EXPECT_TRUE(decoder.IsFinished());
    EXPECT_EQ(decoder.GetFrameNumber(), 2);

    decoder.Close();
    decoder.GetInfo(width, height, fps);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(fps, 0.0f);
    EXPECT_EQ(decoder.GetFrameNumber(), -1);
    // Closing also clears the finished state, so a closed decoder does not look like one that has
    // played to its end.
    EXPECT_FALSE(decoder.IsFinished());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, VideoLayoutTest,
    testing::Values(LayoutCase{"VideoOnly", fixture::AudioTrack::None},
                    LayoutCase{"VorbisFirst", fixture::AudioTrack::VorbisFirst},
                    LayoutCase{"VorbisAfter", fixture::AudioTrack::VorbisAfter}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(VideoDecoderTest, ClosedDecoderGivesNothingAndClosesSafely)
{
    VideoDecoder decoder;
    // The values start at 7 so that the zeros below must have been written by GetInfo().
    int width = 7;
    int height = 7;
    float fps = 7.0f;
    decoder.GetInfo(width, height, fps);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(fps, 0.0f);
    EXPECT_EQ(decoder.GetFrameNumber(), -1);
    EXPECT_FALSE(decoder.IsFinished());
    EXPECT_FALSE(decoder.DecodeNextFrame());
    // A failed decode on a closed decoder is not the end of a movie, so the finished state must
    // stay false.
    EXPECT_FALSE(decoder.IsFinished());

    std::uint32_t pixel = 0x12345678u;
    decoder.ConvertToRgb(&pixel, 4, 1, 1);
    // With no picture to convert, the destination keeps its old contents; it is not cleared to
    // black.
    EXPECT_EQ(pixel, 0x12345678u);

    // Close() and Release() must both accept a decoder that holds nothing, in this order and when
    // repeated.
    decoder.Close();
    decoder.Release();
    decoder.Close();
    EXPECT_FALSE(decoder.Open(nullptr));
}

TEST(VideoDecoderTest, NamesDifferingInCaseAreFound)
{
    const std::string path = WriteFile("Scene.ogv", fixture::WriteMovie(SmallMovie()));
    std::string asked = path;
    // Upper-casing starts after the last slash, so the folder part keeps its spelling and only the
    // file name differs in case.
    const std::size_t name = asked.rfind('/') + 1;
    for (std::size_t i = name; i < asked.size(); ++i)
    {
        // toupper() is undefined for negative values other than EOF, and char may be signed, hence
        // the step through unsigned char.
        asked[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(asked[i])));
    }
    // Makes sure the two spellings really differ; otherwise the open below would prove nothing
    // about case.
    ASSERT_NE(asked, path);
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(asked.c_str()));
    EXPECT_EQ(PlayOut(decoder), 3);
}

// An empty packet still takes up one frame of time, so it must advance the frame number although
// the picture does not change.
TEST(VideoDecoderTest, RepeatedFramesCountAsFrames)
{
    fixture::MovieSpec recipe = SmallMovie();
    recipe.repeats = {2}; // frame 0, two repeats of it, frames 1 and 2
    const std::string path = WriteFile("repeats.ogv", fixture::WriteMovie(recipe));

    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path.c_str()));
    ASSERT_TRUE(decoder.DecodeNextFrame());
    const std::vector<std::uint32_t> first = Convert(decoder, 32, 32);
    ASSERT_TRUE(decoder.DecodeNextFrame());
    EXPECT_EQ(Convert(decoder, 32, 32), first) << "a repeat shows the previous picture";
    // Five packets carry frame 0, two repeats and frames 1 and 2. Two have been decoded above, so
    // three remain and the last one is number 4.
    EXPECT_EQ(PlayOut(decoder), 3);
    EXPECT_EQ(decoder.GetFrameNumber(), 4);
    EXPECT_TRUE(decoder.IsFinished());
}

TEST(VideoDecoderTest, ReopeningStartsOver)
{
    const std::string path = WriteFile("movie.ogv", fixture::WriteMovie(SmallMovie()));
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path.c_str()));
    EXPECT_EQ(PlayOut(decoder), 3);
    ASSERT_TRUE(decoder.IsFinished());

    // Opens the file again without a Close() in between: Open() itself has to drop the finished
    // state and the old frame number.
    ASSERT_TRUE(decoder.Open(path.c_str()));
    EXPECT_EQ(decoder.GetFrameNumber(), -1);
    EXPECT_FALSE(decoder.IsFinished());
    EXPECT_EQ(PlayOut(decoder), 3);
    EXPECT_EQ(decoder.GetFrameNumber(), 2);
}

// Chroma of 128 is neutral, so red, green and blue must all come out near the luma value.
TEST(VideoDecoderTest, FlatGreyFrameConvertsToGrey)
{
    fixture::MovieSpec recipe = SmallMovie();
    recipe.paint = [](int, fixture::MovieImage& image) { image.Fill(128, 128, 128); };
    const std::string path = WriteFile("grey.ogv", fixture::WriteMovie(recipe));

    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path.c_str()));
    ASSERT_TRUE(decoder.DecodeNextFrame());
    for (std::uint32_t pixel : Convert(decoder, 32, 32))
    {
        ASSERT_EQ(pixel >> 24, 0xFFu);
        for (int shift : {0, 8, 16})
        {
            const int channel = static_cast<int>((pixel >> shift) & 0xFF);
            // The picture has been through a lossy encoder, so the channels may be off by 2. The
            // exact conversion results are checked in ColourTable.
            ASSERT_NEAR(channel, 128, 2) << std::hex << pixel;
        }
    }
}

TEST(VideoDecoderTest, EveryChromaLayoutConvertsToTheSamePicture)
{
    // The same picture in 4:2:0, 4:2:2 and 4:4:4: luma steps along both axes, and colour
    // in 2 x 2 blocks, so that no layout loses anything to its chroma resolution. Read
    // as 4:2:0 regardless, the other two come out in wrong colours.
    auto paint = [](int, fixture::MovieImage& image)
    {
        image.Fill(0, 128, 128);
        for (int row = 0; row < image.height; ++row)
        {
            for (int col = 0; col < image.width; ++col)
            {
                // Luma climbs by 12 every four columns and by 5 every eight rows. The largest
                // value is 40 + 7 * 12 + 3 * 5 = 139, so nothing wraps in the byte.
                image.y[static_cast<std::size_t>(row) * image.width + col] =
                    static_cast<std::uint8_t>(40 + (col / 4) * 12 + (row / 8) * 5);
            }
        }
        // How many luma pixels one chroma sample spans: 2 and 2 for 4:2:0, 2 and 1 for 4:2:2, 1
        // and 1 for 4:4:4.
        const int xStep = image.width / image.ChromaWidth();
        const int yStep = image.height / image.ChromaHeight();
        for (int row = 0; row < image.ChromaHeight(); ++row)
        {
            for (int col = 0; col < image.ChromaWidth(); ++col)
            {
                // Block numbers are worked out in luma pixels, so every layout changes colour at
                // the same place in the picture. Luma column 10 is chroma column 5 in 4:2:0,
                // giving 5 * 2 / 8 = 1, and chroma column 10 in 4:4:4, giving 10 * 1 / 8 = 1.
                const int blockX = col * xStep / 8;
                const int blockY = row * yStep / 8;
                const std::size_t at = static_cast<std::size_t>(row) * image.ChromaWidth() + col;
                image.u[at] = static_cast<std::uint8_t>(blockX % 2 ? 200 : 60);
                image.v[at] = static_cast<std::uint8_t>(blockY % 2 ? 190 : 70);
            }
        }
    };
    std::vector<std::vector<std::uint32_t>> pictures;
    const struct
    {
        const char* name;
        fixture::ChromaLayout chroma;
    } layouts[] = {{"420", fixture::ChromaLayout::Yuv420},
                   {"422", fixture::ChromaLayout::Yuv422},
                   {"444", fixture::ChromaLayout::Yuv444}};
    for (const auto& layout : layouts)
    {
        fixture::MovieSpec recipe = SmallMovie();
        recipe.frameCount = 1;
        // The top of the quality range keeps the encoder's own losses small, so that differences
        // between the layouts come mainly from how the chroma is read.
        recipe.quality = 63;
        recipe.chroma = layout.chroma;
        recipe.paint = paint;
        const std::string path =
            WriteFile(std::string(layout.name) + ".ogv", fixture::WriteMovie(recipe));
        VideoDecoder decoder;
        ASSERT_TRUE(decoder.Open(path.c_str())) << layout.name;
        ASSERT_TRUE(decoder.DecodeNextFrame()) << layout.name;
        pictures.push_back(Convert(decoder, 32, 32));
    }
    // The 4:2:0 picture is the reference for the other two. Pictures were added in the order of
    // `layouts`, so index k names the right layout in a failure message.
    for (std::size_t k = 1; k < pictures.size(); ++k)
    {
        for (std::size_t i = 0; i < pictures[0].size(); ++i)
        {
            for (int shift : {0, 8, 16, 24})
            {
                const int a = static_cast<int>((pictures[0][i] >> shift) & 0xFF);
                const int b = static_cast<int>((pictures[k][i] >> shift) & 0xFF);
                // Each layout was encoded separately with loss, so the channels need to agree only
                // within 12 of 255.
                ASSERT_NEAR(a, b, 12) << layouts[k].name << " pixel " << i << " shift " << shift;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Memory image and streaming

// The file is padded with zero bytes after the movie, which the Ogg layer skips, to reach an
// exact size around the limit.
std::string WritePadded(const std::string& name, Bytes movie, std::size_t size)
{
    // The size must be larger than the movie, because resize() would otherwise cut the movie's end
    // off instead of padding it.
    EXPECT_LT(movie.size(), size);
    movie.resize(size, 0);
    return WriteFile(name, movie);
}

// Pins the exact boundary: a file of 4194303 bytes is read into memory and one of 4194304 bytes is
// streamed. Both must play the same number of frames, and Close() must reset the streaming state.
TEST(VideoDecoderTest, FilesUpToTheLimitAreReadIntoMemoryLargerOnesStreamed)
{
    const Bytes movie = fixture::WriteMovie(SmallMovie());
    const std::string inMemory = WritePadded("limit.ogv", movie, 4194303);
    const std::string streamed = WritePadded("over.ogv", movie, 4194304);

    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(inMemory.c_str()));
    EXPECT_FALSE(decoder.IsStreaming());
    EXPECT_EQ(PlayOut(decoder), 3);
    EXPECT_TRUE(decoder.IsFinished());

    // The same decoder goes from a file in memory to a streamed one without a Close(), so Open()
    // has to switch the mode by itself.
    ASSERT_TRUE(decoder.Open(streamed.c_str()));
    EXPECT_TRUE(decoder.IsStreaming());
    EXPECT_EQ(PlayOut(decoder), 3);
    EXPECT_TRUE(decoder.IsFinished());
    decoder.Close();
    EXPECT_FALSE(decoder.IsStreaming());
}

// Runs two decoders in step over the same movie, one file being padded past the streaming limit.
// The Vorbis stream makes both of them pick the video packets out from between foreign ones.
TEST(VideoDecoderTest, MemoryAndStreamingPlayTheSameFrames)
{
    fixture::MovieSpec recipe = SmallMovie();
    recipe.width = 64;
    recipe.height = 48;
    recipe.frameCount = 12;
    recipe.audio = fixture::AudioTrack::VorbisFirst;
    const Bytes movie = fixture::WriteMovie(recipe);
    const std::string small = WriteFile("small.ogv", movie);
    const std::string large = WritePadded("large.ogv", movie, 4194304 + 12345);

    VideoDecoder fromMemory;
    VideoDecoder fromDisk;
    ASSERT_TRUE(fromMemory.Open(small.c_str()));
    ASSERT_TRUE(fromDisk.Open(large.c_str()));
    ASSERT_FALSE(fromMemory.IsStreaming());
    ASSERT_TRUE(fromDisk.IsStreaming());

    int frames = 0;
    for (;;)
    {
        const bool a = fromMemory.DecodeNextFrame();
        const bool b = fromDisk.DecodeNextFrame();
        // Comparing the results before leaving the loop makes both decoders stop at the same call;
        // one ending earlier fails here.
        ASSERT_EQ(a, b) << "frame " << frames;
        if (!a)
        {
            break;
        }
        ASSERT_EQ(Convert(fromMemory, 64, 48), Convert(fromDisk, 64, 48)) << "frame " << frames;
        ++frames;
    }
    EXPECT_EQ(frames, 12);
    EXPECT_TRUE(fromMemory.IsFinished());
    EXPECT_TRUE(fromDisk.IsFinished());
    EXPECT_EQ(fromDisk.GetFrameNumber(), 11);
}

// ---------------------------------------------------------------------------------------
// Bad input

TEST(VideoDecoderTest, FilesWithoutATheoraStreamDoNotOpen)
{
    // A well-formed Ogg file whose one stream is Vorbis: finding pages is not enough, a Theora
    // stream has to be among them.
    fixture::MovieSpec audioOnly = SmallMovie();
    audioOnly.video = false;
    audioOnly.audio = fixture::AudioTrack::VorbisFirst;

    Bytes garbage(20000);
    for (std::size_t i = 0; i < garbage.size(); ++i)
    {
        // A fixed formula gives the same bytes in every run. The product is shifted before it is
        // cut to a byte: for i = 1, 7919 >> 3 is 989, which leaves 221.
        garbage[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
    }
    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"audio.ogg", fixture::WriteMovie(audioOnly)},
        {"empty.ogv", {}},
        {"garbage.ogv", garbage},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile(c.name, c.bytes);
        VideoDecoder decoder;
        EXPECT_FALSE(decoder.Open(path.c_str()));
        // Starting from 1 shows that GetInfo() writes zeros after a failed open and does not leave
        // its arguments alone.
        int width = 1;
        int height = 1;
        float fps = 1.0f;
        decoder.GetInfo(width, height, fps);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_EQ(fps, 0.0f);
        EXPECT_FALSE(decoder.DecodeNextFrame());
    }

    // TempPath() just builds the name and nothing writes the file, so this is the case of a path
    // that does not exist.
    VideoDecoder decoder;
    EXPECT_FALSE(decoder.Open(TempPath("missing.ogv").c_str()));
}

// Each case replaces one header after the identification header, which stays valid. The decoder
// therefore recognises the Theora stream first and must still fail the open, leaving no size and
// nothing to decode.
TEST(VideoDecoderTest, RejectedHeadersFailTheOpen)
{
    struct HeaderCase
    {
        const char* name;
        // Which of the three header packets is replaced, counted from 0.
        int index;
        Bytes replacement;
    };
    // A Theora header starts with 0x80, 0x81 or 0x82 for the first, second or third header,
    // followed by "theora". A first byte with its top bit clear, such as 0x00, marks a data
    // packet.
    const HeaderCase cases[] = {
        {"comment header cut short", 1, {0x81, 't', 'h', 'e', 'o', 'r', 'a'}},
        {"setup header of garbage", 2, {0x82, 't', 'h', 'e', 'o', 'r', 'a', 0xFF, 0xFF, 0xFF}},
        {"second header out of order", 1, {0x82, 't', 'h', 'e', 'o', 'r', 'a', 0, 0, 0}},
        {"data packet among the headers", 2, {0x00, 0x10, 0x20}},
    };
    for (const HeaderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        fixture::MovieSpec recipe = SmallMovie();
        // Capturing `c` by reference is fine because the recipe lives no longer than this pass of
        // the loop.
        recipe.editHeader = [&c](int index, Bytes& packet)
        {
            if (index == c.index)
            {
                packet = c.replacement;
            }
        };
        const std::string path = WriteFile("header.ogv", fixture::WriteMovie(recipe));
        VideoDecoder decoder;
        EXPECT_FALSE(decoder.Open(path.c_str()));
        int width = 1;
        int height = 1;
        float fps = 1.0f;
        decoder.GetInfo(width, height, fps);
        EXPECT_EQ(width, 0);
        EXPECT_FALSE(decoder.DecodeNextFrame());
    }
}

TEST(VideoDecoderTest, TruncatedFilesEndEarlyWithoutHarm)
{
    const Bytes movie = fixture::WriteMovie(SmallMovie());

    // Cut before the last page (each frame has its own): two frames, then the end.
    std::size_t lastPage = movie.size();
    // Searches backwards for the "OggS" that begins each Ogg page. It stops with lastPage just
    // behind those four letters, so the page starts at lastPage - 4; keeping lastPage at 4 or more
    // stops the indices from going below zero.
    while (lastPage > 4 && !(movie[lastPage - 4] == 'O' && movie[lastPage - 3] == 'g' &&
                             movie[lastPage - 2] == 'g' && movie[lastPage - 1] == 'S'))
    {
        --lastPage;
    }
    // A value of 4 would mean that no page was found after the one at the start of the file, and
    // the cut below would leave nothing.
    ASSERT_GT(lastPage, 4u);
    {
        const Bytes cut(movie.begin(), movie.begin() + static_cast<std::ptrdiff_t>(lastPage - 4));
        VideoDecoder decoder;
        ASSERT_TRUE(decoder.Open(WriteFile("cut.ogv", cut).c_str()));
        EXPECT_EQ(PlayOut(decoder), 2);
        EXPECT_EQ(decoder.GetFrameNumber(), 1);
        EXPECT_TRUE(decoder.IsFinished());
    }

    // Every cut either fails to open or plays fewer frames and finishes; none crashes.
    int opened = 0;
    // Tries prefixes of 0, 13, 26 and so on bytes, beginning with an empty file. Each lacks at
    // least the movie's last byte, so the last page is incomplete and the third frame can never
    // arrive.
    for (std::size_t cut = 0; cut < movie.size(); cut += 13)
    {
        SCOPED_TRACE(cut);
        const std::string path = WriteFile("sweep.ogv", Bytes(movie.begin(), movie.begin() + cut));
        VideoDecoder decoder;
        if (!decoder.Open(path.c_str()))
        {
            // A failed open must look like a decoder that was never opened, with no trace of the
            // headers read so far.
            EXPECT_EQ(decoder.GetFrameNumber(), -1);
            continue;
        }
        ++opened;
        EXPECT_LT(PlayOut(decoder), 3);
        EXPECT_TRUE(decoder.IsFinished());
        EXPECT_LE(decoder.GetFrameNumber(), 1);
    }
    // Without this the sweep would also pass if every cut were refused and the playing part never
    // ran.
    EXPECT_GT(opened, 0);
}

// Shows the third outcome of DecodeNextFrame(): false, yet not finished. A caller that took each
// false as the end would lose the rest of the movie.
TEST(VideoDecoderTest, BadPacketFailsWithoutEndingOrCounting)
{
    fixture::MovieSpec recipe = SmallMovie();
    // A data packet whose first bit is set claims to be a header; the decoder refuses it.
    recipe.editPacket = [](int index, Bytes& packet)
    {
        if (index == 1)
        {
            // 0x80 is binary 1000 0000, so the first bit is set. Packet 1 is the movie's second
            // frame, since this recipe has no repeats.
            packet.assign({0x80, 0x01, 0x02, 0x03});
        }
    };
    const std::string path = WriteFile("bad.ogv", fixture::WriteMovie(recipe));

    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path.c_str()));
    ASSERT_TRUE(decoder.DecodeNextFrame());
    EXPECT_EQ(decoder.GetFrameNumber(), 0);

    EXPECT_FALSE(decoder.DecodeNextFrame());
    EXPECT_FALSE(decoder.IsFinished());
    EXPECT_EQ(decoder.GetFrameNumber(), 0);

    // The movie goes on after the bad packet.
    EXPECT_TRUE(decoder.DecodeNextFrame());
    // The refused packet took no number, so the movie's third frame is counted as 1, not 2.
    EXPECT_EQ(decoder.GetFrameNumber(), 1);
    EXPECT_FALSE(decoder.DecodeNextFrame());
    EXPECT_TRUE(decoder.IsFinished());
}

TEST(VideoDecoderTest, DamagedBytesNeverCrash)
{
    fixture::MovieSpec recipe = SmallMovie();
    recipe.audio = fixture::AudioTrack::VorbisFirst;
    const Bytes movie = fixture::WriteMovie(recipe);
    int opened = 0;
    // Flip one byte at a time across the file: a damaged page fails its checksum and is
    // skipped; the decoder must stay within its buffers whatever it gets.
    for (std::size_t at = 0; at < movie.size(); at += 17)
    {
        SCOPED_TRACE(at);
        Bytes damaged = movie;
        // XOR with a nonzero value changes the byte whatever it was, so no pass tests an undamaged
        // file.
        damaged[at] ^= 0x5A;
        const std::string path = WriteFile("damaged.ogv", damaged);
        VideoDecoder decoder;
        if (!decoder.Open(path.c_str()))
        {
            continue;
        }
        ++opened;
        // The number of frames is not checked, because it depends on which page was hit. The limit
        // keeps the loop short whatever the damaged file does.
        PlayOut(decoder, 10);
        std::vector<std::uint32_t> pixels(32 * 32);
        // Converts even when no frame was decoded, into a buffer of the movie's true size; the
        // destination size passed here bounds what may be written.
        decoder.ConvertToRgb(pixels.data(), 32 * 4, 32, 32);
        // Damage can cost frames but never add any, so the number cannot pass that of the third
        // frame.
        EXPECT_LE(decoder.GetFrameNumber(), 2);
    }
    EXPECT_GT(opened, 0);
}

// A width of 4096 is accepted and 4112, the next multiple of 16, is refused. The second half
// reuses the decoder, so a refused open must not stop a later good one.
TEST(VideoDecoderTest, OversizedFramesAreRefused)
{
    fixture::MovieSpec recipe = SmallMovie();
    recipe.width = 4112;
    recipe.height = 16;
    recipe.frameCount = 1;
    const std::string path = WriteFile("wide.ogv", fixture::WriteMovie(recipe));
    VideoDecoder decoder;
    EXPECT_FALSE(decoder.Open(path.c_str()));

    recipe.width = 4096;
    const std::string fits = WriteFile("fits.ogv", fixture::WriteMovie(recipe));
    ASSERT_TRUE(decoder.Open(fits.c_str()));
    EXPECT_TRUE(decoder.DecodeNextFrame());
}

// ---------------------------------------------------------------------------------------
// Colour conversion

struct ColourCase
{
    std::uint8_t y;
    std::uint8_t u;
    std::uint8_t v;
    // The expected word, with 0xFF in the top byte, then red, green and blue down to the lowest
    // byte. Luma is used as it is, not stretched: 16 with neutral chroma stays 0x10 and 235 stays
    // 0xEB. The chroma parts add up: u = 0 lifts green by 43 (0xAB is 128 + 43), v = 0 by 89 (0xD9
    // is 128 + 89), and together they give the 132 of (0, 0, 0).
    std::uint32_t pixel;
};

// Expected words from the 16.16 tables with arithmetic right shifts: (0, 0, 0) has green 132
// only because negative products round towards minus infinity.
const ColourCase kColourCases[] = {
    {128, 128, 128, 0xFF808080u}, {255, 128, 255, 0xFFFFA6FFu}, {0, 0, 0, 0xFF008400u},
    {255, 255, 255, 0xFFFF7BFFu}, {0, 255, 0, 0xFF002EDCu},     {16, 128, 128, 0xFF101010u},
    {235, 128, 128, 0xFFEBEBEBu}, {81, 90, 240, 0xFFFF100Fu},   {145, 54, 34, 0xFF00EC11u},
    {41, 240, 110, 0xFF0A10EBu},  {128, 0, 128, 0xFF80AB00u},   {128, 128, 0, 0xFF00D980u},
    {200, 100, 150, 0xFFEEC298u},
};

TEST(VideoConvertTest, ColourTable)
{
    for (const ColourCase& c : kColourCases)
    {
        SCOPED_TRACE(testing::Message() << int(c.y) << "," << int(c.u) << "," << int(c.v));
        // The smallest complete unit is two pixels sharing one chroma sample. With equal luma in
        // both, the two outputs must be the same word.
        const std::uint8_t y[2] = {c.y, c.y};
        VideoDecoder::YuvFrame frame;
        frame.yWidth = 2;
        frame.yHeight = 1;
        frame.yStride = 2;
        frame.uvWidth = 1;
        frame.uvHeight = 1;
        frame.uvStride = 1;
        frame.y = y;
        frame.u = &c.u;
        frame.v = &c.v;
        std::uint32_t out[2] = {0, 0};
        VideoDecoder::ConvertToRgb(frame, out, 8, 2, 1);
        EXPECT_EQ(out[0], c.pixel) << std::hex << out[0];
        EXPECT_EQ(out[1], c.pixel) << std::hex << out[1];
    }
}

// A 5 x 4 frame: pairs share their chroma sample, rows 2k and 2k+1 share a chroma row, and
// the fifth column (no pair) is never written.
struct PlaneFixture
{
    std::uint8_t y[4][5];
    std::uint8_t u[2][3];
    std::uint8_t v[2][3];
    // Points into this object's own arrays. A copied fixture would still point at the original's
    // planes, so the tests use it in place and keep it alive while the frame is in use.
    VideoDecoder::YuvFrame frame;

    PlaneFixture()
    {
        for (int r = 0; r < 4; ++r)
        {
            for (int c = 0; c < 5; ++c)
            {
                // Runs from 40 to 40 + 3 * 40 + 4 * 10 = 200, so no value wraps. Neighbouring
                // samples differ, which makes a read from the wrong row or column visible.
                y[r][c] = static_cast<std::uint8_t>(40 + r * 40 + c * 10);
            }
        }
        for (int r = 0; r < 2; ++r)
        {
            for (int c = 0; c < 3; ++c)
            {
                // The six values of each chroma plane are all different (u from 60 to 190, v from
                // 200 down to 60), so picking the wrong sample changes the colour.
                u[r][c] = static_cast<std::uint8_t>(60 + r * 70 + c * 30);
                v[r][c] = static_cast<std::uint8_t>(200 - r * 60 - c * 40);
            }
        }
        frame.yWidth = 5;
        frame.yHeight = 4;
        frame.yStride = 5;
        // Five columns need three chroma samples, rounded up; the third belongs to the column
        // without a partner.
        frame.uvWidth = 3;
        frame.uvHeight = 2;
        frame.uvStride = 3;
        frame.y = &y[0][0];
        frame.u = &u[0][0];
        frame.v = &v[0][0];
    }

    // The pixel for (row, column) computed one sample at a time.
    std::uint32_t Expected(int row, int column) const
    {
        // Builds a lone pair from this pixel's luma and the chroma at half its row and column, and
        // converts that. Row 3, column 2 uses y = 180 with u[1][1] = 160 and v[1][1] = 100.
        // ColourTable checks this one-pair conversion against fixed words.
        const std::uint8_t sy[2] = {y[row][column], y[row][column]};
        VideoDecoder::YuvFrame single;
        single.yWidth = 2;
        single.yHeight = 1;
        single.yStride = 2;
        single.uvWidth = 1;
        single.uvHeight = 1;
        single.uvStride = 1;
        single.y = sy;
        single.u = &u[row / 2][column / 2];
        single.v = &v[row / 2][column / 2];
        std::uint32_t out[2] = {};
        VideoDecoder::ConvertToRgb(single, out, 8, 2, 1);
        return out[0];
    }
};

// Marks words that must not be written. Converted pixels have 0xFF in the top byte, so none can
// equal this value.
constexpr std::uint32_t kUntouched = 0xDEADBEEFu;

TEST(VideoConvertTest, PairsShareChromaAndTheOddLastColumnIsLeftAlone)
{
    const PlaneFixture f;
    // Rows of 7 words: 5 columns of picture and 2 of padding that must stay as they are.
    std::vector<std::uint32_t> out(7 * 4, kUntouched);
    // The pitch of 28 bytes is wider than the picture's 20, so stepping by the width instead would
    // put row 1 into the padding of row 0.
    VideoDecoder::ConvertToRgb(f.frame, out.data(), 7 * 4, 5, 4);
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 7; ++c)
        {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            const std::uint32_t got = out[static_cast<std::size_t>(r) * 7 + c];
            if (c < 4)
            {
                EXPECT_EQ(got, f.Expected(r, c)) << std::hex << got;
            }
            else
            {
                // Column 4 is the frame's odd last column; columns 5 and 6 are padding.
                EXPECT_EQ(got, kUntouched) << std::hex << got;
            }
        }
    }
}

TEST(VideoConvertTest, NegativeStridesReadBottomUpPlanes)
{
    const PlaneFixture f;
    // The same picture stored bottom-up, handed out from its top row with negative strides.
    std::uint8_t y[4][5];
    std::uint8_t u[2][3];
    std::uint8_t v[2][3];
    for (int r = 0; r < 4; ++r)
    {
        // Picture row r is stored at row 3 - r, so the top row ends up last in memory.
        std::copy(f.y[r], f.y[r] + 5, y[3 - r]);
    }
    for (int r = 0; r < 2; ++r)
    {
        std::copy(f.u[r], f.u[r] + 3, u[1 - r]);
        std::copy(f.v[r], f.v[r] + 3, v[1 - r]);
    }
    // Keeps the sizes and replaces just the strides and pointers. Each plane pointer is set to the
    // last stored row, which is the picture's top one, and each negative stride then steps back
    // towards the start of the array.
    VideoDecoder::YuvFrame frame = f.frame;
    frame.yStride = -5;
    frame.uvStride = -3;
    frame.y = &y[3][0];
    frame.u = &u[1][0];
    frame.v = &v[1][0];

    std::vector<std::uint32_t> expected(4 * 4, kUntouched);
    std::vector<std::uint32_t> got(4 * 4, kUntouched);
    VideoDecoder::ConvertToRgb(f.frame, expected.data(), 16, 4, 4);
    VideoDecoder::ConvertToRgb(frame, got.data(), 16, 4, 4);
    EXPECT_EQ(got, expected);
}

struct ClipCase
{
    int destWidth;
    int destHeight;
    // Distance between rows in 32-bit words; it is multiplied by 4 for the call, which wants
    // bytes.
    int pitchWords;
};

TEST(VideoConvertTest, FramesLargerThanTheDestinationAreClipped)
{
    const std::string path = WriteFile("movie.ogv", fixture::WriteMovie(SmallMovie()));
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path.c_str()));
    ASSERT_TRUE(decoder.DecodeNextFrame());
    // The unclipped picture, which every clipped result must match from its top left corner.
    const std::vector<std::uint32_t> full = Convert(decoder, 32, 32);

    const ClipCase cases[] = {
        {16, 8, 16},  {15, 32, 15}, {31, 31, 40}, {1, 1, 1},
        {32, 32, 32}, {40, 40, 48}, {32, 32, 20}, // a pitch shorter than the width: a row never
                                                  // runs into the next
    };
    for (const ClipCase& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.destWidth << "x" << c.destHeight << " pitch " << c.pitchWords);
        // The destination sits inside a larger guard area that must stay untouched.
        const std::size_t guardRows = static_cast<std::size_t>(c.destHeight) + 2;
        // Two more rows and eight words follow the destination. For the 16 x 8 case that is 10 *
        // 16 + 8 = 168 words, of which 128 may be written.
        std::vector<std::uint32_t> area(guardRows * c.pitchWords + 8, kUntouched);
        decoder.ConvertToRgb(area.data(), c.pitchWords * 4, c.destWidth, c.destHeight);

        // The frame, the destination and the pitch each limit a row. For 32 x 32 with a pitch of
        // 20 words, min(32, 32, 20) leaves 20 columns, and the next row begins straight after
        // them.
        const int columns = std::min({32, c.destWidth, c.pitchWords});
        const int rows = std::min(32, c.destHeight);
        for (std::size_t i = 0; i < area.size(); ++i)
        {
            const int row = static_cast<int>(i / c.pitchWords);
            const int column = static_cast<int>(i % c.pitchWords);
            if (row < rows && column < columns)
            {
                ASSERT_EQ(area[i], full[static_cast<std::size_t>(row) * 32 + column])
                    << "row " << row << " column " << column;
            }
            else
            {
                ASSERT_EQ(area[i], kUntouched) << "row " << row << " column " << column;
            }
        }
    }

    // Nothing at all for an empty or missing destination.
    std::uint32_t word = kUntouched;
    // Each call spoils one argument and leaves the rest fit for a single pixel: first the width,
    // then the height, the pitch and the pointer.
    decoder.ConvertToRgb(&word, 4, 0, 1);
    decoder.ConvertToRgb(&word, 4, 1, 0);
    decoder.ConvertToRgb(&word, 0, 1, 1);
    decoder.ConvertToRgb(nullptr, 4, 1, 1);
    EXPECT_EQ(word, kUntouched);
}

} // namespace

TEST(VideoConvertTest, WideRowsGiveTheSameBytesAsSinglePairs)
{
    // Rows wide enough for the vector path, with luma and chroma running through all their
    // values in many combinations: every pixel must be the one a lone pair gives (the
    // per-pixel path), in each chroma layout.
    constexpr int kWidth = 200;
    constexpr int kHeight = 64;
    // The chroma planes are as large as the luma plane, so the same buffers serve every layout;
    // halved layouts read just a part of them.
    std::vector<std::uint8_t> y(kWidth * kHeight);
    std::vector<std::uint8_t> u(kWidth * kHeight);
    std::vector<std::uint8_t> v(kWidth * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i)
    {
        // The factors 7, 5 and 11 are odd, so each product runs through all 256 byte values before
        // repeating. The added divisions shift the pattern now and then, which varies the
        // combinations of luma and chroma.
        y[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + i / 251);
        u[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 5 + i / 256 * 3);
        v[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 11 + i / 256 * 17);
    }
    for (const bool halfWidth : {true, false})
    {
        for (const bool halfHeight : {true, false})
        {
            SCOPED_TRACE(testing::Message()
                         << "half width " << halfWidth << " half height " << halfHeight);
            VideoDecoder::YuvFrame frame;
            frame.yWidth = kWidth;
            frame.yHeight = kHeight;
            frame.yStride = kWidth;
            // The layout is expressed through the plane sizes alone: halving both gives 4:2:0,
            // halving the width 4:2:2, halving neither 4:4:4. Halving just the height is tried as
            // well.
            frame.uvWidth = halfWidth ? kWidth / 2 : kWidth;
            frame.uvHeight = halfHeight ? kHeight / 2 : kHeight;
            // The stride stays 200 even when a chroma row has 100 samples, so code that stepped by
            // the plane's width would read the wrong rows.
            frame.uvStride = kWidth;
            frame.y = y.data();
            frame.u = u.data();
            frame.v = v.data();
            // An odd width ends the rows with a short vector step and a lone pixel.
            const int width = kWidth - 3;
            std::vector<std::uint32_t> out(static_cast<std::size_t>(kWidth) * kHeight, 0);
            VideoDecoder::ConvertToRgb(frame, out.data(), kWidth * 4, width, kHeight);
            for (int r = 0; r < kHeight; ++r)
            {
                for (int c = 0; c < width; ++c)
                {
                    // Finds the chroma sample as the layout demands. Row 5, column 7 uses 2 * 200
                    // + 3 = 403 with both directions halved, and 5 * 200 + 7 = 1007 with neither.
                    const std::size_t chroma =
                        static_cast<std::size_t>(halfHeight ? r / 2 : r) * kWidth +
                        static_cast<std::size_t>(halfWidth ? c / 2 : c);
                    const std::uint8_t luma[2] = {y[static_cast<std::size_t>(r) * kWidth + c], 0};
                    VideoDecoder::YuvFrame one;
                    one.yWidth = 2;
                    one.yHeight = 1;
                    one.yStride = 2;
                    one.uvWidth = 1;
                    one.uvHeight = 1;
                    one.uvStride = 1;
                    one.y = luma;
                    one.u = &u[chroma];
                    one.v = &v[chroma];
                    std::uint32_t expected[2] = {0, 0};
                    // The frame is a full pair but the destination is one pixel wide, so the
                    // second luma value, 0, has no effect on what is compared.
                    VideoDecoder::ConvertToRgb(one, expected, 8, 1, 1);
                    ASSERT_EQ(out[static_cast<std::size_t>(r) * kWidth + c], expected[0])
                        << "row " << r << " column " << c;
                }
            }
        }
    }
}
