#include "DecorFixture.h"

#include "framework/gui/WidgetManager.h"
#include "game/app/common/Balance.h"
#include "game/creatures/FlyingDecor.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/MovingDecor.h"
#include "game/creatures/Stovik.h"

namespace
{

using RoamingDecorTest = DecorFixture;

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
    EXPECT_TRUE(level.GetCreatures().GetAll().empty());
    // Deleted once at the safe point (the address sanitizer sees a second one).
    services.widgets.FlushDeletes();
    services.widgets.FlushDeletes();
}

TEST_F(RoamingDecorTest, AnAnimalWhoseGroundIsTakenLaterGoesWhenItLooksForItsNextSpot)
{
    ASSERT_EQ(
        Add(Record("Common.Rabbit",
                   {{u"position", Point(At(10, 10))}, {u"radiusX", u"1"}, {u"radiusY", u"1"}})),
        1);
    MovingDecor* rabbit = All<MovingDecor>()[0];
    EXPECT_EQ(rabbit->GetRoamArea(), IntRect(9, 9, 3, 3));
    EXPECT_EQ(rabbit->GetMotion(), MovingDecor::Hops);
    EXPECT_EQ(rabbit->GetAnimal(), MovingDecor::Rabbit);
    const Vector2 grid =
        level.GetGrid().ScreenToGrid(rabbit->GetMapPosition().x, rabbit->GetMapPosition().y);
    EXPECT_GE(grid.x, 9.0f);
    EXPECT_LT(grid.x, 12.0f);
    EXPECT_GE(grid.y, 9.0f);
    EXPECT_LT(grid.y, 12.0f);
    Forbid(level, 9, 9, 11, 11);
    rabbit->SetTask(CreatureTask::Idle, nullptr);
    EXPECT_FALSE(OnLevel(rabbit));
    EXPECT_TRUE(level.GetCreatures().GetAll().empty());
    // The level's start finds it gone and starts nothing.
    level.GetCreatures().StartCreatures();
    services.widgets.FlushDeletes();
}

TEST_F(RoamingDecorTest, AFishSwimsAnywhereInItsAreaAndAFlyingFishHidesUnderWater)
{
    const char* fishProps = "<Props>"
                            "<Decor name=\"Sea.Fish.Blue\" type=\"moving\" speed=\"20 20\"/>"
                            "<Decor name=\"Sea.FlyingFish\" type=\"moving\" speed=\"20 20\"/>"
                            "</Props>";
    PropsLibrary sea;
    sea.Load(folder.Write("Sea.xml", fishProps));
    // Water squares are forbidden ground; fish swim there all the same.
    Forbid(level, 4, 4, 8, 8);
    ASSERT_EQ(AddDecorFromRecord(
                  level,
                  Record("Sea.Fish.Blue",
                         {{u"position", Point(At(6, 6))}, {u"radiusX", u"2"}, {u"radiusY", u"2"}}),
                  sea, "Sea.xml"),
              1);
    MovingDecor* fish = All<MovingDecor>()[0];
    EXPECT_EQ(fish->GetMotion(), MovingDecor::Swims);
    EXPECT_TRUE(fish->GetTopCommand().isMove);
    Run(2.0f);
    EXPECT_TRUE(OnLevel(fish));

    MovingDecor flyer(sea.Find("Sea.FlyingFish"));
    EXPECT_EQ(flyer.GetAnimal(), MovingDecor::FlyingFish);
    EXPECT_GE(flyer.GetDiveTimer(), 3.0f);
    EXPECT_LE(flyer.GetDiveTimer(), 5.0f);
    EXPECT_EQ(flyer.GetCurrentAnimation(), nullptr);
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
    EXPECT_EQ(cloud->GetFlyKind(), FlyingDecor::Cloud);
    EXPECT_EQ(cloud->GetScale(), 2.0f);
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
    EXPECT_FALSE(cloud->IsFromRight());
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
