/*
 * Steers how a level is entered, paused, won and left. StartTransition picks a screen fade for
 * each kind, and the fade reports back to OnFadeProgress, which moves the view's zoom, and to
 * OnFadeFinished, which hands the leaving kinds to the career. UpdateLevelEnd acts once after
 * levelCompleted is set: it pauses the game, puts up the level-end screen and starts the falling
 * sprites and fireworks. That screen calls StartTransition when it closes, which completes the way
 * out. The popups and overlays are owned here, while the widget tree only refers to them.
 */
#include "game/ui/LevelFlow.h"

#include "framework/core/Random.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/career/CareerFlow.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/TrophyTypes.h"
#include "game/decor/FallingSpritesOverlay.h"
#include "game/decor/ParticleEmitter.h"
#include "game/decor/ScreenFade.h"
#include "game/level/BuildingPartLinks.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelPartOf.h"
#include "game/level/LevelPointer.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/level/LevelView.h"
#include "game/level/VillagerLink.h"
#include "game/ui/AwardPopup.h"
#include "game/ui/CreditsDialog.h"
#include "game/ui/GameMenuDialog.h"
#include "game/ui/LevelEndScreen.h"

#include <strings.h>

template void LevelPartOf<LevelFlow>::Delete(LevelFlow* part);
template struct LevelPartFace<LevelFlow, LevelFlowLink>;

LevelPart<LevelFlow> MakeLevelFlow(LevelScreen& level, const LevelLinks& links)
{
    return LevelPart<LevelFlow>(new LevelFlow(level, links));
}

namespace
{

// Accepts null and widgets that are in no tree. It only unlinks; the widget stays with its owner
// and can be attached again.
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

// The fade gets this object as its listener. The game menu and the level-end screen are not made
// here but in MakeGameMenuAndLevelEnd.
LevelFlow::LevelFlow(LevelScreen& level, const LevelLinks& links)
    : level(level), career(links.career), panelCover(links.panelCover),
      awardPopup(std::make_unique<AwardPopup>(links.services, links.awards, links.trophies)),
      screenFade(std::make_unique<ScreenFade>(links.services, this))
{
}

// Defined here because the unique_ptr members need the complete types included above to delete
// what they hold.
LevelFlow::~LevelFlow() = default;

bool LevelFlow::IsFadeRunning() const
{
    return screenFade->IsRunning();
}

void LevelFlow::StartTransition(int32_t kind)
{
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
        // A completed last level takes another way out: OnLevelLeaving is not called for it, and
        // the nested call ends in the fade-out to black above.
        if (levelCompleted && career.IsLastCareerLevelCurrent())
        {
            StartTransition(TransitionLastLevel);
            return;
        }
        career.OnLevelLeaving(levelCompleted);
        // The target colour is fully transparent, so the picture doesn't darken. The fade serves
        // as a timer whose end reaches OnFadeFinished.
        screenFade->FadeOut(Color::Black(0), MapHandOverSeconds, kind, true);
        break;
    default:
        // The zoom into a hidden-object place needs its building: it starts
        // with the level's StartZoomInto.
        break;
    }
}

void LevelFlow::StartZoomInFade(float seconds)
{
    // The kind matters: it makes OnFadeProgress drive the zoom and OnFadeFinished complete it.
    screenFade->FadeOut(Color::Black(255), seconds, TransitionZoomIn, true);
}

void LevelFlow::OnFadeProgress(int32_t direction, int32_t kind, float dt, float progress)
{
    (void)dt;
    // Zooming out runs the zoom backwards: a quarter of the way through, it stands at 0.75, and at
    // 0.25 when zooming in. Other kinds leave the view alone.
    if (direction == ScreenFade::kDirectionIn && kind == TransitionZoomOut)
        level.GetView().SetZoom(1.0f - progress, level.GetView().GetZoomCenter());
    else if (direction == ScreenFade::kDirectionOut && kind == TransitionZoomIn)
        level.GetView().SetZoom(progress, level.GetView().GetZoomCenter());
}

