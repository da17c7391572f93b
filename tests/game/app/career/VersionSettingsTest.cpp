// The version settings file, read over small fixtures written by the tests.
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include "game/app/career/VersionSettings.h"

#include <functional>
#include <string>

namespace
{
// Feeds small XML texts, and once no file at all, to the version settings reader and compares the
// filled fields with expected values. Most cases are table rows that pair an XML body with a check
// function. One loop writes the body into a fresh folder, reads it into a fresh settings object
// and passes that to the check, so a row starts from the defaults and inherits nothing from the
// row before it. The tests that care about messages start capturing the log before they read. The
// rule for a single folder name is also tested directly, without a file.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

struct Case
{
    // Handed to SCOPED_TRACE, so a failing expectation names the row it came from.
    const char* what;
    // The body without the XML declaration; the loop puts kHeader in front of it.
    std::string xml;
    // Runs after the read. The lambdas capture nothing, so the settings passed in are all they can
    // judge by.
    std::function<void(const VersionSettings&)> check;
};

TEST(VersionSettingsTest, ReadsEveryFormOfValue)
{
    const Case cases[] = {
        {"bool true in any case",
         "<product cheatsEnabled=\"True\" memoryEfficientLoading=\"TRUE\"/>",
         [](const VersionSettings& s)
         {
             EXPECT_TRUE(s.cheatsEnabled);
             EXPECT_TRUE(s.memoryEfficientLoading);
         }},
        {"bool 1, yes and empty are false",
         "<product cheatsEnabled=\"1\" writeLogToGameFolder=\"yes\" submitStats=\"\"/>",
         [](const VersionSettings& s)
         {
             // A value counts as true when it is the word "true" in any case. "1" and "yes"
             // therefore read as false, without being refused.
             EXPECT_FALSE(s.cheatsEnabled);
             EXPECT_FALSE(s.writeLogToGameFolder);
             EXPECT_FALSE(s.submitStats);
         }},
        {"int as %i", "<product numTotalResources=\"0x100\" numCommonResoures=\"010\"/>",
         [](const VersionSettings& s)
         {
             // The prefix picks the base: 0x100 is 1 * 256 = 256, and the leading zero makes 010
             // octal, so it is 8 and not 10.
             EXPECT_EQ(s.numTotalResources, 256);
             EXPECT_EQ(s.numCommonResoures, 8);
         }},
        {"unreadable int", "<product numTotalResources=\"many\" numCommonResoures=\"-12\"/>",
         [](const VersionSettings& s)
         {
             // Text without a number gives 0, which is also the default, so this cannot tell a
             // written 0 from an untouched field.
             EXPECT_EQ(s.numTotalResources, 0);
             EXPECT_EQ(s.numCommonResoures, -12);
         }},
        {"submitStats sets both", "<product submitStats=\"true\"/>",
         [](const VersionSettings& s)
         {
             // One attribute drives two fields, and both are false when the file does not set
             // them.
             EXPECT_TRUE(s.submitStats);
             EXPECT_TRUE(s.statsActive);
         }},
        {"texts",
         "<PRODUCT ProductName=\"Tumble\" title=\"Tumble &amp; Root\" LANG=\"german\" "
         "demoTrailerPath=\"Data/Video/Trailer.ogv\" shellCommandOnExit=\"http://x\" "
         "showDemoTrailerOnExit=\"true\" latinLettersOnlyInProfileName=\"true\"/>",
         [](const VersionSettings& s)
         {
             // Element and attribute names match in any case: this row writes PRODUCT, ProductName
             // and LANG.
             EXPECT_EQ(s.productName, String("Tumble"));
             // The entity &amp; is decoded before the title is stored.
             EXPECT_EQ(s.windowTitle, WString(u"Tumble & Root"));
             EXPECT_EQ(s.language, String("german"));
             EXPECT_EQ(s.demoTrailerPath, String("Data/Video/Trailer.ogv"));
             EXPECT_EQ(s.shellCommandOnExit, String("http://x"));
             EXPECT_TRUE(s.showDemoTrailerOnExit);
             EXPECT_TRUE(s.latinLettersOnlyInProfileName);
         }},
        {"wide title kept, texts narrowed to the low byte",
         "<product title=\"\xC3\xA9t\xC3\xA9\" lang=\"\xC5\xA1x\"/>",
         [](const VersionSettings& s)
         {
             // The bytes C3 A9 are UTF-8 for U+00E9, so the title must be decoded and not widened
             // byte by byte.
             EXPECT_EQ(s.windowTitle, WString(u"\u00e9t\u00e9"));
             // The escape ends before the x, which is no hex digit, so two characters are
             // expected: "ax".
             EXPECT_EQ(s.language, String("\x61x")); // U+0161 keeps 0x61
         }},
        {"noExitButton true hides the button", "<product noExitButton=\"true\"/>",
         [](const VersionSettings& s) { EXPECT_FALSE(s.showExitButton); }},
        {"noExitButton other value shows it", "<product noExitButton=\"1\"/>",
         [](const VersionSettings& s) { EXPECT_TRUE(s.showExitButton); }},
        {"empty title is no title", "<product title=\"\"/>",
         [](const VersionSettings& s) { EXPECT_TRUE(s.windowTitle.IsEmpty()); }},
        {"later attribute and later product win",
         "<root><product lang=\"a\" lang=\"b\" numTotalResources=\"1\"/>"
         "<product numTotalResources=\"2\"/></root>",
         [](const VersionSettings& s)
         {
             // A repeated attribute is accepted and the last one counts. The second product does
             // not name lang, so "b" survives it: a later element overrides field by field and
             // does not reset the rest.
             EXPECT_EQ(s.language, String("b"));
             EXPECT_EQ(s.numTotalResources, 2);
         }},
        {"splash order, last image wins, no image",
         "<root><splash image=\"one\"/><Splash image=\"x\" IMAGE=\"two\"/><splash/></root>",
         [](const VersionSettings& s)
         {
             // Asserted, because the indexing below would run past the end of a shorter list. It
             // leaves the lambda, not the whole test.
             ASSERT_EQ(s.splashImages.GetCount(), 3);
             EXPECT_EQ(s.splashImages[0].image, String("one"));
             // "image" and "IMAGE" are the same attribute, so "two" overwrites "x".
             EXPECT_EQ(s.splashImages[1].image, String("two"));
             // A splash without an image still takes its place in the list, with an empty name.
             EXPECT_TRUE(s.splashImages[2].image.IsEmpty());
             // Reading fills in the name and leaves the bitmap null.
             EXPECT_EQ(s.splashImages[0].bitmap, nullptr);
         }},
        {"unknown elements, attributes and content ignored",
         "<root><other productName=\"No\"/><product unknown=\"1\">text<splash "
         "image=\"inner\"/></product></root>",
         [](const VersionSettings& s)
         {
             // A productName on an element other than product has no effect, so the default stays.
             EXPECT_EQ(s.productName, String("Product"));
             ASSERT_EQ(s.splashImages.GetCount(), 1);
             // A splash is found even when it sits inside a product.
             EXPECT_EQ(s.splashImages[0].image, String("inner"));
         }},
        {"a damaged file keeps what came before the damage",
         "<root><product lang=\"french\"/><splash image=\"a\"/><product lang=\"x\" <</root>",
         [](const VersionSettings& s)
         {
             // The last product has a complete lang attribute, but its tag is broken, so "x" must
             // not replace "french".
             EXPECT_EQ(s.language, String("french"));
             EXPECT_EQ(s.splashImages.GetCount(), 1);
         }},
        // The product name names a folder that profiles and saves are written
        // to and deleted from: anything but one folder name is refused.
        {"product name must be one folder name",
         "<root><product productName=\"../../etc\"/><product productName=\"a/b\"/>"
         "<product productName=\"..\"/><product productName=\"c:\\x\"/></root>",
         [](const VersionSettings& s) { EXPECT_EQ(s.productName, String("Product")); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        TempFolder folder;
        VersionSettings settings;
        // The fixture has to be on disk before the read, as the reader takes a path and not text.
        ReadVersionXml(settings, folder.Write("Version.xml", kHeader + c.xml));
        c.check(settings);
    }
}

TEST(VersionSettingsTest, MissingFileKeepsEveryDefaultSilently)
{
    LogCapture log;
    TempFolder folder;
    VersionSettings settings;
    // Nothing was written to the folder, so this path names no file.
    ReadVersionXml(settings, folder.Path("Version.xml"));
    // No line at all is expected, not even a warning: a missing version file is a normal case.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(settings.productName, String("Product"));
    EXPECT_TRUE(settings.windowTitle.IsEmpty());
    EXPECT_EQ(settings.language, String("english"));
    EXPECT_FALSE(settings.submitStats);
    EXPECT_FALSE(settings.statsActive);
    EXPECT_EQ(settings.numCommonResoures, 0);
    EXPECT_EQ(settings.numTotalResources, 0);
    EXPECT_FALSE(settings.cheatsEnabled);
    EXPECT_FALSE(settings.memoryEfficientLoading);
    EXPECT_FALSE(settings.writeLogToGameFolder);
    EXPECT_FALSE(settings.latinLettersOnlyInProfileName);
    EXPECT_FALSE(settings.showDemoTrailerOnExit);
    EXPECT_TRUE(settings.demoTrailerPath.IsEmpty());
    // The one switch that starts as true. The file turns it off through the negative attribute
    // noExitButton.
    EXPECT_TRUE(settings.showExitButton);
    EXPECT_TRUE(settings.shellCommandOnExit.IsEmpty());
    EXPECT_EQ(settings.splashImages.GetCount(), 0);
}

TEST(VersionSettingsTest, RefusedProductNameIsLogged)
{
    LogCapture log;
    TempFolder folder;
    VersionSettings settings;
    // This fixture has no XML declaration, and the read is expected to work without one.
    ReadVersionXml(settings,
                   folder.Write("Version.xml", "<product productName=\"../x\" lang=\"german\"/>"));
    EXPECT_EQ(settings.productName, String("Product"));
    // Refusing the name does not drop the element: lang in the same tag is still taken.
    EXPECT_EQ(settings.language, String("german"));
    EXPECT_EQ(log.Count("warning:"), 1);
}

TEST(VersionSettingsTest, SinglePathComponents)
{
    // Dots, spaces, hyphens and underscores are fine inside a name; a dot is refused when the
    // whole name is "." or "..".
    for (const char* good : {"Product", "My Game", "a.b", "x-y_z"})
        EXPECT_TRUE(IsSinglePathComponent(good)) << good;
    // Both kinds of slash, the drive colon and a control character are refused on whatever
    // platform the test runs.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "c:", "a\tb", "/"})
        EXPECT_FALSE(IsSinglePathComponent(bad)) << bad;
}
} // namespace
