/*
 * Animates a tree's crown and turns the tree into a stump when its wood runs out. Two movements
 * share the crown: a wind phase that OnUpdate keeps turning, and a chop shake that StartSway sets
 * off and OnUpdate lets die out. DrawEntity reads both, and while the shake runs or no wood is
 * left it also puts the wind back to its rest phase, so drawing changes state here.
 */
#include "game/buildings/TreeBuilding.h"

#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/GraphicsInterface.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/TrophyTypes.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <cmath>
#include <numbers>

DEFINE_OBJECT_TYPE(TreeBuilding, Building, nullptr);

namespace
{
constexpr float kDegreesPerRadian = 57.2957f;
// A palm's crown is light: it shakes with this share of the amplitude.
constexpr float kPalmShake = 0.3f;
constexpr float kBounceTime = 0.4f;

// The angle is cut to whole degrees before the lookup. A quarter turn of 1.5707958 comes to
// 89.9998 and is cut to 89, so the cosine there is about 0.017 rather than zero.
float CosineOfRadians(float radians)
{
    float sine = 0.0f;
    float cosine = 0.0f;
    SinCosDegrees(static_cast<int>(std::trunc(radians * kDegreesPerRadian)), sine, cosine);
    return cosine;
}

Bitmap* PictureAt(const Array<Bitmap*>* list, int index)
{
    return list != nullptr && index < list->GetCount() ? (*list)[index] : nullptr;
}
} // namespace

// The random starting phase keeps neighbouring trees from swaying in step.
TreeBuilding::TreeBuilding(int placedType) : Building(placedType)
{
    SetGroupType(BuildingType::TreeBase);
    windPhase = static_cast<float>(RandomInt(6));
}

bool TreeBuilding::IsPalm() const
{
    return GetKindType() >= BuildingType::TreePalm1 && GetKindType() <= BuildingType::TreePalm7;
}

// Starting at a quarter turn puts the crown near its rest place, so the shake begins without a
// jump. At 36 radians a second it turns 18 radians, nearly three swings, before the amplitude of 2
// has run out.
void TreeBuilding::StartSway()
{
    chopAngle = 1.5707958f;
    chopSway = 2.0f;
}

float TreeBuilding::GetCrownShift() const
{
    if (chopSway > 0.0f)
        return chopSway * CosineOfRadians(chopAngle) * (IsPalm() ? kPalmShake : 1.0f);
    return CosineOfRadians(windPhase) * Balance::TreeWindow;
}

void TreeBuilding::OnUpdate(float dt)
{
    Building::OnUpdate(dt);
    // The last step may leave chopSway slightly below zero, which is why the tests elsewhere
    // compare with zero instead of testing for equality.
    if (chopSway > 0.0f)
    {
        chopSway -= 4.0f * dt;
        chopAngle += 36.0f * dt;
    }
    windPhase += windForward ? dt : -dt;
}

void TreeBuilding::DrawEntity(Canvas* canvas)
{
    if (canvas == nullptr || level == nullptr)
        return;
    Building::DrawEntity(canvas);
    const Color light = level->GetProperties().GetAmbientColorLight();
    const float timer = GetShudderTime();
    const bool bounce = timer > 0.0f;
    if (bounce)
    {
        // With 0.2 seconds left of 0.4, t is 0.5, the scale s peaks at 1.05 and the added
        // brightness b at about 100; at both ends the scale is 1 and b is 0.
        const float t = 1.0f - timer / kBounceTime;
        const float s = 1.0f + 0.05f * (4.0f * t - 4.0f * t * t);
        const int b = static_cast<int>(std::trunc((s - 1.0f) / 0.05f * 100.0f));
        canvas->PushState();
        canvas->SetSecondaryColor(Color(b, b, b, 255));
        canvas->SetColorMode(ColorModeAddSecondary);
        canvas->ScaleAround(s, s, rect.w / 2.0f, rect.h);
    }
    Bitmap* lower = PictureAt(GetPictureList(), 1);
    Bitmap* upper = PictureAt(GetPictureList(), 2);
    const bool standing = GetResourceDeposit() > 0;
    if (standing && lower != nullptr && upper != nullptr)
    {
        float x = (rect.w - static_cast<float>(lower->GetWidth())) / 2.0f + GetCrownShift();
        const float y = (rect.h - static_cast<float>(lower->GetHeight())) / 2.0f;
        canvas->DrawImageColored(lower, light, x, y);
        // The upper crown swings further than the lower one. With sway 2 and cosine 1 the lower
        // picture moves 2 pixels and the upper 3.6; for a palm it is 0.6 and 2.2, as this extra
        // part is not reduced.
        if (chopSway > 0.0f)
            x += chopSway * CosineOfRadians(chopAngle) * 0.8f;
        canvas->DrawImageColored(upper, light, x, y);
    }
    if (chopSway <= 0.0f && standing)
    {
        if (upper != nullptr)
            canvas->DrawImageColored(upper, light,
                                     (rect.w - static_cast<float>(upper->GetWidth())) / 2.0f +
                                         CosineOfRadians(windPhase) * 1.5f * Balance::TreeWindow,
                                     (rect.h - static_cast<float>(upper->GetHeight())) / 2.0f);
    }
    else
    {
        // The wind starts again from rest, in a random direction.
        windPhase = std::numbers::pi_v<float> / 2.0f;
        windForward = RandomInt(2) == 0;
    }
    if (bounce)
    {
        canvas->SetColorMode(ColorModeModulate);
        canvas->PopState();
    }
}

void TreeBuilding::OnExhausted()
{
    Building::OnExhausted();
    SetPictureOverride(3);
    UpdateSprites();
    // A square marked forbidden or not for construction stays closed to building even after the
    // tree on it is gone.
    if (LevelSquare* anchor = GetAnchorSquare())
        if (!anchor->forbidden && !anchor->notForConstruction)
            anchor->buildable = true;
    SetBlocking(false);
    hoverTint = false;
    noTint = true;
    SetHitTestable(false);
    // Trees cut in the menu village do not count towards the player's trophy.
    if (level != nullptr && !level->IsMenuLevel())
        level->GetProfiles().AddTrophyProgress(TrophyType::Axe, 1);
}
