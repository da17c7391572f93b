#pragma once

// Small text helpers used all over the program: splitting at delimiter
// characters, trimming white space and printf-style formatting of narrow and
// wide text through the framework's own bounded, type-safe formatter.

#include "framework/core/Array.h"
#include "framework/core/Format.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"

// A wide formatted text holds at most this many units; longer results are cut
// there (the terminator of the old fixed buffer took the 2048th place).
constexpr int FormatWideLimit = 2047;

// Cuts the text at every character of `delimiters`: "a,,b" gives a, an empty
// piece and b; ",a" gives an empty piece and a; "a," gives a only; "" gives none.
void SplitWide(Array<WString>& pieces, const WString& text, const char16_t* delimiters);
void SplitString(Array<String>& pieces, const String& text, const char* delimiters);
Array<WString> SplitWide(const WString& text, const char16_t* delimiters);
Array<String> SplitString(const String& text, const char* delimiters);

// A copy without leading and trailing white space (the C locale's: ASCII only).
WString TrimWide(const WString& text);

// The wide form cuts its result at FormatWideLimit units and logs the first cut.
WString FormatWideV(const char16_t* format, FormatArgs args);
String FormatStringV(const char* format, FormatArgs args);

template <typename... A>
WString FormatWide(const char16_t* format, const A&... args)
{
    if constexpr (sizeof...(A) == 0)
        return FormatWideV(format, FormatArgs());
    else
    {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatWideV(format, FormatArgs(list));
    }
}

template <typename... A>
String FormatString(const char* format, const A&... args)
{
    if constexpr (sizeof...(A) == 0)
        return FormatStringV(format, FormatArgs());
    else
    {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatStringV(format, FormatArgs(list));
    }
}

// For formats that come from data (texts of the text table): when the
// format's conversions do not fit the arguments given, the format is returned
// as it stands and the log says so, so a stray "%s" in a translation can never
// read the wrong argument.
WString FormatWideCheckedV(const WString& format, FormatArgs args);

template <typename... A>
WString FormatWideChecked(const WString& format, const A&... args)
{
    if constexpr (sizeof...(A) == 0)
        return FormatWideCheckedV(format, FormatArgs());
    else
    {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatWideCheckedV(format, FormatArgs(list));
    }
}
