// What a building hands the canvas: which pictures, cross-faded how, and the
// progress pie and action icon of its overlay, recorded on a device that
// keeps every quad.
#include "game/buildings/Building.h"

#include "framework/graphics/Canvas.h"
#include "game/app/common/Balance.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "tests/framework/graphics/TextureCacheTestRig.h"
#include "tests/game/support/BuildingOverlayView.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace cachetest;

namespace
{

const char* const TestBalance = "<?xml version=\"1.0\"?>\n"
                                "<Balance><Constructions>\n"
                                "  <House squaresOccupied=\"2 2\"><Upgrade/><Upgrade/></House>\n"
                                "  <Well squaresOccupied=\"1 1\"/>\n"
                                "</Constructions></Balance>\n";

struct SpritesFixture : testing::Test
{
    SpritesFixture()
    {
        services.widgets.AddChild(&level);
        level.GetProperties().SetAmbientColor(Color(255, 255, 255));
    }
    ~SpritesFixture() override
    {
        for (int kind : {int(BuildingType::House), int(BuildingType::Well)})
            buildingKindResources[kind].Reset();
        services.widgets.RemoveChild(&level);
    }

    Bitmap* Picture(int w, int h)
    {
        pictures.push_back(
            MakeResource(MakeImage(w, h, [](int, int) { return Argb(255, 1, 2, 3); })));
        return pictures.back().get();
    }
    // A house kind with three level pictures and three construction stages.
    void HouseKind()
    {
        for (int i = 0; i < 3; ++i)
            levels.push_back(Picture(80, 60));
        for (int i = 0; i < 3; ++i)
            stages.push_back(Picture(80, 60));
        for (Bitmap* b : levels)
            buildingKindResources[BuildingType::House].images.Add(b);
        for (Bitmap* b : stages)
            buildingKindResources[BuildingType::House].constructionFrames.Add(b);
    }
    Building* Place(int type, int column, int row)
    {
        return PlaceOnLevel(level, type, column, row);
    }
    void Draw(Building* building, bool overlay = false)
    {
        device.quads.clear();
        device.fades.clear();
        Canvas canvas(&device, 1024, 768);
        if (overlay)
            building->DrawOverlay(&canvas);
        else
            building->DrawEntity(&canvas);
        canvas.Finish();
    }
    int QuadsWith(const Material* texture) const
    {
        return static_cast<int>(device.With(texture).size());
    }

