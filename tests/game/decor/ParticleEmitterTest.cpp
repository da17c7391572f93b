#include "game/decor/ParticleEmitter.h"

#include "EffectsTestSupport.h"
#include "ScreenTestApp.h"
#include "game/app/common/Balance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using effects_test::BlendQuad;
using effects_test::DrawRig;
using effects_test::EffectImages;
using effects_test::FakeLevel;

class ParticleEmitterTest : public ::testing::Test
{
protected:
    ParticleEmitterTest() { SeedRandom(4242); }

    // An emitter attached to the screen (so registered in the level's tick
    // list) at (300, 200), started.
    ParticleEmitter& Started(int kind, Widget* owner = nullptr)
    {
        emitters.push_back(std::make_unique<ParticleEmitter>(services, level, kind, owner));
        ParticleEmitter& e = *emitters.back();
        e.SetPosition(300, 200);
        app.GetWidgets()->AddChild(&e);
        e.Start();
        return e;
    }
    // Level ticks of dt until `seconds` have passed.
    void Run(float seconds, float dt = 0.01f)
    {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            level.Tick(dt);
    }
    std::vector<BlendQuad> Drawn(ParticleEmitter& e, Material* texture)
    {
        rig.Draw(e);
        return rig.device.With(texture);
    }

    ScreenTestApp app;
    FakeLevel level;
    EffectImages images;
    DrawRig rig;
    FakeGameServices::Log sounds;
    FakeGameServices services{sounds};
    std::vector<std::unique_ptr<ParticleEmitter>> emitters;
};

// What every preset sets up at Start: one row per preset.
struct PresetCase
{
    int kind;
    int count;
    float duration, life;
    float speed, speedJitter, endSpeed;
    float rotationSpeed;
    float scale, scaleJitter, endScale;
    float startAlpha, midAlpha, endAlpha;
    Color color;
    float colorJitter;
    bool additive, looping;
};

