// The career's level "Fairground" as a player wins it: the player buys a
// look round the fair beside the camp, the level zooms into its scene, the
// listed objects are found one by one, the click after the victory zooms
// back out, and the house the fair's takings pay for is ordered and built.
#include "CareerLevels.h"

#include "game/buildings/Building.h"
#include "game/buildings/HiddenObjectBuilding.h"
#include "game/hiddenobjects/HiddenObjectSceneObject.h"
#include "game/hiddenobjects/HiddenObjectScreen.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <string>

using namespace play;

namespace
{

constexpr int kWinFrameLimit = 3000;
// Frames the scene may take to open, to list its objects, and to be won.
constexpr int kSceneFrameLimit = 1500;
constexpr int kFindFrameLimit = 6000;

HiddenObjectSceneObject* ShownListing(const HiddenObjectScreen& screen)
{
    for (const HiddenObjectPanelSlot& slot : screen.GetPanel())
        if (slot.state == PanelSlotShown && slot.object != nullptr && !slot.object->found)
            return slot.object;
    return nullptr;
}

// The player finds what the scene lists, one object after the other, until
// the pack is won.
testing::AssertionResult FindEverything(PlayDriver& game, HiddenObjectScreen& scene)
{
    for (int frame = 0; frame < kFindFrameLimit && !scene.IsVictoryDone(); ++frame)
    {
        if (HiddenObjectSceneObject* object = ShownListing(scene))
        {
            const Rect& r = object->GetRect();
            game.Click(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
            if (!game.RunUntil([&] { return object->found; }, 5))
                return testing::AssertionFailure() << "a click on a listed object missed it";
        }
        game.Frames(1);
    }
    if (!scene.IsVictoryDone())
        return testing::AssertionFailure() << "the scene was not won";
    return testing::AssertionSuccess();
}

} // namespace

testing::AssertionResult career::WinFairground(PlayDriver& game, LevelScreen& level)
{
    auto* fair = dynamic_cast<HiddenObjectBuilding*>(NamedBuilding(level, "fair"));
    Building* house = NamedBuilding(level, "houseSite");
    if (fair == nullptr || fair->GetScene() == nullptr || house == nullptr)
        return testing::AssertionFailure() << "the fair, its scene or the house site is missing";
    HiddenObjectScreen* scene = fair->GetScene();
    if (testing::AssertionResult fast = ChooseHighestSpeed(game, level); !fast)
        return fast;

    // A click on the fair buys its first look round; the level zooms in.
    ClickOn(game, *fair);
    if (!game.RunUntil([&] { return game.App().GetActiveHiddenObjectScreen() == scene; },
                       kSceneFrameLimit))
        return testing::AssertionFailure() << "the click on the fair opened no scene";
    if (!game.RunUntil([&] { return ShownListing(*scene) != nullptr; }, kSceneFrameLimit))
        return testing::AssertionFailure() << "the scene lists nothing to find";
    testing::AssertionResult found = FindEverything(game, *scene);
    if (!found)
        return found;
    // The click after the victory leaves the scene for the camp.
    game.Click(512, 500);
    if (!game.RunUntil(
            [&]
            {
                return game.App().GetActiveHiddenObjectScreen() == nullptr &&
                       !level.IsFadeRunning() && !level.AreUpdatesBlockedNow();
            },
            kSceneFrameLimit))
        return testing::AssertionFailure() << "the scene did not give the camp back";

    // The takings pay for the house: its site calls its builders.
    ClickOn(game, *house);
    if (!game.RunUntil([&] { return house->GetState() == BuildingAction::Construct; }, 50))
        return testing::AssertionFailure() << "the click on the house site called nobody";
    return PlayUntilWon(game, level, kWinFrameLimit);
}
