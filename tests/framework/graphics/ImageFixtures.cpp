/*
 * Builds image files as byte vectors. PNG and JPEG go through the libraries' own writers, which
 * need their calls in a fixed order: set up the output, describe the image, write the rows,
 * finish, then release. TGA and DDS headers are zero-filled and have single fields written at
 * fixed offsets, and the caller appends the pixel data. Field values aren't checked, so tests can
 * describe files that a decoder must refuse.
 */
#include "ImageFixtures.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <jpeglib.h>
#include <stdexcept>

namespace fixtures
{
namespace
{
void PngWriteToVector(png_structp png, png_bytep data, size_t length)
{
    // The pointer is the one given to png_set_write_fn, so output collects in WritePng's own
    // vector.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The vector has nothing to flush, but a null flush function would make libpng use its default,
// which treats the output pointer as a FILE.
void PngFlush(png_structp) {}

// Writes the low byte first and drops bits above 16: 258 becomes 2, 1. The vector must already
// reach past at + 1.
void Put16(Bytes& bytes, size_t at, int value)
{
    bytes[at] = uint8_t(value & 0xff);
    bytes[at + 1] = uint8_t((value >> 8) & 0xff);
}

void Put32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}
} // namespace

Bytes WritePng(const PngSpec& picture)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, where setjmp then returns non-zero; the
    // structures are released before the exception leaves.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png writer failed");
    }
    png_set_write_fn(png, &out, PngWriteToVector, PngFlush);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colorType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // The bound leaves out an incomplete triple at the end.
    for (size_t i = 0; i + 2 < picture.palette.size(); i += 3)
        palette.push_back(
            png_color{picture.palette[i], picture.palette[i + 1], picture.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!picture.transparency.empty())
        png_set_tRNS(png, info, picture.transparency.data(), int(picture.transparency.size()),
                     nullptr);
    png_write_info(png, info);
    // Packed bytes per row, rounded up: five 2-bit pixels are 10 bits, so 2 bytes.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(picture.height);
    Bytes samples = picture.samples;
    // Missing samples become zeros and surplus ones are cut, so every row pointer below refers to
    // a full row.
    samples.resize(rowBytes * picture.height);
    for (int y = 0; y < picture.height; ++y)
        rows[y] = samples.data() + rowBytes * y;
    // Also runs all the passes when the picture is interlaced, so the rows are handed over once.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes WriteJpeg(int width, int height, int components, const Bytes& samples, int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler has to be in place before the compressor is created, because creation can
    // already report errors.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on the input colour space, so that is set first; the quality then
    // changes tables which the defaults set up.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        // The samples must hold width * height * components bytes; this isn't checked. The cast is
        // needed because libjpeg takes a non-const row.
        JSAMPROW row =
            const_cast<JSAMPROW>(samples.data() + size_t(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer and its size are final only after jpeg_finish_compress.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocated the buffer with malloc, and destroying the compressor doesn't
    // release it.
    free(buffer);
    return out;
}

Bytes TgaHeader(int type, int width, int height, int depth, int mapType, int mapFirst,
                int mapLength, int mapEntryBits, int idLength, int descriptor)
{
    Bytes header(18, 0);
    header[0] = uint8_t(idLength);
    header[1] = uint8_t(mapType);
    header[2] = uint8_t(type);
    Put16(header, 3, mapFirst);
    Put16(header, 5, mapLength);
    header[7] = uint8_t(mapEntryBits);
    // Bytes 8 to 11 before the size stay zero.
    Put16(header, 12, width);
    Put16(header, 14, height);
    header[16] = uint8_t(depth);
    header[17] = uint8_t(descriptor);
    return header;
}

Bytes DdsHeader(int width, int height, uint32_t pixelFlags, const char* fourCC, uint32_t bits,
                uint32_t red, uint32_t green, uint32_t blue, uint32_t caps, uint32_t caps2)
{
    // 4 bytes of magic and the 124-byte header whose size is written at offset 4.
    Bytes header(128, 0);
    std::memcpy(header.data(), "DDS ", 4);
    Put32(header, 4, 124);
    Put32(header, 12, uint32_t(height));
    Put32(header, 16, uint32_t(width));
    Put32(header, 76, 32);
    Put32(header, 80, pixelFlags);
    // A null code leaves the four bytes zero; otherwise it must have at least four characters, and
    // no terminator is copied.
    if (fourCC != nullptr)
        std::memcpy(header.data() + 84, fourCC, 4);
    Put32(header, 88, bits);
    Put32(header, 92, red);
    Put32(header, 96, green);
    Put32(header, 100, blue);
    Put32(header, 108, caps);
    Put32(header, 112, caps2);
    return header;
}

// The two vectors must be different objects, since inserting a vector's own range into itself is
// undefined.
void Append(Bytes& to, const Bytes& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    // This form of create_directories throws if it fails, so false covers only opening, writing
    // and closing.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts because buffered bytes may be written only then.
    return std::fclose(file) == 0 && ok;
}

} // namespace fixtures
