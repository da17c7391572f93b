/*
 * Encodes an Image as PNG or JPEG in memory and passes the bytes to a DataFolder under the name
 * plus extension. Channels first repacks the RGBA pixels into tight rows with the channel count
 * the format needs, and the library then takes them row by row. PNG errors come back through
 * RunPngJob and leave EncodePng as an exception.
 */
#include "tools/make-demo-data/writer/ImageFiles.h"

#include <png.h>

#include <cstdio>
#include <jpeglib.h>
#include <stdexcept>
#include <string>

namespace demodata
{

namespace
{
// The io pointer is the Bytes registered in RunPngJob. libpng calls this many times with small
// pieces, so it has to append.
void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing is buffered, yet the function must exist: given a null flush, libpng falls back to its
// own, which treats the io pointer as a FILE.
void PngFlush(png_structp) {}

std::vector<std::uint8_t> Channels(const Image& image, int channels)
{
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(image.Width()) * image.Height() * channels);
    const auto& px = image.Pixels();
    for (std::size_t i = 0; i + 3 < px.size(); i += 4)
    {
        // Grey is the red channel alone, with no weighting: pixel (10, 20, 30, 40) gives 10. Grey
        // pictures should therefore be drawn with equal channels.
        if (channels == 1)
        {
            out.push_back(px[i]);
            continue;
        }
        out.push_back(px[i]);
        out.push_back(px[i + 1]);
        out.push_back(px[i + 2]);
        if (channels == 4)
            out.push_back(px[i + 3]);
    }
    return out;
}

struct PngJob
{
    int width, height, colourType, channels;
    std::vector<std::uint8_t> rows;
    Bytes out;
};

// libpng reports errors by longjmp; everything used after the jump lives in the job, so no
// local variable can be clobbered.
bool RunPngJob(PngJob* job)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // This must come before the calls below, since an error in any of them lands here a second
    // time with a non-zero result.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &job->out, PngWrite, PngFlush);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(job->width),
                 static_cast<png_uint_32>(job->height), 8, job->colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < job->height; ++y)
        png_write_row(png,
                      job->rows.data() + static_cast<std::size_t>(job->width) * job->channels * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

Bytes EncodePng(const Image& image, PngKind kind)
{
    PngJob job;
    job.width = image.Width();
    job.height = image.Height();
    // Channel count and colour type must agree, because libpng works out the bytes it reads per
    // row from the colour type.
    job.channels = kind == PngKind::Grey ? 1 : kind == PngKind::Rgb ? 3 : 4;
    job.colourType = kind == PngKind::Grey  ? PNG_COLOR_TYPE_GRAY
                     : kind == PngKind::Rgb ? PNG_COLOR_TYPE_RGB
                                            : PNG_COLOR_TYPE_RGBA;
    job.rows = Channels(image, job.channels);
    if (!RunPngJob(&job))
        throw std::runtime_error("PNG encoding failed");
    // A member of a local is not moved by a plain return, so the move saves copying the whole
    // file.
    return std::move(job.out);
}

Bytes EncodeJpeg(const Image& image, int quality)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error manager has to be in place before jpeg_create_compress, which can already report
    // errors.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and may replace it as the output grows; the caller frees it.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.Width());
    cinfo.image_height = static_cast<JDIMENSION>(image.Height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and reset the quality tables, hence their place
    // between the two.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> rgb = Channels(image, 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row =
            rgb.data() + static_cast<std::size_t>(cinfo.next_scanline) * 3 * image.Width();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Finishing writes the tail and sets the final buffer and size, so neither may be read
    // earlier.
    jpeg_finish_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

void WritePng(DataFolder& data, std::string_view name, const Image& image, PngKind kind)
{
    data.Write(std::string(name) + ".png", EncodePng(image, kind));
}

void WriteJpeg(DataFolder& data, std::string_view name, const Image& image, int quality)
{
    data.Write(std::string(name) + ".jpg", EncodeJpeg(image, quality));
}

} // namespace demodata
