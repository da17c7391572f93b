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
#include "game/app/common/BuildingType.h"
#include "game/buildings/BuildingAction.h"
#include "game/collectables/PileOwner.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelSquare.h"

#include <array>
#include <memory>
#include <vector>

class AnimationSequence;
class Bitmap;
class Material;
class SoundChannel;
class Worker;
struct ImageData;
class BuildingEffect;
class ButterflySwarm;
class Collectable;
class BuildingActionButton;
class BuildingIconButton;
class Creature;
class WString;
class GameStateDump;
class Goal;
class ParticleEmitter;
struct LevelElement;

class Building : public LevelEntity, public GridBuilding, public PileOwner
{
    DECLARE_OBJECT_TYPE(Building)

public:
    explicit Building(int type);
    ~Building() override;
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;

    // The type that type tests compare, and the type as placed (pictures).
    int GetBuildingType() const override { return type; }
    int GetKindType() const { return kindType; }
    int GetUpgradeLevel() const { return upgradeLevel; }
    int GetFootprintWidth() const { return footprintWidth; }
    int GetFootprintHeight() const { return footprintHeight; }
    LevelSquare* GetAnchorSquare() const { return anchorSquare; }
    bool IsOffMap() const { return isOffMap; }
    float GetProductionBonus() const { return productionBonus; }
    bool IsConstructionRequired() const { return isConstructionRequired; }
    bool IsBurnOut() const { return isBurnOut; }
    bool IsBurning() const { return isBurning; }
    bool IsRuin() const { return isRuin; }
    const Rect& GetInterfaceRect() const { return interfaceRect; }
    // The level picture the building shows now; null when its kind has none.
    Bitmap* GetPicture() const { return picture; }

    // Reads the attributes of the building's level-file element (everything
    // but the type and the square, which its record already holds).
    virtual void ReadXml(const LevelElement& element);

    // Moves the footprint's anchor to (column, row) and marks the squares
    // under it; the squares are not taken yet. A footprint that does not lie
    // wholly inside the grid is refused (logged, false) and nothing changes.
    bool PlaceAt(int column, int row);
    // Takes the squares under the footprint: other buildings and piles on
    // them go, roads under it are removed. Nothing (logged) before PlaceAt
    // has accepted a place.
    void FinishPlacement();
    // Moves a building that stands on the grid to the footprint at (column,
    // row): it gives its squares back and takes the new ones, so that no
    // square keeps pointing at it where it stood. A building standing there
    // is not pushed away (the squares become this one's); refused like
    // PlaceAt, and then nothing changes.
    bool MoveOnGrid(int column, int row);
    // Gives the squares back; with removeEntity the level removes (and
    // deletes) the building as well.
    virtual void RemoveFromMap(bool removeEntity);
    // Walkers may not cross the footprint while it blocks.
    void SetBlocking(bool blocking);
    // The footprint touches the walkable area.
    bool BordersArea(int area) const;
    virtual bool IsDemolishable() const;
    // Chooses the picture for the current level and season and sets the
    // widget size, the interface rectangle and the hotspot from it.
    void UpdateSprites();
    // A finished construction lets the device copies of its kind's site
    // pictures (construction stages, to-build and pit-sign pictures) go,
    // unless another site or ruin of the kind on the level still shows them.
    void ReleaseConstructionPictures();
    // A building about to show its kind's site pictures (a site, a ruin, a
    // construction or a demolition) has them loaded again once they went.
    void TakeBackConstructionPictures();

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
    // The voice of the idle villagers among the building's members.
    void PlayWorkFinishVoice();
    void DrawOverlay(Canvas* canvas) override;
    void DrawTopPass(Canvas* canvas) override;
    // Advances the clocks the pictures read (click bounce, pops, the icon's
    // glow, the blink of a site); part of every frame's update.
    void UpdatePresentation(float dt);
    bool IsBouncing() const { return bouncing; }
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
    int GetResourceDeposit() const { return resourceDeposit; }
    bool IsDeposit() const { return isDeposit; }
    bool IsActive() const { return isActive; }
    bool WasConstructed() const { return wasConstructed; }
    int GetHappinessLevel() const override { return happinessLevel; }

