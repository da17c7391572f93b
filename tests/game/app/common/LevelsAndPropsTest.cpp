// The levels list and the props library, read over fixtures written by the tests.
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include "game/app/career/LevelsDescription.h"
#include "game/app/common/PropsLibrary.h"

#include <cstdlib>
#include <string>

namespace
{
// Returns the lists by value after the folder object has ended, so the tests compare what Load
// stored in them and not the file itself.
LevelsDescription LoadLevels(const std::string& xml)
{
    TempFolder folder;
    LevelsDescription levels;
    levels.Load(folder.Write("Levels.xml", xml));
    return levels;
}

TEST(LevelsDescriptionTest, ReadsLevelsInFileOrder)
{
    LogCapture log;
    const LevelsDescription levels = LoadLevels(
        "<?xml version=\"1.0\"?>\n"
        "<Levels>\n"
        "  <Level name=\"1\"/>\n"
        "  <level name=\"2\" fireAvailable=\"0\" roadAvailable=\"TRUE\" hungerAvailable=\"no\" "
        "wishesAvailable=\"False\" foodBoostAvailable=\"1\" mapPos=\"120 -45\" "
        "nameMusic=\"Music1\" unlock=\"Hut,,Well,\"/>\n"
        "  <LEVEL NAME=\"3\" mapPos=\"5\" unlock=\"a\" Unlock=\"b,c\" name=\"3b\">\n"
        "    <Level name=\"nested\"/>\n"
        "  </LEVEL>\n"
        "  <Group><Level name=\"4\"/></Group>\n"
        "  <Other name=\"no\"/>\n"
        "</Levels>\n");
    EXPECT_TRUE(levels.levelsLoaded);
    // The four are "1", "2", "3b" and "4". Tag names match in any of the three spellings used here
    // and Group is searched for levels, while Other and the level nested in LEVEL add nothing.
    ASSERT_EQ(levels.careerLevels.GetCount(), 4);

    // Only a name: every feature, position (0, 0), no music.
    const LevelDescription& first = levels.careerLevels[0];
    EXPECT_EQ(first.name, String("1"));
    EXPECT_TRUE(first.roadAvailable && first.fireAvailable && first.hungerAvailable &&
                first.wishesAvailable && first.foodBoostAvailable);
    EXPECT_EQ(first.mapPos, IntPoint(0, 0));
    EXPECT_TRUE(first.nameMusic.IsEmpty());
    EXPECT_EQ(first.unlock.GetCount(), 0);

    const LevelDescription& second = levels.careerLevels[1];
    EXPECT_FALSE(second.fireAvailable);
    EXPECT_TRUE(second.roadAvailable);
    EXPECT_FALSE(second.hungerAvailable);
    EXPECT_FALSE(second.wishesAvailable);
    // The value "1" counts as false, just like "0" and "no"; of the values in this file, "TRUE"
    // alone switches a feature on. A flag that is left out stays true, as the first level shows,
    // so writing "1" turns off what silence would allow.
    EXPECT_FALSE(second.foodBoostAvailable);
    EXPECT_EQ(second.mapPos, IntPoint(120, -45));
    EXPECT_EQ(second.nameMusic, String("Music1"));
    // "Hut,,Well," gives Hut, an empty entry and Well: the gap between two commas is kept, but the
    // comma at the end adds nothing.
    ASSERT_EQ(second.unlock.GetCount(), 3);
    EXPECT_EQ(second.unlock[0], WString(u"Hut"));
    EXPECT_TRUE(second.unlock[1].IsEmpty());
    EXPECT_EQ(second.unlock[2], WString(u"Well"));

    // Upper-case names, one number for mapPos, a repeated unlock appends, the
    // last name wins, and the nested level inside it is skipped.
    const LevelDescription& third = levels.careerLevels[2];
    EXPECT_EQ(third.name, String("3b"));
    EXPECT_EQ(third.mapPos, IntPoint(5, 0));
    // The text "a" gives one entry and "b,c" two more, so index 2 holds c.
    ASSERT_EQ(third.unlock.GetCount(), 3);
    EXPECT_EQ(third.unlock[2], WString(u"c"));

    EXPECT_EQ(levels.careerLevels[3].name, String("4"));
    EXPECT_EQ(levels.sandboxLevels.GetCount(), 0);
}

TEST(LevelsDescriptionTest, AdjacentLevelsAreAllRead)
{
    // The four levels end in different ways: self-closed, with a closing tag, and with a child
    // before the closing tag. Stepping over the end of one must not swallow the level that follows
    // directly, since there is no white space between them to hide such a slip.
    const LevelsDescription levels =
        LoadLevels("<Levels><Level name=\"a\"/><Level name=\"b\"></Level><Level name=\"c\">"
                   "<x/></Level><Level name=\"d\"/></Levels>");
    ASSERT_EQ(levels.careerLevels.GetCount(), 4);
    EXPECT_EQ(levels.careerLevels[0].name, String("a"));
    EXPECT_EQ(levels.careerLevels[1].name, String("b"));
    EXPECT_EQ(levels.careerLevels[2].name, String("c"));
    EXPECT_EQ(levels.careerLevels[3].name, String("d"));
}

TEST(LevelsDescriptionTest, MenuLevelAllowsEverything)
{
    LevelsDescription levels;
    // No file is loaded here: the name comes from this call, and the features are on because that
    // is their state before any attribute is read.
    levels.NameMenuLevel();
    EXPECT_EQ(levels.menuLevel.name, String("menu"));
    EXPECT_TRUE(levels.menuLevel.fireAvailable && levels.menuLevel.wishesAvailable);
}

TEST(LevelsDescriptionTest, BrokenFilesKeepWhatWasRead)
{
    {
        // The capture belongs to this block, so the single error counted below comes from this
        // load and not from the next case.
        LogCapture log;
        TempFolder folder;
        LevelsDescription levels;
        levels.Load(folder.Path("Missing.xml"));
        EXPECT_EQ(levels.careerLevels.GetCount(), 0);
        EXPECT_EQ(log.Count("error:"), 1);
    }
    {
        LogCapture log;
        // The second "<" inside the tag of "b" breaks the file. Level "a" was complete by then and
        // stays, "b" is not stored, "c" is not reached, and the whole failure is logged as one
        // error.
        const LevelsDescription levels =
            LoadLevels("<Levels><Level name=\"a\"/><Level name=\"b\" <Level name=\"c\"/>");
        ASSERT_EQ(levels.careerLevels.GetCount(), 1);
        EXPECT_EQ(log.Count("error:"), 1);
    }
    {
        // A level without a name is kept with an empty name.
        const LevelsDescription levels = LoadLevels("<Levels><Level mapPos=\"1 2\"/></Levels>");
        ASSERT_EQ(levels.careerLevels.GetCount(), 1);
        EXPECT_TRUE(levels.careerLevels[0].name.IsEmpty());
    }
}

TEST(LevelsDescriptionTest, NamesThatWouldLeaveTheSaveFolderAreRefused)
{
    LogCapture log;
    const LevelsDescription levels =
        LoadLevels("<Levels><Level name=\"../../x\"/><Level name=\"ok\"/><Level name=\"a\\b\"/>"
                   "<Level name=\"..\"/><Level name=\"c:d\"/></Levels>");
    // A refused level is dropped whole and reading goes on with the next one. Slashes, a
    // backslash, ".." and a colon each cost one level here, which makes the four warnings below.
    ASSERT_EQ(levels.careerLevels.GetCount(), 1);
    EXPECT_EQ(levels.careerLevels[0].name, String("ok"));
    EXPECT_EQ(log.Count("warning:"), 4);
    // The empty name passes, which agrees with a nameless level being kept in the list.
    EXPECT_TRUE(IsSafeLevelName(""));
    EXPECT_TRUE(IsSafeLevelName("level 7"));
    EXPECT_FALSE(IsSafeLevelName("."));
}

TEST(PropsLibraryTest, ReadsDefinitions)
{
    LogCapture log;
    TempFolder folder;
    PropsLibrary props;
    props.Load(folder.Write(
        "Props.xml",
        "<?xml version=\"1.0\"?>\n"
        "<Props>\n"
        "  <Decor name=\"Bush\" image=\"Images/Bush\" lightImage=\"L\" animation=\"A\" "
        "zorder=\"0x10\" noAmbientLight=\"TRUE\" additive=\"true\" speed=\"1.5 -2\" "
        "origin=\"12 34\"/>\n"
        "  <DECOR NAME=\"Bird\" type=\"Flying\" offsetFlying=\"2.5\" origin=\"7\"/>\n"
        "  <decor name=\"Fly\" type=\"lightfly\" lightspeed=\"3\" alfa=\"0.5\" type=\"moving\"/>\n"
        "  <Decor image=\"nameless\"/>\n"
        "  <Decor name=\"bush\" zorder=\"5\"/>\n"
        "  <Decor name=\"Bush\" zorder=\"9\"><Decor name=\"Inner\"/></Decor>\n"
        "</Props>\n"));
    // Counted are both "Bush" entries, "Bird", "Fly", "bush" and "Inner". The nameless one is left
    // out, and a hidden definition still counts.
    EXPECT_EQ(props.GetCount(), 6);

    // The later "Bush" hides the earlier one; "bush" is another prop.
    const PropDefinition* bush = props.Find("Bush");
    ASSERT_NE(bush, nullptr);
    EXPECT_EQ(bush->zorder, 9);
    // The later "Bush" takes nothing over from the earlier one: without an origin attribute it has
    // (-1, -1), not (12, 34). That differs from an origin with one number, where "7" gives (7, 0).
    EXPECT_EQ(bush->origin, IntPoint(-1, -1));
    // Definitions are chained through next with the newer one in front. Other names of the same
    // bucket may stand between the two, so the walk compares names and does not take the first
    // neighbour.
    const PropDefinition* older = bush->next;
    while (older != nullptr && older->name != String("Bush"))
        older = older->next;
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->image, String("Images/Bush"));
    EXPECT_EQ(older->lightImage, String("L"));
    EXPECT_EQ(older->animation, String("A"));
    // "0x10" is read as a hexadecimal number, hence 16.
    EXPECT_EQ(older->zorder, 16);
    EXPECT_TRUE(older->noAmbientLight);
    EXPECT_TRUE(older->additive);
    EXPECT_EQ(older->speed, Vector2(1.5f, -2.0f));
    EXPECT_EQ(older->origin, IntPoint(12, 34));
    EXPECT_EQ(older->lightspeed, 0.0f);
    EXPECT_EQ(older->alfa, 0.0f);
    EXPECT_EQ(older->offsetFlying, 0.0f);
    ASSERT_NE(props.Find("bush"), nullptr);
    EXPECT_EQ(props.Find("bush")->zorder, 5);
    EXPECT_EQ(props.Find("BUSH"), nullptr);

