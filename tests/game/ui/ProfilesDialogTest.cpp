/*
 * Drives the profile list dialog with simulated clicks and keys, and checks what it draws, which
 * buttons it offers and which host calls it makes. A DialogRig supplies the services, the host,
 * the widget manager and one shared log. Host calls land in that log in order, mixed with sounds
 * and cursor changes, so a test clears it before the action it measures and filters it afterwards.
 * Clicks go to fixed screen positions and the selection is read back from the drawn mark, so both
 * need the dialog run to full size after Show.
 */
#include "game/ui/ProfilesDialog.h"

#include "DialogsTestSupport.h"
#include "game/app/widgets/ImageButton.h"
#include "game/ui/TextInputDialog.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

using namespace dialogs_test;

namespace
{
// Expected host calls, in order, when the selected profile becomes the current one. The order is
// part of the contract: the save comes before anything is reloaded, and the profile changes
// between the two reloads, so the second one already runs with the new player.
const Log kApplyCalls(const std::string& name)
{
    return {"SavePlayerProfiles", "ReloadMenuLevel 1", "SetCurrentProfile " + name,
            "UpdateWelcomeText", "ReloadMenuLevel 0"};
}

// The dialog's controls where the player finds them: its children while it
// is shown; null for one it does not show.
ImageButton* ButtonOf(const ProfilesDialog& dialog, ProfilesDialog::ButtonId id)
{
    return FindButton<ImageButton>(&dialog, id);
}

// The list's buttons, one a profile, top to bottom.
std::vector<ImageButton*> ProfileButtons(const ProfilesDialog& dialog)
{
    // Profile buttons are told from New, Delete and Ok by their ids alone, which start at
    // kFirstProfileId. The tests index the result by row, so they depend on the search returning
    // the rows in list order.
    return FindInTree<ImageButton>(&dialog, [](const ImageButton& button)
                                   { return button.GetId() >= ProfilesDialog::kFirstProfileId; });
}

// The player the list shows selected: the name on the profile button that the
// selected mark is drawn over (at full size); "none" without a mark.
std::string SelectedIn(DialogRig& rig, ProfilesDialog& dialog)
{
    Bitmap* mark = rig.services.GetImage("Images/Interface/Profiles/Profile_selected");
    const std::vector<DrawnQuad> marks = rig.draw.DrawOf(dialog, mark);
    if (marks.empty())
        return "none";
    // More than one mark gives a text such as "2 marks", which matches no profile name, so the
    // failed comparison itself says what was drawn.
    if (marks.size() > 1)
        return std::to_string(marks.size()) + " marks";
    // Positions are compared exactly, without a tolerance. While the dialog is still popping in,
    // the mark is drawn scaled and would match no button.
    for (ImageButton* button : ProfileButtons(dialog))
        if (button->GetX() == marks[0].destination.x && button->GetY() == marks[0].destination.y)
            return ShownCaption(rig, *button);
    return "a mark beside the list";
}

struct ProfilesFixture : ::testing::Test
{
    // Declared first, so it is built before the menu that uses its log and destroyed after the
    // dialog and the menu.
    DialogRig rig;
    // Held by pointer because the dialog is created in the constructor body, after the host has
    // its profiles, and is destroyed before the menu is detached.
    std::unique_ptr<ProfilesDialog> dialog;
    // Stands for the main menu panel that reloading the menu level brings to
    // the front.
    Backdrop menu{rig.log};

