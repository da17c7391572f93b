// Quad and line batching of GraphicsD3D8Impl: records become vertices in
// dynamic ring buffers and indexed triangle or line lists.

#include "framework/core/Exception.h"
#include "framework/graphics/GraphicsD3D8Impl.h"

#include <algorithm>
#include <cstring>

using platform::Result;

namespace
{

// With two-byte indices this gives 24576 entries, enough for 4096 quads at six each or 12288 lines
// at two each. The vertex buffers hold fewer, so on fresh buffers they set the batch size.
constexpr int kIndexBufferBytes = 0xC000;
// At 32 bytes a vertex this is 4096 vertices: 1024 quads or 2048 lines. That also keeps
// batch-relative indices well inside 16 bits.
constexpr int kQuadBufferBytes = 131072;
// At 40 bytes a vertex this is 64 vertices, or 16 quads.
constexpr int kQuadBufferExBytes = 2560;
// A long call whose remainder does not fit starts both buffers over instead of
// squeezing a few primitives into the tail.
constexpr int kMinimumBatch = 64;

} // namespace

// Reserves n elements at the write position, or from the start when a discard is pending or the
// tail is too short. With capacity 4096 and position 4000, a lock of 120 goes to 0 and discards,
// while one of 96 still appends. Callers must keep n within capacity, since the wrap does not
// check it.
void* DynamicBuffer::Lock(int n, Result& result)
{
    uint32_t flags;
    if (!discardPending && position + n <= capacity)
    {
        // No-overwrite promises the driver that elements already handed to earlier draws stay
        // untouched, so it need not wait for them. Appending strictly behind the previous lock is
        // what keeps that promise.
        flags = platform::LockNoOverwrite | platform::LockNoSysLock;
    }
    else
    {
        position = 0;
        discardPending = false;
        // Discard lets the driver supply fresh memory while pending draws keep reading the old
        // contents, which makes writing from 0 again possible without a stall.
        flags = platform::LockDiscard | platform::LockNoSysLock;
    }
    void* p = nullptr;
    result = buffer ? buffer->Lock(uint32_t(position * elementSize), uint32_t(n * elementSize), &p,
                                   flags)
                    : Result::InvalidCall;
    // Callers test only the pointer, so a failed lock must not leave one behind.
    if (platform::Failed(result))
        p = nullptr;
    lockedPointer = p;
    // The draw calls read lockStart after Unlock as their base vertex or first index, so it is
    // recorded before position moves on. Position advances even when the lock failed.
    lockStart = position;
    lockCount = n;
    position += n;
    return p;
}

// Skips the device call when the last lock gave no pointer, and clears the pointer so that a
// second Unlock does nothing. lockStart and lockCount stay valid for the draw.
void DynamicBuffer::Unlock()
{
    if (lockedPointer && buffer)
        buffer->Unlock();
    lockedPointer = nullptr;
}

// Makes the three ring buffers and, where supported, the pixel shaders. Default-pool resources do
// not survive a device reset, so they have to be created anew after one. Throws if a buffer cannot
// be made.
void GraphicsD3D8Impl::CreateBuffers()
{
    TRACE_BEGIN
    std::shared_ptr<platform::DeviceBuffer> ib;
    lastResult = device->CreateIndexBuffer(kIndexBufferBytes,
                                           platform::UsageWriteOnly | platform::UsageDynamic,
                                           platform::Format::Index16, platform::Pool::Default, ib);
    if (platform::Failed(lastResult) || !ib)
        throw GraphicsDeviceException("IDirect3DDevice8::CreateIndexBuffer failed.");
    // Assigning a fresh object resets position, pending discard and lock state along with the
    // buffer, so no offset from an earlier buffer carries over.
    indexBuffer = DynamicIndexBuffer{};
    indexBuffer.buffer = ib;
    indexBuffer.capacity = kIndexBufferBytes / 2;
    indexBuffer.elementSize = 2;
    indexBuffer.dynamic = true;

    // A missing vertex buffer would be bound and drawn from; it fails the same
    // way the index buffer does.
    auto makeVertices = [&](DynamicVertexBuffer& vb, int bytes, uint32_t format, int stride)
    {
        std::shared_ptr<platform::DeviceBuffer> buffer;
        lastResult = device->CreateVertexBuffer(uint32_t(bytes),
                                                platform::UsageWriteOnly | platform::UsageDynamic,
                                                format, platform::Pool::Default, buffer);
        if (platform::Failed(lastResult) || !buffer)
            throw GraphicsDeviceException("IDirect3DDevice8::CreateVertexBuffer failed.");
        vb = DynamicVertexBuffer{};
        vb.buffer = buffer;
        vb.capacity = bytes / stride;
        vb.elementSize = stride;
        vb.vertexFormat = format;
        vb.dynamic = true;
    };
    makeVertices(quadVertexBuffer, kQuadBufferBytes, kQuadVertexFormat, sizeof(QuadVertex));
    makeVertices(quadVertexBufferEx, kQuadBufferExBytes, kQuadVertexExFormat, sizeof(QuadVertexEx));
    // SetStream compares the addresses of the wrapper members, which stay the same when their
    // buffers are replaced. Without this reset it would take the new buffer for already bound and
    // skip it.
    currentStream = nullptr;

    // The major version sits in bits 8 to 15 and the minor in bits 0 to 7. A word ending in 0x0101
    // passes; a device reporting 0 compiles nothing and the handles keep their values.
    if (((caps.pixelShaderVersion >> 8) & 0xFF) != 0 && (caps.pixelShaderVersion & 0xFF) != 0)
        for (int i = 0; i < 7; ++i)
            pixelShaders[i] = CompilePixelShader(kShaderTexts[i]);
    TRACE_END("GraphicsD3D8Impl::CreateBuffers")
}

