/*
 * Builds a complete Ogg movie in memory from a MovieSpec, with an optional Theora video stream and
 * an optional Vorbis tone. Each encoder runs to its end on its own and hands back its pages in
 * three groups, so nothing is interleaved while encoding. WriteMovie then joins the groups: the
 * first pages of all streams, their remaining headers, and finally the data pages in turn.
 * Callbacks in the recipe can paint the frames and alter header or data packets before they are
 * put into pages.
 */
#include "TheoraWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

namespace fixture
{

// Sizes the planes as well as filling them, so width, height and the chroma layout must be set
// before the call. The casts to size_t keep the products from overflowing int.
void MovieImage::Fill(std::uint8_t luma, std::uint8_t cb, std::uint8_t cr)
{
    y.assign(static_cast<std::size_t>(width) * height, luma);
    u.assign(static_cast<std::size_t>(ChromaWidth()) * ChromaHeight(), cb);
    v.assign(static_cast<std::size_t>(ChromaWidth()) * ChromaHeight(), cr);
}

namespace
{

using Page = std::vector<std::uint8_t>;

// Copies header and body into one block, because an ogg_page only points into memory of the stream
// state, which later calls on that stream may reuse.
void AppendPage(std::vector<Page>& pages, const ogg_page& page)
{
    Page bytes(page.header, page.header + page.header_len);
    bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    pages.push_back(std::move(bytes));
}

// Pages of one logical stream, split the way a muxer needs them: the first page alone
// (every stream's first page must come before any other page of the file), the rest of the
// headers, then the data.
struct StreamPages
{
    std::vector<Page> first;
    std::vector<Page> headers;
    std::vector<Page> data;
};

// Forces out everything queued, even when a page is only partly filled. This is what puts a page
// boundary at a chosen packet.
void Flush(ogg_stream_state& stream, std::vector<Page>& pages)
{
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) > 0)
    {
        AppendPage(pages, page);
    }
}

// Takes only the pages libogg considers ready and leaves the rest queued, so a Flush must follow
// after the last packet.
void TakeFullPages(ogg_stream_state& stream, std::vector<Page>& pages)
{
    ogg_page page;
    while (ogg_stream_pageout(&stream, &page) > 0)
    {
        AppendPage(pages, page);
    }
}

// Paints a pattern that moves with the frame number, so neighbouring frames differ. Luma wraps at
// 256: column 70, row 0, frame 0 gives 280 and is stored as 24. Chroma stays within 64 to 191,
// with u changing along the columns and v along the rows.
void PaintGradient(int frame, MovieImage& image)
{
    for (int row = 0; row < image.height; ++row)
    {
        for (int col = 0; col < image.width; ++col)
        {
            image.y[static_cast<std::size_t>(row) * image.width + col] =
                static_cast<std::uint8_t>((col * 4 + row * 2 + frame * 8) & 0xFF);
        }
    }
    for (int row = 0; row < image.ChromaHeight(); ++row)
    {
        for (int col = 0; col < image.ChromaWidth(); ++col)
        {
            const std::size_t at = static_cast<std::size_t>(row) * image.ChromaWidth() + col;
            image.u[at] = static_cast<std::uint8_t>(64 + ((col * 3 + frame * 5) & 0x7F));
            image.v[at] = static_cast<std::uint8_t>(64 + ((row * 3 + frame * 7) & 0x7F));
        }
    }
}

