/*
 * Checks devices made by GraphicsSystem: their creation, loss and reset, their locks, and the
 * pixels that frames leave. Some tests make the device themselves, others take DeviceFixture's.
 * Failures are provoked through Faults(): a numeric fault is used up call by call, as failResets =
 * 2 refuses two resets and lets the third through, while a boolean one holds until cleared.
 * Outcomes are read from result codes, the call log, a written PNG or the back buffer.
 */
#include "DeviceFixture.h"
#include "tests/support/TempFolder.h"

#include <cstdio>

using namespace gfxtest;

namespace
{

PresentParameters Windowed(uint32_t w, uint32_t h)
{
    PresentParameters pp;
    pp.backBufferWidth = w;
    pp.backBufferHeight = h;
    pp.backBufferFormat = Format::X8R8G8B8;
    return pp;
}

} // namespace

TEST(GraphicsSystem, ReportsTheConfiguredAdapter)
{
    SystemConfig config;
    config.adapters = {AdapterConfig::Typical(1600, 900)};
    auto sys = GraphicsSystem::Create(config);
    ASSERT_TRUE(sys);
    DisplayModeInfo mode;
    ASSERT_EQ(sys->GetAdapterDisplayMode(0, mode), Result::Ok);
    EXPECT_EQ(mode.width, 1600u);
    EXPECT_EQ(mode.height, 900u);
    EXPECT_EQ(sys->CheckDeviceType(0, Format::X8R8G8B8, Format::X8R8G8B8, false), Result::Ok);
    EXPECT_NE(sys->CheckDeviceType(0, Format::R5G6B5, Format::R5G6B5, false), Result::Ok);
    EXPECT_EQ(sys->CheckDeviceFormat(0, Format::X8R8G8B8, 0, Format::Dxt5), Result::Ok);
    EXPECT_NE(sys->CheckDeviceFormat(0, Format::X8R8G8B8, 0, Format::A8), Result::Ok);
    DisplayModeInfo m;
    // Modes are numbered from 0, so the count itself is one past the last and must be refused.
    EXPECT_NE(sys->EnumAdapterModes(0, sys->GetAdapterModeCount(0), m), Result::Ok);
    EXPECT_NE(sys->GetAdapterDisplayMode(1, mode), Result::Ok);

    // Asked for through the configuration, since there is no system yet whose Faults() could be
    // set.
    config.failCreate = true;
    EXPECT_FALSE(GraphicsSystem::Create(config));
}

TEST(GraphicsSystem, EachCreationLevelCanBeMadeToFail)
{
    auto sys = GraphicsSystem::Create(SystemConfig{});
    sys->Faults().failCreatePure = true;
    sys->Faults().failCreateMixed = true;
    auto pp = Windowed(32, 32);
    std::shared_ptr<GraphicsDevice> dev;
    EXPECT_NE(sys->CreateDevice(0, nullptr, VertexProcessing::PureHardware, pp, dev), Result::Ok);
    EXPECT_FALSE(dev);
    EXPECT_NE(sys->CreateDevice(0, nullptr, VertexProcessing::Mixed, pp, dev), Result::Ok);
    // No fault is set for this level, so falling back from the two refused ones ends in a device.
    EXPECT_EQ(sys->CreateDevice(0, nullptr, VertexProcessing::Software, pp, dev), Result::Ok);
    EXPECT_TRUE(dev);
    // Refused attempts are logged too, in the order they were made.
    EXPECT_EQ(sys->Calls().Matching("CreateDevice"),
              (std::vector<std::string>{"CreateDevice(0, PureHardware)", "CreateDevice(0, Mixed)",
                                        "CreateDevice(0, Software)"}));
}

TEST(GraphicsDevice, LossAtPresentAndTheResetProtocol)
{
    DeviceFixture f(16, 16);
    auto& faults = f.system->Faults();
    faults.losePresents = 1;
    EXPECT_EQ(f.device->Present(nullptr), Result::DeviceLost);
    EXPECT_TRUE(f.device->IsLost());
    EXPECT_EQ(f.device->Present(nullptr), Result::DeviceLost); // stays lost until reset
    // The one loss asked for is spent by now, and the device reports that it may be reset rather
    // than that it is still lost.
    EXPECT_EQ(f.device->TestCooperativeLevel(), Result::DeviceNotReset);
    faults.cooperativeStaysLost = true;
    EXPECT_EQ(f.device->TestCooperativeLevel(), Result::DeviceLost);
    faults.cooperativeStaysLost = false;

    faults.failResets = 2;
    auto pp = Windowed(20, 10);
    EXPECT_TRUE(Failed(f.device->Reset(pp)));
    EXPECT_TRUE(Failed(f.device->Reset(pp)));
    // The two failures are used up; this reset takes the new size and ends the loss.
    EXPECT_EQ(f.device->Reset(pp), Result::Ok);
    EXPECT_FALSE(f.device->IsLost());
    EXPECT_EQ(f.device->BackBuffer().Width(), 20);
    EXPECT_EQ(f.device->TestCooperativeLevel(), Result::Ok);
    EXPECT_EQ(f.device->Present(nullptr), Result::Ok);
}

