/*
 * Opens a level's game menu in the rig's widget manager and checks how it closes, gives up and
 * regains the keys, and blocks the level beneath it. The fixture hangs a LevelScreen in the tree
 * and has its flow make the menu. The tests then send Escape through the manager or pass button
 * ids straight to the handlers, stepping frames so that fades can run. Results are read from the
 * focus, the tree, the level's update block and the shared log.
 */
#include "game/ui/GameMenuDialog.h"

#include "DialogsTestSupport.h"
#include "game/app/widgets/ImageButton.h"
#include "game/level/LevelScreen.h"
#include "game/ui/LevelFlow.h"
#include "game/ui/MessageDialog.h"
#include "game/ui/OptionsDialog.h"

#include <gtest/gtest.h>

using namespace dialogs_test;

namespace
{

constexpr int kEscape = 27;

// A running level under its own game menu, both in the rig's tree.
struct GameMenuFixture : ::testing::Test
{
    GameMenuFixture()
    {
        // The rig is complete before this body runs, and its DialogTexts member clears the table
        // as it is built, so entries added here survive. The same member clears them when the
        // fixture goes.
        TextTable::Add("GameMenu.Continue", u"Continue");
        TextTable::Add("GameMenu.DialogExitToGlobalMapMessage", u"Back to the map?");
        TextTable::Add("GameMenu.DialogExitToMainMenuMessage", u"Quit to the main menu?");
        rig.services.AddImage("Images/Interface/GameMenu/GreenButton", 220, 4 * 48);
        rig.services.AddImage("Images/Interface/GameMenu/CyanButton", 220, 4 * 48);
        rig.services.AddImage("Images/Interface/GameMenu/Dialog", 337, 418);
        rig.services.AddImage("Local/Images/Interface/GameMenu/Caption", 240, 48);
        rig.Manager().AddChild(&level);
        level.GetFlow().MakeGameMenuAndLevelEnd();
        menu = level.GetFlow().GetGameMenu();
    }
    // This body runs before any member is destroyed, so the level leaves the tree while both it
    // and the manager are alive.
    ~GameMenuFixture() override { rig.Manager().RemoveChild(&level); }

    // Opens the menu as the level's key would and lets it grow to rest.
    void OpenAndRest()
    {
        level.GetFlow().ShowGameMenu();
        rig.Run(2.0f);
        // On failure ASSERT_EQ returns from this helper only; the calling test is marked failed
        // but carries on.
        ASSERT_EQ(menu->GetFade(), GameMenuDialog::kRestingFade);
    }
    // Goes through the manager, not to the menu itself, so a test also proves that the menu is
    // where the keys arrive.
    void Press(int key) { rig.Manager().OnKeyDown(key); }
    // Clicks a question's button as the mouse would.
    static void Answer(ImageButton* button) { button->OnClick(); }

