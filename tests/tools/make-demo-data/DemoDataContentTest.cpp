// The data folder the build wrote, read back with the program's own readers: every XML and
// CSV file without a logged error or warning, fonts whose glyphs lie inside their atlases,
// the hourglass animation as the animation loader expects it, pictures, sounds, movies and
// cursors that the decoders accept, and glows that fade the way the game draws them.

#include "DemoDataTestSupport.h"

#include "framework/core/TextConversion.h"
#include "framework/graphics/ImageData.h"
#include "framework/graphics/ImageDecoder.h"
#include "framework/text/CsvReader.h"
#include "framework/text/TextTable.h"
#include "framework/text/XmlReader.h"
#include "framework/video/VideoDecoder.h"
#include "game/app/common/ItemType.h"
#include "platform/Cursor.h"
#include "platform/audio/SampleSource.h"
#include "tests/support/LogCapture.h"

#include <minizip/unzip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace
{

namespace fs = std::filesystem;

// Joins each name from ListFiles to BuiltData(), so the results can be opened from whatever the
// current folder is relative to it. The extension is given with its dot and compared exactly, so
// ".png" does not match "A.PNG". When nothing matches the list is empty and a loop over it checks
// nothing, which is why several tests below also ask for a minimum count.
std::vector<fs::path> FilesWithExtension(const std::string& extension)
{
    std::vector<fs::path> out;
    for (const std::string& file : ListFiles(BuiltData()))
        if (fs::path(file).extension() == extension)
            out.push_back(BuiltData() / file);
    return out;
}

// The return type copies the characters out of c_str() before the function ends, so the result
// owns its bytes even when the converted text is a temporary.
std::string Narrow(const WString& text)
{
    return WideToUtf8(text).c_str();
}

// Looks the name up without regard to case and gives the same empty string for a missing attribute
// as for an empty one. Numeric checks build on that: atoi of an empty string is 0, so a test for
// "greater than 0" also fails when the attribute is absent.
std::string Attribute(const XmlReader& reader, const char16_t* name)
{
    int i = reader.GetAttributeIndexNoCase(WString(name));
    return i < 0 ? std::string() : Narrow(reader.attributes[i].value);
}

// Reads every node; the reader logs what it finds wrong.
void ExpectCleanXml(XmlReader& reader, const std::string& what)
{
    // Installed before the first Read and alive until the function returns, so the messages
    // counted below are those logged while this document is read.
    LogCapture log;
    int elements = 0;
    while (reader.Read())
        elements += reader.nodeType == XmlNodeStartElement ? 1 : 0;
    // The end of the loop alone does not tell a finished document from one that broke off, so the
    // failure flag is asked separately.
    EXPECT_FALSE(reader.HasFailed()) << what;
    // Without this an empty document would pass, having given no errors and no elements.
    EXPECT_GT(elements, 0) << what;
    EXPECT_TRUE(log.lines.empty()) << what << ": " << (log.lines.empty() ? "" : log.lines[0]);
}

// The entries of a zip archive, read whole.
std::map<std::string, std::string> ReadZip(const fs::path& path)
{
    // Filled entry by entry and returned as it stands when something goes wrong. An archive that
    // cannot be opened gives an empty map, and one that breaks off midway gives the entries before
    // the break; callers notice through the names or counts they then miss.
    std::map<std::string, std::string> entries;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip)
        return entries;
    for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip))
    {
        char name[256];
        unz_file_info64 info;
        // The order matters: the entry's info gives the name and the unpacked size for the buffer,
        // and only then is the entry opened for reading. A failure of either leaves the loop with
        // break and not return, so that the archive is still closed below.
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        std::string bytes(static_cast<std::size_t>(info.uncompressed_size), '\0');
        // Gives the number of bytes read, or a negative value on an error. Only an entry whose
        // count equals its stated size is kept, so a damaged one looks absent to the caller; an
        // empty entry reads 0 of 0 bytes and is kept.
        int read = unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        // Closed before the next step of the loop, which moves on to another entry of the same
        // archive handle.
        unzCloseCurrentFile(zip);
        if (read == static_cast<int>(bytes.size()))
            entries[name] = bytes;
    }
    unzClose(zip);
    return entries;
}

// Covers XML in both places it is stored: plain files, read by path, and the descriptor inside
// each animation archive, unpacked and handed to the reader as bytes. Both kinds go through
// ExpectCleanXml, which names the source in its failures.
TEST(DemoDataContent, EveryXmlFileReadsWithoutALoggedError)
{
    std::vector<fs::path> files = FilesWithExtension(".xml");
    // Guards against a wrong or empty data folder, for which the loop would have nothing to do and
    // the test would pass.
    ASSERT_GE(files.size(), 4u);
    for (const fs::path& file : files)
    {
        XmlReader reader(String(file.c_str()));
        ExpectCleanXml(reader, file.string());
    }
    for (const fs::path& archive : FilesWithExtension(".apk"))
    {
        std::map<std::string, std::string> entries = ReadZip(archive);
        // Asked with count before the lookup by [], which would otherwise add an empty descriptor
        // for a missing name and hide the real cause.
        ASSERT_TRUE(entries.count("Descriptor.xml")) << archive;
        const std::string& text = entries["Descriptor.xml"];
        Array<std::uint8_t> bytes;
        for (char c : text)
            bytes.Add(static_cast<std::uint8_t>(c));
        XmlReader reader(bytes);
        ExpectCleanXml(reader, archive.string() + ":Descriptor.xml");
    }
}

