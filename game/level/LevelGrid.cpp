/*
 * Builds a slanted grid of squares with one navigation node each, and converts between its
 * coordinates and screen points. The constructors set the geometry first, because the squares are
 * placed with it, and make the squares before the nodes, which point to them. Roads and level-file
 * marks are then written onto single squares, while UpdateReachableAreas takes the forbidden
 * squares and unwalkable buildings as walls and floods the rest with area numbers. A square and
 * its node share one index, column + row * width, on which the neighbour and flood code rests.
 */
#include "game/level/LevelGrid.h"

#include "framework/core/Log.h"
#include "framework/core/MathUtils.h"
#include "framework/core/Random.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr float ScreenWidth = 1024.0f;
constexpr float ScreenHeight = 768.0f;
constexpr float DegreesPerRadian = 57.295776f;

// Screen strips where nothing may be built: the bottom one is 14 pixels high,
// and the bottom-right corner is where the heads-up display sits.
bool IsInScreenMargin(float x, float y, float boxWidth, float boxHeight)
{
    return y < 60.0f || x < 40.0f || y + boxHeight > 754.0f || x + boxWidth > 1019.0f ||
           (x + boxWidth > 614.0f && y + boxHeight > 640.0f);
}

// A box has to reach at least two pixels into the screen to count as on it: one starting at x 1023
// or ending at y 1 is off.
bool IsOffScreen(float x, float y, float boxWidth, float boxHeight)
{
    return y + boxHeight < 2.0f || x + boxWidth < 2.0f || y > 766.0f || x > 1022.0f;
}

// Sets the square's flag; a square marked so is never built on. False for no
// square (coordinates outside the grid).
bool MarkUnbuildable(LevelSquare* square, bool LevelSquare::*flag)
{
    if (square == nullptr)
        return false;
    // The flag comes as a pointer to member, so both callers share the rule that buildable is
    // cleared along with it.
    square->*flag = true;
    square->buildable = false;
    return true;
}

// All four bounds strict.
bool IsNodeOnScreen(const Vector2& p)
{
    return p.x > -30.0f && p.y > -30.0f && p.x < 1054.0f && p.y < 798.0f;
}

int ClampSide(int side, const char* name)
{
    if (side >= 1 && side <= LevelGrid::MaxSide)
        return side;
    int clamped = Clamp(side, 1, LevelGrid::MaxSide);
    LogPrintf("warning: grid %hs %i is out of range, using %i\n", name, side, clamped);
    return clamped;
}

int ToIntSaturated(double value)
{
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(GridCoordinateLimit))
        return GridCoordinateLimit;
    if (value <= -static_cast<double>(GridCoordinateLimit))
        return -GridCoordinateLimit;
    return static_cast<int>(value);
}
} // namespace

int TruncateGridCoordinate(float value)
{
    return ToIntSaturated(std::trunc(static_cast<double>(value)));
}

int FloorGridCoordinate(float value)
{
    return ToIntSaturated(std::floor(static_cast<double>(value)));
}

LevelGrid::LevelGrid()
{
    SetGeometry();
    MakeSquares(true);
    // Square 0 doubles as the answer for every position outside the grid, so
    // nobody may walk or build there.
    squares[0].forbidden = true;
    MakeNavNodes(true);
    fillStack.SetGrowBy(GetSquareCount());
}

LevelGrid::LevelGrid(int width, int height)
{
    // SetGeometry also works out the fitted width and height. The sides asked for replace them
    // afterwards, while the step vectors and the origin stay those of the level's grid.
    SetGeometry();
    this->width = ClampSide(width, "width");
    this->height = ClampSide(height, "height");
    MakeSquares(false);
    squares[0].forbidden = true;
    MakeNavNodes(false);
    fillStack.SetGrowBy(GetSquareCount());
}

