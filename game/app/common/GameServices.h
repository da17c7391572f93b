#pragma once
// What every screen, dialog, game widget and effect needs of the running
// game: the widget tree and the mouse, the clock, the input listeners and the
// letterbox drawers, the common resources by name, sounds and music. The
// application object implements it once; tests use the small double in
// tests/support. The career flow (level starts, saves, completion, the end of
// the game) is its own object, CareerFlow.
//
// Everything a screen needs beyond this (the player profiles with the
// current player's volumes, window mode, progress, items, trophies and flags,
// the resource groups, the version settings, the loading progress, the game
// speed, the developer switches and readouts) is a concrete object handed to
// its constructor, so that this interface stays narrow and a screen's
// dependencies can be read off its constructor.
#include "framework/core/Array.h"
#include "framework/core/IntPoint.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"

#include <cstdint>

class Animation;
class Bitmap;
class BorderDrawer;
class Font;
class InputListener;
class Material;
class Music;
class Sound;
class SoundChannel;
class WidgetManager;

// The cursor kinds of SetCursor.
enum : int
{
    kCursorStandard = 1,
    kCursorDrag = 2,
    kCursorOver = 3,
    kCursorDisable = 4,
    kCursorTalk = 5,
    kCursorWait = 6,
};

class GameServices
{
public:
    virtual ~GameServices() = default;

    // The screen, the widget tree and the mouse.
    // The manager every screen and dialog joins; null before the window exists.
    virtual WidgetManager* GetWidgets() = 0;
    // The logical screen every screen covers (1024 x 768).
    virtual int32_t GetScreenWidth() = 0;
    virtual int32_t GetScreenHeight() = 0;
    // The mouse in logical coordinates; with `clamp` held inside the screen.
    virtual IntPoint GetCursorPosition(bool clamp) = 0;
    // One of the kCursor kinds; the same kind again does nothing.
    virtual void SetCursor(int kind) = 0;
    // The game's window is not the active one.
    virtual bool IsAppInactive() = 0;
    // ---- Enemies: a picture drawn as the mouse pointer in place of the
    // window's (the hammer over a raider): the part of the image and the
    // point of it the pointer is at; a null image gives the window's
    // pointer back.
    virtual void SetCustomCursor(const Rect& part, const Vector2& hotspot, Material* image) = 0;
    // The application's millisecond clock.
    virtual uint32_t GetMilliseconds() = 0;
    // Keyboard and mouse listeners that see input before the widget tree;
    // `first` puts the listener ahead of those already there.
    virtual void AddInputListener(InputListener* listener, bool first) = 0;
    virtual void RemoveInputListener(InputListener* listener) = 0;
    // The drawers of the letterbox bars, called in the order they were added;
    // removing one that is not there does nothing.
    virtual void AddBorderDrawer(BorderDrawer* drawer) = 0;
    virtual void RemoveBorderDrawer(BorderDrawer* drawer) = 0;

    // The common resources, loaded at start-up, by name ("Images/Interface/
    // TextBox", "Fonts/TrebuchetMSBold10", "Sounds/Click"); null when missing.
    virtual Bitmap* GetImage(const String& name) = 0;
    virtual Font* GetFont(const String& name) = 0;
    virtual Animation* GetAnimation(const String& name) = 0;
    virtual Sound* GetSound(const String& name) = 0;
    virtual Music* GetMusic(const String& name) = 0;
    // An image loaded now into a resource group ("SPLASH", "CHARACTERS"),
    // decoded on its first request. A missing or undecodable file gives the
    // placeholder image when `optional` is false, null when it is true.
    virtual Bitmap* LoadImage(const String& name, const String& group, bool optional) = 0;
    // Gives back an image of LoadImage; null does nothing.
    virtual void ReleaseImage(Bitmap* image) = 0;
    // ---- Decor: an animation of the decor's resource group ("DECOR"),
    // loaded on its first request; null when missing.
    virtual Animation* GetDecorAnimation(const String& name) = 0;

    // Sound and music; each does nothing without an audio device.
    // A common sound by name, once.
    virtual void PlaySound(const String& name) = 0;
    virtual void PlaySound(Sound* sound) = 0;
    // Switches to the music with the usual fade.
    virtual void PlayMusic(Music* music) = 0;
    // The music fades out to silence over the seconds given.
    virtual void FadeOutMusic(float seconds) = 0;
    // A new channel of a common sound, owned by the caller; null without audio.
    virtual SoundChannel* CreateSoundChannel(const String& name) = 0;
};
