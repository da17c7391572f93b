// The villager's tasks: what each task code the buildings, the level and the
// villager itself give it plans. A task replaces the plan by a few commands
// pushed on the stack (the last pushed runs first); the command processing
// then runs them.
#include "game/creatures/Stovik.h"

#include "framework/core/Random.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingLevelRecords.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/Dragon.h"
#include "game/creatures/LevelCreatures.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Leaves the last three constructor arguments at false and zero. Planners that need a partner, a
// point, a move or an amount set those fields on the returned command before they push it.
CreatureCommand Command(int32_t task, LevelEntity* target, bool atTarget, int32_t action,
                        float time, int32_t tag = 0)
{
    return CreatureCommand(task, target, atTarget, action, time, tag, false, 0.0f, 0.0f);
}

// A range test on the enum's order: each value from Hut to SavageHut counts as a dwelling, so a
// type inserted between the two becomes a home that PlanGoHome may choose.
bool IsDwelling(int type)
{
    return type >= BuildingType::Hut && type <= BuildingType::SavageHut;
}

// Where a Cauldron's three eaters stand, in grid offsets from its anchor.
constexpr float kEatingPlaces[3][2] = {{-0.7f, -0.85f}, {0.7f, -0.9f}, {-0.7f, 0.5f}};
// Where a theatre's three seats are, in pixels from its anchor square.
constexpr float kTheatreSeats[3][2] = {{122.0f, 95.0f}, {79.0f, 116.0f}, {130.0f, 57.0f}};
// How long a meal at the Cauldron lasts when its kind gives no time.
constexpr float kDefaultMealTime = 5.0f;
// A queued villager farther than this from its spot runs there.
constexpr float kQueueCatchUpDistance = 50.0f;

// One of the three places: a random empty one, or place 0 (which passes to
// the newcomer) when all are held.
int ChoosePlace(const LevelScreen& level, bool seats)
{
    std::vector<int> empty;
    // Example: with only place 1 held, the list becomes {0, 2}, and a draw of 0 or 1 then picks
    // place 0 or 2.
    for (int i = 0; i < LevelCreatures::VillagerPlaceCount; ++i)
        if ((seats ? level.GetCreatures().GetTheatreSeat(i)
                   : level.GetCreatures().GetEatingPlace(i)) == nullptr)
            empty.push_back(i);
    // This also keeps the draw below from being asked for a number out of zero.
    if (empty.empty())
        return 0;
    return empty[static_cast<size_t>(RandomInt(static_cast<int>(empty.size())))];
}

// Paths are stored from the goal back to the start, so Last() is the waypoint nearest the walker.
// The stretch from the walker to it is added here: from (0, 0) to a last point (3, 4) that is 5
// more. An empty path measures 0 and so beats longer ones in the searches for the shortest.
float PathLength(const Array<Vector2>& path, const Vector2& from)
{
    if (path.IsEmpty())
        return 0.0f;
    return PathSearch::GetPathLength(path) + (path.Last() - from).Length();
}
} // namespace

// ---- helpers the tasks share

Building* Stovik::BuildingUnder() const
{
    return square != nullptr ? dynamic_cast<Building*>(square->building) : nullptr;
}

Vector2 Stovik::AnchorPoint(const Building& building, float dx, float dy) const
{
    const LevelSquare* anchor = building.GetAnchorSquare();
    // Without an anchor the villager's own position stands in, so a command that uses the point
    // keeps it where it is.
    if (anchor == nullptr)
        return mapPosition;
    return Vector2(anchor->x + dx, anchor->y + dy);
}

// The walk goes on top of the stack and therefore runs before what is already there. Callers push
// the action for the arrival first and the path after it. False means that no walk was planned,
// and the caller decides whether the task can go on without one.
bool Stovik::PushPathTo(const Vector2& point, const CreatureCommand& command,
                        const Building* crossing)
{
    Array<Vector2> path;
    if (!FindPath(path, point.x, point.y, crossing))
        return false;
    return PushPathCommands(path, command);
}

// The tasks pass front as false on the way into a building and true on the way out of it.
bool Stovik::PushPathToBuilding(const Building& building, bool front,
                                const CreatureCommand& command)
{
    Array<Vector2> path;
    if (!FindPathToBuilding(path, building, front))
        return false;
    return PushPathCommands(path, command);
}

void Stovik::StepOutOf(const Building& building)
{
    // The villager is moved at once instead of walking. Only the emptiness of the path matters
    // here, not the result of the search: the last element is the first waypoint of the way out,
    // and without one the villager stays where it is.
    Array<Vector2> path;
    FindPathToBuilding(path, building, true);
    if (!path.IsEmpty())
        SetMapPosition(path.Last().Rounded());
}

bool Stovik::BodyOverlapsBuilding(const Vector2& point) const
{
    return level != nullptr && level->GetCreatures().IsBodyOnBuilding(point);
}

void Stovik::FreeLevelPlaces()
{
    if (level == nullptr)
        return;
    // Only places held by this villager are emptied. Another one may have taken over place 0 in
    // the meantime and must keep it.
    for (int i = 0; i < LevelCreatures::VillagerPlaceCount; ++i)
    {
        if (level->GetCreatures().GetEatingPlace(i) == this)
            level->GetCreatures().SetEatingPlace(i, nullptr);
        if (level->GetCreatures().GetTheatreSeat(i) == this)
            level->GetCreatures().SetTheatreSeat(i, nullptr);
    }
}

void Stovik::StartWorkVoice()
{
    if (level->IsMenuLevel())
        return;
    static const char* const kWoman[] = {"Sounds/WorkStartWoman01", "Sounds/WorkStartWoman02"};
    static const char* const kMan[] = {"Sounds/WorkStartMan01", "Sounds/WorkStartMan02"};
    const char* const* voices = gender == 1 ? kWoman : kMan;
    // The draw indexes the chosen table directly, so its bound of 2 has to match the number of
    // voices in both tables.
    level->GetCreatures().StartWorkVoice(String(voices[RandomInt(2)]));
}

