// Feeds arbitrary bytes to the Tga decoder: it may refuse them, never crash
// or read or write outside its buffers.
#include "framework/core/Exception.h"
#include "framework/graphics/ImageDecoder.h"

#include "ImageFuzzSeeds.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    std::vector<fuzzseeds::Bytes> seeds = {
        fuzzseeds::Tga(2, 16, 0, 0, 0, 1), fuzzseeds::Tga(2, 24, 0, 0, 0, 0),
        fuzzseeds::Tga(2, 32, 0, 0, 0, 8), fuzzseeds::Tga(1, 8, 1, 4, 24, 0),
        fuzzseeds::Tga(1, 8, 1, 3, 16, 0), fuzzseeds::Tga(2, 24, 1, 2, 32, 0)};
    fuzzseeds::WriteSeeds(*argc, *argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageData image;
    try
    {
        if (DecodeTgaImage(data, size, "fuzz", image))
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
