#include "platform/graphics/Rasteriser.h"

#include "platform/JobPool.h"
#include "platform/graphics/ShaderAssembler.h"
#include "platform/graphics/ShaderRun.h"
#include "platform/graphics/SpanCascade.h"
#include "platform/graphics/VectorPaths.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(TUMBLEROOT_AVX2_PATHS)
#include <immintrin.h>
#endif

namespace platform
{

// ---------------------------------------------------------------------------
// Worker pool: runs fn(0 .. count-1) on the workers and the calling thread.

class WorkerPool
{
public:
    // The workers start with the first draw big enough to share out.
    explicit WorkerPool(int threads) : size_(threads) {}

    ~WorkerPool()
    {
        stop_.store(true);
        wake_.fetch_add(1);
        wake_.notify_all();
        for (std::thread& t : workers_)
            t.join();
    }

    int Size() const { return size_; }

    // Returns when every fn(i) has returned. Nothing here waits for a worker
    // that has not taken a job: on a busy machine a worker may wake late, and
    // then finds the work done by those that were there, the calling thread
    // among them. (A condition variable's broadcast may wait for the waiters
    // it woke last time; the plain atomic wake below never waits.)
    void Run(int count, const std::function<void(int)>& fn)
    {
        if (workers_.empty() && size_ > 1 && count > 1)
            for (int i = 1; i < size_; ++i)
                workers_.emplace_back([this] { Loop(); });
        if (workers_.empty() || count <= 1)
        {
            for (int i = 0; i < count; ++i)
                fn(i);
            return;
        }
        const uint32_t generation = wake_.load() + 1;
        job_.store(&fn);
        count_.store(count);
        done_.store(0);
        ticket_.store(uint64_t(generation) << 32);
        wake_.store(generation);
        wake_.notify_all();
        Work(generation, &fn, count);
        for (int d = done_.load(); d != count; d = done_.load())
            done_.wait(d);
    }

private:
    // Takes the jobs of `generation` one by one until none is left. The ticket
    // holds the generation beside the next job, so a worker that read an older
    // generation's job takes nothing of a newer one, and a job taken belongs
    // to a Run still waiting for it: `fn` is called only then.
    void Work(uint32_t generation, const std::function<void(int)>* fn, int count)
    {
        for (;;)
        {
            uint64_t ticket = ticket_.load();
            do
            {
                if (uint32_t(ticket >> 32) != generation || int(ticket & 0xFFFFFFFFu) >= count)
                    return;
            } while (!ticket_.compare_exchange_weak(ticket, ticket + 1));
            (*fn)(int(ticket & 0xFFFFFFFFu));
            if (done_.fetch_add(1) + 1 == count)
                done_.notify_all();
        }
    }

    void Loop()
    {
        uint32_t seen = 0;
        for (;;)
        {
            wake_.wait(seen);
            const uint32_t generation = wake_.load();
            if (stop_.load())
                return;
            if (generation == seen)
                continue;
            seen = generation;
            // Read after the generation: either this generation's job, or a
            // later one's whose ticket turns this worker away.
            Work(generation, job_.load(), count_.load());
        }
    }

    int size_;
    std::vector<std::thread> workers_;
    std::atomic<const std::function<void(int)>*> job_{nullptr};
    std::atomic<int> count_{0};
    std::atomic<bool> stop_{false};
    // Each on a cache line of its own: every thread takes the ticket and adds
    // to done at every job, and sleeps on wake between runs.
    alignas(64) std::atomic<uint32_t> wake_{0};
    alignas(64) std::atomic<uint64_t> ticket_{0};
    alignas(64) std::atomic<int> done_{0};
};

namespace
{

constexpr int kSub = 256;            // sub-pixel steps of vertex positions
constexpr double kFix = 65536.0;     // attribute planes are 16.16 fixed point
constexpr int kBandRows = 8;         // rows per unit of parallel work
constexpr size_t kMaxQueued = 8192;  // draws held before a flush is forced
constexpr size_t kKeptTriSetups = 2; // see Command::Release
// Below this many pixels a flush stays on the calling thread: waking the
// workers costs more than they save.
constexpr int64_t kParallelArea = 131072;
// A clipped flush draws the few places a frame changed, usually while the
// game idles: there waking the workers costs more processor time than the
// drawing they share, so it stays on the calling thread for longer.
constexpr int64_t kParallelClippedArea = 8 * kParallelArea;

inline uint32_t Div255(uint32_t x)
{
    return (x + 127) / 255;
}

inline int Clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int64_t CeilDiv(int64_t a, int64_t b)
{
    return -FloorDiv(-a, b);
}

// Plane, StageSampler and TriSetup leave their members unset unless asked
// for a value ({}): a draw sets up a kilobyte of samplers and planes for
// each triangle, of which it fills only what its stages and colours read.
struct Plane
{
    int64_t c;
    int64_t dx;
    int64_t dy;
    int64_t At(int x, int y) const { return c + dx * x + dy * y; }
};

// The plane through three values at three positions, in fixed point.
Plane MakePlane(const double* x, const double* y, const double* v, double scale, double offset)
{
    double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    double a = ((v[1] - v[0]) * (y[2] - y[0]) - (v[2] - v[0]) * (y[1] - y[0])) / det;
    double b = ((v[2] - v[0]) * (x[1] - x[0]) - (v[1] - v[0]) * (x[2] - x[0])) / det;
    double c = v[0] - a * x[0] - b * y[0];
    // Thin triangles and wild vertex data (NaN, huge coordinates) must not
    // overflow the fixed-point stepping: each term is kept within 2^40, so the
    // value at any pixel of a surface stays far inside 64 bits.
    auto fixed = [](double v)
    {
        constexpr double kLimit = 1099511627776.0; // 2^40
        if (!std::isfinite(v))
            return int64_t(0);
        return int64_t(std::llround(std::clamp(v, -kLimit, kLimit)));
    };
    Plane p;
    p.dx = fixed(a * scale * kFix);
    p.dy = fixed(b * scale * kFix);
    p.c = fixed((c * scale + offset) * kFix);
    return p;
}

struct Color4
{
    int b = 0;
    int g = 0;
    int r = 0;
    int a = 0;
};

inline Color4 Unpack(uint32_t p)
{
    return {int(p & 255), int((p >> 8) & 255), int((p >> 16) & 255), int(p >> 24)};
}

inline uint32_t PackColor(const Color4& c)
{
    return uint32_t(c.b) | (uint32_t(c.g) << 8) | (uint32_t(c.r) << 16) | (uint32_t(c.a) << 24);
}

struct StageSampler
{
    const uint32_t* pixels;
    int w;
    int h;
    Plane s; // texel coordinate minus one half, 16.16
    Plane t;
    // The texture's clear blocks (DeviceSurface::ClearBlocks) and the visible
    // span of each texel row (DeviceSurface::VisibleRows) where a rotated draw
    // may skip what they show clear; null otherwise.
    const uint8_t* clear;
    int clearColumns;
    bool point; // beside clearColumns: a set-up holds eight samplers
    const int32_t* visible;
    // The colour every texel shares (DeviceSurface::UniformColour) where a
    // sprite drawn one texel a pixel may blend its alpha alone; -1 otherwise.
    int64_t uniform = -1;
    // Then the texels' alphas (DeviceSurface::UniformAlphas), or null.
    const uint8_t* alphas = nullptr;
};

inline uint32_t LerpPixel(uint32_t a, uint32_t b, uint32_t f)
{
    uint32_t rb = ((((a & 0xFF00FF) * (256 - f)) + ((b & 0xFF00FF) * f)) >> 8) & 0xFF00FF;
    uint32_t ag = ((((a >> 8) & 0xFF00FF) * (256 - f)) + (((b >> 8) & 0xFF00FF) * f)) & 0xFF00FF00;
    return rb | ag;
}

inline uint32_t SampleBilinear(const uint32_t* px, int w, int h, int64_t s16, int64_t t16)
{
    int64_t s8 = (s16 + 128) >> 8;
    int64_t t8 = (t16 + 128) >> 8;
    int64_t xi = s8 >> 8;
    int64_t yi = t8 >> 8;
    uint32_t fx = uint32_t(s8 & 255);
    uint32_t fy = uint32_t(t8 & 255);
    int x0 = int(std::clamp<int64_t>(xi, 0, w - 1));
    int x1 = int(std::clamp<int64_t>(xi + 1, 0, w - 1));
    int y0 = int(std::clamp<int64_t>(yi, 0, h - 1));
    int y1 = int(std::clamp<int64_t>(yi + 1, 0, h - 1));
    const uint32_t* r0 = px + size_t(y0) * w;
    if ((fx | fy) == 0)
        return r0[x0];
    const uint32_t* r1 = px + size_t(y1) * w;
    // Columns first, then across: a run of pixels one texel apart can then
    // reuse each column (see FastSpan) and give the same bytes.
    uint32_t left = LerpPixel(r0[x0], r1[x0], fy);
    uint32_t right = LerpPixel(r0[x1], r1[x1], fy);
    return LerpPixel(left, right, fx);
}

inline uint32_t SamplePoint(const uint32_t* px, int w, int h, int64_t s16, int64_t t16)
{
    // Nearest texel: floor of the coordinate before the half-texel shift.
    int64_t x = (s16 + 32768) >> 16;
    int64_t y = (t16 + 32768) >> 16;
    x = std::clamp<int64_t>(x, 0, w - 1);
    y = std::clamp<int64_t>(y, 0, h - 1);
    return px[size_t(y) * w + x];
}

inline uint32_t Sample(const StageSampler& s, int64_t s16, int64_t t16)
{
    return s.point ? SamplePoint(s.pixels, s.w, s.h, s16, t16)
                   : SampleBilinear(s.pixels, s.w, s.h, s16, t16);
}

struct LinePixel
{
    int x;
    int y;
    uint32_t color;
    uint32_t specular;
};

struct TriSetup
{
    // A set-up about to be filled by SetupTriangle or SetupRectangle: only
    // the members below with a value of their own are set; the planes and
    // samplers are what those fill. TriSetup{} is set up as nothing.
    struct Unset
    {
    };
    TriSetup() = default;
    explicit TriSetup(Unset) {}

    // What a band reads of every triangle comes first, in one cache line.
    // A rectangle that shows its first stage's texture one texel per pixel, on
    // texel centres and inside the texture: row y reads the texels from
    // blit + (y - minY) * blitPitch on, as every sampler would.
    const uint32_t* blit = nullptr;
    int blitPitch = 0;
    int minX, maxX, minY, maxY;
    uint32_t diffuse, specular;
    bool rect = false; // an axis-aligned quad drawn whole: every row is [minX, maxX]
    bool diffuseConst, specularConst;
    int64_t ax[3];
    int64_t ay[3];
    int64_t edx[3];
    int64_t edy[3];
    int64_t bias[3];
    // Read only where the colour is not the same at every corner.
    Plane dif[4];
    Plane specularPlane[4];
    // Read only for the stages that sample their texture (stageSamples).
    StageSampler stage[8];
};

bool UsesTexture(const RasterStage& st)
{
    return st.colorArg1 == StageArg::Texture || st.colorArg2 == StageArg::Texture ||
           st.alphaArg1 == StageArg::Texture || st.alphaArg2 == StageArg::Texture ||
           st.colorOp == StageOp::BlendTextureAlpha || st.alphaOp == StageOp::BlendTextureAlpha;
}

// How the pixels of a draw are made: the fast path handles the usual sprite
// (texture x constant colour, written as it is, blended by alpha or added),
// also with a constant specular colour added by a second stage (a sprite lit
// up); everything else goes through the general cascade or the shader
// interpreter.
enum class FastKind
{
    None,
    TextureWhite,
    TextureColor,
    TextureColorSpecular,
};

// How the fast path writes a pixel into its (opaque) target.
enum class FastBlend
{
    None,  // the pixel as it is
    Alpha, // source alpha, inverse source alpha
    Add,   // one, one: the glows and lights laid over a level
};

struct DrawContext
{
    const RasterState* state;
    DeviceSurface* target;
    int stageCount = 0;        // stages before the first disabled one
    bool stageSamples[8] = {}; // stage samples its texture
    bool opaqueTarget = true;
    FastKind fast = FastKind::None;
    FastBlend fastBlend = FastBlend::None;
    bool shaderRuns = false;   // the program is run a span at a time
    bool cascadeRuns = false;  // the stages are run a span at a time (CascadeSpan)
    bool usesSpecular = false; // a stage reads the specular colour
};

bool AlphaPasses(const RasterState& s, int a)
{
    int ref = int(s.alphaRef & 255);
    switch (s.alphaFunc)
    {
    case CompareFunc::Never:
        return false;
    case CompareFunc::Less:
        return a < ref;
    case CompareFunc::Equal:
        return a == ref;
    case CompareFunc::LessEqual:
        return a <= ref;
    case CompareFunc::Greater:
        return a > ref;
    case CompareFunc::NotEqual:
        return a != ref;
    case CompareFunc::GreaterEqual:
        return a >= ref;
    case CompareFunc::Always:
        return true;
    }
    return true;
}

uint32_t Blend(const RasterState& s, const Color4& src, uint32_t dstPixel, bool opaqueTarget)
{
    Color4 d = Unpack(dstPixel);
    if (opaqueTarget)
        d.a = 255;
    int sc[4] = {src.b, src.g, src.r, src.a};
    int dc[4] = {d.b, d.g, d.r, d.a};
    int out[4];
    for (int i = 0; i < 4; ++i)
    {
        int fs = BlendFactorOf(s.srcBlend, sc[i], dc[i], src.a, d.a);
        int fd = BlendFactorOf(s.destBlend, sc[i], dc[i], src.a, d.a);
        int a = sc[i] * fs;
        int b = dc[i] * fd;
        int v;
        switch (s.blendOp)
        {
        case BlendOp::Subtract:
            v = a - b;
            break;
        case BlendOp::RevSubtract:
            v = b - a;
            break;
        case BlendOp::Min:
            v = std::min(sc[i], dc[i]) * 255;
            break;
        case BlendOp::Max:
            v = std::max(sc[i], dc[i]) * 255;
            break;
        default:
            v = a + b;
        }
        out[i] = v <= 0 ? 0 : std::min<int>(255, int(Div255(uint32_t(v))));
    }
    Color4 r{out[0], out[1], out[2], opaqueTarget ? 255 : out[3]};
    return PackColor(r);
}

inline int Mul(int x, int y)
{
    return int(Div255(uint32_t(x * y)));
}

int StageChannel(StageOp op, int x, int y, int blendAlpha)
{
    switch (op)
    {
    case StageOp::SelectArg1:
        return x;
    case StageOp::SelectArg2:
        return y;
    case StageOp::Modulate:
        return Mul(x, y);
    case StageOp::Modulate2x:
        return std::min(255, int(Div255(uint32_t(2 * x * y))));
    case StageOp::Modulate4x:
        return std::min(255, int(Div255(uint32_t(4 * x * y))));
    case StageOp::Add:
        return std::min(255, x + y);
    case StageOp::AddSigned:
        return Clamp255(x + y - 128);
    case StageOp::AddSigned2x:
        return Clamp255(2 * (x + y - 128));
    case StageOp::Subtract:
        return std::max(0, x - y);
    case StageOp::AddSmooth:
        return std::min(255, x + y - Mul(x, y));
    case StageOp::BlendDiffuseAlpha:
    case StageOp::BlendTextureAlpha:
    case StageOp::BlendFactorAlpha:
    case StageOp::BlendCurrentAlpha:
        return int(Div255(uint32_t(x * blendAlpha + y * (255 - blendAlpha))));
    case StageOp::BlendTextureAlphaPm:
        return std::min(255, x + Mul(y, 255 - blendAlpha));
    default:
        return x;
    }
}

struct PixelInputs
{
    Color4 diffuse;
    Color4 specular;
    uint32_t tex[8];
};

Color4 RunStages(const DrawContext& ctx, const PixelInputs& in)
{
    Color4 cur = in.diffuse;
    for (int s = 0; s < ctx.stageCount; ++s)
    {
        const RasterStage& st = ctx.state->stages[s];
        Color4 tex = Unpack(in.tex[s]);
        auto arg = [&](StageArg a) -> Color4
        {
            switch (a)
            {
            case StageArg::Diffuse:
                return in.diffuse;
            case StageArg::Current:
                return cur;
            case StageArg::Texture:
                return tex;
            case StageArg::Specular:
                return in.specular;
            case StageArg::TFactor:
                return Color4{255, 255, 255, 255};
            }
            return cur;
        };
        auto blendAlpha = [&](StageOp op) -> int
        {
            switch (op)
            {
            case StageOp::BlendDiffuseAlpha:
                return in.diffuse.a;
            case StageOp::BlendTextureAlpha:
            case StageOp::BlendTextureAlphaPm:
                return tex.a;
            case StageOp::BlendCurrentAlpha:
                return cur.a;
            default:
                return 255;
            }
        };
        Color4 c1 = arg(st.colorArg1);
        Color4 c2 = arg(st.colorArg2);
        Color4 out = cur;
        int ba = blendAlpha(st.colorOp);
        if (st.colorOp == StageOp::ModulateAlphaAddColor)
        {
            out.r = std::min(255, c1.r + Mul(c1.a, c2.r));
            out.g = std::min(255, c1.g + Mul(c1.a, c2.g));
            out.b = std::min(255, c1.b + Mul(c1.a, c2.b));
        }
        else if (st.colorOp == StageOp::ModulateColorAddAlpha)
        {
            out.r = std::min(255, Mul(c1.r, c2.r) + c1.a);
            out.g = std::min(255, Mul(c1.g, c2.g) + c1.a);
            out.b = std::min(255, Mul(c1.b, c2.b) + c1.a);
        }
        else
        {
            out.r = StageChannel(st.colorOp, c1.r, c2.r, ba);
            out.g = StageChannel(st.colorOp, c1.g, c2.g, ba);
            out.b = StageChannel(st.colorOp, c1.b, c2.b, ba);
        }
        if (st.alphaOp != StageOp::Disable)
        {
            Color4 a1 = arg(st.alphaArg1);
            Color4 a2 = arg(st.alphaArg2);
            out.a = StageChannel(st.alphaOp, a1.a, a2.a, blendAlpha(st.alphaOp));
        }
        cur = out;
    }
    return cur;
}

inline uint32_t ModulatePixel(uint32_t t, const Color4& c)
{
    uint32_t b = Div255((t & 255) * uint32_t(c.b));
    uint32_t g = Div255(((t >> 8) & 255) * uint32_t(c.g));
    uint32_t r = Div255(((t >> 16) & 255) * uint32_t(c.r));
    uint32_t a = Div255((t >> 24) * uint32_t(c.a));
    return b | (g << 8) | (r << 16) | (a << 24);
}

inline uint32_t BlendAlphaPixel(uint32_t s, uint32_t d)
{
    uint32_t a = s >> 24;
    uint32_t ia = 255 - a;
    uint32_t rb = (s & 0xFF00FF) * a + (d & 0xFF00FF) * ia + 0x800080;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    uint32_t g = ((s >> 8) & 255) * a + ((d >> 8) & 255) * ia + 128;
    g = ((g + (g >> 8)) >> 8) & 255;
    return rb | (g << 8);
}

// The blend one, one: Blend rounds (s * 255 + d * 255) / 255, which is s + d
// exactly, and saturates it at 255, channel by channel. The alpha byte is left
// to the caller (the target is opaque).
inline uint32_t AddPixel(uint32_t s, uint32_t d)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= std::min<uint32_t>(255, ((s >> shift) & 255) + ((d >> shift) & 255)) << shift;
    return out;
}

#if defined(__SSE2__)
// Four pixels at a time, with exactly the arithmetic of the scalar helpers
// above: every channel goes through the same products, shifts and rounding,
// so the vector and scalar paths give the same bytes.
inline __m128i Lerp4(__m128i a, __m128i b, uint32_t f)
{
    const __m128i z = _mm_setzero_si128();
    const __m128i wa = _mm_set1_epi16(int16_t(256 - f));
    const __m128i wb = _mm_set1_epi16(int16_t(f));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, z), wa),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(b, z), wb));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, z), wa),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(b, z), wb));
    return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
}

// round(x / 255) of 16-bit lanes holding at most 255 * 255: with y = x + 128,
// (y * 257) >> 16 is (y + (y >> 8)) >> 8 (the scalar Div255) in one multiply.
inline __m128i Div255x8(__m128i x)
{
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

inline __m128i Modulate4(__m128i t, __m128i c16)
{
    const __m128i z = _mm_setzero_si128();
    __m128i lo = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(t, z), c16));
    __m128i hi = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(t, z), c16));
    return _mm_packus_epi16(lo, hi);
}

inline __m128i BlendAlpha4(__m128i s, __m128i d, __m128i opaque)
{
    const __m128i z = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    __m128i slo = _mm_unpacklo_epi8(s, z);
    __m128i shi = _mm_unpackhi_epi8(s, z);
    __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
    __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(slo, alo),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(d, z), _mm_sub_epi16(full, alo)));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(shi, ahi),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(d, z), _mm_sub_epi16(full, ahi)));
    return _mm_or_si128(_mm_packus_epi16(Div255x8(lo), Div255x8(hi)), opaque);
}
#endif

