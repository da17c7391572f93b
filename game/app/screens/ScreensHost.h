#pragma once
// What the loading, waiting and main-menu screens need of the application
// beyond the game's services: the version settings' values, the resource
// phases the loading thread leaves to the main thread, the loading and
// main-menu images, the developer's level option and the opening video
// scenes. The game application implements it; everything a screen needs that
// every screen needs comes through GameServices, the players through the
// concrete PlayerProfiles, level starts, saves and the screens between levels
// through the concrete CareerFlow, the loading thread's progress through the
// concrete LoadingProgress.
#include "framework/core/Array.h"
#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "framework/core/WString.h"
#include "game/app/career/VersionSettings.h"

#include <cstdint>

class Canvas;
class Font;
class Material;
class Bitmap;
class MainMenuScreen;
class PlayerProfiles;
class WaitingScreen;

// The canvas and font calls the screens draw with, handed to each screen at
// construction so that a test can record what is drawn; CanvasScreenPainter
// forwards to Canvas and Font.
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

// The painter of the running game: straight through Canvas and Font; a null
// canvas or font draws nothing.
class CanvasScreenPainter final : public ScreenPainter
{
public:
    void FillRect(Canvas* canvas, const Rect& rect, Color color) override;
    void DrawImage(Canvas* canvas, Material* image, float x, float y) override;
    void DrawImageColored(Canvas* canvas, Material* image, Color color, float x, float y) override;
    void DrawImagePart(Canvas* canvas, const Rect& source, Material* image,
                       const Rect& destination) override;
    void PushState(Canvas* canvas) override;
    void PopState(Canvas* canvas) override;
    void RotateAround(Canvas* canvas, float degrees, float x, float y) override;
    int GetTextWidth(Font* font, const WString& text) override;
    void DrawText(Font* font, Canvas* canvas, const WString& text, float x, float y,
                  Color color) override;
    void DrawTextInRect(Font* font, Canvas* canvas, const WString& text, const Rect& box,
                        Color color, int flags, float lineSpacing) override;
};

class ScreensHost
{
public:
    virtual ~ScreensHost() = default;

    // Values of "Data/Version.xml" as the application keeps them. The loading
    // screen keeps the splash bitmaps in the entries.
    virtual Array<SplashImage>& GetSplashImages() = 0;
    virtual int32_t GetNumCommonResources() = 0;
    // "Data/Version.xml" enables the cheats: the progress pages show how
    // long they have been up.
    virtual bool IsCheatsEnabled() = 0;
    // False with "noExitButton".
    virtual bool IsExitButtonShown() = 0;
    // "latinLettersOnlyInProfileName": player names take only A-Z and a-z
    // among the letters.
    virtual bool IsLatinLettersOnlyInProfileName() = 0;

    // The resource phases (their progress is the application's
    // LoadingProgress, handed to each screen).
    // In memory-efficient mode the thread stops after the main-menu phase:
    // these load (and release) the phases it left out on the main thread.
    virtual void LoadInGamePhase() = 0;
    virtual void LoadMainMenuPhase() = 0;
    virtual void ReleaseMainMenuPhase() = 0;
    // The loading-screen logo ("LOADING_SCREEN") and a main-menu image by its
    // slot of the "MAIN_MENU_SCREEN" group (see MainMenuScreen's slot
    // numbers); null until loaded.
    virtual Bitmap* GetLoadingLogo() = 0;
    virtual Bitmap* GetMainMenuImage(int slot) = 0;

    // The way out of the menu beside the career flow.
    // The "-level" option's career level, or -1.
    virtual int32_t GetLevelOption() = 0;
    virtual void PlayVideoScene(int32_t scene) = 0;
    // The application's one main menu and its waiting screen (null until
    // made); the application owns both and deletes them at shut-down.
    virtual MainMenuScreen* GetMainMenuScreen() = 0;
    virtual WaitingScreen* GetWaitingScreen() = 0;
    virtual void AdoptWaitingScreen(WaitingScreen* screen) = 0;
};
