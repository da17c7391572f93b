/*
 * Animates and draws one goal's badge, and builds the badge that suits each kind of goal. The
 * panel sets flags and targets such as done, target and blink; OnUpdate moves the matching timers,
 * most of them only while the panel is in the state that owns the animation, and the panel reads
 * them back to learn when it is over. OnDraw changes none of these values: it derives alphas,
 * scales and colours from them. CreateGoalIndicator fills in the picture, icon cell, stars, badge
 * and title once, when the badge is made.
 */
#include "game/hud/GoalIndicator.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/GraphicsInterface.h"
#include "game/app/common/ApproachValue.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/GameServices.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/decor/ParticleEmitter.h"
#include "game/hud/GoalsPanel.h"
#include "game/hud/Hud.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/GoalKinds.h"
#include "game/level/goals/LevelGoals.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kPi = 3.14159265f;
// The middle of the badge, where the particles and the check mark sit.
constexpr float kCentreX = 55.0f;
constexpr float kCentreY = 52.0f;
constexpr int kCentredAcrossAtBottom = 11;
constexpr int kCentred = 15;
const Color kDoneColour(109, 203, 26);

uint8_t Byte(float value)
{
    // The clamp comes before the cast because converting a float outside the range of uint8_t is
    // undefined; 300 becomes 255 and -5 becomes 0.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

} // namespace

GoalIndicator::GoalIndicator(Goal& goal)
    : goal(&goal), level(goal.GetLevel()), services(goal.GetLevel().GetServices())
{
    SetRect(0, 0, Width, Height);
    // The unique_ptr owns the emitter and the child list merely refers to it; the same holds for
    // the second emitter.
    goalCheckedEmitter =
        std::make_unique<ParticleEmitter>(services, level.GetEffects(), ParticlePreset::GoalGlow);
    goalCheckedEmitter->SetPosition(kCentreX, 47);
    AddChild(goalCheckedEmitter.get());
    completeEmitter =
        std::make_unique<ParticleEmitter>(services, level.GetEffects(), ParticlePreset::GoalSwirl);
    completeEmitter->SetPosition(kCentreX, 47);
    AddChild(completeEmitter.get());
}

GoalIndicator::~GoalIndicator()
{
    // Unlinks the emitters while they still exist, since the members are freed before the Widget
    // destructor runs.
    RemoveAllChildren(false, false);
}

bool GoalIndicator::IsShown() const
{
    return goal != nullptr && !goal->IsInvisible() && goal->IsStarted();
}

bool GoalIndicator::IsGoalMet() const
{
    return goal != nullptr && goal->IsMetNow();
}

int GoalIndicator::PanelState() const
{
    // Without a panel the badge counts as idle, so none of the state-driven animations below
    // advance.
    return panel != nullptr ? panel->GetState() : GoalsPanelState::Idle;
}

void GoalIndicator::Flash()
{
    // A badge outside the row or already marked done ignores the request; otherwise a repeated
    // call restarts the two seconds.
    if (IsInRow() && !done)
        flash = 2.0f;
}

void GoalIndicator::OnMouseEnter()
{
    services.PlaySound("Sounds/MouseEnter");
}

