/*
 * Loads fonts from small XML texts and checks what the loader keeps, how wide texts measure and
 * what gets drawn. Each test of the fixture gets a temporary folder with two layer images, writes
 * its font XML there and asks a ResourceManager rooted in that folder for the font. Drawing mostly
 * goes to a RecordingImageCanvas, whose list of draws is compared with positions, source
 * rectangles and colours worked out by hand from the XML. One test sends text through a real
 * Canvas to a counting graphics object instead, to check how the quads are grouped. Images have to
 * be on disk before the font that names them is loaded.
 */
#include "ImageFixtures.h"
#include "RecordingImageCanvas.h"

#include "framework/core/ResourceManager.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Two layers (shadow, fill) in the default style, one in the "shadow" style.
// "&lt;" and "&quot;" stand for characters that need entities; 'Z' has no glyph.
const char* const kLayeredFont = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- a test font -->
<font height="16" spacing="2" vspacing="3">
  <char code="A" width="10" rect="0 0 8 12" offset="1 2"/>
  <char code="B" width="12" rect="10 0 9 12" offset="0 2"/>
  <char code="V" width="11" rect="20 0 10 12" offset="0 2"/>
  <char code=" " width="5" rect="0 0 0 0" offset="0 0"/>
  <char code="&lt;" width="6" rect="30 0 5 12" offset="0 2"/>
  <char code="&#233;" width="7" rect="36 0 6 12" offset="0 2"/>
  <char code="W" width="9" rect="60 0 10 12" offset="0 0"/>
  <char code="X" width="9" rect="70 0 10 12" offset="0 0"/>
  <char code="" width="99"/>
  <kerning pair="AV" offset="-3"/>
  <kerning pair="AB" offset="0"/>
  <kerning pair="ZA" offset="-5"/>
  <unknown><char code="Q" width="4" rect="0 0 1 1"/></unknown>
  <layers style="default">
    <layer name="shadow" image="Shadow.png" color="0 0 0 255"/>
    <layer name="fill" image="Fill.png" color="255 255 255"/>
  </layers>
  <layers style="shadow">
    <layer name="glow" image="Fill.png" color="10 20 30 40"/>
  </layers>
</font>
)";

// Members are destroyed in reverse order, so the manager goes first, while the log and the folder
// still exist. Keep the folder declared ahead of the manager.
class FontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager resolves names such as "Fonts/Test" against this root, so it has to be set
        // before the first load.
        manager.rootFolder = String(folder.Root().c_str());
        // Both images are 64 by 16. The clipping test depends on the width: its glyphs start at x
        // 60 and 70.
        WriteFixtureFile(folder.Root(), "Fonts/Shadow.png", RgbaPng(64, 16, 10));
        WriteFixtureFile(folder.Root(), "Fonts/Fill.png", RgbaPng(64, 16, 250));
    }

    // Writes the XML to "<name>.xml" and loads it by the name without the extension. The manager
    // hands back the same font for a name it already knows, so a test that needs two different XML
    // texts must use two names.
    Font* LoadFont(const std::string& name, const std::string& xml)
    {
        WriteFixtureText(folder.Root(), name + ".xml", xml);
        return manager.GetFont(String(name.c_str()));
    }

    TempFolder folder;
    LogCapture log;
    ResourceManager manager;
};

