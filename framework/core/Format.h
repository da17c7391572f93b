#pragma once
// Our own bounded printf-style formatter, narrow (String) and wide (WString).
// Arguments are passed type-safely as FormatArg values built from a parameter
// pack, never through C varargs, so a wrong argument cannot read the stack.
//
// Conversions: %d %i %u %o %x %X %c %s %f %F %e %E %g %G %p %%, the flags
// - + space # 0, widths and precisions (also given as * from an int argument)
// and the size prefixes hh h l ll I32 I64 j z t. Text follows the data's
// Windows meaning: in a narrow format %s and %hs take narrow text and %ls
// (or %S) wide text; in a wide format %s and %ls take wide text and %hs (or
// %S) narrow text. %n is never honoured: it writes nothing and takes no
// argument. Without a size prefix an integer keeps the width of the argument
// passed (so %u of the int -1 gives 4294967295, as in C).
//
// Formatting is lenient (a missing argument prints nothing, a mismatched one
// is converted); FormatFits tells whether the conversions of a format match
// the arguments, for formats that come from data files.
#include "framework/core/String.h"
#include "framework/core/WString.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>

class FormatArg
{
public:
    enum class Kind : uint8_t
    {
        Signed,
        Unsigned,
        Float,
        Narrow,
        Wide,
        Pointer
    };

    template <typename I>
    requires std::integral<I> FormatArg(I value) : size(static_cast<uint8_t>(sizeof(I)))
    {
        if constexpr (std::is_signed_v<I>)
        {
            kind = Kind::Signed;
            signedValue = value;
        }
        else
        {
            kind = Kind::Unsigned;
            unsignedValue = value;
        }
    }

    template <typename E>
    requires std::is_enum_v<E> FormatArg(E value)
        : FormatArg(static_cast<std::underlying_type_t<E>>(value))
    {
    }

    FormatArg(double value) : kind(Kind::Float), floatValue(value) {}
    FormatArg(float value) : kind(Kind::Float), floatValue(value) {}
    FormatArg(const char* text) : kind(Kind::Narrow), narrow(text) {}
    FormatArg(const String& text) : kind(Kind::Narrow), narrow(text.c_str()) {}
    FormatArg(const std::string& text) : kind(Kind::Narrow), narrow(text.c_str()) {}
    FormatArg(const char16_t* text) : kind(Kind::Wide), wide(text) {}
    FormatArg(const std::u16string& text) : kind(Kind::Wide), wide(text.c_str()) {}
    FormatArg(const void* pointer) : kind(Kind::Pointer), pointer(pointer) {}
    FormatArg(std::nullptr_t) : kind(Kind::Pointer), pointer(nullptr) {}

    Kind kind;
    uint8_t size = 8; // bytes of an integer argument
    union
    {
        int64_t signedValue;
        uint64_t unsignedValue;
        double floatValue;
        const char* narrow;
        const char16_t* wide;
        const void* pointer;
    };
};

using FormatArgs = std::span<const FormatArg>;

inline constexpr size_t kFormatNoLimit = SIZE_MAX;

// Formats into a text of at most `limit` characters (code units for the wide
// form); what goes past the limit is cut off.
String FormatWithArgs(const char* format, FormatArgs args, size_t limit = kFormatNoLimit);
WString FormatWithArgs(const char16_t* format, FormatArgs args, size_t limit = kFormatNoLimit);

// True when every conversion of the format finds an argument of a fitting
// kind (an integer for d i u o x X c and *, a floating value for f e g, text of
// the right width for s, a pointer or integer for p) and the format has no %n.
// Arguments beyond the conversions are allowed, as in C.
bool FormatFits(const char* format, FormatArgs args);
bool FormatFits(const char16_t* format, FormatArgs args);
inline bool FormatFits(const char* format, std::initializer_list<FormatArg> args)
{
    return FormatFits(format, FormatArgs(args.begin(), args.size()));
}
inline bool FormatFits(const char16_t* format, std::initializer_list<FormatArg> args)
{
    return FormatFits(format, FormatArgs(args.begin(), args.size()));
}

template <typename... A>
String Format(const char* format, const A&... args)
{
    if constexpr (sizeof...(A) == 0)
        return FormatWithArgs(format, FormatArgs());
    else
    {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatWithArgs(format, FormatArgs(list));
    }
}

template <typename... A>
WString Format(const char16_t* format, const A&... args)
{
    if constexpr (sizeof...(A) == 0)
        return FormatWithArgs(format, FormatArgs());
    else
    {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatWithArgs(format, FormatArgs(list));
    }
}

// The same with a bound on the result's length.
template <typename... A>
String FormatBounded(size_t limit, const char* format, const A&... args)
{
    if constexpr (sizeof...(A) == 0)
        return FormatWithArgs(format, FormatArgs(), limit);
    else
    {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatWithArgs(format, FormatArgs(list), limit);
    }
}

template <typename... A>
WString FormatBounded(size_t limit, const char16_t* format, const A&... args)
{
    if constexpr (sizeof...(A) == 0)
        return FormatWithArgs(format, FormatArgs(), limit);
    else
    {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatWithArgs(format, FormatArgs(list), limit);
    }
}
