// The level's way onto and off the screen: the set-up once it is attached,
// showing and hiding its widgets, the screen transitions and what happens
// when their fades end, the fades of the zoom into a hidden-object place, the keys the
// level answers and the ground clicks.
#include "framework/app/KeyCodes.h"
#include "framework/core/Log.h"
#include "framework/core/Random.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/career/CareerFlow.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/TrophyTypes.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingAction.h"
#include "game/decor/FallingSpritesOverlay.h"
#include "game/decor/ParticleEmitter.h"
#include "game/decor/ScreenFade.h"
#include "game/level/BuildingPartLinks.h"
#include "game/level/EconomyLink.h"
#include "game/level/LevelBackgroundLayer.h"
#include "game/level/LevelDecorLink.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelGoalsLink.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelPointer.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/level/LevelView.h"
#include "game/level/StovikCodes.h"
#include "game/level/VillagerLink.h"
#include "game/ui/AwardPopup.h"
#include "game/ui/CreditsDialog.h"
#include "game/ui/GameMenuDialog.h"
#include "game/ui/LevelEndScreen.h"

#include <strings.h>

namespace
{

void Detach(Widget* widget)
{
    if (widget != nullptr && widget->GetParent() != nullptr)
        widget->GetParent()->RemoveChild(widget);
}

bool SameIgnoringCase(const String& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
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
        sound->PlayLevelMusic(musicName);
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
        if (hud != nullptr)
            manager->AddChild(hud.get());
        if (proxyLayer != nullptr)
            manager->AddChild(proxyLayer.get());
        if (dialogManager != nullptr)
            manager->AddChild(&LinkOf(*dialogManager).GetWidget());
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
            ShowGameMenu();
    }
    LinkOf(*goals).OnLevelShown();
    StartTransition(TransitionShow);
}

void LevelScreen::OnHide()
{
    DetachLevelEndShow();
    Detach(backgroundLayer.get());
    Detach(hintOverlay.get());
    Detach(proxyLayer.get());
    Detach(hud.get());
    if (dialogManager != nullptr)
        Detach(&LinkOf(*dialogManager).GetWidget());
    Detach(gameMenu.get());
    Detach(screenFade.get());
    Detach(awardPopup.get());
    Detach(levelEndScreen.get());
    Detach(creditsDialog.get()); // ---- Credits
    LinkOf(*decor).DetachWeather();
    // The pictures go back now, not when the level is deleted later: the
    // resource manager keeps one copy per name, so a level started before
    // this one is deleted shares them, and must not lose them then.
    sound->ReleaseBackgroundImages();
    sound->SetRoadsImage(nullptr);
    pointer->Clear();
}

bool LevelScreen::IsFadeRunning() const
{
    return screenFade != nullptr && screenFade->IsRunning();
}

void LevelScreen::StartTransition(int32_t kind)
{
    if (screenFade == nullptr)
        return;
    const Color black = Color::Black(255);
    switch (kind)
    {
    case TransitionShow:
        screenFade->FadeIn(black, TransitionSeconds, kind, true);
        break;
    case TransitionFromMap:
        // The map's own zoom covered the way in: this fade only replaces the
        // one from black.
        screenFade->FadeIn(Color::Black(0), TransitionSeconds, kind, true);
        break;
    case TransitionRestart:
    case TransitionMainMenu:
    case TransitionLastLevel:
        screenFade->FadeOut(black, TransitionSeconds, kind, true);
        break;
    case TransitionZoomOut:
        screenFade->FadeIn(black, HiddenObjectZoomSeconds, kind, true);
        break;
    case TransitionBackToMap:
        if (levelCompleted && career.IsLastCareerLevelCurrent())
        {
            StartTransition(TransitionLastLevel);
            return;
        }
        career.OnLevelLeaving(levelCompleted);
        screenFade->FadeOut(Color::Black(0), MapHandOverSeconds, kind, true);
        break;
    case TransitionZoomIn:
        // The view has taken the place to zoom into: the picture grows about
        // it while the screen fades to black.
        screenFade->FadeOut(black, Balance::HiddenObjectZoomTime, kind, true);
        services.PlaySound("Sounds/HOZoomIn");
        break;
    default:
        break;
    }
}

