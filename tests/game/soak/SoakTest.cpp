// Every demo level under a restless player: random clicks, drags, mouse moves
// and keys for a fixed number of frames. The level must survive it (the
// sanitizers watch every frame), and the memory it holds must stop growing.
#include "PlayScript.h"

#include "platform/KeyCodes.h"
#include "platform/SystemInfo.h"
#include "tests/game/support/DemoLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace play;

namespace
{

// Frames the game runs between the player's random acts, per level (the acts
// run a frame or two of their own): with the sanitizers every frame is slow,
// and every demo level is soaked on each test run.
constexpr int kSoakFrames = 600;
// Memory may grow by this share over the level's own after loading: pictures
// of dialogs opened for the first time, buildings placed, villagers born.
constexpr double kGrowthAllowed = 0.10;

// One step of a player who clicks about: mostly clicks anywhere, some drags
// and moves, now and then a key; then a few frames pass. False once the game
// has ended (its menu's Quit is one of the things a player may click).
// The frames let pass are added to `frames`.
bool RestlessStep(PlayDriver& game, std::mt19937& random, int& frames)
{
    std::uniform_int_distribution<int> x(0, 1023);
    std::uniform_int_distribution<int> y(0, 767);
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<int> pause(1, 8);
    const int roll = kind(random);
    if (roll < 60)
        game.Click(x(random), y(random));
    else if (roll < 75)
        game.Drag(x(random), y(random), x(random), y(random), 6);
    else if (roll < 95)
        game.MoveMouse(x(random), y(random));
    else
    {
        // '0' is a developer key that only switches a display: '1' would add
        // two villagers a press, growth the memory check must not count.
        static constexpr int kKeys[] = {platform::Key::Escape, platform::Key::Space,
                                        platform::Key::Return, platform::Key::Digit0,
                                        platform::Key::Tab};
        std::uniform_int_distribution<int> key(0, int(std::size(kKeys)) - 1);
        game.PressKey(kKeys[key(random)]);
    }
    const int wait = pause(random);
    frames += wait;
    return game.Frames(wait);
}

class Soak : public testing::TestWithParam<std::string>
{
};

} // namespace

TEST_P(Soak, ALevelSurvivesARestlessPlayerAndItsMemoryStopsGrowing)
{
    PlayDriver game("-level " + GetParam());
    ASSERT_NE(StartLevel(game), nullptr);
    // The first frames bring in what a level draws only once it runs, and
    // let the show of a level that is won at once (its fireworks, falling
    // flowers and fires) come to its full size.
    game.Frames(500);
    const uint64_t afterLoading = platform::GetHeapBytesInUse();

    std::mt19937 random(uint32_t(std::hash<std::string>()(GetParam())));
    int frames = 0;
    while (frames < kSoakFrames && RestlessStep(game, random, frames))
    {
    }
    const uint64_t afterSoak = platform::GetHeapBytesInUse();
    EXPECT_LE(double(afterSoak), double(afterLoading) * (1.0 + kGrowthAllowed))
        << "held " << afterLoading / 1024 << " KB after loading, " << afterSoak / 1024
        << " KB after the soak";
    if (!game.Ended())
        game.Close();
    EXPECT_FALSE(game.LogHas("rror")) << "the soak logged an error";
}

INSTANTIATE_TEST_SUITE_P(DemoLevels, Soak, testing::ValuesIn(DemoLevels()),
                         [](const testing::TestParamInfo<std::string>& info)
                         { return info.param; });
