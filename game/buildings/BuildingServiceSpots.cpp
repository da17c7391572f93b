// Where the visitors of a leisure building wait: a line of squares along the
// road beside it (front and right, or front and left, then on along the
// road), or, with no such road, the longer run of free squares around it.
// Each square holds two spots, entered from the side the queue comes from.
#include "game/buildings/Building.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelScreen.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace
{

// How many squares the queue follows the road beyond the building's sides.
constexpr int kQueueWalkSteps = 5;

class SpotGrid
{
public:
    explicit SpotGrid(LevelGrid& grid) : grid(grid) {}

    bool IsRoad(int column, int row) const
    {
        const LevelSquare* square = grid.FindSquare(column, row);
        return square != nullptr && square->HasRoad();
    }
    // A square a visitor may stand on when no road leads past the building.
    bool IsFree(int column, int row) const
    {
        const LevelSquare* square = grid.FindSquare(column, row);
        return square != nullptr && square->area < 1 && square->building == nullptr &&
               !square->forbidden;
    }

private:
    LevelGrid& grid;
};

// A straight run of squares from (column, row), `count` steps of (dx, dy).
struct Leg
{
    int column;
    int row;
    int dx;
    int dy;
    int count;
};

bool AllRoads(const SpotGrid& grid, const Leg& leg)
{
    for (int i = 0; i < leg.count; ++i)
        if (!grid.IsRoad(leg.column + i * leg.dx, leg.row + i * leg.dy))
            return false;
    return true;
}

void AppendLeg(std::vector<IntPoint>& squares, const Leg& leg)
{
    for (int i = 0; i < leg.count; ++i)
        squares.push_back(IntPoint(leg.column + i * leg.dx, leg.row + i * leg.dy));
}

// Follows the road on from the last square of the line, preferring right,
// then up, then left, then down, never turning straight back.
void WalkRoad(const SpotGrid& grid, std::vector<IntPoint>& squares, IntPoint from)
{
    enum Move
    {
        Right,
        Up,
        Left,
        Down
    };
    Move last = Up;
    for (int step = 0; step < kQueueWalkSteps; ++step)
    {
        if (last != Left && grid.IsRoad(from.x + 1, from.y))
        {
            last = Right;
            ++from.x;
        }
        else if (last != Down && grid.IsRoad(from.x, from.y - 1))
        {
            last = Up;
            --from.y;
        }
        else if (last != Right && grid.IsRoad(from.x - 1, from.y))
        {
            last = Left;
            --from.x;
        }
        else if (last != Up && grid.IsRoad(from.x, from.y + 1))
        {
            last = Down;
            ++from.y;
        }
        else
            break;
        squares.push_back(from);
    }
}

// A run of free squares round the footprint: along the first leg, skipping
// squares that are not free until the first free one; only when the whole
// first leg was taken does it go on round the corners, each leg ending the
// run at its first square that is not free.
std::vector<IntPoint> FreeRun(const SpotGrid& grid, const Leg (&legs)[4])
{
    std::vector<IntPoint> run;
    int taken = 0;
    bool started = false;
    for (int i = 0; i < legs[0].count; ++i)
    {
        const int column = legs[0].column + i * legs[0].dx;
        const int row = legs[0].row + i * legs[0].dy;
        if (!grid.IsFree(column, row))
        {
            if (started)
                return run;
            continue;
        }
        started = true;
        run.push_back(IntPoint(column, row));
        ++taken;
    }
    if (taken != legs[0].count)
        return run;
    for (int leg = 1; leg < 4; ++leg)
        for (int i = 0; i < legs[leg].count; ++i)
        {
            const int column = legs[leg].column + i * legs[leg].dx;
            const int row = legs[leg].row + i * legs[leg].dy;
            if (!grid.IsFree(column, row))
                return run;
            run.push_back(IntPoint(column, row));
        }
    return run;
}

// The point of a square on its side towards a neighbouring square.
Vector2 SidePoint(const LevelScreen& level, IntPoint square, IntPoint towards)
{
    float dx = 0.5f;
    float dy = 0.5f;
    const int stepX = towards.x - square.x;
    const int stepY = towards.y - square.y;
    if (std::abs(stepX) >= std::abs(stepY))
        dx = stepX < 0 ? 0.25f : 0.75f;
    else
        dy = stepY < 0 ? 0.25f : 0.75f;
    return level.GetGrid().GridToScreen(static_cast<float>(square.x) + dx,
                                        static_cast<float>(square.y) + dy);
}

// The square mirrored through `square` from `other`: the side opposite.
IntPoint Opposite(IntPoint square, IntPoint other)
{
    return IntPoint(2 * square.x - other.x, 2 * square.y - other.y);
}

} // namespace

