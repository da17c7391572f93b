// The villager's side of running its commands: what each action starts,
// what happens when a command ends, its idle life from frame to frame (poses,
// wandering, talks, going home to sleep, wishes for buildings not yet built),
// the frame events of its animations, its way out of a building, the three
// ways a new villager comes, and the player's click, pick-up, carry and drop.
#include "game/creatures/Stovik.h"

#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingRequest.h"
#include "game/buildings/LevelMenuVillage.h"
#include "game/buildings/TreeBuilding.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/Dragon.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/LevelEnemies.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The level's item event of a collectable being picked up.
constexpr int32_t kItemPickingUpEvent = 0;
// Codes 0 to 4 are the resources (what a stock counts), the rest items.
constexpr int kLastResourceCode = 4;
// The only drop filter under which a villager may still be sent for a pile.
constexpr const char* kCollectableDropFilter = "CollectableItem";

// A villager without commands counts as idle, and the test comes first because an empty list has
// no top command to ask.
int32_t TaskOf(const Creature& creature)
{
    return creature.GetCommands().IsEmpty() ? CreatureTask::Idle : creature.GetTopCommand().task;
}
// Fills in the four trailing constructor arguments that the commands built here leave at zero or
// false. Callers pass a time of -1 where the command is given no duration of its own.
CreatureCommand Command(int32_t task, LevelEntity* target, bool atTarget, int32_t action,
                        float time)
{
    return CreatureCommand(task, target, atTarget, action, time, 0, false, 0.0f, 0.0f);
}

// A missing sequence counts as 0 seconds long, so callers can use the result without a null check.
float SequenceLength(const AnimationSequence* sequence)
{
    return sequence != nullptr ? sequence->GetDuration() : 0.0f;
}

// The length of the sit-down sequence less one of its frames: standing up
// plays it backwards and ends on the standing frame.
float SitLength(const StovikAnimations& animations)
{
    const AnimationSequence* sit = animations.sitStart[0];
    if (sit == nullptr || sit->frames.IsEmpty())
        return 0.0f;
    // Four frames lasting 0.8 s in total give 0.8 - 0.2 = 0.6 s. The check above also keeps the
    // frame count from being a zero divisor.
    const float length = sit->GetDuration();
    return std::max(0.0f, length - length / static_cast<float>(sit->frames.GetCount()));
}

// A weighted random index of the list; an empty or weightless list gives a
// plain random index of `fallbackCount`.
int WeightedIndex(const Array<int>& weights, int fallbackCount)
{
    // Negative weights count as zero here and again in the walk below; the two must agree, or the
    // draw could run past the end of the list.
    int total = 0;
    for (int w : weights)
        total += std::max(w, 0);
    if (total <= 0)
        return RandomInt(fallbackCount);
    // Each weight takes its share of the range in turn. Weights 2, 0, 3 give a total of 5: r = 1
    // becomes -1 at index 0 and picks it, while r = 2 becomes 0, stays 0 at index 1 and falls to
    // -3 at index 2. An entry of weight zero is therefore not chosen.
    int r = RandomInt(total);
    for (int i = 0; i < weights.GetCount(); ++i)
    {
        r -= std::max(weights[i], 0);
        if (r < 0)
            return i;
    }
    // The draw starts below the total, so the loop has returned by now; the last index is just a
    // valid value to end on.
    return weights.GetCount() - 1;
}

// How many talk pictures, counted from StovikIcon::TalkText, a plain draw chooses from when the
// balance gives no usable weights.
constexpr int kTalkPictures = 6;
// The human event of a finished scripted move, the entity event of a drop.
constexpr int32_t kMoveFinished = 1;
constexpr int32_t kClicked = 0;
// The decor setting under which walking steps make their own sound in OnStep.
constexpr int kSnow = 2;
} // namespace

// ---- starting and ending commands

void Stovik::ProcessCommand()
{
    // Starts the top command, which is the last in the list. Steps that take no time remove
    // themselves and start the one below within the same call, so Take can lead straight on to the
    // next step; poses and waits stay on top. ClearCommands must leave at least one command
    // behind, because Last() is read right after it.
    Creature::ProcessCommand();
    if (commands.IsEmpty())
        ClearCommands();
    // Showing the villager here means that no other action has to undo Hidden: whatever comes on
    // top after a stay indoors or a delayed arrival makes it visible again.
    if (commands.Last().action != StovikAction::Hidden && !IsVisible())
        SetVisible(true);
    // This is a reference into the list. A case that adds or removes commands must have finished
    // reading it by then.
    CreatureCommand& top = commands.Last();
    switch (top.action)
    {
    case StovikAction::Wait:
        StartPose(top);
        break;
    case StovikAction::Hidden:
        // Restarts the clock by which UpdateHomeLife measures the stay at home. The Hidden command
        // of a delayed arrival has the Idle task and leaves the clock alone.
        if (top.task == StovikTask::GoHome)
            homeTime = 0.0f;
        break;
    case StovikAction::Blank:
        // The command becomes a wait in place. Its time has to be set before StartPose, which
        // treats an idle wait with a positive time as one it may time anew or turn into a spell of
        // sitting.
        top.action = StovikAction::Wait;
        top.time = Balance::HumanWaitDelay.GetRandom();
        facingAngle = static_cast<float>(RandomInt(360));
        StartPose(top);
        break;
    case StovikAction::LeaveLevel:
        LeaveTheLevel();
        break;
    case StovikAction::Wander:
        StartWander();
        break;
    case StovikAction::Resume:
        // The marker goes before SetTask plans, so that the resumed task does not find it still on
        // top.
        commands.RemoveAt(commands.GetCount() - 1);
        SetTask(StovikTask::Resume, nullptr);
        break;
    case StovikAction::Work:
        StartWork();
        break;
    case StovikAction::Panic:
        StartPanic();
        break;
    case StovikAction::Take:
        TakeFetchTarget();
        commands.RemoveAt(commands.GetCount() - 1);
        ProcessCommand();
        break;
    case StovikAction::ChooseDepot:
        ChooseDepot();
        break;
    case StovikAction::Deliver:
        // The goods enter the stock first and are then cleared from the hands. Left there, they
        // would be paid in again at the next delivery, and IsDeliveringGoods would go on refusing
        // drops on piles.
        if (level != nullptr && !carried.IsEmpty())
            level->GetEconomy().ChangeResources(carried, this);
        carried.RemoveAll();
        commands.RemoveAt(commands.GetCount() - 1);
        ProcessCommand();
        break;
    case StovikAction::FaceBuilding:
        if (top.other != nullptr)
            FaceTowards(top.other->GetMapPosition());
        PopCommand();
        break;
    case StovikAction::FacePartner:
        StartTalk();
        break;
    case StovikAction::FacePoint:
        FaceTowards(top.point);
        PopCommand();
        break;
    case StovikAction::Talk:
        pose = 0;
        bubbleContent =
            StovikIcon::TalkText + WeightedIndex(Balance::HumanTalkPriority, kTalkPictures);
        break;
    case StovikAction::NextJob:
        // The look for a job replaces this command; were it left on top, a
        // plan that changes nothing would look again at once.
        if (commands.GetCount() > 1)
            commands.RemoveAt(commands.GetCount() - 1);
        // When it is the sole command it stays, so that SetTask does not start from an empty list.
        SetTask(StovikTask::NextJob, nullptr);
        break;
    case StovikAction::Reaction:
        pose = 3;
        break;
    case StovikAction::Smile:
        pose = 0;
        if (smileEmitter != nullptr)
            smileEmitter->Start();
        break;
    case StovikAction::WishBuilding:
        // The bubble is not chosen here: UpdateBuildingWish sets it just before it adds this
        // command.
        pose = RandomInt(2) == 0 ? 0 : 6;
        break;
    case StovikAction::Admire:
        pose = RandomInt(2) == 0 ? 0 : 3;
        bubbleContent = RandomInt(2) == 0 ? StovikIcon::TalkHappy : StovikIcon::TalkGood;
        break;
    case StovikAction::Bath:
        if (auto* bath = dynamic_cast<Building*>(top.target))
            SetMapPosition(AnchorPoint(*bath, 49.0f, 27.0f));
        break;
    case StovikAction::Theatre:
        // The place in the theatre travels with the command as its point, whereas the bath works
        // its place out from the building.
        SetMapPosition(top.point);
        break;
    case StovikAction::ToLeisure:
        GoOnToLeisure();
        break;
    case StovikAction::ScriptedMoveDone:
        // The event goes out while the marker is still on top, so a listener still sees the
        // villager in its scripted move.
        if (level != nullptr)
            level->GetCreatures().FireHumanEvent(kMoveFinished, this);
        PopCommand();
        break;
    // ---- Special buildings
    case StovikAction::Harvest:
        StartHarvestCell(top);
        break;
    default:
        break;
    }
}

