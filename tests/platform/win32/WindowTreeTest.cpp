// Child windows on the window model: coordinates, input routed to the child under the pointer,
// the focus inside a top-level window, WM_PAINT after posted messages, and windows that are
// destroyed while their own procedure runs.
#include "platform/win32/HostEvents.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WindowApi.h"
#include "platform/win32/WindowObject.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// One message as the procedure received it. wParam is left out, as no test looks at it.
struct TreeSeen
{
    HWND window;
    UINT message;
    LPARAM lParam;
};
// Log of the messages in order of arrival, shared by the procedure and the tests. SetUp empties it
// once the windows stand, so creation and showing leave no entries.
std::vector<TreeSeen> g_treeSeen;
// Makes the next left press destroy the whole tree from inside the procedure. SetUp switches it
// off again for the following test.
bool g_destroyOnClick = false;

// Serves all three windows. It logs a message before acting on it, so messages sent by a nested
// call, such as those of DestroyWindow, come after the one that caused them.
LRESULT TreeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_treeSeen.push_back({window, message, lParam});
    if (message == WM_LBUTTONDOWN && g_destroyOnClick)
    {
        // The root is destroyed, not just the clicked window, so a clicked child dies along with
        // its parent while its own call is still running.
        DestroyWindow(GetAncestor(window, GA_ROOT));
        // The window is dead but its object stays until this call returns.
        EXPECT_FALSE(IsWindow(window));
        // 77 is what the test stored in the child before the click; reading it back shows that the
        // object still holds its data.
        EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 77);
        return 0;
    }
    // The procedure is shared, so the user data 5 marks the one window that is transparent to hit
    // tests.
    if (message == WM_NCHITTEST && GetWindowLongPtrW(window, GWLP_USERDATA) == 5)
    {
        return HTTRANSPARENT;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Builds a top-level window with two children: "child" covers 100 by 50 at (10, 20), and "cover"
// lies over 300 by 200 from the corner. A point such as (15, 25) is therefore inside both.
class WindowTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        win32::InitHostVideo();
        WNDCLASSW windowClass{};
        // Without this style a window gets the second press of a double click as another
        // WM_LBUTTONDOWN.
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &TreeProcedure;
        windowClass.lpszClassName = L"WindowTreeTest";
        RegisterClassW(&windowClass);
        top = CreateWindowExW(0, L"WindowTreeTest", L"top", WS_POPUP | WS_CAPTION, 100, 50, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
        child = CreateWindowExW(0, L"WindowTreeTest", L"child", WS_CHILD | WS_VISIBLE, 10, 20, 100, 50, top,
                                reinterpret_cast<HMENU>(1001), nullptr, nullptr);
        cover = CreateWindowExW(0, L"WindowTreeTest", L"cover", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, top,
                                reinterpret_cast<HMENU>(1002), nullptr, nullptr);
        SetWindowLongPtrW(cover, GWLP_USERDATA, 5); // lets clicks through
        ShowWindow(top, SW_SHOWNA);
        // Queue and log are emptied last, after the windows are created and shown, so a test sees
        // just what it causes itself.
        win32::ClearMessageQueue();
        g_treeSeen.clear();
        g_destroyOnClick = false;
    }
    void TearDown() override
    {
        // Destroying the top window takes its children along, and the windows must be gone before
        // their class can be unregistered.
        DestroyWindow(top);
        UnregisterClassW(L"WindowTreeTest", nullptr);
        win32::ClearMessageQueue();
    }
    // Dispatches until the queue is empty, including what the handlers post meanwhile.
    // PeekMessageW returns instead of waiting, so the loop ends.
    void Drain()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            DispatchMessageW(&msg);
        }
    }
    // Returns copies in order of arrival, so a result stays valid when the log is cleared or
    // grows.
    std::vector<TreeSeen> Of(UINT message)
    {
        std::vector<TreeSeen> found;
        for (const TreeSeen& seen : g_treeSeen)
        {
            if (seen.message == message)
            {
                found.push_back(seen);
            }
        }
        return found;
    }
    HWND top = nullptr;
    HWND child = nullptr;
    HWND cover = nullptr;
};

TEST_F(WindowTree, ChildrenLiveInTheirParentsClientArea)
{
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetAncestor(child, GA_ROOT), top);
    EXPECT_EQ(GetDlgCtrlID(child), 1001);
    EXPECT_EQ(GetWindow(top, GW_CHILD), child);
    EXPECT_EQ(GetWindow(child, GW_HWNDNEXT), cover);
    EXPECT_TRUE(IsChild(top, child));
    // The caption can shift the client area, so the origin is asked for and not taken from the
    // window position 100, 50.
    const POINT origin = win32::ClientOrigin(top);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(child, &rect));
    EXPECT_EQ(rect.left, origin.x + 10);
    EXPECT_EQ(rect.top, origin.y + 20);
    POINT point{0, 0};
    ClientToScreen(child, &point);
    EXPECT_EQ(point.x, rect.left);
    ShowWindow(top, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child)) << "a child shows only while its parent does";
}

