// The walkers' path search: the grid search with its neighbour order, road
// preference and look-ahead, blocked and cut-off targets, corner rules, the
// two simplification passes, the jitter and the straight-walk cost.
#include "LevelGridTestSupport.h"

#include "framework/core/Random.h"
#include "game/level/PathSearch.h"

#include <cmath>
#include <queue>
#include <vector>

namespace
{

// Turns a search result into integers so that whole paths can be compared at once. The casts drop
// any fraction, which suits SearchPath, whose points are column and row numbers. FindPath gives
// screen points, and its tests go through ScreenToGrid instead.
std::vector<IntPoint> Points(const Array<Vector2>& path)
{
    std::vector<IntPoint> points;
    for (const Vector2& p : path)
        points.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
    return points;
}

// Builds the expected side of a comparison with Points. The pairs must be listed as SearchPath
// returns them, target first and start last.
std::vector<IntPoint> Expect(std::initializer_list<std::pair<int, int>> list)
{
    std::vector<IntPoint> points;
    for (auto [c, r] : list)
        points.emplace_back(c, r);
    return points;
}

// Cost of a grid path as the search counts it (target first).
float PathCost(LevelGrid& grid, const Array<Vector2>& path)
{
    float f = PathSearch::GetRoadFactor();
    float cost = 0.0f;
    // Runs from the start at the back to the target at index 0. Each step is charged by the square
    // it enters, so the start square costs nothing, and an empty path or a single point gives 0.
    for (int i = path.GetCount() - 1; i > 0; --i)
    {
        Vector2 a = path[i];
        Vector2 b = path[i - 1];
        const LevelSquare* s = grid.GetSquare(static_cast<int>(b.x), static_cast<int>(b.y));
        float step = s->HasRoad() ? f : 1.0f;
        // A step that changes both column and row is a diagonal. At priority 1.66 a straight step
        // onto a road costs about 0.60 and a diagonal one about 0.85, against 1 and 1.41 on plain
        // ground.
        cost += (a.x != b.x && a.y != b.y) ? 1.41421356f * step : step;
    }
    return cost;
}

// The cheapest cost by the same step rules, by Dijkstra, independent of the
// breadth-first search under test.
float CheapestCost(LevelGrid& grid, IntPoint from, IntPoint to)
{
    // Squares are numbered column + row * width throughout, and the result stays at 1e30 when the
    // target can't be reached. The target has to be passable itself: unlike SearchPath, this makes
    // no exception for a blocked one.
    const int w = grid.GetWidth();
    const int h = grid.GetHeight();
    float f = PathSearch::GetRoadFactor();
    std::vector<float> best(w * h, 1e30f);
    using Item = std::pair<float, int>;
    // std::greater puts the smallest cost on top. The default order would hand out the dearest
    // entry first, and the skip of outdated entries below would no longer fit.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    best[from.x + from.y * w] = 0.0f;
    open.push({0.0f, from.x + from.y * w});
    // The four straight steps come first and the four diagonals after them, because the loop tells
    // them apart by d >= 4 alone.
    const int steps[8][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    auto free = [&](int c, int r)
    { return PathSearch::IsPassable(*grid.GetSquare(c, r), nullptr, nullptr); };
    while (!open.empty())
    {
        auto [cost, at] = open.top();
        open.pop();
        // A square is pushed again whenever a cheaper way to it turns up, and the older entry
        // stays in the queue. Such an entry costs more than the recorded best and is dropped here.
        if (cost > best[at])
            continue;
        int c = at % w;
        int r = at / w;
        for (int d = 0; d < 8; ++d)
        {
            int nc = c + steps[d][0];
            int nr = r + steps[d][1];
            if (nc < 0 || nr < 0 || nc >= w || nr >= h || !free(nc, nr))
                continue;
            // A diagonal needs both squares beside it free. From (1,1) to (2,2) these are (1,2)
            // and (2,1). The rule must match the one in PathSearch, or the two costs could not be
            // compared.
            if (d >= 4 && (!free(c, nr) || !free(nc, r)))
                continue;
            float step = grid.GetSquare(nc, nr)->HasRoad() ? f : 1.0f;
            float next = cost + (d >= 4 ? 1.41421356f * step : step);
            if (next < best[nc + nr * w])
            {
                best[nc + nr * w] = next;
                open.push({next, nc + nr * w});
            }
        }
    }
    return best[to.x + to.y * w];
}

TEST(PathSearchGrid, ThreeByThreeFindsTheStraightWayAroundSquareZero)
{
    RoadPriorityGuard priority(1.66f);
    LevelGrid grid(3, 3);
    PathSearch search(grid);
    Array<Vector2> path;
    ASSERT_TRUE(search.SearchPath(path, 0, 1, 2, 1, nullptr, nullptr));
    // Three points for two steps: both ends belong to the path.
    EXPECT_EQ(Points(path), Expect({{2, 1}, {1, 1}, {0, 1}})) << "the start appears once";

    path.RemoveAll();
    // Square 0 is forbidden: the diagonal past it is refused as well.
    ASSERT_TRUE(search.SearchPath(path, 1, 0, 0, 1, nullptr, nullptr));
    // The direct diagonal from (1,0) to (0,1) has (0,0) and (1,1) beside it. One of them being
    // forbidden is enough to force the two straight steps through (1,1).
    EXPECT_EQ(Points(path), Expect({{0, 1}, {1, 1}, {1, 0}}));
}

TEST(PathSearchGrid, AMazeIsWalkedAlongItsOnlyCorridor)
{
    RoadPriorityGuard priority(1.66f);
    MapGrid map({
        "#########",
        "#.......#",
        "#.#####.#",
        "#.#.#.#.#",
        "#.#.#.#.#",
        "#...#...#",
        "#########",
    });
    PathSearch search(map.grid);
    Array<Vector2> path;
    // Start and target are only two columns apart, with the wall in column 4 between them, so the
    // search has to walk away from the target before it can come nearer.
    ASSERT_TRUE(search.SearchPath(path, 3, 3, 5, 3, nullptr, nullptr));
    EXPECT_EQ(Points(path), Expect({{5, 3}, {5, 4}, {5, 5}, {6, 5}, {7, 5}, {7, 4}, {7, 3}, {7, 2},
                                    {7, 1}, {6, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {1, 2},
                                    {1, 3}, {1, 4}, {1, 5}, {2, 5}, {3, 5}, {3, 4}, {3, 3}}));
    // 23 points make 22 steps, all of them straight and on plain ground. Every turn has a wall
    // beside its diagonal, so no corner can be cut.
    EXPECT_FLOAT_EQ(PathCost(map.grid, path), 22.0f);

    // Only the corners stay. (5,3)-(5,5)-(7,5) has its ends on one diagonal,
    // but that diagonal runs through the wall at (6,4): the corner stays.
    search.SimplifyGridPath(path, 0, nullptr, nullptr);
    EXPECT_EQ(Points(path),
              Expect({{5, 3}, {5, 5}, {7, 5}, {7, 1}, {1, 1}, {1, 5}, {3, 5}, {3, 3}}));
}

TEST(PathSearchGrid, TheFoundCostIsTheCheapestInAnOpenMazeWithRoads)
{
    RoadPriorityGuard priority(1.66f);
    MapGrid map({
        "#..........",
        "..##..#....",
        ".RRRRR#.##.",
        "...#.R#..#.",
        ".#.#.R...#.",
        ".#...RRRR#.",
        ".####...R..",
        "........R..",
    });
    PathSearch search(map.grid);
    struct Case
    {
        // The pairs cross the map in different directions, so that both the walls and the road
        // come into play. {4,3} to {7,3} is near in columns but has a wall at (6,3) between.
        IntPoint from, to;
    } cases[] = {
        {{0, 7}, {10, 0}},
        {{1, 0}, {10, 7}},
        {{4, 3}, {7, 3}},
        {{10, 7}, {0, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y);
        Array<Vector2> path;
        ASSERT_TRUE(search.SearchPath(path, c.from.x, c.from.y, c.to.x, c.to.y, nullptr, nullptr));
        EXPECT_EQ(Points(path).front(), c.to);
        EXPECT_EQ(Points(path).back(), c.from);
        // Checks each step from path[i] to path[i - 1]: neither column nor row may change by more
        // than one, and the square entered must be passable. The start square is left out, as it
        // is never entered.
        for (int i = 1; i < path.GetCount(); ++i)
        {
            int dc = static_cast<int>(path[i - 1].x - path[i].x);
            int dr = static_cast<int>(path[i - 1].y - path[i].y);
            EXPECT_LE(std::abs(dc), 1);
            EXPECT_LE(std::abs(dr), 1);
            EXPECT_TRUE(PathSearch::IsPassable(*map.grid.GetSquare(static_cast<int>(path[i - 1].x),
                                                                   static_cast<int>(path[i - 1].y)),
                                               nullptr, nullptr));
        }
        // The check is on cost, not on the squares, because several ways can be equally cheap. The
        // tolerance allows for float sums added up in a different order.
        EXPECT_NEAR(PathCost(map.grid, path), CheapestCost(map.grid, c.from, c.to), 1e-4);
    }
}

TEST(PathSearchRoads, ARoadBesideTheDirectLineIsPreferred)
{
    std::vector<std::string> rows{
        "#........", ".........", ".........", ".........", ".RRRRRRR.", ".........",
    };
    {
        RoadPriorityGuard priority(1.66f);
        MapGrid map(rows);
        PathSearch search(map.grid);
        Array<Vector2> path;
        ASSERT_TRUE(search.SearchPath(path, 1, 3, 7, 3, nullptr, nullptr));
        // Both ways take six steps. The direct one costs 6, while the one by the road costs two
        // diagonals, one onto the road (0.85) and one off it (1.41), plus four road steps of 0.60,
        // about 4.68 in all.
        EXPECT_EQ(Points(path), Expect({{7, 3}, {6, 4}, {5, 4}, {4, 4}, {3, 4}, {2, 4}, {1, 3}}));
    }
    {
        // Without a preference the road is just ground.
        RoadPriorityGuard priority(1.0f);
        MapGrid map(rows);
        PathSearch search(map.grid);
        Array<Vector2> path;
        ASSERT_TRUE(search.SearchPath(path, 1, 3, 7, 3, nullptr, nullptr));
        // At factor 1 the same detour would cost 4 + 2 * 1.41, about 6.83, so the straight line at
        // 6 wins.
        EXPECT_EQ(Points(path), Expect({{7, 3}, {6, 3}, {5, 3}, {4, 3}, {3, 3}, {2, 3}, {1, 3}}));
    }
}

TEST(PathSearchRoads, TheSearchLooksOnlyAFewStepsBeyondTheFirstArrival)
{
    // Roads four times cheaper. The direct corridor reaches the target at
    // depth 6; the road loop is cheaper but 10 or 12 steps deep. Entries up to
    // 4 steps deeper than the last arrival are still expanded.
    RoadPriorityGuard priority(4.0f);
    {
        MapGrid map({
            "#########",
            "#.......#",
            "#R#####R#",
            "#RRRRRRR#",
            "#########",
        });
        PathSearch search(map.grid);
        Array<Vector2> path;
        ASSERT_TRUE(search.SearchPath(path, 1, 1, 7, 1, nullptr, nullptr));
        // The loop is 10 deep, just within the 6 + 4 steps still expanded, so its arrival replaces
        // the direct one.
        EXPECT_EQ(path.GetCount(), 11) << "the road loop, 10 steps";
        // Nine steps enter road squares at a quarter each and the last enters the plain target:
        // 3.25 against 6 for the corridor.
        EXPECT_FLOAT_EQ(PathCost(map.grid, path), 9 * 0.25f + 1.0f);
    }
    {
        MapGrid map({
            "#########",
            "#.......#",
            "#R#####R#",
            "#R#####R#",
            "#RRRRRRR#",
            "#########",
        });
        PathSearch search(map.grid);
        Array<Vector2> path;
        ASSERT_TRUE(search.SearchPath(path, 1, 1, 7, 1, nullptr, nullptr));
        // This loop would cost 11 * 0.25 + 1 = 3.75, still less than 6. It loses by depth alone:
        // 12 is more than 6 + 4.
        EXPECT_EQ(Points(path), Expect({{7, 1}, {6, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}}))
            << "the 12-step road loop lies beyond the look-ahead";
    }
}

TEST(PathSearchTargets, ABlockedTargetIsEnteredFromASideNeverDiagonally)
{
    RoadPriorityGuard priority(1.66f);
    MapGrid map({
        "#...",
        "....",
        "..B.",
        "....",
    });
    PathSearch search(map.grid);
    Array<Vector2> path;
    ASSERT_TRUE(search.SearchPath(path, 1, 1, 2, 2, nullptr, nullptr));
    // The target square is exempt from the passable test, but only for a straight last step. The
    // ways through (1,2) and (2,1) both cost 2, so this also fixes which of two equal ways is
    // taken.
    EXPECT_EQ(Points(path), Expect({{2, 2}, {1, 2}, {1, 1}}));

    // With all four sides closed only diagonals are left: no way in.
    MapGrid closed({
        "#....",
        "..#..",
        ".#B#.",
        "..#..",
        ".....",
    });
    // A PathSearch is tied to the grid it was built with, so each map gets its own.
    PathSearch closedSearch(closed.grid);
    path.RemoveAll();
    EXPECT_FALSE(closedSearch.SearchPath(path, 1, 1, 2, 2, nullptr, nullptr));
    // A failed SearchPath leaves no points behind, whereas a failed FindPath still hands back the
    // target.
    EXPECT_TRUE(path.IsEmpty());
}

TEST(PathSearchTargets, DiagonalsNeedBothSideSquaresFree)
{
    RoadPriorityGuard priority(1.66f);
    MapGrid bothBlocked({
        "#.#",
        "..#",
        "##.",
    });
    PathSearch search(bothBlocked.grid);
    Array<Vector2> path;
    // Both (2,1) and (1,2) are walls, so the free target touches the start at a corner only and
    // can't be entered.
    EXPECT_FALSE(search.SearchPath(path, 1, 1, 2, 2, nullptr, nullptr));

    MapGrid oneBlocked({
        "#.#",
        "...",
        "##.",
    });
    PathSearch second(oneBlocked.grid);
    ASSERT_TRUE(second.SearchPath(path, 1, 1, 2, 2, nullptr, nullptr));
    // Opening (2,1) gives a way round but does not free the diagonal, since (1,2) is still a wall.
    EXPECT_EQ(Points(path), Expect({{2, 2}, {2, 1}, {1, 1}}));
    // The corner may not be cut by the simplification either.
    second.SimplifyGridPath(path, 0, nullptr, nullptr);
    // The two ends lie on one diagonal, so a simplification that looked at direction alone would
    // drop (2,1) and lead through the corner at (1,2).
    EXPECT_EQ(path.GetCount(), 3);

    MapGrid open({
        "#..",
        "...",
        "...",
    });
    PathSearch third(open.grid);
    path.RemoveAll();
    ASSERT_TRUE(third.SearchPath(path, 1, 1, 2, 2, nullptr, nullptr));
    EXPECT_EQ(Points(path), Expect({{2, 2}, {1, 1}}));
}

TEST(PathSearchFind, StartAndTargetInOneSquareGiveTheTargetAlone)
{
    LevelGrid grid(4, 4);
    PathSearch search(grid);
    Array<Vector2> path;
    // ScreenAt takes grid coordinates with fractions. Both points lie in square (2,1), and the
    // result must be the exact point asked for, not the centre of the square.
    Vector2 to = ScreenAt(grid, 2.8f, 1.1f);
    EXPECT_TRUE(search.FindPath(path, ScreenAt(grid, 2.2f, 1.7f), to, nullptr, nullptr));
    ASSERT_EQ(path.GetCount(), 1);
    EXPECT_EQ(path[0], to);
}

TEST(PathSearchFind, UnreachableAndBlockedTargetsGiveFalseAndTheTarget)
{
    RoadPriorityGuard priority(1.66f);
    MapGrid map({
        "#....#...",
        "..AA.#...",
        "..AA.#...",
        ".....#...",
    });
    PathSearch search(map.grid);
    Vector2 from = CentreOf(map.grid, 0, 3);

    struct Case
    {
        const char* what;
        Vector2 to;
    } cases[] = {
        {"behind the wall", CentreOf(map.grid, 7, 2)},
        {"inside a building", CentreOf(map.grid, 3, 2)},
        {"on a forbidden square", CentreOf(map.grid, 5, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Array<Vector2> path;
        // False comes with a path of one point, the target as given. A caller must therefore go by
        // the return value: a path that isn't empty does not mean that a way was found.
        EXPECT_FALSE(search.FindPath(path, from, c.to, nullptr, nullptr));
        ASSERT_EQ(path.GetCount(), 1);
        EXPECT_EQ(path[0], c.to);
    }

    // A cut-off area is blocked even without a wall in the way.
    map.grid.GetSquare(8, 3)->area = 0;
    // Row 3 is open all the way from (0,3) to (4,3), so it is the area value and not a barrier
    // that refuses this target.
    map.grid.GetSquare(4, 3)->area = 2;
    Array<Vector2> path;
    EXPECT_FALSE(search.FindPath(path, from, CentreOf(map.grid, 4, 3), nullptr, nullptr));
    EXPECT_EQ(path.GetCount(), 1);
}

TEST(PathSearchFind, TheNamedBuildingsMayBeCrossed)
{
    RoadPriorityGuard priority(1.66f);
    MapGrid map({
        "#......",
        ".AA.BB.",
        ".AA.BB.",
        ".......",
    });
    FakeBuilding& a = map.BuildingOf('A');
    FakeBuilding& b = map.BuildingOf('B');
    PathSearch search(map.grid);
    Vector2 from = CentreOf(map.grid, 1, 1);
    // The start lies inside A and the target inside B, so the outcome depends on which buildings
    // are passed along as crossable.
    Vector2 to = CentreOf(map.grid, 5, 2);

    Array<Vector2> path;
    EXPECT_FALSE(search.FindPath(path, from, to, &a, nullptr)) << "B blocks its square";
    path.RemoveAll();
    EXPECT_TRUE(search.FindPath(path, from, to, &a, &b));
    EXPECT_EQ(path[0], to);
    path.RemoveAll();
    // The two building arguments are interchangeable: the order in which they are named makes no
    // difference.
    EXPECT_TRUE(search.FindPath(path, from, to, &b, &a));

    b.walkable = true;
    path.RemoveAll();
    // With B walkable no building has to be named. The start is still inside A, which is neither
    // walkable nor named here, so a walker may leave a blocked square.
    EXPECT_TRUE(search.FindPath(path, from, to, nullptr, nullptr));
}

TEST(PathSearchFind, WaypointsAreJitteredSquareCentresInWalkingOrder)
{
    RoadPriorityGuard priority(1.66f);
    MapGrid map({
        "#########",
        "#.......#",
        "#.#####.#",
        "#.#.#.#.#",
        "#.#.#.#.#",
        "#...#...#",
        "#########",
    });
    PathSearch search(map.grid);
    // Both points are off the centres of their squares, so that the exact target can be told from
    // a jittered centre.
    Vector2 from = ScreenAt(map.grid, 3.3f, 3.6f);
    Vector2 to = ScreenAt(map.grid, 5.9f, 3.05f);
    // The waypoints are shifted at random. Fixed seeds make a failure repeatable, and ten of them
    // try different shifts.
    for (uint32_t seed = 1; seed <= 10; ++seed)
    {
        SeedRandom(seed);
        Array<Vector2> path;
        ASSERT_TRUE(search.FindPath(path, from, to, nullptr, nullptr));
        // The corners of the corridor, target first, without the start:
        // (5,5) (7,5) (7,1) (1,1) (1,5) (3,5).
        ASSERT_EQ(path.GetCount(), 7) << "seed " << seed;
        EXPECT_EQ(path[0], to);
        const IntPoint corners[] = {{5, 5}, {7, 5}, {7, 1}, {1, 1}, {1, 5}, {3, 5}};
        // Index 0 is the exact target and is not jittered, so the corners start at index 1 and
        // corners[i - 1] belongs to path[i].
        for (int i = 1; i < path.GetCount(); ++i)
        {
            Vector2 grid = map.grid.ScreenToGrid(path[i].x, path[i].y);
            IntPoint square = corners[i - 1];
            // A shift may be up to a quarter of a square on each axis; the extra 0.0001 takes up
            // the rounding of the trip to screen coordinates and back.
            EXPECT_LE(std::fabs(grid.x - (square.x + 0.5f)), 0.2501f) << i;
            EXPECT_LE(std::fabs(grid.y - (square.y + 0.5f)), 0.2501f) << i;
        }
        // The walk from the start to the last point and on to the target
        // crosses no wall.
        for (int i = path.GetCount() - 1; i > 0; --i)
        {
            Vector2 a = map.grid.ScreenToGrid(path[i].x, path[i].y);
            Vector2 b = map.grid.ScreenToGrid(path[i - 1].x, path[i - 1].y);
            // GetStraightWalkCost works in grid coordinates, hence the conversion above. It gives
            // -1 for a blocked walk, so a positive cost shows that the jitter did not push the leg
            // into a wall.
            EXPECT_GT(search.GetStraightWalkCost(a, b, nullptr, nullptr), 0.0f) << i;
        }
    }
}

TEST(PathSearchFind, SmoothingCutsCornersInTheOpen)
{
    RoadPriorityGuard priority(1.66f);
    LevelGrid grid(12, 12);
    PathSearch search(grid);
    SeedRandom(3);
    Array<Vector2> path;
    Vector2 to = CentreOf(grid, 9, 4);
    ASSERT_TRUE(search.FindPath(path, CentreOf(grid, 2, 8), to, nullptr, nullptr));
    // On the grid this way needs four diagonal and three straight steps, and so at least one bend.
    // The smoothing removes it, because nothing stands in the way of the straight line.
    ASSERT_EQ(path.GetCount(), 1) << "a straight walk straight to the target";
    EXPECT_EQ(path[0], to);
}

TEST(PathSearchFind, PathsOnTheLevelGridStayOnWalkableSquares)
{
    RoadPriorityGuard priority(1.66f);
    LevelGrid grid;
    // A wall in column 12 from row 5 to row 19, with the start three columns to its left and the
    // target three to its right, both in row 12.
    for (int row = 5; row < 20; ++row)
        grid.GetSquare(12, row)->forbidden = true;
    PathSearch search(grid);
    SeedRandom(11);
    Array<Vector2> path;
    ASSERT_TRUE(
        search.FindPath(path, CentreOf(grid, 9, 12), CentreOf(grid, 15, 12), nullptr, nullptr));
    // A single point would be the target alone, which means a straight walk through the wall.
    ASSERT_GE(path.GetCount(), 2) << "the wall must be walked round";
    for (const Vector2& p : path)
    {
        // FindPath returns screen points, so the square is looked up by point and not by column
        // and row.
        const LevelSquare* square = grid.GetSquareAtPoint(p);
        EXPECT_TRUE(PathSearch::IsPassable(*square, nullptr, nullptr));
        EXPECT_TRUE(square->onScreen);
    }
}

TEST(PathSearchSafety, PointsFarOffTheGridAreSearchedFromTheNearestNode)
{
    RoadPriorityGuard priority(1.66f);
    LevelGrid grid(8, 8);
    PathSearch search(grid);
    Vector2 to = CentreOf(grid, 5, 5);
    // Values such as 1e12 and -3e9 don't fit a 32-bit int, and converting a float that is out of
    // range is undefined in C++. They have to be limited before they become a column or row.
    const Vector2 starts[] = {ScreenAt(grid, -1e9f, 2.5f), ScreenAt(grid, 3.5f, 1e12f),
                              ScreenAt(grid, -3e9f, -3e9f)};
    for (const Vector2& from : starts)
    {
        Array<Vector2> path;
        EXPECT_TRUE(search.FindPath(path, from, to, nullptr, nullptr));
        ASSERT_FALSE(path.IsEmpty());
        EXPECT_EQ(path[0], to);
    }
    // A target far away falls on square 0, which is forbidden.
    Array<Vector2> path;
    // Far points are treated differently at the two ends: a far start is still searched from,
    // while a far target is refused and comes back as the only point.
    EXPECT_FALSE(search.FindPath(path, to, ScreenAt(grid, 1e10f, -1e10f), nullptr, nullptr));
    EXPECT_EQ(path.GetCount(), 1);
}

TEST(PathSearchCost, StraightWalksArePricedPieceByPiece)
{
    RoadPriorityGuard priority(2.0f);
    LevelGrid grid(6, 4);
    PathSearch search(grid);
    // Pieces of 0.5, 1, 1 and 0.5 in the squares 0 to 3. Priority 2 makes a road square cost half,
    // but there is no road yet.
    EXPECT_FLOAT_EQ(search.GetStraightWalkCost({0.5f, 1.5f}, {3.5f, 1.5f}, nullptr, nullptr), 3.0f);
    EXPECT_FLOAT_EQ(search.GetStraightWalkCost({1.5f, 1.5f}, {3.5f, 3.5f}, nullptr, nullptr),
                    2.0f * std::sqrt(2.0f));
    // A walk of no length costs 0, which is a valid result. Only a negative value means blocked.
    EXPECT_FLOAT_EQ(search.GetStraightWalkCost({2.5f, 2.5f}, {2.5f, 2.5f}, nullptr, nullptr), 0.0f);
    // Moving down from a boundary: the first piece is empty, then whole squares.
    EXPECT_FLOAT_EQ(search.GetStraightWalkCost({3.0f, 1.5f}, {0.5f, 1.5f}, nullptr, nullptr), 2.5f);

    grid.SetRoad(grid.GetSquare(2, 1), true);
    // Square (2,1) is crossed in full and now costs 0.5 in place of 1: 0.5 + 1 + 0.5 + 0.5.
    EXPECT_FLOAT_EQ(search.GetStraightWalkCost({0.5f, 1.5f}, {3.5f, 1.5f}, nullptr, nullptr), 2.5f);

    // The first and the last piece are never tested; the ones between are.
    grid.GetSquare(0, 1)->forbidden = true;
    grid.GetSquare(3, 1)->forbidden = true;
    EXPECT_GT(search.GetStraightWalkCost({0.5f, 1.5f}, {3.5f, 1.5f}, nullptr, nullptr), 0.0f);
    EXPECT_GT(search.GetStraightWalkCost({3.0f, 1.5f}, {0.5f, 1.5f}, nullptr, nullptr), 0.0f);
    // Square (2,1) lies between the ends in both directions, so now both walks are refused.
    grid.GetSquare(2, 1)->forbidden = true;
    EXPECT_FLOAT_EQ(search.GetStraightWalkCost({0.5f, 1.5f}, {3.5f, 1.5f}, nullptr, nullptr),
                    -1.0f);
    EXPECT_FLOAT_EQ(search.GetStraightWalkCost({3.0f, 1.5f}, {0.5f, 1.5f}, nullptr, nullptr),
                    -1.0f);

    // Points far off the grid end in bounded time.
    float far = search.GetStraightWalkCost({-1e9f, 3e8f}, {1e9f, -2e9f}, nullptr, nullptr);
    (void)far;
}

TEST(PathSearchCost, PathLengths)
{
    Array<Vector2> path;
    EXPECT_FLOAT_EQ(PathSearch::GetPathLength(path), 0.0f);
    // Without points there is nothing to measure from, so the result is 0 and not the distance
    // from the origin.
    EXPECT_FLOAT_EQ(PathSearch::GetPathLengthTo(path, {5, 5}), 0.0f);
    path.Add({0, 0});
    EXPECT_FLOAT_EQ(PathSearch::GetPathLength(path), 0.0f);
    EXPECT_FLOAT_EQ(PathSearch::GetPathLengthTo(path, {3, 4}), 5.0f);
    path.Add({3, 4});
    path.Add({3, 6});
    EXPECT_FLOAT_EQ(PathSearch::GetPathLength(path), 7.0f);
    // The extra leg starts at the last point added: 5 + 2 along the path, then 4 from (3,6) to
    // (3,10).
    EXPECT_FLOAT_EQ(PathSearch::GetPathLengthTo(path, {3, 10}), 11.0f);
}

TEST(PathSearchSafety, ARoadPriorityThatIsNotPositiveMeansNoPreference)
{
    // Dividing by zero has no usable result, and a negative factor would make every lap of a road
    // ring cheaper than the one before. NaN needs its own case because it fails every comparison,
    // so a test for <= 0 would not catch it.
    for (float bad : {0.0f, -1.66f, std::nanf("")})
    {
        RoadPriorityGuard priority(bad);
        EXPECT_FLOAT_EQ(PathSearch::GetRoadFactor(), 1.0f);
        MapGrid map({
            "#........",
            ".RRRRRRR.",
            ".R.....R.",
            ".RRRRRRR.",
        });
        PathSearch search(map.grid);
        Array<Vector2> path;
        ASSERT_TRUE(search.SearchPath(path, 0, 2, 8, 2, nullptr, nullptr));
        // Eight straight steps along row 2 at 1 each: the ring of roads gives neither a gain nor a
        // loss.
        EXPECT_FLOAT_EQ(PathCost(map.grid, path), 8.0f);
        EXPECT_LE(search.GetLastQueueLength(), search.GetQueueLimit());
    }
}

TEST(PathSearchSafety, ALargeGridIsSearchedWithinTheQueueLimit)
{
    RoadPriorityGuard priority(1.66f);
    LevelGrid grid(256, 256);
    // Roads on every third row and column: many cheaper ways to re-enter.
    for (int row = 0; row < 256; ++row)
        for (int column = 0; column < 256; ++column)
            if (row % 3 == 0 || column % 3 == 0)
                grid.SetRoad(grid.GetSquare(column, row), true);
    PathSearch search(grid);
    Array<Vector2> path;
    ASSERT_TRUE(search.SearchPath(path, 1, 1, 254, 250, nullptr, nullptr));
    // A square can enter the queue again when a cheaper way to it is found, so the length is not
    // bounded by the number of squares alone. This grid has many such ways and must still stay
    // within the limit.
    EXPECT_LE(search.GetLastQueueLength(), search.GetQueueLimit());
    // The look-ahead is short, so the way found need not be the cheapest of
    // all, but it uses the roads: far cheaper than the best way over plain
    // ground (249 diagonal and 4 straight steps).
    float cost = PathCost(grid, path);
    // No valid way can cost less than the Dijkstra result, so a lower value would mean a step that
    // breaks the rules. The tolerance is wider than on the small map because hundreds of float
    // steps are added up.
    EXPECT_GE(cost, CheapestCost(grid, {1, 1}, {254, 250}) - 1e-2f);
    // Plain ground would cost about 356, so the limit is about 285.
    EXPECT_LT(cost, 0.8f * (249 * 1.41421356f + 4));
}

} // namespace
