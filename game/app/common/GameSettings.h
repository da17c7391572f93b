#pragma once
// What the player and the developer switch while the game runs and what
// carries over from screen to screen and level to level: the game speed the
// player chose last and the ten developer switches. The application owns
// one and hands it to the level (through its links), the world map and the
// developer hotkeys; tests use a real one.
#include <cstdint>

class GameSettings
{
public:
    static constexpr int kDeveloperSwitchCount = 10;

    // The game speed the player chose last (1 slow, 2 normal, 3 fast, 4 very
    // fast; 2 at start).
    int32_t GetGameSpeedIndex() const { return gameSpeedIndex; }
    void SetGameSpeedIndex(int32_t index) { gameSpeedIndex = index; }

    // The developer switches, 0 to 9; only the developer hotkeys (with cheats
    // enabled) turn them on. An index outside them is off and cannot be set.
    bool IsDeveloperSwitchOn(int index) const
    {
        return index >= 0 && index < kDeveloperSwitchCount && developerSwitches[index];
    }
    void SetDeveloperSwitch(int index, bool on)
    {
        if (index >= 0 && index < kDeveloperSwitchCount)
            developerSwitches[index] = on;
    }

private:
    int32_t gameSpeedIndex = 2;
    bool developerSwitches[kDeveloperSwitchCount] = {};
};
