#include "game/decor/SparkleBurst.h"

#include "EffectsTestSupport.h"
#include "ScreenTestApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using effects_test::BlendQuad;
using effects_test::DrawRig;
using effects_test::EffectImages;
using effects_test::FakeLevel;

class SparkleBurstTest : public ::testing::Test
{
protected:
    SparkleBurstTest() { SeedRandom(9001); }

    // A burst as the HUD makes it: path, start, added to the tree. The test
    // owns it unless it lets it fly to its end (the widget manager deletes
    // it then).
    SparkleBurst* Fly(int x0, int y0, int x1, int y1)
    {
        owned.push_back(std::make_unique<SparkleBurst>(level));
        SparkleBurst* burst = owned.back().get();
        burst->SetPath(x0, y0, x1, y1);
        burst->Start();
        app.GetWidgets()->AddChild(burst);
        return burst;
    }

    // The level outlives the application, whose tree detaches the bursts.
    FakeLevel level;
    ScreenTestApp app;
    EffectImages images;
    DrawRig rig;
    std::vector<std::unique_ptr<SparkleBurst>> owned;
};

TEST_F(SparkleBurstTest, SeventeenGlintsCurveUpFromTheStartToTheEnd)
{
    SparkleBurst* burst = Fly(300, 600, 900, 40);
    ASSERT_EQ(burst->GetParticles().GetCount(), 17);
    for (const BurstParticle& p : burst->GetParticles())
    {
        EXPECT_LE(std::abs(p.startX - 300), 20);
        EXPECT_LE(std::abs(p.startY - 600), 20);
        EXPECT_LE(std::abs(p.controlX - 600), 20);
        // The control point lies about 200 pixels above the start.
        EXPECT_LE(std::abs(p.controlY - 400), 30);
        EXPECT_GE(p.life, 2.125f);
        EXPECT_LE(p.life, 2.5f);
    }
    EXPECT_TRUE(level.IsListening(burst));
    for (int i = 0; i < 20; ++i)
        level.Tick(0.1f); // t = 2 / life: most of the way
    for (const BurstParticle& p : burst->GetParticles())
    {
        const float t = 2.0f / p.life;
        const float u = 1 - t;
        EXPECT_NEAR(p.x, u * u * p.startX + 2 * t * u * p.controlX + t * t * 900, 1e-2f);
        EXPECT_NEAR(p.y, u * u * p.startY + 2 * t * u * p.controlY + t * t * 40, 1e-2f);
        EXPECT_LE(std::hypot(p.wobbleX, p.wobbleY), 15 + 1e-3f);
        EXPECT_GE(p.scale, 0.5f * 0.7f - 1e-4f);
        EXPECT_LE(p.scale, 0.5f * 1.2f + 1e-4f);
    }
}

TEST_F(SparkleBurstTest, NearTheTopTheControlPointStopsAtTheEdge)
{
    SparkleBurst* burst = Fly(300, 150, 900, 40);
    int atEdge = 0;
    for (const BurstParticle& p : burst->GetParticles())
    {
        EXPECT_GE(p.controlY, 0);
        atEdge += p.controlY == 0;
    }
    EXPECT_EQ(atEdge, 17) << "150 - 200 + 30 is never above 0";
}

TEST_F(SparkleBurstTest, AfterTwoAndAHalfSecondsItLeavesTheTreeAndTheHudList)
{
    SparkleBurst* burst = Fly(100, 500, 800, 50);
    owned.back().release();
    for (int i = 0; i < 24; ++i)
        level.Tick(0.1f);
    EXPECT_EQ(burst->GetParent(), app.GetWidgets());
    // The last 5 %: the glints fade.
    const std::vector<BlendQuad> fading = rig.Draw(*burst);
    ASSERT_FALSE(fading.empty());
    for (const BlendQuad& q : fading)
    {
        EXPECT_EQ(q.blend, BlendAdditive);
        EXPECT_EQ(q.texture, images.lightCompleted2.get());
        EXPECT_LT(q.GetColor().red, 181);
        EXPECT_EQ(q.GetColor().alpha, 255);
    }
    level.Tick(0.11f);
    EXPECT_EQ(burst->GetParent(), nullptr);
    EXPECT_FALSE(level.IsListening(burst));
    ASSERT_EQ(level.removedIcons.size(), 1u);
    EXPECT_EQ(level.removedIcons[0], burst);
    app.Step(0.01f); // the manager deletes it (the sanitizer checks it is gone once)
}

TEST_F(SparkleBurstTest, NothingIsDrawnWhileTheLevelIsPausedOrBlocked)
{
    SparkleBurst* burst = Fly(100, 500, 800, 50);
    level.Tick(0.5f);
    const std::vector<BlendQuad> quads = rig.Draw(*burst);
    ASSERT_EQ(quads.size(), 17u);
    EXPECT_EQ(quads[0].GetColor(), Color(181, 144, 51, 255));
    level.paused = true;
    EXPECT_TRUE(rig.Draw(*burst).empty());
    level.paused = false;
    level.blocked = true;
    EXPECT_TRUE(rig.Draw(*burst).empty());
    level.blocked = false;
}

} // namespace
