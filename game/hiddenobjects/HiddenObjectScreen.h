#pragma once
// The full-screen hidden-object game of one hidden-object place. The screen
// is made once for its scene file and kept for the whole level. Each visit
// shows the scene picture with its objects, a panel of three slots listing
// task objects to find, a hint button and a menu button; it counts the
// player's clicks, animates the finds, pays the rewards into the level and,
// when every task of the current pack is found, celebrates, moves on to the
// next pack and hands that pack's price to the place that owns the scene.
// The next click fades the screen out and the level zooms back. The first
// visit of the "Crashed Plane" scene teaches the game (the tutorial).
//
// Visits: the owner adds the screen to the widget manager (OnShow starts a
// visit and blocks the level's own update); StartLeaving fades out, then
// Close takes the screen out of the tree (OnHide ends the visit) and the level
// unblocks and zooms back.
#include "framework/core/AmountList.h"
#include "framework/core/Array.h"
#include "framework/core/IntPoint.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "framework/core/WString.h"
#include "framework/gui/ButtonListener.h"
#include "framework/gui/FadeListener.h"
#include "framework/gui/Widget.h"
#include "game/hiddenobjects/HiddenObjectScene.h"
#include "game/level/HiddenObjectSceneLink.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Bitmap;
class Canvas;
class GameServices;
class GameStateDump;
class HiddenObjectDrawLayer;
class HiddenObjectSceneObject;
class HintButton;
class ImageButton;
class LevelScreen;
class ParticleEmitter;
class ScreenFade;
class SoundChannel;
struct HiddenObjectStatsSession;

enum HiddenObjectPanelSlotState : int32_t
{
    PanelSlotEmpty = 0,
    PanelSlotSlidingIn = 1,
    PanelSlotPopping = 2,
    PanelSlotShown = 3, // the only state in which the object can be found
    PanelSlotFound = 4,
    PanelSlotLeaving = 5,
    PanelSlotExpiring = 6,
    PanelSlotLeavingExpired = 7,
};

struct HiddenObjectPanelSlot
{
    HiddenObjectSceneObject* object = nullptr;
    float timeLeft = 0.0f;
    float timeTotal = 0.0f;
    Vector2 shakeOffset;
    Vector2 shakeTarget;
    float slideOffset = 0.0f;
    int32_t state = PanelSlotEmpty;
    float stateTime = 0.0f;
    float scale = 0.2f;
};

struct HiddenObjectStar
{
    float x = 0.0f, y = 0.0f, t = 0.0f;
};

struct HiddenObjectMissMark
{
    float t = 0.0f, x = 0.0f, y = 0.0f;
};

struct HiddenObjectTutorialArrow
{
    float angle = 0.0f; // degrees; the picture is drawn turned by angle + 90
    Vector2 position;   // the point the tip marks; (-100, -100) stands off screen
};

