#pragma once
// What the plays of hidden-object scenes share: the panel's listings, a
// click on an object or a button in its middle, the tutorial's lessons done
// as a player does them, and finding every listed object until the pack is
// won.
#include "PlayDriver.h"

#include "framework/core/Rect.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/hiddenobjects/HiddenObjectSceneObject.h"
#include "game/hiddenobjects/HiddenObjectScreen.h"
#include "game/hiddenobjects/HintButton.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelScreen.h"
#include "game/ui/DialogManager.h"
#include "tests/game/support/HiddenObjectVisitView.h"
#include "tests/support/RecordingDevice.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

namespace play
{

// Frames a scene may take to be won from its first listing.
constexpr int kFindFrameLimit = 6000;

inline void ClickMiddleOf(PlayDriver& game, const Rect& r)
{
    game.Click(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
}

// The first object the panel shows and that is still to be found, or null.
inline HiddenObjectSceneObject* ShownListing(const HiddenObjectScreen& scene)
{
    for (const HiddenObjectPanelSlot& slot : scene.GetPanel())
        if (slot.state == PanelSlotShown && slot.object != nullptr && !slot.object->found)
            return slot.object;
    return nullptr;
}

inline bool AllListingsShown(const HiddenObjectScreen& scene)
{
    for (const HiddenObjectPanelSlot& slot : scene.GetPanel())
        if (slot.state != PanelSlotShown)
            return false;
    return true;
}

// The object clicked in its middle; whether it is found within a few frames.
inline bool ClickOnObject(PlayDriver& game, HiddenObjectSceneObject& object)
{
    ClickMiddleOf(game, object.GetRect());
    return game.RunUntil([&] { return object.found; }, 5);
}

inline HiddenObjectSceneObject* ObjectNamed(const HiddenObjectScreen& scene, const String& name)
{
    for (HiddenObjectSceneObject* object : ObjectsOnScreen(scene))
        if (object->GetName() == name && !object->found)
            return object;
    return nullptr;
}

// Whether the guide's line stands whole, waiting for the player, as the
// player sees it: its cloud drawn at full alpha (the cloud fades in while the
// line comes and out once it is answered).
inline bool GuideLineStandsWhole(PlayDriver& game, DialogManager& guide)
{
    const Material* cloud = game.App().GetImage(String("Images/Characters/DialogCloud"));
    if (cloud == nullptr)
        return false;
    RecordingDevice device;
    Canvas canvas(&device, 1024, 768);
    guide.OnDraw(&canvas);
    canvas.Finish();
    for (const RecordingDevice::Quad& quad : device.quads)
        if (quad.texture == cloud && quad.GetColor().alpha == 255)
            return true;
    return false;
}

// A lesson of the scene's tutorial that waits for the player, done as the
// player does it: the guide's line clicked away, the object or coin it
// names clicked, or the hint button pressed. False while none waits.
inline bool FollowTheTutorial(PlayDriver& game, HiddenObjectScreen& scene)
{
    if (!scene.IsTutorialActive() || scene.GetTutorialSteps().empty())
        return false;
    DialogManager* guide = scene.GetLevel().GetDialogs().GetManager();
    if (guide == nullptr || !guide->IsActive() || !GuideLineStandsWhole(game, *guide))
        return false;
    const String step = scene.GetTutorialSteps().front();
    if (step.IsEmpty())
        ClickMiddleOf(game, guide->GetRect());
    else if (step == "Hint")
    {
        if (HintButton* hint = FindShown<HintButton>(&scene))
            ClickMiddleOf(game, hint->GetRect());
    }
    else if (HiddenObjectSceneObject* object = ObjectNamed(scene, step))
        ClickOnObject(game, *object);
    else
        return false;
    game.Frames(2);
    return true;
}

// The player finds what the scene lists, one object after the other, until
// the pack is won; on the first visit of the tutorial's scene the guide's
// lessons come first.
inline testing::AssertionResult FindEverything(PlayDriver& game, HiddenObjectScreen& scene,
                                               int frameLimit = kFindFrameLimit)
{
    for (int frame = 0; frame < frameLimit && !IsVisitWon(scene); ++frame)
    {
        if (FollowTheTutorial(game, scene))
            continue;
        const bool lesson = scene.IsTutorialActive() && !scene.GetTutorialSteps().empty();
        if (HiddenObjectSceneObject* object = ShownListing(scene); object != nullptr && !lesson)
            if (!ClickOnObject(game, *object))
                return testing::AssertionFailure()
                       << "a click on the listed " << object->GetName().c_str() << " missed it";
        game.Frames(1);
    }
    if (!IsVisitWon(scene))
        return testing::AssertionFailure() << "the scene was not won";
    return testing::AssertionSuccess();
}

} // namespace play