    // What the action would cost this building now (empty: free).
    virtual void GetCost(AmountList& out, int action) const;
    // Pays for the action and starts it; false (nothing started) when the
    // level cannot afford it. Cancel (16) and roll back (17) give the paid
    // cost back instead.
    virtual bool StartAction(int action, bool callWorkers);
    // Back to the idle state of the type; the progress stays.
    void ResetState();
    virtual bool CanUpgrade() const;
    // Applies the result of a finished action and returns to idle (a
    // demolished building goes into its removal fade instead).
    virtual void OnEvent(int action);
    void OnUpdate(float dt) override;

    // The people at the building, counted among its members: a builder
    // inside works on the running action; an active worker works the
    // finished building.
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
    int GetProducedResource() const override;
    virtual int GetCapacity() const;
    // The amount of one pay day.
    int GetProductionAmount() const override;
    // Produces once into the level's stock; a deposit is drawn down.
    void TickProduction(float factor) override;

    // LevelEntity.
    void OnAddedToLevel() override;
    void OnRemovedFromLevel() override;
    void OnMoved() override;
    void DrawEntity(Canvas* canvas) override;

    // ---- set-up, range links and happiness, fire and robbery, save block
    // A glint of a GemVein: a pixel point on the picture and its phase.
    struct Glint
    {
        float x = 0.0f;
        float y = 0.0f;
        float phase = 0.0f;
    };
    // A particle of the smile that rises when the happiness level goes up:
    // position, then the two values its animation reads.
    struct SmileParticle
    {
        float x = 0.0f;
        float y = 0.0f;
        float rise = 0.0f;
        float fade = 0.0f;
        float age = 0.0f;
    };
    static constexpr int FireworkCount = 5;
    static constexpr int AmbientHoldCount = 11;
    // The level's ambient loop of the fire alarm.
    static constexpr int FireAlarmAmbient = 2;

    // The construction pit and fence of the footprint (null for footprints
    // that have none), and the still pictures of the level's season.
    Bitmap* GetPitPicture() const { return pitPicture; }
    Bitmap* GetFencePicture() const { return fencePicture; }
    const Array<Bitmap*>* GetPictureList() const { return pictureList; }
    float GetAnimTime() const { return animTime; }
    // The level ends: the info label goes.
    void HideInfo() { infoTime = 0.0f; }
    float GetInfoTime() const { return infoTime; }

    // Range. Every other building standing in the range rectangle whose
    // type is `type` (AnyBuildingType: every type), without emptied deposits,
    // appended once each.
    static constexpr int AnyBuildingType = BuildingKindCount;
    void CollectBuildingsInRange(int type, Array<Building*>& list) const;
    // The buildings this one acts on: a Windmill the PigFarms in its range,
    // decor the homes in its range.
    Array<Building*> GetAffectedBuildings(bool includeUnbuilt) const;
    // Rebuilds the links, bonuses and happiness points of every building of
    // the level; any building may start it.
    void RecomputeLinks();
    void ShowInfluenceArea(const Array<Building*>& list);
    void HideInfluenceArea();
    // Follows the happiness points with the level on the type's thresholds;
    // `instant` lights the glow instead of starting the smile.
    void UpdateHappinessLevel(bool instant);
    // A deposit or source is used up.
    virtual void OnExhausted();
    // A source this building draws from is gone.
    void Unlink(Building* building);
    const Array<Building*>& GetLinkedBuildings() const { return linkedBuildings; }
    const Array<Building*>& GetLinkingBuildings() const { return linkingBuildings; }
    int GetRange() const { return range; }
    int GetHappinessPoints() const { return happinessPoints; }
    // At the start of a fresh level: decor still to be built hides until a
    // built home (for a Well also a leisure building, farm or forester)
    // stands in its range.
    void HideUntilANeighbourComes();
    // Hides or reveals the building; a revealed one fades in unless the
    // level has only just started.
    void SetHidden(bool hidden);
    bool IsHidden() const { return isHidden; }
    // The creatures that live in the building; happiness counts only for a
    // building somebody lives in.
    void AddResident(LevelEntity* resident);
    void RemoveResident(LevelEntity* resident);
    int GetResidentCount() const { return residents.GetCount(); }

    // Fire and robbery: what an enemy or the level's random fires may choose.
    bool CanCatchFire() const;
    virtual bool CanBeRobbed() const;
    // The level time at which the building's last action finished.
    float GetLastEventTime() const { return lastEventTime; }
    // Starts (or restarts) burning; nothing is tested first.
    void SetOnFire();
    // One frame of the fire, run by the building update while the level is
    // not paused: counts the burn time down (not while it is being put out)
    // and burns the building out when it is gone.
    void UpdateBurning(float dt);
    // The extinguishing has put the fire out: the alarm is lowered.
    void PutOutFire();
    // The cauldron has guests again: its steam rises.
    void RestartSteam();

