#include "game/buildings/Building.h"

#include "game/buildings/BuildingLevelRecords.h"

#include "framework/audio/SoundChannel.h"
#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/ImageData.h"
#include "game/app/common/Balance.h"
#include "game/app/common/ValueParsers.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/decor/BuildingEffect.h"
#include "game/decor/DecorEntity.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <cmath>

namespace
{

bool StartsAsRuin(int type)
{
    switch (type)
    {
    case BuildingType::UFO:
    case BuildingType::Stonehenge:
    case BuildingType::Sphinx:
    case BuildingType::Bridge:
    case BuildingType::BridgePendant:
    case BuildingType::BridgePendantWithoutShadow:
    case BuildingType::BrokenIdol:
    case BuildingType::Raft:
        return true;
    default:
        return false;
    }
}

// The kinds a bonus square under the footprint gives extra production.
bool TakesBonusSquare(int type)
{
    return (type >= BuildingType::Hut && type <= BuildingType::SavageHut) ||
           type == BuildingType::PigFarm || type == BuildingType::WheatFieldBase ||
           (type >= BuildingType::Theatre && type <= BuildingType::CocktailLounge);
}

} // namespace

DEFINE_OBJECT_TYPE(Building, LevelEntity, nullptr);

Building::Building(int type) : LevelEntity(EntityBuilding), type(type), kindType(type)
{
    SetInputGroupMask(8);
    shineOn = Balance::BuildingShiningShineTime;
    shinePause = Balance::BuildingShiningShineTime;
    if (Balance::BuildingShiningBright.GetCount() >= 3)
        for (int i = 0; i < 3; ++i)
            shineColor[i] = Balance::BuildingShiningBright[i];
    selectable = false;
    hoverTint = true;

    if (const BuildingLevelParams* params = NearestLevelRecord(type, 0))
    {
        range = params->range;
        damage = params->damage;
        givenBonus = params->givenBonus;
        happiness = params->happiness;
        resourceDeposit = params->resourceDeposit;
        isDeposit = resourceDeposit > 0 && type != BuildingType::MainBuilding;
        // A footprint side the balance leaves at 0 (or gives as nonsense)
        // is the common 2 squares.
        footprintWidth = params->squaresOccupied.x > 0 ? params->squaresOccupied.x : 2;
        footprintHeight = params->squaresOccupied.y > 0 ? params->squaresOccupied.y : 2;
    }
    startsAsRuin = StartsAsRuin(type);
    isRuin = startsAsRuin;
    usesSources = type == BuildingType::ForesterHut; // it draws from the sources in its range
    fireworksCooldown = Balance::FireworkBoostReloadTime;
    isWalkable = type == BuildingType::WheatField || type == BuildingType::BigWheatField ||
                 type == BuildingType::Wheat;
    if (type == BuildingType::Wheat)
    {
        SetHitTestable(false);
        hoverTint = false;
    }
    if (type == BuildingType::BrandDecor)
        SetHitTestable(false);
    UpdateSprites();
    SetUpForType();
}

Building::~Building()
{
    ReleaseDroppedPiles();
    // Flames still standing on a level leave it first, so that the level
    // never deletes them a second time.
    if (fireEffect != nullptr && fireEffect->GetLevel() != nullptr)
        fireEffect->GetLevel()->RemoveEntity(fireEffect, false);
    delete fireEffect;
    RemoveSiteEffects();
    DetachEmitters();
}

// ---- level-file element

void Building::ReadXml(const LevelElement& element)
{
    for (const XmlAttribute& attribute : element.attributes)
    {
        const WString& name = attribute.name;
        const WString& value = attribute.value;
        if (CompareNoCase(name, u"id") == 0)
            SetName(WideToNarrow(value));
        else if (CompareNoCase(name, u"isUndemolishable") == 0)
            isUndemolishable = ParseBool(value);
        else if (CompareNoCase(name, u"isConstructionRequired") == 0)
        {
            // The attribute's presence asks for a site, whatever its value.
            isConstructionRequired = true;
            if (!Balance::NotConstructedBuildingIsBlinking)
                noTint = true;
        }
        else if (CompareNoCase(name, u"isBurnOut") == 0)
            isBurnOut = ParseBool(value);
        else if (CompareNoCase(name, u"isBurning") == 0)
            SetOnFire(); // whatever the value
        else if (CompareNoCase(name, u"isFireproof") == 0)
            isFireproof = ParseBool(value);
        else if (CompareNoCase(name, u"upgrade") == 0)
        {
            int level = 0;
            ScanInts(value, &level, 1);
            // A level the balance does not have would index past the kind's
            // records: the last one is the highest the building can be.
            const int levels = Balance::GetBuildingKind(kindType).levels.GetCount();
            if (level < 0 || (levels > 0 && level >= levels))
            {
                const int clamped = level < 0 ? 0 : levels - 1;
                LogPrintf("warning: building %hs has no level %i, using %i\n",
                          BuildingTypeName(type), level, clamped);
                level = clamped;
            }
            upgradeLevel = level;
            if (const BuildingLevelParams* params = NearestLevelRecord(kindType, upgradeLevel))
            {
                range = params->range;
                damage = params->damage;
            }
            UpdateSprites();
        }
        else if (CompareNoCase(name, u"productId") == 0)
            productId = WideToNarrow(value);
    }
}

