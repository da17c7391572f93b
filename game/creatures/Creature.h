#pragma once
// The base of everything that walks on a level. A creature runs the top
// command of its stack every frame (waits count their time down, walks move
// it towards their point), counts its timed effects down, advances its
// animation and cross-fades from the old picture when the animation changes,
// leaves a short trail of afterimages when its kind asks for it, keeps its
// place in the level's creature list and draw order, and writes its part of
// the save. The kinds give the meaning: the animation for the current
// command, the task logic and the timed effects.
//
// A creature is made with one command on its stack, a wait without time
// limit, so that a creature with nothing else to do stands. The stack must
// never run empty while the creature is updated: kinds that clear it push a
// fresh wait.
#include "framework/core/AmountList.h"
#include "framework/core/Array.h"
#include "framework/core/WString.h"
#include "game/creatures/CreatureCommand.h"
#include "game/level/DraggableEntity.h"

#include <array>
#include <vector>

class Bitmap;

class Animation;
class AnimationSequence;
class Building;
struct AnimationFrame;
struct LevelSquare;

// An afterimage: the frame drawn where the creature was, fading out.
struct CreatureTrace
{
    Vector2 position;
    AnimationFrame* frame = nullptr; // null: an empty slot
    float opacity = 0.0f;

    // Empty slots first, then by rising opacity, so that the older
    // afterimages are drawn first.
    static bool Compare(const CreatureTrace& a, const CreatureTrace& b);
};

// Where one entry of a list of goods lands when a creature drops them.
struct ItemDrop
{
    AmountEntry entry;
    LevelSquare* square = nullptr;
    Vector2 point;
};

class Creature : public DraggableEntity
{
public:
    static constexpr int TraceCount = 6;
    // The widget input group that the level's "DragCreatures" action allows.
    static constexpr uint32_t InputGroup = 1;

    // `kind` is the EntityKind; `typeName` is saved with the creature;
    // `draggable` is what CanBeDragged answers.
    Creature(int kind, const WString& typeName, bool draggable);
    ~Creature() override;
    Creature(const Creature&) = delete;
    Creature& operator=(const Creature&) = delete;

    // ---- widget and entity
    void OnUpdate(float dt) override;
    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;
    void OnMoved() override;
    void OnAddedToLevel() override;
    void OnRemovedFromLevel() override;
    void DrawEntity(Canvas* canvas) override;
    void SetMapPosition(float x, float y) override;
    using LevelEntity::SetMapPosition;
    void DragTo(float x, float y) override;
    bool CanBeDragged() override { return draggable; }
    bool CanDropHere() override;
    void OnDragStarted() override;

    // ---- what the kinds override
    // Replaces the creature's plan for a task; kinds ignore tasks they do not
    // know, and the base knows none.
    virtual void SetTask(int32_t task, LevelEntity* target);
    // A command was popped (a copy of it); the base shows a creature again
    // whose hidden command ended.
    virtual void OnCommandDone(const CreatureCommand& command);
    // The top command becomes current: the creature is put on whole pixels,
    // turns towards a walk's point or hides for a hidden command.
    virtual void ProcessCommand();
    // The animation reached frame `frameIndex` (sounds, work effects).
    virtual void OnStep(int frameIndex) { (void)frameIndex; }
    // Runs the top command for one frame: counts a wait down or walks.
    virtual void MoveStep(float dt);
    // Opacity follows a fade command on top of the stack; a visible creature
    // otherwise shows fully again. True when it did either this frame.
    bool FollowFadeCommand();
    // Counts the running timed effects down and stops those that ran out.
    virtual void TickTimers(float dt);
    virtual void StartTimer(int32_t kind) { (void)kind; }
    // Called with (kind, 1, false) when an effect's time runs out.
    virtual void StopTimer(int32_t kind, int32_t expired, bool quiet)
    {
        (void)kind, (void)expired, (void)quiet;
    }
    // Once for every creature of the level when the level has been set up
    // after loading or restoring.
    virtual void OnLevelStart() {}
    // Pixels per second of a walk.
    virtual float GetMoveSpeed() { return moveSpeed; }
    // The animation clock runs at dt times this.
    virtual float GetSpeedFactor() { return 1.0f; }
    virtual void FaceTowards(const Vector2& point);
    virtual bool LeavesTraces() { return false; }
    // A path from the creature to (x, y); the building under the creature may
    // be crossed at the start and `target` at the goal. The path is goal
    // first. False (with a path to the goal) when it cannot be reached.
    virtual bool FindPath(Array<Vector2>& path, float x, float y, const Building* target);
    virtual void AdvanceAnimation(float dt);
    // The body's animation for the current command and direction; null draws
    // no body.
    virtual AnimationSequence* GetCurrentAnimation() = 0;
    // Drawn additively over the body; none by default.
    virtual AnimationSequence* GetLightAnimation() { return nullptr; }

