#pragma once
// The level's way onto and off the screen and its end: the screen
// transitions and what happens when their fades end, the game menu, the
// level-end screen with the won level's show and, on the career's ending
// level, its credits, the award popup, the script's pause and the game
// speed. A part the level owns (LevelParts.h); the level's core and the
// folders below the dialogs reach it through LevelFlowLink.
#include "framework/core/String.h"
#include "framework/gui/FadeListener.h"
#include "game/level/LevelFlowLink.h"

#include <array>
#include <functional>
#include <memory>

class AwardPopup;
class CareerFlow;
class CreditsDialog;
class DialogHost;
class GameMenuDialog;
class LevelEndScreen;
class LevelScreen;
class ParticleEmitter;
class Widget;
struct LevelLinks;

class LevelFlow final : public LevelFlowLink, public FadeListener
{
public:
    LevelFlow(LevelScreen& level, const LevelLinks& links);
    ~LevelFlow() override;
    LevelFlow(const LevelFlow&) = delete;
    LevelFlow& operator=(const LevelFlow&) = delete;

    // LevelFlowLink.
    void StartTransition(int32_t kind) override;
    void StartZoomInFade(float seconds) override;
    bool IsFadeRunning() const override;
    ScreenFade* GetScreenFade() const override { return screenFade.get(); }
    void ShowGameMenu() override;
    void SetLevelCompleted(bool completed) override { levelCompleted = completed; }
    bool IsLevelCompleted() const override { return levelCompleted; }
    void SetCompletionHeldByScript(bool held) override { completionHeld = held; }
    bool IsCompletionHeldByScript() const override { return completionHeld; }
    void PauseGame(bool showBand) override;
    bool IsGamePaused() const override { return scriptPaused; }
    void SetScriptPaused(bool paused) override { scriptPaused = paused; }
    bool GetPauseBand() const override { return pauseBand; }
    void SetPauseBand(bool band) override { pauseBand = band; }
    bool HasPauseLetterbox() const override { return pauseLetterbox; }
    void SetGameSpeed(float speed) override { gameSpeed = speed; }
    float GetGameSpeed() const override { return gameSpeed; }
    int GetPanelCoverAlpha() const override { return panelCover ? panelCover() : -1; }
    void ShowNewItem(int item, Vector2 start) override;
    void UpdateLevelEnd() override;
    void OnLevelHidden() override;

    // FadeListener: the level's fades report here.
    void OnFadeFinished(int32_t direction, int32_t kind) override;
    void OnFadeProgress(int32_t direction, int32_t kind, float dt, float progress) override;

    // Resuming keeps the band choice for the next pause.
    void ResumeGame();
    // The script's allowUserActions: which kinds of click the player may
    // make ("All" or empty: every kind).
    void AllowUserActions(const String& name);

    // The award popup that shows won items and trophies over the level.
    AwardPopup* GetAwardPopup() const { return awardPopup.get(); }

    // ---- Game menu and level end. A game level has both; the main menu's
    // level neither.
    void MakeGameMenuAndLevelEnd();
    bool IsGameMenuShown() const;
    GameMenuDialog* GetGameMenu() const { return gameMenu.get(); }
    // The goals are all met: raises the level-end loop and shows the
    // level-end screen, with the credits on the career's ending level.
    void ShowLevelEndScreen();
    // The won level's show: the play stops, the villagers celebrate, the
    // flowers fall and this many fireworks burst over the level until the
    // level screen closes.
    static constexpr int LevelEndFireworkCount = 5;

    // ---- Credits: on the career's ending level the application hands over
    // what the credits ask of it, and the flow makes the credits dialog when
    // the level is won; they then come after the level-end caption instead
    // of the box.
    void SetCreditsHost(DialogHost* host) { creditsHost = host; }
    bool IsGameEndLevel() const { return creditsHost != nullptr; }

private:
    bool IsLevelEndDue() const;
    void StartLevelEndShow();
    void DetachLevelEndShow();

    LevelScreen& level;
    CareerFlow& career;
    std::function<int()> panelCover;
    std::unique_ptr<AwardPopup> awardPopup;
    std::unique_ptr<ScreenFade> screenFade;
    std::unique_ptr<GameMenuDialog> gameMenu;
    std::unique_ptr<LevelEndScreen> levelEndScreen;
    DialogHost* creditsHost = nullptr;
    std::unique_ptr<CreditsDialog> creditsDialog;
    bool levelCompleted = false;
    bool completionHeld = false;
    bool gameMenuAllowed = true;
    bool scriptPaused = false;
    bool pauseBand = false;
    bool pauseLetterbox = false;
    float gameSpeed = 1.0f;
    // Each frame until it has begun, once every goal is met, the level's
    // end: the play stops so that the score the profile records is the one
    // the end screen shows.
    bool levelEndStarted = false;
    // Declared last, so gone first: the fireworks leave the tick list and
    // the overlay the border drawers while the level is still whole.
    std::unique_ptr<Widget> fallingSprites;
    std::array<std::unique_ptr<ParticleEmitter>, LevelEndFireworkCount> levelEndFireworks;
};
