/*
 * Declares a GraphicsInterface that owns its renderer and shares the interface's display mode list
 * with it at construction. Callers use the virtual methods, while code that needs the renderer
 * itself goes through Renderer().
 */
#pragma once

// The Direct3D 8 style graphics device of the framework: a thin facade over
// GraphicsD3D8Impl, which hands every operation to the renderer.

#include "framework/graphics/GraphicsD3D8Impl.h"
#include "framework/graphics/GraphicsInterface.h"

#include <memory>

class GraphicsHost;

class GraphicsD3D8 : public GraphicsInterface
{
public:
    // Creates the device layer's object, chooses the adapter and lists its modes.
    GraphicsD3D8(GameAppBase* application, GraphicsHost& host,
                 GraphicsD3D8Options options = GraphicsD3D8Options{});
    ~GraphicsD3D8() override;

    void GetDeviceDescription(GraphicsDeviceDescription& out) override;
    void GetCaps(GraphicsCaps& out) override;
    void SetMode(int width, int height, bool* windowed) override;
    void FlushTextures() override;
    void BeginFrame() override;
    void EndFrame() override;
    void Present() override;
    bool LastPresentUnchanged() const override;
    void Clear(Color color) override;
    void SetAlphaTest(int function, uint8_t reference) override;
    void SetBlendMode(int mode) override;
    void SetColorMode(int mode) override;
    void SetMaskTexture(Material* texture) override;
    void DrawQuads(Material* texture, int count, const CanvasQuad* quads) override;
    void DrawQuadsEx(int mode, Material* texture, Material* mask, int count,
                     const CanvasQuadEx* quads) override;
    void DrawLines(int count, const CanvasLine* lines) override;
    void CaptureRect(ImageData& out, const IntRect& source, const IntPoint& size) override;
    void CopyRectToImage(ImageData& image, const IntRect& source,
                         const IntRect& destination) override;
    uint8_t* LockTexture(Material* texture, int* pitch) override;
    void UnlockTexture(Material* texture) override;

    // The reference is valid as long as this object lives; the renderer must not be deleted or
    // kept beyond that.
    GraphicsD3D8Impl& Renderer() { return *impl; }

private:
    // Still null while the renderer's own constructor runs, although that constructor already
    // receives this object. Code called from there must not use the forwarding methods or
    // Renderer(), which dereference it without a check.
    std::unique_ptr<GraphicsD3D8Impl> impl;
};
