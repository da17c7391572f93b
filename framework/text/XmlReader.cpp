#include "framework/text/XmlReader.h"

#include "framework/core/Ascii.h"
#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "framework/text/TextFile.h"
#include "framework/text/TextUtils.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

constexpr const char* TagEndExpected = "'>' expected.";
constexpr const char* DeclarationEndExpected = "Missing end of XML declaration '?>'.";
constexpr const char* InstructionEndExpected = "Missing end of instruction '?>'.";

bool IsXmlSpace(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The wide letter test that decides where a name may start. Windows asks the
// Unicode tables; we take the ASCII and Latin-1 letters and, above U+00FF,
// every unit outside the blocks of punctuation, symbols, surrogates and private
// use, which accepts the letters of every script a data file may use.
bool IsNameLetter(char16_t c)
{
    if (c < 0x80)
        return IsAsciiAlpha(c);
    if (c < 0x100)
        return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
    if (c >= 0x2000 && c <= 0x2BFF)
        return false;
    if (c >= 0x3000 && c <= 0x303F)
        return false;
    if (c >= 0xD800 && c <= 0xF8FF)
        return false;
    if (c >= 0xFE30 && c <= 0xFE4F)
        return false;
    if (c >= 0xFF00 && c <= 0xFF20)
        return false;
    if (c >= 0xFFF0)
        return false;
    return true;
}

bool IsNameStart(char16_t c)
{
    return c == '_' || IsNameLetter(c);
}

bool IsNameChar(char16_t c)
{
    if (c < 0x80)
        return IsAsciiAlpha(c) || IsAsciiDigit(c) || c == '_' || c == '-' || c == '.';
    return IsNameLetter(c);
}

int HexDigitValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The C conversion "%x" over a piece of wide text: optional white space and
// sign, an optional 0x prefix, hexadecimal digits. Nothing readable gives 0.
uint32_t ScanHex(const char16_t* p, const char16_t* end)
{
    while (p < end && IsAsciiSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    if (end - p >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigitValue(p[2]) >= 0)
        p += 2;
    uint32_t v = 0;
    for (; p < end && HexDigitValue(*p) >= 0; ++p)
        v = v * 16 + HexDigitValue(*p);
    return negative ? 0u - v : v;
}

// The C conversion "%i": the base follows the prefix (0x hexadecimal, 0 octal).
uint32_t ScanInt(const char16_t* p, const char16_t* end)
{
    while (p < end && IsAsciiSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    uint32_t base = 10;
    if (p < end && *p == '0')
    {
        if (end - p >= 3 && (p[1] == 'x' || p[1] == 'X') && HexDigitValue(p[2]) >= 0)
        {
            base = 16;
            p += 2;
        }
        else
        {
            base = 8;
        }
    }
    uint32_t v = 0;
    for (; p < end; ++p)
    {
        const int digit = HexDigitValue(*p);
        if (digit < 0 || static_cast<uint32_t>(digit) >= base)
            break;
        v = v * base + digit;
    }
    return negative ? 0u - v : v;
}

// One entity name (the text between '&' and ';') as the character it stands for.
char16_t EntityCharacter(const char16_t* name, const char16_t* end)
{
    struct Named
    {
        const char16_t* name;
        char16_t character;
    };
    // "&cr;" is the data files' own line break, so it stands for a line feed.
    static const Named named[] = {
        {u"quot", '"'},  {u"lt", '<'},   {u"amp", '&'}, {u"gt", '>'},
        {u"apos", '\''}, {u"nbsp", ' '}, {u"cr", '\n'},
    };
    const size_t length = static_cast<size_t>(end - name);
    for (const Named& entry : named)
    {
        if (std::char_traits<char16_t>::length(entry.name) == length &&
            std::char_traits<char16_t>::compare(entry.name, name, length) == 0)
            return entry.character;
    }
    if (length >= 2 && name[0] == '#')
    {
        if (name[1] == 'x')
        {
            if (length >= 3)
                return static_cast<char16_t>(ScanHex(name + 2, end));
        }
        else
        {
            return static_cast<char16_t>(ScanInt(name + 1, end));
        }
    }
    return '&';
}

// Entities are decoded in attribute values only. An '&' with no ';' after it
// stays; an unknown name gives the '&' alone, dropping the name and the ';'.
void DecodeEntities(WString& out, const char16_t* p, const char16_t* end)
{
    out.clear();
    const char16_t* lastSemicolon = nullptr;
    for (const char16_t* q = end; q > p;)
    {
        if (*--q == ';')
        {
            lastSemicolon = q;
            break;
        }
    }
    while (p < end)
    {
        const char16_t* amp = p;
        while (amp < end && *amp != '&')
            ++amp;
        out.append(p, amp);
        if (amp == end)
            break;
        if (lastSemicolon == nullptr || lastSemicolon < amp)
        {
            out.append(amp, end);
            break;
        }
        const char16_t* semicolon = amp + 1;
        while (*semicolon != ';')
            ++semicolon;
        out.push_back(EntityCharacter(amp + 1, semicolon));
        p = semicolon + 1;
    }
}

} // namespace

XmlReader::XmlReader(const String& path) : path(path) {}

XmlReader::XmlReader(const Array<std::uint8_t>& bytes) : rawBytes(bytes) {}

namespace
{

// Text buffers up to this many units are kept for the next reader on the thread.
constexpr size_t kSpareTextUnits = size_t(2) << 20;

thread_local std::unique_ptr<char16_t[]> spareText;
thread_local size_t spareTextSize = 0;

} // namespace

XmlReader::~XmlReader()
{
    if (textStorage.data && textStorage.size <= kSpareTextUnits && textStorage.size > spareTextSize)
    {
        spareText = std::move(textStorage.data);
        spareTextSize = textStorage.size;
    }
}

void XmlReader::ClearAttributes()
{
    while (!attributes.IsEmpty())
        spareAttributes.Add(attributes.Pop());
}

void XmlReader::ReportError(const char* message)
{
    if (failed)
        return;
    failed = true;
    if (probing)
        return;
    String line = path.IsEmpty() ? String("error") : FormatString("error: '%s'", path.c_str());
    if (text)
        line += FormatString("(%i)", lineNumber);
    if (message)
        line += FormatString(": %s\n", message);
    else
        line += "\n";
    LogPrintf("%s", line.c_str());
}

void XmlReader::ReportBadNameStart(char16_t c)
{
    if (c < 0x80)
        ReportError(FormatString("The character '%c' is illegal at the begining of an XML name.",
                                 static_cast<char>(c))
                        .c_str());
    else
        ReportError(FormatString("The character #x%04X is illegal at the begining of an XML name.",
                                 static_cast<unsigned>(c))
                        .c_str());
}

// ---------------------------------------------------------------------------
// Loading and decoding

bool XmlReader::Load()
{
    loaded = true;
    if (rawBytes.IsEmpty())
    {
        if (path.IsEmpty())
        {
            ReportError(nullptr);
            return false;
        }
        if (!LoadFile())
            return false;
    }
    const bool decoded = Decode();
    Array<std::uint8_t> none;
    rawBytes.Swap(none);
    return decoded && !failed;
}

bool XmlReader::LoadFile()
{
    switch (ReadWholeFile(path, rawBytes))
    {
    case ReadFileResult::Ok:
        if (!rawBytes.IsEmpty())
            return true;
        break;
    case ReadFileResult::OpenFailed:
        ReportError("Failed opening an XML file.");
        return false;
    case ReadFileResult::ReadFailed:
        break;
    }
    ReportError("Failed reading an XML file.");
    return false;
}

bool XmlReader::Decode()
{
    const std::uint8_t* bytes = rawBytes.GetData();
    const int count = rawBytes.GetCount();
    if (count < 4)
    {
        ReportError(nullptr);
        return false;
    }
    const std::uint8_t b0 = bytes[0], b1 = bytes[1], b2 = bytes[2], b3 = bytes[3];
    TextEncoding chosen = TextEncodingNone;
    int skip = 0;
    const bool zeroPair = b2 == 0 && b3 == 0;
    if ((b0 == 0xFE && b1 == 0xFF && zeroPair) || (b0 == 0xFF && b1 == 0xFE && zeroPair))
        chosen = TextEncodingNone;
    else if (b0 == 0xFE && b1 == 0xFF)
        chosen = TextEncodingUtf16Be, skip = 2;
    else if (b0 == 0xFF && b1 == 0xFE)
        chosen = TextEncodingUtf16Le, skip = 2;
    else if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF)
        chosen = TextEncodingUtf8, skip = 3;
    else if (b0 == 0 && b1 == 0)
        chosen = TextEncodingNone;
    else if (b0 == 0 && b1 == '<' && b2 == 0 && b3 == '?')
        chosen = TextEncodingUtf16Be;
    else if (b0 == '<' && b1 == 0 && b2 == '?' && b3 == 0)
        chosen = TextEncodingUtf16Le;
    else
        chosen = DetectDeclaredEncoding(bytes, count);

    if (failed)
        return false;
    if (chosen == TextEncodingNone)
    {
        ReportError("Unsupported XML encoding.");
        return false;
    }
    encoding = chosen;
    if (const int32_t bad = DecodeInto(chosen, bytes + skip, count - skip); bad != 0)
    {
        // Reading on would silently drop the rest of the document.
        lineNumber = bad;
        ReportError("Invalid UTF-8 byte sequence.");
        return false;
    }
    return true;
}

int32_t XmlReader::DecodeInto(TextEncoding chosen, const std::uint8_t* bytes, int count)
{
    int32_t badLine = 0;
    const bool wide = chosen == TextEncodingUtf16Le || chosen == TextEncodingUtf16Be;
    const int room = wide ? (count + 1) / 2 : count;
    const size_t units = static_cast<size_t>(room) + 1;
    if (textStorage.size < units)
    {
        if (spareText && spareTextSize >= units)
        {
            textStorage.data = std::move(spareText);
            textStorage.size = spareTextSize;
            spareTextSize = 0;
        }
        else
        {
            textStorage.data.reset(new char16_t[units]);
            textStorage.size = units;
        }
    }
    text = textStorage.data.get();
    char16_t* out = text;
    const std::uint8_t* p = bytes;
    const std::uint8_t* end = bytes + count;
    int consumed = 0;
    switch (chosen)
    {
    case TextEncodingUtf16Le:
        while (true)
        {
            const char16_t unit = DecodeUtf16Le(p, static_cast<int>(end - p), consumed);
            if (consumed == 0)
                break;
            *out++ = unit;
            p += consumed;
        }
        break;
    case TextEncodingUtf16Be:
        while (true)
        {
            const char16_t unit = DecodeUtf16Be(p, static_cast<int>(end - p), consumed);
            if (consumed == 0)
                break;
            *out++ = unit;
            p += consumed;
        }
        break;
    case TextEncodingWindows1251:
        while (p < end)
            *out++ = DecodeWindows1251(p++, 1, consumed);
        break;
    default:
        // Plain ASCII runs take the short path; an undecodable sequence ends
        // the text there, and its line is reported.
        while (p < end)
        {
#if defined(__SSE2__)
            // Sixteen ASCII bytes at a time, widened to sixteen units.
            while (end - p >= 16)
            {
                const __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                if (_mm_movemask_epi8(bytes16) != 0)
                    break;
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes16, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8),
                                 _mm_unpackhi_epi8(bytes16, zero));
                out += 16;
                p += 16;
            }
            if (p == end)
                break;
#endif
            if (*p < 0x80)
            {
                *out++ = *p++;
                continue;
            }
            const char16_t unit = DecodeUtf8(p, static_cast<int>(end - p), consumed);
            if (consumed == 0)
            {
                badLine = 1 + static_cast<int32_t>(std::count(bytes, p, std::uint8_t('\n')));
                break;
            }
            *out++ = unit;
            p += consumed;
        }
        break;
    }
    *out = 0;
    position = text;
    return badLine;
}

