#pragma once

// The software graphics device: buffers, textures and surfaces in memory, the
// render and texture-stage states, pixel shaders, and a back buffer of 32-bit
// pixels that the rasteriser draws into. Draws and clears are queued and drawn
// together at present, when the back buffer is read, and before a texture that
// queued draws read is written. Presenting copies the back buffer (or a
// source rectangle of it) to the window through SDL, stretched to fit, or, when
// the window lends the back buffer its own pixels, only tells it what changed;
// with no window the device renders all the same.

#include "platform/graphics/DrawCoverage.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/GraphicsTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform
{

class Presenter;
class Rasteriser;
struct RasterState;
struct RasterVertex;
struct RowClip
{
    // Which pixels of each row a clipped flush may write: those of row y from
    // left[y] to right[y]; a row with left above right, and every row past
    // the end, keeps all its pixels.
    std::vector<int> left;
    std::vector<int> right;
};
struct ShaderProgram;

// One image of a texture level, an image surface or the back buffer. Pixels are
// kept as 32-bit B, G, R, A bytes whatever the format; locks of other formats go
// through a staging copy in the format's own layout.
class DeviceSurface
{
public:
    DeviceSurface(int width, int height, Format format, Pool pool);
    DeviceSurface(const DeviceSurface&) = delete;
    DeviceSurface& operator=(const DeviceSurface&) = delete;

    SurfaceDesc GetDesc() const;
    // Fails for a rectangle outside the surface and for block formats.
    Result LockRect(LockedRect& out, const IntRectLTRB* rect, uint32_t flags);
    Result UnlockRect();

    int Width() const { return width_; }
    int Height() const { return height_; }
    Format GetFormat() const { return format_; }
    uint32_t* Pixels() { return place_; }
    const uint32_t* Pixels() const { return place_; }
    // The pixels are read and drawn at `place` from now on (as many as the
    // surface holds, kept alive by the caller meanwhile), or in the surface's
    // own storage again (null); returns where they were. Nothing is copied:
    // the caller carries over what must be kept. The device draws its queued
    // draws into a kept picture this way, and its pictures straight into the
    // window's own pixels.
    uint32_t* MovePixels(uint32_t* place)
    {
        uint32_t* before = place_;
        place_ = place != nullptr ? place : pixels_.data();
        return before;
    }
    // Opaque formats read with alpha 255.
    bool Opaque() const { return opaque_; }
    // Called before the pixels change (a writing lock, a load): the device
    // finishes the draws it has queued that may read them.
    void SetWriteHook(std::function<void()> hook) { writeHook_ = std::move(hook); }
    void NotifyWrite() const
    {
        // The queued draws are finished (and set up) on the pixels as they
        // were, before the count moves on to the pixels that will be.
        if (writeHook_)
            writeHook_();
        ++version_;
        if (ownerWrites_)
            ++*ownerWrites_;
    }
    // Writes to this surface also count in `writes` (its texture's count).
    void ShareWrites(std::shared_ptr<uint64_t> writes) { ownerWrites_ = std::move(writes); }
    // Counts the writes announced through NotifyWrite: a draw that read the
    // surface at one version reads the same pixels again at that version.
    uint64_t Version() const { return version_; }

    // Blocks of kClearBlockSize × kClearBlockSize texels whose alpha is 0
    // throughout, one byte each (1: clear), row by row of blocks: a sampler
    // may skip what such a block gives, since a clear texel blended over the
    // target leaves it as it is. Null for opaque formats and while the surface
    // is locked. Made again after each announced write; call it on the thread
    // that writes the surface.
    static constexpr int kClearBlockShift = 3;
    static constexpr int kClearBlockSize = 1 << kClearBlockShift;
    const uint8_t* ClearBlocks() const;
    int ClearBlockColumns() const { return (width_ + kClearBlockSize - 1) >> kClearBlockShift; }
    // The first and last texel of each row whose alpha is not 0, two numbers
    // a row (first above last: the row is clear), made and kept like the
    // clear blocks.
    const int32_t* VisibleRows() const;
    // Likewise the first and last texel of each row's longest run of texels
    // of alpha 255.
    const int32_t* SolidRows() const;
    // The red, green and blue that every texel shares (a soft white sprite
    // whose alpha alone varies), or -1 when they differ or the surface is
    // locked. Made and kept like the clear blocks.
    int64_t UniformColour() const;
    // Where UniformColour is not -1, the texels' alphas, a byte each, row by
    // row, then kAlphaPadding clear bytes (a wide load near the end of the
    // last row stays inside them); null otherwise. A sprite whose alpha alone
    // is filtered reads a quarter of the texels' bytes this way. Made and
    // kept like the clear blocks.
    static constexpr size_t kAlphaPadding = 32;
    const uint8_t* UniformAlphas() const;

private:
    int width_;
    int height_;
    Format format_;
    Pool pool_;
    bool opaque_;
    std::vector<uint32_t> pixels_;
    uint32_t* place_; // where the pixels are: pixels_ unless they were moved
    std::vector<uint8_t> staging_;
    bool locked_ = false;
    bool lockReadOnly_ = false;
    IntRectLTRB lockRect_;
    std::function<void()> writeHook_;
    mutable uint64_t version_ = 0;
    std::shared_ptr<uint64_t> ownerWrites_;
    mutable std::vector<uint8_t> clearBlocks_;
    mutable std::vector<int32_t> visibleRows_;
    mutable std::vector<int32_t> solidRows_;
    mutable uint64_t clearBlocksVersion_ = UINT64_MAX;
    mutable int64_t uniformColour_ = -1;
    mutable uint64_t uniformColourVersion_ = UINT64_MAX;
    mutable std::vector<uint8_t> uniformAlphas_;
    mutable uint64_t uniformAlphasVersion_ = UINT64_MAX;
};

class DeviceTexture
{
public:
    DeviceTexture(int width, int height, int levels, Format format, Pool pool, uint32_t id);

    int GetLevelCount() const { return static_cast<int>(levels_.size()); }
    Result GetLevelDesc(int level, SurfaceDesc& out) const;
    Result GetSurfaceLevel(int level, std::shared_ptr<DeviceSurface>& out);
    Result LockRect(int level, LockedRect& out, const IntRectLTRB* rect, uint32_t flags);
    Result UnlockRect(int level);

    uint32_t Id() const { return id_; }
    Format GetFormat() const { return format_; }
    const DeviceSurface& Level(int i) const { return *levels_[i]; }
    DeviceSurface& Level(int i) { return *levels_[i]; }
    // The writes announced to any of its levels: a draw that read the texture
    // at one count reads the same texels again at that count.
    uint64_t Writes() const { return *writes_; }

private:
    Format format_;
    uint32_t id_;
    std::vector<std::shared_ptr<DeviceSurface>> levels_;
    std::shared_ptr<uint64_t> writes_ = std::make_shared<uint64_t>(0);
};

class DeviceBuffer
{
public:
    DeviceBuffer(uint32_t bytes, uint32_t usage, uint32_t formatOrFvf, uint32_t id, bool isIndex,
                 std::shared_ptr<SystemShared> shared);

    Result Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags);
    Result Unlock();

    uint32_t Id() const { return id_; }
    uint32_t Bytes() const { return static_cast<uint32_t>(data_.size()); }
    const uint8_t* Data() const { return data_.data(); }
    uint32_t FormatCode() const { return format_; }

private:
    std::vector<uint8_t> data_;
    [[maybe_unused]] uint32_t usage_;
    uint32_t format_;
    uint32_t id_;
    bool isIndex_;
    bool locked_ = false;
    std::shared_ptr<SystemShared> shared_;
};

