#pragma once
// What the play scenarios share: how long loading may take, where the
// screens' buttons are, the returning player's profile, and the steps that
// bring a scenario into a running level.
#include "PlayDriver.h"

#include "framework/gui/Widget.h"
#include "game/level/LevelScreen.h"
#include "platform/KeyCodes.h"

#include <string>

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
inline bool Shown(Widget* screen)
{
    return screen != nullptr && screen->GetParent() != nullptr;
}

// A level the player plays (not the main menu's village) is running and its
// opening fade has ended.
inline bool PlayedLevelReady(PlayDriver& game)
{
    const LevelScreen* level = game.App().GetRunningLevel();
    return level != nullptr && !level->IsMenuLevel() && !level->IsFadeRunning();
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
inline bool LeaveThroughTheGameMenu(PlayDriver& game, const LevelScreen* level)
{
    game.PressKey(platform::Key::Escape);
    if (!game.RunUntil([&] { return level->IsGameMenuShown(); }, 100))
        return false;
    game.Frames(100);
    game.Click(kGameMenuBackToMap.x, kGameMenuBackToMap.y);
    game.Frames(100);
    game.PressKey(platform::Key::Return);
    return true;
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

} // namespace play

// ---- Career: PigValley, StoneCircle and DragonCoast: the player's steps the
// plays of these levels share.
#include "game/app/widgets/ImageButton.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingIconButton.h"
#include "game/hud/Hud.h"
#include "game/level/goals/Goal.h"
#include "game/ui/LevelEndScreen.h"

#include <algorithm>
#include <cstdio>

namespace play
{

// The HUD's speed button 0..3 once the HUD has slid in; 3 is the fastest.
constexpr Spot SpeedButtonSpot(int index)
{
    return Spot{345 + 40 * index, 745};
}

// The player picks the highest game speed.
inline bool ChooseTheHighestSpeed(PlayDriver& game, LevelScreen& level)
{
    if (!game.RunUntil(
            [&]
            {
                const Hud* hud = level.GetHeadsUpDisplay();
                return hud != nullptr && hud->GetHideFactor() == 0.0f;
            },
            300))
        return false;
    const Spot fastest = SpeedButtonSpot(3);
    game.Click(fastest.x, fastest.y);
    return game.Frames(2) && level.GetGameSpeed() == 4.0f;
}

inline Building* NamedBuilding(const LevelScreen& level, const char* name)
{
    return dynamic_cast<Building*>(level.FindEntityByName(name));
}

// Where the player clicks a building: the middle of its picture, below the
// row of resident buttons over its top, above the villagers who stand in
// front of it and above the HUD's bottom bar.
inline Spot BuildingSpot(const Building& building)
{
    const Rect box = building.GetScreenInterfaceRect();
    return Spot{static_cast<int>(box.x + box.w / 2),
                std::min(static_cast<int>(box.y + box.h * 0.45f), 680)};
}

// Moves the pointer onto the building, lets its hover arm and clicks it.
inline void ClickBuilding(PlayDriver& game, const Building& building)
{
    const Spot at = BuildingSpot(building);
    game.MoveMouse(at.x, at.y);
    game.Frames(2);
    game.Click(at.x, at.y);
    game.Frames(2);
}

// Clicks the building until the condition holds, as a player whose click
// landed on a villager in front of it or on a neighbour's picture tries
// again a little further up or down; false when no spot took.
template <typename Condition>
bool ClickBuildingUntil(PlayDriver& game, const Building& building, const Condition& done)
{
    const Rect box = building.GetScreenInterfaceRect();
    for (const float down : {0.45f, 0.6f, 0.3f, 0.75f})
        for (const float across : {0.5f, 0.35f, 0.65f})
        {
            const int x = static_cast<int>(box.x + box.w * across);
            const int y = std::min(static_cast<int>(box.y + box.h * down), 680);
            game.MoveMouse(x, y);
            game.Frames(2);
            game.Click(x, y);
            game.Frames(2);
            if (done())
                return true;
        }
    return false;
}

// Clicks the building's floating icon, which pops up while a villager
// wishes for what it offers; false when it never came.
inline bool ClickIconButton(PlayDriver& game, const Building& building, int frameLimit)
{
    BuildingIconButton* button = building.GetIconButton();
    if (button == nullptr ||
        !game.RunUntil([&] { return button->IsShown() && button->GetAppear() >= 1.0f; },
                       frameLimit))
        return false;
    const Vector2 corner = button->ScreenToLocal(0.0f, 0.0f);
    const int x = static_cast<int>(-corner.x) + 25, y = static_cast<int>(-corner.y) + 25;
    game.MoveMouse(x, y);
    game.Frames(2);
    game.Click(x, y);
    return game.Frames(2);
}

// The won level's end screen: the player waits for its Next button and
// clicks it; false when the button never came.
inline bool ClickTheLevelEndsNext(PlayDriver& game, LevelScreen& level)
{
    auto* screen = dynamic_cast<LevelEndScreen*>(level.GetLevelEndScreen());
    if (screen == nullptr ||
        !game.RunUntil([&] { return Shown(screen) && screen->GetNextButton()->IsHitTestable(); },
                       2000))
        return false;
    game.Frames(30);
    game.Click(kLevelEndNext.x, kLevelEndNext.y);
    return game.Frames(1);
}

// The world map is shown and no level runs.
inline bool MapShown(PlayDriver& game)
{
    return game.App().GetRunningLevel() == nullptr && Shown(game.App().GetGlobalMapScreenWidget());
}

// The profile's count of completed career levels, as profiles.xml has it.
inline std::string CompletedLevelsRecord(int count)
{
    return "numCareerLevelsCompleted=\"" + std::to_string(count) + "\"";
}

// The level's goals as "id: met" or "id: unmet", for the messages of a
// play that did not win.
inline std::string GoalsState(const LevelScreen& level)
{
    std::string text;
    for (const auto& goal : level.GetGoals())
        text += std::string(goal->GetId().c_str()) + (goal->IsMetNow() ? ": met " : ": unmet ");
    return text;
}

// No line of the log tells of an error or a missing file.
inline testing::AssertionResult LogIsClean(const PlayDriver& game)
{
    for (const std::string& line : game.LogLines())
        for (const char* bad : {"error", "missing", "not found", "could not", "Failed opening"})
            if (line.find(bad) != std::string::npos)
                return testing::AssertionFailure() << line;
    return testing::AssertionSuccess();
}

} // namespace play
