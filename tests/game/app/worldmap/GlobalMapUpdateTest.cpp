// The world map's frame: scrolling by the edges, the keys and dragging, pin
// hover and clicks, and the new-level sequence on a simulated clock.
#include "tests/game/app/worldmap/GlobalMapTestSupport.h"

#include "framework/graphics/Canvas.h"
#include "framework/graphics/GraphicsInterface.h"
#include "framework/text/TextTable.h"

namespace
{
const std::vector<IntPoint> ThreeLevels = {{300, 430}, {1300, 400}, {2900, 420}};

struct UpdateFixture : MapFixture
{
    UpdateFixture()
    {
        SetCareerLevels(ThreeLevels);
        host.Profile().numCareerLevelsCompleted = 1;
        Show();
        map->scroll = 0; // pin 0 on the screen where the cases put the mouse
    }
    void MoveMouse(int x, int y)
    {
        manager.OnMouseMove(x, y);
        manager.DispatchMouseMove();
        host.cursor = IntPoint(x, y);
    }
    // Runs the map for `seconds` in frames of dt.
    void Run(float seconds, float dt = 0.1f)
    {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i)
            map->Update(dt);
    }
};
} // namespace

TEST(GlobalMapUpdate, EdgeAndKeyScrollingAccelerateThenTheInertiaDecays)
{
    struct Case
    {
        const char* what;
        int mouseX, mouseY;
        int key; // 0 none
        bool inactive;
        float scroll;
        float expectedVelocity;
        float expectedScroll;
    };
    const Case cases[] = {
        // dt 0.1: the velocity gains 150, then loses a twentieth of it.
        {"left edge", 10, 400, 0, false, 1000, -142.5f, 985},
        {"right edge", 1000, 400, 0, false, 1000, 142.5f, 1015},
        {"left key", 500, 400, 37, false, 1000, -142.5f, 985},
        {"right key", 500, 400, 39, false, 1000, 142.5f, 1015},
        {"edge in the bottom band", 10, 700, 0, false, 1000, 0, 1000},
        {"cursor over the top band", 10, 90, 0, false, 1000, 0, 1000},
        {"inactive application", 10, 400, 0, true, 1000, 0, 1000},
        {"left end of the map", 10, 400, 0, false, 0, 0, 0},
        {"right end of the map", 1000, 400, 0, false, 2048, 0, 2048},
    };
    for (const Case& c : cases)
    {
        UpdateFixture f;
        f.MoveMouse(c.mouseX, c.mouseY);
        f.host.inactive = c.inactive;
        f.map->Update(0.1f); // the first frame takes no keys
        f.map->scroll = c.scroll;
        f.map->scrollVelocity = 0;
        if (c.key)
            f.map->OnKeyDown(c.key);
        f.map->Update(0.1f);
        EXPECT_FLOAT_EQ(f.map->scrollVelocity, c.expectedVelocity) << c.what;
        EXPECT_FLOAT_EQ(f.map->scroll, c.expectedScroll) << c.what;
        // Only the mouse edge counts as scrolling for the arrows; keys light them too.
        EXPECT_EQ(f.map->leftGlow, c.expectedVelocity < 0) << c.what;
        EXPECT_EQ(f.map->rightGlow, c.expectedVelocity > 0) << c.what;
    }
}

TEST(GlobalMapUpdate, ScrollSpeedIsCappedAndTheScrollClamped)
{
    UpdateFixture f;
    f.MoveMouse(1000, 400);
    for (int i = 0; i < 10; ++i)
        f.map->Update(0.1f);
    // Capped at 600 before the frame's twentieth is taken off.
    EXPECT_FLOAT_EQ(f.map->scrollVelocity, 570.0f);
    EXPECT_LT(f.map->scroll, 2048.0f);

    f.MoveMouse(500, 400);
    f.map->scroll = 2040;
    f.map->scrollVelocity = 600;
    f.map->Update(0.1f);
    EXPECT_FLOAT_EQ(f.map->scroll, 2048);
    f.map->scroll = 5;
    f.map->scrollVelocity = -600;
    f.map->Update(0.1f);
    EXPECT_FLOAT_EQ(f.map->scroll, 0);
}

