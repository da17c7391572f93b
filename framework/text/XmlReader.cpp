/*
 * A forward-only pull reader for XML: each Read takes one node from the text and leaves its type,
 * name, value and attributes in the reader, replacing the node before. The first Read loads the
 * bytes and settles their encoding. UTF-8 is then checked whole and scanned in place, while UTF-16
 * and Windows-1251 are first converted to 16-bit units, so the scanning methods are templates over
 * the element type. The element and typed-value methods are built on Read and its current node.
 * The first error sets a flag that stops further reading, and large buffers pass from one reader
 * to the next on the same thread.
 */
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

// These three serve both as the message for a wrong character and as the one ReadName gives when
// the text ends too early.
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
    // Of the Latin-1 range these are the two ordinal indicators, the micro sign and the accented
    // letters; 0xD7 and 0xF7 are the multiplication and division signs in their midst.
    if (c < 0x100)
        return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
    if (c >= 0x2000 && c <= 0x2BFF)
        return false;
    if (c >= 0x3000 && c <= 0x303F)
        return false;
    // Surrogates are refused, so a character above U+FFFF given as a surrogate pair cannot be part
    // of a name.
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
    // A colon is not accepted, so a name such as a:b ends after the a. The terminating 0 is
    // refused as well, which is what stops the loop in ReadName at the end of the text.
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

// One character of the text at p: its 16-bit unit, and in `length` the
// elements it takes. UTF-8 scanned in place was checked whole before, so a
// sequence that starts is complete.
inline char16_t UnitAt(const char16_t* p, int& length)
{
    length = 1;
    return *p;
}

// The 4 is the longest UTF-8 sequence, not the number of bytes left, so this may only be used on
// text that FindBadUtf8Line has accepted. A 0 byte comes back as unit 0 with length 1, and callers
// must test for it before they step on.
inline char16_t UnitAt(const std::uint8_t* p, int& length)
{
    if (*p < 0x80)
    {
        length = 1;
        return *p;
    }
    int consumed = 0;
    const char16_t unit = DecodeUtf8(p, 4, consumed);
    length = consumed > 0 ? consumed : 1;
    return unit;
}

// Appends a piece of the text as 16-bit units, without a temporary string.
inline void AppendUnits(WString& out, const char16_t* begin, const char16_t* end)
{
    out.append(begin, end);
}

// Grows the string to the largest size the piece can need, writes straight into it and cuts off
// what was not used. A two-byte letter, for example, grows it by 2, writes 1 unit and gives 1
// back.
inline void AppendUnits(WString& out, const std::uint8_t* begin, const std::uint8_t* end)
{
    // A UTF-8 piece never gives more units than it has bytes.
    const size_t old = out.size();
    out.resize(old + static_cast<size_t>(end - begin));
    char16_t* to = out.data() + old;
    while (begin < end)
    {
        if (*begin < 0x80)
        {
            *to++ = *begin++;
            continue;
        }
        int consumed = 0;
        *to++ = DecodeUtf8(begin, static_cast<int>(end - begin), consumed);
        // Stepping at least one byte keeps the loop finite even if the decoder takes nothing.
        begin += consumed > 0 ? consumed : 1;
    }
    out.resize(static_cast<size_t>(to - out.data()));
}

template <class Unit>
void AssignUnits(WString& out, const Unit* begin, const Unit* end)
{
    out.clear();
    AppendUnits(out, begin, end);
}

// The C conversion "%x" over a piece of text: optional white space and
// sign, an optional 0x prefix, hexadecimal digits. Nothing readable gives 0.
template <class Unit>
uint32_t ScanHex(const Unit* p, const Unit* end)
{
    while (p < end && IsAsciiSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // The prefix is skipped only when a digit follows it. A bare "0x" is therefore read as the
    // digit 0 with the scan stopping at the x, which gives 0.
    if (end - p >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigitValue(p[2]) >= 0)
        p += 2;
    // "1F" runs 1, then 1 * 16 + 15 = 31. The arithmetic is unsigned, so too many digits wrap
    // around and the last eight remain.
    uint32_t v = 0;
    for (; p < end && HexDigitValue(*p) >= 0; ++p)
        v = v * 16 + HexDigitValue(*p);
    // Negating in unsigned arithmetic is defined for every value; "-1" becomes 0xFFFFFFFF.
    return negative ? 0u - v : v;
}

// The C conversion "%i": the base follows the prefix (0x hexadecimal, 0 octal).
template <class Unit>
uint32_t ScanInt(const Unit* p, const Unit* end)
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
            // The leading 0 is not skipped; it counts as an octal digit of value 0, so a plain "0"
            // still reads as 0 and "010" gives 8.
            base = 8;
        }
    }
    uint32_t v = 0;
    for (; p < end; ++p)
    {
        const int digit = HexDigitValue(*p);
        // HexDigitValue also accepts letters and digits beyond the base, so this test ends the
        // number: "12ab" gives 12 in base 10, and "08" stops before the 8 and gives 0.
        if (digit < 0 || static_cast<uint32_t>(digit) >= base)
            break;
        v = v * base + digit;
    }
    return negative ? 0u - v : v;
}

