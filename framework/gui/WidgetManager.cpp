/*
 * Roots the widget tree and routes the application's input into it. Keys, characters and the wheel
 * go to the focused widget; presses and releases go to the captured or else the hovered one,
 * subject to the input filter. Mouse moves are only recorded when they arrive and are delivered
 * once per update, which also refreshes a stale hover and deletes queued widgets. The focused,
 * hovered and captured pointers do not own their widgets, so ForgetWidget must clear them before a
 * widget leaves the tree.
 */
#include "framework/gui/WidgetManager.h"

#include "framework/app/GameAppBase.h"
#include "framework/core/MathUtils.h"
#include "framework/graphics/Canvas.h"
#include "framework/gui/WidgetGraphics.h"

#include <utility>

// A manager created by type has no application, so it listens to no input and has no canvas to
// draw on.
DEFINE_OBJECT_TYPE(WidgetManager, WidgetContainer,
                   [] { return static_cast<Object*>(new WidgetManager(nullptr)); });

WidgetManager::WidgetManager(GameAppBase* app) : app(app)
{
    // The root counts as attached to itself; this is what makes AddChild attach new children and
    // call their OnShow.
    manager = this;
    if (!app)
        return;
    app->AddInputListener(this);
    ownCanvas = std::make_unique<Canvas>(app);
    canvas = ownCanvas.get();
}

WidgetManager::WidgetManager(GameAppBase* app, Canvas* sharedCanvas) : app(app)
{
    manager = this;
    canvas = sharedCanvas;
    if (app)
        app->AddInputListener(this);
}

WidgetManager::~WidgetManager()
{
    // Every widget still in the tree is queued and deleted here, so one that belongs to another
    // owner must be taken out beforehand. This comes before the canvas is released, while hooks
    // and destructors can still reach the manager.
    RemoveAllChildren(true, true);
    FlushDeletes();
    if (app)
        app->RemoveInputListener(this);
    canvas = nullptr;
    ownCanvas.reset();
}

void WidgetManager::DeleteLater(Widget* widget)
{
    // Queuing the same widget twice would delete it twice.
    for (Widget* queued : deletionQueue)
        if (queued == widget)
            return;
    deletionQueue.push_back(widget);
}

void WidgetManager::FlushDeletes()
{
    // A destructor may queue further widgets (a screen handing over its
    // sub-widgets); they are deleted in the same flush, after the others.
    while (!deletionQueue.empty())
    {
        std::vector<Widget*> batch;
        // The swap leaves an empty queue for destructors to add to; growing the vector being
        // looped over would invalidate the loop.
        batch.swap(deletionQueue);
        for (Widget* widget : batch)
            delete widget;
    }
}

void WidgetManager::SetFocus(Widget* widget)
{
    if (focused == widget)
        return;
    if (Widget* old = focused)
    {
        // Cleared before the hook runs, so OnLoseFocus already sees no focused widget.
        focused = nullptr;
        old->focused = false;
        old->OnLoseFocus();
    }
    if (widget)
    {
        focused = widget;
        widget->focused = true;
        widget->OnGetFocus();
    }
}

void WidgetManager::SetCapture(Widget* widget)
{
    if (captured == widget)
        return;
    if (captured)
        captured->captured = false;
    captured = widget;
    if (widget)
    {
        widget->captured = true;
        if (hovered != widget)
        {
            if (Widget* old = hovered)
            {
                old->hovered = false;
                old->OnMouseLeave();
            }
            // The captured widget takes the hover without an enter and
            // without its hovered flag.
            hovered = widget;
        }
    }
    // While a widget is captured this returns without changing the hover, so it matters on
    // release, when the widget under the pointer is looked up again.
    UpdateHover();
}

