/*
 * Writes small tables to disk, reads them back through CsvReader and compares the cells row by
 * row. ReadAll calls ReadRow until it returns false and copies each row out. The case table fixes
 * the rules for line ends, quotes and encodings, and the last two tests fix what the caller's
 * array holds when there is no row to give.
 */
#include "framework/text/CsvReader.h"
#include "tests/support/TempFolder.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Rows = std::vector<std::vector<std::u16string>>;

Rows ReadAll(const std::string& path)
{
    CsvReader reader(String(path.c_str()));
    // One array serves all the calls, so ReadRow has to replace the cells of the row before; a
    // leftover would show up as an extra cell.
    Array<WString> row;
    Rows rows;
    // The count ends the loop if ReadRow keeps returning true; a table of more than 100 rows would
    // be cut here.
    for (int guard = 0; guard < 100 && reader.ReadRow(row); ++guard)
    {
        std::vector<std::u16string> cells;
        for (const WString& cell : row)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

struct CsvCase
{
    const char* what;
    std::string bytes;
    Rows rows;
};

const std::string Utf8Mark = "\xEF\xBB\xBF";

TEST(CsvReader, RowsAndCells)
{
    // A line feed opens a new row, so "a,b\n" gives two rows, and an empty file still gives one
    // row with one empty cell. The bytes D0 96 are U+0416 after the UTF-8 mark, but U+0420 and
    // U+2013 without it.
    const CsvCase cases[] = {
        {"empty file", "", {{u""}}},
        {"only a mark", Utf8Mark, {{u""}}},
        {"only a UTF-16 mark", "\xFF\xFE", {{u""}}},
        {"one row without a line end", "a,b", {{u"a", u"b"}}},
        {"a trailing line feed gives one more empty row", "a,b\n", {{u"a", u"b"}, {u""}}},
        {"carriage return and line feed end a row", "a\r\nb\r\n", {{u"a"}, {u"b"}, {u""}}},
        {"a lone carriage return stays", "a\rb,c", {{u"a\rb", u"c"}}},
        {"a carriage return before the end of the file stays", "a\r", {{u"a\r"}}},
        {"two carriage returns keep the first", "a\r\r\nb", {{u"a\r"}, {u"b"}}},
        {"quoted comma", "a,\"b,c\",d", {{u"a", u"b,c", u"d"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\"", {{u"say \"hi\""}}},
        {"quoted line feed", "\"x\ny\",z\n", {{u"x\ny", u"z"}, {u""}}},
        {"quoted carriage return and line feed", "\"x\r\ny\"", {{u"x\ny"}}},
        {"empty cells", ",,", {{u"", u"", u""}}},
        // Spreadsheet programs that quote every cell write an empty one as "".
        {"an empty quoted cell ends where it ends",
         "\"\",b\n\"\"\n\"c\",\"\"",
         {{u"", u"b"}, {u""}, {u"c", u""}}},
        {"a quoted cell of one quote", "\"\"\"\",x", {{u"\"", u"x"}}},
        {"a quoted cell starting with a quote", "\"\"\"ab\",x", {{u"\"ab", u"x"}}},
        {"spaces are kept", " a , b ", {{u" a ", u" b "}}},
        {"a quote inside a plain cell", "a\"b,c", {{u"ab", u"c"}}},
        {"unterminated quote runs to the end", "\"a,b\nc", {{u"a,b\nc"}}},
        {"utf8 with its mark", Utf8Mark + "id,\xD0\x96\n", {{u"id", u"\u0416"}, {u""}}},
        {"utf8 without its mark reads as windows-1251", "\xD0\x96", {{u"\u0420\u2013"}}},
        {"windows-1251", "\xC0\xE1,\x98", {{u"\u0410\u0431", std::u16string(1, u'\0')}}},
        {"utf16le", "\xFF\xFE" + Utf16Bytes(u"a,\u0416\nb", false), {{u"a", u"\u0416"}, {u"b"}}},
        {"utf16be", "\xFE\xFF" + Utf16Bytes(u"a,\u0416\nb", true), {{u"a", u"\u0416"}, {u"b"}}},
        {"utf16le odd last byte", "\xFF\xFE" + Utf16Bytes(u"ab", false) + "x", {{u"ab"}}},
        {"malformed utf8 becomes FFFF", Utf8Mark + "a\xC3z", {{u"a\uFFFF"}}},
    };
    TempFolder folder;
    for (const CsvCase& c : cases)
    {
        const std::string path = folder.Write("table.csv", c.bytes).c_str();
        EXPECT_EQ(ReadAll(path), c.rows) << c.what;
    }
}

TEST(CsvReader, MissingFileGivesNoRowAndLeavesTheRowAlone)
{
    TempFolder folder;
    CsvReader reader(String(folder.Path("missing.csv").c_str()));
    Array<WString> row;
    // A cell put in beforehand shows whether a failed read clears the array.
    row.Add(WString(u"kept"));
    EXPECT_FALSE(reader.ReadRow(row));
    EXPECT_FALSE(reader.ReadRow(row));
    ASSERT_EQ(row.GetCount(), 1);
    EXPECT_EQ(row[0], u"kept");
}

TEST(CsvReader, RowAtTheEndIsLeftAlone)
{
    TempFolder folder;
    CsvReader reader(String(folder.Write("t.csv", "a,b").c_str()));
    Array<WString> row;
    ASSERT_TRUE(reader.ReadRow(row));
    // No line feed follows b, so no empty row is left; with one, this call would return true.
    EXPECT_FALSE(reader.ReadRow(row));
    ASSERT_EQ(row.GetCount(), 2);
    EXPECT_EQ(row[1], u"b");
}

} // namespace
