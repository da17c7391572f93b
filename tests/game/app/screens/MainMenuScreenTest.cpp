// The main menu against a recording host and painter, with its own fade and
// dialogs, on a simulated clock.
#include "tests/game/app/screens/ScreensTestSupport.h"

#include "framework/core/Random.h"
#include "game/app/widgets/ImageButton.h"
#include "game/app/widgets/NameEditBox.h"
#include "game/ui/MessageDialog.h"
#include "game/ui/OptionsDialog.h"
#include "game/ui/ProfilesDialog.h"
#include "game/ui/TextInputDialog.h"
#include "tests/game/app/widgets/GameWidgetsTestSupport.h"
#include "tests/game/support/ButtonHitArea.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace screens_test;

namespace
{

constexpr float kPi = 3.14159265358979f;

// The dinosaur's nod, in degrees, with `left` of its three seconds to go.
float NodDegrees(float left)
{
    return -4.0f * (1.0f - std::cos(2 * kPi * left / 3)) / 2;
}

// The hero's wave as a share of its amplitude, with `left` of its 3.5
// seconds to go: out in half a turn, one and a half swings, back in half a
// turn, all shrinking as the time runs down.
float WaveShare(float left)
{
    const float u = 5.0f * kPi * (1.0f - left / 3.5f);
    const float shape = u < kPi          ? (1.0f - std::cos(u)) / 2.0f
                        : u < 4.0f * kPi ? -std::cos(u)
                                         : -(1.0f + std::cos(u)) / 2.0f;
    return shape * left / 3.5f;
}

class MainMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TextTable::Clear();
        TextTable::Add("MainMenu.Welcome", u"Welcome");
        TextTable::Add("QuitConfirm.Text", u"Really quit?");
        SeedRandom(99);
        host.font = &host.theFont;
        for (int slot = 0; slot < 44; ++slot)
            host.menuImages[slot] = MakeBitmap(host.bitmaps, 40 + slot, 30 + slot);
        host.mainMenu = &menu;
        host.FadeOf(menu.GetFade());
    }
    void TearDown() override { TextTable::Clear(); }

    void Show()
    {
        ShowMainMenu(host, host, host.loading);
        host.PollFades();
    }
    std::vector<Widget*> Children() const
    {
        return std::vector<Widget*>(menu.GetChildren().begin(), menu.GetChildren().end());
    }
    FadeWatch& Fade() { return host.FaderOf(&menu); }
    // The menu's button with the id, where the player finds it: among the
    // menu's children; null when the menu does not hold it.
    ImageButton* Button(int32_t id) const { return FindButton<ImageButton>(&menu, id); }
    // The dialog of the type that the menu put up in the window's tree, shown
    // or closing; null while it has none there.
    template <class T>
    T* Dialog()
    {
        return FindFirst<T>(&host.widgets);
    }
    // The welcome line as the menu draws it under the name.
    static std::string WelcomeLine(MainMenuScreen& screen, RecordingPainter& drawn)
    {
        drawn.draws.clear();
        screen.OnDraw(nullptr);
        const auto texts = drawn.Of("textrect");
        return texts.size() == 1u ? texts[0].text : "<" + std::to_string(texts.size()) + " lines>";
    }
    std::string WelcomeLine() { return WelcomeLine(menu, painter); }
    // The turn, in degrees, of a part drawn turned about its pivot (px, py):
    // the dinosaur's head nods about (309, 490), the hero's hand waves about
    // (179, 419); none while the part is drawn still.
    std::optional<float> TurnAbout(float px, float py)
    {
        painter.draws.clear();
        menu.OnDraw(nullptr);
        for (const Draw& d : painter.Of("rotate"))
            if (d.destination.x == px && d.destination.y == py)
                return d.degrees;
        return std::nullopt;
    }
    std::optional<float> Nod() { return TurnAbout(309, 490); }
    std::optional<float> Wave() { return TurnAbout(179, 419); }
    // Where the dinosaur's first eye is drawn.
    Vector2 FirstEye()
    {
        painter.draws.clear();
        menu.OnDraw(nullptr);
        const Draw* eye = painter.FindImage(host.menuImages[MainMenuScreen::kSlotDinoEye1]);
        return eye != nullptr ? Vector2(eye->destination.x, eye->destination.y) : Vector2(-1, -1);
    }
    // The name dialog stands with the proposal, marked to be replaced.
    bool AskedFor(const WString& proposal)
    {
        TextInputDialog* name = Dialog<TextInputDialog>();
        return name != nullptr && name->IsShown() && name->GetInputText() == proposal &&
               FindFirst<NameEditBox>(name) != nullptr &&
               gamewidgets_test::ShowsTheTextMarked(drawRig, *FindFirst<NameEditBox>(name));
    }
    void Type(const WString& text)
    {
        for (char16_t c : text)
            FindFirst<NameEditBox>(Dialog<TextInputDialog>())->OnChar(c);
    }

    FakeHost host;
    RecordingPainter& painter = host.painter;
    // Draws the widgets the menu's dialogs show, as the canvas does.
    gamewidgets_test::DrawRig drawRig;
    MainMenuScreen menu{host, host.careerFlow, host, host.profiles, host.loading, host.painter};
};

