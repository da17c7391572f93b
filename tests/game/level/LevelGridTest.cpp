// The level grid: geometry and screen fitting, conversions, lookups that
// never fail, road bits and road pieces, walkable areas, building cover and
// ground marks.
#include "LevelGridTestSupport.h"

#include "framework/core/Random.h"

#include <cmath>
#include <set>

namespace
{

TEST(LevelGridGeometry, TheLevelGridIsFittedRoundTheScreen)
{
    LevelGrid grid;
    // A square of 60 turned by -25 degrees and seen from 55 degrees: one
    // column steps (54, 15) on the screen, one row (-25, 31), rounded to
    // whole pixels; the grid's corner lies above the screen.
    const Vector2 origin = grid.GridToScreen(0, 0);
    EXPECT_EQ(origin, Vector2(200, -248));
    EXPECT_EQ(grid.GridToScreen(1, 0) - origin, Vector2(54, 15));
    EXPECT_EQ(grid.GridToScreen(0, 1) - origin, Vector2(-25, 31));
    EXPECT_EQ(grid.GridToScreen(3, 2) - origin, Vector2(3 * 54 - 2 * 25, 3 * 15 + 2 * 31));
    EXPECT_EQ(grid.GetSquareBox(), Vector2(79, 46));
    EXPECT_EQ(grid.GetWidth(), 25);
    EXPECT_EQ(grid.GetHeight(), 29);
    EXPECT_EQ(grid.GetSquareCount(), 725);
    EXPECT_EQ(grid.GetSquares().GetCount(), 725);
    EXPECT_EQ(grid.GetNavNodes().GetCount(), 725);
}

struct SquareCase
{
    int column, row;
    float x, y; // top-left of the square's bounding box
    bool onScreen, forbidden, margin, buildable, notForConstruction;
};

// x = 200 + 54c - 25r - 25, y = -248 + 15c + 31r.
const SquareCase kSquares[] = {
    // square 0 lies above the screen
    {0, 0, 175, -248, false, true, false, false, true},
    {8, 8, 407, 120, true, false, false, true, false},
    {10, 0, 715, -98, false, true, false, false, true},
    // top strip: y < 60
    {12, 4, 723, 56, true, false, true, false, true},
    // the corner where the heads-up display sits
    {20, 19, 780, 641, true, false, true, false, true},
    // as low, but left of that corner
    {12, 22, 273, 614, true, false, false, true, false},
    // bottom strip of 14 pixels: y + 46 > 754
    {13, 26, 227, 753, true, false, true, false, true},
    // left strip: x < 40, still on screen (x + 79 >= 2)
    {8, 27, -68, 709, true, false, true, false, true},
    {14, 26, 281, 768, false, true, false, false, true},
    {24, 10, 1221, 422, false, true, false, false, true},
};

TEST(LevelGridGeometry, SquaresAreMarkedByTheirPlaceOnTheScreen)
{
    LevelGrid grid;
    for (const SquareCase& c : kSquares)
    {
        SCOPED_TRACE(testing::Message() << "square " << c.column << "," << c.row);
        const LevelSquare& s = *grid.GetSquare(c.column, c.row);
        EXPECT_EQ(s.column, c.column);
        EXPECT_EQ(s.row, c.row);
        EXPECT_FLOAT_EQ(s.x, c.x);
        EXPECT_FLOAT_EQ(s.y, c.y);
        EXPECT_EQ(s.onScreen, c.onScreen);
        EXPECT_EQ(s.forbidden, c.forbidden);
        EXPECT_EQ(s.margin, c.margin);
        EXPECT_EQ(s.buildable, c.buildable);
        EXPECT_EQ(s.notForConstruction, c.notForConstruction);
        EXPECT_EQ(s.roadBits, 0);
        EXPECT_EQ(s.roadTile, -1);
        EXPECT_EQ(s.area, 0);
        EXPECT_EQ(s.building, nullptr);
    }
}

TEST(LevelGridGeometry, NavigationNodesSitOnTheGridCorners)
{
    LevelGrid grid;
    struct NodeCase
    {
        int column, row;
        float x, y;
        bool onScreen;
    } cases[] = {
        {0, 0, 200, -248, false},                            // y not above -30
        {8, 8, 432, 120, true},   {24, 28, 796, 980, false}, // below 798
        {2, 1, 283, -187, false},                            // y -187
        {10, 12, 440, 274, true},
    };
    for (const NodeCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "node " << c.column << "," << c.row);
        NavNode* node = grid.GetNavNode(c.column, c.row);
        EXPECT_EQ(node->square, grid.GetSquare(c.column, c.row));
        EXPECT_FLOAT_EQ(node->x, c.x);
        EXPECT_FLOAT_EQ(node->y, c.y);
        EXPECT_EQ(node->onScreen, c.onScreen);
        EXPECT_FLOAT_EQ(node->weight, 1.0f);
    }
}

