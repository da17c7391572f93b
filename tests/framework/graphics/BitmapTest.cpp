/*
 * Checks where the pixels of a bitmap are held, when they are decoded again, and who may touch
 * them meanwhile. Bitmaps fetched through the manager can read their TGA file again after their
 * pixels are taken, while those made by MakeImage exist in memory only. Several tests compare the
 * global BitmapMemory count before and after such a step. The tests with threads show that Lock
 * and HoldPixels keep other threads out until Unlock or the end of the hold.
 */
#include "ImageFixtures.h"

#include "framework/core/ResourceManager.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/GraphicsInterface.h"
#include "framework/graphics/Texture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using fixtures::Bytes;

namespace
{
// Counts each kind of notice separately, so a test can show both that one arrived and that another
// did not.
class RecordingListener : public ResourceListener
{
public:
    void OnResourceDestroyed(ResourceBase*) override { ++destroyed; }
    void OnResourceReloaded(ResourceBase*) override { ++reloaded; }
    void OnResourceUnloaded(ResourceBase*) override { ++unloaded; }
    int destroyed = 0;
    int reloaded = 0;
    int unloaded = 0;
};

// Plays the graphics device: hands out its own buffer with a fixed pitch of 64, and remembers
// which texture was locked and unlocked.
class RecordingLocker : public GraphicsInterface
{
public:
    uint8_t* LockTexture(Material* texture, int* pitch) override
    {
        lockedTexture = texture;
        *pitch = 64;
        return buffer;
    }
    void UnlockTexture(Material* texture) override { unlockedTexture = texture; }

    uint8_t buffer[64] = {};
    Material* lockedTexture = nullptr;
    Material* unlockedTexture = nullptr;
};

ImageData MakeImage(int width, int height, int format, uint8_t seed = 1)
{
    ImageData image;
    image.width = width;
    image.height = height;
    image.format = format;
    // Block formats keep one row of data for every four pixel rows, so their height should be a
    // multiple of 4. An 8 x 8 image in format 13 has two such rows and 64 bytes in all; 5 x 3 in
    // format 3 has 3 rows of 15, so 45.
    const int bytes = GetRowPitch(format, width) * (IsBlockFormat(format) ? height / 4 : height);
    image.pixels.SetSize(bytes);
    // The bytes count up from the seed and wrap after 255, so swapped or shifted data shows in a
    // comparison.
    for (int i = 0; i < bytes; ++i)
        image.pixels[i] = uint8_t(seed + i);
    return image;
}

Bytes PixelsOf(const ImageData& image)
{
    return Bytes(image.pixels.begin(), image.pixels.end());
}

// A TGA of 3 x 2 pixels, rows given top-down.
Bytes Tga3x2()
{
    // The file holds the bottom row first, so decoding has to turn the rows over: 10 to 18 come
    // first in the decoded pixels.
    Bytes file = fixtures::TgaHeader(2, 3, 2, 24);
    fixtures::Append(file, {1, 2, 3, 4, 5, 6, 7, 8, 9});          // bottom row
    fixtures::Append(file, {10, 11, 12, 13, 14, 15, 16, 17, 18}); // top row
    return file;
}

class BitmapTest : public ::testing::Test
{
protected:
    BitmapTest()
    {
        manager.rootFolder = folder.Root().c_str();
        // The tests ask for Images/Small without the extension, which the lookup has to supply.
        // EXPECT is used because an ASSERT returns, which a constructor does not allow.
        EXPECT_TRUE(fixtures::WriteFile(folder.Root() + "Images/Small.tga", Tga3x2()));
    }

    // Declared before the manager, so the folder outlives it.
    TempFolder folder;
    ResourceManager manager;
};
} // namespace

TEST(BitmapAlphaTest, OnlyFormatsWithAlphaBitsHaveAlpha)
{
    for (int format = 1; format <= 14; ++format)
    {
        ImageData image = MakeImage(4, 4, format);
        Bitmap bitmap(image, false);
        const bool expected = format == 1 || format == 6 || format == 7;
        EXPECT_EQ(bitmap.HasAlpha(), expected) << "format " << format;

        // A second image is needed because the Bitmap constructor empties the one it is given.
        ImageData again = MakeImage(4, 4, format);
        Texture texture(again, false);
        EXPECT_EQ(texture.HasAlpha(), expected) << "format " << format;
        // The flag overrides the format, even for the three formats with alpha.
        texture.noAlpha = true;
        EXPECT_FALSE(texture.HasAlpha()) << "format " << format;
    }
}

