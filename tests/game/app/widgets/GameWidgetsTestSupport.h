#pragma once
// Doubles for the game widget tests: a graphics device that records the quads
// a real canvas hands it, the game's services logging sounds and cursor
// requests and handing out images made in code, and a small font built in
// code.
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/GraphicsInterface.h"
#include "framework/gui/WidgetManager.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/ReadableFont.h"

#include <memory>
#include <string>
#include <vector>

namespace gamewidgets_test
{

using Log = std::vector<std::string>;

// One quad as drawn: destination and source as rectangles (top-left corner
// and extent), the texture and the colour.
struct DrawnQuad
{
    Material* texture = nullptr;
    Rect destination;
    Rect source;
    Color color = Color::White();
};

class QuadRecorder : public GraphicsInterface
{
public:
    void DrawQuads(Material* texture, int count, const CanvasQuad* quads) override
    {
        for (int i = 0; i < count; ++i)
        {
            const CanvasQuad& q = quads[i];
            DrawnQuad d;
            d.texture = texture;
            d.destination = Rect(q.x[0], q.y[0], q.x[2] - q.x[0], q.y[2] - q.y[0]);
            d.source = Rect(q.u[0], q.v[0], q.u[2] - q.u[0], q.v[2] - q.v[0]);
            d.color = q.color;
            drawn.push_back(d);
        }
    }
    std::vector<DrawnQuad> drawn;
};

// A canvas over the recorder: Draw runs a widget's whole drawing (children
// included) and returns the quads.
struct DrawRig
{
    QuadRecorder device;
    Canvas canvas{&device, 1024, 768};

    std::vector<DrawnQuad> Draw(WidgetContainer& widget)
    {
        device.drawn.clear();
        widget.Draw(&canvas);
        canvas.Finish();
        return device.drawn;
    }
    // Only the quads of one texture.
    std::vector<DrawnQuad> DrawOf(WidgetContainer& widget, Material* texture)
    {
        std::vector<DrawnQuad> out;
        for (const DrawnQuad& q : Draw(widget))
            if (q.texture == texture)
                out.push_back(q);
        return out;
    }
};

// A check box shows its tick: it is drawn from one of the two ticked
// images, which the services are given here when the test has not.
inline bool ShowsTheTick(DrawRig& rig, FakeGameServices& services, WidgetContainer& box)
{
    for (const char* name :
         {"Images/Interface/CheckBox_checked", "Images/Interface/CheckBox_checked_over"})
    {
        Bitmap* image = services.GetImage(name);
        if (image == nullptr)
            image = services.AddImage(name, 42, 45);
        if (!rig.DrawOf(box, image).empty())
            return true;
    }
    return false;
}

// A name box shows its text marked, to be replaced by the next key: the band
// in the mark's grey is drawn under the text (at any opacity).
inline bool ShowsTheTextMarked(DrawRig& rig, WidgetContainer& box)
{
    for (const DrawnQuad& q : rig.DrawOf(box, nullptr))
        if (q.color.red == 178 && q.color.green == 180 && q.color.blue == 191)
            return true;
    return false;
}

inline std::unique_ptr<Bitmap> MakeBitmap(int width, int height)
{
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    return bitmap;
}

// Every character 8 pixels wide and 12 high, each from its own cell of the
// font's image, so that drawn text can be read back.
using TestFont = ReadableFont;

// The game's services of tests/support, logging into a log it may share with
// the test's widgets. Two differences the widget tests rely on: every cursor
// request is logged, the same kind again too (the tests count how often a
// widget asks), and only the one font name the widgets draw with gives the
// font.
class FakeServices : public FakeGameServices
{
public:
    explicit FakeServices(Log& log) : FakeGameServices(log) {}

    void SetCursor(int kind) override
    {
        cursor = kind;
        log.push_back("cursor " + std::to_string(kind));
    }
    Font* GetFont(const String& name) override
    {
        return std::string(name.c_str()) == fontName ? font : nullptr;
    }

    std::string fontName = "Fonts/TrebuchetMSBold10";
};

// A 1024 x 768 manager without an application; the mouse starts far away.
struct TestManager
{
    WidgetManager manager{nullptr};

    TestManager()
    {
        manager.SetRect(Rect(0, 0, 1024, 768));
        MoveTo(1000, 700);
    }
    void MoveTo(int x, int y)
    {
        manager.OnMouseMove(x, y);
        manager.Update(0.01f);
    }
    void Press(int x, int y, int button = 1) { manager.OnMouseDown(x, y, button); }
    void Release(int x, int y, int button = 1) { manager.OnMouseUp(x, y, button); }
    void Click(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }
};

// Only the entries of the log that contain `word`.
inline Log Only(const Log& log, const std::string& word)
{
    Log out;
    for (const std::string& entry : log)
        if (entry.find(word) != std::string::npos)
            out.push_back(entry);
    return out;
}

inline std::string Str(const Rect& r)
{
    auto n = [](float v)
    {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
        return s;
    };
    return "(" + n(r.x) + ", " + n(r.y) + ", " + n(r.w) + ", " + n(r.h) + ")";
}

} // namespace gamewidgets_test