    ProfilesFixture()
    {
        TextTable::Add("Profiles.New", u"New");
        TextTable::Add("Profiles.Delete", u"Delete");
        TextTable::Add("Profiles.AlreadyExistsMessage", u"Taken");
        TextTable::Add("Profiles.ConfirmDelete.Text", u"Sure?");
        for (const char* name : {"Ann", "Bob", "Cid"})
            rig.host.AddProfile(name);
        // Ann is current in the fixture's tests, so selecting Bob or Cid is a real change while Ok
        // on the untouched list is not.
        rig.host.current = rig.host.profiles[0].get();
        // With false as the last argument the name entry takes letters and digits; the limits test
        // passes true and gets the Latin letters rule instead.
        dialog = std::make_unique<ProfilesDialog>(rig.services, rig.host, false);
        // The menu joins the manager before the dialog is shown, so a shown dialog starts out in
        // front of it.
        rig.Manager().AddChild(&menu);
    }
    // The menu is a plain member that the manager holds as a child. Detaching it here, while both
    // still exist, keeps the manager from being left with a destroyed child, since members
    // declared after the rig die before it.
    ~ProfilesFixture() override
    {
        dialog.reset();
        if (menu.GetParent())
            menu.GetParent()->RemoveChild(&menu);
    }
    // Half a second brings the dialog to full size, so click positions and marks line up. The log
    // is cleared last, so a test sees nothing that opening wrote.
    void Open()
    {
        dialog->Show();
        rig.Run(0.5f);
        rig.log.clear();
    }
    // Host calls only (no sounds, clicks or backdrop).
    Log Calls() const
    {
        Log out;
        // rfind with position 0 is a test for a prefix: entries that begin with "sound" or
        // "cursor" are dropped, the others keep their order.
        for (const std::string& e : rig.log)
            if (e.rfind("sound", 0) != 0 && e.rfind("cursor", 0) != 0 && e != "backdrop")
                out.push_back(e);
        return out;
    }
    // Aims at the middle of a 30 pixel row. Index 2 gives (419, 309), inside Cid's row, which
    // spans y 294 to 324.
    void ClickProfile(size_t index) { rig.Click(296 + 23 + 100, 161 + 73 + int(index) * 30 + 15); }
    // 0 is New, 1 Delete, 2 Ok. The result is the middle of a 144 wide button: for Delete x is 296
    // + 2 + 137 + 72 = 507, inside 435 to 579.
    void ClickButton(int which) { rig.Click(296 + 2 + 137 * which + 72, 161 + 258 + 20); }
    std::string Selected() { return SelectedIn(rig, *dialog); }
};
} // namespace

TEST_F(ProfilesFixture, LayoutListsEveryProfileUnderTheCaption)
{
    dialog->Show();
    // The last child of the manager is the frontmost one.
    EXPECT_EQ(dialog.get(), rig.Manager().GetChildren().back());
    EXPECT_TRUE(rig.services.HasBorderDrawer(dialog.get()));
    ImageButton* newButton = ButtonOf(*dialog, ProfilesDialog::kNewId);
    ImageButton* deleteButton = ButtonOf(*dialog, ProfilesDialog::kDeleteId);
    ImageButton* okButton = ButtonOf(*dialog, ProfilesDialog::kOkId);
    ASSERT_NE(newButton, nullptr);
    ASSERT_NE(deleteButton, nullptr);
    ASSERT_NE(okButton, nullptr);
    EXPECT_EQ("(298, 419, 144, 41)", Str(newButton->GetRect()));
    // Neighbouring buttons overlap: New ends at 298 + 144 = 442 while Delete starts at 435. Clicks
    // in the tests aim at the middle and so avoid the shared strip.
    EXPECT_EQ("(435, 419, 144, 41)", Str(deleteButton->GetRect()));
    EXPECT_EQ("(571, 419, 144, 41)", Str(okButton->GetRect()));
    EXPECT_EQ("New", ShownCaption(rig, *newButton));
    EXPECT_EQ("Delete", ShownCaption(rig, *deleteButton));
    EXPECT_EQ("Ok", ShownCaption(rig, *okButton));
    const std::vector<ImageButton*> list = ProfileButtons(*dialog);
    ASSERT_EQ(3u, list.size());
    const char* names[] = {"Ann", "Bob", "Cid"};
    for (size_t i = 0; i < 3; ++i)
    {
        ImageButton* b = list[i];
        // Ids run on from 9 by row, so Ann, Bob and Cid get 9, 10 and 11, and their tops lie at
        // 234, 264 and 294.
        EXPECT_EQ(9 + int(i), b->GetId());
        EXPECT_EQ(Str(Rect(319, 234 + 30 * float(i), 375, 30)), Str(b->GetRect()));
        EXPECT_EQ(names[i], ShownCaption(rig, *b));
    }
    rig.Run(0.5f); // the marks are matched to the buttons at full size
    // Each name is drawn in the names' colour, under the mouse too.
    for (ImageButton* b : list)
    {
        rig.services.MoveMouse(int(b->GetX()) + 100, int(b->GetY()) + 15);
        ASSERT_TRUE(b->IsHovered()) << ShownCaption(rig, *b);
        const auto glyphs = rig.draw.DrawOf(*b, rig.services.testFont.image.get());
        ASSERT_FALSE(glyphs.empty());
        // The expected alpha is copied from the glyph itself, so the check covers red, green and
        // blue and does not depend on the fade.
        EXPECT_EQ(Color(247, 255, 182, glyphs[0].color.alpha), glyphs[0].color);
    }
    // Takes the mouse off the list again, so that no row is hovered when the selection is read.
    rig.services.MoveMouse(0, 0);
    EXPECT_EQ("Ann", Selected());
    // Delete asks, in the dialog's words; New asks for a name of letters
    // and digits.
    rig.log.clear();
    ClickButton(1);
    MessageDialog* confirm = ShownDialog<MessageDialog>(rig);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ("Sure?", Narrow(confirm->GetText()));
    // Escape answers the question with no. The run that follows lets the message box go before New
    // is clicked.
    rig.Manager().OnKeyDown(27);
    rig.Run(0.5f);
    ClickButton(0);
    TextInputDialog* input = ShownDialog<TextInputDialog>(rig);
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->lettersAndDigitsOnly);
    EXPECT_EQ(Log{}, Calls()) << "asking changes nothing";
}

