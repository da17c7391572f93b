// Building actions, their costs and results, the building's frame and its
// production, driven through the level as the game drives them.
#include "game/buildings/Building.h"

#include "game/app/common/Balance.h"
#include "game/level/GameEventListener.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/support/HourglassPictures.h"
#include "tests/game/support/KindPictures.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The numbers the tests below work out their results from. The House has two Upgrade entries and
// so three levels, 0 to 2. The Windmill takes no time to build, which makes it finish without
// builders. The GoldField and the AppleTree have a deposit that can run out.
const char* const TestBalance =
    "<?xml version=\"1.0\"?>\n"
    "<Balance>\n"
    "<Constructions>\n"
    "  <MainBuilding squaresOccupied=\"3 3\" income=\"5\"><Upgrade/></MainBuilding>\n"
    "  <House squaresOccupied=\"2 2\" cost=\"Wood:5,Gold:3\" costTime=\"10\" "
    "maxConstructors=\"2\" income=\"7\">\n"
    "    <Upgrade cost=\"Wood:20\" costTime=\"6\" maxConstructors=\"1\" income=\"9\"/>\n"
    "    <Upgrade cost=\"Wood:30\"/>\n"
    "  </House>\n"
    "  <Windmill squaresOccupied=\"2 2\" cost=\"Wood:10,Food:4\" costTime=\"0\"/>\n"
    "  <Statue squaresOccupied=\"1 1\" cost=\"Gold:2\" costTime=\"5\" maxConstructors=\"1\"/>\n"
    "  <GarbageBase squaresOccupied=\"2 2\" costTime=\"4\" maxConstructors=\"2\"/>\n"
    "  <ForesterHut squaresOccupied=\"2 2\" income=\"3\" maxWorkers=\"2\"/>\n"
    "  <GoldField squaresOccupied=\"2 2\" income=\"70\" resourceDeposit=\"100\" "
    "maxWorkers=\"1\"/>\n"
    "  <AppleTree squaresOccupied=\"1 1\" income=\"4\" resourceDeposit=\"10\" "
    "maxWorkers=\"1\" maxConstructors=\"1\" incomeTime=\"4\"/>\n"
    "</Constructions>\n"
    "</Balance>\n";

// Counts the construction events of the level.
class ConstructionLog : public GameEventListener
{
public:
    void OnConstructionEvent(int32_t code, Building* building) override
    {
        events.push_back({code, building});
    }
    // Looks only at the codes. The stored building pointers may belong to buildings that have been
    // deleted since, so they must not be followed here.
    int Count(int32_t code) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [code](const auto& e) { return e.first == code; }));
    }
    // In the order they were reported. The list is not cleared between the cases of a test, so
    // counts add up over a whole test.
    std::vector<std::pair<int32_t, Building*>> events;
};

struct BuildingActionsFixture : testing::Test
{
    // The level hangs under the widget root, whose delete queue later frees the entities it
    // removes. The listener is added at once, so it hears every construction event a test causes.
    BuildingActionsFixture()
    {
        services.widgets.AddChild(&level);
        level.GetEventListeners().Add(&construction);
    }
    // Undoes the constructor while all members still exist. The log is declared after the level
    // and dies before it, so the level must let go of it first.
    ~BuildingActionsFixture() override
    {
        level.GetEventListeners().Remove(&construction);
        services.widgets.RemoveChild(&level);
    }

    // A building the player ordered, standing with its anchor at the square.
    Building* Place(int type, int column, int row)
    {
        return PlaceOnLevel(level, type, column, row);
    }
    // A site the level file gives: it waits for builders.
    Building* PlaceSite(int type, int column, int row)
    {
        return PlaceSiteOnLevel(level, type, column, row);
    }
    // Sets the amounts and does not add to them: 4 wood followed by a stock of 5 gives 5, not 9.
    // The order is food, gold, wood.
    void Stock(int food, int gold, int wood) { StockLevel(level, food, gold, wood); }
    // Frames of the level's own update, `seconds` in steps of `step`.
    void Run(float seconds, float step = 0.05f)
    {
        // The half step keeps rounding errors in t from adding or losing a frame: 0.5 s in steps
        // of 0.05 gives exactly 10 updates. A time shorter than half a step gives none.
        for (float t = 0.0f; t + step * 0.5f < seconds; t += step)
            level.Update(step);
    }
    // Compares addresses only, so it can be asked about an entity that has already been taken off
    // the level.
    bool OnLevel(const LevelEntity* entity) const
    {
        const auto& all = level.GetEntities();
        return std::find(all.begin(), all.end(), entity) != all.end();
    }
    // The entities the level removed with deletion are deleted here.
    void DeletePending() { services.widgets.FlushDeletes(); }