TEST(LevelGridGeometry, ScreenAndGridConversionsAreInverse)
{
    LevelGrid grid;
    struct Case
    {
        float column, row, x, y;
    } cases[] = {
        {0, 0, 200, -248},          {1, 0, 254, -233},  {0, 1, 175, -217},
        {2.5f, 1.5f, 297.5f, -164}, {12, 14, 498, 366}, {-1, -1, 171, -294},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "grid " << c.column << "," << c.row);
        Vector2 screen = grid.GridToScreen(c.column, c.row);
        EXPECT_FLOAT_EQ(screen.x, c.x);
        EXPECT_FLOAT_EQ(screen.y, c.y);
        Vector2 back = grid.ScreenToGrid(c.x, c.y);
        EXPECT_NEAR(back.x, c.column, 1e-4);
        EXPECT_NEAR(back.y, c.row, 1e-4);
        EXPECT_EQ(grid.NavToScreen(c.column, c.row), screen);
        EXPECT_EQ(grid.ScreenToNavPoint(c.x, c.y), back);
    }
}

TEST(LevelGridGeometry, SquareOfAPointTruncatesOrRoundsDown)
{
    LevelGrid grid;
    // Just left of column 0: truncation keeps column 0, rounding down gives -1.
    Vector2 p = grid.GridToScreen(-0.5f, 3.25f);
    EXPECT_EQ(grid.ScreenToSquare(p.x, p.y), IntPoint(0, 3));
    EXPECT_EQ(grid.ScreenToSquareFloor(p.x, p.y), IntPoint(-1, 3));
    EXPECT_EQ(grid.GetSquareAt(p.x, p.y), grid.GetSquare(0, 3));
    EXPECT_EQ(grid.GetSquareAtPoint(p), grid.GetSquare(0, 3));

    Vector2 inside = grid.GridToScreen(7.9f, 11.1f);
    EXPECT_EQ(grid.ScreenToSquare(inside.x, inside.y), IntPoint(7, 11));
    EXPECT_EQ(grid.ScreenToSquareFloor(inside.x, inside.y), IntPoint(7, 11));

    // Points far off the grid (or not numbers) give the ends of the int
    // range or 0, never undefined conversions.
    EXPECT_EQ(TruncateGridCoordinate(1e30f), GridCoordinateLimit);
    EXPECT_EQ(TruncateGridCoordinate(-1e30f), -GridCoordinateLimit);
    EXPECT_EQ(FloorGridCoordinate(-1e30f), -GridCoordinateLimit);
    EXPECT_EQ(TruncateGridCoordinate(std::nanf("")), 0);
    EXPECT_EQ(FloorGridCoordinate(-0.5f), -1);
    EXPECT_EQ(grid.GetSquareAt(1e30f, -1e30f), grid.GetSquare(0, 0));
}

