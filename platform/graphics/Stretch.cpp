#include "platform/graphics/Stretch.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform
{

namespace
{

// Each byte of a and b weighted (256 - w) : w, in 1/256.
inline uint32_t LerpBytes(uint32_t a, uint32_t b, uint32_t w)
{
    const uint32_t v = 256 - w;
    const uint32_t rb = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

#if defined(__SSE2__)
// The same sums as LerpBytes, four pixels a step, one weight for all.
inline __m128i LerpLanes(__m128i a, __m128i b, __m128i wa, __m128i wb)
{
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, z), wa),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(b, z), wb));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, z), wa),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(b, z), wb));
    return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
}
#endif

} // namespace

void Stretch::MakeTaps(int source, int target, std::vector<Tap>& taps)
{
    taps.resize(size_t(target));
    for (int d = 0; d < target; ++d)
    {
        // The target pixel's centre on the source, in 1/256 of a pixel,
        // rounded: (d + 1/2) * source / target - 1/2.
        const int64_t num = (int64_t(2 * d + 1) * source * 256 - int64_t(target) * 256);
        const int64_t twice = 2 * int64_t(target);
        int64_t p = num >= 0 ? (num + target) / twice : -((-num + target) / twice);
        Tap tap{0, 0};
        if (p > 0)
        {
            tap.at = int(p >> 8);
            tap.weight = uint32_t(p & 255);
        }
        if (tap.at >= source - 1)
            tap = Tap{source - 1, 0};
        taps[size_t(d)] = tap;
    }
}

void Stretch::SetSizes(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    sourceWidth_ = std::max(sourceWidth, 1);
    sourceHeight_ = std::max(sourceHeight, 1);
    MakeTaps(sourceWidth_, std::max(targetWidth, 1), columns_);
    MakeTaps(sourceHeight_, std::max(targetHeight, 1), rows_);
    blended_.assign(size_t(sourceWidth_) + 4, 0);
}

IntRectLTRB Stretch::TargetPart(const IntRectLTRB& changed) const
{
    // A target pixel reads source `at`, and `at + 1` when that one weighs.
    auto span = [](const std::vector<Tap>& taps, int first, int end, int& from, int& to)
    {
        from = int(taps.size());
        to = 0;
        for (size_t d = 0; d < taps.size(); ++d)
        {
            const Tap& t = taps[d];
            const int last = t.weight != 0 ? t.at + 1 : t.at;
            if (t.at < end && last >= first)
            {
                from = std::min(from, int(d));
                to = int(d) + 1;
            }
        }
    };
    IntRectLTRB part{};
    span(columns_, changed.left, changed.right, part.left, part.right);
    span(rows_, changed.top, changed.bottom, part.top, part.bottom);
    if (part.left >= part.right || part.top >= part.bottom)
        return IntRectLTRB{};
    return part;
}

void Stretch::Run(const uint32_t* source, size_t sourcePitch, uint8_t* target, size_t targetPitch,
                  const IntRectLTRB& part)
{
    const int left = std::max(part.left, 0);
    const int right = std::min(part.right, int(columns_.size()));
    const int top = std::max(part.top, 0);
    const int bottom = std::min(part.bottom, int(rows_.size()));
    if (left >= right || top >= bottom)
        return;
    // The source columns the part reads.
    const int c0 = columns_[size_t(left)].at;
    const int c1 = std::min(columns_[size_t(right - 1)].at + 1, sourceWidth_ - 1);
    const int count = c1 - c0 + 1;
    for (int y = top; y < bottom; ++y)
    {
        const Tap& ty = rows_[size_t(y)];
        const auto* r0 = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(source) + size_t(ty.at) * sourcePitch);
        const uint32_t* row = r0 + c0;
        if (ty.weight != 0)
        {
            const auto* r1 = reinterpret_cast<const uint32_t*>(
                reinterpret_cast<const uint8_t*>(r0) + sourcePitch);
            uint32_t* out = blended_.data();
            int k = 0;
#if defined(__SSE2__)
            const __m128i wb = _mm_set1_epi16(int16_t(ty.weight));
            const __m128i wa = _mm_set1_epi16(int16_t(256 - ty.weight));
            for (; k + 4 <= count; k += 4)
            {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + c0 + k));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + c0 + k));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), LerpLanes(a, b, wa, wb));
            }
#endif
            for (; k < count; ++k)
                out[k] = LerpBytes(r0[c0 + k], r1[c0 + k], ty.weight);
            row = out;
        }
        auto* dst = reinterpret_cast<uint32_t*>(target + size_t(y) * targetPitch) + left;
        const Tap* tx = columns_.data() + left;
        const int n = right - left;
        int k = 0;
#if defined(__SSE2__)
        for (; k + 4 <= n; k += 4)
        {
            const Tap* t = tx + k;
            // The second source pixel of a tap without weight is read at
            // weight 0; it may lie past the last column, so the first stands in.
            const int i0 = t[0].at - c0;
            const int i1 = t[1].at - c0;
            const int i2 = t[2].at - c0;
            const int i3 = t[3].at - c0;
            const __m128i a = _mm_set_epi32(int32_t(row[i3]), int32_t(row[i2]), int32_t(row[i1]),
                                            int32_t(row[i0]));
            const __m128i b = _mm_set_epi32(
                int32_t(row[t[3].weight ? i3 + 1 : i3]), int32_t(row[t[2].weight ? i2 + 1 : i2]),
                int32_t(row[t[1].weight ? i1 + 1 : i1]), int32_t(row[t[0].weight ? i0 + 1 : i0]));
            const __m128i wb =
                _mm_set_epi16(int16_t(t[3].weight), int16_t(t[3].weight), int16_t(t[2].weight),
                              int16_t(t[2].weight), int16_t(t[1].weight), int16_t(t[1].weight),
                              int16_t(t[0].weight), int16_t(t[0].weight));
            // Lanes hold 16-bit weights two per pixel: spread to four per pixel.
            const __m128i wbLo = _mm_unpacklo_epi32(wb, wb);
            const __m128i wbHi = _mm_unpackhi_epi32(wb, wb);
            const __m128i full = _mm_set1_epi16(256);
            const __m128i z = _mm_setzero_si128();
            const __m128i lo =
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, z), _mm_sub_epi16(full, wbLo)),
                              _mm_mullo_epi16(_mm_unpacklo_epi8(b, z), wbLo));
            const __m128i hi =
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, z), _mm_sub_epi16(full, wbHi)),
                              _mm_mullo_epi16(_mm_unpackhi_epi8(b, z), wbHi));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k),
                             _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
        }
#endif
        for (; k < n; ++k)
        {
            const Tap& t = tx[k];
            const int i = t.at - c0;
            dst[k] = t.weight != 0 ? LerpBytes(row[i], row[i + 1], t.weight) : row[i];
        }
    }
}

} // namespace platform