TextEncoding XmlReader::DetectDeclaredEncoding(const std::uint8_t* bytes, int count)
{
    const void* close = std::memchr(bytes, '>', static_cast<size_t>(count));
    if (close == nullptr)
        return TextEncodingUtf8;
    const int pieceLength = static_cast<int>(static_cast<const std::uint8_t*>(close) - bytes) + 1;

    // Parse the first node of the piece as Read would, leaving the reader's
    // line count, depth and current node as they were. The piece ends at the
    // first '>', which may lie inside a comment or an attribute value of a
    // sound document; such a cut is no error of the file, so the probe stays
    // quiet and the full parse reports whatever is really wrong.
    const int32_t savedLine = lineNumber;
    const int32_t savedDepth = depth;
    const XmlNodeType savedType = nodeType;
    DecodeInto(TextEncodingUtf8, bytes, pieceLength);
    probing = true;
    const bool parsed = ReadNode() && !failed;
    probing = false;
    failed = false;
    TextEncoding chosen = TextEncodingUtf8;
    if (parsed && nodeType == XmlNodeDeclaration)
    {
        for (const XmlAttribute& attribute : attributes)
        {
            if (attribute.name != u"encoding")
                continue;
            if (attribute.value.CompareNoCase(u"utf-8") == 0)
                chosen = TextEncodingUtf8;
            else if (attribute.value.CompareNoCase(u"windows-1251") == 0)
                chosen = TextEncodingWindows1251;
            else
                ReportError("Unknown XML encoding specified.");
            break;
        }
    }
    lineNumber = savedLine;
    depth = savedDepth;
    nodeType = savedType;
    pendingEnd = false;
    name.clear();
    value.clear();
    ClearAttributes();
    text = nullptr;
    position = nullptr;
    return failed ? TextEncodingNone : chosen;
}

