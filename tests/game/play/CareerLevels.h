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

#include <functional>
#include <string>
#include <vector>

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

// ---- Career: steps. The screens between the levels as a player passes them,
// and what the plays of the levels share: the clicks on what the player sees
// and the waits for the game to answer.
class Building;
class Collectable;

namespace career
{

// From a fresh user folder (no profiles.xml): the game started, the name
// "Ann" typed on the name question and confirmed, the main menu's Play, the
// intro watched for a moment and skipped with its Skip caption. A new career
// has no map to show yet: the end of the intro starts the first career
// level, so this returns true once that level has been asked for and is
// loading or running; PlayNextLevelFromMap then takes it over.
bool StartNewCareer(PlayDriver& game);

// The map's Play for the current career level, once the map has settled
// (its fade and a newly opened pin's walk over); when a career level is
// already on its way (after the intro) it is only waited for. The level
// once it is ready and takes the pointer, or null.
LevelScreen* PlayNextLevelFromMap(PlayDriver& game);

// A completed level's end: waits for the level-end screen to take clicks
// and presses its Next. True once the next thing is up: the world map, or
// another level (the ending after the last career level).
bool LeaveLevelEnd(PlayDriver& game, LevelScreen& level);

// The frames the career's steps and plays have run so far in this process:
// a play's cost is the difference before and after it.
long FramesPlayed();

// Runs frames as the steps do, counted in FramesPlayed.
bool Wait(PlayDriver& game, int frames);
bool WaitFor(PlayDriver& game, const std::function<bool()>& condition, int frameLimit);

// The HUD's fastest game-speed button, clicked until the level runs at it.
testing::AssertionResult ChooseHighestSpeed(PlayDriver& game, LevelScreen& level);

// A click on what the player sees of a building (high on it, over the heads
// of the villagers before it, and above the HUD's bottom bar), or in the
// middle of a pile or chest.
void ClickOn(PlayDriver& game, const Building& building);
void ClickOn(PlayDriver& game, const Collectable& item);

// The level's building or pile of that name, or null.
Building* NamedBuilding(const LevelScreen& level, const char* name);
Collectable* NamedItem(const LevelScreen& level, const char* name);
// The level's chest, and its first pile holding the resource; null when none.
Collectable* Chest(const LevelScreen& level);
Collectable* PileOf(const LevelScreen& level, int resource);

// Clicks the building until the condition holds (a click can find every
// villager busy); false after `tries` clicks `framesApart` frames apart.
bool ClickUntil(PlayDriver& game, const Building& building, const std::function<bool()>& done,
                int tries = 5, int framesApart = 40);

// Runs until the level's goals are all met; the goals still open when not.
testing::AssertionResult PlayUntilWon(PlayDriver& game, LevelScreen& level, int frameLimit);

// Log lines that tell of an error or a missing file.
std::vector<std::string> ErrorLines(const PlayDriver& game);

} // namespace career
