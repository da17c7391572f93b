#pragma once
// Image files made in memory for the decoder tests: PNG and JPEG through the
// libraries' writers, TGA and DDS byte by byte.

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures
{
using Bytes = std::vector<uint8_t>;

struct PngSpec
{
    int width = 1;
    int height = 1;
    int colorType = 0; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    Bytes samples;      // packed rows as the file stores them, top to bottom
    Bytes palette;      // R, G, B triples
    Bytes transparency; // palette alphas
};

Bytes WritePng(const PngSpec& picture);

// components 1 (grey), 3 (RGB) or 4 (CMYK); samples row by row.
Bytes WriteJpeg(int width, int height, int components, const Bytes& samples, int quality = 95);

Bytes TgaHeader(int type, int width, int height, int depth, int mapType = 0, int mapFirst = 0,
                int mapLength = 0, int mapEntryBits = 0, int idLength = 0, int descriptor = 0);

Bytes DdsHeader(int width, int height, uint32_t pixelFlags, const char* fourCC, uint32_t bits = 0,
                uint32_t red = 0, uint32_t green = 0, uint32_t blue = 0, uint32_t caps = 0x1000,
                uint32_t caps2 = 0);

void Append(Bytes& to, const Bytes& more);

// Writes bytes to a file; false when it cannot.
bool WriteFile(const std::string& path, const Bytes& bytes);

} // namespace fixtures
