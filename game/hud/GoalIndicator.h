#pragma once
// The badge of one goal in the goals panel: its picture or action icon, the
// small stars and happiness sign of what the goal asks, its title and
// progress, and the animations the panel drives: popping in when the goal
// appears, a blink, particles and a dropping check mark when it is met, a
// fade out and in when it moves to another place in the row, and a flash
// when a character points the player to it.
#include "framework/core/WString.h"
#include "framework/gui/Widget.h"

#include <memory>

class Bitmap;
class GameServices;
class Goal;
class GoalsPanel;
class LevelScreen;
class ParticleEmitter;

class GoalIndicator : public Widget
{
public:
    static constexpr float Width = 110.0f;
    static constexpr float Height = 104.0f;
    // The appear animation runs from 0 to this.
    static constexpr float AppearEnd = 3.0f;

    // The goal outlives its indicator or lets it know when it goes.
    explicit GoalIndicator(Goal& goal);
    ~GoalIndicator() override;
    GoalIndicator(const GoalIndicator&) = delete;
    GoalIndicator& operator=(const GoalIndicator&) = delete;

    // Draws the player's eye for two seconds while the goal is open.
    void Flash();
    void OnMouseEnter() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;

    // What the goal sets.
    void SetTitle(const WString& text) { title = text; }
    void SetIcon(Bitmap* picture) { icon = picture; }
    // A cell of the action-icon sheet; column -1 for none.
    void SetIconCell(int column, int row)
    {
        iconColumn = column;
        iconRow = row;
    }
    void SetStars(int count) { stars = count; }
    void SetBadge(int level) { badge = level; }

    Goal* GetGoal() const { return goal; }
    void SetPanel(GoalsPanel* owner) { panel = owner; }
    // Taking part: the goal is visible and started.
    bool IsShown() const;
    bool IsInRow() const { return GetParent() != nullptr; }
    bool IsGoalMet() const;

    const WString& GetTitle() const { return title; }
    const WString& GetProgress() const { return progress; }
    Bitmap* GetIcon() const { return icon; }
    int GetIconColumn() const { return iconColumn; }
    int GetIconRow() const { return iconRow; }
    int GetStars() const { return stars; }
    int GetBadge() const { return badge; }
    // The scale that fits the picture inside the badge.
    float GetIconFit() const;

    // The panel's bookkeeping.
    bool done = false;
    bool placed = false;
    int slot = 0;
    int target = 0;
    float appear = 0.0f;
    float checkMark = 0.0f;
    float slideAlpha = 1.0f;
    float blink = 0.0f;
    float flash = 0.0f;
    bool soundDone = false;
    WString progress;

    ParticleEmitter* GetCompleteEmitter() const { return completeEmitter.get(); }
    ParticleEmitter* GetCheckedEmitter() const { return goalCheckedEmitter.get(); }

private:
    int PanelState() const;

    Goal* goal;
    LevelScreen& level;
    GameServices& services;
    GoalsPanel* panel = nullptr;
    WString title;
    Bitmap* icon = nullptr;
    int iconColumn = -1;
    int iconRow = 0;
    int stars = 0;
    int badge = 0;
    std::unique_ptr<ParticleEmitter> goalCheckedEmitter;
    std::unique_ptr<ParticleEmitter> completeEmitter;
};

// The indicator of a goal, with the picture, icon cell, stars and badge of
// its kind; null for a goal that shows none (a group without members).
std::unique_ptr<GoalIndicator> CreateGoalIndicator(Goal& goal);
