#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace platform;

namespace
{

struct RecordingListener : StopListener
{
    void OnStreamStopped(const StopEvent& event) override { events.push_back(event); }
    std::vector<StopEvent> events;
};

// Runs the device's update like a frame loop until an event arrives or a few
// seconds pass.
bool WaitForEvent(AudioDevice& device, RecordingListener& listener)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (listener.events.empty() && std::chrono::steady_clock::now() < deadline)
    {
        device.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !listener.events.empty();
}

TEST(SdlAudioDeviceTest, DummyDriverStartsPlaysAndStopsASound)
{
    // CTest sets the driver; a direct run of this program gets it here.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto device = OpenDefaultAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_GT(device->GetSampleRate(), 0);
    RecordingListener listener;
    device->RegisterStopListener(&listener);

    // A tenth of a second of sound ends by itself, reported through Update.
    auto buffer = std::make_shared<SampleBuffer>(std::vector<int16_t>(2205, 1000), 1, 22050);
    auto sound = device->OpenBuffer(buffer);
    sound->Play();
    EXPECT_TRUE(sound->IsPlaying());
    ASSERT_TRUE(WaitForEvent(*device, listener));
    EXPECT_EQ(listener.events[0].stream, sound);
    EXPECT_EQ(listener.events[0].reason, StopReason::EndedByItself);
    EXPECT_FALSE(sound->IsPlaying());

    // A looping one plays on until the program stops it.
    listener.events.clear();
    sound->SetRepeat(true);
    sound->Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    device->Update();
    EXPECT_TRUE(listener.events.empty());
    EXPECT_TRUE(sound->IsPlaying());
    sound->Stop();
    ASSERT_TRUE(WaitForEvent(*device, listener));
    EXPECT_EQ(listener.events[0].reason, StopReason::StoppedByProgram);
    device->UnregisterStopListener(&listener);
}

} // namespace
