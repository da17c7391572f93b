// The world map's showing, pins, states and transitions.
#include "tests/game/app/worldmap/GlobalMapTestSupport.h"

#include "game/ui/DialogManager.h"

namespace
{
std::vector<int> Kinds(const GlobalMapScreen& map)
{
    std::vector<int> kinds;
    for (const GlobalMapMarker& pin : map.pins)
        kinds.push_back(pin.kind);
    return kinds;
}

const std::vector<IntPoint> ThreeLevels = {{300, 430}, {1300, 400}, {2900, 420}};
} // namespace

TEST(GlobalMapScreen, PinsFollowTheProfilesProgress)
{
    struct Case
    {
        int completed;
        std::set<int> expert;
        std::vector<int> kinds;
        float scroll;
    };
    const Case cases[] = {
        // Nothing completed: one pin, the next level, scrolled to (300 <= 512).
        {0, {}, {GlobalMapMarkerNext}, 0.0f},
        // One completed with the expert result: the next pin is centred.
        {1, {0}, {GlobalMapMarkerExpert, GlobalMapMarkerNext}, 1300.0f - 512},
        // Everything completed: no next pin; the last level's pin, clamped to the map's end.
        {3,
         {1},
         {GlobalMapMarkerCompleted, GlobalMapMarkerExpert, GlobalMapMarkerCompleted},
         3072.0f - 1024},
    };
    for (const Case& c : cases)
    {
        MapFixture f;
        SetCareerLevels(ThreeLevels);
        f.host.Profile().numCareerLevelsCompleted = c.completed;
        f.host.expertLevels = c.expert;
        f.Show();
        EXPECT_EQ(Kinds(*f.map), c.kinds) << "completed " << c.completed;
        EXPECT_FLOAT_EQ(f.map->scroll, c.scroll) << "completed " << c.completed;
        EXPECT_EQ(f.map->lastAvailableLevel, c.completed);
        for (int i = 0; i < f.map->pins.GetCount(); ++i)
            EXPECT_EQ(f.map->pins[i].position, ThreeLevels[i]);
        EXPECT_EQ(f.map->GetState(), GlobalMapState::Idle);
    }
}

TEST(GlobalMapScreen, AProfileValueOutsideTheLevelsIsClamped)
{
    MapFixture f;
    SetCareerLevels(ThreeLevels);
    f.host.Profile().numCareerLevelsCompleted = -4;
    f.Show();
    EXPECT_EQ(f.map->lastAvailableLevel, 0);
    EXPECT_EQ(Kinds(*f.map), std::vector<int>{GlobalMapMarkerNext});
    f.host.Profile().numCareerLevelsCompleted = 40;
    f.Reshow();
    EXPECT_EQ(f.map->lastAvailableLevel, 3);
    EXPECT_EQ(f.map->pins.GetCount(), 3);
}

TEST(GlobalMapScreen, ScrollToPinCentresThePinWithinTheMap)
{
    struct Case
    {
        int x;
        float scroll;
    };
    // W 1024, map width 3072.
    const Case cases[] = {{0, 0},       {512, 0},     {513, 1},    {1500, 988},
                          {2560, 2048}, {2561, 2048}, {3072, 2048}};
    for (const Case& c : cases)
    {
        MapFixture f;
        SetCareerLevels({{c.x, 300}});
        f.Show();
        f.map->scroll = 77;
        f.map->ScrollToPin(0, false);
        EXPECT_FLOAT_EQ(f.map->scroll, 77) << "not applied";
        f.map->ScrollToPin(0, true);
        EXPECT_FLOAT_EQ(f.map->scroll, c.scroll) << "pin x " << c.x;
        // Indexes outside the pins leave the scroll alone.
        f.map->ScrollToPin(5, true);
        f.map->ScrollToPin(-1, true);
        EXPECT_FLOAT_EQ(f.map->scroll, c.scroll);
    }
}

TEST(GlobalMapScreen, EnteringFromALevelTakesTheLevelJustWonOrTheCurrentOne)
{
    struct Case
    {
        int current;
        bool levelScreen;
        bool won;
        int completed;
        int expected;
    };
    const Case cases[] = {
        {2, true, true, 2, 1},   // the level just won
        {2, true, false, 2, 2},  // a level left unfinished
        {2, false, true, 2, 2},  // no level screen: the profile's level
        {0, true, true, 0, 0},   // never below 0
        {7, false, false, 3, 2}, // never past the last level
        {2, false, false, 1, 1}, // never past the completed count
    };
    for (const Case& c : cases)
    {
        MapFixture f;
        SetCareerLevels(ThreeLevels);
        f.host.Profile().numCareerLevelsCompleted = c.completed;
        f.host.current = c.current;
        f.host.levelScreen = c.levelScreen;
        f.host.levelWon = c.won;
        f.host.snapshots = true;
        f.Show();
        f.map->SetState(GlobalMapState::EnterFromLevel);
        EXPECT_EQ(f.map->currentLevel, c.expected)
            << "current " << c.current << " won " << c.won << " completed " << c.completed;
        // The zoom out starts three times as large, around the level's pin.
        const DrawnZoom zoom = ZoomOf(f);
        ASSERT_TRUE(zoom.drawn);
        ASSERT_FLOAT_EQ(zoom.scale, 3.0f);
        EXPECT_NEAR(zoom.centre.x, static_cast<float>(ThreeLevels[c.expected].x) - f.map->scroll,
                    0.01f);
        EXPECT_NEAR(zoom.centre.y, static_cast<float>(ThreeLevels[c.expected].y), 0.01f);
        EXPECT_NE(f.map->snapshot, nullptr);
        // The fade is reset to a transparent zero-second fade in that stays.
        ASSERT_TRUE(f.FadeStarted());
        const FadeCall fade = f.LastFade();
        EXPECT_TRUE(fade.in);
        EXPECT_EQ(fade.seconds, 0.0f);
        EXPECT_EQ(fade.id, 0);
        EXPECT_EQ(fade.color.alpha, 0);
        EXPECT_FALSE(fade.remove);
    }
}