// Rows of n finished source pixels blended by their alpha over rows of an
// opaque target: the arithmetic of BlendAlphaPixel, with the clear and solid
// pixels that the arithmetic leaves as the destination or the source. Pitches
// are in pixels.
using BlendRowsFn = void (*)(const uint32_t* src, size_t srcPitch, uint32_t* dst, size_t dstPitch,
                             int n, int rows);

void BlendRowPortable(const uint32_t* src, uint32_t* dst, int n)
{
    int k = 0;
#if defined(__SSE2__)
    const __m128i op = _mm_set1_epi32(int32_t(0xFF000000u));
    const __m128i z = _mm_setzero_si128();
    const __m128i solidAlpha = _mm_set1_epi32(255);
    for (; k + 4 <= n; k += 4)
    {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        __m128i* out = reinterpret_cast<__m128i*>(dst + k);
        const __m128i a = _mm_srli_epi32(p, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, z)) == 0xFFFF)
            continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, solidAlpha)) == 0xFFFF)
            _mm_storeu_si128(out, _mm_or_si128(p, op));
        else
            _mm_storeu_si128(out, BlendAlpha4(p, _mm_loadu_si128(out), op));
    }
#endif
    for (; k < n; ++k)
    {
        const uint32_t p = src[k];
        const uint32_t a = p >> 24;
        if (a == 0)
            continue;
        dst[k] = (a == 255 ? p : BlendAlphaPixel(p, dst[k])) | 0xFF000000u;
    }
}

#if defined(TUMBLEROOT_AVX2_PATHS)
// The first `count` (0 to 8) of eight 32-bit lanes: the pixels a short run
// loads and stores, the others left untouched in memory (masked loads and
// stores do not fault on them), so a run shorter than eight pixels, as the
// rows of a raindrop or a small ring are, takes one step of the wide path
// where it would take one scalar step a pixel.
__attribute__((target("avx2"))) inline __m256i FirstLanes8(int count)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Eight source pixels blended by their alpha over eight of an opaque target:
// the same products, shifts and rounding as BlendAlpha4, lane for lane, so
// the same bytes.
__attribute__((target("avx2"))) inline __m256i BlendAlpha8(__m256i p, __m256i d)
{
    const __m256i z = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i by257 = _mm256_set1_epi16(257);
    // Each pixel's alpha byte into the low byte of its four 16-bit lanes.
    const __m256i alphaLo =
        _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3,
                         -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i alphaHi =
        _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1, 11,
                         -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    const __m256i alo = _mm256_shuffle_epi8(p, alphaLo);
    const __m256i ahi = _mm256_shuffle_epi8(p, alphaHi);
    __m256i lo = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(p, z), alo),
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, z), _mm256_sub_epi16(full, alo)));
    __m256i hi = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(p, z), ahi),
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, z), _mm256_sub_epi16(full, ahi)));
    lo = _mm256_mulhi_epu16(_mm256_add_epi16(lo, half), by257);
    hi = _mm256_mulhi_epu16(_mm256_add_epi16(hi, half), by257);
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(int32_t(0xFF000000u)));
}

// Eight pixels at a time where the processor has AVX2, the last short run
// under a mask: the bytes of BlendRowPortable.
__attribute__((target("avx2"))) void BlendRowsAvx2(const uint32_t* src, size_t srcPitch,
                                                   uint32_t* dst, size_t dstPitch, int n, int rows)
{
    const __m256i op = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256i z = _mm256_setzero_si256();
    const __m256i solidAlpha = _mm256_set1_epi32(255);
    for (int row = 0; row < rows; ++row, src += srcPitch, dst += dstPitch)
    {
        int k = 0;
        for (; k + 8 <= n; k += 8)
        {
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k));
            __m256i* out = reinterpret_cast<__m256i*>(dst + k);
            const __m256i a = _mm256_srli_epi32(p, 24);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, z)) == -1)
                continue;
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, solidAlpha)) == -1)
            {
                _mm256_storeu_si256(out, _mm256_or_si256(p, op));
                continue;
            }
            _mm256_storeu_si256(out, BlendAlpha8(p, _mm256_loadu_si256(out)));
        }
        if (k < n)
        {
            // A clear pixel is left as it is, as the scalar blend leaves it;
            // a solid one comes out of the sums as the source.
            const __m256i lanes = FirstLanes8(n - k);
            int* out = reinterpret_cast<int*>(dst + k);
            const __m256i p = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + k), lanes);
            const __m256i written =
                _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_srli_epi32(p, 24), z), lanes);
            if (!_mm256_testz_si256(written, written))
                _mm256_maskstore_epi32(out, written,
                                       BlendAlpha8(p, _mm256_maskload_epi32(out, lanes)));
        }
    }
    // Code without AVX (whatever runs after this function) slows down badly
    // while the upper halves of the registers hold data.
    _mm256_zeroupper();
}
#endif

void BlendRowsPortable(const uint32_t* src, size_t srcPitch, uint32_t* dst, size_t dstPitch, int n,
                       int rows)
{
    for (int row = 0; row < rows; ++row, src += srcPitch, dst += dstPitch)
        BlendRowPortable(src, dst, n);
}

BlendRowsFn PickBlendRows()
{
#if defined(TUMBLEROOT_AVX2_PATHS)
    if (UseAvx2Paths())
        return BlendRowsAvx2;
#endif
    return BlendRowsPortable;
}

// Chosen once for the processor the program runs on.
const BlendRowsFn kBlendRows = PickBlendRows();

#if defined(TUMBLEROOT_AVX2_PATHS)
// Eight texels tinted by a colour (16-bit channels b, g, r, a in each pixel's
// lanes of c16): ModulatePixel's products and rounding, lane for lane.
__attribute__((target("avx2"))) inline __m256i Modulate8(__m256i t, __m256i c16)
{
    const __m256i z = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i by257 = _mm256_set1_epi16(257);
    const __m256i lo = _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t, z), c16), half), by257);
    const __m256i hi = _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t, z), c16), half), by257);
    return _mm256_packus_epi16(lo, hi);
}

// n texels tinted by a colour (16-bit channels b, g, r, a in `colour`), eight
// a step, the last short run under a mask. Returns how many it did: all.
__attribute__((target("avx2"))) int ModulateRowAvx2(const uint32_t* src, uint32_t* out, int n,
                                                    uint64_t colour)
{
    const __m256i c16 = _mm256_set1_epi64x(int64_t(colour));
    int k = 0;
    for (; k + 8 <= n; k += 8)
    {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), Modulate8(t, c16));
    }
    if (k < n)
    {
        const __m256i lanes = FirstLanes8(n - k);
        const __m256i t = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + k), lanes);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out + k), lanes, Modulate8(t, c16));
        k = n;
    }
    _mm256_zeroupper();
    return k;
}

// A row of an opaque target multiplied by a colour, channel by channel, with
// the modulation's rounding (Modulate4's bytes), eight pixels a step.
__attribute__((target("avx2"))) void MultiplyRowAvx2(uint32_t* row, int n, uint32_t colour)
{
    const __m256i c16 =
        _mm256_unpacklo_epi8(_mm256_set1_epi32(int32_t(colour)), _mm256_setzero_si256());
    const __m256i op = _mm256_set1_epi32(int32_t(0xFF000000u));
    int k = 0;
    for (; k + 8 <= n; k += 8)
    {
        __m256i* p = reinterpret_cast<__m256i*>(row + k);
        _mm256_storeu_si256(p, _mm256_or_si256(Modulate8(_mm256_loadu_si256(p), c16), op));
    }
    if (k < n)
    {
        const __m256i lanes = FirstLanes8(n - k);
        int* p = reinterpret_cast<int*>(row + k);
        _mm256_maskstore_epi32(
            p, lanes, _mm256_or_si256(Modulate8(_mm256_maskload_epi32(p, lanes), c16), op));
    }
    _mm256_zeroupper();
}
#endif

// A row of n source pixels added (the blend one, one) to a row of an opaque
// target, with `Tint` tinted by a colour first (ModulatePixel): the
// processor's saturating byte sums are AddPixel's, lane for lane. A glow is
// mostly black around its light, and black (tinted or not) adds nothing: such
// runs leave the target as it is (its alpha is 255 already).
template <bool Tint>
void AddRowBaseline(const uint32_t* src, uint32_t* dst, int n, uint32_t colour)
{
    int k = 0;
#if defined(__SSE2__)
    const __m128i z = _mm_setzero_si128();
    const __m128i op = _mm_set1_epi32(int32_t(0xFF000000u));
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    // The colour's channels b, g, r, a as 16-bit lanes, twice: Modulate4's order.
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(colour)), z);
    for (; k + 4 <= n; k += 4)
    {
        __m128i p = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k)), rgb);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(p, z)) == 0xFFFF)
            continue;
        if (Tint)
            p = Modulate4(p, c16);
        __m128i* out = reinterpret_cast<__m128i*>(dst + k);
        _mm_storeu_si128(out, _mm_or_si128(_mm_adds_epu8(p, _mm_loadu_si128(out)), op));
    }
#endif
    const Color4 c = Unpack(colour);
    for (; k < n; ++k)
        if (src[k] & 0x00FFFFFFu)
            dst[k] = AddPixel(Tint ? ModulatePixel(src[k], c) : src[k], dst[k]) | 0xFF000000u;
}

// Rows of untinted ones, a BlendRowsFn (pitches in pixels).
void AddRowsPortable(const uint32_t* src, size_t srcPitch, uint32_t* dst, size_t dstPitch, int n,
                     int rows)
{
    for (int row = 0; row < rows; ++row, src += srcPitch, dst += dstPitch)
        AddRowBaseline<false>(src, dst, n, 0xFFFFFFFFu);
}

// n texels tinted by a colour and added to an opaque target.
using TintAddRowFn = void (*)(const uint32_t* src, uint32_t* dst, int n, uint32_t colour);

// n texels tinted by a colour (ModulatePixel), then the red, green and blue of
// a specular colour added to them, saturated (the stage operation Add), their
// alpha kept: finished source pixels into `out`, which may be `src`.
using TintSpecularRowFn = void (*)(const uint32_t* src, uint32_t* out, int n, uint32_t colour,
                                   uint32_t specular);

void TintSpecularRowBaseline(const uint32_t* src, uint32_t* out, int n, uint32_t colour,
                             uint32_t specular)
{
    int k = 0;
#if defined(__SSE2__)
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(colour)), _mm_setzero_si128());
    const __m128i specularAdd = _mm_set1_epi32(int32_t(specular & 0x00FFFFFFu));
    for (; k + 4 <= n; k += 4)
    {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                         _mm_adds_epu8(Modulate4(t, c16), specularAdd));
    }
#endif
    const Color4 c = Unpack(colour);
    for (; k < n; ++k)
    {
        const uint32_t p = ModulatePixel(src[k], c);
        out[k] = AddPixel(p, specular) | (p & 0xFF000000u);
    }
}

#if defined(TUMBLEROOT_AVX2_PATHS)
// Eight pixels a step where the processor has AVX2, with the same sums, and
// the same products and rounding for the tint, as the baseline, lane for lane.
template <bool Tint>
__attribute__((target("avx2"))) void AddRowAvx2(const uint32_t* src, uint32_t* dst, int n,
                                                uint32_t colour)
{
    const __m256i z = _mm256_setzero_si256();
    const __m256i op = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i c16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int32_t(colour)), z);
    int k = 0;
    for (; k + 8 <= n; k += 8)
    {
        __m256i p =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k)), rgb);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(p, z)) == -1)
            continue;
        if (Tint)
            p = Modulate8(p, c16);
        __m256i* out = reinterpret_cast<__m256i*>(dst + k);
        _mm256_storeu_si256(out, _mm256_or_si256(_mm256_adds_epu8(p, _mm256_loadu_si256(out)), op));
    }
    if (k < n)
    {
        // Black adds nothing: those pixels are left as they are, as the
        // scalar sum leaves them.
        const __m256i lanes = FirstLanes8(n - k);
        int* out = reinterpret_cast<int*>(dst + k);
        __m256i p = _mm256_and_si256(
            _mm256_maskload_epi32(reinterpret_cast<const int*>(src + k), lanes), rgb);
        const __m256i written = _mm256_andnot_si256(_mm256_cmpeq_epi32(p, z), lanes);
        if (Tint)
            p = Modulate8(p, c16);
        _mm256_maskstore_epi32(
            out, written,
            _mm256_or_si256(_mm256_adds_epu8(p, _mm256_maskload_epi32(out, lanes)), op));
    }
    // Code without AVX (whatever runs next) slows down badly while the upper
    // halves of the registers hold data.
    _mm256_zeroupper();
}

void AddRowsAvx2(const uint32_t* src, size_t srcPitch, uint32_t* dst, size_t dstPitch, int n,
                 int rows)
{
    for (int row = 0; row < rows; ++row, src += srcPitch, dst += dstPitch)
        AddRowAvx2<false>(src, dst, n, 0xFFFFFFFFu);
}

__attribute__((target("avx2"))) void TintSpecularRowAvx2(const uint32_t* src, uint32_t* out, int n,
                                                         uint32_t colour, uint32_t specular)
{
    const __m256i c16 =
        _mm256_unpacklo_epi8(_mm256_set1_epi32(int32_t(colour)), _mm256_setzero_si256());
    const __m256i specularAdd = _mm256_set1_epi32(int32_t(specular & 0x00FFFFFFu));
    int k = 0;
    for (; k + 8 <= n; k += 8)
    {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                            _mm256_adds_epu8(Modulate8(t, c16), specularAdd));
    }
    if (k < n)
    {
        const __m256i lanes = FirstLanes8(n - k);
        const __m256i t = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + k), lanes);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out + k), lanes,
                               _mm256_adds_epu8(Modulate8(t, c16), specularAdd));
    }
    _mm256_zeroupper();
}
#endif

// Chosen once for the processor the program runs on.
#if defined(TUMBLEROOT_AVX2_PATHS)
const BlendRowsFn kAddRows = UseAvx2Paths() ? AddRowsAvx2 : AddRowsPortable;
const TintAddRowFn kTintAddRow = UseAvx2Paths() ? AddRowAvx2<true> : AddRowBaseline<true>;
const TintSpecularRowFn kTintSpecularRow =
    UseAvx2Paths() ? TintSpecularRowAvx2 : TintSpecularRowBaseline;
#else
const BlendRowsFn kAddRows = AddRowsPortable;
const TintAddRowFn kTintAddRow = AddRowBaseline<true>;
const TintSpecularRowFn kTintSpecularRow = TintSpecularRowBaseline;
#endif

// Rows of finished source pixels written over rows of an opaque target.
void CopyRowsOpaque(const uint32_t* src, size_t srcPitch, uint32_t* dst, size_t dstPitch, int n,
                    int rows)
{
    for (int row = 0; row < rows; ++row, src += srcPitch, dst += dstPitch)
        for (int k = 0; k < n; ++k)
            dst[k] = src[k] | 0xFF000000u;
}

// The vertically blended texel columns a span of constant t reads, from the
// leftmost to one past the rightmost; false when the span reads so many texels
// (a strongly shrunk sprite) that sampling pixel by pixel is cheaper.
bool SpanColumns(const StageSampler& smp, int64_t s, int64_t sdx, int64_t t, int n,
                 std::vector<uint32_t>& columns)
{
    int64_t first = ((std::min(s, s + sdx * (n - 1)) + 128) >> 8) >> 8;
    int64_t last = ((std::max(s, s + sdx * (n - 1)) + 128) >> 8) >> 8;
    int64_t m = last - first + 2;
    if (m > 2 * int64_t(n) + 8)
        return false;
    int64_t t8 = (t + 128) >> 8;
    uint32_t fy = uint32_t(t8 & 255);
    int64_t yi = t8 >> 8;
    const uint32_t* r0 = smp.pixels + size_t(std::clamp<int64_t>(yi, 0, smp.h - 1)) * size_t(smp.w);
    const uint32_t* r1 =
        smp.pixels + size_t(std::clamp<int64_t>(yi + 1, 0, smp.h - 1)) * size_t(smp.w);
    // Room past the last column for the loads of ScaledRowAvx2.
    columns.resize(size_t(m) + 9);
    uint32_t* cols = columns.data();
    int64_t k = 0;
    auto column = [&](int64_t j)
    {
        size_t cx = size_t(std::clamp<int64_t>(first + j, 0, smp.w - 1));
        cols[j] = fy ? LerpPixel(r0[cx], r1[cx], fy) : r0[cx];
    };
    for (; k < m && first + k < 0; ++k)
        column(k);
#if defined(__SSE2__)
    if (fy)
        for (; k + 4 <= m && first + k + 4 <= smp.w; k += 4)
        {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + first + k));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + first + k));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cols + k), Lerp4(a, b, fy));
        }
#endif
    for (; k < m; ++k)
        column(k);
    return true;
}

// True when every texel that bilinear samples from (sa, ta) to (sb, tb) on a
// straight line read lies in a clear block: each sample then has alpha 0.
inline bool TexelsClear(const StageSampler& smp, int64_t sa, int64_t ta, int64_t sb, int64_t tb)
{
    const int64_t xa = ((sa + 128) >> 8) >> 8;
    const int64_t xb = ((sb + 128) >> 8) >> 8;
    const int64_t ya = ((ta + 128) >> 8) >> 8;
    const int64_t yb = ((tb + 128) >> 8) >> 8;
    // Clamped as the sampler clamps each texel, so the box holds them all.
    constexpr int shift = DeviceSurface::kClearBlockShift;
    const int bx0 = int(std::clamp<int64_t>(std::min(xa, xb), 0, smp.w - 1)) >> shift;
    const int bx1 = int(std::clamp<int64_t>(std::max(xa, xb) + 1, 0, smp.w - 1)) >> shift;
    const int by0 = int(std::clamp<int64_t>(std::min(ya, yb), 0, smp.h - 1)) >> shift;
    const int by1 = int(std::clamp<int64_t>(std::max(ya, yb) + 1, 0, smp.h - 1)) >> shift;
    for (int by = by0; by <= by1; ++by)
    {
        const uint8_t* blocks = smp.clear + size_t(by) * size_t(smp.clearColumns);
        for (int bx = bx0; bx <= bx1; ++bx)
            if (!blocks[bx])
                return false;
    }
    return true;
}

// Bilinear samples along a span that steps (sdx, tdx) per pixel from (s, t),
// as a rotated sprite reads them: out[k] is SampleBilinear at the k-th step.
// The vector samplers below do the span in runs of their width, the last one
// short, and return how many pixels they did: all, or none where the
// coordinates do not fit their lanes (the caller then samples them one by
// one). With `skipClear` a run whose texels all lie in clear blocks gives 0
// (a sample of alpha 0, which the alpha blend leaves out like any other).
using SampleSpanFn = int (*)(const StageSampler& smp, int64_t s, int64_t t, int64_t sdx,
                             int64_t tdx, int n, bool skipClear, uint32_t* out);

// The vector samplers step the coordinates in 32-bit lanes: every value along
// the span, with its rounding, and eight steps at once must fit. Sprites do
// (16.16 texel coordinates of textures far smaller than 2^14 texels); wild
// vertex data is left to the 64-bit arithmetic of the scalar sampler.
inline bool SpanFitsLanes(int64_t s, int64_t t, int64_t sdx, int64_t tdx, int n)
{
    constexpr int64_t kLimit = int64_t(1) << 30;
    constexpr int64_t kStep = int64_t(1) << 26;
    auto fits = [n](int64_t v, int64_t d)
    {
        const int64_t end = v + d * (n - 1);
        return v > -kLimit && v < kLimit && end > -kLimit && end < kLimit && d > -kStep &&
               d < kStep;
    };
    return fits(s, sdx) && fits(t, tdx);
}

#if defined(__SSE2__)
// Lanes of v clamped to [0, hi], with SSE2's compares.
inline __m128i ClampLanes(__m128i v, __m128i hi)
{
    v = _mm_andnot_si128(_mm_srai_epi32(v, 31), v);
    const __m128i above = _mm_cmpgt_epi32(v, hi);
    return _mm_or_si128(_mm_and_si128(above, hi), _mm_andnot_si128(above, v));
}

// The texel pair a bilinear sample reads from one row, as SampleBilinear
// clamps it: the left texel in the low lane, the right one above it.
inline __m128i TexelPair(const uint32_t* row, int x0, int x1)
{
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(row[x0])), _mm_cvtsi32_si128(int(row[x1])));
}

