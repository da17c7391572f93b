// A building's frame: the removal fade after demolition, the progress of the
// running action, the stage pictures of a harvest, the animation timers and
// the level ambient sounds the building's work holds.
#include "game/app/common/Balance.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingRequest.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"

#include <cmath>

namespace
{

// How fast a demolished building fades: it is gone when the fade reaches 1
// (a heap of garbage lingers until 3).
constexpr float kFadeSpeed = 0.5f;

} // namespace

void Building::OnUpdate(float dt)
{
    LevelEntity::OnUpdate(dt);
    UpdatePresentation(dt);
    UpdateSoundDelay(dt);
    if (level == nullptr)
        return;

    if (!LinkOf(level->GetFlow()).IsGamePaused())
    {
        if (state == BuildingAction::BeingRemoved)
        {
            fadeOutTime += dt * kFadeSpeed;
            const float end = type == BuildingType::GarbageBase ? 3.0f : 1.0f;
            // The level deletes the building: nothing of it may be touched
            // after this.
            if (fadeOutTime >= end)
                level->RemoveEntity(this, true);
            return;
        }

        // Who works on the running action: the workers of a finished
        // building, the builders inside one under work.
        int need = 0;
        int present = 0;
        const bool stopped = IsProductionStopped();
        if (IsOperational())
        {
            need = stopped ? 0 : GetWorkersNeeded();
            present = CountWorkers(true);
        }
        else
        {
            need = stopped ? 0 : GetConstructorsNeeded();
            present = CountCreaturesInside(true);
            if (present == 0 && selfRunning)
                present = 1;
        }

        UpdateDropBonus();
        UpdateBurning(dt);
        UpdateVillagerDuties();
        UpdateResidentButtons(); // ---- Resident buttons

        if ((need > 0 && present > 0) || selfRunning)
        {
            bool ended = false;
            AdvanceAction(dt, present, ended);
            if (ended)
                return;
        }
        UpdateHarvestStage();
    }

    UpdateAnimationTimers(dt);
    UpdateAmbientHolds();
}

float Building::ItemBonusFactor() const
{
    const ItemBonuses& bonuses = level->GetEconomy().GetItemBonuses();
    if (state == BuildingAction::Demolish && type == BuildingType::GarbageBase)
        return bonuses.shovelBonus;
    if (state == BuildingAction::Harvest && type == BuildingType::TreeBase)
        return bonuses.axeBonus;
    if (state == BuildingAction::PutOutFire)
        return bonuses.extinguisherBonus;
    if (state == BuildingAction::Construct || state == BuildingAction::Repair ||
        state == BuildingAction::Upgrade || state == BuildingAction::RollBack)
        return bonuses.sawBonus;
    return 1.0f;
}

void Building::AdvanceAction(float dt, int present, bool& ended)
{
    const int s = state;
    const float n = static_cast<float>(present);
    // The share of the action one second of this frame's work does, per
    // second of the action's time.
    float work = 0.0f;
    switch (s)
    {
    case BuildingAction::Construct:
    case BuildingAction::Repair:
    case BuildingAction::Upgrade:
    case BuildingAction::Demolish:
    case BuildingAction::PutOutFire:
    case BuildingAction::Harvest:
        work = n * GetConstructionRate();
        break;
    case BuildingAction::UpgradeByOwnWorkers:
    case BuildingAction::Explore:
    case BuildingAction::OpenCave:
    case BuildingAction::BuySavageHut:
    case BuildingAction::HutSecondAction:
    case BuildingAction::Fireworks:
        work = n;
        break;
    case BuildingAction::ServeVisitors:
    case BuildingAction::Regrow:
        work = 1.0f;
        break;
    case BuildingAction::RollBack:
        work = -n * GetConstructionRate() * 2.0f;
        break;
    default:
        return;
    }
    // An action of no time is done by the first frame that works on it
    // (and undone by the first of a roll-back), rather than dividing by 0.
    float amount = 0.0f;
    if (actionTime > 0.0f)
        amount = work * dt / actionTime;
    else if (dt > 0.0f)
        amount = work > 0.0f ? 1.0f : (work < 0.0f ? -1.0f : 0.0f);
    amount *= ItemBonusFactor();
    if (level->GetEconomy().IsFireworksOn() && type != BuildingType::MainBuilding)
        amount *= Balance::FireworkBoostSpeed;
    progress += amount;

    if (progress >= 1.0f)
    {
        OnEvent(s);
        // A demolished building may already be gone.
        ended = s == BuildingAction::Demolish;
        return;
    }
    if (s == BuildingAction::RollBack && progress <= 0.0f)
        OnEvent(BuildingAction::RollBack);
}

