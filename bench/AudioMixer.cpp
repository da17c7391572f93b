// The mixer's cost: 32 looping streams mixed into 44.1 kHz stereo on the
// virtual device, in the block size SDL asks for, printed as the share of one
// core that real-time playback would take. The goal is under 1 %.
#include "platform/audio/VirtualAudioDevice.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{

// Fills two seconds of interleaved 16-bit sine. Channel c runs one frame ahead per index, so left
// and right differ slightly. The peak of 1000 keeps even 32 summed tones at 32000, within the
// int16_t limit of 32767.
std::shared_ptr<const platform::SampleBuffer> Tone(int channels, int rate, double hz)
{
    const int frames = rate * 2;
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            samples[static_cast<size_t>(i) * channels + c] =
                static_cast<int16_t>(1000.0 * std::sin(2.0 * M_PI * hz * (i + c) / rate));
        }
    }
    return std::make_shared<platform::SampleBuffer>(std::move(samples), channels, rate);
}

// Builds all streams before the clock starts, so tone generation and opening stay out of the
// figure.
double Measure(const char* label, int channels, int sourceRate)
{
    constexpr int deviceRate = 44100;
    constexpr int streamCount = 32;
    constexpr int blockFrames = 1024;
    constexpr double seconds = 20.0;
    platform::VirtualAudioDevice device(deviceRate);
    std::vector<std::shared_ptr<platform::OutputStream>> streams;
    for (int i = 0; i < streamCount; ++i)
    {
        streams.push_back(device.OpenBuffer(Tone(channels, sourceRate, 200.0 + 37.0 * i)));
        // Each buffer lasts 2 s but the run about 20 s; without repeat the streams would run out
        // early and the later blocks would cost less.
        streams.back()->SetRepeat(true);
        streams.back()->SetVolume(0.5f);
        streams.back()->Play();
    }
    std::vector<int16_t> block(blockFrames * 2);
    // Truncates to whole blocks: 20 * 44100 / 1024 gives 861, which is why the audio length is
    // recomputed from blocks below.
    const int blocks = static_cast<int>(seconds * deviceRate / blockFrames);
    long checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < blocks; ++i)
    {
        device.Render(block.data(), blockFrames);
        // Reading one sample per block and printing the sum keeps the rendered output in use.
        checksum += block[i % block.size()];
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double audio = static_cast<double>(blocks) * blockFrames / deviceRate;
    // For example, 0.1 s spent on 19.99 s of sound is about 0.5 %.
    const double share = 100.0 * elapsed / audio;
    std::printf("%-44s %7.3f ms per second of sound, %.3f %% of one core (checksum %ld)\n", label,
                1000.0 * elapsed / audio, share, checksum);
    return share;
}

} // namespace

int main()
{
    std::printf("mixer: 32 streams into 44.1 kHz stereo, 1024-frame blocks\n");
    // Only this case decides the goal line; the exit code is 0 either way.
    const double main = Measure("stereo 44.1 kHz sources (goal < 1 %)", 2, 44100);
    Measure("mono 22.05 kHz sources (resampled)", 1, 22050);
    Measure("stereo 48 kHz sources (resampled)", 2, 48000);
    std::printf("goal under 1 %%: %s\n", main < 1.0 ? "met" : "not met");
    return 0;
}