// Reads the table twice: first row by row with CsvReader to gather the distinct ids, then through
// TextTable, whose count has to agree with them. The lookups that follow use the loaded table,
// which is reached through static functions and therefore stays filled until Clear at the end.
TEST(DemoDataContent, TextTableHasEveryKeyTheProgramAsksFor)
{
    const std::string path = (BuiltData() / "Local/Text.csv").string();
    const std::string bytes = ReadWhole(path);
    // The size is asserted first so that the three leading bytes exist to be compared.
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF"); // without it the file reads as windows-1251

    CsvReader csv(String(path.c_str()));
    Array<WString> row;
    ASSERT_TRUE(csv.ReadRow(row));
    // The header decides the layout for all rows: the id first and one language column, whose name
    // is what Load is given below.
    ASSERT_EQ(row.GetCount(), 2);
    EXPECT_EQ(Narrow(row[0]), "id");
    EXPECT_EQ(Narrow(row[1]), "english");
    std::set<std::string> ids;
    while (csv.ReadRow(row))
    {
        // The line break that ends the file is followed by one more row holding a single empty
        // cell. It is skipped; a blank line elsewhere has the same shape and is skipped too.
        if (row.GetCount() == 1 && row[0].IsEmpty())
            continue; // the row after the last line break
        ASSERT_EQ(row.GetCount(), 2) << Narrow(row[0]);
        EXPECT_FALSE(row[1].IsEmpty()) << Narrow(row[0]);
        // insert reports false in second when the id is already in the set, so a repeated key
        // fails here with its name.
        EXPECT_TRUE(ids.insert(Narrow(row[0])).second) << Narrow(row[0]) << " twice";
    }

    // Made after the row-by-row reading, so it holds only what Load logs.
    LogCapture log;
    TextTable::Load(String(path.c_str()), String("english"));
    // Exactly one message means that the summary came and nothing else did, such as a warning. The
    // assertion also makes lines[0] valid for the next check.
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test;
    // the rest of the message is free to change.
    EXPECT_EQ(log.lines[0].rfind("Localized text : ", 0), 0u) << log.lines[0];
    // Compares with the distinct ids from the first reading, so a row that the table drops or adds
    // shows as a different count.
    EXPECT_EQ(TextTable::GetCount(), static_cast<int>(ids.size()));

    // The 70 common texts by index, then the texts the dialogs, screens and scenes name.
    const char* const keys[] = {
        "Tooltip.Cancel",
        "Tooltip.FeedPeople",
        "Tooltip.CallHumansForTheatre",
        "Tooltip.CallHumansForBath",
        "Tooltip.CallHumansForDino",
        "Tooltip.CallHumansForCocktail",
        "Tooltip.CallHuman",
        "Tooltip.NoPlace",
        "Tooltip.NotEnoughSpace",
        "Tooltip.GatherBerries",
        "Tooltip.GatherBerriesEmpty",
        "Tooltip.GatherGold",
        "Tooltip.GatherGems",
        "Tooltip.GatherWood",
        "Tooltip.WheatFieldProgress",
        "Tooltip.GatherHarvest",
        "Tooltip.Restore",
        "Tooltip.PutOutFire",
        "Tooltip.Upgrade",
        "Tooltip.Construct",
        "Tooltip.Sleep",
        "Tooltip.Sow",
        "Tooltip.RemoveGarbage",
        "Tooltip.Buy",
        "Tooltip.KickAway",
        "Tooltip.Explore",
        "Tooltip.EnterHO",
        "Tooltip.DigUp",
        "LoadingScreen.Loading",
        "LoadingScreen.LoadingText",
        "Hud.HOTip.ClickToExit",
        "Hud.HOTip.BonusScore",
        "Video.ClickToSkip",
        "Dialog.ClickToContinue",
        "LevelEnd.AmountOfResources",
        "LevelEnd.Happiness",
        "LevelEnd.TimeBonus",
        "LevelEnd.HiddenObject",
        "LevelEnd.Construction",
        "LevelEnd.Total",
        "ConstructionTip.CannotPass",
        "ConstructionTip.FireHuman",
        "ConstructionTip.Income",
        "ConstructionTip.PerDay",
        "ConstructionTip.PerDayCut",
        "ConstructionTip.PerVillager",
        "ConstructionTip.NotEnought",
        "Hud.Tip.Paused",
        "Hud.Goal.Remain",
        "Hud.Goal.HumansNeeded",
        "Hud.Goal.EnemiesNeeded",
        "Hud.Goal.WishesNeeded",
        "MapHud.Tip.LevelNo",
        "MapHud.Tip.ClickToReplay",
        "MapHud.Tip.ClickToContinue",
        "Hud.Tip.ResourcesGold",
        "Hud.Tip.ResourcesWood",
        "Hud.Tip.ResourcesFood",
        "Hud.Tip.ExpertTime",
        "Hud.Tip.ExpertStar",
        "PlayerRank.Name0",
        "PlayerRank.Name1",
        "PlayerRank.Name2",
        "PlayerRank.Name3",
        "PlayerRank.Name4",
        "PlayerRank.Name5",
        "PlayerRank.CurrentRank",
        "PlayerRank.NextRank",
        "PlayerRank.MaximumRank",
        "PlayerRank.TotalScore",
        "Dialog.Ok",
        "Dialog.Yes",
        "Dialog.No",
        "Trophies.Caption",
        "PlayerRank.Changed",
        "Trophies.Bar",
        "Trophies.Expert",
        "Locale.CurrencyGroupSeparator",
        "Locale.CurrencyPositivePattern",
        "Locale.CurrencyNegativePattern",
        "LoadMessage.1",
        "LoadMessage.5",
        "MainMenu.Welcome",
        "QuitConfirm.Text",
        "EnterName.DefaultName",
        "Error.WindowedFailedResolution",
        "Error.WindowedFailedColorDepth",
        "GlobalMap.Play",
        "GlobalMap.Back",
        "GlobalMap.Trophy",
        "VideoScene.01.HiTobin",
        "VideoScene.01.5.UnforgettableAdventure",
        "VideoScene.02.GrowingLight",
        "VideoScene.02.BlindingFlash",
        "VideoScene.05.WhereIAm",
        "VideoScene.06.WhatHappened",
        "VideoScene.06.LegendSays",
        "VideoScene.06.WhatLegend",
        "VideoScene.06.GreatShaman",
        "VideoScene.06.MonsoonSeason",
        "TutorialGM.Start",
        "HeroGM.Wish",
        "RainbowGM.Wedding",
        "Hud.ItemName.None",
        "Hud.ItemName.Food",
        "Hud.ItemName.Gold",
        "Hud.ItemName.Wood",
        "Hud.ItemName.Egg",
        "Hud.ItemName.People",
        "Options.SoundVolume",
        "Options.MusicVolume",
        "Options.Fullscreen",
        "Profiles.New",
        "Profiles.Delete",
        "Profiles.AlreadyExistsMessage",
        "Profiles.ConfirmDelete.Text",
        "Credits.Text",
        "Trophies.UNKNOWN",
    };
    // Only receives the found text. For the key list its content is not looked at; what counts
    // there is that Find succeeds.
    WString text;
    // Uses EXPECT so that one run reports all missing keys and not just the first.
    for (const char* key : keys)
        EXPECT_TRUE(TextTable::Find(String(key), text)) << key;

    // Texts named after the trophies and the items: the trophy not won yet, the award
    // caption, the stored-item title and the description, which takes the bonus in percent.
    for (const char* trophy : {"Bar", "Bath", "Theatre", "Dino", "Axe", "Stovik", "Enemy", "Decor",
                               "Food", "Bucket", "Chest", "Expert"})
        EXPECT_TRUE(TextTable::Find(String("Trophies.") + trophy + ".None", text)) << trophy;
    // Both ends are included, which makes 22 item numbers; with three prefixes each, 66 keys are
    // looked up. The key's last part comes from ItemTypeName, so renaming an item there asks for
    // renamed rows in the table.
    for (int item = 8; item <= 29; ++item)
    {
        const String name = ItemTypeName(item);
        for (const char* prefix :
             {"ItemsInfo.ReceiveNewItem.", "ItemsInfo.StoredItem.", "ItemsInfo.Info."})
            EXPECT_TRUE(TextTable::Find(String(prefix) + name, text)) << prefix << name.c_str();
        // Looked up again with ASSERT, so that the check for "%i" reads this item's description
        // and not a text left over from an earlier lookup.
        ASSERT_TRUE(TextTable::Find(String("ItemsInfo.Info.") + name, text));
        EXPECT_NE(Narrow(text).find("%i"), std::string::npos) << name.c_str();
    }

    // Texts used as formats carry exactly the conversions their callers pass.
    const std::pair<const char*, const char*> formats[] = {
        {"Locale.CurrencyPositivePattern", "%s"},
        {"Locale.CurrencyNegativePattern", "%s"},
        {"PlayerRank.TotalScore", "%s"},
        {"PlayerRank.NextRank", "%s"},
        {"Hud.Goal.Remain", "%ls"},
        {"ConstructionTip.PerDayCut", "%ls"},
        {"Tooltip.WheatFieldProgress", "%i"},
        {"Trophies.Food", "%i"},
    };
    // For each key the expected conversion is found and cut out once, and the remainder may hold
    // no conversion of its own. A missing conversion would lose the value, and an extra one would
    // make a printf-style call read an argument that was not passed.
    for (const auto& [key, conversion] : formats)
    {
        ASSERT_TRUE(TextTable::Find(String(key), text)) << key;
        std::string t = Narrow(text);
        std::size_t at = t.find(conversion);
        EXPECT_NE(at, std::string::npos) << key;
        std::string rest = t.substr(0, at) + t.substr(at + std::string(conversion).size());
        // Steps over the remainder's percent signs two characters at a time, since "%%" prints one
        // sign and takes no argument. With "%i", the text "%i of 100%%" leaves " of 100%%" and
        // passes, while "%i/%i" leaves "/%i" and fails on its second conversion.
        for (std::size_t p = rest.find('%'); p != std::string::npos; p = rest.find('%', p + 2))
            EXPECT_EQ(rest.substr(p, 2), "%%") << key << ": a second conversion in " << t;
    }
    // Empties the shared table, so that a test run later in the same process does not find these
    // texts by accident.
    TextTable::Clear();
}