void Building::UpdateHarvestStage()
{
    if (state != BuildingAction::Harvest)
        return;
    int stages = 0;
    if (type == BuildingType::AppleTree)
        stages = 3;
    else if (type == BuildingType::GoldField || type == BuildingType::GemVein)
        stages = 4;
    if (stages == 0)
        return;
    const int stage =
        stages - static_cast<int>(std::ceil((1.0f - progress) * static_cast<float>(stages)));
    if (stage == pictureOverride)
        return;
    pictureOverride = stage;
    UpdateSprites();
}

void Building::UpdateAnimationTimers(float dt)
{
    const bool well = type == BuildingType::Well;
    const bool windmill = type == BuildingType::Windmill;
    const bool wheat = type == BuildingType::Wheat && isActive;
    if (!(well || windmill || wheat) || state == BuildingAction::Construct || isOffMap)
        return;
    animTime -= dt;
    if (animTime > 0.0f)
        return;
    const int frames = buildingKindResources[kindType].animationFrames.GetCount();
    frameIndex = frames > 0 ? (frameIndex + 1) % frames : 0;
    if (well)
        animTime = Balance::WellAnimationSpeed;
    else if (windmill)
        animTime = Balance::WindmillAnimationSpeed;
    else
        animTime = frameIndex == frames - 1 ? Balance::WheatLastAnimPeriod.GetRandom()
                                            : Balance::WheatNextAnimPeriod.GetRandom();
    UpdateSprites();
}

void Building::SetAmbientHold(AmbientRule rule, int ambient, bool hold)
{
    bool& held = ambientHolds[static_cast<size_t>(rule)];
    if (held == hold)
        return;
    held = hold;
    level->GetSound().ChangeAmbientSound(ambient, hold);
}

void Building::UpdateCauldronAmbient()
{
    const bool guests = !members.IsEmpty() || !visitorQueue.IsEmpty();
    if (!guests)
    {
        // Only a raised hold is lowered: the level's count never goes below
        // what the buildings have raised.
        SetAmbientHold(AmbientCauldron, 1, false);
        UpdateCauldronBubbles(false);
        return;
    }
    int request = BuildingRequest::None;
    GetNeededTask(request, nullptr);
    if (request == BuildingRequest::Food && !ambientHolds[AmbientCauldron])
    {
        SetAmbientHold(AmbientCauldron, 1, true);
        UpdateCauldronBubbles(true);
    }
}

bool Building::UpdateAmbientHolds()
{
    const int inside = CountCreaturesInside(true);
    const bool operational = IsOperational();
    // Each rule raises its sound once when its work starts and lowers it once
    // when the work stops; between the two nothing changes.
    auto rule = [this](AmbientRule which, int ambient, bool start, bool stop)
    {
        const bool held = ambientHolds[static_cast<size_t>(which)];
        if (!held && start)
            SetAmbientHold(which, ambient, true);
        else if (held && stop)
            SetAmbientHold(which, ambient, false);
    };

    if (type == BuildingType::AppleTree || type == BuildingType::BerryBush)
        rule(AmbientHarvest, 4, state == BuildingAction::Harvest && inside >= 1,
             operational || inside == 0);
    if (type == BuildingType::GarbageBase)
        rule(AmbientGarbage, 0, progress > 0.0f && state == BuildingAction::Demolish && inside > 0,
             operational || inside == 0);
    rule(AmbientExtinguish, 3, state == BuildingAction::PutOutFire && progress > 0.0f && inside > 0,
         operational || inside == 0);

    const int working = CountWorkers(true);
    const bool serving = state == BuildingAction::ServeVisitors && working >= 1;
    if (type == BuildingType::BathHouse)
        rule(AmbientBath, 5, serving, working == 0);
    if (type == BuildingType::CocktailLounge)
        rule(AmbientCocktail, 6, serving, working == 0);
    if (type == BuildingType::Theatre)
        rule(AmbientTheatre, 7, serving, working == 0);

    if (type == BuildingType::Cauldron)
        UpdateCauldronAmbient();

    if (type == BuildingType::GoldField || type == BuildingType::GemVein)
    {
        const bool held = ambientHolds[AmbientMining];
        if (!held && progress > 0.0f && inside > 0)
        {
            SetAmbientHold(AmbientMining, 8, true);
            return true;
        }
        if (held && operational && inside == 0)
            SetAmbientHold(AmbientMining, 8, false);
    }
    return false;
}