    // ---- the command stack (top = last)
    // Only while the stack holds a command.
    CreatureCommand& GetTopCommand() { return commands.Last(); }
    const CreatureCommand& GetTopCommand() const { return commands.Last(); }
    Array<CreatureCommand>& GetCommands() { return commands; }
    const Array<CreatureCommand>& GetCommands() const { return commands; }
    // Appends a copy, which becomes the top; returns its index.
    int PushCommand(const CreatureCommand& command) { return commands.Add(command); }
    // Ends the top command: the kind hears of it, the command below starts
    // again. Does nothing on an empty stack.
    void PopCommand();
    // One walking command per path point, the path's first point on top (a
    // path is stored goal first). False, and nothing pushed, for an empty
    // path.
    bool PushPathCommands(const Array<Vector2>& path, const CreatureCommand& templateCommand);

    // ---- timed effects
    Array<TimedEffect>& GetTimedEffects() { return timedEffects; }
    const Array<TimedEffect>& GetTimedEffects() const { return timedEffects; }
    TimedEffect* FindTimedEffect(int32_t kind);
    bool HasTimedEffect(int32_t kind) const;

    // ---- direction, drag state and frames
    // 0 right, 1 up, 2 left, 3 down: angles in (30, 120] give 1, (120, 210]
    // give 2, (210, 300] give 3 and the rest 0.
    static int DirectionIndexOf(float angle);
    int GetDirectionIndex() const { return DirectionIndexOf(facingAngle); }
    // Held, flying back after a refused drop, or falling after a release.
    bool IsInDragState() const;
    AnimationFrame* GetLightFrame(bool looping);

    // ---- places on the grid
    // Every square around the base square (and the footprint of the building
    // on it) that a creature may stand on, column by column.
    void CollectFreeSquaresAround(std::vector<LevelSquare*>& squares, const LevelSquare& base,
                                  int margin) const;
    // The centre of the nearest free square of the village area on rings
    // round (x, y); the middle of the screen when there is none.
    Vector2 FindNearestFreePoint(float x, float y) const;
    // The shown building the point lies on or next to; null when there is
    // none, or when the level allows drops only on another type.
    Building* FindDropBuilding(float x, float y) const;
    bool FindPathBetween(Array<Vector2>& path, float fromX, float fromY, float toX, float toY,
                         const Building* target) const;
    // A path into the building (enter) or to a spot in front of it.
    bool FindPathToBuilding(Array<Vector2>& path, const Building& building, bool enter);
    // Where each entry of the goods would land when dropped round the
    // square: the free squares next to it, taken in turn. Empty when every
    // amount is 0 or no square takes goods.
    std::vector<ItemDrop> PlanItemDrops(const AmountList& items, const LevelSquare& square) const;
    // Scatters the goods round the square as new piles on the level, one
    // pile per entry where PlanItemDrops puts it; the number of piles made.
    int DropItems(const AmountList& items, const LevelSquare& square);

    // ---- state
    const WString& GetTypeName() const { return typeName; }
    float GetFacingAngle() const { return facingAngle; }
    void SetFacingAngle(float angle) { facingAngle = angle; }
    void SetMoveSpeed(float speed) { moveSpeed = speed; }
    LevelSquare* GetSquare() const { return square; }
    float GetAnimationClock() const { return animationClock; }
    float GetOpacity() const { return opacity; }
    void SetMirrored(bool on) { mirrored = on; }
    // The marker above a creature that a carried villager hovers over;
    // steady (and grey) when the creature would not take it now.
    void SetMarker(bool show, bool steady)
    {
        showMarker = show;
        markerSteady = steady;
    }

protected:
    // The creature as DrawEntity draws it; while the player carries it, over
    // the shadow it casts on the ground below.
    void DrawWithDragShadow(Canvas* canvas, Bitmap* shadow);
    // A square that a creature may stand on (the village area, no pile, no
    // closed building); `exactArea` asks for the main area itself.
    static bool IsFreeSquare(const LevelSquare& square, bool exactArea);
    // The square's screen point at grid offsets inside it.
    Vector2 SquarePoint(const LevelSquare& square, float dx, float dy) const;
    // Whether the square under the creature would take it.
    bool SquareAcceptsDrop() const;
    void DrawMarker(Canvas* canvas);

    WString typeName;
    Array<CreatureCommand> commands;
    Array<TimedEffect> timedEffects;
    float moveSpeed = 0.0f;
    float facingAngle = 0.0f;
    // Saved and restored; nothing sets it.
    float reservedAngle = 0.0f;
    LevelSquare* square = nullptr;
    bool dropAllowed = true;
    bool draggable;
    bool showMarker = false;
    bool markerSteady = false;
    float animationClock;
    float opacity = 1.0f;
    bool mirrored = false;
    int frameMargin = 0;
    int frameIndex = 0;
    int stepFrameIndex = 0;
    AnimationSequence* frameAnimation = nullptr;
    AnimationSequence* lastDrawnAnimation = nullptr;
    AnimationFrame* lastDrawnFrame = nullptr;
    AnimationFrame* fadeFrame = nullptr;
    float fadeProgress = 0.0f;
    std::array<CreatureTrace, TraceCount> traces{};
    float traceTimer = 0.0f;
};
