/*
 * Makes PNG and JPEG files in memory through libpng and libjpeg, and assembles TGA and DDS files
 * byte by byte from a header and filler data. Each builder returns a complete file as a byte
 * vector and keeps no state between calls, so they can be called in any order. A harness collects
 * the results in a list and passes it to the writer at start-up, which stores them as seed0, seed1
 * and so on.
 */
#pragma once
// Starting inputs for the image decoder fuzzers, made in code: small valid
// files of every layout the decoders take apart, so that the fuzzers start
// deep inside the formats instead of from nothing. A harness writes them into
// its first corpus folder when that folder is empty.

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace fuzzseeds
{
using Bytes = std::vector<uint8_t>;

// Called by libpng for each piece of output; the io pointer is the byte vector that was passed to
// png_set_write_fn.
inline void PngAppend(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void PngFlush(png_structp) {}

// A 7 x 5 image of the colour type and depth; palette images get a
// transparency chunk.
inline Bytes Png(int colorType, int depth, bool interlaced)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The vectors are created before setjmp, so a jump back from a libpng error skips none of
    // their constructors or destructors. That path returns an empty vector.
    std::vector<png_bytep> rows(5);
    Bytes samples;
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return Bytes();
    }
    png_set_write_fn(png, &out, PngAppend, PngFlush);
    png_set_IHDR(png, info, 7, 5, depth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{255, 0, 0}, {0, 0, 255}};
    // Covers only palette entry 0, which becomes half transparent; entry 1 has no value in the
    // chunk and stays opaque.
    png_byte alpha[1] = {128};
    if (colorType == PNG_COLOR_TYPE_PALETTE)
    {
        png_set_PLTE(png, info, palette, 2);
        png_set_tRNS(png, info, alpha, 1, nullptr);
    }
    png_write_info(png, info);
    // Depends on type and depth: seven 8-bit RGBA pixels take 28 bytes, seven 1-bit pixels take
    // one.
    const size_t rowBytes = png_get_rowbytes(png, info);
    samples.resize(rowBytes * 5);
    // Palette samples are 0x00 or 0x01, so no index exceeds 1, the last of the two entries, at any
    // depth.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            colorType == PNG_COLOR_TYPE_PALETTE ? uint8_t(i % 3 == 0 ? 0x01 : 0) : uint8_t(i * 29);
    for (int y = 0; y < 5; ++y)
        rows[y] = samples.data() + rowBytes * y;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// One component gives greyscale, three RGB, and any other count is declared CMYK, so that has to
// be four. Neither 20 nor 12 is a multiple of 8, so the image ends in partial blocks.
inline Bytes Jpeg(int components)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 20;
    info.image_height = 12;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on in_color_space, which must be set before this call.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    Bytes row(20 * size_t(components));
    while (info.next_scanline < info.image_height)
    {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = uint8_t(i * 11 + info.next_scanline * 17);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer and size are final only after jpeg_finish_compress. The library leaves the buffer
    // to the caller, so it is copied and then freed.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

inline Bytes Tga(int type, int depth, int mapType, int mapLength, int mapBits, int descriptor)
{
    Bytes file(18, 0);
    file[1] = uint8_t(mapType);
    file[2] = uint8_t(type);
    file[5] = uint8_t(mapLength);
    file[7] = uint8_t(mapBits);
    file[12] = 3;
    file[14] = 2;
    file[16] = uint8_t(depth);
    file[17] = uint8_t(descriptor);
    // Map entries are rounded up to whole bytes: two 15-bit entries take 2 * 2 = 4 bytes.
    file.resize(file.size() + size_t(mapLength) * ((mapBits + 7) / 8), 0x5a);
    // Uncompressed data for 3 x 2 pixels; a depth of 24 adds 18 bytes.
    file.resize(file.size() + 3 * 2 * size_t(depth / 8), 1);
    return file;
}

// The caller must pass a dataBytes that fits an 8 x 8 image: DXT1 has four blocks of 8 bytes, so
// 32, and 24-bit pixels need 192.
inline Bytes Dds(uint32_t flags, const char* code, uint32_t bits, size_t dataBytes)
{
    Bytes file(128, 0);
    // Stores the value low byte first, so 124 becomes 7c 00 00 00.
    auto put = [&](size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            file[at + i] = uint8_t(value >> (8 * i));
    };
    std::memcpy(file.data(), "DDS ", 4);
    put(4, 124);
    put(12, 8);
    put(16, 8);
    put(80, flags);
    if (code != nullptr)
        std::memcpy(file.data() + 84, code, 4);
    put(88, bits);
    put(92, 0xff0000);
    put(96, 0xff00);
    put(100, 0xff);
    file.resize(file.size() + dataBytes, 7);
    return file;
}

// Writes the seeds into the first corpus folder on the command line when it
// exists and is empty.
inline void WriteSeeds(int argc, char** argv, const std::vector<Bytes>& seeds)
{
    // Only the first argument that is not an option counts: if it is no folder, or not empty,
    // nothing is written and later folders are not tried.
    for (int i = 1; i < argc; ++i)
    {
        if (argv[i][0] == '-')
            continue;
        std::error_code error;
        const std::filesystem::path folder(argv[i]);
        if (!std::filesystem::is_directory(folder, error) ||
            !std::filesystem::is_empty(folder, error))
            return;
        int n = 0;
        for (const Bytes& seed : seeds)
        {
            const std::string name = (folder / ("seed" + std::to_string(n++))).string();
            if (std::FILE* file = std::fopen(name.c_str(), "wb"))
            {
                std::fwrite(seed.data(), 1, seed.size(), file);
                std::fclose(file);
            }
        }
        return;
    }
}
} // namespace fuzzseeds