// One entity name (the text between '&' and ';') as the character it stands
// for. The names are ASCII, so a name with other characters matches none, in
// bytes as in units.
template <class Unit>
char16_t EntityCharacter(const Unit* name, const Unit* end)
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
        // Comparing lengths first keeps the loop below inside both strings and stops a shorter
        // name from matching the start of a longer one.
        if (std::char_traits<char16_t>::length(entry.name) != length)
            continue;
        size_t i = 0;
        while (i < length && entry.name[i] == static_cast<char16_t>(name[i]))
            ++i;
        if (i == length)
            return entry.character;
    }
    // "#x41" passes "41" to ScanHex and "#65" passes "65" to ScanInt, and both give 'A'. A lone
    // "#" or "#x" has no digits and falls through to the '&'.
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
template <class Unit>
void DecodeEntities(WString& out, const Unit* p, const Unit* end)
{
    out.clear();
    // Finding the last ';' first bounds the whole decoding: as long as it lies after an '&', the
    // forward search for that entity's end must succeed and needs no check against the end. It
    // also settles text without any ';' in one pass.
    const Unit* lastSemicolon = nullptr;
    for (const Unit* q = end; q > p;)
    {
        if (*--q == ';')
        {
            lastSemicolon = q;
            break;
        }
    }
    if (lastSemicolon == nullptr)
    {
        AppendUnits(out, p, end);
        return;
    }
    while (p < end)
    {
        const Unit* amp = p;
        while (amp < end && *amp != '&')
            ++amp;
        AppendUnits(out, p, amp);
        if (amp == end)
            break;
        // No ';' is left for this '&', nor for a later one, so the rest is copied as it stands. In
        // "a&lt;b&c" the last ';' is at index 4: the '&' at 1 is decoded, the one at 6 is not, and
        // the result is "a<b&c".
        if (lastSemicolon < amp)
        {
            AppendUnits(out, amp, end);
            break;
        }
        const Unit* semicolon = amp + 1;
        while (*semicolon != ';')
            ++semicolon;
        out.push_back(EntityCharacter(amp + 1, semicolon));
        p = semicolon + 1;
    }
}

// The line of the first byte sequence in [begin, end) that is not UTF-8, or 0.
int32_t FindBadUtf8Line(const std::uint8_t* begin, const std::uint8_t* end)
{
    const std::uint8_t* p = begin;
    while (p < end)
    {
#if defined(__SSE2__)
        // The mask collects the top bit of each of the sixteen bytes, so 0 means that all are
        // ASCII and need no decoding. Otherwise the code below takes one character and the outer
        // loop tries a block again.
        while (end - p >= 16)
        {
            const __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(bytes16) != 0)
                break;
            p += 16;
        }
        // The block loop may have stopped exactly at the end, where there is no byte left to look
        // at.
        if (p == end)
            break;
#endif
        if (*p < 0x80)
        {
            ++p;
            continue;
        }
        int consumed = 0;
        DecodeUtf8(p, static_cast<int>(end - p), consumed);
        // Lines count from 1, which leaves 0 free to mean that the text is valid. The newlines are
        // counted only here, so valid text does not pay for it.
        if (consumed == 0)
            return 1 + static_cast<int32_t>(std::count(begin, p, std::uint8_t('\n')));
        p += consumed;
    }
    return 0;
}

} // namespace

// Nothing is opened here; the file is read at the first Read, and a failure shows up there.
XmlReader::XmlReader(const String& path) : path(path) {}

// With the bytes given, the path stays empty and error messages carry no file name. An empty array
// leaves the reader nothing to load, and the first Read then fails.
XmlReader::XmlReader(const Array<std::uint8_t>& bytes) : rawBytes(bytes) {}

