/*
 * Runs the main menu: places its buttons, animates the hero, dinosaur and palm tree, and decides
 * where the game goes after Play. Buttons and dialogs report by id to OnButtonClicked; Play only
 * begins a fade, and when that ends OnFadeFinished takes the menu out of the tree and hands over
 * to the career flow, the opening video or the waiting screen. OnUpdate counts the animation
 * timers down, a click on a character may set them early, and DrawScene turns their values into
 * angles and poses. ShowMainMenu loads the menu's images, where needed, before the menu enters the
 * tree, because OnShow hands them to the buttons.
 */
#include "game/app/screens/MainMenuScreen.h"

#include "framework/core/Log.h"
#include "framework/core/Random.h"
#include "framework/graphics/Bitmap.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "framework/text/TextUtils.h"
#include "game/app/career/CareerFlow.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/LoadingProgress.h"
#include "game/app/screens/LoadingScreen.h"
#include "game/app/screens/WaitingScreen.h"
#include "game/app/widgets/ImageButton.h"
#include "game/ui/DialogHost.h"
#include "game/ui/MessageDialog.h"
#include "game/ui/OptionsDialog.h"
#include "game/ui/ProfilesDialog.h"
#include "game/ui/TextInputDialog.h"

#include <cmath>

namespace
{

constexpr float kPi = 3.14159265358979f;
constexpr float kFadeSeconds = 0.7f;
// Has the same value as kIdChangePlayer. The two do not clash, because OnButtonClicked passes only
// kIdPlay to StartFade.
constexpr int32_t kFadeInId = 3;

// The differing rates keep the leaves out of step: at 0.7 a full sway takes about 9 seconds, at
// 1.3 about 4.8.
struct PalmLeaf
{
    float a, b, c;
    // The pivot is a point of the scene, like x and y, not an offset inside the leaf's image: the
    // first leaf is drawn at (126, 215) and turns about (156, 219).
    float pivotX, pivotY;
    float x, y;
};

// Each leaf sways by c * sin(elapsed * a + b) degrees about its pivot.
constexpr PalmLeaf kPalmLeaves[9] = {
    {0.8f, 0.2f, 1.0f, 156, 219, 126, 215}, {0.9f, 0.4f, 1.2f, 122, 209, 22, 180},
    {1.1f, 0.6f, 1.0f, 136, 218, 41, 198},  {0.7f, 0.8f, 1.6f, 162, 197, 160, 194},
    {1.2f, 1.0f, 1.2f, 153, 213, 83, 203},  {1.3f, 1.2f, 1.4f, 163, 199, 160, 153},
    {1.1f, 1.4f, 1.0f, 147, 193, 141, 123}, {1.0f, 1.6f, 1.3f, 128, 196, 14, 128},
    {0.9f, 1.8f, 1.0f, 121, 194, 118, 180},
};

// The centres the dinosaur's eyes turn about while they follow the mouse.
constexpr float kEye1X = 293.0f, kEye1Y = 467.0f;
constexpr float kEye2X = 323.0f, kEye2Y = 455.0f;

// A button's state images lie in consecutive slots from firstSlot on, in the order of the button's
// states. An entry is null while the host has not loaded that image.
void SetButtonImages(ScreensHost& host, ImageButton& button, int firstSlot)
{
    Bitmap* images[ImageButton::kStateCount];
    for (int i = 0; i < ImageButton::kStateCount; ++i)
        images[i] = host.GetMainMenuImage(firstSlot + i);
    button.SetStateImages(images);
}

// The hero's wave as a share of its amplitude, with `left` seconds of the
// 3.5-second wave to go.
float WaveShare(float left)
{
    // Out, one and a half swings that shrink as the time runs down, and back.
    const float u = 5.0f * kPi * (1.0f - left / 3.5f);
    // The pieces meet without a jump: with 2.8 seconds left u is pi and f is 1, with 0.7 left u is
    // 4 pi and f is -1. The last factor then scales these to 0.8 and -0.2. At both ends of the
    // wave the result is 0, so the hand starts and stops at rest.
    float f;
    if (u < kPi)
        f = (1.0f - std::cos(u)) / 2.0f;
    else if (u < 4.0f * kPi)
        f = std::cos(u - kPi);
    else
        f = -(1.0f - std::cos(u - 3.0f * kPi)) / 2.0f;
    return f * (left / 3.5f);
}

} // namespace

