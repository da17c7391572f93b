#pragma once

// Helpers that fill and copy surfaces: loading pixels of any format the image
// decoders produce (DXT1-5 included) into a surface, copying between surfaces
// with a filter, building a texture's mip chain, and the per-format conversions
// behind them.

#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/GraphicsTypes.h"

#include <cstdint>

namespace platform
{

// 32-bit B, G, R, A (as a little-endian word 0xAARRGGBB) from one pixel of the format.
void DecodeRow(Format format, const uint8_t* src, uint32_t* dst, int count);
// The pixels in the format's own layout (non-block formats only).
void EncodeRow(Format format, const uint32_t* src, uint8_t* dst, int count);
// One 4 x 4 block of a DXT format into 16 pixels, row by row.
void DecodeDxtBlock(Format format, const uint8_t* block, uint32_t out[16]);
// A pixel as the format would store it: precision dropped, opaque formats made opaque.
uint32_t QuantiseTo(Format format, uint32_t argb);

// Copies a source rectangle of pixels in memory into a rectangle of the surface
// (the whole surface when dstRect is null). ImageFilter::None copies without
// scaling to the destination's top-left, clipped; Point scales by nearest pixel;
// the others scale by area averaging.
Result LoadSurfaceFromMemory(DeviceSurface& dst, const IntRectLTRB* dstRect, const void* src,
                             Format srcFormat, uint32_t srcPitch, const IntRectLTRB& srcRect,
                             ImageFilter filter, uint32_t colorKey);
Result LoadSurfaceFromSurface(DeviceSurface& dst, const IntRectLTRB* dstRect,
                              const DeviceSurface& src, const IntRectLTRB* srcRect,
                              ImageFilter filter, uint32_t colorKey);
// Rebuilds every level below srcLevel from the one above it with a 2 x 2 box filter.
Result FilterTexture(DeviceTexture& texture, uint32_t srcLevel, ImageFilter filter);

} // namespace platform
