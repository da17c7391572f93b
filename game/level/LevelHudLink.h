#pragma once
// What the level's core and its goals ask of the level's heads-up display,
// a part that stands above them (LevelParts.h).
#include "game/level/LevelParts.h"

class Goal;
class LevelHud;
class SparkleBurst;
class Widget;

class LevelHudLink
{
public:
    // With null: any icon flies to a goal; else one flies to that goal.
    // False while the level has no HUD.
    virtual bool HasFlyingIcons(const Goal* goal) const = 0;
    // The goal's badge glows: its shown count has caught up.
    virtual void PulseGoalBadge(const Goal* goal) const = 0;
    // The icon has left the tree and queued itself for deletion: the HUD
    // forgets it.
    virtual void RemoveFlyingIcon(SparkleBurst* icon) = 0;
    // The HUD as the level attaches and draws it, and the layer its
    // entities' particles fly in over the level; null before the HUD is
    // set up and on the menu level.
    virtual Widget* GetWidget() const = 0;

protected:
    ~LevelHudLink() = default;
};

// The link of its part (LevelParts.h), made beside the part's class.
template <>
struct LinkOfPart<LevelHud>
{
    using Type = LevelHudLink;
};
extern template struct LevelPartFace<LevelHud, LevelHudLink>;
