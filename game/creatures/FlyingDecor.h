#pragma once
// Birds and clouds that cross the whole level from one side to the other,
// wait hidden for a while and cross again. Birds start on either side, drop
// a shadow on the ground and cry now and then; clouds drift from left to
// right and either pass over the level or, as a splay, under its edge.
#include "game/creatures/Creature.h"

class Bitmap;
struct PropDefinition;

class FlyingDecor : public Creature
{
public:
    enum FlyKind : int
    {
        Bird = 0,
        Cloud = 2,
        CloudSplay = 3,
    };
    // The command under a crossing that starts the next one.
    static constexpr int32_t FlightAction = 14;

    explicit FlyingDecor(const PropDefinition* prop);

    void SetScale(float factor) { scale = factor; }
    void SetHome(const Vector2& point) { home = point; }
    const PropDefinition* GetProp() const { return prop; }

    // A hidden wait of random length, then the first crossing.
    void StartWandering();

    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;
    void OnMoved() override;
    void OnAddedToLevel() override;
    void DrawEntity(Canvas* canvas) override;
    void OnCommandDone(const CreatureCommand& command) override;
    void ProcessCommand() override;
    void MoveStep(float dt) override;
    AnimationSequence* GetCurrentAnimation() override { return moveSequence; }

private:
    Bitmap* CloudImage(int index) const;
    float NextWait() const;

    int flyKind = Bird;
    float scale = 1.0f;
    Vector2 home;
    const PropDefinition* prop;
    AnimationSequence* moveSequence = nullptr;
    AnimationSequence* shadowSequence = nullptr;
    bool fromRight = true;
    int cloudPicture = 0;
    float shadowDrop = 0.0f;
    float cryTimer;
};
