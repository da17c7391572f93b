// A running level saved into its dump and made again from the save file:
// buildings in their states, the stock, clocks, goals, conditions, flags,
// squares, points and hints come back, and the restored level saves the
// same bytes. Damaged and foreign saves are refused with a log line.
#include "game/level/LevelSave.h"
#include "framework/core/Exception.h"
#include "framework/core/TextConversion.h"
#include "game/app/common/Balance.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/CollectableEmitter.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/decor/ParticleEmitter.h"
#include "game/decor/SparkleRing.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelLoading.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/level/StovikCodes.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"
#include "game/scripts/LevelScriptServices.h"
#include "tests/game/support/BuildingOverlayView.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SaveBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Just enough balance for the buildings placed below. The house lists two upgrades, so the upgrade
// level 1 that the played level gives it is one it has.
const char* const kBalance = "<?xml version=\"1.0\"?>\n"
                             "<Balance><Constructions>\n"
                             "  <MainBuilding squaresOccupied=\"3 3\"/>\n"
                             "  <House squaresOccupied=\"2 2\"><Upgrade/><Upgrade/></House>\n"
                             "  <PigFarm squaresOccupied=\"2 2\"/>\n"
                             "  <Well squaresOccupied=\"1 1\" range=\"2\"/>\n"
                             "</Constructions></Balance>\n";

// Builds in memory the element a level file would give, so that a test can pass attributes
// straight to a building or to the goal factory. Keys and values are converted from UTF-8 to the
// wide strings an element holds.
LevelElement Element(const char* name, std::vector<std::pair<const char*, const char*>> attributes)
{
    LevelElement element;
    element.name = Utf8ToWide(String(name));
    for (const auto& [key, value] : attributes)
        element.attributes.push_back({Utf8ToWide(String(key)), Utf8ToWide(String(value))});
    return element;
}

// The first place at or after `from` where the int32 value stands.
size_t Find(const std::vector<uint8_t>& bytes, int32_t value, size_t from = 0)
{
    // The value is compared as raw bytes in the machine's own order and at every offset, not just
    // at multiples of four. A match can therefore straddle two fields, which is why callers start
    // from a known place or check the offset they get back.
    uint8_t pattern[4];
    std::memcpy(pattern, &value, 4);
    for (size_t i = from; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, pattern, 4) == 0)
            return i;
    // The size stands for "not found". A caller can test for it with one comparison, and a later
    // search that starts there finds nothing either.
    return bytes.size();
}

// Where two dumps first differ (the size of the shorter when one is a prefix).
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

// Overwrites four bytes where they stand, so everything behind them keeps its offset. The caller
// has to pass a place with four bytes left in the vector.
void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

} // namespace

struct LevelSaveTest : testing::Test
{
    ~LevelSaveTest() override
    {
        // Only levels that were shown have a parent; those made from a save are never added to the
        // widget tree here. The list is emptied in the destructor body because the balance,
        // declared last, would otherwise be put back before the levels are destroyed.
        for (auto& level : made)
            if (level->GetParent() != nullptr)
                level->GetParent()->RemoveChild(level.get());
        made.clear();
    }

    LevelScreen& NewLevel()
    {
        // The list holds pointers, so a reference to a level stays valid when more levels are
        // added and the vector moves its contents.
        made.push_back(std::make_unique<LevelScreen>(services.Links()));
        LevelScreen& level = *made.back();
        level.GetProperties().SetLevelName("Camp");
        level.SetRect(Rect(0, 0, 1024, 768));
        // Shown, as a running level is.
        services.widgets.AddChild(&level);
        return level;
    }

    Building* Place(LevelScreen& level, int type, int column, int row, const char* name)
    {
        std::unique_ptr<Building> building = CreateBuilding(type);
        // The name is the key by which the tests find the same building again in the restored
        // level, so each building of one level needs its own.
        building->SetName(name);
        return PlaceOnLevel(level, std::move(building), column, row);
    }

    // A level some way into play: a main building, a house at its second
    // level, a site under construction, a burning farm and a hidden well;
    // the stock, goals part-way, a condition, a flag, points and hints.
    LevelScreen& PlayedLevel()
    {
        LevelScreen& level = NewLevel();
        level.GetProperties().SetAmbientColor(Color(200, 180, 160));
        level.GetProperties().SetExpertTime(400.0f);
        Place(level, BuildingType::MainBuilding, 2, 2, "main");
        Building* house = CreateBuilding(BuildingType::House).release();
        house->SetName("home");
        // The attributes are read before the house enters the level, so it is placed as a house
        // that already has its first upgrade.
        house->ReadXml(Element("Building", {{"upgrade", "1"}, {"productId", "p7"}}));
        level.AddEntity(house);
        EXPECT_TRUE(house->PlaceAt(8, 4));
        house->FinishPlacement();
        Building* site = Place(level, BuildingType::House, 12, 10, "site");
        site->SetDrawState(BuildingAction::Construct, BuildingAction::Idle, 0.4f, 20.0f);
        Place(level, BuildingType::PigFarm, 16, 6, "farm")->SetOnFire();
        Place(level, BuildingType::Well, 5, 14, "well")->SetHidden(true);
        level.GetGrid().SetRoadAt(20, 20, true);
        level.GetGrid().SetRoadAt(20, 21, true);
        // Three different amounts, so that slots exchanged in the save would show.
        level.GetEconomy().SetResourceAmount(0, 37);
        level.GetEconomy().SetResourceAmount(1, 215);
        level.GetEconomy().SetResourceAmount(2, 9);
        level.GetEconomy().AddConstructionScore(120);
        level.GetProperties().AddWayPoint("gate", IntPoint(300, 400));
        level.GetProperties().AddArrivalPoint(IntPoint(512, 760));
        // The flag is set with capitals on purpose: the restored level is expected to list it in
        // lower case, as "door.open".
        level.GetScriptServices().SetFlag("Door.Open");
        level.GetGoals().Add(CreateGoalFromXml(
            Element("CollectResources", {{"id", "wood"}, {"count", "Wood:20"}}), level));
        level.GetGoals().Add(CreateGoalFromXml(
            Element("OwnBuilding", {{"id", "homes"}, {"kind", "House"}, {"count", "3"}}), level));
        EXPECT_NE(level.GetDialogs().CreateEventCondition(String("Enemy.Killed")), nullptr);
        // Arrows and highlights each come in two forms, one aimed at a named entity and one at
        // plain coordinates. One arrow is hidden so that both values of its shown state pass
        // through the save.
        level.GetHintOverlay()->AddArrow("Entity.home,90");
        level.GetHintOverlay()->AddArrow("300,200");
        level.GetHintOverlay()->HideArrow("300,200");
        level.GetHintOverlay()->AddHighlight("Entity.farm");
        level.GetHintOverlay()->AddHighlight("100,120,60,40");
        // Three seconds of play move the clocks off zero, so a restore that merely started them
        // afresh would be noticed.
        for (int i = 0; i < 30; ++i)
            level.Update(0.1f);
        return level;
    }

