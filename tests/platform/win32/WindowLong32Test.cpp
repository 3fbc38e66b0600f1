// The 32-bit window-entry read: styles keep their flag bits, small values come back whole, and a
// value that needs 64 bits is refused rather than cut off.
#include "platform/win32/HostEvents.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WindowApi.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
LRESULT LongProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

TEST(WindowLong32, ReadsThirtyTwoBitEntriesAndRefusesWiderValues)
{
    // The driver must be chosen before InitHostVideo starts the video. The last argument 0 keeps a
    // driver that the environment already names.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    win32::InitHostVideo();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &LongProcedure;
    windowClass.lpszClassName = L"WindowLong32Test";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, L"WindowLong32Test", L"w", WS_POPUP | WS_CAPTION, 0, 0, 50, 40,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    // WS_POPUP is the top bit, so the style comes back as a negative LONG and is cast to DWORD
    // before the flags are compared.
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_EQ(static_cast<DWORD>(style) & (WS_POPUP | WS_CAPTION), WS_POPUP | WS_CAPTION) << "the sign bit is a flag";
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)) & WS_EX_TOPMOST, WS_EX_TOPMOST);
    EXPECT_EQ(GetWindowLongW(window, GWL_HINSTANCE), 0);

    SetWindowLongPtrW(window, GWLP_USERDATA, -5);
    EXPECT_EQ(GetWindowLongW(window, GWLP_USERDATA), -5);
    // This value needs 37 bits. Cut to its low half it would read as 0x34567890, so the 0 below
    // shows a refusal.
    SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(0x1234567890LL));
    // 0 is also a valid entry, so only the last error tells a refusal from a stored zero. It is
    // cleared first, so that an older error cannot pass the check.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongW(window, GWLP_USERDATA), 0);
    EXPECT_EQ(GetLastError(), 534u);

    SetLastError(0);
    EXPECT_EQ(GetWindowLongW(window, 12345), 0);
    EXPECT_EQ(GetLastError(), 1413u) << "an unknown index fails as the wide read does";

    DestroyWindow(window);
    UnregisterClassW(L"WindowLong32Test", nullptr);
    win32::ClearMessageQueue();
    SetLastError(0);
    // The handle is used after DestroyWindow on purpose: reading a dead window must fail with an
    // error of its own.
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE), 0);
    EXPECT_EQ(GetLastError(), 1400u);
}
