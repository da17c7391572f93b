/*
 * Runs a crop as a grid of cells that climb through growth pictures on separate timers. Three
 * arrays of equal length hold a cell's timer, duration and stage, and one index, row times width
 * plus column, reaches the same cell in them. OnUpdate lets GrowCells advance the cells while the
 * field is in WheatFieldIdle; once the last cell ripens the field turns Idle with a deposit, and
 * the harvest event sends the cells back to stage 0. Drawing walks the same cells and passes the
 * current one to GetGrowthRatio through drawCell.
 */
#include "game/buildings/WheatFieldBuilding.h"

#include "framework/core/MathUtils.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/level/GameEventListener.h"
#include "game/level/GameEventListenerList.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelScreen.h"

#include <algorithm>

DEFINE_OBJECT_TYPE(WheatFieldBuilding, Building, nullptr);

namespace
{
// Sprouting stages 0 and 1 and the ripe field's wait run this long.
constexpr float kShortStage = 1.5f;
// Every stage-2 period after the field's first one is this much shorter.
constexpr float kRegrowthHeadStart = 3.0f;
} // namespace

WheatFieldBuilding::WheatFieldBuilding(int placedType) : Building(placedType)
{
    SetDeposit(true);
    SetGroupType(BuildingType::WheatFieldBase);
    // A negative footprint side counts as zero, so such a field simply has no cells.
    const int cells = std::max(GetFootprintWidth(), 0) * std::max(GetFootprintHeight(), 0);
    for (int i = 0; i < cells; ++i)
    {
        // Timer and duration start equal, which makes the growth ratio begin at 0.
        const float period = Balance::WheatFieldNextAnimPeriod.GetRandom();
        cellTimers.Add(period);
        cellDurations.Add(period);
        cellStages.Add(0);
    }
}

int WheatFieldBuilding::GetStageCount() const
{
    return buildingKindResources[GetKindType()].animationFrames.GetCount();
}

// A ripe cell at index 2 gives code 1. Cell 0 and a field with nothing to work both give 3, so the
// code alone does not tell them apart.
int WheatFieldBuilding::FindWorkCell() const
{
    const int wanted = GetState() == BuildingAction::Construct ? 2 : GetStageCount() - 1;
    for (int i = cellStages.GetCount() - 1; i >= 0; --i)
        if (cellStages[i] == wanted)
            return 3 - i;
    return 3;
}

void WheatFieldBuilding::SetCellState(int index, bool sown)
{
    if (index < 0 || index >= cellStages.GetCount())
        return;
    // The timer and duration stay as they were; SetAllCells and SetAllCellsRandom are the ones
    // that set stage and time together.
    cellStages[index] = sown ? 3 : 0;
}

// Works on the cell in drawCell, which DrawEntity sets before it asks. With a duration of 20 and 2
// seconds left, r is 0.9; a cell in stage 2 or later then gives (0.9 - 0.75) / 0.25 = 0.6, while
// an earlier stage gives 0.9.
float WheatFieldBuilding::GetGrowthRatio() const
{
    if (drawCell < 0 || drawCell >= cellStages.GetCount() || cellDurations[drawCell] <= 0.0f)
        return 0.0f;
    float r = 1.0f - cellTimers[drawCell] / cellDurations[drawCell];
    // A growing field changes its look only over the last quarter of a stage.
    if (cellStages[drawCell] >= 2)
        r = r <= 0.75f ? 0.0f : (r - 0.75f) / 0.25f;
    return std::clamp(r, 0.0f, 1.0f);
}

int WheatFieldBuilding::GetRipenessPercent() const
{
    const int cells = cellStages.GetCount();
    const int growingStages = GetStageCount() - 3;
    // A kind with three pictures or fewer has no stages past sowing.
    if (cells == 0 || growingStages <= 0)
        return 0;
    int sum = 0;
    for (int i = 0; i < cells; ++i)
        sum += std::max(cellStages[i] - 2, 0);
    // With six pictures there are 3 growing stages. Four cells in stages 5, 4, 3 and 2 add up to 3
    // + 2 + 1 + 0 = 6, so the share is 6 / 4 / 3 * 100 / 5 = 10 and the result is 50 percent.
    const float share = static_cast<float>(sum) / static_cast<float>(cells) /
                        static_cast<float>(growingStages) * 100.0f / 5.0f;
    return 5 * static_cast<int>(Round(share));
}

void WheatFieldBuilding::GetCost(AmountList& out, int action) const
{
    if (action == BuildingAction::Construct)
    {
        out = Balance::BigWheatFieldConstructionCost;
        return;
    }
    Building::GetCost(out, action);
}

