/*
 * Keeps device textures for bitmaps: the first request for a resource loads its image into a
 * managed texture, and later ones find the entry in a hash table keyed by the resource's address.
 * The cache makes itself the resource's listener, and a null listener is what tells it to load.
 * Destroy, reload and unload notices come back through the OnResource methods, which drop the
 * renderer's bindings before the textures are released. The shared TextureMemory total rises with
 * what entries load and falls by the same amount when they unload.
 */
#include "framework/graphics/TextureCache.h"

#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "framework/core/MathUtils.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/GraphicsD3D8Impl.h"
#include "framework/graphics/ImageData.h"
#include "framework/graphics/Texture.h"
#include "platform/graphics/SurfaceLoader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using DevFormat = platform::Format;
using platform::Result;

namespace
{

// The device format of a pixel-format code; Unknown for codes without one.
DevFormat SourceFormat(int code)
{
    // Indexed by code minus one, so the order must follow the pixel-format codes 1 to 13.
    static const DevFormat kFormats[] = {
        DevFormat::A8R8G8B8, DevFormat::X8R8G8B8, DevFormat::R8G8B8,   DevFormat::R5G6B5,
        DevFormat::X1R5G5B5, DevFormat::A1R5G5B5, DevFormat::A4R4G4B4, DevFormat::X4R4G4B4,
        DevFormat::Dxt1,     DevFormat::Dxt2,     DevFormat::Dxt3,     DevFormat::Dxt4,
        DevFormat::Dxt5,
    };
    if (code < 1 || code > 13)
        return DevFormat::Unknown;
    return kFormats[code - 1];
}

// A side for power-of-two hardware: 2^k with k = ln(size) / ln(2) in single
// precision, rounded up for plain bitmaps (padded, never cut) and to the
// nearest for Textures (which are cut or stretched: 724 gives 512, 800 1024).
// A side of 0 would go through ln(0) and make an undefined size; it counts as 1.
int PowerOfTwoSide(int size, bool roundUp)
{
    if (size <= 1)
        return 1;
    // Powers of two skip the logarithm, whose rounding could land just above a whole number and
    // make ceil double the side.
    if ((size & (size - 1)) == 0)
        return size;
    float k = std::log(float(size)) / std::log(2.0f);
    // A side of 600 gives k of about 9.23: rounded up that is 10 and 1024, to the nearest it is 9
    // and 512.
    int e = roundUp ? int(std::ceil(k)) : int(Round(k));
    // The clamp keeps the shift inside a signed 32-bit int.
    return 1 << Clamp(e, 0, 30);
}

// True when the image holds every byte its size and format say it has; a
// short buffer from a damaged file is never read past its end.
bool HoldsAllPixels(const ImageData& image)
{
    if (image.width <= 0 || image.height <= 0)
        return false;
    // The sums are done in 64 bits, so a large size cannot overflow and pass the test.
    int64_t pitch = GetRowPitch(image.format, image.width);
    int64_t rows = image.height;
    int64_t lastRow = int64_t(image.width) * GetBytesPerPixel(image.format);
    if (IsBlockFormat(image.format))
    {
        // Compressed formats store blocks of 4 by 4 pixels, and a partial block counts whole: 10
        // by 10 pixels need 3 rows of 3 blocks.
        rows = (int64_t(image.height) + 3) / 4;
        lastRow = (int64_t(image.width) + 3) / 4 * (image.format == PixelFormatDXT1 ? 8 : 16);
    }
    if (pitch <= 0 || lastRow <= 0)
        return false;
    // The last row needs no padding after it: two rows of 9 bytes at a pitch of 12 need 21 bytes,
    // not 24.
    return int64_t(image.pixels.GetCount()) >= (rows - 1) * pitch + lastRow;
}

// Entries are keyed by the resource's address. With single inheritance a
// Material and its ResourceBase share it, and comparing plain addresses stays
// valid while the resource is being destroyed.
const void* KeyOf(const void* resource)
{
    return resource;
}

} // namespace

// ---------------------------------------------------------------------------
// Entries

