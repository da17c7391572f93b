// The loading and waiting screens driven by a simulated clock (OnUpdate with
// chosen steps) against a recording host, fade and painter.
#include "tests/game/app/screens/ScreensTestSupport.h"

#include "framework/core/Random.h"
#include "game/app/common/CommonTexts.h"
#include "game/decor/ScreenFade.h"

#include <gtest/gtest.h>

#include <set>

using namespace screens_test;

namespace
{

// Puts a screen into the host's widget tree, steps it by hand and then reads back what it left
// behind: the painter's draws for one frame, the fade starts kept for that screen, and the host's
// log. Loading is imitated by writing the resource counts, while LoadAssets stands for the arrival
// of the logo, font and bar. Splashes have to be added before the screen enters the tree, because
// being shown is what loads their bitmaps. The text table, the random generator and the shared x
// of the percentage outlive a test, so each fixture test starts by setting them anew. The last
// test needs no fixture and examines the screens' own fade objects.
class LoadingScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Negative means not measured yet. The value is static, so one left by an earlier test
        // would otherwise fix where the percentage is drawn in this one.
        LoadingScreen::percentTextX = -1;
        TextTable::Clear();
        TextTable::Add("LoadingScreen.Loading", u"Loading");
        // The keys count from 1 while the hint order counts from 0, so order entry 0 is shown as
        // "hint 1".
        for (int k = 1; k <= 5; ++k)
        {
            const std::string key = "LoadMessage." + std::to_string(k);
            const std::string text = "hint " + std::to_string(k);
            // Widening char by char is enough because the text is plain ASCII.
            TextTable::Add(key.c_str(), WString(std::u16string(text.begin(), text.end())));
        }
        LoadCommonTexts();
        // A fixed seed makes the screen's random hint order the same in every run.
        SeedRandom(1234);
    }
    void TearDown() override
    {
        TextTable::Clear();
        LoadCommonTexts();
        LoadingScreen::percentTextX = -1;
    }

    // Gives the entries names only; the bitmaps come when the screen is shown. Numbering restarts
    // at 0 on each call, so a second call in one test would repeat names.
    void AddSplashes(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            SplashImage entry;
            entry.image = String(("Splash" + std::to_string(i)).c_str());
            host.settings.splashImages.Add(entry);
        }
    }
    // Reads the pointer afresh on each call, since it goes back to null when the screen releases
    // its splashes.
    Bitmap* SplashBitmap(int i) { return host.settings.splashImages[i].bitmap; }
    void Run(LoadingScreen& screen, float seconds, float step = 0.05f)
    {
        // Stopping half a step early keeps float rounding from adding or losing an update: 0.5 s
        // in steps of 0.05 ends at t = 0.45, which is ten updates.
        for (float t = 0.0f; t < seconds - step / 2; t += step)
        {
            screen.OnUpdate(step);
            host.PollFades();
        }
    }
    std::vector<Draw> DrawFrame(LoadingScreen& screen)
    {
        // The painter accumulates draws, so they are cleared first; afterwards painter.Of and
        // FindImage speak of this frame alone. The caller gets a copy that survives the next
        // frame.
        painter.draws.clear();
        screen.OnDraw(nullptr);
        return painter.draws;
    }
    // Recognises the hint by its line at y = 706 and returns an empty string when none is drawn.
    // It draws a new frame, so draws recorded before the call are gone.
    std::string HintOf(LoadingScreen& screen)
    {
        DrawFrame(screen);
        for (const Draw& d : painter.Of("text"))
            if (d.destination.y == 706.0f)
                return d.text;
        return "";
    }

    // The splash the screen draws on top, as the player sees it: its index
    // among the splash images and the opacity byte it is drawn with; index
    // -1 while it draws none.
    struct ShownSplash
    {
        int index = -1;
        // Kept apart from 0, which is a real opacity: a splash that has just taken over is drawn
        // with alpha 0.
        int alpha = -1;
    };
    ShownSplash SplashOf(LoadingScreen& screen)
    {
        DrawFrame(screen);
        ShownSplash shown;
        // Only tinted draws count, so an earlier splash drawn plainly as the backdrop is passed
        // over. A later match overwrites an earlier one because later draws lie on top. The null
        // test keeps released bitmaps, which are null, from matching a draw without an image.
        for (const Draw& d : painter.Of("colored"))
            for (int i = 0; i < host.settings.splashImages.GetCount(); ++i)
                if (d.image != nullptr && d.image == SplashBitmap(i))
                    shown = {i, d.color.alpha};
        return shown;
    }

    // Must stay declared above painter, which is bound to a part of it; members are initialised in
    // order of declaration.
    FakeHost host;
    RecordingPainter& painter = host.painter;
};

