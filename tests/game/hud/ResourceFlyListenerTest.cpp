// The icons that fly from where something happened to the goals it counts
// for.
#include "HudTestSupport.h"

#include "game/app/common/BuildingType.h"
#include "game/buildings/Building.h"
#include "game/creatures/Stovik.h"
#include "game/decor/ParticleEmitter.h"
#include "game/decor/SparkleBurst.h"
#include "game/hud/LevelHud.h"
#include "game/hud/ResourceFlyListener.h"
#include "game/level/GameEventListener.h"
#include "game/level/StovikCodes.h"
#include "game/level/goals/GoalKinds.h"
#include "game/level/goals/LevelGoals.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"

#include <gtest/gtest.h>

namespace
{

// The tests fire building events or end a villager's wish, then count the SparkleBurst children of
// the HUD, which are the icons sent. Goals are added before Show(), and what each goal counts is
// set by hand, so a test decides which goals may receive an icon.
struct FlyListenerTest : HudFixture
{
    Building* AddBuilding(int type, float x, float y)
    {
        // The building leaves its owning pointer here and the level is handed the same raw pointer
        // twice, as an entity and as a building; the fixture never deletes it.
        Building* building = CreateBuilding(type).release();
        level.AddEntity(building);
        level.AddBuilding(building);
        building->SetMapPosition(x, y);
        return building;
    }
    void Construction(int32_t code, Building* building)
    {
        level.GetEventListeners().FireConstructionEvent(code, building);
    }
    // A villager whose current command has it at `serving` (none when
    // null) has the wish of the effect kind met there, as a visit ends.
    void MeetWish(int32_t wishEffect, Building* serving)
    {
        auto* villager = new Stovik(WString(u"Guest"), 0, nullptr);
        level.AddEntity(villager);
        // The command goes in before the timer stops, because where the wish is met is taken from
        // what the villager is doing at that moment. With a null building the villager has no
        // command and so no place to send an icon from.
        if (serving != nullptr)
            villager->PushCommand(CreatureCommand(0, serving, false, CreatureAction::Wait, -1.0f, 0,
                                                  false, 0.0f, 0.0f));
        // Starting and stopping the effect at once ends the wish without running a frame, so no
        // icon already under way moves or lands in between.
        villager->StartTimer(wishEffect);
        villager->StopTimer(wishEffect, 0, false);
    }
    // The icons under way, as children of the HUD.
    std::vector<SparkleBurst*> Icons()
    {
        std::vector<SparkleBurst*> icons;
        // The HUD has other children too, so the cast picks out the icons. They keep the order of
        // the child list, which lets a test take index 1 as the second icon sent.
        for (Widget* child : level.GetLevelHud().GetDisplay()->GetChildren())
            if (auto* icon = dynamic_cast<SparkleBurst*>(child))
                icons.push_back(icon);
        return icons;
    }
};

TEST_F(FlyListenerTest, ABuildingSendsOneIconToTheGoalItLastSentOneTo)
{
    ScriptedGoal* huts = AddGoal("huts");
    Show();
    Building* hut = AddBuilding(BuildingType::Hut, 300, 400);
    for (int32_t code :
         {ConstructionEvent::Constructed, ConstructionEvent::Upgraded, ConstructionEvent::Restored})
        Construction(code, hut);
    // Three events but one icon: the first event records the goal on the hut, and the next two
    // find the same goal there and send nothing.
    EXPECT_EQ(Icons().size(), 1u);
    EXPECT_TRUE(level.GetLevelHud().HasFlyingIcons(huts));
    EXPECT_EQ(hut->GetLastIconGoal(), huts);
}

TEST_F(FlyListenerTest, WithTwoGoalsCountingItEveryEventSendsAnIconToEach)
{
    ScriptedGoal* first = AddGoal("first");
    ScriptedGoal* second = AddGoal("second");
    ScriptedGoal* other = AddGoal("other");
    // This goal is started and unmet like the others, so only its refusal to count buildings can
    // keep icons from it.
    other->countsBuildings = false;
    Show();
    Building* hut = AddBuilding(BuildingType::Hut, 300, 400);
    for (int32_t code :
         {ConstructionEvent::Constructed, ConstructionEvent::Upgraded, ConstructionEvent::Restored})
        Construction(code, hut);
    // Three events times two counting goals. The hut remembers a single goal, so after the first
    // event it holds "second"; sending to "first" replaces that, and then "second" is new again.
    // The memory therefore never holds back an icon here.
    EXPECT_EQ(Icons().size(), 6u);
    EXPECT_TRUE(level.GetLevelHud().HasFlyingIcons(first));
    EXPECT_TRUE(level.GetLevelHud().HasFlyingIcons(second));
    EXPECT_FALSE(level.GetLevelHud().HasFlyingIcons(other));
}

TEST_F(FlyListenerTest, GoalsMetOrJustMetOrJustLostGetNoIcons)
{
    ScriptedGoal* met = AddGoal("met");
    ScriptedGoal* justMet = AddGoal("justMet");
    ScriptedGoal* justLost = AddGoal("justLost");
    ScriptedGoal* notStarted = AddGoal("notStarted", false);
    // A status depends on this update and the one before. Met in both gives Met, met only in the
    // second gives JustMet, and met in the first but not the second gives JustUnmet. That is why
    // the flags change between the two Update() calls.
    met->met = justLost->met = true;
    level.GetGoals().Update();
    justMet->met = true;
    justLost->met = false;
    level.GetGoals().Update();
    ASSERT_EQ(met->GetStatus(), GoalStatus::Met);
    ASSERT_EQ(justMet->GetStatus(), GoalStatus::JustMet);
    ASSERT_EQ(justLost->GetStatus(), GoalStatus::JustUnmet);
    (void)notStarted;
    Show();
    Building* hut = AddBuilding(BuildingType::Hut, 300, 400);
    Construction(ConstructionEvent::Constructed, hut);
    // Both ways of sending are tried, a building event and a met wish. The goals count both by
    // default, so their status alone has to stop the icons.
    MeetWish(EffectBathWish, hut);
    EXPECT_TRUE(Icons().empty());
}

TEST_F(FlyListenerTest, AMetFoodWishSendsNoIconAndTheDragonRideFliesFromTheNest)
{
    AddGoal("wishes");
    Show();
    Building* bath = AddBuilding(BuildingType::BathHouse, 300, 400);
    AddBuilding(BuildingType::DragonNest, 100, 100);
    // The second nest is the expected start. The nests are 500 px apart across the screen, so the
    // 20 px tolerance below cannot mistake one for the other.
    Building* nest = AddBuilding(BuildingType::DragonNest, 600, 200);

    MeetWish(EffectFoodWish, bath);
    EXPECT_EQ(Icons().size(), 0u);
    // A villager that is not at any building sends nothing.
    MeetWish(EffectBathWish, nullptr);
    EXPECT_EQ(Icons().size(), 0u);

    MeetWish(EffectBathWish, bath);
    ASSERT_EQ(Icons().size(), 1u);
    // The villager is still at the bath house at x 300, yet the icon has to start at the nest at x
    // 600: for this wish the serving building is not the source.
    MeetWish(EffectDinoWish, bath);
    ASSERT_EQ(Icons().size(), 2u);
    // The glints start within 20 px of where the icon comes from.
    for (const BurstParticle& p : Icons()[1]->GetParticles())
    {
        EXPECT_NEAR(p.startX, nest->GetMapPosition().x, 20.0f);
        EXPECT_NEAR(p.startY, nest->GetMapPosition().y, 20.0f);
    }
}

TEST_F(FlyListenerTest, AnIconFliesToItsGoalsPlaceInTheRow)
{
    // The first goal gets no icon but still takes place 0 in the row, so the target has to come
    // from the badge's slot and not from a count of the goals that receive icons.
    AddGoal("first")->countsBuildings = false;
    ScriptedGoal* second = AddGoal("second");
    Show();
    Construction(ConstructionEvent::Constructed, AddBuilding(BuildingType::Hut, 300, 400));
    ASSERT_EQ(Icons().size(), 1u);
    EXPECT_EQ(Badge(second).slot, 1);
    // Near the end of its two and a half seconds every glint still flying
    // has nearly reached the badge.
    Run(2.4f);
    for (const BurstParticle& p : Icons()[0]->GetParticles())
    {
        // A glint whose age has reached its life has ended its flight, so its position is not
        // compared.
        if (!(p.age < p.life))
            continue;
        EXPECT_NEAR(p.x, ResourceFlyListener::FlyTargetX(1), 60.0f);
    }
}

} // namespace