bool WheatFieldBuilding::StartAction(int action, bool callWorkers)
{
    // This comes before the base call because it needs the state that is being cancelled. Work
    // already done is undone: cells harvested so far turn ripe again, and cells sown so far go
    // back to stage 2, where FindWorkCell looks for them.
    if (action == BuildingAction::Cancel)
    {
        if (GetState() == BuildingAction::Harvest)
            SetAllCellsRandom(GetStageCount() - 1);
        else if (GetState() == BuildingAction::Construct)
            SetAllCellsRandom(2);
    }
    return Building::StartAction(action, callWorkers);
}

void WheatFieldBuilding::OnEvent(int action)
{
    Building::OnEvent(action);
    // Finishing the construction counts the whole field as sown, whichever cells the villagers
    // reached. Finishing a harvest likewise clears every cell and starts the short sprouting
    // stage.
    if (action == BuildingAction::Construct)
        for (int i = 0; i < cellStages.GetCount(); ++i)
            cellStages[i] = 3;
    else if (action == BuildingAction::Harvest)
        SetAllCells(0, kShortStage);
}

void WheatFieldBuilding::OnPlacementFinished()
{
    // Stage 2 is the unsown stage that FindWorkCell offers to sowers; stage 3 is what sowing
    // leaves behind.
    const int stage = IsConstructionRequired() ? 2 : 3;
    for (int i = 0; i < cellStages.GetCount(); ++i)
        cellStages[i] = stage;
    // A field that stands built grows from the start; a site waits for its
    // sowers (a restore puts the saved state back afterwards).
    if (!IsConstructionRequired())
        ResetState();
}

void WheatFieldBuilding::SetAllCells(int stage, float seconds)
{
    for (int i = 0; i < cellStages.GetCount(); ++i)
    {
        cellStages[i] = stage;
        cellTimers[i] = seconds;
        cellDurations[i] = seconds;
    }
}

void WheatFieldBuilding::SetAllCellsRandom(int stage)
{
    for (int i = 0; i < cellStages.GetCount(); ++i)
    {
        const float period = Balance::WheatFieldNextAnimPeriod.GetRandom();
        cellStages[i] = stage;
        cellTimers[i] = period;
        cellDurations[i] = period;
    }
}

void WheatFieldBuilding::OnUpdate(float dt)
{
    Building::OnUpdate(dt);
    // Growth stands still during construction, harvest and a paused game, since the timers are
    // counted down in GrowCells alone.
    if (GetState() != BuildingAction::WheatFieldIdle || level == nullptr ||
        LinkOf(level->GetFlow()).IsGamePaused())
        return;
    GrowCells(dt);
}

// Moves a cell up by at most one stage per call and then, when the whole field is ripe, hands it
// over for harvest. It uses level without a test, so the caller must have checked it as OnUpdate
// does.
void WheatFieldBuilding::GrowCells(float dt)
{
    const int ripe = GetStageCount() - 1;
    const int cells = cellStages.GetCount();
    for (int i = 0; i < cells; ++i)
    {
        cellTimers[i] -= dt;
        // A ripe cell waits here for the others; its timer runs on below zero without effect.
        if (cellTimers[i] > 0.0f || cellStages[i] >= ripe)
            continue;
        const int stage = ++cellStages[i];
        float next = kShortStage;
        if (stage == 2)
        {
            next = Balance::WheatFieldNextAnimPeriod.GetRandom();
            // The flag belongs to the field, not to a cell: the first cell to reach stage 2 clears
            // it, and the cells after it already get the period shortened by 3 seconds.
            if (!firstGrowth)
                next -= kRegrowthHeadStart;
            firstGrowth = false;
        }
        else if (stage >= 3)
            next = Balance::WheatFieldNextAnimPeriod.GetRandom();
        cellTimers[i] = next;
        cellDurations[i] = next;
    }
    for (int i = 0; i < cells; ++i)
        if (cellStages[i] < ripe)
            return;
    // Every cell is ripe: the field waits for its harvest.
    SetAllCells(std::max(ripe, 0), kShortStage);
    // Leaving WheatFieldIdle is what stops OnUpdate from calling this method again for the ripe
    // field.
    SetState(BuildingAction::Idle);
    const auto& levels = Balance::GetBuildingKind(GetKindType()).levels;
    SetResourceDeposit(levels.GetCount() > 0 ? levels[0].income : 0);
    // The event goes out last, so that listeners find the field idle and its deposit filled.
    level->GetEventListeners().FireConstructionEvent(ConstructionEvent::Replenished, this);
}