// What the profiles dialog asks of the menu: the players and the switch
// between them, the menu's own background level and welcome line.
class MainMenuScreen::ProfilesDialogHost : public DialogHost
{
public:
    explicit ProfilesDialogHost(MainMenuScreen& menu) : menu(menu) {}

    // Builds a new list on each call, so a list fetched earlier does not show profiles added or
    // deleted since.
    std::vector<PlayerProfile*> GetProfiles() override
    {
        std::vector<PlayerProfile*> list;
        for (int i = 0; i < menu.profiles.GetCount(); ++i)
            list.push_back(menu.profiles.Get(i));
        return list;
    }
    PlayerProfile* GetActiveProfile() override { return menu.profiles.GetCurrentProfile(); }
    PlayerProfile* FindOrCreateProfile(const WString& name, bool& created) override
    {
        return menu.profiles.FindOrCreateProfile(name, created);
    }
    void DeleteProfile(PlayerProfile* profile) override { menu.profiles.DeleteProfile(profile); }
    void SaveProfiles() override { menu.profiles.SavePlayerProfiles(); }
    void SetActiveProfile(PlayerProfile* profile) override
    {
        menu.profiles.SetCurrentProfile(profile);
    }
    void ReloadMenuLevel(bool releaseOnly) override { menu.ReloadMenuLevel(releaseOnly); }
    void UpdateWelcomeText() override { menu.UpdateWelcomeText(); }
    // No level ends from the menu's dialogs.
    void StartLevelTransition(int32_t kind, int32_t argument) override
    {
        LogPrintf("warning: level transition %i (%i) asked of the main menu, which runs no "
                  "level of its own\n",
                  kind, argument);
    }

private:
    MainMenuScreen& menu;
};

MainMenuScreen::MainMenuScreen(GameServices& services, CareerFlow& career, ScreensHost& host,
                               PlayerProfiles& profiles, const LoadingProgress& progress,
                               ScreenPainter& painter)
    : services(services), career(career), host(host), profiles(profiles), progress(progress),
      painter(painter), playButton(std::make_unique<ImageButton>(services, kIdPlay, this)),
      optionsButton(std::make_unique<ImageButton>(services, kIdOptions, this)),
      changePlayerButton(std::make_unique<ImageButton>(services, kIdChangePlayer, this)),
      exitButton(std::make_unique<ImageButton>(services, kIdExit, this)),
      nameHotSpot(std::make_unique<ImageButton>(services, kIdNameHotSpot, this)),
      dinosaurHotSpot(std::make_unique<ImageButton>(services, kIdDinosaur, this)),
      heroHotSpot(std::make_unique<ImageButton>(services, kIdHero, this)), fade(services, this)
{
    SetRect(0.0f, 0.0f, static_cast<float>(services.GetScreenWidth()),
            static_cast<float>(services.GetScreenHeight()));
    dinosaurHotSpot->SetMute(true);
    heroHotSpot->SetMute(true);
    MakeDialogs();
}

void MainMenuScreen::MakeDialogs()
{
    // The profiles dialog is given a reference to its host, so the host has to be made first. The
    // name and quit dialogs answer to this screen instead, through the ids passed here, which
    // arrive in OnButtonClicked.
    optionsDialog = std::make_unique<OptionsDialog>(services, profiles);
    profilesDialogHost = std::make_unique<ProfilesDialogHost>(*this);
    profilesDialog = std::make_unique<ProfilesDialog>(services, *profilesDialogHost,
                                                      host.IsLatinLettersOnlyInProfileName());
    nameDialog = std::make_unique<TextInputDialog>(services, this, kIdNameEntered);
    nameDialog->lettersAndDigitsOnly = true;
    // The same setting goes to both dialogs that take a player name, so a name refused in one
    // cannot be entered through the other.
    nameDialog->latinLettersOnly = host.IsLatinLettersOnlyInProfileName();
    quitDialog = std::make_unique<MessageDialog>(services, this, kIdQuitYes, kIdQuitNo);
}