void CachedTexture::Load(TextureCache& cache)
{
    TRACE_BEGIN
    if (failed)
        return;
    GraphicsD3D8Impl& r = cache.renderer;
    // Without a ready device the entry counts as failed, so LoadMaterial discards it and a later
    // request starts afresh.
    if (!r.device || r.device->TestCooperativeLevel() != Result::Ok)
    {
        failed = true;
        return;
    }
    const platform::DeviceCaps& caps = r.caps;
    // Plain bitmaps get a single level whatever the device can do.
    const bool mipmaps = !plainBitmap && caps.canMipmap;

    int w = resource->GetWidth();
    int h = resource->GetHeight();
    if (caps.texturePow2Only)
    {
        w = PowerOfTwoSide(w, plainBitmap);
        h = PowerOfTwoSide(h, plainBitmap);
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    // The larger side wins, so squaring cuts nothing off.
    if (caps.textureSquareOnly)
        w = h = std::max(w, h);
    // The device's limits come last, because the rounding above can exceed them: 1500 rounds up to
    // 2048 and is brought back to 1024 where that is the maximum.
    if (caps.maxTextureWidth > 0)
        w = std::min(w, int(caps.maxTextureWidth));
    if (caps.maxTextureHeight > 0)
        h = std::min(h, int(caps.maxTextureHeight));
    // This is the texture's size, which may differ from the size of the image.
    width = w;
    height = h;

    // LoadMaterial makes entries only for Bitmaps and Textures.
    Bitmap* bitmap = static_cast<Bitmap*>(resource);
    DevFormat source = SourceFormat(bitmap->GetFormat());
    // failed stays false here, so LoadMaterial keeps an entry without a texture, and FindMaterial
    // returns it instead of loading again.
    if (source == DevFormat::Unknown)
        return;
    DevFormat format = cache.ChooseTextureFormat(source);
    if (format == DevFormat::Unknown)
        return;

    // Zero levels asks Direct3D for the full mip chain down to 1 by 1. Managed textures keep a
    // system-memory copy, so they outlive a device reset.
    r.lastResult = r.device->CreateTexture(uint32_t(w), uint32_t(h), mipmaps ? 0 : 1, 0, format,
                                           platform::Pool::Managed, texture);
    if (platform::Failed(r.lastResult) || !texture)
    {
        LogPrintf("error: IDirect3DDevice8::CreateTexture() failed.\n");
        texture.reset();
        failed = true;
        return;
    }

    std::shared_ptr<platform::DeviceSurface> surface;
    if (texture->GetSurfaceLevel(0, surface) == Result::Ok && surface)
    {
        if (plainBitmap)
        {
            // Transparent black everywhere, so that the padding of a
            // power-of-two texture shows nothing.
            const uint32_t clear = 0;
            // The null destination means the whole surface, so the point filter spreads this one
            // pixel over all of it.
            const platform::IntRectLTRB one{0, 0, 1, 1};
            if (platform::Failed(platform::LoadSurfaceFromMemory(*surface, nullptr, &clear,
                                                                 DevFormat::A8R8G8B8, 4, one,
                                                                 platform::ImageFilter::Point, 0)))
                LogPrintf("error: D3DXLoadSurfaceFromMemory() failed.\n");
        }
        ImageData image;
        bitmap->TakeImage(image);
        DevFormat imageFormat = SourceFormat(image.format);
        // A refused image is only logged: the texture stays without its pixels, and its memory is
        // still counted below.
        if (!HoldsAllPixels(image) || imageFormat == DevFormat::Unknown)
        {
            LogPrintf("error: Image '%s' holds fewer pixels than its size needs.\n",
                      resource->GetName().c_str());
        }
        else
        {
            platform::IntRectLTRB from{0, 0, image.width, image.height};
            platform::IntRectLTRB to = from;
            // A plain bitmap is copied one to one into the top-left corner: an image of 600 by 300
            // covers just that part of a 1024 by 512 texture. A Texture passes a null destination
            // instead, which stands for the whole surface.
            if (plainBitmap)
            {
                // An image larger than the largest texture is cut at the
                // texture's edge rather than refused.
                from.right = to.right = std::min(image.width, surface->Width());
                from.bottom = to.bottom = std::min(image.height, surface->Height());
            }
            if (platform::Failed(platform::LoadSurfaceFromMemory(
                    *surface, plainBitmap ? &to : nullptr, image.pixels.At(0), imageFormat,
                    uint32_t(GetRowPitch(image.format, image.width)), from,
                    platform::ImageFilter::None, 0)))
                LogPrintf("error: D3DXLoadSurfaceFromMemory() failed.\n");
        }
        // Only the top level is counted. The entry's own size grows by the same number, so that
        // Unload can give back exactly this amount.
        int bytes = int(surface->GetDesc().size);
        size += bytes;
        TextureMemory += bytes;
    }
    // The smaller levels are computed from level 0, so this has to follow the image copy.
    if (mipmaps)
        platform::FilterTexture(*texture, 0, platform::ImageFilter::Box);
    TRACE_END("CachedTexture::Load")
}

// Zeroing size makes a second call subtract nothing. Clearing failed lets Load run again, so a
// caller that needs the flag must read it before this call.
void CachedTexture::Unload(TextureCache&)
{
    texture.reset();
    greyTexture.reset();
    TextureMemory -= size;
    size = 0;
    failed = false;
}

// Builds a grey twin of the main texture, with the same size and format but one level. The main
// texture is loaded first if it is absent, and an existing twin is kept.
void CachedTexture::CreateGreyCopy(TextureCache& cache)
{
    if (failed || greyTexture)
        return;
    if (!texture)
        Load(cache);
    if (!texture)
        return;
    GraphicsD3D8Impl& r = cache.renderer;
    platform::SurfaceDesc desc;
    if (texture->GetLevelDesc(0, desc) != Result::Ok)
        return;
    r.lastResult = r.device->CreateTexture(desc.width, desc.height, 1, 0, desc.format,
                                           platform::Pool::Managed, greyTexture);
    if (platform::Failed(r.lastResult) || !greyTexture)
    {
        greyTexture.reset();
        return;
    }

    ImageData image;
    static_cast<Bitmap*>(resource)->CopyImage(image);
    DevFormat imageFormat = SourceFormat(image.format);
    if (!HoldsAllPixels(image) || imageFormat == DevFormat::Unknown)
        return;
    // Every format goes through 32-bit pixels, so the grey copy of a 16-bit
    // or DXT image is filled like that of a 32-bit one instead of being left
    // undefined.
    std::shared_ptr<platform::DeviceSurface> work;
    // The work surface has the image's size, not the texture's, so the conversion to 32 bits
    // involves no scaling.
    if (platform::Failed(r.device->CreateImageSurface(uint32_t(image.width), uint32_t(image.height),
                                                      DevFormat::A8R8G8B8, work)) ||
        !work)
        return;
    const platform::IntRectLTRB whole{0, 0, image.width, image.height};
    if (platform::Failed(
            platform::LoadSurfaceFromMemory(*work, nullptr, image.pixels.At(0), imageFormat,
                                            uint32_t(GetRowPitch(image.format, image.width)), whole,
                                            platform::ImageFilter::None, 0)))
    {
        LogPrintf("error: D3DXLoadSurfaceFromMemory() failed.\n");
        return;
    }
    platform::LockedRect locked;
    if (work->LockRect(locked, nullptr, 0) != Result::Ok || !locked.bits)
        return;
    for (int y = 0; y < image.height; ++y)
    {
        // Rows are stepped by the surface's own pitch, which may be larger than four bytes times
        // the width.
        uint8_t* p = static_cast<uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch);
        for (int x = 0; x < image.width; ++x, p += 4)
        {
            // 0.11 B + 0.59 G + 0.3 R truncated, in whole hundredths: in
            // floating point white would come out as 254.
            uint8_t grey = uint8_t((11 * p[0] + 59 * p[1] + 30 * p[2]) / 100);
            // Pure red gives 30 * 255 / 100 = 76, and white stays 255. The fourth byte, alpha, is
            // left as it was.
            p[0] = p[1] = p[2] = grey;
        }
    }
    // The surface must be unlocked before it can serve as the source of the copy below.
    work->UnlockRect();

    std::shared_ptr<platform::DeviceSurface> surface;
    if (greyTexture->GetSurfaceLevel(0, surface) != Result::Ok || !surface)
        return;
    // The same rectangle on both sides copies pixel for pixel and cuts off what lies beyond the
    // texture's edge.
    platform::IntRectLTRB part{0, 0, std::min(image.width, surface->Width()),
                               std::min(image.height, surface->Height())};
    if (platform::Failed(platform::LoadSurfaceFromSurface(*surface, &part, *work, &part,
                                                          platform::ImageFilter::None, 0)))
        LogPrintf("error: D3DXLoadSurfaceFromMemory() failed.\n");
    // Added to the same size as the main texture, so a single Unload accounts for both.
    int bytes = int(surface->GetDesc().size);
    size += bytes;
    TextureMemory += bytes;
}

