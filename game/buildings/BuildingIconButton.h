#pragma once
// The floating icon over the main building and the leisure buildings: it
// pops up while the building calls for attention (its fireworks are ready, a
// villager wishes for it, a pile lies on it), sends out a ripple while the
// building has a request, and a click meets the request without a villager
// being dragged there. A child widget of its building, which owns it and
// drives its pop from the building's update.
#include "framework/core/Rect.h"
#include "framework/gui/ButtonListener.h"
#include "game/app/widgets/ImageButton.h"

class Building;

class BuildingIconButton : public ImageButton, public ButtonListener
{
public:
    static constexpr float CellSize = 50.0f;
    // The ripple runs once every cycle, in its last second.
    static constexpr float RippleCycle = 3.5f;
    static constexpr float RippleStart = 2.5f;

    BuildingIconButton(GameServices& services, Building& building);

    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnButtonClicked(int32_t id) override;
    using ButtonListener::OnButtonClicked;

    // The pop-in value, 0 to 1.2, that the building's update drives.
    float GetAppear() const { return appear; }
    void SetAppear(float value) { appear = value; }
    // Shown, the button takes the mouse; hidden, it is deaf.
    bool IsShown() const { return shown; }
    void SetShown(bool on);
    float GetRippleTime() const { return rippleTime; }
    // The drawing scale of the icon at its pop and hover.
    float IconScale() const;

private:
    Building& building;
    float appear = 0.0f;
    bool shown = false;
    Rect cell;
    float rippleTime = 0.0f;
};
