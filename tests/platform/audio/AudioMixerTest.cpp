#include "platform/audio/VirtualAudioDevice.h"
#include "tests/support/TempFolder.h"

#include "OggTestFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace platform;

namespace
{

// Records every event it is handed.
struct RecordingListener : StopListener
{
    void OnStreamStopped(const StopEvent& event) override { events.push_back(event); }
    std::vector<StopEvent> events;
};

std::shared_ptr<const SampleBuffer> Constant(int frames, int channels, int rate,
                                             std::vector<int16_t> frame)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i)
    {
        samples.insert(samples.end(), frame.begin(), frame.begin() + channels);
    }
    return std::make_shared<SampleBuffer>(std::move(samples), channels, rate);
}

// One sound playing on two devices (a voice heard through a test's break).
using VoicePair = std::pair<std::shared_ptr<OutputStream>, std::shared_ptr<OutputStream>>;
VoicePair PlayOnBoth(VirtualAudioDevice& one, VirtualAudioDevice& two,
                     const std::shared_ptr<const SampleBuffer>& sound)
{
    VoicePair pair{one.OpenBuffer(sound), two.OpenBuffer(sound)};
    pair.first->Play();
    pair.second->Play();
    return pair;
}

std::shared_ptr<const SampleBuffer> Ramp(int frames, int rate)
{
    std::vector<int16_t> samples(frames);
    for (int i = 0; i < frames; ++i)
    {
        samples[i] = static_cast<int16_t>(i * 100);
    }
    return std::make_shared<SampleBuffer>(std::move(samples), 1, rate);
}

TEST(AudioMixerTest, GeneratedOggIsResampledFrom22050To44100OnTheVirtualDevice)
{
    TempFolder folder;
    const int frames = 4410;
    ASSERT_TRUE(audiotest::WriteOgg(folder.PathOf("tone.ogg"),
                                    audiotest::Tone(frames, 1, 22050, 220.0, 10000.0), 1, 22050));
    auto source = OpenSampleSource(folder.PathOf("tone.ogg"));
    ASSERT_NE(source, nullptr);
    auto buffer = CreateSampleBuffer(*source);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->GetFrameCount(), frames);
    const int16_t* in = buffer->GetSamples();

    VirtualAudioDevice device(44100);
    RecordingListener listener;
    device.RegisterStopListener(&listener);
    auto stream = device.OpenBuffer(buffer);
    stream->Play();
    // Mixed in uneven blocks: the resampler carries its phase across them.
    std::vector<int16_t> out;
    for (int block : {1, 999, 4096, 17, 5000})
    {
        auto part = device.Advance(block);
        out.insert(out.end(), part.begin(), part.end());
    }
    ASSERT_EQ(out.size(), 2u * 10113);

    // Twice the frames: the even ones are the decoded frames, the odd ones
    // lie halfway to the next; the last holds the last frame. Mono feeds both
    // sides. After that, silence.
    for (int j = 0; j < frames; ++j)
    {
        const float next = j + 1 < frames ? in[j + 1] : in[j];
        const auto half = static_cast<int16_t>(std::lrint(in[j] + (next - in[j]) * 0.5f));
        ASSERT_EQ(out[4 * j], in[j]) << j;
        ASSERT_EQ(out[4 * j + 1], in[j]) << j;
        ASSERT_EQ(out[4 * j + 2], half) << j;
        ASSERT_EQ(out[4 * j + 3], half) << j;
    }
    for (size_t i = 4 * frames; i < out.size(); ++i)
    {
        ASSERT_EQ(out[i], 0) << i;
    }
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_TRUE(listener.events.empty()) << "delivered only in Update";
    device.Update();
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].stream, stream);
    EXPECT_EQ(listener.events[0].reason, StopReason::EndedByItself);
}

TEST(AudioMixerTest, StreamedSourceMixesLikeTheSameSoundFromABuffer)
{
    auto buffer = Ramp(5000, 32000);
    VirtualAudioDevice fromBuffer(48000), fromSource(48000);
    auto a = fromBuffer.OpenBuffer(buffer);
    auto b = fromSource.OpenStream(OpenBufferSource(buffer));
    a->Play();
    b->Play();
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_EQ(fromBuffer.Advance(1000), fromSource.Advance(1000)) << i;
    }
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
}

