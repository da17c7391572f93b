#pragma once
// Readers of the value forms that the game's data files use: points,
// rectangles, colours, lists and resource lists. Numbers follow the C scan
// conversions "%i" (0x hexadecimal and leading-zero octal too) and "%f";
// a parser never fails: what cannot be read keeps its default.
#include "framework/core/AmountList.h"
#include "framework/core/Array.h"
#include "framework/core/Color.h"
#include "framework/core/IntPoint.h"
#include "framework/core/Rect.h"
#include "framework/core/Vector2.h"
#include "framework/core/WString.h"

// True exactly when the text equals "true" ignoring case.
bool ParseBool(const WString& text);

// "%i %i"; a missing number is 0.
IntPoint ParsePoint(const WString& text);
IntPoint ParseIntPair(const WString& text);
// "%f %f"; a missing number is 0.
Vector2 ParseVector(const WString& text);
Vector2 ParseFloatPair(const WString& text);
// "%f %f %f %f" as x, y, width, height; a missing number is 0.
Rect ParseRect(const WString& text);
// "%i %i %i %i" as red, green, blue, alpha, each clamped to 0..255; a
// missing number is 255.
Color ParseColor(const WString& text);

// Pieces split at ','; empty pieces between commas are kept (and read as
// 0), an empty last piece is dropped.
Array<int> ParseIntList(const WString& text);
Array<float> ParseFloatList(const WString& text);
// Pieces "Name:count" split at ','; a piece adds its count to the list when
// the trimmed name is an item type and the count is not 0.
AmountList ParseResourceList(const WString& text);

// Reads up to `count` numbers one after the other as "%i %i ..." would:
// the reading stops at the first number that cannot be read, and every
// value not read keeps what it held. Returns how many were read.
int ScanInts(const WString& text, int* values, int count);
int ScanFloats(const WString& text, float* values, int count);

// A float truncated toward zero; NaN gives 0 and values beyond the int range
// give its ends (a plain conversion would be undefined there).
int FloatToIntTruncated(float value);
