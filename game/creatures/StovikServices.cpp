// What the buildings, collectables and the level ask of a villager: whether
// it is free or blocked, the removal of its commands (which takes it off the
// buildings' lists), its outfit and speeds, its work search, the plan of one
// work cycle at a building, the crowd map of the idle walkers and its start
// at a point.
#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/buildings/Building.h"
#include "game/buildings/WheatFieldBuilding.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "game/level/PathSearch.h"
#include "game/level/StovikCodes.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace
{

// A null entity and one that is no building both give null, so callers need a single test.
Building* BuildingOf(LevelEntity* entity)
{
    return dynamic_cast<Building*>(entity);
}

// The villager leaves the lists of the buildings a command bound it to.
void LeaveCommandBuildings(Stovik* villager, const CreatureCommand& command)
{
    // The task is not looked at: the target building drops the villager both as member and from
    // its queue, and the building in `other` drops it as visitor.
    if (Building* target = BuildingOf(command.target))
    {
        target->RemoveMember(villager);
        target->RemoveFromQueue(villager);
    }
    if (Building* other = BuildingOf(command.other))
        other->RemoveVisitor(villager);
}

// Tasks that leave a villager available. Walking home, building, talking and fetching count as
// free beside idling; work at a building, a visit, queueing and the hold task do not.
bool IsFreeTask(int32_t task)
{
    return task == StovikTask::Idle || task == StovikTask::GoHome || task == StovikTask::Build ||
           task == StovikTask::Talk || task == StovikTask::Fetch;
}

// A square a worker may stand on next to a building: in the village area, on
// no closed building, not forbidden (a pile lying there does not matter).
bool IsWorkSquare(const LevelSquare* square)
{
    // Only areas below 1 pass, and a missing square fails like a forbidden one.
    if (square == nullptr || square->area >= 1 || square->forbidden)
        return false;
    return square->building == nullptr || square->building->IsWalkable();
}

// The sit-down animation's length without its last frame, taking the frames as equally long: a
// duration of 1.0 with 10 frames gives 0.9. It serves as the time of the stand-up command.
float SitStartLength(const StovikAnimations& animations)
{
    AnimationSequence* sit = animations.sitStart[0];
    if (sit == nullptr)
        return 0.0f;
    const float length = sit->GetDuration();
    const int frames = sit->frames.GetCount();
    // The test keeps a sequence without frames from dividing by zero.
    return frames > 0 ? length - length / static_cast<float>(frames) : length;
}

} // namespace

// ---- tests the buildings use

bool Stovik::IsIdle() const
{
    // Walks down from the top and passes over commands with a nonzero tag, which belong to
    // effects. The first untagged command decides, so a villager under an effect is judged by the
    // task beneath it.
    for (int i = commands.GetCount() - 1; i >= 0; --i)
    {
        if (commands[i].tag != 0)
            continue;
        return IsFreeTask(commands[i].task);
    }
    // A stack that is empty or holds only tagged commands does not count as idle.
    return false;
}

bool Stovik::HasBlockingEffect() const
{
    for (const TimedEffect& effect : timedEffects)
        if (effect.IsBlocking())
            return true;
    return false;
}

// Only the top command counts, and it must have arrived: a villager still on its way, dragged or
// held by a blocking effect is not working, even with the building in its plan.
bool Stovik::IsWorkingAt(const Building* building) const
{
    if (building == nullptr || commands.IsEmpty() || HasBlockingEffect() || IsInDragState())
        return false;
    const CreatureCommand& top = commands.Last();
    return top.target == building && top.atTarget;
}

// Answers true only while the balance switch is on, this villager is idle itself and no other one
// is. Since IsFreeTask includes Build and Fetch, another villager busy with those still counts as
// idle here.
bool Stovik::IsLastIdleVillager() const
{
    if (!Balance::oneHumanShouldNotWork || !IsIdle() || level == nullptr)
        return false;
    for (Stovik* other : level->GetCreatures().GetVillagers())
        if (other != this && other->IsIdle())
            return false;
    return true;
}

// ---- removing commands