bool MainMenuScreen::HasCurrentProfile() const
{
    return profiles.GetCurrentProfile() != nullptr;
}

MainMenuScreen::~MainMenuScreen()
{
    // Out of the tree first, while the buttons this class owns still exist.
    if (GetParent() != nullptr)
        GetParent()->RemoveChild(this);
    // The Widget base is destroyed after the unique_ptr members, so no button may still be listed
    // as its child by then.
    RemoveAllChildren(false, true);
    // The dialogs go before the profiles host they may still call.
    quitDialog.reset();
    nameDialog.reset();
    profilesDialog.reset();
    optionsDialog.reset();
}

// The id travels with the fade and comes back in OnFadeFinished, which is how the end of a Play
// fade is told from the end of a fade-in.
void MainMenuScreen::StartFade(int32_t id)
{
    if (id == kFadeInId)
        fade.FadeIn(Color::Black(), kFadeSeconds, id, true);
    else
        fade.FadeOut(Color::Black(), kFadeSeconds, id, true);
}

// Must run again whenever the current profile or its name changes, since the line is stored and
// OnDraw only paints it. Without a profile the line is empty. A line wider than kWelcomeMaxWidth
// is cut from the end, so the player's name is shortened before the welcome word.
void MainMenuScreen::UpdateWelcomeText()
{
    welcomeText.clear();
    if (const PlayerProfile* profile = profiles.GetCurrentProfile())
        welcomeText = FormatWide(u"%ls %ls", TextTable::Get("MainMenu.Welcome"), profile->name);
    Font* font = services.GetFont(kScreensFontName);
    if (painter.GetTextWidth(font, welcomeText) <= kWelcomeMaxWidth)
        return;
    // Each pass drops the three dots and one more character, then puts the
    // dots back. It stops when only the dots are left, which a long welcome
    // word or a wide font would otherwise cut past.
    WString kept = welcomeText;
    welcomeText = kept + u"...";
    while (painter.GetTextWidth(font, welcomeText) > kWelcomeMaxWidth && !kept.empty())
    {
        kept.pop_back();
        welcomeText = kept + u"...";
    }
}

void MainMenuScreen::ReloadMenuLevel(bool releaseOnly)
{
    if (releaseOnly)
    {
        career.SaveAndReleaseLevel();
        return;
    }
    // Starting the level can change what lies on top, so the menu is raised again afterwards. That
    // is possible only while it is a direct child of the widget manager.
    career.StartLevel({.kind = LevelKind::Menu, .fromSave = true});
    if (GetManager() != nullptr && GetParent() == GetManager())
        GetManager()->BringToFront(this);
}

// Sets the whole screen up anew each time it is shown, as OnHide drops the children and the level.
void MainMenuScreen::OnShow()
{
    career.StartLevel({.kind = LevelKind::Menu, .fromSave = true});
    if (GetManager() != nullptr && GetParent() == GetManager())
        GetManager()->BringToFront(this);
    UpdateWelcomeText();

    // Fetched on every show and not once in the constructor, because HideMainMenu may have
    // released the images in between. The three hot spots get no images: the name, dinosaur and
    // hero they cover are painted by OnDraw and DrawScene.
    SetButtonImages(host, *playButton, kSlotPlay);
    SetButtonImages(host, *optionsButton, kSlotOptions);
    SetButtonImages(host, *changePlayerButton, kSlotChangePlayer);
    SetButtonImages(host, *exitButton, kSlotExit);

    playButton->SetHitRect(Rect(12, 19, 165, 84));
    optionsButton->SetHitRect(Rect(9, 9, 184, 54));
    changePlayerButton->SetHitRect(Rect(11, 10, 153, 51));
    nameHotSpot->SetHitRect(Rect(11, 10, 153, 51));
    exitButton->SetHitRect(Rect(8, 7, 70, 37));
    dinosaurHotSpot->SetHitRect(Rect(0, 0, 81, 103));
    heroHotSpot->SetHitRect(Rect(0, 0, 81, 153));
    dinosaurHotSpot->SetMute(true);
    heroHotSpot->SetMute(true);

    // The tree receives plain pointers while the unique_ptr members go on owning the buttons, so
    // the buttons survive being hidden and are added again on the next show.
    AddChild(optionsButton.get());
    AddChild(changePlayerButton.get());
    AddChild(nameHotSpot.get());
    if (host.IsExitButtonShown())
        AddChild(exitButton.get());
    AddChild(playButton.get());
    AddChild(dinosaurHotSpot.get());
    AddChild(heroHotSpot.get());

    playButton->SetPosition(816, 498);
    optionsButton->SetPosition(781, 608);
    changePlayerButton->SetPosition(739, 671);
    nameHotSpot->SetPosition(462, 706);
    exitButton->SetPosition(927, 712);
    dinosaurHotSpot->SetPosition(278, 445);
    heroHotSpot->SetPosition(178, 370);
}