TEST(AudioMixerTest, VolumesAddUpAndTheSumIsClipped)
{
    struct Case
    {
        const char* name;
        std::vector<int16_t> first, second;
        int channels;
        float volume1, volume2;
        int16_t left, right;
    };
    const Case cases[] = {
        {"mono feeds both sides", {1000}, {2000}, 1, 1.0f, 1.0f, 3000, 3000},
        {"stereo keeps its sides", {1000, -3000}, {2000, 500}, 2, 1.0f, 1.0f, 3000, -2500},
        {"gains scale", {20000, 20000}, {10000, -10000}, 2, 0.5f, 0.25f, 12500, 7500},
        {"clipped high", {30000, 30000}, {30000, 30000}, 2, 1.0f, 1.0f, 32767, 32767},
        {"clipped low", {-30000, 0}, {-30000, 0}, 2, 1.0f, 1.0f, -32768, 0},
        {"volume clamped to 1", {20000, 20000}, {0, 0}, 2, 1.5f, 1.0f, 20000, 20000},
        {"volume clamped to 0", {20000, 20000}, {0, 0}, 2, -1.0f, 1.0f, 0, 0},
        {"a NaN volume is silence", {20000, 20000}, {100, 200}, 2, std::nanf(""), 1.0f, 100, 200},
        {"halves round to even", {3, -5}, {0, 0}, 2, 0.5f, 1.0f, 2, -2},
        {"halves round to even, odd", {7, -1}, {2, 2}, 2, 0.5f, 1.0f, 6, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VirtualAudioDevice device(22050);
        auto one = device.OpenBuffer(Constant(100, c.channels, 22050, c.first));
        auto two = device.OpenBuffer(Constant(100, c.channels, 22050, c.second));
        one->SetVolume(c.volume1);
        two->SetVolume(c.volume2);
        one->Play();
        two->Play();
        // Every frame alike, however many the device is asked for at once.
        const auto out = device.Advance(11);
        for (size_t frame = 0; frame < 11; ++frame)
        {
            EXPECT_EQ(out[2 * frame], c.left) << frame;
            EXPECT_EQ(out[2 * frame + 1], c.right) << frame;
        }
    }
}

TEST(AudioMixerTest, StopKeepsThePositionResetRewindsAndRepeatLoops)
{
    VirtualAudioDevice device(8000);
    auto stream = device.OpenBuffer(Ramp(10, 8000));
    stream->Play();
    EXPECT_EQ(device.Advance(3), (std::vector<int16_t>{0, 0, 100, 100, 200, 200}));
    stream->Stop();
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_EQ(device.Advance(1), (std::vector<int16_t>{0, 0}));
    stream->Play();
    EXPECT_EQ(device.Advance(2), (std::vector<int16_t>{300, 300, 400, 400}));
    stream->Reset();
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_EQ(device.Advance(1), (std::vector<int16_t>{0, 0}));

    // Looping: the frame after the last is the first again, and no end comes.
    stream->SetRepeat(true);
    EXPECT_TRUE(stream->GetRepeat());
    const auto out = device.Advance(25);
    for (int i = 0; i < 25; ++i)
    {
        ASSERT_EQ(out[2 * i], ((i + 1) % 10) * 100) << i;
    }
    EXPECT_TRUE(stream->IsPlaying());

    // Ended by itself, it starts over when played again.
    stream->SetRepeat(false);
    device.Advance(20);
    EXPECT_FALSE(stream->IsPlaying());
    stream->Play();
    EXPECT_EQ(device.Advance(2), (std::vector<int16_t>{0, 0, 100, 100}));
}

TEST(AudioMixerTest, StreamedMusicLoopsAcrossTheEndOfItsSource)
{
    VirtualAudioDevice device(8000);
    auto stream = device.OpenStream(OpenBufferSource(Ramp(3000, 8000)));
    stream->SetRepeat(true);
    stream->Play();
    const auto out = device.Advance(7000);
    for (int i = 0; i < 7000; ++i)
    {
        ASSERT_EQ(out[2 * i], static_cast<int16_t>((i % 3000) * 100)) << i;
    }
}

TEST(AudioMixerTest, NothingToHearIsSilenceUnmixedAndSoundGoesOnWhereItShould)
{
    // A device whose streams are all paused or at no volume writes silence
    // without mixing. A paused stream then resumes where it stopped; one at
    // no volume moves on meanwhile and, turned up, sounds as if it had been
    // heard all along. Each case compares with a device that plays the same
    // sound without a break; the sound is resampled (11025 to 44100 Hz).
    struct Case
    {
        const char* name;
        bool pause;       // else turned down to no volume
        bool otherVoice;  // a second stream plays through the break
        bool silentBreak; // nothing can be heard during the break
    };
    const Case cases[] = {
        {"paused", true, false, true},
        {"at no volume", false, false, true},
        {"paused while another voice plays", true, true, false},
        {"at no volume while another voice plays", false, true, false},
    };
    auto sound = Ramp(3000, 11025);
    auto voice = Constant(20000, 2, 11025, {700, -900});
    constexpr int before = 1001;
    constexpr int gap = 2500;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VirtualAudioDevice device(44100), steady(44100);
        EXPECT_EQ(device.Advance(64), std::vector<int16_t>(128, 0)) << "no stream at all";
        EXPECT_EQ(device.GetSilentMixCount(), 1u);
        auto stream = device.OpenBuffer(sound);
        auto reference = steady.OpenBuffer(sound);
        // The other voice is constant, so it sounds alike whenever it plays.
        const auto others = c.otherVoice ? PlayOnBoth(device, steady, voice) : VoicePair{};
        stream->Play();
        reference->Play();
        const uint64_t silentBefore = device.GetSilentMixCount();
        ASSERT_EQ(device.Advance(before), steady.Advance(before));

        if (c.pause)
            stream->Stop();
        else
            stream->SetVolume(0.0f);
        std::vector<int16_t> during;
        for (int block : {7, gap - 7})
        {
            const auto part = device.Advance(block);
            during.insert(during.end(), part.begin(), part.end());
        }
        const std::vector<int16_t> quiet(size_t(gap) * 2, 0);
        const std::vector<int16_t> otherOnly = [&]
        {
            std::vector<int16_t> v(size_t(gap) * 2);
            for (size_t i = 0; i < v.size(); ++i)
                v[i] = i % 2 == 0 ? 700 : -900;
            return v;
        }();
        EXPECT_EQ(during, c.otherVoice ? otherOnly : quiet);
        EXPECT_EQ(device.GetSilentMixCount(), silentBefore + (c.silentBreak ? 2u : 0u));
        const auto skipped = steady.Advance(gap);

        if (c.pause)
            stream->Play();
        else
            stream->SetVolume(1.0f);
        const auto resumed = device.Advance(3000);
        // Resumed where it stopped, the sound is still where the steady one
        // was at the break; at no volume, it went on as the steady one did.
        auto wanted =
            c.pause ? std::vector<int16_t>(skipped.begin(), skipped.end()) : steady.Advance(3000);
        if (c.pause)
        {
            const auto rest = steady.Advance(3000 - gap);
            wanted.insert(wanted.end(), rest.begin(), rest.end());
        }
        EXPECT_EQ(resumed, wanted);
        EXPECT_EQ(device.GetSilentMixCount(), silentBefore + (c.silentBreak ? 2u : 0u));
        EXPECT_EQ(stream->IsPlaying(), reference->IsPlaying());
    }
}

