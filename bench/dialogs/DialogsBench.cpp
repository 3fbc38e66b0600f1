// A pass of the program's main loop (the message pump with its host events, timers and the
// drawing of changed dialogs) while five tool dialogs of 50 controls each are open, drawn in
// software under SDL's offscreen driver: with nothing changed, and after one change.
#include "platform/dialogs/CommCtrl.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/DialogApi.h"
#include "platform/dialogs/DialogPainting.h"
#include "platform/win32/HostEvents.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Opens five tool dialogs from templates built in memory and times how long the message pump takes
// to run dry. ToolDialog describes a dialog, and OpenDialogs creates the windows, fills their
// controls and pumps until the first drawing has settled. The windows stay open in a static list
// that both benchmarks use, so what one of them changes is still there for the next run.
constexpr int kDialogs = 5;
constexpr int kControls = 50;

// TRUE for WM_INITDIALOG lets the dialog manager set the initial focus; FALSE for the other
// messages leaves them to its default handling.
INT_PTR Procedure(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

dialogs::DialogItemTemplate Item(const wchar_t* windowClass, DWORD id, DWORD style, short x, short y, short cx,
                                 short cy, const std::wstring& text)
{
    dialogs::DialogItemTemplate item;
    item.windowClass.name = windowClass;
    item.id = id;
    // The child and visible styles are added here, so callers pass only what is particular to the
    // control.
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.text.name = text;
    return item;
}

// Fifty controls of every kind, in five columns of ten.
dialogs::DialogTemplate ToolDialog(int index)
{
    dialogs::DialogTemplate dialog;
    dialog.extended = true;
    // DS_SETFONT announces that the template carries the point size and typeface set below.
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.x = static_cast<short>(20 * index);
    dialog.y = static_cast<short>(20 * index);
    dialog.cx = 452;
    dialog.cy = 215;
    dialog.title = L"Tool dialog " + std::to_wstring(index);
    dialog.pointSize = 8;
    dialog.typeface = L"MS Shell Dlg";
    for (int i = 0; i < kControls; ++i)
    {
        const auto x = static_cast<short>(5 + (i / 10) * 90);
        const auto y = static_cast<short>(5 + (i % 10) * 20);
        const auto id = static_cast<DWORD>(1000 + i);
        // The remainder picks the kind: i = 23 gives 5, a trackbar, in the third column and fourth
        // row at x = 185, y = 65 with id 1023. OpenDialogs and the change benchmark rely on this
        // order.
        switch (i % 6)
        {
        case 0:
            dialog.items.push_back(Item(L"STATIC", id, SS_LEFT, x, y, 80, 10, L"Fog start " + std::to_wstring(i)));
            break;
        case 1:
            dialog.items.push_back(Item(L"BUTTON", id, BS_AUTOCHECKBOX, x, y, 80, 10, L"Enable Fog"));
            break;
        case 2:
            dialog.items.push_back(Item(L"EDIT", id, WS_BORDER | ES_AUTOHSCROLL, x, y, 80, 12, L"0.250000"));
            break;
        case 3:
            dialog.items.push_back(
                Item(L"LISTBOX", id, WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, x, y, 80, 18, L""));
            break;
        case 4:
            // The height of a combo box includes its opened list, so it may exceed the row step of
            // 20.
            dialog.items.push_back(Item(L"COMBOBOX", id, CBS_DROPDOWNLIST | CBS_SORT, x, y, 80, 60, L""));
            break;
        default:
            dialog.items.push_back(Item(TRACKBAR_CLASSW, id, TBS_NOTICKS, x, y, 80, 15, L""));
            break;
        }
    }
    return dialog;
}

void PumpUntilIdle()
{
    MSG msg{};
    // PeekMessageW returns at once on an empty queue, where GetMessageW would wait, so the loop
    // ends as soon as nothing is pending.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::vector<HWND>& OpenDialogs()
{
    static std::vector<HWND> windows;
    if (!windows.empty())
    {
        return windows;
    }
    // The 0 keeps a driver already chosen in the environment. This has to come before the video
    // start for the choice to count.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    win32::InitHostVideo();
    InitCommonControls();
    for (int d = 0; d < kDialogs; ++d)
    {
        const std::vector<std::uint8_t> bytes = dialogs::EncodeDialogTemplate(ToolDialog(d));
        HWND dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                                 bytes.size(), nullptr, &Procedure, 0);
        for (int i = 0; i < kControls; ++i)
        {
            HWND control = GetDlgItem(dialog, 1000 + i);
            for (int n = 0; n < 12; ++n)
            {
                // 7 and 12 share no factor, so the numbers 0 to 11 each come up once but out of
                // order (0, 7, 2, 9, 4, 11, ...), which gives the sorted lists something to sort.
                const std::wstring entry = std::to_wstring(n * 7 % 12) + L",entry";
                SendMessageW(control, i % 6 == 3 ? LB_ADDSTRING : CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(entry.c_str()));
            }
            SendMessageW(control, TBM_SETRANGE, TRUE, MAKELPARAM(0, 500));
            SendMessageW(control, TBM_SETPOS, TRUE, 40 * i);
        }
        ShowWindow(dialog, SW_SHOWNA);
        windows.push_back(dialog);
    }
    // Everything drawn once and every drawing notification answered.
    for (int round = 0; round < 3; ++round)
    {
        PumpUntilIdle();
        // The three waits add up to 60 ms, more than the 34 ms that get a drawing past the rate
        // cap; the pump after the loop takes what fell due in the last one.
        SDL_Delay(20);
    }
    PumpUntilIdle();
    return windows;
}

void MainLoopPassNothingChanged(benchmark::State& state)
{
    OpenDialogs();
    for (auto _ : state)
    {
        PumpUntilIdle();
    }
}
BENCHMARK(MainLoopPassNothingChanged)->Unit(benchmark::kMicrosecond);

void MainLoopPassAfterAChange(benchmark::State& state)
{
    const std::vector<HWND>& windows = OpenDialogs();
    int value = 0;
    for (auto _ : state)
    {
        // Keeps the wait out of the measured time.
        state.PauseTiming();
        SDL_Delay(34); // past the drawing rate's cap, so the change is drawn in this pass
        state.ResumeTiming();
        // Control 1002 is an edit field, since 2 % 6 is 2. The counter gives it a different text
        // in each pass, so there is a change to draw.
        SetDlgItemTextW(windows[0], 1002, std::to_wstring(++value).c_str());
        PumpUntilIdle();
    }
}
// The count is fixed because the library would otherwise choose it from the timed part alone, and
// the untimed waits would pile up; 100 passes wait about 3.4 seconds.
BENCHMARK(MainLoopPassAfterAChange)->Unit(benchmark::kMicrosecond)->Iterations(100);
} // namespace
