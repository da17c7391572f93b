#include "DecorFixture.h"

#include "framework/graphics/Animation.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/common/Balance.h"
#include "game/creatures/FlyingDecor.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/MovingDecor.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelGrid.h"

namespace
{

using RoamingDecorTest = DecorFixture;

// The name of the sequence the creature shows; empty for none.
std::string Showing(Creature& creature)
{
    AnimationSequence* sequence = creature.GetCurrentAnimation();
    return sequence != nullptr ? std::string(sequence->name.c_str()) : std::string();
}

bool StartsWith(const std::string& text, const char* start)
{
    return text.rfind(start, 0) == 0;
}

void Forbid(LevelScreen& level, int fromColumn, int fromRow, int toColumn, int toRow)
{
    for (int row = fromRow; row <= toRow; ++row)
        for (int column = fromColumn; column <= toColumn; ++column)
            level.GetGrid().SetSquareForbidden(column, row);
}

TEST_F(RoamingDecorTest, AnAnimalWithoutFreeGroundLeavesTheLevelOnce)
{
    Forbid(level, 8, 8, 12, 12);
    EXPECT_EQ(Add(Record("Common.Rabbit", {{u"position", Point(At(10, 10))},
                                           {u"radiusX", u"2"},
                                           {u"radiusY", u"2"},
                                           {u"count", u"3"}})),
              0);
    EXPECT_TRUE(All<MovingDecor>().empty());
    // Deleted once at the safe point (the address sanitizer sees a second one),
    // and out of the level's creatures: the level's start does not reach it.
    services.widgets.FlushDeletes();
    services.widgets.FlushDeletes();
    level.GetCreatures().StartCreatures();
}

TEST_F(RoamingDecorTest, AnAnimalWhoseGroundIsTakenLaterGoesWhenItLooksForItsNextSpot)
{
    RegisterAnimation("Animation/Decor/Rabbit", {"Walk/", "Idle/", "Run/", "Idle_01/"});
    ASSERT_EQ(
        Add(Record("Common.Rabbit",
                   {{u"position", Point(At(10, 10))}, {u"radiusX", u"1"}, {u"radiusY", u"1"}})),
        1);
    MovingDecor* rabbit = All<MovingDecor>()[0];
    EXPECT_EQ(SavedAnimalOf(*rabbit).roamArea, IntRect(9, 9, 3, 3));
    // It hops: it moves with its running pictures and rests with the hoppers'.
    const std::string hop = Showing(*rabbit);
    EXPECT_TRUE(StartsWith(hop, "Run/") || StartsWith(hop, "Idle_01/")) << hop;
    const Vector2 grid =
        level.GetGrid().ScreenToGrid(rabbit->GetMapPosition().x, rabbit->GetMapPosition().y);
    EXPECT_GE(grid.x, 9.0f);
    EXPECT_LT(grid.x, 12.0f);
    EXPECT_GE(grid.y, 9.0f);
    EXPECT_LT(grid.y, 12.0f);
    // A rabbit's cry when clicked.
    rabbit->OnClick(0.0f, 0.0f, 1);
    EXPECT_EQ(services.Only("sound Sounds/ScreamRabbit").size(), 1u);
    Forbid(level, 9, 9, 11, 11);
    rabbit->SetTask(CreatureTask::Idle, nullptr);
    EXPECT_FALSE(OnLevel(rabbit));
    // Out of the level's creatures too: the level's start, after it has been
    // deleted, does not reach it (the address sanitizer would see it).
    services.widgets.FlushDeletes();
    level.GetCreatures().StartCreatures();
}

TEST_F(RoamingDecorTest, AFishSwimsAnywhereInItsAreaAndAFlyingFishHidesUnderWater)
{
    const char* fishProps =
        "<Props>"
        "<Decor name=\"Sea.Fish.Blue\" animation=\"Animation/Sea/Fish\" type=\"moving\""
        " speed=\"20 20\"/>"
        "<Decor name=\"Sea.FlyingFish\" animation=\"Animation/Sea/Fish\" type=\"moving\""
        " speed=\"20 20\"/>"
        "</Props>";
    PropsLibrary sea;
    sea.Load(folder.Write("Sea.xml", fishProps));
    // A walker would show its walking pictures; a fish swims in its one loop.
    RegisterAnimation("Animation/Sea/Fish", {"Default", "Walk/", "Idle/"});
    // Water squares are forbidden ground; fish swim there all the same.
    Forbid(level, 4, 4, 8, 8);
    auto place = [&](const char* prop, int column, int row)
    {
        return AddDecorFromRecord(
            level,
            Record(prop,
                   {{u"position", Point(At(column, row))}, {u"radiusX", u"2"}, {u"radiusY", u"2"}}),
            sea, "Sea.xml");
    };
    ASSERT_EQ(place("Sea.Fish.Blue", 6, 6), 1);
    MovingDecor* fish = All<MovingDecor>()[0];
    EXPECT_EQ(Showing(*fish), "Default");
    EXPECT_TRUE(fish->GetTopCommand().isMove);
    Run(2.0f);
    EXPECT_TRUE(OnLevel(fish));

    // A flying fish (it moves as the walkers do, on the ground beside the
    // water) starts under water, out of sight, for 3 to 5 seconds.
    ASSERT_EQ(place("Sea.FlyingFish", 12, 12), 1);
    MovingDecor* flyer = All<MovingDecor>()[1];
    EXPECT_EQ(Showing(*flyer), "");
    const float dive = SavedAnimalOf(*flyer).diveTimer;
    EXPECT_GE(dive, 3.0f);
    EXPECT_LE(dive, 5.0f);
}

TEST_F(RoamingDecorTest, AClickedRabbitScreamsAndRuns)
{
    Add(Record("Common.Rabbit",
               {{u"position", Point(At(10, 10))}, {u"radiusX", u"3"}, {u"radiusY", u"3"}}));
    MovingDecor* rabbit = All<MovingDecor>()[0];
    rabbit->OnClick(0.0f, 0.0f, 1);
    EXPECT_EQ(services.Only("sound Sounds/ScreamRabbit").size(), 1u);
    bool running = false;
    for (const CreatureCommand& command : rabbit->GetCommands())
        running = running || command.task == MovingDecor::RunAwayTask ||
                  command.action == CreatureAction::Wait;
    EXPECT_TRUE(running);
    EXPECT_EQ(rabbit->GetCommands()[0].action, MovingDecor::RoamAction);
}

// The animal looks about every tenth of a second and runs from the first
// villager it finds closer than its detection radius.
TEST_F(RoamingDecorTest, ARabbitRunsFromAVillagerOnlyOnceTheVillagerComesNear)
{
    Add(Record("Common.Rabbit",
               {{u"position", Point(At(10, 10))}, {u"radiusX", u"3"}, {u"radiusY", u"3"}}));
    MovingDecor* rabbit = All<MovingDecor>()[0];
    auto* villager = new Stovik(WString(u"Mister X"), 0, nullptr);
    level.AddEntity(villager);
    auto runs = [&]
    {
        for (const CreatureCommand& command : rabbit->GetCommands())
            if (command.task == MovingDecor::RunAwayTask)
                return true;
        return false;
    };
    const float radius = Balance::MovingDecorDetectionRadius;
    villager->SetMapPosition(rabbit->GetMapPosition() + Vector2(radius + 5.0f, 0.0f));
    rabbit->MoveStep(0.2f);
    EXPECT_FALSE(runs());
    villager->SetMapPosition(rabbit->GetMapPosition() + Vector2(0.0f, radius - 5.0f));
    rabbit->MoveStep(0.2f);
    EXPECT_TRUE(runs());
}

TEST_F(RoamingDecorTest, BirdsAndCloudsWaitHiddenThenCrossAndACloudAlwaysComesFromTheLeft)
{
    Balance::NextBirdTime = FloatRange(2.0f, 2.0f);
    Balance::NextCloudTime = FloatRange(3.0f, 3.0f);
    ASSERT_EQ(Add(Record("Common.Seagull", {{u"count", u"2"}})), 2);
    ASSERT_EQ(Add(Record("Common.Cloud", {{u"position", u"0 200"}, {u"scale", u"2"}})), 1);
    const auto flyers = All<FlyingDecor>();
    ASSERT_EQ(flyers.size(), 3u);
    FlyingDecor* cloud = flyers[2];
    // A cloud is drawn over everything of the level, at its scale.
    EXPECT_EQ(cloud->GetSortBox().x, static_cast<float>(level.GetGrid().GetWidth()));
    EXPECT_EQ(cloud->GetSortBox().y, static_cast<float>(level.GetGrid().GetHeight()));
    EXPECT_EQ(SavedFlyerOf(*cloud).scale, 2.0f);
    for (FlyingDecor* flyer : flyers)
    {
        EXPECT_FALSE(flyer->IsVisible());
        EXPECT_EQ(flyer->GetTopCommand().action, CreatureAction::Hidden);
    }
    Run(2.1f);
    EXPECT_TRUE(flyers[0]->IsVisible());
    EXPECT_TRUE(flyers[0]->GetTopCommand().isMove);
    EXPECT_FALSE(cloud->IsVisible());
    Run(1.0f);
    ASSERT_TRUE(cloud->IsVisible());
    EXPECT_FALSE(SavedFlyerOf(*cloud).fromRight);
    EXPECT_LT(cloud->GetMapPosition().x, 100.0f);
    EXPECT_GT(cloud->GetTopCommand().point.x, 1024.0f);
    EXPECT_EQ(cloud->GetDrawLayer(), 1);
}

TEST_F(RoamingDecorTest, AHugeCountIsCutAndLogged)
{
    EXPECT_EQ(Add(Record("Common.Seagull", {{u"count", u"100000"}})), 50);
    EXPECT_EQ(logs.Count("asks for 100000; 50 are made"), 1);
}

} // namespace
