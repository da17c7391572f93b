#pragma once
// What the level's core and the folders below the dialogs ask of the level's
// flow, a part that stands above them (LevelParts.h): the screen
// transitions, the game menu, the level's end once every goal is met, the
// script's pause, the game speed and the award popup.
#include "framework/core/Vector2.h"
#include "game/level/LevelParts.h"

#include <cstdint>

class LevelFlow;
class ScreenFade;

class LevelFlowLink
{
public:
    // The kind of a transition is also its fade's id.
    enum TransitionKind : int32_t
    {
        TransitionShow = 1,      // fade in from black when the level is shown
        TransitionFromMap = 2,   // the map's zoom already covered the way in
        TransitionRestart = 3,   // fade out, then the level starts again
        TransitionMainMenu = 4,  // fade out, then the main menu
        TransitionBackToMap = 6, // the world map takes over at once
        TransitionLastLevel = 7, // the career's last level was completed
        TransitionZoomIn = 8,    // into a hidden-object scene
        TransitionZoomOut = 9,   // back from a hidden-object scene
    };
    static constexpr float TransitionSeconds = 0.7f;
    // The invisible fade that only times the hand-over to the world map.
    static constexpr float MapHandOverSeconds = 1.2f;
    static constexpr float HiddenObjectZoomSeconds = 1.0f;

    // The zoom into a hidden-object place starts with the level's
    // StartZoomInto instead.
    virtual void StartTransition(int32_t kind) = 0;
    // The fade to black of the zoom into a hidden-object place (transition
    // 8), over `seconds`; its end opens the place's scene.
    virtual void StartZoomInFade(float seconds) = 0;
    virtual bool IsFadeRunning() const = 0;
    virtual ScreenFade* GetScreenFade() const = 0;
    // Opens the game menu when one may open; always drops a dragged entity.
    virtual void ShowGameMenu() = 0;

    virtual void SetLevelCompleted(bool completed) = 0;
    virtual bool IsLevelCompleted() const = 0;
    // "DoNotCompleteLevel": the level stays open past its goals.
    virtual void SetCompletionHeldByScript(bool held) = 0;
    virtual bool IsCompletionHeldByScript() const = 0;

    // The script's pause: most entity updates stand still and the hint
    // overlay takes the player's clicks; with the band the HUD draws its
    // paused bars.
    virtual void PauseGame(bool showBand) = 0;
    virtual bool IsGamePaused() const = 0;
    // The pause as the level's save keeps it: paused or not, and the band
    // the last pause asked for.
    virtual void SetScriptPaused(bool paused) = 0;
    virtual bool GetPauseBand() const = 0;
    virtual void SetPauseBand(bool band) = 0;
    // The script's pause draws black bars over the screen's top and bottom.
    virtual bool HasPauseLetterbox() const = 0;
    // The frame time of the level is multiplied by it.
    virtual void SetGameSpeed(float speed) = 0;
    virtual float GetGameSpeed() const = 0;
    // ---- Side pictures: how far the world map's level panel covers the
    // level (0 to 255), -1 while the panel is not on the screen.
    virtual int GetPanelCoverAlpha() const = 0;

    // The award popup shows the item won, flying from `start` (nothing
    // without a popup).
    virtual void ShowNewItem(int item, Vector2 start) = 0;

    // Each frame: once every goal is met, the level's end begins.
    virtual void UpdateLevelEnd() = 0;
    // The level is hidden: the menu, the fade, the award popup, the
    // level-end screen, the credits and the level-end show leave the widget
    // tree.
    virtual void OnLevelHidden() = 0;

protected:
    ~LevelFlowLink() = default;
};

// The link of its part (LevelParts.h), made beside the part's class.
template <>
struct LinkOfPart<LevelFlow>
{
    using Type = LevelFlowLink;
};
extern template struct LevelPartFace<LevelFlow, LevelFlowLink>;
