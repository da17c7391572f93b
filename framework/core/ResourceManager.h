#pragma once

#include "framework/core/ResourceBase.h"
#include "framework/core/String.h"
#include "framework/graphics/ImageData.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace platform
{
class JobPool;
}

class Animation;
class Bitmap;
class Font;
class Music;
class Sound;

// What a prefetch decodes ahead: a picture as GetBitmap asks for it (an
// optional one logs no missing file), or an animation.
enum class PrefetchKind
{
    Image,
    OptionalImage,
    Animation,
};

// One prefetch: what was asked for and, once decoded, the result and the log
// lines the decoding wrote.
struct PrefetchedResource
{
    enum class State
    {
        Queued,
        Decoding,
        Done,
        Dropped,
    };

    PrefetchKind kind = PrefetchKind::Image;
    String name;
    State state = State::Queued;
    std::mutex lock;
    std::condition_variable done;
    // A picture: whether the file was read, and its pixels.
    bool loaded = false;
    ImageData image;
    // An animation, not yet linked.
    std::unique_ptr<ResourceBase> made;
    std::vector<String> log;
    std::exception_ptr failure;
};

// The one table of named resources. A resource is made on its first request,
// found again by name (and group), and owned here until it is released alone,
// with its group, or with everything. The main thread and the loading thread
// request resources at the same time: the table has one re-entrant lock, held
// for each search, each link and the whole of each release (so a listener told
// of a deletion runs under it and may call back in), never while files are
// read or decoded.
class ResourceManager
{
public:
    static constexpr int kBucketCount = 4096;

    // `isQuitting` tells whether the application is quitting; while it says
    // so, every getter returns null and makes nothing. Empty: never quitting
    // (no application).
    explicit ResourceManager(std::function<bool()> isQuitting = nullptr);
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The first resource of that name and group (both compared exactly) whose
    // class is `type` (exactType) or derives from it; a null type stands for
    // ResourceBase. Null for an empty name.
    ResourceBase* Find(const TypeDescriptor* type, const String& name, const String& group,
                       bool exactType);

    // An image: decoded on first request. A missing or undecodable file gives
    // the placeholder image when required, null (nothing made or counted)
    // when optional.
    Bitmap* GetBitmap(const String& name, const String& group, bool optional);
    Bitmap* GetBitmapByName(const String& name);

    // The getters of the kinds that live with their own subsystems. Each is
    // defined beside its class (Animation.cpp, Font.cpp, Sound.cpp, Music.cpp)
    // in a few lines over Obtain below.
    Animation* GetAnimation(const String& name, const String& group);
    Font* GetFont(const String& name);
    Music* GetMusic(const String& name);
    Sound* GetSound(const String& name, int maxInstances, float volume);

    // The pattern every getter follows, for any class T derived from
    // ResourceBase that declares its own type (DECLARE_OBJECT_TYPE):
    //  1. null while the application is quitting;
    //  2. a resource of class T (or derived) with that name and group:
    //     `whenFound` runs on it and it is returned;
    //  3. otherwise `make()` constructs a new T; it gets its name, is linked
    //     into the group (so it is findable while it loads), `afterLink` runs
    //     on it (the kind's Load), it is counted in loadedCount and returned.
    // For example:
    //   Sound* ResourceManager::GetSound(const String& name, int max, float volume)
    //   {
    //       return Obtain<Sound>(name, String(),
    //           [&] { auto* s = new Sound(); s->maxInstances = max; s->volume = volume; return s;
    //           },
    //           [](Sound&) {},
    //           [&](Sound& s) { if (max > s.maxInstances) s.maxInstances = max; });
    //   }
    template <class T, class Make, class AfterLink, class WhenFound>
    T* Obtain(const String& name, const String& group, Make&& make, AfterLink&& afterLink,
              WhenFound&& whenFound)
    {
        // The lookup goes by T's own descriptor; one inherited from a base
        // would let a resource of a sibling class answer for T.
        static_assert(std::is_same_v<decltype(&T::GetType), const TypeDescriptor* (T::*)() const>,
                      "T must declare its own type (DECLARE_OBJECT_TYPE)");
        if (IsQuitting())
            return nullptr;
        if (ResourceBase* found = Find(&T::typeDescriptor, name, group, false))
        {
            T* existing = static_cast<T*>(found);
            whenFound(*existing);
            return existing;
        }
        T* made = make();
        made->name = name;
        AddToGroup(group, made);
        afterLink(*made);
        ++loadedCount;
        return made;
    }