void WidgetManager::ForgetWidget(Widget* widget)
{
    if (!widget)
        return;
    // Each pointer is cleared before its hook, so the hook cannot find the widget still in that
    // role. No new hover is looked for here; RemoveChild does that itself once the child is out of
    // the list. Losing the capture has no hook.
    if (hovered == widget)
    {
        hovered = nullptr;
        widget->hovered = false;
        widget->OnMouseLeave();
    }
    if (focused == widget)
    {
        focused = nullptr;
        widget->focused = false;
        widget->OnLoseFocus();
    }
    if (captured == widget)
    {
        captured = nullptr;
        widget->captured = false;
    }
}

void WidgetManager::SetInputFilter(bool on, bool allow1, bool allow2, bool allow3, uint32_t mask)
{
    filterOn = on;
    filterAllows[0] = allow1;
    filterAllows[1] = allow2;
    filterAllows[2] = allow3;
    filterMask = mask;
}

void WidgetManager::GetInputFilterButtons(bool& allow1, bool& allow2, bool& allow3) const
{
    allow1 = filterAllows[0];
    allow2 = filterAllows[1];
    allow3 = filterAllows[2];
}

bool WidgetManager::PassesFilter(const Widget* w, int button) const
{
    if (!filterOn || w->IsFilterExempt())
        return true;
    // The range check also guards the array index, so with the filter on any other button is
    // refused. The masks need one common bit: group 4 passes filter mask 6, group 1 does not, and
    // the default group 0 never does. Only presses and releases are filtered.
    bool allowed = button >= 1 && button <= 3 && filterAllows[button - 1];
    return allowed && (w->GetInputGroupMask() & filterMask) != 0;
}

void WidgetManager::OnChar(int code)
{
    if (focused)
        focused->OnChar(code);
}

void WidgetManager::OnKeyDown(int key)
{
    if (focused)
        focused->OnKeyDown(key);
}

void WidgetManager::OnKeyUp(int key)
{
    if (focused)
        focused->OnKeyUp(key);
}

void WidgetManager::OnMouseWheel(int delta)
{
    if (focused)
        focused->OnMouseWheel(delta);
}

void WidgetManager::OnMouseMove(int32_t x, int32_t y)
{
    // Several moves between two updates thus become one, with the last position. Until that
    // update, a press still goes to the widget hovered before the move.
    recordedMouse = IntPoint(x, y);
}

Widget* WidgetManager::MouseTarget(int button) const
{
    // A captured widget that the filter stops does not block the press: the
    // hovered widget may still take it.
    if (captured && PassesFilter(captured, button))
        return captured;
    if (hovered && PassesFilter(hovered, button))
        return hovered;
    return nullptr;
}

void WidgetManager::OnMouseDown(int32_t x, int32_t y, int button)
{
    if (Widget* target = MouseTarget(button))
    {
        // The position comes from the press itself, not from the recorded move, and may lie
        // outside a captured widget.
        Vector2 local = target->ScreenToLocal(static_cast<float>(x), static_cast<float>(y));
        target->OnMouseDown(local.x, local.y, button);
    }
}

void WidgetManager::OnMouseUp(int32_t x, int32_t y, int button)
{
    if (Widget* target = MouseTarget(button))
    {
        Vector2 local = target->ScreenToLocal(static_cast<float>(x), static_cast<float>(y));
        target->OnMouseUp(local.x, local.y, button);
    }
}

void WidgetManager::ChangeHover(Widget* w)
{
    if (w == hovered)
        return;
    if (Widget* old = hovered)
    {
        hovered = nullptr;
        old->hovered = false;
        old->OnMouseLeave();
    }
    if (w)
    {
        hovered = w;
        w->hovered = true;
        w->OnMouseEnter();
    }
}

