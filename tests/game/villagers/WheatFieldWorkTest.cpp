// Villagers sowing and harvesting a wheat field cell by cell.
#include "VillagerWorkFixture.h"

#include "game/app/resources/BuildingKindResources.h"
#include "game/buildings/BuildingAction.h"
#include "game/buildings/WheatFieldBuilding.h"

namespace
{

constexpr const char* kFieldBalance =
    "<?xml version=\"1.0\"?>\n"
    "<Balance><Constructions>\n"
    "  <MainBuilding squaresOccupied=\"3 3\" maxTenants=\"0\"/>\n"
    "  <WheatField squaresOccupied=\"2 2\" costTime=\"8\" maxConstructors=\"1\" income=\"40\"/>\n"
    "  <BigWheatField squaresOccupied=\"3 3\" costTime=\"9\" maxConstructors=\"1\"/>\n"
    "</Constructions></Balance>\n";

// Villagers and a wheat field whose kind has `stages` growth pictures (with
// four, a sown cell is ripe).
struct FieldWorkTest : VillagerWorkFixture
{
    FieldWorkTest()
    {
        balance.Load(kFieldBalance);
        SetStages(5);
    }
    ~FieldWorkTest() override
    {
        buildingKindResources[BuildingType::WheatField].animationFrames.RemoveAll();
        buildingKindResources[BuildingType::BigWheatField].animationFrames.RemoveAll();
    }
    static void SetStages(int stages)
    {
        for (int kind : {BuildingType::WheatField, BuildingType::BigWheatField})
        {
            auto& frames = buildingKindResources[kind].animationFrames;
            frames.RemoveAll();
            for (int i = 0; i < stages; ++i)
                frames.Add(nullptr);
        }
    }
    WheatFieldBuilding* Field(int kind = BuildingType::WheatField)
    {
        auto* field = dynamic_cast<WheatFieldBuilding*>(PlaceSite(kind, kColumn, kRow));
        EXPECT_NE(field, nullptr);
        return field;
    }
    // A villager at work on the field, standing on the cell's square or
    // beside the field.
    RecordingVillager* Worker(WheatFieldBuilding* field, int cell = -1)
    {
        const int w = field->GetFootprintWidth();
        RecordingVillager* v = cell < 0 ? AddVillagerAt(kColumn - 2, kRow + 4)
                                        : AddVillagerAt(kColumn + cell % w, kRow + cell / w);
        v->Put(StovikTask::Build, field);
        return v;
    }
    // The cell whose square holds the screen point.
    int CellAt(const WheatFieldBuilding* field, const Vector2& point)
    {
        const LevelSquare* square = level.GetGrid().GetSquareAt(point.x, point.y);
        if (square == nullptr)
            return -1;
        const int w = field->GetFootprintWidth();
        return (square->row - kRow) * w + (square->column - kColumn);
    }
    std::vector<int32_t> Actions(const RecordingVillager* v) const
    {
        std::vector<int32_t> out;
        const auto& commands = const_cast<RecordingVillager*>(v)->GetCommands();
        for (int i = 0; i < commands.GetCount(); ++i)
            out.push_back(commands[i].action);
        return out;
    }
    const CreatureCommand& Below(RecordingVillager* v, int depth)
    {
        auto& commands = v->GetCommands();
        return commands[commands.GetCount() - 1 - depth];
    }

