#pragma once
// The villager: the tribe member the player drags about and the buildings put
// to work. It is a creature with a gender and a home, a work outfit that
// chooses its animations, the goods it carries, its timed effects (hunger,
// strike, fire panic, happiness and the five wishes), the icons and speech
// bubbles over its head, its sounds and its block of the save.
//
// The class is written in several files, one per area: the villager itself
// (Stovik.cpp, StovikDraw.cpp, StovikSave.cpp), its tasks (StovikTasks.cpp),
// the running of its commands with its idle life and drag and drop
// (StovikCommands.cpp), the services the buildings call and its work search
// (StovikServices.cpp), and its wishes and timed effects (StovikWishes.cpp).
#include "framework/core/AmountList.h"
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "framework/core/WString.h"
#include "game/creatures/Creature.h"
#include "game/level/GameEventListener.h"
#include "game/level/StovikCodes.h"
#include "game/level/Worker.h"

#include <array>
#include <cstdint>
#include <memory>

class Animation;
class AnimationSequence;
class Building;
class Collectable;
class Dragon;
class ParticleEmitter;
class WheatFieldBuilding;

// The work clothes a villager wears; each has a male and a female animation
// file. The cleaning jobs use the builder's file and its "Clean" sequences.
enum StovikOutfit : int32_t
{
    OutfitIdler = 0,
    OutfitFireman = 1,
    OutfitBuilder = 2,
    OutfitWoodcutter = 3,
    OutfitFoodCollector = 4,
    OutfitSwineherd = 5,
    OutfitCleaner = 6,
    OutfitFarmer = 7,
    OutfitCount = 8,
};

// One splash of water thrown at a fire, drawn where it was thrown until its
// time runs out.
struct WaterDrop
{
    float time = 0.0f;     // seconds left; counts down by dt x rate
    float rate = 1.0f;     // the villager's speed factor when thrown
    int32_t direction = 0; // the villager's direction index when thrown
    Vector2 position;      // the villager's map position when thrown
};

// The head icons (the field icon) and the bubbles with their contents.
namespace StovikIcon
{
inline constexpr int32_t None = -1;
inline constexpr int32_t TalkBubble = 0;
inline constexpr int32_t ThoughtBubble = 1;
inline constexpr int32_t TalkText = 2;
inline constexpr int32_t TalkAngry = 3;
inline constexpr int32_t TalkGood = 4;
inline constexpr int32_t TalkCaution = 5;
inline constexpr int32_t TalkHappy = 6;
inline constexpr int32_t TalkHeart = 7;
inline constexpr int32_t WantBath = 8;
inline constexpr int32_t WantTheatre = 9;
inline constexpr int32_t WantCocktail = 10;
inline constexpr int32_t WantDino = 11;
inline constexpr int32_t WantFood = 12;
inline constexpr int32_t NoFood = 13;
// 14 + the item code of the first carried goods, for codes 0 to 7.
inline constexpr int32_t CarriedItem = 14;
inline constexpr int32_t CarriedItemCount = 8;
inline constexpr int32_t Panic = 22;
inline constexpr int32_t DecorHappy = 23;
inline constexpr int32_t Happy = 24;
inline constexpr int32_t Count = 25;
} // namespace StovikIcon

// The animations of one villager: found once by name in the outfit files of
// its gender, with the gaps filled from other outfits and directions.
struct StovikAnimations
{
    static constexpr int Directions = 4;
    using FourWay = std::array<AnimationSequence*, Directions>;

    std::array<AnimationSequence*, OutfitCount> drag{};
    std::array<FourWay, OutfitCount> walk{};
    std::array<FourWay, OutfitCount> run{};
    std::array<FourWay, OutfitCount> workA{};
    std::array<FourWay, OutfitCount> workB{};
    FourWay water{};
    AnimationSequence* newcomerDrag = nullptr;
    FourWay newcomerRun{};
    AnimationSequence* strike = nullptr;
    AnimationSequence* strikeNoHome = nullptr;
    std::array<AnimationSequence*, 3> eat{}; // by eating place
    AnimationSequence* yahoo = nullptr;
    AnimationSequence* cheer = nullptr;
    FourWay sitStart{};
    FourWay sitCycle{};
    AnimationSequence* idleFront = nullptr;
    AnimationSequence* idleAlt = nullptr;
    AnimationSequence* farmerIdle = nullptr;
    AnimationSequence* bath = nullptr;
    AnimationSequence* cocktail = nullptr;
    std::array<AnimationSequence*, 3> theatre{}; // by seat

