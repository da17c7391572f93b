// A building's icon and hover on a running level: the pointer arms the hover
// (at once, or once it rests), the request or the activity chooses the icon,
// a carried-out request keeps its icon away until the pointer leaves, a
// request the village cannot pay shows disabled with its label at once, and
// an idle building's icon fades out.
#include "IndicatorsFixture.h"

#include "framework/graphics/Canvas.h"
#include "tests/support/RecordingDevice.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST_F(IndicatorsFixture, WithTheRestSwitchTheIconComesOneFrameAfterThePointerStops)
{
    Balance::showButtonThenMouseIsStop = true;
    level.GetEconomy().SetResourceAmount(ItemType::Wood, 100);
    Place(BuildingType::MainBuilding, 16, 16); // the house borders its walkable area
    Building* house = Place(BuildingType::House, 8, 8);
    const Rect r = house->GetScreenInterfaceRect();
    const int x = static_cast<int>(r.x + r.w / 2.0f);
    const int y = static_cast<int>(r.y + r.h / 2.0f);
    // Every MoveMouse runs one frame with the pointer somewhere new.
    for (int i = 0; i < 10; ++i)
    {
        services.MoveMouse(x + i, y);
        ASSERT_TRUE(house->IsHovered());
        EXPECT_TRUE(icons.ShowsNone(*house));
    }
    Frames(1);
    EXPECT_TRUE(icons.Of(*house).drawn);
    EXPECT_TRUE(icons.ShowsIcon(*house, 15)); // the upgrade it offers

    // Without the switch the hover arms under a moving pointer.
    Balance::showButtonThenMouseIsStop = false;
    PointAway();
    Frames(50);
    ASSERT_TRUE(icons.ShowsNone(*house));
    services.MoveMouse(x, y);
    EXPECT_TRUE(icons.ShowsIcon(*house, 15));
}

TEST_F(IndicatorsFixture, ACarriedOutRequestKeepsItsIconAwayUntilThePointerLeaves)
{
    level.GetEconomy().SetResourceAmount(ItemType::Wood, 100);
    Place(BuildingType::MainBuilding, 16, 16); // the house borders its walkable area
    Building* house = Place(BuildingType::House, 8, 8);
    PointAt(house);
    Frames(5);
    ASSERT_TRUE(icons.ShowsIcon(*house, 15));
    EXPECT_TRUE(icons.ShowsLit(*house, 15));

    int request = 0;
    ASSERT_TRUE(house->GetNeededTask(request, nullptr));
    house->OnCreatureEvent(request, nullptr);
    EXPECT_EQ(house->GetState(), BuildingAction::Upgrade);
    Frames(5);
    // Still under the pointer: the icon tells what the building is busy
    // with, not its new request (a roll back), and no label is counted.
    EXPECT_TRUE(icons.ShowsIcon(*house, 15));
    EXPECT_FLOAT_EQ(house->GetHoverTime(), 0.0f);

    PointAway();
    PointAt(house);
    Frames(2);
    EXPECT_TRUE(icons.ShowsIcon(*house, 2));
    EXPECT_GT(house->GetHoverTime(), 0.0f);
}

TEST_F(IndicatorsFixture, ARequestTheVillageCannotPayShowsDisabledWithItsLabelAtOnce)
{
    Place(BuildingType::MainBuilding, 16, 16);
    Building* house = Place(BuildingType::House, 8, 8);
    PointAt(house);
    EXPECT_TRUE(icons.ShowsIcon(*house, 15));
    EXPECT_TRUE(icons.ShowsGreyed(*house, 15));
    EXPECT_GE(house->GetInfoTime(), Balance::InfoAppearTime);
    EXPECT_EQ(services.cursor, kCursorOver);

    // Paid for, the icon is lit and the label waits for the pointer to rest.
    PointAway();
    Frames(30);
    EXPECT_FLOAT_EQ(house->GetInfoTime(), 0.0f);
    level.GetEconomy().SetResourceAmount(ItemType::Wood, 100);
    PointAt(house);
    EXPECT_TRUE(icons.ShowsLit(*house, 15));
    EXPECT_LT(house->GetInfoTime(), Balance::InfoAppearTime);
    EXPECT_EQ(services.cursor, kCursorDrag);
}

