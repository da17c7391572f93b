// How a creature runs its commands on the grid: waits and walks, the facing
// direction, the free squares round a point or a building, the paths to
// buildings, the place a carried creature is dropped on and where dropped
// goods land.
#include "game/creatures/Creature.h"

#include "framework/core/Random.h"
#include "game/app/common/Balance.h"
#include "game/app/common/BuildingType.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/LevelCreatures.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float kDegreesPerRadian = 57.29578f;
// Closer than this a walk has arrived; dividing by a smaller distance would
// make the step NaN.
constexpr float kArrivedDistance = 1e-4f;

// Null for a missing square as well as for an empty one, so callers can pass the result of a grid
// lookup unchecked.
const GridBuilding* BuildingOn(const LevelSquare* square)
{
    return square != nullptr ? square->building : nullptr;
}

} // namespace

// ---- commands

bool Creature::FollowFadeCommand()
{
    if (commands.IsEmpty())
        return false;
    const CreatureCommand& top = GetTopCommand();
    // A fade shows over the last second of its command: with 0.25 seconds left a fade-in gives
    // 0.75 and a fade-out 0.25. The far end is not limited here. With 1.5 seconds left a fade-in
    // gives -0.5, and drawing clamps the alpha. The third branch restores full opacity after a
    // fade, but leaves a hidden creature as it is.
    if (top.action == CreatureAction::FadeIn)
        opacity = 1.0f - std::max(top.time, 0.0f);
    else if (top.action == CreatureAction::FadeOut)
        opacity = std::max(top.time, 0.0f);
    else if (IsVisible() && opacity < 1.0f)
        opacity = 1.0f;
    else
        return false;
    return true;
}

void Creature::MoveStep(float dt)
{
    if (commands.IsEmpty())
        return;
    CreatureCommand& top = commands.Last();
    if (!top.isMove)
    {
        // Only a positive time counts down. A wait pushed with 0 or -1 therefore stays on top
        // until something else pops it.
        if (top.time > 0.0f)
        {
            top.time -= dt;
            // The pop removes the record that `top` refers to, so `top` must not be used after it.
            if (top.time <= 0.0f)
                PopCommand();
        }
        return;
    }
    // The stack may grow below; the walk goes on with the point read now.
    const Vector2 point = top.point;
    // The wait of 1 to 4 seconds lands on top of the walk, which continues once the wait is
    // popped. If the pause is still on by then, another wait is pushed.
    if (top.action == CreatureAction::PausableWalk && level != nullptr &&
        LinkOf(level->GetFlow()).IsGamePaused())
        commands.Add(CreatureCommand(CreatureTask::Idle, nullptr, false, CreatureAction::Wait,
                                     RandomFloat(1.0f, 4.0f), 0, false, 0.0f, 0.0f));
    const Vector2 way = point - mapPosition;
    const float d = way.Length();
    // With speed 100 and dt 0.05 the step is 5 pixels. At 0.8 pixels from the point the command
    // ends without a further move. At 3 pixels the step is cut to 3, which puts the creature on
    // the point, and a later call finds the arrival.
    float s = dt * GetMoveSpeed();
    // A point that is no number (from a damaged save) can never be reached.
    if ((s > d && d <= 1.0f) || d <= kArrivedDistance || !std::isfinite(d))
    {
        PopCommand();
        return;
    }
    if (s > d)
        s = d;
    // s / d is the share of the remaining way: 5 of 20 pixels moves the creature a quarter of it.
    SetMapPosition(mapPosition + way * (s / d));
}

// Screen y grows downwards, so the y difference is taken as own minus target to make up positive.
// The arcsine covers only -90 to 90 degrees, the right-hand half; a point to the left is mirrored
// through 180. Ten right and ten down gives -45, stored as 315; ten left and ten up gives 45,
// stored as 135. A creature already on the point keeps its facing.
void Creature::FaceTowards(const Vector2& point)
{
    const Vector2 way = point - mapPosition;
    const float d = way.Length();
    if (d == 0.0f || !std::isfinite(d))
        return;
    // Rounding can push the quotient just past 1, where the arcsine would be NaN.
    const float sine = std::clamp((mapPosition.y - point.y) / d, -1.0f, 1.0f);
    float a = std::asin(sine) * kDegreesPerRadian;
    if (mapPosition.x > point.x)
        a = 180.0f - a;
    if (a < 0.0f)
        a += 360.0f;
    facingAngle = a;
}

