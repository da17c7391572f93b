// Feeds arbitrary bytes to the animation loader as a whole ".apk" archive:
// the zip directory, the frame images and the descriptor are read or refused
// without a crash, an overrun or a hang. Seeds: the demo data's archives.
#include "FuzzSupport.h"
#include "framework/graphics/Animation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    const std::string path = fuzzsupport::ScratchFolder() + "Fuzz.apk";
    if (!fuzzsupport::WriteBytes(path, data, size))
        return 0;
    Animation animation;
    animation.name = String(path.c_str());
    animation.Load();
    animation.FindSequence("Idle", true);
    return 0;
}
