/*
 * Feeds XML to XmlReader from byte arrays and files and compares the nodes, attributes, errors and
 * log lines that come out. Most tests go through ReadAll, which calls Read until it returns false
 * and has DumpNode turn the reader's current fields into one line of text. The typed calls, such
 * as ReadElementInt, are tested apart, because they move the reader past whole elements.
 * LogCapture objects live for one case or test, so that a stray message is tied to the input that
 * caused it.
 */
#include "framework/text/XmlReader.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One node as "type|name|value|depth|attr=value;attr=value".
std::string DumpNode(const XmlReader& reader)
{
    // The reader's fields describe only the node it stands on and change with the next Read, so
    // they are copied into a string now. The numbers stand for 1 declaration, 2 instruction, 3
    // comment, 4 start of an element, 5 end and 6 text. For a start element, value is the
    // attribute text as written, while the attributes after the depth hold decoded values.
    std::string line = std::to_string(reader.nodeType) + "|" + Utf8(reader.name) + "|" +
                       Utf8(reader.value) + "|" + std::to_string(reader.depth) + "|";
    for (int i = 0; i < reader.attributes.GetCount(); ++i)
    {
        if (i > 0)
            line += ";";
        line += Utf8(reader.attributes[i].name) + "=" + Utf8(reader.attributes[i].value);
    }
    return line;
}

std::vector<std::string> ReadAll(XmlReader& reader)
{
    std::vector<std::string> nodes;
    // The count stops a reader that keeps returning true; a document of more than 200 nodes would
    // be cut here.
    for (int guard = 0; guard < 200 && reader.Read(); ++guard)
        nodes.push_back(DumpNode(reader));
    return nodes;
}

std::vector<std::string> ReadBytes(const std::string& bytes)
{
    // The array is declared before the reader and so outlives it, which is needed if the reader
    // scans the bytes in place.
    Array<std::uint8_t> raw = Bytes(bytes);
    XmlReader reader(raw);
    return ReadAll(reader);
}

struct NodeCase
{
    const char* what;
    std::string xml; // UTF-8
    std::vector<std::string> nodes;
};

TEST(XmlReader, NodeSequences)
{
    // An empty element gives two nodes, so <root/> is a start and an end, both at depth 0. Text
    // lies one level below its element: in the nesting case t is at depth 3 inside c at depth 2.
    // Entities stay undecoded in text nodes but are decoded in attributes, so a caller that reads
    // text has to expand them itself.
    const NodeCase cases[] = {
        {"declaration, white space before the root is skipped, white space inside is text",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n\n<root a=\"1\">\n  <child/>\n</root>\n",
         {"1|xml|version=\"1.0\" encoding=\"utf-8\"|0|version=1.0;encoding=utf-8",
          "4|root|a=\"1\"|0|a=1", "6||\n  |1|", "4|child||1|", "5|child||1|", "6||\n|1|",
          "5|root||0|"}},
        {"empty element with attributes, then its end without them",
         "<a><b x='1' y = \"2\" /></a>",
         {"4|a||0|", "4|b|x='1' y = \"2\" |1|x=1;y=2", "5|b||1|", "5|a||0|"}},
        {"an empty root at the very end still ends", "<root/>", {"4|root||0|", "5|root||0|"}},
        {"end tags are not matched", "<a></b>", {"4|a||0|", "5|b||0|"}},
        {"end tag with white space", "<a></a  >", {"4|a||0|", "5|a||0|"}},
        {"comment and instruction",
         "<!-- note - here --><?tool do this ?><a/>",
         {"3|| note - here |0|", "2|tool|do this |0|", "4|a||0|", "5|a||0|"}},
        {"text is delivered as it stands",
         "<a>x &amp; y</a>",
         {"4|a||0|", "6||x &amp; y|1|", "5|a||0|"}},
        {"nesting depths",
         "<a><b><c>t</c></b><d/></a>",
         {"4|a||0|", "4|b||1|", "4|c||2|", "6||t|3|", "5|c||2|", "5|b||1|", "4|d||1|", "5|d||1|",
          "5|a||0|"}},
        {"duplicate attributes are kept in order",
         "<a k=\"1\" K=\"2\" k=\"3\"/>",
         {"4|a|k=\"1\" K=\"2\" k=\"3\"|0|k=1;K=2;k=3", "5|a||0|"}},
        {"name characters",
         "<_a.b-c1 x_1.y-z=\"v\"/>",
         {"4|_a.b-c1|x_1.y-z=\"v\"|0|x_1.y-z=v", "5|_a.b-c1||0|"}},
        {"non-ASCII names and values",
         "<\xD0\x96 \xC3\xA9=\"\xE2\x82\xAC\"/>",
         {"4|\xD0\x96|\xC3\xA9=\"\xE2\x82\xAC\"|0|\xC3\xA9=\xE2\x82\xAC", "5|\xD0\x96||0|"}},
        // The encoding probe reads up to the first '>', which here lies inside
        // the first node; the document is sound all the same.
        {"a '>' inside the first comment",
         "<!-- a -> b --><a/>",
         {"3|| a -> b |0|", "4|a||0|", "5|a||0|"}},
        {"a '>' inside the first attribute value",
         "<a b=\"x>y\"/>",
         {"4|a|b=\"x>y\"|0|b=x>y", "5|a||0|"}},
        {"trailing white space after the root ends quietly", "<a/>\r\n\t ", {"4|a||0|", "5|a||0|"}},
    };
    for (const NodeCase& c : cases)
    {
        // A new capture for each case keeps one case's messages out of the next comparison.
        LogCapture log;
        EXPECT_EQ(ReadBytes(c.xml), c.nodes) << c.what;
        EXPECT_EQ(log.All(), "") << c.what;
    }
}

