#pragma once
// Zip archives (minizip's writer) and the ".apk" frame animations made of them: the frame
// images "00.png", "01.png", ... and a "Descriptor.xml" naming the sequences.

#include "tools/make-demo-data/writer/DataFolder.h"
#include "tools/make-demo-data/writer/Image.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace demodata
{

struct ZipEntry
{
    std::string name;
    Bytes bytes;
    bool compress = true; // PNG data is stored as it is; deflating it again gains nothing
};

// Every entry carries the same fixed date, so archives are identical from run to run.
void WriteZip(DataFolder& data, std::string_view relativePath,
              const std::vector<ZipEntry>& entries);

struct FrameDesc
{
    int texture = 0;
    int x = 0, y = 0, width = 1, height = 1; // the part of the frame image
    float offsetX = 0, offsetY = 0;          // where that part goes from the anchor
};

struct TagDesc
{
    std::string name;
    std::vector<float> points; // x, y per frame
};

struct SequenceDesc
{
    std::string name;
    int fps = 15;
    std::vector<FrameDesc> frames;
    std::vector<TagDesc> tags;
};

// The descriptor text alone, for tests and for writers that add entries of their own.
std::string AnimationDescriptor(const std::vector<SequenceDesc>& sequences);

// name is the resource name without extension ("Animation/Interface/IconHourglass").
void WriteAnimation(DataFolder& data, std::string_view name, const std::vector<Image>& frames,
                    const std::vector<SequenceDesc>& sequences);

// Frames that all show a whole image of one size, anchored at (anchorX, anchorY) of it.
SequenceDesc WholeFrames(std::string name, int fps, const std::vector<int>& textures, int width,
                         int height, float anchorX, float anchorY);

} // namespace demodata
