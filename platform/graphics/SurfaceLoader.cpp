/*
 * Turns pixels of many stored formats into the 32-bit pixels, alpha in the top byte, that a
 * surface holds, and back. A load decodes the source rectangle, either straight into the surface
 * or into a temporary array that is then colour keyed, scaled if asked and copied in. Whatever is
 * written then passes through QuantiseRow, so the 32-bit pixels show only the values the surface's
 * own format can store. Block-compressed sources are decoded block by block, the others a row at a
 * time through loops instantiated per format. FilterTexture fills the smaller texture levels from
 * the larger ones with the same quantising step.
 */
#include "platform/graphics/SurfaceLoader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform
{

namespace
{

// Puts the low byte first whatever the processor's byte order, and needs no alignment of p.
uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The top bits are repeated in the low ones, so 0 stays 0 and 31 becomes 248 | 7 = 255, where a
// bare shift would stop at 248. Shifting the result right by 3 gives v back, so quantising a pixel
// twice changes nothing more.
uint32_t Expand5(uint32_t v)
{
    return (v << 3) | (v >> 2);
}
uint32_t Expand6(uint32_t v)
{
    return (v << 2) | (v >> 4);
}
// Three bits repeated to fill eight: 4 becomes 128 | 16 | 2 = 146, and 7 becomes 255.
uint32_t Expand3(uint32_t v)
{
    return (v << 5) | (v << 2) | (v >> 1);
}
// Multiplying by 0x55 lays the two bits down four times: 2 becomes 170, 3 becomes 255.
uint32_t Expand2(uint32_t v)
{
    return v * 0x55;
}

uint32_t From565(uint16_t c)
{
    return Pack(255, Expand5(c >> 11), Expand6((c >> 5) & 63), Expand5(c & 31));
}

// Decodes the eight bytes of a colour block: two 16-bit colours, then sixteen 2-bit palette
// indices. `out` receives the 4 x 4 pixels row by row.
void DecodeColorBlock(const uint8_t* block, bool allowTransparent, uint32_t out[16])
{
    uint16_t c0 = Read16(block);
    uint16_t c1 = Read16(block + 2);
    uint32_t p0 = From565(c0);
    uint32_t p1 = From565(c1);
    uint32_t palette[4] = {p0, p1, 0, 0};
    auto ch = [](uint32_t p, int shift) { return (p >> shift) & 255; };
    // The order of the two stored colours, compared as raw 16-bit values, chooses the palette: two
    // blends between them, or one blend and a transparent entry. Without allowTransparent the
    // order is ignored, because such blocks carry their alpha elsewhere.
    if (c0 > c1 || !allowTransparent)
    {
        uint32_t c2 = 0;
        uint32_t c3 = 0;
        for (int s = 0; s < 24; s += 8)
        {
            // The added 1 rounds the division by 3 to nearest: channels 255 and 0 give 511 / 3 =
            // 170 here and 256 / 3 = 85 below. Only the three colour channels are blended; alpha
            // is set afterwards.
            c2 |= ((2 * ch(p0, s) + ch(p1, s) + 1) / 3) << s;
            c3 |= ((ch(p0, s) + 2 * ch(p1, s) + 1) / 3) << s;
        }
        palette[2] = c2 | 0xFF000000u;
        palette[3] = c3 | 0xFF000000u;
    }
    else
    {
        uint32_t c2 = 0;
        for (int s = 0; s < 24; s += 8)
            c2 |= ((ch(p0, s) + ch(p1, s)) / 2) << s;
        palette[2] = c2 | 0xFF000000u;
        palette[3] = 0; // transparent black
    }
    // Pixel 0 has the lowest two bits, so the shift by 2 * i walks the block left to right, top
    // row first.
    uint32_t bits = uint32_t(block[4]) | (uint32_t(block[5]) << 8) | (uint32_t(block[6]) << 16) |
                    (uint32_t(block[7]) << 24);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(bits >> (2 * i)) & 3];
}

void SetAlpha(uint32_t& p, uint32_t a)
{
    p = (p & 0x00FFFFFFu) | (a << 24);
}

} // namespace

