// The marks a building's overlay paints over it, each under its own
// condition, and the looks of its picture that follow its effects: drawn
// through a device that keeps every quad with the colour mode it was drawn in.
#include "game/buildings/Building.h"

#include "framework/graphics/Animation.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/Balance.h"
#include "game/app/common/ItemType.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/app/resources/IngameResources.h"
#include "game/buildings/BuildingAction.h"
#include "game/buildings/BuildingRequest.h"
#include "game/collectables/Collectable.h"
#include "game/decor/ScreenFade.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/support/BuildingOverlayView.h"
#include "tests/game/support/HourglassPictures.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{

const char* const kMarksBalance =
    "<?xml version=\"1.0\"?>\n"
    "<Balance>\n"
    "<Constructions>\n"
    "  <House squaresOccupied=\"2 2\" cost=\"Gold:30\" costTime=\"10\" maxConstructors=\"2\">"
    "<Upgrade cost=\"Wood:20\" costTime=\"6\"/></House>\n"
    "  <BigHouse squaresOccupied=\"2 2\" happinessThreshold=\"2,5\"/>\n"
    "  <PigFarm squaresOccupied=\"2 2\" maxWorkers=\"2\" maxTenants=\"2\"/>\n"
    "  <Statue squaresOccupied=\"1 1\" range=\"2\" happiness=\"3\"/>\n"
    "</Constructions>\n"
    "</Balance>\n";

struct MarksFixture : testing::Test
{
    static constexpr int kKinds[] = {BuildingType::House, BuildingType::PigFarm,
                                     BuildingType::Statue, BuildingType::BigHouse};

    MarksFixture()
    {
        Balance::selectionBuildingOfPixels = false;
        services.widgets.SetRect(Rect(0.0f, 0.0f, 1024.0f, 768.0f));
        services.widgets.AddChild(&level);
        level.SetSize(1024.0f, 768.0f);
        level.GetProperties().SetAmbientColor(Color(255, 255, 255));
        if (ScreenFade* fade = level.GetFlow().GetScreenFade())
            fade->SetHitTestable(false);
        if (LevelHintOverlay* overlay = level.GetHintOverlay())
            overlay->SetHitTestable(false);
        for (int kind : kKinds)
            for (int i = 0; i < 2; ++i)
                buildingKindResources[kind].images.Add(services.AddImage(
                    "kind" + std::to_string(kind) + "_" + std::to_string(i), 120, 100));
    }
    ~MarksFixture() override
    {
        for (int kind : kKinds)
            buildingKindResources[kind].Reset();
        services.widgets.RemoveChild(&level);
    }

    Building* Place(int type, int column, int row)
    {
        return PlaceOnLevel(level, type, column, row);
    }
    void PointAt(const Building* building)
    {
        const Rect r = building->GetScreenInterfaceRect();
        services.MoveMouse(static_cast<int>(r.x + r.w / 2.0f), static_cast<int>(r.y + r.h / 2.0f));
    }
    void PointAway() { services.MoveMouse(2, 760); }
    void Frames(int count, float dt = 0.02f)
    {
        for (int i = 0; i < count; ++i)
            services.widgets.Update(dt);
    }
    void DrawOverlay(Building* building)
    {
        device.quads.clear();
        device.fades.clear();
        Canvas canvas(&device, 1024, 768);
        building->DrawOverlay(&canvas);
        canvas.Finish();
    }
    void DrawLook(Building* building)
    {
        device.quads.clear();
        device.fades.clear();
        Canvas canvas(&device, 1024, 768);
        building->OnDraw(&canvas);
        canvas.Finish();
    }
    int Count(const Material* picture) const
    {
        return static_cast<int>(device.With(picture).size());
    }

    LogCapture logs;
    FakeGameServices services;
    LevelScreen level{services.Links()};
    // Four frames that turn, then one that stands.
    HourglassPictures hourglassPictures;
    Animation& hourglass = hourglassPictures.animation;
    RecordingDevice device;
    // After the level: it is made under the defaults, and the test's balance
    // goes before the level does.
    BalanceScope balance{kMarksBalance};
};