TEST_F(ParticleEmitterTest, EveryPresetStartsWithItsCountTimingMotionAndLook)
{
    const Color gold(250, 236, 45);
    const Color pale(250, 250, 100);
    const Color white(255, 255, 255);
    const PresetCase cases[] = {
        {0, 25, 1, 1, 75, 7.5f, 0, 30, 0.2f, 0.1f, 0.1f, 255, 0, 255, gold, 30, true, false},
        {1, 30, 0.5f, 0.5f, 150, 7.5f, 0, 30, 0.2f, 0.1f, 0.1f, 255, 0, 155, gold, 30, true, false},
        {2, 70, 1.2f, 1.2f, 85, 20, 0, 30, 0.2f, 0.1f, 0.1f, 255, 0, 255, gold, 0, true, false},
        {3, 10, 5, 1, 70, 0, 70, 20, 1, 0, 1, 255, 0, 255, white, 0, false, false},
        {4, 30, 5, 2, 300, 100, 0, 0, 0.7f, 0, 0.7f, 127.5f, 0, 127.5f, white, 0, true, false},
        {5, 10, 0.3f, 0.3f, 80, 80, 0, 30, 0.2f, 0, 0.1f, 255, 0, 55, gold, 0, true, false},
        {6, 50, 1, 1, 25, 10, 0, 30, 0.3f, 0.1f, 0.1f, 255, 0, 0, gold, 0, true, false},
        {7, 30, 0.5f, 0.5f, 55, 35, 0, 30, 0.2f, 0, 0.4f, 255, 0, 0, white, 0, true, false},
        {8, 35, 1, 1, 85, 20, 0, 30, 0.3f, 0.1f, 0.1f, 255, 0, 255, gold, 0, true, false},
        {9, 30, 0.75f, 0.75f, 80, 15, 0, 30, 0.3f, 0.1f, 0.1f, 0, 0, 255, gold, 0, true, false},
        {10, 150, 2, 2, 70, 10, 0, 30, 0.6f, 0.1f, 0.1f, 255, 0, 255, gold, 0, true, false},
        {11, 10, 5, 3, 10, 2, 0, 30, 0.2f, 0, 0.2f, 0, 50, 0, white, 0, true, true},
        {12, 35, 1, 1, 100, 25, 0, 30, 0.35f, 0.1f, 0.15f, 255, 0, 0, pale, 0, true, false},
        {13, 15, 0.75f, 0.75f, 50, 15, 0, 30, 0.3f, 0.1f, 0.1f, 0, 0, 255, gold, 0, true, false},
        {14, 10, 2, 2, 25, 0, 0, 30, 0.2f, 0, 0.2f, 0, 150, 0, white, 0, false, true},
        {15, 100, 1.25f, 1.25f, 0, 0, 5, 30, 0.15f, 0.05f, 0.05f, 0, 255, 0, pale, 0, true, false},
        {16, 30, 5, 2, 300, 100, 0, 0, 0.7f, 0, 0.7f, 127.5f, 0, 127.5f, white, 0, true, false},
    };
    // The image of each preset, by kind.
    Bitmap* const imageOf[] = {
        images.starHappy.get(),         images.starHappy.get(),
        images.starHappy.get(),         images.happiness2.get(),
        images.lightFireWork.get(),     images.starHappy.get(),
        images.starHappy.get(),         images.enemyStrike.get(),
        images.lightGoalComplete.get(), images.starHappy.get(),
        images.enemyStrike.get(),       images.enemyStrike.get(),
        images.starHappy.get(),         images.starHappy.get(),
        images.constructSmoke0.get(),   images.lightGoalComplete.get(),
        images.lightCompleted2.get(),
    };
    Widget owner;
    owner.SetPosition(40, 50);
    for (const PresetCase& c : cases)
    {
        SCOPED_TRACE("preset " + std::to_string(c.kind));
        ParticleEmitter& e = Started(c.kind, c.kind == 3 ? &owner : nullptr);
        const ParticleSystem& s = e.GetSystem();
        EXPECT_TRUE(e.IsActive());
        EXPECT_EQ(s.count, c.count);
        EXPECT_EQ(e.GetParticles().GetCount(), c.count);
        EXPECT_FLOAT_EQ(s.duration, c.duration);
        EXPECT_FLOAT_EQ(s.life, c.life);
        EXPECT_FLOAT_EQ(s.speed, c.speed);
        EXPECT_FLOAT_EQ(s.speedJitter, c.speedJitter);
        EXPECT_FLOAT_EQ(s.endSpeed, c.endSpeed);
        EXPECT_FLOAT_EQ(s.scale, c.scale);
        EXPECT_FLOAT_EQ(s.scaleJitter, c.scaleJitter);
        EXPECT_FLOAT_EQ(s.endScale, c.endScale);
        EXPECT_FLOAT_EQ(s.startAlpha, c.startAlpha);
        EXPECT_FLOAT_EQ(s.midAlpha, c.midAlpha);
        EXPECT_FLOAT_EQ(s.endAlpha, c.endAlpha);
        EXPECT_EQ(s.color, c.color);
        EXPECT_EQ(s.additive, c.additive);
        EXPECT_EQ(s.looping, c.looping);
        EXPECT_EQ(s.texture, imageOf[c.kind]);
        for (const Particle& p : e.GetParticles())
        {
            EXPECT_FLOAT_EQ(p.life, c.life);
            EXPECT_FLOAT_EQ(p.rotationSpeed, c.rotationSpeed);
            EXPECT_GE(p.initialSpeed, c.speed - c.speedJitter);
            EXPECT_LE(p.initialSpeed, c.speed + c.speedJitter);
            EXPECT_GE(p.initialScale, c.scale - c.scaleJitter - 1e-6f);
            EXPECT_LE(p.initialScale, c.scale + c.scaleJitter + 1e-6f);
            EXPECT_TRUE(p.spin == 1 || p.spin == -1);
            EXPECT_NEAR(p.direction.Length(), 1.0f, 1e-3f);
            // One offset for red, green and blue, within the jitter (blue,
            // the smallest of the jittered colours, is never clamped).
            const int offset = p.color.blue - c.color.blue;
            EXPECT_LE(std::abs(offset), static_cast<int>(c.colorJitter));
            EXPECT_EQ(p.color.red, std::clamp(c.color.red + offset, 0, 255));
            EXPECT_EQ(p.color.green, std::clamp(c.color.green + offset, 0, 255));
            EXPECT_EQ(p.color.alpha, 255);
        }
    }
}