// Two bilinear samples from their texel pairs (top0/bottom0 of the first,
// top1/bottom1 of the second) and weights, with SampleBilinear's arithmetic:
// each texel column across the rows by fy, then the two columns by fx,
// every channel through the same products and shifts, so the bytes are the
// same. The samples come back as 16-bit channels.
inline __m128i Bilinear2(__m128i top0, __m128i bottom0, __m128i top1, __m128i bottom1, int fx0,
                         int fy0, int fx1, int fy1)
{
    const __m128i z = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    const __m128i row0 = _mm_unpacklo_epi64(top0, top1);
    const __m128i row1 = _mm_unpacklo_epi64(bottom0, bottom1);
    // Down the columns: lanes hold [left, right] of the first sample, then of
    // the second.
    const __m128i wyA = _mm_set1_epi16(int16_t(fy0));
    const __m128i wyB = _mm_set1_epi16(int16_t(fy1));
    const __m128i colA = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(row0, z), _mm_sub_epi16(full, wyA)),
                      _mm_mullo_epi16(_mm_unpacklo_epi8(row1, z), wyA)),
        8);
    const __m128i colB = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(row0, z), _mm_sub_epi16(full, wyB)),
                      _mm_mullo_epi16(_mm_unpackhi_epi8(row1, z), wyB)),
        8);
    // Across: the left columns of both samples against their right columns.
    const __m128i left = _mm_unpacklo_epi64(colA, colB);
    const __m128i right = _mm_unpackhi_epi64(colA, colB);
    const __m128i wx = _mm_set_epi16(int16_t(fx1), int16_t(fx1), int16_t(fx1), int16_t(fx1),
                                     int16_t(fx0), int16_t(fx0), int16_t(fx0), int16_t(fx0));
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(full, wx)), _mm_mullo_epi16(right, wx)),
        8);
}

// Four pixels a step: the coordinates, texel numbers and weights in vector
// lanes, each sample's four texels fetched one by one.
int SampleSpanSse2(const StageSampler& smp, int64_t s, int64_t t, int64_t sdx, int64_t tdx, int n,
                   bool skipClear, uint32_t* out)
{
    // The last run may be short: its lanes past the span step on (their
    // texels clamped like any other) and are left out of the result.
    if (n < 1 || !SpanFitsLanes(s, t, sdx, tdx, (n + 3) & ~3))
        return 0;
    const int32_t sd = int32_t(sdx);
    const int32_t td = int32_t(tdx);
    __m128i sv = _mm_add_epi32(_mm_set1_epi32(int32_t(s)), _mm_set_epi32(3 * sd, 2 * sd, sd, 0));
    __m128i tv = _mm_add_epi32(_mm_set1_epi32(int32_t(t)), _mm_set_epi32(3 * td, 2 * td, td, 0));
    const __m128i sStep = _mm_set1_epi32(4 * sd);
    const __m128i tStep = _mm_set1_epi32(4 * td);
    const __m128i half = _mm_set1_epi32(128);
    const __m128i low = _mm_set1_epi32(255);
    const __m128i one = _mm_set1_epi32(1);
    const __m128i wMax = _mm_set1_epi32(smp.w - 1);
    const __m128i hMax = _mm_set1_epi32(smp.h - 1);
    const size_t pitch = size_t(smp.w);
    alignas(16) uint32_t tail[4];
    for (int k = 0; k < n; k += 4, sv = _mm_add_epi32(sv, sStep), tv = _mm_add_epi32(tv, tStep))
    {
        const int m = std::min(4, n - k);
        uint32_t* dst = m == 4 ? out + k : tail;
        if (skipClear && TexelsClear(smp, s + k * sdx, t + k * tdx, s + (k + m - 1) * sdx,
                                     t + (k + m - 1) * tdx))
        {
            std::memset(out + k, 0, size_t(m) * 4);
            continue;
        }
        const __m128i s8 = _mm_srai_epi32(_mm_add_epi32(sv, half), 8);
        const __m128i t8 = _mm_srai_epi32(_mm_add_epi32(tv, half), 8);
        const __m128i xi = _mm_srai_epi32(s8, 8);
        const __m128i yi = _mm_srai_epi32(t8, 8);
        alignas(16) int32_t fx[4];
        alignas(16) int32_t fy[4];
        alignas(16) int32_t x0[4];
        alignas(16) int32_t x1[4];
        alignas(16) int32_t y0[4];
        alignas(16) int32_t y1[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(fx), _mm_and_si128(s8, low));
        _mm_store_si128(reinterpret_cast<__m128i*>(fy), _mm_and_si128(t8, low));
        _mm_store_si128(reinterpret_cast<__m128i*>(x0), ClampLanes(xi, wMax));
        _mm_store_si128(reinterpret_cast<__m128i*>(x1), ClampLanes(_mm_add_epi32(xi, one), wMax));
        _mm_store_si128(reinterpret_cast<__m128i*>(y0), ClampLanes(yi, hMax));
        _mm_store_si128(reinterpret_cast<__m128i*>(y1), ClampLanes(_mm_add_epi32(yi, one), hMax));
        __m128i top[4];
        __m128i bottom[4];
        for (int j = 0; j < 4; ++j)
        {
            const uint32_t* row0 = smp.pixels + size_t(y0[j]) * pitch;
            const uint32_t* row1 = smp.pixels + size_t(y1[j]) * pitch;
            if (x1[j] == x0[j] + 1)
            {
                // Side by side: each row's pair in one load.
                top[j] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + x0[j]));
                bottom[j] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1 + x0[j]));
            }
            else
            {
                top[j] = TexelPair(row0, x0[j], x1[j]);
                bottom[j] = TexelPair(row1, x0[j], x1[j]);
            }
        }
        const __m128i lo =
            Bilinear2(top[0], bottom[0], top[1], bottom[1], fx[0], fy[0], fx[1], fy[1]);
        const __m128i hi =
            Bilinear2(top[2], bottom[2], top[3], bottom[3], fx[2], fy[2], fx[3], fy[3]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
        if (m < 4)
            std::memcpy(out + k, tail, size_t(m) * 4);
    }
    return n;
}
#endif

#if defined(TUMBLEROOT_AVX2_PATHS)
// LerpPixel's (a * (256 - w) + b * w) >> 8 per 16-bit channel, for weights
// w of 0 to 255 given as w << 7. The sum is 256 * a + (b - a) * w, and 256 * a
// passes the shift whole: a + floor((b - a) * w / 256), which the high half of
// the signed product of 2 * (b - a) and 128 * w gives in one multiply where
// the sum takes two.
__attribute__((target("avx2"))) inline __m256i Lerp16(__m256i a, __m256i b, __m256i w7)
{
    const __m256i d = _mm256_sub_epi16(b, a);
    return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_add_epi16(d, d), w7));
}

// The most texel rows whose stretches SampleSpanAvx2 picks eight samples
// from; a run steeper than that gathers its texels sample by sample.
constexpr int kStretchRows = 8;

// The most texel rows a span may cross and still find its clear steps
// against their visible columns taken together: over more, the columns of
// rows far apart let through steps that their own rows would skip.
constexpr int kSpanVisibleRows = 4;

// What SampleSpanAvx2 does with each step's eight samples: keeps them, or
// (tinted first with TintBlend) blends them by their alpha over the opaque
// target row straight away, so that they never go through memory between
// the two.
enum class SampleSink
{
    Keep,
    Blend,
    TintBlend
};

// The first m (1 to 8) of eight samples of a step into out: kept as they are,
// or tinted by c16 and blended over out with BlendRowsAvx2's bytes, a clear
// step leaving out as it is. A solid step is blended like any other (its
// blend gives the sample): the leaves of a turned sprite go from solid steps
// to soft ones too often for a branch on it to pay.
template <SampleSink Sink>
__attribute__((target("avx2"))) inline void SinkSamples(__m256i p, uint32_t* out, int m,
                                                        __m256i c16)
{
    if constexpr (Sink == SampleSink::Keep)
    {
        if (m == 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), p);
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(out), FirstLanes8(m), p);
        return;
    }
    else
    {
        if constexpr (Sink == SampleSink::TintBlend)
            p = Modulate8(p, c16);
        const __m256i z = _mm256_setzero_si256();
        const __m256i a = _mm256_srli_epi32(p, 24);
        if (m == 8)
        {
            __m256i* dst = reinterpret_cast<__m256i*>(out);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, z)) == -1)
                return;
            _mm256_storeu_si256(dst, BlendAlpha8(p, _mm256_loadu_si256(dst)));
            return;
        }
        const __m256i lanes = FirstLanes8(m);
        int* dst = reinterpret_cast<int*>(out);
        const __m256i written = _mm256_andnot_si256(_mm256_cmpeq_epi32(a, z), lanes);
        if (!_mm256_testz_si256(written, written))
            _mm256_maskstore_epi32(dst, written, BlendAlpha8(p, _mm256_maskload_epi32(dst, lanes)));
    }
}

// Eight pixels a step where the processor has AVX2: the coordinates, texel
// numbers and weights in vector lanes, and the same products, shifts and
// rounding as SampleBilinear, lane for lane. Each sample reads its two texels
// of a row as one pair where they lie side by side (the processor's gathers
// are slower than loads of the pairs). The samples go to `out` as the sink
// says (`colour`: the tint's 16-bit channels b, g, r, a).
template <SampleSink Sink>
__attribute__((target("avx2"))) int SampleSpanAvx2(const StageSampler& smp, int64_t s, int64_t t,
                                                   int64_t sdx, int64_t tdx, int n, bool skipClear,
                                                   uint64_t colour, uint32_t* out)
{
    // The last run may be short: its lanes past the span step on (their
    // texels clamped like any other) and are left out of the result.
    if (n < 1 || !SpanFitsLanes(s, t, sdx, tdx, (n + 7) & ~7))
        return 0;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i sv = _mm256_add_epi32(_mm256_set1_epi32(int32_t(s)),
                                  _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int32_t(sdx))));
    __m256i tv = _mm256_add_epi32(_mm256_set1_epi32(int32_t(t)),
                                  _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int32_t(tdx))));
    const __m256i sStep = _mm256_set1_epi32(int32_t(8 * sdx));
    const __m256i tStep = _mm256_set1_epi32(int32_t(8 * tdx));
    const __m256i half = _mm256_set1_epi32(128);
    const __m256i low = _mm256_set1_epi32(255);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wMax = _mm256_set1_epi32(smp.w - 1);
    const __m256i hMax = _mm256_set1_epi32(smp.h - 1);
    const __m256i pitch = _mm256_set1_epi32(smp.w);
    // Which pixel's weight each 128-bit half takes, for the unpacked texel
    // pairs (down) and the unpacked columns (across).
    const __m256i down0 = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2);
    const __m256i down1 = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    const __m256i down4 = _mm256_setr_epi32(4, 4, 4, 4, 6, 6, 6, 6);
    const __m256i down5 = _mm256_setr_epi32(5, 5, 5, 5, 7, 7, 7, 7);
    const __m256i across0 = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i across4 = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    // A pixel's weight (the low word of its 32-bit lane) into the four
    // 16-bit channels it multiplies, for the low and the high unpacked halves
    // of texels in pixel order.
    const __m256i spreadLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1,
                                              0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
    const __m256i spreadHi =
        _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9, 8, 9,
                         8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    const __m256i low255 = low;
    const __m256i c16 = _mm256_set1_epi64x(int64_t(colour));
    // A clear step keeps samples of 0; a blend leaves its target as it is.
    constexpr bool kKeep = Sink == SampleSink::Keep;
    const uint32_t* texels = smp.pixels;
    // A span that crosses few texel rows finds its clear steps against the
    // visible columns of all those rows at once: a step is clear when the
    // texels it reads, clamped, lie left or right of them. The ends of the
    // texture take in what is clamped to them. Steeper spans, and spans of
    // one step, look at the rows of each step.
    bool spanVisible = false;
    int visibleFrom = 0;
    int visibleTo = 0;
    if (skipClear && n > 8)
    {
        const int64_t ya = (t + 128) >> 16;
        const int64_t yb = (t + (n - 1) * tdx + 128) >> 16;
        const int rowFrom = int(std::clamp<int64_t>(std::min(ya, yb), 0, smp.h - 1));
        const int rowTo = int(std::clamp<int64_t>(std::max(ya, yb) + 1, 0, smp.h - 1));
        if (rowTo - rowFrom < kSpanVisibleRows)
        {
            int32_t first = INT32_MAX;
            int32_t last = INT32_MIN;
            for (int r = rowFrom; r <= rowTo; ++r)
            {
                first = std::min(first, smp.visible[2 * r]);
                last = std::max(last, smp.visible[2 * r + 1]);
            }
            if (first > last)
            {
                if (kKeep)
                    std::memset(out, 0, size_t(n) * 4);
                _mm256_zeroupper();
                return n;
            }
            spanVisible = true;
            visibleFrom = first > 0 ? first : INT32_MIN;
            visibleTo = last < smp.w - 1 ? last : INT32_MAX;
        }
    }
    // The rounding offsets that take a step's first or last lane to its
    // lowest and highest texel numbers, whichever way the span runs.
    const int64_t sLow = 128 + (sdx < 0 ? 7 * sdx : 0);
    const int64_t sHigh = 128 + (sdx < 0 ? 0 : 7 * sdx);
    const int64_t tLow = 128 + (tdx < 0 ? 7 * tdx : 0);
    const int64_t tHigh = 128 + (tdx < 0 ? 0 : 7 * tdx);
    alignas(32) int32_t x0[8];
    alignas(32) int32_t x1[8];
    alignas(32) int32_t r0[8];
    alignas(32) int32_t r1[8];
    for (int k = 0; k < n;
         k += 8, sv = _mm256_add_epi32(sv, sStep), tv = _mm256_add_epi32(tv, tStep))
    {
        const int m = std::min(8, n - k);
        const __m256i s8 = _mm256_srai_epi32(_mm256_add_epi32(sv, half), 8);
        const __m256i t8 = _mm256_srai_epi32(_mm256_add_epi32(tv, half), 8);
        const __m256i xi = _mm256_srai_epi32(s8, 8);
        const __m256i yi = _mm256_srai_epi32(t8, 8);
        // A sprite turned a little reads, eight pixels at a time, a short
        // stretch of columns from two texel rows, or from a few more where
        // the run crosses to the next pairs (a sun beam turned by a third of
        // a right angle crosses four): each row's stretch is loaded whole
        // and every sample's texels picked from it.
        {
            // The first and last lanes' texel numbers, worked out again on
            // the integer units: taking them out of the vectors costs the
            // vector units, which are the busy ones here.
            const int64_t sk = s + k * sdx;
            const int64_t tk = t + k * tdx;
            const int row = int((tk + tLow) >> 16);
            const int rows = int((tk + tHigh) >> 16) - row + 2;
            const int low = int((sk + sLow) >> 16);
            const int high = int((sk + sHigh) >> 16) + 1;
            if (spanVisible && (high < visibleFrom || low > visibleTo))
            {
                if (kKeep)
                    std::memset(out + k, 0, size_t(m) * 4);
                continue;
            }
            if (row >= 0 && rows <= kStretchRows && row + rows <= smp.h && low >= 0 &&
                high - low <= 8 && low + 9 <= smp.w)
            {
                // Texels low to high of the rows are all a run reads: clear
                // outside each row's visible span.
                bool clear = skipClear && !spanVisible;
                for (int r = row; r < row + rows && clear; ++r)
                    clear = smp.visible[2 * r] > high || smp.visible[2 * r + 1] < low;
                if (clear)
                {
                    if (kKeep)
                        std::memset(out + k, 0, size_t(m) * 4);
                    continue;
                }
                const uint32_t* top = texels + size_t(row) * size_t(smp.w) + size_t(low);
                const uint32_t* bottom = top + smp.w;
                const __m256i at = _mm256_sub_epi32(xi, _mm256_set1_epi32(low));
                __m256i p00 = _mm256_permutevar8x32_epi32(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top)), at);
                __m256i p01 = _mm256_permutevar8x32_epi32(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + 1)), at);
                __m256i p10 = _mm256_permutevar8x32_epi32(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom)), at);
                __m256i p11 = _mm256_permutevar8x32_epi32(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + 1)), at);
                // Each further row moves the samples whose pair lies lower
                // down by one: their top row takes the bottom one's texels,
                // and the bottom row this row's.
                const uint32_t* below = bottom;
                for (int r = row + 2; r < row + rows; ++r)
                {
                    below += smp.w;
                    const __m256i lower = _mm256_cmpgt_epi32(yi, _mm256_set1_epi32(r - 2));
                    const __m256i p20 = _mm256_permutevar8x32_epi32(
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below)), at);
                    const __m256i p21 = _mm256_permutevar8x32_epi32(
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below + 1)), at);
                    p00 = _mm256_blendv_epi8(p00, p10, lower);
                    p01 = _mm256_blendv_epi8(p01, p11, lower);
                    p10 = _mm256_blendv_epi8(p10, p20, lower);
                    p11 = _mm256_blendv_epi8(p11, p21, lower);
                }
                const __m256i fx = _mm256_slli_epi32(_mm256_and_si256(s8, low255), 7);
                const __m256i fy = _mm256_slli_epi32(_mm256_and_si256(t8, low255), 7);
                const __m256i fyLo = _mm256_shuffle_epi8(fy, spreadLo);
                const __m256i fyHi = _mm256_shuffle_epi8(fy, spreadHi);
                const __m256i fxLo = _mm256_shuffle_epi8(fx, spreadLo);
                const __m256i fxHi = _mm256_shuffle_epi8(fx, spreadHi);
                // Each texel column down the rows by fy, then across the two by fx.
                const __m256i leftLo =
                    Lerp16(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi8(p10, zero), fyLo);
                const __m256i leftHi =
                    Lerp16(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi8(p10, zero), fyHi);
                const __m256i rightLo =
                    Lerp16(_mm256_unpacklo_epi8(p01, zero), _mm256_unpacklo_epi8(p11, zero), fyLo);
                const __m256i rightHi =
                    Lerp16(_mm256_unpackhi_epi8(p01, zero), _mm256_unpackhi_epi8(p11, zero), fyHi);
                SinkSamples<Sink>(_mm256_packus_epi16(Lerp16(leftLo, rightLo, fxLo),
                                                      Lerp16(leftHi, rightHi, fxHi)),
                                  out + k, m, c16);
                continue;
            }
        }
        if (skipClear && !spanVisible &&
            TexelsClear(smp, s + k * sdx, t + k * tdx, s + (k + m - 1) * sdx,
                        t + (k + m - 1) * tdx))
        {
            if (kKeep)
                std::memset(out + k, 0, size_t(m) * 4);
            continue;
        }
        const __m256i left = _mm256_min_epi32(_mm256_max_epi32(xi, zero), wMax);
        const __m256i right =
            _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(xi, one), zero), wMax);
        _mm256_store_si256(reinterpret_cast<__m256i*>(x0), left);
        _mm256_store_si256(reinterpret_cast<__m256i*>(x1), right);
        _mm256_store_si256(
            reinterpret_cast<__m256i*>(r0),
            _mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(yi, zero), hMax), pitch));
        _mm256_store_si256(
            reinterpret_cast<__m256i*>(r1),
            _mm256_mullo_epi32(
                _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(yi, one), zero), hMax), pitch));
        // The texel pairs [left, right] of each sample's two rows.
        const bool sideBySide =
            _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_add_epi32(left, one), right)) == -1;
        long long top[8];
        long long bottom[8];
        if (sideBySide)
        {
            for (int j = 0; j < 8; ++j)
            {
                std::memcpy(&top[j], texels + r0[j] + x0[j], 8);
                std::memcpy(&bottom[j], texels + r1[j] + x0[j], 8);
            }
        }
        else
        {
            for (int j = 0; j < 8; ++j)
            {
                top[j] = (long long)(uint64_t(texels[r0[j] + x0[j]]) |
                                     (uint64_t(texels[r0[j] + x1[j]]) << 32));
                bottom[j] = (long long)(uint64_t(texels[r1[j] + x0[j]]) |
                                        (uint64_t(texels[r1[j] + x1[j]]) << 32));
            }
        }
        // Halves hold samples 0 and 2, 1 and 3 (of the first four; 4 and 6, 5
        // and 7 of the others) once unpacked.
        const __m256i topA = _mm256_set_epi64x(top[3], top[2], top[1], top[0]);
        const __m256i bottomA = _mm256_set_epi64x(bottom[3], bottom[2], bottom[1], bottom[0]);
        const __m256i topB = _mm256_set_epi64x(top[7], top[6], top[5], top[4]);
        const __m256i bottomB = _mm256_set_epi64x(bottom[7], bottom[6], bottom[5], bottom[4]);
        const __m256i fx = _mm256_slli_epi32(_mm256_and_si256(s8, low), 7);
        const __m256i fy = _mm256_slli_epi32(_mm256_and_si256(t8, low), 7);
        const __m256i wx = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
        const __m256i wy = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
        // Down: each 16-bit group of a pixel is [left column, right column].
        const __m256i colsA0 =
            Lerp16(_mm256_unpacklo_epi8(topA, zero), _mm256_unpacklo_epi8(bottomA, zero),
                   _mm256_permutevar8x32_epi32(wy, down0));
        const __m256i colsA1 =
            Lerp16(_mm256_unpackhi_epi8(topA, zero), _mm256_unpackhi_epi8(bottomA, zero),
                   _mm256_permutevar8x32_epi32(wy, down1));
        const __m256i colsB0 =
            Lerp16(_mm256_unpacklo_epi8(topB, zero), _mm256_unpacklo_epi8(bottomB, zero),
                   _mm256_permutevar8x32_epi32(wy, down4));
        const __m256i colsB1 =
            Lerp16(_mm256_unpackhi_epi8(topB, zero), _mm256_unpackhi_epi8(bottomB, zero),
                   _mm256_permutevar8x32_epi32(wy, down5));
        // Across: the halves then hold samples 0, 1 and 2, 3 (4, 5 and 6, 7).
        const __m256i outA =
            Lerp16(_mm256_unpacklo_epi64(colsA0, colsA1), _mm256_unpackhi_epi64(colsA0, colsA1),
                   _mm256_permutevar8x32_epi32(wx, across0));
        const __m256i outB =
            Lerp16(_mm256_unpacklo_epi64(colsB0, colsB1), _mm256_unpackhi_epi64(colsB0, colsB1),
                   _mm256_permutevar8x32_epi32(wx, across4));
        // Packed, the quarters hold samples 0-1, 4-5, 2-3, 6-7.
        SinkSamples<Sink>(
            _mm256_permute4x64_epi64(_mm256_packus_epi16(outA, outB), _MM_SHUFFLE(3, 1, 2, 0)),
            out + k, m, c16);
    }
    _mm256_zeroupper();
    return n;
}