TEST(ActionIconCells, EachRequestTakesItsCellAndOneSquareBuildingsTheirSmallCells)
{
    struct Case
    {
        int code;
        bool small;
        int item;
        int type;
        float x, y;
    };
    const int house = BuildingType::House;
    const Case cases[] = {
        {BuildingRequest::Cancel, false, -1, house, 420, 0},
        {BuildingRequest::Cancel, true, -1, house, 300, 120},
        {BuildingRequest::RollBack, true, -1, house, 300, 120},
        {8, false, ItemType::Gold, BuildingType::GoldField, 480, 0},
        {8, false, ItemType::Food, BuildingType::BerryBush, 240, 0},
        {8, true, ItemType::Food, BuildingType::BerryBush, 540, 0},
        {8, false, ItemType::Wood, BuildingType::TreeForest1, 600, 0},
        {8, false, 4, BuildingType::GemVein, 660, 120},
        {8, false, -1, house, 60, 0},
        {13, false, -1, house, 0, 120},
        {13, true, -1, house, 360, 120},
        {14, true, -1, house, 480, 120},
        {BuildingRequest::Upgrade, false, -1, house, 0, 0},
        {BuildingRequest::Upgrade, true, -1, house, 420, 120},
        {16, false, -1, house, 660, 0},
        {17, true, -1, house, 240, 120},
        {17, true, -1, BuildingType::UFO, 300, 0},
        {24, true, -1, house, 540, 0},
        {28, false, -1, BuildingType::MainBuilding, 600, 120},
    };
    for (const Case& c : cases)
    {
        float x = -1.0f, y = -1.0f;
        ASSERT_TRUE(GetActionIconCell(c.code, c.small, c.item, c.type, x, y)) << c.code;
        EXPECT_EQ(x, c.x) << "code " << c.code << " small " << c.small;
        EXPECT_EQ(y, c.y) << "code " << c.code << " small " << c.small;
    }
    float x = 0.0f, y = 0.0f;
    // Dismissing one worker has no icon.
    EXPECT_FALSE(GetActionIconCell(12, false, -1, house, x, y));
}