TEST(GlobalMapUpdate, KeysAreTakenOnlyWhenIdleAfterTheFirstFrame)
{
    UpdateFixture f;
    f.map->OnKeyDown(37);
    EXPECT_FALSE(f.map->leftKeyHeld) << "first frame";
    f.map->Update(0.1f);
    f.map->OnKeyDown(37);
    EXPECT_TRUE(f.map->leftKeyHeld);
    f.map->OnKeyDown(39);
    EXPECT_FALSE(f.map->rightKeyHeld) << "left is held";
    f.map->OnKeyUp(37);
    EXPECT_FALSE(f.map->leftKeyHeld);

    // Escape while a transition runs does nothing.
    f.map->SetState(GlobalMapState::FadeIn);
    const FadeCall before = f.LastFade();
    f.map->OnKeyDown(27);
    EXPECT_EQ(f.map->GetState(), GlobalMapState::FadeIn);
    // No other fade was started.
    EXPECT_EQ(f.LastFade().in, before.in);
    EXPECT_EQ(f.LastFade().id, before.id);

    f.map->SetState(GlobalMapState::Idle);
    f.Panel().StartPlay();
    f.map->OnKeyDown(27);
    EXPECT_EQ(f.map->GetState(), GlobalMapState::Idle) << "the panel is leaving";
    f.ReshowPanel();
    f.map->OnKeyDown(27);
    EXPECT_EQ(f.map->GetState(), GlobalMapState::BackToMenu);
    EXPECT_EQ(f.LastFade().id, 5);
}

TEST(GlobalMapUpdate, DraggingStartsAboveTheBottomBandAndEndsOffTheScreen)
{
    UpdateFixture f;
    f.map->scroll = 1000;
    f.MoveMouse(500, 700);
    f.map->OnMouseDown(500, 700, 1);
    EXPECT_FALSE(f.map->dragging) << "bottom 100 pixels";

    f.MoveMouse(500, 300);
    f.map->scrollVelocity = 50;
    f.map->OnMouseDown(500, 300, 1);
    EXPECT_TRUE(f.map->dragging);
    EXPECT_EQ(f.map->scrollVelocity, 0.0f);
    EXPECT_EQ(f.host.cursors.back(), 2);

    // Moving the mouse 20 pixels left pushes the map 160 pixels a second.
    f.MoveMouse(480, 300);
    f.map->Update(0.1f);
    EXPECT_FLOAT_EQ(f.map->scrollVelocity, 160.0f * 0.95f);
    EXPECT_FLOAT_EQ(f.map->scroll, 1016.0f);
    EXPECT_EQ(f.map->dragPosition.x, 480);

    // Leaving the screen sideways ends the drag.
    f.MoveMouse(1030, 300);
    f.map->Update(0.1f);
    EXPECT_FALSE(f.map->dragging);
    EXPECT_EQ(f.host.cursors.back(), 1);

    // Other buttons and other states start nothing.
    f.map->OnMouseDown(500, 300, 2);
    EXPECT_FALSE(f.map->dragging);
    f.map->SetState(GlobalMapState::FadeIn);
    f.map->OnMouseDown(500, 300, 1);
    EXPECT_FALSE(f.map->dragging);
}

TEST(GlobalMapUpdate, HoverRectangleIncludesItsEdges)
{
    struct Case
    {
        float x, y;
        bool hovered;
    };
    // Pin 0 at (300, 430), scroll 0: x 277..322, y 350..434.
    const Case cases[] = {{300, 400, true},  {277, 350, true},  {322, 434, true}, {276, 400, false},
                          {323, 400, false}, {300, 349, false}, {300, 435, false}};
    for (const Case& c : cases)
    {
        UpdateFixture f;
        f.map->UpdateHover(c.x, c.y);
        EXPECT_EQ(f.map->hoveredLevel, c.hovered ? 0 : -1) << c.x << ", " << c.y;
        if (c.hovered)
        {
            EXPECT_EQ(f.host.sounds.back(), "Sounds/MouseEnter");
            EXPECT_EQ(f.host.cursors.back(), 3);
        }
    }
}