TEST(DemoDataContent, VersionSettingsNameTheTextColumnAndNonZeroCounts)
{
    XmlReader reader(String((BuiltData() / "Version.xml").c_str()));
    // Gathers the attributes of the "product" elements by name. Names that are missing come out as
    // empty strings from [], which the checks below then reject.
    std::map<std::string, std::string> product;
    while (reader.Read())
        if (reader.nodeType == XmlNodeStartElement && Narrow(reader.name) == "product")
            for (int i = 0; i < reader.attributes.GetCount(); ++i)
                product[Narrow(reader.attributes[i].name)] = Narrow(reader.attributes[i].value);
    EXPECT_FALSE(reader.HasFailed());
    // The language picks the text table's column; the two counts divide the progress bars.
    EXPECT_EQ(product["lang"], "english");
    // The key is spelled as the attribute is in the file; a lookup under a corrected spelling
    // would give an empty string, hence 0, and fail.
    EXPECT_GT(std::atoi(product["numCommonResoures"].c_str()), 0);
    // Strictly more than the common count: with equal numbers nothing would remain beyond the
    // common part.
    EXPECT_GT(std::atoi(product["numTotalResources"].c_str()),
              std::atoi(product["numCommonResoures"].c_str()));
    EXPECT_FALSE(product["productName"].empty());
}

