#pragma once
// A level's objectives. Each goal is built from one element of the level
// file's "Goals" section (or rebuilt from a save), knows what it counts and
// when it is met, and is updated once per frame by its level; the level is
// complete when every goal is met.
//
// A goal starts at once, after another goal is first met (startsAfterGoalId),
// or only when a level script activates it (dontAutoStart). While started it
// is evaluated every frame and may be met, unmet and met again; a goal with
// triggerStyle locks the first time it is met. Goals that count game events
// (GoalWithListener) hear them from their construction on, so events before
// the goal starts still count; MeetWishes and KillEnemies are the exceptions
// and count only while started.
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"
#include "game/level/GameEventListener.h"

#include <cstdint>
#include <memory>

class Building;
class GameStateDump;
class LevelScreen;
struct LevelElement;

// The number of a goal class: the same in the level file (by element name)
// and in the save.
namespace GoalKind
{
inline constexpr int OwnBuilding = 0;
inline constexpr int Income = 1;
inline constexpr int CollectResources = 2;
inline constexpr int Population = 3;
inline constexpr int PutOutFire = 4;
inline constexpr int RepairBuilding = 5;
inline constexpr int UpgradeBuilding = 6;
inline constexpr int SolvePuzzle = 7;
inline constexpr int RemoveGarbage = 8;
inline constexpr int MeetWishes = 9;
inline constexpr int KillEnemies = 10;
inline constexpr int GetWorkers = 11;
inline constexpr int ExhaustSources = 12;
inline constexpr int PickupItems = 13;
inline constexpr int GroupOfGoals = 14;
inline constexpr int KickAway = 15;
inline constexpr int Count = 16;
} // namespace GoalKind

// The XML element name of a kind ("OwnBuilding" ...); null outside 0..15.
const char* GoalKindName(int kind);

enum class GoalStatus : int32_t
{
    Unmet = 0,
    Met = 1,
    JustMet = 2,   // the frame in which the goal became met
    JustUnmet = 3, // the frame in which a met goal became unmet
};

class Goal
{
public:
    Goal(int kind, LevelScreen& level);
    virtual ~Goal();
    Goal(const Goal&) = delete;
    Goal& operator=(const Goal&) = delete;

    // The save block; the kinds append theirs after the base's.
    virtual void WriteDump(GameStateDump& dump) const;
    virtual void ReadDump(GameStateDump& dump);
    // What the goal's HUD entry shows under its text ("3 left"); empty by default.
    virtual WString GetProgressText() const;
    // shortTitle when given, else title.
    virtual WString GetDescription() const;
    virtual void Start();
    // Locks the goal: it is no longer evaluated.
    virtual void Complete();
    // Once for every goal each time the level is shown.
    virtual void OnLevelShown() {}
    virtual void HighlightTargets(bool hovered) { (void)hovered; }
    virtual bool IsGarbageGoal() const { return false; }
    // Whether a met wish or a building's event would count for this goal
    // (the HUD's flying icons and the building's counting goal ask).
    virtual bool CountsWish(int32_t code, Stovik* villager) const;
    virtual bool CountsBuilding(int32_t code, Building* building) const;
    // One attribute of the goal's element; true when the goal knows it.
    // Names are compared ignoring case; unknown ones are ignored.
    virtual bool ParseAttribute(const WString& name, const WString& value);
    virtual bool IsCompleted() = 0;

    // Once per frame, in list order: evaluates a started goal, moves its
    // status and starts the goals that wait for it.
    void Update();

    int GetKind() const { return kind; }
    LevelScreen& GetLevel() const { return level; }
    const String& GetId() const { return id; }
    const WString& GetTitle() const { return title; }
    const WString& GetShortTitle() const { return shortTitle; }
    const String& GetStartsAfterGoalId() const { return startsAfterGoalId; }
    GoalStatus GetStatus() const { return status; }
    bool IsMetNow() const { return status == GoalStatus::Met || status == GoalStatus::JustMet; }
    bool IsStarted() const { return started; }
    bool IsLocked() const { return locked; }
    bool IsInvisible() const { return invisible; }
    bool HidesWhenCompleted() const { return hideWhenCompleted; }
    bool IsDontAutoStart() const { return dontAutoStart; }
    // Written each frame by the goal's HUD entry: the pointer is over it.
    void SetHovered(bool on) { hovered = on; }

protected:
    // The common "n left" text: empty once met (while no flying icon is on
    // its way), else the remaining count when the target is above 1 and not
    // yet reached.
    WString RemainText(int target, int shown) const;
    // The shown count follows the counted one once no flying icon is on its
    // way to this goal.
    void CatchUpShown(int& shown, int counted) const;

    LevelScreen& level;

private:
    void RunHighlightStep();
    // The base block's fields in save order, for the writer and the reader
    // alike (Self is a const Goal when writing); each kind lists its own after
    // them the same way.
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    int kind;
    WString title;
    WString shortTitle;
    bool invisible = false;
    String id;
    bool triggerStyle = false;
    bool hideWhenCompleted = false;
    String startsAfterGoalId;
    bool dontAutoStart = false;
    bool started = false;
    bool locked = false;
    bool lastResult = false;
    GoalStatus status = GoalStatus::Unmet;
    bool hovered = false;
    bool highlighted = false;
};

// A goal that counts game events: its listener joins the level's listeners
// when it is made (MeetWishes and KillEnemies: when started) and leaves them
// when the goal completes or goes.
class GoalWithListener : public Goal, public GameEventListener
{
public:
    GoalWithListener(int kind, LevelScreen& level);
    ~GoalWithListener() override;

    void Start() override;
    void Complete() override;
    void ReadDump(GameStateDump& dump) override;

private:
    bool ListensOnlyWhileStarted() const;
};

// A goal about buildings of one kind (or any), with an optional name, upgrade
// level, income bonus and happiness that they must reach.
class BuildingGoal : public GoalWithListener
{
public:
    BuildingGoal(int kind, LevelScreen& level);

    void WriteDump(GameStateDump& dump) const override;
    void ReadDump(GameStateDump& dump) override;
    WString GetDescription() const override;
    bool ParseAttribute(const WString& name, const WString& value) override;

    // The building stands finished on the grid (burnt out only with
    // includeBurntOut) and passes every filter of the goal.
    bool MatchesBuilding(const Building& building, bool includeBurntOut) const;

    int GetBuildingKind() const { return buildingKind; }
    int GetUpgrades() const { return upgrades; }
    int GetCount() const { return count; }
    int GetHappinessLevel() const { return happinessLevel; }
    const Array<int>& GetServices() const { return services; }
    int GetProgress() const { return progress; }

protected:
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io);

    int buildingKind = -2; // BuildingType; -2 any
    String buildingId;
    int upgrades = 0;
    int count = 1;
    int incomeBonus = 0; // percent
    int happinessLevel = 0;
    Array<int> services;
    bool noRemainsText = false;
    int progress = 0;
};

// The goal of one "Goals" element; null for an element name that is no goal
// kind. Goals that neither wait for another goal nor for a script start now.
std::unique_ptr<Goal> CreateGoalFromXml(const LevelElement& element, LevelScreen& level);
// A goal of the kind with its constructor's defaults, as a restore makes it;
// null outside 0..15.
std::unique_ptr<Goal> CreateGoalOfKind(int kind, LevelScreen& level);

// Text helpers the kinds share.
// The localised display name of a building type ("Hud.BuildingName.<Type>").
WString GoalBuildingDisplayName(int type);
// Names compare ignoring case; an empty filter passes every name.
bool GoalNamePasses(const String& filter, const String& name);