// ---------------------------------------------------------------------------
// Nodes

bool XmlReader::Read()
{
    if (failed)
        return false;
    if (!loaded && !Load())
        return false;
    if (!text)
        return false;
    return ReadNode();
}

bool XmlReader::ReadNode()
{
    // An empty element's end is reported even when the document ends right
    // after its "/>", so an empty root element still gets its end element.
    // (Entering the element and leaving it again leaves the depth as it is.)
    if (pendingEnd)
    {
        pendingEnd = false;
        nodeType = XmlNodeEndElement;
        value.clear();
        ClearAttributes();
        return true;
    }
    if (*position == 0)
        return false;
    if (nodeType == XmlNodeStartElement)
        ++depth;
    if (depth == 0)
    {
        SkipWhiteSpace();
        if (*position == 0)
            return false;
    }

    nodeType = XmlNodeNone;
    name.clear();
    value.clear();
    ClearAttributes();

    if (position[0] != '<')
    {
        ReadText();
        return true;
    }
    switch (position[1])
    {
    case '/':
        return ReadEndTag();
    case '?':
        return ReadInstruction();
    case '!':
        if (position[2] == '-' && position[3] == '-')
            return ReadComment();
        break;
    default:
        break;
    }
    return ReadStartTag();
}

void XmlReader::SkipWhiteSpace()
{
    while (IsXmlSpace(*position))
    {
        if (*position == '\n')
            ++lineNumber;
        ++position;
    }
}