// Pins the limits at their edges: Delete needs at least two profiles, and New is refused once
// there are six. Counts 1 and 2 surround the first limit, 5 and 6 the second, and an empty list
// behaves like a single profile.
TEST(ProfilesLimits, NewAndDeleteFollowTheNumberOfProfiles)
{
    struct Case
    {
        int count;
        bool newDisabled;
        bool deleteDisabled;
    };
    for (const Case& c : {Case{0, false, true}, Case{1, false, true}, Case{2, false, false},
                          Case{5, false, false}, Case{6, true, false}})
    {
        SCOPED_TRACE(c.count);
        // A new rig for each count, so profiles do not add up from one case to the next.
        DialogRig rig;
        TextTable::Add("Profiles.New", u"New");
        for (int i = 0; i < c.count; ++i)
            rig.host.AddProfile("P" + std::to_string(i));
        ProfilesDialog dialog(rig.services, rig.host, true);
        dialog.Show();
        EXPECT_EQ(size_t(c.count), ProfileButtons(dialog).size());
        ASSERT_NE(ButtonOf(dialog, ProfilesDialog::kNewId), nullptr);
        ASSERT_NE(ButtonOf(dialog, ProfilesDialog::kDeleteId), nullptr);
        EXPECT_EQ(c.newDisabled, ButtonOf(dialog, ProfilesDialog::kNewId)->IsDisabled());
        EXPECT_EQ(c.deleteDisabled, ButtonOf(dialog, ProfilesDialog::kDeleteId)->IsDisabled());
        // With six profiles New is disabled and there is no name entry to look at.
        if (c.newDisabled)
            continue;
        // The name New asks for is held to Latin letters.
        rig.Run(0.5f);
        // The middle of New, (370, 439), the same point as ClickButton(0) of the fixture, which
        // this test does not use.
        rig.Click(296 + 2 + 72, 161 + 258 + 20);
        TextInputDialog* input = ShownDialog<TextInputDialog>(rig);
        ASSERT_NE(input, nullptr);
        EXPECT_TRUE(input->latinLettersOnly);
    }
}

TEST_F(ProfilesFixture, OkWithTheCurrentProfileClosesWithoutSavingOrReloading)
{
    Open();
    // Escape is ignored by the list itself; Enter acts as Ok.
    rig.Manager().OnKeyDown(27);
    EXPECT_TRUE(dialog->IsShown());
    rig.Manager().OnKeyDown(13);
    EXPECT_FALSE(dialog->IsShown());
    // Ann was selected and already current, so Ok has nothing to apply and the whole save and
    // reload sequence is skipped.
    EXPECT_EQ(Log{}, Calls());
    // Closing takes effect in two steps: IsShown turns false at once, while the dialog leaves its
    // parent and drops its profile buttons only after the closing has run its time.
    rig.Run(1.5f);
    EXPECT_EQ(nullptr, dialog->GetParent());
    EXPECT_EQ(0u, ProfileButtons(*dialog).size());
    // Shown again, the list holds each profile once.
    dialog->Show();
    // Three and not six: rows from the first showing must not remain when the list is built again.
    EXPECT_EQ(3u, ProfileButtons(*dialog).size());
    dialog->Close();
    rig.Run(1.5f);
    EXPECT_FALSE(rig.services.HasBorderDrawer(dialog.get()));
}

