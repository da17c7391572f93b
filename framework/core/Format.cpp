/*
 * Renders printf-style formats into bounded narrow or wide text from typed arguments, and checks
 * whether a format suits them. FormatImpl and FitsImpl walk a format alike: ParseConversion turns
 * the characters after a '%' into a Conversion, and an ArgReader hands out arguments in order.
 * Numbers and pointers are printed by snprintf through a rebuilt format, while text and characters
 * are padded here. Both walks must take arguments in the same order, or a format that passes the
 * check would print the wrong ones.
 */
#include "framework/core/Format.h"

#include <cstdio>
#include <string>

namespace
{
// Widths and precisions beyond this come only from broken or hostile formats
// (text-table formats are data); they are cut to keep allocations small.
constexpr int kMaxFieldWidth = 4096;

enum class SizePrefix
{
    None,
    Char,  // hh
    Short, // h
    Long,  // l
    Wide64 // ll, I64, j, z, t, q
};

struct Conversion
{
    char flags[8] = {};
    int flagCount = 0;
    bool leftAlign = false;
    bool zeroPad = false;
    // For width and precision -1 means not given; a precision of 0 is a real request, so "%.0s"
    // prints no text.
    int width = -1;
    int precision = -1;
    bool widthFromArg = false;
    bool precisionFromArg = false;
    SizePrefix prefix = SizePrefix::None;
    bool explicit32 = false; // I32
    bool narrowText = false; // h applied to s or c
    bool wideText = false;   // l or w applied to s or c
    char conversion = 0;
};

// Collects the result in code units of CharT. The limit counts those units, so for narrow text it
// is bytes, and additions past it are dropped silently.
template <typename CharT>
class Output
{
public:
    explicit Output(size_t limit) : limit(limit) {}

    void Put(char32_t c)
    {
        if (text.size() < limit)
            text.push_back(static_cast<CharT>(c));
    }

    void PutAscii(const char* s, size_t n)
    {
        for (size_t i = 0; i < n && text.size() < limit; ++i)
            text.push_back(static_cast<CharT>(static_cast<unsigned char>(s[i])));
    }

    void Pad(int n)
    {
        for (int i = 0; i < n; ++i)
            Put(' ');
    }

    bool Full() const { return text.size() >= limit; }

