// The level's resource stock, its payments and gains, the pay day run by the
// level's own frames, the item bonuses and the level-end score.
#include "game/level/LevelEconomy.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/level/GameEventListener.h"
#include "game/level/LevelEntity.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/game/support/RestoredLevel.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The members are built in the order they are declared, so the level is made after the services it
// gets its links from, and at the end the balance goes first, then the level, then the services.
// Moving a field here changes that order.
struct LevelResourcesFixture : testing::Test
{
    // The widget tree refers to a level that is a plain member of the fixture, so the destructor
    // body takes it out again while both sides are still alive.
    LevelResourcesFixture() { services.widgets.AddChild(&level); }
    ~LevelResourcesFixture() override { services.widgets.RemoveChild(&level); }

    void Stock(int food, int gold, int wood) { StockLevel(level, food, gold, wood); }
    // The sign carries the meaning of an entry: below zero is a payment, above zero a gain, and
    // one list may hold both.
    static AmountList List(std::initializer_list<std::pair<int, int>> entries)
    {
        AmountList list;
        for (const auto& [id, amount] : entries)
            list.Add(id, amount);
        return list;
    }
    // The count runs from the start of the test and is not reset by reading it, so the tests
    // compare running totals rather than the sounds since the last check.
    size_t Sounds(const std::string& name) const
    {
        return services.Only("sound Sounds/" + name).size();
    }

    LogCapture logs;
    FakeGameServices services;
    LevelScreen level{services.Links()};
    // The defaults the tests read, put back before the level goes.
    BalanceScope balance;
};

TEST_F(LevelResourcesFixture, APaymentIsMadeOnlyWhenEveryResourceSuffices)
{
    struct Case
    {
        const char* what;
        int wood; // in stock
        AmountList change;
        bool accepted;
        int woodAfter;
        int goldAfter;
    };
    // Gold is 5 in each row. The row "gold short" shows that a list is paid whole or not at all:
    // the 1 wood could be paid from 10, but 6 gold cannot be paid from 5, so the wood stays at 10
    // as well.
    const Case cases[] = {
        {"exactly enough", 10, List({{ItemType::Wood, -10}}), true, 0, 5},
        {"one short", 9, List({{ItemType::Wood, -10}}), false, 9, 5},
        {"gold short", 10, List({{ItemType::Wood, -1}, {ItemType::Gold, -6}}), false, 10, 5},
        {"nothing to pay", 0, AmountList(), true, 0, 5},
        {"a gain", 0, List({{ItemType::Wood, 3}}), true, 3, 5},
        // An item has no slot in the stock: it neither blocks a payment nor
        // lands anywhere.
        {"an item", 4, List({{ItemType::ItemSaw, -50}, {ItemType::Wood, -4}}), true, 0, 5},
        {"an unknown id", 4, List({{99, 7}, {-3, -7}}), true, 4, 5},
    };
    for (const Case& c : cases)
    {
        Stock(0, 5, c.wood);
        // The question has to come before the change. After "exactly enough" the stock holds 0
        // wood, and the same list of 10 would no longer be affordable.
        EXPECT_EQ(level.GetEconomy().CanAfford(c.change), c.accepted) << c.what;
        EXPECT_EQ(level.GetEconomy().ChangeResources(c.change), c.accepted) << c.what;
        EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Wood), c.woodAfter) << c.what;
        EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), c.goldAfter) << c.what;
        // The remaining slots have to stay at zero, which would show an item or an unknown id
        // being written into a slot that is not its own.
        for (int id = 3; id < LevelEconomy::SlotCount; ++id)
            EXPECT_EQ(level.GetEconomy().GetResourceAmount(id), 0) << c.what << ", slot " << id;
    }
}

TEST_F(LevelResourcesFixture, PeopleAreNeverPaidAway)
{
    // With 2 people a payment of 1 is accepted but takes nobody away, a gain of 1 makes 3, and a
    // demand for 4 is then refused because 3 do not cover it.
    level.GetEconomy().SetResourceAmount(ItemType::People, 2);
    EXPECT_TRUE(level.GetEconomy().ChangeResources(List({{ItemType::People, -1}})));
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::People), 2);
    EXPECT_TRUE(level.GetEconomy().ChangeResources(List({{ItemType::People, 1}})));
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::People), 3);
    // The affordability test still applies.
    EXPECT_FALSE(level.GetEconomy().ChangeResources(List({{ItemType::People, -4}})));
}

