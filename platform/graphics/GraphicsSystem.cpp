/*
 * Answers adapter and format queries from a stored SystemConfig instead of asking a graphics
 * driver, so the results depend on what that configuration lists. A configuration is built first,
 * either by hand or from the SDL desktop, and is then moved into one shared state block together
 * with the fault switches and the call log. Queries look the adapter up in that block and either
 * copy a record out or search a list. Device creation logs the attempt, applies the faults and
 * size limits, then hands the same block to the new device.
 */
#include "platform/graphics/GraphicsSystem.h"

#include "platform/graphics/GraphicsDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace platform
{

std::vector<std::string> CallLog::Matching(const std::string& prefix) const
{
    // Matches are copies, so they outlive a later Clear. An empty prefix matches every entry, and
    // an entry shorter than the prefix matches none.
    std::vector<std::string> out;
    for (const std::string& e : entries)
        if (e.compare(0, prefix.size(), prefix) == 0)
            out.push_back(e);
    return out;
}

AdapterConfig AdapterConfig::Typical(uint32_t desktopWidth, uint32_t desktopHeight)
{
    AdapterConfig a;
    a.desktop = {desktopWidth, desktopHeight, 60, Format::X8R8G8B8};
    const uint32_t sizes[][2] = {{640, 480},   {800, 600},  {1024, 768}, {1280, 720},
                                 {1280, 1024}, {1600, 900}, {1920, 1080}};
    for (const auto& s : sizes)
    {
        // A size is dropped when either side exceeds the desktop. A 1366 x 768 desktop keeps the
        // first four sizes, giving eight modes at 60 and 75 Hz; 1280 x 1024 fails on height alone.
        if (s[0] > desktopWidth || s[1] > desktopHeight)
            continue;
        a.modes.push_back({s[0], s[1], 60, Format::X8R8G8B8});
        a.modes.push_back({s[0], s[1], 75, Format::X8R8G8B8});
    }
    // Only width and height are compared, so a desktop size already in the table is not added
    // again. The 1366 x 768 desktop isn't there and becomes the ninth mode.
    bool listed = std::any_of(a.modes.begin(), a.modes.end(),
                              [&](const DisplayModeInfo& m)
                              { return m.width == desktopWidth && m.height == desktopHeight; });
    if (!listed)
        a.modes.push_back(a.desktop);
    a.fullScreenPairs = {{Format::X8R8G8B8, Format::X8R8G8B8},
                         {Format::X8R8G8B8, Format::A8R8G8B8}};
    a.windowedPairs = a.fullScreenPairs;
    a.textureFormats = {Format::A8R8G8B8, Format::X8R8G8B8, Format::R8G8B8,   Format::R5G6B5,
                        Format::X1R5G5B5, Format::A1R5G5B5, Format::A4R4G4B4, Format::X4R4G4B4,
                        Format::Dxt1,     Format::Dxt2,     Format::Dxt3,     Format::Dxt4,
                        Format::Dxt5};
    return a;
}

SystemConfig GraphicsSystem::DescribeHost()
{
    SystemConfig config;
    uint32_t w = 1024;
    uint32_t h = 768;
    bool ownInit = false;
    // Video is started only if nobody has done so, and ownInit records success, so the shutdown
    // below never stops a subsystem the caller is using.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        ownInit = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_DisplayMode mode;
    std::vector<DisplayModeInfo> modes;
    // Video is tested again because the start above may have failed; the 1024 x 768 defaults then
    // stand.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 &&
        mode.h > 0)
    {
        w = uint32_t(mode.w);
        h = uint32_t(mode.h);
        // SDL returns a negative count on error, which makes the loop run zero times.
        int n = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < n; ++i)
        {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(0, i, &m) == 0)
                modes.push_back(
                    {uint32_t(m.w), uint32_t(m.h), uint32_t(m.refresh_rate), Format::X8R8G8B8});
        }
    }
    if (ownInit)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    config.adapters = {AdapterConfig::Typical(w, h)};
    // Modes reported by SDL replace the typical list entirely; with none reported, the typical
    // list stays.
    if (!modes.empty())
        config.adapters[0].modes = modes;
    return config;
}

std::unique_ptr<GraphicsSystem> GraphicsSystem::Create(SystemConfig config)
{
    if (config.failCreate)
        return nullptr;
    auto shared = std::make_shared<SystemShared>();
    // Set before the first Add, so that with recordCalls false even the CreateSystem entry is
    // dropped.
    shared->log.enabled = config.recordCalls;
    shared->config = std::move(config);
    shared->log.Add("CreateSystem");
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<GraphicsSystem>(new GraphicsSystem(std::move(shared)));
}