TEST_F(IndicatorsFixture, AnIdleBuildingsIconFadesToRestAndItsCodeClears)
{
    Building* statue = Place(BuildingType::Statue, 8, 8);
    // A hint arrow points at the top of the building, above its icon while it
    // has one.
    const float arrowAtRest = statue->GetEdgePoint(0.0f).y;
    statue->SetDrawState(BuildingAction::Construct, BuildingAction::Idle, 0.5f, 10.0f);
    Frames(50);
    EXPECT_TRUE(icons.ShowsIcon(*statue, 17));
    EXPECT_TRUE(icons.ShowsGreyed(*statue, 17)); // nobody builds it
    EXPECT_EQ(icons.Of(*statue).alpha, 255);     // faded all the way in
    EXPECT_FLOAT_EQ(statue->GetEdgePoint(0.0f).y, arrowAtRest - 35.0f);
    // Its work waits under the hourglass.
    EXPECT_TRUE(hourglass.ShownBy(*statue));

    statue->SetDrawState(BuildingAction::Idle, BuildingAction::Construct, 0.0f, 0.0f);
    Frames(100);
    // Faded out to rest, no icon is drawn, and with its code cleared the
    // arrow comes back down.
    EXPECT_TRUE(icons.ShowsNone(*statue));
    EXPECT_FLOAT_EQ(statue->GetEdgePoint(0.0f).y, arrowAtRest);
    EXPECT_FALSE(hourglass.ShownBy(*statue));
}

struct ActivityCase
{
    int type;
    int state;
    int icon;
};

TEST_F(IndicatorsFixture, ABusyBuildingShowsTheIconOfItsActivity)
{
    const ActivityCase cases[] = {
        {BuildingType::House, BuildingAction::Construct, 17},
        {BuildingType::House, BuildingAction::Repair, 13},
        {BuildingType::House, BuildingAction::Upgrade, 15},
        {BuildingType::House, BuildingAction::Demolish, 18},
        {BuildingType::House, BuildingAction::PutOutFire, 14},
        {BuildingType::House, BuildingAction::RollBack, 2},
        {BuildingType::MainBuilding, BuildingAction::Fireworks, 28},
        {BuildingType::GoldField, BuildingAction::Harvest, 23},
        // The Cauldron shows no activity of its own.
        {BuildingType::Cauldron, BuildingAction::Construct, 0},
    };
    int spot = 0;
    for (const ActivityCase& c : cases)
    {
        Building* building = Place(c.type, 2 + (spot % 4) * 5, 2 + (spot / 4) * 5);
        ++spot;
        building->SetDrawState(c.state, BuildingAction::Idle, 0.5f, 10.0f);
        Frames(2);
        if (c.icon == 0)
            EXPECT_TRUE(icons.ShowsNone(*building)) << "type " << c.type << " state " << c.state;
        else
            EXPECT_TRUE(icons.ShowsIcon(*building, c.icon))
                << "type " << c.type << " state " << c.state;
    }
}

TEST_F(IndicatorsFixture, ReadyFireworksCallForAttentionAndAreTheRequest)
{
    // The reload runs down from the balance's time.
    Balance::FireworkBoostReloadTime = 0.1f;
    Building* main = Place(BuildingType::MainBuilding, 8, 8);
    // The main building's floating button is what calls the player.
    const BuildingIconButton* button = FindFirst<BuildingIconButton>(main);
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->GetAppear(), 0.0f);
    OwnFireworks();
    Frames(4);
    EXPECT_FLOAT_EQ(button->GetAppear(), 0.0f);
    Frames(2);
    // Reloaded: the button starts to pop up and the fireworks are the request.
    EXPECT_GT(button->GetAppear(), 0.0f);
    int request = 0;
    EXPECT_TRUE(main->GetNeededTask(request, nullptr));
    EXPECT_EQ(request, 28);
}

