/*
 * Runs a dinosaur that roams around its nest, chases raiders away and carries villagers on rides.
 * Its behaviour lives in a command stack whose last entry is the current one, so plans are pushed
 * in reverse: what shall happen last goes in first. SetTask rebuilds the stack for a new task,
 * ProcessCommand starts whatever is on top, and MoveStep watches on each step for raiders, waiting
 * riders and the end of a ride. `rider` and `targetEnemy` must agree with the stack and with the
 * villager and enemy on the other side, which is why task changes go through SetTask. Many calls
 * here re-enter SetTask or ProcessCommand, so a reference to the top command is stale once the
 * stack has changed.
 */
#include "game/creatures/Dragon.h"

#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/resources/IngameResources.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/LevelEnemies.h"
#include "game/creatures/Stovik.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSquare.h"
#include "game/level/PathSearch.h"
#include "game/level/StovikCodes.h"

#include <string>
#include <vector>

namespace
{

// The order must match the index constants below, as the constructor uses one index for both the
// name and the sequence.
const char* const kSequenceNames[7] = {"Idle_01",    "Idle_02", "Walk",     "Run",
                                       "ScareEnemy", "MaleRun", "FemaleRun"};
constexpr size_t kIdle1 = 0;
constexpr size_t kIdle2 = 1;
constexpr size_t kWalk = 2;
constexpr size_t kRun = 3;
constexpr size_t kScare = 4;
// From this index on, sequences come from the animation file with a rider; those before it come
// from the plain one.
constexpr size_t kMaleRun = 5;
constexpr size_t kFemaleRun = 6;
constexpr int kDinoFootprint = 2;
constexpr int kSnowSetting = 2;
// The nest's event for a villager set down after a ride.
constexpr int kRideEndedEvent = 9;
constexpr int kRoamTries = 100;
constexpr int kRideTries = 300;

// Fills in the fields that are the same for most commands here. Commands with other needs, such as
// a ride's start time, are adjusted afterwards.
CreatureCommand Command(int32_t task, LevelEntity* target, int32_t action, float time)
{
    return CreatureCommand(task, target, false, action, time, 0, false, 0.0f, 0.0f);
}

// Keeps the dragon from choosing a destination where something lies to be collected. It goes
// through all items on each call, and the search loops call it up to hundreds of times.
bool HasCollectableOn(LevelScreen& level, const LevelSquare* square)
{
    for (const Collectable* item : level.GetCollectables().GetItems())
        if (level.GetGrid().GetSquareAtPoint(item->GetMapPosition()) == square)
            return true;
    return false;
}

} // namespace

Dragon::Dragon(Building* nest) : Creature(EntityDragon, WString(u"Dragon"), true), nest(nest)
{
    selectable = false;
    hoverTint = true;
    Animation* dino = humanResources.Anim(HumanResources::Dino);
    Animation* ridden = humanResources.Anim(HumanResources::DinoWithStovik);
    if (dino != nullptr)
        drag = dino->FindSequence(String("Drag/4"), true);
    for (size_t s = 0; s < sequences.size(); ++s)
    {
        Animation* file = s >= kMaleRun ? ridden : dino;
        if (file == nullptr)
            continue;
        // Four directions per sequence, named like "Walk/2"; GetCurrentAnimation picks among them
        // by direction index.
        for (size_t d = 0; d < 4; ++d)
            sequences[s][d] = file->FindSequence(
                String(kSequenceNames[s]) + "/" + String(std::to_string(d).c_str()), true);
    }
}

void Dragon::OnAddedToLevel()
{
    Creature::OnAddedToLevel();
    if (level != nullptr)
        level->GetEnemies().Add(this);
}

// Unhooks from the chased enemy and from the enemy list before the base class runs, so that
// neither keeps a pointer to a dragon that has left.
void Dragon::OnRemovedFromLevel()
{
    if (targetEnemy != nullptr)
        targetEnemy->RemoveChasingDragon(this);
    targetEnemy = nullptr;
    if (level != nullptr)
        level->GetEnemies().Remove(this);
    Creature::OnRemovedFromLevel();
}

