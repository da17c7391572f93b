/*
 * Plays sounds and music on one output device, each resource through a cache entry made on first
 * use and found again by its address. Sounds become channels, which enter and leave a locked list
 * by themselves; for music, PlayMusic records the request and Update moves the fade along. Pause
 * stops the playing streams and counts its nesting, and the outermost Resume starts the same ones
 * again. The impl is the listener of each cached resource, which also marks that an entry exists,
 * so entry and listener must be added and removed together.
 */
#include "framework/audio/AudioAudiereImpl.h"

#include "framework/audio/AudioAudiereSoundChannel.h"
#include "framework/audio/Music.h"
#include "framework/audio/Sound.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>

AudioAudiereImpl::AudioAudiereImpl(std::shared_ptr<platform::AudioDevice> device)
    : device(std::move(device))
{
    if (this->device)
    {
        this->device->RegisterStopListener(this);
    }
}

AudioAudiereImpl::~AudioAudiereImpl()
{
    if (!device)
    {
        return;
    }
    // Events still queued name streams of channels that are about to go;
    // dropping them first means none is delivered to a deleted channel.
    device->UnregisterStopListener(this);
    device->DropStopEvents();

    std::vector<AudioAudiereSoundChannel*> remaining;
    {
        std::lock_guard guard(channelLock);
        remaining.swap(channels);
    }
    for (AudioAudiereSoundChannel* channel : remaining)
    {
        // Channels that delete themselves are ours to delete. The others
        // belong to their callers, who delete them later: those are only
        // silenced and cut loose, so that nothing is deleted twice and no
        // channel reaches back into this object once it is gone.
        channel->Detach();
        if (channel->autoDelete)
        {
            delete channel;
        }
    }
    if (currentMusic)
    {
        currentMusic->Stop();
        currentMusic.reset();
    }
    nextMusic.reset();
    // Has to run while device is still set, since UnloadAll returns at once without one. It also
    // clears the listener of each cached resource, so none calls back into this object after its
    // end.
    UnloadAll();
    // The stops above can queue events of their own, so the queue is emptied a second time.
    device->DropStopEvents();
    device.reset();
}

size_t AudioAudiereImpl::BucketOf(const ResourceBase* resource)
{
    // The low 12 bits give 0 to 4095, matching the 4096 buckets: address 0x12345678 falls in
    // bucket 0x678. The address is the key, so a resource must leave the cache before its memory
    // is reused.
    return reinterpret_cast<uintptr_t>(resource) & 0xfff;
}

AudioAudiereCachedResource* AudioAudiereImpl::FindCacheEntry(ResourceBase* resource)
{
    if (!resource)
    {
        return nullptr;
    }
    // No listener means no entry yet. If a different object is the listener, the search below
    // finds nothing and the resource is not played here.
    if (!resource->GetListener())
    {
        return CreateCacheEntry(resource);
    }
    for (AudioAudiereCachedResource* entry = buckets[BucketOf(resource)].get(); entry;
         entry = entry->next.get())
    {
        if (entry->resource == resource)
        {
            return entry;
        }
    }
    return nullptr;
}

AudioAudiereCachedResource* AudioAudiereImpl::CreateCacheEntry(ResourceBase* resource)
{
    std::unique_ptr<AudioAudiereCachedResource> entry;
    // Exact classes only: a subclass of Sound or Music is not ours to play.
    if (typeid(*resource) == typeid(Music))
    {
        entry = std::make_unique<AudioAudiereCachedMusic>(resource);
    }
    else if (typeid(*resource) == typeid(Sound))
    {
        entry = std::make_unique<AudioAudiereCachedSound>(resource);
    }
    else
    {
        return nullptr;
    }
    resource->SetListener(this);
    // A failed load keeps the entry: it gives no stream, and the file is not
    // tried (nor its failure logged) again until the resource is reloaded.
    entry->Load();
    auto& head = buckets[BucketOf(resource)];
    entry->next = std::move(head);
    head = std::move(entry);
    return head.get();
}