void GoalIndicator::OnUpdate(float dt)
{
    const int state = PanelState();
    // The panel sets blink to 2, so at 2 per second it lasts one second.
    if (blink > 0 && state == GoalsPanelState::Completing)
        blink = std::max(blink - 2 * dt, 0.0f);
    if (flash > 0)
        flash = std::max(flash - dt, 0.0f);
    // The check mark waits for the blink to run out, then drops in two thirds of a second. The
    // blink is lowered earlier in this same update, so one very large step finishes both.
    if (done && checkMark < 1 && blink <= 0 && state == GoalsPanelState::Completing)
        checkMark = std::min(checkMark + 1.5f * dt, 1.0f);
    else if (!done && checkMark > 0 && state == GoalsPanelState::Uncompleting)
        checkMark = std::max(checkMark - 1.5f * dt, 0.0f);

    if (target != slot && state == GoalsPanelState::Arranging)
    {
        // A move takes half a second to fade out and half a second to fade in. The position jumps
        // at alpha zero, so the badge is not seen crossing the row.
        slideAlpha -= 2 * dt;
        if (slideAlpha <= 0)
        {
            slideAlpha = 0;
            slot = target;
            // With slot equal to target, the branch below fades the badge back in from the next
            // update on.
            SetPosition(GoalsPanel::SlotWidth * float(slot), 0);
        }
    }
    else if (slideAlpha < 1 && target == slot && state == GoalsPanelState::Arranging)
        slideAlpha = std::min(slideAlpha + 2 * dt, 1.0f);

    if (placed && state == GoalsPanelState::Appearing)
    {
        // The frame fades in first, from 0 to 1 in half a second; the picture and then the texts
        // and small signs follow in the later ranges of the same counter.
        if (appear < 1)
            appear += 2 * dt;
        else if (appear < 2.4f)
        {
            // This phase counts from zero, so the 1 that the frame's phase used up is taken off
            // and put back afterwards.
            float u = appear - 1;
            ApproachValue(u, 1.2f, true, 2 * dt);
            appear = u + 1;
        }
        else if (appear < AppearEnd)
        {
            // Runs from 2.4 to 3 in 0.4 seconds. The cap makes the value land exactly on
            // AppearEnd, which the panel compares against to end the Appearing state.
            appear = std::min(appear + 1.5f * dt, AppearEnd);
            // Goals that appear while the level settles in come silently;
            // the flag waits until then so that later goals still sound.
            if (!soundDone && level.GetClocks().GetRunTime() > 5.0f)
            {
                if (goal != nullptr && !goal->IsInvisible())
                    services.PlaySound("Sounds/goalNew");
                soundDone = true;
            }
        }
    }
    // Written on each update, so the goal also learns when the mouse has left.
    if (goal != nullptr)
        goal->SetHovered(IsHovered());
}

float GoalIndicator::GetIconFit() const
{
    if (icon == nullptr)
        return 1.0f;
    // Starting at 1 means a small picture is never enlarged. The room is 104 by 78: a picture of
    // 130 by 100 gives 0.8 across and 0.78 down, and the smaller one wins.
    float k = 1.0f;
    const float w = float(icon->GetWidth()), h = float(icon->GetHeight());
    if (Width - 6 < w)
        k = (Width - 6) / w;
    // The further 20 keeps the lower part of the badge free for the title.
    if (Height - 6 - 20 < h)
        k = std::min(k, (Height - 6 - 20) / h);
    return k;
}

