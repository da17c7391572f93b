#pragma once

// The framework's one drawing device, as the canvas, the application's frame,
// the window-mode switch and screenshots see it. GraphicsD3D8 is the
// implementation; the base alone draws nothing.

#include "framework/core/Array.h"
#include "framework/core/Color.h"
#include "framework/core/IntPoint.h"
#include "framework/core/IntRect.h"
#include "framework/core/String.h"
#include "framework/graphics/CanvasQuad.h"

#include <cstdint>

class GameAppBase;
class Material;
struct ImageData;

struct DisplayMode
{
    int width = 0;
    int height = 0;
};

struct GraphicsDeviceDescription
{
    String apiName;
    String adapterName;
    String driverInfo;
    int textureMemoryMB = 0;
};

struct GraphicsCaps
{
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    uint32_t maxSimultaneousTextures = 0;
    uint32_t pixelShaderVersion = 0; // major * 256 + minor
    uint32_t vertexShaderVersion = 0;
};

// Blend modes.
enum : int
{
    BlendNone = 0,
    BlendAlpha = 1,
    BlendAdditive = 2,
    BlendMultiply = 3,
};

// Alpha-test functions: the pixel's alpha compared with a reference byte.
enum : int
{
    AlphaTestOff = 0,
    AlphaTestEqual = 1,
    AlphaTestNotEqual = 2,
    AlphaTestLess = 3,
    AlphaTestLessEqual = 4,
    AlphaTestGreater = 5,
    AlphaTestGreaterEqual = 6,
};

// Colour modes; the 0x8000 bit asks for the texture's grey (0.3 R + 0.59 G + 0.11 B).
enum : int
{
    ColorModeModulate = 0,          // texture x colour
    ColorModeBlendSecondary = 1,    // ... blended towards the secondary colour by its alpha
    ColorModeAddSecondary = 2,      // ... plus the secondary colour
    ColorModeModulateSecondary = 4, // ... times the secondary colour
    ColorModeGrey = 0x8000,
};

class GraphicsInterface
{
public:
    explicit GraphicsInterface(GameAppBase* application = nullptr) : application(application) {}
    virtual ~GraphicsInterface() = default;
    GraphicsInterface(const GraphicsInterface&) = delete;
    GraphicsInterface& operator=(const GraphicsInterface&) = delete;

    virtual void GetDeviceDescription(GraphicsDeviceDescription&) {}
    virtual void GetCaps(GraphicsCaps&) {}
    virtual void SetMode(int /*width*/, int /*height*/, bool* /*windowed*/) {}
    virtual void FlushTextures() {}
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    virtual void Present() {}
    // True when the last Present showed nothing new (the frame repeated the picture on
    // screen): an idle application may then slow its frames down.
    virtual bool LastPresentUnchanged() const { return false; }
    virtual void Clear(Color) {}
    virtual void SetAlphaTest(int /*function*/, uint8_t /*reference*/) {}
    virtual void SetBlendMode(int /*mode*/) {}
    virtual void SetColorMode(int /*mode*/) {}
    virtual void SetMaskTexture(Material*) {}
    virtual void DrawQuads(Material*, int /*count*/, const CanvasQuad*) {}
    virtual void DrawQuadsEx(int /*mode*/, Material*, Material*, int /*count*/, const CanvasQuadEx*)
    {
    }
    virtual void DrawLines(int /*count*/, const CanvasLine*) {}
    // source is read as left, top, right, bottom.
    virtual void CaptureRect(ImageData&, const IntRect& /*source*/, const IntPoint& /*size*/) {}
    virtual void CopyRectToImage(ImageData&, const IntRect& /*source*/,
                                 const IntRect& /*destination*/)
    {
    }
    virtual uint8_t* LockTexture(Material*, int* /*pitch*/) { return nullptr; }
    virtual void UnlockTexture(Material*) {}

    const Array<DisplayMode>& GetDisplayModes() const { return displayModes; }

    GameAppBase* application;
    // The distinct full-screen sizes of the adapter, in order of first appearance.
    Array<DisplayMode> displayModes;
};