void LevelFlow::OnFadeFinished(int32_t direction, int32_t kind)
{
    // A finished fade-in has simply uncovered the level, so nothing has to follow it.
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
        level.GetView().FinishZoomIn();
        break;
    default:
        break;
    }
}

void LevelFlow::ShowGameMenu()
{
    WidgetManager* manager = level.GetManager();
    if (!IsGameMenuShown() && !level.IsMenuLevel() && gameMenuAllowed && gameMenu != nullptr &&
        manager != nullptr)
        gameMenu->Show();
    // Done even when the menu doesn't open, so a dragged entity is let go on every call.
    level.GetPointer().DropDraggedEntity();
}

bool LevelFlow::IsGameMenuShown() const
{
    return gameMenu != nullptr && gameMenu->GetParent() != nullptr;
}

void LevelFlow::OnLevelHidden()
{
    // Everything is unlinked but not destroyed, and pieces that were never made or shown are
    // passed over by Detach.
    DetachLevelEndShow();
    Detach(gameMenu.get());
    Detach(screenFade.get());
    Detach(awardPopup.get());
    Detach(levelEndScreen.get());
    Detach(creditsDialog.get()); // ---- Credits
}

void LevelFlow::ShowNewItem(int item, Vector2 start)
{
    awardPopup->ShowNewItem(item, start);
}