// Ends the strike because the villager is being served or is queuing for it. The flag records that
// the strike was cut short, and the hunger effect is started in its place. PlanVisit and PlanQueue
// call this only while the strike effect is running.
void Stovik::InterruptStrike()
{
    StopTimer(EffectStrike, 0, true);
    strikeInterrupted = true;
    StartTimer(EffectHunger);
}

// ---- SetTask

void Stovik::SetTask(int32_t task, LevelEntity* target)
{
    if (level == nullptr)
        return;
    // The old plan lets go first, so that the planners below find its places, its pile and its
    // partner free. True means the new task was folded into the running plan and nothing more is
    // to be done.
    if (ReleaseOldPlan(task, target))
        return;
    auto* building = dynamic_cast<Building*>(target);
    // A planner returns true when nothing is left for the end of this method: either a nested
    // SetTask has already planned and started something, or the present plan is to go on
    // untouched. Returning false leads to the outfit choice and the first command below.
    bool done = false;
    switch (task)
    {
    case StovikTask::Idle:
        done = PlanIdle(target, false);
        break;
    case StovikTask::Resume:
    {
        // Task and target are read from the top command before it is dropped. With Work for a
        // building on top, this ends in SetTask(Work, building), which plans the way there afresh
        // from the present position.
        int32_t t = GetCurrentTask();
        LevelEntity* g = commands.IsEmpty() ? nullptr : commands.Last().target;
        // A resume never resumes itself.
        if (t == StovikTask::Resume)
            t = StovikTask::Idle;
        DropTaskCommands(t, true);
        SetTask(t, g);
        return;
    }
    case StovikTask::GoHome:
        done = PlanGoHome(building);
        break;
    case StovikTask::Work:
        done = PlanWork(building);
        break;
    case StovikTask::Visit:
        done = PlanVisit(building);
        break;
    case StovikTask::NextJob:
        done = PlanIdle(target, true);
        break;
    case StovikTask::Build:
        done = PlanBuild(building);
        break;
    case StovikTask::Talk:
        done = PlanTalk(dynamic_cast<Stovik*>(target));
        break;
    case StovikTask::Fetch:
        done = PlanFetch(target);
        break;
    case StovikTask::Queue:
        done = PlanQueue(building);
        break;
    case StovikTask::LeaveAndRedo:
        done = PlanLeaveAndRedo(building);
        break;
    case StovikTask::LeaveLevel:
        done = PlanLeaveLevel();
        break;
    // Both protests share one planner. The task code only decides which tag their commands carry.
    case StovikTask::HomelessProtest:
    case StovikTask::Strike:
        done = PlanProtest(task);
        break;
    case StovikTask::FirePanic:
        done = PlanFirePanic();
        break;
    case StovikTask::Smile:
        if (Balance::enableSmileEffectOnHuman && smileEmitter != nullptr)
            smileEmitter->Start();
        // The smile has no command of its own, so the villager goes straight on: an idle one looks
        // for a job, a busy one plans its present task again.
        SetTask(IsIdle() ? StovikTask::NextJob : StovikTask::Resume, nullptr);
        return;
    case StovikTask::RideDragon:
    {
        auto* dragon = dynamic_cast<Dragon*>(target);
        ridingDragon = dragon;
        DropTaskCommands(StovikTask::Queue, true);
        commands.Add(Command(StovikTask::RideDragon, nullptr, false, StovikAction::Hidden, -1.0f));
        // The rider has left the nest's queue: the ones behind move up.
        if (Building* nest = dragon != nullptr ? dragon->GetNest() : nullptr)
        {
            // The loop runs over a copy, because each SetTask below plans the queue anew and may
            // change the building's own list while doing so.
            const Array<Worker*> queued = nest->GetVisitorQueue();
            for (Worker* waiting : queued)
                if (waiting != this)
                    waiting->SetTask(StovikTask::Queue, nest);
        }
        break;
    }
    case StovikTask::SetDownByDragon:
        if (target != nullptr)
            SetMapPosition(target->GetMapPosition());
        // The link is cleared before the next plan, so a later task does not call the dragon to
        // account for a rider it no longer has.
        ridingDragon = nullptr;
        // The bottom command always stays.
        if (commands.GetCount() > 1)
            commands.RemoveAt(commands.GetCount() - 1);
        SetVisible(true);
        break;
    case StovikTask::Flee:
        done = PlanFlee(target);
        break;
    case StovikTask::AdmireHome:
        done = PlanAdmireHome(building);
        break;
    case StovikTask::Celebrate:
    {
        // A random start of the clock between 0 and 9 keeps villagers who celebrate together out
        // of step. The short celebration starts at 0 instead.
        animationClock = Random01() * 9.0f;
        cheersYahoo = RandomInt(2) == 1;
        commands.Add(
            Command(StovikTask::Celebrate, nullptr, false, StovikAction::Celebrate, -1.0f));
        // A villager cheering inside a building that cannot be walked on is placed on free ground
        // next to it. The celebration itself has no walk in its plan.
        const Building* under = BuildingUnder();
        if (under != nullptr && !under->IsWalkable())
            SetMapPosition(FindNearestFreePoint(mapPosition.x, mapPosition.y));
        break;
    }
    case StovikTask::StopCelebrating:
        // Takes off the top command and then one more if that is a celebration, sparing the bottom
        // command both times. From Idle, Work, Celebrate it leaves Idle, Work; from Idle,
        // Celebrate it leaves Idle.
        if (commands.GetCount() > 1)
            commands.RemoveAt(commands.GetCount() - 1);
        if (commands.GetCount() > 1 && commands.Last().action == StovikAction::Celebrate)
            commands.RemoveAt(commands.GetCount() - 1);
        break;
    case StovikTask::ShortCelebration:
        animationClock = 0.0f;
        cheersYahoo = RandomInt(2) == 1;
        commands.Add(
            Command(StovikTask::ShortCelebration, nullptr, false, StovikAction::Celebrate, 2.6f));
        break;
    case StovikTask::Hold:
        // Only an idle villager is held. For a busy one the method ends here, without choosing an
        // outfit or processing a command.
        if (GetCurrentTask() != StovikTask::Idle)
            return;
        commands.Add(Command(StovikTask::Hold, nullptr, false, StovikAction::Wait, -1.0f));
        break;
    case StovikTask::LeaveScriptRect:
        done = PlanLeaveScriptRect();
        break;
    default:
        // Refresh (2), 16 and the scripted move (26) push nothing of their own.
        break;
    }
    if (done)
        return;
    if (commands.IsEmpty())
        ClearCommands();
    // The outfit is chosen once the stack is complete, then the new top command is started within
    // the same call.
    SelectOutfit();
    ProcessCommand();
}

