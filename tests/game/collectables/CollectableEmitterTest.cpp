/*
 * Checks when an emitter drops its resource, how much it drops and what becomes of the pile
 * beneath it. MakeEmitter builds one from text ranges and puts it on the level; a test then either
 * calls Emit directly or fires the first click and runs frames, since the countdown stands still
 * until that click. Results are read from the pile on the emitter's square, which later drops add
 * to. The save test writes an emitter in two parts and reads them back with its entry to the level
 * in between.
 */
#include "CollectablesFixture.h"

#include "framework/core/Exception.h"
#include "framework/core/WString.h"
#include "game/app/common/ItemType.h"
#include "game/collectables/LevelCollectables.h"
#include "game/level/GameStateDump.h"

#include <set>
#include <string>

namespace
{

using CollectableEmitterTest = CollectablesFixture;

struct EmitterSetUp
{
    const char16_t* count;
    const char16_t* period; // null: none given
    int delay;
};

// Ranges are given as text, either one number or a low and a high end. A null period leaves the
// emitter's own default in place, which is how the single-drop cases are made.
CollectableEmitter* MakeEmitter(CollectablesFixture& f, const EmitterSetUp& setUp, int column,
                                int row)
{
    auto* emitter = new CollectableEmitter();
    emitter->SetResourceType(ItemType::Gold);
    IntRange count;
    count.Parse(WString(setUp.count));
    emitter->SetCount(count);
    if (setUp.period != nullptr)
    {
        IntRange period;
        period.Parse(WString(setUp.period));
        emitter->SetPeriod(period);
    }
    emitter->SetDelay(setUp.delay);
    emitter->SetMapPosition(f.Centre(column, row));
    f.level.AddEntity(emitter);
    return emitter;
}

int GoldOn(CollectablesFixture& f, int column, int row)
{
    const Collectable* pile = Collectable::FirstOnSquare(f.level.GetGrid().GetSquare(column, row));
    // No pile counts as 0, so tests can compare amounts before and after the first drop without a
    // null check.
    return pile != nullptr ? pile->GetContents().GetAmount(ItemType::Gold) : 0;
}

TEST_F(CollectableEmitterTest, ADropIsTheCountRaisedToAMultipleOfFive)
{
    MakeEmitter(*this, {u"7", u"1", 0}, 10, 10);
    FirstClick();
    Run(0.05f);
    EXPECT_EQ(GoldOn(*this, 10, 10), 10);
    // Further drops add to the same pile.
    Run(1.0f);
    EXPECT_EQ(GoldOn(*this, 10, 10), 20);
    EXPECT_EQ(level.GetCollectables().GetItems().size(), 1u);

    // Counts 1 to 5 are raised to 5, 6 to 10 to 10, and 11 and 12 to 15. If the counts are equally
    // likely, 15 comes up in 2 of 12 draws, so 200 draws all but surely show it.
    CollectableEmitter* ranged = MakeEmitter(*this, {u"1 12", nullptr, 0}, 12, 12);
    std::set<int> drops;
    for (int i = 0; i < 200; ++i)
    {
        // The drops pile up on one square, so a single drop is the difference between two
        // readings.
        const int before = GoldOn(*this, 12, 12);
        ranged->Emit();
        drops.insert(GoldOn(*this, 12, 12) - before);
    }
    EXPECT_EQ(drops, (std::set<int>{5, 10, 15}));
}

TEST_F(CollectableEmitterTest, GoldDroppedOnAWoodPileGivesItTheChestLook)
{
    Collectable* wood = Pile(9, 14, ItemType::Wood, 10);
    CollectableEmitter* emitter = MakeEmitter(*this, {u"7", nullptr, 0}, 9, 14);
    emitter->Emit();
    EXPECT_EQ(level.GetCollectables().GetItems().size(), 1u);
    EXPECT_TRUE(wood->IsChest());
    EXPECT_EQ(wood->GetContents().GetAmount(ItemType::Gold), 10);
    EXPECT_EQ(wood->GetRect().w, 50.0f);
    EXPECT_EQ(wood->GetRect().h, 50.0f);
    EXPECT_EQ(wood->GetHotspot(), Vector2(25.0f, 40.0f));
}

TEST_F(CollectableEmitterTest, WithoutAPeriodAboveZeroItDropsOnceAfterItsDelay)
{
    // A range that starts at 0 counts as no period, even though its upper end is 5.
    const EmitterSetUp cases[] = {{u"5", nullptr, 2}, {u"5", u"0 5", 2}};
    int column = 4;
    for (const EmitterSetUp& c : cases)
    {
        SCOPED_TRACE(column);
        MakeEmitter(*this, c, column, 6);
        FirstClick();
        Run(1.9f);
        EXPECT_EQ(GoldOn(*this, column, 6), 0);
        Run(0.2f);
        EXPECT_EQ(GoldOn(*this, column, 6), 5);
        // Twice the longest period of the second case, so a repeated drop would have shown.
        Run(10.0f);
        EXPECT_EQ(GoldOn(*this, column, 6), 5);
        column += 2;
    }
}

TEST_F(CollectableEmitterTest, NothingDropsBeforeThePlayersFirstClick)
{
    CollectableEmitter* emitter = MakeEmitter(*this, {u"5", u"1", 0}, 8, 8);
    Run(3.0f);
    EXPECT_EQ(GoldOn(*this, 8, 8), 0);
    // The countdown must wait at its delay of 0 and not run below it during the 3 s.
    EXPECT_FLOAT_EQ(emitter->GetCountdown(), 0.0f);
    FirstClick();
    Run(0.02f);
    EXPECT_EQ(GoldOn(*this, 8, 8), 5);
}

TEST_F(CollectableEmitterTest, DeactivatingFreezesTheCountdownAndActivatingResumesIt)
{
    CollectableEmitter* emitter = MakeEmitter(*this, {u"5", nullptr, 4}, 8, 12);
    emitter->SetName("vein");
    FirstClick();
    Run(1.0f);
    level.GetCollectables().SetActive("vein", false);
    const float frozen = emitter->GetCountdown();
    // Longer than the 3 s or so left on the countdown, so an emitter that was still running would
    // have dropped by now.
    Run(5.0f);
    EXPECT_FLOAT_EQ(emitter->GetCountdown(), frozen);
    EXPECT_EQ(GoldOn(*this, 8, 12), 0);
    // The different capital shows that names are matched without regard to case.
    level.GetCollectables().SetActive("Vein", true);
    Run(3.1f);
    EXPECT_EQ(GoldOn(*this, 8, 12), 5);
}

TEST_F(CollectableEmitterTest, TheSaveBlockComesBackAndADamagedOneIsRefused)
{
    CollectableEmitter* emitter = MakeEmitter(*this, {u"3 9", u"4 6", 7}, 11, 13);
    emitter->SetName("bush");
    FirstClick();
    Run(1.5f);
    GameStateDump dump;
    emitter->WriteDump(dump, true);
    emitter->WriteDump(dump, false);
    const std::string saved(dump.GetBytes().begin(), dump.GetBytes().end());

    auto restore = [&](const std::string& bytes)
    {
        GameStateDump in;
        in.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
        in.Rewind();
        auto* back = new CollectableEmitter();
        back->ReadDump(in, true);
        // The emitter joins the level between the two parts, the order the second part is read in
        // here.
        level.AddEntity(back);
        back->ReadDump(in, false);
        return back;
    };
    CollectableEmitter* back = restore(saved);
    EXPECT_EQ(back->GetName(), String("bush"));
    EXPECT_FLOAT_EQ(back->GetCountdown(), emitter->GetCountdown());
    EXPECT_EQ(back->GetSquare(), level.GetGrid().GetSquare(11, 13));
    GameStateDump again;
    back->WriteDump(again, true);
    back->WriteDump(again, false);
    // Comparing the bytes also covers saved values that the checks above do not read.
    EXPECT_EQ(std::string(again.GetBytes().begin(), again.GetBytes().end()), saved);

    EXPECT_THROW(restore(saved.substr(0, saved.size() - 2)), Exception);
    // A square off the grid is refused, not folded onto square 0.
    std::string offGrid = saved;
    // The offset counts from the end of the save block, so a field added after this byte would
    // make the test damage something else.
    offGrid[saved.size() - 4] = 90;
    EXPECT_THROW(restore(offGrid), Exception);
}

} // namespace
