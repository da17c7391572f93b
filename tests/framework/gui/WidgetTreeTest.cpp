/*
 * Tests the widget tree itself: adding, removing, moving, sorting, hit testing, and the update and
 * draw walks. The widgets log what is called on them, and the tests compare that log with the
 * expected order. Children are updated and drawn in list order, parent before child, while hit
 * testing prefers the last sibling, which lies on top. Much of the work goes into changes made
 * while a walk is running, and into who owns a widget: removing one does not delete it, but a
 * manager deletes what is queued or still in its tree.
 */
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Log = std::vector<std::string>;

// Four siblings A B C D under a container, in that order.
struct Siblings
{
    // The log comes first because the widgets write to it. The root comes before the widgets so
    // that they are destroyed first; a root that died earlier would delete them although they are
    // not on the heap.
    Log log;
    WidgetManager root{nullptr};
    LogWidget a{"A", log}, b{"B", log}, c{"C", log}, d{"D", log};

    Siblings()
    {
        for (LogWidget* w : {&a, &b, &c, &d})
            root.AddChild(w);
        log.clear();
    }
    // Runs one update of the whole tree and returns just the update entries, in the order of the
    // walk.
    Log Frame()
    {
        log.clear();
        root.Update(0.01f);
        return Only(log, "update");
    }
};

struct WalkCase
{
    const char* name;
    std::function<void(Siblings&)> arrange; // sets B's action
    Log first;                              // updates of the frame where B acts
    Log second;                             // updates of the next frame
};

// Each case lets B change the child list in the middle of a walk. The walk must neither lose its
// place nor visit a removed widget. The second frame then shows that the list itself ended up in
// the right order.
TEST(WidgetTreeTest, UpdateWalkSurvivesChangesMadeDuringTheWalk)
{
    // The first frame follows from the place a widget has when the walk moves on. Sent to the end,
    // B is met again after D; put after C, it is met again between C and D. Sent to the front, or
    // with D moved before B, the moved widget lies behind the walk and gets no further update in
    // that frame. When B updates the container again, the inner walk runs through all four and the
    // outer one adds no second C or D.
    const WalkCase cases[] = {
        {"B removes itself",
         [](Siblings& s) { s.b.onUpdate = [&s](LogWidget* w) { s.root.RemoveChild(w); }; },
         {"A update", "B update", "C update", "D update"},
         {"A update", "C update", "D update"}},
        {"B removes the next sibling",
         [](Siblings& s) { s.b.onUpdate = [&s](LogWidget*) { s.root.RemoveChild(&s.c); }; },
         {"A update", "B update", "D update"},
         {"A update", "B update", "D update"}},
        {"B removes an updated sibling",
         [](Siblings& s) { s.b.onUpdate = [&s](LogWidget*) { s.root.RemoveChild(&s.a); }; },
         {"A update", "B update", "C update", "D update"},
         {"B update", "C update", "D update"}},
        {"B removes the last sibling",
         [](Siblings& s) { s.b.onUpdate = [&s](LogWidget*) { s.root.RemoveChild(&s.d); }; },
         {"A update", "B update", "C update"},
         {"A update", "B update", "C update"}},
        {"B moves itself to the end",
         [](Siblings& s) { s.b.onUpdate = [&s](LogWidget* w) { s.root.BringToFront(w); }; },
         {"A update", "B update", "C update", "D update", "B update"},
         {"A update", "C update", "D update", "B update"}},
        {"B moves itself to the front",
         [](Siblings& s) { s.b.onUpdate = [&s](LogWidget* w) { s.root.SendToBack(w); }; },
         {"A update", "B update", "C update", "D update"},
         {"B update", "A update", "C update", "D update"}},
        {"B moves itself after C",
         [](Siblings& s) { s.b.onUpdate = [&s](LogWidget* w) { s.root.MoveChildAfter(w, &s.c); }; },
         {"A update", "B update", "C update", "B update", "D update"},
         {"A update", "C update", "B update", "D update"}},
        {"B moves D before itself",
         [](Siblings& s)
         { s.b.onUpdate = [&s](LogWidget* w) { s.root.MoveChildBefore(&s.d, w); }; },
         {"A update", "B update", "C update"},
         {"A update", "D update", "B update", "C update"}},
        {"B empties the container",
         [](Siblings& s)
         { s.b.onUpdate = [&s](LogWidget*) { s.root.RemoveAllChildren(false, false); }; },
         {"A update", "B update"},
         {}},
        {"B updates the container again",
         [](Siblings& s) { s.b.onUpdate = [&s](LogWidget*) { s.root.Update(0.01f); }; },
         {"A update", "B update", "A update", "B update", "C update", "D update"},
         {"A update", "B update", "C update", "D update"}},
        {"B's child removes B",
         [](Siblings& s)
         {
             auto* child = new LogWidget("b1", s.log);
             s.b.AddChild(child);
             // The child takes its own parent out of the root while the root's walk is inside that
             // parent, and C must still follow. The child is running its own update here, so it is
             // queued and freed at the start of the next frame, not deleted on the spot.
             child->onUpdate = [&s, child](LogWidget*)
             {
                 s.root.RemoveChild(&s.b);
                 s.b.RemoveChild(child);
                 s.root.DeleteLater(child);
             };
         },
         {"A update", "B update", "b1 update", "C update", "D update"},
         {"A update", "C update", "D update"}},
    };
    for (const WalkCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // A new tree for each case, since the action leaves the list changed.
        Siblings s;
        test.arrange(s);
        EXPECT_EQ(s.Frame(), test.first);
        EXPECT_EQ(s.Frame(), test.second);
    }
}

