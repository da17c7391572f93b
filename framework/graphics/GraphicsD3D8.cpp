/*
 * Forwards each drawing, mode and capture call to a GraphicsD3D8Impl, which is created with the
 * object and destroyed with it. The constructor also fills displayModes, so resolutions can be
 * offered before a device exists. SetMode has to run before the first frame, as it creates the
 * device; a frame then goes through BeginFrame, the drawing calls, EndFrame and Present. The blend
 * and colour modes are written straight into the renderer's fields here.
 */
#include "framework/graphics/GraphicsD3D8.h"

GraphicsD3D8::GraphicsD3D8(GameAppBase* application, GraphicsHost& host,
                           GraphicsD3D8Options options)
    : GraphicsInterface(application),
      impl(std::make_unique<GraphicsD3D8Impl>(*this, host, std::move(options)))
{
    // Runs after impl is built, because the list is read from the adapter that the renderer's
    // constructor picked.
    impl->ListDisplayModes(displayModes);
}

GraphicsD3D8::~GraphicsD3D8() = default;

void GraphicsD3D8::GetDeviceDescription(GraphicsDeviceDescription& out)
{
    impl->GetDeviceDescription(out);
}

// The values depend on when this is called: before SetMode they are the chosen adapter's,
// afterwards those read while the device was created or the mode last set.
void GraphicsD3D8::GetCaps(GraphicsCaps& out)
{
    out.maxTextureWidth = impl->caps.maxTextureWidth;
    out.maxTextureHeight = impl->caps.maxTextureHeight;
    out.maxSimultaneousTextures = impl->caps.maxSimultaneousTextures;
    out.pixelShaderVersion = impl->caps.pixelShaderVersion;
    out.vertexShaderVersion = impl->caps.vertexShaderVersion;
}

void GraphicsD3D8::SetMode(int width, int height, bool* windowed)
{
    impl->SetMode(width, height, windowed);
}

void GraphicsD3D8::FlushTextures()
{
    impl->FlushTextures();
}

void GraphicsD3D8::BeginFrame()
{
    impl->BeginFrame();
}

void GraphicsD3D8::EndFrame()
{
    impl->EndFrame();
}

bool GraphicsD3D8::LastPresentUnchanged() const
{
    // Without a device nothing has been presented yet, so the answer is false.
    return impl->device && impl->device->LastPresentUnchanged();
}

void GraphicsD3D8::Present()
{
    impl->Present();
}

void GraphicsD3D8::Clear(Color color)
{
    impl->Clear(color);
}

void GraphicsD3D8::SetAlphaTest(int function, uint8_t reference)
{
    impl->SetAlphaTest(function, reference);
}

void GraphicsD3D8::SetBlendMode(int mode)
{
    // Setting the same mode again leaves the flag alone, so repeated calls do not mark the
    // material as out of date.
    if (mode != impl->blendMode)
        impl->materialOutOfDate = true;
    impl->blendMode = mode;
}

void GraphicsD3D8::SetColorMode(int mode)
{
    if (mode != impl->colorMode)
        impl->materialOutOfDate = true;
    impl->colorMode = mode;
}

void GraphicsD3D8::SetMaskTexture(Material* texture)
{
    impl->maskTexture = texture;
}

void GraphicsD3D8::DrawQuads(Material* texture, int count, const CanvasQuad* quads)
{
    impl->DrawQuads(texture, count, quads);
}

void GraphicsD3D8::DrawQuadsEx(int mode, Material* texture, Material* mask, int count,
                               const CanvasQuadEx* quads)
{
    impl->DrawQuadsEx(mode, texture, mask, count, quads);
}

void GraphicsD3D8::DrawLines(int count, const CanvasLine* lines)
{
    impl->DrawLines(count, lines);
}

void GraphicsD3D8::CaptureRect(ImageData& out, const IntRect& source, const IntPoint& size)
{
    impl->CaptureRect(out, source, size);
}

void GraphicsD3D8::CopyRectToImage(ImageData& image, const IntRect& source,
                                   const IntRect& destination)
{
    impl->CopyRectToImage(image, source, destination);
}

uint8_t* GraphicsD3D8::LockTexture(Material* texture, int* pitch)
{
    return impl->LockTexture(texture, pitch);
}

void GraphicsD3D8::UnlockTexture(Material* texture)
{
    impl->UnlockTexture(texture);
}
