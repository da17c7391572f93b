#pragma once
// sin of each whole degree 0..449, rounded to six decimals; the cosine of a
// whole angle a is entry a + 90.
inline constexpr int kSineTableSize = 450;

const float* GetSineTable();

// Sine and cosine of a whole-degree angle. The angle is first brought into
// 0..359: a negative a becomes (360 - (-a mod 360)) mod 360, one above 359
// becomes a mod 360.
void SinCosDegrees(int angle, float& sine, float& cosine);
