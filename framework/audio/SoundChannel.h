#pragma once
// One playing sound, owned by whoever made it. The defaults are those of a
// channel that plays nothing.

class SoundChannel
{
public:
    virtual ~SoundChannel() = default;

    // Sets looping; with restart, starts from the beginning.
    virtual void Play(bool /*loop*/, bool /*restart*/) {}
    virtual void Stop() {}
    virtual float GetVolume() const { return 0; }
    // Clamped to 0..1.
    virtual void SetVolume(float) {}
    virtual bool IsStopped() const { return true; }
};