TEST_F(FontTest, ReadsMetricsGlyphsAndDefaultSize)
{
    Font* font = LoadFont("Fonts/Test", kLayeredFont);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->height, 16);
    EXPECT_EQ(font->spacing, 2);
    EXPECT_EQ(font->vspacing, 3);
    // The characters of the font plus the one inside the unknown element;
    // the char with an empty code is ignored.
    EXPECT_EQ(font->glyphs.size(), 9u);
    // Glyph indices follow the order in the XML: A 0, B 1, V 2, space 3, then "<" at 4. The lookup
    // uses the decoded character, not the entity text.
    EXPECT_EQ(font->GetGlyphIndex(u'<'), 4);
    EXPECT_EQ(font->GetGlyphIndex(u'Z'), -1);
    const FontGlyph* a = font->GetGlyph(u'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, Rect(0, 0, 8, 12));
    EXPECT_EQ(a->offsetX, 1);
    EXPECT_EQ(a->offsetY, 2);
    // The default size is the letter A's: its advance, offset y + rect height.
    EXPECT_EQ(font->defaultAdvance, 10.0f);
    EXPECT_EQ(font->defaultHeight, 14.0f);
    // Only the A-V pair survives: zero offsets and unknown first characters go.
    ASSERT_EQ(a->kerning.size(), 1u);
    EXPECT_EQ(a->kerning[0].second, u'V');
    EXPECT_EQ(a->kerning[0].offset, -3);
    // Asking again by name gives the same object, so fonts can be compared by pointer. An empty
    // name gives null, unlike the name of a file that doesn't exist, which gives an empty font.
    EXPECT_EQ(manager.GetFont("Fonts/Test"), font);
    EXPECT_EQ(manager.GetFont(""), nullptr);
}

// A text's width is the sum of the advances, each corrected by the kerning with the next
// character, plus the spacing between neighbours. No spacing follows the last character, so a
// single A is 10 wide and not 12.
TEST_F(FontTest, WidthsAddKernedAdvancesAndSpacingBetweenCharacters)
{
    Font* font = LoadFont("Fonts/Test", kLayeredFont);
    struct Case
    {
        const char16_t* text;
        int width;
    };
    // Kerning pairs are ordered. "AV" is 10 - 3 + 2 + 11 = 20, while "VA" has no pair and gives 11
    // + 2 + 10 = 23.
    const Case cases[] = {
        {u"", 0},
        {u"A", 10},
        {u"AB", 10 + 2 + 12},
        {u"AV", 10 - 3 + 2 + 11},
        {u"VA", 11 + 2 + 10},
        {u"ABV", 10 + 2 + 12 + 2 + 11},
        {u"AZ", 10 + 2 + 10}, // a missing character counts the default advance
        {u"Z", 10},
        {u"A A", 10 + 2 + 5 + 2 + 10},
    };
    // The number shown with a failure is the length of the text, not the text itself.
    for (const Case& c : cases)
        EXPECT_EQ(font->GetTextWidth(c.text), c.width) << std::u16string(c.text).size();
    EXPECT_EQ(font->GetCharAdvance(u'A'), 10);
    // The kerned advance leaves out the spacing: 10 - 3 = 7. The callers that add up widths must
    // add the 2 themselves.
    EXPECT_EQ(font->GetCharAdvanceKerned(u'A', u'V'), 7);
    EXPECT_EQ(font->GetCharAdvanceKerned(u'A', u'B'), 10);
    // Z has no glyph, so it counts the default advance of 10. The font does list a ZA pair of -5,
    // but that pair was dropped on loading and must not show here.
    EXPECT_EQ(font->GetCharAdvanceKerned(u'Z', u'A'), 10);
    // Bytes are character codes 0-255: 0xE9 is U+00E9.
    EXPECT_EQ(font->GetNarrowTextWidth(String("\xE9")), font->GetTextWidth(u"\u00E9"));
    EXPECT_EQ(font->GetNarrowTextWidth(String("A\xE9")), 10 + 2 + 7);
}

TEST_F(FontTest, LaterDefinitionOfACharacterWins)
{
    Font* font = LoadFont("Fonts/Twice", R"(<font height="10" spacing="0">
        <char code="A" width="4" rect="0 0 4 4"/>
        <char code="A" width="6" rect="4 0 6 4"/>
        <layers><layer image="Fill.png" color="255 255 255 255"/></layers></font>)");
    // The second A sits at index 1, so the first one keeps slot 0 in the glyph list and the lookup
    // simply points to the later one. Code that walks the glyph list can therefore meet a
    // character twice.
    EXPECT_EQ(font->GetCharAdvance(u'A'), 6);
    EXPECT_EQ(font->GetGlyphIndex(u'A'), 1);
    // Missing rect numbers are 0.
    Font* partial = LoadFont("Fonts/Partial", R"(<font height="10">
        <char code="A" width="4" rect="1 2"/></font>)");
    EXPECT_EQ(partial->GetGlyph(u'A')->rect, Rect(1, 2, 0, 0));
}

