// A first form of the villager's services that its tasks and command
// processing call: the idle and busy tests, the removal of commands, the
// work search over the sites, the work point in front of a building and the
// start at a point. The buildings' lists of villagers, the piles in the work
// search, the crowd map and the work points of the special buildings come
// with the villager's full services, which replace this file.
#include "game/creatures/Stovik.h"

#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/creatures/StovikCodes.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <vector>

namespace
{
// The command an emptied stack is refilled with.
CreatureCommand IdleCommand()
{
    return CreatureCommand(StovikTask::Idle, nullptr, false, StovikAction::Wander, -1.0f, 0, false,
                           0.0f, 0.0f);
}

// Length of sitting down without its last frame: a duration of 2.0 with 8 frames gives 1.75. A
// missing or empty sequence gives 0, which also avoids dividing by zero.
float SitStartLength(const StovikAnimations& animations)
{
    const AnimationSequence* sit = animations.sitStart[0];
    if (sit == nullptr || sit->frames.IsEmpty())
        return 0.0f;
    const float length = sit->GetDuration();
    return std::max(0.0f, length - length / static_cast<float>(sit->frames.GetCount()));
}
} // namespace

// The topmost command with tag 0 decides, so commands that an effect put above it do not hide the
// task. Without such a command the villager is not idle.
bool Stovik::IsIdle() const
{
    for (int i = commands.GetCount() - 1; i >= 0; --i)
    {
        const CreatureCommand& command = commands[i];
        if (command.tag != 0)
            continue;
        const int32_t t = command.task;
        return t == StovikTask::Idle || t == StovikTask::GoHome || t == StovikTask::Build ||
               t == StovikTask::Talk || t == StovikTask::Fetch;
    }
    return false;
}

bool Stovik::HasBlockingEffect() const
{
    return std::any_of(timedEffects.begin(), timedEffects.end(),
                       [](const TimedEffect& entry) { return entry.IsBlocking(); });
}

// The building must be the target of the top command and already reached; being named deeper in
// the stack is not enough.
bool Stovik::IsWorkingAt(const Building* building) const
{
    if (HasBlockingEffect() || IsInDragState() || commands.IsEmpty())
        return false;
    const CreatureCommand& top = commands.Last();
    return top.target == building && top.atTarget;
}

// Needs the balance switch, an idle villager and no second idle one on the level.
bool Stovik::IsLastIdleVillager() const
{
    if (!Balance::oneHumanShouldNotWork || !IsIdle() || level == nullptr)
        return false;
    for (const Stovik* other : level->GetVillagers())
        if (other != this && other->IsIdle())
            return false;
    return true;
}

// Works on the stack alone and leaves one idle command, which becomes the bottom command that the
// removals below spare.
void Stovik::ClearCommands()
{
    commands.RemoveAll();
    commands.Add(IdleCommand());
}

namespace
{
// Removes the matching commands above the bottom one; with `topRunOnly` the
// walk stops at the first other command once something was removed.
template <class Match>
bool RemoveMatching(Array<CreatureCommand>& commands, Match match, bool topRunOnly)
{
    bool removed = false;
    // The descent keeps lower indexes valid after RemoveAt and ends before index 0.
    for (int i = commands.GetCount() - 1; i >= 1; --i)
    {
        if (match(commands[i]))
        {
            commands.RemoveAt(i);
            removed = true;
        }
        else if (topRunOnly && removed)
            break;
    }
    return removed;
}

// The same; a villager seated in the hold task whose sit was removed stands
// up before it goes on.
template <class Match>
void RemoveAndStandUp(Array<CreatureCommand>& commands, Match match, bool topRunOnly,
                      float standTime)
{
    // Has to be read before the removal, which may take the sit away.
    const bool seated = !commands.IsEmpty() && commands.Last().action == StovikAction::Sit &&
                        commands.Last().task == StovikTask::Hold;
    const bool removed = RemoveMatching(commands, match, topRunOnly);
    // The top was a sit before, so another action on top now means that the sit has gone.
    if (seated && removed && !commands.IsEmpty() && commands.Last().action != StovikAction::Sit)
    {
        // Copied from the command that comes next, so the stand-up keeps its task and target.
        CreatureCommand stand = commands.Last();
        stand.action = StovikAction::StandUp;
        stand.time = standTime;
        stand.atTarget = false;
        stand.isMove = false;
        commands.Add(stand);
    }
}
} // namespace

void Stovik::DropTaskCommands(int32_t task, bool leave)
{
    (void)leave;
    // Only the topmost run of the task goes; the same task further down stays planned.
    RemoveAndStandUp(
        commands, [task](const CreatureCommand& c) { return c.task == task; }, true,
        SitStartLength(animations));
}

void Stovik::RemoveEffectCommands(int32_t tag)
{
    // Searches the whole stack, since commands with this tag need not lie together.
    RemoveAndStandUp(
        commands, [tag](const CreatureCommand& c) { return c.tag == tag; }, false,
        SitStartLength(animations));
}

