#include "framework/video/VideoDecoder.h"

#include "framework/core/FileHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ogg/ogg.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <theora/theoradec.h>

namespace
{

// Y'CbCr to RGB in 16.16 fixed point, one table per product, so that the conversion is two
// table look-ups and integer clamps per chroma sample. The right shifts are arithmetic
// (negative products round towards minus infinity), which the expected colours depend on.
struct ColourTables
{
    std::int32_t redFromV[256];
    std::int32_t greenFromV[256];
    std::int32_t greenFromU[256];
    std::int32_t blueFromU[256];
};

constexpr ColourTables BuildColourTables()
{
    ColourTables tables{};
    for (std::int32_t i = 0; i < 256; ++i)
    {
        tables.redFromV[i] = (113443 * i - 14487936) >> 16;
        tables.greenFromV[i] = (45744 * i - 5822464) >> 16;
        tables.greenFromU[i] = (22020 * i - 2785792) >> 16;
        tables.blueFromU[i] = (113508 * i - 14496256) >> 16;
    }
    return tables;
}

// Made by the compiler rather than on the first conversion: the values are the same, and no
// flag or first-use race is left to guard.
constexpr ColourTables kColourTables = BuildColourTables();

// Clamping to 0..255 by look-up: Y plus or minus the table terms stays within -222..477.
constexpr int kClampOffset = 512;

struct ClampTable
{
    std::uint8_t values[1024];
};

constexpr ClampTable BuildClampTable()
{
    ClampTable table{};
    for (int i = 0; i < 1024; ++i)
    {
        table.values[i] = static_cast<std::uint8_t>(std::clamp(i - kClampOffset, 0, 255));
    }
    return table;
}

constexpr ClampTable kClampTable = BuildClampTable();

constexpr std::int32_t TableMin(const std::int32_t (&table)[256])
{
    return *std::min_element(table, table + 256);
}

constexpr std::int32_t TableMax(const std::int32_t (&table)[256])
{
    return *std::max_element(table, table + 256);
}

static_assert(TableMin(kColourTables.redFromV) >= -kClampOffset &&
              255 + TableMax(kColourTables.redFromV) < 1024 - kClampOffset);
static_assert(TableMin(kColourTables.blueFromU) >= -kClampOffset &&
              255 + TableMax(kColourTables.blueFromU) < 1024 - kClampOffset);
static_assert(-TableMax(kColourTables.greenFromU) - TableMax(kColourTables.greenFromV) >=
                  -kClampOffset &&
              255 - TableMin(kColourTables.greenFromU) - TableMin(kColourTables.greenFromV) <
                  1024 - kClampOffset);

inline std::uint32_t Clamp255(std::int32_t value)
{
    return kClampTable.values[value + kClampOffset];
}

inline std::uint32_t Pixel(std::int32_t luma, std::int32_t red, std::int32_t green,
                           std::int32_t blue)
{
    return 0xFF000000u | Clamp255(luma + red) << 16 | Clamp255(luma - green) << 8 |
           Clamp255(luma + blue);
}

} // namespace

// Everything that needs freeing: the open file and the libogg and libtheora states.
struct VideoDecoder::Streams
{
    std::FILE* file = nullptr;
    ogg_sync_state sync;
    ogg_stream_state theora;
    bool haveTheora = false;
    int headersRead = 0;
    ogg_page page;
    ogg_packet packet;
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;

    Streams()
    {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
        std::memset(&page, 0, sizeof(page));
        std::memset(&packet, 0, sizeof(packet));
    }

    ~Streams()
    {
        if (decoder != nullptr)
        {
            th_decode_free(decoder);
        }
        th_setup_free(setup);
        if (haveTheora)
        {
            ogg_stream_clear(&theora);
        }
        th_comment_clear(&comment);
        th_info_clear(&info);
        ogg_sync_clear(&sync);
        if (file != nullptr)
        {
            std::fclose(file);
        }
    }