__attribute__((target("avx2"))) int KeepSampleSpanAvx2(const StageSampler& smp, int64_t s,
                                                       int64_t t, int64_t sdx, int64_t tdx, int n,
                                                       bool skipClear, uint32_t* out)
{
    return SampleSpanAvx2<SampleSink::Keep>(smp, s, t, sdx, tdx, n, skipClear, 0, out);
}
#endif

// Bilinear samples along a span as SampleSpanFn takes them, tinted (by the
// tinting one) by a colour of 16-bit channels b, g, r, a, and blended by
// their alpha over a row of an opaque target: the bytes of the sampler,
// ModulatePixel and the row blend one after the other. Returns how
// many pixels it did, all or none, as the samplers do.
using SampleBlendSpanFn = int (*)(const StageSampler& smp, int64_t s, int64_t t, int64_t sdx,
                                  int64_t tdx, int n, bool skipClear, uint64_t colour,
                                  uint32_t* dst);

SampleSpanFn PickSampleSpan()
{
#if defined(TUMBLEROOT_AVX2_PATHS)
    if (UseAvx2Paths())
        return KeepSampleSpanAvx2;
#endif
#if defined(__SSE2__)
    return SampleSpanSse2;
#else
    return nullptr;
#endif
}

// Chosen once for the processor the program runs on; null where the
// scalar sampler does it all.
const SampleSpanFn kSampleSpan = PickSampleSpan();

// Where the processor has AVX2, white and tinted sprites; null elsewhere,
// where the samples are kept and then blended.
#if defined(TUMBLEROOT_AVX2_PATHS)
const SampleBlendSpanFn kSampleBlendSpan =
    UseAvx2Paths() ? SampleSpanAvx2<SampleSink::Blend> : nullptr;
const SampleBlendSpanFn kSampleTintBlendSpan =
    UseAvx2Paths() ? SampleSpanAvx2<SampleSink::TintBlend> : nullptr;
#else
const SampleBlendSpanFn kSampleBlendSpan = nullptr;
const SampleBlendSpanFn kSampleTintBlendSpan = nullptr;
#endif

#if defined(TUMBLEROOT_AVX2_PATHS)
// A scaled or mirrored row that reads one pair of texel rows: out[k] blends
// the columns cols[i] and cols[i + 1] of pixel k (i and the weight from its
// coordinate s + k * sdx, `lo` the first column's texel) as LerpPixel does,
// eight pixels a step; the lanes of the last step past the row repeat its last
// pixel, so `out` needs room for seven more, and `cols` holds eight entries
// past the last column it uses (SpanColumns). Returns how many pixels it did:
// all, or none where the coordinates do not fit 32-bit lanes.
__attribute__((target("avx2"))) int ScaledRowAvx2(const uint32_t* cols, int64_t lo, int64_t s,
                                                  int64_t sdx, int n, uint32_t* out)
{
    // `lo` is the column of one end of the row: it fits where the ends do.
    if (!SpanFitsLanes(s, 0, sdx, 0, n))
        return 0;
    const __m256i z = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i step = _mm256_set1_epi32(int32_t(sdx));
    const __m256i first = _mm256_set1_epi32(int32_t(lo));
    const __m256i round = _mm256_set1_epi32(128);
    const __m256i low8 = _mm256_set1_epi32(255);
    const int* columns = reinterpret_cast<const int*>(cols);
    for (int k = 0; k < n; k += 8)
    {
        const __m256i pixel = _mm256_min_epi32(lane, _mm256_set1_epi32(n - 1 - k));
        const __m256i sk = _mm256_add_epi32(_mm256_set1_epi32(int32_t(s + int64_t(k) * sdx)),
                                            _mm256_mullo_epi32(pixel, step));
        const __m256i s8 = _mm256_srai_epi32(_mm256_add_epi32(sk, round), 8);
        const __m256i i = _mm256_sub_epi32(_mm256_srai_epi32(s8, 8), first);
        const __m256i f = _mm256_and_si256(s8, low8);
        // The columns of eight pixels of a sprite drawn at its size or larger
        // lie within eight of each other: two loads and a shuffle of each fetch
        // them, where a shrunk sprite's need gathering. Along the row the
        // columns only rise or only fall, so the first and last lanes bound them.
        const int first8 = _mm256_cvtsi256_si32(i);
        const int last8 = _mm256_extract_epi32(i, 7);
        const int base = std::min(first8, last8);
        __m256i left;
        __m256i right;
        if (std::max(first8, last8) - base <= 7)
        {
            const __m256i within = _mm256_sub_epi32(i, _mm256_set1_epi32(base));
            left = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + base)), within);
            right = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + base + 1)), within);
        }
        else
        {
            left = _mm256_i32gather_epi32(columns, i, 4);
            right = _mm256_i32gather_epi32(columns + 1, i, 4);
        }
        // Each pixel's weight in the four 16-bit lanes of its channels.
        const __m256i f2 = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
        const __m256i wbLo = _mm256_unpacklo_epi32(f2, f2);
        const __m256i wbHi = _mm256_unpackhi_epi32(f2, f2);
        const __m256i lo16 = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(left, z), _mm256_sub_epi16(full, wbLo)),
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(right, z), wbLo));
        const __m256i hi16 = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(left, z), _mm256_sub_epi16(full, wbHi)),
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(right, z), wbHi));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + k),
            _mm256_packus_epi16(_mm256_srli_epi16(lo16, 8), _mm256_srli_epi16(hi16, 8)));
    }
    _mm256_zeroupper();
    return n;
}
#endif

// How a draw's finished colours go into its target, for the cascade's writer.
CascadeWrite WriteOf(const RasterState& st, bool opaqueTarget)
{
    CascadeWrite write;
    write.alphaTest = st.alphaTest;
    write.alphaFunc = st.alphaFunc;
    write.alphaRef = st.alphaRef;
    write.blend = st.blendEnable;
    write.blendOp = st.blendOp;
    write.srcBlend = st.srcBlend;
    write.destBlend = st.destBlend;
    write.opaqueTarget = opaqueTarget;
    return write;
}

// A texel column of an unrotated span blended down its two texel rows r0 and
// r1 (weight fy), as SampleBilinear blends it, the column clamped to the
// texture's w columns.
inline uint32_t TexelColumn(const uint32_t* r0, const uint32_t* r1, int64_t x, int w, uint32_t fy)
{
    const size_t cx = size_t(std::clamp<int64_t>(x, 0, w - 1));
    return fy ? LerpPixel(r0[cx], r1[cx], fy) : r0[cx];
}

// Pixels `from` to `to` (exclusive) of a span that steps one texel a pixel:
// pixel k samples between texel columns xi + k and xi + k + 1 (weight fx) of
// rows r0 and r1 (weight fy) and is blended by the sample's alpha into
// dst[k], an opaque target's row. SampleBilinear's samples and
// BlendAlphaPixel's blend, a pixel at a time; the vector kernels below give
// the same bytes.
void BilinearBlendPixels(const uint32_t* r0, const uint32_t* r1, int64_t xi, int w, uint32_t fx,
                         uint32_t fy, int from, int to, uint32_t* dst)
{
    for (int k = from; k < to; ++k)
    {
        const uint32_t left = TexelColumn(r0, r1, xi + k, w, fy);
        const uint32_t p = fx ? LerpPixel(left, TexelColumn(r0, r1, xi + k + 1, w, fy), fx) : left;
        const uint32_t a = p >> 24;
        if (a != 0)
            dst[k] = (a == 255 ? p : BlendAlphaPixel(p, dst[k])) | 0xFF000000u;
    }
}

// The same for a whole span, in one pass: the map's fog drifts by fractions
// of a pixel, so every picture samples its sprites between texels and blends
// them again over the sea.
using BilinearBlendRowFn = void (*)(const uint32_t* r0, const uint32_t* r1, int64_t xi, int w,
                                    uint32_t fx, uint32_t fy, int from, int to, uint32_t* dst);

#if defined(__SSE2__)
// Four pixels of a unit-step span from the five texel columns at a0 (row
// r0) and a1 (row r1), blended into out: each channel through LerpPixel's
// products and shifts down the columns and across them, then BlendAlpha4's,
// in 16-bit lanes.
inline void BilinearBlend4(const uint32_t* a0, const uint32_t* a1, uint32_t* out, __m128i wx0,
                           __m128i wx, __m128i wy0, __m128i wy)
{
    const __m128i z = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a0));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a1));
    const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a0 + 1));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a1 + 1));
    // Texels all clear give samples of alpha 0, which leave the target as it is.
    const __m128i any =
        _mm_and_si128(_mm_or_si128(_mm_or_si128(t0, b0), _mm_or_si128(t1, b1)), alpha);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, z)) == 0xFFFF)
        return;
    auto weigh = [](__m128i a, __m128i b, __m128i wa, __m128i wb)
    { return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb)), 8); };
    const __m128i lo =
        weigh(weigh(_mm_unpacklo_epi8(t0, z), _mm_unpacklo_epi8(b0, z), wy0, wy),
              weigh(_mm_unpacklo_epi8(t1, z), _mm_unpacklo_epi8(b1, z), wy0, wy), wx0, wx);
    const __m128i hi =
        weigh(weigh(_mm_unpackhi_epi8(t0, z), _mm_unpackhi_epi8(b0, z), wy0, wy),
              weigh(_mm_unpackhi_epi8(t1, z), _mm_unpackhi_epi8(b1, z), wy0, wy), wx0, wx);
    __m128i* target = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(target, BlendAlpha4(_mm_packus_epi16(lo, hi), _mm_loadu_si128(target), alpha));
}

// Four pixels a step wherever their five texel columns lie inside the
// texture, the clamped ones at its edges a pixel at a time.
void BilinearBlendRowSse2(const uint32_t* r0, const uint32_t* r1, int64_t xi, int w, uint32_t fx,
                          uint32_t fy, int from, int to, uint32_t* dst)
{
    int k = int(std::clamp<int64_t>(-xi, from, to));
    BilinearBlendPixels(r0, r1, xi, w, fx, fy, from, k, dst);
    const __m128i full = _mm_set1_epi16(256);
    const __m128i wy = _mm_set1_epi16(int16_t(fy));
    const __m128i wy0 = _mm_sub_epi16(full, wy);
    const __m128i wx = _mm_set1_epi16(int16_t(fx));
    const __m128i wx0 = _mm_sub_epi16(full, wx);
    for (; k + 4 <= to && xi + k + 4 <= w - 1; k += 4)
        BilinearBlend4(r0 + xi + k, r1 + xi + k, dst + k, wx0, wx, wy0, wy);
    if (k < to && xi + k + 4 <= w - 1)
    {
        // A short last step through a copy of its pixels (as the wider path).
        alignas(16) uint32_t part[4];
        const size_t bytes = size_t(to - k) * 4;
        std::memcpy(part, dst + k, bytes);
        BilinearBlend4(r0 + xi + k, r1 + xi + k, part, wx0, wx, wy0, wy);
        std::memcpy(dst + k, part, bytes);
        k = to;
    }
    BilinearBlendPixels(r0, r1, xi, w, fx, fy, k, to, dst);
}
#endif

#if defined(TUMBLEROOT_AVX2_PATHS)
// 16-bit channels a and b weighed wa : wb (the weights add up to 256), as
// LerpPixel weighs them.
__attribute__((target("avx2"))) inline __m256i Weigh16(__m256i a, __m256i b, __m256i wa, __m256i wb)
{
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, wa), _mm256_mullo_epi16(b, wb)),
                             8);
}

// Samples (16-bit channels, two pixels a lane) blended by their alpha over
// the target's pixels (likewise), as BlendAlphaPixel blends them.
__attribute__((target("avx2"))) inline __m256i BlendAlpha16(__m256i s, __m256i d)
{
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m256i sum =
        _mm256_add_epi16(_mm256_mullo_epi16(s, a),
                         _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
    return _mm256_mulhi_epu16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)),
                              _mm256_set1_epi16(257));
}

// The texels eight pixels of a unit-step span read: columns k and k + 1 of
// the top row (from a0) and the bottom one (from a1). False when they are all
// clear: the samples have alpha 0, which leave the target as it is.
struct Texels8
{
    __m256i t0, b0, t1, b1;
};

__attribute__((target("avx2"))) inline bool LoadTexels8(const uint32_t* a0, const uint32_t* a1,
                                                        Texels8& out)
{
    out.t0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a0));
    out.b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a1));
    out.t1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a0 + 1));
    out.b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a1 + 1));
    return !_mm256_testz_si256(
        _mm256_or_si256(_mm256_or_si256(out.t0, out.b0), _mm256_or_si256(out.t1, out.b1)),
        _mm256_set1_epi32(int32_t(0xFF000000u)));
}

// Eight pixels of a unit-step span from the nine texel columns at a0 (row
// r0) and a1 (row r1), blended into out: BilinearBlendPixels' bytes.
__attribute__((target("avx2"))) inline void BilinearBlend8(const uint32_t* a0, const uint32_t* a1,
                                                           uint32_t* out, __m256i wx0, __m256i wx,
                                                           __m256i wy0, __m256i wy)
{
    const __m256i z = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    Texels8 texels;
    if (!LoadTexels8(a0, a1, texels))
        return;
    const auto& [t0, b0, t1, b1] = texels;
    // Down the columns, then across; the unpacked halves hold pixels 0, 1,
    // 4, 5 and 2, 3, 6, 7.
    const __m256i lo = Weigh16(
        Weigh16(_mm256_unpacklo_epi8(t0, z), _mm256_unpacklo_epi8(b0, z), wy0, wy),
        Weigh16(_mm256_unpacklo_epi8(t1, z), _mm256_unpacklo_epi8(b1, z), wy0, wy), wx0, wx);
    const __m256i hi = Weigh16(
        Weigh16(_mm256_unpackhi_epi8(t0, z), _mm256_unpackhi_epi8(b0, z), wy0, wy),
        Weigh16(_mm256_unpackhi_epi8(t1, z), _mm256_unpackhi_epi8(b1, z), wy0, wy), wx0, wx);
    __m256i* target = reinterpret_cast<__m256i*>(out);
    const __m256i d = _mm256_loadu_si256(target);
    _mm256_storeu_si256(
        target, _mm256_or_si256(_mm256_packus_epi16(BlendAlpha16(lo, _mm256_unpacklo_epi8(d, z)),
                                                    BlendAlpha16(hi, _mm256_unpackhi_epi8(d, z))),
                                alpha));
}

// The pixels of a unit-step span eight a step where their nine texel columns
// lie inside the texture, the clamped ones at its edges a pixel at a time:
// `step` does eight pixels from their texel columns at a0 (row r0) and a1
// (row r1).
template <typename Step>
__attribute__((target("avx2"))) void
UnitStepRowAvx2(const uint32_t* r0, const uint32_t* r1, int64_t xi, int w, uint32_t fx, uint32_t fy,
                int from, int to, uint32_t* dst, const Step& step)
{
    int k = int(std::clamp<int64_t>(-xi, from, to));
    BilinearBlendPixels(r0, r1, xi, w, fx, fy, from, k, dst);
    for (; k + 8 <= to && xi + k + 8 <= w - 1; k += 8)
        step(r0 + xi + k, r1 + xi + k, dst + k);
    if (k < to && xi + k + 8 <= w - 1)
    {
        // A short last step (spans cut into the dirty strips' columns end
        // anywhere) through a copy of its pixels; the texels past the span
        // are read, and left out.
        alignas(32) uint32_t part[8];
        const size_t bytes = size_t(to - k) * 4;
        std::memcpy(part, dst + k, bytes);
        step(r0 + xi + k, r1 + xi + k, part);
        std::memcpy(dst + k, part, bytes);
        k = to;
    }
    _mm256_zeroupper();
    BilinearBlendPixels(r0, r1, xi, w, fx, fy, k, to, dst);
}

// BilinearBlend8's weights, for the row driver.
struct BilinearStep
{
    __m256i wx0, wx, wy0, wy;
    __attribute__((target("avx2"))) void operator()(const uint32_t* a0, const uint32_t* a1,
                                                    uint32_t* out) const
    {
        BilinearBlend8(a0, a1, out, wx0, wx, wy0, wy);
    }
};

// Eight pixels a step where the processor has AVX2, with the same products,
// shifts and rounding, lane for lane.
__attribute__((target("avx2"))) void BilinearBlendRowAvx2(const uint32_t* r0, const uint32_t* r1,
                                                          int64_t xi, int w, uint32_t fx,
                                                          uint32_t fy, int from, int to,
                                                          uint32_t* dst)
{
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i wy = _mm256_set1_epi16(int16_t(fy));
    const __m256i wx = _mm256_set1_epi16(int16_t(fx));
    UnitStepRowAvx2(r0, r1, xi, w, fx, fy, from, to, dst,
                    BilinearStep{_mm256_sub_epi16(full, wx), wx, _mm256_sub_epi16(full, wy), wy});
}
#endif

BilinearBlendRowFn PickBilinearBlendRow()
{
#if defined(TUMBLEROOT_AVX2_PATHS)
    if (UseAvx2Paths())
        return BilinearBlendRowAvx2;
#endif
#if defined(__SSE2__)
    return BilinearBlendRowSse2;
#else
    return BilinearBlendPixels;
#endif
}

// Chosen once for the processor the program runs on.
const BilinearBlendRowFn kBilinearBlendRow = PickBilinearBlendRow();

// The same for a texture whose texels share one colour (`rgb`): every
// sample has that colour, so only the alpha is filtered, and the blend
// takes the colour as it is. The alphas are read from the texture's alpha
// bytes (DeviceSurface::UniformAlphas: rows a0 and a1 beside the texel rows
// r0 and r1, which the clamped pixels at its edges read), a quarter of the
// texels' bytes and sixteen columns a load. Null where no vector path has it.
using BilinearBlendUniformRowFn = void (*)(const uint32_t* r0, const uint32_t* r1,
                                           const uint8_t* a0, const uint8_t* a1, int64_t xi, int w,
                                           uint32_t fx, uint32_t fy, int from, int to, uint32_t rgb,
                                           uint32_t* dst);

#if defined(TUMBLEROOT_AVX2_PATHS)
// The colour blended into eight pixels of an opaque row by their alphas
// (each in both 16-bit halves of its lane), as BlendAlphaPixel blends it,
// the channels in two 16-bit pairs a pixel (blue and red, green and alpha)
// so that nothing is unpacked. With `mask`, only the lanes it sets are read
// and written. The constants come made: the row's steps keep them at hand.
struct UniformBlend
{
    __m256i colourRb, colourGa, full, half, div, low, opaque;

    template <bool Masked>
    __attribute__((target("avx2"))) void Eight(__m256i a, uint32_t* out, __m256i mask) const
    {
        const __m256i ia = _mm256_sub_epi16(full, a);
        __m256i* target = reinterpret_cast<__m256i*>(out);
        const __m256i d = Masked ? _mm256_maskload_epi32(reinterpret_cast<const int*>(out), mask)
                                 : _mm256_loadu_si256(target);
        const __m256i rb = _mm256_mulhi_epu16(
            _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(colourRb, a),
                                              _mm256_mullo_epi16(_mm256_and_si256(d, low), ia)),
                             half),
            div);
        const __m256i ga = _mm256_mulhi_epu16(
            _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(colourGa, a),
                                              _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), ia)),
                             half),
            div);
        const __m256i blended =
            _mm256_or_si256(_mm256_or_si256(rb, _mm256_slli_epi16(ga, 8)), opaque);
        if (Masked)
            _mm256_maskstore_epi32(reinterpret_cast<int*>(out), mask, blended);
        else
            _mm256_storeu_si256(target, blended);
    }
};

// Up to sixteen pixels (`n`, 1 to 16) of a unit-step span over a texture of
// one colour, from the alpha bytes of their n + 1 columns at a0 (top row)
// and a1 (bottom row): each alpha down the columns and across them through
// LerpPixel's products and shifts, sixteen in 16-bit lanes, then blended.
// Eight pixels whose texels are all clear are left as they are, as the
// pixel path leaves each; the loads reach sixteen columns past a0 and a1
// whatever n is (the rows' padding holds them).
struct UniformAlphaSteps
{
    __m256i wx0, wx, wy0, wy;
    UniformBlend blend;

