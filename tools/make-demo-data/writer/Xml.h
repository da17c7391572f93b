#pragma once
// A tiny XML text builder for the data files: UTF-8, two-space indentation, attributes in the
// order given. Every value is escaped, so names and texts may hold '<', '&' and quotes.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace demodata
{

using XmlAttributes = std::vector<std::pair<std::string, std::string>>;

std::string XmlEscape(std::string_view text);

// Numbers separated by single spaces, as the readers take them ("%i %i %i %i", "%f %f").
std::string Join(std::initializer_list<int> numbers);
std::string Join(std::initializer_list<double> numbers);
std::string Join(const std::vector<float>& numbers);
std::string Number(double value); // no exponent, no needless decimals

class XmlText
{
public:
    void Declaration(); // <?xml version="1.0" encoding="utf-8"?>
    void Comment(std::string_view text);
    void Open(std::string_view name, const XmlAttributes& attributes = {});
    void Empty(std::string_view name, const XmlAttributes& attributes = {});
    void Element(std::string_view name, const XmlAttributes& attributes, std::string_view text);
    void Close();

    const std::string& Text() const { return text; }

private:
    void StartTag(std::string_view name, const XmlAttributes& attributes);
    std::string text;
    std::vector<std::string> open;
};

} // namespace demodata
