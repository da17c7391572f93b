#pragma once
// Reading the decor's values back from a level save: a value no running
// decor could have written is a damaged save.
#include "framework/core/Exception.h"
#include "framework/text/TextUtils.h"
#include "game/level/GameStateDump.h"

#include <cmath>

namespace decorsave
{

inline float ReadFinite(GameStateDump& dump, const char* what)
{
    float value = 0.0f;
    dump.ReadInt(value);
    if (!std::isfinite(value))
        throw Exception(FormatString("Error reading game state dump: %s is not a number.", what));
    return value;
}

inline int32_t ReadInRange(GameStateDump& dump, int32_t low, int32_t high, const char* what)
{
    int32_t value = 0;
    dump.ReadInt(value);
    if (value < low || value > high)
        throw Exception(
            FormatString("Error reading game state dump: %s %i is out of range.", what, value));
    return value;
}

} // namespace decorsave