    LogCapture logs;
    // Must stay above the level, which is built from its links and must be gone before it.
    FakeGameServices services;
    LevelScreen level{services.Links()};
    ConstructionLog construction;
    // After the level: it is made under the defaults, and the test's balance
    // goes before the level does.
    BalanceScope balance{TestBalance};
};

// Writes each entry as id:amount in the list's own order. Two lists therefore match only if their
// order is the same too, and a failed check prints both in readable form.
std::string Describe(const AmountList& list)
{
    std::string text;
    for (int i = 0; i < list.GetCount(); ++i)
        text += std::to_string(list[i].id) + ":" + std::to_string(list[i].amount) + " ";
    return text;
}

// ---- costs

TEST_F(BuildingActionsFixture, EachActionCostsWhatItsRuleSays)
{
    struct Case
    {
        int type;
        int action;
        bool fireCostsGold;
        AmountList expected;
    };
    const Case cases[] = {
        // Build: the level's cost; repair half of it, truncated.
        {BuildingType::House, BuildingAction::Construct, false,
         []
         {
             // Wood before gold, as in the balance, because the comparison by text depends on the
             // order.
             AmountList l(ItemType::Wood, 5);
             l.Add(ItemType::Gold, 3);
             return l;
         }()},
        {BuildingType::House, BuildingAction::Repair, false,
         []
         {
             // Each resource is halved by itself and rounded down: 5 wood give 2 and 3 gold give
             // 1.
             AmountList l(ItemType::Wood, 2);
             l.Add(ItemType::Gold, 1);
             return l;
         }()},
        // Upgrade: the next level's cost.
        {BuildingType::House, BuildingAction::Upgrade, false, AmountList(ItemType::Wood, 20)},
        // Putting out a fire: every resource of the build cost summed into
        // wood (or gold), times 0.5.
        {BuildingType::Windmill, BuildingAction::PutOutFire, false, AmountList(ItemType::Wood, 7)},
        {BuildingType::Windmill, BuildingAction::PutOutFire, true, AmountList(ItemType::Gold, 7)},
        // Demolishing and serving are free.
        {BuildingType::House, BuildingAction::Demolish, false, AmountList()},
        {BuildingType::House, BuildingAction::ServeVisitors, false, AmountList()},
        {BuildingType::Windmill, BuildingAction::BuySavageHut, false,
         []
         {
             // The full build cost of the Windmill, 10 wood and 4 food. Putting out its fire sums
             // the same two numbers instead: 14 times 0.5 is 7 of a single resource.
             AmountList l(ItemType::Wood, 10);
             l.Add(ItemType::Food, 4);
             return l;
         }()},
    };
    int column = 1;
    for (const Case& c : cases)
    {
        // A global switch, so it is set anew for each case and the choice of one case does not
        // carry over to the next.
        Balance::putOutFireRequireGold = c.fireCostsGold;
        Building* building = Place(c.type, column, 1);
        // The widest building here takes two squares, so steps of three columns keep all the
        // buildings of this test apart.
        column += 3;
        AmountList cost;
        building->GetCost(cost, c.action);
        EXPECT_EQ(Describe(cost), Describe(c.expected))
            << BuildingTypeName(c.type) << " action " << c.action;
    }
}

TEST_F(BuildingActionsFixture, CostsOfLevelsTheBalanceDoesNotHaveAreEmpty)
{
    // Starts with an entry on purpose: a lookup that finds nothing must empty the list and not
    // leave the old gold in it.
    AmountList cost(ItemType::Gold, 1);
    GetBuildingCost(cost, BuildingType::House, 3);
    EXPECT_TRUE(cost.IsEmpty());
    GetBuildingCost(cost, BuildingType::House, -1);
    EXPECT_TRUE(cost.IsEmpty());
    GetBuildingCost(cost, 99, 0);
    EXPECT_TRUE(cost.IsEmpty());
    // Level 2 is the last one the House has, from its second Upgrade entry. The same list is used
    // again, so it also shows that a failed lookup does no lasting harm.
    GetBuildingCost(cost, BuildingType::House, 2);
    EXPECT_EQ(cost.GetAmount(ItemType::Wood), 30);
}

// ---- starting

