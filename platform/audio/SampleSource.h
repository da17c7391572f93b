#pragma once
// Decoded audio: sample sources that read a sound frame by frame (music is
// streamed through one) and sample buffers that hold a whole sound in memory
// (short sounds are decoded once and then played from the buffer).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{

// Only 16-bit signed samples are produced; the enum exists so that a buffer
// can say what it holds.
enum class SampleFormat
{
    U8 = 0,
    S16 = 1,
};

// A whole sound in memory: interleaved 16-bit frames of one or two channels.
// Shared and immutable, so that any number of output streams can play it at
// once and a stream keeps it alive after its owner let go of it.
class SampleBuffer
{
public:
    SampleBuffer(std::vector<int16_t> samples, int channelCount, int sampleRate);

    int64_t GetFrameCount() const { return frameCount; }
    int GetChannelCount() const { return channelCount; }
    int GetSampleRate() const { return sampleRate; }
    SampleFormat GetFormat() const { return SampleFormat::S16; }
    const int16_t* GetSamples() const { return samples.data(); }

private:
    std::vector<int16_t> samples;
    int channelCount;
    int sampleRate;
    int64_t frameCount;
};

// A reader of interleaved 16-bit frames, mono or stereo.
class SampleSource
{
public:
    virtual ~SampleSource() = default;

    virtual int GetChannelCount() const = 0;
    virtual int GetSampleRate() const = 0;
    SampleFormat GetFormat() const { return SampleFormat::S16; }

    // Reads up to frameCount frames into out (frameCount × channels samples);
    // returns the number read, 0 at the end or after a decoding error.
    virtual int Read(int16_t* out, int frameCount) = 0;
    // True once a read stopped on damaged data rather than at the end.
    virtual bool HasFailed() const { return false; }
    // Back to the first frame; false when that is impossible.
    virtual bool Reset() = 0;
    // The frames of the whole sound, or -1 when only reading it through would
    // tell.
    virtual int64_t GetFrameCount() const { return -1; }
    // The next read starts at `frame` (of a sound whose length is known);
    // false when that is impossible. A stream that cannot be heard passes its
    // time this way instead of decoding what nobody hears.
    virtual bool Seek(int64_t /*frame*/) { return false; }
    // A new reader of the same sound with a decoder of its own, at its first
    // frame; null when the data cannot be opened again. Two streams never share
    // one decoder.
    virtual std::shared_ptr<SampleSource> Reopen() const = 0;
};

// Opens an Ogg Vorbis file for reading (its name matched without regard to
// case when no exact match exists); null when the file is missing, is not Ogg
// Vorbis, or has more than two channels.
std::shared_ptr<SampleSource> OpenSampleSource(const std::string& path);

// A source that reads a buffer in memory (tests and tools use it).
std::shared_ptr<SampleSource> OpenBufferSource(std::shared_ptr<const SampleBuffer> buffer);

// Decodes the rest of a source into memory; null when decoding fails.
std::shared_ptr<const SampleBuffer> CreateSampleBuffer(SampleSource& source);

} // namespace platform