void Stovik::ClearCommands()
{
    // Neighbouring commands often share a target, as the steps of one work cycle do, so the lists
    // are left once for a run with the same target. The test for index 0 is needed because
    // `previous` starts as null and would match a first command without a target.
    const LevelEntity* previous = nullptr;
    for (int i = 0; i < commands.GetCount(); ++i)
    {
        const CreatureCommand& command = commands[i];
        if (i == 0 || command.target != previous)
            LeaveCommandBuildings(this, command);
        previous = command.target;
    }
    // The buildings are left before this line, as the commands are the only record used here of
    // which buildings those are.
    commands.RemoveAll();
    // The stack is given a new bottom command at once. RemoveMatchingCommands stops above index 0,
    // so that one outlasts later removals.
    PushCommand(CreatureCommand(StovikTask::Idle, nullptr, false, 9, -1.0f, 0, false, 0.0f, 0.0f));
}

namespace
{

// Removes the matching commands of the stack above its bottom command and
// stands a seated villager up again; `matches` picks the commands, `wholeStack`
// walks the whole stack instead of the topmost run.
template <class Match>
void RemoveMatchingCommands(Stovik* villager, Array<CreatureCommand>& commands, Match matches,
                            bool leave, bool wholeStack, float standUpTime)
{
    if (commands.IsEmpty())
        return;
    // Noted before the loop, which may take away the very command that shows the villager is
    // seated.
    const bool wasSitting =
        commands.Last().action == CreatureAction::Sit && commands.Last().task == StovikTask::Hold;
    bool removedSit = false;
    bool removed = false;
    // Going downwards keeps the indexes still to be visited valid after RemoveAt. Index 0 is never
    // reached, so the bottom command stays whatever it matches.
    for (int i = commands.GetCount() - 1; i >= 1; --i)
    {
        if (!matches(commands[i]))
        {
            // Commands above the first match are passed over; the first other command below it
            // ends the run. With Idle, Work, Talk, Work, Work, Hold from bottom to top, dropping
            // Work removes indexes 4 and 3 and keeps index 1; with `wholeStack` index 1 goes too.
            if (removed && !wholeStack)
                break;
            continue;
        }
        // Without `leave` the commands go but the villager stays on the buildings' lists.
        if (leave && (commands[i].target != nullptr || commands[i].other != nullptr))
            LeaveCommandBuildings(villager, commands[i]);
        // Set only when the sit on top is itself removed; a removal further down leaves the
        // villager seated.
        if (wasSitting && i == commands.GetCount() - 1)
            removedSit = true;
        commands.RemoveAt(i);
        removed = true;
    }
    // If another sit comes to the top, the villager simply stays down.
    if (removedSit && !commands.IsEmpty() && commands.Last().action != CreatureAction::Sit)
    {
        // The stand-up is a copy of the command that follows it, so it carries the same task,
        // target and tag and the tests on the top command already see the coming task. Only
        // action, time and the two movement flags are reset.
        CreatureCommand standUp = commands.Last();
        standUp.action = CreatureAction::StandUp;
        standUp.time = standUpTime;
        standUp.atTarget = false;
        standUp.isMove = false;
        villager->PushCommand(standUp);
    }
}

} // namespace

// Removes just the topmost run of the task, so the same task planned deeper in the stack survives.
void Stovik::DropTaskCommands(int32_t task, bool leave)
{
    RemoveMatchingCommands(
        this, commands, [task](const CreatureCommand& c) { return c.task == task; }, leave, false,
        SitStartLength(animations));
}

// Puts the villager at the end of its walk at once. The legs lie on top with the next one
// uppermost, so the last point popped is the final destination: with legs A, B and C from the top,
// it lands on C.
void Stovik::SkipWalk()
{
    bool moved = false;
    Vector2 point;
    // The count test keeps the bottom command even if it is a move.
    while (commands.GetCount() > 1 && commands.Last().isMove)
    {
        point = commands.Last().point;
        commands.RemoveAt(commands.GetCount() - 1);
        moved = true;
    }
    if (moved)
    {
        SetMapPosition(point.x, point.y);
        // Starts the command that lay under the walk, now that the position is the one it expects.
        ProcessCommand();
    }
}