TEST_F(WindowTree, InputGoesToTheChildUnderThePointerOrTheCapture)
{
    // Positions are given in the client area of the top window. (15, 25) less the child's corner
    // (10, 20) gives the (5, 5) expected below; (200, 150) is outside the child and under the
    // cover only, so it falls through to the top window.
    win32::PostMouseInput(top, WM_LBUTTONDOWN, 15, 25, MK_LBUTTON);
    // The last argument marks this press as a double click. It arrives as WM_LBUTTONDBLCLK, which
    // is why three posted presses leave two WM_LBUTTONDOWN.
    win32::PostMouseInput(top, WM_LBUTTONDOWN, 15, 25, MK_LBUTTON, true);
    win32::PostMouseInput(top, WM_LBUTTONDOWN, 200, 150, MK_LBUTTON);
    Drain();
    const std::vector<TreeSeen> presses = Of(WM_LBUTTONDOWN);
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].window, child) << "the transparent cover lets the click through";
    EXPECT_EQ(presses[0].lParam, MAKELPARAM(5, 5));
    EXPECT_EQ(presses[1].window, top);
    ASSERT_EQ(Of(WM_LBUTTONDBLCLK).size(), 1u);
    SetCapture(child);
    g_treeSeen.clear();
    // The point is outside the child, but the capture sends it there, still in the child's
    // coordinates: 200 - 10 = 190 and 150 - 20 = 130.
    win32::PostMouseInput(top, WM_MOUSEMOVE, 200, 150, 0);
    Drain();
    ASSERT_EQ(Of(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(Of(WM_MOUSEMOVE)[0].window, child);
    EXPECT_EQ(Of(WM_MOUSEMOVE)[0].lParam, MAKELPARAM(190, 130));
    ReleaseCapture();
    EnableWindow(child, FALSE);
    g_treeSeen.clear();
    win32::PostMouseInput(top, WM_LBUTTONDOWN, 15, 25, MK_LBUTTON);
    Drain();
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].window, top) << "a disabled child takes no clicks";
}

TEST_F(WindowTree, TheFocusMovesBetweenChildrenWithoutActivating)
{
    SetForegroundWindow(top);
    EXPECT_EQ(GetFocus(), top);
    SetFocus(child);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(win32::KeyboardTarget(top), child);
    SetFocus(cover);
    // Nothing is drained here, so the focus messages have to reach the procedure by direct calls.
    // The log runs from SetUp on, so a count of 1 also means that the move from top to child
    // logged no WM_KILLFOCUS.
    ASSERT_EQ(Of(WM_KILLFOCUS).size(), 1u);
    EXPECT_EQ(Of(WM_KILLFOCUS)[0].window, child);
    EXPECT_EQ(Of(WM_SETFOCUS).back().window, cover);
    EnableWindow(cover, FALSE);
    EXPECT_EQ(GetFocus(), top) << "a disabled window loses the focus";
}

TEST_F(WindowTree, PaintComesAfterPostedMessagesAndBeforeTimers)
{
    // The timer, the paint and the message are requested in the reverse of the expected order, so
    // the result shows priority and not order of request. The 15 ms delay makes the 10 ms timer
    // due before draining starts.
    SetTimer(top, 3, 10, nullptr);
    SDL_Delay(15);
    InvalidateRect(child, nullptr, TRUE);
    PostMessageW(top, WM_USER, 0, 0);
    Drain();
    std::vector<UINT> order;
    for (const TreeSeen& seen : g_treeSeen)
    {
        if (seen.message == WM_USER || seen.message == WM_PAINT || seen.message == WM_TIMER)
        {
            order.push_back(seen.message);
        }
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
    KillTimer(top, 3);
}

TEST_F(WindowTree, AWindowDestroyedByItsOwnProcedureStaysUntilTheCallReturns)
{
    SetWindowLongPtrW(child, GWLP_USERDATA, 77);
    g_destroyOnClick = true;
    // Sent, not posted, so the procedure is on the stack when it destroys the tree.
    SendMessageW(child, WM_LBUTTONDOWN, 0, 0);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    // Parents hear WM_DESTROY before their children, children WM_NCDESTROY before parents.
    std::vector<std::pair<HWND, UINT>> destroyed;
    for (const TreeSeen& seen : g_treeSeen)
    {
        if (seen.message == WM_DESTROY || seen.message == WM_NCDESTROY)
        {
            destroyed.emplace_back(seen.window, seen.message);
        }
    }
    // Three windows with two messages each.
    ASSERT_EQ(destroyed.size(), 6u);
    EXPECT_EQ(destroyed[0], (std::pair<HWND, UINT>{top, WM_DESTROY}));
    EXPECT_EQ(destroyed[5], (std::pair<HWND, UINT>{top, WM_NCDESTROY}));
    EXPECT_EQ(SendMessageW(child, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(child, WM_USER, 0, 0));
    // TearDown destroys this member, so it must not keep the dead handle.
    top = nullptr;
}

// A destroyed window's object is freed, and the allocator readily hands the same memory to the
// next window of that size: the old handle must not come back to life as the new window.
TEST_F(WindowTree, HandlesOfDestroyedWindowsStayDeadWhenNewWindowsAreMade)
{
    // Collects each handle that has died, so a new window is compared with all earlier ones and
    // not just with the last.
    std::vector<HWND> stale{child, cover};
    DestroyWindow(child);
    DestroyWindow(cover);
    for (int i = 0; i < 50; ++i)
    {
        HWND made =
            CreateWindowExW(0, L"WindowTreeTest", L"next", WS_CHILD, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
        ASSERT_NE(made, nullptr);
        for (HWND old : stale)
        {
            ASSERT_NE(made, old) << "window " << i << " took a destroyed window's handle";
        }
        EXPECT_TRUE(IsWindow(made));
        stale.push_back(made);
        // Destroyed within the round, so its memory is free when the next window is made.
        DestroyWindow(made);
    }
    for (HWND old : stale)
    {
        EXPECT_FALSE(IsWindow(old));
        // A dead handle reads as 0 and never reaches the data of a newer window.
        EXPECT_EQ(GetWindowLongPtrW(old, GWLP_USERDATA), 0);
    }
}
} // namespace
