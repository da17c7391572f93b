#pragma once

// Reads the one CSV file of the program, the localised text table, row by row
// as lists of wide cells. The encoding follows the byte-order mark: FF FE
// UTF-16LE, FE FF UTF-16BE, EF BB BF UTF-8, anything else windows-1251 (so a
// UTF-8 file without its mark reads as windows-1251).

#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"
#include "framework/text/TextEncoding.h"

#include <cstdio>

class CsvReader
{
public:
    // Stores the path; the file is opened by the first ReadRow.
    explicit CsvReader(const String& path);
    ~CsvReader();

    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // Clears `row` and reads the next row into it, one text per cell. False,
    // with `row` left as it is, when the file cannot be opened or is at its end.
    // A quoted cell may hold commas and line breaks; a doubled quote inside it
    // stands for one quote. Spaces are never trimmed.
    bool ReadRow(Array<WString>& row);

private:
    bool Open();
    void EndCell(Array<WString>& row);
    void Put(char16_t c);

    bool failed = false;
    String path;
    std::FILE* file = nullptr;
    Array<char16_t> cell{256};
    ReadCharFunction readChar = ReadWindows1251Char;
    bool crPending = false;
};
