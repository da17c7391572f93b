#pragma once

// The object that lists adapters and makes devices. What it reports is a
// configuration (SystemConfig): the real program describes the desktop it runs
// on, tests describe whatever machine they need, including ones that refuse
// formats, fail at each level of device creation or lose the device.

#include "platform/graphics/GraphicsTypes.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform
{

class GraphicsDevice;

struct FormatPair
{
    Format display = Format::Unknown;
    Format backBuffer = Format::Unknown;
    bool operator==(const FormatPair&) const = default;
};

struct AdapterConfig
{
    DisplayModeInfo desktop{1024, 768, 60, Format::X8R8G8B8};
    std::vector<DisplayModeInfo> modes;
    DeviceCaps caps;
    AdapterIdentifier identifier{"Software rasteriser", "tumbleroot_gfx.so", 0x0001000000000000ull};
    std::vector<FormatPair> fullScreenPairs; // accepted for full screen
    std::vector<FormatPair> windowedPairs;   // accepted for a windowed device
    std::vector<Format> textureFormats;      // accepted as textures
    uint32_t textureMemory = 256u << 20;
    bool failDisplayMode = false;
    bool failIdentifier = false;
    bool failCaps = false;

    // A desktop of the given size with the usual modes, pairs and formats.
    static AdapterConfig Typical(uint32_t desktopWidth, uint32_t desktopHeight);
};

// Faults a test can ask for. Counters count down as calls consume them; -1 means always.
struct GraphicsFaults
{
    bool failCreatePure = false;
    bool failCreateMixed = false;
    bool failCreateSoftware = false;
    int failResets = 0;
    int losePresents = 0;              // presents that report the device lost (and lose it)
    bool cooperativeStaysLost = false; // while lost, report "lost" rather than "can be reset"
    int failTextureCreates = 0;
    int failShaderCreates = 0;
    int failVertexBufferCreates = 0;
    int failIndexBufferCreates = 0;
    int failIndexLocks = 0;
    int nullVertexLocks = 0;
};

struct SystemConfig
{
    std::vector<AdapterConfig> adapters{AdapterConfig::Typical(1024, 768)};
    bool failCreate = false;
    bool recordCalls = true;
    int rasterThreads = 0;       // 0: one per core
    std::string presentDumpPath; // when set, every present also writes the picture here as PNG
    // The share of the target (in percent) past which a frame's changes are
    // drawn by drawing the whole frame again: bench/PartialRedraw measures a
    // partial redraw of about half the target as dear as a whole one (over
    // 100: every comparable frame is drawn in part, as that bench needs).
    int wholeRedrawPercent = 45;
};

// Every call the device layer receives, as text ("Reset", "SetRenderState(AlphaBlendEnable, 1)").
class CallLog
{
public:
    bool enabled = true;
    std::vector<std::string> entries;

    void Add(std::string line)
    {
        if (enabled)
            entries.push_back(std::move(line));
    }
    void Clear() { entries.clear(); }
    // Entries that start with the prefix, in order.
    std::vector<std::string> Matching(const std::string& prefix) const;
    size_t Count(const std::string& prefix) const { return Matching(prefix).size(); }
};

struct SystemShared
{
    SystemConfig config;
    GraphicsFaults faults;
    CallLog log;
};

class GraphicsSystem
{
public:
    // Null when the configuration says the object cannot be made.
    static std::unique_ptr<GraphicsSystem> Create(SystemConfig config);
    // A configuration describing this machine's desktop (SDL when a display is
    // available, else a 1024 x 768 desktop).
    static SystemConfig DescribeHost();

    uint32_t GetAdapterCount() const;
    Result GetAdapterDisplayMode(uint32_t adapter, DisplayModeInfo& out);
    Result GetAdapterIdentifier(uint32_t adapter, uint32_t flags, AdapterIdentifier& out);
    Result GetDeviceCaps(uint32_t adapter, DeviceCaps& out);
    Result CheckDeviceType(uint32_t adapter, Format display, Format backBuffer, bool windowed);
    uint32_t GetAdapterModeCount(uint32_t adapter);
    Result EnumAdapterModes(uint32_t adapter, uint32_t mode, DisplayModeInfo& out);
    Result CheckDeviceFormat(uint32_t adapter, Format display, uint32_t usage, Format format);
    Result CreateDevice(uint32_t adapter, void* window, VertexProcessing processing,
                        PresentParameters& params, std::shared_ptr<GraphicsDevice>& out);

    CallLog& Calls() { return shared_->log; }
    GraphicsFaults& Faults() { return shared_->faults; }
    AdapterConfig& Adapter(uint32_t i) { return shared_->config.adapters.at(i); }
    const std::shared_ptr<SystemShared>& Shared() const { return shared_; }

private:
    explicit GraphicsSystem(std::shared_ptr<SystemShared> shared) : shared_(std::move(shared)) {}
    const AdapterConfig* Find(uint32_t adapter) const;

    std::shared_ptr<SystemShared> shared_;
};

} // namespace platform
