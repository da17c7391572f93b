#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "framework/graphics/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>

#include <jpeglib.h>

// libjpeg's error exit must not return. A C++ exception thrown through the
// library's C frames is not safe, so the exit jumps back to the decoding
// function below, which destroys the decompressor, and the exception with the
// library's message is thrown from our own code afterwards.

namespace
{
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ExitOnError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings about damaged data would go to standard error; the decode carries on
// with what it can read, as the library intends.
void DropMessage(j_common_ptr) {}

enum class JpegResult
{
    Decoded,
    Refused,
    LibraryError,
};

// Only plain data in this frame: the library leaves it by longjmp.
JpegResult Decompress(jpeg_decompress_struct* info, JpegErrors* errors, const uint8_t* data,
                      size_t size, const char* name, ImageData* out)
{
    if (setjmp(errors->jump))
    {
        jpeg_destroy_decompress(info);
        return JpegResult::LibraryError;
    }
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    if (info->image_width > unsigned(kMaxImageSide) || info->image_height > unsigned(kMaxImageSide))
    {
        LogPrintf("error: '%s': Image size out of range.\n", name);
        jpeg_destroy_decompress(info);
        return JpegResult::Refused;
    }
    // The library's default output is grey or RGB; this library converts both
    // straight into B, G, R, which is what the grey-tripling and the R/B swap
    // would produce afterwards.
#ifdef JCS_EXTENSIONS
    if (info->out_color_space == JCS_RGB || info->out_color_space == JCS_GRAYSCALE)
        info->out_color_space = JCS_EXT_BGR;
#endif
    jpeg_start_decompress(info);
    const int components = info->output_components;
    const int width = int(info->output_width);
    const int height = int(info->output_height);
    if (components != 1 && components != 3)
    {
        // No rows are read, so finishing fails inside the library ("too few
        // scanlines") and the caller gets the library's exception.
        LogPrintf("error: '%s': Unsupported image format.", name);
        jpeg_finish_decompress(info);
        jpeg_destroy_decompress(info);
        return JpegResult::Refused;
    }
    // Every scanline is written whole below (a failed decode clears the image).
    out->pixels.SetSizeUninitialized(width * height * 3);
    uint8_t* pixels = out->pixels.GetCount() > 0 ? out->pixels.At(0) : nullptr;
    const size_t pitch = size_t(width) * 3;
    JSAMPARRAY scratch = nullptr;
    if (components == 1)
        scratch = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                             JDIMENSION(width), 1);
    while (info->output_scanline < info->output_height)
    {
        uint8_t* row = pixels + pitch * info->output_scanline;
        if (components == 3)
        {
            JSAMPROW target = row;
            jpeg_read_scanlines(info, &target, 1);
#ifndef JCS_EXTENSIONS
            for (int x = 0; x < width; ++x)
                std::swap(row[3 * x], row[3 * x + 2]);
#endif
        }
        else
        {
            jpeg_read_scanlines(info, scratch, 1);
            for (int x = 0; x < width; ++x)
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = scratch[0][x];
        }
    }
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    out->width = width;
    out->height = height;
    out->format = PixelFormatR8G8B8;
    return JpegResult::Decoded;
}
} // namespace

bool DecodeJpegImage(const uint8_t* data, size_t size, const char* name, ImageData& out)
{
    if (data == nullptr)
        return false;
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof(info));
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ExitOnError;
    errors.manager.output_message = DropMessage;
    errors.message[0] = '\0';
    const JpegResult result = Decompress(&info, &errors, data, size, name ? name : "", &out);
    if (result == JpegResult::Decoded)
        return true;
    out.Clear();
    if (result == JpegResult::Refused)
        return false;
    char text[JMSG_LENGTH_MAX + 32];
    std::snprintf(text, sizeof(text), "JPEG Library Error: %s", errors.message);
    throw Exception(text);
}
