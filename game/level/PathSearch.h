#pragma once
// The walkers' path search on the level grid: a breadth-first search with
// cost relaxation over the navigation nodes that prefers roads, followed by
// two simplification passes and a small random jitter so that walkers do not
// all tread the same line. Two buildings may be named that the walker may
// cross (typically the one it leaves and the one it goes to).
//
// A path is an Array of points in reverse walking order: element 0 is the
// target, the last element the first waypoint; the start is not in it.
#include "framework/core/Array.h"
#include "framework/core/Vector2.h"
#include "game/level/LevelGrid.h"

class PathSearch
{
public:
    // The grid must outlive the search; the search keeps its own queue and
    // reuses the grid's navigation nodes.
    explicit PathSearch(LevelGrid& grid);

    PathSearch(const PathSearch&) = delete;
    PathSearch& operator=(const PathSearch&) = delete;

    // Screen points in, screen waypoints out (appended; callers pass an
    // empty path). True with the path, or false with the path [to] when the
    // target cannot be reached. The same start and target square gives [to]
    // and true.
    bool FindPath(Array<Vector2>& path, Vector2 from, Vector2 to, const GridBuilding* passA,
                  const GridBuilding* passB);

    // The grid search: appends grid points from the target back to the start,
    // the start once. A start equal to the target is no search: false.
    bool SearchPath(Array<Vector2>& path, int fromColumn, int fromRow, int toColumn, int toRow,
                    const GridBuilding* passA, const GridBuilding* passB);
    // Drops points on a straight line or on a free diagonal (whole grid points).
    void SimplifyGridPath(Array<Vector2>& path, int index, const GridBuilding* passA,
                          const GridBuilding* passB);
    // Drops points that a straight walk can skip at no extra cost.
    void SmoothPath(Array<Vector2>& path, int index, const GridBuilding* passA,
                    const GridBuilding* passB);
    // Cost of walking straight from a to b (grid coordinates), or -1 when a
    // square after the first is blocked.
    float GetStraightWalkCost(Vector2 a, Vector2 b, const GridBuilding* passA,
                              const GridBuilding* passB) const;

    // Sum of the distances between consecutive points (0 below two points).
    static float GetPathLength(const Array<Vector2>& path);
    // The walk still ahead of a walker standing at point: 0 for an empty
    // path, else the path's length plus the distance from its last point.
    static float GetPathLengthTo(const Array<Vector2>& path, Vector2 point);

    // Whether a walk that may cross passA and passB may enter the square.
    static bool IsPassable(const LevelSquare& square, const GridBuilding* passA,
                           const GridBuilding* passB);
    // 1 / the balance value "MoveToRoadPriority": the cost of entering a road
    // square. A value that is not a positive number gives 1 (no preference).
    static float GetRoadFactor();

    // The queue never holds more entries than this; a search that would need
    // more stops with what it has found.
    int GetQueueLimit() const { return queueLimit; }
    // Queue entries used by the last grid search (for measurements).
    int GetLastQueueLength() const { return lastQueueLength; }

private:
    bool IsDiagonalFree(Vector2 from, Vector2 to, const GridBuilding* passA,
                        const GridBuilding* passB);

    LevelGrid& grid;
    Array<SearchQueueEntry> searchQueue;
    int queueLimit = 0;
    int lastQueueLength = 0;
};