TEST_F(ProfilesFixture, ClickingAProfileOnlyMarksItOkSwitchesInTheFixedOrder)
{
    Open();
    ClickProfile(2);
    EXPECT_EQ("Cid", Selected());
    // A click on a row is only a pending choice. The host is untouched until Ok.
    EXPECT_EQ(Log{}, Calls());
    ClickButton(2);
    EXPECT_EQ(kApplyCalls("Cid"), Calls());
    EXPECT_EQ(rig.host.profiles[2].get(), rig.host.current);
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(ProfilesFixture, SwitchingBringsTheDialogBackInFrontOfTheReloadedMenu)
{
    // Imitates a reload that puts the menu panel on top, which would hide the dialog. Only the
    // call with releaseOnly false does so, the second of the two reloads.
    rig.host.onReload = [&](bool releaseOnly)
    {
        if (!releaseOnly)
            rig.Manager().BringToFront(&menu);
    };
    Open();
    ClickProfile(1);
    rig.Manager().OnKeyDown(13);
    EXPECT_EQ(kApplyCalls("Bob"), Calls());
    // The dialog is already closing here but is still a child, and it has to be in front of the
    // menu while it goes.
    EXPECT_EQ(dialog.get(), rig.Manager().GetChildren().back());
}

TEST_F(ProfilesFixture, NewProfileIsCreatedAppliedAndBothDialogsClose)
{
    Open();
    ClickButton(0);
    TextInputDialog* input = ShownDialog<TextInputDialog>(rig);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input, rig.Manager().GetChildren().back());
    EXPECT_TRUE(input->IsShown());
    rig.Run(0.5f);
    // The space is refused by the letters and digits rule, so "Dee 5" reaches the host as "Dee5".
    for (char c : std::string("Dee 5"))
        rig.Manager().OnChar(c);
    rig.Manager().OnKeyDown(13);
    Log expected = {"FindOrCreateProfile Dee5"};
    for (const std::string& e : kApplyCalls("Dee5"))
        expected.push_back(e);
    // The profile is created first and then goes through the same sequence as an existing one
    // chosen with Ok.
    EXPECT_EQ(expected, Calls());
    EXPECT_FALSE(input->IsShown());
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(4u, rig.host.profiles.size());
}

