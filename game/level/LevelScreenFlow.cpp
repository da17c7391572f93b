// The level's way onto and off the screen: the set-up once it is attached,
// showing and hiding its widgets, the keys the level answers and the ground
// clicks. The transitions, the game menu and the level's end are its flow's
// (game/ui/LevelFlow.cpp); the zoom into a hidden-object place is its view's.
#include "framework/app/KeyCodes.h"
#include "framework/core/Log.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/level/BuildingPartLinks.h"
#include "game/level/EconomyLink.h"
#include "game/level/LevelBackgroundLayer.h"
#include "game/level/LevelDecorLink.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelGoalsLink.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelHudLink.h"
#include "game/level/LevelPointer.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/level/LevelView.h"
#include "game/level/StovikCodes.h"
#include "game/level/VillagerLink.h"

namespace
{

void Detach(Widget* widget)
{
    if (widget != nullptr && widget->GetParent() != nullptr)
        widget->GetParent()->RemoveChild(widget);
}

} // namespace

void LevelScreen::SetUpAfterLoad()
{
    sound->LoadRoadsImage();
    // Villagers arrive on the squares under these screen points whatever
    // the file marked there; a point off the grid marks nothing.
    for (const IntPoint& point : properties->GetArrivalPoints())
    {
        const IntPoint at =
            grid.ScreenToSquareFloor(static_cast<float>(point.x), static_cast<float>(point.y));
        if (LevelSquare* square = grid.FindSquare(at.x, at.y))
            square->forbidden = false;
    }
    if (!restoredFromDump)
    {
        grid.PickRoadTiles();
        // The day cycle starts again from its first phase, taking the
        // level's own ambient colour as that phase's colour.
        properties->SetDayCycle(Balance::DayColors, Balance::DayTimesLength,
                                Balance::DayTimesChangeTime);
    }
    // ---- creatures: the villagers the level file names stand at their
    // places on a fresh level; then every creature starts.
    if (!restoredFromDump)
    {
        // ---- villagers at work: the homes are filled first, the named
        // villagers are the main building's people, every other building is
        // filled after them.
        LinkOf(*creatures).PopulateFreshLevel();
    }
    // ---- Menu village: built up to the player's career before its people
    // start.
    if (menuLevel)
        LinkOf(*menuVillage).SetUp(restoredFromDump);
    LinkOf(*creatures).StartCreatures();
    // The buildings, villagers, creatures, decor and enemies of the level
    // file are kept as records by the loader; the steps of the set-up that
    // populate, name, hide and start them (and the menu village) join here
    // as those entities are made.
    LinkOf(*economy).SetUp();
    if (!menuLevel)
        LinkOf(*goals).RemoveOrphans();
    ApplySavedInputFilter();
    if (!menuLevel)
        sound->PlayLevelMusic();
    // ---- Decor: rain or snow
    LinkOf(*decor).SetUpWeather();
}

void LevelScreen::OnShow()
{
    pointer->Clear();
    WidgetManager* manager = GetManager();
    if (manager != nullptr && backgroundLayer != nullptr)
    {
        backgroundLayer->SetRect(Rect(0, 0, 1024, 768));
        manager->AddChild(backgroundLayer.get());
        manager->MoveChildBefore(backgroundLayer.get(), this);
    }
    if (manager != nullptr && !menuLevel)
    {
        if (hintOverlay != nullptr)
            manager->AddChild(hintOverlay.get());
        if (Widget* hud = LinkOf(*levelHud).GetWidget(); hud != nullptr)
            manager->AddChild(hud);
        if (hintOverlay != nullptr)
            manager->AddChild(hintOverlay->GetProxyLayer());
        if (dialogs != nullptr && dialogs->GetManager() != nullptr)
            manager->AddChild(&LinkOf(*dialogs->GetManager()).GetWidget());
    }
    // ---- Decor: the weather covers the level, under the HUD
    LinkOf(*decor).AttachWeather();
    // A game level takes the keys; the menu level leaves them to the main
    // menu shown over it.
    if (!menuLevel)
        SetFocus();
    if (services.IsAppInactive())
    {
        if (menuLevel)
            BlockUpdates();
        else
            LinkOf(*flow).ShowGameMenu();
    }
    LinkOf(*goals).OnLevelShown();
    LinkOf(*flow).StartTransition(LevelFlowLink::TransitionShow);
}

void LevelScreen::OnHide()
{
    LinkOf(*flow).OnLevelHidden();
    Detach(backgroundLayer.get());
    Detach(hintOverlay.get());
    if (hintOverlay != nullptr)
        Detach(hintOverlay->GetProxyLayer());
    Detach(LinkOf(*levelHud).GetWidget());
    if (dialogs != nullptr && dialogs->GetManager() != nullptr)
        Detach(&LinkOf(*dialogs->GetManager()).GetWidget());
    LinkOf(*decor).DetachWeather();
    // The pictures go back now, not when the level is deleted later: the
    // resource manager keeps one copy per name, so a level started before
    // this one is deleted shares them, and must not lose them then.
    sound->ReleaseBackgroundImages();
    sound->SetRoadsImage(nullptr);
    pointer->Clear();
}

void LevelScreen::OnKeyDown(int key)
{
    // A hidden-object scene blocks the level, yet its player may still open
    // the game menu from the keyboard.
    const bool sceneOpen = view->GetActiveHiddenObjectScreen() != nullptr;
    if ((menuLevel || LinkOf(*flow).IsFadeRunning() || AreUpdatesBlocked()) && !sceneOpen)
        return;
    if (key != platform::Key::Pause && key != platform::Key::Escape && key != platform::Key::P)
        return;
    LinkOf(*flow).ShowGameMenu();
}

void LevelScreen::OnMouseDown(float x, float y, int button)
{
    if (button == 1)
    {
        if (hintOverlay != nullptr)
            hintOverlay->AddRipple(x, y);
        // A ground click builds nothing: buildings are made through their
        // own actions.
        services.PlaySound("Sounds/invalidAction");
    }
    if ((button == 1 || button == 2) && pointer->GetSelectedEntity() != nullptr)
        pointer->GetSelectedEntity()->Deselect();
}
