// The entry's main loop and stop: a frame runs only once the message queue is drained, and the
// mouse capture is given back before the game's shutdown step.
#include "base/Application/Entry.h"

#include "MinimalApplication.h"
#include "platform/win32/HostEvents.h"
#include "platform/win32/WindowApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_calls;
HWND g_captureAtShutdown = nullptr;
bool g_captureWasSet = false;

LRESULT PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Answers "message handled" three times before a frame may run; the one frame takes the mouse
// capture on a window of its own and ends the loop.
class LoopApplication : public MinimalApplication
{
public:
    bool Initialize() override
    {
        g_calls.push_back("initialize");
        return true;
    }
    bool ProcessMessages() override
    {
        g_calls.push_back("messages");
        return m_pendingMessages-- > 0;
    }
    void UpdateFrame() override
    {
        g_calls.push_back("frame");
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &PlainProcedure;
        windowClass.lpszClassName = L"EntryTest";
        RegisterClassW(&windowClass);
        m_window =
            CreateWindowExW(0, L"EntryTest", L"entry", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
        SetCapture(m_window);
        g_captureWasSet = GetCapture() == m_window && m_window != nullptr;
        Quit(false);
    }
    void Shutdown() override
    {
        g_calls.push_back("shutdown");
        g_captureAtShutdown = GetCapture();
        DestroyWindow(m_window);
    }

private:
    int m_pendingMessages = 3;
    HWND m_window = nullptr;
};

Application* CreateLoopApplication()
{
    return new LoopApplication();
}
} // namespace

TEST(Entry, RunsAFrameOnlyOnADrainedQueueAndGivesTheCaptureBackBeforeShutdown)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    win32::InitHostVideo();
    g_calls.clear();
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0, &CreateLoopApplication), kExitSuccess);
    const std::vector<std::string> expected = {"initialize", "messages", "messages", "messages",
                                               "messages",   "frame",    "shutdown"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_TRUE(g_captureWasSet);
    EXPECT_EQ(g_captureAtShutdown, nullptr);
}