TEST_F(LoadingScreenTest, HintOrderIsTenSwapsOfTheFirstThreeWithTheLastTwoInDrawOrder)
{
    // Each seed is used twice: once to work out the expected order here, and once more just before
    // the screen is constructed, so both draw the same random numbers.
    for (uint32_t seed : {1u, 77u, 4242u, 65535u})
    {
        SeedRandom(seed);
        int expected[5] = {0, 1, 2, 3, 4};
        for (int i = 0; i < 10; ++i)
        {
            // The two draws are separate statements because their order matters and C++ does not
            // fix the order in which function arguments are evaluated. Drawing a = 1 and b = 4
            // first turns {0, 1, 2, 3, 4} into {0, 4, 2, 3, 1}, which would show hint 5 second.
            const int a = RandomInt(3); // drawn first
            const int b = 3 + RandomInt(2);
            std::swap(expected[a], expected[b]);
        }
        FakeHost h;
        h.LoadAssets();
        // Keeps the bar short of full, since at a full bar no hint is drawn.
        h.settings.numCommonResoures = 100;
        SeedRandom(seed);
        LoadingScreen screen(h, h.careerFlow, h, h.loading, h.painter);
        h.widgets.AddChild(&screen);
        // The hints as they come, one every five seconds.
        for (int i = 0; i < 5; ++i)
        {
            // Eleven half-second steps make 5.5 s, more than one hint's time and less than two, so
            // each later pass moves on by exactly one hint.
            for (int step = 0; step < (i == 0 ? 1 : 11); ++step)
                screen.OnUpdate(0.5f);
            h.painter.draws.clear();
            screen.OnDraw(nullptr);
            std::string shown;
            for (const Draw& d : h.painter.Of("text"))
                if (d.destination.y == 706.0f)
                    shown = d.text;
            EXPECT_EQ(shown, "hint " + std::to_string(expected[i] + 1))
                << "seed " << seed << " position " << i;
        }
        h.widgets.RemoveChild(&screen);
    }
}

TEST_F(LoadingScreenTest, HintsAdvanceEveryFiveSecondsAndStopAtTheFifth)
{
    host.LoadAssets();
    host.settings.numCommonResoures = 100;
    LoadingScreen screen(host, host.careerFlow, host, host.loading, host.painter);
    host.widgets.AddChild(&screen);
    screen.OnUpdate(0.5f);
    // The five hints as they come, every one different.
    const std::string first = HintOf(screen);
    EXPECT_EQ(first.rfind("hint ", 0), 0u) << first;
    // Nine steps follow the first one. Half seconds add up without rounding error, so the sum is
    // exactly 5 s and the limit is reached but not passed.
    Run(screen, 4.5f, 0.5f); // 5 s exactly: not yet past
    EXPECT_EQ(HintOf(screen), first);
    screen.OnUpdate(0.5f);
    const std::string second = HintOf(screen);
    EXPECT_EQ(second.rfind("hint ", 0), 0u) << second;
    EXPECT_NE(second, first);
    // A set drops repeats, so it reaches five entries only if the two hints so far and the three
    // to come all differ.
    std::set<std::string> seen = {first, second};
    for (int i = 0; i < 3; ++i)
    {
        Run(screen, 5.5f, 0.5f);
        seen.insert(HintOf(screen));
    }
    EXPECT_EQ(seen.size(), 5u);
    const std::string fifth = HintOf(screen);
    // Time enough for a dozen more hints, so wrapping round or running past the end would show.
    Run(screen, 60.0f, 0.5f);
    EXPECT_EQ(HintOf(screen), fifth) << "the fifth stays";
}