TEST(GlobalMapScreen, FadesStartedByTheStatesAndWhatTheirEndDoes)
{
    struct Case
    {
        GlobalMapState state;
        bool in;
        int id;
        std::vector<std::string> starts;
    };
    const Case cases[] = {
        {GlobalMapState::FadeIn, true, 1, {}},
        {GlobalMapState::StartLevel, false, 2, {"start 1 career"}},
        {GlobalMapState::ContinueLevel, false, 3, {"save 1 career"}},
        {GlobalMapState::BackToMenu, false, 5, {"main menu"}},
    };
    for (const Case& c : cases)
    {
        MapFixture f;
        SetCareerLevels(ThreeLevels);
        f.host.Profile().numCareerLevelsCompleted = 1;
        f.host.loading.SetMemoryEfficientLoading(true);
        f.Show();
        f.map->selectedLevel = 1;
        f.map->SetState(c.state);
        EXPECT_EQ(f.map->GetState(), c.state);
        ASSERT_TRUE(f.FadeStarted());
        const FadeCall fade = f.LastFade();
        EXPECT_EQ(fade.in, c.in);
        EXPECT_FLOAT_EQ(fade.seconds, 0.7f);
        EXPECT_EQ(fade.id, c.id);
        EXPECT_EQ(fade.color.alpha, 255);
        EXPECT_TRUE(fade.remove);
        // Nothing has started before the fade ends.
        EXPECT_TRUE(f.host.starts.empty());

        f.map->OnFadeFinished(fade.in ? 1 : 2, c.id);
        EXPECT_EQ(f.host.starts, c.starts);
        EXPECT_EQ(f.map->GetState(), GlobalMapState::Idle);
        // Leaving the map takes it off the screen and, memory-efficient, frees its group.
        const bool leaves = !c.starts.empty();
        EXPECT_EQ(f.map->GetParent() == nullptr, leaves);
        EXPECT_EQ(f.host.unloads, leaves ? 1 : 0);
    }
}

TEST(GlobalMapScreen, TheResetFadeEndingChangesNothing)
{
    MapFixture f;
    f.Show();
    f.map->SetState(GlobalMapState::EnterFromLevel);
    f.map->OnFadeFinished(1, 0);
    EXPECT_EQ(f.map->GetState(), GlobalMapState::EnterFromLevel);
    ASSERT_TRUE(f.map->GetFade().IsRunning());
    f.map->SetState(GlobalMapState::Idle);
    // Stopped: out of the tree.
    EXPECT_EQ(f.map->GetFade().GetParent(), nullptr);
    EXPECT_FALSE(f.map->GetFade().IsRunning());
}

TEST(GlobalMapScreen, StartingALevelZoomsInFromTheSelectedPin)
{
    MapFixture f;
    SetCareerLevels(ThreeLevels);
    f.host.Profile().numCareerLevelsCompleted = 2;
    f.host.snapshots = true;
    f.Show();
    f.map->selectedLevel = 1;
    f.map->currentLevel = 1;
    f.map->SetState(GlobalMapState::StartLevel);
    EXPECT_EQ(f.host.starts, (std::vector<std::string>{"start 1 career", "zoom transition"}));
    EXPECT_EQ(f.map->GetParent(), nullptr);
    EXPECT_NE(f.map->snapshot, nullptr);
    // The panel stays on the screen for the zoom.
    EXPECT_EQ(f.Panel().GetParent(), &f.manager);
    // The zoom in starts at the map's own size and grows around the pin.
    ASSERT_TRUE(ZoomOf(f).drawn);
    EXPECT_FLOAT_EQ(ZoomOf(f).scale, 1.0f);
    f.Panel().Update(0.05f);
    const DrawnZoom zoom = ZoomOf(f);
    ASSERT_GT(zoom.scale, 1.0f);
    EXPECT_NEAR(zoom.centre.x, 1300 - f.map->scroll, 0.01f);
    EXPECT_NEAR(zoom.centre.y, 400, 0.01f);
    EXPECT_EQ(f.host.unloads, 0);
    f.map->FreeSnapshot();
    EXPECT_EQ(f.map->snapshot, nullptr);
}

