// ChooseColorW: a modal chooser with the basic colours, the caller's 16 custom colours, red,
// green and blue sliders with their numbers, and a preview; the swatches are painted through
// device contexts, as any dialog paints them.
#include "platform/dialogs/ChooserCommon.h"
#include "platform/dialogs/CommCtrl.h"
#include "platform/dialogs/CommDlg.h"
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/DialogApi.h"
#include "platform/gdi/GdiText.h"

#include <algorithm>
#include <array>

namespace dialogs
{
namespace
{
// Control ids are a base plus an index: swatches 200 to 215 and 300 to 315, sliders 410 to 412,
// numbers 420 to 422. The dialog procedure subtracts the base to get the index back, so the ranges
// must not overlap.
constexpr int kBasicFirst = 200;
constexpr int kCustomFirst = 300;
constexpr int kPreview = 400;
constexpr int kSliderFirst = 410;
constexpr int kNumberFirst = 420;
constexpr int kAddCustom = 430;

// In swatch order, eight to a row. The loops and id checks below count on exactly 16 entries.
constexpr std::array<COLORREF, 16> kBasicColours = {
    RGB(0, 0, 0),     RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),  RGB(0, 0, 128), RGB(128, 0, 128),
    RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0),    RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};

// Holds the presenter in a local static, built on first use, that SetColourChooserPresenter writes
// and ChooseColorW reads.
ColourChooserPresenter& ColourPresenter()
{
    static ColourChooserPresenter presenter;
    return presenter;
}

// The state of one open chooser. It lives on the stack of ChooseColorW, which outlasts the modal
// dialog, and reaches the procedure through the init parameter and then DWLP_USER.
struct ColourSession
{
    COLORREF colour = 0;
    // A working copy; the caller's array is written only after OK.
    std::array<COLORREF, 16> custom{};
    int nextCustom = 0;
    // Set while the code itself changes the controls, so that the EN_CHANGE this causes is not
    // taken for typing and fed back into the colour.
    bool updating = false;
};

void Paint(HWND dialog, int id, COLORREF colour)
{
    HWND swatch = GetDlgItem(dialog, id);
    HDC dc = GetDC(swatch);
    if (!dc)
    {
        return;
    }
    RECT client{};
    GetClientRect(swatch, &client);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &client, brush);
    // The brush belongs to this function and must be freed on each call, or every repainted swatch
    // would leak one.
    DeleteObject(brush);
    ReleaseDC(swatch, dc);
}

BYTE Component(COLORREF colour, int index)
{
    return index == 0 ? GetRValue(colour) : (index == 1 ? GetGValue(colour) : GetBValue(colour));
}

// Pushes the session's colour out to the sliders, numbers and preview. Used whenever the colour
// changes other than by typing a number.
void Show(HWND dialog, ColourSession& session)
{
    session.updating = true;
    for (int i = 0; i < 3; ++i)
    {
        SendDlgItemMessageW(dialog, kSliderFirst + i, TBM_SETPOS, TRUE, Component(session.colour, i));
        SetDlgItemInt(dialog, kNumberFirst + i, Component(session.colour, i), FALSE);
    }
    session.updating = false;
    Paint(dialog, kPreview, session.colour);
}

// Replaces one channel and keeps the other two. With RGB(255, 128, 0), index 2 and value 300, the
// value is clamped to 255 and the colour becomes RGB(255, 128, 255).
void SetComponent(ColourSession& session, int index, int value)
{
    const BYTE v = static_cast<BYTE>(std::clamp(value, 0, 255));
    BYTE rgb[3] = {GetRValue(session.colour), GetGValue(session.colour), GetBValue(session.colour)};
    rgb[index] = v;
    session.colour = RGB(rgb[0], rgb[1], rgb[2]);
}

