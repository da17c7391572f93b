/*
 * Checks the exact bytes an XmlWriter leaves on disk, by making a short run of element and
 * attribute calls, closing the writer and comparing the file in a temporary folder with a literal.
 * One call sequence and one golden text serve several encodings: the text is kept in UTF-16, gets
 * its encoding name filled in and is then converted to the expected bytes. The remaining cases
 * cover settings, appending, and writes that fail or come too late. File contents are compared
 * only after Close, whose result is checked as well.
 */
#include "framework/text/XmlWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

// A profiles file as the game writes it with the default settings.
const char16_t ProfileGolden[] =
    u"<?xml version=\"1.0\" encoding=\"%ENCODING%\"?>\r\n"
    u"<Profiles current=\"0\">\r\n"
    u"  <Profile name=\"Anna &amp; &quot;Bob&quot; \u0416\" windowed=\"true\">\r\n"
    u"    <Level number=\"1\" score=\"1200\" />\r\n"
    u"    <Level number=\"2\" note=\"&lt;3&gt; it&apos;s\" />\r\n"
    u"    <Trophies />\r\n"
    u"    <Items></Items>\r\n"
    u"  </Profile>\r\n"
    // XML 1.0 holds no other control character, not even as a reference;
    // tab, line feed and carriage return survive a reader only as references.
    u"  <Profile name=\"\" control=\"\uFFFD\uFFFD&#9;&#10;&#13;\" />\r\n"
    u"</Profiles>";

// Makes the calls whose result is ProfileGolden, so the two must change together. Close is left to
// the caller, which lets the failure tests run the same calls against files that refuse them.
void WriteProfiles(XmlWriter& writer)
{
    writer.WriteStartElement(u"Profiles");
    writer.WriteAttribute(u"current", u"0");
    writer.WriteStartElement(u"Profile");
    writer.WriteAttribute(u"name", u"Anna & \"Bob\" \u0416");
    writer.WriteAttribute(u"windowed", u"true");
    writer.WriteStartElement(u"Level");
    writer.WriteAttribute(u"number", u"1");
    writer.WriteAttribute(u"score", u"1200");
    writer.WriteEndElement();
    writer.WriteStartElement(u"Level");
    writer.WriteAttribute(u"number", u"2");
    writer.WriteAttribute(u"note", u"<3> it's");
    writer.WriteEndElement();
    writer.WriteStartElement(u"Trophies");
    writer.WriteEndElement();
    writer.WriteStartElement(u"Items");
    // Items gets a separate closing tag although it is empty, whereas Trophies above collapses
    // into a single self-closing tag.
    writer.WriteFullEndElement();
    writer.WriteEndElement();
    writer.WriteStartElement(u"Profile");
    writer.WriteAttribute(u"name", u"");
    // The five characters cover both outcomes: 0x01 and 0x1F each turn into U+FFFD, while tab,
    // line feed and carriage return become the references 9, 10 and 13.
    writer.WriteAttribute(u"control", u"\x01\x1F\t\n\r");
    writer.WriteEndElement();
    writer.WriteFullEndElement();
}

std::u16string Golden(const std::u16string& encodingName)
{
    std::u16string text = ProfileGolden;
    const std::u16string marker = u"%ENCODING%";
    // The marker has to be present: without it find would return npos and replace would throw
    // std::out_of_range.
    text.replace(text.find(marker), marker.size(), encodingName);
    return text;
}

TEST(XmlWriter, ProfileGoldenInUtf8)
{
    TempFolder folder;
    const std::string path = folder.PathOf("profiles.xml");
    XmlWriter writer(String(path.c_str()));
    WriteProfiles(writer);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(folder.Read(path), Utf8(Golden(u"utf-8")));
}

TEST(XmlWriter, ProfileGoldenInUtf16BothOrders)
{
    struct Case
    {
        TextEncoding encoding;
        const char16_t* name;
        std::string mark;
        bool bigEndian;
    };
    // Each case pairs a byte order with its own mark and declared name. The letter U+0416, for
    // example, is stored as 16 04 in the little-endian file and as 04 16 in the big-endian one.
    for (const Case& c : {Case{TextEncodingUtf16Le, u"utf-16", "\xFF\xFE", false},
                          Case{TextEncodingUtf16Be, u"unicodeFFFE", "\xFE\xFF", true}})
    {
        TempFolder folder;
        const std::string path = folder.PathOf("profiles.xml");
        XmlWriterSettings settings;
        settings.encoding = c.encoding;
        XmlWriter writer(std::fopen(path.c_str(), "wb"), settings);
        WriteProfiles(writer);
        EXPECT_TRUE(writer.Close());
        EXPECT_EQ(folder.Read(path), c.mark + Utf16Bytes(Golden(c.name), c.bigEndian));
    }
}