TEST_F(BuildingActionsFixture, AnActionTheLevelCannotAffordChangesNothing)
{
    HourglassPictures hourglass;
    Building* house = PlaceSite(BuildingType::House, 2, 2);
    Stock(0, 3, 4); // one wood short
    // The 3 gold would be enough, but the wood is not. The cost is paid as a whole or not at all,
    // so the gold checked below must still be there.
    EXPECT_FALSE(house->StartAction(BuildingAction::Construct, true));
    EXPECT_EQ(house->GetState(), BuildingAction::Idle);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 4);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 3);
    EXPECT_EQ(construction.Count(ConstructionEvent::Constructing), 0);

    Stock(0, 3, 5);
    EXPECT_TRUE(house->StartAction(BuildingAction::Construct, true));
    EXPECT_EQ(house->GetState(), BuildingAction::Construct);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 0);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 0);
    EXPECT_EQ(house->GetActionTime(), 10.0f);
    // It needs builders: with none it waits under the hourglass.
    house->UpdatePresentation(0.5f);
    house->UpdatePresentation(0.5f);
    EXPECT_TRUE(hourglass.ShownBy(*house));
    // Equal to the 5 wood and 3 gold just paid. It drops back to 0 when a construction is rolled
    // back or cancelled, as later tests check.
    EXPECT_EQ(ConstructionScorePart(level), 8);
    EXPECT_EQ(construction.Count(ConstructionEvent::Constructing), 1);

    // A refused cost was never paid: refused while the construction runs,
    // an upgrade leaves the construction's refund as it was.
    EXPECT_FALSE(house->StartAction(BuildingAction::Upgrade, true));
    // The refund must be the construction's 5 wood and 3 gold. Had the refused upgrade left its
    // own cost behind, 20 wood would come back.
    EXPECT_TRUE(house->StartAction(BuildingAction::Cancel, true));
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 5)
        << "a refused cost was never paid";
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 3);
}

TEST_F(BuildingActionsFixture, AZeroTimeActionCompletesByItselfInTheFirstUnpausedFrame)
{
    HourglassPictures hourglass;
    Building* mill = PlaceSite(BuildingType::Windmill, 2, 2);
    Stock(4, 0, 10);
    ASSERT_TRUE(mill->StartAction(BuildingAction::Construct, true));
    // It runs by itself: no hourglass waits for builders.
    mill->UpdatePresentation(0.5f);
    mill->UpdatePresentation(0.5f);
    EXPECT_FALSE(hourglass.ShownBy(*mill));

    level.GetFlow().SetScriptPaused(true);
    // Ten frames go by, yet the action that needs no time at all does not finish, because the
    // script pause stops it.
    Run(0.5f);
    EXPECT_EQ(mill->GetState(), BuildingAction::Construct) << "a script pause holds every action";

    level.GetFlow().SetScriptPaused(false);
    // One short frame is enough for an action of zero length. Its length does not matter.
    level.Update(0.02f);
    EXPECT_EQ(mill->GetState(), BuildingAction::Idle);
    EXPECT_TRUE(mill->WasConstructed());
    EXPECT_FALSE(mill->IsConstructionRequired());
    EXPECT_EQ(construction.Count(ConstructionEvent::Constructed), 1);
    // Running by itself ended with the construction: the next action that
    // needs hands waits for them under the hourglass.
    mill->SetOnFire();
    // Plenty of everything, so the next order cannot fail for its cost and only the missing hands
    // are tested.
    Stock(100, 100, 100);
    ASSERT_TRUE(mill->StartAction(BuildingAction::PutOutFire, false));
    mill->UpdatePresentation(0.5f);
    mill->UpdatePresentation(0.5f);
    EXPECT_TRUE(hourglass.ShownBy(*mill));
}

TEST_F(BuildingActionsFixture, ASiteFromTheLevelFileStaysIdleUntilBuildersCome)
{
    Building* house = PlaceSite(BuildingType::House, 2, 2);
    // More than the house costs, so it stays idle for want of an order and not for want of
    // resources.
    Stock(0, 50, 50);
    Run(3.0f);
    EXPECT_EQ(house->GetState(), BuildingAction::Idle);
    EXPECT_TRUE(house->IsConstructionRequired());

    // Ordered, but nobody has arrived: no progress.
    ASSERT_TRUE(house->StartAction(BuildingAction::Construct, true));
    Run(3.0f);
    EXPECT_EQ(house->GetProgress(), 0.0f);
}

