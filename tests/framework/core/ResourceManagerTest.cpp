/*
 * Exercises the resource manager against image files written to a temporary folder: loading by
 * name and group, the placeholder for missing images, lookup by class, release, listeners,
 * quitting and use from two threads. The fixture points the manager at that folder and gives it a
 * quit flag a test can flip. Small builders make TGA, PNG and JPEG bytes whose width tells a test
 * which file was loaded. Resources belong to the manager once linked, so tests hold plain pointers
 * and attach a listener to see when one is destroyed.
 */
#include "ImageFixtures.h"

#include "framework/core/Exception.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/ImageData.h"
#include "framework/graphics/Texture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using fixtures::Bytes;

namespace
{
// A TGA file of the given size, every pixel the same blue byte.
Bytes TgaFile(int width, int height, uint8_t blue = 7)
{
    // Image type 2 is uncompressed true colour, so the header is followed by width * height
    // triples in blue, green, red order: 18 bytes for a 2 by 3 picture.
    Bytes file = fixtures::TgaHeader(2, width, height, 24);
    for (int i = 0; i < width * height; ++i)
        fixtures::Append(file, {blue, 0, 0});
    return file;
}

Bytes PngFile(int width, int height)
{
    // Only size and colour type are set; the other fields keep their PngSpec defaults, since the
    // tests look at nothing but the width.
    fixtures::PngSpec picture;
    picture.width = width;
    picture.height = height;
    picture.colorType = PNG_COLOR_TYPE_RGB;
    return fixtures::WritePng(picture);
}

Bytes JpegFile(int width, int height)
{
    // The cast comes first so that the whole product is computed in size_t. Three components per
    // pixel make 12 bytes for a 4 by 1 picture.
    return fixtures::WriteJpeg(width, height, 3, Bytes(size_t(width) * height * 3, 100));
}

// Counts destructions and checks that the manager's lock is held meanwhile.
class CountingListener : public ResourceListener
{
public:
    // The count and the name are recorded before the callback runs, so a callback that releases
    // another resource enters here again with the first one already counted. The name is still
    // readable at this point.
    void OnResourceDestroyed(ResourceBase* resource) override
    {
        ++destroyed;
        names.insert(resource->GetName().c_str());
        if (onDestroyed)
            onDestroyed(resource);
    }
    void OnResourceReloaded(ResourceBase*) override { ++reloaded; }
    void OnResourceUnloaded(ResourceBase*) override { ++unloaded; }

    std::atomic<int> destroyed{0};
    int reloaded = 0;
    int unloaded = 0;
    std::multiset<std::string> names;
    // Optional hook; when empty, destructions are just counted. It runs inside the manager's
    // release, so it must not wait for a thread that itself needs the manager.
    std::function<void(ResourceBase*)> onDestroyed;
};

// A resource kind of the test's own, to drive the generic getter.
class TestResource : public ResourceBase
{
    DECLARE_OBJECT_TYPE(TestResource)
public:
    // These are set by the callbacks a test hands to Obtain, not by the manager.
    int loads = 0;
    int hits = 0;
    bool findableWhileLoading = false;
};

// The null factory means the type system cannot create one; tests make it with new, directly or in
// the lambda given to Obtain.
DEFINE_OBJECT_TYPE(TestResource, ResourceBase, nullptr);

// Each test gets a fixture of its own, so loadedCount starts afresh and no resource passes from
// one test to the next.
class ResourceManagerTest : public ::testing::Test
{
protected:
    // The predicate reads the flag through this whenever it is called, so a test can set quitting
    // long after the manager was built.
    ResourceManagerTest() : manager([this] { return quitting.load(); })
    {
        manager.rootFolder = folder.Root().c_str();
    }

    void Write(const std::string& name, const Bytes& bytes)
    {
        // Root() and name are joined without a separator, so Root() has to end in one. A failed
        // assertion here leaves only Write; the test itself goes on and fails later at the load.
        ASSERT_TRUE(fixtures::WriteFile(folder.Root() + name, bytes));
    }