// Called with a command that has come to its end, to do what must follow it. ProcessCommand is the
// counterpart that starts commands.
void Stovik::OnCommandDone(const CreatureCommand& command)
{
    Creature::OnCommandDone(command);
    switch (command.action)
    {
    case StovikAction::Talk:
        if (command.task == StovikTask::Talk)
        {
            // Whichever of the two finishes first ends the talk for both. The partner is read from
            // the command before SetTask makes a new plan, and it is sent back to idling only if
            // it is still talking, so a job it has been given meanwhile is kept.
            auto* partner = dynamic_cast<Stovik*>(command.other);
            SetTask(StovikTask::Idle, nullptr);
            if (partner != nullptr && partner != this &&
                partner->GetCurrentTask() == StovikTask::Talk)
                partner->SetTask(StovikTask::Idle, nullptr);
        }
        break;
    case StovikAction::Smile:
        // An idle villager looks for work after smiling; a busy one goes back to what the smile
        // interrupted.
        SetTask(IsIdle() ? StovikTask::NextJob : StovikTask::Resume, nullptr);
        break;
    case StovikAction::Eat:
        // The place is given up once the meal is over. With strikeInterrupted cleared, a later
        // pick-up no longer brings the strike back in CanBeDragged.
        FreeLevelPlaces();
        strikeInterrupted = false;
        if (auto* cauldron = dynamic_cast<Building*>(command.target))
            cauldron->OnEvent(9);
        break;
    case StovikAction::Harvest:
        // Moves the villager to about where it was drawn while pulling: OnMoved sorts it at +32,
        // +5 from its position, and this shifts the position itself by +31, +6.
        SetMapPosition(mapPosition + Vector2(31.0f, 6.0f));
        break;
    case StovikAction::Landing:
        // Sets the villager exactly on the point that CanDropHere chose for the landing, so the
        // rest of its plan starts from there.
        SetMapPosition(command.point);
        break;
    default:
        break;
    }
}

// ---- what the actions start

void Stovik::StartPose(CreatureCommand& command)
{
    // Chooses the pose for a wait. Poses tied to an outfit come first, then hunger and being
    // pressed, then a random idle pose. The command must be the top one of the list, because the
    // sitting case removes the last entry and builds its replacement there.
    const bool a = command.atTarget;
    const int o = outfit;
    // The new pose plays from its first frame instead of from wherever the old one had got to.
    animationClock = 0.0f;
    if ((!a && o == OutfitWoodcutter) || o == OutfitSwineherd)
    {
        pose = 1;
        return;
    }
    if (a && (o == OutfitWoodcutter || o == OutfitFoodCollector))
    {
        pose = 0;
        return;
    }
    if (a && o == OutfitFarmer)
    {
        const auto* field = dynamic_cast<const Building*>(command.target);
        // The farmer has one pose for a field in its Construct state and another for the rest; a
        // target that is not a building falls under the rest.
        pose = field != nullptr && field->GetState() == BuildingAction::Construct ? 0 : 1;
        return;
    }
    const int32_t task = command.task;
    // Held by the pointer but not yet lifted, which is the state between press and carry.
    const bool pressed = IsCaptured() && !carrying;
    if (task == StovikTask::Idle && HasTimedEffect(EffectHunger))
    {
        // A hungry villager stands where it is and shows its hunger.
        pose = 6;
        // Replaces the random duration of the wait, so the display of hunger is not cut short by
        // it.
        command.time = -1.0f;
        return;
    }
    if (task == StovikTask::Idle && pressed)
    {
        pose = 3;
        return;
    }
    // Waits that are part of other tasks, and idle waits without a duration, just take one of two
    // poses. A Hold goes on to the weighted choice below, but its time is not redrawn.
    const bool timed = task == StovikTask::Idle && command.time > 0.0f;
    if (!timed && task != StovikTask::Hold)
    {
        pose = RandomInt(2);
        return;
    }
    const float c1 = Balance::JoblessIdle1Chance;
    const float c2 = Balance::JoblessIdle2Chance;
    const float c3 = Balance::JoblessIdle3Chance;
    // The three chances are used as weights and need not add up to 1. With 2, 1 and 1, a draw of
    // 1.5 gives pose 0, 2.5 gives pose 1 and 3.5 sits down.
    const float r = RandomFloat(0.0f, c1 + c2 + c3);
    // In direction 1 the coin gives 0 or 1, so one of the next two tests is bound to hold and the
    // villager does not sit. In other directions k is -1 and the weights alone decide.
    const int k = GetDirectionIndex() == 1 ? RandomInt(2) : -1;
    if (r < c1 || k == 0)
    {
        pose = 0;
        if (timed)
            command.time = Balance::JoblessIdle1WaitDelay.GetRandom();
        return;
    }
    if (r < c1 + c2 || k == 1)
    {
        pose = 1;
        if (timed)
            command.time = Balance::JoblessIdle2WaitDelay.GetRandom();
        return;
    }
    // The villager sits down for a while: the wait becomes stand up, sit and
    // sit down, the last on top. On a level that has only just started it is
    // seated already.
    const CreatureCommand wait = command;
    // The copy has to be taken before this removal, since `command` refers to the very entry that
    // goes.
    commands.RemoveAt(commands.GetCount() - 1);
    const float sitLength = SitLength(animations);
    CreatureCommand stand = wait;
    stand.action = StovikAction::StandUp;
    stand.time = sitLength;
    commands.Add(stand);
    CreatureCommand sit = wait;
    sit.action = StovikAction::Sit;
    // A timed sit draws its own duration in place of the wait's. A Hold sits without one, carries
    // the Hold tag and gets no sit-down in front of it.
    if (timed)
        sit.time = Balance::JoblessIdle3WaitDelay.GetRandom();
    else
    {
        sit.time = -1.0f;
        sit.tag = StovikTag::Hold;
    }
    commands.Add(sit);
    // At a level time of 0.1 s nothing is added and Sit is on top at once; at 5 s the villager is
    // first shown sitting down.
    if (timed && level != nullptr && level->GetClocks().GetLevelTime() >= 0.2f)
    {
        CreatureCommand sitDown = wait;
        sitDown.action = StovikAction::SitDown;
        sitDown.time = sitLength;
        commands.Add(sitDown);
    }
}