TEST_F(BuildingActionsFixture, BuildersAndTheSawSetTheBuildingTime)
{
    struct Case
    {
        int builders;
        bool saw;
        float seconds; // of a 10 s construction
    };
    // One builder needs the full 10 s and two need half of it. The saw doubles the speed set just
    // below, so two builders with it need 10 / 2 / 2 = 2.5 s.
    const Case cases[] = {{2, false, 5.0f}, {1, false, 10.0f}, {2, true, 2.5f}};
    ItemValueTable[ItemType::ItemSaw - FirstQuestItem] = 2.0f;
    for (const Case& c : cases)
    {
        services.Profile().SetItem(ItemType::ItemSaw, c.saw);
        // Takes the bonus from the items the profile has, so it must come after SetItem and before
        // the work starts. It also runs in the cases without the saw, so that none of them depends
        // on an earlier one.
        level.GetEconomy().ApplyItemBonuses();
        Building* house = PlaceSite(BuildingType::House, 2, 2);
        Stock(0, 3, 5);
        ASSERT_TRUE(house->StartAction(BuildingAction::Construct, true));
        const std::vector<Stovik*> builders = SendBuilders(level, house, c.builders);
        // Stops a quarter of a second before the expected end, and the next run goes a quarter
        // past it. For 5 s the house is looked at after 4.75 and 5.25 s.
        Run(c.seconds - 0.25f);
        EXPECT_EQ(house->GetState(), BuildingAction::Construct)
            << c.builders << " builders, saw " << c.saw;
        Run(0.5f);
        EXPECT_EQ(house->GetState(), BuildingAction::Idle)
            << c.builders << " builders, saw " << c.saw;
        EXPECT_TRUE(house->WasConstructed());
        // A house needs no workers: its builders go.
        EXPECT_EQ(house->CountCreaturesInside(true), 0);
        // Frees the squares for the next case, which builds at the same place. The removed house
        // is only queued for deletion until the queue is flushed below.
        level.RemoveEntity(house, true);
        SendAway(level, builders);
        DeletePending();
    }
}

TEST_F(BuildingActionsFixture, TheFireworksSpeedUpEveryBuildingButTheMainBuilding)
{
    level.GetEconomy().SetFireworksOn(true);
    Building* house = PlaceSite(BuildingType::House, 2, 2);
    Building* main = Place(BuildingType::MainBuilding, 10, 10);
    Stock(0, 3, 5);
    ASSERT_TRUE(house->StartAction(BuildingAction::Construct, true));
    ASSERT_TRUE(main->StartAction(BuildingAction::Fireworks, false));
    // The main building's own show runs for its full time.
    EXPECT_EQ(main->GetActionTime(), Balance::FireworkBoostTime);
    SendBuilders(level, house, 2);
    // Two builders need 5 s, and the fireworks halve that to 2.5. The house is checked at 2.25 and
    // again at 2.75 s.
    Run(2.25f);
    EXPECT_EQ(house->GetState(), BuildingAction::Construct);
    Run(0.5f);
    EXPECT_EQ(house->GetState(), BuildingAction::Idle) << "2 builders at double speed: 2.5 s";
    EXPECT_EQ(main->GetState(), BuildingAction::Fireworks);
    // 2.75 s have passed already, so this stops 0.25 s before the end of the show. The half second
    // after it passes the end.
    Run(Balance::FireworkBoostTime - 3.0f);
    EXPECT_EQ(main->GetState(), BuildingAction::Fireworks);
    Run(0.5f);
    EXPECT_EQ(main->GetState(), BuildingAction::Idle);
    EXPECT_FALSE(level.GetEconomy().IsFireworksOn()) << "the show is over";
}

TEST_F(BuildingActionsFixture, RollBackRunsBackAtTwiceTheRateAndANewOrderContinuesFromIt)
{
    Building* house = PlaceSite(BuildingType::House, 2, 2);
    Stock(0, 3, 5);
    ASSERT_TRUE(house->StartAction(BuildingAction::Construct, true));
    SendBuilders(level, house, 2);
    Run(3.0f);
    // Two builders for 3 s do 6 of the 10 s of work. The tolerance covers one frame more or less,
    // which is 0.05 x 2 / 10 = 0.01.
    EXPECT_NEAR(house->GetProgress(), 0.6f, 0.011f);

    ASSERT_TRUE(house->StartAction(BuildingAction::RollBack, true));
    EXPECT_EQ(house->GetState(), BuildingAction::RollBack);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 5) << "the cost comes back";
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 3);
    EXPECT_EQ(ConstructionScorePart(level), 0);
    Run(0.5f);
    // Undoing runs at twice the building speed: 0.5 s x 2 builders x 2 is 2 of the 10 s, so 0.6
    // falls to 0.4.
    EXPECT_NEAR(house->GetProgress(), 0.4f, 0.011f);

    // Ordered again: paid again, and the work not yet undone stays.
    ASSERT_TRUE(house->StartAction(BuildingAction::Construct, true));
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 0);
    EXPECT_NEAR(house->GetProgress(), 0.4f, 0.011f);
    // The remaining 0.6 takes two builders 3 s. The checks at 2.75 and 3.25 s would fail if the
    // work had started again from zero, which takes 5 s.
    Run(2.75f);
    EXPECT_EQ(house->GetState(), BuildingAction::Construct);
    Run(0.5f);
    EXPECT_EQ(house->GetState(), BuildingAction::Idle);
    EXPECT_TRUE(house->WasConstructed());
}