    // The save block: the entity's identity alone, or its whole state.
    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;
    // "IsHidden", "IsActive", "IsBurning" and "ShowEffectHO" from scripts.
    void SetVariable(const String& variable, const String& value) override;

    // ---- indicators, info labels and icon button (BuildingIndicators.cpp,
    // BuildingWorkers.cpp, BuildingInfoLabel.cpp, BuildingIconButton.cpp)
    // The info label of a building the pointer rests on: what a click would
    // do, with its cost and gain, or the building's name and income.
    void DrawInfo(Canvas* canvas) override;
    void DrawRequestTooltip(Canvas* canvas, int x, int y, const WString& text, Color colour,
                            const AmountList& cost, const AmountList& gain, bool perVillager);
    void DrawDecorationTip(Canvas* canvas, int x, int y, const WString& title, Color colour,
                           const WString& line);
    WString GetNameText() const;
    // A dragged animal is over the building: the drop marker shows, bobbing
    // where it may be put down and grey where it may not.
    void SetDropMark(bool shown, bool refused)
    {
        dropMarkShown = shown;
        dropRefused = refused;
    }
    // A villager is being dragged over the building (null: none): the
    // building asks what that villager would do there and shows it.
    void SetDraggedOver(Worker* villager) { draggedOver = villager; }
    Worker* GetDraggedOver() const { return draggedOver; }
    float GetHoverTime() const { return hoverTime; }
    // The pointer on the icon button counts as on the building: the button
    // arms the building's hover at once.
    void SetIconButtonHovered(bool over);
    // The dust over the building: kind 0 a burst when work is done, 1 the
    // looping dust of work under way; any other kind stops the dust.
    void StartDust(int kind);
    struct DustParticle
    {
        float x = 0.0f;
        float y = 0.0f;
        float age = 0.0f;
        float life = 0.0f;
        float size = 0.0f;
        float speed = 0.0f;
        float side = 1.0f; // -1 drifts left, 1 right
        float spin = 0.0f;
        float angle = 0.0f;
        int frame = 0; // the smoke picture 0..2 of work dust
    };
    const Array<DustParticle>& GetDustParticles() const { return dustParticles; }
    // The particle's alpha 0..1 as the cloud stands now.
    float DustAlpha(const DustParticle& particle) const;

private:
    // Clears this building from every square of its footprint that still
    // points at it; `restoreBuildable` also gives them back for building.
    void ReleaseSquares(bool restoreBuildable);
    // Lays the level's decor again: after placement the decor on this
    // building's squares, after removal the decor on squares left free.
    void RelayDecor(bool placed);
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
    bool dropMarkShown = false;
    bool dropRefused = false;
    Worker* draggedOver = nullptr;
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
    void DrawUpgradeOffer(Canvas* canvas, Color colour);
    void DrawFrontMarks(Canvas* canvas);
    void DrawCentred(Canvas* canvas, Bitmap* shown, Color colour);
    void CrossFadeCentred(Canvas* canvas, Bitmap* from, Bitmap* to, Color colour, float alpha);
    Vector2 ProgressCentre(const Vector2& percent, const IntPoint& pixel, float shift) const;
    void DrawActionIcon(Canvas* canvas, bool pieShown);
    // The marks of the overlay pass besides the pie and the action icon
    // (BuildingOverlayMarks.cpp), each drawn only under its own condition.
    void DrawHappinessHearts(Canvas* canvas);
    void DrawSleepIcon(Canvas* canvas);
    void DrawStoppedMark(Canvas* canvas);
    void DrawUnreachableWarning(Canvas* canvas);
    void DrawDropMarker(Canvas* canvas);
    void DrawHourglass(Canvas* canvas);
    void DrawBonusCheckMark(Canvas* canvas);
    void DrawResidentTips(Canvas* canvas);
    // The centre of the interface rectangle, in whole pixels.
    Vector2 InterfaceCentre() const;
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
    bool pulsing = false; // the progress pie has been shown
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
        AmbientCauldron,
        AmbientRuleCount
    };
    void AdvanceAction(float dt, int present, bool& ended);
    float ItemBonusFactor() const;
    void UpdateHarvestStage();
    void UpdateAnimationTimers(float dt);
    // True when the frame ends here.
    bool UpdateAmbientHolds();
    // The eating sound and the bubbles of a cauldron with guests.
    void UpdateCauldronAmbient();
    void SetAmbientHold(AmbientRule rule, int ambient, bool hold);
    // ---- what finished actions leave behind (BuildingActionEffects.cpp)
    void StopPulse();
    // The crop of a harvest: dropped beside the building, or (returned with
    // its carrier) taken to the store by the first worker.
    AmountList TakeHarvest(Worker*& carrier);
    void SpawnFeeBonus();
    // Idle villagers standing near come over to admire the new building.
    void CheerNearbyIdlers();
    // The theatre's actor or the nest's dragon, when there is exactly one.
    void GiveLoneAnimalTask(int task);
    void EndWorkersFright();
    void StartFireworks();
    void StopFireworks();
    void MakeSiteEffects();
    void ShowSiteEffect();
    void MakeMineSmoke();
    void RemoveSiteEffects();
    void StopSteam();
    void MakeButterflies(int radiusY);
    void RemoveButterflies();
    void MakeEmitters();
    void DetachEmitters();
    void StartUpgradeSparkle();
    void StartRevealEmitter();
    // The building was hidden or shown: a brand's smoke follows it, and a
    // nest still to be built glows as it appears.
    void ShowSiteEffects(bool shown);
    void StartSmileSparkles();
    void UpdateCauldronBubbles(bool cooking);
    void UpdateSoundDelay(float dt);
    // Smoke over a brand or the cauldron's steam; after a repair a mine
    // smokes from two chimneys, the second being secondSmoke. Owned, and an
    // entity of the level while shown.
    BuildingEffect* siteEffect = nullptr;
    BuildingEffect* secondSmoke = nullptr;
    // The Idol's swarm, an entity (owned by) the level.
    ButterflySwarm* butterflies = nullptr;
    // The sparkles of a rising smile, of an upgrade, of a nest revealed and
    // the cauldron's bubbles, in the level's interface layer (the reveal's in
    // its hint overlay); null until made.
    std::unique_ptr<ParticleEmitter> smileEmitter;
    std::unique_ptr<ParticleEmitter> upgradeEmitter;
    std::unique_ptr<ParticleEmitter> revealEmitter;
    std::unique_ptr<ParticleEmitter> cauldronEmitter;
    // Counts up to the delayed start of the work sound; 0 when none waits.
    float soundDelay = 0.0f;
    // Gives the paid cost back (only while a paid action runs).
    void Refund();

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

    // ---- set-up, range links and happiness, fire and robbery, save block
    friend std::unique_ptr<Building> CreateBuilding(int type);
    // ---- Special building kinds
    // The building of a kind with a class of its own; null for the other kinds.
    std::unique_ptr<Building> CreateSpecialBuilding(int type);
    // The steps of the constructor after the entity settings and the balance
    // values: pictures, per-type values, the hourglass.
    void SetUpForType();
    // The pit and fence of the footprint and the season list; again when
    // the building joins a level (the season is the level's).
    void ChooseSitePictures();
    // The range rectangle of the footprint, clipped to the grid.
    bool GetRangeRect(int& left, int& top, int& right, int& bottom) const;
    void StartSmile();
    bool HasSuitableNeighbour() const;
    void FindWaitedNeighbour();
    // Takes the building's share of the links of every building back.
    void DropLinks();
    void PlaceIcon();
    // Makes the fire effect when there is none and hands it to the level,
    // emitting and already a second old.
    void LightFireEffect();
    // A fire starts: the people of a home run out, a workplace's workers
    // panic or stop.
    void DrivePeopleOut();
    // The burn time ran out: the home is lost and everybody leaves.
    void BurnOut();

    AnimationSequence* hourglassRotate = nullptr;
    AnimationSequence* hourglassStatic = nullptr;
    Array<Glint> sparkles;
    // The main building's fireworks, made when it joins a level; none for
    // every other type.
    std::array<std::unique_ptr<ParticleEmitter>, FireworkCount> fireworks;
    // The level the fireworks were made for: they tick on its clock.
    LevelScreen* fireworksLevel = nullptr;
    float farmSoundTime = 0.0f;
    float smileTime = 0.0f;
    Array<SmileParticle> smileParticles;
    Array<LevelEntity*> residents;
    std::array<bool, AmbientHoldCount> ambientHolds{};
    bool subclassFlag = false; // saved state a subclass sets
    int keeperState = 0;       // saved update state of the animal keeper
    // The fire alarm of the level is raised for this building.
    bool alarmRaised = false;
    // The reveal effect of a hidden-object place ("ShowEffectHO").
    bool revealRunning = false;
    bool revealStarted = false;
    bool revealHiding = false;
    float revealClock = 0.0f;
    float revealDuration = 0.0f;
    float revealFullDuration = 0.0f;
    Array<std::array<float, 3>> revealPoints;
    // The share of productionBonus that the bonus square under the footprint
    // gives.
    float squareBonus = 0.0f;
    // Owned; an entity of the level while the building is on one.
    BuildingEffect* fireEffect = nullptr;

    // ---- collectables (BuildingDroppedPiles.cpp): the piles a building drops
    // of its production next to its footprint.
