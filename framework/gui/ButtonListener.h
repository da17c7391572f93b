#pragma once
#include <cstdint>

class ButtonBase;

// What a button reports to its owner. Every event comes twice, first in the
// id form, then in the button form; an owner overrides whichever suits it.
class ButtonListener
{
public:
    virtual ~ButtonListener() = default;
    virtual void OnButtonClicked(ButtonBase* button) { (void)button; }
    virtual void OnButtonClicked(int32_t id) { (void)id; }
    virtual void OnDisabledButtonClicked(ButtonBase* button) { (void)button; }
    virtual void OnDisabledButtonClicked(int32_t id) { (void)id; }
    virtual void OnButtonPressed(ButtonBase* button) { (void)button; }
    virtual void OnButtonPressed(int32_t id) { (void)id; }
    virtual void OnButtonReleased(ButtonBase* button) { (void)button; }
    virtual void OnButtonReleased(int32_t id) { (void)id; }
};