size_t AudioAudiereImpl::GetCacheEntryCount() const
{
    size_t count = 0;
    for (const auto& head : buckets)
    {
        for (const AudioAudiereCachedResource* entry = head.get(); entry; entry = entry->next.get())
        {
            ++count;
        }
    }
    return count;
}

void AudioAudiereImpl::AddChannel(AudioAudiereSoundChannel* channel)
{
    std::lock_guard guard(channelLock);
    channels.push_back(channel);
}

void AudioAudiereImpl::RemoveChannel(AudioAudiereSoundChannel* channel)
{
    std::lock_guard guard(channelLock);
    std::erase(channels, channel);
}

size_t AudioAudiereImpl::GetChannelCount()
{
    std::lock_guard guard(channelLock);
    return channels.size();
}

void AudioAudiereImpl::SetMasterVolume(float volume)
{
    masterVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!device)
    {
        return;
    }
    if (currentMusic && currentMusic->IsPlaying())
    {
        currentMusic->SetVolume(GetMusicStreamVolume());
    }
    std::lock_guard guard(channelLock);
    for (AudioAudiereSoundChannel* channel : channels)
    {
        channel->ApplyVolume();
    }
}

void AudioAudiereImpl::SetMusicVolume(float volume)
{
    musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (device && currentMusic && currentMusic->IsPlaying())
    {
        currentMusic->SetVolume(GetMusicStreamVolume());
    }
}

void AudioAudiereImpl::SetSoundVolume(float volume)
{
    soundVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!device)
    {
        return;
    }
    std::lock_guard guard(channelLock);
    for (AudioAudiereSoundChannel* channel : channels)
    {
        channel->ApplyVolume();
    }
}

SoundChannel* AudioAudiereImpl::CreateChannel(Sound* sound)
{
    if (!device || !sound)
    {
        return nullptr;
    }
    AudioAudiereCachedResource* entry = FindCacheEntry(sound);
    if (!entry)
    {
        return nullptr;
    }
    // Each channel gets a stream of its own, so one sound can overlap itself. A failed or unloaded
    // entry gives null here, and no channel is made.
    auto stream = entry->OpenStream(*device);
    if (!stream)
    {
        return nullptr;
    }
    return new AudioAudiereSoundChannel(this, std::move(stream), entry->GetSource(), sound->volume);
}

void AudioAudiereImpl::PlaySound(Sound* sound)
{
    // A one-shot sound asked for during a pause is dropped, not played late at the resume.
    if (!device || !sound || pauseCount >= 1)
    {
        return;
    }
    if (sound->maxInstances > 0)
    {
        if (AudioAudiereCachedResource* entry = FindCacheEntry(sound))
        {
            // Stopped channels that still exist count too.
            const auto source = entry->GetSource();
            std::lock_guard guard(channelLock);
            // Channels of one sound are recognised by the shared buffer they hold. With
            // maxInstances 2 and two such channels in the list, count is 2 and the third play is
            // ignored. Channels made before a reload hold the older buffer and no longer count.
            const auto count = std::count_if(channels.begin(), channels.end(),
                                             [&](const AudioAudiereSoundChannel* channel)
                                             { return source && channel->GetSource() == source; });
            if (count >= sound->maxInstances)
            {
                return;
            }
        }
    }
    auto* channel = static_cast<AudioAudiereSoundChannel*>(CreateChannel(sound));
    if (!channel)
    {
        return;
    }
    // Deleted when the sound ends by itself (OnStreamStopped).
    channel->autoDelete = true;
    channel->Play(false, true);
}

void AudioAudiereImpl::OnStreamStopped(const platform::StopEvent& event)
{
    // Stops asked for by the program, and music streams, are not our concern.
    if (!device || event.reason != platform::StopReason::EndedByItself)
    {
        return;
    }
    AudioAudiereSoundChannel* found = nullptr;
    {
        std::lock_guard guard(channelLock);
        for (AudioAudiereSoundChannel* channel : channels)
        {
            if (channel->GetStream() == event.stream)
            {
                found = channel;
                break;
            }
        }
    }
    // Events arrive through the device's update on the main thread, so no
    // other code is deleting or using this channel meanwhile.
    if (found && found->autoDelete)
    {
        // The channel's destructor takes it out of the list. A channel from CreateChannel is left
        // alone here, as its caller deletes it.
        delete found;
    }
}

