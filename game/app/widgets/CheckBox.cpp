/*
 * Flips the checked flag on a click before passing the click on, and picks one of four images from
 * the checked and hovered flags, drawn with the scale, pivot and opacity inherited from the
 * button.
 */
#include "game/app/widgets/CheckBox.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/GameServices.h"

namespace
{
// By (checked, hovered).
const char* const kBoxImages[2][2] = {
    {"Images/Interface/CheckBox_normal", "Images/Interface/CheckBox_normal_over"},
    {"Images/Interface/CheckBox_checked", "Images/Interface/CheckBox_checked_over"},
};
} // namespace

CheckBox::CheckBox(GameServices& services, int32_t id, ButtonListener* listener)
    : ImageButton(services, id, listener)
{
    SetSize(42, 45);
    // The base constructor has already given the hit rectangle a width, and SetSize leaves such a
    // rectangle alone, so it must be set here.
    SetHitRect(Rect(6, 6, 35, 35), true);
}

void CheckBox::OnClick()
{
    // The field itself, not SetChecked: a check box stays hit-testable.
    checked = !checked;
    ImageButton::OnClick();
}

void CheckBox::OnDraw(Canvas* canvas)
{
    if (!canvas)
        return;
    Bitmap* image = services.GetImage(kBoxImages[checked ? 1 : 0][hovered ? 1 : 0]);
    bool scaled = scale != 1.0f;
    if (scaled)
    {
        canvas->PushState();
        canvas->ScaleAround(scale, scale, pivot.x, pivot.y);
    }
    canvas->DrawImageColored(image, Color::White(AlphaByte(alpha)), 0, 0);
    if (scaled)
        canvas->PopState();
}
