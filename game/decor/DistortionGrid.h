#pragma once
// A picture that waves like cloth: flags, tails, ropes and tapes. The picture
// is drawn as a grid of quads whose screen corners stay on a regular grid
// while their texture corners are moved by travelling cosine waves, one along
// each axis. The wave shapes are named presets read once at start-up from
// "Data/DistortionPresets.xml"; a user may also build a preset in code.
#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"

#include <vector>

class Canvas;
class Material;

// Amplitudes are fractions of the source rectangle (0.05 = 5 % of its width or
// height), frequencies waves per second, lengths fractions of the rectangle
// per wave, and phase offsets waves per unit of the other axis. All zero is
// the default preset: one cell, no waves.
struct DistortionPreset
{
    int gridX = 0;
    int gridY = 0;
    float amplitudeX = 0.0f;
    float frequencyX = 0.0f;
    float lengthX = 0.0f;
    float phaseOffsetX = 0.0f;
    float amplitudeY = 0.0f;
    float frequencyY = 0.0f;
    float lengthY = 0.0f;
    float phaseOffsetY = 0.0f;
};

// Reads the presets file into the table: every start element after the root,
// at any depth, is one preset named by the element (a later one of the same
// name replaces the earlier); attribute names match in any case. Errors are
// the XML reader's (logged once); what was read before stays. Safe to call
// from the loading thread while nothing reads the table yet.
void LoadDistortionPresets(const String& path);
// A copy of the preset of exactly this name, or of the default preset.
DistortionPreset FindDistortionPreset(const String& name);
// Empties the table (for tests and a new start of the loading).
void ClearDistortionPresets();

// a + cos(2 pi (a / length + b * phaseOffset + frequency * t)) * amplitude.
float DistortionOffset(float a, float b, float amplitude, float frequency, float length,
                       float phaseOffset, float t);

class DistortionGrid
{
public:
    // A file could ask for a grid of any size; beyond this many cells per axis
    // the picture looks no smoother and the vertex table would only waste
    // memory (or overflow its size).
    static constexpr int kMaxCells = 64;

    // The default preset, time 0.
    DistortionGrid();

    // Grid sizes below 1 become 1 (above kMaxCells, kMaxCells), lengths of 0
    // become 1.
    void SetPreset(const DistortionPreset& preset);
    void SetPresetByName(const String& name);

    // Advances the time and recomputes the vertices; the user calls it every
    // frame.
    void Update(float dt);
    // Draws the source part of the picture warped into the destination
    // rectangle: gridX x gridY quads, no texture change.
    void Draw(Canvas& canvas, Material* image, Color color, const Rect& source,
              const Rect& destination) const;

private:
    DistortionPreset preset;
    // The normalised source positions, (gridX + 1) x (gridY + 1), row by row.
    std::vector<Vector2> vertices;
    float time = 0.0f;
};
