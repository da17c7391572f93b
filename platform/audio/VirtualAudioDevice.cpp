/*
 * Mixes on request, with every advance of the clock ending in one render step that counts the
 * frames and optionally records them.
 */
#include "platform/audio/VirtualAudioDevice.h"

namespace platform
{

VirtualAudioDevice::VirtualAudioDevice(int sampleRate) : AudioDevice(sampleRate) {}

std::vector<int16_t> VirtualAudioDevice::Advance(int frameCount)
{
    std::vector<int16_t> block(static_cast<size_t>(std::max(frameCount, 0)) * 2);
    Render(block.data(), frameCount);
    return block;
}

std::vector<int16_t> VirtualAudioDevice::AdvanceMs(int milliseconds)
{
    // At 44100 Hz, 1 ms gives 44 frames and carries 100 thousandths; the tenth such call reaches
    // 45000 and gives 45.
    const int64_t total =
        static_cast<int64_t>(GetSampleRate()) * std::max(milliseconds, 0) + carriedFrameThousandths;
    carriedFrameThousandths = total % 1000;
    return Advance(static_cast<int>(total / 1000));
}

void VirtualAudioDevice::Render(int16_t* out, int frameCount)
{
    if (frameCount <= 0)
    {
        return;
    }
    Mix(out, frameCount);
    framesMixed += frameCount;
    if (recording)
    {
        recorded.insert(recorded.end(), out, out + static_cast<size_t>(frameCount) * 2);
    }
}

} // namespace platform
