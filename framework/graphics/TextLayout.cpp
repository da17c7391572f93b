/*
 * Wraps zero-terminated UTF-16 text into lines measured with a font, and draws such lines aligned
 * inside a rectangle. BreakTextLines picks the Western or the Japanese breaker from the text
 * table's setting; both append records that point into the caller's text. The Japanese breaker
 * gathers characters into unbreakable segments with the help of the character classes and the
 * range tables. Font::DrawTextInRect breaks the text before it draws, because vertical alignment
 * needs the number of lines.
 */
#include "framework/graphics/TextLayout.h"

#include "framework/core/MathUtils.h"
#include "framework/graphics/Font.h"
#include "framework/text/TextTable.h"

#include <algorithm>
#include <iterator>

namespace
{
// Both ends are inclusive, so a single character has first equal to last.
struct CharRange
{
    char16_t first;
    char16_t last;
};

// Binary search, so the ranges must be sorted and must not overlap. For U+3042 in kCannotBegin the
// first range not ending before it is 3043 to 3043, which starts after it, so the answer is false.
bool InRanges(const CharRange* begin, const CharRange* end, char16_t c)
{
    // The tables are sorted: find the first range that does not end before c.
    const CharRange* it =
        std::lower_bound(begin, end, c, [](const CharRange& r, char16_t v) { return r.last < v; });
    return it != end && it->first <= c;
}

// Must stay in ascending order for InRanges. The space is in the first range, but the Japanese
// breaker deals with spaces before it asks this table.
constexpr CharRange kCannotBegin[] = {
    {0x0020, 0x0021}, {0x0029, 0x0029}, {0x002C, 0x002C}, {0x002E, 0x002E}, {0x003A, 0x003B},
    {0x003F, 0x003F}, {0x005D, 0x005D}, {0x00BB, 0x00BB}, {0x2010, 0x2010}, {0x2013, 0x2013},
    {0x2019, 0x2019}, {0x201D, 0x201D}, {0x203C, 0x203C}, {0x2047, 0x2049}, {0x3001, 0x3002},
    {0x3005, 0x3005}, {0x3009, 0x3009}, {0x300B, 0x300B}, {0x300D, 0x300D}, {0x300F, 0x300F},
    {0x3011, 0x3011}, {0x3015, 0x3015}, {0x3017, 0x3017}, {0x3019, 0x3019}, {0x301C, 0x301C},
    {0x301F, 0x301F}, {0x303B, 0x303B}, {0x3041, 0x3041}, {0x3043, 0x3043}, {0x3045, 0x3045},
    {0x3047, 0x3047}, {0x3049, 0x3049}, {0x3063, 0x3063}, {0x3083, 0x3083}, {0x3085, 0x3085},
    {0x3087, 0x3087}, {0x308E, 0x308E}, {0x3095, 0x3096}, {0x30A0, 0x30A1}, {0x30A3, 0x30A3},
    {0x30A5, 0x30A5}, {0x30A7, 0x30A7}, {0x30A9, 0x30A9}, {0x30C3, 0x30C3}, {0x30E3, 0x30E3},
    {0x30E5, 0x30E5}, {0x30E7, 0x30E7}, {0x30EE, 0x30EE}, {0x30F5, 0x30F6}, {0x30FB, 0x30FE},
    {0x31F0, 0x31FF}, {0xFF01, 0xFF01}, {0xFF09, 0xFF09}, {0xFF0C, 0xFF0C}, {0xFF0E, 0xFF0E},
    {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F}, {0xFF3D, 0xFF3D}, {0xFF5D, 0xFF5D}, {0xFF60, 0xFF60},
};

constexpr CharRange kCannotEnd[] = {
    {0x0028, 0x0028}, {0x005B, 0x005B}, {0x00AB, 0x00AB}, {0x2018, 0x2018}, {0x201C, 0x201C},
    {0x3008, 0x3008}, {0x300A, 0x300A}, {0x300C, 0x300C}, {0x300E, 0x300E}, {0x3010, 0x3010},
    {0x3014, 0x3014}, {0x3016, 0x3016}, {0x3018, 0x3018}, {0x301D, 0x301D}, {0xFF08, 0xFF08},
    {0xFF3B, 0xFF3B}, {0xFF5B, 0xFF5B}, {0xFF5F, 0xFF5F},
};

constexpr CharRange kBindsToNext[] = {
    {0x2014, 0x2014},
    {0x2025, 0x2026},
    {0x3033, 0x3035},
};

// ASCII letters and their full-width forms, so both fall into class 4.
constexpr CharRange kLatin[] = {
    {0x0041, 0x005A}, {0x0061, 0x007A}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A}};
