/*
 * Tests the Direct3D 8 renderer through its public calls: mode and format choice, letterboxing,
 * creation fallbacks, device loss and recovery, and pixels read back. A typical test builds a Rig
 * from an adapter configuration, sets host flags or injects faults, and calls SetMode, which is
 * what creates the device. It then runs frames and checks the renderer's state, the captured log
 * lines or the recorded device calls. A Rig takes its configuration by value, so once it exists a
 * test changes the adapter through R().d3d and not through its local copy.
 */
#include "GraphicsTestHost.h"

#include "framework/core/Exception.h"
#include "framework/graphics/ImageData.h"
#include "framework/graphics/ImageDecoder.h"
#include "platform/Window.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using namespace gfxtest;
using platform::Format;

namespace
{

bool SameRect(const IntRect& a, const IntRect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Used for the failure message of the viewport check, since IntRect is compared field by field and
// would otherwise not be printed.
std::string Str(const IntRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h);
}

void AddMode(platform::SystemConfig& c, uint32_t w, uint32_t h)
{
    c.adapters[0].modes.push_back({w, h, 60, Format::X8R8G8B8});
}

// Erases each entry of that size whatever its other fields, so a size listed at two refresh rates
// disappears completely.
void RemoveMode(platform::SystemConfig& c, uint32_t w, uint32_t h)
{
    auto& m = c.adapters[0].modes;
    std::erase_if(m, [&](const platform::DisplayModeInfo& d)
                  { return d.width == w && d.height == h; });
}

} // namespace

