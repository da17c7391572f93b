// The living parts of the scenes: the special objects that name fireflies, a
// camp fire or snow carry them, the flies keep to their box, the flames rise
// from their box and the snow is the level's snow.
#include "HiddenObjectTestSupport.h"

#include "game/decor/WeatherOverlay.h"
#include "game/hiddenobjects/HiddenObjectEffects.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The fixture prepares a scene of four plain tasks and three special objects, where each special's
// name decides which effect it gets. The constructor only fills the catalogue and the scene text.
// A test must call Open with that text before EffectOf, which searches the objects of the opened
// screen.
struct EffectsFixture : HiddenObjectRig
{
    EffectsFixture()
    {
        Catalogue({"T0", "T1", "T2", "T3", "CrashPlane.LightFly", "CrashPlane.CampFire",
                   "Ship.Snowfall"});
        // The fly box is 200 wide and 120 high with 12 flies. The tests below rely on these
        // numbers: the wander limits are this box widened by 60 on each side, so x runs from -60
        // to 260 and y from -60 to 180.
        const std::string specials =
            "<Object name=\"CrashPlane.LightFly\" pos=\"300 300\" type=\"special\" count=\"12\" "
            "width=\"200\" height=\"120\" speedMin=\"2\" speedMax=\"4\" lightSpeed=\"2\" "
            "alpha=\"0\"/>"
            "<Object name=\"CrashPlane.CampFire\" pos=\"600 500\" type=\"special\"/>"
            "<Object name=\"Ship.Snowfall\" pos=\"0 0\" type=\"special\"/>";
        xml = SceneXml("<Param name=\"Test\"/>", {{"T0", 0}, {"T1", 0}, {"T2", 0}, {"T3", 0}},
                       specials);
    }

    // Finds the effect by the dynamic type of the children of the named object and returns null
    // when there is none. A duplicate fails the count check but does not stop the test, and the
    // last match is returned.
    template <typename Effect>
    Effect* EffectOf(const char* name)
    {
        Effect* found = nullptr;
        int count = 0;
        for (HiddenObjectSceneObject* object : ObjectsOnScreen(*screen))
            if (object->GetName() == String(name))
                for (Widget* child : object->GetChildren())
                    if (auto* effect = dynamic_cast<Effect*>(child))
                    {
                        found = effect;
                        ++count;
                    }
        EXPECT_LE(count, 1) << name;
        return found;
    }

    std::string xml;
};

TEST(HiddenObjectEffectsTest, EachNamedSpecialObjectCarriesItsEffectOnceOverVisits)
{
    EffectsFixture f;
    HiddenObjectScreen& screen = f.Open(f.xml);
    LightflySwarmWidget* swarm = f.EffectOf<LightflySwarmWidget>("CrashPlane.LightFly");
    ASSERT_NE(swarm, nullptr);
    EXPECT_EQ(swarm->GetFlies().GetCount(), 12);
    EXPECT_FALSE(swarm->IsHitTestable());
    ASSERT_NE(f.EffectOf<BuildingEffectWidget>("CrashPlane.CampFire"), nullptr);
    HiddenObjectWeatherOverlay* snow = f.EffectOf<HiddenObjectWeatherOverlay>("Ship.Snowfall");
    ASSERT_NE(snow, nullptr);
    EXPECT_FALSE(snow->GetWeather().IsRain());
    EXPECT_FLOAT_EQ(snow->GetWeather().GetDensity(), 0.5f);
    // The task objects carry nothing.
    EXPECT_EQ(f.EffectOf<LightflySwarmWidget>("T0"), nullptr);

    // A second visit keeps the same effects, one each.
    screen.Close();
    f.Frames(0.1f);
    f.Visit();
    // The same pointer shows that the effect was kept and not rebuilt. The count inside EffectOf
    // shows that the second visit added no other beside it.
    EXPECT_EQ(f.EffectOf<LightflySwarmWidget>("CrashPlane.LightFly"), swarm);
    EXPECT_EQ(f.EffectOf<HiddenObjectWeatherOverlay>("Ship.Snowfall"), snow);
}