    // The outfit files of a gender (0 male, 1 female) in outfit order, and
    // the leisure file; null where a file is missing.
    using Files = std::array<Animation*, OutfitCount>;
    void Fill(const Files& outfitFiles, Animation* leisureFile, int gender);
};

class Stovik : public Creature, public GameEventListener, public Worker
{
public:
    // The names the level gives new villagers.
    static constexpr const char16_t* DefaultMaleName = u"Mister X";
    static constexpr const char16_t* DefaultFemaleName = u"Missis Y";
    static constexpr int MaxPose = 6;

    // `name` becomes the creature's type name; gender 0 male, 1 female;
    // `home` may be null (homeless). The animations come from the level's
    // resources; a villager made before they are loaded draws no body.
    Stovik(const WString& name, int32_t gender, Building* home);
    ~Stovik() override;

    // ======== state every area of the villager reads ========
    int32_t GetOutfit() const { return outfit; }
    Collectable* GetFetchTarget() const { return fetchTarget; }
    // The pile it was sent for is gone or no longer wanted.
    void ForgetFetchTarget(const Collectable* pile)
    {
        if (fetchTarget == pile)
            fetchTarget = nullptr;
    }
    Dragon* GetRidingDragon() const { return ridingDragon; }
    int32_t GetLastWishMet() const { return lastWishMet; }
    int32_t GetIcon() const { return icon; }
    // The task of the top command (0 with an empty stack).
    int32_t GetCurrentTask() const override;
    int32_t GetCurrentAction() const override;
    bool HasPlan() const override { return !commands.IsEmpty(); }
    LevelEntity* GetCurrentTarget() const override;
    LevelEntity* GetCurrentSecondTarget() const override;
    bool IsAtCurrentTarget() const override;
    LevelSquare* GetSquare() const override { return Creature::GetSquare(); }
    bool HasTimedEffect(int32_t kind) const override { return Creature::HasTimedEffect(kind); }
    // The head point the icons and the wish sparkles are drawn about, in the
    // villager's own coordinates.
    Vector2 GetHeadPoint() const;

    // ---- the villager itself (Stovik.cpp, StovikDraw.cpp, StovikSave.cpp)
    void OnUpdate(float dt) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;
    // "CanWander", "CanWish", "setdir", "IsHidden", "Wish", "RunTo" and
    // "WalkTo"; names and values ignore case, other names do nothing.
    void SetVariable(const String& variable, const String& value) override;
    void OnAddedToLevel() override;
    void OnRemovedFromLevel() override;
    void DrawEntity(Canvas* canvas) override;
    void DrawOverlay(Canvas* canvas) override;
    // The top command starts again after a flight back.
    void OnLanded() override;
    bool LeavesTraces() override;
    AnimationSequence* GetCurrentAnimation() override;
    // Grows and shrinks the head icon and the bubble, also while the level
    // is blocked.
    void Tick(float dt) override;
    // A goal was met: an idle villager celebrates.
    void OnGoalEvent(int32_t code, Goal* goal) override;
    void SetCanWander(bool on) { canWander = on; }