void LevelGrid::SetGeometry()
{
    // A square of 60 units, turned by -25 degrees and seen from 55 degrees.
    const float s = 60.0f;
    const float a = DegToRad(-25.0f);
    const float b = DegToRad(55.0f);

    // The projected steps are rounded to whole pixels (halves away from zero)
    // so that squares tile the screen without seams.
    axisU = Vector2(Round(s * std::cos(a)), Round(std::cos(b) * (s * std::sin(-a))));
    // One column on moves 54 pixels right and 15 down; one row on moves 25 left and 31 down.
    // squareBox, the upright box round one slanted square, is therefore 79 by 46.
    axisV = Vector2(Round(s * std::sin(a)), Round(std::cos(b) * (s * std::cos(a))));
    squareBox =
        Vector2(std::fabs(axisU.x) + std::fabs(axisV.x), std::fabs(axisU.y) + std::fabs(axisV.y));

    // Fit the grid round the screen: the rotated grid must cover the whole
    // screen rectangle, whatever the level's background.
    float lenU = axisU.Length();
    float lenV = axisV.Length();
    float diagonal = std::sqrt(ScreenWidth * ScreenWidth + ScreenHeight * ScreenHeight);
    float p = -std::asin(axisV.x / lenV);
    float q = std::asin(axisU.y / lenU);
    float g = std::asin(ScreenHeight / diagonal);
    float right = 90.0f / DegreesPerRadian;
    // Each span is a triangle side found by the sine rule, in pixels along an axis: spanA is about
    // 1393 along the column step, spanB about 806 and spanC about 299 along the row step.
    float spanA = diagonal * std::sin(right - g + p) / std::sin(right - p + q);
    float spanB = ScreenHeight * std::sin(right - q) / std::sin(right - p + q);
    float spanC = ScreenWidth * std::sin(q) / std::sin(right - q + p);
    // Rounded up so that the screen is covered: 806 / 39.8 gives 21 rows and 299 / 39.8 gives 8,
    // together the height of 29; 1393 / 56.0 gives the width of 25.
    int n1 = static_cast<int>(std::ceil(spanB / lenV));
    int n2 = static_cast<int>(std::ceil(spanC / lenV));
    width = static_cast<int>(std::ceil(spanA / lenU));
    height = n1 + n2;
    // Going back n2 rows from the screen's top-left corner puts column 0, row 8 exactly on screen
    // (0, 0) and the origin at (200, -248).
    gridOrigin = IntPoint(static_cast<int>(-static_cast<float>(n2) * axisV.x),
                          static_cast<int>(-static_cast<float>(n2) * axisV.y));
}

void LevelGrid::MakeSquares(bool fitToScreen)
{
    squares.SetGrowBy(width * height);
    squares.SetSize(width * height);
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            LevelSquare& square = squares[IndexOf(column, row)];
            square = LevelSquare();
            square.column = column;
            square.row = row;
            Vector2 corner = GridToScreen(static_cast<float>(column), static_cast<float>(row));
            // This is the top-left of the square's upright box, not its grid corner: the row step
            // goes left, so the box starts 25 pixels before the corner. Square 0 has its corner at
            // x 200 and its box at x 175.
            square.x = corner.x + axisV.x;
            square.y = corner.y;
            if (!fitToScreen)
                continue;
            // Off-screen squares are closed to walking and building alike. Margin squares, tested
            // second so that no square gets both treatments, are closed to building only.
            if (IsOffScreen(square.x, square.y, squareBox.x, squareBox.y))
            {
                square.buildable = false;
                square.onScreen = false;
                square.forbidden = true;
                square.notForConstruction = true;
            }
            else if (IsInScreenMargin(square.x, square.y, squareBox.x, squareBox.y))
            {
                square.margin = true;
                square.buildable = false;
                square.notForConstruction = true;
            }
        }
    }
}

// Must run after MakeSquares: each node keeps the address of the square with the same index, so
// the squares may not be resized afterwards.
void LevelGrid::MakeNavNodes(bool fitToScreen)
{
    navNodes.SetGrowBy(width * height);
    navNodes.SetSize(width * height);
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            int index = IndexOf(column, row);
            NavNode& node = navNodes[index];
            node = NavNode();
            node.square = &squares[index];
            node.column = column;
            node.row = row;
            Vector2 point = GridToScreen(static_cast<float>(column), static_cast<float>(row));
            node.x = point.x;
            node.y = point.y;
            node.onScreen = !fitToScreen || IsNodeOnScreen(point);
            node.weight = 1.0f;
        }
    }
}

Vector2 LevelGrid::GridToScreen(float column, float row) const
{
    return Vector2(static_cast<float>(gridOrigin.x) + column * axisU.x + row * axisV.x,
                   static_cast<float>(gridOrigin.y) + column * axisU.y + row * axisV.y);
}

