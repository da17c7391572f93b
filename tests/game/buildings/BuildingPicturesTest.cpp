// Which pictures a building chooses, where it takes clicks, and what the
// mouse and its work make it play.
#include "game/buildings/Building.h"

#include "game/app/common/Balance.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/buildings/BuildingAction.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"
#include "tests/framework/graphics/TextureCacheTestRig.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace cachetest;

namespace
{

const char* const TestBalance = "<?xml version=\"1.0\"?>\n"
                                "<Balance><Constructions>\n"
                                "  <House squaresOccupied=\"2 2\"><Upgrade/><Upgrade/>"
                                "<Upgrade/><Upgrade/></House>\n"
                                "  <Well squaresOccupied=\"1 1\"/>\n"
                                "  <Windmill squaresOccupied=\"2 2\"/>\n"
                                "  <WheatFieldBase squaresOccupied=\"2 2\" "
                                "interfaceRect=\"10 10 20 20\"/>\n"
                                "</Constructions></Balance>\n";

struct PicturesFixture : testing::Test
{
    PicturesFixture() { services.widgets.AddChild(&level); }
    ~PicturesFixture() override
    {
        for (int kind : kinds)
            buildingKindResources[kind].Reset();
        services.widgets.RemoveChild(&level);
    }

    // A picture of the size whose every pixel has this alpha, but for the
    // pixel (x, y) of `marks`, which has the alpha given with it.
    Bitmap* Picture(int w, int h, int alpha, std::vector<std::tuple<int, int, int>> marks = {})
    {
        pictures.push_back(MakeResource(MakeImage(w, h,
                                                  [=](int x, int y)
                                                  {
                                                      for (const auto& [mx, my, ma] : marks)
                                                          if (mx == x && my == y)
                                                              return Argb(ma, 200, 100, 50);
                                                      return Argb(alpha, 200, 100, 50);
                                                  })));
        return pictures.back().get();
    }
    void AddStill(int kind, Bitmap* picture)
    {
        buildingKindResources[kind].images.Add(picture);
        kinds.push_back(kind);
    }
    Building* Place(int type, int column, int row)
    {
        return PlaceOnLevel(level, type, column, row);
    }
    // The picture an idle building fades into as an upgrade of it ends (null:
    // it shows no next look).
    Material* UpgradeLook(Building* building)
    {
        building->SetDrawState(BuildingAction::Upgrade, BuildingAction::Idle, 0.95f, 10.0f);
        RecordingDevice device;
        Canvas canvas(&device, 1024, 768);
        building->OnDraw(&canvas);
        canvas.Finish();
        building->SetDrawState(BuildingAction::Idle, BuildingAction::Idle, 0.0f, 0.0f);
        return device.fades.empty() ? nullptr : device.fades.back().to;
    }

    // Entries of the services' log that start with the text.
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& entry : services.log)
            n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    LogCapture logs;
    FakeGameServices services;
    LevelScreen level{services.Links()};
    std::vector<std::unique_ptr<Bitmap>> pictures;
    std::vector<int> kinds;
    // After the level: it is made under the defaults, and the test's balance
    // goes before the level does.
    BalanceScope balance{TestBalance};
};

TEST_F(PicturesFixture, TheNextLevelPictureStopsAtTheFourthLevelAndARuinShowsItsFirstStage)
{
    for (int i = 0; i < 5; ++i)
        AddStill(BuildingType::House, Picture(40 + i, 30, 255));
    Building* house = Place(BuildingType::House, 10, 10);
    EXPECT_EQ(house->GetPicture(), pictures[0].get());
    EXPECT_EQ(UpgradeLook(house), pictures[1].get());

    // Level 3 of five pictures: the fifth is no upgrade; the next-level picture chosen before
    // is kept.
    LevelElement element;
    element.attributes.push_back(XmlAttribute{u"upgrade", u"3"});
    house->ReadXml(element);
    EXPECT_EQ(house->GetPicture(), pictures[3].get());
    EXPECT_NE(UpgradeLook(house), pictures[4].get());
    EXPECT_EQ(house->GetWidth(), 43.0f);

    // A bridge starts as a ruin: the first construction stage, not its level picture.
    Bitmap* stage = Picture(60, 20, 255);
    AddStill(BuildingType::Bridge, Picture(80, 40, 255));
    buildingKindResources[BuildingType::Bridge].constructionFrames.Add(stage);
    Building* bridge = Place(BuildingType::Bridge, 14, 14);
    EXPECT_TRUE(bridge->IsRuin());
    EXPECT_EQ(bridge->GetPicture(), stage);
}