// ---- placement

bool Building::FootprintInsideGrid(int column, int row) const
{
    if (level == nullptr)
        return false;
    const LevelGrid& grid = level->GetGrid();
    return grid.IsInside(column, row) &&
           grid.IsInside(column + footprintWidth - 1, row + footprintHeight - 1);
}

bool Building::PlaceAt(int column, int row)
{
    if (level == nullptr)
    {
        LogPrintf("error: building %hs placed before it is on a level\n", BuildingTypeName(type));
        return false;
    }
    // The grid would give square 0 for every square outside it, and the
    // footprint would then mark and later take that one square.
    if (!FootprintInsideGrid(column, row))
    {
        LogPrintf("error: building %hs at square (%i, %i) does not fit inside the grid\n",
                  BuildingTypeName(type), column, row);
        return false;
    }
    LevelGrid& grid = level->GetGrid();
    if (anchorSquare != nullptr && range > 0)
        HideInfluenceArea();
    if (anchorSquare != nullptr)
        for (int dy = 0; dy < footprintHeight; ++dy)
            for (int dx = 0; dx < footprintWidth; ++dx)
                if (LevelSquare* square =
                        grid.FindSquare(anchorSquare->column + dx, anchorSquare->row + dy))
                    square->placementMark = false;

    anchorSquare = grid.GetSquare(column, row);
    placeAccepted = true;
    if (range > 0)
        ShowInfluenceArea(GetAffectedBuildings(false));
    const IntRect& area = level->GetProperties().GetConstructionArea();
    placementBlocked = false;
    // Only the bonus square's share is decided here: what linked buildings
    // give stays while the building moves.
    productionBonus -= squareBonus;
    squareBonus = 0.0f;
    bool bonusTaken = false;
    for (int dx = 0; dx < footprintWidth; ++dx)
        for (int dy = 0; dy < footprintHeight; ++dy)
        {
            LevelSquare* square = grid.GetSquare(column + dx, row + dy);
            square->placementMark = true;
            if (!placementBlocked &&
                (!square->buildable || (area.w > 0 && !area.Contains(column + dx, row + dy))))
                placementBlocked = true;
            if (!bonusTaken && square->bonusCorn == 1 && TakesBonusSquare(type))
            {
                squareBonus = Balance::BonusCorn;
                bonusTaken = true;
            }
        }
    productionBonus += squareBonus;
    SetMapPosition(level->GetGrid().GridToScreen(static_cast<float>(column) + footprintWidth * 0.5f,
                                                 static_cast<float>(row) + footprintHeight * 0.5f));
    if (fireEffect != nullptr)
        fireEffect->PlaceOver(column, row, footprintWidth, footprintHeight);
    return true;
}

void Building::FinishPlacement()
{
    if (level == nullptr || anchorSquare == nullptr)
        return;
    // The anchor a level gives an unplaced building (square 0) is no place
    // to stand: only a footprint PlaceAt accepted is taken.
    if (!placeAccepted)
    {
        LogPrintf("error: building %hs was not placed on the grid\n", BuildingTypeName(type));
        return;
    }
    isOffMap = false;
    LevelGrid& grid = level->GetGrid();
    const int column = anchorSquare->column;
    const int row = anchorSquare->row;
    for (int dx = 0; dx < footprintWidth; ++dx)
        for (int dy = 0; dy < footprintHeight; ++dy)
        {
            LevelSquare* square = grid.FindSquare(column + dx, row + dy);
            if (square == nullptr)
                continue;
            if (square->building != nullptr && square->building != this)
                square->building->RemoveFromMap();
            // The pile goes; its pointer is cleared here so that an entity
            // that does not clear it on removal cannot keep this loop going.
            if (LevelEntity* occupant = square->occupant)
            {
                square->occupant = nullptr;
                if (occupant != this)
                    level->RemoveEntity(occupant, true);
            }
            square->buildable = type == BuildingType::WheatFieldBase;
            square->placementMark = false;
            square->forbidden = false;
            square->building = this;
            grid.SetRoad(square, false);
        }
    OnMoved();
    // A standing building starts in its idle state (a leisure building's is
    // serving its visitors); a site waits for its builders.
    if (!isConstructionRequired && !isRuin)
        ResetState();
    HideInfluenceArea();
    level->AddBuilding(this);
    if (type == BuildingType::MainBuilding)
        level->SetMainBuilding(this);
    level->UpdateReachableAreas();
    RelayDecor(true);
    MakeSiteEffects();
    UpdateSprites();
    PlaceIcon();
    if (type == BuildingType::Idol && !isConstructionRequired && !isRuin)
        MakeButterflies(70);
    MakeEmitters();
    // ---- icon button
    MakeIconButton();
    // Links, bonuses and happiness follow the new neighbourhood.
    RecomputeLinks();
    // ---- Special building kinds
    OnPlacementFinished();
}

