// The generated data through the program's own loaders and devices: the four fonts, pictures,
// the hourglass animation and a frame of an intro movie drawn through the canvas on the
// software device and compared pixel for pixel with a reviewed picture, texts from the text
// table, and a sound played on the virtual audio device.
//
// The picture depends on the generated data, so on the DejaVu fonts and the FreeType, libpng,
// libjpeg and libtheora of the machine. After a deliberate change (of the generator, or of one
// of those packages), run this test once with TUMBLEROOT_UPDATE_GOLDEN=1 set to write the
// picture again, look at it, and commit it.

#include "DemoDataTestSupport.h"

#include "tests/framework/graphics/TextureCacheTestRig.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LogCapture.h"

#include "framework/audio/AudioAudiere.h"
#include "framework/audio/Sound.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/ImageDecoder.h"
#include "framework/text/TextTable.h"
#include "framework/video/VideoDecoder.h"
#include "platform/audio/VirtualAudioDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 512;
constexpr int kHeight = 384;

// The twelfth frame of the first intro movie as a bitmap, as the video scene makes it.
std::unique_ptr<Bitmap> MovieFrame()
{
    VideoDecoder decoder;
    const std::string path = (BuiltData() / "Video/Scene1.ogv").string();
    EXPECT_TRUE(decoder.Open(path.c_str()));
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(decoder.DecodeNextFrame());
    int width = 0, height = 0;
    float fps = 0;
    decoder.GetInfo(width, height, fps);
    ImageData image;
    image.width = width;
    image.height = height;
    image.format = PixelFormatA8R8G8B8;
    image.pixels.SetSize(width * height * 4);
    decoder.ConvertToRgb(reinterpret_cast<std::uint32_t*>(image.pixels.GetData()), width * 4, width,
                         height);
    return std::make_unique<Bitmap>(image, false);
}

std::vector<uint32_t> DrawScene(cachetest::CacheRig& rig)
{
    ResourceManager manager;
    manager.rootFolder = String((BuiltData().string() + "/").c_str());
    const char* fontNames[] = {"Fonts/Resource", "Fonts/TrebuchetMSBold10", "Fonts/Goal",
                               "Fonts/Video"};
    Font* fonts[4];
    for (int i = 0; i < 4; ++i)
        fonts[i] = manager.GetFont(fontNames[i]);
    Bitmap* button =
        manager.GetBitmap("Local/Images/Interface/MainMenu/ButtonPlay_normal", "", false);
    Bitmap* boots = manager.GetBitmap("Images/Interface/NewItemDialog/ItemBoots", "", false);
    Bitmap* bar = manager.GetBitmap("Images/Interface/LoadingScreen/ProgressBar", "", false);
    Animation* hourglass = manager.GetAnimation("Animation/Interface/IconHourglass", "");
    AnimationSequence* rotate = hourglass->FindSequence("Rotate", false);
    AnimationSequence* still = hourglass->FindSequence("Static", false);
    EXPECT_NE(rotate, nullptr);
    EXPECT_NE(still, nullptr);
    std::unique_ptr<Bitmap> movie = MovieFrame();

    Canvas canvas(rig.gfx.get(), kWidth, kHeight);
    rig.gfx->BeginFrame();
    rig.gfx->Clear(Color(40, 50, 70));
    canvas.DrawImage(movie.get(), 0, 0);
    canvas.DrawImage(button, 300, 8);
    canvas.DrawImage(boots, 420, 120);
    canvas.DrawImagePart(Rect(0, 0, 512, 92), bar, Rect(0, 292, 512, 92));
    if (rotate && still)
    {
        float x = 300;
        for (float t : {0.0f, 0.1f, 0.25f})
        {
            rotate->GetFrame(t, true)->Draw(&canvas, x, 150, Color::White());
            x += 36;
        }
        still->GetFrame(0, false)->Draw(&canvas, x, 150, Color::White());
    }
    const WString sample = u"Tumbleroot \u00c0\u00e9\u00ee\u00f5\u00fc \u00bf? 0123 \u0416\u044f";
    float y = 200;
    for (Font* font : fonts)
    {
        font->DrawText(&canvas, sample, 8, y, Color(255, 240, 200));
        font->DrawStyledText(TextTable::Get("Dialog.Ok").c_str(), u"shadow", &canvas, 300, y, -1,
                             255);
        font->DrawStyledText(TextTable::Get("Dialog.Yes").c_str(), u"SHADOW", &canvas, 360, y, -1,
                             255);
        y += static_cast<float>(font->height) + 4;
    }
    canvas.Finish();
    rig.gfx->EndFrame();

    return ReadBackBufferOpaque(rig.R().device->BackBuffer());
}

TEST(DemoDataEndToEnd, FontsPicturesAnimationAndMovieDrawAsTheReviewedPicture)
{
    cachetest::RigCaps caps;
    caps.rasterThreads = 1;
    cachetest::CacheRig rig(caps, kWidth, kHeight);
    rig.log.lines.clear(); // the device's start-up report
    TextTable::Load(String((BuiltData() / "Local/Text.csv").c_str()), String("english"));
    std::vector<uint32_t> picture = DrawScene(rig);
    TextTable::Clear();
    // Loading and drawing logged nothing but the text table's count.
    for (const std::string& line : rig.log.lines)
        EXPECT_EQ(line.rfind("Localized text : ", 0), 0u) << line;

    const std::string golden = std::string(TUMBLEROOT_TEST_DIR) + "/golden/demo_data_scene.png";
    EXPECT_TRUE(MatchesGoldenImage(golden, kWidth, kHeight, picture,
                                   [&](const std::string& path)
                                   { return rig.R().device->WriteBackBufferPng(path); }));
}

TEST(DemoDataEndToEnd, SoundsAndMusicPlayOnTheVirtualDevice)
{
    LogCapture log;
    auto device = std::make_shared<platform::VirtualAudioDevice>(44100);
    auto audio = std::make_unique<AudioAudiere>(nullptr, device);
    {
        // Released before the audio that listens to its resources.
        ResourceManager manager;
        manager.rootFolder = String((BuiltData().string() + "/").c_str());
        audio->PlayMusic(manager.GetMusic("Sounds/MusicMainMenu"), 0.0f, 0);
        audio->Update(0.01f);
        std::vector<int16_t> music = device->AdvanceMs(200);
        audio->PlaySound(manager.GetSound("Sounds/Click", 5, 1.0f));
        audio->PlaySound(manager.GetSound("Sounds/goalChecked", 5, 1.0f));
        audio->Update(0.01f);
        std::vector<int16_t> mixed = device->AdvanceMs(200);
        auto loudness = [](const std::vector<int16_t>& samples)
        {
            long long sum = 0;
            for (int16_t s : samples)
                sum += s < 0 ? -s : s;
            return sum;
        };
        EXPECT_GT(loudness(music), 0);
        EXPECT_GT(loudness(mixed), 0);
        audio->PlayMusic(nullptr, 0.0f, 0);
        audio->Update(0.01f);
        audio->UnloadAll();
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

} // namespace