void GoalIndicator::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    // The three alphas cover the frame, the picture, and the texts with the small signs. A running
    // slide fades all three together and takes precedence over the appear phases; when neither
    // runs, they stay at 255.
    float bgAlpha = 255, iconAlpha = 255, markAlpha = 255, iconScale = 1;
    if (slideAlpha < 1)
        bgAlpha = iconAlpha = markAlpha = 255 * slideAlpha;
    else if (appear < 1)
    {
        bgAlpha = 255 * appear;
        iconAlpha = markAlpha = 0;
    }
    else if (appear < 2.4f)
    {
        // The picture is opaque once appear reaches 2, while it is still growing.
        iconAlpha = 255 * std::min(appear - 1, 1.0f);
        markAlpha = 0;
        // The picture overshoots and settles: its scale reaches 1.2 at appear 2.2, is 1.1 at 2.3
        // and is back to 1 at 2.4, so the next phase starts without a jump.
        iconScale = appear - 1 <= 1.2f ? appear - 1 : 2.4f - (appear - 1);
    }
    else if (appear < AppearEnd)
        markAlpha = 255 * (appear - 2.4f) * 1.666f;
    // The factor 1.666 stretches the last 0.6 of the counter over the full alpha range; at 2.7 the
    // alpha is about 127.
    const Color textColour(done ? kDoneColour : Color::White(), Byte(markAlpha));

    CanvasStateGuard guard(canvas);
    if (blink > 0)
    {
        float whole = 0;
        // Only the fraction of blink counts, so its run from 2 to 0 gives two swells, each peaking
        // at 1.1. At 1.75 the scale is about 1.07.
        const float s = 1 + 0.1f * std::sin(kPi * std::modf(blink, &whole));
        canvas->ScaleAround(s, s, kCentreX, kCentreY);
    }
    if (checkMark > 0)
    {
        // The badge darkens as the mark drops, from 255 down to 155. This branch comes first, so a
        // badge with a check mark shows neither the hover light nor the flash.
        const int k = static_cast<int>(255 - 100 * checkMark);
        canvas->SetSecondaryColor(Color(k, k, k));
        canvas->SetColorMode(ColorModeModulateSecondary);
    }
    else if (IsHovered())
    {
        canvas->SetSecondaryColor(Color(50, 50, 50));
        canvas->SetColorMode(ColorModeAddSecondary);
    }
    else if (flash > 0)
    {
        // One soft pulse per second that starts and ends at zero: flash 2 gives 0, 1.5 gives the
        // peak of 50, and 1 gives 0 again.
        const int g = static_cast<int>(50 * (1 - std::cos(2 * kPi * flash)) / 2);
        canvas->SetSecondaryColor(Color(g, g, g));
        canvas->SetColorMode(ColorModeAddSecondary);
    }
    canvas->DrawImageColored(services.GetImage("Images/Hud/GoalButton"),
                             Color::White(Byte(bgAlpha)), -1, -4);
    if (icon != nullptr)
    {
        CanvasStateGuard iconGuard(canvas);
        // Fit and pop-in scale are multiplied, so a picture that had to be shrunk still grows and
        // overshoots in proportion.
        const float k = GetIconFit() * iconScale;
        canvas->ScaleAround(k, k, kCentreX, 42);
        canvas->DrawImageColored(icon, Color::White(Byte(iconAlpha)),
                                 kCentreX - float(icon->GetWidth()) / 2,
                                 42 - float(icon->GetHeight()) / 2);
    }
    if (iconColumn >= 0)
    {
        if (Bitmap* sheet = services.GetImage("Images/Constructions/ActionIcons"))
        {
            CanvasStateGuard cellGuard(canvas);
            canvas->ScaleAround(0.7f, 0.7f, 12, 5);
            // Cells are 60 wide and 60 high, but the rows lie 120 apart; column 9, row 1 is cut
            // from 540, 120.
            canvas->DrawImagePartColored(
                Rect(60.0f * float(iconColumn), 120.0f * float(iconRow), 60, 60),
                Rect(-15, -21, 60, 60), sheet, Color::White(Byte(markAlpha)));
        }
    }
    // Each further star sits 11 to the right of the one before: 71, 82, 93.
    for (int k = 0; k < stars; ++k)
        canvas->DrawImageColored(services.GetImage("Images/Hud/GoalStar"),
                                 Color::White(Byte(markAlpha)), 71.0f + 11.0f * float(k), -11);
    if (badge > 0)
    {
        // Level 1 has its own sign; any higher level gets the second one.
        Bitmap* sign = services.GetImage(badge == 1 ? "Images/Constructions/HappinessSign1"
                                                    : "Images/Constructions/HappinessSign2");
        if (sign != nullptr)
        {
            CanvasStateGuard signGuard(canvas);
            canvas->ScaleAround(0.7f, 0.7f, 101, 20);
            canvas->DrawImageColored(sign, Color::White(Byte(markAlpha)),
                                     101 - float(sign->GetWidth()) / 2,
                                     20 - float(sign->GetHeight()) / 2);
        }
    }
    if (Font* font = services.GetFont("Fonts/Goal"))
    {
        // Without progress text the title sits at 57; with it the title moves up to 46, leaving
        // the strip from 68 for the progress.
        if (progress.empty())
        {
            if (!title.empty())
                font->DrawTextInRect(title, Rect(3, 57, 104, 26), canvas, textColour,
                                     kCentredAcrossAtBottom, 0.0f);
        }
        else
        {
            if (!title.empty())
                font->DrawTextInRect(title, Rect(3, 46, 104, 26), canvas, textColour,
                                     kCentredAcrossAtBottom, 0.0f);
            font->DrawTextInRect(progress, Rect(3, 68, 104, 13), canvas, textColour, kCentred,
                                 0.0f);
        }
    }
    if (checkMark > 0)
    {
        if (Bitmap* mark = services.GetImage("Images/Items/Pack/CheckMark"))
        {
            CanvasStateGuard markGuard(canvas);
            // The darkening set above is still in force here, so colour mode and colour are set
            // anew or the mark would be dimmed with the badge.
            canvas->SetColorMode(ColorModeModulate);
            canvas->SetSecondaryColor(Color::White());
            float alpha = markAlpha;
            if (checkMark < 1)
            {
                // The mark falls onto the badge by shrinking from four times its size to its own;
                // at 0.5 it is 2.5 times as large and half opaque.
                const float s = 4 - 3 * checkMark;
                canvas->ScaleAround(s, s, kCentreX, kCentreY);
                alpha *= checkMark;
            }
            canvas->DrawImageColored(mark, Color::White(Byte(alpha)),
                                     kCentreX - float(mark->GetWidth()) / 2,
                                     kCentreY - float(mark->GetHeight()) / 2);
        }
    }
}