// Decodes one 4 x 4 block, reading 8 bytes for Dxt1 and 16 for the other block formats. Dxt2 and
// Dxt4 decode exactly as Dxt3 and Dxt5: their colours are handed on as stored, not divided by
// alpha.
void DecodeDxtBlock(Format format, const uint8_t* block, uint32_t out[16])
{
    switch (format)
    {
    case Format::Dxt1:
        DecodeColorBlock(block, true, out);
        return;
    case Format::Dxt2:
    case Format::Dxt3:
        // The alpha takes the first eight bytes and the colours the last eight. The colour block
        // must be decoded first, since it writes whole pixels and would overwrite an alpha set
        // earlier.
        DecodeColorBlock(block + 8, false, out);
        for (int i = 0; i < 16; ++i)
        {
            // Two pixels share a byte, the even one in the low half. Multiplying by 17 spreads 0
            // to 15 over 0 to 255.
            uint32_t nibble = (block[i / 2] >> ((i & 1) * 4)) & 15;
            SetAlpha(out[i], nibble * 17);
        }
        return;
    case Format::Dxt4:
    case Format::Dxt5:
    {
        DecodeColorBlock(block + 8, false, out);
        uint32_t a0 = block[0];
        uint32_t a1 = block[1];
        uint32_t alpha[8] = {a0, a1};
        // With a0 > a1, six values are blended between the two ends, rounded by the added 3: for
        // 255 and 0 the first is (6 * 255 + 3) / 7 = 219 and the last (255 + 3) / 7 = 36.
        if (a0 > a1)
        {
            for (int i = 1; i <= 6; ++i)
                alpha[1 + i] = ((7 - i) * a0 + i * a1 + 3) / 7;
        }
        else
        {
            // Otherwise only four values are blended, and the last two entries are fixed at 0 and
            // 255, so the block can still hold fully clear and fully opaque pixels.
            for (int i = 1; i <= 4; ++i)
                alpha[1 + i] = ((5 - i) * a0 + i * a1 + 2) / 5;
            alpha[6] = 0;
            alpha[7] = 255;
        }
        // The sixteen 3-bit indices fill 48 bits and straddle byte borders, so the six bytes are
        // gathered into one number before any index is taken.
        uint64_t bits = 0;
        for (int i = 0; i < 6; ++i)
            bits |= uint64_t(block[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i)
            SetAlpha(out[i], alpha[(bits >> (3 * i)) & 7]);
        return;
    }
    default:
        // A format that is not block-compressed yields sixteen pixels of 0, so `out` is never left
        // unset.
        std::fill(out, out + 16, 0u);
    }
}

namespace
{

// The row loops below are written once with the format as a constant, so that
// each format's loop holds its own conversion alone rather than a choice
// among all of them for every pixel.
template <Format format>
void DecodeRowOf(const uint8_t* s, uint32_t* d, int count)
{
    for (int i = 0; i < count; ++i)
    {
        uint32_t p = 0;
        switch (format)
        {
        case Format::A8R8G8B8:
            // The copy works at any alignment. It takes the stored bytes as b, g, r, a, which is
            // this pixel value on a little-endian processor.
            std::memcpy(&p, s + 4 * i, 4);
            break;
        case Format::X8R8G8B8:
            std::memcpy(&p, s + 4 * i, 4);
            p |= 0xFF000000u;
            break;
        case Format::R8G8B8:
            p = Pack(255, s[3 * i + 2], s[3 * i + 1], s[3 * i]);
            break;
        case Format::R5G6B5:
            p = From565(Read16(s + 2 * i));
            break;
        case Format::X1R5G5B5:
        case Format::A1R5G5B5:
        {
            uint16_t c = Read16(s + 2 * i);
            // The condition covers both formats: X1R5G5B5 is opaque whatever its top bit holds,
            // while A1R5G5B5 takes 255 or 0 from that bit.
            uint32_t a = format == Format::X1R5G5B5 || (c & 0x8000) ? 255 : 0;
            p = Pack(a, Expand5((c >> 10) & 31), Expand5((c >> 5) & 31), Expand5(c & 31));
            break;
        }
        case Format::A4R4G4B4:
        case Format::X4R4G4B4:
        {
            uint16_t c = Read16(s + 2 * i);
            uint32_t a = format == Format::X4R4G4B4 ? 255 : ((c >> 12) & 15) * 17;
            p = Pack(a, ((c >> 8) & 15) * 17, ((c >> 4) & 15) * 17, (c & 15) * 17);
            break;
        }
        case Format::R3G3B2:
        {
            uint8_t c = s[i];
            p = Pack(255, Expand3(c >> 5), Expand3((c >> 2) & 7), Expand2(c & 3));
            break;
        }
        case Format::A8R3G3B2:
        {
            uint16_t c = Read16(s + 2 * i);
            p = Pack(c >> 8, Expand3((c >> 5) & 7), Expand3((c >> 2) & 7), Expand2(c & 3));
            break;
        }
        case Format::A8:
            // Only alpha is stored, so the colour comes out black.
            p = uint32_t(s[i]) << 24;
            break;
        default:
            break;
        }
        d[i] = p;
    }
}

template <Format format>
void EncodeRowOf(const uint32_t* s, uint8_t* d, int count)
{
    for (int i = 0; i < count; ++i)
    {
        uint32_t p = s[i];
        uint32_t a = p >> 24;
        uint32_t r = (p >> 16) & 255;
        uint32_t g = (p >> 8) & 255;
        uint32_t b = p & 255;
        // Collects the pixel for the two-byte formats, which leave the switch by `break` and are
        // written at the end. The others write their own bytes and `continue`, so they must not
        // reach that write.
        uint16_t w = 0;
        switch (format)
        {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8:
            std::memcpy(d + 4 * i, &p, 4);
            continue;
        case Format::R8G8B8:
            d[3 * i] = uint8_t(b);
            d[3 * i + 1] = uint8_t(g);
            d[3 * i + 2] = uint8_t(r);
            continue;
        case Format::R5G6B5:
            // Low bits are cut off, not rounded. Decoding repeats the top bits, so a value that
            // has been through both once comes back unchanged the next time.
            w = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            break;
        case Format::X1R5G5B5:
        case Format::A1R5G5B5:
            // The single alpha bit is set from 128 upwards: 127 becomes 0 and 128 becomes 255 when
            // read back.
            w = uint16_t(((a >= 128 ? 1u : 0u) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) |
                         (b >> 3));
            if (format == Format::X1R5G5B5)
                w |= 0x8000;
            break;
        case Format::A4R4G4B4:
        case Format::X4R4G4B4:
            // For X4R4G4B4 the top four bits still receive alpha; DecodeRowOf ignores them and
            // returns 255.
            w = uint16_t(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
            break;
        case Format::R3G3B2:
            d[i] = uint8_t(((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6));
            continue;
        case Format::A8R3G3B2:
            w = uint16_t((a << 8) | ((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6));
            break;
        case Format::A8:
            d[i] = uint8_t(a);
            continue;
        default:
            continue;
        }
        d[2 * i] = uint8_t(w & 255);
        d[2 * i + 1] = uint8_t(w >> 8);
    }
}

} // namespace

namespace
{

// Calls visit with the format as a constant (a std::integral_constant) when
// it is one of `formats`; false when it is none of them.
template <Format... formats, typename Visit>
bool WithFormatAmong(Format format, Visit&& visit)
{
    // The fold tries the formats in turn and stops at the first match. The comma makes a match
    // yield true whatever visit returns, and with no match visit is not called.
    return ((format == formats && (visit(std::integral_constant<Format, formats>{}), true)) || ...);
}

// The same for the formats of whole bytes per pixel.
template <typename Visit>
bool WithPixelFormat(Format format, Visit&& visit)
{
    return WithFormatAmong<Format::A8R8G8B8, Format::X8R8G8B8, Format::R8G8B8, Format::R5G6B5,
                           Format::X1R5G5B5, Format::A1R5G5B5, Format::A4R4G4B4, Format::X4R4G4B4,
                           Format::R3G3B2, Format::A8R3G3B2, Format::A8>(
        format, std::forward<Visit>(visit));
}

} // namespace

void DecodeRow(Format format, const uint8_t* s, uint32_t* d, int count)
{
    // A negative count must stop here: turned into size_t for the copy below, it would become a
    // huge length.
    if (count <= 0)
        return;
    if (format == Format::A8R8G8B8)
    {
        std::memcpy(d, s, size_t(count) * 4);
        return;
    }
    // Block formats and unknown ones are not among the pixel formats, so their row is cleared to 0
    // instead of keeping old contents.
    if (!WithPixelFormat(format, [&](auto f) { DecodeRowOf<decltype(f)::value>(s, d, count); }))
        std::fill(d, d + count, 0u);
}

void EncodeRow(Format format, const uint32_t* s, uint8_t* d, int count)
{
    if (count <= 0)
        return;
    // X8R8G8B8 is copied with whatever alpha the pixels have; DecodeRow sets it to 255 on the way
    // back.
    if (format == Format::A8R8G8B8 || format == Format::X8R8G8B8)
    {
        std::memcpy(d, s, size_t(count) * 4);
        return;
    }
    // A format without a layout of its own gets nothing written.
    WithPixelFormat(format, [&](auto f) { EncodeRowOf<decltype(f)::value>(s, d, count); });
}

namespace
{

// Pixels as the format stores them, in place: what QuantiseTo does to each,
// a row at a time. The formats that keep every bit copy nothing.
void QuantiseRow(Format format, uint32_t* p, int count)
{
    // Pixels of a block format are kept at full 32-bit precision here; they are not compressed
    // again.
    if (format == Format::A8R8G8B8 || IsBlockFormat(format) || format == Format::Unknown)
        return;
    // These two formats lose nothing but alpha, so setting it to 255 equals a full round trip
    // without the copying.
    if (format == Format::X8R8G8B8 || format == Format::R8G8B8)
    {
        for (int i = 0; i < count; ++i)
            p[i] |= 0xFF000000u;
        return;
    }
    // Each piece goes through a fixed buffer on the stack, large enough for 256 pixels of the
    // widest format, so no row length needs an allocation.
    constexpr int kChunk = 256;
    uint8_t bytes[kChunk * 4];
    for (int at = 0; at < count; at += kChunk)
    {
        const int n = std::min(kChunk, count - at);
        // Encoding and decoding at once leaves what the format can hold: for R5G6B5 a red of 100
        // is stored as 12 and returns as 96 | 3 = 99.
        EncodeRow(format, p + at, bytes, n);
        DecodeRow(format, bytes, p + at, n);
    }
}

} // namespace

uint32_t QuantiseTo(Format format, uint32_t argb)
{
    QuantiseRow(format, &argb, 1);
    return argb;
}

namespace
{

// Reads the source rectangle of pixels in memory into 32-bit pixels.
bool ReadSource(const void* src, Format format, uint32_t pitch, const IntRectLTRB& r,
                std::vector<uint32_t>& out)
{
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    // Right and bottom are not compared with the source, whose size is not passed in; the caller
    // has to keep them within the memory behind src.
    if (w <= 0 || h <= 0 || r.left < 0 || r.top < 0)
        return false;
    out.assign(size_t(w) * h, 0);
    const uint8_t* base = static_cast<const uint8_t*>(src);
    if (IsBlockFormat(format))
    {
        int blockBytes = format == Format::Dxt1 ? 8 : 16;
        uint32_t block[16];
        // Covers each block the rectangle touches, even in part: rows 2 up to 6 need block rows 0
        // and 1. The pitch here counts the bytes of a row of blocks, not of pixels.
        for (int by = r.top / 4; by <= (r.bottom - 1) / 4; ++by)
        {
            for (int bx = r.left / 4; bx <= (r.right - 1) / 4; ++bx)
            {
                DecodeDxtBlock(format, base + size_t(by) * pitch + size_t(bx) * blockBytes, block);
                for (int py = 0; py < 4; ++py)
                {
                    // The pixel's place relative to the rectangle; it is negative or too large for
                    // the parts of border blocks outside it, which are skipped.
                    int y = by * 4 + py - r.top;
                    if (y < 0 || y >= h)
                        continue;
                    for (int px = 0; px < 4; ++px)
                    {
                        int x = bx * 4 + px - r.left;
                        if (x >= 0 && x < w)
                            out[size_t(y) * w + x] = block[py * 4 + px];
                    }
                }
            }
        }
        return true;
    }
    int bpp = FormatBytesPerPixel(format);
    if (bpp == 0)
        return false;
    for (int y = 0; y < h; ++y)
        DecodeRow(format, base + size_t(r.top + y) * pitch + size_t(r.left) * bpp,
                  &out[size_t(y) * w], w);
    return true;
}

// Area-averaging weights of one axis: for each destination index the source
// indices it covers and their coverage in 1/65536 of a destination pixel,
// those of index i at taps[first[i]] up to taps[first[i + 1]].
struct Tap
{
    int index;
    uint32_t weight;
};

struct AxisTaps
{
    // Holds one entry more than there are destination indices, so that first[i + 1] also exists
    // for the last one.
    std::vector<size_t> first;
    std::vector<Tap> taps;
};

AxisTaps AreaWeights(int srcSize, int dstSize)
{
    AxisTaps axis;
    axis.first.reserve(size_t(dstSize) + 1);
    for (int i = 0; i < dstSize; ++i)
    {
        axis.first.push_back(axis.taps.size());
        // At equal sizes each index takes its own source pixel with full weight, so this axis
        // passes through unchanged.
        if (srcSize == dstSize)
        {
            axis.taps.push_back({i, 65536});
            continue;
        }
        // Source interval [a, b) in 1/65536 source pixels.
        int64_t a = int64_t(i) * srcSize * 65536 / dstSize;
        // The end of index i is computed by the same formula as the start of i + 1, so
        // neighbouring intervals meet without gap or overlap despite the truncation.
        int64_t b = int64_t(i + 1) * srcSize * 65536 / dstSize;
        int64_t span = b - a;
        uint32_t total = 0;
        const size_t from = axis.taps.size();
        for (int64_t s = a >> 16; s < ((b + 65535) >> 16) && s < srcSize; ++s)
        {
            int64_t lo = std::max<int64_t>(a, s << 16);
            int64_t hi = std::min<int64_t>(b, (s + 1) << 16);
            if (hi <= lo)
                continue;
            // The overlap as a share of the interval, rounded down. For 3 source pixels over 2,
            // index 0 covers 0 to 98304: pixel 0 weighs 43690 and pixel 1 weighs 21845.
            uint32_t w = uint32_t((hi - lo) * 65536 / span);
            axis.taps.push_back({int(s), w});
            total += w;
        }
        // Rounding down can leave the sum short, as with 43690 + 21845 = 65535; the last tap takes
        // the missing 1. Without this, flat areas would come out slightly darker.
        if (axis.taps.size() > from && total != 65536)
            axis.taps.back().weight += 65536 - total; // keep the sum exact
    }
    axis.first.push_back(axis.taps.size());
    return axis;
}

// The source index nearest to the centre of each destination index.
int PointIndex(int i, int srcSize, int dstSize)
{
    // The pixel's centre in whole-number arithmetic, rounded down: 2 source pixels over 4 give 0,
    // 0, 1, 1, and 4 over 2 give 1 and 3. For i below dstSize the result stays below srcSize.
    return int((int64_t(2 * i + 1) * srcSize) / (2 * dstSize));
}

// Scales in two passes per destination row: the source rows it covers are first summed into `row`,
// four channels per source column, then those columns are summed into each pixel. Alpha is
// averaged like the colours and does not weigh them.
std::vector<uint32_t> AreaResample(const std::vector<uint32_t>& src, int sw, int sh, int dw, int dh)
{
    const AxisTaps xt = AreaWeights(sw, dw);
    const AxisTaps yt = AreaWeights(sh, dh);
    std::vector<uint32_t> out(size_t(dw) * dh);
    // A channel times the weights of one column's taps stays below 255 << 16.
    std::vector<uint32_t> row(size_t(sw) * 4);
    for (int y = 0; y < dh; ++y)
    {
        std::fill(row.begin(), row.end(), 0u);
        for (size_t t = yt.first[size_t(y)]; t < yt.first[size_t(y) + 1]; ++t)
        {
            const Tap ty = yt.taps[t];
            const uint32_t* s = &src[size_t(ty.index) * sw];
            uint32_t* r = row.data();
            for (int x = 0; x < sw; ++x, r += 4)
            {
                const uint32_t p = s[x];
                r[0] += (p & 255) * ty.weight;
                r[1] += ((p >> 8) & 255) * ty.weight;
                r[2] += ((p >> 16) & 255) * ty.weight;
                r[3] += (p >> 24) * ty.weight;
            }
        }
        uint32_t* o = &out[size_t(y) * dw];
        for (int x = 0; x < dw; ++x)
        {
            uint64_t acc[4] = {};
            for (size_t t = xt.first[size_t(x)]; t < xt.first[size_t(x) + 1]; ++t)
            {
                const Tap tx = xt.taps[t];
                const uint32_t* r = &row[size_t(tx.index) * 4];
                for (int c = 0; c < 4; ++c)
                    acc[c] += uint64_t(r[c]) * tx.weight;
            }
            uint32_t p = 0;
            for (int c = 0; c < 4; ++c)
            {
                // Both weights count in 65536ths, so the sum is scaled by 2^32; adding half of
                // that rounds to nearest. As each axis's weights sum to exactly 65536, a channel
                // of 255 returns as 255.
                uint64_t v = (acc[c] + (uint64_t(1) << 31)) >> 32;
                p |= uint32_t(std::min<uint64_t>(v, 255)) << (8 * c);
            }
            o[x] = p;
        }
    }
    return out;
}

// Writes w x h decoded pixels into a rectangle of the surface, or into all of it when dstRect is
// null. `pixels` is the function's own array, so keying and scaling may change it freely.
Result StorePixels(DeviceSurface& dst, const IntRectLTRB* dstRect, std::vector<uint32_t> pixels,
                   int w, int h, ImageFilter filter, uint32_t colorKey)
{
    IntRectLTRB d = dstRect ? *dstRect : IntRectLTRB{0, 0, dst.Width(), dst.Height()};
    if (d.left < 0 || d.top < 0 || d.right > dst.Width() || d.bottom > dst.Height() ||
        d.right <= d.left || d.bottom <= d.top)
        return Result::InvalidCall;
    int dw = d.right - d.left;
    int dh = d.bottom - d.top;
    // Comes after the rectangle check, so a refused call neither notifies the surface nor changes
    // a pixel.
    dst.NotifyWrite();
    // The key must match all 32 bits, alpha included, and 0 means no key. Keying comes before
    // scaling, because averaged pixels would no longer equal the key.
    if (colorKey != 0)
        std::replace(pixels.begin(), pixels.end(), colorKey, 0u);
    const Format f = dst.GetFormat();
    auto target = [&](int y) { return dst.Pixels() + size_t(d.top + y) * dst.Width() + d.left; };
    if (filter == ImageFilter::Point && (w != dw || h != dh))
    {
        // Nearest pixels: each destination row is a source row picked by
        // index, and a row picked again is the row just written. (Every
        // weight is whole, so area averaging would give these very values.)
        std::vector<int> columns(static_cast<size_t>(dw));
        for (int x = 0; x < dw; ++x)
            columns[size_t(x)] = PointIndex(x, w, dw);
        int last = -1;
        for (int y = 0; y < dh; ++y)
        {
            uint32_t* out = target(y);
            const int sy = PointIndex(y, h, dh);
            // PointIndex never decreases as y grows, so repeats of a source row are adjacent. The
            // row above is already quantised and can be copied as it is.
            if (sy == last)
            {
                std::memcpy(out, target(y - 1), size_t(dw) * 4);
                continue;
            }
            last = sy;
            const uint32_t* s = &pixels[size_t(sy) * w];
            if (w == 1)
                std::fill(out, out + dw, s[0]);
            else
                for (int x = 0; x < dw; ++x)
                    out[x] = s[columns[size_t(x)]];
            QuantiseRow(f, out, dw);
        }
        return Result::Ok;
    }
    // Each remaining filter is served by area averaging. With ImageFilter::None the sizes may
    // still differ, and the pixels are then copied unscaled.
    if (filter != ImageFilter::None && (w != dw || h != dh))
    {
        pixels = AreaResample(pixels, w, h, dw, dh);
        w = dw;
        h = dh;
    }
    // Only the shared top left part is written: 100 x 100 pixels into a 64 x 128 rectangle fill 64
    // x 100, and the rows below keep their old contents.
    int cw = std::min(w, dw);
    int ch = std::min(h, dh);
    for (int y = 0; y < ch; ++y)
    {
        uint32_t* row = target(y);
        std::memcpy(row, &pixels[size_t(y) * w], size_t(cw) * 4);
        QuantiseRow(f, row, cw);
    }
    return Result::Ok;
}

} // namespace

Result LoadSurfaceFromMemory(DeviceSurface& dst, const IntRectLTRB* dstRect, const void* src,
                             Format srcFormat, uint32_t srcPitch, const IntRectLTRB& srcRect,
                             ImageFilter filter, uint32_t colorKey)
{
    if (!src)
        return Result::InvalidCall;
    const int w = srcRect.right - srcRect.left;
    const int h = srcRect.bottom - srcRect.top;
    // Zero keeps block formats off the direct path below, which steps through the source by whole
    // bytes per pixel.
    const int bpp = IsBlockFormat(srcFormat) ? 0 : FormatBytesPerPixel(srcFormat);
    // Pixels read from the surface itself go through a copy of their own.
    const auto* base = static_cast<const uint8_t*>(src);
    const auto* own = reinterpret_cast<const uint8_t*>(dst.Pixels());
    // std::less orders pointers into unrelated memory consistently, which a plain < does not
    // promise.
    const std::less<const uint8_t*> before;
    const bool fromItself =
        !before(base, own) && before(base, own + size_t(dst.Width()) * size_t(dst.Height()) * 4);
    if (colorKey == 0 && bpp != 0 && w > 0 && h > 0 && srcRect.left >= 0 && srcRect.top >= 0 &&
        !fromItself)
    {
        // Nothing to key or scale: the rows are decoded straight into the
        // surface, the part that lands on it alone.
        IntRectLTRB d = dstRect ? *dstRect : IntRectLTRB{0, 0, dst.Width(), dst.Height()};
        const int dw = d.right - d.left;
        const int dh = d.bottom - d.top;
        // Any other case needs scaling and falls through to the temporary array.
        if (filter == ImageFilter::None || (w == dw && h == dh))
        {
            // The direct path has to check the rectangle itself, since it returns without reaching
            // the same check in StorePixels.
            if (d.left < 0 || d.top < 0 || d.right > dst.Width() || d.bottom > dst.Height() ||
                dw <= 0 || dh <= 0)
                return Result::InvalidCall;
            dst.NotifyWrite();
            const int cw = std::min(w, dw);
            for (int y = 0; y < std::min(h, dh); ++y)
            {
                uint32_t* row = dst.Pixels() + size_t(d.top + y) * dst.Width() + d.left;
                DecodeRow(srcFormat,
                          base + size_t(srcRect.top + y) * srcPitch + size_t(srcRect.left) * bpp,
                          row, cw);
                QuantiseRow(dst.GetFormat(), row, cw);
            }
            return Result::Ok;
        }
    }
    std::vector<uint32_t> pixels;
    // An empty or negative source rectangle, or a format with no pixel size, ends here before the
    // surface is touched.
    if (!ReadSource(src, srcFormat, srcPitch, srcRect, pixels))
        return Result::InvalidData;
    return StorePixels(dst, dstRect, std::move(pixels), srcRect.right - srcRect.left,
                       srcRect.bottom - srcRect.top, filter, colorKey);
}

// Copies the source rectangle out before anything is written, so dst and src may be the same
// surface with overlapping rectangles. A null rectangle means the whole surface.
Result LoadSurfaceFromSurface(DeviceSurface& dst, const IntRectLTRB* dstRect,
                              const DeviceSurface& src, const IntRectLTRB* srcRect,
                              ImageFilter filter, uint32_t colorKey)
{
    IntRectLTRB r = srcRect ? *srcRect : IntRectLTRB{0, 0, src.Width(), src.Height()};
    if (r.left < 0 || r.top < 0 || r.right > src.Width() || r.bottom > src.Height() ||
        r.right <= r.left || r.bottom <= r.top)
        return Result::InvalidCall;
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (int y = 0; y < h; ++y)
    {
        const uint32_t* s = src.Pixels() + size_t(r.top + y) * src.Width() + r.left;
        // An opaque surface's alpha byte is replaced by 255 before keying, so a colour key for
        // such a source needs 255 in its top byte to match.
        for (int x = 0; x < w; ++x)
            pixels[size_t(y) * w + x] = src.Opaque() ? (s[x] | 0xFF000000u) : s[x];
    }
    return StorePixels(dst, dstRect, std::move(pixels), w, h, filter, colorKey);
}

// Rebuilds the levels after srcLevel, each pixel the average of a 2 x 2 group one level up. The
// filter argument is unnamed and has no effect.
Result FilterTexture(DeviceTexture& texture, uint32_t srcLevel, ImageFilter)
{
    int levels = texture.GetLevelCount();
    if (int(srcLevel) >= levels)
        return Result::InvalidCall;
    // The order matters: each level is read as the source of the next, after it has been averaged
    // and quantised itself.
    for (int l = int(srcLevel) + 1; l < levels; ++l)
    {
        const DeviceSurface& s = texture.Level(l - 1);
        DeviceSurface& d = texture.Level(l);
        d.NotifyWrite();
        for (int y = 0; y < d.Height(); ++y)
        {
            // Clamping lets a level one pixel high or wide still supply four samples: with a
            // height of 1 both rows are row 0, counted twice.
            int y0 = std::min(2 * y, s.Height() - 1);
            int y1 = std::min(2 * y + 1, s.Height() - 1);
            for (int x = 0; x < d.Width(); ++x)
            {
                int x0 = std::min(2 * x, s.Width() - 1);
                int x1 = std::min(2 * x + 1, s.Width() - 1);
                uint32_t p[4] = {s.Pixels()[size_t(y0) * s.Width() + x0],
                                 s.Pixels()[size_t(y0) * s.Width() + x1],
                                 s.Pixels()[size_t(y1) * s.Width() + x0],
                                 s.Pixels()[size_t(y1) * s.Width() + x1]};
                uint32_t out = 0;
                for (int c = 0; c < 32; c += 8)
                {
                    // Starting from 2 rounds the division by 4 to nearest: 10, 10, 11 and 11 give
                    // 44 / 4 = 11. Four times 255 gives 1022 / 4 = 255, so no channel spills into
                    // the next.
                    uint32_t sum = 2;
                    for (uint32_t v : p)
                        sum += (v >> c) & 255;
                    out |= (sum / 4) << c;
                }
                d.Pixels()[size_t(y) * d.Width() + x] = out;
            }
            QuantiseRow(d.GetFormat(), d.Pixels() + size_t(y) * d.Width(), d.Width());
        }
    }
    return Result::Ok;
}

} // namespace platform
