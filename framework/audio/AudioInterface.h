#pragma once
// The application's audio. Every operation has a silent default: a program
// without audio plays nothing, its getters return 0 and it makes no channels.

class Music;
class Sound;
class SoundChannel;

class AudioInterface
{
public:
    virtual ~AudioInterface() = default;

    // Nested: only the outermost pause and resume act.
    virtual void Pause() {}
    virtual void Resume() {}
    // Once per frame on the main thread, also while paused.
    virtual void Update(float /*seconds*/) {}

    virtual float GetMasterVolume() const { return 0; }
    virtual void SetMasterVolume(float) {}
    virtual float GetMusicVolume() const { return 0; }
    virtual void SetMusicVolume(float) {}
    // Switches to the music (null: no music), fading over fadeSeconds when
    // that is above 0. The third argument is kept for callers and not used.
    virtual void PlayMusic(Music* /*music*/, float /*fadeSeconds*/, int /*unused*/ = 0) {}
    virtual float GetSoundVolume() const { return 0; }
    virtual void SetSoundVolume(float) {}
    // Plays the sound once, within its instance limit.
    virtual void PlaySound(Sound*) {}
    // A channel for the sound, owned (and deleted) by the caller; null when
    // there is no audio or the sound cannot be played.
    virtual SoundChannel* CreateChannel(Sound*) { return nullptr; }
    // Forgets every decoded sound and opened music; playing channels go on.
    virtual void UnloadAll() {}
};