void GraphicsD3D8Impl::SetVertexFormat(uint32_t format)
{
    // The format goes to the device only when it differs from the last one sent. Code that changes
    // it elsewhere must keep currentVertexFormat in step.
    if (format != currentVertexFormat)
    {
        lastResult = device->SetVertexShader(format);
        currentVertexFormat = format;
    }
    lastResult = device->SetRenderState(platform::RenderState::Lighting, 0);
}

void GraphicsD3D8Impl::SetStream(const DynamicVertexBuffer& vb)
{
    if (currentStream == &vb)
        return;
    lastResult = device->SetStreamSource(0, vb.buffer, uint32_t(vb.elementSize));
    currentStream = &vb;
}

// Writes six indices a quad, counted from the batch's own first vertex; the base vertex given to
// SetIndices moves them to the right place. The second quad gets 4, 5, 6, 6, 7, 4: two triangles
// sharing a diagonal. A failed lock throws here, whereas a failed vertex lock only skips the
// batch.
void GraphicsD3D8Impl::WriteQuadIndices(int n)
{
    Result r;
    auto* idx = static_cast<uint16_t*>(indexBuffer.Lock(6 * n, r));
    lastResult = r;
    if (!idx)
        throw GraphicsDeviceException("IDirect3DIndexBuffer8::Lock failed.");
    for (int k = 0; k < n; ++k)
    {
        uint16_t b = uint16_t(4 * k);
        idx[6 * k + 0] = b;
        idx[6 * k + 1] = uint16_t(b + 1);
        idx[6 * k + 2] = uint16_t(b + 2);
        idx[6 * k + 3] = uint16_t(b + 2);
        idx[6 * k + 4] = uint16_t(b + 3);
        idx[6 * k + 5] = b;
    }
    indexBuffer.Unlock();
}

