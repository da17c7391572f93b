// The level file reader over small files written by each test: the root's
// settings, the elements and their refusals, the square lists, and the grid
// part applied to a level grid.
#include "game/level/LevelFile.h"

#include "framework/core/TextConversion.h"
#include "game/level/LevelGrid.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// What one read produced: the parsed records together with everything logged while reading, so
// that a test can also insist on silence.
struct ReadResult
{
    LevelFileData data;
    std::string log;
};

// Writes the text to a temporary file and reads it back through ReadLevelFile, so each test goes
// through the real file path. The folder lives only until the return; the result holds no
// reference to it.
ReadResult ReadText(const std::string& xml)
{
    TempFolder folder;
    const String path = folder.Write("Level.xml", xml);
    // Capture begins after the file is written and before it is read, so the log holds what the
    // reader said.
    LogCapture log;
    ReadResult result{ReadLevelFile(path), ""};
    result.log = log.All();
    return result;
}

// The std::string copies the characters before the temporary returned by WideToUtf8 is destroyed;
// returning the bare pointer would leave it dangling.
std::string Narrow(const WString& text)
{
    return WideToUtf8(text).c_str();
}

// Turns points into standard pairs, so that expected squares can be written as plain brace lists
// and compared as whole vectors, order included.
std::vector<std::pair<int, int>> Pairs(const std::vector<IntPoint>& points)
{
    std::vector<std::pair<int, int>> pairs;
    for (const IntPoint& p : points)
        pairs.emplace_back(p.x, p.y);
    return pairs;
}

using Pairs_t = std::vector<std::pair<int, int>>;

} // namespace

