/*
 * Turns left presses and releases into listener reports, with the pressed flag linking the two: a
 * release counts only after a press taken while enabled. A full click is reported as pressed,
 * clicked, released.
 */
#include "framework/gui/ButtonBase.h"

DEFINE_OBJECT_TYPE(ButtonBase, Widget,
                   [] { return static_cast<Object*>(new ButtonBase(0, nullptr)); });

namespace
{
constexpr int kLeftButton = 1;
}

void ButtonBase::OnMouseDown(float, float, int button)
{
    if (button != kLeftButton)
        return;
    if (disabled)
    {
        OnDisabledClick();
        return;
    }
    pressed = true;
    if (listener)
    {
        listener->OnButtonPressed(id);
        listener->OnButtonPressed(this);
    }
}

void ButtonBase::OnMouseUp(float, float, int button)
{
    if (button != kLeftButton || !pressed)
        return;
    // Cleared before the disabled check, so a button disabled while held drops the press with
    // neither click nor release reported.
    pressed = false;
    if (disabled)
        return;
    OnClick();
    if (listener)
    {
        listener->OnButtonReleased(id);
        listener->OnButtonReleased(this);
    }
}

void ButtonBase::OnMouseLeave()
{
    if (!pressed)
        return;
    // Leaving ends the press as a release without a click; a later mouse-up finds the flag false
    // and does nothing.
    pressed = false;
    if (!disabled && listener)
    {
        listener->OnButtonReleased(id);
        listener->OnButtonReleased(this);
    }
}

void ButtonBase::OnClick()
{
    if (listener)
    {
        listener->OnButtonClicked(id);
        listener->OnButtonClicked(this);
    }
}

void ButtonBase::OnDisabledClick()
{
    if (listener)
    {
        listener->OnDisabledButtonClicked(id);
        listener->OnDisabledButtonClicked(this);
    }
}
