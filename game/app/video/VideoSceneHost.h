#pragma once
// What the video scene player needs of the game application beyond the
// framework's own objects: the loaded common resources, the application's
// sound and music services, the version settings' trailer and the career's
// first level. The game application implements it and hands itself to the
// player it makes; tests give a recording double.
#include "framework/core/String.h"

#include <cstdint>

class Bitmap;
class Font;
class Music;
class Sound;

class VideoSceneHost
{
public:
    virtual ~VideoSceneHost() = default;

    // Resources of the common (empty) group loaded at start-up, by name:
    // music "Sounds/Music0"; sounds "Sounds/HOShowBuilding",
    // "Sounds/BackgroundForest" and "Sounds/BackgroundSea"; fonts
    // "Fonts/Video" and "Fonts/TrebuchetMSBold10"; image
    // "Images/Interface/Video_Dialog". Null when it is not loaded.
    virtual Music* GetCommonMusic(const String& name) = 0;
    virtual Sound* GetCommonSound(const String& name) = 0;
    virtual Font* GetCommonFont(const String& name) = 0;
    virtual Bitmap* GetCommonImage(const String& name) = 0;

    // Plays the sound once through the audio interface (nothing without one).
    virtual void PlaySound(Sound* sound) = 0;
    // Switches to the music with the application's usual fade.
    virtual void PlayMusic(Music* music) = 0;

    // The version settings' demoTrailerPath (may be empty).
    virtual String GetDemoTrailerPath() = 0;

    // The save file of a level: GetSavePath(sandbox, index, isMenu).
    virtual String GetSavePath(bool sandbox, int32_t index, bool isMenu) = 0;
    virtual void StartLevel(int32_t index, bool career, bool isMenu, bool isEnd) = 0;
    virtual void StartLevelFromSave(int32_t index, bool career, bool isMenu) = 0;
};