void LevelFlow::AllowUserActions(const String& name)
{
    WidgetManager* manager = level.GetServices().GetWidgets();
    if (manager == nullptr)
        return;
    // An empty name or "All" lifts the restriction again.
    if (name.IsEmpty() || SameIgnoringCase(name, "All"))
    {
        manager->SetInputFilter(false, true, true, true, 0);
        return;
    }
    // A name that matches none of these keeps the mask at 0 with the filter still switched on. The
    // value 24 sets two bits, 8 and 16, for one name.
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

void LevelFlow::PauseGame(bool showBand)
{
    scriptPaused = true;
    // The overlay can be hit by the mouse only while the script pause lasts; ResumeGame takes that
    // back.
    if (LevelHintOverlay* overlay = level.GetHintOverlay())
        overlay->SetHitTestable(true);
    pauseBand = showBand;
    pauseLetterbox = showBand;
}

void LevelFlow::ResumeGame()
{
    scriptPaused = false;
    if (LevelHintOverlay* overlay = level.GetHintOverlay())
        overlay->SetHitTestable(false);
}

// ---- Game menu and level end

void LevelFlow::MakeGameMenuAndLevelEnd()
{
    // A menu level gets neither object, which is why the other methods check both pointers for
    // null.
    if (level.IsMenuLevel())
        return;
    gameMenu = std::make_unique<GameMenuDialog>(level.GetServices(), level);
    levelEndScreen = std::make_unique<LevelEndScreen>(level.GetServices(), level);
}

void LevelFlow::ShowLevelEndScreen()
{
    LevelEndScreen* screen = levelEndScreen.get();
    if (screen == nullptr || screen->GetParent() != nullptr)
        return;
    level.GetSound().ChangeAmbientSound(LevelSound::LevelCompleteLoop, true);
    // ---- Credits: the ending level's credits come after the caption
    // instead of the box; a level without the application's host for them
    // shows the box, so that it can still be left.
    if (creditsHost != nullptr && creditsDialog == nullptr)
        creditsDialog = std::make_unique<CreditsDialog>(level.GetServices(), career, *creditsHost);
    // The screen only borrows the dialog. It must have it before the caption ends, as that is when
    // it shows the credits. A null dialog selects the box.
    screen->SetCreditsDialog(creditsDialog.get());
    screen->Show(creditsDialog != nullptr);
}

// ---- Level won

bool LevelFlow::IsLevelEndDue() const
{
    // levelEndStarted keeps the end from being run a second time, even after the level-end screen
    // has left the tree.
    if (!levelCompleted || levelEndStarted)
        return false;
    // The ending's credits come once; an ordinary level's end waits for a
    // level-end screen that is not up yet.
    if (IsGameEndLevel())
        return creditsDialog == nullptr;
    return levelEndScreen != nullptr && levelEndScreen->GetParent() == nullptr;
}

void LevelFlow::UpdateLevelEnd()
{
    if (!IsLevelEndDue())
        return;
    levelEndStarted = true;
    // Comes before ShowLevelEndScreen, because the screen reads the score components as it opens.
    LinkOf(level.GetFires()).FinishBuildingsForLevelEnd();
    // The clocks, pay days, random fires and the day cycle stop here, so
    // the score the profile records on leaving is the one the box shows.
    PauseGame(false);
    LinkOf(level.GetCreatures()).Celebrate();
    ShowLevelEndScreen();
    constexpr float kMusicFadeSeconds = 3.0f;
    level.GetServices().FadeOutMusic(kMusicFadeSeconds);
    // A played time equal to the expert time still earns the trophy. StartLevelEndShow uses the
    // exact opposite of this test for its dim-only overlay.
    if (level.GetProperties().GetExpertTime() >= level.GetClocks().GetPlayedTime())
        level.GetProfiles().AddTrophyProgress(TrophyType::Expert, 1);
    StartLevelEndShow();
}

void LevelFlow::StartLevelEndShow()
{
    LevelProxyLayer* proxyLayer = level.GetHintOverlay()->GetProxyLayer();
    if (proxyLayer == nullptr)
        return;
    GameServices& services = level.GetServices();
    const int w = services.GetScreenWidth();
    const int h = services.GetScreenHeight();
    // Past the expert time the screen only dims: the flowers are the
    // expert's reward.
    auto overlay = std::make_unique<FallingSpritesOverlay>(
        services, level.GetProperties().GetExpertTime() < level.GetClocks().GetPlayedTime());
    overlay->SetRect(Rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)));
    fallingSprites = std::move(overlay);
    // The layer gets a plain pointer, and fallingSprites remains the owner. The fireworks below
    // are shared out the same way.
    proxyLayer->AddChild(fallingSprites.get());
    constexpr int kFireworkPreset = 4;
    for (int i = 0; i < LevelEndFireworkCount; ++i)
    {
        std::unique_ptr<ParticleEmitter>& firework = levelEndFireworks[static_cast<size_t>(i)];
        if (firework != nullptr)
            continue;
        firework = std::make_unique<ParticleEmitter>(services, level.GetEffects(), kFireworkPreset);
        proxyLayer->AddChild(firework.get());
        // Keeps the bursts at least 100 pixels from each edge: on a screen 768 high, y lies
        // between 100 and 668.
        const int y = static_cast<int>(RandomFloat(100.0f, static_cast<float>(h - 100)));
        const int x = static_cast<int>(RandomFloat(100.0f, static_cast<float>(w - 100)));
        firework->SetPosition(static_cast<float>(x), static_cast<float>(y));
        // The random head start grows with the index. The first firework gets none, while the one
        // with index 3 is set back by 0.6 to 4.5 seconds.
        firework->Start();
        // The bursts begin one after another.
        firework->SetElapsed(-RandomFloat(0.2f, 1.5f) * static_cast<float>(i));
        // The channels start between 100 and 249, and clearing one of them keeps the colour from
        // being a grey. In one case out of three another pick follows, which may hit the same
        // channel, so two are cleared in 2 of 9 cases.
        int rgb[3] = {100 + RandomInt(150), 100 + RandomInt(150), 100 + RandomInt(150)};
        rgb[RandomInt(3)] = 0;
        if (RandomInt(3) == 0)
            rgb[RandomInt(3)] = 0;
        firework->SetColor(Color(rgb[0], rgb[1], rgb[2], 255));
        // Bursts for ever, 0.05 to 0.1 s apart.
        firework->SetRepeat(100, 0.1f);
    }
}

void LevelFlow::DetachLevelEndShow()
{
    Detach(fallingSprites.get());
    for (std::unique_ptr<ParticleEmitter>& firework : levelEndFireworks)
        Detach(firework.get());
}
