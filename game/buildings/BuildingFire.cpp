// Fire and robbery: what enemies and the level's random fires may choose, the
// start of a fire, the burning and the burning out.
#include "game/buildings/Building.h"

#include "game/app/common/Balance.h"
#include "game/buildings/LevelFires.h"
#include "game/decor/BuildingEffect.h"
#include "game/level/GameEventListener.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/level/StovikCodes.h"
#include "game/level/VillagerLink.h"
#include "game/level/Worker.h"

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
    // Workers busy in a running action guard the building.
    if (state != BuildingAction::Idle && CountWorkers(false) > 0)
        return false;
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
        level->GetSound().ChangeAmbientSound(FireAlarmAmbient, true);
        alarmRaised = true;
    }
    burnTimeLeft = Balance::BuildingBurnTime;
    progress = 0.0f;
    DrivePeopleOut();
    LightFireEffect();
    // ---- Enemies and animals
    TellAnimalsOnFire();
}

void Building::DrivePeopleOut()
{
    if (IsHouse(type))
    {
        DismissWorkers(true, false);
        EvictResidents(true);
        return;
    }
    if (level == nullptr)
        return;
    // Panic never takes the village's last free hand: once fewer than two
    // villagers are free, the others merely stop, so that somebody is left
    // to fetch water.
    int free = 0;
    for (const Worker* villager : LinkOf(level->GetCreatures()).GetWorkers())
        if (!villager->HasBlockingEffect())
            ++free;
    auto scare = [&free](Worker* villager)
    {
        if (villager->HasBlockingEffect())
            return;
        if (free < 2)
        {
            villager->SetTask(StovikTask::Idle, nullptr);
            return;
        }
        villager->StartTimer(EffectFirePanic);
        --free;
    };
    const Array<Worker*> workers = members;
    for (Worker* worker : workers)
        scare(worker);
    const Array<Worker*> queue = visitorQueue;
    for (int i = queue.GetCount() - 1; i >= 0; --i)
        scare(queue[i]);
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
    if (level != nullptr && LinkOf(level->GetFlow()).IsGamePaused())
        return;
    burnTimeLeft -= dt;
    happyGlow = false;
    // A tree, and a savage hut where fires are not part of the level, keep
    // burning until somebody puts them out.
    const bool neverBurnsOut =
        type == BuildingType::TreeBase || (type == BuildingType::SavageHut && level != nullptr &&
                                           !level->GetFires().IsFireAvailable());
    if (neverBurnsOut && burnTimeLeft <= 0.0f)
        burnTimeLeft = 1.0f;
    if (burnTimeLeft > 0.0f)
        return;

    BurnOut();
}

void Building::BurnOut()
{
    if (GetCapacity() > 0 && level != nullptr)
        LinkOf(level->GetCreatures()).EvictResidents(*this);
    isBurning = false;
    isBurnOut = true;
    if (fireEffect != nullptr)
        fireEffect->StopEmitting();
    if (level != nullptr && alarmRaised)
        level->GetSound().ChangeAmbientSound(FireAlarmAmbient, false);
    alarmRaised = false;
    const Array<Worker*> workers = members;
    for (Worker* worker : workers)
        worker->StopTimer(EffectFirePanic, 1, false);
    // ---- Enemies and animals
    TellAnimalsBurntOut();
    DismissWorkers(true, false);
    EvictResidents(true);
    if (level != nullptr)
        level->GetEventListeners().FireConstructionEvent(ConstructionEvent::Broken, this);
}

void Building::PutOutFire()
{
    isBurning = false;
    if (fireEffect != nullptr)
        fireEffect->StopEmitting();
    if (level != nullptr && alarmRaised)
        level->GetSound().ChangeAmbientSound(FireAlarmAmbient, false);
    alarmRaised = false;
}