public:
    // One pay day's production as a pile (nothing for the MainBuilding or
    // without production).
    void DropProduction();
    // A pile of the contents on the ring of squares round the footprint; the
    // building's own last pile there takes them instead. Hidden makes the
    // new pile invisible.
    void SpawnCollectables(const AmountList& contents, bool hidden);
    // The pile the building dropped last, or null.
    Collectable* GetDroppedPile() const { return droppedPile; }
    // The pile is taken or gone: the building forgets it.
    void ForgetDroppedPile(const Collectable* pile) override
    {
        if (droppedPile == pile)
            droppedPile = nullptr;
    }

private:
    // Runs the drop bonus when the balance switches it on and its time came.
    void UpdateDropBonus();
    // Every pile of the level that names this building as its owner forgets
    // it: the building is leaving and may be deleted.
    void ReleaseDroppedPiles();
    // A restored building takes back the pile a save names as its last one
    // (-1: none); the pile must be its own.
    void RelinkDroppedPile(int32_t pileId);
    Collectable* droppedPile = nullptr;

    // ---- the save block (BuildingSave.cpp)
    // What the block holds beyond the building's own fields.
    struct SavedPlace;
    // The block's fields in save order, for the writer and the reader alike
    // (Self is a const Building when writing).
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io, SavedPlace& place);

    // ---- indicators, info labels and icon button
    struct IconButtonDelete
    {
        void operator()(BuildingIconButton* button) const;
    };
    // The pointer is over the building or its icon button.
    bool PointerOver() const;
    void UpdateHover(float dt);
    void UpdateSmile(float dt);
    void ChooseWantedIcon(bool over);
    void ChooseActivityIcon(bool over);
    void UpdateAttention(float dt);
    // Made for the main building and the leisure buildings when they take
    // their squares; placed over the interface from the icon's offset.
    void MakeIconButton();
    int CountNeeded(int action) const;
    void DrawRequestInfo(Canvas* canvas);
    void DrawInformationCloud(Canvas* canvas);

    std::unique_ptr<BuildingIconButton, IconButtonDelete> iconButton;
    bool iconButtonHovered = false;
    bool hoverArmed = false;
    IntPoint lastPointer{-100, -100};
    float hoverTime = 0.0f;
    bool iconShown = false;
    // The icon of this frame was what the building is busy with.
    bool activityIconChosen = false;
    int attentionMarkerCopy = 0;
    bool isAbandoned = false;
    float cycleTime = 0.0f;
    float fireAnimTime = 0.0f;
    void UpdateDust(float dt);
    void BornDustParticle(DustParticle& particle);
    void DrawDust(Canvas* canvas, Color base);
    bool dustRunning = false;
    int dustKind = -1;
    float dustElapsed = 0.0f;
    Array<DustParticle> dustParticles;

    // ---- HUD