TEST(GraphicsD3D8, LetterboxTable)
{
    struct Case
    {
        const char* name;
        uint32_t dw, dh;
        int w, h;
        bool newWindows;
        bool removeDesktopMode; // the adapter does not list the desktop size
        bool removeRequestMode;
        bool addRequestMode;
        bool expectWindowed;
        // Back-buffer size expected in the present parameters; in a letterbox it is the desktop
        // size and not the requested one.
        uint32_t bbw, bbh;
        // Size of the area the renderer draws in, which can be smaller than the back buffer when
        // Present stretches it.
        int usedW, usedH;
        IntRect viewport;
        // Text of the last recorded Present call. A rectangle in it means that only this part of
        // the back buffer is shown.
        const char* present;
    };
    // For 1024x768 on 1920x1080, the drawing area keeps the 768 lines and widens to 768 * 1920 /
    // 1080 = 1365 after truncation. The viewport is the picture's place on the desktop: 1080 *
    // 1024 / 768 = 1440 wide, leaving (1920 - 1440) / 2 = 240 on each side. On a 1024x1280 desktop
    // the bars are above and below instead: (1280 - 768) / 2 = 256. With newWindows set, the
    // drawing area is the whole back buffer and Present takes no rectangle.
    const Case cases[] = {
        {"1920x1080", 1920, 1080, 1024, 768, false, false, false, false, false, 1920, 1080, 1365,
         768, IntRect(240, 0, 1440, 1080), "Present(0, 0, 1365, 768)"},
        {"1920x1080 scaled", 1920, 1080, 1024, 768, true, false, false, false, false, 1920, 1080,
         1920, 1080, IntRect(240, 0, 1440, 1080), "Present"},
        {"1600x900", 1600, 900, 1024, 768, false, false, false, false, false, 1600, 900, 1365, 768,
         IntRect(200, 0, 1200, 900), "Present(0, 0, 1365, 768)"},
        {"1280x1024 with 1024x768", 1280, 1024, 1024, 768, false, false, false, false, false, 1024,
         768, 1024, 768, IntRect(0, 0, 1024, 768), "Present"},
        {"1280x1024 without 1024x768", 1280, 1024, 1024, 768, false, false, true, false, true, 1024,
         768, 1024, 768, IntRect(0, 0, 1024, 768), "Present"},
        {"1280x720 is lower than the request", 1280, 720, 1024, 768, false, false, false, true,
         false, 1024, 768, 1024, 768, IntRect(0, 0, 1024, 768), "Present"},
        {"ratio exactly 0.9", 1800, 2000, 1000, 1000, false, false, false, true, false, 1000, 1000,
         1000, 1000, IntRect(0, 0, 1000, 1000), "Present"},
        {"ratio exactly 1.1", 2200, 2000, 1000, 1000, false, false, false, true, false, 1000, 1000,
         1000, 1000, IntRect(0, 0, 1000, 1000), "Present"},
        {"desktop narrower: 1024x1280", 1024, 1280, 1024, 768, false, false, false, false, false,
         1024, 1280, 1024, 1280, IntRect(0, 256, 1024, 768), "Present"},
        // The letterbox needs a desktop-sized mode; without one the request goes
        // windowed with the windowed sizes, not the letterbox's.
        {"letterbox then windowed", 1920, 1080, 1024, 768, false, true, false, false, true, 1024,
         768, 1024, 768, IntRect(0, 0, 1024, 768), "Present"},
    };
    for (const Case& c : cases)
    {
        auto config = Rig::Typical(c.dw, c.dh);
        if (c.removeDesktopMode)
            RemoveMode(config, c.dw, c.dh);
        if (c.removeRequestMode)
            RemoveMode(config, uint32_t(c.w), uint32_t(c.h));
        if (c.addRequestMode)
            AddMode(config, uint32_t(c.w), uint32_t(c.h));
        Rig rig(config, false);
        // Must be set before SetMode, because the choice between a partial Present and scaled
        // drawing is made for the mode being set.
        rig.host.newWindows = c.newWindows;
        bool windowed = false;
        rig.gfx->SetMode(c.w, c.h, &windowed);
        EXPECT_EQ(windowed, c.expectWindowed) << c.name;
        const auto& pp = rig.R().presentParams;
        EXPECT_EQ(pp.windowed, c.expectWindowed) << c.name;
        EXPECT_EQ(pp.backBufferWidth, c.bbw) << c.name;
        EXPECT_EQ(pp.backBufferHeight, c.bbh) << c.name;
        EXPECT_EQ(rig.R().usedWidth, c.usedW) << c.name;
        EXPECT_EQ(rig.R().usedHeight, c.usedH) << c.name;
        EXPECT_TRUE(SameRect(rig.host.viewport, c.viewport))
            << c.name << ": " << Str(rig.host.viewport);
        // Derived from the expected sizes: a back buffer that differs from the request means a
        // letterbox. The case that falls back to a window has equal sizes, so it counts as an
        // ordinary mode and expects Discard.
        bool letterbox = c.bbw != uint32_t(c.w) || c.bbh != uint32_t(c.h);
        EXPECT_EQ(pp.swapEffect,
                  letterbox ? platform::SwapEffect::Copy : platform::SwapEffect::Discard)
            << c.name;
        rig.gfx->BeginFrame();
        rig.gfx->EndFrame();
        rig.gfx->Present();
        EXPECT_EQ(rig.Calls().Matching("Present").back(), c.present) << c.name;
        EXPECT_EQ(rig.log.HasLine("Vista detected. Will use DirectX 9 blitting hack."),
                  c.newWindows && letterbox)
            << c.name;
    }

    // The scales map the 1365x768 drawing area onto the full back buffer: 1920 / 1365 = 1.4065934
    // and 1080 / 768 = 1.40625. They differ slightly because 1365 was truncated from 1365.33.
    Rig scaled(Rig::Typical(1920, 1080), false);
    scaled.host.newWindows = true;
    bool windowed = false;
    scaled.gfx->SetMode(1024, 768, &windowed);
    EXPECT_TRUE(scaled.R().scaledDrawing);
    EXPECT_FLOAT_EQ(scaled.R().scaleX, 1.4065934f);
    EXPECT_FLOAT_EQ(scaled.R().scaleY, 1.40625f);
}