TEST(GraphicsDevice, HeadlessClearAndPresentWritesAnAllRedPng)
{
    const TempFolder folder;
    const std::string name = folder.PathOf("present.png");
    // Points into name, which therefore has to outlive each use of path.
    const char* path = name.c_str();
    SystemConfig config;
    config.presentDumpPath = path;
    auto sys = GraphicsSystem::Create(config);
    auto pp = Windowed(40, 30);
    std::shared_ptr<GraphicsDevice> dev;
    ASSERT_EQ(sys->CreateDevice(0, nullptr, VertexProcessing::PureHardware, pp, dev), Result::Ok);
    // The colour's alpha is 0, yet the picture is expected opaque: the X8 format carries no alpha.
    dev->Clear(0x00FF0000u);
    // Right and bottom are exclusive, so the file holds 20 x 15 pixels, not the back buffer's 40 x
    // 30.
    IntRectLTRB source{0, 0, 20, 15};
    ASSERT_EQ(dev->Present(&source), Result::Ok);
    int w = 0;
    int h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(ReadPng(path, w, h, pixels));
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 15);
    for (uint32_t p : pixels)
        ASSERT_EQ(p, 0xFFFF0000u);
}

TEST(GraphicsDevice, BufferLocksAreCheckedAndFaultsApply)
{
    DeviceFixture f(8, 8);
    void* p = nullptr;
    EXPECT_NE(f.vb->Lock(0, 1u << 30, &p, 0), Result::Ok);
    EXPECT_EQ(p, nullptr);
    // This fault reports success and still hands back null, so a caller has to check the pointer
    // as well as the result.
    f.system->Faults().nullVertexLocks = 1;
    EXPECT_EQ(f.vb->Lock(0, 32, &p, LockDiscard), Result::Ok);
    EXPECT_EQ(p, nullptr);
    f.system->Faults().failIndexLocks = 1;
    EXPECT_NE(f.ib->Lock(0, 12, &p, LockDiscard), Result::Ok);
    // The single failure is spent, so the same range locks now.
    EXPECT_EQ(f.ib->Lock(0, 12, &p, LockDiscard | LockNoSysLock), Result::Ok);
    EXPECT_NE(p, nullptr);
    f.ib->Unlock();
    EXPECT_EQ(f.system->Calls().Matching("Lock(IB").back(), "Lock(IB#2, 0, 12, Discard|NoSysLock)");

    std::shared_ptr<DeviceVertexBuffer> vb;
    f.system->Faults().failVertexBufferCreates = 1;
    EXPECT_NE(f.device->CreateVertexBuffer(64, 0, 0x1C4, Pool::Default, vb), Result::Ok);
    EXPECT_FALSE(vb);
}

TEST(GraphicsDevice, TextureLocksRefuseRectanglesOutsideAndConvertFormats)
{
    DeviceFixture f(8, 8);
    std::shared_ptr<DeviceTexture> tex;
    ASSERT_EQ(f.device->CreateTexture(4, 4, 1, 0, Format::R5G6B5, Pool::Managed, tex), Result::Ok);
    LockedRect lr;
    // The right edge of 5 is one past the texture's width of 4.
    IntRectLTRB tooBig{0, 0, 5, 4};
    EXPECT_NE(tex->LockRect(0, lr, &tooBig, LockDiscard), Result::Ok);
    EXPECT_EQ(lr.bits, nullptr);
    ASSERT_EQ(tex->LockRect(0, lr, nullptr, LockDiscard), Result::Ok);
    EXPECT_EQ(lr.pitch, 8);
    auto* px = static_cast<uint8_t*>(lr.bits);
    // Low byte first: 0x00, 0xF8 is 0xF800, the five red bits all set. After the unlock the level
    // holds it as 32-bit colour, 31 widened to 255.
    px[0] = 0x00;
    px[1] = 0xF8; // pure red in 5-6-5
    tex->UnlockRect(0);
    EXPECT_EQ(tex->Level(0).Pixels()[0], 0xFFFF0000u);
    SurfaceDesc d;
    tex->GetLevelDesc(0, d);
    EXPECT_EQ(d.size, 32u);

    std::shared_ptr<DeviceTexture> big;
    ASSERT_EQ(f.device->CreateTexture(256, 256, 0, 0, Format::A8R8G8B8, Pool::Managed, big),
              Result::Ok);
    // Asking for 0 levels gives the full chain: 256, 128 and so on down to 1 is nine.
    EXPECT_EQ(big->GetLevelCount(), 9);
    big->GetLevelDesc(0, d);
    EXPECT_EQ(d.size, 262144u);
    f.system->Faults().failTextureCreates = 1;
    EXPECT_NE(f.device->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, tex),
              Result::Ok);
}

