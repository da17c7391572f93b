/*
 * Drives the small scenery animals through a stack of commands. A roam command lies at the bottom;
 * when it comes to the top, ProcessCommand picks a destination and pushes the journey there above
 * it, so the animal falls back to roaming once the journey is done. Flight replaces the whole
 * stack with a run, a rest and a fresh roam command. Picking a destination can take the animal off
 * its level, so callers look at the level again after each pick. The timers for the villager
 * search and the flying fish's dive run beside the stack, and the roam area and dive time are
 * saved with the creature.
 */
#include "game/creatures/MovingDecor.h"

#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Animation.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/PropsLibrary.h"
#include "game/decor/DecorSave.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelScreen.h"
#include "game/level/VillagerLink.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// The frame of the flying fish's jump at which it dives again.
constexpr int kFishDiveFrame = 24;
// How many random hops are tried round the animal before any free square of its area will do.
constexpr int kFindTries = 49;
// Bounds the search for a reachable destination; an animal that is walled in would otherwise hold
// up the game in that loop.
constexpr int kPathTries = 100;
// Squares on each side beyond which a roam area is cut: no level is larger,
// and the search over it stays bounded.
constexpr int kMaxRoamRadius = 256;

// The match is case-sensitive and finds the part anywhere in the name. A null prop matches
// nothing, so an animal without one stays a walker of no particular kind.
bool NameHas(const PropDefinition* prop, const char* part)
{
    return prop != nullptr && std::strstr(prop->name.c_str(), part) != nullptr;
}

// A command carried out on the spot, with the move flag off and no target.
CreatureCommand Command(int32_t action, float time, int32_t task = CreatureTask::Idle)
{
    return CreatureCommand(task, nullptr, false, action, time, 0, false, 0.0f, 0.0f);
}

// A command that moves to a map point; it carries -1 for the time, as the length of the journey
// depends on distance and speed.
CreatureCommand MoveTo(int32_t action, const Vector2& point, int32_t task = CreatureTask::Idle)
{
    return CreatureCommand(task, nullptr, false, action, -1.0f, 0, true, point.x, point.y);
}

} // namespace

// Motion and animal are read from the prop's name by two separate tests, because one name can
// answer both: a name with ".Fish." and ".FlyingFish" in it gives a swimmer that also dives. The
// dive time is drawn at random so that several flying fish do not jump together.
MovingDecor::MovingDecor(const PropDefinition* prop)
    : Creature(EntityDecor, WString(), false), prop(prop),
      diveTimer(static_cast<float>(Balance::MovingDecorFlyingFishWaitTime.GetRandom()))
{
    if (NameHas(prop, ".Fish."))
        motion = Swims;
    else if (NameHas(prop, ".Rabbit") || NameHas(prop, ".Frog"))
        motion = Hops;
    if (NameHas(prop, ".FlyingFish"))
        animal = FlyingFish;
    else if (NameHas(prop, ".Rabbit"))
        animal = Rabbit;
    else if (NameHas(prop, ".Frog"))
        animal = Frog;
    else if (NameHas(prop, ".Lizard"))
        animal = Lizard;
    else if (NameHas(prop, ".Crab"))
        animal = Crab;
    selectable = false;
}

// The centre square counts too: rx 2 and ry 1 round square (10, 10) give columns 8 to 12 and rows
// 9 to 11, a 5 by 3 area. The animal has to be on a level first, as the map point can't be turned
// into a square without its grid.
void MovingDecor::SetRoamArea(float x, float y, int rx, int ry)
{
    rx = std::clamp(rx, 0, kMaxRoamRadius);
    ry = std::clamp(ry, 0, kMaxRoamRadius);
    IntPoint centre;
    if (level != nullptr)
        centre = level->GetGrid().ScreenToSquareFloor(x, y);
    roamArea = IntRect(centre.x - rx, centre.y - ry, 2 * rx + 1, 2 * ry + 1);
}

