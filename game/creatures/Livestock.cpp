/*
 * Drives a farm's pigs and chickens through a stack of commands, the last entry being the one that
 * runs. SetTask rebuilds or extends the stack for a task, and ProcessCommand then starts its top
 * entry. Graze and Roam stay at the bottom and push a pause and then a path above themselves, so
 * the animal walks, waits and comes back to them to choose the next point. Staffing, fire, a
 * hunting enemy and the player's drag all act by changing this stack. The farm and the hunter are
 * plain links that must be cleared when either side lets go.
 */
#include "game/creatures/Livestock.h"

#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ItemType.h"
#include "game/app/resources/IngameResources.h"
#include "game/buildings/Building.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/LevelEnemies.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSquare.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The order must match the four indices below, which select the first dimension of the sequences
// table.
const char* const kSequenceNames[4] = {"Idle_01", "Idle_02", "Walk", "Work"};
constexpr size_t kIdle1 = 0;
constexpr size_t kIdle2 = 1;
constexpr size_t kWalk = 2;
constexpr size_t kWork = 3;
constexpr int kSnowSetting = 2;
// The ground trace pictures of pig and chicken prints.
constexpr int kPigFootprint = 3;
constexpr int kChickenFootprint = 4;
// The most squares a roaming animal tries before it rests.
constexpr int kMaxRoamTries = 64;

CreatureCommand Command(int32_t task, LevelEntity* target, int32_t action, float time)
{
    return CreatureCommand(task, target, false, action, time, 0, false, 0.0f, 0.0f);
}

// A square can be used if it exists, is not forbidden, has no positive area value and is either
// empty or under a walkable building. Null, for a square off the map, counts as not free.
bool IsFreeDoorSquare(const LevelSquare* square)
{
    return square != nullptr && !square->forbidden && square->area <= 0 &&
           (square->building == nullptr || square->building->IsWalkable());
}

} // namespace

Livestock::Livestock(const WString& name, int kind, Building* farm)
    : Creature(EntityLivestock, name, true), kind(kind), farm(farm)
{
    selectable = false;
    hoverTint = true;
    Animation* file = nullptr;
    if (kind == LivestockKind::Swine)
        file = humanResources.Anim(HumanResources::Pig);
    else if (kind == LivestockKind::Chicken)
        file = humanResources.Anim(HumanResources::Chicken);
    // A kind other than pig or chicken has no animation file and leaves the constructor before any
    // sequence is looked up.
    if (file == nullptr)
        return;
    drag = file->FindSequence(String("Drag/4"), true);
    // Builds names such as "Walk/3" for s = 2 and d = 3; d is the direction index that
    // GetCurrentAnimation later looks up.
    for (size_t s = 0; s < 4; ++s)
        for (size_t d = 0; d < 4; ++d)
            sequences[s][d] = file->FindSequence(
                String(kSequenceNames[s]) + "/" + String(std::to_string(d).c_str()), true);
}

void Livestock::OnAddedToLevel()
{
    Creature::OnAddedToLevel();
    if (level != nullptr)
        level->GetEnemies().Add(this);
}

void Livestock::OnRemovedFromLevel()
{
    // Leaves the enemies' list before the base class runs, the reverse of the order in
    // OnAddedToLevel.
    if (level != nullptr)
        level->GetEnemies().Remove(this);
    Creature::OnRemovedFromLevel();
}

// Maps two fractions from 0 to 1 to a spot in the farm's pen. With the anchor at (10, 20), 0.5 and
// 0.5 give grid point (11.9, 21.3); the pen spans x 11.4 to 12.4 and y 20.3 to 22.3. Without a
// level, farm or footprint the animal's present position is returned.
Vector2 Livestock::PenPoint(float fx, float fy) const
{
    IntPoint anchor;
    IntPoint size;
    if (level == nullptr || farm == nullptr || !farm->GetFootprint(anchor, size))
        return mapPosition;
    return level->GetGrid().GridToScreen(static_cast<float>(anchor.x) + 1.4f + fx,
                                         static_cast<float>(anchor.y) + 0.3f + 2.0f * fy);
}

bool Livestock::FarmIsStaffed() const
{
    return farm != nullptr && farm->CountWorkers(true) > 0;
}

