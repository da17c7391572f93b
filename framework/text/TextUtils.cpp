/*
 * Splits text at single-character delimiters, trims ASCII spaces and expands format templates. The
 * splitters that return an array wrap those that fill the caller's. Checked wide formatting tests
 * the template against its arguments before handing it to FormatWideV, which limits the length of
 * the result. The only state shared between calls is the flag that keeps the cut warning from
 * repeating.
 */
#include "framework/text/TextUtils.h"

#include "framework/core/Ascii.h"
#include "framework/core/Log.h"

#include <atomic>
#include <climits>
#include <cstring>

namespace
{

// The walk stops at the terminating zero, so a zero unit is never a delimiter and an empty list
// matches nothing. The list must not be null; SplitWide replaces a null one first.
bool IsDelimiter(char16_t c, const char16_t* delimiters)
{
    for (const char16_t* d = delimiters; *d != 0; ++d)
    {
        if (*d == c)
            return true;
    }
    return false;
}

std::atomic<bool> cutReported{false};

} // namespace

void SplitWide(Array<WString>& pieces, const WString& text, const char16_t* delimiters)
{
    pieces.RemoveAll();
    if (delimiters == nullptr)
        delimiters = u"";
    // Room for every piece at once: a long list grown step by step would move
    // all its strings at every step.
    size_t expected = 1;
    for (char16_t unit : text)
        expected += IsDelimiter(unit, delimiters) ? 1 : 0;
    // Reserve takes an int, so a larger count skips this step, which only saves moves.
    if (expected <= size_t(INT32_MAX))
        pieces.Reserve(static_cast<int>(expected));
    size_t cut = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (IsDelimiter(text[i], delimiters))
        {
            pieces.Add(WString(text, cut, i - cut));
            cut = i + 1;
        }
    }
    // Empty pieces are kept except after the last delimiter: "a,,b," split at "," gives "a", ""
    // and "b", and an empty text gives no pieces.
    if (cut < text.size())
        pieces.Add(WString(text, cut));
}

void SplitString(Array<String>& pieces, const String& text, const char* delimiters)
{
    pieces.RemoveAll();
    if (delimiters == nullptr)
        delimiters = "";
    const char* chars = text.c_str();
    const int length = text.GetLength();
    int expected = 1;
    // strchr also finds the terminating zero of the list, so without the second test a zero inside
    // the text would count as a delimiter. The splitting loop below must use the same condition.
    for (int i = 0; i < length; ++i)
        expected += std::strchr(delimiters, chars[i]) != nullptr && chars[i] != 0 ? 1 : 0;
    pieces.Reserve(expected);
    int cut = 0;
    for (int i = 0; i < length; ++i)
    {
        if (std::strchr(delimiters, chars[i]) != nullptr && chars[i] != 0)
        {
            pieces.Add(String(chars + cut, i - cut));
            cut = i + 1;
        }
    }
    if (cut < length)
        pieces.Add(String(chars + cut, length - cut));
}

Array<WString> SplitWide(const WString& text, const char16_t* delimiters)
{
    Array<WString> pieces;
    SplitWide(pieces, text, delimiters);
    return pieces;
}

Array<String> SplitString(const String& text, const char* delimiters)
{
    Array<String> pieces;
    SplitString(pieces, text, delimiters);
    return pieces;
}

WString TrimWide(const WString& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsAsciiSpace(text[begin]))
        ++begin;
    // Text made only of spaces has moved begin up to end, so this loop does not run and the result
    // is empty.
    while (end > begin && IsAsciiSpace(text[end - 1]))
        --end;
    return WString(text, begin, end - begin);
}

WString FormatWideV(const char16_t* format, FormatArgs args)
{
    // One unit more than allowed tells a cut result from one that just fits.
    WString result = FormatWithArgs(format, args, FormatWideLimit + 1);
    if (result.GetLength() > FormatWideLimit)
    {
        result.resize(FormatWideLimit);
        // exchange returns the previous value in one atomic step, so even with several threads
        // cutting texts at once only the first logs.
        if (!cutReported.exchange(true))
            LogPrintf("warning: a formatted text was cut at %i characters.\n", FormatWideLimit);
    }
    return result;
}

String FormatStringV(const char* format, FormatArgs args)
{
    return FormatWithArgs(format, args);
}

WString FormatWideCheckedV(const WString& format, FormatArgs args)
{
    // A template that fails the check is never expanded; it is returned whole, placeholders
    // included and without the length limit.
    if (FormatFits(format.c_str(), args))
        return FormatWideV(format.c_str(), args);
    LogPrintf("warning: '%ls': the text does not fit its arguments and is shown unformatted.\n",
              format);
    return format;
}
