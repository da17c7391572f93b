// What a creature and a villager hand to the graphics device: the body frame,
// the old frame fading out after an animation change, the mirrored body, and
// the villager's head icon.
#include "CreatureFixture.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/resources/IngameResources.h"
#include "game/creatures/Stovik.h"
#include "tests/support/RecordingDevice.h"

namespace
{
struct DrawFixture : CreatureLevelFixture
{
    std::vector<RecordingDevice::Quad> Draw(LevelEntity& entity, bool overlay = false)
    {
        return DrawnQuads(device, entity, overlay);
    }

    RecordingDevice device;
};
} // namespace

TEST_F(DrawFixture, ChangedAnimationFadesTheOldFrameOut)
{
    auto oldPicture = Picture(10, 20);
    auto newPicture = Picture(10, 20);
    auto before = Showing(oldPicture.get());
    auto after = Showing(newPicture.get());
    TestCreature* creature = Add(300.0f, 400.0f);
    creature->animation = before.get();
    creature->OnUpdate(0.01f);
    ASSERT_EQ(Draw(*creature).size(), 1u);

    creature->animation = after.get();
    creature->OnUpdate(0.01f);
    std::vector<RecordingDevice::Quad> quads = Draw(*creature);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].texture, oldPicture.get());
    EXPECT_EQ(quads[0].GetColor().alpha, 255);
    EXPECT_EQ(quads[1].texture, newPicture.get());
    EXPECT_EQ(quads[1].GetColor().alpha, 255);

    // Half of the 0.3 s fade: the old frame at half its alpha.
    creature->OnUpdate(0.15f);
    quads = Draw(*creature);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].GetColor().alpha, 127, 1);
    EXPECT_EQ(quads[1].GetColor().alpha, 255);
    creature->OnUpdate(0.16f);
    quads = Draw(*creature);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, newPicture.get());
}

TEST_F(DrawFixture, MirroredBodyIsFlippedAboutItsHotspot)
{
    auto picture = Picture(10, 20);
    auto show = Showing(picture.get());
    TestCreature* creature = Add(300.0f, 400.0f);
    creature->animation = show.get();
    creature->OnUpdate(0.01f);
    const Vector2 hotspot = creature->GetHotspot();
    std::vector<RecordingDevice::Quad> quads = Draw(*creature);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].Left(), hotspot.x - 2.0f);
    creature->SetMirrored(true);
    quads = Draw(*creature);
    ASSERT_EQ(quads.size(), 1u);
    // The picture's right edge lies where its left edge's offset points the
    // other way.
    EXPECT_FLOAT_EQ(quads[0].Right(), hotspot.x + 2.0f);
    EXPECT_FLOAT_EQ(quads[0].Left(), hotspot.x - 8.0f);
}

TEST_F(DrawFixture, HungryVillagerShowsItsIconAboveItsHead)
{
    auto noFood = Picture(24, 24);
    humanResources.slots[HumanResources::IconNoFood] = noFood.get();
    auto* villager = new Stovik(WString(u"Mister X"), 0, nullptr);
    level.AddEntity(villager);
    villager->SetMapPosition(400.0f, 400.0f);
    EXPECT_TRUE(Draw(*villager, true).empty());

    villager->GetTimedEffects().Add(TimedEffect(EffectHunger, 20.0f, 1));
    villager->OnUpdate(0.02f);
    for (int i = 0; i < 100; ++i)
        villager->Tick(0.05f);
    // Grown past 1.1 and settled back at its own size, centred on the head
    // point (outside the hunger pulse).
    villager->OnUpdate(1.2f);
    const std::vector<RecordingDevice::Quad> quads = Draw(*villager, true);
    humanResources.Clear();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, noFood.get());
    const Vector2 head = villager->GetHeadPoint();
    EXPECT_NEAR((quads[0].Left() + quads[0].Right()) / 2.0f, head.x, 0.01f);
    EXPECT_NEAR((quads[0].Top() + quads[0].Bottom()) / 2.0f, head.y, 0.01f);
    EXPECT_NEAR(quads[0].Right() - quads[0].Left(), 24.0f, 0.01f);
}
