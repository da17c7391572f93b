// The info label of a building the pointer rests on, drawn with a test font
// whose every character is one quad: its fade-in, the red box of a request
// the village cannot pay or a building villagers cannot reach, the missing
// amount after a refused click, the small box of a request with nothing to
// pay, the decoration tip kept clear of the HUD and the village's figures in
// the information cloud.
#include "IndicatorsFixture.h"

#include "framework/graphics/Canvas.h"
#include "game/app/common/CommonTexts.h"
#include "game/buildings/BuildingInfoLabel.h"
#include "game/buildings/WheatFieldBuilding.h"
#include "game/level/LevelEconomy.h"
#include "tests/game/app/widgets/GameWidgetsTestSupport.h"
#include "tests/game/support/CommonTextScope.h"
#include "tests/game/support/KindPictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

const Color kText(97, 63, 15);
const Color kRed(255, 0, 0);

struct InfoLabelFixture : IndicatorsFixture
{
    InfoLabelFixture()
    {
        services.font = &font.font;
        tip = services.AddImage("Images/Hud/ConstructionTip", 300, 120);
        red = services.AddImage("Images/Hud/ConstructionTipRed", 300, 120);
        small = services.AddImage("Images/Hud/ConstructionTipSmall", 200, 60);
        arrow = services.AddImage("Images/Hud/ConstructionTipArrow", 24, 16);
        food = services.AddImage("Images/Items/Food_Small", 20, 20);
        foodRed = services.AddImage("Images/Items/Food_Small_Red", 20, 20);
        gold = services.AddImage("Images/Items/Gold_Small", 20, 20);
        cloud = services.AddImage("Images/Hud/ConstructionInfoCloud", 300, 140);
        humans = services.AddImage("Images/Hud/ConstructionInfoHumans", 90, 45);
        sign = services.AddImage("Images/Constructions/HappinessSign1", 20, 20);
    }
    template <class F>
    void Record(F draw)
    {
        device.quads.clear();
        Canvas canvas(&device, 1024, 768);
        draw(canvas);
        canvas.Finish();
    }
    int Count(const Material* texture) const
    {
        return static_cast<int>(device.With(texture).size());
    }
    // Characters of the test font drawn in the colour (whatever its alpha).
    int Characters(Color colour) const
    {
        int n = 0;
        for (const RecordingDevice::Quad& q : device.With(font.image.get()))
            n += q.GetColor().red == colour.red && q.GetColor().green == colour.green &&
                         q.GetColor().blue == colour.blue
                     ? 1
                     : 0;
        return n;
    }
    // The village gets `count` villagers.
    void Villagers(int count)
    {
        for (int i = 0; i < count; ++i)
            level.AddEntity(new LevelEntity(EntityVillager));
    }

    gamewidgets_test::TestFont font;
    RecordingDevice device;
    Bitmap *tip, *red, *small, *arrow, *food, *foodRed, *gold, *cloud, *humans, *sign;
};

