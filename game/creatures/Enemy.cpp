/*
 * Drives a raider through a level: it follows its way points to the main building, takes a
 * resource there and runs back to the point it came from. SetTask turns a task into a stack of
 * commands, with the closing action at the bottom and the path steps above it; ProcessCommand
 * carries out an action that has come to the top and mostly picks the next task. MoveStep can
 * break off the walk for an animal or set buildings on fire, and damage that uses up the health
 * makes the raider drop its loot and flee. Dragons, animals, the torch and the level's enemy list
 * are linked to it, so these links have to be undone when it goes.
 */
#include "game/creatures/Enemy.h"

#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ItemType.h"
#include "game/app/common/TrophyTypes.h"
#include "game/app/resources/IngameResources.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/Dragon.h"
#include "game/creatures/EnemyEmitter.h"
#include "game/creatures/LevelEnemies.h"
#include "game/creatures/Livestock.h"
#include "game/decor/BuildingEffect.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelHudLink.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSquare.h"

#include <algorithm>
#include <cmath>

namespace
{

const char16_t* const kTypeNames[EnemyType::Count] = {u"Savage", u"Ogre", u"Zombie",
                                                      u"Firestarter"};
// The sequences of the enemy file, by the index used in `sequences`.
const char* const kSequenceNames[4] = {"Run_with_Bag", "Walk_with_Fakel", "Run_from_Enemy",
                                       "EnemyScare"};
// These indices must keep the order of kSequenceNames: the constructor fills `sequences` by
// position and GetCurrentAnimation picks from it by these constants.
constexpr int kRunWithBag = 0;
constexpr int kWalk = 1;
constexpr int kRunFromEnemy = 2;
constexpr int kScare = 3;
constexpr int kEnemyStarsPreset = 5;
// The ground trace picture of an enemy's footprints.
constexpr int kEnemyFootprint = 1;
constexpr int kSnowSetting = 2;
// The hammer's frame at the moment of a click.
constexpr int kHammerStrikeFrame = 4;
// Where the torch-bearing hand is, per direction, over the 20 frames of the
// walk (relative to the feet, 43 pixels lower).
constexpr int kTorchFrames = 20;
struct Hand
{
    int x, y;
};
constexpr Hand kTorchHand[4][kTorchFrames] = {
    {{23, -33}, {21, -36}, {18, -37}, {15, -38}, {12, -38}, {10, -38}, {9, -36},
     {8, -34},  {9, -30},  {9, -30},  {9, -32},  {8, -35},  {8, -39},  {7, -41},
     {7, -41},  {9, -42},  {13, -39}, {18, -34}, {22, -33}, {23, -33}},
    {{27, -54}, {26, -54}, {25, -53}, {25, -53}, {25, -53}, {25, -53}, {27, -52},
     {29, -50}, {33, -49}, {36, -49}, {39, -49}, {39, -49}, {38, -52}, {38, -52},
     {37, -56}, {35, -56}, {33, -56}, {33, -56}, {30, -56}, {28, -56}},
    {{-23, -54}, {-22, -57}, {-19, -58}, {-15, -61}, {-12, -61}, {-12, -61}, {-12, -61},
     {-12, -61}, {-12, -61}, {-9, -65},  {-9, -65},  {-9, -65},  {-7, -68},  {-7, -70},
     {-7, -70},  {-10, -68}, {-13, -65}, {-19, -61}, {-23, -58}, {-23, -54}},
    {{-26, -38}, {-25, -41}, {-25, -43}, {-27, -46}, {-27, -46}, {-30, -46}, {-33, -44},
     {-37, -44}, {-39, -45}, {-39, -45}, {-39, -48}, {-39, -51}, {-38, -53}, {-38, -53},
     {-34, -51}, {-33, -47}, {-31, -41}, {-29, -34}, {-27, -34}, {-27, -34}},
};

// Builds a command with its trailing fields at zero or false; a caller that needs `number` sets it
// afterwards, as the ResumeTask command does.
CreatureCommand Command(int32_t task, LevelEntity* target, int32_t action, float time)
{
    return CreatureCommand(task, target, false, action, time, 0, false, 0.0f, 0.0f);
}

// An index out of range becomes 0, not the nearest valid one: with a count of 4, both -1 and 7
// give 0. The results index tables such as kTypeNames, so they must be in range.
int ClampIndex(int value, int count)
{
    return value >= 0 && value < count ? value : 0;
}

} // namespace

// Food taken along with an animal: 5 for a chicken, 10 for any other kind. TakeLoot may lower it
// to what is in stock.
int Enemy::FoodWorth(int livestockKind)
{
    return livestockKind == LivestockKind::Chicken ? 5 : 10;
}

