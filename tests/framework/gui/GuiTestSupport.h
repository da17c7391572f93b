#pragma once
// Doubles for the widget tests: a recording stand-in for the canvas and font
// operations, fonts described by a few numbers, and widgets that write every
// hook they receive into a shared log.
#include "framework/app/GameAppBase.h"
#include "framework/gui/Widget.h"
#include "framework/gui/WidgetGraphics.h"
#include "framework/gui/WidgetManager.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Cursor.h"
#include "platform/EventSource.h"

// A font for the doubles: every character advances `advance` pixels unless
// listed in `advances`; characters in `missing` have no glyph.
struct FakeFont
{
    int height = 16;
    int advance = 10;
    std::map<char16_t, int> advances;
    std::set<char16_t> missing;
    bool imageLoaded = true;

    int Advance(char16_t ch) const
    {
        auto it = advances.find(ch);
        return it == advances.end() ? advance : it->second;
    }
    Font* AsFont() { return reinterpret_cast<Font*>(this); }
};

inline FakeFont& Fake(Font* font)
{
    return *reinterpret_cast<FakeFont*>(font);
}

inline std::string Narrow(const char16_t* chars, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += static_cast<char>(chars[i]);
    return s;
}

// Records what the widgets ask of the canvas and the fonts. Installed for
// the lifetime of the object.
class RecordingGraphics : public WidgetGraphics
{
public:
    RecordingGraphics() { SetWidgetGraphics(this); }
    ~RecordingGraphics() override { SetWidgetGraphics(nullptr); }

    struct TextCall
    {
        std::string text;
        int x, y;
        Color color;
        std::string style; // empty for DrawChars
        int alpha;
    };

    CanvasPlacement GetPlacement(Canvas*) override
    {
        CanvasPlacement p;
        p.transform = Matrix3::Translation(offsetX, offsetY);
        p.viewRect = viewRect;
        return p;
    }
    void SetPlacement(Canvas*, const CanvasPlacement& p) override
    {
        offsetX = p.transform.m20;
        offsetY = p.transform.m21;
        viewRect = p.viewRect;
    }
    void SetViewRect(Canvas*, const IntRect& r) override
    {
        viewRect = r;
        calls.push_back("view " + std::to_string(r.w) + "x" + std::to_string(r.h));
    }
    void Translate(Canvas*, float x, float y) override
    {
        offsetX += x;
        offsetY += y;
    }
    void ResetTransform(Canvas*) override
    {
        offsetX = offsetY = 0;
        calls.push_back("reset");
    }
    void DrawImagePart(Canvas*, const Rect&, Material*, const Rect& d) override
    {
        calls.push_back("image " + std::to_string(int(d.x)) + "," + std::to_string(int(d.y)));
    }
    void Finish(Canvas*) override { calls.push_back("finish"); }

    int GetHeight(Font* font) override { return Fake(font).height; }
    int GetTextWidth(Font* font, const WString& text) override
    {
        int w = 0;
        for (char16_t ch : text)
            w += Fake(font).Advance(ch);
        return w;
    }
    int GetCharAdvance(Font* font, char16_t ch) override { return Fake(font).Advance(ch); }
    bool HasGlyph(Font* font, char16_t ch) override { return !Fake(font).missing.count(ch); }
    bool IsImageLoaded(Font* font) override { return Fake(font).imageLoaded; }
    void DrawChars(Font*, Canvas*, int x, int y, const char16_t* chars, int count,
                   Color color) override
    {
        text.push_back({Narrow(chars, count), x, y, color, "", color.alpha});
        // The run must be terminated right after `count` characters when it
        // is a single caret, so the font's look-ahead stays inside it.
        if (count == 1)
            lastRunTerminated = chars[1] == 0;
    }
    void DrawStyledText(Font*, const char16_t* chars, const WString& style, Canvas*, int x, int y,
                        int count, uint8_t alpha) override
    {
        std::string s(style.begin(), style.end());
        text.push_back({Narrow(chars, count), x, y, Color::White(), s, alpha});
    }
    // Splits at spaces; a word joins the line while the line stays within
    // the width. Enough to give labels several lines of known widths.
    void BreakTextLines(Font* font, const WString& t, int width, Array<TextLine>& lines) override
    {
        ++breakCalls;
        int start = 0;
        int n = static_cast<int>(t.size());
        while (start < n)
        {
            int end = start;
            int lineWidth = 0;
            int lastFit = -1;
            int lastFitWidth = 0;
            while (end < n)
            {
                int wordEnd = end;
                int w = lineWidth;
                while (wordEnd < n && (wordEnd == end || t[wordEnd] != u' '))
                    w += Fake(font).Advance(t[wordEnd++]);
                if (lastFit >= 0 && w > width)
                    break;
                lastFit = wordEnd;
                lastFitWidth = w;
                end = wordEnd;
                lineWidth = w;
            }
            lines.Add({t.data() + start, lastFit - start, float(lastFitWidth)});
            start = lastFit;
            while (start < n && t[start] == u' ')
                ++start;
        }
    }

