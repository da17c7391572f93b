/*
 * Drives a WidgetManager without an application and compares the log written by its widgets with
 * the expected events. Mouse moves are only recorded when they arrive; Update dispatches the last
 * one, then carries out queued deletions, then updates the tree. Presses, releases and keys go out
 * at once, to the widget that holds the capture, hover or focus at that time. The tests cover how
 * those three roles pass between widgets, how the input filter blocks buttons, and what happens to
 * roles and walks when widgets are hidden, removed or deleted.
 */
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using Log = std::vector<std::string>;

// A 1024 x 768 manager with two side-by-side widgets A (0..100) and
// B (200..300), both 100 high, and A's child A1 at (50, 50) in A.
struct ManagerTest : ::testing::Test
{
    // The order of these members matters. The widgets write to log, so it must outlive them. The
    // manager deletes whatever is still in its tree when it is destroyed, so widgets that are not
    // on the heap must be declared after it: they then die first and take themselves out of the
    // tree.
    Log log;
    WidgetManager manager{nullptr};
    LogWidget a{"A", log}, a1{"A1", log}, b{"B", log};

    ManagerTest()
    {
        manager.SetRect(Rect(0, 0, 1024, 768));
        a.SetRect(0, 0, 100, 100);
        a1.SetRect(50, 50, 20, 20);
        b.SetRect(200, 0, 100, 100);
        manager.AddChild(&a);
        a.AddChild(&a1);
        manager.AddChild(&b);
        // A first dispatch over empty space gives the manager a known position with nothing
        // hovered. Clearing the log afterwards drops the entries made while the tree was built.
        MoveTo(500, 500); // nowhere
        log.clear();
    }
    // One whole frame: the move is recorded, then Update dispatches it and also updates the tree.
    void MoveTo(int x, int y)
    {
        manager.OnMouseMove(x, y);
        manager.Update(0.01f);
    }
    // Only matches parts of words, so a plain "up" would let the "update" entries in; hence the
    // numbered releases. The log is not cleared here, so a second call returns the earlier events
    // again unless the test clears it.
    Log Mouse()
    {
        return Only(log, {"enter", "leave", "move", "down", "up1", "up2", "up3", "wheel"});
    }
};

TEST_F(ManagerTest, MovesWithinOneFrameAreDispatchedOnceAtTheLastPosition)
{
    manager.OnMouseMove(10, 10);
    manager.OnMouseMove(60, 60);
    manager.OnMouseMove(250, 10);
    manager.OnMouseMove(20, 30);
    EXPECT_TRUE(Mouse().empty()) << "moves are only recorded";
    // The reported position is that of the last dispatch, not of the last recorded move.
    EXPECT_EQ(manager.GetMousePosition(), IntPoint(500, 500));
    manager.Update(0.01f);
    // The path went over A1 and B, but neither hears of it, because only (20, 30) is looked up.
    EXPECT_EQ(Mouse(), (Log{"A enter", "A move 20,30"}));
    EXPECT_EQ(manager.GetMousePosition(), IntPoint(20, 30));

    log.clear();
    manager.OnMouseMove(210, 10);
    manager.OnMouseMove(60, 60);
    manager.OnMouseMove(250, 20);
    manager.Update(0.01f);
    // Leave comes before enter, and the position is relative to the widget: 250 - 200 = 50.
    EXPECT_EQ(Mouse(), (Log{"A leave", "B enter", "B move 50,20"}));
    EXPECT_TRUE(b.IsHovered());
    EXPECT_FALSE(a.IsHovered());

    log.clear();
    manager.OnMouseMove(250, 20);
    manager.Update(0.01f);
    EXPECT_TRUE(Mouse().empty()) << "an unchanged position dispatches nothing";

    log.clear();
    MoveTo(65, 70);
    // A1 lies at (50, 50) in A, so (65, 70) becomes (15, 20). The child is found in place of its
    // parent.
    EXPECT_EQ(Mouse(), (Log{"B leave", "A1 enter", "A1 move 15,20"}));
}

TEST_F(ManagerTest, CaptureHoldsTheMouseUntilReleased)
{
    MoveTo(10, 10);
    manager.OnMouseDown(10, 10, 1);
    manager.SetCapture(&a);
    EXPECT_TRUE(a.IsCaptured());
    EXPECT_EQ(manager.GetHovered(), &a);
    log.clear();

    // Both points lie over B, yet A gets the moves. A sits at (0, 0), so its local coordinates
    // equal the manager's, even outside its box.
    MoveTo(250, 50);
    MoveTo(260, 40);
    EXPECT_EQ(Mouse(), (Log{"A move 250,50", "A move 260,40"}));
    EXPECT_FALSE(b.IsHovered());
    EXPECT_TRUE(a.IsHovered()) << "the hover is frozen while the capture holds";
    EXPECT_EQ(manager.GetHovered(), &a);

    log.clear();
    manager.OnMouseDown(260, 40, 2);
    // Releasing the button does not end the capture: A leaves the hover only at
    // SetCapture(nullptr) below.
    manager.OnMouseUp(260, 40, 1);
    EXPECT_EQ(Mouse(), (Log{"A down2 260,40", "A up1 260,40"}));

    log.clear();
    manager.SetCapture(nullptr);
    EXPECT_FALSE(a.IsCaptured());
    EXPECT_EQ(Mouse(), (Log{"A leave", "B enter", "B move 60,40"}))
        << "the widget under the mouse is hovered at once";
    EXPECT_EQ(manager.GetHovered(), &b);
    EXPECT_TRUE(b.IsHovered());
}

