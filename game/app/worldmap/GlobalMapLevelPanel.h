#pragma once
// The controls over the world map: Play, Back and Trophy, the player's rank
// bar with its score counter, the inventory of acquired items, the scroll
// arrows at the screen edges, the tooltips of the rank and of the pin under
// the mouse, the story's tutorial arrows, the developer readouts, and the
// transitions between the map and a level (the controls sliding away, the
// zoom of the map's snapshot into and out of a pin, the waiting bar while the
// level's resources still load). It covers the whole screen but takes clicks
// only while it is leaving, so that the mouse otherwise reaches the map
// under it and its own buttons. The map makes and owns the one panel.
#include "framework/core/Array.h"
#include "framework/core/Vector2.h"
#include "framework/core/WString.h"
#include "framework/gui/ButtonListener.h"
#include "framework/gui/FadeListener.h"
#include "framework/gui/Widget.h"

#include <cstdint>
#include <memory>

class CareerFlow;
class GameServices;
class GameSettings;
class LoadingProgress;
class PlayerProfiles;
class GlobalMapHost;
class GlobalMapScreen;
class ImageButton;
class StoredItemsDialog;
class TrophiesDialog;
class TrophyHost;
class TrophyInfoPanel;

// A tutorial arrow of the story; one with target (0, 0) is empty and never
// drawn.
struct GlobalMapArrow
{
    float angle = 0; // degrees: 270 points down from above, 180 from the right
    Vector2 target;
    bool timed = false;
    float timeLeft = 0; // seconds; only when timed
    bool onMap = false; // the target moves with the map's scroll
    float phase = 0;    // seconds, 0 to 5
};

class GlobalMapLevelPanel : public Widget, public ButtonListener, public FadeListener
{
public:
    enum ButtonId : int32_t
    {
        PlayId = 0,
        BackId = 2,
        NextId = 3,
        PreviousId = 4,
        TrophyId = 5,
    };
    // The shown score before the first showing: the next showing takes the
    // profile's total without counting.
    static constexpr uint64_t UnsetScore = ~uint64_t(0);
    static constexpr float CountSeconds = 2.0f;
    static constexpr float RankUpSeconds = 0.3f;
    static constexpr int VisibleSlots = 5;

    // The services, the career flow, the profiles, the settings, the loading
    // progress, the host and the map
    // outlive the panel; `trophies` is handed to the trophies dialog and the
    // info panel.
    GlobalMapLevelPanel(GameServices& services, CareerFlow& career, PlayerProfiles& profiles,
                        const GameSettings& settings, const LoadingProgress& progress,
                        GlobalMapHost& host, GlobalMapScreen& map, TrophyHost* trophies);
    ~GlobalMapLevelPanel() override;

    // Begins leaving for the map's current level (a pin click or Play).
    void StartPlay();
    void StartZoomIn(float x, float y);
    void StartZoomOut(float x, float y);
    void AddArrow(float x, float y, float angle, float timeLimit, bool onMap);
    void ClearArrows() { arrows.RemoveAll(); }
    // The opacity of the map's picture over a level while zooming, 0 to 255.
    int GetCoverAlpha() const;

    // The next showing starts at the profile's total score without counting
    // (a new player, or the map was left).
    void SetShownScore(uint64_t score) { shownScore = score; }
    void ResetShownScore() { shownScore = UnsetScore; }
    // The story's first arrow leaves.
    void SetAdvance(bool on) { advance = on; }

    bool IsLeaving() const { return leaving; }
    bool IsTrophiesDialogShown() const;

    void OnButtonClicked(int32_t id) override;
    using ButtonListener::OnButtonClicked;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    void OnHide() override;

    // What the panel shows, for the map and for tests.
    uint64_t GetShownScore() const { return shownScore; }
    // The second line of the rank tooltip.
    WString GetRankTipLine() const;
    const Array<int32_t>& GetItems() const { return items; }
    int32_t GetFirstItem() const { return firstItem; }
    float GetWaitFade() const { return waitFade; }
    bool GetAdvance() const { return advance; }
    const Array<GlobalMapArrow>& GetArrows() const { return arrows; }

private:
    int StepCount() const;
    void TakeRank();
    void TakeRankName();
    void PlaceButtons();
    void UpdateArrows(float dt);
    void UpdatePinTip(float dt);
    void UpdateScore(float dt);
    void UpdateRankTip(float dt);
    // False when the zoom in ended and the panel left the screen.
    bool UpdateZoom(float dt);
    void UpdateLeaving(float dt);
    void UpdateInventoryHover();
    void DrawZoom(Canvas* canvas);
    void DrawReadouts(Canvas* canvas);
    void DrawInventory(Canvas* canvas);
    void DrawRankBar(Canvas* canvas);
    void DrawRankTip(Canvas* canvas);
    void DrawScrollArrows(Canvas* canvas);
    void DrawPinTip(Canvas* canvas);
    void DrawLeavingBars(Canvas* canvas);
    void DrawTutorialArrow(Canvas* canvas);

    GameServices& services;
    CareerFlow& career;
    PlayerProfiles& profiles;
    const GameSettings& settings;
    const LoadingProgress& progress;
    GlobalMapHost& host;
    GlobalMapScreen& map;
    uint64_t shownScore = UnsetScore;
    bool advance = false;
    WString rankName;
    std::unique_ptr<TrophiesDialog> trophiesDialog;
    bool leaving = false;
    float leaveTime = 0;
    uint32_t resourceBaseline = 0;
    float slide = 0;
    float waitFade = 0;
    Vector2 zoomCentre;
    float zoom = 0;
    bool zoomingIn = false;
    bool zoomingOut = false;
    bool zoomSoundArmed = true;
    Array<int32_t> items;
    int32_t firstItem = 0;
    std::unique_ptr<ImageButton> playButton;
    std::unique_ptr<ImageButton> backButton;
    std::unique_ptr<ImageButton> nextButton;
    std::unique_ptr<ImageButton> previousButton;
    std::unique_ptr<ImageButton> trophyButton;
    std::unique_ptr<StoredItemsDialog> itemDialog;
    std::unique_ptr<TrophyInfoPanel> trophyInfo;
    int32_t hoveredItem = -1;
    uint64_t totalScore = 0;
    float countTime = 0;
    float rankUpTime = 0;
    bool rankUp = false;
    float barFill = 0;
    float upperBound = 10000;
    float lowerBound = 0;
    float countStart = 0;
    int32_t rank = 0;
    // Starts below 0 so that the tooltip shows only after a short hover.
    float rankTipAlpha = -0.5f;
    float pinTipAlpha = 0;
    int32_t pinTipLevel = -1;
    Array<GlobalMapArrow> arrows;
    float arrowFade = 0;
    float clock = 0;
};
