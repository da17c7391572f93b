// Fire and robbery: what enemies and the level's random fires may choose, the
// start of a fire, the burning and the burning out.
#include "game/buildings/Building.h"

#include "game/app/common/Balance.h"
#include "game/decor/BuildingEffect.h"
#include "game/level/GameEventListener.h"
#include "game/level/LevelScreen.h"

namespace
{

// The states in which a building works (the same as IsOperational).
bool WorksInState(int state)
{
    return state == BuildingAction::Idle || state == BuildingAction::UpgradeByOwnWorkers ||
           state == BuildingAction::ServeVisitors || state == BuildingAction::WheatFieldIdle ||
           state == BuildingAction::Regrow;
}

bool IsHouse(int type)
{
    return type >= BuildingType::Hut && type <= BuildingType::SavageHut;
}

} // namespace

bool Building::CanCatchFire() const
{
    if (!WorksInState(state) || isBurning || isBurnOut || isOffMap || isConstructionRequired ||
        isFireproof)
        return false;
    // A building whose workers are busy in a running action is guarded by
    // them; that test joins here once buildings have workers.
    return IsHouse(type) || type == BuildingType::ForesterHut || type == BuildingType::PigFarm ||
           type == BuildingType::Theatre || type == BuildingType::CocktailLounge;
}

bool Building::CanBeRobbed() const
{
    if (!WorksInState(state) || isBurning || isBurnOut || isOffMap || isConstructionRequired ||
        isFireproof || nearWell)
        return false;
    // A ForesterHut or PigFarm has something to steal only while a worker is
    // active there.
    if (type == BuildingType::ForesterHut || type == BuildingType::PigFarm)
        return CountWorkers(true) > 0;
    return IsHouse(type) || type == BuildingType::Theatre || type == BuildingType::CocktailLounge;
}

void Building::SetOnFire()
{
    isBurning = true;
    // One alarm per burning building however often it is set on fire, so
    // that its burning out or putting out lowers exactly what it raised.
    if (level != nullptr && !alarmRaised)
    {
        level->ChangeAmbientSound(FireAlarmAmbient, true);
        alarmRaised = true;
    }
    burnTimeLeft = Balance::BuildingBurnTime;
    progress = 0.0f;
    // The people inside flee or stop, and the animals run, once buildings
    // have people and animals.
    LightFireEffect();
    // ---- Enemies and animals
    TellAnimalsOnFire();
}

void Building::LightFireEffect()
{
    if (level == nullptr)
        return;
    if (fireEffect == nullptr)
    {
        const bool tree =
            kindType >= BuildingType::TreeBase && kindType <= BuildingType::TreeJungle2;
        fireEffect = new BuildingEffect(
            static_cast<float>(footprintWidth) - 0.6f, static_cast<float>(footprintHeight) - 0.6f,
            tree ? BuildingEffect::TreeFire : BuildingEffect::Fire, level);
        fireEffect->SetHolder(&fireEffect);
    }
    // A kept effect stays one entity of the level: adding it again changes
    // nothing there.
    level->AddEntity(fireEffect);
    if (anchorSquare != nullptr)
        fireEffect->PlaceOver(anchorSquare->column, anchorSquare->row, footprintWidth,
                              footprintHeight);
    fireEffect->StartEmitting();
    fireEffect->AgeParticles();
}

void Building::UpdateBurning(float dt)
{
    if (!isBurning || state == BuildingAction::PutOutFire)
        return;
    if (level != nullptr && level->IsGamePaused())
        return;
    burnTimeLeft -= dt;
    happyGlow = false;
    // A tree, and a savage hut where fires are not part of the level, keep
    // burning until somebody puts them out.
    const bool neverBurnsOut =
        type == BuildingType::TreeBase ||
        (type == BuildingType::SavageHut && level != nullptr && !level->IsFireAvailable());
    if (neverBurnsOut && burnTimeLeft <= 0.0f)
        burnTimeLeft = 1.0f;
    if (burnTimeLeft > 0.0f)
        return;

    isBurning = false;
    isBurnOut = true;
    if (fireEffect != nullptr)
        fireEffect->StopEmitting();
    if (level != nullptr && alarmRaised)
        level->ChangeAmbientSound(FireAlarmAmbient, false);
    alarmRaised = false;
    // ---- Enemies and animals
    TellAnimalsBurntOut();
    if (level != nullptr)
        level->GetEventListeners().FireConstructionEvent(ConstructionEvent::Broken, this);
}

void Building::PutOutFire()
{
    isBurning = false;
    if (fireEffect != nullptr)
        fireEffect->StopEmitting();
    if (level != nullptr && alarmRaised)
        level->ChangeAmbientSound(FireAlarmAmbient, false);
    alarmRaised = false;
}
