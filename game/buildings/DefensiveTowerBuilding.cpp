/*
 * Makes a tower shoot raiders with one bullet that it uses again and again. The tower's update
 * waits out the reload, asks the enemy link for a raider in range and fires; the bullet then flies
 * in its own update and calls the tower back on arrival, which deals the damage. While the bullet
 * is in the air the tower keeps correcting its aim, so it homes in on a moving target. The tower
 * owns the bullet until it is added to a level, which takes it over, and the bullet keeps a plain
 * pointer back to the tower.
 */
#include "game/buildings/DefensiveTowerBuilding.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelEnemiesLink.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

DEFINE_OBJECT_TYPE(TowerBullet, LevelEntity, nullptr);
DEFINE_OBJECT_TYPE(DefensiveTowerBuilding, Building, nullptr);

namespace
{
// The bullet sits this far above the tower's map point.
constexpr float kBulletHeight = 50.0f;
// The aim goes to the enemy's middle, this much lower.
constexpr float kAimDrop = 55.0f;

// Null for a level outside the table; callers then use a reload time of 0 and a bullet speed of 1.
const BuildingLevelParams* LevelParams(int kind, int level)
{
    const auto& levels = Balance::GetBuildingKind(kind).levels;
    return level >= 0 && level < levels.GetCount() ? &levels[level] : nullptr;
}
} // namespace

// ---- bullet

TowerBullet::TowerBullet(DefensiveTowerBuilding* owner) : LevelEntity(EntityPlain), owner(owner)
{
    interactive = false;
}

void TowerBullet::Aim(float x, float y)
{
    // Leaves the travelled distance alone, so the tower can aim again in mid-flight without
    // restarting the shot.
    aimX = x;
    aimY = y;
    distance = std::sqrt(x * x + y * y);
}

void TowerBullet::Launch(float speed)
{
    flying = true;
    // A starting offset, drawn only until the next update places the bullet along its aim.
    offsetX = -20.0f;
    offsetY = 0.0f;
    travelled = 0.0f;
    speedFactor = speed;
}

void TowerBullet::OnUpdate(float dt)
{
    // Turns 250 degrees a second, in flight or not; the wrap keeps the angle below 360.
    spin = std::fmod(spin + 250.0f * dt, 360.0f);
    if (!flying)
        return;
    travelled += Speed * dt * speedFactor;
    // Share of the way covered: 50 travelled of 200 puts the bullet a quarter along the aim. A
    // distance of 0 counts as arrived and avoids the division.
    const float f = distance > 0.0f ? travelled / distance : 1.0f;
    if (f >= 1.0f)
    {
        // The bullet is at rest before the tower hears of the hit, so the tower can launch it
        // again.
        flying = false;
        if (owner != nullptr)
            owner->OnBulletArrived();
        return;
    }
    offsetX = f * aimX;
    offsetY = f * aimY;
}

void TowerBullet::OnMoved()
{
    if (level == nullptr)
        return;
    // The deepest place of the grid: over every building and creature.
    const LevelGrid& grid = level->GetGrid();
    AddToDrawLayer(static_cast<float>(grid.GetWidth()) - 0.5f,
                   static_cast<float>(grid.GetHeight()) - 0.5f, 0, 0.0f, 0.0f);
}

void TowerBullet::DrawEntity(Canvas* canvas)
{
    if (!flying || canvas == nullptr || level == nullptr || owner == nullptr)
        return;
    Bitmap* strip = level->GetServices().GetImage("Images/Constructions/Bullets");
    if (strip == nullptr)
        return;
    const float w = static_cast<float>(strip->GetWidth()) / 4.0f;
    const float h = static_cast<float>(strip->GetHeight());
    // The strip has four equal frames, one for each upgrade level; a level above 3 uses the last.
    // In a strip 128 wide, level 2 starts at x 64.
    const int frame = std::clamp(owner->GetUpgradeLevel(), 0, 3);
    // The target rectangle is centred on zero, so the bullet turns about its own middle.
    canvas->DrawImagePartRotated(Rect(-w / 2.0f, -h / 2.0f, w, h),
                                 Rect(static_cast<float>(frame) * w, 0.0f, w, h), strip,
                                 level->GetProperties().GetAmbientColorLight(), hotspot.x + offsetX,
                                 hotspot.y + offsetY, spin);
}

// ---- tower

DefensiveTowerBuilding::DefensiveTowerBuilding() : Building(BuildingType::DefensiveTower)
{
    spareBullet = std::make_unique<TowerBullet>(this);
    // This plain pointer stays in use after spareBullet gives up ownership.
    bullet = spareBullet.get();
}

DefensiveTowerBuilding::~DefensiveTowerBuilding()
{
    // The emitter is destroyed with the tower, so its parent must drop it first.
    if (launchEffect != nullptr && launchEffect->GetParent() != nullptr)
        launchEffect->GetParent()->RemoveChild(launchEffect.get());
}