    __attribute__((target("avx2"))) void operator()(const uint8_t* a0, const uint8_t* a1,
                                                    uint32_t* out, int n) const
    {
        const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a0));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a1));
        const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a0 + 1));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a1 + 1));
        // Byte k is not 0 where pixel k reads a texel that is not clear;
        // only the first n count.
        alignas(16) static constexpr uint8_t kFirst[32] = {255, 255, 255, 255, 255, 255, 255, 255,
                                                           255, 255, 255, 255, 255, 255, 255, 255};
        const __m128i any =
            _mm_and_si128(_mm_or_si128(_mm_or_si128(t0, b0), _mm_or_si128(t1, b1)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirst + 16 - n)));
        const bool low = _mm_cvtsi128_si64(any) != 0;
        const bool high = _mm_extract_epi64(any, 1) != 0;
        if (!low && !high)
            return;
        const __m256i left = Weigh16(_mm256_cvtepu8_epi16(t0), _mm256_cvtepu8_epi16(b0), wy0, wy);
        const __m256i right = Weigh16(_mm256_cvtepu8_epi16(t1), _mm256_cvtepu8_epi16(b1), wy0, wy);
        // Pixels 0 to 3 and 8 to 11, then 4 to 7 and 12 to 15, in the 128-bit
        // halves, so that the unpacks below give each its lane in order.
        const __m256i alphas =
            _mm256_permute4x64_epi64(Weigh16(left, right, wx0, wx), _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        if (low)
        {
            const __m256i a = _mm256_unpacklo_epi16(alphas, alphas);
            if (n >= 8)
                blend.Eight<false>(a, out, a);
            else
                blend.Eight<true>(a, out, _mm256_cmpgt_epi32(_mm256_set1_epi32(n), lanes));
        }
        if (high)
        {
            const __m256i a = _mm256_unpackhi_epi16(alphas, alphas);
            if (n == 16)
                blend.Eight<false>(a, out + 8, a);
            else
                blend.Eight<true>(a, out + 8, _mm256_cmpgt_epi32(_mm256_set1_epi32(n - 8), lanes));
        }
    }
};

__attribute__((target("avx2"))) void
BilinearBlendUniformRowAvx2(const uint32_t* r0, const uint32_t* r1, const uint8_t* a0,
                            const uint8_t* a1, int64_t xi, int w, uint32_t fx, uint32_t fy,
                            int from, int to, uint32_t rgb, uint32_t* dst)
{
    int k = int(std::clamp<int64_t>(-xi, from, to));
    BilinearBlendPixels(r0, r1, xi, w, fx, fy, from, k, dst);
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i wy = _mm256_set1_epi16(int16_t(fy));
    const __m256i wx = _mm256_set1_epi16(int16_t(fx));
    const UniformAlphaSteps step{_mm256_sub_epi16(full, wx), wx, _mm256_sub_epi16(full, wy), wy,
                                 UniformBlend{_mm256_set1_epi32(int32_t(rgb & 0x00FF00FFu)),
                                              _mm256_set1_epi32(int32_t((rgb >> 8) & 0xFFu)),
                                              _mm256_set1_epi16(255), _mm256_set1_epi16(128),
                                              _mm256_set1_epi16(257), _mm256_set1_epi16(0x00FF),
                                              _mm256_set1_epi32(int32_t(0xFF000000u))}};
    // Pixel k reads columns xi + k and xi + k + 1: a step of n pixels needs
    // its last column inside the texture; the clamped ones right of it go
    // a pixel at a time.
    while (k < to)
    {
        const int n = std::min(16, to - k);
        if (xi + k + n > w - 1)
            break;
        step(a0 + xi + k, a1 + xi + k, dst + k, n);
        k += n;
    }
    _mm256_zeroupper();
    BilinearBlendPixels(r0, r1, xi, w, fx, fy, k, to, dst);
}

const BilinearBlendUniformRowFn kBilinearBlendUniformRow =
    UseAvx2Paths() ? BilinearBlendUniformRowAvx2 : nullptr;
#else
const BilinearBlendUniformRowFn kBilinearBlendUniformRow = nullptr;
#endif

// The usual sprite: texture modulated by a constant colour, and with
// `Specular` a constant specular colour added. The texels of the span are
// fetched first, then coloured and blended in one pass.
template <bool Bilinear, bool White, FastBlend Blend, bool Specular>
void FastSpan(const DrawContext& ctx, const TriSetup& tri, uint32_t* row, int x0, int x1, int y)
{
    constexpr bool BlendAlpha = Blend == FastBlend::Alpha;
    // The texels still to be tinted below: with a specular colour they are
    // finished first, and then written as white-tinted texels are.
    constexpr bool Tint = !White && !Specular;
    static thread_local std::vector<uint32_t> fetched;
    static thread_local std::vector<uint32_t> columns;
    const StageSampler& smp = tri.stage[0];
    int64_t s = smp.s.At(x0, y);
    int64_t t = smp.t.At(x0, y);
    const int64_t sdx = smp.s.dx;
    const int64_t tdx = smp.t.dx;
    const int n = x1 - x0 + 1;
    uint32_t* buf = nullptr;
    const uint32_t* src = nullptr;
    // The unit-step path below with whole texel columns (fx 0) reads its
    // source pixels in place; every other path fetches them here.
    if (!(Bilinear && tdx == 0 && sdx == 65536 && ((s + 128) & 0xFF00) == 0))
    {
        fetched.resize(size_t(n) + 8); // room for the lanes of a short last step
        buf = fetched.data();
        src = buf;
    }
    if (Bilinear && tdx == 0 && sdx == 65536)
    {
        // An unscaled, unrotated sprite steps exactly one texel per pixel: the
        // filter weights stay the same along the row, so each texel column is
        // blended once and shared by the two pixels that read it.
        int64_t s8 = (s + 128) >> 8;
        int64_t t8 = (t + 128) >> 8;
        int64_t xi = s8 >> 8;
        uint32_t fx = uint32_t(s8 & 255);
        uint32_t fy = uint32_t(t8 & 255);
        int64_t yi = t8 >> 8;
        const int64_t y0 = std::clamp<int64_t>(yi, 0, smp.h - 1);
        const int64_t y1 = std::clamp<int64_t>(yi + 1, 0, smp.h - 1);
        const uint32_t* r0 = smp.pixels + size_t(y0) * size_t(smp.w);
        const uint32_t* r1 = smp.pixels + size_t(y1) * size_t(smp.w);
        if ((fx | fy) == 0 && xi >= 0 && xi + n <= smp.w)
        {
            // Texels on pixel centres, all inside the texture: the row of
            // texels is the row of source pixels as it stands.
            src = r0 + xi;
            goto colour;
        }
        if constexpr (White && BlendAlpha && !Specular)
        {
            if (!ctx.state->alphaTest)
            {
                // Sampled and blended in one pass, and only between the
                // first and the last texel of the two rows that are not
                // clear: the pixels outside sample alpha 0.
                int from = 0;
                int to = n;
                if (smp.visible != nullptr)
                {
                    const int64_t first = std::min(smp.visible[2 * y0], smp.visible[2 * y1]);
                    const int64_t last = std::max(smp.visible[2 * y0 + 1], smp.visible[2 * y1 + 1]);
                    if (first > last)
                        return;
                    // Pixel k reads columns xi + k and xi + k + 1, clamped
                    // to the texture: left of the first visible column, or
                    // right of the last, it reads clear texels alone.
                    if (first > 0)
                        from = int(std::clamp<int64_t>(first - 1 - xi, 0, n));
                    if (last < smp.w - 1)
                        to = int(std::clamp<int64_t>(last - xi + 1, 0, n));
                }
                if (from < to && smp.alphas != nullptr && kBilinearBlendUniformRow != nullptr)
                    kBilinearBlendUniformRow(r0, r1, smp.alphas + size_t(y0) * size_t(smp.w),
                                             smp.alphas + size_t(y1) * size_t(smp.w), xi, smp.w, fx,
                                             fy, from, to, uint32_t(smp.uniform), row + x0);
                else if (from < to)
                    kBilinearBlendRow(r0, r1, xi, smp.w, fx, fy, from, to, row + x0);
                return;
            }
        }
        columns.resize(size_t(n) + 8);
        uint32_t* cols = columns.data();
        auto column = [&](int k)
        {
            size_t cx = size_t(std::clamp<int64_t>(xi + k, 0, smp.w - 1));
            cols[k] = fy ? LerpPixel(r0[cx], r1[cx], fy) : r0[cx];
        };
        int k = 0;
        for (; k < n + 1 && xi + k < 0; ++k)
            column(k);
#if defined(__SSE2__)
        if (fy)
        {
            for (; k + 4 <= n + 1 && xi + k + 4 <= smp.w; k += 4)
            {
                __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + xi + k));
                __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + xi + k));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(cols + k), Lerp4(a, b, fy));
            }
        }
#endif
        if (!fy)
        {
            int inside = int(std::clamp<int64_t>(smp.w - xi, 0, n + 1));
            if (inside > k)
            {
                std::memcpy(cols + k, r0 + xi + k, size_t(inside - k) * 4);
                k = inside;
            }
        }
        for (; k < n + 1; ++k)
            column(k);
        if (fx == 0)
        {
            src = cols;
        }
        else
        {
            k = 0;
#if defined(__SSE2__)
            // The last run may be short: cols and buf have room for its
            // lanes past the span, which nothing reads.
            for (; k < n; k += 4)
            {
                __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cols + k));
                __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cols + k + 1));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(buf + k), Lerp4(a, b, fx));
            }
#endif
            for (; k < n; ++k)
                buf[k] = LerpPixel(cols[k], cols[k + 1], fx);
        }
    }
    else if (Bilinear && tdx == 0 && SpanColumns(smp, s, sdx, t, n, columns))
    {
        // A sprite that is scaled or mirrored but not rotated reads one texel
        // row pair along the whole span: its columns are blended once, then
        // each pixel blends across the two columns it falls between.
        int64_t lo = ((std::min(s, s + sdx * (n - 1)) + 128) >> 8) >> 8;
        const uint32_t* cols = columns.data();
        int k = 0;
#if defined(TUMBLEROOT_AVX2_PATHS)
        if (UseAvx2Paths())
            k = ScaledRowAvx2(cols, lo, s, sdx, n, buf);
        s += k * sdx;
#endif
#if defined(__SSE2__)
        // Four pixels at a time, each with its own weight; the same sums as
        // LerpPixel (a weight of 0 gives the left column unchanged).
        const __m128i z = _mm_setzero_si128();
        const __m128i full = _mm_set1_epi16(256);
        // The last run may be short: its lanes past the span repeat the last
        // pixel (buf has room for them), which nothing reads.
        for (; k < n; k += 4)
        {
            size_t i[4];
            int16_t f[4];
            for (int j = 0; j < 4; ++j)
            {
                const int64_t s8 = (s + 128) >> 8;
                i[j] = size_t((s8 >> 8) - lo);
                f[j] = int16_t(s8 & 255);
                if (k + j + 1 < n)
                    s += sdx;
            }
            const __m128i left = _mm_set_epi32(int32_t(cols[i[3]]), int32_t(cols[i[2]]),
                                               int32_t(cols[i[1]]), int32_t(cols[i[0]]));
            const __m128i right = _mm_set_epi32(int32_t(cols[i[3] + 1]), int32_t(cols[i[2] + 1]),
                                                int32_t(cols[i[1] + 1]), int32_t(cols[i[0] + 1]));
            const __m128i wbLo = _mm_set_epi16(f[1], f[1], f[1], f[1], f[0], f[0], f[0], f[0]);
            const __m128i wbHi = _mm_set_epi16(f[3], f[3], f[3], f[3], f[2], f[2], f[2], f[2]);
            const __m128i waLo = _mm_sub_epi16(full, wbLo);
            const __m128i waHi = _mm_sub_epi16(full, wbHi);
            __m128i outLo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(left, z), waLo),
                                          _mm_mullo_epi16(_mm_unpacklo_epi8(right, z), wbLo));
            __m128i outHi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(left, z), waHi),
                                          _mm_mullo_epi16(_mm_unpackhi_epi8(right, z), wbHi));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(buf + k),
                             _mm_packus_epi16(_mm_srli_epi16(outLo, 8), _mm_srli_epi16(outHi, 8)));
        }
#endif
        for (; k < n; ++k, s += sdx)
        {
            int64_t s8 = (s + 128) >> 8;
            size_t i = size_t((s8 >> 8) - lo);
            uint32_t fx = uint32_t(s8 & 255);
            buf[k] = fx ? LerpPixel(cols[i], cols[i + 1], fx) : cols[i];
        }
    }
    else
    {
        int k = 0;
        if (Bilinear && kSampleSpan != nullptr)
        {
            // A rotated sprite: the vector sampler does the runs it can.
            // Blending a texel of alpha 0 leaves the target as it was, whatever
            // its colour, so runs that read only clear blocks may give 0.
            const bool skipClear = BlendAlpha && smp.clear != nullptr && !ctx.state->alphaTest;
            if constexpr (BlendAlpha && !Specular)
            {
                // Sampled, tinted and blended a step at a time where the
                // processor is wide.
                const SampleBlendSpanFn blend = Tint ? kSampleTintBlendSpan : kSampleBlendSpan;
                if (blend != nullptr && !ctx.state->alphaTest)
                {
                    const Color4 c = Unpack(tri.diffuse);
                    const uint64_t colour = uint64_t(c.b) | (uint64_t(c.g) << 16) |
                                            (uint64_t(c.r) << 32) | (uint64_t(c.a) << 48);
                    if (blend(smp, s, t, sdx, tdx, n, skipClear, colour, row + x0) == n)
                        return;
                }
            }
            k = kSampleSpan(smp, s, t, sdx, tdx, n, skipClear, buf);
            s += k * sdx;
            t += k * tdx;
        }
        for (; k < n; ++k, s += sdx, t += tdx)
            buf[k] = Bilinear ? SampleBilinear(smp.pixels, smp.w, smp.h, s, t)
                              : SamplePoint(smp.pixels, smp.w, smp.h, s, t);
    }

colour:
    if constexpr (Specular)
    {
        if (buf == nullptr)
        {
            fetched.resize(size_t(n) + 4);
            buf = fetched.data();
        }
        kTintSpecularRow(src, buf, n, tri.diffuse, tri.specular);
        src = buf;
    }
    const Color4 c = Unpack(tri.diffuse);
    const RasterState& st = *ctx.state;
    const uint32_t opaque = ctx.opaqueTarget ? 0xFF000000u : 0;
    uint32_t* dst = row + x0;
    if (!Tint && BlendAlpha && !st.alphaTest)
    {
        kBlendRows(src, 0, dst, 0, n, 1); // the fast path draws into opaque targets only
        return;
    }
    if (Blend == FastBlend::Add && !st.alphaTest)
    {
        if (!Tint)
            kAddRows(src, 0, dst, 0, n, 1);
        else
            kTintAddRow(src, dst, n, tri.diffuse);
        return;
    }
#if defined(TUMBLEROOT_AVX2_PATHS)
    if (Tint && BlendAlpha && !st.alphaTest && UseAvx2Paths())
    {
        // Tinted where the processor is wide, then blended by the row blender.
        if (buf == nullptr)
        {
            fetched.resize(size_t(n) + 4);
            buf = fetched.data();
        }
        const uint64_t colour =
            uint64_t(c.b) | (uint64_t(c.g) << 16) | (uint64_t(c.r) << 32) | (uint64_t(c.a) << 48);
        for (int k = ModulateRowAvx2(src, buf, n, colour); k < n; ++k)
            buf[k] = ModulatePixel(src[k], c);
        kBlendRows(buf, 0, dst, 0, n, 1);
        return;
    }
#endif
    if (st.alphaTest)
    {
        // Cut-out sprites: tinted four pixels a step, then tested and
        // written by the cascade's writer, which does four a step as well.
        if (Tint)
        {
            if (buf == nullptr)
            {
                fetched.resize(size_t(n) + 4);
                buf = fetched.data();
            }
            int k = 0;
#if defined(__SSE2__)
            const __m128i c16 =
                _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(tri.diffuse)), _mm_setzero_si128());
            for (; k + 4 <= n; k += 4)
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(buf + k),
                    Modulate4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k)), c16));
#endif
            for (; k < n; ++k)
                buf[k] = ModulatePixel(src[k], c);
            src = buf;
        }
        WriteCascadeRow(WriteOf(st, ctx.opaqueTarget), src, dst, n);
        return;
    }
    int k = 0;
    if (!st.alphaTest && Blend != FastBlend::Add)
    {
#if defined(__SSE2__)
        const __m128i c16 = _mm_set_epi16(int16_t(c.a), int16_t(c.r), int16_t(c.g), int16_t(c.b),
                                          int16_t(c.a), int16_t(c.r), int16_t(c.g), int16_t(c.b));
        const __m128i op = _mm_set1_epi32(int32_t(opaque));
        for (; k + 4 <= n; k += 4)
        {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
            if (Tint)
                p = Modulate4(p, c16);
            __m128i* out = reinterpret_cast<__m128i*>(dst + k);
            if (BlendAlpha)
            {
                // Clear and solid runs are common in sprites; their result is the
                // destination or the source as the arithmetic would give it.
                int clear =
                    _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(p, 24), _mm_setzero_si128()));
                if (clear == 0xFFFF)
                    continue;
                int solid =
                    _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(p, 24), _mm_set1_epi32(255)));
                if (solid == 0xFFFF)
                    _mm_storeu_si128(out, _mm_or_si128(p, op));
                else
                    _mm_storeu_si128(out, BlendAlpha4(p, _mm_loadu_si128(out), op));
            }
            else
                _mm_storeu_si128(out, _mm_or_si128(p, op));
        }
#endif
    }
    for (; k < n; ++k)
    {
        uint32_t p = src[k];
        if (Tint)
            p = ModulatePixel(p, c);
        if (st.alphaTest && !AlphaPasses(st, int(p >> 24)))
            continue;
        if (Blend == FastBlend::Add)
        {
            dst[k] = AddPixel(p, dst[k]) | opaque;
        }
        else if (BlendAlpha)
        {
            uint32_t a = p >> 24;
            if (a == 0)
                continue;
            dst[k] = (a == 255 ? p : BlendAlphaPixel(p, dst[k])) | opaque;
        }
        else
        {
            dst[k] = p | opaque;
        }
    }
}

using SpanFn = void (*)(const DrawContext&, const TriSetup&, uint32_t*, int, int, int);

SpanFn PickFast(bool bilinear, bool white, FastBlend blend, bool specular)
{
    constexpr FastBlend kNone = FastBlend::None;
    constexpr FastBlend kAlpha = FastBlend::Alpha;
    constexpr FastBlend kAdd = FastBlend::Add;
    static const SpanFn table[12] = {
        FastSpan<false, false, kNone, false>, FastSpan<false, false, kAlpha, false>,
        FastSpan<false, false, kAdd, false>,  FastSpan<false, true, kNone, false>,
        FastSpan<false, true, kAlpha, false>, FastSpan<false, true, kAdd, false>,
        FastSpan<true, false, kNone, false>,  FastSpan<true, false, kAlpha, false>,
        FastSpan<true, false, kAdd, false>,   FastSpan<true, true, kNone, false>,
        FastSpan<true, true, kAlpha, false>,  FastSpan<true, true, kAdd, false>,
    };
    // With a specular colour the texels are tinted whatever the colour.
    static const SpanFn lit[6] = {
        FastSpan<false, false, kNone, true>, FastSpan<false, false, kAlpha, true>,
        FastSpan<false, false, kAdd, true>,  FastSpan<true, false, kNone, true>,
        FastSpan<true, false, kAlpha, true>, FastSpan<true, false, kAdd, true>,
    };
    if (specular)
        return lit[(bilinear ? 3 : 0) + int(blend)];
    return table[(bilinear ? 6 : 0) + (white ? 3 : 0) + int(blend)];
}

