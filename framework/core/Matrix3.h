#pragma once
// A 3 x 3 matrix stored row by row. Points are row vectors multiplied on the
// left (p' = p M), so in A * B the transform A acts first. The 2-D helpers
// use the third row for the translation.
#include "framework/core/MathUtils.h"
#include "framework/core/Vector2.h"

struct Matrix3
{
    Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
            float m22)
        : m00(m00), m01(m01), m02(m02), m10(m10), m11(m11), m12(m12), m20(m20), m21(m21), m22(m22)
    {
    }

    static Matrix3 Identity() { return Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1); }
    // Rows (1, 0, 0), (0, cos a, sin a), (0, -sin a, cos a); radians.
    static Matrix3 RotationX(float a)
    {
        float c = Cos(a), s = Sin(a);
        return Matrix3(1, 0, 0, 0, c, s, 0, -s, c);
    }
    // Rows (cos a, 0, -sin a), (0, 1, 0), (sin a, 0, cos a); radians.
    static Matrix3 RotationY(float a)
    {
        float c = Cos(a), s = Sin(a);
        return Matrix3(c, 0, -s, 0, 1, 0, s, 0, c);
    }
    // The 2-D rotation: with y pointing down the screen a positive angle
    // turns clockwise (x' = x cos a - y sin a, y' = x sin a + y cos a).
    static Matrix3 RotationZ(float a)
    {
        float c = Cos(a), s = Sin(a);
        return Matrix3(c, s, 0, -s, c, 0, 0, 0, 1);
    }
    static Matrix3 Translation(float x, float y) { return Matrix3(1, 0, 0, 0, 1, 0, x, y, 1); }
    static Matrix3 Scaling(float sx, float sy) { return Matrix3(sx, 0, 0, 0, sy, 0, 0, 0, 1); }

    Matrix3 operator*(const Matrix3& b) const
    {
        return Matrix3(
            m00 * b.m00 + m01 * b.m10 + m02 * b.m20, m00 * b.m01 + m01 * b.m11 + m02 * b.m21,
            m00 * b.m02 + m01 * b.m12 + m02 * b.m22, m10 * b.m00 + m11 * b.m10 + m12 * b.m20,
            m10 * b.m01 + m11 * b.m11 + m12 * b.m21, m10 * b.m02 + m11 * b.m12 + m12 * b.m22,
            m20 * b.m00 + m21 * b.m10 + m22 * b.m20, m20 * b.m01 + m21 * b.m11 + m22 * b.m21,
            m20 * b.m02 + m21 * b.m12 + m22 * b.m22);
    }

    // The 2-D point (x, y, 1) through the matrix (no perspective divide).
    Vector2 TransformPoint(const Vector2& p) const
    {
        return Vector2(p.x * m00 + p.y * m10 + m20, p.x * m01 + p.y * m11 + m21);
    }

    bool operator==(const Matrix3&) const = default;

    float m00, m01, m02;
    float m10, m11, m12;
    float m20, m21, m22;
};
