#pragma once
// Reads values out of XML text the game wrote, as a reader of the file would
// find them, without a parser: the files under test may be fragments with
// no single root.
#include <regex>
#include <string>

// The value of the attribute in the first element of that name; empty when
// there is none.
inline std::string FirstAttribute(const std::string& xml, const std::string& element,
                                  const std::string& name)
{
    const std::regex pattern("<" + element + "\\b[^>]*\\b" + name + "=\"([^\"]*)\"");
    std::smatch match;
    return std::regex_search(xml, match, pattern) ? match[1].str() : std::string();
}