TEST_F(PicturesFixture, PixelHitsNeedMaskAlphaOfFiftyAndTheRectangleModeTakesItsEdges)
{
    Balance::selectionBuildingOfPixels = true;
    // The picture is opaque, but the mask decides: alpha 50 at (5, 5), 49 at (6, 5), and the
    // mask is smaller than the picture.
    AddStill(BuildingType::House, Picture(40, 30, 255));
    buildingKindResources[BuildingType::House].mask =
        Picture(20, 10, 255, {{5, 5, 50}, {6, 5, 49}, {0, 0, 0}});
    Building* house = Place(BuildingType::House, 10, 10);
    EXPECT_TRUE(house->HitTest(5.0f, 5.0f));
    EXPECT_TRUE(house->HitTest(5.9f, 5.9f)); // whole pixels
    EXPECT_FALSE(house->HitTest(6.0f, 5.0f));
    EXPECT_FALSE(house->HitTest(0.0f, 0.0f));  // a transparent corner
    EXPECT_FALSE(house->HitTest(25.0f, 5.0f)); // inside the picture, outside the mask
    EXPECT_FALSE(house->HitTest(5.0f, 15.0f));
    EXPECT_FALSE(house->HitTest(-1.0f, 5.0f));
    EXPECT_TRUE(house->HitTest(10.0f, 2.0f));

    // Without a mask the picture's own alpha is read.
    buildingKindResources[BuildingType::Well].images.Add(
        Picture(16, 16, 0, {{3, 3, 50}, {4, 3, 49}}));
    kinds.push_back(BuildingType::Well);
    Building* well = Place(BuildingType::Well, 15, 15);
    EXPECT_TRUE(well->HitTest(3.0f, 3.0f));
    EXPECT_FALSE(well->HitTest(4.0f, 3.0f));

    // Rectangle mode: the interface rectangle with its edges, whatever the pixels.
    Balance::selectionBuildingOfPixels = false;
    EXPECT_TRUE(well->HitTest(4.0f, 3.0f));
    EXPECT_TRUE(well->HitTest(16.0f, 16.0f));
    EXPECT_FALSE(well->HitTest(16.5f, 3.0f));
}

TEST_F(PicturesFixture, AWheatFieldBaseInPixelModeNeedsItsInterfaceRectangleToo)
{
    Balance::selectionBuildingOfPixels = true;
    AddStill(BuildingType::WheatFieldBase, Picture(60, 60, 255));
    Building* field = Place(BuildingType::WheatFieldBase, 10, 10);
    EXPECT_TRUE(field->HitTest(15.0f, 15.0f));
    EXPECT_FALSE(field->HitTest(5.0f, 15.0f)); // opaque, but outside (10, 10, 20, 20)
}

TEST_F(PicturesFixture, AnIdleSiteInFootprintModeIsHitOnlyOnItsSquaresButAWindmillIsNot)
{
    Balance::NotConstructedBuildingSelectMode = 1;
    AddStill(BuildingType::House, Picture(200, 200, 255));
    AddStill(BuildingType::Windmill, Picture(200, 200, 255));
    LevelElement element;
    element.attributes.push_back(XmlAttribute{u"isConstructionRequired", u"false"});
    Building* house = CreateBuilding(BuildingType::House).release();
    level.AddEntity(house);
    house->ReadXml(element);
    ASSERT_TRUE(house->PlaceAt(10, 10));
    house->FinishPlacement();
    // The centre of the footprint lies on it; a corner of the picture does not.
    const Vector2 centre = level.GetGrid().GridToScreen(11.0f, 11.0f) - house->GetPosition();
    EXPECT_TRUE(house->HitTest(centre.x, centre.y));
    EXPECT_FALSE(house->HitTest(1.0f, 1.0f));

    Building* mill = CreateBuilding(BuildingType::Windmill).release();
    level.AddEntity(mill);
    mill->ReadXml(element);
    ASSERT_TRUE(mill->PlaceAt(15, 15));
    mill->FinishPlacement();
    EXPECT_TRUE(mill->HitTest(1.0f, 1.0f));
}

