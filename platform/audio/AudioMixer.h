#pragma once
// The state a device shares with its streams: the open streams, the queued
// stop events and the lock that guards both. Streams hold it by shared pointer
// so that a stream outliving its device stays safe to use (and silent).
#include "platform/audio/AudioDevice.h"

#include <mutex>
#include <vector>

namespace platform
{

class AudioMixer
{
public:
    explicit AudioMixer(int sampleRate) : sampleRate(sampleRate) {}

    void Mix(int16_t* out, int frameCount);
    // Queues an event for the stream unless it is already being destroyed.
    // Caller holds the lock.
    void QueueStopEvent(OutputStream& stream, StopReason reason);

    std::mutex lock;
    int sampleRate;
    std::vector<OutputStream*> streams;
    std::vector<StopEvent> events;
    StopListener* listener = nullptr;
    std::vector<float> accumulator;
    // Calls of Mix that found no stream to hear and wrote silence unmixed.
    uint64_t silentMixes = 0;

private:
    // Moves every playing stream on by frameCount frames, adding the audible
    // ones into the accumulator when there is one.
    void StepStreams(float* into, int frameCount);
};

} // namespace platform