// Plans one round of idle strolling: a pause, then a walk to a random free place within two
// squares. The Wander command is not removed but stays beneath both, so that a new round is
// planned when it comes up again.
void Stovik::StartWander()
{
    if (level == nullptr || square == nullptr)
        return;
    ComputeCrowding();
    std::vector<LevelSquare*> free;
    CollectFreeSquaresAround(free, *square, 2);
    const CreatureCommand wander = commands.Last();
    CreatureCommand wait = wander;
    wait.action = StovikAction::Wait;
    wait.time = Balance::HumanWaitDelay.GetRandom();
    // A hungry villager, or one that may not wander, gets a wait without a duration in place of
    // the round.
    if (HasTimedEffect(EffectHunger) || !canWander)
    {
        wait.time = -1.0f;
        commands.Add(wait);
        ProcessCommand();
        return;
    }
    // The wait runs first and the walk after it, so the walk goes under it.
    const int waitIndex = commands.GetCount();
    CreatureCommand walk = wander;
    walk.action = StovikAction::Walk;
    bool pushed = false;
    // Every square counts the same until the level keeps a crowd map; the
    // choice then takes the whole list.
    while (!free.empty() && !pushed)
    {
        const int n = static_cast<int>(free.size());
        const int m = RandomInt(n);
        const LevelSquare* s = free[static_cast<size_t>(m)];
        for (int attempt = 0; attempt < 10 && !pushed; ++attempt)
        {
            // Keeping 0.1 away from the edges puts the point well inside the square: row 7 gives
            // something between 7.1 and 7.9.
            const float row = static_cast<float>(s->row) + RandomFloat(0.1f, 0.9f);
            const Vector2 point = level->GetGrid().GridToScreen(
                static_cast<float>(s->column) + RandomFloat(0.1f, 0.9f), row);
            // The ten attempts are for points where the body would overlap a building. The first
            // clear point is tried for a path, and the loop ends there whether or not one is
            // found.
            if (BodyOverlapsBuilding(point))
                continue;
            Array<Vector2> path;
            if (FindPath(path, point.x, point.y, nullptr))
                pushed = PushPathCommands(path, walk);
            break;
        }
        // A square that failed is struck off, so the outer loop ends after at most one round for
        // each free square.
        if (!pushed)
            free.erase(free.begin() + m);
    }
    if (!pushed)
    {
        // Last resort when no listed square worked: an offset from -2 to 2 squares each way,
        // without a look at what stands there. RandomInt(3) giving 2 with a negative sign means
        // two squares back.
        const int dc = RandomInt(3) * (RandomInt(2) == 0 ? 1 : -1);
        const int dr = RandomInt(3) * (RandomInt(2) == 0 ? 1 : -1);
        const float row = static_cast<float>(square->row + dr) + Random01();
        const Vector2 point = level->GetGrid().GridToScreen(
            static_cast<float>(square->column + dc) + Random01(), row);
        PushPathTo(point, walk, nullptr);
    }
    // waitIndex is the count from before the walk was added. If the list held one command and the
    // walk added three, the wait goes in at index 1 and is then moved to the top, at index 4. If
    // the walk added nothing, the wait is on top already and stays.
    commands.InsertAt(waitIndex, wait);
    // The wait must be on top: the walk's commands went on first.
    if (commands.Last().action != StovikAction::Wait)
    {
        commands.RemoveAt(waitIndex);
        commands.Add(wait);
    }
    ProcessCommand();
}

// Sends the villager to its working place by putting a run on top of the Work command, which stays
// underneath and plans the next trip when it comes up again.
void Stovik::StartWork()
{
    auto* building = dynamic_cast<Building*>(commands.Last().other);
    if (building == nullptr || level == nullptr)
        return;
    const CreatureCommand work = commands.Last();
    const Vector2 point = PlanWorkAt(building);
    CreatureCommand run = work;
    run.action = StovikAction::Run;
    run.time = -1.0f;
    // If the villager and its goal both stand on squares of the target building, it runs there in
    // a straight line without a path search. The null test on the target matters: squares without
    // a building would otherwise match a missing target.
    const LevelSquare* at = level->GetGrid().GetSquareAt(point.x, point.y);
    const GridBuilding* target = dynamic_cast<Building*>(work.target);
    if (at != nullptr && target != nullptr && at->building == target && square != nullptr &&
        square->building == target)
    {
        run.isMove = true;
        run.point = point;
        commands.Add(run);
    }
    else
        PushPathTo(point, run, building);
    ProcessCommand();
}

// Makes the villager run about within two squares of the building it is frightened for. As with
// wandering, the Panic command stays beneath, ready to plan the next run.
void Stovik::StartPanic()
{
    auto* building = dynamic_cast<Building*>(commands.Last().other);
    if (level == nullptr)
        return;
    const CreatureCommand panic = commands.Last();
    if (building == nullptr || building->GetAnchorSquare() == nullptr)
    {
        // Without a building to run about, the villager stands frightened.
        CreatureCommand wait = panic;
        wait.action = StovikAction::Wait;
        wait.time = Balance::HumanWaitDelay.GetRandom();
        commands.Add(wait);
        ProcessCommand();
        return;
    }
    std::vector<LevelSquare*> free;
    CollectFreeSquaresAround(free, *building->GetAnchorSquare(), 2);
    // This wait goes on before the run and so comes after it: run, then pause. Woodcutters and
    // swineherds get no pause between runs. In StartWander the order is the other way round.
    if (outfit != OutfitWoodcutter && outfit != OutfitSwineherd)
    {
        CreatureCommand wait = panic;
        wait.action = StovikAction::Wait;
        wait.time = Balance::HumanWaitDelay.GetRandom();
        commands.Add(wait);
    }
    CreatureCommand run = panic;
    run.action = StovikAction::Run;
    run.time = -1.0f;
    bool pushed = false;
    // Tries the free squares in random order, dropping those that cannot be reached, until a run
    // has been planned or none are left.
    while (!free.empty() && !pushed)
    {
        const int i = RandomInt(static_cast<int>(free.size()));
        const LevelSquare* s = free[static_cast<size_t>(i)];
        const float row = static_cast<float>(s->row) + Random01();
        pushed = PushPathTo(
            level->GetGrid().GridToScreen(static_cast<float>(s->column) + Random01(), row), run,
            nullptr);
        if (!pushed)
            free.erase(free.begin() + i);
    }
    if (!pushed)
    {
        // With no square reachable, the goal is the first row in front of the building. An anchor
        // in row 4 and a height of 3 cover rows 4 to 6, so the villager heads for row 7.
        const LevelSquare* anchor = building->GetAnchorSquare();
        const float row =
            static_cast<float>(anchor->row + building->GetFootprintHeight()) + Random01();
        PushPathTo(
            level->GetGrid().GridToScreen(static_cast<float>(anchor->column) + Random01(), row),
            run, nullptr);
    }
    ProcessCommand();
}

// Brings both sides of a talk together when the one who walked over has arrived. The partner's
// wait is ended first, then this villager's own step, so both go on in the same frame.
void Stovik::StartTalk()
{
    auto* partner = dynamic_cast<Stovik*>(commands.Last().other);
    if (partner == nullptr || partner == this)
    {
        commands.RemoveAt(commands.GetCount() - 1);
        ProcessCommand();
        return;
    }
    FaceTowards(partner->GetMapPosition());
    partner->FaceTowards(mapPosition);
    // The partner's wait for this villager ends and its talk starts; a
    // partner that has been given something else since keeps its plan.
    const CreatureCommand& theirs = partner->commands.Last();
    // The count is checked so that the partner still has a command to go on with after its wait is
    // removed.
    if (partner->commands.GetCount() > 1 && theirs.task == StovikTask::Talk &&
        theirs.action == StovikAction::Wait && theirs.other == this)
    {
        partner->commands.RemoveAt(partner->commands.GetCount() - 1);
        partner->ProcessCommand();
    }
    commands.RemoveAt(commands.GetCount() - 1);
    ProcessCommand();
}

// Decides where carried goods go. This step removes itself, writes the chosen building into the
// command below as its target, and puts the run there on top.
void Stovik::ChooseDepot()
{
    const CreatureCommand old = commands.Last();
    commands.RemoveAt(commands.GetCount() - 1);
    auto* main = level != nullptr ? dynamic_cast<Building*>(level->GetMainBuilding()) : nullptr;
    if (main == nullptr || commands.IsEmpty())
    {
        ProcessCommand();
        return;
    }
    // One kind of food goes to the pig farm, wood to the forester, when
    // either is nearer than the main building.
    Building* depot = nullptr;
    if (carried.GetCount() == 1)
    {
        // Goods of more than one kind go to the main building without a search. For a single kind
        // the first usable building in the level's list is taken, even if another of its type
        // stands nearer.
        const int wanted = carried[0].id == ItemType::Food   ? BuildingType::PigFarm
                           : carried[0].id == ItemType::Wood ? BuildingType::ForesterHut
                                                             : BuildingType::None;
        for (GridBuilding* listed : level->GetBuildings())
        {
            auto* b = dynamic_cast<Building*>(listed);
            if (b != nullptr && b->GetBuildingType() == wanted && b->IsOperational() &&
                !b->IsConstructionRequired() && !b->IsBurning() && !b->IsBurnOut() &&
                b->BordersArea(0))
            {
                depot = b;
                break;
            }
        }
    }
    // The main building is the default and is replaced only by a better depot.
    commands.Last().target = main;
    Array<Vector2> path;
    FindPathToBuilding(path, *main, false);
    if (depot != nullptr)
    {
        Array<Vector2> other;
        FindPathToBuilding(other, *depot, false);
        // An empty path to the depot rules it out. Otherwise it wins when the main building has no
        // path or a longer one: 300 against 450 goes to the depot, while equal lengths stay with
        // the main building.
        if (!other.IsEmpty() &&
            (path.IsEmpty() || PathSearch::GetPathLength(other) < PathSearch::GetPathLength(path)))
        {
            path = other;
            commands.Last().target = depot;
        }
    }
    CreatureCommand run = old;
    run.action = StovikAction::NewcomerRun;
    run.time = -1.0f;
    PushPathCommands(path, run);
    ProcessCommand();
}

