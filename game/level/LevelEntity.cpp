/*
 * Implements the behaviour shared by everything placed on a level: position, selection, clicks,
 * tint, draw-layer membership and the identity block of a save. Joining the level enters the
 * entity in the tick list and in a depth-sorted linked list; leaving undoes both. The selection is
 * one pointer held by the level's pointer object, so at most one entity is selected at a time.
 * Drawing asks ChooseTint for a colour, which weighs selection, hover, mark and the shine that
 * SetBlinking schedules on the level clock.
 */
#include "game/level/LevelEntity.h"

#include "framework/core/MathUtils.h"
#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/Balance.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelPointer.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>
#include <limits>

DEFINE_OBJECT_TYPE(LevelEntity, Widget, [] { return static_cast<Object*>(new LevelEntity(0)); });

namespace
{

// Shared by all levels of the process; ids are unique only between resets.
int32_t entityIdCounter = 0;

int ClampChannel(float value)
{
    return std::clamp(static_cast<int>(value), 0, 255);
}

// Keeps the sign of its argument: 2.75 gives 0.75, but -1.25 gives -0.25.
float Fraction(float value)
{
    return value - std::trunc(value);
}

} // namespace

void LevelEntity::ResetIdCounter()
{
    entityIdCounter = 0;
}

// Takes the next id. At the largest 32-bit value the counter stops rather than overflow, so from
// there on entities share that id.
LevelEntity::LevelEntity(int kind, LevelScreen* level)
    : shineOn(Balance::ItemShiningSpeed), shinePause(Balance::ItemShiningPeriod),
      id(entityIdCounter < std::numeric_limits<int32_t>::max() ? entityIdCounter++
                                                               : entityIdCounter),
      kind(kind), level(level)
{
    if (kind == EntityEnemy)
        shinePause += Balance::ExtraShiningPauseTimeForEnemy;
    const int bright = static_cast<int>(Balance::ItemShiningBright);
    shineColor[0] = shineColor[1] = shineColor[2] = bright;
    hitTestable = true;
    filterExempt = false;
}

LevelEntity::~LevelEntity()
{
    // An entity deleted while still linked leaves no dangling link behind.
    if (prevInLayer != nullptr)
        RemoveFromDrawLayer();
}

void LevelEntity::SetMapPosition(float x, float y)
{
    mapPosition = Vector2(x, y);
    SetPositionVector(mapPosition - hotspot);
    OnMoved();
}

// Shifts the widget under an unchanged map position, so OnMoved is not called.
void LevelEntity::SetHotspot(float x, float y)
{
    hotspot = Vector2(x, y);
    SetPositionVector(mapPosition - hotspot);
}

void LevelEntity::Select()
{
    if (level == nullptr || level->GetPointer().selectedEntity == this)
        return;
    // The previous entity is deselected first, so its OnDeselected runs before this entity's
    // OnSelected.
    if (level->GetPointer().selectedEntity != nullptr)
        level->GetPointer().selectedEntity->Deselect();
    level->GetPointer().selectedEntity = this;
    OnSelected();
}

void LevelEntity::Deselect()
{
    if (level == nullptr || level->GetPointer().selectedEntity != this)
        return;
    // Cleared before the hook, so OnDeselected already sees no selection.
    level->GetPointer().selectedEntity = nullptr;
    OnDeselected();
}

bool LevelEntity::IsSelected() const
{
    // An entity without a parent widget doesn't count as selected, even while the pointer still
    // names it.
    return GetParent() != nullptr && level != nullptr && level->GetPointer().selectedEntity == this;
}

void LevelEntity::SetVisible(bool visible)
{
    Widget::SetVisible(visible);
    // A hint must not point at what the player cannot see.
    if (visible || level == nullptr)
        return;
    if (LevelHintOverlay* hints = level->GetHintOverlay())
    {
        hints->ReleaseArrowOf(this);
        hints->ReleaseHighlightOf(this);
    }
}

void LevelEntity::OnMouseDown(float x, float y, int button)
{
    if (interactive)
        OnClick(x, y, button);
    // The widget's own handling runs whether or not the entity is interactive.
    Widget::OnMouseDown(x, y, button);
}

void LevelEntity::OnMouseUp(float x, float y, int button)
{
    if (interactive)
        OnRelease(x, y, button);
    Widget::OnMouseUp(x, y, button);
}

void LevelEntity::OnClick(float x, float y, int button)
{
    (void)x, (void)y;
    if (button == 1)
    {
        if (selectable && !IsSelected())
            Select();
        // Buildings report their click on release.
        if (kind != EntityBuilding && level != nullptr)
            level->GetEventListeners().FireEntityEvent(EntityEvent::Clicked, this);
        leftPressed = true;
    }
    else if (button == 2)
    {
        // A right click drops whatever is selected, not just this entity.
        if (level != nullptr && level->GetPointer().selectedEntity != nullptr)
            level->GetPointer().selectedEntity->Deselect();
        rightPressed = true;
    }
}