constexpr CharRange kDigits[] = {{0x0030, 0x0039}, {0xFF10, 0xFF19}};

// Whether a character of class k may follow one of class previous inside one
// unbreakable segment.
bool JoinsAfter(int k, int previous)
{
    // The relation has a direction: hiragana may follow an ideograph (7 after 6), which keeps an
    // ending with its stem, but an ideograph after hiragana does not join and so allows a break.
    switch (k)
    {
    case 4:
    case 5:
        return previous == 4 || previous == 5;
    // An ideograph stays with a number before it, but not with a Latin letter.
    case 6:
        return previous == 5 || previous == 6;
    case 7:
        return previous == 4 || previous == 6 || previous == 7 || previous == 8;
    case 8:
        return previous == 8;
    default:
        return false;
    }
}

// The end pointer is exclusive, so equal pointers make an empty line.
void AppendLine(Array<TextLine>& lines, const char16_t* start, const char16_t* end, float width)
{
    TextLine line;
    line.start = start;
    line.length = int32_t(end - start);
    line.width = width;
    lines.Add(line);
}
} // namespace

int GetJapaneseCharClass(char16_t c)
{
    if (InRanges(std::begin(kLatin), std::end(kLatin), c))
        return 4;
    if (InRanges(std::begin(kDigits), std::end(kDigits), c))
        return 5;
    // Ideographs outside this range, such as those of the extension blocks, get class 0 and join
    // nothing by class.
    if (c >= 0x4E00 && c <= 0x9FBF)
        return 6;
    if (c >= 0x3040 && c <= 0x309F)
        return 7;
    if (c >= 0x30A0 && c <= 0x30FF)
        return 8;
    return 0;
}

bool CannotBeginLine(char16_t c)
{
    return InRanges(std::begin(kCannotBegin), std::end(kCannotBegin), c);
}

bool CannotEndLine(char16_t c)
{
    return InRanges(std::begin(kCannotEnd), std::end(kCannotEnd), c);
}

bool BindsToNextChar(char16_t c)
{
    return InRanges(std::begin(kBindsToNext), std::end(kBindsToNext), c);
}

int BreakTextLines(const char16_t* text, const Font& font, int maxWidth, Array<TextLine>& lines)
{
    if (TextTable::IsJapaneseText())
        return BreakTextLinesJapanese(text, font, maxWidth, lines);
    return BreakTextLinesWestern(text, font, maxWidth, lines);
}

int BreakTextLines(const WString& text, const Font& font, int maxWidth, Array<TextLine>& lines)
{
    return BreakTextLines(text.c_str(), font, maxWidth, lines);
}

int BreakTextLinesWestern(const char16_t* text, const Font& font, int maxWidth,
                          Array<TextLine>& lines)
{
    // Null text and an empty string both append nothing here.
    if (text == nullptr)
        return lines.GetCount();
    // The advance of the character at q as the line measures it: kerned
    // against the character after it, plus the letter spacing.
    auto advance = [&font](const char16_t* q)
    { return float(font.GetCharAdvanceKerned(q[0], q[1]) + font.spacing); };

    const char16_t* p = text;
    // Each pass makes one line. A newline that ends the text adds no empty line after it, because
    // the loop then meets the terminator; two newlines in a row do give an empty line.
    while (*p != 0)
    {
        const char16_t* lineStart = p;
        int32_t length = 0;
        float width = 0.0f;
        while (*p != 0)
        {
            if (*p == u'\n')
            {
                // The newline is consumed but counted neither in the line's length nor in its
                // width.
                ++p;
                break;
            }
            const char16_t* q = p;
            float segmentWidth = 0.0f;
            // Codes from 1 to 0x20 other than the newline lead the word that follows, so a segment
            // may also be blanks alone before a newline or the end.
            while (*q != 0 && *q <= 0x20 && *q != u'\n')
                segmentWidth += advance(q++);
            while (*q > 0x20)
                segmentWidth += advance(q++);
            // The first segment is taken however wide it is, which guarantees progress. After that
            // the sum must stay below the maximum: with 60 used and a maximum of 100, a segment of
            // 39 fits and one of 40 goes to the next line.
            if (length > 0 && !(width + segmentWidth < float(maxWidth)))
            {
                // Spaces and tabs at the break belong to neither line, so the next line starts
                // with its word.
                while (*p == u' ' || *p == u'\t')
                    ++p;
                break;
            }
            length += int32_t(q - p);
            width += segmentWidth;
            p = q;
        }
        TextLine line;
        line.start = lineStart;
        line.length = length;
        line.width = width;
        lines.Add(line);
    }
    return lines.GetCount();
}

