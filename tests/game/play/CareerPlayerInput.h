#pragma once
// What the career plays of the arrivals, the storyteller and the fairground
// share: where the player clicks (the HUD's fastest speed, a building where
// it shows), the profile standing before a career level, the log lines a
// played level must not write, and the level-end screen's way on.
#include "PlayScript.h"

#include "framework/core/TextConversion.h"
#include "game/app/widgets/ImageButton.h"
#include "game/buildings/Building.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/ui/LevelEndScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace careerplay
{

// The HUD's fastest speed button, once the HUD has slid in.
constexpr play::Spot kFastestSpeed{345 + 40 * 3, 745};

inline void ClickFastestSpeed(PlayDriver& game)
{
    game.Click(kFastestSpeed.x, kFastestSpeed.y);
}

// Where the player clicks a building: the middle of the picture it answers
// to, a little below the middle, where a tall picture has its body.
inline play::Spot BuildingSpot(const Building& building)
{
    const Rect hit = building.GetScreenInterfaceRect();
    return play::Spot{static_cast<int>(hit.x + hit.w / 2), static_cast<int>(hit.y + hit.h * 0.6f)};
}

inline void ClickBuilding(PlayDriver& game, const Building& building)
{
    const play::Spot at = BuildingSpot(building);
    game.Click(at.x, at.y);
}

// Which of the level's goals are met, for a play that did not win: "id
// met/open progress", one a goal.
inline std::string GoalsReport(const LevelScreen& level)
{
    std::string report;
    for (const std::unique_ptr<Goal>& goal : level.GetGoals())
        report += std::string(" ") + goal->GetId().c_str() +
                  (goal->IsMetNow() ? " met " : " open ") +
                  WideToNarrow(goal->GetProgressText()).c_str() + ";";
    return report + " villagers " + std::to_string(level.GetVillagers().size());
}

// Runs the level until it is won; the goals still open when it is not.
inline testing::AssertionResult PlayUntilWon(PlayDriver& game, LevelScreen& level, int frameLimit)
{
    if (game.RunUntil([&] { return level.IsLevelCompleted(); }, frameLimit))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the goals are not met:" << GoalsReport(level);
}

// The lines of a log that tell of an error or of a file the game did not
// find.
inline std::vector<std::string> TroubleLines(const std::vector<std::string>& lines)
{
    static const char* const kPieces[] = {
        "error",     "Error", "Failed", "missing", "can't", "cannot", "unknown localized",
        "no picture"};
    std::vector<std::string> trouble;
    for (const std::string& line : lines)
        for (const char* piece : kPieces)
            if (line.find(piece) != std::string::npos)
            {
                trouble.push_back(line);
                break;
            }
    return trouble;
}

// Whether the profile file records this many career levels completed.
inline bool ProfileRecordsCompleted(const std::string& profiles, int count)
{
    return profiles.find("numCareerLevelsCompleted=\"" + std::to_string(count) + "\"") !=
           std::string::npos;
}

// The level-end screen of the won level is up and takes its Next: the game
// goes on to the world map.
inline testing::AssertionResult NextLeadsToTheMap(PlayDriver& game, LevelScreen& level)
{
    auto* screen = dynamic_cast<LevelEndScreen*>(level.GetLevelEndScreen());
    if (screen == nullptr)
        return testing::AssertionFailure() << "no level-end screen";
    // The box comes in and its score lines count up before Next takes clicks.
    if (!game.RunUntil([&] { return screen->GetNextButton()->IsHitTestable(); }, 1500))
        return testing::AssertionFailure() << "the level-end screen's Next never came";
    game.Click(play::kLevelEndNext.x, play::kLevelEndNext.y);
    if (!game.RunUntil(
            [&]
            {
                return game.App().GetRunningLevel() == nullptr &&
                       play::Shown(game.App().GetGlobalMapScreenWidget());
            },
            1500))
        return testing::AssertionFailure() << "the level-end screen's Next led nowhere";
    return testing::AssertionSuccess();
}

} // namespace careerplay
