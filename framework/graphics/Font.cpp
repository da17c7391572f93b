/*
 * Loads a bitmap font from an XML description, then measures and draws text with it. Load fills
 * the glyph list, the paged table from character to glyph index, the kerning pairs and the styles
 * with their layers; the measuring and drawing methods are const and work from that data. Text for
 * an ImageDrawTarget ends in DrawChar, which draws one glyph and moves the caller's pen. The
 * Canvas overloads at the end forward to templates of the same names.
 */
#include "framework/graphics/Font.h"

#include "framework/core/Log.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/TextConversion.h"
#include "framework/graphics/AttributeNumbers.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/text/XmlReader.h"

DEFINE_OBJECT_TYPE(Font, ResourceBase, Font::Create);

Font* ResourceManager::GetFont(const String& name)
{
    // Load would turn an empty name into the path of a file called just ".xml", so it gives null
    // instead.
    if (name.IsEmpty())
        return nullptr;
    return Obtain<Font>(
        name, String(), [] { return new Font(); }, [](Font& font) { font.Load(); }, [](Font&) {});
}

namespace
{
const WString* FindAttribute(const XmlReader& reader, const char16_t* name)
{
    const int index = reader.GetAttributeIndexNoCase(name);
    // The pointer leads into the reader's own attribute list, so it must be used before the next
    // Read.
    return index >= 0 ? &reader.attributes[index].value : nullptr;
}

int32_t IntAttribute(const XmlReader& reader, const char16_t* name)
{
    // A missing attribute counts as 0.
    int32_t value = 0;
    if (const WString* text = FindAttribute(reader, name))
        ScanInts(*text, &value, 1);
    return value;
}

bool IsElement(const XmlReader& reader, XmlNodeType type, const char16_t* name)
{
    return reader.nodeType == type && reader.name.CompareNoCase(name) == 0;
}

// The folder part of a resource name, with its separator: "Fonts/" for
// "Fonts/Goal", empty for a name without a folder.
String FolderOf(const String& name)
{
    for (int i = name.GetLength() - 1; i >= 0; --i)
    {
        // Either kind of slash ends the folder part, and the search from the back finds the last
        // one.
        if (name[i] == '/' || name[i] == '\\')
            return name.Mid(0, i + 1);
    }
    return String();
}
} // namespace

Font::~Font() = default;

void Font::SetGlyphIndex(char16_t c, int index)
{
    // A page is created when the first character in its range gets a glyph, so unused ranges cost
    // no table.
    std::unique_ptr<int32_t[]>& page = pages[c / kPageSize];
    if (!page)
    {
        // make_unique fills the page with zeros, but 0 is the index of a real glyph, so each entry
        // is set to -1 for "no glyph".
        page = std::make_unique<int32_t[]>(kPageSize);
        for (int i = 0; i < kPageSize; ++i)
            page[i] = -1;
    }
    page[c % kPageSize] = index;
}