namespace
{

TEST_F(FlyListenerTest, AGoalsShownCountWaitsForItsIconsAndItsBadgeGlowsWhenItCatchesUp)
{
    auto made = std::make_unique<MeetWishesGoal>(level);
    MeetWishesGoal* wishes = made.get();
    // With a count of 3 one met wish leaves the goal at 1 of 3, still open, so the glow comes from
    // the count catching up and not from the goal being completed.
    wishes->ParseAttribute(u"count", u"3");
    wishes->Start();
    level.GetGoals().Add(std::move(made));
    Show();
    Building* bath = AddBuilding(BuildingType::BathHouse, 300, 400);
    MeetWish(EffectBathWish, bath);
    // One second into a flight of two and a half the icon is still on its way, so the badge must
    // not glow yet. The later 1.6 seconds bring the total to 2.6, just past the landing.
    Run(1.0f);
    ParticleEmitter* glow = Badge(wishes).GetCheckedEmitter();
    EXPECT_FALSE(glow->IsActive());
    Run(1.6f); // the icon has landed
    EXPECT_FALSE(level.GetLevelHud().HasFlyingIcons(wishes));
    EXPECT_TRUE(glow->IsActive());
}

} // namespace

namespace
{

// Decor of the placement tests' balance: a Statue makes the homes within two
// squares happier.
struct DecorFlyTest : FlyListenerTest
{
    Building* Place(int type, int column, int row)
    {
        return PlaceOnLevel(level, type, column, row);
    }

    // Built with the fixture, so it exists before a test body places a building.
    BalanceScope balance{kPlacedBuildingsBalance};
};

TEST_F(DecorFlyTest, DecorSendsItsIconsFromTheHomesItMakesHappier)
{
    ScriptedGoal* homes = AddGoal("homes");
    Show();
    Building* house = Place(BuildingType::House, 10, 10);
    Building* statue = Place(BuildingType::Statue, 13, 10);
    // The rest means something only if the statue has reached the house, so the test stops here
    // when the link is missing.
    ASSERT_EQ(statue->GetLinkedBuildings().GetCount(), 1);
    Construction(ConstructionEvent::Constructed, statue);
    ASSERT_EQ(Icons().size(), 1u);
    // The goal is remembered on the home the icon left from, not on the statue that caused it.
    EXPECT_EQ(house->GetLastIconGoal(), homes);
    EXPECT_EQ(statue->GetLastIconGoal(), nullptr);
    for (const BurstParticle& p : Icons()[0]->GetParticles())
        EXPECT_NEAR(p.startX, house->GetMapPosition().x, 20.0f);
}

} // namespace
