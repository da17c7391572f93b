#include "framework/core/ResourceManager.h"

#include "framework/core/FileHelpers.h"
#include "framework/core/Log.h"
#include "framework/core/LogDeferral.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/ImageDecoder.h"
#include "platform/FileSystem.h"
#include "platform/JobPool.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct ImageLoader
{
    const char* extension;
    bool (*load)(const char* path, ImageData& out);
};

// The search order for names without an extension.
const ImageLoader kImageLoaders[] = {
    {"png", LoadPngImage}, {"jpg", LoadJpegImage},  {"tga", LoadTgaImage},
    {"dds", LoadDdsImage}, {"jpeg", LoadJpegImage},
};

bool IsRelativePath(const std::string& path)
{
    if (path.empty())
        return true;
    if (path[0] == '/' || path[0] == '\\')
        return false;
    // A drive letter, as data written on Windows may carry.
    return !(path.size() >= 2 && path[1] == ':');
}

// Names differ in case from the files of data made on Windows; the lookup
// ignores case where no exact match exists.
bool ImageFileExists(const std::string& path)
{
    return FileExists(String(path.c_str()));
}

// A file that is there but cannot be read or decoded (truncated, damaged, of
// a kind not read) is named in the log, whatever the decoder said about it.
bool LoadWith(const ImageLoader& loader, const std::string& path, ImageData& out)
{
    if (loader.load(path.c_str(), out))
        return true;
    LogPrintf("error: '%s': the image could not be read.\n", path.c_str());
    return false;
}

const ImageLoader* FindLoader(const char* extension)
{
    for (const ImageLoader& loader : kImageLoaders)
    {
        if (CompareNoCase(String(extension), loader.extension) == 0)
            return &loader;
    }
    return nullptr;
}

// The extension of the last path component: up to three characters after a
// '.', and also "jpeg" in any case. Names with a longer part after a dot count
// as having no extension, so the search appends to them.
// The key of a prefetch: an optional picture is another request than a
// required one of the same name (only the required one logs a missing file).
std::string PrefetchKey(PrefetchKind kind, const String& name)
{
    return char('0' + int(kind)) + std::string(name.c_str());
}

const char* FindExtension(const std::string& path)
{
    const size_t length = path.size();
    for (size_t back = 1; back <= 5 && back <= length; ++back)
    {
        const char c = path[length - back];
        if (c == '/' || c == '\\')
            return nullptr;
        if (c != '.')
            continue;
        const char* extension = path.c_str() + length - back + 1;
        if (back <= 4 || CompareNoCase(String(extension), "jpeg") == 0)
            return extension;
        return nullptr;
    }
    return nullptr;
}
} // namespace

ResourceManager::ResourceManager(std::function<bool()> isQuitting)
    : isQuitting(std::move(isQuitting))
{
}

ResourceManager::~ResourceManager()
{
    {
        std::lock_guard<std::mutex> hold(prefetchLock);
        for (const auto& [key, prefetch] : prefetches)
        {
            std::lock_guard<std::mutex> holdPrefetch(prefetch->lock);
            if (prefetch->state == PrefetchedResource::State::Queued)
                prefetch->state = PrefetchedResource::State::Dropped;
        }
        prefetches.clear();
    }
    // The decodings under way read the root folder: they end before it goes.
    decoders.reset();
    ReleaseAll();
}

ResourceBase* ResourceManager::Find(const TypeDescriptor* type, const String& name,
                                    const String& group, bool exactType)
{
    if (name.IsEmpty())
        return nullptr;
    if (type == nullptr)
        type = &ResourceBase::typeDescriptor;
    std::lock_guard<std::recursive_mutex> hold(lock);
    for (ResourceBase* resource = buckets[BucketOf(name)]; resource != nullptr;
         resource = resource->next)
    {
        if (!(resource->name == name) || !(resource->group == group))
            continue;
        if (exactType ? resource->GetType() == type : resource->IsKindOf(type))
            return resource;
    }
    return nullptr;
}

