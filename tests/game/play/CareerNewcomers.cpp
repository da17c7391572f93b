// The career's level "Newcomers" as a player wins it: a stranger and his
// homeless companion wait on the square for a home. The player buys the hut
// for sale across the road, which brings them and one more newcomer into the
// village, and has the two oaks beside the road felled; then the hold of the
// old ship that brought them is searched.
#include "CareerLevels.h"

#include "game/buildings/Building.h"
#include "game/buildings/HiddenObjectBuilding.h"
#include "game/buildings/HutBuilding.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <string>

using namespace play;

namespace
{

constexpr int kWinFrameLimit = 3000;

} // namespace

testing::AssertionResult career::WinNewcomers(PlayDriver& game, LevelScreen& level)
{
    auto* hut = dynamic_cast<HutBuilding*>(NamedBuilding(level, "savageHut"));
    Building* oaks[] = {NamedBuilding(level, "oak1"), NamedBuilding(level, "oak2")};
    auto* ship = dynamic_cast<HiddenObjectBuilding*>(NamedBuilding(level, "ship"));
    if (hut == nullptr || oaks[0] == nullptr || oaks[1] == nullptr || ship == nullptr)
        return testing::AssertionFailure() << "the hut for sale, an oak or the ship is missing";
    if (testing::AssertionResult fast = ChooseHighestSpeed(game, level); !fast)
        return fast;
    // The hut first: its price is in the stock from the start.
    ClickOn(game, *hut);
    if (!game.RunUntil([&] { return hut->GetState() == BuildingAction::BuySavageHut; }, 50))
        return testing::AssertionFailure() << "the click on the hut for sale bought nothing";
    // Each oak calls its woodcutters when it is clicked (again, should every
    // villager be busy at the first click, or stand in front of the oak).
    for (Building* oak : oaks)
    {
        if (!ClickUntil(game, *oak, [&] { return oak->GetState() == BuildingAction::Harvest; }))
            return testing::AssertionFailure()
                   << "the click on " << oak->GetName().c_str() << " called nobody";
    }
    // The rest of the stock buys a look into the ship's hold.
    if (testing::AssertionResult searched = SearchHiddenObjectPlace(game, level, *ship); !searched)
        return searched;
    if (testing::AssertionResult won = PlayUntilWon(game, level, kWinFrameLimit); !won)
        return won;
    // A felled oak shows its kind's stump, the fourth of its pictures, and takes no more
    // clicks.
    for (const Building* oak : oaks)
    {
        const Array<Bitmap*>* pictures = oak->GetPictureList();
        if (oak->IsHitTestable() || pictures == nullptr || pictures->GetCount() < 4 ||
            oak->GetPicture() != (*pictures)[3])
            return testing::AssertionFailure() << oak->GetName().c_str() << " is not a stump";
    }
    return testing::AssertionSuccess();
}