// Puts the dragon inside its nest, invisible, and lets it fade in. Without a level the position
// and task steps do nothing.
void Dragon::StartAtNest()
{
    IntPoint anchor;
    IntPoint size;
    // The centre of the footprint, 0.2 of a square further along the columns. A 3 by 3 nest at
    // column 10, row 6 gives column 11.7, row 7.5.
    if (level != nullptr && nest != nullptr && nest->GetFootprint(anchor, size))
        SetMapPosition(level->GetGrid().GridToScreen(
            static_cast<float>(anchor.x) + float(size.x) / 2.0f + 0.2f,
            static_cast<float>(anchor.y) + float(size.y) / 2.0f));
    SetMoveSpeed(Balance::DragonMovementSpeed);
    opacity = 0.0f;
    SetTask(DragonTask::EnterNest, nest);
    // Pushed after SetTask so that it lies above the way into the nest: the dragon appears first
    // and moves afterwards. SetTask has already started its own top command, hence the further
    // ProcessCommand.
    commands.Add(CreatureCommand(DragonTask::EnterNest, nest, false, CreatureAction::FadeIn, 1.0f,
                                 0, false, 0.0f, 0.0f));
    ProcessCommand();
}

// The base of the stack. Roam leaves this command in place and piles a walk and a wait on it, so
// roaming begins again whenever it comes back to the top.
void Dragon::PushRoam()
{
    commands.Add(Command(DragonTask::Roam, nest, DragonAction::Roam, -1.0f));
}

// Gives the place of the Ride command, or -1. Cutting the stack to that index plus one drops a
// chase or run above it and keeps the way home below it.
int Dragon::FindRideCommand() const
{
    for (int i = 0; i < commands.GetCount(); ++i)
        if (commands[i].action == DragonAction::Ride)
            return i;
    return -1;
}

// Breaks off a ride: the villager goes back to his own work and the dragon to roaming. A regular
// end goes through the SetDown action instead, which hands him to the nest.
void Dragon::SetRiderDown()
{
    Stovik* villager = rider;
    // Cleared before the villager is told, so that a call back into the dragon finds no rider and
    // cannot set him down twice.
    rider = nullptr;
    if (villager != nullptr)
    {
        villager->SetTask(StovikTask::SetDownByDragon, this);
        villager->StopTimer(EffectDinoWish, 1, false);
        villager->SetTask(villager->IsIdle() ? StovikTask::NextJob : StovikTask::Resume, nullptr);
    }
    commands.RemoveAll();
    PushRoam();
}

// Called when an enemy is no longer to be chased; other enemies than the current one are ignored.
void Dragon::OnTargetLeft(Enemy* enemy)
{
    if (targetEnemy != enemy)
        return;
    // Cleared first, so that SetTask does not call RemoveChasingDragon on the enemy that is just
    // letting go.
    targetEnemy = nullptr;
    SetTask(rider != nullptr ? DragonTask::BackToRide : DragonTask::Roam, nullptr);
}

// Starts a chase if a raider other than the current one is within its own detection radius, and
// tells whether it did. On success the stack has been rebuilt, so callers must not go on with an
// old top command.
bool Dragon::LookForEnemy()
{
    if (level == nullptr)
        return false;
    const LevelEntity* current = !commands.IsEmpty() && GetTopCommand().task == DragonTask::Chase
                                     ? GetTopCommand().other
                                     : nullptr;
    Enemy* candidate = nullptr;
    float best = 0.0f;
    for (Enemy* enemy : level->GetEnemies().GetRaiders())
    {
        if (enemy == current || enemy->IsFleeing())
            continue;
        const float straight = Distance(enemy->GetMapPosition(), mapPosition);
        if (straight > enemy->GetBalance().detectionRadius)
            continue;
        // The first raider in range is taken with its straight distance, without a path search.
        if (candidate == nullptr)
        {
            candidate = enemy;
            best = straight;
            continue;
        }
        // A path is never shorter than the straight line, so a raider at or beyond the best
        // distance needs no costly search. With a best of 200, one at 150 is searched, but a path
        // of 230 still rules it out.
        if (straight >= best)
            continue;
        Array<Vector2> path;
        level->GetCreatures().FindCreaturePath(path, mapPosition, enemy->GetMapPosition(), nullptr,
                                               nullptr);
        const float length = PathSearch::GetPathLengthTo(path, mapPosition);
        if (length < best)
        {
            candidate = enemy;
            best = length;
        }
    }
    if (candidate == nullptr)
        return false;
    SetTask(DragonTask::Chase, candidate);
    return true;
}