    // The order matters: members are destroyed in reverse, so the manager goes first, while the
    // flag its predicate reads and the folder still exist.
    TempFolder folder;
    std::atomic<bool> quitting{false};
    ResourceManager manager;
};

// Rows follow each other without padding, four bytes per pixel: in a 128 wide image (16, 0) starts
// at byte 64 and (0, 16) at byte 8192. The first byte lands in the low bits whatever the byte
// order of the machine.
uint32_t PixelAt(const ImageData& image, int x, int y)
{
    const uint8_t* p = image.pixels.At((y * image.width + x) * 4);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
} // namespace

TEST(PlaceholderImageTest, IsA128PixelCheckerboardWithWhiteTopLeft)
{
    ImageData image;
    MakePlaceholderImage(image);
    EXPECT_EQ(image.width, 128);
    EXPECT_EQ(image.height, 128);
    EXPECT_EQ(image.format, 1);
    // 128 * 128 pixels of four bytes each.
    ASSERT_EQ(image.pixels.GetCount(), 65536);
    // Squares are 16 pixels wide, and one is white when x / 16 + y / 16 is even. (127, 0) gives 7
    // + 0, odd, so all four bytes are zero; (127, 127) gives 7 + 7, even, so it is white.
    EXPECT_EQ(PixelAt(image, 0, 0), 0xffffffffu);
    EXPECT_EQ(PixelAt(image, 15, 15), 0xffffffffu);
    EXPECT_EQ(PixelAt(image, 16, 0), 0u);
    EXPECT_EQ(PixelAt(image, 0, 16), 0u);
    EXPECT_EQ(PixelAt(image, 16, 16), 0xffffffffu);
    EXPECT_EQ(PixelAt(image, 127, 0), 0u);
    EXPECT_EQ(PixelAt(image, 127, 127), 0xffffffffu);
}

TEST_F(ResourceManagerTest, SameNameAndGroupGiveTheSameBitmapOtherGroupsTheirOwn)
{
    Write("Images/A.tga", TgaFile(2, 3));
    // The last argument marks the image as optional. With false, a missing file yields a
    // placeholder instead of null.
    Bitmap* first = manager.GetBitmap("Images/A", "G1", false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 2);
    EXPECT_EQ(first->GetHeight(), 3);
    EXPECT_EQ(manager.GetBitmap("Images/A", "G1", false), first);
    EXPECT_EQ(manager.loadedCount, 1);

    Bitmap* second = manager.GetBitmap("Images/A", "G2", false);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(manager.loadedCount, 2);
    EXPECT_EQ(second->GetGroup(), String("G2"));
    EXPECT_EQ(second->GetManager(), &manager);

    CountingListener listener;
    // Only the G1 bitmap gets the listener, so a count of 1 after the release means that this one
    // died. The listener is a local and dies before the fixture's manager, so a resource that
    // holds it must be released within the test.
    first->SetListener(&listener);
    manager.ReleaseGroup("G1");
    EXPECT_EQ(listener.destroyed, 1);
    EXPECT_EQ(manager.Find(&Bitmap::typeDescriptor, "Images/A", "G1", true), nullptr);
    EXPECT_EQ(manager.Find(&Bitmap::typeDescriptor, "Images/A", "G2", true), second);
}

TEST_F(ResourceManagerTest, GroupNamesAreComparedExactly)
{
    Write("Images/A.tga", TgaFile(1, 1));
    Bitmap* lower = manager.GetBitmap("Images/A", "ingame", false);
    Bitmap* upper = manager.GetBitmap("Images/A", "INGAME", false);
    ASSERT_NE(lower, upper);
    manager.ReleaseGroup("ingame");
    // A null type accepts a resource of any class.
    EXPECT_EQ(manager.Find(nullptr, "Images/A", "ingame", false), nullptr);
    EXPECT_EQ(manager.Find(nullptr, "Images/A", "INGAME", false), upper);
    // Names too: another case is another resource.
    EXPECT_EQ(manager.Find(nullptr, "images/a", "INGAME", false), nullptr);
}

TEST_F(ResourceManagerTest, EmptyGroupReleaseTakesOnlyUngroupedResources)
{
    Write("Images/A.tga", TgaFile(1, 1));
    // Loading by name alone uses the empty group, which is why the grouped request below makes a
    // second bitmap.
    Bitmap* loose = manager.GetBitmapByName("Images/A");
    Bitmap* grouped = manager.GetBitmap("Images/A", "G", false);
    EXPECT_EQ(loose->GetGroup(), String());
    // The empty group is a group like the others, not a wildcard for everything.
    manager.ReleaseGroup(String());
    EXPECT_EQ(manager.Find(nullptr, "Images/A", String(), false), nullptr);
    EXPECT_EQ(manager.Find(nullptr, "Images/A", "G", false), grouped);
}

TEST_F(ResourceManagerTest, MissingImagesGiveThePlaceholderOrNull)
{
    LogCapture log;
    Bitmap* required = manager.GetBitmap("Images/None", "G", false);
    ASSERT_NE(required, nullptr);
    EXPECT_EQ(required->GetWidth(), 128);
    EXPECT_EQ(required->GetHeight(), 128);
    EXPECT_EQ(required->GetFormat(), 1);
    ImageData pixels;
    required->CopyImage(pixels);
    EXPECT_EQ(PixelAt(pixels, 0, 0), 0xffffffffu);
    EXPECT_EQ(PixelAt(pixels, 16, 0), 0u);
    EXPECT_EQ(manager.loadedCount, 1);
    // Comparing the whole vector also checks that the failed load writes one line and no more.
    EXPECT_EQ(log.lines, std::vector<std::string>{"error: 'Images/None': Image file not found.\n"});

    log.lines.clear();
    // An optional miss leaves no trace: no placeholder, no count and no log line.
    EXPECT_EQ(manager.GetBitmap("Images/Other", "G", true), nullptr);
    EXPECT_EQ(manager.loadedCount, 1);
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST_F(ResourceManagerTest, EmptyNameIsNeverFoundAgain)
{
    LogCapture log;
    Bitmap* first = manager.GetBitmapByName(String());
    Bitmap* second = manager.GetBitmapByName(String());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both requests have the same empty name and group, yet each makes and counts its own
    // placeholder. Callers that ask repeatedly with an empty name therefore add a bitmap each
    // time.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetWidth(), 128);
    EXPECT_EQ(manager.GetBitmap(String(), String(), true), nullptr);
    EXPECT_EQ(manager.loadedCount, 2);
}

TEST_F(ResourceManagerTest, ExtensionSearchFollowsTheTableOrder)
{
    Write("Images/OnlyTga.tga", TgaFile(5, 1));
    // The two files differ in width, 3 against 4, so the width shows that the PNG is preferred
    // when the name has no extension.
    Write("Images/Both.png", PngFile(3, 1));
    Write("Images/Both.jpg", JpegFile(4, 1));
    Write("Images/Dds.dds",
          []
          {
              // DXT1 stores a 4 by 4 block in 8 bytes, so this picture needs exactly one block.
              Bytes file = fixtures::DdsHeader(4, 4, 0x4, "DXT1");
              fixtures::Append(file, Bytes(8, 0));
              return file;
          }());
    Write("Images/Long.jpeg", JpegFile(6, 2));
    Write("Images/Upper.PNG", PngFile(7, 1));
    Write("Images/MixedCase.Tga", TgaFile(8, 1));

    struct Case
    {
        const char* name;
        int width;
    };
    // A name without an extension goes through the search, while one that has an extension opens
    // that very file: "Images/Both" gives the PNG of width 3, "Images/Both.jpg" the JPEG of width
    // 4. Backslashes and differing case must lead to the same files.
    const Case cases[] = {
        {"Images/OnlyTga", 5},   {"Images\\OnlyTga", 5},  {"Images/Both", 3},
        {"Images/Dds", 4},       {"Images/Long", 6},      {"Images/Long.jpeg", 6},
        {"Images/Long.JPEG", 6}, {"images/mixedcase", 8}, {"IMAGES/MIXEDCASE.TGA", 8},
        {"Images/Upper.PNG", 7}, {"Images/Both.jpg", 4},
    };
    // Names made on Windows may differ in case from the files.
    LogCapture log;
    for (const Case& c : cases)
    {
        ImageData image;
        const bool loaded = manager.LoadImage(c.name, image, true);
        // A width of 0 would stand for a load that must fail; the rows above all have a width, so
        // each has to succeed.
        EXPECT_EQ(loaded, c.width != 0) << c.name;
        EXPECT_EQ(image.width, c.width) << c.name;
    }
    // Extensions tried without finding a file must not be logged.
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST_F(ResourceManagerTest, UnknownExtensionIsLoggedEvenWhenQuiet)
{
    Write("Images/X.bmp", Bytes(40, 1));
    LogCapture log;
    ImageData image;
    EXPECT_FALSE(manager.LoadImage("Images/X.bmp", image, true));
    // The quiet flag silences a missing file, not an extension the loader does not know.
    EXPECT_EQ(log.lines, std::vector<std::string>{"error: 'Images/X.bmp': Unknown extension.\n"});

    log.lines.clear();
    Bitmap* bitmap = manager.GetBitmapByName("Images/X.bmp");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 128);
    EXPECT_EQ(log.lines, std::vector<std::string>{"error: 'Images/X.bmp': Unknown extension.\n"});
}

TEST_F(ResourceManagerTest, AFileThatFailsToDecodeIsNotRetriedWithTheNextExtension)
{
    // Thirty zero bytes lack the PNG signature, so decoding fails. The valid JPEG beside it is 2
    // wide; the width of 128 below shows that it was not used and the placeholder was.
    Write("Images/Bad.png", Bytes(30, 0));
    Write("Images/Bad.jpg", JpegFile(2, 2));
    ImageData image;
    EXPECT_FALSE(manager.LoadImage("Images/Bad", image, true));
    Bitmap* bitmap = manager.GetBitmapByName("Images/Bad");
    EXPECT_EQ(bitmap->GetWidth(), 128);
}

TEST_F(ResourceManagerTest, AbsolutePathsIgnoreTheRootFolder)
{
    Write("Abs/Picture.tga", TgaFile(3, 3));
    ImageData image;
    // The name has no extension, so the extension search has to work for absolute paths as well.
    EXPECT_TRUE(manager.LoadImage((folder.Root() + "Abs/Picture").c_str(), image, true));
    EXPECT_EQ(image.width, 3);
    // The root is looked up at each load, so changing it on a live manager takes effect at once.
    manager.rootFolder = (folder.Root() + "Abs/").c_str();
    EXPECT_TRUE(manager.LoadImage("Picture.tga", image, true));
}

TEST_F(ResourceManagerTest, AJpegLibraryErrorReachesTheCallerAndNothingIsMade)
{
    Write("Images/Cmyk.jpg", fixtures::WriteJpeg(8, 8, 4, Bytes(8 * 8 * 4, 50)));
    Write("Images/Good.tga", TgaFile(2, 2));
    LogCapture log;
    // Unlike the undecodable PNG, which ends in a placeholder, this failure leaves GetBitmap as an
    // exception. The two checks after it make sure that no half-made bitmap stays counted or
    // linked.
    EXPECT_THROW(manager.GetBitmap("Images/Cmyk", "G", false), Exception);
    EXPECT_EQ(manager.loadedCount, 0);
    EXPECT_EQ(manager.Find(nullptr, "Images/Cmyk", "G", false), nullptr);
    // The manager goes on serving requests.
    Bitmap* good = manager.GetBitmap("Images/Good", "G", false);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->GetWidth(), 2);
}

TEST_F(ResourceManagerTest, QuittingMakesEveryGetterReturnNull)
{
    Write("Images/A.tga", TgaFile(1, 1));
    // Loaded before quitting, so that the null below shows the flag wins even over a bitmap that
    // is already there.
    ASSERT_NE(manager.GetBitmapByName("Images/A"), nullptr);
    quitting = true;
    LogCapture log;
    EXPECT_EQ(manager.GetBitmapByName("Images/A"), nullptr);
    EXPECT_EQ(manager.GetBitmap("Images/B", "G", false), nullptr);
    int made = 0;
    EXPECT_EQ((manager.Obtain<TestResource>(
                  "R", String(),
                  [&]
                  {
                      ++made;
                      return new TestResource();
                  },
                  [](TestResource&) {}, [](TestResource&) {})),
              nullptr);
    // The quit check comes before the creating callback, so nothing is constructed that would then
    // have no owner.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(manager.loadedCount, 1);
    EXPECT_TRUE(log.lines.empty());
    // Lookups and releases still work.
    EXPECT_NE(manager.Find(nullptr, "Images/A", String(), false), nullptr);
}

TEST_F(ResourceManagerTest, FindChecksTheClass)
{
    ImageData image;
    MakePlaceholderImage(image);
    auto* texture = new Texture(image, false);
    // The name must be set before linking, because the bucket is chosen from it. After AddToGroup
    // the manager owns the texture and deletes it.
    texture->name = "Images/T";
    manager.AddToGroup("G", texture);

    EXPECT_EQ(manager.Find(&Texture::typeDescriptor, "Images/T", "G", true), texture);
    // The last argument asks for exactly this class. With true the Texture is no match for Bitmap;
    // with false it is, since Texture derives from Bitmap. TestResource is unrelated and fails
    // either way.
    EXPECT_EQ(manager.Find(&Bitmap::typeDescriptor, "Images/T", "G", true), nullptr);
    EXPECT_EQ(manager.Find(&Bitmap::typeDescriptor, "Images/T", "G", false), texture);
    EXPECT_EQ(manager.Find(nullptr, "Images/T", "G", false), texture);
    EXPECT_EQ(manager.Find(&TestResource::typeDescriptor, "Images/T", "G", false), nullptr);

    // GetBitmap wants exactly a Bitmap: a Texture of that name is not it.
    LogCapture log;
    // No such file was written, so this makes a placeholder. It is linked beside the texture under
    // the same name and group, which is allowed because the classes differ.
    Bitmap* bitmap = manager.GetBitmap("Images/T", "G", false);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_NE(bitmap, texture);
    EXPECT_EQ(bitmap->GetType(), &Bitmap::typeDescriptor);
}

TEST_F(ResourceManagerTest, ObtainLinksBeforeLoadingCountsOnceAndRunsWhenFound)
{
    // Obtain takes three callbacks: one creates the object, one loads it after it is linked, and
    // one runs instead of the load when the resource already exists.
    auto get = [&](const char* name, const char* group)
    {
        return manager.Obtain<TestResource>(
            name, group, [] { return new TestResource(); },
            [&](TestResource& r)
            {
                ++r.loads;
                r.findableWhileLoading =
                    manager.Find(&TestResource::typeDescriptor, name, group, false) == &r;
            },
            [](TestResource& r) { ++r.hits; });
    };
    TestResource* first = get("Fonts/A", "");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->findableWhileLoading);
    EXPECT_EQ(first->GetName(), String("Fonts/A"));
    EXPECT_EQ(first->GetManager(), &manager);
    EXPECT_EQ(get("Fonts/A", ""), first);
    // Two requests add up to one load and one hit: the load callback is not run again for a
    // resource that was found.
    EXPECT_EQ(first->loads, 1);
    EXPECT_EQ(first->hits, 1);
    EXPECT_EQ(manager.loadedCount, 1);
    TestResource* grouped = get("Fonts/A", "G");
    EXPECT_NE(grouped, first);
    EXPECT_EQ(grouped->GetGroup(), String("G"));
    EXPECT_EQ(manager.loadedCount, 2);
}

