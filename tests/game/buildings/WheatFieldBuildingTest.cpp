/*
 * Checks how the cells of a wheat field move through their growth stages, and what the field
 * reports and saves along the way. The fixture fixes the growth period at 10 s and fills the
 * kind's shared picture list, whose length decides which stage is ripe, then makes one field of
 * four cells. Some tests set cells by hand and push time through Grow; others place the field and
 * let its own state drive it. A sown cell stands at stage 3, so with five pictures it has one more
 * stage to go before it is ripe at 4.
 */
#include "game/buildings/WheatFieldBuilding.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelFile.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"

namespace
{
constexpr const char* kFieldBalance = "<?xml version=\"1.0\"?>\n"
                                      "<Balance><Constructions>\n"
                                      "  <WheatField squaresOccupied=\"2 2\" income=\"40\"/>\n"
                                      "</Constructions></Balance>\n";

// A 2 x 2 wheat field on the level whose kind has `stages` growth pictures.
struct WheatFieldFixture : PlacedBuildingsFixture
{
    explicit WheatFieldFixture(int stages = 5)
    {
        balance.Load(kFieldBalance);
        // Both ends of the range are equal, so a period drawn from it is 10 s and the tests can
        // name exact moments.
        Balance::WheatFieldNextAnimPeriod = FloatRange(10.0f, 10.0f);
        SetStages(stages);
        // The cast is unchecked. BothFieldKindsCountAsTheFieldBaseAndHoldADeposit confirms with
        // dynamic_cast that the factory makes this class for the kind.
        field = static_cast<WheatFieldBuilding*>(Make(BuildingType::WheatField));
    }
    ~WheatFieldFixture() override
    {
        // The picture list is global and outlives the fixture, so its null entries must not stay
        // behind for later tests.
        buildingKindResources[BuildingType::WheatField].animationFrames.RemoveAll();
    }
    static void SetStages(int stages)
    {
        auto& frames = buildingKindResources[BuildingType::WheatField].animationFrames;
        // Emptied first, so that a second call replaces the count instead of adding to it: the
        // constructor's 5 followed by 4 gives 4, not 9.
        frames.RemoveAll();
        for (int i = 0; i < stages; ++i)
            frames.Add(nullptr);
    }
    void Grow(float seconds)
    {
        // The tests that use this helper never place the field, so nothing else puts it into its
        // growing state before time passes.
        field->SetDrawState(BuildingAction::WheatFieldIdle, 0, 0.0f, 0.0f);
        field->OnUpdate(seconds);
    }
    std::vector<int> Stages() const
    {
        std::vector<int> out;
        for (int i = 0; i < field->GetCellCount(); ++i)
            out.push_back(field->GetCellStage(i));
        return out;
    }

    WheatFieldBuilding* field = nullptr;
};
} // namespace

TEST(WheatFieldBuildingKind, BothFieldKindsCountAsTheFieldBaseAndHoldADeposit)
{
    for (int kind : {BuildingType::WheatField, BuildingType::BigWheatField})
    {
        std::unique_ptr<Building> made = CreateBuilding(kind);
        // A fatal check, because the lines below dereference the pointer.
        ASSERT_NE(dynamic_cast<WheatFieldBuilding*>(made.get()), nullptr) << kind;
        EXPECT_EQ(made->GetBuildingType(), BuildingType::WheatFieldBase);
        EXPECT_EQ(made->GetKindType(), kind);
        EXPECT_TRUE(made->IsDeposit());
    }
}

// The code is 3 minus the index of the last ripe cell: with cells 0 to 2 sown that is 3 - 2 = 1.
// With no ripe cell the code is 3 as well, the same as for cell 0 alone.
TEST_F(WheatFieldFixture, FindWorkCellCodesTheLastMatchingCellFromThree)
{
    // Four growth pictures: a sown cell (stage 3) is ripe.
    SetStages(4);
    struct Case
    {
        std::vector<bool> sown;
        int code;
    };
    const Case cases[] = {
        {{false, false, false, true}, 0}, {{false, false, true, false}, 1},
        {{true, false, false, false}, 3}, {{false, false, false, false}, 3},
        {{true, true, true, false}, 1},
    };
    for (const Case& c : cases)
    {
        for (int i = 0; i < 4; ++i)
            field->SetCellState(i, c.sown[i]);
        EXPECT_EQ(field->FindWorkCell(), c.code);
    }
    // An index outside the field changes nothing.
    field->SetCellState(4, true);
    // Cells 0 to 2 are still sown from the last case, so the answer must stay 1.
    field->SetCellState(-1, true);
    EXPECT_EQ(field->FindWorkCell(), 1);
}

