#pragma once
// Compares a drawn picture with a reviewed PNG under the test folder, pixel
// for pixel.
//
// After a deliberate change to what is drawn, run the test once with
// TUMBLEROOT_UPDATE_GOLDEN=1 in the environment: the reviewed picture is
// rewritten from the drawn one (review the new picture before committing it).
// On a mismatch the drawn picture is written beside the test programs, under
// "golden-actual/", and the failure says where and names the first pixel that
// differs.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform
{
class DeviceSurface;
}

// Writes the drawn picture as a PNG file at the path given; false when it
// cannot. Tests pass the device's own writer, so that a rewritten reviewed
// picture has exactly the bytes the device gives.
using GoldenPngWriter = std::function<bool(const std::string& path)>;

// `pixels` are width x height values 0xAARRGGBB, row by row from the top;
// alpha is not compared (the reviewed pictures are RGB). `golden` is the
// reviewed picture's path.
testing::AssertionResult MatchesGoldenImage(const std::string& golden, int width, int height,
                                            const std::vector<uint32_t>& pixels,
                                            const GoldenPngWriter& writePng);

// The pixels of a drawn surface (the headless device's back buffer) in the
// layout above, as they stand.
std::vector<uint32_t> ReadBackBuffer(const platform::DeviceSurface& surface);
// The same with every pixel opaque: a draw leaves its own alpha in the back
// buffer, which the screen never shows.
std::vector<uint32_t> ReadBackBufferOpaque(const platform::DeviceSurface& surface);
// The pixel (x, y) of the surface, as it stands and opaque.
uint32_t BackBufferPixel(const platform::DeviceSurface& surface, int x, int y);
uint32_t BackBufferPixelOpaque(const platform::DeviceSurface& surface, int x, int y);
