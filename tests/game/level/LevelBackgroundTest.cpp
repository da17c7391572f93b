/*
 * Builds tiny bitmaps in memory, hands them to a LevelScreen through fake game services, and
 * checks which picture the level ends up with as its background. The parameterized test covers
 * where the alpha comes from: the picture itself, a "_" mask or the "_splay" picture. A second
 * test maps the roads setting to the image name requested. Bitmaps are registered by raw pointer,
 * so they have to exist before the level loads and outlive it.
 */
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/ImageData.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The pixel buffer is sized from the row pitch rather than width times bytes per pixel, so the
// same helper works for the 24-bit and 32-bit formats used in the table.
std::unique_ptr<Bitmap> Picture(int format, int side)
{
    ImageData image;
    image.width = side;
    image.height = side;
    image.format = format;
    image.pixels.SetSize(GetRowPitch(format, side) * side);
    // The bytes wrap at 256 (byte 37 is 259, stored as 3), so neighbouring bytes differ and an
    // alpha channel is not uniformly opaque.
    for (int i = 0; i < image.pixels.GetCount(); ++i)
        image.pixels[i] = uint8_t(i * 7);
    return std::make_unique<Bitmap>(image, false);
}

struct BackgroundCase
{
    const char* name;
    const char* levelName;
    int backgroundFormat; // 0: no background picture
    int maskSide;         // the "_" mask, 0: none
    int splaySide;        // the "_splay" picture, 0: none
    bool hasAlpha;
    bool combined; // the level draws a new picture, not the one loaded
    bool hadSplay;
};

class BackgroundPictures : public testing::TestWithParam<BackgroundCase>
{
};

TEST_P(BackgroundPictures, AlphaComesFromThePictureOrItsMask)
{
    const BackgroundCase& c = GetParam();
    LogCapture logs;
    FakeGameServices services;
    std::vector<std::unique_ptr<Bitmap>> pictures;
    // The fake services keep only a raw pointer, while the vector owns the bitmap. Moving the
    // unique_ptr into the vector leaves the bitmap's address unchanged, so the registered pointer
    // stays valid.
    auto add = [&](const std::string& name, std::unique_ptr<Bitmap> picture)
    {
        services.images[name] = picture.get();
        pictures.push_back(std::move(picture));
    };
    if (c.backgroundFormat != 0)
        add("Levels/Bay", Picture(c.backgroundFormat, 4));
    if (c.maskSide != 0)
        add("Levels/Bay_", Picture(PixelFormatR8G8B8, c.maskSide));
    if (c.splaySide != 0)
        add("Levels/Bay_splay", Picture(PixelFormatR8G8B8, c.splaySide));
    // The background is added first when there is one, so it is the front element. Without one,
    // the front would be the mask, hence the null branch.
    Bitmap* loaded = c.backgroundFormat != 0 ? pictures.front().get() : nullptr;

    LevelScreen level(services.Links());
    level.GetProperties().SetLevelName(c.levelName);
    level.GetSound().LoadBackgroundImages("Levels/Bay");
    EXPECT_EQ(level.GetSound().HasBackgroundAlpha(), c.hasAlpha);
    EXPECT_EQ(level.GetSound().HadSplayImage(), c.hadSplay);
    if (c.backgroundFormat == 0)
        EXPECT_EQ(level.GetSound().GetBackgroundImage(), nullptr);
    else if (c.combined)
    {
        ASSERT_NE(level.GetSound().GetBackgroundImage(), nullptr);
        // A combined result must be a different bitmap from the loaded one, yet keep the
        // background's width of 4.
        EXPECT_NE(level.GetSound().GetBackgroundImage(), loaded);
        EXPECT_EQ(level.GetSound().GetBackgroundImage()->GetWidth(), 4);
        EXPECT_TRUE(level.GetSound().GetBackgroundImage()->HasAlpha());
    }
    else
        EXPECT_EQ(level.GetSound().GetBackgroundImage(), loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundPictures,
    testing::Values(
        BackgroundCase{"OwnAlphaKeptEvenWithAMask", "2", PixelFormatA8R8G8B8, 4, 4, true, false,
                       true},
        BackgroundCase{"MaskCombined", "2", PixelFormatR8G8B8, 4, 0, true, true, false},
        BackgroundCase{"MaskOfAnotherSize", "2", PixelFormatR8G8B8, 2, 0, false, false, false},
        BackgroundCase{"SplayServesAsMask", "2", PixelFormatR8G8B8, 0, 4, true, true, true},
        // On the menu level the splay is copied and dropped; the mask is "_".
        BackgroundCase{"MenuTakesTheUnderscoreMask", "menu", PixelFormatR8G8B8, 4, 2, true, true,
                       true},
        BackgroundCase{"MenuWithoutUnderscoreMask", "menu", PixelFormatR8G8B8, 0, 4, false, false,
                       true},
        BackgroundCase{"NoBackground", "2", 0, 4, 4, false, false, true}),
    [](const testing::TestParamInfo<BackgroundCase>& info)
    { return std::string(info.param.name); });

TEST(RoadsPicture, FollowsTheRoadsSetting)
{
    // Setting 3 shares the rock sheet with 0, and the out-of-range 9 falls back to the forest
    // sheet, as 1 does.
    const std::pair<int, const char*> cases[] = {
        {0, "RoadsRock"}, {1, "RoadsForest"}, {2, "RoadsSnow"},
        {3, "RoadsRock"}, {4, "RoadsDesert"}, {9, "RoadsForest"},
    };
    for (const auto& [setting, name] : cases)
    {
        LogCapture logs;
        FakeGameServices services;
        LevelScreen level(services.Links());
        level.GetProperties().SetRoadsSetting(setting);
        level.GetSound().LoadRoadsImage();
        // No image is registered in the fake services, so the single request fails and the log
        // must say that roads are not drawn.
        const FakeGameServices::Log loads = services.Only("LoadImage");
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0], std::string("LoadImage Images/Grid/") + name + " LVL_BACKGROUND");
        EXPECT_NE(logs.All().find("roads are not drawn"), std::string::npos);
    }
}

} // namespace
