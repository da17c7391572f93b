/*
 * Interprets a decoded shader program, either for one pixel with plain scalar code or over a run
 * of pixels with SSE2, where each register channel is a row of floats. Both walk the code in
 * groups, compute a group's results from the registers as they stood, then write them back through
 * the destination masks. At the end r0 is clamped, rounded and packed into a word. The two must do
 * the same arithmetic in the same order, so a change to one operation has to be made in both.
 */
#include "platform/graphics/ShaderRun.h"

#include "platform/graphics/ShaderAssembler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform
{

namespace
{

// The register an operand names.
const float* Source(const ShaderOperand& o, const float (&r)[2][4], const float (&t)[4][4],
                    const float (&v)[2][4], const float (&c)[8][4])
{
    // The index is used unchecked, so it must fit its bank: below 2 for temporaries and colours, 4
    // for textures and 8 for constants.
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
    // Temporaries and textures start at zero, so a channel read before it is written gives 0, and
    // a program with no instructions returns the word 0.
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
        // This sees the registers as they stand, so it has to run before the group's write-back.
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
                // The destination index also picks the texel. The clamp below is skipped, since a
                // loaded channel already lies in 0..1.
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
                    // The first source is the weight of the second: with a = 0.25, b = 1 and c = 0
                    // the result is 0.25.
                    x = a[ch] * b[ch] + (1.0f - a[ch]) * c[ch];
                    break;
                case ShaderOp::Dp3:
                    // Alpha takes no part in the sum, but all four channels receive it, so the
                    // mask may send it to alpha as well.
                    x = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
                    break;
                case ShaderOp::Cnd:
                    // The first source's alpha decides for every channel, and the test is strict:
                    // a byte of 128 (0.502) picks b, while 127 (0.498) or exactly 0.5 picks c.
                    x = a[3] > 0.5f ? b[ch] : c[ch];
                    break;
                case ShaderOp::Tex:
                    break;
                }
                // Only results are clamped. A constant is read at its full value, so 0.25 times a
                // constant of 3 gives 0.75, while 0.5 times it gives 1.
                res[ch] = std::clamp(x, -1.0f, 1.0f);
            }
        }
        // Writing waits until the whole group is computed, so a pair such as mov r0.rgb, r1 with a
        // co-issued mov r1.a, r0.a both see old values. If two members write the same channel, the
        // later one wins.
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
    // Negative channels become 0, and adding 0.5 before the truncation rounds to nearest: 0.5
    // gives 127.5 + 0.5 = 128.
    auto out = [&](int ch)
    { return uint32_t(int(std::clamp(r[0][ch], 0.0f, 1.0f) * 255.0f + 0.5f)); };
    return out(2) | (out(1) << 8) | (out(0) << 16) | (out(3) << 24);
}

bool RunsASpanAtATime(const ShaderProgram& prog)
{
    // A group wider than the four results a run keeps, or a constant that is
    // not a number, stays with the reference: the channels could then come
    // out of the clamps as no number, which the reference rounds as it will.
    for (const auto& c : prog.constants)
        for (float x : c)
            if (!std::isfinite(x))
                return false;
    // Counts the current group's members: co-issue flags 0, 1, 1, 0 give widths 1, 2, 3, 1. A flag
    // on the very first instruction counts as 2, though the run starts a group there, so the count
    // can only err towards refusing.
    size_t width = 1;
    for (size_t k = 0; k < prog.code.size(); ++k)
    {
        width = prog.code[k].coIssue ? width + 1 : 1;
        if (width > 4)
            return false;
    }
    return true;
}

#if defined(__SSE2__)

