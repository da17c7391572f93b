#pragma once
// The audio on a virtual device, with sound and music files written by the
// test into a scratch data folder, and a log that the test can read.
#include "framework/audio/AudioAudiere.h"
#include "framework/audio/AudioAudiereImpl.h"
#include "framework/audio/AudioAudiereSoundChannel.h"
#include "framework/audio/Music.h"
#include "framework/audio/Sound.h"
#include "framework/core/ResourceManager.h"

#include "platform/audio/VirtualAudioDevice.h"
#include "tests/platform/audio/OggTestFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace audiotest
{

// Files shared by every test of the program, written once.
class AudioFiles
{
public:
    static AudioFiles& Get()
    {
        static AudioFiles files;
        return files;
    }
    std::string Root() const { return folder.Root(); }

private:
    AudioFiles()
    {
        std::filesystem::create_directories(folder.Folder() / "Sounds");
        // A tenth of a second of beep, a second of hum, two music loops.
        ok = WriteOgg(folder.PathOf("Sounds/Beep.ogg"), Tone(2205, 1, 22050, 880.0, 8000.0), 1,
                      22050) &&
             WriteOgg(folder.PathOf("Sounds/Hum.ogg"), Tone(22050, 1, 22050, 110.0, 8000.0), 1,
                      22050) &&
             WriteOgg(folder.PathOf("Sounds/MusicA.ogg"), Tone(44100, 2, 44100, 330.0, 6000.0), 2,
                      44100) &&
             WriteOgg(folder.PathOf("Sounds/MusicB.ogg"), Tone(44100, 2, 44100, 220.0, 6000.0), 2,
                      44100);
        EXPECT_TRUE(ok);
    }
    TempFolder folder;
    bool ok = false;
};

class AudioTest : public ::testing::Test
{
protected:
    AudioTest() { manager.rootFolder = AudioFiles::Get().Root().c_str(); }

    template <typename T>
    T* Make(const char* name)
    {
        auto resource = std::make_unique<T>();
        resource->name = name;
        resource->manager = &manager;
        T* raw = resource.get();
        resources.push_back(std::move(resource));
        return raw;
    }
    Sound* MakeSound(const char* name, int maxInstances = 0, float volume = 1.0f)
    {
        Sound* sound = Make<Sound>(name);
        sound->maxInstances = maxInstances;
        sound->volume = volume;
        return sound;
    }

    AudioAudiereImpl& Impl() { return audio->GetImpl(); }
    // Mixes and runs one frame of the given length.
    void Frame(float seconds)
    {
        device->AdvanceMs(static_cast<int>(seconds * 1000.0f + 0.5f));
        audio->Update(seconds);
    }

    ResourceManager manager;
    LogCapture log;
    std::shared_ptr<platform::VirtualAudioDevice> device =
        std::make_shared<platform::VirtualAudioDevice>(44100);
    std::unique_ptr<AudioAudiere> audio = std::make_unique<AudioAudiere>(nullptr, device);
    // Declared last: resources go first, while the audio (their listener) lives.
    std::vector<std::unique_ptr<ResourceBase>> resources;
};

} // namespace audiotest