// Keeps just an atlas's size, which is all the rectangle checks need, so the decoded pixels can go
// at once.
struct FontImage
{
    int width = 0, height = 0;
};

// Uses EXPECT because ASSERT needs a function returning void. A failed load is recorded and the
// caller goes on with whatever size the image then has.
FontImage DecodeAtlas(const fs::path& path)
{
    ImageData image;
    EXPECT_TRUE(LoadPngImage(path.c_str(), image)) << path;
    EXPECT_EQ(image.format, PixelFormatA8R8G8B8) << path;
    return {image.width, image.height};
}

// Walks each font description once, gathering character codes, glyph rectangles and the images of
// each style, and checks them against the decoded atlases only after the walk, since the elements
// may come in an order that names the images last.
TEST(DemoDataContent, FontsDescribeEveryCharacterInsideTheirAtlases)
{
    for (const char* name : {"Resource", "TrebuchetMSBold10", "Goal", "Video"})
    {
        // Adds the font's name to the failures inside this pass, most of which do not mention it
        // themselves.
        SCOPED_TRACE(name);
        const fs::path xml = BuiltData() / "Fonts" / (std::string(name) + ".xml");
        XmlReader reader(String(xml.c_str()));
        // Passes over whatever stands before the root, such as a declaration, and stops with the
        // reader still on the root element, so that its attributes can be read below.
        while (reader.Read() && reader.nodeType != XmlNodeStartElement)
        {
        }
        ASSERT_EQ(reader.nodeType, XmlNodeStartElement);
        ASSERT_EQ(Narrow(reader.name), "font");
        EXPECT_GT(std::atoi(Attribute(reader, u"height").c_str()), 8);
        std::set<char16_t> codes;
        std::vector<std::array<int, 4>> rects;
        std::map<std::string, std::vector<std::string>> styles; // style -> layer images
        // Carries the style from a "layers" element to the "layer" elements after it. The reader
        // gives elements in document order, so the latest style seen is the one a layer belongs
        // to.
        std::string style;
        while (reader.Read())
        {
            if (reader.nodeType != XmlNodeStartElement)
                continue;
            std::string element = Narrow(reader.name);
            if (element == "char")
            {
                // Looked up by index and not through Attribute, so that a missing code and an
                // empty one fail separately, and so that the first character can be taken from the
                // wide text without conversion.
                int i = reader.GetAttributeIndex(WString(u"code"));
                ASSERT_GE(i, 0);
                ASSERT_FALSE(reader.attributes[i].value.IsEmpty());
                codes.insert(reader.attributes[i].value[0]);
                std::array<int, 4> r{};
                // Requires four numbers, used below as left, top, width and height. A shorter list
                // such as "0 0 8" gives 3 and ends the test before a half-filled rectangle is
                // stored.
                ASSERT_EQ(std::sscanf(Attribute(reader, u"rect").c_str(), "%d %d %d %d", &r[0],
                                      &r[1], &r[2], &r[3]),
                          4);
                rects.push_back(r);
                EXPECT_GT(std::atoi(Attribute(reader, u"width").c_str()), 0);
                EXPECT_FALSE(Attribute(reader, u"offset").empty());
            }
            else if (element == "layers")
                style = Attribute(reader, u"style");
            else if (element == "layer")
                styles[style].push_back(Attribute(reader, u"image"));
        }
        EXPECT_FALSE(reader.HasFailed());
        // The two ranges are the printable characters of ASCII and Latin-1: 32 to 126 is 95
        // characters and 160 to 255 is 96. The control codes between them, 127 to 159, need no
        // glyph.
        for (char16_t c = 32; c < 127; ++c)
            EXPECT_TRUE(codes.count(c)) << "character " << int(c);
        for (char16_t c = 160; c < 256; ++c)
            EXPECT_TRUE(codes.count(c)) << "character " << int(c);

        // The two size assertions come before the indexing by [0] and [1] that follows.
        ASSERT_EQ(styles["default"].size(), 1u);
        ASSERT_EQ(styles["shadow"].size(), 2u);
        EXPECT_EQ(styles["shadow"][1], styles["default"][0]); // the fill drawn over the shadow
        std::vector<FontImage> atlases;
        for (const std::string& image : {styles["default"][0], styles["shadow"][0]})
            atlases.push_back(DecodeAtlas(BuiltData() / "Fonts" / image));
        // One list of rectangles serves both images, so they must be equally large; the bounds
        // check below can then use the first atlas alone.
        EXPECT_EQ(atlases[0].width, atlases[1].width);
        EXPECT_EQ(atlases[0].height, atlases[1].height);
        for (const auto& r : rects)
        {
            // The right and bottom edges are exclusive, so a glyph may touch the border: in an
            // atlas 128 wide, left 120 with width 8 ends at 128 and passes, while left 121 ends at
            // 129 and fails. Empty rectangles are refused as well.
            EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 &&
                        r[0] + r[2] <= atlases[0].width && r[1] + r[3] <= atlases[0].height)
                << r[0] << " " << r[1] << " " << r[2] << " " << r[3];
        }
    }
}

