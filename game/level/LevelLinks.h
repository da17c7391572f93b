#pragma once
// What a level is handed of the application that runs it, each in its own
// role: the screens' services, the career flow that a level's end hands over
// to, the game speed and developer switches, and the award popup's two optional hosts (null: no
// pause, no trophies animation).
class AwardHost;
class CareerFlow;
class GameSettings;
class GameServices;
class TrophyHost;

struct LevelLinks
{
    GameServices& services;
    CareerFlow& career;
    GameSettings& settings;
    AwardHost* awards = nullptr;
    TrophyHost* trophies = nullptr;
};