// An effect's commands may lie scattered between others, so the whole stack is searched, and the
// buildings they name are always left.
void Stovik::RemoveEffectCommands(int32_t tag)
{
    RemoveMatchingCommands(
        this, commands, [tag](const CreatureCommand& c) { return c.tag == tag; }, true, true,
        SitStartLength(animations));
}

void Stovik::ReleaseWorkplace()
{
    // Read first, because ClearCommands takes away the command that names the workplace.
    Building* workplace = commands.IsEmpty() ? nullptr : BuildingOf(commands.Last().target);
    ClearCommands();
    if (workplace == nullptr)
        return;
    // The villager holds while the building calls its builders anew.
    PushCommand(CreatureCommand(StovikTask::Hold, nullptr, false, CreatureAction::Wait, -1.0f, 0,
                                false, 0.0f, 0.0f));
    // Runs while Hold lies on top, a task IsFreeTask does not accept. The second ClearCommands
    // then takes the hold away and leaves the plain idle command.
    workplace->AssignWorkers();
    ClearCommands();
}

// ---- outfit and speeds

void Stovik::SelectOutfit()
{
    // The outfit follows from the top command's task and target, so this has to run after the
    // stack has changed. PlanWorkAt later reads the outfit to choose a work point.
    const int32_t task = GetCurrentTask();
    // A panicking villager keeps what it wears.
    if (task == StovikTask::FirePanic)
        return;
    const Building* target = commands.IsEmpty() ? nullptr : BuildingOf(commands.Last().target);
    // Without a target building both values become -1 and the chains below end at the idler's
    // outfit.
    const int y = target != nullptr ? target->GetBuildingType() : -1;
    const int a = target != nullptr ? target->GetState() : -1;
    // For Work the building's type alone decides; its state matters only under Build.
    if (task == StovikTask::Work)
    {
        if (y == BuildingType::ForesterHut || y == BuildingType::TreeBase)
            outfit = OutfitWoodcutter;
        else if (y == BuildingType::GoldField || y == BuildingType::GemVein)
            outfit = OutfitBuilder;
        else if (y == BuildingType::AppleTree || y == BuildingType::BerryBush)
            outfit = OutfitFoodCollector;
        else if (y == BuildingType::PigFarm)
            outfit = OutfitSwineherd;
        else
            outfit = OutfitIdler;
        return;
    }
    if (task != StovikTask::Build)
    {
        outfit = OutfitIdler;
        return;
    }
    // The order of the tests matters. Pairs of type and state stand before the general states, so
    // demolishing a GarbageBase dresses a cleaner and not a builder. The plain types come last: a
    // TreeBase being demolished gets a builder, in states not listed above a woodcutter.
    if (y == BuildingType::WheatFieldBase)
        outfit = OutfitFarmer;
    else if ((a == BuildingAction::Demolish && y == BuildingType::GarbageBase) ||
             (a == BuildingAction::Construct && y == BuildingType::UFO))
        outfit = OutfitCleaner;
    else if (a == BuildingAction::Harvest &&
             (y == BuildingType::GoldField || y == BuildingType::GemVein))
        outfit = OutfitBuilder;
    else if (a == BuildingAction::OpenCave &&
             (y == BuildingType::Cave || y == BuildingType::Stonehenge))
        outfit = OutfitCleaner;
    else if (a == BuildingAction::Construct || a == BuildingAction::Upgrade ||
             a == BuildingAction::Repair || a == BuildingAction::Demolish)
        outfit = OutfitBuilder;
    else if (a == BuildingAction::PutOutFire)
        outfit = OutfitFireman;
    else if (y == BuildingType::AppleTree || y == BuildingType::BerryBush)
        outfit = OutfitFoodCollector;
    else if (y == BuildingType::TreeBase)
        outfit = OutfitWoodcutter;
    else
        outfit = OutfitIdler;
}

namespace
{

bool OnRoad(const LevelSquare* square)
{
    return square != nullptr && square->HasRoad();
}

} // namespace

