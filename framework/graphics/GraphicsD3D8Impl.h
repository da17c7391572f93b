#pragma once

// The renderer behind GraphicsD3D8: the device with its adapter choice, modes,
// letterbox and device-loss protocol; the quad and line batching through
// dynamic ring buffers; the render-state and texture-stage words sent only on
// change; the seven pixel shaders. Main thread only.

#include "framework/core/IntRect.h"
#include "framework/core/String.h"
#include "framework/graphics/CanvasQuad.h"
#include "framework/graphics/GraphicsInterface.h"
#include "framework/graphics/TextureCacheInterface.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/GraphicsSystem.h"

#include <cstdint>
#include <functional>
#include <memory>

class GraphicsD3D8;
class GraphicsD3D8Impl;
class GraphicsHost;
class Material;

struct AdapterInfo
{
    int ordinal = 0;
    platform::DisplayModeInfo desktopMode;
    char description[512] = {};
    char driver[512] = {};
    char driverVersion[512] = {};
    platform::DeviceCaps caps;
};

// One dynamic ring buffer of indices or vertices. Within a frame each lock
// appends behind the previous one without waiting for the device; the buffer
// starts over, discarding its contents, at its first lock of a frame and when
// it runs short.
struct DynamicBuffer
{
    std::shared_ptr<platform::DeviceBuffer> buffer;
    int capacity = 0;
    int position = 0;
    bool discardPending = false;
    bool dynamic = false;
    int elementSize = 0;
    uint32_t vertexFormat = 0; // vertex buffers
    void* lockedPointer = nullptr;
    int lockStart = 0;
    int lockCount = 0;

    void StartOver()
    {
        position = 0;
        discardPending = true;
    }
    // Locks n elements; null when the device gives no pointer.
    void* Lock(int n, platform::Result& result);
    void Unlock();
};

using DynamicIndexBuffer = DynamicBuffer;
using DynamicVertexBuffer = DynamicBuffer;

struct GraphicsD3D8Options
{
    // What the device layer reports; empty adapters: this machine's desktop.
    // The program keeps no record of the device's calls: the record would grow
    // by every call for as long as the program runs. Tests that read it pass
    // a configuration of their own.
    platform::SystemConfig system = []
    {
        platform::SystemConfig config;
        config.recordCalls = false;
        return config;
    }();
    bool describeHost = true;
    // Makes the texture cache; without it the renderer makes its own TextureCache.
    std::function<std::unique_ptr<TextureCacheInterface>(GraphicsD3D8Impl&)> makeTextureCache;
    // The waits between reset attempts; replaced in tests.
    std::function<void(uint32_t milliseconds)> sleep;
};

class GraphicsD3D8Impl
{
public:
    // How many 100 ms waits a failed reset sits through before giving up for
    // this frame (the next frame tries again).
    static constexpr int kResetWaitLimit = 50;

    GraphicsD3D8Impl(GraphicsD3D8& facade, GraphicsHost& host, GraphicsD3D8Options options);
    ~GraphicsD3D8Impl();
    GraphicsD3D8Impl(const GraphicsD3D8Impl&) = delete;
    GraphicsD3D8Impl& operator=(const GraphicsD3D8Impl&) = delete;

    // Device, modes and frames.
    void CreateD3DObject();
    void ListDisplayModes(Array<DisplayMode>& out);
    void SetMode(int width, int height, bool* windowed);
    void GetDeviceDescription(GraphicsDeviceDescription& out);
    void BeginFrame();
    void EndFrame();
    void Present();
    void Clear(Color color);
    void ResetDevice();
    void ReleaseDeviceResources();
    void CreateBuffers();
    void ApplyDefaultStates();

    // Batching.
    void DrawQuads(Material* texture, int count, const CanvasQuad* quads);
    void DrawQuadsEx(int mode, Material* texture, Material* mask, int count,
                     const CanvasQuadEx* quads);
    void DrawLines(int count, const CanvasLine* lines);

    // States and shaders.
    void SetAlphaTest(int function, uint8_t reference);
    void ApplyRenderStates(uint32_t word);
    void ApplyStageStates(int stage, uint32_t word);
    void SetMaterial(Material* texture);
    void SetMaterialPair(int mode, Material* texture, Material* mask);
    void SetNoMaterial();
    uint32_t CompilePixelShader(const char* text);

    // Texture cache.
    void FlushTextures();
    uint8_t* LockTexture(Material* texture, int* pitch);
    void UnlockTexture(Material* texture);
    TextureCacheEntry* FindMaterial(Material* resource);
    // The cache calls this when a resource's entry is deleted or unloaded: a
    // material that stayed current would skip its next bind and draw with a
    // texture that is gone (or, at a reused address, with another image's).
    void ForgetMaterial(Material* resource);
    // Screenshots: the source rectangle of the back buffer, scaled into an image.
    void CaptureRect(ImageData& out, const IntRect& source, const IntPoint& size);
    void CopyRectToImage(ImageData& image, const IntRect& source, const IntRect& destination);

    // The message of a device result code, as the shader errors report it.
    static const char* ResultMessage(platform::Result result);
    // The shader texts, S0 to S6.
    static const char* const kShaderTexts[7];

    GraphicsD3D8& facade;
    GraphicsHost& host;
    GraphicsD3D8Options options;
    std::unique_ptr<platform::GraphicsSystem> d3d;
    std::shared_ptr<platform::GraphicsDevice> device;
    AdapterInfo adapter;
    platform::DeviceCaps caps;
    platform::PresentParameters presentParams;
    platform::Format displayFormat = platform::Format::Unknown;
    platform::Result lastResult = platform::Result::Ok;
    bool lost = false;
    int usedWidth = 0;
    int usedHeight = 0;
    bool scaledDrawing = false;
    float scaleX = 1.0f;
    float scaleY = 1.0f;

    // Batching.
    DynamicIndexBuffer indexBuffer;
    DynamicVertexBuffer quadVertexBuffer;
    DynamicVertexBuffer quadVertexBufferEx;
    uint32_t currentVertexFormat = 0;
    const DynamicVertexBuffer* currentStream = nullptr;

    // States.
    uint32_t pixelShaders[7] = {};
    std::shared_ptr<platform::DeviceTexture> stageTextures[8];
    uint32_t stageWords[8] = {};
    int blendMode = BlendAlpha;
    int colorMode = ColorModeModulate;
    Material* maskTexture = nullptr;
    TextureCacheEntry* currentEntry = nullptr;
    Material* currentMaterial = nullptr;
    uint32_t renderStateWord = 0;
    uint32_t alphaTestBits = 0;
    bool materialOutOfDate = true;

    std::unique_ptr<TextureCacheInterface> textureCache;

private:
    bool FindFormatPair(int ordinal, bool windowed, platform::Format* display,
                        platform::Format* backBuffer);
    platform::Format WindowedBackBufferFormat();
    void CreateDevice();
    void SetVertexFormat(uint32_t format);
    void SetStream(const DynamicVertexBuffer& buffer);
    void BindTexture(int stage, const std::shared_ptr<platform::DeviceTexture>& texture,
                     uint32_t coordinateSet);
    void SetPixelShader(uint32_t shader);
    void WriteQuadIndices(int n);
    static uint32_t Disabled(uint32_t word) { return word & ~0xF0Fu; }
};
