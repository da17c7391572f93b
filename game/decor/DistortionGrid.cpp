/*
 * Draws a picture as a grid of quads whose texture corners are pushed about by moving cosine
 * waves. Wave settings are parsed from XML into a table shared behind a lock, and each grid takes
 * its own copy, so later changes to the table do not reach it. SetPreset makes the values usable
 * and sizes the vertices, Update computes them for the current time and Draw reads them. SetPreset
 * leaves the vertices at zero, so Update has to run before the next Draw.
 */
#include "game/decor/DistortionGrid.h"

#include "framework/core/TextConversion.h"
#include "framework/core/WString.h"
#include "framework/graphics/Canvas.h"
#include "framework/text/XmlReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <numbers>
#include <string>

namespace
{

// Filled once by the loading thread, read afterwards by the screens; the lock
// gives the reads a clear order after the write whatever the loader's own
// flags do.
std::mutex tableLock;
std::map<std::string, DistortionPreset> table;

std::string Narrow(const WString& text)
{
    const String narrow = WideToNarrow(text);
    return std::string(narrow.c_str());
}

// Text that does not start with a number gives 0, since atof reports no error.
float ToFloat(const WString& value)
{
    return static_cast<float>(std::atof(Narrow(value).c_str()));
}

void ApplyAttribute(DistortionPreset& preset, const XmlAttribute& attribute)
{
    const std::string name = Narrow(attribute.name);
    const auto is = [&](const char* key) { return CompareNoCase(String(name.c_str()), key) == 0; };
    if (is("gridSize"))
    {
        int x = 0, y = 0;
        // One number is enough: "8" sets gridX to 8 and gridY to 0, which SetPreset later raises
        // to 1.
        if (std::sscanf(Narrow(attribute.value).c_str(), "%i %i", &x, &y) >= 1)
        {
            preset.gridX = x;
            preset.gridY = y;
        }
        return;
    }
    struct Field
    {
        const char* key;
        float DistortionPreset::*member;
    };
    static constexpr Field kFields[] = {
        {"amplitudeX", &DistortionPreset::amplitudeX},
        {"frequencyX", &DistortionPreset::frequencyX},
        {"lengthX", &DistortionPreset::lengthX},
        {"phaseOffsetX", &DistortionPreset::phaseOffsetX},
        {"amplitudeY", &DistortionPreset::amplitudeY},
        {"frequencyY", &DistortionPreset::frequencyY},
        {"lengthY", &DistortionPreset::lengthY},
        {"phaseOffsetY", &DistortionPreset::phaseOffsetY},
    };
    // A name that matches no row is ignored, so unknown attributes do no harm.
    for (const Field& field : kFields)
        if (is(field.key))
        {
            preset.*field.member = ToFloat(attribute.value);
            return;
        }
}

} // namespace

void LoadDistortionPresets(const String& path)
{
    XmlReader reader(path);
    bool rootSeen = false;
    // Collected apart from the shared table so that the lock is not held while the file is parsed.
    std::map<std::string, DistortionPreset> read;
    while (reader.Read())
    {
        if (reader.nodeType != XmlNodeStartElement)
            continue;
        if (!rootSeen)
        {
            rootSeen = true;
            continue;
        }
        DistortionPreset preset;
        for (int i = 0; i < reader.attributes.GetCount(); ++i)
            ApplyAttribute(preset, reader.attributes[i]);
        read[Narrow(reader.name)] = preset;
    }
    std::lock_guard<std::mutex> guard(tableLock);
    // Presets from an earlier load stay unless this file names them again.
    for (auto& [name, preset] : read)
        table[name] = preset;
}

// Returns by value, so the caller holds nothing that points into the table once the lock is
// released.
DistortionPreset FindDistortionPreset(const String& name)
{
    std::lock_guard<std::mutex> guard(tableLock);
    const auto found = table.find(std::string(name.c_str()));
    return found != table.end() ? found->second : DistortionPreset();
}