TEST_F(ParticleEmitterTest, PresetsPlaceTheirParticlesAsTheirEmissionSays)
{
    // 0: evenly spread angles, jittered by at most 10 degrees.
    {
        ParticleEmitter& e = Started(ItemSparkle);
        for (int i = 0; i < 25; ++i)
            EXPECT_NEAR(e.GetParticles()[i].angle, 360.0f * i / 25, 10.0f) << i;
    }
    // 5 and 7: ten pixels out from the origin along the angle, y up.
    for (int kind : {EnemyStars, TowerStrike})
    {
        ParticleEmitter& e = Started(kind);
        for (const Particle& p : e.GetParticles())
        {
            const float a = p.angle * 0.017453292f;
            EXPECT_NEAR(p.startX, 10 * std::cos(a), 1e-3f);
            EXPECT_NEAR(p.startY, -10 * std::sin(a), 1e-3f);
            EXPECT_EQ(p.x, p.startX);
        }
    }
    // 6: on an ellipse of 53 x 40.
    for (const Particle& p : Started(HintGlow).GetParticles())
        EXPECT_NEAR(p.startX * p.startX / (53 * 53) + p.startY * p.startY / (40 * 40), 1.0f, 1e-3f);
    // 11: straight up from a 20-pixel line at y 10, born one after another.
    {
        const Array<Particle>& ps = Started(PlacementRise).GetParticles();
        for (int i = 0; i < ps.GetCount(); ++i)
        {
            EXPECT_EQ(ps[i].direction, Vector2(0, 1));
            EXPECT_EQ(ps[i].startY, 10);
            EXPECT_LE(std::abs(ps[i].startX), 10);
            EXPECT_LE(ps[i].age, -0.1f * i + 1e-5f);
            EXPECT_GE(ps[i].age, -0.3f * i - 1e-5f);
        }
    }
    // 12: 20 to 35 pixels out.
    for (const Particle& p : Started(LevelEndSwirl).GetParticles())
    {
        const float r = std::hypot(p.startX, p.startY);
        EXPECT_GE(r, 20 - 1e-3f);
        EXPECT_LE(r, 35 + 1e-3f);
    }
    // 14: the upper half circle of radius 5, moving outwards.
    for (const Particle& p : Started(HiddenObjectSmoke).GetParticles())
    {
        EXPECT_LT(p.angle, 180);
        EXPECT_NEAR(std::hypot(p.startX, p.startY), 5, 1e-3f);
        EXPECT_LE(p.startY, 1e-4f);
    }
    // 15: inside the goal button (120 x 80) less its margins.
    for (const Particle& p : Started(GoalGlow).GetParticles())
    {
        EXPECT_GE(p.startX, -50);
        EXPECT_LE(p.startX, 50);
        EXPECT_GE(p.startY, -40);
        EXPECT_LE(p.startY, 30);
    }
    EXPECT_FLOAT_EQ(emitters.back()->GetSystem().twinkle, 10);
}

TEST_F(ParticleEmitterTest, BuildingRingStartsOnHalfTheSmallerSideOfTheFootprint)
{
    Widget building;
    building.SetPosition(500, 400);
    level.footprints[&building] = Rect(0, 0, 90, 60);
    ParticleEmitter& e = Started(BuildingRing, &building);
    ASSERT_GT(e.GetParticles().GetCount(), 0);
    for (const Particle& p : e.GetParticles())
        EXPECT_NEAR(std::hypot(p.startX - 500, p.startY - 400), 30, 1e-3f);

    // An owner that is no building, or no owner, starts every particle at
    // the origin.
    Widget plain;
    plain.SetPosition(200, 100);
    ParticleEmitter& point = Started(BuildingRing, &plain);
    ASSERT_GT(point.GetParticles().GetCount(), 0);
    for (const Particle& p : point.GetParticles())
        EXPECT_NEAR(std::hypot(p.startX - 200, p.startY - 100), 0, 1e-3f);
}