TEST(GraphicsD3D8, FormatPairs)
{
    auto config = Rig::Typical(1024, 768);
    // Each pair is a display format followed by a back-buffer format. The desktop is X8R8G8B8, so
    // the first pair is the one expected below.
    config.adapters[0].fullScreenPairs = {{Format::X8R8G8B8, Format::A8R8G8B8},
                                          {Format::R5G6B5, Format::R5G6B5}};
    config.adapters[0].windowedPairs = {{Format::X8R8G8B8, Format::A8R8G8B8}};
    {
        Rig rig(config, false);
        bool windowed = false;
        rig.gfx->SetMode(1024, 768, &windowed);
        EXPECT_FALSE(windowed);
        EXPECT_EQ(rig.R().presentParams.backBufferFormat, Format::A8R8G8B8);
        EXPECT_EQ(rig.R().displayFormat, Format::X8R8G8B8);
    }
    {
        // An adapter that stops accepting full-screen pairs after it was chosen.
        Rig rig(config, false);
        // Cleared on the live adapter after construction, because the constructor itself refuses a
        // configuration with no usable full-screen pair, as the last part of this test shows.
        rig.R().d3d->Adapter(0).fullScreenPairs.clear();
        bool windowed = false;
        rig.gfx->SetMode(1024, 768, &windowed);
        EXPECT_TRUE(windowed);
        EXPECT_TRUE(rig.R().presentParams.windowed);
        EXPECT_EQ(rig.R().presentParams.backBufferFormat, Format::A8R8G8B8);
    }
    {
        // Windowed with no pair for the desktop's format: the unknown format.
        Rig rig(config, true);
        rig.R().d3d->Adapter(0).windowedPairs.clear();
        bool windowed = true;
        rig.gfx->SetMode(800, 600, &windowed);
        EXPECT_EQ(rig.R().presentParams.backBufferFormat, Format::Unknown);
        // The device is still created at the requested size even though no format was found.
        EXPECT_EQ(rig.R().device->BackBuffer().Width(), 800);
    }
    // No adapter with a usable full-screen pair: no renderer at all.
    config.adapters[0].fullScreenPairs.clear();
    // Built by hand instead of with a Rig, so that the constructor's exception can be caught right
    // where it is thrown.
    LogCapture log;
    RecordingHost host;
    GraphicsD3D8Options options;
    options.system = config;
    try
    {
        GraphicsD3D8 gfx(nullptr, host, options);
        FAIL() << "expected an exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.GetMessage().c_str(),
                     "No DirectX 8 rendering hardware were found on your computer.");
        // The trace lists the innermost function first; both frames show that the failure happens
        // during construction, before any SetMode.
        EXPECT_STREQ(e.GetTrace().c_str(), "    at GraphicsD3D8Impl::CreateD3DObject\n"
                                           "    at GraphicsD3D8Impl::ctor\n");
    }
}