    Streams(const Streams&) = delete;
    Streams& operator=(const Streams&) = delete;
};

VideoDecoder::VideoDecoder() = default;

VideoDecoder::~VideoDecoder() = default;

void VideoDecoder::Init()
{
    streams.reset();
    memoryImage = {};
    memoryCursor = 0;
    fromMemory = false;
    frame = {};
    frameNumber = -1;
    finished = false;
}

void VideoDecoder::Close()
{
    Init();
}

void VideoDecoder::Release()
{
    Init();
}

bool VideoDecoder::IsOpen() const
{
    return streams != nullptr && (streams->file != nullptr || fromMemory);
}

bool VideoDecoder::IsStreaming() const
{
    return streams != nullptr && streams->file != nullptr;
}

bool VideoDecoder::Open(const char* path)
{
    Close();
    if (path == nullptr)
    {
        return false;
    }
    // Movies made on Windows may differ in case from the names the scenes ask for.
    std::FILE* file = OpenFile(String(path), "rb");
    if (file == nullptr)
    {
        return false;
    }
    streams = std::make_unique<Streams>();
    streams->file = file;

    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        size = std::ftell(file);
    }
    if (size >= 1 && size <= kMemoryLimit)
    {
        memoryImage.resize(static_cast<std::size_t>(size));
        if (std::fseek(file, 0, SEEK_SET) == 0 &&
            std::fread(memoryImage.data(), 1, memoryImage.size(), file) == memoryImage.size())
        {
            std::fclose(file);
            streams->file = nullptr;
            fromMemory = true;
            memoryCursor = 0;
        }
        else
        {
            memoryImage = {};
        }
    }
    if (!fromMemory)
    {
        std::rewind(file);
    }

    if (!ReadHeaders())
    {
        Release();
        return false;
    }
    return true;
}

int VideoDecoder::ReadData()
{
    if (!IsOpen())
    {
        return 0;
    }
    char* buffer = ogg_sync_buffer(&streams->sync, kReadSize);
    if (buffer == nullptr)
    {
        return 0;
    }
    std::size_t count = 0;
    if (streams->file != nullptr)
    {
        count = std::fread(buffer, 1, kReadSize, streams->file);
    }
    else
    {
        count = std::min<std::size_t>(kReadSize, memoryImage.size() - memoryCursor);
        std::memcpy(buffer, memoryImage.data() + memoryCursor, count);
        memoryCursor += count;
    }
    ogg_sync_wrote(&streams->sync, static_cast<long>(count));
    return static_cast<int>(count);
}

// Finds the Theora stream among the first pages of every stream and reads its three headers.
bool VideoDecoder::ReadHeaders()
{
    Streams& s = *streams;
    constexpr int kHeaderCount = 3;
    while (s.headersRead < kHeaderCount)
    {
        const int pageResult = ogg_sync_pageout(&s.sync, &s.page);
        if (pageResult < 0)
        {
            continue; // bytes skipped while looking for the next page
        }
        if (pageResult == 0)
        {
            if (ReadData() == 0)
            {
                return false;
            }
            continue;
        }
        if (!s.haveTheora)
        {
            if (ogg_page_bos(&s.page) == 0)
            {
                continue; // a later page of a stream that is not ours
            }
            ogg_stream_state candidate;
            ogg_stream_init(&candidate, ogg_page_serialno(&s.page));
            ogg_stream_pagein(&candidate, &s.page);
            if (ogg_stream_packetout(&candidate, &s.packet) > 0 &&
                th_decode_headerin(&s.info, &s.comment, &s.setup, &s.packet) > 0)
            {
                s.theora = candidate;
                s.haveTheora = true;
                s.headersRead = 1;
            }
            else
            {
                ogg_stream_clear(&candidate);
                // A packet that looked like a Theora header but was refused may have
                // filled part of the info.
                th_info_clear(&s.info);
                th_info_init(&s.info);
                continue;
            }
        }
        else
        {
            ogg_stream_pagein(&s.theora, &s.page); // pages of other streams are refused
        }
        while (s.headersRead < kHeaderCount)
        {
            const int packetResult = ogg_stream_packetout(&s.theora, &s.packet);
            if (packetResult == 0)
            {
                break;
            }
            if (packetResult < 0 ||
                th_decode_headerin(&s.info, &s.comment, &s.setup, &s.packet) <= 0)
            {
                return false;
            }
            ++s.headersRead;
        }
    }
    if (s.info.frame_width > kMaxFrameSide || s.info.frame_height > kMaxFrameSide)
    {
        return false;
    }
    s.decoder = th_decode_alloc(&s.info, s.setup);
    return s.decoder != nullptr;
}