    std::basic_string<CharT> text;
    size_t limit;
};

// Hands out the arguments from first to last, then null on each further call. It holds only a
// span, so the caller's arguments must outlive it.
class ArgReader
{
public:
    explicit ArgReader(FormatArgs args) : args(args) {}
    const FormatArg* Next() { return index < args.size() ? &args[index++] : nullptr; }

private:
    FormatArgs args;
    size_t index = 0;
};

bool IsInteger(const FormatArg& a)
{
    return a.kind == FormatArg::Kind::Signed || a.kind == FormatArg::Kind::Unsigned;
}

// Reads an argument of another kind as an integer too, so that a mismatch still prints something:
// a float loses its fraction, text gives 0. An unsigned value above the signed range turns
// negative, and the unsigned conversions get it back by casting to uint64_t.
int64_t AsInt64(const FormatArg& a)
{
    switch (a.kind)
    {
    case FormatArg::Kind::Signed:
        return a.signedValue;
    case FormatArg::Kind::Unsigned:
        return static_cast<int64_t>(a.unsignedValue);
    case FormatArg::Kind::Float:
        return static_cast<int64_t>(a.floatValue);
    case FormatArg::Kind::Pointer:
        return static_cast<int64_t>(reinterpret_cast<uintptr_t>(a.pointer));
    default:
        return 0;
    }
}

double AsDouble(const FormatArg& a)
{
    switch (a.kind)
    {
    case FormatArg::Kind::Signed:
        return static_cast<double>(a.signedValue);
    case FormatArg::Kind::Unsigned:
        return static_cast<double>(a.unsignedValue);
    case FormatArg::Kind::Float:
        return a.floatValue;
    default:
        return 0.0;
    }
}

// Bits an integer conversion works in: the size prefix when one is given,
// otherwise the width of the argument itself.
int IntegerBits(const Conversion& conv, const FormatArg& a)
{
    if (conv.explicit32)
        return 32;
    switch (conv.prefix)
    {
    case SizePrefix::Char:
        return 8;
    case SizePrefix::Short:
        return 16;
    case SizePrefix::Wide64:
        return 64;
    default:
        // None and Long both land here, so %ld of a 32-bit argument works in 32 bits and of a
        // 64-bit one in 64. Arguments that are not integers were widened by AsInt64 and use all
        // 64.
        return IsInteger(a) ? a.size * 8 : 64;
    }
}

uint64_t Truncate(uint64_t v, int bits)
{
    // Shifting a 64-bit value by 64 is undefined, so full width skips the mask. With 8 bits the
    // mask is 0xFF, and 0x1C8 becomes 0xC8.
    return bits >= 64 ? v : (v & ((uint64_t(1) << bits) - 1));
}

int64_t SignExtend(uint64_t v, int bits)
{
    if (bits >= 64)
        return static_cast<int64_t>(v);
    uint64_t sign = uint64_t(1) << (bits - 1);
    v = Truncate(v, bits);
    // Flipping the sign bit and subtracting it copies it into the upper bits: with 8 bits 0xC8
    // becomes 0x48, and 0x48 - 0x80 is -56, while 0x7F becomes 0xFF and returns to 127.
    return static_cast<int64_t>((v ^ sign) - sign);
}

// Parses one conversion starting just after '%'; returns the position after
// it, or null when the format ends inside it.
template <typename CharT>
const CharT* ParseConversion(const CharT* p, Conversion& conv)
{
    // A leading 0 is a flag here, so a width that follows starts with a nonzero digit: "%08d"
    // gives flag 0 and width 8.
    for (;; ++p)
    {
        CharT c = *p;
        if (c == '-' || c == '+' || c == ' ' || c == '#' || c == '0')
        {
            if (c == '-')
                conv.leftAlign = true;
            if (c == '0')
                conv.zeroPad = true;
            if (conv.flagCount < 7)
                conv.flags[conv.flagCount++] = static_cast<char>(c);
        }
        else
            break;
    }
    if (*p == '*')
    {
        conv.widthFromArg = true;
        ++p;
    }
    else if (*p >= '0' && *p <= '9')
    {
        conv.width = 0;
        // Clamping after every digit also keeps the sum from overflowing, as it never exceeds 4096
        // * 10 + 9.
        for (; *p >= '0' && *p <= '9'; ++p)
            conv.width = std::min(conv.width * 10 + (*p - '0'), kMaxFieldWidth);
    }
    if (*p == '.')
    {
        ++p;
        conv.precision = 0;
        if (*p == '*')
        {
            conv.precisionFromArg = true;
            ++p;
        }
        else
        {
            for (; *p >= '0' && *p <= '9'; ++p)
                conv.precision = std::min(conv.precision * 10 + (*p - '0'), kMaxFieldWidth);
        }
    }
    for (;;)
    {
        CharT c = *p;
        if (c == 'h')
        {
            conv.prefix = conv.prefix == SizePrefix::Short ? SizePrefix::Char : SizePrefix::Short;
            conv.narrowText = true;
            ++p;
        }
        else if (c == 'l')
        {
            conv.prefix = conv.prefix == SizePrefix::Long ? SizePrefix::Wide64 : SizePrefix::Long;
            conv.wideText = true;
            ++p;
        }
        else if (c == 'w')
        {
            conv.wideText = true;
            ++p;
        }
        else if (c == 'j' || c == 'z' || c == 't' || c == 'q' || c == 'L')
        {
            conv.prefix = SizePrefix::Wide64;
            ++p;
        }
        else if (c == 'I' && p[1] == '6' && p[2] == '4')
        {
            // The tests before this stop at the first mismatch, so a format ending in "I" or "I6"
            // is not read past its terminator.
            conv.prefix = SizePrefix::Wide64;
            p += 3;
        }
        else if (c == 'I' && p[1] == '3' && p[2] == '2')
        {
            conv.explicit32 = true;
            p += 3;
        }
        else
            break;
    }
    if (*p == 0)
        return nullptr;
    // A wide unit outside ASCII becomes '?', which no case handles, so the conversion counts as
    // unknown instead of being cut down to some other letter.
    conv.conversion = *p < 0x80 ? static_cast<char>(*p) : '?';
    return p + 1;
}

// Whether a text conversion takes wide text, by the Windows rules of the
// format's own width.
template <typename CharT>
bool TextIsWide(const Conversion& conv)
{
    bool upper = conv.conversion == 'S' || conv.conversion == 'C';
    // An h wins over l and w, and each of them wins over the case of the letter. Without them, the
    // capital letter swaps the format's own width.
    if (conv.narrowText)
        return false;
    if (conv.wideText)
        return true;
    bool formatIsWide = sizeof(CharT) > 1;
    return upper ? !formatIsWide : formatIsWide;
}

// Rebuilds a conversion for snprintf with the width and precision as plain digits, so '*' never
// reaches it. lengthPrefix must match the type of the value given to RunPrintf: flag 0, width 8,
// "ll" and x give "%08llx".
std::string BuildPrintfFormat(const Conversion& conv, const char* lengthPrefix, char conversion)
{
    std::string s = "%";
    s.append(conv.flags, static_cast<size_t>(conv.flagCount));
    if (conv.width >= 0)
        s += std::to_string(conv.width);
    if (conv.precision >= 0)
    {
        s += '.';
        s += std::to_string(conv.precision);
    }
    s += lengthPrefix;
    s += conversion;
    return s;
}

template <typename... V>
std::string RunPrintf(const std::string& conv, V... value)
{
    char small[128];
    // snprintf returns the full length without the terminator, so 127 characters still fit the
    // buffer and 128 need the second run. A negative return gives empty text.
    int n = std::snprintf(small, sizeof small, conv.c_str(), value...);
    if (n < 0)
        return std::string();
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), conv.c_str(), value...);
    big.resize(static_cast<size_t>(n));
    return big;
}