// Gives back what the old plan holds outside this villager: the pile's carrier mark, the talk
// partner, the dragon, the level's places and the farm keeper's post. It returns true only when a
// delivery is under way and the new task has been attached to its end.
bool Stovik::ReleaseOldPlan(int32_t task, LevelEntity* target)
{
    // Read before anything is cleared, since the branches below empty the stack and the later test
    // for Fetch still needs the old task.
    const int32_t current = GetCurrentTask();
    if (fetchTarget != nullptr)
    {
        // The mark is removed only if it still names this villager, as the pile may have been
        // given to another carrier.
        if (fetchTarget->GetCarrier() == this)
            fetchTarget->SetCarrier(nullptr);
        fetchTarget = nullptr;
        carried.RemoveAll();
        ClearCommands();
    }
    else if (current == StovikTask::Talk)
    {
        // The partner is read before the stack is cleared, and the stack is cleared before the
        // partner is told. The partner's own SetTask comes through here too and looks back at this
        // villager; finding it no longer talking, it does not call back, which ends the recursion.
        auto* partner = dynamic_cast<Stovik*>(commands.Last().other);
        ClearCommands();
        if (partner != nullptr && partner != this && partner->GetCurrentTask() == StovikTask::Talk)
            partner->SetTask(StovikTask::Idle, nullptr);
    }
    else if (current == StovikTask::RideDragon && task != StovikTask::SetDownByDragon)
    {
        // Called off the dragon's back: the dragon lets go of its rider (it
        // sets this villager down first) and roams again.
        Dragon* dragon = ridingDragon;
        // Cleared before the dragon is told, because the dragon answers by setting this villager
        // down, which is another SetTask on the same object.
        ridingDragon = nullptr;
        if (dragon != nullptr && dragon->GetLevel() != nullptr)
            dragon->SetTask(DragonTask::Roam, nullptr);
    }

    FreeLevelPlaces();

    const Building* under = BuildingUnder();
    if (under != nullptr)
    {
        const int type = under->GetBuildingType();
        // In these two buildings a villager can be inside and still visible, so visibility alone
        // does not tell that it must be brought out. It is left in place while its top command
        // still targets the building.
        const bool servedInside =
            (type == BuildingType::Theatre || type == BuildingType::BathHouse) &&
            (commands.IsEmpty() || commands.Last().target != under);
        // Hidden villagers are put at the entrance before the new plan is made, so that its path
        // starts outside.
        if (!IsVisible() || servedInside)
            StepOutOf(*under);
    }
    // Forgotten for every new task; the delivery case just below sets it again.
    leisureBuilding = nullptr;

    // Goods on their way to the stock are delivered first; the villager goes
    // to the leisure building afterwards.
    if (current == StovikTask::Fetch && (task == StovikTask::Queue || task == StovikTask::Visit))
    {
        // PlanFetch pushes NextJob first, so it runs last, after the goods are delivered. Turning
        // that one command into ToLeisure keeps the rest of the delivery as it is and sends the
        // villager on to the target afterwards.
        for (CreatureCommand& command : commands)
            if (command.task == StovikTask::Fetch && command.action == StovikAction::NextJob)
            {
                command.action = StovikAction::ToLeisure;
                command.target = target;
                break;
            }
        leisureBuilding = dynamic_cast<Building*>(target);
        return true;
    }
    // Goods a villager carries while it turns to something else stay where
    // it stands: the pile that holds them is made by the collectables, which
    // hand the carried goods over when they come; until then the villager
    // keeps them.

    // A keeper called away gives up the farm's place.
    if (!commands.IsEmpty())
        if (auto* workplace = dynamic_cast<Building*>(commands.Last().target);
            workplace != nullptr && workplace->GetKeeper() == this)
            workplace->SetKeeper(nullptr);
    return false;
}

// ---- the tasks

bool Stovik::PlanIdle(LevelEntity* target, bool nextJob)
{
    // A plain Idle forgets the building to return to. The search for a next job keeps it, since it
    // is one of the fallbacks further down.
    if (!nextJob)
        returnBuilding = nullptr;
    // While a blocking effect lasts, no idle plan is made and the stack keeps its commands, apart
    // from the effect commands removed when a target is given.
    if (HasBlockingEffect())
    {
        if (target != nullptr)
            RemoveEffectCommands(0);
        return true;
    }
    const int32_t current = GetCurrentTask();
    // The call comes from a building other than the one being visited or queued for, such as a
    // workplace letting its people go. Only the work and build commands further down the stack are
    // dropped, and the visit goes on.
    if ((current == StovikTask::Visit || current == StovikTask::Queue) && target != nullptr &&
        target != commands.Last().target)
    {
        DropTaskCommands(StovikTask::Work, true);
        DropTaskCommands(StovikTask::Build, true);
        return true;
    }
    if (nextJob)
    {
        // Without work the fallbacks are tried in order: a new arrival admires its home unless
        // that is the main building, then an interrupted villager returns to its building if the
        // balance allows it, and otherwise it idles.
        if (!FindWork())
        {
            if (newArrival && home != nullptr &&
                home->GetBuildingType() != BuildingType::MainBuilding)
            {
                // Cleared before the nested call, so a job search started from within it does not
                // send the villager to admire the home again.
                newArrival = false;
                SetTask(StovikTask::AdmireHome, home);
            }
            else if (returnBuilding != nullptr && Balance::returnAfterInterrupt)
            {
                newArrival = false;
                SetTask(StovikTask::Work, returnBuilding);
            }
            else
            {
                newArrival = false;
                SetTask(StovikTask::Idle, nullptr);
            }
        }
        newArrival = false;
        return true;
    }
    ClearCommands();
    // Wandering lies at the bottom of the plan; the run out of the way pushed below comes first
    // and uncovers it when it is finished.
    commands.Add(Command(StovikTask::Idle, nullptr, false, StovikAction::Wander, -1.0f));
    // Three cases need the villager moved: visible in a building, it runs out; on a square with an
    // occupant, it runs to the nearest free point; hidden in a building, it is set outside at
    // once.
    Building* under = BuildingUnder();
    if (under != nullptr && IsVisible())
        PushPathToBuilding(*under, true,
                           Command(StovikTask::Idle, nullptr, false, StovikAction::Run, -1.0f));
    else if (under == nullptr && square != nullptr && square->occupant != nullptr)
        PushPathTo(FindNearestFreePoint(mapPosition.x, mapPosition.y),
                   Command(StovikTask::Idle, nullptr, false, StovikAction::Run, -1.0f), nullptr);
    else if (under != nullptr)
        StepOutOf(*under);
    return false;
}

