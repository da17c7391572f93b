/*
 * Lets the mouse carry an entity over the level and animates what follows. A press or click takes
 * the capture and stores the grab offset, PickUp begins the carry, DragTo moves the entity and
 * PutDown ends the carry. The carrying, landing and flyingBack flags then tell OnUpdate whether to
 * scale, swing or fly the entity in each frame.
 */
#include "game/level/DraggableEntity.h"

#include "framework/gui/WidgetManager.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/level/LevelPointer.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

DraggableEntity::DraggableEntity(int kind, LevelScreen* level) : LevelEntity(kind, level) {}

void DraggableEntity::TakeCapture()
{
    if (level != nullptr)
        if (WidgetManager* widgets = level->GetServices().GetWidgets())
            widgets->SetCapture(this);
}

// Gives up the capture only when this entity holds it, so ending a carry cannot take the mouse
// from another widget.
void DraggableEntity::ReleaseCapture()
{
    if (level == nullptr)
        return;
    WidgetManager* widgets = level->GetServices().GetWidgets();
    if (widgets != nullptr && widgets->GetCaptured() == this)
        widgets->SetCapture(nullptr);
}

// A refused place still runs the landing and OnDropped. With jumpBack the position is restored
// before OnDropped; otherwise OnUpdate flies the entity back once the landing has ended.
void DraggableEntity::PutDown(bool jumpBack)
{
    carrying = false;
    if (level != nullptr)
    {
        if (level->GetPointer().draggedEntity == this)
            level->GetPointer().draggedEntity = nullptr;
        level->GetPointer().dropTarget = nullptr;
    }
    landing = true;
    if (!CanDropHere())
    {
        if (jumpBack)
            SetMapPosition(returnPosition);
        else
            flyingBack = true;
    }
    OnDropped();
}

void DraggableEntity::PickUp(float x, float y)
{
    // The cursor's level point, taken before anything moves.
    const Vector2 point = ToLevel(x, y);
    carrying = true;
    // Must be stored before DragTo below changes mapPosition.
    returnPosition = mapPosition;
    if (level != nullptr)
        level->GetPointer().draggedEntity = this;
    swingSpeed = 0.0f;
    swingAngle = 0.0f;
    OnDragStarted();
    DragTo(point.x, point.y);
    if (level != nullptr)
        level->GetEventListeners().FireEntityEvent(EntityEvent::DragStarted, this);
}

void DraggableEntity::Drop()
{
    ReleaseCapture();
    if (carrying)
        PutDown(false);
}

void DraggableEntity::OnClick(float x, float y, int button)
{
    LevelEntity::OnClick(x, y, button);
    if (button != 1)
        return;
    if (clickToCarry)
    {
        if (carrying)
        {
            ReleaseCapture();
            PutDown(true);
        }
        else if (CanBeDragged())
        {
            TakeCapture();
            grabOffset = Vector2(x, y);
            PickUp(x, y);
        }
        return;
    }
    if (!carrying && CanBeDragged())
    {
        // The carry starts only when the mouse moves while pressed.
        flyingBack = false;
        // Holding the capture without carrying is what OnMouseMove takes as the start of a drag.
        TakeCapture();
        grabOffset = Vector2(x, y);
    }
    else if (carrying)
    {
        ReleaseCapture();
        PutDown(false);
    }
}

void DraggableEntity::OnMouseMove(float x, float y)
{
    LevelEntity::OnMouseMove(x, y);
    if (carrying)
    {
        const Vector2 point = ToLevel(x, y);
        DragTo(point.x, point.y);
    }
    else if (!clickToCarry && IsCaptured())
        PickUp(x, y);
}

void DraggableEntity::OnRelease(float x, float y, int button)
{
    LevelEntity::OnRelease(x, y, button);
    if (button != 1 || clickToCarry || !IsCaptured())
        return;
    ReleaseCapture();
    if (carrying)
        PutDown(false);
}

// The limits apply to the map position, not the cursor, so the grab offset is taken off before
// clamping and added again after. With an offset of 20 and x = 5, -15 is raised to 10, x becomes
// 30 and the entity stands at 10.
void DraggableEntity::DragTo(float x, float y)
{
    const float gx = grabOffset.x;
    const float gy = grabOffset.y;
    x = std::clamp(x - gx, 10.0f, 1014.0f) + gx;
    y = std::clamp(y - gy, 30.0f, 688.0f) + gy;
    // Fed by the distance the entity really moves, so pushing against a limit adds no swing.
    swingSpeed += (x - (gx + mapPosition.x)) / Balance::InertiaSpeedupFromMovementMultiplayer;
    swingSpeed = std::clamp(swingSpeed, -1.0f, 1.0f);
    SetMapPosition(x - gx, y - gy);
}

void DraggableEntity::OnUpdate(float dt)
{
    LevelEntity::OnUpdate(dt);
    if (flyingBack && !landing)
    {
        const Vector2 way = returnPosition - mapPosition;
        const float d = way.Length();
        if (d <= 0.3f)
        {
            flyingBack = false;
            OnLanded();
        }
        else
        {
            // The step shrinks with the distance left, so the flight slows down, and the added 1
            // keeps its end from creeping. With d = 9 and dt times the speed at 0.1, the step is
            // 1.
            const float k = (d + 1.0f) * dt * Balance::DragReturnSpeed;
            // Never past the return point, however long the frame.
            const float step = std::min(k, d);
            SetMapPosition(mapPosition + way * (step / d));
        }
    }
    if (carrying && !landing && dragScale < Balance::MaxDragScale)
        dragScale = std::min(dragScale + dt * Balance::DragScaleZoomSpeedMultiplayer,
                             Balance::MaxDragScale);
    else if (!carrying && landing)
    {
        dragScale -= dt * Balance::DragScaleShrinkSpeedMultiplayer;
        if (dragScale <= 0.6f)
        {
            dragScale = 0.6f;
            landing = false;
            OnMoved();
        }
    }
    if (carrying || landing)
    {
        swingAngle += dt * swingSpeed * Balance::IncreaseSpeedOfAngleMultiplayer;
        swingAngle = std::clamp(swingAngle, -45.0f, 45.0f);
        // The angle pulls the speed back the other way and the next line damps it, until the
        // thresholds below set both to rest.
        swingSpeed -= dt * swingAngle / Balance::InertiaSpeedupFromAngleMultiplayer;
        swingSpeed -= dt * swingSpeed * Balance::InertiaAttenuationSpeedMultiplayer;
        if (std::fabs(swingAngle) <= 0.5f && std::fabs(swingSpeed) <= 0.05f)
        {
            swingAngle = 0.0f;
            swingSpeed = 0.0f;
        }
    }
}

// Ends the carry without PutDown, so CanDropHere and OnDropped are not called.
void DraggableEntity::OnRemovedFromLevel()
{
    carrying = false;
    ReleaseCapture();
    LevelEntity::OnRemovedFromLevel();
}