void AudioAudiereImpl::Pause()
{
    if (!device)
    {
        return;
    }
    if (++pauseCount != 1)
    {
        return;
    }
    device->UnregisterStopListener(this);
    {
        std::lock_guard guard(channelLock);
        for (AudioAudiereSoundChannel* channel : channels)
        {
            // The flag marks only streams that were playing, so that Resume does not start
            // channels that had ended or been stopped before.
            if (!channel->pausedByAudio && channel->GetStream()->IsPlaying())
            {
                channel->pausedByAudio = true;
                channel->GetStream()->Stop();
            }
        }
    }
    if (musicState != MusicIdle && currentMusic)
    {
        currentMusic->Stop();
    }
}

void AudioAudiereImpl::Resume()
{
    if (!device || pauseCount < 1)
    {
        return;
    }
    if (--pauseCount != 0)
    {
        return;
    }
    device->RegisterStopListener(this);
    {
        std::lock_guard guard(channelLock);
        for (AudioAudiereSoundChannel* channel : channels)
        {
            if (channel->pausedByAudio)
            {
                channel->GetStream()->Play();
                channel->pausedByAudio = false;
            }
        }
    }
    if (musicState != MusicIdle && currentMusic)
    {
        currentMusic->Play();
    }
}

// Needs currentMusic to be set and fadeLevel to hold its starting value. Setting the volume before
// Play keeps the first samples at the level of the fade.
void AudioAudiereImpl::StartCurrentMusic()
{
    currentMusic->SetVolume(GetMusicStreamVolume());
    currentMusic->Play();
}

void AudioAudiereImpl::PlayMusic(Music* music, float fadeSeconds)
{
    if (!device)
    {
        return;
    }
    // Only the latest request counts: a music still waiting for a fade-out to end is replaced.
    nextMusic.reset();
    const bool fading = fadeSeconds > 0;
    // The share of the full level gained or lost per second: 2 seconds give 0.5, so an update of
    // 0.1 seconds moves fadeLevel by 0.05.
    fadeRate = fading ? 1.0f / fadeSeconds : 0.0f;
    if (music)
    {
        if (AudioAudiereCachedResource* entry = FindCacheEntry(music))
        {
            nextMusic = entry->OpenStream(*device);
            if (nextMusic)
            {
                // Music always loops.
                nextMusic->SetRepeat(true);
            }
        }
    }

    if (musicState == MusicIdle)
    {
        if (!nextMusic)
        {
            return;
        }
        fadeLevel = fading ? 0.0f : 1.0f;
        if (pauseCount >= 1)
        {
            // Started by the first update after the resume.
            return;
        }
        currentMusic = std::move(nextMusic);
        musicState = fading ? MusicFadingIn : MusicPlaying;
        StartCurrentMusic();
        return;
    }
    // Holds for a null music too, which then fades to silence. A level of 0.4 at a rate of 0.5 per
    // second takes 0.8 seconds to reach 0.
    if (fading)
    {
        // The current music fades from its present level; the next one
        // starts when it has faded out.
        musicState = MusicFadingOut;
        return;
    }
    if (pauseCount >= 1)
    {
        // Pause has already stopped this stream. Going back to idle with nextMusic kept lets the
        // first update after the resume start it at the full level set here.
        currentMusic.reset();
        fadeLevel = nextMusic ? 1.0f : 0.0f;
        musicState = MusicIdle;
        return;
    }
    if (currentMusic)
    {
        currentMusic->Stop();
        currentMusic.reset();
    }
    if (nextMusic)
    {
        currentMusic = std::move(nextMusic);
        fadeLevel = 1.0f;
        StartCurrentMusic();
        musicState = MusicPlaying;
    }
    else
    {
        musicState = MusicIdle;
        fadeLevel = 0.0f;
    }
}

