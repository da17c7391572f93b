// The career's second level: the village by the river has its burning hut
// put out, wants two woodcutters in its forester hut, the big house built for the families coming
// down the river, and its wood stock back at 40 once the house has been paid for.
#include "CareerLevels.h"

#include "game/app/common/BuildingType.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

namespace career
{

namespace
{

Building* FirstOfType(const LevelScreen& level, int type)
{
    for (GridBuilding* listed : level.GetBuildings())
        if (auto* building = dynamic_cast<Building*>(listed))
            if (building->GetBuildingType() == type)
                return building;
    return nullptr;
}

} // namespace

testing::AssertionResult WinRiverBend(PlayDriver& game, LevelScreen& level)
{
    if (testing::AssertionResult fast = ChooseHighestSpeed(game, level); !fast)
        return fast;
    Building* foresters = FirstOfType(level, BuildingType::ForesterHut);
    Building* site = NamedBuilding(level, "houseSite");
    Building* fire = NamedBuilding(level, "burningHut");
    if (foresters == nullptr || site == nullptr || fire == nullptr)
        return testing::AssertionFailure()
               << "the village has no forester hut, no house site or no fire";

    // The fire first: a hut that burns down leaves its people homeless, and
    // the new house would take them in instead of the families it is for.
    if (!ClickAroundUntil(game, *fire,
                          [&] { return fire->GetState() == BuildingAction::PutOutFire; }))
        return testing::AssertionFailure() << "nobody came to put the fire out";

    // Each click on the forester hut calls one more woodcutter.
    for (int wanted = 1; wanted <= 2; ++wanted)
        if (!ClickUntil(game, *foresters, [&] { return foresters->CountWorkers(false) >= wanted; }))
            return testing::AssertionFailure() << "woodcutter " << wanted << " did not come";
    if (!ClickUntil(game, *site, [&] { return site->GetState() == BuildingAction::Construct; }))
        return testing::AssertionFailure() << "the house site was not started";
    // The wood by the road goes to the stock while the house goes up.
    if (Collectable* wood = PileOf(level, ItemType::Wood))
        ClickOn(game, *wood);
    return PlayUntilWon(game, level, 1500);
}

} // namespace career
