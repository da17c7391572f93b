#include "game/level/LevelView.h"

#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/level/LevelFlowLink.h"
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
    LevelFlowLink& flow = LinkOf(level.GetFlow());
    if (target == nullptr || flow.GetScreenFade() == nullptr || zooming)
        return;
    // A fade that runs (the level's opening, a way out) keeps its screen.
    if (flow.IsFadeRunning())
        return;
    zoomTarget = target;
    zooming = true;
    zoomCenter = target->GetZoomCenter();
    zoomProgress = 0.0f;
    // The picture grows about the place while the screen fades to black.
    flow.StartZoomInFade(Balance::HiddenObjectZoomTime);
    level.GetServices().PlaySound("Sounds/HOZoomIn");
}

void LevelView::FinishZoomIn()
{
    zooming = false;
    SceneZoomTarget* target = zoomTarget;
    zoomTarget = nullptr;
    // A scene that cannot open leaves the level zoomed in on nothing: the
    // level zooms back at once.
    if (target == nullptr || !target->OpenScene())
        LinkOf(level.GetFlow()).StartTransition(LevelFlowLink::TransitionZoomOut);
}

void LevelView::ForgetZoomTarget(const SceneZoomTarget* target)
{
    if (zoomTarget == target)
        zoomTarget = nullptr;
}
