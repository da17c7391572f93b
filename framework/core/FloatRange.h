/*
 * Keeps a pair of float bounds and hands them to RandomFloat.
 */
#pragma once
#include "framework/core/Random.h"

struct FloatRange
{
    FloatRange(float min, float max) : min(min), max(max) {}

    float GetRandom() const { return RandomFloat(min, max); }

    float min, max;
};
