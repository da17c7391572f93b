// The application's side of the hidden-object scenes: the one entry that
// opens a scene of the running level, the developer's "-scene" switch, the
// screen whose visit runs.
#include "framework/core/Log.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/MyGameApp.h"
#include "game/buildings/HiddenObjectBuilding.h"
#include "game/hiddenobjects/HiddenObjectScene.h"
#include "game/hiddenobjects/HiddenObjectScreen.h"
#include "game/hiddenobjects/LevelHiddenObjects.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelView.h"
#include "game/ui/LevelFlow.h"

bool MyGameApp::EnterHiddenObjectScene(const String& sceneName, const Vector2& zoomCentre)
{
    LevelScreen* level = GetRunningLevel();
    if (level == nullptr || level->IsMenuLevel() || level->GetParent() == nullptr ||
        GetWidgets() == nullptr)
    {
        LogPrintf("warning: hidden-object scene '%s' not opened: no level is being played\n",
                  sceneName);
        return false;
    }
    if (!IsPlainSceneName(sceneName))
    {
        LogPrintf("warning: '%s' is not a hidden-object scene's name; not opened\n", sceneName);
        return false;
    }
    if (GetActiveHiddenObjectScreen() != nullptr)
    {
        LogPrintf("warning: hidden-object scene '%s' not opened: another visit runs\n", sceneName);
        return false;
    }
    const String path = String("Data/HiddenObjects/") + sceneName + ".xml";
    // A place of the level that holds this scene is zoomed into, as its
    // click would.
    for (GridBuilding* standing : level->GetBuildings())
        if (auto* place = dynamic_cast<HiddenObjectBuilding*>(standing))
            if (place->GetScene() != nullptr && place->GetScene()->GetScenePath() == path)
            {
                level->GetView().StartZoomInto(place);
                return true;
            }
    HiddenObjectScreen* screen = level->GetHiddenObjects().GetScreen(path);
    // Where the level's zoom would have ended; the visit's end zooms back
    // from here.
    level->GetView().SetZoom(1.0f, zoomCentre);
    GetWidgets()->AddChild(screen);
    return true;
}

void MyGameApp::EnterSceneOfOption()
{
    if (sceneOptionDone || !gameSettings.IsCheatsEnabled())
        return;
    const String name = FindOptionValue(arguments, "-scene", String());
    if (name.IsEmpty())
    {
        sceneOptionDone = true;
        return;
    }
    LevelScreen* level = GetRunningLevel();
    if (level == nullptr || level->IsMenuLevel() || level->GetParent() == nullptr ||
        level->GetFlow().IsFadeRunning())
        return;
    sceneOptionDone = true;
    EnterHiddenObjectScene(name, Vector2(width / 2.0f, height / 2.0f));
}

HiddenObjectScreen* MyGameApp::GetActiveHiddenObjectScreen() const
{
    const LevelScreen* level = GetRunningLevel();
    return level != nullptr ? level->GetView().GetActiveHiddenObjectScreen() : nullptr;
}
