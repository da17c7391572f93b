#include "platform/graphics/GraphicsDevice.h"

#include "platform/graphics/Presenter.h"
#include "platform/graphics/Rasteriser.h"
#include "platform/graphics/ShaderAssembler.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace platform
{

// ---------------------------------------------------------------------------
// Formats

const char* FormatName(Format f)
{
    static const char* names[] = {"Unknown",  "R8G8B8",   "A8R8G8B8", "X8R8G8B8", "R5G6B5",
                                  "X1R5G5B5", "A1R5G5B5", "A4R4G4B4", "R3G3B2",   "A8",
                                  "A8R3G3B2", "X4R4G4B4", "Dxt1",     "Dxt2",     "Dxt3",
                                  "Dxt4",     "Dxt5",     "Index16"};
    size_t i = static_cast<size_t>(f);
    return i < sizeof names / sizeof names[0] ? names[i] : "?";
}

int FormatBytesPerPixel(Format f)
{
    switch (f)
    {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        return 4;
    case Format::R8G8B8:
        return 3;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::X4R4G4B4:
    case Format::A8R3G3B2:
    case Format::Index16:
        return 2;
    case Format::R3G3B2:
    case Format::A8:
        return 1;
    default:
        return 0;
    }
}

bool IsBlockFormat(Format f)
{
    return f == Format::Dxt1 || f == Format::Dxt2 || f == Format::Dxt3 || f == Format::Dxt4 ||
           f == Format::Dxt5;
}

uint32_t FormatSurfaceBytes(Format f, int w, int h)
{
    if (IsBlockFormat(f))
    {
        uint32_t blocks = uint32_t((w + 3) / 4) * uint32_t((h + 3) / 4);
        return blocks * (f == Format::Dxt1 ? 8u : 16u);
    }
    return uint32_t(w) * uint32_t(h) * uint32_t(FormatBytesPerPixel(f));
}

namespace
{

bool OpaqueFormat(Format f)
{
    switch (f)
    {
    case Format::X8R8G8B8:
    case Format::R8G8B8:
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::X4R4G4B4:
    case Format::R3G3B2:
        return true;
    default:
        return false;
    }
}

} // namespace

// The conversions live with the surface loader.
void DecodeRow(Format format, const uint8_t* src, uint32_t* dst, int count);
void EncodeRow(Format format, const uint32_t* src, uint8_t* dst, int count);

// ---------------------------------------------------------------------------
// Surfaces and textures

DeviceSurface::DeviceSurface(int width, int height, Format format, Pool pool)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format), pool_(pool),
      opaque_(OpaqueFormat(format)), pixels_(size_t(width_) * height_, opaque_ ? 0xFF000000u : 0u),
      place_(pixels_.data())
{
}

const uint8_t* DeviceSurface::ClearBlocks() const
{
    if (opaque_ || locked_)
        return nullptr;
    if (clearBlocksVersion_ != version_)
    {
        const int columns = ClearBlockColumns();
        const int rows = (height_ + kClearBlockSize - 1) >> kClearBlockShift;
        clearBlocks_.assign(size_t(columns) * size_t(rows), 1);
        visibleRows_.resize(size_t(height_) * 2);
        solidRows_.resize(size_t(height_) * 2);
        for (int y = 0; y < height_; ++y)
        {
            const uint32_t* row = place_ + size_t(y) * size_t(width_);
            uint8_t* blocks = clearBlocks_.data() + size_t(y >> kClearBlockShift) * size_t(columns);
            int32_t first = INT32_MAX;
            int32_t last = INT32_MIN;
            int32_t solidFirst = INT32_MAX;
            int32_t solidLast = INT32_MIN;
            int32_t run = -1; // where the current run of solid texels began
            for (int x = 0; x < width_; ++x)
            {
                const uint32_t alpha = row[x] >> 24;
                if (alpha)
                {
                    blocks[x >> kClearBlockShift] = 0;
                    first = std::min(first, int32_t(x));
                    last = int32_t(x);
                }
                if (alpha == 255)
                {
                    if (run < 0)
                        run = x;
                    if (solidFirst > solidLast || x - run > solidLast - solidFirst)
                    {
                        solidFirst = run;
                        solidLast = x;
                    }
                }
                else
                {
                    run = -1;
                }
            }
            visibleRows_[2 * size_t(y)] = first;
            visibleRows_[2 * size_t(y) + 1] = last;
            solidRows_[2 * size_t(y)] = solidFirst;
            solidRows_[2 * size_t(y) + 1] = solidLast;
        }
        clearBlocksVersion_ = version_;
    }
    return clearBlocks_.data();
}

const int32_t* DeviceSurface::VisibleRows() const
{
    return ClearBlocks() != nullptr ? visibleRows_.data() : nullptr;
}

const int32_t* DeviceSurface::SolidRows() const
{
    return ClearBlocks() != nullptr ? solidRows_.data() : nullptr;
}

int64_t DeviceSurface::UniformColour() const
{
    if (locked_)
        return -1;
    if (uniformColourVersion_ != version_)
    {
        const size_t count = size_t(width_) * size_t(height_);
        const uint32_t rgb = count != 0 ? place_[0] & 0x00FFFFFFu : 0;
        size_t i = 0;
        while (i < count && (place_[i] & 0x00FFFFFFu) == rgb)
            ++i;
        uniformColour_ = count != 0 && i == count ? int64_t(rgb) : -1;
        uniformColourVersion_ = version_;
    }
    return uniformColour_;
}

const uint8_t* DeviceSurface::UniformAlphas() const
{
    if (UniformColour() < 0)
        return nullptr;
    if (uniformAlphasVersion_ != version_)
    {
        const size_t count = size_t(width_) * size_t(height_);
        uniformAlphas_.assign(count + kAlphaPadding, 0);
        for (size_t i = 0; i < count; ++i)
            uniformAlphas_[i] = uint8_t(place_[i] >> 24);
        uniformAlphasVersion_ = version_;
    }
    return uniformAlphas_.data();
}

SurfaceDesc DeviceSurface::GetDesc() const
{
    SurfaceDesc d;
    d.format = format_;
    d.pool = pool_;
    d.width = uint32_t(width_);
    d.height = uint32_t(height_);
    d.size = FormatSurfaceBytes(format_, width_, height_);
    return d;
}

Result DeviceSurface::LockRect(LockedRect& out, const IntRectLTRB* rect, uint32_t flags)
{
    out = LockedRect{};
    if (locked_ || IsBlockFormat(format_))
        return Result::InvalidCall;
    IntRectLTRB r = rect ? *rect : IntRectLTRB{0, 0, width_, height_};
    // A rectangle outside the surface gets nothing rather than a short buffer.
    if (r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_ || r.left >= r.right ||
        r.top >= r.bottom)
        return Result::InvalidCall;
    int bpp = FormatBytesPerPixel(format_);
    if (bpp == 0)
        return Result::InvalidCall;
    if (!(flags & LockReadOnly))
        NotifyWrite();
    locked_ = true;
    lockReadOnly_ = (flags & LockReadOnly) != 0;
    lockRect_ = r;
    if (bpp == 4)
    {
        out.pitch = width_ * 4;
        out.bits = place_ + size_t(r.top) * width_ + r.left;
        return Result::Ok;
    }
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    staging_.assign(size_t(w) * h * bpp, 0);
    for (int y = 0; y < h; ++y)
        EncodeRow(format_, place_ + size_t(r.top + y) * width_ + r.left,
                  staging_.data() + size_t(y) * w * bpp, w);
    out.pitch = w * bpp;
    out.bits = staging_.data();
    return Result::Ok;
}

Result DeviceSurface::UnlockRect()
{
    if (!locked_)
        return Result::InvalidCall;
    locked_ = false;
    if (lockReadOnly_)
        return Result::Ok;
    const IntRectLTRB& r = lockRect_;
    int w = r.right - r.left;
    int bpp = FormatBytesPerPixel(format_);
    for (int y = r.top; y < r.bottom; ++y)
    {
        uint32_t* row = place_ + size_t(y) * width_ + r.left;
        if (bpp == 4)
        {
            if (opaque_)
                for (int x = 0; x < w; ++x)
                    row[x] |= 0xFF000000u;
        }
        else
        {
            DecodeRow(format_, staging_.data() + size_t(y - r.top) * w * bpp, row, w);
        }
    }
    staging_.clear();
    return Result::Ok;
}

