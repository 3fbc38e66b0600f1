/*
 * Creates real windows through the Window class and compares them with what the Win32 calls report
 * about size, position, visibility and cursor clipping. Size and full screen mode are set before
 * Create, which builds the window from them. SDL's offscreen driver lets this run without a
 * display.
 */
#include "base/Application/Window.h"
#include "base/utils/Singleton.h"
#include "platform/win32/ImageLoader.h"
#include "platform/win32/WindowApi.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
class MainWindow : public ::testing::Test
{
protected:
    // The final 0 leaves a driver that is already set in the environment alone.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    // Runs after the test body, so the local Window is gone before the singletons are.
    void TearDown() override { DestroySingletons(); }
};

TEST_F(MainWindow, WindowedIsCentredWithItsFrame)
{
    Window window(L"MenagerieWindowedTest");
    window.SetClientSize(640, 480);
    window.Create();
    ASSERT_NE(window.GetWindowHandle(), nullptr);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window.GetWindowHandle(), &client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    RECT outer{};
    ASSERT_TRUE(GetWindowRect(window.GetWindowHandle(), &outer));
    EXPECT_EQ(outer.right - outer.left, window.GetOuterWidth());
    EXPECT_GT(window.GetOuterHeight(), 480);
    // With a screen 1920 wide and an outer width of 646, the left edge is at 637.
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - window.GetOuterWidth()) / 2);
    EXPECT_TRUE(IsWindowVisible(window.GetWindowHandle()));
    EXPECT_EQ(GetForegroundWindow(), window.GetWindowHandle());
    EXPECT_FALSE(window.SetIcon(L"no such icon")); // neither it nor the fallback exists

    window.ResetSize();
    // The rectangle is a snapshot and has to be read again after the resize. Its 1024 is the outer
    // width, frame included, unlike the client width of 640 above.
    ASSERT_TRUE(GetWindowRect(window.GetWindowHandle(), &outer));
    EXPECT_EQ(outer.right - outer.left, 1024);
    EXPECT_EQ(window.GetHeight(), 768);
}

TEST_F(MainWindow, FullScreenIsAPopupThatClipsTheCursor)
{
    Window window(L"MenagerieFullScreenTest");
    window.SetClientSize(800, 600);
    window.SetFullScreen(true);
    window.Create();
    RECT outer{};
    ASSERT_TRUE(GetWindowRect(window.GetWindowHandle(), &outer));
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.right, 800);
    // Equal to the client height: a full screen window has no frame or caption.
    EXPECT_EQ(window.GetOuterHeight(), 600);
    RECT clip{};
    ASSERT_TRUE(GetClipCursor(&clip));
    EXPECT_EQ(clip.right, 800);
    EXPECT_EQ(clip.bottom, 600);
    window.Minimize();
    EXPECT_TRUE(IsIconic(window.GetWindowHandle()));
    ASSERT_TRUE(GetClipCursor(&clip));
    EXPECT_EQ(clip.right, GetSystemMetrics(SM_CXSCREEN)); // minimising frees the cursor
}
} // namespace