TEST_F(WheatFieldFixture, GrowthGivesTheFirstStageTwoTheFullPeriodAndLaterOnesThreeSecondsLess)
{
    field->SetCellState(0, true);
    field->SetCellState(1, true);
    // The steps in this test are exact binary fractions, so their sums meet the 7 s and 10 s
    // limits without rounding.
    Grow(10.0f); // 4 4 1 1: the sown cells are ripe, the others sprout
    EXPECT_EQ(Stages(), (std::vector<int>{4, 4, 1, 1}));
    Grow(1.5f); // both sprouts reach stage 2
    EXPECT_EQ(Stages(), (std::vector<int>{4, 4, 2, 2}));
    // The later stage two lasts 7 s...
    Grow(6.5f);
    EXPECT_EQ(Stages(), (std::vector<int>{4, 4, 2, 2}));
    Grow(0.5f);
    EXPECT_EQ(Stages(), (std::vector<int>{4, 4, 2, 3}));
    // (2 + 2 + 0 + 1) / 4 / (5 - 3) x 100 = 62.5, in steps of 5: 65.
    EXPECT_EQ(field->GetRipenessPercent(), 65);
    // Two cells are still short of stage 4, so the field keeps growing; it turns Idle once all
    // four are ripe.
    EXPECT_EQ(field->GetState(), BuildingAction::WheatFieldIdle);
    // ...and the first the full 10 s.
    Grow(2.5f);
    EXPECT_EQ(Stages(), (std::vector<int>{4, 4, 2, 3}));
    Grow(0.5f);
    EXPECT_EQ(Stages(), (std::vector<int>{4, 4, 3, 3}));
}

TEST_F(WheatFieldFixture, ARipeFieldWaitsForItsHarvestWithTheKindsIncome)
{
    for (int i = 0; i < 4; ++i)
        field->SetCellState(i, true);
    Grow(10.0f);
    EXPECT_EQ(Stages(), (std::vector<int>{4, 4, 4, 4}));
    EXPECT_EQ(field->GetState(), BuildingAction::Idle);
    EXPECT_EQ(field->GetResourceDeposit(), 40);
    // Each cell counts its stages above 2: (2 + 2 + 2 + 2) / 4 / (5 - 3) x 100 = 100.
    EXPECT_EQ(field->GetRipenessPercent(), 100);
    // The last ripe cell is number 3, so the code is 3 - 3 = 0.
    EXPECT_EQ(field->FindWorkCell(), 0);
    // The harvest over, every cell starts again on a short sprouting stage.
    field->OnEvent(BuildingAction::Harvest);
    EXPECT_EQ(Stages(), (std::vector<int>{0, 0, 0, 0}));
    // It lasts 1.5 s.
    Grow(1.25f);
    EXPECT_EQ(Stages(), (std::vector<int>{0, 0, 0, 0}));
    Grow(0.25f);
    EXPECT_EQ(Stages(), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(WheatFieldFixture, NoCellGrowsWhileTheScriptPausesTheGame)
{
    level.GetFlow().SetScriptPaused(true);
    // Three full periods, long enough for a clock that ran on during the pause to show.
    Grow(30.0f);
    EXPECT_EQ(Stages(), (std::vector<int>{0, 0, 0, 0}));
    // The cells' first stage still has its whole 10 s to run.
    level.GetFlow().SetScriptPaused(false);
    Grow(9.5f);
    EXPECT_EQ(Stages(), (std::vector<int>{0, 0, 0, 0}));
    Grow(0.5f);
    EXPECT_EQ(Stages(), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(WheatFieldFixture, PlacementSowsOrReadiesTheCellsAndTheSaveKeepsThem)
{
    ASSERT_TRUE(field->PlaceAt(4, 4));
    field->FinishPlacement();
    const int placedStage = field->IsConstructionRequired() ? 2 : 3;
    EXPECT_EQ(Stages(), (std::vector<int>(4, placedStage)));

    // One cell now differs from the rest, so a save that mixed up the cells would be noticed.
    field->SetCellState(1, false);
    GameStateDump dump;
    field->WriteDump(dump, false);
    dump.Rewind();
    auto copy = std::make_unique<WheatFieldBuilding>(BuildingType::WheatField);
    level.AddEntity(copy.get());
    copy->ReadDump(dump, false);
    // Reading must use up exactly the bytes that writing produced; a field handled on one side
    // only would leave some over or run short.
    EXPECT_EQ(dump.GetRemaining(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(copy->GetCellStage(i), field->GetCellStage(i)) << i;
    // release() gives up the pointer, so the unique_ptr does not delete an entity that has been
    // handed to the level to remove.
    level.RemoveEntity(copy.release(), true);
}

TEST_F(WheatFieldFixture, ABuiltFieldGrowsFromItsPlacementAndASiteWaitsForItsSowers)
{
    // A field the level file gives as standing grows: one period takes its
    // cells from sown (3) to ripe (4).
    ASSERT_FALSE(field->IsConstructionRequired());
    ASSERT_TRUE(field->PlaceAt(4, 4));
    field->FinishPlacement();
    EXPECT_EQ(field->GetState(), BuildingAction::WheatFieldIdle);
    // Called directly and not through Grow: FinishPlacement alone must have set the field growing.
    field->OnUpdate(10.5f);
    EXPECT_EQ(Stages(), (std::vector<int>(4, 4)));
    EXPECT_EQ(field->GetState(), BuildingAction::Idle);
    EXPECT_EQ(field->GetResourceDeposit(), 40);

    // A site stays idle and unsown until it is built.
    auto* site = static_cast<WheatFieldBuilding*>(Make(BuildingType::WheatField));
    LevelElement element;
    element.attributes.push_back({u"isConstructionRequired", u"true"});
    // Read before placement, because FinishPlacement picks the cells' stage from this flag: 2 for
    // a site, 3 for a standing field.
    site->ReadXml(element);
    ASSERT_TRUE(site->PlaceAt(8, 8));
    site->FinishPlacement();
    EXPECT_EQ(site->GetState(), BuildingAction::Idle);
    site->OnUpdate(30.0f);
    EXPECT_EQ(site->GetCellStage(0), 2);
}