TEST(WidgetTreeTest, ChildrenAddedDuringTheWalkAreUpdatedInTheSameFrame)
{
    Siblings s;
    LogWidget e("E", s.log);
    // E is appended behind D while the walk is still at B, so the walk reaches it in the same
    // frame.
    s.b.onUpdate = [&](LogWidget*) { s.root.AddChild(&e); };
    EXPECT_EQ(s.Frame(), (Log{"A update", "B update", "C update", "D update", "E update"}));
}

TEST(WidgetTreeTest, HiddenWidgetsAreUpdatedButNotDrawn)
{
    RecordingGraphics graphics;
    TestApp test;
    Log log;
    WidgetManager root(&test.app);
    LogWidget parent("P", log), child("C", log), other("O", log);
    root.AddChild(&parent);
    parent.AddChild(&child);
    root.AddChild(&other);
    // Hiding P also keeps C from being drawn, though C's own flag is untouched. Both still get
    // their updates, so logic in a hidden widget goes on running.
    parent.SetVisible(false);
    log.clear();
    root.Update(0.1f);
    root.Draw();
    EXPECT_EQ(log, (Log{"P update", "C update", "O update", "O draw"}));
}

TEST(WidgetTreeTest, DrawWalkTranslatesEachChildAndPutsThePlacementBack)
{
    RecordingGraphics graphics;
    TestApp test;
    test.app.width = 800;
    test.app.height = 600;
    Log log;
    WidgetManager root(&test.app);
    LogWidget a("A", log), a1("A1", log), b("B", log);
    for (LogWidget* w : {&a, &a1, &b})
        w->offsetSource = &graphics;
    // A1's place adds up along its parents: 100 + 10 and 50 + 5. B appears at exactly (300, 200),
    // which shows that A's move was undone before B was drawn.
    a.SetPosition(100, 50);
    a1.SetPosition(10, 5);
    b.SetPosition(300, 200);
    root.AddChild(&a);
    a.AddChild(&a1);
    root.AddChild(&b);
    graphics.Translate(nullptr, 7, 7); // the manager resets whatever was there
    root.Draw();
    EXPECT_EQ(a.drawnAt, (std::vector<std::pair<float, float>>{{100, 50}}));
    EXPECT_EQ(a1.drawnAt, (std::vector<std::pair<float, float>>{{110, 55}}));
    EXPECT_EQ(b.drawnAt, (std::vector<std::pair<float, float>>{{300, 200}}));
    EXPECT_EQ(graphics.calls, (Log{"reset", "view 800x600", "finish"}));
    EXPECT_EQ(graphics.offsetX, 0);
    EXPECT_EQ(graphics.viewRect, IntRect(0, 0, 800, 600));
}