TEST(XmlWriter, Windows1251AndOmittedDeclaration)
{
    TempFolder folder;
    {
        const std::string path = folder.PathOf("a.xml");
        XmlWriterSettings settings;
        settings.encoding = TextEncodingWindows1251;
        XmlWriter writer(std::fopen(path.c_str(), "wb"), settings);
        writer.WriteStartElement(u"A");
        // U+0416 has a place in Windows-1251, byte C6. U+4E00 has none, and the expected output
        // holds a zero byte for it.
        writer.WriteAttribute(u"v", u"\u0416\u4E00");
        writer.WriteEndElement();
        EXPECT_TRUE(writer.Close());
        // The zero byte is added as a separate char, since a literal with it inside would be cut
        // off there when converted to std::string.
        EXPECT_EQ(folder.Read(path),
                  std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<A v=\"\xC6") +
                      '\0' + "\" />");
    }
    {
        // Without a declaration a UTF-8 file carries its mark.
        const std::string path = folder.PathOf("b.xml");
        XmlWriterSettings settings;
        settings.omitDeclaration = true;
        // Turning indentation off does not join the lines: the new line text, here a bare line
        // feed, is still expected between the tags.
        settings.indent = false;
        settings.newLineText = u"\n";
        XmlWriter writer(std::fopen(path.c_str(), "wb"), settings);
        writer.WriteStartElement(u"A");
        writer.WriteStartElement(u"B");
        writer.WriteEndElement();
        writer.WriteEndElement();
        EXPECT_TRUE(writer.Close());
        EXPECT_EQ(folder.Read(path), "\xEF\xBB\xBF<A>\n<B />\n</A>");
    }
}

TEST(XmlWriter, AttributesOnTheirOwnLines)
{
    TempFolder folder;
    const std::string path = folder.PathOf("stats.xml");
    XmlWriterSettings settings;
    // The first attribute stays on the line of its element; each later one starts a new line, one
    // level deeper than the element. Item sits at depth 1, so b and c follow two tabs.
    settings.newLineBeforeAttributes = true;
    settings.indentText = u"\t";
    XmlWriter writer(std::fopen(path.c_str(), "wb"), settings);
    writer.WriteStartElement(u"Root");
    writer.WriteStartElement(u"Item");
    writer.WriteAttribute(u"a", u"1");
    writer.WriteAttribute(u"b", u"2");
    writer.WriteAttribute(u"c", u"3");
    writer.WriteEndElement();
    writer.WriteFullEndElement();
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(
        folder.Read(path),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Root>\r\n\t<Item a=\"1\"\r\n\t\tb=\"2\"\r\n"
        "\t\tc=\"3\" />\r\n</Root>");
}

TEST(XmlWriter, AppendsToAnExistingFile)
{
    TempFolder folder;
    const std::string path = folder.PathOf("stats.xml");
    {
        // Append mode creates the file on this first run, so the writer meets an empty file and
        // the declaration is expected.
        XmlWriter writer(std::fopen(path.c_str(), "ab"), XmlWriterSettings());
        writer.WriteStartElement(u"Session");
        writer.WriteAttribute(u"id", u"1");
        writer.WriteEndElement();
        EXPECT_TRUE(writer.Close());
    }
    {
        // The file holds data now: no mark, no declaration, a new line first.
        XmlWriter writer(std::fopen(path.c_str(), "ab"), XmlWriterSettings());
        writer.WriteStartElement(u"Session");
        writer.WriteAttribute(u"id", u"2");
        writer.WriteEndElement();
        EXPECT_TRUE(writer.Close());
    }
    EXPECT_EQ(folder.Read(path), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                 "<Session id=\"1\" />\r\n<Session id=\"2\" />");
}

TEST(XmlWriter, ReportsFilesItCouldNotWrite)
{
    TempFolder folder;
    // One capture spans all four blocks, so the single check at the end covers each kind of
    // failure.
    LogCapture log;
    {
        // A full device: the bytes are lost when the buffer is flushed.
        XmlWriter writer(String("/dev/full"));
        WriteProfiles(writer);
        // The output may sit in a buffer until here, so Close is the call that must report the
        // loss.
        EXPECT_FALSE(writer.Close());
    }
    {
        // A file that cannot be created: nothing is written and nothing logged.
        const std::string path = folder.PathOf("missing/folder/profiles.xml");
        XmlWriter writer(String(path.c_str()));
        WriteProfiles(writer);
        EXPECT_TRUE(writer.HasFailed());
        EXPECT_FALSE(writer.Close());
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    {
        // A file open only for reading refuses every byte.
        const std::string path = folder.Write("readonly.xml", "<x/>").c_str();
        XmlWriter writer(std::fopen(path.c_str(), "rb"), XmlWriterSettings());
        WriteProfiles(writer);
        EXPECT_FALSE(writer.Close());
        EXPECT_EQ(folder.Read(path), "<x/>");
    }
    {
        // Writing after Close goes nowhere and is reported.
        const std::string path = folder.PathOf("closed.xml");
        XmlWriter writer(String(path.c_str()));
        writer.WriteStartElement(u"A");
        writer.WriteEndElement();
        EXPECT_TRUE(writer.Close());
        // No failure is pending after the good Close, so the one seen below can only come from the
        // late WriteStartElement.
        EXPECT_FALSE(writer.HasFailed());
        writer.WriteStartElement(u"B");
        EXPECT_TRUE(writer.HasFailed());
        EXPECT_FALSE(writer.Close());
        EXPECT_EQ(folder.Read(path), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<A />");
    }
    EXPECT_EQ(log.All(), "");
}

// The writer leaves its scope without Close before the check, so neither its constructor nor its
// destructor may create the file.
TEST(XmlWriter, NothingWrittenMeansNoFile)
{
    TempFolder folder;
    const std::string path = folder.PathOf("never.xml");
    {
        XmlWriter writer(String(path.c_str()));
        writer.WriteString(u"");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