namespace
{

// A register of the run: channel r, g, b, a, each a row of pixels.
using RunRegister = float[4][kShaderRunPixels];

// The reference's quotients, looked up.
const std::array<float, 256> kUnitChannel = []
{
    // The same division as the reference makes each entry bit-identical to it. Multiplying by a
    // rounded 1/255 could differ in the last bit.
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[size_t(i)] = float(i) / 255.0f;
    return t;
}();

void LoadRun(const uint32_t* packed, int lanes, RunRegister& out)
{
    for (int k = 0; k < lanes; ++k)
    {
        // Turns whole pixels into channel rows: pixel k's four bytes go to column k of rows 0 to
        // 3.
        const uint32_t p = packed[k];
        out[0][k] = kUnitChannel[(p >> 16) & 255];
        out[1][k] = kUnitChannel[(p >> 8) & 255];
        out[2][k] = kUnitChannel[p & 255];
        out[3][k] = kUnitChannel[p >> 24];
    }
}

// One instruction's result over the run, four pixels at a time.
void Apply(ShaderOp op, const float* const (&src)[3][4], int lanes, RunRegister& res)
{
    // The upper bound also serves as the 1 in Lrp's 1 - a.
    const __m128 lo = _mm_set1_ps(-1.0f);
    const __m128 hi = _mm_set1_ps(1.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    for (int p = 0; p < lanes; p += 4)
    {
        __m128 a[4], b[4], c[4];
        for (int ch = 0; ch < 4; ++ch)
        {
            // These loads need 16-byte alignment. Rows are 64 floats long and p moves by four, so
            // every address stays aligned when the register array itself is. All three sources are
            // read whatever the operation, so none may be null.
            a[ch] = _mm_load_ps(src[0][ch] + p);
            b[ch] = _mm_load_ps(src[1][ch] + p);
            c[ch] = _mm_load_ps(src[2][ch] + p);
        }
        for (int ch = 0; ch < 4; ++ch)
        {
            __m128 x = a[ch];
            switch (op)
            {
            case ShaderOp::Mov:
            case ShaderOp::Tex:
                break;
            case ShaderOp::Add:
                x = _mm_add_ps(a[ch], b[ch]);
                break;
            case ShaderOp::Mul:
                x = _mm_mul_ps(a[ch], b[ch]);
                break;
            case ShaderOp::Mad:
                x = _mm_add_ps(_mm_mul_ps(a[ch], b[ch]), c[ch]);
                break;
            case ShaderOp::Lrp:
                // Products and sum are rounded separately, as in the reference; a fused
                // multiply-add could change the last bit.
                x = _mm_add_ps(_mm_mul_ps(a[ch], b[ch]), _mm_mul_ps(_mm_sub_ps(hi, a[ch]), c[ch]));
                break;
            case ShaderOp::Dp3:
                // (r + g) + b, summed in the reference's order.
                x = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a[0], b[0]), _mm_mul_ps(a[1], b[1])),
                               _mm_mul_ps(a[2], b[2]));
                break;
            case ShaderOp::Cnd:
            {
                // The comparison fills a lane with ones or zeros, so the and/andnot pair below
                // takes each pixel from b or c without a branch.
                const __m128 pick = _mm_cmpgt_ps(a[3], half);
                x = _mm_or_ps(_mm_and_ps(pick, b[ch]), _mm_andnot_ps(pick, c[ch]));
                break;
            }
            }
            // std::clamp(x, -1, 1): maxps and minps hand on their second
            // operand when one is not a number, as the clamp keeps x.
            _mm_store_ps(res[ch] + p, _mm_min_ps(hi, _mm_max_ps(lo, x)));
        }
    }
}

} // namespace