Enemy::Enemy(int enemyClass, int type, bool canStealLivestock)
    : Creature(EntityEnemy, WString(u"Unknown Type"), false),
      enemyClass(ClampIndex(enemyClass, EnemyClass::Count)),
      type(ClampIndex(type, EnemyType::Count)), canStealLivestock(canStealLivestock),
      growlTimer(RandomFloat(3.0f, 5.0f))
{
    // The parameter `type` hides the member of the same name, and only the member has been
    // clamped, so the lookup has to go through this->.
    typeName = WString(kTypeNames[this->type]);
    // A kind the balance leaves without health would divide by zero in the
    // speed: it gets one point.
    maxHealth = std::max(1.0f, static_cast<float>(GetBalance().health));
    health = maxHealth;
    frameMargin = 10;
    selectable = false;
    hoverTint = true;
    // All types share this one file. A sequence is looked up by name and direction, for example
    // "Run_with_Bag/0"; without the file the whole table stays null.
    Animation* file = humanResources.Anim(HumanResources::EnemySavage);
    for (int s = 0; s < 4; ++s)
        for (int d = 0; d < 4; ++d)
            sequences[size_t(s)][size_t(d)] =
                file != nullptr
                    ? file->FindSequence(
                          String(kSequenceNames[s]) + "/" + String(std::to_string(d).c_str()), true)
                    : nullptr;
    if (Animation* cursor = ingameResources.Anim(IngameResources::CursorHammer))
        hammer = cursor->FindSequence(String("Default"), true);
}

Enemy::~Enemy()
{
    RemoveHitEmitters();
    // The torch is an entity of the level, which deletes it; it must not
    // clear this enemy's pointer after the enemy is gone.
    if (torch != nullptr)
        torch->SetHolder(nullptr);
}

// Each emitter is taken out of its parent before it is deleted, so the HUD keeps no pointer to it.
// The reference in the loop sets the member itself to null, so a second call finds nothing to do.
void Enemy::RemoveHitEmitters()
{
    for (ParticleEmitter*& hit : hitEmitters)
    {
        if (hit == nullptr)
            continue;
        if (WidgetContainer* parent = hit->GetParent())
            parent->RemoveChild(hit);
        delete hit;
        hit = nullptr;
    }
}

const EnemyKindBalance& Enemy::GetBalance() const
{
    return Balance::GetEnemyKind(type);
}

// Running home with the loot does not count as fleeing; only the Flee task does.
bool Enemy::IsFleeing() const
{
    return !commands.IsEmpty() && GetTopCommand().task == EnemyTask::Flee;
}

// The start is also kept as the exit point to which RunHome and Flee lead back. The enemy must
// already be in a level, since SetTask and LightTorch do nothing without one. With no way points,
// SetTask goes straight on to Steal.
void Enemy::StartAtEmitter(const IntPoint& start, const Array<IntPoint>& points)
{
    exitPoint = start;
    wayPoints = points;
    wayPointIndex = 0;
    SetMapPosition(static_cast<float>(start.x), static_cast<float>(start.y));
    SetTask(EnemyTask::WayPoints, nullptr);
    // The Savage and the Fireraiser come with a burning torch.
    LightTorch();
    SetVisible(true);
    ProcessCommand();
}

void Enemy::OnAddedToLevel()
{
    Creature::OnAddedToLevel();
    if (level == nullptr)
        return;
    // The emitters made below are created once: a filled first slot shows that they exist. Without
    // a HUD the slots stay null, which TakeDamage allows for.
    level->GetEnemies().Add(this);
    // The stars of a hit draw over the level, with the HUD.
    if (Widget* hud = LinkOf(level->GetLevelHud()).GetWidget();
        hud != nullptr && hitEmitters[0] == nullptr)
        for (ParticleEmitter*& hit : hitEmitters)
        {
            hit = new ParticleEmitter(level->GetServices(), level->GetEffects(), kEnemyStarsPreset);
            hud->AddChild(hit);
        }
}

void Enemy::OnRemovedFromLevel()
{
    // Gone from under the pointer, it takes its hammer with it.
    if (hovered)
        HideHammer();
    hovered = false;
    PutOutTorch();
    // LeaveLevel takes the enemy off this list too; this call covers a removal that did not go
    // through LeaveLevel.
    if (level != nullptr)
        level->GetEnemies().Remove(this);
    Creature::OnRemovedFromLevel();
    if (emitter != nullptr)
        emitter->OnEnemyLeft();
}

// Goes backwards so that removing an entry does not shift those still to be checked.
void Enemy::RemoveCarried(Livestock* animal)
{
    for (int i = carried.GetCount() - 1; i >= 0; --i)
        if (carried[i] == animal)
            carried.RemoveAt(i);
}

// Keeps each dragon in the list once, so that a dragon aiming at this enemy again is not told
// twice when it leaves.
void Enemy::AddChasingDragon(Dragon* dragon)
{
    for (Dragon* known : chasingDragons)
        if (known == dragon)
            return;
    chasingDragons.Add(dragon);
}

