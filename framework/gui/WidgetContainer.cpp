#include "framework/gui/WidgetContainer.h"

#include "framework/gui/Widget.h"
#include "framework/gui/WidgetGraphics.h"
#include "framework/gui/WidgetManager.h"

#include <algorithm>
#include <iterator>

DEFINE_OBJECT_TYPE(WidgetContainer, Object,
                   [] { return static_cast<Object*>(new WidgetContainer); });

WidgetContainer::~WidgetContainer()
{
    // The children outlive the list; they must not point back at a container
    // that no longer exists.
    for (Widget* child : children)
        child->parent = nullptr;
}

void WidgetContainer::AddChild(Widget* child)
{
    if (!child)
        return;
    // A widget lives in one list only: one that is still in another (or in
    // this one) leaves it first, so no list is left with a stale pointer.
    if (child->parent)
        child->parent->RemoveChild(child);
    children.push_back(child);
    child->parent = this;
    if (manager)
    {
        AttachTree(child, manager);
        manager->UpdateHover();
    }
}

void WidgetContainer::RemoveChild(Widget* child)
{
    if (!child || FindChild(child) == children.end())
        return;
    DetachTree(child);
    // OnHide may have rearranged the list; look the child up again.
    ChildPosition position = FindChild(child);
    if (position == children.end())
        return;
    child->parent = nullptr;
    TakeOut(position);
    if (manager)
        manager->UpdateHover();
}

void WidgetContainer::RemoveAllChildren(bool destroy, bool recursive)
{
    while (!children.empty())
    {
        Widget* child = children.front();
        if (recursive)
            child->RemoveAllChildren(destroy, true);
        // Both must be known before the removal: it may detach this container
        // as well, when a hook reshapes the tree.
        WidgetManager* owner = manager;
        RemoveChild(child);
        if (!children.empty() && children.front() == child)
            break; // a hook put it back; stop rather than loop forever
        if (destroy && owner)
            owner->DeleteLater(child);
    }
}

void WidgetContainer::TakeOut(ChildPosition position)
{
    if (walkDepth > 0 && position == walkCursor)
    {
        ++walkCursor;
        cursorMoved = true;
    }
    children.erase(position);
}

void WidgetContainer::BringToFront(Widget* child)
{
    ChildPosition position = FindChild(child);
    if (position == children.end() || std::next(position) == children.end())
        return;
    TakeOut(position);
    children.push_back(child);
}

void WidgetContainer::SendToBack(Widget* child)
{
    ChildPosition position = FindChild(child);
    if (position == children.end() || position == children.begin())
        return;
    TakeOut(position);
    children.push_front(child);
}

void WidgetContainer::MoveChildBefore(Widget* child, Widget* reference)
{
    ChildPosition position = FindChild(child);
    if (position == children.end() || child == reference)
        return;
    TakeOut(position);
    children.insert(FindChild(reference), child);
}

void WidgetContainer::MoveChildAfter(Widget* child, Widget* reference)
{
    ChildPosition position = FindChild(child);
    if (position == children.end() || child == reference)
        return;
    TakeOut(position);
    ChildPosition at = FindChild(reference);
    if (at != children.end())
        ++at;
    children.insert(at, child);
}

WidgetContainer::ChildPosition WidgetContainer::FindChild(Widget* child)
{
    for (ChildPosition it = children.begin(); it != children.end(); ++it)
        if (*it == child)
            return it;
    return children.end();
}

Widget* WidgetContainer::WidgetAt(float x, float y)
{
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        Widget* child = *it;
        if (!child->IsVisible() || !child->IsAttached())
            continue;
        float localX = x - child->rect.x;
        float localY = y - child->rect.y;
        // The child's own children lie on top of it.
        if (Widget* hit = child->WidgetAt(localX, localY))
            return hit;
        if (child->IsHitTestable() && child->HitTest(localX, localY))
            return child;
    }
    return nullptr;
}

void WidgetContainer::SortChildren(ChildCompare compare)
{
    auto less = [compare](const Widget* a, const Widget* b) { return compare(a, b); };
    // A level sorts its children every update and they are nearly always in
    // order already: a look through costs one comparison a child, where the
    // sort (stable, so it would keep them as they are) costs many more.
    if (std::is_sorted(children.begin(), children.end(), less))
        return;
    // list::sort relinks the nodes, so a running walk's cursor stays on the
    // same child.
    children.sort(less);
}

void WidgetContainer::Update(float dt)
{
    OnUpdate(dt);
    // An update that updates this container again runs a walk of its own to
    // the end; the outer walk then finds the cursor at the end and stops.
    ++walkDepth;
    walkCursor = children.begin();
    while (walkCursor != children.end())
    {
        cursorMoved = false;
        (*walkCursor)->Update(dt);
        if (!cursorMoved && walkCursor != children.end())
            ++walkCursor;
    }
    --walkDepth;
    cursorMoved = false;
}

void WidgetContainer::Draw(Canvas* canvas)
{
    OnDraw(canvas);
    WidgetGraphics& graphics = GetWidgetGraphics();
    CanvasPlacement saved = graphics.GetPlacement(canvas);
    for (auto it = children.begin(); it != children.end();)
    {
        Widget* child = *it++;
        if (!child->IsVisible())
            continue;
        graphics.Translate(canvas, child->rect.x, child->rect.y);
        child->Draw(canvas);
        graphics.SetPlacement(canvas, saved);
    }
}

bool WidgetContainer::HitTest(float x, float y)
{
    return 0.0f <= x && x <= rect.w && 0.0f <= y && y <= rect.h;
}

void WidgetContainer::AttachTree(Widget* widget, WidgetManager* manager)
{
    if (!widget->manager)
    {
        widget->manager = manager;
        widget->OnShow();
    }
    for (auto it = widget->children.begin(); it != widget->children.end();)
    {
        Widget* child = *it++;
        AttachTree(child, manager);
    }
}

void WidgetContainer::DetachTree(Widget* widget)
{
    if (widget->manager)
        widget->manager->ForgetWidget(widget);
    for (auto it = widget->children.begin(); it != widget->children.end();)
    {
        Widget* child = *it++;
        DetachTree(child);
    }
    if (widget->manager)
    {
        widget->OnHide();
        widget->manager = nullptr;
    }
}