void WheatFieldBuilding::DrawEntity(Canvas* canvas)
{
    if (canvas == nullptr || level == nullptr)
        return;
    const Array<Bitmap*>& frames = buildingKindResources[GetKindType()].animationFrames;
    const int count = frames.GetCount();
    const int width = GetFootprintWidth();
    const int height = GetFootprintHeight();
    // The screen steps for one column and one row are differences of grid points, which takes the
    // grid's own origin out of them.
    const Vector2 origin = level->GetGrid().GridToScreen(0.0f, 0.0f);
    const Vector2 columnStep = level->GetGrid().GridToScreen(1.0f, 0.0f) - origin;
    const Vector2 rowStep = level->GetGrid().GridToScreen(0.0f, 1.0f) - origin;
    const bool operational = IsOperational();
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j)
        {
            // This must stay the index order the cell arrays use in the rest of the drawing, as
            // GetGrowthRatio reads drawCell below.
            drawCell = j * width + i;
            if (drawCell >= cellStages.GetCount())
                continue;
            const int k = cellStages[drawCell];
            // A stage without a picture falls back on the first one. The last stage has no
            // following picture, so next equals shown and the fade below is skipped.
            Bitmap* shown = k >= 0 && k < count ? frames[k] : (count > 0 ? frames[0] : nullptr);
            Bitmap* next = k + 1 >= 0 && k + 1 < count ? frames[k + 1] : shown;
            SetShownPictures(shown, next);
            // The ground under the field is drawn once, with its first cell.
            const bool first = i == 0 && j == 0;
            SetGroupType(first || !operational ? BuildingType::WheatFieldBase
                                               : BuildingType::WheatFieldNoDraw);
            canvas->PushState();
            const Vector2 shift =
                columnStep * static_cast<float>(i) + rowStep * static_cast<float>(j);
            canvas->Translate(shift.x, shift.y);
            // The base class draws one cell per call, so pictures, group and offset have to be set
            // before it.
            Building::DrawEntity(canvas);
            const float ratio = GetGrowthRatio();
            if (ratio > 0.0f && next != shown && GetState() == BuildingAction::WheatFieldIdle)
                DrawFadedPicture(canvas, next, ratio);
            canvas->PopState();
        }
    // The loop may have left the group at WheatFieldNoDraw; the building rules expect the base
    // group between draws.
    SetGroupType(BuildingType::WheatFieldBase);
}

void WheatFieldBuilding::DrawTopPass(Canvas* canvas)
{
    if (canvas == nullptr || level == nullptr)
        return;
    if (Bitmap* border =
            level->GetServices().GetImage("Images/Constructions/WheatField/WheatFieldBorder"))
        canvas->DrawImage(border, -34.0f, -4.0f);
}

// Each cell is stored as timer, stage, duration, with no cell count in front. ReadDump has to take
// the values in the same order.
void WheatFieldBuilding::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    Building::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    for (int i = 0; i < cellStages.GetCount(); ++i)
    {
        dump.WriteInt(cellTimers[i]);
        dump.WriteInt(int32_t(cellStages[i]));
        dump.WriteInt(cellDurations[i]);
    }
    dump.WriteByte(firstGrowth);
}

void WheatFieldBuilding::ReadDump(GameStateDump& dump, bool identityOnly)
{
    Building::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    const int ripe = GetStageCount() - 1;
    // The number of cells comes from the constructor's footprint, not from the save, so the field
    // must have the same footprint as when it was written.
    for (int i = 0; i < cellStages.GetCount(); ++i)
    {
        int32_t stage = 0;
        dump.ReadInt(cellTimers[i]);
        dump.ReadInt(stage);
        dump.ReadInt(cellDurations[i]);
        // A stage past the kind's pictures would stall the growth for good.
        cellStages[i] = std::clamp(static_cast<int>(stage), 0, std::max(ripe, 0));
    }
    dump.ReadByte(firstGrowth);
}

void Building::DrawFadedPicture(Canvas* canvas, Bitmap* shown, float opacity)
{
    if (canvas == nullptr || shown == nullptr || level == nullptr)
        return;
    const Color base = BaseColour();
    // Opacity scales the alpha of the building's own colour: 0.6 on an alpha of 255 gives 153, and
    // a half transparent building gets a fainter overlay.
    const float a = std::clamp(opacity, 0.0f, 1.0f) * static_cast<float>(base.alpha);
    DrawCentred(canvas, shown, Color(base, static_cast<int>(a)));
}