TEST(BitmapTypeTest, TexturesAreBitmapsAndMaterials)
{
    Texture texture;
    EXPECT_TRUE(texture.IsKindOf(&Texture::typeDescriptor));
    EXPECT_TRUE(texture.IsKindOf(&Bitmap::typeDescriptor));
    EXPECT_TRUE(texture.IsKindOf(&Material::typeDescriptor));
    EXPECT_TRUE(texture.IsKindOf(&ResourceBase::typeDescriptor));
    EXPECT_TRUE(texture.IsKindOf(&Object::typeDescriptor));
    Bitmap bitmap;
    EXPECT_FALSE(bitmap.IsKindOf(&Texture::typeDescriptor));
    EXPECT_TRUE(bitmap.reloadable);
    EXPECT_FALSE(bitmap.deviceHeld);
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_FALSE(bitmap.HasPixels());
}

TEST(BitmapMemoryTest, FollowsThePixelsHeld)
{
    // The count is global, so the test looks at differences from its starting value only.
    const int before = BitmapMemory;
    {
        ImageData image = MakeImage(5, 3, 3);
        Bitmap bitmap(image, false);
        // The constructor moves the pixels out of the image instead of copying them.
        EXPECT_EQ(image.pixels.GetCount(), 0);
        EXPECT_EQ(bitmap.GetPixels().GetCount(), 45);
        EXPECT_EQ(BitmapMemory, before + 45);
        {
            ImageData blocks = MakeImage(8, 8, 13);
            Bitmap dxt(blocks, false);
            EXPECT_EQ(BitmapMemory, before + 45 + 64);
        }
        EXPECT_EQ(BitmapMemory, before + 45);
    }
    EXPECT_EQ(BitmapMemory, before);
}