void Livestock::StartAtFarm(float delay)
{
    SetVisible(true);
    // Drawn in its own statement because C++ does not fix the order in which arguments are
    // evaluated; two draws inside one call could swap between x and y. The same pattern recurs
    // wherever a random point is chosen.
    const float down = Random01();
    SetMapPosition(PenPoint(Random01(), down));
    SetMoveSpeed(kind == LivestockKind::Chicken ? Balance::ChickenSpeed : Balance::PigSpeed);
    // Must be zero before SetTask: if the farm is unstaffed the task turns into Disappear, which
    // then hides the animal at once instead of fading it out.
    opacity = 0.0f;
    SetTask(LivestockTask::Graze, farm);
    if (commands.IsEmpty() || GetTopCommand().task == LivestockTask::Disappear)
        return;
    // These go on top of the grazing commands that SetTask has already pushed, so they run in
    // reverse order of adding: hidden for the delay, then the fade-in, then the walk to the first
    // grazing spot.
    commands.Add(Command(LivestockTask::Graze, nullptr, CreatureAction::FadeIn, 1.0f));
    if (delay > 0.0f)
        commands.Add(Command(LivestockTask::Graze, nullptr, CreatureAction::Hidden, delay));
    ProcessCommand();
}

// Frees the animal from its hunter. The enemy goes back to its way points only if it still targets
// this animal. The link is cleared first, so whatever the enemy does in response finds no hunter
// here.
void Livestock::SendHunterBack()
{
    Enemy* enemy = hunter;
    hunter = nullptr;
    if (enemy == nullptr)
        return;
    if (enemy->GetTargetLivestock() == this)
    {
        enemy->ClearTargetLivestock();
        enemy->SetTask(EnemyTask::WayPoints, nullptr);
    }
}

// Rebuilds the stack so that the animal leaves through the farm's front and then roams. An animal
// that is not standing on its farm gets only the Roam command. Nothing is started here except when
// no door is free; otherwise SetTask runs the result.
void Livestock::LeaveFarm(int32_t task)
{
    commands.RemoveAll();
    commands.Add(Command(LivestockTask::Roam, farm, LivestockAction::Roam, -1.0f));
    IntPoint anchor;
    IntPoint size;
    if (farm == nullptr || square == nullptr || square->building != farm ||
        !farm->GetFootprint(anchor, size))
        return;
    // The two squares just below the farm serve as its door: columns 1 and 2, row 3, counted from
    // the anchor.
    const LevelSquare* left = level->GetGrid().FindSquare(anchor.x + 1, anchor.y + 3);
    const LevelSquare* right = level->GetGrid().FindSquare(anchor.x + 2, anchor.y + 3);
    const int freeCount = int(IsFreeDoorSquare(left)) + int(IsFreeDoorSquare(right));
    if (freeCount == 0)
    {
        // Grazing starts within this call, and the caller recognises it by the Graze task on top,
        // so it does not process the command a second time.
        SetTask(LivestockTask::Graze, farm);
        return;
    }
    // The exit point is spread over the free squares only. With the anchor at (10, 20), both free
    // gives x from 11 to 13, and only the right one free gives x from 12 to 13; y is 23.5 in
    // either case.
    const float first = IsFreeDoorSquare(left) ? 1.0f : 2.0f;
    const Vector2 inner = level->GetGrid().GridToScreen(static_cast<float>(anchor.x) + 1.9f,
                                                        static_cast<float>(anchor.y) + 2.7f);
    const Vector2 outside = level->GetGrid().GridToScreen(static_cast<float>(anchor.x) + first +
                                                              Random01() * float(freeCount),
                                                          static_cast<float>(anchor.y) + 3.5f);
    const int32_t action =
        task == LivestockTask::FleeFire ? CreatureAction::Run : CreatureAction::Walk;
    // The stack runs from the top, so the legs are pushed backwards: first the way from the inner
    // point to the outside, then the way from the animal to the inner point, which is walked
    // first.
    Array<Vector2> path;
    if (FindPathBetween(path, inner.x, inner.y, outside.x, outside.y, farm))
        PushPathCommands(path, Command(LivestockTask::Roam, farm, action, -1.0f));
    path.RemoveAll();
    if (FindPath(path, inner.x, inner.y, farm))
        PushPathCommands(path, Command(LivestockTask::Roam, farm, action, -1.0f));
}

