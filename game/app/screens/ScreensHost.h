#pragma once
// What the loading, waiting and main-menu screens need of the game
// application and of the subsystems beside it (resource groups, the levels,
// the dialogs, the world map, the video scenes), gathered in small interfaces
// so that the screens can be built and tested before and apart from those.
// The game application implements ScreensHost and hands itself to each screen
// it makes; tests give recording doubles.
#include "framework/core/Array.h"
#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "framework/core/WString.h"
#include "game/app/career/VersionSettings.h"

#include <cstdint>
#include <memory>

class BorderDrawer;
class ButtonListener;
class Canvas;
class FadeListener;
class Font;
class Material;
class Bitmap;
class MainMenuScreen;
class WaitingScreen;
class GameServices;
class WidgetManager;

// A screen's black cover (the game's ScreenFade): it puts itself into the
// widget tree when a fade starts and reports the end to the listener given
// when it was made.
class ScreenFader
{
public:
    virtual ~ScreenFader() = default;
    virtual void FadeIn(Color color, float seconds, int32_t id, bool removeWhenFinished) = 0;
    virtual void FadeOut(Color color, float seconds, int32_t id, bool removeWhenFinished) = 0;
    // A fade counts as running while it has a parent in the tree.
    virtual bool IsRunning() const = 0;
};

// The game's ScreenFade behind the fader interface, sized to the logical
// screen: what the application's MakeFade gives.
std::unique_ptr<ScreenFader> MakeScreenFade(GameServices& services, FadeListener* listener);

// The dialogs the main menu opens. Made for the menu with the menu as the
// listener of every dialog button: the name dialog reports id 13 when a name
// is confirmed, the quit dialog 8 (yes) and 9 (no).
class MainMenuDialogs
{
public:
    virtual ~MainMenuDialogs() = default;
    virtual void ShowOptions() = 0;
    virtual void ShowProfiles() = 0;
    // The name dialog: letters and digits only, Latin letters only as the
    // version settings say.
    virtual bool IsNameDialogShown() const = 0;
    // Proposes the text, preselected so that the first key replaces it, and
    // shows the dialog modal.
    virtual void AskForName(const WString& proposed) = 0;
    virtual WString GetEnteredName() const = 0;
    virtual void CloseNameDialog() = 0;
    // The quit question; made on its first use.
    virtual void ShowQuitQuestion(const WString& text) = 0;
    virtual void CloseQuitQuestion() = 0;
};

// The canvas and font calls the screens draw with, one seam so that tests can
// record what is drawn; the default forwards to Canvas and Font.
class ScreenPainter
{
public:
    virtual ~ScreenPainter() = default;
    // An untextured filled rectangle.
    virtual void FillRect(Canvas* canvas, const Rect& rect, Color color) = 0;
    virtual void DrawImage(Canvas* canvas, Material* image, float x, float y) = 0;
    virtual void DrawImageColored(Canvas* canvas, Material* image, Color color, float x,
                                  float y) = 0;
    virtual void DrawImagePart(Canvas* canvas, const Rect& source, Material* image,
                               const Rect& destination) = 0;
    virtual void PushState(Canvas* canvas) = 0;
    virtual void PopState(Canvas* canvas) = 0;
    virtual void RotateAround(Canvas* canvas, float degrees, float x, float y) = 0;
    // 0 without a font.
    virtual int GetTextWidth(Font* font, const WString& text) = 0;
    virtual void DrawText(Font* font, Canvas* canvas, const WString& text, float x, float y,
                          Color color) = 0;
    virtual void DrawTextInRect(Font* font, Canvas* canvas, const WString& text, const Rect& box,
                                Color color, int flags, float lineSpacing) = 0;
};

// The painter the screens use.
ScreenPainter& GetScreenPainter();
// Replaces it (tests install a recording double); null restores the default.
void SetScreenPainter(ScreenPainter* painter);

class ScreensHost
{
public:
    virtual ~ScreensHost() = default;

