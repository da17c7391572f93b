// The career's third level, in the rainy hills: a hut is on fire and its
// firemen must come before it burns down, two gatherers pick the berry
// bushes, the chest is opened (the player's first: its trophy is awarded)
// and the wood by the road fetched, and the wreck of the airship that came
// down in the hills is searched.
#include "CareerLevels.h"

#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/buildings/HiddenObjectBuilding.h"
#include "game/collectables/Collectable.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

namespace career
{

testing::AssertionResult WinBerryHills(PlayDriver& game, LevelScreen& level)
{
    if (testing::AssertionResult fast = ChooseHighestSpeed(game, level); !fast)
        return fast;
    Building* fire = NamedBuilding(level, "burningHut");
    Building* bushes[] = {NamedBuilding(level, "berryBush1"), NamedBuilding(level, "berryBush2")};
    Collectable* chest = Chest(level);
    Collectable* wood = PileOf(level, ItemType::Wood);
    auto* airship = dynamic_cast<HiddenObjectBuilding*>(NamedBuilding(level, "airship"));
    if (fire == nullptr || bushes[0] == nullptr || bushes[1] == nullptr || chest == nullptr ||
        wood == nullptr || airship == nullptr)
        return testing::AssertionFailure()
               << "the hills lack the fire, a bush, the chest, wood or the airship";

    // The fire first: it burns the hut down if the firemen are late.
    // A villager may stand before the hut: the player clicks beside him.
    const auto firemenCome = [&] { return fire->GetState() == BuildingAction::PutOutFire; };
    if (!ClickAroundUntil(game, *fire, firemenCome) &&
        !ClickUncoveredUntil(game, *fire, firemenCome))
        return testing::AssertionFailure() << "nobody came to put the fire out";
    for (Building* bush : bushes)
        if (!ClickUntil(game, *bush, [&] { return bush->GetState() == BuildingAction::Harvest; }))
            return testing::AssertionFailure() << "a berry bush was not picked";
    ClickOn(game, *chest);
    game.RunUntil([&] { return chest->GetChestState() != ChestState::Idle; }, 40);
    // The first chest earns the chest trophy: its award stops the level
    // until the player clicks it away.
    if (testing::AssertionResult award = AcceptTrophyInLevel(game, level); !award)
        return award;
    ClickOn(game, *wood);
    // While the villagers are at work the player searches the wreck; the
    // level waits while its scene is shown.
    if (testing::AssertionResult searched = SearchHiddenObjectPlace(game, level, *airship);
        !searched)
        return searched;
    if (testing::AssertionResult won = PlayUntilWon(game, level, 1500); !won)
        return won;
    // The hut was saved, not burnt down.
    if (fire->IsBurning() || fire->IsBurnOut())
        return testing::AssertionFailure() << "the hut burnt down";
    return testing::AssertionSuccess();
}

} // namespace career