bool Stovik::PlanGoHome(Building* target)
{
    homeTime = 0.0f;
    ClearCommands();
    Building* dwelling = target;
    if (dwelling == nullptr)
    {
        // Without a given home the nearest one is sought by the length of the walk, not by the
        // straight distance, so a hut behind an obstacle can lose to one farther off.
        float best = std::numeric_limits<float>::max();
        for (GridBuilding* listed : level->GetBuildings())
        {
            auto* b = dynamic_cast<Building*>(listed);
            // Only a dwelling that is standing, working, not burning, bordering area 0 and below
            // its capacity qualifies. With a capacity of 3 and 3 members it is passed over.
            if (b == nullptr || !IsDwelling(b->GetBuildingType()) || b->IsBurning() ||
                b->IsBurnOut() || b->IsConstructionRequired() || !b->IsOperational() ||
                !b->BordersArea(0) || b->CountWorkers(false) >= b->GetCapacity())
                continue;
            // The dwelling itself is given as crossing, because the goal is the building's own
            // position and the search has to be allowed onto it.
            Array<Vector2> path;
            const Vector2 at = b->GetMapPosition();
            if (!FindPathBetween(path, mapPosition.x, mapPosition.y, at.x, at.y, b))
                continue;
            const float length = PathLength(path, mapPosition);
            if (length < best)
            {
                best = length;
                dwelling = b;
            }
        }
    }
    if (dwelling == nullptr)
    {
        SetTask(StovikTask::Idle, nullptr);
        return true;
    }
    dwelling->AddMember(this);
    // The stay inside is pushed first and the walk above it. A villager already in the dwelling
    // gets no walk and is hidden straight away.
    commands.Add(Command(StovikTask::GoHome, dwelling, true, StovikAction::Hidden, -1.0f));
    if (BuildingUnder() != dwelling &&
        !PushPathToBuilding(
            *dwelling, false,
            Command(StovikTask::GoHome, dwelling, false, StovikAction::Walk, -1.0f)))
    {
        SetTask(StovikTask::Idle, nullptr);
        return true;
    }
    return false;
}

bool Stovik::PlanWork(Building* building)
{
    ClearCommands();
    returnBuilding = nullptr;
    // Work is refused once the building has what it needs: with 2 workers needed and 2 counted,
    // the newcomer idles instead.
    if (building == nullptr || building->CountWorkers(false) >= building->GetWorkersNeeded())
    {
        SetTask(StovikTask::Idle, nullptr);
        return true;
    }
    building->AddMember(this);
    // A pig farm's keeper works outside in the pen; everyone else works
    // hidden inside.
    CreatureCommand work = Command(StovikTask::Work, building, true, StovikAction::Hidden, -1.0f);
    // A pig farm has one keeper's place, out in the pen; whoever comes while
    // it is taken helps hidden inside. Without the place taken the farm would
    // call its keeper anew in every frame.
    if (building->GetBuildingType() == BuildingType::PigFarm &&
        (building->GetKeeper() == nullptr || building->GetKeeper() == this))
    {
        // The keeper's post is taken here and given back by ReleaseOldPlan when the keeper turns
        // to another task.
        building->SetKeeper(this);
        work.action = StovikAction::Work;
        work.other = building;
    }
    commands.Add(work);
    // The run lies above the work command, so working begins only when the run is over. A villager
    // already inside starts at once.
    if (BuildingUnder() != building)
        PushPathToBuilding(*building, false,
                           Command(StovikTask::Work, building, false, StovikAction::Run, -1.0f));
    return false;
}