void LevelScreen::OnFadeProgress(int32_t direction, int32_t kind, float dt, float progress)
{
    (void)dt;
    if (direction == ScreenFade::kDirectionIn && kind == TransitionZoomOut)
        view->SetZoom(1.0f - progress, view->GetZoomCenter());
    else if (direction == ScreenFade::kDirectionOut && kind == TransitionZoomIn)
        view->SetZoom(progress, view->GetZoomCenter());
}

void LevelScreen::OnFadeFinished(int32_t direction, int32_t kind)
{
    if (direction != ScreenFade::kDirectionOut)
        return;
    switch (kind)
    {
    case TransitionRestart:
    case TransitionMainMenu:
    case TransitionBackToMap:
    case TransitionLastLevel:
        // The application releases this level (deleted later, after this
        // call has returned) and shows what comes next.
        career.OnLevelTransitionEnded(kind, levelCompleted);
        break;
    case TransitionZoomIn:
        view->FinishZoomIn();
        break;
    default:
        break;
    }
}

void LevelScreen::OnKeyDown(int key)
{
    // A hidden-object scene blocks the level, yet its player may still open
    // the game menu from the keyboard.
    const bool sceneOpen = GetActiveHiddenObjectScreen() != nullptr;
    if ((menuLevel || IsFadeRunning() || AreUpdatesBlocked()) && !sceneOpen)
        return;
    if (key != platform::Key::Pause && key != platform::Key::Escape && key != platform::Key::P)
        return;
    ShowGameMenu();
}

void LevelScreen::ShowGameMenu()
{
    WidgetManager* manager = GetManager();
    if (!IsGameMenuShown() && !menuLevel && gameMenuAllowed && gameMenu != nullptr &&
        manager != nullptr)
    {
        if (auto* menu = dynamic_cast<GameMenuDialog*>(gameMenu.get()))
            menu->Show();
        else
            manager->AddChild(gameMenu.get());
    }
    DropDraggedEntity();
}

void LevelScreen::OnMouseDown(float x, float y, int button)
{
    if (button == 1)
    {
        // Off the grid no square is named (the grid's own lookup would give
        // square 0 there).
        const IntPoint at = grid.ScreenToSquareFloor(x, y);
        pointer->SetLastGroundClick(grid.IsInside(at.x, at.y) ? at : IntPoint(-1, -1));
        if (hintOverlay != nullptr)
            hintOverlay->AddRipple(x, y);
        // A ground click builds nothing: buildings are made through their
        // own actions.
        services.PlaySound("Sounds/invalidAction");
    }
    if ((button == 1 || button == 2) && pointer->GetSelectedEntity() != nullptr)
        pointer->GetSelectedEntity()->Deselect();
}

void LevelScreen::AllowUserActions(const String& name)
{
    WidgetManager* manager = services.GetWidgets();
    if (manager == nullptr)
        return;
    if (name.IsEmpty() || SameIgnoringCase(name, "All"))
    {
        manager->SetInputFilter(false, true, true, true, 0);
        return;
    }
    uint32_t mask = 0;
    if (SameIgnoringCase(name, "DragCreatures"))
        mask = 1;
    else if (SameIgnoringCase(name, "PickupItems"))
        mask = 2;
    else if (SameIgnoringCase(name, "ToolConstruct"))
        mask = 4;
    else if (SameIgnoringCase(name, "ExtinguishBuildings"))
        mask = 24;
    manager->SetInputFilter(true, true, true, true, mask);
}

// ---- Game menu and level end

void LevelScreen::MakeGameMenuAndLevelEnd()
{
    if (menuLevel)
        return;
    gameMenu = std::make_unique<GameMenuDialog>(services, *this);
    levelEndScreen = std::make_unique<LevelEndScreen>(services, *this);
}

void LevelScreen::ShowLevelEndScreen()
{
    auto* screen = dynamic_cast<LevelEndScreen*>(levelEndScreen.get());
    if (screen == nullptr || screen->GetParent() != nullptr)
        return;
    sound->ChangeAmbientSound(LevelSound::LevelCompleteLoop, true);
    // ---- Credits: the ending level's credits come after the caption
    // instead of the box; a level without the application's host for them
    // shows the box, so that it can still be left.
    if (creditsHost != nullptr && creditsDialog == nullptr)
        creditsDialog = std::make_unique<CreditsDialog>(services, career, *creditsHost);
    screen->SetCreditsDialog(static_cast<CreditsDialog*>(creditsDialog.get()));
    screen->Show(creditsDialog != nullptr);
}