void MainMenuScreen::OnHide()
{
    RemoveAllChildren(false, true);
    // ReloadMenuLevel(true) may already have released the level, hence the test.
    if (career.HasRunningLevel())
        career.SaveAndReleaseLevel();
}

// Buttons and dialogs share this one handler, so their ids must stay distinct.
void MainMenuScreen::OnButtonClicked(int32_t id)
{
    switch (id)
    {
    case kIdPlay:
        // Nothing else happens until the screen is black; OnFadeFinished does the rest.
        StartFade(kIdPlay);
        break;
    case kIdOptions:
        optionsDialog->Show();
        break;
    case kIdChangePlayer:
    case kIdNameHotSpot:
        profilesDialog->Show();
        break;
    case kIdExit:
        quitDialog->SetText(TextTable::Get("QuitConfirm.Text"));
        quitDialog->ShowModal();
        break;
    case kIdQuitYes:
        career.QuitWithCode(0);
        break;
    case kIdQuitNo:
        quitDialog->Close();
        break;
    case kIdDinosaur:
        // Ignored until the last poke's 2 seconds have run out. The timer also starts at 0, so a
        // click before the first OnUpdate has no effect.
        if (dinoPokeTimer >= 0.0f)
            break;
        // Each timer is set to the length of its movement, so all of them begin with the next
        // update. OnUpdate then runs them faster: the first paw needs 2.0 / 1.5, about 1.3
        // seconds, the second 2.3 / 1.5, about 1.5, and the nod 3.0 / 3, or 1 second.
        dinoEyeTimer = 0.4f;
        paw1Timer = 2.0f;
        paw2Timer = 2.3f;
        nodTimer = 3.0f;
        services.PlaySound("Sounds/DinoScream");
        dinoPokeTimer = 2.0f;
        break;
    case kIdHero:
        // A hand timer of 3.5 or less means that a wave is under way; restarting it would make the
        // hand jump back to its rest position.
        if (heroPokeTimer >= 0.0f || heroHandTimer <= 3.5f)
            break;
        heroHandTimer = 3.5f;
        heroBlinkTimer = 0.2f;
        heroPokeTimer = 2.0f;
        break;
    case kIdNameEntered:
    {
        bool created = false;
        // A name that already exists selects that profile, so created is not looked at. The
        // profile is set before the text is rebuilt from it, and before the dialog closes, since
        // OnUpdate reopens the dialog while there is no current profile.
        profiles.SetCurrentProfile(
            profiles.FindOrCreateProfile(nameDialog->GetInputText(), created));
        UpdateWelcomeText();
        nameDialog->Close();
        break;
    }
    default:
        break;
    }
}