struct EntityCase
{
    const char* value; // attribute value as written
    std::u16string decoded;
};

TEST(XmlReader, EntitiesInAttributeValues)
{
    // From an ampersand up to the next semicolon is one entity; an unknown name leaves just the
    // ampersand, so "a & b; c" loses " b;". With no semicolon after it the ampersand is plain
    // text. Decoding happens once: "&amp;lt;" ends as "&lt;". For numbers, 010 is octal and gives
    // 8, the backspace, and 70000 is hex 11170, of which 1170 is kept. Digits that cannot be read,
    // as in "&#abc;", give unit 0.
    const EntityCase cases[] = {
        {"&quot;&lt;&amp;&gt;&apos;", u"\"<&>'"},
        {"a&nbsp;b&cr;c", u"a b\nc"},
        {"&#9;", u"\t"},
        {"&#x41;", u"A"},
        {"&#x20AC;", u"\u20AC"},
        {"&#65;&#010;", u"A\b"}, // "%i": a leading 0 means octal
        {"&#0x42;", u"B"},
        {"&#70000;", u"\u1170"}, // the low 16 bits
        {"&#abc;", std::u16string(1, u'\0')},
        {"&#;", u"&"},
        {"&#x;", u"&"},
        {"&amp;lt;", u"&lt;"},
        {"&foo;", u"&"},
        {"&;", u"&"},
        {"a & b", u"a & b"},
        {"a & b; c", u"a & c"},
        {"x&", u"x&"},
        {"&AMP;", u"&"},
    };
    for (const EntityCase& c : cases)
    {
        const std::string xml = std::string("<a v=\"") + c.value + "\"/>";
        Array<std::uint8_t> raw = Bytes(xml);
        XmlReader reader(raw);
        ASSERT_TRUE(reader.Read()) << c.value;
        ASSERT_EQ(reader.attributes.GetCount(), 1) << c.value;
        EXPECT_EQ(std::u16string(reader.attributes[0].value), c.decoded) << c.value;
    }
}

