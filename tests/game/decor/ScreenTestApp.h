#pragma once
// An application without a display for the tests of screens and fades: a
// logical screen of 1024 x 768, a widget manager drawing on a canvas over a
// graphics interface that records every quad, and the letterbox drawer list
// the game application keeps. Time passes only through Step. Its `services`
// are the test double of the game's services, working on this application's
// widget manager.
#include "framework/app/GameAppBase.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/GraphicsInterface.h"
#include "framework/graphics/Material.h"
#include "framework/gui/WidgetManager.h"
#include "platform/Cursor.h"
#include "platform/EventSource.h"

#include "tests/support/FakeGameServices.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// Every quad the canvas hands over, with its texture, and device textures
// that can be locked for writing.
class RecordingDevice : public GraphicsInterface
{
public:
    struct Quad
    {
        Material* texture = nullptr;
        CanvasQuad quad;

        float Left() const { return std::min({quad.x[0], quad.x[1], quad.x[2], quad.x[3]}); }
        float Top() const { return std::min({quad.y[0], quad.y[1], quad.y[2], quad.y[3]}); }
        float Right() const { return std::max({quad.x[0], quad.x[1], quad.x[2], quad.x[3]}); }
        float Bottom() const { return std::max({quad.y[0], quad.y[1], quad.y[2], quad.y[3]}); }
        Color GetColor() const { return quad.color; }
    };

    void DrawQuads(Material* texture, int count, const CanvasQuad* list) override
    {
        for (int i = 0; i < count; ++i)
            quads.push_back({texture, list[i]});
    }

    uint8_t* LockTexture(Material* texture, int* pitch) override
    {
        ++locks;
        if (!texturesLockable || texture == nullptr)
            return nullptr;
        std::vector<uint32_t>& pixels = textures[texture];
        pixels.assign(size_t(texture->GetWidth()) * size_t(texture->GetHeight()), 0u);
        *pitch = texture->GetWidth() * 4;
        return reinterpret_cast<uint8_t*>(pixels.data());
    }
    void UnlockTexture(Material*) override { ++unlocks; }

    // The quads drawn with one texture (null: the untextured ones).
    std::vector<Quad> With(const Material* texture) const
    {
        std::vector<Quad> out;
        for (const Quad& q : quads)
            if (q.texture == texture)
                out.push_back(q);
        return out;
    }

    std::vector<Quad> quads;
    std::map<Material*, std::vector<uint32_t>> textures;
    bool texturesLockable = true;
    int locks = 0;
    int unlocks = 0;
};

struct FakeMachineParts
{
    platform::FakeEventSource events;
    platform::FakeCursorControl cursors;

    AppServices Services()
    {
        AppServices s;
        s.events = &events;
        s.cursors = &cursors;
        return s;
    }
};

// The game's services of the tests on the application's own widget manager.
class ScreenTestServices : public FakeGameServices
{
public:
    explicit ScreenTestServices(GameAppBase& app) : app(app) {}
    WidgetManager* GetWidgets() override { return app.widgets; }

private:
    GameAppBase& app;
};

class ScreenTestApp : private FakeMachineParts, public GameAppBase
{
public:
    ScreenTestApp() : GameAppBase(Services())
    {
        width = 1024;
        height = 768;
        graphics = &device;
        canvas = std::make_unique<Canvas>(&device, 1024, 768);
        widgets = new WidgetManager(this, canvas.get());
        widgets->SetRect(Rect(0, 0, 1024, 768));
    }
    ~ScreenTestApp() override
    {
        // The manager (deleted by the base) must go while the canvas lives;
        // the devices belong to this object and the test.
        DeleteWidgetManager();
        graphics = nullptr;
        audio = nullptr;
    }

    // One frame of the widget tree.
    void Step(float dt) { widgets->Update(dt); }
    // Draws the tree and hands the batch to the device; the quads of earlier
    // frames are forgotten first.
    void DrawFrame()
    {
        device.quads.clear();
        widgets->Draw();
    }

    RecordingDevice device;
    std::unique_ptr<Canvas> canvas;
    ScreenTestServices services{*this};
    // The letterbox drawers the services were given, in order.
    std::vector<BorderDrawer*>& borderDrawers = services.borderDrawers;
};
