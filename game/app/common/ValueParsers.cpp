/*
 * Turns the text values of data files into numbers, points, colours and lists. The fixed-size
 * parsers fill an array with defaults and let a scanner overwrite as many leading entries as it
 * can read, so a short or damaged text keeps the remaining defaults. The list parsers split the
 * text first and then scan the pieces one by one with the same functions.
 */
#include "game/app/common/ValueParsers.h"

#include "framework/core/TextConversion.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/ItemType.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
// Reads numbers one after another from the ASCII form of a wide text, as a
// scanf format of consecutive "%i" or "%f" conversions would; both skip
// leading white space, so the spaces between them need no handling.
class NumberScanner
{
public:
    explicit NumberScanner(const WString& text) : ascii(WideToAscii(text)), position(ascii.c_str())
    {
    }

    bool ReadInt(int& value)
    {
        char* end = nullptr;
        // Base 0 lets the prefix choose the base: "0x1F" reads as 31 and "010" as 8.
        const long long v = std::strtoll(position, &end, 0);
        // An unmoved end means that no number stood here; value is left untouched, which the
        // callers' defaults rely on.
        if (end == position)
            return false;
        position = end;
        // scanf stores the low 32 bits of what it read.
        value = static_cast<int>(static_cast<uint32_t>(static_cast<unsigned long long>(v)));
        return true;
    }

    bool ReadFloat(float& value)
    {
        char* end = nullptr;
        const float v = std::strtof(position, &end);
        if (end == position)
            return false;
        position = end;
        value = v;
        return true;
    }

private:
    // Must stay declared before position, which is initialized from its buffer and points into it
    // for the scanner's life.
    String ascii;
    const char* position;
};
} // namespace

int ScanInts(const WString& text, int* values, int count)
{
    NumberScanner scanner(text);
    int read = 0;
    // A comma is not skipped: "4,5" yields 4 and then stops, so ParsePoint returns (4, 0) for it.
    while (read < count && scanner.ReadInt(values[read]))
        ++read;
    return read;
}

int ScanFloats(const WString& text, float* values, int count)
{
    NumberScanner scanner(text);
    int read = 0;
    while (read < count && scanner.ReadFloat(values[read]))
        ++read;
    return read;
}

int FloatToIntTruncated(float value)
{
    if (std::isnan(value))
        return 0;
    // The largest int has no exact float; the nearest is 2147483648, already one too many, hence
    // the comparison with >=.
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int>(value);
}

bool ParseBool(const WString& text)
{
    return text.CompareNoCase(u"true") == 0;
}

IntPoint ParsePoint(const WString& text)
{
    int v[2] = {0, 0};
    ScanInts(text, v, 2);
    return IntPoint(v[0], v[1]);
}

IntPoint ParseIntPair(const WString& text)
{
    return ParsePoint(text);
}

Vector2 ParseVector(const WString& text)
{
    float v[2] = {0.0f, 0.0f};
    ScanFloats(text, v, 2);
    return Vector2(v[0], v[1]);
}

Vector2 ParseFloatPair(const WString& text)
{
    return ParseVector(text);
}

Rect ParseRect(const WString& text)
{
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ScanFloats(text, v, 4);
    return Rect(v[0], v[1], v[2], v[3]);
}

Color ParseColor(const WString& text)
{
    // "10 20 30" keeps the last default and gives an alpha of 255.
    int v[4] = {255, 255, 255, 255};
    ScanInts(text, v, 4);
    return Color(v[0], v[1], v[2], v[3]);
}

Array<int> ParseIntList(const WString& text)
{
    Array<int> list;
    const Array<WString> pieces = SplitWide(text, u",");
    list.Reserve(pieces.GetCount());
    for (const WString& piece : pieces)
    {
        // Declared inside the loop so that an unreadable piece gives 0 instead of repeating the
        // previous number: "1,,3" becomes 1, 0, 3.
        int value = 0;
        ScanInts(piece, &value, 1);
        list.Add(value);
    }
    return list;
}

Array<float> ParseFloatList(const WString& text)
{
    Array<float> list;
    const Array<WString> pieces = SplitWide(text, u",");
    list.Reserve(pieces.GetCount());
    for (const WString& piece : pieces)
    {
        float value = 0.0f;
        ScanFloats(piece, &value, 1);
        list.Add(value);
    }
    return list;
}

AmountList ParseResourceList(const WString& text)
{
    AmountList list;
    for (const WString& piece : SplitWide(text, u","))
    {
        const Array<WString> parts = SplitWide(piece, u":");
        // Guards the access to parts[0] below.
        if (parts.IsEmpty())
            continue;
        const int type = ParseItemType(TrimWide(parts[0]));
        // A name without ":count" keeps 0 and is dropped by the test below. From
        // "Gold:5,Wood:0,Gold" only Gold with 5 is added; a negative count passes.
        int count = 0;
        if (parts.GetCount() > 1)
            ScanInts(parts[1], &count, 1);
        if (count != 0 && type != ItemType::None)
            list.Add(type, count);
    }
    return list;
}