// Creation is tried as pure, then mixed, then software vertex processing. Each block makes one
// more level fail and checks what the renderer settles on, until nothing is left and SetMode
// throws.
TEST(GraphicsD3D8, CreationLevelsFallBackWithTheirLogLines)
{
    {
        Rig rig;
        rig.Faults().failCreatePure = true;
        bool windowed = true;
        rig.gfx->SetMode(640, 480, &windowed);
        EXPECT_TRUE(
            rig.log.HasLine("  Mixed-mode vertex processing device created successfully.\n"));
    }
    {
        Rig rig;
        rig.Faults().failCreatePure = true;
        rig.Faults().failCreateMixed = true;
        bool windowed = true;
        rig.gfx->SetMode(640, 480, &windowed);
        EXPECT_TRUE(rig.R().device);
        const std::vector<std::string> expected = {
            "Creating Direct3D device...\n",
            "  Software vertex processing device created successfully.\n",
            "  Texture memory : 256 MB\n",
            "  Max texture size : 4096 x 4096\n",
            "\n",
        };
        // Finds the heading and compares the five lines from there as one run, so an extra or
        // reordered line between them fails the test.
        auto it = std::find(rig.log.lines.begin(), rig.log.lines.end(), expected[0]);
        ASSERT_NE(it, rig.log.lines.end());
        EXPECT_EQ(std::vector<std::string>(it, it + 5), expected);
    }
    {
        Rig rig;
        rig.Faults().failCreatePure = rig.Faults().failCreateMixed = true;
        rig.Faults().failCreateSoftware = true;
        bool windowed = true;
        try
        {
            rig.gfx->SetMode(640, 480, &windowed);
            FAIL() << "expected an exception";
        }
        catch (const Exception& e)
        {
            EXPECT_STREQ(e.GetMessage().c_str(),
                         "No DirectX 8 rendering hardware were found on your computer.");
            // Unlike the constructor's failure, the trace has only SetMode in it, although the
            // message is the same.
            EXPECT_STREQ(e.GetTrace().c_str(), "    at GraphicsD3D8Impl::SetMode\n");
        }
        // The host is asked once to hide its window when no device can be made, and no half-made
        // device is left behind.
        EXPECT_EQ(rig.host.hidden, 1);
        EXPECT_FALSE(rig.R().device);
    }
    {
        platform::SystemConfig config = Rig::Typical(800, 600);
        // Here the Direct3D object itself cannot be created, so the constructor throws and no
        // renderer exists to call SetMode on.
        config.failCreate = true;
        LogCapture log;
        RecordingHost host;
        GraphicsD3D8Options options;
        options.system = config;
        EXPECT_THROW(GraphicsD3D8(nullptr, host, options), Exception);
    }
}

TEST(GraphicsD3D8, DeviceLossIsNoticedAtPresentAndResetAtTheNextFrame)
{
    Rig rig;
    bool windowed = true;
    rig.gfx->SetMode(320, 240, &windowed);
    // One Present reports the loss. Nothing is repaired at that point: the flag is set and the
    // line logged, and the work waits for the next BeginFrame.
    rig.Faults().losePresents = 1;
    rig.gfx->BeginFrame();
    rig.gfx->EndFrame();
    rig.gfx->Present();
    EXPECT_TRUE(rig.R().lost);
    EXPECT_TRUE(rig.log.HasLine("Direct3D device lost.\n"));

    // Dropping the calls made by the first SetMode leaves only those of the recovery, so the
    // positions and counts below describe the reset alone.
    rig.Calls().Clear();
    rig.gfx->BeginFrame();
    EXPECT_FALSE(rig.R().lost);
    // Recovery goes through the host: its SetWindowed calls back into SetMode with the host's own
    // width and height.
    EXPECT_EQ(rig.host.setWindowedCalls, 1);
    EXPECT_TRUE(rig.log.HasLine("Reseting Direct3D device...\n"));
    const auto& calls = rig.Calls().entries;
    // Index of the first call starting with the prefix, or -1 when there is none. Since -1 is less
    // than any index, the order checks start by proving that DeletePixelShader is present; each
    // later link then proves its right-hand call present too.
    auto pos = [&](const std::string& prefix)
    {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].compare(0, prefix.size(), prefix) == 0)
                return int(i);
        return -1;
    };
    // Released, reset, buffers and shaders made again, default states, scene.
    EXPECT_GE(pos("DeletePixelShader"), 0);
    EXPECT_LT(pos("DeletePixelShader"), pos("Reset("));
    EXPECT_LT(pos("Reset("), pos("CreateIndexBuffer"));
    EXPECT_LT(pos("CreateIndexBuffer"), pos("CreateVertexBuffer"));
    EXPECT_EQ(rig.Calls().Count("CreateVertexBuffer"), 2u);
    EXPECT_EQ(rig.Calls().Count("CreatePixelShader ->"), 7u);
    EXPECT_LT(pos("CreatePixelShader"), pos("SetRenderState(Lighting, 0)"));
    EXPECT_LT(pos("SetMaterial"), pos("BeginScene"));
    EXPECT_EQ(rig.Calls().Count("SetTextureStageState(0, TextureTransformFlags, 2)"), 1u);
    // Cached textures are dropped once per recovery, not once per resource that is made again.
    EXPECT_EQ(rig.cache->flushes, 1);
}

