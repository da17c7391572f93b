// The building's set-up for its type, the factory and the building's start
// and end on a level.
#include "game/buildings/Building.h"

#include "framework/core/Log.h"
#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/LoadingProgress.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/app/resources/IngameResources.h"
#include "game/decor/BuildingEffect.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"

namespace
{

// The pixel points of a GemVein's glints on its picture.
constexpr float kGemVeinGlints[][2] = {
    {36, 10}, {37, 23}, {56, 20}, {28, 30}, {38, 33}, {54, 35}, {17, 51}, {32, 51}, {53, 53},
};

// The type that type tests and goals compare: wheat fields, garbage heaps
// and trees count as their group's base kind, while the placed type keeps
// choosing the pictures, costs and balance.
int GroupType(int type)
{
    if (type == BuildingType::WheatField || type == BuildingType::BigWheatField)
        return BuildingType::WheatFieldBase;
    if ((type >= BuildingType::Garbage && type <= BuildingType::GarbageVeryBig) ||
        type == BuildingType::RiverJam)
        return BuildingType::GarbageBase;
    if (type > BuildingType::TreeBase && type <= BuildingType::TreeJungle2)
        return BuildingType::TreeBase;
    return type;
}

AnimationSequence* HourglassSequence(Animation* animation, const char* name)
{
    if (animation == nullptr)
        return nullptr;
    if (AnimationSequence* sequence = animation->FindSequence(String(name), false))
        return sequence;
    return animation->sequences.GetCount() > 0 ? animation->sequences[0] : nullptr;
}

} // namespace

std::unique_ptr<Building> CreateBuilding(int type)
{
    if (IsInvalidBuildingType(type))
    {
        LogPrintf("error: no building can be made of type %i\n", type);
        return nullptr;
    }
    // ---- Special building kinds
    if (std::unique_ptr<Building> special = CreateSpecialBuilding(type))
        return special;
    // The hut, wheat-field, cauldron, tower, garbage, hidden-object, cave and
    // tree kinds get classes of their own with their own behaviour; until
    // then they are plain buildings that already carry their group's type.
    auto building = std::make_unique<Building>(type);
    const int group = GroupType(type);
    if (group != type)
    {
        building->type = group;
        // A wheat field holds its harvest as a deposit.
        if (group == BuildingType::WheatFieldBase)
            building->isDeposit = true;
    }
    return building;
}

void Building::SetUpForType()
{
    if (type == BuildingType::Wheat)
        animTime = Balance::WheatNextAnimPeriod.GetRandom();
    if (type == BuildingType::PigFarm)
        farmSoundTime = RandomFloat(15.0f, 20.0f);
    if (type == BuildingType::GemVein)
        for (const auto& point : kGemVeinGlints)
            sparkles.Add(Glint{point[0], point[1], RandomFloat(0.0f, 3.0f)});
    ChooseSitePictures();
    Animation* hourglass = ingameResources.Anim(IngameResources::IconHourglass);
    hourglassRotate = HourglassSequence(hourglass, "Rotate");
    hourglassStatic = HourglassSequence(hourglass, "Static");
}

