#include "framework/text/CsvReader.h"

#include "framework/text/TextFile.h"

CsvReader::CsvReader(const String& path) : path(path) {}

CsvReader::~CsvReader()
{
    if (file != nullptr)
        std::fclose(file);
}

bool CsvReader::Open()
{
    file = OpenTextFile(path, "rb");
    if (file == nullptr)
    {
        failed = true;
        return false;
    }
    const int b0 = std::fgetc(file);
    const int b1 = std::fgetc(file);
    const int b2 = std::fgetc(file);
    long start = 0;
    if (b0 == 0xFF && b1 == 0xFE)
    {
        readChar = ReadUtf16LeChar;
        start = 2;
    }
    else if (b0 == 0xFE && b1 == 0xFF)
    {
        readChar = ReadUtf16BeChar;
        start = 2;
    }
    else if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF)
    {
        readChar = ReadUtf8Char;
        start = 3;
    }
    else
    {
        readChar = ReadWindows1251Char;
    }
    // Seeking also clears the end-of-file indicator a short file has set.
    std::fseek(file, start, SEEK_SET);
    return true;
}

void CsvReader::Put(char16_t c)
{
    // A carriage return that no line feed followed stays in the text.
    if (crPending)
    {
        crPending = false;
        cell.Add(u'\r');
    }
    cell.Add(c);
}

void CsvReader::EndCell(Array<WString>& row)
{
    if (crPending)
    {
        crPending = false;
        cell.Add(u'\r');
    }
    row.Add(WString(cell.GetData() ? cell.GetData() : u"", cell.GetCount()));
    cell.RemoveAll();
}

bool CsvReader::ReadRow(Array<WString>& row)
{
    if (failed)
        return false;
    if (file == nullptr && !Open())
        return false;
    if (std::feof(file))
        return false;

    row.RemoveAll();
    cell.RemoveAll();
    crPending = false;
    bool quoted = false;
    bool quotePending = false;
    while (true)
    {
        const char16_t c = readChar(file);
        if (std::feof(file))
        {
            EndCell(row);
            return true;
        }
        switch (c)
        {
        case u'"':
            // In a quoted cell a quote ends it or, doubled, stands for itself;
            // so the second quote of an empty quoted cell ("") ends it too.
            if (quotePending)
            {
                quotePending = false;
                Put(c);
            }
            else if (cell.IsEmpty() && !quoted)
            {
                quoted = true;
            }
            else
            {
                quotePending = true;
            }
            break;
        case u',':
            if (!quoted || quotePending)
            {
                EndCell(row);
                quoted = false;
                quotePending = false;
            }
            else
            {
                Put(c);
            }
            break;
        case u'\r':
            // A second carriage return keeps the first one, which no line feed followed.
            if (crPending)
                cell.Add(u'\r');
            crPending = true;
            break;
        case u'\n':
            crPending = false;
            if (quoted && !quotePending)
            {
                Put(c);
                break;
            }
            EndCell(row);
            return true;
        default:
            Put(c);
            break;
        }
    }
}