TEST_F(BuildingActionsFixture, AFinishedRollBackLeavesAFileSiteIdleAndUnbuilt)
{
    Building* house = PlaceSite(BuildingType::House, 2, 2);
    Stock(0, 3, 5);
    ASSERT_TRUE(house->StartAction(BuildingAction::Construct, true));
    SendBuilders(level, house, 2);
    Run(3.0f);
    ASSERT_TRUE(house->StartAction(BuildingAction::RollBack, true));
    // 0.6 of a 10 s action undone by 2 builders at twice the rate: 1.5 s.
    Run(1.4f);
    // After 1.4 s, 0.56 of the 0.6 has been undone, so a little is still left. The next 0.2 s goes
    // past the end.
    EXPECT_EQ(house->GetState(), BuildingAction::RollBack);
    Run(0.2f);
    EXPECT_EQ(house->GetState(), BuildingAction::Idle);
    EXPECT_EQ(house->GetProgress(), 0.0f);
    EXPECT_TRUE(house->IsConstructionRequired());
    EXPECT_FALSE(house->WasConstructed());

    // Once the roll-back is over, a new order starts from nothing.
    ASSERT_TRUE(house->StartAction(BuildingAction::Construct, true));
    // The roll-back returned the 5 wood and 3 gold, which is why this second order can be paid
    // without stocking again.
    EXPECT_EQ(house->GetProgress(), 0.0f);
}

TEST_F(BuildingActionsFixture, CancellingRefundsThePaidCostOnce)
{
    // A site the player ordered goes away, refunded.
    Building* ordered = Place(BuildingType::House, 2, 2);
    Stock(0, 3, 5);
    ASSERT_TRUE(ordered->StartAction(BuildingAction::Construct, true));
    EXPECT_TRUE(ordered->StartAction(BuildingAction::Cancel, true));
    EXPECT_FALSE(OnLevel(ordered));
    // The building is deleted here, so the pointer must not be used after this line.
    DeletePending();
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 5);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 3);
    // The square must have let go of the building as well, or it would point to a deleted one.
    EXPECT_EQ(level.GetGrid().GetSquare(2, 2)->building, nullptr);

    // A site of the level file stays, idle; a second cancel gives nothing.
    Building* site = PlaceSite(BuildingType::House, 6, 6);
    // Paid with the refund of the first site, which is exactly the price of a house.
    ASSERT_TRUE(site->StartAction(BuildingAction::Construct, true));
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 0);
    EXPECT_TRUE(site->StartAction(BuildingAction::Cancel, true));
    EXPECT_TRUE(OnLevel(site));
    EXPECT_EQ(site->GetState(), BuildingAction::Idle);
    EXPECT_TRUE(site->IsConstructionRequired());
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 5);
    // Cancelling with nothing running still reports success. The refund was used up by the first
    // cancel, so the stock stays at 5 and 3.
    EXPECT_TRUE(site->StartAction(BuildingAction::Cancel, true));
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 5);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 3);
    EXPECT_EQ(ConstructionScorePart(level), 0);
    EXPECT_FALSE(services.Only("sound Sounds/BreakWork").empty());
}

TEST_F(BuildingActionsFixture, CancellingAFinishedActionRefundsNothing)
{
    Building* mill = PlaceSite(BuildingType::Windmill, 2, 2);
    Stock(4, 0, 10);
    ASSERT_TRUE(mill->StartAction(BuildingAction::Construct, true));
    // The Windmill takes no time, so a single frame finishes it. From then on the paid cost counts
    // as spent, and a cancel finds nothing to give back.
    level.Update(0.02f);
    ASSERT_TRUE(mill->WasConstructed());
    EXPECT_TRUE(mill->StartAction(BuildingAction::Cancel, true));
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), 0);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Food), 0);
    EXPECT_TRUE(OnLevel(mill));
}

// ---- results

