// "profiles.xml" against names XML cannot hold as they are and against files
// far larger than players make: the file stays valid XML 1.0 for every
// conforming reader, our reader gets the same names back, and a huge file
// neither holds up the start nor is lost.
#include "framework/core/TextConversion.h"
#include "framework/text/TextUtils.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/ValueParsers.h"
#include "tests/game/app/career/ProfileTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace profiletest;

namespace
{

struct Profiles
{
    explicit Profiles(const std::string& folder)
        : levels(MakeLevels({"1"})),
          profiles(String(folder.c_str()), levels, table, host.careerFlow, host, Counter())
    {
    }
    static std::function<int(int)> Counter()
    {
        auto next = std::make_shared<int>(0);
        return [next](int) { return ++*next; };
    }
    ProfileLevelNames levels;
    Array<int> table;
    RecordingHost host;
    PlayerProfiles profiles;
};

// Whether the bytes are well-formed UTF-8 of XML 1.0 characters only: no
// surrogate, no control character but tab, line feed and carriage return, no
// U+FFFE or U+FFFF, and every character reference one of those too.
std::string FirstNonXmlCharacter(const std::string& bytes)
{
    auto allowed = [](uint32_t c)
    {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
               (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    };
    size_t i = 0;
    while (i < bytes.size())
    {
        const unsigned char b0 = static_cast<unsigned char>(bytes[i]);
        int length = b0 < 0x80             ? 1
                     : (b0 & 0xE0) == 0xC0 ? 2
                     : (b0 & 0xF0) == 0xE0 ? 3
                     : (b0 & 0xF8) == 0xF0 ? 4
                                           : 0;
        if (length == 0 || i + length > bytes.size())
            return "bad UTF-8 at " + std::to_string(i);
        uint32_t c = length == 1 ? b0 : b0 & (0x7F >> length);
        for (int k = 1; k < length; ++k)
        {
            const unsigned char b = static_cast<unsigned char>(bytes[i + k]);
            if ((b & 0xC0) != 0x80)
                return "bad UTF-8 at " + std::to_string(i);
            c = c << 6 | (b & 0x3F);
        }
        if (!allowed(c))
            return "character " + std::to_string(c) + " at " + std::to_string(i);
        if (c == '&' && i + 2 < bytes.size() && bytes[i + 1] == '#')
        {
            const bool hex = bytes[i + 2] == 'x';
            const uint32_t referenced = static_cast<uint32_t>(
                std::stoul(bytes.substr(i + (hex ? 3 : 2)), nullptr, hex ? 16 : 10));
            if (!allowed(referenced))
                return "reference to " + std::to_string(referenced) + " at " + std::to_string(i);
        }
        i += static_cast<size_t>(length);
    }
    return "";
}

} // namespace

TEST(ProfilesXml, NamesXmlCannotHoldAreWrittenAsValidXmlAndReadBackTheSame)
{
    const std::vector<std::u16string> names = {
        u"plain",
        u"tab\there",
        u"line\nbreak and\r\nreturn",
        u"control \x01 and \x1F and \x7F",
        std::u16string(u"lone high ") + char16_t(0xD800) + u" end",
        std::u16string(u"lone low ") + char16_t(0xDC00),
        std::u16string(u"reversed ") + char16_t(0xDC00) + char16_t(0xD800),
        std::u16string(u"pair ") + char16_t(0xD83D) + char16_t(0xDE00),
        std::u16string(u"non-characters ") + char16_t(0xFFFE) + char16_t(0xFFFF),
        u"quotes \" ' & < >",
    };
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    {
        Profiles writer(folder);
        for (const std::u16string& name : names)
        {
            bool created = false;
            writer.profiles.FindOrCreateProfile(WString(name), created);
            ASSERT_TRUE(created);
        }
        writer.profiles.SetCurrentProfile(writer.profiles.Get(0));
        ASSERT_TRUE(writer.profiles.SavePlayerProfiles());
    }
    const std::string bytes = ReadAll(folder + "profiles.xml");
    EXPECT_EQ(FirstNonXmlCharacter(bytes), "") << bytes;

    // A conforming reader of another maker takes the file whole.
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;
    int players = 0;
    for (pugi::xml_node player : document.child("Profiles").children("Player"))
    {
        ASSERT_LT(players, static_cast<int>(names.size()));
        // Where XML can hold the name, the other reader reads it exactly.
        const std::u16string& name = names[static_cast<size_t>(players)];
        if (!player.attribute("nameUnits"))
        {
            EXPECT_EQ(std::string(player.attribute("name").value()),
                      WideToUtf8(WString(name)).c_str());
        }
        ++players;
    }
    EXPECT_EQ(players, static_cast<int>(names.size()));

    // Ours reads back every name unchanged.
    Profiles reader(folder);
    reader.profiles.LoadPlayerProfiles();
    ASSERT_EQ(reader.profiles.GetCount(), static_cast<int>(names.size()));
    for (int i = 0; i < reader.profiles.GetCount(); ++i)
        EXPECT_EQ(static_cast<const std::u16string&>(reader.profiles.Get(i)->name),
                  names[static_cast<size_t>(i)])
            << i;
    // And writes the same file again.
    ASSERT_TRUE(reader.profiles.SavePlayerProfiles());
    EXPECT_EQ(ReadAll(folder + "profiles.xml"), bytes);
}

TEST(ProfilesXml, AFileFarLargerThanPlayersMakeIsNotReadAndIsKeptAsBackup)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    const std::string path = folder + "profiles.xml";
    // A 100 MB file (sparse: nothing is written to make it) of no use to read.
    const std::string head =
        "<Profiles><Player name=\"Huge\" uid=\"00000001\" profileVersion=\"2\"/>";
    WriteAll(path, head);
    std::filesystem::resize_file(path, 100u * 1024 * 1024);
    LogCapture log;
    Profiles f(folder);
    f.profiles.LoadPlayerProfiles();
    EXPECT_EQ(f.profiles.GetCount(), 0);
    EXPECT_EQ(log.Count("profiles.xml"), 1) << log.All();
    bool created = false;
    f.profiles.FindOrCreateProfile(u"New", created);
    ASSERT_TRUE(f.profiles.SavePlayerProfiles());
    EXPECT_EQ(std::filesystem::file_size(path + ".bak"), 100u * 1024 * 1024);
    EXPECT_NE(ReadAll(path).find("New"), std::string::npos);
}