// GetHovered and IsHovered can disagree. The capture makes A the manager's hovered widget, but A
// was never entered, so its own flag stays false, while B is left in the usual way.
TEST_F(ManagerTest, CapturingAWidgetThatIsNotHoveredTakesTheHoverWithoutEnter)
{
    MoveTo(250, 50);
    log.clear();
    manager.SetCapture(&a);
    EXPECT_EQ(Mouse(), (Log{"B leave"}));
    EXPECT_EQ(manager.GetHovered(), &a);
    EXPECT_FALSE(a.IsHovered());
    EXPECT_FALSE(b.IsHovered());
}

TEST_F(ManagerTest, PressesGoToTheWidgetHoveredAtTheLastUpdate)
{
    MoveTo(60, 60);
    log.clear();
    manager.OnMouseMove(250, 50); // not yet dispatched
    // The target is still A1 from the last dispatch, but the coordinates are those of the call: 62
    // - 50 = 12 and 63 - 50 = 13. The release at 250 gives 200, far outside A1's 20 pixels, and is
    // delivered all the same.
    manager.OnMouseDown(62, 63, 1);
    manager.OnMouseUp(250, 50, 3);
    EXPECT_EQ(Mouse(), (Log{"A1 down1 12,13", "A1 up3 200,0"}));

    log.clear();
    MoveTo(600, 600);
    manager.OnMouseDown(600, 600, 1);
    EXPECT_EQ(Mouse(), (Log{"A1 leave"})) << "a press over nothing is dropped";
}

// One filter setting and the press it is tried on. With the filter on, a press passes if the
// widget is exempt, or if its button is allowed and the widget shares a bit with the mask. With 24
// = 16 + 8, a widget mask of 8 shares a bit and 4 does not.
struct FilterCase
{
    const char* name;
    bool on;
    // Indexed by button number less one: allow[1] is for button 2. A button past 3 has no entry
    // and is refused, unless the filter is off or the widget exempt.
    bool allow[3];
    uint32_t mask;
    uint32_t widgetMask;
    bool exempt;
    int button;
    bool delivered;
};

TEST_F(ManagerTest, InputFilter)
{
    const FilterCase cases[] = {
        {"off", false, {false, false, false}, 0, 0, false, 1, true},
        {"grouped widget", true, {true, true, true}, 4, 4, false, 1, true},
        {"ungrouped widget", true, {true, true, true}, 4, 0, false, 1, false},
        {"exempt widget", true, {true, true, true}, 4, 0, true, 1, true},
        {"shared bit of 24", true, {true, true, true}, 24, 8, false, 2, true},
        {"other group", true, {true, true, true}, 24, 4, false, 1, false},
        {"button not allowed", true, {true, false, true}, 4, 4, false, 2, false},
        {"middle allowed", true, {false, false, true}, 4, 4, false, 3, true},
        {"exempt, button not allowed", true, {false, false, false}, 4, 0, true, 2, true},
        {"unknown button", true, {true, true, true}, 4, 4, false, 4, false},
    };
    // B is hovered once for all cases; changing the filter does not take the hover away.
    MoveTo(250, 50);
    for (const FilterCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        manager.SetInputFilter(test.on, test.allow[0], test.allow[1], test.allow[2], test.mask);
        b.SetInputGroupMask(test.widgetMask);
        b.SetFilterExempt(test.exempt);
        // The query must agree with what is really delivered below, a press and a release or
        // nothing.
        EXPECT_EQ(manager.PassesFilter(&b, test.button), test.delivered);
        log.clear();
        manager.OnMouseDown(250, 50, test.button);
        manager.OnMouseUp(250, 50, test.button);
        EXPECT_EQ(Mouse().size(), test.delivered ? 2u : 0u);
        // Keys, characters and the wheel are never filtered.
        manager.SetFocus(&b);
        // Drops the focus entry just logged, so that the whole log can be compared.
        log.clear();
        manager.OnKeyDown(13);
        manager.OnChar('x');
        manager.OnMouseWheel(120);
        manager.OnKeyUp(13);
        EXPECT_EQ(log, (Log{"B keydown 13", "B char 120", "B wheel 120", "B keyup 13"}));
        manager.SetFocus(nullptr);
    }

    bool allow1, allow2, allow3;
    manager.SetInputFilter(true, true, false, true, 24);
    manager.GetInputFilterButtons(allow1, allow2, allow3);
    EXPECT_TRUE(manager.IsInputFilterOn());
    EXPECT_EQ(manager.GetInputFilterMask(), 24u);
    EXPECT_TRUE(allow1);
    EXPECT_FALSE(allow2);
    EXPECT_TRUE(allow3);
}

