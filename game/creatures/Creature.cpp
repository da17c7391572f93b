// The creature's life cycle, its command stack and timed effects, the frame
// update and its block of the save.
#include "game/creatures/Creature.h"

#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "game/app/common/Balance.h"
#include "game/creatures/LevelCreatures.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <vector>

namespace
{
// The smallest record of each kind in a save, for the count checks.
constexpr int kMinimumCommandBytes = 86;
constexpr int kMinimumTimedEffectBytes = 9;
} // namespace

Creature::Creature(int kind, const WString& typeName, bool draggable)
    : DraggableEntity(kind), typeName(typeName), draggable(draggable),
      animationClock(RandomFloat(0.0f, 9.0f))
{
    commands.SetGrowBy(32);
    timedEffects.SetGrowBy(32);
    SetInputGroupMask(InputGroup);
    commands.Add(CreatureCommand(CreatureTask::Idle, nullptr, false, CreatureAction::Wait, -1.0f, 0,
                                 false, 0.0f, 0.0f));
}

Creature::~Creature() = default;

bool CreatureTrace::Compare(const CreatureTrace& a, const CreatureTrace& b)
{
    if ((a.frame == nullptr) != (b.frame == nullptr))
        return a.frame == nullptr;
    return a.opacity < b.opacity;
}

// ---- the command stack and timed effects

void Creature::PopCommand()
{
    if (commands.IsEmpty())
        return;
    const CreatureCommand done = commands.Pop();
    OnCommandDone(done);
    // A walk below a walk goes on with its stride where it was.
    if (commands.IsEmpty() || !commands.Last().isMove)
        animationClock = 0.0f;
    if (!commands.IsEmpty())
        ProcessCommand();
}

bool Creature::PushPathCommands(const Array<Vector2>& path, const CreatureCommand& templateCommand)
{
    if (path.IsEmpty())
        return false;
    for (const Vector2& point : path)
    {
        CreatureCommand step = templateCommand;
        step.isMove = true;
        step.point = point;
        commands.Add(step);
    }
    return true;
}