// Long lists are read in time linear in their length: the list grows to its
// final size at once, however many steps its growth rule would take.
TEST(ProfilesXml, LongListsAreMadeInOneAllocation)
{
    for (int count : {1, 33, 1000, 200000})
    {
        WString text;
        for (int i = 0; i < count; ++i)
            text += i == 0 ? WString(u"7") : WString(u",7");
        const Array<WString> pieces = SplitWide(text, u",");
        EXPECT_EQ(pieces.GetCount(), count);
        EXPECT_EQ(pieces.GetCapacity(), count) << "the pieces grew step by step";
        const Array<int> values = ParseIntList(text);
        EXPECT_EQ(values.GetCount(), count);
        EXPECT_EQ(values.GetCapacity(), count) << "the values grew step by step";
        // The step of growth the arrays are made with is left as it was.
        EXPECT_EQ(values.GetGrowBy(), 32);
    }
}

TEST(ProfilesXml, ManyProfilesWithOneUidAllGetTheirOwn)
{
    const TempFolder fresh;
    const std::string folder = fresh.Root();
    std::string file = "<Profiles>";
    const int count = 20000;
    for (int i = 0; i < count; ++i)
        file +=
            "<Player name=\"P" + std::to_string(i) + "\" uid=\"00000001\" profileVersion=\"2\"/>";
    file += "</Profiles>";
    WriteAll(folder + "profiles.xml", file);
    Profiles f(folder);
    f.profiles.LoadPlayerProfiles();
    ASSERT_EQ(f.profiles.GetCount(), count);
    std::set<uint32_t> uids;
    for (int i = 0; i < count; ++i)
        uids.insert(f.profiles.Get(i)->uid);
    EXPECT_EQ(static_cast<int>(uids.size()), count);
    EXPECT_EQ(f.profiles.Get(0)->uid, 1u);
}
