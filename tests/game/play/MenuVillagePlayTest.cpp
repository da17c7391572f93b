// The village behind the main menu in the program a player starts: its
// villagers stand about at first, then one goes off to work at one of the
// village's named buildings and walks there.
#include "PlayScript.h"

#include "game/buildings/Building.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"

#include <gtest/gtest.h>

#include <array>

using namespace play;

namespace
{

// The buildings the menu villagers are sent to.
constexpr std::array kNamedTargets = {"hut",  "foresthut", "pigfarm", "tree",
                                      "kust", "pole1",     "pole2"};

// A villager on its way to, or at work on, one of the named buildings; null
// when none is.
Stovik* SentToANamedTarget(const LevelScreen& level)
{
    for (Stovik* villager : level.GetCreatures().GetVillagers())
    {
        if (villager->GetCommands().IsEmpty())
            continue;
        const int32_t task = villager->GetCurrentTask();
        if (task != StovikTask::Work && task != StovikTask::Build)
            continue;
        for (const CreatureCommand& command : villager->GetCommands())
            for (const char* name : kNamedTargets)
                if (command.target != nullptr &&
                    command.target == level.FindEntityByName(String(name)))
                    return villager;
    }
    return nullptr;
}

} // namespace

TEST(MenuVillagePlay, AMenuVillagerWalksToANamedBuildingToWorkThere)
{
    PlayDriver game;
    game.PlaceUserFile("profiles.xml", kAnnAfterTheFirstLevel);
    game.Start();
    ASSERT_TRUE(game.WaitUntilLoaded(kLoadingSeconds));
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            const LevelScreen* level = game.App().GetRunningLevel();
            return level != nullptr && level->IsMenuLevel() &&
                   ScreenInWindow<MainMenuScreen>(game) != nullptr;
        },
        kLoadingFrameLimit));
    const LevelScreen* level = game.App().GetRunningLevel();
    ASSERT_FALSE(level->GetCreatures().GetVillagers().empty());

    // Within half a minute somebody is sent to a named building.
    Stovik* worker = nullptr;
    ASSERT_TRUE(
        game.RunUntil([&] { return (worker = SentToANamedTarget(*level)) != nullptr; }, 3000));
    const Building* target = nullptr;
    for (const CreatureCommand& command : worker->GetCommands())
        if (auto* building = dynamic_cast<const Building*>(command.target))
            target = building;
    ASSERT_NE(target, nullptr);
    const Vector2 start = worker->GetMapPosition();

    // It walks over: it comes within half its first distance of the
    // building, on its way to work there.
    const Vector2 middle = target->GetMapPosition();
    const float away = (start - middle).Length();
    ASSERT_GT(away, 20.0f);
    ASSERT_TRUE(game.RunUntil(
        [&] { return (worker->GetMapPosition() - middle).Length() < away / 2.0f; }, 3000));
    EXPECT_TRUE(worker->GetCurrentTask() == StovikTask::Work ||
                worker->GetCurrentTask() == StovikTask::Build);
    game.Frames(30);
    EXPECT_TRUE(game.MatchesPicture("menu_village"));

    // It gets there and works: a command at the building that is no walk
    // comes on top (the farm's keeper walks his rounds in the pen), and the
    // farm lets it be, so it is still at work a while later.
    auto atWork = [&]
    {
        const CreatureCommand& top = worker->GetTopCommand();
        return top.target == target && top.atTarget && !top.isMove;
    };
    ASSERT_TRUE(game.RunUntil(atWork, 3000))
        << "stands at " << worker->GetMapPosition().x << "," << worker->GetMapPosition().y;
    game.Frames(100);
    EXPECT_TRUE(worker->GetCurrentTask() == StovikTask::Work ||
                worker->GetCurrentTask() == StovikTask::Build);
    EXPECT_EQ(worker->GetTopCommand().target, target);
    EXPECT_TRUE(game.MatchesPicture("menu_village_at_work"));
    EXPECT_FALSE(game.LogHas("Failed opening"));
}