TEST(SelectionPictures, ByFootprintExceptTheCaveAndTheBridgesWhichTakeTheThird)
{
    struct Case
    {
        int type, w, h, number;
    };
    const Case cases[] = {
        {BuildingType::Well, 1, 1, 1},          {BuildingType::House, 2, 2, 2},
        {BuildingType::House, 3, 2, 3},         {BuildingType::House, 3, 3, 3},
        {BuildingType::MainBuilding, 4, 4, 4},  {BuildingType::House, 2, 3, 1},
        {BuildingType::Cave, 2, 2, 3},          {BuildingType::Bridge, 4, 4, 3},
        {BuildingType::BridgePendant, 1, 1, 3}, {BuildingType::BridgePendantWithoutShadow, 2, 2, 3},
        {BuildingType::Lunapark, 4, 4, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSelectionPictureNumber(c.type, c.w, c.h), c.number) << c.type;
}

TEST_F(MarksFixture, AFarmWithoutWorkersShowsTheStoppedMarkUntilItIsPlacedOrBusyElsewise)
{
    Bitmap* stopped = services.AddImage("Images/Constructions/IconDisabled", 40, 40);
    Building* farm = Place(BuildingType::PigFarm, 10, 10);
    Building* house = Place(BuildingType::House, 20, 10);
    Frames(2);
    DrawOverlay(farm);
    ASSERT_EQ(Count(stopped), 1);
    const Vector2 p = farm->GetInterfaceRect().GetPosition();
    EXPECT_GT(device.With(stopped)[0].Top(), p.y - 30.0f);
    // A house never stops: it needs no workers.
    DrawOverlay(house);
    EXPECT_EQ(Count(stopped), 0);
}

TEST_F(MarksFixture, TheUnreachableWarningComesWithTheInfoTimeForBuildingsThatWantSomething)
{
    Bitmap* warning = services.AddImage("Images/Constructions/IconCannotConstruct", 30, 30);
    Building* house = Place(BuildingType::House, 10, 10);
    Building* statue = Place(BuildingType::Statue, 20, 20);
    int request = 0;
    house->GetNeededTask(request, nullptr);
    ASSERT_EQ(request, BuildingRequest::Upgrade);
    ASSERT_FALSE(house->BordersArea(0));
    // Before the info label is due nothing warns.
    DrawOverlay(house);
    EXPECT_EQ(Count(warning), 0);
    // The pointer rests on it: a quarter second after the label is due the
    // warning is fully there (and shakes with the hover).
    PointAt(house);
    Frames(static_cast<int>((Balance::InfoAppearTime + 0.25f) / 0.02f) + 5);
    DrawOverlay(house);
    ASSERT_EQ(Count(warning), 1);
    EXPECT_EQ(device.With(warning)[0].GetColor().alpha, 255);
    // The pointer leaves (a frame of 0.01 s as it moves): the warning stands
    // still, centred on the interface, and an eighth of a second later it is
    // half way out, half seen.
    PointAway();
    DrawOverlay(house);
    ASSERT_EQ(Count(warning), 1);
    const RecordingDevice::Quad q = device.With(warning)[0];
    const Rect r = house->GetInterfaceRect();
    EXPECT_FLOAT_EQ(q.Left(), std::trunc(r.x + r.w / 2.0f) - 15.0f);
    Frames(1, 0.115f);
    DrawOverlay(house);
    ASSERT_EQ(Count(warning), 1);
    EXPECT_EQ(device.With(warning)[0].GetColor().alpha, 127);
    // Decorations stand where nobody has to go.
    PointAt(statue);
    Frames(static_cast<int>((Balance::InfoAppearTime + 0.25f) / 0.02f) + 5);
    DrawOverlay(statue);
    EXPECT_EQ(Count(warning), 0);
}

TEST_F(MarksFixture, TheDropMarkerBobsOverAFarmThatTakesTheAnimalAndIsGreyWhereRefused)
{
    Bitmap* marker = services.AddImage("Images/Constructions/DropHere", 64, 40);
    Building* farm = Place(BuildingType::PigFarm, 10, 10);
    DrawOverlay(farm);
    EXPECT_EQ(Count(marker), 0);
    farm->SetDropMark(true, false);
    DrawOverlay(farm);
    ASSERT_EQ(Count(marker), 1);
    EXPECT_EQ(device.ModesOf(marker)[0], ColorModeModulate);
    // Centred over the building, above it by its height and 10 pixels, give
    // or take the bob of 10.
    const RecordingDevice::Quad q = device.With(marker)[0];
    EXPECT_NEAR(q.Top(), -50.0f, 10.01f);
    farm->SetDropMark(true, true);
    DrawOverlay(farm);
    ASSERT_EQ(Count(marker), 1);
    EXPECT_EQ(device.ModesOf(marker)[0], ColorModeGrey);
    EXPECT_FLOAT_EQ(device.With(marker)[0].Top(), -50.0f);
}

TEST_F(MarksFixture, AnActionNobodyWorksOnWaitsUnderTheHourglassWhichTurnsThenStands)
{
    Building* house = Place(BuildingType::House, 10, 10);
    Frames(2);
    DrawOverlay(house);
    for (Bitmap* frame : hourglass.textures)
        EXPECT_EQ(Count(frame), 0);
    // A construction with no builder: the hourglass glows in.
    house->SetDrawState(BuildingAction::Construct, 0, 0.1f, 30.0f);
    Frames(60);
    ASSERT_TRUE(hourglassPictures.ShownBy(*house));
    DrawOverlay(house);
    int drawn = 0;
    for (Bitmap* frame : hourglass.textures)
        drawn += Count(frame);
    EXPECT_EQ(drawn, 1);
    // Its cycle: the turning frames first, the standing one in the second half.
    bool turned = false, stood = false;
    for (int i = 0; i < 100; ++i)
    {
        Frames(1);
        DrawOverlay(house);
        turned = turned || Count(hourglass.textures[1]) + Count(hourglass.textures[2]) > 0;
        stood = stood || Count(hourglass.textures[4]) > 0;
    }
    EXPECT_TRUE(turned);
    EXPECT_TRUE(stood);
}

TEST_F(MarksFixture, TheHourglassTakesItsSequencesByNameAndElseTheFirstOne)
{
    // One frame a sequence, each of its own picture.
    std::vector<std::unique_ptr<Bitmap>> pictures;
    const auto make = [&](std::initializer_list<const char*> names)
    {
        auto animation = std::make_unique<Animation>();
        for (const char* name : names)
        {
            auto* sequence = new AnimationSequence();
            sequence->name = name;
            ImageData image;
            image.width = 16;
            image.height = 20;
            image.format = PixelFormatA8R8G8B8;
            pictures.push_back(std::make_unique<Bitmap>(image, false));
            AnimationFrame frame;
            frame.image = pictures.back().get();
            frame.rectangle = IntRect(0, 0, 16, 20);
            frame.offset = Vector2(-8.0f, -10.0f);
            sequence->frames.Add(frame);
            animation->sequences.Add(sequence);
        }
        return animation;
    };
    // What a house made under the hourglass draws over its abandoned
    // construction, for each of its frames: the hourglass turns through the
    // first second of the two-second cycle (which starts with the house) and
    // stands through the second.
    int column = 4;
    const auto drawn = [&](Animation* hourglass)
    {
        ingameResources.slots[IngameResources::IconHourglass] = hourglass;
        Building* house = Place(BuildingType::House, column, 10);
        column += 4;
        house->SetDrawState(BuildingAction::Construct, 0, 0.1f, 30.0f);
        Frames(60); // a second and a fifth: standing
        std::vector<Material*> out;
        for (int i = 0; i < 130; ++i)
        {
            Frames(1);
            DrawOverlay(house);
            Material* shown = nullptr;
            for (const auto& picture : pictures)
                if (Count(picture.get()) > 0)
                    shown = picture.get();
            out.push_back(shown);
        }
        return out;
    };
    // A frame well inside the standing half, and one well inside the
    // turning half of the next cycle.
    constexpr int kStanding = 20;
    constexpr int kTurning = 60;

    EXPECT_EQ(drawn(nullptr), std::vector<Material*>(130, nullptr));

    auto named = make({"Idle", "Static", "Rotate"});
    const std::vector<Material*> both = drawn(named.get());
    EXPECT_EQ(both[kStanding], pictures[1].get());
    EXPECT_EQ(both[kTurning], pictures[2].get());
    EXPECT_EQ(std::count(both.begin(), both.end(), pictures[0].get()), 0);
    // The cycle loops every two seconds.
    EXPECT_EQ(both[kStanding + 100], pictures[1].get());

    pictures.clear();
    auto onlyOne = make({"Spin"});
    const std::vector<Material*> one = drawn(onlyOne.get());
    EXPECT_EQ(one[kStanding], pictures[0].get());
    EXPECT_EQ(one[kTurning], pictures[0].get());
    // The fixture's own hourglass goes back for the others.
    ingameResources.slots[IngameResources::IconHourglass] = &hourglass;
}

TEST_F(MarksFixture, APileTheBuildingDroppedCallsAttentionAndItsCheckMarkShowsWhenMarked)
{
    Bitmap* bonus = services.AddImage("Images/Constructions/Happiness1", 30, 30);
    Bitmap* check = services.AddImage("Images/Items/Pack/CheckMark", 24, 24);
    Balance::BonusCanGrabByBuildingHit = true;
    struct Case
    {
        int dropWay;
        int marker;
    };
    for (const Case c : {Case{0, 2}, Case{1, 0}, Case{2, 2}})
    {
        Balance::bonusDropWay = c.dropWay;
        Building* farm = Place(BuildingType::PigFarm, 10, 10);
        AmountList pile;
        pile.Add(ItemType::Food, 5);
        farm->SpawnCollectables(pile, false);
        ASSERT_NE(farm->GetDroppedPile(), nullptr);
        Frames(2);
        // The pile calls the player where it was dropped on the building.
        EXPECT_EQ(BuildingOverlayView().ShowsPileMark(*farm), c.marker == 2) << c.dropWay;
        DrawOverlay(farm);
        EXPECT_EQ(Count(bonus), c.marker == 2 ? 1 : 0) << c.dropWay;
        EXPECT_EQ(Count(check), 0);
        farm->GetDroppedPile()->SetMarked(true);
        DrawOverlay(farm);
        EXPECT_EQ(Count(check), 1);
        farm->RemoveFromMap(true);
        Frames(1);
    }
}

TEST_F(MarksFixture, AHomeThatGrowsHappierSendsUpHeartsThatFadeAway)
{
    Bitmap* heart = services.AddImage("Images/Constructions/HappinessFlying1", 24, 24);
    Building* home = Place(BuildingType::BigHouse, 10, 10);
    // Somebody lives there (the mood of a resident that is no villager is
    // left alone).
    Building* resident = Place(BuildingType::Statue, 20, 20);
    home->AddResident(resident);
    DrawOverlay(home);
    EXPECT_EQ(Count(heart), 0);
    // A statue comes to stand near it: the home rises to happiness level 1.
    Place(BuildingType::Statue, 13, 10);
    home->RecomputeLinks();
    ASSERT_EQ(home->GetHappinessLevel(), 1);
    // Every heart is below the line at first and rises over it.
    DrawOverlay(home);
    EXPECT_EQ(Count(heart), 0);
    home->UpdatePresentation(1.9f);
    DrawOverlay(home);
    ASSERT_GT(Count(heart), 0);
    const float middle = home->GetInterfaceRect().h / 2.0f;
    for (const RecordingDevice::Quad& q : device.With(heart))
        EXPECT_LT(q.Top(), middle);
    // Past two seconds they fade; at 2.5 s the smile is over.
    home->UpdatePresentation(0.35f);
    DrawOverlay(home);
    for (const RecordingDevice::Quad& q : device.With(heart))
        EXPECT_LE(q.GetColor().alpha, 128);
    home->UpdatePresentation(0.3f);
    DrawOverlay(home);
    EXPECT_EQ(Count(heart), 0);
}

TEST_F(MarksFixture, AFinishedActionFlashesThePictureWhileItsDustBursts)
{
    Building* house = Place(BuildingType::House, 10, 10);
    Bitmap* picture = house->GetPicture();
    DrawLook(house);
    ASSERT_EQ(Count(picture), 1);
    const float width = device.With(picture)[0].Right() - device.With(picture)[0].Left();
    EXPECT_EQ(device.With(picture)[0].quad.secondaryColor.red, 0);
    house->StartDust(0);
    DrawLook(house);
    ASSERT_EQ(Count(picture), 1);
    EXPECT_EQ(device.ModesOf(picture)[0], ColorModeAddSecondary);
    EXPECT_EQ(device.With(picture)[0].quad.secondaryColor.red, 70);
    EXPECT_NEAR(device.With(picture)[0].Right() - device.With(picture)[0].Left(), width * 1.02f,
                0.01f);
    // 0.7 s on: dimmer, no longer swollen.
    house->UpdatePresentation(0.7f);
    DrawLook(house);
    EXPECT_EQ(device.With(picture)[0].quad.secondaryColor.red, 45);
    EXPECT_NEAR(device.With(picture)[0].Right() - device.With(picture)[0].Left(), width, 0.01f);
}

TEST_F(MarksFixture, APlaceTheScriptRevealsComesOutOfAWhiteGlare)
{
    Building* house = Place(BuildingType::House, 10, 10);
    house->SetVariable("ShowEffectHO", "true");
    Bitmap* picture = house->GetPicture();
    DrawLook(house);
    ASSERT_EQ(Count(picture), 1);
    RecordingDevice::Quad q = device.With(picture)[0];
    // The reveal runs: the glare is added over the picture.
    ASSERT_EQ(device.ModesOf(picture)[0], ColorModeAddSecondary);
    EXPECT_EQ(q.quad.secondaryColor.red, 255);
    EXPECT_EQ(q.GetColor().alpha, 0);
    // A quarter of the way (one of four seconds): the glare fades.
    house->UpdatePresentation(1.0f);
    DrawLook(house);
    q = device.With(picture)[0];
    EXPECT_EQ(q.quad.secondaryColor.red, 191);
    EXPECT_EQ(q.GetColor().alpha, 64);
}

TEST_F(MarksFixture, UnderThePointerTheNextLookPulsesOverAHouseThatCanBeUpgraded)
{
    Balance::ShowPossibleUpgrading = true;
    Building* house = Place(BuildingType::House, 10, 10);
    Building* statue = Place(BuildingType::Statue, 20, 20);
    DrawLook(house);
    EXPECT_TRUE(device.fades.empty());
    PointAt(house);
    Frames(25); // half a second: blinkTime 0.25, the pulse at half its height
    DrawLook(house);
    ASSERT_EQ(device.fades.size(), 1u);
    EXPECT_EQ(device.fades[0].from, house->GetPicture());
    // The next look is the house's second picture.
    EXPECT_EQ(device.fades[0].to, buildingKindResources[BuildingType::House].images[1]);
    EXPECT_NEAR(device.fades[0].colour.alpha, 75, 2);
    // A statue offers no upgrade.
    PointAt(statue);
    Frames(25);
    DrawLook(statue);
    EXPECT_TRUE(device.fades.empty());
}

TEST_F(MarksFixture, AnInactiveBuildingTakesNoTintUnderThePointer)
{
    Building* house = Place(BuildingType::House, 10, 10);
    house->highlighted = true;
    DrawLook(house);
    ASSERT_EQ(Count(house->GetPicture()), 1);
    EXPECT_EQ(device.ModesOf(house->GetPicture())[0], ColorModeAddSecondary);
    house->SetVariable("IsActive", "false");
    DrawLook(house);
    ASSERT_EQ(Count(house->GetPicture()), 1);
    EXPECT_EQ(device.ModesOf(house->GetPicture())[0], ColorModeModulate);
    house->SetVariable("IsActive", "true");
    DrawLook(house);
    EXPECT_EQ(device.ModesOf(house->GetPicture())[0], ColorModeAddSecondary);
}

TEST_F(MarksFixture, TheCursorOverABuildingSaysWhetherItsRequestCanBeHadNow)
{
    Building* house = Place(BuildingType::House, 10, 10);
    // The villagers can walk up to it.
    house->GetTouchingAreas().Add(0);
    // The upgrade wants wood the level does not have.
    house->OnMouseEnter();
    EXPECT_EQ(services.cursor, kCursorOver);
    level.GetEconomy().SetResourceAmount(ItemType::Wood, 50);
    house->OnMouseEnter();
    EXPECT_EQ(services.cursor, kCursorDrag);
}

} // namespace