// ---------------------------------------------------------------------------
// The table

TextureCache::TextureCache(GraphicsD3D8Impl& renderer) : renderer(renderer) {}

TextureCache::~TextureCache()
{
    // Resources may outlive the cache, so their listener pointers must be cleared before it goes.
    FlushAll();
}

// The low 12 bits of the address give 0 to 4095, so the table needs 4096 buckets. Address
// 0x12345678 goes to bucket 0x678, or 1656.
int TextureCache::BucketOf(const void* resource)
{
    return int(reinterpret_cast<uintptr_t>(resource) & 0xFFF);
}

// Only looks and never loads, so it suits callers that must not create a texture.
CachedTexture* TextureCache::FindEntry(const Material* resource) const
{
    if (!resource)
        return nullptr;
    const void* key = KeyOf(resource);
    for (CachedTexture* e = buckets[size_t(BucketOf(key))].get(); e; e = e->next.get())
        if (KeyOf(e->resource) == key)
            return e;
    return nullptr;
}

int TextureCache::GetEntryCount() const
{
    int n = 0;
    for (const auto& head : buckets)
        for (CachedTexture* e = head.get(); e; e = e->next.get())
            ++n;
    return n;
}

TextureCacheEntry* TextureCache::FindMaterial(Material* resource)
{
    if (!resource)
        return nullptr;
    // Loading happens only while nobody listens to the resource. One claimed by another listener
    // is searched for below and yields null.
    if (resource->GetListener() == nullptr)
        return LoadMaterial(resource);
    // The entry found may hold no texture, for instance after OnResourceUnloaded, so callers have
    // to check for that as LockTexture does.
    return FindEntry(resource);
}

