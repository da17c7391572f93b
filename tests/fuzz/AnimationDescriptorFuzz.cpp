// Feeds arbitrary bytes to the animation builder as the descriptor of an
// archive with two frame images: sequences, frames and tags are read, checked
// and resolved, or the animation stays empty, without a crash, an overrun or a
// hang. Every frame of a built animation must point at one of its images.

#include "framework/core/Log.h"
#include "framework/graphics/Animation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
class DiscardLog : public LogWriter
{
public:
    void WriteLog(const String&) override {}
};

// A 2 x 2 RGBA image.
const std::uint8_t kFramePng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72,
    0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x10,
    0x50, 0x30, 0xf8, 0x0f, 0xc2, 0x0c, 0x30, 0x06, 0x00, 0x2b, 0xb4, 0x05, 0x7d, 0x5d, 0xb2,
    0x6f, 0x42, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static DiscardLog log;
    SetLogWriter(&log);
    Array<Array<std::uint8_t>> frames;
    for (int i = 0; i < 2; ++i)
    {
        Array<std::uint8_t> frame;
        for (std::uint8_t b : kFramePng)
            frame.Add(b);
        frames.Add(frame);
    }
    Array<std::uint8_t> descriptor;
    descriptor.SetSize(static_cast<int>(size));
    if (size > 0)
        std::memcpy(descriptor.GetData(), data, size);

    Animation animation;
    animation.Build(frames, descriptor);
    for (AnimationSequence* sequence : animation.sequences)
    {
        if (sequence->frames.IsEmpty() || sequence->name.IsEmpty())
            std::abort();
        for (const AnimationFrame& frame : sequence->frames)
        {
            if (frame.image == nullptr || frame.image != animation.textures[frame.texture])
                std::abort();
        }
        for (const AnimationTag& tag : sequence->tags)
        {
            if (tag.points.GetCount() != sequence->frames.GetCount())
                std::abort();
        }
        const float times[] = {-1.0e9f, -0.3f, 0.0f, 0.45f, 7.0f, 1.0e9f};
        for (float t : times)
        {
            if (sequence->GetFrame(t, true) == nullptr || sequence->GetFrame(t, false) == nullptr)
                std::abort();
        }
    }
    return 0;
}