TEST(GraphicsD3D8, NoResetIsTriedInFullScreenWhileInactive)
{
    Rig rig(Rig::Typical(1024, 768), false);
    bool windowed = false;
    rig.gfx->SetMode(1024, 768, &windowed);
    // Present can report the loss without a frame having been drawn first.
    rig.Faults().losePresents = 1;
    rig.gfx->Present();
    ASSERT_TRUE(rig.R().lost);
    // While the full-screen program is inactive, BeginFrame must leave the device alone: no mode
    // switch through the host, no Reset and no scene.
    rig.host.inactive = true;
    rig.Calls().Clear();
    rig.gfx->BeginFrame();
    rig.gfx->EndFrame();
    rig.gfx->Present();
    EXPECT_EQ(rig.host.setWindowedCalls, 0);
    EXPECT_EQ(rig.Calls().Count("Reset"), 0u);
    EXPECT_EQ(rig.Calls().Count("BeginScene"), 0u);
    // Present is still tried while lost, and says so each time.
    EXPECT_EQ(rig.Calls().Count("Present"), 1u);
    // Being active again is enough; the next BeginFrame recovers the device and opens its scene in
    // the same call.
    rig.host.inactive = false;
    rig.gfx->BeginFrame();
    EXPECT_FALSE(rig.R().lost);
    EXPECT_EQ(rig.Calls().Count("BeginScene"), 1u);
}

TEST(GraphicsD3D8, AResetThatKeepsFailingEndsTheWaitAndStaysLost)
{
    Rig rig;
    bool windowed = true;
    rig.gfx->SetMode(320, 240, &windowed);
    rig.Faults().losePresents = 1;
    rig.gfx->Present();
    // With -1 resets go on failing until the test sets the value back to 0 further down.
    rig.Faults().failResets = -1;
    rig.Faults().cooperativeStaysLost = true;
    rig.gfx->BeginFrame();
    EXPECT_TRUE(rig.R().lost);
    // The wait is bounded: the renderer sleeps kResetWaitLimit times and then gives up. The Rig's
    // sleep only records the delay, so this takes no real time.
    EXPECT_EQ(rig.sleeps.size(), size_t(GraphicsD3D8Impl::kResetWaitLimit));
    EXPECT_EQ(rig.Calls().Count("BeginScene"), 0u); // no frame begins while lost
    // Drawing while lost does nothing and touches no buffer.
    rig.Calls().Clear();
    CanvasQuad q{};
    rig.gfx->DrawQuads(nullptr, 1, &q);
    CanvasLine l{};
    rig.gfx->DrawLines(1, &l);
    EXPECT_EQ(rig.Calls().Count("Lock"), 0u);

    // The next frame tries again, and a device that can be reset comes back.
    rig.Faults().failResets = 0;
    rig.Faults().cooperativeStaysLost = false;
    rig.gfx->BeginFrame();
    EXPECT_FALSE(rig.R().lost);
    EXPECT_EQ(rig.Calls().Count("BeginScene"), 1u);
}