    static constexpr int kColumn = 6;
    static constexpr int kRow = 6;
};

// ---- sowing

TEST_F(FieldWorkTest, ASowerTakesTheCellsFromTheLastDownAndSowsWhereItStands)
{
    WheatFieldBuilding* field = Field();
    ASSERT_EQ(field->GetCellCount(), 4);
    field->SetDrawState(BuildingAction::Construct, 0, 0.0f, 8.0f);

    // From beside the field nothing is sown: the last cell is the goal, for a
    // quarter of the 8 s less the walk allowance (100 px at 40 px/s), which
    // leaves the shortest share.
    RecordingVillager* away = Worker(field);
    const Vector2 goal = away->PlanWorkAt(field);
    EXPECT_EQ(CellAt(field, goal), 3);
    EXPECT_EQ(field->GetCellStage(3), 2);
    EXPECT_EQ(Actions(away), (std::vector<int32_t>{StovikAction::Wander, StovikAction::Wait,
                                                   StovikAction::Wait, StovikAction::FacePoint}));
    EXPECT_FLOAT_EQ(Below(away, 1).time, 0.1f);

    // Standing by the last cell, the sower sows it and takes the next one:
    // half the action, a quarter of it done, less 1 s of walking.
    RecordingVillager* on = Worker(field, 3);
    on->SetMoveSpeed(100.0f);
    field->SetDrawState(BuildingAction::Construct, 0, 0.25f, 8.0f);
    const Vector2 next = on->PlanWorkAt(field);
    EXPECT_EQ(field->GetCellStage(3), 3);
    EXPECT_EQ(field->GetCellStage(2), 2);
    EXPECT_EQ(CellAt(field, next), 2);
    EXPECT_FLOAT_EQ(Below(on, 1).time, 1.0f);
    EXPECT_EQ(Below(on, 1).action, StovikAction::Wait);
}

TEST_F(FieldWorkTest, TheFieldsFirstCellIsSownWithoutATimeLimit)
{
    WheatFieldBuilding* field = Field();
    field->SetDrawState(BuildingAction::Construct, 0, 0.5f, 8.0f);
    for (int cell : {3, 2, 1})
        field->SetCellState(cell, true);
    RecordingVillager* v = Worker(field, 0);
    const Vector2 point = v->PlanWorkAt(field);
    // Cell 0 was the last unsown one: sown now, and no cell is left, so the
    // villager stays on cell 0 until the action ends.
    EXPECT_EQ(field->GetCellStage(0), 3);
    EXPECT_EQ(CellAt(field, point), 0);
    EXPECT_FLOAT_EQ(Below(v, 1).time, -1.0f);
}

TEST_F(FieldWorkTest, ACarriedVillagerSowsNothing)
{
    WheatFieldBuilding* field = Field();
    field->SetDrawState(BuildingAction::Construct, 0, 0.0f, 8.0f);
    // Held up by the player over the cell's square.
    struct HeldVillager : RecordingVillager
    {
        HeldVillager() { carrying = true; }
    };
    auto* v = new HeldVillager;
    level.AddEntity(v);
    v->SetMapPosition(level.GetGrid().GridToScreen(kColumn + 1.5f, kRow + 1.5f));
    v->SetMoveSpeed(40.0f);
    v->Put(StovikTask::Build, field);
    v->PlanWorkAt(field);
    EXPECT_EQ(field->GetCellStage(3), 2);
}

// ---- harvest

TEST_F(FieldWorkTest, AHarvesterPausesForItsShareThenPullsTheCellItFaces)
{
    SetStages(4);
    WheatFieldBuilding* field = Field();
    for (int cell = 0; cell < 4; ++cell)
        field->SetCellState(cell, true);
    field->SetDrawState(BuildingAction::Harvest, 0, 0.0f, 8.0f);
    RecordingVillager* v = Worker(field);
    v->SetMoveSpeed(100.0f);
    const Vector2 point = v->PlanWorkAt(field);
    EXPECT_EQ(CellAt(field, point), 3);
    // Bottom up: the idle bottom command, the work, the pause (2 s less 1 s of walking, the pull
    // taking no time here), the pull of cell 3 (code 0), facing the cell.
    EXPECT_EQ(Actions(v), (std::vector<int32_t>{StovikAction::Wander, StovikAction::Wait,
                                                StovikAction::FarmerPause, StovikAction::Harvest,
                                                StovikAction::FacePoint}));
    EXPECT_FLOAT_EQ(Below(v, 2).time, 1.0f);
    EXPECT_EQ(Below(v, 1).number, 0);
    EXPECT_EQ(field->GetCellStage(3), 3);

    // Once it faces the cell, the pull starts and the cell is cleared.
    v->PopCommand();
    ASSERT_EQ(v->GetTopCommand().action, StovikAction::Harvest);
    EXPECT_EQ(field->GetCellStage(3), 0);
    EXPECT_EQ(field->GetCellStage(2), 3);
    EXPECT_EQ(field->FindWorkCell(), 1);
}

TEST_F(FieldWorkTest, OnTheLastRipeCellTheHarvesterPausesWithoutATimeLimit)
{
    SetStages(4);
    WheatFieldBuilding* field = Field();
    field->SetCellState(0, true);
    field->SetDrawState(BuildingAction::Harvest, 0, 0.75f, 8.0f);
    RecordingVillager* v = Worker(field);
    const Vector2 point = v->PlanWorkAt(field);
    EXPECT_EQ(CellAt(field, point), 0);
    EXPECT_FLOAT_EQ(Below(v, 2).time, -1.0f);
    EXPECT_EQ(Below(v, 1).number, 3);
}

TEST_F(FieldWorkTest, OnABigFieldTheHarvesterClearsTheCellItStandsAt)
{
    SetStages(4);
    for (int ripe : {8, 5, 4, 1})
    {
        WheatFieldBuilding* field = Field(BuildingType::BigWheatField);
        ASSERT_EQ(field->GetCellCount(), 9);
        field->SetCellState(ripe, true);
        field->SetDrawState(BuildingAction::Harvest, 0, 0.0f, 9.0f);
        RecordingVillager* v = Worker(field);
        const Vector2 point = v->PlanWorkAt(field);
        EXPECT_EQ(CellAt(field, point), ripe);
        v->PopCommand();
        EXPECT_EQ(field->GetCellStage(ripe), 0) << ripe;
        level.RemoveEntity(v, true);
        level.RemoveEntity(field, true);
    }
}

} // namespace