StreamPages EncodeTheora(const MovieSpec& recipe, int serial)
{
    th_info info;
    th_info_init(&info);
    // Theora codes whole 16 by 16 blocks, so the frame size is rounded up: a width of 100 becomes
    // 112, while 112 stays as it is. The picture size below keeps the requested dimensions.
    info.frame_width = static_cast<ogg_uint32_t>((recipe.width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((recipe.height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(recipe.width);
    info.pic_height = static_cast<ogg_uint32_t>(recipe.height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = recipe.fpsNumerator;
    info.fps_denominator = recipe.fpsDenominator;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = recipe.chroma == ChromaLayout::Yuv444   ? TH_PF_444
                     : recipe.chroma == ChromaLayout::Yuv422 ? TH_PF_422
                                                             : TH_PF_420;
    // A target bitrate of zero selects encoding by quality, so the next field takes effect.
    info.target_bitrate = 0;
    info.quality = recipe.quality;
    // The low 6 bits of a granule position count the frames since the last key frame, which limits
    // that count to 63.
    info.keyframe_granule_shift = 6;

    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (encoder == nullptr)
    {
        th_info_clear(&info);
        throw std::runtime_error("theora encoder refused the settings");
    }
    // A negative level leaves the encoder at its default speed.
    if (recipe.speedLevel >= 0)
    {
        int level = recipe.speedLevel;
        th_encode_ctl(encoder, TH_ENCCTL_SET_SPLEVEL, &level, sizeof(level));
    }

    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    StreamPages pages;

    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool firstHeader = true;
    int headerIndex = 0;
    // Holds the altered copy of a packet. It has to stay alive until ogg_stream_packetin has
    // copied the bytes, after which the next packet may reuse it.
    std::vector<std::uint8_t> edited;
    // All header packets must be drained before the first frame is submitted. The callback sees
    // them numbered from 0 and may change their length too.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0)
    {
        if (recipe.editHeader)
        {
            edited.assign(packet.packet, packet.packet + packet.bytes);
            recipe.editHeader(headerIndex, edited);
            packet.packet = edited.data();
            packet.bytes = static_cast<long>(edited.size());
        }
        ++headerIndex;
        ogg_stream_packetin(&stream, &packet);
        if (firstHeader)
        {
            Flush(stream, pages.first);
            firstHeader = false;
        }
    }
    Flush(stream, pages.headers);
    th_comment_clear(&comment);

    MovieImage image;
    // The image has the padded frame size, not the picture size, so a paint callback also covers
    // the padding. The same image serves all frames: whatever a callback leaves untouched carries
    // over from the frame before.
    image.width = static_cast<int>(info.frame_width);
    image.height = static_cast<int>(info.frame_height);
    image.chroma = recipe.chroma;
    image.Fill(0, 128, 128);

    int packetIndex = 0;
    for (int frame = 0; frame < recipe.frameCount; ++frame)
    {
        if (recipe.paint)
        {
            recipe.paint(frame, image);
        }
        else
        {
            PaintGradient(frame, image);
        }
        th_ycbcr_buffer buffer;
        const int chromaWidth = image.ChromaWidth();
        // The planes have no padding between rows, so the stride equals the width.
        buffer[0] = {image.width, image.height, image.width, image.y.data()};
        buffer[1] = {chromaWidth, image.ChromaHeight(), chromaWidth, image.u.data()};
        buffer[2] = {chromaWidth, image.ChromaHeight(), chromaWidth, image.v.data()};

        int repeats = frame < static_cast<int>(recipe.repeats.size()) ? recipe.repeats[frame] : 0;
        if (repeats > 0)
        {
            // The count applies only to the next frame submitted, so it must be set before
            // th_encode_ycbcr_in. A count of 2 yields three packets for that frame, and the loop
            // below has to drain them all or the duplicates are lost.
            th_encode_ctl(encoder, TH_ENCCTL_SET_DUP_COUNT, &repeats, sizeof(repeats));
        }
        if (th_encode_ycbcr_in(encoder, buffer) != 0)
        {
            th_encode_free(encoder);
            th_info_clear(&info);
            ogg_stream_clear(&stream);
            throw std::runtime_error("theora encoder refused a frame");
        }
        // Set for the final frame only, so that its last packet carries the end-of-stream mark.
        const int last = frame + 1 == recipe.frameCount ? 1 : 0;
        while (th_encode_packetout(encoder, last, &packet) > 0)
        {
            if (recipe.editPacket)
            {
                edited.assign(packet.packet, packet.packet + packet.bytes);
                recipe.editPacket(packetIndex, edited);
                packet.packet = edited.data();
                packet.bytes = static_cast<long>(edited.size());
            }
            // Counts packets rather than frames, so the index given to editPacket runs ahead of
            // the frame number once a frame has been repeated.
            ++packetIndex;
            ogg_stream_packetin(&stream, &packet);
            // One page per frame, as common muxers write video.
            Flush(stream, pages.data);
        }
    }
    Flush(stream, pages.data);

    th_encode_free(encoder);
    th_info_clear(&info);
    ogg_stream_clear(&stream);
    return pages;
}

StreamPages EncodeVorbis(const MovieSpec& recipe, int serial)
{
    constexpr int kRate = 22050;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, 0.1f) != 0)
    {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis encoder refused the settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);

    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    StreamPages pages;

    ogg_packet identification;
    ogg_packet commentPacket;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    // Flushing here keeps the identification header alone on its page; the other two headers may
    // share pages.
    Flush(stream, pages.first);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    Flush(stream, pages.headers);

    // As long as the video, a quiet tone.
    const double seconds = recipe.fpsNumerator == 0
                               ? 0.5
                               : std::max(0.1, static_cast<double>(recipe.frameCount) *
                                                   recipe.fpsDenominator / recipe.fpsNumerator);
    // For example, 30 frames at 30/1 last one second and give 22050 samples. Very short clips are
    // raised to 0.1 seconds, and a zero frame rate, which would divide by zero, gives half a
    // second or 11025 samples.
    const int total = static_cast<int>(seconds * kRate);
    constexpr int kChunk = 1024;
    for (int done = 0; done <= total; done += kChunk)
    {
        const int count = std::min(kChunk, total - done);
        if (count <= 0)
        {
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** channels = vorbis_analysis_buffer(&dsp, count);
            for (int i = 0; i < count; ++i)
            {
                // The phase comes from the absolute sample position, so the wave runs on without a
                // jump between chunks. A step of 0.05 radians at this rate is about 175 Hz.
                channels[0][i] = 0.25f * static_cast<float>(std::sin((done + i) * 0.05));
            }
            vorbis_analysis_wrote(&dsp, count);
            if (done + count >= total)
            {
                // Writing zero samples tells the encoder that the input has ended. It must happen
                // before the loop below, which then also delivers the closing blocks.
                vorbis_analysis_wrote(&dsp, 0);
            }
        }
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            // No packet is requested here, because the bitrate calls that follow hand out the
            // finished packets.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                TakeFullPages(stream, pages.data);
            }
        }
        if (done + count >= total)
        {
            break;
        }
    }
    Flush(stream, pages.data);

    // The block and the DSP state are released before the vorbis_info they were set up from.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return pages;
}

void Append(std::vector<std::uint8_t>& file, const std::vector<Page>& pages)
{
    for (const Page& page : pages)
    {
        file.insert(file.end(), page.begin(), page.end());
    }
}

} // namespace

