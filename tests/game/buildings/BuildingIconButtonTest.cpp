// The icon button over the main building and the leisure buildings: its
// cell by type, the pop while the building calls for attention, the ripple
// in the last second of every cycle while there is a request, the grey of a
// Cauldron without food for a meal, and the click that answers the request.
#include "IndicatorsFixture.h"

#include "framework/graphics/Canvas.h"
#include "game/level/LevelEconomy.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct IconButtonFixture : IndicatorsFixture
{
    void Draw(BuildingIconButton* button)
    {
        device.quads.clear();
        Canvas canvas(&device, 1024, 768);
        button->OnDraw(&canvas);
        canvas.Finish();
    }
    // A main building whose fireworks the player owns, stood long enough
    // for their first reload to be over.
    Building* ReadyMainBuilding()
    {
        Building* main = Place(BuildingType::MainBuilding, 8, 8);
        OwnFireworks();
        Frames(static_cast<int>(Balance::FireworkBoostReloadTime / 0.02f) + 2);
        return main;
    }
    RecordingDevice device;
};

TEST_F(IconButtonFixture, TheMainBuildingAndTheLeisureBuildingsHaveTheirOwnCell)
{
    struct Case
    {
        int type;
        float x;
    };
    const Case cases[] = {{BuildingType::MainBuilding, 250.0f}, {BuildingType::Cauldron, 0.0f}};
    int column = 3;
    for (const Case& c : cases)
    {
        Building* building = Place(c.type, column, 6);
        column += 5;
        BuildingIconButton* button = FindFirst<BuildingIconButton>(building);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->IsHitTestable());
        // Drawn, the icon is its cell of the sheet: texels from the corner
        // top-left to top-right.
        button->SetAppear(1.2f);
        Draw(button);
        ASSERT_EQ(device.With(atlas).size(), 1u);
        const CanvasQuad icon = device.With(atlas)[0].quad;
        EXPECT_FLOAT_EQ(icon.u[0], c.x);
        EXPECT_FLOAT_EQ(icon.u[3] - icon.u[0], 50.0f);
    }
    EXPECT_EQ(FindFirst<BuildingIconButton>(Place(BuildingType::House, 3, 14)), nullptr);
}

// Runs the button's clock on to `seconds` (it loops every RippleCycle).
void RunRippleTo(BuildingIconButton& button, float seconds)
{
    if (button.GetRippleTime() > seconds)
        button.OnUpdate(BuildingIconButton::RippleCycle + 0.01f - button.GetRippleTime());
    button.OnUpdate(seconds - button.GetRippleTime());
}

TEST_F(IconButtonFixture, TheRippleRunsInTheLastSecondOfEachCycleOnlyWhileThereIsARequest)
{
    Building* main = ReadyMainBuilding();
    BuildingIconButton* button = FindFirst<BuildingIconButton>(main);
    ASSERT_NE(button, nullptr);
    button->SetAppear(1.0f);
    struct Case
    {
        float ripple;
        bool request;
        int quads; // the icon, and the ripple's copy
    };
    const Case cases[] = {{0.5f, true, 1}, {2.4f, true, 1},  {2.6f, true, 2},
                          {3.4f, true, 2}, {2.6f, false, 1}, {3.4f, false, 1}};
    for (const Case& c : cases)
    {
        // Ready fireworks the player no longer owns are no request.
        OwnFireworks(c.request);
        RunRippleTo(*button, c.ripple);
        Draw(button);
        EXPECT_EQ(static_cast<int>(device.With(atlas).size()), c.quads)
            << "ripple " << c.ripple << " request " << c.request;
    }
    // Half way through its second the copy is twice... half way grown and
    // half faded.
    OwnFireworks();
    RunRippleTo(*button, 3.0f);
    Draw(button);
    const RecordingDevice::Quad ripple = device.With(atlas)[0];
    EXPECT_NEAR(ripple.Right() - ripple.Left(), 50.0f, 0.01f);
    EXPECT_EQ(ripple.GetColor().alpha, 127);

    // The clock loops every 3.5 s.
    RunRippleTo(*button, 3.49f);
    button->OnUpdate(0.02f);
    EXPECT_FLOAT_EQ(button->GetRippleTime(), 0.0f);
}