TimedEffect* Creature::FindTimedEffect(int32_t kind)
{
    for (TimedEffect& entry : timedEffects)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

bool Creature::HasTimedEffect(int32_t kind) const
{
    return std::any_of(timedEffects.begin(), timedEffects.end(),
                       [kind](const TimedEffect& entry) { return entry.kind == kind; });
}

void Creature::TickTimers(float dt)
{
    if (level != nullptr && LinkOf(level->GetFlow()).IsGamePaused())
        return;
    // Stopping an effect may remove, add or reorder entries (one effect's end
    // starts another), so the kinds that ran out are gathered first and each
    // is stopped once afterwards, and only while it is still there.
    std::vector<int32_t> expired;
    for (TimedEffect& entry : timedEffects)
    {
        if (entry.time <= 0.0f)
            continue;
        entry.time -= dt;
        if (entry.time <= 0.0f)
            expired.push_back(entry.kind);
    }
    for (int32_t kind : expired)
        if (HasTimedEffect(kind))
            StopTimer(kind, 1, false);
}

// ---- kinds' defaults

void Creature::SetTask(int32_t task, LevelEntity* target)
{
    (void)task, (void)target;
}

void Creature::OnCommandDone(const CreatureCommand& command)
{
    if (command.action == CreatureAction::Hidden)
        SetVisible(true);
}

void Creature::ProcessCommand()
{
    SetMapPosition(mapPosition.Rounded());
    if (commands.IsEmpty())
        return;
    const CreatureCommand& top = commands.Last();
    if (top.isMove)
        FaceTowards(top.point);
    else if (top.action == CreatureAction::Hidden)
        SetVisible(false);
}

// ---- level

void Creature::OnAddedToLevel()
{
    DraggableEntity::OnAddedToLevel();
    if (square != nullptr && level != nullptr)
        square = level->GetGrid().GetSquareAt(mapPosition.x, mapPosition.y);
    if (level != nullptr)
        level->GetCreatures().Add(this);
}

void Creature::OnRemovedFromLevel()
{
    LevelScreen* from = level;
    DraggableEntity::OnRemovedFromLevel();
    if (from != nullptr)
        from->GetCreatures().Remove(this);
}

void Creature::SetMapPosition(float x, float y)
{
    LevelEntity::SetMapPosition(x, y);
    if (level != nullptr)
        square = level->GetGrid().GetSquareAt(mapPosition.x, mapPosition.y);
}

bool Creature::IsInDragState() const
{
    return IsCaptured() || carrying || flyingBack || landing;
}

// ---- frame update

void Creature::OnUpdate(float dt)
{
    DraggableEntity::OnUpdate(dt);
    AdvanceAnimation(dt);

    const float lifetime = Balance::CreaturesTraceLifetime;
    const float initialOpacity = Balance::CreaturesTraceInitialOpacity;
    for (CreatureTrace& trace : traces)
    {
        if (trace.frame == nullptr)
            continue;
        trace.opacity -= lifetime > 0.0f ? dt * initialOpacity / lifetime : 1.0f;
        if (trace.opacity < 1.0f / 255.0f)
            trace = CreatureTrace{};
    }
    if (LeavesTraces())
    {
        traceTimer -= dt;
        if (lastDrawnFrame != nullptr && traceTimer <= 0.0f)
        {
            auto empty = std::find_if(traces.begin(), traces.end(),
                                      [](const CreatureTrace& t) { return t.frame == nullptr; });
            if (empty != traces.end())
            {
                *empty = CreatureTrace{mapPosition, lastDrawnFrame, initialOpacity};
                traceTimer = lifetime / TraceCount;
                // The insertion sort std::sort does on so short a list, by
                // hand: GCC 12 warns falsely (stringop-overflow) on std::sort
                // over this array in optimised builds.
                for (size_t i = 1; i < traces.size(); ++i)
                    for (size_t j = i; j > 0 && CreatureTrace::Compare(traces[j], traces[j - 1]);
                         --j)
                        std::swap(traces[j], traces[j - 1]);
            }
        }
    }
    else
        traceTimer = 0.0f;

    const float smooth = Balance::CreaturesAnimationSmoothFactor;
    if (smooth > 0.01f && fadeFrame != nullptr)
    {
        fadeProgress += dt / smooth;
        if (fadeProgress >= 1.0f)
        {
            fadeFrame = nullptr;
            fadeProgress = 0.0f;
        }
    }

    // A carried creature's plan, frame events and effects stand still.
    if (IsInDragState())
        return;
    if (frameIndex > stepFrameIndex)
        for (int i = stepFrameIndex; i < frameIndex; ++i)
            OnStep(i);
    stepFrameIndex = frameIndex;
    if (commands.IsEmpty())
        return;
    MoveStep(dt);
    if (level != nullptr && !LinkOf(level->GetFlow()).IsGamePaused())
        TickTimers(dt);
}

void Creature::AdvanceAnimation(float dt)
{
    AnimationSequence* anim = GetCurrentAnimation();
    if (anim == nullptr)
        return;
    animationClock += GetSpeedFactor() * dt;
    const float length = anim->GetDuration();
    // An animation without length (no frames or no rate) would never let
    // the wrapping end; its clock stands at 0.
    if (!(length > 0.0f))
        animationClock = 0.0f;
    else if (animationClock >= length || animationClock < 0.0f)
    {
        animationClock = std::fmod(animationClock, length);
        if (animationClock < 0.0f)
            animationClock += length;
    }
    AnimationFrame* frame = anim->GetFrame(animationClock, true);
    if (frame == nullptr)
        return;
    const int count = anim->frames.GetCount();
    const bool stepInRange = stepFrameIndex >= 0 && stepFrameIndex < count;
    if (anim != frameAnimation || !stepInRange || frame != &anim->frames[stepFrameIndex])
    {
        frameIndex = static_cast<int>(frame - anim->frames.GetData());
        if (anim != frameAnimation)
        {
            stepFrameIndex = frameIndex;
            frameAnimation = anim;
        }
    }
    const float margin = static_cast<float>(frameMargin);
    SetSize(2.0f * margin + frame->bounds.w, 2.0f * margin + frame->bounds.h);
    SetHotspot(margin - frame->bounds.x, margin - frame->bounds.y);
}

AnimationFrame* Creature::GetLightFrame(bool looping)
{
    AnimationSequence* anim = GetLightAnimation();
    return anim != nullptr ? anim->GetFrame(animationClock, looping) : nullptr;
}

// ---- save

void Creature::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    DraggableEntity::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    dump.WriteWString(typeName);
    dump.WriteInt(moveSpeed);
    dump.WriteInt(facingAngle);
    dump.WriteInt(reservedAngle);
    dump.WriteInt(animationClock);
    dump.WriteInt(opacity);
    dump.WriteByte(mirrored);
    dump.WriteInt(int32_t(commands.GetCount()));
    for (const CreatureCommand& command : commands)
        command.Write(dump);
    dump.WriteInt(int32_t(timedEffects.GetCount()));
    for (const TimedEffect& entry : timedEffects)
        entry.Write(dump);
}

void Creature::ReadDump(GameStateDump& dump, bool identityOnly)
{
    DraggableEntity::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    dump.ReadWString(typeName);
    dump.ReadInt(moveSpeed);
    dump.ReadInt(facingAngle);
    dump.ReadInt(reservedAngle);
    dump.ReadInt(animationClock);
    dump.ReadInt(opacity);
    dump.ReadByte(mirrored);
    // The counts are checked against the bytes left before anything is
    // made, and the lists are filled aside: a damaged save throws and leaves
    // the creature with the plan it had, never with an empty stack.
    const int32_t commandCount = dump.ReadCount(kMinimumCommandBytes);
    Array<CreatureCommand> readCommands;
    readCommands.SetGrowBy(32);
    for (int32_t i = 0; i < commandCount; ++i)
        readCommands.Add(CreatureCommand::Read(dump, level));
    const int32_t effectCount = dump.ReadCount(kMinimumTimedEffectBytes);
    Array<TimedEffect> readEffects;
    readEffects.SetGrowBy(32);
    for (int32_t i = 0; i < effectCount; ++i)
        readEffects.Add(TimedEffect::Read(dump));
    // A creature is never without a command: a save with none gets the
    // bottom wait.
    if (readCommands.IsEmpty())
        readCommands.Add(CreatureCommand(CreatureTask::Idle, nullptr, false, CreatureAction::Wait,
                                         -1.0f, 0, false, 0.0f, 0.0f));
    commands.Swap(readCommands);
    timedEffects.Swap(readEffects);
}