// Speed for the current action. The villager's own speed is limited to the balance maximum first;
// panic, cursor and road then change that limited value, so a run may exceed the maximum.
float Stovik::GetMoveSpeed()
{
    const float cap =
        std::min(moveSpeed, Balance::HumanMovementSpeed * Balance::HumanMovementMaxSpeed);
    bool near = false;
    if (Balance::mouseOverSpeedDownHuman && level != nullptr)
    {
        const IntPoint cursor = level->GetServices().GetCursorPosition(false);
        // The cursor is brought into the villager's own coordinates and counts as near within 20
        // units of the middle of its rectangle.
        const Vector2 local =
            ScreenToLocal(static_cast<float>(cursor.x), static_cast<float>(cursor.y));
        near = Distance(local, Vector2(rect.w * 0.5f, rect.h * 0.5f)) <= 20.0f;
    }
    const int32_t action = GetCurrentAction();
    const int32_t task = GetCurrentTask();
    // A walk uses the balance speed alone and ignores `moveSpeed`.
    if (action == CreatureAction::Walk)
    {
        const float walk = Balance::HumanMovementSpeed * Balance::HumanMovementSpeedIdleMultiplier;
        return near ? walk * 0.5f : walk;
    }
    // Tested before the general run, so a fleeing villager is neither slowed by the cursor nor
    // helped by a road.
    if (action == CreatureAction::Run &&
        (task == StovikTask::FirePanic || task == StovikTask::Flee))
        return cap * Balance::HumanPanicRunSpeedMultiplayer;
    if (action == CreatureAction::Run || action == CreatureAction::NewcomerRun)
    {
        // The cursor outranks the road: with a limit of 40 a run near it gives 20, on a road as
        // well.
        if (near)
            return cap * 0.5f;
        // Road and boots multiply: a limit of 40, a road factor of 1.5 and a boots bonus of 1.2
        // give 72.
        if (OnRoad(square) && level != nullptr)
            return cap * Balance::HumanRunOnRoadSpeedMultiplayer *
                   level->GetEconomy().GetItemBonuses().bootsBonus;
        return cap;
    }
    return cap;
}

// Animation rate to match the pace. It is plain 1.0 until the villager has arrived or runs; after
// that productivity counts, and either the harvest or the road factor, never both.
float Stovik::GetSpeedFactor()
{
    if (commands.IsEmpty())
        return 1.0f;
    const CreatureCommand& top = commands.Last();
    if (!top.atTarget && top.action != CreatureAction::Run &&
        top.action != CreatureAction::NewcomerRun)
        return 1.0f;
    // A slowed villager's animation slows only half as much.
    const float base =
        productivity >= 1.0f ? productivity : productivity + (1.0f - productivity) / 2.0f;
    // A productivity of 0.6 has become a base of 0.8 here; from 1.0 upwards it is used as it is.
    const Building* target = BuildingOf(top.target);
    if (target != nullptr && target->GetState() == BuildingAction::Harvest &&
        (top.action == CreatureAction::Wait || top.action == CreatureAction::WorkB))
        return base * 1.3f;
    // Only half of the gain in speed goes into the animation: road and boots together at 1.4 give
    // a factor of 1.2.
    if (OnRoad(square) && level != nullptr)
        return base * ((Balance::HumanRunOnRoadSpeedMultiplayer *
                            level->GetEconomy().GetItemBonuses().bootsBonus -
                        1.0f) *
                           0.5f +
                       1.0f);
    return base;
}

// ---- work search

