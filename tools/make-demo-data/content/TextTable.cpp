// Local/Text.csv: the localised text table, made from the text lists in data/text/. UTF-8 with
// its byte-order mark (without it the game reads the file as windows-1251), a heading row
// "id,english" and one row per text, cells quoted where they hold commas, quotes or breaks.

#include "tools/make-demo-data/content/Content.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace demodata
{

namespace
{

std::string CsvCell(const std::string& text)
{
    bool quote = text.find_first_of(",\"\r\n") != std::string::npos;
    if (!quote)
        return text;
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// The game keeps 16-bit units only; a character outside the Basic Multilingual Plane, or a
// broken sequence, would show as garbage, so the generator refuses it.
void CheckUtf8(const std::string& text, const std::string& where)
{
    for (std::size_t i = 0; i < text.size();)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 0;
        if (length == 0 || i + length > text.size())
            throw std::runtime_error(where + ": not UTF-8 or outside the 16-bit range");
        for (int k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                throw std::runtime_error(where + ": broken UTF-8");
        i += static_cast<std::size_t>(length);
    }
}

struct TextEntry
{
    std::string id, text, where;
};

std::vector<TextEntry> ReadTextLists(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    std::vector<TextEntry> entries;
    std::map<std::string, std::string> seen;
    for (const auto& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        int number = 0;
        while (std::getline(in, line))
        {
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line[0] == '#')
                continue;
            std::string where = file.filename().string() + ":" + std::to_string(number);
            std::size_t tab = line.find('\t');
            if (tab == std::string::npos || tab == 0 || tab + 1 == line.size())
                throw std::runtime_error(where + ": expected an identifier, a tab and a text");
            TextEntry entry{line.substr(0, tab), line.substr(tab + 1), where};
            CheckUtf8(entry.text, where);
            if (entry.id.find_first_of(" ,\"") != std::string::npos)
                throw std::runtime_error(where + ": identifiers hold no spaces, commas or quotes");
            if (auto [it, fresh] = seen.emplace(entry.id, where); !fresh)
                throw std::runtime_error(where + ": '" + entry.id + "' already given at " +
                                         it->second);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

} // namespace

void WriteTextTable(Context& context)
{
    std::vector<TextEntry> entries = ReadTextLists(context.inputs / "text");
    std::string csv = "\xEF\xBB\xBF"
                      "id,english";
    for (const TextEntry& e : entries)
        csv += "\r\n" + CsvCell(e.id) + "," + CsvCell(e.text);
    csv += "\r\n";
    context.data.WriteText("Local/Text.csv", csv);
}

} // namespace demodata