// A square outside the grid is not free. A building rules the square out even if it can be walked
// on, which is stricter than the test in RunFrom.
bool MovingDecor::IsFreeGround(int column, int row) const
{
    if (level == nullptr)
        return false;
    const LevelSquare* square = level->GetGrid().FindSquare(column, row);
    return square != nullptr && square->building == nullptr && !square->forbidden &&
           square->onScreen && !square->margin;
}

// Works on fractional squares, with the far edges left out: an area at column 8 that is 5 wide
// takes 8.0 up to just under 13.0.
bool MovingDecor::InRoamArea(float column, float row) const
{
    return column >= static_cast<float>(roamArea.x) &&
           column < static_cast<float>(roamArea.x + roamArea.w) &&
           row >= static_cast<float>(roamArea.y) &&
           row < static_cast<float>(roamArea.y + roamArea.h);
}

Vector2 MovingDecor::PickDestination(float distance)
{
    if (level == nullptr)
        return Vector2();
    const LevelGrid& grid = level->GetGrid();
    if (motion == Swims)
    {
        // The row is drawn in its own statement because C++ leaves the order of argument
        // evaluation open, and two draws in one call could swap. Swimmers return from here without
        // any test for free ground.
        const float row = static_cast<float>(roamArea.y) + RandomFloat(0.0f, roamArea.h);
        return grid.GridToScreen(static_cast<float>(roamArea.x) + RandomFloat(0.0f, roamArea.w),
                                 row);
    }
    if (distance > 0.0f)
    {
        const Vector2 here = grid.ScreenToGrid(mapPosition.x, mapPosition.y);
        for (int i = 0; i < kFindTries; ++i)
        {
            const float angle = RandomFloat(0.0f, 6.28f);
            // For the 0.7 that hoppers ask for, this gives a hop of about 0.49 to 1.4 squares.
            const float length = distance * RandomFloat(0.7f, 2.0f);
            const float column = here.x + std::cos(angle) * length;
            const float row = here.y + std::sin(angle) * length;
            // Rounding down matters left of and above the grid: a plain cast would turn column
            // -0.5 into 0 and take it for a square of the level.
            if (InRoamArea(column, row) && IsFreeGround(static_cast<int>(std::floor(column)),
                                                        static_cast<int>(std::floor(row))))
                return grid.GridToScreen(column, row);
        }
    }
    // Only the part of the area that lies on the grid can hold ground.
    std::vector<IntPoint> free;
    const int firstRow = std::max(roamArea.y, 0);
    const int endRow = std::min(roamArea.y + roamArea.h, grid.GetHeight());
    const int firstColumn = std::max(roamArea.x, 0);
    const int endColumn = std::min(roamArea.x + roamArea.w, grid.GetWidth());
    for (int row = firstRow; row < endRow; ++row)
        for (int column = firstColumn; column < endColumn; ++column)
            if (IsFreeGround(column, row))
                free.emplace_back(column, row);
    if (free.empty())
    {
        // Nowhere to stand: the animal goes for good. It stays alive until
        // the widget manager's next safe point, but is off the level now, and
        // every caller stops as soon as it sees that.
        level->RemoveEntity(this, true);
        return Vector2();
    }
    const IntPoint square = free[static_cast<size_t>(RandomInt(static_cast<int>(free.size())))];
    // The point keeps a tenth of a square away from the edges, so that rounding on the way to map
    // coordinates and back does not put it in a neighbouring square.
    const float row = static_cast<float>(square.y) + RandomFloat(0.1f, 0.9f);
    return grid.GridToScreen(static_cast<float>(square.x) + RandomFloat(0.1f, 0.9f), row);
}

void MovingDecor::PlaceAtRandomSpot()
{
    // The negative distance makes even a hopper choose from its whole area instead of near its
    // present position.
    const Vector2 spot = PickDestination(-1.0f);
    if (level == nullptr)
        return;
    SetMapPosition(spot);
    // The speed is drawn once per placing, so animals of the same prop differ from one another
    // while each keeps its own pace.
    if (prop != nullptr)
        moveSpeed = RandomFloat(prop->speed.x, prop->speed.y);
    StartRoaming();
}

void MovingDecor::OnLevelStart()
{
    PlaceAtRandomSpot();
}

