#pragma once
#include "platform/Event.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace platform
{

// Where the window's events come from, and the input state the window
// procedure asks the machine for. SdlEventSource reads SDL; FakeEventSource
// replays events that a test builds.
class EventSource
{
public:
    virtual ~EventSource() = default;

    // Takes the next waiting event; false when none is waiting.
    virtual bool PollEvent(Event& event) = 0;
    // Takes the next event already read from the display, without asking
    // it for more (a read costs a few calls to the display connection); a
    // source with no display behind it polls as usual.
    virtual bool PollReadEvent(Event& event) { return PollEvent(event); }
    // A table indexed by virtual-key code: 0x80 marks a key held down.
    virtual void GetKeyboardState(uint8_t (&state)[256]) = 0;
    // While captured, mouse events keep coming to the window when the cursor
    // leaves it, so a button released outside is still reported.
    virtual void SetMouseCapture(bool capture) = 0;
    // The cursor's position in screen pixels.
    virtual void GetCursorScreenPosition(int32_t& x, int32_t& y) = 0;
    // Waits until an event is waiting or `milliseconds` have passed; true
    // when it waited, and then the events that came meanwhile are read
    // (PollReadEvent takes them). False at once where the source cannot wait
    // without polling: the caller then sleeps the time itself.
    virtual bool WaitForEvent(uint32_t milliseconds) = 0;
};

// Reads SDL's event queue. Needs the video subsystem (Window::RegisterClass).
class SdlEventSource final : public EventSource
{
public:
    SdlEventSource();
    bool PollEvent(Event& event) override;
    bool PollReadEvent(Event& event) override;
    void GetKeyboardState(uint8_t (&state)[256]) override;
    void SetMouseCapture(bool capture) override;
    void GetCursorScreenPosition(int32_t& x, int32_t& y) override;
    bool WaitForEvent(uint32_t milliseconds) override;
};

// Hands out the events pushed into it, and records what was asked of it.
class FakeEventSource final : public EventSource
{
public:
    void Push(const Event& event) { events.push_back(event); }

    bool PollEvent(Event& event) override;
    void GetKeyboardState(uint8_t (&state)[256]) override;
    void SetMouseCapture(bool capture) override;
    void GetCursorScreenPosition(int32_t& x, int32_t& y) override;
    // Time is the caller's clock here: nothing to wait on.
    bool WaitForEvent(uint32_t) override { return false; }

    std::deque<Event> events;
    uint8_t keyboard[256] = {};
    bool captured = false;
    std::vector<bool> captureCalls; // every SetMouseCapture, in order
    int32_t cursorX = 0;
    int32_t cursorY = 0;
};

} // namespace platform
