// The resident buttons over a forester hut or a pig farm: one per villager
// the building has taken in, in a row above it; hovering one tints its
// villager, a click sends the villager away and closes the row up.
#include "VillagerWorkFixture.h"

#include "game/buildings/BuildingActionButton.h"
#include "game/ui/LevelFlow.h"
#include "tests/support/WidgetSearch.h"

#include <cmath>

namespace
{

struct ResidentButtonsTest : VillagerWorkFixture
{
    // A worker inside the building.
    RecordingVillager* AddWorker(Building* building)
    {
        RecordingVillager* villager = AddVillagerAt(10, 13);
        villager->Put(StovikTask::Work, building);
        return villager;
    }
    // Where button i of n stands over the building.
    static float RowX(const Building* building, int i, int n)
    {
        const Rect& r = building->GetInterfaceRect();
        return std::trunc(r.x + r.w / 2 - 9.0f * float(n) + 18.0f * float(i) - 7.0f);
    }
    void Frame() { level.Update(0.05f); }
};

TEST_F(ResidentButtonsTest, EveryWorkerOfAHutOrFarmGetsAButtonInARowAboveIt)
{
    const std::pair<int, int> kinds[] = {{BuildingType::ForesterHut, 12},
                                         {BuildingType::PigFarm, 7}};
    for (const auto& [type, row] : kinds)
    {
        SCOPED_TRACE(type);
        Building* building = Place(type, 5, row);
        RecordingVillager* first = AddWorker(building);
        RecordingVillager* second = AddWorker(building);
        Frame();
        ASSERT_EQ(CountChildren<BuildingActionButton>(building), 2);
        for (int i = 0; i < 2; ++i)
        {
            BuildingActionButton* button = FindChild<BuildingActionButton>(building, i);
            EXPECT_EQ(button->GetParent(), building);
            EXPECT_FLOAT_EQ(button->GetRect().x, RowX(building, i, 2));
            EXPECT_FLOAT_EQ(button->GetRect().y, -20.0f);
            EXPECT_FLOAT_EQ(button->GetRect().w, 40.0f);
            EXPECT_FLOAT_EQ(button->GetRect().h, 50.0f);
        }
        // A farm may take its keeper in again first: the row follows the
        // members, whatever their order.
        const Worker* a = &FindChild<BuildingActionButton>(building, 0)->GetCreature();
        const Worker* b = &FindChild<BuildingActionButton>(building, 1)->GetCreature();
        EXPECT_TRUE((a == first && b == second) || (a == second && b == first));
        // One button per villager, however many frames pass.
        Frame();
        EXPECT_EQ(CountChildren<BuildingActionButton>(building), 2);
    }
}

TEST_F(ResidentButtonsTest, OtherBuildingsAndIdleOrUnfinishedOnesHaveNone)
{
    Building* house = Place(BuildingType::House, 5, 12);
    AddWorker(house);
    Building* site = PlaceSite(BuildingType::ForesterHut, 10, 12);
    AddWorker(site);
    Frame();
    EXPECT_EQ(CountChildren<BuildingActionButton>(house), 0);
    EXPECT_EQ(CountChildren<BuildingActionButton>(site), 0);
    // The game paused: the building's work stands still, and so does its row.
    Building* hut = Place(BuildingType::ForesterHut, 5, 7);
    AddWorker(hut);
    level.GetFlow().PauseGame(false);
    Frame();
    EXPECT_EQ(CountChildren<BuildingActionButton>(hut), 0);
}

TEST_F(ResidentButtonsTest, HoveringTintsTheVillagerOnlyWhileTheButtonGaveTheTint)
{
    Building* hut = Place(BuildingType::ForesterHut, 5, 12);
    RecordingVillager* worker = AddWorker(hut);
    Frame();
    BuildingActionButton* button = FindChild<BuildingActionButton>(hut, 0);
    ASSERT_NE(button, nullptr);
    button->OnMouseEnter();
    Frame();
    EXPECT_TRUE(worker->marked);
    EXPECT_GT(button->GetHoverTime(), 0.0f);
    // The tint is the button's own: it takes it away when the mouse leaves.
    button->OnMouseLeave();
    Frame();
    EXPECT_FALSE(worker->marked);
    // A tint something else gave stays when the mouse leaves.
    worker->marked = true;
    button->OnMouseEnter();
    Frame();
    button->OnMouseLeave();
    Frame();
    EXPECT_TRUE(worker->marked);
    // Nor does the button take it away when it goes (the row's closing).
    button->ClearMark();
    EXPECT_TRUE(worker->marked);
}

TEST_F(ResidentButtonsTest, AClickSendsTheVillagerAwayAndTheRowClosesUp)
{
    Building* hut = Place(BuildingType::ForesterHut, 5, 12);
    RecordingVillager* first = AddWorker(hut);
    RecordingVillager* second = AddWorker(hut);
    Frame();
    ASSERT_EQ(CountChildren<BuildingActionButton>(hut), 2);
    BuildingActionButton* button = FindChild<BuildingActionButton>(hut, 0);
    button->OnMouseEnter();
    Frame();
    ASSERT_TRUE(first->marked);
    const size_t sounds = services.Only("sound Sounds/ForesterHutOut").size();

    button->OnClick();
    EXPECT_EQ(first->LastTask(), 6);
    EXPECT_EQ(first->LastTarget(), nullptr);
    EXPECT_FALSE(first->marked);
    EXPECT_EQ(services.Only("sound Sounds/ForesterHutOut").size(), sounds + 1);
    ASSERT_EQ(CountChildren<BuildingActionButton>(hut), 1);
    EXPECT_EQ(&FindChild<BuildingActionButton>(hut, 0)->GetCreature(), second);
    EXPECT_FLOAT_EQ(FindChild<BuildingActionButton>(hut, 0)->GetRect().x, RowX(hut, 0, 1));
    // The clicked button goes at the manager's next safe point.
    services.widgets.FlushDeletes();
    Frame();
    EXPECT_EQ(CountChildren<BuildingActionButton>(hut), 1);
}

TEST_F(ResidentButtonsTest, AVillagerWhoLeavesTheBuildingTakesItsButtonAlong)
{
    Building* hut = Place(BuildingType::ForesterHut, 5, 12);
    RecordingVillager* first = AddWorker(hut);
    AddWorker(hut);
    Frame();
    ASSERT_EQ(CountChildren<BuildingActionButton>(hut), 2);
    first->Put(StovikTask::Idle, nullptr);
    Frame();
    ASSERT_EQ(CountChildren<BuildingActionButton>(hut), 1);
    EXPECT_FLOAT_EQ(FindChild<BuildingActionButton>(hut, 0)->GetRect().x, RowX(hut, 0, 1));
    services.widgets.FlushDeletes();
}

} // namespace
