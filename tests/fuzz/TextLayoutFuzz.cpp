// Breaks arbitrary wide text into lines with both rule sets and draws the
// lines: every line must lie inside the text, lines must follow each other in
// order, and drawing a line reads nothing past it.

#include "FuzzSupport.h"
#include "framework/core/Log.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/TextLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
class CountingTarget : public ImageDrawTarget
{
public:
    void DrawImagePartColored(const Rect&, const Rect&, Material*, Color) override { ++draws; }
    void DrawRect(const Rect&, Color) override { ++draws; }
    int draws = 0;
};

// Printable ASCII with kerning, some kana and ideographs, zero-width and
// negative advances; everything else falls back to the default box.
Font* MakeFont(ResourceManager& manager)
{
    const std::filesystem::path folder = fuzzsupport::ScratchFolder() + "text-layout";
    std::filesystem::create_directories(folder);
    std::ofstream xml(folder / "Font.xml");
    xml << "<font height=\"12\" spacing=\"1\" vspacing=\"2\">\n";
    for (int c = 33; c < 127; ++c)
    {
        if (c == '"' || c == '&' || c == '<')
            continue;
        xml << "<char code=\"" << char(c) << "\" width=\"" << (c % 7) - 1
            << "\" rect=\"0 0 4 8\"/>\n";
    }
    xml << "<char code=\" \" width=\"3\" rect=\"0 0 0 0\"/>\n";
    xml << "<char code=\"&#x3042;\" width=\"10\" rect=\"0 0 9 9\"/>\n";
    xml << "<char code=\"&#x4E00;\" width=\"10\" rect=\"0 0 9 9\"/>\n";
    xml << "<kerning pair=\"AV\" offset=\"-30\"/><kerning pair=\"To\" offset=\"5\"/>\n";
    xml << "</font>\n";
    xml.close();
    manager.rootFolder = String((folder.string() + "/").c_str());
    return manager.GetFont("Font");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    static ResourceManager manager;
    static Font* font = MakeFont(manager);
    if (size < 1)
        return 0;
    const int maxWidth = int(data[0]) - 16;
    // The text is exactly as long as the input, with its terminator, in a
    // buffer of its own so that the sanitizer sees any read beyond it.
    const std::size_t count = (size - 1) / 2;
    std::unique_ptr<char16_t[]> text(new char16_t[count + 1]);
    for (std::size_t i = 0; i < count; ++i)
        text[i] = char16_t(data[1 + 2 * i] | data[2 + 2 * i] << 8);
    text[count] = 0;
    const char16_t* end = text.get();
    while (*end != 0)
        ++end;

    for (int rules = 0; rules < 2; ++rules)
    {
        Array<TextLine> lines;
        if (rules == 0)
            BreakTextLinesWestern(text.get(), *font, maxWidth, lines);
        else
            BreakTextLinesJapanese(text.get(), *font, maxWidth, lines);
        const char16_t* previousEnd = text.get();
        CountingTarget target;
        for (const TextLine& line : lines)
        {
            if (line.length < 0 || line.start < previousEnd || line.start + line.length > end)
                std::abort();
            previousEnd = line.start + line.length;
            font->DrawChars(target, 0.0f, 0.0f, line.start, line.length, Color::White());
        }
    }
    return 0;
}