TEST(GlobalMapUpdate, APinStartsWhenPressedAndReleasedOnIt)
{
    UpdateFixture f;
    f.map->OnMouseDown(300, 400, 1);
    EXPECT_EQ(f.map->selectedLevel, 0);
    f.map->OnMouseUp(300, 400, 1);
    EXPECT_TRUE(f.Panel().IsLeaving());
    EXPECT_EQ(f.map->currentLevel, 0);
    EXPECT_FALSE(f.map->dragging);
    EXPECT_EQ(f.LastFade().seconds, 0.0f);
    EXPECT_EQ(f.LastFade().id, 0);
    f.ReshowPanel();

    // Pressed on the pin, released elsewhere: nothing starts.
    f.map->OnMouseDown(300, 400, 1);
    f.map->OnMouseUp(700, 400, 1);
    EXPECT_FALSE(f.Panel().IsLeaving());
    EXPECT_EQ(f.map->selectedLevel, -1);

    // Pressed elsewhere, released on the pin: nothing starts either.
    f.map->OnMouseDown(700, 400, 1);
    f.map->OnMouseUp(300, 400, 1);
    EXPECT_FALSE(f.Panel().IsLeaving());

    // A press during a transition is ignored.
    f.map->SetState(GlobalMapState::FadeIn);
    f.map->hoveredLevel = -1;
    f.map->OnMouseDown(300, 400, 1);
    EXPECT_EQ(f.map->selectedLevel, -1);
    f.map->OnMouseUp(300, 400, 1);
    EXPECT_FALSE(f.Panel().IsLeaving());
}

TEST(GlobalMapUpdate, NothingMovesWhileEnteringFromALevel)
{
    UpdateFixture f;
    f.WriteMapFile(R"(<Object name="Cloud" mapPos="0 40" speed="10 10"/>)");
    f.Reshow();
    const auto clouds = f.Objects(GlobalMapCloud);
    ASSERT_EQ(clouds.size(), 1u);
    f.map->SetState(GlobalMapState::EnterFromLevel);
    const float x = clouds[0]->position.x;
    const float sea = f.map->seaClock;
    f.Run(1.0f);
    EXPECT_EQ(clouds[0]->position.x, x);
    EXPECT_EQ(f.map->seaClock, sea);
    f.map->SetState(GlobalMapState::Idle);
    f.Run(1.0f);
    EXPECT_NEAR(clouds[0]->position.x, x + 10, 1e-3);
}