// Holding the capture does not get a widget past the filter. A's mask shares no bit with 4 at
// first, so press and release are dropped; once the mask is 4 the same press arrives.
TEST_F(ManagerTest, ACapturedWidgetIsFilteredLikeAnyOther)
{
    MoveTo(10, 10);
    manager.SetInputFilter(true, true, true, true, 4);
    manager.SetCapture(&a);
    MoveTo(250, 50);
    log.clear();
    manager.OnMouseDown(250, 50, 1);
    manager.OnMouseUp(250, 50, 1);
    EXPECT_TRUE(Mouse().empty()) << "A, captured and hovered, has no group bit of the filter";
    a.SetInputGroupMask(4);
    manager.OnMouseDown(250, 50, 1);
    EXPECT_EQ(Mouse(), (Log{"A down1 250,50"}));
    manager.SetCapture(nullptr);
}

TEST_F(ManagerTest, FocusMovesAndIsLostOnHideAndDisable)
{
    manager.SetFocus(&a);
    // Focusing the focused widget again does nothing, so the log shows a single entry. On a real
    // change the old widget is told before the new one.
    manager.SetFocus(&a);
    EXPECT_EQ(log, (Log{"A focus"}));
    manager.SetFocus(&b);
    EXPECT_EQ(log, (Log{"A focus", "A unfocus", "B focus"}));
    EXPECT_FALSE(a.IsFocused());
    EXPECT_TRUE(b.IsFocused());

    log.clear();
    b.SetVisible(false);
    EXPECT_EQ(log, (Log{"B unfocus"}));
    EXPECT_EQ(manager.GetFocused(), nullptr);
    EXPECT_FALSE(b.IsFocused());
    b.SetVisible(true);
    EXPECT_EQ(manager.GetFocused(), nullptr) << "showing again does not bring the focus back";
    manager.OnKeyDown(65);
    EXPECT_TRUE(Only(log, "keydown").empty()) << "keys with nothing focused are dropped";

    log.clear();
    a1.SetFocus();
    a1.SetDisabled(true);
    EXPECT_EQ(log, (Log{"A1 focus", "A1 unfocus"}));
    EXPECT_EQ(manager.GetFocused(), nullptr);
    a1.SetDisabled(false);
    EXPECT_EQ(manager.GetFocused(), nullptr);

    log.clear();
    a1.SetFocus();
    // A1 itself is not removed, only its parent; the focus is still lost because the whole subtree
    // leaves the manager.
    manager.RemoveChild(&a);
    EXPECT_EQ(Only(log, "focus"), (Log{"A1 focus", "A1 unfocus"})) << "detaching forgets too";

    // A free widget asks nobody.
    LogWidget free("F", log);
    // F is in no tree and so has no manager to ask, and the call changes nothing.
    free.SetFocus();
    EXPECT_FALSE(free.IsFocused());
}

TEST_F(ManagerTest, HidingOrDisablingTheHoveredWidgetLeavesIt)
{
    MoveTo(250, 50);
    log.clear();
    // The leave is sent from inside the setter, with no Update in between. The same holds for
    // hiding below, and undoing either brings enter and move back at (250 - 200, 50).
    b.SetDisabled(true);
    EXPECT_EQ(Mouse(), (Log{"B leave"}));
    EXPECT_EQ(manager.GetHovered(), nullptr);
    b.SetDisabled(false);
    EXPECT_EQ(Mouse(), (Log{"B leave", "B enter", "B move 50,50"}))
        << "enabling refreshes the hover at once";
    log.clear();
    b.SetVisible(false);
    EXPECT_EQ(Mouse(), (Log{"B leave"}));
    b.SetVisible(true);
    EXPECT_EQ(Mouse(), (Log{"B leave", "B enter", "B move 50,50"}));
}