// Drops whatever the animal was doing. ProcessCommand then runs at once, so it gets its first
// destination without waiting for another update.
void MovingDecor::StartRoaming()
{
    commands.RemoveAll();
    PushCommand(Command(RoamAction, -1.0f));
    ProcessCommand();
}

// Turns a roam command that has come to the top into a journey. The command itself stays on the
// stack beneath what is pushed here, and that is what keeps the animal going. The nested call at
// the end starts the command just pushed.
void MovingDecor::ProcessCommand()
{
    Creature::ProcessCommand();
    if (level == nullptr || commands.IsEmpty() || GetTopCommand().action != RoamAction)
        return;
    Vector2 destination = PickDestination(motion == Hops ? 0.7f : -1.0f);
    if (level == nullptr)
        return;
    // Swimmers go straight to their point, with no path search and no pause between two journeys.
    if (motion == Swims)
    {
        FaceTowards(destination);
        // Swimmers have a single picture for the four directions, so heading right or left is
        // shown by mirroring it.
        SetMirrored(destination.x > mapPosition.x);
        PushCommand(MoveTo(CreatureAction::Walk, destination));
        ProcessCommand();
        return;
    }
    // Pushed before the path, the pause lies under it and so comes after the walk, not before it.
    PushCommand(Command(CreatureAction::Wait, RandomFloat(1.0f, 4.0f)));
    Array<Vector2> path;
    // A failed search may leave a hopper's short hop behind: the next tries take any free square
    // of the area.
    for (int i = 0; i < kPathTries && !FindPath(path, destination.x, destination.y, nullptr); ++i)
    {
        path.RemoveAll();
        destination = PickDestination(-1.0f);
        if (level == nullptr)
            return;
    }
    PushPathCommands(path, MoveTo(CreatureAction::Walk, destination));
    ProcessCommand();
}

bool MovingDecor::IsRunning() const
{
    return !commands.IsEmpty() && GetTopCommand().action == CreatureAction::Run;
}

// Other tasks are ignored and leave the present commands alone.
void MovingDecor::SetTask(int32_t task, LevelEntity* target)
{
    if (task == CreatureTask::Idle)
        StartRoaming();
    else if (task == RunAwayTask)
        RunFrom(target);
}

// Builds the stack from the bottom: roam, a rest of 3 to 4 seconds, then the run on top. A null
// threat means flight in a random direction.
void MovingDecor::RunFrom(LevelEntity* threat)
{
    if (level == nullptr)
        return;
    commands.RemoveAll();
    PushCommand(Command(RoamAction, -1.0f));
    PushCommand(Command(CreatureAction::Wait, RandomFloat(3.0f, 4.0f)));
    // Invents a threat 50 map units off at a random angle, so that the code below needs no second
    // way of choosing a direction.
    auto randomThreat = [this]
    {
        const float angle = RandomFloat(0.0f, 6.28f);
        return mapPosition + Vector2(std::cos(angle), std::sin(angle)) * 50.0f;
    };
    Vector2 from = threat != nullptr ? threat->GetMapPosition() : randomThreat();
    bool ran = false;
    for (int i = 0; i < 6 && !ran; ++i)
    {
        // The flight leads 50 units straight away from the threat whatever its distance. An animal
        // at (100, 100) with the threat at (70, 100) aims for (150, 100) before the scatter is
        // added.
        Vector2 away = mapPosition - from;
        const float length = away.Length();
        Vector2 flee;
        if (length > 0.0f)
            flee = mapPosition + away * (50.0f / length);
        else
        {
            // An animal exactly on the threat's point has no direction away from it, and dividing
            // by the zero length would spoil the coordinates.
            const float dy = RandomFloat(-40.0f, 40.0f);
            flee = mapPosition + Vector2(RandomFloat(-40.0f, 40.0f), dy);
        }
        // The scatter widens with each failed try, from 10 units on the first to 35 on the sixth,
        // to get round obstacles in the straight line.
        const float spread = static_cast<float>(5 * i + 10);
        const float dy = RandomFloat(-spread, spread);
        flee = flee + Vector2(RandomFloat(-spread, spread), dy);
        const LevelSquare* square = level->GetGrid().GetSquareAt(flee.x, flee.y);
        // The roam area is not asked here, so flight may lead out of it; the next roam destination
        // brings the animal back.
        const bool ground = square != nullptr && !square->forbidden &&
                            (square->building == nullptr || square->building->IsWalkable());
        Array<Vector2> path;
        if (ground && FindPath(path, flee.x, flee.y, nullptr))
        {
            PushPathCommands(path, MoveTo(CreatureAction::Run, flee, RunAwayTask));
            ran = true;
        }
        else if (threat == nullptr)
            from = randomThreat();
    }
    // With no way out away from the real threat any direction will do. The second call clears the
    // commands pushed above and can't repeat itself, as its threat is null.
    if (!ran && threat != nullptr)
    {
        RunFrom(nullptr);
        return;
    }
    // Gives the run half a second before MoveStep searches for villagers again, or the flight
    // would be restarted at the next check.
    fleeCheckTimer = 0.5f;
    ProcessCommand();
}

