/*
 * Drives the performer who stands at a theatre, idles, dances and fades in or out with the
 * building. PlaceAtTheatre sets the position and picks the first task, SetTask turns a task into a
 * fresh command stack, and OnCommandDone settles opacity and visibility when a fade ends. The
 * animation follows from the command on top, so no separate dancing state is kept. While on a
 * level the actor is listed among the level's enemies, and without a level SetTask does nothing.
 */
#include "game/creatures/TheatreActor.h"

#include "framework/graphics/Animation.h"
#include "game/app/resources/IngameResources.h"
#include "game/buildings/Building.h"
#include "game/creatures/LevelEnemies.h"
#include "game/level/LevelScreen.h"

#include <algorithm>

namespace
{

CreatureCommand Command(int32_t task, int32_t action, float time)
{
    return CreatureCommand(task, nullptr, false, action, time, 0, false, 0.0f, 0.0f);
}

} // namespace

TheatreActor::TheatreActor(Building* theatre)
    : Creature(EntityTheatreActor, WString(), false), theatre(theatre)
{
    selectable = false;
    SetHitTestable(false);
    // Without the animation file both sequences keep the values they had before.
    if (Animation* file = humanResources.Anim(HumanResources::IdlersCommercial))
    {
        idle = file->FindSequence(String("NPC_Theatre/Idle"), true);
        dance = file->FindSequence(String("NPC_Theatre/Dance"), true);
    }
}

void TheatreActor::OnAddedToLevel()
{
    Creature::OnAddedToLevel();
    if (level != nullptr)
        level->GetEnemies().Add(this);
}

void TheatreActor::OnRemovedFromLevel()
{
    if (level != nullptr)
        level->GetEnemies().Remove(this);
    Creature::OnRemovedFromLevel();
}

void TheatreActor::PlaceAtTheatre(bool atSetUp, bool theatreUnbuilt)
{
    // A fallback position, kept when there is no level, no theatre or no footprint.
    SetMapPosition(512.0f, 768.0f);
    IntPoint anchor;
    IntPoint size;
    // The actor stands one cell across and 0.9 down from the anchor, so an anchor of (4, 6) gives
    // the grid point (5.0, 6.9).
    if (level != nullptr && theatre != nullptr && theatre->GetFootprint(anchor, size))
        SetMapPosition(level->GetGrid().GridToScreen(static_cast<float>(anchor.x) + 1.0f,
                                                     static_cast<float>(anchor.y) + 0.9f));
    if (atSetUp && theatreUnbuilt)
        SetTask(TheatreActorTask::Hide, nullptr);
    else if (atSetUp)
    {
        opacity = 1.0f;
        SetTask(TheatreActorTask::Idle, nullptr);
    }
    else
        SetTask(TheatreActorTask::Show, nullptr);
}

void TheatreActor::SetTask(int32_t task, LevelEntity* target)
{
    (void)target;
    if (level == nullptr)
        return;
    switch (task)
    {
    case TheatreActorTask::Idle:
        commands.RemoveAll();
        commands.Add(Command(task, CreatureAction::Wait, -1.0f));
        break;
    case TheatreActorTask::Dance:
        commands.RemoveAll();
        commands.Add(Command(task, TheatreActorAction::Dance, -1.0f));
        break;
    case TheatreActorTask::Hide:
        commands.RemoveAll();
        commands.Add(Command(task, CreatureAction::Wait, -1.0f));
        // The fade lies above the endless wait and runs first; the wait remains once it is done.
        // An actor that is already transparent is hidden at once.
        if (IsVisible() && opacity > 0.0f)
            commands.Add(Command(task, CreatureAction::FadeOut, 1.0f));
        else if (IsVisible())
            SetVisible(false);
        break;
    case TheatreActorTask::Show:
        if (IsVisible() && opacity >= 1.0f)
        {
            SetTask(TheatreActorTask::Idle, nullptr);
            return;
        }
        commands.RemoveAll();
        // A hidden actor fades in from nothing, while one caught halfway through a fade out goes
        // on from its present opacity.
        if (!IsVisible())
            opacity = 0.0f;
        SetVisible(true);
        if (opacity >= 1.0f)
        {
            SetTask(TheatreActorTask::Idle, nullptr);
            return;
        }
        // The wait below the fade keeps the stack from running empty.
        commands.Add(Command(TheatreActorTask::Idle, CreatureAction::Wait, -1.0f));
        commands.Add(Command(task, CreatureAction::FadeIn, 1.0f));
        break;
    default:
        break;
    }
    ProcessCommand();
}

void TheatreActor::OnCommandDone(const CreatureCommand& command)
{
    Creature::OnCommandDone(command);
    if (command.action == CreatureAction::FadeIn)
    {
        // Fixes the end value exactly before Idle replaces the Show commands.
        opacity = 1.0f;
        SetTask(TheatreActorTask::Idle, nullptr);
    }
    else if (command.action == CreatureAction::FadeOut)
    {
        opacity = 0.0f;
        SetVisible(false);
    }
}

void TheatreActor::MoveStep(float dt)
{
    Creature::MoveStep(dt);
    if (level != nullptr)
        FollowFadeCommand();
}

AnimationSequence* TheatreActor::GetCurrentAnimation()
{
    // The stack may be empty, so that is tested before the top command is read; anything but a
    // dance shows the idle sequence.
    const bool dancing = !commands.IsEmpty() && GetTopCommand().action == TheatreActorAction::Dance;
    return dancing ? dance : idle;
}