TEST(GlobalMapUpdate, NewLevelWaitsWalksAndAppears)
{
    // Frames of 1/8 s, exact in binary, so that the simulated clock lands on
    // the sequence's boundaries.
    const float dt = 0.125f;
    UpdateFixture f;
    f.Hide();
    f.host.Profile().numCareerLevelsCompleted = 2;
    f.map->Show(false, true);
    f.map->SetState(GlobalMapState::Idle);
    ASSERT_TRUE(f.map->walkPending);
    // The stage's story would hold the walk: it is cut short.
    f.map->GetStory().InterruptForPlay();

    f.Run(2.0f, dt);
    EXPECT_TRUE(f.map->walkPending) << "two seconds of waiting, not more";
    f.Run(dt, dt);
    EXPECT_FALSE(f.map->walkPending);
    EXPECT_TRUE(f.map->walking);

    // The walk goes from level 1's pin to level 2's (no path control points:
    // a straight line) and leaves a footprint every 0.1 s at most once a frame.
    f.Run(dt, dt);
    EXPECT_EQ(f.map->footprints.GetCount(), 1);
    f.Run(0.75f, dt);
    EXPECT_GT(f.map->travellingPin.x, 1300);
    EXPECT_LT(f.map->travellingPin.x, 2900);
    EXPECT_EQ(f.map->footprints.GetCount(), 7);
    f.Run(0.5f, dt);
    EXPECT_TRUE(f.map->walking);
    f.Run(dt, dt);
    EXPECT_FALSE(f.map->walking);
    EXPECT_TRUE(f.map->appearing);
    EXPECT_EQ(std::count(f.host.sounds.begin(), f.host.sounds.end(), "Sounds/goalChecked"), 0);

    // The sound at 0.25 s, the burst at 1.1 s, the end at 1.6 s.
    f.Run(dt, dt);
    EXPECT_EQ(std::count(f.host.sounds.begin(), f.host.sounds.end(), "Sounds/goalChecked"), 1);
    f.Run(0.75f, dt);
    EXPECT_FALSE(f.map->burstStarted);
    f.Run(dt, dt);
    EXPECT_TRUE(f.map->burstStarted);
    EXPECT_FLOAT_EQ(f.map->burst.centre.x, 2900);
    f.Run(0.375f, dt);
    EXPECT_TRUE(f.map->appearing);
    f.Run(dt, dt);
    EXPECT_FALSE(f.map->appearing);
    EXPECT_EQ(std::count(f.host.sounds.begin(), f.host.sounds.end(), "Sounds/goalChecked"), 1);
    // The footprints have faded.
    EXPECT_EQ(f.map->footprints.GetCount(), 0);
}

TEST(GlobalMapUpdate, AQueuedStoryLineHoldsTheWalkExceptOnTheFirstStage)
{
    for (int completed : {1, 2})
    {
        UpdateFixture f;
        f.Hide();
        f.host.Profile().numCareerLevelsCompleted = completed;
        f.map->ResetProgress();
        f.map->Show(false, true);
        f.map->SetState(GlobalMapState::Idle);
        ASSERT_TRUE(f.map->GetStory().IsPending());
        f.Run(2.5f);
        EXPECT_EQ(f.map->walking, completed == 1) << "completed " << completed;
    }

    // An award popup on the screen holds the walk too.
    UpdateFixture f;
    f.Hide();
    f.host.Profile().numCareerLevelsCompleted = 2;
    f.map->Show(false, true);
    f.map->SetState(GlobalMapState::Idle);
    // Only the popup holds it: the stage's story is over.
    f.map->GetStory().InterruptForPlay();
    f.manager.AddChild(&f.map->GetAwardPopup());
    f.Run(2.5f);
    EXPECT_TRUE(f.map->walkPending);
}

TEST(GlobalMapUpdate, TheExpertAwardShowsOnceTheMapIsIdle)
{
    UpdateFixture f;
    TextTable::Clear();
    TextTable::Add(TrophyTextKey(11), u"expert %d");
    f.map->SetExpertAwardPending();
    f.map->SetState(GlobalMapState::FadeIn);
    f.map->Update(0.1f);
    EXPECT_EQ(f.awards.trophyRequests, 0);
    f.map->SetState(GlobalMapState::Idle);
    f.map->Update(0.1f);
    ASSERT_EQ(f.awards.trophyRequests, 1);
    // The expert trophy's text.
    EXPECT_EQ(f.map->GetAwardPopup().GetDescription().rfind(u"expert", 0), 0u);
    EXPECT_TRUE(f.map->GetAwardPopup().IsTrophy());
    f.map->Update(0.1f);
    EXPECT_EQ(f.awards.trophyRequests, 1);
    TextTable::Clear();
}