void Building::ChooseSitePictures()
{
    pitPicture = nullptr;
    fencePicture = nullptr;
    const int w = footprintWidth;
    const int h = footprintHeight;
    if (w == 1 && h == 1)
        pitPicture = ingameResources.Image(IngameResources::Pits);
    else if (w == 2 && h == 2)
        pitPicture = ingameResources.Image(IngameResources::Pits + 1);
    else if (w == 3 && h == 2)
        pitPicture = ingameResources.Image(IngameResources::Pits + 2);
    else if (w == 3 && h == 3)
        pitPicture = ingameResources.Image(IngameResources::Pits + 3);
    if (w == 2 && h == 2)
        fencePicture = ingameResources.Image(IngameResources::Fences);
    else if (w == 3 && h == 2)
        fencePicture = ingameResources.Image(IngameResources::Fences + 1);
    else if (w == 3 && h == 3)
        fencePicture = ingameResources.Image(IngameResources::Fences + 2);

    // Garbage heaps dig the Garbage kind's pit; Stonehenge its own.
    const int pitKind =
        kindType >= BuildingType::GarbageBase && kindType <= BuildingType::GarbageVeryBig
            ? static_cast<int>(BuildingType::Garbage)
            : (kindType == BuildingType::Stonehenge ? kindType : -1);
    if (pitKind >= 0)
    {
        const Array<Bitmap*>& frames = buildingKindResources[pitKind].constructionFrames;
        pitPicture = frames.GetCount() > 0 ? frames[0] : nullptr;
    }

    const int season =
        level != nullptr ? level->GetProperties().GetDecorSetting() : BuildingSeason::Forest;
    pictureList = &buildingKindResources[kindType].StillImages(season);
}

void Building::AddResident(LevelEntity* resident)
{
    if (resident != nullptr && !residents.Contains(resident))
        residents.Add(resident);
}

void Building::RemoveResident(LevelEntity* resident)
{
    residents.Remove(resident);
}

// ---- level

void Building::OnAddedToLevel()
{
    LevelEntity::OnAddedToLevel();
    if (level == nullptr)
        return;
    if (anchorSquare == nullptr)
        anchorSquare = level->GetGrid().GetSquare(0, 0);
    if (level->GetLoading().IsMemoryEfficientLoading())
        LoadBuildingKindResources(kindType, level->GetProperties().GetDecorSetting());
    // The season of the pictures is the level's.
    ChooseSitePictures();
    UpdateSprites();
    OnMoved();
    // A building set on fire before it joined the level sounds its alarm
    // and shows its flames now.
    if (isBurning && !alarmRaised)
    {
        level->GetSound().ChangeAmbientSound(FireAlarmAmbient, true);
        alarmRaised = true;
    }
    if (isBurning)
        LightFireEffect();

    // The main building's fireworks run on the clock of the level they
    // were made for.
    if (type == BuildingType::MainBuilding)
    {
        if (fireworksLevel != level)
            for (auto& emitter : fireworks)
                emitter = std::make_unique<ParticleEmitter>(level->GetServices(),
                                                            level->GetEffects(), FireworksWhite);
        fireworksLevel = level;
        for (auto& emitter : fireworks)
            level->AddChild(emitter.get());
    }
}

void Building::OnRemovedFromLevel()
{
    // A building that leaves its level may be deleted any time after: no
    // square, list or widget of the level may keep pointing at it or at what
    // it owns.
    for (auto& emitter : fireworks)
        if (emitter != nullptr && emitter->GetParent() != nullptr)
            emitter->GetParent()->RemoveChild(emitter.get());
    DetachEmitters();
    RemoveButterflies();
    ReleaseDroppedPiles();
    if (level != nullptr)
    {
        // The flames and the smoke stay the building's, off the level.
        if (fireEffect != nullptr)
            level->RemoveEntity(fireEffect, false);
        for (BuildingEffect* smoke : {siteEffect, secondSmoke})
            if (smoke != nullptr && smoke->GetLevel() == level)
                level->RemoveEntity(smoke, false);
        if (range > 0)
            HideInfluenceArea();
        if (alarmRaised)
        {
            level->GetSound().ChangeAmbientSound(FireAlarmAmbient, false);
            alarmRaised = false;
        }
        level->RemoveBuilding(this);
        ReleaseSquares(false);
        // Nothing of the level may keep a link to this building.
        for (GridBuilding* standing : level->GetBuildings())
            if (auto* other = dynamic_cast<Building*>(standing))
            {
                other->linkedBuildings.Remove(this);
                other->linkingBuildings.Remove(this);
            }
    }
    linkedBuildings.RemoveAll();
    linkingBuildings.RemoveAll();
    LevelEntity::OnRemovedFromLevel();
}