Vector2 LevelGrid::ScreenToGrid(float x, float y) const
{
    float ox = static_cast<float>(gridOrigin.x);
    float oy = static_cast<float>(gridOrigin.y);
    const Vector2& u = axisU;
    const Vector2& v = axisV;
    // Solves the two equations of GridToScreen. The offset is slid along the row axis until its y
    // part is gone, which leaves a pure column distance. For screen (229, -202) and origin (200,
    // -248), (29 + 37.1) / 66.1 gives column 1 and (46 - 15) / 31 gives row 1.
    float column = ((x - ox) + (oy - y) * v.x / v.y) / (u.x - v.x * u.y / v.y);
    float row = (y - oy - u.y * column) / v.y;
    return Vector2(column, row);
}

IntPoint LevelGrid::ScreenToSquare(float x, float y) const
{
    Vector2 grid = ScreenToGrid(x, y);
    return IntPoint(TruncateGridCoordinate(grid.x), TruncateGridCoordinate(grid.y));
}

IntPoint LevelGrid::ScreenToSquareFloor(float x, float y) const
{
    Vector2 grid = ScreenToGrid(x, y);
    return IntPoint(FloorGridCoordinate(grid.x), FloorGridCoordinate(grid.y));
}

LevelSquare* LevelGrid::GetSquare(int column, int row)
{
    if (!IsInside(column, row))
        return &squares[0];
    return &squares[IndexOf(column, row)];
}

const LevelSquare* LevelGrid::GetSquare(int column, int row) const
{
    if (!IsInside(column, row))
        return &squares[0];
    return &squares[IndexOf(column, row)];
}

LevelSquare* LevelGrid::FindSquare(int column, int row)
{
    return IsInside(column, row) ? &squares[IndexOf(column, row)] : nullptr;
}

LevelSquare* LevelGrid::GetSquareAt(float x, float y)
{
    IntPoint p = ScreenToSquare(x, y);
    return GetSquare(p.x, p.y);
}

NavNode* LevelGrid::GetNavNode(int column, int row)
{
    column = Clamp(column, 0, width - 1);
    row = Clamp(row, 0, height - 1);
    return &navNodes[IndexOf(column, row)];
}

bool LevelGrid::SetRoadAt(int column, int row, bool lay)
{
    LevelSquare* square = FindSquare(column, row);
    // Only laying is skipped when nothing would change. Removing goes through and returns true
    // even on a square without a road.
    if (square == nullptr || (lay && square->HasRoad()))
        return false;
    SetRoad(square, lay);
    return true;
}

bool LevelGrid::SetSquareForbidden(int column, int row)
{
    return MarkUnbuildable(FindSquare(column, row), &LevelSquare::forbidden);
}

bool LevelGrid::SetSquareNotForConstruction(int column, int row)
{
    return MarkUnbuildable(FindSquare(column, row), &LevelSquare::notForConstruction);
}

bool LevelGrid::SetSquareBonusCorn(int column, int row)
{
    LevelSquare* square = FindSquare(column, row);
    if (square == nullptr)
        return false;
    square->bonusCorn = 1;
    return true;
}

void LevelGrid::SetRoad(LevelSquare* square, bool lay)
{
    // Only squares of this grid: the neighbours are found from the square's
    // place in the array, never from its (saved, editable) coordinates.
    std::ptrdiff_t index = square ? square - squares.GetData() : -1;
    if (index < 0 || index >= squares.GetCount())
    {
        LogPrintf("warning: a road was set on a square outside the grid\n");
        return;
    }
    int column = static_cast<int>(index % width);
    int row = static_cast<int>(index / width);
    auto apply = [lay](LevelSquare& s, int bit)
    {
        if (lay)
            s.roadBits |= bit;
        else
            s.roadBits &= ~bit;
    };
    apply(*square, RoadHere);
    // Each neighbour records the road from its own side: the square at column + 1 sees it in its
    // previous column. A square's bits thus describe the roads around it even where it has none
    // itself. The edge tests keep an index from wrapping into another row.
    if (column < width - 1)
        apply(squares[IndexOf(column + 1, row)], RoadPreviousColumn);
    if (column > 0)
        apply(squares[IndexOf(column - 1, row)], RoadNextColumn);
    if (row < height - 1)
        apply(squares[IndexOf(column, row + 1)], RoadPreviousRow);
    if (row > 0)
        apply(squares[IndexOf(column, row - 1)], RoadNextRow);
    if (lay && square->building && square->buildable)
        square->building->RemoveFromMap();
}