TEST(AudioMixerTest, MusicNobodyHearsIsNotDecodedYetGoesOnWhereItShould)
{
    // Music at no volume, the only voice or beside another, is not decoded:
    // its time passes by counting, and turned up it sounds as if it had been
    // heard all along (compared with a device that plays it without a
    // break), over the end of a looping sound and at the end of one that
    // stops, which ends when the steady one does. The sound is Ogg Vorbis or
    // frames in memory, resampled from 22050 to 44100 Hz.
    struct Counted : SampleSource
    {
        explicit Counted(std::shared_ptr<SampleSource> inner) : inner(std::move(inner)) {}
        int GetChannelCount() const override { return inner->GetChannelCount(); }
        int GetSampleRate() const override { return inner->GetSampleRate(); }
        int Read(int16_t* out, int frameCount) override
        {
            const int got = inner->Read(out, frameCount);
            read += got;
            return got;
        }
        bool HasFailed() const override { return inner->HasFailed(); }
        bool Reset() override { return inner->Reset(); }
        int64_t GetFrameCount() const override { return inner->GetFrameCount(); }
        bool Seek(int64_t frame) override { return inner->Seek(frame); }
        std::shared_ptr<SampleSource> Reopen() const override { return inner->Reopen(); }
        std::shared_ptr<SampleSource> inner;
        int64_t read = 0;
    };
    struct Case
    {
        const char* name;
        bool ogg;
        bool repeat;
        bool otherVoice;
        int gap; // frames at no volume, from frame 3001 of the device
    };
    constexpr int soundFrames = 9000; // 18000 at the device's rate
    const Case cases[] = {
        {"Ogg, turned up within the sound", true, false, false, 5003},
        {"Ogg, beside another voice", true, false, true, 5003},
        {"Ogg, looping over its end", true, true, false, 20011},
        {"Ogg, ending while nobody hears it", true, false, false, 20011},
        {"frames in memory, looping over their end", false, true, false, 20011},
        {"frames in memory, ending while nobody hears them", false, false, true, 20011},
    };
    TempFolder folder;
    const std::string path = folder.PathOf("music.ogg");
    ASSERT_TRUE(
        audiotest::WriteOgg(path, audiotest::Tone(soundFrames, 2, 22050, 330.0, 9000.0), 2, 22050));
    auto inMemory = Ramp(soundFrames, 22050);
    auto voice = Constant(80000, 2, 44100, {700, -900});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto open = [&] { return c.ogg ? OpenSampleSource(path) : OpenBufferSource(inMemory); };
        auto counted = std::make_shared<Counted>(open());
        ASSERT_NE(counted->inner, nullptr);
        VirtualAudioDevice device(44100), steady(44100);
        RecordingListener heard, steadyHeard;
        device.RegisterStopListener(&heard);
        steady.RegisterStopListener(&steadyHeard);
        auto music = device.OpenStream(counted);
        auto reference = steady.OpenStream(open());
        const auto others = c.otherVoice ? PlayOnBoth(device, steady, voice) : VoicePair{};
        for (const auto& stream : {music, reference})
        {
            stream->SetRepeat(c.repeat);
            stream->Play();
        }
        ASSERT_EQ(device.Advance(3001), steady.Advance(3001));

        music->SetVolume(0.0f);
        const int64_t readBefore = counted->read;
        // In blocks as a sound card asks for them, the last one short.
        for (int left = c.gap; left > 0; left -= 1024)
        {
            device.Advance(std::min(left, 1024));
        }
        steady.Advance(c.gap);
        EXPECT_EQ(counted->read, readBefore) << "decoded while nobody heard it";
        device.Update();
        steady.Update();
        EXPECT_EQ(music->IsPlaying(), reference->IsPlaying());
        EXPECT_EQ(heard.events.size(), steadyHeard.events.size());

        music->SetVolume(1.0f);
        EXPECT_EQ(device.Advance(4000), steady.Advance(4000)) << "turned up again";
        EXPECT_EQ(music->IsPlaying(), reference->IsPlaying());
    }
}