    // Links a resource made elsewhere, in the empty group or in a group, so
    // that releasing the group deletes it. No check for duplicates.
    void AddResource(ResourceBase* resource);
    void AddToGroup(const String& group, ResourceBase* resource);

    // Unlinks and deletes one resource; one not linked here is left alone.
    void Release(ResourceBase* resource);
    // Unlinks and deletes every resource of the group (exact compare); the
    // empty group holds fonts, sounds, music and ungrouped images.
    void ReleaseGroup(const String& group);
    void ReleaseAll();

    // Decodes an image file. A relative path is taken from rootFolder. With an
    // extension the file must exist and the extension choose a decoder; without
    // one, ".png", ".jpg", ".tga", ".dds" and ".jpeg" are tried in that order and
    // the first existing file is decoded (a failed decode is not retried).
    // Logs a missing file unless quiet; an unknown extension always.
    bool LoadImage(const String& path, ImageData& out, bool quiet);

    bool IsQuitting() const { return isQuitting && isQuitting(); }

    // Starts decoding a picture or an animation on the decoding threads, for
    // a getter that asks for it soon (GetBitmap with the same optional flag,
    // GetAnimation). The getter then does all it does otherwise, in the same
    // order: it links, counts and writes the log lines the decoding wrote, so
    // nothing a caller sees depends on the threads but the time. A getter that
    // comes before the decoding started decodes on its own thread. Nothing is
    // queued for a resource the group already holds or one queued already;
    // null then, and when there are no decoding threads.
    std::shared_ptr<PrefetchedResource> Prefetch(PrefetchKind kind, const String& name,
                                                 const String& group);
    // Forgets a prefetch no getter took (its decoding is skipped, or its
    // result dropped).
    void DropPrefetch(const std::shared_ptr<PrefetchedResource>& prefetch);

    // Prefixed to relative names; the game sets "Data/".
    String rootFolder = "./";
    // How many threads decode what is prefetched: zero or less, one per
    // processor of the machine; one, none (every getter decodes on its own
    // thread, and Prefetch queues nothing). Read when the first prefetch comes.
    int decodeThreads = 0;
    // How many resources the getters have made. Only raised here; the loading
    // thread resets it and the loading screens show it as progress.
    std::atomic<int> loadedCount{0};

private:
    static int BucketOf(const String& name) { return int(name.GetHash() & 0xfff); }
    // Takes the resource out of one bucket chain; false when it is not there.
    bool Unlink(int bucket, ResourceBase* resource);
    // The prefetch of that kind and name, taken out of the table, its
    // decoding done (here if no thread had started it); null when none.
    std::shared_ptr<PrefetchedResource> TakePrefetch(PrefetchKind kind, const String& name);
    // Decodes one prefetch, keeping its log lines; a thrown failure is kept too.
    void Decode(PrefetchedResource& prefetch);
    // Writes the log lines a taken prefetch kept and throws what it threw, as
    // the getter's own decoding would have.
    static void ReplayPrefetch(PrefetchedResource& prefetch);

    std::function<bool()> isQuitting;
    ResourceBase* buckets[kBucketCount] = {};
    std::recursive_mutex lock;
    // The prefetches no getter has taken yet, and the threads that decode them.
    std::mutex prefetchLock;
    // Found by PrefetchKey: the lists are hundreds of names long.
    std::unordered_map<std::string, std::shared_ptr<PrefetchedResource>> prefetches;
    std::unique_ptr<platform::JobPool> decoders;
};

// Prefetches a list of resources for the getters that follow and forgets, when
// it ends, those no getter took: a list of requests that skips some (a slot out
// of range, a series that ends early) leaves no decoded pixels behind.
class PrefetchBatch
{
public:
    explicit PrefetchBatch(ResourceManager& manager) : manager(manager) {}
    ~PrefetchBatch();
    PrefetchBatch(const PrefetchBatch&) = delete;
    PrefetchBatch& operator=(const PrefetchBatch&) = delete;

    void Add(PrefetchKind kind, const String& name, const String& group);

private:
    ResourceManager& manager;
    std::vector<std::shared_ptr<PrefetchedResource>> prefetches;
};

// The image shown for a missing picture: 128 x 128, 32-bit, cells of 16 x 16
// pixels alternating opaque white (top-left) and transparent black.
void MakePlaceholderImage(ImageData& out);