void WidgetManager::DispatchMouseMove()
{
    // A pointer that went away and came back between updates produces no move.
    if (recordedMouse == dispatchedMouse)
        return;
    dispatchedMouse = recordedMouse;
    float x = static_cast<float>(dispatchedMouse.x);
    float y = static_cast<float>(dispatchedMouse.y);
    // A captured widget gets every move wherever the pointer is, and the hover stays frozen
    // meanwhile.
    if (captured)
    {
        Vector2 local = captured->ScreenToLocal(x, y);
        captured->OnMouseMove(local.x, local.y);
        return;
    }
    ChangeHover(WidgetAt(x, y));
    // Checked again because the enter and leave hooks may have changed the hover.
    if (hovered)
    {
        Vector2 local = hovered->ScreenToLocal(x, y);
        hovered->OnMouseMove(local.x, local.y);
    }
}

void WidgetManager::UpdateHover()
{
    // Cleared first, so that a hook below which moves widgets can ask for another look at the next
    // update.
    hoverStale = false;
    if (captured)
        return;
    // Uses the last delivered position, not the recorded one, so a pending move is still seen as
    // new by DispatchMouseMove.
    float x = static_cast<float>(dispatchedMouse.x);
    float y = static_cast<float>(dispatchedMouse.y);
    Widget* w = WidgetAt(x, y);
    if (w == hovered)
        return;
    ChangeHover(w);
    if (hovered)
    {
        Vector2 local = hovered->ScreenToLocal(x, y);
        hovered->OnMouseMove(local.x, local.y);
    }
}

void WidgetManager::OnUpdate(float dt)
{
    (void)dt;
    DispatchMouseMove();
    if (hoverStale)
        UpdateHover();
    // WidgetContainer::Update calls OnUpdate before it walks the children, so a widget queued
    // during that walk waits for a later flush instead of being deleted under it.
    FlushDeletes();
}

void WidgetManager::Draw()
{
    if (!canvas)
        return;
    WidgetGraphics& graphics = GetWidgetGraphics();
    graphics.ResetTransform(canvas);
    int width = app ? app->width : static_cast<int>(rect.w);
    int height = app ? app->height : static_cast<int>(rect.h);
    graphics.SetViewRect(canvas, IntRect(0, 0, width, height));
    // The letterbox bars lie left of and above the picture; the tree is drawn
    // in logical pixels moved past them.
    if (app && (app->viewport.x > 0 || app->viewport.y > 0))
        graphics.Translate(canvas, Round(static_cast<float>(app->viewport.x) * app->scale.x),
                           Round(static_cast<float>(app->viewport.y) * app->scale.y));
    // With viewport.x 160 and scale.x 0.5 the tree is drawn 80 logical pixels to the right. Each
    // child's placement is undone after it is drawn, so the cursor below gets the same shift and
    // lies on top.
    WidgetContainer::Draw(canvas);
    DrawCustomCursor();
    graphics.Finish(canvas);
}

void WidgetManager::DrawCustomCursor()
{
    if (!app || !app->customCursor || !app->cursorVisible)
        return;
    // The game area on the screen: the letterbox viewport moved by the window
    // client's screen origin (the whole client without a viewport). Over a
    // letterbox bar or outside the window the platform's cursor shows instead.
    IntRect area = app->clientRect;
    // With the client at (100, 50) and a viewport at (80, 0), the area starts at (180, 50).
    if (app->viewport.w > 0 && app->viewport.h > 0)
        area = IntRect(app->clientRect.x + app->viewport.x, app->clientRect.y + app->viewport.y,
                       app->viewport.w, app->viewport.h);
    IntPoint screen = app->GetCursorScreenPosition();
    if (!area.Contains(screen.x, screen.y))
        return;
    IntPoint p = app->GetCursorPosition(true);
    const Rect& source = app->customCursorRect;
    const Vector2& hotspot = app->customCursorHotspot;
    // The hotspot lands on the pointer: for p (200, 100) and hotspot (4, 2) the image starts at
    // (196, 98), at its source size.
    GetWidgetGraphics().DrawImagePart(canvas, source, app->customCursor,
                                      Rect(static_cast<float>(p.x) - hotspot.x,
                                           static_cast<float>(p.y) - hotspot.y, source.w,
                                           source.h));
}