void LevelEntity::OnRelease(float x, float y, int button)
{
    (void)x, (void)y;
    // The flag set by OnClick ensures that a release counts only when the press began on this
    // entity.
    if (button == 1 && leftPressed)
    {
        if (kind == EntityBuilding && level != nullptr)
            level->GetEventListeners().FireEntityEvent(EntityEvent::Clicked, this);
        leftPressed = false;
    }
    else if (button == 2 && rightPressed)
        rightPressed = false;
}

// Picks the first tint that applies: selection or highlight, then hover or drop target, then mark,
// then shine. Needs a level, which OnDraw checks beforehand. noTint suppresses the first three but
// neither the drop target's tint nor the shine.
bool LevelEntity::ChooseTint(Color& colour) const
{
    const bool selected = level->GetPointer().selectedEntity == this && GetParent() != nullptr;
    if ((selected || highlighted) && !noTint)
    {
        // The selection pulse: the angle grows without bound; the sine table
        // lookup reduces it.
        float s = 0.0f;
        float c = 0.0f;
        const float angle = std::fmod(level->GetClocks().GetLevelTime() * 460.0f, 360.0f);
        SinCosDegrees(static_cast<int>(angle), s, c);
        // Maps the sine from -1..1 to 0.5..1, so blue swings between 50 and 100 and the tint never
        // fades out entirely.
        const float k = s * 0.25f + 0.75f;
        colour = Color(ClampChannel(40.0f * k), ClampChannel(40.0f * k), ClampChannel(100.0f * k));
        return true;
    }
    if ((hovered && interactive && !noTint && (selectable || hoverTint)) ||
        (hoverTintAlways && !noTint) || level->GetPointer().dropTarget == this)
    {
        colour =
            Color(Balance::ColorSelectionR, Balance::ColorSelectionG, Balance::ColorSelectionB);
        return true;
    }
    if (marked && !noTint)
    {
        colour = Color(40, 40, 100);
        return true;
    }
    const float t = level->GetClocks().GetLevelTime() + shinePhase;
    // Both limits are compared with the clock plus shinePhase, the same shifted time in which
    // SetBlinking computes them. After switching off, shineStop keeps the current flash going to
    // its end.
    if ((shining && shineStart < t) || (!shining && t < shineStop))
    {
        const float period = shineOn + shinePause;
        if (period <= 0.0f || shineOn <= 0.0f)
            return false;
        // Each period starts with the dark pause and ends with the flash. With shineOn 1 and
        // shinePause 3, t = 7.5 gives f = 3.5 and d = 0.5, the middle of the flash.
        const float f = Fraction(t / period) * period;
        const float d = f > shinePause ? f - shinePause : 0.0f;
        if (d > 0.0f)
        {
            float s = 0.0f;
            float c = 0.0f;
            SinCosDegrees(static_cast<int>(d * 360.0f / shineOn), s, c);
            // Turns the cosine into a smooth rise and fall: 0 at the start of the flash, 1 at 180
            // degrees, 0 again at the end.
            const float e = 1.0f - (c + 1.0f) / 2.0f;
            colour = Color(ClampChannel(float(shineColor[0]) * e),
                           ClampChannel(float(shineColor[1]) * e),
                           ClampChannel(float(shineColor[2]) * e));
            return true;
        }
    }
    return false;
}

void LevelEntity::OnDraw(Canvas* canvas)
{
    if (level == nullptr || canvas == nullptr)
        return;
    Color tint = Color::Black();
    if (ChooseTint(tint))
    {
        // The tint is canvas state; the push and pop keep it from colouring whatever is drawn
        // next.
        canvas->PushState();
        canvas->SetSecondaryColor(tint);
        canvas->SetColorMode(ColorModeAddSecondary);
        DrawEntity(canvas);
        canvas->PopState();
        return;
    }
    DrawEntity(canvas);
}

void LevelEntity::SetBlinking(bool on, bool synced)
{
    // Repeating the current setting must not restart the flash or draw a new random phase.
    if (on == shining && synced == shineSynced)
        return;
    shining = on;
    const float now = level != nullptr ? level->GetClocks().GetLevelTime() : 0.0f;
    if (on && synced)
    {
        shineSynced = true;
        shinePause = 0.0f;
        shineStart = now;
        if (shineOn > 0.0f)
        {
            // Chooses the phase so that a flash starts right now. With now 2.5 and shineOn 1 the
            // phase becomes -0.5, then 0.5, and the shifted time 3.0 lies on a period boundary.
            shinePhase = -Fraction(now / shineOn) * shineOn;
            if (shinePhase < 0.0f)
                shinePhase += shineOn;
        }
        return;
    }
    const float period = shineOn + shinePause;
    if (on)
    {
        shineSynced = false;
        // The kind's own dark time: synced flashes cleared it, and enemies
        // keep their longer pause.
        shinePause = Balance::ItemShiningPeriod;
        if (kind == EntityEnemy)
            shinePause += Balance::ExtraShiningPauseTimeForEnemy;
        // A random phase keeps entities switched on together from flashing in step.
        shinePhase = shinePause > 0.0f ? RandomFloat(0.0f, shinePause) : 0.0f;
        const float p = shineOn + shinePause;
        // Waits for the next boundary, so the shine never starts halfway through a flash: with a
        // period of 4 and a shifted time of 5 it starts at 8.
        shineStart = p > 0.0f ? std::ceil((now + shinePhase) / p) * p : now;
        return;
    }
    if (period <= 0.0f)
    {
        shineStop = 0.0f;
        return;
    }
    const float t = (now + shinePhase) / period;
    // With period 4 and pause 3, a shifted time of 7.5 is inside a flash, which may run until 8.
    // During the pause the stop is 0, which has already passed, so the shine ends at once.
    shineStop = Fraction(t) * period > shinePause ? std::ceil(t) * period : 0.0f;
}