TEST(GraphicsDevice, DrawsAreIgnoredWhileLost)
{
    DeviceFixture f(8, 8);
    f.system->Faults().losePresents = 1;
    f.device->Present(nullptr);
    // The quad covers the whole target in white, so one that got through would show at the pixel
    // checked; black is left from the fixture's first clear.
    f.DrawQuads({DeviceFixture::Rect(0, 0, 8, 8, 0xFFFFFFFFu)});
    EXPECT_EQ(f.Pixel(3, 3), 0xFF000000u);
}

TEST(GraphicsDevice, RepeatedFramesSkippedAtPresentKeepTheRightPicture)
{
    // A frame that repeats the frame on screen is not drawn again; every
    // frame below must still show exactly what its own draws make.
    struct Case
    {
        const char* name;
        bool clear;
        bool additive;
        bool changeTexture;             // before the third frame
        std::vector<uint32_t> expected; // the pixel after each of five frames
    };
    const Case cases[] = {
        {"cleared, same draws",
         true,
         false,
         false,
         {0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u}},
        {"cleared, texture rewritten",
         true,
         false,
         true,
         {0xFF102030u, 0xFF102030u, 0xFF405060u, 0xFF405060u, 0xFF405060u}},
        {"not cleared, opaque",
         false,
         false,
         false,
         {0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u}},
        {"not cleared, texture rewritten",
         false,
         false,
         true,
         {0xFF102030u, 0xFF102030u, 0xFF405060u, 0xFF405060u, 0xFF405060u}},
        {"not cleared, additive piles up",
         false,
         true,
         false,
         {0xFF102030u, 0xFF204060u, 0xFF306090u, 0xFF4080C0u, 0xFF50A0F0u}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeviceFixture f(16, 16);
        auto tex = f.MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFF102030u));
        f.UseTextureTimesDiffuse(tex, false);
        // Each frame adds 0x102030 to what is there, so a repeat wrongly skipped would show. Blue
        // reaches 5 x 0x30 = 0xF0 and does not saturate.
        if (c.additive)
            f.BlendFunc(BlendOp::Add, BlendFactor::One, BlendFactor::One);
        f.device->Present(nullptr); // the fixture's first clear
        for (size_t frame = 0; frame < c.expected.size(); ++frame)
        {
            // The draws stay the same and only the texels change, in the same texture object:
            // comparing the draws alone would miss it.
            if (frame == 2 && c.changeTexture)
            {
                std::shared_ptr<DeviceSurface> s;
                tex->GetSurfaceLevel(0, s);
                std::vector<uint32_t> texels(16, 0xFF405060u);
                IntRectLTRB r{0, 0, 4, 4};
                // The pitch of 16 is 4 texels of 4 bytes.
                LoadSurfaceFromMemory(*s, nullptr, texels.data(), Format::A8R8G8B8, 16, r,
                                      ImageFilter::None, 0);
            }
            if (c.clear)
                f.device->Clear(0xFF000000u);
            f.DrawQuads({DeviceFixture::Rect(2, 2, 10, 10, 0xFFFFFFFFu)});
            ASSERT_EQ(f.device->Present(nullptr), Result::Ok);
            // 5, 5 lies inside the quad and 12, 12 outside it, where the black must stay.
            EXPECT_EQ(f.Pixel(5, 5), c.expected[frame]) << "frame " << frame;
            EXPECT_EQ(f.Pixel(12, 12), 0xFF000000u) << "frame " << frame;
        }
    }
}