DeviceTexture::DeviceTexture(int width, int height, int levels, Format format, Pool pool,
                             uint32_t id)
    : format_(format), id_(id)
{
    for (int l = 0; l < levels; ++l)
    {
        levels_.push_back(std::make_shared<DeviceSurface>(width, height, format, pool));
        levels_.back()->ShareWrites(writes_);
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
}

Result DeviceTexture::GetLevelDesc(int level, SurfaceDesc& out) const
{
    if (level < 0 || level >= GetLevelCount())
        return Result::InvalidCall;
    out = levels_[level]->GetDesc();
    return Result::Ok;
}

Result DeviceTexture::GetSurfaceLevel(int level, std::shared_ptr<DeviceSurface>& out)
{
    out.reset();
    if (level < 0 || level >= GetLevelCount())
        return Result::InvalidCall;
    out = levels_[level];
    return Result::Ok;
}

Result DeviceTexture::LockRect(int level, LockedRect& out, const IntRectLTRB* rect, uint32_t flags)
{
    out = LockedRect{};
    if (level < 0 || level >= GetLevelCount())
        return Result::InvalidCall;
    return levels_[level]->LockRect(out, rect, flags);
}

Result DeviceTexture::UnlockRect(int level)
{
    if (level < 0 || level >= GetLevelCount())
        return Result::InvalidCall;
    return levels_[level]->UnlockRect();
}

// ---------------------------------------------------------------------------
// Buffers

namespace
{

std::string LockFlagText(uint32_t flags)
{
    std::string s;
    auto add = [&](uint32_t bit, const char* name)
    {
        if (flags & bit)
        {
            if (!s.empty())
                s += "|";
            s += name;
        }
    };
    add(LockDiscard, "Discard");
    add(LockNoOverwrite, "NoOverwrite");
    add(LockNoSysLock, "NoSysLock");
    add(LockReadOnly, "ReadOnly");
    return s.empty() ? "0" : s;
}

} // namespace

DeviceBuffer::DeviceBuffer(uint32_t bytes, uint32_t usage, uint32_t formatOrFvf, uint32_t id,
                           bool isIndex, std::shared_ptr<SystemShared> shared)
    : data_(bytes, 0), usage_(usage), format_(formatOrFvf), id_(id), isIndex_(isIndex),
      shared_(std::move(shared))
{
}

Result DeviceBuffer::Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags)
{
    if (shared_->log.enabled) // the text costs more than the lock itself
    {
        char line[128];
        std::snprintf(line, sizeof line, "Lock(%s#%u, %u, %u, %s)", isIndex_ ? "IB" : "VB", id_,
                      offset, size, LockFlagText(flags).c_str());
        shared_->log.Add(line);
    }
    if (!out)
        return Result::InvalidCall;
    *out = nullptr;
    GraphicsFaults& f = shared_->faults;
    if (isIndex_ && f.failIndexLocks != 0)
    {
        if (f.failIndexLocks > 0)
            --f.failIndexLocks;
        return Result::InvalidCall;
    }
    if (!isIndex_ && f.nullVertexLocks != 0)
    {
        if (f.nullVertexLocks > 0)
            --f.nullVertexLocks;
        return Result::Ok;
    }
    if (size == 0)
        size = Bytes() - std::min(offset, Bytes());
    if (locked_ || offset > Bytes() || size > Bytes() - offset)
        return Result::InvalidCall;
    locked_ = true;
    *out = data_.data() + offset;
    return Result::Ok;
}

Result DeviceBuffer::Unlock()
{
    if (!locked_)
        return Result::InvalidCall;
    locked_ = false;
    return Result::Ok;
}

// ---------------------------------------------------------------------------
// Device

namespace
{

const char* RenderStateName(RenderState s)
{
    static const char* names[] = {
        "ZEnable",      "FillMode",  "ZWriteEnable",     "AlphaTestEnable",
        "SrcBlend",     "DestBlend", "CullMode",         "ZFunc",
        "AlphaRef",     "AlphaFunc", "AlphaBlendEnable", "SpecularEnable",
        "FogTableMode", "ZBias",     "Lighting",         "BlendOp"};
    return names[static_cast<size_t>(s)];
}

const char* StageStateName(StageState s)
{
    static const char* names[] = {
        "ColorOp",   "ColorArg1",     "ColorArg2",     "AlphaOp",     "AlphaArg1",
        "AlphaArg2", "TexCoordIndex", "AddressU",      "AddressV",    "MagFilter",
        "MinFilter", "MipFilter",     "MipMapLodBias", "MaxMipLevel", "TextureTransformFlags"};
    return names[static_cast<size_t>(s)];
}

void DefaultRenderStates(std::array<uint32_t, size_t(RenderState::Count)>& rs)
{
    rs.fill(0);
    rs[size_t(RenderState::ZEnable)] = 1;
    rs[size_t(RenderState::FillMode)] = uint32_t(FillMode::Solid);
    rs[size_t(RenderState::ZWriteEnable)] = 1;
    rs[size_t(RenderState::SrcBlend)] = uint32_t(BlendFactor::One);
    rs[size_t(RenderState::DestBlend)] = uint32_t(BlendFactor::Zero);
    rs[size_t(RenderState::CullMode)] = uint32_t(CullMode::CounterClockwise);
    rs[size_t(RenderState::ZFunc)] = uint32_t(CompareFunc::LessEqual);
    rs[size_t(RenderState::AlphaFunc)] = uint32_t(CompareFunc::Always);
    rs[size_t(RenderState::Lighting)] = 1;
    rs[size_t(RenderState::BlendOp)] = uint32_t(BlendOp::Add);
}

void DefaultStageStates(std::array<std::array<uint32_t, size_t(StageState::Count)>, 8>& ss)
{
    for (size_t i = 0; i < ss.size(); ++i)
    {
        auto& s = ss[i];
        s.fill(0);
        s[size_t(StageState::ColorOp)] = uint32_t(i == 0 ? StageOp::Modulate : StageOp::Disable);
        s[size_t(StageState::ColorArg1)] = uint32_t(StageArg::Texture);
        s[size_t(StageState::ColorArg2)] = uint32_t(StageArg::Current);
        s[size_t(StageState::AlphaOp)] = uint32_t(i == 0 ? StageOp::SelectArg1 : StageOp::Disable);
        s[size_t(StageState::AlphaArg1)] = uint32_t(StageArg::Texture);
        s[size_t(StageState::AlphaArg2)] = uint32_t(StageArg::Current);
        s[size_t(StageState::TexCoordIndex)] = uint32_t(i);
        s[size_t(StageState::AddressU)] = uint32_t(TextureAddress::Wrap);
        s[size_t(StageState::AddressV)] = uint32_t(TextureAddress::Wrap);
        s[size_t(StageState::MagFilter)] = uint32_t(TextureFilter::Point);
        s[size_t(StageState::MinFilter)] = uint32_t(TextureFilter::Point);
        s[size_t(StageState::MipFilter)] = uint32_t(TextureFilter::None);
    }
}

} // namespace

GraphicsDevice::GraphicsDevice(std::shared_ptr<SystemShared> shared, uint32_t adapter,
                               VertexProcessing vp, const PresentParameters& params)
    : shared_(std::move(shared)), adapter_(adapter), processing_(vp)
{
    caps_ = shared_->config.adapters.at(adapter_).caps;
    rasteriser_ = std::make_shared<Rasteriser>(shared_->config.rasterThreads);
    ApplyParameters(params);
}

GraphicsDevice::~GraphicsDevice()
{
    rasteriser_->Discard();
}

void GraphicsDevice::HashFrame(const void* data, size_t bytes)
{
    frameHash_ = HashBytes(frameHash_, data, bytes);
}

uint64_t GraphicsDevice::HashBytes(uint64_t seed, const void* data, size_t bytes)
{
    // FNV-1a over 64-bit words, then the tail bytes.
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t h = seed ^ 14695981039346656037ull ^ bytes;
    const auto* p = static_cast<const uint8_t*>(data);
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8)
    {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * kPrime;
        h ^= h >> 29;
    }
    for (; i < bytes; ++i)
        h = (h ^ p[i]) * kPrime;
    return h;
}

void GraphicsDevice::Flush()
{
    rasteriser_->Flush();
}

const DeviceSurface& GraphicsDevice::BackBuffer()
{
    Flush();
    return *backBuffer_;
}

