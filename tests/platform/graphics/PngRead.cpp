/*
 * Decodes a PNG file into 32-bit pixels through libpng's simplified API.
 */
#include "DeviceFixture.h"

#include <png.h>

#include <cstdio>

namespace gfxtest
{

bool ReadPng(const std::string& path, int& w, int& h, std::vector<uint32_t>& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Bytes stored B, G, R, A read as 0xAARRGGBB words on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    w = int(image.width);
    h = int(image.height);
    out.assign(size_t(w) * h, 0);
    // Stride 0 means rows without padding, matching the size of out.
    bool ok = png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

} // namespace gfxtest