TEST_F(MainMenuTest, ShowingStartsTheMenuLevelBehindAndLaysOutTheButtons)
{
    host.SetProfileName(u"Ann");
    Show();
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log[0], "start from save -1 menu");
    // The level joined the tree after the menu; the menu was brought in front.
    // (The fade covers both while it runs.)
    ASSERT_EQ(host.Screens().size(), 2u);
    EXPECT_EQ(host.Screens().back(), &menu);
    EXPECT_EQ(WelcomeLine(), "Welcome Ann");
    ASSERT_FALSE(Fade().starts.empty());
    EXPECT_EQ(Fade().starts.back().direction, 1);
    EXPECT_EQ(Fade().starts.back().id, 3);
    EXPECT_FLOAT_EQ(Fade().starts.back().seconds, 0.7f);
    EXPECT_TRUE(Fade().starts.back().remove);

    struct Expected
    {
        ImageButton* button;
        float x, y;
        Rect hit;
    };
    const Expected expected[] = {
        {Button(MainMenuScreen::kIdOptions), 781, 608, Rect(9, 9, 184, 54)},
        {Button(MainMenuScreen::kIdChangePlayer), 739, 671, Rect(11, 10, 153, 51)},
        {Button(MainMenuScreen::kIdNameHotSpot), 462, 706, Rect(11, 10, 153, 51)},
        {Button(MainMenuScreen::kIdExit), 927, 712, Rect(8, 7, 70, 37)},
        {Button(MainMenuScreen::kIdPlay), 816, 498, Rect(12, 19, 165, 84)},
        {Button(MainMenuScreen::kIdDinosaur), 278, 445, Rect(0, 0, 81, 103)},
        {Button(MainMenuScreen::kIdHero), 178, 370, Rect(0, 0, 81, 153)},
    };
    const auto children = Children();
    ASSERT_EQ(children.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
    {
        const Expected& e = expected[i];
        ASSERT_NE(e.button, nullptr) << i;
        EXPECT_EQ(children[i], e.button) << i;
        EXPECT_EQ(e.button->GetX(), e.x) << i;
        EXPECT_EQ(e.button->GetY(), e.y) << i;
        // Exactly its hit rectangle, edges included.
        EXPECT_TRUE(TakesTheMouseOver(*e.button, e.hit)) << i;
    }

    // A point inside the play button's hit rectangle, outside its image (once
    // the fade-in, which covers everything, is over).
    Fade().Finish();
    EXPECT_EQ(host.widgets.WidgetAt(816 + 170, 498 + 90), Button(MainMenuScreen::kIdPlay));
    EXPECT_EQ(host.widgets.WidgetAt(816 + 5, 498 + 5), &menu);

    // State images: four consecutive slots per button.
    const struct
    {
        ImageButton* button;
        int first;
    } images[] = {{Button(MainMenuScreen::kIdPlay), 0},
                  {Button(MainMenuScreen::kIdOptions), 4},
                  {Button(MainMenuScreen::kIdChangePlayer), 8},
                  {Button(MainMenuScreen::kIdExit), 12}};
    for (const auto& im : images)
    {
        EXPECT_EQ(im.button->GetStateImage(ImageButton::kStateNormal), host.menuImages[im.first]);
        EXPECT_EQ(im.button->GetStateImage(ImageButton::kStatePressed),
                  host.menuImages[im.first + 1]);
        EXPECT_EQ(im.button->GetStateImage(ImageButton::kStateOver), host.menuImages[im.first + 3]);
    }

    // The dinosaur and the hero take the mouse in silence; the play button
    // sounds as it is entered and pressed.
    const struct
    {
        int32_t id;
        bool sounds;
        int x, y; // the middle of its hit rectangle
    } mutes[] = {{MainMenuScreen::kIdDinosaur, false, 278 + 40, 445 + 51},
                 {MainMenuScreen::kIdHero, false, 178 + 40, 370 + 76},
                 {MainMenuScreen::kIdPlay, true, 816 + 12 + 82, 498 + 19 + 42}};
    for (const auto& m : mutes)
    {
        const ImageButton& button = *Button(m.id);
        const int x = m.x;
        const int y = m.y;
        host.log.clear();
        host.widgets.OnMouseMove(x, y);
        host.widgets.Update(0.01f);
        ASSERT_TRUE(button.IsHovered()) << m.id;
        host.widgets.OnMouseDown(x, y, 1);
        const auto played = [&](const std::string& sound)
        { return std::count(host.log.begin(), host.log.end(), "sound Sounds/" + sound) == 1; };
        EXPECT_EQ(played("MouseEnter"), m.sounds) << m.id;
        EXPECT_EQ(played("Click"), m.sounds) << m.id;
        host.widgets.OnMouseUp(1000, 10, 1);
        host.widgets.OnMouseMove(1000, 10);
        host.widgets.Update(0.01f);
    }
}