void Enemy::RemoveChasingDragon(Dragon* dragon)
{
    for (int i = chasingDragons.GetCount() - 1; i >= 0; --i)
        if (chasingDragons[i] == dragon)
            chasingDragons.RemoveAt(i);
}

// Lets go of the carried animals. On leaving the level they start again at their farm, each with
// its own random value from 0 to 5; otherwise they are put down where the enemy is.
void Enemy::DropStolenLivestock(bool leavingLevel)
{
    // The list is copied and emptied first, so the loop is not disturbed if an animal calls back
    // into RemoveCarried.
    const Array<Livestock*> animals = carried;
    carried.RemoveAll();
    for (Livestock* animal : animals)
    {
        animal->ClearHunter();
        if (leavingLevel)
            animal->StartAtFarm(RandomFloat(0.0f, 5.0f));
        else
        {
            // The animal is put down under its thief, who still holds it.
            animal->SetHunter(this);
            animal->SetTask(LivestockTask::DroppedByEnemy, nullptr);
        }
    }
}

// Replaces the commands with those of a new task. The command added last is handled first, so the
// closing action goes in before the path. If no path is found, the closing action is on top
// already and the ProcessCommand call at the end acts on it at once. An unknown task leaves the
// commands as they were.
void Enemy::SetTask(int32_t task, LevelEntity* target)
{
    if (level == nullptr)
        return;
    auto* main = dynamic_cast<Building*>(level->GetMainBuilding());
    Array<Vector2> path;
    switch (task)
    {
    case EnemyTask::WayPoints:
        // With three way points, index 3 means that the last one has been reached, and the enemy
        // goes on to the main building. A larger index from a saved game ends up here as well.
        if (wayPointIndex >= wayPoints.GetCount())
        {
            SetTask(EnemyTask::Steal, nullptr);
            return;
        }
        commands.RemoveAll();
        commands.Add(Command(task, nullptr, EnemyAction::WayPointReached, -1.0f));
        {
            const IntPoint& point = wayPoints[wayPointIndex];
            if (FindPath(path, static_cast<float>(point.x), static_cast<float>(point.y), nullptr))
                PushPathCommands(path, Command(task, nullptr, CreatureAction::Walk, -1.0f));
        }
        break;
    case EnemyTask::Steal:
        commands.RemoveAll();
        // Added even without a main building or a path to it; the enemy then steals from where it
        // stands.
        commands.Add(Command(task, main, EnemyAction::StealHere, -1.0f));
        if (main != nullptr && FindPathToBuilding(path, *main, false))
            PushPathCommands(path, Command(task, main, CreatureAction::Walk, -1.0f));
        break;
    case EnemyTask::RunHome:
    case EnemyTask::Flee:
    {
        // One enemy counts once for the trophy, however often it is sent
        // home (running off the main building sends it again).
        if (!trophyCounted && !level->IsMenuLevel())
        {
            trophyCounted = true;
            level->GetProfiles().AddTrophyProgress(TrophyType::Enemy, 1);
        }
        commands.RemoveAll();
        // Only a fleeing enemy drops what it took. One that runs home keeps it: the resources
        // leave with it, while LeaveLevel sends the animals back to their farm.
        if (task == EnemyTask::Flee)
        {
            DropStolenLivestock(false);
            if (!stolen.IsZero())
            {
                const Vector2 point = FindNearestFreePoint(mapPosition.x, mapPosition.y);
                if (LevelSquare* ground = level->GetGrid().GetSquareAtPoint(point))
                {
                    auto* pile = new Collectable(ground, nullptr);
                    pile->SetContents(stolen);
                    pile->SetMapPosition(point);
                    level->AddEntity(pile);
                }
                // Emptied because Flee can start again after the enemy has stepped off the main
                // building, and must not put down a second pile.
                stolen = AmountList();
            }
        }
        if (targetLivestock != nullptr)
        {
            Livestock* animal = targetLivestock;
            // Cleared before the animal is told, so that anything the animal calls back finds no
            // target any more.
            targetLivestock = nullptr;
            animal->SetTask(LivestockTask::EnemyGaveUp, nullptr);
        }
        commands.Add(Command(task, nullptr, CreatureAction::Remove, -1.0f));
        if (main != nullptr && square != nullptr && square->building == level->GetMainBuilding())
        {
            // Off the footprint first; the task then starts again from there.
            commands.RemoveAll();
            CreatureCommand resume = Command(task, nullptr, EnemyAction::ResumeTask, -1.0f);
            // `number` carries the task to start again, RunHome or Flee. ProcessCommand hands it
            // to SetTask without a target, so a second start of Flee adds no second scared stance.
            resume.number = task;
            commands.Add(resume);
            const Vector2 off = FindNearestFreePoint(mapPosition.x, mapPosition.y);
            if (FindPath(path, off.x, off.y, main))
                PushPathCommands(path, Command(task, nullptr, CreatureAction::Run, -1.0f));
        }
        else if (FindPath(path, static_cast<float>(exitPoint.x), static_cast<float>(exitPoint.y),
                          nullptr))
            PushPathCommands(path, Command(task, nullptr, CreatureAction::Run, -1.0f));
        if (task == EnemyTask::Flee && target != nullptr)
        {
            // Added after the path, so it comes first: the enemy stands facing the target, then
            // runs. A beaten enemy gets no target from TakeDamage and runs at once.
            commands.Add(Command(task, target, EnemyAction::StandScared,
                                 Balance::DragonRoarAnimCount * 1.33f));
            animationClock = 0.0f;
            FaceTowards(target->GetMapPosition());
        }
        // Going home, it has no more use for the torch.
        PutOutTorch();
        break;
    }
    case EnemyTask::TakeLivestock:
    {
        // A target that is not an animal leaves the current task and its commands untouched.
        auto* animal = dynamic_cast<Livestock*>(target);
        if (animal == nullptr)
            return;
        commands.RemoveAll();
        targetLivestock = animal;
        animal->SetTask(LivestockTask::EnemyComing, this);
        // Lies under the walk to where the animal is now. MoveStep brings it up early once the
        // animal is within reach, so the walk need not be finished.
        commands.Add(Command(task, animal, EnemyAction::TakeAnimal, -1.0f));
        const Vector2& at = animal->GetMapPosition();
        const LevelSquare* under = level->GetGrid().GetSquareAtPoint(at);
        const auto* crossing =
            under != nullptr ? dynamic_cast<const Building*>(under->building) : nullptr;
        if (FindPath(path, at.x, at.y, crossing))
            PushPathCommands(path, Command(task, animal, CreatureAction::Walk, -1.0f));
        break;
    }
    default:
        return;
    }
    ProcessCommand();
}

