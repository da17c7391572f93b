// The golden-picture comparison every picture test uses: what a mismatch
// reports and keeps, and the rewrite after a deliberate change.
#include "DeviceFixture.h"

#include "tests/support/GoldenImage.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace gfxtest;

namespace
{

class GoldenImageTest : public testing::Test
{
protected:
    // The whole target is cleared to one opaque colour, 0xFF0A141E, so the eight entries of pixels
    // are equal and a test can change single ones by index.
    GoldenImageTest()
    {
        fixture.device->Clear(Argb(255, 10, 20, 30));
        pixels = ReadBackBuffer(fixture.device->BackBuffer());
    }
    // Runs even when a test ends before its own unsetenv; left set, the variable would make later
    // comparisons in this process rewrite the reviewed picture instead of checking it.
    ~GoldenImageTest() override { unsetenv("TUMBLEROOT_UPDATE_GOLDEN"); }

    testing::AssertionResult Compare(const std::vector<uint32_t>& drawn)
    {
        return MatchesGoldenImage(golden, 4, 2, drawn, write);
    }

    DeviceFixture fixture{4, 2};
    std::vector<uint32_t> pixels;
    TempFolder folder;
    // Named after the test: a kept picture is named after the reviewed one,
    // in one folder for every test program.
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // Needs folder and name, so it stays declared after both: members are initialised in
    // declaration order.
    const std::string golden = folder.PathOf(name + ".png");
    // Writes the device's back buffer, not the vector given to Compare, so changes a test makes to
    // a copy of pixels don't reach the file.
    GoldenPngWriter write = [this](const std::string& path)
    { return fixture.device->WriteBackBufferPng(path); };
};

// The path a failure message names after "is in ".
std::string KeptPicture(const std::string& message)
{
    const std::string::size_type at = message.find(" is in ");
    if (at == std::string::npos)
        return {};
    // Skips the 7 characters of the phrase and stops at the next space, so the path itself must
    // hold none. Without a later space the count exceeds the rest and substr takes everything to
    // the end.
    const std::string::size_type start = at + 7;
    return message.substr(start, message.find(' ', start) - start);
}

TEST_F(GoldenImageTest, TheSamePicturePassesWhateverItsAlpha)
{
    ASSERT_TRUE(write(golden));
    EXPECT_TRUE(Compare(pixels));
    for (uint32_t& p : pixels)
        p &= 0x00FFFFFFu;
    EXPECT_TRUE(Compare(pixels));
}

TEST_F(GoldenImageTest, AMismatchNamesTheFirstDifferingPixelAndKeepsTheDrawnPicture)
{
    ASSERT_TRUE(write(golden));
    const std::string reviewed = folder.Read(golden);
    std::vector<uint32_t> drawn = pixels;
    // Index 6 in rows of 4 is column 2 of row 1. The flip turns green 0x14 into 0x15, hence 0A151E
    // in the message; the change at index 7 only raises the count.
    drawn[6] ^= 0x000100u; // (2, 1)
    drawn[7] ^= 0x010000u;
    const testing::AssertionResult result = Compare(drawn);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("2 pixels differ from " + golden +
                           "; the first at 2,1: drawn 0A151E, "
                           "reviewed 0A141E"),
              std::string::npos)
        << message;
    const std::string kept = KeptPicture(message);
    ASSERT_NE(kept, "") << message;
    EXPECT_EQ(std::filesystem::path(kept).filename(), name + ".actual.png");
    EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
    std::filesystem::remove(kept);
    // The reviewed picture is left as it was.
    EXPECT_EQ(folder.Read(golden), reviewed);
}

TEST_F(GoldenImageTest, AMissingOrMisshapenPictureFails)
{
    testing::AssertionResult missing = Compare(pixels);
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("missing " + golden), std::string::npos)
        << missing.message();
    std::filesystem::remove(KeptPicture(missing.message()));

    ASSERT_TRUE(write(golden));
    // 2 x 4 also takes eight pixels, so the vector's length fits and only the shape can be at
    // fault.
    testing::AssertionResult shape = MatchesGoldenImage(golden, 2, 4, pixels, write);
    EXPECT_FALSE(shape);
    EXPECT_NE(std::string(shape.message()).find("is 4 x 2, the drawn picture 2 x 4"),
              std::string::npos)
        << shape.message();
    std::filesystem::remove(KeptPicture(shape.message()));

    EXPECT_FALSE(MatchesGoldenImage(golden, 4, 2, std::vector<uint32_t>(7), write));
}

TEST_F(GoldenImageTest, UpdateRewritesTheReviewedPictureFromTheDrawnOne)
{
    folder.Write(name + ".png", "not a picture");
    setenv("TUMBLEROOT_UPDATE_GOLDEN", "1", 1);
    EXPECT_TRUE(Compare(pixels));
    // With the variable still set the next comparison would rewrite again and prove nothing about
    // the file.
    unsetenv("TUMBLEROOT_UPDATE_GOLDEN");
    EXPECT_TRUE(Compare(pixels));
    const std::string rewritten = folder.Read(golden);
    ASSERT_TRUE(write(folder.PathOf("again.png")));
    EXPECT_EQ(rewritten, folder.Read("again.png")) << "the device's own bytes";
}

} // namespace