class HiddenObjectScreen : public Widget,
                           public ButtonListener,
                           public FadeListener,
                           public HiddenObjectSceneLink
{
public:
    static constexpr int kPanelSlots = 3;
    static constexpr int kAmbientLoops = 16;
    static constexpr int kFireworks = 5;
    static constexpr int kHintButtonId = 0;
    static constexpr int kMenuButtonId = 1;
    // Listings stop timing out once this many tasks or fewer remain.
    static constexpr int kLastTasks = 3;

    HiddenObjectScreen(GameServices& services, LevelScreen& level, const String& scenePath);
    ~HiddenObjectScreen() override;
    HiddenObjectScreen(const HiddenObjectScreen&) = delete;
    HiddenObjectScreen& operator=(const HiddenObjectScreen&) = delete;

    // A visit.
    void OnShow() override;
    void OnHide() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnMouseMove(float, float) override {}
    void OnMouseDown(float x, float y, int button) override;
    using ButtonListener::OnButtonClicked;
    void OnButtonClicked(int32_t id) override;
    void OnFadeFinished(int32_t direction, int32_t id) override;
    void OnFadeProgress(int32_t, int32_t, float, float) override {}

    // The game menu, the award popup and the visit's start pause the screen;
    // every pause is paired with one Resume. An open game menu or award popup
    // of the level pauses it as well.
    void Pause() { ++pauseCount; }
    void Resume()
    {
        if (pauseCount > 0)
            --pauseCount;
    }
    bool IsPaused() const;

    // What the scene objects report.
    void CollectReward(const AmountList& values);
    void OnObjectFound(HiddenObjectSceneObject* object);
    void RefillPanelSlot(int slot);
    // A found object has arrived at its slot.
    void MarkSlotFound(int slot);
    // The level is left while this visit runs: unless won, the visit is
    // recorded as quit.
    void RecordQuitStats();
    // The owner's save record: the pack, the visit's rewards and the place of
    // every object still in play. A restore that names a pack outside the
    // scene or a count the record cannot hold throws the dump's read error.
    void SaveToDump(GameStateDump& dump) const override;
    void LoadFromDump(GameStateDump& dump) override;
    void SetAmbientLoop(int index, bool on);
    void StartLeaving();
    void Close() override;
    // At most three tasks left, and every listed one is being found.
    bool AreLastTasksBeingFound() const;
    void AdvanceTutorialArrow();

    // Drawing of the layers above the objects.
    void DrawScene(Canvas* canvas);
    void DrawBottomPanel(Canvas* canvas);

    // The owning place's link (HiddenObjectSceneLink.h).
    HiddenObjectScreen* GetScreen() override { return this; }
    void PriceCurrentPack() override;
    bool IsOpen() const override { return GetParent() != nullptr; }
    void Open(WidgetManager& widgets) override;

    // What the owner and the tests read.
    HiddenObjectSceneProgress& GetProgress() override { return progress; }
    const HiddenObjectSceneFile& GetScene() const { return scene; }
    const String& GetScenePath() const { return scenePath; }
    LevelScreen& GetLevel() const { return level; }
    const std::array<HiddenObjectPanelSlot, kPanelSlots>& GetPanel() const { return panel; }
    const std::vector<HiddenObjectStar>& GetStars() const { return stars; }
    // The tutorial.
    bool IsTutorialActive() const { return tutorialActive; }
    const std::vector<String>& GetTutorialSteps() const { return tutorialSteps; }
    const std::vector<HiddenObjectTutorialArrow>& GetTutorialArrows() const
    {
        return tutorialArrows;
    }
    float GetArrowAlpha() const { return arrowAlpha; }
    float GetPanelGate() const { return panelGate; }

private:
    float HintRechargeSeconds() const;
    HiddenObjectStatsSession* LastVisitRecord();
    void UpdatePraise(float dt);
    void UpdateAmbientLoops(float dt);
    void UpdateHintFlight(float dt);
    void UpdatePanelSlot(HiddenObjectPanelSlot& slot, int index, float dt);
    void UpdatePanelTimeout(HiddenObjectPanelSlot& slot, float dt);
    void UpdateHintRecharge(float dt);
    void UseHint();
    void Victory();
    void RemoveFromLists(HiddenObjectSceneObject* object);
    int TaskCount() const { return static_cast<int>(objectsByKind[1].size()); }
    // Tutorial (HiddenObjectTutorial.cpp).
    void SetUpTutorial();
    void UpdateTutorial(float dt);
    // Changes whether a hit counts while a tutorial step is pending.
    bool ApplyTutorialClickRules(const String& name, bool counts);
    void AddTutorialStep(const String& step, const char* textKey, float angle, Vector2 position);
    void DropFirstTutorialStep();
    // Drawing (HiddenObjectScreenDraw.cpp).
    Bitmap* ScreenPicture(int slot, const char* name) const;
    void DrawPanelSlot(Canvas* canvas, const HiddenObjectPanelSlot& slot, int index);
    void DrawTutorialArrow(Canvas* canvas);
    void DrawPraise(Canvas* canvas);

    GameServices& services;
    LevelScreen& level;
    String scenePath;
    HiddenObjectSceneProgress progress;
    HiddenObjectSceneFile scene;

    std::unique_ptr<HiddenObjectDrawLayer> sceneLayer;
    std::unique_ptr<HiddenObjectDrawLayer> barLayer;
    std::unique_ptr<ScreenFade> fade;
    std::unique_ptr<HintButton> hintButton;
    std::unique_ptr<ImageButton> backButton;
    std::array<std::unique_ptr<ParticleEmitter>, kFireworks> fireworks;
    std::array<std::unique_ptr<SoundChannel>, kAmbientLoops> ambientChannels;
    std::array<float, kAmbientLoops> ambientVolumes{};
    std::array<int, kAmbientLoops> ambientWanted{};

    float visitTime = 0.0f;
    bool leaveOnClick = false;
    float hintFlightTime = 0.0f;
    int hintSlot = -1;
    int currentPack = 0;
    std::array<std::vector<HiddenObjectSceneObject*>, 5> objectsByKind;
    std::vector<HiddenObjectSceneObject*> activeObjects;
    // Every object not yet found, in scene order; the screen owns them (the
    // scene file's list hands them over).
    std::vector<HiddenObjectSceneObject*> allObjects;
    int taskCountAtStart = 0;
    std::array<HiddenObjectPanelSlot, kPanelSlots> panel{};
    bool victoryDone = false;
    float hintRecharge = 0.0f;
    int pauseCount = 0;
    float lastFindTime = 0.0f;
    AmountList visitRewards;
    std::vector<float> findTimes;
    Bitmap* background = nullptr;
    std::vector<HiddenObjectStar> stars;
    std::vector<HiddenObjectMissMark> missMarks;
    float comboTime = 0.0f;
    int comboCount = 0;
    float praiseTime = 0.0f;
    float praiseScale = 0.2f;
    int praiseKind = 1;
    IntPoint praisePos;
    bool praiseOn = false;

    // Tutorial.
    bool tutorialActive = false;
    std::vector<String> tutorialSteps;
    std::vector<String> tutorialTexts;
    std::vector<HiddenObjectTutorialArrow> tutorialArrows;
    float arrowAlpha = 0.0f;
    bool arrowAdvance = false;
    bool lineQueued = false;
    float panelGate = 1.0f;
    bool coinStepDone = false;
    bool hintStepDone = false;
    float idleTime = 0.0f;
    float coinTimer = 0.0f;
    float introTime = 0.0f;
};