bool Stovik::PlanVisit(Building* building)
{
    if (building == nullptr)
    {
        SetTask(StovikTask::Idle, nullptr);
        return true;
    }
    // An idle villager gives up its workplace before a visit. A busy one keeps its commands
    // underneath and comes back to them when the visit is over.
    if (IsIdle())
        ReleaseWorkplace();
    // The visit takes the place of the waiting, so the queue commands must not come up again
    // afterwards.
    DropTaskCommands(StovikTask::Queue, true);
    if (HasTimedEffect(EffectStrike))
        InterruptStrike();
    building->AddMember(this);
    const LevelSquare* anchor = building->GetAnchorSquare();
    const auto c = static_cast<float>(anchor != nullptr ? anchor->column : 0);
    const auto r = static_cast<float>(anchor != nullptr ? anchor->row : 0);
    switch (building->GetBuildingType())
    {
    case BuildingType::Cauldron:
    {
        const int place = ChoosePlace(*level, false);
        // The place number is also kept as the pose, which ties the way the villager is shown to
        // the place it holds.
        pose = place;
        level->GetCreatures().SetEatingPlace(place, this);
        // The offsets are fractions of a grid square and are turned into screen coordinates here.
        // For an anchor at column 10, row 6, place 1 lies at column 10.7, row 5.1.
        const Vector2 point =
            level->GetGrid().GridToScreen(c + kEatingPlaces[place][0], r + kEatingPlaces[place][1]);
        // The meal time comes from the Cauldron's record for level 0, whatever the level of the
        // building visited.
        const BuildingLevelParams* first = FindLevelRecord(BuildingType::Cauldron, 0);
        const float mealTime =
            first != nullptr && first->incomeTime > 0.0f ? first->incomeTime : kDefaultMealTime;
        // The meal takes what the stock has, at most the villager's share;
        // the amount is kept with the meal so that a villager picked up on
        // its way gives back exactly what it took.
        const int taken = std::clamp(level->GetEconomy().GetResourceAmount(ItemType::Food), 0,
                                     Balance::HumanGluttony);
        CreatureCommand eat =
            Command(StovikTask::Visit, building, false, StovikAction::Eat, mealTime);
        eat.number = taken;
        commands.Add(eat);
        if (taken > 0)
            level->GetEconomy().ChangeResources(AmountList(ItemType::Food, -taken));
        // The path may cross whatever stands on the place's square: the
        // Cauldron, or the part of it that holds its side squares.
        const LevelSquare* at = level->GetGrid().GetSquareAt(point.x, point.y);
        const auto* onPlace = at != nullptr ? dynamic_cast<const Building*>(at->building) : nullptr;
        const CreatureCommand run =
            Command(StovikTask::Visit, building, false, StovikAction::Run, -1.0f);
        if (onPlace != nullptr && onPlace != building)
        {
            // The way there may cross both the Cauldron and that part.
            Array<Vector2> path;
            if (level->GetCreatures().FindCreaturePath(path, mapPosition, point, onPlace, building))
                PushPathCommands(path, run);
        }
        else
            PushPathTo(point, run, building);
        // The Cauldron's way leads to a place beside it, so it leaves here and skips the common
        // path into the building at the end.
        return false;
    }
    case BuildingType::BathHouse:
        commands.Add(Command(StovikTask::Visit, building, true, StovikAction::Bath, -1.0f));
        break;
    case BuildingType::CocktailLounge:
    {
        commands.Add(Command(StovikTask::Visit, building, true, StovikAction::Cocktail, -1.0f));
        CreatureCommand bar = Command(StovikTask::Visit, building, false, StovikAction::Run, -1.0f);
        bar.isMove = true;
        // The stack now runs from the top as the way to the building, the move to the bar at this
        // pixel offset, then the cocktail. The way is added by the common end of the method.
        bar.point = AnchorPoint(*building, 62.0f, 66.0f);
        commands.Add(bar);
        break;
    }
    case BuildingType::Theatre:
    {
        const int seat = ChoosePlace(*level, true);
        pose = seat;
        level->GetCreatures().SetTheatreSeat(seat, this);
        CreatureCommand watch =
            Command(StovikTask::Visit, building, true, StovikAction::Theatre, -1.0f);
        // The seat's position travels with the command, so the seat needs no second lookup when
        // the show is watched.
        watch.point = AnchorPoint(*building, kTheatreSeats[seat][0], kTheatreSeats[seat][1]);
        commands.Add(watch);
        break;
    }
    default:
        commands.Add(Command(StovikTask::Visit, building, true, StovikAction::Hidden, -1.0f));
        break;
    }
    // Shared by the kinds that serve their visitors inside. It has to come after the switch,
    // because the way there must lie on top of the stay.
    if (BuildingUnder() != building)
        PushPathToBuilding(*building, false,
                           Command(StovikTask::Visit, building, false, StovikAction::Run, -1.0f));
    return false;
}

bool Stovik::PlanBuild(Building* building)
{
    ClearCommands();
    // Full sites turn the builder away: with 3 constructors needed and 3 counted, it idles.
    if (building == nullptr ||
        building->CountCreaturesInside(false) >= building->GetConstructorsNeeded())
    {
        SetTask(StovikTask::Idle, nullptr);
        return true;
    }
    building->AddMember(this);
    CreatureCommand work = Command(StovikTask::Build, building, true, StovikAction::Work, -1.0f);
    work.other = building;
    commands.Add(work);
    // A builder already in the building needs no way and no voice, and works from where it stands.
    if (BuildingUnder() == building)
        return false;
    SelectOutfit();
    const Vector2 point = PlanWorkAt(building);
    const LevelSquare* at = level->GetGrid().GetSquareAt(point.x, point.y);
    // The path may cross the site only when the working point lies on one of the site's own
    // squares. For a point beside it the villager has to walk around.
    const Building* crossing =
        at != nullptr && at->building == static_cast<GridBuilding*>(building) ? building : nullptr;
    const bool found = PushPathTo(
        point, Command(StovikTask::Build, building, false, StovikAction::Run, -1.0f), crossing);
    if (found)
        StartWorkVoice();
    return false;
}

bool Stovik::PlanTalk(Stovik* partner)
{
    ClearCommands();
    // With no partner, or itself as partner, nothing is added and SetTask goes on with the cleared
    // stack.
    if (partner == nullptr || partner == this)
        return false;
    // Pushed in reverse: the villager walks up, turns to the partner, then talks for 10. Each
    // command names the partner, since whichever is on top when the talk is broken off must tell
    // ReleaseOldPlan whom to release.
    CreatureCommand talk = Command(StovikTask::Talk, nullptr, false, StovikAction::Talk, 10.0f);
    talk.other = partner;
    commands.Add(talk);
    CreatureCommand face =
        Command(StovikTask::Talk, nullptr, false, StovikAction::FacePartner, -1.0f);
    face.other = partner;
    commands.Add(face);
    const LevelGrid& grid = level->GetGrid();
    // The meeting point lies 0.6 of a square to one of the partner's four sides. For a partner at
    // (5.5, 3.5) the first case gives (6.1, 3.5), close beside it but not on top of it.
    Vector2 meet = grid.ScreenToGrid(partner->GetMapPosition().x, partner->GetMapPosition().y);
    switch (RandomInt(4))
    {
    case 0:
        meet.x += 0.6f;
        break;
    case 1:
        meet.x -= 0.6f;
        break;
    case 2:
        meet.y += 0.6f;
        break;
    default:
        meet.y -= 0.6f;
        break;
    }
    CreatureCommand walk = Command(StovikTask::Talk, nullptr, false, StovikAction::Walk, -1.0f);
    walk.other = partner;
    if (!PushPathTo(grid.GridToScreen(meet.x, meet.y), walk, nullptr))
    {
        // The partner has not been touched yet at this point, so an unreachable one simply carries
        // on with its own plan.
        SetTask(StovikTask::Idle, nullptr);
        return true;
    }
    CreatureCommand listen = Command(StovikTask::Talk, nullptr, false, StovikAction::Talk, -1.0f);
    listen.other = this;
    // The partner gets its part only after a path was found. Waiting is pushed above talking, so
    // it first stands still for the one who is coming. Both have no time of their own and lie
    // above its old plan.
    partner->PushCommand(listen);
    CreatureCommand wait = Command(StovikTask::Talk, nullptr, false, StovikAction::Wait, -1.0f);
    wait.other = this;
    partner->PushCommand(wait);
    // The partner's commands were pushed without SetTask, so its new top command has to be started
    // here.
    partner->ProcessCommand();
    return false;
}

