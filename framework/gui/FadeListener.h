#pragma once
#include <cstdint>

// What a screen fade reports to its owner. Direction 1 is a fade from the
// colour to the picture (in), 2 from the picture to the colour (out); id is
// the number the owner gave when it started the fade.
class FadeListener
{
public:
    virtual ~FadeListener() = default;
    virtual void OnFadeFinished(int32_t direction, int32_t id)
    {
        (void)direction;
        (void)id;
    }
    // progress runs from 0 to 1.
    virtual void OnFadeProgress(int32_t direction, int32_t id, float dt, float progress)
    {
        (void)direction;
        (void)id;
        (void)dt;
        (void)progress;
    }
};