// Frames of each sequence, by name, as the animation loader would build them; empty when the
// archive breaks one of the loader's rules (then the game would get an empty animation).
std::map<std::string, int> ReadAnimation(const fs::path& path)
{
    // An archive that is missing or unreadable gives an empty map here, and the expectations that
    // follow then fail one after another without stopping the function, which has to return a
    // value.
    std::map<std::string, std::string> entries = ReadZip(path);
    EXPECT_TRUE(entries.count("Descriptor.xml")) << path;
    // The loader looks for 00.png, 01.png, ... while the index is below the entry count less
    // one, and stops at the first gap.
    int images = 0;
    // images ends as the number of pictures without a gap, which is also the first index that does
    // not exist; the frame check further down uses it as its exclusive limit.
    for (;; ++images)
    {
        char name[16];
        // Two digits are the minimum width: 0 gives "00.png" and 12 gives "12.png".
        std::snprintf(name, sizeof name, "%02d.png", images);
        if (!entries.count(name))
            break;
        const std::string& png = entries[name];
        ImageData image;
        EXPECT_TRUE(
            DecodePngImage(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), image))
            << path << ":" << name;
        EXPECT_EQ(image.format, PixelFormatA8R8G8B8) << path << ":" << name;
    }
    // The descriptor is the one entry that is not a picture. Twelve pictures make 13 entries and
    // pass; 00, 01 and 03 with a descriptor stop the count at 2, and 3 against 4 entries reveals
    // the gap. A stray file fails in the same way.
    EXPECT_EQ(images + 1, static_cast<int>(entries.size())) << path;
    EXPECT_GE(images, 1) << path;

    Array<std::uint8_t> bytes;
    // The lookup by [] adds an empty descriptor when there is none, so it has to stay after the
    // comparison with the entry count.
    for (char c : entries["Descriptor.xml"])
        bytes.Add(static_cast<std::uint8_t>(c));
    XmlReader reader(bytes);
    std::map<std::string, int> frames;
    std::string sequence;
    while (reader.Read())
    {
        if (reader.nodeType != XmlNodeStartElement)
            continue;
        if (Narrow(reader.name) == "Sequence")
        {
            sequence = Attribute(reader, u"name");
            EXPECT_FALSE(sequence.empty()) << path;
            // Asked before the assignment below, which creates the name and would also set the
            // count of an earlier sequence back to 0.
            EXPECT_FALSE(frames.count(sequence)) << path << ": " << sequence << " twice";
            frames[sequence] = 0;
        }
        else if (Narrow(reader.name) == "Frame")
        {
            // Counts for the sequence opened last, since a Frame element does not name its own.
            ++frames[sequence];
            // An index into the numbered pictures: with 12 of them 0 to 11 are valid. A frame
            // without the attribute reads as 0, the first picture.
            int texture = std::atoi(Attribute(reader, u"texture").c_str());
            EXPECT_TRUE(texture >= 0 && texture < images)
                << path << ": " << sequence << " frame texture " << texture;
        }
    }
    // Sequences were entered with 0 when opened, so one that got no Frame element is still listed
    // here and is caught.
    for (const auto& [name, count] : frames)
        EXPECT_GT(count, 0) << path << ": " << name << " has no frames";
    return frames;
}

// First puts every archive through the general rules of ReadAnimation, then reads the listed ones
// again for the sequence names. The names are matched exactly, including case and the part after
// '/'.
TEST(DemoDataContent, EveryAnimationIsWhatTheLoaderExpects)
{
    for (const fs::path& archive : FilesWithExtension(".apk"))
        ReadAnimation(archive);

    // The sequences the game looks up by name.
    const std::pair<const char*, std::vector<const char*>> named[] = {
        {"Animation/Interface/IconHourglass", {"Rotate", "Static"}},
        {"Animation/Interface/GlobalMap/Flags",
         {"Complete", "Uncomplete", "Expert", "PinExpert", "PinOther"}},
        {"Animation/Interface/Trophies",
         {"Outline", "Gold/Normal", "Gold/Over", "Silver/Normal", "Silver/Over"}},
        {"Animation/Decor/Sea-Gull", {"Move", "Shadow"}},
        {"Animation/Decor/Flying_Fish", {"Move"}},
        {"Animation/Items/Chest_New", {"Empty", "Idle_Open", "Open"}},
        {"Animation/Interface/CursorHammer", {"Default"}},
        {"Animation/Items/Cauldron", {"Full"}},
        {"Animation/Effects/FX_LevelComplete_Flash", {"Default"}},
        // Villagers: every outfit is carried, walks and runs in four directions; the idler
        // also eats, strikes, cheers and sits; the work of each outfit has its own names.
        {"Animation/Peoples/Idler/Male",
         {"Drag/4", "Walk/0", "Run/3", "Idle_01/3", "Idle_02/0", "Idle_01/4", "Idle_04/4",
          "NewStovikDrag/4", "NewStovikRun/2", "Strike/4", "Strike_NoHome/4", "Idle_Eat/4",
          "Idle_Eat/3", "Idle_Eat/0", "Yahoo/4", "Cheer/4", "Idle_03/Start/0", "Idle_03/Cycle/3"}},
        {"Animation/Peoples/Idler/Female", {"Walk/3", "Run/0", "Idle_02/4"}},
        {"Animation/Peoples/Fireman/Female", {"Drag/4", "Work/1", "Water/2"}},
        {"Animation/Peoples/Builder/Male", {"Work/0", "Clean/3"}},
        {"Animation/Peoples/Woodcutter/Male", {"Work/2", "Idle_01/1"}},
        {"Animation/Peoples/Swineherd/Female", {"Work/0", "Idle_01/3"}},
        {"Animation/Peoples/Farmer/Male",
         {"Work_02/0", "Work_02/3", "FoodCollect/Start", "FoodCollect/Idle"}},
        {"Animation/Peoples/Idler/IdlersCommercial",
         {"Male/Bath", "Female/Coctail", "Male/Theatre3", "NPC_Theatre/Idle", "NPC_Theatre/Dance"}},
        {"Animation/Peoples/OldManLantern", {"Run/0", "Walk/3", "Idle_01/2", "Idle_02/4"}},
        {"Animation/Enemies/Savage/Male",
         {"Run_with_Bag/0", "Walk_with_Fakel/3", "Run_from_Enemy/1", "EnemyScare/2"}},
        {"Animation/Animals/Pig", {"Drag/4", "Idle_01/0", "Idle_02/3", "Walk/1", "Work/2"}},
        {"Animation/Animals/Chicken", {"Drag/4", "Walk/3"}},
        {"Animation/Animals/Dino", {"Drag/4", "Run/0", "ScareEnemy/3", "Idle_02/1"}},
        {"Animation/Animals/DinoWithStovik", {"FemaleRun/0", "MaleRun/3"}},
        {"Animation/Effects/FX_Water", {}},
    };
    for (const auto& [name, sequences] : named)
    {
        std::map<std::string, int> frames =
            ReadAnimation(BuiltData() / (std::string(name) + ".apk"));
        // For an archive listed with no sequence names this is the only requirement of its own: at
        // least one sequence of some name.
        EXPECT_FALSE(frames.empty()) << name;
        for (const char* sequence : sequences)
            EXPECT_TRUE(frames.count(sequence)) << name << " lacks " << sequence;
    }
    std::map<std::string, int> hourglass =
        ReadAnimation(BuiltData() / "Animation/Interface/IconHourglass.apk");
    // A sequence that is missing counts as 0 through [], so both checks also cover its presence.
    // Two frames are the least that can show a movement.
    EXPECT_GE(hourglass["Rotate"], 2);
    EXPECT_EQ(hourglass["Static"], 1);
    // One trophy per frame, numbers 0 to 11.
    EXPECT_EQ(ReadAnimation(BuiltData() / "Animation/Interface/Trophies.apk")["Gold/Normal"], 12);
}

