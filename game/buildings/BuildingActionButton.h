#pragma once
// The resident button over a forester hut or a pig farm: one small figure
// per villager the building has taken in, in a row above it. Hovering it
// marks its villager with the blue tint, a click sends that villager away.
// A child widget of its building, which owns it and takes it away again
// when the villager has left.
#include "framework/gui/ButtonListener.h"
#include "game/app/widgets/ImageButton.h"

class Building;
class Worker;

class BuildingActionButton : public ImageButton, public ButtonListener
{
public:
    static constexpr float FrameWidth = 40.0f;
    static constexpr float FrameHeight = 50.0f;

    BuildingActionButton(GameServices& services, Worker& creature, Building& building);

    void OnUpdate(float dt) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    using ButtonListener::OnButtonClicked;
    void OnButtonClicked(int32_t id) override;

    Worker& GetCreature() const { return creature; }
    // How long the mouse has rested on it, for the building's tooltip.
    float GetHoverTime() const { return hoverTime; }
    // The villager loses the tint this button gave it.
    void ClearMark();

private:
    Worker& creature;
    Building& building;
    float hoverTime = 0.0f;
    bool marking = false;
    bool hovered = false;
};
