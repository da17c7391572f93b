#pragma once
// One playing voice of an audio device: a whole buffer or a streamed source,
// with its own position, repeat flag and volume. Made by AudioDevice; owned
// by shared pointers (the stop events the device delivers hold one too, so a
// stream named in an event is always alive).
#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{

class AudioDevice;
class AudioMixer;
class SampleBuffer;
class SampleSource;

class OutputStream : public std::enable_shared_from_this<OutputStream>
{
public:
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    // Starts or continues from the present position.
    void Play();
    // Stops and keeps the position; a playing stream reports a stop event
    // with the reason "stopped by the program".
    void Stop();
    bool IsPlaying() const;
    // Back to the first frame; playing or not stays as it is.
    void Reset();
    void SetRepeat(bool repeat);
    bool GetRepeat() const;
    // Linear gain, clamped to 0..1.
    void SetVolume(float volume);
    float GetVolume() const;

    // Made through AudioDevice::OpenStream and AudioDevice::OpenBuffer only:
    // only the device can make the key the constructor asks for.
    class Private
    {
        Private() = default;
        friend class AudioDevice;
    };
    OutputStream(const Private&, std::shared_ptr<AudioMixer> mixer,
                 std::shared_ptr<const SampleBuffer> buffer, std::shared_ptr<SampleSource> source);

private:
    friend class AudioMixer;

    // Everything below is guarded by the mixer's lock.
    bool FetchFrame(float* frame);
    bool Refill();
    void Rewind();
    // Adds up to frameCount frames to a stereo accumulator (with none, only
    // moves on); false when the stream ended by itself within them.
    bool MixInto(float* accumulator, int frameCount, int deviceRate);
    // Moves on by frameCount frames as MixInto would, for a stream nobody
    // hears: where the sound's length is known, by counting, without reading
    // a frame (the next frame heard is then sought). False when it ended.
    bool Pass(int frameCount, int deviceRate);
    // The frame of the sound that FetchFrame gives next.
    int64_t NextFrame() const;

    std::shared_ptr<AudioMixer> mixer;
    std::shared_ptr<const SampleBuffer> buffer;
    std::shared_ptr<SampleSource> source;
    int channelCount = 1;
    int sampleRate = 1;

    // The frames the resampler reads next: the buffer itself, or the chunk
    // last decoded from the source.
    const int16_t* data = nullptr;
    int64_t dataFrames = 0;
    int64_t dataPosition = 0;
    std::vector<int16_t> chunk;
    int64_t chunkStart = 0;   // the sound's frame at the chunk's start
    int64_t totalFrames = -1; // of the whole sound; -1 unknown

    bool playing = false;
    bool repeat = false;
    float volume = 1.0f;

    // Linear interpolation between frame a (at the integer position) and frame
    // b (the next); fraction is 32.32 fixed point. After the last frame b holds
    // a, so the sound ends on its last sample instead of ramping to silence.
    float a[2] = {0, 0};
    float b[2] = {0, 0};
    bool primed = false;
    bool atLastFrame = false;
    uint64_t fraction = 0;
};

} // namespace platform
