// What the pictures a level draws into the letterbox bars beside the screen
// learn of the screens over it: the world map's level panel covers the level
// with the map's picture while it zooms in and out.
#include "game/app/MyGameApp.h"
#include "game/app/worldmap/GlobalMapLevelPanel.h"
#include "game/app/worldmap/GlobalMapScreen.h"

int MyGameApp::GetLevelPanelCoverAlpha() const
{
    auto* map = dynamic_cast<GlobalMapScreen*>(globalMapScreen.get());
    if (map == nullptr)
        return -1;
    const GlobalMapLevelPanel& panel = map->GetPanel();
    return panel.GetParent() != nullptr ? panel.GetCoverAlpha() : -1;
}