// Turns a task into commands and starts the top one. Cases that hand over to another task, or that
// need nothing started, return before the ProcessCommand at the end; the others break to reach it.
// Without a level nothing happens.
void Livestock::SetTask(int32_t task, LevelEntity* target)
{
    if (level == nullptr)
        return;
    switch (task)
    {
    case LivestockTask::Roam:
    case LivestockTask::FleeFire:
        // An animal already roaming or gone does not flee again. This also ends a recursion: when
        // a burning farm has no free door, LeaveFarm has put down a Roam command and asks for
        // Graze, which turns back into FleeFire and stops here.
        if (task == LivestockTask::FleeFire && !commands.IsEmpty() &&
            (GetTopCommand().task == LivestockTask::Roam ||
             GetTopCommand().task == LivestockTask::Disappear))
            return;
        if (!FarmIsStaffed() && !staysOnEmptyFarm)
        {
            SetTask(LivestockTask::Disappear, nullptr);
            return;
        }
        LeaveFarm(task);
        if (!commands.IsEmpty() && GetTopCommand().task == LivestockTask::Graze)
            return; // no door was free: it grazes on (already started)
        break;
    case LivestockTask::Resume:
        if (commands.IsEmpty())
            break;
        {
            // A copy, because SetTask may clear the commands while it still needs this task and
            // target. Setting the same task again plans a new path from where the animal now
            // stands.
            const CreatureCommand top = GetTopCommand();
            // Resuming a resume would never end.
            if (top.task == LivestockTask::Resume)
                break;
            SetTask(top.task, top.target);
        }
        return;
    case LivestockTask::Remove:
        // Added in reverse: the animal fades out first and is then removed from the level.
        commands.RemoveAll();
        commands.Add(Command(task, nullptr, CreatureAction::Remove, -1.0f));
        commands.Add(Command(task, nullptr, CreatureAction::FadeOut, 1.0f));
        if (Enemy* enemy = hunter)
        {
            enemy->RemoveCarried(this);
            if (enemy->GetTargetLivestock() == this)
            {
                enemy->ClearTargetLivestock();
                enemy->SetTask(EnemyTask::WayPoints, nullptr);
            }
            else
                commands.RemoveAt(commands.GetCount() - 1); // carried: already hidden
        }
        hunter = nullptr;
        break;
    case LivestockTask::Graze:
        // The order of these checks decides the outcome: without a farm the animal roams, from a
        // burning farm it flees even if unstaffed, and on an unstaffed farm it disappears unless
        // it is one that stays.
        if (farm == nullptr)
        {
            SetTask(LivestockTask::Roam, nullptr);
            return;
        }
        if (farm->IsBurning())
        {
            SetTask(LivestockTask::FleeFire, nullptr);
            return;
        }
        if (!FarmIsStaffed() && !staysOnEmptyFarm)
        {
            SetTask(LivestockTask::Disappear, nullptr);
            return;
        }
        commands.RemoveAll();
        {
            CreatureCommand graze(LivestockTask::Graze, farm, true, LivestockAction::Graze,
                                  Balance::AnimalsSitHomeDelay.GetRandom(), 0, false, 0.0f, 0.0f);
            // Here angle holds the level time at which grazing was last counted, not a direction;
            // -1 means that no time has been taken yet.
            graze.angle = -1.0f;
            commands.Add(graze);
        }
        // An animal already standing on its farm needs no way home; any other walks there before
        // it starts to graze.
        if (square == nullptr || square->building != farm)
        {
            Array<Vector2> path;
            if (FindPathToBuilding(path, *farm, false))
                PushPathCommands(path,
                                 Command(LivestockTask::Graze, farm, CreatureAction::Walk, -1.0f));
        }
        break;
    case LivestockTask::EnterBuilding:
        // The earlier commands are kept beneath. On arrival the entry added here is taken off and
        // the earlier task resumes, so a visit to another building is only a detour.
        if (auto* building = dynamic_cast<Building*>(target))
        {
            commands.Add(Command(task, building, LivestockAction::ArrivedInBuilding, -1.0f));
            Array<Vector2> path;
            if (FindPathToBuilding(path, *building, true))
                PushPathCommands(path, Command(task, building, CreatureAction::Walk, -1.0f));
        }
        break;
    case LivestockTask::EnemyComing:
        hunter = dynamic_cast<Enemy*>(target);
        // The pause covers whatever the animal was doing and has no set duration. EnemyGaveUp
        // takes it off again, which lets the interrupted command go on.
        commands.Add(Command(CreatureTask::Idle, nullptr, CreatureAction::Wait, -1.0f));
        break;
    case LivestockTask::EnemyGaveUp:
        hunter = nullptr;
        if (commands.GetCount() > 1)
            commands.RemoveAt(commands.GetCount() - 1);
        break;
    case LivestockTask::CarriedOff:
        // The hunter link stays set, because DroppedByEnemy needs it to find where the thief
        // stands and what it carries.
        SetVisible(false);
        return;
    case LivestockTask::DroppedByEnemy:
        if (Enemy* enemy = hunter)
        {
            if (const LevelSquare* under = enemy->GetSquare())
            {
                const float down = Random01();
                SetMapPosition(SquarePoint(*under, Random01(), down));
            }
            // Only the food the thief really took comes back.
            const int worth = Enemy::FoodWorth(kind);
            // If the animal is worth 5 food and the thief holds 3, only 3 leave the thief and
            // return to the economy; if it holds none, nothing changes hands.
            const int back = std::min(worth, enemy->GetStolenGoods().GetAmount(ItemType::Food));
            if (back > 0)
            {
                enemy->GetStolenGoods().Add(ItemType::Food, -back);
                level->GetEconomy().ChangeResources(AmountList(ItemType::Food, back), this);
            }
        }
        hunter = nullptr;
        SetVisible(true);
        SetTask(LivestockTask::Roam, nullptr);
        return;
    case LivestockTask::Disappear:
        if (staysOnEmptyFarm)
            return;
        commands.RemoveAll();
        // A hidden animal is being carried off, so its thief is left alone; only a hunter still
        // after a visible animal is sent away.
        if (hunter != nullptr && IsVisible())
            SendHunterBack();
        hunter = nullptr;
        // Lies under the fade-out and keeps Disappear as the top task once the fade is over.
        // Reappear and LevelEnemies::UpdateAnimals recognise a hidden animal by it.
        commands.Add(Command(task, nullptr, CreatureAction::Wait, -1.0f));
        if (IsVisible() && opacity > 0.0f)
            commands.Add(Command(task, nullptr, CreatureAction::FadeOut, 1.0f));
        else if (IsVisible())
            SetVisible(false);
        break;
    case LivestockTask::Reappear:
        if (commands.IsEmpty() || GetTopCommand().task != LivestockTask::Disappear)
            return;
        commands.RemoveAll();
        StartAtFarm(RandomFloat(0.0f, 5.0f));
        return;
    default:
        break;
    }
    ProcessCommand();
}

