#pragma once
// A tree: its crown sways in the wind and shakes while it is chopped, and it
// becomes a stump when its wood is used up. Every tree kind counts as
// TreeBase for the building rules; the placed kind chooses the pictures.
#include "game/buildings/Building.h"

class TreeBuilding final : public Building
{
    DECLARE_OBJECT_TYPE(TreeBuilding)

public:
    explicit TreeBuilding(int placedType);

    // A stroke of the axe: the crown shakes, dying out over half a second.
    void StartSway();
    float GetChopSway() const { return chopSway; }
    // How far the lower crown picture stands right of its rest place now, in
    // pixels: the chop's shake (palms shake less) or the wind.
    float GetCrownShift() const;
    bool IsPalm() const;

    void OnUpdate(float dt) override;
    void DrawEntity(Canvas* canvas) override;
    void OnExhausted() override;

private:
    float chopSway = 0.0f;
    float chopAngle = 0.0f;
    float windPhase = 0.0f;
    bool windForward = true;
};
