#pragma once
// The career flow: which level runs, where its save lives, what follows
// when a level is left or completed, and the end of the game. The
// application implements it, beside the screens' services, so that a screen
// that starts or leaves a level, or ends the game, says so in its
// constructor; tests record the requests in the services double.
#include "framework/core/String.h"

#include <cstdint>

// One level start. A career or sandbox level by its place in the list (-1:
// the current player's place in it), the main menu's background level, or
// the game's closing level; from its save file when `fromSave` (a missing or
// unreadable save starts the level afresh).
struct LevelRequest
{
    int32_t index = -1;
    bool career = false;
    bool menu = false;
    bool gameEnd = false;
    bool fromSave = false;
};

class CareerFlow
{
public:
    virtual ~CareerFlow() = default;

    // Starts the level asked for; the running level, if any, goes first. A
    // start waits, with the loading band, while the in-game resources load.
    virtual void StartLevel(const LevelRequest& request) = 0;
    // The save file of a level in the current player's folder (empty without
    // a player), and whether it exists.
    virtual String GetSavePath(bool sandbox, int32_t index, bool isMenu) = 0;
    virtual bool SaveExists(bool sandbox, int32_t index, bool isMenu) = 0;
    // A level screen runs (the main menu's background level counts), and it
    // has been won.
    virtual bool HasRunningLevel() = 0;
    virtual bool IsLevelWon() = 0;
    // The profile's current career level is the last of the career (a
    // completed one then ends the game).
    virtual bool IsLastCareerLevelCurrent() = 0;
    // The level turns back to the world map: the map is shown behind it
    // (after a completed level has been recorded) while the level's own
    // invisible fade times the hand-over.
    virtual void OnLevelLeaving(bool completed) = 0;
    // The level's closing fade of this kind has ended (3 restart, 4 main
    // menu, 6 world map, 7 last career level completed): the level is
    // released and what comes next is shown.
    virtual void OnLevelTransitionEnded(int32_t kind, bool completed) = 0;
    // The game ends (the main menu's exit, the trailer over): the program
    // ends with this exit code once the frame is over.
    virtual void QuitWithCode(int code) = 0;
};