TEST_F(LevelResourcesFixture, AGainPulsesTheCountersAndARefusalLeavesThemAlone)
{
    // The wood entry is an integer zero: it does not block the list, and being no gain it must
    // leave the wood counter still while gold starts its own.
    EXPECT_TRUE(
        level.GetEconomy().ChangeResources(List({{ItemType::Gold, 12}, {ItemType::Wood, -0}})));
    EXPECT_FLOAT_EQ(level.GetEconomy().GetResourcePulse(ItemType::Gold), 0.45f);
    EXPECT_EQ(level.GetEconomy().GetResourceGain(ItemType::Gold), 12);
    EXPECT_FLOAT_EQ(level.GetEconomy().GetResourceGainShow(ItemType::Gold), 1.6f);
    EXPECT_EQ(level.GetEconomy().GetResourcePulse(ItemType::Wood), 0.0f);
    EXPECT_EQ(level.GetEconomy().GetResourcePulse(42), 0.0f);

    // The counters run down with the level's time, blocked or not.
    level.BlockUpdates();
    // One second is longer than the pulse of 0.45, which stops at zero instead of going negative,
    // and shorter than the shown gain, of which 1.6 - 1.0 = 0.6 is left.
    level.Update(1.0f);
    EXPECT_EQ(level.GetEconomy().GetResourcePulse(ItemType::Gold), 0.0f);
    EXPECT_NEAR(level.GetEconomy().GetResourceGainShow(ItemType::Gold), 0.6f, 1e-5f);
    level.UnblockUpdates();

    // The stock has no food, so the demand for 1 refuses the list, and the 5 wood in it may not
    // start a counter either.
    EXPECT_FALSE(
        level.GetEconomy().ChangeResources(List({{ItemType::Wood, 5}, {ItemType::Food, -1}})));
    EXPECT_EQ(level.GetEconomy().GetResourceGain(ItemType::Wood), 0);
    EXPECT_EQ(level.GetEconomy().GetResourcePulse(ItemType::Wood), 0.0f);
}

TEST_F(LevelResourcesFixture, IncomeSoundsPlayAtMostEveryHalfSecond)
{
    level.Update(1.0f); // the level's clock is past its first half second
    EXPECT_TRUE(
        level.GetEconomy().ChangeResources(List({{ItemType::Gold, 1}, {ItemType::Wood, 1}})));
    EXPECT_EQ(Sounds("GoldIncome"), 1u);
    EXPECT_EQ(Sounds("WoodIncome"), 1u);
    // This gain comes a quarter of a second after the first sound and stays silent. The next
    // quarter makes exactly half a second, which is enough for a second sound; both steps are
    // exact in binary, so the sum does not fall short.
    level.Update(0.25f);
    EXPECT_TRUE(level.GetEconomy().ChangeResources(List({{ItemType::Gold, 1}})));
    EXPECT_EQ(Sounds("GoldIncome"), 1u);
    level.Update(0.25f);
    // A payment in the same list still sounds along with the gain.
    EXPECT_TRUE(
        level.GetEconomy().ChangeResources(List({{ItemType::Gold, 1}, {ItemType::Food, 0}})));
    EXPECT_EQ(Sounds("GoldIncome"), 2u);
    // A payment alone plays nothing.
    level.Update(1.0f);
    // A full second has passed, so the half-second limit cannot be the reason for the silence
    // here.
    EXPECT_TRUE(level.GetEconomy().ChangeResources(List({{ItemType::Gold, -1}})));
    EXPECT_EQ(Sounds("GoldIncome"), 2u);
}

TEST_F(LevelResourcesFixture, FoodMovesTheFoodTrophyExceptOnTheMenuLevel)
{
    level.GetEconomy().SetResourceAmount(ItemType::Food, 10);
    int32_t& food = services.Profile().trophies[TrophyType::Food];
    // The trophy starts equal to the stock and moves by the same amounts: 10 - 4 = 6, then 6 + 6 =
    // 12. On the menu level the change is still accepted, but the trophy stays at 12.
    food = 10;
    EXPECT_TRUE(level.GetEconomy().ChangeResources(List({{ItemType::Food, -4}})));
    EXPECT_EQ(food, 6);
    EXPECT_TRUE(level.GetEconomy().ChangeResources(List({{ItemType::Food, 6}})));
    EXPECT_EQ(food, 12);
    level.SetMenuLevel(true);
    EXPECT_TRUE(level.GetEconomy().ChangeResources(List({{ItemType::Food, 6}})));
    EXPECT_EQ(food, 12);
}