    // ---- tasks (StovikTasks.cpp)
    // Replaces the villager's plan for a task code 0 to 27; then the outfit
    // is chosen again and the new top command starts.
    void SetTask(int32_t task, LevelEntity* target) override;
    // Gives up the level's Cauldron places and theatre seats it holds.
    void FreeLevelPlaces();

protected:
    // The steps of SetTask. Each task's plan returns true when the call ends
    // there (it gave another task or found nothing to do), false when the new
    // top command is to start.
    bool ReleaseOldPlan(int32_t task, LevelEntity* target);
    bool PlanIdle(LevelEntity* target, bool nextJob);
    bool PlanGoHome(Building* target);
    bool PlanWork(Building* building);
    bool PlanVisit(Building* building);
    bool PlanBuild(Building* building);
    bool PlanTalk(Stovik* partner);
    bool PlanFetch(LevelEntity* target);
    bool PlanQueue(Building* building);
    bool PlanLeaveAndRedo(Building* building);
    bool PlanLeaveLevel();
    bool PlanProtest(int32_t task);
    bool PlanFirePanic();
    bool PlanFlee(LevelEntity* enemy);
    bool PlanAdmireHome(Building* home);
    bool PlanLeaveScriptRect();
    // Stops a strike so that the striker goes to eat: hungry again, and the
    // strike starts anew when it is picked up.
    void InterruptStrike();
    // The villager's call as it sets off to work, outside the menu village.
    void StartWorkVoice();
    // Pushes copies of `command` along a path to the point (the path's first
    // point on top); false, nothing pushed, when there is no path.
    bool PushPathTo(const Vector2& point, const CreatureCommand& command, const Building* crossing);
    // The same to the front of the building (front) or to stand at it.
    bool PushPathToBuilding(const Building& building, bool front, const CreatureCommand& command);
    // The building on the villager's square, or null.
    Building* BuildingUnder() const;
    // The screen point of the building's anchor square moved by pixels.
    Vector2 AnchorPoint(const Building& building, float dx, float dy) const;
    // Puts a hidden villager on the first point of its way out of the
    // building, on whole pixels.
    void StepOutOf(const Building& building);
    // Whether a body rectangle at the point overlaps a building.
    bool BodyOverlapsBuilding(const Vector2& point) const;

public:
    // ---- command processing, idle life, drag and drop (StovikCommands.cpp)
    void ProcessCommand() override;
    void OnCommandDone(const CreatureCommand& command) override;
    void MoveStep(float dt) override;
    void OnStep(int frameIndex) override;
    void OnMoved() override;
    bool FindPath(Array<Vector2>& path, float x, float y, const Building* target) override;
    void OnRelease(float x, float y, int button) override;
    bool CanBeDragged() override;
    void DragTo(float x, float y) override;
    bool CanDropHere() override;
    // The three ways a new villager comes: walking in from the nearest
    // arrival point after `delay` seconds hidden, standing in front of its
    // home at once, or (a converted character) walking to its new home.
    void ArriveAtNewHome(float delay);
    void AppearAtHome();
    void WalkToNewHome();
    // The level script's "RunTo" and "WalkTo": a walk (or run) to the screen
    // point with task 26 that fires the human event MoveFinished at its end.
    void StartScriptedMove(const Vector2& point, bool run);

protected:
    // What the top command starts with, by action.
    void StartPose(CreatureCommand& command);
    void StartWander();
    void StartWork();
    void StartPanic();
    void StartTalk();
    void ChooseDepot();
    // At the pile it was sent for: takes its goods and the pile leaves.
    void TakeFetchTarget();
    void GoOnToLeisure();
    void LeaveTheLevel();
    // The per-frame parts of MoveStep.
    void UpdateHungerPose(float dt);
    bool ReturnToVillageArea();
    void UpdateMenuDemonstration(float dt);
    void UpdateTalkChance(float dt);
    void UpdateHomeLife(float dt);
    void UpdateBuildingWish(float dt);
    // The highlights of what the carried villager is over.
    void ClearDropHints();
    // The pile on the villager's square that a drop would send it for, when
    // the level lets villagers be dropped on piles; null for none.
    Collectable* PileToFetchHere() const;
    // Fetching with the goods already in hand.
    bool IsDeliveringGoods() const;
    // With the wish for a flight, the first dragon on the villager's square
    // (readyToRide: the first that is free to give a ride now).
    Dragon* DragonHere(bool readyToRide) const;
    // After a refused drop: go on with the old plan from the nearest free
    // point.
    void RefuseDrop(const CreatureCommand& old);

public:
    // ---- services and work search (StovikServices.cpp)
    bool IsIdle() const override;
    bool HasBlockingEffect() const override;
    bool IsWorkingAt(const Building* building) const override;
    bool IsLastIdleVillager() const override;
    // Drops every command (the villager leaves the buildings they bound it
    // to) and leaves a fresh wait.
    void ClearCommands();
    void DropTaskCommands(int32_t task, bool leave) override;
    void SkipWalk() override;
    void RemoveEffectCommands(int32_t tag);
    // Chooses the outfit for the top command's task and target.
    void SelectOutfit();
    float GetMoveSpeed() override;
    float GetSpeedFactor() override;
    bool FindWork();
    Vector2 PlanWorkAt(Building* building);
    void ReleaseWorkplace();
    void ComputeCrowding();
    void StartAt(const Vector2& point);
    // The building leaves the level: the villager's plan and its links no
    // longer name it.
    void ForgetBuilding(const Building* building) override;

