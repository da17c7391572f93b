// Feeds arbitrary bytes to the movie decoder as an Ogg Theora file: headers,
// frames and the conversion to pixels must end without a crash, an overrun or
// a hang. Seeds: the demo data's movies.
#include "FuzzSupport.h"
#include "framework/video/VideoDecoder.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    const std::string path = fuzzsupport::ScratchFolder() + "Fuzz.ogv";
    if (!fuzzsupport::WriteBytes(path, data, size))
        return 0;
    VideoDecoder decoder;
    if (!decoder.Open(path.c_str()))
        return 0;
    int width = 0;
    int height = 0;
    float fps = 0.0f;
    decoder.GetInfo(width, height, fps);
    std::vector<std::uint32_t> pixels(64 * 64);
    for (int frame = 0; frame < 64 && !decoder.IsFinished(); ++frame)
    {
        if (!decoder.DecodeNextFrame())
            break;
        decoder.ConvertToRgb(pixels.data(), 64 * 4, 64, 64);
    }
    decoder.Close();
    return 0;
}