INT_PTR ColourChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer; messages can arrive before that, hence the
    // null checks below.
    auto* session = reinterpret_cast<ColourSession*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message)
    {
    case WM_INITDIALOG:
        session = reinterpret_cast<ColourSession*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        for (int i = 0; i < 3; ++i)
        {
            // The ranges must be set before Show sends positions as high as 255.
            SendDlgItemMessageW(dialog, kSliderFirst + i, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
            SendDlgItemMessageW(dialog, kNumberFirst + i, EM_LIMITTEXT, 3, 0);
        }
        for (int i = 0; i < 16; ++i)
        {
            Paint(dialog, kBasicFirst + i, kBasicColours[static_cast<std::size_t>(i)]);
            Paint(dialog, kCustomFirst + i, session->custom[static_cast<std::size_t>(i)]);
        }
        Show(dialog, *session);
        return TRUE;
    case WM_HSCROLL:
        if (session && !session->updating)
        {
            // lParam is the handle of the slider that moved; its id gives the channel, 0 for red
            // to 2 for blue. Anything else falls outside the range and is ignored.
            const int index = GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) - kSliderFirst;
            if (index >= 0 && index < 3)
            {
                SetComponent(*session, index,
                             static_cast<int>(SendMessageW(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0)));
                Show(dialog, *session);
            }
        }
        return TRUE;
    case WM_COMMAND:
    {
        if (!session)
        {
            return FALSE;
        }
        const int id = LOWORD(wParam);
        if (id >= kNumberFirst && id < kNumberFirst + 3)
        {
            if (HIWORD(wParam) == EN_CHANGE && !session->updating)
            {
                BOOL number = FALSE;
                const UINT value = GetDlgItemInt(dialog, id, &number, FALSE);
                // An empty field does not parse as a number, so while the user clears it to type
                // anew the colour keeps its last value.
                if (number)
                {
                    // Three digits allow up to 999, so the value is capped at 255 while still
                    // unsigned.
                    SetComponent(*session, id - kNumberFirst, static_cast<int>(std::min<UINT>(value, 255)));
                    // Only the slider and the preview are updated. Calling Show would rewrite the
                    // field the user is typing in.
                    session->updating = true;
                    SendDlgItemMessageW(dialog, kSliderFirst + id - kNumberFirst, TBM_SETPOS, TRUE,
                                        Component(session->colour, id - kNumberFirst));
                    session->updating = false;
                    Paint(dialog, kPreview, session->colour);
                }
            }
            return TRUE;
        }
        if (id >= kBasicFirst && id < kBasicFirst + 16)
        {
            // A click on a swatch arrives as WM_COMMAND with its id; the index is the id less the
            // base, so 209 picks entry 9, RGB(255, 0, 0).
            session->colour = kBasicColours[static_cast<std::size_t>(id - kBasicFirst)];
            Show(dialog, *session);
            return TRUE;
        }
        if (id >= kCustomFirst && id < kCustomFirst + 16)
        {
            session->colour = session->custom[static_cast<std::size_t>(id - kCustomFirst)];
            Show(dialog, *session);
            return TRUE;
        }
        switch (id)
        {
        case kAddCustom:
            // Slots are filled in turn, and after slot 15 the next is slot 0 again. The count
            // starts at 0 for each new chooser, so the first addition replaces the first custom
            // colour.
            session->custom[static_cast<std::size_t>(session->nextCustom)] = session->colour;
            Paint(dialog, kCustomFirst + session->nextCustom, session->colour);
            session->nextCustom = (session->nextCustom + 1) % 16;
            return TRUE;
        case IDOK:
            // Only the result code is passed on; the chosen colour stays in the session, where
            // ChooseColorW reads it.
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

DialogTemplate ColourChooserTemplate()
{
    DialogTemplate dialog = MakeChooserTemplate(L"Color", 226, 156);
    // SS_NOTIFY makes a static control report clicks to the dialog; without it the swatches could
    // not be picked.
    const DWORD swatch = SS_NOTIFY | SS_BLACKFRAME;
    dialog.items.push_back(MakeItem(L"STATIC", L"Basic colors:", 0xFFFF, 6, 4, 100, 8, SS_LEFT));
    for (int i = 0; i < 16; ++i)
    {
        // Two rows of eight, 13 units apart across and 11 down: i = 10 is column 2, row 1, and so
        // lands at x = 32, y = 25.
        dialog.items.push_back(MakeItem(L"STATIC", L"", static_cast<DWORD>(kBasicFirst + i),
                                        static_cast<short>(6 + (i % 8) * 13), static_cast<short>(14 + (i / 8) * 11), 11,
                                        9, swatch));
    }
    dialog.items.push_back(MakeItem(L"STATIC", L"Custom colors:", 0xFFFF, 6, 40, 100, 8, SS_LEFT));
    for (int i = 0; i < 16; ++i)
    {
        // The same grid, with its rows at y = 50 and 61.
        dialog.items.push_back(MakeItem(L"STATIC", L"", static_cast<DWORD>(kCustomFirst + i),
                                        static_cast<short>(6 + (i % 8) * 13), static_cast<short>(50 + (i / 8) * 11), 11,
                                        9, swatch));
    }
    dialog.items.push_back(
        MakeItem(L"BUTTON", L"Add to Custom Colors", kAddCustom, 6, 76, 104, 14, BS_PUSHBUTTON | WS_TABSTOP));
    // Has no SS_NOTIFY, since the preview only shows the colour and is not there to be clicked.
    dialog.items.push_back(MakeItem(L"STATIC", L"", kPreview, 118, 14, 100, 30, SS_BLACKFRAME));
    const wchar_t* labels[] = {L"Red:", L"Green:", L"Blue:"};
    for (int i = 0; i < 3; ++i)
    {
        // One row per channel at y = 52, 68 and 84. The order red, green, blue must match the
        // indexes used by Component and SetComponent.
        const short y = static_cast<short>(52 + i * 16);
        dialog.items.push_back(MakeItem(L"STATIC", labels[i], 0xFFFF, 118, static_cast<short>(y + 2), 24, 8, SS_LEFT));
        dialog.items.push_back(MakeItem(TRACKBAR_CLASSW, L"", static_cast<DWORD>(kSliderFirst + i), 142, y, 50, 12,
                                        TBS_NOTICKS | WS_TABSTOP));
        dialog.items.push_back(MakeItem(L"EDIT", L"", static_cast<DWORD>(kNumberFirst + i), 194, y, 24, 12,
                                        ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP));
    }
    dialog.items.push_back(MakeItem(L"BUTTON", L"OK", IDOK, 118, 136, 48, 14, BS_DEFPUSHBUTTON | WS_TABSTOP));
    dialog.items.push_back(MakeItem(L"BUTTON", L"Cancel", IDCANCEL, 170, 136, 48, 14, BS_PUSHBUTTON | WS_TABSTOP));
    return dialog;
}
} // namespace

// Replaces the built-in dialog with a callback; one that tests false brings the dialog back.
void SetColourChooserPresenter(ColourChooserPresenter presenter)
{
    ColourPresenter() = std::move(presenter);
}
} // namespace dialogs

BOOL ChooseColorW(CHOOSECOLORW* request)
{
    using namespace dialogs;
    // Cleared first, so that no error from an earlier call is left. A cancelled chooser returns
    // FALSE with code 0, which tells it apart from the two failures below.
    SetChooserError(0);
    if (!request || request->lStructSize < sizeof(CHOOSECOLORW))
    {
        SetChooserError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!request->lpCustColors)
    {
        SetChooserError(CDERR_INITIALIZATION);
        return FALSE;
    }
    // The presenter comes before the display check, so it can answer even where no dialog could
    // run. It is held by value, so the call does not depend on the stored one staying in place.
    if (const ColourChooserPresenter presenter = ColourPresenter())
    {
        const ColourChooserAnswer answer = presenter(*request);
        if (!answer.chosen)
        {
            return FALSE;
        }
        // Keeps the three colour bytes and drops the high byte, which is no part of an RGB value.
        request->rgbResult = answer.colour & 0xFFFFFF;
        return TRUE;
    }
    if (!ChooserCanRun())
    {
        return FALSE;
    }
    EnsureDialogLayer();
    ColourSession session;
    // Without CC_RGBINIT the caller's rgbResult is not read and the chooser starts at black.
    session.colour = (request->Flags & CC_RGBINIT) ? request->rgbResult & 0xFFFFFF : 0;
    // The caller's array must hold 16 entries; as many are written back after OK.
    std::copy_n(request->lpCustColors, 16, session.custom.begin());
    const INT_PTR result = RunModalDialog(ColourChooserTemplate(), nullptr, request->hwndOwner, &ColourChooserProc,
                                          reinterpret_cast<LPARAM>(&session), "colour chooser");
    // Cancel or a failed dialog leaves both rgbResult and the caller's custom colours as they
    // were.
    if (result != IDOK)
    {
        return FALSE;
    }
    request->rgbResult = session.colour;
    std::copy(session.custom.begin(), session.custom.end(), request->lpCustColors);
    return TRUE;
}
