#pragma once

// Forward-only writer of the XML files the program makes itself (profiles and
// statistics): elements and attributes with escaped values, written in the
// order of the calls, with indentation and line breaks managed here. Nothing
// is validated and no text content is ever written between tags.
//
// Unlike a writer that only ever drops its errors, this one remembers a file it
// could not create, a failed write and a failed close, and Close() reports
// them, so a caller never takes a half-written file for a saved one.

#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"
#include "framework/text/TextEncoding.h"

#include <cstdio>

struct XmlWriterSettings
{
    TextEncoding encoding = TextEncodingUtf8;
    bool indent = true;
    WString indentText = u"  "; // written once per open element
    WString newLineText = u"\r\n";
    // Every attribute after the first of a start tag begins on a new, indented line.
    bool newLineBeforeAttributes = false;
    // No declaration; a UTF-8 file then gets the byte-order mark instead.
    bool omitDeclaration = false;
};

class XmlWriter
{
public:
    // Default settings; the file is created by the first write.
    explicit XmlWriter(const String& path);
    // Writes into an open file, which the writer then owns and closes. A file
    // that already holds data gets neither mark nor declaration, and the first
    // element starts on a new line.
    XmlWriter(std::FILE* file, const XmlWriterSettings& settings);
    ~XmlWriter();

    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    void WriteStartElement(const WString& name);
    // Closes an element without content as " />", any other with its end tag.
    void WriteEndElement();
    void WriteFullEndElement();
    void WriteStartAttribute(const WString& name);
    void WriteEndAttribute();
    void WriteAttribute(const WString& name, const WString& value);
    // Escaped text at the current place (used for attribute values). Tab, line
    // feed and carriage return become references; what XML 1.0 cannot hold
    // (other control characters, lone surrogates, U+FFFE, U+FFFF) becomes
    // U+FFFD.
    void WriteString(const WString& text);
    // Text as it stands.
    void WriteRaw(const WString& text);

    // Closes the file. True when the file was created and every byte reached it.
    // Anything written after Close is dropped and makes it report failure.
    bool Close();
    // A failure so far: the file could not be created, a write failed, or the
    // writer was used after Close.
    bool HasFailed() const;

private:
    void WriteUnits(const char16_t* units, size_t count);
    void WriteUnits(const char16_t* units)
    {
        WriteUnits(units, std::char_traits<char16_t>::length(units));
    }
    void WriteUnit(char16_t unit) { WriteUnits(&unit, 1); }
    void WritePair(char16_t high, char16_t low);
    bool Begin();
    void WriteNewLineAndIndent();
    void CloseStartTag();
    WString PopElement();

    String path;
    std::FILE* file = nullptr;
    XmlWriterSettings settings;
    int state = 0; // 0 nothing written, 1 in an attribute value, 2 in a start tag, 3 in content
    Array<WString> openElements{32};
    bool firstAttribute = false;
    bool textWritten = false;
    bool openFailed = false;
    bool writeFailed = false;
    bool closed = false;
    WriteCharFunction writeChar = nullptr;
};
