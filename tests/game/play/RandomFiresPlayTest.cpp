// What a player meets on a level that allows fires: now and then a house
// catches fire by itself, but never one that a well has in its reach.
#include "CareerLevels.h"

#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/buildings/LevelFires.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"

#include <gtest/gtest.h>

using namespace play;

// The camp's hut, which nothing protects, catches fire on its own within the
// longest period between random fires of the played time, and the fire
// alarm is raised; the house beside the well stands untouched all the while.
TEST(RandomFiresPlay, TheUnprotectedHutCatchesFireByItselfAndTheHouseByTheWellNever)
{
    PlayDriver game("-level Firebreak");
    // The third career level, whose entry in the levels list allows fires.
    game.PlaceUserFile("profiles.xml", ProfileBeforeLevel(2));
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->GetFires().IsFireAvailable());
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    ASSERT_TRUE(career::ChooseHighestSpeed(game, *level));
    Building* hut = career::NamedBuilding(*level, "firstHut");
    Building* guarded = career::NamedBuilding(*level, "guardedHouse");
    ASSERT_TRUE(hut != nullptr && guarded != nullptr);
    // The well guards the house: the random fires never choose it.
    EXPECT_FALSE(guarded->CanBeRobbed());
    EXPECT_TRUE(hut->CanBeRobbed());

    // The player's first click starts the play clocks, and with them the
    // timer of the fires.
    career::ClickOn(game, *guarded);
    ASSERT_TRUE(
        game.RunUntil([&] { return !level->GetEventListeners().IsBeforeFirstEntityEvent(); }, 50));
    const float started = level->GetClocks().GetPlayedTime();
    // At top speed a frame is 0.04 s of the level's time.
    const int frames = static_cast<int>(Balance::RandomFireAppearPeriod.max / 0.04f) + 200;
    ASSERT_TRUE(game.RunUntil([&] { return hut->IsBurning() || guarded->IsBurning(); }, frames))
        << "played " << level->GetClocks().GetPlayedTime() << " s, next fire in "
        << level->GetFires().GetNextRandomFire() << " s";
    EXPECT_TRUE(hut->IsBurning());
    EXPECT_FALSE(guarded->IsBurning());
    EXPECT_LE(level->GetClocks().GetPlayedTime() - started,
              Balance::RandomFireAppearPeriod.max + 0.5f);
    // The fire alarm's loop is raised.
    EXPECT_EQ(level->GetSound().GetAmbientRefCount(Building::FireAlarmAmbient), 1);
    game.Frames(20);
    EXPECT_TRUE(game.MatchesPicture("firebreak_hut_on_fire"));
    // The developer read-out ('0') tells the seconds to the next fire (its
    // frame-rate and memory figures differ between runs and are left out;
    // of the bitmap memory's line its name is compared, in its place).
    game.PressKey('0');
    game.Frames(2);
    EXPECT_TRUE(game.MatchesPicturePart("firebreak_next_fire_readout", 30, 86, 300, 50));
    EXPECT_TRUE(game.MatchesPicturePart("firebreak_readout_bitmap_memory", 30, 192, 130, 18));
    game.PressKey('0');

    // Whatever the next timers bring, the house by the well never burns.
    game.Frames(frames);
    EXPECT_FALSE(guarded->IsBurning());
    EXPECT_FALSE(guarded->IsBurnOut());
    EXPECT_TRUE(career::LogIsClean(game));
}