TEST(WidgetTreeTest, ShowAndHideOrderAcrossAThreeLevelSubtree)
{
    Log log;
    // A manager that logs whom it is told to forget.
    struct ForgetLog : WidgetManager
    {
        explicit ForgetLog(Log& log) : WidgetManager(nullptr), log(log) {}
        // The cast holds because only LogWidgets are put into this tree. The base version must
        // still run, since it is what takes the widget's roles away.
        void ForgetWidget(Widget* w) override
        {
            log.push_back(static_cast<LogWidget*>(w)->name + " forget");
            WidgetManager::ForgetWidget(w);
        }
        Log& log;
    } root(log);
    LogWidget p("P", log), c1("C1", log), c2("C2", log), g1("G1", log), g2("G2", log);
    p.AddChild(&c1);
    p.AddChild(&c2);
    c1.AddChild(&g1);
    c1.AddChild(&g2);
    EXPECT_TRUE(log.empty()) << "a detached tree shows nothing";

    // Attaching shows the subtree from the top down, each child with its own children before the
    // next sibling.
    root.AddChild(&p);
    EXPECT_EQ(Only(log, {"show", "hide", "forget"}),
              (Log{"P show", "C1 show", "G1 show", "G2 show", "C2 show"}));
    for (LogWidget* w : {&p, &c1, &c2, &g1, &g2})
        EXPECT_EQ(w->GetManager(), &root);

    log.clear();
    // OnShow and OnHide belong to entering and leaving a manager's tree. Switching the visible
    // flag calls neither.
    p.SetVisible(false);
    p.SetVisible(true);
    EXPECT_EQ(Only(log, "show").size() + Only(log, "hide").size(), 0u);

    log.clear();
    // Detaching runs the other way: a widget is forgotten on the way down and hidden on the way
    // up. G1 is therefore forgotten and hidden before G2 is touched, and P, forgotten first, is
    // hidden last.
    root.RemoveChild(&p);
    EXPECT_EQ(Only(log, {"show", "hide", "forget"}),
              (Log{"P forget", "C1 forget", "G1 forget", "G1 hide", "G2 forget", "G2 hide",
                   "C1 hide", "C2 forget", "C2 hide", "P hide"}));
    for (LogWidget* w : {&p, &c1, &c2, &g1, &g2})
        EXPECT_EQ(w->GetManager(), nullptr);
    EXPECT_EQ(p.GetParent(), nullptr);
    EXPECT_EQ(c1.GetParent(), &p) << "the subtree stays together";

    // Removing a grandchild from a detached tree calls nothing.
    log.clear();
    c1.RemoveChild(&g2);
    EXPECT_TRUE(log.empty());
}

// P already has its manager when its OnShow runs, so L is shown as soon as it is added, ahead of
// C. The walk that goes on over P's children must then pass over L, or it would be shown twice.
TEST(WidgetTreeTest, ChildrenAddedInOnShowAreShownOnce)
{
    Log log;
    WidgetManager root(nullptr);
    LogWidget p("P", log), late("L", log), c("C", log);
    p.AddChild(&c);
    p.onShow = [&](LogWidget* self) { self->AddChild(&late); };
    root.AddChild(&p);
    EXPECT_EQ(Only(log, "show"), (Log{"P show", "L show", "C show"}));
}

struct HitCase
{
    float x, y;
    const char* expected; // name of the widget, or "" for none
};

// Both edges of a box count as inside: A spans 10 to 110, so 110 hits and 110.01 misses. Hiding a
// widget hides its children from the test as well, but one that is merely not hit-testable still
// lets its children be found. A disabled widget is found like any other.
TEST(WidgetTreeTest, HitTestFindsTheTopmostWidget)
{
    Log log;
    WidgetManager root(nullptr);
    root.SetRect(Rect(0, 0, 1024, 768));
    LogWidget a("A", log), a1("A1", log), b("B", log), hidden("H", log), hiddenChild("HC", log),
        passive("N", log), passiveChild("NC", log), off("D", log), detachedParent("X", log);
    a.SetRect(10, 10, 100, 100);
    a1.SetRect(50, 50, 20, 20); // 60..80 on the screen
    b.SetRect(80, 80, 100, 100);
    hidden.SetRect(300, 300, 50, 50);
    hiddenChild.SetRect(0, 0, 50, 50);
    passive.SetRect(400, 400, 50, 50);
    // N itself is passed over at (405, 405), while its child, from 410 to 420, is hit at (415,
    // 415).
    passive.SetHitTestable(false);
    passiveChild.SetRect(10, 10, 10, 10);
    off.SetRect(500, 500, 50, 50);
    off.SetDisabled(true);
    root.AddChild(&a);
    a.AddChild(&a1);
    root.AddChild(&b);
    root.AddChild(&hidden);
    hidden.AddChild(&hiddenChild);
    hidden.SetVisible(false);
    root.AddChild(&passive);
    passive.AddChild(&passiveChild);
    root.AddChild(&off);

    const HitCase cases[] = {
        {10, 10, "A"},    {110, 50, "A"},   {110.01f, 50, ""}, {50, 110, "A"},  {50, 110.5f, ""},
        {9.99f, 50, ""},  {65, 65, "A1"},   {70, 70, "A1"},    {85, 85, "B"},   {79, 79, "A1"},
        {80, 75, "A1"},   {180, 180, "B"},  {180.1f, 100, ""}, {320, 320, ""},  {405, 405, ""},
        {415, 415, "NC"}, {420, 420, "NC"}, {421, 421, ""},    {525, 525, "D"}, {0, 0, ""},
        {81, 75, "A"},
    };
    for (const HitCase& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.x) + "," + std::to_string(test.y));
        // Null means that nothing was hit. The root never returns itself, so (0, 0) gives none
        // although it lies inside the root's box.
        Widget* hit = root.WidgetAt(test.x, test.y);
        EXPECT_EQ(hit ? static_cast<LogWidget*>(hit)->name : std::string(), test.expected);
    }

    // B over A1 where they overlap, then A1 over B once A is brought forward.
    a1.SetRect(50, 50, 50, 50);
    // A1 now spans 60 to 110 and B 80 to 180. Siblings are decided first: B comes after A, so it
    // wins over anything inside A until A is moved to the end of the list.
    EXPECT_EQ(root.WidgetAt(90, 90), &b);
    root.BringToFront(&a);
    EXPECT_EQ(root.WidgetAt(90, 90), &a1);

    // A child of a detached container is never hit.
    LogWidget detachedChild("XC", log);
    detachedParent.AddChild(&detachedChild);
    detachedChild.SetRect(0, 0, 1000, 1000);
    EXPECT_EQ(detachedParent.WidgetAt(5, 5), nullptr);
}