bool Stovik::PlanFetch(LevelEntity* target)
{
    ClearCommands();
    auto* pile = dynamic_cast<Collectable*>(target);
    if (pile != nullptr)
    {
        // One carrier per pile: the one sent before gives it up.
        auto* previous = dynamic_cast<Stovik*>(pile->GetCarrier());
        // The new carrier is entered before the old one is released, so the pile is never without
        // one in between.
        pile->SetCarrier(this);
        if (previous != nullptr && previous != this && previous->fetchTarget == pile)
        {
            // Cleared first, so that the old carrier's SetTask does not treat the pile as still
            // its own and leaves the new mark alone.
            previous->fetchTarget = nullptr;
            previous->SetTask(StovikTask::Idle, nullptr);
        }
        fetchTarget = pile;
    }
    // From the top down the full plan reads: run there, take, choose a depot, deliver, look for
    // the next job. A chest leaves out the depot and the delivery.
    commands.Add(Command(StovikTask::Fetch, nullptr, false, StovikAction::NextJob, -1.0f));
    if (pile == nullptr || !pile->IsChest())
    {
        commands.Add(Command(StovikTask::Fetch, nullptr, false, StovikAction::Deliver, -1.0f));
        commands.Add(Command(StovikTask::Fetch, nullptr, false, StovikAction::ChooseDepot, -1.0f));
    }
    if (target != nullptr)
    {
        CreatureCommand take =
            Command(StovikTask::Fetch, nullptr, false, StovikAction::Take, -1.0f);
        take.other = target;
        commands.Add(take);
        const LevelSquare* there =
            level->GetGrid().GetSquareAt(target->GetMapPosition().x, target->GetMapPosition().y);
        // A villager on the same square takes the pile without walking and without calling out.
        if (there != square)
        {
            if (!PushPathTo(target->GetMapPosition(),
                            Command(StovikTask::Fetch, nullptr, false, StovikAction::Run, -1.0f),
                            nullptr))
            {
                // The nested SetTask finds the pile still in fetchTarget and removes this villager
                // as its carrier, so another one can be sent.
                SetTask(StovikTask::Idle, nullptr);
                return true;
            }
            StartWorkVoice();
        }
    }
    // In a paused game this lies on top of everything else, so the fetching does not begin until
    // it is taken off.
    if (LinkOf(level->GetFlow()).IsGamePaused())
        commands.Add(Command(StovikTask::Hold, nullptr, false, StovikAction::Wander, -1.0f));
    return false;
}

bool Stovik::PlanQueue(Building* building)
{
    if (IsIdle())
        ReleaseWorkplace();
    DropTaskCommands(StovikTask::Queue, false);
    if (HasTimedEffect(EffectStrike))
        InterruptStrike();
    if (building == nullptr)
    {
        SetTask(StovikTask::Idle, nullptr);
        return true;
    }
    // A negative index means that the villager is not in the queue yet. One already in it is
    // planned anew with its present place, which is how the queue moves up.
    int place = building->GetVisitorQueue().IndexOf(this);
    bool newcomer = place < 0;
    if (newcomer)
    {
        building->AddToQueue(this);
        // Asked again after joining, because the place decides the spot. A place still negative is
        // handled with the overlong queue below.
        place = building->GetVisitorQueue().IndexOf(this);
    }
    commands.Add(Command(StovikTask::Queue, building, false, StovikAction::Wait, -1.0f));
    // A queue longer than the building's waiting spots sends the villager
    // away.
    const Array<Vector2>& spots = building->GetServiceSpots();
    // The check must come before the spots are indexed: with 4 spots, places 0 to 3 are served and
    // the fifth villager, at place 4, idles.
    if (place < 0 || place >= spots.GetCount())
    {
        SetTask(StovikTask::Idle, nullptr);
        return true;
    }
    const Vector2 spot = spots[place];
    // Newcomers and those left far behind run to their spot; the others walk the short way up.
    if ((mapPosition - spot).Length() > kQueueCatchUpDistance)
        newcomer = true;
    // The villager faces the one ahead of it; the first faces the building.
    CreatureCommand face =
        Command(StovikTask::Queue, building, false, StovikAction::FacePoint, -1.0f);
    // The first in the queue has nobody ahead, so it is given a point 2 pixels above its own spot.
    face.point = place > 0 ? spots[place - 1] : spot - Vector2(0.0f, 2.0f);
    commands.Add(face);
    if (!PushPathTo(spot,
                    Command(StovikTask::Queue, building, false,
                            newcomer ? StovikAction::Run : StovikAction::Walk, -1.0f),
                    nullptr))
    {
        SetTask(StovikTask::Idle, nullptr);
        return true;
    }
    return false;
}

bool Stovik::PlanLeaveAndRedo(Building* building)
{
    // A copy is needed, because the commands added below become the new top. They carry the old
    // task, target and tag, so the villager still counts as doing that task while it runs out, and
    // the Resume command beneath then has it planned again.
    const CreatureCommand top = commands.IsEmpty() ? CreatureCommand() : commands.Last();
    commands.Add(Command(top.task, top.target, false, StovikAction::Resume, -1.0f, top.tag));
    if (building != nullptr)
        PushPathToBuilding(*building, true,
                           Command(top.task, top.target, false, StovikAction::Run, -1.0f, top.tag));
    return false;
}

