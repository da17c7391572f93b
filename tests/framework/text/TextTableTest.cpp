/*
 * Loads small CSV tables into TextTable and looks texts up by identifier. TextTable is used
 * through static calls, so its content outlives a test, and the fixture clears it before and after
 * each one. A test usually goes through Load, which writes the CSV to a temporary folder, then
 * through the Get calls, and last compares the captured log. The final test lets a second thread
 * load while the first one looks up.
 */
#include "framework/text/TextTable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{

class TextTableTest : public testing::Test
{
protected:
    void SetUp() override { TextTable::Clear(); }
    void TearDown() override { TextTable::Clear(); }

    void Load(const std::string& csv, const char* language)
    {
        // The language is matched against the names in the header row without regard to case:
        // "German" finds the column german.
        TextTable::Load(String(folder.Write("Text.csv", csv).c_str()), String(language));
    }

    TempFolder folder;
    LogCapture log;
};

TEST_F(TextTableTest, PicksTheColumnOfTheLanguage)
{
    struct Case
    {
        const char* language;
        const char16_t* text;
    };
    // No column is called klingon, so the english text is given; english is also the first text
    // column here, so this case does not tell the two rules apart.
    for (const Case& c :
         {Case{"German", u"Hallo"}, Case{"ENGLISH", u"Hello"}, Case{"klingon", u"Hello"}})
    {
        // SetUp runs once per test, not once per round, so the texts of the previous language have
        // to be dropped here.
        TextTable::Clear();
        Load("\xEF\xBB\xBFid,english,german\nGreeting,Hello,Hallo\n", c.language);
        EXPECT_EQ(TextTable::Get("Greeting"), c.text) << c.language;
    }
}

TEST_F(TextTableTest, EscapesDuplicatesAndSkippedRows)
{
    // The doubled backslashes are C++ escapes. The file holds Line1\nLine2 with a backslash and an
    // n, which the table turns into a line feed. An unknown escape such as \q keeps its letter,
    // and the lone backslash at the end of Slash is dropped.
    Load("\xEF\xBB\xBFid,english\n"
         "Lines,Line1\\nLine2\n"
         "Slash,a\\\\b\\q\\tc\\rd\\\n"
         "Twice,first\n"
         "Twice,second\n"
         "NoText,\n"
         ",orphan\n"
         "Short\n"
         "Quoted,\"a, \"\"b\"\"\"\n"
         "Wide,\xD0\x96\n",
         "english");
    EXPECT_EQ(TextTable::Get("Lines"), u"Line1\nLine2");
    EXPECT_EQ(TextTable::Get("Slash"), u"a\\bq\tc\rd");
    EXPECT_EQ(TextTable::Get("Twice"), u"second");
    EXPECT_EQ(TextTable::Get("Quoted"), u"a, \"b\"");
    EXPECT_EQ(TextTable::Get("Wide"), u"\u0416");
    // Both rows of Twice count, though only the later one is found; the rows NoText, orphan and
    // Short are not stored.
    EXPECT_EQ(TextTable::GetCount(), 6);
    // Ids and texts: (5+1 + 2*11+2) + (5+1 + 2*8+2) + (5+1 + 2*5+2) + (5+1 + 2*6+2)
    // + (6+1 + 2*6+2) + (4+1 + 2*1+2) = 122, and (122 + 36*6 + 16384) / 1024 = 16.
    EXPECT_NE(log.All().find("Localized text : 6 strings [16 Kb]\n"), std::string::npos)
        << log.All();

    log.lines.clear();
    EXPECT_EQ(TextTable::Get("NoText"), u"NoText");
    EXPECT_EQ(log.All(), "warning: 'NoText': unknown localized string identifier.\n");
}

TEST_F(TextTableTest, AMissingIdIsItsOwnTextAndWarnsOnce)
{
    // The first miss warns and the second, by another call for the same identifier, is silent. The
    // log shows a question mark where the identifier has a non-ASCII letter.
    EXPECT_EQ(TextTable::Get("Hud.Missing"), u"Hud.Missing");
    EXPECT_EQ(TextTable::GetByString(String("Hud.Missing")), u"Hud.Missing");
    EXPECT_EQ(TextTable::GetWide(u"Dialog.\u0416"), u"Dialog.\u0416");
    EXPECT_EQ(TextTable::GetWide(u"Dialog.\u0416"), u"Dialog.\u0416");
    EXPECT_EQ(log.All(), "warning: 'Hud.Missing': unknown localized string identifier.\n"
                         "warning: 'Dialog.?': unknown localized string identifier.\n");
    // Identifiers are compared exactly.
    log.lines.clear();
    EXPECT_EQ(TextTable::Get("hud.missing"), u"hud.missing");
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(TextTableTest, MissingFileReportsAnEmptyTable)
{
    TextTable::Load(String(folder.Path("none.csv").c_str()), String("english"));
    EXPECT_EQ(TextTable::GetCount(), 0);
    // With no strings the size is 16384 / 1024 = 16.
    EXPECT_EQ(log.All(), "Localized text : 0 strings [16 Kb]\n");
}

TEST_F(TextTableTest, JapaneseLanguageSwitchesTheLineBreaker)
{
    Load("\xEF\xBB\xBFid,english,JP\nA,a,b\n", "jp");
    EXPECT_TRUE(TextTable::IsJapaneseText());
    EXPECT_EQ(TextTable::Get("A"), u"b");
    EXPECT_NE(log.All().find("Japanese text processing enabled.\n"), std::string::npos);
    TextTable::Clear();
    Load("\xEF\xBB\xBFid,english\nA,a\n", "english");
    EXPECT_FALSE(TextTable::IsJapaneseText());
}

TEST_F(TextTableTest, LookupsWhileLoading)
{
    std::string csv = "\xEF\xBB\xBFid,english\n";
    for (int i = 0; i < 2000; ++i)
        csv += "Key" + std::to_string(i) + ",Text" + std::to_string(i) + "\n";
    const String path(folder.Write("Big.csv", csv).c_str());
    std::thread loader([&] { TextTable::Load(path, String("english")); });
    // How many of these calls come before their row is loaded differs from run to run, so their
    // results are not compared; only the lookups after join have a fixed answer.
    for (int i = 0; i < 2000; ++i)
        TextTable::Get(("Key" + std::to_string(i)).c_str());
    loader.join();
    // Rows read after a miss are added in front of it and win from then on.
    EXPECT_EQ(TextTable::Get("Key1999"), u"Text1999");
    EXPECT_EQ(TextTable::Get("Key0"), u"Text0");
}

} // namespace