TEST(GraphicsD3D8, DescriptionCapsAndModes)
{
    auto config = Rig::Typical(1280, 1024);
    // The version packs four 16-bit numbers, highest first: 0x0001, 0x0002, 0x0003 and 0x0004 read
    // as 1.2.3.4.
    config.adapters[0].identifier = {"Test adapter", "testdrv.dll", 0x0001000200030004ull};
    Rig rig(config);
    GraphicsDeviceDescription d;
    rig.gfx->GetDeviceDescription(d);
    EXPECT_STREQ(d.apiName.c_str(), "Direct3D 8");
    EXPECT_STREQ(d.adapterName.c_str(), "Test adapter");
    EXPECT_STREQ(d.driverInfo.c_str(), "testdrv.dll, version 1.2.3.4");
    // Texture memory is known only once a device exists, so it is 0 here and 256 after SetMode
    // below.
    EXPECT_EQ(d.textureMemoryMB, 0);
    EXPECT_TRUE(rig.log.HasLine("  Video adapter : Test adapter\n"));
    EXPECT_TRUE(rig.log.HasLine("  Driver version : 1.2.3.4\n"));
    bool windowed = true;
    rig.gfx->SetMode(640, 480, &windowed);
    rig.gfx->GetDeviceDescription(d);
    EXPECT_EQ(d.textureMemoryMB, 256);

    // Modes listed twice (two refresh rates) appear once, in order.
    const auto& modes = rig.gfx->GetDisplayModes();
    ASSERT_EQ(modes.GetCount(), 5);
    EXPECT_EQ(modes[0].width, 640);
    EXPECT_EQ(modes[2].width, 1024);
    EXPECT_EQ(modes[4].height, 1024);

    GraphicsCaps caps;
    rig.gfx->GetCaps(caps);
    // Shader versions hold the major number in the high byte and the minor in the low one, so
    // 0x0101 is version 1.1.
    EXPECT_EQ(caps.pixelShaderVersion, 0x0101u);
    EXPECT_EQ(caps.maxTextureWidth, 4096u);
}

TEST(GraphicsD3D8, AdapterChoiceNeedsEveryCountHigher)
{
    auto config = Rig::Typical(1024, 768);
    config.adapters.push_back(config.adapters[0]);
    config.adapters[0].identifier.description = "first";
    config.adapters[1].identifier.description = "second";
    // The second adapter now leads in textures and vertex shaders but only ties in pixel shaders,
    // so the first one is kept. Raising the pixel shader version as well is what makes the second
    // win.
    config.adapters[1].caps.maxSimultaneousTextures = 8;
    config.adapters[1].caps.vertexShaderVersion = 0x0200;
    {
        Rig rig(config);
        EXPECT_STREQ(rig.R().adapter.description, "first");
    }
    config.adapters[1].caps.pixelShaderVersion = 0x0104;
    {
        Rig rig(config);
        EXPECT_STREQ(rig.R().adapter.description, "second");
        EXPECT_EQ(rig.R().adapter.ordinal, 1);
    }
}

TEST(GraphicsD3D8, FacadeBeforeTheDeviceAndModeMarks)
{
    Rig rig;
    // Before the first SetMode there is no device, and these calls must return quietly without
    // creating one.
    rig.gfx->Clear(Color::Red());
    rig.gfx->Present();
    rig.gfx->UnlockTexture(nullptr);
    EXPECT_EQ(rig.gfx->LockTexture(nullptr, nullptr), nullptr);
    EXPECT_FALSE(rig.R().device);

    bool windowed = true;
    rig.gfx->SetMode(64, 64, &windowed);
    // The flag is cleared by hand before each step to see which setter raises it. Setting
    // BlendAlpha or colour mode 0 repeats the value already in force and leaves it clear; a real
    // change raises it.
    rig.R().materialOutOfDate = false;
    rig.gfx->SetBlendMode(BlendAlpha);
    EXPECT_FALSE(rig.R().materialOutOfDate);
    rig.gfx->SetBlendMode(BlendAdditive);
    EXPECT_TRUE(rig.R().materialOutOfDate);
    rig.R().materialOutOfDate = false;
    rig.gfx->SetColorMode(0);
    EXPECT_FALSE(rig.R().materialOutOfDate);
    rig.gfx->SetColorMode(0x8000);
    EXPECT_TRUE(rig.R().materialOutOfDate);
    rig.R().materialOutOfDate = false;
    // The address is just a convenient non-null value. Setting a mask does not mark the material
    // as out of date, unlike a blend or colour change.
    rig.gfx->SetMaskTexture(reinterpret_cast<Material*>(&rig));
    EXPECT_FALSE(rig.R().materialOutOfDate);
}

