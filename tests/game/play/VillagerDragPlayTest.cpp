// The player's hand on the villagers in the program a player starts: a
// villager dragged onto a building site is given the site's work and goes
// there, and a builder taken off its site has an idle villager called in its
// place; a villager dropped on a building that wants nothing flies off it to
// the nearest free ground and goes on idle; a click on an idle villager is
// answered; a villager carried over a pile, another villager or (wishing for
// a flight) the dragon shows the drop marker above it, and dropped there
// fetches the pile or gets its flight.
#include "PlayScript.h"

#include "framework/graphics/Animation.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingRequest.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/Dragon.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/LevelEnemies.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "tests/game/support/BuildingOverlayView.h"
#include "tests/game/support/CarriedGoodsIcon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace play;

namespace
{

Building* Named(const LevelScreen* level, const char* name)
{
    return dynamic_cast<Building*>(level->FindEntityByName(name));
}

// Where the player takes a villager: its body, a little above its feet.
Spot Body(const Stovik& villager)
{
    const Vector2 feet = villager.GetMapPosition();
    return Spot{static_cast<int>(feet.x), static_cast<int>(feet.y) - 25};
}

Spot Centre(const Building& building)
{
    const Rect rect = building.GetScreenInterfaceRect();
    return Spot{static_cast<int>(rect.x + rect.w / 2), static_cast<int>(rect.y + rect.h * 0.7f)};
}

// A villager stands still and idle, ready to be taken.
bool Settled(const Stovik& villager)
{
    return villager.GetCurrentTask() == StovikTask::Idle && !villager.GetTopCommand().isMove &&
           villager.GetCurrentAction() != StovikAction::Reaction && !villager.IsInDragState();
}

// The level file's villagers (the chief, then the woman beside him) come
// after the residents the homes are filled with; null when missing.
Stovik* NamedVillager(const LevelScreen* level, size_t index)
{
    const std::vector<Stovik*>& all = level->GetCreatures().GetVillagers();
    for (size_t i = 0; i + index < all.size(); ++i)
        if (all[i]->GetName() == String("chief"))
            return all[i + index];
    return nullptr;
}

// The pile of the resource lying on the level (not a chest), or null.
Collectable* PileOf(const LevelScreen* level, int resource)
{
    for (Collectable* item : level->GetCollectables().GetItems())
        if (!item->IsChest() && item->GetContents().GetAmount(resource) > 0)
            return item;
    return nullptr;
}

// The villager has the work of building the site among its commands.
bool Builds(const Stovik& villager, const Building& site)
{
    for (const CreatureCommand& command : villager.GetCommands())
        if (command.task == StovikTask::Build && command.target == &site)
            return true;
    return false;
}

// The player's hand while it carries a villager about.
struct Hand
{
    Vector2 at;
};

// Takes the villager by its body.
Hand Take(PlayDriver& game, const Stovik& villager)
{
    const Spot body = Body(villager);
    game.PressMouse(body.x, body.y);
    return Hand{Vector2(static_cast<float>(body.x), static_cast<float>(body.y))};
}

// Carries the villager until its feet hang over `target` (a point that may
// move: it is read on every frame). The hand is left down.
testing::AssertionResult CarryOnto(PlayDriver& game, Hand& hand, const Stovik& villager,
                                   const std::function<Vector2()>& target)
{
    for (int i = 0; i < 60; ++i)
    {
        const Vector2 miss = target() - villager.GetMapPosition();
        if (i >= 20 && miss.Length() < 4.0f)
            return testing::AssertionSuccess();
        // Twenty steps on the way there, then small corrections.
        hand.at = hand.at + (i < 20 ? miss * (1.0f / static_cast<float>(20 - i)) : miss);
        game.MoveMouse(static_cast<int>(hand.at.x), static_cast<int>(hand.at.y));
        game.Frames(1);
    }
    return testing::AssertionFailure() << "the villager never hung over the target";
}

void Release(PlayDriver& game, const Hand& hand)
{
    game.ReleaseMouse(static_cast<int>(hand.at.x), static_cast<int>(hand.at.y));
}

} // namespace