TEST_F(LoadingScreenTest, ProgressPageLayout)
{
    host.LoadAssets();
    // With a base of 10 and 35 loaded, the fraction is (35 - 10) / (110 - 10) = 0.25.
    host.settings.numCommonResoures = 110;
    host.resourcesLoadedCount = 10; // the bar starts at the count of the first update
    LoadingScreen screen(host, host.careerFlow, host, host.loading, host.painter);
    host.widgets.AddChild(&screen);
    // Has to run before the count is raised: this update takes the base, and a base of 35 would
    // leave the bar at zero.
    screen.OnUpdate(0.1f);
    host.resourcesLoadedCount = 35; // a quarter
    const auto draws = DrawFrame(screen);

    const Draw* logo = painter.FindImage(host.logo);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->destination.x, 512 - 150);
    EXPECT_EQ(logo->destination.y, 384 - 100);

    const auto parts = painter.Of("part");
    // The bar's picture comes first, then a second piece laid over the share still to load.
    ASSERT_EQ(parts.size(), 2u);
    const float x0 = 512 - 256 + 2;
    EXPECT_EQ(parts[0].source.x, 0);
    EXPECT_EQ(parts[0].source.w, 512);
    EXPECT_EQ(parts[0].source.h, 92);
    EXPECT_EQ(parts[0].destination.x, x0);
    EXPECT_EQ(parts[0].destination.y, 620);
    // The covering piece starts where the loaded share ends, 22 + 115.75 = 137.75, and is 347.25
    // wide. Its right end stays at 22 + 463 = 485 whatever the progress, so the bar fills by the
    // cover shrinking from the left.
    EXPECT_FLOAT_EQ(parts[1].source.x, 22 + 0.25f * 463);
    EXPECT_EQ(parts[1].source.y, 92);
    EXPECT_FLOAT_EQ(parts[1].source.w, 0.75f * 463);
    EXPECT_EQ(parts[1].source.h, 36);
    EXPECT_FLOAT_EQ(parts[1].destination.x, x0 + 22 + 0.25f * 463);
    EXPECT_EQ(parts[1].destination.y, 653);
    EXPECT_FLOAT_EQ(parts[1].destination.w, 0.75f * 463);

    const auto texts = painter.Of("text");
    ASSERT_EQ(texts.size(), 2u); // percentage and hint, no time read-out
    EXPECT_EQ(texts[0].text, "Loading 25%");
    EXPECT_EQ(texts[0].destination.y, 656);
    EXPECT_EQ(texts[1].destination.y, 706);
    EXPECT_EQ(texts[1].destination.x, 512 - 30); // "hint n": 60 px
    EXPECT_EQ(texts[0].color.alpha, 255);
}

TEST_F(LoadingScreenTest, PercentageStandsWhereTheFullTextWouldBeCentred)
{
    host.LoadAssets();
    host.settings.numCommonResoures = 100;
    LoadingScreen screen(host, host.careerFlow, host, host.loading, host.painter);
    host.widgets.AddChild(&screen);
    screen.OnUpdate(0.1f);
    // "Loading 100%" is 12 units, 120 px in the recording font.
    const float expectedX = 512 - 60;
    // The texts run from "Loading 0%" to "Loading 100%" and differ in length. Centring each on its
    // own would make the line jump as digits are added, so the x must be the same for all, even
    // for a count beyond the total.
    for (uint32_t loaded : {0u, 7u, 50u, 99u, 100u, 130u})
    {
        host.resourcesLoadedCount = loaded;
        DrawFrame(screen);
        const auto texts = painter.Of("text");
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].destination.x, expectedX) << loaded;
    }
    EXPECT_EQ(LoadingScreen::percentTextX, 452);

    // Set only while still negative when drawing; measured again on hide.
    LoadingScreen::percentTextX = 100;
    // 100 is not negative, so drawing takes it as already measured and leaves it alone.
    DrawFrame(screen);
    EXPECT_EQ(painter.Of("text")[0].destination.x, 100);
    host.widgets.RemoveChild(&screen);
    EXPECT_EQ(LoadingScreen::percentTextX, 452);

    // The waiting screen uses the shared x as it stands.
    WaitingScreen waiting(host, host, host.loading, host.painter);
    // A value other than the measured 452 shows that the waiting screen neither measures nor
    // corrects it.
    LoadingScreen::percentTextX = 300;
    painter.draws.clear();
    waiting.OnDraw(nullptr);
    ASSERT_FALSE(painter.Of("text").empty());
    EXPECT_EQ(painter.Of("text")[0].destination.x, 300);
}

