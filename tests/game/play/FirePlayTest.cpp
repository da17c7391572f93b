// Fire in the program a player starts: a fire-raiser walks in along the
// road and sets the house beside it alight on its way; the villager the
// player had sent home runs out, and when the house has burnt out its people
// have lost their home.
#include "PlayScript.h"

#include "game/buildings/Building.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/LevelEnemies.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace play;

namespace
{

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

bool Settled(const Stovik& villager)
{
    return villager.GetCurrentTask() == StovikTask::Idle && !villager.GetTopCommand().isMove &&
           villager.GetCurrentAction() != StovikAction::Reaction && !villager.IsInDragState();
}

// The villager is inside the house: its plan ends there, arrived.
bool Inside(const Stovik& villager, const Building& house)
{
    return villager.GetCurrentTask() == StovikTask::GoHome &&
           villager.GetTopCommand().target == &house && villager.GetTopCommand().atTarget &&
           !villager.GetTopCommand().isMove;
}

} // namespace

TEST(FirePlay, AFireRaiserSetsTheHouseAlightItsPeopleRunOutAndLoseTheirHome)
{
    PlayDriver game("-level Emberfield");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    auto* house = dynamic_cast<Building*>(level->FindEntityByName("house"));
    ASSERT_NE(house, nullptr);
    std::vector<Stovik*> people;
    for (int i = 0; i < house->GetResidentCount(); ++i)
        if (auto* resident = dynamic_cast<Stovik*>(house->GetResident(i)))
            people.push_back(resident);
    ASSERT_FALSE(people.empty());
    Stovik* sent = people.front();

    // The player sends one of the house's people home before the raider comes.
    ASSERT_TRUE(
        game.RunUntil([&] { return LevelTakesThePointer(*level) && Settled(*sent); }, 3000));
    const Spot from = Body(*sent);
    const Spot to = Centre(*house);
    game.PressMouse(from.x, from.y);
    for (int i = 1; i <= 20; ++i)
    {
        game.MoveMouse(from.x + (to.x - from.x) * i / 20, from.y + (to.y - from.y) * i / 20);
        game.Frames(1);
    }
    game.ReleaseMouse(to.x, to.y);
    ASSERT_TRUE(game.RunUntil([&] { return Inside(*sent, *house); }, 2000));
    EXPECT_FALSE(house->IsBurning());

    // The fire-raiser comes in along the road and, passing the house, sets
    // it alight; the villager inside runs out at once.
    ASSERT_TRUE(game.RunUntil([&] { return !level->GetEnemies().GetRaiders().empty(); }, 3000));
    EXPECT_EQ(level->GetEnemies().GetRaiders()[0]->GetEnemyType(), EnemyType::Fireraiser);
    ASSERT_TRUE(game.RunUntil([&] { return house->IsBurning(); }, 4000));
    game.Frames(1);
    EXPECT_FALSE(Inside(*sent, *house));
    for (const CreatureCommand& command : sent->GetCommands())
        EXPECT_FALSE(command.task == StovikTask::GoHome && command.target == house);
    ASSERT_TRUE(game.RunUntil(
        [&] { return sent->GetSquare() != nullptr && sent->GetSquare()->building != house; }, 600));
    game.Frames(60);
    EXPECT_TRUE(game.MatchesPicture("house_on_fire"));

    // Nobody puts it out: it burns out, and its people are homeless.
    ASSERT_TRUE(game.RunUntil([&] { return house->IsBurnOut(); }, 3000));
    EXPECT_EQ(house->GetResidentCount(), 0);
    for (Stovik* person : people)
    {
        EXPECT_EQ(person->GetHome(), nullptr);
        EXPECT_TRUE(person->HasTimedEffect(EffectHomeless));
    }
    for (const std::string& line : game.LogLines())
    {
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    }
}
