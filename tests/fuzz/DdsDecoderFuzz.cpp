// Feeds arbitrary bytes to the Dds decoder: it may refuse them, never crash
// or read or write outside its buffers.
#include "framework/core/Exception.h"
#include "framework/graphics/ImageDecoder.h"

#include "ImageFuzzSeeds.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    std::vector<fuzzseeds::Bytes> seeds = {
        fuzzseeds::Dds(0x4, "DXT1", 0, 32), fuzzseeds::Dds(0x4, "DXT3", 0, 64),
        fuzzseeds::Dds(0x4, "DXT5", 0, 64), fuzzseeds::Dds(0x40, nullptr, 24, 192),
        fuzzseeds::Dds(0x41, nullptr, 32, 256)};
    fuzzseeds::WriteSeeds(*argc, *argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageData image;
    try
    {
        if (DecodeDdsImage(data, size, "fuzz", image))
        {
            // Touch every byte the decoder claims to have written.
            volatile uint8_t sum = 0;
            for (uint8_t byte : image.pixels)
                sum = uint8_t(sum + byte);
        }
    }
    catch (const Exception&)
    {
        // The JPEG library's errors arrive as exceptions; that is a refusal.
    }
    return 0;
}
