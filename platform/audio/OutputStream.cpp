#include "platform/audio/OutputStream.h"

#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform
{

namespace
{

constexpr int chunkFrames = 2048;
constexpr uint64_t one = uint64_t{1} << 32;
constexpr float fractionScale = 1.0f / 4294967296.0f;

} // namespace

OutputStream::OutputStream(const Private&, std::shared_ptr<AudioMixer> mixer,
                           std::shared_ptr<const SampleBuffer> buffer,
                           std::shared_ptr<SampleSource> source)
    : mixer(std::move(mixer)), buffer(std::move(buffer)), source(std::move(source))
{
    if (this->buffer)
    {
        channelCount = this->buffer->GetChannelCount();
        sampleRate = this->buffer->GetSampleRate();
        data = this->buffer->GetSamples();
        dataFrames = this->buffer->GetFrameCount();
        totalFrames = dataFrames;
    }
    else
    {
        channelCount = std::clamp(this->source->GetChannelCount(), 1, 2);
        sampleRate = std::max(this->source->GetSampleRate(), 1);
        chunk.resize(static_cast<size_t>(chunkFrames) * channelCount);
        totalFrames = this->source->GetFrameCount();
    }
    std::lock_guard guard(this->mixer->lock);
    this->mixer->streams.push_back(this);
}

OutputStream::~OutputStream()
{
    std::lock_guard guard(mixer->lock);
    std::erase(mixer->streams, this);
}

void OutputStream::Play()
{
    std::lock_guard guard(mixer->lock);
    playing = true;
}

void OutputStream::Stop()
{
    std::lock_guard guard(mixer->lock);
    if (!playing)
    {
        return;
    }
    playing = false;
    mixer->QueueStopEvent(*this, StopReason::StoppedByProgram);
}

bool OutputStream::IsPlaying() const
{
    std::lock_guard guard(mixer->lock);
    return playing;
}

void OutputStream::Reset()
{
    std::lock_guard guard(mixer->lock);
    Rewind();
}

void OutputStream::SetRepeat(bool value)
{
    std::lock_guard guard(mixer->lock);
    repeat = value;
}

bool OutputStream::GetRepeat() const
{
    std::lock_guard guard(mixer->lock);
    return repeat;
}

void OutputStream::SetVolume(float value)
{
    std::lock_guard guard(mixer->lock);
    // Written so that a NaN becomes silence: one NaN voice would otherwise
    // turn the whole mix into noise.
    volume = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

float OutputStream::GetVolume() const
{
    std::lock_guard guard(mixer->lock);
    return volume;
}

bool OutputStream::Refill()
{
    if (buffer)
    {
        if (!repeat || dataFrames == 0)
        {
            return false;
        }
        dataPosition = 0;
        return true;
    }
    int64_t start = chunkStart + dataFrames;
    int got = source->Read(chunk.data(), chunkFrames);
    if (got <= 0 && repeat && !source->HasFailed() && source->Reset())
    {
        start = 0;
        got = source->Read(chunk.data(), chunkFrames);
    }
    if (got <= 0)
    {
        return false;
    }
    chunkStart = start;
    data = chunk.data();
    dataFrames = got;
    dataPosition = 0;
    return true;
}

bool OutputStream::FetchFrame(float* frame)
{
    if (dataPosition >= dataFrames && !Refill())
    {
        return false;
    }
    const int16_t* sample = data + dataPosition * channelCount;
    // A mono frame feeds both sides; a stereo one keeps its two.
    frame[0] = sample[0];
    frame[1] = sample[channelCount - 1];
    ++dataPosition;
    return true;
}

void OutputStream::Rewind()
{
    primed = false;
    atLastFrame = false;
    fraction = 0;
    dataPosition = 0;
    if (source)
    {
        source->Reset();
        dataFrames = 0;
        chunkStart = 0;
    }
}

int64_t OutputStream::NextFrame() const
{
    return (source ? chunkStart : 0) + dataPosition;
}

bool OutputStream::Pass(int frameCount, int deviceRate)
{
    const int64_t length = totalFrames;
    if (length < 0 || (source && source->HasFailed()))
    {
        // Only reading on tells where the sound ends.
        return MixInto(nullptr, frameCount, deviceRate);
    }
    if (length == 0)
    {
        return false; // as a stream with no first frame ends when mixed
    }
    const uint64_t step = (static_cast<uint64_t>(sampleRate) << 32) / deviceRate;
    const uint64_t total = fraction + step * static_cast<uint64_t>(std::max(frameCount, 0));
    const auto moves = static_cast<int64_t>(total >> 32);
    if (moves == 0)
    {
        fraction = total;
        return true;
    }
    // The frame a stream would now interpolate from: primed, a is two frames
    // before the next one fetched.
    int64_t frame = NextFrame();
    if (primed)
    {
        if (atLastFrame)
        {
            return false; // the last frame was reached; the next move ends it
        }
        frame -= 2;
        if (frame < 0)
        {
            frame += length; // the next fetch went round to the start
        }
    }
    frame += moves;
    if (frame >= length)
    {
        if (!repeat)
        {
            return false;
        }
        frame %= length;
    }
    fraction = total & (one - 1);
    // Unprimed at that frame: heard again, the stream reads from there, as it
    // would read from the start.
    primed = false;
    atLastFrame = false;
    if (source)
    {
        if (!source->Seek(frame))
        {
            return false;
        }
        chunkStart = frame;
        dataFrames = 0;
        dataPosition = 0;
    }
    else
    {
        dataPosition = frame;
    }
    return true;
}

bool OutputStream::MixInto(float* accumulator, int frameCount, int deviceRate)
{
    if (!primed)
    {
        if (!FetchFrame(a))
        {
            return false;
        }
        if (!FetchFrame(b))
        {
            b[0] = a[0];
            b[1] = a[1];
            atLastFrame = true;
        }
        primed = true;
    }
    const uint64_t step = (static_cast<uint64_t>(sampleRate) << 32) / deviceRate;
    const float gain = volume;
    for (int i = 0; i < frameCount; ++i)
    {
        if (accumulator != nullptr)
        {
            const float t = static_cast<float>(fraction) * fractionScale;
            accumulator[2 * i] += (a[0] + (b[0] - a[0]) * t) * gain;
            accumulator[2 * i + 1] += (a[1] + (b[1] - a[1]) * t) * gain;
        }
        fraction += step;
        while (fraction >= one)
        {
            fraction -= one;
            if (atLastFrame)
            {
                return false;
            }
            a[0] = b[0];
            a[1] = b[1];
            if (!FetchFrame(b))
            {
                atLastFrame = true;
            }
        }
    }
    return true;
}

void AudioMixer::QueueStopEvent(OutputStream& stream, StopReason reason)
{
    // A stream whose last owner is in its destructor (waiting for this lock)
    // can no longer be named in an event.
    if (auto self = stream.weak_from_this().lock())
    {
        events.push_back(StopEvent{std::move(self), reason});
    }
}

void AudioMixer::StepStreams(float* into, int frameCount)
{
    for (OutputStream* stream : streams)
    {
        if (!stream->playing)
        {
            continue;
        }
        // A stream at no volume adds nothing, but its time passes all the
        // same: counted, not decoded.
        const bool ended = into != nullptr && stream->volume > 0.0f
                               ? !stream->MixInto(into, frameCount, sampleRate)
                               : !stream->Pass(frameCount, sampleRate);
        if (ended)
        {
            // An ended stream starts over when it is played again.
            stream->playing = false;
            stream->Rewind();
            QueueStopEvent(*stream, StopReason::EndedByItself);
        }
    }
}

void AudioMixer::Mix(int16_t* out, int frameCount)
{
    std::lock_guard guard(lock);
    const size_t sampleCount = static_cast<size_t>(frameCount) * 2;
    const bool audible =
        std::any_of(streams.begin(), streams.end(),
                    [](const OutputStream* s) { return s->playing && s->volume > 0.0f; });
    if (!audible)
    {
        // Nothing to hear: silence costs no mixing, and no pass over a sum.
        ++silentMixes;
        std::fill_n(out, sampleCount, int16_t{0});
        StepStreams(nullptr, frameCount);
        return;
    }
    if (accumulator.size() < sampleCount)
    {
        accumulator.resize(sampleCount);
    }
    std::fill_n(accumulator.begin(), sampleCount, 0.0f);
    StepStreams(accumulator.data(), frameCount);
    // Clipping happens once, on the sum, so quiet voices add up exactly.
    const float* sum = accumulator.data();
    size_t i = 0;
#if defined(__SSE2__)
    // Eight samples a step: the vector conversion rounds like lrint (to the
    // nearest, halves to even), so the bytes are those of the loop below.
    const __m128 low = _mm_set1_ps(-32768.0f);
    const __m128 high = _mm_set1_ps(32767.0f);
    for (; i + 8 <= sampleCount; i += 8)
    {
        const __m128 a = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(sum + i), low), high);
        const __m128 b = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(sum + i + 4), low), high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
    }
#endif
    for (; i < sampleCount; ++i)
    {
        const float value = std::clamp(sum[i], -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrint(value));
    }
}

} // namespace platform
