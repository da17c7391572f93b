/*
 * Chooses a display adapter, creates and resets the Direct3D device, and brackets frames with it.
 * SetMode turns a requested size into presentParams, falls back to a window when full screen is
 * not possible, then creates the device or resets the existing one. Present notices a lost device
 * and sets the lost flag; BeginFrame asks the host to set the mode again, and a successful
 * ResetDevice clears the flag. Cached state such as currentMaterial and stageWords mirrors the
 * device and is cleared whenever the device starts afresh. CaptureRect and CopyRectToImage read
 * the render target back into main memory.
 */
#include "framework/graphics/GraphicsD3D8Impl.h"

#include "framework/core/Exception.h"
#include "framework/core/Format.h"
#include "framework/core/Log.h"
#include "framework/core/MathUtils.h"
#include "framework/graphics/GraphicsD3D8.h"
#include "framework/graphics/GraphicsHost.h"
#include "framework/graphics/ImageData.h"
#include "framework/graphics/TextureCache.h"
#include "platform/graphics/SurfaceLoader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

using DevFormat = platform::Format;
using platform::Result;

// Handed to the host by EndFrame, in frames where the device is not lost.
int TextureMemory = 0;

namespace
{

// Full-screen (display, back buffer) format pairs, in order of preference.
const DevFormat kFormatPairs[7][2] = {
    {DevFormat::X8R8G8B8, DevFormat::X8R8G8B8}, {DevFormat::X8R8G8B8, DevFormat::A8R8G8B8},
    {DevFormat::R8G8B8, DevFormat::R8G8B8},     {DevFormat::R5G6B5, DevFormat::R5G6B5},
    {DevFormat::X1R5G5B5, DevFormat::X1R5G5B5}, {DevFormat::X1R5G5B5, DevFormat::A1R5G5B5},
    {DevFormat::X4R4G4B4, DevFormat::X4R4G4B4},
};

// Cuts text longer than 511 characters and still ends it with a zero, so the fixed arrays in
// AdapterInfo cannot overflow.
void CopyText(char (&dst)[512], const std::string& src)
{
    std::snprintf(dst, sizeof dst, "%s", src.c_str());
}

// The four 16-bit parts of a driver version, most significant first.
void VersionParts(uint64_t v, int out[4])
{
    // Each shift brings one 16-bit part to the bottom and the mask drops what lies above it:
    // 0x0006000E000A0001 gives 6, 14, 10 and 1.
    out[0] = int((v >> 48) & 0xFFFF);
    out[1] = int((v >> 32) & 0xFFFF);
    out[2] = int((v >> 16) & 0xFFFF);
    out[3] = int(v & 0xFFFF);
}

} // namespace

