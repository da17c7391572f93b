// Feeds arbitrary bytes to the sound reader as an Ogg Vorbis file: opening,
// reading to the end, rewinding and reopening end without a crash, an overrun
// or a hang. Seeds: the demo data's sounds.
#include "FuzzSupport.h"
#include "platform/audio/SampleSource.h"

#include <vector>

// libvorbisfile 1.3.7 itself loses blocks when it opens a chained file whose
// later link is damaged: the open fails, the library clears the file, and the
// headers of the links it had read and its lists of serial numbers stay
// allocated (they were never stored in the file structure, so ov_clear cannot
// reach them). A bare C caller that does nothing but ov_open_callbacks and
// fclose on failure loses the same blocks: three links of one demo sound
// whose third identification header is damaged lose about 21 KB, all of it
// allocated under ov_open_callbacks (vorbis_info_init and
// vorbis_synthesis_headerin for the second link, the serial-number lists of
// the second and third). Our source frees what the library leaves it: every
// opened file goes through ov_clear and a failed open closes its file; the
// test suite, which has no suppression, checks that on whole files.
//
// So only blocks allocated under ov_open_callbacks are excused. The library
// has no frame pointers, so the leak checker needs the slow unwinder to see
// that call in a block's stack; the fast one stops inside the library.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:ov_open_callbacks\n";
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
