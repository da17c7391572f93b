#include "platform/graphics/Stretch.h"

#include "platform/graphics/VectorPaths.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(TUMBLEROOT_AVX2_PATHS)
#include <immintrin.h>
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

#if defined(TUMBLEROOT_AVX2_PATHS)
// Down, eight pixels a step: out = r0 and r1 weighted (256 - w) : w, the sums
// of LerpBytes.
__attribute__((target("avx2"))) int DownAvx2(const uint32_t* r0, const uint32_t* r1, uint32_t* out,
                                             int count, uint32_t w)
{
    const __m256i z = _mm256_setzero_si256();
    const __m256i wb = _mm256_set1_epi16(int16_t(w));
    const __m256i wa = _mm256_set1_epi16(int16_t(256 - w));
    int k = 0;
    for (; k + 8 <= count; k += 8)
    {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + k));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + k));
        const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, z), wa),
                                            _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, z), wb));
        const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, z), wa),
                                            _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, z), wb));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + k),
            _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8)));
    }
    _mm256_zeroupper();
    return k;
}

// Across, eight target pixels a step: each reads its source pixel and the one
// after it as one pair (the columns given all have that one), the two bytes
// of a channel side by side, weighted by the column's two weights at once.
// The sums of LerpBytes. `at` holds source indices; row[0] is source index
// `first`.
__attribute__((target("avx2"))) int AcrossAvx2(const uint32_t* row, int first, const int32_t* at,
                                               const uint32_t* weights, uint32_t* dst, int n)
{
    const __m256i z = _mm256_setzero_si256();
    // [a0 a1 a2 a3 b0 b1 b2 b3] of a pair into [a0 b0 a1 b1 a2 b2 a3 b3].
    const __m256i sideBySide =
        _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3,
                         7, 8, 12, 9, 13, 10, 14, 11, 15);
    // Which pixel's weights each 128-bit half takes: the unpacked pairs hold
    // pixels 0 and 2, 1 and 3 (of four in a register).
    const __m256i pixel0 = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2);
    const __m256i pixel1 = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    const __m256i pixel4 = _mm256_setr_epi32(4, 4, 4, 4, 6, 6, 6, 6);
    const __m256i pixel5 = _mm256_setr_epi32(5, 5, 5, 5, 7, 7, 7, 7);
    int k = 0;
    for (; k + 8 <= n; k += 8)
    {
        long long pairs[8];
        for (int j = 0; j < 8; ++j)
            std::memcpy(&pairs[j], row + (at[k + j] - first), 8);
        const __m256i p0 = _mm256_shuffle_epi8(
            _mm256_set_epi64x(pairs[3], pairs[2], pairs[1], pairs[0]), sideBySide);
        const __m256i p1 = _mm256_shuffle_epi8(
            _mm256_set_epi64x(pairs[7], pairs[6], pairs[5], pairs[4]), sideBySide);
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + k));
        const __m256i s0 = _mm256_srli_epi32(
            _mm256_madd_epi16(_mm256_unpacklo_epi8(p0, z), _mm256_permutevar8x32_epi32(w, pixel0)),
            8);
        const __m256i s1 = _mm256_srli_epi32(
            _mm256_madd_epi16(_mm256_unpackhi_epi8(p0, z), _mm256_permutevar8x32_epi32(w, pixel1)),
            8);
        const __m256i s2 = _mm256_srli_epi32(
            _mm256_madd_epi16(_mm256_unpacklo_epi8(p1, z), _mm256_permutevar8x32_epi32(w, pixel4)),
            8);
        const __m256i s3 = _mm256_srli_epi32(
            _mm256_madd_epi16(_mm256_unpackhi_epi8(p1, z), _mm256_permutevar8x32_epi32(w, pixel5)),
            8);
        // Packed, the quarters hold pixels 0-1, 4-5, 2-3, 6-7.
        const __m256i packed =
            _mm256_packus_epi16(_mm256_packs_epi32(s0, s1), _mm256_packs_epi32(s2, s3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k),
                            _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    _mm256_zeroupper();
    return k;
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
    columnAt_.resize(columns_.size());
    columnWeights_.resize(columns_.size());
    pairedColumns_ = 0;
    for (size_t d = 0; d < columns_.size(); ++d)
    {
        columnAt_[d] = columns_[d].at;
        columnWeights_[d] = (columns_[d].weight << 16) | (256 - columns_[d].weight);
        if (columns_[d].at + 1 < sourceWidth_)
            pairedColumns_ = int(d) + 1;
    }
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
#if defined(TUMBLEROOT_AVX2_PATHS)
    const bool wide = UseAvx2Paths();
    // The columns whose pairs lie within the row go eight at a time.
    const int paired = std::clamp(pairedColumns_ - left, 0, right - left);
#endif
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
#if defined(TUMBLEROOT_AVX2_PATHS)
            if (wide)
                k = DownAvx2(r0 + c0, r1 + c0, out, count, ty.weight);
#endif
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
#if defined(TUMBLEROOT_AVX2_PATHS)
        if (wide)
            k = AcrossAvx2(row, c0, columnAt_.data() + left, columnWeights_.data() + left, dst,
                           paired);
#endif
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
