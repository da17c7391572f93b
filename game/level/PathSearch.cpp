#include "game/level/PathSearch.h"

#include "framework/core/Log.h"
#include "framework/core/MathUtils.h"
#include "framework/core/Random.h"
#include "game/app/common/Balance.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr float Sqrt2 = 1.41421356f;

// Neighbour order of the search (column step, row step): the four sides
// first, then the diagonals. Ties between equally cheap ways go to the
// earlier direction, so the order is part of the result.
constexpr int Directions[8][2] = {{0, 1}, {1, 0},   {0, -1}, {-1, 0},
                                  {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};

// Relaxation can enter a node again each time a cheaper way is found; with
// positive costs this ends, but a queue of this many entries per node is far
// more than any real grid needs and keeps a pathological one bounded.
constexpr int QueueEntriesPerNode = 16;

float Fraction(float v)
{
    return v - std::trunc(v);
}

float RoadCost(const NavNode& node, float roadFactor)
{
    return node.square->HasRoad() ? roadFactor : 1.0f;
}
} // namespace

PathSearch::PathSearch(LevelGrid& grid) : grid(grid)
{
    int nodes = grid.GetSquareCount();
    queueLimit = nodes * QueueEntriesPerNode;
    searchQueue.SetGrowBy(nodes);
    searchQueue.SetSize(nodes);
}

float PathSearch::GetRoadFactor()
{
    float priority = Balance::MoveToRoadPriority;
    if (priority > 0.0f && std::isfinite(priority))
        return 1.0f / priority;
    // A zero or negative priority would give free or negative steps, and the
    // relaxation would then never settle.
    static bool logged = false;
    if (!logged)
    {
        LogPrintf("warning: MoveToRoadPriority %f is not a positive number, roads are not "
                  "preferred\n",
                  priority);
        logged = true;
    }
    return 1.0f;
}

bool PathSearch::IsPassable(const LevelSquare& square, const GridBuilding* passA,
                            const GridBuilding* passB)
{
    if (square.forbidden || square.area > 0)
        return false;
    const GridBuilding* building = square.building;
    return !building || building == passA || building == passB || building->IsWalkable();
}

bool PathSearch::FindPath(Array<Vector2>& path, Vector2 from, Vector2 to, const GridBuilding* passA,
                          const GridBuilding* passB)
{
    IntPoint start = grid.ScreenToSquareFloor(from.x, from.y);
    IntPoint target = grid.ScreenToSquareFloor(to.x, to.y);
    if (start == target)
    {
        path.Add(to);
        return true;
    }
    if (!IsPassable(*grid.GetSquareAtPoint(to), passA, passB))
    {
        path.Add(to);
        return false;
    }
    if (!SearchPath(path, start.x, start.y, target.x, target.y, passA, passB) ||
        path.GetCount() < 2)
    {
        path.RemoveAll();
        path.Add(to);
        return false;
    }
    SimplifyGridPath(path, 0, passA, passB);

    // The ends become the exact fractional positions; the points between go
    // to their squares' centres, jittered by up to a quarter square.
    path[0] = grid.ScreenToNavPoint(to.x, to.y);
    path.Last() = grid.ScreenToNavPoint(from.x, from.y);
    for (int i = 1; i < path.GetCount() - 1; ++i)
    {
        path[i].x += 0.5f + RandomFloat(-0.25f, 0.25f);
        path[i].y += 0.5f + RandomFloat(-0.25f, 0.25f);
    }
    SmoothPath(path, 0, passA, passB);

    path.RemoveAt(path.GetCount() - 1);
    for (Vector2& point : path)
        point = grid.NavToScreen(point.x, point.y);
    path[0] = to;
    return true;
}