// ---- the indicator of each kind of goal

namespace
{

// A building kind's first still picture, else its first animation frame.
Bitmap* KindPicture(int type)
{
    // The kind is used as an index into the table, so anything outside it is turned away first.
    // The null result leaves the badge without a picture, which OnDraw accepts.
    if (type < 0 || type >= BuildingKindCount)
        return nullptr;
    const BuildingKindResources& kind = buildingKindResources[type];
    if (kind.images.GetCount() > 0)
        return kind.images[0];
    if (kind.animationFrames.GetCount() > 0)
        return kind.animationFrames[0];
    return nullptr;
}

// The cells of the action-icon sheet the badges show (column, row).
struct Cell
{
    int column, row;
};
// OnDraw skips the cell when the column is negative.
constexpr Cell kNoCell{-1, 0};
constexpr Cell kConstructCell{11, 0};
constexpr Cell kUpgradeCell{0, 0};
constexpr Cell kRepairCell{0, 1};
constexpr Cell kFireCell{6, 0};
constexpr Cell kDemolishCell{5, 0};
constexpr Cell kHarvestCell{1, 0};
constexpr Cell kForSaleCell{2, 0};
constexpr Cell kWorkersCell{12, 0};
constexpr Cell kEnemyCell{9, 1};

// The first resource of a list that has a counter picture.
Bitmap* ResourcePicture(GameServices& services, const AmountList& amounts)
{
    // Order decides: entries without a counter picture are passed over, and the first one that has
    // a name ends the search.
    for (const AmountEntry& entry : amounts)
        if (const char* name = Hud::PanelIconName(entry.id))
            return services.GetImage(name);
    return nullptr;
}

} // namespace

