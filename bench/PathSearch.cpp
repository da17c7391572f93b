// The walkers' path search: time per search on the level's own grid (725
// squares) and on larger generated grids, with walls, gaps and roads, for the
// grid search alone and for the whole FindPath (simplification, jitter,
// smoothing). Also the deepest queue a search needed against its limit.
// Figures only.
#include "game/level/PathSearch.h"
#include "framework/core/Random.h"
#include "game/level/LevelGrid.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
struct Trip
{
    IntPoint from, to;
};

// Walls every eighth column with a gap at a random row, roads every fifth
// row, and one square in forty forbidden at random; border squares stay free
// so that most trips can be made.
void Generate(LevelGrid& grid)
{
    const int w = grid.GetWidth();
    const int h = grid.GetHeight();
    for (int column = 4; column < w - 1; column += 8)
    {
        int gap = 1 + RandomInt(h - 2);
        for (int row = 0; row < h; ++row)
            if (row != gap && row != gap + 1)
                grid.GetSquare(column, row)->forbidden = true;
    }
    for (int row = 2; row < h; row += 5)
        for (int column = 0; column < w; ++column)
            if (!grid.GetSquare(column, row)->forbidden)
                grid.SetRoad(grid.GetSquare(column, row), true);
    for (int i = 0; i < w * h / 40; ++i)
    {
        LevelSquare* s = grid.GetSquare(RandomInt(w), RandomInt(h));
        if (!s->HasRoad())
            s->forbidden = true;
    }
    grid.GetSquare(0, 0)->forbidden = true;
}

std::vector<Trip> Trips(LevelGrid& grid, int count)
{
    std::vector<Trip> trips;
    while (static_cast<int>(trips.size()) < count)
    {
        IntPoint a(RandomInt(grid.GetWidth()), RandomInt(grid.GetHeight()));
        IntPoint b(RandomInt(grid.GetWidth()), RandomInt(grid.GetHeight()));
        if (grid.GetSquare(a.x, a.y)->forbidden || grid.GetSquare(b.x, b.y)->forbidden || a == b)
            continue;
        trips.push_back({a, b});
    }
    return trips;
}

void Measure(const char* name, LevelGrid& grid, int count)
{
    PathSearch search(grid);
    std::vector<Trip> trips = Trips(grid, count);
    Array<Vector2> path;
    int found = 0;
    int deepest = 0;
    double points = 0;

    auto start = std::chrono::steady_clock::now();
    for (const Trip& t : trips)
    {
        path.RemoveAll();
        if (search.SearchPath(path, t.from.x, t.from.y, t.to.x, t.to.y, nullptr, nullptr))
            ++found;
        if (search.GetLastQueueLength() > deepest)
            deepest = search.GetLastQueueLength();
    }
    std::chrono::duration<double, std::micro> searchTime = std::chrono::steady_clock::now() - start;

    start = std::chrono::steady_clock::now();
    for (const Trip& t : trips)
    {
        path.RemoveAll();
        Vector2 from = grid.GridToScreen(t.from.x + 0.5f, t.from.y + 0.5f);
        Vector2 to = grid.GridToScreen(t.to.x + 0.5f, t.to.y + 0.5f);
        search.FindPath(path, from, to, nullptr, nullptr);
        points += path.GetCount();
    }
    std::chrono::duration<double, std::micro> findTime = std::chrono::steady_clock::now() - start;

    std::printf("%-28s %6d nodes  SearchPath %9.1f us/search  FindPath %9.1f us/path  "
                "found %3d/%d  waypoints %.1f  deepest queue %d of %d\n",
                name, grid.GetSquareCount(), searchTime.count() / count, findTime.count() / count,
                found, count, points / count, deepest, search.GetQueueLimit());
}
} // namespace

int main()
{
    SeedRandom(12345);
    {
        LevelGrid grid; // the level's own 25 x 29 grid, fitted round the screen
        Generate(grid);
        Measure("level grid 25x29", grid, 2000);
    }
    {
        LevelGrid grid(64, 64);
        Generate(grid);
        Measure("generated 64x64", grid, 500);
    }
    {
        LevelGrid grid(256, 256);
        Generate(grid);
        Measure("generated 256x256", grid, 40);
    }
    {
        LevelGrid grid(LevelGrid::MaxSide, LevelGrid::MaxSide);
        Generate(grid);
        Measure("generated 512x512", grid, 10);
    }
    return 0;
}