Vector2 LevelEntity::GetEdgePoint(float angle) const
{
    if (GetWidth() < 0.01f || GetHeight() < 0.01f)
        return mapPosition;
    // The quarter turn puts 0 at the top, and angles run counterclockwise on screen: 90 gives the
    // middle of the left edge.
    const float radians = (angle + 90.0f) * 3.14159265f / 180.0f;
    const Vector2 centre(GetX() + GetWidth() / 2.0f, GetY() + GetHeight() / 2.0f);
    return Vector2(centre.x + std::cos(radians) * GetWidth() / 2.0f,
                   centre.y - std::sin(radians) * GetHeight() / 2.0f);
}

void LevelEntity::OnAddedToLevel()
{
    if (level == nullptr)
        return;
    level->GetEffects().AddTickListener(this);
    AddToDrawLayer(sortBox.x, sortBox.y, drawLayer, sortBox.width, sortBox.height);
}

void LevelEntity::OnRemovedFromLevel()
{
    if (level != nullptr)
        level->GetEffects().RemoveTickListener(this);
    RemoveFromDrawLayer();
}

void LevelEntity::AddToDrawLayer(float x, float y, int layer, float width, float height)
{
    // Being linked is part of the test, because an entity that joins the level passes its own
    // stored box and must still be linked.
    if (x == sortBox.x && y == sortBox.y && layer == drawLayer && prevInLayer != nullptr)
        return;
    // Each layer has its own list, so a change of layer unlinks first; a move within the layer
    // keeps the links and only renews the depth key.
    if (layer != drawLayer)
        RemoveFromDrawLayer();
    // Stored even without a level, so that OnAddedToLevel can use the box and layer later.
    sortBox = SortBox{x, y, width, height};
    drawLayer = layer;
    if (level == nullptr)
        return;
    depthKey = level->GetGrid().GridToScreen(x, y).y;
    // Layers -2..2 become list indices from 0 up. Values outside are clamped for the list only;
    // drawLayer keeps what was passed.
    if (prevInLayer == nullptr && nextInLayer == nullptr)
        level->LinkAtFront(this, std::clamp(layer + 2, 0, LevelScreen::DrawLayerCount - 1));
}

void LevelEntity::RemoveFromDrawLayer()
{
    // A linked entity always has a predecessor, since each list begins with a head entity; a null
    // one means there is nothing to unlink.
    if (prevInLayer == nullptr)
        return;
    // Everything behind moves up one place, so the depth indices stay without a gap until the next
    // sort.
    for (LevelEntity* e = nextInLayer; e != nullptr; e = e->nextInLayer)
        --e->depthIndex;
    prevInLayer->nextInLayer = nextInLayer;
    if (nextInLayer != nullptr)
        nextInLayer->prevInLayer = prevInLayer;
    prevInLayer = nullptr;
    nextInLayer = nullptr;
    depthIndex = 0;
}

// Writes only in the identity pass. The order and types of the fields must match ReadDump exactly,
// as the values carry no labels.
void LevelEntity::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    if (!identityOnly)
        return;
    dump.WriteString(name);
    dump.WriteInt(id);
    dump.WritePair(mapPosition);
    dump.WriteByte(selectable);
    dump.WriteByte(hoverTint);
    dump.WriteByte(noTint);
    dump.WriteByte(IsVisible());
    dump.WriteByte(interactive);
}

void LevelEntity::ReadDump(GameStateDump& dump, bool identityOnly)
{
    if (!identityOnly)
    {
        // A subclass restored the position; this places the widget again.
        SetMapPosition(mapPosition);
        return;
    }
    dump.ReadString(name);
    int32_t readId = 0;
    dump.ReadInt(readId);
    Vector2 point;
    dump.ReadPair(point);
    bool visibleByte = true;
    dump.ReadByte(selectable);
    dump.ReadByte(hoverTint);
    dump.ReadByte(noTint);
    dump.ReadByte(visibleByte);
    dump.ReadByte(interactive);
    id = readId;
    // Sets only the map position; the widget itself is placed by SetMapPosition in the state pass.
    mapPosition = point;
    // Goes through SetVisible so that hints on the entity are dropped too; a stored true leaves
    // the visibility as it is.
    if (!visibleByte)
        SetVisible(false);
    // Later entities must not take a restored id; an id the counter cannot
    // pass leaves it at its end.
    if (readId >= entityIdCounter)
        entityIdCounter = readId < std::numeric_limits<int32_t>::max() ? readId + 1 : readId;
}
