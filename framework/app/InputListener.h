#pragma once
#include <cstdint>

// A receiver of the window's input, in game coordinates. The application hands
// every character, key, mouse move, button and wheel turn to each listener of
// its list, in list order. Every operation does nothing unless overridden.
class InputListener
{
public:
    virtual ~InputListener() = default;
    // One UTF-16 code unit; a character outside the basic plane comes as two.
    virtual void OnChar(int code) { (void)code; }
    // Virtual-key codes, as platform::Key names them.
    virtual void OnKeyDown(int key) { (void)key; }
    virtual void OnKeyUp(int key) { (void)key; }
    virtual void OnMouseMove(int32_t x, int32_t y)
    {
        (void)x;
        (void)y;
    }
    // Buttons: 1 left, 2 right, 3 middle.
    virtual void OnMouseDown(int32_t x, int32_t y, int button)
    {
        (void)x;
        (void)y;
        (void)button;
    }
    virtual void OnMouseUp(int32_t x, int32_t y, int button)
    {
        (void)x;
        (void)y;
        (void)button;
    }
    // Whole notches, positive away from the user.
    virtual void OnMouseWheel(int delta) { (void)delta; }
};