TEST_F(ParticleEmitterTest, ParticlesMoveSlowDownGrowAndSpinByTheirLifeFraction)
{
    // Preset 10: no swirl, no gravity, speed to 0 and scale to 0.1 over 2 s.
    ParticleEmitter& e = Started(BigBurst);
    const std::vector<Particle> before(e.GetParticles().begin(), e.GetParticles().end());
    level.Tick(0.5f);
    const Array<Particle>& after = e.GetParticles();
    for (int i = 0; i < after.GetCount(); ++i)
    {
        const Particle& b = before[i];
        const Particle& p = after[i];
        const float t = 0.25f;
        EXPECT_FLOAT_EQ(p.age, 0.5f);
        EXPECT_NEAR(p.speed, b.initialSpeed * (1 - t), 1e-3f);
        // Mathematical directions: a positive y direction moves up the screen.
        EXPECT_NEAR(p.x, b.x + b.direction.x * p.speed * 0.5f, 1e-3f);
        EXPECT_NEAR(p.y, b.y - b.direction.y * p.speed * 0.5f, 1e-3f);
        EXPECT_NEAR(p.scale, b.initialScale + t * (0.1f - b.initialScale), 1e-5f);
        EXPECT_NEAR(p.rotation, b.rotation + 0.5f * b.spin * 30, 1e-3f);
        EXPECT_FLOAT_EQ(p.alpha, 255);
    }
}

TEST_F(ParticleEmitterTest, GravityBendsTheDirectionAndSwirlPushesSideways)
{
    // Preset 7 falls: gravity (0, 1) is added per second, then normalised.
    ParticleEmitter& strike = Started(TowerStrike);
    const Particle first = strike.GetParticles()[0];
    level.Tick(0.1f);
    Vector2 expected = first.direction + Vector2(0, 0.1f);
    expected.Normalize();
    EXPECT_NEAR(strike.GetParticles()[0].direction.x, expected.x, 1e-5f);
    EXPECT_NEAR(strike.GetParticles()[0].direction.y, expected.y, 1e-5f);

    // Preset 8 swirls 50 px/s about the origin.
    ParticleEmitter& swirl = Started(GoalSwirl);
    level.Tick(0.01f); // the particles leave the origin first
    const std::vector<Particle> before(swirl.GetParticles().begin(), swirl.GetParticles().end());
    level.Tick(0.1f);
    for (int i = 0; i < 5; ++i)
    {
        const Particle& b = before[i];
        const Particle& p = swirl.GetParticles()[i];
        Vector2 r(b.x, -b.y);
        r.Normalize();
        const Vector2 side = Vector2(r.y, -r.x) * 50;
        const Vector2 v = p.direction * p.speed + side;
        EXPECT_NEAR(p.x, b.x + v.x * 0.1f, 1e-3f);
        EXPECT_NEAR(p.y, b.y - v.y * 0.1f, 1e-3f);
    }
}

TEST_F(ParticleEmitterTest, AlphaFollowsItsKeysAndFadesAtTheEndOfLifeAndBurst)
{
    // 0: full strength until t = 0.85, then linear to 0.
    ParticleEmitter& sparkle = Started(ItemSparkle);
    level.Tick(0.9f);
    EXPECT_NEAR(sparkle.GetParticles()[0].alpha, 255 * (1 - 0.05f / 0.15f), 1e-2f);

    // 11: 0 -> 50 at 0.5 -> 0, t not rescaled in either half: at t = 0.25,
    // 12.5; at t = 0.75, 50 + 0.75 * (0 - 50) = 12.5.
    ParticleEmitter& rise = Started(PlacementRise);
    level.Tick(0.75f); // particle 0 is born at once, life 3
    EXPECT_NEAR(rise.GetParticles()[0].alpha, 12.5f, 1e-3f);
    level.Tick(1.5f);
    EXPECT_NEAR(rise.GetParticles()[0].alpha, 12.5f, 1e-3f);

    // 13 fades over the last 5 % of its burst; 9 (same look) does not.
    ParticleEmitter& placed = Started(PlacementSparkle);
    ParticleEmitter& swirl = Started(PlacementSwirl);
    for (int i = 0; i < 6; ++i)
        level.Tick(0.12f); // 0.72 s of 0.75: progress 0.96, t 0.96
    const float t = 0.72f / 0.75f;
    const float endFade = 1 - (t - 0.85f) / 0.15f;
    const float burstFade = 1 - (t - 0.95f) / 0.05f;
    EXPECT_NEAR(swirl.GetParticles()[0].alpha, 255 * t * endFade, 0.05f);
    EXPECT_NEAR(placed.GetParticles()[0].alpha, 255 * t * endFade * burstFade, 0.05f);
}