bool PathSearch::SearchPath(Array<Vector2>& path, int fromColumn, int fromRow, int toColumn,
                            int toRow, const GridBuilding* passA, const GridBuilding* passB)
{
    const float roadFactor = GetRoadFactor();
    Array<NavNode>& nodes = grid.GetNavNodes();
    for (NavNode& node : nodes)
    {
        node.visited = false;
        node.cost = 0.0f;
        node.queueIndex = -1;
    }

    NavNode* startNode = grid.GetNavNode(fromColumn, fromRow);
    NavNode* targetNode = grid.GetNavNode(toColumn, toRow);
    const int width = grid.GetWidth();
    const int height = grid.GetHeight();

    searchQueue[0] = SearchQueueEntry{-1, startNode, 0};
    startNode->visited = true;
    startNode->cost = 0.0f;
    startNode->queueIndex = 0;
    int head = 0;
    int tail = 1;
    int found = -1;
    int foundDepth = -1;
    bool full = false;

    while (head < tail && !full)
    {
        // A copy: the queue may grow, and move, while this entry expands.
        const SearchQueueEntry entry = searchQueue[head];
        // Keep looking a little deeper than the first arrival: a longer way
        // along a road may still turn out cheaper.
        if (foundDepth != -1 && entry.depth > foundDepth + 4)
            break;
        NavNode* current = entry.node;
        // Older entries of a node that was improved later are skipped.
        if (current->queueIndex != head)
        {
            ++head;
            continue;
        }
        for (int d = 0; d < 8; ++d)
        {
            int columnStep = Directions[d][0];
            int rowStep = Directions[d][1];
            int column = current->column + columnStep;
            int row = current->row + rowStep;
            if (column < 0 || row < 0 || column >= width || row >= height)
                continue;
            NavNode* next = &nodes[column + row * width];
            bool diagonal = d >= 4;
            float step = RoadCost(*next, roadFactor) * next->weight;
            float cost = current->cost + (diagonal ? Sqrt2 * step : step);
            if (!(cost < next->cost || !next->visited))
                continue;

            bool accept = next->onScreen && IsPassable(*next->square, passA, passB);
            if (accept && diagonal)
            {
                // No cutting corners between two blocked squares.
                const NavNode* alongRow = &nodes[current->column + row * width];
                const NavNode* alongColumn = &nodes[column + current->row * width];
                accept = IsPassable(*alongRow->square, passA, passB) &&
                         IsPassable(*alongColumn->square, passA, passB);
            }
            // A blocked target square (a building's door) can still be
            // entered from a side.
            if (!accept)
                accept = next == targetNode && !diagonal;
            if (!accept)
                continue;

            if (tail >= queueLimit)
            {
                LogPrintf("warning: path search stopped at its queue limit of %i entries\n",
                          queueLimit);
                full = true;
                break;
            }
            if (tail == searchQueue.GetCount())
                searchQueue.Add(SearchQueueEntry{});
            searchQueue[tail] = SearchQueueEntry{head, next, entry.depth + 1};
            next->visited = true;
            next->cost = cost;
            next->queueIndex = tail;
            if (next == targetNode)
            {
                found = tail;
                foundDepth = entry.depth + 1;
            }
            ++tail;
        }
        ++head;
    }
    lastQueueLength = tail;

    if (found == -1)
        return false;
    for (int at = found; searchQueue[at].parent != -1; at = searchQueue[at].parent)
    {
        const NavNode* node = searchQueue[at].node;
        path.Add(Vector2(static_cast<float>(node->column), static_cast<float>(node->row)));
    }
    path.Add(Vector2(static_cast<float>(fromColumn), static_cast<float>(fromRow)));
    return true;
}

void PathSearch::SimplifyGridPath(Array<Vector2>& path, int index, const GridBuilding* passA,
                                  const GridBuilding* passB)
{
    // A loop rather than recursion: a path on a large grid can hold
    // thousands of points.
    int i = index < 0 ? 0 : index;
    while (i + 2 < path.GetCount())
    {
        const Vector2 p0 = path[i];
        const Vector2 p1 = path[i + 1];
        const Vector2 p2 = path[i + 2];
        if ((p2.x == p0.x && p1.x == p0.x) || (p2.y == p0.y && p1.y == p0.y))
        {
            path.RemoveAt(i + 1);
            continue;
        }
        if (std::fabs(Round(p0.x - p2.x)) == std::fabs(Round(p0.y - p2.y)))
        {
            // p0 and p2 lie on one diagonal: p1 may go unless a square beside
            // p2 towards p0 is blocked (the walker would cut its corner).
            int column = TruncateGridCoordinate(p2.x);
            int row = TruncateGridCoordinate(p2.y);
            const NavNode* besideInRow = grid.GetNavNode(column, row + (p0.y > p2.y ? 1 : -1));
            const NavNode* besideInColumn = grid.GetNavNode(column + (p0.x > p2.x ? 1 : -1), row);
            bool blocked = !IsPassable(*besideInRow->square, passA, passB) ||
                           !IsPassable(*besideInColumn->square, passA, passB);
            if (!blocked)
                blocked = !IsDiagonalFree(p0, p2, passA, passB);
            if (blocked)
            {
                ++i;
                continue;
            }
            path.RemoveAt(i + 1);
            continue;
        }
        ++i;
    }
}

bool PathSearch::IsDiagonalFree(Vector2 from, Vector2 to, const GridBuilding* passA,
                                const GridBuilding* passB)
{
    // Two points on one diagonal may be more than one step apart once earlier
    // points were dropped. The squares beside the last step are not enough
    // then: the diagonal could run through a wall or a building further
    // back. Every square on it and beside each of its steps must be free, as
    // the search asks of a single diagonal step.
    int column = TruncateGridCoordinate(from.x);
    int row = TruncateGridCoordinate(from.y);
    int steps = std::abs(TruncateGridCoordinate(to.x) - column);
    if (steps <= 1)
        return true;
    if (steps > grid.GetWidth() + grid.GetHeight())
        return false;
    int columnStep = to.x > from.x ? 1 : -1;
    int rowStep = to.y > from.y ? 1 : -1;
    auto free = [&](int c, int r)
    { return grid.IsInside(c, r) && IsPassable(*grid.GetSquare(c, r), passA, passB); };
    for (int step = 0; step < steps; ++step)
    {
        int nextColumn = column + columnStep;
        int nextRow = row + rowStep;
        if (step < steps - 1 && !free(nextColumn, nextRow))
            return false;
        if (!free(column, nextRow) || !free(nextColumn, row))
            return false;
        column = nextColumn;
        row = nextRow;
    }
    return true;
}