TEST_F(MainMenuTest, NoExitButtonLeavesTheOthersInPlace)
{
    host.settings.showExitButton = false;
    host.SetProfileName(u"Ann");
    Show();
    const auto children = Children();
    ASSERT_EQ(children.size(), 6u);
    EXPECT_EQ(Button(MainMenuScreen::kIdExit), nullptr);
    const std::vector<Widget*> order = {
        Button(MainMenuScreen::kIdOptions),     Button(MainMenuScreen::kIdChangePlayer),
        Button(MainMenuScreen::kIdNameHotSpot), Button(MainMenuScreen::kIdPlay),
        Button(MainMenuScreen::kIdDinosaur),    Button(MainMenuScreen::kIdHero)};
    EXPECT_EQ(children, order);
    EXPECT_EQ(Button(MainMenuScreen::kIdPlay)->GetX(), 816);
    EXPECT_EQ(Button(MainMenuScreen::kIdPlay)->GetY(), 498);
    EXPECT_EQ(Button(MainMenuScreen::kIdOptions)->GetX(), 781);
}

TEST_F(MainMenuTest, PlayRoutesByProgressSaveAndLoadedResources)
{
    struct Case
    {
        const char* name;
        int completed;
        bool saved;
        bool inGameLoaded;
        const char* expected;
    };
    const Case cases[] = {
        {"levels completed: world map", 2, true, true, "world map 00"},
        {"first level saved: restore it", 0, true, false, "start from save 0 career"},
        {"new career, resources ready: intro", 0, false, true, "video scene 0"},
        {"new career, still loading: waiting screen", 0, false, false, "adopt waiting screen"},
    };
    for (const Case& c : cases)
    {
        FakeHost h;
        h.SetProfileName(u"Ann");
        h.Profile()->numCareerLevelsCompleted = c.completed;
        if (c.saved)
            h.SaveFirstLevel();
        h.loading.SetInGameResources(c.inGameLoaded);
        MainMenuScreen m(h, h.careerFlow, h, h.profiles, h.loading, h.painter);
        h.mainMenu = &m;
        ShowMainMenu(h, h, h.loading);
        h.log.clear();
        m.OnButtonClicked(MainMenuScreen::kIdPlay);
        FadeWatch& fade = h.FaderOf(&m);
        ASSERT_EQ(fade.starts.back().direction, 2) << c.name;
        EXPECT_EQ(fade.starts.back().id, 1) << c.name;
        EXPECT_FLOAT_EQ(fade.starts.back().seconds, 0.7f) << c.name;
        EXPECT_TRUE(h.log.empty()) << c.name; // nothing until the fade ends
        fade.Finish();
        EXPECT_EQ(m.GetParent(), nullptr) << c.name;
        // The menu's level is saved with the profiles and goes first.
        ASSERT_EQ(h.log.size(), 3u) << c.name;
        EXPECT_EQ(h.log[0], "save profiles") << c.name;
        EXPECT_EQ(h.log[1], "release level") << c.name;
        EXPECT_EQ(h.log[2], c.expected) << c.name;
        if (std::string(c.expected) == "adopt waiting screen")
        {
            ASSERT_NE(h.waiting, nullptr);
            EXPECT_EQ(h.waiting->GetParent(), &h.widgets);
            // The same screen serves the next time.
            h.widgets.RemoveChild(h.waiting.get());
            WaitingScreen* first = h.waiting.get();
            ShowMainMenu(h, h, h.loading);
            m.OnButtonClicked(MainMenuScreen::kIdPlay);
            fade.Finish();
            EXPECT_EQ(h.waiting.get(), first);
            EXPECT_EQ(first->GetParent(), &h.widgets);
        }
    }
}

