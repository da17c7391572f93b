#pragma once
// A widget tree without an application for the tests that look at what the
// popups and panels draw: a 1024 x 768 manager drawing on a canvas over a
// graphics interface that records every quad, and the game's services of
// the widget tests whose tree it is. Time passes only through Step.
#include "framework/graphics/Canvas.h"
#include "framework/graphics/GraphicsInterface.h"
#include "framework/graphics/Material.h"
#include "framework/gui/WidgetManager.h"
#include "tests/game/app/widgets/GameWidgetsTestSupport.h"
#include "tests/support/RecordingDevice.h"

#include <algorithm>
#include <vector>

namespace ui_test
{

using ::RecordingDevice;

struct UiTestApp
{
    UiTestApp() { widgets->SetRect(Rect(0, 0, 1024, 768)); }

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
    Canvas canvas{&device, 1024, 768};
    WidgetManager manager{nullptr, &canvas};
    WidgetManager* widgets = &manager;
};

// The widget tests' services, with the app's tree as the one every dialog
// joins.
class AppServices : public gamewidgets_test::FakeServices
{
public:
    AppServices(gamewidgets_test::Log& log, UiTestApp& app) : FakeServices(log), app(app) {}
    WidgetManager* GetWidgets() override { return app.widgets; }

private:
    UiTestApp& app;
};

} // namespace ui_test