template <typename CharT>
void PutCharacter(Output<CharT>& out, uint32_t unit)
{
    if constexpr (sizeof(CharT) == 1)
        out.Put(unit < 0x100 ? unit : '?');
    else
        out.Put(unit & 0xFFFF);
}

// The argument's kind decides how it is read, not the conversion's prefix, so narrow text under
// %ls still prints. Precision limits the units taken, including those of "(null)", and width pads
// what is left: "%5.2s" of "abc" gives three spaces and "ab".
template <typename CharT>
void PutText(Output<CharT>& out, const Conversion& conv, const FormatArg* arg)
{
    // Collect the units first so that the width can pad around them.
    std::u32string units;
    size_t max = conv.precision >= 0 ? static_cast<size_t>(conv.precision) : SIZE_MAX;
    if (!arg || (arg->kind != FormatArg::Kind::Narrow && arg->kind != FormatArg::Kind::Wide))
    {
        // A missing or non-text argument prints nothing rather than reading
        // memory that is not text.
    }
    else if (arg->kind == FormatArg::Kind::Narrow)
    {
        const char* s = arg->narrow ? arg->narrow : "(null)";
        for (; *s && units.size() < max; ++s)
            units.push_back(static_cast<unsigned char>(*s));
    }
    else
    {
        const char16_t* s = arg->wide ? arg->wide : u"(null)";
        for (; *s && units.size() < max; ++s)
            units.push_back(*s);
    }
    // The size is cast to int because an absent width of -1 compared with an unsigned size would
    // become huge.
    int padding = conv.width > static_cast<int>(units.size())
                      ? conv.width - static_cast<int>(units.size())
                      : 0;
    if (!conv.leftAlign)
        out.Pad(padding);
    for (char32_t u : units)
        PutCharacter(out, u);
    if (conv.leftAlign)
        out.Pad(padding);
}