TEST_F(MainMenuTest, PokesAreIgnoredWithinTwoSecondsAndDuringAWave)
{
    host.SetProfileName(u"Ann");
    Show();
    const auto screams = [&]
    { return std::count(host.log.begin(), host.log.end(), "sound Sounds/DinoScream"); };
    // The poke timers start at 0, not below: nothing before the first update.
    menu.OnButtonClicked(MainMenuScreen::kIdDinosaur);
    EXPECT_EQ(screams(), 0);
    menu.OnUpdate(0.1f);
    menu.OnButtonClicked(MainMenuScreen::kIdDinosaur);
    EXPECT_EQ(screams(), 1);
    // The poke starts a three-second nod, which runs three times as fast
    // while the poke lasts: not drawn yet at its start.
    EXPECT_FALSE(Nod().has_value());
    menu.OnUpdate(0.1f);
    ASSERT_TRUE(Nod().has_value());
    EXPECT_NEAR(*Nod(), NodDegrees(3.0f - 0.3f), 1e-4);
    for (int i = 1; i < 19; ++i)
        menu.OnUpdate(0.1f);
    menu.OnButtonClicked(MainMenuScreen::kIdDinosaur); // 1.9 s later
    EXPECT_EQ(screams(), 1);
    menu.OnUpdate(0.09f);
    menu.OnButtonClicked(MainMenuScreen::kIdDinosaur); // 1.99 s later
    EXPECT_EQ(screams(), 1) << "the poke lasts two seconds";
    menu.OnUpdate(0.06f);
    menu.OnButtonClicked(MainMenuScreen::kIdDinosaur);
    EXPECT_EQ(screams(), 2);

    // The hero: the first update gave the hand timer 7..10 s (no wave).
    EXPECT_FALSE(Wave().has_value());
    menu.OnButtonClicked(MainMenuScreen::kIdHero);
    // The poke starts the 3.5-second wave, at its rest.
    ASSERT_TRUE(Wave().has_value());
    EXPECT_FLOAT_EQ(*Wave(), 0.0f);
    // The wave's clock as the player should see it run: the poke lasts two
    // seconds, and while it lasts the wave runs 1.5 times as fast.
    float poke = 2.0f;
    float left = 3.5f;
    const auto step = [&]
    {
        menu.OnUpdate(0.1f);
        poke -= 0.1f;
        left -= 0.1f * (poke > 0.0f ? 1.5f : 1.0f);
    };
    step();
    // 0.15 of the wave gone. The amplitude is drawn at random; the wave's
    // shape over the next step tells the pace.
    ASSERT_TRUE(Wave().has_value());
    const float early = *Wave();
    menu.OnButtonClicked(MainMenuScreen::kIdHero);
    ASSERT_TRUE(Wave().has_value());
    EXPECT_EQ(*Wave(), early) << "a poke while waving changes nothing";
    step();
    ASSERT_TRUE(Wave().has_value());
    EXPECT_NEAR(*Wave() / early, WaveShare(3.5f - 0.3f) / WaveShare(3.5f - 0.15f), 1e-3);
    const float amplitude = early / WaveShare(3.5f - 0.15f);
    EXPECT_GE(amplitude, 6.0f);
    EXPECT_LE(amplitude, 12.0f);
    // After the poke ran out the wave still runs, at the plain pace.
    for (int i = 1; i < 20; ++i)
        step();
    ASSERT_LT(poke, 0.0f);
    ASSERT_TRUE(Wave().has_value());
    EXPECT_NEAR(*Wave(), amplitude * WaveShare(left), 1e-3);
    const float hand = *Wave();
    menu.OnButtonClicked(MainMenuScreen::kIdHero);
    ASSERT_TRUE(Wave().has_value());
    EXPECT_EQ(*Wave(), hand);
    // Not poked again: the wave keeps the plain pace.
    step();
    ASSERT_TRUE(Wave().has_value());
    EXPECT_NEAR(*Wave(), amplitude * WaveShare(left), 1e-3);
}

