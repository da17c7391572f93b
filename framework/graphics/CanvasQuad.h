#pragma once

// The records the canvas hands to the graphics interface, and the vertex
// layouts the renderer writes into the device's vertex buffers.

#include "framework/core/Color.h"

#include <cstdint>

// Corners in back-buffer pixels in the order top-left, bottom-left,
// bottom-right, top-right of the source image; texture coordinates in texels of
// the source image, same order.
struct CanvasQuad
{
    float x[4] = {};
    float y[4] = {};
    float u[4] = {};
    float v[4] = {};
    Color color = Color::White();             // multiplied with the texture
    Color secondaryColor = Color(0, 0, 0, 0); // used by the colour modes
};

// A quad with a second (mask) texture; each set of texture coordinates is in
// texels of its own texture.
struct CanvasQuadEx
{
    float x[4] = {};
    float y[4] = {};
    float u[4] = {};
    float v[4] = {};
    float u2[4] = {};
    float v2[4] = {};
    Color color = Color::White();
    Color secondaryColor = Color(0, 0, 0, 0);
};

struct CanvasLine
{
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
    Color color1 = Color::White();
    Color color2 = Color::White();
};

// Vertex format 0x1C4: position with reciprocal w, diffuse, specular, one
// texture coordinate set (normalised 0..1). 32 bytes.
struct QuadVertex
{
    float x;
    float y;
    float z;
    float rhw;
    uint32_t diffuse;
    uint32_t specular;
    float u;
    float v;
};
static_assert(sizeof(QuadVertex) == 32);

// Vertex format 0x2C4: as QuadVertex with a second texture coordinate set. 40 bytes.
struct QuadVertexEx
{
    float x;
    float y;
    float z;
    float rhw;
    uint32_t diffuse;
    uint32_t specular;
    float u;
    float v;
    float u2;
    float v2;
};
static_assert(sizeof(QuadVertexEx) == 40);

constexpr uint32_t kQuadVertexFormat = 0x1C4;
constexpr uint32_t kQuadVertexExFormat = 0x2C4;