TEST_F(ParticleEmitterTest, TwinklePulsesTheAlphaByTheBurstProgressAndTheIndex)
{
    ParticleEmitter& glow = Started(GoalGlow);
    level.Tick(0.25f);
    const float progress = 0.25f / 1.25f;
    const float t = 0.25f / 1.25f;
    for (int i = 0; i < 4; ++i)
    {
        const float base = 0 + t * (255 - 0);
        const float pulse = 1 - (std::cos(progress * 10 + static_cast<float>(i)) + 1) / 2;
        EXPECT_NEAR(glow.GetParticles()[i].alpha, base * pulse, 0.01f) << i;
    }
}

TEST_F(ParticleEmitterTest, FireworksSwitchFromMidSpeedByTheBurstClock)
{
    ParticleEmitter& e = Started(Fireworks);
    EXPECT_TRUE(e.IsWaiting());
    EXPECT_FLOAT_EQ(e.GetSystem().clock, -0.1f);
    level.Tick(0.11f); // the wait ends: clock 0, the bang plays
    EXPECT_FALSE(e.IsWaiting());
    EXPECT_EQ(sounds, FakeGameServices::Log{"sound Sounds/fireworkExplode"});
    level.Tick(0.2f); // clock 0.2 <= 0.3: initial -> mid by t = 0.1
    const Particle& p = e.GetParticles()[0];
    EXPECT_NEAR(p.speed, p.initialSpeed + 0.1f * (100 - p.initialSpeed), 1e-3f);
    level.Tick(0.2f); // clock 0.4: mid -> end by t = 0.2
    EXPECT_NEAR(e.GetParticles()[0].speed, 100 + 0.2f * (0 - 100), 1e-3f);
}

TEST_F(ParticleEmitterTest, LoopingParticlesStartOverUntilTheBurstEnds)
{
    // Preset 14 lives as long as its burst: the burst's end comes first.
    ParticleEmitter& smoke = Started(HiddenObjectSmoke);
    level.Tick(1.0f);
    level.Tick(1.05f);
    EXPECT_FALSE(smoke.IsActive());

    ParticleEmitter& rise = Started(PlacementRise); // life 3, duration 5
    const Particle start = rise.GetParticles()[0];
    level.Tick(2.0f);
    level.Tick(1.5f); // age 3.5: t > 1, back to the start
    EXPECT_TRUE(rise.IsActive());
    EXPECT_FLOAT_EQ(rise.GetParticles()[0].age, 0);
    EXPECT_FLOAT_EQ(rise.GetParticles()[0].x, start.startX);
    EXPECT_FLOAT_EQ(rise.GetParticles()[0].y, start.startY);
    level.Tick(0.5f);
    EXPECT_FLOAT_EQ(rise.GetParticles()[0].age, 0.5f);
}

TEST_F(ParticleEmitterTest, SettersBeforeStartChangeNothing)
{
    ParticleEmitter e(services, level, ItemSparkle, nullptr);
    e.SetRepeat(5, 1.0f);
    e.SetColor(Color(1, 2, 3));
    e.SetElapsed(-3.0f);
    EXPECT_FALSE(e.IsActive());
    EXPECT_EQ(e.GetRepeatCount(), 0);
    EXPECT_EQ(e.GetPause(), 0);
    EXPECT_EQ(e.GetSystem().clock, 0);
    EXPECT_EQ(e.GetSystem().color, Color::White());
    e.Start();
    EXPECT_EQ(e.GetRepeatCount(), 0);
    EXPECT_EQ(e.GetSystem().color, Color(250, 236, 45));
    EXPECT_FLOAT_EQ(e.GetSystem().clock, 0);
}

