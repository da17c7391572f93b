// A small level drawn on the headless software device and compared pixel for
// pixel with a reviewed picture: the tiled background, footprints, straight
// and joined roads with their two-square pieces, the day tint over the lowest
// layer, and entities in three layers. After a deliberate change, run this
// test once with TUMBLEROOT_UPDATE_GOLDEN=1 set, look at the picture and
// commit it.
#include "game/level/LevelBackgroundLayer.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"

#include "framework/core/Random.h"
#include "tests/framework/graphics/TextureCacheTestRig.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cachetest;

namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A block of colour standing on its map position.
class Block : public LevelEntity
{
public:
    Block(Color colour, float width, float height) : LevelEntity(EntityDecor), colour(colour)
    {
        SetSize(width, height);
        SetHotspot(width / 2, height);
    }
    void DrawEntity(Canvas* canvas) override
    {
        canvas->DrawImagePartColored(Rect(0, 0, 1, 1), Rect(0, 0, GetWidth(), GetHeight()), nullptr,
                                     colour);
    }
    Color colour;
};

// The roads sheet: 6 x 4 tiles of 40 x 24, tile t a diamond whose colour
// tells its number, so that a wrong tile shows as a wrong colour.
ImageData RoadsSheet()
{
    return MakeImage(240, 96,
                     [](int x, int y)
                     {
                         const int t = (y / 24) * 6 + x / 40;
                         const int dx = std::abs(x % 40 - 20);
                         const int dy = std::abs(y % 24 - 12);
                         if (dx * 12 + dy * 20 > 240)
                             return Argb(0, 0, 0, 0);
                         return Argb(255, 60 + (t % 6) * 38, 40 + (t / 6) * 60, 200 - t * 7);
                     });
}

std::vector<uint32_t> DrawLevel(CacheRig& rig)
{
    FakeGameServices services;
    std::unique_ptr<Bitmap> background =
        MakeResource(MakeImage(64, 64,
                               [](int x, int y)
                               {
                                   const bool light = ((x / 16) + (y / 16)) % 2 == 0;
                                   return light ? Argb(255, 96, 150, 70) : Argb(255, 80, 130, 60);
                               }));
    std::unique_ptr<Bitmap> roads = MakeResource(RoadsSheet());
    // Footprints: three frames of two prints, 12 x 8.
    std::unique_ptr<Bitmap> steps = MakeResource(MakeImage(
        12, 8, [](int x, int) { return x % 4 < 2 ? Argb(255, 40, 30, 20) : Argb(0, 0, 0, 0); }));
    services.images["Levels/Meadow"] = background.get();
    services.images["Images/Grid/RoadsForest"] = roads.get();
    services.images["Images/Peoples/HumanFootstep"] = steps.get();

    LevelScreen level(services.Links());
    level.SetSize(kWidth, kHeight);
    level.GetSound().LoadBackgroundImages("Levels/Meadow");
    level.GetSound().LoadRoadsImage();

    // A straight run along row 10 (five squares: two pieces and a plain
    // square), a run down column 14 and a corner joining them.
    for (int column = 6; column <= 10; ++column)
        level.GetGrid().SetRoadAt(column, 10, true);
    for (int row = 10; row <= 15; ++row)
        level.GetGrid().SetRoadAt(14, row, true);
    level.GetGrid().SetRoadAt(11, 12, true);
    level.GetGrid().SetRoadAt(12, 12, true);
    level.GetGrid().SetRoadAt(12, 13, true);
    SeedRandom(7);
    level.GetGrid().PickRoadTiles();
    for (int i = 0; i < 6; ++i)
        level.GetGrid().AddGroundTrace(300.0f + float(i) * 14.0f, 520.0f + float(i % 2) * 6.0f,
                                       0.0f, uint8_t(i % 2), 0);

    // Under the ground (tinted with it), on it (two overlapping boxes) and
    // above it (not tinted).
    auto add =
        [&](Color colour, float w, float h, float column, float row, int layer, float bw, float bh)
    {
        Block* block = new Block(colour, w, h);
        level.AddEntity(block);
        const Vector2 at = level.GetGrid().GridToScreen(column, row);
        block->SetMapPosition(at.x, at.y);
        block->AddToDrawLayer(column, row, layer, bw, bh);
    };
    add(Color(200, 60, 60), 60, 40, 8, 14, -2, 0, 0);
    add(Color(60, 60, 200), 80, 70, 17, 9, 0, 2, 2);
    add(Color(230, 200, 40), 80, 70, 16, 8, 0, 2, 2);
    add(Color(240, 240, 240), 30, 50, 10, 7, 1, 0, 0);
    level.GetProperties().SetAmbientColor(Color(220, 200, 255));

    Canvas canvas(rig.gfx.get(), kWidth, kHeight);
    rig.gfx->BeginFrame();
    rig.gfx->Clear(Color(0, 0, 0));
    level.GetBackgroundLayer()->Draw(&canvas);
    level.Draw(&canvas);
    canvas.Finish();
    rig.gfx->EndFrame();

    return ReadBackBufferOpaque(rig.R().device->BackBuffer());
}

