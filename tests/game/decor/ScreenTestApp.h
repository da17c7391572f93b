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
#include "tests/support/RecordingDevice.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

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
    WidgetManager* GetWidgets() override { return app.GetWidgets(); }

private:
    GameAppBase& app;
};

class ScreenTestApp : private FakeMachineParts, public GameAppBase
{
public:
    ScreenTestApp() : GameAppBase(Services()), device(MakeDevice())
    {
        width = 1024;
        height = 768;
        canvas = std::make_unique<Canvas>(&device, 1024, 768);
        AdoptWidgetManager(std::make_unique<WidgetManager>(this, canvas.get()));
        GetWidgets()->SetRect(Rect(0, 0, 1024, 768));
    }
    ~ScreenTestApp() override
    {
        // The manager (owned by the base) must go while the canvas lives.
        DeleteWidgetManager();
    }

    // A test's resource manager, owned by the application from now on.
    using GameAppBase::AdoptResources;

    // One frame of the widget tree.
    void Step(float dt) { GetWidgets()->Update(dt); }
    // Draws the tree and hands the batch to the device; the quads of earlier
    // frames are forgotten first.
    void DrawFrame()
    {
        device.quads.clear();
        GetWidgets()->Draw();
    }

    // The application's graphics device.
    RecordingDevice& device;
    std::unique_ptr<Canvas> canvas;
    ScreenTestServices services{*this};
    // The letterbox drawers the services were given, in order.
    std::vector<BorderDrawer*>& borderDrawers = services.borderDrawers;

private:
    RecordingDevice& MakeDevice()
    {
        auto made = std::make_unique<RecordingDevice>();
        RecordingDevice& kept = *made;
        AdoptGraphics(std::move(made));
        return kept;
    }
};