namespace
{

// One job the work search weighs: a building to work on or a pile to fetch.
struct WorkCandidate
{
    // Exactly one of `building` and `pile` is set. FindWork tells the two kinds apart by testing
    // `pile`.
    Building* building;
    Collectable* pile;
    float weight;
};

// The state sets the class and each creature inside takes off 1, so among equal jobs the emptier
// building comes first. A repair with 2 inside weighs 398 and still beats an untouched demolition
// at 300.
float BuildingWorkWeight(const Building& building, int inside)
{
    // States without a case below, such as harvest or upgrade, keep this weight.
    float weight = 100.0f;
    switch (building.GetState())
    {
    case BuildingAction::PutOutFire:
        weight = 700.0f;
        break;
    case BuildingAction::Repair:
        weight = 400.0f;
        break;
    case BuildingAction::Demolish:
        weight = 300.0f;
        break;
    case BuildingAction::Construct:
        weight = building.GetBuildingType() == BuildingType::PigFarm ? 200.0f : 100.0f;
        break;
    default:
        break;
    }
    return weight - static_cast<float>(inside);
}

// The walk from the villager to the pile (at least 1); -1 when there is no
// way. The walk may leave the building the villager stands on.
float WalkLength(LevelScreen& level, Stovik& walker, const LevelEntity& goal)
{
    const LevelSquare* under = walker.GetSquare();
    Array<Vector2> path;
    const Vector2 from = walker.GetMapPosition();
    if (!level.GetCreatures().FindCreaturePath(path, from, goal.GetMapPosition(),
                                               under != nullptr ? under->building : nullptr,
                                               nullptr))
        return -1.0f;
    // The lower limit of 1 keeps the 1 / length of the pile weights at 1 or below, so distance
    // orders piles among themselves without lifting them into another class.
    return std::max(PathSearch::GetPathLengthTo(path, from), 1.0f);
}

// The piles the player marked: loose piles nobody fetches come before any
// repair; a pile is taken from its carrier only by a villager nearer to it,
// and only when there is nothing else to do.
void CollectPileWork(LevelScreen& level, Stovik& seeker, std::vector<WorkCandidate>& candidates)
{
    for (Collectable* pile : level.GetCollectables().GetPickUpList())
    {
        auto* carrier = dynamic_cast<Stovik*>(pile->GetCarrier());
        // A pile this villager already carries or fetches is no new work for it.
        if (carrier == &seeker)
            continue;
        const float length = WalkLength(level, seeker, *pile);
        if (length < 0.0f)
            continue;
        if (carrier == nullptr)
        {
            // Lies between fires at 700 and repairs at 400. A walk of 4 gives 600.25 and one of 10
            // gives 600.1, so the nearer pile wins.
            candidates.push_back({nullptr, pile, 600.0f + 1.0f / length});
            continue;
        }
        // At equal distance the carrier keeps the pile. The weight is at most 51, below the 100
        // from which building jobs start.
        if (WalkLength(level, *carrier, *pile) > length)
            candidates.push_back({nullptr, pile, 50.0f + 1.0f / length});
    }
}

} // namespace

// Gathers building sites and piles, sorts them by weight and takes the first that can be had. True
// means the new task is already set; false leaves the villager's commands as they were.
bool Stovik::FindWork()
{
    if (level == nullptr)
        return false;
    std::vector<WorkCandidate> candidates;
    for (GridBuilding* listed : level->GetBuildings())
    {
        auto* building = dynamic_cast<Building*>(listed);
        // Only buildings that are not operational and border area 0 offer work.
        if (building == nullptr || building->IsOperational() || !building->BordersArea(0))
            continue;
        const int n = building->CountCreaturesInside(false);
        // A site that already has as many creatures inside as it needs constructors is passed
        // over.
        if (n >= building->GetConstructorsNeeded())
            continue;
        candidates.push_back({building, nullptr, BuildingWorkWeight(*building, n)});
    }
    CollectPileWork(*level, *this, candidates);
    // Equal weights keep the level's order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const WorkCandidate& a, const WorkCandidate& b)
                     { return a.weight > b.weight; });
    for (const WorkCandidate& candidate : candidates)
    {
        // No path test is needed here, because only piles with a known walk length became
        // candidates.
        if (candidate.pile != nullptr)
        {
            // The task takes the pile from its former carrier.
            SetTask(StovikTask::Fetch, candidate.pile);
            return true;
        }
        const LevelSquare* anchor = candidate.building->GetAnchorSquare();
        if (anchor == nullptr)
            continue;
        // The middle of the footprint: an anchor in column 10 with a width of 3 gives 11.5.
        const Vector2 centre = level->GetGrid().GridToScreen(
            static_cast<float>(anchor->column) +
                static_cast<float>(candidate.building->GetFootprintWidth()) * 0.5f,
            static_cast<float>(anchor->row) +
                static_cast<float>(candidate.building->GetFootprintHeight()) * 0.5f);
        Array<Vector2> path;
        // Only whether there is a way matters; the path itself is dropped. Searching in order of
        // weight lets the loop stop at the first site within reach.
        if (!FindPath(path, centre.x, centre.y, candidate.building))
            continue;
        SetTask(StovikTask::Build, candidate.building);
        return true;
    }
    return false;
}