// Splits the quads into batches that fit both ring buffers, writing indices first, then vertices,
// then drawing. Does nothing while the device is lost or when there is nothing to draw.
void GraphicsD3D8Impl::DrawQuads(Material* texture, int count, const CanvasQuad* quads)
{
    TRACE_BEGIN
    if (lost || count <= 0 || !quads)
        return;
    SetVertexFormat(kQuadVertexFormat);
    SetStream(quadVertexBuffer);
    SetMaterial(texture);
    ApplyRenderStates(renderStateWord | 0x7000);
    float su = 1.0f;
    float sv = 1.0f;
    // Quad coordinates are in texels: on a 256-wide texture, u = 64 becomes 0.25. Without an
    // entry, or with a zero size, the factor stays 1 and the division is avoided.
    if (currentEntry && currentEntry->width > 0 && currentEntry->height > 0)
    {
        su = 1.0f / float(currentEntry->width);
        sv = 1.0f / float(currentEntry->height);
    }
    const float kx = scaledDrawing ? scaleX : 1.0f;
    const float ky = scaledDrawing ? scaleY : 1.0f;
    bool startedOver = false;
    while (count > 0)
    {
        // Whole quads that still fit in both buffers; fresh ones give min(4096, 1024) = 1024.
        int room = std::min((indexBuffer.capacity - indexBuffer.position) / 6,
                            (quadVertexBuffer.capacity - quadVertexBuffer.position) / 4);
        // With room for 40, a call of 30 uses the tail but a call of 50 starts over. With room for
        // 100, a call of 500 draws 100 first, then starts over for the other 400.
        if (room < count && room < kMinimumBatch && !startedOver)
        {
            indexBuffer.StartOver();
            quadVertexBuffer.StartOver();
            startedOver = true;
            continue;
        }
        // Reached only when starting over gained no room, as with a capacity of 0; without it the
        // loop would never end.
        if (room <= 0)
            break;
        int n = std::min(room, count);
        WriteQuadIndices(n);
        Result r;
        auto* v = static_cast<QuadVertex*>(quadVertexBuffer.Lock(4 * n, r));
        lastResult = r;
        if (v)
        {
            for (int q = 0; q < n; ++q)
            {
                const CanvasQuad& in = quads[q];
                for (int i = 0; i < 4; ++i)
                {
                    QuadVertex& o = v[4 * q + i];
                    // Direct3D 8 places pixel centres on whole coordinates, so the half-pixel
                    // shift lines texels up with pixels. It comes before scaling: x = 10 at scale
                    // 2 gives 19.
                    o.x = (in.x[i] - 0.5f) * kx;
                    o.y = (in.y[i] - 0.5f) * ky;
                    o.z = 0.0f;
                    // The positions are already in screen space; a reciprocal w of 1 leaves
                    // texture mapping without perspective.
                    o.rhw = 1.0f;
                    o.diffuse = in.color.ToARGB();
                    o.specular = in.secondaryColor.ToARGB();
                    o.u = in.u[i] * su;
                    o.v = in.v[i] * sv;
                }
            }
            quadVertexBuffer.Unlock();
            // Direct3D 8 takes the base vertex here rather than in the draw call. With lockStart
            // 400, index 5 reads vertex 405, so this must be sent again for each batch.
            lastResult =
                device->SetIndices(indexBuffer.buffer, uint32_t(quadVertexBuffer.lockStart));
            lastResult = device->DrawIndexedPrimitive(
                platform::PrimitiveType::TriangleList, 0, uint32_t(4 * n),
                uint32_t(indexBuffer.lockStart), uint32_t(2 * n));
        }
        // A lock that gave no pointer left the vertices unwritten: those quads
        // are skipped rather than drawn from stale memory.
        startedOver = false;
        // Runs even when the vertex lock failed, so the loop always moves towards its end.
        count -= n;
        quads += n;
    }
    TRACE_END("GraphicsD3D8Impl::DrawQuads")
}

// Like DrawQuads, but with a texture and a mask, each with its own coordinates. The small vertex
// buffer splits long calls: 40 quads go out as 16, 16 and 8, with a start-over between them.
void GraphicsD3D8Impl::DrawQuadsEx(int mode, Material* texture, Material* mask, int count,
                                   const CanvasQuadEx* quads)
{
    TRACE_BEGIN
    if (lost || count <= 0 || !quads)
        return;
    SetVertexFormat(kQuadVertexExFormat);
    SetStream(quadVertexBufferEx);
    SetMaterialPair(mode, texture, mask);
    ApplyRenderStates(renderStateWord | 0x7000);
    float su = 1.0f;
    float sv = 1.0f;
    float mu = 1.0f;
    float mv = 1.0f;
    // The two images may differ in size, so each coordinate set is scaled by its own entry.
    TextureCacheEntry* entry = FindMaterial(texture);
    TextureCacheEntry* maskEntry = FindMaterial(mask);
    if (entry && entry->width > 0 && entry->height > 0)
    {
        su = 1.0f / float(entry->width);
        sv = 1.0f / float(entry->height);
    }
    if (maskEntry && maskEntry->width > 0 && maskEntry->height > 0)
    {
        mu = 1.0f / float(maskEntry->width);
        mv = 1.0f / float(maskEntry->height);
    }
    const float kx = scaledDrawing ? scaleX : 1.0f;
    const float ky = scaledDrawing ? scaleY : 1.0f;
    // The two-texture buffer holds 16 quads, below the start-over threshold:
    // without the guard a call of more than 16 would start over for ever. Once
    // the buffers were just started over, what fits is drawn.
    bool startedOver = false;
    while (count > 0)
    {
        int room = std::min((indexBuffer.capacity - indexBuffer.position) / 6,
                            (quadVertexBufferEx.capacity - quadVertexBufferEx.position) / 4);
        if (room < count && room < kMinimumBatch && !startedOver)
        {
            indexBuffer.StartOver();
            quadVertexBufferEx.StartOver();
            startedOver = true;
            continue;
        }
        if (room <= 0)
            break;
        int n = std::min(room, count);
        WriteQuadIndices(n);
        Result r;
        auto* v = static_cast<QuadVertexEx*>(quadVertexBufferEx.Lock(4 * n, r));
        lastResult = r;
        if (v)
        {
            for (int q = 0; q < n; ++q)
            {
                const CanvasQuadEx& in = quads[q];
                for (int i = 0; i < 4; ++i)
                {
                    QuadVertexEx& o = v[4 * q + i];
                    o.x = (in.x[i] - 0.5f) * kx;
                    o.y = (in.y[i] - 0.5f) * ky;
                    o.z = 0.0f;
                    o.rhw = 1.0f;
                    o.diffuse = in.color.ToARGB();
                    o.specular = in.secondaryColor.ToARGB();
                    o.u = in.u[i] * su;
                    o.v = in.v[i] * sv;
                    o.u2 = in.u2[i] * mu;
                    o.v2 = in.v2[i] * mv;
                }
            }
            quadVertexBufferEx.Unlock();
            lastResult =
                device->SetIndices(indexBuffer.buffer, uint32_t(quadVertexBufferEx.lockStart));
            lastResult = device->DrawIndexedPrimitive(
                platform::PrimitiveType::TriangleList, 0, uint32_t(4 * n),
                uint32_t(indexBuffer.lockStart), uint32_t(2 * n));
        }
        // Allows the next pass to start over again, which a call longer than one bufferful needs.
        startedOver = false;
        count -= n;
        quads += n;
    }
    // Unlike DrawQuads, which leaves its material current, this drops the pair once the last batch
    // is drawn. The early return skips this, but it also comes before the pair is set.
    SetNoMaterial();
    TRACE_END("GraphicsD3D8Impl::DrawQuadsEx")
}

