#include "framework/text/XmlWriter.h"

#include "framework/core/Exception.h"
#include "framework/text/TextFile.h"

namespace
{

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

// The replacement of one unit in an escaped text, or null when it stands as it is.
const char16_t* Escape(char16_t unit, char16_t (&buffer)[8])
{
    switch (unit)
    {
    case '\t':
    case '\n':
    case '\r':
        return nullptr;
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
    if (unit >= 32)
        return nullptr;
    // Other control characters as decimal references, "&#1;" to "&#31;".
    int i = 0;
    buffer[i++] = '&';
    buffer[i++] = '#';
    if (unit >= 10)
        buffer[i++] = static_cast<char16_t>('0' + unit / 10);
    buffer[i++] = static_cast<char16_t>('0' + unit % 10);
    buffer[i++] = ';';
    buffer[i] = 0;
    return buffer;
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
        if (std::ferror(file))
            writeFailed = true;
        if (std::fclose(file) != 0)
            writeFailed = true;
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
    if (!textWritten && state != 0)
        WriteNewLineAndIndent();
    WriteUnit('<');
    WriteRaw(name);
    openElements.Add(name);
    state = 2;
    firstAttribute = true;
    TRACE_END("XmlWriter::WriteStartElement")
}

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
    if (!textWritten && !wasInStartTag)
        WriteNewLineAndIndent();
    WriteUnits(u"</");
    WriteRaw(name);
    WriteUnit('>');
    state = 3;
    textWritten = false;
    TRACE_END("XmlWriter::WriteFullEndElement")
}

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
    if (text.empty())
        return;
    if (state == 2)
        CloseStartTag();
    const char16_t* run = text.data();
    const char16_t* end = run + text.size();
    char16_t buffer[8];
    for (const char16_t* p = run; p < end; ++p)
    {
        const char16_t* replacement = Escape(*p, buffer);
        if (replacement == nullptr)
            continue;
        WriteUnits(run, static_cast<size_t>(p - run));
        WriteUnits(replacement);
        run = p + 1;
    }
    WriteUnits(run, static_cast<size_t>(end - run));
    if (state == 3)
        textWritten = true;
}
