// Buildings standing on a small level, drawn on the headless software device
// and compared pixel for pixel with a reviewed picture: each shows the picture
// of its kind and level for the level's season, standing on its footprint in
// the level's light. After a deliberate change, run this test once with
// TUMBLEROOT_UPDATE_GOLDEN=1 set, look at the picture and commit it.
#include "game/buildings/Building.h"

#include "game/app/common/Balance.h"
#include "game/app/common/PropsLibrary.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/decor/DecorEntity.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "tests/framework/graphics/TextureCacheTestRig.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"
#include "tests/game/support/KindPictures.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cachetest;

namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The part of the screen the buildings stand in.
constexpr int kCropX = 420;
constexpr int kCropY = 200;
constexpr int kCropWidth = 400;
constexpr int kCropHeight = 300;

// A house-like block: a body of one colour under a darker roof, so that a
// picture drawn upside down or shifted shows.
ImageData HousePicture(int width, int height, uint32_t body, uint32_t roof)
{
    return MakeImage(width, height,
                     [=](int x, int y)
                     {
                         const int middle = width / 2;
                         const int roofHeight = height / 3;
                         if (y < roofHeight)
                         {
                             const int reach = (y * middle) / roofHeight;
                             return std::abs(x - middle) <= reach ? roof : Argb(0, 0, 0, 0);
                         }
                         return body;
                     });
}

// The device is the size of the part of the screen looked at; the level is
// moved so that this part falls on it.
std::vector<uint32_t> Draw(CacheRig& rig, LevelScreen& level)
{
    Canvas canvas(rig.gfx.get(), kCropWidth, kCropHeight);
    rig.gfx->BeginFrame();
    rig.gfx->Clear(Color(30, 40, 30));
    canvas.Translate(-static_cast<float>(kCropX), -static_cast<float>(kCropY));
    level.Draw(&canvas);
    canvas.Finish();
    rig.gfx->EndFrame();
    return ReadBackBufferOpaque(rig.R().device->BackBuffer());
}

// A level drawn on the headless device, with the kind pictures the test gives,
// in the game's default balance.
struct DrawnLevel
{
    DrawnLevel() { level.SetSize(kWidth, kHeight); }
    Building* Place(int type, int column, int row, bool site = false)
    {
        return site ? PlaceSiteOnLevel(level, type, column, row)
                    : PlaceOnLevel(level, type, column, row);
    }
    // The level's picture compared with the reviewed one of that name.
    bool Matches(const char* name)
    {
        const std::vector<uint32_t> picture = Draw(rig, level);
        return MatchesGoldenImage(
            std::string(TUMBLEROOT_TEST_DIR) + "/golden/" + name, kCropWidth, kCropHeight, picture,
            [&](const std::string& path) { return rig.R().device->WriteBackBufferPng(path); });
    }

    BalanceScope defaults;
    CacheRig rig{RigCaps{}, kCropWidth, kCropHeight};
    FakeGameServices services;
    KindPictures pictures;
    LevelScreen level{services.Links()};
};

TEST(BuildingDrawGolden, BuildingsShowTheirKindsPictureForTheSeasonOnTheirFootprint)
{
    DrawnLevel drawn;
    // A house with a plain and a snow picture, a well with a plain one only.
    std::unique_ptr<Bitmap> house =
        MakeResource(HousePicture(90, 80, Argb(255, 200, 120, 60), Argb(255, 140, 40, 30)));
    std::unique_ptr<Bitmap> snowHouse =
        MakeResource(HousePicture(90, 80, Argb(255, 200, 120, 60), Argb(255, 250, 250, 250)));
    std::unique_ptr<Bitmap> well =
        MakeResource(HousePicture(40, 50, Argb(255, 90, 90, 160), Argb(255, 60, 60, 90)));
    drawn.pictures.Add(BuildingType::House, house.get());
    drawn.pictures.Add(BuildingType::House, snowHouse.get(), true);
    drawn.pictures.Add(BuildingType::Well, well.get());

    drawn.level.GetProperties().SetDecorSetting(BuildingSeason::Snow);
    drawn.level.GetProperties().SetAmbientColor(Color(200, 220, 255));
    Building* first = drawn.Place(BuildingType::House, 11, 12);
    drawn.Place(BuildingType::House, 14, 11);
    Building* wellBuilding = drawn.Place(BuildingType::Well, 13, 14);
    EXPECT_EQ(first->GetPicture(), snowHouse.get());
    EXPECT_EQ(wellBuilding->GetPicture(), well.get()); // no snow picture: the plain one
    EXPECT_EQ(first->GetWidth(), 90.0f);
    EXPECT_EQ(first->GetHeight(), 80.0f);

    EXPECT_TRUE(drawn.Matches("buildings_standing.png"));
}

