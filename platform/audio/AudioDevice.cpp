#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioMixer.h"

#include <SDL.h>

#include <algorithm>

namespace platform
{

AudioDevice::AudioDevice(int sampleRate)
    : mixer(std::make_shared<AudioMixer>(std::max(sampleRate, 1)))
{
}

AudioDevice::~AudioDevice()
{
    // Queued events hold their streams, and streams hold the mixer: drop
    // them so that nothing outlives the device through that circle.
    DropStopEvents();
}

std::shared_ptr<OutputStream> AudioDevice::OpenStream(std::shared_ptr<SampleSource> source)
{
    if (!source)
    {
        return nullptr;
    }
    return std::make_shared<OutputStream>(OutputStream::Private{}, mixer, nullptr,
                                          std::move(source));
}

std::shared_ptr<OutputStream> AudioDevice::OpenBuffer(std::shared_ptr<const SampleBuffer> buffer)
{
    if (!buffer)
    {
        return nullptr;
    }
    return std::make_shared<OutputStream>(OutputStream::Private{}, mixer, std::move(buffer),
                                          nullptr);
}

void AudioDevice::Update()
{
    std::vector<StopEvent> pending;
    StopListener* target = nullptr;
    {
        std::lock_guard guard(mixer->lock);
        target = mixer->listener;
        if (!target)
        {
            return;
        }
        pending.swap(mixer->events);
    }
    // Delivered outside the lock: the listener stops, deletes and plays
    // streams, which take the lock themselves.
    for (size_t i = 0; i < pending.size(); ++i)
    {
        {
            std::lock_guard guard(mixer->lock);
            if (mixer->listener != target)
            {
                // The listener went away while events were delivered; the
                // rest waits, in order, for the next one.
                mixer->events.insert(mixer->events.begin(),
                                     std::make_move_iterator(pending.begin() + i),
                                     std::make_move_iterator(pending.end()));
                pending.clear();
                break;
            }
        }
        target->OnStreamStopped(pending[i]);
    }
}

void AudioDevice::RegisterStopListener(StopListener* listener)
{
    std::lock_guard guard(mixer->lock);
    mixer->listener = listener;
}

void AudioDevice::UnregisterStopListener(StopListener* listener)
{
    std::lock_guard guard(mixer->lock);
    if (mixer->listener == listener)
    {
        mixer->listener = nullptr;
    }
}

void AudioDevice::DropStopEvents()
{
    std::vector<StopEvent> dropped;
    {
        std::lock_guard guard(mixer->lock);
        dropped.swap(mixer->events);
    }
    // The last reference to a stream may go here; its destructor takes the lock.
}

size_t AudioDevice::GetQueuedStopEventCount() const
{
    std::lock_guard guard(mixer->lock);
    return mixer->events.size();
}

int AudioDevice::GetSampleRate() const
{
    std::lock_guard guard(mixer->lock);
    return mixer->sampleRate;
}

uint64_t AudioDevice::GetSilentMixCount() const
{
    std::lock_guard guard(mixer->lock);
    return mixer->silentMixes;
}

void AudioDevice::Mix(int16_t* out, int frameCount)
{
    mixer->Mix(out, frameCount);
}

void AudioDevice::SetSampleRate(int sampleRate)
{
    std::lock_guard guard(mixer->lock);
    mixer->sampleRate = std::max(sampleRate, 1);
}

namespace
{

// The SDL output. SDL pulls frames on its own thread through the callback;
// SDL converts our 16-bit stereo to whatever the hardware takes, while the
// rate conversion is ours (the device's rate is whatever SDL obtained).
class SdlAudioDevice : public AudioDevice
{
public:
    SdlAudioDevice() : AudioDevice(44100)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            return;
        }
        initialised = true;
        SDL_AudioSpec wanted{};
        wanted.freq = 44100;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        wanted.callback = &SdlAudioDevice::Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (id == 0)
        {
            return;
        }
        SetSampleRate(obtained.freq);
        SDL_PauseAudioDevice(id, 0);
    }

    ~SdlAudioDevice() override
    {
        // Closing waits for the callback to return, so no mixing runs on a
        // device that is being taken apart.
        if (id != 0)
        {
            SDL_CloseAudioDevice(id);
        }
        if (initialised)
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    bool IsOpen() const { return id != 0; }

private:
    static void Callback(void* self, Uint8* stream, int length)
    {
        static_cast<SdlAudioDevice*>(self)->Mix(reinterpret_cast<int16_t*>(stream), length / 4);
    }

    bool initialised = false;
    SDL_AudioDeviceID id = 0;
};

} // namespace

std::shared_ptr<AudioDevice> OpenDefaultAudioDevice()
{
    auto device = std::make_shared<SdlAudioDevice>();
    if (!device->IsOpen())
    {
        return nullptr;
    }
    return device;
}

} // namespace platform