Bitmap* ResourceManager::GetBitmap(const String& name, const String& group, bool optional)
{
    if (IsQuitting())
        return nullptr;
    if (ResourceBase* found = Find(&Bitmap::typeDescriptor, name, group, true))
        return static_cast<Bitmap*>(found);
    ImageData image;
    bool loaded = false;
    if (std::shared_ptr<PrefetchedResource> prefetch =
            TakePrefetch(optional ? PrefetchKind::OptionalImage : PrefetchKind::Image, name))
    {
        ReplayPrefetch(*prefetch);
        loaded = prefetch->loaded;
        image = std::move(prefetch->image);
    }
    else
        loaded = LoadImage(name, image, optional);
    if (!loaded)
    {
        if (optional)
            return nullptr;
        MakePlaceholderImage(image);
    }
    auto* bitmap = new Bitmap(image, false);
    bitmap->name = name;
    AddToGroup(group, bitmap);
    ++loadedCount;
    return bitmap;
}

Bitmap* ResourceManager::GetBitmapByName(const String& name)
{
    return GetBitmap(name, String(), false);
}

void ResourceManager::AddResource(ResourceBase* resource)
{
    AddToGroup(String(), resource);
}

void ResourceManager::AddToGroup(const String& group, ResourceBase* resource)
{
    if (resource == nullptr)
        return;
    resource->group = group;
    resource->manager = this;
    std::lock_guard<std::recursive_mutex> hold(lock);
    ResourceBase*& head = buckets[BucketOf(resource->name)];
    resource->next = head;
    head = resource;
}

bool ResourceManager::Unlink(int bucket, ResourceBase* resource)
{
    for (ResourceBase** link = &buckets[bucket]; *link != nullptr; link = &(*link)->next)
    {
        if (*link == resource)
        {
            *link = resource->next;
            resource->next = nullptr;
            return true;
        }
    }
    return false;
}

void ResourceManager::Release(ResourceBase* resource)
{
    if (resource == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> hold(lock);
    bool linked = Unlink(BucketOf(resource->name), resource);
    for (int bucket = 0; !linked && bucket < kBucketCount; ++bucket)
        linked = Unlink(bucket, resource);
    if (linked)
        delete resource;
}

void ResourceManager::ReleaseGroup(const String& group)
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
    {
        // The link is read again after each deletion: a listener told of it
        // may itself release resources of this chain.
        ResourceBase** link = &buckets[bucket];
        while (*link != nullptr)
        {
            ResourceBase* resource = *link;
            if (!(resource->group == group))
            {
                link = &resource->next;
                continue;
            }
            *link = resource->next;
            resource->next = nullptr;
            delete resource;
        }
    }
}

void ResourceManager::ReleaseAll()
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    for (ResourceBase*& head : buckets)
    {
        while (head != nullptr)
        {
            ResourceBase* resource = head;
            head = resource->next;
            resource->next = nullptr;
            delete resource;
        }
    }
}

bool ResourceManager::LoadImage(const String& path, ImageData& out, bool quiet)
{
    const std::string given = path.c_str();
    const std::string full =
        IsRelativePath(given) ? std::string(rootFolder.c_str()) + given : given;

    if (const char* extension = FindExtension(full))
    {
        if (ImageFileExists(full))
        {
            if (const ImageLoader* loader = FindLoader(extension))
                return LoadWith(*loader, full, out);
            LogPrintf("error: '%s': Unknown extension.\n", path.c_str());
            return false;
        }
    }
    else
    {
        // Optional pictures are often missing: one lookup answers all the
        // extensions instead of a search of the whole path for each.
        static const std::vector<std::string> extensions = []
        {
            std::vector<std::string> names;
            for (const ImageLoader& loader : kImageLoaders)
                names.push_back(loader.extension);
            return names;
        }();
        std::string found;
        const int which = platform::FindFileWithExtension(full, extensions, found);
        // The name as asked for, which the log names if the file is bad.
        if (which >= 0)
            return LoadWith(kImageLoaders[which], full + '.' + extensions[size_t(which)], out);
    }
    if (!quiet)
        LogPrintf("error: '%s': Image file not found.\n", path.c_str());
    return false;
}