void Building::ComputeServiceSpots(LevelScreen& onLevel)
{
    for (GridBuilding* standing : onLevel.GetBuildings())
    {
        auto* building = dynamic_cast<Building*>(standing);
        // A building cut off from the main building keeps the spots it had.
        if (building == nullptr || ServedWishEffect(building->type) == 0 ||
            building->anchorSquare == nullptr || !building->BordersArea(0))
            continue;
        building->ComputeOwnServiceSpots();
    }
}

void Building::ComputeOwnServiceSpots()
{
    serviceSpots.RemoveAll();
    if (level == nullptr || anchorSquare == nullptr)
        return;
    const SpotGrid grid(level->GetGrid());
    int c = anchorSquare->column;
    int r = anchorSquare->row;
    int w = footprintWidth;
    int h = footprintHeight;
    // The Cauldron's pot stands at its anchor's corner: its queue keeps
    // clear of the square before it.
    if (type == BuildingType::Cauldron)
    {
        --c;
        --r;
        ++w;
        ++h;
    }

    std::vector<IntPoint> squares;
    if (AllRoads(grid, {c, r + h, 1, 0, w + 1}) && AllRoads(grid, {c + w, r, 0, 1, h}))
    {
        AppendLeg(squares, {c, r + h, 1, 0, w + 1});
        AppendLeg(squares, {c + w, r + h - 1, 0, -1, h});
        WalkRoad(grid, squares, IntPoint(c + w, r));
    }
    else if (AllRoads(grid, {c, r + h, 1, 0, w}) && AllRoads(grid, {c - 1, r, 0, 1, h + 1}))
    {
        AppendLeg(squares, {c + w - 1, r + h, -1, 0, w});
        AppendLeg(squares, {c - 1, r + h, 0, -1, h + 1});
        WalkRoad(grid, squares, IntPoint(c - 1, r));
    }
    else
    {
        const Leg clockwise[4] = {{c, r + h, 1, 0, w + 1},
                                  {c + w, r + h - 1, 0, -1, h + 1},
                                  {c + w - 1, r - 1, -1, 0, w + 1},
                                  {c - 1, r, 0, 1, h + 1}};
        const Leg anticlockwise[4] = {{c + w - 1, r + h, -1, 0, w + 1},
                                      {c - 1, r + h - 1, 0, -1, h + 1},
                                      {c, r - 1, 1, 0, w + 1},
                                      {c + w, r, 0, 1, h + 1}};
        std::vector<IntPoint> p = FreeRun(grid, clockwise);
        std::vector<IntPoint> q = FreeRun(grid, anticlockwise);
        squares = q.size() > p.size() ? std::move(q) : std::move(p);
    }

    if (squares.size() == 1)
    {
        const IntPoint only = squares.front();
        const bool fromLeft = only.x == anchorSquare->column;
        const IntPoint left(only.x - 1, only.y);
        const IntPoint right(only.x + 1, only.y);
        serviceSpots.Add(SidePoint(*level, only, fromLeft ? left : right));
        serviceSpots.Add(SidePoint(*level, only, fromLeft ? right : left));
        return;
    }
    const size_t count = squares.size();
    for (size_t i = 0; i < count; ++i)
    {
        const IntPoint here = squares[i];
        const IntPoint from = i > 0 ? squares[i - 1] : Opposite(here, squares[i + 1]);
        const IntPoint to = i + 1 < count ? squares[i + 1] : Opposite(here, squares[i - 1]);
        serviceSpots.Add(SidePoint(*level, here, from));
        serviceSpots.Add(SidePoint(*level, here, to));
    }
}