// Moves resources from the player's stock to the loot, the same amount on both sides. The amount
// is held between zero and the stock: wanting 10 with 6 left takes 6, and a negative wish takes
// nothing.
void Enemy::TakeLoot(int item, int wanted)
{
    const int amount = std::min(std::max(wanted, 0), level->GetEconomy().GetResourceAmount(item));
    if (amount <= 0)
        return;
    level->GetEconomy().ChangeResources(AmountList(item, -amount), this);
    stolen.Add(item, amount);
}

void Enemy::ProcessCommand()
{
    Creature::ProcessCommand();
    if (level == nullptr || commands.IsEmpty())
        return;
    // A copy, because the branches below replace the command list it comes from.
    const CreatureCommand top = GetTopCommand();
    switch (top.action)
    {
    case CreatureAction::Remove:
        LeaveLevel();
        break;
    case EnemyAction::StealHere:
    {
        int item = -1;
        // Only the first resource in stock is taken, in this order: with no gold, 30 wood and 50
        // food, the enemy takes wood. If all three are at zero it goes home with nothing.
        for (int candidate : {ItemType::Gold, ItemType::Wood, ItemType::Food})
            if (level->GetEconomy().GetResourceAmount(candidate) > 0)
            {
                item = candidate;
                break;
            }
        if (item >= 0)
            TakeLoot(item, GetBalance().stolenResourcesCount.GetRandom());
        SetTask(EnemyTask::RunHome, nullptr);
        break;
    }
    case EnemyAction::WayPointReached:
        // SetTask decides from the raised index whether there is another point or the main
        // building is next.
        ++wayPointIndex;
        SetTask(EnemyTask::WayPoints, nullptr);
        break;
    case EnemyAction::ResumeTask:
        SetTask(top.number, nullptr);
        break;
    case EnemyAction::TakeAnimal:
        // If the target is gone by now, the enemy still goes home, just without an animal or food.
        // If it is there, the animal is carried off even when the stock has no food to take.
        if (Livestock* animal = targetLivestock)
        {
            TakeLoot(ItemType::Food, FoodWorth(animal->GetLivestockKind()));
            animal->SetTask(LivestockTask::CarriedOff, nullptr);
            carried.Add(animal);
            targetLivestock = nullptr;
        }
        SetTask(EnemyTask::RunHome, nullptr);
        break;
    default:
        break;
    }
}

// Undoes the links to the enemy before the level removes it. The removal has to stay last, as the
// steps before it still use the enemy.
void Enemy::LeaveLevel()
{
    DropStolenLivestock(true);
    level->GetEnemies().Remove(this);
    // A copy, so that a dragon that answers by calling RemoveChasingDragon does not change the
    // list being walked.
    const Array<Dragon*> dragons = chasingDragons;
    chasingDragons.RemoveAll();
    for (Dragon* dragon : dragons)
        dragon->OnTargetLeft(this);
    // The defensive towers forget their aim here once they shoot.
    level->RemoveEntity(this, true);
}

