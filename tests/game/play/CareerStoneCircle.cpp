// The career's stone circle as a player wins it, on a snowy night at the
// highest speed: the burnt hut is repaired (its people, beside the statue,
// are happy), the old leader's men are driven from his house, and the two
// villagers who ask for a bath are called to the bath house by its floating
// icon; the UFO buried in the snow is dug up by a builder, lands, and is
// searched.
#include "CareerLevels.h"

#include "game/buildings/Building.h"
#include "game/buildings/HiddenObjectBuilding.h"
#include "game/buildings/HutBuilding.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelScreen.h"
#include "game/ui/LevelFlow.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kWinFrameLimit = 3000;

} // namespace

testing::AssertionResult career::WinStoneCircle(PlayDriver& game, LevelScreen& level)
{
    if (testing::AssertionResult fast = ChooseHighestSpeed(game, level); !fast)
        return fast;
    Building* hut = NamedBuilding(level, "burntHut");
    auto* leader = dynamic_cast<HutBuilding*>(NamedBuilding(level, "leaderHouse"));
    Building* bath = NamedBuilding(level, "bath");
    auto* ufo = dynamic_cast<HiddenObjectBuilding*>(NamedBuilding(level, "ufo"));
    if (hut == nullptr || leader == nullptr || bath == nullptr || ufo == nullptr)
        return testing::AssertionFailure() << "the circle lacks its hut, house, bath or UFO";

    ClickOn(game, *hut);
    if (hut->GetState() != BuildingAction::Repair)
        return testing::AssertionFailure() << "the burnt hut's repair was not ordered";
    // The leader's men leave at once and the house is the village's.
    ClickOn(game, *leader);
    if (!leader->IsAcquired())
        return testing::AssertionFailure() << "the leader's men were not driven away";
    // A click on the buried UFO calls a builder to dig it up.
    if (!ClickUntil(game, *ufo, [&] { return ufo->GetState() == BuildingAction::Construct; }))
        return testing::AssertionFailure() << "nobody came to dig the UFO up";
    // The bathers' wish brings up the bath house's icon; a click calls them.
    if (!play::ClickIconButton(game, *bath, kWinFrameLimit))
        return testing::AssertionFailure() << "the bath house never called for its bathers";
    // Dug up, the UFO rises, hops and lands on its legs; then it can be searched.
    if (!game.RunUntil([&] { return ufo->GetUfoState() == HiddenObjectBuilding::UfoLanded; },
                       kWinFrameLimit))
        return testing::AssertionFailure() << "the UFO never landed: state " << ufo->GetUfoState();
    if (testing::AssertionResult searched = SearchHiddenObjectPlace(game, level, *ufo); !searched)
        return searched;
    if (!game.RunUntil([&] { return level.GetFlow().IsLevelCompleted(); }, kWinFrameLimit))
        return testing::AssertionFailure()
               << "the circle's goals were not met: " << GoalsReport(level);
    // The statue beside the repaired hut cheers the people who moved in:
    // the hut shows the happy sign and its residents carry the mood.
    if (hut->GetHappinessLevel() != 1 || hut->GetResidentCount() == 0)
        return testing::AssertionFailure()
               << "the repaired hut is not happy: level " << hut->GetHappinessLevel() << ", "
               << hut->GetResidentCount() << " residents";
    for (int i = 0; i < hut->GetResidentCount(); ++i)
    {
        const auto* resident = dynamic_cast<const Stovik*>(hut->GetResident(i));
        if (resident == nullptr || !resident->HasTimedEffect(EffectDecorHappy))
            return testing::AssertionFailure() << "resident " << i << " of the hut is not happy";
    }
    return testing::AssertionSuccess();
}
