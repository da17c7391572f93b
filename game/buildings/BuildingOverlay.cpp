// What floats over a building: the progress pie of the running action, the
// action icon, warnings and marks (the overlay pass), and the selection
// circle and influence area under it (the top pass).
#include "game/buildings/Building.h"
#include "game/buildings/BuildingGlow.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/GameSettings.h"
#include "game/app/common/ItemType.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

// Angles in this code are kept in degrees and multiplied by kPi / 180 at the call, since std::tan
// and std::cos take radians.
constexpr float kPi = 3.14159265358979f;
// The developer switch that outlines every building's rectangles.
constexpr int kBuildingRectSwitch = 3;

} // namespace

// Turns an action code into the top left corner of a 60 by 60 cell on the action icon sheet. x and
// y are written only when the result is true, so a caller must test it before using them. Code 1
// gives (420, 0), or (300, 120) for the small variant. The cells are those of the enabled icons;
// DrawActionIcon adds the step down to the disabled row.
bool GetActionIconCell(int code, bool small, int producedItem, int type, float& x, float& y)
{
    struct Cell
    {
        int x, y, smallX, smallY;
    };
    // The -1 values never reach the caller: a listed code overwrites all four, and the default
    // case returns first.
    Cell cell{-1, -1, -1, -1};
    switch (code)
    {
    case 1:
    case 2:
    case 11:
        cell = {420, 0, 300, 120};
        break;
    case 3:
        cell = {840, 0, 840, 0};
        break;
    case 4:
        cell = {900, 0, 900, 0};
        break;
    case 5:
        cell = {120, 120, 120, 120};
        break;
    case 6:
        cell = {180, 120, 180, 120};
        break;
    case 7:
        cell = {60, 120, 60, 120};
        break;
    // The gem vein is tested first, so its produced item does not matter. The named resources
    // reuse the cells of codes 23 to 26, and anything else falls back to the cell of code 22.
    case 8:
        if (type == BuildingType::GemVein)
            cell = {660, 120, 660, 120};
        else if (producedItem == ItemType::Gold)
            cell = {480, 0, 480, 0};
        else if (producedItem == ItemType::Wood)
            cell = {600, 0, 600, 0};
        else if (producedItem == ItemType::Food)
            cell = {240, 0, 540, 0};
        else
            cell = {60, 0, 60, 0};
        break;
    case 9:
        cell = {720, 0, 720, 0};
        break;
    case 10:
        cell = {780, 0, 780, 0};
        break;
    case 13:
        cell = {0, 120, 360, 120};
        break;
    case 14:
        cell = {360, 0, 480, 120};
        break;
    case 15:
        cell = {0, 0, 420, 120};
        break;
    case 16:
    case 17:
        cell = type == BuildingType::UFO ? Cell{300, 0, 300, 0} : Cell{660, 0, 240, 120};
        break;
    case 18:
        cell = {300, 0, 300, 0};
        break;
    case 19:
        cell = {120, 0, 120, 0};
        break;
    case 20:
    case 21:
    case 27:
        cell = {180, 0, 180, 0};
        break;
    case 22:
        cell = {60, 0, 60, 0};
        break;
    case 23:
        cell = {480, 0, 480, 0};
        break;
    case 24:
        cell = {240, 0, 540, 0};
        break;
    case 25:
        cell = {600, 0, 600, 0};
        break;
    case 26:
        cell = {660, 120, 660, 120};
        break;
    case 28:
        cell = {600, 120, 600, 120};
        break;
    default: // 12 (dismiss one worker) and unknown codes draw nothing
        return false;
    }
    // Codes without a separate small drawing hold the same cell in both pairs, so no special case
    // is needed here.
    x = static_cast<float>(small ? cell.smallX : cell.x);
    y = static_cast<float>(small ? cell.smallY : cell.y);
    return true;
}

