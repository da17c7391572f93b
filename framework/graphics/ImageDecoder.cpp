#include "framework/graphics/ImageDecoder.h"

#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "framework/graphics/ImageFile.h"
#include "platform/FileSystem.h"

#include <cstdio>

// Image files are read whole and decoded from memory: one read call instead of
// many small ones, and the decoders share one code path with the fuzzers. The
// file is opened once and its size taken from the open file, without the C
// library's buffered stream in between.
bool ReadImageFile(const char* path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (path == nullptr || path[0] == '\0')
        return false;
    return platform::ReadWholeFile(path, bytes);
}

namespace
{
template <class Decode>
bool LoadWith(const char* path, Decode decode)
{
    std::vector<uint8_t> bytes;
    if (!ReadImageFile(path, bytes))
        return false;
    return decode(bytes.data(), bytes.size());
}
} // namespace

bool LoadPngImage(const char* path, ImageData& out)
{
    return LoadWith(path, [&](const uint8_t* data, size_t size)
                    { return DecodePngImage(data, size, out); });
}

bool LoadJpegImage(const char* path, ImageData& out)
{
    try
    {
        return LoadWith(path, [&](const uint8_t* data, size_t size)
                        { return DecodeJpegImage(data, size, path, out); });
    }
    catch (const Exception& e)
    {
        // The library's message does not say which file it was about.
        LogPrintf("error: '%s': %s\n", path, e.GetMessage());
        throw;
    }
}

bool LoadTgaImage(const char* path, ImageData& out)
{
    return LoadWith(path, [&](const uint8_t* data, size_t size)
                    { return DecodeTgaImage(data, size, path, out); });
}

bool LoadDdsImage(const char* path, ImageData& out)
{
    return LoadWith(path, [&](const uint8_t* data, size_t size)
                    { return DecodeDdsImage(data, size, path, out); });
}