TEST_F(MainMenuTest, WithoutAProfileTheNameQuestionComesWithPlayerPreselected)
{
    Show();
    EXPECT_EQ(WelcomeLine(), "");
    menu.OnUpdate(0.05f);
    TextInputDialog* name = Dialog<TextInputDialog>();
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(AskedFor(u"Player"));
    ASSERT_NE(FindFirst<NameEditBox>(name), nullptr);
    EXPECT_TRUE(gamewidgets_test::ShowsTheTextMarked(drawRig, *FindFirst<NameEditBox>(name)));
    EXPECT_TRUE(name->lettersAndDigitsOnly);
    // Shown: not asked again while it stands (a new question would put the
    // proposal back over what is typed).
    Type(u"Bo");
    menu.OnUpdate(0.05f);
    EXPECT_EQ(name->GetInputText(), WString(u"Bo"));
    Type(u"b");
    menu.OnButtonClicked(MainMenuScreen::kIdNameEntered);
    EXPECT_TRUE(host.Logged("use profile Bob"));
    EXPECT_FALSE(name->IsShown()); // closed
    EXPECT_EQ(WelcomeLine(), "Welcome Bob");
    menu.OnUpdate(0.05f);
    EXPECT_FALSE(name->IsShown()); // not asked again
}

TEST_F(MainMenuTest, TheProposedNameIsTheLocalisedOne)
{
    TextTable::Add("EnterName.DefaultName", u"Joueur");
    Show();
    menu.OnUpdate(0.05f);
    EXPECT_TRUE(AskedFor(u"Joueur"));
}

TEST_F(MainMenuTest, ClosingTheNameDialogWithoutANameBringsItBack)
{
    Show();
    menu.OnUpdate(0.05f);
    Type(u"X");
    Dialog<TextInputDialog>()->Close();
    menu.OnUpdate(0.05f);
    // Asked a second time: the proposal stands again, marked.
    EXPECT_TRUE(AskedFor(u"Player"));
}

