// The trackbar ("msctls_trackbar32"): range, position (always inside the range), line and page
// steps, dragging and keys that report to the parent with WM_HSCROLL (WM_VSCROLL when
// vertical). A real change of position or range (with the redraw flag) or of visibility marks
// it for drawing, and drawing sends one NM_CUSTOMDRAW to the parent: the queue hands out that
// WM_PAINT only when nothing else waits, so handlers that move the trackbar on the notification
// settle instead of looping.
#include "platform/dialogs/CommCtrl.h"
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/Controls.h"

#include <algorithm>
#include <cmath>

namespace dialogs
{
namespace
{
constexpr int kThumbThickness = 10;
constexpr int kChannelMargin = 2;

// Sends the parent a scroll message. Only the two thumb codes carry the position, in 16 bits; for
// the others a parent has to ask with TBM_GETPOS. The call is synchronous and the parent may
// destroy the trackbar in it, so code that uses the state afterwards checks IsWindow first.
void Report(HWND trackbar, WORD code, int position)
{
    HWND parent = GetParent(trackbar);
    if (!parent)
    {
        return;
    }
    const bool carriesPosition = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
    SendMessageW(parent, TrackbarVertical(trackbar) ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(code, carriesPosition ? position : 0), reinterpret_cast<LPARAM>(trackbar));
}

// Moves the thumb; answers whether the position changed.
bool Move(HWND trackbar, TrackbarState& state, int position, bool redraw)
{
    // std::clamp needs ordered bounds, so a reversed range gives the minimum instead.
    const int clamped =
        state.minimum <= state.maximum ? std::clamp(position, state.minimum, state.maximum) : state.minimum;
    if (clamped == state.position)
    {
        return false;
    }
    state.position = clamped;
    // Notes the change whatever the flag says; redraw only decides whether InvalidateRect, and
    // with it the NM_CUSTOMDRAW of WM_PAINT, follows.
    win32::NoteVisualChange(trackbar);
    if (redraw)
    {
        InvalidateRect(trackbar, nullptr, TRUE);
    }
    return true;
}

void SetRange(HWND trackbar, TrackbarState& state, int minimum, int maximum, bool redraw)
{
    const bool changed = minimum != state.minimum || maximum != state.maximum;
    state.minimum = minimum;
    state.maximum = maximum;
    // Pulls the position into the new range: 80 becomes 50 when 0..100 shrinks to 0..50. No redraw
    // is asked for here because the code below does it once for the whole change.
    Move(trackbar, state, state.position, false);
    if (changed)
    {
        win32::NoteVisualChange(trackbar);
        if (redraw)
        {
            InvalidateRect(trackbar, nullptr, TRUE);
        }
    }
}

// A step the user made with a key or a click beside the thumb.
void UserStep(HWND trackbar, TrackbarState& state, int position, WORD code)
{
    // The move comes first so that a parent asking for the position while it handles the report
    // gets the new one. The report goes out even when the thumb was already at the end.
    Move(trackbar, state, position, true);
    Report(trackbar, code, state.position);
}
} // namespace

bool TrackbarVertical(HWND trackbar)
{
    return (GetWindowLongPtrW(trackbar, GWL_STYLE) & TBS_VERT) != 0;
}

// The inset is 10 / 2 + 2 = 7, so a horizontal trackbar of 100 by 30 has the channel (7, 13, 93,
// 17). A window too small for that still gets a channel one pixel long.
RECT TrackbarChannel(HWND trackbar)
{
    int width = 0, height = 0;
    ClientSize(trackbar, width, height);
    const int inset = kThumbThickness / 2 + kChannelMargin;
    if (TrackbarVertical(trackbar))
    {
        const int x = width / 2;
        return {x - 2, inset, x + 2, std::max(inset + 1, height - inset)};
    }
    const int y = height / 2;
    return {inset, y - 2, std::max(inset + 1, width - inset), y + 2};
}

// The thumb's centre travels the full channel. With range 0..100, position 25 and the 86-pixel
// channel of a 100 by 30 trackbar, the offset 21.5 rounds to 22, the centre is at 29 and the thumb
// is (24, 5, 34, 25).
RECT TrackbarThumb(HWND trackbar)
{
    const auto* state = StateAs<TrackbarState>(trackbar, ControlKind::Trackbar);
    int width = 0, height = 0;
    ClientSize(trackbar, width, height);
    const RECT channel = TrackbarChannel(trackbar);
    const bool vertical = TrackbarVertical(trackbar);
    const int length = vertical ? channel.bottom - channel.top : channel.right - channel.left;
    const int range = state ? state->maximum - state->minimum : 0;
    // An empty or reversed range puts the thumb at the channel's start and avoids a division by
    // zero.
    const int offset =
        state && range > 0
            ? static_cast<int>(std::lround(static_cast<double>(state->position - state->minimum) * length / range))
            : 0;
    if (vertical)
    {
        const int y = channel.top + offset;
        const int across = std::max(4, std::min(20, width - 4));
        return {width / 2 - across / 2, y - kThumbThickness / 2, width / 2 + across / 2, y + kThumbThickness / 2};
    }
    const int x = channel.left + offset;
    const int across = std::max(4, std::min(20, height - 4));
    return {x - kThumbThickness / 2, height / 2 - across / 2, x + kThumbThickness / 2, height / 2 + across / 2};
}

// Turns a point into a position by its share of the channel: on a trackbar 100 wide, x 50 is 43 of
// 86 pixels along, so position 50 of 0..100. Points beyond the channel give the range's ends, and
// length is at least 1 for the division.
int TrackbarPositionAt(HWND trackbar, int x, int y)
{
    const auto* state = StateAs<TrackbarState>(trackbar, ControlKind::Trackbar);
    if (!state)
    {
        return 0;
    }
    const RECT channel = TrackbarChannel(trackbar);
    const bool vertical = TrackbarVertical(trackbar);
    const int length =
        std::max(1, static_cast<int>(vertical ? channel.bottom - channel.top : channel.right - channel.left));
    const int along = vertical ? y - channel.top : x - channel.left;
    const double fraction = std::clamp(static_cast<double>(along) / length, 0.0, 1.0);
    return state->minimum + static_cast<int>(std::lround(fraction * (state->maximum - state->minimum)));
}

LRESULT TrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The state does not exist before this message, so it is made here, ahead of the lookup below,
    // and handed over to the window.
    if (message == WM_CREATE)
    {
        auto state = std::make_unique<TrackbarState>();
        if (auto* parent = StateOf(GetParent(window)))
        {
            state->metrics = parent->metrics;
        }
        win32::SetWindowExtension(window, std::move(state));
        return 0;
    }
    auto* state = StateAs<TrackbarState>(window, ControlKind::Trackbar);
    if (!state)
    {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Means something only for the TBM_SET messages for position and range; elsewhere wParam has
    // other uses.
    const bool redraw = wParam != 0;
    switch (message)
    {
    case TBM_GETPOS:
        return state->position;
    case TBM_GETRANGEMIN:
        return state->minimum;
    case TBM_GETRANGEMAX:
        return state->maximum;
    case TBM_SETPOS:
        Move(window, *state, static_cast<int>(lParam), redraw);
        return 0;
    case TBM_SETRANGE:
        // Both ends come in one lParam as signed 16-bit halves: 0x0064FFF6 is -10 to 100. The
        // casts to short keep the sign; wider ranges need TBM_SETRANGEMIN and TBM_SETRANGEMAX.
        SetRange(window, *state, static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                 static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam))), redraw);
        return 0;
    case TBM_SETRANGEMIN:
        SetRange(window, *state, static_cast<int>(lParam), state->maximum, redraw);
        return 0;
    case TBM_SETRANGEMAX:
        SetRange(window, *state, state->minimum, static_cast<int>(lParam), redraw);
        return 0;
    case TBM_SETPAGESIZE:
    {
        const int previous = state->pageSize;
        state->pageSize = static_cast<int>(lParam);
        return previous;
    }
    case TBM_GETPAGESIZE:
        return state->pageSize;
    case TBM_SETLINESIZE:
    {
        const int previous = state->lineSize;
        state->lineSize = static_cast<int>(lParam);
        return previous;
    }
    case TBM_GETLINESIZE:
        return state->lineSize;
    case TBM_SETTICFREQ:
        return 0;
    case TBM_GETTHUMBRECT:
        if (auto* rect = reinterpret_cast<RECT*>(lParam))
        {
            *rect = TrackbarThumb(window);
        }
        return 0;
    case TBM_GETCHANNELRECT:
        if (auto* rect = reinterpret_cast<RECT*>(lParam))
        {
            *rect = TrackbarChannel(window);
        }
        return 0;
    case WM_SHOWWINDOW:
        if (wParam)
        {
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_PAINT:
    {
        // Validated before the notification, so an InvalidateRect from the parent's handler stays
        // pending instead of being wiped out afterwards.
        ValidateRect(window, nullptr);
        HWND parent = GetParent(window);
        if (!parent)
        {
            return 0;
        }
        NMCUSTOMDRAW draw{};
        draw.hdr = {window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), NM_CUSTOMDRAW};
        draw.dwDrawStage = CDDS_PREPAINT;
        GetClientRect(window, &draw.rc);
        SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(window)), reinterpret_cast<LPARAM>(&draw));
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        SetFocus(window);
        // Focus changes send messages to other windows, whose handlers may have destroyed this one
        // and its state.
        if (!IsWindow(window))
        {
            return 0;
        }
        const int x = PointX(lParam);
        const int y = PointY(lParam);
        const RECT thumb = TrackbarThumb(window);
        const bool vertical = TrackbarVertical(window);
        if (x >= thumb.left && x < thumb.right && y >= thumb.top && y < thumb.bottom)
        {
            state->dragging = true;
            // The distance from the thumb's centre is kept so the thumb does not jump to the
            // pointer: pressed at 31 with the centre at 29, grab is 2, and a pointer at 52 later
            // counts as 50.
            state->grab = vertical ? y - (thumb.top + thumb.bottom) / 2 : x - (thumb.left + thumb.right) / 2;
            SetCapture(window);
            win32::NoteVisualChange(window);
            return 0;
        }
        const bool before = vertical ? y < thumb.top : x < thumb.left;
        UserStep(window, *state, state->position + (before ? -state->pageSize : state->pageSize),
                 before ? TB_PAGEUP : TB_PAGEDOWN);
        // The step is over at once, as no drag began and WM_LBUTTONUP will report nothing.
        if (IsWindow(window))
        {
            Report(window, TB_ENDTRACK, state->position);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->dragging)
        {
            const bool vertical = TrackbarVertical(window);
            const int position = TrackbarPositionAt(window, PointX(lParam) - (vertical ? 0 : state->grab),
                                                    PointY(lParam) - (vertical ? state->grab : 0));
            // Pointer moves that stay within one position send nothing.
            if (Move(window, *state, position, true))
            {
                Report(window, TB_THUMBTRACK, state->position);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->dragging)
        {
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window, so
            // that handler finds the drag already ended.
            state->dragging = false;
            ReleaseCapture();
            win32::NoteVisualChange(window);
            Report(window, TB_THUMBPOSITION, state->position);
            if (IsWindow(window))
            {
                Report(window, TB_ENDTRACK, state->position);
            }
        }
        return 0;
    // Losing the capture to another window ends the drag without a report; the position reached so
    // far stays.
    case WM_CAPTURECHANGED:
        state->dragging = false;
        return 0;
    case WM_KEYDOWN:
        switch (static_cast<int>(wParam))
        {
        case VK_LEFT:
        case VK_UP:
            UserStep(window, *state, state->position - state->lineSize, TB_LINEUP);
            return 0;
        case VK_RIGHT:
        case VK_DOWN:
            UserStep(window, *state, state->position + state->lineSize, TB_LINEDOWN);
            return 0;
        case VK_PRIOR:
            UserStep(window, *state, state->position - state->pageSize, TB_PAGEUP);
            return 0;
        case VK_NEXT:
            UserStep(window, *state, state->position + state->pageSize, TB_PAGEDOWN);
            return 0;
        case VK_HOME:
            UserStep(window, *state, state->minimum, TB_TOP);
            return 0;
        case VK_END:
            UserStep(window, *state, state->maximum, TB_BOTTOM);
            return 0;
        default:
            return 0;
        }
    case WM_KEYUP:
        switch (static_cast<int>(wParam))
        {
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            // A held key repeats WM_KEYDOWN, so this closes the whole run of steps with a single
            // TB_ENDTRACK.
            Report(window, TB_ENDTRACK, state->position);
            return 0;
        default:
            return 0;
        }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Focus changes only the look, so there is no InvalidateRect here and the parent gets no
        // NM_CUSTOMDRAW for it.
        win32::NoteVisualChange(window);
        return 0;
    default:
        return ControlDefault(window, message, wParam, lParam);
    }
}
} // namespace dialogs