CachedTexture* TextureCache::LoadMaterial(Material* resource)
{
    TRACE_BEGIN
    const TypeDescriptor* type = resource->GetType();
    bool plainBitmap;
    // The type must match exactly. Other classes derived from Bitmap are refused, and the cast to
    // Bitmap in Load relies on this check.
    if (type == &Bitmap::typeDescriptor)
        plainBitmap = true;
    else if (type == &Texture::typeDescriptor)
        plainBitmap = false;
    else
        return nullptr;
    auto entry = std::make_unique<CachedTexture>(resource, plainBitmap);
    // The entry joins the table only after Load, so a reload or unload notice raised meanwhile
    // finds no entry and changes nothing.
    resource->SetListener(this);
    try
    {
        entry->Load(*this);
    }
    catch (...)
    {
        // Nothing may stay pointing at an entry that is never kept.
        resource->SetListener(nullptr);
        // Takes back any memory counted before the exception, which would otherwise stay in the
        // total.
        entry->Unload(*this);
        throw;
    }
    if (entry->failed)
    {
        resource->SetListener(nullptr);
        entry->Unload(*this);
        return nullptr;
    }
    auto& head = buckets[size_t(BucketOf(KeyOf(resource)))];
    // The old head moves into next before head is overwritten; the other order would lose the rest
    // of the chain.
    entry->next = std::move(head);
    head = std::move(entry);
    return head.get();
    TRACE_END("GraphicsD3D8Impl::LoadMaterial")
}

