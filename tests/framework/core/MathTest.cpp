/*
 * Fixes the exact numbers of the math helpers: sine table, rounding, random sequence, rectangles,
 * colors, vectors, matrices and parsed ranges. Most tests compare tables or small hand-worked
 * cases, with a tolerance where float rounding makes exact equality too strict. Edge rules get the
 * closest attention, such as which borders count as inside, where halves round to, and what stays
 * unchanged after bad input. The random generator has one shared state, so its test seeds it
 * before relying on particular values.
 */
#include "framework/core/Color.h"
#include "framework/core/FloatRange.h"
#include "framework/core/IntRange.h"
#include "framework/core/IntRect.h"
#include "framework/core/MathUtils.h"
#include "framework/core/Matrix3.h"
#include "framework/core/Random.h"
#include "framework/core/Rect.h"
#include "framework/core/SineTable.h"
#include "framework/core/Vector2.h"
#include "framework/core/Vector3.h"
#include "framework/core/WString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

TEST(Math, SinCosDegreesTable)
{
    struct Case
    {
        int angle;
        float sine, cosine;
    };
    const float s89 = GetSineTable()[89];
    // The cosine is the sine entry 90 places further on. 449 wraps to 89, so its cosine is entry
    // 179; -1 wraps to 359, so its cosine is entry 449.
    const Case cases[] = {
        {0, 0, 1},
        {360, 0, 1},
        {720, 0, 1},
        {-360, 0, 1},
        {90, 1, 0},
        {-90, -1, 0},
        {180, 0, -1},
        {270, -1, 0},
        {449, s89, GetSineTable()[179]},
        {-1, GetSineTable()[359], GetSineTable()[449]},
    };
    for (const Case& c : cases)
    {
        // Both outputs start at 9, outside the range of a sine, so that a value left unset would
        // fail.
        float s = 9, co = 9;
        SinCosDegrees(c.angle, s, co);
        EXPECT_FLOAT_EQ(s, c.sine) << c.angle;
        EXPECT_NEAR(co, c.cosine, 1e-6) << c.angle;
    }
    EXPECT_FLOAT_EQ(GetSineTable()[90], 1.0f);
    EXPECT_FLOAT_EQ(GetSineTable()[30], 0.5f);
    EXPECT_FLOAT_EQ(GetSineTable()[1], 0.017452f); // six decimals
    // The table runs on past 359 and repeats its first 90 entries, so a cosine can be read at
    // angle + 90 without wrapping a second time.
    for (int i = 0; i < 90; ++i)
        EXPECT_EQ(GetSineTable()[i], GetSineTable()[i + 360]);
    float s, c;
    // INT_MIN has no positive counterpart in int, so merely negating it to wrap the angle would
    // overflow.
    SinCosDegrees(INT_MIN, s, c); // must not overflow
    EXPECT_LE(std::fabs(s), 1.0f);
}

TEST(Math, RoundClampMinMaxTable)
{
    struct Case
    {
        float in, out;
    };
    // Halves round away from zero: 2.5 to 3 and -2.5 to -3.
    const Case rounds[] = {{2.5f, 3}, {-2.5f, -3}, {-0.4f, 0}, {0.49f, 0}, {1.5f, 2}, {-1.6f, -2}};
    for (const Case& c : rounds)
        EXPECT_EQ(Round(c.in), c.out) << c.in;
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(Clamp(-1, 0, 3), 0);
    EXPECT_EQ(Clamp(2, 5, 1), 5) << "lower bound tested first";
    EXPECT_FLOAT_EQ(Clamp(0.5f, 0.0f, 1.0f), 0.5f);
    EXPECT_EQ(Min(1, 2), 1);
    EXPECT_EQ(Max(1, 2), 2);
    EXPECT_FLOAT_EQ(Lerp(2, 4, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(DegToRad(180), 3.1415926f);
}

TEST(Math, RandomSequenceIsTheClassic15BitGenerator)
{
    SeedRandom(1);
    // state = state * 214013 + 2531011, result bits 16-30.
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected)
        EXPECT_EQ(RandomNext(), e);

    SeedRandom(1234);
    int first = RandomNext();
    SeedRandom(1234);
    EXPECT_EQ(RandomInt(0), 0);
    EXPECT_EQ(RandomInt(-3), 0);
    EXPECT_EQ(RandomNext(), first) << "RandomInt(n <= 0) does not draw";

    for (int i = 0; i < 1000; ++i)
    {
        EXPECT_EQ(RandomInt(1), 0);
        float r = Random01();
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 1.0f);
        int v = RandomInt(7);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
        float f = RandomFloat(2, 3);
        EXPECT_GE(f, 2.0f);
        // The upper end itself is allowed, since float rounding can reach it.
        EXPECT_LE(f, 3.0f);
    }
    EXPECT_EQ(IntRange(5, 2).GetRandom(), 5) << "max < min gives min";
    // Both ends of an IntRange can be drawn, unlike RandomInt(7), which stops at 6.
    int r = IntRange(3, 4).GetRandom();
    EXPECT_TRUE(r == 3 || r == 4);
    float fr = FloatRange(1, 1).GetRandom();
    EXPECT_FLOAT_EQ(fr, 1.0f);
}

