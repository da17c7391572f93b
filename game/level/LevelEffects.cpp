/*
 * Runs the level's tick listeners in the order they joined and passes the effects' requests on to
 * the flow, the hint overlay, the HUD and the grid. Tick walks the list with a cursor kept as a
 * member, because RemoveTickListener has to correct it when a listener leaves in the middle of the
 * walk. The list holds plain pointers, so a listener must be removed before it is destroyed.
 */
#include "game/level/LevelEffects.h"

#include "game/level/LevelFlowLink.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelHudLink.h"
#include "game/level/LevelScreen.h"

#include <algorithm>

void LevelEffects::AddTickListener(LevelTickListener* listener)
{
    if (listener == nullptr)
        return;
    // A second entry would tick the listener twice per step, and a removal would take out only one
    // of them.
    if (std::find(tickListeners.begin(), tickListeners.end(), listener) != tickListeners.end())
        return;
    tickListeners.push_back(listener);
}

void LevelEffects::RemoveTickListener(LevelTickListener* listener)
{
    auto found = std::find(tickListeners.begin(), tickListeners.end(), listener);
    if (found == tickListeners.end())
        return;
    const size_t index = static_cast<size_t>(found - tickListeners.begin());
    tickListeners.erase(found);
    // Erasing shifts later entries down. If B of A, B, C removes itself while ticked, the cursor
    // goes from 2 to 1 and C still gets its turn.
    if (index < tickCursor)
        --tickCursor;
}

void LevelEffects::Tick(float dt)
{
    // The cursor advances before the call, so it already names the next listener when a removal
    // adjusts it. The size is read anew each round, so a listener added during the walk is ticked
    // in the same walk.
    for (tickCursor = 0; tickCursor < tickListeners.size();)
        tickListeners[tickCursor++]->Tick(dt);
    tickCursor = tickListeners.size();
}

bool LevelEffects::IsGamePaused()
{
    return LinkOf(level.GetFlow()).IsGamePaused();
}

bool LevelEffects::AreUpdatesBlocked()
{
    return level.AreUpdatesBlocked();
}

void LevelEffects::RemoveHighlight(HintRing* ring)
{
    if (LevelHintOverlay* overlay = level.GetHintOverlay())
        overlay->RemoveHighlight(ring);
}

void LevelEffects::RemoveFlyingIcon(SparkleBurst* icon)
{
    LinkOf(level.GetLevelHud()).RemoveFlyingIcon(icon);
}

bool LevelEffects::GetBuildingFootprintRect(const Widget* widget, Rect* rect)
{
    const auto* building = dynamic_cast<const GridBuilding*>(widget);
    const std::vector<GridBuilding*>& buildings = level.GetBuildings();
    // Only a building the level currently lists is answered for; on every false return the rect
    // stays untouched.
    if (building == nullptr || rect == nullptr ||
        std::find(buildings.begin(), buildings.end(), building) == buildings.end())
        return false;
    IntPoint anchor;
    IntPoint size;
    if (!building->GetFootprint(anchor, size))
        return false;
    const float c = static_cast<float>(anchor.x);
    const float r = static_cast<float>(anchor.y);
    const float w = static_cast<float>(size.x);
    const float h = static_cast<float>(size.y);
    const LevelGrid& grid = level.GetGrid();
    // All four corners are projected and their extremes taken, so the result bounds the footprint
    // whichever corner lands outermost on screen.
    const Vector2 corners[4] = {grid.GridToScreen(c, r), grid.GridToScreen(c + w, r),
                                grid.GridToScreen(c, r + h), grid.GridToScreen(c + w, r + h)};
    float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const Vector2& p : corners)
    {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    *rect = Rect(left, top, right - left, bottom - top);
    return true;
}
