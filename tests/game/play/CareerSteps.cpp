// The career's steps between its levels, as a player passes them: the name,
// the intro, the map's Play and the level end's Next; and the clicks and
// waits the plays of the levels share.
#include "CareerLevels.h"
#include "PlayScript.h"

#include "framework/gui/WidgetManager.h"
#include "game/app/video/VideoScenePlayer.h"
#include "game/app/widgets/ImageButton.h"
#include "game/app/worldmap/GlobalMapScreen.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/ui/LevelEndScreen.h"
#include "platform/KeyCodes.h"

#include <algorithm>
#include <cctype>

namespace career
{

namespace
{

long framesPlayed = 0;

// The HUD's bottom bar covers the lowest part of the field: a click meant
// for a building there goes just above it.
constexpr int kAboveTheHud = 680;
// The fastest of the HUD's four speed buttons, once the HUD has slid in.
constexpr play::Spot kHighestSpeed{345 + 40 * 3, 745};
constexpr float kHighestSpeedFactor = 4.0f;
// The intro's Skip caption, in the top right corner of the screen.
constexpr play::Spot kSkipIntro{1005, 10};
// How long a player watches the intro before skipping it.
constexpr int kIntroWatched = 150;

VideoScenePlayer* IntroShown(PlayDriver& game)
{
    WidgetManager* widgets = game.App().GetWidgets();
    if (widgets == nullptr)
        return nullptr;
    for (Widget* child : widgets->GetChildren())
        if (auto* player = dynamic_cast<VideoScenePlayer*>(child))
            return player;
    return nullptr;
}

GlobalMapScreen* ShownMap(PlayDriver& game)
{
    Widget* map = game.App().GetGlobalMapScreenWidget();
    return play::Shown(map) ? dynamic_cast<GlobalMapScreen*>(map) : nullptr;
}

// A story line the map's character speaks, which a click anywhere on its
// box takes away (its "Click to continue").
bool MapSpeaks(PlayDriver& game)
{
    GlobalMapScreen* map = ShownMap(game);
    return map != nullptr && (map->GetDialogs().IsActive() || map->GetDialogs().HasQueuedLines());
}

constexpr play::Spot kMapStoryContinue{412, 612};

// The map takes a Play once its fade is over and no pin walks.
bool MapSettled(PlayDriver& game)
{
    const GlobalMapScreen* map = ShownMap(game);
    return map != nullptr && !map->IsBusy() && !map->walking && !map->walkPending &&
           !map->appearing;
}

// A career level (neither the menu's village nor a map) is loading or runs.
bool PlayedLevelAsked(PlayDriver& game)
{
    const LevelScreen* level = game.App().GetRunningLevel();
    return level != nullptr && !level->IsMenuLevel();
}

} // namespace

long FramesPlayed()
{
    return framesPlayed;
}

bool Wait(PlayDriver& game, int frames)
{
    framesPlayed += frames;
    return game.Frames(frames);
}

bool WaitFor(PlayDriver& game, const std::function<bool()>& condition, int frameLimit)
{
    // The condition is asked at the start of every frame run.
    return game.RunUntil(
        [&]
        {
            ++framesPlayed;
            return condition();
        },
        frameLimit);
}

bool StartNewCareer(PlayDriver& game)
{
    game.Start();
    if (!game.WaitUntilLoaded(play::kLoadingSeconds))
        return false;
    if (!WaitFor(
            game, [&] { return play::Shown(game.App().GetMainMenuScreenWidget()); },
            play::kLoadingFrameLimit))
        return false;
    // The menu fades in and asks a new player's name.
    Wait(game, 100);
    game.Type("Ann");
    game.PressKey(platform::Key::Return);
    Wait(game, 100);
    if (game.App().GetCurrentProfile() == nullptr)
        return false;
    game.Click(play::kMenuPlay.x, play::kMenuPlay.y);
    if (!WaitFor(
            game, [&] { return IntroShown(game) != nullptr; }, 500))
        return false;
    // The first scene of the intro, then its Skip.
    Wait(game, kIntroWatched);
    game.MoveMouse(kSkipIntro.x, kSkipIntro.y);
    Wait(game, 5);
    game.Click(kSkipIntro.x, kSkipIntro.y);
    return WaitFor(
        game, [&] { return PlayedLevelAsked(game); }, 1000);
}

LevelScreen* PlayNextLevelFromMap(PlayDriver& game)
{
    if (!PlayedLevelAsked(game))
    {
        // The map's story lines are read and clicked away as a player does;
        // the next pin opens after them.
        for (int line = 0; line < 20; ++line)
        {
            if (!WaitFor(
                    game, [&] { return MapSpeaks(game) || MapSettled(game); }, 2000))
                return nullptr;
            if (!MapSpeaks(game))
                break;
            Wait(game, 60);
            game.Click(kMapStoryContinue.x, kMapStoryContinue.y);
            Wait(game, 30);
        }
        if (!WaitFor(
                game, [&] { return MapSettled(game) && !MapSpeaks(game); }, 2000))
            return nullptr;
        // A Play that comes while the map still answers something else is
        // given again.
        for (int attempt = 0; attempt < 3 && !PlayedLevelAsked(game); ++attempt)
        {
            game.Click(play::kMapPlay.x, play::kMapPlay.y);
            WaitFor(
                game, [&] { return PlayedLevelAsked(game); }, 300);
        }
    }
    if (!WaitFor(
            game, [&] { return play::PlayedLevelReady(game); }, play::kLoadingFrameLimit))
        return nullptr;
    LevelScreen* level = game.App().GetRunningLevel();
    if (!WaitFor(
            game, [&] { return play::LevelTakesThePointer(*level); }, 300))
        return nullptr;
    return level;
}

bool LeaveLevelEnd(PlayDriver& game, LevelScreen& level)
{
    auto* screen = dynamic_cast<LevelEndScreen*>(level.GetLevelEndScreen());
    if (screen == nullptr || !level.IsLevelCompleted())
        return false;
    if (!WaitFor(
            game, [&] { return play::Shown(screen) && screen->GetNextButton()->IsHitTestable(); },
            2000))
        return false;
    // The level is gone once Next has been taken: only its name is kept.
    const String left = level.GetLevelName();
    game.Click(play::kLevelEndNext.x, play::kLevelEndNext.y);
    return WaitFor(
        game,
        [&]
        {
            const LevelScreen* running = game.App().GetRunningLevel();
            if (running == nullptr)
                return ShownMap(game) != nullptr;
            return running->GetLevelName().CompareNoCase(left) != 0;
        },
        1000);
}

testing::AssertionResult ChooseHighestSpeed(PlayDriver& game, LevelScreen& level)
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        game.Click(kHighestSpeed.x, kHighestSpeed.y);
        Wait(game, 2);
        if (level.GetGameSpeed() == kHighestSpeedFactor)
            return testing::AssertionSuccess();
        Wait(game, 30);
    }
    return testing::AssertionFailure() << "the game speed stays " << level.GetGameSpeed();
}