// Runs when the villager reaches a place of leisure, and checks again whether it still wants what
// this place offers, since the wish may have ended on the way.
void Stovik::GoOnToLeisure()
{
    auto* leisure = dynamic_cast<Building*>(commands.Last().target);
    commands.RemoveAt(commands.GetCount() - 1);
    if (leisure == nullptr)
    {
        SetTask(StovikTask::NextJob, nullptr);
        return;
    }
    const int type = leisure->GetBuildingType();
    // Each wish fits exactly one type of building; a mismatch sends the villager to look for work.
    const bool wished =
        (HasTimedEffect(EffectBathWish) && type == BuildingType::BathHouse) ||
        (HasTimedEffect(EffectTheatreWish) && type == BuildingType::Theatre) ||
        (HasTimedEffect(EffectDinoWish) && type == BuildingType::DragonNest) ||
        (HasTimedEffect(EffectFoodWish) && type == BuildingType::Cauldron) ||
        (HasTimedEffect(EffectCocktailWish) && type == BuildingType::CocktailLounge);
    if (!wished)
        SetTask(StovikTask::NextJob, nullptr);
    else if (leisure->CountWorkers(false) < leisure->GetWorkersNeeded() &&
             type != BuildingType::DragonNest)
        SetTask(StovikTask::Visit, leisure);
    else
        SetTask(StovikTask::Queue, leisure);
}

// Takes the villager out of the level for good: its plan, its reserved places, its share in the
// people count and finally the villager itself.
void Stovik::LeaveTheLevel()
{
    ClearCommands();
    LevelScreen* from = level;
    if (from == nullptr)
        return;
    FreeLevelPlaces();
    // One person fewer, held at zero: 3 becomes 2, and 0 stays 0.
    from->GetEconomy().SetResourceAmount(
        ItemType::People, std::max(0, from->GetEconomy().GetResourceAmount(ItemType::People) - 1));
    // The level deletes the villager later, after this frame's work with it.
    from->RemoveEntity(this, true);
}

// ---- every frame

void Stovik::MoveStep(float dt)
{
    // The base step runs first and may end commands or change the plan, so level and list are
    // checked after it. The updates then follow in order, and those further down read the task
    // afresh because an earlier one may have changed it.
    Creature::MoveStep(dt);
    if (level == nullptr || commands.IsEmpty())
        return;
    UpdateHungerPose(dt);
    // A villager just sent back has a new plan, so the remaining updates wait for the next frame.
    if (ReturnToVillageArea())
        return;
    UpdateMenuDemonstration(dt);
    UpdateTalkChance(dt);
    // The enemy check counts down while the villager may be frightened; the
    // enemies themselves come with their own kind.
    const int32_t task = GetCurrentTask();
    // A villager on its way home counts while it can be seen; once hidden inside, its timer stands
    // still.
    if (task == StovikTask::Idle || task == StovikTask::Talk || HasTimedEffect(EffectStrike) ||
        (task == StovikTask::GoHome && IsVisible()))
        fleeTimer = std::max(0.0f, fleeTimer - dt);
    UpdateHomeLife(dt);
    UpdateBuildingWish(dt);
}

// Alternates two views of pose 6: the front view for 2 to 3 seconds, then the idleAlt sequence
// played once through. It goes by the pose, so an idle villager that took pose 6 for another
// reason alternates too.
void Stovik::UpdateHungerPose(float dt)
{
    const CreatureCommand& top = commands.Last();
    if (top.isMove || top.task != StovikTask::Idle || pose != 6)
        return;
    hungerPoseTimer -= dt;
    if (hungerPoseTimer > 0.0f)
        return;
    hungerPoseFront = !hungerPoseFront;
    hungerPoseTimer =
        hungerPoseFront ? RandomFloat(2.0f, 3.0f) : SequenceLength(animations.idleAlt);
    animationClock = 0.0f;
}

// Brings an idle, waiting villager back to area 0 when it stands outside it. Returns true if it
// has started the way back, which ends this frame's updates.
bool Stovik::ReturnToVillageArea()
{
    const CreatureCommand& top = commands.Last();
    if (top.task != StovikTask::Idle || top.action != StovikAction::Wait || !IsVisible() ||
        square == nullptr || IsInDragState())
        return false;
    if ((square->building != nullptr && !square->building->IsWalkable()) || square->area == 0)
        return false;
    // Resume goes under the run, so the villager takes up its plan again once it has arrived.
    commands.Add(Command(StovikTask::Idle, nullptr, false, StovikAction::Resume, -1.0f));
    const Building* under = BuildingUnder();
    PushPathTo(FindNearestFreePoint(mapPosition.x, mapPosition.y),
               Command(StovikTask::Idle, nullptr, false, StovikAction::Run, -1.0f), under);
    ProcessCommand();
    return true;
}

// Keeps the village behind the menu busy: every 10 to 20 seconds of idling the villager fetches
// the first pile without a carrier or, if there is none, goes to a building picked by the menu.
void Stovik::UpdateMenuDemonstration(float dt)
{
    if (!level->IsMenuLevel() || GetCurrentTask() != StovikTask::Idle)
        return;
    menuActionTimer -= dt;
    if (menuActionTimer > 0.0f)
        return;
    menuActionTimer = RandomFloat(10.0f, 20.0f);
    for (Collectable* pile : level->GetCollectables().GetPickUpList())
        if (pile->GetCarrier() == nullptr)
        {
            SetTask(StovikTask::Fetch, pile);
            return;
        }
    Building* target = level->GetMenuVillage().PickNamedWorkTarget();
    if (target == nullptr)
        return;
    int request = BuildingRequest::None;
    // Without a creature given, the building names what it needs, and the answer is read from
    // `request`. Workers are sent directly, other needs of a finished building go through its own
    // event, and an unfinished one gets a builder.
    target->GetNeededTask(request, nullptr);
    if (request == BuildingRequest::Workers)
        SetTask(StovikTask::Work, target);
    else if (target->IsOperational())
        target->OnCreatureEvent(request, this);
    else
        SetTask(StovikTask::Build, target);
}

// Gives an idle villager a chance to start a talk every 30 to 60 seconds. The timer is set again
// before the conditions are tested, so a failed try costs another full interval.
void Stovik::UpdateTalkChance(float dt)
{
    talkTimer -= dt;
    if (talkTimer >= 0.0f)
        return;
    talkTimer = 30.0f + Random01() * 30.0f;
    // The draw must not exceed the chance: with 0.3, about three tries in ten go on to look for a
    // partner.
    if (level->IsMenuLevel() || !canWander || Random01() > Balance::HumanTalkChance)
        return;
    const CreatureCommand& top = commands.Last();
    // Walking or waiting are the actions a talk may interrupt; a villager that sits or reacts to a
    // click is left alone. The same test is applied to the partner below.
    if (top.task != StovikTask::Idle ||
        (top.action != StovikAction::Walk && top.action != StovikAction::Wait))
        return;
    for (Stovik* other : level->GetCreatures().GetVillagers())
    {
        if (other == this || !other->canWander || other->commands.IsEmpty())
            continue;
        const CreatureCommand& theirs = other->commands.Last();
        if (theirs.task != StovikTask::Idle ||
            (theirs.action != StovikAction::Walk && theirs.action != StovikAction::Wait))
            continue;
        // The first suitable villager in the list within 200 units is taken, not the nearest.
        if ((other->GetMapPosition() - mapPosition).Length() <= 200.0f)
        {
            SetTask(StovikTask::Talk, other);
            return;
        }
    }
}