TEST(AudioMixerTest, StopEventsAreQueuedAndDeliveredOnlyThroughUpdate)
{
    VirtualAudioDevice device(8000);
    RecordingListener listener;
    auto quiet = device.OpenBuffer(Ramp(100, 8000));
    auto stopped = device.OpenBuffer(Ramp(100, 8000));
    quiet->Stop(); // not playing: no event
    stopped->Play();
    stopped->Stop();
    stopped->Stop(); // already stopped: no second event
    EXPECT_EQ(device.GetQueuedStopEventCount(), 1u);

    // No listener: events wait for one.
    device.Update();
    EXPECT_EQ(device.GetQueuedStopEventCount(), 1u);
    device.RegisterStopListener(&listener);
    device.Update();
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].stream, stopped);
    EXPECT_EQ(listener.events[0].reason, StopReason::StoppedByProgram);

    // An event keeps its stream alive after every other owner let go.
    listener.events.clear();
    std::weak_ptr<OutputStream> watch = stopped;
    stopped->Play();
    device.Advance(200);
    stopped.reset();
    EXPECT_FALSE(watch.expired());
    device.UnregisterStopListener(&listener);
    device.Update();
    EXPECT_TRUE(listener.events.empty());
    device.DropStopEvents();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(device.GetQueuedStopEventCount(), 0u);
}

TEST(AudioMixerTest, ListenerMayDeleteStreamsWhileEventsAreDelivered)
{
    VirtualAudioDevice device(8000);
    struct Deleter : StopListener
    {
        void OnStreamStopped(const StopEvent& event) override
        {
            std::erase(owned, event.stream);
            ++count;
        }
        std::vector<std::shared_ptr<OutputStream>> owned;
        int count = 0;
    } deleter;
    for (int i = 0; i < 5; ++i)
    {
        deleter.owned.push_back(device.OpenBuffer(Ramp(10 + i, 8000)));
        deleter.owned.back()->Play();
    }
    device.RegisterStopListener(&deleter);
    device.Advance(100);
    device.Update();
    EXPECT_EQ(deleter.count, 5);
    EXPECT_TRUE(deleter.owned.empty());
    EXPECT_EQ(device.Advance(4), std::vector<int16_t>(8, 0));
}

TEST(AudioMixerTest, ManualClockCarriesFractionsOfAMillisecond)
{
    VirtualAudioDevice device(22050);
    size_t frames = 0;
    for (int i = 0; i < 1000; ++i)
    {
        frames += device.AdvanceMs(1).size() / 2;
    }
    EXPECT_EQ(frames, 22050u);
    EXPECT_EQ(device.GetFramesMixed(), 22050);
}

TEST(AudioMixerTest, StreamOutlivingItsDeviceStaysSafe)
{
    std::shared_ptr<OutputStream> stream;
    {
        VirtualAudioDevice device(8000);
        stream = device.OpenBuffer(Ramp(10, 8000));
        stream->Play();
        stream->Stop();
    }
    stream->Play();
    EXPECT_TRUE(stream->IsPlaying());
    stream->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(stream->GetVolume(), 0.5f);
}

} // namespace