std::vector<std::uint8_t> WriteMovie(const MovieSpec& recipe)
{
    std::vector<StreamPages> streams;
    // The audio setting also decides which stream comes first within each group of pages. The
    // serial numbers differ because Ogg tells the streams in one file apart by them.
    if (recipe.audio == AudioTrack::VorbisFirst)
    {
        streams.push_back(EncodeVorbis(recipe, 0x766F7262));
    }
    if (recipe.video)
    {
        streams.push_back(EncodeTheora(recipe, 0x74686F72));
    }
    if (recipe.audio == AudioTrack::VorbisAfter)
    {
        streams.push_back(EncodeVorbis(recipe, 0x766F7262));
    }

    std::vector<std::uint8_t> file;
    for (const StreamPages& stream : streams)
    {
        Append(file, stream.first);
    }
    for (const StreamPages& stream : streams)
    {
        Append(file, stream.headers);
    }
    // Data pages alternate between the streams, as a muxer interleaving by time would do
    // roughly for these short clips.
    for (std::size_t i = 0;; ++i)
    {
        // Round i takes page i of each stream that still has one, and a round that adds nothing
        // ends the loop. With video first, three video pages and two audio pages come out as V0 A0
        // V1 A1 V2.
        bool any = false;
        for (const StreamPages& stream : streams)
        {
            if (i < stream.data.size())
            {
                file.insert(file.end(), stream.data[i].begin(), stream.data[i].end());
                any = true;
            }
        }
        if (!any)
        {
            break;
        }
    }
    return file;
}

} // namespace fixture