// Changes the task in fixed steps: let go of the enemy, take a chase off the stack, end a ride
// that the new task does not allow, then build the new commands and start the top one. It does
// nothing outside a level.
void Dragon::SetTask(int32_t task, LevelEntity* target)
{
    if (level == nullptr)
        return;
    if (targetEnemy != nullptr)
        targetEnemy->RemoveChasingDragon(this);
    targetEnemy = nullptr;
    // A chase with a rider is cut back to the Ride command, so the ride can go on with its old
    // start time. Any other chase leaves just the roaming.
    if (!commands.IsEmpty() && GetTopCommand().task == DragonTask::Chase)
    {
        const int ride = FindRideCommand();
        if (rider != nullptr && ride >= 0)
            commands.SetSize(ride + 1);
        else
        {
            commands.RemoveAll();
            PushRoam();
        }
    }
    const bool riding = !commands.IsEmpty() && GetTopCommand().task == DragonTask::Ride;
    // A chase may interrupt a ride and BackToRide continues it; every other task, Resume and a new
    // Ride included, ends it.
    if ((riding || rider != nullptr) && task != DragonTask::Chase && task != DragonTask::BackToRide)
        SetRiderDown(); // without a rider only the roaming starts again
    Array<Vector2> path;
    switch (task)
    {
    case DragonTask::Roam:
        commands.RemoveAll();
        PushRoam();
        break;
    case DragonTask::Resume:
        // Starts the task of the top command afresh. A top command that is itself Resume is left
        // alone, as it would call this case without end.
        if (!commands.IsEmpty() && GetTopCommand().task != DragonTask::Resume)
        {
            // A copy, because the inner SetTask may clear the stack that the reference points
            // into.
            const CreatureCommand top = GetTopCommand();
            SetTask(top.task, top.target);
            return;
        }
        break;
    case DragonTask::Remove:
        commands.RemoveAll();
        commands.Add(Command(task, nullptr, CreatureAction::Remove, -1.0f));
        // Lies on top and so runs before the removal: the dragon fades out first.
        commands.Add(Command(task, nullptr, CreatureAction::FadeOut, 1.0f));
        break;
    case DragonTask::EnterNest:
        // The rest of the stack is kept below, to be resumed on arrival. If no path is found, the
        // arrival is on top and is handled at once.
        commands.Add(Command(task, nest, DragonAction::ArrivedInBuilding, -1.0f));
        if (nest != nullptr && FindPathToBuilding(path, *nest, true))
            PushPathCommands(path, Command(task, nest, CreatureAction::Walk, -1.0f));
        break;
    case DragonTask::Disappear:
        commands.RemoveAll();
        // Stays in the level, hidden and waiting under the fade, until another task such as
        // Reappear clears the stack.
        commands.Add(Command(task, nullptr, CreatureAction::Wait, -1.0f));
        commands.Add(Command(task, nullptr, CreatureAction::FadeOut, 1.0f));
        break;
    case DragonTask::Reappear:
        commands.RemoveAll();
        // Never waited out: once the dragon has arrived in the nest, Resume finds this command's
        // task and starts to roam.
        commands.Add(Command(DragonTask::Roam, nullptr, CreatureAction::Wait, -1.0f));
        StartAtNest();
        return;
    case DragonTask::Chase:
    {
        auto* enemy = dynamic_cast<Enemy*>(target);
        if (enemy == nullptr)
            break;
        // With a rider the stack must survive, since it holds the ride and the way home; the chase
        // is laid on top of it.
        if (rider == nullptr)
        {
            commands.RemoveAll();
            PushRoam();
        }
        enemy->AddChasingDragon(this);
        targetEnemy = enemy;
        replanTimer = 0.0f;
        const Vector2& at = enemy->GetMapPosition();
        const LevelSquare* under = level->GetGrid().GetSquareAtPoint(at);
        const auto* crossing =
            under != nullptr ? dynamic_cast<const Building*>(under->building) : nullptr;
        CreatureCommand run = Command(task, nullptr, CreatureAction::Run, -1.0f);
        // The enemy goes into `other`, which Chase and LookForEnemy read; `target` stays null.
        run.other = enemy;
        if (FindPath(path, at.x, at.y, crossing))
            PushPathCommands(path, run);
        else
            commands.Add(run); // a marker of the chase that ends at once
        break;
    }
    case DragonTask::Ride:
    {
        auto* villager = dynamic_cast<Stovik*>(target);
        commands.RemoveAll();
        // Built backwards: run to the villager, PickUp, Ride, RunHome, SetDown is the order in
        // which these are carried out.
        commands.Add(Command(task, nullptr, DragonAction::SetDown, -1.0f));
        commands.Add(Command(task, nullptr, DragonAction::RunHome, -1.0f));
        CreatureCommand ride(task, nest, true, DragonAction::Ride, Balance::DragonRideTime, 0,
                             false, 0.0f, 0.0f);
        // For a ride, `angle` holds the level time at which it began; negative means not begun
        // yet.
        ride.angle = -1.0f;
        commands.Add(ride);
        if (villager == nullptr)
            break;
        // From 15 units on the dragon has to fetch the villager. Closer than that he mounts at
        // once and no PickUp is needed.
        if (Distance(villager->GetMapPosition(), mapPosition) >= 15.0f)
        {
            commands.Add(Command(task, villager, DragonAction::PickUp, -1.0f));
            const Vector2& at = villager->GetMapPosition();
            if (FindPath(path, at.x, at.y, nullptr))
                PushPathCommands(path, Command(task, villager, CreatureAction::Run, -1.0f));
        }
        else
        {
            rider = villager;
            villager->SetTask(StovikTask::RideDragon, this);
        }
        break;
    }
    case DragonTask::BackToRide:
    {
        const int ride = FindRideCommand();
        if (ride >= 0)
            commands.SetSize(ride + 1);
        break;
    }
    default:
        break;
    }
    ProcessCommand();
}