TEST(GraphicsD3D8, HeadlessClearToRedPresentsAnAllRedPicture)
{
    const TempFolder folder;
    const std::string name = folder.PathOf("frame.png");
    const char* path = name.c_str();
    auto config = Rig::Typical(1920, 1080);
    // Makes Present write the shown picture to this path as a PNG, which is then loaded back.
    config.presentDumpPath = path;
    Rig rig(config, false);
    bool windowed = false;
    rig.gfx->SetMode(1024, 768, &windowed);
    rig.gfx->BeginFrame();
    rig.gfx->Clear(Color(255, 0, 0));
    rig.gfx->EndFrame();
    rig.gfx->Present();
    ImageData image;
    ASSERT_TRUE(LoadPngImage(path, image));
    EXPECT_EQ(image.width, 1365); // the letterbox's source rectangle
    EXPECT_EQ(image.height, 768);
    ASSERT_EQ(image.format, 3);
    for (int i = 0; i < image.width * image.height; ++i)
    {
        // Pixels are stored blue, green, red, so pure red is 0, 0, 255. Checking all 1365x768 of
        // them also covers the side bars, which Clear must reach.
        ASSERT_EQ(image.pixels[3 * i], 0);
        ASSERT_EQ(image.pixels[3 * i + 1], 0);
        ASSERT_EQ(image.pixels[3 * i + 2], 255);
    }
    EXPECT_EQ(rig.host.textureMemory, TextureMemory);
}

TEST(GraphicsD3D8, TeardownLogLines)
{
    LogCapture* log;
    {
        Rig rig;
        bool windowed = true;
        rig.gfx->SetMode(64, 64, &windowed);
        // Destroys only the renderer; the Rig's log outlives it, so its last three lines can still
        // be read.
        rig.gfx.reset();
        log = &rig.log;
        const std::vector<std::string> tail(log->lines.end() - 3, log->lines.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"Unitializing Direct3D...\n",
                                                  "  Destroying Direct3D device...\n",
                                                  "  Destroying Direct3D object...\n"}));
    }
}

TEST(GraphicsD3D8, CaptureAndCopyOfTheBackBuffer)
{
    Rig rig;
    bool windowed = true;
    rig.gfx->SetMode(8, 4, &windowed);
    rig.gfx->BeginFrame();
    rig.gfx->Clear(Color(255, 0, 0));
    rig.gfx->SetBlendMode(BlendNone);
    CanvasQuad q;
    // Corners run top left, bottom left, bottom right, top right, covering the right half of the
    // 8x4 buffer. The left half stays red.
    const float xs[4] = {4, 4, 8, 8};
    const float ys[4] = {0, 4, 4, 0};
    std::memcpy(q.x, xs, sizeof xs);
    std::memcpy(q.y, ys, sizeof ys);
    // Alpha 7 is written unblended, yet the capture must still report this pixel's alpha as 255.
    q.color = Color(0, 0, 255, 7);
    rig.gfx->DrawQuads(nullptr, 1, &q);
    rig.gfx->EndFrame();

    ImageData shot;
    rig.gfx->CaptureRect(shot, IntRect(0, 0, 8, 4), IntPoint(8, 4));
    ASSERT_EQ(shot.format, 1);
    ASSERT_EQ(shot.width, 8);
    ASSERT_EQ(shot.pixels.GetCount(), 8 * 4 * 4);
    const uint8_t* p = shot.pixels.GetData();
    EXPECT_EQ(p[0], 0); // B, G, R, A of a red pixel, alpha read as opaque
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[3], 255);
    // Pixel 5 of the first row lies in the blue half, and blue is byte 0 of its four.
    EXPECT_EQ(p[4 * 5 + 0], 255);
    EXPECT_EQ(p[4 * 5 + 3], 255);
    // Halved: each pixel averages two of one colour.
    ImageData half;
    rig.gfx->CaptureRect(half, IntRect(0, 0, 8, 4), IntPoint(4, 2));
    ASSERT_EQ(half.width, 4);
    EXPECT_EQ(half.pixels[2], 255);
    // Pixel 3 of the halved row comes from columns 6 and 7, both blue.
    EXPECT_EQ(half.pixels[4 * 3 + 0], 255);
    // A source outside the back buffer gives a transparent picture, not a crash.
    ImageData outside;
    // The rectangle starts at x = 4 and is 12 wide, so it ends at 16, past the 8-pixel buffer. The
    // result still has the requested size, with alpha 0.
    rig.gfx->CaptureRect(outside, IntRect(4, 0, 12, 4), IntPoint(2, 2));
    ASSERT_EQ(outside.width, 2);
    EXPECT_EQ(outside.pixels[3], 0);

    // Copies land at the destination inside the image and are clipped to it.
    ImageData image;
    image.width = 4;
    image.height = 4;
    image.format = 3;
    image.pixels.SetSize(4 * 4 * 3);
    std::memset(image.pixels.GetData(), 7, 48);
    // Source (2, 0) lands on (2, 1). Of the image, only columns 2 and 3 of rows 1 to 3 are
    // written; row 0 keeps its filler value 7. The blue half would begin at column 4, which is
    // clipped away.
    rig.gfx->CopyRectToImage(image, IntRect(2, 0, 6, 4), IntRect(2, 1, 4, 4));
    EXPECT_EQ(image.pixels[0], 7);
    EXPECT_EQ(image.pixels[(1 * 4 + 2) * 3 + 2], 255); // red from (2, 0)
    EXPECT_EQ(image.pixels[(1 * 4 + 3) * 3 + 2], 255);
    EXPECT_EQ(image.pixels[(0 * 4 + 2) * 3 + 2], 7);
    ImageData unsupported;
    // An unsupported format is left untouched: no pixels are allocated and nothing is thrown.
    unsupported.format = 4;
    rig.gfx->CopyRectToImage(unsupported, IntRect(0, 0, 2, 2), IntRect(0, 0, 2, 2));
    EXPECT_EQ(unsupported.pixels.GetCount(), 0);
}

