#pragma once

#include "framework/core/Array.h"
#include "framework/core/WString.h"

#include <cstdint>

class Font;

// One wrapped line: it points into the caller's text and is valid only as
// long as that text is.
struct TextLine
{
    const char16_t* start = nullptr;
    int32_t length = 0;
    float width = 0.0f;
};

// Cuts the zero-terminated text into lines no wider than maxWidth pixels,
// appends them and returns the Array's count. Western rules break between
// words; when the text table has switched Japanese text on, the Japanese rules
// break between characters.
int BreakTextLines(const char16_t* text, const Font& font, int maxWidth, Array<TextLine>& lines);
int BreakTextLines(const WString& text, const Font& font, int maxWidth, Array<TextLine>& lines);
// The lines would point into a temporary that is gone when the call returns.
int BreakTextLines(WString&& text, const Font& font, int maxWidth, Array<TextLine>& lines) = delete;

// Breaks only between segments of spaces followed by a word; a word wider than
// the maximum stands alone on its line. Widths include kerning and the spacing
// after each character; a line may not reach the maximum.
int BreakTextLinesWestern(const char16_t* text, const Font& font, int maxWidth,
                          Array<TextLine>& lines);
// Breaks between characters where the Japanese line-breaking rules allow it.
// Widths are plain advances; a line may reach the maximum.
int BreakTextLinesJapanese(const char16_t* text, const Font& font, int maxWidth,
                           Array<TextLine>& lines);

// 4 Latin letters, 5 digits, 6 CJK ideographs, 7 hiragana, 8 katakana, 0 other.
int GetJapaneseCharClass(char16_t c);
// Closing brackets, punctuation and small kana, which never start a line.
bool CannotBeginLine(char16_t c);
// Opening brackets and quotes, which never end a line.
bool CannotEndLine(char16_t c);
// Dashes, ellipses and repeat marks, which stay with the character after them.
bool BindsToNextChar(char16_t c);
