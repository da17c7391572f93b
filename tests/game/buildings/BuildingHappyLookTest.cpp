// A happy home shows it: the smile that rises when decor cheers it up
// sparkles over its corner with its sound, and a home saved from a fire
// glows happy again at once.
#include "framework/graphics/Canvas.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelHudLink.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"
#include "tests/support/RecordingDevice.h"
#include "tests/support/WidgetSearch.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

struct BuildingHappyLook : PlacedBuildingsFixture
{
    // A home somebody lives in, with a statue in reach: happiness level 1.
    Building* HappyHouse()
    {
        Building* house = Place(BuildingType::House, 10, 10);
        auto* resident = new LevelEntity(EntityVillager);
        level.AddEntity(resident);
        house->AddResident(resident);
        Place(BuildingType::Statue, 12, 10);
        EXPECT_EQ(house->GetHappinessLevel(), 1);
        return house;
    }
    int Count(const std::string& line) const
    {
        return static_cast<int>(std::count(services.log.begin(), services.log.end(), line));
    }
    // How opaque the happiness sign at the home's front corner is drawn (0:
    // not at all): a glowing home shows it whole, a dull one lets it fade.
    uint8_t SignAlpha(Building* house)
    {
        RecordingDevice device;
        Canvas canvas(&device, 1024, 768);
        house->DrawEntity(&canvas);
        canvas.Finish();
        uint8_t alpha = 0;
        for (const RecordingDevice::Quad& quad : device.With(sign))
            alpha = std::max(alpha, quad.GetColor().alpha);
        return alpha;
    }

    Bitmap* sign = services.AddImage("Images/Constructions/HappinessSign1", 20, 20);
};

TEST_F(BuildingHappyLook, TheRisenSmileSparklesOverTheHomesFrontCorner)
{
    Building* house = HappyHouse();
    // The centre of the square in the footprint's last column and row.
    const LevelSquare* corner = level.GetGrid().GetSquare(11, 11);
    const Vector2 box = level.GetGrid().GetSquareBox();
    const Vector2 front(std::trunc(corner->x + box.x / 2.0f), std::trunc(corner->y + box.y / 2.0f));
    const std::vector<ParticleEmitter*> found = FindInTree<ParticleEmitter>(
        LinkOf(level.GetLevelHud()).GetWidget(), [&](const ParticleEmitter& emitter)
        { return emitter.GetKind() == PlacementSwirl && emitter.GetPosition() == front; });
    ASSERT_EQ(found.size(), 1u);
    ParticleEmitter* sparkles = found[0];
    EXPECT_EQ(sparkles->GetParent(), LinkOf(level.GetLevelHud()).GetWidget());
    for (int frame = 0; frame < 4; ++frame)
        house->OnUpdate(0.1f);
    EXPECT_FALSE(sparkles->IsActive()) << "the smile is still rising";
    for (int frame = 0; frame < 3; ++frame)
        house->OnUpdate(0.1f);
    EXPECT_TRUE(sparkles->IsActive());
    EXPECT_EQ(Count("sound Sounds/SmileAppeared"), 1);
}

TEST_F(BuildingHappyLook, AHappyHomeSavedFromAFireGlowsAgain)
{
    Building* house = HappyHouse();
    // The smile has come and gone: the sign shines.
    for (int frame = 0; frame < 30; ++frame)
        house->OnUpdate(0.1f);
    ASSERT_EQ(SignAlpha(house), 255);
    // A burning home is no happy one: the sign fades.
    house->SetOnFire();
    for (int frame = 0; frame < 10; ++frame)
        house->OnUpdate(0.1f);
    ASSERT_EQ(SignAlpha(house), 0);
    ASSERT_TRUE(house->StartAction(BuildingAction::PutOutFire, false));
    SendBuilders(level, house, 1);
    for (int frame = 0; frame < 2000 && house->GetState() == BuildingAction::PutOutFire; ++frame)
        house->OnUpdate(0.1f);
    ASSERT_FALSE(house->IsBurning());
    // Without a new smile the sign comes back.
    for (int frame = 0; frame < 10; ++frame)
        house->OnUpdate(0.1f);
    EXPECT_EQ(SignAlpha(house), 255);
}

} // namespace