namespace
{

// Text buffers up to this many units are kept for the next reader on the thread.
constexpr size_t kSpareTextUnits = size_t(2) << 20;

// One spare buffer per thread, so no lock is needed. The size belongs to the buffer and has to
// change with it: DecodeInto sets it to 0 when it takes the buffer away.
thread_local std::unique_ptr<char16_t[]> spareText;
thread_local size_t spareTextSize = 0;

// Likewise the block a file's bytes are read into, up to this many bytes.
constexpr int kSpareByteCount = 8 << 20;
thread_local Array<std::uint8_t> spareBytes{32};

} // namespace

// Hands the buffers on to the thread's next reader. A buffer replaces the spare one only if it is
// larger, and one above the limit is freed, so a single huge document does not hold its memory for
// the life of the thread.
XmlReader::~XmlReader()
{
    if (textStorage.data && textStorage.size <= kSpareTextUnits && textStorage.size > spareTextSize)
    {
        spareText = std::move(textStorage.data);
        spareTextSize = textStorage.size;
    }
    if (rawBytes.GetCapacity() <= kSpareByteCount &&
        rawBytes.GetCapacity() > spareBytes.GetCapacity())
    {
        // The elements go before the swap, so the spare block is empty when LoadFile takes it. The
        // smaller block that was spare until now is freed along with this reader.
        rawBytes.RemoveAll();
        spareBytes.Swap(rawBytes);
    }
}

// Moves the attributes to a pool instead of destroying them, and ReadAttribute draws from it
// again. An attribute index obtained earlier means nothing after this.
void XmlReader::ClearAttributes()
{
    while (!attributes.IsEmpty())
        spareAttributes.Add(attributes.Pop());
}

// Records the failure and logs one line such as "error: 'a.xml'(12): '>' expected." Only the first
// error is reported, since those after it are mostly its consequences. A null message leaves out
// the last part.
void XmlReader::ReportError(const char* message)
{
    if (failed)
        return;
    failed = true;
    // While DetectDeclaredEncoding probes, the failure is noted for it to see but nothing is
    // logged.
    if (probing)
        return;
    String line = path.IsEmpty() ? String("error") : FormatString("error: '%s'", path.c_str());
    if (HasText())
        line += FormatString("(%i)", lineNumber);
    if (message)
        line += FormatString(": %s\n", message);
    else
        line += "\n";
    // The line goes through "%s" because it contains the path, in which a '%' must not be taken
    // for a conversion.
    LogPrintf("%s", line.c_str());
}

void XmlReader::ReportBadNameStart(char16_t c)
{
    // Only an ASCII character fits the narrow "%c"; others are shown by their code, padded to four
    // digits, as in #x00D7.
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
    // Set before any step can fail, so loading is tried once only.
    loaded = true;
    // Bytes passed to the constructor take precedence; the path is used only when there are none.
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
    // With bytePosition set, the scanner reads rawBytes itself, and the array has to live as long
    // as the reader.
    if (bytePosition == nullptr)
    {
        // Converted: the bytes are no longer needed.
        Array<std::uint8_t> none;
        rawBytes.Swap(none);
    }
    return decoded && !failed;
}

