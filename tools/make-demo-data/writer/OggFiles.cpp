/*
 * Encodes sounds as Ogg Vorbis and pictures as Ogg Theora, collecting the files in memory. Both
 * follow the same path: the codec yields packets, libogg gathers them into pages, and AppendPage
 * copies each page to the output. EncodeVorbis does all of it in one call. TheoraWriter keeps its
 * state between calls: the constructor writes the headers, AddFrame takes the pictures in order,
 * the final one marked last, and Finish hands over the bytes.
 */
#include "tools/make-demo-data/writer/OggFiles.h"

#include "tools/make-demo-data/writer/Random.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace demodata
{

namespace
{
// The page only points into the stream's own memory, which later libogg calls reuse, so its bytes
// are copied at once.
void AppendPage(Bytes& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
} // namespace

Bytes EncodeVorbis(const Sound& sound, float quality, int serial)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    // When this fails only vi has been set up, so it is all there is to release before the throw.
    if (vorbis_encode_init_vbr(&vi, sound.channels, sound.rate, quality) != 0)
    {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbisenc refuses the sound's format");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    Bytes out;
    ogg_packet header, comments, codebooks;
    // Decoders expect these three packets first and in this order.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing pushes out pages that are not full, so the audio starts on a fresh page as the
    // Vorbis mapping to Ogg requires.
    while (ogg_stream_flush(&os, &page) != 0)
        AppendPage(out, page);

    const long frames = static_cast<long>(sound.samples.size() / sound.channels);
    const long block = 1024;
    bool eos = false;
    // Feeds the sound in blocks and then once more with nothing to mark its end: 2500 frames go in
    // as 1024, 1024, 452 and 0. An empty sound goes straight to the closing pass.
    for (long start = 0; !eos;)
    {
        long count = std::min(block, frames - start);
        if (count > 0)
        {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(count));
            // Splits interleaved samples into one array per channel: in stereo, frame 3 of channel
            // 1 is read from index 7.
            for (long i = 0; i < count; ++i)
                for (int c = 0; c < sound.channels; ++c)
                    buffer[c][i] = sound.samples[(start + i) * sound.channels + c];
            vorbis_analysis_wrote(&vd, static_cast<int>(count));
            start += count;
        }
        else
        {
            vorbis_analysis_wrote(&vd, 0); // end of stream
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1)
        {
            // No packet is asked for here, because the bitrate manager takes the block and
            // releases the packets below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1)
            {
                ogg_stream_packetin(&os, &packet);
                // A page comes out only once enough data has gathered, so many packets yield none.
                while (ogg_stream_pageout(&os, &page) != 0)
                {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
        // Writes out whatever is still waiting after the closing pass and makes sure that the loop
        // ends there.
        if (count <= 0 && !eos)
        {
            while (ogg_stream_flush(&os, &page) != 0)
                AppendPage(out, page);
            eos = true;
        }
    }
    // Taken down in reverse order of set-up; the analysis state refers to vi, which therefore goes
    // last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

void WriteVorbis(DataFolder& data, std::string_view name, const Sound& sound, float quality)
{
    // The serial number comes from the name: fixed from run to run, different between files.
    int serial = static_cast<int>(SeedFromName(name) & 0x7fffffff);
    data.Write(std::string(name) + ".ogg", EncodeVorbis(sound, quality, serial));
}

// Keeps the codec and Ogg types out of the header. The three planes live here so that their memory
// is reused from frame to frame.
struct TheoraWriter::Impl
{
    th_enc_ctx* encoder = nullptr;
    ogg_stream_state stream{};
    int width = 0, height = 0;
    Bytes out;
    std::vector<std::uint8_t> y, u, v;

    // With flush set, a partly filled page is closed as well; without it only pages that libogg
    // considers complete are taken, which keeps the page overhead low.
    void Drain(bool flush)
    {
        ogg_page page;
        if (flush)
        {
            while (ogg_stream_flush(&stream, &page) != 0)
                AppendPage(out, page);
            return;
        }
        while (ogg_stream_pageout(&stream, &page) != 0)
            AppendPage(out, page);
    }
};

TheoraWriter::TheoraWriter(int width, int height, int fps, int quality, int serial)
    : impl(std::make_unique<Impl>())
{
    // Tested before any library object exists, because the destructor does not run when a
    // constructor throws.
    if (width % 16 != 0 || height % 16 != 0)
        throw std::logic_error("Theora frame sizes must be multiples of 16");
    impl->width = width;
    impl->height = height;
    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<ogg_uint32_t>(width);
    info.frame_height = static_cast<ogg_uint32_t>(height);
    // The visible area is the whole coded frame, with no offset, which the multiples of 16 make
    // possible.
    info.pic_width = static_cast<ogg_uint32_t>(width);
    info.pic_height = static_cast<ogg_uint32_t>(height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = static_cast<ogg_uint32_t>(fps);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    // Zero hands rate control over to the quality setting.
    info.target_bitrate = 0;
    info.quality = quality;
    impl->encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!impl->encoder)
        throw std::runtime_error("theoraenc refuses the movie's format");
    ogg_stream_init(&impl->stream, serial);

    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    // Each call gives one header packet until none is left; all must be fetched before the first
    // frame goes in.
    while (th_encode_flushheader(impl->encoder, &comment, &packet) > 0)
    {
        ogg_stream_packetin(&impl->stream, &packet);
        if (first) // the identification header has a page of its own
            impl->Drain(true);
        first = false;
    }
    // Closes the header pages so that the video data begins on a page of its own.
    impl->Drain(true);
    th_comment_clear(&comment);
}

TheoraWriter::~TheoraWriter()
{
    if (impl->encoder)
        th_encode_free(impl->encoder);
    ogg_stream_clear(&impl->stream);
}

void TheoraWriter::AddFrame(const Image& frame, bool last)
{
    const int w = impl->width, h = impl->height;
    // The inverse of the player's fixed-point colour tables, so that the picture comes back
    // in the colours it was drawn in.
    const double kr = 113443.0 / 65536, kb = 113508.0 / 65536;
    const double gu = 22020.0 / 65536, gv = 45744.0 / 65536;
    // With R = Y + kr V, B = Y + kb U and G = Y - gu U - gv V, putting U and V into the third and
    // solving for Y gives (G + wb B + wr R) / norm. The weights come to about 0.25 red, 0.63 green
    // and 0.12 blue.
    const double wr = gv / kr, wb = gu / kb, norm = 1.0 + wr + wb;
    auto clampByte = [](double value)
    { return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(value)), 0, 255)); };
    impl->y.assign(static_cast<std::size_t>(w) * h, 0);
    impl->u.assign(static_cast<std::size_t>(w / 2) * (h / 2), 128);
    impl->v.assign(static_cast<std::size_t>(w / 2) * (h / 2), 128);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
        {
            Rgba c = frame.Get(px, py);
            impl->y[static_cast<std::size_t>(py) * w + px] =
                clampByte((c.g + wb * c.b + wr * c.r) / norm);
        }
    for (int py = 0; py < h / 2; ++py)
        for (int px = 0; px < w / 2; ++px)
        {
            // Colour is stored at half size in both directions, so each value averages a 2 x 2
            // block. A pure red block has a luma of about 64, which gives V = 128 + 110 = 238 and
            // U = 128 - 37 = 91; greys stay at 128.
            double sumU = 0, sumV = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                {
                    Rgba c = frame.Get(px * 2 + dx, py * 2 + dy);
                    double luma = (c.g + wb * c.b + wr * c.r) / norm;
                    sumU += (c.b - luma) / kb;
                    sumV += (c.r - luma) / kr;
                }
            impl->u[static_cast<std::size_t>(py) * (w / 2) + px] = clampByte(128 + sumU / 4);
            impl->v[static_cast<std::size_t>(py) * (w / 2) + px] = clampByte(128 + sumV / 4);
        }
    // Each plane is width, height, stride and data. Rows are packed tightly, so the stride equals
    // the width, halved for the two colour planes.
    th_ycbcr_buffer buffer;
    buffer[0] = {w, h, w, impl->y.data()};
    buffer[1] = {w / 2, h / 2, w / 2, impl->u.data()};
    buffer[2] = {w / 2, h / 2, w / 2, impl->v.data()};
    if (th_encode_ycbcr_in(impl->encoder, buffer) != 0)
        throw std::runtime_error("theoraenc refuses a frame");
    ogg_packet packet;
    // The last flag makes the encoder mark its final packet as the end of the stream, which libogg
    // carries over to the page.
    while (th_encode_packetout(impl->encoder, last ? 1 : 0, &packet) > 0)
    {
        ogg_stream_packetin(&impl->stream, &packet);
        impl->Drain(false);
    }
}

// Closes the page still being filled and moves the bytes out, so it is meant to be called once,
// after the last frame.
Bytes TheoraWriter::Finish()
{
    impl->Drain(true);
    return std::move(impl->out);
}

} // namespace demodata