    // The logical screen the screens cover (1024 x 768).
    virtual int32_t GetLogicalWidth() = 0;
    virtual int32_t GetLogicalHeight() = 0;
    virtual WidgetManager* GetWidgets() = 0;
    // Values of "Data/Version.xml" as the application keeps them. The loading
    // screen keeps the splash bitmaps in the entries.
    virtual Array<SplashImage>& GetSplashImages() = 0;
    virtual int32_t GetNumCommonResources() = 0;
    virtual int32_t GetNumTotalResources() = 0;
    virtual bool IsCheatsEnabled() = 0;
    virtual bool IsMemoryEfficientLoading() = 0;
    // False with "noExitButton".
    virtual bool IsExitButtonShown() = 0;

    // The resource manager's loaded count (read without a lock; a value one
    // frame old is harmless).
    virtual uint32_t GetLoadedCount() = 0;
    // The loading-screen logo, the common font "Fonts/TrebuchetMSBold10" and
    // the common progress-bar image; null until loaded.
    virtual Bitmap* GetLoadingLogo() = 0;
    virtual Font* GetCommonFont() = 0;
    virtual Bitmap* GetProgressBar() = 0;
    // A main-menu image by its slot of the "MAIN_MENU_SCREEN" group (see
    // MainMenuScreen's slot numbers); null when not loaded.
    virtual Bitmap* GetMainMenuImage(int slot) = 0;
    // ResourceManager::GetBitmap(name, "SPLASH", required): a missing file
    // gives the placeholder image.
    virtual Bitmap* LoadSplashImage(const String& name) = 0;
    virtual void ReleaseSplashImage(Bitmap* bitmap) = 0;

    virtual void AddBorderDrawer(BorderDrawer* drawer) = 0;
    virtual void RemoveBorderDrawer(BorderDrawer* drawer) = 0;
    virtual std::unique_ptr<ScreenFader> MakeFade(FadeListener* listener) = 0;
    virtual std::unique_ptr<MainMenuDialogs> MakeMainMenuDialogs(ButtonListener* listener) = 0;

    // Sounds and music of the common group by name ("Sounds/MusicMainMenu",
    // "Sounds/DinoScream"), with the application's usual music fade.
    virtual void PlayCommonMusic(const String& name) = 0;
    virtual void PlayCommonSound(const String& name) = 0;
    // GameAppBase::GetCursorPosition with clamping.
    virtual Vector2 GetCursorPosition() = 0;
    virtual void QuitWithCode(int code) = 0;

    // The loading thread's flags.
    virtual bool IsLoaderFinished() = 0;
    virtual bool IsInGameResourcesLoaded() = 0;
    // The main-menu phase, loaded and released on the main thread in
    // memory-efficient mode.
    virtual void LoadMainMenuResources() = 0;
    virtual void UnloadMainMenuResources() = 0;
    // In memory-efficient mode the loader stops after the main-menu phase;
    // loads the in-game phase on the main thread when it is still missing.
    virtual void LoadInGameResources() = 0;

    // Profiles.
    virtual bool HasCurrentProfile() = 0;
    virtual WString GetCurrentProfileName() = 0;
    virtual int32_t GetCareerLevelsCompleted() = 0;
    // SetCurrentProfile(FindOrCreateProfile(name)).
    virtual void UseProfile(const WString& name) = 0;

    // Levels.
    // The "-level" option's career level, or -1.
    virtual int32_t GetLevelOption() = 0;
    virtual void StartLevel(int32_t index, bool career, bool isMenu, bool isEnd) = 0;
    virtual void StartLevelFromSave(int32_t index, bool career, bool isMenu) = 0;
    virtual void SaveAndReleaseLevel() = 0;
    // A level exists and is in the widget tree.
    virtual bool IsLevelShown() = 0;
    virtual bool SaveExists(bool sandbox, int32_t index, bool isMenu) = 0;

    // Elsewhere in the career flow.
    virtual void PlayVideoScene(int32_t scene) = 0;
    virtual void ShowGlobalMap(bool arg1, bool arg2) = 0;
    // The application's one main menu and its waiting screen (null until
    // made); the application owns both and deletes them at shut-down.
    virtual MainMenuScreen* GetMainMenuScreen() = 0;
    virtual WaitingScreen* GetWaitingScreen() = 0;
    virtual void AdoptWaitingScreen(WaitingScreen* screen) = 0;
};
