/*
 * Checks the sequence that ends a level: caption letters that pop up, then a box with score lines
 * and a Next button, or the credits in its place. The fixture puts a level and a screen on a test
 * rig, registers the pictures and writes a letters file. A test calls Show, moves time on with the
 * rig and reads the screen's getters, the rig's log or the drawn quads. The letters file has to be
 * in its final state before Show, because that is when the screen reads it. Times add up, so one
 * Run depends on those before it.
 */
#include "game/ui/LevelEndScreen.h"
#include "framework/app/KeyCodes.h"

#include "DialogsTestSupport.h"
#include "game/app/common/ItemType.h"
#include "game/app/widgets/ImageButton.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/level/StovikCodes.h"
#include "game/ui/CreditsDialog.h"
#include "tests/game/support/LevelEndShow.h"
#include "tests/game/support/RestoredLevel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace dialogs_test;

namespace
{

// Element and attribute names match whatever their case, and elements other than Letter are
// skipped, so this text yields two definitions. The one named "Bee" serves the B of the caption.
const char* const kLetters = "<?xml version=\"1.0\"?>\n"
                             "<Letters>\n"
                             "  <Letter name=\"A\" image=\"A\" offsetX=\"0\" offsetY=\"0\"/>\n"
                             "  <LETTER NAME=\"Bee\" Image=\"B\" OFFSETX=\"2\" offsety=\"5\"/>\n"
                             "  <Other name=\"C\" image=\"A\"/>\n"
                             "</Letters>\n";

// A level whose goals are met, with its level-end screen reading the
// fixture's letters.
struct LevelEndFixture : ::testing::Test
{
    // The members are built before this body runs, so the screen already exists when the caption
    // text and the letters file arrive. That works because both are looked up at Show, not at
    // construction.
    LevelEndFixture()
    {
        TextTable::Add("LevelEnd.BigCaption", u"AB\nA");
        rig.services.AddImage("Local/Images/Interface/LevelEnd/Letters/A", 40, 60);
        rig.services.AddImage("Local/Images/Interface/LevelEnd/Letters/B", 30, 60);
        rig.services.AddImage("Images/Interface/LevelEnd/Stripe", 320, 26);
        rig.Manager().AddChild(&level);
        rig.Run(1.0f); // the level's own fade in
        folder.Write(LevelEndScreen::kLettersFile, kLetters);
    }
    // The rig is declared before the level and outlives it, so the level leaves the manager here,
    // before it is destroyed.
    ~LevelEndFixture() override { rig.Manager().RemoveChild(&level); }

    // Villagers on the level, each happy after a visit met its wish.
    void MakeHappyVillagers(int count)
    {
        // The villagers stand 20 apart, at x 400, 420 and so on. Starting the wish timer and then
        // stopping it is what begins the happy period that the spacing test scores.
        for (int i = 0; i < count; ++i)
        {
            auto* villager = new Stovik(WString(u"Guest"), i % 2, nullptr);
            level.AddEntity(villager);
            villager->SetMapPosition(400.0f + 20.0f * static_cast<float>(i), 400.0f);
            villager->StartTimer(EffectBathWish);
            villager->StopTimer(EffectBathWish, 0, false);
        }
    }

    bool AnyPopping() const
    {
        // With no letters placed the answer is false too, which is why the click test asserts true
        // before it expects false.
        const auto& placed = screen.GetPlacedLetters();
        return std::any_of(placed.begin(), placed.end(),
                           [](const LevelEndScreen::PlacedLetter& l) { return l.popping; });
    }