TEST(BuildingDraw, AKindWithoutPicturesDrawsNothingAndSaysSoOnce)
{
    BalanceScope defaults;
    CacheRig rig(RigCaps{}, kCropWidth, kCropHeight);
    FakeGameServices services;
    LogCapture logs;
    LevelScreen level(services.Links());
    level.SetSize(kWidth, kHeight);
    Building* building = PlaceOnLevel(level, BuildingType::Stonehenge, 12, 12);
    EXPECT_EQ(building->GetPicture(), nullptr);
    EXPECT_EQ(building->GetWidth(), 0.0f);
    const std::vector<uint32_t> before = Draw(rig, level);
    Draw(rig, level);
    EXPECT_EQ(logs.Count("has no picture"), 1);
    for (uint32_t pixel : before)
        ASSERT_EQ(pixel, 0xFF1E281Eu);
}

// Ground decor a building is put over goes behind it, and comes back into the
// ground, in depth order with the decor round it, when the building goes.
TEST(BuildingDrawGolden, GroundDecorUnderABuildingHidesBehindItAndComesBackWhenItGoes)
{
    DrawnLevel drawn;
    std::unique_ptr<Bitmap> house =
        MakeResource(HousePicture(90, 80, Argb(255, 200, 120, 60), Argb(255, 140, 40, 30)));
    drawn.pictures.Add(BuildingType::House, house.get());
    // A low round bush, and a tall post that stands a row behind it and
    // reaches down behind the bush's square.
    std::unique_ptr<Bitmap> bush =
        MakeResource(MakeImage(44, 30,
                               [](int x, int y)
                               {
                                   const int dx = x - 22, dy = y - 15;
                                   return dx * dx * 9 + dy * dy * 20 <= 22 * 22 * 9
                                              ? Argb(255, 60, 220, 80)
                                              : Argb(0, 0, 0, 0);
                               }));
    std::unique_ptr<Bitmap> post = MakeResource(SolidImage(40, 90, Argb(255, 240, 220, 40)));
    drawn.services.images["Images/Decor/Bush"] = bush.get();
    drawn.services.images["Images/Decor/Post"] = post.get();
    PropDefinition bushProp;
    bushProp.image = "Images/Decor/Bush";
    bushProp.origin = IntPoint(22, 26);
    PropDefinition postProp;
    postProp.image = "Images/Decor/Post";
    postProp.origin = IntPoint(20, 50);

    LevelScreen& level = drawn.level;
    level.GetProperties().SetAmbientColor(Color(255, 255, 255));
    auto lay = [&](const PropDefinition& prop, int column, int row)
    {
        auto* decor = new DecorEntity(&prop);
        decor->SetMapPosition(level.GetGrid().GridToScreen(column + 0.5f, row + 0.5f));
        level.AddEntity(decor);
        return decor;
    };
    DecorEntity* behind = lay(postProp, 12, 12);
    DecorEntity* under = lay(bushProp, 12, 13);
    DecorEntity* beside = lay(bushProp, 14, 13);
    for (const DecorEntity* decor : {behind, under, beside})
        EXPECT_EQ(decor->GetDrawLayer(), 0);

    Building* building = drawn.Place(BuildingType::House, 11, 12);
    EXPECT_EQ(behind->GetDrawLayer(), -1);
    EXPECT_EQ(under->GetDrawLayer(), -1);
    EXPECT_EQ(beside->GetDrawLayer(), 0);
    EXPECT_TRUE(drawn.Matches("decor_under_building.png"));

    building->RemoveFromMap(true);
    for (const DecorEntity* decor : {behind, under, beside})
        EXPECT_EQ(decor->GetDrawLayer(), 0);
    EXPECT_TRUE(drawn.Matches("decor_after_building.png"));
}