void XmlReader::ReadText()
{
    nodeType = XmlNodeText;
    const char16_t* start = position;
    const char16_t* p = position;
    int lines = 0;
    while (*p != 0 && *p != '<')
    {
        lines += *p == '\n';
        ++p;
    }
    value.assign(start, p);
    lineNumber += lines;
    position = p;
}

bool XmlReader::ReadName(WString& out, const char* endOfTextMessage)
{
    const char16_t first = *position;
    if (first == 0)
    {
        // The text ended inside a tag; there is no character to name.
        ReportError(endOfTextMessage);
        return false;
    }
    if (!IsNameStart(first))
    {
        ReportBadNameStart(first);
        return false;
    }
    const char16_t* start = position++;
    while (IsNameChar(*position))
        ++position;
    out.assign(start, position);
    return true;
}

bool XmlReader::ReadEndTag()
{
    nodeType = XmlNodeEndElement;
    position += 2;
    if (!ReadName(name, TagEndExpected))
        return false;
    SkipWhiteSpace();
    if (*position != '>')
    {
        ReportError(TagEndExpected);
        return false;
    }
    ++position;
    --depth;
    return true;
}

bool XmlReader::ReadInstruction()
{
    position += 2;
    if (!ReadName(name, InstructionEndExpected))
        return false;
    SkipWhiteSpace();
    const char16_t* bodyStart = position;
    if (name == u"xml")
    {
        nodeType = XmlNodeDeclaration;
        SkipWhiteSpace();
        while (!(position[0] == '?' && position[1] == '>'))
        {
            if (*position == 0)
            {
                ReportError(DeclarationEndExpected);
                return false;
            }
            if (!ReadAttribute(DeclarationEndExpected))
                return false;
        }
    }
    else
    {
        nodeType = XmlNodeProcessingInstruction;
        while (!(position[0] == '?' && position[1] == '>'))
        {
            if (*position == 0)
            {
                ReportError(InstructionEndExpected);
                return false;
            }
            if (*position == '\n')
                ++lineNumber;
            ++position;
        }
    }
    value.assign(bodyStart, position);
    position += 2;
    return true;
}