    // ---- wishes and timed effects (StovikWishes.cpp)
    void StartTimer(int32_t kind) override;
    void StopTimer(int32_t kind, int32_t expired, bool quiet) override;
    void TickTimers(float dt) override;
    void SetWish(WishKind wish);
    void SetCanWish(bool on);
    // The wish check of an ended wish period: may start a wish (or its
    // delay) the level's leisure buildings serve.
    void RunWishCheck();

protected:
    // The villager's block fields in save order, for the writer and the reader
    // alike (Self is a const Stovik when writing); StovikSave.cpp.
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    // ---- the villager's fields; adding one that is saved means adding it to
    // DumpFields too.
    int32_t outfit = OutfitIdler;
    // Idle variant 0-6, eating place 0-2 or theatre seat 0-2.
    int32_t pose = 0;
    Collectable* fetchTarget = nullptr;
    Dragon* ridingDragon = nullptr;
    // Highlighted while the villager is carried over them; not saved.
    Building* dropHintBuilding = nullptr;
    Collectable* dropHintCollectable = nullptr;
    Creature* dropHintCreature = nullptr;
    // Happy effects waiting while a blocking effect or Hunger runs.
    Array<TimedEffect> pendingEffects;
    int32_t lastWishMet = -1;
    // -1 for a wish without limit.
    float wishDuration = 0.0f;
    float wishTimer = 0.0f;
    bool strikeInterrupted = false;
    bool canWander = true;
    bool canWish = true;
    float buildingWishTimer = 0.0f;
    float talkTimer = 0.0f;
    float homeTime = 0.0f;
    float homePause = 0.0f;
    Array<WaterDrop> waterDrops;
    float fleeTimer = 0.0f;
    bool cheersYahoo = false;
    float hungerIconClock = 0.0f;
    bool newArrival = true;
    float hungerPoseTimer = 0.0f;
    bool hungerPoseFront = true;
    int32_t icon = StovikIcon::None;
    int32_t iconLeaving = StovikIcon::None;
    float iconScale = 0.0f;
    int32_t bubble = StovikIcon::None;
    int32_t bubbleLeaving = StovikIcon::None;
    int32_t bubbleContent = StovikIcon::None;
    float bubbleScale = 0.0f;
    float sleepSoundTimer;
    float menuActionTimer = 0.0f;
    // Saved and restored; nothing sets it.
    uint8_t reserved = 0;
    bool eatingSoundOn = false;
    bool cheeringSoundOn = false;
    float strikeSoundTimer;
    bool idleAltPlaying = false;
    float screamTimer = 5.0f;
    bool screaming = false;
    std::unique_ptr<ParticleEmitter> smileEmitter;
    std::unique_ptr<ParticleEmitter> wishEmitter;
    StovikAnimations animations;

private:
    // An axe stroke shakes the tree it falls on.
    void ShakeChoppedTree(const CreatureCommand& stroke);
    // The burst of stars over the head that tells a wish came.
    void StartWishEmitter();
    // ---- wishes and timed effects: the running wishes end silently; the
    // happy effects wait while a blocking effect or hunger runs, and come
    // back when none does.
    void DropWishes();
    void DeferHappyEffects();
    void RestoreDeferredEffects();
    void ScaleSpeed(float factor, bool alsoMove);

    // The icon and bubble the villager shows now.
    int32_t ChooseIcon() const;
    void UpdateSounds(float dt);
    void DrawHeadIcon(Canvas* canvas, const Vector2& head);
    void DrawBubble(Canvas* canvas, const Vector2& head);

    // ---- Special buildings: the wheat field is worked cell by cell
    // (StovikFieldWork.cpp). One work cycle on the field's next cell; the
    // point where the villager works it.
    Vector2 PlanFieldWorkAt(WheatFieldBuilding& field);
    // The harvest of the command's cell starts: the cell is cleared.
    void StartHarvestCell(const CreatureCommand& command);
};

// The villager behind a worker the buildings list: every worker is one.
inline Stovik* VillagerOf(Worker* worker)
{
    return static_cast<Stovik*>(worker);
}
