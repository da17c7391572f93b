#pragma once
// A named event condition of the level (category, event and optional entity
// name joined by dots), polled every frame while a Trigger line waits. The
// level's event conditions are these.

class DialogEventCondition
{
public:
    virtual ~DialogEventCondition() = default;
    virtual bool HasFired() = 0;
};