bool XmlReader::ReadComment()
{
    nodeType = XmlNodeComment;
    position += 4;
    const char16_t* start = position;
    while (true)
    {
        const char16_t c = *position;
        if (c == 0)
        {
            ReportError("Missing end of comment '-->'.");
            return false;
        }
        if (c == '-' && position[1] == '-')
        {
            if (position[2] != '>')
            {
                ReportError("Sequence '--' is illegal inside XML comments.");
                return false;
            }
            break;
        }
        if (c == '\n')
            ++lineNumber;
        ++position;
    }
    value.assign(start, position);
    position += 3;
    return true;
}

bool XmlReader::ReadStartTag()
{
    nodeType = XmlNodeStartElement;
    ++position;
    if (!ReadName(name, TagEndExpected))
        return false;
    SkipWhiteSpace();
    const char16_t* bodyStart = position;
    while (true)
    {
        if (position[0] == '>')
        {
            value.assign(bodyStart, position);
            ++position;
            return true;
        }
        if (position[0] == '/' && position[1] == '>')
        {
            value.assign(bodyStart, position);
            position += 2;
            pendingEnd = true;
            return true;
        }
        if (!ReadAttribute(TagEndExpected))
            return false;
    }
}

bool XmlReader::ReadAttribute(const char* endOfTextMessage)
{
    XmlAttribute attribute = spareAttributes.IsEmpty() ? XmlAttribute() : spareAttributes.Pop();
    if (!ReadName(attribute.name, endOfTextMessage))
        return false;
    SkipWhiteSpace();
    if (*position != '=')
    {
        ReportError("Missing attribute value.");
        return false;
    }
    ++position;
    SkipWhiteSpace();
    const char16_t quote = *position;
    if (quote != '"' && quote != '\'')
    {
        ReportError("Missing attribute value.");
        return false;
    }
    const char16_t* start = ++position;
    int lines = 0;
    while (*position != quote)
    {
        if (*position == 0)
        {
            lineNumber += lines;
            ReportError("End of attribute value '\"' expected.");
            return false;
        }
        lines += *position == '\n';
        ++position;
    }
    lineNumber += lines;
    DecodeEntities(attribute.value, start, position);
    ++position;
    SkipWhiteSpace();
    attributes.Add(std::move(attribute));
    return true;
}