// Every encoding and byte-order mark gives the same nodes.
TEST(XmlReader, EveryEncodingGivesTheSameNodes)
{
    // The text starts with a line end, so the case without a declaration also checks that white
    // space before the root is skipped.
    const std::u16string body =
        u"\r\n<Profiles current=\"\u0416\u00E9\">\r\n<Profile name=\"A&amp;B\"/>\r\n</Profiles>";
    // The declaration adds a node in front only when a name is given, so the list has six or seven
    // entries.
    const auto expected = [](const std::string& encodingName)
    {
        std::vector<std::string> nodes;
        if (!encodingName.empty())
            nodes.push_back("1|xml|version=\"1.0\" encoding=\"" + encodingName +
                            "\"|0|version=1.0;encoding=" + encodingName);
        for (const char* node :
             {"4|Profiles|current=\"\xD0\x96\xC3\xA9\"|0|current=\xD0\x96\xC3\xA9", "6||\r\n|1|",
              "4|Profile|name=\"A&amp;B\"|1|name=A&B", "5|Profile||1|", "6||\r\n|1|",
              "5|Profiles||0|"})
            nodes.push_back(node);
        return nodes;
    };
    const auto declared = [&](const char16_t* name)
    { return u"<?xml version=\"1.0\" encoding=\"" + std::u16string(name) + u"\"?>" + body; };
    struct EncodingCase
    {
        const char* what;
        std::string bytes;
        std::string declaredName;
        TextEncoding encoding;
    };
    // Three things can settle the encoding: a byte-order mark, the byte pattern of the opening
    // "<?", or the declared name. Without mark or declaration the text is taken as UTF-8. In the
    // windows-1251 case the bytes are written out by hand, since Utf8 and Utf16Bytes do not
    // produce that code page.
    const EncodingCase cases[] = {
        {"utf-8 without a mark", Utf8(declared(u"utf-8")), "utf-8", TextEncodingUtf8},
        {"utf-8 with its mark", "\xEF\xBB\xBF" + Utf8(declared(u"utf-8")), "utf-8",
         TextEncodingUtf8},
        {"utf-8 without a declaration", Utf8(body), "", TextEncodingUtf8},
        {"utf-16le with its mark", "\xFF\xFE" + Utf16Bytes(declared(u"utf-16"), false), "utf-16",
         TextEncodingUtf16Le},
        {"utf-16le starting with <?", Utf16Bytes(declared(u"utf-16"), false), "utf-16",
         TextEncodingUtf16Le},
        {"utf-16be with its mark", "\xFE\xFF" + Utf16Bytes(declared(u"unicodeFFFE"), true),
         "unicodeFFFE", TextEncodingUtf16Be},
        {"utf-16be starting with <?", Utf16Bytes(declared(u"unicodeFFFE"), true), "unicodeFFFE",
         TextEncodingUtf16Be},
        {"windows-1251 declared",
         "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<Profiles current=\"\xC6\xE9\">"
         "\r\n<Profile name=\"A&amp;B\"/>\r\n</Profiles>",
         "windows-1251", TextEncodingWindows1251},
    };
    for (const EncodingCase& c : cases)
    {
        LogCapture log;
        Array<std::uint8_t> raw = Bytes(c.bytes);
        XmlReader reader(raw);
        std::vector<std::string> nodes = ReadAll(reader);
        std::vector<std::string> wanted = expected(c.declaredName);
        // Windows-1251 has no é; its byte E9 is the letter U+0439, which is D0 B9 in UTF-8. Index
        // 1 is the Profiles element, because this case has a declaration at index 0.
        if (c.encoding == TextEncodingWindows1251)
            wanted[1] = "4|Profiles|current=\"\xD0\x96\xD0\xB9\"|0|current=\xD0\x96\xD0\xB9";
        EXPECT_EQ(nodes, wanted) << c.what;
        EXPECT_EQ(reader.encoding, c.encoding) << c.what;
        EXPECT_EQ(log.All(), "") << c.what;
    }
}

TEST(XmlReader, DeclaredEncodingNameIgnoresCase)
{
    LogCapture log;
    const std::vector<std::string> nodes =
        ReadBytes("<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?><a v=\"\xC0\"/>");
    // In windows-1251 the byte C0 is U+0410, shown by the dump as D0 90. The size is asserted
    // first because the next line indexes the list.
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[1], "4|a|v=\"\xD0\x90\"|0|v=\xD0\x90");
    EXPECT_EQ(log.All(), "");
}

struct ErrorCase
{
    const char* what;
    std::string bytes;
    std::string log;
    int nodesBeforeError;
};

