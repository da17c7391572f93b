/*
 * Runs texture stage operations over rows of pixels and writes finished rows into a target with
 * blending and an alpha test. Four pixels are handled at a time, each channel widened to a 16-bit
 * lane so that products of two bytes fit, then rounded back to bytes. The shared kernels are
 * inlined into a baseline and an AVX2 wrapper, and the two public functions call whichever pair
 * the function pointers hold. Stage rows are processed in whole fours, while target rows are
 * written to the exact pixel count.
 */
#include "platform/graphics/SpanCascade.h"

#include "platform/graphics/VectorPaths.h"

#include <cstring>

namespace platform
{

namespace
{

// Four pixels: as 32-bit lanes, as bytes, and widened to a 16-bit lane per
// channel. The kernels are written once on these and compiled twice, for the
// baseline and for AVX2, where each widened step is one instruction.
using Pixels = uint32_t __attribute__((vector_size(16)));
using Bytes = uint8_t __attribute__((vector_size(16)));
using Wide = uint16_t __attribute__((vector_size(32)));
using SignedWide = int16_t __attribute__((vector_size(32)));

// Inlining must be forced: a helper takes on AVX2 code only when its body lands inside a function
// with that target.
#define CASCADE_INLINE inline __attribute__((always_inline))

CASCADE_INLINE Pixels Load(const uint32_t* p)
{
    // Copying through memcpy lets a row start at any word, with no 16-byte alignment needed.
    Pixels v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

CASCADE_INLINE void Store(uint32_t* p, Pixels v)
{
    std::memcpy(p, &v, sizeof v);
}

CASCADE_INLINE Wide Widen(Pixels p)
{
    return __builtin_convertvector(reinterpret_cast<Bytes>(p), Wide);
}

// Channels of at most 255 back into pixels.
CASCADE_INLINE Pixels Narrow(Wide w)
{
    // The conversion keeps the low eight bits, so 256 would turn into 0; values must be capped
    // before they get here.
    Bytes b = __builtin_convertvector(w, Bytes);
    return reinterpret_cast<Pixels>(b);
}

// Each pixel's alpha in all four of its channels.
CASCADE_INLINE Wide AlphaOf(Pixels p)
{
    // The multiplication repeats the byte: an alpha of 0x80 becomes 0x80808080.
    return Widen((p >> 24) * 0x01010101u);
}

CASCADE_INLINE Wide Full()
{
    return Wide{} + 255;
}

CASCADE_INLINE Wide Select(Wide mask, Wide yes, Wide no)
{
    // Works bit by bit, so each mask lane must be all ones or all zeros, as vector comparisons
    // give.
    return (yes & mask) | (no & ~mask);
}

// round(x / 255) for x up to 65407: the rasteriser's (x + 127) / 255 there.
CASCADE_INLINE Wide Div255(Wide x)
{
    // Two shifts stand in for the division. For 255 * 255 = 65025, y is 65153, adding 254 gives
    // 65407, still within the lane, and the last shift gives 255.
    const Wide y = x + 128;
    return (y + (y >> 8)) >> 8;
}

CASCADE_INLINE Wide Min255(Wide x)
{
    return Select(reinterpret_cast<Wide>(x > 255), Full(), x);
}

CASCADE_INLINE Wide Clamp255(SignedWide x)
{
    // Negatives must go first: read as unsigned, -1 would be 65535 and would be capped to 255
    // instead of 0.
    const SignedWide low = x < 0 ? SignedWide{} : x;
    return Min255(reinterpret_cast<Wide>(low));
}

// A stage operation on each channel of x and y, weighted by w where the
// operation blends: the rasteriser's StageChannel, lane by lane.
CASCADE_INLINE Wide Operate(StageOp op, Wide x, Wide y, Wide w)
{
    switch (op)
    {
    case StageOp::SelectArg1:
        return x;
    case StageOp::SelectArg2:
        return y;
    case StageOp::Modulate:
        return Div255(x * y);
    case StageOp::Modulate2x:
    {
        // 2xy rounds to 255 or more exactly when xy reaches 32449; below
        // that it fits the lanes.
        const Wide p = x * y;
        // The doubling wraps in lanes at or above 32768, but Select discards those. Just below the
        // threshold, 32448 doubles to 64896, which rounds to 254.
        return Select(reinterpret_cast<Wide>(p >= 32449), Full(), Div255(p * 2));
    }
    case StageOp::Modulate4x:
    {
        const Wide p = x * y;
        // Same scheme with four: 16224 gives 64896 and rounds to 254, while 16225 gives 64900 and
        // rounds to 255.
        return Select(reinterpret_cast<Wide>(p >= 16225), Full(), Div255(p * 4));
    }
    case StageOp::Add:
        return Min255(x + y);
    case StageOp::AddSigned:
        // 128 acts as zero here: 200 and 100 give 172, while 50 and 60 give -18, clamped to 0.
        return Clamp255(reinterpret_cast<SignedWide>(x + y) - 128);
    case StageOp::AddSigned2x:
        return Clamp255((reinterpret_cast<SignedWide>(x + y) - 128) * 2);
    case StageOp::Subtract:
        return Clamp255(reinterpret_cast<SignedWide>(x) - reinterpret_cast<SignedWide>(y));
    case StageOp::AddSmooth:
        // The sum less the product, so it levels off towards 255: 128 and 128 give 256 - 64 = 192.
        return Clamp255(reinterpret_cast<SignedWide>(x + y) -
                        reinterpret_cast<SignedWide>(Div255(x * y)));
    // These four share one formula, since the caller has already chosen whose alpha the weight row
    // holds. A weight of 255 gives x, 0 gives y.
    case StageOp::BlendDiffuseAlpha:
    case StageOp::BlendTextureAlpha:
    case StageOp::BlendFactorAlpha:
    case StageOp::BlendCurrentAlpha:
        // x * w + y * (255 - w) is at most 255 * 255.
        return Div255(x * w + y * (255 - w));
    case StageOp::BlendTextureAlphaPm:
        // Here x is added in full and only y is scaled by the weight's complement, so the sum can
        // pass 255 and needs the cap.
        return Min255(x + Div255(y * (255 - w)));
    default:
        return x;
    }
}

CASCADE_INLINE Wide Weight(const uint32_t* from, int k)
{
    // A null row means full weight, which makes the blending operations return x.
    return from ? AlphaOf(Load(from + k)) : Full();
}

CASCADE_INLINE void StageBody(const CascadeStage& st, const uint32_t* current, uint32_t* out, int n)
{
    // There is no partial step: with n = 5, eight pixels are read and eight written, so every row
    // must extend to the next multiple of four.
    for (int k = 0; k < n; k += 4)
    {
        const Pixels c1 = Load(st.color1 + k);
        const Wide x = Widen(c1);
        const Wide y = Widen(Load(st.color2 + k));
        Wide colour;
        // These two operations need the first argument's own alpha beside its colour, which
        // Operate cannot see, so they are worked out here.
        if (st.colorOp == StageOp::ModulateAlphaAddColor)
            colour = Min255(x + Div255(AlphaOf(c1) * y));
        else if (st.colorOp == StageOp::ModulateColorAddAlpha)
            colour = Min255(Div255(x * y) + AlphaOf(c1));
        else
            colour = Operate(st.colorOp, x, y, Weight(st.colorWeight, k));
        Pixels alpha;
        // A disabled alpha operation carries the incoming alpha through; this is the only use of
        // current.
        if (st.alphaOp == StageOp::Disable)
            alpha = Load(current + k);
        else
            alpha = Narrow(Operate(st.alphaOp, Widen(Load(st.alpha1 + k)),
                                   Widen(Load(st.alpha2 + k)), Weight(st.alphaWeight, k)));
        // Both operations ran on all four channels; the masks keep colour from one and alpha from
        // the other.
        Store(out + k, (Narrow(colour) & 0x00FFFFFFu) | (alpha & 0xFF000000u));
    }
}

// The pixels whose alpha passes the test, as a mask of whole pixels.
CASCADE_INLINE Pixels Passes(const CascadeWrite& w, Pixels src)
{
    const Pixels a = src >> 24;
    // Only the low byte of the reference counts, so 256 compares as 0.
    const uint32_t ref = w.alphaRef & 255;
    switch (w.alphaFunc)
    {
    case CompareFunc::Never:
        return Pixels{};
    case CompareFunc::Less:
        return reinterpret_cast<Pixels>(a < ref);
    case CompareFunc::Equal:
        return reinterpret_cast<Pixels>(a == ref);
    case CompareFunc::LessEqual:
        return reinterpret_cast<Pixels>(a <= ref);
    case CompareFunc::Greater:
        return reinterpret_cast<Pixels>(a > ref);
    case CompareFunc::NotEqual:
        return reinterpret_cast<Pixels>(a != ref);
    case CompareFunc::GreaterEqual:
        return reinterpret_cast<Pixels>(a >= ref);
    case CompareFunc::Always:
        break;
    }
    // Subtracting one from zero wraps to all ones, so every pixel passes.
    return Pixels{} - 1;
}

// The rasteriser's Blend on four pixels.
CASCADE_INLINE Pixels Blend(const CascadeWrite& w, Pixels src, Pixels dst)
{
    const Wide sc = Widen(src);
    const Wide dc = Widen(dst);
    // Min and Max compare the plain channels and return before the blend factors are applied.
    switch (w.blendOp)
    {
    case BlendOp::Min:
        return Narrow(Select(reinterpret_cast<Wide>(sc < dc), sc, dc));
    case BlendOp::Max:
        return Narrow(Select(reinterpret_cast<Wide>(sc > dc), sc, dc));
    default:
        break;
    }
    const Wide sa = AlphaOf(src);
    const Wide da = AlphaOf(dst);
    const Wide a = sc * BlendFactorOf(w.srcBlend, sc, dc, sa, da);
    const Wide b = dc * BlendFactorOf(w.destBlend, sc, dc, sa, da);
    switch (w.blendOp)
    {
    case BlendOp::Subtract:
        // Comparing first avoids the unsigned wrap of a - b; where b is as large or larger, the
        // result is 0.
        return Narrow(Select(reinterpret_cast<Wide>(a > b), Div255(a - b), Wide{}));
    case BlendOp::RevSubtract:
        return Narrow(Select(reinterpret_cast<Wide>(b > a), Div255(b - a), Wide{}));
    default:
    {
        // The sum rounds to 255 or more from 64898 on; it may also wrap the
        // lanes, which leaves it below a.
        const Wide sum = a + b;
        // Both tests are needed: 65025 + 65025 wraps to 64514, which is below 64898 but also below
        // a.
        const Wide full = reinterpret_cast<Wide>(sum < a) | reinterpret_cast<Wide>(sum >= 64898);
        return Narrow(Select(full, Full(), Div255(sum)));
    }
    }
}

CASCADE_INLINE void WriteFour(const CascadeWrite& w, uint32_t opaque, const uint32_t* from,
                              uint32_t* to)
{
    const Pixels s = Load(from);
    const Pixels d = Load(to);
    // On an opaque target the blend sees a destination alpha of 255, whatever the stored byte
    // holds.
    Pixels out = w.blend ? Blend(w, s, d | opaque) : s;
    out |= opaque;
    if (w.alphaTest)
    {
        // The test looks at the source's alpha, not the blended one, and a rejected pixel keeps
        // its old word unchanged, top byte included.
        const Pixels pass = Passes(w, s);
        out = (out & pass) | (d & ~pass);
    }
    Store(to, out);
}

CASCADE_INLINE void WriteBody(const CascadeWrite& w, const uint32_t* src, uint32_t* dst, int n)
{
    const uint32_t opaque = w.opaqueTarget ? 0xFF000000u : 0;
    int k = 0;
    for (; k + 4 <= n; k += 4)
        WriteFour(w, opaque, src + k, dst + k);
    if (k < n)
    {
        // The last one to three pixels go through padded copies, so nothing past dst + n is read
        // or written: n = 7 is one direct four and three copied pixels.
        uint32_t from[4] = {};
        uint32_t to[4] = {};
        std::memcpy(from, src + k, sizeof(uint32_t) * size_t(n - k));
        std::memcpy(to, dst + k, sizeof(uint32_t) * size_t(n - k));
        WriteFour(w, opaque, from, to);
        std::memcpy(dst + k, to, sizeof(uint32_t) * size_t(n - k));
    }
}

void StageBaseline(const CascadeStage& st, const uint32_t* current, uint32_t* out, int n)
{
    StageBody(st, current, out, n);
}

void WriteBaseline(const CascadeWrite& w, const uint32_t* src, uint32_t* dst, int n)
{
    WriteBody(w, src, dst, n);
}

#if defined(TUMBLEROOT_AVX2_PATHS)
// May run only on a processor with AVX2, so it is reached through the pointer chosen below.
__attribute__((target("avx2"))) void StageAvx2(const CascadeStage& st, const uint32_t* current,
                                               uint32_t* out, int n)
{
    StageBody(st, current, out, n);
}

__attribute__((target("avx2"))) void WriteAvx2(const CascadeWrite& w, const uint32_t* src,
                                               uint32_t* dst, int n)
{
    WriteBody(w, src, dst, n);
}
#endif

using StageFn = void (*)(const CascadeStage&, const uint32_t*, uint32_t*, int);
using WriteFn = void (*)(const CascadeWrite&, const uint32_t*, uint32_t*, int);

// Chosen once for the processor the program runs on.
#if defined(TUMBLEROOT_AVX2_PATHS)
const StageFn kStage = UseAvx2Paths() ? StageAvx2 : StageBaseline;
// Both pointers are set during static initialisation, so the public functions must not be called
// from another unit's static initialisers, which may run earlier.
const WriteFn kWrite = UseAvx2Paths() ? WriteAvx2 : WriteBaseline;
#else
const StageFn kStage = StageBaseline;
const WriteFn kWrite = WriteBaseline;
#endif

} // namespace

void RunCascadeStage(const CascadeStage& stage, const uint32_t* current, uint32_t* out, int n)
{
    kStage(stage, current, out, n);
}

void WriteCascadeRow(const CascadeWrite& write, const uint32_t* src, uint32_t* dst, int n)
{
    kWrite(write, src, dst, n);
}

} // namespace platform