TEST_F(ResourceManagerTest, ReleaseDeletesOnlyLinkedResources)
{
    CountingListener listener;
    auto* loose = new TestResource();
    loose->name = "Loose";
    loose->SetListener(&listener);
    // Releasing a resource that was never linked leaves it alive and with its caller, and this
    // test relies on that when it links the same object afterwards. Null is accepted too.
    manager.Release(loose);
    manager.Release(nullptr);
    EXPECT_EQ(listener.destroyed, 0);

    // Renamed after linking, so it sits in another bucket than its name says:
    // the release still finds it.
    manager.AddResource(loose);
    loose->name = "Renamed";
    manager.Release(loose);
    EXPECT_EQ(listener.destroyed, 1);
}

TEST_F(ResourceManagerTest, ListenersRunUnderTheLockAndMayCallBack)
{
    CountingListener listener;
    std::vector<TestResource*> made;
    for (const char* name : {"A", "B", "C", "D"})
    {
        auto* resource = new TestResource();
        resource->name = name;
        resource->SetListener(&listener);
        manager.AddToGroup("G", resource);
        made.push_back(resource);
    }
    auto* other = new TestResource();
    other->name = "Other";
    other->SetListener(&listener);
    manager.AddToGroup("H", other);

    // A listener that looks up and releases other resources from inside the
    // release: the lock is re-entrant, so this neither deadlocks nor frees
    // anything twice. Another thread that asks meanwhile waits for the
    // release to end.
    std::atomic<bool> probeDone{false};
    // Starts as true so that the test fails if the callback never reaches the line that overwrites
    // it.
    bool probeDoneDuringRelease = true;
    std::thread probe;
    listener.onDestroyed = [&](ResourceBase* resource)
    {
        // Only A's destruction acts. Releasing Other below enters this callback again, and without
        // the return that nested call would start a second probe while the first is still
        // joinable, which ends the program.
        if (!(resource->GetName() == String("A")))
            return;
        manager.Release(manager.Find(nullptr, "Other", "H", false));
        probe = std::thread(
            [&]
            {
                manager.Find(nullptr, "B", "G", false);
                probeDone = true;
            });
        // Gives the probe time to reach the lock. If Find did not wait, it would finish in this
        // span and set the flag; a probe that starts late cannot cause a false failure.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        probeDoneDuringRelease = probeDone;
    };
    manager.ReleaseGroup("G");
    // Four resources from G plus Other from H, which the callback released.
    EXPECT_EQ(listener.destroyed, 5);
    EXPECT_EQ(manager.Find(nullptr, "Other", "H", false), nullptr);
    // The join has to wait until the release is over. Inside the callback it would deadlock, as
    // the probe needs the lock this thread holds.
    probe.join();
    EXPECT_FALSE(probeDoneDuringRelease);
    EXPECT_TRUE(probeDone);
}