// River Bend with its chief standing idle, ready to be taken, and the house
// site waiting for its builders.
class VillagerDragAtTheSite : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(StartLevel(game), nullptr);
        level = game.App().GetRunningLevel();
        chief = NamedVillager(level, 0);
        ASSERT_NE(chief, nullptr);
        site = Named(level, "houseSite");
        ASSERT_NE(site, nullptr);
        ASSERT_TRUE(
            game.RunUntil([&] { return LevelTakesThePointer(*level) && Settled(*chief); }, 3000));
    }

    PlayDriver game{"-level RiverBend"};
    LevelScreen* level = nullptr;
    Stovik* chief = nullptr;
    Building* site = nullptr;
};

TEST_F(VillagerDragAtTheSite, AVillagerDraggedOntoASiteTakesItsWorkAndGoesThere)
{
    ASSERT_TRUE(site->IsConstructionRequired());

    const Spot from = Body(*chief);
    const Spot to = Centre(*site);
    game.PressMouse(from.x, from.y);
    for (int i = 1; i <= 20; ++i)
    {
        game.MoveMouse(from.x + (to.x - from.x) * i / 20, from.y + (to.y - from.y) * i / 20);
        game.Frames(1);
    }
    game.Frames(10);
    // Carried over the site, the villager hangs under the hand and the site
    // lights up and shows what the villager would do there: build it.
    EXPECT_TRUE(chief->IsCarrying());
    EXPECT_TRUE(site->highlighted);
    BuildingOverlayView icons;
    EXPECT_TRUE(icons.ShowsIcon(*site, BuildingRequest::Construct));
    EXPECT_TRUE(icons.ShowsLit(*site, BuildingRequest::Construct));
    EXPECT_TRUE(game.MatchesPicture("villager_carried"));

    const int drops = level->GetCreatures().GetVillagerDropCount();
    game.ReleaseMouse(to.x, to.y);
    EXPECT_FALSE(chief->IsCarrying());
    EXPECT_FALSE(site->highlighted);
    EXPECT_EQ(level->GetCreatures().GetVillagerDropCount(), drops + 1);
    // The site's construction started and the villager builds it.
    EXPECT_EQ(site->GetState(), BuildingAction::Construct);
    EXPECT_TRUE(Builds(*chief, *site));
    // Sent to a site, it puts on the builder's clothes before it walks.
    EXPECT_EQ(chief->GetOutfit(), OutfitBuilder);

    // It lands, runs to its work point at the front of the site and works.
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            return !chief->IsInDragState() && chief->GetCurrentTask() == StovikTask::Build &&
                   chief->GetTopCommand().atTarget && !chief->GetTopCommand().isMove;
        },
        3000));
    const LevelSquare* anchor = site->GetAnchorSquare();
    ASSERT_NE(anchor, nullptr);
    const Vector2 g =
        level->GetGrid().ScreenToGrid(chief->GetMapPosition().x, chief->GetMapPosition().y);
    EXPECT_GE(g.x, static_cast<float>(anchor->column) - 1.0f);
    EXPECT_LE(g.x, static_cast<float>(anchor->column + site->GetFootprintWidth()) + 1.0f);
    EXPECT_GE(g.y, static_cast<float>(anchor->row + site->GetFootprintHeight()) - 1.0f);
    EXPECT_LE(g.y, static_cast<float>(anchor->row + site->GetFootprintHeight()) + 1.5f);
    EXPECT_TRUE(Builds(*chief, *site));
    game.Frames(30);
    EXPECT_TRUE(game.MatchesPicture("villager_at_site"));
}

