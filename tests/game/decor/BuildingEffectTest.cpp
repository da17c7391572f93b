/*
 * Checks the particle fires: how many particles each kind gets, how a fire goes out and how it
 * grows in. An effect is built with a size, a kind and the level, then stepped with OnUpdate,
 * either directly or through the fixture's Run. After StopEmitting it burns down and takes itself
 * off the level; whether it is also deleted depends on a holder having been set.
 */
#include "DecorFixture.h"

#include "game/decor/BuildingEffect.h"

namespace
{

using BuildingEffectTest = DecorFixture;

TEST_F(BuildingEffectTest, ABuildingFireHasParticlesByTheSizeOfItsFootprint)
{
    struct Case
    {
        int squares;
        int particles;
    };
    for (const Case& c : {Case{2, 36}, Case{1, 21}, Case{3, 104}})
    {
        // A burning building passes its columns and rows, each minus 0.6.
        const float side = static_cast<float>(c.squares) - 0.6f;
        // Gives sides of 0.4, 1.4 and 2.4 for one, two and three squares; the tests below pass the
        // first two directly.
        BuildingEffect fire(side, side, BuildingEffect::Fire, &level);
        EXPECT_EQ(fire.GetParticleCount(), c.particles) << c.squares << " squares";
    }
    struct KindCase
    {
        int kind;
        int particles;
    };
    for (const KindCase& c :
         {KindCase{BuildingEffect::Campfire, 20}, KindCase{BuildingEffect::SmallCampfire, 7},
          KindCase{BuildingEffect::Brand, 7}, KindCase{BuildingEffect::CauldronFire, 15},
          KindCase{BuildingEffect::Torch, 7}, KindCase{BuildingEffect::TreeFire, 20}})
    {
        // The size is the same for all of these, so the differing counts come from the kind.
        BuildingEffect effect(0.07f, 0.07f, c.kind, &level);
        EXPECT_EQ(effect.GetParticleCount(), c.particles) << "kind " << c.kind;
    }
}

TEST_F(BuildingEffectTest, AStoppedEffectLeavesTheLevelInTheFirstUpdateAfterItsLastParticle)
{
    BuildingEffect* kept = new BuildingEffect(1.4f, 1.4f, BuildingEffect::Fire, &level);
    // Hands over the address of the pointer itself. A held effect is not deleted when it leaves
    // the level, and deleting it sets the pointer to null.
    kept->SetHolder(&kept);
    kept->SetMapPosition(level.GetGrid().GridToScreen(10.0f, 10.0f));
    level.AddEntity(kept);
    BuildingEffect* fire = kept;
    // Runs for 2.5 seconds so that all particles are alive before the fire is stopped.
    for (int i = 0; i < 50; ++i)
        fire->OnUpdate(0.05f);
    EXPECT_EQ(fire->GetLiveParticleCount(), fire->GetParticleCount());
    fire->StopEmitting();
    // Every particle finishes its own cycle, then the effect goes.
    int updates = 0;
    while (OnLevel(fire) && updates < 1000)
    {
        // Must be read before the update, which may end the last particles and remove the effect
        // in one go. If it was already zero, the effect stayed one update too long.
        const bool lastOnes = fire->GetLiveParticleCount() > 0;
        fire->OnUpdate(0.01f);
        ++updates;
        if (OnLevel(fire))
            EXPECT_GT(fire->GetLiveParticleCount(), 0);
        else
            EXPECT_TRUE(lastOnes);
    }
    EXPECT_FALSE(OnLevel(fire));
    EXPECT_EQ(fire->GetLiveParticleCount(), 0);
    EXPECT_LE(fire->GetLight(), 1.0f);
    // Its owner still has it; started again it burns anew.
    ASSERT_EQ(kept, fire);
    fire->StartEmitting();
    EXPECT_EQ(fire->GetLiveParticleCount(), fire->GetParticleCount());
    delete kept;
    EXPECT_EQ(kept, nullptr);
}

TEST_F(BuildingEffectTest, AnEffectNobodyKeepsIsDeletedWhenItGoesOut)
{
    // Run under the leak checker: nothing of the effect may stay behind.
    auto* fire = new BuildingEffect(0.4f, 0.4f, BuildingEffect::Fire, &level);
    level.AddEntity(fire);
    fire->StopEmitting();
    Run(3.0f);
    // Deletion is put off until the flush, so the count is taken only after it.
    services.widgets.FlushDeletes();
    EXPECT_TRUE(All<BuildingEffect>().empty());
}

TEST_F(BuildingEffectTest, AgeingMakesTheFireGrowInAndATorchStartsAtItsAnchor)
{
    auto* fire = new BuildingEffect(1.4f, 1.4f, BuildingEffect::Fire, &level);
    level.AddEntity(fire);
    fire->AgeParticles();
    EXPECT_EQ(fire->GetLight(), 0.0f);
    for (const BuildingEffect::FlameParticle& p : fire->GetParticles())
        EXPECT_LT(p.progress, 0.0f);
    fire->OnUpdate(0.5f);
    EXPECT_NEAR(fire->GetLight(), 0.5f, 0.001f);
    fire->OnUpdate(1.0f);
    // After 1.5 seconds in all the light is 0.8, so it does not keep rising by 1 per second as it
    // did at first.
    EXPECT_NEAR(fire->GetLight(), 0.8f, 0.001f);

    auto* torch = new BuildingEffect(0.07f, 0.07f, BuildingEffect::Torch, &level);
    torch->SetMapPosition(Vector2(300.0f, 300.0f));
    // The particles start at the anchor relative to the effect's place: 320 - 300 = 20 and 280 -
    // 300 = -20.
    torch->SetAnchor(Vector2(320.0f, 280.0f));
    level.AddEntity(torch);
    for (const BuildingEffect::FlameParticle& p : torch->GetParticles())
    {
        EXPECT_EQ(p.baseX, 20.0f);
        EXPECT_EQ(p.baseY, -20.0f);
    }
}

} // namespace
