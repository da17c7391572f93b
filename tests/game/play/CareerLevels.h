#pragma once
// The career as a player wins it: one play for every career level, made of
// the clicks and keys a player would give (sites and buildings clicked,
// villagers sent to piles, goods bought, hidden objects found), and the
// steps between the levels (the name, the intro, the map's Play, the level
// end's Next). The game's state is only read, to know where things stand
// and when to go on; it is never changed by hand.
//
// Each play starts with its level running, its opening fade over and the
// level taking the pointer (play::LevelTakesThePointer), and returns once
// the level's goals are met (LevelScreen::IsLevelCompleted); the level-end
// screen that follows is its caller's. The game speed is the player's
// choice and is set to the highest.
#include "PlayScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

class Building;
class Collectable;
class HiddenObjectBuilding;
class LevelScreen;

class AwardPopup;

namespace career
{

using LevelPlay = testing::AssertionResult (*)(PlayDriver& game, LevelScreen& level);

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

// One career level: its name in Levels.xml and the play that wins it.
struct CareerLevel
{
    const char* name;
    LevelPlay win;
};

// In the order of the career, which the map opens one after the other.
inline constexpr CareerLevel kCareerLevels[] = {
    {"FirstCamp", WinFirstCamp},     {"RiverBend", WinRiverBend},
    {"BerryHills", WinBerryHills},   {"Newcomers", WinNewcomers},
    {"Storyteller", WinStoryteller}, {"Fairground", WinFairground},
    {"PigValley", WinPigValley},     {"Wheatlands", WinWheatlands},
    {"StoneCircle", WinStoneCircle}, {"DragonCoast", WinDragonCoast},
};
inline constexpr int kCareerLevelCount = static_cast<int>(std::size(kCareerLevels));

// ---- The screens between the levels.

// From a fresh user folder (no profiles.xml): the game started, the name
// "Ann" typed on the name question and confirmed, the main menu's Play, the
// intro watched for a moment and skipped with its Skip caption. A new career
// has no map to show yet: the end of the intro starts the first career
// level, so this returns true once that level has been asked for and is
// loading or running; PlayNextLevelFromMap then takes it over.
bool StartNewCareer(PlayDriver& game);

// Runs until the shown map is at rest (its fade, a newly opened pin's walk
// over) or its character speaks a story line; false when it never is.
bool WaitForTheMap(PlayDriver& game);

// The map's Play for the current career level, once the map has settled
// and its story lines are clicked away; when a career level is already on
// its way (after the intro) it is only waited for. The level once the map's
// zoom into it is over and it takes the pointer, or null.
// A trophy the map awards on its way (the expert trophy) is counted in
// `trophiesSeen` once it is fully shown, and clicked away when it is still
// up where the map is looked at.
LevelScreen* PlayNextLevelFromMap(PlayDriver& game, int* trophiesSeen = nullptr);

// An award popup that is up: waited for until a click takes it, clicked
// away and waited for until it has left; false when it never goes.
bool AcceptAward(PlayDriver& game, AwardPopup& popup);

// The level's own award popup has come up with a trophy and was clicked
// away; a failure when none came within `frames`.
testing::AssertionResult AcceptTrophyInLevel(PlayDriver& game, LevelScreen& level, int frames = 60);

// A completed level's end: waits for the level-end screen to take clicks
// and presses its Next. True once the next thing is up: the world map, or
// another level (the ending after the last career level). False too when
// the won level's show is not on: the play still running behind the box,
// or the flowers' overlay or a firework not over the level.
bool LeaveLevelEnd(PlayDriver& game, LevelScreen& level);

// ---- What the plays of the levels share.

// The HUD's fastest game-speed button, once the HUD has slid in, clicked
// until the level runs at it.
testing::AssertionResult ChooseHighestSpeed(PlayDriver& game, LevelScreen& level);

// The pointer moved onto what the player sees of a building and clicked, so
// that its hover is armed first: `down` is how far down its picture (a
// little above the middle clears the villagers who stand before it and the
// row of resident buttons over its top), and never lower than the HUD's
// bottom bar. A pile or chest is clicked in its middle.
void ClickOn(PlayDriver& game, const Building& building, float down = 0.45f);
void ClickOn(PlayDriver& game, const Collectable& item);

// Clicks the building until the condition holds (a click can find every
// villager busy); false after `tries` clicks `framesApart` frames apart.
bool ClickUntil(PlayDriver& game, const Building& building, const std::function<bool()>& done,
                int tries = 5, int framesApart = 40);

// Clicks the building at spots across and down its picture until the
// condition holds at once, as a player whose click landed on a villager or a
// neighbour's picture tries a little further off; false when none took.
bool ClickAroundUntil(PlayDriver& game, const Building& building,
                      const std::function<bool()>& done);

// A villager standing before the middle of the building takes every click
// there: the player looks for spots further out where the pointer finds the
// building itself, clicks only those, and waits for the villager to walk on
// when there are none; false when no click took.
bool ClickUncoveredUntil(PlayDriver& game, const Building& building,
                         const std::function<bool()>& done);

// What the level spills falls where it falls: a pile or a villager may lie
// over part of the item. The player looks over the whole item once and
// clicks where the pointer finds the item itself; false when it lies wholly
// covered or no click made `done` true.
bool ClickUncovered(PlayDriver& game, const Collectable& item, const std::function<bool()>& done);

// The level's building or pile of that name, or null.
Building* NamedBuilding(const LevelScreen& level, const char* name);
Collectable* NamedItem(const LevelScreen& level, const char* name);
// The level's chest, and its first pile holding the resource; null when none.
Collectable* Chest(const LevelScreen& level);
Collectable* PileOf(const LevelScreen& level, int resource);

// A hidden-object place searched as a player does it: a click on the place
// buys its first pack and the level zooms into its scene; the objects the
// scene lists are clicked one after the other until the pack is won; the
// click after the victory zooms back out to the level, which takes the
// pointer again.
testing::AssertionResult SearchHiddenObjectPlace(PlayDriver& game, LevelScreen& level,
                                                 HiddenObjectBuilding& place);

// Runs until the level's goals are all met; the goals and their progress
// when not.
testing::AssertionResult PlayUntilWon(PlayDriver& game, LevelScreen& level, int frameLimit);

// The level's goals as "id met|open progress;", for the message of a play
// that did not win.
std::string GoalsReport(const LevelScreen& level);

// ---- What a won career level leaves behind.

// The world map is shown and no level runs.
bool MapShown(PlayDriver& game);

// Log lines that tell of an error or a missing file; a failure listing them.
std::vector<std::string> TroubleLines(const PlayDriver& game);
testing::AssertionResult LogIsClean(const PlayDriver& game);

// The profiles file's count of completed career levels, as it is written.
std::string CompletedLevelsRecord(int count);
// The score the profiles file records for the level; -1 when it has no record.
long RecordedScore(const std::string& profiles, const char* level);

} // namespace career
