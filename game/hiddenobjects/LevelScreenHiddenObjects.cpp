/*
 * Returns the stored screen with the given scene path or appends a new one; the cast relies on the
 * list holding nothing but HiddenObjectScreen objects.
 */
#include "game/hiddenobjects/HiddenObjectScreen.h"
#include "game/level/LevelScreen.h"

HiddenObjectScreen* LevelScreen::GetHiddenObjectScreen(const String& scenePath)
{
    for (const std::unique_ptr<Widget>& made : hiddenObjectScreens)
    {
        auto* screen = static_cast<HiddenObjectScreen*>(made.get());
        if (screen->GetScenePath() == scenePath)
            return screen;
    }
    auto screen = std::make_unique<HiddenObjectScreen>(services, *this, scenePath);
    // Taken before the move, which leaves the unique_ptr null.
    HiddenObjectScreen* made = screen.get();
    hiddenObjectScreens.push_back(std::move(screen));
    return made;
}
