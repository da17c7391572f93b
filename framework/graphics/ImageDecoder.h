#pragma once

#include "framework/graphics/ImageData.h"

#include <cstddef>
#include <cstdint>

// The four image-file decoders. Each returns false at once for a null or empty
// path and for a file that cannot be read, fills `out` and returns true on
// success, and otherwise logs its own message (PNG excepted: libpng errors end
// the decode silently). LoadJpegImage throws an Exception with the text
// "JPEG Library Error: ..." when the library reports an error.
bool LoadPngImage(const char* path, ImageData& out);
bool LoadJpegImage(const char* path, ImageData& out);
bool LoadTgaImage(const char* path, ImageData& out);
bool LoadDdsImage(const char* path, ImageData& out);

// The same decoders over bytes already in memory (animation frames, fuzzing,
// tests). `name` stands for the file in log messages.
bool DecodePngImage(const uint8_t* data, size_t size, ImageData& out);
// Sixteen-bit grey PNGs (animation frames) kept as two-byte samples, format 7.
bool IsPngGrey16(const uint8_t* data, size_t size);
bool DecodePngGrey16Image(const uint8_t* data, size_t size, ImageData& out);
bool DecodeJpegImage(const uint8_t* data, size_t size, const char* name, ImageData& out);
bool DecodeTgaImage(const uint8_t* data, size_t size, const char* name, ImageData& out);
bool DecodeDdsImage(const uint8_t* data, size_t size, const char* name, ImageData& out);