// Balances how many jobless villagers are about and how many are asleep at home. homeTime measures
// the time since the last change or decision, on either side of the door, and is compared with
// different limits for each.
void Stovik::UpdateHomeLife(float dt)
{
    if (home == nullptr || home->GetBuildingType() == BuildingType::MainBuilding || !canWander)
        return;
    const int32_t task = GetCurrentTask();
    const int32_t action = GetCurrentAction();
    bool wishing = false;
    // The loop relies on the wish effects having consecutive codes from EffectTheatreWish to
    // EffectFoodWish; a new wish has to be placed between them.
    if (Balance::humansWithWishesNotSleep)
        for (int32_t kind = EffectTheatreWish; kind <= EffectFoodWish; ++kind)
            wishing = wishing || HasTimedEffect(kind);
    const bool awayAndFree = ((task == StovikTask::Idle && action != StovikAction::Run &&
                               action != StovikAction::NewcomerRun) ||
                              task == StovikTask::Talk) &&
                             !HasTimedEffect(EffectHunger) && !wishing;
    const bool atHome = task == StovikTask::GoHome;
    if (!atHome && !awayAndFree)
        return;
    // During a pause homeTime goes on counting, so the pause puts off the next look without
    // lengthening the whole stay.
    if (homePause > 0.0f)
    {
        homePause -= dt;
        homeTime += dt;
        return;
    }
    if ((atHome && homeTime < Balance::ZeroJoblessHumansOnScreenMaxTime) ||
        (!atHome && homeTime < Balance::HumansWantHomeMinTime))
    {
        homeTime += dt;
        return;
    }
    int jobless = 0;
    int sleeping = 0;
    bool otherWithHome = false;
    for (const Stovik* v : level->GetCreatures().GetVillagers())
    {
        // The count includes this villager. A talker is counted as jobless, and one still walking
        // home already counts as sleeping.
        const int32_t t = v->GetCurrentTask();
        if (t == StovikTask::Idle || t == StovikTask::Talk)
        {
            ++jobless;
            // Notes whether somebody else could go to sleep instead: jobless, without timed
            // effects and with a house of its own.
            if (v != this && v->timedEffects.IsEmpty() && v->home != nullptr &&
                v->home->GetBuildingType() != BuildingType::MainBuilding)
                otherWithHome = true;
        }
        else if (t == StovikTask::GoHome)
            ++sleeping;
    }
    // The number of jobless villagers wanted outside, rounded up; the balance value is used as a
    // fraction. Six jobless and three asleep with 0.5 give 4.5, so 5. Six is more than 5, so one
    // may go home, provided the minimum is below six.
    const float share = std::ceil(static_cast<float>(jobless + sleeping) *
                                  Balance::MaxJoblessHumansOnScreenPercent);
    // Before the longest stay is over, the sleeper gets up only if nobody jobless is left outside.
    // Otherwise it looks again after another pause.
    if (atHome && homeTime < Balance::HumansSitHomeMaxTime)
    {
        if (jobless > 0)
            homePause = Balance::ZeroJoblessHumansOnScreenMaxTime;
        else
        {
            homeTime = 0.0f;
            SetTask(StovikTask::NextJob, nullptr);
        }
        return;
    }
    // Reset whatever is decided next, so a villager that stays where it is waits the full time
    // before the question comes up again.
    homeTime = 0.0f;
    if (atHome)
    {
        // After the longest stay it gets up if there are fewer jobless outside than wanted or than
        // the minimum; otherwise another stay begins.
        if (share > static_cast<float>(jobless) || jobless < Balance::MinJoblessHumansOnScreen)
            SetTask(StovikTask::NextJob, nullptr);
    }
    else if (share < static_cast<float>(jobless) && jobless > Balance::MinJoblessHumansOnScreen &&
             (timedEffects.IsEmpty() || !otherWithHome) && !HasBlockingEffect())
        SetTask(StovikTask::GoHome, nullptr);
}

// Lets an idle villager now and then show a bubble with a building it would like to have. The
// timer stands still while the game is paused and is set again before the conditions, so a refusal
// means another 20 to 40 seconds.
void Stovik::UpdateBuildingWish(float dt)
{
    if (!LinkOf(level->GetFlow()).IsGamePaused())
        buildingWishTimer -= dt;
    if (buildingWishTimer > 0.0f)
        return;
    buildingWishTimer = RandomFloat(20.0f, 40.0f);
    // On the fourth level villagers never wish for what is not built yet.
    if (level->GetProperties().GetLevelName() == String("4") || !canWish || !canWander ||
        GetCurrentTask() != StovikTask::Idle ||
        Random01() >= Balance::HumanWantWishBuildingChance || HasBlockingEffect() ||
        HasTimedEffect(EffectHunger) || HasTimedEffect(EffectHappy))
        return;
    for (int32_t kind = EffectTheatreWish; kind <= EffectFoodWish; ++kind)
        if (HasTimedEffect(kind))
            return;
    std::vector<int32_t> wishes;
    for (GridBuilding* listed : level->GetBuildings())
    {
        const auto* b = dynamic_cast<const Building*>(listed);
        if (b == nullptr || !b->IsConstructionRequired() || !b->IsOperational())
            continue;
        switch (b->GetBuildingType())
        {
        case BuildingType::Cauldron:
            wishes.push_back(WishFood);
            break;
        case BuildingType::DragonNest:
            // With the balance switch on, an enemy on the level keeps the dragon nest out of the
            // choice.
            if (!Balance::HimanNotWishDinoEnemy || level->CountEntitiesOfKind(EntityEnemy) == 0)
                wishes.push_back(WishDino);
            break;
        case BuildingType::Theatre:
            wishes.push_back(WishTheatre);
            break;
        case BuildingType::BathHouse:
            wishes.push_back(WishBath);
            break;
        case BuildingType::CocktailLounge:
            wishes.push_back(WishCocktail);
            break;
        default:
            break;
        }
    }
    if (wishes.empty())
        return;
    // The wish codes are offsets from the WantBath icon, so both must keep the same order. A type
    // that stands on the level twice is in the list twice and comes up more often.
    bubbleContent = StovikIcon::WantBath +
                    wishes[static_cast<size_t>(RandomInt(static_cast<int>(wishes.size())))];
    commands.Add(Command(StovikTask::Idle, nullptr, false, StovikAction::WishBuilding, 5.0f));
    ProcessCommand();
}

// Makes the tree sway at the woodcutter's stroke; if neither entity of the command is a tree,
// nothing happens.
void Stovik::ShakeChoppedTree(const CreatureCommand& stroke)
{
    // The tree felled is the target, or the source the work draws from.
    auto* tree = dynamic_cast<TreeBuilding*>(stroke.target);
    if (tree == nullptr || tree->GetBuildingType() != BuildingType::TreeBase)
        tree = dynamic_cast<TreeBuilding*>(stroke.other);
    if (tree != nullptr)
        tree->StartSway();
}

// Ties sounds and effects to single frames of the running animation. The frame numbers belong to
// the drawings, so a changed sequence needs new numbers here.
void Stovik::OnStep(int frame)
{
    if (level == nullptr || commands.IsEmpty())
        return;
    GameServices& services = level->GetServices();
    if (idleAltPlaying && frame == 10 && HasTimedEffect(EffectHunger))
        services.PlaySound(gender == 1 ? "Sounds/HumanStrikeFemale" : "Sounds/HumanStrikeMale");
    const CreatureCommand& top = commands.Last();
    if (top.action == StovikAction::Wait && top.atTarget)
    {
        if (outfit == OutfitWoodcutter && frame == 1)
            services.PlaySound("Sounds/Hache");
        else if (outfit == OutfitWoodcutter && frame == 4)
            ShakeChoppedTree(top);
        else if (outfit == OutfitBuilder && frame == (gender == 1 ? 2 : 10))
            services.PlaySound(RandomInt(2) == 0 ? "Sounds/Hammer1" : "Sounds/Hammer2");
        else if (outfit == OutfitFireman && frame == 9)
        {
            WaterDrop drop;
            // The time of frame 9 is taken off the length of the water sequence: 2 s would leave 2
            // - 0.6 = 1.4 s. Direction, position and speed are copied, so the drop does not follow
            // the fireman when he turns or leaves.
            drop.time = SequenceLength(animations.water[0]) - 9.0f / 15.0f;
            drop.rate = GetSpeedFactor();
            drop.direction = GetDirectionIndex();
            drop.position = mapPosition;
            waterDrops.Add(drop);
        }
    }
    if (outfit == OutfitFarmer && top.atTarget && frame == 15)
    {
        const auto* field = dynamic_cast<const Building*>(top.target);
        if (field != nullptr && field->GetBuildingType() == BuildingType::WheatFieldBase &&
            field->IsConstructionRequired())
            services.PlaySound("Sounds/Seeding");
    }
    if (top.action == StovikAction::Harvest && top.atTarget && frame == 20)
        services.PlaySound("Sounds/PullOutPumpkin");
    if (!top.isMove)
        return;
    const bool walking = top.action == StovikAction::Walk;
    const bool running = top.action == StovikAction::Run || top.action == StovikAction::NewcomerRun;
    // The frames on which the feet touch the ground: 3 and 10 when walking, 2 and 7 when running.
    // Each leaves a trace, with 1 for the left foot and 0 for the right.
    const int left = walking ? 3 : 2;
    const int right = walking ? 10 : 7;
    if ((walking || running) && (frame == left || frame == right))
    {
        level->GetGrid().AddGroundTrace(mapPosition.x, mapPosition.y, facingAngle,
                                        frame == left ? 1 : 0, 0);
        if (walking && level->GetProperties().GetDecorSetting() == kSnow)
            services.PlaySound("Sounds/HumanStepSnow");
    }
}