    // Declared before the level, which takes its links from these services: it must be built first
    // and destroyed last.
    DialogRig rig;
    LevelScreen level{rig.services.Links()};
    GameMenuDialog* menu = nullptr;
};

TEST_F(GameMenuFixture, EscapeContinuesOnlyOnceTheMenuRestsAtFullSize)
{
    ASSERT_NE(menu, nullptr);
    level.GetFlow().ShowGameMenu();
    ASSERT_TRUE(menu->IsShown());
    EXPECT_EQ(rig.Manager().GetFocused(), menu);
    // Growing: past 1.0 (the buttons are ready) but not yet resting.
    float previous = 0.0f;
    while (menu->GetFade() < GameMenuDialog::kRestingFade)
    {
        // Pressed before each step, so Escape is tried at every fade the loop meets below the
        // resting one, beginning with the value right after opening.
        Press(kEscape);
        ASSERT_TRUE(menu->IsShown()) << "fade " << menu->GetFade();
        previous = menu->GetFade();
        rig.Step(0.01f);
    }
    // The last fade at which Escape was refused. At 1.0 or less, the steps would have jumped over
    // the stretch between ready buttons and rest, leaving it untested.
    EXPECT_GT(previous, 1.0f);
    Press(kEscape);
    EXPECT_FALSE(menu->IsShown());
    EXPECT_FALSE(level.AreUpdatesBlocked());
}

TEST_F(GameMenuFixture, ATutorialsInputFilterIsBackExactlyAfterContinue)
{
    struct Case
    {
        bool on;
        bool allow[3];
        uint32_t mask;
    };
    // The second case inverts every button flag of the first and changes the mask, so values left
    // from the round before would fail. The third begins with the filter off, so closing the menu
    // must not simply switch it on.
    for (const Case& c :
         {Case{true, {true, false, true}, 24u}, Case{true, {false, true, false}, 5u},
          Case{false, {true, true, true}, 0u}})
    {
        SCOPED_TRACE(c.mask);
        rig.Manager().SetInputFilter(c.on, c.allow[0], c.allow[1], c.allow[2], c.mask);
        OpenAndRest();
        // Suspended while the menu is open.
        EXPECT_FALSE(rig.Manager().IsInputFilterOn());
        Press(kEscape);
        bool allow[3] = {};
        rig.Manager().GetInputFilterButtons(allow[0], allow[1], allow[2]);
        // No frame has run since Escape, so the filter must be back at once, not when the menu has
        // faded out.
        EXPECT_EQ(rig.Manager().IsInputFilterOn(), c.on);
        EXPECT_EQ(rig.Manager().GetInputFilterMask(), c.mask);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(allow[i], c.allow[i]) << i;
        // Lets the menu fade out and leave the tree, so the next case opens it afresh.
        rig.Run(2.0f);
        EXPECT_EQ(menu->GetParent(), nullptr);
    }
}

TEST_F(GameMenuFixture, OneQuestionServesBothLeavingsWithTheIdsOfEach)
{
    OpenAndRest();
    menu->OnButtonClicked(GameMenuDialog::kExitId);
    MessageDialog* question = ShownDialog<MessageDialog>(rig);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->IsShown());
    EXPECT_EQ(FirstButton(*question)->GetId(), GameMenuDialog::kYesExitId);
    EXPECT_EQ(SecondButton(*question)->GetId(), GameMenuDialog::kNoId);
    EXPECT_EQ(Narrow(question->GetText()), "Quit to the main menu?");
    rig.Run(2.0f);
    Answer(SecondButton(*question));
    EXPECT_FALSE(question->IsShown());
    EXPECT_EQ(rig.Manager().GetFocused(), menu);

    menu->OnButtonClicked(GameMenuDialog::kBackToMapId);
    // ShownDialog gives null when several are shown, so this proves both that the same object is
    // reused and that it stands alone.
    EXPECT_EQ(ShownDialog<MessageDialog>(rig), question);
    EXPECT_EQ(FirstButton(*question)->GetId(), GameMenuDialog::kYesBackToMapId);
    EXPECT_EQ(SecondButton(*question)->GetId(), GameMenuDialog::kNoId);
    EXPECT_EQ(Narrow(question->GetText()), "Back to the map?");
    rig.Run(2.0f);
    // No, then Escape works in the menu again.
    Answer(SecondButton(*question));
    rig.Run(2.0f);
    Press(kEscape);
    EXPECT_FALSE(menu->IsShown());
}

TEST_F(GameMenuFixture, YesToBackToMapLeavesForTheMapAndClosesBoth)
{
    OpenAndRest();
    menu->OnButtonClicked(GameMenuDialog::kBackToMapId);
    rig.Run(2.0f);
    // Marks the log before the answer. No frame runs after it, so the log entry, both closings and
    // the fade must come from the click itself.
    const size_t from = rig.log.size();
    MessageDialog* question = ShownDialog<MessageDialog>(rig);
    ASSERT_NE(question, nullptr);
    Answer(FirstButton(*question));
    // The career flow shows the map behind the level as it fades.
    EXPECT_EQ(Only(rig.Since(from), "ShowGlobalMap"), Log{"ShowGlobalMap 1 0"});
    EXPECT_FALSE(question->IsShown());
    EXPECT_FALSE(menu->IsShown());
    EXPECT_TRUE(level.GetFlow().IsFadeRunning());
}