TEST(XmlReader, ErrorLines)
{
    const ErrorCase cases[] = {
        {"too short", "<a>", "error: 'test.xml'\n", 0},
        {"empty file", "", "error: 'test.xml': Failed reading an XML file.\n", 0},
        {"two zero bytes", std::string("\0\0<\0a\0", 6),
         "error: 'test.xml': Unsupported XML encoding.\n", 0},
        {"UTF-32 mark", std::string("\xFF\xFE\0\0<\0\0\0", 8),
         "error: 'test.xml': Unsupported XML encoding.\n", 0},
        {"unknown declared encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>",
         "error: 'test.xml'(1): Unknown XML encoding specified.\n", 0},
        {"end tag without its '>'", "<a>\n\n</a x>", "error: 'test.xml'(3): '>' expected.\n", 2},
        {"bad name start", "<a><1/></a>",
         "error: 'test.xml'(1): The character '1' is illegal at the begining of an XML name.\n", 1},
        {"bad non-ASCII name start", "<a><\xE2\x82\xAC/></a>",
         "error: 'test.xml'(1): The character #x20AC is illegal at the begining of an XML "
         "name.\n",
         1},
        {"document type", "<!DOCTYPE a><a/>",
         "error: 'test.xml'(1): The character '!' is illegal at the begining of an XML name.\n", 0},
        {"missing equals", "<a b/>", "error: 'test.xml'(1): Missing attribute value.\n", 0},
        {"missing quote", "<a b=c/>", "error: 'test.xml'(1): Missing attribute value.\n", 0},
        {"unterminated value", "<a b=\"c/>\n",
         "error: 'test.xml'(2): End of attribute value '\"' expected.\n", 0},
        {"unterminated value after a mark", "\xEF\xBB\xBF<a b=\"c/>\n",
         "error: 'test.xml'(2): End of attribute value '\"' expected.\n", 0},
        {"unterminated comment", "<a><!-- x",
         "error: 'test.xml'(1): Missing end of comment '-->'.\n", 1},
        {"double dash", "<a><!-- x -- y --></a>",
         "error: 'test.xml'(1): Sequence '--' is illegal inside XML comments.\n", 1},
        {"unterminated declaration", "<?xml version=\"1.0\" ",
         "error: 'test.xml'(1): Missing end of XML declaration '?>'.\n", 0},
        {"unterminated instruction", "<a/><?pi abc\n",
         "error: 'test.xml'(2): Missing end of instruction '?>'.\n", 2},
        {"start tag cut by the end of the text", "<a><b x=\"1\"",
         "error: 'test.xml'(1): '>' expected.\n", 1},
        {"a lone '<' at the end", "<a>\n<", "error: 'test.xml'(2): '>' expected.\n", 2},
        // Bytes that are not UTF-8 stop the document with their line instead
        // of quietly cutting it short.
        {"stray byte in text", "<a>\n<b>x</b>\nok\xFF<b/></a>",
         "error: 'test.xml'(3): Invalid UTF-8 byte sequence.\n", 0},
        {"lone continuation byte in a value", "<a b=\"\x80\"/>",
         "error: 'test.xml'(1): Invalid UTF-8 byte sequence.\n", 0},
        {"sequence cut by the end of the file", "<a>\n\n\n</a>\xE2\x82",
         "error: 'test.xml'(4): Invalid UTF-8 byte sequence.\n", 0},
        {"stray byte after a mark", "\xEF\xBB\xBF<a>\n\xC3</a>",
         "error: 'test.xml'(2): Invalid UTF-8 byte sequence.\n", 0},
    };
    for (const ErrorCase& c : cases)
    {
        TempFolder folder;
        const std::string path = folder.Write("test.xml", c.bytes).c_str();
        LogCapture log;
        XmlReader reader(String(path.c_str()));
        int nodes = 0;
        // Read comes first in the condition, so that the call that fails is made and logs its
        // error; the limit only ends a runaway reader.
        while (reader.Read() && nodes < 100)
            ++nodes;
        EXPECT_EQ(nodes, c.nodesBeforeError) << c.what;
        // A false from Read means either the end of the document or an error; HasFailed is what
        // tells them apart.
        EXPECT_TRUE(reader.HasFailed()) << c.what;
        // Only the first error is logged; later reads stay false and silent.
        EXPECT_FALSE(reader.Read()) << c.what;
        // An error reported by the caller is dropped as well once the reader has failed, which
        // keeps the first cause as the only line.
        reader.ReportError("Another error.");
        // The table writes a short file name, but the log has the full path. The first 17
        // characters, "error: 'test.xml'", are cut off and the same prefix with the real path is
        // put in front of the rest.
        const std::string expected =
            "error: '" + path + "'" + c.log.substr(std::string("error: 'test.xml'").size());
        EXPECT_EQ(log.All(), expected) << c.what;
    }
}

TEST(XmlReader, MissingFileAndEmptyBytes)
{
    TempFolder folder;
    LogCapture log;
    const std::string path = folder.PathOf("Props.xml");
    XmlReader missing(String(path.c_str()));
    EXPECT_FALSE(missing.Read());
    Array<std::uint8_t> none;
    XmlReader empty(none);
    EXPECT_FALSE(empty.Read());
    // A reader over bytes has no file name to show, so for the empty array the whole message is
    // the bare word "error".
    EXPECT_EQ(log.All(), "error: '" + path + "': Failed opening an XML file.\nerror\n");
}

