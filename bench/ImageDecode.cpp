// Decode time of our PNG and JPEG readers against the shortest code the
// libraries allow: libpng's simplified png_image API and libjpeg's
// jpeg_read_scanlines loop. Images are generated at start-up: a photo-like
// gradient with noise (RGB and RGBA PNG, JPEG) at 1024 x 768 and 256 x 192.
// TextureLoad times what follows a decode when a picture becomes a texture:
// the power-of-two texture cleared, then the decoded pixels stored into it, in
// full precision or in the 16-bit format a texture has in the memory-saving
// mode.
#include "ImageFixtures.h"

#include "framework/graphics/ImageDecoder.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SurfaceLoader.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <jpeglib.h>
#include <random>
#include <string>
#include <vector>

using fixtures::Bytes;

namespace
{
// The generated files' folder, removed at the end.
class ScratchFolder
{
public:
    // The random number in the folder's name keeps two runs at the same time from writing, or at
    // their end removing, each other's pictures.
    ScratchFolder()
        : folder(std::filesystem::temp_directory_path() /
                 ("tumbleroot-image-bench-" + std::to_string(std::random_device{}())))
    {
        std::filesystem::create_directories(folder);
    }
    ~ScratchFolder()
    {
        // The overload taking an error code reports a failure instead of throwing it; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // A copy would remove the folder in its destructor while the other object still hands out
    // paths into it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Ends in a slash, so callers append a bare file name.
    std::string Path() const { return folder.string() + "/"; }

private:
    std::filesystem::path folder;
};

// The benchmark functions receive nothing but their State, so they reach the folder through this
// pointer. It points at a local of main and must be set before any path is built.
ScratchFolder* folder = nullptr;

// Returns interleaved samples, row by row from the top. The noise starts from a fixed seed, so
// equal arguments give equal pixels in every run.
Bytes Samples(int width, int height, int channels)
{
    Bytes samples;
    samples.reserve(size_t(width) * height * channels);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            for (int c = 0; c < channels; ++c)
            {
                // Unsigned arithmetic wraps by definition here. The noise is taken from bits 16 to
                // 19 because the lowest bits of such a generator repeat after very few steps.
                noise = noise * 1103515245u + 12345u;
                const int value = (x * (c + 1) + y * (3 - c)) / 5 + int((noise >> 16) & 15);
                // Colour values may pass 255 and keep their low eight bits: at x 1023, y 767 the
                // first channel is 3324 / 5 = 664 plus noise, stored as 152 plus noise. Alpha
                // never wraps at these sizes: the same corner gives 255 - 223 = 32.
                samples.push_back(uint8_t(c == 3 ? 255 - (x + y) / 8 : value));
            }
        }
    }
    return samples;
}

std::string PngPath(int width, bool alpha)
{
    return folder->Path() + "p" + std::to_string(width) + (alpha ? "a" : "") + ".png";
}

std::string JpegPath(int width)
{
    return folder->Path() + "j" + std::to_string(width) + ".jpg";
}

void MakeFiles()
{
    // These widths must cover the ones the benchmarks are registered with, since the width is part
    // of the file name each of them opens.
    for (int size : {256, 1024})
    {
        const int width = size;
        const int height = size * 3 / 4;
        for (bool alpha : {false, true})
        {
            fixtures::PngSpec picture;
            picture.width = width;
            picture.height = height;
            picture.colorType = alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
            picture.samples = Samples(width, height, alpha ? 4 : 3);
            fixtures::WriteFile(PngPath(width, alpha), fixtures::WritePng(picture));
        }
        fixtures::WriteFile(JpegPath(width),
                            fixtures::WriteJpeg(width, height, 3, Samples(width, height, 3), 90));
    }
}

void OurPng(benchmark::State& state)
{
    const int width = int(state.range(0));
    const std::string path = PngPath(width, state.range(1) != 0);
    for (auto _ : state)
    {
        ImageData image;
        if (!LoadPngImage(path.c_str(), image))
            state.SkipWithError("decode failed");
        // Nothing else reads the pixels, so this keeps the compiler from treating the decode as
        // unused work.
        benchmark::DoNotOptimize(image.pixels.GetData());
    }
}