void LevelGrid::PickRoadTiles()
{
    for (int row = 0; row < height; ++row)
        PickRunTiles(true, row);
    for (int column = 0; column < width; ++column)
        PickRunTiles(false, column);
}

void LevelGrid::PickRunTiles(bool alongRows, int line)
{
    const int length = alongRows ? width : height;
    // A square joins a run only if the road goes on at both ends and nothing branches off, so road
    // ends, corners and crossings break it. A lone road over columns 3 to 8 gives the run 4 to 7,
    // closed at 8, with the pairs 4-5 and 6-7.
    const int need = alongRows ? (RoadHere | RoadNextColumn | RoadPreviousColumn)
                               : (RoadHere | RoadPreviousRow | RoadNextRow);
    const int refuse =
        alongRows ? (RoadPreviousRow | RoadNextRow) : (RoadNextColumn | RoadPreviousColumn);
    const int firstTile = alongRows ? 0 : 4;
    auto squareAt = [&](int i) -> LevelSquare&
    { return alongRows ? squares[IndexOf(i, line)] : squares[IndexOf(line, i)]; };

    int runStart = 0;
    int runLength = 0;
    for (int i = 0; i < length; ++i)
    {
        int bits = squareAt(i).roadBits;
        if ((bits & need) == need && (bits & refuse) == 0)
        {
            if (runLength == 0)
                runStart = i;
            ++runLength;
            continue;
        }
        if (runLength > 0)
        {
            // An odd run leaves its first or its last square as a plain tile.
            int first = runStart;
            // With five squares from 4 on, first is 4 or 5: the pairs are 4-5 and 6-7, or 5-6 and
            // 7-8.
            if (runLength % 2 != 0 && Random01() > 0.5f)
                first = runStart + 1;
            for (int pair = 0; pair < runLength / 2; ++pair)
            {
                int at = first + 2 * pair;
                int tile = firstTile + (Random01() > 0.5f ? 0 : 2);
                squareAt(at).roadTile = tile;
                squareAt(at + 1).roadTile = tile + 1;
            }
        }
        runLength = 0;
    }
    // A run that reaches the last square is never closed and keeps plain tiles.
}

bool LevelGrid::UpdateReachableAreas(const GridBuilding* mainBuilding,
                                     std::span<GridBuilding* const> buildings)
{
    IntPoint anchor;
    IntPoint size;
    if (!mainBuilding || !mainBuilding->GetFootprint(anchor, size))
        return false;

    for (LevelSquare& square : squares)
    {
        // Area -1 is blocked and -2 is open but not yet labelled; no -2 is left once the fills
        // below are done.
        bool blocked = square.forbidden || (square.building && !square.building->IsWalkable());
        square.area = blocked ? -1 : -2;
    }

    // Footprints come from data files: only the columns inside the grid are
    // looked at, in 64 bits so that no sum overflows.
    auto forColumns = [this](int64_t from, int64_t count, auto&& visit)
    {
        for (int64_t c = from < 0 ? 0 : from; c < from + count && c < width; ++c)
            visit(static_cast<int>(c));
    };
    auto forRows = [this](int64_t from, int64_t count, auto&& visit)
    {
        for (int64_t r = from < 0 ? 0 : from; r < from + count && r < height; ++r)
            visit(static_cast<int>(r));
    };

    // The front is the row just past the footprint: anchor (10, 12) and size (3, 2) give row 14,
    // columns 10 to 12. Every open square there gets area 0, so parts of the front cut off from
    // each other still share the number.
    int64_t frontRow = static_cast<int64_t>(anchor.y) + size.y;
    if (frontRow >= 0 && frontRow < height)
    {
        forColumns(anchor.x, size.x,
                   [&](int column)
                   {
                       int row = static_cast<int>(frontRow);
                       if (squares[IndexOf(column, row)].area == -2)
                           FloodFillArea(column, row, 0);
                   });
    }

    // Whatever is still open cannot be reached from the front. Each separate pocket gets the next
    // number, in the order of its first index.
    int nextArea = 1;
    for (int index = 0; index < squares.GetCount(); ++index)
    {
        if (squares[index].area == -2)
            FloodFillArea(index % width, index / width, nextArea++);
    }

    for (GridBuilding* building : buildings)
    {
        if (!building)
            continue;
        Array<int>& touching = building->GetTouchingAreas();
        // Emptied before the footprint is asked for, so that a building without one ends up
        // touching no area rather than keeping an old list.
        touching.RemoveAll();
        IntPoint at;
        IntPoint extent;
        if (!building->GetFootprint(at, extent))
            continue;
        auto look = [&](int64_t column, int64_t row)
        {
            if (column < 0 || row < 0 || column >= width || row >= height)
                return;
            int area = squares[IndexOf(static_cast<int>(column), static_cast<int>(row))].area;
            if (area >= 0 && !touching.Contains(area))
                touching.Add(area);
        };
        // The four sides are looked at without the corners, since areas join only by sides: anchor
        // (10, 12) and size (3, 2) give rows 14 and 11 and columns 13 and 9.
        int64_t below = static_cast<int64_t>(at.y) + extent.y;
        int64_t above = static_cast<int64_t>(at.y) - 1;
        int64_t after = static_cast<int64_t>(at.x) + extent.x;
        int64_t before = static_cast<int64_t>(at.x) - 1;
        forColumns(at.x, extent.x, [&](int column) { look(column, below); });
        forColumns(at.x, extent.x, [&](int column) { look(column, above); });
        forRows(at.y, extent.y, [&](int row) { look(after, row); });
        forRows(at.y, extent.y, [&](int row) { look(before, row); });
    }
    return true;
}