void Stovik::OnMoved()
{
    if (level != nullptr && !commands.IsEmpty() &&
        commands.Last().action == StovikAction::Harvest && !carrying)
    {
        // Harvesting, the villager is drawn in front of the wheat it pulls.
        const Vector2 front = mapPosition + Vector2(32.0f, 5.0f);
        // The shifted point is used for the drawing order alone; mapPosition stays as it is until
        // the harvest ends.
        const Vector2 g = level->GetGrid().ScreenToGrid(front.x, front.y);
        AddToDrawLayer(g.x, g.y, 0, 0.0f, 0.0f);
        return;
    }
    Creature::OnMoved();
}

// ---- the way out of a building

bool Stovik::FindPath(Array<Vector2>& path, float x, float y, const Building* target)
{
    // A villager standing in a building it cannot walk through gets a path that begins in the row
    // in front of that building. On open ground, or when that building is itself the goal, the
    // base search does the work.
    Building* b = BuildingUnder();
    if (level == nullptr || b == nullptr || b == target || b->IsWalkable() ||
        b->GetAnchorSquare() == nullptr)
        return Creature::FindPath(path, x, y, target);
    LevelGrid& grid = level->GetGrid();
    const int bc = b->GetAnchorSquare()->column;
    const int br = b->GetAnchorSquare()->row;
    const int w = b->GetFootprintWidth();
    const int row = br + b->GetFootprintHeight();
    auto freeAt = [&grid](int c, int r)
    {
        const LevelSquare* s = grid.FindSquare(c, r);
        return s != nullptr && s->area <= 0 && s->building == nullptr && !s->forbidden &&
               s->onScreen && !s->margin;
    };
    bool found = false;
    bool door = false;
    Vector2 start;
    if (b->GetBuildingType() == BuildingType::PigFarm)
    {
        // Both places lie close to the same spot, on either side of the line between two columns.
        // With the anchor in column 5 they are 6.9 and 7.1, so whichever square is free, the
        // villager comes out at the same door.
        if (freeAt(bc + 1, row))
        {
            start = Vector2(static_cast<float>(bc) + 1.9f, static_cast<float>(row) + 0.3f);
            found = door = true;
        }
        else if (freeAt(bc + 2, row))
        {
            start = Vector2(static_cast<float>(bc) + 2.1f, static_cast<float>(row) + 0.3f);
            found = door = true;
        }
    }
    const Vector2 own = grid.ScreenToGrid(mapPosition.x, mapPosition.y);
    // Next choice is straight down from where the villager stands, keeping its own x.
    if (!found && square != nullptr && freeAt(square->column, row))
    {
        start = Vector2(own.x, static_cast<float>(row) + 0.3f);
        found = true;
    }
    if (!found)
    {
        std::vector<int> preferred;
        std::vector<int> any;
        // The last column of the footprint is left out. In a building three wide the middle column
        // is preferred, in one four wide the two middle ones; the others serve if those are taken.
        for (int c = bc; c <= bc + w - 2; ++c)
        {
            if (!freeAt(c, row))
                continue;
            any.push_back(c);
            const bool doorColumn =
                (w == 3 && c == bc + 1) || (w == 4 && (c == bc + 1 || c == bc + 2));
            if (doorColumn)
                preferred.push_back(c);
        }
        const std::vector<int>& from = preferred.empty() ? any : preferred;
        if (!from.empty())
        {
            const int c = from[static_cast<size_t>(RandomInt(static_cast<int>(from.size())))];
            start = Vector2(static_cast<float>(c) + RandomFloat(0.1f, 0.9f),
                            static_cast<float>(row) + 0.3f);
            found = true;
        }
    }
    // The row in front is blocked, so the search starts from where the villager stands.
    if (!found)
        return Creature::FindPath(path, x, y, target);
    const Vector2 startPoint = grid.GridToScreen(start.x, start.y);
    const bool result = FindPathBetween(path, startPoint.x, startPoint.y, x, y, target);
    // The path is goal first: the way out is walked before it.
    path.Add(startPoint);
    // Added last, the door point is walked first, then the start point, then the path found. These
    // points go on whether or not the search succeeded, so success must be read from the return
    // value and not from the path being filled.
    if (door)
        path.Add(grid.GridToScreen(static_cast<float>(bc) + 1.9f, static_cast<float>(br) + 2.7f));
    return result;
}

// ---- new villagers

void Stovik::ArriveAtNewHome(float delay)
{
    // Brings a newcomer in from the edge of the level, from whichever arrival point has the
    // shortest path to its home.
    if (level == nullptr)
        return;
    auto* main = dynamic_cast<Building*>(level->GetMainBuilding());
    Array<Vector2> best;
    Vector2 bestStart(512.0f, 768.0f);
    float bestLength = -1.0f;
    for (const IntPoint& point : level->GetProperties().GetArrivalPoints())
    {
        // The villager is really moved to each point, because the search starts from its current
        // position. The winner's position is kept with its path and set again after the loop.
        SetMapPosition(static_cast<float>(point.x), static_cast<float>(point.y));
        Array<Vector2> path;
        if (home == nullptr || !FindPathToBuilding(path, *home, true) || path.IsEmpty())
            continue;
        const float length = PathSearch::GetPathLength(path);
        if (bestLength < 0.0f || length < bestLength)
        {
            bestLength = length;
            best = path;
            bestStart = GetMapPosition();
        }
    }
    SetMapPosition(bestStart);
    // No arrival point led home, so one more search is made from the default start; a bestLength
    // below zero means that none was found.
    if (bestLength < 0.0f && home != nullptr)
        FindPathToBuilding(best, *home, true);
    moveSpeed = Balance::HumanMovementSpeed;
    // Pushed in reverse order of running: first hidden for the delay, then the run home, then the
    // look for a job. Without a delay the villager is on its way at once.
    commands.Add(Command(StovikTask::Idle, nullptr, false, StovikAction::NextJob, -1.0f));
    PushPathCommands(best,
                     Command(StovikTask::Idle, main, false, StovikAction::NewcomerRun, -1.0f));
    if (delay > 0.0f)
        commands.Add(Command(StovikTask::Idle, main, false, StovikAction::Hidden, delay));
    wishTimer = Balance::HumanWishAppearDelay.GetRandom();
    talkTimer = 30.0f + Random01() * 30.0f;
    buildingWishTimer = RandomFloat(20.0f, 40.0f);
    SelectOutfit();
    ProcessCommand();
}

// Sets a villager down before its house without an arrival: on a random free square of the row in
// front or, if that is blocked, on the free point nearest to the house.
void Stovik::AppearAtHome()
{
    if (level == nullptr || home == nullptr || home->GetAnchorSquare() == nullptr)
        return;
    const LevelSquare* anchor = home->GetAnchorSquare();
    const int w = home->GetFootprintWidth();
    const int h = home->GetFootprintHeight();
    std::vector<const LevelSquare*> front;
    for (int c = anchor->column; c < anchor->column + w; ++c)
    {
        const LevelSquare* s = level->GetGrid().FindSquare(c, anchor->row + h);
        if (s != nullptr && IsFreeSquare(*s, false))
            front.push_back(s);
    }
    Vector2 point;
    if (!front.empty())
    {
        const LevelSquare* s =
            front[static_cast<size_t>(RandomInt(static_cast<int>(front.size())))];
        const float row = static_cast<float>(s->row) + RandomFloat(0.1f, 0.9f);
        point = level->GetGrid().GridToScreen(
            static_cast<float>(s->column) + RandomFloat(0.1f, 0.9f), row);
    }
    else
    {
        // With the anchor at column 10, row 5 and a footprint of 4 by 3, the search for a free
        // point begins at 12.4, 6.8.
        const Vector2 near = level->GetGrid().GridToScreen(
            static_cast<float>(anchor->column) + 0.6f * static_cast<float>(w),
            static_cast<float>(anchor->row) + 0.6f * static_cast<float>(h));
        point = FindNearestFreePoint(near.x, near.y);
    }
    StartAt(point);
}