    // Saves the level into a file and makes a level from it.
    LevelScreen* SaveAndRestore(LevelScreen& level, std::vector<uint8_t>* saved = nullptr)
    {
        // The dump belongs to the level and is filled anew by this call. The bytes are copied out
        // here so that the test can later compare them with what the restored level writes.
        level.SaveLevelToDump();
        if (saved != nullptr)
            *saved = DumpBytes(level.GetDump());
        const String path = folder.Path("Camp.sav");
        EXPECT_TRUE(level.GetDump().WriteToFile(path));
        return Restore(path);
    }

    // Returns null when the save is refused. Otherwise the fixture owns the level and the pointer
    // is good until the test ends.
    LevelScreen* Restore(const String& path)
    {
        LevelStart start;
        start.name = "Camp";
        std::unique_ptr<LevelScreen> level = CreateLevelFromDump(services.Links(), start, path);
        if (level == nullptr)
            return nullptr;
        made.push_back(std::move(level));
        return made.back().get();
    }

    // The result is null both when nothing has the name and when the entity that has it is not a
    // building, so tests check it before they use it.
    static Building* Named(const LevelScreen& level, const char* name)
    {
        return dynamic_cast<Building*>(level.FindEntityByName(name));
    }

    LogCapture logs;
    TempFolder folder;
    FakeGameServices services;
    std::vector<std::unique_ptr<LevelScreen>> made;
    BalanceScope balance{kBalance};
};

TEST_F(LevelSaveTest, APlayedLevelComesBackAsItWasAndSavesTheSameBytes)
{
    LevelScreen& level = PlayedLevel();
    std::vector<uint8_t> first;
    LevelScreen* back = SaveAndRestore(level, &first);
    ASSERT_NE(back, nullptr) << logs.All();

    for (int id = 0; id < LevelEconomy::SlotCount; ++id)
        EXPECT_EQ(back->GetEconomy().GetResourceAmount(id),
                  level.GetEconomy().GetResourceAmount(id))
            << id;
    // The expected values are read from the level that was saved, because the seconds it played
    // have moved them. It is not updated again, so it stands as it did at the save.
    EXPECT_FLOAT_EQ(back->GetClocks().GetLevelTime(), level.GetClocks().GetLevelTime());
    EXPECT_FLOAT_EQ(back->GetClocks().GetPlayedTime(), level.GetClocks().GetPlayedTime());
    EXPECT_FLOAT_EQ(back->GetProperties().GetExpertTime(), 400.0f);
    EXPECT_EQ(back->GetProperties().GetDayPhase(), level.GetProperties().GetDayPhase());
    EXPECT_EQ(ConstructionScorePart(*back), 120);
    EXPECT_EQ(back->GetProperties().GetAmbientColor().red,
              level.GetProperties().GetAmbientColor().red);

    ASSERT_EQ(back->GetBuildings().size(), level.GetBuildings().size());
    for (const char* name : {"main", "home", "site", "farm", "well"})
    {
        const Building* was = Named(level, name);
        const Building* is = Named(*back, name);
        // A missing building ends the test here, since the checks that follow go through the
        // pointer.
        ASSERT_NE(is, nullptr) << name;
        EXPECT_EQ(is->GetId(), was->GetId()) << name;
        EXPECT_EQ(is->GetKindType(), was->GetKindType()) << name;
        EXPECT_EQ(is->GetState(), was->GetState()) << name;
        EXPECT_FLOAT_EQ(is->GetProgress(), was->GetProgress()) << name;
        EXPECT_EQ(is->GetUpgradeLevel(), was->GetUpgradeLevel()) << name;
        EXPECT_EQ(is->IsBurning(), was->IsBurning()) << name;
        EXPECT_EQ(is->IsVisible(), was->IsVisible()) << name;
        ASSERT_NE(is->GetAnchorSquare(), nullptr) << name;
        EXPECT_EQ(is->GetAnchorSquare()->column, was->GetAnchorSquare()->column) << name;
        EXPECT_EQ(is->GetAnchorSquare()->row, was->GetAnchorSquare()->row) << name;
        // The link has to hold in both directions: the building knows its square, and that square
        // names this very building of the restored level.
        EXPECT_EQ(back->GetGrid()
                      .GetSquare(is->GetAnchorSquare()->column, is->GetAnchorSquare()->row)
                      ->building,
                  is)
            << name;
    }
    // Comparing two levels would also pass if the original had lost its state before the save.
    // These fixed values make sure that the upgrade, the building site and the fire were really
    // there.
    EXPECT_EQ(Named(*back, "home")->GetUpgradeLevel(), 1);
    EXPECT_EQ(Named(*back, "site")->GetState(), BuildingAction::Construct);
    EXPECT_TRUE(Named(*back, "farm")->IsBurning());
    EXPECT_EQ(back->GetMainBuilding(), Named(*back, "main"));
    EXPECT_TRUE(back->GetGrid().GetSquare(20, 21)->HasRoad());
    // The burning farm makes the fire alarm sound, and the restored level has to hold the alarm
    // just as often: one hold too many would keep it sounding after the fire, one too few would
    // end it early.
    EXPECT_EQ(back->GetSound().GetAmbientRefCount(Building::FireAlarmAmbient),
              level.GetSound().GetAmbientRefCount(Building::FireAlarmAmbient));

    ASSERT_EQ(back->GetGoals().GetAll().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        // The goals are compared by position, so their order must survive too, and by progress
        // text, which covers the counts behind it.
        EXPECT_EQ(back->GetGoals().GetAll()[i]->GetId(), level.GetGoals().GetAll()[i]->GetId());
        EXPECT_EQ(back->GetGoals().GetAll()[i]->GetStatus(),
                  level.GetGoals().GetAll()[i]->GetStatus());
        EXPECT_EQ(back->GetGoals().GetAll()[i]->GetProgressText(),
                  level.GetGoals().GetAll()[i]->GetProgressText());
    }
    EXPECT_EQ(back->GetEventConditions().GetCount(), 1);
    ASSERT_EQ(back->GetScriptServices().GetFlags().size(), 1u);
    EXPECT_EQ(back->GetScriptServices().GetFlags()[0], String("door.open"));
    ASSERT_EQ(back->GetProperties().GetWayPoints().size(), 1u);
    EXPECT_EQ(back->GetProperties().GetWayPoints()[0].name, String("gate"));
    const auto& arrows = back->GetHintOverlay()->GetArrows();
    ASSERT_EQ(arrows.size(), 2u);
    // The arrow was given as a name and must now point to the restored level's own house, not to
    // the one in the level it was saved from.
    EXPECT_EQ(arrows[0].entity, Named(*back, "home"));
    EXPECT_FALSE(arrows[1].shown);
    ASSERT_EQ(back->GetHintOverlay()->GetHighlights().size(), 2u);
    EXPECT_EQ(back->GetHintOverlay()->GetHighlights()[0]->GetTarget(), Named(*back, "farm"));

    // The restored level writes exactly what it read.
    back->SaveLevelToDump();
    const std::vector<uint8_t> second = DumpBytes(back->GetDump());
    EXPECT_EQ(second.size(), first.size());
    // The first difference lies at the end of the dump only if no byte differs. On a failure the
    // offset printed can be placed with the help of the two section starts in the message.
    EXPECT_EQ(FirstDifference(second, first), first.size())
        << "records at " << Find(first, levelsave::kSquaresMarker) + 4 << ", states at "
        << Find(first, levelsave::kRecordsMarker) + 4;
    // And it plays on from there.
    for (int i = 0; i < 10; ++i)
        back->Update(0.1f);
    EXPECT_GT(back->GetClocks().GetLevelTime(), level.GetClocks().GetLevelTime());
}