// ---- work points

namespace
{

struct WorkSquare
{
    LevelSquare* square;
    // `dx` and `dy` are the standing point inside the square, as fractions of its width and
    // height.
    float dx;
    float dy;
};

} // namespace

// Pushes the commands of one work cycle and returns the point, in map coordinates, where the
// villager should stand for it. The top of the stack is carried out first, so the steps are pushed
// in reverse. The walk to the point is not pushed here.
Vector2 Stovik::PlanWorkAt(Building* building)
{
    // Without a level, a placed building or a command to copy, nothing is pushed and the
    // villager's own position is returned.
    if (level == nullptr || building == nullptr || building->GetAnchorSquare() == nullptr ||
        commands.IsEmpty())
        return mapPosition;
    const LevelSquare* anchor = building->GetAnchorSquare();
    const int c = anchor->column;
    const int r = anchor->row;
    const int w = building->GetFootprintWidth();
    const int h = building->GetFootprintHeight();
    const float fc = static_cast<float>(c);
    const float fr = static_cast<float>(r);
    auto grid = [this](float column, float row)
    { return level->GetGrid().GridToScreen(column, row); };
    auto frontEdge = [&]()
    {
        // A point low in the footprint's last row: with row 5 and height 2 it falls between 6.74
        // and 6.99.
        const float row = fr + static_cast<float>(h) - 1.0f + Random01() / 4.0f + 0.74f;
        return grid(fc + Random01() * static_cast<float>(w), row);
    };
    auto square = [this](int column, int row) -> LevelSquare*
    {
        LevelSquare* found = level->GetGrid().FindSquare(column, row);
        return IsWorkSquare(found) ? found : nullptr;
    };
    // Copied by value before any push, since each push changes which command is last. Every step
    // thus inherits task and target from the original work command.
    const CreatureCommand work = commands.Last();
    auto push = [this, &work](int32_t action, float time)
    {
        CreatureCommand copy = work;
        copy.action = action;
        copy.time = time;
        copy.isMove = false;
        return PushCommand(copy);
    };
    auto pushFace = [this, &work, building]()
    {
        CreatureCommand copy = work;
        copy.action = 21;
        copy.time = -1.0f;
        copy.isMove = false;
        copy.other = building;
        PushCommand(copy);
    };
    const int type = building->GetBuildingType();

    // ---- Special buildings: a wheat field is worked cell by cell.
    if (auto* field = dynamic_cast<WheatFieldBuilding*>(building);
        field != nullptr && field->GetCellCount() > 0 && w > 0)
        return PlanFieldWorkAt(*field);

    if (type == BuildingType::AppleTree || type == BuildingType::BerryBush ||
        type == BuildingType::TreeBase)
    {
        const bool tree = type == BuildingType::TreeBase;
        std::vector<WorkSquare> sides;
        // Each free side of the plant is gathered with a point near the edge that faces it. The
        // square below is tried first.
        if (LevelSquare* below = square(c, r + 1))
            sides.push_back({below, 0.5f, tree ? 0.0f : 0.3f});
        if (LevelSquare* side = square(tree ? c - 1 : c + 1, r))
            sides.push_back({side, tree ? 0.99f : 0.3f, 0.5f});
        // The opposite side is tried only when the first side square is blocked.
        if (sides.empty() || (sides.size() == 1 && sides[0].square->row == r + 1))
            if (LevelSquare* other = square(tree ? c + 1 : c - 1, r))
                sides.push_back({other, tree ? 0.0f : 0.8f, 0.5f});
        if (tree)
            for (WorkSquare& side : sides)
                if (side.square->row == r + 1)
                    side.dx = gender == 1 ? 0.5f : 0.35f;
        // Stands as the work point if no side is free.
        Vector2 point = frontEdge();
        if (!sides.empty())
        {
            size_t pick = static_cast<size_t>(RandomInt(static_cast<int>(sides.size())));
            // With two sides the villager takes the other one than it stands on.
            if (sides.size() == 2 && sides[pick].square == this->square)
                pick = 1 - pick;
            const WorkSquare& chosen = sides[pick];
            point = grid(static_cast<float>(chosen.square->column) + chosen.dx,
                         static_cast<float>(chosen.square->row) + chosen.dy);
        }
        // With a single side there is no other to change to, and the wait gets -1 instead of a
        // drawn delay.
        push(CreatureAction::Wait,
             sides.size() == 1 ? -1.0f : Balance::HumanWorkingWaitDelay.GetRandom());
        pushFace();
        return point;
    }

    if (type == BuildingType::PigFarm && building->IsOperational())
    {
        // Read the pushes from the bottom up for the cycle: from the gate into the pen, work, back
        // to the gate, face the pen, wait. The gate is returned because the villager starts there.
        const Vector2 gate = grid(fc + 0.9f, fr + 2.1f);
        push(CreatureAction::Wait, RandomFloat(6.0f, 9.0f));
        CreatureCommand face = work;
        face.action = 23;
        face.time = -1.0f;
        face.point = grid(fc + 1.9f, fr + 2.1f);
        PushCommand(face);
        CreatureCommand back = work;
        back.action = CreatureAction::Walk;
        back.isMove = true;
        back.point = gate;
        PushCommand(back);
        AnimationSequence* swineherd = animations.workA[OutfitSwineherd][0];
        // A missing animation gives the work step no length.
        push(CreatureAction::WorkA, swineherd != nullptr ? swineherd->GetDuration() : 0.0f);
        CreatureCommand in = work;
        in.action = CreatureAction::Walk;
        in.isMove = true;
        in.point = grid(fc + 2.15f, fr + (Random01() < 0.5f ? 0.8f : 1.8f));
        PushCommand(in);
        return gate;
    }

    Vector2 point;
    const float p = building->GetProgress();
    if (type == BuildingType::Bridge)
    {
        int column = c + 2;
        int row = r + 2;
        // The work point moves on with the progress: below 0.4 one of three squares at the near
        // end, below 0.8 the square at c + 1, r + 1, after that the one at c + 2, r + 2.
        if (p < 0.4f)
        {
            const int pick = RandomInt(3);
            column = pick == 1 ? c - 1 : c;
            row = pick == 0 ? r : (pick == 1 ? r + 1 : r - 1);
        }
        else if (p < 0.8f)
        {
            column = c + 1;
            row = r + 1;
        }
        // True only in the last stage, where the sideways spread is held to 0.6 of the square.
        const bool last = column == c + 2 && row == r + 2;
        const float down = static_cast<float>(row) + Random01();
        point =
            grid(static_cast<float>(column) + (last ? RandomFloat(0.0f, 0.6f) : Random01()), down);
    }
    else if (type == BuildingType::BridgePendant ||
             type == BuildingType::BridgePendantWithoutShadow)
    {
        int column = c + 1;
        int row = r;
        if (p < 0.4f)
        {
            // The first stage uses the column left of the anchor in rows r - 1 to r + 1, and the
            // point below keeps to the right part of that square.
            column = c - 1;
            row = r - 1 + RandomInt(3);
        }
        else if (p < 0.8f)
            column = c;
        const bool left = column < c;
        const float down = static_cast<float>(row) + Random01();
        point =
            grid(static_cast<float>(column) + (left ? RandomFloat(0.6f, 0.99f) : Random01()), down);
    }
    else if (type == BuildingType::RiverJam)
        point = grid(fc - 0.2f, RandomFloat(fr + 0.2f, fr + 1.8f));
    else if (outfit == OutfitBuilder || outfit == OutfitFireman)
    {
        // Free squares in the row just below the footprint: with row 5 and height 2 that is row 7.
        // If all are blocked, the point falls back to the footprint's own front edge.
        std::vector<LevelSquare*> front;
        for (int column = c; column < c + w; ++column)
            if (LevelSquare* free = square(column, r + h))
                front.push_back(free);
        if (front.empty())
            point = frontEdge();
        else
        {
            const LevelSquare* chosen =
                front[static_cast<size_t>(RandomInt(static_cast<int>(front.size())))];
            // A fireman stands further from the building than a builder.
            const float dy =
                outfit == OutfitFireman ? RandomFloat(0.3f, 0.6f) : RandomFloat(0.0f, 0.2f);
            point = grid(static_cast<float>(chosen->column) + Random01(),
                         static_cast<float>(chosen->row) + dy);
        }
    }
    else
        point = frontEdge();
    // Pushed before the facing step, so the villager turns to the building first and waits
    // afterwards.
    push(CreatureAction::Wait, Balance::HumanWorkingWaitDelay.GetRandom());
    pushFace();
    return point;
}

