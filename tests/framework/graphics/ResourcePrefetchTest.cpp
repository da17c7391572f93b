// Resources decoded ahead on the decoding threads must come out exactly as
// those a getter decodes on its own thread: the same pixels, names, groups,
// counts and log lines, in the same order, missing and damaged files included.
#include "AnimationFixtures.h"
#include "ImageFixtures.h"
#include "RecordingImageCanvas.h"

#include "framework/core/Exception.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using fixtures::Bytes;

namespace
{

struct Request
{
    PrefetchKind kind;
    const char* name;
    const char* group;
};

// Every outcome a request can have: decoded pictures of each file kind, a
// missing required picture (the placeholder, logged), a missing optional one
// (null, not logged), damaged files (logged, the placeholder), an animation
// and a damaged one, and a name asked for twice.
const Request kRequests[] = {
    {PrefetchKind::Image, "Images/Png", "G"},
    {PrefetchKind::Image, "Images/Jpeg", "G"},
    {PrefetchKind::Image, "Images/Tga", ""},
    {PrefetchKind::Image, "Images/Missing", "G"},
    {PrefetchKind::OptionalImage, "Images/MissingToo", "G"},
    {PrefetchKind::Image, "Images/Damaged", "G"},
    {PrefetchKind::OptionalImage, "Images/DamagedJpeg", "G"},
    {PrefetchKind::Animation, "Anims/Walker", "H"},
    {PrefetchKind::Animation, "Anims/NotAZip", "H"},
    {PrefetchKind::Image, "Images/Png", "G"},
    {PrefetchKind::OptionalImage, "Images/Tga", "Other"},
};

class ResourcePrefetchTest : public ::testing::Test
{
protected:
    ResourcePrefetchTest()
    {
        const std::string root = folder.Root();
        fixtures::WriteFile(root + "Images/Png.png", RgbaPng(7, 5, 90));
        fixtures::WriteFile(root + "Images/Jpeg.jpg",
                            fixtures::WriteJpeg(6, 4, 3, Bytes(6 * 4 * 3, 120)));
        Bytes tga = fixtures::TgaHeader(2, 3, 2, 24);
        for (int i = 0; i < 6; ++i)
            fixtures::Append(tga, {uint8_t(10 * i), 20, 30});
        fixtures::WriteFile(root + "Images/Tga.tga", tga);
        fixtures::WriteFile(root + "Images/Damaged.png", Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
        fixtures::WriteFile(root + "Images/DamagedJpeg.jpg", Bytes{0xff, 0xd8, 0xff, 0, 1});
        fixtures::WriteZip(root + "Anims/Walker.apk",
                           fixtures::Frames(2, fixtures::kSimpleDescriptor));
        WriteFixtureText(root, "Anims/NotAZip.apk", "this is no archive");
    }

    // What a caller sees of loading the requests in order, written out: each
    // result's name, group, size, format and pixels, the log and the count.
    std::string Load(int decodeThreads, bool prefetch)
    {
        ResourceManager manager;
        manager.rootFolder = String(folder.Root().c_str());
        manager.decodeThreads = decodeThreads;
        LogCapture log;
        std::vector<std::shared_ptr<PrefetchedResource>> queued;
        if (prefetch)
        {
            for (const Request& request : kRequests)
                queued.push_back(manager.Prefetch(request.kind, request.name, request.group));
            // Each distinct request is queued once; the tenth repeats the
            // first (an optional picture is another request than a required
            // one of the same name).
            for (size_t i = 0; i < queued.size(); ++i)
                EXPECT_EQ(queued[i] != nullptr, i != 9) << kRequests[i].name;
        }
        std::ostringstream seen;
        for (const Request& request : kRequests)
        {
            seen << request.name << ": ";
            // A library's failure reaches the getter's caller, whichever
            // thread met it.
            try
            {
                if (request.kind == PrefetchKind::Animation)
                    Describe(seen, manager.GetAnimation(request.name, request.group));
                else
                    Describe(seen, manager.GetBitmap(request.name, request.group,
                                                     request.kind == PrefetchKind::OptionalImage));
            }
            catch (const Exception& failure)
            {
                seen << "threw " << failure.GetMessage().c_str();
            }
            seen << "\n";
        }
        seen << "count " << manager.loadedCount << "\nlog:\n" << log.All();
        return seen.str();
    }

    static void Describe(std::ostringstream& seen, const Bitmap* bitmap)
    {
        if (bitmap == nullptr)
        {
            seen << "null";
            return;
        }
        seen << bitmap->GetName().c_str() << " [" << bitmap->GetGroup().c_str() << "] "
             << bitmap->GetWidth() << "x" << bitmap->GetHeight() << " format "
             << bitmap->GetFormat() << " pixels";
        for (uint8_t byte : bitmap->GetPixels())
            seen << " " << int(byte);
    }

    static void Describe(std::ostringstream& seen, const Animation* animation)
    {
        if (animation == nullptr)
        {
            seen << "null";
            return;
        }
        seen << animation->GetName().c_str() << " [" << animation->GetGroup().c_str() << "] "
             << animation->sequences.GetCount() << " sequences;";
        for (const Bitmap* frame : animation->textures)
        {
            seen << " frame ";
            Describe(seen, frame);
        }
    }

    TempFolder folder;
};

TEST_F(ResourcePrefetchTest, DecodedAheadIsWhatEachGetterDecodesItself)
{
    const std::string oneByOne = Load(1, false);
    // The fixture files gave what the cases ask for.
    EXPECT_NE(oneByOne.find("Images/Png [G] 7x5"), std::string::npos) << oneByOne;
    EXPECT_NE(oneByOne.find("Images/Missing [G] 128x128"), std::string::npos) << oneByOne;
    EXPECT_NE(oneByOne.find("Images/MissingToo: null"), std::string::npos) << oneByOne;
    EXPECT_NE(oneByOne.find("'Images/Missing': Image file not found"), std::string::npos)
        << oneByOne;
    EXPECT_NE(oneByOne.find("Damaged.png': the image could not be read"), std::string::npos)
        << oneByOne;
    EXPECT_NE(oneByOne.find("Can not open animation file"), std::string::npos) << oneByOne;
    EXPECT_NE(oneByOne.find("Images/DamagedJpeg: threw"), std::string::npos) << oneByOne;
    EXPECT_NE(oneByOne.find("Anims/Walker [H] 1 sequences; frame"), std::string::npos) << oneByOne;

    // Many rounds, so that the getters meet prefetches queued, under way and
    // done.
    for (int round = 0; round < 20; ++round)
        ASSERT_EQ(Load(4, true), oneByOne) << "round " << round;
}

TEST_F(ResourcePrefetchTest, OneDecodingThreadQueuesNothing)
{
    ResourceManager manager;
    manager.rootFolder = String(folder.Root().c_str());
    manager.decodeThreads = 1;
    EXPECT_EQ(manager.Prefetch(PrefetchKind::Image, "Images/Png", "G"), nullptr);
}

TEST_F(ResourcePrefetchTest, NothingIsQueuedForWhatTheGroupHolds)
{
    ResourceManager manager;
    manager.rootFolder = String(folder.Root().c_str());
    manager.decodeThreads = 3;
    Bitmap* loaded = manager.GetBitmap("Images/Png", "G", false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(manager.Prefetch(PrefetchKind::Image, "Images/Png", "G"), nullptr);
    // Another group has its own.
    EXPECT_NE(manager.Prefetch(PrefetchKind::Image, "Images/Png", "Other"), nullptr);
}

TEST_F(ResourcePrefetchTest, ABatchForgetsWhatNoGetterTookAndTheManagerEndsCleanly)
{
    ResourceManager manager;
    manager.rootFolder = String(folder.Root().c_str());
    manager.decodeThreads = 3;
    LogCapture log;
    {
        PrefetchBatch batch(manager);
        batch.Add(PrefetchKind::Image, "Images/Png", "G");
        batch.Add(PrefetchKind::Image, "Images/Missing", "G");
        batch.Add(PrefetchKind::Animation, "Anims/Walker", "H");
        EXPECT_NE(manager.GetBitmap("Images/Png", "G", false), nullptr);
    }
    // What the batch forgot is decoded again on request, and logs then.
    EXPECT_EQ(log.All().find("Images/Missing"), std::string::npos) << log.All();
    EXPECT_EQ(manager.GetBitmap("Images/Missing", "G", false)->GetWidth(), 128);
    EXPECT_NE(log.All().find("'Images/Missing': Image file not found"), std::string::npos);
    EXPECT_EQ(manager.loadedCount, 2);
    // Prefetches still queued when the manager goes are dropped, not run
    // against a manager that is gone.
    for (const Request& request : kRequests)
        manager.Prefetch(request.kind, request.name, "Z");
}

} // namespace