// Draws untextured lines through the same vertex buffer and format as DrawQuads, so both share one
// write position. Batching follows the same start-over rule.
void GraphicsD3D8Impl::DrawLines(int count, const CanvasLine* lines)
{
    TRACE_BEGIN
    if (count <= 0 || !lines || lost)
        return;
    SetVertexFormat(kQuadVertexFormat);
    SetStream(quadVertexBuffer);
    SetNoMaterial();
    ApplyRenderStates(0x7001);
    // The next quad draw must send its own blend and alpha-test word again, even
    // when it draws without a texture like the lines did.
    materialOutOfDate = true;
    const float kx = scaledDrawing ? scaleX : 1.0f;
    const float ky = scaledDrawing ? scaleY : 1.0f;
    bool startedOver = false;
    while (count > 0)
    {
        // A line takes two indices and two vertices, so fresh buffers give min(12288, 2048) = 2048
        // lines.
        int room = std::min((indexBuffer.capacity - indexBuffer.position) / 2,
                            (quadVertexBuffer.capacity - quadVertexBuffer.position) / 2);
        if (room < count && room < kMinimumBatch && !startedOver)
        {
            indexBuffer.StartOver();
            quadVertexBuffer.StartOver();
            startedOver = true;
            continue;
        }
        if (room <= 0)
            break;
        int n = std::min(room, count);
        Result r;
        auto* idx = static_cast<uint16_t*>(indexBuffer.Lock(2 * n, r));
        lastResult = r;
        if (!idx)
            throw GraphicsDeviceException("IDirect3DIndexBuffer8::Lock failed.");
        // Line ends are not shared, so the indices simply count up from the batch's first vertex.
        for (int k = 0; k < 2 * n; ++k)
            idx[k] = uint16_t(k);
        indexBuffer.Unlock();
        auto* v = static_cast<QuadVertex*>(quadVertexBuffer.Lock(2 * n, r));
        lastResult = r;
        if (v)
        {
            for (int k = 0; k < n; ++k)
            {
                const CanvasLine& in = lines[k];
                QuadVertex& a = v[2 * k];
                QuadVertex& b = v[2 * k + 1];
                // Ends are scaled without the half-pixel shift quads get: x1 = 10 at scale 2 gives
                // 20, not 19.
                a.x = in.x1 * kx;
                a.y = in.y1 * ky;
                a.z = 0.0f;
                a.rhw = 1.0f;
                a.diffuse = in.color1.ToARGB();
                b.x = in.x2 * kx;
                b.y = in.y2 * ky;
                b.z = 0.0f;
                b.rhw = 1.0f;
                b.diffuse = in.color2.ToARGB();
            }
            quadVertexBuffer.Unlock();
            lastResult =
                device->SetIndices(indexBuffer.buffer, uint32_t(quadVertexBuffer.lockStart));
            // The last argument counts primitives: 10 lines use 20 vertices and 20 indices but
            // pass 10.
            lastResult =
                device->DrawIndexedPrimitive(platform::PrimitiveType::LineList, 0, uint32_t(2 * n),
                                             uint32_t(indexBuffer.lockStart), uint32_t(n));
        }
        startedOver = false;
        count -= n;
        lines += n;
    }
    TRACE_END("GraphicsD3D8Impl::DrawLines")
}
