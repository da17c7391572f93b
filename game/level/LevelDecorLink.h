#pragma once
// What the level's core asks of its decor, a part that stands above it
// (LevelParts.h): the weather over the level, and the effects its hints show.
#include "framework/core/Vector2.h"
#include "game/level/LevelParts.h"

#include <memory>

class HintRing;
class LevelDecor;
class Widget;

class LevelDecorLink
{
public:
    // After loading: a level whose rain probability is above 0 gets its rain
    // (snow on a Snow level).
    virtual void SetUpWeather() = 0;
    // The weather overlay joins the widget tree under the HUD; it leaves it
    // when the level is hidden.
    virtual void AttachWeather() = 0;
    virtual void DetachWeather() = 0;
    // The script's "Precipitations": on makes the overlay when there is none
    // and precipitates without pause; off lets the weather go its own way.
    virtual void SetPrecipitations(bool on) = 0;

    // An arrow's sparkles. With a parent they are placed at `at`, join the
    // parent and start; without, they are only made, and never start.
    virtual std::unique_ptr<Widget> MakeHintSparkles(Widget* parent, const Vector2& at) = 0;
    // A hint's ring around the target (its radii follow the target's size),
    // or a free ring of that size, which its owner places.
    virtual std::unique_ptr<HintRing> MakeHintRing(Widget* target) = 0;
    virtual std::unique_ptr<HintRing> MakeHintRing(float width, float height) = 0;

protected:
    ~LevelDecorLink() = default;
};

// The link of its part (LevelParts.h), made beside the part's class.
template <>
struct LinkOfPart<LevelDecor>
{
    using Type = LevelDecorLink;
};
extern template struct LevelPartFace<LevelDecor, LevelDecorLink>;