// Plans one round of roaming: a walk to a free square near the nest, then a wait of 1 to 3.
void Dragon::Roam()
{
    const CreatureCommand roam = GetTopCommand();
    // Pushed before anything can fail. Without it, the ProcessCommand calls below would find the
    // Roam command on top and call this method again without end.
    commands.Add(Command(roam.task, nest, CreatureAction::Wait, RandomFloat(1.0f, 3.0f)));
    IntPoint anchor;
    IntPoint size;
    std::vector<LevelSquare*> squares;
    if (nest != nullptr && nest->GetFootprint(anchor, size))
        if (const LevelSquare* base = level->GetGrid().FindSquare(anchor.x, anchor.y))
            CollectFreeSquaresAround(squares, *base, 2);
    if (squares.empty())
    {
        ProcessCommand();
        return;
    }
    const Rect& box = GetRect();
    LevelSquare* chosen = nullptr;
    // If no try passes both tests, the last square drawn is used all the same.
    for (int tries = 0; tries < kRoamTries; ++tries)
    {
        chosen = squares[static_cast<size_t>(RandomInt(static_cast<int>(squares.size())))];
        const float column = static_cast<float>(chosen->column) + RandomFloat(0.1f, 0.9f);
        const float row = static_cast<float>(chosen->row) + RandomFloat(0.1f, 0.9f);
        if (!level->GetGrid().IsRectCoveredByBuilding(column, row, hotspot.x, hotspot.y, box.w,
                                                      box.h, 0.3f) &&
            !HasCollectableOn(*level, chosen))
            break;
    }
    // Drawn on its own line because C++ leaves the order of two calls in one argument list open;
    // this way the sequence of random numbers is fixed.
    const float down = Random01();
    const Vector2 point = SquarePoint(*chosen, Random01(), down);
    Array<Vector2> path;
    if (FindPath(path, point.x, point.y, nullptr))
        PushPathCommands(path, Command(roam.task, nest, CreatureAction::Walk, -1.0f));
    ProcessCommand();
}