// A shaded draw: the program's inputs gathered for a run of pixels and the
// program run over them at once (RunShaderSpan), then the alpha test and the
// blend as in GeneralSpan. A stage that steps one texel per pixel on texel
// centres, inside its texture (a sprite drawn 1:1), reads the row of texels
// as it stands, as both filters would; the usual alpha blend into an opaque
// target is done in place, leaving the pixel as it is where the program
// gives alpha 0.
void ShaderSpan(const DrawContext& ctx, const TriSetup& tri, uint32_t* row, int x0, int x1, int y)
{
    const RasterState& st = *ctx.state;
    const ShaderProgram& prog = *st.shader;
    const int n = x1 - x0 + 1;
    const uint32_t* texels[4] = {};
    for (int s = 0; s < 4; ++s)
    {
        const StageSampler& smp = tri.stage[s];
        if (!ctx.stageSamples[s] || !smp.pixels || smp.s.dx != 65536 || smp.t.dx != 0)
            continue;
        const int64_t s8 = (smp.s.At(x0, y) + 128) >> 8;
        const int64_t t8 = (smp.t.At(x0, y) + 128) >> 8;
        const int64_t xi = s8 >> 8;
        const int64_t yi = t8 >> 8;
        if ((s8 & 255) == 0 && (t8 & 255) == 0 && xi >= 0 && yi >= 0 && yi < smp.h &&
            xi + n <= smp.w)
            texels[s] = smp.pixels + size_t(yi) * size_t(smp.w) + size_t(xi);
    }
    const bool alphaBlend = st.blendEnable && ctx.opaqueTarget && st.blendOp == BlendOp::Add &&
                            st.srcBlend == BlendFactor::SrcAlpha &&
                            st.destBlend == BlendFactor::InvSrcAlpha;
    ShaderRunInputs in;
    if (tri.diffuseConst)
        std::fill_n(in.diffuse, kShaderRunPixels, tri.diffuse);
    if (tri.specularConst)
        std::fill_n(in.specular, kShaderRunPixels, tri.specular);
    alignas(16) uint32_t shaded[kShaderRunPixels];
    auto plane = [&](const Plane* p, int x)
    {
        auto channel = [&](int i) { return Clamp255(int((p[i].At(x, y) + 32768) >> 16)); };
        return PackColor({channel(0), channel(1), channel(2), channel(3)});
    };
    for (int start = x0; start <= x1; start += kShaderRunPixels)
    {
        const int count = std::min(kShaderRunPixels, x1 - start + 1);
        for (int k = 0; k < count; ++k)
        {
            if (!tri.diffuseConst)
                in.diffuse[k] = plane(tri.dif, start + k);
            if (!tri.specularConst)
                in.specular[k] = plane(tri.specularPlane, start + k);
        }
        int stages[4];
        int sampled = 0;
        for (int s = 0; s < 4; ++s)
        {
            if (!ctx.stageSamples[s])
                continue;
            stages[sampled++] = s;
            const StageSampler& smp = tri.stage[s];
            uint32_t* out = in.tex[s];
            if (texels[s])
                std::memcpy(out, texels[s] + (start - x0), sizeof(uint32_t) * size_t(count));
            else if (!smp.pixels)
                std::fill_n(out, count, 0xFFFFFFFFu);
            else
                for (int k = 0; k < count; ++k)
                    out[k] = Sample(smp, smp.s.At(start + k, y), smp.t.At(start + k, y));
        }
        // Neighbouring pixels often read the same inputs (a sprite's clear
        // rim, a flat patch): each stretch of equal inputs is shaded once,
        // from the run's first entry of it.
        int from[kShaderRunPixels];
        int distinct = 0;
        auto copyEntry = [&](int to, int k)
        {
            in.diffuse[to] = in.diffuse[k];
            in.specular[to] = in.specular[k];
            for (int i = 0; i < sampled; ++i)
                in.tex[stages[i]][to] = in.tex[stages[i]][k];
        };
        if (tri.diffuseConst && tri.specularConst && sampled == 1)
        {
            // The usual shaded sprite: one texture under constant colours,
            // so only its texels tell the entries apart.
            uint32_t* tex = in.tex[stages[0]];
            for (int k = 0; k < count; ++k)
            {
                if (distinct > 0 && tex[k] == tex[distinct - 1])
                {
                    from[k] = distinct - 1;
                    continue;
                }
                tex[distinct] = tex[k];
                from[k] = distinct++;
            }
        }
        else
            for (int k = 0; k < count; ++k)
            {
                const int last = distinct - 1;
                bool same = distinct > 0 && in.diffuse[k] == in.diffuse[last] &&
                            in.specular[k] == in.specular[last];
                for (int i = 0; i < sampled && same; ++i)
                    same = in.tex[stages[i]][k] == in.tex[stages[i]][last];
                if (same)
                {
                    from[k] = last;
                    continue;
                }
                if (distinct != k)
                    copyEntry(distinct, k);
                from[k] = distinct++;
            }
        // The last vector of four is filled out with the last entry.
        in.count = distinct;
        for (int k = distinct; k < ((distinct + 3) & ~3); ++k)
            copyEntry(k, distinct - 1);
        if (ctx.shaderRuns)
            RunShaderSpan(prog, in, shaded);
        else
            for (int k = 0; k < in.count; ++k)
                shaded[k] = RunShaderReference(
                    prog, {in.diffuse[k],
                           in.specular[k],
                           {in.tex[0][k], in.tex[1][k], in.tex[2][k], in.tex[3][k]}});
        uint32_t* pixels = row + start;
        if (alphaBlend && !st.alphaTest)
        {
            // For these factors the sums of the loop below are
            // BlendAlphaPixel's, so the run goes to the row blender, eight
            // pixels a step. That leaves a pixel under a clear source as it
            // is, where the loop makes its alpha 255 (which only a pixel
            // whose alpha is not 255 yet would show): that is done here.
            alignas(16) uint32_t source[kShaderRunPixels];
            for (int k = 0; k < count; ++k)
            {
                source[k] = shaded[from[k]];
                if ((source[k] >> 24) == 0)
                    pixels[k] |= 0xFF000000u;
            }
            kBlendRows(source, 0, pixels, 0, count, 1);
            continue;
        }
        for (int k = 0; k < count; ++k)
        {
            Color4 c = Unpack(shaded[from[k]]);
            if (st.alphaTest && !AlphaPasses(st, c.a))
                continue;
            if (alphaBlend)
            {
                // Blend's sums for these factors: (source * a + pixel * (255 - a)) / 255.
                if (c.a == 0 && (pixels[k] >> 24) == 255)
                    continue;
                const Color4 d = Unpack(pixels[k]);
                const int a = c.a;
                auto mix = [a](int sc, int dc)
                { return std::min<int>(255, int(Div255(uint32_t(sc * a + dc * (255 - a))))); };
                pixels[k] = PackColor({mix(c.b, d.b), mix(c.g, d.g), mix(c.r, d.r), 255});
            }
            else if (st.blendEnable)
            {
                pixels[k] = Blend(st, c, pixels[k], ctx.opaqueTarget);
            }
            else
            {
                if (ctx.opaqueTarget)
                    c.a = 255;
                pixels[k] = PackColor(c);
            }
        }
    }
}

void GeneralSpan(const DrawContext& ctx, const TriSetup& tri, uint32_t* row, int x0, int x1, int y)
{
    const RasterState& st = *ctx.state;
    if (st.shader)
    {
        ShaderSpan(ctx, tri, row, x0, x1, y);
        return;
    }
    PixelInputs in;
    in.diffuse = Unpack(tri.diffuse);
    in.specular = Unpack(tri.specular);
    for (int x = x0; x <= x1; ++x)
    {
        auto channel = [&](const Plane& p) { return Clamp255(int((p.At(x, y) + 32768) >> 16)); };
        if (!tri.diffuseConst)
            in.diffuse = {channel(tri.dif[0]), channel(tri.dif[1]), channel(tri.dif[2]),
                          channel(tri.dif[3])};
        if (!tri.specularConst)
            in.specular = {channel(tri.specularPlane[0]), channel(tri.specularPlane[1]),
                           channel(tri.specularPlane[2]), channel(tri.specularPlane[3])};
        for (int s = 0; s < 8; ++s)
        {
            in.tex[s] = 0;
            if (ctx.stageSamples[s])
            {
                const StageSampler& smp = tri.stage[s];
                in.tex[s] = smp.pixels ? Sample(smp, smp.s.At(x, y), smp.t.At(x, y)) : 0xFFFFFFFFu;
            }
        }
        Color4 c = RunStages(ctx, in);
        if (st.alphaTest && !AlphaPasses(st, c.a))
            continue;
        if (st.blendEnable)
        {
            row[x] = Blend(st, c, row[x], ctx.opaqueTarget);
        }
        else
        {
            if (ctx.opaqueTarget)
                c.a = 255;
            row[x] = PackColor(c);
        }
    }
}

// The general cascade a span at a time: the inputs of a run of pixels
// gathered (colours stepped along the row, textures sampled), each stage run
// over the whole run, then the run alpha-tested and blended, each step with
// GeneralSpan's arithmetic (SpanCascade.h), so the same bytes.
void CascadeSpan(const DrawContext& ctx, const TriSetup& tri, uint32_t* row, int x0, int x1, int y)
{
    constexpr int kRun = 64;
    const RasterState& st = *ctx.state;
    alignas(32) uint32_t diffuse[kRun];
    alignas(32) uint32_t specular[kRun];
    alignas(32) uint32_t current[kRun];
    alignas(32) uint32_t tex[8][kRun];
    static const std::array<uint32_t, kRun> none{};
    static const std::array<uint32_t, kRun> white = []
    {
        std::array<uint32_t, kRun> all;
        all.fill(0xFFFFFFFFu);
        return all;
    }();
    const CascadeWrite write = WriteOf(st, ctx.opaqueTarget);
    // The colour planes stepped along the row: the same sums as Plane::At.
    int64_t dif[4];
    int64_t specularAt[4];
    for (int c = 0; c < 4; ++c)
    {
        dif[c] = tri.diffuseConst ? 0 : tri.dif[c].At(x0, y);
        specularAt[c] = tri.specularConst || !ctx.usesSpecular ? 0 : tri.specularPlane[c].At(x0, y);
    }
    auto step = [](int64_t* v, const Plane* p)
    {
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c)
        {
            out |= uint32_t(Clamp255(int((v[c] + 32768) >> 16))) << (8 * c);
            v[c] += p[c].dx;
        }
        return out;
    };
    for (int start = x0; start <= x1; start += kRun)
    {
        const int n = std::min(kRun, x1 - start + 1);
        const int padded = (n + 3) & ~3;
        if (tri.diffuseConst)
            std::fill_n(diffuse, padded, tri.diffuse);
        else
            for (int k = 0; k < n; ++k)
                diffuse[k] = step(dif, tri.dif);
        if (ctx.usesSpecular)
        {
            if (tri.specularConst)
                std::fill_n(specular, padded, tri.specular);
            else
                for (int k = 0; k < n; ++k)
                    specular[k] = step(specularAt, tri.specularPlane);
        }
        for (int s = 0; s < ctx.stageCount; ++s)
        {
            if (!ctx.stageSamples[s])
                continue;
            const StageSampler& smp = tri.stage[s];
            uint32_t* out = tex[s];
            if (!smp.pixels)
            {
                std::fill_n(out, n, 0xFFFFFFFFu);
                continue;
            }
            int64_t u = smp.s.At(start, y);
            int64_t v = smp.t.At(start, y);
            int k = 0;
            if (!smp.point && kSampleSpan != nullptr)
            {
                k = kSampleSpan(smp, u, v, smp.s.dx, smp.t.dx, n, false, out);
                u += k * smp.s.dx;
                v += k * smp.t.dx;
            }
            for (; k < n; ++k, u += smp.s.dx, v += smp.t.dx)
                out[k] = Sample(smp, u, v);
        }
        // What lies past the run in the last vector is computed and dropped;
        // it is given values all the same.
        for (int k = n; k < padded; ++k)
        {
            diffuse[k] = 0;
            specular[k] = 0;
            for (int s = 0; s < ctx.stageCount; ++s)
                tex[s][k] = 0;
        }
        std::copy_n(diffuse, padded, current);
        for (int s = 0; s < ctx.stageCount; ++s)
        {
            const RasterStage& rs = st.stages[s];
            const uint32_t* texels = ctx.stageSamples[s] ? tex[s] : none.data();
            auto arg = [&](StageArg a) -> const uint32_t*
            {
                switch (a)
                {
                case StageArg::Diffuse:
                    return diffuse;
                case StageArg::Current:
                    return current;
                case StageArg::Texture:
                    return texels;
                case StageArg::Specular:
                    return specular;
                case StageArg::TFactor:
                    return white.data();
                }
                return current;
            };
            auto weight = [&](StageOp op) -> const uint32_t*
            {
                switch (op)
                {
                case StageOp::BlendDiffuseAlpha:
                    return diffuse;
                case StageOp::BlendTextureAlpha:
                case StageOp::BlendTextureAlphaPm:
                    return texels;
                case StageOp::BlendCurrentAlpha:
                    return current;
                default:
                    return nullptr;
                }
            };
            CascadeStage stage;
            stage.colorOp = rs.colorOp;
            stage.alphaOp = rs.alphaOp;
            stage.color1 = arg(rs.colorArg1);
            stage.color2 = arg(rs.colorArg2);
            stage.alpha1 = arg(rs.alphaArg1);
            stage.alpha2 = arg(rs.alphaArg2);
            stage.colorWeight = weight(rs.colorOp);
            stage.alphaWeight = weight(rs.alphaOp);
            RunCascadeStage(stage, current, current, padded);
        }
        WriteCascadeRow(write, current, row + start, n);
    }
}

DrawContext MakeContext(DeviceSurface& target, const RasterState& state)
{
    DrawContext ctx;
    ctx.state = &state;
    ctx.target = &target;
    ctx.opaqueTarget = target.Opaque();
    while (ctx.stageCount < 8 && state.stages[ctx.stageCount].colorOp != StageOp::Disable)
        ++ctx.stageCount;
    if (state.shader)
    {
        for (int s = 0; s < 4; ++s)
            ctx.stageSamples[s] = state.shader->usesTexture[s];
        ctx.shaderRuns = RunsASpanAtATime(*state.shader);
    }
    else
    {
        for (int s = 0; s < ctx.stageCount; ++s)
            ctx.stageSamples[s] = UsesTexture(state.stages[s]);
        // A stage that passes the current colour on unchanged keeps a draw on
        // the cascade pixel by pixel: nothing the game draws has one, and it
        // keeps a way to draw any state through GeneralSpan's own arithmetic,
        // which the device's tests compare the other paths against.
        ctx.cascadeRuns = true;
        for (int s = 0; s < ctx.stageCount; ++s)
        {
            const RasterStage& st = state.stages[s];
            auto passes = [](StageOp op, StageArg arg1, StageArg arg2)
            {
                return (op == StageOp::SelectArg1 && arg1 == StageArg::Current) ||
                       (op == StageOp::SelectArg2 && arg2 == StageArg::Current);
            };
            if (passes(st.colorOp, st.colorArg1, st.colorArg2) &&
                (st.alphaOp == StageOp::Disable || passes(st.alphaOp, st.alphaArg1, st.alphaArg2)))
                ctx.cascadeRuns = false;
            for (StageArg a : {st.colorArg1, st.colorArg2, st.alphaArg1, st.alphaArg2})
                ctx.usesSpecular = ctx.usesSpecular || a == StageArg::Specular;
        }
    }
    const RasterStage& s0 = state.stages[0];
    bool modulate = s0.colorOp == StageOp::Modulate && s0.alphaOp == StageOp::Modulate &&
                    ((s0.colorArg1 == StageArg::Texture && s0.colorArg2 == StageArg::Diffuse) ||
                     (s0.colorArg1 == StageArg::Diffuse && s0.colorArg2 == StageArg::Texture)) &&
                    ((s0.alphaArg1 == StageArg::Texture && s0.alphaArg2 == StageArg::Diffuse) ||
                     (s0.alphaArg1 == StageArg::Diffuse && s0.alphaArg2 == StageArg::Texture));
    FastBlend blend = FastBlend::None;
    bool blendOk = true;
    if (state.blendEnable)
    {
        const bool add = state.blendOp == BlendOp::Add;
        if (add && state.srcBlend == BlendFactor::SrcAlpha &&
            state.destBlend == BlendFactor::InvSrcAlpha)
            blend = FastBlend::Alpha;
        else if (add && state.srcBlend == BlendFactor::One && state.destBlend == BlendFactor::One)
            blend = FastBlend::Add;
        else
            blendOk = false;
    }
    // A second stage that adds the specular colour to the first one's and
    // keeps its alpha.
    const RasterStage& s1 = state.stages[1];
    const bool addsSpecular =
        ctx.stageCount == 2 && s1.colorOp == StageOp::Add &&
        ((s1.colorArg1 == StageArg::Specular && s1.colorArg2 == StageArg::Current) ||
         (s1.colorArg1 == StageArg::Current && s1.colorArg2 == StageArg::Specular)) &&
        (s1.alphaOp == StageOp::Disable ||
         (s1.alphaOp == StageOp::SelectArg1 && s1.alphaArg1 == StageArg::Current) ||
         (s1.alphaOp == StageOp::SelectArg2 && s1.alphaArg2 == StageArg::Current));
    if (!state.shader && (ctx.stageCount == 1 || addsSpecular) && modulate && s0.texture &&
        blendOk && ctx.opaqueTarget)
    {
        ctx.fast = addsSpecular ? FastKind::TextureColorSpecular : FastKind::TextureColor;
        ctx.fastBlend = blend;
    }
    return ctx;
}

void SetupSampler(const RasterStage& st, const RasterVertex* v[3], const double* x, const double* y,
                  StageSampler& out)
{
    const DeviceTexture* tex = st.texture;
    if (!tex)
        return;
    int set = st.texCoordIndex & 1;
    double u[3];
    double w[3];
    for (int i = 0; i < 3; ++i)
    {
        u[i] = v[i]->uv[set][0];
        w[i] = v[i]->uv[set][1];
    }
    int level = 0;
    const DeviceSurface& base = tex->Level(0);
    bool minifying = false;
    {
        double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        double dudx = ((u[1] - u[0]) * (y[2] - y[0]) - (u[2] - u[0]) * (y[1] - y[0])) / det;
        double dudy = ((u[2] - u[0]) * (x[1] - x[0]) - (u[1] - u[0]) * (x[2] - x[0])) / det;
        double dvdx = ((w[1] - w[0]) * (y[2] - y[0]) - (w[2] - w[0]) * (y[1] - y[0])) / det;
        double dvdy = ((w[2] - w[0]) * (x[1] - x[0]) - (w[1] - w[0]) * (x[2] - x[0])) / det;
        double bw = base.Width();
        double bh = base.Height();
        double rx = std::sqrt(dudx * dudx * bw * bw + dvdx * dvdx * bh * bh);
        double ry = std::sqrt(dudy * dudy * bw * bw + dvdy * dvdy * bh * bh);
        double rho = std::max(rx, ry);
        minifying = rho > 1.0;
        if (st.mipFilter != TextureFilter::None && tex->GetLevelCount() > 1 && rho > 0)
        {
            double lod = std::clamp(std::log2(rho), -64.0, 64.0);
            int l = std::isfinite(lod) ? int(std::floor(lod + 0.5)) : 0;
            level = std::clamp(l, 0, tex->GetLevelCount() - 1);
        }
    }
    const DeviceSurface& surf = tex->Level(level);
    out.pixels = surf.Pixels();
    out.w = surf.Width();
    out.h = surf.Height();
    out.point = (minifying ? st.minFilter : st.magFilter) != TextureFilter::Linear;
    out.s = MakePlane(x, y, u, out.w, -0.5);
    out.t = MakePlane(x, y, w, out.h, -0.5);
    // Rotated sprites are sampled texel by texel, and much of their bounding
    // box is usually clear: those are the draws that gain from skipping.
    if (!out.point && out.t.dx != 0)
    {
        out.clear = surf.ClearBlocks();
        out.clearColumns = surf.ClearBlockColumns();
        out.visible = surf.VisibleRows();
    }
    // So are the clear ends of the rows of a sprite drawn one texel a pixel
    // between texels (the map's drifting fog).
    else if (!out.point && out.s.dx == int64_t(kFix))
    {
        out.visible = surf.VisibleRows();
        out.uniform = surf.UniformColour();
        out.alphas = out.uniform >= 0 ? surf.UniformAlphas() : nullptr;
    }
}

bool SetupTriangle(const DrawContext& ctx, const RasterVertex* v0, const RasterVertex* v1,
                   const RasterVertex* v2, TriSetup& t)
{
    const RasterVertex* v[3] = {v0, v1, v2};
    int64_t X[3];
    int64_t Y[3];
    for (int i = 0; i < 3; ++i)
    {
        // Positions far outside any surface are clamped so the fixed-point edge
        // products cannot overflow.
        float fx = std::isfinite(v[i]->x) ? std::clamp(v[i]->x, -1.0e6f, 1.0e6f) : 0.0f;
        float fy = std::isfinite(v[i]->y) ? std::clamp(v[i]->y, -1.0e6f, 1.0e6f) : 0.0f;
        X[i] = std::llround(double(fx) * kSub);
        Y[i] = std::llround(double(fy) * kSub);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0)
        return false;
    // Positive area is clockwise on a screen whose y grows downwards.
    CullMode cull = ctx.state->cull;
    if ((cull == CullMode::Clockwise && area > 0) ||
        (cull == CullMode::CounterClockwise && area < 0))
        return false;
    if (area < 0)
    {
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        std::swap(v[1], v[2]);
    }
    int W = ctx.target->Width();
    int H = ctx.target->Height();
    int64_t minX = std::min({X[0], X[1], X[2]});
    int64_t maxX = std::max({X[0], X[1], X[2]});
    int64_t minY = std::min({Y[0], Y[1], Y[2]});
    int64_t maxY = std::max({Y[0], Y[1], Y[2]});
    t.minX = int(std::max<int64_t>(0, CeilDiv(minX, kSub)));
    t.maxX = int(std::min<int64_t>(W - 1, FloorDiv(maxX, kSub)));
    t.minY = int(std::max<int64_t>(0, CeilDiv(minY, kSub)));
    t.maxY = int(std::min<int64_t>(H - 1, FloorDiv(maxY, kSub)));
    if (t.minX > t.maxX || t.minY > t.maxY)
        return false;
    for (int e = 0; e < 3; ++e)
    {
        int a = e;
        int b = (e + 1) % 3;
        t.ax[e] = X[a];
        t.ay[e] = Y[a];
        t.edx[e] = X[b] - X[a];
        t.edy[e] = Y[b] - Y[a];
        // Top edges (horizontal, inside below) and left edges (inside to the
        // right) own the pixel centres that lie exactly on them.
        bool topLeft = t.edy[e] < 0 || (t.edy[e] == 0 && t.edx[e] > 0);
        t.bias[e] = topLeft ? 0 : -1;
    }
    double px[3];
    double py[3];
    for (int i = 0; i < 3; ++i)
    {
        px[i] = double(X[i]) / kSub;
        py[i] = double(Y[i]) / kSub;
    }
    t.diffuse = v[0]->diffuse;
    t.specular = v[0]->specular;
    t.diffuseConst = v[0]->diffuse == v[1]->diffuse && v[0]->diffuse == v[2]->diffuse;
    t.specularConst = v[0]->specular == v[1]->specular && v[0]->specular == v[2]->specular;
    for (int c = 0; c < 4; ++c)
    {
        double d[3];
        double s[3];
        for (int i = 0; i < 3; ++i)
        {
            d[i] = double((v[i]->diffuse >> (8 * c)) & 255);
            s[i] = double((v[i]->specular >> (8 * c)) & 255);
        }
        if (!t.diffuseConst)
            t.dif[c] = MakePlane(px, py, d, 1.0, 0.0);
        if (!t.specularConst)
            t.specularPlane[c] = MakePlane(px, py, s, 1.0, 0.0);
    }
    for (int s = 0; s < 8; ++s)
    {
        if (!ctx.stageSamples[s])
            continue;
        t.stage[s] = StageSampler{};
        SetupSampler(ctx.state->stages[s], v, px, py, t.stage[s]);
    }
    return true;
}