TEST(LevelGridLookup, OutsideTheGridGivesSquareZero)
{
    LevelGrid grid;
    LevelSquare* zero = &grid.GetSquares()[0];
    EXPECT_EQ(grid.GetSquare(-1, 5), zero);
    EXPECT_EQ(grid.GetSquare(25, 0), zero);
    EXPECT_EQ(grid.GetSquare(0, 29), zero);
    EXPECT_EQ(grid.GetSquare(24, 28), &grid.GetSquares()[724]);
    EXPECT_TRUE(zero->forbidden);

    // Coordinates from level files look squares up without the fallback.
    EXPECT_EQ(grid.FindSquare(-1, 5), nullptr);
    EXPECT_EQ(grid.FindSquare(25, 0), nullptr);
    EXPECT_EQ(grid.FindSquare(0, 29), nullptr);
    EXPECT_EQ(grid.FindSquare(24, 28), &grid.GetSquares()[724]);

    // Navigation nodes are clamped instead.
    EXPECT_EQ(grid.GetNavNode(-5, 40), grid.GetNavNode(0, 28));
    EXPECT_EQ(grid.GetNavNode(30, -2), grid.GetNavNode(24, 0));
}

TEST(LevelGridLookup, OpenGridSizesAreCheckedAndEveryNodeIsOnScreen)
{
    LevelGrid small(3, 3);
    EXPECT_EQ(small.GetWidth(), 3);
    EXPECT_EQ(small.GetHeight(), 3);
    for (const LevelSquare& s : small.GetSquares())
    {
        bool zero = s.column == 0 && s.row == 0;
        EXPECT_EQ(s.forbidden, zero);
        EXPECT_TRUE(s.onScreen);
        EXPECT_TRUE(s.buildable);
        EXPECT_FALSE(s.margin);
    }
    for (const NavNode& n : small.GetNavNodes())
        EXPECT_TRUE(n.onScreen);

    LevelGrid empty(0, -3);
    EXPECT_EQ(empty.GetWidth(), 1);
    EXPECT_EQ(empty.GetHeight(), 1);
    LevelGrid huge(100000, 2);
    EXPECT_EQ(huge.GetWidth(), LevelGrid::MaxSide);
    EXPECT_EQ(huge.GetHeight(), 2);
}

TEST(LevelGridRoads, LayingARoadMarksTheSideNeighbours)
{
    LevelGrid grid(3, 3);
    grid.SetRoad(grid.GetSquare(1, 1), true);
    EXPECT_EQ(grid.GetSquare(1, 1)->roadBits, RoadHere);
    const Square& laid = *grid.GetSquare(1, 1);
    EXPECT_TRUE(laid.HasRoad());
    EXPECT_EQ(grid.GetSquare(2, 1)->roadBits, RoadPreviousColumn);
    EXPECT_EQ(grid.GetSquare(0, 1)->roadBits, RoadNextColumn);
    EXPECT_EQ(grid.GetSquare(1, 2)->roadBits, RoadPreviousRow);
    EXPECT_EQ(grid.GetSquare(1, 0)->roadBits, RoadNextRow);
    EXPECT_EQ(grid.GetSquare(0, 0)->roadBits, 0);
    EXPECT_EQ(grid.GetSquare(2, 2)->roadBits, 0);
    EXPECT_FALSE(grid.GetSquare(2, 1)->HasRoad());

    grid.SetRoad(grid.GetSquare(2, 1), true);
    EXPECT_EQ(grid.GetSquare(1, 1)->roadBits, RoadHere | RoadNextColumn);
    EXPECT_EQ(grid.GetSquare(2, 1)->roadBits, RoadHere | RoadPreviousColumn);

    // Removing clears the road's own bits and keeps the neighbour's road.
    grid.SetRoad(grid.GetSquare(1, 1), false);
    EXPECT_EQ(grid.GetSquare(1, 1)->roadBits, RoadNextColumn);
    EXPECT_EQ(grid.GetSquare(2, 1)->roadBits, RoadHere);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(grid.GetSquare(0, row)->roadBits, 0);
}