// Attributes are applied one by one in the order written, which matters where one setting's
// fallback depends on another.
TEST(LevelFile, RootSettingsApplyInFileOrderWithTheirFallbacks)
{
    struct Case
    {
        const char* attributes;
        std::function<void(const LevelSettings&)> check;
    };
    // Numbers out of range are clamped, not refused. Water alpha is a percentage: 50 becomes 0.5,
    // 250 becomes 1.0 and -20 becomes 0.0. Rain probability stays within 0 to 100, so 140 gives
    // 100.
    const Case cases[] = {
        {"",
         [](const LevelSettings& s)
         {
             // With no attributes the root is still found, so these are the defaults that a level
             // inherits for whatever it leaves out.
             EXPECT_TRUE(s.rootFound);
             EXPECT_EQ(s.decorSetting, 1);
             EXPECT_EQ(s.roadsSetting, 1);
             EXPECT_FLOAT_EQ(s.waterAlpha, 1.0f);
             EXPECT_FLOAT_EQ(s.expertTime, 300.0f);
             EXPECT_TRUE(s.doChangeDayTime);
             EXPECT_FALSE(s.ambientColorSet);
             EXPECT_TRUE(s.backgroundImage.IsEmpty());
         }},
        // An unknown road word takes the decor setting that holds when it is read.
        {"decorSetting='Snow' roadsSetting='Gravel'",
         [](const LevelSettings& s)
         {
             // Snow sets the decor to 2 first, so the unknown road word that follows takes 2 as
             // well.
             EXPECT_EQ(s.decorSetting, 2);
             EXPECT_EQ(s.roadsSetting, 2);
         }},
        {"roadsSetting='Gravel' decorSetting='snow'",
         [](const LevelSettings& s)
         {
             // Here the road word is read while the decor is still at its default 1. The later
             // snow changes the decor alone and does not reach back to the roads.
             EXPECT_EQ(s.decorSetting, 2);
             EXPECT_EQ(s.roadsSetting, 1);
         }},
        {"decorSetting='Tundra' roadsSetting='TROPIC'",
         [](const LevelSettings& s)
         {
             // An unknown decor word falls back to 1, while the road word is recognised in any
             // letter case.
             EXPECT_EQ(s.decorSetting, 1);
             EXPECT_EQ(s.roadsSetting, 4);
         }},
        {"waterAlpha='50'", [](const LevelSettings& s) { EXPECT_FLOAT_EQ(s.waterAlpha, 0.5f); }},
        {"waterAlpha='250'", [](const LevelSettings& s) { EXPECT_FLOAT_EQ(s.waterAlpha, 1.0f); }},
        {"waterAlpha='-20'", [](const LevelSettings& s) { EXPECT_FLOAT_EQ(s.waterAlpha, 0.0f); }},
        {"rainProbability='140'",
         [](const LevelSettings& s) { EXPECT_EQ(s.rainProbability, 100); }},
        {"rainProbability='-3'", [](const LevelSettings& s) { EXPECT_EQ(s.rainProbability, 0); }},
        {"ambientColor='10 20 300 40'",
         [](const LevelSettings& s)
         {
             // Blue 300 is clamped to 255. The fourth number, 40, is accepted but has no effect on
             // the alpha.
             EXPECT_TRUE(s.ambientColorSet);
             EXPECT_EQ(s.ambientColor.red, 10);
             EXPECT_EQ(s.ambientColor.green, 20);
             EXPECT_EQ(s.ambientColor.blue, 255);
             EXPECT_EQ(s.ambientColor.alpha, 255); // the tint is always opaque
         }},
        {"nightMode='TRUE' doChangeDayTime='yes' expertTime='120.5'",
         [](const LevelSettings& s)
         {
             EXPECT_TRUE(s.nightMode);
             EXPECT_FALSE(s.doChangeDayTime); // only "true" is true
             EXPECT_FLOAT_EQ(s.expertTime, 120.5f);
         }},
        {"soundSea='Yes' soundRiver='yes' soundWaterfall='no' soundSeagull='YES' soundBird='1'",
         [](const LevelSettings& s)
         {
             // Sound switches want the word "yes" in any letter case, unlike the day-time switches
             // above, which want "true". The '1' for birds therefore counts as off, and the forest
             // sound, not given at all, stays off.
             EXPECT_EQ(s.soundSea, 1);
             EXPECT_EQ(s.soundRiver, 1);
             EXPECT_EQ(s.soundWaterfall, 0);
             EXPECT_TRUE(s.seagullSound);
             EXPECT_FALSE(s.forestSound);
             EXPECT_FALSE(s.birdSound);
         }},
        {"initialResources='Food:10,Gold:20,Wood:30'",
         [](const LevelSettings& s)
         {
             // The slots run Food 0, Gold 1, Wood 2, and resources that are not named stay at
             // zero.
             const int expected[7] = {10, 20, 30, 0, 0, 0, 0};
             for (int i = 0; i < 7; ++i)
                 EXPECT_EQ(s.initialResources[i], expected[i]) << i;
         }},
        // Items have no slot in the stock; People (6) is the last slot.
        {"initialResources='ItemGoldStatuette:9,People:4,ItemBoots:2'",
         [](const LevelSettings& s)
         {
             // An item entry is skipped without ending the list, so People after the statuette
             // still reaches slot 6, and nothing is written past the seven slots.
             const int expected[7] = {0, 0, 0, 0, 0, 0, 4};
             for (int i = 0; i < 7; ++i)
                 EXPECT_EQ(s.initialResources[i], expected[i]) << i;
         }},
        {"backgroundSize='2048 768' backgroundImage='Levels/FirstCamp/Background'",
         [](const LevelSettings& s)
         { EXPECT_STREQ(s.backgroundImage.c_str(), "Levels/FirstCamp/Background"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        const ReadResult result = ReadText(std::string("<Map ") + c.attributes + "/>");
        // Unknown words and out-of-range numbers are corrected without a message, so even the odd
        // cases must leave the log empty.
        EXPECT_EQ(result.log, "");
        c.check(result.data.settings);
    }
}

// Runs each name through IsSafeDataName directly and through a whole level file, so the check and
// its use by the reader cannot drift apart.
TEST(LevelFile, PictureAndLevelNamesNeverLeaveTheDataFolder)
{
    struct Case
    {
        const char* name;
        bool safe;
    };
    // Accepted names are empty or made of plain parts joined by single forward slashes. Refused
    // are "." and ".." parts, empty parts, a leading slash, a drive letter, backslashes and
    // control characters. The ".." is refused wherever it stands, even at the end.
    const Case cases[] = {
        {"Levels/FirstCamp/Background", true},
        {"Background", true},
        {"", true},
        {"../Background", false},
        {"Levels/../../etc/passwd", false},
        {"Levels/..", false},
        {"/etc/passwd", false},
        {"C:/Windows/Background", false},
        {"C:Background", false},
        {"Levels\\Background", false},
        {"\\\\server\\share", false},
        {"Levels//Background", false},
        {"./Background", false},
        {"Back\nground", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsSafeDataName(c.name), c.safe);
        const ReadResult result =
            ReadText(std::string("<Map backgroundImage='") + c.name + "' decorSetting='Fall'/>");
        EXPECT_STREQ(result.data.settings.backgroundImage.c_str(), c.safe ? c.name : "");
        // An accepted empty name and a refused name both leave the field empty, so the log message
        // is what tells them apart.
        EXPECT_EQ(result.log.find("outside the data folder") != std::string::npos, !c.safe);
        // Fall is 0 and the default is 1, so this value shows that the attribute after the refused
        // name was really read.
        EXPECT_EQ(result.data.settings.decorSetting, 0); // the rest of the root still applies
    }

    EXPECT_STREQ(MakeLevelFilePath("FirstCamp").c_str(), "Data/Levels/FirstCamp.xml");
    EXPECT_STREQ(MakeLevelFilePath("menu").c_str(), "Data/Levels/menu.xml");
    // A level name must be a single file name. "Sub/Level" is refused here, although a slash
    // between parts is fine in a picture name.
    for (const char* name : {"../Profiles/p", "Sub/Level", "..", "C:\\x", "/tmp/x"})
    {
        // A fresh capture for each name makes the expected count of one message apply to that name
        // alone.
        LogCapture log;
        EXPECT_TRUE(MakeLevelFilePath(name).IsEmpty()) << name;
        EXPECT_EQ(log.Count("is no file name of the levels folder"), 1) << name;
    }
}

// The root name is matched with its exact letter case, whereas the elements below it are matched
// in any case.
TEST(LevelFile, TheRootMustBeSpeltMapButWhatFollowsIsStillRead)
{
    const ReadResult lower = ReadText("<map decorSetting='Snow'>"
                                      "<Building type='Hut' square='5 6'/></map>");
    // The message is checked in two pieces because the text between the quotes, which depends on
    // the temporary folder, differs from run to run.
    EXPECT_NE(lower.log.find("error: '"), std::string::npos);
    EXPECT_NE(lower.log.find("': Missing root element 'Map'.\n"), std::string::npos);
    EXPECT_FALSE(lower.data.settings.rootFound);
    // Snow would have given 2. The default 1 shows that the attributes of a wrongly spelt root are
    // ignored, although its child building is still read.
    EXPECT_EQ(lower.data.settings.decorSetting, 1);
    ASSERT_EQ(lower.data.buildings.size(), 1u);
    EXPECT_EQ(lower.data.buildings[0].square, IntPoint(5, 6));

    // Missing, empty and root-less files give the defaults; the XML reader
    // tells about the missing file itself.
    for (const char* text : {"", "   ", "<?xml version='1.0'?><!-- nothing -->"})
    {
        const ReadResult empty = ReadText(text);
        EXPECT_FALSE(empty.data.settings.rootFound);
        EXPECT_TRUE(empty.data.buildings.empty());
    }
    // Only the default result is compared for a missing file; the log is captured but its wording
    // is left unchecked.
    LogCapture log;
    const LevelFileData missing = ReadLevelFile("no/such/level.xml");
    EXPECT_FALSE(missing.settings.rootFound);
}

// Each case puts a few elements inside a Map and checks which of them became records. An element
// lacking something it needs, or holding a value that is not accepted, is dropped without stopping
// those after it.
TEST(LevelFile, ElementsMakeRecordsOrAreRefusedSilently)
{
    struct Case
    {
        const char* body;
        std::function<void(const LevelFileData&)> check;
    };
    const Case cases[] = {
        {"<Building type='Hut' square='3 4' id='home' isBurning=''/>",
         [](const LevelFileData& d)
         {
             ASSERT_EQ(d.buildings.size(), 1u);
             const LevelBuildingRecord& b = d.buildings[0];
             EXPECT_EQ(b.square, IntPoint(3, 4));
             // The building reads its own attributes later: all are kept, in order.
             ASSERT_EQ(b.element.attributes.size(), 4u);
             EXPECT_EQ(Narrow(b.element.attributes[2].name), "id");
             // Lookup comes in two forms: FindAttribute ignores letter case, FindAttributeExact
             // does not. The attribute is found although its value is empty, so presence can be
             // told from content.
             ASSERT_NE(b.element.FindAttribute(u"ISBURNING"), nullptr);
             EXPECT_EQ(b.element.FindAttributeExact(u"ISBURNING"), nullptr);
         }},
        {"<Building type='Any' square='3 4'/><Building type='Hut' square='25 0'/>"
         "<Building type='Hut' square='0 29'/><Building type='Hut' square='-1 2'/>"
         "<Building type='Castle' square='3 4'/><Building square='3 4'/>"
         "<Building type='Hut'/><Building TYPE='hut' SQUARE='24 28'/>",
         [](const LevelFileData& d)
         {
             // Seven of the eight buildings are refused: the types Any and Castle, a missing type,
             // a missing square, and squares off the grid. Columns run 0 to 24 and rows 0 to 28,
             // so 25 0 and 0 29 each miss by one, while 24 28 is the last square. Attribute names
             // and type words match in any letter case.
             ASSERT_EQ(d.buildings.size(), 1u);
             EXPECT_EQ(d.buildings[0].square, IntPoint(24, 28));
         }},
        {"<CollectableResources resourceType='Gold' count='0' position='100 200' id='pile' "
         "needActivate='true'/><CollectableResources resourceType='gold' count='-1' "
         "position='1 1'/><CollectableResources resourceType='stone' count='5' position='1 1'/>"
         "<CollectableResources resourceType='wood' count='5'/>",
         [](const LevelFileData& d)
         {
             // An amount of zero is kept and a negative one is refused, as are the resource
             // 'stone' and a pile without a position. Gold is 1 here, the same index as its slot
             // in the initial stock.
             ASSERT_EQ(d.collectables.size(), 1u);
             const LevelCollectableRecord& c = d.collectables[0];
             EXPECT_EQ(c.resource, 1);
             EXPECT_EQ(c.amount, 0);
             EXPECT_EQ(c.position, IntPoint(100, 200));
             EXPECT_STREQ(c.id.c_str(), "pile");
             EXPECT_TRUE(c.needActivate);
         }},
        {"<ItemsChest position='10 20' questItem='ItemBoots'/>"
         "<ItemsChest position='10 20' resourcesCount='Gold:0'/>"
         "<ItemsChest questItem='ItemBoots'/>"
         "<ItemsChest position='5 6' resourcesCount='Gold:3' resourcesCount='Food:4,Wood:1'/>",
         [](const LevelFileData& d)
         {
             // A chest needs a position and something inside. The quest item alone is enough, but
             // Gold:0 without an item counts as empty, and the third chest has no position.
             ASSERT_EQ(d.chests.size(), 2u);
             EXPECT_EQ(d.chests[0].questItem, 8);
             EXPECT_TRUE(d.chests[0].contents.IsZero());
             // A repeated attribute takes its last value.
             EXPECT_EQ(d.chests[1].contents.GetAmount(0), 4);
             // The second resourcesCount replaces the first instead of adding to it, so the three
             // gold are gone.
             EXPECT_EQ(d.chests[1].contents.GetAmount(1), 0);
             EXPECT_EQ(d.chests[1].contents.GetAmount(2), 1);
         }},
        {"<StoviksEmitter border='LEFT' position='-40 300'/>"
         "<StoviksEmitter border='up' position='1 1'/><StoviksEmitter border='top'/>",
         [](const LevelFileData& d) {
             // Positions may be negative, unlike squares, so an arrival point can lie left of the
             // screen. 'up' is no known border and the last element has no position. The extra
             // parentheses keep the commas in the braces from splitting the macro's arguments.
             EXPECT_EQ(Pairs(d.arrivalPoints), (Pairs_t{{-40, 300}}));
         }},
        {"<CollectableResourcesEmitter resourceType='Food' count='3 5' position='7 8' "
         "period='10 20' delay='4' id='berries'/><CollectableResourcesEmitter "
         "resourceType='Food' count='-3 5' position='7 8'/>",
         [](const LevelFileData& d)
         {
             // The count is a range written as minimum and maximum; a negative minimum refuses the
             // whole emitter.
             ASSERT_EQ(d.pileEmitters.size(), 1u);
             const LevelPileEmitterRecord& e = d.pileEmitters[0];
             EXPECT_EQ(e.amount.min, 3);
             EXPECT_EQ(e.amount.max, 5);
             EXPECT_TRUE(e.periodGiven);
             EXPECT_EQ(e.period.max, 20);
             EXPECT_EQ(e.delay, 4);
             EXPECT_STREQ(e.id.c_str(), "berries");
         }},
        // Decor and waves match their attribute names exactly.
        {"<Decor Name='Common.Bush1'/><Decor name='Common.Bush2' position='4 5' count='2'/>"
         "<SeaWave Rotation='45' position='1 2'/><coastwave rotation='30'/>",
         [](const LevelFileData& d)
         {
             // 'Name' is not 'name', so the first decor has no prop name and is dropped. A wave is
             // kept even so: its misspelt 'Rotation' is ignored and the angle stays 0. The element
             // name itself still matches in lower case, as coastwave shows.
             ASSERT_EQ(d.decor.size(), 1u);
             EXPECT_STREQ(d.decor[0].propName.c_str(), "Common.Bush2");
             ASSERT_NE(d.decor[0].element.FindAttributeExact(u"count"), nullptr);
             ASSERT_EQ(d.waves.size(), 2u);
             EXPECT_EQ(d.waves[0].kind, 0);
             EXPECT_FLOAT_EQ(d.waves[0].rotation, 0.0f);
             EXPECT_TRUE(d.waves[0].positionGiven);
             EXPECT_EQ(d.waves[1].kind, 1);
             EXPECT_FLOAT_EQ(d.waves[1].rotation, 30.0f);
             EXPECT_FALSE(d.waves[1].positionGiven);
         }},
        {"<WayPoint id='gate'/><WayPoint position='5 6'/><Human id='chief' position='300 400'/>"
         "<Human id='lost'/>",
         [](const LevelFileData& d)
         {
             // A way point is kept even when incomplete, with 0 0 for a missing position and an
             // empty name for a missing id. A human without a position is dropped, so only the
             // chief remains.
             ASSERT_EQ(d.wayPoints.size(), 2u);
             EXPECT_STREQ(d.wayPoints[0].name.c_str(), "gate");
             EXPECT_EQ(d.wayPoints[0].point, IntPoint(0, 0));
             EXPECT_STREQ(d.wayPoints[1].name.c_str(), "");
             EXPECT_EQ(d.wayPoints[1].point, IntPoint(5, 6));
             ASSERT_EQ(d.humanRecords.size(), 1u);
             EXPECT_STREQ(d.humanRecords[0].name.c_str(), "chief");
         }},
        {"<EnemyEmitter position='10 10' class='Robber' period='30 60'/>",
         [](const LevelFileData& d)
         {
             // Enemy emitters are kept as elements with their attributes unparsed, so all three
             // must still be there for a later reader.
             ASSERT_EQ(d.enemyEmitters.size(), 1u);
             EXPECT_EQ(d.enemyEmitters[0].attributes.size(), 3u);
         }},
        // An unknown element goes with everything inside it.
        {"<Forest><Building type='Hut' square='1 1'/><WayPoint id='x'/></Forest>"
         "<Building type='Well' square='2 2'/>",
         [](const LevelFileData& d)
         {
             // The Hut and the way point inside Forest must not leak out, and reading must resume
             // exactly after the closing tag so that the Well is found.
             ASSERT_EQ(d.buildings.size(), 1u);
             EXPECT_EQ(d.buildings[0].square, IntPoint(2, 2));
             EXPECT_TRUE(d.wayPoints.empty());
         }},
        // Children of an element that does not read them are read like any other.
        {"<Building type='Hut' square='1 1'><WayPoint id='door' position='3 3'/></Building>",
         [](const LevelFileData& d)
         {
             EXPECT_EQ(d.buildings.size(), 1u);
             ASSERT_EQ(d.wayPoints.size(), 1u);
             EXPECT_STREQ(d.wayPoints[0].name.c_str(), "door");
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        const ReadResult result = ReadText(std::string("<Map>") + c.body + "</Map>");
        EXPECT_EQ(result.log, "");
        c.check(result.data);
    }
}

// Npc and Goals consume their own children, so the main risk is stopping at the wrong depth. The
// Hut placed after most of the elements tells whether reading resumed in the right place.
TEST(LevelFile, CharactersAndGoalsReadTheirOwnChildren)
{
    struct Case
    {
        const char* body;
        int npcs;
        // Compared only when a character is expected; in the other cases the empty text is just a
        // filler.
        const char* script;
        int goals;
        int buildings;
    };
    // When a character has several scripts the last one wins, and an empty script element gives an
    // empty text. The wizard's Hut is swallowed with him, hence no building. In the last case only
    // direct children of Goals count as goals: the nested x does not make a third.
    const Case cases[] = {
        // Another child before the script does not end the character early.
        {"<Npc class='Farmer' position='1 2' id='bob'><note>hi</note><script>a</script>"
         "<script>say hello</script></Npc><Building type='Hut' square='1 1'/>",
         1, "say hello", 0, 1},
        {"<Npc class='farmer' position='1 2'><script/></Npc><Building type='Hut' square='1 1'/>", 1,
         "", 0, 1},
        // A class that is not accepted makes nothing, and its children are still its own.
        {"<Npc class='wizard' position='1 2'><Building type='Hut' square='1 1'/></Npc>", 0, "", 0,
         0},
        {"<Npc class='ninja'/>", 0, "", 0, 0},
        // An empty Goals ends at once: what follows is no goal.
        {"<Goals/><Building type='Hut' square='1 1'/>", 0, "", 0, 1},
        {"<Goals></Goals><Building type='Hut' square='1 1'/>", 0, "", 0, 1},
        {"<Goals><Population count='5'/><OwnBuilding kind='Hut' count='2'><x/></OwnBuilding>"
         "</Goals><Building type='Hut' square='1 1'/>",
         0, "", 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        const ReadResult result = ReadText(std::string("<Map>") + c.body + "</Map>");
        EXPECT_EQ(result.log, "");
        // Stops the test on a wrong count, since the next check indexes the first character.
        ASSERT_EQ(result.data.npcs.size(), static_cast<size_t>(c.npcs));
        if (c.npcs > 0)
        {
            EXPECT_EQ(Narrow(result.data.npcs[0].script), c.script);
        }
        EXPECT_EQ(result.data.goals.size(), static_cast<size_t>(c.goals));
        EXPECT_EQ(result.data.buildings.size(), static_cast<size_t>(c.buildings));
    }

    const ReadResult npc = ReadText("<Map><Npc CLASS='oldManSpear' position='10 20'/></Map>");
    ASSERT_EQ(npc.data.npcs.size(), 1u);
    // The class word is matched in any letter case and stored as a number, while classText keeps
    // the spelling from the file. A character without an id is called "Unknown".
    EXPECT_EQ(npc.data.npcs[0].characterClass, 3);
    EXPECT_STREQ(npc.data.npcs[0].classText.c_str(), "oldManSpear");
    EXPECT_STREQ(npc.data.npcs[0].id.c_str(), "Unknown");
    EXPECT_EQ(npc.data.npcs[0].position, IntPoint(10, 20));

    const ReadResult goals = ReadText("<Map><Goals><OwnBuilding id='g1' kind='Hut'><x a='1'/>"
                                      "</OwnBuilding><Income count='Gold:5'/></Goals></Map>");
    ASSERT_EQ(goals.data.goals.size(), 2u);
    EXPECT_EQ(Narrow(goals.data.goals[0].name), "OwnBuilding");
    // A goal keeps its own subtree: x hangs below OwnBuilding and is not carried over to Income,
    // the goal after it.
    ASSERT_EQ(goals.data.goals[0].children.size(), 1u);
    EXPECT_EQ(Narrow(goals.data.goals[0].children[0].name), "x");
    EXPECT_EQ(Narrow(goals.data.goals[1].name), "Income");
}

// A list states its number of squares and then gives a column and a row for each. Too few numbers
// discard the whole list with a warning, whereas a square off the grid is dropped alone and
// silently.
TEST(LevelFile, SquareListsNeedExactlyTwoNumbersPerSquare)
{
    struct Case
    {
        const char* element;
        Pairs_t squares;
        // Whether a warning is expected; an empty result alone does not tell a short list from one
        // that was skipped.
        bool logged;
    };
    // A count of 2 needs four numbers, so "1 1 2" yields nothing, not even its complete first
    // square. Any whitespace separates numbers. A zero, missing or negative count reads nothing
    // and is not reported. Doubling 1073741824 gives 2147483648, one more than a 32-bit int holds,
    // so the comparison with the numbers present must not be done on a wrapped product.
    const Case cases[] = {
        {"<Roads count='2'>1 1 2</Roads>", {}, true},
        {"<Roads count='2'>1 1 99 99</Roads>", {{1, 1}}, false},
        {"<Roads count='3'>\n 1\t2\r\n 3 4  24 28 \n</Roads>", {{1, 2}, {3, 4}, {24, 28}}, false},
        // A comment splits the text; its two halves are still separate numbers.
        {"<Roads count='2'>1 2<!-- c -->3 4</Roads>", {{1, 2}, {3, 4}}, false},
        {"<Roads count='0'>1 1</Roads>", {}, false},
        {"<Roads>1 1</Roads>", {}, false},
        {"<Roads count='1'/>", {}, true},
        {"<Roads count='1'></Roads>", {}, true},
        {"<Roads count='-1 0'>-1 0</Roads>", {}, false},
        {"<Roads count='1'>-1 0</Roads>", {}, false},
        // Doubling this count overflows an int.
        {"<Roads count='1073741824'>1 1</Roads>", {}, true},
        {"<Roads count='2147483647'>1 1</Roads>", {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        const ReadResult result = ReadText(std::string("<Map>") + c.element +
                                           "<Building type='Hut' square='1 1'/></Map>");
        EXPECT_EQ(Pairs(result.data.roads), c.squares);
        EXPECT_EQ(result.log.find("warning: ") != std::string::npos, c.logged) << result.log;
        EXPECT_EQ(result.data.buildings.size(), 1u); // reading goes on after the list
    }

    // Each kind of list must land in its own vector. The mixed spelling shows that element names
    // and the count attribute are matched in any letter case.
    const ReadResult all = ReadText("<Map><ForbiddenSquares COUNT='1'>2 3</ForbiddenSquares>"
                                    "<notforconstructionsquares count='1'>4 5"
                                    "</notforconstructionsquares>"
                                    "<BonusCornSquares count='2'>6 7 8 9</BonusCornSquares></Map>");
    EXPECT_EQ(Pairs(all.data.forbiddenSquares), (Pairs_t{{2, 3}}));
    EXPECT_EQ(Pairs(all.data.notForConstructionSquares), (Pairs_t{{4, 5}}));
    EXPECT_EQ(Pairs(all.data.bonusCornSquares), (Pairs_t{{6, 7}, {8, 9}}));
}

// The Well's tag breaks before it is closed, so it makes no record. The root settings, the Hut and
// the way point were complete by then and survive, and the error is logged.
TEST(LevelFile, MalformedXmlKeepsWhatWasReadBefore)
{
    const ReadResult result =
        ReadText("<Map decorSetting='Fall'><Building type='Hut' square='1 1'/>"
                 "<WayPoint id='a' position='1 2'/><Building type='Well' square='2 2' <<</Map>");
    EXPECT_EQ(result.data.settings.decorSetting, 0);
    EXPECT_EQ(result.data.buildings.size(), 1u);
    EXPECT_EQ(result.data.wayPoints.size(), 1u);
    EXPECT_NE(result.log.find("error: "), std::string::npos);
}

// Covers the second step: the lists that were read are written into a grid, where roads also mark
// their neighbours.
TEST(LevelFile, TheGridPartIsAppliedToTheLevelGrid)
{
    const ReadResult result =
        ReadText("<Map><Roads count='3'>5 5 6 5 5 5</Roads><Roads count='1'>5 6</Roads>"
                 "<ForbiddenSquares count='1'>10 10</ForbiddenSquares>"
                 "<NotForConstructionSquares count='1'>11 10</NotForConstructionSquares>"
                 "<BonusCornSquares count='1'>12 10</BonusCornSquares></Map>");
    // The two Roads elements add up to four entries, 5 5, 6 5, 5 5 and 5 6. The repeated 5 5
    // counts once, so three roads are reported.
    LevelGrid grid;
    // A square given twice carries one road.
    EXPECT_EQ(ApplyLevelGrid(result.data, grid), 3);
    const LevelSquare* a = grid.GetSquare(5, 5);
    // A road sets RoadHere on its own square and a direction bit on each neighbour pointing back
    // at it. Square 5 5 has roads at 6 5 and 5 6, hence next column and next row.
    EXPECT_EQ(a->roadBits, RoadHere | RoadNextColumn | RoadNextRow);
    EXPECT_EQ(grid.GetSquare(6, 5)->roadBits, RoadHere | RoadPreviousColumn);
    EXPECT_EQ(grid.GetSquare(5, 6)->roadBits, RoadHere | RoadPreviousRow);
    // Non-zero bits alone do not mean a road; code that looks for one has to test RoadHere.
    EXPECT_EQ(grid.GetSquare(7, 5)->roadBits,
              RoadPreviousColumn); // next to a road, none of its own

    const LevelSquare* forbidden = grid.GetSquare(10, 10);
    // Both kinds of closed square lose buildable, but each sets only its own flag, so the reason
    // stays distinguishable.
    EXPECT_TRUE(forbidden->forbidden);
    EXPECT_FALSE(forbidden->buildable);
    EXPECT_FALSE(forbidden->notForConstruction);
    const LevelSquare* closed = grid.GetSquare(11, 10);
    EXPECT_TRUE(closed->notForConstruction);
    EXPECT_FALSE(closed->buildable);
    EXPECT_FALSE(closed->forbidden);
    EXPECT_EQ(grid.GetSquare(12, 10)->bonusCorn, 1);
    // Bonus corn is a mark on the square and does not close it to building.
    EXPECT_TRUE(grid.GetSquare(12, 10)->buildable);

    // Squares a smaller grid does not have are left alone (and square 0 is
    // not changed in their place).
    LevelGrid small(4, 4);
    // The reader accepted these squares against the full-size grid, so they must be checked again
    // against the grid given here. The lowest column listed is 5, past the four columns of this
    // one, so nothing is applied and the count is 0.
    EXPECT_EQ(ApplyLevelGrid(result.data, small), 0);
    EXPECT_EQ(small.GetSquare(0, 0)->roadBits, 0);
    EXPECT_EQ(small.GetSquare(0, 0)->bonusCorn, 0);
    EXPECT_FALSE(small.GetSquare(0, 0)->notForConstruction);
}