void LevelGrid::FloodFillArea(int column, int row, int area)
{
    if (!IsInside(column, row))
        return;
    // An explicit stack instead of recursion: an open grid can hold a
    // quarter of a million joined squares, far deeper than the call stack.
    // The labels are the same whatever order the squares are visited in.
    fillStack.RemoveAll();
    // The start is labelled whatever it held, so the callers test for -2 first. The area given
    // must not be -2 itself, or joined squares would be added again without end.
    squares[IndexOf(column, row)].area = area;
    fillStack.Add(IndexOf(column, row));
    while (!fillStack.IsEmpty())
    {
        int index = fillStack.Pop();
        int c = index % width;
        int r = index / width;
        auto visit = [&](int nc, int nr)
        {
            int next = IndexOf(nc, nr);
            if (squares[next].area != -2)
                return;
            // Labelled when added, not when taken off, so that no square is on the stack twice.
            squares[next].area = area;
            fillStack.Add(next);
        };
        if (c > 0)
            visit(c - 1, r);
        if (c < width - 1)
            visit(c + 1, r);
        if (r > 0)
            visit(c, r - 1);
        if (r < height - 1)
            visit(c, r + 1);
    }
}

bool LevelGrid::IsRectCoveredByBuilding(float column, float row, float offsetX, float offsetY,
                                        float rectWidth, float rectHeight, float fraction) const
{
    Vector2 p = GridToScreen(column, row);
    Rect rect(p.x - offsetX, p.y - offsetY, rectWidth, rectHeight);
    // Looks at three columns and four rows from the point's own square onwards, which lie lower on
    // the screen. A building standing on none of them is not considered.
    int64_t firstColumn = TruncateGridCoordinate(column);
    int64_t firstRow = TruncateGridCoordinate(row);
    for (int64_t c = firstColumn; c <= firstColumn + 2; ++c)
    {
        for (int64_t r = firstRow; r <= firstRow + 3; ++r)
        {
            // Squares outside the grid are skipped rather than read as square
            // 0, whose building has nothing to do with this spot.
            if (c < 0 || r < 0 || c >= width || r >= height)
                continue;
            const LevelSquare& square = squares[IndexOf(static_cast<int>(c), static_cast<int>(r))];
            if (!square.building)
                continue;
            // Each building is judged alone and overlaps are not added up. For a 40 by 50
            // rectangle and fraction 0.5, one building has to hide 1000 of the 2000 square pixels.
            Rect overlap = square.building->GetScreenInterfaceRect().Intersect(rect);
            if (rectWidth * rectHeight * fraction <= overlap.w * overlap.h)
                return true;
        }
    }
    return false;
}

// Starts a mark at full opacity and age 0. The pointer returned is to the entry in groundTraces,
// not to the local one, so it holds only while the list keeps that entry in place.
GroundTrace* LevelGrid::AddGroundTrace(float x, float y, float direction, uint8_t kind, int variant)
{
    GroundTrace trace;
    trace.x = x;
    trace.y = y;
    trace.direction = direction;
    trace.alpha = 255.0f;
    trace.kind = kind;
    trace.age = 0.0f;
    trace.variant = variant;
    groundTraces.Add(trace);
    return &groundTraces.Last();
}
