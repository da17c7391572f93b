#pragma once
// The career as a player wins it: one play for every career level, made of
// the clicks and keys a player would give (buildings placed from their
// buttons, villagers sent to piles, goods bought, hidden objects found).
// The game's state is only read, to know where things stand and when to go
// on; it is never changed by hand.
//
// Each play starts with its level running, its opening fade over and the
// level taking the pointer (play::LevelTakesThePointer), and returns once
// the level's goals are met (LevelScreen::IsLevelCompleted); the level-end
// screen that follows is its caller's. The game speed is the player's
// choice and is left at the highest.
#include "PlayDriver.h"

#include <gtest/gtest.h>

class LevelScreen;

namespace career
{

using LevelPlay = testing::AssertionResult (*)(PlayDriver& game, LevelScreen& level);

// In the order of the career (Levels.xml).
testing::AssertionResult WinFirstCamp(PlayDriver& game, LevelScreen& level);
testing::AssertionResult WinRiverBend(PlayDriver& game, LevelScreen& level);
testing::AssertionResult WinBerryHills(PlayDriver& game, LevelScreen& level);
testing::AssertionResult WinNewcomers(PlayDriver& game, LevelScreen& level);
testing::AssertionResult WinStoryteller(PlayDriver& game, LevelScreen& level);
testing::AssertionResult WinFairground(PlayDriver& game, LevelScreen& level);
testing::AssertionResult WinPigValley(PlayDriver& game, LevelScreen& level);
testing::AssertionResult WinWheatlands(PlayDriver& game, LevelScreen& level);
testing::AssertionResult WinStoneCircle(PlayDriver& game, LevelScreen& level);
testing::AssertionResult WinDragonCoast(PlayDriver& game, LevelScreen& level);

} // namespace career
