/*
 * Keeps decoded pixels, hands them to the texture cache and decodes them again when they are gone.
 * TakeImage, CopyImage, HoldPixels and Lock work under one recursive lock, except that Lock goes
 * through the graphics interface for a device-held bitmap. BitmapMemory is adjusted wherever the
 * pixel array gains or loses its contents.
 */
#include "framework/graphics/Bitmap.h"

#include "framework/core/ResourceManager.h"
#include "framework/graphics/GraphicsInterface.h"

#include <utility>

std::atomic<int> BitmapMemory{0};

DEFINE_OBJECT_TYPE(Bitmap, Material, Bitmap::Create);

Bitmap::Bitmap(ImageData& image, bool deviceHeld, GraphicsInterface* graphics)
    : width(image.width), height(image.height), format(image.format), deviceHeld(deviceHeld),
      pixels(std::move(image.pixels)), graphics(graphics)
{
    // Counted from the member, as the image's array has been moved from by now.
    BitmapMemory += pixels.GetCount();
}

Bitmap::~Bitmap()
{
    BitmapMemory -= pixels.GetCount();
}

bool Bitmap::HasAlpha() const
{
    return format == PixelFormatA8R8G8B8 || format == PixelFormatA1R5G5B5 ||
           format == PixelFormatA4R4G4B4;
}

void Bitmap::Redecode(ImageData& out)
{
    bool loaded = false;
    if (reloadable && manager != nullptr)
        loaded = manager->LoadImage(name, out, false);
    if (!loaded)
        MakePlaceholderImage(out);
    width = out.width;
    height = out.height;
    format = out.format;
}

void Bitmap::TakeImage(ImageData& out)
{
    std::lock_guard<std::recursive_mutex> hold(pixelLock);
    if (!HasPixels())
    {
        // These pixels go straight to the caller and are not kept, so BitmapMemory stays as it is.
        Redecode(out);
        return;
    }
    out.width = width;
    out.height = height;
    out.format = format;
    if (reloadable)
    {
        // Moved, not copied: a loaded image is held once, until its upload.
        BitmapMemory -= pixels.GetCount();
        out.pixels = std::move(pixels);
        pixels = Array<uint8_t>(32);
    }
    else
        out.pixels = pixels;
}

void Bitmap::CopyImage(ImageData& out)
{
    std::lock_guard<std::recursive_mutex> hold(pixelLock);
    if (!HasPixels())
    {
        Redecode(out);
        pixels = out.pixels;
        BitmapMemory += pixels.GetCount();
        return;
    }
    out.width = width;
    out.height = height;
    out.format = format;
    out.pixels = pixels;
}

std::unique_lock<std::recursive_mutex> Bitmap::HoldPixels()
{
    std::unique_lock<std::recursive_mutex> hold(pixelLock);
    if (!HasPixels())
    {
        ImageData image;
        Redecode(image);
        pixels = std::move(image.pixels);
        BitmapMemory += pixels.GetCount();
    }
    // The lock passes to the caller, who may read the pixels in place until it is released.
    return hold;
}

uint8_t* Bitmap::Lock(int& pitch)
{
    if (deviceHeld)
        return graphics != nullptr ? graphics->LockTexture(this, &pitch) : nullptr;
    // Stays locked on success until the matching Unlock; the lock is recursive, so one thread may
    // nest calls.
    pixelLock.lock();
    if (!HasPixels())
    {
        // Pixels already handed to the cache: nothing to write into.
        pixelLock.unlock();
        return nullptr;
    }
    writer = std::this_thread::get_id();
    ++writerDepth;
    pitch = GetRowPitch(format, width);
    return pixels.At(0);
}

void Bitmap::Unlock()
{
    if (deviceHeld)
    {
        if (graphics != nullptr)
            graphics->UnlockTexture(this);
        return;
    }
    // Releasing a mutex that this thread does not hold is undefined, so the owner is checked
    // first; writer is atomic because it is read here before the lock is known to be held.
    if (writer.load() != std::this_thread::get_id())
        return;
    if (--writerDepth == 0)
        writer = std::thread::id();
    pixelLock.unlock();
    NotifyReloaded();
}