TEST_F(LevelSaveTest, AnEmptyLevelWritesSeventeenEmptyListsAndComesBackWithItsSettings)
{
    LevelScreen& level = NewLevel();
    level.GetProperties().SetRainProbability(40);
    level.GetProperties().SetWaterAlpha(0.25f);
    level.SaveLevelToDump();
    const std::vector<uint8_t> bytes = DumpBytes(level.GetDump());
    // The records begin right behind the four bytes of the squares marker. In an empty level
    // nothing but 17 counts of four bytes, 68 in all, stands between there and the records marker.
    const size_t records = Find(bytes, levelsave::kSquaresMarker) + 4;
    ASSERT_EQ(Find(bytes, levelsave::kRecordsMarker, records), records + 17 * 4);
    // The search starts at the count itself and must return that same offset, which it does only
    // if a zero stands exactly there.
    for (int list = 0; list < 17; ++list)
        EXPECT_EQ(Find(bytes, 0, records + 4 * list), records + 4 * list) << list;
    // The states follow the records' marker at once; the dump ends with the
    // six empty places, the dialog manager's 0 and the filter's 0.
    const size_t states = records + 17 * 4 + 4;
    EXPECT_EQ(Find(bytes, levelsave::kStatesMarker, states), states);
    // The terms are fields in the order they are written: the states marker first, and at the end
    // 24 bytes for six places, 4 for the dialog manager and 1 for the filter. That is 41 bytes
    // from the start of the states, so a field added to the save fails here first.
    ASSERT_EQ(bytes.size(), states + 4 + 4 + 4 + 24 + 4 + 1);
    EXPECT_EQ(bytes.back(), 0);

    LevelScreen* back = SaveAndRestore(level);
    ASSERT_NE(back, nullptr) << logs.All();
    // Both settings were given values of their own before the save, so finding them here shows
    // that they were read from it.
    EXPECT_EQ(back->GetProperties().GetRainProbability(), 40);
    EXPECT_FLOAT_EQ(back->GetProperties().GetWaterAlpha(), 0.25f);
    EXPECT_TRUE(back->GetEntities().empty());
}

// Saves that are cut short, of another layout or damaged inside: each is
// refused with a log line saying why, and no entity of it is left alive.
TEST_F(LevelSaveTest, DamagedSavesAreRefusedWithALogLine)
{
    LevelScreen& level = PlayedLevel();
    level.SaveLevelToDump();
    const std::vector<uint8_t> good = DumpBytes(level.GetDump());
    // Each search starts where the previous marker was found, so that an equal value in an earlier
    // section is not taken for the next marker.
    const size_t stateMarker = Find(good, levelsave::kStateMarker);
    const size_t squaresMarker = Find(good, levelsave::kSquaresMarker, stateMarker);
    const size_t recordsMarker = Find(good, levelsave::kRecordsMarker, squaresMarker);
    const size_t statesMarker = Find(good, levelsave::kStatesMarker, recordsMarker);
    // One check covers all four markers: if one is missing its search returns the size, and each
    // search that starts there returns the size again.
    ASSERT_LT(statesMarker, good.size());
    // Behind the marker come four bytes with the number of buildings and then the type of the
    // first one, hence 8. The case with a thousand buildings overwrites the number, at 4.
    const size_t firstType = squaresMarker + 8;

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    // The three helpers work on copies of the good dump, so each case carries exactly one kind of
    // damage and does not depend on the others.
    auto cut = [&](size_t size)
    { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size)); };
    auto put = [&](size_t at, int32_t value)
    {
        std::vector<uint8_t> bytes = good;
        PutInt(bytes, at, value);
        return bytes;
    };
    auto flip = [&](size_t at)
    {
        std::vector<uint8_t> bytes = good;
        // Inverting all eight bits changes the byte whatever it held, so the case cannot turn out
        // to be an undamaged save by chance.
        bytes[at] ^= 0xFF;
        return bytes;
    };
    const char* const readError = "Error reading game state dump";
    const char* const notRestored = "is not restored";
    // The offsets follow the layout: a count at 0, then 24 signature values of four bytes, so the
    // tenth is at 4 + 9 * 4 = 40 and the level time at 100. A cut at 97 therefore ends inside the
    // signature, and a flip at 20 hits the fifth value. 0x7FC00000 is the bit pattern of a float
    // that is not a number.
    const std::vector<Case> cases = {
        {"too short for a save", cut(97), "is not a save it can read"},
        {"cut in the level state", cut(200), readError},
        {"cut in the squares", cut(squaresMarker - 1000), readError},
        {"cut in the records", cut(firstType + 10), readError},
        {"cut in the states", cut(recordsMarker + 30), readError},
        {"cut in the hints", cut(statesMarker + 10), readError},
        {"last byte missing", cut(good.size() - 1), readError},
        {"23 signature values", put(0, 23), "signature has 23 values"},
        {"tenth signature value 30", put(4 + 9 * 4, 30), "another layout"},
        {"state marker", put(stateMarker, 1), "section marker 72365"},
        {"squares marker", put(squaresMarker, 1), "section marker 87983"},
        {"records marker", put(recordsMarker, 1), "section marker 14820"},
        {"states marker", put(statesMarker, 1), "section marker 62935"},
        {"building type 99", put(firstType, 99), "building type 99"},
        {"a thousand buildings", put(squaresMarker + 4, 1000), readError},
        {"the level time", put(4 + 24 * 4, 0x7FC00000), "the level time is not a number"},
        {"flipped signature", flip(20), notRestored},
        {"flipped state marker", flip(stateMarker + 1), notRestored},
        {"flipped records", flip(firstType + 2), notRestored},
    };
    for (const Case& c : cases)
    {
        // The damaged dump is packed into a file of the right form, so it gets past the check of
        // the file version and it is the reader of the dump that has to refuse it.
        const String path = folder.Write("Bad.sav", SaveFileBytes(c.bytes));
        // Without this a line logged for an earlier case could satisfy the check of a later one.
        logs.lines.clear();
        EXPECT_EQ(Restore(path), nullptr) << c.name;
        EXPECT_GE(logs.Count(c.logged), 1) << c.name << "\n" << logs.All();
        EXPECT_GE(logs.Count(notRestored), 1) << c.name;
    }
}

