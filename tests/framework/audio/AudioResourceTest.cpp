/*
 * Checks how sound and music resources are created, typed and tied to the audio. The first two
 * tests need only a ResourceManager and the type registry. The others use the fixture's audio and
 * virtual device: they ask for a channel, then look at the audio's cache entries, the resource's
 * listener or the mixed samples.
 */
#include "AudioTestFixture.h"

#include "framework/core/TypeDescriptor.h"

namespace
{

using audiotest::AudioTest;

TEST(AudioResourceTest, GettersMakeOnceRaiseTheLimitAndKeepTheVolume)
{
    ResourceManager manager;
    Sound* sound = manager.GetSound("Sounds/Click", 2, 0.5f);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->maxInstances, 2);
    EXPECT_FLOAT_EQ(sound->volume, 0.5f);
    EXPECT_EQ(sound->GetManager(), &manager);
    EXPECT_TRUE(sound->GetGroup().IsEmpty());

    // A repeated request can only raise the limit: 5 replaces 2, and the later 1 leaves it at 5.
    // The volume stays at the 0.5 of the first request.
    EXPECT_EQ(manager.GetSound("Sounds/Click", 5, 1.0f), sound);
    EXPECT_EQ(sound->maxInstances, 5);
    EXPECT_FLOAT_EQ(sound->volume, 0.5f);
    EXPECT_EQ(manager.GetSound("Sounds/Click", 1, 1.0f), sound);
    EXPECT_EQ(sound->maxInstances, 5);

    Music* music = manager.GetMusic("Sounds/Music0");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(manager.GetMusic("Sounds/Music0"), music);
    // Click and Music0 make two, as repeated requests add nothing. The count is read before the
    // lookup below, which makes a music named Click as well.
    EXPECT_EQ(manager.loadedCount.load(), 2);

    // A sound and a music of one name are two resources of two kinds.
    EXPECT_NE(static_cast<ResourceBase*>(manager.GetMusic("Sounds/Click")),
              static_cast<ResourceBase*>(sound));
}

TEST(AudioResourceTest, KindsAreRegisteredWithTheTypeSystem)
{
    for (const char* name : {"AudioResource", "Sound", "Music"})
    {
        SCOPED_TRACE(name);
        TypeDescriptor* type = FindType(name);
        ASSERT_NE(type, nullptr);
        ASSERT_NE(type->factory, nullptr);
        std::unique_ptr<Object> made(type->factory());
        EXPECT_EQ(made->GetType(), type);
        EXPECT_TRUE(made->IsKindOf<AudioResource>());
    }
    EXPECT_EQ(FindType("Sound")->base, &AudioResource::typeDescriptor);
    EXPECT_EQ(AudioResource::typeDescriptor.base, &ResourceBase::typeDescriptor);
}

TEST_F(AudioTest, ReleasedByTheManagerWhilePlayingAndPlayedFromItsRootFolder)
{
    Sound* hum = manager.GetSound("Sounds/Hum", 1, 1.0f);
    SoundChannel* channel = audio->CreateChannel(hum);
    ASSERT_NE(channel, nullptr);
    channel->Play(true, true);
    EXPECT_EQ(Impl().GetCacheEntryCount(), 1u);
    manager.ReleaseAll();
    EXPECT_EQ(Impl().GetCacheEntryCount(), 0u);
    const auto block = device->AdvanceMs(50);
    EXPECT_NE(*std::max_element(block.begin(), block.end()), 0);
    delete channel;
    // An empty log shows the file was found under the manager's root folder.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AudioTest, OnlyTheExactKindsArePlayed)
{
    struct LoudSound : Sound
    {
    };
    LoudSound derived;
    // The name and manager are those of a playable sound, so only the derived type can be the
    // reason for the null channel.
    derived.name = "Sounds/Hum";
    derived.manager = &manager;
    EXPECT_EQ(audio->CreateChannel(&derived), nullptr);
    EXPECT_EQ(derived.GetListener(), nullptr);
    EXPECT_EQ(Impl().GetCacheEntryCount(), 0u);
}

} // namespace
