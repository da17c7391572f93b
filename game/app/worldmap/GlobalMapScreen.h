#pragma once
// The world map between levels: three map pictures side by side scrolling
// horizontally under the logical screen, a pin on every career level the
// player has reached, a travelling pin that walks to a newly opened level,
// decorative objects and the fog of war, with transitions into a level and
// back. The application owns the one map for the whole run and shows it with
// Show; it is in the widget manager while shown. It reaches the game through
// the game's services and the map's own host, and owns its fade, the sparkle
// ring of the newest pin, the award popup, the level panel over it, the
// dialog manager of its story and the story itself.
#include "framework/app/InputListener.h"
#include "framework/core/Array.h"
#include "framework/core/IntPoint.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "framework/gui/FadeListener.h"
#include "framework/gui/Widget.h"
#include "game/app/worldmap/GlobalMapHost.h"
#include "game/level/EffectsLevelHost.h"

#include <cstdint>
#include <memory>

class AnimationSequence;
class AwardHost;
class TrophyHost;
class AwardPopup;
class CareerFlow;
class Bitmap;
class DialogManager;
class GameServices;
class GameSettings;
class LoadingProgress;
class PlayerProfiles;
class GlobalMapLevelPanel;
class GlobalMapObject;
class GlobalMapStory;
class ScreenFade;
class SoundChannel;
class SparkleRing;

enum class GlobalMapState : int32_t
{
    Idle = 0,
    FadeIn = 1,
    StartLevel = 2,
    ContinueLevel = 3,
    EnterFromLevel = 4,
    BackToMenu = 5,
};

enum GlobalMapMarkerKind : int32_t
{
    GlobalMapMarkerCompleted = 0,
    GlobalMapMarkerExpert = 1,
    GlobalMapMarkerNext = 2,
    GlobalMapMarkerHiddenObject = 5,
};

// One pin: the pins list holds the level pins first, in level order (pin i
// is career level i), then the hidden-object places.
struct GlobalMapMarker
{
    int32_t kind = GlobalMapMarkerCompleted;
    IntPoint position;  // map pixels
    int32_t number = 0; // ordinal of a hidden-object place
    String name;
    float time = 0; // seconds of the pin's flag animation
};

struct GlobalMapFootprint
{
    IntPoint position;
    float life = 1.0f;
};

struct GlobalMapBurstParticle
{
    Vector2 position;
    float direction = 0; // radians
    float rotation = 0;  // degrees
};

struct GlobalMapBurst
{
    float timer = 0;
    Vector2 centre;
    Array<GlobalMapBurstParticle> particles;
};

// A way point of the map file: the fog around it clears at its stage.
struct GlobalMapPoint
{
    Vector2 position;
    int32_t radius = 0;
    int32_t hideWithLvl = -1;
};

// The control points of the path from career level i to level i + 1.
struct GlobalMapWayNormal
{
    IntPoint normal1;
    IntPoint normal2;
};

class GlobalMapScreen : public Widget, public FadeListener
{
public:
    static constexpr float FadeSeconds = 0.7f;
    static constexpr float WalkSeconds = 1.5f;
    static constexpr float WalkWaitSeconds = 2.0f;
    static constexpr float AppearSeconds = 1.6f;
    static constexpr float EdgeAcceleration = 1500.0f;
    static constexpr float MaxScrollSpeed = 600.0f;
    static constexpr int BurstParticleCount = 20;
    // How long ShowGlobalMap waits for the loading thread's world-map group
    // before it loads the group itself.
    static constexpr uint32_t MaxResourceWaitMs = 60000;

    // Sized to the logical screen. The services, the settings and the host
    // outlive the map;
    // `awards` is handed to the map's award popup (null: no trophy shows),
    // `trophies` to the popup and the panel's trophies dialog.
    GlobalMapScreen(GameServices& services, CareerFlow& career, PlayerProfiles& profiles,
                    const GameSettings& settings, const LoadingProgress& progress,
                    GlobalMapHost& host, AwardHost* awards, TrophyHost* trophies);
    ~GlobalMapScreen() override;

    // Shows the map (the one way onto it): enterAtCurrentLevel zooms out of
    // the current level's pin, otherwise the map fades in from black.
    void Show(bool enterAtCurrentLevel, bool newLevelUnlocked);
    void SetState(GlobalMapState newState);
    void OnFadeFinished(int32_t direction, int32_t fadeId) override;
    void Detach();
    bool IsBusy() const { return state != GlobalMapState::Idle; }
    void ScrollToPin(int index, bool apply);
    float GetMapWidth() const;
    void ResetProgress() { lastAvailableLevel = -1; }
    Bitmap* CaptureSnapshot();
    void FreeSnapshot();
    void ShowNewPinRing();
    void HidePinRing();
    void UpdateHover(float x, float y);
    // The expert trophy was won: its award shows on the map when it is idle.
    void SetExpertAwardPending() { expertAwardPending = true; }

    // The map file and the fog of war.
    void LoadMapXml();
    void BuildFogOfWar();
    void LoadObjects();