bool Building::MoveOnGrid(int column, int row)
{
    // PlaceAt alone would move the anchor and leave the old squares naming
    // this building, which a range scan or a path search would then read
    // after the building is gone.
    if (level == nullptr || !FootprintInsideGrid(column, row))
        return PlaceAt(column, row);
    ReleaseSquares(true);
    PlaceAt(column, row);
    LevelGrid& grid = level->GetGrid();
    for (int dx = 0; dx < footprintWidth; ++dx)
        for (int dy = 0; dy < footprintHeight; ++dy)
        {
            LevelSquare* square = grid.GetSquare(column + dx, row + dy);
            square->buildable = type == BuildingType::WheatFieldBase;
            square->placementMark = false;
            square->building = this;
        }
    // PlaceAt shows the range as it does while the player places; a move
    // by the level shows none.
    if (range > 0)
        HideInfluenceArea();
    level->UpdateReachableAreas();
    RecomputeLinks();
    return true;
}

void Building::ReleaseSquares(bool restoreBuildable)
{
    if (level == nullptr || anchorSquare == nullptr)
        return;
    LevelGrid& grid = level->GetGrid();
    for (int dy = 0; dy < footprintHeight; ++dy)
        for (int dx = 0; dx < footprintWidth; ++dx)
        {
            LevelSquare* square =
                grid.FindSquare(anchorSquare->column + dx, anchorSquare->row + dy);
            // A square another building has taken since is that building's.
            if (square == nullptr || square->building != this)
                continue;
            square->building = nullptr;
            if (restoreBuildable)
                square->buildable = !square->forbidden && !square->notForConstruction;
        }
}

void Building::RemoveFromMap(bool removeEntity)
{
    if (level == nullptr)
        return;
    level->RemoveBuilding(this);
    if (!isOffMap)
        ReleaseSquares(true);
    SetHitTestable(false);
    // ---- villagers at work: the people living and working there leave it.
    ReleaseVillagers();
    // ---- Enemies and animals
    ReleaseAnimals();
    // What this building gave its neighbours goes with it, at once.
    for (Building* target : linkedBuildings)
    {
        if (givenBonus > 0.0f)
            target->productionBonus -= givenBonus;
        if (happiness > 0)
            target->happinessPoints -= happiness;
        if (givenBonus > 0.0f || happiness > 0)
            target->UpdateHappinessLevel(true);
    }
    linkedBuildings.RemoveAll();
    for (GridBuilding* standing : level->GetBuildings())
        if (auto* other = dynamic_cast<Building*>(standing))
            other->linkedBuildings.Remove(this);
    RecomputeLinks();
    EndWishesForLastOfKind();
    // Its piles are nobody's from now on, though a demolished building still
    // fades out on the level.
    ReleaseDroppedPiles();
    RelayDecor(false);
    Deselect();
    level->UpdateReachableAreas();
    RemoveSiteEffects();
    if (removeEntity)
        level->RemoveEntity(this, true);
}

void Building::RelayDecor(bool placed)
{
    // Ground decor is drawn behind the building that stands on its square
    // and in the ground again once no building does (DecorEntity::OnMoved).
    for (LevelEntity* entity : level->GetEntities())
    {
        auto* decor = dynamic_cast<DecorEntity*>(entity);
        const LevelSquare* square = decor != nullptr ? decor->GetSquare() : nullptr;
        if (square != nullptr && square->building == (placed ? this : nullptr))
            decor->OnMoved();
    }
}

void Building::SetBlocking(bool blocking)
{
    isWalkable = !blocking;
    if (level != nullptr)
        level->UpdateReachableAreas();
}

bool Building::BordersArea(int area) const
{
    for (int i = 0; i < touchingAreas.GetCount(); ++i)
        if (touchingAreas[i] == area)
            return true;
    return false;
}

bool Building::IsDemolishable() const
{
    if (isUndemolishable || (level != nullptr && !level->GetProperties().CanDemolishBuildings()))
        return false;
    return (type >= BuildingType::Hut && type <= BuildingType::PigFarm) ||
           type == BuildingType::WheatFieldBase || type == BuildingType::Wheat ||
           (type >= BuildingType::Theatre && type <= BuildingType::GarbageVeryBig);
}

bool Building::GetFootprint(IntPoint& anchor, IntPoint& size) const
{
    if (anchorSquare == nullptr)
        return false;
    anchor = IntPoint(anchorSquare->column, anchorSquare->row);
    size = IntPoint(footprintWidth, footprintHeight);
    return true;
}

Rect Building::GetScreenInterfaceRect() const
{
    const Vector2 at = GetPosition();
    return Rect(interfaceRect.x + at.x, interfaceRect.y + at.y, interfaceRect.w, interfaceRect.h);
}