void PathSearch::SmoothPath(Array<Vector2>& path, int index, const GridBuilding* passA,
                            const GridBuilding* passB)
{
    int i = index < 0 ? 0 : index;
    while (i + 2 < path.GetCount())
    {
        float d1 = GetStraightWalkCost(path[i], path[i + 1], passA, passB);
        float d2 = GetStraightWalkCost(path[i + 1], path[i + 2], passA, passB);
        float d3 = GetStraightWalkCost(path[i], path[i + 2], passA, passB);
        if (d1 > 0.0f && d2 > 0.0f && d3 > 0.0f && d3 <= d1 + d2)
        {
            path.RemoveAt(i + 1);
            continue;
        }
        ++i;
    }
}

float PathSearch::GetStraightWalkCost(Vector2 a, Vector2 b, const GridBuilding* passA,
                                      const GridBuilding* passB) const
{
    const float roadFactor = GetRoadFactor();
    const float dirX = b.x > a.x ? 1.0f : 0.0f;
    const float dirY = b.y > a.y ? 1.0f : 0.0f;
    const bool hasX = b.x != a.x;
    const bool hasY = b.y != a.y;

    // A straight segment crosses at most one boundary per whole unit on each
    // axis; the bound also ends the walk for points so far away that adding 1
    // no longer changes a float.
    float crossings = std::ceil(std::fabs(b.x - a.x)) + std::ceil(std::fabs(b.y - a.y)) + 8.0f;
    float gridBound = 4.0f * static_cast<float>(grid.GetWidth() + grid.GetHeight()) + 8.0f;
    int maxPieces = static_cast<int>(crossings < gridBound ? crossings : gridBound);

    float cost = 0.0f;
    Vector2 c = a;
    bool first = true;
    // At the start a distance of 0 is kept: a start on a boundary while
    // moving down gives a first piece of length 0.
    float distX = dirX - Fraction(c.x);
    float distY = dirY - Fraction(c.y);

    auto pieceCost = [&](const Vector2& from, const Vector2& to, bool test) -> float
    {
        NavNode* node = grid.GetNavNode(TruncateGridCoordinate(Min(from.x, to.x)),
                                        TruncateGridCoordinate(Min(from.y, to.y)));
        if (test && !IsPassable(*node->square, passA, passB))
            return -1.0f;
        return Distance(from, to) * RoadCost(*node, roadFactor) * node->weight;
    };

    for (int piece = 0; piece < maxPieces; ++piece)
    {
        Vector2 crossX;
        Vector2 crossY;
        if (hasX)
        {
            crossX.x = c.x + distX;
            crossX.y = a.y + (crossX.x - a.x) * (b.y - a.y) / (b.x - a.x);
        }
        if (hasY)
        {
            crossY.y = c.y + distY;
            crossY.x = a.x + (crossY.y - a.y) * (b.x - a.x) / (b.y - a.y);
        }
        // Not farther from c than the other crossing on both axes, and not
        // beyond b on both axes.
        auto usable = [&](const Vector2& p, const Vector2& other, bool otherExists)
        {
            float px = std::fabs(p.x - c.x);
            float py = std::fabs(p.y - c.y);
            if (otherExists && (px > std::fabs(other.x - c.x) || py > std::fabs(other.y - c.y)))
                return false;
            return px <= std::fabs(b.x - c.x) && py <= std::fabs(b.y - c.y);
        };
        Vector2 cross;
        if (hasX && usable(crossX, crossY, hasY))
            cross = crossX;
        else if (hasY && usable(crossY, crossX, hasX))
            cross = crossY;
        else
            break;

        float part = pieceCost(c, cross, !first);
        if (part < 0.0f)
            return -1.0f;
        cost += part;
        c = cross;
        first = false;
        // Moving down from a boundary steps a whole square.
        distX = dirX - Fraction(c.x);
        if (distX == 0.0f)
            distX = -1.0f;
        distY = dirY - Fraction(c.y);
        if (distY == 0.0f)
            distY = -1.0f;
    }
    return cost + pieceCost(c, b, false);
}

float PathSearch::GetPathLength(const Array<Vector2>& path)
{
    float length = 0.0f;
    for (int i = 1; i < path.GetCount(); ++i)
        length += Distance(path[i - 1], path[i]);
    return length;
}

float PathSearch::GetPathLengthTo(const Array<Vector2>& path, Vector2 point)
{
    if (path.IsEmpty())
        return 0.0f;
    return GetPathLength(path) + Distance(path.Last(), point);
}