// Runs each time the Ride command comes to the top: it ends the ride when its time is up and
// otherwise pushes one more run to a random point.
void Dragon::Ride(CreatureCommand& top)
{
    const float now = level->GetClocks().GetLevelTime();
    // `top` refers to the entry in the stack, so the start time stays with the command through
    // runs and chases. A ride of length 20 begun at 100 ends at the first call at or after 120,
    // time spent chasing included.
    if (top.angle < 0.0f)
        top.angle = now;
    else if (top.time <= now - top.angle)
    {
        PopCommand();
        return;
    }
    const Vector2 size(static_cast<float>(level->GetWidth()),
                       static_cast<float>(level->GetHeight()));
    Array<Vector2> path;
    for (int tries = 1; tries <= kRideTries; ++tries)
    {
        path.RemoveAll();
        // The last try settles for the dragon's own square and does not look for collectables
        // there.
        if (tries == kRideTries && square != nullptr)
        {
            const float down = Random01();
            const Vector2 point = SquarePoint(*square, Random01(), down);
            FindPath(path, point.x, point.y, nullptr);
            break;
        }
        // Points keep 50 units away from the level's edges. As above, y is drawn first to fix the
        // order of the random numbers.
        const float y = RandomFloat(50.0f, size.y - 50.0f);
        const Vector2 point(RandomFloat(50.0f, size.x - 50.0f), y);
        if (FindPath(path, point.x, point.y, nullptr) &&
            !HasCollectableOn(*level, level->GetGrid().GetSquareAtPoint(point)))
            break;
    }
    // With no run pushed, Ride would still be on top, and ProcessCommand would come straight back
    // here. MoveStep ends the ride later when its time is over.
    if (!PushPathCommands(path, Command(top.task, nest, CreatureAction::Run, -1.0f)))
        return;
    ProcessCommand();
}