    const PropDefinition* bird = props.Find("Bird");
    ASSERT_NE(bird, nullptr);
    EXPECT_TRUE(bird->flying);
    EXPECT_FALSE(bird->moving || bird->shining);
    // The word is matched without regard to case, but the text is kept as the file spells it.
    EXPECT_EQ(bird->type, WString(u"Flying"));
    EXPECT_EQ(bird->origin, IntPoint(7, 0));
    EXPECT_EQ(bird->offsetFlying, 2.5f);

    // Each "type" sets the three flags anew.
    const PropDefinition* fly = props.Find("Fly");
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->type, WString(u"moving"));
    EXPECT_TRUE(fly->moving);
    // lightspeed and alfa stand between the two type attributes, and the second type leaves them
    // alone.
    EXPECT_EQ(fly->lightspeed, 3.0f);
    EXPECT_EQ(fly->alfa, 0.5f);

    // Definitions inside a definition count too; one without a name does not.
    EXPECT_NE(props.Find("Inner"), nullptr);
    EXPECT_EQ(props.Find(""), nullptr);
    EXPECT_EQ(props.Find("Missing"), nullptr);
}

TEST(PropsLibraryTest, ManyNamesShareBuckets)
{
    TempFolder folder;
    std::string xml = "<Props>";
    for (int i = 0; i < 600; ++i)
        xml += "<Decor name=\"p" + std::to_string(i) + "\" zorder=\"" + std::to_string(i) + "\"/>";
    xml += "</Props>";
    PropsLibrary props;
    props.Load(folder.Write("Props.xml", xml));
    for (int i = 0; i < 600; ++i)
    {
        // The order equals the number in the name, so a lookup that stops at the wrong entry of a
        // shared bucket shows up as a wrong value and not just as a missing prop.
        const PropDefinition* prop = props.Find(String(("p" + std::to_string(i)).c_str()));
        ASSERT_NE(prop, nullptr) << i;
        EXPECT_EQ(prop->zorder, i);
    }
}