TEST(LevelGridRoads, RoadsAtTheGridEdgeTouchOnlySquaresInside)
{
    LevelGrid grid;
    grid.SetRoad(grid.GetSquare(24, 28), true);
    EXPECT_EQ(grid.GetSquare(24, 28)->roadBits, RoadHere);
    EXPECT_EQ(grid.GetSquare(23, 28)->roadBits, RoadNextColumn);
    EXPECT_EQ(grid.GetSquare(24, 27)->roadBits, RoadNextRow);
    // Nothing spilled into the next row's first square or into square 0.
    EXPECT_EQ(grid.GetSquare(0, 0)->roadBits, 0);
    EXPECT_EQ(grid.GetSquare(0, 28)->roadBits, 0);

    grid.SetRoad(grid.GetSquare(24, 3), true);
    EXPECT_EQ(grid.GetSquare(0, 4)->roadBits, 0) << "the next column does not wrap";
    grid.SetRoad(grid.GetSquare(24, 3), false);
    EXPECT_EQ(grid.GetSquare(23, 3)->roadBits, 0);
    EXPECT_EQ(grid.GetSquare(24, 2)->roadBits, 0);
    EXPECT_EQ(grid.GetSquare(24, 4)->roadBits, 0);

    // A square that is not one of this grid's changes nothing.
    LevelSquare stray;
    grid.SetRoad(&stray, true);
    grid.SetRoad(nullptr, true);
    EXPECT_EQ(stray.roadBits, 0);
}

TEST(LevelGridRoads, ARoadUnderABuildingOnABuildableSquareRemovesTheBuilding)
{
    LevelGrid grid(4, 4);
    FakeBuilding building;
    LevelSquare* square = grid.GetSquare(2, 2);
    square->building = &building;

    grid.SetRoad(square, true);
    EXPECT_EQ(building.removeFromMapCalls, 1);
    grid.SetRoad(square, false);
    EXPECT_EQ(building.removeFromMapCalls, 1) << "removing a road leaves the building";

    square->buildable = false;
    grid.SetRoad(square, true);
    EXPECT_EQ(building.removeFromMapCalls, 1);
}

// Lays roads along row `row` from column `from` to column `to`.
void LayRowRoad(LevelGrid& grid, int row, int from, int to)
{
    for (int column = from; column <= to; ++column)
        grid.SetRoad(grid.GetSquare(column, row), true);
}

std::vector<int> RowTiles(LevelGrid& grid, int row)
{
    std::vector<int> tiles;
    for (int column = 0; column < grid.GetWidth(); ++column)
        tiles.push_back(grid.GetSquare(column, row)->roadTile);
    return tiles;
}

TEST(LevelGridRoads, AStraightRunOfTwoBecomesOneRoadPiece)
{
    // Roads on columns 1..4: the inner squares 2 and 3 have both row
    // neighbours, and form one closed run.
    std::set<int> pieces;
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        SeedRandom(seed * 1000003u);
        LevelGrid grid(8, 3);
        LayRowRoad(grid, 1, 1, 4);
        grid.PickRoadTiles();
        std::vector<int> tiles = RowTiles(grid, 1);
        int k = tiles[2];
        ASSERT_TRUE(k == 0 || k == 2) << "seed " << seed;
        EXPECT_EQ(tiles, (std::vector<int>{-1, -1, k, k + 1, -1, -1, -1, -1}));
        pieces.insert(k);
    }
    EXPECT_EQ(pieces, (std::set<int>{0, 2})) << "both road pictures are chosen";
}