public:
    // The goal this building last sent a flying icon to; null at first.
    Goal* GetLastIconGoal() const { return lastIconGoal; }
    void SetLastIconGoal(Goal* goal) { lastIconGoal = goal; }

private:
    Goal* lastIconGoal = nullptr;

    // ---- workers, residents and leisure (BuildingWorkers.cpp,
    // BuildingResidents.cpp, BuildingLeisure.cpp)
public:
    // The villagers the building has taken in (workers, builders, visitors
    // inside, residents at home) and its leisure queue: villagers join
    // through their tasks and leave when their commands are removed. The
    // visitor list only comes back from a save (a served visitor is a
    // member); a villager leaves it when a removed command names the
    // building as its second entity. Each list holds a villager once.
    void AddMember(Worker* villager);
    void RemoveMember(Worker* villager);
    const Array<Worker*>& GetMembers() const { return members; }
    void AddToQueue(Worker* villager);
    void RemoveFromQueue(Worker* villager);
    const Array<Worker*>& GetVisitorQueue() const { return visitorQueue; }
    void RemoveVisitor(Worker* villager);
    // The villager leaves every list of every building of the level (it
    // leaves the level).
    static void ForgetVillager(LevelScreen& onLevel, Worker* villager);
    LevelEntity* GetResident(int index) const
    {
        return index >= 0 && index < residents.GetCount() ? residents[index] : nullptr;
    }

    // What the building wants now: a BuildingRequest code, and whether it can
    // be had. With a candidate the question is what that villager, dropped on
    // the building, would do; without one, what the building's icon offers.
    virtual bool GetNeededTask(int& request, Worker* candidate);
    // Carries a request out, for the villager given or (null) for the
    // player's click on the icon.
    virtual void OnCreatureEvent(int request, Worker* villager);
    // Calls workers to a finished building: from the linked deposits, an idle
    // villager, or (allowSteal) one taken from a site that has others.
    void RequestWorker(bool allowSteal, bool unnamedOnly);
    // Calls builders for the running action, nearest and freest first.
    void AssignWorkers();
    // Sends the busy members away (fleeing with panic).
    void DismissWorkers(bool panic, bool onlyOne);
    // The villager who keeps a PigFarm's animals; null for none.
    Worker* GetKeeper() const { return keeper; }
    void SetKeeper(Worker* villager) { keeper = villager; }

    // Residents: fills the home with its people (new villagers from the
    // level), sends the idle people inside away, and the request a right
    // click carries out.
    void SpawnResidents(bool startIdle);
    void PopulateAtStart();
    void EvictResidents(bool panic);
    bool GetResidentTask(int& request) const;

    // Leisure: calling the villagers with this building's wish.
    void AttractWishers();
    // A leisure building's serving round is over: its visitors have had what
    // they wished for, are rewarded and go; the queue moves up.
    void EndServingRound();
    // The timed effect a leisure type serves; 0 for other types.
    static int ServedWishEffect(int buildingType);
    // Recomputes the waiting spots of every leisure building of the level
    // that touches the main building's area; the level calls it whenever it
    // relabels its walkable areas.
    static void ComputeServiceSpots(LevelScreen& onLevel);
    // Where queued visitors stand: two screen points per square, in queue
    // order, the first nearest the building.
    const Array<Vector2>& GetServiceSpots() const { return serviceSpots; }
    // The menu village: the deposit full again at its first picture; a
    // blocking one also stands in the way and answers the mouse.
    void RefillDeposit(bool blocking);