void TextureCache::CreateGreyCopy(TextureCacheEntry& entry)
{
    static_cast<CachedTexture&>(entry).CreateGreyCopy(*this);
}

// Walks the links rather than the entries, so the first entry of a bucket and a later one are
// unlinked in the same way. The caller receives ownership; null means the entry was not in the
// table.
std::unique_ptr<CachedTexture> TextureCache::Remove(CachedTexture* entry)
{
    std::unique_ptr<CachedTexture>* link = &buckets[size_t(BucketOf(KeyOf(entry->resource)))];
    while (*link && link->get() != entry)
        link = &(*link)->next;
    if (!*link)
        return nullptr;
    // The entry leaves the link before its successor moves in, because overwriting the link while
    // it still owned the entry would delete it.
    std::unique_ptr<CachedTexture> owned = std::move(*link);
    *link = std::move(owned->next);
    return owned;
}

void TextureCache::FlushAll()
{
    for (auto& head : buckets)
    {
        while (head)
        {
            // Detaching one entry at a time also keeps the destructors of a long chain from
            // nesting. The resources must still be alive here, which holds because
            // OnResourceDestroyed removes the entries of dying ones.
            std::unique_ptr<CachedTexture> entry = std::move(head);
            head = std::move(entry->next);
            entry->resource->SetListener(nullptr);
            entry->Unload(*this);
        }
    }
}

// Must run before the entry is unloaded, since the stages are recognised by comparing them with
// the textures it still holds.
void TextureCache::ForgetBindings(ResourceBase* resource, CachedTexture& entry)
{
    GraphicsD3D8Impl& r = renderer;
    if (r.currentEntry == &entry || KeyOf(r.currentMaterial) == resource)
    {
        r.currentEntry = nullptr;
        r.currentMaterial = nullptr;
        r.materialOutOfDate = true;
    }
    for (uint32_t s = 0; s < 8; ++s)
    {
        auto& bound = r.stageTextures[s];
        // Without the null test an empty stage would match an entry that has no texture.
        if (bound && (bound == entry.texture || bound == entry.greyTexture))
        {
            // The device lets go of the texture before the renderer's own reference is dropped.
            if (r.device)
                r.device->SetTexture(s, nullptr);
            bound.reset();
        }
    }
}

void TextureCache::OnResourceDestroyed(ResourceBase* resource)
{
    if (!resource || resource->GetListener() != this)
        return;
    // The resource is half destroyed: it is matched by address only.
    CachedTexture* entry = nullptr;
    for (CachedTexture* e = buckets[size_t(BucketOf(resource))].get(); e && !entry;
         e = e->next.get())
        if (KeyOf(e->resource) == resource)
            entry = e;
    if (entry)
    {
        ForgetBindings(resource, *entry);
        // Only destruction clears the mask pointer; after a reload or an unload the resource still
        // exists and the pointer stays valid.
        if (KeyOf(renderer.maskTexture) == resource)
            renderer.maskTexture = nullptr;
        std::unique_ptr<CachedTexture> owned = Remove(entry);
        owned->Unload(*this);
    }
    // Done even when no entry was found, so the resource does not keep pointing at the cache.
    resource->SetListener(nullptr);
}

void TextureCache::OnResourceReloaded(ResourceBase* resource)
{
    if (!resource || resource->GetListener() != this)
        return;
    CachedTexture* entry = FindEntry(static_cast<Material*>(resource));
    if (!entry)
        return;
    ForgetBindings(resource, *entry);
    // Unload has to precede Load: it clears failed, which would make Load return at once, and it
    // takes the old size out of the total before the new one is added.
    entry->Unload(*this);
    entry->Load(*this);
}

void TextureCache::OnResourceUnloaded(ResourceBase* resource)
{
    if (!resource || resource->GetListener() != this)
        return;
    CachedTexture* entry = FindEntry(static_cast<Material*>(resource));
    if (!entry)
        return;
    ForgetBindings(resource, *entry);
    // The entry and the listener both stay, so a later reload notice can fill the same entry
    // again.
    entry->Unload(*this);
}

