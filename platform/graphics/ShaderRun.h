#pragma once

// Running a decoded ps.1.1 program for one pixel. The rasteriser's general
// path runs every pixel of a shaded draw (a greyed site, a building growing
// out of its pit) through it, so the program's work is done four channels at
// a time; the channel-by-channel reading of each instruction is kept beside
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
// The same, four channels at a time where the processor has vectors.
uint32_t RunShader(const ShaderProgram& program, const ShaderInputs& in);

} // namespace platform
