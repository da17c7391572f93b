// A leisure building's serving round: a standing theatre or bath house idles
// in its serving state from its placement on; at the round's end the theatre
// lets its whole audience go and the bath house one bather, each with the
// wish met, which a MeetWishes goal counts.
#include "VillagerWorkFixture.h"

#include "game/level/GameEventListener.h"
#include "game/level/goals/GoalKinds.h"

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
    EXPECT_EQ(shows.GetMet(), 2);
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
    EXPECT_EQ(shows.GetMet(), 2);
    // An empty round changes nothing.
    bath->OnEvent(BuildingAction::ServeVisitors);
    EXPECT_EQ(log.wishes.size(), 4u);
    level.GetEventListeners().Remove(&log);
}

} // namespace