    float offsetX = 0, offsetY = 0;
    IntRect viewRect;
    std::vector<std::string> calls;
    std::vector<TextCall> text;
    int breakCalls = 0;
    bool lastRunTerminated = false;
};

// An application without a display or devices, for managers that draw: its
// canvas has no graphics object, and the recording double stands in for it.
struct TestApp
{
    platform::FakeEventSource events;
    platform::FakeCursorControl cursors;
    GameAppBase app{Services()};

    AppServices Services()
    {
        AppServices s;
        s.events = &events;
        s.cursors = &cursors;
        return s;
    }
};

// A widget that logs its hooks as "<name> <hook>" and can run an action in
// its update.
class LogWidget : public Widget
{
public:
    LogWidget(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    ~LogWidget() override
    {
        if (logDestruction)
            log.push_back(name + " deleted");
    }

    void OnUpdate(float) override
    {
        log.push_back(name + " update");
        if (onUpdate)
        {
            auto action = onUpdate;
            if (once)
                onUpdate = nullptr;
            action(this);
        }
    }
    void OnDraw(Canvas*) override
    {
        drawnAt.push_back(
            {offsetSource ? offsetSource->offsetX : 0, offsetSource ? offsetSource->offsetY : 0});
        log.push_back(name + " draw");
    }
    void OnShow() override
    {
        log.push_back(name + " show");
        if (onShow)
            onShow(this);
    }
    void OnHide() override { log.push_back(name + " hide"); }
    void OnGetFocus() override { log.push_back(name + " focus"); }
    void OnLoseFocus() override { log.push_back(name + " unfocus"); }
    void OnChar(int ch) override { log.push_back(name + " char " + std::to_string(ch)); }
    void OnKeyDown(int key) override { log.push_back(name + " keydown " + std::to_string(key)); }
    void OnKeyUp(int key) override { log.push_back(name + " keyup " + std::to_string(key)); }
    void OnMouseEnter() override { log.push_back(name + " enter"); }
    void OnMouseLeave() override { log.push_back(name + " leave"); }
    void OnMouseMove(float x, float y) override { log.push_back(name + " move " + Point(x, y)); }
    void OnMouseDown(float x, float y, int b) override
    {
        log.push_back(name + " down" + std::to_string(b) + " " + Point(x, y));
    }
    void OnMouseUp(float x, float y, int b) override
    {
        log.push_back(name + " up" + std::to_string(b) + " " + Point(x, y));
    }
    void OnMouseWheel(int d) override { log.push_back(name + " wheel " + std::to_string(d)); }

    static std::string Point(float x, float y)
    {
        return std::to_string(int(x)) + "," + std::to_string(int(y));
    }

    std::string name;
    std::vector<std::string>& log;
    std::function<void(LogWidget*)> onUpdate;
    std::function<void(LogWidget*)> onShow;
    bool once = true;
    bool logDestruction = false;
    RecordingGraphics* offsetSource = nullptr;
    std::vector<std::pair<float, float>> drawnAt;
};

// Only the entries of the log that contain `word`.
inline std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& word)
{
    std::vector<std::string> out;
    for (const std::string& entry : log)
        if (entry.find(word) != std::string::npos)
            out.push_back(entry);
    return out;
}

inline std::vector<std::string> Only(const std::vector<std::string>& log,
                                     std::initializer_list<const char*> words)
{
    std::vector<std::string> out;
    for (const std::string& entry : log)
        for (const char* word : words)
            if (entry.find(word) != std::string::npos)
            {
                out.push_back(entry);
                break;
            }
    return out;
}
