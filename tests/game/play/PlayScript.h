#pragma once
// What the play scenarios share: how long loading may take, where the
// screens' buttons are, the returning player's profile, and the steps that
// bring a scenario into a running level.
#include "PlayDriver.h"

#include "framework/gui/Widget.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/screens/MainMenuScreen.h"
#include "game/app/video/VideoScenePlayer.h"
#include "game/app/worldmap/GlobalMapLevelPanel.h"
#include "game/app/worldmap/GlobalMapScreen.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingIconButton.h"
#include "game/level/LevelScreen.h"
#include "game/ui/CreditsDialog.h"
#include "game/ui/LevelFlow.h"
#include "platform/KeyCodes.h"
#include "tests/support/WidgetSearch.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace play
{

// Frames the game may spend loading; each costs 10 ms of driver time.
constexpr int kLoadingFrameLimit = 20000;
// Real time the loading thread is given on a slow, sanitised build.
constexpr int kLoadingSeconds = 600;

struct Spot
{
    int x;
    int y;
};

// The main menu's Play button and the map's level-panel Play button.
constexpr Spot kMenuPlay{910, 559};
constexpr Spot kMapPlay{941, 716};
// ---- Game menu and level end: the game menu's Continue and Back to map, and
// the level-end screen's Next.
constexpr Spot kGameMenuContinue{525, 201};
constexpr Spot kGameMenuBackToMap{525, 311};
constexpr Spot kLevelEndNext{515, 401};

// Ann has finished the first career level and stands before the second.
inline const char* const kAnnAfterTheFirstLevel =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Profiles currentID=\"0000A001\">\n"
    "  <Player name=\"Ann\" uid=\"0000A001\" numCareerLevelsCompleted=\"1\" "
    "currentCareerLevel=\"1\" trophies=\"0,0,0,0,0,0,0,0,0,0,0,0\" isWindowed=\"false\" "
    "soundVolume=\"100\" musicVolume=\"90\" profileVersion=\"2\">\n"
    "    <CareerRecord levelName=\"FirstCamp\" days=\"12\" scores=\"4200\" "
    "isExpertResult=\"false\"/>\n"
    "  </Player>\n"
    "</Profiles>\n";

// Ann stands before the career level of this index: every level before it
// is completed and it is the current one.
inline std::string ProfileBeforeLevel(int index)
{
    const std::string n = std::to_string(index);
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<Profiles currentID=\"0000A001\">\n"
           "  <Player name=\"Ann\" uid=\"0000A001\" numCareerLevelsCompleted=\"" +
           n + "\" currentCareerLevel=\"" + n +
           "\" trophies=\"0,0,0,0,0,0,0,0,0,0,0,0\" isWindowed=\"false\" "
           "soundVolume=\"100\" musicVolume=\"90\" profileVersion=\"2\"/>\n"
           "</Profiles>\n";
}

// A screen widget is shown while it hangs in the widget tree.
inline bool Shown(const Widget* screen)
{
    return screen != nullptr && screen->GetParent() != nullptr;
}

// The screen of the type T that hangs in the program's window (shown, or
// fading in or out over the others), or null while it is not there.
template <class T>
T* ScreenInWindow(PlayDriver& game)
{
    const std::vector<T*> screens = FindChildren<T>(game.App().GetWidgets());
    return screens.empty() ? nullptr : screens.front();
}

// The dialog or screen of type T that the player sees on the program's
// screen, or null while none is.
template <class T>
T* ShownOnScreen(PlayDriver& game)
{
    return FindShown<T>(game.App().GetWidgets());
}

// The career's credits once they are shown and have popped in to their full
// size, which their appear sound marks, within frameLimit frames; null when
// they never are.
inline CreditsDialog* WaitForTheCredits(PlayDriver& game, int frameLimit)
{
    const auto appearSounds = [&]
    {
        const std::vector<std::string> sounds = game.SoundsPlayed();
        return std::count(sounds.begin(), sounds.end(), "Sounds/dialogAppear");
    };
    const auto before = appearSounds();
    CreditsDialog* credits = nullptr;
    const auto ready = [&]
    {
        credits = ShownOnScreen<CreditsDialog>(game);
        return credits != nullptr && appearSounds() > before;
    };
    game.RunUntil(ready, frameLimit);
    return ready() ? credits : nullptr;
}

// A level the player plays (not the main menu's village) is running and its
// opening fade has ended.
inline bool PlayedLevelReady(PlayDriver& game)
{
    const LevelScreen* level = game.App().GetRunningLevel();
    return level != nullptr && !level->IsMenuLevel() && !level->GetFlow().IsFadeRunning();
}

// Starts a game made with "-level <name>" and runs it until that level is
// ready; the running level, or null when it never came.
inline LevelScreen* StartLevel(PlayDriver& game)
{
    game.Start();
    if (!game.WaitUntilLoaded(kLoadingSeconds))
        return nullptr;
    if (!game.RunUntil([&] { return PlayedLevelReady(game); }, kLoadingFrameLimit))
        return nullptr;
    return game.App().GetRunningLevel();
}

// Escape opens the running level's game menu; its Back to map, answered
// Yes, leaves the level. True once the menu has taken the answer.
// `menuShown` runs once the menu is up over the paused level, while the
// level still exists.
inline bool LeaveThroughTheGameMenu(PlayDriver& game, const LevelScreen* level,
                                    const std::function<void()>& menuShown = {})
{
    game.PressKey(platform::Key::Escape);
    if (!game.RunUntil([&] { return level->GetFlow().IsGameMenuShown(); }, 100))
        return false;
    if (menuShown)
        menuShown();
    game.Frames(100);
    game.Click(kGameMenuBackToMap.x, kGameMenuBackToMap.y);
    game.Frames(100);
    game.PressKey(platform::Key::Return);
    return true;
}

// No level runs and the world map is shown: a level was left for the map.
inline bool OnMap(PlayDriver& game)
{
    return game.App().GetRunningLevel() == nullptr &&
           ScreenInWindow<GlobalMapScreen>(game) != nullptr;
}

// The video player, when it hangs in the widget tree: a scene plays.
inline VideoScenePlayer* ShownVideoPlayer(PlayDriver& game)
{
    WidgetManager* widgets = game.App().GetWidgets();
    if (widgets == nullptr)
        return nullptr;
    for (Widget* child : widgets->GetChildren())
        if (auto* player = dynamic_cast<VideoScenePlayer*>(child))
            return player;
    return nullptr;
}

// The map's zoom into the level chosen on it has ended with its panel
// leaving: the level hangs in the tree in the map's place.
inline bool MapGaveWayToTheLevel(PlayDriver& game)
{
    const LevelScreen* level = game.App().GetRunningLevel();
    return level != nullptr && !level->IsMenuLevel() && Shown(level) &&
           ScreenInWindow<GlobalMapScreen>(game) == nullptr &&
           ScreenInWindow<GlobalMapLevelPanel>(game) == nullptr;
}

// A level the player plays has been shown whole: its screen hangs in the
// tree and its opening fade has ended.
inline bool InLevel(PlayDriver& game)
{
    const LevelScreen* level = game.App().GetRunningLevel();
    return level != nullptr && !level->IsMenuLevel() && Shown(level) &&
           !level->GetFlow().IsFadeRunning();
}

// The level chosen on the map, once it runs.
inline LevelScreen* PlayFromTheMap(PlayDriver& game)
{
    game.Click(kMapPlay.x, kMapPlay.y);
    if (!game.RunUntil([&] { return InLevel(game); }, 1500))
        return nullptr;
    game.Frames(20);
    return game.App().GetRunningLevel();
}

// Starts the game and goes from the main menu over the map into the next
// career level.
inline LevelScreen* PlayTheNextLevel(PlayDriver& game)
{
    game.Start();
    if (!game.WaitUntilLoaded(kLoadingSeconds))
        return nullptr;
    if (!game.RunUntil([&] { return ScreenInWindow<MainMenuScreen>(game) != nullptr; },
                       kLoadingFrameLimit))
        return nullptr;
    game.Frames(100);
    game.Click(kMenuPlay.x, kMenuPlay.y);
    if (!game.RunUntil([&] { return ScreenInWindow<GlobalMapScreen>(game) != nullptr; }, 500))
        return nullptr;
    game.Frames(150);
    return PlayFromTheMap(game);
}

} // namespace play

// ---- Villagers: a level takes the pointer once its hint overlay has stopped
// swallowing the presses of the level's first second.
#include "game/level/LevelHintOverlay.h"

namespace play
{

inline bool LevelTakesThePointer(const LevelScreen& level)
{
    const LevelHintOverlay* overlay = level.GetHintOverlay();
    return overlay == nullptr || !overlay->IsHitTestable();
}

// Clicks the building's floating icon, which pops up while a villager
// wishes for what it offers, once it has come in whole; false when it never
// came.
inline bool ClickIconButton(PlayDriver& game, const Building& building, int frameLimit)
{
    BuildingIconButton* button = FindFirst<BuildingIconButton>(&building);
    if (button == nullptr ||
        !game.RunUntil([&] { return button->IsShown() && button->GetAppear() >= 1.0f; },
                       frameLimit))
        return false;
    // The button's middle, 25 pixels in from its corner.
    const Vector2 corner = button->ScreenToLocal(0.0f, 0.0f);
    const int x = static_cast<int>(-corner.x) + 25, y = static_cast<int>(-corner.y) + 25;
    game.MoveMouse(x, y);
    game.Frames(2);
    game.Click(x, y);
    return game.Frames(2);
}

} // namespace play