// ---- Level won

bool LevelScreen::IsLevelEndDue() const
{
    if (!levelCompleted || levelEndStarted)
        return false;
    // The ending's credits come once; an ordinary level's end waits for a
    // level-end screen that is not up yet.
    if (IsGameEndLevel())
        return creditsDialog == nullptr;
    return levelEndScreen != nullptr && levelEndScreen->GetParent() == nullptr;
}

void LevelScreen::PauseGame(bool showBand)
{
    scriptPaused = true;
    if (hintOverlay != nullptr)
        hintOverlay->SetHitTestable(true);
    kept.pauseValue = showBand;
    pauseLetterbox = showBand;
}

void LevelScreen::ResumeGame()
{
    scriptPaused = false;
    if (hintOverlay != nullptr)
        hintOverlay->SetHitTestable(false);
}

void LevelScreen::UpdateLevelEnd()
{
    if (!IsLevelEndDue())
        return;
    levelEndStarted = true;
    FinishBuildingsForLevelEnd();
    // The clocks, pay days, random fires and the day cycle stop here, so
    // the score the profile records on leaving is the one the box shows.
    PauseGame(false);
    LinkOf(*creatures).Celebrate();
    ShowLevelEndScreen();
    constexpr float kMusicFadeSeconds = 3.0f;
    services.FadeOutMusic(kMusicFadeSeconds);
    if (properties->GetExpertTime() >= clocks.GetPlayedTime())
        profiles.AddTrophyProgress(TrophyType::Expert, 1);
    StartLevelEndShow();
}

void LevelScreen::FinishBuildingsForLevelEnd()
{
    // Finishing an action may add or take away buildings: the walk is over
    // the list as it stood.
    for (GridBuilding* gridBuilding : std::vector<GridBuilding*>(buildings))
    {
        auto* building = dynamic_cast<Building*>(gridBuilding);
        if (building == nullptr)
            continue;
        building->HideInfo();
        // What runs ends at once, and every fire is put out.
        if (!building->IsOperational())
            building->OnEvent(building->GetState());
        // A fire the stock cannot pay to put out is left as it is: finishing
        // an action that never started would apply another one's result.
        if (building->IsBurning() && building->StartAction(BuildingAction::PutOutFire, false))
            building->OnEvent(building->GetState());
    }
}

void LevelScreen::StartLevelEndShow()
{
    if (proxyLayer == nullptr)
        return;
    const int w = services.GetScreenWidth();
    const int h = services.GetScreenHeight();
    // Past the expert time the screen only dims: the flowers are the
    // expert's reward.
    auto overlay = std::make_unique<FallingSpritesOverlay>(services, properties->GetExpertTime() <
                                                                         clocks.GetPlayedTime());
    overlay->SetRect(Rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)));
    fallingSprites = std::move(overlay);
    proxyLayer->AddChild(fallingSprites.get());
    constexpr int kFireworkPreset = 4;
    for (int i = 0; i < LevelEndFireworkCount; ++i)
    {
        LevelWidget<ParticleEmitter>& firework = levelEndFireworks[static_cast<size_t>(i)];
        if (firework != nullptr)
            continue;
        firework = MakeLevelFirework(services, *this, kFireworkPreset);
        proxyLayer->AddChild(firework.get());
        const int y = static_cast<int>(RandomFloat(100.0f, static_cast<float>(h - 100)));
        const int x = static_cast<int>(RandomFloat(100.0f, static_cast<float>(w - 100)));
        firework->SetPosition(static_cast<float>(x), static_cast<float>(y));
        firework->Start();
        // The bursts begin one after another.
        firework->SetElapsed(-RandomFloat(0.2f, 1.5f) * static_cast<float>(i));
        int rgb[3] = {100 + RandomInt(150), 100 + RandomInt(150), 100 + RandomInt(150)};
        rgb[RandomInt(3)] = 0;
        if (RandomInt(3) == 0)
            rgb[RandomInt(3)] = 0;
        firework->SetColor(Color(rgb[0], rgb[1], rgb[2], 255));
        // Bursts for ever, 0.05 to 0.1 s apart.
        firework->SetRepeat(100, 0.1f);
    }
}

void LevelScreen::DetachLevelEndShow()
{
    Detach(fallingSprites.get());
    for (LevelWidget<ParticleEmitter>& firework : levelEndFireworks)
        Detach(firework.get());
}
