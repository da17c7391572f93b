#include "framework/core/Vector2.h"

#include "framework/core/WString.h"

#include <cstdlib>
#include <string>

void Vector2::Parse(const WString& text)
{
    std::string bytes;
    for (char16_t c : text)
        bytes.push_back(c < 0x80 ? static_cast<char>(c) : '\x7f');
    const char* p = bytes.c_str();
    char* end = nullptr;
    float v = std::strtof(p, &end);
    if (end == p)
        return;
    x = v;
    p = end;
    v = std::strtof(p, &end);
    if (end == p)
        return;
    y = v;
}
