// The level's zoom into a hidden-object place: the picture grows about the
// place while the screen fades to black, then the place shows its scene. The
// way back (the scene's own fade, then the level's zoom out) is the scene
// screen's.
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/buildings/HiddenObjectBuilding.h"
#include "game/decor/ScreenFade.h"
#include "game/level/LevelScreen.h"

void LevelScreen::StartZoomInto(HiddenObjectBuilding* building)
{
    if (building == nullptr || screenFade == nullptr || zooming)
        return;
    // A fade that runs (the level's opening, a way out) keeps its screen.
    if (IsFadeRunning())
        return;
    zoomBuilding = building;
    zooming = true;
    const Rect& rect = building->GetInterfaceRect();
    zoomCenter = Vector2(building->GetX() + rect.x + rect.w / 2.0f,
                         building->GetY() + rect.y + rect.h / 2.0f);
    zoomProgress = 0.0f;
    screenFade->FadeOut(Color::Black(255), Balance::HiddenObjectZoomTime, TransitionZoomIn, true);
    services.PlaySound("Sounds/HOZoomIn");
}

void LevelScreen::FinishZoomIn()
{
    zooming = false;
    HiddenObjectBuilding* building = zoomBuilding;
    zoomBuilding = nullptr;
    // A scene that cannot open leaves the level zoomed in on nothing: the
    // level zooms back at once.
    if (building == nullptr || !building->OpenScene())
        StartTransition(TransitionZoomOut);
}

void LevelScreen::ForgetZoomBuilding(const HiddenObjectBuilding* building)
{
    if (zoomBuilding == building)
        zoomBuilding = nullptr;
}
