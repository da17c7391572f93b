// The career's level "Fairground" as a player wins it: the player buys a
// look round the fair beside the camp, the level zooms into its scene, the
// listed objects are found one by one, the click after the victory zooms
// back out, and the house the fair's takings pay for is ordered and built.
#include "CareerLevels.h"

#include "game/buildings/Building.h"
#include "game/buildings/HiddenObjectBuilding.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <string>

using namespace play;

namespace
{

constexpr int kWinFrameLimit = 3000;

} // namespace

testing::AssertionResult career::WinFairground(PlayDriver& game, LevelScreen& level)
{
    auto* fair = dynamic_cast<HiddenObjectBuilding*>(NamedBuilding(level, "fair"));
    Building* house = NamedBuilding(level, "houseSite");
    if (fair == nullptr || fair->GetScene() == nullptr || house == nullptr)
        return testing::AssertionFailure() << "the fair, its scene or the house site is missing";
    if (testing::AssertionResult fast = ChooseHighestSpeed(game, level); !fast)
        return fast;
    // A click on the fair buys its first look round; the level zooms in.
    if (testing::AssertionResult searched = SearchHiddenObjectPlace(game, level, *fair); !searched)
        return searched;

    // The takings pay for the house: its site calls its builders.
    ClickOn(game, *house);
    if (!game.RunUntil([&] { return house->GetState() == BuildingAction::Construct; }, 50))
        return testing::AssertionFailure() << "the click on the house site called nobody";
    return PlayUntilWon(game, level, kWinFrameLimit);
}