int BreakTextLinesJapanese(const char16_t* text, const Font& font, int maxWidth,
                           Array<TextLine>& lines)
{
    // An empty string still gives one empty line through the final AppendLine, unlike in the
    // Western breaker.
    if (text == nullptr)
        return lines.GetCount();
    // The text from lineStart to segmentStart is accepted for the current line and is committed
    // pixels wide; from segmentStart to p runs the pending segment, segmentWidth pixels wide.
    const char16_t* lineStart = text;
    const char16_t* segmentStart = text;
    int committed = 0;
    int segmentWidth = 0;
    int previousClass = 0;
    // True while the next character may not be parted from the one before it; it starts true
    // because no break is possible before a line's first character.
    bool joining = true;

    // A break opportunity before `at`: the pending segment either still fits
    // on the line or, when it is not the line's first, moves to a new line.
    auto closeSegment = [&]()
    {
        // With a maximum of 100 and 80 committed, a segment of 20 stays and one of 21 moves. The
        // line's first segment stays even when it is too wide, as no earlier break exists.
        if (segmentStart != lineStart && committed + segmentWidth > maxWidth)
        {
            AppendLine(lines, lineStart, segmentStart, float(committed));
            lineStart = segmentStart;
            committed = segmentWidth;
        }
        else
            committed += segmentWidth;
        segmentWidth = 0;
    };

    const char16_t* p = text;
    for (; *p != 0; ++p)
    {
        const char16_t c = *p;
        if (c == u'\n')
        {
            // Closing first can itself push out a full line, so one newline may append two lines.
            closeSegment();
            AppendLine(lines, lineStart, p, float(committed));
            lineStart = segmentStart = p + 1;
            committed = 0;
            previousClass = 0;
            joining = true;
            continue;
        }
        const int advance = font.GetCharAdvance(c);
        if (c == u' ')
        {
            // A space widens the pending segment and leaves joining and previousClass alone, so
            // the next character is judged against the one before the space.
            segmentWidth += advance;
            continue;
        }
        const int k = GetJapaneseCharClass(c);
        if (joining || CannotBeginLine(c))
        {
            // Taken without closing the segment, so the break can only fall before the whole
            // segment.
            segmentWidth += advance;
            joining = CannotEndLine(c);
            previousClass = k;
            continue;
        }
        if (BindsToNextChar(c))
        {
            // The character clings to the text before it too, so neither side of it offers a
            // break.
            segmentWidth += advance;
            joining = true;
            previousClass = k;
            continue;
        }
        if (JoinsAfter(k, previousClass))
        {
            segmentWidth += advance;
            joining = CannotEndLine(c);
            previousClass = k;
            continue;
        }
        // No rule forbids a break before c. The old segment must be settled before segmentStart
        // moves, since closeSegment may cut the line there.
        closeSegment();
        segmentStart = p;
        segmentWidth = advance;
        joining = CannotEndLine(c);
        previousClass = k;
    }
    // The end of the text closes the last segment as a newline would.
    closeSegment();
    AppendLine(lines, lineStart, p, float(committed));
    return lines.GetCount();
}

void Font::DrawTextInRect(const WString& text, const Rect& box, ImageDrawTarget& target,
                          Color colour, int flags, float lineSpacing) const
{
    // The negated comparisons turn away a NaN size as well as zero and negative ones.
    if (text.empty() || !(box.w > 0.0f) || !(box.h > 0.0f))
        return;
    Array<TextLine> lines;
    // The width is truncated, so a box 100.9 wide breaks at 100.
    const int n = BreakTextLines(text, *this, int(box.w), lines);
    // The block's height leaves the font's vspacing out, although each line
    // below moves down by it; texts laid out this way rely on that.
    const float block = float(n) * float(height) + float(n - 1) * lineSpacing;
    float y = box.y;
    // Bits 4 and 8 together centre the block, 8 alone puts it at the bottom, and other values
    // leave it at the top. Two lines of height 20 with spacing 4 make a block of 44, so in a box
    // 100 high the offsets are 28 and 56. A block taller than the box gets a negative offset and
    // starts above it.
    if ((flags & 12) == 12)
        y += Round((box.h - block) * 0.5f);
    else if ((flags & 12) == 8)
        y += Round(box.h - block);
    for (const TextLine& line : lines)
    {
        float x = box.x;
        // The two lowest bits work the same way across: 3 centres, 2 aligns right, and the rest
        // start at the left edge.
        if ((flags & 3) == 3)
            x += Round((box.w - line.width) * 0.5f);
        else if ((flags & 3) == 2)
            x += Round(box.w - line.width);
        DrawChars(target, x, y, line.start, line.length, colour);
        y += float(height) + lineSpacing + float(vspacing);
    }
}
