/*
 * Checks how a prop and its level record turn into butterflies, spray or fireflies, and how these
 * change over time. The first test goes the whole way from a props file to entities in the level;
 * the others build a swarm directly, or call the brightness function, and choose the time steps
 * themselves. Particles are reached through the swarms' own arrays, so a test can put them into a
 * known state before OnUpdate and read the outcome afterwards.
 */
#include "DecorFixture.h"

#include "game/decor/ButterflySwarm.h"
#include "game/decor/Firefly.h"
#include "game/decor/LightflySwarm.h"
#include "game/decor/WaterfallSpray.h"

#include <cmath>

namespace
{

using SwarmsTest = DecorFixture;

TEST_F(SwarmsTest, ALightflyPropMakesButterfliesSprayOrFirefliesByItsName)
{
    // The type is spelled LightFly once and lightfly twice, and all three records must still make
    // a swarm.
    const char* swarmProps =
        "<Props>"
        "<Decor name=\"Jungle.Waterfall.Butterfly\" type=\"LightFly\"/>"
        "<Decor name=\"Jungle.Waterfall\" type=\"lightfly\"/>"
        "<Decor name=\"Jungle.Glow\" type=\"lightfly\" lightspeed=\"2\" alfa=\"0.25\"/>"
        "</Props>";
    PropsLibrary swarms;
    swarms.Load(folder.Write("Swarms.xml", swarmProps));
    auto add = [&](const char* name)
    {
        return AddDecorFromRecord(level,
                                  Record(name, {{u"position", u"300 200"},
                                                {u"count", u"7"},
                                                {u"radiusX", u"60"},
                                                {u"radiusY", u"30"},
                                                {u"speedmin", u"40"},
                                                {u"speedmax", u"60"}}),
                                  swarms, "Swarms.xml");
    };
    // ".Butterfly" is looked for first.
    EXPECT_EQ(add("Jungle.Waterfall.Butterfly"), 1);
    // This name lacks the ".Butterfly" part, so the waterfall in it decides; Jungle.Glow has
    // neither and falls through to fireflies.
    EXPECT_EQ(add("Jungle.Waterfall"), 1);
    EXPECT_EQ(add("Jungle.Glow"), 1);
    ASSERT_EQ(All<ButterflySwarm>().size(), 1u);
    ASSERT_EQ(All<WaterfallSpray>().size(), 1u);
    ASSERT_EQ(All<LightflySwarm>().size(), 1u);
    const ButterflySwarm* butterflies = All<ButterflySwarm>()[0];
    EXPECT_EQ(butterflies->GetKind(), EntityButterflySwarm);
    // The record's radiusX 60 and radiusY 30 come out as half sizes 30 and 15, so they act as the
    // full width and height of the box.
    EXPECT_EQ(butterflies->GetHalfWidth(), 30);
    EXPECT_EQ(butterflies->GetHalfHeight(), 15);
    EXPECT_EQ(butterflies->GetButterflies().GetCount(), 7);
    EXPECT_EQ(All<WaterfallSpray>()[0]->GetPuffs().GetCount(), 7);
    const LightflySwarm* flies = All<LightflySwarm>()[0];
    EXPECT_EQ(flies->GetKind(), EntityLightflySwarm);
    EXPECT_EQ(flies->GetFlies().GetCount(), 7);
    // Glow period and floor come from the prop's lightspeed and alfa; the level record does not
    // hold them.
    EXPECT_EQ(flies->GetGlowPeriod(), 2.0f);
    EXPECT_EQ(flies->GetGlowFloor(), 0.25f);
    EXPECT_EQ(flies->GetMapPosition(), Vector2(300.0f, 200.0f));
    for (const Firefly& fly : flies->GetFlies())
    {
        // Speeds are kept as a fiftieth of the record's: 40 to 60 becomes 0.8 to 1.2.
        EXPECT_GE(fly.speed, 40.0f / 50.0f);
        EXPECT_LE(fly.speed, 60.0f / 50.0f);
        EXPECT_LT(fly.x, 60.0f);
        EXPECT_LT(fly.y, 30.0f);
    }
}

TEST_F(SwarmsTest, APointerOnAFireflySendsItTowardsTheMiddleOfItsBox)
{
    auto* swarm = new LightflySwarm(1, 100, 80, 50, 50, 1.0f, 0.0f);
    swarm->SetMapPosition(Vector2(200.0f, 300.0f));
    level.AddEntity(swarm);
    Firefly& fly = swarm->GetFlies()[0];
    fly.x = 10.0f;
    fly.y = 10.0f;
    fly.targetX = 90.0f;
    fly.targetY = 70.0f;
    // A firefly's position counts from the swarm's map position: (200, 300) plus (10, 10) puts it
    // right under this pointer.
    services.mouse = IntPoint(210, 310);
    swarm->OnUpdate(0.001f);
    // Within three quarters of the box's size around its middle.
    EXPECT_GE(fly.targetX, 50.0f - 75.0f);
    EXPECT_LE(fly.targetX, 50.0f + 75.0f);
    // The box is 100 x 80 with its middle at (50, 40); three quarters of the size are 75 and 60,
    // so a target may lie outside the box.
    EXPECT_GE(fly.targetY, 40.0f - 60.0f);
    EXPECT_LE(fly.targetY, 40.0f + 60.0f);
    // The old target (90, 70) would pass the range checks above, so only this line shows that a
    // new one was chosen.
    EXPECT_FALSE(fly.targetX == 90.0f && fly.targetY == 70.0f);
}

TEST_F(SwarmsTest, TheGlowPulsesBetweenItsFloorAndFullEvenWithoutAPeriod)
{
    // The glow goes from dark to bright in one period: with 2 s, full at
    // 1 s and dark at 3 s.
    EXPECT_NEAR(firefly::Brightness(1.0f, 2.0f, 0.0f), 1.0f, 0.01f);
    EXPECT_NEAR(firefly::Brightness(3.0f, 2.0f, 0.0f), 0.0f, 0.01f);
    // A floor replaces the dark end of the pulse: the moment that gave 0 now gives 0.3.
    EXPECT_NEAR(firefly::Brightness(3.0f, 2.0f, 0.3f), 0.3f, 0.01f);
    for (float t : {0.0f, 0.37f, 12.5f, 99.0f})
    {
        // A period of 0 must not lead to a division that yields infinity or NaN.
        const float b = firefly::Brightness(t, 0.0f, 0.2f);
        EXPECT_TRUE(std::isfinite(b));
        EXPECT_GE(b, 0.2f);
        EXPECT_LE(b, 1.0f);
    }
}

TEST_F(SwarmsTest, ButterfliesRestAndFlyAgainAndSprayPuffsRise)
{
    ButterflySwarm swarm(4, 80, 40, 30, 30, 1.0f, 0.0f, nullptr, true);
    for (ButterflySwarm::Butterfly& b : swarm.GetButterflies())
    {
        // All butterflies get the same rest of 5 s, so one loop can check them together.
        b.resting = 1;
        b.clock = 0.0f;
        b.flightTime = 5.0f;
    }
    for (int i = 0; i < 400; ++i)
        swarm.OnUpdate(0.01f);
    // 400 steps of 0.01 s make 4 s, still short of the 5 s.
    for (const ButterflySwarm::Butterfly& b : swarm.GetButterflies())
        EXPECT_EQ(b.resting, 1);
    for (int i = 0; i < 200; ++i)
        swarm.OnUpdate(0.01f);
    // The total is now 6 s, so the rest is over and a new flightTime of at least 7 s has been set.
    for (const ButterflySwarm::Butterfly& b : swarm.GetButterflies())
    {
        EXPECT_EQ(b.resting, 0);
        EXPECT_GE(b.flightTime, 7.0f);
    }

    WaterfallSpray spray(5, 100.0f, 20.0f);
    const float startY = spray.GetPuffs()[2].y;
    spray.OnUpdate(0.5f);
    const WaterfallSpray::SprayPuff& puff = spray.GetPuffs()[2];
    // The height is compared only while the puff is within its life; y grows downwards, so a
    // rising puff has a smaller y.
    if (puff.age < puff.life)
    {
        EXPECT_LT(puff.y, startY);
    }
    // Checked outside the condition: the home must hold whether or not the puff has outlived its
    // life.
    EXPECT_FLOAT_EQ(puff.homeX, 40.0f);
}

} // namespace