TEST_F(LoadingScreenTest, NoHintAtFullBarAndTimeOnlyWithCheats)
{
    host.LoadAssets();
    host.settings.numCommonResoures = 20;
    LoadingScreen screen(host, host.careerFlow, host, host.loading, host.painter);
    host.widgets.AddChild(&screen);
    // A quarter second is exact in binary, so the time shown further down does not hang on
    // rounding in the sum.
    screen.OnUpdate(0.25f);
    host.resourcesLoadedCount = 25; // past the hand-set count: clamped at 100 %
    DrawFrame(screen);
    auto texts = painter.Of("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Loading 100%");
    ASSERT_EQ(painter.Of("part").size(), 2u);
    // The cover is still drawn at a full bar, but its width has shrunk to (1 - 1) * 463 = 0.
    EXPECT_EQ(painter.Of("part")[1].destination.w, 0.0f);

    // Cheats add the time only; the second text is not a hint, which stays away while the bar is
    // full.
    host.settings.cheatsEnabled = true;
    DrawFrame(screen);
    texts = painter.Of("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, "Time: 0.2"); // 0.25 s, one decimal
    EXPECT_EQ(texts[1].destination.x, 475);
    EXPECT_EQ(texts[1].destination.y, 15);
}

// The arguments are the loaded count, the base and the total. A total that does not exceed the
// base counts as fully loaded, and otherwise the result is held between 0 and 1.
TEST_F(LoadingScreenTest, HandSetCountAtTheBaseGivesAFullBarNotADivisionByZero)
{
    EXPECT_EQ(ProgressFraction(5, 5, 5), 1.0f);
    EXPECT_EQ(ProgressFraction(0, 0, 0), 1.0f);
    // Here the total lies below the base and the loaded count does too. The result of 1 shows that
    // the total is judged first; going by the loaded count would give 0.
    EXPECT_EQ(ProgressFraction(9, 10, 4), 1.0f);
    EXPECT_EQ(ProgressFraction(3, 5, 10), 0.0f); // below the base
    // (7 - 5) / (13 - 5) = 0.25.
    EXPECT_FLOAT_EQ(ProgressFraction(7, 5, 13), 0.25f);
}

TEST_F(LoadingScreenTest, WithoutSplashesThePageIsBlackUntilTheLogoLoads)
{
    LoadingScreen screen(host, host.careerFlow, host, host.loading, host.painter);
    // A frame before the first update is black and nothing else.
    auto draws = DrawFrame(screen);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].op, "fill");
    host.widgets.AddChild(&screen);
    EXPECT_EQ(SplashOf(screen).index, -1);
    screen.OnUpdate(0.1f);
    draws = DrawFrame(screen);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].op, "fill");
    EXPECT_EQ(draws[0].destination.w, 1024);
    EXPECT_EQ(draws[0].destination.h, 768);
    EXPECT_EQ(draws[0].color.alpha, 255);
    EXPECT_EQ(draws[0].color.red, 0);

    host.LoadAssets();
    // No update is run in between: whether the page can be shown is decided while drawing.
    draws = DrawFrame(screen);
    EXPECT_TRUE(painter.Of("fill").empty());
    EXPECT_NE(painter.FindImage(host.logo), nullptr);
}

TEST_F(LoadingScreenTest, ShowingLoadsTheSplashesRegistersTheBorderAndTakesTheFocus)
{
    AddSplashes(1);
    LoadingScreen screen(host, host.careerFlow, host, host.loading, host.painter);
    host.widgets.AddChild(&screen);
    EXPECT_TRUE(host.Logged("load splash Splash0"));
    EXPECT_NE(SplashBitmap(0), nullptr);
    EXPECT_EQ(host.widgets.GetFocused(), &screen);
    ASSERT_EQ(host.borderDrawers.size(), 1u);

    painter.draws.clear();
    // The stripes are passed in by the caller and must be filled just as given, in opaque colour.
    screen.DrawBorders(nullptr, IntRect(0, 0, 50, 768), IntRect(1074, 0, 50, 768));
    const auto fills = painter.Of("fill");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].destination.x, 1074);
    EXPECT_EQ(fills[1].color.alpha, 255);

    host.widgets.RemoveChild(&screen);
    EXPECT_TRUE(host.borderDrawers.empty());
    // The first splash is the one shown (after the first frame, which is
    // black).
    host.widgets.AddChild(&screen);
    screen.OnUpdate(0.01f);
    EXPECT_EQ(SplashOf(screen).index, 0);
    // It is the last one: past its fade-in and hold it stays, where a
    // further one would have taken its place.
    Run(screen, 3.0f);
    EXPECT_EQ(SplashOf(screen).index, 0);
    EXPECT_EQ(SplashOf(screen).alpha, 255);
    host.widgets.RemoveChild(&screen);
}

