#pragma once
// PNG (libpng) and JPEG (libjpeg) encoding of an Image. Neither format gets a time stamp, so
// the same picture always gives the same bytes.

#include "tools/make-demo-data/writer/DataFolder.h"
#include "tools/make-demo-data/writer/Image.h"

#include <string_view>

namespace demodata
{

enum class PngKind
{
    Grey,
    Rgb,
    Rgba,
};

Bytes EncodePng(const Image& image, PngKind kind = PngKind::Rgba);
Bytes EncodeJpeg(const Image& image, int quality = 85); // RGB; alpha is dropped

// name is a resource name without extension ("Images/Interface/TextBox"); ".png" or ".jpg"
// is added here.
void WritePng(DataFolder& data, std::string_view name, const Image& image,
              PngKind kind = PngKind::Rgba);
void WriteJpeg(DataFolder& data, std::string_view name, const Image& image, int quality = 85);

} // namespace demodata
