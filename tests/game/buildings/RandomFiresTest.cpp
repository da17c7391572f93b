#include "game/buildings/LevelFires.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"

#include <functional>

namespace
{

struct RandomFiresTest : PlacedBuildingsFixture
{
    RandomFiresTest()
    {
        exposed = Place(BuildingType::House, 8, 16);
        guarded = Place(BuildingType::House, 16, 10);
        Place(BuildingType::Well, 19, 10); // range 2 reaches column 17
    }

    // The play clocks start with the player's first touch of an entity.
    void Touch() { level.GetEventListeners().FireEntityEvent(0, exposed); }

    // Updates the level in steps of a fifth of a second for the seconds.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.2f)
            level.Update(0.2f);
    }

    Building* exposed = nullptr;
    Building* guarded = nullptr;
};

TEST_F(RandomFiresTest, AHouseCatchesFireWhenTheTimerRunsOutAndOneByAWellNeverDoes)
{
    // The well guards the one house: the random fires never choose it.
    ASSERT_FALSE(guarded->CanBeRobbed());
    ASSERT_TRUE(exposed->CanBeRobbed());
    Touch();
    // The first running frame draws the timer.
    level.Update(0.01f);
    const float due = level.GetFires().GetNextRandomFire();
    EXPECT_GE(due, Balance::RandomFireAppearPeriod.min);
    EXPECT_LE(due, Balance::RandomFireAppearPeriod.max);

    Run(due - 0.5f);
    EXPECT_FALSE(exposed->IsBurning());
    Run(1.0f);
    EXPECT_TRUE(exposed->IsBurning());
    EXPECT_FALSE(guarded->IsBurning());
    // The next fire is drawn from the period again.
    EXPECT_GT(level.GetFires().GetNextRandomFire(), Balance::RandomFireAppearPeriod.min - 1.0f);
    EXPECT_LE(level.GetFires().GetNextRandomFire(), Balance::RandomFireAppearPeriod.max);

    // Long after the first house has burnt out, several timers later, the
    // house by the well still stands untouched.
    Run(4.0f * Balance::RandomFireAppearPeriod.max);
    EXPECT_TRUE(exposed->IsBurnOut());
    EXPECT_FALSE(guarded->IsBurning());
    EXPECT_FALSE(guarded->IsBurnOut());
}

TEST_F(RandomFiresTest, NoFireBreaksOutWhereTheLevelOrItsClocksDoNotAllowIt)
{
    struct Case
    {
        const char* what;
        std::function<void(RandomFiresTest&)> setUp;
    };
    // In this order: the first case runs before the player's first touch.
    const Case cases[] = {
        {"nobody touched anything yet", [](RandomFiresTest&) {}},
        {"the levels list allows no fire",
         [](RandomFiresTest& t)
         {
             t.Touch();
             t.level.GetFires().SetFireAvailable(false);
         }},
        {"the main menu's village", [](RandomFiresTest& t) { t.level.SetMenuLevel(true); }},
        {"the level script paused the game",
         [](RandomFiresTest& t) { t.level.GetFlow().SetScriptPaused(true); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        level.GetFires().SetFireAvailable(true);
        level.SetMenuLevel(false);
        level.GetFlow().SetScriptPaused(false);
        c.setUp(*this);
        const float due = level.GetFires().GetNextRandomFire();
        Run(Balance::RandomFireAppearPeriod.max + 1.0f);
        EXPECT_FALSE(exposed->IsBurning());
        EXPECT_FLOAT_EQ(level.GetFires().GetNextRandomFire(), due);
    }
}

} // namespace