TEST_F(LevelResourcesFixture, GainsFloatOverTheirSourceOnlyWhereTheBalanceAsks)
{
    LevelEntity* source = new LevelEntity(EntityDecor);
    level.AddEntity(source);
    const AmountList gold = List({{ItemType::Gold, 5}});

    // By default only what villagers bring floats.
    EXPECT_TRUE(level.GetEconomy().ChangeResources(gold, source, false));
    EXPECT_TRUE(source->GetAmountLabels().empty());
    EXPECT_TRUE(level.GetEconomy().ChangeResources(gold, source, true));
    ASSERT_EQ(source->GetAmountLabels().size(), 1u);
    EXPECT_EQ(source->GetAmountLabels()[0].resource, ItemType::Gold);
    EXPECT_EQ(source->GetAmountLabels()[0].amount, 5);

    // A second gain of the same resource in the same frame joins no label;
    // another resource queues behind the first, 0.4 s later.
    EXPECT_TRUE(level.GetEconomy().ChangeResources(gold, source, true));
    EXPECT_TRUE(level.GetEconomy().ChangeResources(List({{ItemType::Wood, 2}}), source, true));
    // Three gains, gold, gold and wood, have given two labels. The size is asserted first because
    // the next line reads the second one.
    ASSERT_EQ(source->GetAmountLabels().size(), 2u);
    EXPECT_FLOAT_EQ(source->GetAmountLabels()[1].delay, 0.4f);

    // While the level is blocked the stock changes but nothing floats.
    level.BlockUpdates();
    // The gain is passed as brought by a villager, just like those that floated above, so the
    // block alone keeps the label away.
    EXPECT_TRUE(level.GetEconomy().ChangeResources(List({{ItemType::Food, 3}}), source, true));
    EXPECT_EQ(source->GetAmountLabels().size(), 2u);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Food), 3);
    EXPECT_EQ(level.GetEconomy().GetResourceGain(ItemType::Food), 3);
}

TEST_F(LevelResourcesFixture, TheItemTableComesFromTheProfilesItems)
{
    // The table is global and indexed from the first quest item, so the item's id has to be
    // shifted before it is used.
    auto value = [](int item, float v) { ItemValueTable[item - FirstQuestItem] = v; };
    value(ItemType::ItemSaw, 1.5f);
    value(ItemType::ItemDrill, 2.5f);
    value(ItemType::ItemCalculator, 3.7f);
    value(ItemType::ItemAxe, 1.25f);
    value(ItemType::ItemShovel, 1.75f);
    // The shovel has a value but is not owned, and the recipes book is owned without having been
    // given a value, so ownership and value are tested apart.
    for (int item : {ItemType::ItemSaw, ItemType::ItemDrill, ItemType::ItemCalculator,
                     ItemType::ItemAxe, ItemType::ItemRecipesBook})
        services.Profile().SetItem(item, true);
    level.GetEconomy().ApplyItemBonuses();
    const ItemBonuses& bonuses = level.GetEconomy().GetItemBonuses();
    EXPECT_EQ(bonuses.sawBonus, 2.5f) << "the drill overrides the saw";
    // The value 3.7 is cut to a whole 3, not rounded to 4.
    EXPECT_EQ(bonuses.calculatorBonus, 3);
    EXPECT_EQ(bonuses.axeBonus, 1.25f);
    EXPECT_EQ(bonuses.shovelBonus, 1.0f) << "not owned";
    EXPECT_TRUE(bonuses.recipesBookOwned);
    EXPECT_FALSE(bonuses.fireworksOwned);

    // Applied again without the items: back to neutral.
    services.Profile().itemsAcquired = 0;
    // The bonuses are worked out afresh from the profile, not added to the earlier ones. Neutral
    // is 1 for the saw and 0 for the calculator.
    level.GetEconomy().ApplyItemBonuses();
    EXPECT_EQ(level.GetEconomy().GetItemBonuses().sawBonus, 1.0f);
    EXPECT_EQ(level.GetEconomy().GetItemBonuses().calculatorBonus, 0);
    EXPECT_FALSE(level.GetEconomy().GetItemBonuses().recipesBookOwned);
    // The table outlives the fixture, so its values are cleared here for the tests that run later
    // in the same process.
    for (float& v : ItemValueTable)
        v = 0.0f;
}

