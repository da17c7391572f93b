#pragma once
// The root of the widget tree and the bridge between the window's input and
// the widgets: keys, characters and the wheel go to the focused widget, mouse
// buttons to the captured widget or else the hovered one, through the input
// filter that scripted tutorials use to restrict clicks. Mouse moves are
// recorded as they come and dispatched once per update. Widgets handed to
// DeleteLater are deleted at the start of the next update, where no walk of
// the tree is running.
#include "framework/app/InputListener.h"
#include "framework/core/IntPoint.h"
#include "framework/core/IntRect.h"
#include "framework/gui/Widget.h"

#include <memory>
#include <vector>

class GameAppBase;

class WidgetManager : public WidgetContainer, public InputListener
{
    DECLARE_OBJECT_TYPE(WidgetManager)

public:
    // With an application: joins its input listeners and makes the canvas the
    // tree is drawn on. A null application is the type system's bare
    // instance, which has no canvas and draws nothing.
    explicit WidgetManager(GameAppBase* app);
    // The same, drawing on a canvas that the caller made and keeps (not
    // owned; it must outlive the manager).
    WidgetManager(GameAppBase* app, Canvas* sharedCanvas);
    // Detaches and deletes every widget still in the tree, then the queue,
    // leaves the application's input listeners and deletes the canvas.
    ~WidgetManager() override;

    void OnUpdate(float dt) override;

    virtual void DeleteLater(Widget* widget);
    virtual void SetFocus(Widget* widget);
    virtual void SetCapture(Widget* widget);
    // Takes every role (hover, focus, capture) from the widget.
    virtual void ForgetWidget(Widget* widget);
    virtual void SetInputFilter(bool on, bool allow1, bool allow2, bool allow3, uint32_t mask);

    // The input side, in logical screen coordinates.
    void OnChar(int code) override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y, int button) override;
    void OnMouseUp(int32_t x, int32_t y, int button) override;
    void OnMouseWheel(int delta) override;

    void FlushDeletes();
    void UpdateHover();
    void DispatchMouseMove();
    void MarkHoverStale() { hoverStale = true; }
    // (0, 0, logical width, logical height), set whenever the mode changes.
    void SetRect(const Rect& r) { rect = r; }
    // The position the hover was last computed for.
    IntPoint GetMousePosition() const { return dispatchedMouse; }
    // Draws the whole tree, then the custom cursor.
    void Draw();
    using WidgetContainer::Draw;

    bool IsInputFilterOn() const { return filterOn; }
    uint32_t GetInputFilterMask() const { return filterMask; }
    void GetInputFilterButtons(bool& allow1, bool& allow2, bool& allow3) const;
    // True when the filter lets button b (1 left, 2 right, 3 middle) reach w.
    bool PassesFilter(const Widget* w, int button) const;

    Widget* GetHovered() const { return hovered; }
    Widget* GetFocused() const { return focused; }
    Widget* GetCaptured() const { return captured; }
    Canvas* GetCanvas() const { return canvas; }
    GameAppBase* GetApp() const { return app; }

private:
    void ChangeHover(Widget* w);
    void DrawCustomCursor();
    Widget* MouseTarget(int button) const;

    GameAppBase* app = nullptr;
    Widget* hovered = nullptr;
    Widget* focused = nullptr;
    Widget* captured = nullptr;
    std::unique_ptr<Canvas> ownCanvas;
    Canvas* canvas = nullptr;
    IntPoint dispatchedMouse;
    IntPoint recordedMouse;
    std::vector<Widget*> deletionQueue;
    bool hoverStale = false;
    bool filterOn = false;
    bool filterAllows[3] = {false, false, false};
    uint32_t filterMask = 0;
};