// Leaves the renderer with an adapter and a texture cache but no device; that comes with the first
// SetMode. Throws when no usable adapter is found.
GraphicsD3D8Impl::GraphicsD3D8Impl(GraphicsD3D8& facade, GraphicsHost& host,
                                   GraphicsD3D8Options opts)
    : facade(facade), host(host), options(std::move(opts))
{
    TRACE_BEGIN
    if (!options.sleep)
        options.sleep = [](uint32_t ms)
        { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    // Comes before the cache is made, so a cache factory that looks at the renderer finds the
    // Direct3D object, the adapter and its caps in place. The device is still null at that point.
    CreateD3DObject();
    if (options.makeTextureCache)
        textureCache = options.makeTextureCache(*this);
    else
        textureCache = std::make_unique<TextureCache>(*this);
    TRACE_END("GraphicsD3D8Impl::ctor")
}

GraphicsD3D8Impl::~GraphicsD3D8Impl()
{
    LogPrintf("Unitializing Direct3D...\n");
    // The order matters: textures, buffers and shaders go while the device still exists, since
    // deleting a pixel shader needs it, and the device goes before the Direct3D object that
    // created it.
    FlushTextures();
    textureCache.reset();
    ReleaseDeviceResources();
    if (device)
    {
        LogPrintf("  Destroying Direct3D device...\n");
        device.reset();
    }
    if (d3d)
    {
        LogPrintf("  Destroying Direct3D object...\n");
        d3d.reset();
    }
}

// Returns the first pair of the table that the adapter accepts, so the table's order decides. When
// none is accepted the two outputs keep their old values.
bool GraphicsD3D8Impl::FindFormatPair(int ordinal, bool windowed, DevFormat* display,
                                      DevFormat* backBuffer)
{
    for (const auto& pair : kFormatPairs)
    {
        if (d3d->CheckDeviceType(uint32_t(ordinal), pair[0], pair[1], windowed) == Result::Ok)
        {
            *display = pair[0];
            *backBuffer = pair[1];
            return true;
        }
    }
    return false;
}

// Fills adapter and caps with the best usable adapter. Throws when the Direct3D object cannot be
// made or no adapter passes all the queries.
void GraphicsD3D8Impl::CreateD3DObject()
{
    TRACE_BEGIN
    LogPrintf("Initializing Direct3D...\n");
    // Works on a copy, so options.system stays as given. The host's real adapters are filled in
    // only if the list is empty and describeHost is set.
    platform::SystemConfig config = options.system;
    if (config.adapters.empty() && options.describeHost)
    {
        platform::SystemConfig host = platform::GraphicsSystem::DescribeHost();
        config.adapters = host.adapters;
    }
    d3d = platform::GraphicsSystem::Create(config);
    if (!d3d)
        throw Exception("The Direct3D object could not be created due to an internal error.");
    bool found = false;
    for (uint32_t i = 0; i < d3d->GetAdapterCount(); ++i)
    {
        AdapterInfo info;
        info.ordinal = int(i);
        DevFormat display;
        DevFormat backBuffer;
        platform::AdapterIdentifier id;
        // One failed query rules the adapter out. The format search asks for full-screen support
        // even if the program will run in a window.
        if (d3d->GetAdapterDisplayMode(i, info.desktopMode) != Result::Ok ||
            !FindFormatPair(int(i), false, &display, &backBuffer) ||
            d3d->GetAdapterIdentifier(i, 0, id) != Result::Ok ||
            d3d->GetDeviceCaps(i, info.caps) != Result::Ok)
            continue;
        CopyText(info.description, id.description);
        CopyText(info.driver, id.driver);
        int v[4];
        VersionParts(id.driverVersion, v);
        std::snprintf(info.driverVersion, sizeof info.driverVersion, "%i.%i.%i.%i", v[0], v[1],
                      v[2], v[3]);
        // A later adapter must beat the chosen one on every count to replace it.
        if (!found || (info.caps.maxSimultaneousTextures > adapter.caps.maxSimultaneousTextures &&
                       info.caps.vertexShaderVersion > adapter.caps.vertexShaderVersion &&
                       info.caps.pixelShaderVersion > adapter.caps.pixelShaderVersion))
            adapter = info;
        // Set after the comparison, so the first usable adapter is taken without being measured
        // against an empty one. An adapter with more textures and newer pixel shaders but the same
        // vertex shader version does not replace the chosen one, so ties keep the earlier adapter.
        found = true;
    }
    if (!found)
        throw Exception("No DirectX 8 rendering hardware were found on your computer.");
    // Gives GetCaps something to report before a mode is set; SetMode and CreateDevice overwrite
    // it later.
    caps = adapter.caps;
    LogPrintf("  Video adapter : %s\n", adapter.description);
    LogPrintf("  Driver : %s\n", adapter.driver);
    LogPrintf("  Driver version : %s\n", adapter.driverVersion);
    LogPrintf("\n");
    TRACE_END("GraphicsD3D8Impl::CreateD3DObject")
}

// Rebuilds the list from scratch, in the adapter's order. Modes that cannot be read are left out.
void GraphicsD3D8Impl::ListDisplayModes(Array<DisplayMode>& out)
{
    out.RemoveAll();
    uint32_t count = d3d->GetAdapterModeCount(uint32_t(adapter.ordinal));
    for (uint32_t i = 0; i < count; ++i)
    {
        platform::DisplayModeInfo m;
        if (d3d->EnumAdapterModes(uint32_t(adapter.ordinal), i, m) != Result::Ok)
            continue;
        // The adapter may list one resolution several times, for example in a 16-bit and a 32-bit
        // format. Only width and height are compared, so 800 x 600 appears once.
        bool listed = false;
        for (int k = 0; k < out.GetCount(); ++k)
            listed = listed || (out[k].width == int(m.width) && out[k].height == int(m.height));
        if (!listed)
            out.Add(DisplayMode{int(m.width), int(m.height)});
    }
}

// Takes the desktop's current format as the display format, because a window cannot change it, and
// looks for a back buffer format that goes with it. X8R8G8B8 stands in the table twice, so
// A8R8G8B8 is tried when the first pair is refused. Returns Unknown if nothing fits, and updates
// displayFormat in either case.
DevFormat GraphicsD3D8Impl::WindowedBackBufferFormat()
{
    platform::DisplayModeInfo current;
    lastResult = d3d->GetAdapterDisplayMode(uint32_t(adapter.ordinal), current);
    displayFormat = current.format;
    for (const auto& pair : kFormatPairs)
        if (pair[0] == displayFormat &&
            d3d->CheckDeviceType(uint32_t(adapter.ordinal), pair[0], pair[1], true) == Result::Ok)
            return pair[1];
    return DevFormat::Unknown;
}

// The windowed argument goes both ways: the caller passes the wish and reads back true if full
// screen had to be given up. Width and height are the size the program draws for, which in a
// letterbox differs from the back buffer's size.
void GraphicsD3D8Impl::SetMode(int width, int height, bool* windowed)
{
    TRACE_BEGIN
    lastResult = d3d->GetDeviceCaps(uint32_t(adapter.ordinal), caps);

    // Starts from default values so that nothing set for an earlier mode is carried over.
    presentParams = platform::PresentParameters{};
    presentParams.backBufferWidth = uint32_t(width);
    presentParams.backBufferHeight = uint32_t(height);
    presentParams.backBufferCount = 1;
    presentParams.multiSampleType = 0;
    presentParams.swapEffect = platform::SwapEffect::Discard;
    presentParams.deviceWindow = host.GetWindowHandle();
    presentParams.autoDepthStencil = false;
    presentParams.autoDepthStencilFormat = DevFormat::Unknown;
    presentParams.flags = 0;

    // These are the values for a window or a plain full-screen mode; the letterbox branch below
    // replaces them.
    usedWidth = width;
    usedHeight = height;
    scaledDrawing = false;
    host.SetViewport(IntRect(0, 0, width, height));

    bool letterboxed = false;
    DevFormat backBufferFormat = DevFormat::Unknown;
    if (!*windowed)
    {
        DevFormat display = DevFormat::Unknown;
        // The desktop size was recorded when the adapter was chosen. A zero in it would make the
        // aspect ratios below meaningless, so that case falls back to a window.
        uint32_t dw = adapter.desktopMode.width;
        uint32_t dh = adapter.desktopMode.height;
        if (!FindFormatPair(adapter.ordinal, false, &display, &backBufferFormat))
        {
            *windowed = true;
        }
        else if (dw == 0 || dh == 0)
        {
            *windowed = true;
        }
        else
        {
            displayFormat = display;
            float desktopAspect = float(dw) / float(dh);
            float requestedAspect = float(uint32_t(width)) / float(uint32_t(height));
            float ratio = desktopAspect / requestedAspect;
            // Shapes within about ten percent of each other count as equal. On a 1920 x 1080
            // desktop, 1280 x 720 has ratio 1.0 and uses its own mode, while 800 x 600 has 1.78 /
            // 1.33 = 1.33 and is letterboxed. A desktop smaller than the request in either
            // direction is never letterboxed.
            if ((ratio < 0.9f || ratio > 1.1f) && dw >= uint32_t(width) && dh >= uint32_t(height))
            {
                letterboxed = true;
                presentParams.backBufferWidth = dw;
                presentParams.backBufferHeight = dh;
                presentParams.swapEffect = platform::SwapEffect::Copy;
                if (host.IsNewWindowsVersion())
                {
                    scaledDrawing = true;
                    LogPrintf("Vista detected. Will use DirectX 9 blitting hack.");
                }
                int pictureWidth;
                int pictureHeight;
                // Used size is the desktop's shape in the program's pixels; picture size is the
                // program's shape in desktop pixels. For 800 x 600 on 1920 x 1080 the used size is
                // about 1067 x 600 and the picture 1440 x 1080.
                if (requestedAspect < desktopAspect)
                {
                    usedHeight = height;
                    usedWidth = int(Round(desktopAspect * float(height)));
                    pictureWidth = int(Round(float(dh) * requestedAspect));
                    pictureHeight = int(dh);
                }
                else
                {
                    usedWidth = width;
                    usedHeight = int(Round(float(width) / desktopAspect));
                    pictureWidth = int(dw);
                    pictureHeight = int(Round(float(dw) / requestedAspect));
                }
                // Centres the picture on the desktop. A 1440 x 1080 picture on 1920 x 1080 starts
                // at x = 240, y = 0.
                host.SetViewport(IntRect((int(dw) - pictureWidth) / 2,
                                         (int(dh) - pictureHeight) / 2, pictureWidth,
                                         pictureHeight));
                // Here the drawing itself is enlarged rather than the presented image: 1067 x 600
                // on 1920 x 1080 gives factors of about 1.8. The used size becomes the whole back
                // buffer, so Present passes no source rectangle.
                if (scaledDrawing)
                {
                    scaleX = float(dw) / float(usedWidth);
                    scaleY = float(dh) / float(usedHeight);
                    usedWidth = int(dw);
                    usedHeight = int(dh);
                }
            }
            presentParams.fullScreenRefreshRate = 0;
            presentParams.presentationInterval = caps.immediatePresent
                                                     ? platform::PresentInterval::Immediate
                                                     : platform::PresentInterval::Default;
            // Looks for the back buffer's size, which in a letterbox is the desktop's size and not
            // the requested one.
            bool modeListed = false;
            uint32_t modes = d3d->GetAdapterModeCount(uint32_t(adapter.ordinal));
            for (uint32_t i = 0; i < modes && !modeListed; ++i)
            {
                platform::DisplayModeInfo m;
                if (d3d->EnumAdapterModes(uint32_t(adapter.ordinal), i, m) == Result::Ok)
                    modeListed = m.width == presentParams.backBufferWidth &&
                                 m.height == presentParams.backBufferHeight;
            }
            // Full screen works only in a size the adapter lists, so any other size ends up in a
            // window.
            if (!modeListed)
                *windowed = true;
        }
    }
    if (*windowed)
    {
        // A letterbox set up before the fall-back would leave a desktop-sized
        // back buffer behind a window of the requested size: the picture comes
        // out distorted and the mouse mapping wrong. Back to the windowed values.
        if (letterboxed)
        {
            presentParams.backBufferWidth = uint32_t(width);
            presentParams.backBufferHeight = uint32_t(height);
            presentParams.swapEffect = platform::SwapEffect::Discard;
            usedWidth = width;
            usedHeight = height;
            scaledDrawing = false;
            host.SetViewport(IntRect(0, 0, width, height));
        }
        // Direct3D 8 requires a zero refresh rate and the default interval for a windowed device,
        // so the full-screen choices above must not survive the fall-back.
        presentParams.fullScreenRefreshRate = 0;
        presentParams.presentationInterval = platform::PresentInterval::Default;
        backBufferFormat = WindowedBackBufferFormat();
    }
    presentParams.windowed = *windowed;
    presentParams.backBufferFormat = backBufferFormat;

    host.SetWindowStyle(*windowed);
    // The device is created once and reset on later calls. CreateDevice throws on failure, whereas
    // ResetDevice may return with the device still lost, and the window is placed even then.
    if (!device)
        CreateDevice();
    else
        ResetDevice();
    host.PlaceWindow(width, height, *windowed);
    TRACE_END("GraphicsD3D8Impl::SetMode")
}

// Tries pure hardware, then mixed, then software vertex processing, and keeps the first device
// that is created. presentParams must be complete, as each attempt uses it.
void GraphicsD3D8Impl::CreateDevice()
{
    LogPrintf("Creating Direct3D device...\n");
    void* window = host.GetWindowHandle();
    uint32_t ordinal = uint32_t(adapter.ordinal);
    lastResult = d3d->CreateDevice(ordinal, window, platform::VertexProcessing::PureHardware,
                                   presentParams, device);
    if (lastResult == Result::Ok && device)
    {
        LogPrintf("  Pure hardware vertex processing device created successfully.\n");
        // The caps are read again from the device, since they can differ from what the adapter
        // reported before creation.
        device->GetDeviceCaps(caps);
    }
    else
    {
        lastResult = d3d->CreateDevice(ordinal, window, platform::VertexProcessing::Mixed,
                                       presentParams, device);
        if (lastResult == Result::Ok && device)
        {
            LogPrintf("  Mixed-mode vertex processing device created successfully.\n");
            device->GetDeviceCaps(caps);
        }
        else
        {
            lastResult = d3d->CreateDevice(ordinal, window, platform::VertexProcessing::Software,
                                           presentParams, device);
            if (lastResult == Result::Ok && device)
            {
                LogPrintf("  Software vertex processing device created successfully.\n");
                // For a software device the caps come from the Direct3D object instead of the
                // device.
                d3d->GetDeviceCaps(ordinal, caps);
            }
            else
            {
                // Last resort: the window is hidden before the exception leaves, so that it does
                // not stay on screen behind an error.
                device.reset();
                host.HideWindow();
                throw Exception("No DirectX 8 rendering hardware were found on your computer.");
            }
        }
    }
    // Shifting by 20 turns bytes into megabytes: 268435456 becomes 256.
    LogPrintf("  Texture memory : %u MB\n", device->GetAvailableTextureMem() >> 20);
    LogPrintf("  Max texture size : %u x %u\n", caps.maxTextureWidth, caps.maxTextureHeight);
    LogPrintf("\n");
    // A new device has neither buffers nor known states. ApplyDefaultStates reads the stage count
    // from caps, so caps must be current by now.
    CreateBuffers();
    ApplyDefaultStates();
}

// Can be called before SetMode; texture memory is then 0. If the adapter cannot be identified,
// only apiName is filled in and the other fields keep the caller's values.
void GraphicsD3D8Impl::GetDeviceDescription(GraphicsDeviceDescription& out)
{
    out.apiName = "Direct3D 8";
    platform::AdapterIdentifier id;
    if (d3d->GetAdapterIdentifier(uint32_t(adapter.ordinal), 0, id) != Result::Ok)
        return;
    out.adapterName = String(id.description.c_str());
    int v[4];
    VersionParts(id.driverVersion, v);
    out.driverInfo = Format("%s, version %i.%i.%i.%i", id.driver.c_str(), v[0], v[1], v[2], v[3]);
    out.textureMemoryMB = device ? int(device->GetAvailableTextureMem() >> 20) : 0;
}

// Opens the scene, or returns without doing so while the device stays lost. SetMode must have
// created the device before the first frame.
void GraphicsD3D8Impl::BeginFrame()
{
    TRACE_BEGIN
    if (lost)
    {
        // Full screen behind another application cannot get its device back;
        // wait until the player returns.
        if (!host.IsWindowed() && host.IsInactive())
            return;
        // Asks the host for the mode it already has, to get the device reset. The flag is tested
        // again afterwards because it is cleared only by a ResetDevice that succeeded; otherwise
        // the next frame tries again.
        host.SetWindowed(host.IsWindowed());
        if (lost)
            return;
    }
    indexBuffer.StartOver();
    quadVertexBuffer.StartOver();
    quadVertexBufferEx.StartOver();
    lastResult = device->BeginScene();
    TRACE_END("GraphicsD3D8Impl::BeginFrame")
}

// The test matches the one in BeginFrame: a frame skipped there because of a lost device opened no
// scene, so none is closed.
void GraphicsD3D8Impl::EndFrame()
{
    TRACE_BEGIN
    if (lost)
        return;
    lastResult = device->EndScene();
    host.SetTextureMemory(TextureMemory);
    TRACE_END("GraphicsD3D8Impl::EndFrame")
}

void GraphicsD3D8Impl::Present()
{
    if (!device)
        return;
    platform::IntRectLTRB source{0, 0, usedWidth, usedHeight};
    // A source rectangle is passed only when the used size differs from the back buffer, as in a
    // letterbox without scaled drawing: 1067 x 600 is then stretched over 1920 x 1080. Direct3D 8
    // accepts such a rectangle only with the Copy swap effect, which SetMode chooses for
    // letterboxes.
    const bool whole = int(presentParams.backBufferWidth) == usedWidth &&
                       int(presentParams.backBufferHeight) == usedHeight;
    lastResult = device->Present(whole ? nullptr : &source);
    // Only records the loss. Recovery is left to the next BeginFrame, when no scene is open.
    if (lastResult == Result::DeviceLost)
    {
        LogPrintf("Direct3D device lost.\n");
        lost = true;
    }
}

void GraphicsD3D8Impl::Clear(Color color)
{
    if (!device)
        return;
    lastResult = device->Clear(color.ToARGB());
}

// Sets lost first and clears it only after a Reset has worked, so the early return leaves the
// renderer marked as lost.
void GraphicsD3D8Impl::ResetDevice()
{
    TRACE_BEGIN
    lost = true;
    LogPrintf("Reseting Direct3D device...\n");
    // Direct3D 8 refuses to reset a device while resources in its default memory pool still exist,
    // so buffers, shaders and cached textures are given up before the call.
    ReleaseDeviceResources();
    FlushTextures();
    // Asked again here because the desktop's format is what a windowed back buffer has to match at
    // the moment of the reset.
    if (presentParams.windowed)
        presentParams.backBufferFormat = WindowedBackBufferFormat();
    lastResult = device->Reset(presentParams);
    if (platform::Failed(lastResult))
    {
        // Wait for the device to say it can be reset, but only so long: a device
        // that stays lost leaves the renderer lost and the next frame tries again,
        // so the message pump keeps running.
        for (int i = 0; i < kResetWaitLimit; ++i)
        {
            // Waits at most kResetWaitLimit times 100 ms. The second Reset is tried even when the
            // limit runs out without a DeviceNotReset answer.
            options.sleep(100);
            if (device->TestCooperativeLevel() == Result::DeviceNotReset)
                break;
        }
        lastResult = device->Reset(presentParams);
        if (platform::Failed(lastResult))
            return;
    }
    // From here the device works again but is empty: buffers are made anew and the states set, as
    // after creation.
    lost = false;
    CreateBuffers();
    ApplyDefaultStates();
    TRACE_END("GraphicsD3D8Impl::ResetDevice")
}

// Gives up the buffers and pixel shaders but keeps the device. It can be called more than once,
// and also before a device exists.
void GraphicsD3D8Impl::ReleaseDeviceResources()
{
    indexBuffer.buffer.reset();
    quadVertexBuffer.buffer.reset();
    quadVertexBufferEx.buffer.reset();
    // Must not go on pointing at a buffer that has just been released.
    currentStream = nullptr;
    for (uint32_t& shader : pixelShaders)
    {
        // A zero handle means there is no shader. The handle is cleared even without a device, so
        // none is deleted twice.
        if (shader && device)
            device->DeletePixelShader(shader);
        shader = 0;
    }
}

// Brings the device and the renderer's record of it to one known starting point. A created or
// reset device has its own default states, so remembered values from before would be wrong.
void GraphicsD3D8Impl::ApplyDefaultStates()
{
    using platform::RenderState;
    using platform::StageState;
    // Forgets what was bound; materialOutOfDate then marks the material as needing to be set up
    // again.
    currentMaterial = nullptr;
    currentEntry = nullptr;
    currentVertexFormat = 0;
    currentStream = nullptr;
    renderStateWord = 0;
    alphaTestBits = 0;
    materialOutOfDate = true;

    device->SetRenderState(RenderState::Lighting, 0);
    device->SetRenderState(RenderState::FillMode, uint32_t(platform::FillMode::Solid));
    device->SetRenderState(RenderState::CullMode, uint32_t(platform::CullMode::Clockwise));
    device->SetRenderState(RenderState::ZEnable, 1);
    device->SetRenderState(RenderState::ZWriteEnable, 1);
    device->SetRenderState(RenderState::ZBias, 0);
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    device->SetRenderState(RenderState::SpecularEnable, 0);
    device->SetRenderState(RenderState::FogTableMode, uint32_t(platform::FogMode::Linear));
    device->SetRenderState(RenderState::AlphaTestEnable, 0);
    device->SetRenderState(RenderState::AlphaRef, 0);
    device->SetRenderState(RenderState::AlphaFunc, uint32_t(platform::CompareFunc::Always));

    platform::MaterialColors material;
    device->SetMaterial(material);
    device->SetPixelShader(0);

    // Direct3D 8 has at most eight texture stages, and a device may offer fewer: with four, only
    // stages 0 to 3 are set.
    uint32_t stages = std::min<uint32_t>(caps.maxTextureBlendStages, 8);
    for (uint32_t s = 0; s < stages; ++s)
    {
        stageTextures[s].reset();
        stageWords[s] = 0;
        auto set = [&](StageState state, uint32_t value)
        { device->SetTextureStageState(s, state, value); };
        set(StageState::ColorOp, uint32_t(platform::StageOp::Disable));
        set(StageState::AlphaOp, uint32_t(platform::StageOp::Disable));
        set(StageState::ColorArg1, uint32_t(platform::StageArg::Current));
        set(StageState::ColorArg2, uint32_t(platform::StageArg::Current));
        set(StageState::AlphaArg1, uint32_t(platform::StageArg::Current));
        set(StageState::AlphaArg2, uint32_t(platform::StageArg::Current));
        set(StageState::TexCoordIndex, 0);
        set(StageState::AddressU, uint32_t(platform::TextureAddress::Clamp));
        set(StageState::AddressV, uint32_t(platform::TextureAddress::Clamp));
        set(StageState::MagFilter, uint32_t(platform::TextureFilter::Linear));
        set(StageState::MinFilter, uint32_t(platform::TextureFilter::Linear));
        set(StageState::MipFilter, uint32_t(platform::TextureFilter::Point));
        set(StageState::MipMapLodBias, 0);
        set(StageState::MaxMipLevel, 0);
        set(StageState::TextureTransformFlags, uint32_t(platform::TextureTransform::Count2));
    }
    // Comes after the loop, which disables each stage, so that nothing it sets is overwritten.
    SetNoMaterial();
}

// Can be called without a cache or a device, as both are checked; the destructor relies on this
// when no mode was ever set.
void GraphicsD3D8Impl::FlushTextures()
{
    if (textureCache)
        textureCache->FlushAll();
    // The current entry belongs to the cache that was just flushed, so both pointers are dropped
    // before the stages are set again. With nothing bound, the device is left alone.
    if (currentMaterial || currentEntry)
    {
        currentMaterial = nullptr;
        currentEntry = nullptr;
        if (device)
        {
            ApplyStageStates(0, 2);
            ApplyStageStates(1, Disabled(stageWords[1]));
        }
    }
}

// Returns null without a texture or a cache, and then leaves pitch unwritten, so callers must
// check the result before using it.
uint8_t* GraphicsD3D8Impl::LockTexture(Material* texture, int* pitch)
{
    if (!texture || !textureCache)
        return nullptr;
    return textureCache->LockTexture(texture, pitch);
}

void GraphicsD3D8Impl::UnlockTexture(Material* texture)
{
    if (!texture || !textureCache)
        return;
    textureCache->UnlockTexture(texture);
}

void GraphicsD3D8Impl::ForgetMaterial(Material* resource)
{
    if (!resource)
        return;
    if (currentMaterial == resource)
    {
        // The material and its cache entry belong together and are cleared as a pair; one without
        // the other would describe a binding that no longer exists.
        currentMaterial = nullptr;
        currentEntry = nullptr;
        materialOutOfDate = true;
    }
    if (maskTexture == resource)
        materialOutOfDate = true;
}

// Null is a normal answer here: it comes for a null resource, and also while the constructor is
// still building the cache.
TextureCacheEntry* GraphicsD3D8Impl::FindMaterial(Material* resource)
{
    if (!resource || !textureCache)
        return nullptr;
    return textureCache->FindMaterial(resource);
}

// Copies part of the render target into a picture of the given size, scaling it if the sizes
// differ. On an early return, or if the lock gives no memory, the output is left as it was.
void GraphicsD3D8Impl::CaptureRect(ImageData& out, const IntRect& source, const IntPoint& size)
{
    if (!device)
        return;
    std::shared_ptr<platform::DeviceSurface> target;
    lastResult = device->GetRenderTarget(target);
    if (!target)
        return;
    // The render target is not read directly: it is first copied to an A8R8G8B8 image surface of
    // the wanted size, which can be locked and has a known layout.
    std::shared_ptr<platform::DeviceSurface> image;
    lastResult = device->CreateImageSurface(
        uint32_t(std::max(0, size.x)), uint32_t(std::max(0, size.y)), DevFormat::A8R8G8B8, image);
    if (!image || size.x > kMaxImageSide || size.y > kMaxImageSide)
        return;
    // The source's four ints are left, top, right, bottom. A rectangle outside
    // the render target copies nothing and leaves the picture transparent black.
    platform::IntRectLTRB r{source.x, source.y, source.w, source.h};
    lastResult = platform::LoadSurfaceFromSurface(*image, nullptr, *target, &r,
                                                  platform::ImageFilter::Triangle, 0);
    platform::LockedRect locked;
    lastResult = image->LockRect(locked, nullptr, platform::LockReadOnly);
    if (locked.bits)
    {
        out.width = size.x;
        out.height = size.y;
        out.format = PixelFormatA8R8G8B8;
        // Four bytes per pixel without padding: 100 x 50 takes 20000 bytes.
        out.pixels.SetSize(size.x * size.y * 4);
        // Copied row by row because the surface's pitch may be larger than the width times four; a
        // single copy would then shear the picture.
        for (int y = 0; y < size.y; ++y)
            std::memcpy(out.pixels.GetData() + size_t(y) * size_t(size.x) * 4,
                        static_cast<const uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch),
                        size_t(size.x) * 4);
    }
    image->UnlockRect();
}