TEST_F(VillagerDragAtTheSite, ABuilderTakenOffItsSiteIsReplacedByAnIdleVillager)
{

    // The chief is put to work on the site and gets there.
    const Spot from = Body(*chief);
    const Spot to = Centre(*site);
    game.Drag(from.x, from.y, to.x, to.y, 20);
    ASSERT_TRUE(Builds(*chief, *site));
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            return !chief->IsInDragState() && chief->GetCurrentTask() == StovikTask::Build &&
                   chief->GetTopCommand().atTarget;
        },
        3000));
    std::vector<const Stovik*> builders;
    std::vector<const Stovik*> idle;
    for (const Stovik* villager : level->GetCreatures().GetVillagers())
    {
        if (villager != chief && Builds(*villager, *site))
            builders.push_back(villager);
        if (villager->GetCurrentTask() == StovikTask::Idle)
            idle.push_back(villager);
    }
    ASSERT_FALSE(idle.empty());

    // Taken off it and put down on the open ground beside it, the chief
    // stays there; the site calls an idle villager in its place at once. It
    // works at the front edge of the site, its feet down by the bottom panel:
    // the hand takes it by the shoulders.
    const Vector2 feet = chief->GetMapPosition();
    Hand hand{Vector2(feet.x, feet.y - 45.0f)};
    game.PressMouse(static_cast<int>(hand.at.x), static_cast<int>(hand.at.y));
    const Vector2 ground = site->GetMapPosition() + Vector2(-130.0f, -30.0f);
    ASSERT_TRUE(CarryOnto(game, hand, *chief, [&] { return ground; }));
    ASSERT_EQ(chief->GetSquare()->building, nullptr);
    Release(game, hand);
    EXPECT_FALSE(Builds(*chief, *site));
    const Stovik* called = nullptr;
    for (const Stovik* villager : level->GetCreatures().GetVillagers())
        if (villager != chief && Builds(*villager, *site) &&
            std::find(builders.begin(), builders.end(), villager) == builders.end())
            called = villager;
    ASSERT_NE(called, nullptr);
    EXPECT_NE(std::find(idle.begin(), idle.end(), called), idle.end());
    EXPECT_EQ(called->GetCurrentTask(), StovikTask::Build);
    // The chief, idle where it was dropped, is not sent back.
    game.Frames(60);
    EXPECT_FALSE(Builds(*chief, *site));
    EXPECT_TRUE(Builds(*called, *site));
}

TEST(VillagerDragPlay, ADropOnABuildingThatWantsNothingFliesBackAndAClickIsAnswered)
{
    PlayDriver game("-level RiverBend");
    ASSERT_NE(StartLevel(game), nullptr);
    LevelScreen* level = game.App().GetRunningLevel();
    Building* mill = Named(level, "mill");
    ASSERT_NE(mill, nullptr);
    Stovik* villager = NamedVillager(level, 1);
    ASSERT_NE(villager, nullptr);
    ASSERT_TRUE(
        game.RunUntil([&] { return LevelTakesThePointer(*level) && Settled(*villager); }, 3000));

    // A click: a press and a release without a carry.
    const Spot body = Body(*villager);
    game.PressMouse(body.x, body.y);
    game.ReleaseMouse(body.x, body.y);
    const int32_t answer = villager->GetCurrentAction();
    EXPECT_TRUE(answer == StovikAction::Reaction || answer == StovikAction::Wait);
    // It turns to the player: the idle that faces front, or the hungry one.
    const AnimationSequence* shown = villager->GetCurrentAnimation();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->name == String("Idle_01/4") || shown->name == String("Idle_04/4"))
        << shown->name.c_str();
    EXPECT_GT(villager->GetTopCommand().time, 2.9f);

    // The mill has its workers and wants nothing of a villager.
    ASSERT_TRUE(game.RunUntil([&] { return Settled(*villager); }, 3000));
    const Vector2 before = villager->GetMapPosition();
    const Spot from = Body(*villager);
    // The footprint's middle: the sails reach far above it.
    const Spot to{static_cast<int>(mill->GetMapPosition().x),
                  static_cast<int>(mill->GetMapPosition().y)};
    game.Drag(from.x, from.y, to.x, to.y, 20);
    EXPECT_FALSE(villager->IsCarrying());
    // Let go, it is still in the air: flying back or coming down.
    EXPECT_TRUE(villager->IsInDragState());
    EXPECT_EQ(villager->GetCurrentAction(), StovikAction::Resume);
    EXPECT_TRUE(game.RunUntil([&] { return !villager->IsInDragState(); }, 1000));
    // It comes down on the free ground nearest to the mill, idle again.
    EXPECT_LT((villager->GetMapPosition() - mill->GetMapPosition()).Length(), 120.0f);
    EXPECT_GT((villager->GetMapPosition() - before).Length(), 100.0f);
    EXPECT_EQ(villager->GetCurrentTask(), StovikTask::Idle);
    const LevelSquare* square = villager->GetSquare();
    ASSERT_NE(square, nullptr);
    EXPECT_TRUE(square->building == nullptr || square->building->IsWalkable());
}