void LibraryPng(benchmark::State& state)
{
    const int width = int(state.range(0));
    const bool alpha = state.range(1) != 0;
    const std::string path = PngPath(width, alpha);
    for (auto _ : state)
    {
        // A fresh buffer per image, as any loader that keeps its images has.
        std::vector<uint8_t> buffer;
        // libpng wants the structure zeroed and its version set before the first call.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str()))
            state.SkipWithError("begin failed");
        // Must stand between the two calls: begin fills in the file's own format, and both the
        // buffer size and the finishing call go by the one set here. At 1024 x 768 that makes
        // 3,145,728 bytes with alpha and 2,359,296 without.
        image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
        buffer.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr))
            state.SkipWithError("finish failed");
        benchmark::DoNotOptimize(buffer.data());
    }
}

void OurJpeg(benchmark::State& state)
{
    const int width = int(state.range(0));
    const std::string path = JpegPath(width);
    for (auto _ : state)
    {
        ImageData image;
        if (!LoadJpegImage(path.c_str(), image))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.pixels.GetData());
    }
}

void LibraryJpeg(benchmark::State& state)
{
    const int width = int(state.range(0));
    const std::string path = JpegPath(width);
    for (auto _ : state)
    {
        std::vector<uint8_t> buffer;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        // The output dimensions are settled by jpeg_start_decompress, so the buffer can't be sized
        // earlier. A row of the 1024 picture takes 1024 * 3 = 3072 bytes.
        const size_t pitch = size_t(info.output_width) * info.output_components;
        buffer.resize(pitch * info.output_height);
        while (info.output_scanline < info.output_height)
        {
            // jpeg_read_scanlines advances output_scanline itself, which both moves this pointer
            // to the next row and ends the loop.
            JSAMPROW row = buffer.data() + pitch * info.output_scanline;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        benchmark::DoNotOptimize(buffer.data());
    }
}

void TextureLoad(benchmark::State& state)
{
    const int width = int(state.range(0));
    const bool alpha = state.range(1) != 0;
    const bool sixteen = state.range(2) != 0;
    ImageData image;
    // Decoded once, outside the timed loop, so that only the texture work is measured.
    if (!LoadPngImage(PngPath(width, alpha).c_str(), image))
    {
        state.SkipWithError("decode failed");
        return;
    }
    const platform::Format from = alpha ? platform::Format::A8R8G8B8 : platform::Format::R8G8B8;
    const platform::Format to =
        sixteen ? (alpha ? platform::Format::A4R4G4B4 : platform::Format::R5G6B5)
                : (alpha ? platform::Format::A8R8G8B8 : platform::Format::X8R8G8B8);
    // The smallest power of two not below the width, used for both sides; this relies on pictures
    // being no taller than wide. A 256 x 192 picture gets a 256 x 256 texture.
    int side = 1;
    while (side < width)
        side *= 2;
    const platform::IntRectLTRB part{0, 0, image.width, image.height};
    const platform::IntRectLTRB one{0, 0, 1, 1};
    const uint32_t clear = 0;
    const uint32_t pitch = uint32_t(image.width * (alpha ? 4 : 3));
    for (auto _ : state)
    {
        platform::DeviceSurface texture(side, side, to, platform::Pool::Managed);
        // The clear is a single transparent black pixel given as the source for the texture. It
        // has to come before the picture, which covers only the upper 192 of 256 rows in the small
        // case.
        platform::LoadSurfaceFromMemory(texture, nullptr, &clear, platform::Format::A8R8G8B8, 4,
                                        one, platform::ImageFilter::Point, 0);
        // Source and destination rectangles are the same, so nothing is scaled and no filter is
        // needed.
        platform::LoadSurfaceFromMemory(texture, &part, image.pixels.At(0), from, pitch, part,
                                        platform::ImageFilter::None, 0);
        benchmark::DoNotOptimize(texture.Pixels());
    }
}

// The first argument is the width, the second whether the picture has alpha, in the order the PNG
// benchmarks read them through range(0) and range(1).
void Sizes(benchmark::internal::Benchmark* b)
{
    for (int size : {256, 1024})
        b->Args({size, 0})->Args({size, 1});
}

BENCHMARK(OurPng)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryPng)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(OurJpeg)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryJpeg)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
// All eight combinations of width, alpha and 16-bit format, read as range(0) to range(2).
BENCHMARK(TextureLoad)->ArgsProduct({{256, 1024}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Declared first so that it outlives every benchmark: its destructor removes the files when
    // main returns. The files must be written before the benchmarks run, as these only read them.
    ScratchFolder scratch;
    folder = &scratch;
    MakeFiles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