// A level with a house that pays its income at every pay day.
struct PayDayFixture : LevelResourcesFixture
{
    PayDayFixture()
    {
        // The balance is loaded before the house is placed, so that the house stands on 2 by 2
        // squares and brings 7 gold from its first pay day.
        balance.Load("<?xml version=\"1.0\"?>\n<Balance><Constructions>\n"
                     "  <House squaresOccupied=\"2 2\" income=\"7\"/>\n"
                     "</Constructions></Balance>\n");
        house = PlaceOnLevel(level, BuildingType::House, 3, 3);
    }
    // The level's frames at 30 a second.
    void Play(float seconds)
    {
        // Adding a half rounds to the nearest frame, in case the float product lands just under a
        // whole number: 9.9 seconds are 297 frames and 0.2 seconds are 6.
        for (int frame = 0; frame < static_cast<int>(seconds * 30.0f + 0.5f); ++frame)
            level.Update(1.0f / 30.0f);
    }

    Building* house = nullptr;
};

TEST_F(PayDayFixture, APayDayWithinTheFirstThirtySecondsRaisesTheGold)
{
    // The first click on an entity starts the play clocks.
    level.GetEventListeners().FireEntityEvent(EntityEvent::Clicked, house);
    // The first pay day falls at ten seconds. 9.9 stays short of it, 10.1 is past it, and 30.1 has
    // passed three, which makes 21 gold; the spare tenth absorbs the error of adding up frame
    // times.
    Play(9.9f);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 0);
    Play(0.2f);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 7);
    EXPECT_EQ(level.GetEconomy().GetDayCount(), 1);
    Play(20.0f);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 21);
    EXPECT_EQ(level.GetEconomy().GetDayCount(), 3);
    EXPECT_GE(Sounds("GoldIncome"), 3u);
    // The income is the amount for one pay day, not the 21 gold collected so far.
    EXPECT_EQ(level.GetEconomy().GetIncome().GetAmount(ItemType::Gold), 7);
}

TEST_F(PayDayFixture, NoPayDayBeforeTheFirstClickWhilePausedOrOnTheMenuLevel)
{
    Play(30.0f);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 0)
        << "before the first entity event";
    // The income is known all the same.
    EXPECT_EQ(level.GetEconomy().GetIncome().GetAmount(ItemType::Gold), 7);

    // From here on the clocks are started, so in each later part only its own condition can hold
    // the gold back. Each condition is lifted before the next is set, with no frame played in
    // between.
    level.GetEventListeners().FireEntityEvent(EntityEvent::Clicked, house);
    level.GetFlow().SetScriptPaused(true);
    Play(30.0f);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 0) << "script pause";
    level.GetFlow().SetScriptPaused(false);

    level.BlockUpdates();
    Play(30.0f);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 0) << "blocked";
    level.UnblockUpdates();

    level.SetMenuLevel(true);
    Play(30.0f);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Gold), 0) << "menu level";
}

TEST_F(PayDayFixture, TheScoreCountsStockTimeHiddenObjectsAndConstructions)
{
    Stock(10, 20, 30);
    level.GetProperties().SetExpertTime(100.0f);
    level.GetEventListeners().FireEntityEvent(EntityEvent::Clicked, house);
    // The pay days at 10, 20, 30 and 40 seconds turn 20 gold into 48.
    Play(41.0f); // four pay days of 7 gold
    level.GetEconomy().AddConstructionScore(12);
    // The hidden-object score comes with a save that holds one.
    TempFolder folder;
    const RestoredLevel restored(level, 250, services.Links(), folder);
    ASSERT_NE(restored.Get(), nullptr) << logs.All();
    int parts[LevelEconomy::ScorePartCount] = {};
    // The parts are read from the restored level, so the stock, the played time and the
    // construction score must also have survived the save.
    restored.Get()->GetEconomy().GetScoreComponents(parts);
    EXPECT_EQ(parts[0], static_cast<int>((10 + 48 + 30) * 0.5f));
    EXPECT_EQ(parts[1], 0);
    // Of the expert time 100 - 41 = 59 seconds are left, and 590 is ten points for each. The
    // tolerance covers the rounding of 1230 added frame times.
    EXPECT_NEAR(parts[2], 590, 1);
    EXPECT_EQ(parts[3], 250);
    EXPECT_EQ(parts[4], 12);
}

} // namespace
