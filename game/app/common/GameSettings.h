#pragma once
// What the player and the developer switch while the game runs and what
// carries over from screen to screen and level to level: the game speed the
// player chose last, the ten developer switches, and the developer readouts
// that the cheats unlock. The application owns one and hands it to the level
// (through its links), the world map and the developer hotkeys; tests use a
// real one.
#include <cstdint>
#include <functional>
#include <utility>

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

    // "Data/Version.xml" enables the cheats: the developer hotkeys, the
    // developer readouts and the developer's command-line options.
    bool IsCheatsEnabled() const { return cheatsEnabled; }
    void SetCheatsEnabled(bool on) { cheatsEnabled = on; }

    // The developer readouts: the measured frame rate and the graphics
    // device's bytes of textures, read when they are shown (the device's count
    // grows while a frame draws). The application hands its readers; an
    // empty reader reads 0.
    struct Readouts
    {
        std::function<float()> fps;
        std::function<uint32_t()> textureBytes;
    };
    void SetReadouts(Readouts readers) { readouts = std::move(readers); }
    float GetFps() const { return readouts.fps ? readouts.fps() : 0.0f; }
    uint32_t GetTextureBytes() const { return readouts.textureBytes ? readouts.textureBytes() : 0; }

private:
    int32_t gameSpeedIndex = 2;
    bool developerSwitches[kDeveloperSwitchCount] = {};
    bool cheatsEnabled = false;
    Readouts readouts;
};