// Turns to the first suitable animal in the list within sight, not the nearest one. Suitable means
// idle, without a hunter, not being dragged, and standing on a square with no building.
void Enemy::LookForLivestock()
{
    for (Livestock* animal : level->GetEnemies().GetLivestock())
    {
        if (animal->GetCommands().IsEmpty() || animal->GetTopCommand().task != CreatureTask::Idle)
            continue;
        if (animal->GetHunter() != nullptr || animal->IsInDragState())
            continue;
        const LevelSquare* under = animal->GetSquare();
        if (under == nullptr || under->building != nullptr)
            continue;
        if (Distance(animal->GetMapPosition(), mapPosition) <= LivestockSightDistance)
        {
            SetTask(EnemyTask::TakeLivestock, animal);
            return;
        }
    }
}

void Enemy::SetFireOnTheWay()
{
    // A copy of the list, so the loop keeps its footing even if a fire changes the level's
    // buildings.
    const std::vector<GridBuilding*> buildings = level->GetBuildings();
    for (GridBuilding* grid : buildings)
    {
        auto* building = dynamic_cast<Building*>(grid);
        if (building == nullptr || building->IsBurning())
            continue;
        const BuildingKindBalance& kind = Balance::GetBuildingKind(building->GetKindType());
        if (kind.levels.IsEmpty())
            continue;
        // The radius comes from the first level of the building's kind, whatever level the
        // building has reached. The distance must be strictly smaller, so a radius of 0 keeps a
        // kind from being set on fire here.
        const float radius = static_cast<float>(kind.levels[0].radiusForFireraiser);
        if (Distance(building->GetMapPosition(), mapPosition) < radius && building->CanCatchFire())
            building->SetOnFire();
    }
}

void Enemy::MoveStep(float dt)
{
    Creature::MoveStep(dt);
    if (level == nullptr || commands.IsEmpty())
        return;
    const int32_t task = GetTopCommand().task;
    // Animals are looked for only on the way in; an enemy that is running home or fleeing passes
    // them by.
    if (canStealLivestock && (task == EnemyTask::WayPoints || task == EnemyTask::Steal))
        LookForLivestock();
    else if (task == EnemyTask::TakeLivestock && targetLivestock != nullptr &&
             Distance(targetLivestock->GetMapPosition(), mapPosition) <= LivestockReachDistance)
    {
        // Drops the rest of the walk so that TakeAnimal comes to the top: with three steps left,
        // all three go, and ProcessCommand takes the animal right away.
        while (!commands.IsEmpty() && commands.Last().isMove)
            commands.RemoveAt(commands.GetCount() - 1);
        ProcessCommand();
    }
    if (commands.IsEmpty())
        return;
    // Read again because the calls above may have changed the task. A Fireraiser that has just
    // turned to an animal sets no fire in this step.
    const int32_t now = GetTopCommand().task;
    if (type == EnemyType::Fireraiser && (now == EnemyTask::Steal || now == EnemyTask::WayPoints))
        SetFireOnTheWay();
}

// The walk slows with lost health but not below 15 percent: with 10 of 100 points left the factor
// is 0.15, not 0.1. Running home has no such floor, so a beaten enemy, whose health may be zero or
// less, skips the factor there. Flight in panic ignores health.
float Enemy::GetMoveSpeed()
{
    const EnemyKindBalance& balance = GetBalance();
    const float h = health / maxHealth;
    const int32_t task = commands.IsEmpty() ? CreatureTask::Idle : GetTopCommand().task;
    if (task == EnemyTask::RunHome)
        return beaten ? balance.speedRunAway : balance.speedRunAway * h;
    if (task == EnemyTask::Flee)
        return balance.speedRunAwayInPanic;
    return balance.movementSpeed * std::max(h, 0.15f);
}

// The share of health left, so 30 of 40 points give 0.75. A beaten enemy gets 1, since its health
// can be zero or negative.
float Enemy::GetSpeedFactor()
{
    return beaten ? 1.0f : health / maxHealth;
}

AnimationSequence* Enemy::GetCurrentAnimation()
{
    const size_t d = static_cast<size_t>(GetDirectionIndex());
    if (commands.IsEmpty())
        return sequences[kWalk][d];
    const CreatureCommand& top = GetTopCommand();
    // Tested before the tasks, because the scared stance is part of Flee and would otherwise show
    // the running sequence.
    if (top.action == EnemyAction::StandScared)
        return sequences[kScare][d];
    if (top.task == EnemyTask::RunHome)
        return sequences[kRunWithBag][d];
    if (top.task == EnemyTask::Flee)
        return sequences[kRunFromEnemy][d];
    // Every type walks with the one walking sequence of the file: the Ogre
    // and the Zombie have none of their own.
    return sequences[kWalk][d];
}