// Acts only on the end of the Play fade, then takes the first way on that applies: the map after
// at least one completed career level, the saved first level, the opening video if the in-game
// resources are loaded, and otherwise the waiting screen, which plays that video itself once they
// are.
void MainMenuScreen::OnFadeFinished(int32_t direction, int32_t id)
{
    if (direction != 2 || id != kIdPlay)
        return;
    // Removing the menu does not delete it, as the application owns it, so its members can still
    // be used below.
    HideMainMenu(host, progress);
    const PlayerProfile* profile = profiles.GetCurrentProfile();
    if (profile != nullptr && profile->numCareerLevelsCompleted > 0)
    {
        career.ShowGlobalMap(false, false);
        return;
    }
    if (career.SaveExists(false, 0, false))
    {
        career.StartLevel({.index = 0, .kind = LevelKind::Career, .fromSave = true});
        return;
    }
    if (progress.HasInGameResources())
    {
        host.PlayVideoScene(0);
        return;
    }
    // Made once and handed to the host, which returns the same screen on a later Play. The parent
    // test keeps it from being added to the tree twice.
    WaitingScreen* waiting = host.GetWaitingScreen();
    if (waiting == nullptr)
    {
        waiting = new WaitingScreen(services, host, progress, painter);
        host.AdoptWaitingScreen(waiting);
    }
    if (services.GetWidgets() != nullptr && waiting->GetParent() == nullptr)
        services.GetWidgets()->AddChild(waiting);
}

void MainMenuScreen::OnUpdate(float dt)
{
    elapsed += dt;

    heroBlinkTimer -= dt;
    if (heroBlinkTimer < 0.0f)
        heroBlinkTimer = RandomFloat(3.0f, 4.0f);

    // The eyelid is drawn during the last moments of this timer, so a new pose appears just after
    // the eyes were closed.
    dinoEyeTimer -= dt;
    if (dinoEyeTimer < 0.0f)
    {
        dinoEyeTimer = RandomFloat(3.0f, 4.0f);
        const float r = Random01();
        if (r < 0.33f)
            eyePose = 0;
        else if (r < 0.66f)
            eyePose = 1;
        else
        {
            // The pose that follows the mouse is held 2 seconds longer, 5 to 6 in all.
            eyePose = 2;
            dinoEyeTimer += 2.0f;
        }
        // A poked dinosaur looks at the mouse whatever was drawn by lot, though without the extra
        // 2 seconds unless the lot chose this pose too.
        if (dinoPokeTimer > 0.0f)
            eyePose = 2;
    }

    dinoPokeTimer -= dt;
    heroPokeTimer -= dt;

    // A wave takes 3.5 seconds by itself. After a click the first 2 seconds use up 3.0 of them, so
    // it is over in about 2.5.
    heroHandTimer -= dt * (heroPokeTimer > 0.0f ? 1.5f : 1.0f);
    if (heroHandTimer < 0.0f)
    {
        // The wave starts when 3.5 is left, so the hand rests 3.5 to 6.5 seconds between waves.
        // The amplitude, in degrees, changes only here, where the hand is at rest and cannot jump.
        heroHandTimer = RandomFloat(7.0f, 10.0f);
        handAmplitude = RandomFloat(6.0f, 12.0f);
    }

    const float pawRate = dinoPokeTimer > 0.0f ? 1.5f : 1.0f;
    paw1Timer -= dt * pawRate;
    if (paw1Timer < 0.0f)
        paw1Timer = RandomFloat(7.0f, 10.0f);
    paw2Timer -= dt * pawRate;
    if (paw2Timer < 0.0f)
        paw2Timer = RandomFloat(7.0f, 10.0f);

    nodTimer -= dt * (dinoPokeTimer > 0.0f ? 3.0f : 1.0f);
    if (nodTimer < 0.0f)
        nodTimer = RandomFloat(6.0f, 8.0f);

    // The question comes back every frame until a name is given.
    if (!nameDialog->IsShown() && !HasCurrentProfile())
    {
        // The proposal is marked so that the first key typed replaces it.
        nameDialog->SetInputText(TextTable::GetOrAdd("EnterName.DefaultName", u"Player"));
        nameDialog->PreselectText();
        nameDialog->ShowModal();
    }
}