bool Stovik::PlanLeaveLevel()
{
    Array<Vector2> best;
    float bestLength = std::numeric_limits<float>::max();
    // The way out is the arrival point with the shortest walk; points without a path are skipped.
    for (const IntPoint& point : level->GetProperties().GetArrivalPoints())
    {
        Array<Vector2> path;
        if (!FindPath(path, static_cast<float>(point.x), static_cast<float>(point.y), nullptr))
            continue;
        const float length = PathLength(path, mapPosition);
        if (length < bestLength)
        {
            bestLength = length;
            best = path;
        }
    }
    // If no arrival point can be reached, a fixed point on the screen is tried instead.
    if (best.IsEmpty())
        FindPath(best, 512.0f, 768.0f, nullptr);
    // The leaving itself waits under the run, so the villager goes only after reaching the edge it
    // chose.
    commands.Add(Command(StovikTask::LeaveLevel, nullptr, false, StovikAction::LeaveLevel, -1.0f,
                         StovikTag::Homeless));
    PushPathCommands(best, Command(StovikTask::LeaveLevel, nullptr, false,
                                   StovikAction::NewcomerRun, -1.0f, StovikTag::Homeless));
    return false;
}

bool Stovik::PlanProtest(int32_t task)
{
    const int32_t tag = task == StovikTask::Strike ? StovikTag::Strike : StovikTag::Homeless;
    if (IsIdle())
        ReleaseWorkplace();
    // The stack is not cleared: the protest lies on top of the old plan, which comes up again when
    // the tagged commands are removed.
    commands.Add(Command(task, nullptr, false, StovikAction::StrikePose, -1.0f, tag));
    if (Building* under = BuildingUnder())
    {
        PushPathToBuilding(*under, true,
                           Command(task, nullptr, false, StovikAction::Run, -1.0f, tag));
        return false;
    }
    // A villager whose body is clear of all buildings protests on the spot. Otherwise it has to
    // find a place nearby.
    if (!BodyOverlapsBuilding(mapPosition) || square == nullptr)
        return false;
    std::vector<LevelSquare*> free;
    CollectFreeSquaresAround(free, *square, 1);
    if (free.empty())
        return false;
    // A point in a free square can still let the body overlap a building next door, so random
    // points are tested, at most 100. If none fits, the villager protests where it stands.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const LevelSquare* s = free[static_cast<size_t>(RandomInt(static_cast<int>(free.size())))];
        // The row is drawn in a statement of its own, because C++ leaves the order in which
        // arguments are evaluated open. This fixes the order of the random numbers.
        const float row = static_cast<float>(s->row) + RandomFloat(0.1f, 0.9f);
        const Vector2 point = level->GetGrid().GridToScreen(
            static_cast<float>(s->column) + RandomFloat(0.1f, 0.9f), row);
        if (BodyOverlapsBuilding(point))
            continue;
        PushPathTo(point, Command(task, nullptr, false, StovikAction::Walk, -1.0f, tag), nullptr);
        break;
    }
    return false;
}

bool Stovik::PlanFirePanic()
{
    // The panic goes just above the first command of the plan (the first
    // without a mark, from the top), under the marked effects above it.
    int below = -1;
    // With Idle and Work unmarked and a marked strike above them, the search stops at Work (index
    // 1) and the panic goes in at index 2, under the strike. If all commands are marked, below
    // stays -1 and the panic goes to the bottom.
    for (int i = commands.GetCount() - 1; i >= 0; --i)
        if (commands[i].tag == 0)
        {
            below = i;
            break;
        }
    LevelEntity* burning = below >= 0 ? commands[below].target : nullptr;
    CreatureCommand panic = Command(StovikTask::FirePanic, nullptr, false, StovikAction::Panic,
                                    -1.0f, StovikTag::FirePanic);
    // The building of the interrupted command is kept as the thing that burns. It may be null when
    // that command had no target.
    panic.other = burning;
    commands.InsertAt(below + 1, panic);
    auto* building = dynamic_cast<Building*>(burning);
    if (building != nullptr && BuildingUnder() == building)
        PushPathToBuilding(*building, true,
                           Command(StovikTask::FirePanic, nullptr, false, StovikAction::Run, -1.0f,
                                   StovikTag::FirePanic));
    level->GetServices().PlaySound(gender == 1 ? "Sounds/ScreamWoman" : "Sounds/ScreamMan");
    screamTimer = 5.0f;
    screaming = true;
    return false;
}

bool Stovik::PlanFlee(LevelEntity* enemy)
{
    // No enemy means the danger is over: the flight is dropped and the task under it is planned
    // again.
    if (enemy == nullptr)
    {
        DropTaskCommands(StovikTask::Flee, true);
        SetTask(StovikTask::Resume, nullptr);
        return true;
    }
    const Vector2 from = enemy->GetMapPosition();
    const Vector2 away = mapPosition - from;
    const float d = away.Length();
    // Standing exactly on the enemy gives no direction to run in and would divide by zero below.
    // Written as a negation, the test also catches a distance that is not a number.
    if (!(d > 1e-4f))
        return true;
    // The enemies' kinds come with the enemies; until then every enemy
    // frightens as the first kind does.
    const float radius = Balance::GetEnemyKind(0).panicRadius;
    bool found = false;
    Vector2 escape;
    // Up to six distances are tried, 100 to 150 in steps of 10. The factor r / d stretches the
    // direction to length r: 30, 40 away with d = 50 and r = 100 becomes 60, 80. Each axis then
    // gets a random shift of -10 to 9.
    for (float r = 100.0f; r <= 150.0f && !found; r += 10.0f)
    {
        const float dy = static_cast<float>(RandomInt(20) - 10);
        const Vector2 p =
            mapPosition + away * (r / d) + Vector2(static_cast<float>(RandomInt(20) - 10), dy);
        escape = FindNearestFreePoint(p.x, p.y);
        // Measured from the enemy after snapping to free ground, since the nearest free point may
        // lie back towards it.
        found = (escape - from).Length() >= radius;
    }
    // Set whether or not a way out was found, so a failed attempt restarts the timer as well.
    fleeTimer = 0.1f;
    if (!found)
        return true;
    // Must be read before the flight is pushed, as the current task would be Flee afterwards. A
    // busy villager resumes, an idle one looks for work, after running and waiting 1.5.
    const int32_t then =
        GetCurrentTask() != StovikTask::Idle ? StovikAction::Resume : StovikAction::NextJob;
    commands.Add(Command(StovikTask::Flee, nullptr, false, then, -1.0f));
    commands.Add(Command(StovikTask::Flee, nullptr, false, StovikAction::Wait, 1.5f));
    PushPathTo(escape, Command(StovikTask::Flee, nullptr, false, StovikAction::Run, -1.0f),
               nullptr);
    level->GetServices().PlaySound(gender == 1 ? "Sounds/ScreamWoman" : "Sounds/ScreamMan");
    return false;
}