TEST(GlobalMapScreen, ShowGlobalMapAddsTheMapAndChoosesItsEntry)
{
    MapFixture f;
    SetCareerLevels(ThreeLevels);
    f.host.Profile().numCareerLevelsCompleted = 1;
    f.map->Show(false, false);
    EXPECT_EQ(f.map->GetParent(), &f.manager);
    EXPECT_EQ(f.map->GetState(), GlobalMapState::FadeIn);
    EXPECT_EQ(f.host.listeners.front(), f.map->GetInputListener());
    EXPECT_EQ(f.Panel().GetParent(), &f.manager);
    f.map->SetState(GlobalMapState::Idle);
    f.Hide();
    EXPECT_TRUE(f.host.listeners.empty());
    EXPECT_EQ(f.Panel().GetParent(), nullptr);

    f.map->Show(true, false);
    EXPECT_EQ(f.map->GetState(), GlobalMapState::EnterFromLevel);
}

TEST(GlobalMapScreen, TheWaitForTheWorldMapGroupIsBounded)
{
    struct Case
    {
        bool loaderFinished;
        uint32_t slept;
    };
    // The loader ended without the group: it is loaded at once. The loader
    // still runs: the wait polls every 100 ms and gives up after a minute.
    const Case cases[] = {{true, 0}, {false, GlobalMapScreen::MaxResourceWaitMs}};
    for (const Case& c : cases)
    {
        MapFixture f;
        f.host.resourcesLoaded = false;
        f.host.loading.SetLoadingThreadEnded(c.loaderFinished);
        LogCapture log;
        f.map->Show(false, false);
        EXPECT_EQ(f.host.slept, c.slept);
        EXPECT_EQ(f.host.loads, 1);
        EXPECT_EQ(f.map->GetParent(), &f.manager);
        EXPECT_EQ(log.Count("loading them now"), 1);
    }
}

TEST(GlobalMapScreen, NewLevelWalksOnlyWhenTheProgressChanged)
{
    MapFixture f;
    SetCareerLevels(ThreeLevels);
    f.host.Profile().numCareerLevelsCompleted = 1;
    f.map->Show(false, true);
    EXPECT_TRUE(f.map->walkPending);
    EXPECT_TRUE(f.map->GetStory().IsPending());
    f.map->SetState(GlobalMapState::Idle);
    // The first stage's story is one line: it comes, and once it is clicked
    // away no other follows.
    DialogManager& dialogs = f.map->GetDialogs();
    const auto lineWithin = [&](float seconds)
    {
        for (float t = 0; t < seconds && !dialogs.IsActive(); t += 0.05f)
            f.manager.Update(0.05f);
        return dialogs.IsActive();
    };
    ASSERT_TRUE(lineWithin(30.0f));
    EXPECT_TRUE(dialogs.IsSpeaking("Rainbow"));
    dialogs.EndWait();
    for (int i = 0; i < 6; ++i)
        f.manager.Update(0.05f);
    EXPECT_FALSE(lineWithin(5.0f));
    EXPECT_FALSE(f.map->GetStory().IsPending());
    f.map->SetState(GlobalMapState::Idle);
    f.Hide();

    // Shown again with the same progress: no walk.
    f.map->Show(false, true);
    EXPECT_FALSE(f.map->walkPending);
    f.map->SetState(GlobalMapState::Idle);
    f.Hide();

    // A new profile with the same count still walks after ResetProgress.
    f.map->ResetProgress();
    f.map->Show(false, true);
    EXPECT_TRUE(f.map->walkPending);
    f.map->SetState(GlobalMapState::Idle);
    f.Hide();

    // Everything completed: no walk.
    f.host.Profile().numCareerLevelsCompleted = 3;
    f.map->ResetProgress();
    f.map->Show(false, true);
    EXPECT_FALSE(f.map->walkPending);
    EXPECT_FALSE(f.map->newLevelUnlocked);
}

TEST(GlobalMapScreen, TrophyGradesAreRecomputedFromTheCounters)
{
    Array<int> need;
    for (int t = 0; t < 12; ++t)
        need.Add(10); // silver
    for (int t = 0; t < 12; ++t)
        need.Add(20); // gold
    struct Case
    {
        int type;
        int counter;
        int gradeBefore;
        int gradeAfter;
    };
    const Case cases[] = {
        {0, 9, 0, 0},   {0, 10, 0, 1},
        {0, 20, 1, 2},  {0, 5, 2, 2}, // never lowered
        {5, 0, 2, 0},   {5, 1, 0, 1},
        {5, 7, 0, 2},   {5, 30, 0, 2}, // type 5: the counter, at most 2
        {11, 25, 0, 2},
    };
    for (const Case& c : cases)
    {
        Array<int32_t> counters;
        Array<int32_t> grades;
        for (int t = 0; t < 12; ++t)
        {
            counters.Add(t == c.type ? c.counter : 0);
            grades.Add(t == c.type ? c.gradeBefore : 0);
        }
        GlobalMapScreen::RecomputeTrophyGrades(counters, grades, need);
        EXPECT_EQ(grades[c.type], c.gradeAfter) << "type " << c.type << " counter " << c.counter;
    }
}
