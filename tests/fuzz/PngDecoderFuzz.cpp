// Feeds arbitrary bytes to the Png decoder: it may refuse them, never crash
// or read or write outside its buffers.
#include "framework/core/Exception.h"
#include "framework/graphics/ImageDecoder.h"

#include "ImageFuzzSeeds.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    std::vector<fuzzseeds::Bytes> seeds;
    for (int depth : {1, 2, 4, 8, 16})
    {
        for (bool interlaced : {false, true})
        {
            seeds.push_back(fuzzseeds::Png(PNG_COLOR_TYPE_GRAY, depth, interlaced));
            if (depth <= 8)
                seeds.push_back(fuzzseeds::Png(PNG_COLOR_TYPE_PALETTE, depth, interlaced));
            if (depth >= 8)
            {
                seeds.push_back(fuzzseeds::Png(PNG_COLOR_TYPE_RGB, depth, interlaced));
                seeds.push_back(fuzzseeds::Png(PNG_COLOR_TYPE_GRAY_ALPHA, depth, interlaced));
                seeds.push_back(fuzzseeds::Png(PNG_COLOR_TYPE_RGB_ALPHA, depth, interlaced));
            }
        }
    }
    fuzzseeds::WriteSeeds(*argc, *argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageData image;
    try
    {
        if (DecodePngImage(data, size, image))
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