// Villagers keep their homes and the entities their commands aim at, also
// one named by a villager later in the list.
TEST_F(LevelSaveTest, VillagersComeBackWithTheirHomesAndTheTargetsOfTheirCommands)
{
    LevelScreen& level = PlayedLevel();
    // The talker is added first and the partner second, so the talker's command refers to a
    // villager whose own record stands further on in the save.
    auto* talker = new Stovik(WString(u"Ada"), 1, Named(level, "home"));
    level.AddEntity(talker);
    talker->SetMapPosition(level.GetGrid().GridToScreen(10.5f, 12.5f));
    auto* partner = new Stovik(WString(u"Bo"), 0, nullptr);
    level.AddEntity(partner);
    partner->SetMapPosition(level.GetGrid().GridToScreen(11.5f, 13.5f));
    talker->SetTask(StovikTask::Talk, partner);
    // A command has two places for an entity. The test accepts the partner in either, since it is
    // about the link and not about which place a talk uses.
    auto namesPartner = [](const CreatureCommand& c, const LevelEntity* who)
    { return c.target == who || c.other == who; };
    // Checks the set-up: if the command did not name the partner before the save, the comparisons
    // after the restore would prove nothing.
    ASSERT_TRUE(namesPartner(talker->GetCommands().Last(), partner));

    std::vector<uint8_t> saved;
    LevelScreen* back = SaveAndRestore(level, &saved);
    ASSERT_NE(back, nullptr) << logs.All();
    ASSERT_EQ(back->GetCreatures().GetVillagers().size(), 2u);
    const Stovik* ada = back->GetCreatures().GetVillagers()[0];
    const Stovik* bo = back->GetCreatures().GetVillagers()[1];
    EXPECT_EQ(ada->GetGender(), 1);
    EXPECT_EQ(bo->GetGender(), 0);
    EXPECT_EQ(ada->GetHome(), Named(*back, "home"));
    EXPECT_EQ(bo->GetHome(), nullptr);
    ASSERT_EQ(ada->GetCommands().GetCount(), talker->GetCommands().GetCount());
    for (int i = 0; i < ada->GetCommands().GetCount(); ++i)
    {
        // Pointers from two levels can never be equal, so what is compared is whether the command
        // names the partner of its own level, separately for each of the two places.
        EXPECT_EQ(ada->GetCommands()[i].target == bo, talker->GetCommands()[i].target == partner);
        EXPECT_EQ(ada->GetCommands()[i].other == bo, talker->GetCommands()[i].other == partner);
    }
    EXPECT_TRUE(namesPartner(ada->GetCommands().Last(), bo));
    EXPECT_EQ(ada->GetMapPosition().x, talker->GetMapPosition().x);

    back->SaveLevelToDump();
    EXPECT_EQ(DumpBytes(back->GetDump()), saved);
}

namespace
{

// The level-end happiness score as the level stands.
int HappinessScore(const LevelScreen& level)
{
    int parts[LevelEconomy::ScorePartCount] = {};
    level.GetEconomy().GetScoreComponents(parts);
    return parts[1];
}

} // namespace

// A happy period counts once: the count goes with the save, and the restored
// villager's mood runs on without being counted again, up to its end.
TEST_F(LevelSaveTest, AHappyPeriodCountsOnceAcrossASaveAndItsEnd)
{
    LevelScreen& level = PlayedLevel();
    // The score is taken before the guest arrives, and later checks are made against it, so the
    // test does not rely on the played level starting from zero.
    const int unhappy = HappinessScore(level);
    auto* guest = new Stovik(WString(u"Ada"), 1, nullptr);
    level.AddEntity(guest);
    guest->SetMapPosition(level.GetGrid().GridToScreen(10.5f, 12.5f));
    // The theatre meets the wish as the visit ends.
    guest->StartTimer(EffectTheatreWish);
    guest->StopTimer(EffectTheatreWish, 0, false);
    ASSERT_TRUE(guest->HasTimedEffect(EffectHappy));
    // Ten seconds of the mood pass before the save, and 20 are expected to be left afterwards. A
    // restore that began the period again would show the full 30.
    guest->TickTimers(10.0f);
    EXPECT_EQ(HappinessScore(level), unhappy + 50);

    LevelScreen* back = SaveAndRestore(level);
    ASSERT_NE(back, nullptr) << logs.All();
    // The 50 points are there at once, before the restored villager's timers have run, so they
    // come from the save and not from a new count.
    EXPECT_EQ(HappinessScore(*back), unhappy + 50);
    ASSERT_EQ(back->GetCreatures().GetVillagers().size(), 1u);
    Stovik* ada = back->GetCreatures().GetVillagers()[0];
    ASSERT_TRUE(ada->HasTimedEffect(EffectHappy));
    EXPECT_NEAR(ada->FindTimedEffect(EffectHappy)->time, 20.0f, 1e-3);
    // 21 seconds go past the 20 that are left. The mood ends, and the last check makes sure that
    // its end adds no second 50.
    ada->TickTimers(21.0f);
    EXPECT_FALSE(ada->HasTimedEffect(EffectHappy));
    EXPECT_EQ(HappinessScore(*back), unhappy + 50);
}

