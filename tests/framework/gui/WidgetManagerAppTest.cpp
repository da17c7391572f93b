// The manager inside an application: input arrives through the
// application's listener list, and drawing follows its letterbox and cursor.
#include "GuiTestSupport.h"

#include "framework/app/GameAppBase.h"
#include "framework/graphics/Canvas.h"
#include "platform/Cursor.h"
#include "platform/EventSource.h"

#include <gtest/gtest.h>

namespace
{

using Log = std::vector<std::string>;

// The two fakes stand before app because Services() passes their addresses to its constructor, and
// members are built from top to bottom. They are also destroyed after app, so those pointers stay
// good for as long as it lives.
struct AppFixture : ::testing::Test
{
    platform::FakeEventSource events;
    platform::FakeCursorControl cursors;
    RecordingGraphics graphics;
    GameAppBase app{Services()};
    Log log;
    // Only the address is used, cast to a Material pointer as a cursor image that is not null.
    int cursorImage = 0;

    AppServices Services()
    {
        AppServices s;
        s.events = &events;
        s.cursors = &cursors;
        return s;
    }
};

TEST_F(AppFixture, TheManagerListensToTheApplicationWhileItLives)
{
    {
        // The inner block ends the manager's life before the last check, which expects the
        // listener list to be empty again.
        WidgetManager manager(&app);
        EXPECT_NE(manager.GetCanvas(), nullptr);
        ASSERT_EQ(app.inputListeners.GetCount(), 1);
        EXPECT_EQ(app.inputListeners[0], static_cast<InputListener*>(&manager));
        manager.SetRect(Rect(0, 0, 1024, 768));
        LogWidget w("W", log);
        w.SetRect(10, 10, 100, 100);
        manager.AddChild(&w);
        w.SetFocus();
        // The move is only recorded here, so the key and the character are logged first, and enter
        // and move follow from Update. The press then goes out at once in W's own coordinates: (20
        // - 10, 30 - 10) = (10, 20).
        app.OnMouseMove(20, 30);
        app.OnKeyDown(65);
        app.OnChar('a');
        manager.Update(0.01f);
        app.OnMouseDown(20, 30, 1);
        EXPECT_EQ(Only(log, {"key", "char", "enter", "move", "down"}),
                  (Log{"W keydown 65", "W char 97", "W enter", "W move 10,20", "W down1 10,20"}));
    }
    EXPECT_EQ(app.inputListeners.GetCount(), 0);
}

TEST_F(AppFixture, DrawingMovesTheTreePastTheLetterboxBars)
{
    WidgetManager manager(&app);
    LogWidget w("W", log);
    // W reads the recorder's offset when it is drawn, so drawnAt holds the letterbox shift plus
    // its own position.
    w.offsetSource = &graphics;
    w.SetRect(10, 20, 50, 50);
    manager.AddChild(&w);
    app.width = 1280;
    app.height = 800;
    app.viewport = IntRect(96, 0, 1088, 816);
    // 96 x 1.1764706 = 112.94, taken to the nearest whole pixel.
    app.scale = Vector2(1.1764706f, 1.0f);
    manager.Draw();
    ASSERT_EQ(w.drawnAt.size(), 1u);
    EXPECT_EQ(w.drawnAt[0], std::make_pair(10.0f + 113.0f, 20.0f));
    // The view rectangle spans the whole window with its bars, not the 1088-wide viewport.
    EXPECT_EQ(graphics.viewRect, IntRect(0, 0, 1280, 800));

    app.viewport = IntRect(0, 0, 1280, 800);
    w.drawnAt.clear();
    manager.Draw();
    EXPECT_EQ(w.drawnAt[0], std::make_pair(10.0f, 20.0f)) << "no bars, no move";

    // Without a canvas nothing is drawn at all.
    WidgetManager bare(nullptr);
    graphics.calls.clear();
    bare.Draw();
    EXPECT_TRUE(graphics.calls.empty());
}

struct CursorCase
{
    const char* name;
    IntRect viewport;
    bool visible;
    bool hasImage;
    int screenX, screenY;
    const char* expected; // the image call, or "" when the cursor is not drawn
};

TEST_F(AppFixture, CustomCursorIsDrawnOnlyOverTheGameArea)
{
    // The window's client area starts at (10, 20) on the screen.
    const CursorCase cases[] = {
        {"inside", IntRect(0, 0, 0, 0), true, true, 110, 120, "image 96,96"},
        {"left of the window", IntRect(0, 0, 0, 0), true, true, 5, 120, ""},
        {"hidden cursor", IntRect(0, 0, 0, 0), false, true, 110, 120, ""},
        {"no image", IntRect(0, 0, 0, 0), true, false, 110, 120, ""},
        {"over the left bar", IntRect(100, 0, 800, 768), true, true, 60, 120, ""},
        {"right edge excluded", IntRect(100, 0, 800, 768), true, true, 910, 120, ""},
        {"last pixel inside", IntRect(100, 0, 800, 768), true, true, 909, 120, "image 795,96"},
    };
    // For "last pixel inside", screen x 909 less the client edge 10 is 899, less the bar of 100 is
    // 799, less the hotspot 4 is 795. At 910 the x in the window is 900 = 100 + 800, one past the
    // area. A viewport of zero size, as in "inside", does not shut the cursor out.
    WidgetManager manager(&app);
    app.clientRect = IntRect(10, 20, 1024, 768);
    app.width = 1024;
    app.height = 768;
    app.customCursorRect = Rect(0, 0, 32, 32);
    app.customCursorHotspot = Vector2(4, 4);
    for (const CursorCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        app.viewport = test.viewport;
        app.cursorVisible = test.visible;
        app.customCursor = test.hasImage ? reinterpret_cast<Material*>(&cursorImage) : nullptr;
        events.cursorX = test.screenX;
        events.cursorY = test.screenY;
        graphics.calls.clear();
        manager.Draw();
        Log expected{"reset", "view 1024x768"};
        if (*test.expected)
            expected.push_back(test.expected);
        expected.push_back("finish");
        EXPECT_EQ(graphics.calls, expected);
    }
    // cursorImage is declared after app and so dies before it; the false pointer must not stay
    // behind in app.
    app.customCursor = nullptr;
}

// With the default graphics: the tree moves the real canvas and puts its
// transform and view rectangle back after each child.
TEST(WidgetManagerCanvasTest, TheTreeMovesTheRealCanvas)
{
    TestApp test;
    test.app.width = 640;
    test.app.height = 480;
    test.app.viewport = IntRect(20, 0, 600, 480);
    WidgetManager manager(&test.app);
    // OnDraw notes where the canvas stands and then upsets it on purpose. The shift still reaches
    // the probe's own child: a stands at 20 + 10 = 30, so a1 sees 30 + 1000 + 1 = 1031. b sees 20
    // + 100 = 120, because the canvas was put back after a.
    struct Probe : Widget
    {
        void OnDraw(Canvas* canvas) override
        {
            Matrix3 m = canvas->GetTransform();
            seen.push_back(Vector2(m.m20, m.m21));
            canvas->SetViewRect(IntRect(1, 2, 3, 4)); // must not leak to siblings
            canvas->Translate(1000, 1000);
        }
        std::vector<Vector2> seen;
    } a, a1, b;
    a.SetPosition(10, 20);
    a1.SetPosition(1, 2);
    b.SetPosition(100, 200);
    manager.AddChild(&a);
    a.AddChild(&a1);
    manager.AddChild(&b);
    manager.Draw();
    EXPECT_EQ(a.seen, std::vector<Vector2>{Vector2(30, 20)});
    EXPECT_EQ(a1.seen, std::vector<Vector2>{Vector2(1031, 1022)});
    EXPECT_EQ(b.seen, std::vector<Vector2>{Vector2(120, 200)});
    Canvas* canvas = manager.GetCanvas();
    // Once the tree is drawn the probes' changes are gone, but the letterbox move of 20 is still
    // on the canvas.
    EXPECT_EQ(canvas->GetViewRect(), IntRect(0, 0, 640, 480));
    Matrix3 m = canvas->GetTransform();
    EXPECT_EQ(Vector2(m.m20, m.m21), Vector2(20, 0));
}

} // namespace
