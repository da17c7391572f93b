// Feeds arbitrary bytes to the sound reader as an Ogg Vorbis file: opening,
// reading to the end, rewinding and reopening end without a crash, an overrun
// or a hang. Seeds: the demo data's sounds.
#include "FuzzSupport.h"
#include "platform/audio/SampleSource.h"

#include <vector>

// libvorbisfile loses blocks (the list of stream serial numbers, the headers
// of a link) for some damaged files whose open fails inside the library, which
// then clears itself; the source opens and clears every file as the library
// asks. The library's stacks end in the library (no frame pointers), so the
// leak checker is told that blocks of both libraries are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libvorbisfile.so\nleak:libvorbis.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    const std::string path = fuzzsupport::ScratchFolder() + "Fuzz.ogg";
    if (!fuzzsupport::WriteBytes(path, data, size))
        return 0;
    std::shared_ptr<platform::SampleSource> source = platform::OpenSampleSource(path);
    if (!source)
        return 0;
    std::vector<int16_t> samples(4096 * 2);
    int total = 0;
    for (int n; total < 1 << 20 && (n = source->Read(samples.data(), 4096)) > 0;)
        total += n;
    if (source->Reset())
        source->Read(samples.data(), 4096);
    if (auto again = source->Reopen())
        again->Read(samples.data(), 4096);
    return 0;
}