void VideoDecoder::GetInfo(int& width, int& height, float& fps) const
{
    if (!IsOpen())
    {
        width = 0;
        height = 0;
        fps = 0.0f;
        return;
    }
    width = static_cast<int>(streams->info.frame_width);
    height = static_cast<int>(streams->info.frame_height);
    fps = static_cast<float>(static_cast<double>(streams->info.fps_numerator) /
                             static_cast<double>(streams->info.fps_denominator));
}

bool VideoDecoder::DecodeNextFrame()
{
    if (!IsOpen() || streams->decoder == nullptr)
    {
        return false;
    }
    Streams& s = *streams;
    for (;;)
    {
        const int packetResult = ogg_stream_packetout(&s.theora, &s.packet);
        if (packetResult > 0)
        {
            break;
        }
        if (packetResult < 0)
        {
            continue; // data was lost; the stream goes on with the next whole packet
        }
        const int pageResult = ogg_sync_pageout(&s.sync, &s.page);
        if (pageResult > 0)
        {
            ogg_stream_pagein(&s.theora, &s.page); // pages of other streams are refused
            continue;
        }
        if (pageResult < 0)
        {
            continue;
        }
        if (ReadData() == 0)
        {
            finished = true;
            return false;
        }
    }

    // An empty packet repeats the previous frame (TH_DUPFRAME); it still counts, so that the
    // frame counter follows the movie's time.
    const int result = th_decode_packetin(s.decoder, &s.packet, nullptr);
    if (result != 0 && result != TH_DUPFRAME)
    {
        return false;
    }
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(s.decoder, planes) != 0)
    {
        return false;
    }
    frame.yWidth = planes[0].width;
    frame.yHeight = planes[0].height;
    frame.yStride = planes[0].stride;
    frame.uvWidth = planes[1].width;
    frame.uvHeight = planes[1].height;
    frame.uvStride = planes[1].stride;
    frame.y = planes[0].data;
    frame.u = planes[1].data;
    frame.v = planes[2].data;
    ++frameNumber;
    return true;
}

void VideoDecoder::ConvertToRgb(std::uint32_t* destination, int pitch, int destWidth,
                                int destHeight) const
{
    ConvertToRgb(frame, destination, pitch, destWidth, destHeight);
}