bool XmlReader::LoadFile()
{
    // A block kept from an earlier file on this thread saves faulting in fresh
    // pages for this one.
    if (spareBytes.GetCapacity() > rawBytes.GetCapacity())
        rawBytes.Swap(spareBytes);
    switch (ReadWholeFile(path, rawBytes))
    {
    case ReadFileResult::Ok:
        // A file that opens but holds no bytes is treated like a failed read and shares the
        // message below.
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
    // The tests below look at the first four bytes. The shortest document, "<a/>", has exactly
    // four.
    if (count < 4)
    {
        ReportError(nullptr);
        return false;
    }
    const std::uint8_t b0 = bytes[0], b1 = bytes[1], b2 = bytes[2], b3 = bytes[3];
    TextEncoding chosen = TextEncodingNone;
    int skip = 0;
    const bool zeroPair = b2 == 0 && b3 == 0;
    // These patterns have to be tested first: FF FE 00 00 begins with the UTF-16 little-endian
    // mark and would otherwise be taken for it. Where a byte order mark is recognised, skip steps
    // over it; without a mark, the place of the zero bytes in "<?" shows the byte order of UTF-16.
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

    // DetectDeclaredEncoding has already reported an encoding name it does not know.
    if (failed)
        return false;
    if (chosen == TextEncodingNone)
    {
        ReportError("Unsupported XML encoding.");
        return false;
    }
    encoding = chosen;
    if (chosen == TextEncodingUtf8)
        return UseBytesInPlace(skip);
    if (const int32_t bad = DecodeInto(chosen, bytes + skip, count - skip); bad != 0)
    {
        // Reading on would silently drop the rest of the document.
        lineNumber = bad;
        ReportError("Invalid UTF-8 byte sequence.");
        return false;
    }
    return true;
}

bool XmlReader::UseBytesInPlace(int skip)
{
    // The scanner stops at a 0, as it does at the end of converted text.
    rawBytes.Add(0);
    // Both pointers are taken after the Add, which may move the array. The end leaves out the
    // added 0: a 3-byte mark and 10 bytes of text make a count of 14, and the text runs from 3 up
    // to 13.
    const std::uint8_t* begin = rawBytes.GetData() + skip;
    const std::uint8_t* end = rawBytes.GetData() + rawBytes.GetCount() - 1;
    bytePosition = begin;
    // The whole text is checked before the first node is read, because UnitAt relies on complete
    // sequences and does not look for the end.
    if (const int32_t bad = FindBadUtf8Line(begin, end); bad != 0)
    {
        // Reading on would silently drop the rest of the document.
        lineNumber = bad;
        ReportError("Invalid UTF-8 byte sequence.");
        return false;
    }
    return true;
}

// Converts the bytes to zero-terminated units in textStorage and puts the cursor at their start.
// Returns the line of the first invalid UTF-8 sequence, or 0. The storage stays with the reader,
// so the buffer filled by the encoding probe can serve the full conversion too.
int32_t XmlReader::DecodeInto(TextEncoding chosen, const std::uint8_t* bytes, int count)
{
    int32_t badLine = 0;
    const bool wide = chosen == TextEncodingUtf16Le || chosen == TextEncodingUtf16Be;
    // An upper bound: two bytes to a unit in UTF-16, rounded up, so 7 bytes reserve 4; in the
    // other encodings no more than one unit a byte. The extra place is for the terminating 0.
    const int room = wide ? (count + 1) / 2 : count;
    const size_t units = static_cast<size_t>(room) + 1;
    if (textStorage.size < units)
    {
        if (spareText && spareTextSize >= units)
        {
            textStorage.data = std::move(spareText);
            // The real size is kept, not the size asked for, so that the destructor can judge the
            // buffer correctly.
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
            // Consuming nothing is the decoder's sign that no further unit can be read.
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
                // Interleaving with zero bytes puts a 0 above each ASCII byte, which is its 16-bit
                // unit on this little-endian platform: 0x41 becomes 0x0041. The low eight bytes go
                // to out and the high eight to out + 8.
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

// Finds the encoding named in an XML declaration by running the normal parser over the bytes up to
// the first '>'. The piece is read as UTF-8, which suits a declaration written in ASCII whatever
// follows it. With no '>', no declaration or no encoding attribute the answer is UTF-8; an unknown
// name is an error.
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
    // Here bytePosition is still null, so ReadNode scans the converted piece and not the raw
    // bytes.
    probing = true;
    const bool parsed = ReadNode() && !failed;
    probing = false;
    // The probe's own failure is forgotten before the names are compared, so that an unknown
    // encoding can still be reported and logged.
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
    // The piece may have been an empty element such as "<a/>", and its pending end would otherwise
    // come out as the first node of the real parse.
    pendingEnd = false;
    name.clear();
    value.clear();
    ClearAttributes();
    // Only the pointers are cleared; the buffer stays in textStorage for the full conversion.
    text = nullptr;
    position = nullptr;
    return failed ? TextEncodingNone : chosen;
}

// ---------------------------------------------------------------------------
// Nodes

bool XmlReader::Read()
{
    // False means either the end of the document or an error; the failed flag tells them apart,
    // and once it is set no more nodes come.
    if (failed)
        return false;
    if (!loaded && !Load())
        return false;
    if (!HasText())
        return false;
    return ReadNode();
}

// Gives the scanning templates the cursor for their element type. Each binds it to a local
// reference named position, which hides the member of that name, so moving the local moves the
// reader. Without the reference the reader would stay in place.
template <>
const char16_t*& XmlReader::Cursor<char16_t>()
{
    return position;
}

template <>
const std::uint8_t*& XmlReader::Cursor<std::uint8_t>()
{
    return bytePosition;
}

bool XmlReader::ReadNode()
{
    return bytePosition != nullptr ? ReadNodeIn<std::uint8_t>() : ReadNodeIn<char16_t>();
}

template <class Unit>
bool XmlReader::ReadNodeIn()
{
    const Unit*& position = Cursor<Unit>();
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
    // The depth rises on the step after a start tag, not at the tag, so an element's start and end
    // report the same depth. In "<a><b/></a>" a starts at 0, b starts and ends at 1, and a ends at
    // 0. Skip depends on this.
    if (nodeType == XmlNodeStartElement)
        ++depth;
    // White space between top-level nodes is dropped. Inside an element it is reported as a text
    // node, even when it is nothing but a line break.
    if (depth == 0)
    {
        SkipWhiteSpace<Unit>();
        if (*position == 0)
            return false;
    }

    nodeType = XmlNodeNone;
    name.clear();
    value.clear();
    ClearAttributes();

    if (position[0] != '<')
    {
        ReadText<Unit>();
        return true;
    }
    switch (position[1])
    {
    case '/':
        return ReadEndTag<Unit>();
    case '?':
        return ReadInstruction<Unit>();
    case '!':
        // The tests run left to right and stop at the first mismatch, so a terminating 0 is never
        // read past. Any other "<!" goes on to ReadStartTag, where the '!' is refused as the start
        // of a name; DOCTYPE and CDATA sections are therefore errors.
        if (position[2] == '-' && position[3] == '-')
            return ReadComment<Unit>();
        break;
    default:
        break;
    }
    return ReadStartTag<Unit>();
}

template <class Unit>
void XmlReader::SkipWhiteSpace()
{
    const Unit*& position = Cursor<Unit>();
    while (IsXmlSpace(*position))
    {
        if (*position == '\n')
            ++lineNumber;
        ++position;
    }
}

// Takes everything up to the next '<' or the end as one text node. The value is the text as
// written, with its entities and line breaks.
template <class Unit>
void XmlReader::ReadText()
{
    const Unit*& position = Cursor<Unit>();
    nodeType = XmlNodeText;
    const Unit* start = position;
    const Unit* p = position;
    int lines = 0;
    while (*p != 0 && *p != '<')
    {
        lines += *p == '\n';
        ++p;
    }
    AssignUnits(value, start, p);
    lineNumber += lines;
    position = p;
}

// Reads a name at the cursor into out. The caller supplies the message for a text that ends here,
// since only it knows which closing mark is missing.
template <class Unit>
bool XmlReader::ReadName(WString& out, const char* endOfTextMessage)
{
    const Unit*& position = Cursor<Unit>();
    int length = 0;
    const char16_t first = UnitAt(position, length);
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
    const Unit* start = position;
    position += length;
    // UnitAt sets length before the cursor moves by it, so a letter of several bytes is passed in
    // one step and the cursor never stops inside a sequence.
    while (IsNameChar(UnitAt(position, length)))
        position += length;
    AssignUnits(out, start, position);
    return true;
}

template <class Unit>
bool XmlReader::ReadEndTag()
{
    const Unit*& position = Cursor<Unit>();
    nodeType = XmlNodeEndElement;
    position += 2;
    if (!ReadName<Unit>(name, TagEndExpected))
        return false;
    SkipWhiteSpace<Unit>();
    if (*position != '>')
    {
        ReportError(TagEndExpected);
        return false;
    }
    ++position;
    // Undoes the increase ReadNodeIn made on entering the element, so the end tag is reported at
    // the depth of its start tag.
    --depth;
    return true;
}

template <class Unit>
bool XmlReader::ReadInstruction()
{
    const Unit*& position = Cursor<Unit>();
    position += 2;
    if (!ReadName<Unit>(name, InstructionEndExpected))
        return false;
    SkipWhiteSpace<Unit>();
    // The value is the raw text from here to the "?>". For a declaration the same stretch is also
    // split into attributes: version="1.0" is both the value and one attribute.
    const Unit* bodyStart = position;
    if (name == u"xml")
    {
        nodeType = XmlNodeDeclaration;
        SkipWhiteSpace<Unit>();
        // ReadAttribute skips the white space after each value, so this test meets either the "?>"
        // or the next name.
        while (!(position[0] == '?' && position[1] == '>'))
        {
            if (*position == 0)
            {
                ReportError(DeclarationEndExpected);
                return false;
            }
            if (!ReadAttribute<Unit>(DeclarationEndExpected))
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
    AssignUnits(value, bodyStart, position);
    position += 2;
    return true;
}

template <class Unit>
bool XmlReader::ReadComment()
{
    const Unit*& position = Cursor<Unit>();
    nodeType = XmlNodeComment;
    position += 4;
    const Unit* start = position;
    while (true)
    {
        const Unit c = *position;
        if (c == 0)
        {
            ReportError("Missing end of comment '-->'.");
            return false;
        }
        if (c == '-' && position[1] == '-')
        {
            // Two hyphens may only stand in the closing "-->", so both "a--b" and a comment ending
            // in "--->" are errors. "<!---->" is accepted and has an empty value.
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
    AssignUnits(value, start, position);
    position += 3;
    return true;
}

template <class Unit>
bool XmlReader::ReadStartTag()
{
    const Unit*& position = Cursor<Unit>();
    nodeType = XmlNodeStartElement;
    ++position;
    if (!ReadName<Unit>(name, TagEndExpected))
        return false;
    SkipWhiteSpace<Unit>();
    // The value of a start tag is its attribute text, entities undecoded: for <a x="1"> it is
    // x="1".
    const Unit* bodyStart = position;
    while (true)
    {
        if (position[0] == '>')
        {
            AssignUnits(value, bodyStart, position);
            ++position;
            return true;
        }
        if (position[0] == '/' && position[1] == '>')
        {
            AssignUnits(value, bodyStart, position);
            position += 2;
            // One tag stands for two nodes: this Read reports the start, and the next one reports
            // the end without moving the cursor, keeping the name.
            pendingEnd = true;
            return true;
        }
        // A lone '/', a stray character or the end of the text also gets here, and ReadName
        // reports it.
        if (!ReadAttribute<Unit>(TagEndExpected))
            return false;
    }
}

template <class Unit>
bool XmlReader::ReadAttribute(const char* endOfTextMessage)
{
    const Unit*& position = Cursor<Unit>();
    // A recycled attribute still holds its old strings. Both are overwritten before it is added,
    // and on an error it is dropped without being added.
    XmlAttribute attribute = spareAttributes.IsEmpty() ? XmlAttribute() : spareAttributes.Pop();
    if (!ReadName<Unit>(attribute.name, endOfTextMessage))
        return false;
    SkipWhiteSpace<Unit>();
    if (*position != '=')
    {
        ReportError("Missing attribute value.");
        return false;
    }
    ++position;
    SkipWhiteSpace<Unit>();
    const char16_t quote = *position;
    if (quote != '"' && quote != '\'')
    {
        ReportError("Missing attribute value.");
        return false;
    }
    const Unit* start = ++position;
    int lines = 0;
    // Only the same kind of quote ends the value, so the other kind may stand inside. Comparing
    // single bytes is enough in UTF-8, where the bytes of a longer sequence are all 0x80 or above.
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
    // Entities are decoded only after the closing quote has been found, so "&quot;" can put a
    // quote into the value without ending it.
    DecodeEntities(attribute.value, start, position);
    ++position;
    SkipWhiteSpace<Unit>();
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

// Passes over comments and processing instructions only. On a start element it does not move, so
// the caller has to step inside with ReadStartElement first.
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
    // Stepping on replaces the element's name and attributes, so they have to be read before this
    // call.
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
    // The result of this Read is not used: after the root's end tag it returns false because the
    // document is over, which is no error.
    Read();
    return !failed;
}

// From a start element, moves past its whole content and its end tag to the node after it; from
// any other node, moves one node on.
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
        // Elements nested inside have a greater depth, so the first end at the starting depth is
        // the element's own, even if the names repeat.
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
    // Only missing text is an error: text without digits gives 0, and what follows the number is
    // ignored. "0x10" gives 16, and "-5" comes back from its unsigned form as -5.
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
    // Copied before the Read, which replaces value with that of the next node.
    WString result = value;
    Read();
    return result;
}

// The steps go on without checking one another, since a failure stays recorded and only the first
// is logged. False may thus be a value or an error, and the caller has to look at the reader's
// state to know.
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

// An element without text, such as "<a></a>", is an error here and not an empty string, because
// ReadString needs a text node.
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