    // The order of these members matters. The working folder needs the temporary folder, and the
    // level and screen need the rig's services. Destruction runs in reverse, so the screen goes
    // before the level it refers to.
    LogCapture logs;
    TempFolder folder;
    // The screen reads its letters from the game's folder: this one.
    WorkingFolder inFolder{folder.Folder()};
    DialogRig rig;
    LevelScreen level{rig.services.Links()};
    LevelEndScreen screen{rig.services, level};
};

TEST_F(LevelEndFixture, ACaptionOfTwoLinesPutsTheSecondEightyPixelsLowerEachCentred)
{
    screen.Show(false);
    ASSERT_EQ(screen.GetLetterDefinitions().size(), 2u);
    const auto& placed = screen.GetPlacedLetters();
    ASSERT_EQ(placed.size(), 3u);
    // Line 0: A (40 wide) then B 2 further on (30 wide, 2 more after it):
    // 72 wide, so it starts at 512 - 36.
    EXPECT_FLOAT_EQ(placed[0].x, 476.0f);
    // The first line stands at y 200. B adds its own offsetY of 5 and lands at 205, and the second
    // line lies 80 lower, at 280.
    EXPECT_FLOAT_EQ(placed[0].y, 200.0f);
    EXPECT_FLOAT_EQ(placed[1].x, 476.0f + 42.0f);
    EXPECT_FLOAT_EQ(placed[1].y, 205.0f);
    // Line 1: A alone, centred on its own width.
    EXPECT_EQ(placed[2].line, 1);
    EXPECT_FLOAT_EQ(placed[2].x, 512.0f - 20.0f);
    EXPECT_FLOAT_EQ(placed[2].y, 280.0f);
    for (const auto& letter : placed)
    {
        // The delays are checked against a range, so the test holds for whatever values the
        // letters were given between 0.5 and 2 seconds.
        EXPECT_GE(letter.delay, 0.5f);
        EXPECT_LE(letter.delay, 2.0f);
        EXPECT_FLOAT_EQ(letter.scale, 0.2f);
    }
    // No letter pops up before half a second.
    rig.Run(0.48f);
    EXPECT_FALSE(AnyPopping());
    EXPECT_EQ(rig.Manager().GetFocused(), &screen);
}

// One layout to expect: the y of the part lines from top to bottom, and the y of the total below
// them. The name becomes part of the test's name.
struct SpacingCase
{
    const char* name;
    bool hidden; // the hidden-object part is above 0
    std::vector<float> ys;
    float totalY;
};

class LevelEndSpacing : public LevelEndFixture, public testing::WithParamInterface<SpacingCase>
{
};

TEST_P(LevelEndSpacing, FivePartsAboveZeroTightenTheLinesAndFewerKeepThirtyTwo)
{
    level.GetEconomy().SetResourceAmount(ItemType::Food, 100);
    MakeHappyVillagers(2);
    level.GetProperties().SetExpertTime(600.0f);
    level.GetEconomy().AddConstructionScore(7);
    // The hidden-object score comes with a save that holds one; the level
    // made from it shows its own level-end screen.
    std::unique_ptr<RestoredLevel> restored;
    // Declared after the restored level so that it is destroyed first; the screen is built on that
    // level.
    std::unique_ptr<LevelEndScreen> restoredScreen;
    LevelEndScreen* shown = &screen;
    if (GetParam().hidden)
    {
        // The restored level is made from the fixture's level, so food, villagers, expert time and
        // construction score have to be set before this.
        restored = std::make_unique<RestoredLevel>(level, 300, rig.services.Links(), folder);
        ASSERT_NE(restored->Get(), nullptr) << logs.All();
        restoredScreen = std::make_unique<LevelEndScreen>(rig.services, *restored->Get());
        shown = restoredScreen.get();
    }
    shown->Show(false);
    const auto lines = shown->LayOutScoreLines();
    // The extra line is the total, which comes last. The loop below stops one short of it, and its
    // part and place are checked separately.
    ASSERT_EQ(lines.size(), GetParam().ys.size() + 1);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
    {
        EXPECT_FLOAT_EQ(lines[i].x, 366.0f);
        EXPECT_FLOAT_EQ(lines[i].y, GetParam().ys[i]) << i;
    }
    EXPECT_EQ(lines.back().part, LevelEndScreen::PartTotal);
    EXPECT_FLOAT_EQ(lines.back().y, GetParam().totalY);
    EXPECT_EQ(lines[0].part, LevelEndScreen::PartResources);
    EXPECT_EQ(lines[1].part, LevelEndScreen::PartConstruction);
    // Two villagers' happy periods, at 50 points each.
    EXPECT_EQ(shown->GetScore(LevelEndScreen::PartHappiness), 100);
    // The total is the sum of the parts: 50 for the 100 food, 100 for happiness, 6000 with the
    // expert time at 600 and 7 for construction. That makes 6157, or 6457 with the 300 of the
    // hidden-object part.
    EXPECT_EQ(shown->GetScore(LevelEndScreen::PartTotal),
              50 + 100 + 6000 + 7 + (GetParam().hidden ? 300 : 0));

    // Once every line has counted up, each stripe lies 13 above its line.
    shown->OnMouseDown(0, 0, 1);
    rig.Run(12.0f);
    // Adding 13 turns a stripe's top back into the y of its line, for example 206 into 219.
    // Comparing whole lists also checks the number of stripes and their order. As the picture is
    // 26 high, a stripe is centred on its line's y.
    std::vector<float> stripes;
    for (const DrawnQuad& quad :
         rig.draw.DrawOf(*shown, rig.services.GetImage("Images/Interface/LevelEnd/Stripe")))
        stripes.push_back(quad.destination.y + 13.0f);
    std::vector<float> expected = GetParam().ys;
    expected.push_back(GetParam().totalY);
    EXPECT_EQ(stripes, expected);
}

// With five parts the lines lie 29 apart (219 to 248), with four parts 32 apart (230 to 262), and
// the total follows at the same distance. The last argument names the cases, and gtest needs those
// names to be unique.
INSTANTIATE_TEST_SUITE_P(Cases, LevelEndSpacing,
                         testing::Values(SpacingCase{"five", true, {219, 248, 277, 306, 335}, 364},
                                         SpacingCase{"four", false, {230, 262, 294, 326}, 358}),
                         [](const testing::TestParamInfo<SpacingCase>& info)
                         { return info.param.name; });

TEST_F(LevelEndFixture, AClickDuringTheCaptionSendsTheLettersAwayAndTheBoxComesASecondLater)
{
    // The latest delay is 2 seconds, so at 2.1 the caption is up. The caption timer stays 0 while
    // the caption stands and starts at 0.01 on the click. The box is still closed 0.9 seconds
    // later, growing at 1.1 and full at 1.5, and Next works only from then.
    screen.Show(false);
    rig.Run(2.1f);
    ASSERT_TRUE(AnyPopping());
    EXPECT_EQ(screen.GetCaptionTimer(), 0.0f);
    rig.Click(100, 100);
    EXPECT_FALSE(AnyPopping());
    EXPECT_FLOAT_EQ(screen.GetCaptionTimer(), 0.01f);
    rig.Run(0.9f);
    EXPECT_EQ(screen.GetFade(), 0.0f);
    EXPECT_FALSE(AnyPopping());
    rig.Run(0.2f);
    EXPECT_GT(screen.GetFade(), 0.0f);
    EXPECT_FALSE(NextButtonReady(screen));
    rig.Run(0.4f);
    EXPECT_EQ(screen.GetFade(), 1.0f);
    EXPECT_TRUE(NextButtonReady(screen));
    // The letters have shrunk out of sight.
    for (const auto& letter : screen.GetPlacedLetters())
        EXPECT_FLOAT_EQ(letter.scale, 0.2f);
}

TEST_F(LevelEndFixture, ACaptionLeavesByItselfWhenTheFirstLetterHasStoodFiveSeconds)
{
    screen.Show(false);
    // Starts above the longest possible delay of 2 seconds, so the minimum comes from a letter.
    // With a first delay of 0.5 the caption still stands at 5.4 seconds and is leaving at 5.6.
    float first = 10.0f;
    for (const auto& letter : screen.GetPlacedLetters())
        first = std::min(first, letter.delay);
    rig.Run(first + 4.9f);
    EXPECT_EQ(screen.GetCaptionTimer(), 0.0f);
    rig.Run(0.2f);
    EXPECT_GT(screen.GetCaptionTimer(), 0.0f);
    EXPECT_FALSE(AnyPopping());
}

TEST_F(LevelEndFixture, WithoutItsLettersFileTheScreenLogsItAndTheBoxStillComes)
{
    std::filesystem::remove(folder.PathOf(LevelEndScreen::kLettersFile));
    // Takes a reference on the loop, so that the count dropping to 0 after Next can be seen.
    level.GetSound().ChangeAmbientSound(LevelSound::LevelCompleteLoop, true);
    screen.Show(false);
    EXPECT_GE(logs.Count(LevelEndScreen::kLettersFile), 1);
    EXPECT_TRUE(screen.GetPlacedLetters().empty());
    rig.Run(1.5f);
    EXPECT_EQ(screen.GetFade(), 1.0f);
    ASSERT_TRUE(NextButtonReady(screen));
    // Next: the level-end loop is lowered, the box fades out, leaves and the
    // level ends.
    const size_t from = rig.log.size();
    rig.Manager().OnKeyDown(platform::Key::Return);
    EXPECT_FALSE(screen.IsShown());
    EXPECT_EQ(level.GetSound().GetAmbientRefCount(LevelSound::LevelCompleteLoop), 0);
    // A second Return while the box fades out must not lower the loop again; the screen already
    // counts as not shown.
    rig.Manager().OnKeyDown(platform::Key::Return);
    EXPECT_EQ(level.GetSound().GetAmbientRefCount(LevelSound::LevelCompleteLoop), 0);
    rig.Run(0.5f);
    EXPECT_EQ(screen.GetParent(), nullptr);
    // The won level is recorded and the map comes behind it.
    EXPECT_EQ(Only(rig.Since(from), "stats"), Log{"stats VICTORY"});
    EXPECT_EQ(Only(rig.Since(from), "ShowGlobalMap").size(), 1u);
}

TEST_F(LevelEndFixture, LettersThatNameNoLetterOrAPathAreLeftOut)
{
    // Both entries without a name are dropped. The one whose image is a path stays as a definition
    // with an empty image, so the A's of the caption still take up room. Two definitions remain.
    folder.Write(LevelEndScreen::kLettersFile,
                 "<L><Letter name=\"\" image=\"A\"/><Letter image=\"A\"/>"
                 "<Letter name=\"A\" image=\"../../Secret\"/><Letter name=\"B\" image=\"B\"/></L>");
    screen.Show(false);
    const auto& definitions = screen.GetLetterDefinitions();
    ASSERT_EQ(definitions.size(), 2u);
    EXPECT_TRUE(definitions[0].image.IsEmpty());
    EXPECT_EQ(logs.Count("not a plain name"), 1);
    // The refused path must not have been asked of the services either, so no entry in the log may
    // contain it.
    for (const std::string& entry : rig.log)
        EXPECT_EQ(entry.find("Secret"), std::string::npos) << entry;
    // The letter without a picture takes 50 x 50.
    const auto& placed = screen.GetPlacedLetters();
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].image, nullptr);
    EXPECT_FLOAT_EQ(placed[0].width, 50.0f);
}

} // namespace

namespace
{

TEST_F(LevelEndFixture, OnTheEndingLevelTheCreditsComeInsteadOfTheBox)
{
    CreditsDialog credits(rig.services, rig.services.careerFlow, rig.host);
    screen.SetCreditsDialog(&credits);
    screen.Show(true);
    rig.Run(2.1f);
    rig.Click(100, 100);
    rig.Run(0.9f);
    EXPECT_FALSE(credits.IsShown());
    rig.Run(0.2f);
    EXPECT_TRUE(credits.IsShown());
    rig.Run(3.0f);
    // The box never comes: Next stays out of reach, also for the keys.
    EXPECT_EQ(screen.GetFade(), 0.0f);
    EXPECT_FALSE(NextButtonReady(screen));
    // Goes to the screen directly, so the key reaches it whichever widget has the focus.
    screen.OnKeyDown(platform::Key::Return);
    EXPECT_TRUE(screen.IsShown());
    // The credits are a local of this test and the rig outlives them, so they have to leave the
    // manager first.
    rig.Manager().RemoveChild(&credits);
}

} // namespace
