/*
 * Runs the row of goal badges as a small state machine. From Idle, a new badge leads through
 * Appearing back to Idle, while a goal newly met, or no longer met, leads through Completing or
 * Uncompleting into Arranging, where badges change places, and then to Idle. The Step methods set
 * the state, slots and targets; the indicators read that state in their own OnUpdate and animate,
 * and the steps poll them for the end. openCount rises with each badge added or reopened, falls
 * with each one marked done, and gives a newly met goal its target slot.
 */
#include "game/hud/GoalsPanel.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "game/app/common/GameServices.h"
#include "game/decor/ParticleEmitter.h"
#include "game/hud/GoalIndicator.h"
#include "game/hud/Hud.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"

#include <algorithm>

namespace
{

constexpr float kTipFadePerSecond = 6.0f;
// Long enough for every animation of the indicators to end at once.
constexpr float kSettleStep = 1000.0f;
constexpr int kCentred = 15;
const Color kTipTextColour(97, 63, 15);

} // namespace

GoalsPanel::GoalsPanel(Hud& hud) : hud(hud) {}

GoalsPanel::~GoalsPanel()
{
    // The unique_ptrs in indicators own the badges, so the child links go before the vector frees
    // them.
    RemoveAllChildren(false, false);
    // Each indicator copies its hover state into its goal on update; once the indicators are gone,
    // they can no longer clear it.
    for (const auto& indicator : indicators)
        if (Goal* goal = indicator->GetGoal())
            goal->SetHovered(false);
}

bool GoalsPanel::LevelRanOneSecond() const
{
    return hud.GetLevel().GetClocks().GetRunTime() > 1.0f;
}

GoalIndicator* GoalsPanel::FindIndicator(const Goal* goal) const
{
    for (const auto& indicator : indicators)
        if (indicator->GetGoal() == goal)
            return indicator.get();
    return nullptr;
}

void GoalsPanel::OnShow()
{
    openCount = 0;
    // Hiding unlinks the badges but keeps them, so a later show uses the same ones.
    if (indicators.empty())
        for (const std::unique_ptr<Goal>& goal : hud.GetLevel().GetGoals().GetAll())
        {
            // A goal may show no badge at all (a group without members).
            std::unique_ptr<GoalIndicator> indicator = CreateGoalIndicator(*goal);
            if (indicator == nullptr)
                continue;
            indicator->SetPanel(this);
            indicators.push_back(std::move(indicator));
        }
    // Everything stands in place at once: a level shown again, or a fresh
    // one, never replays the animations of what happened before.
    StepAppear();
    // Steps and updates alternate because each animation runs only in its own state: the first
    // StepAppear attaches the badges, this update runs them through, and the second StepAppear
    // returns to Idle before StepComplete marks met goals. The step of 1000 takes a fresh badge's
    // appear from 0 to 2000 in its first branch, past the one that plays the new-goal sound.
    UpdateIndicators(kSettleStep);
    StepAppear();
    StepComplete();
    UpdateIndicators(kSettleStep);
    StepComplete();
    StepArrange();
    UpdateIndicators(kSettleStep);
}

void GoalsPanel::OnHide()
{
    RemoveAllChildren(false, false);
}

void GoalsPanel::UpdateIndicators(float dt)
{
    for (const auto& indicator : indicators)
        indicator->OnUpdate(dt);
}

void GoalsPanel::OnUpdate(float dt)
{
    // An index of -1, or one beyond the list, means there is no tip.
    GoalIndicator* tipped = tipIndex >= 0 && size_t(tipIndex) < indicators.size()
                                ? indicators[size_t(tipIndex)].get()
                                : nullptr;
    if (tipAlpha < 1 && tipped != nullptr && tipped->IsHovered())
        tipAlpha = std::min(tipAlpha + kTipFadePerSecond * dt, 1.0f);
    else if (tipped != nullptr && !tipped->IsHovered())
    {
        // The tip stays with its badge until it has faded, a sixth of a second from full. Only
        // then is the index freed, and the loop below may pick another hovered badge in the same
        // update.
        tipAlpha -= kTipFadePerSecond * dt;
        if (tipAlpha <= 0)
        {
            tipAlpha = 0;
            tipIndex = -1;
        }
    }
    for (size_t i = 0; i < indicators.size(); ++i)
    {
        GoalIndicator& indicator = *indicators[i];
        if (!indicator.IsShown())
            continue;
        if (tipIndex == -1 && indicator.IsHovered())
            tipIndex = static_cast<int>(i);
        if (indicator.IsInRow())
            indicator.progress = indicator.GetGoal()->GetProgressText();
    }
    // Each test reads state afresh, so a step that leaves Idle shuts out the later steps that
    // don't belong to the new state. A goal that starts appearing therefore goes before one that
    // was just met.
    if (state == GoalsPanelState::Idle || state == GoalsPanelState::Appearing ||
        state == GoalsPanelState::Arranging)
        StepAppear();
    if (state == GoalsPanelState::Idle || state == GoalsPanelState::Arranging)
        StepArrange();
    if (state == GoalsPanelState::Idle || state == GoalsPanelState::Completing)
        StepComplete();
    if (state == GoalsPanelState::Idle || state == GoalsPanelState::Uncompleting)
        StepUncomplete();
}

