#pragma once
// The in-level heads-up display: the top strip with the money, the wood and
// food counters, the day dial and the expert-time bar and star; the bottom
// panel with the menu button, the four game-speed buttons and the goals
// panel; five hover tooltips; the entities' info labels; the icons that fly
// to the goals; the wide-screen side pictures. While a level script pauses
// the game the HUD slides off the screen, with black bars when the script
// asks for them, and every level starts with it sliding in.
#include "framework/app/BorderDrawer.h"
#include "framework/core/Rect.h"
#include "framework/core/WString.h"
#include "framework/gui/ButtonListener.h"
#include "framework/gui/Widget.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Bitmap;
class Canvas;
class Font;
class GameServices;
class Goal;
class GoalsPanel;
class ImageButton;
class LevelScreen;
class SparkleBurst;

// The hover regions of the top strip, in the order they are tested.
namespace HudTooltip
{
inline constexpr int Money = 0;
inline constexpr int Wood = 1;
inline constexpr int Food = 2;
inline constexpr int ExpertBar = 3;
inline constexpr int ExpertStar = 4;
inline constexpr int Count = 5;
} // namespace HudTooltip

// The player's game speeds; the index is also the id of its button.
namespace GameSpeedIndex
{
inline constexpr int Slow = 1;
inline constexpr int Normal = 2;
inline constexpr int Fast = 3;
inline constexpr int VeryFast = 4;
} // namespace GameSpeedIndex

class Hud : public Widget, public ButtonListener, public BorderDrawer
{
public:
    static constexpr int MenuButtonId = 0;
    static constexpr int SpeedButtonCount = 4;
    // How far the two halves travel when the HUD hides.
    static constexpr float TopHideDistance = 150.0f;
    static constexpr float BottomHideDistance = 170.0f;
    static constexpr float TipFadePerSecond = 6.0f;

    // The level outlives the HUD (it owns it).
    explicit Hud(LevelScreen& level);
    ~Hud() override;
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    void OnShow() override;
    void OnHide() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void DrawBorders(Canvas* canvas, const IntRect& leftArea, const IntRect& rightArea) override;
    using ButtonListener::OnButtonClicked;
    void OnButtonClicked(ButtonBase* button) override;

    // Clicks speed button 0..3 as the player would.
    void ClickButton(int index);
    // A sparkle burst from (x0, y0) to (x1, y1) that belongs to the goal.
    void FlyIcon(int x0, int y0, int x1, int y1, Goal* goal);
    // With null: any icon is under way; else one flies to that goal.
    bool HasFlyingIcons(const Goal* goal) const;
    // An icon has arrived and queued itself for deletion.
    void RemoveFlyingIcon(SparkleBurst* icon);
    // Places the buttons and the goals panel for the current hide factor.
    void UpdateLayout();

    LevelScreen& GetLevel() const { return level; }
    GoalsPanel* GetGoalsPanel() const { return goalsPanel.get(); }
    ImageButton* GetSpeedButton(int index) const;
    // The tooltip text of a region as it would show now.
    WString GetTipText(int tip) const;
    // The counter picture of a resource code (Food 0, Gold 1, Wood 2); null
    // for the others.
    static const char* PanelIconName(int type);

private:
    void SetSpeed(int index);
    void UpdateTooltips(float dt);
    void DrawTopStrip(Canvas* canvas);
    void DrawResourceCounters(Canvas* canvas);
    void DrawCounter(Canvas* canvas, float x, float y, Bitmap* icon, int amount, float scale);
    void DrawGainText(Canvas* canvas, int type, float right, float y);
    void DrawDayDial(Canvas* canvas);
    void DrawExpertBar(Canvas* canvas);
    void DrawExpertStar(Canvas* canvas);
    void DrawBottomPanel(Canvas* canvas);
    void DrawInfoLabels(Canvas* canvas);
    void DrawTooltip(Canvas* canvas);
    void DrawDeveloperOverlay(Canvas* canvas);
    Bitmap* Image(const char* name) const;
    Font* FontNamed(const char* name) const;

    LevelScreen& level;
    GameServices& services;
    std::unique_ptr<GoalsPanel> goalsPanel;
    // Each icon is also a child of the HUD until it arrives; the widget
    // manager deletes the arrived ones.
    std::vector<SparkleBurst*> flyingIcons;
    std::array<std::unique_ptr<ImageButton>, SpeedButtonCount> speedButtons;
    std::unique_ptr<ImageButton> menuButton;
    std::vector<int> counterTypes;
    std::vector<bool> counterShown;
    int hoveredTip = -1;
    int shownTip = -1;
    float tipAlpha = 0.0f;
    std::array<Rect, HudTooltip::Count> tipRegions;
    float barsFactor = 0.0f;
    float hideFactor = 1.0f;
    float clock = 0.0f;
    float twinkleTimer = 10.0f;
    float twinkleX = 0.0f;
    float twinkleY = 0.0f;
    float flashTimer = 10.0f;
    bool borderDrawerAdded = false;
};
