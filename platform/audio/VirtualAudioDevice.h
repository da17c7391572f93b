#pragma once
// An audio device with no sound card and a manual clock: nothing is mixed
// until the owner advances the clock, and the mixed frames are handed back.
// Tests use it to hear exactly what the mixer made; benchmarks to time it.
#include "platform/audio/AudioDevice.h"

#include <vector>

namespace platform
{

class VirtualAudioDevice : public AudioDevice
{
public:
    explicit VirtualAudioDevice(int sampleRate = 44100);

    // Mixes the next frameCount frames and returns them (interleaved stereo).
    std::vector<int16_t> Advance(int frameCount);
    // Moves the clock on by whole milliseconds; the frames of a fraction of a
    // millisecond are carried to the next call, so 1000 calls of 1 ms give
    // exactly one second of frames at any rate.
    std::vector<int16_t> AdvanceMs(int milliseconds);
    // Mixes into the caller's memory (frameCount × 2 samples).
    void Render(int16_t* out, int frameCount);

    // Every frame mixed so far, when recording is on (off by default).
    void SetRecording(bool on) { recording = on; }
    const std::vector<int16_t>& GetRecording() const { return recorded; }
    int64_t GetFramesMixed() const { return framesMixed; }

private:
    int64_t framesMixed = 0;
    int64_t carriedFrameThousandths = 0;
    bool recording = false;
    std::vector<int16_t> recorded;
};

} // namespace platform