void GoalsPanel::StepAppear()
{
    bool finished = state == GoalsPanelState::Appearing;
    int shifts = 0;
    for (const auto& item : indicators)
    {
        GoalIndicator& i = *item;
        if (!i.IsShown())
            continue;
        if (state == GoalsPanelState::Appearing && i.placed && i.IsInRow() &&
            i.appear < GoalIndicator::AppearEnd)
            finished = false;
        if (i.IsInRow())
            continue;
        // The new badge goes right behind the highest slot of an open one: with open badges in 0
        // and 1 the place is 2, with none it is 0.
        int a = 0;
        bool any = false;
        for (const auto& other : indicators)
            if (other->IsShown() && other->placed && other->IsInRow() && !other->done)
            {
                a = any ? std::max(a, other->slot) : other->slot;
                any = true;
            }
        // Room made earlier in this pass is added, so a second new goal asks for the place after
        // the first one's.
        a = (any ? a + 1 : 0) + shifts;
        if (state == GoalsPanelState::Idle || state == GoalsPanelState::Arranging)
        {
            // A met goal stands where the new one goes: the row makes room first.
            for (const auto& j : indicators)
            {
                if (j.get() == &i || !j->IsShown() || !j->placed || !j->done || j->target != a)
                    continue;
                // With a met goal at 2 and the new one bound for 2, the met goal and those behind
                // it move on by one, here to 3.
                for (const auto& k : indicators)
                    if (k->IsShown() && k->target >= a)
                        ++k->target;
                state = GoalsPanelState::Arranging;
                ++shifts;
                break;
            }
        }
        // While the row makes room the new badge stays unattached; a later pass in Idle finds its
        // place free and adds it.
        if (state != GoalsPanelState::Idle && state != GoalsPanelState::Appearing)
            continue;
        state = GoalsPanelState::Appearing;
        AddChild(&i);
        i.placed = true;
        i.slot = i.target = a;
        ++openCount;
        i.SetPosition(SlotWidth * float(a), 0);
    }
    if (finished)
        state = GoalsPanelState::Idle;
}

void GoalsPanel::StepArrange()
{
    if (state != GoalsPanelState::Arranging)
        return;
    // A badge has settled once it stands in its target slot and has faded back in. One that hasn't
    // keeps the whole panel in Arranging.
    for (const auto& i : indicators)
        if (i->IsShown() && i->IsInRow() && (i->slideAlpha < 1 || i->target != i->slot))
            return;
    state = GoalsPanelState::Idle;
}

void GoalsPanel::StepComplete()
{
    // Can be true only in the state this step owns, so a pass in Idle with nothing to mark doesn't
    // push the panel into Arranging.
    bool finished = state == GoalsPanelState::Completing;
    for (const auto& item : indicators)
    {
        GoalIndicator& i = *item;
        if (!i.IsShown() || !i.IsInRow())
            continue;
        if (i.done && i.IsGoalMet() && i.checkMark < 1)
            finished = false;
        if (i.done || !i.IsGoalMet())
            continue;
        // The goal is marked when the icons flying to the row have landed.
        if (hud.HasFlyingIcons(nullptr))
            continue;
        state = GoalsPanelState::Completing;
        // Goals met in the level's first second are marked without sound or particles.
        const bool settled = LevelRanOneSecond();
        if (settled)
            hud.GetLevel().GetServices().PlaySound("Sounds/goalChecked");
        i.done = true;
        --openCount;
        i.blink = 2;
        if (ParticleEmitter* emitter = i.GetCompleteEmitter();
            emitter != nullptr && !emitter->IsActive() && settled)
            emitter->Start();
        // A met goal moves behind the open ones. With three open badges and the one at 0 met,
        // openCount becomes 2, those at 1 and 2 get targets 0 and 1, and the met one gets 2.
        if (i.target != openCount)
        {
            for (const auto& j : indicators)
                if (j.get() != &i && j->IsShown() && j->IsInRow() && j->target > i.target &&
                    j->target <= openCount)
                    --j->target;
            i.target = openCount;
        }
    }
    if (finished)
        state = GoalsPanelState::Arranging;
}

void GoalsPanel::StepUncomplete()
{
    bool finished = state == GoalsPanelState::Uncompleting;
    for (const auto& item : indicators)
    {
        GoalIndicator& i = *item;
        if (!i.IsShown() || !i.IsInRow())
            continue;
        if (!i.done && !i.IsGoalMet() && i.checkMark > 0)
            finished = false;
        if (!i.done || i.IsGoalMet())
            continue;
        state = GoalsPanelState::Uncompleting;
        i.done = false;
        ++openCount;
        // Already first, or directly behind the open ones, the badge can stay where it is. With
        // open badges at 0 and 1 and met ones at 2 and 3, reopening 2 moves nothing, while
        // reopening 3 sends it to 0 and the other three up by one.
        if (i.target == 0 || i.target == openCount - 1)
            continue;
        for (const auto& j : indicators)
            if (j.get() != &i && j->IsShown() && j->IsInRow() && j->target >= 0 &&
                j->target < i.target)
                ++j->target;
        i.target = 0;
    }
    if (finished)
        state = GoalsPanelState::Arranging;
}

void GoalsPanel::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr || tipIndex < 0 || size_t(tipIndex) >= indicators.size())
        return;
    GoalIndicator& tipped = *indicators[size_t(tipIndex)];
    if (!tipped.IsInRow() || tipped.GetGoal() == nullptr)
        return;
    GameServices& services = hud.GetLevel().GetServices();
    const uint8_t a = static_cast<uint8_t>(std::clamp(tipAlpha, 0.0f, 1.0f) * 255.0f);
    canvas->DrawImageColored(services.GetImage("Images/Hud/GoalTip"), Color::White(a), 7, -88);
    if (Font* font = services.GetFont("Fonts/TrebuchetMSBold10"))
        font->DrawTextInRect(tipped.GetGoal()->GetTitle(), Rect(17, -80, 319, 48), canvas,
                             Color(kTipTextColour, a), kCentred, 0.0f);
}
