/*
 * Writes small Ogg files with WriteOgg, opens them with OpenSampleSource and checks the frames
 * that come back, either read in pieces or gathered whole by CreateSampleBuffer. The tests cover
 * length and layout, rewinding and reopening, file names in another case, and missing, junk and
 * shortened files. The last test needs no file: it reads a buffer held in memory through the same
 * source interface.
 */
#include "platform/audio/SampleSource.h"
#include "tests/support/TempFolder.h"

#include "OggTestFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace platform;

namespace
{

// The root mean square of the sample differences. The count is in samples, not frames, and both
// inputs must hold that many; it must not be zero, as 0 / 0 gives NaN.
double RmsDifference(const std::vector<int16_t>& a, const int16_t* b, size_t count)
{
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const double d = static_cast<double>(a[i]) - b[i];
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(count));
}

class SampleSourceTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so no two tests share a folder object.
    TempFolder folder;
};

TEST_F(SampleSourceTest, DecodesGeneratedOggWholeWithItsExactLengthAndLayout)
{
    struct Case
    {
        int channels;
        int rate;
        int frames;
    };
    // The lengths do not fill the writer's blocks of 1024 frames: 30000 is 29 blocks and 304
    // frames, and 777 is less than one. Padding left at the end would show in the frame count.
    for (const Case& c : {Case{1, 22050, 11025}, Case{2, 44100, 30000}, Case{1, 44100, 777}})
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.rate << " Hz");
        const auto tone = audiotest::Tone(c.frames, c.channels, c.rate, 441.0, 12000.0);
        const std::string path = folder.PathOf("tone.ogg");
        ASSERT_TRUE(audiotest::WriteOgg(path, tone, c.channels, c.rate));

        auto source = OpenSampleSource(path);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->GetChannelCount(), c.channels);
        EXPECT_EQ(source->GetSampleRate(), c.rate);
        auto buffer = CreateSampleBuffer(*source);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetFrameCount(), c.frames);
        EXPECT_EQ(buffer->GetChannelCount(), c.channels);
        EXPECT_EQ(buffer->GetSampleRate(), c.rate);
        EXPECT_EQ(buffer->GetFormat(), SampleFormat::S16);
        // Lossy, but a clean tone comes back close to what was written.
        EXPECT_LT(RmsDifference(tone, buffer->GetSamples(), tone.size()), 12000.0 * 0.05);
    }
}

TEST_F(SampleSourceTest, ResetAndReopenReadFromTheStartIndependently)
{
    const auto tone = audiotest::Tone(5000, 2, 22050, 300.0, 9000.0);
    const std::string path = folder.PathOf("music.ogg");
    ASSERT_TRUE(audiotest::WriteOgg(path, tone, 2, 22050));
    auto first = OpenSampleSource(path);
    ASSERT_NE(first, nullptr);
    std::vector<int16_t> start(200 * 2), later(200 * 2), again(200 * 2);
    ASSERT_EQ(first->Read(start.data(), 200), 200);
    ASSERT_EQ(first->Read(later.data(), 200), 200);

    // A second decoder over the same file starts at its beginning and does
    // not move the first one.
    auto second = first->Reopen();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second.get(), first.get());
    ASSERT_EQ(second->Read(again.data(), 200), 200);
    EXPECT_EQ(again, start);
    std::vector<int16_t> next(200 * 2);
    // These are frames 400 to 599. A period is 22050 / 300 = 73.5 frames, so they begin about 5.4
    // periods in and cannot match the start unless the second decoder had moved the first.
    ASSERT_EQ(first->Read(next.data(), 200), 200);
    EXPECT_NE(next, start);

    ASSERT_TRUE(first->Reset());
    ASSERT_EQ(first->Read(again.data(), 200), 200);
    EXPECT_EQ(again, start);
}

TEST_F(SampleSourceTest, NamesDifferingInCaseFromTheFileAreFound)
{
    // WriteOgg opens its file with fopen, which creates no folders.
    std::filesystem::create_directories(folder.Folder() / "Sounds");
    ASSERT_TRUE(audiotest::WriteOgg(folder.PathOf("Sounds/Music0.ogg"),
                                    audiotest::Tone(1000, 1, 22050, 300.0, 5000.0), 1, 22050));
    // Both the folder and the file name differ in case, and Reopen has to find the file as well.
    auto source = OpenSampleSource(folder.PathOf("sounds/music0.ogg"));
    ASSERT_NE(source, nullptr);
    EXPECT_NE(source->Reopen(), nullptr);
}

TEST_F(SampleSourceTest, BadFilesGiveNoSourceOrFailCleanly)
{
    EXPECT_EQ(OpenSampleSource(folder.PathOf("missing.ogg")), nullptr);
    EXPECT_EQ(OpenSampleSource(folder.Folder().string()), nullptr);
    {
        // The inner scope closes the stream, so the text is on disk before it is opened as a
        // sound. It begins with the four bytes that start an Ogg page, so looking at those alone
        // would not reject it.
        std::ofstream junk(folder.PathOf("junk.ogg"), std::ios::binary);
        junk << "OggS but not really an ogg file at all";
    }
    EXPECT_EQ(OpenSampleSource(folder.PathOf("junk.ogg")), nullptr);
    EXPECT_EQ(OpenSampleSource(""), nullptr);

    // A file cut short decodes what it has (or nothing), never crashes.
    const auto tone = audiotest::Tone(20000, 1, 22050, 500.0, 8000.0);
    ASSERT_TRUE(audiotest::WriteOgg(folder.PathOf("whole.ogg"), tone, 1, 22050));
    const auto size = std::filesystem::file_size(folder.PathOf("whole.ogg"));
    std::filesystem::copy_file(folder.PathOf("whole.ogg"), folder.PathOf("cut.ogg"));
    std::filesystem::resize_file(folder.PathOf("cut.ogg"), size / 2);
    // No source and no buffer are both accepted here; only a buffer as long as the whole tone
    // fails.
    if (auto cut = OpenSampleSource(folder.PathOf("cut.ogg")))
    {
        auto buffer = CreateSampleBuffer(*cut);
        if (buffer)
        {
            EXPECT_LT(buffer->GetFrameCount(), 20000);
        }
    }
}

TEST(SampleBufferTest, BufferSourceReadsTheBufferAndItsLayout)
{
    auto buffer = std::make_shared<SampleBuffer>(std::vector<int16_t>{1, 2, 3, 4, 5, 6}, 2, 8000);
    EXPECT_EQ(buffer->GetFrameCount(), 3);
    auto source = OpenBufferSource(buffer);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetChannelCount(), 2);
    EXPECT_EQ(source->GetSampleRate(), 8000);
    int16_t out[8] = {};
    EXPECT_EQ(source->Read(out, 2), 2);
    EXPECT_EQ(out[3], 4);
    // Read counts frames: four are asked for but only the third is left, samples 5 and 6. The next
    // call returns 0, which marks the end.
    EXPECT_EQ(source->Read(out, 4), 1);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(source->Read(out, 4), 0);
    EXPECT_EQ(OpenBufferSource(nullptr), nullptr);
}

} // namespace