void Enemy::OnUpdate(float dt)
{
    Creature::OnUpdate(dt);
    // On a turn the torch jumps to the new hand position at once; waiting for the next OnStep
    // would leave it on the old side for a moment.
    if (torch != nullptr && GetDirectionIndex() != torchDirection)
    {
        torchDirection = GetDirectionIndex();
        PlaceTorchForDirection();
        torch->ScatterParticles();
    }
    growlClock += dt;
    // growlClock is not reset here, so the 3 seconds delay only the first countdown. After that a
    // scream comes every 3 to 5 seconds, and the countdown rests while the enemy flees.
    if (growlTimer >= 0.0f && !IsFleeing() && growlClock > 3.0f)
    {
        growlTimer -= dt;
        if (growlTimer < 0.0f)
        {
            growlTimer = RandomFloat(3.0f, 5.0f);
            if (level != nullptr)
                level->GetServices().PlaySound(String("Sounds/EnemyScream"));
        }
    }
    // Zero means no flash. A hit starts it at 0.01 and it grows by 3 a second, so it lasts about a
    // third of a second.
    if (hitFlash > 0.0f)
    {
        hitFlash += 3.0f * dt;
        if (hitFlash > 1.0f)
            hitFlash = 0.0f;
    }
    if (strikeTimer > 0.0f)
    {
        strikeTimer = std::max(0.0f, strikeTimer - dt);
        // The timer runs down while the sequence runs forward: for a sequence of 0.5 seconds with
        // 0.2 left, the picture at 0.3 is shown.
        if (hovered && hammer != nullptr)
            ShowHammer(hammer->GetDuration() - strikeTimer);
    }
    // Also runs for a beaten enemy, but `beaten` stays set, so regained health does not bring it
    // back into the fight.
    health = std::min(maxHealth, health + dt * Balance::EnemyRegenerationSpeed);
    if (torch != nullptr)
        torch->SetMapPosition(mapPosition.x, mapPosition.y + 5.0f);
}

void Enemy::OnStep(int frame)
{
    if (level == nullptr || commands.IsEmpty() || !GetTopCommand().isMove)
        return;
    const int32_t action = GetTopCommand().action;
    // -1 means that no foot comes down in this frame. Walking and running touch the ground on
    // different frames, and the value 1 or 0 tells the two feet apart.
    int print = -1;
    if (action == CreatureAction::Walk && (frame == 17 || frame == 6))
        print = frame == 17 ? 1 : 0;
    else if ((action == CreatureAction::Run || action == CreatureAction::NewcomerRun) &&
             (frame == 3 || frame == 7))
        print = frame == 3 ? 1 : 0;
    if (print >= 0)
    {
        level->GetGrid().AddGroundTrace(mapPosition.x, mapPosition.y, facingAngle, uint8_t(print),
                                        kEnemyFootprint);
        if (level->GetProperties().GetDecorSetting() == kSnowSetting)
            level->GetServices().PlaySound(String("Sounds/HumanStepSnow"));
    }
    // The torch's flames rise from the swinging hand.
    if (torch != nullptr && frame >= 0 && frame < kTorchFrames)
    {
        const int direction = std::clamp(GetDirectionIndex(), 0, 3);
        // For direction 0 and frame 0 the hand is at (23, -33); with the 43 added below, the
        // anchor lies 23 to the right of the map position and 10 below it.
        const Hand& hand = kTorchHand[size_t(direction)][size_t(frame)];
        torch->SetAnchor(Vector2(mapPosition.x + static_cast<float>(hand.x),
                                 mapPosition.y + static_cast<float>(hand.y) + 43.0f));
    }
}

// ---- torch

void Enemy::LightTorch()
{
    torchDirection = GetDirectionIndex();
    if (torch != nullptr || level == nullptr ||
        (type != EnemyType::Bear && type != EnemyType::Fireraiser))
        return;
    torch = new BuildingEffect(0.07f, 0.07f, BuildingEffect::Torch, level);
    // The effect gets the address of the member, so that it can clear it when it goes first. The
    // enemy therefore has to withdraw it before it is deleted or lets go of the torch.
    torch->SetHolder(&torch);
    PlaceTorchForDirection();
    torch->SetMapPosition(mapPosition.x, mapPosition.y + 5.0f);
    level->AddEntity(torch);
}

// Needs a torch; both callers make sure of that. It uses torchDirection, which must be brought up
// to date before the call.
void Enemy::PlaceTorchForDirection()
{
    // Where the hand holds the torch when the enemy turns, before the walk
    // moves it.
    const Vector2 kTurnAnchors[4] = {Vector2(18.0f, 5.0f), Vector2(30.0f, -16.0f),
                                     Vector2(-19.0f, -21.0f), Vector2(-31.0f, 0.0f)};
    const int direction = std::clamp(torchDirection, 0, 3);
    torch->SetAnchor(mapPosition + kTurnAnchors[direction]);
}

