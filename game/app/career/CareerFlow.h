#pragma once
// The career flow: which level a start means, where its save lives, what
// follows when a level is left or completed, the last level of the career and
// the end of the game. The application owns one and hands it to the screens
// that start or leave a level or end the game; the flow makes, restores,
// saves and releases the levels and shows the screens between them through
// its stage, the application.
#include "framework/core/String.h"

#include <cstdint>

class CareerStage;
class LoadingProgress;
class PlayerProfile;
struct LevelDescription;
struct ProfileLevelNames;

// The kind of level a start makes: a level of the career or of the sandbox
// list, the main menu's background level, or the game's closing level.
enum class LevelKind
{
    Career,
    Sandbox,
    Menu,
    GameEnd,
};

// One level start. A career or sandbox level by its place in the list (-1:
// the current player's place in it); the menu's and the closing level ignore
// the index. From its save file when `fromSave` (a missing or unreadable save
// starts the level afresh; the closing level has no save).
struct LevelRequest
{
    int32_t index = -1;
    LevelKind kind = LevelKind::Sandbox;
    bool fromSave = false;
};

class CareerFlow
{
public:
    // The kinds of the level's closing fades that hand the level over to the
    // flow, numbered as the level numbers its transitions.
    static constexpr int32_t RestartTransition = 3;
    static constexpr int32_t MainMenuTransition = 4;
    static constexpr int32_t BackToMapTransition = 6;
    static constexpr int32_t LastLevelTransition = 7;

    // Everything given must outlive the flow; the stage's players are read
    // when a decision needs them.
    CareerFlow(CareerStage& stage, const LoadingProgress& loading,
               const ProfileLevelNames& levelNames);
    CareerFlow(const CareerFlow&) = delete;
    CareerFlow& operator=(const CareerFlow&) = delete;

    // Starts the level asked for; the running level, if any, goes first. A
    // start waits, with the loading band, while the in-game resources load.
    // A career or sandbox index outside its list throws ArgumentException.
    void StartLevel(const LevelRequest& request);
    // The career level the developer's "-level" option names, played by the
    // current player, or by a player "Default" made for it when there is none.
    void StartOptionLevel(int32_t index);
    // The save file of a level in the current player's folder (empty without
    // a player and while the closing level runs), and whether it exists.
    String GetSavePath(bool sandbox, int32_t index, bool isMenu);
    bool SaveExists(bool sandbox, int32_t index, bool isMenu);
    // What the running level is, as its start said; a level runs at all (the
    // main menu's background level counts), and it has been won.
    bool IsCareerLevel() const { return running == LevelKind::Career; }
    bool IsMenuLevel() const { return running == LevelKind::Menu; }
    bool HasRunningLevel();
    bool IsLevelWon();
    // The profile's current career level is the last of the career (a
    // completed one then ends the game).
    bool IsLastCareerLevelCurrent();

    // Saves the running level to the current player's save of it (nothing
    // without a player, a level, or during the closing level).
    void SaveCurrentLevel();
    // Saves the running level and the profiles, then lets the level go.
    void SaveAndReleaseLevel();
    void ReleaseLevel();
    // The running level's record for the play statistics.
    void WriteLevelStats(const char* event);
    // The running level's goals are met and its end screen is left (or the
    // game quits while it shows): its save goes, a career level is recorded
    // and the career moves on (the world map, or the closing level after the
    // last one) unless `quitting`; the level stays with `keepLevel`.
    void OnLevelCompleted(bool quitting, bool keepLevel);
    // The level turns back to the world map: the map is shown behind it
    // (after a completed level has been recorded) while the level's own
    // invisible fade times the hand-over.
    void OnLevelLeaving(bool completed);
    // The level's closing fade of this kind has ended (3 restart, 4 main
    // menu, 6 world map, 7 last career level completed): the level is
    // released and what comes next is shown.
    void OnLevelTransitionEnded(int32_t kind, bool completed);

    // The screens between levels.
    void ShowGlobalMap(bool enterAtCurrentLevel, bool newLevelUnlocked);
    void ShowMainMenu();
    // The game ends (the main menu's exit, the trailer over): the program
    // ends with this exit code once the frame is over.
    void QuitWithCode(int code);

private:
    PlayerProfile* GetCurrentProfile();
    // The levels-list entry of the running level: the menu's for the menu's
    // and the closing level, else the current player's place in its list
    // (the first career level without a player).
    const LevelDescription& GetCurrentLevelDescription();
    // Index < 0 is the profile's current level of the list; the profile's
    // current level becomes the index. Throws when it is outside the list.
    int32_t ResolveLevelIndex(int32_t index, bool career);
    // The running level's start: true when a save was restored.
    bool RestoreFromSave(const LevelRequest& request);
    void StartFromFile(const LevelRequest& request);
    bool IsGameEnd() const { return running == LevelKind::GameEnd; }

    CareerStage& stage;
    const LoadingProgress& loading;
    const ProfileLevelNames& levelNames;
    // What the running level is, as its start said.
    LevelKind running = LevelKind::Sandbox;
};