// A villager on its way to a pile when the level is saved still fetches it
// once the level is continued: the pile is taken, counts for the goal that
// asks for it and its food reaches the stock, and nobody else is left
// waiting for a carrier that never comes.
TEST_F(LevelSaveTest, AVillagerSentForAPileFetchesItAfterTheRestore)
{
    LevelScreen& level = PlayedLevel();
    // The food is cleared so that the 6 found at the end can only be what the pile held.
    level.GetEconomy().SetResourceAmount(ItemType::Food, 0);
    level.GetGoals().Add(CreateGoalFromXml(
        Element("PickupItems", {{"id", "berries"}, {"itemsId", "berries"}, {"count", "1"}}),
        level));
    auto* pile = new Collectable(level.GetGrid().GetSquare(12, 3), nullptr);
    pile->SetName("berries");
    pile->SetContents(AmountList(ItemType::Food, 6));
    pile->SetMapPosition(level.GetGrid().GridToScreen(12.5f, 3.5f));
    level.AddEntity(pile);
    auto* picker = new Stovik(WString(u"Ada"), 1, nullptr);
    level.AddEntity(picker);
    picker->SetMoveSpeed(Balance::HumanMovementSpeed);
    picker->SetMapPosition(level.GetGrid().GridToScreen(4.5f, 6.5f));
    picker->SetTask(StovikTask::Fetch, pile);
    // Half-way there.
    for (int frame = 0; frame < 10; ++frame)
        picker->MoveStep(0.05f);
    // The save has to catch the moment in between: the pile is already promised to this villager
    // but not yet picked up. If half a second of walking were enough to reach it, the test would
    // stop here.
    ASSERT_EQ(pile->GetCarrier(), picker);
    ASSERT_EQ(picker->GetCurrentTask(), StovikTask::Fetch);
    ASSERT_FALSE(pile->IsCollected());

    LevelScreen* back = SaveAndRestore(level);
    ASSERT_NE(back, nullptr) << logs.All();
    auto* berries = dynamic_cast<Collectable*>(back->FindEntityByName("berries"));
    ASSERT_NE(berries, nullptr);
    ASSERT_EQ(back->GetCreatures().GetVillagers().size(), 1u);
    Stovik* ada = back->GetCreatures().GetVillagers()[0];
    // The link is checked from both ends, because the pile has to know who comes for it and the
    // villager has to know where to go.
    EXPECT_EQ(berries->GetCarrier(), ada);
    EXPECT_EQ(ada->GetFetchTarget(), berries);
    const Goal* goal = back->GetGoals().FindById("berries");
    ASSERT_NE(goal, nullptr);
    // The villager walks alone, in steps of 0.05 seconds, until it leaves the fetch task. The
    // limit of 4000 steps, 200 seconds, lets a villager that never arrives fail the checks below
    // instead of hanging the test.
    for (int frame = 0; frame < 4000 && ada->GetCurrentTask() == StovikTask::Fetch; ++frame)
        ada->MoveStep(0.05f);
    back->Update(0.1f);
    // The pile is looked up by name because it should be gone by now; the pointer taken earlier
    // must not be used any more.
    EXPECT_EQ(back->FindEntityByName("berries"), nullptr);
    EXPECT_EQ(back->GetEconomy().GetResourceAmount(ItemType::Food), 6);
    EXPECT_TRUE(goal->IsMetNow());
}

TEST_F(LevelSaveTest, DamagedVillagerRecordsAreRefused)
{
    LevelScreen& level = NewLevel();
    auto* villager = new Stovik(WString(u"Ada"), 1, nullptr);
    level.AddEntity(villager);
    level.SaveLevelToDump();
    const std::vector<uint8_t> good = DumpBytes(level.GetDump());
    // The records: no buildings, no spare ones, one villager.
    const size_t records = Find(good, levelsave::kSquaresMarker) + 4;
    // The three counts for buildings, spare ones and villagers take 12 bytes, so the first
    // villager's record starts here with the gender. Its home follows four bytes later.
    const size_t gender = records + 12;
    // Both values must be 1, for one villager and for the gender given above. If the layout moves,
    // this fails before the cases damage the wrong bytes.
    ASSERT_EQ(Find(good, 1, records + 8), records + 8);
    ASSERT_EQ(Find(good, 1, gender), gender);
    const size_t statesMarker = Find(good, levelsave::kStatesMarker, records);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    auto put = [&](size_t at, int32_t value)
    {
        std::vector<uint8_t> bytes = good;
        PutInt(bytes, at, value);
        return bytes;
    };
    // The cut at 6 bytes past the gender leaves only half of the home's number. The home 55 can be
    // read but names no building in a level that has none, so it is refused by its meaning and not
    // by its length.
    const std::vector<Case> cases = {
        {"gender 7", put(gender, 7), "a villager's gender 7 is out of range"},
        {"a home that is not there", put(gender + 4, 55), "a villager's home 55 is no building"},
        {"a million villagers", put(records + 8, 1000000), "Error reading game state dump"},
        {"cut in the record",
         std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(gender + 6)),
         "Error reading game state dump"},
        {"cut in the villager's state",
         std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(statesMarker - 9)),
         "Error reading game state dump"},
    };
    for (const Case& c : cases)
    {
        const String path = folder.Write("Bad.sav", SaveFileBytes(c.bytes));
        logs.lines.clear();
        EXPECT_EQ(Restore(path), nullptr) << c.name;
        EXPECT_GE(logs.Count(c.logged), 1) << c.name << "\n" << logs.All();
    }
    // The same bytes without damage are accepted, which shows that each refusal above was due to
    // the change made for it.
    LevelScreen* back = Restore(folder.Write("Good.sav", SaveFileBytes(good)));
    ASSERT_NE(back, nullptr) << logs.All();
    EXPECT_EQ(back->GetCreatures().GetVillagers().size(), 1u);
}

TEST_F(LevelSaveTest, AWrongFileVersionIsRefused)
{
    LevelScreen& level = PlayedLevel();
    level.SaveLevelToDump();
    std::vector<uint8_t> file = SaveFileBytes(DumpBytes(level.GetDump()));
    // The first byte of the file belongs to the version. The dump behind it is whole, so the
    // version alone has to stop the load.
    file[0] = 20;
    EXPECT_EQ(Restore(folder.Write("Old.sav", file)), nullptr);
    EXPECT_TRUE(logs.HasLine("Error: Incorrect save file version.\n"));
}

// ---- Arrivals: a building's queue, visitors and members come back in the
// order they were saved, not in the order of the villager list.

namespace
{

// The int32 values one after the other.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> values)
{
    // The numbers are laid out as the dump holds them, so a run of counts and ids can be searched
    // for in one go or put into a save.
    std::vector<uint8_t> bytes(values.size() * 4);
    size_t at = 0;
    for (int32_t value : values)
    {
        std::memcpy(bytes.data() + at, &value, 4);
        at += 4;
    }
    return bytes;
}

size_t FindBytes(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& run)
{
    // If the run does not occur, the search ends at the end of the bytes and the result equals
    // their size. Callers therefore read "less than the size" as found.
    const auto at = std::search(bytes.begin(), bytes.end(), run.begin(), run.end());
    return static_cast<size_t>(at - bytes.begin());
}

} // namespace