void MovingDecor::MoveStep(float dt)
{
    Creature::MoveStep(dt);
    if (level == nullptr)
        return;
    fleeCheckTimer -= dt;
    if (fleeCheckTimer > 0.0f)
        return;
    // Set before the search, because a villager found there leads to RunFrom, which raises the
    // timer to 0.5; the other order would cut that short.
    fleeCheckTimer = 0.1f;
    const float radius = Balance::MovingDecorDetectionRadius;
    if (LevelEntity* villager =
            LinkOf(level->GetCreatures()).FindVillagerNear(mapPosition, radius, true))
        SetTask(RunAwayTask, villager);
}

void MovingDecor::OnUpdate(float dt)
{
    Creature::OnUpdate(dt);
    if (diveTimer > 0.0f)
        diveTimer = std::max(0.0f, diveTimer - dt);
}

// On the dive frame the wait starts anew, and GetCurrentAnimation then shows no picture until
// OnUpdate has counted it down.
void MovingDecor::OnStep(int frameIndex)
{
    if (animal == FlyingFish && frameIndex == kFishDiveFrame)
        diveTimer = static_cast<float>(Balance::MovingDecorFlyingFishWaitTime.GetRandom());
}

void MovingDecor::OnClick(float x, float y, int button)
{
    Creature::OnClick(x, y, button);
    if (level == nullptr)
        return;
    const char* scream = animal == Rabbit   ? "Sounds/ScreamRabbit"
                         : animal == Lizard ? "Sounds/ScreamLizard"
                         : animal == Frog   ? "Sounds/ScreamFrog"
                                            : nullptr;
    if (scream != nullptr)
        level->GetServices().PlaySound(scream);
    // A click names no threat, so the animal bolts in a random direction. This holds for the
    // silent kinds too.
    SetTask(RunAwayTask, nullptr);
}

void MovingDecor::OnMouseEnter()
{
    if (level != nullptr && (animal == Rabbit || animal == Lizard || animal == Frog))
        level->GetServices().SetCursor(kCursorOver);
}

void MovingDecor::OnMouseLeave()
{
    if (level != nullptr && (animal == Rabbit || animal == Lizard || animal == Frog))
        level->GetServices().SetCursor(kCursorStandard);
}

float MovingDecor::GetSpeedFactor()
{
    return IsRunning() ? Balance::MovingDecorRunAwaySpeedMultiplayer : 1.0f;
}

