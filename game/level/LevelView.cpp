#include "game/level/LevelView.h"

#include "game/app/common/Balance.h"
#include "game/level/LevelScreen.h"
#include "game/level/SceneZoomTarget.h"

#include <algorithm>

void LevelView::SetZoom(float progress, const Vector2& centre)
{
    zoomProgress = std::clamp(progress, 0.0f, 1.0f);
    zoomCenter = centre;
}

float LevelView::GetZoomScale() const
{
    return (Balance::HiddenObjectMaxZoom - 1.0f) * zoomProgress + 1.0f;
}

void LevelView::StartZoomInto(SceneZoomTarget* target)
{
    if (target == nullptr || level.GetScreenFade() == nullptr || zooming)
        return;
    // A fade that runs (the level's opening, a way out) keeps its screen.
    if (level.IsFadeRunning())
        return;
    zoomTarget = target;
    zooming = true;
    zoomCenter = target->GetZoomCenter();
    zoomProgress = 0.0f;
    level.StartTransition(LevelScreen::TransitionZoomIn);
}

void LevelView::FinishZoomIn()
{
    zooming = false;
    SceneZoomTarget* target = zoomTarget;
    zoomTarget = nullptr;
    // A scene that cannot open leaves the level zoomed in on nothing: the
    // level zooms back at once.
    if (target == nullptr || !target->OpenScene())
        level.StartTransition(LevelScreen::TransitionZoomOut);
}

void LevelView::ForgetZoomTarget(const SceneZoomTarget* target)
{
    if (zoomTarget == target)
        zoomTarget = nullptr;
}