TEST_F(BuildingActionsFixture, AnUpgradeRaisesTheLevelAndAnnouncesIt)
{
    Building* house = Place(BuildingType::House, 2, 2);
    EXPECT_TRUE(house->CanUpgrade());
    Stock(0, 0, 20);
    ASSERT_TRUE(house->StartAction(BuildingAction::Upgrade, true));
    EXPECT_EQ(house->GetActionTime(), 6.0f);
    EXPECT_EQ(construction.Count(ConstructionEvent::Upgrading), 1);
    // The first Upgrade entry allows one builder, who needs the full 6 s. The run goes a quarter
    // of a second further.
    SendBuilders(level, house, 1);
    Run(6.25f);
    EXPECT_EQ(house->GetUpgradeLevel(), 1);
    EXPECT_EQ(house->GetState(), BuildingAction::Idle);
    EXPECT_EQ(construction.Count(ConstructionEvent::Upgraded), 1);

    // The house stands at level 1 and its balance has a level 2, so the level's limit alone
    // forbids the upgrade. A limit of -1 means no limit, as the check after it shows.
    level.GetEconomy().SetMaxUpgradeLevel(1);
    EXPECT_FALSE(house->CanUpgrade()) << "the level allows no higher level";
    level.GetEconomy().SetMaxUpgradeLevel(-1);
    EXPECT_TRUE(house->CanUpgrade());
    // The balance gives the main building an Upgrade entry too, and no limit is set at this point.
    // It refuses all the same.
    EXPECT_FALSE(Place(BuildingType::MainBuilding, 10, 10)->CanUpgrade());
}

TEST_F(BuildingActionsFixture, AnyFinishedActionPutsOutAFire)
{
    Building* mill = Place(BuildingType::Windmill, 2, 2);
    LevelElement element;
    // Sets the building alight the way a level file does, through an attribute that ReadXml takes
    // in.
    element.attributes.push_back({u"isBurning", u"true"});
    mill->ReadXml(element);
    ASSERT_TRUE(mill->IsBurning());
    // Calls the completion of an action directly, without an order, a cost or builders. Construct
    // is used, not PutOutFire, because the fire must end with other actions too.
    mill->OnEvent(BuildingAction::Construct);
    EXPECT_FALSE(mill->IsBurning());
    EXPECT_FALSE(mill->IsBurnOut());
}

TEST_F(BuildingActionsFixture, ADemolishedBuildingFadesOrGoesAtOnce)
{
    struct Case
    {
        int type;
        float secondsOnLevel; // after the demolition ends; 0: gone at once
    };
    // Demolition takes costTime x 0.8 for a house and a statue, the full
    // costTime for a heap of garbage; a heap then lingers three times as
    // long as other buildings, and decor goes at once.
    const Case cases[] = {{BuildingType::House, 2.0f},
                          {BuildingType::GarbageBase, 6.0f},
                          {BuildingType::Statue, 0.0f}};
    for (const Case& c : cases)
    {
        Building* building = Place(c.type, 4, 4);
        ASSERT_TRUE(building->StartAction(BuildingAction::Demolish, true));
        const float time = building->GetActionTime();
        // The House gives 10 x 0.8 = 8 s and the Statue 5 x 0.8 = 4 s. The garbage heap takes its
        // full 4 s, so it equals the Statue only by the choice of numbers.
        EXPECT_EQ(time, c.type == BuildingType::House         ? 8.0f
                        : c.type == BuildingType::GarbageBase ? 4.0f
                                                              : 4.0f);
        // A single builder works at the plain rate, so the demolition takes exactly its action
        // time. The run below adds one frame to get past the end.
        const std::vector<Stovik*> builders = SendBuilders(level, building, 1);
        Run(time + 0.05f);
        if (c.secondsOnLevel == 0.0f)
        {
            // Decor has no fading state to check, so this case cleans up here and skips the rest
            // of the loop.
            EXPECT_FALSE(OnLevel(building)) << BuildingTypeName(c.type);
            SendAway(level, builders);
            DeletePending();
            continue;
        }
        ASSERT_TRUE(OnLevel(building)) << BuildingTypeName(c.type);
        EXPECT_EQ(building->GetState(), BuildingAction::BeingRemoved);
        EXPECT_EQ(level.GetGrid().GetSquare(4, 4)->building, nullptr)
            << "off the map while it fades";
        // Stops shortly before the end of the fade and then goes past it: 1.8 and 2.1 s for the
        // House, 5.8 and 6.1 s for the garbage heap.
        Run(c.secondsOnLevel - 0.2f);
        EXPECT_TRUE(OnLevel(building)) << BuildingTypeName(c.type);
        Run(0.3f);
        EXPECT_FALSE(OnLevel(building)) << BuildingTypeName(c.type);
        SendAway(level, builders);
        DeletePending();
    }
    // One event for each case, so a building that goes at once is reported just like one that
    // fades.
    EXPECT_EQ(construction.Count(ConstructionEvent::Destroyed), 3);
}