TEST_F(PicturesFixture, AReleaseWithoutARequestIsRefusedAndBouncesOnce)
{
    // A well wants nothing.
    AddStill(BuildingType::Well, Picture(40, 30, 255));
    Building* well = Place(BuildingType::Well, 10, 10);
    well->OnClick(5.0f, 5.0f, 1);
    well->OnRelease(5.0f, 5.0f, 1);
    EXPECT_TRUE(well->IsBouncing());
    EXPECT_FLOAT_EQ(well->GetInfoTime(), Balance::InfoAppearTime);
    EXPECT_EQ(Count("sound Sounds/invalidAction"), 1);
    // A release without its press is no click.
    well->OnRelease(5.0f, 5.0f, 1);
    EXPECT_EQ(Count("sound Sounds/invalidAction"), 1);
    well->OnMouseLeave();
    EXPECT_FALSE(well->IsBouncing());
    EXPECT_EQ(Count("cursor 1"), 1);
}

TEST_F(PicturesFixture, WorkSoundsFollowTheTypeAndMouseSoundsNeedAStandingBuilding)
{
    struct Case
    {
        int type;
        const char* sound; // null: none
    };
    const Case cases[] = {
        {BuildingType::MainBuilding, "Sounds/BLD_MainBuilding"},
        {BuildingType::SavageHut, "Sounds/BLD_House"},
        {BuildingType::Well, "Sounds/BLD_Well"},
        {BuildingType::CocktailLounge, "Sounds/BLD_Bar"},
        {BuildingType::GemVein, "Sounds/BLD_Mine"},
        {BuildingType::Statue, nullptr},
    };
    int column = 2;
    for (const Case& c : cases)
    {
        Building* building = Place(c.type, column, 12);
        column += 3;
        services.log.clear();
        building->PlayWorkSound(false);
        EXPECT_EQ(Count("channel "), c.sound != nullptr ? 1 : 0) << c.type;
        if (c.sound != nullptr)
        {
            EXPECT_EQ(Count(std::string("channel ") + c.sound), 1) << c.type;
        }
    }

    Building* well = Place(BuildingType::Well, 4, 20);
    services.log.clear();
    well->OnMouseEnter();
    EXPECT_EQ(Count("sound Sounds/BLD_Well"), 1);
    EXPECT_EQ(Count("cursor 3"), 1);
    // A burnt-out well is silent.
    Building* burnt = PlaceBurntOutOnLevel(level, BuildingType::Well, 8, 20);
    burnt->OnMouseEnter();
    EXPECT_EQ(Count("sound Sounds/BLD_Well"), 1);
}

TEST_F(PicturesFixture, TheFinishVoiceIsAWomansWithoutMenAndSilentOnTheMenuLevel)
{
    Building* house = Place(BuildingType::House, 10, 10);
    for (int i = 0; i < 20; ++i)
        house->PlayWorkFinishVoice(0, 2);
    EXPECT_EQ(Count("sound Sounds/WorkFinishWoman0"), 20);
    for (int i = 0; i < 20; ++i)
        house->PlayWorkFinishVoice(3, 0);
    EXPECT_EQ(Count("sound Sounds/WorkFinishMan0"), 20);
    level.SetMenuLevel(true);
    house->PlayWorkFinishVoice(1, 1);
    EXPECT_EQ(Count("sound Sounds/WorkFinish"), 40);
}

} // namespace