void GraphicsDevice::Log(const char* fmt, ...)
{
    if (!shared_->log.enabled)
        return;
    char line[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    shared_->log.Add(line);
}

void GraphicsDevice::ApplyParameters(const PresentParameters& params)
{
    // The old back buffer goes; what was queued for it is dropped with it.
    // Whoever still holds it keeps its picture, in its own pixels.
    if (rasteriser_)
        rasteriser_->Discard();
    if (presenter_)
        presenter_->TakeBack();
    params_ = params;
    Format f =
        params.backBufferFormat == Format::Unknown ? Format::X8R8G8B8 : params.backBufferFormat;
    if (FormatBytesPerPixel(f) == 0)
        f = Format::X8R8G8B8;
    shownValid_ = false;
    shownSteady_ = false;
    shownPixels_.clear();
    frameCleared_ = false;
    shownDrawsValid_ = false;
    frameDraws_.clear();
    frameShapes_.Clear();
    shownShapes_.Clear();
    busyBounds_ = INT64_MAX;
    busyGuesses_ = 0;
    prefixHashes_.clear();
    prefixPixels_.clear();
    backBuffer_ = std::make_shared<DeviceSurface>(int(params.backBufferWidth),
                                                  int(params.backBufferHeight), f, Pool::Default);
    DefaultRenderStates(renderStates_);
    DefaultStageStates(stageStates_);
    for (auto& t : textures_)
        t.reset();
    currentShader_ = 0;
    fvf_ = 0;
    stream_.reset();
    indices_.reset();
    SDL_Window* window = static_cast<SDL_Window*>(params.deviceWindow);
    if (!presenter_ || !presenter_->Serves(window))
    {
        presenter_.reset();
        if (window)
            presenter_ = std::make_unique<Presenter>(window);
    }
}

Result GraphicsDevice::GetDeviceCaps(DeviceCaps& out) const
{
    out = caps_;
    return Result::Ok;
}

uint32_t GraphicsDevice::GetAvailableTextureMem() const
{
    return shared_->config.adapters.at(adapter_).textureMemory;
}

Result GraphicsDevice::Reset(PresentParameters& params)
{
    Log("Reset(%u, %u, %s, %s)", params.backBufferWidth, params.backBufferHeight,
        params.windowed ? "windowed" : "fullscreen", FormatName(params.backBufferFormat));
    GraphicsFaults& f = shared_->faults;
    if (f.failResets != 0)
    {
        if (f.failResets > 0)
            --f.failResets;
        lost_ = true;
        return Result::DeviceLost;
    }
    if (params.backBufferWidth == 0 || params.backBufferHeight == 0 ||
        params.backBufferWidth > 16384 || params.backBufferHeight > 16384)
        return Result::InvalidCall;
    ApplyParameters(params);
    lost_ = false;
    inScene_ = false;
    return Result::Ok;
}

Result GraphicsDevice::TestCooperativeLevel()
{
    Log("TestCooperativeLevel");
    if (!lost_)
        return Result::Ok;
    return shared_->faults.cooperativeStaysLost ? Result::DeviceLost : Result::DeviceNotReset;
}

Result GraphicsDevice::BeginScene()
{
    Log("BeginScene");
    if (inScene_)
        return Result::InvalidCall;
    inScene_ = true;
    return Result::Ok;
}

Result GraphicsDevice::EndScene()
{
    Log("EndScene");
    if (!inScene_)
        return Result::InvalidCall;
    inScene_ = false;
    return Result::Ok;
}

Result GraphicsDevice::Clear(uint32_t argb)
{
    Log("Clear(%08X)", argb);
    if (lost_)
        return Result::Ok;
    uint32_t v = backBuffer_->Opaque() ? (argb | 0xFF000000u) : argb;
    rasteriser_->QueueClear(*backBuffer_, v);
    // Nothing drawn before a clear shows: the frame's picture starts here.
    frameHash_ = 0;
    HashFrame(&v, sizeof v);
    frameBase_ = v;
    frameDraws_.clear();
    frameShapes_.Clear();
    frameCleared_ = true;
    flushesAtClear_ = rasteriser_->FlushCount();
    return Result::Ok;
}

Result GraphicsDevice::Present(const IntRectLTRB* source)
{
    if (source)
        Log("Present(%d, %d, %d, %d)", source->left, source->top, source->right, source->bottom);
    else
        Log("Present");
    GraphicsFaults& f = shared_->faults;
    if (!lost_ && f.losePresents != 0)
    {
        if (f.losePresents > 0)
            --f.losePresents;
        lost_ = true;
    }
    if (lost_)
        return Result::DeviceLost;
    IntRectLTRB r{0, 0, backBuffer_->Width(), backBuffer_->Height()};
    if (source)
    {
        if (source->left < 0 || source->top < 0 || source->right > r.right ||
            source->bottom > r.bottom || source->left >= source->right ||
            source->top >= source->bottom)
            return Result::InvalidCall;
        r = *source;
    }
    // A picture shown whole is drawn straight into the window's pixels when
    // the window lends them.
    if (presenter_ && r.left == 0 && r.top == 0 && r.right == backBuffer_->Width() &&
        r.bottom == backBuffer_->Height() && !presenter_->Lend(*backBuffer_))
    {
        // The window went, and the picture with it: nothing shown is kept.
        shownValid_ = false;
        shownDrawsValid_ = false;
        shownPixels_.clear();
    }
    const uint64_t version = backBuffer_->Version();
    HashFrame(&version, sizeof version);
    const bool sameDraws = shownValid_ && frameHash_ == shownHash_ &&
                           frameCleared_ == shownCleared_ && r.left == shownRect_.left &&
                           r.top == shownRect_.top && r.right == shownRect_.right &&
                           r.bottom == shownRect_.bottom;
    bool unchanged = sameDraws && (frameCleared_ || shownSteady_);
    const uint64_t flushesSince = frameCleared_ ? flushesAtClear_ : flushesAtPresent_;
    // The back buffer still holds the picture shown last, made by a known list
    // of draws over a clear, and this frame clears to the same colour with
    // nothing drawn yet: only where the draws differ can the pixels differ.
    const bool redrawDirty =
        !unchanged && frameCleared_ && shownDrawsValid_ && shownBase_ == frameBase_ &&
        rasteriser_->FlushCount() == flushesAtPresent_ && backBuffer_->Version() == shownVersion_;
    bool partial = false;
    if (unchanged && rasteriser_->FlushCount() == flushesSince)
        rasteriser_->Discard(); // the back buffer already holds this very picture
    else if ((partial = redrawDirty && FlushDirty()))
        pixelsRedrawn_ += uint64_t(dirtyDrawnArea_);
    else
    {
        FlushWhole();
        pixelsRedrawn_ += uint64_t(backBuffer_->Width()) * uint64_t(backBuffer_->Height());
    }
    const size_t count = size_t(backBuffer_->Width()) * backBuffer_->Height();
    if (!unchanged && sameDraws)
    {
        // The same draws over the last picture: are they steady?
        unchanged = shownPixels_.size() == count &&
                    std::memcmp(shownPixels_.data(), backBuffer_->Pixels(), count * 4) == 0;
        shownSteady_ = unchanged;
        if (!unchanged)
            shownPixels_.assign(backBuffer_->Pixels(), backBuffer_->Pixels() + count);
    }
    else if (!unchanged)
    {
        shownSteady_ = false;
        shownPixels_.clear();
    }
    // Every pixel a partial redraw wrote lies in the clips it drew under:
    // the window is sent those alone.
    if (presenter_)
        presenter_->Show(*backBuffer_, r, !unchanged,
                         partial ? std::span<const IntRectLTRB>(dirtyParts_)
                                 : std::span<const IntRectLTRB>(),
                         partial ? dirtyDrawnClips_ : std::span<const RowClip>());
    lastPresentUnchanged_ = unchanged;
    if (unchanged)
        shownPixels_.clear(); // steady: no more comparisons needed
    shownDrawsValid_ = frameCleared_;
    shownBase_ = frameBase_;
    shownDraws_.swap(frameDraws_);
    frameDraws_.clear();
    std::swap(shownShapes_, frameShapes_);
    frameShapes_.Clear();
    shownValid_ = true;
    shownCleared_ = frameCleared_;
    shownHash_ = frameHash_;
    shownRect_ = r;
    frameHash_ = 0;
    frameCleared_ = false;
    flushesAtPresent_ = rasteriser_->FlushCount();
    if (!shared_->config.presentDumpPath.empty())
        WriteBackBufferPng(shared_->config.presentDumpPath, &r);
    shownVersion_ = backBuffer_->Version();
    return Result::Ok;
}

uint64_t GraphicsDevice::WindowPresents() const
{
    return presenter_ ? presenter_->Presents() : 0;
}

uint64_t GraphicsDevice::WindowPixelsCopied() const
{
    return presenter_ ? presenter_->PixelsCopied() : 0;
}

void GraphicsDevice::FlushWhole()
{
    // The queue must hold this frame's draws alone, none drawn yet.
    if (!QueueHoldsFrameAlone())
    {
        Flush();
        return;
    }
    const size_t count = size_t(backBuffer_->Width()) * backBuffer_->Height();
    size_t kept = prefixHashes_.size();
    if (kept > frameDraws_.size() || prefixBase_ != frameBase_ || prefixPixels_.size() != count ||
        prefixWidth_ != backBuffer_->Width())
        kept = 0;
    for (size_t i = 0; i < kept; ++i)
        if (frameDraws_[i].hash != prefixHashes_[i])
            kept = 0;
    const size_t shared = SharedPrefix();
    if (kept != 0)
    {
        std::memcpy(backBuffer_->Pixels(), prefixPixels_.data(), count * 4);
        rasteriser_->DropFirst(frameDraws_[kept - 1].queued);
        ++prefixFlushes_;
    }
    if (shared > kept)
    {
        rasteriser_->FlushFirst(frameDraws_[shared - 1].queued -
                                (kept != 0 ? frameDraws_[kept - 1].queued : 0));
        prefixPixels_.assign(backBuffer_->Pixels(), backBuffer_->Pixels() + count);
        prefixHashes_.clear();
        for (size_t i = 0; i < shared; ++i)
            prefixHashes_.push_back(frameDraws_[i].hash);
        prefixBase_ = frameBase_;
        prefixWidth_ = backBuffer_->Width();
    }
    Flush();
}

bool GraphicsDevice::FlushDirty()
{
    // Draws of the two frames are paired by their hash, in order. A pixel
    // outside every unpaired draw is covered by paired draws only; if those
    // also keep their order it goes through the same steps as last time and
    // keeps its value. Draws out of order are found as those outside a longest
    // run of pairs whose order both frames share.
    //
    // With a kept picture of the shown frame's first draws (its prefix), the
    // frame's first as many draws are paired with those by their place: the
    // kept picture is brought up to date where they differ (the world map's
    // sea at its next picture), and the pixels to draw again start from it,
    // so only the later draws run there.
    const size_t shownCount = shownDraws_.size();
    const size_t prefix = UsablePrefix();
    dirtySorted_.clear();
    for (size_t i = prefix; i < shownCount; ++i)
        dirtySorted_.emplace_back(shownDraws_[i].hash, uint32_t(i));
    std::sort(dirtySorted_.begin(), dirtySorted_.end());
    dirtyTaken_.assign(shownCount, 0);
    dirtyPair_.assign(frameDraws_.size(), -1);
    dirtyShownKept_.assign(shownCount, false);
    for (size_t i = 0; i < prefix; ++i)
        dirtyPair_[i] = frameDraws_[i].hash == shownDraws_[i].hash ? int32_t(i) : -1;
    for (size_t i = prefix; i < frameDraws_.size(); ++i)
    {
        const uint64_t h = frameDraws_[i].hash;
        auto first = std::lower_bound(dirtySorted_.begin(), dirtySorted_.end(),
                                      std::make_pair(h, uint32_t(0)));
        if (first == dirtySorted_.end() || first->first != h)
            continue;
        const size_t group = size_t(first - dirtySorted_.begin());
        const size_t at = group + dirtyTaken_[group];
        if (at < shownCount && dirtySorted_[at].first == h)
        {
            dirtyPair_[i] = int32_t(dirtySorted_[at].second);
            ++dirtyTaken_[group];
        }
    }
    // Longest increasing run of the paired shown indices (patience sorting),
    // kept through each element's predecessor.
    dirtyTails_.clear();
    dirtyPrev_.assign(frameDraws_.size(), -1);
    for (size_t i = 0; i < frameDraws_.size(); ++i)
    {
        const int32_t v = dirtyPair_[i];
        if (v < 0)
            continue;
        auto pos =
            std::lower_bound(dirtyTails_.begin(), dirtyTails_.end(), v,
                             [this](uint32_t k, int32_t value) { return dirtyPair_[k] < value; });
        if (pos != dirtyTails_.begin())
            dirtyPrev_[i] = int32_t(*(pos - 1));
        if (pos == dirtyTails_.end())
            dirtyTails_.push_back(uint32_t(i));
        else
            *pos = uint32_t(i);
    }
    dirtyFrameKept_.assign(frameDraws_.size(), false);
    for (int32_t k = dirtyTails_.empty() ? -1 : int32_t(dirtyTails_.back()); k >= 0;
         k = dirtyPrev_[size_t(k)])
    {
        dirtyFrameKept_[size_t(k)] = true;
        dirtyShownKept_[size_t(dirtyPair_[size_t(k)])] = true;
    }

    // A frame whose changed draws reach as far as those of the last frame
    // that proved too busy is drawn whole before any of its changes is traced
    // (the tracing costs more than the rest of the decision put together).
    size_t unpaired = 0;
    int64_t unpairedBounds = 0;
    for (size_t i = 0; i < frameDraws_.size(); ++i)
        if (!dirtyFrameKept_[i])
        {
            ++unpaired;
            unpairedBounds += BoundsArea(frameDraws_[i]);
        }
    for (size_t i = 0; i < shownCount; ++i)
        if (!dirtyShownKept_[i])
        {
            ++unpaired;
            unpairedBounds += BoundsArea(shownDraws_[i]);
        }
    // Drawing in part from a kept picture costs less than drawing whole from
    // it, however far the changes reach: such a frame is always traced.
    if (prefix == 0 && unpairedBounds >= busyBounds_ && busyGuesses_ < kBusyRetrace)
    {
        ++busyGuesses_;
        return false;
    }
    busyGuesses_ = 0;

    const int height = backBuffer_->Height();
    dirtyClip_.left.assign(size_t(height), INT_MAX);
    dirtyClip_.right.assign(size_t(height), INT_MIN);
    dirtyPrefixClip_.left.assign(size_t(height), INT_MAX);
    dirtyPrefixClip_.right.assign(size_t(height), INT_MIN);
    dirtyRects_.clear();
    dirtyRectRows_.clear();
    // A draw that repeats keeps what was found of its shape.
    for (FrameShapes* shapes : {&frameShapes_, &shownShapes_})
    {
        const size_t count = shapes->shapes.size();
        shapes->coverage.resize(std::max(shapes->coverage.size(), count));
        shapes->covered.resize(count, 0);
        shapes->solid.resize(std::max(shapes->solid.size(), count));
        shapes->solidFound.resize(count, 0);
    }
    for (size_t i = 0; i < frameDraws_.size(); ++i)
    {
        const int32_t to = frameDraws_[i].shape;
        const int32_t from = dirtyPair_[i] >= 0 ? shownDraws_[size_t(dirtyPair_[i])].shape : -1;
        if (to < 0 || from < 0)
            continue;
        if (shownShapes_.covered[size_t(from)] != 0)
        {
            std::swap(frameShapes_.coverage[size_t(to)], shownShapes_.coverage[size_t(from)]);
            frameShapes_.covered[size_t(to)] = shownShapes_.covered[size_t(from)];
            shownShapes_.covered[size_t(from)] = 0;
        }
        if (shownShapes_.solidFound[size_t(from)] != 0)
        {
            std::swap(frameShapes_.solid[size_t(to)], shownShapes_.solid[size_t(from)]);
            frameShapes_.solidFound[size_t(to)] = shownShapes_.solidFound[size_t(from)];
            shownShapes_.solidFound[size_t(from)] = 0;
        }
    }
    // The unchanged sprites that hide what is under them: a dialog over a
    // village hides the villagers walking under it.
    dirtyHiders_.clear();
    for (size_t i = 0; i < frameDraws_.size(); ++i)
    {
        const int32_t shape = frameDraws_[i].shape;
        if (!dirtyFrameKept_[i] || shape < 0 || !frameShapes_.shapes[size_t(shape)].hides)
            continue;
        const DrawShape& found = frameShapes_.shapes[size_t(shape)];
        CoverageRows& rows = frameShapes_.solid[size_t(shape)];
        uint8_t& solidFound = frameShapes_.solidFound[size_t(shape)];
        if (solidFound == 0)
            solidFound = found.texture->Level(0).Version() == found.version &&
                                 SpriteSolid(frameShapes_.vertices.data() + found.firstVertex,
                                             frameShapes_.indices.data() + found.firstIndex,
                                             int(found.triangles), int(found.coordinateSet),
                                             found.texture->Level(0), backBuffer_->Width(),
                                             backBuffer_->Height(), rows)
                             ? 1
                             : 2;
        if (solidFound == 1 && rows.bounds.left <= rows.bounds.right)
            dirtyHiders_.push_back({i, size_t(dirtyPair_[i]), &rows});
    }
    dirtyRows_.resize(std::max(dirtyRows_.size(), unpaired));
    dirtyRowsUsed_ = 0;
    // Past a share of the target, drawing only the changed pixels costs more
    // than drawing them all (every draw is clipped row by row, and finding
    // the changes has its own cost): such a frame is drawn whole, as soon as
    // the changes found reach that share.
    // From the kept picture only the later draws run where the frame
    // changed, which costs less than drawing the whole frame again from it
    // until the changes reach every pixel.
    dirtyArea_ = 0;
    const int64_t wholeArea =
        int64_t(backBuffer_->Width()) * height *
        (prefix != 0 ? kPrefixWholePercent : int64_t(shared_->config.wholeRedrawPercent)) / 100;
    auto tooMuch = [&](const DrawRecord& d, size_t index, FrameShapes& shapes, bool shownOrder)
    {
        // A change to the kept prefix must reach the kept picture even where
        // later draws hide it, and the picture only where they do not.
        if (index < prefix)
            MarkDirty(d, index, shapes, shownOrder, prefix);
        MarkDirty(d, index, shapes, shownOrder, SIZE_MAX);
        if (dirtyArea_ < wholeArea)
            return false;
        // The whole frame's changed draws, not those traced so far: a frame
        // about as busy as the share is traced, not guessed.
        if (prefix == 0)
            busyBounds_ = unpairedBounds;
        return true;
    };
    for (size_t i = 0; i < frameDraws_.size(); ++i)
        if (!dirtyFrameKept_[i] && tooMuch(frameDraws_[i], i, frameShapes_, false))
            return false;
    for (size_t i = 0; i < shownCount; ++i)
        if (!dirtyShownKept_[i] && tooMuch(shownDraws_[i], i, shownShapes_, true))
            return false;
    // Drawn in part though its draws reach as far as a busy frame's: they lie
    // closer together, and the next busy frame finds the bounds again.
    if (unpairedBounds >= busyBounds_)
        busyBounds_ = INT64_MAX;
    dirtyBounds_ = IntRectLTRB{backBuffer_->Width(), height, 0, 0};
    for (int y = 0; y < height; ++y)
    {
        if (dirtyClip_.left[size_t(y)] > dirtyClip_.right[size_t(y)])
            continue;
        dirtyBounds_.left = std::min(dirtyBounds_.left, dirtyClip_.left[size_t(y)]);
        dirtyBounds_.right = std::max(dirtyBounds_.right, dirtyClip_.right[size_t(y)] + 1);
        dirtyBounds_.top = std::min(dirtyBounds_.top, y);
        dirtyBounds_.bottom = y + 1;
    }
    const std::span<const RowClip> clips = DirtyClips();
    dirtyDrawnClips_ = clips;
    dirtyDrawnArea_ = 0;
    for (const RowClip& clip : clips)
        dirtyDrawnArea_ += ClipArea(clip);
    if (prefix != 0)
        RedrawPrefix(prefix, clips);
    else
        rasteriser_->FlushClipped(clips);
    // What the window is sent: each group of changes apart, as long as they
    // are few; the gap between a tree on the left and a walker on the right
    // need not be copied again.
    dirtyParts_.clear();
    if (dirtyGroups_.size() <= kMaxParts)
        for (const IntRectLTRB& g : dirtyGroups_)
            dirtyParts_.push_back({g.left, g.top, g.right + 1, g.bottom + 1});
    if (dirtyParts_.empty())
        dirtyParts_.push_back(dirtyBounds_);
    ++dirtyFlushes_;
    return true;
}

int64_t GraphicsDevice::BoundsArea(const DrawRecord& d)
{
    return int64_t(d.right - d.left + 1) * (d.bottom - d.top + 1);
}

void GraphicsDevice::MarkDirty(const DrawRecord& d, size_t index, FrameShapes& shapes,
                               bool shownOrder, size_t hiderLimit)
{
    // The pixels the draw may change: its shape's rows, or (null) every row
    // of its bounds.
    const CoverageRows* source = nullptr;
    // A sprite changes only the pixels that read its texture's visible parts,
    // as long as the texture still holds what the draw read.
    if (d.shape >= 0)
    {
        const DrawShape& shape = shapes.shapes[size_t(d.shape)];
        const DeviceSurface& level = shape.texture->Level(0);
        CoverageRows& coverage = shapes.coverage[size_t(d.shape)];
        uint8_t& covered = shapes.covered[size_t(d.shape)];
        if (covered == 0)
            covered = level.Version() == shape.version &&
                              SpriteCoverage(shapes.vertices.data() + shape.firstVertex,
                                             shapes.indices.data() + shape.firstIndex,
                                             int(shape.triangles), int(shape.coordinateSet), level,
                                             backBuffer_->Width(), backBuffer_->Height(), coverage)
                          ? 1
                          : 2;
        if (covered == 1)
            source = &coverage;
    }
    IntRectLTRB reach =
        source != nullptr ? source->bounds : IntRectLTRB{d.left, d.top, d.right, d.bottom};
    if (reach.left > reach.right)
        return; // nothing it draws shows
    // What an unchanged draw after it hides does not change. Most changes lie
    // under no hider: their rows are taken as they are, not copied.
    auto cuts = [&](const Hider& hider)
    {
        const size_t at = shownOrder ? hider.shownIndex : hider.frameIndex;
        const IntRectLTRB& b = hider.rows->bounds;
        return at > index && at < hiderLimit && b.left <= reach.right && reach.left <= b.right &&
               b.top <= reach.bottom && reach.top <= b.bottom;
    };
    if (std::any_of(dirtyHiders_.begin(), dirtyHiders_.end(), cuts))
    {
        CoverageRows& rows = dirtyRows_[dirtyRowsUsed_];
        if (source != nullptr)
        {
            rows.top = source->top;
            rows.left.assign(source->left.begin(), source->left.end());
            rows.right.assign(source->right.begin(), source->right.end());
        }
        else
        {
            rows.top = d.top;
            rows.left.assign(size_t(d.bottom - d.top + 1), d.left);
            rows.right.assign(size_t(d.bottom - d.top + 1), d.right);
        }
        // A row keeps one interval: a hider inside it, not reaching either
        // end, leaves it whole.
        for (const Hider& hider : dirtyHiders_)
        {
            if (!cuts(hider))
                continue;
            const CoverageRows& solid = *hider.rows;
            const int from = std::max(rows.top, solid.top);
            const int to =
                std::min(rows.top + int(rows.left.size()), solid.top + int(solid.left.size()));
            for (int y = from; y < to; ++y)
            {
                int& left = rows.left[size_t(y - rows.top)];
                int& right = rows.right[size_t(y - rows.top)];
                const int a = solid.left[size_t(y - solid.top)];
                const int b = solid.right[size_t(y - solid.top)];
                if (a > b || left > right)
                    continue;
                if (a <= left && b >= right)
                {
                    left = INT_MAX;
                    right = INT_MIN;
                }
                else if (a <= left && b >= left)
                    left = b + 1;
                else if (b >= right && a <= right)
                    right = a - 1;
            }
        }
        rows.bounds = IntRectLTRB{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (size_t r = 0; r < rows.left.size(); ++r)
        {
            if (rows.left[r] > rows.right[r])
                continue;
            rows.bounds.left = std::min(rows.bounds.left, rows.left[r]);
            rows.bounds.right = std::max(rows.bounds.right, rows.right[r]);
            rows.bounds.top = std::min(rows.bounds.top, rows.top + int(r));
            rows.bounds.bottom = rows.top + int(r);
        }
        if (rows.bounds.left > rows.bounds.right)
            return; // nothing it draws shows
        source = &rows;
        reach = rows.bounds;
        // The kept picture's part is taken at once: its rows may be made
        // again in the same place.
        if (hiderLimit == SIZE_MAX)
            ++dirtyRowsUsed_;
    }
    // The kept picture's part to draw again, or the frame's; one interval a
    // row either way, over the rows the draw reaches.
    RowClip& clip = hiderLimit != SIZE_MAX ? dirtyPrefixClip_ : dirtyClip_;
    int64_t added = 0;
    for (int y = reach.top; y <= reach.bottom; ++y)
    {
        int a = reach.left;
        int b = reach.right;
        if (source != nullptr)
        {
            a = source->left[size_t(y - source->top)];
            b = source->right[size_t(y - source->top)];
            if (a > b)
                continue;
        }
        int& left = clip.left[size_t(y)];
        int& right = clip.right[size_t(y)];
        const int64_t before = left <= right ? right - left + 1 : 0;
        left = std::min(left, a);
        right = std::max(right, b);
        added += right - left + 1 - before;
    }
    if (hiderLimit != SIZE_MAX)
        return;
    dirtyArea_ += added;
    dirtyRects_.push_back(reach);
    dirtyRectRows_.push_back(source);
}

void GraphicsDevice::RedrawPrefix(size_t prefix, std::span<const RowClip> clips)
{
    // The prefix's draws (and the clear before them) run into the kept
    // picture where they changed, the back buffer's place lent to it for
    // that; then the kept picture is copied where the later draws run.
    const size_t queued = frameDraws_[prefix - 1].queued;
    bool changed = false;
    for (size_t y = 0; y < dirtyPrefixClip_.left.size() && !changed; ++y)
        changed = dirtyPrefixClip_.left[y] <= dirtyPrefixClip_.right[y];
    if (changed)
    {
        uint32_t* const picture = backBuffer_->MovePixels(prefixPixels_.data());
        rasteriser_->FlushFirst(queued, std::span<const RowClip>(&dirtyPrefixClip_, 1));
        backBuffer_->MovePixels(picture);
    }
    else
    {
        rasteriser_->DropFirst(queued);
    }
    if (rasteriser_->Pending())
    {
        rasteriser_->FlushClipped(clips, backBuffer_.get(), prefixPixels_.data());
    }
    else
    {
        const size_t width = size_t(backBuffer_->Width());
        uint32_t* pixels = backBuffer_->Pixels();
        const uint32_t* kept = prefixPixels_.data();
        for (const RowClip& clip : clips)
            for (size_t y = 0; y < clip.left.size(); ++y)
                if (clip.left[y] <= clip.right[y])
                    std::memcpy(pixels + y * width + size_t(clip.left[y]),
                                kept + y * width + size_t(clip.left[y]),
                                size_t(clip.right[y] - clip.left[y] + 1) * 4);
    }
    for (size_t i = 0; i < prefix; ++i)
        prefixHashes_[i] = frameDraws_[i].hash;
    ++prefixFlushes_;
}

std::span<const RowClip> GraphicsDevice::DirtyClips()
{
    // One interval per row covers the gap between changes side by side (a
    // swaying tree on the left, a walker on the right). Changed draws are
    // gathered into groups until no two groups' bounds overlap; each group is
    // then drawn under a clip of its own rows. The groups' clips share no
    // pixel, so every pixel is still drawn once, by the same draws in order.
    // The rectangles hold inclusive bounds.
    auto overlap = [](const IntRectLTRB& a, const IntRectLTRB& b)
    { return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom; };
    dirtyGroups_.assign(dirtyRects_.begin(), dirtyRects_.end());
    // A group takes in every later one its bounds meet, in one scan of the
    // later groups, and scans again only when that scan made it grow; a pass
    // that merged anything may have grown a group into an earlier one's
    // bounds, so passes repeat until one merges nothing. Bounds only grow,
    // so the groups (and their order, each at the place of its first
    // rectangle) are those of any merging order.
    for (bool merged = true; merged && dirtyGroups_.size() > 1;)
    {
        merged = false;
        for (size_t i = 0; i < dirtyGroups_.size(); ++i)
            for (bool grew = true; grew;)
            {
                grew = false;
                IntRectLTRB& g = dirtyGroups_[i];
                size_t kept = i + 1;
                for (size_t j = i + 1; j < dirtyGroups_.size(); ++j)
                {
                    const IntRectLTRB& o = dirtyGroups_[j];
                    if (!overlap(g, o))
                    {
                        dirtyGroups_[kept++] = o;
                        continue;
                    }
                    g = {std::min(g.left, o.left), std::min(g.top, o.top),
                         std::max(g.right, o.right), std::max(g.bottom, o.bottom)};
                    merged = grew = true;
                }
                dirtyGroups_.resize(kept);
            }
    }
    constexpr size_t kMaxGroups = 8;
    std::span<const RowClip> best(&dirtyClip_, 1);
    const int64_t singleArea = ClipArea(dirtyClip_);
    int64_t bestArea = singleArea;
    // Changes spread over the whole target (fog over a map) leave one
    // group: strips of columns then cut the gaps between them in each row.
    // Finding the strips costs a pass over every row of each: worth it only
    // for changes that reach far.
    const int64_t target = int64_t(backBuffer_->Width()) * backBuffer_->Height();
    const int64_t striped = singleArea >= target / kStripShare ? StripClips() : INT64_MAX;
    if (striped < bestArea - bestArea / 8)
    {
        best = std::span<const RowClip>(dirtyStripClips_.data(), dirtyStripsUsed_);
        bestArea = striped;
    }
    if (dirtyGroups_.size() < 2 || dirtyGroups_.size() > kMaxGroups)
        return best;
    const size_t height = dirtyClip_.left.size();
    if (dirtyGroupClips_.size() < dirtyGroups_.size())
        dirtyGroupClips_.resize(dirtyGroups_.size());
    int64_t grouped = 0;
    for (size_t g = 0; g < dirtyGroups_.size(); ++g)
    {
        RowClip& clip = dirtyGroupClips_[g];
        clip.left.assign(height, INT_MAX);
        clip.right.assign(height, INT_MIN);
        for (size_t i = 0; i < dirtyRects_.size(); ++i)
        {
            // Each rectangle lies inside exactly one group.
            const IntRectLTRB& r = dirtyRects_[i];
            const IntRectLTRB& box = dirtyGroups_[g];
            if (r.left < box.left || r.right > box.right || r.top < box.top ||
                r.bottom > box.bottom)
                continue;
            if (dirtyRectRows_[i] != nullptr)
            {
                WidenClip(clip, *dirtyRectRows_[i]);
                continue;
            }
            for (int y = r.top; y <= r.bottom; ++y)
            {
                clip.left[size_t(y)] = std::min(clip.left[size_t(y)], r.left);
                clip.right[size_t(y)] = std::max(clip.right[size_t(y)], r.right);
            }
        }
        for (size_t y = 0; y < height; ++y)
            if (clip.left[y] <= clip.right[y])
                grouped += clip.right[y] - clip.left[y] + 1;
    }
    // The groups are drawn in one pass over the queue, each band of rows
    // under each group's clip: worth it for any saving of pixels.
    if (grouped >= bestArea)
        return best;
    return std::span<const RowClip>(dirtyGroupClips_.data(), dirtyGroups_.size());
}

void GraphicsDevice::WidenClip(RowClip& clip, const CoverageRows& rows)
{
    for (size_t k = 0; k < rows.left.size(); ++k)
    {
        if (rows.left[k] > rows.right[k])
            continue;
        const size_t y = size_t(rows.top) + k;
        clip.left[y] = std::min(clip.left[y], rows.left[k]);
        clip.right[y] = std::max(clip.right[y], rows.right[k]);
    }
}

int64_t GraphicsDevice::ClipArea(const RowClip& clip)
{
    int64_t area = 0;
    for (size_t y = 0; y < clip.left.size(); ++y)
        if (clip.left[y] <= clip.right[y])
            area += clip.right[y] - clip.left[y] + 1;
    return area;
}

int64_t GraphicsDevice::StripClips()
{
    const int width = backBuffer_->Width();
    const size_t height = dirtyClip_.left.size();
    const int strips = (width + kStripWidth - 1) / kStripWidth;
    // Each strip's interval of each row, strip by strip (each strip's rows
    // side by side, as the joins below read them). A changed row marks the
    // strips at its ends; the strips between them are wholly changed: it
    // counts where such a run begins and ends, and one pass down each strip
    // fills them in (a fog bank crosses ten strips a row, several banks the
    // same ones).
    const size_t cells = height * size_t(strips);
    stripLeft_.assign(cells, INT_MAX);
    stripRight_.assign(cells, INT_MIN);
    stripWhole_.assign(cells, 0);
    auto mark = [&](size_t y, int a, int b)
    {
        a = std::max(a, 0);
        b = std::min(b, width - 1);
        if (a > b)
            return;
        const int first = a / kStripWidth;
        const int last = b / kStripWidth;
        int& firstLeft = stripLeft_[size_t(first) * height + y];
        int& firstRight = stripRight_[size_t(first) * height + y];
        firstLeft = std::min(firstLeft, a);
        if (first == last)
        {
            firstRight = std::max(firstRight, b);
            return;
        }
        // Its ends' other sides, and the strips it crosses whole.
        firstRight = first * kStripWidth + kStripWidth - 1;
        int& lastLeft = stripLeft_[size_t(last) * height + y];
        int& lastRight = stripRight_[size_t(last) * height + y];
        lastLeft = std::min(lastLeft, last * kStripWidth);
        lastRight = std::max(lastRight, b);
        if (first + 1 < last)
        {
            ++stripWhole_[size_t(first + 1) * height + y];
            --stripWhole_[size_t(last) * height + y];
        }
    };
    for (size_t i = 0; i < dirtyRects_.size(); ++i)
    {
        const IntRectLTRB& r = dirtyRects_[i];
        if (const CoverageRows* rows = dirtyRectRows_[i])
        {
            for (int y = r.top; y <= r.bottom; ++y)
            {
                const size_t k = size_t(y - rows->top);
                if (rows->left[k] <= rows->right[k])
                    mark(size_t(y), rows->left[k], rows->right[k]);
            }
            continue;
        }
        for (int y = r.top; y <= r.bottom; ++y)
            mark(size_t(y), r.left, r.right);
    }
    // Neighbouring strips whose rows meet are drawn as one: each clip costs
    // a pass over the draws of every band it reaches.
    stripCrossing_.assign(height, 0);
    dirtyStripsUsed_ = 0;
    int64_t total = 0;
    int64_t lastArea = 0;
    int32_t* const crossing = stripCrossing_.data();
    for (int s = 0; s < strips; ++s)
    {
        int* left = stripLeft_.data() + size_t(s) * height;
        int* right = stripRight_.data() + size_t(s) * height;
        const int32_t* whole = stripWhole_.data() + size_t(s) * height;
        const int low = s * kStripWidth;
        const int high = low + kStripWidth - 1;
        // These passes go down every row of every strip: they are kept free
        // of branches (an empty row's width is counted as none, not
        // skipped), so that several rows go at once. The pixels of a clip
        // fit 32 bits for any target the device can hold.
        uint32_t area32 = 0;
        for (size_t y = 0; y < height; ++y)
        {
            const int32_t runs = crossing[y] + whole[y];
            crossing[y] = runs;
            const int a = runs > 0 ? low : left[y];
            const int b = runs > 0 ? high : right[y];
            left[y] = a;
            right[y] = b;
            area32 += a <= b ? uint32_t(b) - uint32_t(a) + 1u : 0u;
        }
        const int64_t area = area32;
        if (area == 0)
            continue;
        if (dirtyStripsUsed_ > 0)
        {
            RowClip& into = dirtyStripClips_[dirtyStripsUsed_ - 1];
            const int* intoLeft = into.left.data();
            const int* intoRight = into.right.data();
            uint32_t merged32 = 0;
            for (size_t y = 0; y < height; ++y)
            {
                const int a = std::min(intoLeft[y], left[y]);
                const int b = std::max(intoRight[y], right[y]);
                merged32 += a <= b ? uint32_t(b) - uint32_t(a) + 1u : 0u;
            }
            const int64_t merged = merged32;
            if (merged <=
                lastArea + area + (lastArea + area) / 16 + int64_t(height) * kStripMergeSlack)
            {
                for (size_t y = 0; y < height; ++y)
                {
                    into.left[y] = std::min(into.left[y], left[y]);
                    into.right[y] = std::max(into.right[y], right[y]);
                }
                total += merged - lastArea;
                lastArea = merged;
                continue;
            }
        }
        if (dirtyStripClips_.size() <= dirtyStripsUsed_)
            dirtyStripClips_.resize(dirtyStripsUsed_ + 1);
        RowClip& next = dirtyStripClips_[dirtyStripsUsed_++];
        next.left.assign(left, left + height);
        next.right.assign(right, right + height);
        total += area;
        lastArea = area;
    }
    return total;
}

bool GraphicsDevice::QueueHoldsFrameAlone() const
{
    // Then the first n draws are its first frameDraws_[n - 1].queued commands.
    return frameCleared_ && !frameDraws_.empty() && rasteriser_->FlushCount() == flushesAtClear_ &&
           rasteriser_->Queued() == frameDraws_.back().queued;
}

size_t GraphicsDevice::SharedPrefix() const
{
    size_t shared = 0;
    if (shownDrawsValid_ && shownBase_ == frameBase_)
        while (shared < frameDraws_.size() && shared < shownDraws_.size() &&
               frameDraws_[shared].hash == shownDraws_[shared].hash)
            ++shared;
    // Starting from the kept picture costs a copy of the pixels it stands
    // for, and keeping it another: worth it only where the draws it stands
    // for reach the target's pixels a few times over (a map under its sea
    // and its overlays), not for one opaque ground drawn once.
    int64_t sharedArea = 0;
    for (size_t i = 0; i < shared; ++i)
        sharedArea += BoundsArea(frameDraws_[i]);
    const int64_t count = int64_t(backBuffer_->Width()) * backBuffer_->Height();
    return sharedArea < kPrefixWorth * count ? 0 : shared;
}

size_t GraphicsDevice::UsablePrefix() const
{
    // The kept picture must be that of the shown frame's first draws, over
    // the same start, and this frame's draws alone queued since its start.
    const size_t n = prefixHashes_.size();
    const size_t count = size_t(backBuffer_->Width()) * backBuffer_->Height();
    if (n == 0 || n > frameDraws_.size() || n > shownDraws_.size() || prefixBase_ != frameBase_ ||
        prefixWidth_ != backBuffer_->Width() || prefixPixels_.size() != count ||
        !QueueHoldsFrameAlone())
        return 0;
    for (size_t i = 0; i < n; ++i)
        if (shownDraws_[i].hash != prefixHashes_[i])
            return 0;
    return n;
}

Result GraphicsDevice::SetRenderState(RenderState state, uint32_t value)
{
    Log("SetRenderState(%s, %u)", RenderStateName(state), value);
    if (state >= RenderState::Count)
        return Result::InvalidCall;
    renderStates_[size_t(state)] = value;
    return Result::Ok;
}

Result GraphicsDevice::SetTextureStageState(uint32_t stage, StageState state, uint32_t value)
{
    if (stage >= 8 || state >= StageState::Count)
        return Result::InvalidCall;
    Log("SetTextureStageState(%u, %s, %u)", stage, StageStateName(state), value);
    stageStates_[stage][size_t(state)] = value;
    return Result::Ok;
}

Result GraphicsDevice::SetTexture(uint32_t stage, const std::shared_ptr<DeviceTexture>& texture)
{
    Log("SetTexture(%u, #%u)", stage, texture ? texture->Id() : 0u);
    if (stage >= 8)
        return Result::InvalidCall;
    textures_[stage] = texture;
    return Result::Ok;
}

Result GraphicsDevice::SetMaterial(const MaterialColors& material)
{
    Log("SetMaterial");
    material_ = material;
    return Result::Ok;
}

Result GraphicsDevice::CreatePixelShader(const uint32_t* tokens, uint32_t& handle)
{
    handle = 0;
    GraphicsFaults& f = shared_->faults;
    if (f.failShaderCreates != 0)
    {
        if (f.failShaderCreates > 0)
            --f.failShaderCreates;
        Log("CreatePixelShader -> failed");
        return Result::OutOfVideoMemory;
    }
    if (caps_.pixelShaderVersion < 0x0101)
        return Result::InvalidCall;
    auto program = std::make_shared<ShaderProgram>();
    Result r = DecodeShader(tokens, *program);
    if (Failed(r))
    {
        Log("CreatePixelShader -> invalid");
        return r;
    }
    shaders_.push_back(program);
    handle = uint32_t(shaders_.size());
    Log("CreatePixelShader -> %u", handle);
    return Result::Ok;
}

Result GraphicsDevice::SetPixelShader(uint32_t handle)
{
    Log("SetPixelShader(%u)", handle);
    if (handle > shaders_.size() || (handle && !shaders_[handle - 1]))
        return Result::InvalidCall;
    currentShader_ = handle;
    return Result::Ok;
}

Result GraphicsDevice::DeletePixelShader(uint32_t handle)
{
    Log("DeletePixelShader(%u)", handle);
    if (handle == 0 || handle > shaders_.size() || !shaders_[handle - 1])
        return Result::InvalidCall;
    shaders_[handle - 1].reset();
    if (currentShader_ == handle)
        currentShader_ = 0;
    return Result::Ok;
}

Result GraphicsDevice::SetVertexShader(uint32_t fvf)
{
    Log("SetVertexShader(%03X)", fvf);
    fvf_ = fvf;
    return Result::Ok;
}

Result GraphicsDevice::SetStreamSource(uint32_t stream,
                                       const std::shared_ptr<DeviceVertexBuffer>& buffer,
                                       uint32_t stride)
{
    Log("SetStreamSource(%u, VB#%u, %u)", stream, buffer ? buffer->Id() : 0u, stride);
    if (stream != 0)
        return Result::InvalidCall;
    stream_ = buffer;
    streamStride_ = stride;
    return Result::Ok;
}

Result GraphicsDevice::SetIndices(const std::shared_ptr<DeviceIndexBuffer>& buffer,
                                  uint32_t baseVertex)
{
    Log("SetIndices(IB#%u, %u)", buffer ? buffer->Id() : 0u, baseVertex);
    indices_ = buffer;
    baseVertex_ = baseVertex;
    return Result::Ok;
}

Result GraphicsDevice::DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex,
                                            uint32_t numVertices, uint32_t startIndex,
                                            uint32_t primitiveCount)
{
    Log("DrawIndexedPrimitive(%s, %u, %u, %u, %u)",
        type == PrimitiveType::TriangleList ? "TriangleList" : "LineList", minIndex, numVertices,
        startIndex, primitiveCount);
    if (lost_)
        return Result::Ok;
    if (!stream_ || !indices_ || streamStride_ == 0)
        return Result::InvalidCall;
    int perPrim = type == PrimitiveType::TriangleList ? 3 : 2;
    uint64_t indexEnd = (uint64_t(startIndex) + uint64_t(primitiveCount) * perPrim) * 2;
    if (indexEnd > indices_->Bytes())
        return Result::InvalidCall;

    // Vertex layout from the current vertex format code.
    uint32_t offset = 16;
    int diffuseAt = -1;
    int specularAt = -1;
    if (fvf_ & kFvfDiffuse)
    {
        diffuseAt = int(offset);
        offset += 4;
    }
    if (fvf_ & kFvfSpecular)
    {
        specularAt = int(offset);
        offset += 4;
    }
    int sets = int((fvf_ >> 8) & 0xF);
    uint32_t size = offset + uint32_t(sets) * 8;
    if (streamStride_ < size)
        return Result::InvalidCall;
    uint64_t vertexCount = indices_ ? stream_->Bytes() / streamStride_ : 0;

    // Convert the vertices the indices name (checked against the buffer).
    const uint8_t* ib = indices_->Data() + size_t(startIndex) * 2;
    std::vector<uint32_t>& order = drawOrder_;
    std::vector<RasterVertex>& verts = drawVertices_;
    std::vector<int32_t>& slot = drawSlots_;
    order.clear();
    verts.clear();
    drawSlotsUsed_.clear();
    order.reserve(size_t(primitiveCount) * perPrim);
    if (slot.size() < vertexCount)
        slot.resize(size_t(vertexCount), -1);
    for (uint32_t p = 0; p < primitiveCount; ++p)
    {
        uint32_t local[3];
        bool ok = true;
        for (int k = 0; k < perPrim; ++k)
        {
            uint16_t idx;
            std::memcpy(&idx, ib + (size_t(p) * perPrim + k) * 2, 2);
            uint64_t v = uint64_t(baseVertex_) + idx;
            if (v >= vertexCount)
            {
                ok = false;
                break;
            }
            if (slot[v] < 0)
            {
                const uint8_t* src = stream_->Data() + v * streamStride_;
                RasterVertex rv;
                std::memcpy(&rv.x, src, 4);
                std::memcpy(&rv.y, src + 4, 4);
                rv.diffuse = 0xFFFFFFFFu;
                if (diffuseAt >= 0)
                    std::memcpy(&rv.diffuse, src + diffuseAt, 4);
                if (specularAt >= 0)
                    std::memcpy(&rv.specular, src + specularAt, 4);
                float uv[4] = {};
                std::memcpy(uv, src + offset, size_t(std::min(sets, 2)) * 8);
                rv.uv[0][0] = uv[0];
                rv.uv[0][1] = uv[1];
                rv.uv[1][0] = uv[2];
                rv.uv[1][1] = uv[3];
                slot[v] = int32_t(verts.size());
                drawSlotsUsed_.push_back(uint32_t(v));
                verts.push_back(rv);
            }
            local[k] = uint32_t(slot[v]);
        }
        if (!ok)
            continue;
        for (int k = 0; k < perPrim; ++k)
            order.push_back(local[k]);
    }

    RasterState st;
    const auto& rs = renderStates_;
    st.blendEnable = rs[size_t(RenderState::AlphaBlendEnable)] != 0;
    st.blendOp = BlendOp(rs[size_t(RenderState::BlendOp)]);
    st.srcBlend = BlendFactor(rs[size_t(RenderState::SrcBlend)]);
    st.destBlend = BlendFactor(rs[size_t(RenderState::DestBlend)]);
    st.alphaTest = rs[size_t(RenderState::AlphaTestEnable)] != 0;
    st.alphaFunc = CompareFunc(rs[size_t(RenderState::AlphaFunc)]);
    st.alphaRef = rs[size_t(RenderState::AlphaRef)];
    st.cull = CullMode(rs[size_t(RenderState::CullMode)]);
    st.fill = FillMode(rs[size_t(RenderState::FillMode)]);
    for (int s = 0; s < 8; ++s)
    {
        const auto& ss = stageStates_[s];
        RasterStage& r = st.stages[s];
        r.colorOp = StageOp(ss[size_t(StageState::ColorOp)]);
        r.alphaOp = StageOp(ss[size_t(StageState::AlphaOp)]);
        r.colorArg1 = StageArg(ss[size_t(StageState::ColorArg1)]);
        r.colorArg2 = StageArg(ss[size_t(StageState::ColorArg2)]);
        r.alphaArg1 = StageArg(ss[size_t(StageState::AlphaArg1)]);
        r.alphaArg2 = StageArg(ss[size_t(StageState::AlphaArg2)]);
        r.magFilter = TextureFilter(ss[size_t(StageState::MagFilter)]);
        r.minFilter = TextureFilter(ss[size_t(StageState::MinFilter)]);
        r.mipFilter = TextureFilter(ss[size_t(StageState::MipFilter)]);
        r.texCoordIndex = ss[size_t(StageState::TexCoordIndex)];
        r.texture = textures_[s].get();
    }
    if (currentShader_)
        st.shader = shaders_[currentShader_ - 1].get();

    for (uint32_t v : drawSlotsUsed_)
        slot[v] = -1;

    // The frame's hash takes in what decides the pixels of this draw.
    // A shader's handle names its program for the device's life (handles are
    // never given out again), and the program reads no state but the stages'.
    const uint32_t fixedStates[] = {uint32_t(type),         uint32_t(st.blendEnable),
                                    uint32_t(st.blendOp),   uint32_t(st.srcBlend),
                                    uint32_t(st.destBlend), uint32_t(st.alphaTest),
                                    uint32_t(st.alphaFunc), st.alphaRef,
                                    uint32_t(st.cull),      uint32_t(st.fill),
                                    currentShader_};
    uint64_t drawHash = HashBytes(0, fixedStates, sizeof fixedStates);
    // The stages after the first disabled one take no part in the pixels
    // (a shader reads its own): neither their states nor their textures.
    int usedStages = 8;
    if (!st.shader)
        for (int s = 0; s < 8; ++s)
            if (st.stages[s].colorOp == StageOp::Disable)
            {
                usedStages = s + 1;
                break;
            }
    for (int s = 0; s < usedStages; ++s)
    {
        const RasterStage& r = st.stages[s];
        uint64_t stage[12] = {uint64_t(r.colorOp),
                              uint64_t(r.alphaOp),
                              uint64_t(r.colorArg1),
                              uint64_t(r.colorArg2),
                              uint64_t(r.alphaArg1),
                              uint64_t(r.alphaArg2),
                              uint64_t(r.magFilter),
                              uint64_t(r.minFilter),
                              uint64_t(r.mipFilter),
                              r.texCoordIndex,
                              0,
                              0};
        if (r.texture)
        {
            stage[10] = r.texture->Id();
            stage[11] = r.texture->Writes();
        }
        drawHash = HashBytes(drawHash, stage, sizeof stage);
    }
    int prims = int(order.size()) / perPrim;
    std::vector<std::shared_ptr<const void>>& keep = drawKeep_;
    for (int s = 0; s < usedStages; ++s)
        if (textures_[size_t(s)])
            keep.push_back(textures_[size_t(s)]);
    if (currentShader_)
        keep.push_back(shaders_[currentShader_ - 1]);
    if (type == PrimitiveType::TriangleList)
        rasteriser_->QueueTriangles(*backBuffer_, st, verts.data(), order.data(), prims, keep);
    else
        rasteriser_->QueueLines(*backBuffer_, st, verts.data(), order.data(), prims, keep);
    keep.clear();
    drawHash = HashBytes(drawHash, verts.data(), verts.size() * sizeof(RasterVertex));
    drawHash = HashBytes(drawHash, order.data(), order.size() * sizeof(uint32_t));
    if (type == PrimitiveType::TriangleList && rasteriser_->LastCoversTarget(*backBuffer_))
    {
        // Every pixel gets this draw's colour whatever it held: like a clear,
        // nothing drawn before shows, and the frame's picture starts here.
        rasteriser_->DropHiddenByLast();
        frameHash_ = 0;
        frameBase_ = kCoverBase;
        frameDraws_.clear();
        frameShapes_.Clear();
        frameCleared_ = true;
        flushesAtClear_ = rasteriser_->FlushCount();
    }
    HashFrame(&drawHash, sizeof drawHash);
    RecordDraw(drawHash, verts, RecordShape(type, st, verts, order));

    return Result::Ok;
}

void GraphicsDevice::FrameShapes::Clear()
{
    shapes.clear();
    vertices.clear();
    indices.clear();
    covered.clear();
    solidFound.clear();
}

int32_t GraphicsDevice::RecordShape(PrimitiveType type, const RasterState& st,
                                    const std::vector<RasterVertex>& verts,
                                    const std::vector<uint32_t>& order)
{
    // The pixel's alpha is the texel's, or the texel's times the colour's,
    // and the pixel is blended by it: a texel of alpha 0 leaves the pixel as
    // it was. The texture's first level is the one sampled.
    const RasterStage& s0 = st.stages[0];
    if (type != PrimitiveType::TriangleList || st.shader || !st.blendEnable ||
        st.blendOp != BlendOp::Add || st.srcBlend != BlendFactor::SrcAlpha ||
        st.destBlend != BlendFactor::InvSrcAlpha || s0.texture == nullptr ||
        s0.colorOp == StageOp::Disable || st.stages[1].colorOp != StageOp::Disable)
        return -1;
    const bool texelAlpha =
        (s0.alphaOp == StageOp::SelectArg1 && s0.alphaArg1 == StageArg::Texture) ||
        (s0.alphaOp == StageOp::SelectArg2 && s0.alphaArg2 == StageArg::Texture) ||
        (s0.alphaOp == StageOp::Modulate &&
         (s0.alphaArg1 == StageArg::Texture || s0.alphaArg2 == StageArg::Texture));
    if (!texelAlpha || (s0.texture->GetLevelCount() > 1 && s0.mipFilter != TextureFilter::None))
        return -1;
    const std::shared_ptr<DeviceTexture>& texture = textures_[0];
    if (texture.get() != s0.texture || OpaqueFormat(texture->GetFormat()))
        return -1;
    bool hides = !st.alphaTest && st.cull == CullMode::None;
    if (s0.alphaOp == StageOp::Modulate)
        for (const RasterVertex& v : verts)
            hides = hides && (v.diffuse >> 24) == 255;
    DrawShape shape{texture,
                    texture->Level(0).Version(),
                    s0.texCoordIndex & 1,
                    uint32_t(frameShapes_.vertices.size()),
                    uint32_t(frameShapes_.indices.size()),
                    uint32_t(order.size() / 3),
                    hides};
    frameShapes_.vertices.insert(frameShapes_.vertices.end(), verts.begin(), verts.end());
    frameShapes_.indices.insert(frameShapes_.indices.end(), order.begin(), order.end());
    frameShapes_.shapes.push_back(std::move(shape));
    return int32_t(frameShapes_.shapes.size() - 1);
}

void GraphicsDevice::RecordDraw(uint64_t hash, const std::vector<RasterVertex>& verts,
                                int32_t shape)
{
    if (verts.empty())
        return;
    // Pixel centres lie on integer coordinates: a draw reaches no pixel
    // beyond its vertices' bounds; one more on each side keeps it safe.
    const int w = backBuffer_->Width();
    const int h = backBuffer_->Height();
    float minX = verts[0].x;
    float maxX = verts[0].x;
    float minY = verts[0].y;
    float maxY = verts[0].y;
    bool finite = true;
    for (const RasterVertex& v : verts)
    {
        finite = finite && std::isfinite(v.x) && std::isfinite(v.y);
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    DrawRecord d{hash, 0, 0, w - 1, h - 1, shape, rasteriser_->Queued()};
    if (finite)
    {
        // Clamped one pixel further out than the target's reach, so that a
        // draw wholly beside the target (a fog bank drifted off the map) is
        // told apart from one at its edge: the rasteriser drops it too.
        auto pixel = [](float v, int limit)
        { return int(std::clamp(double(v), -2.0, double(limit) + 1.0)); };
        d.left = std::max(0, pixel(std::floor(minX), w) - 1);
        d.right = std::min(w - 1, pixel(std::ceil(maxX), w) + 1);
        d.top = std::max(0, pixel(std::floor(minY), h) - 1);
        d.bottom = std::min(h - 1, pixel(std::ceil(maxY), h) + 1);
        if (d.left > d.right || d.top > d.bottom)
            return; // wholly off the target: no pixel to draw
    }
    frameDraws_.push_back(d);
}

Result GraphicsDevice::CreateIndexBuffer(uint32_t bytes, uint32_t usage, Format format, Pool,
                                         std::shared_ptr<DeviceIndexBuffer>& out)
{
    out.reset();
    GraphicsFaults& f = shared_->faults;
    if (f.failIndexBufferCreates != 0)
    {
        if (f.failIndexBufferCreates > 0)
            --f.failIndexBufferCreates;
        Log("CreateIndexBuffer(%u) -> failed", bytes);
        return Result::OutOfVideoMemory;
    }
    if (format != Format::Index16 || bytes == 0)
        return Result::InvalidCall;
    out = std::make_shared<DeviceBuffer>(bytes, usage, uint32_t(format), nextId_++, true, shared_);
    Log("CreateIndexBuffer(%u) -> IB#%u", bytes, out->Id());
    return Result::Ok;
}

Result GraphicsDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool,
                                          std::shared_ptr<DeviceVertexBuffer>& out)
{
    out.reset();
    GraphicsFaults& f = shared_->faults;
    if (f.failVertexBufferCreates != 0)
    {
        if (f.failVertexBufferCreates > 0)
            --f.failVertexBufferCreates;
        Log("CreateVertexBuffer(%u, %03X) -> failed", bytes, fvf);
        return Result::OutOfVideoMemory;
    }
    if (bytes == 0)
        return Result::InvalidCall;
    out = std::make_shared<DeviceBuffer>(bytes, usage, fvf, nextId_++, false, shared_);
    Log("CreateVertexBuffer(%u, %03X) -> VB#%u", bytes, fvf, out->Id());
    return Result::Ok;
}

Result GraphicsDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t,
                                     Format format, Pool pool, std::shared_ptr<DeviceTexture>& out)
{
    out.reset();
    GraphicsFaults& f = shared_->faults;
    if (f.failTextureCreates != 0)
    {
        if (f.failTextureCreates > 0)
            --f.failTextureCreates;
        Log("CreateTexture(%u, %u, %u, %s) -> failed", width, height, levels, FormatName(format));
        return Result::OutOfVideoMemory;
    }
    if (width == 0 || height == 0 || width > caps_.maxTextureWidth ||
        height > caps_.maxTextureHeight || format == Format::Unknown || format == Format::Index16)
        return Result::InvalidCall;
    uint32_t full = 1;
    for (uint32_t s = std::max(width, height); s > 1; s /= 2)
        ++full;
    if (levels == 0 || levels > full)
        levels = full;
    out = std::make_shared<DeviceTexture>(int(width), int(height), int(levels), format, pool,
                                          nextId_++);
    // Draws are queued; a texture about to change first lets the queued draws
    // that read it finish. Draws that do not read it go on waiting: a texture
    // loaded in the middle of a frame (the first showing of an animation's
    // next picture) must not turn the frame's partial redraw into a whole one.
    // The texture owns its levels and their hooks, so the pointer outlives them.
    std::weak_ptr<Rasteriser> weak = rasteriser_;
    const DeviceTexture* texture = out.get();
    for (int l = 0; l < out->GetLevelCount(); ++l)
        out->Level(l).SetWriteHook(
            [weak, texture]
            {
                if (auto r = weak.lock(); r && r->Reads(*texture))
                    r->Flush();
            });
    Log("CreateTexture(%u, %u, %u, %s) -> #%u", width, height, levels, FormatName(format),
        out->Id());
    return Result::Ok;
}