int Creature::DirectionIndexOf(float angle)
{
    // Scripts may set any number of degrees: the angle is brought into
    // [0, 360) first so that the index always names one of four pictures.
    if (!std::isfinite(angle))
        return 0;
    // Shifting by 30 puts the sector borders on multiples of 90, and rounding up makes each upper
    // border belong to its sector. 120 becomes 90 and gives 1; 121 becomes 91 and gives 2; 10
    // becomes -20, then 340, which rounds up to 4 and wraps to 0.
    float a = std::fmod(angle, 360.0f) - 30.0f;
    if (a < 0.0f)
        a += 360.0f;
    // fmod keeps the sign, so an angle of -350 is -380 after the shift and needs a second turn to
    // reach 340.
    if (a < 0.0f)
        a += 360.0f;
    return static_cast<int>(std::ceil(a / 90.0f)) % 4;
}

// ---- squares

bool Creature::IsFreeSquare(const LevelSquare& square, bool exactArea)
{
    if (!square.onScreen || square.margin || square.forbidden || square.occupant != nullptr)
        return false;
    // Area 0 passes both tests; negative areas pass only when exactArea is false.
    if (exactArea ? square.area != 0 : square.area > 0)
        return false;
    return square.building == nullptr || square.building->IsWalkable();
}

// The offsets are fractions of a square: 0.5 and 0.5 give its centre.
Vector2 Creature::SquarePoint(const LevelSquare& square, float dx, float dy) const
{
    if (level == nullptr)
        return Vector2();
    return level->GetGrid().GridToScreen(static_cast<float>(square.column) + dx,
                                         static_cast<float>(square.row) + dy);
}

void Creature::CollectFreeSquaresAround(std::vector<LevelSquare*>& squares, const LevelSquare& base,
                                        int margin) const
{
    if (level == nullptr)
        return;
    IntPoint size{1, 1};
    if (base.building != nullptr)
    {
        IntPoint anchor;
        // Only the size is used, not the anchor. The search rectangle starts at `base`, so the
        // caller passes the building's anchor square to have the whole footprint surrounded.
        if (!base.building->GetFootprint(anchor, size))
            size = IntPoint{1, 1};
    }
    // The margin comes from the kinds' tables; no search needs more than the
    // grid.
    margin = std::clamp(margin, 0, LevelGrid::MaxSide);
    // For base (5, 5), a footprint of 2 by 2 and margin 1 this visits columns 4 to 7 and, in each,
    // rows 7 down to 4. The footprint's own squares are visited too and drop out in IsFreeSquare
    // unless the building is walkable.
    for (int c = base.column - margin; c <= base.column + size.x + margin - 1; ++c)
        for (int r = base.row + size.y + margin - 1; r >= base.row - margin; --r)
        {
            LevelSquare* square = level->GetGrid().FindSquare(c, r);
            if (square != nullptr && IsFreeSquare(*square, false))
                squares.push_back(square);
        }
}

Vector2 Creature::FindNearestFreePoint(float x, float y) const
{
    const Vector2 centre(512.0f, 384.0f);
    if (level == nullptr)
        return centre;
    const LevelGrid& grid = level->GetGrid();
    const Vector2 g = grid.ScreenToGrid(x, y);
    const float limit = static_cast<float>(std::max(grid.GetWidth(), grid.GetHeight()));
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    // Rings grow by 0.4 of a square, and the first free square found is returned, so "nearest" is
    // exact only to that step. Starting from the centre of a square, the first ring stays inside
    // it, so the creature's own square is tried first.
    for (int ring = 1;; ++ring)
    {
        const float r = 0.4f * static_cast<float>(ring);
        if (r > limit)
            break;
        // The number of samples grows with the radius: 6 on the first ring, 12 on the second.
        // Starting at ring 1 keeps n above 0.
        const int n = static_cast<int>(16.0f * r);
        for (int i = 0; i < n; ++i)
        {
            const float angle = std::numbers::pi_v<float> / 2.0f -
                                static_cast<float>(i) * kTwoPi / static_cast<float>(n);
            const int c = TruncateGridCoordinate(g.x + r * std::cos(angle));
            const int row = TruncateGridCoordinate(g.y + r * std::sin(angle));
            const LevelSquare* square = grid.GetSquare(c, row);
            // IsInside must be asked first, because the square is dereferenced right after it.
            if (!grid.IsInside(c, row) || !IsFreeSquare(*square, true))
                continue;
            const Vector2 p =
                grid.GridToScreen(static_cast<float>(c) + 0.5f, static_cast<float>(row) + 0.5f);
            return p.Rounded();
        }
    }
    return centre;
}

