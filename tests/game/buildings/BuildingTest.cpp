/*
 * Follows a building from creation to removal and checks what it does to the level's grid on the
 * way. CreateBuilding gives a loose building, AddEntity puts it on the level with an anchor,
 * PlaceAt moves the anchor and marks the squares, FinishPlacement takes them and RemoveFromMap
 * gives them back. The tests run these steps by hand when they need to look in between, and
 * otherwise use the fixture's Place. The last tests come in through level-file records, where bad
 * entries must leave nothing behind. Squares, roads, walkable areas and the level's building list
 * are the shared state compared throughout.
 */
#include "game/buildings/Building.h"
#include "game/buildings/LevelBuildings.h"

#include "game/app/common/Balance.h"
#include "game/buildings/BuildingAction.h"
#include "game/collectables/Collectable.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"
#include "game/level/PathSearch.h"
#include "tests/game/support/BuildingOverlayView.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace
{

// Footprints and levels the tests rely on; every kind not named keeps the
// default one-level record (a 0 x 0 footprint, which stands as 2 x 2).
const char* const TestBalance = "<?xml version=\"1.0\"?>\n"
                                "<Balance><Constructions>\n"
                                "  <MainBuilding squaresOccupied=\"3 3\"/>\n"
                                "  <House squaresOccupied=\"2 2\"><Upgrade/><Upgrade/></House>\n"
                                "  <Well squaresOccupied=\"1 1\"/>\n"
                                "  <Theatre squaresOccupied=\"3 2\"/>\n"
                                "  <Ship squaresOccupied=\"4 3\"/>\n"
                                "</Constructions></Balance>\n";

// Gives each test a fresh level, attached to the fake services' widgets, and a small balance with
// known footprints. Members are destroyed in reverse order, so the services, declared first,
// outlive the level that was built from their links.
struct BuildingFixture : testing::Test
{
    BuildingFixture() { services.widgets.AddChild(&level); }
    // Runs before the members are destroyed, so the level is detached while both it and the
    // widgets still exist.
    ~BuildingFixture() override { services.widgets.RemoveChild(&level); }

    // A building of the type on the level, placed with its anchor at the square.
    Building* Place(int type, int column, int row)
    {
        return PlaceOnLevel(level, type, column, row);
    }
    bool OnLevel(const LevelEntity* entity) const
    {
        // Compares addresses only and never looks into the entity, so it can also be asked about
        // one that has already been removed.
        const auto& all = level.GetEntities();
        return std::find(all.begin(), all.end(), entity) != all.end();
    }
    // The squares of the grid that point at the building.
    int SquaresOf(const GridBuilding* building)
    {
        int count = 0;
        // Like OnLevel, this only compares the pointer. A placed building counts width times
        // height, 9 for a 3 x 3 one, and a building that holds nothing counts 0.
        for (const LevelSquare& square : level.GetGrid().GetSquares())
            count += square.building == building ? 1 : 0;
        return count;
    }

    LogCapture logs;
    TempFolder folder;
    FakeGameServices services;
    LevelScreen level{services.Links()};
    // After the level: it is made under the defaults, and the test's balance
    // goes before the level does.
    BalanceScope balance{TestBalance};
};

// ---- factory

TEST_F(BuildingFixture, TheFactoryMakesAnOffMapBuildingOfEveryTypeAndNothingElse)
{
    struct Case
    {
        int type;
        // Differs from type for the wheat fields and the trees: GetBuildingType gives this group,
        // while GetKindType keeps the exact kind.
        int groupType; // what type tests and goals see
        IntPoint footprint;
        bool walkable;
        bool ruin;
        bool demolishable;
    };
    const Case cases[] = {
        {BuildingType::MainBuilding, BuildingType::MainBuilding, {3, 3}, false, false, false},
        {BuildingType::House, BuildingType::House, {2, 2}, false, false, true},
        {BuildingType::Well, BuildingType::Well, {1, 1}, false, false, true},
        // 0 x 0 in the balance
        {BuildingType::Windmill, BuildingType::Windmill, {2, 2}, false, false, true},
        // A wheat field is a WheatFieldBase to the rules, and those may demolish it.
        {BuildingType::WheatField, BuildingType::WheatFieldBase, {2, 2}, true, false, true},
        {BuildingType::Wheat, BuildingType::Wheat, {2, 2}, true, false, true},
        // a hidden-object place
        {BuildingType::Ship, BuildingType::Ship, {4, 3}, false, false, false},
        {BuildingType::UFO, BuildingType::UFO, {2, 2}, false, true, false},
        {BuildingType::Cave, BuildingType::Cave, {2, 2}, false, false, false},
        {BuildingType::TreePalm1, BuildingType::TreeBase, {2, 2}, false, false, false},
        {BuildingType::TreeJungle2, BuildingType::TreeBase, {2, 2}, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(BuildingTypeName(c.type));
        // Stays in its smart pointer because it never joins a level.
        std::unique_ptr<Building> building = CreateBuilding(c.type);
        ASSERT_NE(building, nullptr);
        EXPECT_EQ(building->GetKind(), EntityBuilding);
        EXPECT_EQ(building->GetBuildingType(), c.groupType);
        EXPECT_EQ(building->GetKindType(), c.type);
        EXPECT_TRUE(building->IsOffMap());
        EXPECT_EQ(building->GetFootprintWidth(), c.footprint.x);
        EXPECT_EQ(building->GetFootprintHeight(), c.footprint.y);
        EXPECT_EQ(building->IsWalkable(), c.walkable);
        EXPECT_EQ(building->IsRuin(), c.ruin);
        EXPECT_EQ(building->IsDemolishable(), c.demolishable);
        IntPoint anchor;
        IntPoint size;
        EXPECT_FALSE(building->GetFootprint(anchor, size)); // no anchor before a level
    }
    // Wheat is walked through and never clicked.
    EXPECT_FALSE(CreateBuilding(BuildingType::Wheat)->IsHitTestable());

    // Valid types run from 0 to BuildingKindCount - 1, so -1 and BuildingKindCount are the nearest
    // wrong values on either side.
    for (int type : {-2, -1, BuildingKindCount, INT_MIN})
    {
        // Emptied each round, so that a message counted below was logged for this type and not for
        // the one before.
        logs.lines.clear();
        EXPECT_EQ(CreateBuilding(type), nullptr) << type;
        EXPECT_TRUE((logs.Count("no building can be made") > 0)) << type;
    }
}

TEST_F(BuildingFixture, ABuildingAddedBeforeItIsPlacedAnchorsOnSquareZero)
{
    Building* building = CreateBuilding(BuildingType::House).release();
    level.AddEntity(building);
    // Starts away from zero, so that finding (0, 0) afterwards proves that GetFootprint wrote the
    // anchor.
    IntPoint anchor(7, 7);
    IntPoint size;
    ASSERT_TRUE(building->GetFootprint(anchor, size));
    EXPECT_EQ(anchor, IntPoint(0, 0));
    // Having an anchor is not the same as being placed: the building reports a footprint on square
    // 0 but takes no square and is still off the map.
    EXPECT_EQ(SquaresOf(building), 0);
    EXPECT_TRUE(building->IsOffMap());
}

// ---- placement

TEST_F(BuildingFixture, APlacedBuildingTakesItsSquaresAndGivesThemBack)
{
    struct Case
    {
        int type;
        IntPoint footprint;
        bool walkable;
        // Whether the squares may still be built on while the building stands there. This is
        // separate from walkable: a WheatFieldBase blocks walkers but keeps its squares buildable.
        bool staysBuildable;
    };
    const Case cases[] = {
        {BuildingType::House, {2, 2}, false, false},
        {BuildingType::Well, {1, 1}, false, false},
        {BuildingType::Theatre, {3, 2}, false, false},
        {BuildingType::Windmill, {2, 2}, false, false},
        {BuildingType::WheatField, {2, 2}, true, true}, // a WheatFieldBase to the rules
        {BuildingType::WheatFieldBase, {2, 2}, false, true},
    };
    services.AddImage("Images/Constructions/IconCannotConstruct", 40, 40);
    BuildingOverlayView overlay;
    // The main building gives the walkable areas their origin.
    Building* main = Place(BuildingType::MainBuilding, 6, 6);
    ASSERT_EQ(SquaresOf(main), 9);
    ASSERT_EQ(level.GetMainBuilding(), main);
    const int column = 12;
    const int row = 12;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(BuildingTypeName(c.type));
        // Looks at the footprint and a ring one square wide around it, hence the -1 and the <=.
        // For the 3 x 2 Theatre that is columns 11 to 15 and rows 11 to 14. It also shows that the
        // previous case gave back all it took here.
        for (int dx = -1; dx <= c.footprint.x; ++dx)
            for (int dy = -1; dy <= c.footprint.y; ++dy)
                ASSERT_TRUE(level.GetGrid().GetSquare(column + dx, row + dy)->buildable);
        // Place is not used here, because the state between PlaceAt and FinishPlacement is checked
        // as well.
        Building* building = CreateBuilding(c.type).release();
        level.AddEntity(building);
        ASSERT_TRUE(building->PlaceAt(column, row));
        // While it is being put down nothing warns that it may not stand there.
        EXPECT_FALSE(overlay.ShowsCannotConstruct(*building));
        // Turns the marked squares into taken ones: from here on they point at the building and
        // the placement marks are gone.
        building->FinishPlacement();
        EXPECT_FALSE(building->IsOffMap());
        EXPECT_EQ(SquaresOf(building), c.footprint.x * c.footprint.y);
        const auto& list = level.GetBuildings();
        EXPECT_NE(std::find(list.begin(), list.end(), building), list.end());
        for (int dx = 0; dx < c.footprint.x; ++dx)
            for (int dy = 0; dy < c.footprint.y; ++dy)
            {
                const LevelSquare& square = *level.GetGrid().GetSquare(column + dx, row + dy);
                EXPECT_EQ(square.building, building);
                EXPECT_EQ(square.buildable, c.staysBuildable);
                EXPECT_FALSE(square.placementMark);
                EXPECT_EQ(PathSearch::IsPassable(square, nullptr, nullptr), c.walkable);
                // A square that walkers can't cross has area -1; the others carry the number of
                // the area they belong to.
                EXPECT_EQ(square.area >= 0, c.walkable);
            }
        // The squares round it touch the main building's area.
        EXPECT_TRUE(building->BordersArea(0));

        // False takes the building off the grid but keeps it on the level, so it can be removed
        // again further down. True takes it off the level as well.
        building->RemoveFromMap(false);
        EXPECT_EQ(SquaresOf(building), 0);
        EXPECT_TRUE(OnLevel(building));
        for (int dx = 0; dx < c.footprint.x; ++dx)
            for (int dy = 0; dy < c.footprint.y; ++dy)
            {
                const LevelSquare& square = *level.GetGrid().GetSquare(column + dx, row + dy);
                EXPECT_TRUE(square.buildable);
                EXPECT_TRUE(PathSearch::IsPassable(square, nullptr, nullptr));
                EXPECT_GE(square.area, 0);
            }
        // A second removal must not take squares another building holds now.
        Building* next = Place(BuildingType::Well, column, row);
        building->RemoveFromMap(true);
        EXPECT_FALSE(OnLevel(building));
        EXPECT_EQ(level.GetGrid().GetSquare(column, row)->building, next);
        // Frees the square again, as the next case starts by requiring buildable ground here.
        next->RemoveFromMap(true);
    }
}

TEST_F(BuildingFixture, ABuildingThatDoesNotFitInsideTheGridIsRefused)
{
    const int width = level.GetGrid().GetWidth();
    const int height = level.GetGrid().GetHeight();
    // A House is two squares wide and high, so its last fitting column is width - 2; width - 1
    // would push its second column over the edge. INT_MAX is included because adding a footprint
    // to it goes beyond the range of int.
    const IntPoint anchors[] = {
        {-1, 5},      {5, -1}, {width - 1, 5}, {5, height - 1}, {width, 0}, {INT_MAX, INT_MAX},
        {INT_MIN, 3},
    };
    for (const IntPoint& at : anchors)
    {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        logs.lines.clear();
        Building* building = CreateBuilding(BuildingType::House).release();
        level.AddEntity(building);
        // A refused placement leaves the building on the level, so the test still has to remove
        // it.
        EXPECT_FALSE(building->PlaceAt(at.x, at.y));
        EXPECT_TRUE((logs.Count("does not fit inside the grid") > 0));
        // Anchored on square 0 since it joined the level, but never placed there.
        building->FinishPlacement();
        EXPECT_TRUE(building->IsOffMap());
        EXPECT_EQ(SquaresOf(building), 0);
        level.RemoveEntity(building, true);
        EXPECT_EQ(SquaresOf(building), 0);
        // The whole grid is searched, since a refused placement could have left its marks on any
        // square.
        for (const LevelSquare& square : level.GetGrid().GetSquares())
            ASSERT_FALSE(square.placementMark);
    }
}

// The House at (10, 10) covers columns and rows 10 to 11, so only the road at (11, 11) goes. The
// Theatre at (11, 10) covers columns 11 to 13: it shares column 11 with the House, which is
// removed as a whole, and it also buries the road at (12, 11).
TEST_F(BuildingFixture, PlacingOverAnotherBuildingTakesItOffTheLevelAndRoadsUnderItGo)
{
    level.GetGrid().SetRoadAt(11, 11, true);
    level.GetGrid().SetRoadAt(12, 11, true);
    Building* first = Place(BuildingType::House, 10, 10);
    EXPECT_FALSE(level.GetGrid().GetSquare(11, 11)->HasRoad());
    EXPECT_TRUE(level.GetGrid().GetSquare(12, 11)->HasRoad());

    Building* second = Place(BuildingType::Theatre, 11, 10);
    EXPECT_FALSE(OnLevel(first));
    EXPECT_EQ(SquaresOf(second), 6);
    // This square belonged to the House only, so it must come free even though the Theatre doesn't
    // cover it.
    EXPECT_EQ(level.GetGrid().GetSquare(10, 10)->building, nullptr);
    EXPECT_TRUE(level.GetGrid().GetSquare(10, 10)->buildable);
    EXPECT_FALSE(level.GetGrid().GetSquare(12, 11)->HasRoad());
    EXPECT_EQ(level.GetBuildings().size(), 1u);
}

TEST_F(BuildingFixture, ARoadLaidOnABuildableFootprintTakesTheBuildingAway)
{
    // A wheat-field base keeps its squares buildable, so a road may be laid there.
    Building* base = Place(BuildingType::WheatFieldBase, 10, 10);
    ASSERT_TRUE(OnLevel(base));
    // Only the far corner of the 2 x 2 footprint gets the road, yet the whole building goes and
    // its other three squares are released.
    EXPECT_TRUE(level.GetGrid().SetRoadAt(11, 11, true));
    EXPECT_FALSE(OnLevel(base));
    EXPECT_EQ(SquaresOf(base), 0);
    EXPECT_TRUE(level.GetBuildings().empty());
}

TEST_F(BuildingFixture, ABuildingLeavingItsLevelLeavesNoSquarePointingAtIt)
{
    Building* main = Place(BuildingType::MainBuilding, 6, 6);
    Building* house = Place(BuildingType::House, 12, 12);
    // With true the building is given up to the level, and its pointer is only compared
    // afterwards. With false, as for the main building below, it stays with the caller, who
    // deletes it at the end of the test.
    level.RemoveEntity(house, true);
    EXPECT_EQ(SquaresOf(house), 0);
    level.RemoveEntity(main, false);
    EXPECT_EQ(SquaresOf(main), 0);
    // The level remembers its main building separately from the list, so that pointer has to be
    // cleared as well.
    EXPECT_EQ(level.GetMainBuilding(), nullptr);
    EXPECT_TRUE(level.GetBuildings().empty());
    delete main;
}

TEST_F(BuildingFixture, BlockingDecidesWhetherWalkersCrossTheFootprint)
{
    // Gives the walkable areas their origin, so that the freed square below has area 0 to join.
    Place(BuildingType::MainBuilding, 6, 6);
    Building* house = Place(BuildingType::House, 12, 12);
    // Held as a reference into the grid, so the later checks read the square's current state
    // without fetching it again.
    const LevelSquare& square = *level.GetGrid().GetSquare(13, 13);
    EXPECT_EQ(square.area, -1);
    // Changes both the building and the grid at once: the area under the standing building goes
    // from -1 to 0 with no further call.
    house->SetBlocking(false);
    EXPECT_TRUE(house->IsWalkable());
    EXPECT_EQ(square.area, 0);
    EXPECT_TRUE(PathSearch::IsPassable(square, nullptr, nullptr));
    house->SetBlocking(true);
    EXPECT_EQ(square.area, -1);
    EXPECT_FALSE(PathSearch::IsPassable(square, nullptr, nullptr));
    // The building itself may always be entered by a walk that targets it.
    EXPECT_TRUE(PathSearch::IsPassable(square, house, nullptr));
}

TEST_F(BuildingFixture, PlacementMarksFollowTheAnchorAndUnbuildableSquaresBlock)
{
    Building* house = CreateBuilding(BuildingType::House).release();
    level.AddEntity(house);
    services.AddImage("Images/Constructions/IconCannotConstruct", 40, 40);
    BuildingOverlayView overlay;
    ASSERT_TRUE(house->PlaceAt(10, 10));
    EXPECT_TRUE(level.GetGrid().GetSquare(11, 11)->placementMark);
    EXPECT_FALSE(overlay.ShowsCannotConstruct(*house));
    // Makes (15, 15) unbuildable, the far corner of a House anchored at (14, 14).
    level.GetGrid().SetSquareNotForConstruction(15, 15);
    // Still succeeds, because PlaceAt only requires the footprint to lie inside the grid.
    // Unbuildable ground shows up as the warning instead.
    ASSERT_TRUE(house->PlaceAt(14, 14));
    EXPECT_FALSE(level.GetGrid().GetSquare(11, 11)->placementMark);
    EXPECT_TRUE(level.GetGrid().GetSquare(15, 15)->placementMark);
    EXPECT_TRUE(overlay.ShowsCannotConstruct(*house));
    // The map position is the footprint's centre.
    const Vector2 centre = level.GetGrid().GridToScreen(15.0f, 15.0f);
    EXPECT_FLOAT_EQ(house->GetMapPosition().x, centre.x);
    EXPECT_FLOAT_EQ(house->GetMapPosition().y, centre.y);
    EXPECT_EQ(SquaresOf(house), 0); // marked, not taken
}

TEST_F(BuildingFixture, ABonusSquareUnderTheFootprintGivesItsBonusOnceToKindsThatTakeIt)
{
    // Both squares lie under the House and under the Theatre at (10, 10), yet the expected bonus
    // is a single BonusCorn: bonus squares don't add up.
    level.GetGrid().SetSquareBonusCorn(10, 10);
    level.GetGrid().SetSquareBonusCorn(11, 11);
    struct Case
    {
        int type;
        float bonus;
    };
    const Case cases[] = {{BuildingType::House, Balance::BonusCorn},
                          {BuildingType::Theatre, Balance::BonusCorn},
                          {BuildingType::Windmill, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(BuildingTypeName(c.type));
        Building* building = CreateBuilding(c.type).release();
        level.AddEntity(building);
        ASSERT_TRUE(building->PlaceAt(10, 10));
        EXPECT_FLOAT_EQ(building->GetProductionBonus(), c.bonus);
        // Moved off the bonus squares, the bonus goes.
        ASSERT_TRUE(building->PlaceAt(14, 14));
        EXPECT_FLOAT_EQ(building->GetProductionBonus(), 0.0f);
        // The building was never finished, so it holds no squares, but it has to leave the level
        // before the next case joins.
        level.RemoveEntity(building, true);
    }
}

// ---- level-file records

TEST_F(BuildingFixture, TheLevelFileBuildingsStandWhereTheFileSaysAndBadOnesAreRefused)
{
    // Eight records, of which the first three are good. The others lack a square, lack a type,
    // name an unknown type or put a House where it can't fit.
    const String path = folder.Write(
        "Level.xml",
        "<?xml version=\"1.0\"?>\n<Map>\n"
        "  <Building type=\"MainBuilding\" square=\"6 6\" id=\"Home\"/>\n"
        "  <Building type=\"House\" square=\"12 12\" isUndemolishable=\"TRUE\" upgrade=\"7\" "
        "productId=\"p1\" isConstructionRequired=\"false\" isFireproof=\"no\" title=\"x\"/>\n"
        "  <Building type=\"Well\" square=\"16 12\" upgrade=\"abc\" isBurnOut=\"true\"/>\n"
        "  <Building type=\"House\"/>\n"
        "  <Building square=\"3 3\"/>\n"
        "  <Building type=\"Castle\" square=\"14 14\"/>\n"
        "  <Building type=\"House\" square=\"99 3\"/>\n"
        "  <Building type=\"House\" square=\"24 10\"/>\n"
        "</Map>\n");
    const LevelFileData data = ReadLevelFile(path);
    // Returns how many buildings now stand, so the five refused records aren't counted and don't
    // stop the reading.
    EXPECT_EQ(AddBuildingsFromRecords(level, data), 3);
    EXPECT_TRUE((logs.Count("does not fit inside the grid") > 0)); // the House at column 24

    ASSERT_EQ(level.GetBuildings().size(), 3u);
    // The record's id becomes the entity's name, which is how the building is found again.
    auto* main = static_cast<Building*>(level.FindEntityByName("Home"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(level.GetMainBuilding(), main);
    // The far corner of a 3 x 3 footprint anchored at (6, 6), which shows that the whole footprint
    // was taken.
    EXPECT_EQ(level.GetGrid().GetSquare(8, 8)->building, main);

    auto* house = dynamic_cast<Building*>(level.GetGrid().GetSquare(13, 13)->building);
    ASSERT_NE(house, nullptr);
    EXPECT_FALSE(house->IsDemolishable()) << "undemolishable";
    // The file asks for level 7, but the balance gives House two upgrades, so its levels are 0 to
    // 2 and the value is cut to 2.
    EXPECT_EQ(house->GetUpgradeLevel(), 2);       // the last of its three levels
    EXPECT_TRUE(house->IsConstructionRequired()); // whatever the value

    auto* well = dynamic_cast<Building*>(level.GetGrid().GetSquare(16, 12)->building);
    ASSERT_NE(well, nullptr);
    // The text "abc" is not a number and leaves the well at its first level, without the record
    // being refused.
    EXPECT_EQ(well->GetUpgradeLevel(), 0);
    EXPECT_TRUE(well->IsBurnOut());
    // Nothing of the refused ones is left on the level.
    EXPECT_EQ(level.GetEntities().size(), 3u);

    // Built, the house can catch fire ("no" is not fireproof) and what it
    // drops carries its product's name.
    house->OnEvent(BuildingAction::Construct);
    EXPECT_TRUE(house->CanCatchFire());
    // Five gold come out as a single pile, so there is exactly one name to compare with productId.
    house->SpawnCollectables(AmountList(ItemType::Gold, 5), false);
    const std::vector<Collectable*> piles = EntitiesOn<Collectable>(level);
    ASSERT_EQ(piles.size(), 1u);
    EXPECT_EQ(piles[0]->GetName(), String("p1"));
}

TEST_F(BuildingFixture, ARecordWithAnImpossibleTypeOrSquareMakesNothing)
{
    struct Case
    {
        int type;
        IntPoint square;
    };
    // The records are filled in directly, without XML, so values that no type name could give
    // reach AddBuildingFromRecord: -1 and the number just past the last kind.
    const Case cases[] = {
        {-1, {5, 5}}, {BuildingKindCount, {5, 5}}, {BuildingType::House, {-3, 5}}};
    for (const Case& c : cases)
    {
        LevelBuildingRecord record;
        record.type = c.type;
        record.square = c.square;
        EXPECT_FALSE(AddBuildingFromRecord(level, record));
    }
    // Checked along with the building list, because a building that had joined and then failed to
    // be placed would still show up among the entities.
    EXPECT_TRUE(level.GetEntities().empty());
    EXPECT_TRUE(level.GetBuildings().empty());
}

} // namespace