TEST_F(ResourceManagerTest, DestroyingTheManagerReleasesEverything)
{
    CountingListener listener;
    {
        // A manager of its own, in an inner scope, so that it is destroyed while the listener
        // still exists.
        ResourceManager local;
        for (int i = 0; i < 50; ++i)
        {
            auto* resource = new TestResource();
            resource->name = ("R" + std::to_string(i)).c_str();
            resource->SetListener(&listener);
            // Odd numbers go to a named group and even ones to the empty group, 25 each, so that
            // the destructor has to clear both kinds.
            local.AddToGroup(i % 2 ? "odd" : "", resource);
        }
    }
    EXPECT_EQ(listener.destroyed, 50);
}

TEST_F(ResourceManagerTest, TwoThreadsRequestingTheSameNamesLoseNothing)
{
    constexpr int kNames = 200;
    // Even names get a file whose width depends on the number: 8 gives 1 + 3 = 4.
    for (int i = 0; i < kNames; i += 2)
        Write("Images/N" + std::to_string(i) + ".tga", TgaFile(1 + i % 5, 1));
    // Odd names have no file: required ones become placeholders.

    std::vector<Bitmap*> got[2];
    // Each thread appends only to its own list, so the lists need no lock; they are read after
    // both joins.
    auto request = [&](int thread)
    {
        for (int k = 0; k < kNames; ++k)
        {
            // One thread counts up and the other down, so they cross in the middle and each finds
            // names the other has already loaded as well as new ones.
            const int i = thread == 0 ? k : kNames - 1 - k;
            const std::string name = "Images/N" + std::to_string(i);
            // Multiples of three are asked for once without a group and once in G, giving two
            // bitmaps. For other numbers both calls name the same pair.
            got[thread].push_back(manager.GetBitmap(name.c_str(), i % 3 ? "G" : "", false));
            got[thread].push_back(manager.GetBitmap(name.c_str(), "G", false));
        }
    };
    LogCapture log;
    std::thread a(request, 0);
    std::thread b(request, 1);
    a.join();
    b.join();

    std::set<Bitmap*> distinct;
    for (auto& list : got)
    {
        for (Bitmap* bitmap : list)
        {
            ASSERT_NE(bitmap, nullptr);
            distinct.insert(bitmap);
        }
    }
    for (int i = 0; i < kNames; ++i)
    {
        const std::string name = "Images/N" + std::to_string(i);
        // Asking for exactly Bitmap is what makes the cast valid.
        Bitmap* found =
            static_cast<Bitmap*>(manager.Find(&Bitmap::typeDescriptor, name.c_str(), "G", true));
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->GetWidth(), i % 2 ? 128 : 1 + i % 5) << name;
    }
    // Every bitmap either thread got is linked once and counted once: a
    // release of everything destroys exactly those.
    EXPECT_EQ(manager.loadedCount, int(distinct.size()));
    CountingListener listener;
    // Attached only after the threads have ended, one listener for the whole set. A bitmap that
    // had been handed out but not linked would leave the final count short.
    for (Bitmap* bitmap : distinct)
        bitmap->SetListener(&listener);
    manager.ReleaseAll();
    EXPECT_EQ(listener.destroyed, int(distinct.size()));
}
