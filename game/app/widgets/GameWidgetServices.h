#pragma once
// What the game's own widgets need of the application: sounds and the mouse
// cursor, and the fonts and images of the common resources, all by resource
// name. The game application implements it; until one is installed the
// widgets play nothing, leave the cursor alone and find no resources (they
// then draw only what needs none). Tests install a recording double.
#include "framework/core/String.h"

class Bitmap;
class Font;

// The cursor kinds the application knows.
enum : int
{
    kCursorStandard = 1,
    kCursorDrag = 2,
    kCursorOver = 3,
    kCursorDisable = 4,
    kCursorTalk = 5,
    kCursorWait = 6,
};

class GameWidgetServices
{
public:
    virtual ~GameWidgetServices() = default;
    // A sound of the common resources, such as "Sounds/Click".
    virtual void PlaySound(const String& name) = 0;
    virtual void SetCursor(int kind) = 0;
    // An image of the common resources, such as "Images/Interface/TextBox";
    // null when there is none.
    virtual Bitmap* GetImage(const String& name) = 0;
    // A font of the common resources, such as "Fonts/TrebuchetMSBold10".
    virtual Font* GetFont(const String& name) = 0;
};

// The services the widgets use.
GameWidgetServices& GetGameWidgetServices();
// Replaces them (the application at start-up, tests with a double); null
// restores the silent default. The object must outlive its installation.
void SetGameWidgetServices(GameWidgetServices* services);