void VideoDecoder::ConvertToRgb(const YuvFrame& frame, std::uint32_t* destination, int pitch,
                                int destWidth, int destHeight)
{
    if (destination == nullptr || frame.y == nullptr || frame.u == nullptr || frame.v == nullptr ||
        pitch < 4)
    {
        return;
    }
    // The chroma planes are half or full width and height (4:2:0, 4:2:2 or 4:4:4); a
    // movie is converted by its own layout, never read as 4:2:0 regardless.
    const bool halfWidth = frame.uvWidth < frame.yWidth;
    const bool halfHeight = frame.uvHeight < frame.yHeight;
    // With half-width chroma, pixels go in pairs that share one chroma sample, so an odd
    // last column of the frame is never written. The destination clips both ways, and a
    // row never runs past the pitch.
    const int rowWords = pitch / 4;
    const int pairs = std::min(frame.yWidth / 2, frame.uvWidth);
    const int columns = halfWidth ? std::min({pairs * 2, destWidth, rowWords})
                                  : std::min({frame.yWidth, frame.uvWidth, destWidth, rowWords});
    const int rows =
        std::min({frame.yHeight, destHeight, halfHeight ? frame.uvHeight * 2 : frame.uvHeight});
    if (columns <= 0 || rows <= 0)
    {
        return;
    }
    // The colour terms of a chroma row, one per pixel (a half-width sample stands for both
    // pixels of its pair), made once and used by every luma row that shares the chroma row.
    // Each pixel is then luma plus or minus a term, clamped: sixteen at a time where SSE2
    // is there (the saturating pack is the same clamp), one at a time otherwise.
    thread_local std::vector<std::int16_t> terms;
    terms.resize(static_cast<std::size_t>(columns) * 3 + 48);
    std::int16_t* redTerm = terms.data();
    std::int16_t* greenTerm = redTerm + columns + 16;
    std::int16_t* blueTerm = greenTerm + columns + 16;
    const ColourTables& t = kColourTables;
    std::uint32_t* out = destination;
    std::ptrdiff_t termsRow = -1;
    for (int row = 0; row < rows; ++row)
    {
        const std::uint8_t* y = frame.y + static_cast<std::ptrdiff_t>(row) * frame.yStride;
        const std::ptrdiff_t chromaRow = halfHeight ? row / 2 : row;
        if (chromaRow != termsRow)
        {
            termsRow = chromaRow;
            const std::uint8_t* u = frame.u + chromaRow * frame.uvStride;
            const std::uint8_t* v = frame.v + chromaRow * frame.uvStride;
            for (int x = 0; x < columns; ++x)
            {
                const int c = halfWidth ? x / 2 : x;
                redTerm[x] = static_cast<std::int16_t>(t.redFromV[v[c]]);
                greenTerm[x] = static_cast<std::int16_t>(t.greenFromU[u[c]] + t.greenFromV[v[c]]);
                blueTerm[x] = static_cast<std::int16_t>(t.blueFromU[u[c]]);
            }
        }
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
        for (; x + 16 <= columns; x += 16)
        {
            const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
            const __m128i lo = _mm_unpacklo_epi8(luma, zero);
            const __m128i hi = _mm_unpackhi_epi8(luma, zero);
            auto load = [](const std::int16_t* p)
            { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
            const __m128i r = _mm_packus_epi16(_mm_add_epi16(lo, load(redTerm + x)),
                                               _mm_add_epi16(hi, load(redTerm + x + 8)));
            const __m128i g = _mm_packus_epi16(_mm_sub_epi16(lo, load(greenTerm + x)),
                                               _mm_sub_epi16(hi, load(greenTerm + x + 8)));
            const __m128i b = _mm_packus_epi16(_mm_add_epi16(lo, load(blueTerm + x)),
                                               _mm_add_epi16(hi, load(blueTerm + x + 8)));
            // Bytes B, G, R, A per pixel: little-endian 0xAARRGGBB.
            const __m128i bgLo = _mm_unpacklo_epi8(b, g);
            const __m128i bgHi = _mm_unpackhi_epi8(b, g);
            const __m128i raLo = _mm_unpacklo_epi8(r, alpha);
            const __m128i raHi = _mm_unpackhi_epi8(r, alpha);
            __m128i* o = reinterpret_cast<__m128i*>(out + x);
            _mm_storeu_si128(o, _mm_unpacklo_epi16(bgLo, raLo));
            _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bgLo, raLo));
            _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bgHi, raHi));
            _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bgHi, raHi));
        }
#endif
        for (; x < columns; ++x)
        {
            out[x] = Pixel(y[x], redTerm[x], greenTerm[x], blueTerm[x]);
        }
        out += rowWords;
    }
}