// The visitor list of a building comes only from a save (a served visitor
// is a member): the save here is one written by a level whose house had two
// visitors, Bo and Cy, in that order.
TEST_F(LevelSaveTest, ABuildingsQueueAndVisitorsComeBackInTheirSavedOrder)
{
    LevelScreen& level = PlayedLevel();
    Building* home = Named(level, "home");
    std::vector<Stovik*> queued;
    for (const char16_t* name : {u"Ada", u"Bo", u"Cy"})
    {
        auto* villager = new Stovik(WString(name), 0, nullptr);
        level.AddEntity(villager);
        villager->SetMapPosition(level.GetGrid().GridToScreen(10.5f, 12.5f));
        // Waiting in line at the house, as the queue task leaves it.
        CreatureCommand wait(StovikTask::Queue, home, false, CreatureAction::Wait, -1.0f, 0, false,
                             0.0f, 0.0f);
        // Bo's command names the house as its second entity too: it binds Bo
        // to the house's visitor list.
        if (villager->GetTypeName() == WString(u"Bo"))
            wait.other = home;
        villager->GetCommands().Add(wait);
        queued.push_back(villager);
    }
    // The last of the villager list came first, the first came last.
    for (int i : {2, 0, 1})
        home->AddToQueue(queued[static_cast<size_t>(i)]);
    // Members go in as Bo, Ada and the queue as Cy, Ada, Bo, while the villagers are listed as
    // Ada, Bo, Cy. With three different orders a loader that rebuilt the lists from the villagers
    // would be caught.
    home->AddMember(queued[1]);
    home->AddMember(queued[0]);
    auto names = [](const Array<Worker*>& list)
    {
        std::string out;
        for (Worker* villager : list)
            out += std::string(WideToNarrow(VillagerOf(villager)->GetTypeName()).c_str()) + " ";
        return out;
    };
    ASSERT_EQ(names(home->GetVisitorQueue()), "Cy Ada Bo ");
    // The save refers to villagers by id, so these numbers are what has to be looked for in its
    // bytes.
    const int32_t ada = queued[0]->GetId();
    const int32_t bo = queued[1]->GetId();
    const int32_t cy = queued[2]->GetId();

    // The house's members, (empty) visitors and queue, as the level saves
    // them; the visitors are put in.
    level.SaveLevelToDump();
    std::vector<uint8_t> saved = DumpBytes(level.GetDump());
    // Each list is a count followed by that many ids: two members, no visitors, three in the
    // queue. Searching for all eight numbers together makes a chance match elsewhere in the save
    // unlikely.
    const std::vector<uint8_t> lists = Ints({2, bo, ada, 0, 3, cy, ada, bo});
    const size_t at = FindBytes(saved, lists);
    ASSERT_LT(at, saved.size());
    const std::vector<uint8_t> visitors = Ints({2, bo, cy});
    // The members take 12 bytes, a count and two ids, so the visitors' count of zero stands at 12
    // to 16. It is taken out and replaced by a count of 2 and two ids, which makes the dump 8
    // bytes longer.
    saved.erase(saved.begin() + static_cast<std::ptrdiff_t>(at + 12),
                saved.begin() + static_cast<std::ptrdiff_t>(at + 16));
    saved.insert(saved.begin() + static_cast<std::ptrdiff_t>(at + 12), visitors.begin(),
                 visitors.end());

    LevelScreen* back = Restore(folder.Write("Visited.sav", SaveFileBytes(saved)));
    ASSERT_NE(back, nullptr) << logs.All();
    const Building* again = Named(*back, "home");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(names(again->GetVisitorQueue()), "Cy Ada Bo ");
    EXPECT_EQ(names(again->GetMembers()), "Bo Ada ");
    // Saved again as they came: the visitors Bo and Cy, in that order.
    back->SaveLevelToDump();
    const std::vector<uint8_t> resaved = DumpBytes(back->GetDump());
    EXPECT_LT(FindBytes(resaved, Ints({2, bo, ada, 2, bo, cy, 3, cy, ada, bo})), resaved.size());
    // The comparison is with the edited bytes, so the visitors put in by hand have to pass through
    // the level and come out unchanged.
    EXPECT_EQ(resaved, saved);

    // A villager leaves the visitor list when its commands go, if one of them
    // named the building as its second entity: Bo does, Cy stays listed.
    for (Stovik* villager : back->GetCreatures().GetVillagers())
        if (villager->GetTypeName() != WString(u"Ada"))
            villager->ClearCommands();
    // Bo and Cy were in line only through their commands, so clearing these leaves Ada alone in
    // the queue, and Bo loses his membership as well.
    EXPECT_EQ(names(again->GetVisitorQueue()), "Ada ");
    EXPECT_EQ(names(again->GetMembers()), "Ada ");
    back->SaveLevelToDump();
    const std::vector<uint8_t> left = DumpBytes(back->GetDump());
    // The lists now read: one member, Ada; one visitor, Cy; one in the queue, Ada.
    EXPECT_LT(FindBytes(left, Ints({1, ada, 1, cy, 1, ada})), left.size());
}

// A pig farm's keeper is saved with the farm and comes back as its keeper.
TEST_F(LevelSaveTest, APigFarmsKeeperComesBackWithTheFarm)
{
    LevelScreen& level = NewLevel();
    Building* farm = Place(level, BuildingType::PigFarm, 6, 6, "farm");
    for (const char16_t* name : {u"Ada", u"Bo"})
    {
        auto* villager = new Stovik(WString(name), 0, nullptr);
        level.AddEntity(villager);
        villager->SetMapPosition(level.GetGrid().GridToScreen(10.5f, 12.5f));
        farm->AddMember(villager);
    }
    // The keeper is the second of the two members, so a loader that simply took the first one
    // would be caught.
    farm->SetKeeper(level.GetCreatures().GetVillagers()[1]);

    std::vector<uint8_t> saved;
    LevelScreen* back = SaveAndRestore(level, &saved);
    ASSERT_NE(back, nullptr) << logs.All();
    const Building* again = Named(*back, "farm");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->GetKeeper(), nullptr);
    EXPECT_EQ(VillagerOf(again->GetKeeper())->GetTypeName(), WString(u"Bo"));
    // The keeper has to be the villager made for the restored level. The name alone would also
    // match the one in the level that was saved.
    EXPECT_EQ(again->GetKeeper()->GetEntity().GetLevel(), back);
    back->SaveLevelToDump();
    EXPECT_EQ(DumpBytes(back->GetDump()), saved);
}

// ---- Collectables: piles, chests and pile emitters come back where they
// lay, with their contents, owner, mark and timers.
namespace
{

// One row serves twice: the pile is made from it, and the restored pile is checked against it. A
// null owner means that the pile belongs to no building.
struct SavedPile
{
    const char* name;
    int column, row;
    int resource, amount;
    bool chest, marked, inactive;
    const char* owner;
};

} // namespace

