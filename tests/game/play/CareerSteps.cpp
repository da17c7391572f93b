// The career's steps between its levels, as a player passes them: the name,
// the intro, the map's Play and the level end's Next; and the clicks, waits
// and checks the plays of the levels share.
#include "CareerLevels.h"
#include "HiddenObjectSteps.h"

#include "framework/core/TextConversion.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/common/Balance.h"
#include "game/app/video/VideoScenePlayer.h"
#include "game/app/widgets/ImageButton.h"
#include "game/app/worldmap/GlobalMapLevelPanel.h"
#include "game/app/worldmap/GlobalMapScreen.h"
#include "game/buildings/Building.h"
#include "game/buildings/HiddenObjectBuilding.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/LevelCreatures.h"
#include "game/decor/ParticleEmitter.h"
#include "game/hiddenobjects/HiddenObjectScreen.h"
#include "game/hud/Hud.h"
#include "game/hud/LevelHud.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"
#include "game/ui/AwardPopup.h"
#include "game/ui/LevelEndScreen.h"
#include "game/ui/LevelFlow.h"
#include "platform/KeyCodes.h"
#include "tests/game/support/HudSlide.h"
#include "tests/game/support/LevelEndShow.h"
#include "tests/support/WidgetSearch.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace career
{

namespace
{

// The HUD's bottom bar covers the lowest part of the field: a click meant
// for a building there goes just above it.
constexpr int kAboveTheHud = 680;
// The fastest of the HUD's four speed buttons, once the HUD has slid in.
constexpr play::Spot kHighestSpeed{345 + 40 * 3, 745};
constexpr float kHighestSpeedFactor = 4.0f;
// How often a player looks over a building for a spot no villager covers,
// and how long he waits between the looks.
constexpr int kLooksForAFreeSpot = 5;
constexpr int kFramesForTheWayToClear = 40;
// The intro's Skip caption, in the top right corner of the screen.
constexpr play::Spot kSkipIntro{1005, 10};
// How long a player watches the intro before skipping it.
constexpr int kIntroWatched = 150;
// Frames a hidden-object scene may take to open, to list its objects, to be
// won, and to give the level back.
constexpr int kSceneFrameLimit = 1500;

VideoScenePlayer* IntroShown(PlayDriver& game)
{
    return play::ShownVideoPlayer(game);
}

GlobalMapScreen* ShownMap(PlayDriver& game)
{
    return play::ScreenInWindow<GlobalMapScreen>(game);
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

// The map zooms into the pin of the level it starts; its picture covers the
// level, and takes the clicks, until the zoom is over. The map itself has
// left the screen by then; its panel, which draws the zoom, stays on it until
// the zoom ends.
bool MapZoomsIn(PlayDriver& game)
{
    return play::ScreenInWindow<GlobalMapScreen>(game) == nullptr &&
           play::ScreenInWindow<GlobalMapLevelPanel>(game) != nullptr;
}

// A career level (neither the menu's village nor a map) is loading or runs.
bool PlayedLevelAsked(PlayDriver& game)
{
    const LevelScreen* level = game.App().GetRunningLevel();
    return level != nullptr && !level->IsMenuLevel();
}

} // namespace

bool StartNewCareer(PlayDriver& game)
{
    game.Start();
    if (!game.WaitUntilLoaded(play::kLoadingSeconds))
        return false;
    if (!game.RunUntil([&] { return play::ScreenInWindow<MainMenuScreen>(game) != nullptr; },
                       play::kLoadingFrameLimit))
        return false;
    // The menu fades in and asks a new player's name.
    game.Frames(100);
    game.Type("Ann");
    game.PressKey(platform::Key::Return);
    game.Frames(100);
    if (game.App().GetCurrentProfile() == nullptr)
        return false;
    game.Click(play::kMenuPlay.x, play::kMenuPlay.y);
    if (!game.RunUntil([&] { return IntroShown(game) != nullptr; }, 500))
        return false;
    // The first scene of the intro, then its Skip.
    game.Frames(kIntroWatched);
    game.MoveMouse(kSkipIntro.x, kSkipIntro.y);
    game.Frames(5);
    game.Click(kSkipIntro.x, kSkipIntro.y);
    return game.RunUntil([&] { return PlayedLevelAsked(game); }, 1000);
}

bool WaitForTheMap(PlayDriver& game)
{
    return game.RunUntil([&] { return MapSpeaks(game) || MapSettled(game); }, 2000);
}

bool AcceptAward(PlayDriver& game, AwardPopup& popup)
{
    if (!popup.IsShown())
        return false;
    // A click takes the popup once it has hung for the shortest time.
    const float clickable = Balance::DialogNewItemMaxHangTime - Balance::DialogNewItemMinHangTime;
    if (!game.RunUntil([&] { return popup.GetFade() == 1.0f && popup.GetHang() <= clickable; },
                       300))
        return false;
    const Rect box = popup.GetBox();
    game.Click(static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h / 2));
    return game.RunUntil([&] { return !popup.IsShown(); }, 120);
}

testing::AssertionResult AcceptTrophyInLevel(PlayDriver& game, LevelScreen& level, int frames)
{
    AwardPopup* popup = level.GetFlow().GetAwardPopup();
    if (popup == nullptr || !game.RunUntil([&] { return popup->IsShown(); }, frames))
        return testing::AssertionFailure()
               << "no award came up in " << level.GetProperties().GetLevelName().c_str();
    if (!popup->IsTrophy())
        return testing::AssertionFailure() << "the award is no trophy";
    if (!AcceptAward(game, *popup))
        return testing::AssertionFailure() << "the trophy award was not clicked away";
    return testing::AssertionSuccess();
}

namespace
{

// The map's award, when it has one up: clicked away.
bool AcceptMapAward(PlayDriver& game)
{
    GlobalMapScreen* map = ShownMap(game);
    if (map == nullptr || !map->GetAwardPopup().IsShown())
        return true;
    return AcceptAward(game, map->GetAwardPopup());
}

// Counts the trophies the map awards as the player sees them: each showing
// of the popup with a trophy in it once its dialog has zoomed fully in. The
// map gives its award as soon as it is idle; the walk to the next pin, the
// story lines and the rank bar wait for it. Where no story line is queued the
// script waits for the map to settle, so nobody clicks the award and it goes
// by itself once it has hung its time: it is counted while it is up rather
// than when it is clicked. A rank change the map shows is no trophy, and an
// award replaced before it is fully in was not seen.
class MapAwardWatch
{
public:
    MapAwardWatch(PlayDriver& game, int* seen) : game(game), seen(seen) {}

    void Look()
    {
        GlobalMapScreen* map = ShownMap(game);
        const AwardPopup* popup = map != nullptr ? &map->GetAwardPopup() : nullptr;
        if (popup == nullptr || !popup->IsShown())
        {
            counted = false;
            return;
        }
        if (!counted && popup->IsTrophy() && popup->GetFade() == 1.0f)
        {
            counted = true;
            if (seen != nullptr)
                ++*seen;
        }
    }

private:
    PlayDriver& game;
    int* seen;
    bool counted = false;
};

} // namespace

LevelScreen* PlayNextLevelFromMap(PlayDriver& game, int* trophiesSeen)
{
    if (!PlayedLevelAsked(game))
    {
        MapAwardWatch awards(game, trophiesSeen);
        // The map's story lines are read and clicked away as a player does;
        // the next pin opens after them. An award the map gives comes over
        // them and is clicked away first.
        for (int line = 0; line < 20; ++line)
        {
            if (!game.RunUntil(
                    [&]
                    {
                        awards.Look();
                        return MapSpeaks(game) || MapSettled(game);
                    },
                    2000))
                return nullptr;
            game.Frames(2);
            awards.Look();
            if (!AcceptMapAward(game))
                return nullptr;
            if (!MapSpeaks(game))
                break;
            game.Frames(60);
            game.Click(kMapStoryContinue.x, kMapStoryContinue.y);
            game.Frames(30);
        }
        if (!game.RunUntil(
                [&]
                {
                    awards.Look();
                    return MapSettled(game) && !MapSpeaks(game);
                },
                2000))
            return nullptr;
        game.Frames(2);
        awards.Look();
        if (!AcceptMapAward(game))
            return nullptr;
        // A Play that comes while the map still answers something else is
        // given again.
        for (int attempt = 0; attempt < 3 && !PlayedLevelAsked(game); ++attempt)
        {
            game.Click(play::kMapPlay.x, play::kMapPlay.y);
            game.RunUntil([&] { return PlayedLevelAsked(game); }, 300);
        }
    }
    if (!game.RunUntil([&] { return play::PlayedLevelReady(game); }, play::kLoadingFrameLimit))
        return nullptr;
    LevelScreen* level = game.App().GetRunningLevel();
    if (!game.RunUntil([&] { return !MapZoomsIn(game); }, 500))
        return nullptr;
    if (!game.RunUntil([&] { return play::LevelTakesThePointer(*level); }, 300))
        return nullptr;
    return level;
}

bool LeaveLevelEnd(PlayDriver& game, LevelScreen& level)
{
    if (!level.GetFlow().IsLevelCompleted())
        return false;
    if (!game.RunUntil(
            [&]
            {
                const auto* screen = play::ShownOnScreen<LevelEndScreen>(game);
                return screen != nullptr && NextButtonReady(*screen);
            },
            2000))
        return false;
    // The won level's show runs over the stopped play until the level goes.
    if (!level.GetFlow().IsGamePaused() || ShownFallingSprites(level).size() != 1)
        return false;
    const std::vector<ParticleEmitter*> fireworks = ShownLevelEndFireworks(level);
    if (static_cast<int>(fireworks.size()) != LevelFlow::LevelEndFireworkCount)
        return false;
    for (const ParticleEmitter* firework : fireworks)
        if (!firework->IsActive())
            return false;
    // The level is gone once Next has been taken: only its name is kept.
    const String left = level.GetProperties().GetLevelName();
    game.Click(play::kLevelEndNext.x, play::kLevelEndNext.y);
    return game.RunUntil(
        [&]
        {
            const LevelScreen* running = game.App().GetRunningLevel();
            if (running == nullptr)
                return ShownMap(game) != nullptr;
            return running->GetProperties().GetLevelName().CompareNoCase(left) != 0;
        },
        1000);
}

testing::AssertionResult ChooseHighestSpeed(PlayDriver& game, LevelScreen& level)
{
    // The speed buttons answer once the HUD has slid in.
    const Hud* hud = level.GetLevelHud().GetDisplay();
    if (hud == nullptr || !game.RunUntil([&] { return HudHiddenShare(*hud) == 0.0f; }, 300))
        return testing::AssertionFailure() << "the HUD never came in";
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        game.MoveMouse(kHighestSpeed.x, kHighestSpeed.y);
        game.Frames(2);
        game.Click(kHighestSpeed.x, kHighestSpeed.y);
        game.Frames(2);
        if (level.GetFlow().GetGameSpeed() == kHighestSpeedFactor)
            return testing::AssertionSuccess();
        game.Frames(30);
    }
    return testing::AssertionFailure() << "the game speed stays " << level.GetFlow().GetGameSpeed();
}

