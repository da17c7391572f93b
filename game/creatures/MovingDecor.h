#pragma once
// A small animal of the scenery that roams a rectangle of squares: fish swim
// anywhere inside it, rabbits and frogs hop, lizards, crabs and the others
// walk. They pause between moves, run from villagers that come near and from
// the player's clicks, and cry when clicked. A flying fish stays under water
// between its jumps.
#include "framework/core/IntRect.h"
#include "game/creatures/Creature.h"

#include <array>

struct PropDefinition;

class MovingDecor : public Creature
{
public:
    enum Motion : int
    {
        Walks = 0,
        Swims = 1,
        Hops = 2,
    };
    enum Animal : int
    {
        Crab = 0,
        Rabbit = 1,
        Lizard = 2,
        Frog = 3,
        FlyingFish = 4,
        OtherAnimal = 5,
    };
    // The command that keeps an animal roaming, and the task of running away.
    static constexpr int32_t RoamAction = 9;
    static constexpr int32_t RunAwayTask = 32;

    explicit MovingDecor(const PropDefinition* prop);

    // The square under the map point is the centre; rx and ry squares on
    // each side.
    void SetRoamArea(float x, float y, int rx, int ry);
    // A place to go: for hoppers (distance above 0) a hop of about that many
    // squares, else a random point of a free square of the area, or for
    // swimmers any point of the area. With no free ground in the area at
    // all the animal leaves the level for good (and the answer is (0, 0)).
    Vector2 PickDestination(float distance);
    // Puts the animal at a random spot of its area and starts it roaming.
    void PlaceAtRandomSpot();

    const PropDefinition* GetProp() const { return prop; }

    void OnUpdate(float dt) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;
    void OnMoved() override;
    void OnAddedToLevel() override;
    void OnClick(float x, float y, int button) override;
    void SetTask(int32_t task, LevelEntity* target) override;
    void ProcessCommand() override;
    void OnStep(int frameIndex) override;
    void MoveStep(float dt) override;
    void OnLevelStart() override;
    float GetMoveSpeed() override;
    float GetSpeedFactor() override;
    AnimationSequence* GetCurrentAnimation() override;

private:
    bool IsFreeGround(int column, int row) const;
    bool InRoamArea(float column, float row) const;
    void StartRoaming();
    void RunFrom(LevelEntity* threat);
    bool IsRunning() const;

    int motion = Walks;
    int animal = OtherAnimal;
    IntRect roamArea{0, 0, 1, 1};
    const PropDefinition* prop;
    std::array<AnimationSequence*, 4> moveSequences{};
    std::array<AnimationSequence*, 4> idleSequences{};
    float fleeCheckTimer = 0.0f;
    float diveTimer;
};
