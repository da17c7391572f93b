#pragma once
// A wheat field: one growth cell per square of its footprint, each climbing
// through the kind's growth pictures on its own timer. When every cell is
// ripe the field holds its harvest as a food deposit; villagers sow it while
// it is built and harvest it cell by cell, and it grows again.
//
// Both wheat-field kinds count as WheatFieldBase for every building rule;
// the placed kind stays the kind type (pictures and costs).
#include "game/buildings/Building.h"

class WheatFieldBuilding final : public Building
{
    DECLARE_OBJECT_TYPE(WheatFieldBuilding)

public:
    explicit WheatFieldBuilding(int placedType);

    // The position code of the next cell a villager should work: a cell in
    // stage 2 while the field is being built, else a ripe one, searched from
    // the last cell down; the cell i found gives 3 - i, and none gives 3.
    int FindWorkCell() const;
    // A villager sowed (stage 3) or harvested (stage 0) the cell; an index
    // outside the field is ignored.
    void SetCellState(int index, bool sown);
    // How far the drawn cell has come towards its next picture, 0 to 1.
    float GetGrowthRatio() const;
    // The share of the field's growth past sowing, in steps of 5 percent.
    int GetRipenessPercent() const;

    int GetCellCount() const { return cellStages.GetCount(); }
    int GetCellStage(int index) const { return cellStages[index]; }
    // The number of growth pictures of the kind; the last stage is ripe.
    int GetStageCount() const;

    void GetCost(AmountList& out, int action) const override;
    bool StartAction(int action, bool callWorkers) override;
    void OnEvent(int action) override;
    void OnUpdate(float dt) override;
    void DrawEntity(Canvas* canvas) override;
    void DrawTopPass(Canvas* canvas) override;
    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;

protected:
    void OnPlacementFinished() override;

private:
    // Every cell to the stage, with timer and duration `seconds`.
    void SetAllCells(int stage, float seconds);
    // Every cell to the stage, each with a fresh random period.
    void SetAllCellsRandom(int stage);
    void GrowCells(float dt);

    Array<float> cellTimers{32};
    Array<int> cellStages{32};
    Array<float> cellDurations{32};
    int drawCell = 0;
    // The next stage-2 timer is the field's first: it runs the full period.
    bool firstGrowth = true;
};