TEST(GlobalMapDraw, MapThenOpenedRegionsUpToTheCompletedCount)
{
    UpdateFixture f;
    f.Hide();
    f.host.Profile().numCareerLevelsCompleted = 2;
    f.Show();
    f.map->scroll = 100;
    BatchRecordingDevice device;
    Canvas canvas(&device, 1024, 768);
    f.map->OnDraw(&canvas);
    canvas.Finish();

    std::vector<BatchRecordingDevice::Batch> layers;
    for (const auto& batch : device.batches)
        if (batch.texture == f.host.map[0].get() || batch.texture == f.host.overlay[0].get())
            layers.push_back(batch);
    // The base without blending, the map again over the water, the regions
    // opened so far (alpha at most 2 x 5) without blending.
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].texture, f.host.map[0].get());
    EXPECT_EQ(layers[0].blend, BlendNone);
    EXPECT_FLOAT_EQ(layers[0].x, -100);
    EXPECT_EQ(layers[1].texture, f.host.map[0].get());
    EXPECT_EQ(layers[1].blend, BlendAlpha);
    EXPECT_EQ(layers[2].texture, f.host.overlay[0].get());
    EXPECT_EQ(layers[2].blend, BlendNone);
    EXPECT_EQ(layers[2].alphaFunction, AlphaTestLessEqual);
    EXPECT_EQ(layers[2].alphaReference, 10);
}

namespace
{
// A water animation of one frame of the given size in a picture of its own.
std::unique_ptr<Animation> MakeWater(int width, int height)
{
    auto water = std::make_unique<Animation>();
    water->textures.Add(MakePicture(width + 10, height + 10).release());
    auto* sequence = new AnimationSequence();
    sequence->name = "Water";
    AnimationFrame frame;
    frame.image = water->textures[0];
    frame.rectangle = IntRect(5, 5, width, height);
    sequence->frames.Add(frame);
    water->sequences.Add(sequence);
    return water;
}
} // namespace

TEST(GlobalMapDraw, WaterTilesTheWholeMapWithTheirBorderCutOff)
{
    struct Case
    {
        int width, height;
        int tiles; // ceil(3072 / (w - 2)) x ceil(768 / (h - 2))
    };
    const Case cases[] = {{66, 66, 48 * 12}, {102, 200, 31 * 4}, {2, 50, 0}, {50, 1, 0}};
    for (const Case& c : cases)
    {
        UpdateFixture f;
        f.Hide();
        f.host.water = MakeWater(c.width, c.height);
        f.Show();
        f.map->scroll = 10.75f;
        BatchRecordingDevice device;
        Canvas canvas(&device, 1024, 768);
        f.map->OnDraw(&canvas);
        canvas.Finish();
        int tiles = 0;
        for (const auto& batch : device.batches)
            if (batch.texture == f.host.water->textures[0])
            {
                tiles += batch.quads;
                EXPECT_EQ(batch.blend, BlendAlpha);
                // Shifted by the whole pixels of the scroll.
                EXPECT_FLOAT_EQ(batch.x, -10);
            }
        EXPECT_EQ(tiles, c.tiles) << c.width << " x " << c.height;
    }
}

TEST(GlobalMapDraw, OnlyThreeHiddenObjectPlacesHavePictures)
{
    UpdateFixture f;
    f.Hide();
    for (auto& picture : f.host.hiddenObject)
        picture = MakePicture(40, 40);
    f.WriteMapFile(R"(<HObject mapPos="100 100"/><HObject mapPos="200 100"/>
      <HObject mapPos="300 100"/><HObject mapPos="400 100"/>)");
    f.Show();
    f.map->scroll = 0;
    ASSERT_EQ(f.map->pins.GetCount(), 2 + 4);
    BatchRecordingDevice device;
    Canvas canvas(&device, 1024, 768);
    f.map->OnDraw(&canvas);
    canvas.Finish();
    std::vector<float> xs;
    for (const auto& batch : device.batches)
        for (const auto& picture : f.host.hiddenObject)
            if (batch.texture == picture.get())
                xs.push_back(batch.x);
    EXPECT_EQ(xs, (std::vector<float>{100, 200, 300}));
}

TEST(GlobalMapScreen, TheMapLiesUnderTheRunningLevel)
{
    MapFixture f;
    Widget background;
    Widget hud;
    f.manager.AddChild(&background);
    f.manager.AddChild(&hud);
    f.host.levelBackground = &background;
    f.map->Show(true, false);
    auto it = f.manager.GetChildren().begin();
    EXPECT_EQ(*it++, f.map.get());
    EXPECT_EQ(*it++, &background);
    EXPECT_EQ(*it++, &hud);
    f.map->SetState(GlobalMapState::Idle);
    f.Hide();
    f.manager.RemoveChild(&hud);
    f.manager.RemoveChild(&background);
}