// Cuts the link in both directions before the torch goes. A torch that is in the level is removed
// by the level; one that is not is deleted here. A second call does nothing.
void Enemy::PutOutTorch()
{
    if (torch == nullptr)
        return;
    BuildingEffect* flames = torch;
    torch = nullptr;
    flames->SetHolder(nullptr);
    if (flames->GetLevel() != nullptr && flames->GetParent() != nullptr)
        flames->GetLevel()->RemoveEntity(flames, true);
    else
        delete flames;
}

// Sets the mouse pointer to the hammer's picture at time t of its sequence; without a picture the
// pointer stays as it is.
void Enemy::ShowHammer(float t) const
{
    if (level == nullptr)
        return;
    AnimationFrame* frame = hammer != nullptr ? hammer->GetFrame(t, false) : nullptr;
    if (frame == nullptr || frame->image == nullptr)
        return;
    // The pointer's tip is the frame's anchor, where the hammer strikes.
    level->GetServices().SetCustomCursor(Rect(frame->rectangle), -frame->offset, frame->image);
}

void Enemy::HideHammer() const
{
    if (level != nullptr)
        level->GetServices().SetCustomCursor(Rect(), Vector2(), nullptr);
}

// The middle of the frame, so that rounding cannot land on its neighbour: frame 4 at 20 frames a
// second gives 4.5 / 20 = 0.225. Without a hammer or a frame rate it gives 0 and avoids dividing
// by zero.
float Enemy::HammerFrameTime(int frame) const
{
    return hammer != nullptr && hammer->fps > 0
               ? (static_cast<float>(frame) + 0.5f) / static_cast<float>(hammer->fps)
               : 0.0f;
}

void Enemy::OnMouseEnter()
{
    Creature::OnMouseEnter();
    hovered = true;
    ShowHammer(HammerFrameTime(0));
}

void Enemy::OnMouseLeave()
{
    Creature::OnMouseLeave();
    hovered = false;
    HideHammer();
}

void Enemy::OnClick(float x, float y, int button)
{
    Creature::OnClick(x, y, button);
    if (button != 1 || level == nullptr)
        return;
    // While this timer runs, OnUpdate plays the hammer from its first frame. Until the next update
    // the strike frame set below is seen, so the click shows at once.
    if (hammer != nullptr)
        strikeTimer = hammer->GetDuration();
    ShowHammer(HammerFrameTime(kHammerStrikeFrame));
    TakeDamage(level->GetEconomy().GetItemBonuses().gloveBonus * 1.0f);
    level->GetServices().PlaySound(String("Sounds/EnemyStrike"));
}

void Enemy::OnRelease(float x, float y, int button)
{
    Creature::OnRelease(x, y, button);
    if (button == 1)
        ShowHammer(HammerFrameTime(0));
}

// Takes off health and, once it reaches zero, sends the enemy fleeing. With 3 points left, a hit
// of 5 gives -2 and beats it. Later hits return at the top, so the defeat is reported only once.
void Enemy::TakeDamage(float amount)
{
    if (beaten)
        return;
    health -= amount;
    // Starts one idle emitter per hit, so the stars of quick hits can overlap; when all are busy,
    // the hit shows no new ones.
    for (ParticleEmitter* hit : hitEmitters)
        if (hit != nullptr && !hit->IsActive())
        {
            const Rect& box = GetRect();
            hit->SetPosition(box.x + box.w / 2.0f, box.y + box.h / 2.0f - 10.0f);
            hit->Start();
            break;
        }
    hitFlash = 0.01f;
    if (health > 0.0f || level == nullptr)
        return;
    // Set before the event and the new task, so that a hit arriving from within them is ignored.
    beaten = true;
    SetHitTestable(false);
    level->GetEnemies().FireEvent(0, this);
    SetTask(EnemyTask::Flee, nullptr);
}

void Enemy::DrawEntity(Canvas* canvas)
{
    if (hitFlash <= 0.0f)
    {
        Creature::DrawEntity(canvas);
        return;
    }
    // The reddish tint must hold for this enemy only; PopState gives the canvas back its former
    // colours for whatever is drawn next.
    canvas->PushState();
    canvas->SetColorMode(2);
    canvas->SetSecondaryColor(Color(70, 0, 0, 255));
    Creature::DrawEntity(canvas);
    canvas->PopState();
}