TEST_F(FontTest, DefaultLayersDrawInCallerColourThenOwnColourWithCallerAlpha)
{
    Font* font = LoadFont("Fonts/Test", kLayeredFont);
    // Layer images are named relative to the folder of the font: "Shadow.png" in Fonts/Test.xml is
    // the bitmap "Fonts/Shadow.png". The font's own layer list is that of the default style, and
    // the first layer's image doubles as the default image.
    ASSERT_EQ(font->layers.GetCount(), 2);
    Bitmap* shadow = manager.GetBitmapByName("Fonts/Shadow.png");
    Bitmap* fill = manager.GetBitmapByName("Fonts/Fill.png");
    EXPECT_EQ(font->layers[0].image, shadow);
    EXPECT_EQ(font->layers[1].image, fill);
    EXPECT_EQ(font->layers[1].color, Color(255, 255, 255, 255)); // missing alpha is 255
    EXPECT_EQ(font->defaultImage, shadow);

    RecordingImageCanvas canvas;
    // The first layer takes the caller's colour whole, so its own black is not used here. Later
    // layers keep their own colour and take the caller's alpha, which turns the white fill into
    // white with alpha 128.
    font->DrawChars(&canvas, 100.0f, 50.0f, u"ABV", 3, Color::Red(128));
    ASSERT_EQ(canvas.draws.size(), 6u);
    // Pen positions plus glyph offsets. A stands at 100 with offset 1, B follows after 10 + 2, and
    // V after another 12 + 2.
    const float x[] = {100 + 1, 100 + 12, 100 + 12 + 14};
    for (int layer = 0; layer < 2; ++layer)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Draws come layer by layer, not character by character: indices 0 to 2 are the
            // shadows and 3 to 5 the fills. This keeps the shadow of one letter from covering the
            // fill of its neighbour.
            const RecordedDraw& d = canvas.draws[size_t(layer * 3 + i)];
            EXPECT_FALSE(d.outline);
            EXPECT_EQ(d.image, layer == 0 ? shadow : fill);
            EXPECT_EQ(d.colour, layer == 0 ? Color::Red(128) : Color::White(128));
            EXPECT_EQ(d.destination.x, x[i]) << layer << " " << i;
            // All three glyphs have a vertical offset of 2, which gives 50 + 2.
            EXPECT_EQ(d.destination.y, 52.0f);
        }
    }
    EXPECT_EQ(canvas.draws[0].source, Rect(0, 0, 8, 12));
    EXPECT_EQ(canvas.draws[0].destination, Rect(101, 52, 8, 12));
    EXPECT_EQ(canvas.draws[1].source, Rect(10, 0, 9, 12));
}

TEST_F(FontTest, KerningMovesThePenOnlyBeforeItsPartner)
{
    Font* font = LoadFont("Fonts/Test", kLayeredFont);
    RecordingImageCanvas canvas;
    // The first three draws belong to the first layer. V stands at 10 + 2 - 3 = 9, and the second
    // A at 9 + 11 + 2 = 22 plus its own offset of 1. The pair V-A changes nothing.
    font->DrawText(&canvas, u"AVA", 0.0f, 0.0f, Color::White());
    ASSERT_EQ(canvas.draws.size(), 6u);
    EXPECT_EQ(canvas.draws[1].destination.x, 10.0f + 2.0f - 3.0f);
    EXPECT_EQ(canvas.draws[2].destination.x, 9.0f + 11.0f + 2.0f + 1.0f);
}