template <typename CharT>
void PutChar(Output<CharT>& out, const Conversion& conv, const FormatArg* arg)
{
    uint32_t unit = 0;
    if (arg && (arg->kind == FormatArg::Kind::Narrow || arg->kind == FormatArg::Kind::Wide))
        unit = arg->kind == FormatArg::Kind::Narrow
                   ? (arg->narrow ? static_cast<unsigned char>(arg->narrow[0]) : 0)
                   : (arg->wide ? arg->wide[0] : 0);
    else if (arg)
        unit = static_cast<uint32_t>(AsInt64(*arg));
    // The conversion's width decides how much of the value counts: in a narrow format %c of 0x141
    // is cut to 0x41 and prints A, while %lc keeps 0x141, which PutCharacter prints as '?'.
    unit = TextIsWide<CharT>(conv) ? (unit & 0xFFFF) : (unit & 0xFF);
    int padding = conv.width > 1 ? conv.width - 1 : 0;
    if (!conv.leftAlign)
        out.Pad(padding);
    PutCharacter(out, unit);
    if (conv.leftAlign)
        out.Pad(padding);
}

template <typename CharT>
std::basic_string<CharT> FormatImpl(const CharT* format, FormatArgs args, size_t limit)
{
    Output<CharT> out(limit);
    if (!format)
        return out.text;
    ArgReader reader(args);
    const CharT* p = format;
    while (*p && !out.Full())
    {
        if (*p != '%')
        {
            out.Put(static_cast<char32_t>(static_cast<std::make_unsigned_t<CharT>>(*p)));
            ++p;
            continue;
        }
        const CharT* start = p;
        Conversion conv;
        const CharT* next = ParseConversion(p + 1, conv);
        if (!next)
        {
            // A format ending inside a conversion: the rest stands as written.
            for (; *start; ++start)
                out.Put(static_cast<char32_t>(static_cast<std::make_unsigned_t<CharT>>(*start)));
            break;
        }
        p = next;
        // Width comes before precision and both before the value, the order C uses.
        if (conv.widthFromArg)
        {
            const FormatArg* a = reader.Next();
            int64_t w = a ? AsInt64(*a) : 0;
            if (w < 0)
            {
                // As in C, a negative width means left alignment: -6 acts as flag '-' with width
                // 6. Both leftAlign and the flag text are set, as text is padded here and numbers
                // by snprintf.
                conv.leftAlign = true;
                if (conv.flagCount < 7)
                    conv.flags[conv.flagCount++] = '-';
                w = -w;
            }
            conv.width = static_cast<int>(std::min<int64_t>(w, kMaxFieldWidth));
        }
        if (conv.precisionFromArg)
        {
            const FormatArg* a = reader.Next();
            int64_t prec = a ? AsInt64(*a) : -1;
            conv.precision =
                prec < 0 ? -1 : static_cast<int>(std::min<int64_t>(prec, kMaxFieldWidth));
        }
        switch (conv.conversion)
        {
        case '%':
            out.Put('%');
            break;
        case 'n':
            // Never honoured: nothing is written and no argument is taken.
            break;
        case 's':
        case 'S':
            PutText(out, conv, reader.Next());
            break;
        case 'c':
        case 'C':
            PutChar(out, conv, reader.Next());
            break;
        case 'd':
        case 'i':
        {
            const FormatArg* a = reader.Next();
            if (!a)
                break;
            // The value is first cut to its working width and then widened, so one "ll" format
            // serves every size: %hhd of 200 gives -56, and %d of an unsigned 4294967295 gives -1.
            int bits = IntegerBits(conv, *a);
            long long v = SignExtend(static_cast<uint64_t>(AsInt64(*a)), bits);
            std::string s = RunPrintf(BuildPrintfFormat(conv, "ll", conv.conversion), v);
            out.PutAscii(s.data(), s.size());
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        {
            const FormatArg* a = reader.Next();
            if (!a)
                break;
            int bits = IntegerBits(conv, *a);
            // Truncating drops the sign bits that widening added, so %x of the short -1 gives ffff
            // rather than sixteen f's.
            unsigned long long v = Truncate(static_cast<uint64_t>(AsInt64(*a)), bits);
            std::string s = RunPrintf(BuildPrintfFormat(conv, "ll", conv.conversion), v);
            out.PutAscii(s.data(), s.size());
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
        {
            const FormatArg* a = reader.Next();
            if (!a)
                break;
            std::string s = RunPrintf(BuildPrintfFormat(conv, "", conv.conversion), AsDouble(*a));
            out.PutAscii(s.data(), s.size());
            break;
        }
        case 'p':
        {
            const FormatArg* a = reader.Next();
            if (!a)
                break;
            const void* ptr =
                a->kind == FormatArg::Kind::Pointer
                    ? a->pointer
                    : reinterpret_cast<const void*>(static_cast<uintptr_t>(AsInt64(*a)));
            std::string s = RunPrintf(BuildPrintfFormat(conv, "", 'p'), ptr);
            out.PutAscii(s.data(), s.size());
            break;
        }
        // No value argument is taken here, though those for '*' are already used up.
        default:
            // An unknown conversion stands as written.
            for (; start < p; ++start)
                out.Put(static_cast<char32_t>(static_cast<std::make_unsigned_t<CharT>>(*start)));
            break;
        }
    }
    return out.text;
}

// Stricter than FormatImpl, which converts what does not match: an integer under %f or text under
// %c prints there but is refused here. A null format fits, since it formats to empty text.
template <typename CharT>
bool FitsImpl(const CharT* format, FormatArgs args)
{
    if (!format)
        return true;
    ArgReader reader(args);
    const CharT* p = format;
    while (*p)
    {
        if (*p != '%')
        {
            ++p;
            continue;
        }
        Conversion conv;
        const CharT* next = ParseConversion(p + 1, conv);
        if (!next)
            return false;
        p = next;
        if (conv.widthFromArg)
        {
            const FormatArg* a = reader.Next();
            if (!a || !IsInteger(*a))
                return false;
        }
        if (conv.precisionFromArg)
        {
            const FormatArg* a = reader.Next();
            if (!a || !IsInteger(*a))
                return false;
        }
        const FormatArg* a = nullptr;
        switch (conv.conversion)
        {
        case '%':
            break;
        case 's':
        case 'S':
            a = reader.Next();
            if (!a)
                return false;
            // Here the conversion's prefix and letter count, unlike in PutText, so narrow text
            // under %ls is refused.
            if (a->kind !=
                (TextIsWide<CharT>(conv) ? FormatArg::Kind::Wide : FormatArg::Kind::Narrow))
                return false;
            break;
        case 'c':
        case 'C':
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            a = reader.Next();
            if (!a || !IsInteger(*a))
                return false;
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            a = reader.Next();
            if (!a || a->kind != FormatArg::Kind::Float)
                return false;
            break;
        case 'p':
            a = reader.Next();
            if (!a || (a->kind != FormatArg::Kind::Pointer && !IsInteger(*a)))
                return false;
            break;
        default:
            // %n and unknown conversions never fit.
            return false;
        }
    }
    return true;
}
} // namespace

// CharT follows from the type of the format, which selects the narrow or wide rules for the whole
// run.
String FormatWithArgs(const char* format, FormatArgs args, size_t limit)
{
    std::string text = FormatImpl(format, args, limit);
    return String(text.data(), static_cast<int>(text.size()));
}

WString FormatWithArgs(const char16_t* format, FormatArgs args, size_t limit)
{
    return WString(FormatImpl(format, args, limit));
}

bool FormatFits(const char* format, FormatArgs args)
{
    return FitsImpl(format, args);
}

bool FormatFits(const char16_t* format, FormatArgs args)
{
    return FitsImpl(format, args);
}