Result GraphicsDevice::GetRenderTarget(std::shared_ptr<DeviceSurface>& out)
{
    Flush();
    out = backBuffer_;
    return Result::Ok;
}

Result GraphicsDevice::CreateImageSurface(uint32_t width, uint32_t height, Format format,
                                          std::shared_ptr<DeviceSurface>& out)
{
    out.reset();
    if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
        FormatBytesPerPixel(format) == 0)
        return Result::InvalidCall;
    out = std::make_shared<DeviceSurface>(int(width), int(height), format, Pool::SystemMem);
    return Result::Ok;
}

bool GraphicsDevice::WriteBackBufferPng(const std::string& path, const IntRectLTRB* source)
{
    Flush();
    IntRectLTRB r{0, 0, backBuffer_->Width(), backBuffer_->Height()};
    if (source)
        r = *source;
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(w) * 3);
    bool ok = false;
    if (png && info && !setjmp(png_jmpbuf(png)))
    {
        png_init_io(png, file);
        png_set_IHDR(png, info, uint32_t(w), uint32_t(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y)
        {
            const uint32_t* src =
                backBuffer_->Pixels() + size_t(r.top + y) * backBuffer_->Width() + r.left;
            for (int x = 0; x < w; ++x)
            {
                row[size_t(x) * 3] = uint8_t(src[x] >> 16);
                row[size_t(x) * 3 + 1] = uint8_t(src[x] >> 8);
                row[size_t(x) * 3 + 2] = uint8_t(src[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    std::fclose(file);
    return ok;
}

} // namespace platform
