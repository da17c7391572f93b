#pragma once
// The audio output: opens streams over sounds, mixes every playing stream in
// software at the device's rate, and reports streams that stopped. Stop events
// are queued by the mixing side and handed to the listener during Update on
// the caller's (main) thread, never from the mixing thread, so a listener may
// delete what the event names without racing the mixer or its own shut-down.
#include "platform/audio/OutputStream.h"
#include "platform/audio/SampleSource.h"

#include <cstdint>
#include <memory>

namespace platform
{

class AudioMixer;

enum class StopReason
{
    StoppedByProgram = 0,
    EndedByItself = 1,
};

struct StopEvent
{
    std::shared_ptr<OutputStream> stream;
    StopReason reason = StopReason::StoppedByProgram;
};

class StopListener
{
public:
    virtual ~StopListener() = default;
    virtual void OnStreamStopped(const StopEvent& event) = 0;
};

class AudioDevice
{
public:
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // A streamed output that reads the source as it plays; null for no source.
    std::shared_ptr<OutputStream> OpenStream(std::shared_ptr<SampleSource> source);
    // An output over a whole buffer in memory; null for no buffer.
    std::shared_ptr<OutputStream> OpenBuffer(std::shared_ptr<const SampleBuffer> buffer);

    // Once per frame on the main thread: delivers the queued stop events to
    // the listener. With no listener they stay queued until one registers.
    void Update();
    // One listener at a time; registering replaces the previous one.
    void RegisterStopListener(StopListener* listener);
    // Clears the listener when it is the given one.
    void UnregisterStopListener(StopListener* listener);
    // Throws away the queued events (shut-down does so before it deletes
    // what the events might name).
    void DropStopEvents();
    size_t GetQueuedStopEventCount() const;

    int GetSampleRate() const;
    // How often the device was asked for frames while no stream could be
    // heard (none playing, or all at no volume) and wrote silence without
    // mixing.
    uint64_t GetSilentMixCount() const;

protected:
    explicit AudioDevice(int sampleRate);
    // Fills frameCount interleaved stereo 16-bit frames; any thread.
    void Mix(int16_t* out, int frameCount);
    // Only before the first stream is opened.
    void SetSampleRate(int sampleRate);

private:
    std::shared_ptr<AudioMixer> mixer;
};

// The system's default output through SDL; null when there is none (the
// program then stays silent, and nothing else changes).
std::shared_ptr<AudioDevice> OpenDefaultAudioDevice();

} // namespace platform