TEST_F(LevelSaveTest, PilesChestsAndPileEmittersComeBackWithTheirContentsAndOwners)
{
    LevelScreen& level = PlayedLevel();
    // Each row differs from a plain pile in one respect, so a failure points to what was lost: the
    // owner, the mark, the chest or the inactive state.
    const std::vector<SavedPile> piles = {
        {"food", 10, 18, 0, 30, false, false, false, "farm"},
        {"wood", 11, 19, 2, 45, false, true, false, nullptr},
        {"chest", 14, 20, 1, 80, true, false, false, nullptr},
        {"hidden", 3, 22, 1, 5, false, false, true, nullptr},
    };
    // Inside this test the name hides the fixture's list of levels; here it holds the piles in the
    // order of the table.
    std::vector<Collectable*> made;
    for (const SavedPile& p : piles)
    {
        auto* pile = new Collectable(level.GetGrid().GetSquare(p.column, p.row),
                                     p.owner != nullptr ? Named(level, p.owner) : nullptr);
        pile->SetName(p.name);
        pile->SetContents(AmountList(p.resource, p.amount));
        if (p.chest)
            pile->MakeChest();
        pile->SetMapPosition(level.GetGrid().GridToScreen(p.column + 0.5f, p.row + 0.5f));
        level.AddEntity(pile);
        if (p.inactive)
            pile->SetInactive(true);
        made.push_back(pile);
    }
    auto* emitter = new CollectableEmitter();
    emitter->SetName("spring");
    emitter->SetResourceType(2);
    emitter->SetCount(IntRange(10, 20));
    emitter->SetPeriod(IntRange(30, 40));
    // The delay of 25 is much longer than the second played before the save, so the emitter is
    // still counting down when it is saved and has added no pile to the four.
    emitter->SetDelay(25);
    emitter->SetMapPosition(level.GetGrid().GridToScreen(6.5f, 20.5f));
    level.AddEntity(emitter);
    level.GetEventListeners().FireEntityEvent(EntityEvent::Clicked,
                                              nullptr); // emitters wait for the first click
    for (int i = 0; i < 10; ++i)
        level.Update(0.1f);
    // The player marks a pile once it is known to be reachable.
    for (size_t i = 0; i < piles.size(); ++i)
        if (piles[i].marked)
            made[i]->SetMarked(true);
    ASSERT_EQ(level.GetCollectables().GetItems().size(), piles.size());
    ASSERT_EQ(level.GetCollectables().GetPickUpList().size(), 1u);

    std::vector<uint8_t> saved;
    LevelScreen* back = SaveAndRestore(level, &saved);
    ASSERT_NE(back, nullptr) << logs.All();
    ASSERT_EQ(back->GetCollectables().GetItems().size(), piles.size());
    for (size_t i = 0; i < piles.size(); ++i)
    {
        const SavedPile& p = piles[i];
        // The piles are matched by position, so the restored list must keep the order in which
        // they were added.
        const Collectable* pile = back->GetCollectables().GetItems()[i];
        EXPECT_EQ(pile->GetName(), String(p.name));
        EXPECT_EQ(pile->GetId(), level.GetCollectables().GetItems()[i]->GetId()) << p.name;
        ASSERT_NE(pile->GetSquare(), nullptr) << p.name;
        EXPECT_EQ(pile->GetSquare(), back->GetGrid().GetSquare(p.column, p.row)) << p.name;
        // The square has to lead back to the pile, as the pile leads to the square.
        EXPECT_EQ(Collectable::FirstOnSquare(pile->GetSquare()), pile) << p.name;
        ASSERT_EQ(pile->GetContents().GetCount(), 1) << p.name;
        EXPECT_EQ(pile->GetContents()[0].id, p.resource) << p.name;
        EXPECT_EQ(pile->GetContents()[0].amount, p.amount) << p.name;
        EXPECT_EQ(pile->IsChest(), p.chest) << p.name;
        EXPECT_EQ(pile->IsMarked(), p.marked) << p.name;
        EXPECT_EQ(pile->IsInactive(), p.inactive) << p.name;
        EXPECT_EQ(pile->IsVisible(), !p.inactive) << p.name;
        EXPECT_EQ(pile->GetOwner(), p.owner != nullptr ? Named(*back, p.owner) : nullptr) << p.name;
        EXPECT_EQ(pile->GetMapPosition().x,
                  level.GetCollectables().GetItems()[i]->GetMapPosition().x);
    }
    // The marked pile still waits for a villager to fetch it.
    ASSERT_EQ(back->GetCollectables().GetPickUpList().size(), 1u);
    EXPECT_EQ(back->GetCollectables().GetPickUpList()[0]->GetName(), String("wood"));

    ASSERT_EQ(back->GetCollectables().GetEmitters().size(), 1u);
    const CollectableEmitter* spring = back->GetCollectables().GetEmitters()[0];
    EXPECT_EQ(spring->GetName(), String("spring"));
    EXPECT_EQ(spring->GetSquare(), emitter->GetSquare() != nullptr
                                       ? back->GetGrid().GetSquare(emitter->GetSquare()->column,
                                                                   emitter->GetSquare()->row)
                                       : nullptr);
    EXPECT_FLOAT_EQ(spring->GetCountdown(), emitter->GetCountdown());
    // A countdown below 25 shows that the clock was already running at the save. Without this the
    // comparison above would also hold for an emitter that had never started.
    EXPECT_LT(spring->GetCountdown(), 25.0f);

    back->SaveLevelToDump();
    EXPECT_EQ(DumpBytes(back->GetDump()), saved);
    // The restored emitter drops its pile, of its resource, when its time has
    // come.
    for (int i = 0; i < 250 && back->GetCollectables().GetItems().size() == piles.size(); ++i)
        back->Update(0.1f);
    // The loop stops at the first new pile or after 250 steps of 0.1 seconds. Those 25 seconds are
    // more than the countdown had left, so an emitter that runs on must have dropped by now.
    ASSERT_EQ(back->GetCollectables().GetItems().size(), piles.size() + 1);
    const Collectable* dropped = back->GetCollectables().GetItems().back();
    EXPECT_EQ(dropped->GetSquare(), spring->GetSquare());
    EXPECT_EQ(dropped->GetContents()[0].id, 2);
}