private:
    // The villagers' share of the building's frame (run while the level is
    // not paused): the keeper, the leisure wishers and the visitor queue.
    void UpdateVillagerDuties();
    // What an action that was started with callWorkers asks for.
    void CallWorkersForAction();
    // The villagers' share of a finished action.
    void OnActionEndedForVillagers(int action);
    // The building leaves the map: its residents lose their home, the people
    // at work or inside leave, and no villager keeps a plan that names it.
    void ReleaseVillagers();
    // The last building of a leisure type leaves: every villager's wish for
    // it ends.
    void EndWishesForLastOfKind();
    // The level food stock covers one meal.
    bool HasFoodForMeal() const;
    // This building's waiting spots from the roads or free squares around it.
    void ComputeOwnServiceSpots();

    Array<Worker*> members;
    Array<Worker*> visitorQueue;
    Array<Worker*> visitors;
    Array<Vector2> serviceSpots;
    Worker* keeper = nullptr;
    bool wantedByWisher = false;

    // ---- Special building kinds (WheatFieldBuilding, CauldronBuilding and
    // the other kinds with classes of their own change the shared state
    // through these)
protected:
    // The type that the building rules test (a wheat field counts as its
    // group type); the kind type stays.
    void SetGroupType(int newType) { type = newType; }
    void SetState(int newState) { state = newState; }
    void SetDeposit(bool deposit) { isDeposit = deposit; }
    void SetResourceDeposit(int amount) { resourceDeposit = amount; }
    void SetShownPictures(Bitmap* shown, Bitmap* next)
    {
        picture = shown;
        nextLevelPicture = next;
    }
    void SetFootprintSize(int width, int height)
    {
        footprintWidth = width;
        footprintHeight = height;
    }
    void SetAnimTime(float value) { animTime = value; }
    float GetShudderTime() const { return shudderTime; }
    void SetPictureOverride(int index) { pictureOverride = index; }
    // The saved flag a kind keeps for itself (a hut: acquired).
    void SetSubclassFlag(bool value) { subclassFlag = value; }
    void SetActionRequested(bool requested) { actionRequested = requested; }
    // Runs at the end of FinishPlacement, once the squares are taken.
    virtual void OnPlacementFinished() {}
    // The picture centred like the building's own, at `opacity` 0 to 1 of
    // the building's colour: the next look fading in over the current one.
    void DrawFadedPicture(Canvas* canvas, Bitmap* shown, float opacity);
    // ---- Enemies and animals (BuildingAnimals.cpp): the PigFarm's pigs and
    // chickens, the Theatre's actor and the DragonNest's dragon. The building
    // makes them and tells them when it burns, is repaired or goes; they are
    // entities of the level, which owns them.
