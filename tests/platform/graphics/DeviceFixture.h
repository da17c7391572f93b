/*
 * Sets up a graphics device with a back buffer for tests, draws into it and reads single pixels
 * back. A test picks texture stages and blending, builds corners with Rect, passes them to
 * DrawQuads or DrawLines, and checks the result with Pixel. Both draw calls refill the same vertex
 * and index buffers, while render and stage states stay set from one draw to the next until
 * changed. ShadeInRuns stands apart from the device and runs a shader program directly on given
 * inputs.
 */
#pragma once

// A small windowless device and helpers that draw quads and lines through the
// same calls the renderer makes (vertex and index buffers, indexed draws).

#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/ShaderRun.h"
#include "platform/graphics/SurfaceLoader.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace gfxtest
{

using namespace platform;

// Each pixel's inputs shaded as draws shade them: in runs of
// kShaderRunPixels (the last one short), a run at a time.
inline std::vector<uint32_t> ShadeInRuns(const ShaderProgram& program,
                                         const std::vector<ShaderInputs>& pixels)
{
    EXPECT_TRUE(RunsASpanAtATime(program));
    std::vector<uint32_t> out(pixels.size());
    // One object serves all runs. Every lane is written again on each pass, so nothing from an
    // earlier run is left in the lanes past a short run's end.
    ShaderRunInputs run;
    for (size_t start = 0; start < pixels.size(); start += kShaderRunPixels)
    {
        // If a run held 8 pixels, 10 pixels would give counts of 8 and 2, and lanes 2 to 7 of the
        // second run would repeat pixel 8.
        run.count = int(std::min<size_t>(kShaderRunPixels, pixels.size() - start));
        for (int k = 0; k < kShaderRunPixels; ++k)
        {
            // Lanes past the run's end hold its first pixel's inputs.
            const ShaderInputs& in = pixels[start + size_t(k < run.count ? k : 0)];
            run.diffuse[k] = in.diffuse;
            run.specular[k] = in.specular;
            for (int s = 0; s < 4; ++s)
                run.tex[s][k] = in.tex[s];
        }
        RunShaderSpan(program, run, out.data() + start);
    }
    return out;
}

// Copied into the vertex buffer byte for byte, with its size of 40 bytes as the stride. The order
// and types of the fields must therefore agree with the format code given to CreateVertexBuffer
// and SetVertexShader.
struct Vertex
{
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v, u2, v2;
};

struct Corner
{
    float x, y, u, v;
};

class DeviceFixture
{
public:
    // Leaves the device ready to draw untextured quads on an opaque black back buffer. The checks
    // here are EXPECT, since GoogleTest's ASSERT macros return from the function and cannot be
    // used in a constructor.
    explicit DeviceFixture(int w = 64, int h = 64, int threads = 1,
                           Format format = Format::X8R8G8B8)
    {
        SystemConfig config;
        config.rasterThreads = threads;
        system = GraphicsSystem::Create(config);
        PresentParameters pp;
        pp.backBufferWidth = uint32_t(w);
        pp.backBufferHeight = uint32_t(h);
        pp.backBufferFormat = format;
        EXPECT_EQ(system->CreateDevice(0, nullptr, VertexProcessing::PureHardware, pp, device),
                  Result::Ok);
        // These sizes limit one draw call: 4096 vertices are 1024 quads or 2048 lines. 1024 quads
        // need 6144 indices, so the vertices run out first.
        device->CreateVertexBuffer(4096 * sizeof(Vertex), UsageDynamic, 0x2C4, Pool::Default, vb);
        device->CreateIndexBuffer(8192 * 2, UsageDynamic, Format::Index16, Pool::Default, ib);
        device->SetRenderState(RenderState::Lighting, 0);
        // With culling off, triangles are drawn whichever way their corners turn.
        device->SetRenderState(RenderState::CullMode, uint32_t(CullMode::None));
        UseDiffuseOnly();
        device->Clear(0xFF000000u);
    }

    // SelectArg2 passes on its second argument alone, so the Current in first place has no effect.
    // Disabling stage 1 ends the chain after stage 0. A texture set earlier stays bound but is not
    // used by stage 0.
    void UseDiffuseOnly()
    {
        Stage(0, StageOp::SelectArg2, StageArg::Current, StageArg::Diffuse, StageOp::SelectArg2,
              StageArg::Current, StageArg::Diffuse);
        Stage(1, StageOp::Disable, StageArg::Current, StageArg::Current, StageOp::Disable,
              StageArg::Current, StageArg::Current);
    }

    // Multiplies texture and vertex colour, in the alpha channel too, so an opaque white vertex
    // colour leaves the texels as they are.
    void UseTextureTimesDiffuse(const std::shared_ptr<DeviceTexture>& tex, bool linear = true)
    {
        device->SetTexture(0, tex);
        Stage(0, StageOp::Modulate, StageArg::Texture, StageArg::Diffuse, StageOp::Modulate,
              StageArg::Texture, StageArg::Diffuse);
        Stage(1, StageOp::Disable, StageArg::Current, StageArg::Current, StageOp::Disable,
              StageArg::Current, StageArg::Current);
        Filter(0, linear);
    }

    void Filter(uint32_t stage, bool linear)
    {
        auto f = uint32_t(linear ? TextureFilter::Linear : TextureFilter::Point);
        device->SetTextureStageState(stage, StageState::MagFilter, f);
        device->SetTextureStageState(stage, StageState::MinFilter, f);
        // The mip filter is Point even when linear is asked for, so two mip levels are never
        // blended together.
        device->SetTextureStageState(stage, StageState::MipFilter, uint32_t(TextureFilter::Point));
    }

    // The first three settings after the stage number are for colour, the last three for alpha.
    void Stage(uint32_t s, StageOp cop, StageArg c1, StageArg c2, StageOp aop, StageArg a1,
               StageArg a2)
    {
        device->SetTextureStageState(s, StageState::ColorOp, uint32_t(cop));
        device->SetTextureStageState(s, StageState::ColorArg1, uint32_t(c1));
        device->SetTextureStageState(s, StageState::ColorArg2, uint32_t(c2));
        device->SetTextureStageState(s, StageState::AlphaOp, uint32_t(aop));
        device->SetTextureStageState(s, StageState::AlphaArg1, uint32_t(a1));
        device->SetTextureStageState(s, StageState::AlphaArg2, uint32_t(a2));
    }

    // The result is source * alpha + destination * (1 - alpha): white at alpha 128 over black
    // gives about 128 in each colour channel. Blending stays on for later draws.
    void BlendAlpha()
    {
        device->SetRenderState(RenderState::AlphaBlendEnable, 1);
        device->SetRenderState(RenderState::BlendOp, uint32_t(BlendOp::Add));
        device->SetRenderState(RenderState::SrcBlend, uint32_t(BlendFactor::SrcAlpha));
        device->SetRenderState(RenderState::DestBlend, uint32_t(BlendFactor::InvSrcAlpha));
    }

    void BlendFunc(BlendOp op, BlendFactor src, BlendFactor dst)
    {
        device->SetRenderState(RenderState::AlphaBlendEnable, 1);
        device->SetRenderState(RenderState::BlendOp, uint32_t(op));
        device->SetRenderState(RenderState::SrcBlend, uint32_t(src));
        device->SetRenderState(RenderState::DestBlend, uint32_t(dst));
    }

    // Draws triangles (top-left, bottom-left, bottom-right) and (bottom-right,
    // top-right, top-left) of each quad, as the renderer orders them.
    void DrawQuads(const std::vector<std::array<Vertex, 4>>& quads)
    {
        void* p = nullptr;
        // Discarding drops what the previous draw left in the buffer. A failed ASSERT leaves only
        // this helper; the calling test goes on.
        ASSERT_EQ(vb->Lock(0, 0, &p, LockDiscard), Result::Ok);
        std::vector<Vertex> verts;
        for (const auto& q : quads)
            verts.insert(verts.end(), q.begin(), q.end());
        std::memcpy(p, verts.data(), verts.size() * sizeof(Vertex));
        vb->Unlock();
        std::vector<uint16_t> idx;
        for (size_t k = 0; k < quads.size(); ++k)
        {
            uint16_t b = uint16_t(4 * k);
            // Corners must come in the order Rect returns them: top-left, bottom-left,
            // bottom-right, top-right. The second quad, with b = 4, gets indices 4, 5, 6, 6, 7, 4.
            for (uint16_t d : {0, 1, 2, 2, 3, 0})
                idx.push_back(uint16_t(b + d));
        }
        ASSERT_EQ(ib->Lock(0, 0, &p, LockDiscard), Result::Ok);
        std::memcpy(p, idx.data(), idx.size() * 2);
        ib->Unlock();
        device->SetVertexShader(0x2C4);
        device->SetStreamSource(0, vb, sizeof(Vertex));
        device->SetIndices(ib, 0);
        device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, uint32_t(verts.size()), 0,
                                     uint32_t(2 * quads.size()));
    }

    // An axis-aligned quad covering pixels [x0, x1) x [y0, y1) with texels
    // [0, tw) x [0, th) of a texture of that size, shifted by half a pixel as
    // the renderer does.
    static std::array<Vertex, 4> Rect(float x0, float y0, float x1, float y1, uint32_t color,
                                      float u1 = 1, float v1 = 1, uint32_t secondary = 0)
    {
        // A quad for pixels 0 to 3 (x0 = 0, x1 = 4) gets its edges at -0.5 and 3.5. The whole
        // coordinates 0 to 3 then lie inside it and none falls on an edge.
        x0 -= 0.5f;
        y0 -= 0.5f;
        x1 -= 0.5f;
        y1 -= 0.5f;
        // Depth 0 and rhw 1 keep the quad flat, without perspective. Both sets of texture
        // coordinates are the same, so a second stage sees the same mapping as the first.
        return {Vertex{x0, y0, 0, 1, color, secondary, 0, 0, 0, 0},
                Vertex{x0, y1, 0, 1, color, secondary, 0, v1, 0, v1},
                Vertex{x1, y1, 0, 1, color, secondary, u1, v1, u1, v1},
                Vertex{x1, y0, 0, 1, color, secondary, u1, 0, u1, 0}};
    }

    // Draws each pair of vertices as a separate line, using the positions as given: the half-pixel
    // shift is made in Rect, not here.
    void DrawLines(const std::vector<std::array<Vertex, 2>>& lines)
    {
        void* p = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &p, LockDiscard), Result::Ok);
        std::vector<Vertex> verts;
        for (const auto& l : lines)
            verts.insert(verts.end(), l.begin(), l.end());
        std::memcpy(p, verts.data(), verts.size() * sizeof(Vertex));
        vb->Unlock();
        std::vector<uint16_t> idx;
        // Lines share no vertices, so the indices simply count up: two lines give 0, 1, 2, 3.
        for (size_t k = 0; k < 2 * lines.size(); ++k)
            idx.push_back(uint16_t(k));
        ASSERT_EQ(ib->Lock(0, 0, &p, LockDiscard), Result::Ok);
        std::memcpy(p, idx.data(), idx.size() * 2);
        ib->Unlock();
        device->SetVertexShader(0x2C4);
        device->SetStreamSource(0, vb, sizeof(Vertex));
        device->SetIndices(ib, 0);
        device->DrawIndexedPrimitive(PrimitiveType::LineList, 0, uint32_t(verts.size()), 0,
                                     uint32_t(lines.size()));
    }

    // The pixels are 0xAARRGGBB, row by row without padding, and there must be w * h of them. They
    // fill level 0; for any level count but 1, the smaller levels are then made from it with a box
    // filter.
    std::shared_ptr<DeviceTexture> MakeTexture(int w, int h, const std::vector<uint32_t>& argb,
                                               int levels = 1)
    {
        std::shared_ptr<DeviceTexture> tex;
        EXPECT_EQ(device->CreateTexture(uint32_t(w), uint32_t(h), uint32_t(levels), 0,
                                        Format::A8R8G8B8, Pool::Managed, tex),
                  Result::Ok);
        std::shared_ptr<DeviceSurface> s;
        tex->GetSurfaceLevel(0, s);
        IntRectLTRB r{0, 0, w, h};
        EXPECT_EQ(LoadSurfaceFromMemory(*s, nullptr, argb.data(), Format::A8R8G8B8, uint32_t(w * 4),
                                        r, ImageFilter::None, 0),
                  Result::Ok);
        if (levels != 1)
            FilterTexture(*tex, 0, ImageFilter::Box);
        return tex;
    }

    uint32_t Pixel(int x, int y) const { return BackBufferPixel(device->BackBuffer(), x, y); }

    // Members are destroyed in reverse order, so the fixture lets go of the buffers first, then
    // the device, and the system last.
    std::unique_ptr<GraphicsSystem> system;
    std::shared_ptr<GraphicsDevice> device;
    std::shared_ptr<DeviceVertexBuffer> vb;
    std::shared_ptr<DeviceIndexBuffer> ib;
};

// Each value must lie in 0 to 255, as nothing is masked: a green of 256 would set the lowest bit
// of red. Argb(255, 16, 32, 48) is 0xFF102030.
inline uint32_t Argb(int a, int r, int g, int b)
{
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// The shift is 24 for alpha, 16 for red, 8 for green and 0 for blue: Channel(0xFF102030, 16) is
// 16. Being signed, two results can be subtracted without wrapping round.
inline int Channel(uint32_t p, int shift)
{
    return int((p >> shift) & 255);
}

// Reads an 8-bit RGB or RGBA PNG as rows of 0xAARRGGBB.
bool ReadPng(const std::string& path, int& w, int& h, std::vector<uint32_t>& out);

} // namespace gfxtest