TEST_F(MainMenuTest, LongNamesEndInDotsWithin280Pixels)
{
    // 10 px a unit: 28 units fit.
    host.SetProfileName(u"Bartholomew-Maximilian-Longname");
    Show();
    const std::string full = "Welcome Bartholomew-Maximilian-Longname";
    const std::string text = WelcomeLine();
    EXPECT_EQ(text, full.substr(0, 25) + "...");
    EXPECT_LE(10 * static_cast<int>(text.size()), 280);

    // Exactly 280 px stays whole.
    host.SetProfileName(u"ABCDEFGHIJKLMNOPQRST"); // "Welcome " + 20 = 28 units
    menu.UpdateWelcomeText();
    EXPECT_EQ(WelcomeLine(), "Welcome ABCDEFGHIJKLMNOPQRST");
    // One character per pass: 29 and 30 units both come down to 25 and the dots.
    host.SetProfileName(u"ABCDEFGHIJKLMNOPQRSTU");
    menu.UpdateWelcomeText();
    EXPECT_EQ(WelcomeLine(), "Welcome ABCDEFGHIJKLMNOPQ...");
    host.SetProfileName(u"ABCDEFGHIJKLMNOPQRSTUV");
    menu.UpdateWelcomeText();
    EXPECT_EQ(WelcomeLine(), "Welcome ABCDEFGHIJKLMNOPQ...");
}

TEST_F(MainMenuTest, ShorteningStopsAtTheDotsWhenNothingFits)
{
    struct WidePainter : RecordingPainter
    {
        int GetTextWidth(Font*, const WString&) override { return 1000; }
    } wide;
    MainMenuScreen wideMenu(host, host.careerFlow, host, host.profiles, host.loading, wide);
    host.SetProfileName(u"Ann");
    wideMenu.UpdateWelcomeText();
    EXPECT_EQ(WelcomeLine(wideMenu, wide), "...");
}

TEST_F(MainMenuTest, ChangingTheProfileSwapsTheMenuLevelAndKeepsTheMenuInFront)
{
    host.SetProfileName(u"Ann");
    Show();
    host.log.clear();
    menu.ReloadMenuLevel(true);
    host.SetProfileName(u"Bob");
    menu.ReloadMenuLevel(false);
    menu.UpdateWelcomeText();
    const std::vector<std::string> expected = {"save profiles", "release level",
                                               "start from save -1 menu"};
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(host.Screens().back(), &menu);
    EXPECT_EQ(host.levelWidget.GetParent(), &host.widgets);
    EXPECT_EQ(WelcomeLine(), "Welcome Bob");
}

TEST_F(MainMenuTest, DialogButtonsAndQuit)
{
    host.SetProfileName(u"Ann");
    Show();
    host.log.clear();
    menu.OnButtonClicked(2);
    ASSERT_NE(Dialog<OptionsDialog>(), nullptr);
    EXPECT_TRUE(Dialog<OptionsDialog>()->IsShown());
    menu.OnButtonClicked(3);
    ProfilesDialog* profilesDialog = Dialog<ProfilesDialog>();
    ASSERT_NE(profilesDialog, nullptr);
    EXPECT_TRUE(profilesDialog->IsShown());
    profilesDialog->Close();
    menu.OnButtonClicked(4); // the name under the panel opens the profiles too
    EXPECT_TRUE(profilesDialog->IsShown());
    menu.OnButtonClicked(5);
    const auto shownQuestions = FindInTree<MessageDialog>(
        &host.widgets, [](const MessageDialog& dialog) { return dialog.IsShown(); });
    ASSERT_EQ(shownQuestions.size(), 1u);
    MessageDialog* quit = shownQuestions[0];
    EXPECT_TRUE(quit->IsShown());
    EXPECT_EQ(Narrow(quit->GetText()), "Really quit?");
    EXPECT_EQ(FindChildren<ImageButton>(quit).size(), 2u); // Yes and No
    menu.OnButtonClicked(9);
    EXPECT_FALSE(quit->IsShown());
    EXPECT_TRUE(host.log.empty());
    for (int32_t id : {8, 7, 10})
        menu.OnButtonClicked(id);
    const std::vector<std::string> expected = {"quit 0"};
    EXPECT_EQ(host.log, expected);
}