TEST_F(BitmapTest, TakeImageMovesThePixelsOutAndDecodesTheFileNextTime)
{
    Bitmap* bitmap = manager.GetBitmapByName("Images/Small");
    ASSERT_NE(bitmap, nullptr);
    // The count already includes the 18 bytes of the loaded bitmap, which is why taking them
    // brings it below this value.
    const int before = BitmapMemory;

    ImageData first;
    bitmap->TakeImage(first);
    EXPECT_EQ(first.width, 3);
    EXPECT_EQ(first.height, 2);
    EXPECT_EQ(first.format, 3);
    EXPECT_EQ(PixelsOf(first),
              (Bytes{10, 11, 12, 13, 14, 15, 16, 17, 18, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(bitmap->HasPixels());
    EXPECT_EQ(BitmapMemory, before - 3 * 2 * 3);
    // The size stays known after the pixels have gone.
    EXPECT_EQ(bitmap->GetWidth(), 3);

    ImageData second;
    // The file is decoded once more and the result handed straight on, so the bitmap stays empty
    // and the count does not rise.
    bitmap->TakeImage(second);
    EXPECT_EQ(PixelsOf(second), PixelsOf(first));
    EXPECT_FALSE(bitmap->HasPixels());
    EXPECT_EQ(BitmapMemory, before - 3 * 2 * 3);
}

TEST_F(BitmapTest, CopyImageOfAnEmptiedBitmapDecodesAndKeepsACopy)
{
    Bitmap* bitmap = manager.GetBitmapByName("Images/Small");
    ImageData taken;
    bitmap->TakeImage(taken);
    // Read after the pixels were taken, so the copy kept by the bitmap shows as 3 x 2 x 3 = 18
    // bytes more.
    const int before = BitmapMemory;
    ImageData copy;
    bitmap->CopyImage(copy);
    EXPECT_EQ(PixelsOf(copy), PixelsOf(taken));
    EXPECT_TRUE(bitmap->HasPixels());
    EXPECT_EQ(BitmapMemory, before + 18);

    ImageData again;
    // The second copy comes from the pixels now kept, so nothing is added to the count.
    bitmap->CopyImage(again);
    EXPECT_EQ(PixelsOf(again), PixelsOf(taken));
    EXPECT_EQ(BitmapMemory, before + 18);
}

TEST_F(BitmapTest, HoldPixelsReadsInPlaceAndDecodesAnEmptiedBitmapAgain)
{
    Bitmap* bitmap = manager.GetBitmapByName("Images/Small");
    const uint8_t* loaded = bitmap->GetPixels().GetData();
    {
        // The returned object owns the lock, so the pixels may be read for as long as it is in
        // scope.
        const auto hold = bitmap->HoldPixels();
        EXPECT_TRUE(hold.owns_lock());
        EXPECT_EQ(bitmap->GetPixels().GetData(), loaded) << "read in place, not copied";
    }

    ImageData taken;
    bitmap->TakeImage(taken);
    ASSERT_FALSE(bitmap->HasPixels());
    const int before = BitmapMemory;
    {
        const auto hold = bitmap->HoldPixels();
        EXPECT_EQ(Bytes(bitmap->GetPixels().begin(), bitmap->GetPixels().end()), PixelsOf(taken));
        EXPECT_EQ(bitmap->GetWidth(), taken.width);
        EXPECT_EQ(bitmap->GetFormat(), taken.format);
    }
    EXPECT_TRUE(bitmap->HasPixels()) << "kept, as CopyImage keeps them";
    EXPECT_EQ(BitmapMemory, before + 18);

    // Another thread's writer waits until the hold ends.
    std::atomic<bool> written{false};
    // Declared outside the hold's scope so that the join comes after the hold ends. Joining inside
    // would never finish, as the writer is waiting for that hold.
    std::thread writer;
    {
        const auto hold = bitmap->HoldPixels();
        writer = std::thread(
            [&]
            {
                int pitch = 0;
                bitmap->Lock(pitch);
                written = true;
                bitmap->Unlock();
            });
        // Gives the writer time to reach Lock. If it starts late the check still passes, so a slow
        // machine cannot cause a false failure.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(written.load());
    }
    writer.join();
    EXPECT_TRUE(written.load());
}

TEST_F(BitmapTest, NonReloadableBitmapsHandOutCopies)
{
    ImageData image = MakeImage(2, 2, 1);
    const Bytes original = PixelsOf(image);
    Bitmap bitmap(image, false);
    // With no file to decode again, moving the pixels out would lose them, so TakeImage has to
    // copy.
    bitmap.reloadable = false;
    ImageData out;
    bitmap.TakeImage(out);
    EXPECT_EQ(PixelsOf(out), original);
    EXPECT_TRUE(bitmap.HasPixels());
    EXPECT_EQ(PixelsOf(out), Bytes(bitmap.GetPixels().begin(), bitmap.GetPixels().end()));
}

TEST_F(BitmapTest, AFailedReloadGivesThePlaceholder)
{
    ImageData image = MakeImage(4, 4, 3);
    auto* bitmap = new Bitmap(image, false);
    bitmap->name = "Images/Gone";
    manager.AddToGroup("G", bitmap);
    ImageData taken;
    bitmap->TakeImage(taken);
    // The first take still gives the original 4 x 4 pixels; only the second one needs the file,
    // which does not exist.
    EXPECT_EQ(taken.width, 4);

    LogCapture log;
    ImageData again;
    bitmap->TakeImage(again);
    EXPECT_EQ(again.width, 128);
    EXPECT_EQ(again.format, 1);
    // The bitmap itself takes on the placeholder's size and format, so it agrees with the image it
    // hands out.
    EXPECT_EQ(bitmap->GetWidth(), 128);
    EXPECT_EQ(bitmap->GetHeight(), 128);
    EXPECT_EQ(bitmap->GetFormat(), 1);
    EXPECT_EQ(log.lines, std::vector<std::string>{"error: 'Images/Gone': Image file not found.\n"});

    // Not linked to any manager: nothing to read from, the placeholder again.
    ImageData loose = MakeImage(4, 4, 3);
    Bitmap orphan(loose, false);
    ImageData out;
    orphan.TakeImage(out);
    // The first take empties the bitmap and the second has to reload, which fails without a
    // manager.
    orphan.TakeImage(out);
    EXPECT_EQ(out.width, 128);
}

TEST_F(BitmapTest, LockGivesThePixelsAndUnlockReportsTheChange)
{
    ImageData image = MakeImage(5, 2, 3);
    Bitmap bitmap(image, false);
    RecordingListener listener;
    bitmap.SetListener(&listener);
    int pitch = 0;
    uint8_t* pixels = bitmap.Lock(pitch);
    ASSERT_NE(pixels, nullptr);
    // Five pixels of 3 bytes make a row of 15, so index 14 below is the last byte of the first
    // row.
    EXPECT_EQ(pitch, 15);
    pixels[14] = 99;
    bitmap.Unlock();
    EXPECT_EQ(listener.reloaded, 1);
    EXPECT_EQ(bitmap.GetPixels()[14], 99);
    // The listener was declared after the bitmap and is destroyed first, so it is detached here;
    // otherwise the bitmap's destructor would notify a dead object.
    bitmap.SetListener(nullptr);
}

TEST_F(BitmapTest, ALockedBitmapMakesTheCacheWait)
{
    ImageData image = MakeImage(2, 2, 1);
    Bitmap bitmap(image, false);
    bitmap.reloadable = false;
    int pitch = 0;
    uint8_t* pixels = bitmap.Lock(pitch);
    ASSERT_NE(pixels, nullptr);
    std::atomic<bool> taken{false};
    std::thread cache(
        [&]
        {
            ImageData out;
            bitmap.TakeImage(out);
            // True only if TakeImage waited for Unlock, since 42 is written while the lock is held
            // and well after the thread started.
            taken = out.pixels[0] == 42;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    pixels[0] = 42;
    EXPECT_FALSE(taken);
    bitmap.Unlock();
    cache.join();
    EXPECT_TRUE(taken);
}

TEST_F(BitmapTest, LockWithoutPixelsGivesNullAndHoldsNothing)
{
    Bitmap* bitmap = manager.GetBitmapByName("Images/Small");
    ImageData taken;
    bitmap->TakeImage(taken);
    int pitch = -1;
    // Lock does not decode the file again. It returns null and must not keep the lock, as the
    // caller has nothing to release.
    EXPECT_EQ(bitmap->Lock(pitch), nullptr);
    bitmap->Unlock(); // harmless: nothing is held
    // A second thread is used because a lock left behind by this one would block it, and the join
    // below would hang.
    std::thread other(
        [&]
        {
            ImageData out;
            bitmap->TakeImage(out);
        });
    other.join();
}

TEST_F(BitmapTest, DeviceHeldBitmapsLockTheDeviceTexture)
{
    ImageData image = MakeImage(4, 4, 1);
    Bitmap bitmap(image, true);
    int pitch = 0;
    EXPECT_EQ(bitmap.Lock(pitch), nullptr); // no graphics interface yet
    RecordingLocker device;
    bitmap.SetGraphics(&device);
    RecordingListener listener;
    bitmap.SetListener(&listener);
    // With a device present, the pointer and the pitch come from the device and not from the
    // bitmap's own pixels.
    EXPECT_EQ(bitmap.Lock(pitch), device.buffer);
    EXPECT_EQ(pitch, 64);
    EXPECT_EQ(device.lockedTexture, &bitmap);
    bitmap.Unlock();
    EXPECT_EQ(device.unlockedTexture, &bitmap);
    // Unlocking a device texture sends no reload notice, unlike a bitmap that holds its own
    // pixels.
    EXPECT_EQ(listener.reloaded, 0);
    bitmap.SetListener(nullptr);
}

TEST(ResourceListenerTest, TheListenerHearsOfReloadUnloadAndDestruction)
{
    RecordingListener listener;
    {
        Bitmap bitmap;
        // Sent before any listener is set: it must do no harm, and it is not counted later.
        bitmap.NotifyReloaded();
        bitmap.SetListener(&listener);
        bitmap.NotifyReloaded();
        bitmap.NotifyUnloaded();
        EXPECT_EQ(listener.reloaded, 1);
        EXPECT_EQ(listener.unloaded, 1);
        EXPECT_EQ(listener.destroyed, 0);
    }
    EXPECT_EQ(listener.destroyed, 1);
}
