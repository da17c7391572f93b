// The career's dragon coast as a player wins it, at the highest speed: the
// two villagers who ask for a show are called to the theatre by its floating
// icon, the one who asks for a flight is called to the dragon's nest by its
// icon and rides the dragon, the one who asks for a drink is called to the
// lounge, and the raider who comes in along the road is
// beaten with the hammer. The coast is the career's last level: the ending
// follows.
#include "CareerLevels.h"

#include "game/buildings/Building.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/LevelEnemies.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelScreen.h"
#include "game/ui/LevelFlow.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kWinFrameLimit = 3000;

// A raider on the level not yet beaten, that the hammer still strikes; null
// when none is.
Enemy* RaiderToBeat(const LevelScreen& level)
{
    for (Enemy* enemy : level.GetEnemies().GetRaiders())
        if (enemy->IsHitTestable())
            return enemy;
    return nullptr;
}

} // namespace

testing::AssertionResult career::WinDragonCoast(PlayDriver& game, LevelScreen& level)
{
    if (testing::AssertionResult fast = ChooseHighestSpeed(game, level); !fast)
        return fast;
    Building* theatre = NamedBuilding(level, "theatre");
    if (theatre == nullptr)
        return testing::AssertionFailure() << "the coast has no theatre";
    // The show's fans bring up the theatre's icon; a click calls them.
    if (!play::ClickIconButton(game, *theatre, kWinFrameLimit))
        return testing::AssertionFailure() << "the theatre never called for its audience";
    // The rider's wish brings up the nest's icon; a click sends him to wait
    // for the dragon, which takes him up for a flight.
    Building* nest = NamedBuilding(level, "nest");
    if (nest == nullptr)
        return testing::AssertionFailure() << "the coast has no dragon's nest";
    if (!play::ClickIconButton(game, *nest, kWinFrameLimit))
        return testing::AssertionFailure() << "the nest never called for its rider";
    // The drinker's wish brings up the lounge's icon; a click calls him in.
    Building* lounge = NamedBuilding(level, "lounge");
    if (lounge == nullptr)
        return testing::AssertionFailure() << "the coast has no lounge";
    if (!play::ClickIconButton(game, *lounge, kWinFrameLimit))
        return testing::AssertionFailure() << "the lounge never called for its drinker";

    // The hammer strikes each raider on its body, a little above its feet,
    // until it is beaten and flees.
    if (!game.RunUntil(
            [&]
            {
                if (Enemy* raider = RaiderToBeat(level))
                {
                    const Vector2 feet = raider->GetMapPosition();
                    const int x = static_cast<int>(feet.x), y = static_cast<int>(feet.y) - 30;
                    if (x > 0 && x < 1024 && y > 60 && y < 690)
                    {
                        game.MoveMouse(x, y);
                        game.Frames(1);
                        game.Click(x, y);
                    }
                }
                return level.GetFlow().IsLevelCompleted();
            },
            kWinFrameLimit))
        return testing::AssertionFailure()
               << "the coast's goals were not met: " << GoalsReport(level);
    // The rider's flight was his wish met at the nest, the drink the drinker's at the lounge.
    const auto* rider = dynamic_cast<const Stovik*>(level.FindEntityByName("rider"));
    if (rider == nullptr || rider->GetLastWishMet() != WishDino)
        return testing::AssertionFailure() << "the rider's wish for a flight was not met";
    const auto* drinker = dynamic_cast<const Stovik*>(level.FindEntityByName("drinker"));
    if (drinker == nullptr || drinker->GetLastWishMet() != WishCocktail)
        return testing::AssertionFailure() << "the drinker's wish for a cocktail was not met";
    return testing::AssertionSuccess();
}
