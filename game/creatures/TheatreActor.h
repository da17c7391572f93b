#pragma once
// The performer on the stage of a Theatre. It stands idle on the stage and
// dances while the theatre has spectators; it fades in when the theatre comes
// into use and fades out when the theatre burns. It is never dragged or
// clicked.
#include "game/creatures/Creature.h"

namespace TheatreActorTask
{
inline constexpr int32_t Idle = 0;
inline constexpr int32_t Dance = 29;
inline constexpr int32_t Hide = 39;
inline constexpr int32_t Show = 40;
} // namespace TheatreActorTask

namespace TheatreActorAction
{
inline constexpr int32_t Dance = 17;
} // namespace TheatreActorAction

class TheatreActor : public Creature
{
public:
    explicit TheatreActor(Building* theatre);

    // Right after the theatre made its actor and added it to the level: on
    // the stage, hidden while the theatre is still to be built at the level's
    // set-up, fully shown when it is built then, else fading in.
    void PlaceAtTheatre(bool atSetUp, bool theatreUnbuilt);

    void OnAddedToLevel() override;
    void OnRemovedFromLevel() override;
    void SetTask(int32_t task, LevelEntity* target) override;
    void OnCommandDone(const CreatureCommand& command) override;
    void MoveStep(float dt) override;
    AnimationSequence* GetCurrentAnimation() override;

    Building* GetTheatre() const { return theatre; }
    void ClearTheatre() { theatre = nullptr; }

private:
    Building* theatre;
    AnimationSequence* idle = nullptr;
    AnimationSequence* dance = nullptr;
};
