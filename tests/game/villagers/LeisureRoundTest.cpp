// A leisure building's serving round: a standing theatre or bath house idles
// in its serving state from its placement on; at the round's end the theatre
// lets its whole audience go and the bath house one bather, the cauldron the
// one whose meal is over and the nest the rider its dragon set down, each
// with the wish met, which a MeetWishes goal counts.
#include "VillagerWorkFixture.h"

#include "game/app/common/ItemType.h"
#include "game/creatures/LevelCreatures.h"
#include "game/level/GameEventListener.h"
#include "game/level/LevelEconomy.h"
#include "game/level/goals/GoalKinds.h"
#include "tests/game/support/GoalProgressText.h"

namespace
{

using LeisureRoundTest = VillagerWorkFixture;

class WishCount : public GameEventListener
{
public:
    void OnHumanEvent(int32_t code, Stovik* villager) override
    {
        if (code == 0 && villager != nullptr)
            wishes.push_back(villager->GetLastWishMet());
    }
    std::vector<int> wishes;
};

TEST_F(LeisureRoundTest, AStandingLeisureBuildingServesASiteWaits)
{
    EXPECT_EQ(Place(BuildingType::Theatre, 4, 4)->GetState(), BuildingAction::ServeVisitors);
    EXPECT_EQ(Place(BuildingType::BathHouse, 4, 9)->GetState(), BuildingAction::ServeVisitors);
    EXPECT_EQ(PlaceSite(BuildingType::Theatre, 8, 4)->GetState(), BuildingAction::Idle);
    EXPECT_EQ(Place(BuildingType::Statue, 8, 9)->GetState(), BuildingAction::Idle);
}

TEST_F(LeisureRoundTest, TheRoundsEndMeetsTheVisitorsWishesAndLeavesTheReward)
{
    WishCount log;
    level.GetEventListeners().Add(&log);
    MeetWishesGoal shows(level);
    ASSERT_TRUE(shows.ParseAttribute(u"wish", u"Theatre"));
    ASSERT_TRUE(shows.ParseAttribute(u"count", u"2"));
    shows.Start();
    // One more show wanted: its "n left" in the HUD shows the exact count.
    RemainTextScope remainText;
    MeetWishesGoal threeShows(level);
    ASSERT_TRUE(threeShows.ParseAttribute(u"wish", u"Theatre"));
    ASSERT_TRUE(threeShows.ParseAttribute(u"count", u"3"));
    threeShows.Start();
    const auto shownLeft = [&]
    {
        threeShows.Update();
        return ProgressOf(threeShows);
    };
    Building* theatre = Place(BuildingType::Theatre, 4, 4);
    Building* bath = Place(BuildingType::BathHouse, 4, 9);

    // Two fans watch the show; two bathers are in the bath.
    std::vector<RecordingVillager*> fans, bathers;
    for (int i = 0; i < 2; ++i)
    {
        fans.push_back(AddVillagerAt(8 + i, 8));
        fans.back()->SetWish(WishTheatre);
        fans.back()->SetTask(StovikTask::Visit, theatre);
        bathers.push_back(AddVillagerAt(8 + i, 10));
        bathers.back()->SetWish(WishBath);
        bathers.back()->SetTask(StovikTask::Visit, bath);
    }

    theatre->OnEvent(BuildingAction::ServeVisitors);
    EXPECT_TRUE(theatre->GetMembers().IsEmpty());
    for (RecordingVillager* fan : fans)
    {
        EXPECT_FALSE(fan->HasTimedEffect(EffectTheatreWish));
        EXPECT_EQ(fan->LastTask(), StovikTask::Smile);
    }
    EXPECT_EQ(shownLeft(), "1 left");
    EXPECT_TRUE(shows.IsCompleted());

    // The bath house serves one bather a round; the bath wishes do not count
    // for the theatre's goal.
    bath->OnEvent(BuildingAction::ServeVisitors);
    EXPECT_EQ(bath->GetMembers().GetCount(), 1);
    EXPECT_FALSE(bathers[0]->HasTimedEffect(EffectBathWish));
    EXPECT_TRUE(bathers[1]->HasTimedEffect(EffectBathWish));
    bath->OnEvent(BuildingAction::ServeVisitors);
    EXPECT_TRUE(bath->GetMembers().IsEmpty());
    EXPECT_EQ(log.wishes, (std::vector<int>{WishTheatre, WishTheatre, WishBath, WishBath}));
    EXPECT_EQ(shownLeft(), "1 left");
    // An empty round changes nothing.
    bath->OnEvent(BuildingAction::ServeVisitors);
    EXPECT_EQ(log.wishes.size(), 4u);
    level.GetEventListeners().Remove(&log);
}

// A meal ends the eater's hunger and counts as its food wish met, whether
// it asked for food or its wish had lapsed into hunger; the others go on
// eating at their places. While the stock cannot feed another the queue is
// sent away, else the first in it comes to eat. The rider the dragon sets
// down has the flight wish met.
TEST_F(LeisureRoundTest, AMealOrARideMeetsTheWishOfTheOneWhoseTurnIsOver)
{
    WishCount log;
    level.GetEventListeners().Add(&log);
    level.GetEconomy().SetResourceAmount(ItemType::Food, 0); // the meals took the last of it
    Building* cauldron = Place(BuildingType::Cauldron, 4, 4);
    RecordingVillager* eating = AddVillagerAt(8, 8);
    eating->SetWish(WishFood);
    eating->SetTask(StovikTask::Visit, cauldron);
    level.GetCreatures().SetEatingPlace(0, eating);
    RecordingVillager* hungry = AddVillagerAt(9, 8);
    hungry->StartTimer(EffectHunger);
    hungry->SetTask(StovikTask::Visit, cauldron);
    RecordingVillager* sentAway = AddVillagerAt(10, 8);
    sentAway->SetWish(WishFood);
    sentAway->SetTask(StovikTask::Queue, cauldron);

    // The hungry one's meal is over (its place is free again): its hunger
    // ends with the food wish met; the one at place 0 eats on.
    cauldron->OnEvent(BuildingAction::ServeVisitors);
    EXPECT_FALSE(hungry->HasTimedEffect(EffectHunger));
    EXPECT_FALSE(hungry->HasTimedEffect(EffectFoodWish));
    EXPECT_EQ(hungry->GetLastWishMet(), WishFood);
    EXPECT_NE(hungry->LastTask(), StovikTask::Smile); // no recipes book: no smile
    ASSERT_EQ(cauldron->GetMembers().GetCount(), 1);
    EXPECT_EQ(cauldron->GetMembers()[0], eating);
    EXPECT_TRUE(eating->HasTimedEffect(EffectFoodWish));
    EXPECT_TRUE(sentAway->HasTimedEffect(EffectFoodWish));
    EXPECT_TRUE(sentAway->LastTask() == StovikTask::NextJob ||
                sentAway->LastTask() == StovikTask::Resume);

    // With food in the stock the next in the queue comes in to eat.
    level.GetEconomy().SetResourceAmount(ItemType::Food, 5);
    RecordingVillager* next = AddVillagerAt(10, 9);
    next->SetWish(WishFood);
    next->SetTask(StovikTask::Queue, cauldron);
    level.GetCreatures().SetEatingPlace(0, nullptr);
    cauldron->OnEvent(BuildingAction::ServeVisitors);
    EXPECT_FALSE(eating->HasTimedEffect(EffectFoodWish));
    EXPECT_EQ(next->LastTask(), StovikTask::Visit);

    Building* nest = Place(BuildingType::DragonNest, 4, 10);
    RecordingVillager* rider = AddVillagerAt(9, 12);
    rider->SetWish(WishDino);
    rider->SetTask(StovikTask::Visit, nest);
    nest->OnEvent(BuildingAction::ServeVisitors);
    EXPECT_FALSE(rider->HasTimedEffect(EffectDinoWish));
    EXPECT_EQ(rider->LastTask(), StovikTask::Smile);
    EXPECT_TRUE(nest->GetMembers().IsEmpty());
    EXPECT_EQ(log.wishes, (std::vector<int>{WishFood, WishFood, WishDino}));
    level.GetEventListeners().Remove(&log);
}

} // namespace
