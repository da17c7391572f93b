#pragma once
// A level entity the player can pick up with the mouse, carry across the
// level and put down: every creature is one. While carried it grows to the
// lifted scale and swings like a pendulum under the cursor; put down where it
// may not stay it flies back (press and drag) or jumps back at once (click to
// carry) to where it was taken. Subclasses decide what may be carried and
// where it may be put down.
#include "game/level/LevelEntity.h"

class DraggableEntity : public LevelEntity
{
public:
    explicit DraggableEntity(int kind, LevelScreen* level = nullptr);

    // The cursor's level point; the entity keeps the offset at which it was
    // taken and its map position stays in x 10..1014 and y 30..688.
    virtual void DragTo(float x, float y);
    virtual bool CanBeDragged() { return true; }
    virtual bool CanDropHere() { return true; }
    virtual void OnDragStarted() {}
    virtual void OnDropped() {}
    virtual void OnLanded() {}

    void OnUpdate(float dt) override;
    void OnMouseMove(float x, float y) override;
    void OnClick(float x, float y, int button) override;
    void OnRelease(float x, float y, int button) override;
    void OnRemovedFromLevel() override;

    // Ends a carry from outside (the level's DropDraggedEntity).
    void Drop();
    // A point of the entity's own widget coordinates on the level.
    Vector2 ToLevel(float x, float y) const { return GetPosition() + Vector2(x, y); }

    // A click picks the entity up and the next click puts it down, instead
    // of press, drag and release.
    bool clickToCarry = false;

    bool IsCarrying() const { return carrying; }
    bool IsFlyingBack() const { return flyingBack; }
    const Vector2& GetReturnPosition() const { return returnPosition; }
    float GetDragScale() const { return dragScale; }
    float GetSwingAngle() const { return swingAngle; }

protected:
    bool carrying = false;
    Vector2 returnPosition;
    bool flyingBack = false;
    bool landing = false;
    Vector2 grabOffset;
    float dragScale = 1.0f;
    float swingAngle = 0.0f;
    float swingSpeed = 0.0f;

private:
    // (x, y): the cursor in the entity's own coordinates.
    void PickUp(float x, float y);
    // With jumpBack a refused place puts the entity back at once.
    void PutDown(bool jumpBack);
    void TakeCapture();
    void ReleaseCapture();
};