void DefensiveTowerBuilding::OnAddedToLevel()
{
    Building::OnAddedToLevel();
    if (level == nullptr)
        return;
    if (launchEffect == nullptr)
    {
        launchEffect = std::make_unique<ParticleEmitter>(level->GetServices(), level->GetEffects(),
                                                         TowerStrike);
        launchEffect->SetPosition(rect.w / 2.0f + mapPosition.x,
                                  rect.h / 2.0f + mapPosition.y - 10.0f);
        AddChild(launchEffect.get());
    }
    // From here the level holds the bullet, and an empty spareBullet is the sign of that.
    if (spareBullet != nullptr)
        level->AddEntity(spareBullet.release());
}

void DefensiveTowerBuilding::OnRemovedFromLevel()
{
    // Kept before the base call, since the bullet has to be removed from this level afterwards.
    LevelScreen* onLevel = level;
    Building::OnRemovedFromLevel();
    // A bullet still in spareBullet was never handed over and stays with its unique_ptr.
    if (onLevel != nullptr && bullet != nullptr && spareBullet == nullptr)
    {
        onLevel->RemoveEntity(bullet, true);
        bullet = nullptr;
    }
    target = nullptr;
}

void DefensiveTowerBuilding::SetMapPosition(float x, float y)
{
    LevelEntity::SetMapPosition(x, y);
    // The bullet is a separate entity, so it has to be moved along with the tower.
    if (bullet != nullptr)
        bullet->SetMapPosition(x, y - kBulletHeight);
}

LevelEntity* DefensiveTowerBuilding::GetTarget() const
{
    // An enemy that has left the level is nobody to hit: the pointer is only
    // used while the level still lists it.
    if (target == nullptr || level == nullptr)
        return nullptr;
    return LinkOf(level->GetEnemies()).IsRaider(target) ? target : nullptr;
}

bool DefensiveTowerBuilding::IsInRange(const LevelEntity& enemy) const
{
    const LevelSquare* anchor = GetAnchorSquare();
    if (level == nullptr || anchor == nullptr)
        return false;
    const Vector2 at = enemy.GetMapPosition();
    const IntPoint square = level->GetGrid().ScreenToSquare(at.x, at.y);
    const int reach = GetRange();
    // The range is the footprint widened by reach on every side, corners included. With the anchor
    // at column 5, width 2 and reach 3, columns 2 to 9 count.
    return square.x >= anchor->column - reach &&
           square.x <= anchor->column + GetFootprintWidth() + reach - 1 &&
           square.y >= anchor->row - reach &&
           square.y <= anchor->row + GetFootprintHeight() + reach - 1;
}

void DefensiveTowerBuilding::AimAt(const LevelEntity& enemy)
{
    const Vector2 at = enemy.GetPosition();
    // The aim is relative to the tower's map point. For a tower at (100, 100) and an enemy of 40
    // by 60 at (300, 200) it is (220, 185). The bullet must exist; OnUpdate checks that before
    // calling.
    bullet->Aim(at.x + enemy.GetWidth() / 2.0f - mapPosition.x,
                at.y + enemy.GetHeight() / 2.0f + kAimDrop - mapPosition.y);
}

void DefensiveTowerBuilding::Fire(LevelEntity& enemy)
{
    const BuildingLevelParams* params = LevelParams(GetKindType(), GetUpgradeLevel());
    // The reload starts at the shot, not at the hit, so it runs while the bullet flies.
    reloadTime = params != nullptr ? params->incomeTime : 0.0f;
    target = &enemy;
    // Aim before launch, so the first step of the flight already uses the new distance.
    AimAt(enemy);
    bullet->Launch(params != nullptr ? params->speed : 1.0f);
    if (launchEffect != nullptr)
        launchEffect->Start();
    level->GetServices().PlaySound("Sounds/DefenceTowerLaunch");
}

void DefensiveTowerBuilding::OnBulletArrived()
{
    // If the target has left the level, the shot ends without damage. Damage is read now, so an
    // upgrade finished during the flight counts.
    if (LevelEntity* hit = GetTarget())
        LinkOf(level->GetEnemies()).DamageRaider(*hit, GetDamage());
}

void DefensiveTowerBuilding::OnUpdate(float dt)
{
    Building::OnUpdate(dt);
    if (level == nullptr || bullet == nullptr)
        return;
    // A bullet in the air follows its enemy.
    if (bullet->IsFlying())
        if (LevelEntity* homing = GetTarget())
            AimAt(*homing);
    // The reload countdown also stands still here and goes on once the tower is idle again.
    if (GetState() != BuildingAction::Idle || IsProductionStopped())
        return;
    if (reloadTime > 0.0f)
    {
        reloadTime -= dt;
        const BuildingLevelParams* params = LevelParams(GetKindType(), GetUpgradeLevel());
        const float period = params != nullptr ? params->incomeTime : 0.0f;
        if (period > 0.0f)
            SetDrawState(GetState(), GetPreviousState(), (period - reloadTime) / period,
                         GetActionTime());
    }
    // There is only the one bullet, so a long flight delays the next shot even after the reload is
    // over.
    if (reloadTime > 0.0f || bullet->IsFlying())
        return;
    if (LevelEntity* enemy =
            LinkOf(level->GetEnemies())
                .FindRaider([this](const LevelEntity& raider) { return IsInRange(raider); }))
        Fire(*enemy);
}