TEST(VillagerDragPlay, AVillagerDroppedOnAPileFetchesItAndWithGoodsInHandIsRefusedAnother)
{
    PlayDriver game("-level FirstCamp");
    ASSERT_NE(StartLevel(game), nullptr);
    LevelScreen* level = game.App().GetRunningLevel();
    Collectable* gold = PileOf(level, ItemType::Gold);
    Collectable* wood = PileOf(level, ItemType::Wood);
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(wood, nullptr);
    Stovik* chief = NamedVillager(level, 0);
    ASSERT_NE(chief, nullptr);
    ASSERT_TRUE(
        game.RunUntil([&] { return LevelTakesThePointer(*level) && Settled(*chief); }, 3000));

    // Over the pile the drop marker bobs above it.
    Hand hand = Take(game, *chief);
    ASSERT_TRUE(CarryOnto(game, hand, *chief, [&] { return gold->GetMapPosition(); }));
    EXPECT_EQ(chief->GetSquare(), gold->GetSquare());
    game.Frames(5);
    EXPECT_TRUE(game.MatchesPicture("villager_over_pile"));

    const int drops = level->GetCreatures().GetVillagerDropCount();
    const int goldBefore = level->GetEconomy().GetResourceAmount(ItemType::Gold);
    Release(game, hand);
    EXPECT_EQ(level->GetCreatures().GetVillagerDropCount(), drops + 1);
    EXPECT_EQ(chief->GetCurrentTask(), StovikTask::Fetch);
    // Dropped on it, it takes the whole pile at once and, landed, sets off
    // for a store with it.
    EXPECT_EQ(PileOf(level, ItemType::Gold), nullptr);
    EXPECT_TRUE(game.RunUntil(
        [&] { return !chief->IsInDragState() && chief->GetTopCommand().isMove; }, 600));
    EXPECT_EQ(chief->GetCurrentTask(), StovikTask::Fetch);
    CarriedGoodsIcon icon;
    EXPECT_EQ(icon.Shown(*chief), ItemType::Gold);

    // With the gold in hand it cannot be sent for the wood: no marker over
    // the wood, and a drop there is refused; it flies back and goes on.
    hand = Take(game, *chief);
    ASSERT_TRUE(CarryOnto(game, hand, *chief, [&] { return wood->GetMapPosition(); }));
    game.Frames(5);
    EXPECT_TRUE(game.MatchesPicture("villager_with_goods_over_pile"));
    Release(game, hand);
    EXPECT_FALSE(chief->IsCarrying());
    EXPECT_TRUE(chief->IsInDragState());
    EXPECT_EQ(chief->GetCurrentAction(), StovikAction::Resume);
    EXPECT_EQ(level->GetCreatures().GetVillagerDropCount(), drops + 1);
    EXPECT_EQ(wood->GetCarrier(), nullptr);

    // The gold reaches the stock; the wood still lies where it was.
    EXPECT_TRUE(game.RunUntil(
        [&] { return level->GetEconomy().GetResourceAmount(ItemType::Gold) >= goldBefore + 25; },
        3000));
    EXPECT_EQ(PileOf(level, ItemType::Wood), wood);
}