TEST_F(ParticleEmitterTest, OneBurstByDefaultThenEverythingDisappears)
{
    ParticleEmitter& e = Started(ItemSparkle);
    level.Tick(0.5f);
    EXPECT_EQ(Drawn(e, images.starHappy.get()).size(), 25u);
    level.Tick(0.49f);
    EXPECT_TRUE(e.IsActive());
    level.Tick(0.02f); // progress passes 1
    EXPECT_FALSE(e.IsActive());
    EXPECT_EQ(e.GetRepeatCount(), -1);
    EXPECT_TRUE(Drawn(e, images.starHappy.get()).empty());
}

TEST_F(ParticleEmitterTest, RepeatsWaitARandomPauseAndAboveFiftyNeverEnd)
{
    ParticleEmitter& e = Started(StarPopup); // 0.5 s bursts
    e.SetRepeat(100, 0.4f);
    for (int burst = 0; burst < 10; ++burst)
    {
        int steps = 0;
        while (!e.IsWaiting() && steps++ < 100)
            level.Tick(0.04f);
        ASSERT_TRUE(e.IsActive()) << burst;
        ASSERT_TRUE(e.IsWaiting()) << burst;
        EXPECT_EQ(e.GetRepeatCount(), 100);
        // Waiting right after the burst: nothing drawn, the clock set back
        // between -pause and -pause / 2.
        EXPECT_GE(e.GetSystem().clock, -0.4f);
        EXPECT_LE(e.GetSystem().clock, -0.2f);
        EXPECT_TRUE(Drawn(e, images.starHappy.get()).empty());
        while (e.IsWaiting() && steps++ < 200)
            level.Tick(0.04f);
        EXPECT_FLOAT_EQ(e.GetSystem().clock, 0) << "the wait ends at clock 0";
    }

    ParticleEmitter& twice = Started(StarPopup);
    twice.SetRepeat(1, 0.0f);
    Run(0.52f, 0.04f);
    EXPECT_TRUE(twice.IsActive());
    EXPECT_EQ(twice.GetRepeatCount(), 0);
    Run(0.6f, 0.04f);
    EXPECT_FALSE(twice.IsActive());
}

TEST_F(ParticleEmitterTest, ANegativeElapsedDelaysTheBurst)
{
    ParticleEmitter& e = Started(ItemSparkle);
    e.SetElapsed(-0.3f);
    level.Tick(0.2f);
    EXPECT_TRUE(Drawn(e, images.starHappy.get()).empty());
    EXPECT_FLOAT_EQ(e.GetParticles()[0].age, 0);
    level.Tick(0.2f); // clock 0.1: the particles have aged this one step
    EXPECT_FLOAT_EQ(e.GetParticles()[0].age, 0.2f);
    EXPECT_EQ(Drawn(e, images.starHappy.get()).size(), 25u);
}

TEST_F(ParticleEmitterTest, AdditiveParticlesScaleTheirColourByAlphaPlainOnesUseTheAlphaByte)
{
    ParticleEmitter& sparkle = Started(ItemSparkle);
    level.Tick(0.9f); // alpha 170
    const std::vector<BlendQuad> quads = Drawn(sparkle, images.starHappy.get());
    ASSERT_EQ(quads.size(), 25u);
    for (int i = 0; i < 25; ++i)
    {
        const Particle& p = sparkle.GetParticles()[i];
        const BlendQuad& q = quads[i];
        EXPECT_EQ(q.blend, BlendAdditive);
        EXPECT_EQ(q.GetColor(), Color(static_cast<int>(p.color.red * p.alpha / 255),
                                      static_cast<int>(p.color.green * p.alpha / 255),
                                      static_cast<int>(p.color.blue * p.alpha / 255), 255));
        // Scaled about its own position: a 16-pixel star times its scale,
        // centred on the particle (the emitter is drawn in its own space).
        EXPECT_NEAR(q.EdgeWidth(), 16 * p.scale, 1e-3f);
        EXPECT_NEAR(q.CentreX(), p.x, 1e-3f);
        EXPECT_NEAR(q.CentreY(), p.y, 1e-3f);
    }

    ParticleEmitter& smoke = Started(HiddenObjectSmoke);
    level.Tick(0.5f); // t 0.25: 0 + 0.25 * 150
    const std::vector<BlendQuad> smokeQuads = Drawn(smoke, images.constructSmoke0.get());
    ASSERT_EQ(smokeQuads.size(), 10u);
    EXPECT_EQ(smokeQuads[0].blend, BlendAlpha);
    EXPECT_EQ(smokeQuads[0].GetColor(), Color(255, 255, 255, 37));
}

