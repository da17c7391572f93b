#pragma once
#include "framework/core/Matrix3.h"

struct Vector3
{
    Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

    // The vector as a row times the matrix.
    Vector3 operator*(const Matrix3& m) const
    {
        return Vector3(x * m.m00 + y * m.m10 + z * m.m20, x * m.m01 + y * m.m11 + z * m.m21,
                       x * m.m02 + y * m.m12 + z * m.m22);
    }

    float x, y, z;
};