TEST_F(FontTest, MissingGlyphDrawsOutlineBoxOfDefaultSize)
{
    Font* font = LoadFont("Fonts/Test", kLayeredFont);
    RecordingImageCanvas canvas;
    // A count of -1 draws the whole text. The last argument replaces the layer's alpha, so the 40
    // in the XML becomes 255.
    font->DrawStyledText(u"ZA", u"shadow", &canvas, 5.0f, 6.0f, -1, 255);
    ASSERT_EQ(canvas.draws.size(), 2u);
    EXPECT_TRUE(canvas.draws[0].outline);
    // The box starts at the pen without any offset. It is one narrower than the default advance,
    // 10 - 1 = 9, and as high as the default height of 14.
    EXPECT_EQ(canvas.draws[0].destination, Rect(5, 6, 9, 14));
    EXPECT_EQ(canvas.draws[0].colour, Color(10, 20, 30, 255));
    // The pen moved by spacing + default advance.
    EXPECT_EQ(canvas.draws[1].destination.x, 5.0f + 12.0f + 1.0f);
}

TEST_F(FontTest, StylesAreFoundIgnoringCaseFromTheSecondOn)
{
    Font* font = LoadFont("Fonts/Test", kLayeredFont);
    ASSERT_EQ(font->styles.GetCount(), 2);
    Bitmap* fill = manager.GetBitmapByName("Fonts/Fill.png");
    struct Case
    {
        const char16_t* style;
        int draws;
        Color firstColour;
    };
    // The search for a style starts at index 1 and ignores case; a name not found there falls back
    // to the first style. Styled text also draws its first layer in that layer's own colour, black
    // here, where DrawChars would use the caller's. The alpha of 77 replaces the 255 and the 40
    // from the XML.
    const Case cases[] = {
        {u"SHADOW", 1, Color(10, 20, 30, 77)},
        {u"", 2, Color(0, 0, 0, 77)},        // "default": the first style
        {u"default", 2, Color(0, 0, 0, 77)}, // not searched at index 0, falls back to it
        {u"nothing", 2, Color(0, 0, 0, 77)},
    };
    for (const Case& c : cases)
    {
        RecordingImageCanvas canvas;
        font->DrawStyledText(u"A", c.style, &canvas, 0.0f, 0.0f, 1, 77);
        // This has to be an ASSERT, because the next line reads the first draw and an empty list
        // has none.
        ASSERT_EQ(int(canvas.draws.size()), c.draws);
        EXPECT_EQ(canvas.draws[0].colour, c.firstColour);
        if (c.draws == 1)
        {
            EXPECT_EQ(canvas.draws[0].image, fill);
        }
    }
}

TEST_F(FontTest, DefaultStyleIsTheLastNamedDefaultElseTheFirst)
{
    // The default style stands in the middle, so taking simply the first or the last style would
    // fail. Its name is written "Default", which shows that case doesn't matter here either.
    Font* font = LoadFont("Fonts/Styles", R"(<font height="10">
        <char code="A" width="4" rect="0 0 4 4"/>
        <layers style="outline"><layer image="Shadow.png" color="1 1 1 255"/></layers>
        <layers style="Default"><layer image="Fill.png" color="2 2 2 255"/></layers>
        <layers style="glow"><layer image="Fill.png" color="3 3 3 255"/></layers>
        </font>)");
    ASSERT_EQ(font->layers.GetCount(), 1);
    EXPECT_EQ(font->layers[0].color, Color(2, 2, 2, 255));

    // With no style of that name, the first one in the file supplies the layers.
    Font* first = LoadFont("Fonts/NoDefault", R"(<font height="10">
        <layers style="outline"><layer image="Shadow.png" color="1 1 1 255"/></layers>
        <layers style="glow"><layer image="Fill.png" color="3 3 3 255"/></layers>
        </font>)");
    ASSERT_EQ(first->layers.GetCount(), 1);
    EXPECT_EQ(first->layers[0].color, Color(1, 1, 1, 255));
}

