// Every reader of the game's data files, fed every cut-off prefix of a valid
// file: a damaged file is logged and never crashes or reads out of bounds
// (the sanitizers watch these tests).
#include "tests/game/support/LevelFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include "game/app/career/LevelsDescription.h"
#include "game/app/career/VersionSettings.h"
#include "game/app/common/Balance.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/PropsLibrary.h"

#include <functional>
#include <string>

namespace
{
// Mixes a declaration, a comment, attributes, nested and self-closing elements, and lists split by
// spaces, commas and colons, so the cuts fall inside each of these forms.
const std::string kBalance =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Balance>\n"
    "  <!-- tuning -->\n"
    "  <Debug scaleResources=\"false\" bonusDropWay=\"bonusOnGrass\">\n"
    "    <PayDayTime>12</PayDayTime>\n"
    "  </Debug>\n"
    "  <DefaultExpertTime>250</DefaultExpertTime>\n"
    "  <HumanWaitDelay>1 2</HumanWaitDelay>\n"
    "  <TrophyCocktailNeed>1,2</TrophyCocktailNeed>\n"
    "  <RoadCost>Wood:2,Gold:1</RoadCost>\n"
    "  <Constructions>\n"
    "    <Hut cost=\"Wood:5\" maxTenants=\"2\"><Upgrade maxTenants=\"4\"/></Hut>\n"
    "    <Well income=\"3\"/>\n"
    "  </Constructions>\n"
    "  <Items><ItemBoots Value=\"2\"/></Items>\n"
    "  <Enemies><Ogre Health=\"9\"/></Enemies>\n"
    "</Balance>\n";

// One level closes itself and the other holds text and has an end tag, so both endings get cut.
// The two levels are the upper limit checked below.
const std::string kLevels = "<?xml version=\"1.0\"?>\n<Levels>\n"
                            "  <Level name=\"1\" mapPos=\"10 20\" unlock=\"a,b\"/>\n"
                            "  <Level name=\"2\" fireAvailable=\"false\">text</Level>\n"
                            "</Levels>\n";

const std::string kProps = "<?xml version=\"1.0\"?>\n<Props>\n"
                           "  <Decor name=\"Bush\" origin=\"1 2\" type=\"flying\"/>\n"
                           "  <Decor name=\"Stone\" speed=\"1 2\"></Decor>\n"
                           "</Props>\n";

const std::string kVersion = "<?xml version=\"1.0\"?>\n<Version>\n"
                             "  <product productName=\"Game\" numTotalResources=\"0x20\"/>\n"
                             "  <splash image=\"a\"/>\n"
                             "</Version>\n";

// Calls the reader once for each length from 0 to the full size, both included: a text of 3
// characters gives 4 reads, the first of an empty file and the last of the whole one.
void ForEveryPrefix(const std::string& file, const std::function<void(const String&)>& read)
{
    TempFolder folder;
    for (size_t length = 0; length <= file.size(); ++length)
    {
        // Made anew for each prefix, so the log of one damaged file is not mixed with that of the
        // next.
        LogCapture log;
        read(folder.Write("File.xml", file.substr(0, length)));
    }
}

TEST(TruncatedFilesTest, Balance)
{
    ForEveryPrefix(kBalance,
                   [](const String& path)
                   {
                       // Balance is shared static state. Without the reset, values read from one
                       // prefix would still be there for the next and could hide a table left
                       // incomplete.
                       Balance::RestoreDefaults();
                       Balance::Load(path);
                       // The table must keep its full size however little was read. A failed
                       // ASSERT leaves only this lambda, so the remaining prefixes still run.
                       ASSERT_EQ(TrophyNeedTable.GetCount(), 24);
                       for (int type = 0; type < BuildingKindCount; ++type)
                           ASSERT_GE(Balance::GetBuildingKind(type).levels.GetCount(), 1);
                   });
    // The whole file, for comparison.
    BalanceScope balance;
    // Shows that the text is really understood when complete; otherwise the loop above could pass
    // with a reader that rejects everything.
    balance.Load(kBalance);
    EXPECT_EQ(Balance::PayDayTime, 12);
    EXPECT_EQ(Balance::DefaultExpertTime, 250.0f);
    EXPECT_EQ(Balance::bonusDropWay, 1);
    // The Hut's own attributes give the first level and its single Upgrade element the second.
    EXPECT_EQ(Balance::GetBuildingKind(BuildingType::Hut).levels.GetCount(), 2);
    EXPECT_EQ(Balance::GetEnemyKind(1).health, 9);
    EXPECT_EQ(TrophyNeedTable[12], 2);
}

TEST(TruncatedFilesTest, LevelsPropsAndVersion)
{
    ForEveryPrefix(kLevels,
                   [](const String& path)
                   {
                       LevelsDescription levels;
                       levels.Load(path);
                       // A cut may lose levels but must not invent any, so only the upper limit
                       // holds for every prefix.
                       EXPECT_LE(levels.careerLevels.GetCount(), 2);
                       // Expected even for the empty file, so the flag does not tell whether any
                       // level was read.
                       EXPECT_TRUE(levels.levelsLoaded);
                   });
    ForEveryPrefix(kProps,
                   [](const String& path)
                   {
                       PropsLibrary props;
                       props.Load(path);
                       EXPECT_LE(props.GetCount(), 2);
                   });
    ForEveryPrefix(kVersion,
                   [](const String& path)
                   {
                       // Fresh settings for each prefix, so splash images cannot add up from one
                       // read to the next and break the limit of one.
                       VersionSettings settings;
                       ReadVersionXml(settings, path);
                       EXPECT_LE(settings.splashImages.GetCount(), 1);
                   });
}
} // namespace
