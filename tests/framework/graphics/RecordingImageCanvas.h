#pragma once
// A stand-in for the canvas that records the two operations fonts and
// animation frames draw with, under the canvas's own names.

#include "ImageFixtures.h"

#include "framework/core/Color.h"
#include "framework/core/Rect.h"

#include <filesystem>
#include <string>
#include <vector>

class Material;

struct RecordedDraw
{
    bool outline = false; // DrawRect rather than an image part
    Rect source;
    Rect destination;
    Material* image = nullptr;
    Color colour = Color::White();
};

class RecordingImageCanvas
{
public:
    void DrawImagePartColored(const Rect& source, const Rect& destination, Material* image,
                              Color colour)
    {
        RecordedDraw draw;
        draw.source = source;
        draw.destination = destination;
        draw.image = image;
        draw.colour = colour;
        draws.push_back(draw);
    }
    void DrawRect(const Rect& rect, Color colour)
    {
        RecordedDraw draw;
        draw.outline = true;
        draw.destination = rect;
        draw.colour = colour;
        draws.push_back(draw);
    }

    std::vector<RecordedDraw> draws;
};

// Writes a file below the folder, making the folders on its way.
inline void WriteFixtureFile(const std::string& folder, const std::string& name,
                             const fixtures::Bytes& bytes)
{
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    std::filesystem::create_directories(path.parent_path());
    if (!fixtures::WriteFile(path.string(), bytes))
        throw std::runtime_error("cannot write " + path.string());
}

inline void WriteFixtureText(const std::string& folder, const std::string& name,
                             const std::string& text)
{
    WriteFixtureFile(folder, name, fixtures::Bytes(text.begin(), text.end()));
}

// An opaque RGBA image of the given size.
inline fixtures::Bytes RgbaPng(int width, int height, uint8_t shade = 200)
{
    fixtures::PngSpec pngLayout;
    pngLayout.width = width;
    pngLayout.height = height;
    pngLayout.colorType = 6; // PNG_COLOR_TYPE_RGB_ALPHA
    pngLayout.samples.assign(size_t(width) * height * 4, shade);
    return pngLayout.samples.empty() ? fixtures::Bytes() : fixtures::WritePng(pngLayout);
}