TEST(LevelGridRoads, AnOddRunLeavesItsFirstOrLastSquarePlain)
{
    std::set<int> plainColumns;
    for (uint32_t seed = 1; seed <= 30; ++seed)
    {
        SeedRandom(seed * 1000003u);
        LevelGrid grid(8, 3);
        LayRowRoad(grid, 1, 1, 5); // inner run: columns 2, 3, 4
        grid.PickRoadTiles();
        std::vector<int> tiles = RowTiles(grid, 1);
        if (tiles[2] == -1)
        {
            plainColumns.insert(2);
            EXPECT_TRUE(tiles[3] == 0 || tiles[3] == 2);
            EXPECT_EQ(tiles[4], tiles[3] + 1);
        }
        else
        {
            plainColumns.insert(4);
            EXPECT_TRUE(tiles[2] == 0 || tiles[2] == 2);
            EXPECT_EQ(tiles[3], tiles[2] + 1);
            EXPECT_EQ(tiles[4], -1);
        }
        EXPECT_EQ(tiles[1], -1);
        EXPECT_EQ(tiles[5], -1);
    }
    EXPECT_EQ(plainColumns, (std::set<int>{2, 4}));
}

TEST(LevelGridRoads, ColumnRunsUseTheColumnPiecesAndCrossingsStayPlain)
{
    SeedRandom(7);
    LevelGrid grid(5, 8);
    for (int row = 1; row <= 6; ++row)
        grid.SetRoad(grid.GetSquare(2, row), true);
    // A crossing road on row 4 breaks the column run there.
    grid.SetRoad(grid.GetSquare(1, 4), true);
    grid.SetRoad(grid.GetSquare(3, 4), true);
    grid.PickRoadTiles();

    // Column run: rows 2, 3 (closed by the crossing at row 4), then row 5
    // alone (odd: plain), closed by row 6, the end of the road.
    int k = grid.GetSquare(2, 2)->roadTile;
    EXPECT_TRUE(k == 4 || k == 6) << k;
    EXPECT_EQ(grid.GetSquare(2, 3)->roadTile, k + 1);
    EXPECT_EQ(grid.GetSquare(2, 4)->roadTile, -1);
    EXPECT_EQ(grid.GetSquare(2, 5)->roadTile, -1);
    EXPECT_EQ(grid.GetSquare(2, 1)->roadTile, -1);
    EXPECT_EQ(grid.GetSquare(2, 6)->roadTile, -1);
    // The crossing row has no two-square run (the middle has column bits too).
    EXPECT_EQ(grid.GetSquare(1, 4)->roadTile, -1);
    EXPECT_EQ(grid.GetSquare(3, 4)->roadTile, -1);
}

TEST(LevelGridRoads, ARunReachingTheLastColumnKeepsPlainTiles)
{
    // Road bits as a save may hold them: a straight run up to the edge.
    LevelGrid grid(6, 2);
    for (int column = 2; column < 6; ++column)
        grid.GetSquare(column, 1)->roadBits = RoadHere | RoadNextColumn | RoadPreviousColumn;
    grid.PickRoadTiles();
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(grid.GetSquare(column, 1)->roadTile, -1) << column;
}

TEST(LevelGridAreas, WithoutAMainBuildingNothingIsRelabelled)
{
    MapGrid map({
        "#....",
        "..#..",
        "..#..",
    });
    map.grid.GetSquare(1, 1)->area = 7;
    std::vector<GridBuilding*> none;
    EXPECT_FALSE(map.grid.UpdateReachableAreas(nullptr, none));
    EXPECT_EQ(map.grid.GetSquare(1, 1)->area, 7);
    EXPECT_EQ(map.grid.GetSquare(0, 0)->area, 0);

    FakeBuilding unanchored;
    EXPECT_FALSE(map.grid.UpdateReachableAreas(&unanchored, none));
    EXPECT_EQ(map.grid.GetSquare(1, 1)->area, 7);
}

