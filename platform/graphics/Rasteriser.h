#pragma once

// The software rasteriser behind the graphics device. Triangles and lines of
// pre-transformed vertices go into a 32-bit render target:
// - pixel centres lie on integer coordinates and a top-left fill rule decides
//   the pixels on shared edges, so two triangles of a quad cover each pixel once;
// - attributes are interpolated as fixed-point planes and every colour step is
//   integer arithmetic with fixed rounding, so the same calls give the same
//   bytes on every run and every machine;
// - textures are sampled point or bilinear with clamped addressing, from the
//   mip level a triangle's texel density asks for;
// - the texture-stage cascade or a ps.1.1 program makes the colour, then the
//   alpha test and the blend functions write it.
// Draws are queued and drawn together when the picture is needed (present,
// capture, a texture about to change): the rows are cut into bands shared out
// among worker threads, once per flush. Each band sees every draw in order, so
// the result does not depend on the threads.

#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/GraphicsTypes.h"

#include <memory>
#include <span>
#include <vector>

namespace platform
{

struct ShaderProgram;
class WorkerPool;

struct RasterVertex
{
    float x = 0;
    float y = 0;
    uint32_t diffuse = 0;
    uint32_t specular = 0;
    float uv[2][2] = {};
};

struct RasterStage
{
    StageOp colorOp = StageOp::Disable;
    StageOp alphaOp = StageOp::Disable;
    StageArg colorArg1 = StageArg::Texture;
    StageArg colorArg2 = StageArg::Current;
    StageArg alphaArg1 = StageArg::Texture;
    StageArg alphaArg2 = StageArg::Current;
    TextureFilter magFilter = TextureFilter::Point;
    TextureFilter minFilter = TextureFilter::Point;
    TextureFilter mipFilter = TextureFilter::None;
    uint32_t texCoordIndex = 0;
    const DeviceTexture* texture = nullptr;
};

struct RasterState
{
    bool blendEnable = false;
    BlendOp blendOp = BlendOp::Add;
    BlendFactor srcBlend = BlendFactor::One;
    BlendFactor destBlend = BlendFactor::Zero;
    bool alphaTest = false;
    CompareFunc alphaFunc = CompareFunc::Always;
    uint32_t alphaRef = 0;
    CullMode cull = CullMode::CounterClockwise;
    FillMode fill = FillMode::Solid;
    RasterStage stages[8];
    const ShaderProgram* shader = nullptr;
};

class Rasteriser
{
public:
    explicit Rasteriser(int threads);
    ~Rasteriser();

    // Draws are queued and drawn together at Flush: one pass over the rows,
    // shared out among the workers once per flush rather than once per draw.
    // The queue keeps a copy of what `keepAlive` holds (the textures and shader
    // a draw reads); the caller flushes before anything a queued draw reads
    // changes. The queue's storage outlives the flush: a steady stream of
    // frames allocates nothing once the first frames have sized it.
    // indices: three vertex numbers per triangle. A draw that reaches no
    // pixel of its target (no triangles, or wholly off it) is not queued.
    void QueueTriangles(DeviceSurface& target, const RasterState& state,
                        const RasterVertex* vertices, const uint32_t* indices, int triangleCount,
                        std::span<const std::shared_ptr<const void>> keepAlive);
    // indices: two vertex numbers per line. The last pixel of a line is not drawn.
    void QueueLines(DeviceSurface& target, const RasterState& state, const RasterVertex* vertices,
                    const uint32_t* indices, int lineCount,
                    std::span<const std::shared_ptr<const void>> keepAlive);
    void QueueClear(DeviceSurface& target, uint32_t value);
    // The draw queued last sets every pixel of `target` to a colour of its own,
    // whatever the pixel held: an opaque rectangle over the whole target,
    // without alpha test or shader, and without blending or alpha-blended
    // with alpha 255 everywhere (a solid picture).
    bool LastCoversTarget(const DeviceSurface& target);
    // Drops the queued commands on the last command's target that come before
    // it (when it covers the target, nothing they draw shows); commands on
    // other targets keep their order.
    void DropHiddenByLast();
    void Flush();
    // Flush, writing only the pixels the clip lets through. Each pixel drawn
    // is the very pixel a whole flush would give: the caller uses it to draw
    // again only the part of a picture that changed.
    void FlushClipped(const RowClip& clip);
    // The same through several clips, which let through no pixel in common:
    // one flush, each band of rows drawn under each clip that reaches it.
    // With `start`, a picture of `target`'s size, the pixels of `target` the
    // clips let through are first set to the picture's, band by band just
    // before the draws over them (while they are at hand in the cache).
    void FlushClipped(std::span<const RowClip> clips, DeviceSurface* target = nullptr,
                      const uint32_t* start = nullptr);
    // Drops the queue (the surface it draws into is going away).
    void Discard();
    // Draws, or drops, the first `count` queued commands; the others stay
    // queued in their order. Drawn apart, the two parts give each pixel the
    // very steps one flush of them all would.
    void FlushFirst(size_t count);
    // The same under clips that share no pixel (as FlushClipped).
    void FlushFirst(size_t count, std::span<const RowClip> clips);
    void DropFirst(size_t count);
    bool Pending() const { return queued_ != head_; }
    size_t Queued() const { return queued_ - head_; }
    // A queued draw samples `texture`.
    bool Reads(const DeviceTexture& texture) const;
    // How many flushes have drawn something so far.
    uint64_t FlushCount() const { return flushes_; }

    // Queue and flush at once.
    void DrawTriangles(DeviceSurface& target, const RasterState& state,
                       const RasterVertex* vertices, const uint32_t* indices, int triangleCount);
    void DrawLines(DeviceSurface& target, const RasterState& state, const RasterVertex* vertices,
                   const uint32_t* indices, int lineCount);

    int Threads() const;

private:
    struct Command;
    // The next free command of the arena, reset; it joins the queue at Commit.
    Command& NextCommand(int kind, DeviceSurface& target,
                         std::span<const std::shared_ptr<const void>> keepAlive);
    void Commit();
    void LimitQueue();
    // Runs the queue, under the clips when there are any (they share no
    // pixel), and empties it.
    void Run(std::span<const RowClip> clips, DeviceSurface* target = nullptr,
             const uint32_t* start = nullptr);

    struct BandItem;

    std::unique_ptr<WorkerPool> pool_;
    // The arena of commands: those from head_ to queued_ are the queue, the
    // rest are spares whose storage (set-ups, line pixels) the next draws
    // reuse. A frame's draws take the commands in drawing order from the
    // first, so each keeps the room its like needed the frame before: the
    // first of the queue drawn or dropped apart (FlushFirst, DropFirst) move
    // head_ on rather than the commands, which keeps that order.
    std::vector<std::unique_ptr<Command>> commands_;
    size_t head_ = 0;
    size_t queued_ = 0;
    // What each band of rows draws at a flush; kept, with its room, between flushes.
    std::vector<std::vector<BandItem>> bins_;
    uint64_t flushes_ = 0;
    // The last call to queue a draw queued it (one that reaches no pixel is
    // dropped): LastCoversTarget speaks of that call's draw alone.
    bool lastQueued_ = false;
    // Under clips: the widest interval of each band's rows, of all clips and
    // of each clip (clip by clip, band by band).
    std::vector<int> bandLeft_;
    std::vector<int> bandRight_;
    std::vector<int> clipLeft_;
    std::vector<int> clipRight_;
};

} // namespace platform
