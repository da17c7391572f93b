/*
 * Runs the application against fake services, except that its window functions are the real
 * platform ones, and checks what the graphics host does to the window. Each test moves the
 * services into the app, initializes it, sets a size, and only then creates the window, because
 * the size is read at creation. Uninitialize ends each run.
 */
#include "FakeMachine.h"

#include <gtest/gtest.h>

// The graphics device places the real window (SDL's dummy driver) through the
// application's host, and the client rectangle and input scale follow.
TEST(GraphicsHost, PlacesTheWindowAndTheScaleFollows)
{
    FakeMachine machine;
    AppServices services = machine.Services();
    services.registerWindowClass = [](const String& name)
    { return platform::Window::RegisterClass(name.c_str()); };
    services.unregisterWindowClass = [] { platform::Window::UnregisterClass(); };
    services.createWindow = [](const platform::WindowDesc& desc)
    { return platform::Window::Create(desc); };
    GameAppBase app(std::move(services));
    app.Initialize();
    app.width = 1024;
    app.height = 768;
    GraphicsHost& host = app.GetGraphicsHost();
    // The host can be asked for a handle before a window exists; it answers null rather than
    // failing.
    EXPECT_EQ(host.GetWindowHandle(), nullptr);
    app.CreateGameWindow();
    ASSERT_NE(app.GetWindow(), nullptr);
    EXPECT_EQ(host.GetWindowHandle(), app.GetWindow()->NativeHandle());
    EXPECT_EQ(app.GetWindow()->GetUserData(), &app);

    host.SetWindowStyle(true);
    host.SetViewport(IntRect(0, 0, 512, 384));
    host.PlaceWindow(512, 384, true);
    EXPECT_TRUE(app.GetWindow()->IsVisible());
    // PlaceWindow alone refreshes the client rectangle and scale: 1024 / 512 and 768 / 384 both
    // give 2, so one window pixel covers two game units.
    EXPECT_EQ(app.clientRect.w, 512);
    EXPECT_EQ(app.clientRect.h, 384);
    EXPECT_FLOAT_EQ(app.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(app.scale.y, 2.0f);

    host.SetWindowStyle(false);
    EXPECT_TRUE(app.GetWindow()->IsFullscreen());
    host.SetWindowStyle(true);
    EXPECT_FALSE(app.GetWindow()->IsFullscreen());

    EXPECT_TRUE(host.IsWindowed());
    // The flag is set directly, without a focus event, to show that the host reads the
    // application's own state.
    app.inactive = true;
    EXPECT_TRUE(host.IsInactive());
    EXPECT_TRUE(host.IsNewWindowsVersion());
    host.HideWindow();
    EXPECT_FALSE(app.GetWindow()->IsVisible());
    app.Uninitialize();
    EXPECT_EQ(app.GetWindow(), nullptr);
}

TEST(GraphicsHost, ScaleWithoutAViewportIsTheClientArea)
{
    FakeMachine machine;
    AppServices services = machine.Services();
    services.registerWindowClass = [](const String& name)
    { return platform::Window::RegisterClass(name.c_str()); };
    services.unregisterWindowClass = [] { platform::Window::UnregisterClass(); };
    services.createWindow = [](const platform::WindowDesc& desc)
    { return platform::Window::Create(desc); };
    GameAppBase app(std::move(services));
    app.Initialize();
    app.width = 0; // a client size below 1 becomes 640 x 480
    app.height = 0;
    app.CreateGameWindow();
    // Changing the game size leaves the existing window at 640 x 480, so after the refresh the
    // scale is 320 / 640 = 0.5 and 240 / 480 = 0.5.
    app.width = 320;
    app.height = 240;
    app.UpdateClientRect();
    EXPECT_EQ(app.clientRect.w, 640);
    EXPECT_EQ(app.clientRect.h, 480);
    EXPECT_FLOAT_EQ(app.scale.x, 0.5f);
    EXPECT_FLOAT_EQ(app.scale.y, 0.5f);
    app.Uninitialize();
}