// ---- crowding and start

void Stovik::ComputeCrowding()
{
    if (level == nullptr)
        return;
    // The map is shared by all villagers and leaves out the one that asks, so it holds only for
    // the villager that filled it last.
    level->GetCreatures().ClearCrowding();
    for (Stovik* other : level->GetCreatures().GetVillagers())
    {
        if (other == this || other->GetSquare() == nullptr ||
            other->GetSquare()->building != nullptr)
            continue;
        const Array<CreatureCommand>& stack = other->GetCommands();
        const LevelSquare* destination = other->GetSquare();
        // A walking villager counts where it is going. The loop descends through the legs on top,
        // so the lowest one whose point lies on the grid wins.
        for (int i = stack.GetCount() - 1; i >= 0 && stack[i].isMove; --i)
            if (const LevelSquare* at =
                    level->GetGrid().GetSquareAt(stack[i].point.x, stack[i].point.y))
                destination = at;
        const int c = destination->column;
        const int r = destination->row;
        // The weight falls off with distance: 1 on the square, 0.5 on its four neighbours, 0.25 on
        // the diagonals and two squares straight on. Two villagers bound for adjoining squares put
        // 1.5 on each of them.
        level->GetCreatures().AddCrowding(c, r, 1.0f);
        for (const auto& [dc, dr, amount] :
             {std::tuple{1, 0, 0.5f}, std::tuple{-1, 0, 0.5f}, std::tuple{0, 1, 0.5f},
              std::tuple{0, -1, 0.5f}, std::tuple{1, 1, 0.25f}, std::tuple{1, -1, 0.25f},
              std::tuple{-1, 1, 0.25f}, std::tuple{-1, -1, 0.25f}, std::tuple{2, 0, 0.25f},
              std::tuple{-2, 0, 0.25f}, std::tuple{0, 2, 0.25f}, std::tuple{0, -2, 0.25f}})
            level->GetCreatures().AddCrowding(c + dc, r + dr, amount);
    }
}