// ---- ambient sounds

TEST_F(BuildingActionsFixture, PuttingOutAFireHoldsItsSoundOnceWhileFiremenWork)
{
    Building* house = Place(BuildingType::House, 2, 2);
    Stock(0, 0, 50);
    ASSERT_TRUE(house->StartAction(BuildingAction::PutOutFire, true));
    const std::vector<Stovik*> firemen = SendBuilders(level, house, 2);
    Run(0.5f);
    // Two firemen are at work but the count is 1: the building holds the sound, not each man in
    // it.
    EXPECT_EQ(level.GetSound().GetAmbientRefCount(3), 1);
    SendAway(level, firemen);
    Run(0.5f);
    EXPECT_EQ(level.GetSound().GetAmbientRefCount(3), 0);
    Run(0.5f);
    // Further frames without firemen must not let go again, or the count would leave 0.
    EXPECT_EQ(level.GetSound().GetAmbientRefCount(3), 0);
}

// ---- production

TEST_F(BuildingActionsFixture, WhatABuildingProducesAtAPayDay)
{
    struct Case
    {
        int type;
        bool site;
        int activeWorkers;
        int resource;
        int amount;
    };
    const Case cases[] = {
        // A house pays its income with or without residents.
        {BuildingType::House, false, 0, ItemType::Gold, 7},
        // A forester's hut pays per active worker.
        {BuildingType::ForesterHut, false, 0, ItemType::Wood, 0},
        {BuildingType::ForesterHut, false, 2, ItemType::Wood, 6},
        // A site produces nothing.
        {BuildingType::House, true, 0, ItemType::Gold, 0},
        // The main building pays per villager; there are none here.
        {BuildingType::MainBuilding, false, 0, ItemType::Gold, 0},
        {BuildingType::Statue, false, 0, ItemType::None, 0},
    };
    for (const Case& c : cases)
    {
        Building* building = c.site ? PlaceSite(c.type, 4, 4) : Place(c.type, 4, 4);
        const std::vector<Stovik*> workers = SendWorkers(level, building, c.activeWorkers);
        EXPECT_EQ(building->GetProducedResource(), c.resource) << BuildingTypeName(c.type);
        EXPECT_EQ(building->GetProductionAmount(), c.amount) << BuildingTypeName(c.type);
        // Emptied before the pay day, so the stock afterwards is the income of this one building.
        Stock(0, 0, 0);
        level.GetEconomy().PayDay();
        // The Statue's resource is ItemType::None, which has no stock to look up, so a negative id
        // counts as 0.
        const int stocked = c.resource >= 0 ? level.GetEconomy().GetResourceAmount(c.resource) : 0;
        EXPECT_EQ(stocked, c.amount) << BuildingTypeName(c.type);
        // Each case must be alone on the level, because the pay day collects from every building
        // there.
        level.RemoveEntity(building, true);
        SendAway(level, workers);
        DeletePending();
    }
}

// A gold field that produces at every pay day, as the kinds that work their
// deposit themselves do.
class PayingField : public Building
{
public:
    PayingField() : Building(BuildingType::GoldField) {}
    // The same 70 as the GoldField's income in the balance, but without the plain field's rule
    // that it pays nothing at a pay day.
    int GetProductionAmount() const override { return 70; }
};

// Pictures of the kind, one for each stage of its deposit.
std::vector<Bitmap*> StagePictures(FakeGameServices& services, KindPictures& pictures, int kind,
                                   int count)
{
    std::vector<Bitmap*> out;
    for (int i = 0; i < count; ++i)
    {
        // Kind and stage are both part of the name, so every stage gets a picture of its own and
        // can be told apart by its address.
        out.push_back(
            services.AddImage("kind" + std::to_string(kind) + "_" + std::to_string(i), 40, 40));
        // Added in stage order, so the index in the returned list is the stage the tests compare
        // with.
        pictures.Add(kind, out.back());
    }
    return out;
}