// Picks a random spot in the pen, walks there, waits and is then run again, until the grazing time
// is used up and the animal goes roaming.
void Livestock::Graze(CreatureCommand& top)
{
    if (top.time > 0.0f)
    {
        // Grazing counts level time: a paused level does not shorten it.
        const float now = level->GetClocks().GetLevelTime();
        // Subtracts the time since the last visit. With 20 to graze, a first visit at 100 only
        // notes the time; a visit at 108 leaves 12, and one at 121 leaves -1, which sends the
        // animal roaming.
        if (top.angle >= 0.0f)
            top.time -= now - top.angle;
        top.angle = now;
        if (top.time <= 0.0f)
        {
            SetTask(LivestockTask::Roam, nullptr);
            return;
        }
    }
    const float down = Random01();
    const Vector2 point = PenPoint(Random01(), down);
    CreatureCommand pause = top;
    // The pause is pushed before the path so that it follows the walk. It keeps the grazing task,
    // so the top task still reads Graze while the animal waits.
    pause.action = CreatureAction::Wait;
    pause.time = Balance::HumanWorkingWaitDelay.GetRandom();
    commands.Add(pause);
    Array<Vector2> path;
    if (FindPath(path, point.x, point.y, dynamic_cast<Building*>(top.target)))
        PushPathCommands(path, Command(top.task, top.target, CreatureAction::Walk, -1.0f));
    ProcessCommand();
}

