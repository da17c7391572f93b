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

#include <array>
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

    // ---- actions, update and production (BuildingActions.cpp,
    // BuildingUpdate.cpp, BuildingProduction.cpp)
    int GetState() const { return state; }
    int GetPreviousState() const { return previousState; }
    float GetProgress() const { return progress; }
    float GetActionTime() const { return actionTime; }
    bool IsSelfRunning() const { return selfRunning; }
    // The negated cost of the running action, refunded by a cancel or a
    // roll-back; empty when there is nothing to give back.
    const AmountList& GetPaidCost() const { return paidCost; }
    float GetFadeOutTime() const { return fadeOutTime; }
    int GetResourceDeposit() const { return resourceDeposit; }
    bool IsDeposit() const { return isDeposit; }
    bool IsActive() const { return isActive; }
    bool WasConstructed() const { return wasConstructed; }
    int GetPictureOverride() const { return pictureOverride; }
    int GetFrameIndex() const { return frameIndex; }
    int GetHappinessLevel() const { return happinessLevel; }

    // What the action would cost this building now (empty: free).
    virtual void GetCost(AmountList& out, int action) const;
    // Pays for the action and starts it; false (nothing started) when the
    // level cannot afford it. Cancel (16) and roll back (17) give the paid
    // cost back instead.
    virtual bool StartAction(int action, bool callWorkers);
    // Back to the idle state of the type; the progress stays.
    void ResetState();
    bool CanUpgrade() const;
    // Applies the result of a finished action and returns to idle (a
    // demolished building goes into its removal fade instead).
    virtual void OnEvent(int action);
    void OnUpdate(float dt) override;

    // The people at the building. A builder inside works on the running
    // action; an active worker works the finished building. The villagers
    // keep these counts as they arrive and leave.
    void SetBuildersInside(int count);
    void SetActiveWorkers(int count);
    int CountWorkers(bool activeOnly) const;
    int CountCreaturesInside(bool atBuildingOnly) const;
    float GetConstructionRate() const;
    float GetWorkRate() const;
    int GetWorkersNeeded() const;
    int GetConstructorsNeeded() const;

    // Production.
    bool IsOperational() const;
    void SetActive(bool active);
    virtual bool ProducesWithoutWorkers() const { return false; }
    bool IsProductionStopped() const;
    bool IsProductive() const;
    // An ItemType code; -1 for a building that produces nothing.
    virtual int GetProducedResource() const;
    int GetCapacity() const;
    // The amount of one pay day.
    virtual int GetProductionAmount() const;
    // Produces once into the level's stock; a deposit is drawn down.
    virtual void TickProduction(float factor);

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

    // ---- actions, update and production
    // The rules of the building's update that hold a level ambient sound.
    enum AmbientRule : int
    {
        AmbientHarvest,
        AmbientGarbage,
        AmbientExtinguish,
        AmbientBath,
        AmbientCocktail,
        AmbientTheatre,
        AmbientMining,
        AmbientRuleCount
    };
    void AdvanceAction(float dt, int present, bool& ended);
    float ItemBonusFactor() const;
    void UpdateHarvestStage();
    void UpdateAnimationTimers(float dt);
    // True when the frame ends here.
    bool UpdateAmbientHolds();
    void SetAmbientHold(AmbientRule rule, int ambient, bool hold);
    void DismissStaff();
    // Gives the paid cost back (only while a paid action runs).
    void Refund();
    int buildersInside = 0;
    int activeWorkers = 0;
    std::array<bool, AmbientRuleCount> ambientHolds{};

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

// The cost of level `level` of a building type; empty for a level (or a
// type) the balance has no record of.
void GetBuildingCost(AmountList& out, int type, int level);

// Makes the building of a type 0..67, off the map and on no level; null
// (logged) for any other value.
std::unique_ptr<Building> CreateBuilding(int type);
