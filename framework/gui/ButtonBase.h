#pragma once
// A widget that turns left-button presses into clicks and reports them to
// its listener. Idle or pressed: pressed on a left press while enabled, idle
// again on the release, on leaving, or on a left release while disabled.
#include "framework/gui/ButtonListener.h"
#include "framework/gui/Widget.h"

#include <cstdint>

class ButtonBase : public Widget
{
    DECLARE_OBJECT_TYPE(ButtonBase)

public:
    ButtonBase(int32_t id, ButtonListener* listener) : id(id), listener(listener) {}

    void OnMouseLeave() override;
    void OnMouseDown(float x, float y, int button) override;
    void OnMouseUp(float x, float y, int button) override;
    // Subclasses add to these (toggle, lock, sound).
    virtual void OnClick();
    virtual void OnDisabledClick();

    int32_t GetId() const { return id; }
    void SetId(int32_t newId) { id = newId; }
    ButtonListener* GetListener() const { return listener; }
    void SetListener(ButtonListener* l) { listener = l; }
    bool IsPressed() const { return pressed; }

protected:
    int32_t id = 0;
    ButtonListener* listener = nullptr;
    bool pressed = false;
};