void Font::Load()
{
    // A font without a manager reads its file relative to an empty root and gets no images.
    ResourceManager* owner = GetManager();
    const String root = owner ? owner->rootFolder : String();
    const String path = root + name + ".xml";
    XmlReader reader(path);
    // Skips whatever precedes the root element, such as the XML declaration.
    while (reader.Read() && reader.nodeType != XmlNodeStartElement)
    {
    }
    // Leaves before any glyph, layer or style has been added.
    if (reader.HasFailed())
        return;
    if (!IsElement(reader, XmlNodeStartElement, u"font"))
    {
        LogPrintf("error: '%s': The root element 'font' expected.\n", path);
        return;
    }
    height = IntAttribute(reader, u"height");
    spacing = IntAttribute(reader, u"spacing");
    vspacing = IntAttribute(reader, u"vspacing");

    const String folder = FolderOf(name);
    while (reader.Read())
    {
        if (reader.nodeType != XmlNodeStartElement)
            continue;
        if (IsElement(reader, XmlNodeStartElement, u"char"))
        {
            const WString* code = FindAttribute(reader, u"code");
            if (code == nullptr || code->empty() || (*code)[0] == 0)
                continue;
            // The code is the character itself and not its number: code="65" would define the
            // glyph for '6', since just the first character counts.
            FontGlyph glyph;
            glyph.advance = IntAttribute(reader, u"width");
            int32_t rect[4] = {0, 0, 0, 0};
            if (const WString* text = FindAttribute(reader, u"rect"))
                ScanInts(*text, rect, 4);
            glyph.rect = Rect(float(rect[0]), float(rect[1]), float(rect[2]), float(rect[3]));
            int32_t offset[2] = {0, 0};
            if (const WString* text = FindAttribute(reader, u"offset"))
                ScanInts(*text, offset, 2);
            glyph.offsetX = offset[0];
            glyph.offsetY = offset[1];
            glyphs.push_back(std::move(glyph));
            // When a code is repeated, the later glyph takes over the index; the earlier one stays
            // in the list unreferenced.
            SetGlyphIndex((*code)[0], int(glyphs.size()) - 1);
        }
        else if (IsElement(reader, XmlNodeStartElement, u"kerning"))
        {
            const WString* pair = FindAttribute(reader, u"pair");
            if (pair == nullptr || pair->size() < 2 || (*pair)[0] == 0 || (*pair)[1] == 0)
                continue;
            const int32_t offset = IntAttribute(reader, u"offset");
            // Kerning is stored with the glyph of the pair's first character, so that character's
            // element must come earlier in the file; otherwise the pair is dropped.
            const int index = GetGlyphIndex((*pair)[0]);
            if (offset == 0 || index < 0)
                continue;
            // The offset is kept in 16 bits, so it has to lie within -32768 to 32767.
            glyphs[size_t(index)].kerning.push_back(
                FontKerningPair{uint16_t((*pair)[1]), int16_t(offset)});
        }
        else if (IsElement(reader, XmlNodeStartElement, u"layers"))
        {
            FontStyle style;
            style.name = u"default";
            // The member list is restarted for each style, so after the loop it holds the layers
            // of the last one read.
            layers.RemoveAll();
            if (const WString* styleName = FindAttribute(reader, u"style"))
                style.name = *styleName;
            // This inner loop consumes the element up to its end tag. If the input ends early, the
            // layers read so far still form a style.
            while (reader.Read() && !IsElement(reader, XmlNodeEndElement, u"layers"))
            {
                if (!IsElement(reader, XmlNodeStartElement, u"layer"))
                    continue;
                FontLayer layer;
                if (const WString* layerName = FindAttribute(reader, u"name"))
                    layer.name = *layerName;
                // Every layer of a well-made file names its image and colour;
                // one that does not gets no image (it draws nothing) and opaque
                // black, rather than values left over from another layer.
                if (const WString* image = FindAttribute(reader, u"image"))
                {
                    // Image names are relative to the font's folder: "goal0" in the font
                    // "Fonts/Goal" is looked up as "Fonts/goal0".
                    if (owner != nullptr)
                        layer.image = owner->GetBitmapByName(folder + WideToNarrow(*image));
                }
                int32_t rgba[4] = {0, 0, 0, 255};
                if (const WString* color = FindAttribute(reader, u"color"))
                    ScanInts(*color, rgba, 4);
                layer.color = Color(rgba[0], rgba[1], rgba[2], rgba[3]);
                layers.Add(layer);
                style.layers.Add(layer);
            }
            styles.Add(std::move(style));
        }
    }

    // With a single style the member list already holds its layers. With several, the default one
    // has to be picked.
    if (styles.GetCount() > 1)
    {
        int chosen = 0;
        for (int i = 0; i < styles.GetCount(); ++i)
        {
            // There is no break, so the last unnamed or "default" style wins; without a match the
            // first style is used.
            if (styles[i].name.empty() || styles[i].name.CompareNoCase(u"default") == 0)
                chosen = i;
        }
        layers = styles[chosen].layers;
    }
    // A font that names no layers gets one white layer whose image has the font's own name.
    if (layers.IsEmpty())
    {
        FontLayer layer;
        layer.color = Color::White();
        if (owner != nullptr)
            layer.image = owner->GetBitmap(name, String(), false);
        layers.Add(layer);
        FontStyle style;
        style.name = u"default";
        style.layers.Add(layer);
        styles.Add(std::move(style));
    }
    // The step above ensures that there is a first layer. Its image also acts as a switch:
    // DrawText and DrawChars draw nothing when it is null.
    defaultImage = layers[0].image;

    if (!glyphs.empty())
    {
        // The glyph of 'A', else of '?', else the first in the list sets the size used for
        // characters the font lacks.
        int index = GetGlyphIndex(u'A');
        if (index < 0)
            index = GetGlyphIndex(u'?');
        if (index < 0)
            index = 0;
        const FontGlyph& glyph = glyphs[size_t(index)];
        defaultAdvance = float(glyph.advance);
        // This is the distance from the pen's y to the glyph's lower edge: an offset of 3 and a
        // height of 12 give 15.
        defaultHeight = float(glyph.offsetY) + glyph.rect.h;
    }
}