// Decodes all loose pictures first and then looks closer at those with further demands on their
// format or size. Pictures inside animation archives are not found by extension here;
// ReadAnimation decodes them.
TEST(DemoDataContent, EveryPictureDecodes)
{
    int count = 0;
    for (const fs::path& file : FilesWithExtension(".png"))
    {
        ImageData image;
        ASSERT_TRUE(LoadPngImage(file.c_str(), image)) << file;
        EXPECT_GT(image.width, 0);
        ++count;
    }
    for (const fs::path& file : FilesWithExtension(".jpg"))
    {
        ImageData image;
        ASSERT_TRUE(LoadJpegImage(file.c_str(), image)) << file;
        EXPECT_GT(image.width, 0);
        ++count;
    }
    // A floor well above zero, so that a build that left out whole folders of pictures does not
    // pass by decoding the few that remain.
    EXPECT_GT(count, 200);

    // Pictures the game hit-tests on alpha have four bytes a pixel.
    for (const char* name :
         {"Local/Images/Interface/MainMenu/ButtonPlay_normal.png",
          "Images/Interface/CheckBox_normal.png", "Images/Interface/NewItemDialog/ItemBoots.png"})
    {
        ImageData image;
        ASSERT_TRUE(LoadPngImage((BuiltData() / name).c_str(), image));
        EXPECT_EQ(image.format, PixelFormatA8R8G8B8) << name;
    }
    // The main menu's buttons are at least as large as their hit rectangles.
    ImageData play;
    ASSERT_TRUE(LoadPngImage(
        (BuiltData() / "Local/Images/Interface/MainMenu/ButtonPlay_normal.png").c_str(), play));
    EXPECT_GE(play.width, 177);
    EXPECT_GE(play.height, 103);

    // Each world-map picture has no alpha of its own and the size of its mask.
    for (int part = 1; part <= 3; ++part)
    {
        // Part 1, for example, pairs WorldMap1.jpg with WorldMapWaterMask1.png and
        // WorldMapOverlay1.jpg with WorldMapRegions1.png, so the three parts make six pairs.
        std::string n = std::to_string(part);
        std::string g = (BuiltData() / "Images/Interface/GlobalMap/").string();
        for (const auto& [picture, mask] :
             {std::pair{"WorldMap" + n, "WorldMapWaterMask" + n},
              std::pair{"WorldMapOverlay" + n, "WorldMapRegions" + n}})
        {
            ImageData p, m;
            ASSERT_TRUE(LoadJpegImage((g + picture + ".jpg").c_str(), p));
            ASSERT_TRUE(LoadPngImage((g + mask + ".png").c_str(), m));
            EXPECT_NE(p.format, PixelFormatA8R8G8B8);
            // Equal sizes let one coordinate address the same place in the picture and in its
            // mask.
            EXPECT_EQ(p.width, m.width);
            EXPECT_EQ(p.height, m.height);
            EXPECT_EQ(p.width, 1024);
        }
    }
}

// How the game draws a glow. Additive blending adds the picture's colour and leaves out its
// alpha, so a glow drawn that way must be black where it gives no light (else a player sees a
// bright rectangle around it); one drawn with alpha blending must be clear there instead.
enum class GlowBlend
{
    Additive,
    Alpha,
};

