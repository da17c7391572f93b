// Feeds arbitrary bytes to the ".cur" parser: the directory, the bitmap header,
// the colour and mask planes are read or refused without a crash or an overrun,
// and a parsed cursor always holds as many pixels as its size says.
#include "FuzzSupport.h"
#include "platform/Cursor.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::CursorImage image;
    std::string error;
    if (platform::ParseCursorFile(data, size, image, error))
    {
        if (image.width <= 0 || image.height <= 0 ||
            image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
            std::abort();
    }
    return 0;
}
