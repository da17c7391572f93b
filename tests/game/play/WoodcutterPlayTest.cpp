// A tree felled in the program a player starts: the player clicks an oak
// by the newcomers' road, a woodcutter comes and swings the axe, and every
// stroke shakes the oak's crown, which settles between the strokes. When the
// oak is down, nobody is left working at its stump: its woodcutter goes on
// to its next job.
#include "CareerLevels.h"

#include "game/buildings/TreeBuilding.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"

#include <gtest/gtest.h>

#include <string>

using namespace play;

namespace
{

// A villager in the woodcutter's clothes works at the tree, arrived.
bool Chopping(const LevelScreen& level, const Building& tree)
{
    for (const Stovik* villager : level.GetCreatures().GetVillagers())
        if (villager->GetOutfit() == OutfitWoodcutter && !villager->GetCommands().IsEmpty() &&
            villager->GetTopCommand().target == &tree && villager->GetTopCommand().atTarget &&
            villager->GetCurrentAction() == CreatureAction::Wait)
            return true;
    return false;
}

} // namespace

TEST(WoodcutterPlay, EveryStrokeOfTheAxeShakesTheTreesCrown)
{
    PlayDriver game("-level Newcomers");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    auto* oak = dynamic_cast<TreeBuilding*>(career::NamedBuilding(*level, "oak1"));
    ASSERT_NE(oak, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    career::ClickOn(game, *oak);
    ASSERT_TRUE(game.RunUntil([&] { return oak->GetState() == BuildingAction::Harvest; }, 50));
    EXPECT_LE(oak->GetChopSway(), 0.0f);

    ASSERT_TRUE(game.RunUntil([&] { return Chopping(*level, *oak); }, 3000));
    // Strokes come one after the other: the crown shakes, settles, and
    // shakes again at the next.
    int strokes = 0;
    int chopping = 0;
    bool shaking = false;
    for (int frame = 0; frame < 600 && strokes < 2; ++frame)
    {
        ASSERT_TRUE(game.Frames(1));
        chopping += Chopping(*level, *oak) ? 1 : 0;
        const bool now = oak->GetChopSway() > 0.0f;
        strokes += now && !shaking ? 1 : 0;
        shaking = now;
    }
    EXPECT_EQ(strokes, 2) << chopping << " frames chopping";
    size_t axes = 0;
    for (const std::string& sound : game.SoundsPlayed())
        axes += sound == "Sounds/Hache" ? 1 : 0;
    EXPECT_GE(axes, 2u);

    // The oak falls: the wood it held is used up and its woodcutter leaves
    // the stump for the next job.
    ASSERT_TRUE(career::ChooseHighestSpeed(game, *level));
    ASSERT_TRUE(game.RunUntil([&] { return oak->GetResourceDeposit() == 0; }, 6000));
    game.Frames(2);
    EXPECT_TRUE(oak->GetMembers().IsEmpty());
    for (const Stovik* villager : level->GetCreatures().GetVillagers())
        for (const CreatureCommand& command : villager->GetCommands())
            EXPECT_NE(command.target, oak)
                << "task " << command.task << " of " << villager->GetName().c_str();
}
