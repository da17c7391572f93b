// The villager's side of running its commands, its idle life and its drag and
// drop.
//
// Placeholders until the command processing lands: the villager runs its
// commands as every creature does, and a scripted move is a plain walk.
#include "game/creatures/Stovik.h"

#include "game/buildings/Building.h"

void Stovik::ProcessCommand()
{
    Creature::ProcessCommand();
}

void Stovik::OnCommandDone(const CreatureCommand& command)
{
    Creature::OnCommandDone(command);
}

void Stovik::MoveStep(float dt)
{
    Creature::MoveStep(dt);
}

void Stovik::OnStep(int frameIndex)
{
    Creature::OnStep(frameIndex);
}

void Stovik::OnMoved()
{
    Creature::OnMoved();
}

bool Stovik::FindPath(Array<Vector2>& path, float x, float y, const Building* target)
{
    return Creature::FindPath(path, x, y, target);
}

void Stovik::OnRelease(float x, float y, int button)
{
    Creature::OnRelease(x, y, button);
}

bool Stovik::CanBeDragged()
{
    return Creature::CanBeDragged();
}

void Stovik::DragTo(float x, float y)
{
    Creature::DragTo(x, y);
}

bool Stovik::CanDropHere()
{
    return Creature::CanDropHere();
}

void Stovik::StartScriptedMove(const Vector2& point, bool run)
{
    constexpr int32_t kTaskScriptedMove = 26;
    Array<Vector2> path;
    FindPath(path, point.x, point.y, nullptr);
    CreatureCommand step(kTaskScriptedMove, nullptr, false,
                         run ? CreatureAction::Run : CreatureAction::Walk, -1.0f, 0, true, 0.0f,
                         0.0f);
    if (PushPathCommands(path, step))
        ProcessCommand();
}
