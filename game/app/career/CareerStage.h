#pragma once
// What the career flow asks of the program that runs it: the players once
// read, the wait for the in-game resources, the running level (made from its
// file, restored from a save, saved, released, its figures and statistics)
// and the screens shown between levels. The application implements it; the
// career flow keeps every decision (which level, which save, what follows).
#include "framework/core/String.h"

class PlayerProfiles;
struct CompletedLevel;
struct LevelRequest;
struct LevelStart;

class CareerStage
{
public:
    virtual ~CareerStage() = default;

    // The players, once the application has read them (after it has made the
    // loading screen); null before.
    virtual PlayerProfiles* GetLoadedProfiles() = 0;

    // A start must wait while the in-game resources load: the application
    // keeps the request, draws the loading band and hands the request back to
    // the career flow once they are in (true). Otherwise the start goes on at
    // once (false), its load time counted from the first asking.
    virtual bool DeferLevelStart(const LevelRequest& request) = 0;

    // The running level: one runs (the main menu's background level counts),
    // and its goals have been met.
    virtual bool HasRunningLevel() = 0;
    virtual bool IsLevelWon() = 0;
    // Makes the level of that start from its file while none runs (the career
    // flow lets the running one go first). A file that holds no level leaves
    // no level running (logged).
    // `gameEnd`: the game's closing level, which ends itself with its credits.
    virtual void MakeLevel(const LevelStart& start, bool gameEnd) = 0;
    // Replaces the running level by the one a save holds; false when the save
    // cannot be restored (it is then deleted and the running level stays).
    virtual bool RestoreLevel(const LevelStart& start, const String& path) = 0;
    // Writes the running level to its save (a failed write is told to the
    // player and keeps the previous save).
    virtual void WriteLevelSave(const String& path) = 0;
    // The running level goes; the main-menu music comes back after a played one.
    virtual void ReleaseLevel() = 0;
    // The running level's days, times and score parts (zeros without one).
    virtual CompletedLevel GetCompletedLevel() = 0;
    // The running level's record for the play statistics ("VICTORY",
    // "RESTART", "QUITGAME").
    virtual void WriteLevelStats(const char* event) = 0;
    // Rewrites the profiles file; a failed write is told to the player.
    virtual void SavePlayerProfiles() = 0;

    // The screens between levels.
    virtual void ShowGlobalMap(bool enterAtCurrentLevel, bool newLevelUnlocked) = 0;
    virtual void ShowMainMenu() = 0;
    // The program ends with this exit code once the frame is over.
    virtual void QuitWithCode(int code) = 0;
};