void Enemy::DrawOverlay(Canvas* canvas)
{
    // Turns the map position into coordinates relative to this widget, in which the overlay is
    // drawn.
    const Vector2 at = mapPosition - GetPosition();
    if (stolen.GetCount() > 0)
    {
        // Only the first kind of loot gets an icon, and only up to Wood.
        const int item = stolen[0].id;
        if (Bitmap* icon = ingameResources.Image(IngameResources::SmallIcons + item);
            icon != nullptr && item >= 0 && item <= ItemType::Wood)
            canvas->DrawImage(icon, at.x - static_cast<float>(icon->GetWidth()) / 2.0f,
                              at.y - 80.0f);
    }
    if (!hovered)
        return;
    Bitmap* empty = ingameResources.Image(IngameResources::ProgressBarEmpty);
    Bitmap* full = ingameResources.Image(IngameResources::ProgressBarFull);
    if (empty != nullptr && full != nullptr)
    {
        canvas->PushState();
        canvas->Translate(at.x - 4.0f, at.y - 84.0f);
        canvas->ScaleAround(0.8f, 0.8f, 0.0f, 0.0f);
        canvas->DrawImage(empty, -static_cast<float>(empty->GetWidth()) / 2.0f,
                          -static_cast<float>(empty->GetHeight()) / 2.0f);
        DrawRadialProgress(canvas, full, Color::White(), health / maxHealth);
        canvas->PopState();
    }
    if (Bitmap* icons = ingameResources.Image(IngameResources::ActionIcons))
    {
        // During a flash the scale grows from about 0.986 (0.01 * 0.115 + 0.985) to 1.1, its value
        // at rest, so the icon shrinks on a hit and swells back without a jump at the end.
        const float scale = hitFlash > 0.0f ? hitFlash * 0.115f + 0.985f : 1.1f;
        canvas->PushState();
        canvas->ScaleAround(scale, scale, at.x, at.y - 80.0f);
        canvas->DrawImagePart(Rect(540.0f, 120.0f, 60.0f, 60.0f), icons,
                              Rect(at.x - 30.0f, at.y - 110.0f, 60.0f, 60.0f));
        canvas->PopState();
    }
}

// The fields and their order must match ReadDump exactly. Dragons and animals are written as
// entity ids, since pointers mean nothing in a saved game.
void Enemy::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    Creature::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    dump.WriteInt(health);
    WriteAmountList(dump, stolen);
    dump.WriteByte(beaten);
    dump.WritePair(exitPoint);
    dump.WriteInt(int32_t(wayPointIndex));
    dump.WriteInt(int32_t(wayPoints.GetCount()));
    for (const IntPoint& point : wayPoints)
        dump.WritePair(point);
    dump.WriteInt(int32_t(chasingDragons.GetCount()));
    for (const Dragon* dragon : chasingDragons)
        dump.WriteInt(EntityLinkId(dragon));
    dump.WriteInt(int32_t(carried.GetCount()));
    for (const Livestock* animal : carried)
        dump.WriteInt(EntityLinkId(animal));
    dump.WriteInt(EntityLinkId(targetLivestock));
}

void Enemy::ReadDump(GameStateDump& dump, bool identityOnly)
{
    Creature::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    dump.ReadInt(health);
    // Checked before the limit below, because std::min would let a NaN through and it would spread
    // into the speed.
    if (!std::isfinite(health))
        health = maxHealth;
    health = std::min(health, maxHealth);
    ReadAmountList(dump, stolen);
    dump.ReadByte(beaten);
    dump.ReadPair(exitPoint);
    int32_t index = 0;
    dump.ReadInt(index);
    // A negative index would reach outside the list; one that is too large needs no care here, as
    // SetTask then chooses Steal.
    wayPointIndex = std::max(0, index);
    wayPoints.RemoveAll();
    const int32_t pointCount = dump.ReadCount(8);
    for (int32_t i = 0; i < pointCount; ++i)
    {
        IntPoint point;
        dump.ReadPair(point);
        wayPoints.Add(point);
    }
    chasingDragons.RemoveAll();
    const int32_t dragonCount = dump.ReadCount(4);
    for (int32_t i = 0; i < dragonCount; ++i)
    {
        int32_t id = -1;
        dump.ReadInt(id);
        // An id that does not lead to a dragon in the level is left out, so the list holds no null
        // entries; the animals below are treated the same way.
        if (auto* dragon = FindEntityLinkOf<Dragon>(level, id))
            chasingDragons.Add(dragon);
    }
    carried.RemoveAll();
    const int32_t animalCount = dump.ReadCount(4);
    for (int32_t i = 0; i < animalCount; ++i)
    {
        int32_t id = -1;
        dump.ReadInt(id);
        if (auto* animal = FindEntityLinkOf<Livestock>(level, id))
            carried.Add(animal);
    }
    int32_t target = -1;
    dump.ReadInt(target);
    targetLivestock = FindEntityLinkOf<Livestock>(level, target);
    // Follows from `beaten`, so it is set again here; otherwise a beaten enemy could be clicked
    // after loading.
    if (beaten)
        SetHitTestable(false);
}