// ---------------------------------------------------------------------------
// Moving

bool XmlReader::MoveToStartElement()
{
    while (nodeType != XmlNodeStartElement && nodeType != XmlNodeEndElement)
    {
        if (!Read())
            return false;
    }
    return nodeType == XmlNodeStartElement;
}

bool XmlReader::MoveToEndElement()
{
    while (nodeType != XmlNodeStartElement && nodeType != XmlNodeEndElement)
    {
        if (!Read())
            return false;
    }
    return nodeType == XmlNodeEndElement;
}

bool XmlReader::MoveToText()
{
    while (nodeType == XmlNodeComment || nodeType == XmlNodeProcessingInstruction)
    {
        if (!Read())
            return false;
    }
    return nodeType == XmlNodeText;
}

bool XmlReader::ReadStartElement()
{
    if (!MoveToStartElement())
    {
        ReportError("Start of an element expected.");
        return false;
    }
    Read();
    return !failed;
}

bool XmlReader::ReadEndElement()
{
    if (!MoveToEndElement())
    {
        ReportError("End of an element expected.");
        return false;
    }
    Read();
    return !failed;
}

void XmlReader::Skip()
{
    if (nodeType != XmlNodeStartElement)
    {
        Read();
        return;
    }
    const int32_t elementDepth = depth;
    while (Read())
    {
        if (nodeType == XmlNodeEndElement && depth == elementDepth)
            break;
    }
    Read();
}

// ---------------------------------------------------------------------------
// Typed content

bool XmlReader::ReadBool()
{
    if (MoveToText())
    {
        bool result;
        bool known = true;
        if (value == u"0" || value == u"false")
            result = false;
        else if (value == u"1" || value == u"true")
            result = true;
        else
            known = false;
        if (known)
        {
            Read();
            return result;
        }
    }
    ReportError("Boolean value expected.");
    return false;
}

int32_t XmlReader::ReadInt()
{
    if (!MoveToText())
    {
        ReportError("Integer value expected.");
        return 0;
    }
    const int32_t result = static_cast<int32_t>(ScanInt(value.data(), value.data() + value.size()));
    Read();
    return result;
}

float XmlReader::ReadFloat()
{
    if (!MoveToText())
    {
        ReportError("Float value expected.");
        return 0.0f;
    }
    const float result = WideToFloat(value);
    Read();
    return result;
}

WString XmlReader::ReadString()
{
    if (!MoveToText())
    {
        ReportError("String value expected.");
        return WString();
    }
    WString result = value;
    Read();
    return result;
}

bool XmlReader::ReadElementBool()
{
    ReadStartElement();
    const bool result = ReadBool();
    ReadEndElement();
    return result;
}

int32_t XmlReader::ReadElementInt()
{
    ReadStartElement();
    const int32_t result = ReadInt();
    ReadEndElement();
    return result;
}

float XmlReader::ReadElementFloat()
{
    ReadStartElement();
    const float result = ReadFloat();
    ReadEndElement();
    return result;
}

WString XmlReader::ReadElementString()
{
    ReadStartElement();
    WString result = ReadString();
    ReadEndElement();
    return result;
}

// ---------------------------------------------------------------------------
// Attributes

int XmlReader::GetAttributeIndex(const WString& attributeName) const
{
    for (int i = 0; i < attributes.GetCount(); ++i)
    {
        if (attributes[i].name == attributeName)
            return i;
    }
    return -1;
}

int XmlReader::GetAttributeIndexNoCase(const WString& attributeName) const
{
    for (int i = 0; i < attributes.GetCount(); ++i)
    {
        if (attributes[i].name.CompareNoCase(attributeName) == 0)
            return i;
    }
    return -1;
}