TEST(WidgetTreeTest, MovingChildren)
{
    Siblings s;
    // Joins the children's names in list order; the last letter is the topmost widget.
    auto order = [&]
    {
        std::string names;
        for (Widget* w : s.root.GetChildren())
            names += static_cast<LogWidget*>(w)->name;
        return names;
    };
    LogWidget stranger("Z", s.log);
    s.root.MoveChildAfter(&s.a, &stranger);
    EXPECT_EQ(order(), "BCDA") << "a reference that is not a child sends the child to the end";
    s.root.MoveChildBefore(&s.a, &s.b);
    EXPECT_EQ(order(), "ABCD");
    s.root.MoveChildAfter(&s.a, &s.c);
    EXPECT_EQ(order(), "BCAD");
    s.root.SendToBack(&s.d);
    EXPECT_EQ(order(), "DBCA");
    s.root.BringToFront(&s.b);
    EXPECT_EQ(order(), "DCAB");
    s.root.BringToFront(&stranger);
    s.root.RemoveChild(&stranger);
    EXPECT_EQ(order(), "DCAB") << "strangers are ignored";
    // A widget that is not found gives the end iterator, so callers must compare with
    // ChildrenEnd() before they use the result.
    EXPECT_EQ(s.root.FindChild(&stranger), s.root.ChildrenEnd());

    // Stable sort by y: equal keys keep their order.
    s.a.SetPosition(0, 2);
    s.b.SetPosition(0, 1);
    s.c.SetPosition(0, 2);
    s.d.SetPosition(0, 1);
    // From D C A B with y values 1, 2, 2, 1 the result is D B C A: D stays before B, and C before
    // A.
    s.root.SortChildren([](const Widget* l, const Widget* r) { return l->GetY() < r->GetY(); });
    EXPECT_EQ(order(), "DBCA");
}