// Starts the top command; the base class goes first and may already change or empty the stack,
// hence the test after it. Several actions take themselves off and call on to the next, so one
// call can run through more than one command.
void Dragon::ProcessCommand()
{
    Creature::ProcessCommand();
    if (level == nullptr || commands.IsEmpty())
        return;
    CreatureCommand& top = GetTopCommand();
    switch (top.action)
    {
    case CreatureAction::Wait:
        animationClock = 0.0f;
        // Chosen once per wait, so the same idle animation plays until the next one.
        idleVariant = RandomInt(2);
        break;
    case CreatureAction::FadeIn:
        if (!IsVisible())
        {
            SetVisible(true);
            opacity = 0.0f;
        }
        break;
    case CreatureAction::FadeOut:
        if (IsVisible() && opacity <= 0.0f)
            SetVisible(false);
        else if (!IsVisible() && opacity > 0.0f)
            opacity = 0.0f;
        break;
    case CreatureAction::Remove:
        // The nest and the enemy list drop their pointers first; leaving the level comes last.
        if (nest != nullptr)
            nest->RemoveAnimal(this);
        level->GetEnemies().Remove(this);
        level->RemoveEntity(this, true);
        break;
    case DragonAction::ArrivedInBuilding:
        // Taken off before Resume, so that Resume sees the task that was interrupted and not this
        // arrival.
        commands.RemoveAt(commands.GetCount() - 1);
        SetTask(DragonTask::Resume, nullptr);
        break;
    case DragonAction::Roam:
        Roam();
        break;
    case DragonAction::PickUp:
        if (nest != nullptr && !nest->GetVisitorQueue().IsEmpty())
        {
            // The first in the queue on arrival gets the ride, even if the dragon set out for
            // another villager.
            rider = VillagerOf(nest->GetVisitorQueue()[0]);
            rider->SetTask(StovikTask::RideDragon, this);
            PopCommand();
        }
        else
            SetTask(DragonTask::Roam, nullptr);
        break;
    // The regular end of a ride: the villager becomes a member of the nest, which is told by its
    // event.
    case DragonAction::SetDown:
        if (Stovik* villager = rider)
        {
            villager->SetTask(StovikTask::SetDownByDragon, this);
            if (nest != nullptr)
            {
                nest->AddMember(villager);
                nest->OnEvent(kRideEndedEvent);
            }
        }
        rider = nullptr;
        // The ride is over: the stack is cleared, so no rider is let off twice.
        commands.RemoveAll();
        PushRoam();
        SetTask(DragonTask::Roam, nullptr);
        break;
    case DragonAction::Ride:
        Ride(top);
        break;
    case DragonAction::RunHome:
    {
        // Copied because the next line removes the entry. With RunHome gone, SetDown lies below
        // the run, and it follows at once if there is no path.
        const CreatureCommand home = top;
        commands.RemoveAt(commands.GetCount() - 1);
        Array<Vector2> path;
        if (nest != nullptr && FindPathToBuilding(path, *nest, true))
            PushPathCommands(path, Command(home.task, nest, CreatureAction::Run, -1.0f));
        ProcessCommand();
        break;
    }
    default:
        break;
    }
}

// Sets the final opacity when a fade ends, so that no part-way value is left over from the last
// step.
void Dragon::OnCommandDone(const CreatureCommand& command)
{
    Creature::OnCommandDone(command);
    if (command.action == CreatureAction::FadeIn)
        opacity = 1.0f;
    else if (command.action == CreatureAction::FadeOut)
    {
        opacity = 0.0f;
        SetVisible(false);
    }
}

// One step of a running chase. The path is planned anew once a second, as the enemy keeps moving;
// SetTask resets the timer, so steps of 0.25 replan on every fourth.
void Dragon::Chase(float dt)
{
    auto* enemy = dynamic_cast<Enemy*>(GetTopCommand().other);
    replanTimer += dt;
    if (replanTimer >= 1.0f && enemy != nullptr)
    {
        SetTask(DragonTask::Chase, enemy);
        return;
    }
    if (enemy == nullptr || enemy->IsFleeing())
    {
        LookForEnemy();
        return;
    }
    // Beyond the panic radius the dragon just keeps running on its path.
    if (Distance(enemy->GetMapPosition(), mapPosition) > enemy->GetBalance().panicRadius)
        return;
    // With a rider there is no roar, and the enemy is given no dragon to flee from.
    if (rider != nullptr)
    {
        enemy->SetTask(EnemyTask::Flee, nullptr);
        level->GetEnemies().FireEvent(0, enemy);
        return;
    }
    enemy->SetTask(EnemyTask::Flee, this);
    level->GetEnemies().FireEvent(0, enemy);
    // Laid above the chase; MoveStep does not call Chase while it is on top, so the enemy is
    // scared once per roar. A count of 3 would last 3.99.
    CreatureCommand roar = Command(DragonTask::Chase, nullptr, DragonAction::Roar,
                                   Balance::DragonRoarAnimCount * 1.33f);
    roar.other = enemy;
    commands.Add(roar);
    FaceTowards(enemy->GetMapPosition());
    ProcessCommand();
    animationClock = 0.0f;
    level->GetServices().PlaySound(String("Sounds/DinoScream"));
}

