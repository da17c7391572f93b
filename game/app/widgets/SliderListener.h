#pragma once

class Slider;

// What a slider tells its owner.
class SliderListener
{
public:
    virtual ~SliderListener() = default;
    // The user changed the value (a press, a drag or an arrow).
    virtual void OnSliderChanged(Slider* slider) { (void)slider; }
    // The user let go of the thumb.
    virtual void OnSliderReleased(Slider* slider) { (void)slider; }
};