TEST_F(IconButtonFixture, TheIconPopsPastItsSizeSettlesAndGrowsUnderThePointer)
{
    Building* main = ReadyMainBuilding();
    BuildingIconButton* button = FindFirst<BuildingIconButton>(main);
    struct Case
    {
        float appear;
        float width;
        int alpha;
    };
    const Case cases[] = {{0.5f, 25.0f, 127}, {1.1f, 55.0f, 255}, {1.2f, 50.0f, 255}};
    for (const Case& c : cases)
    {
        button->SetAppear(c.appear);
        RunRippleTo(*button, 0.0f);
        Draw(button);
        ASSERT_EQ(device.With(atlas).size(), 1u);
        const RecordingDevice::Quad icon = device.With(atlas)[0];
        EXPECT_NEAR(icon.Right() - icon.Left(), c.width, 0.01f) << "appear " << c.appear;
        EXPECT_EQ(icon.GetColor().alpha, c.alpha);
    }
    // Nothing at all before the pop starts.
    button->SetAppear(0.0f);
    Draw(button);
    EXPECT_TRUE(device.quads.empty());

    // The building's frames pop the button up, and under the pointer it
    // grows by a tenth. The pointer on the button is on the building at
    // once, even where the building waits for the pointer to rest: the
    // pointer turns into the hand that answers the request.
    Balance::showButtonThenMouseIsStop = true;
    Frames(200);
    EXPECT_FLOAT_EQ(button->GetAppear(), 1.2f);
    ASSERT_TRUE(button->IsShown());
    EXPECT_TRUE(button->IsHitTestable());
    const Vector2 at = button->ScreenToLocal(0.0f, 0.0f);
    services.MoveMouse(static_cast<int>(-at.x) + 25, static_cast<int>(-at.y) + 25);
    ASSERT_TRUE(button->IsHovered());
    EXPECT_EQ(services.cursor, kCursorDrag);
    EXPECT_FLOAT_EQ(button->IconScale(), 1.1f);
}

TEST_F(IconButtonFixture, ACauldronsIconIsGreyWhileTheFoodIsShortOfAMeal)
{
    Balance::HumanGluttony = 5;
    Building* cauldron = Place(BuildingType::Cauldron, 8, 8);
    BuildingIconButton* button = FindFirst<BuildingIconButton>(cauldron);
    button->SetAppear(1.0f);
    for (int food : {4, 5})
    {
        level.GetEconomy().SetResourceAmount(ItemType::Food, food);
        Draw(button);
        ASSERT_EQ(device.With(atlas).size(), 1u);
        EXPECT_EQ(device.quads.back().mode, food < 5 ? 0x8000 : 0) << "food " << food;
    }
}

TEST_F(IconButtonFixture, AClickOnTheShownButtonStartsTheFireworksAndTellsTheLevel)
{
    Building* main = ReadyMainBuilding();
    BuildingIconButton* button = FindFirst<BuildingIconButton>(main);
    Frames(200);
    ASSERT_TRUE(button->IsShown());
    const Vector2 at = button->ScreenToLocal(0.0f, 0.0f);
    const int x = static_cast<int>(-at.x) + 25;
    const int y = static_cast<int>(-at.y) + 25;
    services.MoveMouse(x, y);
    services.Click(x, y);
    EXPECT_EQ(main->GetState(), BuildingAction::Fireworks);
    EXPECT_TRUE(level.GetEconomy().IsFireworksOn());

    // Once the fireworks are over they reload, and the button goes.
    Frames(static_cast<int>(Balance::FireworkBoostTime / 0.02f) + 10);
    EXPECT_EQ(main->GetState(), BuildingAction::Idle);
    EXPECT_FALSE(level.GetEconomy().IsFireworksOn());
    Frames(200);
    // Nothing calls for attention: the button has sunk all the way.
    EXPECT_FLOAT_EQ(button->GetAppear(), 0.0f);
    EXPECT_FALSE(button->IsShown());
}

} // namespace
