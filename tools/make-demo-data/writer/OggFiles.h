#pragma once
// Ogg Vorbis sounds (vorbisenc) and Ogg Theora movies (theoraenc). Each stream gets a serial
// number chosen by the caller, so that the files are the same on every run.

#include "tools/make-demo-data/writer/DataFolder.h"
#include "tools/make-demo-data/writer/Image.h"

#include <memory>
#include <string_view>
#include <vector>

namespace demodata
{

struct Sound
{
    int rate = 22050;
    int channels = 1;
    std::vector<float> samples; // interleaved, -1..1
};

Bytes EncodeVorbis(const Sound& sound, float quality, int serial);

// name is the resource name without extension ("Sounds/Click"); ".ogg" is added here.
void WriteVorbis(DataFolder& data, std::string_view name, const Sound& sound, float quality = 0.1f);

class TheoraWriter
{
public:
    // width and height must be multiples of 16: the player shows the whole decoded picture.
    TheoraWriter(int width, int height, int fps, int quality, int serial);
    ~TheoraWriter();
    TheoraWriter(const TheoraWriter&) = delete;
    TheoraWriter& operator=(const TheoraWriter&) = delete;

    void AddFrame(const Image& frame, bool last);
    Bytes Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace demodata