uint8_t* TextureCache::LockTexture(Material* texture, int* pitch)
{
    if (!texture)
        return nullptr;
    auto* entry = static_cast<CachedTexture*>(FindMaterial(texture));
    if (!entry || !entry->texture)
        return nullptr;
    // The locked area has the resource's size, not the texture's, so padding to the right and
    // below is outside it.
    const platform::IntRectLTRB rect{0, 0, texture->GetWidth(), texture->GetHeight()};
    platform::LockedRect locked;
    renderer.lastResult = entry->texture->LockRect(0, locked, &rect, platform::LockDiscard);
    if (platform::Failed(renderer.lastResult) || !locked.bits)
        return nullptr;
    // Rows are this many bytes apart, in the texture's format, which ChooseTextureFormat may have
    // made different from the image's.
    if (pitch)
        *pitch = locked.pitch;
    return static_cast<uint8_t*>(locked.bits);
}

void TextureCache::UnlockTexture(Material* texture)
{
    if (!texture || texture->GetListener() != this)
        return;
    // FindEntry is used instead of FindMaterial, so that unlocking cannot load a texture.
    CachedTexture* entry = FindEntry(texture);
    if (entry && entry->texture)
        entry->texture->UnlockRect(0);
}

DevFormat TextureCache::ChooseTextureFormat(DevFormat format)
{
    // Asks whether the adapter can use the format under the current display mode. Without a
    // Direct3D object nothing is accepted, and the result is Unknown.
    auto accepted = [&](DevFormat f)
    {
        return renderer.d3d &&
               renderer.d3d->CheckDeviceFormat(uint32_t(renderer.adapter.ordinal),
                                               renderer.displayFormat, 0, f) == Result::Ok;
    };
    if (accepted(format))
        return format;
    // Tried from first to last, so the order is the preference. All of these carry alpha, so
    // transparency is not lost altogether: a refused Dxt2 becomes A8R8G8B8 if the device takes
    // that.
    static const DevFormat kWithAlpha[] = {
        DevFormat::A8R8G8B8, DevFormat::A4R4G4B4, DevFormat::Dxt5,     DevFormat::Dxt3,
        DevFormat::A1R5G5B5, DevFormat::A8R3G3B2, DevFormat::A8R8G8B8,
    };
    // Formats with alpha appear here only as later choices. A refused R8G8B8 normally ends as
    // X8R8G8B8, the next in the list.
    static const DevFormat kWithoutAlpha[] = {
        DevFormat::R8G8B8,   DevFormat::X8R8G8B8, DevFormat::R5G6B5,   DevFormat::X1R5G5B5,
        DevFormat::Dxt1,     DevFormat::X4R4G4B4, DevFormat::R3G3B2,   DevFormat::A8R8G8B8,
        DevFormat::A1R5G5B5, DevFormat::A4R4G4B4, DevFormat::A8R3G3B2, DevFormat::R8G8B8,
        DevFormat::X8R8G8B8, DevFormat::A8R8G8B8,
    };
    switch (format)
    {
    case DevFormat::A8R8G8B8:
    case DevFormat::A1R5G5B5:
    case DevFormat::A4R4G4B4:
    case DevFormat::A8R3G3B2:
    case DevFormat::Dxt2:
    case DevFormat::Dxt3:
    case DevFormat::Dxt4:
    case DevFormat::Dxt5:
        for (DevFormat f : kWithAlpha)
            if (accepted(f))
                return f;
        return DevFormat::Unknown;
    case DevFormat::R8G8B8:
    case DevFormat::X8R8G8B8:
    case DevFormat::R5G6B5:
    case DevFormat::X1R5G5B5:
    case DevFormat::X4R4G4B4:
    case DevFormat::R3G3B2:
    case DevFormat::Dxt1:
        for (DevFormat f : kWithoutAlpha)
            if (accepted(f))
                return f;
        return DevFormat::Unknown;
    default:
        // Load answers Unknown by leaving the entry without a texture.
        return DevFormat::Unknown;
    }
}