TEST_F(LoadingScreenTest, KeyDuringFadeInCutsOnlyTheHoldAndTheNextSplashStartsClear)
{
    AddSplashes(2);
    LoadingScreen screen(host, host.careerFlow, host, host.loading, host.painter);
    host.widgets.AddChild(&screen);
    // The key cuts the hold: its effect shows once the fade-in is over.
    screen.OnKeyDown(32);

    screen.OnUpdate(0.25f);
    // Half of the half-second fade-in: 0.5 * 255 = 127.5, cut to 127.
    EXPECT_EQ(SplashOf(screen).alpha, 127);
    ASSERT_EQ(host.FaderOf(&screen).starts.size(), 1u);
    // Direction 1 is a fade-in and 2 a fade-out. This is the fade of the whole screen over 0.7 s,
    // apart from the splash's own opacity ramp of half a second.
    EXPECT_EQ(host.FaderOf(&screen).starts[0].direction, 1);
    EXPECT_FLOAT_EQ(host.FaderOf(&screen).starts[0].seconds, 0.7f);
    EXPECT_EQ(SplashOf(screen).index, 0);
    screen.OnUpdate(0.25f);
    EXPECT_EQ(SplashOf(screen).alpha, 255);
    EXPECT_EQ(SplashOf(screen).index, 0); // the fade-in ran its full half second

    screen.OnUpdate(0.05f); // the hold is cut at once
    EXPECT_EQ(SplashOf(screen).index, 1);
    // The new splash starts at zero; the step that ended the hold is not counted towards its
    // fade-in.
    EXPECT_EQ(SplashOf(screen).alpha, 0);

    // The second splash fades in over the first one.
    screen.OnUpdate(0.1f);
    auto draws = DrawFrame(screen);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].op, "image");
    EXPECT_EQ(draws[0].image, SplashBitmap(0));
    EXPECT_EQ(draws[1].op, "colored");
    EXPECT_EQ(draws[1].image, SplashBitmap(1));
    EXPECT_EQ(draws[1].color.alpha, static_cast<int>(0.2f * 255.0f));

    // Its hold is the full two seconds: 40 updates of 0.05 s, and the one
    // after them ends it.
    Run(screen, 0.4f); // fade-in done
    // The fade-in time is a sum of float steps that may fall just short of half a second, so 254
    // is accepted as well as 255.
    EXPECT_GE(SplashOf(screen).alpha, 254);
    int updates = 0;
    // The cap of 100 updates ends the loop if the splashes never finish, and the range check below
    // then fails.
    while (!screen.AreSplashesDone() && updates < 100)
    {
        screen.OnUpdate(0.05f);
        ++updates;
    }
    // The key was spent on the first splash: the second holds its full two
    // seconds.
    EXPECT_GE(updates, 40);
    // The margin of two updates allows for rounding in the summed steps at the end of the fade-in
    // and of the hold.
    EXPECT_LE(updates, 42);
    // It is the last one: it stays.
    Run(screen, 1.0f);
    EXPECT_EQ(SplashOf(screen).index, 1);
    EXPECT_EQ(SplashOf(screen).alpha, 255);
}

TEST_F(LoadingScreenTest, FirstSplashFadesInOverBlack)
{
    AddSplashes(2);
    LoadingScreen screen(host, host.careerFlow, host, host.loading, host.painter);
    host.widgets.AddChild(&screen);
    screen.OnUpdate(0.1f);
    const auto draws = DrawFrame(screen);
    // No earlier splash exists to serve as backdrop, so black is filled first. The alpha is 0.1 /
    // 0.5 * 255 = 51.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].op, "fill");
    EXPECT_EQ(draws[1].op, "colored");
    EXPECT_EQ(draws[1].color.alpha, 51);
}

