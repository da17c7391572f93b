/*
 * Keeps a widget's rectangle, visibility and enabled state, and tells the manager it is attached
 * to about changes. Moving and resizing only mark the hover for later, while showing, hiding,
 * enabling and disabling act on the manager at once. Without a manager the new values are just
 * stored.
 */
#include "framework/gui/Widget.h"

#include "framework/gui/WidgetManager.h"

DEFINE_OBJECT_TYPE(Widget, WidgetContainer, [] { return static_cast<Object*>(new Widget); });

Widget::~Widget()
{
    // The derived parts are already gone here, so an OnHide triggered by this removal is Widget's
    // own empty one.
    if (parent)
        parent->RemoveChild(this);
}

void Widget::SetRect(float x, float y, float width, float height)
{
    // Both setters are virtual, so an override such as TextLabel's, which re-wraps, still runs.
    SetPosition(x, y);
    SetSize(width, height);
}

void Widget::SetRect(const Rect& r)
{
    SetRect(r.x, r.y, r.w, r.h);
}

void Widget::SetPosition(float x, float y)
{
    rect.x = x;
    rect.y = y;
    MarkHoverStale();
}

void Widget::SetSize(float width, float height)
{
    rect.w = width;
    rect.h = height;
    MarkHoverStale();
}

void Widget::MarkHoverStale()
{
    // Moving or resizing only marks the hover; it is worked out again once, at
    // the manager's next update, however many widgets move in between.
    if (hitTestable && visible && manager)
        manager->MarkHoverStale();
}

void Widget::SetVisible(bool v)
{
    if (visible == v)
        return;
    visible = v;
    if (!manager)
        return;
    if (v)
        manager->UpdateHover();
    else
        manager->ForgetWidget(this);
}

void Widget::SetDisabled(bool d)
{
    if (disabled == d)
        return;
    disabled = d;
    if (!manager)
        return;
    if (d)
        manager->ForgetWidget(this);
    else
        manager->UpdateHover();
}

void Widget::SetFocus()
{
    if (manager)
        manager->SetFocus(this);
}

Vector2 Widget::ScreenToLocal(float x, float y) const
{
    Vector2 p(x - rect.x, y - rect.y);
    // Each rectangle is relative to its parent, so every ancestor's offset comes off too: screen x
    // 100, in a widget at 10 inside a parent at 30, gives 60.
    for (const WidgetContainer* c = parent; c; c = c->GetParent())
    {
        p.x -= c->GetX();
        p.y -= c->GetY();
    }
    return p;
}
