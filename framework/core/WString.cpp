/*
 * Orders wide texts without regard to ASCII case; the free functions and both members settle empty
 * or null texts first and leave the rest to one loop.
 */
#include "framework/core/WString.h"

#include "framework/core/Ascii.h"

namespace
{
int CompareWideNoCase(const char16_t* a, const char16_t* b)
{
    for (;; ++a, ++b)
    {
        int ca = AsciiToLower(*a);
        int cb = AsciiToLower(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Both units are equal here, so a zero ends both texts; "ab" against "abc" has already
        // returned -1 at 0 versus 'c'.
        if (ca == 0)
            return 0;
    }
}
} // namespace

int WString::CompareNoCase(const char16_t* text) const
{
    bool textEmpty = !text || *text == 0;
    if (empty())
        return textEmpty ? 0 : -1;
    if (textEmpty)
        return 1;
    return CompareWideNoCase(c_str(), text);
}

int WString::CompareNoCase(const WString& other) const
{
    if (empty())
        return other.empty() ? 0 : -1;
    if (other.empty())
        return 1;
    return CompareWideNoCase(c_str(), other.c_str());
}

int CompareNoCase(const WString& a, const WString& b)
{
    return a.CompareNoCase(b);
}

int CompareNoCase(const WString& a, const char16_t* b)
{
    return a.CompareNoCase(b);
}