TEST_F(BuildingActionsFixture, PayDayProductionIsDrawnFromTheDeposit)
{
    KindPictures pictures;
    const std::vector<Bitmap*> stages =
        StagePictures(services, pictures, BuildingType::GoldField, 5);
    // Placed by hand because the Place helper takes a type and cannot make a test's own class. It
    // is added to the level first, then set on its squares, then finished.
    auto* field = new PayingField;
    level.AddEntity(field);
    ASSERT_TRUE(field->PlaceAt(4, 4));
    field->FinishPlacement();
    SendWorkers(level, field, 1);
    ASSERT_TRUE(field->IsDeposit());
    level.GetEconomy().PayDay();
    // 100 less the 70 paid out. With five pictures the last stage is 4: 0.3 x 4 = 1.2 rounds up to
    // 2, and 4 - 2 gives stage 2.
    EXPECT_EQ(field->GetResourceDeposit(), 30);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 70);
    // 30 of 100 left: stage 4 - ceil(1.2).
    EXPECT_EQ(field->GetPicture(), stages[2]);
    EXPECT_FALSE(services.Only("sound Sounds/GoldIncome").empty());
}

TEST_F(BuildingActionsFixture, AGoldFieldIsHarvestedNotPaid)
{
    // Its gold comes from its harvest: the plain field adds nothing to the
    // level's income.
    Building* field = Place(BuildingType::GoldField, 4, 4);
    SendWorkers(level, field, 1);
    // The field still names gold as its resource although its amount is 0, so the resource alone
    // does not tell whether a building pays.
    EXPECT_EQ(field->GetProducedResource(), ItemType::Gold);
    EXPECT_EQ(field->GetProductionAmount(), 0);
    level.GetEconomy().PayDay();
    EXPECT_EQ(field->GetResourceDeposit(), 100);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 0);
}

TEST_F(BuildingActionsFixture, AHarvestedAppleTreeGrowsAgainByItself)
{
    KindPictures pictures;
    const std::vector<Bitmap*> stages =
        StagePictures(services, pictures, BuildingType::AppleTree, 4);
    Building* tree = Place(BuildingType::AppleTree, 4, 4);
    ASSERT_TRUE(tree->StartAction(BuildingAction::Harvest, true));
    EXPECT_EQ(tree->GetActionTime(), 4.0f);
    SendBuilders(level, tree, 1);
    // Half of the 4 s harvest for one worker. With four pictures the last stage is 3: 0.5 x 3 =
    // 1.5 rounds up to 2, which leaves stage 1.
    Run(2.0f);
    // Half harvested: stage 3 - ceil(1.5).
    EXPECT_EQ(tree->GetPicture(), stages[1]);
    EXPECT_EQ(level.GetSound().GetAmbientRefCount(4), 1);
    // 4.2 s in all, just past the end of the harvest. The tree goes straight on to regrowing
    // without a new order.
    Run(2.2f);
    EXPECT_EQ(tree->GetState(), BuildingAction::Regrow);
    // Nobody stays at the tree: it grows again by itself (below).
    EXPECT_EQ(tree->CountWorkers(false), 0);
    EXPECT_EQ(tree->CountCreaturesInside(false), 0);
    EXPECT_EQ(tree->GetResourceDeposit(), 0);
    EXPECT_EQ(construction.Count(ConstructionEvent::Exhausted), 1);
    EXPECT_EQ(level.GetSound().GetAmbientRefCount(4), 0);

    // No worker is sent, so the time alone must bring the deposit back from 0 to the full 10 and
    // the picture back to stage 0.
    Run(Balance::GrowBerriesTime + 0.2f);
    EXPECT_EQ(tree->GetState(), BuildingAction::Idle);
    EXPECT_EQ(tree->GetResourceDeposit(), 10);
    EXPECT_EQ(tree->GetPicture(), stages[0]);
}

TEST_F(BuildingActionsFixture, ProductionStopsWhileTheBuildingIsNotWorking)
{
    Building* house = Place(BuildingType::House, 4, 4);
    EXPECT_TRUE(house->IsOperational());
    EXPECT_FALSE(house->IsProductionStopped());
    EXPECT_TRUE(house->IsProductive());

    Stock(0, 0, 50);
    // No builder is sent and no frame runs: the order alone already stops the production, not the
    // finished demolition.
    ASSERT_TRUE(house->StartAction(BuildingAction::Demolish, true));
    EXPECT_FALSE(house->IsOperational());
    EXPECT_TRUE(house->IsProductionStopped());
    EXPECT_EQ(house->GetProductionAmount(), 0);

    Building* hut = Place(BuildingType::ForesterHut, 8, 8);
    EXPECT_TRUE(hut->IsProductionStopped()) << "nobody works it";
    SendWorkers(level, hut, 1);
    EXPECT_FALSE(hut->IsProductionStopped());
    // One worker is there already and the answer is still 2, so this is the number of places the
    // hut has, not the number still free.
    EXPECT_EQ(hut->GetWorkersNeeded(), 2);
}

} // namespace