TEST_F(MainMenuTest, HidingSavesTheLevelAndMemoryEfficientModeLoadsAndReleasesTheGroup)
{
    host.loading.SetMemoryEfficientLoading(true);
    host.SetProfileName(u"Ann");
    Show();
    EXPECT_EQ(host.log[0], "load main menu resources");
    Show(); // already shown: not added twice, the fade-in starts again
    EXPECT_EQ(
        std::count(host.widgets.GetChildren().begin(), host.widgets.GetChildren().end(), &menu), 1);
    EXPECT_EQ(Fade().starts.size(), 2u);
    ImageButton* play = Button(MainMenuScreen::kIdPlay);
    ASSERT_NE(play, nullptr);
    host.log.clear();
    HideMainMenu(host, host.loading);
    const std::vector<std::string> expected = {"save profiles", "release level",
                                               "unload main menu resources"};
    EXPECT_EQ(host.log, expected);
    EXPECT_TRUE(menu.GetChildren().empty());
    EXPECT_EQ(play->GetParent(), nullptr);
}

TEST_F(MainMenuTest, EyeAngleFormula)
{
    struct Case
    {
        float mx, my; // mouse relative to the eye's centre
        float expected;
    };
    const Case cases[] = {
        {10, 0, 2 * kPi},        // right: a = pi, then + pi
        {-10, 0, kPi},           // left
        {0, -10, kPi / 2},       // straight up (dx = 0, dy > 0)
        {0, 10, 3 * kPi / 2},    // straight down
        {10, -10, 9 * kPi / 4},  // up and right
        {-10, -10, 3 * kPi / 4}, // up and left
        {-1, -20, kPi / 2},      // nearly up: held straight up
        {-10, 10, 5 * kPi / 4},  // down and left
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MainMenuScreen::EyeAngle(100, 200, 100 + c.mx, 200 + c.my), c.expected, 1e-4)
            << c.mx << "," << c.my;
}

TEST_F(MainMenuTest, EyesFollowTheMouseWhileTheDinosaurIsPoked)
{
    host.SetProfileName(u"Ann");
    Show();
    menu.OnUpdate(0.1f);
    menu.OnButtonClicked(MainMenuScreen::kIdDinosaur);
    menu.OnUpdate(0.5f); // the eye timer (0.4) runs out while poked
    // The eyes follow the mouse: to the right of the first eye, it looks
    // right.
    host.mouse = IntPoint(293 + 50, 467);
    EXPECT_NEAR(FirstEye().x, 293 + 4, 1e-3);
    EXPECT_NEAR(FirstEye().y, 467, 1e-3);
    host.mouse = IntPoint(293 - 50, 467); // left of eye 1
    painter.draws.clear();
    menu.OnDraw(nullptr);
    const Draw* eye1 = painter.FindImage(host.menuImages[MainMenuScreen::kSlotDinoEye1]);
    const Draw* eye2 = painter.FindImage(host.menuImages[MainMenuScreen::kSlotDinoEye2]);
    ASSERT_NE(eye1, nullptr);
    ASSERT_NE(eye2, nullptr);
    EXPECT_NEAR(eye1->destination.x, 293 - 4, 1e-3);
    EXPECT_NEAR(eye1->destination.y, 467, 1e-3);
    const float a2 = MainMenuScreen::EyeAngle(323, 455, 243, 467);
    EXPECT_NEAR(eye2->destination.x, 323 + 1.5f * std::cos(a2), 1e-3);
    EXPECT_NEAR(eye2->destination.y, 455 - 2.5f * std::sin(a2), 1e-3);
}