int Font::KerningOffset(const FontGlyph& glyph, char16_t next) const
{
    for (const FontKerningPair& pair : glyph.kerning)
    {
        // The first matching pair wins, so a repeated pair has no effect.
        if (pair.second == next)
            return pair.offset;
    }
    return 0;
}

int Font::GetCharAdvance(char16_t c) const
{
    const FontGlyph* glyph = GetGlyph(c);
    // A missing character is as wide as the box DrawChar puts in its place, apart from the
    // fraction cut off here.
    return glyph ? glyph->advance : int(defaultAdvance);
}

int Font::GetCharAdvanceKerned(char16_t c, char16_t next) const
{
    const FontGlyph* glyph = GetGlyph(c);
    if (glyph == nullptr)
        return int(defaultAdvance);
    return glyph->advance + KerningOffset(*glyph, next);
}

int Font::GetTextWidth(const WString& text) const
{
    const int count = text.GetLength();
    int sum = 0;
    for (int i = 0; i < count; ++i)
    {
        // The last character has no neighbour and so takes no kerning.
        const int advance =
            i + 1 < count ? GetCharAdvanceKerned(text[i], text[i + 1]) : GetCharAdvance(text[i]);
        // A character whose kerned advance is zero or negative adds neither width nor spacing.
        if (advance > 0)
            sum += advance + spacing;
    }
    // Spacing belongs between characters, so the one after the last is taken off: advances 10 and
    // 8 with spacing 2 add up to 22 and give 20.
    if (sum > 0)
        sum -= spacing;
    return sum;
}

int Font::GetNarrowTextWidth(const String& text) const
{
    WString wide;
    wide.reserve(size_t(text.GetLength()));
    // The step through unsigned char matters where char is signed: byte 0xE9 would otherwise
    // become 0xFFE9 instead of 0x00E9.
    for (int i = 0; i < text.GetLength(); ++i)
        wide.push_back(char16_t(static_cast<unsigned char>(text[i])));
    return GetTextWidth(wide);
}

void Font::DrawText(ImageDrawTarget& target, const WString& text, float x, float y,
                    Color colour) const
{
    if (text.empty() || defaultImage == nullptr)
        return;
    DrawChars(target, x, y, text.c_str(), text.GetLength(), colour);
}

void Font::DrawChars(ImageDrawTarget& target, float x, float y, const char16_t* chars, int count,
                     Color colour) const
{
    if (chars == nullptr || defaultImage == nullptr)
        return;
    for (int i = 0; i < layers.GetCount(); ++i)
    {
        const FontLayer& layer = layers[i];
        // The first layer is drawn in the caller's colour; the others keep their own and take just
        // the alpha, so the whole text fades together.
        const Color layerColour = i == 0 ? colour : Color(layer.color, colour.alpha);
        DrawLayer(target, x, y, layerColour, count, chars, layer.image);
    }
}

void Font::DrawLayer(ImageDrawTarget& target, float x, float y, Color colour, int count,
                     const char16_t* chars, Bitmap* image) const
{
    if (chars == nullptr || image == nullptr)
        return;
    // The pen starts at x again for each layer, so the layers lie on top of one another.
    float penX = x;
    // A negative count means the text runs to its terminating zero. Reading c[1] is within the
    // text, as it is at most that zero.
    if (count < 0)
    {
        for (const char16_t* c = chars; *c != 0; ++c)
            DrawChar(target, penX, y, c[0], c[1], image, colour);
        return;
    }
    // With a given count nothing past the last character is read, so the text needs no terminator
    // here.
    for (int i = 0; i < count; ++i)
        DrawChar(target, penX, y, chars[i], i + 1 < count ? chars[i + 1] : char16_t(0), image,
                 colour);
}