// Every frame (cellWidth x cellHeight, the whole picture when 0) of a glow is dark or clear at
// its four corners, as its blend needs, and gives light at its centre.
void ExpectGlowFrames(const ImageData& image, const std::string& what, GlowBlend blend,
                      int cellWidth = 0, int cellHeight = 0)
{
    // The pixel reading below relies on four bytes a pixel with alpha in the last. ASSERT leaves
    // only this function, so a caller's loop goes on with its next glow.
    ASSERT_EQ(image.format, PixelFormatA8R8G8B8) << what;
    ASSERT_TRUE(image.width > 0 && image.height > 0) << what;
    // Zero in one direction means the whole picture in that direction, so width and height can be
    // chosen separately.
    const int cw = cellWidth > 0 ? cellWidth : image.width;
    const int ch = cellHeight > 0 ? cellHeight : image.height;
    // Whole frames only: the loops below step by a full cell and read its far corner, which would
    // lie outside the picture if a partial cell remained at the edge. A strip of 128 x 32 with
    // cells of 32 x 32 gives four frames.
    ASSERT_TRUE(image.width % cw == 0 && image.height % ch == 0)
        << what << " is not cut into frames of " << cw << " x " << ch;
    // The strongest colour channel for additive drawing, the alpha for alpha blending.
    auto light = [&](int x, int y)
    {
        // Rows follow each other without padding, so pixel (x, y) starts at byte (y * width + x) *
        // 4. The order of the three colour bytes does not matter, since only their maximum is
        // taken.
        const std::uint8_t* p = &image.pixels[static_cast<int>((y * image.width + x) * 4)];
        return static_cast<int>(blend == GlowBlend::Additive ? std::max({p[0], p[1], p[2]}) : p[3]);
    };
    for (int y0 = 0; y0 < image.height; y0 += ch)
        for (int x0 = 0; x0 < image.width; x0 += cw)
        {
            const std::string frame =
                what + " frame at " + std::to_string(x0) + "," + std::to_string(y0);
            // The last column and row belong to the frame, hence the - 1: the second 32 x 32 cell
            // of a strip is tested at (32, 0), (63, 0), (32, 31) and (63, 31). A value up to 2 of
            // 255 still passes as dark.
            for (const auto& [x, y] :
                 {std::pair{x0, y0}, std::pair{x0 + cw - 1, y0}, std::pair{x0, y0 + ch - 1},
                  std::pair{x0 + cw - 1, y0 + ch - 1}})
                EXPECT_LE(light(x, y), 2) << frame << ": corner " << x << "," << y;
            // For that same cell the centre is (48, 16). The demand for light here keeps an
            // entirely black or clear picture, whose corners are perfect, from passing.
            EXPECT_GE(light(x0 + cw / 2, y0 + ch / 2), 32) << frame << ": no light at its centre";
        }
}

TEST(DemoDataContent, GlowsFadeAsTheGameBlendsThem)
{
    struct Glow
    {
        const char* file;
        GlowBlend blend;
        // The defaults let an entry leave the sizes out, and ExpectGlowFrames then takes the
        // picture as a single frame.
        int cellWidth = 0, cellHeight = 0; // the frames the game cuts; 0: the whole picture
    };
    const Glow glows[] = {
        // The twinkles over gold piles and chests, the HUD's, the dialogs' and the level end's
        // (a strip of four), the cauldron's coals and the building flames.
        {"Images/Particles/ItemStars.png", GlowBlend::Additive, 32, 32},
        {"Images/Particles/CauldronCoals.png", GlowBlend::Additive, 9, 9},
        {"Images/Particles/Fire.png", GlowBlend::Additive, 16, 16},
        {"Images/Particles/FireLight.png", GlowBlend::Additive},
        // The particle presets, the found objects' stars and the award's trail.
        {"Images/Particles/HumanStarHappy.png", GlowBlend::Additive},
        {"Images/Particles/EnemyStrike.png", GlowBlend::Additive},
        {"Images/Particles/LightGoalComplete.png", GlowBlend::Additive},
        {"Images/Particles/LightFireWork.png", GlowBlend::Additive},
        // The gem veins' glints, the sparkle rings and bursts.
        {"Images/Particles/LightCompleted2.png", GlowBlend::Additive},
        {"Images/Particles/waterfall_water.png", GlowBlend::Additive},
        {"Images/Props/Common/LightBug.png", GlowBlend::Additive, 22, 22},
        {"Images/Props/Common/SunRay_01.png", GlowBlend::Additive},
        {"Images/Interface/NewItemDialog/Glow2.png", GlowBlend::Additive},
        // The hidden-object places: appearing, the fairground's lights, the UFO's, and the
        // lights and glows of their scenes.
        {"Images/Constructions/Airship/BlurGlow.png", GlowBlend::Additive},
        {"Images/Constructions/MengirHouse/BlurGlow.png", GlowBlend::Additive},
        {"Images/Particles/BeamShowHO.png", GlowBlend::Additive},
        {"Images/Constructions/Lunapark/GlowSmall.png", GlowBlend::Additive},
        {"Images/Constructions/UFO/Light.png", GlowBlend::Additive},
        {"Images/HiddenObjects/CrashPlane/LightSun.png", GlowBlend::Additive},
        {"Images/HiddenObjects/Lunapark/Glow.png", GlowBlend::Additive},
        {"Images/HiddenObjects/UFO/Glow1.png", GlowBlend::Additive},
        {"Images/HiddenObjects/UFO/Glow2.png", GlowBlend::Additive},
        // A lamp's light on night levels: the lamp is no additive prop.
        {"Images/Decor/LampLight.png", GlowBlend::Alpha},
    };
    for (const Glow& glow : glows)
    {
        ImageData image;
        ASSERT_TRUE(LoadPngImage((BuiltData() / glow.file).c_str(), image)) << glow.file;
        ExpectGlowFrames(image, glow.file, glow.blend, glow.cellWidth, glow.cellHeight);
    }

    // Props the catalogue marks additive.
    int additiveProps = 0;
    // Takes the additive props from the catalogue itself, so a prop newly marked there is checked
    // without a change to the list above.
    XmlReader props(String((BuiltData() / "Props.xml").c_str()));
    while (props.Read())
    {
        // Only Decor elements with additive exactly "true" and an image of their own go on; the
        // tests run from left to right, so attributes are read on start elements only.
        if (props.nodeType != XmlNodeStartElement || Narrow(props.name) != "Decor" ||
            Attribute(props, u"additive") != "true" || Attribute(props, u"image").empty())
            continue;
        // The catalogue gives the image without its extension.
        const std::string file = Attribute(props, u"image") + ".png";
        ImageData image;
        ASSERT_TRUE(LoadPngImage((BuiltData() / file).c_str(), image)) << file;
        ExpectGlowFrames(image, file, GlowBlend::Additive);
        ++additiveProps;
    }
    // Ensures that the filter above still matches something; a renamed element or attribute would
    // otherwise leave nothing to check.
    EXPECT_GE(additiveProps, 2);

    // The fireworks' flash, every frame of its animation.
    const fs::path flash = BuiltData() / "Animation/Effects/FX_LevelComplete_Flash.apk";
    int frames = 0;
    // The pictures are taken from the archive directly, whatever sequences use them. If it cannot
    // be opened there are no entries, and the count after the loop fails.
    for (const auto& [name, png] : ReadZip(flash))
    {
        if (fs::path(name).extension() != ".png")
            continue;
        ImageData image;
        ASSERT_TRUE(
            DecodePngImage(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), image))
            << name;
        ExpectGlowFrames(image, flash.filename().string() + ":" + name, GlowBlend::Additive);
        ++frames;
    }
    EXPECT_GE(frames, 3); // the flash starts at its third frame
}

