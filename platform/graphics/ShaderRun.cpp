#include "platform/graphics/ShaderRun.h"

#include "platform/graphics/ShaderAssembler.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform
{

namespace
{

// The register an operand names, of either run's kind of register.
template <typename Reg>
const Reg& Source(const ShaderOperand& o, const Reg (&r)[2], const Reg (&t)[4], const Reg (&v)[2],
                  const Reg (&c)[8])
{
    switch (o.reg)
    {
    case ShaderReg::Temp:
        return r[o.index];
    case ShaderReg::Texture:
        return t[o.index];
    case ShaderReg::Color:
        return v[o.index];
    case ShaderReg::Constant:
        break;
    }
    return c[o.index];
}

} // namespace

uint32_t RunShaderReference(const ShaderProgram& prog, const ShaderInputs& in)
{
    float r[2][4] = {};
    float t[4][4] = {};
    float v[2][4];
    // Channels in the registers' order: red, green, blue, alpha.
    auto load = [](uint32_t c, float* out)
    {
        out[0] = float((c >> 16) & 255) / 255.0f;
        out[1] = float((c >> 8) & 255) / 255.0f;
        out[2] = float(c & 255) / 255.0f;
        out[3] = float(c >> 24) / 255.0f;
    };
    load(in.diffuse, v[0]);
    load(in.specular, v[1]);
    auto fetch = [&](const ShaderOperand& o, float* out)
    {
        const float* src = Source(o, r, t, v, prog.constants);
        for (int i = 0; i < 4; ++i)
            out[i] = o.replicateAlpha ? src[3] : src[i];
    };
    size_t n = prog.code.size();
    size_t i = 0;
    while (i < n)
    {
        // An instruction and the co-issued ones after it read before any writes.
        size_t end = i + 1;
        while (end < n && prog.code[end].coIssue)
            ++end;
        float results[4][4];
        for (size_t k = i; k < end; ++k)
        {
            const ShaderInstruction& ins = prog.code[k];
            float* res = results[k - i];
            if (ins.op == ShaderOp::Tex)
            {
                load(in.tex[ins.dst.index], res);
                continue;
            }
            float a[4] = {}, b[4] = {}, c[4] = {};
            if (ins.srcCount > 0)
                fetch(ins.src[0], a);
            if (ins.srcCount > 1)
                fetch(ins.src[1], b);
            if (ins.srcCount > 2)
                fetch(ins.src[2], c);
            for (int ch = 0; ch < 4; ++ch)
            {
                float x = 0;
                switch (ins.op)
                {
                case ShaderOp::Mov:
                    x = a[ch];
                    break;
                case ShaderOp::Add:
                    x = a[ch] + b[ch];
                    break;
                case ShaderOp::Mul:
                    x = a[ch] * b[ch];
                    break;
                case ShaderOp::Mad:
                    x = a[ch] * b[ch] + c[ch];
                    break;
                case ShaderOp::Lrp:
                    x = a[ch] * b[ch] + (1.0f - a[ch]) * c[ch];
                    break;
                case ShaderOp::Dp3:
                    x = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
                    break;
                case ShaderOp::Cnd:
                    x = a[3] > 0.5f ? b[ch] : c[ch];
                    break;
                case ShaderOp::Tex:
                    break;
                }
                res[ch] = std::clamp(x, -1.0f, 1.0f);
            }
        }
        for (size_t k = i; k < end; ++k)
        {
            const ShaderInstruction& ins = prog.code[k];
            float* dst = ins.op == ShaderOp::Tex ? t[ins.dst.index] : r[ins.dst.index];
            for (int ch = 0; ch < 4; ++ch)
                if (ins.dst.mask & (1 << ch))
                    dst[ch] = results[k - i][ch];
        }
        i = end;
    }
    auto out = [&](int ch)
    { return uint32_t(int(std::clamp(r[0][ch], 0.0f, 1.0f) * 255.0f + 0.5f)); };
    return out(2) | (out(1) << 8) | (out(0) << 16) | (out(3) << 24);
}

#if defined(__SSE2__)

namespace
{

// A B, G, R, A word as red, green, blue, alpha in 0..1: the very quotients
// the reference divides out.
inline __m128 Load(uint32_t c)
{
    const __m128i bytes = _mm_cvtsi32_si128(int32_t(c));
    const __m128i words = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
    const __m128i bgra = _mm_unpacklo_epi16(words, _mm_setzero_si128());
    const __m128i rgba = _mm_shuffle_epi32(bgra, _MM_SHUFFLE(3, 0, 1, 2));
    return _mm_div_ps(_mm_cvtepi32_ps(rgba), _mm_set1_ps(255.0f));
}

// The lanes a write mask lets through (r=1 g=2 b=4 a=8), all bits set.
inline __m128 MaskLanes(uint8_t mask)
{
    return _mm_castsi128_ps(
        _mm_set_epi32(mask & 8 ? -1 : 0, mask & 4 ? -1 : 0, mask & 2 ? -1 : 0, mask & 1 ? -1 : 0));
}

} // namespace

uint32_t RunShader(const ShaderProgram& prog, const ShaderInputs& in)
{
    __m128 r[2] = {_mm_setzero_ps(), _mm_setzero_ps()};
    __m128 t[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    const __m128 v[2] = {Load(in.diffuse), Load(in.specular)};
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 minusOne = _mm_set1_ps(-1.0f);
    __m128 constants[8];
    for (int k = 0; k < 8; ++k)
        constants[k] = _mm_loadu_ps(prog.constants[k]);
    auto fetch = [&](const ShaderOperand& o)
    {
        const __m128 src = Source(o, r, t, v, constants);
        return o.replicateAlpha ? _mm_shuffle_ps(src, src, _MM_SHUFFLE(3, 3, 3, 3)) : src;
    };
    const size_t n = prog.code.size();
    size_t i = 0;
    while (i < n)
    {
        size_t end = i + 1;
        while (end < n && prog.code[end].coIssue)
            ++end;
        __m128 results[4];
        for (size_t k = i; k < end; ++k)
        {
            const ShaderInstruction& ins = prog.code[k];
            if (ins.op == ShaderOp::Tex)
            {
                results[k - i] = Load(in.tex[ins.dst.index]);
                continue;
            }
            const __m128 a = ins.srcCount > 0 ? fetch(ins.src[0]) : _mm_setzero_ps();
            const __m128 b = ins.srcCount > 1 ? fetch(ins.src[1]) : _mm_setzero_ps();
            const __m128 c = ins.srcCount > 2 ? fetch(ins.src[2]) : _mm_setzero_ps();
            __m128 x = _mm_setzero_ps();
            switch (ins.op)
            {
            case ShaderOp::Mov:
                x = a;
                break;
            case ShaderOp::Add:
                x = _mm_add_ps(a, b);
                break;
            case ShaderOp::Mul:
                x = _mm_mul_ps(a, b);
                break;
            case ShaderOp::Mad:
                x = _mm_add_ps(_mm_mul_ps(a, b), c);
                break;
            case ShaderOp::Lrp:
                x = _mm_add_ps(_mm_mul_ps(a, b), _mm_mul_ps(_mm_sub_ps(one, a), c));
                break;
            case ShaderOp::Dp3:
            {
                // (r + g) + b, summed in the reference's order.
                const __m128 m = _mm_mul_ps(a, b);
                __m128 s = _mm_add_ss(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 1, 1, 1)));
                s = _mm_add_ss(s, _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 2, 2, 2)));
                x = _mm_shuffle_ps(s, s, 0);
                break;
            }
            case ShaderOp::Cnd:
                x = _mm_cvtss_f32(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 3, 3))) > 0.5f ? b : c;
                break;
            case ShaderOp::Tex:
                break;
            }
            // As std::clamp: a value inside the range is kept as it is.
            results[k - i] = _mm_max_ps(_mm_min_ps(x, one), minusOne);
        }
        for (size_t k = i; k < end; ++k)
        {
            const ShaderInstruction& ins = prog.code[k];
            __m128& dst = ins.op == ShaderOp::Tex ? t[ins.dst.index] : r[ins.dst.index];
            if (ins.dst.mask == 0xF)
                dst = results[k - i];
            else
            {
                const __m128 lanes = MaskLanes(ins.dst.mask);
                dst = _mm_or_ps(_mm_and_ps(lanes, results[k - i]), _mm_andnot_ps(lanes, dst));
            }
        }
        i = end;
    }
    const __m128 clamped = _mm_min_ps(_mm_max_ps(r[0], _mm_setzero_ps()), one);
    const __m128i rgba =
        _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    const __m128i bgra = _mm_shuffle_epi32(rgba, _MM_SHUFFLE(3, 0, 1, 2));
    const __m128i words = _mm_packs_epi32(bgra, bgra);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

#else

uint32_t RunShader(const ShaderProgram& prog, const ShaderInputs& in)
{
    return RunShaderReference(prog, in);
}

#endif

} // namespace platform
