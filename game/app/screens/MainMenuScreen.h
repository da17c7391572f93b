#pragma once
// The main menu: a panel along the bottom with the Play, Options, Change
// player and Exit buttons and a welcome line, the game's title and an animated
// scene of the hero, the dinosaur and a palm tree, drawn over the running
// main-menu level. It asks for a player name while there is no profile and on
// Play continues the career. One exists, owned by the application; it is put
// into and taken out of the widget tree by ShowMainMenu and HideMainMenu.
#include "framework/gui/ButtonListener.h"
#include "framework/gui/FadeListener.h"
#include "framework/gui/Widget.h"
#include "game/app/screens/ScreensHost.h"
#include "game/decor/ScreenFade.h"

#include <cstdint>
#include <memory>

class CareerFlow;
class LoadingProgress;
class GameServices;
class ImageButton;
class MessageDialog;
class OptionsDialog;
class PlayerProfiles;
class ProfilesDialog;
class TextInputDialog;

class MainMenuScreen : public Widget, public ButtonListener, public FadeListener
{
public:
    // Slots of the "MAIN_MENU_SCREEN" group the menu draws from. Slots 0 to
    // 15 are the four buttons' state images (normal, pressed, disabled, over).
    enum ImageSlot : int
    {
        kSlotPlay = 0,
        kSlotOptions = 4,
        kSlotChangePlayer = 8,
        kSlotExit = 12,
        kSlotPanel = 21,
        kSlotPalmTop = 22,
        kSlotPalmLeaves = 23, // nine leaves, 23 to 31
        kSlotGameName = 32,
        kSlotCharacters = 33,
        kSlotDinoEye1 = 34,
        kSlotDinoEye2 = 35,
        kSlotDinoEyelid = 36,
        kSlotDinoEyesSubstrate = 37,
        kSlotDinoHead = 38,
        kSlotDinoPaw1 = 39,
        kSlotDinoPaw2 = 40,
        kSlotHeroEyelid = 41,
        kSlotHeroHand1 = 42,
        kSlotHeroHand2 = 43,
    };

    // Button ids, as the buttons and dialogs report them.
    enum ButtonId : int32_t
    {
        kIdPlay = 1,
        kIdOptions = 2,
        kIdChangePlayer = 3,
        kIdNameHotSpot = 4,
        kIdExit = 5,
        kIdQuitYes = 8,
        kIdQuitNo = 9,
        kIdDinosaur = 11,
        kIdHero = 12,
        kIdNameEntered = 13,
    };

    static constexpr float kWelcomeMaxWidth = 280.0f;

    // All five must outlive the menu.
    MainMenuScreen(GameServices& services, CareerFlow& career, ScreensHost& host,
                   PlayerProfiles& profiles, const LoadingProgress& progress,
                   ScreenPainter& painter);
    ~MainMenuScreen() override;

    // Id 3 fades in from black; any other id fades out to black with that id.
    void StartFade(int32_t id);
    void UpdateWelcomeText();
    // The profiles dialog calls it with true before it changes the current
    // profile and with false after, so that each profile keeps its own
    // main-menu level.
    void ReloadMenuLevel(bool releaseOnly);

    void OnShow() override;
    void OnHide() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnButtonClicked(int32_t id) override;
    using ButtonListener::OnButtonClicked;
    void OnFadeFinished(int32_t direction, int32_t id) override;

    // The angle (radians, 0..2pi) at which an eye centred at (cx, cy) looks
    // towards the mouse at (mx, my); straight up when nearly so.
    static float EyeAngle(float cx, float cy, float mx, float my);

    // The one fade the screen reuses for every transition.
    ScreenFade& GetFade() { return fade; }

private:
    class ProfilesDialogHost;

    // The one place the menu's dialogs are made.
    void MakeDialogs();
    bool HasCurrentProfile() const;
    void DrawScene(Canvas* canvas);
    void DrawRotated(Canvas* canvas, int slot, float x, float y, bool rotate, float degrees,
                     float pivotX, float pivotY);

    GameServices& services;
    CareerFlow& career;
    ScreensHost& host;
    PlayerProfiles& profiles;
    const LoadingProgress& progress;
    ScreenPainter& painter;
    std::unique_ptr<ImageButton> playButton;
    std::unique_ptr<ImageButton> optionsButton;
    std::unique_ptr<ImageButton> changePlayerButton;
    std::unique_ptr<ImageButton> exitButton;
    std::unique_ptr<ImageButton> nameHotSpot;
    std::unique_ptr<ImageButton> dinosaurHotSpot;
    std::unique_ptr<ImageButton> heroHotSpot;
    ScreenFade fade;
    std::unique_ptr<ProfilesDialogHost> profilesDialogHost;
    std::unique_ptr<OptionsDialog> optionsDialog;
    std::unique_ptr<ProfilesDialog> profilesDialog;
    // Asks for the first player's name: letters and digits only, Latin
    // letters only as the version settings say; reports kIdNameEntered.
    std::unique_ptr<TextInputDialog> nameDialog;
    // Yes reports kIdQuitYes, No kIdQuitNo.
    std::unique_ptr<MessageDialog> quitDialog;
    float elapsed = 0.0f;
    WString welcomeText;
    float heroBlinkTimer = -1.0f;
    float dinoEyeTimer = 3.0f;
    float heroHandTimer = -1.0f;
    float paw1Timer = -1.0f;
    float paw2Timer = -1.0f;
    float handAmplitude = 0.0f;
    float nodTimer = -1.0f;
    int32_t eyePose = 0;
    float dinoPokeTimer = 0.0f;
    float heroPokeTimer = 0.0f;
};

// Puts the application's main menu into the widget tree (loading its
// resources first in memory-efficient mode) and fades it in.
void ShowMainMenu(GameServices& services, ScreensHost& host, const LoadingProgress& progress);
// Takes it out of the tree (releasing its resources in memory-efficient mode).
void HideMainMenu(ScreensHost& host, const LoadingProgress& progress);