TEST_F(MainMenuTest, DrawOrderAndPlaces)
{
    host.SetProfileName(u"Ann");
    Show();
    menu.OnUpdate(1.0f);
    painter.draws.clear();
    menu.OnDraw(nullptr);
    const auto& d = painter.draws;
    ASSERT_GE(d.size(), 3u);
    EXPECT_EQ(d[0].image, host.menuImages[MainMenuScreen::kSlotPanel]);
    EXPECT_EQ(d[0].destination.y, 768 - (30 + MainMenuScreen::kSlotPanel));
    EXPECT_EQ(d[1].image, host.menuImages[MainMenuScreen::kSlotCharacters]);
    EXPECT_EQ(d[1].destination.x, 58);
    EXPECT_EQ(d[1].destination.y, 347);
    EXPECT_EQ(d[2].op, "textrect");
    EXPECT_EQ(d[2].text, "Welcome Ann");
    EXPECT_EQ(d[2].destination.x, 404);
    EXPECT_EQ(d[2].destination.y, 727);
    EXPECT_EQ(d[2].destination.w, 285);
    EXPECT_EQ(d[2].destination.h, 25);
    EXPECT_EQ(d[2].degrees, 15); // alignment flags
    EXPECT_EQ(d[2].color, Color(235, 235, 235, 255));
    EXPECT_EQ(d.back().image, host.menuImages[MainMenuScreen::kSlotGameName]);
    EXPECT_EQ(d.back().destination.x, 349);
    EXPECT_EQ(d.back().destination.y, 3);

    // Pushes and pops balance; the palm leaves sway about their pivots.
    EXPECT_EQ(painter.Of("push").size(), painter.Of("pop").size());
    const Draw* leaf1 = painter.FindImage(host.menuImages[MainMenuScreen::kSlotPalmLeaves]);
    ASSERT_NE(leaf1, nullptr);
    EXPECT_EQ(leaf1->destination.x, 126);
    EXPECT_EQ(leaf1->destination.y, 215);
    const Draw& rotate = *(leaf1 - 1);
    EXPECT_EQ(rotate.op, "rotate");
    EXPECT_NEAR(rotate.degrees, 1.0f * std::sin(1.0f * 0.8f + 0.2f), 1e-5);
    EXPECT_EQ(rotate.destination.x, 156);
    EXPECT_EQ(rotate.destination.y, 219);
    const Draw* leaf9 = painter.FindImage(host.menuImages[MainMenuScreen::kSlotPalmLeaves + 8]);
    ASSERT_NE(leaf9, nullptr);
    EXPECT_NEAR((leaf9 - 1)->degrees, 1.0f * std::sin(1.0f * 0.9f + 1.8f), 1e-5);
}

TEST_F(MainMenuTest, PokedDinosaurNodsAndShowsTheEyelid)
{
    host.SetProfileName(u"Ann");
    Show();
    menu.OnUpdate(0.1f);
    menu.OnButtonClicked(MainMenuScreen::kIdDinosaur);
    menu.OnUpdate(0.1f); // nod timer 3 - 0.3, eye timer 0.3
    painter.draws.clear();
    menu.OnDraw(nullptr);
    const auto rotations = painter.Of("rotate");
    ASSERT_FALSE(rotations.empty());
    const float t = 3.0f - 0.3f;
    EXPECT_NEAR(rotations[0].degrees, -4.0f * (1.0f - std::cos(2 * kPi * t / 3)) / 2, 1e-4);
    EXPECT_EQ(rotations[0].destination.x, 309);
    EXPECT_EQ(rotations[0].destination.y, 490);
    const Draw* lid = painter.FindImage(host.menuImages[MainMenuScreen::kSlotDinoEyelid]);
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(lid->destination.x, 285);
    EXPECT_EQ(lid->destination.y, 450);
}

} // namespace

namespace
{

TEST_F(MainMenuTest, WelcomeLineTurnsWhiteUnderTheMouse)
{
    host.SetProfileName(u"Ann");
    Show();
    Fade().Finish(); // the fade-in covers the menu while it runs
    host.widgets.OnMouseMove(462 + 50, 706 + 20);
    host.widgets.Update(0.01f);
    ASSERT_TRUE(Button(MainMenuScreen::kIdNameHotSpot)->IsHovered());
    painter.draws.clear();
    menu.OnDraw(nullptr);
    const auto texts = painter.Of("textrect");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].color, Color::White());
}

} // namespace
