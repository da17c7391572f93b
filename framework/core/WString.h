#pragma once
// Wide text: 16-bit UTF-16 code units with value semantics (every copy owns its
// characters). It is the text of everything a player sees and of every XML
// name and value. It keeps the whole interface of an ordinary wide string
// (append, insert, erase, find, substr, resize with zero padding, element
// access); its own comparisons ignore case, folding only the ASCII letters.
#include <string>

class WString : public std::u16string
{
public:
    using std::u16string::basic_string;
    WString() = default;
    // A null pointer gives the empty text.
    WString(const char16_t* text) : std::u16string(text ? text : u"") {}
    WString(const std::u16string& text) : std::u16string(text) {}
    WString(std::u16string&& text) noexcept : std::u16string(std::move(text)) {}

    bool IsEmpty() const { return empty(); }
    int GetLength() const { return static_cast<int>(size()); }

    // strcmp-style results; an empty or null text sorts before any other.
    int CompareNoCase(const char16_t* text) const;
    int CompareNoCase(const WString& other) const;
};

int CompareNoCase(const WString& a, const WString& b);
int CompareNoCase(const WString& a, const char16_t* b);

template <>
struct std::hash<WString>
{
    size_t operator()(const WString& s) const noexcept { return std::hash<std::u16string>()(s); }
};
