#pragma once

// The texture-stage cascade, the alpha test and the blend over runs of
// pixels, for the rasteriser's draws that are neither plain sprites nor
// shaded. Each step works on whole rows of 32-bit pixels (b, g, r, a from the
// low byte) with the very products, sums and rounding of the rasteriser's
// pixel-by-pixel cascade, so both give the same bytes; four pixels a step in
// vector lanes, on the processor's widest vector paths (see VectorPaths.h).
// Private to the graphics device.

#include "platform/graphics/GraphicsTypes.h"

#include <cstdint>

namespace platform
{

// The blend factor `f` of a channel whose source and destination values are
// sc and dc, and alphas sa and da: for one channel (int) or for the channels
// of vector lanes, with the same arithmetic.
template <class T>
inline __attribute__((always_inline)) T BlendFactorOf(BlendFactor f, T sc, T dc, T sa, T da)
{
    switch (f)
    {
    case BlendFactor::Zero:
        return T{};
    case BlendFactor::One:
        return T{} + 255;
    case BlendFactor::SrcColor:
        return sc;
    case BlendFactor::InvSrcColor:
        return 255 - sc;
    case BlendFactor::SrcAlpha:
        return sa;
    case BlendFactor::InvSrcAlpha:
        return 255 - sa;
    case BlendFactor::DestAlpha:
        return da;
    case BlendFactor::InvDestAlpha:
        return 255 - da;
    case BlendFactor::DestColor:
        return dc;
    case BlendFactor::InvDestColor:
        return 255 - dc;
    }
    return T{};
}

// One texture stage over a run: the colour operation on the red, green and
// blue of its two arguments, the alpha operation on their alphas, or the
// current alpha kept when the alpha operation is Disable.
struct CascadeStage
{
    StageOp colorOp = StageOp::SelectArg1;
    StageOp alphaOp = StageOp::Disable;
    const uint32_t* color1 = nullptr;
    const uint32_t* color2 = nullptr;
    const uint32_t* alpha1 = nullptr;
    const uint32_t* alpha2 = nullptr;
    // Whose alpha weighs the blend operations (BlendDiffuseAlpha and the
    // like) of the colour and of the alpha; null: 255.
    const uint32_t* colorWeight = nullptr;
    const uint32_t* alphaWeight = nullptr;
};

// out[k] = the stage applied to current[k] and the k-th arguments, for k below
// n. `out` may be `current` or an argument; the arrays hold n rounded up to
// four pixels (what lies past n is computed and ignored).
void RunCascadeStage(const CascadeStage& stage, const uint32_t* current, uint32_t* out, int n);

// How the finished colours go into the target.
struct CascadeWrite
{
    bool alphaTest = false;
    CompareFunc alphaFunc = CompareFunc::Always;
    uint32_t alphaRef = 0;
    bool blend = false;
    BlendOp blendOp = BlendOp::Add;
    BlendFactor srcBlend = BlendFactor::One;
    BlendFactor destBlend = BlendFactor::Zero;
    // The target has no alpha of its own: it reads as 255 and is written 255.
    bool opaqueTarget = true;
};

// The n colours of `src` alpha-tested and blended into (or written over) the
// n pixels of `dst`; only `dst`'s n pixels are touched.
void WriteCascadeRow(const CascadeWrite& write, const uint32_t* src, uint32_t* dst, int n);

} // namespace platform