TEST(XmlReader, FileNamesDifferingInCaseAreFound)
{
    // Data made on Windows names its files without regard to case.
    TempFolder folder;
    // On a file system that tells case apart, the file can be opened only through a search that
    // ignores it.
    folder.Write("props.xml", "<Props/>");
    LogCapture log;
    XmlReader reader(String(folder.Path("PROPS.XML").c_str()));
    EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{"4|Props||0|", "5|Props||0|"}));
    EXPECT_EQ(log.All(), "");
}

TEST(XmlReader, TypedElementReads)
{
    LogCapture log;
    // The values cover the looser forms: spaces around an integer are accepted, 010 is read as
    // octal and gives 8, a boolean may be a word or a digit, and a comment before the text of an
    // element is passed over.
    const std::string xml = "<?xml version=\"1.0\"?>\n<s><i> 42 </i><o>010</o><f>2.5</f>"
                            "<b>true</b><b>0</b><t><!--c-->hello</t><x><y/></x><z>1</z></s>";
    Array<std::uint8_t> raw = Bytes(xml);
    XmlReader reader(raw);
    ASSERT_TRUE(reader.ReadStartElement()); // past the root
    // Each typed read takes the start, the text and the end of one element and leaves the reader
    // on the node that follows. The calls must therefore come in document order, with no Read
    // between them, which would step over the next start tag.
    EXPECT_EQ(reader.ReadElementInt(), 42);
    EXPECT_EQ(reader.ReadElementInt(), 8);
    EXPECT_FLOAT_EQ(reader.ReadElementFloat(), 2.5f);
    EXPECT_TRUE(reader.ReadElementBool());
    EXPECT_FALSE(reader.ReadElementBool());
    EXPECT_EQ(std::u16string(reader.ReadElementString()), u"hello");
    // Skip stands on the node after the element.
    ASSERT_EQ(reader.nodeType, XmlNodeStartElement);
    EXPECT_EQ(reader.name, u"x");
    // Skip passes over x together with its child y, so the next node is the start of z and not the
    // end of x.
    reader.Skip();
    EXPECT_EQ(reader.nodeType, XmlNodeStartElement);
    EXPECT_EQ(reader.name, u"z");
    EXPECT_EQ(reader.ReadElementInt(), 1);
    EXPECT_TRUE(reader.ReadEndElement());
    // Nothing follows the root's end, so Read returns false, but this is the normal end and not a
    // failure.
    EXPECT_FALSE(reader.Read());
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(log.All(), "");
}

struct TypedErrorCase
{
    const char* what;
    std::string xml;
    // A plain function pointer is enough, since the lambdas capture nothing; each squeezes its
    // result into an int so that one table can hold calls with different return types.
    int (*read)(XmlReader&);
    int result;
    std::string log;
};

TEST(XmlReader, TypedReadErrors)
{
    // A failed read returns 0, false or an empty text and logs one line, so the result alone does
    // not show the failure. An integer needs a text node to be there: <i/> is an error, while
    // "abc" is quietly 0. Booleans are stricter than integers and refuse a leading space.
    const TypedErrorCase cases[] = {
        {"bool with a space", "<b> true</b>",
         [](XmlReader& r) { return static_cast<int>(r.ReadElementBool()); }, 0,
         "error(1): Boolean value expected.\n"},
        {"empty element has no text", "<i/>", [](XmlReader& r) { return r.ReadElementInt(); }, 0,
         "error(1): Integer value expected.\n"},
        {"start and end with nothing between", "<f></f>",
         [](XmlReader& r) { return static_cast<int>(r.ReadElementFloat()); }, 0,
         "error(1): Float value expected.\n"},
        {"string of an element with a child", "<s><c/></s>",
         [](XmlReader& r) { return static_cast<int>(r.ReadElementString().size()); }, 0,
         "error(1): String value expected.\n"},
        {"unreadable int gives 0 without an error", "<i>abc</i>",
         [](XmlReader& r) { return r.ReadElementInt(); }, 0, ""},
        {"no start element", "<?xml version=\"1.0\"?>",
         [](XmlReader& r) { return static_cast<int>(r.ReadStartElement()); }, 0,
         "error(1): Start of an element expected.\n"},
        {"end expected but a start comes", "<a><b>",
         [](XmlReader& r)
         {
             // This moves past <a> and leaves the reader on the start of b, where the end of an
             // element is then asked for.
             r.ReadStartElement();
             return static_cast<int>(r.ReadEndElement());
         },
         0, "error(1): End of an element expected.\n"},
        {"the value is returned despite a missing end", "<i>7",
         [](XmlReader& r) { return r.ReadElementInt(); }, 7,
         "error(1): End of an element expected.\n"},
    };
    for (const TypedErrorCase& c : cases)
    {
        LogCapture log;
        Array<std::uint8_t> raw;
        // With three bytes the reader would stop with its short error and not reach the typed
        // read. Where the text is cut, as in "<i>7", the spaces become part of the value, and 7 is
        // still read from it.
        const std::string padded = c.xml + "    "; // at least four bytes
        for (char ch : padded)
            raw.Add(static_cast<std::uint8_t>(ch));
        XmlReader reader(raw);
        EXPECT_EQ(c.read(reader), c.result) << c.what;
        EXPECT_EQ(log.All(), c.log) << c.what;
    }
}