    void Update(float dt) override;
    void Draw(Canvas* canvas) override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    void OnHide() override;
    // Keys reach the map through the application's input listeners and as
    // the focused widget alike.
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnMouseMove(float x, float y) override;
    void OnMouseDown(float x, float y, int button) override;
    void OnMouseUp(float x, float y, int button) override;

    // Recomputes the trophy grades from the counters with the silver needs at
    // [t] and the gold needs at [t + 12] of the table.
    static void RecomputeTrophyGrades(const Array<int32_t>& counters, Array<int32_t>& grades,
                                      const Array<int>& needTable);

    GameServices& GetServices() { return services; }
    // The current player's progress and flags.
    PlayerProfiles& GetProfiles() { return profiles; }
    GlobalMapHost& GetHost() { return host; }
    const GlobalMapImages& GetImages() const { return images; }
    InputListener* GetInputListener() { return &keyListener; }
    GlobalMapLevelPanel& GetPanel() { return *panel; }
    GlobalMapStory& GetStory() { return *story; }
    DialogManager& GetDialogs() { return *dialogs; }
    GlobalMapState GetState() const { return state; }
    ScreenFade& GetFade() { return *fade; }
    AwardPopup& GetAwardPopup() { return *awardPopup; }
    const Array<GlobalMapObject*>& GetObjects() const { return objects; }

    float scroll = 0;
    float scrollTarget = 0;
    float leftArrowScale = 0.2f;
    float rightArrowScale = 0.2f;
    int32_t selectedLevel = -1;
    int32_t hoveredLevel = -1;
    int32_t currentLevel = -1;
    int32_t lastAvailableLevel = -1;
    Bitmap* snapshot = nullptr; // owned
    bool expertAwardPending = false;
    bool leftKeyHeld = false;
    bool rightKeyHeld = false;
    bool scrollingLeft = false;
    bool scrollingRight = false;
    bool dragging = false;
    IntPoint dragPosition;
    float scrollVelocity = 0;
    bool leftGlow = false;
    bool rightGlow = false;
    bool firstFrame = false;
    float seaClock = 0;
    bool appearing = false;
    float appearTime = 0;
    bool appearSoundPlayed = false;
    int32_t fogLevel = -1;
    float seagullTimer = 0;
    AnimationSequence* pinSequences[5] = {}; // Complete, Uncomplete, Expert, PinExpert, PinOther
    GlobalMapBurst burst;
    bool burstStarted = false;
    Array<GlobalMapMarker> pins;
    Array<GlobalMapPoint> wayPoints;
    bool walkPending = false;
    float walkWait = 0;
    bool walking = false;
    float walkTime = 0;
    bool newLevelUnlocked = false;
    Array<GlobalMapWayNormal> wayNormals;
    Array<GlobalMapFootprint> footprints;
    float footprintTimer = 0;
    IntPoint travellingPin;

private:
    // The map as the first of the application's input listeners: keys only.
    class KeyListener : public InputListener
    {
    public:
        explicit KeyListener(GlobalMapScreen& map) : map(map) {}
        void OnKeyDown(int key) override { map.OnKeyDown(key); }
        void OnKeyUp(int key) override { map.OnKeyUp(key); }

    private:
        GlobalMapScreen& map;
    };

    int CareerLevelCount() const;
    IntPoint LevelMapPosition(int level) const;
    void AddObject(GlobalMapObject* object);
    void ReadMapFile(bool sunBeamsOnly);
    void ResetFadeForZoom(bool fadeIn);
    // Starts the selected career level, afresh or from its save; false, with
    // the map shown again, when no level runs afterwards.
    bool StartSelectedLevel(bool fromSave);
    void UpdateWalk(float dt);
    void UpdateAppear(float dt);
    void UpdateScrollInput(float dt);
    void UpdateArrows(float dt);
    void DrawMapLayer(Canvas* canvas, Material* const layer[3]);
    void DrawSea(Canvas* canvas);
    void DrawPins(Canvas* canvas);
    void DrawPin(Canvas* canvas, int index);

    GameServices& services;
    CareerFlow& career;
    PlayerProfiles& profiles;
    const GameSettings& settings;
    const LoadingProgress& progress;
    GlobalMapHost& host;
    KeyListener keyListener{*this};
    GlobalMapImages images;
    bool imagesTaken = false;
    Array<GlobalMapObject*> objects; // owned
    GlobalMapState state = GlobalMapState::Idle;
    std::unique_ptr<ScreenFade> fade;
    // The pin ring is the map's own, never a hint of a level: it is given the
    // silent level of the effects, whether a level runs or not.
    EffectsLevelHost noLevel;
    // Free, 60 x 40, drawn by the map itself.
    std::unique_ptr<SparkleRing> pinRing;
    std::unique_ptr<AwardPopup> awardPopup;
    std::unique_ptr<GlobalMapLevelPanel> panel;
    // The story's lines are told without a level.
    std::unique_ptr<DialogManager> dialogs;
    std::unique_ptr<GlobalMapStory> story;
    std::unique_ptr<SoundChannel> seaChannel;
};