TEST(WidgetTreeTest, RemoveAllChildrenQueuesDeletionOnlyWhenAttached)
{
    Log log;
    int alive = 0;
    // Counts the living instances, which shows a deletion even when nothing is logged.
    struct Counted : LogWidget
    {
        Counted(std::string n, Log& log, int& alive) : LogWidget(std::move(n), log), alive(alive)
        {
            ++alive;
        }
        ~Counted() override { --alive; }
        int& alive;
    };
    {
        WidgetManager root(nullptr);
        Widget holder;
        root.AddChild(&holder);
        auto* p = new Counted("P", log, alive);
        auto* c = new Counted("C", log, alive);
        auto* g = new Counted("G", log, alive);
        holder.AddChild(p);
        p->AddChild(c);
        c->AddChild(g);
        // With both arguments true the call goes down the whole subtree, takes every level apart
        // and queues each widget. Hiding happens at once, deepest first, but the memory stays
        // until the next Update.
        holder.RemoveAllChildren(true, true);
        EXPECT_TRUE(holder.GetChildren().empty());
        EXPECT_TRUE(p->GetChildren().empty());
        EXPECT_TRUE(c->GetChildren().empty());
        EXPECT_EQ(alive, 3) << "deletion waits for the manager's update";
        EXPECT_EQ(Only(log, "hide"), (Log{"G hide", "C hide", "P hide"}));
        root.Update(0.01f);
        EXPECT_EQ(alive, 0);
    }
    {
        Widget detached;
        // These two live on the stack, so a delete would be fatal. Without a manager there is no
        // queue; the tree is only taken apart, and both are still alive after the call.
        Counted p("P", log, alive), c("C", log, alive);
        detached.AddChild(&p);
        p.AddChild(&c);
        detached.RemoveAllChildren(true, true);
        EXPECT_TRUE(detached.GetChildren().empty());
        EXPECT_TRUE(p.GetChildren().empty());
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}

TEST(WidgetTreeTest, DeletingAWidgetInTheTreeTakesItOut)
{
    Log log;
    WidgetManager root(nullptr);
    LogWidget a("A", log), c("C", log);
    auto doomed = std::make_unique<LogWidget>("B", log);
    root.AddChild(&a);
    root.AddChild(doomed.get());
    doomed->AddChild(&c);
    // Gives B a box around (5, 5), so the hit test below would find it if the root still held a
    // pointer to it.
    doomed->SetRect(0, 0, 10, 10);
    // The destructor takes B out of the root and sets C free without deleting it. C must end up
    // with neither parent nor manager, since both pointers would otherwise be stale.
    doomed.reset();
    EXPECT_EQ(root.GetChildren().size(), 1u);
    EXPECT_EQ(c.GetParent(), nullptr);
    EXPECT_EQ(c.GetManager(), nullptr);
    EXPECT_EQ(root.WidgetAt(5, 5), nullptr);
    root.Update(0.01f); // walks no freed widget

    // A container that dies leaves its children free.
    LogWidget orphan("O", log);
    {
        Widget holder;
        holder.AddChild(&orphan);
    }
    EXPECT_EQ(orphan.GetParent(), nullptr);
}

TEST(WidgetTreeTest, AddingAChildThatHasAParentMovesIt)
{
    Log log;
    WidgetManager root(nullptr);
    Widget first, second;
    LogWidget child("C", log);
    root.AddChild(&first);
    root.AddChild(&second);
    first.AddChild(&child);
    // The child is taken from its old parent first, which hides it, and then shown again under the
    // new one. A widget is therefore never in two child lists.
    second.AddChild(&child);
    EXPECT_TRUE(first.GetChildren().empty());
    EXPECT_EQ(second.GetChildren().size(), 1u);
    EXPECT_EQ(child.GetParent(), &second);
    EXPECT_EQ(Only(log, "show"), (Log{"C show", "C show"}));
    EXPECT_EQ(Only(log, "hide"), (Log{"C hide"}));
}

TEST(WidgetTreeTest, ScreenToLocalSubtractsEveryAncestor)
{
    WidgetManager root(nullptr);
    Widget a, b;
    a.SetPosition(100, 40);
    b.SetPosition(5.5f, 10);
    root.AddChild(&a);
    a.AddChild(&b);
    // Each ancestor's position is taken off, and the widget's own: 200 - 100 - 5.5 = 94.5 and 100
    // - 40 - 10 = 50.
    EXPECT_EQ(b.ScreenToLocal(200, 100), Vector2(94.5f, 50));
    EXPECT_EQ(a.GetWidth(), 0.0f);
}

// Types are looked up by name and built through their factory. The new object must report the very
// descriptor it was made from, which would fail for a class that registered itself but kept its
// base's GetType. The ASSERT lines stop the test before a null descriptor or factory is used.
TEST(WidgetTreeTest, TypeRegistration)
{
    for (const char* name : {"WidgetContainer", "Widget", "WidgetManager", "ButtonBase"})
    {
        SCOPED_TRACE(name);
        TypeDescriptor* type = FindType(name);
        ASSERT_NE(type, nullptr);
        ASSERT_NE(type->factory, nullptr);
        std::unique_ptr<Object> made(type->factory());
        EXPECT_EQ(made->GetType(), type);
        EXPECT_TRUE(made->IsKindOf<WidgetContainer>());
    }
    EXPECT_EQ(FindType("Widget")->base, &WidgetContainer::typeDescriptor);
    EXPECT_EQ(FindType("WidgetManager")->base, &WidgetContainer::typeDescriptor);
}

} // namespace
