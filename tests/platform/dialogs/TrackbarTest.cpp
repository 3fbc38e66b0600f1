/*
 * Checks a trackbar's range handling, its repainting and what it tells the dialog. Each test opens
 * a dialog with one slider, hidden or shown, sends TBM_ messages and then pumps the queue so that
 * pending painting takes place. Painting is counted through the NM_CUSTOMDRAW notifications the
 * dialog receives, so one notification stands for one drawing. The tests build on this link, since
 * a handler may itself move the slider while it is being drawn.
 */
#include "DialogFixture.h"

using dialogs::driver::DragTrackbar;
using dialogs::driver::Pump;
using namespace dialogtest;

namespace
{
constexpr int kSlider = 1081;

class Trackbar : public DialogTest
{
protected:
    // Hidden creation lets a test set range and position first, so that the first drawing happens
    // at a moment it chooses.
    void Create(bool show)
    {
        ASSERT_NE(Open(Dialog({Item(TRACKBAR_CLASSW, kSlider, TBS_NOTICKS | WS_TABSTOP, 5, 5, 150, 15)})), nullptr);
        slider = GetDlgItem(dialog, kSlider);
        if (show)
        {
            ShowWindow(dialog, SW_SHOWNA);
        }
    }
    // Counts since `seen` was last cleared, so the expected numbers within a test add up instead
    // of starting again at each step.
    int Drawn() const
    {
        int count = 0;
        for (const Seen& notify : Of(WM_NOTIFY))
        {
            count += notify == Notify(kSlider, NM_CUSTOMDRAW) ? 1 : 0;
        }
        return count;
    }
    LRESULT Position() { return SendMessageW(slider, TBM_GETPOS, 0, 0); }
    HWND slider = nullptr;
};

TEST_F(Trackbar, PositionsStayInsideTheRange)
{
    Create(false);
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(1, 500));
    struct Case
    {
        LPARAM asked;
        LRESULT kept;
    };
    // The range is 1 to 500, so 800 comes down to 500 while 0 and -7 go up to 1. The last case
    // leaves the position at 500, which gives the narrower range below something to move.
    for (const Case& c : {Case{20, 20}, Case{800, 500}, Case{0, 1}, Case{-7, 1}, Case{500, 500}})
    {
        SendMessageW(slider, TBM_SETPOS, TRUE, c.asked);
        EXPECT_EQ(Position(), c.kept) << "asked " << c.asked;
    }
    // A range that excludes the position moves it in; the limits are signed 16-bit words.
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(-90, 90));
    EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), -90);
    EXPECT_EQ(Position(), 90);
    // TBM_SETRANGEMAX changes one limit and takes it as the whole lParam, not as a packed word.
    SendMessageW(slider, TBM_SETRANGEMAX, TRUE, 15000);
    SendMessageW(slider, TBM_SETPOS, TRUE, 15000);
    EXPECT_EQ(Position(), 15000);
}

TEST_F(Trackbar, DrawingNotifiesOnceAfterARealChangeWhenTheQueueIsEmpty)
{
    Create(false);
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
    SendMessageW(slider, TBM_SETPOS, TRUE, 40);
    Pump();
    EXPECT_EQ(Drawn(), 0) << "a hidden trackbar is not drawn";
    ShowWindow(dialog, SW_SHOWNA);
    // Posted while the slider is already waiting to be drawn, to show which of the two is
    // delivered first.
    PostMessageW(dialog, WM_USER + 7, 0, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 7u) << "posted messages come before drawing";
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(msg.hwnd, slider);
    DispatchMessageW(&msg);
    EXPECT_EQ(Drawn(), 1);
    Pump();
    EXPECT_EQ(Drawn(), 1);

    // The same position, or one asked without redraw, is drawn no more; a change is, once.
    SendMessageW(slider, TBM_SETPOS, TRUE, 40);
    SendMessageW(slider, TBM_SETPOS, FALSE, 41);
    Pump();
    EXPECT_EQ(Drawn(), 1);
    // Three changes before one Pump merge into a single drawing, which takes the total from 1 to
    // 2.
    SendMessageW(slider, TBM_SETPOS, TRUE, 50);
    SendMessageW(slider, TBM_SETPOS, TRUE, 60);
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    Pump();
    EXPECT_EQ(Drawn(), 2);
}

TEST_F(Trackbar, HandlersThatMoveTheTrackbarOnItsNotificationSettle)
{
    // As the post-process and level editor dialogs do: every notification stores the value of
    // the position and writes it back, rounded through a scale.
    Create(false);
    int stored = 0;
    handler = [&](HWND window, UINT message, WPARAM, LPARAM) -> INT_PTR
    {
        if (message == WM_NOTIFY)
        {
            const auto position = static_cast<int>(SendDlgItemMessageW(window, kSlider, TBM_GETPOS, 0, 0));
            stored = position / 20 * 20; // a value between two steps falls to the lower one
            // Writing back an unchanged position must not ask for another drawing; otherwise each
            // notification would cause the next and Pump would never run dry.
            SendDlgItemMessageW(window, kSlider, TBM_SETPOS, TRUE, stored);
            return TRUE;
        }
        return message == WM_INITDIALOG;
    };
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 3000));
    // Starts at 1500 + 13 = 1513. The first notification computes 1513 / 20 * 20 = 1500 and moves
    // the slider, which causes a second drawing; that one computes 1500 again and changes nothing.
    SendMessageW(slider, TBM_SETPOS, TRUE, 1502 / 20 * 20 + 13);
    ShowWindow(dialog, SW_SHOWNA);
    Pump();
    EXPECT_EQ(stored, 1500);
    EXPECT_EQ(Position(), 1500);
    EXPECT_EQ(Drawn(), 2); // the first drawing moved it; the second found it settled
}

TEST_F(Trackbar, DraggingReportsScrollsToTheParent)
{
    Create(true);
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 400));
    SendMessageW(slider, TBM_SETPOS, TRUE, 100);
    Pump();
    // Removes the notifications of the first drawing, so what is counted below comes from the
    // drag.
    seen.clear();
    DragTrackbar(slider, 150);
    EXPECT_EQ(Position(), 150);
    const std::vector<Seen> scrolls = Of(WM_HSCROLL);
    ASSERT_GE(scrolls.size(), 3u);
    EXPECT_EQ(LOWORD(scrolls.front().wParam), TB_THUMBTRACK);
    // WM_HSCROLL names its sender in lParam, which is how a dialog with several trackbars tells
    // them apart.
    EXPECT_EQ(reinterpret_cast<HWND>(scrolls.front().lParam), slider);
    EXPECT_EQ(LOWORD(scrolls.back().wParam), TB_ENDTRACK);
    EXPECT_GE(Drawn(), 1);
    // The focused trackbar takes arrow keys.
    seen.clear();
    dialogs::driver::PressKey(slider, VK_RIGHT);
    // One arrow key moves the position by one, and the direction towards larger values is reported
    // as TB_LINEDOWN.
    EXPECT_EQ(Position(), 151);
    EXPECT_EQ(LOWORD(Of(WM_HSCROLL).front().wParam), TB_LINEDOWN);
}
} // namespace
