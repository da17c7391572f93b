/*
 * Tests window creation, full screen, the desktop mode and cursor control on a video driver that
 * shows nothing. The window class has to be registered before a window is made, so the fixture
 * registers it before each of its tests and unregisters it afterwards. One test stays outside the
 * fixture to check that creation fails without the class.
 */
#include "platform/Window.h"
#include "platform/Cursor.h"

#include <gtest/gtest.h>

using namespace platform;

// These run on SDL's dummy video driver (set for every test by CTest).
class WindowFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here makes GoogleTest skip the test body, so no window is tried
        // without its class.
        ASSERT_TRUE(Window::RegisterClass("ZORERARIVIRI_FRAMEWORK_WINDOW")) << Window::LastError();
    }
    void TearDown() override { Window::UnregisterClass(); }
};

TEST_F(WindowFixture, WindowedStartsHiddenWithItsClientSizeAndTitle)
{
    WindowDesc desc;
    desc.title = "Tumbleroot \xC3\xA9";
    desc.width = 320;
    desc.height = 200;
    auto window = Window::Create(desc);
    ASSERT_NE(window, nullptr) << Window::LastError();
    EXPECT_NE(window->NativeHandle(), nullptr);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(window->IsFullscreen());
    int width = 0;
    int height = 0;
    window->GetClientSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    // The title contains a two-byte UTF-8 character and must come back byte for byte.
    EXPECT_EQ(window->GetTitle(), desc.title);
    // The dummy driver shows nothing: no rate bounds the frames.
    EXPECT_EQ(window->RefreshRate(), 0);

    window->Show();
    EXPECT_TRUE(window->IsVisible());
    window->SetTitle("other");
    EXPECT_EQ(window->GetTitle(), "other");

    int marker = 0;
    EXPECT_EQ(window->GetUserData(), nullptr);
    window->SetUserData(&marker);
    EXPECT_EQ(window->GetUserData(), &marker);
}

TEST_F(WindowFixture, FullScreenStartsVisible)
{
    WindowDesc desc;
    desc.fullscreen = true;
    auto window = Window::Create(desc);
    ASSERT_NE(window, nullptr) << Window::LastError();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(window->IsFullscreen());
    EXPECT_TRUE(window->SetFullscreen(false));
    EXPECT_FALSE(window->IsFullscreen());
}

TEST(Window, CannotBeMadeWithoutItsClass)
{
    // Holds only because the fixture unregisters the class after each test, whatever order the
    // tests run in.
    ASSERT_FALSE(Window::IsClassRegistered());
    EXPECT_EQ(Window::Create(WindowDesc{}), nullptr);
    EXPECT_FALSE(Window::LastError().empty());
}

TEST_F(WindowFixture, DesktopModeIsKnown)
{
    DisplayMode mode;
    ASSERT_TRUE(GetDesktopDisplayMode(mode));
    EXPECT_GT(mode.width, 0);
    EXPECT_GT(mode.height, 0);
    EXPECT_GT(mode.bitsPerPixel, 0);
}

TEST_F(WindowFixture, CursorControlSurvivesADriverWithoutCursors)
{
    CursorImage image;
    image.width = 2;
    image.height = 2;
    // Two by two pixels with four bytes each make 16 bytes.
    image.rgba.assign(16, 255);
    auto cursor = Cursor::FromImage(image);
    ASSERT_NE(cursor, nullptr);
    // The calls that follow have no result to check; returning without a crash is the test. The
    // cursor is declared first and so outlives the control that was given its pointer.
    SdlCursorControl control;
    control.SetCursor(cursor.get());
    control.SetNoCursor();
    control.ShowSystemCursor(false);
    control.SetCursor(nullptr);
    control.ShowSystemCursor(true);
}