TEST(VillagerDragPlay, AVillagerWishingForAFlightDroppedOnTheDragonIsTakenForARide)
{
    PlayDriver game("-level DragonCoast");
    ASSERT_NE(StartLevel(game), nullptr);
    LevelScreen* level = game.App().GetRunningLevel();
    auto* rider = dynamic_cast<Stovik*>(level->FindEntityByName("rider"));
    auto* fan = dynamic_cast<Stovik*>(level->FindEntityByName("fan1"));
    ASSERT_NE(rider, nullptr);
    ASSERT_NE(fan, nullptr);
    ASSERT_EQ(level->GetEnemies().GetDragons().size(), 1u);
    Dragon* dragon = level->GetEnemies().GetDragons()[0];
    ASSERT_NE(dragon->GetNest(), nullptr);
    // Wait for the dragon to roam out on open ground: over its nest, the
    // nest would take the dropped villager.
    const auto outOnOpenGround = [&]
    {
        const LevelSquare* square = dragon->GetSquare();
        return square != nullptr && square->building == nullptr &&
               (dragon->GetMapPosition() - dragon->GetNest()->GetMapPosition()).Length() > 150.0f;
    };
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            return LevelTakesThePointer(*level) && rider->HasTimedEffect(EffectDinoWish) &&
                   !rider->IsInDragState() && dragon->GetTopCommand().task == DragonTask::Roam &&
                   outOnOpenGround();
        },
        3000));

    // Over another villager the marker shows above that villager.
    Hand hand = Take(game, *rider);
    ASSERT_TRUE(CarryOnto(game, hand, *rider, [&] { return fan->GetMapPosition(); }));
    game.Frames(3);
    EXPECT_TRUE(game.MatchesPicture("villager_over_villager"));

    // Over the dragon, above the dragon; the villager's marker is gone.
    ASSERT_TRUE(CarryOnto(game, hand, *rider, [&] { return dragon->GetMapPosition(); }));
    ASSERT_TRUE(outOnOpenGround());
    EXPECT_TRUE(game.MatchesPicture("villager_over_dragon"));

    const int drops = level->GetCreatures().GetVillagerDropCount();
    Release(game, hand);
    EXPECT_EQ(level->GetCreatures().GetVillagerDropCount(), drops + 1);
    EXPECT_EQ(dragon->GetTopCommand().task, DragonTask::Ride);
    // The dragon takes the villager up: the wish for a flight is met.
    EXPECT_TRUE(game.RunUntil([&] { return rider->GetRidingDragon() == dragon; }, 600));
    EXPECT_TRUE(game.RunUntil([&] { return rider->GetLastWishMet() == WishDino; }, 3000));
}

TEST(VillagerDragPlay, AVillagerTakenOffItsWayToAPileHandsThePileToAnother)
{
    PlayDriver game("-level FirstCamp");
    ASSERT_NE(StartLevel(game), nullptr);
    LevelScreen* level = game.App().GetRunningLevel();
    Collectable* berries = PileOf(level, ItemType::Food);
    ASSERT_NE(berries, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 3000));

    // A click on the berries sends a villager for them.
    const Rect box = berries->GetRect();
    game.Click(static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h / 2));
    Stovik* first = nullptr;
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            first = dynamic_cast<Stovik*>(berries->GetCarrier());
            return first != nullptr;
        },
        300));
    game.Frames(10);
    ASSERT_EQ(first->GetFetchTarget(), berries);

    // Taken off its way and put down on the open ground beyond the berries,
    // it gives them up, and another villager is sent for them at once.
    Hand hand = Take(game, *first);
    const Vector2 ground = berries->GetMapPosition() + Vector2(100.0f, -40.0f);
    ASSERT_TRUE(CarryOnto(game, hand, *first, [&] { return ground; }));
    ASSERT_EQ(first->GetSquare()->building, nullptr);
    Release(game, hand);
    EXPECT_NE(first->GetCurrentTask(), StovikTask::Fetch);
    EXPECT_EQ(first->GetFetchTarget(), nullptr);
    auto* second = dynamic_cast<Stovik*>(berries->GetCarrier());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetFetchTarget(), berries);
    EXPECT_EQ(second->GetCurrentTask(), StovikTask::Fetch);
}