TEST_F(FontTest, FontWithoutLayersUsesTheImageNamedLikeTheFont)
{
    // The image has to exist before the load, because a font without layers elements looks for one
    // with its own name and builds a single white layer in a style called "default" from it.
    WriteFixtureFile(folder.Root(), "Fonts/Plain.png", RgbaPng(32, 32));
    Font* font = LoadFont("Fonts/Plain", R"(<font height="8" spacing="0">
        <char code="?" width="6" rect="0 0 5 7" offset="0 1"/></font>)");
    ASSERT_EQ(font->layers.GetCount(), 1);
    ASSERT_EQ(font->styles.GetCount(), 1);
    EXPECT_EQ(font->styles[0].name, WString(u"default"));
    EXPECT_EQ(font->defaultImage, manager.GetBitmap("Fonts/Plain", String(), true));
    EXPECT_EQ(font->layers[0].color, Color::White());
    // Without an A, the question mark gives the default size.
    EXPECT_EQ(font->defaultAdvance, 6.0f);
    // Offset y plus rectangle height, 1 + 7 = 8, the same rule as for the letter A.
    EXPECT_EQ(font->defaultHeight, 8.0f);

    RecordingImageCanvas canvas;
    font->DrawText(&canvas, u"?", 3.0f, 4.0f, Color::Blue(200));
    ASSERT_EQ(canvas.draws.size(), 1u);
    EXPECT_EQ(canvas.draws[0].image, font->defaultImage);
    EXPECT_EQ(canvas.draws[0].colour, Color::Blue(200));
    // The pen at (3, 4) plus the offset (0, 1), with the size of the glyph's rectangle.
    EXPECT_EQ(canvas.draws[0].destination, Rect(3, 5, 5, 7));
}

TEST_F(FontTest, GlyphRectanglesOutsideTheImageAreClipped)
{
    Font* font = LoadFont("Fonts/Test", kLayeredFont);
    RecordingImageCanvas canvas;
    // W reaches 6 texels past the 64-pixel image; X lies wholly outside.
    font->DrawStyledText(u"WX", u"shadow", &canvas, 0.0f, 0.0f, 2, 255);
    // W covers x 60 to 70 of an image 64 wide, so 4 columns are left. The destination shrinks by
    // the same amount, which cuts the glyph off instead of stretching it. X starts at 70 and gives
    // no draw at all.
    ASSERT_EQ(canvas.draws.size(), 1u);
    EXPECT_EQ(canvas.draws[0].source, Rect(60, 0, 4, 12));
    EXPECT_EQ(canvas.draws[0].destination, Rect(0, 0, 4, 12));
}

TEST_F(FontTest, DrawingNeverReadsPastTheRun)
{
    Font* font = LoadFont("Fonts/Test", kLayeredFont);
    // A one-character buffer without a terminator, as a caret is drawn: the
    // address sanitizer reports any read of the character after it.
    std::unique_ptr<char16_t[]> caret(new char16_t[1]{u'A'});
    RecordingImageCanvas canvas;
    // Kerning needs the character after the current one, so the last character of a run is where a
    // read past the count would happen. The count alone ends the run, never a terminator.
    font->DrawChars(&canvas, 0.0f, 0.0f, caret.get(), 1, Color::White());
    EXPECT_EQ(canvas.draws.size(), 2u);
    // A run cut out of a longer text draws only its own characters.
    canvas.draws.clear();
    // The V after the A forms a kerning pair in the longer text, but it lies outside the count of
    // 1. Two draws are one character in two layers.
    font->DrawChars(&canvas, 0.0f, 0.0f, u"AVB", 1, Color::White());
    EXPECT_EQ(canvas.draws.size(), 2u);
}

TEST_F(FontTest, NarrowTextUsesPageZeroAndSkipsMissingBytes)
{
    Font* font = LoadFont("Fonts/Test", kLayeredFont);
    RecordingImageCanvas canvas;
    // Narrow text is drawn once, with the default image, rather than once for each layer. A
    // missing byte is skipped, unlike in wide text, where it leaves a box and moves the pen by the
    // default advance. So 0xE9 lands at 10 + 2 = 12, straight after the A.
    font->DrawNarrowText(&canvas, 0.0f, 0.0f, String("AZ\xE9"), Color::Green());
    ASSERT_EQ(canvas.draws.size(), 2u);
    EXPECT_EQ(canvas.draws[0].image, font->defaultImage);
    // Z drew nothing and did not move the pen.
    EXPECT_EQ(canvas.draws[1].destination.x, 12.0f);
    EXPECT_EQ(canvas.draws[1].source, Rect(36, 0, 6, 12));
}

