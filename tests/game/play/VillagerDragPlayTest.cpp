// The player's hand on the villagers in the program a player starts: a
// villager dragged onto a building site is given the site's work and goes
// there; a villager dropped on a building that wants nothing flies off it to
// the nearest free ground and goes on idle; a click on an idle villager is
// answered.
#include "PlayScript.h"

#include "game/buildings/Building.h"
#include "game/buildings/BuildingRequest.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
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

} // namespace

TEST(VillagerDragPlay, AVillagerDraggedOntoASiteTakesItsWorkAndGoesThere)
{
    PlayDriver game("-level RiverBend");
    ASSERT_NE(StartLevel(game), nullptr);
    LevelScreen* level = game.App().GetRunningLevel();
    Stovik* chief = NamedVillager(level, 0);
    ASSERT_NE(chief, nullptr);
    Building* site = Named(level, "houseSite");
    ASSERT_NE(site, nullptr);
    ASSERT_TRUE(site->IsConstructionRequired());
    ASSERT_TRUE(
        game.RunUntil([&] { return LevelTakesThePointer(*level) && Settled(*chief); }, 3000));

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
    EXPECT_EQ(site->GetIconCode(), BuildingRequest::Construct);
    EXPECT_TRUE(site->IsIconEnabled());
    EXPECT_TRUE(game.MatchesPicture("villager_carried"));

    const int drops = level->GetCreatures().GetVillagerDropCount();
    game.ReleaseMouse(to.x, to.y);
    EXPECT_FALSE(chief->IsCarrying());
    EXPECT_FALSE(site->highlighted);
    EXPECT_EQ(level->GetCreatures().GetVillagerDropCount(), drops + 1);
    // The site's construction started and the villager builds it.
    EXPECT_EQ(site->GetState(), BuildingAction::Construct);
    const auto building = [&]
    {
        for (const CreatureCommand& command : chief->GetCommands())
            if (command.task == StovikTask::Build && command.target == site)
                return true;
        return false;
    };
    EXPECT_TRUE(building());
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
    EXPECT_TRUE(building());
    game.Frames(30);
    EXPECT_TRUE(game.MatchesPicture("villager_at_site"));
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
    EXPECT_TRUE(villager->GetPose() == 3 || villager->GetPose() == 6);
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
    EXPECT_TRUE(villager->IsFlyingBack() || villager->IsLanding());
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
