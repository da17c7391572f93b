// The decor of a career level in the program a player starts: the rainy hills
// show a prop of every kind (still, animated, lit, burning, animals, flyers,
// swarms, spray) and waves at their pond, and the rain comes and falls hard
// enough to splash.
#include "PlayScript.h"

#include "game/creatures/FlyingDecor.h"
#include "game/creatures/LevelDecor.h"
#include "game/creatures/MovingDecor.h"
#include "game/decor/BuildingEffect.h"
#include "game/decor/ButterflySwarm.h"
#include "game/decor/DecorEntity.h"
#include "game/decor/LightflySwarm.h"
#include "game/decor/WaterfallSpray.h"
#include "game/decor/Wave.h"
#include "game/decor/WeatherOverlay.h"
#include "game/level/LevelHudLink.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"

#include <gtest/gtest.h>

using namespace play;

namespace
{

template <class T>
int Count(const LevelScreen* level)
{
    int n = 0;
    for (LevelEntity* entity : level->GetEntities())
        n += dynamic_cast<T*>(entity) != nullptr ? 1 : 0;
    return n;
}

} // namespace

TEST(DecorPlay, TheRainyHillsShowDecorOfEveryKindAndTheRainFalls)
{
    PlayDriver game("-level BerryHills");
    ASSERT_NE(StartLevel(game), nullptr);
    LevelScreen* level = game.App().GetRunningLevel();
    // Tree, sun beam, rainbow, two campfires, windmill, lamp and the
    // level's own bush, stone and butterfly prop.
    EXPECT_GE(Count<DecorEntity>(level), 9);
    // Every animal found ground to roam: two rabbits, a frog, a lizard, a
    // crab and two fish.
    EXPECT_EQ(Count<MovingDecor>(level), 7);
    EXPECT_GE(Count<FlyingDecor>(level), 4);
    EXPECT_EQ(Count<ButterflySwarm>(level), 1);
    EXPECT_EQ(Count<LightflySwarm>(level), 1);
    EXPECT_EQ(Count<WaterfallSpray>(level), 1);
    EXPECT_EQ(Count<Wave>(level), 2);
    // The two campfires, and the fire of the hut that burns on the hill.
    EXPECT_EQ(Count<BuildingEffect>(level), 3);
    EXPECT_FALSE(game.LogHas("Referenced decor"));

    WeatherOverlay* rain = level->GetDecor().GetWeather();
    ASSERT_NE(rain, nullptr);
    EXPECT_TRUE(rain->IsRain());
    EXPECT_EQ(rain->GetParent(), LinkOf(level->GetLevelHud()).GetWidget() != nullptr
                                     ? LinkOf(level->GetLevelHud()).GetWidget()->GetParent()
                                     : rain->GetParent());
    // The first shower comes within ten seconds on this level; then the sky
    // fills with drops and the ground splashes.
    ASSERT_TRUE(game.RunUntil([&] { return rain->IsFalling(); }, 1100));
    EXPECT_EQ(level->GetSound().GetAmbientRefCount(WeatherOverlay::RainLoop), 1);
    ASSERT_TRUE(game.RunUntil(
        [&] { return rain->GetActiveDropCount() > 150 && rain->GetActiveSplashCount() > 3; }, 600));
    EXPECT_TRUE(game.MatchesPicture("level_decor_rain"));
}
