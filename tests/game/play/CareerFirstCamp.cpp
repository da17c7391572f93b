// The career's first camp: a click on the berries sends a villager for them
// and a click on the hut site sends builders; the new hut's family makes
// the camp six.
#include "CareerLevels.h"

#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

namespace career
{

testing::AssertionResult WinFirstCamp(PlayDriver& game, LevelScreen& level)
{
    if (testing::AssertionResult fast = ChooseHighestSpeed(game, level); !fast)
        return fast;
    Collectable* berries = NamedItem(level, "berries");
    Building* site = NamedBuilding(level, "hutSite");
    if (berries == nullptr || site == nullptr)
        return testing::AssertionFailure() << "the camp has no berries or no hut site";

    // The berries: a villager is sent for them.
    for (int attempt = 0; attempt < 5 && berries->GetCarrier() == nullptr; ++attempt)
    {
        ClickOn(game, *berries);
        game.RunUntil([&] { return berries->GetCarrier() != nullptr; }, 40);
    }
    if (berries->GetCarrier() == nullptr)
        return testing::AssertionFailure() << "nobody went for the berries";

    // The hut site: its builders come.
    if (!ClickUntil(game, *site, [&] { return site->GetState() == BuildingAction::Construct; }))
        return testing::AssertionFailure() << "the hut site was not started";
    return PlayUntilWon(game, level, 1500);
}

} // namespace career