using DeviceIndexBuffer = DeviceBuffer;
using DeviceVertexBuffer = DeviceBuffer;

// An assembled shader: our own token stream (see ShaderAssembler.h).
struct ShaderCode
{
    std::vector<uint32_t> tokens;
    const void* GetBufferPointer() const { return tokens.data(); }
    uint32_t GetBufferSize() const { return static_cast<uint32_t>(tokens.size() * 4); }
};

class GraphicsDevice
{
public:
    GraphicsDevice(std::shared_ptr<SystemShared> shared, uint32_t adapter, VertexProcessing vp,
                   const PresentParameters& params);
    ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    Result GetDeviceCaps(DeviceCaps& out) const;
    uint32_t GetAvailableTextureMem() const;
    Result Reset(PresentParameters& params);
    Result TestCooperativeLevel();
    Result BeginScene();
    Result EndScene();
    // Clears the whole render target (no depth or stencil here).
    Result Clear(uint32_t argb);
    // Presents the whole back buffer, or the source rectangle stretched over the window.
    Result Present(const IntRectLTRB* source);

    Result SetRenderState(RenderState state, uint32_t value);
    Result SetTextureStageState(uint32_t stage, StageState state, uint32_t value);
    Result SetTexture(uint32_t stage, const std::shared_ptr<DeviceTexture>& texture);
    Result SetMaterial(const MaterialColors& material);
    Result CreatePixelShader(const uint32_t* tokens, uint32_t& handle);
    Result SetPixelShader(uint32_t handle);
    Result DeletePixelShader(uint32_t handle);
    Result SetVertexShader(uint32_t fvf);
    Result SetStreamSource(uint32_t stream, const std::shared_ptr<DeviceVertexBuffer>& buffer,
                           uint32_t stride);
    Result SetIndices(const std::shared_ptr<DeviceIndexBuffer>& buffer, uint32_t baseVertex);
    Result DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                uint32_t startIndex, uint32_t primitiveCount);

    Result CreateIndexBuffer(uint32_t bytes, uint32_t usage, Format format, Pool pool,
                             std::shared_ptr<DeviceIndexBuffer>& out);
    Result CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool,
                              std::shared_ptr<DeviceVertexBuffer>& out);
    // levels 0 makes the full chain down to 1 x 1.
    Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                         Format format, Pool pool, std::shared_ptr<DeviceTexture>& out);
    Result GetRenderTarget(std::shared_ptr<DeviceSurface>& out);
    Result CreateImageSurface(uint32_t width, uint32_t height, Format format,
                              std::shared_ptr<DeviceSurface>& out);

    // The back buffer for tests and screenshots (B, G, R, A bytes per pixel),
    // with every queued draw in it.
    const DeviceSurface& BackBuffer();
    // Writes the back buffer, or a rectangle of it, as an RGB PNG.
    bool WriteBackBufferPng(const std::string& path, const IntRectLTRB* source = nullptr);
    // Draws everything queued.
    void Flush();
    bool IsLost() const { return lost_; }
    // The last Present showed the picture that was already on screen.
    bool LastPresentUnchanged() const { return lastPresentUnchanged_; }
    // Presents whose frame was drawn again only where it differs from the
    // frame shown before it.
    uint64_t PartialRedraws() const { return dirtyFlushes_; }
    // Presents whose frame was drawn from the kept picture of the draws it
    // begins with, only its later draws run.
    uint64_t PrefixRedraws() const { return prefixFlushes_; }
    // The pixels drawn again for the pictures presented so far: the whole
    // target for a frame drawn whole, the part that may have changed for one
    // drawn in part, none for a frame that repeats the picture on screen.
    uint64_t PixelsRedrawn() const { return pixelsRedrawn_; }
    // Pictures that went to the window (none without one) and the pixels
    // copied to it for them.
    uint64_t WindowPresents() const;
    uint64_t WindowPixelsCopied() const;
    const PresentParameters& Parameters() const { return params_; }
    CallLog& Calls() { return shared_->log; }