TEST(LevelGridAreas, AreasAreNumberedFromTheMainBuildingsFront)
{
    // A is the main building (2 x 2 at column 1, row 1); D blocks the only
    // gap in the wall of column 4; w is a walkable building; the region
    // right of the wall is cut off, and so is the pocket at the bottom left.
    MapGrid map({
        "#...#..",
        ".AA.#..",
        ".AAwD.B",
        "....#..",
        "##..#..",
        ".#..#..",
    });
    FakeBuilding& a = map.BuildingOf('A');
    FakeBuilding& b = map.BuildingOf('B');
    FakeBuilding& d = map.BuildingOf('D');
    ASSERT_EQ(a.anchor, IntPoint(1, 1));
    ASSERT_EQ(a.size, IntPoint(2, 2));
    a.touchingAreas.Add(99); // stale, must go

    std::vector<GridBuilding*> buildings{&a, &b, &d, map.walkable.get()};
    EXPECT_TRUE(map.grid.UpdateReachableAreas(&a, buildings));

    const char* expected[] = {
        "-1  0  0  0 -1  1  1", " 0 -1 -1  0 -1  1  1", " 0 -1 -1  0 -1  1 -1",
        " 0  0  0  0 -1  1  1", "-1 -1  0  0 -1  1  1", " 2 -1  0  0 -1  1  1",
    };
    for (int row = 0; row < 6; ++row)
    {
        char line[64];
        int at = 0;
        for (int column = 0; column < 7; ++column)
            at += std::snprintf(line + at, sizeof line - at, column ? " %2d" : "%2d",
                                map.grid.GetSquare(column, row)->area);
        EXPECT_STREQ(line, expected[row]) << "row " << row;
    }

    auto list = [](const Array<int>& areas)
    { return std::vector<int>(areas.begin(), areas.end()); };
    EXPECT_EQ(list(a.touchingAreas), (std::vector<int>{0}));
    EXPECT_EQ(list(b.touchingAreas), (std::vector<int>{1}));
    // Below, above, right, left: D's first free side is the right one.
    EXPECT_EQ(list(d.touchingAreas), (std::vector<int>{1, 0}));
    EXPECT_EQ(list(map.walkable->touchingAreas), (std::vector<int>{0}));
}

TEST(LevelGridAreas, AFrontOutsideTheGridFillsNothingAndNeverReadsSquareZero)
{
    MapGrid map({
        "#..",
        "...",
        ".AA",
    });
    // A save can clear square 0's forbidden mark; the front row (3) lies
    // outside the grid and must not fall back on square 0.
    map.grid.GetSquare(0, 0)->forbidden = false;
    FakeBuilding& a = map.BuildingOf('A');
    std::vector<GridBuilding*> buildings{&a};
    EXPECT_TRUE(map.grid.UpdateReachableAreas(&a, buildings));
    EXPECT_EQ(map.grid.GetSquare(0, 0)->area, 1);
    EXPECT_EQ(map.grid.GetSquare(2, 1)->area, 1);
    EXPECT_EQ(map.grid.GetSquare(1, 2)->area, -1);
    EXPECT_EQ(std::vector<int>(a.touchingAreas.begin(), a.touchingAreas.end()),
              (std::vector<int>{1}));

    // A footprint from a broken data file, far outside the grid.
    a.anchor = IntPoint(2000000000, 2000000000);
    a.size = IntPoint(2000000000, 2000000000);
    EXPECT_TRUE(map.grid.UpdateReachableAreas(&a, buildings));
    EXPECT_TRUE(a.touchingAreas.IsEmpty());
}

TEST(LevelGridAreas, FloodFillFollowsSidesOnlyAndStaysInTheGrid)
{
    LevelGrid grid(5, 5);
    for (LevelSquare& s : grid.GetSquares())
        s.area = -2;
    // A diagonal line splits the grid for a four-neighbour fill.
    for (int i = 0; i < 5; ++i)
        grid.GetSquare(i, 4 - i)->area = -1;
    grid.FloodFillArea(0, 0, 3);
    EXPECT_EQ(grid.GetSquare(3, 0)->area, 3);
    EXPECT_EQ(grid.GetSquare(0, 3)->area, 3);
    EXPECT_EQ(grid.GetSquare(4, 4)->area, -2);
    EXPECT_EQ(grid.GetSquare(4, 1)->area, -2);
    grid.FloodFillArea(-1, 2, 5);
    grid.FloodFillArea(5, 0, 5);
    EXPECT_EQ(grid.GetSquare(4, 4)->area, -2);
}