TEST_F(ParticleEmitterTest, OwnedParticlesStayWhereEmittedWhileTheOwnerWalksOn)
{
    Widget villager;
    villager.SetPosition(100, 100);
    Balance::HumanSmileFrequency = 4;
    ParticleEmitter& smile = Started(VillagerSmile, &villager);
    Balance::HumanSmileFrequency = 10;
    ASSERT_EQ(smile.GetParticles().GetCount(), 4);
    // Born one after another: ages 0, -1.25, -2.5, -3.75; started near the
    // owner's head: x within 10 of owner x + 12, y owner y + 3.
    for (int i = 0; i < 4; ++i)
    {
        const Particle& p = smile.GetParticles()[i];
        EXPECT_FLOAT_EQ(p.age, -1.25f * i);
        EXPECT_NEAR(p.startX, 112, 10);
        EXPECT_FLOAT_EQ(p.startY, 103);
        EXPECT_EQ(p.rotation, 0);
        EXPECT_GE(p.angle, 80);
        EXPECT_LE(p.angle, 100);
    }
    level.Tick(0.5f);
    const Particle born = smile.GetParticles()[0];
    villager.SetPosition(300, 150);
    level.Tick(0.01f);
    // The born one kept its place; the unborn ones followed.
    EXPECT_NEAR(smile.GetParticles()[0].x, born.x, 1.0f);
    EXPECT_NEAR(smile.GetParticles()[1].startX, 312, 10);
    EXPECT_FLOAT_EQ(smile.GetParticles()[1].startY, 153);
    // Drawn minus the owner's current position.
    const std::vector<BlendQuad> quads = Drawn(smile, images.happiness2.get());
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].CentreX(), smile.GetParticles()[0].x - 300, 1e-3f);
    EXPECT_NEAR(quads[0].CentreY(), smile.GetParticles()[0].y - 150, 1e-3f);
}

TEST_F(ParticleEmitterTest, TheLevelTicksOnlyAttachedEmittersWhileALevelRuns)
{
    auto e = std::make_unique<ParticleEmitter>(services, level, ItemSparkle, nullptr);
    app.GetWidgets()->AddChild(e.get());
    EXPECT_TRUE(level.IsListening(e.get()));
    app.GetWidgets()->RemoveChild(e.get());
    EXPECT_FALSE(level.IsListening(e.get()));

    // Deleted while attached: it leaves the tick list all the same.
    app.GetWidgets()->AddChild(e.get());
    e.reset();
    EXPECT_TRUE(level.listeners.empty());

    // No level running: not registered, never ticked.
    level.running = false;
    ParticleEmitter idle(services, level, ItemSparkle, nullptr);
    app.GetWidgets()->AddChild(&idle);
    EXPECT_FALSE(level.IsListening(&idle));
    app.GetWidgets()->RemoveChild(&idle);
}

