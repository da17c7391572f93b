/*
 * Builds XML text by appending to one string, with helpers that escape text and format numbers.
 * The stack of open element names drives the layout: its size sets the indentation, and closing an
 * element takes its name from the top. Calls must therefore nest, with one Close for each Open,
 * while Empty and Element leave the stack unchanged.
 */
#include "tools/make-demo-data/writer/Xml.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace demodata
{

// Works byte by byte in a single pass, so an added '&' is not escaped again and multi-byte UTF-8
// sequences pass through unchanged.
std::string XmlEscape(std::string_view text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

std::string Number(double value)
{
    // The size limit keeps the cast within range of long long.
    if (value == std::floor(value) && std::fabs(value) < 1e9)
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string s = buffer;
    // Stripping stops at the point, so whole digits survive: 2.5 goes from "2.5000" to "2.5", and
    // 100.00001 from "100.0000" through "100." to "100".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

std::string Join(std::initializer_list<int> numbers)
{
    std::string out;
    for (int n : numbers)
    {
        if (!out.empty())
            out += ' ';
        out += std::to_string(n);
    }
    return out;
}

std::string Join(std::initializer_list<double> numbers)
{
    std::string out;
    for (double n : numbers)
    {
        if (!out.empty())
            out += ' ';
        out += Number(n);
    }
    return out;
}

std::string Join(const std::vector<float>& numbers)
{
    std::string out;
    for (float n : numbers)
    {
        if (!out.empty())
            out += ' ';
        out += Number(n);
    }
    return out;
}

void XmlText::Declaration()
{
    text += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
}

void XmlText::Comment(std::string_view comment)
{
    // The comment goes in unescaped, so it must not contain "--".
    text.append(open.size() * 2, ' ');
    text += "<!-- ";
    text += comment;
    text += " -->\n";
}

void XmlText::StartTag(std::string_view name, const XmlAttributes& attributes)
{
    // Leaves the tag unfinished; each caller adds its own ending.
    text.append(open.size() * 2, ' ');
    text += '<';
    text += name;
    for (const auto& [key, value] : attributes)
    {
        text += ' ';
        text += key;
        text += "=\"";
        text += XmlEscape(value);
        text += '"';
    }
}

void XmlText::Open(std::string_view name, const XmlAttributes& attributes)
{
    StartTag(name, attributes);
    text += ">\n";
    // Pushed after the tag is written, so only the children are indented deeper.
    open.emplace_back(name);
}

void XmlText::Empty(std::string_view name, const XmlAttributes& attributes)
{
    StartTag(name, attributes);
    text += "/>\n";
}

void XmlText::Element(std::string_view name, const XmlAttributes& attributes,
                      std::string_view content)
{
    StartTag(name, attributes);
    text += '>';
    // Content stays on the tag's line, so no layout whitespace gets into it.
    text += XmlEscape(content);
    text += "</";
    text += name;
    text += ">\n";
}

void XmlText::Close()
{
    if (open.empty())
        throw std::logic_error("XmlText::Close without an open element");
    std::string name = open.back();
    // Popping before indenting lines the end tag up with its start tag.
    open.pop_back();
    text.append(open.size() * 2, ' ');
    text += "</" + name + ">\n";
}

} // namespace demodata