// The angle runs counter-clockwise from the right as seen on screen. With the mouse level with the
// eye and to its left, dx is positive and dy 0, so the arctangent gives 0 and the half turn added
// below makes it pi: cosine -1, which moves the eye left.
float MainMenuScreen::EyeAngle(float cx, float cy, float mx, float my)
{
    const float dx = cx - mx;
    const float dy = cy - my;
    float a;
    if (dx != 0.0f)
    {
        // The arctangent cannot tell opposite directions apart, so the sign of dx adds the missing
        // half turn. A dx of 0 is handled apart, as it would divide by zero.
        a = -std::atan(dy / dx);
        if (dx < 0.0f)
            a += kPi;
    }
    else
        a = dy > 0.0f ? -kPi / 2.0f : kPi / 2.0f;
    a += kPi;
    if (a < 0.0f)
        a += 2.0f * kPi;
    if (std::fabs(a - kPi / 2.0f) < 0.2f)
        a = kPi / 2.0f;
    return a;
}

// The pivot is given in the coordinates of the scene, like x and y. The state is saved and
// restored around the image, so its rotation does not reach what is drawn next, while a rotation
// set by the caller stays in force.
void MainMenuScreen::DrawRotated(Canvas* canvas, int slot, float x, float y, bool rotate,
                                 float degrees, float pivotX, float pivotY)
{
    if (rotate)
    {
        painter.PushState(canvas);
        painter.RotateAround(canvas, degrees, pivotX, pivotY);
    }
    painter.DrawImage(canvas, host.GetMainMenuImage(slot), x, y);
    if (rotate)
        painter.PopState(canvas);
}

void MainMenuScreen::OnDraw(Canvas* canvas)
{
    Bitmap* panel = host.GetMainMenuImage(kSlotPanel);
    const float panelHeight = panel != nullptr ? static_cast<float>(panel->GetHeight()) : 0.0f;
    // The layout is 768 units high and the panel stands on its lower edge, whatever the height of
    // its image.
    painter.DrawImage(canvas, panel, 0.0f, 768.0f - panelHeight);
    painter.DrawImage(canvas, host.GetMainMenuImage(kSlotCharacters), 58.0f, 347.0f);

    const bool nameHovered = nameHotSpot->IsHovered();
    painter.DrawTextInRect(services.GetFont(kScreensFontName), canvas, welcomeText,
                           Rect(404, 727, 285, 25),
                           nameHovered ? Color::White() : Color(235, 235, 235, 255), 15, 0.0f);
    DrawScene(canvas);
}

