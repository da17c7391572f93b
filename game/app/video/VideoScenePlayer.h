#pragma once
// The story scenes of the career: a full-screen widget that builds a scene
// (one movie, subtitles, one-shot and looping sounds, music) as a timeline of
// events, fades it in from black, runs it, fades it out when the movie ends
// or the player skips, and then chains to the next scene. Scenes 0 to 6 are
// the intro of a new career, after which the first career level starts (from
// its save when there is one); scene 8 is the trailer shown on quitting,
// after which the application ends. The player is made once and is in the
// widget tree only while a chain of scenes plays.
//
// Beyond the game's services it uses the application's resource manager (to
// load the scenes' own sounds), audio device (for the looping sounds'
// channels) and graphics device (for the movie's texture); any of them may be
// null, and what needs it is then left out.
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/gui/ButtonListener.h"
#include "framework/gui/FadeListener.h"
#include "framework/gui/Widget.h"

#include <cstdint>
#include <memory>

class AudioInterface;
class CareerFlow;
class GameServices;
class GraphicsInterface;
class ImageButton;
class ScreenFade;
class ResourceManager;
class SceneEvent;
class VisualSceneEvent;

class VideoScenePlayer : public Widget, public FadeListener, public ButtonListener
{
public:
    static constexpr int kIntroEndScene = 6;
    static constexpr int kTrailerScene = 8;
    static constexpr float kFadeSeconds = 0.5f;
    // Common text 32, "Video.ClickToSkip".
    static constexpr int kSkipCaptionText = 32;
    static constexpr const char* kCaptionFont = "Fonts/TrebuchetMSBold10";

    // `trailerPath` is the movie of the trailer scene (the version settings'
    // demoTrailerPath; empty: the trailer shows nothing and ends at once).
    VideoScenePlayer(GameServices& services, CareerFlow& career, ResourceManager* resources,
                     AudioInterface* audio, GraphicsInterface* graphics, const String& trailerPath);
    // Leaves the tree first, then deletes the events still listed.
    ~VideoScenePlayer() override;

    // Builds the scene and starts it; a number without events finishes at
    // once.
    void PlayScene(int32_t scene);
    // Deletes the scene and plays what follows: the next intro scene, the
    // first career level, or the end of the application after the trailer.
    void OnSceneFinished();

    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    void OnHide() override;
    // Escape skips.
    void OnKeyDown(int key) override;

    void OnFadeFinished(int32_t direction, int32_t id) override;
    using ButtonListener::OnButtonClicked;
    // The skip button.
    void OnButtonClicked(int32_t id) override;

    int32_t GetSceneIndex() const { return sceneIndex; }
    bool IsEnding() const { return ending; }
    float GetClock() const { return clock; }
    const Array<SceneEvent*>& GetEvents() const { return events; }
    const Array<VisualSceneEvent*>& GetVisualEvents() const { return visualEvents; }
    ScreenFade* GetFade() const { return fade.get(); }

private:
    void BuildScene(int32_t scene);
    void Skip();
    void StartFadeOut();
    void DeleteEvents();
    void Leave();

    GameServices& services;
    CareerFlow& career;
    ResourceManager* resources = nullptr;
    AudioInterface* audio = nullptr;
    GraphicsInterface* graphics = nullptr;
    String trailerPath;
    std::unique_ptr<ScreenFade> fade;
    int32_t sceneIndex = 0;
    // With no image and no caption it draws nothing: it lies over the skip
    // caption, takes its clicks and gives the hover cursor and sounds.
    std::unique_ptr<ImageButton> skipButton;
    bool ending = false;
    // Owned, in build order; the movie is always the first.
    Array<SceneEvent*> events{32};
    // The visual ones of `events`, same order; not owned.
    Array<VisualSceneEvent*> visualEvents{32};
    float clock = 0.0f;
};