// Sends a villager already on the level to its home and then to work. Without a home it looks for
// a job right away.
void Stovik::WalkToNewHome()
{
    commands.Add(Command(StovikTask::Idle, nullptr, false, StovikAction::NextJob, -1.0f));
    if (home != nullptr)
        PushPathToBuilding(
            *home, true,
            Command(StovikTask::Idle, nullptr, false, StovikAction::NewcomerRun, -1.0f));
    ProcessCommand();
}

// Walks or runs the villager to a point on behalf of a script. If there is no path, nothing is
// pushed, so the plan stays as it was and no event follows.
void Stovik::StartScriptedMove(const Vector2& point, bool run)
{
    Array<Vector2> path;
    FindPath(path, point.x, point.y, nullptr);
    if (path.IsEmpty())
        return;
    // The script hears of the end of the move: the marker under the walk
    // fires its event when the walk has arrived.
    commands.Add(
        Command(StovikTask::ScriptedMove, nullptr, false, StovikAction::ScriptedMoveDone, -1.0f));
    PushPathCommands(path, Command(StovikTask::ScriptedMove, nullptr, false,
                                   run ? StovikAction::Run : StovikAction::Walk, -1.0f));
    ProcessCommand();
}

// ---- click, pick-up, carry and drop

void Stovik::OnRelease(float x, float y, int button)
{
    // A press and release without a carry is a click: the villager answers.
    if (GetCurrentTask() == StovikTask::Idle && IsCaptured() && !carrying)
    {
        // The answer lasts three seconds and lies on top of the idle plan, which goes on unchanged
        // afterwards.
        if (RandomInt(2) == 0)
            commands.Add(Command(StovikTask::Idle, nullptr, false, StovikAction::Reaction, 3.0f));
        else
        {
            commands.Add(Command(StovikTask::Idle, nullptr, false, StovikAction::Wait, 3.0f));
            pose = 6;
        }
        ProcessCommand();
    }
    Creature::OnRelease(x, y, button);
}

// More than a question: it also prepares the villager for being lifted, giving back unused food,
// undoing half-finished visits and freeing its places. The base is called, but its answer is not
// used.
bool Stovik::CanBeDragged()
{
    (void)Creature::CanBeDragged();
    const int32_t task = GetCurrentTask();
    if (task == StovikTask::LeaveLevel || task == StovikTask::ScriptedMove)
        return false;
    if (task == StovikTask::LeaveAndRedo)
        DropTaskCommands(StovikTask::LeaveAndRedo, true);
    // A villager on its way to eat gives back exactly the food it took; one
    // already eating has eaten it.
    const bool eating = GetCurrentAction() == StovikAction::Eat;
    for (CreatureCommand& command : commands)
        if (command.task == StovikTask::Visit && command.action == StovikAction::Eat &&
            command.number > 0 && !eating && level != nullptr)
        {
            level->GetEconomy().ChangeResources(AmountList(ItemType::Food, command.number));
            // Given back once, however often the villager is picked up.
            command.number = 0;
        }
    // Must come after the loop above, which finds the food to give back in these very commands.
    if (task == StovikTask::Visit || task == StovikTask::Queue)
        ClearCommands();
    // A villager lifted before finishing the meal that interrupted its strike is on strike again;
    // the Eat command clears the flag when the meal is done.
    if (strikeInterrupted)
    {
        strikeInterrupted = false;
        StopTimer(EffectHunger, 1, false);
        if (!HasTimedEffect(EffectStrike))
            StartTimer(EffectStrike);
    }
    FreeLevelPlaces();
    if (level != nullptr)
        level->GetServices().PlaySound(gender == 1 ? "Sounds/DragWoman" : "Sounds/DragMan");
    return true;
}

// Takes back the marks that DragTo set on whatever lay under the villager. Every movement and the
// drop itself begin with it, so at most one target stays marked.
void Stovik::ClearDropHints()
{
    if (dropHintBuilding != nullptr)
    {
        dropHintBuilding->highlighted = false;
        dropHintBuilding->SetDraggedOver(nullptr);
    }
    // A pile taken or a creature gone while the villager hung over it is no
    // longer on the level's lists, and may be gone for good.
    if (dropHintCollectable != nullptr && level != nullptr)
    {
        // Until the pointer is found in the list it is merely compared, not followed, as the pile
        // behind it may already be deleted.
        const std::vector<Collectable*>& items = level->GetCollectables().GetItems();
        if (std::find(items.begin(), items.end(), dropHintCollectable) != items.end())
            dropHintCollectable->SetDropHint(false, false);
    }
    if (dropHintCreature != nullptr && level != nullptr)
    {
        const std::vector<Stovik*>& villagers = level->GetCreatures().GetVillagers();
        const std::vector<Dragon*>& dragons = level->GetEnemies().GetDragons();
        if (std::find(villagers.begin(), villagers.end(), dropHintCreature) != villagers.end() ||
            std::find(dragons.begin(), dragons.end(), dropHintCreature) != dragons.end())
            dropHintCreature->SetMarker(false, false);
    }
    dropHintBuilding = nullptr;
    dropHintCollectable = nullptr;
    dropHintCreature = nullptr;
}

// The pile that a drop at this place would send the villager to fetch, or null. DragTo and
// CanDropHere both ask here, so the hint and the drop go by the same rule.
Collectable* Stovik::PileToFetchHere() const
{
    if (level == nullptr || square == nullptr)
        return nullptr;
    // An empty filter allows everything; any other than the collectable one rules piles out.
    const String& filter = level->GetCreatures().GetCreatureDropFilter();
    if (!filter.IsEmpty() && !(filter == String(kCollectableDropFilter)))
        return nullptr;
    Collectable* pile = Collectable::FirstOnSquare(square);
    if (pile == nullptr || !pile->IsInteractive() || pile->IsInactive() || pile->IsChest())
        return nullptr;
    return pile;
}

// True from the moment TakeFetchTarget has filled the hands until Deliver empties them.
bool Stovik::IsDeliveringGoods() const
{
    return GetCurrentTask() == StovikTask::Fetch && !carried.IsEmpty();
}

// While dragging, any dragon on the square counts and gets a marker; for the drop itself it must
// also be interactive and roaming. Without the wish for a dragon there is no answer.
Dragon* Stovik::DragonHere(bool readyToRide) const
{
    if (level == nullptr || !HasTimedEffect(EffectDinoWish))
        return nullptr;
    for (Dragon* dragon : level->GetEnemies().GetDragons())
        if (dragon->GetSquare() == square &&
            (!readyToRide || (dragon->IsInteractive() && TaskOf(*dragon) == DragonTask::Roam)))
            return dragon;
    return nullptr;
}

// Moves the carried villager and shows what a drop would do here. Old marks go first; then a
// building has precedence over a pile, a pile over a dragon and a dragon over another villager.
void Stovik::DragTo(float x, float y)
{
    ClearDropHints();
    Creature::DragTo(x, y);
    if (!dropAllowed)
        return;
    Building* building = FindDropBuilding(mapPosition.x, mapPosition.y);
    if (building != nullptr)
    {
        dropHintBuilding = building;
        building->highlighted = true;
        building->SetDraggedOver(this);
        int32_t task = 0;
        // The building's answer decides whether a drop is allowed; which task it would give does
        // not matter yet.
        dropAllowed = building->GetNeededTask(task, this);
        return;
    }
    if (level == nullptr || square == nullptr)
        return;
    if (Collectable* pile = PileToFetchHere())
    {
        // Goods in hand go home first: the villager cannot be sent for more.
        if (IsDeliveringGoods())
            dropAllowed = false;
        else
        {
            dropHintCollectable = pile;
            // The second flag marks a villager with a blocking effect, which CanDropHere would not
            // send for the pile.
            pile->SetDropHint(true, HasBlockingEffect());
            return;
        }
    }
    dropHintCreature = DragonHere(false);
    if (dropHintCreature == nullptr)
        for (Stovik* other : level->GetCreatures().GetVillagers())
            if (other != this && other->GetSquare() == square)
            {
                dropHintCreature = other;
                break;
            }
    if (dropHintCreature != nullptr)
        dropHintCreature->SetMarker(true, TaskOf(*dropHintCreature) != CreatureTask::Idle);
}

