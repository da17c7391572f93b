#pragma once
// A toggling image button, 42 x 45 with its click area the box inside. Each
// click inverts the checked state before the listener hears of it, so the
// box already shows the new state then. Unlike a held-down radio button it stays
// clickable while checked. Drawn from the four check-box images of the common
// resources; the disabled state has no image of its own.
#include "game/app/widgets/ImageButton.h"

class CheckBox : public ImageButton
{
public:
    CheckBox(GameServices& services, int32_t id, ButtonListener* listener);

    void OnClick() override;
    void OnDraw(Canvas* canvas) override;
};