// A finished construction lets the device copies of its kind's site pictures
// go once no other site of the kind shows them; drawn again, they come back.
TEST(BuildingDraw, TheLastSiteOfAKindBuiltLetsTheKindsSitePicturesGoUntilTheyAreDrawnAgain)
{
    DrawnLevel drawn;
    std::vector<std::unique_ptr<Bitmap>> made;
    // They keep their pixels, as files read again would give them.
    auto solid = [&](int w, int h, uint32_t colour)
    {
        made.push_back(MakeResource(SolidImage(w, h, colour), false));
        return made.back().get();
    };
    Bitmap* house = solid(90, 80, Argb(255, 200, 120, 60));
    Bitmap* well = solid(40, 50, Argb(255, 90, 90, 160));
    const std::vector<Bitmap*> houseSite = {
        solid(90, 80, Argb(255, 120, 90, 50)), solid(90, 80, Argb(255, 150, 100, 50)),
        solid(90, 60, Argb(255, 90, 70, 40)), solid(20, 30, Argb(255, 230, 230, 200))};
    Bitmap* wellStage = solid(40, 50, Argb(255, 60, 60, 90));
    drawn.pictures.Add(BuildingType::House, house);
    drawn.pictures.AddSite(BuildingType::House, {houseSite[0], houseSite[1]}, houseSite[2],
                           houseSite[3]);
    drawn.pictures.Add(BuildingType::Well, well);
    drawn.pictures.AddSite(BuildingType::Well, {wellStage}, nullptr, nullptr);

    LevelScreen& level = drawn.level;
    Building* first = drawn.Place(BuildingType::House, 11, 12, true);
    Building* second = drawn.Place(BuildingType::House, 14, 11, true);
    drawn.Place(BuildingType::Well, 13, 14, true);
    // The device holds a copy of every picture, as when the sites were shown.
    auto held = [&](Bitmap* picture)
    {
        const CachedTexture* entry = drawn.rig.Entry(picture);
        return entry != nullptr && entry->texture != nullptr;
    };
    for (const std::unique_ptr<Bitmap>& picture : made)
        ASSERT_NE(drawn.rig.Cache().FindMaterial(picture.get()), nullptr);
    // The player has a site built (its construction takes no time here).
    auto build = [&](Building* building)
    {
        ASSERT_TRUE(building->StartAction(BuildingAction::Construct, false));
        level.Update(0.1f);
        EXPECT_FALSE(building->IsConstructionRequired());
    };

    // The other house still waits for its builders: its pictures stay.
    build(first);
    for (const std::unique_ptr<Bitmap>& picture : made)
        EXPECT_TRUE(held(picture.get()));
    // The last house site is built: they go; the well site's and the
    // finished house's stay.
    build(second);
    for (Bitmap* picture : houseSite)
        EXPECT_FALSE(held(picture));
    EXPECT_TRUE(held(wellStage));
    EXPECT_TRUE(held(house));
    EXPECT_TRUE(held(well));
    // A new house site shows its sign and its to-build picture again, and a
    // house pulled down its stages: drawn, they are loaded again.
    drawn.Place(BuildingType::House, 11, 9, true);
    for (int i = 0; i < 20; ++i)
        level.Update(0.1f);
    Draw(drawn.rig, level);
    EXPECT_TRUE(held(houseSite[2]));
    EXPECT_TRUE(held(houseSite[3]));
    first->SetDrawState(BuildingAction::Demolish, BuildingAction::Idle, 0.9f, 10.0f);
    Draw(drawn.rig, level);
    EXPECT_TRUE(held(houseSite[0]));
}

} // namespace