private:
    void Log(const char* fmt, ...);
    void ApplyParameters(const PresentParameters& params);

    std::shared_ptr<SystemShared> shared_;
    uint32_t adapter_;
    [[maybe_unused]] VertexProcessing processing_;
    PresentParameters params_;
    DeviceCaps caps_;
    bool lost_ = false;
    bool inScene_ = false;
    uint32_t nextId_ = 1;

    std::shared_ptr<DeviceSurface> backBuffer_;
    std::array<uint32_t, static_cast<size_t>(RenderState::Count)> renderStates_{};
    std::array<std::array<uint32_t, static_cast<size_t>(StageState::Count)>, 8> stageStates_{};
    std::array<std::shared_ptr<DeviceTexture>, 8> textures_;
    std::vector<std::shared_ptr<ShaderProgram>> shaders_; // handle - 1
    uint32_t currentShader_ = 0;
    uint32_t fvf_ = 0;
    std::shared_ptr<DeviceVertexBuffer> stream_;
    uint32_t streamStride_ = 0;
    std::shared_ptr<DeviceIndexBuffer> indices_;
    uint32_t baseVertex_ = 0;
    MaterialColors material_;

    std::shared_ptr<Rasteriser> rasteriser_;
    std::unique_ptr<Presenter> presenter_;

    // Scratch of DrawIndexedPrimitive, kept from draw to draw so that a frame
    // of many small draws allocates nothing: the converted vertices, their
    // order, the slot of each buffer vertex already converted (-1: not yet;
    // reset after each draw through drawSlotsUsed_) and the objects the draw
    // keeps alive.
    std::vector<RasterVertex> drawVertices_;
    std::vector<uint32_t> drawOrder_;
    std::vector<int32_t> drawSlots_;
    std::vector<uint32_t> drawSlotsUsed_;
    std::vector<std::shared_ptr<const void>> drawKeep_;

    // What the frame since the last present draws, as a hash of everything
    // its pixels depend on: the clear colour, each draw's states, vertices,
    // and the identity and version of the textures it reads. A frame with a
    // full clear that hashes like the frame on screen is the same picture. A
    // frame without one draws over the last picture: once the same draws have
    // been seen to leave the picture as it was (compared pixel for pixel),
    // they do so every time. Either way its draws are dropped (or finished, if
    // part was drawn already) and nothing is uploaded or shown. Frames with a
    // pixel shader are compared like the others: its handle names its program.
    void HashFrame(const void* data, size_t bytes);
    static uint64_t HashBytes(uint64_t seed, const void* data, size_t bytes);
    uint64_t frameHash_ = 0;
    bool frameCleared_ = false;
    uint64_t flushesAtClear_ = 0;
    uint64_t flushesAtPresent_ = 0;
    bool shownValid_ = false;
    bool shownCleared_ = false;
    bool shownSteady_ = false; // the shown frame's draws leave the picture as it is
    uint64_t shownHash_ = 0;
    IntRectLTRB shownRect_{};
    std::vector<uint32_t> shownPixels_; // kept while the same draws repeat
    bool lastPresentUnchanged_ = false;

    // Each draw of the frame since its clear, and of the frame shown last: its
    // hash (as in the frame's hash) and the pixels it may reach. A frame that
    // clears like the shown one and differs from it in a few draws is drawn
    // again only where those draws reach (FlushDirty).
    struct DrawRecord
    {
        uint64_t hash;
        int left;
        int top;
        int right;
        int bottom;
        int32_t shape; // in the frame's shapes, or -1
        size_t queued; // the rasteriser's queue once the draw joined it
    };
    // A draw that takes its pixels' alpha from one texture's texels and
    // blends by it (a sprite): where that texture is clear the draw changes
    // nothing, and a partial redraw need not reach there. Its triangles and
    // texture are kept with the frame's records for that.
    struct DrawShape
    {
        std::shared_ptr<const DeviceTexture> texture;
        uint64_t version; // of the texture's first level when drawn
        uint32_t coordinateSet;
        uint32_t firstVertex;
        uint32_t firstIndex;
        uint32_t triangles;
        // Where its texels are solid the draw gives the texel whatever the
        // pixel held (its colour's alpha is 255, no alpha test, no triangle
        // culled): a draw of the same texture over the same pixels hides
        // all that was drawn there before it.
        bool hides;
    };
    struct FrameShapes
    {
        std::vector<DrawShape> shapes;
        std::vector<RasterVertex> vertices;
        std::vector<uint32_t> indices;
        // The pixels each shape may change, once found (kept with the draw
        // while it repeats from frame to frame); the storage keeps its room.
        std::vector<CoverageRows> coverage;
        std::vector<uint8_t> covered; // 0: not found yet, 1: found, 2: cannot be told
        // The pixels each shape that hides sets whatever they held, likewise.
        std::vector<CoverageRows> solid;
        std::vector<uint8_t> solidFound;
        void Clear();
    };
    // The shape of the draw being made, or -1: a sprite whose pixels outside
    // the texture's clear parts are all it can change.
    int32_t RecordShape(PrimitiveType type, const RasterState& state,
                        const std::vector<RasterVertex>& verts, const std::vector<uint32_t>& order);
    void RecordDraw(uint64_t hash, const std::vector<RasterVertex>& verts, int32_t shape);
    // Marks the pixels an unpaired draw may change into dirtyClip_, and its
    // bounds into dirtyRects_ (its rows' reach into dirtyRectRows_); the
    // pixels that `hiders` set whatever they held are left out (each hides
    // the draws before it in the frame the draw belongs to: `shownOrder`
    // picks the shown frame's order over this frame's). `index` is the
    // draw's place in its frame.
    // With a `hiderLimit`, the pixels are marked into dirtyPrefixClip_
    // instead, and hiders from that place on are left out (a change to the
    // kept prefix must reach the kept picture even where later draws hide it).
    void MarkDirty(const DrawRecord& draw, size_t index, FrameShapes& shapes, bool shownOrder,
                   size_t hiderLimit);
    // This frame's unchanged draws that hide what is under them, in order:
    // their place in this frame and in the shown one, and their solid pixels.
    struct Hider
    {
        size_t frameIndex;
        size_t shownIndex;
        const CoverageRows* rows;
    };
    std::vector<Hider> dirtyHiders_;
    std::vector<CoverageRows> dirtyRows_; // each unpaired draw's that a hider cuts, once cut
    size_t dirtyRowsUsed_ = 0;
    // Draws the queue where this frame's draws differ from the shown frame's;
    // dirtyBounds_ then bounds the pixels that may have changed. False, with
    // nothing drawn, when so much changed that the frame is better drawn whole.
    bool FlushDirty();
    // The clips that the changes are drawn again under: one interval a row,
    // or a clip for each group of changes (see DirtyClips in the source).
    std::span<const RowClip> DirtyClips();
    // How many of this frame's first draws can be paired with the kept
    // picture's, by place (0: the kept picture cannot be used).
    size_t UsablePrefix() const;
    // How many of this frame's first draws repeat the shown frame's, when
    // their picture is worth keeping (0: it is not).
    size_t SharedPrefix() const;
    // The queue holds this frame's draws alone, none drawn yet.
    bool QueueHoldsFrameAlone() const;
    // Brings the kept picture up to date where the prefix changed
    // (dirtyPrefixClip_), then draws the later draws under `clips` over it:
    // each band of rows of the back buffer takes the kept picture's pixels
    // under the clips just before the draws over them run.
    void RedrawPrefix(size_t prefix, std::span<const RowClip> clips);
    static int64_t ClipArea(const RowClip& clip);
    // Widens each row of `clip` to take in that row of `rows`.
    static void WidenClip(RowClip& clip, const CoverageRows& rows);
    // The changed pixels as clips of neighbouring columns (strips of
    // kStripWidth, neighbours joined where little lies between them) in
    // dirtyStripClips_; returns the pixels they let through.
    int64_t StripClips();
    static constexpr int kStripWidth = 32;
    static constexpr int64_t kStripShare = 4; // strips for changes past 1/kStripShare of the target
    static constexpr int64_t kStripMergeSlack = 4; // pixels a row that a join may add
    std::vector<RowClip> dirtyStripClips_;
    size_t dirtyStripsUsed_ = 0;
    // StripClips' scratch, strip by strip: each strip's interval of each
    // row, where runs of strips crossed whole begin (+1) and end (-1), and
    // the runs each row is in.
    std::vector<int> stripLeft_;
    std::vector<int> stripRight_;
    std::vector<int32_t> stripWhole_;
    std::vector<int32_t> stripCrossing_;
    RowClip dirtyPrefixClip_;
    std::vector<DrawRecord> frameDraws_;
    std::vector<DrawRecord> shownDraws_;
    FrameShapes frameShapes_;
    FrameShapes shownShapes_;
    // What the frame starts from: the clear's value, or kCoverBase for a draw
    // that covers the whole target.
    static constexpr uint64_t kCoverBase = uint64_t(1) << 32;
    uint64_t frameBase_ = 0;
    uint64_t shownBase_ = 0;
    bool shownDrawsValid_ = false;
    uint64_t shownVersion_ = 0;
    // FlushDirty's scratch, kept from frame to frame.
    std::vector<std::pair<uint64_t, uint32_t>> dirtySorted_;
    std::vector<uint32_t> dirtyTaken_;
    std::vector<int32_t> dirtyPair_;
    std::vector<uint32_t> dirtyTails_;
    std::vector<int32_t> dirtyPrev_;
    std::vector<bool> dirtyFrameKept_;
    std::vector<bool> dirtyShownKept_;
    RowClip dirtyClip_;
    // The changed draws in groups whose bounds overlap no other group's, and
    // the clip of each group's rows (see FlushDirty). A changed draw whose
    // rows reach less than its bounds has them in dirtyRectRows_ (null: all).
    std::vector<IntRectLTRB> dirtyRects_;
    std::vector<const CoverageRows*> dirtyRectRows_;
    std::vector<IntRectLTRB> dirtyGroups_;
    std::vector<RowClip> dirtyGroupClips_;
    IntRectLTRB dirtyBounds_{};
    // The rectangles (right and bottom exclusive) that hold every pixel the
    // last partial redraw may have changed: the groups', or the bounds.
    static constexpr size_t kMaxParts = 8;
    std::vector<IntRectLTRB> dirtyParts_;
    int64_t dirtyArea_ = 0; // pixels inside dirtyClip_
    // The clips the last partial redraw drew under (dirtyClip_, the strips' or
    // the groups'), and the pixels inside them.
    std::span<const RowClip> dirtyDrawnClips_;
    int64_t dirtyDrawnArea_ = 0;
    uint64_t pixelsRedrawn_ = 0;
    // A busy frame is told before its changes are traced pixel by pixel: the
    // bounds' area of the changed draws (both frames') of the last traced
    // frame that passed the whole-redraw share. A frame whose changed draws
    // reach as much is drawn whole at once, but every kBusyRetrace-th such
    // frame is traced again, so that a scene whose draws grew apart is seen.
    static int64_t BoundsArea(const DrawRecord& d);
    static constexpr int kBusyRetrace = 8;
    int64_t busyBounds_ = INT64_MAX;
    int busyGuesses_ = 0;
    uint64_t dirtyFlushes_ = 0;

    // A frame drawn whole that begins with the same draws as a frame before
    // it (the world map and its sea under drifting clouds) starts from
    // the picture those draws left, kept from that frame, and runs only its
    // later draws. The kept picture is that of the first prefixHashes_.size()
    // draws over prefixBase_; it is taken again when the frame shares more
    // draws with the shown one than the kept picture holds.
    void FlushWhole();
    static constexpr int64_t kPrefixWorth = 2; // times the target's pixels
    // A frame with a usable kept picture whose changes reach this share of
    // the target (in percent) is drawn whole from it rather than in part.
    static constexpr int64_t kPrefixWholePercent = 100;
    std::vector<uint32_t> prefixPixels_;
    std::vector<uint64_t> prefixHashes_;
    uint64_t prefixBase_ = 0;
    int prefixWidth_ = 0;
    uint64_t prefixFlushes_ = 0;
};

} // namespace platform