// ---- paths

bool Creature::FindPath(Array<Vector2>& path, float x, float y, const Building* target)
{
    if (level == nullptr)
        return false;
    return level->GetCreatures().FindCreaturePath(path, mapPosition, Vector2(x, y),
                                                  BuildingOn(square), target);
}

// The start can be a point other than the creature's own, so the building that may be crossed is
// looked up under that point. FindPath takes it from the creature's current square instead.
bool Creature::FindPathBetween(Array<Vector2>& path, float fromX, float fromY, float toX, float toY,
                               const Building* target) const
{
    if (level == nullptr)
        return false;
    const LevelSquare* start = level->GetGrid().GetSquareAt(fromX, fromY);
    return level->GetCreatures().FindCreaturePath(path, Vector2(fromX, fromY), Vector2(toX, toY),
                                                  BuildingOn(start), target);
}

// With `enter` set, the path ends on a random free square in the row just below the footprint.
// Otherwise it leads to a free square beside the building and gets one more point at its goal end,
// just inside the footprint's lower edge. Paths are stored goal first, so a point inserted at
// index 0 is walked last.
bool Creature::FindPathToBuilding(Array<Vector2>& path, const Building& building, bool enter)
{
    const LevelSquare* base = building.GetAnchorSquare();
    if (level == nullptr || base == nullptr)
        return false;
    LevelGrid& grid = level->GetGrid();
    const int w = building.GetFootprintWidth();
    const int h = building.GetFootprintHeight();
    const float bc = static_cast<float>(base->column);
    const float br = static_cast<float>(base->row);
    // A creature standing on this building passes it as the goal building too, so that it may be
    // crossed at both ends of the path.
    const bool standingOnIt = BuildingOn(square) == static_cast<const GridBuilding*>(&building);
    const Building* goalBuilding = standingOnIt ? &building : nullptr;
    std::vector<LevelSquare*> free;
    auto freeAt = [&grid](int c, int r) -> LevelSquare*
    {
        LevelSquare* s = grid.FindSquare(c, r);
        return s != nullptr && IsFreeSquare(*s, false) ? s : nullptr;
    };
    if (enter)
    {
        for (int c = base->column; c < base->column + w; ++c)
            if (LevelSquare* s = freeAt(c, base->row + h))
                free.push_back(s);
        Vector2 goal;
        // Without a free square below, the search starts from the creature if it stands on the
        // building, otherwise from a point three quarters down the footprint.
        if (free.empty())
            goal = standingOnIt ? FindNearestFreePoint(mapPosition.x, mapPosition.y)
                                : [&]
            {
                const Vector2 p = grid.GridToScreen(bc + 0.5f * static_cast<float>(w),
                                                    br + 0.75f * static_cast<float>(h));
                return FindNearestFreePoint(p.x, p.y);
            }();
        else
        {
            const LevelSquare* pick =
                free[static_cast<size_t>(RandomInt(static_cast<int>(free.size())))];
            // Drawn in its own statement because C++ leaves the order of argument evaluation open;
            // this fixes which random number serves which offset.
            const float down = RandomFloat(0.3f, 0.7f);
            goal = SquarePoint(*pick, RandomFloat(0.1f, 0.9f), down);
        }
        return FindPath(path, goal.x, goal.y, goalBuilding);
    }

    // Offset of the middle column, the left one of two for even widths: 0 for widths 1 and 2, 1
    // for widths 3 and 4.
    const int middleColumn = static_cast<int>(std::ceil(static_cast<float>(w) / 2.0f - 1.0f));
    LevelSquare* middle = nullptr;
    // Squares go in at the front and the middle one is added last, while the spot below comes from
    // free.front(). With width 3 and every square free the list is 2, 0, 1, so column 2 is taken.
    // The middle is used only when it is the sole free square.
    for (int c = base->column; c < base->column + w; ++c)
        if (LevelSquare* s = freeAt(c, base->row + h))
        {
            if (c - base->column == middleColumn)
                middle = s;
            else
                free.insert(free.begin(), s);
        }
    if (middle != nullptr)
        free.push_back(middle);
    // The row below is blocked, so the column right of the footprint is tried from the bottom up,
    // with the same ordering. `middle` is still null here, as otherwise the list would not be
    // empty.
    if (free.empty())
    {
        const int middleRow = static_cast<int>(std::ceil(static_cast<float>(h) / 2.0f - 1.0f));
        for (int r = base->row + h - 1; r >= base->row; --r)
            if (LevelSquare* s = freeAt(base->column + w, r))
            {
                if (r - base->row == middleRow)
                    middle = s;
                else
                    free.insert(free.begin(), s);
            }
        if (middle != nullptr)
            free.push_back(middle);
    }
    // Horizontally centred and 0.2 of a square above the footprint's lower edge.
    const Vector2 front =
        grid.GridToScreen(bc + 0.5f * static_cast<float>(w), br + static_cast<float>(h) - 0.2f);
    // The goal lies on the footprint itself, so the building is passed as the target that may be
    // crossed.
    if (free.empty())
        return FindPath(path, front.x, front.y, &building);
    if (building.GetBuildingType() == BuildingType::PigFarm && building.IsOperational() &&
        building.WasConstructed())
    {
        // The pig farm is entered at a fixed place: the path goes to a point in row 3 of the
        // footprint's coordinates, then straight up 0.4 of a square into row 2.
        const LevelSquare* gate = grid.FindSquare(base->column + 1, base->row + 3);
        if (gate != nullptr && !gate->forbidden && gate->building == nullptr && gate->area < 1)
        {
            const Vector2 inside = grid.GridToScreen(bc + 1.9f, br + 3.1f);
            FindPath(path, inside.x, inside.y, nullptr);
            path.InsertAt(0, grid.GridToScreen(bc + 1.9f, br + 2.7f));
            return true;
        }
    }
    const float down = RandomFloat(0.3f, 0.7f);
    const Vector2 spot = SquarePoint(*free.front(), RandomFloat(0.3f, 0.7f), down);
    FindPath(path, spot.x, spot.y, nullptr);
    // This last leg is added without a path search, and true is returned whatever FindPath
    // answered.
    path.InsertAt(0, front);
    return true;
}