// Puts a Resume on top that keeps the old task and target, so the villager still counts as being
// at its old work. It is not started here.
void Stovik::RefuseDrop(const CreatureCommand& old)
{
    commands.Add(Command(old.task, old.target, false, StovikAction::Resume, -1.0f));
    pose = 0;
}

// Decides what a drop does and carries it out. False means refused: the old task stays and the
// villager goes back. True means it has its new plan, and whatever work it left has been offered
// to others.
bool Stovik::CanDropHere()
{
    ClearDropHints();
    const CreatureCommand old = commands.IsEmpty() ? CreatureCommand() : commands.Last();
    if (!Creature::CanDropHere())
    {
        RefuseDrop(old);
        return false;
    }
    // Both are noted before a new task can overwrite them; the end of the method needs them to
    // find a replacement.
    LevelEntity* formerTarget = old.target;
    Collectable* formerPile = fetchTarget;
    returnBuilding = nullptr;
    Building* building = BuildingUnder();
    if (building == nullptr && level != nullptr)
        building = FindDropBuilding(mapPosition.x, mapPosition.y);
    if (building != nullptr && building->IsInteractive())
    {
        int32_t task = 0;
        // The building must agree and also name a task; otherwise the villager is sent to the
        // nearest free point beside it.
        if (building->GetNeededTask(task, this) && task != 0)
        {
            level->GetCreatures().CountVillagerDrop();
            building->OnCreatureEvent(task, this);
            level->GetEventListeners().FireEntityEvent(kClicked, building);
        }
        else
        {
            RefuseDrop(old);
            returnPosition = FindNearestFreePoint(mapPosition.x, mapPosition.y);
            return false;
        }
    }
    else if (Collectable* pile = HasBlockingEffect() ? nullptr : PileToFetchHere())
    {
        if (IsDeliveringGoods())
        {
            RefuseDrop(old);
            returnPosition = FindNearestFreePoint(mapPosition.x, mapPosition.y);
            return false;
        }
        level->GetCreatures().CountVillagerDrop();
        level->GetEventListeners().FireEntityEvent(kClicked, pile);
        SetTask(StovikTask::Fetch, pile);
    }
    else
    {
        Dragon* dragon = DragonHere(true);
        Stovik* partner = nullptr;
        if (dragon == nullptr && !HasBlockingEffect() && level != nullptr)
            for (Stovik* other : level->GetCreatures().GetVillagers())
                if (other != this && other->GetSquare() == square &&
                    other->GetCurrentTask() == StovikTask::Idle)
                {
                    partner = other;
                    break;
                }
        if (dragon != nullptr)
        {
            level->GetCreatures().CountVillagerDrop();
            dragon->SetTask(DragonTask::Ride, this);
        }
        else if (partner != nullptr)
        {
            level->GetCreatures().CountVillagerDrop();
            SetTask(StovikTask::Talk, partner);
        }
        else if (GetCurrentTask() != StovikTask::Fetch || formerPile != nullptr)
        {
            if (HasBlockingEffect())
                SetTask(StovikTask::Resume, nullptr);
            else if (IsIdle())
            {
                SetTask(StovikTask::Idle, nullptr);
                CreatureCommand react = commands.Last();
                react.action = StovikAction::Reaction;
                react.time = 2.0f;
                react.atTarget = false;
                react.isMove = false;
                commands.Add(react);
                ProcessCommand();
            }
            else
                SetTask(StovikTask::NextJob, nullptr);
        }
        else
            SetTask(StovikTask::Resume, nullptr);
    }
    // A villager sent to a building falls towards the first step of its way
    // and walks on from there.
    if (!commands.IsEmpty() && commands.Last().isMove && commands.Last().target != nullptr &&
        commands.Last().task != StovikTask::Fetch)
    {
        // Takes the run of moves off the top and keeps the point of the last one removed, which is
        // the lowest. For moves A, B and C from the top down, the villager lands at C.
        Vector2 point = commands.Last().point;
        while (commands.GetCount() > 1 && commands.Last().isMove)
        {
            point = commands.Last().point;
            commands.RemoveAt(commands.GetCount() - 1);
        }
        // The landing is modelled on the command that follows the moves. Its tiny time ends it
        // almost at once, and OnCommandDone then sets the villager on the point.
        CreatureCommand land = commands.Last();
        land.action = StovikAction::Landing;
        land.time = 0.0001f;
        land.point = point;
        land.atTarget = false;
        land.isMove = false;
        commands.Add(land);
        // Once it has shrunk to its size it flies to that point.
        returnPosition = point;
        flyingBack = true;
    }
    bool ok = true;
    if (formerPile != nullptr && level != nullptr)
    {
        // The pile it was on its way to wants another carrier; taken here at
        // once, it is gone.
        const std::vector<Collectable*>& items = level->GetCollectables().GetItems();
        if (std::find(items.begin(), items.end(), formerPile) == items.end())
            formerPile = nullptr;
        else if (formerPile->GetCarrier() == nullptr)
        {
            // Busy for the moment, so that the choice passes this villager
            // over.
            commands.Add(Command(StovikTask::Strike, nullptr, false, CreatureAction::Wait, -1.0f));
            level->GetCreatures().ChooseFetcher(*formerPile);
            // The Strike command was there just for the duration of the choice. This removal
            // expects it still on top, so the choice must not change this villager's own commands.
            commands.RemoveAt(commands.GetCount() - 1);
        }
        ok = formerPile == nullptr || formerPile->GetCarrier() != nullptr;
    }
    else if (auto* site = dynamic_cast<Building*>(formerTarget);
             site != nullptr && !site->IsOperational())
    {
        // The site calls another builder in its place, passing this one over.
        commands.Add(Command(StovikTask::Strike, nullptr, false, CreatureAction::Wait, -1.0f));
        site->AssignWorkers();
        commands.RemoveAt(commands.GetCount() - 1);
        // The site is content if it has its builders without this villager.
        ok = site->CountCreaturesInside(false) >= site->GetConstructorsNeeded();
    }
    // A villager that dropped its work without a replacement and now stands idle is marked as
    // seeking work.
    if (!ok && GetCurrentTask() == StovikTask::Idle)
        StartTimer(EffectSeekWork);
    return true;
}

// Moves the contents of the pile into the villager's hands when it gets there. The target is
// cleared first: a null fetchTarget during a Fetch is how CanDropHere knows that the goods are
// already in hand.
void Stovik::TakeFetchTarget()
{
    Collectable* pile = fetchTarget;
    fetchTarget = nullptr;
    if (pile == nullptr || level == nullptr || pile->IsCollected())
        return;
    carried.AddAll(pile->GetContents());
    pile->SetCarrier(nullptr);
    if (pile->IsChest())
    {
        // Nobody carries a chest's resources home: they spill round it as
        // piles of their own, to be fetched one by one. Items stay carried.
        AmountList spilled;
        for (int i = 0; i < carried.GetCount(); ++i)
            if (carried[i].id >= ItemType::Food && carried[i].id <= kLastResourceCode)
                spilled.Add(carried[i].id, carried[i].amount);
        // Adding the negative amount takes the resource out again: 5 wood and -5 leave nothing. A
        // second loop does this so that the list is not changed while it is being searched.
        for (int i = 0; i < spilled.GetCount(); ++i)
            carried.Add(spilled[i].id, -spilled[i].amount);
        if (pile->GetSquare() != nullptr)
            DropItems(spilled, *pile->GetSquare());
    }
    // Listeners are told while the pile is not yet collected or removed.
    level->GetCollectables().FireEvent(kItemPickingUpEvent, pile);
    pile->Collect();
    // A chest stays on the level, open and empty; a pile is gone.
    if (!pile->IsChest())
        level->RemoveEntity(pile, true);
}
