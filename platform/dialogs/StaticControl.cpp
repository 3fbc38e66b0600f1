// The "STATIC" class: texts, frames and rectangles, the colour swatches the editor paints
// through device contexts, and (as a top-level window) the customizer's preview. Statics let
// clicks through to what lies below unless they have SS_NOTIFY.
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/Controls.h"

namespace dialogs
{
LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
    {
        auto state = std::make_unique<StaticState>();
        if (auto* parent = StateOf(GetParent(window)))
        {
            state->metrics = parent->metrics;
        }
        win32::SetWindowExtension(window, std::move(state));
        return 0;
    }
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const bool child = (style & WS_CHILD) != 0;
    const bool notify = (style & SS_NOTIFY) != 0;
    switch (message)
    {
    case WM_NCHITTEST:
        return !child || notify ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (child && notify)
        {
            NotifyParent(window, STN_CLICKED);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if (child && notify)
        {
            NotifyParent(window, STN_DBLCLK);
        }
        return 0;
    case WM_ENABLE:
        if (child && notify)
        {
            NotifyParent(window, wParam ? STN_ENABLE : STN_DISABLE);
        }
        return ControlDefault(window, message, wParam, lParam);
    case WM_PAINT:
        ValidateRect(window, nullptr);
        return 0;
    default:
        return ControlDefault(window, message, wParam, lParam);
    }
}
} // namespace dialogs