// Decides after the base movement what to do next, by the task on top. A fade under way comes
// before all of this.
void Dragon::MoveStep(float dt)
{
    Creature::MoveStep(dt);
    if (level == nullptr || commands.IsEmpty() || FollowFadeCommand())
        return;
    CreatureCommand& top = GetTopCommand();
    if (top.task == DragonTask::Ride && rider != nullptr)
    {
        // Missing once the ride is over and the dragon runs home, and on that stretch it looks for
        // no raiders.
        const int index = FindRideCommand();
        if (index >= 0)
        {
            const CreatureCommand& ride = commands[index];
            // The exact opposite of the end test in Ride. When the time is up, BackToRide drops
            // the rest of the run, and Ride then finds its time over and ends.
            if (ride.angle < 0.0f || ride.time > level->GetClocks().GetLevelTime() - ride.angle)
                LookForEnemy();
            else
                SetTask(DragonTask::BackToRide, nullptr);
        }
        return;
    }
    if (top.task == DragonTask::Chase && top.action != DragonAction::Roar)
    {
        Chase(dt);
        return;
    }
    // Raiders come before riders: the queue is looked at only when no chase has started, which
    // would have replaced the stack.
    if (top.task == DragonTask::Roam && !LookForEnemy() && nest != nullptr &&
        !nest->GetVisitorQueue().IsEmpty())
    {
        Stovik* first = VillagerOf(nest->GetVisitorQueue()[0]);
        // The first visitor must be standing and waiting; one still on his way is not fetched yet.
        if (!first->GetCommands().IsEmpty() &&
            first->GetTopCommand().action == CreatureAction::Wait)
            SetTask(DragonTask::Ride, first);
    }
}

// Any action but walking and running gives 0, so the dragon stands still while waiting, fading or
// roaring.
float Dragon::GetMoveSpeed()
{
    if (commands.IsEmpty())
        return 0.0f;
    const int32_t action = GetTopCommand().action;
    if (action == CreatureAction::Walk)
        return moveSpeed;
    if (action == CreatureAction::Run)
        return moveSpeed * Balance::DragonSpeedUpMultiplayer;
    return 0.0f;
}

AnimationSequence* Dragon::GetCurrentAnimation()
{
    if (IsInDragState())
        return drag;
    const size_t d = static_cast<size_t>(GetDirectionIndex());
    // An empty stack is drawn like a wait, with the idle animation.
    const int32_t action = commands.IsEmpty() ? CreatureAction::Wait : GetTopCommand().action;
    if (action == CreatureAction::Walk)
        return sequences[kWalk][d];
    if (action == CreatureAction::Run)
    {
        if (rider == nullptr)
            return sequences[kRun][d];
        return sequences[rider->GetGender() == 1 ? kFemaleRun : kMaleRun][d];
    }
    if (action == DragonAction::Roar)
        return sequences[kScare][d];
    return sequences[idleVariant == 1 ? kIdle2 : kIdle1][d];
}

// Leaves a footprint on the two frames of each cycle where a foot comes down: 4 and 11 when
// walking, 3 and 9 when running. The print number, 1 or 0, changes between them.
void Dragon::OnStep(int frame)
{
    if (level == nullptr || commands.IsEmpty() || !GetTopCommand().isMove)
        return;
    const int32_t action = GetTopCommand().action;
    int print = -1;
    if (action == CreatureAction::Walk && (frame == 4 || frame == 11))
        print = frame == 4 ? 1 : 0;
    else if ((action == CreatureAction::Run || action == CreatureAction::NewcomerRun) &&
             (frame == 3 || frame == 9))
        print = frame == 3 ? 1 : 0;
    if (print < 0)
        return;
    level->GetGrid().AddGroundTrace(mapPosition.x, mapPosition.y, facingAngle, uint8_t(print),
                                    kDinoFootprint);
    if (action == CreatureAction::Walk && level->GetProperties().GetDecorSetting() == kSnowSetting)
        level->GetServices().PlaySound(String("Sounds/HumanStepSnow"));
}

void Dragon::OnMouseEnter()
{
    Creature::OnMouseEnter();
    if (level != nullptr)
        level->GetServices().SetCursor(CanInteract() ? 2 : 3);
}