void RunShaderSpan(const ShaderProgram& prog, const ShaderRunInputs& in, uint32_t* out)
{
    // Rounds up to whole vectors: a count of 5 runs 8 lanes, and the three spare ones are dropped
    // when the words are stored.
    const int lanes = (in.count + 3) & ~3;
    // These stay allocated per thread and keep the previous run's values. Each operand slot has
    // its own constant register, because one instruction may read three different constants. The
    // zero row must never be written.
    alignas(16) static thread_local RunRegister v[2], t[4], r[2], results[4], constant[3];
    alignas(16) static thread_local float zero[kShaderRunPixels];
    // Without this clearing, a channel the program reads before writing would show the previous
    // run's pixels instead of the reference's 0.
    std::memset(r, 0, sizeof(r));
    std::memset(t, 0, sizeof(t));
    LoadRun(in.diffuse, lanes, v[0]);
    LoadRun(in.specular, lanes, v[1]);
    const size_t n = prog.code.size();
    size_t i = 0;
    while (i < n)
    {
        // An instruction and the co-issued ones after it read before any writes.
        size_t end = i + 1;
        while (end < n && prog.code[end].coIssue)
            ++end;
        for (size_t k = i; k < end; ++k)
        {
            const ShaderInstruction& ins = prog.code[k];
            RunRegister& res = results[k - i];
            if (ins.op == ShaderOp::Tex)
            {
                LoadRun(in.tex[ins.dst.index], lanes, res);
                continue;
            }
            // Sources are pointers to register rows, not copies. That works because Apply writes
            // only to results, leaving the registers untouched until the group's second pass.
            const float* src[3][4];
            for (int o = 0; o < 3; ++o)
            {
                for (int ch = 0; ch < 4; ++ch)
                    src[o][ch] = zero;
                // A missing operand keeps pointing at the zero row, which Apply still loads.
                if (o >= ins.srcCount)
                    continue;
                const ShaderOperand& op = ins.src[o];
                const RunRegister* reg = &constant[o];
                if (op.reg == ShaderReg::Constant)
                    for (int ch = 0; ch < 4; ++ch)
                        std::fill_n(constant[o][ch], lanes, prog.constants[op.index][ch]);
                else
                    reg = op.reg == ShaderReg::Temp      ? &r[op.index]
                          : op.reg == ShaderReg::Texture ? &t[op.index]
                                                         : &v[op.index];
                // Replicated alpha costs no copying: all four pointers simply name row 3.
                for (int ch = 0; ch < 4; ++ch)
                    src[o][ch] = (*reg)[op.replicateAlpha ? 3 : ch];
            }
            Apply(ins.op, src, lanes, res);
        }
        for (size_t k = i; k < end; ++k)
        {
            const ShaderInstruction& ins = prog.code[k];
            RunRegister& dst = ins.op == ShaderOp::Tex ? t[ins.dst.index] : r[ins.dst.index];
            for (int ch = 0; ch < 4; ++ch)
                if (ins.dst.mask & (1 << ch))
                    std::memcpy(dst[ch], results[k - i][ch], sizeof(float) * size_t(lanes));
        }
        i = end;
    }
    const __m128 zeroes = _mm_setzero_ps();
    const __m128 ones = _mm_set1_ps(1.0f);
    const __m128 scale = _mm_set1_ps(255.0f);
    const __m128 round = _mm_set1_ps(0.5f);
    for (int p = 0; p < lanes; p += 4)
    {
        __m128i ch[4];
        for (int c = 0; c < 4; ++c)
        {
            // Same clamp and rounding as the reference's packing; the conversion truncates, so 1.0
            // becomes 255.5 and then 255.
            const __m128 x = _mm_min_ps(ones, _mm_max_ps(zeroes, _mm_load_ps(r[0][c] + p)));
            ch[c] = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(x, scale), round));
        }
        // b | g << 8 | r << 16 | a << 24 of the channels r, g, b, a.
        const __m128i packed =
            _mm_or_si128(_mm_or_si128(ch[2], _mm_slli_epi32(ch[1], 8)),
                         _mm_or_si128(_mm_slli_epi32(ch[0], 16), _mm_slli_epi32(ch[3], 24)));
        // The vector goes through a local array so that out needs room for only in.count words:
        // with a count of 5 the second pass stores just out[4].
        alignas(16) uint32_t four[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(four), packed);
        for (int k = 0; k < 4 && p + k < in.count; ++k)
            out[p + k] = four[k];
    }
}

#else

void RunShaderSpan(const ShaderProgram& prog, const ShaderRunInputs& in, uint32_t* out)
{
    for (int k = 0; k < in.count; ++k)
        out[k] =
            RunShaderReference(prog, {in.diffuse[k],
                                      in.specular[k],
                                      {in.tex[0][k], in.tex[1][k], in.tex[2][k], in.tex[3][k]}});
}

#endif

} // namespace platform
