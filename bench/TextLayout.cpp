// The costs the font and the line breaker promise: measuring a character is
// two array indexings (page, then entry) and a short walk of its kerning
// pairs; breaking a dialog's text into lines is linear in its length, for the
// Western and the Japanese rules alike. Figures only.
#include "framework/graphics/TextLayout.h"
#include "framework/core/Array.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/Font.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace
{
// Runs the body once and divides the elapsed time by `count`, so the body must do all its own
// repeats and `count` must be the number of characters they handle, never zero.
template <typename F>
double NanosecondsPer(double count, F&& body)
{
    auto start = std::chrono::steady_clock::now();
    body();
    std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / count;
}

// Each measured call stores its result here; a volatile write has to happen, so the compiler
// cannot drop the result as unused.
volatile int sink;

// Appends one UTF-16 unit as one to three bytes: 0x3042 becomes E3 81 82. Each unit is encoded by
// itself, so the two halves of a surrogate pair would not give valid UTF-8.
void AppendUtf8(std::string& out, char16_t c)
{
    if (c < 0x80)
        out += char(c);
    else if (c < 0x800)
    {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// A font of the printable ASCII characters, the hiragana and a few hundred
// ideographs, with a kerning pair on every capital letter.
std::string FontXml()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<font height=\"18\" spacing=\"1\" vspacing=\"2\">\n";
    auto addChar = [&xml](char16_t c, int width)
    {
        // The code goes into a double-quoted XML attribute, where a raw quote, ampersand or
        // less-than sign would break the markup.
        std::string code;
        if (c == '"')
            code = "&quot;";
        else if (c == '&')
            code = "&amp;";
        else if (c == '<')
            code = "&lt;";
        else
            AppendUtf8(code, c);
        xml += "<char code=\"" + code + "\" width=\"" + std::to_string(width) +
               "\" rect=\"0 0 8 14\" offset=\"0 2\"/>\n";
    };
    // Widths run from 6 to 10 by character code, so the text is not of one fixed width: 'A' (65)
    // gets 6, 'B' gets 7.
    for (char16_t c = 32; c < 127; ++c)
        addChar(c, 6 + c % 5);
    for (char16_t c = 0x3041; c < 0x3097; ++c)
        addChar(c, 16);
    for (char16_t c = 0x4E00; c < 0x4F00; ++c)
        addChar(c, 18);
    for (char c = 'A'; c <= 'Z'; ++c)
        xml += std::string("<kerning pair=\"") + c + "a\" offset=\"-1\"/>\n";
    return xml + "</font>\n";
}
} // namespace

int main()
{
    std::random_device seed;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("tumbleroot-bench-text-" + std::to_string(seed()));
    std::filesystem::create_directories(folder / "Fonts");
    // The temporary stream closes at the end of this statement, so the whole file is written
    // before the manager looks for the font.
    std::ofstream(folder / "Fonts" / "Bench.xml") << FontXml();

    ResourceManager manager;
    manager.rootFolder = String((folder.string() + "/").c_str());
    Font* font = manager.GetFont("Fonts/Bench");

    WString western;
    const char16_t* words[] = {u"The ", u"harvest ", u"festival ", u"begins ",
                               u"at ",  u"dawn; ",   u"Anna ",     u"and ",
                               u"Tom ", u"gather ",  u"apples. "};
    // Whole words are added, so the text ends a little past the limit, at 4002 characters; the
    // figures therefore divide by size() and not by 4000.
    for (int i = 0; western.size() < 4000; ++i)
        western += words[i % 11];
    WString japanese;
    // Every third character is an ideograph, the rest are hiragana up to 0x3091. Both ranges stay
    // inside those FontXml writes, so keep them in step: a character outside them would have no
    // glyph in this font.
    for (int i = 0; japanese.size() < 4000; ++i)
        japanese += char16_t(i % 3 == 0 ? 0x4E00 + i % 256 : 0x3042 + i % 80);

    const int rounds = 2000;
    const double width = NanosecondsPer(double(rounds) * double(western.size()),
                                        [&]
                                        {
                                            for (int r = 0; r < rounds; ++r)
                                                sink = font->GetTextWidth(western);
                                        });
    const double breakWestern =
        NanosecondsPer(double(rounds) * double(western.size()),
                       [&]
                       {
                           Array<TextLine> lines;
                           for (int r = 0; r < rounds; ++r)
                           {
                               // Each round starts from an empty array; the cost of emptying it is
                               // part of the figure.
                               lines.RemoveAll();
                               sink = BreakTextLinesWestern(western.c_str(), *font, 400, lines);
                           }
                       });
    const double breakJapanese =
        NanosecondsPer(double(rounds) * double(japanese.size()),
                       [&]
                       {
                           Array<TextLine> lines;
                           for (int r = 0; r < rounds; ++r)
                           {
                               lines.RemoveAll();
                               sink = BreakTextLinesJapanese(japanese.c_str(), *font, 400, lines);
                           }
                       });

    std::printf("font with %d glyphs\n", int(font->glyphs.size()));
    std::printf("text width:                %6.2f ns per character\n", width);
    std::printf("line breaking (Western):   %6.2f ns per character\n", breakWestern);
    std::printf("line breaking (Japanese):  %6.2f ns per character\n", breakJapanese);

    // Comes after the last use of `font`, which was obtained from this manager.
    manager.ReleaseAll();
    // With an error code remove_all reports a failed deletion instead of throwing, so a leftover
    // folder does not fail the run.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