// The pixels of row y inside the triangle, as [x0, x1]; false when none.
bool RowSpan(const TriSetup& t, int y, int& x0, int& x1)
{
    if (t.rect)
    {
        x0 = t.minX;
        x1 = t.maxX;
        return x0 <= x1;
    }
    int64_t lo = t.minX;
    int64_t hi = t.maxX;
    int64_t py = int64_t(y) * kSub;
    for (int e = 0; e < 3; ++e)
    {
        // E(x) = edx * (py - ay) - edy * (x * kSub - ax) + bias >= 0
        int64_t c = t.edx[e] * (py - t.ay[e]) + t.edy[e] * t.ax[e] + t.bias[e];
        int64_t k = t.edy[e] * kSub;
        if (k == 0)
        {
            if (c < 0)
                return false;
        }
        else if (k > 0)
        {
            hi = std::min(hi, FloorDiv(c, k));
        }
        else
        {
            lo = std::max(lo, CeilDiv(-c, -k));
        }
    }
    if (lo > hi)
        return false;
    x0 = int(lo);
    x1 = int(hi);
    return true;
}

// Two triangles (a, b, c) and (c, d, a) that make an axis-aligned rectangle
// with corners a (top-left), b, c (opposite a) and d, colours the same at every
// corner and texture coordinates lined up with the edges. Such a quad covers
// exactly the pixel centres of [a.x, c.x) x [a.y, c.y) (left and top edges in,
// right and bottom out, the diagonal owned by one triangle), so it is drawn as
// one rectangle with the first triangle's planes.
bool IsRectangle(const RasterVertex* v, const uint32_t* t1, const uint32_t* t2, CullMode cull)
{
    if (cull != CullMode::None || t2[0] != t1[2] || t2[2] != t1[0])
        return false;
    const RasterVertex& a = v[t1[0]];
    const RasterVertex& b = v[t1[1]];
    const RasterVertex& c = v[t1[2]];
    const RasterVertex& d = v[t2[1]];
    if (!(a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y) || a.x == c.x || a.y == c.y)
        return false;
    if (!(a.diffuse == b.diffuse && a.diffuse == c.diffuse && a.diffuse == d.diffuse &&
          a.specular == b.specular && a.specular == c.specular && a.specular == d.specular))
        return false;
    for (int s = 0; s < 2; ++s)
        if (!(a.uv[s][0] == b.uv[s][0] && c.uv[s][0] == d.uv[s][0] && b.uv[s][1] == c.uv[s][1] &&
              a.uv[s][1] == d.uv[s][1]))
            return false;
    return true;
}

// The set-up of a quad IsRectangle accepted, from its first triangle (a, b, c):
// the same snapped corners, the same orientation and the same texture planes
// as SetupTriangle would make, so the pixels are the same bytes, but without
// the edge functions and colour planes a rectangle of one colour does not
// use. False where SetupTriangle would refuse the triangle (no area, off the
// surface); an empty rectangle comes back with minX > maxX or minY > maxY.
bool SetupRectangle(const DrawContext& ctx, const RasterVertex& a, const RasterVertex& b,
                    const RasterVertex& c, TriSetup& t)
{
    const RasterVertex* v[3] = {&a, &b, &c};
    int64_t X[3];
    int64_t Y[3];
    for (int i = 0; i < 3; ++i)
    {
        float fx = std::isfinite(v[i]->x) ? std::clamp(v[i]->x, -1.0e6f, 1.0e6f) : 0.0f;
        float fy = std::isfinite(v[i]->y) ? std::clamp(v[i]->y, -1.0e6f, 1.0e6f) : 0.0f;
        X[i] = std::llround(double(fx) * kSub);
        Y[i] = std::llround(double(fy) * kSub);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0)
        return false;
    if (area < 0)
    {
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        std::swap(v[1], v[2]);
    }
    const int W = ctx.target->Width();
    const int H = ctx.target->Height();
    {
        int64_t minX = std::min({X[0], X[1], X[2]});
        int64_t maxX = std::max({X[0], X[1], X[2]});
        int64_t minY = std::min({Y[0], Y[1], Y[2]});
        int64_t maxY = std::max({Y[0], Y[1], Y[2]});
        if (std::max<int64_t>(0, CeilDiv(minX, kSub)) >
                std::min<int64_t>(W - 1, FloorDiv(maxX, kSub)) ||
            std::max<int64_t>(0, CeilDiv(minY, kSub)) >
                std::min<int64_t>(H - 1, FloorDiv(maxY, kSub)))
            return false;
    }
    double px[3];
    double py[3];
    for (int i = 0; i < 3; ++i)
    {
        px[i] = double(X[i]) / kSub;
        py[i] = double(Y[i]) / kSub;
    }
    t.diffuse = a.diffuse;
    t.specular = a.specular;
    t.diffuseConst = true;
    t.specularConst = true;
    for (int s = 0; s < 8; ++s)
    {
        if (!ctx.stageSamples[s])
            continue;
        t.stage[s] = StageSampler{};
        SetupSampler(ctx.state->stages[s], v, px, py, t.stage[s]);
    }

    auto snap = [](float f) { return std::llround(double(std::clamp(f, -1.0e6f, 1.0e6f)) * kSub); };
    int64_t x0 = snap(a.x);
    int64_t x1 = snap(c.x);
    int64_t y0 = snap(a.y);
    int64_t y1 = snap(c.y);
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    t.rect = true;
    t.minX = int(std::max<int64_t>(0, CeilDiv(x0, kSub)));
    t.maxX = int(std::min<int64_t>(W - 1, CeilDiv(x1, kSub) - 1));
    t.minY = int(std::max<int64_t>(0, CeilDiv(y0, kSub)));
    t.maxY = int(std::min<int64_t>(H - 1, CeilDiv(y1, kSub) - 1));
    const StageSampler& smp = t.stage[0];
    if (ctx.stageSamples[0] && smp.pixels && smp.s.dx == 65536 && smp.s.dy == 0 && smp.t.dx == 0 &&
        smp.t.dy == 65536 && t.minX <= t.maxX && t.minY <= t.maxY)
    {
        // Both filters read texel (xi, yi) whole when the coordinate rounds to
        // its centre: bilinear weights of 0, the nearest texel the same.
        const int64_t s8 = (smp.s.At(t.minX, t.minY) + 128) >> 8;
        const int64_t t8 = (smp.t.At(t.minX, t.minY) + 128) >> 8;
        const int64_t xi = s8 >> 8;
        const int64_t yi = t8 >> 8;
        if ((s8 & 255) == 0 && (t8 & 255) == 0 && xi >= 0 && yi >= 0 &&
            xi + (t.maxX - t.minX + 1) <= smp.w && yi + (t.maxY - t.minY + 1) <= smp.h)
        {
            t.blit = smp.pixels + size_t(yi) * size_t(smp.w) + size_t(xi);
            t.blitPitch = smp.w;
        }
    }
    return true;
}

} // namespace

// One triangle (or the whole of a command of another kind) drawn in one band.
struct Rasteriser::BandItem
{
    const Command* command;
    const TriSetup* tri;
};

Rasteriser::Rasteriser(int threads)
{
    if (threads <= 0)
        threads = JobPool::MachineThreads();
    pool_ = std::make_unique<WorkerPool>(std::min(threads, 64));
}

Rasteriser::~Rasteriser() = default;

int Rasteriser::Threads() const
{
    return pool_->Size();
}

// One queued draw: its own copy of the state and vertices, the textures and
// shader it reads kept alive, and its triangles once they are set up.
// Commands are reused from flush to flush, their vectors keeping their room.
struct Rasteriser::Command
{
    enum class Kind
    {
        Triangles,
        Lines,
        Clear,
    };
    Kind kind = Kind::Triangles;
    DeviceSurface* target = nullptr;
    RasterState state;
    std::vector<std::shared_ptr<const void>> keepAlive;
    DrawContext ctx{};
    // Triangles: the vertices and indices as queued. They are set up (the
    // triangles, the fast path, the flat colour, the area) only when a flush
    // draws them: a frame that is never drawn, or a draw that lies wholly
    // outside a clipped flush, costs no set-up.
    std::vector<RasterVertex> vertices;
    std::vector<uint32_t> indices;
    bool setUp = true;
    // The pixels the vertices may reach (pixel centres lie on integers, one
    // more on each side): rows top to bottom, columns left to right.
    bool bounded = false;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::vector<TriSetup> tris;
    bool fast = false;
    // Every pixel of the draw gets the same colour (no texture read, one flat
    // colour, no shader) into an opaque target: the colour is made once, and a
    // blend becomes a table per channel of what each destination value turns
    // into, filled by the general blend itself so the bytes stay the same.
    bool flat = false;
    bool flatDraws = false; // the alpha test passes the colour
    bool flatBlend = false;
    // The blend is the usual alpha blend of a partly clear colour (flatColor),
    // channel for channel the arithmetic of the row blender: rows go to it.
    bool flatRows = false;
    // The blend multiplies the destination by flatColor, channel by channel.
    bool flatMultiply = false;
    uint32_t flatColor = 0;
    std::array<uint8_t, 3 * 256> flatTable{};
    uint32_t clearValue = 0;
    // Lines: the pixels of each band of rows, in drawing order; the bands
    // from lineBandFirst to lineBandLast hold them all (none when first > last).
    std::vector<std::vector<LinePixel>> linePixels;
    int lineBandFirst = INT_MAX;
    int lineBandLast = INT_MIN;
    int64_t area = 0;

    // Draws the part of the command in rows y0 to y1: triangle `tri` of a
    // command of triangles, all of any other command (tri null).
    // `clip`, when given, keeps every pixel of a row outside its interval.
    void RunBand(int y0, int y1, const TriSetup* tri, const RowClip* clip) const;
    // Sets `flat` and its colour or table when the draw qualifies.
    void PrepareFlat();
    // Sets up the queued triangles (once).
    void SetUp();
    // The draw may reach a pixel that bands bandFirst to bandLast let
    // through, band b the columns bandLeft[b] to bandRight[b] (see Run).
    bool Reaches(int bandFirst, int bandLast, const std::vector<int>& bandLeft,
                 const std::vector<int>& bandRight) const;
    // Lets go of the textures and shader and empties the storage, keeping its room.
    // A set-up triangle is large (a kilobyte), and the queue reuses its
    // commands in drawing order, so a slot that once held a big batch would
    // keep that room for whatever small draw comes there next: the room for
    // set-ups is kept only up to a quad's, a big batch finds its own each time.
    void Release()
    {
        keepAlive.clear();
        vertices.clear();
        indices.clear();
        setUp = true;
        bounded = false;
        if (tris.capacity() > kKeptTriSetups)
            std::vector<TriSetup>().swap(tris);
        else
            tris.clear();
        // Only the bands the lines reached hold pixels: a slot that once held
        // a splash's droplet keeps a vector for every band of the picture,
        // which a clear of them all would walk at every draw of every frame.
        for (int b = lineBandFirst; b <= lineBandLast; ++b)
            linePixels[size_t(b)].clear();
        lineBandFirst = INT_MAX;
        lineBandLast = INT_MIN;
        target = nullptr;
        area = 0;
        flat = false;
        flatRows = false;
        flatMultiply = false;
    }
};

void Rasteriser::Command::PrepareFlat()
{
    flat = false;
    if (state.shader || !ctx.opaqueTarget || tris.empty())
        return;
    for (int s = 0; s < ctx.stageCount; ++s)
        if (ctx.stageSamples[s])
            return;
    const uint32_t diffuse = tris.front().diffuse;
    const uint32_t specular = tris.front().specular;
    for (const TriSetup& t : tris)
        if (!t.diffuseConst || !t.specularConst || t.diffuse != diffuse || t.specular != specular)
            return;
    PixelInputs in;
    in.diffuse = Unpack(diffuse);
    in.specular = Unpack(specular);
    std::fill(std::begin(in.tex), std::end(in.tex), 0u);
    Color4 c = RunStages(ctx, in);
    flat = true;
    flatDraws = !state.alphaTest || AlphaPasses(state, c.a);
    flatBlend = state.blendEnable;
    if (!flatBlend)
    {
        c.a = 255;
        flatColor = PackColor(c);
        return;
    }
    // With the destination's alpha always 255, each channel of the result
    // depends on that channel of the destination alone.
    for (uint32_t v = 0; v < 256; ++v)
    {
        const uint32_t out = Blend(state, c, 0xFF000000u | v | (v << 8) | (v << 16), true);
        flatTable[v] = uint8_t(out);
        flatTable[256 + v] = uint8_t(out >> 8);
        flatTable[512 + v] = uint8_t(out >> 16);
    }
    // A tint or shade over the picture is the common case; the table then
    // holds exactly what the row blender computes, which does eight pixels a
    // step where the table does one.
    flatRows = c.a > 0 && c.a < 255;
    const uint32_t source = PackColor(c);
    for (uint32_t v = 0; v < 256 && flatRows; ++v)
    {
        const uint32_t expected = BlendAlphaPixel(source, v | (v << 8) | (v << 16));
        flatRows = flatTable[v] == uint8_t(expected) &&
                   flatTable[256 + v] == uint8_t(expected >> 8) &&
                   flatTable[512 + v] == uint8_t(expected >> 16);
    }
    if (flatRows)
    {
        flatColor = source;
        return;
    }
    // Otherwise the table may still be a shape that needs no look-ups: one
    // value whatever the destination (a fill), or the destination times a
    // colour, as a tint by the light multiplies the picture (four pixels a
    // step, with the modulation's rounding).
    bool constant = true;
    bool multiplies = true;
    for (uint32_t ch = 0; ch < 3; ++ch)
    {
        const uint8_t* table = flatTable.data() + 256 * ch;
        const uint32_t factor = table[255];
        for (uint32_t v = 0; v < 256; ++v)
        {
            constant = constant && table[v] == table[0];
            multiplies = multiplies && table[v] == uint8_t(((v * factor + 128) * 257) >> 16);
        }
    }
    if (constant)
    {
        flatBlend = false;
        flatColor = 0xFF000000u | flatTable[0] | (uint32_t(flatTable[256]) << 8) |
                    (uint32_t(flatTable[512]) << 16);
    }
    else if (multiplies)
    {
        flatMultiply = true;
        flatColor = 0xFF000000u | flatTable[255] | (uint32_t(flatTable[511]) << 8) |
                    (uint32_t(flatTable[767]) << 16);
    }
}

void Rasteriser::Command::RunBand(int y0, int y1, const TriSetup* tri, const RowClip* clip) const
{
    y1 = std::min(y1, target->Height() - 1);
    if (y0 > y1)
        return;
    uint32_t* pixels = target->Pixels();
    const int width = target->Width();
    // Narrows [x0, x1] of row y to the clip; false when nothing is left.
    auto clipRow = [clip](int y, int& x0, int& x1)
    {
        if (!clip)
            return true;
        if (size_t(y) >= clip->left.size())
            return false;
        x0 = std::max(x0, clip->left[size_t(y)]);
        x1 = std::min(x1, clip->right[size_t(y)]);
        return x0 <= x1;
    };
    switch (kind)
    {
    case Kind::Clear:
        if (!clip)
        {
            std::fill(pixels + size_t(y0) * width, pixels + size_t(y1 + 1) * width, clearValue);
            return;
        }
        for (int y = y0; y <= y1; ++y)
        {
            int x0 = 0;
            int x1 = width - 1;
            if (clipRow(y, x0, x1))
                std::fill(pixels + size_t(y) * width + x0, pixels + size_t(y) * width + x1 + 1,
                          clearValue);
        }
        return;
    case Kind::Lines:
    {
        size_t band = size_t(y0 / kBandRows);
        if (band >= linePixels.size())
            return;
        TriSetup t{};
        t.diffuseConst = true;
        t.specularConst = true;
        for (const LinePixel& p : linePixels[band])
        {
            int x0 = p.x;
            int x1 = p.x;
            if (!clipRow(p.y, x0, x1))
                continue;
            t.diffuse = p.color;
            t.specular = p.specular;
            GeneralSpan(ctx, t, pixels + size_t(p.y) * width, p.x, p.x, p.y);
        }
        return;
    }
    case Kind::Triangles:
    {
        const TriSetup& t = *tri;
        const int ya = std::max(y0, t.minY);
        const int yb = std::min(y1, t.maxY);
        if (flat)
        {
            if (!flatDraws)
                return;
            for (int y = ya; y <= yb; ++y)
            {
                int x0;
                int x1;
                if (!RowSpan(t, y, x0, x1) || !clipRow(y, x0, x1))
                    continue;
                uint32_t* row = pixels + size_t(y) * width;
                if (!flatBlend)
                {
                    std::fill(row + x0, row + x1 + 1, flatColor);
                    continue;
                }
                if (flatRows)
                {
                    static thread_local std::vector<uint32_t> colourRow;
                    const size_t n = size_t(x1 - x0 + 1);
                    if (colourRow.size() < n || colourRow.front() != flatColor)
                        colourRow.assign(std::max(n, colourRow.size()), flatColor);
                    kBlendRows(colourRow.data(), 0, row + x0, 0, int(n), 1);
                    continue;
                }
                const uint8_t* table = flatTable.data();
                int x = x0;
#if defined(TUMBLEROOT_AVX2_PATHS)
                if (flatMultiply && UseAvx2Paths())
                {
                    MultiplyRowAvx2(row + x0, x1 - x0 + 1, flatColor);
                    continue;
                }
#endif
#if defined(__SSE2__)
                if (flatMultiply)
                {
                    const __m128i c16 =
                        _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(flatColor)), _mm_setzero_si128());
                    const __m128i op = _mm_set1_epi32(int32_t(0xFF000000u));
                    for (; x + 4 <= x1 + 1; x += 4)
                    {
                        __m128i* p = reinterpret_cast<__m128i*>(row + x);
                        _mm_storeu_si128(p, _mm_or_si128(Modulate4(_mm_loadu_si128(p), c16), op));
                    }
                }
#endif
                for (; x <= x1; ++x)
                {
                    const uint32_t d = row[x];
                    row[x] = 0xFF000000u | uint32_t(table[d & 255]) |
                             (uint32_t(table[256 + ((d >> 8) & 255)]) << 8) |
                             (uint32_t(table[512 + ((d >> 16) & 255)]) << 16);
                }
            }
            return;
        }
        if (fast && ctx.fast == FastKind::TextureColor && t.blit && t.diffuse == 0xFFFFFFFFu &&
            !state.alphaTest)
        {
            // Texels as they stand: whole rows handed to the row blender.
            const size_t pitch = size_t(t.blitPitch);
            const BlendRowsFn rows = ctx.fastBlend == FastBlend::Alpha ? kBlendRows
                                     : ctx.fastBlend == FastBlend::Add ? kAddRows
                                                                       : CopyRowsOpaque;
            if (!clip)
            {
                const int n = t.maxX - t.minX + 1;
                const uint32_t* src = t.blit + size_t(ya - t.minY) * pitch;
                uint32_t* dst = pixels + size_t(ya) * width + t.minX;
                rows(src, pitch, dst, size_t(width), n, yb - ya + 1);
                return;
            }
            for (int y = ya; y <= yb; ++y)
            {
                int x0 = t.minX;
                int x1 = t.maxX;
                if (clipRow(y, x0, x1))
                    rows(t.blit + size_t(y - t.minY) * pitch + (x0 - t.minX), pitch,
                         pixels + size_t(y) * width + x0, size_t(width), x1 - x0 + 1, 1);
            }
            return;
        }
        SpanFn span = ctx.cascadeRuns ? CascadeSpan : GeneralSpan;
        if (fast)
            span = PickFast(!t.stage[0].point, t.diffuse == 0xFFFFFFFFu, ctx.fastBlend,
                            ctx.fast == FastKind::TextureColorSpecular);
        for (int y = ya; y <= yb; ++y)
        {
            int x0;
            int x1;
            if (RowSpan(t, y, x0, x1) && clipRow(y, x0, x1))
                span(ctx, t, pixels + size_t(y) * width, x0, x1, y);
        }
        return;
    }
    }
}