// Works like Graze but over free squares around the farm. Without a farm, or with no square left
// to try, only the pause is pushed.
void Livestock::Roam()
{
    const CreatureCommand roam = GetTopCommand();
    CreatureCommand pause = roam;
    pause.action = CreatureAction::Wait;
    pause.time = Balance::HumanWaitDelay.GetRandom();
    commands.Add(pause);
    IntPoint anchor;
    IntPoint size;
    std::vector<LevelSquare*> squares;
    if (farm != nullptr && farm->GetFootprint(anchor, size))
        if (const LevelSquare* base = level->GetGrid().FindSquare(anchor.x, anchor.y))
            CollectFreeSquaresAround(squares, *base, Balance::AnimalsWalkRadiusFromBuilding);
    for (int tries = 0; tries < kMaxRoamTries && !squares.empty(); ++tries)
    {
        const size_t pick = static_cast<size_t>(RandomInt(static_cast<int>(squares.size())));
        const float down = Random01();
        const Vector2 point = SquarePoint(*squares[pick], Random01(), down);
        Array<Vector2> path;
        if (FindPath(path, point.x, point.y, nullptr))
        {
            PushPathCommands(path, Command(roam.task, roam.target, CreatureAction::Walk, -1.0f));
            ProcessCommand();
            return;
        }
        // No path leads to this square, so it is dropped and the next try picks from the rest.
        squares.erase(squares.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    // Nowhere to go: the animal rests through the pause and tries again
    // (starting to leave again at once would never end).
    ProcessCommand();
}

void Livestock::ProcessCommand()
{
    Creature::ProcessCommand();
    // Tested after the base call, since handling a command there may leave the animal with no
    // level or no commands.
    if (level == nullptr || commands.IsEmpty())
        return;
    CreatureCommand& top = GetTopCommand();
    switch (top.action)
    {
    case CreatureAction::Wait:
        // Each pause draws a new look, which GetCurrentAnimation reads: 0 plays Idle_01, 1 plays
        // Idle_02 and 2 plays Work.
        idleVariant = RandomInt(3);
        break;
    case CreatureAction::Remove:
        // The farm and the enemies' list drop their pointers before the level removes the entity.
        if (farm != nullptr)
            farm->RemoveAnimal(this);
        level->GetEnemies().Remove(this);
        level->RemoveEntity(this, true);
        break;
    case LivestockAction::ArrivedInBuilding:
        // The arrival entry must go before Resume; otherwise Resume would find EnterBuilding on
        // top and set out for the same building again.
        commands.RemoveAt(commands.GetCount() - 1);
        SetTask(LivestockTask::Resume, nullptr);
        break;
    case LivestockAction::Graze:
        Graze(top);
        break;
    case LivestockAction::Roam:
        Roam();
        break;
    case CreatureAction::FadeIn:
        opacity = 0.0f;
        if (!IsVisible())
            SetVisible(true);
        break;
    default:
        break;
    }
}

void Livestock::OnCommandDone(const CreatureCommand& command)
{
    Creature::OnCommandDone(command);
    if (command.action == CreatureAction::FadeIn)
    {
        opacity = 1.0f;
        // The farm may have caught fire while the animal was still hidden or fading in, so that is
        // checked as soon as it is fully visible.
        if (farm != nullptr && farm->IsBurning())
            SetTask(LivestockTask::FleeFire, nullptr);
    }
    else if (command.action == CreatureAction::FadeOut)
    {
        opacity = 0.0f;
        SetVisible(false);
    }
}

void Livestock::MoveStep(float dt)
{
    Creature::MoveStep(dt);
    // The level is tested after the base step, because a command finished there can take the
    // animal off the level.
    if (level != nullptr)
        FollowFadeCommand();
}

// Running triples the speed. GetSpeedFactor repeats the same factor, so the two must be changed
// together.
float Livestock::GetMoveSpeed()
{
    const bool running = !commands.IsEmpty() && GetTopCommand().action == CreatureAction::Run;
    return running ? moveSpeed * 3.0f : moveSpeed;
}

float Livestock::GetSpeedFactor()
{
    return !commands.IsEmpty() && GetTopCommand().action == CreatureAction::Run ? 3.0f : 1.0f;
}

// Dragging takes precedence over moving, and moving over the idle looks. Running uses the Walk
// pictures as well.
AnimationSequence* Livestock::GetCurrentAnimation()
{
    if (IsInDragState())
        return drag;
    const size_t d = static_cast<size_t>(GetDirectionIndex());
    if (!commands.IsEmpty() && (GetTopCommand().action == CreatureAction::Walk ||
                                GetTopCommand().action == CreatureAction::Run))
        return sequences[kWalk][d];
    if (idleVariant == 1)
        return sequences[kIdle2][d];
    if (idleVariant == 2)
        return sequences[kWork][d];
    return sequences[kIdle1][d];
}

void Livestock::OnStep(int frame)
{
    // Prints are left only when walking, at frames 1 and 11 of the sequence, with a flag that
    // differs between the two. A running animal leaves none.
    if (level == nullptr || commands.IsEmpty() || !GetTopCommand().isMove ||
        GetTopCommand().action != CreatureAction::Walk || (frame != 1 && frame != 11))
        return;
    level->GetGrid().AddGroundTrace(
        mapPosition.x, mapPosition.y, facingAngle, uint8_t(frame == 1 ? 1 : 0),
        kind == LivestockKind::Chicken ? kChickenFootprint : kPigFootprint);
    if (level->GetProperties().GetDecorSetting() == kSnowSetting)
        level->GetServices().PlaySound(String("Sounds/HumanStepSnow"));
}

void Livestock::OnMouseEnter()
{
    Creature::OnMouseEnter();
    if (level != nullptr)
        level->GetServices().SetCursor(CanInteract() ? 2 : 3);
}

void Livestock::OnMouseLeave()
{
    Creature::OnMouseLeave();
    if (level != nullptr)
        level->GetServices().SetCursor(1);
}

// More than a query: it plays the click sound, shakes off a hunter and cancels a visit to a
// building before the base class decides whether the drag may start.
bool Livestock::CanBeDragged()
{
    if (level != nullptr)
        level->GetServices().PlaySound(
            String(kind == LivestockKind::Chicken ? "Sounds/ClickChicken" : "Sounds/ClickPig"));
    if (hunter != nullptr)
    {
        // Takes off the pause that EnemyComing pushed, so the interrupted command is on top again
        // when the animal is put down.
        if (commands.GetCount() > 1)
            commands.RemoveAt(commands.GetCount() - 1);
        SendHunterBack();
    }
    if (!commands.IsEmpty() && GetTopCommand().task == LivestockTask::EnterBuilding)
        for (int i = commands.GetCount() - 1; i >= 0 && commands.GetCount() > 1; --i)
            if (commands[i].task == LivestockTask::EnterBuilding)
                commands.RemoveAt(i);
    return Creature::CanBeDragged();
}

void Livestock::DragTo(float x, float y)
{
    // The old target's marks are cleared on each move before a new one is looked for, so at most
    // one building stays marked.
    if (dropTarget != nullptr)
    {
        dropTarget->highlighted = false;
        dropTarget->marked = false;
        dropTarget->SetDropMark(false, false);
    }
    dropTarget = nullptr;
    Creature::DragTo(x, y);
    if (!dropAllowed)
        return;
    dropTarget = FindDropBuilding(mapPosition.x, mapPosition.y);
    if (dropTarget != nullptr)
    {
        dropTarget->highlighted = true;
        dropTarget->marked = dropTarget == farm;
        // Its own farm shows where the animal may be put back.
        dropTarget->SetDropMark(dropTarget == farm, false);
    }
}

bool Livestock::CanDropHere()
{
    // The marks go even when the drop is then refused. The building is looked up again below at
    // the animal's position.
    if (dropTarget != nullptr)
    {
        dropTarget->highlighted = false;
        dropTarget->marked = false;
        dropTarget->SetDropMark(false, false);
        dropTarget = nullptr;
    }
    if (!Creature::CanDropHere())
        return false;
    Building* building = FindDropBuilding(mapPosition.x, mapPosition.y);
    // On open ground the animal takes up its former task from the new place, on its own farm it
    // grazes, and at another building it makes a short visit first.
    if (building == nullptr)
        SetTask(LivestockTask::Resume, nullptr);
    else if (building == farm)
        SetTask(LivestockTask::Graze, farm);
    else
        SetTask(LivestockTask::EnterBuilding, building);
    return true;
}

void Livestock::OnLanded()
{
    ProcessCommand();
}

void Livestock::DrawEntity(Canvas* canvas)
{
    DrawWithDragShadow(canvas, humanResources.Image(HumanResources::DragShadow));
}

// The three values must be written in the order in which ReadDump reads them. The hunter is stored
// as an entity id, since a pointer means nothing after loading.
void Livestock::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    Creature::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    dump.WriteInt(int32_t(idleVariant));
    dump.WriteByte(staysOnEmptyFarm);
    dump.WriteInt(EntityLinkId(hunter));
}

void Livestock::ReadDump(GameStateDump& dump, bool identityOnly)
{
    Creature::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    int32_t variant = 0;
    dump.ReadInt(variant);
    // A value outside 0 to 2 falls back to 0, the plain idle look.
    idleVariant = variant >= 0 && variant < 3 ? variant : 0;
    dump.ReadByte(staysOnEmptyFarm);
    int32_t id = -1;
    dump.ReadInt(id);
    hunter = FindEntityLinkOf<Enemy>(level, id);
}