    LogCapture logs;
    FakeGameServices services;
    LevelScreen level{services.Links()};
    RecordingDevice device;
    // After the level: it is made under the defaults, and the test's balance
    // goes before the level does.
    BalanceScope balance{TestBalance};
    std::vector<std::unique_ptr<Bitmap>> pictures;
    std::vector<Bitmap*> levels, stages;
};

TEST_F(SpritesFixture, ABuildingBarelyFadedInDrawsWithAlphaOneAndBelowThatNothing)
{
    HouseKind();
    Building* house = Place(BuildingType::House, 10, 10);
    house->SetAlpha(0.002f);
    Draw(house);
    EXPECT_TRUE(device.quads.empty());
    house->SetAlpha(0.004f);
    Draw(house);
    ASSERT_EQ(QuadsWith(levels[0]), 1);
    EXPECT_EQ(device.With(levels[0])[0].GetColor().alpha, 1);
}

TEST_F(SpritesFixture, ConstructionFadesThroughItsStagesIntoTheFinishedPicture)
{
    HouseKind();
    Building* house = Place(BuildingType::House, 10, 10);
    // Stage 1 fading into stage 2 at the start ...
    house->SetDrawState(BuildingAction::Construct, 0, 0.0f, 30.0f);
    Draw(house);
    ASSERT_EQ(device.fades.size(), 1u);
    EXPECT_EQ(device.fades[0].from, stages[0]);
    EXPECT_EQ(device.fades[0].to, stages[1]);
    // ... and the last stage into the building at the end: 0.3 s of the step's last second
    // are left, so the fade is 0.7 done.
    house->SetDrawState(BuildingAction::Construct, 0, 0.99f, 30.0f);
    Draw(house);
    ASSERT_EQ(device.fades.size(), 1u);
    EXPECT_EQ(device.fades[0].from, stages[2]);
    EXPECT_EQ(device.fades[0].to, levels[0]);
    EXPECT_NEAR(device.fades[0].colour.alpha, 178, 1);
}

TEST_F(SpritesFixture, DemolitionRunsBackThroughTheLevelsBeforeTheStages)
{
    HouseKind();
    Building* house = Place(BuildingType::House, 10, 10);
    LevelElement element;
    element.attributes.push_back(XmlAttribute{u"upgrade", u"2"});
    house->ReadXml(element);
    ASSERT_EQ(house->GetPicture(), levels[2]);
    // Five steps back: level 2 to level 1 first ...
    house->SetDrawState(BuildingAction::Demolish, 0, 0.05f, 30.0f);
    Draw(house);
    ASSERT_EQ(device.fades.size(), 1u);
    EXPECT_EQ(device.fades[0].from, levels[2]);
    EXPECT_EQ(device.fades[0].to, levels[1]);
    // ... then level 1 to level 0, before any stage.
    house->SetDrawState(BuildingAction::Demolish, 0, 0.25f, 30.0f);
    Draw(house);
    ASSERT_EQ(device.fades.size(), 1u);
    EXPECT_EQ(device.fades[0].from, levels[1]);
    EXPECT_EQ(device.fades[0].to, levels[0]);
}

TEST_F(SpritesFixture, ABurntOutBuildingWithoutItsOwnPictureIsDrawnDarkened)
{
    HouseKind();
    Building* house = PlaceBurntOutOnLevel(level, BuildingType::House, 10, 10);
    Draw(house);
    ASSERT_EQ(QuadsWith(levels[0]), 1);
    const Color shade = device.With(levels[0])[0].quad.secondaryColor;
    EXPECT_EQ(shade.red, 0);
    EXPECT_EQ(shade.alpha, 200);
}

TEST_F(SpritesFixture, TheNewestStarIsLeftOutWhileItsPopIsDrawnInItsPlace)
{
    HouseKind();
    Bitmap* star = services.AddImage("Images/Constructions/Star", 24, 24);
    Building* house = Place(BuildingType::House, 10, 10);
    ReadLevelAttributes(*house, {{u"upgrade", u"1"}});
    // Past the level's first second an upgrade that ends pops its star, from
    // a fifth of its size; its first frame here takes it to 0.6.
    for (int frame = 0; frame < 30; ++frame)
        level.Update(0.05f);
    house->OnEvent(BuildingAction::Upgrade);
    ASSERT_EQ(house->GetUpgradeLevel(), 2);
    house->UpdatePresentation(0.4f / ((1.7f + 0.07f - 0.2f) * 8.0f));
    // Popping: the newest star is drawn once, half grown and half seen.
    Draw(house);
    const std::vector<RecordingDevice::Quad> stars = device.With(star);
    // The pop over, both stars stand.
    house->UpdatePresentation(1.0f);
    Draw(house);
    ASSERT_EQ(QuadsWith(star), 2);
    for (const RecordingDevice::Quad& q : device.With(star))
        EXPECT_EQ(q.GetColor().alpha, 255);
    const float second = device.With(star)[1].Left();
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_EQ(stars[0].GetColor().alpha, 255);
    EXPECT_EQ(stars[1].GetColor().alpha, 127);
    EXPECT_NEAR(stars[1].Right() - stars[1].Left(), 24.0f * 0.6f, 0.01f);
    EXPECT_NEAR(stars[1].Left(), second + 12.0f * 0.4f, 0.01f);
}

TEST(RadialProgress, WholeQuartersClockwiseAndOnePartialWedge)
{
    std::unique_ptr<Bitmap> full = MakeResource(SolidImage(40, 40, Argb(255, 0, 200, 0)));
    RecordingDevice device;
    auto pie = [&](float fraction)
    {
        device.quads.clear();
        Canvas canvas(&device, 1024, 768);
        DrawRadialProgress(&canvas, full.get(), Color::White(), fraction);
        canvas.Finish();
        return device.quads;
    };
    // Nothing yet: one degenerate wedge at twelve o'clock.
    std::vector<RecordingDevice::Quad> quads = pie(0.0f);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].Right() - quads[0].Left(), 0.0f);
    EXPECT_FLOAT_EQ(quads[0].Top(), -20.0f);
    EXPECT_EQ(pie(-2.0f).size(), 1u);
    // Whole: four quadrants, no wedge.
    quads = pie(1.0f);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(pie(3.0f).size(), 4u);
    // 108 degrees: the top-right quadrant and a wedge of 18 degrees below three o'clock.
    quads = pie(0.3f);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].Left(), 0.0f);
    EXPECT_FLOAT_EQ(quads[0].Top(), -20.0f);
    EXPECT_FLOAT_EQ(quads[1].Left(), 0.0f);
    EXPECT_FLOAT_EQ(quads[1].Top(), 0.0f);
    EXPECT_NEAR(quads[1].Bottom(), std::tan(18.0f * 3.14159265f / 180.0f) * 20.0f, 0.01f);
}

TEST_F(SpritesFixture, ASiteUnderConstructionShowsItsPieOnceWithASoundAndTheDisabledBuildIcon)
{
    HouseKind();
    Bitmap* empty = services.AddImage("Images/Constructions/ProgressBarEmpty", 40, 40);
    Bitmap* full = services.AddImage("Images/Constructions/ProgressBarFull", 40, 40);
    Bitmap* icons = services.AddImage("Images/Constructions/ActionIcons", 960, 240);
    Building* house = Place(BuildingType::House, 10, 10);
    Building* well = Place(BuildingType::Well, 15, 15);
    for (Building* b : {house, well})
    {
        b->SetDrawState(BuildingAction::Construct, 0, 0.5f, 30.0f);
        for (int i = 0; i < 30; ++i)
            b->UpdatePresentation(0.05f);
    }
    Draw(house, true);
    // The pie shows on its empty ring.
    EXPECT_TRUE(BuildingOverlayView().ShowsProgress(*house));
    EXPECT_EQ(QuadsWith(empty), 1);
    EXPECT_EQ(QuadsWith(full), 3); // half a pie: two quadrants and an empty wedge
    // The build icon, in its row for a request that cannot be met now.
    ASSERT_EQ(QuadsWith(icons), 1);
    EXPECT_FLOAT_EQ(device.With(icons)[0].quad.u[0], 660.0f);
    EXPECT_FLOAT_EQ(device.With(icons)[0].quad.v[0], 60.0f);
    Draw(house, true);
    EXPECT_EQ(std::count(services.log.begin(), services.log.end(),
                         std::string("sound Sounds/ShowProgressBar")),
              1);
    // A building of one square takes the small icon.
    Draw(well, true);
    ASSERT_EQ(QuadsWith(icons), 1);
    EXPECT_FLOAT_EQ(device.With(icons)[0].quad.u[0], 240.0f);
    EXPECT_FLOAT_EQ(device.With(icons)[0].quad.v[0], 180.0f);
}

} // namespace