namespace
{

void ClickAt(PlayDriver& game, int x, int y)
{
    game.MoveMouse(x, y);
    game.Frames(2);
    game.Click(x, y);
    game.Frames(2);
}

} // namespace

void ClickOn(PlayDriver& game, const Building& building, float down)
{
    const Rect box = building.GetScreenInterfaceRect();
    ClickAt(game, static_cast<int>(box.x + box.w / 2),
            std::min(static_cast<int>(box.y + box.h * down), kAboveTheHud));
}

void ClickOn(PlayDriver& game, const Collectable& item)
{
    const Rect box = item.GetRect();
    ClickAt(game, static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h / 2));
}

bool ClickUntil(PlayDriver& game, const Building& building, const std::function<bool()>& done,
                int tries, int framesApart)
{
    for (int attempt = 0; attempt < tries; ++attempt)
    {
        ClickOn(game, building);
        if (game.RunUntil(done, framesApart))
            return true;
    }
    return false;
}

bool ClickAroundUntil(PlayDriver& game, const Building& building, const std::function<bool()>& done)
{
    const Rect box = building.GetScreenInterfaceRect();
    for (const float down : {0.45f, 0.6f, 0.3f, 0.75f})
        for (const float across : {0.5f, 0.35f, 0.65f})
        {
            ClickAt(game, static_cast<int>(box.x + box.w * across),
                    std::min(static_cast<int>(box.y + box.h * down), kAboveTheHud));
            if (done())
                return true;
        }
    return false;
}