bool Stovik::PlanAdmireHome(Building* dwelling)
{
    newArrival = false;
    if (dwelling == nullptr || dwelling->GetAnchorSquare() == nullptr || square == nullptr)
        return false;
    const LevelSquare& anchor = *dwelling->GetAnchorSquare();
    const int c = anchor.column;
    const int r = anchor.row;
    const int w = dwelling->GetFootprintWidth();
    const int h = dwelling->GetFootprintHeight();
    // Already within two squares of the footprint, the villager does not set out. For a home at
    // column 10 with width 2 that means columns 8 to 13, and the rows likewise.
    if (square->column >= c - 2 && square->column <= c + w + 1 && square->row >= r - 2 &&
        square->row <= r + h + 1)
        return false;
    const int radius = Balance::HumanApproveBuidingMinRadius;
    std::vector<LevelSquare*> free;
    CollectFreeSquaresAround(free, anchor, radius);
    if (free.empty())
        return true;
    ClearCommands();
    // Admiring runs under the Idle task, so the villager counts as idle and can be called to work
    // meanwhile.
    commands.Add(Command(StovikTask::Idle, nullptr, false, StovikAction::Admire, 4.0f));
    Array<Vector2> best;
    float bestLength = std::numeric_limits<float>::max();
    const LevelSquare* chosen = nullptr;
    for (const LevelSquare* s : free)
    {
        // The free squares around the home may lie closer than the radius; only the outermost ring
        // is wanted. With column 10, width 2 and radius 3 its side columns are 7 and 14.
        const bool onRing = s->column == c - radius || s->column == c + w - 1 + radius ||
                            s->row == r - radius || s->row == r + h - 1 + radius;
        if (!onRing)
            continue;
        Array<Vector2> path;
        // Squares are compared by the walk to their centre. The point actually walked to is drawn
        // afresh inside the chosen square.
        const Vector2 centre = level->GetGrid().GridToScreen(static_cast<float>(s->column) + 0.5f,
                                                             static_cast<float>(s->row) + 0.5f);
        if (!FindPath(path, centre.x, centre.y, nullptr))
            continue;
        const float length = PathLength(path, mapPosition);
        if (length < bestLength)
        {
            bestLength = length;
            chosen = s;
        }
    }
    // With no square on the ring the villager admires from where it stands.
    if (chosen != nullptr)
    {
        const float row = static_cast<float>(chosen->row) + RandomFloat(0.1f, 0.9f);
        PushPathTo(level->GetGrid().GridToScreen(
                       static_cast<float>(chosen->column) + RandomFloat(0.1f, 0.9f), row),
                   Command(StovikTask::Idle, nullptr, false, StovikAction::Walk, -1.0f), nullptr);
    }
    return false;
}

bool Stovik::PlanLeaveScriptRect()
{
    const Rect& rect = level->GetCreatures().GetKickAwayRect();
    // The rectangle is in grid squares and is brought to whole ones, with the corner rounded down
    // and the size rounded up.
    const int x = static_cast<int>(std::floor(rect.x));
    const int y = static_cast<int>(std::floor(rect.y));
    const int w = static_cast<int>(std::ceil(rect.w));
    const int h = static_cast<int>(std::ceil(rect.h));
    LevelGrid& grid = level->GetGrid();
    const LevelSquare* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    // Scans the rectangle with a border one square wide. For x = 2 and w = 3 the columns run from
    // 1 to 5, of which 2 to 4 count as inside and are skipped, so only the border can be chosen.
    for (int c = x - 1; c <= x + w; ++c)
        for (int r = y - 1; r <= y + h; ++r)
        {
            const bool inside = c >= x && c < x + w && r >= y && r < y + h;
            const LevelSquare* s = grid.FindSquare(c, r);
            // The square must be on the screen, off the margin, not forbidden, in area 0 or below,
            // and free of buildings that cannot be walked on.
            if (inside || s == nullptr || !s->onScreen || s->margin || s->forbidden ||
                s->area > 0 || (s->building != nullptr && !s->building->IsWalkable()))
                continue;
            const Vector2 centre =
                grid.GridToScreen(static_cast<float>(c) + 0.5f, static_cast<float>(r) + 0.5f);
            // Nearness is the straight distance here, with no path search for the single squares.
            const float distance = (centre - mapPosition).Length();
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = s;
            }
        }
    // With no square to go to, the present plan stays as it is.
    if (best == nullptr)
        return true;
    ClearCommands();
    // Wandering is the bottom of the new plan. Above it the villager runs out of the rectangle,
    // then looks for a job.
    commands.Add(Command(StovikTask::Idle, nullptr, false, StovikAction::Wander, -1.0f));
    commands.Add(Command(StovikTask::Idle, nullptr, false, StovikAction::NextJob, -1.0f));
    // Keeping between 0.2 and 0.8 of the square holds the goal away from its edges, and so from
    // the rectangle's border.
    const float row = static_cast<float>(best->row) + RandomFloat(0.2f, 0.8f);
    PushPathTo(grid.GridToScreen(static_cast<float>(best->column) + RandomFloat(0.2f, 0.8f), row),
               Command(StovikTask::Idle, nullptr, false, StovikAction::Run, -1.0f), nullptr);
    return false;
}