TEST_F(LoadingScreenTest, LastSplashFadesAwayOverThePageOnceTheAssetsAreThere)
{
    AddSplashes(1);
    host.settings.numCommonResoures = 100;
    LoadingScreen screen(host, host.careerFlow, host, host.loading, host.painter);
    host.widgets.AddChild(&screen);
    Run(screen, 0.5f);
    // Two updates more than the two-second hold, so rounding cannot leave it unfinished.
    Run(screen, 2.1f);
    EXPECT_TRUE(screen.AreSplashesDone());
    EXPECT_EQ(SplashOf(screen).index, 0);
    // Without the logo, font and bar the splash stays.
    Run(screen, 1.0f);
    EXPECT_EQ(SplashOf(screen).index, 0);
    EXPECT_EQ(SplashOf(screen).alpha, 255);

    host.LoadAssets();
    // The splash's way out also takes half a second and begins only now that the page can be
    // drawn; halfway through, the alpha is 127 again.
    screen.OnUpdate(0.25f);
    EXPECT_EQ(SplashOf(screen).alpha, 127);
    auto draws = DrawFrame(screen);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(painter.Of("part").size(), 2u); // the page beneath
    EXPECT_EQ(draws.back().op, "colored");
    EXPECT_EQ(draws.back().image, SplashBitmap(0));
    EXPECT_EQ(draws.back().color.alpha, 127);
    screen.OnUpdate(0.25f);
    EXPECT_EQ(SplashOf(screen).index, -1);

    // No fade out until the main screens exist; then at once.
    Run(screen, 3.0f);
    // The single start is the fade-in from when the screen appeared; three seconds of bare page
    // have added none.
    EXPECT_EQ(host.FaderOf(&screen).starts.size(), 1u);
    screen.AllowContinue();
    host.FaderOf(&screen).Finish(); // the fade-in has ended
    screen.OnUpdate(0.05f);
    ASSERT_EQ(host.FaderOf(&screen).starts.size(), 2u);
    EXPECT_EQ(host.FaderOf(&screen).starts[1].direction, 2);
    EXPECT_EQ(host.FaderOf(&screen).starts[1].id, 0);
    EXPECT_FLOAT_EQ(host.FaderOf(&screen).starts[1].seconds, 0.7f);
    EXPECT_TRUE(host.FaderOf(&screen).starts[1].remove);
}

TEST_F(LoadingScreenTest, MainScreensReadyAtTheEndOfTheLastHoldFadeOutFromTheSplash)
{
    AddSplashes(1);
    host.LoadAssets();
    host.settings.numCommonResoures = 100;
    LoadingScreen screen(host, host.careerFlow, host, host.loading, host.painter);
    host.widgets.AddChild(&screen);
    // Permission comes before the first splash has even faded in, so the screen may leave as soon
    // as the hold is over.
    screen.AllowContinue();
    // The page is never seen: until the fade has covered the screen every
    // frame ends with the splash at full opacity (or still fading in).
    const auto pageVisible = [&]
    {
        const auto draws = DrawFrame(screen);
        // The bar's pieces tell that the page was drawn; it is hidden only when an opaque splash
        // comes last. Testing for the pieces first also keeps back() from being called on an empty
        // frame.
        return !painter.Of("part").empty() &&
               !(draws.back().op == "colored" && draws.back().color.alpha == 255);
    };
    bool pageSeen = false;
    // Ends at the second fade start, which is the fade-out, or gives up after 200 updates, ten
    // seconds of simulated time.
    for (int i = 0; i < 200 && host.FaderOf(&screen).starts.size() < 2; ++i)
    {
        screen.OnUpdate(0.05f);
        pageSeen = pageSeen || pageVisible();
    }
    ASSERT_EQ(host.FaderOf(&screen).starts.size(), 2u);
    EXPECT_EQ(host.FaderOf(&screen).starts[1].direction, 2);
    // One second more, longer than the 0.7 s fade-out, during which the splash must go on covering
    // the page.
    for (int i = 0; i < 20; ++i)
    {
        screen.OnUpdate(0.05f);
        pageSeen = pageSeen || pageVisible();
    }
    EXPECT_FALSE(pageSeen);
    EXPECT_EQ(SplashOf(screen).index, 0);

    // The end of the fade-out makes the screen leave the tree, release its splashes and, with no
    // level option set, start the menu music.
    host.FaderOf(&screen).Finish();
    EXPECT_EQ(screen.GetParent(), nullptr);
    EXPECT_TRUE(host.Logged("release splash Splash0"));
    EXPECT_EQ(SplashBitmap(0), nullptr);
    EXPECT_TRUE(host.Logged("music Sounds/MusicMainMenu"));
    EXPECT_FALSE(host.Logged("use profile Default"));
}