TEST(GlobalMapDraw, FogRestsAsideThenSlidesBackAsItFades)
{
    UpdateFixture f;
    f.map->scroll = 100;
    GlobalMapObject fog(*f.map, "FogWar", IntPoint(400, 200), 0, Rect(), 0, 1);
    fog.direction = 1;
    fog.clock = 0; // wobble dx = sin(0) = 0, dy = cos(0.1) x 13.5
    struct Case
    {
        float fadeTime;
        float k;
        int alpha;
        bool drawn;
    };
    const Case cases[] = {
        {0, 1 - (0 - 1) / 1.5f, 255, true},
        {1.0f, 1, 255, true},
        {1.75f, 0.5f, 127, true},
        {-1, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        fog.fadeTime = c.fadeTime;
        BatchRecordingDevice device;
        Canvas canvas(&device, 1024, 768);
        fog.OnDraw(&canvas);
        canvas.Finish();
        ASSERT_EQ(device.batches.size(), c.drawn ? 1u : 0u) << c.fadeTime;
        if (!c.drawn)
            continue;
        EXPECT_NEAR(device.batches[0].x, 400 - 100 + c.k * 50, 1e-3) << c.fadeTime;
        EXPECT_NEAR(device.batches[0].y, 200 + std::cos(0.1f) * 13.5f, 1e-3);
        EXPECT_EQ(device.batches[0].alpha, c.alpha) << c.fadeTime;
    }
}

TEST(GlobalMapDraw, SunBeamsAddTheirLightAndBirdsMovingRightAreMirrored)
{
    UpdateFixture f;
    f.map->scroll = 0;
    auto ray = MakePicture(20, 100);
    GlobalMapObject beam(*f.map, "SunBeam", IntPoint(400, 0), 0, Rect(), 0, 1);
    beam.image = ray.get();
    beam.clock = 0;
    beam.minimumBrightness = 100;
    BatchRecordingDevice device;
    Canvas canvas(&device, 1024, 768);
    beam.OnDraw(&canvas);
    canvas.Finish();
    ASSERT_EQ(device.batches.size(), 1u);
    EXPECT_EQ(device.batches[0].blend, BlendAdditive);
    // sin 0 = 0: halfway between the minimum and full brightness.
    EXPECT_EQ(device.batches[0].red, static_cast<int>(100 + 155 * 0.5f));

    auto frames = MakeWater(30, 20); // one frame of 30 x 20 at offset (0, 0)
    GlobalMapObject gull(*f.map, "Seagull", IntPoint(500, 300), 0, Rect(), 0, 1);
    gull.moveSequence = frames->sequences[0];
    gull.phase = 0;
    gull.pause = 0;
    gull.position = Vector2(500, 300);
    for (bool movesLeft : {true, false})
    {
        gull.movesLeft = movesLeft;
        BatchRecordingDevice birds;
        Canvas birdCanvas(&birds, 1024, 768);
        gull.OnDraw(&birdCanvas);
        birdCanvas.Finish();
        ASSERT_EQ(birds.batches.size(), 1u);
        // Drawn as stored from the position, or mirrored about it.
        EXPECT_FLOAT_EQ(birds.batches[0].x, 500);
        EXPECT_FLOAT_EQ(birds.batches[0].right, movesLeft ? 530 : 470);
        EXPECT_FLOAT_EQ(gull.wrapWidth, 30);
    }
    // Under water a fish or bird draws nothing.
    gull.pause = 1;
    BatchRecordingDevice none;
    Canvas noneCanvas(&none, 1024, 768);
    gull.OnDraw(&noneCanvas);
    noneCanvas.Finish();
    EXPECT_TRUE(none.batches.empty());
}