TEST(LevelGridAreas, ALargeOpenGridIsFilledWithoutRecursion)
{
    LevelGrid grid(LevelGrid::MaxSide, LevelGrid::MaxSide);
    FakeBuilding main;
    main.hasAnchor = true;
    main.anchor = IntPoint(10, 10);
    main.size = IntPoint(2, 2);
    grid.GetSquare(10, 10)->building = &main;
    std::vector<GridBuilding*> buildings{&main};
    EXPECT_TRUE(grid.UpdateReachableAreas(&main, buildings));
    EXPECT_EQ(grid.GetSquare(511, 511)->area, 0);
    EXPECT_EQ(grid.GetSquare(10, 10)->area, -1);
}

TEST(LevelGridCover, ABuildingPictureHidesAFractionOfARectangle)
{
    LevelGrid grid(10, 10);
    FakeBuilding building;
    grid.GetSquare(5, 6)->building = &building;
    Vector2 p = grid.GridToScreen(4.5f, 4.0f);
    // The rectangle: 20 x 10 pixels with its (10, 10) point on p.
    Rect rect(p.x - 10, p.y - 10, 20, 10);
    // The building's picture covers the right half of it.
    building.screenRect = Rect(rect.x + 10, rect.y - 50, 100, 100);

    EXPECT_TRUE(grid.IsRectCoveredByBuilding(4.5f, 4.0f, 10, 10, 20, 10, 0.5f));
    EXPECT_FALSE(grid.IsRectCoveredByBuilding(4.5f, 4.0f, 10, 10, 20, 10, 0.6f));
    // Squares looked at: columns 4..6, rows 4..7; (5, 6) is among them.
    EXPECT_FALSE(grid.IsRectCoveredByBuilding(2.5f, 4.0f, 10, 10, 20, 10, 0.0f));
    EXPECT_FALSE(grid.IsRectCoveredByBuilding(4.5f, 2.0f, 10, 10, 20, 10, 0.0f));
}

TEST(LevelGridCover, SquaresOutsideTheGridAreNotReadAsSquareZero)
{
    LevelGrid grid(10, 10);
    FakeBuilding everywhere;
    everywhere.screenRect = Rect(-100000, -100000, 200000, 200000);
    grid.GetSquare(0, 0)->building = &everywhere;
    EXPECT_TRUE(grid.IsRectCoveredByBuilding(0.0f, 0.0f, 5, 5, 10, 10, 1.0f));
    EXPECT_FALSE(grid.IsRectCoveredByBuilding(30.0f, 30.0f, 5, 5, 10, 10, 1.0f));
    EXPECT_FALSE(grid.IsRectCoveredByBuilding(-5.0f, 20.0f, 5, 5, 10, 10, 1.0f));
}

TEST(LevelGridMarks, GroundTracesStartOpaqueAndNew)
{
    LevelGrid grid;
    GroundTrace* first = grid.AddGroundTrace(10, 20, 45, 1, 3);
    EXPECT_FLOAT_EQ(first->x, 10);
    EXPECT_FLOAT_EQ(first->y, 20);
    EXPECT_FLOAT_EQ(first->direction, 45);
    EXPECT_FLOAT_EQ(first->alpha, 255);
    EXPECT_EQ(first->kind, 1);
    EXPECT_FLOAT_EQ(first->age, 0);
    EXPECT_EQ(first->variant, 3);
    grid.AddGroundTrace(1, 2, 3, 0, 0);
    EXPECT_EQ(grid.GetGroundTraces().GetCount(), 2);
    EXPECT_EQ(grid.GetGroundTraces()[1].kind, 0);
}

} // namespace