void Stovik::StartAt(const Vector2& point)
{
    SetMapPosition(point.x, point.y);
    moveSpeed = Balance::HumanMovementSpeed;
    // The task comes first and the wait is pushed on top of it, so the villager pauses for 0.5 to
    // 3 before it idles on.
    SetTask(StovikTask::Idle, nullptr);
    PushCommand(CreatureCommand(StovikTask::Idle, nullptr, false, CreatureAction::Wait,
                                RandomFloat(0.5f, 3.0f), 0, false, 0.0f, 0.0f));
    ProcessCommand();
    // Random starting values keep villagers placed together from wishing and talking in step.
    wishTimer = Balance::HumanWishAppearDelay.GetRandom();
    talkTimer = 30.0f + Random01() * 30.0f;
    buildingWishTimer = RandomFloat(20.0f, 40.0f);
    newArrival = false;
    // Needs the stack built above, as it reads the top command.
    SelectOutfit();
    ProcessCommand();
}

// Has to be called while the building still exists, because ClearCommands calls into it to take
// the villager off its lists. Afterwards neither the commands nor the links below point to it.
void Stovik::ForgetBuilding(const Building* building)
{
    if (building == nullptr)
        return;
    bool named = false;
    // One command that names the building is enough to give up the whole plan, since the other
    // steps may depend on it.
    for (const CreatureCommand& command : commands)
        named = named || command.target == building || command.other == building;
    if (named)
    {
        ClearCommands();
        ProcessCommand();
    }
    if (home == building)
        home = nullptr;
    if (returnBuilding == building)
        returnBuilding = nullptr;
    if (leisureBuilding == building)
        leisureBuilding = nullptr;
    if (dropHintBuilding == building)
        dropHintBuilding = nullptr;
}