TEST(Math, RectEdgesAndIntersection)
{
    // The arguments are x, y, width and height, so the far corner is (40, 60). Rect counts its
    // right and bottom edges as inside.
    Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.Contains(40.0f, 60.0f));
    EXPECT_TRUE(r.Contains(10.0f, 20.0f));
    EXPECT_FALSE(r.Contains(40.1f, 60.0f));
    EXPECT_TRUE(r.Contains(IntPoint(40, 60)));
    EXPECT_TRUE(r.Contains(Vector2(25, 30)));
    EXPECT_TRUE(Rect(-1, -1, 0, 0).Contains(-1.0f, -1.0f));

    // With the same numbers an IntRect leaves out its far edges: x runs from 10 to 39 and y from
    // 20 to 59.
    IntRect ir(10, 20, 30, 40);
    EXPECT_TRUE(ir.Contains(39, 59));
    EXPECT_FALSE(ir.Contains(40, 20));
    EXPECT_FALSE(ir.Contains(10, 60));
    EXPECT_TRUE(ir.Contains(10, 20));

    // Rectangles that only touch give a strip of zero width at the shared edge, x = 10. Rectangles
    // that are apart give the rectangle of zeros.
    EXPECT_EQ(Rect(0, 0, 10, 10).Intersect(Rect(10, 0, 5, 5)), Rect(10, 0, 0, 5));
    EXPECT_EQ(Rect(0, 0, 10, 10).Intersect(Rect(20, 20, 5, 5)), Rect(0, 0, 0, 0));
    EXPECT_EQ(Rect(0, 0, 10, 10).Intersect(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    EXPECT_EQ(r.GetCenter(), Vector2(25, 40));
    EXPECT_EQ(r.GetPosition(), Vector2(10, 20));
    EXPECT_EQ(Rect(IntRect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
}

TEST(Math, ColorClampingLayoutAndConversions)
{
    // Components outside 0 to 255 are clamped and not wrapped: 300 becomes 255 and -5 becomes 0.
    Color c(300, -5, 128, 255);
    EXPECT_EQ(c.red, 255);
    EXPECT_EQ(c.green, 0);
    EXPECT_EQ(c.blue, 128);
    EXPECT_EQ(c.alpha, 255);
    Color layout(0x11, 0x22, 0x33, 0x44);
    uint32_t word;
    // The object's bytes must form the word alpha, red, green, blue from the top down, which on a
    // little-endian machine means blue comes first in memory. memcpy reads them without breaking
    // the aliasing rules.
    std::memcpy(&word, &layout, 4);
    EXPECT_EQ(word, 0x44112233u);
    EXPECT_EQ(layout.ToARGB(), 0x44112233u);
    EXPECT_EQ(Color::FromARGB(0x44112233u), layout);
    EXPECT_EQ(Color(c, 999).alpha, 255);
    EXPECT_EQ(Color(c, -1).alpha, 0);
    EXPECT_EQ(Color(c, 7).red, 255);
    EXPECT_EQ(Color::Yellow(10), Color(255, 255, 0, 10));
    EXPECT_EQ(Color::Magenta(1), Color(255, 0, 255, 1));
    EXPECT_EQ(Color::Black(), Color(0, 0, 0, 255));

    // Each of the 256 levels must survive the way to float and back; cutting off the fraction
    // instead of rounding could lose one.
    for (int v = 0; v < 256; ++v)
    {
        Color original(v, 255 - v, v / 2, v);
        EXPECT_EQ(Color(original.ToColorF()), original) << v;
    }
    // Darken takes 64 from red, green and blue and stops at 0: 200 becomes 136, while 50 and 64
    // become 0. Alpha is kept.
    Color dark = Color(200, 50, 64, 77).Darken();
    EXPECT_EQ(dark.red, 136);
    EXPECT_EQ(dark.green, 0);
    EXPECT_EQ(dark.blue, 0);
    EXPECT_EQ(dark.alpha, 77);
    // Out-of-range floats are clamped, and 0.5 gives 127.5, which rounds up to 128.
    EXPECT_EQ(Color(ColorF(-1, 2, 0.5f, 1)), Color(0, 255, 128, 255));
}

TEST(Math, VectorOperations)
{
    Vector2 zero;
    // A zero vector has no direction; it must stay as it is and not be divided by its length.
    EXPECT_EQ(zero.Normalize(), 0.0f);
    EXPECT_EQ(zero, Vector2(0, 0));
    Vector2 v(3, 4);
    EXPECT_FLOAT_EQ(v.Length(), 5);
    // Normalize returns the length from before the call, and v is then (3/5, 4/5).
    EXPECT_FLOAT_EQ(v.Normalize(), 5);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(Distance(Vector2(1, 1), Vector2(4, 5)), 5);
    Vector2 r(1, 0);
    r.Rotate(DegToRad(90));
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 1, 1e-6);
    EXPECT_EQ(Vector2(2.5f, -2.5f).Rounded(), Vector2(3, -3));
    EXPECT_EQ(Vector2(2.5f, -0.4f).ToPoint(), IntPoint(3, 0));
    EXPECT_EQ(Vector2(IntPoint(2, 3)) * 2 + Vector2(1, 1), Vector2(5, 7));

    Vector2 p(7, 8);
    p.Parse(u" 1.5  -2");
    EXPECT_EQ(p, Vector2(1.5f, -2));
    p.Parse(u"4");
    EXPECT_EQ(p, Vector2(4, -2)) << "an unreadable y stays";
    // Reading stops at the unreadable x, so the 9 is not taken for y and both values stay.
    p.Parse(u"x 9");
    EXPECT_EQ(p, Vector2(4, -2));
}

TEST(Math, MatrixRowVectorConvention)
{
    // Vectors are rows and stand on the left of the matrix; with a column convention the turns
    // below would go the other way.
    Vector3 v(0, 0, 1);
    Vector3 turned = v * Matrix3::RotationY(DegToRad(90));
    EXPECT_NEAR(turned.x, 1, 1e-6);
    EXPECT_NEAR(turned.z, 0, 1e-6);
    Vector3 up = Vector3(0, 1, 0) * Matrix3::RotationX(DegToRad(90));
    EXPECT_NEAR(up.z, 1, 1e-6);
    // Each result is the row times one column: x = 1*1 + 2*4 + 3*7 = 30, and likewise 36 and 42.
    Vector3 m = Vector3(1, 2, 3) * Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_FLOAT_EQ(m.x, 30);
    EXPECT_FLOAT_EQ(m.y, 36);
    EXPECT_FLOAT_EQ(m.z, 42);
    // Translation then scale: the left factor acts first.
    Matrix3 t = Matrix3::Translation(1, 2) * Matrix3::Scaling(10, 10);
    // The origin moves to (1, 2) and is then scaled to (10, 20). In the opposite order it would
    // end at (1, 2).
    EXPECT_EQ(t.TransformPoint(Vector2(0, 0)), Vector2(10, 20));
    Vector2 cw = Matrix3::RotationZ(DegToRad(90)).TransformPoint(Vector2(1, 0));
    EXPECT_NEAR(cw.x, 0, 1e-6);
    EXPECT_NEAR(cw.y, 1, 1e-6);
}

TEST(Math, IntRangeParseTable)
{
    struct Case
    {
        const char16_t* text;
        int min, max;
    };
    // A single number fills both ends, and text without one gives 0 and 0. In "3-5" the minus
    // belongs to the same run as the 3, so no second number is left and the range is 3 to 3. A
    // leading zero means octal, so "010" is 8.
    const Case cases[] = {
        {u"3 5", 3, 5}, {u"3,5", 3, 5}, {u"4", 4, 4},     {u"3-5", 3, 3},  {u"x", 0, 0},
        {u"010", 8, 8}, {u"", 0, 0},    {u"-2 7", -2, 7}, {u"a1b2", 1, 2}, {u"0x10", 16, 10},
    };
    // "0x10": "%i" reads 16, but the run of '-' and digits ends at the 'x',
    // so "10" is read again as the second number.
    for (const Case& c : cases)
    {
        // Starting at 9 shows that Parse sets both ends even when the text holds no number.
        IntRange r(9, 9);
        r.Parse(c.text);
        EXPECT_EQ(r.min, c.min);
        EXPECT_EQ(r.max, c.max);
    }
}