const AdapterConfig* GraphicsSystem::Find(uint32_t adapter) const
{
    if (adapter >= shared_->config.adapters.size())
        return nullptr;
    // Points into the adapters vector, so it is valid only until that vector is resized or
    // replaced.
    return &shared_->config.adapters[adapter];
}

uint32_t GraphicsSystem::GetAdapterCount() const
{
    return uint32_t(shared_->config.adapters.size());
}

Result GraphicsSystem::GetAdapterDisplayMode(uint32_t adapter, DisplayModeInfo& out)
{
    const AdapterConfig* a = Find(adapter);
    // On failure the caller's record is left untouched, as in the other queries that fill one.
    if (!a || a->failDisplayMode)
        return Result::InvalidCall;
    out = a->desktop;
    return Result::Ok;
}

Result GraphicsSystem::GetAdapterIdentifier(uint32_t adapter, uint32_t, AdapterIdentifier& out)
{
    const AdapterConfig* a = Find(adapter);
    if (!a || a->failIdentifier)
        return Result::InvalidCall;
    out = a->identifier;
    return Result::Ok;
}

Result GraphicsSystem::GetDeviceCaps(uint32_t adapter, DeviceCaps& out)
{
    const AdapterConfig* a = Find(adapter);
    if (!a || a->failCaps)
        return Result::InvalidCall;
    out = a->caps;
    return Result::Ok;
}

Result GraphicsSystem::CheckDeviceType(uint32_t adapter, Format display, Format backBuffer,
                                       bool windowed)
{
    const AdapterConfig* a = Find(adapter);
    if (!a)
        return Result::InvalidCall;
    // The pair is ordered: display first, back buffer second. An unlisted pair gives NotAvailable,
    // while an unknown adapter gives InvalidCall.
    const auto& pairs = windowed ? a->windowedPairs : a->fullScreenPairs;
    FormatPair p{display, backBuffer};
    return std::find(pairs.begin(), pairs.end(), p) != pairs.end() ? Result::Ok
                                                                   : Result::NotAvailable;
}

uint32_t GraphicsSystem::GetAdapterModeCount(uint32_t adapter)
{
    const AdapterConfig* a = Find(adapter);
    // Zero for an unknown adapter, so a loop over its modes simply does nothing.
    return a ? uint32_t(a->modes.size()) : 0;
}

Result GraphicsSystem::EnumAdapterModes(uint32_t adapter, uint32_t mode, DisplayModeInfo& out)
{
    const AdapterConfig* a = Find(adapter);
    if (!a || mode >= a->modes.size())
        return Result::InvalidCall;
    out = a->modes[mode];
    return Result::Ok;
}

Result GraphicsSystem::CheckDeviceFormat(uint32_t adapter, Format, uint32_t, Format format)
{
    const AdapterConfig* a = Find(adapter);
    if (!a)
        return Result::InvalidCall;
    // The display format and usage play no part in the answer; only the adapter's texture list
    // decides.
    return std::find(a->textureFormats.begin(), a->textureFormats.end(), format) !=
                   a->textureFormats.end()
               ? Result::Ok
               : Result::NotAvailable;
}

Result GraphicsSystem::CreateDevice(uint32_t adapter, void* window, VertexProcessing processing,
                                    PresentParameters& params, std::shared_ptr<GraphicsDevice>& out)
{
    // Indexed by the VertexProcessing value, so the order must follow that enum.
    static const char* names[] = {"PureHardware", "Mixed", "Software"};
    char line[96];
    std::snprintf(line, sizeof line, "CreateDevice(%u, %s)", adapter,
                  names[static_cast<int>(processing)]);
    // Logged before any check, so refused attempts are recorded too.
    shared_->log.Add(line);
    // Drops the caller's reference to an earlier device at once, and leaves null on every failure
    // below.
    out.reset();
    const AdapterConfig* a = Find(adapter);
    GraphicsFaults& f = shared_->faults;
    // These faults are flags, not counters: they refuse each attempt at their level until cleared,
    // so a caller can be made to fall back from PureHardware to Mixed to Software.
    if (!a || (processing == VertexProcessing::PureHardware && f.failCreatePure) ||
        (processing == VertexProcessing::Mixed && f.failCreateMixed) ||
        (processing == VertexProcessing::Software && f.failCreateSoftware))
        return Result::NotAvailable;
    // Both sides must lie in 1 to 16384, inclusive.
    if (params.backBufferWidth == 0 || params.backBufferHeight == 0 ||
        params.backBufferWidth > 16384 || params.backBufferHeight > 16384)
        return Result::InvalidCall;
    // Writes into the caller's parameters, and only once all checks have passed.
    if (!params.deviceWindow)
        params.deviceWindow = window;
    out = std::make_shared<GraphicsDevice>(shared_, adapter, processing, params);
    return Result::Ok;
}

} // namespace platform