TEST(XmlReader, AttributeLookup)
{
    // Name and name are two attributes to the exact search, which finds the second at index 1. The
    // search without case takes the first match, so NAME gives 0.
    Array<std::uint8_t> raw = Bytes(std::string("<a Name=\"1\" name=\"2\" Value=\"3\"/>"));
    XmlReader reader(raw);
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(reader.GetAttributeIndex(u"name"), 1);
    EXPECT_EQ(reader.GetAttributeIndex(u"VALUE"), -1);
    EXPECT_EQ(reader.GetAttributeIndexNoCase(u"NAME"), 0);
    EXPECT_EQ(reader.GetAttributeIndexNoCase(u"value"), 2);
    EXPECT_EQ(reader.GetAttributeIndexNoCase(u"none"), -1);
}

TEST(XmlReader, HugeAttributeAndDeepNesting)
{
    // The value is 1048576 characters long and the 5000 elements after it are left open, so
    // neither a fixed buffer for values nor a small limit on nesting would pass.
    std::string xml = "<a v=\"" + std::string(1 << 20, 'x') + "\">";
    for (int i = 0; i < 5000; ++i)
        xml += "<b>";
    Array<std::uint8_t> raw = Bytes(xml);
    XmlReader reader(raw);
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(reader.attributes[0].value.size(), 1u << 20);
    int nodes = 0;
    while (reader.Read())
        ++nodes;
    EXPECT_EQ(nodes, 5000);
    // The first element is at depth 0, so the last b is at 5000. Running out of text with elements
    // still open is not an error, unlike a tag that is cut off; a caller that needs them closed
    // has to check for itself.
    EXPECT_EQ(reader.depth, 5000);
    EXPECT_FALSE(reader.HasFailed());
}

} // namespace

TEST(XmlReader, FileAfterLongerFileOnOneThread)
{
    // The reader scans a file's bytes where they were read; the block is kept
    // for the next file on the thread. A shorter file read into it must end
    // where it ends, not where the longer one did.
    TempFolder folder;
    const std::string longer = "<Level name=\"Long \xC3\xA9t\xC3\xA9\">" + std::string(5000, ' ') +
                               "<Tile x=\"1\"/></Level>";
    folder.Write("long.xml", longer);
    folder.Write("short.xml", "<L a=\"&amp;\xD0\x96\"/>");
    LogCapture log;
    {
        // The braces end this reader before the next one is made, so the block it used is free to
        // be taken again.
        XmlReader reader(String(folder.Path("long.xml").c_str()));
        const std::vector<std::string> nodes = ReadAll(reader);
        // The five nodes are the start of Level, the 5000 spaces as text, the start and end of
        // Tile, and the end of Level.
        ASSERT_EQ(nodes.size(), 5u);
        EXPECT_EQ(nodes[0],
                  "4|Level|name=\"Long \xC3\xA9t\xC3\xA9\"|0|name=Long \xC3\xA9t\xC3\xA9");
        EXPECT_EQ(nodes[2], "4|Tile|x=\"1\"|1|x=1");
    }
    // The first round reads the short file after the long one, the second after a file of its own
    // length; both must give the same two nodes.
    for (int round = 0; round < 2; ++round)
    {
        XmlReader reader(String(folder.Path("short.xml").c_str()));
        EXPECT_EQ(ReadAll(reader),
                  (std::vector<std::string>{"4|L|a=\"&amp;\xD0\x96\"|0|a=&\xD0\x96", "5|L||0|"}))
            << round;
    }
    EXPECT_EQ(log.All(), "");
}
