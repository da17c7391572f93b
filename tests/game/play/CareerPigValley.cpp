// The career's pig valley as a player wins it: at the highest speed, two
// villagers are sent to the pig farm as swineherds (its pork is the
// valley's income), the windmill's site is built, and the farm is made
// bigger once its swineherds work it.
#include "CareerLevels.h"

#include "game/buildings/Building.h"
#include "game/level/LevelScreen.h"
#include "game/ui/LevelFlow.h"

#include <gtest/gtest.h>

namespace
{

// Frames the level may take at the highest speed.
constexpr int kWinFrameLimit = 3000;

} // namespace

testing::AssertionResult career::WinPigValley(PlayDriver& game, LevelScreen& level)
{
    if (testing::AssertionResult fast = ChooseHighestSpeed(game, level); !fast)
        return fast;
    Building* farm = NamedBuilding(level, "farm");
    Building* mill = NamedBuilding(level, "mill");
    Building* hut = NamedBuilding(level, "firstHut");
    if (farm == nullptr || mill == nullptr || hut == nullptr)
        return testing::AssertionFailure() << "the valley lacks its farm, windmill site or hut";

    // A click on the farm calls a free villager as its swineherd, one on the
    // windmill's site calls its builders, and one on the hut orders its
    // upgrade.
    ClickOn(game, *farm);
    if (farm->CountWorkers(false) < 1)
        return testing::AssertionFailure() << "the farm called no swineherd";
    ClickOn(game, *mill);
    if (mill->GetState() != BuildingAction::Construct)
        return testing::AssertionFailure() << "the windmill's site was not ordered";
    if (!ClickAroundUntil(game, *hut, [&] { return hut->GetState() == BuildingAction::Upgrade; }))
    {
        int request = 0;
        hut->GetNeededTask(request, nullptr);
        return testing::AssertionFailure() << "the hut's upgrade was not ordered: state "
                                           << hut->GetState() << ", request " << request;
    }
    if (!game.RunUntil([&] { return level.GetFlow().IsLevelCompleted(); }, kWinFrameLimit))
        return testing::AssertionFailure()
               << "the valley's goals were not met: swineherds at work " << farm->CountWorkers(true)
               << ", windmill state " << mill->GetState() << ", hut level "
               << hut->GetUpgradeLevel();
    return testing::AssertionSuccess();
}