// ---- dropping

bool Creature::SquareAcceptsDrop() const
{
    if (square == nullptr)
        return false;
    if (square->forbidden || square->area > 0)
        return false;
    // The square holds the general grid type. An object on it that is not a Building refuses the
    // drop, and a Building takes it only when it borders area 0.
    const auto* building = dynamic_cast<const Building*>(square->building);
    return square->building == nullptr || (building != nullptr && building->BordersArea(0));
}

void Creature::DragTo(float x, float y)
{
    // The base moves the creature first; the test then reads the square it holds after the move.
    DraggableEntity::DragTo(x, y);
    dropAllowed = SquareAcceptsDrop();
}

// More than a query: it renews the draw order, and on refusal it sets returnPosition to a free
// point near the creature.
bool Creature::CanDropHere()
{
    dropAllowed = true;
    OnMoved();
    if (SquareAcceptsDrop())
        return true;
    returnPosition = FindNearestFreePoint(mapPosition.x, mapPosition.y);
    return false;
}

void Creature::OnDragStarted()
{
    // The entity keeps the point at which it was taken relative to its map
    // position, so that it does not jump by its hotspot when lifted.
    grabOffset -= hotspot;
}

Building* Creature::FindDropBuilding(float x, float y) const
{
    if (level == nullptr)
        return nullptr;
    Building* found = nullptr;
    const LevelSquare* under = level->GetGrid().GetSquareAt(x, y);
    auto* standing = under != nullptr ? dynamic_cast<Building*>(under->building) : nullptr;
    // A visible building directly under the point wins at once. A hidden one is passed over and
    // the search by rectangle follows.
    if (standing != nullptr && !standing->IsHidden())
        found = standing;
    else
    {
        // Each footprint rectangle is widened by 5 pixels, so one from x 100 to 160 accepts 95 to
        // 165. Among several hits the nearest centre wins; `best` has a meaning only once `found`
        // is set.
        float best = 0.0f;
        for (GridBuilding* listed : level->GetBuildings())
        {
            auto* building = dynamic_cast<Building*>(listed);
            Rect rect;
            if (building == nullptr || building->IsHidden() ||
                !level->GetEffects().GetBuildingFootprintRect(building, &rect))
                continue;
            if (x < rect.x - 5.0f || x > rect.x + rect.w + 5.0f || y < rect.y - 5.0f ||
                y > rect.y + rect.h + 5.0f)
                continue;
            const float d =
                (Vector2(rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f) - Vector2(x, y)).Length();
            if (found == nullptr || d < best)
            {
                found = building;
                best = d;
            }
        }
    }
    // The filter judges only the building already chosen. If that has another type the answer is
    // null, even when a matching one lies slightly farther away.
    const String& filter = level->GetCreatures().GetCreatureDropFilter();
    if (found != nullptr && !filter.IsEmpty() &&
        !(filter == String(BuildingTypeName(found->GetBuildingType()))))
        return nullptr;
    return found;
}