std::shared_ptr<PrefetchedResource> ResourceManager::Prefetch(PrefetchKind kind, const String& name,
                                                              const String& group)
{
    // Quitting is left to the getters: the question is the application's,
    // asked once per request.
    if (name.IsEmpty())
        return nullptr;
    const bool animation = kind == PrefetchKind::Animation;
    if (Find(animation ? &Animation::typeDescriptor : &Bitmap::typeDescriptor, name, group,
             !animation) != nullptr)
        return nullptr;
    std::lock_guard<std::mutex> hold(prefetchLock);
    if (!decoders)
    {
        // The thread that asks decodes too, whenever it comes to a prefetch
        // no other thread has started.
        const int threads = decodeThreads > 0 ? decodeThreads : platform::JobPool::MachineThreads();
        if (threads <= 1)
            return nullptr;
        decoders = std::make_unique<platform::JobPool>(threads - 1);
    }
    auto prefetch = std::make_shared<PrefetchedResource>();
    if (!prefetches.emplace(PrefetchKey(kind, name), prefetch).second)
        return nullptr;
    prefetch->kind = kind;
    prefetch->name = name;
    decoders->Submit(
        [this, prefetch]
        {
            {
                std::lock_guard<std::mutex> holdPrefetch(prefetch->lock);
                if (prefetch->state != PrefetchedResource::State::Queued)
                    return;
                prefetch->state = PrefetchedResource::State::Decoding;
            }
            Decode(*prefetch);
            {
                std::lock_guard<std::mutex> holdPrefetch(prefetch->lock);
                prefetch->state = PrefetchedResource::State::Done;
            }
            prefetch->done.notify_all();
        });
    return prefetch;
}

void ResourceManager::DropPrefetch(const std::shared_ptr<PrefetchedResource>& prefetch)
{
    std::lock_guard<std::mutex> hold(prefetchLock);
    const auto found = prefetches.find(PrefetchKey(prefetch->kind, prefetch->name));
    if (found == prefetches.end() || found->second != prefetch)
        return;
    prefetches.erase(found);
    std::lock_guard<std::mutex> holdPrefetch(prefetch->lock);
    if (prefetch->state == PrefetchedResource::State::Queued)
        prefetch->state = PrefetchedResource::State::Dropped;
}

std::shared_ptr<PrefetchedResource> ResourceManager::TakePrefetch(PrefetchKind kind,
                                                                  const String& name)
{
    std::shared_ptr<PrefetchedResource> taken;
    {
        std::lock_guard<std::mutex> hold(prefetchLock);
        const auto found = prefetches.find(PrefetchKey(kind, name));
        if (found == prefetches.end())
            return nullptr;
        taken = std::move(found->second);
        prefetches.erase(found);
    }
    std::unique_lock<std::mutex> holdPrefetch(taken->lock);
    if (taken->state == PrefetchedResource::State::Queued)
    {
        // Waiting for a thread to come to it would cost more than decoding it.
        taken->state = PrefetchedResource::State::Decoding;
        holdPrefetch.unlock();
        Decode(*taken);
        holdPrefetch.lock();
        taken->state = PrefetchedResource::State::Done;
        return taken;
    }
    taken->done.wait(holdPrefetch, [&] { return taken->state == PrefetchedResource::State::Done; });
    return taken;
}

void ResourceManager::Decode(PrefetchedResource& prefetch)
{
    LogDeferral deferral;
    try
    {
        if (prefetch.kind == PrefetchKind::Animation)
        {
            auto animation = std::make_unique<Animation>();
            animation->name = prefetch.name;
            // Its files are found under this manager's root folder.
            animation->manager = this;
            animation->Load();
            prefetch.made = std::move(animation);
        }
        else
            prefetch.loaded = LoadImage(prefetch.name, prefetch.image,
                                        prefetch.kind == PrefetchKind::OptionalImage);
    }
    catch (...)
    {
        prefetch.failure = std::current_exception();
    }
    prefetch.log = deferral.TakeMessages();
}

void ResourceManager::ReplayPrefetch(PrefetchedResource& prefetch)
{
    LogReplay(prefetch.log);
    if (prefetch.failure)
        std::rethrow_exception(prefetch.failure);
}

PrefetchBatch::~PrefetchBatch()
{
    for (const std::shared_ptr<PrefetchedResource>& prefetch : prefetches)
        manager.DropPrefetch(prefetch);
}

void PrefetchBatch::Add(PrefetchKind kind, const String& name, const String& group)
{
    if (std::shared_ptr<PrefetchedResource> prefetch = manager.Prefetch(kind, name, group))
        prefetches.push_back(std::move(prefetch));
}

void MakePlaceholderImage(ImageData& out)
{
    constexpr int kSide = 128;
    constexpr int kCell = 16;
    out.width = kSide;
    out.height = kSide;
    out.format = PixelFormatA8R8G8B8;
    out.pixels.SetSize(kSide * kSide * 4);
    uint8_t* pixel = out.pixels.At(0);
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x, pixel += 4)
            std::memset(pixel, ((x / kCell + y / kCell) % 2 == 0) ? 255 : 0, 4);
    }
}