TEST(LevelDrawGolden, GroundRoadsTintAndLayersMatchTheReviewedPicture)
{
    CacheRig rig(RigCaps{}, kWidth, kHeight);
    const std::vector<uint32_t> picture = DrawLevel(rig);
    const std::string golden = std::string(TUMBLEROOT_TEST_DIR) + "/golden/level_ground.png";
    EXPECT_TRUE(MatchesGoldenImage(golden, kWidth, kHeight, picture,
                                   [&](const std::string& path)
                                   { return rig.R().device->WriteBackBufferPng(path); }));
}

// The developer's construction overlay: green only where the level lets the
// player build, which may be a part of the buildable ground.
TEST(LevelDrawGolden, TheConstructionOverlayIsGreenOnlyInsideTheConstructionArea)
{
    CacheRig rig(RigCaps{}, kWidth, kHeight);
    FakeGameServices services;
    // The switch of the construction overlay, wherever the developer keys
    // put it.
    services.settings.SetDeveloperSwitch(0, true);
    services.settings.SetDeveloperSwitch(5, true);
    const uint32_t green = Argb(255, 0, 255, 0), red = Argb(255, 255, 0, 0),
                   yellow = Argb(255, 255, 255, 0);
    std::unique_ptr<Bitmap> greenMark = MakeResource(SolidImage(6, 6, green));
    std::unique_ptr<Bitmap> redMark = MakeResource(SolidImage(6, 6, red));
    std::unique_ptr<Bitmap> yellowMark = MakeResource(SolidImage(6, 6, yellow));
    services.images["Images/Grid/DebugGridGreen"] = greenMark.get();
    services.images["Images/Grid/DebugGridRed"] = redMark.get();
    services.images["Images/Grid/DebugGridYellow"] = yellowMark.get();

    LevelScreen level(services.Links());
    level.SetSize(kWidth, kHeight);
    level.GetProperties().SetConstructionArea(IntRect(8, 8, 6, 6));
    struct Case
    {
        int column, row;
        bool buildable, forbidden;
        uint32_t marker;
    };
    const Case cases[] = {
        {9, 9, true, false, green},    // buildable, in the area
        {13, 13, true, false, green},  // the area's last square
        {14, 13, true, false, yellow}, // buildable, just outside
        {5, 16, true, false, yellow},  // buildable, far outside
        {10, 10, false, true, red},    // forbidden, in the area
        {11, 9, false, false, yellow}, // neither, in the area
    };
    for (const Case& c : cases)
    {
        LevelSquare* square = level.GetGrid().GetSquare(c.column, c.row);
        square->buildable = c.buildable;
        square->forbidden = c.forbidden;
        square->area = 0;
    }
    // The marker drawn on a square, read from a fresh frame.
    auto markerOn = [&](int column, int row)
    {
        Canvas canvas(rig.gfx.get(), kWidth, kHeight);
        rig.gfx->BeginFrame();
        rig.gfx->Clear(Color(0, 0, 0));
        level.Draw(&canvas);
        canvas.Finish();
        rig.gfx->EndFrame();
        const LevelSquare* square = level.GetGrid().GetSquare(column, row);
        const int x = static_cast<int>(square->x) + 3, y = static_cast<int>(square->y) + 3;
        return BackBufferPixelOpaque(rig.R().device->BackBuffer(), x, y);
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(level.GetGrid().GetSquare(c.column, c.row)->onScreen)
            << c.column << "," << c.row;
        EXPECT_EQ(markerOn(c.column, c.row), c.marker) << c.column << "," << c.row;
    }
    // Without an area every buildable square is green.
    level.GetProperties().SetConstructionArea(IntRect(0, 0, 0, 0));
    EXPECT_EQ(markerOn(5, 16), green);
}

} // namespace
