#pragma once
// What a level is handed of the application that runs it, each in its own
// role: the screens' services, the career flow that a level's end hands over
// to, the player profiles (the current player's progress, items, trophies
// and flags), the loading progress (the memory-saving way of loading, the
// devices' caches), the game speed, the developer switches and readouts, how
// far the world map's level panel covers the level, and the award popup's two
// optional hosts (null: no pause, no trophies animation).
#include <functional>

class AwardHost;
class CareerFlow;
class GameSettings;
class LoadingProgress;
class PlayerProfiles;
class GameServices;
class TrophyHost;

struct LevelLinks
{
    GameServices& services;
    CareerFlow& career;
    PlayerProfiles& profiles;
    const LoadingProgress& loading;
    GameSettings& settings;
    // ---- Side pictures: how far the world map's level panel covers the
    // screen with the map's picture (0 to 255) while the panel is on the
    // screen, -1 while it is not; empty: never covered.
    std::function<int()> panelCover;
    AwardHost* awards = nullptr;
    TrophyHost* trophies = nullptr;
};