TEST(PropsLibraryTest, MissingFileIsLoggedAndLeavesTheTable)
{
    LogCapture log;
    TempFolder folder;
    PropsLibrary& props = GetPropsLibrary();
    // This is the process-wide library, which earlier tests may have filled, so the count is
    // compared with its value before the load and not with zero.
    const int before = props.GetCount();
    props.Load(folder.Path("Props.xml"));
    EXPECT_EQ(props.GetCount(), before);
    EXPECT_EQ(log.Count("error:"), 1);
    props.Load(folder.Write("Props.xml", "<Props><Decor name=\"Global\" zorder=\"3\"/></Props>"));
    // FindProp sees what was loaded through the reference, as both use the same table.
    ASSERT_NE(FindProp("Global"), nullptr);
    EXPECT_EQ(FindProp("Global")->zorder, 3);
}
} // namespace

namespace
{
TEST(LevelsDescriptionTest, ProcessWideListsStartEmpty)
{
    // Other tests fill the lists; only a process of its own shows them as a
    // program starts, so the check runs in one (the "threadsafe" style starts
    // the test program anew for it).
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LevelsDescription& levels = GetLevelsDescription();
            const bool empty = &levels == &GetLevelsDescription() && !levels.levelsLoaded &&
                               levels.careerLevels.GetCount() == 0;
            std::exit(empty ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
} // namespace