Rasteriser::Command& Rasteriser::NextCommand(int kind, DeviceSurface& target,
                                             std::span<const std::shared_ptr<const void>> keep)
{
    if (queued_ == commands_.size())
        commands_.push_back(std::make_unique<Command>());
    Command& cmd = *commands_[queued_];
    cmd.Release();
    cmd.kind = Command::Kind(kind);
    cmd.target = &target;
    cmd.keepAlive.assign(keep.begin(), keep.end());
    cmd.fast = false;
    return cmd;
}

void Rasteriser::Commit()
{
    ++queued_;
    LimitQueue();
}

void Rasteriser::QueueTriangles(DeviceSurface& target, const RasterState& state,
                                const RasterVertex* vertices, const uint32_t* indices,
                                int triangleCount,
                                std::span<const std::shared_ptr<const void>> keep)
{
    lastQueued_ = false;
    if (triangleCount <= 0)
        return;
    Command& cmd = NextCommand(int(Command::Kind::Triangles), target, keep);
    cmd.state = state;
    cmd.ctx = MakeContext(target, cmd.state);
    const size_t indexCount = size_t(triangleCount) * 3;
    cmd.indices.assign(indices, indices + indexCount);
    uint32_t vertexCount = 0;
    for (size_t i = 0; i < indexCount; ++i)
        vertexCount = std::max(vertexCount, indices[i] + 1);
    cmd.vertices.assign(vertices, vertices + vertexCount);
    cmd.setUp = false;
    float minX = cmd.vertices[0].x;
    float maxX = minX;
    float minY = cmd.vertices[0].y;
    float maxY = minY;
    bool finite = true;
    for (const RasterVertex& v : cmd.vertices)
    {
        finite = finite && std::isfinite(v.x) && std::isfinite(v.y);
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // Far outside the target the set-up clamps positions; such a draw is
    // simply taken as reaching everywhere.
    constexpr float kFar = 1.0e6f;
    cmd.bounded = finite && minX > -kFar && maxX < kFar && minY > -kFar && maxY < kFar;
    if (cmd.bounded)
    {
        cmd.left = int(std::floor(minX)) - 1;
        cmd.right = int(std::ceil(maxX)) + 1;
        cmd.top = int(std::floor(minY)) - 1;
        cmd.bottom = int(std::ceil(maxY)) + 1;
        // A draw wholly off the target (a panel waiting beside the screen)
        // reaches no pixel: it stays a spare, and costs no set-up, no visit
        // of the bands, and no break in the frame's run of kept draws.
        if (cmd.right < 0 || cmd.bottom < 0 || cmd.left >= target.Width() ||
            cmd.top >= target.Height())
        {
            cmd.Release();
            return;
        }
    }
    Commit();
    lastQueued_ = true;
}

void Rasteriser::Command::SetUp()
{
    if (setUp)
        return;
    setUp = true;
    const int triangleCount = int(indices.size() / 3);
    tris.reserve(size_t(triangleCount));
    bool canFast = ctx.fast != FastKind::None;
    for (int i = 0; i < triangleCount; ++i)
    {
        TriSetup& t = tris.emplace_back(TriSetup::Unset{});
        const uint32_t* tri = indices.data() + 3 * i;
        bool rect =
            i + 1 < triangleCount && IsRectangle(vertices.data(), tri, tri + 3, ctx.state->cull);
        bool ok;
        if (rect)
        {
            // The quad's two triangles are set up as one rectangle, without
            // the edge functions and colour planes it does not need.
            ok = SetupRectangle(ctx, vertices[tri[0]], vertices[tri[1]], vertices[tri[2]], t);
            if (ok)
            {
                ++i;
                ok = t.minX <= t.maxX && t.minY <= t.maxY;
            }
        }
        else
        {
            ok = SetupTriangle(ctx, &vertices[tri[0]], &vertices[tri[1]], &vertices[tri[2]], t);
        }
        if (!ok)
        {
            tris.pop_back();
            continue;
        }
        if (canFast &&
            (!t.diffuseConst || (ctx.fast == FastKind::TextureColorSpecular && !t.specularConst)))
            canFast = false;
        area += int64_t(t.maxX - t.minX + 1) * (t.maxY - t.minY + 1);
    }
    fast = canFast && !tris.empty();
    if (!canFast)
        PrepareFlat();
}

bool Rasteriser::Command::Reaches(int bandFirst, int bandLast, const std::vector<int>& bandLeft,
                                  const std::vector<int>& bandRight) const
{
    if (!bounded)
        return true;
    const int first = std::max(bandFirst, top < 0 ? 0 : top / kBandRows);
    const int last = std::min(bandLast, bottom < 0 ? -1 : bottom / kBandRows);
    for (int b = first; b <= last; ++b)
        if (bandLeft[size_t(b)] <= right && left <= bandRight[size_t(b)])
            return true;
    return false;
}

void Rasteriser::QueueLines(DeviceSurface& target, const RasterState& state,
                            const RasterVertex* vertices, const uint32_t* indices, int lineCount,
                            std::span<const std::shared_ptr<const void>> keep)
{
    lastQueued_ = false;
    if (lineCount <= 0)
        return;
    Command& cmd = NextCommand(int(Command::Kind::Lines), target, keep);
    cmd.state = state;
    cmd.ctx = MakeContext(target, cmd.state);
    int W = target.Width();
    int H = target.Height();
    cmd.linePixels.resize(size_t((H + kBandRows - 1) / kBandRows));
    for (int i = 0; i < lineCount; ++i)
    {
        RasterVertex a = vertices[indices[2 * i]];
        RasterVertex b = vertices[indices[2 * i + 1]];
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) ||
            !std::isfinite(b.y))
            continue;
        for (RasterVertex* v : {&a, &b})
        {
            v->x = std::clamp(v->x, -1.0e6f, 1.0e6f);
            v->y = std::clamp(v->y, -1.0e6f, 1.0e6f);
        }
        double dx = double(b.x) - a.x;
        double dy = double(b.y) - a.y;
        bool xMajor = std::fabs(dx) >= std::fabs(dy);
        double len = xMajor ? dx : dy;
        if (len == 0)
            continue;
        // Walk the major axis from pixel centre to pixel centre; the end pixel
        // belongs to the next line of a strip and is left out.
        double startMajor = xMajor ? a.x : a.y;
        double endMajor = xMajor ? b.x : b.y;
        int step = len > 0 ? 1 : -1;
        int64_t first = std::llround(std::floor(startMajor + 0.5));
        int64_t last = std::llround(std::floor(endMajor + 0.5));
        int64_t count = (last - first) * step;
        if (count <= 0 || count > 1 << 20)
            continue;
        Color4 ca = Unpack(a.diffuse);
        Color4 cb = Unpack(b.diffuse);
        for (int64_t k = 0; k < count; ++k)
        {
            int64_t m = first + k * step;
            double f = (double(m) - startMajor) / len;
            f = std::clamp(f, 0.0, 1.0);
            double minor = xMajor ? a.y + f * dy : a.x + f * dx;
            int64_t n = std::llround(std::floor(minor + 0.5));
            int64_t x = xMajor ? m : n;
            int64_t y = xMajor ? n : m;
            if (x < 0 || y < 0 || x >= W || y >= H)
                continue;
            int fi = int(std::llround(f * 256));
            Color4 c{(ca.b * (256 - fi) + cb.b * fi + 128) >> 8,
                     (ca.g * (256 - fi) + cb.g * fi + 128) >> 8,
                     (ca.r * (256 - fi) + cb.r * fi + 128) >> 8,
                     (ca.a * (256 - fi) + cb.a * fi + 128) >> 8};
            const int band = int(y / kBandRows);
            cmd.linePixels[size_t(band)].push_back(
                LinePixel{int(x), int(y), PackColor(c), a.specular});
            cmd.lineBandFirst = std::min(cmd.lineBandFirst, band);
            cmd.lineBandLast = std::max(cmd.lineBandLast, band);
            ++cmd.area;
        }
    }
    Commit();
    lastQueued_ = true;
}

namespace
{

// Every texel the draw can read has alpha 255.
bool SolidTexture(const RasterStage& stage)
{
    const DeviceTexture* texture = stage.texture;
    if (texture == nullptr ||
        (texture->GetLevelCount() > 1 && stage.mipFilter != TextureFilter::None))
        return false;
    const DeviceSurface& level = texture->Level(0);
    if (level.Opaque())
        return true;
    const int32_t* solid = level.SolidRows();
    if (solid == nullptr)
        return false;
    for (int y = 0; y < level.Height(); ++y)
        if (solid[2 * y] != 0 || solid[2 * y + 1] != level.Width() - 1)
            return false;
    return true;
}

// An alpha-blended draw whose every pixel comes out of the stages with alpha
// 255 (a solid picture, drawn with its texture's alpha, or that times a
// colour of alpha 255) keeps nothing of what lies under it.
bool BlendKeepsNothing(const RasterState& state, const std::vector<RasterVertex>& vertices)
{
    if (state.blendOp != BlendOp::Add || state.srcBlend != BlendFactor::SrcAlpha ||
        state.destBlend != BlendFactor::InvSrcAlpha)
        return false;
    const RasterStage& s0 = state.stages[0];
    if (s0.colorOp == StageOp::Disable || state.stages[1].colorOp != StageOp::Disable)
        return false;
    auto solidDiffuse = [&vertices]
    {
        for (const RasterVertex& v : vertices)
            if ((v.diffuse >> 24) != 255)
                return false;
        return true;
    };
    // Stage 0's "current" is the diffuse colour.
    auto solidArg = [&](StageArg arg)
    {
        if (arg == StageArg::Texture)
            return SolidTexture(s0);
        if (arg == StageArg::Diffuse || arg == StageArg::Current)
            return solidDiffuse();
        return false;
    };
    switch (s0.alphaOp)
    {
    case StageOp::SelectArg1:
        return solidArg(s0.alphaArg1);
    case StageOp::SelectArg2:
        return solidArg(s0.alphaArg2);
    case StageOp::Modulate:
        return solidArg(s0.alphaArg1) && solidArg(s0.alphaArg2);
    default:
        return false;
    }
}

} // namespace

bool Rasteriser::LastCoversTarget(const DeviceSurface& target)
{
    if (queued_ == head_ || !lastQueued_)
        return false;
    Command& cmd = *commands_[queued_ - 1];
    if (cmd.kind != Command::Kind::Triangles || cmd.target != &target || cmd.state.alphaTest ||
        cmd.state.shader || !cmd.ctx.opaqueTarget)
        return false;
    // Only a draw over the whole target can cover it; only such a draw is
    // set up here, ahead of its flush (and has its texels looked at).
    if (!cmd.bounded || cmd.left > 0 || cmd.top > 0 || cmd.right < target.Width() - 1 ||
        cmd.bottom < target.Height() - 1)
        return false;
    if (cmd.state.blendEnable && !BlendKeepsNothing(cmd.state, cmd.vertices))
        return false;
    cmd.SetUp();
    // A rectangle draws each of its rows whole; without blending (or with one
    // that keeps nothing) and without alpha test each pixel's colour does not
    // depend on what the pixel held.
    for (const TriSetup& t : cmd.tris)
        if (t.rect && t.minX <= 0 && t.minY <= 0 && t.maxX >= target.Width() - 1 &&
            t.maxY >= target.Height() - 1)
            return true;
    return false;
}

void Rasteriser::DropHiddenByLast()
{
    if (queued_ - head_ < 2)
        return;
    const DeviceSurface* target = commands_[queued_ - 1]->target;
    size_t kept = head_;
    for (size_t i = head_; i + 1 < queued_; ++i)
    {
        if (commands_[i]->target == target)
            commands_[i]->Release();
        else
            std::swap(commands_[kept++], commands_[i]);
    }
    std::swap(commands_[kept++], commands_[queued_ - 1]);
    queued_ = kept;
}

void Rasteriser::QueueClear(DeviceSurface& target, uint32_t value)
{
    // A clear hides everything queued before it on the same surface: those
    // commands go back to the spares, the others keep their order.
    size_t kept = head_;
    for (size_t i = head_; i < queued_; ++i)
    {
        if (commands_[i]->target == &target)
            commands_[i]->Release();
        else
            std::swap(commands_[kept++], commands_[i]);
    }
    queued_ = kept;
    Command& cmd = NextCommand(int(Command::Kind::Clear), target, {});
    cmd.clearValue = value;
    cmd.area = int64_t(target.Width()) * target.Height();
    Commit();
    lastQueued_ = true;
}

void Rasteriser::LimitQueue()
{
    // A program that draws for a long time without showing or reading the
    // picture must not pile up draws without bound.
    if (queued_ - head_ >= kMaxQueued)
        Flush();
}

void Rasteriser::Flush()
{
    Run({});
}

void Rasteriser::FlushClipped(const RowClip& clip)
{
    Run(std::span<const RowClip>(&clip, 1));
}

void Rasteriser::FlushClipped(std::span<const RowClip> clips, DeviceSurface* target,
                              const uint32_t* start)
{
    if (clips.empty())
        Discard(); // nothing may change
    else
        Run(clips, target, start);
}

void Rasteriser::Run(std::span<const RowClip> clips, DeviceSurface* target, const uint32_t* start)
{
    if (queued_ == head_)
        return;
    ++flushes_;
    const bool clipped = !clips.empty();
    int height = 0;
    for (size_t i = head_; i < queued_; ++i)
        height = std::max(height, commands_[i]->target->Height());
    const int bands = (height + kBandRows - 1) / kBandRows;
    // Under clips a band whose rows all keep their pixels draws nothing, and
    // the work is the clipped part of each draw. Each clip's widest interval
    // of each band's rows, and of all clips together.
    const size_t cells = size_t(bands) * clips.size();
    clipLeft_.assign(cells, INT_MAX);
    clipRight_.assign(cells, INT_MIN);
    bandLeft_.assign(size_t(bands), INT_MAX);
    bandRight_.assign(size_t(bands), INT_MIN);
    for (size_t c = 0; c < clips.size(); ++c)
    {
        const RowClip& clip = clips[c];
        for (size_t y = 0; y < clip.left.size() && y < size_t(height); ++y)
        {
            if (clip.left[y] > clip.right[y])
                continue;
            const size_t b = y / kBandRows;
            const size_t cell = c * size_t(bands) + b;
            clipLeft_[cell] = std::min(clipLeft_[cell], clip.left[y]);
            clipRight_[cell] = std::max(clipRight_[cell], clip.right[y]);
            bandLeft_[b] = std::min(bandLeft_[b], clip.left[y]);
            bandRight_[b] = std::max(bandRight_[b], clip.right[y]);
        }
    }
    // Draws of triangles are set up now, those the clips leave out not at all.
    int64_t area = 0;
    for (size_t i = head_; i < queued_; ++i)
    {
        Command& cmd = *commands_[i];
        if (cmd.kind == Command::Kind::Triangles && !cmd.setUp &&
            (!clipped || cmd.Reaches(0, bands - 1, bandLeft_, bandRight_)))
            cmd.SetUp();
        if (!clipped)
            area += cmd.area;
    }
    auto bandKept = [&](int b) { return clipped && bandLeft_[size_t(b)] > bandRight_[size_t(b)]; };
    // Each band's share of the queue, in drawing order: a band then visits
    // only the triangles that reach it, however many the queue holds.
    if (bins_.size() < size_t(bands))
        bins_.resize(size_t(bands));
    for (int b = 0; b < bands; ++b)
        bins_[size_t(b)].clear();
    for (size_t i = head_; i < queued_; ++i)
    {
        const Command* cmd = commands_[i].get();
        if (cmd->kind != Command::Kind::Triangles)
        {
            const bool lines = cmd->kind == Command::Kind::Lines;
            const int first = lines ? cmd->lineBandFirst : 0;
            const int last = lines ? cmd->lineBandLast : (cmd->target->Height() - 1) / kBandRows;
            for (int b = first; b <= last; ++b)
            {
                // Lines reach only the bands that hold their pixels: the
                // droplets of a shower are a hundred commands of a pixel or
                // two, which every band would otherwise visit.
                if (bandKept(b) ||
                    (cmd->kind == Command::Kind::Lines &&
                     (size_t(b) >= cmd->linePixels.size() || cmd->linePixels[size_t(b)].empty())))
                    continue;
                bins_[size_t(b)].push_back({cmd, nullptr});
                if (clipped)
                    area += int64_t(bandRight_[size_t(b)] - bandLeft_[size_t(b)] + 1) * kBandRows;
            }
            continue;
        }
        for (const TriSetup& tri : cmd->tris)
        {
            const int last = tri.maxY / kBandRows;
            for (int b = tri.minY / kBandRows; b <= last; ++b)
            {
                if (bandKept(b))
                    continue;
                if (clipped)
                {
                    const int x0 = std::max(tri.minX, bandLeft_[size_t(b)]);
                    const int x1 = std::min(tri.maxX, bandRight_[size_t(b)]);
                    if (x0 > x1)
                        continue;
                    area += int64_t(x1 - x0 + 1) * kBandRows;
                }
                bins_[size_t(b)].push_back({cmd, &tri});
            }
        }
    }
    auto band = [&](int index)
    {
        const int y0 = index * kBandRows;
        const int y1 = y0 + kBandRows - 1;
        const std::vector<BandItem>& items = bins_[size_t(index)];
        if (!clipped)
        {
            for (size_t i = 0; i < items.size(); ++i)
            {
#if defined(__GNUC__)
                if (i + 1 < items.size())
                    __builtin_prefetch(items[i + 1].tri);
#endif
                items[i].command->RunBand(y0, y1, items[i].tri, nullptr);
            }
            return;
        }
        // The clips share no pixel: each runs the band's items in order over
        // its own pixels, as a flush under that clip alone would.
        for (size_t c = 0; c < clips.size(); ++c)
        {
            const size_t cell = c * size_t(bands) + size_t(index);
            const int left = clipLeft_[cell];
            const int right = clipRight_[cell];
            if (left > right)
                continue;
            if (start != nullptr)
            {
                const RowClip& clip = clips[c];
                const size_t width = size_t(target->Width());
                const size_t last = std::min<size_t>(size_t(y1) + 1, clip.left.size());
                for (size_t y = size_t(y0); y < last && y < size_t(target->Height()); ++y)
                    if (clip.left[y] <= clip.right[y])
                        std::memcpy(target->Pixels() + y * width + size_t(clip.left[y]),
                                    start + y * width + size_t(clip.left[y]),
                                    size_t(clip.right[y] - clip.left[y] + 1) * 4);
            }
            for (const BandItem& item : items)
                if (!item.tri || (item.tri->minX <= right && left <= item.tri->maxX))
                    item.command->RunBand(y0, y1, item.tri, &clips[c]);
        }
    };
    if (area < (clipped ? kParallelClippedArea : kParallelArea))
    {
        for (int i = 0; i < bands; ++i)
            band(i);
    }
    else
    {
        pool_->Run(bands, band);
    }
    Discard();
}

bool Rasteriser::Reads(const DeviceTexture& texture) const
{
    for (size_t i = head_; i < queued_; ++i)
    {
        const Command& cmd = *commands_[i];
        if (cmd.kind == Command::Kind::Clear)
            continue;
        for (const RasterStage& stage : cmd.state.stages)
            if (stage.texture == &texture)
                return true;
    }
    return false;
}

void Rasteriser::Discard()
{
    for (size_t i = head_; i < queued_; ++i)
        commands_[i]->Release();
    head_ = 0;
    queued_ = 0;
}

void Rasteriser::FlushFirst(size_t count)
{
    FlushFirst(count, {});
}

void Rasteriser::FlushFirst(size_t count, std::span<const RowClip> clips)
{
    count = std::min(count, Queued());
    const size_t end = queued_;
    const size_t rest = head_ + count;
    queued_ = rest;
    Run(clips); // releases the commands it ran and empties the queue
    queued_ = end;
    head_ = rest;
    if (head_ == queued_)
        head_ = queued_ = 0;
}

void Rasteriser::DropFirst(size_t count)
{
    count = std::min(count, Queued());
    for (size_t i = head_; i < head_ + count; ++i)
        commands_[i]->Release();
    head_ += count;
    if (head_ == queued_)
        head_ = queued_ = 0;
}

void Rasteriser::DrawTriangles(DeviceSurface& target, const RasterState& state,
                               const RasterVertex* vertices, const uint32_t* indices,
                               int triangleCount)
{
    QueueTriangles(target, state, vertices, indices, triangleCount, {});
    Flush();
}

void Rasteriser::DrawLines(DeviceSurface& target, const RasterState& state,
                           const RasterVertex* vertices, const uint32_t* indices, int lineCount)
{
    QueueLines(target, state, vertices, indices, lineCount, {});
    Flush();
}

} // namespace platform