// Scales part of the render target to the destination's size and writes it into an existing image,
// whose size and format stay the same. Formats other than A8R8G8B8 and R8G8B8 are ignored.
void GraphicsD3D8Impl::CopyRectToImage(ImageData& image, const IntRect& source,
                                       const IntRect& destination)
{
    DevFormat format;
    if (image.format == PixelFormatA8R8G8B8)
        format = DevFormat::A8R8G8B8;
    else if (image.format == PixelFormatR8G8B8)
        format = DevFormat::R8G8B8;
    else
        return;
    if (!device || destination.w <= 0 || destination.h <= 0 || destination.w > kMaxImageSide ||
        destination.h > kMaxImageSide)
        return;
    // The surface gets the image's own pixel format, so the rows can be copied later without
    // converting them.
    std::shared_ptr<platform::DeviceSurface> surface;
    lastResult = device->CreateImageSurface(uint32_t(destination.w), uint32_t(destination.h),
                                            format, surface);
    if (!surface)
        return;
    std::shared_ptr<platform::DeviceSurface> target;
    lastResult = device->GetRenderTarget(target);
    if (!target)
        return;
    // The source's w and h hold its right and bottom edges, whereas the destination's w and h are
    // a real width and height.
    platform::IntRectLTRB r{source.x, source.y, source.w, source.h};
    lastResult = platform::LoadSurfaceFromSurface(*surface, nullptr, *target, &r,
                                                  platform::ImageFilter::Triangle, 0);
    platform::LockedRect locked;
    lastResult = surface->LockRect(locked, nullptr, platform::LockReadOnly);
    if (!locked.bits)
        return;
    // The rows land at (x, y) of the image; only the part inside the image is
    // written, and only when the image holds the pixels its size promises.
    int bpp = GetBytesPerPixel(image.format);
    int pitch = GetRowPitch(image.format, image.width);
    // The comparison is made in 64 bits, so a large pitch times height cannot overflow and let a
    // too small pixel array pass.
    if (image.width > 0 && image.height > 0 &&
        int64_t(image.pixels.GetCount()) >= int64_t(pitch) * image.height)
    {
        // Clips the columns to the image. With an image 100 wide and a destination at x = -10 with
        // width 50, x0 is 0 and x1 is 40, so 40 pixels are copied per row. If nothing overlaps, x0
        // is not below x1 and the loop does not run.
        int x0 = std::max(0, destination.x);
        int x1 = std::min(image.width, destination.x + destination.w);
        for (int row = 0; row < destination.h && x0 < x1; ++row)
        {
            int y = destination.y + row;
            // Rows above or below the image are skipped one at a time, so the row number still
            // matches the surface's row.
            if (y < 0 || y >= image.height)
                continue;
            // Skips the columns cut off on the left: with x0 = 0 and a destination at -10, reading
            // starts ten pixels into the surface row.
            const uint8_t* from = static_cast<const uint8_t*>(locked.bits) +
                                  size_t(row) * size_t(locked.pitch) +
                                  size_t(x0 - destination.x) * size_t(bpp);
            std::memcpy(image.pixels.GetData() + size_t(y) * size_t(pitch) +
                            size_t(x0) * size_t(bpp),
                        from, size_t(x1 - x0) * size_t(bpp));
        }
    }
    surface->UnlockRect();
}