TEST_F(IndicatorsFixture, DustBurstsWhenWorkIsDoneAndLoopsWhileBuildersWork)
{
    for (int frame = 0; frame < 3; ++frame)
        services.AddImage("Images/Particles/ConstructSmoke" + std::to_string(frame), 16, 16);
    Building* house = Place(BuildingType::House, 8, 8);
    // The picture flashes for as long as a burst lasts.
    auto flashes = [&]
    {
        RecordingDevice look;
        Canvas canvas(&look, 1024, 768);
        house->OnDraw(&canvas);
        canvas.Finish();
        const std::vector<int> modes = look.ModesOf(house->GetPicture());
        return !modes.empty() && modes[0] == ColorModeAddSecondary;
    };
    // A burst of 80 that is gone after its two seconds.
    house->StartDust(0);
    EXPECT_EQ(house->GetDustParticles().GetCount(), 80);
    EXPECT_EQ(icons.DustShown(*house), 80);
    EXPECT_TRUE(flashes());
    Frames(99);
    EXPECT_TRUE(flashes());
    Frames(3);
    EXPECT_FALSE(flashes());
    EXPECT_EQ(icons.DustShown(*house), 0);
    EXPECT_EQ(house->GetDustParticles().GetCount(), 0);

    // Builders inside raise the work dust, whose particles are born again.
    house->SetDrawState(BuildingAction::Construct, BuildingAction::Idle, 0.1f, 1000.0f);
    SendBuilders(level, house, 1);
    Frames(1);
    ASSERT_EQ(icons.DustShown(*house), 15) << "the work's dust, not a burst";
    EXPECT_EQ(house->GetDustParticles().GetCount(), 15);
    Frames(300); // longer than any particle lives
    EXPECT_EQ(house->GetDustParticles().GetCount(), 15);
    EXPECT_EQ(icons.DustShown(*house), 15);
    for (int i = 0; i < 15; ++i)
    {
        const Building::DustParticle& p = house->GetDustParticles()[i];
        EXPECT_LT(p.age, p.life);
        EXPECT_LE(house->DustAlpha(p), 0.5f); // the bell peaks at mid-life
    }
    // The construction ends in a burst; a finished roll back stops the dust.
    house->OnEvent(BuildingAction::Construct);
    EXPECT_EQ(house->GetDustParticles().GetCount(), 80) << "the burst";
    house->OnEvent(BuildingAction::RollBack);
    EXPECT_EQ(icons.DustShown(*house), 0);
    EXPECT_FALSE(flashes());
    // Any other kind only stops it.
    house->StartDust(0);
    house->StartDust(7);
    EXPECT_EQ(icons.DustShown(*house), 0);
    EXPECT_FALSE(flashes());
    EXPECT_EQ(house->GetDustParticles().GetCount(), 0);
}

TEST_F(IndicatorsFixture, AClickOnABuildingAnswersItsRequest)
{
    level.GetEconomy().SetResourceAmount(ItemType::Wood, 100);
    Place(BuildingType::MainBuilding, 16, 16);
    Building* house = Place(BuildingType::House, 8, 8);
    PointAt(house);
    const Rect r = house->GetScreenInterfaceRect();
    services.Click(static_cast<int>(r.x + r.w / 2.0f), static_cast<int>(r.y + r.h / 2.0f));
    EXPECT_EQ(house->GetState(), BuildingAction::Upgrade);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 80);
    EXPECT_FALSE(house->IsBouncing());
    // A second click while the pointer stays does not take the answer back:
    // the building waits for the pointer to leave first.
    Frames(2);
    services.Click(static_cast<int>(r.x + r.w / 2.0f), static_cast<int>(r.y + r.h / 2.0f));
    EXPECT_EQ(house->GetState(), BuildingAction::Upgrade);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 80);
}

} // namespace