// Paints back to front, so the order of the calls decides what covers what: the head goes over the
// eyes, and the eyelid over both.
void MainMenuScreen::DrawScene(Canvas* canvas)
{

    const bool nod = nodTimer < 3.0f;
    if (nod)
    {
        painter.PushState(canvas);
        // Goes from 0 to -4 degrees at half time (nodTimer 1.5) and back to 0, so the nod begins
        // and ends without a jump. The eyes, head and eyelid are all drawn inside this state and
        // move together.
        painter.RotateAround(canvas, -4.0f * (1.0f - std::cos(2.0f * kPi * nodTimer / 3.0f)) / 2.0f,
                             309.0f, 490.0f);
    }
    painter.DrawImage(canvas, host.GetMainMenuImage(kSlotDinoEyesSubstrate), 286.0f, 454.0f);
    Bitmap* eye1 = host.GetMainMenuImage(kSlotDinoEye1);
    Bitmap* eye2 = host.GetMainMenuImage(kSlotDinoEye2);
    if (eyePose == 0)
    {
        painter.DrawImage(canvas, eye1, 295.0f, 468.0f);
        painter.DrawImage(canvas, eye2, 324.0f, 456.0f);
    }
    else if (eyePose == 1)
    {
        painter.DrawImage(canvas, eye1, 290.0f, 466.0f);
        painter.DrawImage(canvas, eye2, 321.0f, 452.0f);
    }
    else
    {
        const Vector2 mouse(services.GetCursorPosition(true));
        const float a1 = EyeAngle(kEye1X, kEye1Y, mouse.x, mouse.y);
        // The y axis points down, so the sine is subtracted. Eye 1 moves up to 4 units each way,
        // eye 2 only 1.5 sideways and 2.5 up or down.
        painter.DrawImage(canvas, eye1, kEye1X + 4.0f * std::cos(a1), kEye1Y - 4.0f * std::sin(a1));
        const float a2 = EyeAngle(kEye2X, kEye2Y, mouse.x, mouse.y);
        painter.DrawImage(canvas, eye2, kEye2X + 1.5f * std::cos(a2), kEye2Y - 2.5f * std::sin(a2));
    }
    painter.DrawImage(canvas, host.GetMainMenuImage(kSlotDinoHead), 278.0f, 429.0f);
    // An ordinary blink lasts 0.2 seconds; after a poke the eyes stay shut for the whole 0.4 that
    // the click put on the timer.
    if ((dinoPokeTimer < 0.0f && dinoEyeTimer < 0.2f) ||
        (dinoPokeTimer > 0.0f && dinoEyeTimer < 0.4f))
        painter.DrawImage(canvas, host.GetMainMenuImage(kSlotDinoEyelid), 285.0f, 450.0f);
    if (nod)
        painter.PopState(canvas);

    // Swings out and back once: 0 degrees at 2.0 seconds left, -15 at 1.0 and 0 again at the end.
    // The second paw does the same the other way over 2.3 seconds, so the two drift apart.
    DrawRotated(canvas, kSlotDinoPaw1, 259.0f, 555.0f, paw1Timer < 2.0f,
                -15.0f * (1.0f - std::cos(2.0f * kPi * (1.0f - paw1Timer / 2.0f))) / 2.0f, 265.0f,
                559.0f);
    DrawRotated(canvas, kSlotDinoPaw2, 325.0f, 546.0f, paw2Timer < 2.3f,
                15.0f * (1.0f - std::cos(2.0f * kPi * (1.0f - paw2Timer / 2.3f))) / 2.0f, 334.0f,
                551.0f);

    if (heroBlinkTimer < 0.2f)
        painter.DrawImage(canvas, host.GetMainMenuImage(kSlotHeroEyelid), 215.0f, 393.0f);

    const bool wave = heroHandTimer <= 3.5f;
    const float handDegrees = wave ? WaveShare(heroHandTimer) * handAmplitude : 0.0f;
    DrawRotated(canvas, kSlotHeroHand1, 168.0f, 347.0f, wave, handDegrees, 179.0f, 419.0f);
    painter.DrawImage(canvas, host.GetMainMenuImage(kSlotHeroHand2), 251.0f, 452.0f);

    // The leaves are drawn inside the crown's rotation, so each adds its own sway to that of the
    // whole tree, which is at most half a degree either way.
    painter.PushState(canvas);
    painter.RotateAround(canvas, 0.5f * std::sin(elapsed), 36.0f, 534.0f);
    painter.DrawImage(canvas, host.GetMainMenuImage(kSlotPalmTop), 2.0f, 113.0f);
    for (int n = 0; n < 9; ++n)
    {
        const PalmLeaf& leaf = kPalmLeaves[n];
        DrawRotated(canvas, kSlotPalmLeaves + n, leaf.x, leaf.y, true,
                    leaf.c * std::sin(elapsed * leaf.a + leaf.b), leaf.pivotX, leaf.pivotY);
    }
    painter.PopState(canvas);

    painter.DrawImage(canvas, host.GetMainMenuImage(kSlotGameName), 349.0f, 3.0f);
}

void ShowMainMenu(GameServices& services, ScreensHost& host, const LoadingProgress& progress)
{
    // Comes before the menu is added, since the images must be there when OnShow asks for them.
    if (progress.IsMemoryEfficientLoading())
        host.LoadMainMenuPhase();
    MainMenuScreen* menu = host.GetMainMenuScreen();
    if (menu == nullptr)
        return;
    if (menu->GetParent() == nullptr && services.GetWidgets() != nullptr)
        services.GetWidgets()->AddChild(menu);
    // The value of kFadeInId. A menu already in the tree is not added again but still fades in.
    menu->StartFade(3);
}

// The menu leaves the tree before its images are released, so it is not drawn with images that are
// gone. The release happens even if the menu was not in the tree.
void HideMainMenu(ScreensHost& host, const LoadingProgress& progress)
{
    MainMenuScreen* menu = host.GetMainMenuScreen();
    if (menu != nullptr && menu->GetParent() != nullptr)
        menu->GetParent()->RemoveChild(menu);
    if (progress.IsMemoryEfficientLoading())
        host.ReleaseMainMenuPhase();
}
