/*
 * Replays short sequences of splashes and checks how they are grouped into runs. Join takes a
 * splash's droplets and its ring and answers whether the splash stays in the current run. The
 * answers depend on the order of the calls, because the rings of a run gather from one Join to the
 * next until a refusal or Clear starts over. Each table row therefore begins with Clear and the
 * same opening ring.
 */
#include "game/decor/SplashRuns.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Splash
{
    std::vector<Rect> droplets;
    Rect ring;
    // Expected answer of Join: true if the splash stays in the current run, false if it opens the
    // next one.
    bool joins;
};

struct RunCase
{
    const char* name;
    std::vector<Splash> splashes;
};

// A ring of 16 x 16 at (100, 100) opens every run; the splashes after it
// join or start a run of their own as their droplets pass that ring or not.
const Rect kFirstRing(100.0f, 100.0f, 16.0f, 16.0f);

TEST(SplashRuns, ADropletPassingARingOfTheRunBeforeItsSplashStartsTheNextRun)
{
    const std::vector<RunCase> cases = {
        {"droplets far from the ring join",
         {{{Rect(300.0f, 300.0f, 0.0f, 1.0f), Rect(320.0f, 290.0f, 0.0f, 1.0f)},
           Rect(310.0f, 300.0f, 8.0f, 8.0f),
           true}}},
        {"a droplet on the ring breaks the run",
         {{{Rect(300.0f, 300.0f, 0.0f, 1.0f), Rect(108.0f, 108.0f, 0.0f, 1.0f)},
           Rect(310.0f, 300.0f, 8.0f, 8.0f),
           false}}},
        {"a droplet a pixel beside the ring breaks it too",
         {{{Rect(117.0f, 108.0f, 0.0f, 1.0f)}, Rect(300.0f, 300.0f, 8.0f, 8.0f), false}}},
        {"past the margin it joins",
         {{{Rect(116.0f + SplashRuns::Margin + 0.5f, 108.0f, 0.0f, 1.0f)},
           Rect(300.0f, 300.0f, 8.0f, 8.0f),
           true}}},
        {"a splash without droplets always joins, whatever its ring covers",
         {{{}, Rect(100.0f, 100.0f, 16.0f, 16.0f), true},
          {{Rect(400.0f, 400.0f, 0.0f, 1.0f)}, Rect(400.0f, 400.0f, 4.0f, 4.0f), true}}},
        {"a droplet on its own splash's ring joins: that ring follows it either way",
         {{{Rect(304.0f, 304.0f, 0.0f, 1.0f)}, Rect(300.0f, 300.0f, 8.0f, 8.0f), true}}},
        {"a new run forgets the rings of the one before",
         {{{Rect(108.0f, 108.0f, 0.0f, 1.0f)}, Rect(500.0f, 500.0f, 8.0f, 8.0f), false},
          {{Rect(110.0f, 104.0f, 0.0f, 1.0f)}, Rect(600.0f, 600.0f, 8.0f, 8.0f), true},
          {{Rect(504.0f, 504.0f, 0.0f, 1.0f)}, Rect(700.0f, 700.0f, 8.0f, 8.0f), false}}},
    };
    for (const RunCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SplashRuns runs;
        runs.Clear();
        // Without droplets nothing can pass a ring, so this splash joins, and its ring is what the
        // row's first splash is tested against.
        EXPECT_TRUE(runs.Join({}, kFirstRing));
        for (size_t i = 0; i < c.splashes.size(); ++i)
        {
            SCOPED_TRACE(i);
            const Splash& splash = c.splashes[i];
            // In the last row the refusal of splash 0 leaves only the ring at 500: (110, 104) then
            // joins although it lies on the opening ring, and (504, 504) is refused.
            EXPECT_EQ(runs.Join(splash.droplets, splash.ring), splash.joins);
        }
        // A picture starts its runs afresh.
        runs.Clear();
        const Rect onTheRing[] = {Rect(108.0f, 108.0f, 0.0f, 1.0f)};
        // The droplet lies inside kFirstRing, which spans 100 to 116, so it can join only if Clear
        // dropped that ring.
        EXPECT_TRUE(runs.Join(onTheRing, kFirstRing));
    }
}

} // namespace
