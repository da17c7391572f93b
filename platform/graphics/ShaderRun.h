#pragma once

// Running a decoded ps.1.1 program. The rasteriser runs every pixel of a
// shaded draw (a greyed site, a building growing out of its pit) through it,
// so the program is run over a run of pixels, four pixels to a vector; the
// channel-by-channel reading of each instruction for one pixel is kept beside
// it as the reference the faster one must match byte for byte.

#include <cstdint>

namespace platform
{

struct ShaderProgram;

// What a program reads: its colours and its textures' texels (B, G, R, A
// words; a texture the program does not sample reads as anything).
struct ShaderInputs
{
    uint32_t diffuse = 0;
    uint32_t specular = 0;
    uint32_t tex[4] = {};
};

// The colour r0 ends with, as a B, G, R, A word: each channel clamped to
// 0..1 and rounded to 0..255. Every step computes in single precision and
// clamps to -1..1, as the program's registers hold.
uint32_t RunShaderReference(const ShaderProgram& program, const ShaderInputs& in);

// A run of pixels' inputs, the run's words side by side per input.
constexpr int kShaderRunPixels = 64;
struct ShaderRunInputs
{
    int count = 0; // pixels filled, at most kShaderRunPixels
    alignas(16) uint32_t diffuse[kShaderRunPixels];
    alignas(16) uint32_t specular[kShaderRunPixels];
    alignas(16) uint32_t tex[4][kShaderRunPixels];
};

// Whether RunShaderSpan takes the program: its co-issued groups fit the
// registers a run keeps and its constants are finite numbers. Others are run
// a pixel at a time by the reference.
bool RunsASpanAtATime(const ShaderProgram& program);
// Pixels 0 .. in.count - 1 of the run shaded into out (B, G, R, A words), the
// reference's bytes: each instruction is decoded once for the run and
// applied four pixels at a time. Without vectors, the reference per pixel.
void RunShaderSpan(const ShaderProgram& program, const ShaderRunInputs& in, uint32_t* out);

} // namespace platform
