#pragma once
// How the level is seen: the hidden-object zoom, which scales the level's
// picture about a point, and the zoom into a hidden-object place, at whose
// end the place opens its scene. The way back (the scene's own fade, then the
// level's zoom out) is the scene screen's.
#include "framework/core/Vector2.h"

class HiddenObjectScreen;
class LevelScreen;
class SceneZoomTarget;

class LevelView
{
public:
    explicit LevelView(LevelScreen& level) : level(level) {}
    LevelView(const LevelView&) = delete;
    LevelView& operator=(const LevelView&) = delete;

    // Progress is clamped to 0..1 (0: no zoom).
    void SetZoom(float progress, const Vector2& centre);
    float GetZoomProgress() const { return zoomProgress; }
    const Vector2& GetZoomCenter() const { return zoomCenter; }
    // The scale of the hidden-object zoom at the current progress.
    float GetZoomScale() const;

    // Zooms into the place (the level's zoom-in transition); nothing while
    // another zoom or a fade runs, or without the level's screen fade.
    void StartZoomInto(SceneZoomTarget* target);
    // The place leaves the level: a zoom towards it opens nothing.
    void ForgetZoomTarget(const SceneZoomTarget* target);
    // The zoom-in's fade has ended: the place opens its scene, or the level
    // zooms back at once when it cannot.
    void FinishZoomIn();

    // The hidden-object screen whose visit runs over the level (null while
    // none does); a screen sets itself when its visit starts and clears
    // itself at its end.
    HiddenObjectScreen* GetActiveHiddenObjectScreen() const { return activeScene; }
    void SetActiveHiddenObjectScreen(HiddenObjectScreen* screen) { activeScene = screen; }

private:
    LevelScreen& level;
    float zoomProgress = 0.0f;
    Vector2 zoomCenter;
    SceneZoomTarget* zoomTarget = nullptr;
    bool zooming = false;
    // Not owned; the level's view goes after its scene screens, so a screen
    // that goes clears it while it is still there.
    HiddenObjectScreen* activeScene = nullptr;
};