namespace
{

// Hands out the handle of whichever window it holds at the moment of the call, so replacing the
// window changes the answer without telling the renderer.
class WindowHost : public RecordingHost
{
public:
    void* GetWindowHandle() override { return window ? window->NativeHandle() : nullptr; }
    std::unique_ptr<platform::Window> window;
};

} // namespace

TEST(GraphicsD3D8, PresentsIntoAWindowThatIsMadeAgain)
{
    // With SDL's dummy driver the window exists without a display; the device
    // presents into it, and survives the window being destroyed and made again
    // the way a window-mode switch does.
    ASSERT_TRUE(platform::Window::RegisterClass("TUMBLEROOT_GRAPHICS_TEST"));
    {
        // The inner block makes the renderer go first, then the host with its window, and all of
        // it before the window class is unregistered.
        LogCapture log;
        WindowHost host;
        platform::WindowDesc desc;
        desc.width = 64;
        desc.height = 48;
        host.window = platform::Window::Create(desc);
        ASSERT_TRUE(host.window);
        GraphicsD3D8Options options;
        options.system = Rig::Typical(1024, 768);
        GraphicsD3D8 gfx(nullptr, host, options);
        host.graphics = &gfx;
        // SetWindowed passes these to SetMode; with the defaults the second round would ask for
        // 1024x768 instead of the window's size.
        host.width = 64;
        host.height = 48;
        bool windowed = true;
        gfx.SetMode(64, 48, &windowed);
        for (int round = 0; round < 2; ++round)
        {
            gfx.BeginFrame();
            gfx.Clear(Color(0, 255, 0));
            gfx.EndFrame();
            gfx.Present();
            EXPECT_FALSE(gfx.Renderer().lost);
            // The old window is destroyed while the renderer still lives, and SetWindowed is
            // called only when the new one is in place, so SetMode runs again with a valid handle.
            host.window.reset();
            host.window = platform::Window::Create(desc);
            ASSERT_TRUE(host.window);
            host.SetWindowed(true);
        }
        // The loop ends by replacing the window, so this last frame checks the third and final
        // one.
        gfx.BeginFrame();
        gfx.EndFrame();
        gfx.Present();
    }
    platform::Window::UnregisterClass();
}
