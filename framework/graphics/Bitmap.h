#pragma once

#include "framework/core/Array.h"
#include "framework/graphics/ImageData.h"
#include "framework/graphics/Material.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

// The number of pixel bytes that bitmaps hold in memory, for the developer
// read-out. Written by whichever thread makes, empties or destroys a bitmap.
extern std::atomic<int> BitmapMemory;

class GraphicsInterface;

// An image resource: decoded pixels in memory until the texture cache takes
// them. A reloadable bitmap gives its pixels away on upload and decodes its
// file again whenever the cache needs them once more.
class Bitmap : public Material
{
public:
    Bitmap() : pixels(32) {}
    // Takes the image's size, format and pixels over; the image is left empty.
    // A device-held bitmap is written through `graphics` (its LockTexture and
    // UnlockTexture); it may also be given later with SetGraphics.
    Bitmap(ImageData& image, bool deviceHeld, GraphicsInterface* graphics = nullptr);
    ~Bitmap() override;

    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    bool HasAlpha() const override;
    int GetFormat() const { return format; }

    // Hands the pixels to the texture cache: moved out of a reloadable bitmap
    // (which then holds none), copied out of any other. A bitmap without
    // pixels decodes its file again, or gives the placeholder image.
    void TakeImage(ImageData& out);
    // A copy of the pixels; a bitmap without pixels decodes its file again and
    // keeps a copy too.
    void CopyImage(ImageData& out);
    // Holds the bitmap's pixel lock while the caller reads GetPixels and the
    // size and format in place, instead of copying the pixels out. A bitmap
    // without pixels decodes its file again first and keeps them, as
    // CopyImage does.
    std::unique_lock<std::recursive_mutex> HoldPixels();

    // Write access to the pixels. For a device-held bitmap the device texture
    // is locked; otherwise the bitmap's lock is held until Unlock, which then
    // tells the listener that the pixels changed. Null when there is nothing
    // to write to (no pixels, or no graphics interface).
    uint8_t* Lock(int& pitch);
    void Unlock();

    bool HasPixels() const { return pixels.GetCount() > 0; }
    const Array<uint8_t>& GetPixels() const { return pixels; }
    void SetGraphics(GraphicsInterface* device) { graphics = device; }

    static Object* Create() { return new Bitmap(); }

    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    // The pixels can be read again from the file named by the resource name.
    bool reloadable = true;
    // The pixels live in a device texture and are written through the device.
    bool deviceHeld = false;

    DECLARE_OBJECT_TYPE(Bitmap)

private:
    // Fills `out` from the file (or the placeholder) and takes its size and
    // format; the caller holds pixelLock.
    void Redecode(ImageData& out);

    Array<uint8_t> pixels;
    std::recursive_mutex pixelLock;
    // The thread that holds pixelLock through Lock, and how many times: Unlock
    // from any other thread, or after a Lock that gave null, releases nothing.
    std::atomic<std::thread::id> writer{};
    int writerDepth = 0;
    GraphicsInterface* graphics = nullptr;
};
