#pragma once
class WString;

struct IntRange
{
    IntRange() = default;
    IntRange(int min, int max) : min(min), max(max) {}

    // min + RandomInt(max - min + 1); with max < min it gives min.
    int GetRandom() const;
    // Reads one or two integers with the "%i" rules (a leading 0 is octal, 0x
    // hexadecimal): the first starts at the first '-' or digit; the second,
    // if any, at the next '-' or digit after the run of '-' and digits that
    // holds the first. One number gives min = max; "3-5" gives 3..3.
    void Parse(const WString& text);

    int min = 0;
    int max = 0;
};