void AudioAudiereImpl::Update(float seconds)
{
    if (!device)
    {
        return;
    }
    if (pauseCount > 0)
    {
        device->Update();
        return;
    }
    // The fading cases below use currentMusic without a test, so a state without a stream is put
    // back to idle first.
    if (musicState != MusicIdle && !currentMusic)
    {
        musicState = MusicIdle;
    }
    switch (musicState)
    {
    case MusicIdle:
        if (nextMusic)
        {
            // Reached when PlayMusic was called during a pause. With a fade the level starts at 0
            // and rises; without one it is already 1, so the next update ends the fading-in state
            // at once.
            currentMusic = std::move(nextMusic);
            StartCurrentMusic();
            if (currentMusic->IsPlaying())
            {
                musicState = MusicFadingIn;
            }
            else
            {
                currentMusic.reset();
            }
        }
        break;
    case MusicPlaying:
        break;
    case MusicFadingIn:
        fadeLevel += seconds * fadeRate;
        if (fadeLevel < 1.0f)
        {
            currentMusic->SetVolume(masterVolume * musicVolume * fadeLevel);
        }
        else
        {
            fadeLevel = 1.0f;
            currentMusic->SetVolume(musicVolume * masterVolume);
            musicState = MusicPlaying;
        }
        break;
    case MusicFadingOut:
        // With 0.02 left, a rate of 0.5 and an update of 0.1 seconds, the level becomes -0.03, and
        // the next music then starts its fade-in at 0.03.
        fadeLevel -= seconds * fadeRate;
        if (fadeLevel > 0.0f)
        {
            currentMusic->SetVolume(GetMusicStreamVolume());
            break;
        }
        currentMusic->Stop();
        currentMusic = std::move(nextMusic);
        if (!currentMusic)
        {
            fadeLevel = 0.0f;
            fadeRate = 0.0f;
            musicState = MusicIdle;
            break;
        }
        // The overshoot below 0 is carried into the fade-in.
        fadeLevel = -fadeLevel;
        StartCurrentMusic();
        if (currentMusic->IsPlaying())
        {
            musicState = MusicFadingIn;
        }
        else
        {
            currentMusic.reset();
            musicState = MusicIdle;
        }
        break;
    }
    device->Update();
}

void AudioAudiereImpl::UnloadAll()
{
    if (!device)
    {
        return;
    }
    for (auto& head : buckets)
    {
        while (head)
        {
            std::unique_ptr<AudioAudiereCachedResource> entry = std::move(head);
            head = std::move(entry->next);
            entry->resource->SetListener(nullptr);
            entry->Unload();
        }
    }
}

void AudioAudiereImpl::OnResourceDestroyed(ResourceBase* resource)
{
    if (!device || !resource || resource->GetListener() != this)
    {
        return;
    }
    // Walks the links themselves, not the entries, so the match can be cut out whether it is the
    // head of the bucket or further down.
    for (std::unique_ptr<AudioAudiereCachedResource>* link = &buckets[BucketOf(resource)]; *link;
         link = &(*link)->next)
    {
        if ((*link)->resource == resource)
        {
            std::unique_ptr<AudioAudiereCachedResource> entry = std::move(*link);
            *link = std::move(entry->next);
            entry->Unload();
            break;
        }
    }
    resource->SetListener(nullptr);
}

void AudioAudiereImpl::OnResourceReloaded(ResourceBase* resource)
{
    if (!device || !resource || !resource->GetListener())
    {
        return;
    }
    if (AudioAudiereCachedResource* entry = FindCacheEntry(resource))
    {
        entry->Unload();
        entry->Load();
    }
}

void AudioAudiereImpl::OnResourceUnloaded(ResourceBase* resource)
{
    if (!device || !resource || !resource->GetListener())
    {
        return;
    }
    if (AudioAudiereCachedResource* entry = FindCacheEntry(resource))
    {
        // The emptied entry stays in the cache and the listener stays set, so the resource gives
        // no stream until it is reloaded, or until UnloadAll drops the entry and a later request
        // makes a new one.
        entry->Unload();
    }
}
