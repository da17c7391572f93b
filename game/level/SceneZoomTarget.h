#pragma once
// A place on the level that the level zooms into before it shows the place's
// scene (a hidden-object place). The level only needs where to zoom and a
// way to open the scene when the zoom has ended.
#include "framework/core/Vector2.h"

class SceneZoomTarget
{
public:
    // The point the picture grows about, in the level's coordinates.
    virtual Vector2 GetZoomCenter() const = 0;
    // Shows the scene over the level; false when none can open.
    virtual bool OpenScene() = 0;

protected:
    ~SceneZoomTarget() = default;
};
