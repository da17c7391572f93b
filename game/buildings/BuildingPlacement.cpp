// Where the floating icon of a placed building stands: above its progress
// bar, moved out of the corners the HUD covers.
#include "game/buildings/Building.h"

#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/level/LevelScreen.h"

void Building::PlaceIcon()
{
    if (level == nullptr)
        return;
    const Vector2 at = GetPosition();
    const int x0 =
        static_cast<int>(at.x + interfaceRect.x + Balance::ConstrProgressBarPixelOffset.x +
                         interfaceRect.w * Balance::ConstrProgressBarPercentOffset.x);
    int y0 = static_cast<int>(at.y + interfaceRect.y + Balance::ConstrProgressBarPixelOffset.y +
                              interfaceRect.h * Balance::ConstrProgressBarPercentOffset.y);
    if (type == BuildingType::WheatFieldBase)
        y0 -= 30;
    int px = x0;
    int py = y0;
    if (type == BuildingType::Cave)
    {
        px = x0 - 12;
        py = y0 + 242;
    }
    // The HUD's panels in the top corners and along the left edge.
    if (px - 25 < 71 && py - 45 < 128)
        px = 96;
    if (px - 25 < 95 && py - 45 < 67)
        py = 112;
    if (px - 25 < 123 && py - 45 < 25)
        py = 70;
    if (py - 45 < 9)
        py = 54;
    if (px - 25 < 33 && py - 45 < 377)
        px = 58;
    if (px + 25 > 400 && py - 45 < 42)
        py = 87;
    if (px + 25 > 664 && py - 45 < 42)
        py = 87;
    const int screenWidth = level->GetServices().GetScreenWidth();
    if (px + 25 > screenWidth)
        px = screenWidth - 28;
    iconOffset = Vector2(static_cast<float>(px - x0), static_cast<float>(py - y0));
}
