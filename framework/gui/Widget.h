#pragma once
// A node of the user interface: a container with the visibility, enabled,
// hover, focus and capture state and the input handlers the manager calls.
// Being shown means being attached: OnShow runs when the widget joins the
// manager's tree and OnHide when it leaves; SetVisible calls neither.
#include "framework/core/Vector2.h"
#include "framework/gui/WidgetContainer.h"

#include <cstdint>

class Widget : public WidgetContainer
{
    DECLARE_OBJECT_TYPE(Widget)

public:
    Widget() = default;
    // A widget still in a tree when it is deleted takes itself out first, so
    // that neither its parent's list nor the manager keeps a pointer to it.
    ~Widget() override;

    virtual void SetRect(float x, float y, float width, float height);
    virtual void SetRect(const Rect& r);
    virtual void SetPosition(float x, float y);
    virtual void SetSize(float width, float height);
    virtual void SetVisible(bool v);
    virtual void SetDisabled(bool d);
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnGetFocus() {}
    virtual void OnLoseFocus() {}
    // One UTF-16 code unit.
    virtual void OnChar(int ch) { (void)ch; }
    // Windows virtual-key codes.
    virtual void OnKeyDown(int key) { (void)key; }
    virtual void OnKeyUp(int key) { (void)key; }
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual void OnMouseMove(float x, float y)
    {
        (void)x;
        (void)y;
    }
    // Local coordinates; button 1 left, 2 right, 3 middle.
    virtual void OnMouseDown(float x, float y, int button)
    {
        (void)x;
        (void)y;
        (void)button;
    }
    virtual void OnMouseUp(float x, float y, int button)
    {
        (void)x;
        (void)y;
        (void)button;
    }
    virtual void OnMouseWheel(int delta) { (void)delta; }

    void SetPositionVector(const Vector2& p) { SetPosition(p.x, p.y); }
    Vector2 GetPosition() const { return Vector2(rect.x, rect.y); }
    // Asks the manager to give this widget the keyboard focus (when attached).
    void SetFocus();
    // A point of the logical screen in this widget's own coordinates.
    Vector2 ScreenToLocal(float x, float y) const;

    bool IsVisible() const { return visible; }
    bool IsDisabled() const { return disabled; }
    bool IsHitTestable() const { return hitTestable; }
    void SetHitTestable(bool h) { hitTestable = h; }
    bool IsHovered() const { return hovered; }
    bool IsFocused() const { return focused; }
    bool IsCaptured() const { return captured; }
    uint32_t GetInputGroupMask() const { return inputGroupMask; }
    void SetInputGroupMask(uint32_t mask) { inputGroupMask = mask; }
    bool IsFilterExempt() const { return filterExempt; }
    void SetFilterExempt(bool exempt) { filterExempt = exempt; }

protected:
    bool visible = true;
    bool disabled = false;
    bool hitTestable = true;
    bool hovered = false;
    bool focused = false;
    bool captured = false;
    uint32_t inputGroupMask = 0;
    bool filterExempt = false;

private:
    friend class WidgetManager;
    friend class WidgetContainer;
    void MarkHoverStale();
};