std::vector<ItemDrop> Creature::PlanItemDrops(const AmountList& items,
                                              const LevelSquare& square) const
{
    std::vector<ItemDrop> drops;
    if (level == nullptr)
        return drops;
    // One amount other than 0 is enough; entries with amount 0 then get a place as well.
    bool anything = false;
    for (int i = 0; i < items.GetCount(); ++i)
        anything = anything || items[i].amount != 0;
    if (!anything)
        return drops;
    const int c = square.column;
    const int r = square.row;
    // The order of preference: the three squares of the row below first, the creature's own square
    // last.
    const IntPoint order[] = {{c, r + 1},     {c - 1, r + 1}, {c + 1, r + 1},
                              {c + 1, r},     {c + 1, r - 1}, {c - 1, r},
                              {c - 1, r - 1}, {c, r - 1},     {c, r}};
    std::vector<LevelSquare*> candidates;
    for (const IntPoint& at : order)
    {
        LevelSquare* s = level->GetGrid().FindSquare(at.x, at.y);
        // Stricter than IsFreeSquare about buildings, since even a walkable one rules the square
        // out, but piles already lying there do not.
        if (s != nullptr && s->onScreen && !s->margin && !s->forbidden && s->building == nullptr &&
            s->area <= 0)
            candidates.push_back(s);
    }
    if (candidates.empty())
        return drops;
    // Spreads of more than two squares would put goods far from the spot.
    const float spreadX = std::min(Balance::ChestRadiusX, 2.0f);
    const float spreadY = std::min(Balance::ChestRadiusY, 2.0f);
    for (int i = 0; i < items.GetCount(); ++i)
    {
        // Five entries on three squares go to squares 0, 1, 2, 0, 1.
        LevelSquare* s = candidates[static_cast<size_t>(i) % candidates.size()];
        // Goods in a lower column or row are shifted towards the middle, the others by a negative
        // offset. A spread of 1 gives 0.7 or 0.3 inside the square; the cap of 2 gives 0.9 or 0.1,
        // so the point stays within its square.
        const float dx = (s->column < c ? 0.2f : -0.2f) * spreadX;
        const float dy = (s->row < r ? 0.2f : -0.2f) * spreadY;
        drops.push_back(ItemDrop{items[i], s, SquarePoint(*s, 0.5f + dx, 0.5f + dy)});
    }
    return drops;
}

int Creature::DropItems(const AmountList& items, const LevelSquare& square)
{
    const std::vector<ItemDrop> drops = PlanItemDrops(items, square);
    // `level` needs no check here, because the plan is empty without one. Each pile has its
    // contents and position before the level receives it.
    for (const ItemDrop& drop : drops)
    {
        auto* pile = new Collectable(drop.square, nullptr);
        pile->SetContents(AmountList(drop.entry.id, drop.entry.amount));
        pile->SetMapPosition(drop.point);
        level->AddEntity(pile);
    }
    return static_cast<int>(drops.size());
}

// ---- draw order

void Creature::OnMoved()
{
    if (level == nullptr)
        return;
    const LevelGrid& grid = level->GetGrid();
    // Carried or falling, the creature is drawn over everything of its layer.
    if (carrying || landing)
        AddToDrawLayer(static_cast<float>(grid.GetWidth()), static_cast<float>(grid.GetHeight()), 0,
                       0.0f, 0.0f);
    else
    {
        // Sorted by fractional grid coordinates, so creatures sharing a square can still be told
        // apart in the draw order.
        const Vector2 g = grid.ScreenToGrid(mapPosition.x, mapPosition.y);
        AddToDrawLayer(g.x, g.y, 0, 0.0f, 0.0f);
    }
}
