#pragma once
// One animated wave sprite of the world map's coasts: it rolls in and fades
// in a four-second cycle around the widget's own position, turned by a fixed
// rotation and scaled. Its owner positions it, adds it as a child and
// deletes it.
#include "framework/gui/Widget.h"

#include <cstdint>

class Material;

class WaveWidget : public Widget
{
    DECLARE_OBJECT_TYPE(WaveWidget)

public:
    static constexpr float CycleSeconds = 4.0f;

    // coast 1 is the coast form, 0 the sea form. The cycle starts at a random
    // point of its four seconds.
    WaveWidget(float rotation, int32_t coast, float scale);
    WaveWidget() : WaveWidget(0.0f, 1, 1.0f) {}

    // The wave's picture ("Images/Interface/GlobalMap/SeaWaveGlobalMap");
    // without one nothing is drawn.
    void SetImage(Material* image) { this->image = image; }

    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;

    // The destination of the picture in local coordinates (before the
    // rotation) and its opacity 0..1, for a picture of width x height at
    // `phase` seconds.
    struct Shape
    {
        float x = 0, y = 0, width = 0, height = 0;
        float opacity = 0;
    };
    static Shape ComputeShape(int32_t coast, float phase, float width, float height);

    float GetPhase() const { return phase; }

private:
    float rotation = 0;
    float scale = 1;
    int32_t coast = 1;
    float phase = 0;
    Material* image = nullptr;
};
