#pragma once

#include "framework/core/WString.h"

#include <cstdint>

// Readers of attribute values that hold several numbers, with the meaning of
// the C scan conversions the data files were written for: "%i %i %i %i" and
// "%f %f". Each reads up to `maxCount` numbers separated by white space and
// returns how many it read; it stops at the first piece that is no number, so
// "1 2 x 4" reads two. Values beyond the int range are clamped.
int ScanInts(const WString& text, int32_t* out, int maxCount);
int ScanFloats(const WString& text, float* out, int maxCount);
