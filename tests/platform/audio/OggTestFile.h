#pragma once
// Test helpers shared by the audio tests: tones, and an Ogg
// Vorbis writer built on the reference encoder, so that fixtures are made in
// code instead of committed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <vorbis/vorbisenc.h>

namespace audiotest
{

// Interleaved 16-bit sine frames; the right channel of a stereo tone is the
// left one at half amplitude, so the channels can be told apart.
inline std::vector<int16_t> Tone(int frames, int channels, int rate, double hz, double amplitude)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
    {
        const double value = amplitude * std::sin(2.0 * M_PI * hz * i / rate);
        for (int c = 0; c < channels; ++c)
        {
            samples[static_cast<size_t>(i) * channels + c] =
                static_cast<int16_t>(std::lround(c == 0 ? value : value / 2));
        }
    }
    return samples;
}

// Encodes interleaved 16-bit frames as Ogg Vorbis; false when the encoder
// refuses the layout or the file cannot be written.
inline bool WriteOgg(const std::string& path, const std::vector<int16_t>& samples, int channels,
                     int rate)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0)
    {
        vorbis_info_clear(&info);
        std::fclose(file);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page))
    {
        std::fwrite(page.header, 1, page.header_len, file);
        std::fwrite(page.body, 1, page.body_len, file);
    }

    const int frames = static_cast<int>(samples.size()) / channels;
    int position = 0;
    bool done = false;
    while (!done)
    {
        const int count = std::min(1024, frames - position);
        if (count > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int i = 0; i < count; ++i)
            {
                for (int c = 0; c < channels; ++c)
                {
                    buffer[c][i] =
                        samples[static_cast<size_t>(position + i) * channels + c] / 32768.0f;
                }
            }
            vorbis_analysis_wrote(&dsp, count);
            position += count;
        }
        else
        {
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                {
                    std::fwrite(page.header, 1, page.header_len, file);
                    std::fwrite(page.body, 1, page.body_len, file);
                    if (ogg_page_eos(&page))
                    {
                        done = true;
                    }
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return std::fclose(file) == 0;
}

} // namespace audiotest