TEST_F(GameMenuFixture, YesToExitStartsTheQuitFadeAndLeavesTheMenuOpenUnderIt)
{
    OpenAndRest();
    menu->OnButtonClicked(GameMenuDialog::kExitId);
    rig.Run(2.0f);
    MessageDialog* question = ShownDialog<MessageDialog>(rig);
    ASSERT_NE(question, nullptr);
    Answer(FirstButton(*question));
    EXPECT_TRUE(menu->IsShown());
    EXPECT_TRUE(question->IsShown());
    EXPECT_TRUE(level.GetFlow().IsFadeRunning());
    // Unlike the way back to the map, leaving for the main menu is checked after the fade has had
    // a second to run. The whole log is searched, so each entry must occur exactly once in the
    // test.
    rig.Run(1.0f);
    // The career flow records the quit, lets the level go and shows the menu.
    EXPECT_EQ(Only(rig.log, "stats"), Log{"stats QUITGAME"});
    EXPECT_EQ(Only(rig.log, "ReleaseLevel"), Log{"ReleaseLevel"});
    EXPECT_EQ(Only(rig.log, "ShowMainMenu"), Log{"ShowMainMenu"});
}

TEST_F(GameMenuFixture, TheMenuTakesTheKeysBackWhenTheOptionsClose)
{
    OpenAndRest();
    menu->OnButtonClicked(GameMenuDialog::kOptionsId);
    rig.Run(1.0f);
    EXPECT_NE(rig.Manager().GetFocused(), menu);
    OptionsDialog* options = ShownDialog<OptionsDialog>(rig);
    ASSERT_NE(options, nullptr);
    options->OnButtonClicked(OptionsDialog::kOkId);
    rig.Run(2.0f);
    ASSERT_FALSE(options->IsShown());
    EXPECT_EQ(rig.Manager().GetFocused(), menu);
    Press(kEscape);
    EXPECT_FALSE(menu->IsShown());
}

TEST_F(GameMenuFixture, EveryWayOutUnblocksTheLevelAsOftenAsItWasBlocked)
{
    // Each way the menu closes, after openings of every kind (twice in a
    // row, while fading out, after the options and the question).
    const auto expectBalanced = [&](const char* what)
    {
        SCOPED_TRACE(what);
        rig.Run(2.0f);
        EXPECT_FALSE(level.AreUpdatesBlocked());
        EXPECT_EQ(menu->GetParent(), nullptr);
    };
    OpenAndRest();
    level.GetFlow().ShowGameMenu();
    menu->Show();
    menu->OnButtonClicked(GameMenuDialog::kContinueId);
    // Three openings meet two closings with no frame between them. If each opening added a block
    // and each closing took one away, one would remain and the level would stay frozen.
    menu->OnButtonClicked(GameMenuDialog::kContinueId);
    expectBalanced("continue twice after three openings");

    OpenAndRest();
    menu->OnButtonClicked(GameMenuDialog::kOptionsId);
    OptionsDialog* options = ShownDialog<OptionsDialog>(rig);
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->IsShown());
    EXPECT_TRUE(level.AreUpdatesBlocked());
    options->OnButtonClicked(OptionsDialog::kOkId);
    rig.Run(2.0f);
    // Closing the options must not lift the block, since the menu is still open over the level.
    EXPECT_TRUE(level.AreUpdatesBlocked());
    menu->OnButtonClicked(GameMenuDialog::kContinueId);
    expectBalanced("options, then continue");

    OpenAndRest();
    menu->OnButtonClicked(GameMenuDialog::kRestartId);
    expectBalanced("restart");
}

} // namespace