namespace
{

// One look over the box: the pointer rests on each spot, and the player
// clicks only those where it finds the target itself; true once `done`.
bool ClickWhereFound(PlayDriver& game, const Widget& target, const Rect& box,
                     std::initializer_list<float> downs, std::initializer_list<float> acrosses,
                     const std::function<bool()>& done)
{
    for (const float down : downs)
        for (const float across : acrosses)
        {
            const int x = static_cast<int>(box.x + box.w * across);
            const int y = std::min(static_cast<int>(box.y + box.h * down), kAboveTheHud);
            game.MoveMouse(x, y);
            game.Frames(2);
            if (game.App().GetWidgets()->GetHovered() != &target)
                continue;
            game.Click(x, y);
            game.Frames(2);
            if (done())
                return true;
        }
    return false;
}

} // namespace

bool ClickUncoveredUntil(PlayDriver& game, const Building& building,
                         const std::function<bool()>& done)
{
    for (int look = 0; look < kLooksForAFreeSpot; ++look)
    {
        if (ClickWhereFound(game, building, building.GetScreenInterfaceRect(),
                            {0.3f, 0.45f, 0.6f, 0.75f}, {0.2f, 0.35f, 0.5f, 0.65f, 0.8f}, done))
            return true;
        game.Frames(kFramesForTheWayToClear);
    }
    return false;
}