void ClickOn(PlayDriver& game, const Building& building)
{
    // High on the building, over the heads of the villagers who stand in
    // front of it (the people of a burning hut crowd before its door).
    const Rect box = building.GetScreenInterfaceRect();
    game.Click(static_cast<int>(box.x + box.w / 2),
               std::min(static_cast<int>(box.y + box.h * 0.4f), kAboveTheHud));
}

void ClickOn(PlayDriver& game, const Collectable& item)
{
    const Rect box = item.GetRect();
    game.Click(static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h / 2));
}

Building* NamedBuilding(const LevelScreen& level, const char* name)
{
    return dynamic_cast<Building*>(level.FindEntityByName(name));
}

Collectable* NamedItem(const LevelScreen& level, const char* name)
{
    return dynamic_cast<Collectable*>(level.FindEntityByName(name));
}

Collectable* Chest(const LevelScreen& level)
{
    for (Collectable* item : level.GetCollectables())
        if (item->IsChest())
            return item;
    return nullptr;
}

Collectable* PileOf(const LevelScreen& level, int resource)
{
    for (Collectable* item : level.GetCollectables())
        if (!item->IsChest() && item->GetContents().GetAmount(resource) > 0)
            return item;
    return nullptr;
}

bool ClickUntil(PlayDriver& game, const Building& building, const std::function<bool()>& done,
                int tries, int framesApart)
{
    for (int attempt = 0; attempt < tries; ++attempt)
    {
        ClickOn(game, building);
        if (WaitFor(game, done, framesApart))
            return true;
    }
    return false;
}

testing::AssertionResult PlayUntilWon(PlayDriver& game, LevelScreen& level, int frameLimit)
{
    if (WaitFor(
            game, [&] { return level.IsLevelCompleted(); }, frameLimit))
        return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "level " << level.GetLevelName().c_str() << " not won; goals still open:";
    for (const std::unique_ptr<Goal>& goal : level.GetGoals())
        if (!goal->IsMetNow())
            failure << " " << goal->GetId().c_str();
    return failure;
}

std::vector<std::string> ErrorLines(const PlayDriver& game)
{
    static const char* const kPieces[] = {"error", "missing", "not found", "Failed opening",
                                          "unknown localized"};
    std::vector<std::string> found;
    for (const std::string& line : game.LogLines())
    {
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const char* piece : kPieces)
        {
            std::string wanted = piece;
            std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (lower.find(wanted) != std::string::npos)
            {
                found.push_back(line);
                break;
            }
        }
    }
    return found;
}

} // namespace career