void Font::DrawChar(ImageDrawTarget& target, float& penX, float y, char16_t c, char16_t next,
                    Bitmap* image, Color colour) const
{
    const FontGlyph* glyph = GetGlyph(c);
    if (glyph == nullptr)
    {
        target.DrawRect(Rect(penX, y, defaultAdvance - 1.0f, defaultHeight), colour);
        penX += float(spacing) + defaultAdvance;
        return;
    }
    Rect destination(penX + float(glyph->offsetX), y + float(glyph->offsetY), glyph->rect.w,
                     glyph->rect.h);
    // The pen moves before the clipping below can return, so a glyph with nothing to draw still
    // takes its space. Pen 100 with advance 10, spacing 1 and kerning -2 ends at 109.
    penX += float(glyph->advance + spacing);
    if (!glyph->kerning.empty() && next != 0)
        penX += float(KerningOffset(*glyph, next));
    // A copy, because the clipping adjusts both rectangles and the glyph is shared by later calls.
    Rect source = glyph->rect;
    if (image != nullptr &&
        !ClipImagePart(source, destination, image->GetWidth(), image->GetHeight()))
        return;
    target.DrawImagePartColored(source, destination, image, colour);
}

void Font::DrawStyledText(const char16_t* chars, const WString& styleName, ImageDrawTarget& target,
                          float x, float y, int count, uint8_t alpha) const
{
    if (styles.IsEmpty())
        return;
    const WString wanted = styleName.empty() ? WString(u"default") : styleName;
    // The first style is the fallback when no name matches, which is why the search starts at 1.
    const FontStyle* style = &styles[0];
    for (int i = 1; i < styles.GetCount(); ++i)
    {
        if (styles[i].name.CompareNoCase(wanted) == 0)
        {
            style = &styles[i];
            break;
        }
    }
    // Unlike in DrawChars, the first layer keeps its own colour here too; the caller controls the
    // alpha alone.
    for (const FontLayer& layer : style->layers)
        DrawLayer(target, x, y, Color(layer.color, alpha), count, chars, layer.image);
}

void Font::DrawNarrowText(ImageDrawTarget& target, float x, float y, const String& text,
                          Color colour) const
{
    if (defaultImage == nullptr || !pages[0])
        return;
    float penX = x;
    const int count = text.GetLength();
    for (int i = 0; i < count; ++i)
    {
        const char16_t c = static_cast<unsigned char>(text[i]);
        // Characters without a glyph are skipped without a box or a pen move, whereas
        // GetNarrowTextWidth counts the default advance for them, so the drawn text can be
        // narrower than measured.
        if (GetGlyphIndex(c) < 0)
            continue;
        const char16_t next = i + 1 < count ? static_cast<unsigned char>(text[i + 1]) : 0;
        // Just the first layer's image is drawn, in the caller's colour.
        DrawChar(target, penX, y, c, next, defaultImage, colour);
    }
}

void Font::DrawText(Canvas* canvas, const WString& text, float x, float y, Color colour) const
{
    // The explicit template argument is essential: a plain call would choose this overload again
    // and recurse without end.
    DrawText<Canvas>(canvas, text, x, y, colour);
}

void Font::DrawChars(Canvas* canvas, float x, float y, const char16_t* chars, int count,
                     Color colour) const
{
    DrawChars<Canvas>(canvas, x, y, chars, count, colour);
}

void Font::DrawStyledText(const char16_t* chars, const WString& styleName, Canvas* canvas, float x,
                          float y, int count, uint8_t alpha) const
{
    DrawStyledText<Canvas>(chars, styleName, canvas, x, y, count, alpha);
}

void Font::DrawNarrowText(Canvas* canvas, float x, float y, const String& text, Color colour) const
{
    DrawNarrowText<Canvas>(canvas, x, y, text, colour);
}

void Font::DrawTextInRect(const WString& text, const Rect& box, Canvas* canvas, Color colour,
                          int flags, float lineSpacing) const
{
    // The explicit argument selects the template here as well; box, flags and line spacing pass
    // through unchanged.
    DrawTextInRect<Canvas>(text, box, canvas, colour, flags, lineSpacing);
}