void ClearDistortionPresets()
{
    std::lock_guard<std::mutex> guard(tableLock);
    table.clear();
}

// The length divides a, so it must not be 0; SetPreset sees to that for the grid. With length 1,
// amplitude 0.05 and both b and t at 0, a = 0.5 gives 0.5 + cos(pi) * 0.05 = 0.45.
float DistortionOffset(float a, float b, float amplitude, float frequency, float length,
                       float phaseOffset, float t)
{
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    return a + std::cos(kTwoPi * (a / length + b * phaseOffset + frequency * t)) * amplitude;
}

DistortionGrid::DistortionGrid()
{
    SetPreset(DistortionPreset());
}

void DistortionGrid::SetPreset(const DistortionPreset& given)
{
    preset = given;
    // At least one cell keeps Update and Draw from dividing by 0. The limits must come before the
    // vertices are sized, at most 65 x 65 of them.
    preset.gridX = std::clamp(preset.gridX, 1, kMaxCells);
    preset.gridY = std::clamp(preset.gridY, 1, kMaxCells);
    if (preset.lengthX == 0.0f)
        preset.lengthX = 1.0f;
    if (preset.lengthY == 0.0f)
        preset.lengthY = 1.0f;
    vertices.assign(static_cast<size_t>((preset.gridX + 1) * (preset.gridY + 1)), Vector2(0, 0));
}

void DistortionGrid::SetPresetByName(const String& name)
{
    SetPreset(FindDistortionPreset(name));
}

void DistortionGrid::Update(float dt)
{
    time += dt;
    size_t i = 0;
    for (int j = 0; j <= preset.gridY; ++j)
        for (int k = 0; k <= preset.gridX; ++k)
        {
            const float u = static_cast<float>(k) / static_cast<float>(preset.gridX);
            const float v = static_cast<float>(j) / static_cast<float>(preset.gridY);
            // The second call swaps u and v: each wave runs along its own axis and is shifted by
            // the position on the other.
            vertices[i++] = Vector2(DistortionOffset(u, v, preset.amplitudeX, preset.frequencyX,
                                                     preset.lengthX, preset.phaseOffsetX, time),
                                    DistortionOffset(v, u, preset.amplitudeY, preset.frequencyY,
                                                     preset.lengthY, preset.phaseOffsetY, time));
        }
}

void DistortionGrid::Draw(Canvas& canvas, Material* image, Color color, const Rect& source,
                          const Rect& destination) const
{
    const int gx = preset.gridX;
    const int gy = preset.gridY;
    const float cellW = destination.w / static_cast<float>(gx);
    const float cellH = destination.h / static_cast<float>(gy);
    const auto sourceAt = [&](int index)
    {
        const Vector2& v = vertices[static_cast<size_t>(index)];
        return Vector2(v.x * source.w + source.x, v.y * source.h + source.y);
    };
    for (int i = 0; i < gy; ++i)
        for (int j = 0; j < gx; ++j)
        {
            // A row holds gx + 1 vertices: with gx = 2, the cell i = 1, j = 1 has f = 4 and uses
            // vertices 4, 7, 8 and 5.
            const int f = i * (gx + 1) + j;
            // Top-left, bottom-left, bottom-right, top-right.
            const Vector2 from[4] = {sourceAt(f), sourceAt(f + gx + 1), sourceAt(f + gx + 2),
                                     sourceAt(f + 1)};
            const float left = destination.x + j * cellW;
            // The same formula as the next cell's left edge, so neighbouring quads meet exactly.
            const float right = destination.x + (j + 1) * cellW;
            const float top = destination.y + i * cellH;
            const float bottom = destination.y + (i + 1) * cellH;
            const Vector2 to[4] = {Vector2(left, top), Vector2(left, bottom),
                                   Vector2(right, bottom), Vector2(right, top)};
            canvas.AddQuad(image, to, color, from);
        }
}