// The result, 1 to 4, becomes the last character of the selection picture's name in DrawTopPass,
// so a new number needs both a green and a red picture. The type is tested before the size. A
// footprint not listed, such as 1x1 or 2x3, gets number 1.
int GetSelectionPictureNumber(int type, int footprintWidth, int footprintHeight)
{
    // The cave and the bridges lie wider than their footprint.
    if (type == BuildingType::Cave || type == BuildingType::Bridge ||
        type == BuildingType::BridgePendant || type == BuildingType::BridgePendantWithoutShadow)
        return 3;
    if (footprintWidth == 2 && footprintHeight == 2)
        return 2;
    if (footprintWidth == 3 && (footprintHeight == 2 || footprintHeight == 3))
        return 3;
    if (footprintWidth == 4 && footprintHeight == 4)
        return 4;
    return 1;
}

using building_glow::AlphaByte;
using building_glow::PopAlpha;
using building_glow::PopScale;

// Draws the pie around the canvas origin, so the caller has to move the origin to the pie's centre
// first. Finished quarters are drawn as rectangles and the rest as one four-cornered piece. A
// fraction of 0.4 is 144 degrees: one whole quarter and a partial one of 54 degrees.
void DrawRadialProgress(Canvas* canvas, Material* picture, Color colour, float fraction)
{
    if (canvas == nullptr || picture == nullptr)
        return;
    const float angle = std::clamp(fraction, 0.0f, 1.0f) * 360.0f;
    // Half the width serves as the quarter's side in both directions, so the picture has to be
    // square.
    const float h = static_cast<float>(picture->GetWidth()) / 2.0f;
    // A full pie gives exactly 360 / 90 = 4; the limit keeps the loop inside the four-entry
    // tables.
    const int quarters = std::min(static_cast<int>(std::floor(angle / 90.0f)), 4);
    // Whole quadrants, clockwise from twelve o'clock.
    const Vector2 corners[4] = {{0.0f, -h}, {0.0f, 0.0f}, {-h, 0.0f}, {-h, -h}};
    // These are the corners above moved by (h, h), because the picture's centre lies at the canvas
    // origin. Both tables must keep the same order.
    const Vector2 sources[4] = {{h, 0.0f}, {h, h}, {0.0f, h}, {0.0f, 0.0f}};
    for (int q = 0; q < quarters; ++q)
        canvas->DrawImagePartColored(Rect(sources[q].x, sources[q].y, h, h),
                                     Rect(corners[q].x, corners[q].y, h, h), picture, colour);
    // With four quarters drawn no angle is left over.
    if (quarters >= 4)
        return;
    // The partial quarter, in the frame of the quarter from three o'clock,
    // turned into its place.
    const float r = angle - 90.0f * static_cast<float>(quarters);
    // The first point is the pie's centre and the second the start of the quarter on the picture's
    // edge. The other two depend on where the ray at angle r leaves the square.
    Vector2 points[4] = {{0.0f, 0.0f}, {h, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
    // Below 45 degrees the ray leaves through the side x = h, so the piece is a triangle and its
    // last two points coincide. At 30 degrees they lie at (h, 0.577h).
    if (r < 45.0f)
        points[2] = points[3] = Vector2(h, std::tan(r * kPi / 180.0f) * h);
    else
    {
        // From 45 degrees on the piece takes in the square's corner, and the ray ends on the side
        // y = h. At 60 degrees the last point is (0.577h, h).
        points[2] = Vector2(h, h);
        points[3] = Vector2(std::tan((90.0f - r) * kPi / 180.0f) * h, h);
    }
    Vector2 destination[4];
    Vector2 source[4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector2 p = points[i];
        Vector2 turned = p;
        // With y growing downwards, the start point (h, 0) goes to twelve o'clock for quarter 0,
        // to six for quarter 2 and to nine for quarter 3. Quarter 1 already starts at three
        // o'clock and stays as it is.
        switch (quarters)
        {
        case 0:
            turned = Vector2(p.y, -p.x);
            break;
        case 2:
            turned = Vector2(-p.y, p.x);
            break;
        case 3:
            turned = Vector2(-p.x, -p.y);
            break;
        default:
            break;
        }
        destination[i] = turned;
        // The source is taken from the turned point, so the picture itself is not rotated; the
        // piece merely uncovers the part that belongs there.
        source[i] = Vector2(turned.x + h, turned.y + h);
    }
    canvas->AddQuad(picture, destination, colour, source);
}

// Progress above zero is enough by itself, so a half-finished action keeps its pie even when
// nobody is working on it. DrawOverlay still leaves the pie out for a few actions.
bool Building::ShowsProgress() const
{
    // Busy with something other than its usual work, part way through, or
    // with people at work in a running action.
    return !IsOperational() || progress > 0.0f ||
           (state != BuildingAction::Idle && CountWorkers(false) > 0);
}

// ---- overlay

Vector2 Building::ProgressCentre(const Vector2& percent, const IntPoint& pixel, float shift) const
{
    // The percentage is a share of interfaceRect, while the pixel offset, iconOffset and shift are
    // added unscaled. The result is in the building's own coordinates. With x = 10, w = 80, a
    // percentage of 0.5, a pixel offset of 4, no icon offset and a shift of 1 the result is 55.
    return Vector2(interfaceRect.w * percent.x + interfaceRect.x + static_cast<float>(pixel.x) +
                       iconOffset.x + shift,
                   interfaceRect.h * percent.y + interfaceRect.y + static_cast<float>(pixel.y) +
                       iconOffset.y + shift);
}

// Later calls paint over earlier ones, so the order of the steps decides what covers what.
void Building::DrawOverlay(Canvas* canvas)
{
    // The level test also serves the Draw helpers called below, which use level without testing
    // it. An alpha under one step of 255 would show nothing.
    if (canvas == nullptr || level == nullptr || isHidden || alpha < 1.0f / 255.0f)
        return;
    GameServices& services = level->GetServices();
    const Color base(level->GetProperties().GetAmbientColor(),
                     AlphaByte(std::round(std::clamp(alpha, 0.0f, 1.0f) * 255.0f)));

    if (attentionMarker == 2)
        if (Bitmap* mark = services.GetImage("Images/Constructions/Happiness1"))
            canvas->DrawImageColored(mark, base, 100.0f, 100.0f);
    DrawHappinessHearts(canvas);
    // ---- dust
    DrawDust(canvas, base);
    // A building being removed still shows its hearts and dust, but no pie, icon or warning.
    if (state == BuildingAction::BeingRemoved)
        return;
    DrawSleepIcon(canvas);

    // DrawActionIcon needs to know this: with a pie the icon sits at the pie's position, without
    // one it has a position of its own.
    bool pieShown = false;
    // The last four conditions take the pie away from actions that ShowsProgress would let
    // through: an upgrade by the building's own workers, regrowing, a cauldron serving visitors
    // and an idle tower.
    const bool pieWanted =
        ShowsProgress() && state != BuildingAction::UpgradeByOwnWorkers &&
        state != BuildingAction::Regrow &&
        !(type == BuildingType::Cauldron && state == BuildingAction::ServeVisitors) &&
        !(type == BuildingType::DefensiveTower && state == BuildingAction::Idle);
    Bitmap* empty = services.GetImage("Images/Constructions/ProgressBarEmpty");
    Bitmap* full = services.GetImage("Images/Constructions/ProgressBarFull");
    if (pieWanted)
    {
        Vector2 c = ProgressCentre(Balance::ConstrProgressBarPercentOffset,
                                   Balance::ConstrProgressBarPixelOffset, 0.0f);
        // The centre is cut to whole pixels after the small correction; c.x = 55.7 becomes 53.
        c = Vector2(std::trunc(c.x - 2.0f), std::trunc(c.y - 3.0f));
        // Setting the flag in the same branch keeps the sound and the restart of the pulse from
        // repeating on the next frame.
        if (!pulsing)
        {
            pulsing = true;
            pulseValue = 0.2f;
            pulseTime = 0.0f;
            services.PlaySound("Sounds/ShowProgressBar");
        }
        // The guard limits the scale and the translation to this block. The marks drawn afterwards
        // count on the building's own coordinates.
        CanvasStateGuard guard(canvas);
        float s = PopScale(pulseValue);
        Vector2 offset(Balance::ConstrEmptyProgressBarOffset);
        // A one-square building gets a pie at 80 percent of the size, with its own offset for the
        // empty ring.
        if (footprintWidth == 1 && footprintHeight == 1)
        {
            s *= 0.8f;
            offset = Vector2(Balance::ConstrEmptyProgressBarSmallOffset);
        }
        // The scaling must come before the translation, because c is still given in building
        // coordinates. The empty ring is drawn in between for the same reason.
        canvas->ScaleAround(s, s, c.x, c.y);
        if (empty != nullptr)
            canvas->DrawImage(empty, c.x + offset.x - static_cast<float>(empty->GetWidth()) / 2.0f,
                              c.y + offset.y - static_cast<float>(empty->GetHeight()) / 2.0f);
        canvas->Translate(c.x, c.y);
        // A missing picture needs no test here, since DrawRadialProgress returns on null.
        DrawRadialProgress(canvas, full, Color::White(), progress);
        pieShown = true;
    }

    DrawStoppedMark(canvas);
    DrawActionIcon(canvas, pieShown);

    // The sign is centred on the whole picture, not on interfaceRect as the pie and the icon are.
    if (isOffMap && placementBlocked)
        if (Bitmap* icon = services.GetImage("Images/Constructions/IconCannotConstruct"))
            canvas->DrawImage(icon, std::trunc((rect.w - icon->GetWidth()) / 2.0f),
                              std::trunc((rect.h - icon->GetHeight()) / 2.0f));
    DrawUnreachableWarning(canvas);
    DrawDropMarker(canvas);
    DrawHourglass(canvas);

    // Red shows the picture's bounds and green the interface rectangle, which can be smaller or
    // shifted.
    if (level->GetSettings().IsDeveloperSwitchOn(kBuildingRectSwitch))
    {
        canvas->DrawRect(Rect(0.0f, 0.0f, rect.w, rect.h), Color(255, 0, 0));
        canvas->DrawRect(interfaceRect, Color(0, 255, 0));
    }
    DrawBonusCheckMark(canvas);
    DrawResidentTips(canvas);
}

// Called from DrawOverlay after the pie, so the icon lies on top of it. It relies on the caller
// having tested level.
void Building::DrawActionIcon(Canvas* canvas, bool pieShown)
{
    if (iconCode == 0 || iconGlow <= 0.2f)
        return;
    Bitmap* atlas = level->GetServices().GetImage("Images/Constructions/ActionIcons");
    if (atlas == nullptr)
        return;
    float cx = 0.0f, cy = 0.0f;
    const bool small = footprintWidth == 1 && footprintHeight == 1;
    if (!GetActionIconCell(iconCode, small, GetProducedResource(), type, cx, cy))
        return;
    // The disabled drawings lie one cell below the enabled ones: code 3 moves from (840, 0) to
    // (840, 60).
    if (!iconEnabled)
        cy += 60.0f;
    // A sheet too small for the cell would be read outside its pixels.
    if (cx + 60.0f > static_cast<float>(atlas->GetWidth()) ||
        cy + 60.0f > static_cast<float>(atlas->GetHeight()))
        return;
    Vector2 centre = pieShown ? ProgressCentre(Balance::ConstrProgressBarPercentOffset,
                                               Balance::ConstrProgressBarPixelOffset, 1.0f)
                              : ProgressCentre(Balance::ConstrAloneIconPercentOffset,
                                               Balance::ConstrAloneIconPixelOffset, 1.0f);
    // The icon of code 9 moves down by 45 pixels on an operational building, the same distance
    // DrawStoppedMark uses for its mark.
    if (iconCode == 9 && IsOperational())
        centre.y += 45.0f;
    uint8_t a = 255;
    float s = 1.0f;
    // While the hold time runs the icon stays opaque and at full size; otherwise iconGlow drives
    // its fade and, if the balance allows it, its size.
    if (iconHoldTime <= 0.0f)
    {
        a = PopAlpha(iconGlow);
        s = Balance::DoScaleIconOverBuilding ? PopScale(iconGlow) : 1.0f;
    }
    // A pressed icon shrinks by 0.05. The lower limit stops a tiny scale from turning negative and
    // mirroring the picture.
    if (leftPressed)
        s = std::max(0.0f, s - 0.05f);
    CanvasStateGuard guard(canvas);
    canvas->ScaleAround(s, s, centre.x, centre.y);
    canvas->DrawImagePartColored(Rect(cx, cy, 60.0f, 60.0f),
                                 Rect(centre.x - 30.0f, centre.y - 30.0f, 60.0f, 60.0f), atlas,
                                 Color(255, 255, 255, a));
}

// ---- top pass

void Building::DrawTopPass(Canvas* canvas)
{
    if (canvas == nullptr || level == nullptr)
        return;
    GameServices& services = level->GetServices();
    // The circle is held back while fadeOutTime is still running, even if the pointer's fade is
    // not over.
    if (iconOverFade > 0.0f && fadeOutTime <= 0.0f)
    {
        const int number = GetSelectionPictureNumber(type, footprintWidth, footprintHeight);
        // The circle turns red only when both flags are off; either one keeps it green. An enabled
        // 2x2 building uses SelectionGreen2.
        const bool refused = !iconEnabled && !iconEnabledCopy;
        const std::string name = std::string("Images/Constructions/Selection") +
                                 (refused ? "Red" : "Green") + std::to_string(number);
        if (Bitmap* circle = services.GetImage(name.c_str()))
        {
            float s = 1.0f;
            // During the hold time the circle swells smoothly. A remaining time of 0.6 gives 360
            // degrees and a scale of 1 + 2/30, about 1.067; near zero the angle is 180 degrees and
            // the scale is back at 1.
            if (iconHoldTime > 0.0f)
                s = 1.0f +
                    (std::cos(std::trunc(iconHoldTime * 300.0f + 180.0f) * kPi / 180.0f) + 1.0f) /
                        30.0f;
            else if (Balance::DoScaleCircleSelectionForBuilding)
                s = PopScale(iconGlow);
            CanvasStateGuard guard(canvas);
            canvas->ScaleAround(s, s, hotspot.x, hotspot.y);
            canvas->DrawImageColored(circle,
                                     Color(level->GetProperties().GetAmbientColor(),
                                           AlphaByte(std::trunc(iconOverFade * 255.0f))),
                                     hotspot.x - circle->GetWidth() / 2.0f,
                                     hotspot.y - circle->GetHeight() / 2.0f);
        }
    }

    // The fade is tested as well as the flag so that the area can still be drawn while it fades
    // after the flag is cleared.
    if ((influenceShown || influenceFade > 0.0f) && range > 0 && anchorSquare != nullptr)
    {
        // Entry 0 stays null so that an index equals the number in the picture's name.
        Bitmap* pieces[10] = {};
        for (int i = 1; i <= 9; ++i)
            pieces[i] = services.GetImage(
                (std::string("Images/Grid/DecorRadius") + std::to_string(i)).c_str());
        const Color colour(255, 255, 255, AlphaByte(std::trunc(influenceFade * 255.0f)));
        LevelGrid& grid = level->GetGrid();
        const int c = anchorSquare->column, d = anchorSquare->row;
        const int w = footprintWidth, h = footprintHeight, r = range;
        // Both ends are included. A building at column 5, two wide, with a range of 3 covers
        // columns 2 to 9.
        const int left = c - r, right = c + w - 1 + r, top = d - r, bottom = d + h - 1 + r;
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
            {
                // Piece 9 is the inside. The border runs clockwise from the left side: 1 left, 2
                // top left corner, 3 top, 4 top right corner, and so on to 8 at the bottom left.
                int piece = 9;
                if (row == top)
                    piece = column == left ? 2 : (column == right ? 4 : 3);
                else if (row == bottom)
                    piece = column == left ? 8 : (column == right ? 6 : 7);
                else if (column == left)
                    piece = 1;
                else if (column == right)
                    piece = 5;
                const LevelSquare* square = grid.FindSquare(column, row);
                // Squares outside the grid are skipped, so the area is cut off at the edge of the
                // map.
                if (square == nullptr || pieces[piece] == nullptr)
                    continue;
                // Squares carry map positions while the canvas works from the building's corner,
                // so the building's position is taken off.
                canvas->DrawImageColored(pieces[piece], colour, square->x - rect.x - 1.0f,
                                         square->y - rect.y - 1.0f);
            }
    }
}