void Dragon::OnMouseLeave()
{
    Creature::OnMouseLeave();
    if (level != nullptr)
        level->GetServices().SetCursor(1);
}

void Dragon::OnRelease(float x, float y, int button)
{
    // A click on a roaming dragon makes it stop for 3. The wait lies on top of the walk, which
    // goes on afterwards; a dragon already waiting gets no second one.
    if (!commands.IsEmpty() && GetTopCommand().task == DragonTask::Roam &&
        GetTopCommand().action != CreatureAction::Wait && !IsInDragState())
    {
        commands.Add(Command(DragonTask::Roam, nullptr, CreatureAction::Wait, 3.0f));
        ProcessCommand();
    }
    Creature::OnRelease(x, y, button);
}

// More than a question: it plays the sound and prepares the stack for being lifted, ending a ride
// and giving up the way into the nest.
bool Dragon::CanBeDragged()
{
    if (level != nullptr)
        level->GetServices().PlaySound(String("Sounds/DragDino"));
    if (!commands.IsEmpty() && GetTopCommand().task == DragonTask::Ride && rider != nullptr)
        SetRiderDown();
    if (!commands.IsEmpty() && GetTopCommand().task == DragonTask::EnterNest)
        for (int i = commands.GetCount() - 1; i >= 0 && commands.GetCount() > 1; --i)
            if (commands[i].task == DragonTask::EnterNest)
                commands.RemoveAt(i);
    return Creature::CanBeDragged();
}

void Dragon::DragTo(float x, float y)
{
    if (dropTarget != nullptr)
        dropTarget->highlighted = false;
    dropTarget = nullptr;
    Creature::DragTo(x, y);
    // A dragon cannot be put into a building, so a spot where one would take the drop is refused.
    if (dropAllowed && FindDropBuilding(mapPosition.x, mapPosition.y) != nullptr)
        dropAllowed = false;
}

// Settles the drop as well as answering: on open ground roaming starts anew, otherwise the earlier
// task is prepared for resuming.
bool Dragon::CanDropHere()
{
    if (dropTarget != nullptr)
        dropTarget->highlighted = false;
    dropTarget = nullptr;
    const bool open =
        Creature::CanDropHere() && FindDropBuilding(mapPosition.x, mapPosition.y) == nullptr;
    if (open)
    {
        SetTask(DragonTask::Roam, nullptr);
        return true;
    }
    const CreatureCommand top =
        commands.IsEmpty() ? Command(DragonTask::Roam, nest, 0, -1.0f) : GetTopCommand();
    // OnLanded processes this entry, which removes itself and resumes the task below it. Its task
    // and target are those of the old top, or of roaming if the stack was empty.
    commands.Add(Command(top.task, top.target, DragonAction::ArrivedInBuilding, -1.0f));
    return false;
}

void Dragon::OnLanded()
{
    ProcessCommand();
}

void Dragon::DrawEntity(Canvas* canvas)
{
    DrawWithDragShadow(canvas, humanResources.Image(HumanResources::DragShadow));
}

void Dragon::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    Creature::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    // ReadDump must take the three values in this order. The enemy and the rider are written as
    // ids, since pointers mean nothing in a later session.
    dump.WriteInt(int32_t(idleVariant));
    dump.WriteInt(EntityLinkId(targetEnemy));
    dump.WriteInt(EntityLinkId(rider));
}

void Dragon::ReadDump(GameStateDump& dump, bool identityOnly)
{
    Creature::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    int32_t value = 0;
    dump.ReadInt(value);
    // Any number but 1 becomes 0, so a damaged value cannot choose a missing variant.
    idleVariant = value == 1 ? 1 : 0;
    dump.ReadInt(value);
    // Ids are looked up in the level, so the dragon and the linked entities must already be there
    // when the state is read.
    targetEnemy = FindEntityLinkOf<Enemy>(level, value);
    if (targetEnemy != nullptr)
        targetEnemy->AddChasingDragon(this);
    dump.ReadInt(value);
    rider = FindEntityLinkOf<Stovik>(level, value);
}
