#pragma once
// The entity of every building on a level, from the main building to a tree
// or a heap of garbage: a level entity that stands on a rectangle of grid
// squares (its footprint) and draws the picture of its kind.
//
// A building is made off the map by CreateBuilding, added to its level, then
// put on the grid with PlaceAt and FinishPlacement. While it stands there,
// its squares point at it, and the grid and the path search ask it through
// GridBuilding whether walkers may cross it.
#include "framework/core/AmountList.h"
#include "framework/core/Array.h"
#include "framework/core/IntPoint.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "game/buildings/BuildingAction.h"
#include "game/buildings/BuildingType.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelSquare.h"

#include <memory>

class Bitmap;
struct LevelElement;

class Building : public LevelEntity, public GridBuilding
{
    DECLARE_OBJECT_TYPE(Building)

public:
    explicit Building(int type);
    ~Building() override;
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;

    // The type that type tests compare, and the type as placed (pictures).
    int GetBuildingType() const { return type; }
    int GetKindType() const { return kindType; }
    int GetUpgradeLevel() const { return upgradeLevel; }
    int GetFootprintWidth() const { return footprintWidth; }
    int GetFootprintHeight() const { return footprintHeight; }
    LevelSquare* GetAnchorSquare() const { return anchorSquare; }
    bool IsOffMap() const { return isOffMap; }
    bool IsPlacementBlocked() const { return placementBlocked; }
    float GetProductionBonus() const { return productionBonus; }
    bool IsUndemolishable() const { return isUndemolishable; }
    bool IsConstructionRequired() const { return isConstructionRequired; }
    bool IsBurnOut() const { return isBurnOut; }
    bool IsBurning() const { return isBurning; }
    bool IsFireproof() const { return isFireproof; }
    bool IsRuin() const { return isRuin; }
    const String& GetProductId() const { return productId; }
    const Rect& GetInterfaceRect() const { return interfaceRect; }
    // The level picture the building shows now; null when its kind has none.
    Bitmap* GetPicture() const { return picture; }

    // Reads the attributes of the building's level-file element (everything
    // but the type and the square, which its record already holds).
    void ReadXml(const LevelElement& element);

    // Moves the footprint's anchor to (column, row) and marks the squares
    // under it; the squares are not taken yet. A footprint that does not lie
    // wholly inside the grid is refused (logged, false) and nothing changes.
    bool PlaceAt(int column, int row);
    // Takes the squares under the footprint: other buildings and piles on
    // them go, roads under it are removed. Nothing (logged) before PlaceAt
    // has accepted a place.
    void FinishPlacement();
    // Gives the squares back; with removeEntity the level removes (and
    // deletes) the building as well.
    void RemoveFromMap(bool removeEntity);
    // Walkers may not cross the footprint while it blocks.
    void SetBlocking(bool blocking);
    // The footprint touches the walkable area.
    bool BordersArea(int area) const;
    bool IsDemolishable() const;
    // Chooses the picture for the current level and season and sets the
    // widget size, the interface rectangle and the hotspot from it.
    void UpdateSprites();

    // GridBuilding.
    bool IsWalkable() const override { return isWalkable; }
    bool GetFootprint(IntPoint& anchor, IntPoint& size) const override;
    Array<int>& GetTouchingAreas() override { return touchingAreas; }
    Rect GetScreenInterfaceRect() const override;
    // A road laid under the building takes it off the map and out of the level.
    void RemoveFromMap() override { RemoveFromMap(true); }

    // LevelEntity.
    void OnAddedToLevel() override;
    void OnRemovedFromLevel() override;
    void OnMoved() override;
    void DrawEntity(Canvas* canvas) override;

private:
    // Clears this building from every square of its footprint that still
    // points at it; `restoreBuildable` also gives them back for building.
    void ReleaseSquares(bool restoreBuildable);
    bool FootprintInsideGrid(int column, int row) const;

    int type;
    int kindType;
    int upgradeLevel = 0;
    Array<int> touchingAreas;
    bool isUndemolishable = false;
    bool isBurning = false;
    bool isBurnOut = false;
    bool isFireproof = false;
    bool isWalkable = false;
    bool isConstructionRequired = false;
    bool isRuin = false;
    bool isOffMap = true;
    bool placementBlocked = false;
    bool placeAccepted = false; // PlaceAt has put the anchor inside the grid
    float productionBonus = 0.0f;

    // ---- state every area of the building reads (actions, update, fire,
    // range links, save block, drawing)
    int state = 0;         // the running BuildingAction
    int previousState = 0; // the state before the last StartAction
    float progress = 0.0f; // of the running action, 0 to 1
    float actionTime = 0.0f;
    bool selfRunning = false; // the running action needs no workers
    float lastEventTime = 0.0f;
    float burnTimeLeft = 0.0f;
    int resourceDeposit = 0;
    bool isDeposit = false;
    bool nearWell = false;
    bool startsAsRuin = false;
    bool usesSources = false;
    bool wasConstructed = false;
    bool waitsForNeighbour = false;
    bool isHidden = false;
    bool hiddenByScript = false;
    bool isActive = true;
    bool actionRequested = false;
    int extraBuilders = 0;
    int pictureOverride = -1;
    float fadeOutTime = 0.0f;
    float animTime = 0.0f;
    int frameIndex = 0;
    float lastDropTime = 0.0f;
    int happinessPoints = 0;
    int happiness = 0;
    int happinessLevel = 0;
    float upgradeEffectTime = 0.0f;
    float upgradeEffectScale = 0.0f;
    float alpha = 1.0f;
    float fireworksCooldown = 0.0f;
    AmountList paidCost;               // the negated cost paid for the running action
    Array<Building*> linkedBuildings;  // buildings this one affects or draws from
    Array<Building*> linkingBuildings; // buildings that have this one linked

    int range = 0;
    float damage = 0.0f;
    float givenBonus = 0.0f;
    String productId;
    LevelSquare* anchorSquare = nullptr;
    int footprintWidth = 2;
    int footprintHeight = 2;
    Rect interfaceRect;
    Bitmap* picture = nullptr;
    bool missingPictureLogged = false;
};

// Makes the building of a type 0..67, off the map and on no level; null
// (logged) for any other value.
std::unique_ptr<Building> CreateBuilding(int type);