// Opening gives a source and CreateSampleBuffer then makes the samples from it, so a file that
// opens but holds no sound is still caught by its frame count.
TEST(DemoDataContent, EverySoundDecodes)
{
    std::vector<fs::path> sounds = FilesWithExtension(".ogg");
    EXPECT_GT(sounds.size(), 120u);
    for (const fs::path& file : sounds)
    {
        std::shared_ptr<platform::SampleSource> source = platform::OpenSampleSource(file.string());
        ASSERT_TRUE(source) << file;
        std::shared_ptr<const platform::SampleBuffer> buffer =
            platform::CreateSampleBuffer(*source);
        ASSERT_TRUE(buffer) << file;
        EXPECT_GT(buffer->GetFrameCount(), 0) << file;
        // Picks out the music by file name. The prefix is compared with its capital letter, so the
        // one track with a small initial has to be named separately.
        if (file.filename().string().rfind("Music", 0) == 0 || file.filename() == "music5.ogg")
        {
            EXPECT_EQ(buffer->GetChannelCount(), 2) << file;
            // Frames divided by the rate are seconds, so this asks for at least four of them: at
            // 44100 frames a second, 176400 frames.
            EXPECT_GE(buffer->GetFrameCount(), 4 * buffer->GetSampleRate()) << file;
        }
    }
}

// Plays each movie through from start to end as fast as it decodes, then converts the picture the
// decoder is left with, so both the decoding and the colour conversion are exercised.
TEST(DemoDataContent, EveryMovieDecodesFromMemory)
{
    // The seven scenes of the intro and the trailer of a demo setting.
    std::vector<fs::path> movies = FilesWithExtension(".ogv");
    EXPECT_EQ(movies.size(), 8u);
    for (const fs::path& file : movies)
    {
        // Below this size the player reads the whole movie into memory.
        EXPECT_LT(fs::file_size(file), 4194304u) << file;
        VideoDecoder decoder;
        ASSERT_TRUE(decoder.Open(file.c_str())) << file;
        EXPECT_FALSE(decoder.IsStreaming());
        int width = 0, height = 0;
        float fps = 0;
        decoder.GetInfo(width, height, fps);
        // Theora codes pictures in blocks of 16 x 16, so with these sizes the whole coded picture
        // is visible and nothing has to be cropped.
        EXPECT_EQ(width % 16, 0);
        EXPECT_EQ(height % 16, 0);
        EXPECT_GT(fps, 0.0f);
        int frames = 0;
        // The width is widened before the multiplication, so the product is computed as size_t.
        // One 32-bit value a pixel matches the row length of width * 4 bytes passed to
        // ConvertToRgb.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        while (decoder.DecodeNextFrame())
            ++frames;
        // The loop also ends when a frame cannot be decoded, so the decoder has to confirm that it
        // came to the movie's end.
        EXPECT_TRUE(decoder.IsFinished());
        EXPECT_GE(frames, 12) << file;
        decoder.ConvertToRgb(pixels.data(), width * 4, width, height);
        // The top byte is alpha, and it has to be opaque although the movie itself has none.
        EXPECT_EQ(pixels[0] >> 24, 0xFFu);
        decoder.Close();
    }
}

// Parses each cursor and compares its hot spot with the expected one, then samples the alpha of
// two pixels to show that the picture is the right way up under that spot.
TEST(DemoDataContent, CursorsReadWithTheirHotSpots)
{
    const std::pair<const char*, std::pair<int, int>> cursors[] = {
        {"Standard", {1, 1}}, {"Drag", {15, 15}}, {"Over", {9, 1}},
        {"Disable", {1, 1}},  {"Talk", {1, 1}},   {"Wait", {1, 1}},
    };
    for (const auto& [name, hot] : cursors)
    {
        std::string bytes =
            ReadWhole(BuiltData() / "Images/Interface/Cursors" / (std::string(name) + ".cur"));
        platform::CursorImage image;
        std::string error;
        ASSERT_TRUE(platform::ParseCursorFile(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                              bytes.size(), image, error))
            << name << ": " << error;
        EXPECT_EQ(image.width, 32);
        EXPECT_EQ(image.height, 32);
        EXPECT_EQ(image.hotspotX, hot.first) << name;
        EXPECT_EQ(image.hotspotY, hot.second) << name;
        // The pixel under the hot spot is drawn, the far corner is clear.
        EXPECT_GT(image.rgba[(static_cast<std::size_t>(hot.second) * 32 + hot.first) * 4 + 3], 0)
            << name;
        // Column 0 of row 31, the bottom left corner, at byte 3971. A cursor whose mask was
        // ignored would be an opaque square and fail here.
        EXPECT_EQ(image.rgba[(31 * 32 + 0) * 4 + 3], 0) << name;
    }
}

} // namespace
