#pragma once
// The row of goal badges at the bottom right of the HUD: one indicator per
// goal of the level, of which the visible, started ones stand side by side.
// New goals pop in at the end of the open ones; a met goal is marked and
// moves behind the goals still open, and back to the front when it is lost
// again. A hovered badge shows the goal's full title above the row.
#include "framework/gui/Widget.h"

#include <memory>
#include <vector>

class Goal;
class GoalIndicator;
class Hud;

namespace GoalsPanelState
{
inline constexpr int Idle = 0;
inline constexpr int Appearing = 1;
inline constexpr int Completing = 2;
inline constexpr int Uncompleting = 3;
inline constexpr int Arranging = 4;
} // namespace GoalsPanelState

class GoalsPanel : public Widget
{
public:
    static constexpr float SlotWidth = 120.0f;

    explicit GoalsPanel(Hud& hud);
    ~GoalsPanel() override;
    GoalsPanel(const GoalsPanel&) = delete;
    GoalsPanel& operator=(const GoalsPanel&) = delete;

    void OnShow() override;
    void OnHide() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;

    void StepAppear();
    void StepArrange();
    void StepComplete();
    void StepUncomplete();

    int GetState() const { return state; }
    // The badge of the goal; null when it has none.
    GoalIndicator* FindIndicator(const Goal* goal) const;

private:
    void UpdateIndicators(float dt);
    bool LevelRanOneSecond() const;

    Hud& hud;
    int state = GoalsPanelState::Idle;
    std::vector<std::unique_ptr<GoalIndicator>> indicators;
    int openCount = 0;
    float tipAlpha = 0.0f;
    int tipIndex = -1;
};
