#pragma once
// The tree's base: an ordered list of child widgets (drawn first to last, hit
// last to first) and a rectangle relative to the parent. A container never
// deletes its children; the object that made a widget owns it, or hands it to
// WidgetManager::DeleteLater once it is out of the tree.
#include "framework/core/Object.h"
#include "framework/core/Rect.h"

#include <cstdint>
#include <list>

class Canvas;
class Widget;
class WidgetManager;

class WidgetContainer : public Object
{
    DECLARE_OBJECT_TYPE(WidgetContainer)

public:
    using ChildList = std::list<Widget*>;
    using ChildPosition = ChildList::iterator;
    // A caller's less-than of two widgets, for SortChildren.
    using ChildCompare = bool (*)(const Widget* a, const Widget* b);

    WidgetContainer() = default;
    // Only frees the list: the children are not deleted, they become free.
    ~WidgetContainer() override;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    virtual void AddChild(Widget* child);
    virtual void RemoveChild(Widget* child);
    // Empties the list from the front; with recursive each child is emptied
    // first, with destroy (and an attached container) every removed widget is
    // queued for deferred deletion.
    virtual void RemoveAllChildren(bool destroy, bool recursive);
    virtual void BringToFront(Widget* child);
    virtual void SendToBack(Widget* child);
    virtual void MoveChildBefore(Widget* child, Widget* reference);
    virtual void MoveChildAfter(Widget* child, Widget* reference);
    // The topmost hit widget of the subtree at a point of this container's own
    // coordinates, or null; never this container itself.
    virtual Widget* WidgetAt(float x, float y);
    // Stable.
    virtual void SortChildren(ChildCompare compare);
    virtual void Update(float dt);
    virtual void Draw(Canvas* canvas);
    virtual void OnUpdate(float dt) { (void)dt; }
    virtual void OnDraw(Canvas* canvas) { (void)canvas; }
    // The rectangle's own shape, all four edges included; point in local
    // coordinates.
    virtual bool HitTest(float x, float y);

    ChildPosition FindChild(Widget* child);
    ChildPosition ChildrenEnd() { return children.end(); }
    const ChildList& GetChildren() const { return children; }

    WidgetManager* GetManager() const { return manager; }
    bool IsAttached() const { return manager != nullptr; }
    WidgetContainer* GetParent() const { return parent; }
    const Rect& GetRect() const { return rect; }
    float GetX() const { return rect.x; }
    float GetY() const { return rect.y; }
    float GetWidth() const { return rect.w; }
    float GetHeight() const { return rect.h; }

protected:
    // Sets the manager link on the widget and each descendant that has none,
    // calling OnShow parent first.
    static void AttachTree(Widget* widget, WidgetManager* manager);
    // Forgets parents before children; OnHide runs children first.
    static void DetachTree(Widget* widget);

    WidgetManager* manager = nullptr;
    WidgetContainer* parent = nullptr;
    ChildList children;
    Rect rect;

private:
    // Takes the child out of the list; a child under the running update walk
    // moves the walk on to its next sibling first.
    void TakeOut(ChildPosition position);

    ChildPosition walkCursor = children.end();
    int walkDepth = 0;
    bool cursorMoved = false;
};