TEST(HiddenObjectEffectsTest, TheFliesWanderInsideTheirBoxAndStandStillWhileTheScreenPauses)
{
    EffectsFixture f;
    HiddenObjectScreen& screen = f.Open(f.xml);
    LightflySwarmWidget* swarm = f.EffectOf<LightflySwarmWidget>("CrashPlane.LightFly");
    ASSERT_NE(swarm, nullptr);
    // This is a copy, so it keeps the starting position and glow clock while the swarm moves on.
    const Firefly before = swarm->GetFlies()[0];
    float moved = 0.0f;
    // 600 steps of 0.05 make 30 seconds, with the limits checked after each step so that a short
    // excursion is not missed.
    for (int i = 0; i < 600; ++i)
    {
        f.Frames(0.05f);
        for (const Firefly& fly : swarm->GetFlies())
        {
            // Each fly heads for a point of the box; a turn may carry it a
            // little past the edge, never far.
            EXPECT_GT(fly.x, -60.0f);
            EXPECT_LT(fly.x, 260.0f);
            EXPECT_GT(fly.y, -60.0f);
            EXPECT_LT(fly.y, 180.0f);
        }
        // Stops at the first bad step, or one stray fly would repeat its failure for the rest of
        // the 600 steps.
        if (testing::Test::HasFailure())
            return;
    }
    moved = std::hypot(swarm->GetFlies()[0].x - before.x, swarm->GetFlies()[0].y - before.y);
    EXPECT_GT(moved, 0.0f);
    EXPECT_GT(swarm->GetFlies()[0].glowClock, before.glowClock + 20.0f);

    screen.Pause();
    const Firefly held = swarm->GetFlies()[0];
    f.Frames(1.0f);
    EXPECT_FLOAT_EQ(swarm->GetFlies()[0].x, held.x);
    EXPECT_FLOAT_EQ(swarm->GetFlies()[0].glowClock, held.glowClock);
}

TEST(HiddenObjectEffectsTest, TheCampFireCyclesItsFlamesFromTheirBoxAndGlows)
{
    EffectsFixture f;
    f.Open(f.xml);
    BuildingEffectWidget* fire = f.EffectOf<BuildingEffectWidget>("CrashPlane.CampFire");
    ASSERT_NE(fire, nullptr);
    EXPECT_FALSE(fire->IsHitTestable());
    // Fatal on a mismatch, because the loop below indexes up to kParticles.
    ASSERT_EQ(fire->GetParticles().GetCount(), BuildingEffectWidget::kParticles);
    // The flames start spread over their cycle.
    for (int i = 0; i < BuildingEffectWidget::kParticles; ++i)
        EXPECT_NEAR(fire->GetParticles()[i].progress, i / 20.0f, 1e-4f) << i;
    // 100 steps of 0.05 make five seconds of burning. Progress must wrap before it reaches 1, and
    // y grows downwards, so a risen flame has a y no greater than its base.
    for (int step = 0; step < 100; ++step)
    {
        f.Frames(0.05f);
        for (const BuildingEffect::FlameParticle& p : fire->GetParticles())
        {
            EXPECT_GE(p.progress, 0.0f);
            EXPECT_LT(p.progress, 1.0f);
            EXPECT_GE(p.baseX, -41.0f);
            EXPECT_LE(p.baseX, 41.0f);
            EXPECT_GE(p.baseY, -70.0f);
            EXPECT_LE(p.baseY, 20.0f);
            // Flames rise above their base, never sink below it.
            EXPECT_LE(p.y, p.baseY + 1e-3f);
        }
        if (testing::Test::HasFailure())
            return;
    }
    EXPECT_GT(fire->GetLight(), 0.0f);
}

} // namespace