// Weighs every site that still lacks hands and sets the build task for the best one within reach.
// False means that no task was set.
bool Stovik::FindWork()
{
    if (level == nullptr)
        return false;
    struct Candidate
    {
        Building* building;
        int weight;
    };
    std::vector<Candidate> candidates;
    for (GridBuilding* listed : level->GetBuildings())
    {
        auto* building = dynamic_cast<Building*>(listed);
        if (building == nullptr || building->IsOperational() || !building->BordersArea(0))
            continue;
        const int n = building->CountCreaturesInside(false);
        // A site with as many creatures inside as constructors needed is full.
        if (n >= building->GetConstructorsNeeded())
            continue;
        int weight = 100;
        switch (building->GetState())
        {
        case BuildingAction::PutOutFire:
            weight = 700;
            break;
        case BuildingAction::Repair:
            weight = 400;
            break;
        case BuildingAction::Demolish:
            weight = 300;
            break;
        case BuildingAction::Construct:
            weight = building->GetBuildingType() == BuildingType::PigFarm ? 200 : 100;
            break;
        default:
            break;
        }
        // Each creature inside costs one point: a repair with 2 inside weighs 398, still ahead of
        // a demolition at 300.
        candidates.push_back({building, weight - n});
    }
    // A stable sort leaves sites of equal weight in the level's order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.weight > b.weight; });
    for (const Candidate& c : candidates)
    {
        const LevelSquare* anchor = c.building->GetAnchorSquare();
        if (anchor == nullptr)
            continue;
        const Vector2 centre = level->GridToScreen(
            static_cast<float>(anchor->column) + 0.5f * c.building->GetFootprintWidth(),
            static_cast<float>(anchor->row) + 0.5f * c.building->GetFootprintHeight());
        Array<Vector2> path;
        // The path only proves that the site can be reached and is not kept; a site without one
        // gives way to the next.
        if (FindPath(path, centre.x, centre.y, c.building))
        {
            SetTask(StovikTask::Build, c.building);
            return true;
        }
    }
    return false;
}

// Pushes a wait and a turn to the building and returns the standing point. Getting there is left
// to the caller.
Vector2 Stovik::PlanWorkAt(Building* building)
{
    if (level == nullptr || building == nullptr || building->GetAnchorSquare() == nullptr)
        return mapPosition;
    const LevelSquare* anchor = building->GetAnchorSquare();
    const int c = anchor->column;
    const int r = anchor->row;
    const int w = building->GetFootprintWidth();
    const int h = building->GetFootprintHeight();
    // The default point lies low in the footprint's last row: row 5 and height 2 give 6.74 to
    // 6.99. It is in grid units until the return, so the choice below can replace it.
    Vector2 grid(static_cast<float>(c) + Random01() * static_cast<float>(w),
                 static_cast<float>(r + h - 1) + Random01() / 4.0f + 0.74f);
    // Depends on the outfit, so SelectOutfit has to run before this.
    if (outfit == OutfitBuilder || outfit == OutfitFireman)
    {
        std::vector<const LevelSquare*> front;
        for (int column = c; column < c + w; ++column)
        {
            // Looks at the row just below the footprint and takes squares in the village area that
            // are not forbidden and carry no closed building.
            const LevelSquare* s = level->GetGrid().FindSquare(column, r + h);
            if (s != nullptr && s->area < 1 && !s->forbidden &&
                (s->building == nullptr || s->building->IsWalkable()))
                front.push_back(s);
        }
        if (!front.empty())
        {
            const LevelSquare* s = front[static_cast<size_t>(RandomInt(int(front.size())))];
            const float dy =
                outfit == OutfitFireman ? RandomFloat(0.3f, 0.6f) : RandomFloat(0, 0.2f);
            grid = Vector2(static_cast<float>(s->column) + Random01(),
                           static_cast<float>(s->row) + dy);
        }
    }
    // Taken before anything is added, because the last command changes with each Add. An empty
    // stack gives a default command to copy.
    const CreatureCommand work = commands.IsEmpty() ? CreatureCommand() : commands.Last();
    CreatureCommand wait = work;
    wait.action = StovikAction::Wait;
    wait.time = Balance::HumanWorkingWaitDelay.GetRandom();
    wait.isMove = false;
    // Lies under the facing command, so the turn comes first and the wait second.
    commands.Add(wait);
    CreatureCommand face = work;
    face.action = StovikAction::FaceBuilding;
    face.time = -1.0f;
    face.isMove = false;
    face.other = building;
    commands.Add(face);
    return level->GridToScreen(grid.x, grid.y);
}

void Stovik::ReleaseWorkplace()
{
    // The villager only drops its own plan and falls back to the idle command.
    ClearCommands();
}

void Stovik::ComputeCrowding() {}

// Sets position and speed first, then the idle task with a short wait on top, so the villager
// pauses before it moves.
void Stovik::StartAt(const Vector2& point)
{
    SetMapPosition(point);
    moveSpeed = Balance::HumanMovementSpeed;
    SetTask(StovikTask::Idle, nullptr);
    commands.Add(CreatureCommand(StovikTask::Idle, nullptr, false, StovikAction::Wait,
                                 RandomFloat(0.5f, 3.0f), 0, false, 0.0f, 0.0f));
    ProcessCommand();
    // Drawn at random so that villagers started together do not act in step; the talk timer falls
    // between 30 and 60.
    wishTimer = Balance::HumanWishAppearDelay.GetRandom();
    talkTimer = 30.0f + Random01() * 30.0f;
    buildingWishTimer = RandomFloat(20.0f, 40.0f);
    newArrival = false;
    // Comes after the commands are in place, because the outfit depends on the current task.
    SelectOutfit();
    ProcessCommand();
}