TEST_F(FontTest, MissingOrWrongFileLeavesAnEmptyFont)
{
    // A file that can't be found still gives a font object, so a caller can measure and draw with
    // it without a null check. Its advances count as 0 and its text leaves no draws, not even
    // outline boxes. The failure shows up in the log.
    Font* missing = manager.GetFont("Fonts/Nothing");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->glyphs.empty());
    EXPECT_EQ(missing->defaultImage, nullptr);
    EXPECT_EQ(missing->GetTextWidth(u"abc"), 0);
    RecordingImageCanvas canvas;
    missing->DrawText(&canvas, u"abc", 0.0f, 0.0f, Color::White());
    missing->DrawNarrowText(&canvas, 0.0f, 0.0f, String("abc"), Color::White());
    EXPECT_TRUE(canvas.draws.empty());
    EXPECT_FALSE(log.lines.empty());

    Font* wrong = LoadFont("Fonts/Wrong", "<fnt height=\"3\"><char code=\"A\" width=\"4\"/></fnt>");
    // The root folder is joined to the name directly, so the expected text relies on Root() ending
    // with a separator.
    EXPECT_TRUE(log.HasLine("error: '" + folder.Root() +
                            "Fonts/Wrong.xml': The root element 'font' expected.\n"))
        << log.All();
    EXPECT_TRUE(wrong->glyphs.empty());
    EXPECT_EQ(wrong->height, 0);

    RecordingImageCanvas* none = nullptr;
    Font* font = LoadFont("Fonts/Test", kLayeredFont);
    // Neither a null canvas nor an empty text leads to a draw, even with a complete font.
    font->DrawText(none, u"A", 0.0f, 0.0f, Color::White());
    font->DrawText(&canvas, u"", 0.0f, 0.0f, Color::White());
    EXPECT_TRUE(canvas.draws.empty());
}

// Adds up the quads and keeps the material of each DrawQuads call, so the length of the list is
// the number of calls. It can be created with this one override because the interface doesn't
// force the other methods on it.
class QuadCounter : public GraphicsInterface
{
public:
    void DrawQuads(Material* texture, int count, const CanvasQuad*) override
    {
        quads += count;
        textures.push_back(texture);
    }
    int quads = 0;
    std::vector<Material*> textures;
};

TEST_F(FontTest, DrawsThroughTheCanvas)
{
    Font* font = LoadFont("Fonts/Test", kLayeredFont);
    QuadCounter graphics;
    Canvas canvas(&graphics, 1024, 768);
    font->DrawText(&canvas, u"AB", 10.0f, 10.0f, Color::White());
    // The two calls with a null canvas must add nothing to the count.
    font->DrawText(nullptr, u"AB", 10.0f, 10.0f, Color::White());
    font->DrawTextInRect(u"A", Rect(0, 0, 50, 50), nullptr, Color::White(), 15, 0.0f);
    // The counts are read after Finish, so that quads the canvas may still hold are included. Two
    // letters in two layers make four quads, and the two quads of a layer share an image and go
    // out in one call.
    canvas.Finish();
    EXPECT_EQ(graphics.quads, 4);
    ASSERT_EQ(graphics.textures.size(), 2u);
    EXPECT_EQ(graphics.textures[0], font->layers[0].image);
    EXPECT_EQ(graphics.textures[1], font->layers[1].image);
}

TEST_F(FontTest, MissingLayerImageShowsThePlaceholder)
{
    Font* font = LoadFont("Fonts/Lost", R"(<font height="10">
        <char code="A" width="4" rect="0 0 4 4"/>
        <layers><layer image="Gone.png" color="255 255 255 255"/></layers></font>)");
    ASSERT_NE(font->defaultImage, nullptr);
    EXPECT_EQ(font->defaultImage->GetWidth(), 128);
}
} // namespace