TEST_F(LoadingScreenTest, LevelOptionStartsThatLevelWithADefaultProfile)
{
    struct Case
    {
        const char16_t* profile;
        bool expectDefault;
    };
    // An empty profile name calls for the default profile; an existing one is left as it is.
    for (const Case& c : {Case{u"", true}, Case{u"Ann", false}})
    {
        FakeHost h;
        h.levelOption = 3;
        h.SetProfileName(c.profile);
        LoadingScreen screen(h, h.careerFlow, h, h.loading, h.painter);
        h.widgets.AddChild(&screen);
        screen.OnFadeFinished(1, 0); // the end of a fade-in does nothing
        EXPECT_NE(screen.GetParent(), nullptr);
        screen.OnFadeFinished(2, 0);
        EXPECT_EQ(screen.GetParent(), nullptr);
        std::vector<std::string> expected;
        if (c.expectDefault)
            expected.push_back("use profile Default");
        expected.push_back("start level 3 career");
        // Comparing the whole log also fixes the order, profile before level, and rules out the
        // menu music.
        EXPECT_EQ(h.log, expected);
    }
}

TEST_F(LoadingScreenTest, WithoutTheLevelOptionTheMainMenuComesWithItsMusic)
{
    MainMenuScreen menu(host, host.careerFlow, host, host.profiles, host.loading, host.painter);
    // The menu must be known to the host before the loading screen finishes, which is when it is
    // put into the tree.
    host.mainMenu = &menu;
    host.SetProfileName(u"Ann");
    LoadingScreen screen(host, host.careerFlow, host, host.loading, host.painter);
    host.widgets.AddChild(&screen);
    screen.OnFadeFinished(2, 0);
    EXPECT_EQ(host.log.front(), "music Sounds/MusicMainMenu");
    EXPECT_EQ(menu.GetParent(), &host.widgets);
    ASSERT_FALSE(host.FaderOf(&menu).starts.empty());
    EXPECT_EQ(host.FaderOf(&menu).starts.back().direction, 1);
    // Id 3 goes with a fade-in, the same pairing StartFade(3) gives in the last test.
    EXPECT_EQ(host.FaderOf(&menu).starts.back().id, 3);
    host.widgets.RemoveChild(&menu);
}

TEST_F(LoadingScreenTest, SplashBitmapsAreReleasedOnHide)
{
    AddSplashes(3);
    LoadingScreen screen(host, host.careerFlow, host, host.loading, host.painter);
    host.widgets.AddChild(&screen);
    // All the splashes are loaded when the screen is shown, not each one as its turn comes.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(SplashBitmap(i), nullptr);
    host.widgets.RemoveChild(&screen);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(host.Logged("release splash Splash" + std::to_string(i)));
        EXPECT_EQ(SplashBitmap(i), nullptr);
    }
}

TEST_F(LoadingScreenTest, MousePressAlsoCutsTheHold)
{
    AddSplashes(2);
    LoadingScreen screen(host, host.careerFlow, host, host.loading, host.painter);
    host.widgets.AddChild(&screen);
    Run(screen, 0.5f);
    // One update into the hold with no input: the first splash is still up, so the change below is
    // due to the mouse press alone.
    screen.OnUpdate(0.05f);
    EXPECT_EQ(SplashOf(screen).index, 0);
    screen.OnMouseDown(10, 10, 2);
    screen.OnUpdate(0.05f);
    EXPECT_EQ(SplashOf(screen).index, 1);
}

// Adds nothing to the fixture; the separate type only gives the waiting screen's tests a suite
// name of their own.
class WaitingScreenTest : public LoadingScreenTest
{
};

TEST_F(WaitingScreenTest, DrawsThePageWithoutHintsAgainstTheTotalCount)
{
    host.LoadAssets();
    host.resourcesLoadedCount = 40; // the base, taken at construction
    host.loading.SetNumTotalResources(240);
    // A decoy: measured against this count the bar would be clamped to 100 %, whereas the loader's
    // total gives (90 - 40) / (240 - 40) = 25 %.
    host.settings.numCommonResoures = 41;
    LoadingScreen::percentTextX = 452;
    WaitingScreen screen(host, host, host.loading, host.painter);
    // Raised only after construction, or the base would be 90 and the progress zero.
    host.resourcesLoadedCount = 90;
    painter.draws.clear();
    screen.OnDraw(nullptr);
    const Draw* logo = painter.FindImage(host.logo);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->destination.x, 362);
    EXPECT_EQ(logo->destination.y, 284);
    const auto texts = painter.Of("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Loading 25%");
    EXPECT_EQ(texts[0].destination.y, 656);
    ASSERT_EQ(painter.Of("part").size(), 2u);
    EXPECT_EQ(painter.Of("part")[1].destination.y, 653);
}

