#pragma once

// Writes small Ogg Theora movies, optionally with a Vorbis stream beside the video, so that
// tests and benchmarks make their own fixtures instead of carrying binary files.
//
// Self-contained on purpose: it needs only libtheoraenc, libvorbisenc, libogg and the C++
// library, so another program (a benchmark, a data generator) can compile this file as it is.

#include <cstdint>
#include <functional>
#include <vector>

namespace fixture
{

// How much smaller the chroma planes are than the luma plane.
enum class ChromaLayout
{
    Yuv420, // half the width and half the height
    Yuv422, // half the width, the full height
    Yuv444, // the full width and height
};

// One planar Y'CbCr picture, top row first, in the movie's chroma layout.
struct MovieImage
{
    int width = 0;
    int height = 0;
    ChromaLayout chroma = ChromaLayout::Yuv420;
    std::vector<std::uint8_t> y;
    std::vector<std::uint8_t> u;
    std::vector<std::uint8_t> v;

    int ChromaWidth() const { return chroma == ChromaLayout::Yuv444 ? width : width / 2; }
    int ChromaHeight() const { return chroma == ChromaLayout::Yuv420 ? height / 2 : height; }
    void Fill(std::uint8_t luma, std::uint8_t cb, std::uint8_t cr);
};

enum class AudioTrack
{
    None,
    VorbisFirst, // the Vorbis stream's first page comes before the Theora stream's
    VorbisAfter, // the Theora stream's first page comes first
};

struct MovieSpec
{
    // The encoded frame size; Theora rounds it up to whole 16 x 16 blocks, so keep both
    // multiples of 16 for a picture that fills the frame.
    int width = 32;
    int height = 32;
    std::uint32_t fpsNumerator = 10;
    std::uint32_t fpsDenominator = 1;
    int frameCount = 3;
    int quality = 48;  // 0..63
    bool video = true; // false leaves an audio-only file (with audio set)
    AudioTrack audio = AudioTrack::None;
    // Fills frame number `frame`; empty gives a moving gradient.
    std::function<void(int frame, MovieImage& image)> paint;
    // Number of repeated (empty) frame packets to write after each frame; missing entries
    // mean none.
    std::vector<int> repeats;
    // Called with every video data packet before it goes into the stream, to make bad ones.
    // `index` counts the data packets from 0 (repeats included).
    std::function<void(int index, std::vector<std::uint8_t>& packet)> editPacket;
    // Called with each of the three Theora header packets (index 0, 1, 2) before it goes
    // into the stream.
    std::function<void(int index, std::vector<std::uint8_t>& packet)> editHeader;
    // Encoder speed level; -1 keeps the encoder's default.
    int speedLevel = -1;
    ChromaLayout chroma = ChromaLayout::Yuv420;
};

// The whole file in memory. Throws std::runtime_error when an encoder refuses the settings.
std::vector<std::uint8_t> WriteMovie(const MovieSpec& recipe);

} // namespace fixture