std::unique_ptr<GoalIndicator> CreateGoalIndicator(Goal& goal)
{
    LevelScreen& level = goal.GetLevel();
    GameServices& services = level.GetServices();
    if (auto* group = dynamic_cast<GoalGroup*>(&goal))
    {
        // A group shows as its first member, under the group's own title.
        if (group->GetMemberIds().GetCount() == 0)
            return nullptr;
        Goal* first = level.GetGoals().FindById(group->GetMemberIds()[0]);
        // A group that names itself first would otherwise make the call below recurse without end.
        if (first == nullptr || first == &goal)
            return nullptr;
        // The member may be a group too, in which case the call goes down another level. This
        // indicator serves only as a source of values and is dropped on return.
        std::unique_ptr<GoalIndicator> indicator = CreateGoalIndicator(*first);
        if (indicator == nullptr)
            return nullptr;
        // Bound to the group and not to the member, so visibility, progress and completion are
        // asked of the group.
        auto shown = std::make_unique<GoalIndicator>(goal);
        shown->SetIcon(indicator->GetIcon());
        shown->SetIconCell(indicator->GetIconColumn(), indicator->GetIconRow());
        shown->SetStars(indicator->GetStars());
        shown->SetBadge(indicator->GetBadge());
        shown->SetTitle(goal.GetDescription());
        return shown;
    }

    auto indicator = std::make_unique<GoalIndicator>(goal);
    indicator->SetTitle(goal.GetDescription());
    Cell cell = kNoCell;
    if (auto* buildingGoal = dynamic_cast<BuildingGoal*>(&goal))
    {
        // Set before the switch, so a case that chooses its own picture replaces this one.
        indicator->SetIcon(KindPicture(buildingGoal->GetBuildingKind()));
        // A negative number of upgrades or happiness level counts as none.
        indicator->SetStars(std::max(buildingGoal->GetUpgrades(), 0));
        indicator->SetBadge(std::max(buildingGoal->GetHappinessLevel(), 0));
    }
    switch (goal.GetKind())
    {
    case GoalKind::OwnBuilding:
        cell = kConstructCell;
        break;
    case GoalKind::UpgradeBuilding:
        cell = kUpgradeCell;
        break;
    case GoalKind::RepairBuilding:
        cell = kRepairCell;
        break;
    case GoalKind::PutOutFire:
        cell = kFireCell;
        break;
    case GoalKind::RemoveGarbage:
        indicator->SetIcon(KindPicture(BuildingType::GarbageBig));
        cell = kDemolishCell;
        break;
    case GoalKind::SolvePuzzle:
        if (auto* puzzle = dynamic_cast<SolvePuzzleGoal*>(&goal))
            indicator->SetIcon(KindPicture(puzzle->GetPuzzleKind()));
        break;
    case GoalKind::ExhaustSources:
        // Kinds numbered from TreeBase upwards share the forest picture; lower ones show their
        // own.
        if (auto* sources = dynamic_cast<ExhaustSourcesGoal*>(&goal))
            indicator->SetIcon(sources->GetSourceKind() >= BuildingType::TreeBase
                                   ? services.GetImage("Images/Hud/GoalIcon_Forest")
                                   : KindPicture(sources->GetSourceKind()));
        cell = kHarvestCell;
        break;
    case GoalKind::KickAway:
        indicator->SetIcon(KindPicture(BuildingType::Hut));
        cell = kForSaleCell;
        break;
    case GoalKind::Income:
        if (auto* income = dynamic_cast<IncomeGoal*>(&goal))
            indicator->SetIcon(ResourcePicture(services, income->GetAmounts()));
        break;
    case GoalKind::CollectResources:
        if (auto* collect = dynamic_cast<CollectResourcesGoal*>(&goal))
            indicator->SetIcon(ResourcePicture(services, collect->GetAmounts()));
        break;
    case GoalKind::Population:
        indicator->SetIcon(services.GetImage("Images/Hud/GoalIcon_Humans"));
        break;
    case GoalKind::GetWorkers:
        indicator->SetIcon(services.GetImage("Images/Hud/GoalIcon_Humans"));
        cell = kWorkersCell;
        break;
    case GoalKind::MeetWishes:
        indicator->SetIcon(services.GetImage("Images/Hud/GoalIcon_WishAny"));
        break;
    case GoalKind::KillEnemies:
        indicator->SetIcon(services.GetImage("Images/Hud/GoalIcon_EnemySavage"));
        cell = kEnemyCell;
        break;
    case GoalKind::PickupItems:
        indicator->SetIcon(services.GetImage("Images/Hud/GoalIcon_Chest"));
        break;
    default:
        break;
    }
    // Kinds that chose no cell, including those the switch doesn't name, pass column -1 here.
    indicator->SetIconCell(cell.column, cell.row);
    return indicator;
}