TEST_F(WaitingScreenTest, FadesOutWhenLoadingHasFinishedAndPlaysTheIntro)
{
    WaitingScreen screen(host, host, host.loading, host.painter);
    host.widgets.AddChild(&screen);
    screen.OnUpdate(1.0f);
    // Time alone starts nothing, and unlike the loading screen this one has no fade-in either.
    EXPECT_TRUE(host.FaderOf(&screen).starts.empty());
    screen.OnLoadingFinished();
    screen.OnUpdate(0.05f);
    ASSERT_EQ(host.FaderOf(&screen).starts.size(), 1u);
    const auto& start = host.FaderOf(&screen).starts[0];
    EXPECT_EQ(start.direction, 2);
    EXPECT_FLOAT_EQ(start.seconds, 0.5f);
    EXPECT_EQ(start.id, 0);
    EXPECT_TRUE(start.remove);
    screen.OnUpdate(0.05f); // running: not started again
    EXPECT_EQ(host.FaderOf(&screen).starts.size(), 1u);
    host.FaderOf(&screen).Finish();
    EXPECT_EQ(screen.GetParent(), nullptr);
    EXPECT_TRUE(host.Logged("video scene 0"));
}

TEST_F(WaitingScreenTest, ShownAfterTheLoaderHasStoppedItLoadsTheMissingPhaseItself)
{
    // Memory-efficient mode: the loader ended after the main-menu phase and
    // will never tell this screen anything.
    host.loading.SetLoadingThreadEnded(true);
    host.loading.SetInGameResources(false);
    WaitingScreen screen(host, host, host.loading, host.painter);
    // Being shown makes the screen notice the missing resources and load them within this call, so
    // the log entry is there at once.
    host.widgets.AddChild(&screen);
    EXPECT_TRUE(host.Logged("load in-game resources"));
    // Its loading is over at once: the first frame starts the fade out.
    EXPECT_TRUE(host.FaderOf(&screen).starts.empty());
    screen.OnUpdate(0.05f);
    EXPECT_EQ(host.FaderOf(&screen).starts.size(), 1u);
    EXPECT_EQ(host.FaderOf(&screen).starts[0].direction, 2);
}

} // namespace

namespace
{

TEST(ScreensFadeTest, EachScreenOwnsTheGamesScreenFadeReportingToIt)
{
    FakeHost host;
    LoadingScreen loading(host, host.careerFlow, host, host.loading, host.painter);
    WaitingScreen waiting(host, host, host.loading, host.painter);
    MainMenuScreen menu(host, host.careerFlow, host, host.profiles, host.loading, host.painter);
    EXPECT_EQ(loading.GetFade().GetListener(), &loading);
    EXPECT_EQ(waiting.GetFade().GetListener(), &waiting);
    EXPECT_EQ(menu.GetFade().GetListener(), &menu);
    // Not in the tree until a fade starts.
    EXPECT_FALSE(menu.GetFade().IsRunning());
    // The id decides the kind of fade: 1 gives a fade-out that removes the screen at its end, 3 a
    // fade-in.
    menu.StartFade(1);
    const ScreenFade& fade = menu.GetFade();
    EXPECT_EQ(fade.GetDirection(), 2);
    EXPECT_EQ(fade.GetId(), 1);
    EXPECT_FLOAT_EQ(fade.GetDuration(), 0.7f);
    EXPECT_TRUE(fade.GetRemoveWhenFinished());
    EXPECT_TRUE(fade.IsRunning());
    // The fade hangs under the widget root by itself; the menu has not been added to the tree
    // here.
    EXPECT_EQ(fade.GetParent(), &host.widgets);
    // The same fade object is set up again, so the reference taken above shows the new values.
    menu.StartFade(3);
    EXPECT_EQ(fade.GetDirection(), 1);
    EXPECT_EQ(fade.GetId(), 3);
}

} // namespace