// Walkers and swimmers move evenly. A hopper's speed follows the clock of its animation, so that
// the body covers ground while it is drawn in the air: a quarter of the way through the clip it
// has half of the full speed, at the middle all of it, and at 0.65 half again.
float MovingDecor::GetMoveSpeed()
{
    const bool running = IsRunning();
    const bool moving = !commands.IsEmpty() && GetTopCommand().isMove;
    if (motion != Hops || !moving)
        return moveSpeed * (running ? Balance::MovingDecorRunAwaySpeedMultiplayer : 1.0f);
    // A hop: slow at the take-off, fastest in the air, then it lands.
    const float boost = !running           ? 1.0f
                        : animal == Rabbit ? Balance::MovingDecorRunAwaySpeedMultiplayerForRabbit
                                           : Balance::MovingDecorRunAwaySpeedMultiplayer;
    const float reach = animal == Rabbit ? 3.3f : 2.0f;
    float c = 0.0f;
    if (AnimationSequence* sequence = GetCurrentAnimation())
    {
        const float length = sequence->GetDuration();
        if (length > 0.0f)
            c = animationClock / length;
    }
    const float full = boost * reach * moveSpeed;
    if (c < 0.5f)
        return full * c / 0.5f;
    if (c < 0.8f)
        return full * (1.0f - (c - 0.5f) / 0.3f);
    return full;
}

// The null picture hides a diving fish but does not stop it: its commands go on under water.
AnimationSequence* MovingDecor::GetCurrentAnimation()
{
    if (animal == FlyingFish && diveTimer > 0.0f)
        return nullptr; // under water
    const size_t direction = static_cast<size_t>(GetDirectionIndex());
    if (!commands.IsEmpty() && GetTopCommand().action == CreatureAction::Wait)
        return idleSequences[direction];
    return moveSequences[direction];
}

void MovingDecor::OnAddedToLevel()
{
    Creature::OnAddedToLevel();
    if (level == nullptr || prop == nullptr)
        return;
    Animation* animation = level->GetServices().GetDecorAnimation(prop->animation);
    if (animation == nullptr)
        return;
    for (size_t d = 0; d < 4; ++d)
    {
        const String index = FormatString("%i", static_cast<int>(d));
        if (motion == Swims)
        {
            moveSequences[d] = animation->FindSequence("Default", true);
            idleSequences[d] = moveSequences[d];
            continue;
        }
        moveSequences[d] = animation->FindSequence(String("Walk/") + index, true);
        idleSequences[d] = animation->FindSequence(String("Idle/") + index, true);
        // Hoppers use other sequence names than walkers, so both entries found above are replaced.
        if (motion == Hops)
        {
            idleSequences[d] = animation->FindSequence(String("Idle_01/") + index, true);
            moveSequences[d] = animation->FindSequence(String("Run/") + index, true);
        }
    }
}

void MovingDecor::OnMoved()
{
    if (level == nullptr)
        return;
    const Vector2 grid = level->GetGrid().ScreenToGrid(mapPosition.x, mapPosition.y);
    // The layer depends on the grid position and so has to be set again after each move; the
    // prop's own order is held between -2 and 2.
    AddToDrawLayer(grid.x, grid.y, std::clamp(prop != nullptr ? prop->zorder : 0, -2, 2), 0.0f,
                   0.0f);
}

// The fields must be written in the order in which ReadDump takes them: column, row, width,
// height, dive time.
void MovingDecor::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    Creature::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    dump.WriteInt(int32_t(roamArea.x))
        .WriteInt(int32_t(roamArea.y))
        .WriteInt(int32_t(roamArea.w))
        .WriteInt(int32_t(roamArea.h));
    dump.WriteInt(diveTimer);
}

void MovingDecor::ReadDump(GameStateDump& dump, bool identityOnly)
{
    Creature::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    // The limits keep a damaged save from giving a huge or empty area. The largest side, 2 * 256 +
    // 1 = 513, is also the largest that SetRoamArea can make.
    constexpr int32_t kLimit = 1 << 16;
    roamArea.x = decorsave::ReadInRange(dump, -kLimit, kLimit, "a moving decor's area column");
    roamArea.y = decorsave::ReadInRange(dump, -kLimit, kLimit, "a moving decor's area row");
    roamArea.w =
        decorsave::ReadInRange(dump, 1, 2 * kMaxRoamRadius + 1, "a moving decor's area width");
    roamArea.h =
        decorsave::ReadInRange(dump, 1, 2 * kMaxRoamRadius + 1, "a moving decor's area height");
    diveTimer = std::max(0.0f, decorsave::ReadFinite(dump, "a moving decor's dive time"));
}
