#pragma once

// The pull reader of every XML data file. It reads a whole file (or a block of
// bytes already in memory) at once and then hands out one node at a time. UTF-8
// text (the usual case) is checked once and then scanned where it lies, each
// name and value decoded to 16-bit text as it is handed out; the other
// encodings are converted to 16-bit text first. It is not a validating parser: it checks only what
// it needs to find the next node and never matches an end tag against its start.
//
// Errors never throw: the first one is logged once, the reader marks itself
// failed and every later read returns false.

#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"
#include "framework/text/TextEncoding.h"

#include <cstdint>
#include <memory>

enum XmlNodeType : int
{
    XmlNodeNone = 0,
    XmlNodeDeclaration = 1,
    XmlNodeProcessingInstruction = 2,
    XmlNodeComment = 3,
    XmlNodeStartElement = 4,
    XmlNodeEndElement = 5,
    XmlNodeText = 6,
};

struct XmlAttribute
{
    WString name;
    WString value; // entities decoded
};

class XmlReader
{
public:
    explicit XmlReader(const String& path);
    // Reads XML held in memory (files taken out of archives); the path stays empty.
    explicit XmlReader(const Array<std::uint8_t>& bytes);
    ~XmlReader();

    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Moves to the next node. False at the end of the text or once the reader failed.
    bool Read();
    bool ReadStartElement();
    bool ReadEndElement();
    // At a start element: to the node after its matching end element. Elsewhere: one node.
    void Skip();

    bool ReadBool();
    int32_t ReadInt();
    float ReadFloat();
    WString ReadString();
    bool ReadElementBool();
    int32_t ReadElementInt();
    float ReadElementFloat();
    WString ReadElementString();

    // Index in `attributes` of the first attribute of that name, or -1.
    int GetAttributeIndex(const WString& attributeName) const;
    int GetAttributeIndexNoCase(const WString& attributeName) const;

    // Logs the first error only, as "error: 'path'(line): message".
    void ReportError(const char* message);

    bool HasFailed() const { return failed; }

    // Read directly by callers.
    TextEncoding encoding = TextEncodingNone;
    XmlNodeType nodeType = XmlNodeNone;
    WString name;
    WString value;
    Array<XmlAttribute> attributes{32};
    String path;
    Array<std::uint8_t> rawBytes{32};
    int32_t lineNumber = 1;
    int32_t depth = 0;

private:
    bool Load();
    bool LoadFile();
    bool Decode();
    TextEncoding DetectDeclaredEncoding(const std::uint8_t* bytes, int count);
    // Returns the line of the first byte sequence that is not UTF-8 (the text
    // ends before it), 0 when all of it decoded.
    int32_t DecodeInto(TextEncoding chosen, const std::uint8_t* bytes, int count);

    // Scans the raw UTF-8 bytes in place; false (with the error reported) when
    // they hold a sequence that is not UTF-8.
    bool UseBytesInPlace(int skip);
    bool HasText() const { return text != nullptr || bytePosition != nullptr; }

    // The node scanner, for 16-bit text (char16_t) and for UTF-8 bytes in
    // place (std::uint8_t); Cursor gives the matching position.
    bool ReadNode();
    template <class Unit>
    const Unit*& Cursor();
    template <class Unit>
    bool ReadNodeIn();
    template <class Unit>
    bool ReadEndTag();
    template <class Unit>
    bool ReadInstruction();
    template <class Unit>
    bool ReadComment();
    template <class Unit>
    bool ReadStartTag();
    template <class Unit>
    void ReadText();
    template <class Unit>
    bool ReadName(WString& out, const char* endOfTextMessage);
    template <class Unit>
    bool ReadAttribute(const char* endOfTextMessage);
    template <class Unit>
    void SkipWhiteSpace();
    void ReportBadNameStart(char16_t c);

    bool MoveToStartElement();
    bool MoveToEndElement();
    bool MoveToText();

    // Moves the attributes of the last node to the spares, keeping their strings' room.
    void ClearAttributes();

    // The decoded text. Its storage comes from a per-thread spare when that is big
    // enough and goes back to it afterwards (up to a limit), so that reading file after
    // file does not fault in fresh pages for each.
    struct TextBuffer
    {
        std::unique_ptr<char16_t[]> data;
        size_t size = 0;
    };
    TextBuffer textStorage;
    char16_t* text = nullptr;
    Array<XmlAttribute> spareAttributes{32};
    const char16_t* position = nullptr;
    // In the raw bytes, when they are scanned in place (they end in an added 0).
    const std::uint8_t* bytePosition = nullptr;
    bool failed = false;
    bool pendingEnd = false;
    bool loaded = false;
    bool probing = false; // parsing the piece that may hold the encoding declaration
};