TEST_F(ManagerTest, MovingAWidgetMarksTheHoverForTheNextUpdate)
{
    MoveTo(450, 50);
    log.clear();
    // The mouse stays at (450, 50) while B slides under it. Moving a widget only marks the hover
    // as stale, so two moves cost one dispatch, at 450 - 420 = 30. Without the mark, Update would
    // skip the unchanged mouse position.
    b.SetPosition(400, 0);
    b.SetPosition(420, 0);
    EXPECT_TRUE(Mouse().empty());
    manager.Update(0.01f);
    EXPECT_EQ(Mouse(), (Log{"B enter", "B move 30,50"}));

    // Adding a widget under the mouse hovers it at once.
    log.clear();
    LogWidget c("C", log);
    c.SetRect(440, 40, 20, 20);
    manager.AddChild(&c);
    EXPECT_EQ(Mouse(), (Log{"B leave", "C enter", "C move 10,10"}));
}

TEST_F(ManagerTest, DeleteLaterDeletesAtTheStartOfTheNextUpdateAfterTheMouseDispatch)
{
    auto* doomed = new LogWidget("X", log);
    doomed->logDestruction = true;
    doomed->SetRect(600, 600, 10, 10);
    manager.AddChild(doomed);
    // X acts from inside its own update, so it must not be freed there. It leaves the tree first
    // and then waits in the queue; the second DeleteLater must not lead to a double delete.
    doomed->onUpdate = [this](LogWidget* self)
    {
        manager.RemoveChild(self);
        manager.DeleteLater(self);
        manager.DeleteLater(self); // queued once only
    };
    MoveTo(10, 10); // X removes itself in this update
    EXPECT_TRUE(Only(log, "deleted").empty());
    log.clear();
    manager.OnMouseMove(250, 50);
    manager.Update(0.01f);
    // The log shows the order inside Update: mouse events, then deletions, then the walk over the
    // tree.
    EXPECT_EQ(Only(log, {"deleted", "enter", "leave", "update"}),
              (Log{"A leave", "B enter", "X deleted", "A update", "A1 update", "B update"}));
}

TEST_F(ManagerTest, DeletingAWidgetStillInTheTreeTakesItsRolesAway)
{
    auto* doomed = new LogWidget("X", log);
    doomed->SetRect(600, 600, 10, 10);
    manager.AddChild(doomed);
    MoveTo(605, 605);
    // X now holds all three roles at once. Its destructor must clear each of them, or the input
    // calls after the delete would reach freed memory.
    doomed->SetFocus();
    manager.SetCapture(doomed);
    ASSERT_EQ(manager.GetHovered(), doomed);
    delete doomed;
    EXPECT_EQ(manager.GetHovered(), nullptr);
    EXPECT_EQ(manager.GetFocused(), nullptr);
    EXPECT_EQ(manager.GetCaptured(), nullptr);
    manager.OnKeyDown(13);
    manager.OnMouseDown(605, 605, 1);
    MoveTo(606, 606);
    EXPECT_EQ(manager.GetChildren().size(), 2u);
}

// An owner may delete a later sibling outright during the walk; the walk
// steps over it.
TEST_F(ManagerTest, ASiblingDeletedDuringTheWalkIsSkipped)
{
    auto* doomed = new LogWidget("X", log);
    // X comes after B in the child list, so it is still ahead of the walk when B deletes it.
    manager.AddChild(doomed);
    b.onUpdate = [doomed](LogWidget*) { delete doomed; };
    manager.OnMouseMove(500, 500);
    manager.Update(0.01f);
    EXPECT_EQ(Only(log, "update"), (Log{"A update", "A1 update", "B update"}));
}

// The part enters the queue while the flush is already deleting its owner. One call must go on
// until the queue is empty, or the part would be left over. A null pointer is accepted and
// ignored.
TEST(WidgetManagerTest, FlushDeletesAlsoDeletesWhatDestructorsQueue)
{
    Log log;
    WidgetManager manager(nullptr);
    struct Owner : LogWidget
    {
        Owner(Log& log, WidgetManager& m) : LogWidget("O", log), m(m)
        {
            part = new LogWidget("part", log);
            part->logDestruction = true;
            logDestruction = true;
        }
        ~Owner() override { m.DeleteLater(part); }
        WidgetManager& m;
        LogWidget* part;
    };
    manager.DeleteLater(new Owner(log, manager));
    manager.DeleteLater(nullptr);
    manager.FlushDeletes();
    EXPECT_EQ(log, (Log{"O deleted", "part deleted"}));
}

// P and C must be on the heap because the manager deletes them itself. The whole tree is hidden
// first, children before parents, and only then deleted in the same order, so no OnHide meets a
// widget that is already gone.
TEST(WidgetManagerTest, DestroyingTheManagerHidesAndDeletesWhatIsLeftInTheTree)
{
    Log log;
    {
        WidgetManager manager(nullptr);
        auto* p = new LogWidget("P", log);
        auto* c = new LogWidget("C", log);
        p->logDestruction = c->logDestruction = true;
        manager.AddChild(p);
        p->AddChild(c);
        log.clear();
    }
    EXPECT_EQ(Only(log, {"hide", "deleted"}), (Log{"C hide", "P hide", "C deleted", "P deleted"}));
}

} // namespace