TEST(InfoLabel, FadesInOverAQuarterOfASecondAfterTheAppearTime)
{
    const struct
    {
        float time;
        int alpha;
    } cases[] = {{0.3f, 0}, {0.5f, 0}, {0.625f, 127}, {0.75f, 255}, {2.0f, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(InfoLabelAlpha(c.time, 0.5f), c.alpha) << c.time;
}

TEST(InfoLabel, ADecorationTipStandsClearOfTheHudPanels)
{
    const struct
    {
        int x, y, clearX, clearY;
    } cases[] = {
        {100, 100, 141, 107},                      // under the top-left panel
        {180, 50, 180, 65},                        // beside it, under the screen's top
        {300, 45, 300, 49},                        // at the top edge
        {600, 45, 600, 82},                        // under the goals at the top
        {600, 70, 600, 82},   {90, 300, 103, 300}, // along the left edge
        {300, 60, 300, 60},                        // clear already
        {400, 600, 400, 600},
    };
    for (const auto& c : cases)
    {
        const IntPoint at = KeepDecorationTipClearOfHud(c.x, c.y);
        EXPECT_EQ(at.x, c.clearX) << c.x << "," << c.y;
        EXPECT_EQ(at.y, c.clearY) << c.x << "," << c.y;
    }
}

TEST(InfoLabel, TheVillagersFiguresCloseUpAsThereAreMore)
{
    const struct
    {
        int count, step;
    } cases[] = {{1, 0}, {2, 30}, {3, 30}, {6, 29}, {7, 24}, {30, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(InfoCloudFigureStep(c.count), c.step) << c.count;
}

TEST_F(InfoLabelFixture, ACauldronShortOfFoodShowsRedAndAfterAClickOnlyWhatIsMissing)
{
    Balance::HumanGluttony = 12;
    level.GetEconomy().SetResourceAmount(ItemType::Food, 3);
    Place(BuildingType::MainBuilding, 16, 16);
    Building* cauldron = Place(BuildingType::Cauldron, 8, 8);
    ASSERT_TRUE(cauldron->BordersArea(0));
    AmountList cost, gain;
    cost.Add(ItemType::Food, 12);
    gain.Add(ItemType::Gold, 5);
    const WString perVillager = GetCommonText(45);
    auto draw = [&](Canvas& canvas)
    {
        cauldron->DrawRequestTooltip(&canvas, 500, 300, u"Feed", Color(255, 255, 255, 255), cost,
                                     gain, false);
    };

    Record(draw);
    EXPECT_EQ(Count(red), 1);
    EXPECT_EQ(Count(tip), 0);
    EXPECT_EQ(Count(arrow), 1);
    EXPECT_EQ(Count(foodRed), 1);
    EXPECT_EQ(Count(gold), 1);
    EXPECT_EQ(Characters(kText), 4 + 1);                                   // the title and the gain
    EXPECT_EQ(Characters(kRed), static_cast<int>(3 + perVillager.size())); // "12 ..."

    // The player clicks it: it cannot feed anybody, refuses and bounces.
    PointAt(cauldron);
    const Rect clicked = cauldron->GetScreenInterfaceRect();
    services.Click(static_cast<int>(clicked.x + clicked.w / 2.0f),
                   static_cast<int>(clicked.y + clicked.h / 2.0f));
    EXPECT_EQ(services.Only("sound Sounds/invalidAction").size(), 1u);
    Record(draw);
    EXPECT_EQ(Count(red), 1);
    EXPECT_EQ(Count(arrow), 0);
    EXPECT_EQ(Count(gold), 0);
    EXPECT_EQ(Characters(kText), 0);
    // "Not enough" and the 9 that are missing.
    EXPECT_EQ(Characters(kRed),
              static_cast<int>(GetCommonText(46).size() + 2 + perVillager.size()));

    // Enough food: the plain box, the plain food.
    level.GetEconomy().SetResourceAmount(ItemType::Food, 20);
    Record(draw);
    EXPECT_EQ(Count(tip), 1);
    EXPECT_EQ(Count(red), 0);
    EXPECT_EQ(Count(food), 1);
    EXPECT_EQ(Characters(kRed), 0);
}

TEST_F(InfoLabelFixture, ABuildingVillagersCannotReachAlwaysShowsTheRedBox)
{
    level.GetEconomy().SetResourceAmount(ItemType::Gold, 100);
    Building* house = Place(BuildingType::House, 8, 8); // no main building: no walkable area
    ASSERT_FALSE(house->BordersArea(0));
    AmountList cost;
    cost.Add(ItemType::Gold, 10);
    Record(
        [&](Canvas& canvas)
        { house->DrawRequestTooltip(&canvas, 500, 300, u"Up", Color::White(), cost, {}, false); });
    EXPECT_EQ(Count(red), 1);
    EXPECT_EQ(Count(tip), 0);
    EXPECT_EQ(Characters(kRed), 0); // the village can pay
}

TEST_F(InfoLabelFixture, NothingToPayOrGainTakesTheSmallBoxAndTheLastLevelOffersNoUpgrade)
{
    Building* house = Place(BuildingType::House, 8, 8);
    Record(
        [&](Canvas& canvas)
        { house->DrawRequestTooltip(&canvas, 500, 300, u"Sleep", Color::White(), {}, {}, false); });
    EXPECT_EQ(Count(small), 1);
    EXPECT_EQ(Count(tip) + Count(red), 0);
    EXPECT_EQ(Characters(kText), 5);

    // The upgrade's label while the pointer rests on the house...
    level.GetEconomy().SetResourceAmount(ItemType::Wood, 100);
    Place(BuildingType::MainBuilding, 16, 16);
    PointAt(house);
    Frames(40);
    ASSERT_TRUE(icons.ShowsIcon(*house, 15));
    Record([&](Canvas& canvas) { house->DrawInfo(&canvas); });
    EXPECT_EQ(Count(tip), 1);
    // ... is gone once the house stands at its last level.
    ASSERT_TRUE(house->StartAction(BuildingAction::Upgrade, false));
    house->OnEvent(BuildingAction::Upgrade);
    ASSERT_EQ(house->GetUpgradeLevel(), 1);
    Frames(1);
    ASSERT_TRUE(icons.ShowsIcon(*house, 15)); // still fading out
    ASSERT_GE(house->GetInfoTime(), Balance::InfoAppearTime);
    Record([&](Canvas& canvas) { house->DrawInfo(&canvas); });
    EXPECT_EQ(Count(tip) + Count(red) + Count(small), 0);
}

TEST_F(InfoLabelFixture, TheInformationCloudSpacesTheVillagersFigures)
{
    Building* main = Place(BuildingType::MainBuilding, 12, 12);
    PointAt(main);
    Frames(40);
    // The pointer has rested: the cloud stands fully drawn.
    Record([&](Canvas& canvas) { main->DrawInfo(&canvas); });
    ASSERT_EQ(Count(cloud), 1);
    ASSERT_EQ(device.With(cloud)[0].GetColor().alpha, 255);
    const struct
    {
        int villagers;
        float step;
    } cases[] = {{1, 0.0f}, {3, 30.0f}, {6, 29.0f}};
    int added = 0;
    for (const auto& c : cases)
    {
        Villagers(c.villagers - added);
        added = c.villagers;
        Record([&](Canvas& canvas) { main->DrawInfo(&canvas); });
        ASSERT_EQ(Count(cloud), 1);
        const std::vector<RecordingDevice::Quad> figures = device.With(humans);
        ASSERT_EQ(static_cast<int>(figures.size()), c.villagers);
        const RecordingDevice::Quad box = device.With(cloud)[0];
        const float middle = (box.Left() + box.Right()) / 2.0f;
        const float span = (c.villagers - 1) * c.step;
        EXPECT_NEAR(figures[0].Left(), middle - static_cast<int>((span + 45.0f) / 2.0f), 0.01f);
        for (size_t i = 1; i < figures.size(); ++i)
            EXPECT_NEAR(figures[i].Left() - figures[i - 1].Left(), c.step, 0.01f);
    }
    // The income line: the main building's gold per day.
    EXPECT_EQ(Count(gold), 1);
}

TEST_F(InfoLabelFixture, ADecorationShowsItsNameAndBonusSign)
{
    Building* statue = Place(BuildingType::Statue, 12, 12);
    PointAt(statue);
    Frames(40);
    Record([&](Canvas& canvas) { statue->DrawInfo(&canvas); });
    EXPECT_EQ(Count(tip), 1);
    EXPECT_EQ(Count(sign), 1);
    EXPECT_EQ(Characters(kText), static_cast<int>(statue->GetNameText().size()));
}

TEST_F(InfoLabelFixture, AGrowingWheatFieldTellsHowRipeItIs)
{
    // The progress text is the number alone: one character a digit.
    CommonTextScope progressText("Tooltip.WheatFieldProgress", u"%i");
    KindPictures pictures;
    for (int i = 0; i < 5; ++i)
        buildingKindResources[BuildingType::WheatField].animationFrames.Add(nullptr);
    pictures.kinds.push_back(BuildingType::WheatField);
    auto* field = static_cast<WheatFieldBuilding*>(Place(BuildingType::WheatField, 12, 12));
    // Harvested, the field grows again from bare cells; two of its four are
    // sown at once: a quarter of the way from sowing to ripe.
    field->OnEvent(BuildingAction::Harvest);
    field->SetCellState(0, true);
    field->SetCellState(1, true);
    PointAt(field);
    Frames(20);
    Record([&](Canvas& canvas) { field->DrawInfo(&canvas); });
    EXPECT_EQ(Count(small), 1);
    EXPECT_EQ(Characters(kText), 2) << "25";
}

} // namespace