// The pile a building dropped last is its own again after the restore: it
// still calls for attention, the building's click has it fetched, and the
// next drop joins it. Saves that name no pile of the building's load without
// the link.
TEST_F(LevelSaveTest, APileABuildingDroppedIsStillItsOwnAfterTheRestore)
{
    // This balance value is what lets a click on the building stand for its pile; the click
    // further down depends on it.
    Balance::BonusCanGrabByBuildingHit = true;
    services.AddImage("Images/Constructions/Happiness1", 30, 30);
    LevelScreen& level = NewLevel();
    // The village's area, from which villagers reach the house's pile.
    Place(level, BuildingType::MainBuilding, 2, 2, "main");
    Building* house = Place(level, BuildingType::House, 8, 4, "home");
    Building* farm = Place(level, BuildingType::PigFarm, 16, 6, "farm");
    house->SpawnCollectables(AmountList(ItemType::Gold, 12), false);
    farm->SpawnCollectables(AmountList(ItemType::Food, 4), false);
    ASSERT_NE(house->GetDroppedPile(), nullptr);
    ASSERT_NE(farm->GetDroppedPile(), nullptr);
    // The ids are kept because the pointers belong to the first level, while the ids are the same
    // in both levels and in the bytes of the save.
    const int32_t houseId = house->GetId();
    const int32_t pileId = house->GetDroppedPile()->GetId();
    const int32_t farmPileId = farm->GetDroppedPile()->GetId();

    std::vector<uint8_t> saved;
    LevelScreen* back = SaveAndRestore(level, &saved);
    ASSERT_NE(back, nullptr) << logs.All();
    Building* home = Named(*back, "home");
    ASSERT_NE(home, nullptr);
    ASSERT_NE(home->GetDroppedPile(), nullptr);
    Collectable* pile = home->GetDroppedPile();
    EXPECT_EQ(pile->GetId(), pileId);
    EXPECT_EQ(pile->GetLevel(), back);
    EXPECT_EQ(pile->GetOwner(), home);
    EXPECT_EQ(pile->GetContents().GetAmount(ItemType::Gold), 12);
    EXPECT_EQ(Named(*back, "farm")->GetDroppedPile()->GetId(), farmPileId);
    // Saved again, it writes what it read.
    back->SaveLevelToDump();
    EXPECT_EQ(DumpBytes(back->GetDump()), saved);

    for (int i = 0; i < 10; ++i)
        back->Update(0.1f);
    // It calls the player to its pile again.
    EXPECT_TRUE(BuildingOverlayView().ShowsPileMark(*home));
    // The player's click on the building asks for its gold to be fetched.
    home->OnClick(5.0f, 5.0f, 1);
    home->OnRelease(5.0f, 5.0f, 1);
    EXPECT_TRUE(pile->IsMarked());
    // Only the pile of the clicked house may be asked for; the farm's pile lies in the same level
    // and stays out of the list.
    ASSERT_EQ(back->GetCollectables().GetPickUpList().size(), 1u);
    EXPECT_EQ(back->GetCollectables().GetPickUpList()[0], pile);
    // The next drop joins the same pile.
    home->SpawnCollectables(AmountList(ItemType::Gold, 7), false);
    // There are still two piles, one for the house and one for the farm. The 7 gold went into the
    // first, which now holds 12 + 7 = 19.
    EXPECT_EQ(back->GetCollectables().GetItems().size(), 2u);
    EXPECT_EQ(pile->GetContents().GetAmount(ItemType::Gold), 19);

    // The link sits between the keeper (none) and the on-level flag.
    size_t partner = saved.size();
    // Looks for -1, the pile's id and then a byte of 1 standing next to each other, since the id
    // alone also occurs elsewhere in the save. The size is checked before the byte is read, and if
    // nothing matches the offset stays at the size, which the assertion below catches.
    for (size_t at = Find(saved, -1); at < saved.size(); at = Find(saved, -1, at + 1))
        if (Find(saved, pileId, at + 4) == at + 4 && at + 8 < saved.size() && saved[at + 8] == 1)
            partner = at + 4;
    ASSERT_LT(partner, saved.size());
    struct Case
    {
        const char* name;
        int32_t id;
        bool warned;
    };
    // A wrong link does not make the save unreadable: all three load, keep both piles and only
    // leave the house without one of its own. -1 is the ordinary way of saying "none" and logs
    // nothing, while an id that names something else is reported once.
    for (const Case& c : {Case{"a save from before the link was kept", -1, false},
                          Case{"another building's pile", farmPileId, true},
                          Case{"the building itself", houseId, true}})
    {
        std::vector<uint8_t> bytes = saved;
        PutInt(bytes, partner, c.id);
        logs.lines.clear();
        LevelScreen* loaded = Restore(folder.Write("Old.sav", SaveFileBytes(bytes)));
        ASSERT_NE(loaded, nullptr) << c.name << "\n" << logs.All();
        EXPECT_EQ(Named(*loaded, "home")->GetDroppedPile(), nullptr) << c.name;
        EXPECT_EQ(loaded->GetCollectables().GetItems().size(), 2u) << c.name;
        EXPECT_EQ(logs.Count("which is none of its own"), c.warned ? 1 : 0) << c.name;
    }
}

TEST_F(LevelSaveTest, DamagedCollectableRecordsAreRefused)
{
    LevelScreen& level = NewLevel();
    auto* pile = new Collectable(level.GetGrid().GetSquare(4, 5), nullptr);
    pile->SetContents(AmountList(0, 10));
    pile->SetMapPosition(level.GetGrid().GridToScreen(4.5f, 5.5f));
    level.AddEntity(pile);
    auto* emitter = new CollectableEmitter();
    emitter->SetMapPosition(level.GetGrid().GridToScreen(7.5f, 8.5f));
    level.AddEntity(emitter);
    level.SaveLevelToDump();
    const std::vector<uint8_t> good = DumpBytes(level.GetDump());
    // The records: nine empty lists before the collectables' count.
    const size_t records = Find(good, levelsave::kSquaresMarker) + 4;
    // The nine counts take 36 bytes. With the lists of piles and emitters and the six behind them
    // they make up the 17 lists that the test of an empty level counts.
    const size_t count = records + 9 * 4;
    ASSERT_EQ(Find(good, 1, count), count);
    ASSERT_EQ(Find(good, 4, count + 4), count + 4); // its column
    // This place is found from the back, so that the length of the pile's record need not be
    // known: six empty lists of 4 bytes, 19 bytes for the emitter's record and 4 for the count
    // make 47 bytes before the marker.
    const size_t emitters = Find(good, levelsave::kRecordsMarker, records) - 6 * 4 - 19 - 4;
    ASSERT_EQ(Find(good, 1, emitters), emitters);
    const size_t statesMarker = Find(good, levelsave::kStatesMarker, records);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    auto put = [&](size_t at, int32_t value)
    {
        std::vector<uint8_t> bytes = good;
        PutInt(bytes, at, value);
        return bytes;
    };
    auto cut = [&](size_t size)
    { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size)); };
    // A count is not believed on its own: a million runs out of bytes, and a negative one is
    // refused with the same message instead of being taken for an empty list.
    const std::vector<Case> cases = {
        {"a million piles", put(count, 1000000)},
        {"a negative count of piles", put(count, -3)},
        {"a million emitters", put(emitters, 1000000)},
        {"cut in the pile's record", cut(count + 10)},
        {"cut in the emitter's state", cut(statesMarker - 9)},
    };
    for (const Case& c : cases)
    {
        const String path = folder.Write("Bad.sav", SaveFileBytes(c.bytes));
        logs.lines.clear();
        EXPECT_EQ(Restore(path), nullptr) << c.name;
        EXPECT_GE(logs.Count("Error reading game state dump"), 1) << c.name << "\n" << logs.All();
        EXPECT_GE(logs.Count("is not restored"), 1) << c.name;
    }
    // A pile whose square lies outside the grid takes the square under it.
    LevelScreen* moved = Restore(folder.Write("Far.sav", SaveFileBytes(put(count + 4, 500))));
    ASSERT_NE(moved, nullptr) << logs.All();
    ASSERT_EQ(moved->GetCollectables().GetItems().size(), 1u);
    // The column was changed to 500, but the saved map position is still 4.5, 5.5, and that lies
    // on the square 4, 5.
    EXPECT_EQ(moved->GetCollectables().GetItems()[0]->GetSquare(),
              moved->GetGrid().GetSquare(4, 5));
}