TEST_F(ParticleEmitterTest, FireworksFlashThenTrailAndMoveToANewPlaceEachBurst)
{
    ParticleEmitter& e = Started(Fireworks);
    // Clock -0.1: the flash's first frame is index 2 of 6, tripled, in
    // three quarters of the burst colour.
    std::vector<BlendQuad> flash = Drawn(e, images.flashImage.get());
    ASSERT_EQ(flash.size(), 1u);
    EXPECT_EQ(flash[0].blend, BlendAdditive);
    EXPECT_FLOAT_EQ(flash[0].quad.u[0], 2);
    EXPECT_FLOAT_EQ(flash[0].Left(), -15);
    EXPECT_FLOAT_EQ(flash[0].Top(), -18);
    EXPECT_FLOAT_EQ(flash[0].EdgeWidth(), 30);
    EXPECT_EQ(flash[0].GetColor(), Color(191, 191, 191, 255));
    e.SetColor(Color(200, 100, 0));
    level.Tick(0.11f);
    level.Tick(0.2f); // clock 0.2: frame 2 + 4 * 0.3 / 0.6 = 4
    flash = Drawn(e, images.flashImage.get());
    ASSERT_EQ(flash.size(), 1u);
    EXPECT_FLOAT_EQ(flash[0].quad.u[0], 4);
    EXPECT_EQ(flash[0].GetColor(), Color(150, 75, 0, 255));

    // Trails: every 0.03 s each moving particle leaves one; mode 2 sinks
    // 20 px/s and fades with its life; drawn in the burst colour.
    ASSERT_GT(e.GetTrails().GetCount(), 0);
    const ParticleTrail trail = e.GetTrails()[0];
    level.Tick(0.01f);
    EXPECT_FLOAT_EQ(e.GetTrails()[0].y, trail.y + 0.2f);
    EXPECT_NEAR(e.GetTrails()[0].alpha, e.GetTrails()[0].life / 1 * 255, 1e-3f);
    level.Tick(0.5f); // no flash after 0.5 s
    EXPECT_TRUE(Drawn(e, images.flashImage.get()).empty());
    for (const BlendQuad& q : Drawn(e, images.lightFireWork.get()))
        EXPECT_EQ(q.blend, BlendAdditive);

    // The burst ends: a new random colour with one or two components 0 and
    // the others 100 to 249, a new place on the upper two thirds of the screen.
    e.SetRepeat(3, 0.1f);
    for (int burst = 0; burst < 3; ++burst)
    {
        Run(5.0f, 0.05f);
        while (!e.IsWaiting() && e.IsActive())
            level.Tick(0.05f);
        const Color c = e.GetSystem().color;
        const int zeros = (c.red == 0) + (c.green == 0) + (c.blue == 0);
        EXPECT_GE(zeros, 1);
        EXPECT_LE(zeros, 2);
        for (int v : {int(c.red), int(c.green), int(c.blue)})
            EXPECT_TRUE(v == 0 || (v >= 100 && v < 250)) << v;
        EXPECT_GE(e.GetX(), 100);
        EXPECT_LT(e.GetX(), 924);
        EXPECT_GE(e.GetY(), 100);
        EXPECT_LT(e.GetY(), 412);
        EXPECT_EQ(e.GetX(), std::floor(e.GetX()));
    }
}

TEST_F(ParticleEmitterTest, WhiteFireworksTrailsJitterAndShrink)
{
    ParticleEmitter& e = Started(FireworksWhite);
    Run(0.2f, 0.02f);
    ASSERT_GT(e.GetTrails().GetCount(), 0);
    const ParticleTrail before = e.GetTrails()[0];
    level.Tick(0.02f);
    const ParticleTrail& after = e.GetTrails()[0];
    EXPECT_LE(std::abs(after.x - before.x), 1.0f);
    EXPECT_LE(std::abs(after.y - before.y), 1.0f);
    EXPECT_NEAR(after.alpha, (std::cos(2 * 3.14159265f * 0.02f) + 1) / 2 * 255, 1e-2f);
    EXPECT_NEAR(after.scale, std::max(before.scale - 0.01f, 0.0f), 1e-5f);
}

TEST_F(ParticleEmitterTest, AFlashSequenceOfFewerThanThreeFramesIsNotDrawn)
{
    images.SetFlashFrames(2);
    ParticleEmitter& e = Started(Fireworks);
    EXPECT_TRUE(Drawn(e, images.flashImage.get()).empty());
    images.SetFlashFrames(0);
    ParticleEmitter& none = Started(FireworksWhite);
    EXPECT_TRUE(Drawn(none, images.flashImage.get()).empty());
}

TEST_F(ParticleEmitterTest, TrailsOutliveTheirStoppedEmitter)
{
    ParticleEmitter& e = Started(Fireworks);
    Run(0.5f, 0.05f);
    e.SetElapsed(4.99f);
    level.Tick(0.05f);
    EXPECT_FALSE(e.IsActive());
    EXPECT_GT(e.GetTrails().GetCount(), 0);
    EXPECT_FALSE(Drawn(e, images.lightFireWork.get()).empty());
    // A second of life, a few frames more for the trails that were moved
    // into a removed one's place (they skip that frame's update).
    Run(1.5f, 0.05f);
    EXPECT_EQ(e.GetTrails().GetCount(), 0);
    EXPECT_TRUE(Drawn(e, images.lightFireWork.get()).empty());
}

} // namespace