TEST_F(ProfilesFixture, TakenNameInAnotherCaseIsReportedAndItsOkSwitchesToIt)
{
    Open();
    ClickButton(0);
    rig.Run(0.5f);
    for (char c : std::string("bOB"))
        rig.Manager().OnChar(c);
    rig.Manager().OnKeyDown(13);
    // The host is asked with the spelling as typed. It finds Bob regardless of case, so the
    // profile count stays at three and nothing is applied yet.
    EXPECT_EQ(Log{"FindOrCreateProfile bOB"}, Calls());
    EXPECT_EQ(3u, rig.host.profiles.size());
    EXPECT_EQ(nullptr, ShownDialog<TextInputDialog>(rig));
    MessageDialog* taken = ShownDialog<MessageDialog>(rig);
    ASSERT_NE(nullptr, taken);
    EXPECT_TRUE(taken->IsShown());
    EXPECT_EQ("Taken", Narrow(taken->GetText()));
    // The message's button has id 8, just below 9, where the ids of the profile buttons begin.
    EXPECT_EQ(8, FirstButton(*taken)->GetId());
    EXPECT_TRUE(dialog->IsShown());
    rig.log.clear();
    rig.Run(0.5f);
    rig.Manager().OnKeyDown(13);
    // The switch uses the stored spelling "Bob", not the typed "bOB", and does not look the
    // profile up a second time.
    EXPECT_EQ(kApplyCalls("Bob"), Calls());
    EXPECT_FALSE(taken->IsShown());
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(ProfilesFixture, NoOfTheNameInputReturnsToTheList)
{
    Open();
    ClickButton(0);
    rig.Run(0.5f);
    TextInputDialog* input = ShownDialog<TextInputDialog>(rig);
    ASSERT_NE(input, nullptr);
    rig.Manager().OnKeyDown(27);
    EXPECT_FALSE(input->IsShown());
    EXPECT_TRUE(dialog->IsShown());
    // The focus has to come back to the list, or its keys would go nowhere after the entry is
    // dismissed.
    EXPECT_EQ(dialog.get(), rig.Manager().GetFocused());
    EXPECT_EQ(Log{}, Calls());
}

// After a deletion the selection keeps its row number, or moves up one if that row no longer
// exists. The apply sequence follows only when the profile selected that way is not the current
// one. Deleting row 1 while Ann is current selects Cid and applies it, although Ann still exists;
// deleting row 0 while Bob is current selects Bob, so DeleteProfile is the sole call.
TEST(ProfilesDelete, TheProfileThatMovesIntoThePlaceOrTheNewLastIsSelectedAndApplied)
{
    struct Case
    {
        size_t deleted;
        size_t current;
        std::string selectedAfter;
        Log calls;
    };
    const Case cases[] = {
        // The last of the list: the new last.
        {2,
         2,
         "Bob",
         {"DeleteProfile Cid", "SavePlayerProfiles", "ReloadMenuLevel 1", "SetCurrentProfile Bob",
          "UpdateWelcomeText", "ReloadMenuLevel 0"}},
        // The middle: the one that moved into its place.
        {1,
         0,
         "Cid",
         {"DeleteProfile Bob", "SavePlayerProfiles", "ReloadMenuLevel 1", "SetCurrentProfile Cid",
          "UpdateWelcomeText", "ReloadMenuLevel 0"}},
        // The first, while another is current: the next becomes current.
        {0, 1, "Bob", {"DeleteProfile Ann"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deleted);
        DialogRig rig;
        for (const char* name : {"Ann", "Bob", "Cid"})
            rig.host.AddProfile(name);
        rig.host.current = rig.host.profiles[c.current].get();
        ProfilesDialog dialog(rig.services, rig.host, false);
        dialog.Show();
        rig.Run(0.5f);
        // Selects the row to delete. For row 0 the point is (419, 249), the middle of the first
        // row.
        rig.Click(296 + 23 + 100, 161 + 73 + int(c.deleted) * 30 + 15);
        rig.Click(296 + 139 + 72, 161 + 258 + 20);
        MessageDialog* confirm = ShownDialog<MessageDialog>(rig);
        ASSERT_NE(confirm, nullptr);
        EXPECT_TRUE(confirm->IsShown());
        rig.Run(0.5f);
        // Cleared after the question is up, so the compared calls come from the confirmation
        // alone.
        rig.log.clear();
        rig.Manager().OnKeyDown(13);
        Log calls;
        // The fixture's filter also drops "backdrop" entries; this test adds no Backdrop and needs
        // just the two prefixes.
        for (const std::string& e : rig.log)
            if (e.rfind("sound", 0) != 0 && e.rfind("cursor", 0) != 0)
                calls.push_back(e);
        EXPECT_EQ(c.calls, calls);
        EXPECT_EQ(c.selectedAfter, SelectedIn(rig, dialog));
        EXPECT_EQ(2u, ProfileButtons(dialog).size());
        EXPECT_FALSE(confirm->IsShown());
        // Unlike Ok, a deletion leaves the list open and focused, even when it has switched the
        // current profile.
        EXPECT_TRUE(dialog.IsShown());
        EXPECT_EQ(&dialog, rig.Manager().GetFocused());
        // With two left Delete still works; No leaves everything as it is.
        ASSERT_NE(ButtonOf(dialog, ProfilesDialog::kDeleteId), nullptr);
        EXPECT_FALSE(ButtonOf(dialog, ProfilesDialog::kDeleteId)->IsDisabled());
    }
}

TEST_F(ProfilesFixture, DrawsTheSelectedMarkAndTheMouseOverMark)
{
    Open();
    Bitmap* selectedMark = rig.services.GetImage("Images/Interface/Profiles/Profile_selected");
    Bitmap* overMark = rig.services.GetImage("Images/Interface/Profiles/Profile_over");
    // Points at (400, 274), inside Bob's row from 264 to 294, while Ann at 234 stays selected. The
    // two marks must therefore appear on different rows.
    rig.services.MoveMouse(400, 234 + 30 + 10);
    auto sel = rig.draw.DrawOf(*dialog, selectedMark);
    ASSERT_EQ(1u, sel.size());
    EXPECT_EQ("(319, 234, 375, 30)", Str(sel[0].destination));
    auto over = rig.draw.DrawOf(*dialog, overMark);
    ASSERT_EQ(1u, over.size());
    EXPECT_EQ(264, over[0].destination.y);
    // Over the selected one: only the selected mark.
    rig.services.MoveMouse(400, 234 + 10);
    EXPECT_EQ(1u, rig.draw.DrawOf(*dialog, selectedMark).size());
    // The selected mark takes precedence, so the two are not drawn over one another on the same
    // row.
    EXPECT_EQ(0u, rig.draw.DrawOf(*dialog, overMark).size());
    auto box = rig.draw.DrawOf(*dialog, rig.services.GetImage("Images/Interface/Profiles/Dialog"));
    ASSERT_EQ(1u, box.size());
    EXPECT_EQ("(274, 122, 466, 420)", Str(box[0].destination));
    auto caption =
        rig.draw.DrawOf(*dialog, rig.services.GetImage("Local/Images/Interface/Profiles/Caption"));
    ASSERT_EQ(1u, caption.size());
    EXPECT_EQ("(422, 174, 170, 42)", Str(caption[0].destination));
}
