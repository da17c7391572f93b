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
#include "framework/core/Vector3.h"
#include "game/buildings/BuildingAction.h"
#include "game/buildings/BuildingType.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelSquare.h"

#include <memory>

class Bitmap;
class Material;
class SoundChannel;
struct ImageData;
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

    // ---- pictures, hit test, mouse, sounds and drawing
    // Whether the point, in the building's own coordinates, takes a click:
    // on its footprint, in its interface rectangle or on an opaque pixel of
    // its hit mask, as the balance chooses.
    bool HitTest(float x, float y) override;
    // A screen point on the building's outline in the direction (degrees,
    // 0 up); an unbuilt site points from above its footprint's centre.
    Vector2 GetEdgePoint(float angle) const override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnClick(float x, float y, int button) override;
    void OnRelease(float x, float y, int button) override;
    // Starts the kind's work sound unless it is still playing; `flag` says
    // that the sound fades out again once the building is not selected.
    void PlayWorkSound(bool flag);
    // A villager's voice when work at the building ends, chosen among the
    // idle men and women who worked there.
    void PlayWorkFinishVoice(int idleMen, int idleWomen);
    void DrawOverlay(Canvas* canvas) override;
    void DrawTopPass(Canvas* canvas) override;
    // Advances the clocks the pictures read (click bounce, pops, the icon's
    // glow, the blink of a site); part of every frame's update.
    void UpdatePresentation(float dt);
    void OnUpdate(float dt) override;
    // The picture the building would show at the next level; null when none.
    Bitmap* GetNextLevelPicture() const { return nextLevelPicture; }
    Bitmap* GetFramePicture() const { return framePicture; }
    bool IsBouncing() const { return bouncing; }
    bool IsProgressShown() const { return pulsing; }
    float GetInfoTime() const { return infoTime; }
    // Drawing state the building's update drives; set directly by the
    // update and by tests.
    void SetDrawState(int newState, int newPreviousState, float newProgress, float newActionTime)
    {
        state = newState;
        previousState = newPreviousState;
        progress = newProgress;
        actionTime = newActionTime;
    }
    void SetAlpha(float value) { alpha = value; }
    void SetBurnOut(bool value) { isBurnOut = value; }
    void SetUpgradeEffect(float time, float scale)
    {
        upgradeEffectTime = time;
        upgradeEffectScale = scale;
    }
    void SetFrameIndex(int index) { frameIndex = index; }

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

    // ---- pictures, hit test, mouse, sounds and drawing
    // The pit sign's rectangle of an unbuilt site under select mode 2.
    void ChoosePitSignRect();
    // The screen point of the footprint's centre (the building's map point).
    Vector2 FootprintCentre() const;
    // Top-left corner at which a picture sits centred on the footprint, in
    // the building's own coordinates.
    Vector2 FootprintCentrePosition(const Bitmap* shown) const;
    Color BaseColour() const;
    void DrawPictureLook(Canvas* canvas, Color colour);
    void DrawConstructionStages(Canvas* canvas, Color colour);
    void DrawSiteLook(Canvas* canvas, Color colour, bool withToBuild);
    void DrawPitSign(Canvas* canvas, Color colour);
    void DrawBlink(Canvas* canvas, Color colour, Bitmap* shown);
    void DrawDarkenedLook(Canvas* canvas, Color colour);
    void DrawUpgradeCrossFade(Canvas* canvas, Color colour);
    void DrawNormalLook(Canvas* canvas, Color colour);
    void DrawFrontMarks(Canvas* canvas);
    void DrawCentred(Canvas* canvas, Bitmap* shown, Color colour);
    void CrossFadeCentred(Canvas* canvas, Bitmap* from, Bitmap* to, Color colour, float alpha);
    Vector2 ProgressCentre(const Vector2& percent, const IntPoint& pixel, float shift) const;
    void DrawActionIcon(Canvas* canvas, bool pieShown);
    float BlinkAlpha() const;
    // Whether the building is busy with something other than its usual work.
    bool ShowsProgress() const;

    const Array<Bitmap*>* pictureList = nullptr; // the season's level pictures
    Bitmap* framePicture = nullptr;
    Bitmap* nextLevelPicture = nullptr;
    Bitmap* burnOutPicture = nullptr;
    Bitmap* toBuildPicture = nullptr;
    Bitmap* toBuildGrayPicture = nullptr;
    Bitmap* pitSignPicture = nullptr;
    Bitmap* pitSignGrayPicture = nullptr;
    Bitmap* pitPicture = nullptr;
    Bitmap* fencePicture = nullptr;
    std::unique_ptr<ImageData> hitMask; // pixels the pixel-mode hit test reads
    const Bitmap* hitMaskSource = nullptr;
    bool iconButtonShown = false; // the building's icon button is showing
    std::unique_ptr<SoundChannel> workSound;
    bool soundStarted = false;
    float shudderTime = 0.0f; // the click bounce, counting down from 0.4
    bool clicked = false;
    bool fullClicked = false; // a full farm or forester hut was clicked
    bool bouncing = false;
    float bouncePhase = -1.0f;
    float infoTime = 0.0f;
    float blinkTime = 0.0f;  // the pulse that offers an upgrade
    float blinkPhase = 0.0f; // the blink of a site under the mouse
    float blinkHold = 0.0f;
    bool happyGlow = false;
    float happyGlowValue = 0.2f;
    Array<Vector3> sparkles; // (x, y, phase) glints of a gem vein
    bool pulsing = false;    // the progress pie has been shown
    float pulseValue = 0.2f;
    float pulseTime = 0.0f;
    int iconCode = 0; // the BuildingRequest over the building
    bool iconEnabled = false;
    bool iconEnabledCopy = false;
    float iconGlow = 0.5f;
    float iconHoldTime = 0.0f;
    float iconOverFade = 0.0f;
    int attentionMarker = 0;
    float highlightValue = 0.2f;
    bool influenceShown = false;
    float influenceFade = 0.0f;
    Vector2 iconOffset; // keeps the interface on the screen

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

// Draws the square picture as a clockwise pie from twelve o'clock, centred on
// the canvas origin, covering `fraction` (clamped to 0..1) of the circle.
void DrawRadialProgress(Canvas* canvas, Material* picture, Color colour, float fraction);

// Makes the building of a type 0..67, off the map and on no level; null
// (logged) for any other value.
std::unique_ptr<Building> CreateBuilding(int type);