bool ClickUncovered(PlayDriver& game, const Collectable& item, const std::function<bool()>& done)
{
    const std::initializer_list<float> spots = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
    return ClickWhereFound(game, item, item.GetRect(), spots, spots, done);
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
    for (Collectable* item : level.GetCollectables().GetItems())
        if (item->IsChest())
            return item;
    return nullptr;
}

Collectable* PileOf(const LevelScreen& level, int resource)
{
    for (Collectable* item : level.GetCollectables().GetItems())
        if (!item->IsChest() && item->GetContents().GetAmount(resource) > 0)
            return item;
    return nullptr;
}

testing::AssertionResult SearchHiddenObjectPlace(PlayDriver& game, LevelScreen& level,
                                                 HiddenObjectBuilding& place)
{
    HiddenObjectScreen* scene = place.GetScene();
    if (scene == nullptr)
        return testing::AssertionFailure() << "the place has no scene";
    ClickOn(game, place);
    if (!game.RunUntil([&] { return game.App().GetActiveHiddenObjectScreen() == scene; },
                       kSceneFrameLimit))
        return testing::AssertionFailure() << "the click on the place opened no scene";
    if (!game.RunUntil([&] { return play::ShownListing(*scene) != nullptr; }, kSceneFrameLimit))
        return testing::AssertionFailure() << "the scene lists nothing to find";
    if (testing::AssertionResult found = play::FindEverything(game, *scene); !found)
        return found;
    game.Click(512, 500);
    if (!game.RunUntil(
            [&]
            {
                return game.App().GetActiveHiddenObjectScreen() == nullptr &&
                       !level.GetFlow().IsFadeRunning() && !level.AreUpdatesBlocked();
            },
            kSceneFrameLimit))
        return testing::AssertionFailure() << "the scene did not give the level back";
    return testing::AssertionSuccess();
}

testing::AssertionResult PlayUntilWon(PlayDriver& game, LevelScreen& level, int frameLimit)
{
    if (game.RunUntil([&] { return level.GetFlow().IsLevelCompleted(); }, frameLimit))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "level " << level.GetProperties().GetLevelName().c_str()
                                       << " not won:" << GoalsReport(level);
}

std::string GoalsReport(const LevelScreen& level)
{
    std::string report;
    for (const std::unique_ptr<Goal>& goal : level.GetGoals().GetAll())
        report += std::string(" ") + goal->GetId().c_str() +
                  (goal->IsMetNow() ? " met " : " open ") +
                  WideToNarrow(goal->GetProgressText()).c_str() + ";";
    return report + " villagers " + std::to_string(level.GetCreatures().GetVillagers().size());
}

bool MapShown(PlayDriver& game)
{
    return game.App().GetRunningLevel() == nullptr && ShownMap(game) != nullptr;
}

std::vector<std::string> TroubleLines(const PlayDriver& game)
{
    static const char* const kPieces[] = {
        "error",  "missing",   "not found",         "failed",     "can't",
        "cannot", "could not", "unknown localized", "no picture", "not shown"};
    const auto lower = [](std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    std::vector<std::string> found;
    for (const std::string& line : game.LogLines())
    {
        const std::string text = lower(line);
        for (const char* piece : kPieces)
            if (text.find(piece) != std::string::npos)
            {
                found.push_back(line);
                break;
            }
    }
    return found;
}

testing::AssertionResult LogIsClean(const PlayDriver& game)
{
    const std::vector<std::string> trouble = TroubleLines(game);
    if (trouble.empty())
        return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "the log tells of trouble:";
    for (const std::string& line : trouble)
        failure << "\n  " << line;
    return failure;
}

std::string CompletedLevelsRecord(int count)
{
    return "numCareerLevelsCompleted=\"" + std::to_string(count) + "\"";
}

long RecordedScore(const std::string& profiles, const char* level)
{
    const size_t at = profiles.find("levelName=\"" + std::string(level) + "\"");
    if (at == std::string::npos)
        return -1;
    const size_t end = profiles.find("/>", at);
    const size_t scores = profiles.find("scores=\"", at);
    if (scores == std::string::npos || scores > end)
        return -1;
    return std::strtol(profiles.c_str() + scores + 8, nullptr, 10);
}

} // namespace career