public:
    // An animal left the level.
    void RemoveAnimal(Creature* animal);
    // A creature restored from a save rejoins the building that keeps it.
    void AdoptAnimal(Creature* animal);
    // Fills the farm, the nest or the theatre with its creatures.
    void SpawnAnimals(bool startIdle);
    void TellAnimalsOnFire();
    void TellAnimalsBurntOut();
    void TellAnimalsRepaired();
    // The building leaves the map: its creatures go with it.
    void ReleaseAnimals();
    // Every frame while the level runs: the actor dances for an audience,
    // the farm's animals follow its swineherd.
    void UpdateAnimals();
    // What a shot of this building (a defensive tower) takes off an enemy's
    // health; it follows the upgrade level.
    float GetDamage() const { return damage; }

private:
    Array<Creature*> animals;

    // ---- Arrivals: the villager lists (members, visitors, queue) keep the
    // order a save gave them, and a pig farm its keeper. A building's state
    // is read before the villagers rejoin it, so it keeps the saved ids until
    // they have.
public:
    void RestoreSavedListOrder();

private:
    std::array<std::vector<int32_t>, 3> savedListIds;
    int32_t savedKeeperId = -1;

    // ---- Resident buttons (BuildingActionButton.cpp): one button per member
    // of a ForesterHut or PigFarm, in a row above the building; a click on
    // one sends that villager away.
public:
    // Takes the button off the building: its villager loses the tint, the
    // row closes up and the button is deleted at the next safe point.
    void RemoveResidentButton(BuildingActionButton* button);

private:
    struct ResidentButtonDelete
    {
        void operator()(BuildingActionButton* button) const;
    };
    using ResidentButtonPointer = std::unique_ptr<BuildingActionButton, ResidentButtonDelete>;
    // The building's frame: a button for every member that has none yet,
    // while the building works.
    void UpdateResidentButtons();
    bool HasResidentButton(const Worker* villager) const;
    void LayOutResidentButtons();
    std::vector<ResidentButtonPointer> residentButtons;
    // Taken off while no widget manager could delete them later.
    std::vector<ResidentButtonPointer> retiredResidentButtons;
};

// Draws the square picture as a clockwise pie from twelve o'clock, centred on
// the canvas origin, covering `fraction` (clamped to 0..1) of the circle.
void DrawRadialProgress(Canvas* canvas, Material* picture, Color colour, float fraction);
// The top-left corner of the 60 x 60 cell of "Images/Constructions/ActionIcons"
// that shows a BuildingRequest code over a building of that type, producing
// that ItemType (-1 none), of one square (small) or larger; false for codes
// without an icon.
bool GetActionIconCell(int code, bool small, int producedItem, int type, float& x, float& y);
// The selection picture (1 to 4) under a building being placed or pointed at.
int GetSelectionPictureNumber(int type, int footprintWidth, int footprintHeight);
// The cost of level `level` of a building type; empty for a level (or a
// type) the balance has no record of.
void GetBuildingCost(AmountList& out, int type, int level);

// Makes the building of a type 0..67, off the map and on no level; null
// (logged) for any other value.
std::unique_ptr<Building> CreateBuilding(int type);
// ---- Special building kinds
// The building of a kind with a class of its own; null for the other kinds.
std::unique_ptr<Building> CreateSpecialBuilding(int type);
