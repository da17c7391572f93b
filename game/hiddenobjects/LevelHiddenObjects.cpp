/*
 * Hands out one screen per scene path, found by a linear search or made on a miss; a returned
 * pointer survives the vector's growth, since only the owning unique_ptrs move.
 */
#include "game/hiddenobjects/LevelHiddenObjects.h"

#include "game/level/LevelPartOf.h"
#include "game/level/LevelScreen.h"

template class LevelPartOf<LevelHiddenObjects>;

HiddenObjectScreen* LevelHiddenObjects::GetScreen(const String& scenePath)
{
    for (const std::unique_ptr<HiddenObjectScreen>& made : screens)
        if (made->GetScenePath() == scenePath)
            return made.get();
    screens.push_back(std::make_unique<HiddenObjectScreen>(level.GetServices(), level, scenePath));
    return screens.back().get();
}

HiddenObjectSceneLink& SceneOf(LevelHiddenObjects& part, const String& scenePath)
{
    return *part.GetScreen(scenePath);
}
