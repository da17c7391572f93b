/*
 * Turns a sequence of calls into XML text, encoded one 16-bit unit at a time into a stdio file.
 * Text goes through WriteUnits, which creates the file and writes its preamble on first use; only
 * a surrogate pair in UTF-8 is put out by WritePair as bytes of its own. The number in state tells
 * what a call must finish first: a start tag stays open after its name so that attributes can
 * follow, and the next child, text or end tag closes it. The stack of open names supplies both the
 * end tags and the indentation depth. Failures are kept in flags until Close or HasFailed reports
 * them.
 */
#include "framework/text/XmlWriter.h"

#include "framework/core/Exception.h"
#include "framework/text/TextFile.h"

namespace
{

// The cases and the UTF-8 fallback must match those of EncodingName, or the declaration would name
// another encoding than the bytes have.
WriteCharFunction WriterFor(TextEncoding encoding)
{
    switch (encoding)
    {
    case TextEncodingUtf16Le:
        return WriteUtf16LeChar;
    case TextEncodingUtf16Be:
        return WriteUtf16BeChar;
    case TextEncodingWindows1251:
        return WriteWindows1251Char;
    default:
        return WriteUtf8Char;
    }
}

const char16_t* EncodingName(TextEncoding encoding)
{
    switch (encoding)
    {
    case TextEncodingUtf16Le:
        return u"utf-16";
    case TextEncodingUtf16Be:
        return u"unicodeFFFE";
    case TextEncodingWindows1251:
        return u"windows-1251";
    default:
        return u"utf-8";
    }
}

// The replacement of one unit in an escaped text, or null when it stands as it
// is. Only attribute values are escaped: tab, line feed and carriage return
// are written as references there, because a reader turns them into spaces
// when they stand raw.
const char16_t* Escape(char16_t unit)
{
    switch (unit)
    {
    case '\t':
        return u"&#9;";
    case '\n':
        return u"&#10;";
    case '\r':
        return u"&#13;";
    case '"':
        return u"&quot;";
    case '&':
        return u"&amp;";
    case '\'':
        return u"&apos;";
    case '<':
        return u"&lt;";
    case '>':
        return u"&gt;";
    default:
        break;
    }
    return nullptr;
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Characters XML 1.0 cannot hold at all, not even as a reference: the other
// control characters, a surrogate without its partner and the two
// non-characters U+FFFE and U+FFFF.
bool IsOutsideXml(char16_t unit)
{
    // Surrogates are not tested here, since one unit cannot show whether its partner is there;
    // WriteString checks them with the next unit in view.
    return (unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r') || unit == 0xFFFE ||
           unit == 0xFFFF;
}

} // namespace

XmlWriter::XmlWriter(const String& path) : path(path) {}

XmlWriter::XmlWriter(std::FILE* file, const XmlWriterSettings& settings)
    : file(file), settings(settings)
{
    if (file == nullptr)
        return;
    // Appending to a file that already holds a document: it has its mark and
    // declaration, so the writer starts in content.
    const long here = std::ftell(file);
    // The old position is restored, so measuring does not move the place of writing. An empty file
    // keeps state 0 and still gets its mark and declaration from Begin.
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        const long length = std::ftell(file);
        std::fseek(file, here, SEEK_SET);
        if (length > 0)
            state = 3;
    }
}

XmlWriter::~XmlWriter()
{
    if (file != nullptr)
        std::fclose(file);
}

bool XmlWriter::Close()
{
    if (file != nullptr)
    {
        // The error flag has to be read before fclose, which ends the stream. fclose also flushes
        // what is still buffered, so a full disk may show only in its result.
        if (std::ferror(file))
            writeFailed = true;
        if (std::fclose(file) != 0)
            writeFailed = true;
        // Keeps the destructor and a second Close from closing the file again.
        file = nullptr;
    }
    closed = true;
    return !HasFailed();
}

bool XmlWriter::HasFailed() const
{
    return openFailed || writeFailed || (file != nullptr && std::ferror(file));
}

bool XmlWriter::Begin()
{
    if (file == nullptr)
    {
        // Binary mode matters on Windows, where text mode would put a 0x0D before every 0x0A byte
        // and so spoil "\r\n" and UTF-16 units.
        file = OpenTextFile(path, "wb");
        if (file == nullptr)
        {
            openFailed = true;
            return false;
        }
    }
    switch (settings.encoding)
    {
    case TextEncodingUtf16Le:
        std::fputc(0xFF, file);
        std::fputc(0xFE, file);
        break;
    case TextEncodingUtf16Be:
        std::fputc(0xFE, file);
        std::fputc(0xFF, file);
        break;
    case TextEncodingUtf8:
        // Without a declaration a UTF-8 file is told from windows-1251 by its mark.
        if (settings.omitDeclaration)
        {
            std::fputc(0xEF, file);
            std::fputc(0xBB, file);
            std::fputc(0xBF, file);
        }
        break;
    default:
        break;
    }
    // Must come before the declaration is written: WriteUnits calls Begin while state is 0, so the
    // two would otherwise call each other without end.
    state = 3;
    if (!settings.omitDeclaration)
    {
        WriteUnits(u"<?xml version=\"1.0\" encoding=\"");
        WriteUnits(EncodingName(settings.encoding));
        WriteUnits(u"\"?>");
        WriteUnits(settings.newLineText.data(), settings.newLineText.size());
    }
    return true;
}

void XmlWriter::WriteUnits(const char16_t* units, size_t count)
{
    if (writeChar == nullptr)
        writeChar = WriterFor(settings.encoding);
    // After a failed create state is still 0; without this test every later write would try to
    // create the file again.
    if (openFailed)
        return;
    if (closed)
    {
        writeFailed = true;
        return;
    }
    if (state == 0 && !Begin())
        return;
    for (size_t i = 0; i < count; ++i)
        writeChar(units[i], file);
}

// Neither escapes nor closes an open start tag, so raw text written right after WriteStartElement
// lands inside that tag.
void XmlWriter::WriteRaw(const WString& text)
{
    WriteUnits(text.data(), text.size());
}

void XmlWriter::WriteNewLineAndIndent()
{
    WriteRaw(settings.newLineText);
    if (!settings.indent)
        return;
    for (int i = 0; i < openElements.GetCount(); ++i)
        WriteRaw(settings.indentText);
}

void XmlWriter::CloseStartTag()
{
    WriteUnit('>');
    state = 3;
    textWritten = false;
}

WString XmlWriter::PopElement()
{
    // An end without a start is the caller's error; it closes an empty name
    // rather than reading before the stack.
    if (openElements.IsEmpty())
        return WString();
    WString name = std::move(openElements.Last());
    openElements.SetSize(openElements.GetCount() - 1);
    return name;
}

void XmlWriter::WriteStartElement(const WString& name)
{
    TRACE_BEGIN
    if (state == 1)
        WriteEndAttribute();
    if (state == 2)
        CloseStartTag();
    // Before the root state is still 0, so no break is written here; the one after the declaration
    // comes from Begin. After text a break is left out, as it would become part of the content.
    // The new name is not yet on the stack, so a child of the root is indented once.
    if (!textWritten && state != 0)
        WriteNewLineAndIndent();
    WriteUnit('<');
    WriteRaw(name);
    openElements.Add(name);
    state = 2;
    firstAttribute = true;
    TRACE_END("XmlWriter::WriteStartElement")
}

// Two starts, a and b, followed by two ends give "<a>", then "  <b />", then "</a>", each on its
// own line with the default settings.
void XmlWriter::WriteEndElement()
{
    TRACE_BEGIN
    if (state != 2)
    {
        WriteFullEndElement();
        return;
    }
    WriteUnits(u" />");
    PopElement();
    state = 3;
    textWritten = false;
    TRACE_END("XmlWriter::WriteEndElement")
}

void XmlWriter::WriteFullEndElement()
{
    TRACE_BEGIN
    const bool wasInStartTag = state == 2;
    if (state == 1)
        WriteEndAttribute();
    if (state == 2)
        CloseStartTag();
    const WString name = PopElement();
    // The name is already popped, so the end tag lines up with its start tag. An element without
    // content stays on one line as "<a></a>", and after text the end tag follows directly.
    if (!textWritten && !wasInStartTag)
        WriteNewLineAndIndent();
    WriteUnits(u"</");
    WriteRaw(name);
    WriteUnit('>');
    state = 3;
    textWritten = false;
    TRACE_END("XmlWriter::WriteFullEndElement")
}

// Belongs after WriteStartElement or WriteEndAttribute, while the start tag is open. The first
// attribute stays on the tag's line under either setting; later ones on new lines are indented one
// level deeper than the tag, whose own name is on the stack.
void XmlWriter::WriteStartAttribute(const WString& name)
{
    TRACE_BEGIN
    if (!settings.newLineBeforeAttributes || firstAttribute)
        WriteUnit(' ');
    else
        WriteNewLineAndIndent();
    WriteRaw(name);
    WriteUnits(u"=\"");
    state = 1;
    firstAttribute = false;
    TRACE_END("XmlWriter::WriteStartAttribute")
}

void XmlWriter::WriteEndAttribute()
{
    TRACE_BEGIN
    WriteUnit('"');
    state = 2;
    TRACE_END("XmlWriter::WriteEndAttribute")
}

void XmlWriter::WriteAttribute(const WString& name, const WString& value)
{
    TRACE_BEGIN
    WriteStartAttribute(name);
    WriteString(value);
    WriteEndAttribute();
    TRACE_END("XmlWriter::WriteAttribute")
}

void XmlWriter::WriteString(const WString& text)
{
    // Empty text leaves the start tag open, so the element can still end as " />".
    if (text.empty())
        return;
    if (state == 2)
        CloseStartTag();
    // Whatever XML 1.0 cannot hold becomes U+FFFD, so every conforming reader
    // takes the file; a surrogate pair is written as the one character it
    // stands for.
    static const char16_t replacementCharacter = 0xFFFD;
    // Units that need no change are gathered in a run and written together. For "a<b" the loop
    // writes "a" and "&lt;" at the second unit, and the "b" goes out after the loop.
    const char16_t* run = text.data();
    const char16_t* end = run + text.size();
    for (const char16_t* p = run; p < end; ++p)
    {
        const char16_t unit = *p;
        const bool pair = IsHighSurrogate(unit) && p + 1 < end && IsLowSurrogate(p[1]);
        const char16_t* replacement = Escape(unit);
        // The pair branch below steps over the low half, so a low surrogate met here has no
        // partner.
        const bool outside =
            IsOutsideXml(unit) || (IsHighSurrogate(unit) && !pair) || IsLowSurrogate(unit);
        if (replacement == nullptr && !outside && !pair)
            continue;
        WriteUnits(run, static_cast<size_t>(p - run));
        if (replacement != nullptr)
            WriteUnits(replacement);
        else if (outside)
            WriteUnits(&replacementCharacter, 1);
        else
        {
            WritePair(unit, p[1]);
            ++p;
        }
        run = p + 1;
    }
    WriteUnits(run, static_cast<size_t>(end - run));
    // Text inside an attribute value has state 1 and must not count as content, or the next line
    // break would be lost.
    if (state == 3)
        textWritten = true;
}

void XmlWriter::WritePair(char16_t high, char16_t low)
{
    if (settings.encoding != TextEncodingUtf8)
    {
        const char16_t units[2] = {high, low};
        WriteUnits(units, 2);
        return;
    }
    // UTF-8 takes the character whole: four bytes, never two halves.
    const char32_t code = 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
    // For example, D83D and DE00 make 0x1F600, written as F0 9F 98 80.
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(0xF0 | (code >> 18)),
        static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F)),
        static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F)),
        static_cast<unsigned char>(0x80 | (code & 0x3F)),
    };
    // Writes nothing, but runs the checks of WriteUnits: it creates the file if needed and records
    // a write after Close. The bytes below bypass those checks.
    WriteUnits(nullptr, 0);
    if (file == nullptr || openFailed || closed)
        return;
    for (unsigned char byte : bytes)
        std::fputc(byte, file);
}
